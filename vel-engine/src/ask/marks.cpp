// Marks people write around and after a figure: emphasis, which says nothing of it ("**5 mas**",
// "*not* 20 nT", "`8000 K`", "<b>12</b>"), and the marks that take it back or doubt it: strike-through
// ("~~5800 K~~", "<s>5800 K</s>"), a cross or a thumbs-down after it ("20 nT ❌"), sarcasm ("20 nT /s"),
// and a doubled or bracketed question mark ("20 nT??", "5 mas (?)").
#include "ask/ask.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vel {
namespace {

bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80; }
bool space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// A tag of markup, as it is written: emphasis goes, strike-through becomes "~~".
struct Tag {
    std::string_view text;
    bool strike;
};
constexpr Tag tags[] = {
    {"<b>", false},       {"</b>", false},       {"<i>", false},       {"</i>", false},       {"<em>", false},
    {"</em>", false},     {"<strong>", false},   {"</strong>", false}, {"<u>", false},        {"</u>", false},
    {"[b]", false},       {"[/b]", false},       {"[i]", false},       {"[/i]", false},       {"[u]", false},
    {"[/u]", false},      {"<s>", true},         {"</s>", true},       {"<del>", true},       {"</del>", true},
    {"<strike>", true},   {"</strike>", true},   {"[s]", true},        {"[/s]", true},        {"[del]", true},
    {"[/del]", true},     {"[strike]", true},    {"[/strike]", true}};

bool starts_with_folded(std::string_view text, std::size_t at, std::string_view tag) {
    if (text.size() - at < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != tag[i]) return false;
    return true;
}

// The end of the run a markdown delimiter opened at `at` closes, or npos: the same delimiter within
// a line and a few words, after no blank, and before no letter or digit ("*not*", "**5 mas**",
// "_0.05_"; not "2*10^30", "T_e", "5 mas* (see note)").
std::size_t closing(std::string_view text, std::size_t at, std::string_view d) {
    const std::size_t from = at + d.size();
    if (from >= text.size() || space(text[from])) return std::string_view::npos;
    for (std::size_t j = from + 1; j < text.size() && j < from + 80; ++j) {
        const char c = text[j];
        if (c == '\n' || c == '\r') return std::string_view::npos;
        if (text.compare(j, d.size(), d) != 0) {
            if (c == d[0]) return std::string_view::npos;
            continue;
        }
        if (space(text[j - 1])) return std::string_view::npos;
        const std::size_t after = j + d.size();
        if (after < text.size() && (alnum(text[after]) || text[after] == d[0])) return std::string_view::npos;
        return j;
    }
    return std::string_view::npos;
}

// A cross or a thumbs-down: the figure beside it is crossed out.
bool cross_mark(const QuestionToken& x) {
    return x.kind == token_symbol && listed(x.text, {"\u274c", "\u2717", "\u2718", "\u274e", "\U0001F44E", "\U0001F6AB"});
}

}  // namespace

std::string without_emphasis(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // (Delimiters found closed are dropped where they close, too.)
    std::vector<std::pair<std::size_t, std::size_t>> drop;  // [at, at + length) of the text
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '[') {
            bool tag = false;
            for (const Tag& t : tags)
                if (starts_with_folded(text, i, t.text)) {
                    // (A tag inside a word or a number parts it: "28<b>.9" is no 28.9.)
                    const std::size_t after = i + t.text.size();
                    const bool inside = !out.empty() && (alnum(out.back()) || out.back() == '.') && after < text.size() &&
                                        (alnum(text[after]) || text[after] == '.');
                    out += t.strike ? " ~~" : inside ? " " : "";
                    i = after - 1;
                    tag = true;
                    break;
                }
            if (tag) continue;
        }
        if (!drop.empty() && drop.front().first == i) {
            i += drop.front().second - 1;
            drop.erase(drop.begin());
            continue;
        }
        if ((c == '*' || c == '_' || c == '`') && (i == 0 || !alnum(text[i - 1])) && (i == 0 || text[i - 1] != c)) {
            // (One to three of the mark: "*not*", "**5 mas**", "***-45 deg***".)
            std::size_t run = 1;
            while (c != '`' && run < 3 && i + run < text.size() && text[i + run] == c) ++run;
            const std::string_view d = text.substr(i, run);
            if (const std::size_t end = closing(text, i, d); end != std::string_view::npos) {
                drop.emplace_back(end, d.size());
                std::ranges::sort(drop);
                i += d.size() - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void read_figure_marks(std::vector<QuestionToken>& t) {
    // "~~5800 K~~": the numbers between two pairs of tildes are struck through; the tildes go. (A
    // tilde alone says about: "~5800 K".)
    const auto pair_at = [&](std::size_t k) {
        return k + 1 < t.size() && t[k].kind == token_symbol && t[k].text == "~" && t[k + 1].kind == token_symbol &&
               t[k + 1].text == "~" && !t[k + 1].spaced;
    };
    for (std::size_t open = 0; open < t.size(); ++open) {
        if (!pair_at(open)) continue;
        std::size_t close = open + 2;
        while (close < t.size() && !pair_at(close) && !t[close].line_end) ++close;
        if (close >= t.size() || !pair_at(close)) break;
        for (std::size_t k = open + 2; k < close; ++k)
            if (t[k].kind == token_number || t[k].kind == token_list) t[k].marked = figure_struck;
        const std::uint8_t spaced = t[open].spaced;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(close), t.begin() + static_cast<std::ptrdiff_t>(close + 2));
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(open), t.begin() + static_cast<std::ptrdiff_t>(open + 2));
        if (open < t.size()) t[open].spaced = spaced ? spaced : t[open].spaced;
        open = close - 3;
    }
}

std::uint8_t mark_after(Tokens t, std::size_t e, bool asking) {
    const auto symbol = [&](std::size_t k, std::string_view s) { return k < t.size() && t[k].kind == token_symbol && t[k].text == s; };
    const auto cross = [&](std::size_t k) { return k < t.size() && cross_mark(t[k]); };
    // ("20 nT ❌", "20 nT, ❌")
    if (cross(e) || (symbol(e, ",") && cross(e + 1))) return figure_crossed;
    // ("20 nT /s": sarcasm, at the end of its clause; not a unit glued on, "20 nT/s".)
    if (symbol(e, "/") && t[e].spaced && e + 1 < t.size() && t[e + 1].kind == token_word && t[e + 1].lower == "s" &&
        !t[e + 1].spaced && (e + 2 >= t.size() || t[e + 2].kind == token_symbol || t[e + 2].line_end))
        return figure_sarcasm;
    // ("20 nT (/s)")
    if (symbol(e, "(") && symbol(e + 1, "/") && e + 2 < t.size() && t[e + 2].kind == token_word &&
        listed(t[e + 2].lower, {"s", "sarcasm"}) && symbol(e + 3, ")"))
        return figure_sarcasm;
    if (symbol(e, "/") && t[e].spaced && e + 1 < t.size() && t[e + 1].kind == token_word && t[e + 1].lower == "sarcasm" &&
        !t[e + 1].spaced)
        return figure_sarcasm;
    // ("5 mas (?)", "(??)", "(?!)": a question mark in brackets doubts the figure before it.)
    if (symbol(e, "(") && symbol(e + 1, "?")) {
        std::size_t j = e + 2;
        while (symbol(j, "?") || symbol(j, "!")) ++j;
        if (symbol(j, ")")) return figure_doubt;
    }
    // ("20 nT??", "7.9?!": doubled marks after a figure in a sentence that does not ask; the sentence
    // that asks ends with its own, "lookback time to z = 1.5??".)
    if (!asking && ((symbol(e, "?") && (symbol(e + 1, "?") || symbol(e + 1, "!")) && !t[e + 1].spaced) ||
                    (symbol(e, "!") && symbol(e + 1, "?") && !t[e + 1].spaced)))
        return figure_doubt;
    return 0;
}

std::uint8_t cross_before(Tokens t, std::size_t first) {
    if (first == 0) return 0;
    return cross_mark(t[first - 1]) ? figure_crossed : 0;
}

std::string_view figure_mark_name(std::uint8_t mark) {
    switch (mark) {
        case figure_struck: return "struck through";
        case figure_crossed: return "crossed out";
        case figure_sarcasm: return "said in sarcasm";
        case figure_doubt: return "said in doubt";
        default: return "";
    }
}

}  // namespace vel

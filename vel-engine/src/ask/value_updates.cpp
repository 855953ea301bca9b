// A figure updated in the shorthand of notes, chats and diffs: "was 12 nT, now 15 nT", "4 mas → 5
// mas", "5 mas (was 4 mas)", a "-" line and the "+" line that replaces it, "went from X to Y". The
// new value takes the old one's place and the old one goes, as "changed from 4 mas to 5 mas" reads;
// a figure updated to nothing known ("4 mas → ?", "unknown (was 4 mas)", "4 mas, now unknown", a "+"
// line that removes it) stays where it was, marked as replaced by an unknown value, so that no form
// holds it.
#include "ask/ask.hpp"

#include <algorithm>

namespace vel {
namespace {

struct Updates {
    std::vector<QuestionToken>& t;
    QuestionUnits units;
    std::vector<std::string> replaced{};  // the values a new one replaces, as written ("4 mas")

    explicit Updates(std::vector<QuestionToken>& tokens) : t(tokens), units(question_units(tokens)) {}

    bool word(std::size_t k, std::initializer_list<std::string_view> words) const {
        return k < t.size() && t[k].kind == token_word && listed(t[k].lower, words);
    }
    bool symbol(std::size_t k, std::string_view s) const { return k < t.size() && t[k].kind == token_symbol && t[k].text == s; }
    // A figure at k: a number that is no part of a unit, not one marked or doubted already.
    bool figure(std::size_t k) const {
        return k < t.size() && t[k].kind == token_number && !units.inside[k] && !t[k].marked && !t[k].doubted && !t[k].stamp;
    }
    // The unit after the figure at k, written as a symbol ("0.3 T") or in words ("0.3 tesla", "5 solar
    // masses"), with the tokens it takes.
    std::optional<std::pair<std::size_t, Unit>> unit_of(std::size_t k) const {
        // ("0.8 L☉", "1.1 M⊕": a body's unit written with its sign, not litres.)
        if (k + 2 < t.size() && t[k + 1].kind == token_word && listed(t[k + 1].text, {"M", "R", "L"}) && !t[k + 2].spaced &&
            listed(t[k + 2].text, {"\u2609", "\u2299", "\u2295", "\u2643"})) {
            const std::string_view body = listed(t[k + 2].text, {"\u2609", "\u2299"}) ? "sun" : t[k + 2].text == "\u2295" ? "earth" : "jup";
            if (auto unit = parse_unit(t[k + 1].text + std::string(body))) return std::pair{std::size_t{2}, *unit};
        }
        if (units.after[k]) return std::pair{units.after[k]->tokens_used, units.after[k]->unit};
        if (auto words = unit_in_words(Tokens(t), k + 1)) return words;
        // ("0.8 mag": a magnitude, counted in no unit of its own.)
        if (word(k + 1, {"mag", "mags", "magnitude", "magnitudes"})) return std::pair{std::size_t{1}, Unit{}};
        return std::nullopt;
    }
    // One past the figure at k and its unit.
    std::size_t figure_end(std::size_t k) const {
        const auto u = unit_of(k);
        return k + 1 + (u ? u->first : 0);
    }
    // Two figures of one quantity: the same dimension, or no unit either.
    bool alike(std::size_t a, std::size_t b) const {
        const auto ua = unit_of(a);
        const auto ub = unit_of(b);
        if (!ua || !ub) return !ua && !ub;
        return ua->second.dim == ub->second.dim;
    }
    // What says the new value is not known: "?", "??", "unknown", "TBD", "n/a".
    std::size_t unknown_at(std::size_t k) const {
        if (symbol(k, "?")) {
            std::size_t e = k + 1;
            while (symbol(e, "?") && !t[e].spaced) ++e;
            return e - k;
        }
        if (word(k, {"unknown", "tbd", "tba", "tbc", "unk", "none", "removed", "deleted", "gone", "missing", "blank", "empty"})) return 1;
        if (word(k, {"n"}) && symbol(k + 1, "/") && word(k + 2, {"a"})) return 3;
        return 0;
    }
    // An arrow between two values: "→", "⟶", "➡", "->", "-->", "=>"; the tokens it takes, or 0.
    std::size_t arrow_at(std::size_t k) const {
        if (k >= t.size() || t[k].kind != token_symbol) return 0;
        // (With the variation selector a pictograph arrow is written with: "➡️".)
        for (std::string_view arrow : {"\u2192", "\u27F6", "\u27A1", "\u21D2", "\u2794"})
            if (t[k].text.starts_with(arrow)) return 1;
        std::size_t e = k;
        while (e < t.size() && t[e].kind == token_symbol && (t[e].text == "-" || t[e].text == "=") && (e == k || !t[e].spaced)) ++e;
        if (e == k || e - k > 2 || !symbol(e, ">") || t[e].spaced) return 0;
        return e + 1 - k;
    }

    void erase(std::size_t from, std::size_t to) {
        if (from >= to) return;
        const std::uint8_t spaced = t[from].spaced;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to));
        if (from < t.size()) t[from].spaced = spaced ? spaced : t[from].spaced;
        units = question_units(t);
    }
    void replaced_by_unknown(std::size_t x) { t[x].marked = figure_replaced; }
    // The value at x, which a new value replaces, as the question writes it.
    void replaced_by_new(std::size_t x) {
        std::string text = written_text(t[x]);
        for (std::size_t k = x + 1; k < figure_end(x); ++k) text += (t[k].spaced ? " " : "") + t[k].text;
        replaced.push_back(std::move(text));
    }

    // "was 12 nT, now 15 nT", "3 mas, now 2.5 mas", "4 mas, now unknown".
    bool now_after(std::size_t x) {
        const std::size_t xe = figure_end(x);
        if (!symbol(xe, ",") || !word(xe + 1, {"now"})) return false;
        if (figure(xe + 2) && alike(x, xe + 2)) {
            t[xe + 2].restated = 1;
            replaced_by_new(x);
            erase(x, xe + 2);
            return true;
        }
        if (const std::size_t u = unknown_at(xe + 2); u > 0 && !symbol(xe + 2, "?")) {
            replaced_by_unknown(x);
            erase(xe, xe + 2 + u);
            return true;
        }
        return false;
    }
    // "4 mas → 5 mas", "4 mas -> 5 mas", "4 mas → ?".
    bool arrow_after(std::size_t x) {
        const std::size_t xe = figure_end(x);
        const std::size_t a = arrow_at(xe);
        if (a == 0) return false;
        if (figure(xe + a) && alike(x, xe + a)) {
            t[xe + a].restated = 1;
            replaced_by_new(x);
            erase(x, xe + a);
            return true;
        }
        if (const std::size_t u = unknown_at(xe + a); u > 0) {
            replaced_by_unknown(x);
            erase(xe, xe + a + u);
            return true;
        }
        return false;
    }
    // "5 mas (was 4 mas)", and "unknown (was 4 mas)" before it.
    bool was_in_brackets(std::size_t y) {
        const std::size_t ye = figure_end(y);
        if (!symbol(ye, "(") || !word(ye + 1, {"was", "were", "previously", "formerly", "prev", "before"})) return false;
        const std::size_t x = ye + 2;
        if (!figure(x) || !alike(x, y) || !symbol(figure_end(x), ")")) return false;
        replaced_by_new(x);
        erase(ye, figure_end(x) + 1);
        return true;
    }
    bool unknown_was(std::size_t u) {
        const std::size_t n = unknown_at(u);
        if (n == 0 || symbol(u, "?") || !symbol(u + n, "(") || !word(u + n + 1, {"was", "were", "previously", "formerly", "prev", "before"}))
            return false;
        const std::size_t x = u + n + 2;
        if (!figure(x) || !symbol(figure_end(x), ")")) return false;
        replaced_by_unknown(x);
        erase(figure_end(x), figure_end(x) + 1);
        erase(u, x);
        return true;
    }
    // "- parallax: 4 mas" and, on the next line, "+ parallax: 5 mas" (or "+ parallax: removed"): a diff's
    // old line and the new one for the same quantity.
    bool diff_at(std::size_t minus) {
        const auto line_start = [&](std::size_t k) {
            return k == 0 || (t[k - 1].kind == token_symbol && listed(t[k - 1].text, {";", ".", "!", "?"}));
        };
        if (!symbol(minus, "-") || !line_start(minus)) return false;
        // The words of the quantity, up to the colon.
        std::size_t colon = minus + 1;
        while (colon < t.size() && t[colon].kind == token_word && colon < minus + 6) ++colon;
        if (colon == minus + 1 || !symbol(colon, ":")) return false;
        std::size_t end = colon + 1;
        while (end < t.size() && !(t[end].kind == token_symbol && listed(t[end].text, {";", ".", "!", "?"}))) ++end;
        if (end >= t.size() || !symbol(end + 1, "+")) return false;
        const std::size_t plus = end + 1;
        for (std::size_t k = minus + 1; k < colon; ++k)
            if (!word(plus + (k - minus), {t[k].lower})) return false;
        const std::size_t plus_colon = plus + (colon - minus);
        if (!symbol(plus_colon, ":")) return false;
        // The old figure: all the "-" line says after its colon, with its unit.
        std::optional<std::size_t> x;
        if (figure(colon + 1) && figure_end(colon + 1) == end) x = colon + 1;
        if (!x) return false;
        std::size_t plus_end = plus_colon + 1;
        while (plus_end < t.size() && !(t[plus_end].kind == token_symbol && listed(t[plus_end].text, {";", ".", "!", "?"}))) ++plus_end;
        bool number = false;
        for (std::size_t k = plus_colon + 1; k < plus_end; ++k) number = number || t[k].kind == token_number || t[k].kind == token_list;
        if (number) {
            // The "+" line is the value: the "-" line goes, and the "+" mark with it.
            replaced_by_new(*x);
            erase(plus, plus + 1);
            erase(minus, end + 1);
            return true;
        }
        // A "+" line with no figure removes the value.
        replaced_by_unknown(*x);
        erase(plus, std::min(plus_end + 1, t.size()));
        erase(minus, minus + 1);
        return true;
    }
    // "The field went from 12 nT to 15 nT": a change of one quantity, read as "changed from".
    void went_from(std::size_t k) {
        if (!word(k, {"went", "gone", "jumped", "moved", "shifted", "switched", "updated"}) || !word(k + 1, {"from"}) || !figure(k + 2))
            return;
        const std::size_t xe = figure_end(k + 2);
        if (word(xe, {"to"}) && figure(xe + 1) && alike(k + 2, xe + 1)) t[k].lower = "changed";
    }
};

}  // namespace

std::vector<std::string> read_value_updates(std::vector<QuestionToken>& tokens) {
    // (Most questions update nothing: look for a sign of one first.)
    const bool any = std::ranges::any_of(tokens, [](const QuestionToken& x) {
        return (x.kind == token_word && listed(x.lower, {"now", "was", "were", "previously", "formerly", "prev", "before", "went", "gone",
                                                           "jumped", "moved", "shifted", "switched", "updated", "unknown", "tbd",
                                                           "tba", "tbc", "unk", "n"})) ||
               (x.kind == token_symbol && (x.text == ">" || x.text == "+" || x.text.starts_with("\u2192") ||
                                           x.text.starts_with("\u27F6") || x.text.starts_with("\u27A1") ||
                                           x.text.starts_with("\u21D2") || x.text.starts_with("\u2794")));
    });
    if (!any) return {};
    Updates u(tokens);
    // (Each update is read against the question as the ones before it left it.)
    for (std::size_t k = 0; k < tokens.size();) {
        bool read = false;
        if (u.figure(k)) read = u.now_after(k) || u.arrow_after(k) || u.was_in_brackets(k);
        else if (tokens[k].kind == token_word) {
            read = u.unknown_was(k);
            if (!read) u.went_from(k);
        }
        else if (tokens[k].kind == token_symbol) read = u.diff_at(k);
        if (!read) ++k;
    }
    return std::move(u.replaced);
}

}  // namespace vel

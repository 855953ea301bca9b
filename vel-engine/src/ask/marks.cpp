// Marks people write around and after a figure: emphasis, which says nothing of it ("**5 mas**",
// "*not* 20 nT", "`8000 K`", "<b>12</b>"), and the marks that take it back or doubt it: strike-through
// ("~~5800 K~~", "<s>5800 K</s>"), a cross or a thumbs-down after it ("20 nT ❌"), sarcasm ("20 nT /s"),
// and a doubled or bracketed question mark ("20 nT??", "5 mas (?)").
#include "ask/ask.hpp"
#include "json/utf8.hpp"

#include <unicode/uchar.h>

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

// The first character of a token's text.
char32_t first_char(const QuestionToken& x) {
    std::size_t i = 0;
    return x.text.empty() ? 0 : next_char(x.text, i);
}

// What goes with a pictograph to make one picture: a skin tone, a variation selector, a keycap.
bool picture_part(char32_t c) { return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0xFE0F || c == 0xFE0E || c == 0x20E3; }

bool pictograph_char(char32_t c) {
    return c == U'\u2713' || c == U'\u2717' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// The signs astronomers write units and symbols with ("M☉", "R⊕", "M♃"): inside a unit or a
// symbol, no picture of the asker's.
bool astronomical_sign(char32_t c) {
    return c == U'\u2609' || c == U'\u2641' || c == U'\u2643' || c == U'\u2644' || c == U'\u263D' || c == U'\u2295' ||
           c == U'\u2605' || c == U'\u2600';
}

bool one_of(char32_t c, std::initializer_list<char32_t> list) { return std::ranges::find(list, c) != list.end(); }

// A pictograph, as read_figure_marks leaves it (its parts joined): its base character, or 0.
char32_t pictograph_of(const QuestionToken& x) {
    if (x.kind != token_symbol) return 0;
    const char32_t c = first_char(x);
    return pictograph_char(c) ? c : 0;
}

// A cross or a thumbs-down: the figure beside it is crossed out.
bool cross_mark(const QuestionToken& x) {
    return x.kind == token_symbol &&
           one_of(first_char(x), {U'\u274c', U'\u2717', U'\u2718', U'\u274e', U'\U0001F44E', U'\U0001F6AB'});
}

// A pictograph that says the figure holds, or a friendly or decorative one, which says nothing
// against it ("20 nT ✅", "5 mas 👍🏽", "8000 K 🔭", "😊"): the ticks, thumbs and hands of approval,
// thanks and greeting, smiling faces and hearts.
bool kind_pictograph(const QuestionToken& x) {
    return one_of(pictograph_of(x),
                  {U'\u2705', U'\u2714', U'\u2713', U'\u2611', U'\U0001F44D', U'\U0001F44C', U'\U0001F4AF', U'\U0001F52D', U'\u2B50',
                   U'\U0001F31F', U'\u2728', U'\U0001F319', U'\U0001FA90', U'\U0001F30C', U'\u2600', U'\U0001F60A', U'\U0001F642',
                   U'\U0001F600', U'\U0001F64F', U'\U0001F603', U'\U0001F604', U'\U0001F601', U'\u263A', U'\U0001F917', U'\U0001F607',
                   U'\U0001F970', U'\U0001F60D', U'\U0001F929', U'\U0001F973', U'\U0001F44F', U'\U0001F64C', U'\U0001F4AA',
                   U'\U0001F91D', U'\U0001F44B', U'\U0001F389', U'\U0001F38A', U'\u2764', U'\U0001F499', U'\U0001F49A',
                   U'\U0001F49B', U'\U0001F49C', U'\U0001F5A4', U'\U0001F90D', U'\U0001F9E1', U'\U0001F496', U'\U0001F497'});
}

// A picture of the sky, the weather, a craft or an instrument ("🌕", "☄️", "🚀", "🧲", "🔬"): a
// decoration, as the telescope and the stars are, which says nothing of the figure it follows.
bool decorative_pictograph(const QuestionToken& x) {
    const char32_t c = pictograph_of(x);
    return (c >= 0x1F300 && c <= 0x1F32C) || (c >= 0x2600 && c <= 0x2604) || c == 0x2B50 || c == 0x2728 || c == 0x1F4AB ||
           c == 0x1FA90 || c == 0x1F52C || c == 0x1F52D || (c >= 0x1F680 && c <= 0x1F6A4) || (c >= 0x1F6F0 && c <= 0x1F6FC) ||
           (c >= 0x1F9EA && c <= 0x1F9F2) || c == 0x1F4A1 || (c >= 0x1F4C8 && c <= 0x1F4D0) || c == 0x1F30D || c == 0x1F30E ||
           c == 0x1F30F;
}

// Any other pictograph after a figure says what the asker makes of it, and takes it off ("20 nT 🙄",
// "5 mas 🤡", "8000 K 🤔", "💩").
bool other_pictograph(const QuestionToken& x) {
    return pictograph_of(x) != 0 && !kind_pictograph(x) && !decorative_pictograph(x) && !cross_mark(x);
}

// A face of mockery or disbelief, or a sign that throws a figure away ("🙄", "🤡", "🤥", "💩", "😒", "🤨";
// a smirk, an upside-down face, a facepalm, laughing at it, a joker, a cap of a lie, a skull of "I'm dead",
// a red flag, a bin): wherever it stands after a figure, even at the end of the question, it mocks that
// figure or rejects it.
bool mocking_pictograph(const QuestionToken& x) {
    return one_of(pictograph_of(x), {U'\U0001F644', U'\U0001F921', U'\U0001F925', U'\U0001F4A9', U'\U0001F612', U'\U0001F928',
                                     U'\U0001F60F', U'\U0001F643', U'\U0001F926', U'\U0001F923', U'\U0001F602', U'\U0001F639',
                                     U'\U0001F92D', U'\U0001F0CF', U'\U0001F9E2', U'\U0001F480', U'\u2620', U'\U0001F6A9',
                                     U'\U0001F5D1', U'\U0001F6AE', U'\U0001FAE4', U'\U0001F611', U'\U0001F92A', U'\U0001F974',
                                     U'\U0001F61D', U'\U0001F61C'});
}

// The marks a pictograph of punctuation draws ("❓" "?", "‼️" "!", "⁉️" "?!"), a run of them too; "" for
// any other picture.
std::string drawn_marks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = next_char(text, i);
        if (c == 0xFE0F || c == 0xFE0E) continue;
        if (c == U'\u2753' || c == U'\u2754') out += '?';
        else if (c == U'\u2047') out += "??";
        else if (c == U'\u203C' || c == U'\u2757' || c == U'\u2755') out += '!';
        else if (c == U'\u2049') out += "?!";
        else return "";
    }
    return out;
}

// A word that opens a sentence of its own after a pictograph, in capitals: "20 nT 🤔 What is ...",
// "... 8 mas 😅 Thanks".
bool opens_sentence(const QuestionToken& x) {
    if (x.kind != token_word || x.text.empty() || !(x.text[0] >= 'A' && x.text[0] <= 'Z')) return false;
    if (x.text.size() == 1) return x.text == "I" || x.text == "A";
    return is_asking_word(x.lower) ||
           listed(x.lower, {"the", "a", "an", "it", "its", "it's", "i", "i'm", "my", "our", "this", "that", "these", "those", "please",
                            "pls", "also", "so", "and", "but", "then", "now", "we", "you", "can", "could", "would", "is", "are",
                            "does", "do", "did", "where", "when", "who", "why", "thanks", "thank", "thx", "cheers", "any",
                            "anyone", "help", "tell", "hi", "hello", "hey", "ok", "okay", "btw", "take", "assume", "use", "given",
                            "let", "suppose"});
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
    // "👍🏽", "✔️", "👨‍🚀": a pictograph and the parts written with it are one picture. (Not a sign
    // written inside a unit or a symbol: "10 M☉", "M☉".) One that approves, greets or decorates says
    // nothing of any figure, wherever it stands ("20 nT ✅", "Hi! 😊", "🔭 what is ..."): it goes.
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != token_symbol) continue;
        const char32_t c = first_char(t[k]);
        // ("⁇": a mark drawn as one character, no pictograph.)
        if (!pictograph_char(c) && c != 0x2047) continue;
        if (astronomical_sign(c) && ((k > 0 && !t[k].spaced && t[k - 1].kind == token_word) ||
                                     (k + 1 < t.size() && !t[k + 1].spaced && t[k + 1].kind == token_word)))
            continue;
        while (k + 1 < t.size() && !t[k + 1].spaced && t[k + 1].kind == token_symbol &&
               (picture_part(first_char(t[k + 1])) || (pictograph_char(first_char(t[k + 1])) && !picture_part(c)))) {
            t[k].text += t[k + 1].text;
            t[k].lower += t[k + 1].lower;
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(k + 1));
        }
        // ("❓", "‼️", "⁉️": the marks they draw, wherever they stand.)
        if (const std::string marks = drawn_marks(t[k].text); !marks.empty()) {
            t[k].text = t[k].lower = std::string(1, marks[0]);
            t[k].written.clear();
            for (std::size_t m = 1; m < marks.size(); ++m) {
                QuestionToken mark = t[k];
                mark.text = mark.lower = std::string(1, marks[m]);
                mark.spaced = 0;
                t.insert(t.begin() + static_cast<std::ptrdiff_t>(k + m), std::move(mark));
            }
            k += marks.size() - 1;
            continue;
        }
        // ("The field is 20 nT 🤔 What is ...": a picture before the first word of another sentence ends
        // the one it follows, as its mark would.)
        const bool sentence_after = k > 0 && k + 1 < t.size() && t[k + 1].spaced && opens_sentence(t[k + 1]) &&
                                    !(t[k - 1].kind == token_symbol && listed(t[k - 1].text, {".", "!", "?", ";", ":", ",", "("}));
        // (In chat it parts what it follows from what comes next, as a comma would: "d = 370000 km 🌕 how
        // big does it look".)
        if (sentence_after && (kind_pictograph(t[k]) || decorative_pictograph(t[k]))) {
            t[k].text = t[k].lower = ".";
            t[k].written = "";
            continue;
        }
        if (sentence_after) {
            QuestionToken stop = t[k];
            stop.text = stop.lower = ".";
            stop.written.clear();
            stop.spaced = 0;
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(stop));
            ++k;
            continue;
        }
        if (kind_pictograph(t[k]) || decorative_pictograph(t[k])) {
            // (Not where the phrase goes on after it: "a lens ✔ at 4 kpc", "observed 💯 at 650 nm".)
            const bool ends = k + 1 < t.size() && !(t[k + 1].kind == token_symbol && listed(t[k + 1].text, {".", "!", "?", ";", ",", ":"})) &&
                              k > 0 && !(t[k - 1].kind == token_symbol && listed(t[k - 1].text, {".", "!", "?", ";", ",", ":"})) &&
                              !(t[k + 1].kind == token_word &&
                                listed(t[k + 1].lower, {"at", "of", "in", "on", "to", "from", "with", "and", "or", "for", "toward",
                                                        "towards", "by", "as", "than", "is", "was", "are", "were", "has", "had"}));
            if (ends) {
                t[k].text = t[k].lower = ",";
                t[k].written = "";
            } else {
                const std::uint8_t spaced = t[k].spaced;
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(k));
                if (k < t.size()) t[k].spaced = spaced ? spaced : t[k].spaced;
                --k;
            }
        }
    }
    // "... in km/s? 🤔", "... in km/s 🤔?", "... magnetic pressure? :)": pictures and emoticons after the
    // question's last mark, or right before its "?", speak of the question and go, so that its words end
    // where it asks. (Not crosses nor mocking faces, which say what the asker makes of a figure; nor a
    // picture that ends the question with no mark after it, whose sentence the accounting judges.)
    // (Nor an arrow, which says what a figure becomes: "0.3 ➡️ ❓".)
    const auto arrow = [&](const QuestionToken& x) {
        const char32_t c = first_char(x);
        return (c >= 0x2190 && c <= 0x21FF) || c == 0x27A1 || (c >= 0x2B05 && c <= 0x2B07) || c == 0x2934 || c == 0x2935;
    };
    const auto said_of_question = [&](std::size_t k) {
        const QuestionToken& x = t[k];
        if (x.kind == token_symbol)
            return pictograph_of(x) != 0 ? !cross_mark(x) && !mocking_pictograph(x) && !astronomical_sign(first_char(x)) && !arrow(x)
                                         : listed(x.text, {":", ";", ")", "(", "-", "^", "_", "'", "<", ">", "/", "\\", "~", "=", "*",
                                                           "\u00af", "\u30c4", "\u2019"});
        return x.kind == token_word && listed(x.lower, {"xd", "t_t", "lol", "lmao", "pls", "plz", "thx", "ty", "tia", "asap", "d", "p",
                                                      "o", "hehe", "haha", "_", "__", "\u30c4"});
    };
    {
        const auto closing = [&](std::size_t k) { return t[k].kind == token_symbol && listed(t[k].text, {"?", ".", "!", ";"}); };
        std::size_t tail = t.size();
        for (bool more = true; more && tail > 0;) {
            more = false;
            if (said_of_question(tail - 1)) {
                --tail;
                more = true;
                continue;
            }
            // (A run of marks of its own after the question's: "Salamat! ❓", "... ω_UH? ❗❓❗", "... depth? ??".)
            std::size_t run = tail;
            while (run > 0 && t[run - 1].kind == token_symbol && listed(t[run - 1].text, {"?", "!"}) && (run == tail || !t[run].spaced))
                --run;
            if (run < tail && run > 0 && t[run].spaced && (closing(run - 1) || said_of_question(run - 1))) {
                tail = run;
                more = true;
            }
        }
        // (A bracket it closes is an emoticon's, ":)", "(^_^;)", not one opened before it: "9.81 m/s^2 (?)"
        // doubts the figure.)
        bool own_brackets = true;
        for (std::size_t k = tail, open = 0; k < t.size() && own_brackets; ++k) {
            if (t[k].kind != token_symbol) continue;
            if (t[k].text == "(") ++open;
            else if (t[k].text == ")" && open > 0) --open;
            else if (t[k].text == ")") own_brackets = k > tail && listed(t[k - 1].text, {":", ";", "-", "'", "^", "="});
        }
        if (tail > 0 && tail < t.size() && closing(tail - 1) && t.size() - tail <= 8 && own_brackets)
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(tail), t.end());
        // (Right before the question's last "?": "... in km/s 🤔?".)
        std::size_t mark = t.size();
        while (mark > 0 && t[mark - 1].kind == token_symbol && listed(t[mark - 1].text, {"?", "!"})) --mark;
        if (mark < t.size() && t[mark].text == "?") {
            std::size_t from = mark;
            while (from > 0 && t[from - 1].kind == token_symbol && pictograph_of(t[from - 1]) != 0 && !cross_mark(t[from - 1]) &&
                   !mocking_pictograph(t[from - 1]) && !arrow(t[from - 1]) &&
                   !(astronomical_sign(first_char(t[from - 1])) && !t[from - 1].spaced))
                --from;
            if (from < mark && from > 0) {
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(mark));
                t[from].spaced = 0;
            }
        }
    }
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

void read_asked_back(std::vector<QuestionToken>& t) {
    std::vector<std::pair<std::size_t, std::size_t>> sentences = sentence_spans(t, false);
    const auto asks = [&](std::size_t i) {
        for (std::size_t k = sentences[i].first; k < sentences[i].second; ++k)
            if ((t[k].kind == token_symbol && t[k].text == "?") || (t[k].kind == token_word && is_asking_word(t[k].lower)))
                return true;
        return false;
    };
    const auto figures = [&](std::size_t i) {
        for (std::size_t k = sentences[i].first; k < sentences[i].second; ++k)
            if (t[k].kind == token_number || t[k].kind == token_list || t[k].stamp) return true;
        return false;
    };
    // (The words of the sentence after it, as one phrase a piece between commas: "Yes.", "Yes, that's right.")
    const auto phrases = [&](std::size_t i) {
        std::vector<std::string> out(1);
        for (std::size_t k = sentences[i].first; k < sentences[i].second; ++k) {
            if (t[k].kind == token_symbol) {
                if (t[k].text == "," && !out.back().empty()) out.emplace_back();
                continue;
            }
            out.back() += (out.back().empty() ? "" : " ") + t[k].lower;
        }
        if (out.back().empty()) out.pop_back();
        return out;
    };
    for (std::size_t i = 0; i + 2 < sentences.size(); ++i) {
        const auto [s, e] = sentences[i];
        // Said with one question mark: "The field is 20 nT?", "5 mas for the parallax?".
        if (e - s < 2 || t[e - 1].text != "?" || t[e - 2].kind == token_symbol || !figures(i)) continue;
        // The next sentence answers it, where it is not the question (nor a figure of its own), and
        // the question comes after it.
        const std::size_t n = i + 1;
        if (asks(n) || figures(n)) continue;
        bool question_later = false;
        for (std::size_t j = n + 1; j < sentences.size() && !question_later; ++j) question_later = asks(j);
        if (!question_later) continue;
        const std::vector<std::string> said = phrases(n);
        if (said.empty()) continue;
        const auto [ns, ne] = sentences[n];
        if (answers_nothing(t, ns, ne)) continue;
        // ("The field is 20 nT? Yes.": the asker says it holds; "Yeah, right." says the opposite.)
        const bool sarcastic = said == std::vector<std::string>{"yeah", "right"} || said == std::vector<std::string>{"yeah right"} ||
                               said == std::vector<std::string>{"sure", "sure"};
        // (Opened by one, "Confirmed by two spectra.", "Yes, it's right.", with no word against it after.)
        const auto affirmation = [](std::string_view p) {
            return listed(p, {"yes", "yep", "yeah", "yup", "yea", "ok", "okay", "sure", "right", "correct", "exactly", "indeed",
                              "confirmed", "spot on", "that's right", "thats right", "that is right", "that's correct",
                              "thats correct", "that is correct", "yes indeed", "absolutely", "definitely", "affirmative",
                              "correct indeed", "quite right", "it is", "it's right", "yes it is"});
        };
        bool against = false;
        for (std::size_t k = ns; k < ne && !against; ++k)
            against = t[k].kind == token_word &&
                      (is_negation_word(without_apostrophes(t[k].lower)) || t[k].lower.find("n't") != std::string::npos ||
                       rejects_value(t[k]) || listed(t[k].lower, {"no", "not", "never", "hardly", "doubt", "but", "though"}));
        const std::string& opening = said[0];
        const bool affirmed = !sarcastic && !against &&
                              (affirmation(opening) || affirmation(opening.substr(0, opening.find(' '))) ||
                               affirmation(opening.substr(0, opening.find(' ', opening.find(' ') + 1))));
        if (affirmed) {
            t[e - 1].text = t[e - 1].lower = ".";
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(ns), t.begin() + static_cast<std::ptrdiff_t>(ne));
            const std::size_t gone = ne - ns;
            sentences.erase(sentences.begin() + static_cast<std::ptrdiff_t>(n));
            for (std::size_t j = n; j < sentences.size(); ++j) {
                sentences[j].first -= gone;
                sentences[j].second -= gone;
            }
            continue;
        }
        // ("5 mas for the parallax? Laughable.": any other answer takes the figure back.)
        for (std::size_t k = s; k < e; ++k)
            if ((t[k].kind == token_number || t[k].kind == token_list) && !t[k].marked) t[k].marked = figure_answered;
    }
}

bool answers_nothing(Tokens t, std::size_t s, std::size_t e) {
    for (std::size_t k = s; k < e; ++k)
        if (t[k].kind == token_word && listed(without_apostrophes(t[k].lower),
                                              {"thanks", "thank", "please", "pls", "plz", "cheers", "thx", "ty", "tia", "sorry",
                                               "apologies", "voice", "note", "typo", "title", "post", "edit", "thread", "message",
                                               "lol", "haha"}))
            return true;
    return false;
}

std::size_t answer_end(Tokens t, std::size_t e) {
    std::size_t k = e;
    while (k < t.size() && !(t[k].kind == token_symbol && t[k].text == "?")) ++k;
    for (++k; k < t.size(); ++k)
        if (t[k].kind == token_symbol && listed(t[k].text, {".", "!", ";"})) return k + 1;
    return t.size();
}

std::uint8_t mark_after(Tokens t, std::size_t e, bool asking) {
    const auto symbol = [&](std::size_t k, std::string_view s) { return k < t.size() && t[k].kind == token_symbol && t[k].text == s; };
    const auto cross = [&](std::size_t k) { return k < t.size() && cross_mark(t[k]); };
    // ("20 nT ❌", "20 nT, ❌")
    if (cross(e) || (symbol(e, ",") && cross(e + 1))) return figure_crossed;
    // ("20 nT 🙄", "5 mas, 🤡")
    const auto pictured = [&](std::size_t k) { return k < t.size() && other_pictograph(t[k]); };
    if (pictured(e) || (symbol(e, ",") && pictured(e + 1))) return figure_pictured;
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
    // that asks ends with its own, "lookback time to z = 1.5??", but not where it goes on to state
    // another figure: "Find m for L = 1e30 W?? at d = 10 pc.")
    if ((symbol(e, "?") && (symbol(e + 1, "?") || symbol(e + 1, "!")) && !t[e + 1].spaced) ||
        (symbol(e, "!") && symbol(e + 1, "?") && !t[e + 1].spaced)) {
        if (!asking) return figure_doubt;
        // (The sentence goes on with a word that carries it, in lower case, and states a figure before
        // it ends; a new sentence after the marks, "z = 0.5?? Take H0 = 72", leaves them the question's.)
        std::size_t j = e;
        while (symbol(j, "?") || symbol(j, "!")) ++j;
        if (j < t.size() && t[j].kind == token_word && t[j].text == t[j].lower &&
            listed(t[j].lower, {"at", "and", "with", "for", "of", "in", "to", "from", "or", "but", "on", "by", "when", "if",
                                "using", "assuming", "given", "where", "while"}))
            for (; j < t.size() && !t[j].line_end && !(t[j].kind == token_symbol && listed(t[j].text, {".", "!", "?", ";"})); ++j)
                if (t[j].kind == token_number || t[j].kind == token_list) return figure_doubt;
    }
    return 0;
}

bool ends_question(Tokens t, std::size_t at, std::size_t end) {
    // ("... a density of 1e12 m^-3 🤔", "... 8 mas 😅?", "... 60 nT 👀👀": what the asker makes of the
    // question, said at its end, beside any other picture or mark; not a cross nor a mocking face.)
    std::size_t k = at;
    if (k < t.size() && t[k].kind == token_symbol && t[k].text == ",") ++k;
    if (k >= end || k >= t.size() || pictograph_of(t[k]) == 0 || cross_mark(t[k]) || mocking_pictograph(t[k])) return false;
    for (std::size_t j = k + 1; j < end && j < t.size(); ++j)
        if (t[j].kind != token_symbol || cross_mark(t[j]) || mocking_pictograph(t[j])) return false;
    return true;
}

std::uint8_t cross_before(Tokens t, std::size_t first) {
    if (first == 0) return 0;
    return cross_mark(t[first - 1]) ? figure_crossed : 0;
}

bool figure_mark_about(std::string_view about) {
    if (about.empty()) return false;
    for (std::uint8_t mark = figure_struck; mark <= figure_taken_back; ++mark)
        if (about == figure_mark_name(mark)) return true;
    return false;
}

std::string_view figure_mark_name(std::uint8_t mark) {
    switch (mark) {
        case figure_struck: return "struck through";
        case figure_crossed: return "crossed out";
        case figure_sarcasm: return "said in sarcasm";
        case figure_doubt: return "said in doubt";
        case figure_pictured: return "marked with a pictograph";
        case figure_answered: return "asked back and answered";
        case figure_replaced: return "replaced by an unknown value";
        case figure_taken_back: return "taken back";
        default: return "";
    }
}

}  // namespace vel

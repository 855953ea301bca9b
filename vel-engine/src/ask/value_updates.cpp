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
    // The values a new one replaces, or a new one the question takes back, as written ("4 mas"), with
    // what each is.
    std::vector<std::pair<std::string, std::string>> replaced{};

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
    // The figure at x with its unit, as the question writes it.
    std::string figure_text(std::size_t x) const {
        std::string text = written_text(t[x]);
        for (std::size_t k = x + 1; k < figure_end(x); ++k) text += (t[k].spaced ? " " : "") + t[k].text;
        return text;
    }
    // The value at x, which a new value replaces.
    void replaced_by_new(std::size_t x) { replaced.emplace_back(figure_text(x), "a value the question replaces"); }

    // A later note that takes back the update whose new value is the figure at y, before the sentence
    // that asks: "(update reverted this morning)", "(reverted: 0.25 was a typo; e unknown)", "The new
    // value is wrong.", ", then Priya reverted the change". Its tokens, and whether it says the value
    // before stands ("the old 0.1 stands", "back to 4.1 mas"); none where no note takes it back.
    struct Note {
        std::size_t from = 0, to = 0;
        bool restores = false;
    };
    std::optional<Note> note_taking_back(std::size_t y, double old_number) const {
        const std::size_t ye = figure_end(y);
        const auto boundary = [&](std::size_t k) {
            return t[k].kind == token_symbol && (t[k].line_end || listed(t[k].text, {".", ";", "!", "?", ":", ",", "(", ")"}));
        };
        const auto number_is = [&](std::size_t k, double v) { return k < t.size() && t[k].kind == token_number && t[k].number == v; };
        std::optional<std::size_t> at;
        for (std::size_t k = ye; k < t.size() && k < ye + 40 && !at; ++k) {
            // ("I'm not sure which one is right", "don't know which is correct": neither is sure.)
            if (word(k, {"which"}) && k > ye + 1 &&
                (word(k - 1, {"sure", "certain", "know", "unsure", "uncertain", "idea"}) ||
                 (word(k - 1, {"of"}) && word(k - 2, {"sure", "certain"})))) {
                at = k;
                break;
            }
            // (Not the figure's own mark, "52.1° → 51.5°? I'm not sure which one is right".)
            if ((symbol(k, "?") && k > ye) || (t[k].kind == token_word && is_asking_word(t[k].lower))) break;
            if (word(k, {"reverted", "revert", "reverts", "reverting", "undone", "undid", "unmerged"}) ||
                (word(k, {"rolled", "rolls", "roll"}) && word(k + 1, {"back"})) || (word(k, {"backed"}) && word(k + 1, {"out"})) ||
                (word(k, {"not"}) && word(k + 1, {"merged", "applied", "accepted"}))) {
                at = k;
                break;
            }
            if (!word(k, {"typo", "wrong", "mistake", "error", "incorrect", "bogus", "invalid", "erroneous", "rejected"})) continue;
            // (Said of the new value in its clause: its number, "the new value", "the update", "that".)
            for (std::size_t j = k; j-- > ye && !boundary(j);)
                if (number_is(j, t[y].number) || word(j, {"new", "update", "updated", "change", "changed", "edit", "it", "that", "this"}))
                    at = k;
        }
        if (!at) return std::nullopt;
        Note note;
        // A note in brackets goes whole; else the sentence of it, or the clause a comma sets it off in.
        std::optional<std::size_t> open;
        for (std::size_t j = *at; j-- > ye && !open;) {
            if (symbol(j, ")")) break;
            if (symbol(j, "(")) open = j;
        }
        if (open) {
            note.from = *open;
            note.to = *at;
            while (note.to < t.size() && !symbol(note.to, ")") && !symbol(note.to, "?")) ++note.to;
            if (symbol(note.to, ")")) ++note.to;
        } else {
            std::size_t j = *at;
            while (j > ye && !(t[j - 1].kind == token_symbol && (t[j - 1].line_end || listed(t[j - 1].text, {".", ";", "!", ","})))) --j;
            note.from = j > ye && symbol(j - 1, ",") ? j - 1 : j;
            note.to = *at;
            while (note.to < t.size() && !(t[note.to].kind == token_symbol && (t[note.to].line_end || listed(t[note.to].text, {".", ";", "!", "?"}))))
                ++note.to;
            if (note.to < t.size() && !symbol(note.to, "?") && !(note.from > 0 && symbol(note.from, ","))) ++note.to;
        }
        // (Its words all read: one no dictionary has may say anything, and the note stays for the
        // accounting to quote.)
        for (std::size_t k = note.from; k < note.to; ++k)
            if (t[k].kind == token_word && !english_word(t[k].lower) && !chat_word(without_apostrophes(t[k].lower)) &&
                !(t[k].text[0] >= 'A' && t[k].text[0] <= 'Z'))
                return std::nullopt;
        for (std::size_t k = note.from; k < note.to; ++k) {
            // "the old 0.1 stands", "the old value holds", "back to 4.1 mas", "0.1 stands".
            const bool stands = word(k, {"stands", "holds", "applies", "remains", "stays", "valid", "correct", "right"});
            for (std::size_t j = k; stands && j > note.from && j + 4 > k;)
                if (word(--j, {"old", "previous", "original", "earlier", "before"}) || number_is(j, old_number)) note.restores = true;
            if (word(k, {"back", "reverted", "returned"}) && word(k + 1, {"to"}) && number_is(k + 2, old_number)) note.restores = true;
            if (word(k, {"keep", "use", "using"}) && word(k + 1, {"the"}) && word(k + 2, {"old", "previous", "original"})) note.restores = true;
        }
        return note;
    }
    // The update of x to the figure at y is taken back by a later note: the note goes; where it says the
    // value before stands, the new value goes and the old one is the value (true), else the new one is
    // marked taken back and the update goes on (false). None where no note takes it back.
    std::optional<bool> taken_back(std::size_t x, std::size_t y) {
        const std::optional<Note> note = note_taking_back(y, t[x].number);
        if (!note) return std::nullopt;
        erase(note->from, note->to);
        if (note->restores) {
            replaced.emplace_back(figure_text(y), "a value the question takes back");
            return true;
        }
        t[y].marked = figure_taken_back;
        return false;
    }

    // "was 12 nT, now 15 nT", "3 mas, now 2.5 mas", "4 mas, now unknown".
    bool now_after(std::size_t x) {
        const std::size_t xe = figure_end(x);
        if (!symbol(xe, ",") || !word(xe + 1, {"now"})) return false;
        if (figure(xe + 2) && alike(x, xe + 2)) {
            const std::optional<bool> back = taken_back(x, xe + 2);
            if (back == true) {
                erase(xe, figure_end(xe + 2));
                return true;
            }
            // (A value taken back is judged where it stands, as its mark says.)
            if (!back) t[xe + 2].restated = 1;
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
            const std::optional<bool> back = taken_back(x, xe + a);
            if (back == true) {
                erase(xe, figure_end(xe + a));
                return true;
            }
            // (A value taken back is judged where it stands, as its mark says.)
            if (!back) t[xe + a].restated = 1;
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
            // (Its figure, where the line is one: a later note may take it back.)
            std::optional<bool> back;
            if (figure(plus_colon + 1) && figure_end(plus_colon + 1) == plus_end) back = taken_back(*x, plus_colon + 1);
            if (back == true) {
                // (The old line stands: the "+" line goes, and the "-" mark.)
                erase(plus, std::min(plus_end + 1, t.size()));
                erase(minus, minus + 1);
                return true;
            }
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

std::vector<std::pair<std::string, std::string>> read_value_updates(std::vector<QuestionToken>& tokens) {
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

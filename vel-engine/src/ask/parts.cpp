// A question told in labelled parts: "Region A: B = 10 nT, n = 5 cm^-3. Region B: n = 0.5
// cm^-3. Alfven speed in region B?" Each part states the values of its own thing or case, and
// the label the question asks about picks the part whose values it means. A value of another
// part is no value of the asked one, even where it is the only value of its kind: the asked
// part simply lacks it.
#include "ask/ask.hpp"
#include "engine/engine_private.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <map>
#include <cctype>

namespace vel {
namespace {

bool stop_mark(const QuestionToken& t, std::string_view marks) {
    return t.kind == token_symbol && t.text.size() == 1 && marks.find(t.text[0]) != std::string_view::npos;
}

// What follows a label that opens its part: "Region A:", "Star A (1.1 Msun)", "Plasma 2 has",
// "model B, with".
bool opening_follower(const QuestionToken& t) {
    return stop_mark(t, ":(,") ||
           word_in(t, {"has", "had", "have", "is", "was", "with", "shows", "showed", "gives", "gave", "lies", "sits",
                       "hosts", "measures", "measured", "reads", "uses", "used", "at", "of", "contains", "orbits"});
}

// The letter of a label: a capital from A to H ("Star B", "B's"); after the word of a family,
// any capital ("Plasma X", "Site Z").
std::optional<std::string> capital_label(const QuestionToken& t, bool after_family = false) {
    if (t.kind != token_word) return std::nullopt;
    std::string_view w = t.text;
    if (w.size() == 3 && (w.ends_with("'s") || w.ends_with("\u2019s"))) w = w.substr(0, 1);
    if (w.size() != 1 || w[0] < 'A' || w[0] > (after_family ? 'Z' : 'H')) return std::nullopt;
    return std::string(w);
}

std::optional<std::string> roman_label(const QuestionToken& t) {
    if (t.kind != token_word) return std::nullopt;
    std::string_view w = t.text;
    // ("Star II's effective temperature": its possessive.)
    if (w.ends_with("'s") || w.ends_with("\u2019s")) w.remove_suffix(w.ends_with("'s") ? 2 : 4);
    for (std::string_view r : {"I", "II", "III", "IV", "VI", "VII", "VIII"})
        if (w == r) return std::string(r);
    return std::nullopt;
}

// A name after the word of a family that labels a thing as a letter does: "Site Alpha", "cloud
// Beta".
std::optional<std::string> greek_label(const QuestionToken& t) {
    if (t.kind != token_word || t.text.empty() || t.text[0] < 'A' || t.text[0] > 'Z') return std::nullopt;
    for (std::string_view g : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "kappa", "lambda",
                               "sigma", "omega"})
        if (t.lower == g) return t.lower;
    return std::nullopt;
}

// "V1", "G2", "SN3": a code of letters and a number that names one of several things; its letters
// are its family.
std::optional<std::pair<std::string, std::string>> code_label(const QuestionToken& t) {
    if (t.kind != token_word) return std::nullopt;
    const std::string& w = t.text;
    std::size_t letters = 0;
    while (letters < w.size() && w[letters] >= 'A' && w[letters] <= 'Z') ++letters;
    if (letters == 0 || letters > 2 || w.size() == letters || w.size() > letters + 2) return std::nullopt;
    if (!std::all_of(w.begin() + static_cast<std::ptrdiff_t>(letters), w.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::pair{w.substr(0, letters), w.substr(letters)};
}

std::optional<std::string> number_label(Tokens t, const QuestionUnits& units, std::size_t k) {
    if (t[k].kind != token_number || units.inside[k] || units.after[k]) return std::nullopt;
    if (t[k].text.empty() || t[k].text.size() > 2 || !std::ranges::all_of(t[k].text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // ("Run 1.5", "sample 2-3": no label.)
    if (k + 1 < t.size() && !t[k + 1].spaced && (t[k + 1].kind == token_number || t[k + 1].text == "-" || t[k + 1].text == "."))
        if (!(t[k + 1].text == "." && (k + 2 >= t.size() || t[k + 2].spaced))) return std::nullopt;
    return t[k].text;
}

// The word a family of labels goes by: "Region", "model", "tokamak", "Plasma", "Line".
bool family_word(const Model& model, const QuestionToken& t) {
    if (t.kind != token_word || t.text.size() < 3) return false;
    if (!std::ranges::all_of(t.lower, [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    if (is_stop_word(t.lower) || is_clause_word(t.lower) || is_asking_word(t.lower) || is_check_word(t.lower)) return false;
    const std::string n = normalize_word(t.lower);
    // ("at redshift 2 ... at redshift 3": values of a quantity, no labels.)
    static constexpr std::string_view valued[] = {"mag", "magnitude", "times", "factor", "page", "year", "day",
                                                  "hour", "minute", "second", "power", "order", "harmonic"};
    return std::ranges::find(valued, n) == std::end(valued);
}

// A quantity's noun before a number is the value's name ("at redshift 2 and redshift 3"), not
// the family of a label; before a letter it may be one ("Orbit I", "binary B").
bool numbered_family(const Model& model, const QuestionToken& t) { return !quantity_noun(model, normalize_word(t.lower)); }

struct LabelMention {
    std::size_t first = 0;  // its first token
    std::size_t end = 0;    // one past its last token
    std::size_t label = 0;  // the label's token
    std::string family;     // the family word, normalised; empty for a letter alone
    std::string key;        // the label as compared ("a", "2", "ii")
    std::string written;    // as a message names the part ("region A")
};

bool clause_start(Tokens t, std::size_t k) { return k == 0 || stop_mark(t[k - 1], ":;,.(?!"); }

// A letter alone is a label only after a clause's start and before what is said of it ("A has
// a parallax of 4.1 mas, B 0.9 mas"), or in what the question asks ("How far is B?"): the
// article "A" and a symbol ("B = 5 T") are none.
bool bare_letter_place(Tokens t, std::size_t k) {
    return clause_start(t, k) || word_in(t[k - 1], {"and", "while", "whereas", "but", "for", "of", "is", "to", "on",
                                                   "in", "about"});
}

// "(a)", "(ii)", "(2)": a label in parentheses after its family word.
std::optional<std::string> bracketed_label(Tokens t, std::size_t k) {
    if (k + 2 >= t.size() || t[k].text != "(" || t[k + 2].text != ")") return std::nullopt;
    const QuestionToken& w = t[k + 1];
    if (w.kind == token_word && w.text.size() == 1 && w.text[0] >= 'a' && w.text[0] <= 'h') return w.text;
    if (w.kind == token_word && (w.lower == "i" || w.lower == "ii" || w.lower == "iii" || w.lower == "iv")) return w.lower;
    if (w.kind == token_number && w.text.size() == 1 && w.text[0] >= '1' && w.text[0] <= '9') return w.text;
    return std::nullopt;
}

// The comparatives two things of a question are told apart by ("the brighter", "the cooler"),
// each pair's words one family.
std::optional<std::string> compared_key(const QuestionToken& t) {
    if (t.kind != token_word) return std::nullopt;
    static constexpr std::string_view words[] = {"brighter", "fainter", "hotter",  "cooler",  "colder", "warmer",
                                                 "larger",   "smaller", "bigger",  "heavier", "lighter", "nearer",
                                                 "closer",   "farther", "further", "inner",   "outer",   "stronger",
                                                 "weaker",   "denser",  "older",   "younger", "faster",  "slower"};
    if (std::ranges::find(words, std::string_view(t.lower)) == std::end(words)) return std::nullopt;
    return t.lower;
}

std::optional<std::string> ordinal_key(const QuestionToken& t) {
    if (t.kind != token_word) return std::nullopt;
    if (t.lower == "first") return "1";
    if (t.lower == "second") return "2";
    if (t.lower == "third") return "3";
    return std::nullopt;
}

// The mentions of labels a question names things or cases by, each family apart.
std::vector<LabelMention> label_mentions(const Model& model, const Procedure& procedure, Tokens t,
                                         const QuestionUnits& units) {
    auto input_symbol = [&](std::string_view text) {
        return std::ranges::any_of(procedure.inputs, [&](const InputSpec& in) { return in.symbol == text; });
    };
    std::vector<LabelMention> out;
    for (std::size_t k = 1; k < t.size(); ++k) {
        if (!family_word(model, t[k - 1])) continue;
        LabelMention m;
        m.first = k - 1;
        m.family = normalize_word(t[k - 1].lower);
        std::size_t at = k;
        if (t[k].text == "#" && k + 1 < t.size() && !t[k + 1].spaced) at = k + 1;
        std::optional<std::string> label;
        if (const std::optional<std::string> inside = bracketed_label(t, k)) {
            label = "(" + *inside + ")";
            m.label = k + 1;
            m.end = k + 3;
            m.key = *inside;
        } else {
            label = capital_label(t[at], true);
            if (!label) label = greek_label(t[at]);
            if (label) {
                // ("model B = 5 T" is no label; nor "the field B 5 T" where B is the capability's symbol;
                // "Field I = 0.35 G" is the first field, where no input is I.)
                if (at + 1 < t.size() && ((t[at + 1].text == "=" && (!roman_label(t[at]) || input_symbol(t[at].text))) ||
                                          (t[at + 1].kind == token_number && input_symbol(t[at].text))))
                    continue;
            } else if (!(label = roman_label(t[at])) && numbered_family(model, t[k - 1])) {
                label = number_label(t, units, at);
            }
            // ("planet b", "planet c": the small letters of a star's planets.)
            if (!label && t[at].kind == token_word && t[at].text.size() == 1 && t[at].text[0] >= 'b' && t[at].text[0] <= 'h' &&
                !thing_class(normalize_word(t[k - 1].lower)).empty() &&
                !(at + 1 < t.size() && (t[at + 1].text == "=" || (t[at + 1].kind == token_number && input_symbol(t[at].text)))))
                label = t[at].text;
            if (!label) continue;
            m.label = at;
            m.end = at + 1;
            m.key = lower_ascii(*label);
        }
        m.written = "the " + t[k - 1].lower + " " + (at == k + 1 ? "#" : "") + *label;
        out.push_back(std::move(m));
    }
    // "the first plasma ..., the second ...": things told by their order; "the brighter component
    // is magnitude 6.1 and the fainter is 7.4", "hotter: L 50 Lsun ...; cooler: ...": by how they
    // compare.
    for (std::size_t k = 0; k < t.size(); ++k) {
        std::optional<std::string> key = ordinal_key(t[k]);
        const bool order = key.has_value();
        if (!order) key = compared_key(t[k]);
        if (!key || !(k == 0 || word_in(t[k - 1], {"the", "a", "an", "in", "of", "for"}) || clause_start(t, k))) continue;
        LabelMention m;
        m.first = m.label = k;
        m.end = k + 1;
        // (The noun after it: "the first plasma", "the second one", "the brighter component";
        // not what is said of it, "the fainter is 7.4".)
        if (k + 1 < t.size() && ((t[k + 1].kind == token_word && !is_stop_word(t[k + 1].lower) &&
                                  !is_clause_word(t[k + 1].lower) && (order || !opening_follower(t[k + 1]))) ||
                                 (order && word_in(t[k + 1], {"one"}))))
            m.end = k + 2;
        m.family = order ? "#order" : "#compare";
        m.key = *key;
        m.written = "the " + t[k].lower + (m.end == k + 2 && t[k + 1].lower != "one" ? " " + without_apostrophes(t[k + 1].lower) : "");
        if (m.written.ends_with("s") && m.end == k + 2 && t[k + 1].lower.ends_with("'s")) m.written.pop_back();
        out.push_back(std::move(m));
    }
    // "Solar-wind protons: ...; pickup protons: ...": things told by a word before one noun.
    {
        std::vector<LabelMention> named;
        for (std::size_t k = 0; k + 2 < t.size(); ++k) {
            if (!clause_start(t, k) || t[k].kind != token_word || t[k + 1].kind != token_word || t[k + 2].text != ":") continue;
            if (is_stop_word(t[k].lower) || is_asking_word(t[k].lower) || is_clause_word(t[k].lower) ||
                is_stop_word(t[k + 1].lower) || t[k + 1].text.size() < 3)
                continue;
            LabelMention m;
            m.first = m.label = k;
            m.end = k + 2;
            m.family = "#" + normalize_word(without_apostrophes(t[k + 1].lower));
            m.key = lower_ascii(t[k].lower);
            m.written = "the " + t[k].lower + " " + t[k + 1].lower;
            named.push_back(std::move(m));
        }
        for (const LabelMention& m : named) {
            if (std::ranges::none_of(named, [&](const LabelMention& n) { return n.family == m.family && n.key != m.key; }))
                continue;
            out.push_back(m);
            // Named again elsewhere ("of the pickup protons").
            for (std::size_t k = 0; k + 1 < t.size(); ++k)
                if (k != m.first && t[k].kind == token_word && lower_ascii(t[k].lower) == m.key &&
                    "#" + normalize_word(without_apostrophes(t[k + 1].lower)) == m.family) {
                    LabelMention again = m;
                    again.first = again.label = k;
                    again.end = k + 2;
                    out.push_back(std::move(again));
                }
        }
    }
    // "V1: m = 13.0, d = 2.4 kpc. V2: m = 12.1": codes of one family of letters, none of them a
    // symbol of the capability's ("D1", "a2", "r1" are inputs).
    for (std::size_t k = 0; k < t.size(); ++k) {
        const auto code = code_label(t[k]);
        if (!code || std::ranges::any_of(out, [&](const LabelMention& m) { return k >= m.first && k < m.end; })) continue;
        if (std::ranges::any_of(procedure.inputs, [&](const InputSpec& in) {
                return engine_detail::lower_text(in.symbol) == t[k].lower;
            }))
            continue;
        if (!bare_letter_place(t, k) && !(k > 0 && word_in(t[k - 1], {"the", "for", "of", "in", "about"}))) continue;
        LabelMention m;
        m.first = m.label = k;
        m.end = k + 1;
        m.family = "#code " + code->first;
        m.key = code->second;
        m.written = t[k].text;
        out.push_back(std::move(m));
    }
    // The letters alone, where letters label things ("A has ..., B ..."), or where a family of
    // them labels its things by that letter ("Plasma X: ... Plasma Y: ... for Y?").
    for (std::size_t k = 0; k < t.size(); ++k) {
        std::optional<std::string> label = capital_label(t[k]);
        if (!label)
            if (const auto any = capital_label(t[k], true);
                any && std::ranges::any_of(out, [&](const LabelMention& m) { return !m.family.empty() && m.key == lower_ascii(*any); }))
                label = any;
        if (!label || t[k].text.size() != 1 || !bare_letter_place(t, k)) continue;
        if (std::ranges::any_of(out, [&](const LabelMention& m) { return k >= m.first && k < m.end; })) continue;
        const bool symbol = k + 1 < t.size() && (t[k + 1].text == "=" || (input_symbol(t[k].text) && t[k + 1].kind == token_number));
        if (symbol) continue;
        const bool article = *label == "A" && k + 1 < t.size() && t[k + 1].kind == token_word && !opening_follower(t[k + 1]);
        if (article) continue;
        LabelMention m;
        m.first = m.label = k;
        m.end = k + 1;
        m.key = lower_ascii(*label);
        m.written = *label;
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

QuestionParts question_parts(const Model& model, const Procedure& procedure, Tokens t, const QuestionUnits& units) {
    QuestionParts out;
    out.away.assign(t.size(), -1);
    out.label_tokens.assign(t.size(), false);
    std::vector<LabelMention> mentions = label_mentions(model, procedure, t, units);
    if (mentions.empty()) return out;
    std::ranges::sort(mentions, {}, &LabelMention::first);
    // A mention opens a part where what is said of it follows ("Region A:", "Plasma 2 has",
    // "Star A (1.1 Msun)", "star A 5 mag").
    // ("planet b rp 0.3 au": a terse record's symbol and value follow it.)
    auto opening = [&](const LabelMention& m) {
        if (m.end >= t.size()) return false;
        if (opening_follower(t[m.end]) || t[m.end].kind == token_number || t[m.end].text == "-") return true;
        // ("Field I = 0.35 G": the label's own value.)
        if (t[m.end].text == "=" && m.end + 1 < t.size() && t[m.end + 1].kind == token_number && m.family.size() > 0 &&
            m.family[0] != '#')
            return true;
        if (t[m.end].kind == token_word && count_chars(t[m.end].text) <= 5 && m.end + 1 < t.size() &&
            (t[m.end + 1].kind == token_number || t[m.end + 1].text == "="))
            return true;
        // ("Site A latitude 30 N", "Star B surface temperature 4500 K": the name of a quantity and
        // its value.)
        bool quantity = false;
        for (std::size_t k = m.end; k < t.size() && k < m.end + 3 && t[k].kind == token_word && !is_stop_word(t[k].lower); ++k) {
            quantity = quantity || quantity_noun(model, normalize_word(t[k].lower));
            if (quantity && k + 1 < t.size() && (t[k + 1].kind == token_number || t[k + 1].text == "=")) return true;
        }
        return false;
    };
    // The sentences: a stop, a question mark or a semicolon ends one.
    std::vector<std::size_t> sentence(t.size(), 0);
    for (std::size_t k = 0, n = 0; k < t.size(); ++k) {
        sentence[k] = n;
        if (stop_mark(t[k], ".?!;")) ++n;
    }
    // The sentence that asks: the one with the asking words; where it names no label, the last
    // one that names a label without saying anything of it ("Magnetic pressure of target 2.").
    const auto [ask_first, ask_end] = asking_sentence(t);
    const std::size_t asking = sentence[std::min(ask_first, t.size() - 1)];
    // Whether that sentence surely asks: it has an asking word, ends in a question mark or is a
    // last fragment; else a terse question asks "for planet b" or "of target 2".
    const bool trusted = (ask_first < t.size() && t[ask_first].kind == token_word && is_asking_word(t[ask_first].lower)) ||
                         (ask_end < t.size() && t[ask_end].text == "?") || (ask_end >= t.size() && t.back().text == "?") ||
                         trailing_fragment(t).has_value();
    std::vector<std::string> families;
    for (const LabelMention& m : mentions)
        if (std::ranges::find(families, m.family) == families.end()) families.push_back(m.family);
    // Letters alone join a family of letters ("Star A ... star B ... How far is B?").
    for (const std::string& family : families) {
        if (family.empty()) continue;
        std::vector<LabelMention*> of;
        for (LabelMention& m : mentions)
            if (m.family == family) of.push_back(&m);
        const bool letters = std::ranges::all_of(of, [](const LabelMention* m) { return m->key.size() == 1 && m->key[0] >= 'a' && m->key[0] <= 'z'; });
        if (!letters || of.empty()) continue;
        for (LabelMention& m : mentions)
            if (m.family.empty() && std::ranges::any_of(of, [&](const LabelMention* n) { return n->key == m.key; })) {
                m.family = family;
                m.written = "the " + t[of.front()->first].lower + " " + t[m.label].text;
            }
    }
    for (const std::string& family : families) {
        std::vector<const LabelMention*> of;
        for (const LabelMention& m : mentions)
            if (m.family == family) of.push_back(&m);
        std::vector<std::string> keys;
        bool opens = false;
        for (const LabelMention* m : of) {
            if (std::ranges::find(keys, m->key) == keys.end()) keys.push_back(m->key);
            opens = opens || opening(*m);
        }
        // (Letters alone label things only from A on: "B" alone may be a field.)
        if (family.empty())
            opens = opens && std::ranges::any_of(of, [&](const LabelMention* m) { return m->key == "a" && opening(*m); });
        if (keys.size() < 2 || !opens) continue;
        // (The label's own letter, number or word: the noun of "the first telescope" and of
        // "pickup protons" stays a word of the question.)
        for (const LabelMention* m : of) out.label_tokens[m->label] = true;
        // The asked label: the one the asking sentence names.
        // ("for the second, where the first has ...": named after "for" and set apart by a comma,
        // it is what the question is about.)
        auto referring_mention = [&](const LabelMention& m) {
            if (!opening(m)) return true;
            std::size_t before = m.first;
            if (before > 0 && word_in(t[before - 1], {"the"})) --before;
            return before > 0 && word_in(t[before - 1], {"for", "of", "in", "on", "about"}) && m.end < t.size() &&
                   stop_mark(t[m.end], ",?");
        };
        auto asked_in = [&](std::size_t n) {
            std::vector<std::string> referring, all;
            for (const LabelMention* m : of) {
                if (sentence[m->first] != n) continue;
                std::vector<std::string>& into = referring_mention(*m) ? referring : all;
                if (std::ranges::find(into, m->key) == into.end()) into.push_back(m->key);
            }
            return referring.empty() ? all : referring;
        };
        // (Where the sentence that asks only opens parts, a later one that names a label without
        // saying anything of it asks: "Target 1: B = 40 nT. Magnetic pressure of target 2.")
        std::vector<std::string> asked = asked_in(asking);
        std::size_t asked_sentence = asking;
        const bool referred = std::ranges::any_of(of, [&](const LabelMention* m) {
            return sentence[m->first] == asking && !opening(*m);
        });
        if (!trusted) {
            std::vector<std::string> named_for;
            std::optional<std::size_t> at;
            for (const LabelMention* m : of)
                if (m->first > 0 && word_in(t[m->first - 1], {"for", "of", "about", "on"})) {
                    if (std::ranges::find(named_for, m->key) == named_for.end()) named_for.push_back(m->key);
                    at = sentence[m->first];
                }
            if (named_for.size() == 1) {
                asked = named_for;
                asked_sentence = *at;
            }
        }
        if (!referred && (trusted || asked.size() != 1))
            for (auto m = of.rbegin(); m != of.rend(); ++m)
                if (!opening(**m) && sentence[(*m)->first] != asking) {
                    asked_sentence = sentence[(*m)->first];
                    asked = asked_in(asked_sentence);
                    break;
                }
        // ("Gyration period ... for the weaker of the two fields? Field I = 0.35 G, Field II = 0.6
        // G.": the question asks of one part by how it compares, not by its label; which part it
        // is, this reader does not read, so no part's values are the asked one's.)
        std::string asked_written;
        if (asked.size() != 1) {
            // (The sentence that asks is the one with the question mark, where one has it.)
            std::size_t question = asking;
            for (std::size_t k = 0; k < t.size(); ++k)
                if (stop_mark(t[k], "?")) {
                    question = sentence[k];
                    break;
                }
            if (family == "#compare" || std::ranges::any_of(of, [&](const LabelMention* m) { return sentence[m->first] == question; }))
                continue;
            for (std::size_t k = 0; k + 1 < t.size() && asked_written.empty(); ++k)
                if (sentence[k] == question && word_in(t[k], {"the"}) && t[k + 1].kind == token_word &&
                    (compared_key(t[k + 1]) || (t[k + 1].lower.size() > 5 && t[k + 1].lower.ends_with("est"))))
                    asked_written = "the " + t[k + 1].lower;
            if (asked_written.empty()) continue;
            asked = {"#compared"};
            out.unsure = true;
        }
        for (const LabelMention* m : of)
            if (m->key == asked[0]) {
                if (asked_written.empty()) asked_written = m->written;
                out.asked_labels.push_back(m->label);
            }
        // Each token lies in the part of the label last named before it; the asking sentence
        // is the asked case's, but where a label opens a part in it, and so is what follows it.
        int current = -1;
        std::size_t next = 0;
        std::vector<int> part(t.size(), -1);
        std::vector<std::string> part_written;
        std::vector<std::string> part_key;
        auto part_index = [&](const LabelMention& m) {
            for (std::size_t p = 0; p < part_key.size(); ++p)
                if (part_key[p] == m.key) return static_cast<int>(p);
            part_key.push_back(m.key);
            part_written.push_back(m.written);
            return static_cast<int>(part_key.size() - 1);
        };
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (k > 0 && sentence[k] != sentence[k - 1] && sentence[k - 1] == asked_sentence) current = -1;
            if (k > 0 && sentence[k] != sentence[k - 1] && sentence[k] == asked_sentence) current = -1;
            while (next < of.size() && of[next]->first == k) {
                const LabelMention& m = *of[next++];
                if (sentence[k] != asked_sentence || opening(m)) current = part_index(m);
            }
            part[k] = current;
        }
        // A clause said of them all ("both at 10 pc", "in each plasma B = 1 T", "... is 7.4 and
        // they're both at 40 parsecs") is every part's: from the mark or the "and" before its word.
        std::size_t clause = 0;
        for (std::size_t k = 0; k <= t.size(); ++k) {
            if (k < t.size() && !stop_mark(t[k], ",;.?!:")) continue;
            std::size_t from = k;
            for (std::size_t j = clause; j < k; ++j)
                if (word_in(t[j], {"both", "each", "all", "every", "either", "they", "their", "they're"})) {
                    from = j;
                    while (from > clause && !word_in(t[from - 1], {"and", "but", "while", "whereas"})) --from;
                    break;
                }
            for (std::size_t j = from; j < k; ++j) part[j] = -1;
            clause = k + 1;
        }
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (part[k] < 0 || part_key[static_cast<std::size_t>(part[k])] == asked[0] || out.away[k] >= 0) continue;
            out.away[k] = static_cast<int>(out.labels.size());
            out.labels.emplace_back(part_written[static_cast<std::size_t>(part[k])], asked_written);
        }
        // (One pair per part and family, not per token.)
        std::vector<std::pair<std::string, std::string>> kept;
        std::vector<int> index(out.labels.size(), -1);
        for (std::size_t p = 0; p < out.labels.size(); ++p) {
            auto found = std::ranges::find(kept, out.labels[p]);
            index[p] = static_cast<int>(found - kept.begin());
            if (found == kept.end()) kept.push_back(out.labels[p]);
        }
        for (int& a : out.away)
            if (a >= 0) a = index[static_cast<std::size_t>(a)];
        out.labels = std::move(kept);
    }
    return out;
}

void set_aside_other_parts(ReadState& s) {
    const Tokens t = s.tokens;
    const QuestionParts parts = question_parts(s.model, s.procedure, t, s.units);
    // A capability of two things ("the angular separation of object 1 and object 2", "the
    // aperture of the second telescope") takes the values of both parts where the labels number
    // them as its inputs do, and reads its own labels; binaries I and II each have two stars of
    // their own. (A pair is two inputs numbered alike, "m1" and "m2", not a meaning that says
    // "second"; a part that states both of a pair, "Leg 1: r1 = 7000 km to r2 = 20000 km", is a
    // case of its own.)
    const bool pairs = std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
        if (in.symbol.size() < 2 || in.symbol.back() != '1') return false;
        const std::string other = in.symbol.substr(0, in.symbol.size() - 1) + "2";
        return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& o) { return o.symbol == other; });
    });
    bool pair_numbered = pairs;
    for (std::size_t k = 0; k < t.size() && pair_numbered; ++k)
        if (parts.label_tokens[k]) pair_numbered = t[k].kind == token_number || ordinal_key(t[k]).has_value();
    auto whole_case = [&] {
        for (const InputSpec& in : s.procedure.inputs) {
            if (in.symbol.size() < 2 || in.symbol.back() != '1') continue;
            const std::string other = in.symbol.substr(0, in.symbol.size() - 1) + "2";
            for (std::size_t k = 0; k < t.size(); ++k) {
                if (parts.away[k] < 0 || t[k].text != in.symbol) continue;
                for (std::size_t j = 0; j < t.size(); ++j)
                    if (parts.away[j] == parts.away[k] && t[j].text == other) return true;
            }
            // ("In binary 1 (period 30 yr) the stars move 4 au and 8 au ...": two values of the
            // pair's kind in one part.)
            std::map<int, int> of_kind;
            for (std::size_t k = 0; k < t.size(); ++k)
                if (parts.away[k] >= 0 && t[k].kind == token_number && k < s.units.after.size() && s.units.after[k] &&
                    unit_fits_kind(s.model, in.kind, s.units.after[k]->unit) && ++of_kind[parts.away[k]] >= 2)
                    return true;
        }
        return false;
    };
    if (pair_numbered && !whole_case()) return;
    s.part_labels = parts.label_tokens;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (parts.label_tokens[k]) {
            s.used[k] = true;
            if (t[k].kind == token_number) s.labels[k] = true;
        }
    if (parts.asked_labels.empty() && !parts.unsure) return;
    s.parts_told = !parts.unsure;
    // The thing the question asks about is the one the asked label names.
    for (std::size_t k : parts.asked_labels)
        if (const std::optional<std::size_t> thing = s.things.instance_of(k)) {
            s.things.asked = thing;
            break;
        }
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (parts.away[k] < 0 || s.used[k]) continue;
        s.used[k] = true;
        const auto& [other, asked] = parts.labels[static_cast<std::size_t>(parts.away[k])];
        if ((t[k].kind == token_number || t[k].kind == token_list) && !s.units.inside[k]) {
            if (parts.unsure)
                s.reading.doubts.push_back(t[k].text + " is stated of " + other + ", and this reader cannot tell whether that is " +
                                           asked + " the question asks about");
            else {
                s.asides.push_back(t[k].text + " is stated of " + other + ", not of " + asked + " the question asks about");
                s.reading.accounted.emplace_back(k, "a value of " + other);
            }
        }
    }
}

}  // namespace vel

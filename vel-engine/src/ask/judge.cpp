// Judging a reading once its values are placed: the asked output, the read score, and a
// doubt wherever the question's words say something this capability does not cover.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"
#include "json/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

bool specific(const QuestionIndex& index, std::string_view word, float threshold) {
    if (index.idf.empty()) return false;
    auto found = index.idf.find(word);
    return found != index.idf.end() && found->second >= threshold;
}

// A word that names something the model computes with (a quantity, a capability, a choice)
// or a species of particle: a question that says it and a capability that does not may be
// about different things. A word of no such name ("moving", "seen from", "observed") tells
// how things are, and a thing ("star", "Titan") whose quantities the question states or
// asks is what they belong to: neither is a subject a capability must mention.
bool naming_word(const QuestionIndex& index, std::string_view w) {
    if (species_word(w)) return true;  // the reading's check of species decides (the capability's own are said)
    return index.naming_words.contains(w) && !thing_word(w);
}

// A participle said of how the thing is seen or moves ("as observed from the ground",
// "seen through", "measured at"): followed by a word of place or manner, or ending the
// clause, it is no adjective of a quantity ("observed magnitude").
bool situation_use(Tokens t, std::size_t i) {
    const std::string& w = t[i].lower;
    const bool participle = w.ends_with("ed") || w.ends_with("ing") || w == "seen" || w == "shown" || w == "taken";
    if (!participle) return false;
    // "as it is observed", "as observed", "being measured": said as a verb.
    if (i > 0 && t[i - 1].kind == token_word) {
        const std::string& before = t[i - 1].lower;
        if (before == "as" || before == "is" || before == "are" || before == "was" || before == "were" ||
            before == "be" || before == "being" || before == "been")
            return true;
    }
    if (i + 1 >= t.size() || t[i + 1].kind != token_word) return true;
    const std::string& next = t[i + 1].lower;
    return next == "from" || next == "by" || next == "at" || next == "in" || next == "on" || next == "through" ||
           next == "with" || next == "to" || next == "as" || next == "near" || next == "over" || next == "toward" ||
           next == "towards" || next == "along" || next == "across" || next == "into";
}

// A name of a place or a body stands where one does: after "at", "in", "from", "for",
// "of", "on", "near" or "over" (and an article), beside another capitalised word of its
// name ("Mauna Kea"), or alone before a colon that opens the question ("Paris: ...").
bool where_a_place_stands(Tokens t, std::size_t i) {
    auto capitalised = [&](std::size_t k) {
        return k < t.size() && t[k].kind == token_word && !t[k].text.empty() && t[k].text[0] >= 'A' &&
               t[k].text[0] <= 'Z';
    };
    std::size_t k = i;
    if (k > 0 && t[k - 1].kind == token_word && (t[k - 1].lower == "the" || t[k - 1].lower == "a")) --k;
    if (k > 0 && t[k - 1].kind == token_word) {
        const std::string& before = t[k - 1].lower;
        if (before == "at" || before == "in" || before == "from" || before == "for" || before == "of" ||
            before == "on" || before == "near" || before == "over" || before == "above")
            return true;
    }
    if (capitalised(i + 1) || (i > 0 && capitalised(i - 1) && t[i - 1].spaced == t[i].spaced && i > 1)) return true;
    return i == 0 && i + 1 < t.size() && t[i + 1].text == ":";
}

// "Values:", "Epoch: JD 2460000.5", "Inputs" alone on its line: a word or two that open the
// question, a line or an item of a list and end with a colon or the line, all words this reader
// knows, head what follows; no place, thing or person. ("Tokyo:" may well be the place the
// question is about: it stays one.)
bool heading_word_at(const QuestionIndex& index, Tokens t, std::size_t i) {
    const auto word = [&](std::size_t k) { return k < t.size() && t[k].kind == token_word && !t[k].stamp; };
    const auto line_end = [&](std::size_t k) { return k < t.size() && t[k].kind == token_symbol && listed(t[k].text, {";", ".", "?", "!", ":"}); };
    if (!word(i)) return false;
    std::size_t first = i;
    while (first > 0 && i - first < 3 && word(first - 1)) --first;
    std::size_t end = i + 1;
    while (end < t.size() && end - first < 4 && word(end)) ++end;
    if (end - first > 3 || (end < t.size() && t[end].text != ":" && t[end].text != ";")) return false;
    // (At the question's start, after a line or a sentence, or after the mark of an item of a list.)
    std::size_t before = first;
    if (before > 0 && t[before - 1].kind == token_symbol && listed(t[before - 1].text, {"-", "*", "\u2022", "#", ">"})) --before;
    if (before > 0 && !line_end(before - 1)) return false;
    static constexpr std::string_view headings[] = {
        "values", "value", "epoch", "data", "input", "inputs", "summary", "given", "givens", "setup", "set-up", "notes", "note",
        "question", "problem", "task", "result", "results", "parameters", "parameter", "params", "constants", "observations",
        "observation", "measurements", "measurement", "info", "details", "context", "background", "known", "knowns",
        "unknown", "unknowns", "find", "answer", "solution", "example", "exercise", "homework", "subject", "update", "log",
        "specs", "spec", "numbers", "figures", "target", "object", "source", "site", "instrument", "assumptions", "todo",
        "re", "fwd", "q", "ps", "edit", "status", "goal", "aim", "objective", "request", "asked"};
    for (std::size_t k = first; k < end; ++k) {
        const std::string lower = without_apostrophes(t[k].lower);
        const std::string n = normalize_word(lower);
        if (!(listed(lower, headings) || index.text_words.contains(n) || index.text_words.contains(lower) || held_word(lower) ||
              listed(lower, known_word_list()) || is_stop_word(lower)))
            return false;
    }
    return true;
}

bool capital_word(const QuestionToken& t) {
    if (t.kind != 0 || count_chars(t.text) < 2) return false;
    std::size_t i = 0;
    while (i < t.text.size()) {
        auto c = decode_utf8(t.text, i);
        if (!c) return false;
        if (*c >= '0' && *c <= '9') continue;
        if (!u_isupper(static_cast<UChar32>(*c))) return false;
    }
    return true;
}

std::optional<std::size_t> entry_position(const QuestionIndex& index, std::string_view key) {
    for (std::size_t i = 0; i < index.entries.size(); ++i)
        if (index.entries[i].key == key) return i;
    return std::nullopt;
}

// The asked words as the question writes them: "how far" reads as a distance and "how much
// brighter" as a ratio, but a message quotes the question's own words.
std::string as_written(Tokens t, std::string phrase) {
    const std::string read = phrase;
    for (const QuestionToken& w : t) {
        if (w.kind != token_word) continue;
        const std::string text = engine_detail::lower_text(w.text);
        if (text == w.lower || w.lower.empty()) continue;
        for (std::size_t at = phrase.find(w.lower); at != std::string::npos; at = phrase.find(w.lower, at + text.size())) {
            const bool start = at == 0 || phrase[at - 1] == ' ';
            const bool end = at + w.lower.size() == phrase.size() || phrase[at + w.lower.size()] == ' ';
            if (!start || !end) {
                at += 1;
                if (at >= phrase.size()) break;
                continue;
            }
            phrase.replace(at, w.lower.size(), text);
        }
    }
    // Quoted in a message as "'much' (read as 'ratio')".
    return phrase == read ? "'" + phrase + "'" : "'" + phrase + "' (read as '" + read + "')";
}

const OutputSpec* output_named(const Procedure& p, std::string_view symbol) {
    for (const OutputSpec& o : p.outputs)
        if (o.symbol == symbol) return &o;
    return nullptr;
}

// "vp or va", "a, b or c".
std::string either_of(const std::vector<std::string>& symbols) {
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        out += (i == 0 ? "" : i + 1 == symbols.size() ? " or " : ", ") + symbols[i];
    return out;
}

// "a and b", "a, b and c".
std::string all_of(const std::vector<std::string>& symbols) {
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        out += (i == 0 ? "" : i + 1 == symbols.size() ? " and " : ", ") + symbols[i];
    return out;
}

void add_words(WordSet& set, std::string_view text) {
    for (const std::string& w : model_text_words(text)) insert_word(set, w);
}

// The tokens of a ratio's name that the capability writes in a meaning ("F1/F2" of "flux
// ratio F1/F2", "D1/D2"): a word, "/" and a word. Its "/" is no operator of the question
// and its words are no symbols written for the asked quantity.
std::vector<bool> ratio_name_tokens(const Procedure& p, Tokens t) {
    std::vector<bool> out(t.size(), false);
    std::vector<const std::vector<QuestionToken>*> meanings;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].text != "/" || t[i - 1].kind != 0 || t[i + 1].kind != 0) continue;
        if (meanings.empty()) {
            for (const OutputSpec& o : p.outputs) meanings.push_back(&model_text_tokens(o.meaning));
            for (const InputSpec& input : p.inputs) meanings.push_back(&model_text_tokens(input.meaning));
        }
        for (const auto* mp : meanings)
            for (std::size_t k = 1, size = mp->size(); k + 1 < size; ++k)
                if (const auto& m = *mp; m[k].text == "/" && m[k - 1].lower == t[i - 1].lower && m[k + 1].lower == t[i + 1].lower)
                    out[i - 1] = out[i] = out[i + 1] = true;
    }
    return out;
}

struct Judge {
    ReadState& s;
    const Procedure& p;
    const QuestionIndex& index;
    WordSet q;                         // question pieces
    float specific_threshold = 0.0f;
    std::vector<std::string>& doubts;
    std::vector<bool> ratio_name;      // tokens of a ratio's name this capability writes
    std::vector<bool> passed;          // stated inputs and units named after "in"
    std::vector<UnitAfterIn> units_in;  // the units named after "in"
    std::vector<WordSet> meaning_words;  // the content words of each output's meaning (asked_output's)
    bool converted = false;            // the question asks for a conversion: its unit names the result

    explicit Judge(ReadState& state)
        : s(state), p(state.procedure), index(state.index), doubts(state.reading.doubts),
          ratio_name(ratio_name_tokens(state.procedure, state.tokens)) {
        for (const std::string& piece : word_pieces(s.tokens)) insert_word(q, normalize_word(piece));
        const float n = static_cast<float>(index.entries.size());
        specific_threshold = std::log(n / 15.0f + 1.0f);
        // A unit named after "in" ("in AU", "in km/s") spells the unit of the answer: its
        // words and its "/" are no subject of the question, as a unit after a number is not.
        passed = s.stated;
        // ("obs 21.2 cm": a name of a placed value is no word of the asked result either.)
        for (std::size_t k = 0; k < passed.size() && k < s.value_names.size(); ++k)
            if (s.value_names[k] && s.tokens[k].kind == token_word) passed[k] = true;
        units_in = units_after_in(s.tokens);
        for (const UnitAfterIn& u : units_in)
            for (std::size_t k = u.first; k < u.first + u.count && k < s.unit_words.size(); ++k)
                s.unit_words[k] = passed[k] = true;
    }

    std::optional<WordSet> name_words;

    // A place (a city, a site, an observatory) where the input is a longitude or a latitude,
    // or a body (a planet or moon by its name) where it is an albedo, that the question
    // names: the words naming it and the quantity it would set. The model knows the
    // coordinates of no place and the albedo of no body.
    std::optional<std::pair<std::string, std::string>> setting_name(const InputSpec& input) {
        const std::vector<QuestionToken>& meaning = model_text_tokens(input.meaning);
        std::string quantity;
        bool place = false, body = false;
        for (const QuestionToken& m : meaning) {
            if (m.text == "(") break;
            if (m.kind != token_word) continue;
            place = place || m.lower == "longitude" || m.lower == "latitude";
            body = body || m.lower == "albedo";
            quantity += (quantity.empty() ? "" : " ") + m.text;
        }
        if (!place && !body) return std::nullopt;
        const Tokens t = s.tokens;
        auto entry = entry_position(index, p.key);
        auto capitalised = [&](const QuestionToken& tok) {
            if (tok.kind != token_word || tok.text.size() < 2 || tok.text[0] < 'A' || tok.text[0] > 'Z') return false;
            // An acronym ("UT", "JD", "LST") is no name of a place.
            return std::ranges::any_of(tok.text.substr(1), [](char c) { return c >= 'a' && c <= 'z'; });
        };
        auto own = [&](std::string_view w) { return entry && entry_has_word(index.entries, *entry, w); };
        for (std::size_t i = 0; i < t.size(); ++i) {
            const QuestionToken& tok = t[i];
            if (tok.kind != token_word || s.unit_words[i]) continue;
            const std::string w = normalize_word(without_apostrophes(tok.lower));
            bool names = false;
            if (place) {
                names = w == "observatory" || w == "site" || w == "city" || w == "town" || w == "village";
                if (!names && capitalised(tok) && !is_stop_word(tok.lower) && !index.idf.contains(w) && !own(w) &&
                    thing_class(w).empty() && !species_word(w) && !index.input_symbols.contains(tok.lower) &&
                    !parse_unit(tok.text) && direction_word(tok, true) == 0 && !conventional_name(tok.text, true) &&
                    where_a_place_stands(t, i))
                    names = true;
            }
            if (body && !names) {
                const std::string_view thing = thing_class(w);
                // "Mars", "Titan", "the Moon"; not "a hot Jupiter", "an Earth-like planet".
                const bool kind_of_body = i > 0 && t[i - 1].kind == token_word &&
                                          (t[i - 1].lower == "hot" || t[i - 1].lower == "warm" ||
                                           t[i - 1].lower == "cold" || t[i - 1].lower == "super" ||
                                           t[i - 1].lower == "mini" || t[i - 1].lower == "ultra");
                const bool compound = tok.text.find('-') != std::string::npos;
                names = capitalised(tok) && !compound && !kind_of_body && (thing == "planet" || thing == "moon") &&
                        w != "planet" && w != "planetary" && w != "exoplanet" && w != "world";
                if (!names && capitalised(tok) && !compound && i > 0 && !is_stop_word(tok.lower) &&
                    !index.idf.contains(w) && !own(w) && thing_class(w).empty() && !species_word(w) &&
                    !index.input_symbols.contains(tok.lower) && !parse_unit(tok.text) &&
                    !conventional_name(tok.text, false) && where_a_place_stands(t, i))
                    names = true;
            }
            // ("Values:", "Epoch:": a heading names nothing.)
            if (!names || heading_word_at(index, t, i)) continue;
            std::string words = tok.text;
            for (std::size_t k = i + 1; k < t.size() && capitalised(t[k]) && !index.idf.contains(t[k].lower); ++k)
                words += " " + t[k].text;
            return std::pair{words, quantity};
        }
        return std::nullopt;
    }

    // A word of a yes-or-no result that the question says of its situation: the result's
    // symbol ("grazing") or the noun its meaning ends in ("limb").
    std::optional<std::pair<std::string, std::string>> condition_said(const WordSet& asking) const {
        for (const OutputSpec& o : p.outputs) {
            if (o.kind != "boolean") continue;
            std::vector<std::string> words;
            const std::string symbol = engine_detail::lower_text(o.symbol);
            for (std::string_view piece : split_at(symbol, '_')) words.push_back(normalize_word(piece));
            const std::vector<QuestionToken>& meaning = model_text_tokens(o.meaning);
            const std::vector<std::string> head = phrase_words(meaning, 0, meaning.size()).head;
            if (!head.empty()) words.push_back(normalize_word(head.back()));
            for (const std::string& w : words)
                if (count_chars(w) > 2 && !is_stop_word(w) && q.contains(w) && !asking.contains(w))
                    return std::pair{w, o.symbol};
        }
        return std::nullopt;
    }

    // "seen nearly face-on", "an eccentric orbit": words that set the inclination or the
    // eccentricity an optional input takes, which its default would contradict.
    std::optional<std::pair<std::string, std::string>> orientation_said(const InputSpec& input) const {
        struct Condition {
            std::string_view word;
            std::string_view quantity;
            std::string_view said = {};  // the quantity as the message names it, where not the word
        };
        // ("the craft is climbing": its velocity is not horizontal.)
        static constexpr Condition conditions[] = {
            {"face-on", "inclination"},   {"inclined", "inclination"},    {"tilted", "inclination"},
            {"eccentric", "eccentricity"}, {"elliptical", "eccentricity"}, {"elongated", "eccentricity"},
            {"climbing", "horizontal", "flight-path angle"}, {"descending", "horizontal", "flight-path angle"},
            {"ascending", "horizontal", "flight-path angle"}, {"diving", "horizontal", "flight-path angle"}};
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        for (const Condition& c : conditions) {
            if (std::ranges::find(meaning, c.quantity) == meaning.end()) continue;
            for (std::size_t i = 0; i < s.tokens.size(); ++i) {
                const QuestionToken& tok = s.tokens[i];
                // "the eccentric anomaly" is a quantity, not the orbit's shape.
                if (tok.kind != token_word || tok.lower != c.word ||
                    (i + 1 < s.tokens.size() && s.tokens[i + 1].lower == "anomaly"))
                    continue;
                return std::pair{std::string(c.word), std::string(c.said.empty() ? c.quantity : c.said)};
            }
        }
        return std::nullopt;
    }

    // Doubts of what the question says of its things that the capability cannot hold: two
    // things of one kind told apart by labels ("star A", "star B") where the capability takes
    // the quantities of one; a speed along the field where it takes the one across it; the
    // day of the week where its result is the day of the month.
    void situation_doubts(const OutputSpec* target) {
        const Tokens t = s.tokens;
        const bool labelled_inputs = std::ranges::any_of(p.inputs, [](const InputSpec& in) {
            return !in.symbol.empty() && in.symbol.back() >= '1' && in.symbol.back() <= '9';
        });
        if (!labelled_inputs && !s.parts_told) {
            std::vector<std::pair<std::string, std::string>> labels;
            for (std::size_t i = 0; i + 1 < t.size(); ++i) {
                if (t[i].kind != token_word || thing_class(normalize_word(t[i].lower)).empty()) continue;
                const QuestionToken& l = t[i + 1];
                const bool label = (l.kind == token_word && l.text.size() == 1 && l.text[0] >= 'A' && l.text[0] <= 'D') ||
                                   (l.kind == token_number && i + 1 < s.labels.size() && s.labels[i + 1]);
                if (label) labels.emplace_back(normalize_word(t[i].lower), l.text);
            }
            for (std::size_t a = 0; a < labels.size(); ++a)
                for (std::size_t b = a + 1; b < labels.size(); ++b)
                    if (labels[a].first == labels[b].first && labels[a].second != labels[b].second) {
                        doubts.push_back("the question names " + labels[a].first + " " + labels[a].second + " and " +
                                         labels[b].first + " " + labels[b].second +
                                         ", which this capability does not tell apart");
                        b = labels.size();
                        a = labels.size();
                    }
        }
        for (const auto& [symbol, value] : s.placed) {
            const InputSpec* in = nullptr;
            for (const InputSpec& i : p.inputs)
                if (i.symbol == symbol) in = &i;
            if (!in) continue;
            const std::vector<QuestionToken>& meaning = model_text_tokens(in->meaning);
            if (std::ranges::none_of(meaning, [](const QuestionToken& m) { return m.lower == "perpendicular"; })) continue;
            for (const QuestionToken& tok : t)
                if (tok.kind == token_word && (tok.lower == "along" || tok.lower == "parallel")) {
                    doubts.push_back("the question says '" + tok.lower + "', but " + symbol + " is the " + in->meaning);
                    break;
                }
        }
        if (target) {
            const std::vector<QuestionToken>& m = model_text_tokens(target->meaning);
            for (std::size_t k = 0; k + 3 < m.size(); ++k) {
                if (m[k + 1].lower != "of" || m[k + 2].lower != "the") continue;
                // Periods of the calendar only: "the age of the cosmos" is the age of the universe.
                auto period = [](const std::string& w) {
                    return w == "day" || w == "week" || w == "month" || w == "year" || w == "century";
                };
                if (!period(m[k + 3].lower)) continue;
                for (std::size_t i = 0; i + 3 < t.size(); ++i)
                    if (t[i].lower == m[k].lower && t[i + 1].lower == "of" && t[i + 2].lower == "the" &&
                        period(t[i + 3].lower) && t[i + 3].lower != m[k + 3].lower) {
                        doubts.push_back("the question asks for the " + t[i].lower + " of the " + t[i + 3].lower + ", but " +
                                         target->symbol + " is the " + target->meaning);
                        return;
                    }
            }
        }
    }

    static bool result_needs(const OutputSpec& target, const InputSpec& input) {
        const std::vector<QuestionToken>& m = model_text_tokens(target.meaning);
        for (std::size_t k = 0; k + 2 < m.size(); ++k)
            if (m[k].text == "(" &&
                (m[k + 1].lower == "with" || m[k + 1].lower == "when" || m[k + 1].lower == "given" || m[k + 1].lower == "if") &&
                m[k + 2].text == input.symbol)
                return true;
        return false;
    }

    void assemble(const OutputSpec* target) {
        // The words with which the question asks for its result ("the relative semi-major
        // axis of the orbit") mention no input, though an input's meaning shares them.
        WordSet asking;
        if (target) {
            const WordSet meaning = word_set_of(model_text_words(target->meaning));
            for (const std::string& w : asked_group_words(s.tokens, s.stated))
                if (meaning.contains(w)) insert_word(asking, w);
        }
        // Nor do the names the question gives its values ("the orbital period is ..."
        // mentions no orbital inclination).
        for (const auto& [symbol, words] : s.named_inputs)
            for (const std::string& w : words) insert_word(asking, w);
        // Nor the words written after a placed value ("a 3.5-day orbit" is the period's).
        for (std::size_t k = 0; k < s.value_names.size() && k < s.tokens.size(); ++k)
            if (s.value_names[k] && s.tokens[k].kind == token_word)
                for (std::string_view piece : split_at(s.tokens[k].lower, '-'))
                    insert_word(asking, normalize_word(without_apostrophes(piece)));
        for (const InputSpec& input : p.inputs) {
            auto placed = std::find_if(s.placed.begin(), s.placed.end(),
                                       [&](const auto& pv) { return pv.first == input.symbol; });
            if (placed != s.placed.end()) {
                s.reading.inputs.emplace_back(input.symbol, std::move(placed->second));
            } else if (input.required) {
                s.reading.needs.push_back(input.symbol);
            } else if (input.type != "choice") {
                // The input is needed after all, for the reason the doubt says.
                auto need = [&](std::string doubt) {
                    s.reading.needs.push_back(input.symbol);
                    doubts.push_back(std::move(doubt));
                };
                // "..., v_inf =" at the end of the question (its value set aside as a supposed
                // case, or never typed): the question states the input, with no value, and its
                // default would stand for one it does not give.
                if (const Tokens t = s.tokens; t.size() >= 2 && t.back().text == "=" && t[t.size() - 2].kind == token_word &&
                                               t[t.size() - 2].lower == engine_detail::lower_text(input.symbol)) {
                    s.reading.needs.push_back(input.symbol);
                    continue;
                }
                // "the local sidereal time at Mauna Kea": the place sets the longitude, which
                // its default would not be.
                if (auto named = setting_name(input)) {
                    need("the question names '" + named->first + "', whose " + named->second + " this model does not know");
                    continue;
                }
                // "a grazing planet", "near the limb": the question states a condition that a
                // result decides from the inputs, which the input left at its default would
                // decide otherwise.
                if (auto said = condition_said(asking)) {
                    need("the question says '" + said->first + "', which the result " + said->second +
                         " decides from the inputs, and this reader read no value for " + input.symbol);
                    continue;
                }
                // "field of view in degrees (with N)": the asked result is given only with the
                // optional input its meaning names.
                if (target && result_needs(*target, input)) {
                    need("the result " + target->symbol + " needs " + input.symbol + ", for which this reader read no value");
                    continue;
                }
                if (auto said = orientation_said(input)) {
                    need("the question says '" + said->first + "', which sets the " + said->second +
                         ", and this reader read no value for " + input.symbol);
                    continue;
                }
                // The capability's own name says its words ("Airmass and atmospheric
                // extinction: ..."), which mention no input.
                if (!name_words) name_words = word_set_of(model_text_words(p.name));
                // (Nor the symbol of another input that is read: "k = 0.19" beside m's "needs k".)
                auto read_symbol = [&](const std::string& w) {
                    return std::ranges::any_of(s.reading.inputs, [&](const auto& v) { return engine_detail::lower_text(v.first) == w; }) ||
                           std::ranges::any_of(s.placed, [&](const auto& v) { return engine_detail::lower_text(v.first) == w; });
                };
                for (const std::string& w : model_text_words(input.meaning))
                    if (!is_data_noun(w) && q.contains(w) && !name_words->contains(w) && !asking.contains(w) &&
                        specific(index, w, specific_threshold) && !read_symbol(w)) {
                        doubts.push_back("the question says '" + w + "', a word of the optional input " + input.symbol +
                                         ", which is not read");
                        break;
                    }
            }
        }
    }

    // A unit the question asks its result in ("the distance in AU") that the asked output
    // is not given in: a number in parsecs shown for it would be another value. A result
    // whose kind carries that dimension is shown with its own unit, and is right as shown.
    void asked_unit(const OutputSpec& target) {
        if (units_in.empty() || output_in_named_unit(target, s.tokens, units_in)) return;
        const auto [start, end] = asking_sentence(s.tokens);
        for (const UnitAfterIn& u : units_in) {
            if (u.first < start || u.first >= end) continue;
            if (kind_dimensioned(s.model, target.kind) && unit_fits_kind(s.model, target.kind, u.unit)) continue;
            std::string named;
            for (std::size_t k = u.first; k < u.first + u.count && k < s.tokens.size(); ++k)
                named += (k > u.first && s.tokens[k].spaced ? " " : "") + s.tokens[k].text;
            doubts.push_back("the question asks for the result in " + named + ", which " + target.symbol +
                             " is not given in");
            return;
        }
    }

    // "the luminosity in the V band", "the K-band magnitude": a value in one band of the
    // spectrum, asked of a capability whose result is the bolometric one, the power over
    // all wavelengths, is another quantity than the one it gives.
    // "What bolometric magnitude would it have as seen from here?": a value as seen by us is
    // the apparent one, which an absolute result is not.
    void asked_vantage(const OutputSpec& target) {
        const std::vector<std::string>& meaning = model_text_words(target.meaning);
        if (std::ranges::find(meaning, std::string("absolute")) == meaning.end()) return;
        const Tokens t = s.tokens;
        const auto [start, end] = asking_sentence(t);
        for (std::size_t i = start; i + 2 < end; ++i) {
            const bool seen = t[i].kind == token_word && (t[i].lower == "seen" || t[i].lower == "observed") &&
                              t[i + 1].lower == "from" &&
                              (t[i + 2].lower == "here" || t[i + 2].lower == "earth" || t[i + 2].lower == "the" ||
                               t[i + 2].lower == "us" || t[i + 2].lower == "our");
            if (!seen) continue;
            doubts.push_back("the question asks for the value " + t[i].lower + " from " + t[i + 2].lower +
                             ", and " + target.symbol + " is the absolute one");
            return;
        }
    }

    // "What are the speed at periapsis and the speed at apoapsis?": a second result named after
    // "and" in what the question asks is asked too, and one answer would leave it out.
    void second_result(const OutputSpec& target) {
        const Tokens t = s.tokens;
        const auto [start, end] = asking_sentence(t);
        for (std::size_t i = start + 1; i + 1 < end; ++i) {
            // ("the mass of star 1 and the mass of star 2": a label is no stated value.)
            if ((t[i].kind == token_number && !label_like_number(t, i)) || t[i].kind == token_list || t[i].text == "=") return;
            // ("... as well as the angular diameter distance", "... plus the apoapsis speed".)
            const bool as_well = word_in(t[i], {"as"}) && i + 2 < end && word_in(t[i + 1], {"well"}) && word_in(t[i + 2], {"as"});
            if (t[i].kind != token_word || !(t[i].lower == "and" || t[i].lower == "plus" || as_well)) continue;
            if (s.unit_words[i - 1]) return;  // "... 5 km and"
            // ("the altitude and azimuth", "the speeds at periapsis and apoapsis": one phrase that
            // names a pair, which the capability's own name may be; a second result has a noun
            // phrase of its own.)
            std::size_t k = i + (as_well ? 3 : 1);
            while (k < end && t[k].kind == token_word && (t[k].lower == "of" || t[k].lower == "also")) ++k;
            if (k >= end || !(t[k].kind == token_word && (t[k].lower == "the" || t[k].lower == "its" || t[k].lower == "their")))
                return;
            ++k;
            if (k >= end || t[k].kind != token_word) return;
            // ("... the angular diameter distance both please": words that ask it of each are no
            // part of its name.)
            std::size_t named_end = k;
            while (named_end < end && !word_in(t[named_end], {"both", "please", "too", "each", "respectively", "pls", "plz"})) ++named_end;
            const std::optional<std::string> other = find_asked_output(p, t.subspan(k, named_end - k));
            if (!other) return;
            // The first result named before "and", where it is another than the one read.
            std::size_t from = start;
            if (t[from].kind == token_word && is_asking_word(t[from].lower)) ++from;
            const std::optional<std::string> first = find_asked_output(p, t.subspan(from, i - from));
            const std::string one = first ? *first : target.symbol;
            if (*other == one) return;
            const OutputSpec* a = output_named(p, one);
            const OutputSpec* o = output_named(p, *other);
            if (!a || !o || one_quantity(p, *o, *a)) return;
            doubts.push_back("the question asks for two results, " + one + " and " + *other);
            return;
        }
    }

    // "In the low-redshift approximation v = cz, what is the radial velocity?": words before the
    // asking word, in its sentence, that hold another result's whole name ask for that one.
    void named_before_asking(const OutputSpec& target) {
        const Tokens t = s.tokens;
        const auto [start, end] = asking_sentence(t);
        if (start == 0 || t[start].kind != token_word || !is_asking_word(t[start].lower)) return;
        std::size_t open = start;
        while (open > 0 && !(t[open - 1].kind == token_symbol && std::string_view(".;?!:").find(t[open - 1].text) != std::string_view::npos))
            --open;
        WordSet before;
        for (std::size_t k = open; k < start; ++k)
            if (t[k].kind == token_word)
                for (const std::string& piece : hyphen_parts(without_apostrophes(t[k].lower))) insert_word(before, piece);
        for (const OutputSpec& o : p.outputs) {
            if (&o == &target || one_quantity(p, o, target)) continue;
            std::vector<std::string> words;
            for (const QuestionToken& w : tokenize_question(o.meaning.substr(0, o.meaning.find('('))))
                if (w.kind == token_word)
                    for (const std::string& piece : hyphen_parts(w.lower))
                        if (!is_stop_word(piece) && count_chars(piece) > 1) words.push_back(piece);
            if (words.size() < 2 || !std::ranges::all_of(words, [&](const std::string& w) { return before.contains(w); })) continue;
            std::string quoted;
            for (std::size_t k = open; k < start; ++k)
                if (t[k].kind == token_word && std::ranges::any_of(hyphen_parts(without_apostrophes(t[k].lower)),
                                                                    [&](const std::string& piece) { return std::ranges::find(words, piece) != words.end(); }))
                    quoted += (quoted.empty() ? "" : " ") + t[k].text;
            doubts.push_back("the question says '" + quoted + "', the words of " + o.symbol + ", and this reader reads " +
                             target.symbol);
            return;
        }
    }

    void asked_band(const OutputSpec& target) {
        auto says_all_wavelengths = [](std::string_view text) {
            const std::string lower = engine_detail::lower_text(text);
            return lower.find("bolometric") != std::string::npos || lower.find("stefan-boltzmann") != std::string::npos ||
                   lower.find("blackbody") != std::string::npos;
        };
        if (!says_all_wavelengths(target.meaning) && !says_all_wavelengths(p.name)) return;
        const Tokens t = s.tokens;
        const auto [start, end] = asking_sentence(t);
        for (std::size_t i = start; i < end; ++i) {
            // Only the words that name the asked value: a band after a stated value or a
            // clause that states one ("whose V-band luminosity is ...") is an input's.
            if (t[i].kind == token_number) return;
            if (t[i].kind != token_word) continue;
            static constexpr std::string_view clause[] = {"with", "whose", "given", "if", "where", "when", "that", "which", "having"};
            if (i > start && std::ranges::find(clause, t[i].lower) != std::end(clause)) return;
            std::string band;
            if (t[i].lower.size() > 5 && t[i].lower.ends_with("-band"))
                band = t[i].text;
            else if ((t[i].lower == "band" || t[i].lower == "bands" || t[i].lower == "filter") && i > start &&
                     (t[i - 1].kind == token_word || t[i - 1].kind == token_symbol) && !is_stop_word(t[i - 1].lower))
                band = t[i - 1].text + " " + t[i].text;
            if (band.empty()) continue;
            doubts.push_back("the question asks for a value in the " + band + ", and " + target.symbol +
                             " is the bolometric one, over all wavelengths");
            return;
        }
    }

    // The words before the last of the result's name ("local mean sidereal time") that the
    // question does not say. A word that every result of that name has ("mean" of both
    // sidereal times, "orbital" of the one period) tells none of them apart, so saying it
    // is never required.
    void result_qualifier(const OutputSpec& out) {
        auto head_of = [](const OutputSpec& o) {
            const auto& tokens = model_text_tokens(o.meaning);
            std::vector<std::string> pieces;
            for (const std::string& w : phrase_words(tokens, 0, tokens.size()).head)
                for (std::string& piece : hyphen_parts(w)) pieces.push_back(std::move(piece));
            return pieces;
        };
        const std::vector<std::string> head = head_of(out);
        if (head.size() < 2) return;
        std::vector<std::vector<std::string>> alike;
        for (const OutputSpec& o : p.outputs) {
            std::vector<std::string> other = head_of(o);
            if (!other.empty() && other.back() == head.back()) alike.push_back(std::move(other));
        }
        // "PA" of the position angle: the initials of the result say all its words.
        if (std::ranges::any_of(s.tokens, [&](const QuestionToken& tok) { return tok.kind == token_word && initials_of(out, tok.text); }))
            return;
        // The perihelion, perigee or periastron of an orbit is its periapsis.
        auto says_apsis = [&](const std::string& piece) {
            const std::vector<std::string>& near = apsis_words(true);
            const std::vector<std::string>& far = apsis_words(false);
            const std::vector<std::string>* ends = piece == near.front() ? &near : piece == far.front() ? &far : nullptr;
            return ends && std::ranges::any_of(*ends, [&](const std::string& w) { return q.contains(w); });
        };
        std::vector<std::string> unsaid;
        for (std::size_t i = 0; i + 1 < head.size(); ++i) {
            const std::string& piece = head[i];
            if (q.contains(piece) || symbol_says(piece) || says_apsis(piece)) continue;
            if (std::ranges::all_of(alike, [&](const std::vector<std::string>& other) {
                    return std::ranges::find(other, piece) != other.end();
                }))
                continue;
            unsaid.push_back(piece);
        }
        if (auto w = first_distinctive_word(unsaid, WordSet{}))
            doubts.push_back("the result is the '" + *w + "' one, which the question does not say");
    }

    std::optional<SpeciesContext> context;
    bool context_species_word(const QuestionToken& tok) {
        const std::string w = normalize_word(without_apostrophes(tok.lower));
        if (!species_word(w)) return false;
        if (!context) context = species_context(p);
        return context->any || context->species.contains(w);
    }

    // The capability says the pieces of its symbols ("m" of m_p, "beta", "arcsec" of
    // pixel_scale_arcsec) as surely as the words of its meanings.
    std::optional<WordSet> symbol_pieces;
    bool symbol_piece(const std::string& w) {
        if (!symbol_pieces) {
            symbol_pieces.emplace();
            auto add = [&](const std::string& symbol) {
                const std::string lower = engine_detail::lower_text(symbol);
                insert_word(*symbol_pieces, lower);
                for (std::string_view piece : split_at(lower, '_'))
                    if (!piece.empty()) {
                        insert_word(*symbol_pieces, std::string(piece));
                        insert_word(*symbol_pieces, normalize_word(piece));
                    }
            };
            for (const InputSpec& input : p.inputs) add(input.symbol);
            for (const OutputSpec& output : p.outputs) add(output.symbol);
        }
        return symbol_pieces->contains(w);
    }

    void unmentioned_words() {
        auto entry = entry_position(index, p.key);
        if (!entry) return;
        const auto& entries = index.entries;
        const Tokens t = s.tokens;
        // The tokens of the unit written after a stated number are no words of the
        // question: the "/" of km/s is no operator, nor is the "AU" of 5 AU a subject.
        // Nor are the words that write one of its choices ("root mean square" for rms).
        const std::vector<bool>& unit_token = s.unit_words;
        // "LST": the initials of a result's words write that result.
        auto initials = [&](const QuestionToken& tok) {
            return std::ranges::any_of(p.outputs, [&](const OutputSpec& o) { return initials_of(o, tok.text); });
        };
        // "2MASS J0523-1403", "3C 273": capitals glued to a number are part of a catalogue name.
        auto catalogue = [&](std::size_t i) {
            return i > 0 && t[i - 1].kind == token_number && !t[i].spaced &&
                   std::ranges::all_of(t[i].text, [](char c) { return c >= 'A' && c <= 'Z'; });
        };
        for (std::size_t i = 0; i < t.size(); ++i) {
            // (Nor the names that label the parts of a question: "Site Beta".)
            if (unit_token[i] || s.choice_words[i] || ratio_name[i] || !capital_word(t[i]) || initials(t[i]) ||
                catalogue(i) || (i < s.part_labels.size() && s.part_labels[i]))
                continue;
            std::string w = normalize_word(t[i].lower);
            if (index.idf.contains(w) && naming_word(index, w) && !entry_has_word(entries, *entry, w) &&
                !symbol_piece(w)) {
                doubts.push_back("the question asks about '" + t[i].text + "', which this reader does not find among the words of this capability's inputs, results and name");
                return;
            }
        }
        auto [start, end] = asking_sentence(t);
        // ("the age of the universe when light left a galaxy at z = 4.5": a clause that tells the
        // story of when or where is asked of nothing.)
        // (Only a clause that states the case's value: "when the universe was half its present
        // size" states a case of its own, which this reader does not read.)
        bool story = false;
        for (std::size_t i = start; i < end; ++i) {
            if (i > start && word_in(t[i], {"when", "while", "whereas", "because", "since", "until", "where", "after", "before"})) {
                std::size_t close = i + 1;
                bool valued = false;
                for (; close < end && !(t[close].kind == token_symbol && std::string_view(",;:").find(t[close].text) != std::string_view::npos);
                     ++close)
                    valued = valued || t[close].kind == token_number;
                story = valued;
            } else if (t[i].kind == token_symbol && std::string_view(",;:").find(t[i].text) != std::string_view::npos) {
                story = false;
            }
            if (story) continue;
            if (unit_token[i] || s.choice_words[i] || ratio_name[i] || (i < s.part_labels.size() && s.part_labels[i])) continue;
            const QuestionToken& tok = t[i];
            if (tok.kind == 3) {
                // ("J0100+2802": a sign inside a catalogue's name.)
                const bool in_name = tok.text == "+" && !tok.spaced && i > 0 && i + 1 < t.size() && !t[i + 1].spaced &&
                                     std::ranges::any_of(t[i - 1].text, [](char c) { return c >= '0' && c <= '9'; }) &&
                                     std::ranges::any_of(t[i - 1].text, [](char c) { return c >= 'A' && c <= 'Z'; });
                if (!in_name && (tok.text == "/" || tok.text == "+" || tok.text == "*" || tok.text == "|")) {
                    doubts.push_back("the question asks about '" + tok.text + "', which this reader does not find among the words of this capability's inputs, results and name");
                    return;
                }
                continue;
            }
            if (tok.kind != 0 || situation_use(t, i) || intensifier_before_clause(t, i, end) || initials(tok) ||
                catalogue(i))
                continue;
            // ("right now": when, no thing asked of.)
            if (word_in(tok, {"right"}) && i + 1 < t.size() && word_in(t[i + 1], {"now", "away"})) continue;
            // ("the temperature first was 1e6 K": when a value was said, no thing asked of.)
            if (word_in(tok, {"first", "later", "originally", "initially"}) && i + 1 < t.size() &&
                word_in(t[i + 1], {"was", "were", "is", "are", "had", "has", "measured", "estimated", "set", "given", "read", "became"}))
                continue;
            const bool capital = capital_word(tok);
            // A species the capability is for ("the electron temperature" of any species'
            // plasma beta, "electrons" where it takes electrons) is its own word.
            if (context_species_word(tok)) continue;
            for (std::string_view piece : split_at(tok.lower, '-')) {
                std::string w = normalize_word(without_apostrophes(piece));
                if (is_stop_word(w) || count_chars(w) < 2) continue;
                const bool significant =
                    is_operator_word(w) || ((capital || specific(index, w, specific_threshold)) && naming_word(index, w));
                // "times" of the time above the horizon: the plural the normaliser keeps.
                // ... and "orbit" of "orbital".
                const bool plural_said = (w.size() > 3 && w.back() == 's' &&
                                          entry_has_word(entries, *entry, std::string_view(w).substr(0, w.size() - 1))) ||
                                         entry_has_word(entries, *entry, w + "al");
                if (significant && !entry_has_word(entries, *entry, w) && !symbol_piece(w) && !plural_said) {
                    // ("How much brighter": 'much' read as 'ratio', the word looked for.)
                    doubts.push_back("the question asks about '" +
                                     (engine_detail::lower_text(tok.text) != tok.lower
                                          ? tok.text + "' (read as '" + without_apostrophes(piece) + "')"
                                          : without_apostrophes(piece) + "'") +
                                     ", which this reader does not find among the words of this capability's inputs, results and name");
                    return;
                }
            }
        }
    }

    // The words of the asked result's meaning, when the question names that result by its
    // symbol ("f_p" says "plasma frequency" as surely as the words do).
    std::optional<WordSet> symbol_words;
    bool symbol_says(const std::string& w) {
        if (!symbol_words) {
            symbol_words.emplace();
            // The output the question writes the symbol of: the asked one, or the one it is
            // in another unit ("lambda_D in nm").
            const OutputSpec* target = s.reading.target ? output_named(p, *s.reading.target) : nullptr;
            for (const OutputSpec& o : p.outputs)
                if (target && target_named_by_symbol(o))
                    for (const std::string& mw : model_text_words(o.meaning)) insert_word(*symbol_words, mw);
        }
        return symbol_words->contains(w);
    }
    bool target_named_by_symbol(const OutputSpec& target) const {
        for (std::size_t i = 0; i < s.tokens.size(); ++i) {
            const QuestionToken& tok = s.tokens[i];
            if (tok.kind != token_word || (i < s.stated.size() && s.stated[i])) continue;
            const std::string lower = engine_detail::lower_text(target.symbol);
            if (tok.text == target.symbol || output_spelled(p, tok.text) == &target ||
                (lower == tok.lower && count_chars(tok.lower) > 1) ||
                (count_chars(tok.lower) >= 3 && lower.starts_with(tok.lower + "_")) || initials_of(target, tok.text))
                return true;
        }
        return false;
    }

    // The question says the word in some form: "rise" says "rising", "set" says "setting".
    bool said_in_some_form(const std::string& w) {
        if (q.contains(w)) return true;
        // "apogee", "aphelion" say the apoapsis; "perigee", "perihelion" the periapsis.
        for (bool near : {true, false}) {
            const std::vector<std::string>& ends = apsis_words(near);
            if (w == ends.front() && std::ranges::any_of(ends, [&](const std::string& e) { return q.contains(e); })) return true;
        }
        auto stem = [](std::string x) {
            for (std::string_view ending : {"ing", "ed", "es", "s", "e"})
                if (x.size() > ending.size() + 2 && x.ends_with(ending)) {
                    x.resize(x.size() - ending.size());
                    break;
                }
            // "setting": the consonant doubled before the ending.
            if (x.size() > 3 && x[x.size() - 1] == x[x.size() - 2]) x.pop_back();
            return x;
        };
        const std::string root = stem(w);
        return root.size() >= 3 && std::ranges::any_of(q, [&](const std::string& said) { return stem(said) == root; });
    }

    void siblings() {
        auto required = input_kind_pairs(p.inputs, true);
        auto all = input_kind_pairs(p.inputs, false);
        all.emplace_back("*", "all");
        std::vector<std::string> keys;
        for (const auto* sig : {&required, &all}) {
            auto found = index.input_signatures.find(*sig);
            if (found == index.input_signatures.end()) continue;
            for (const std::string& k : found->second)
                if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
        }
        if (keys.size() < 2) return;
        // The inputs the question states by their symbols ("m = 12, M = 2"): a capability
        // that takes no input of that symbol is told apart by them.
        std::vector<std::string> stated_symbols;
        for (std::size_t i = 0; i + 1 < s.tokens.size(); ++i)
            if (s.tokens[i].kind == 0 && s.tokens[i + 1].text == "=")
                for (const InputSpec& input : p.inputs)
                    if (input.symbol == s.tokens[i].text) stated_symbols.push_back(input.symbol);
        const WordSet own = distinctive_word_set(p.name);
        std::optional<WordSet> asked_words;  // the words of the asked phrase, read when needed
        std::size_t examined = 0;
        for (const std::string& k : keys) {
            if (k == p.key) continue;
            if (examined++ >= 64) break;
            // The word of the asked result that says only its kind, when the other's result
            // is of that kind too: saying it tells neither apart.
            std::string kind_word;
            const Procedure* other = find_capability(s.model.procedures, k);
            if (!other) continue;
            if (std::ranges::any_of(stated_symbols, [&](const std::string& symbol) {
                    return std::ranges::none_of(other->inputs, [&](const InputSpec& in) { return in.symbol == symbol; });
                }))
                continue;
            // The result named by its own symbol ("T_c", "time_up_sidereal_h") where the other
            // gives none of that symbol: the question names this capability's result.
            if (const OutputSpec* target = s.reading.target ? output_named(p, *s.reading.target) : nullptr;
                target && target_named_by_symbol(*target) &&
                std::ranges::none_of(other->outputs, [&](const OutputSpec& o) { return o.symbol == target->symbol; }))
                continue;
            // The question asks for a result the other does not give ("the time of day" of
            // a calendar date, which no sidereal time is).
            if (const OutputSpec* target = s.reading.target ? output_named(p, *s.reading.target) : nullptr) {
                // The asked words that the result's own meaning holds: what the question says
                // of the result, not of what it is about ("for electrons").
                if (!asked_words) {
                    asked_words.emplace();
                    const WordSet meaning = word_set_of(model_text_words(target->meaning));
                    for (const std::string& w : asked_group_words(s.tokens, s.stated))
                        if (meaning.contains(w)) insert_word(*asked_words, w);
                }
                // Only the last word of a name of several ("time" of "lookback time") says
                // no more than the kind of result: another capability's result of that kind
                // ("age of the universe") is as much what the question asks.
                const std::vector<QuestionToken>& meaning = model_text_tokens(target->meaning);
                const std::vector<std::string> head = phrase_words(meaning, 0, meaning.size()).head;
                const bool kind_only = head.size() >= 2 && asked_words->size() == 1 &&
                                       asked_words->contains(normalize_word(head.back()));
                const bool same_kind = kind_only && std::ranges::any_of(other->outputs, [&](const OutputSpec& o) {
                                           return o.kind == target->kind;
                                       });
                if (!asked_words->empty() && !same_kind && std::ranges::none_of(other->outputs, [&](const OutputSpec& o) {
                        return name_names(*asked_words, word_set_of(model_text_words(o.meaning)));
                    }))
                    continue;
                if (same_kind) kind_word = normalize_word(head.back());
            }
            if (std::ranges::any_of(s.named_inputs, [&](const auto& named) {
                    return std::ranges::none_of(other->inputs, [&](const InputSpec& in) {
                        return name_names(named.second, input_name_words(in));
                    });
                }))
                continue;
            const WordSet theirs = distinctive_word_set(other->name);
            std::vector<std::string> d;
            for (const std::string& w : own)
                if (!theirs.contains(w)) d.push_back(w);
            if (d.empty()) continue;
            std::sort(d.begin(), d.end());
            if (std::any_of(d.begin(), d.end(), [&](const std::string& w) {
                    return w != kind_word && (said_in_some_form(w) || symbol_says(w));
                }))
                continue;
            std::erase(d, kind_word);
            if (d.empty()) continue;
            doubts.push_back("the question does not say '" + d[0] + "', which tells this capability from " + other->name);
            return;
        }
    }

    void asked(const OutputSpec* target) {
        const Tokens t = s.tokens;
        auto [start, end] = asking_sentence(t);
        const std::size_t k = start < t.size() && t[start].kind == 0 && is_asking_word(t[start].lower) ? 1 : 0;
        PhraseWords phrase;
        if (!asked_phrase(t, &s.stated).empty()) phrase = phrase_words(t, start + k, end, &passed);
        if (phrase.head.empty() && !(target && target_named_by_symbol(*target)) && !converted)
            doubts.push_back("this reader does not find the quantity the question asks for");

        WordSet a;
        for (const std::string& w : phrase.head) add_distinctive_word(a, w);
        for (const std::string& w : phrase.qualifier) add_distinctive_word(a, w);

        WordSet w_set;
        add_words(w_set, p.name);
        add_words(w_set, p.topic);
        for (const std::string& kw : p.keywords) add_words(w_set, kw);

        if (target) {
            WordSet tw;
            add_words(tw, target->meaning);
            const std::string lower = engine_detail::lower_text(target->symbol);
            insert_word(tw, normalize_word(lower));
            const std::size_t c = shared_word_count(a, tw);
            s.reading.read_score = static_cast<float>(c);
            if (target->symbol == p.primary) s.reading.read_score = s.reading.read_score + 1.5f;
            // The asked quantity is an input only when it shares more of the asked words
            // than any output does, by its meaning or its symbol ("in AU" of D_au); the
            // groups after the head count too ("number of electrons in a Debye sphere").
            std::optional<WordSet> wide;
            auto wide_words = [&]() -> const WordSet& {
                if (!wide) {
                    wide = a;
                    for (const std::string& w : asked_group_words(t, s.stated)) add_distinctive_word(*wide, w);
                }
                return *wide;
            };
            std::optional<std::size_t> held;  // the most any output shares, found when needed
            auto output_share = [&] {
                const WordSet& asked = wide_words();
                std::size_t most = c;
                for (std::size_t o = 0; o < p.outputs.size(); ++o) {
                    const WordSet& words = meaning_words[o];
                    std::size_t shared = shared_word_count(asked, words);
                    const std::string symbol = engine_detail::lower_text(p.outputs[o].symbol);
                    WordSet pieces;
                    for (std::string_view piece : split_at(symbol, '_'))
                        if (!piece.empty()) insert_word(pieces, normalize_word(piece));
                    insert_word(pieces, normalize_word(symbol));
                    for (const std::string& w : pieces) shared += asked.contains(w) && !words.contains(w);
                    most = std::max(most, shared);
                }
                return most;
            };
            for (const InputSpec& input : p.inputs) {
                if (shared_word_count(a, input_word_set(input)) <= c) continue;
                if (!held) held = output_share();
                if (shared_word_count(wide_words(), input_word_set(input)) > *held) {
                    doubts.push_back("this reader reads the asked quantity as the input " + input.symbol);
                    break;
                }
            }
            add_words(w_set, target->meaning);
            for (std::string_view piece : split_at(lower, '_'))
                if (!piece.empty()) insert_word(w_set, normalize_word(piece));
            insert_word(w_set, normalize_word(lower));
        }

        // The words of every output's meaning are words of this capability: "delta-v"
        // names the burns of which the question asks for the second.
        bool all_outputs = false;
        auto in_w = [&](const std::string& n) {
            if (w_set.contains(n)) return true;
            if (!all_outputs) {
                all_outputs = true;
                for (const WordSet& words : meaning_words) w_set.insert(words.begin(), words.end());
            }
            return w_set.contains(n);
        };
        WordSet ratio_words;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (ratio_name[i] && t[i].kind == 0) insert_word(ratio_words, without_apostrophes(t[i].lower));
        // A result word written otherwise: short ("freq", "temp", "gyro" of gyration), the
        // British way ("ionisation"), as the initials of a result's words ("LST" of local
        // mean sidereal time) or as the field's symbol ("Teff").
        auto written_otherwise = [&](const std::string& n) {
            in_w(n);  // every result's words are read into w_set
            const std::string_view full = spelled_out(n);
            if (full != n && w_set.contains(full)) return true;
            if (const std::string us = american_spelling(n); us != n && in_w(normalize_word(us))) return true;
            if (count_chars(n) >= 4 && std::ranges::any_of(w_set, [&](const std::string& w) {
                    return w.size() > n.size() && w.starts_with(n);
                }))
                return true;
            if (auto conventional = conventional_name(n, false)) {
                const std::vector<std::string>& words = model_text_words(*conventional);
                if (!words.empty() && std::ranges::all_of(words, [&](const std::string& w) { return w_set.contains(w); }))
                    return true;
            }
            if (count_chars(n) < 3 || !std::ranges::all_of(n, [](char c) { return c >= 'a' && c <= 'z'; })) return false;
            return std::ranges::any_of(p.outputs, [&](const OutputSpec& o) {
                // The initials in order, the first and the last those of the first and last
                // words of the name.
                const std::vector<std::string>& words = model_text_words(o.meaning);
                std::string initials;
                for (const std::string& w : words) initials.push_back(w[0]);
                if (initials.size() < n.size() || initials.front() != n.front()) return false;
                std::size_t at = 0;
                for (char c : n) {
                    at = initials.find(c, at);
                    if (at == std::string::npos) return false;
                    ++at;
                }
                return true;
            });
        };
        // A piece of a result's symbol ("arcsec" of pixel_scale_arcsec) is a word of its results.
        auto output_symbol_piece = [&](const std::string& w) {
            return std::ranges::any_of(p.outputs, [&](const OutputSpec& o) {
                const std::string lower = engine_detail::lower_text(o.symbol);
                return std::ranges::any_of(split_at(lower, '_'), [&](std::string_view piece) {
                    // ("Gpc^3" of V_Gpc3: the piece without the power written after it.)
                    while (piece.size() > 1 && piece.back() >= '0' && piece.back() <= '9') piece.remove_suffix(1);
                    return piece == w || normalize_word(piece) == w;
                });
            });
        };
        // The asked result written as its own symbol ("X", "T_eq", "ω_UH") is named, not
        // a word the capability lacks.
        auto spells_target = [&](const std::string& word) {
            if (!target) return false;
            return std::ranges::any_of(p.outputs, [&](const OutputSpec& o) {
                       return engine_detail::lower_text(o.symbol) == word;
                   }) || output_spelled(p, word) != nullptr;
        };
        // (Nor "right now", "now": when, not which result.)
        bool right_now = false;
        for (std::size_t k = 0; k + 1 < s.tokens.size(); ++k)
            right_now = right_now || (word_in(s.tokens[k], {"right"}) && word_in(s.tokens[k + 1], {"now", "away"}));
        for (const std::string& word : phrase.head) {
            std::string n = normalize_word(word);
            // (Nor a unit of a stated value, "30 msun", that a terse query leaves among its words.)
            // (Nor the asker's "please" and "tell me" in it: "Local sidereal time pls", "Kindly tell me the
            // absolute magnitude".)
            if (is_stop_word(n) || is_data_noun(n) || ratio_words.contains(word) || spells_target(word) ||
                output_symbol_piece(n) || n == "more" || n == "less" || species_word(n) || parse_unit(word) ||
                listed(word, {"pls", "plz", "please", "kindly", "tell", "gimme"}) ||
                listed(word, {"now", "today", "tonight", "currently", "nowadays"}) || (word == "right" && right_now) ||
                listed(word, {"need", "needed", "require", "required", "want", "wanted", "necessary"}))
                continue;
            // ("RV semi-amplitude": a field's abbreviation of the result's words.)
            if (count_chars(n) < 3 && !written_otherwise(n)) {
                doubts.push_back("this reader reads the asked " + as_written(s.tokens, n) + " as a symbol of no result");
                break;
            }
            if (in_w(n) || written_otherwise(n)) continue;
            if (word.find('-') != std::string::npos) {
                // ("the planet-to-star radius ratio": the two things a ratio is of.)
                const bool things_ratio = word.find("-to-") != std::string::npos;
                bool covered = true;
                for (std::string_view piece : split_at(word, '-')) {
                    std::string pn = normalize_word(piece);
                    if (count_chars(pn) < 3 || is_stop_word(pn) || is_data_noun(pn)) continue;
                    if (things_ratio && !thing_class(pn).empty()) continue;
                    if (!in_w(pn)) covered = false;
                }
                if (covered) continue;
            }
            doubts.push_back("this reader does not read the asked " + as_written(s.tokens, word) + " as any of this capability's results");
            break;
        }

        if (phrase.qualifier.empty()) return;
        WordSet v;
        add_words(v, p.name);
        for (std::size_t o = 0; o < p.outputs.size(); ++o) {
            v.insert(meaning_words[o].begin(), meaning_words[o].end());
            insert_word(v, normalize_word(engine_detail::lower_text(p.outputs[o].symbol)));
        }
        for (const InputSpec& input : p.inputs) add_words(v, input.meaning);
        for (const std::string& kw : p.keywords) add_words(v, kw);
        // A name written with a capital that the model does not use ("for Titan", "of
        // Sirius") names what the question is about.
        WordSet proper_names;
        for (const QuestionToken& tok : t)
            if (tok.kind == 0 && !tok.text.empty() && tok.text[0] >= 'A' && tok.text[0] <= 'Z' &&
                !index.idf.contains(normalize_word(without_apostrophes(tok.lower))))
                insert_word(proper_names, without_apostrophes(tok.lower));
        for (const std::string& word : phrase.qualifier)
            for (const std::string& piece : hyphen_parts(word)) {
                // ("orbit" of "Orbital elements".)
                if (is_stop_word(piece) || is_data_noun(piece) || v.contains(piece) || v.contains(piece + "al")) continue;
                // "of a star", "of the planet", "for Titan": the thing the question is about,
                // not a result, unless an output is named by it (v holds those).
                if (thing_word(piece) || proper_names.contains(word) || !naming_word(index, piece) ||
                    symbol_piece(piece))
                    continue;
                doubts.push_back("the question asks about a result of '" + piece +
                                 "', which this reader does not find among the words of this capability's inputs, results and name");
                return;
            }
    }
};

}  // namespace

void judge_reading(ReadState& s) {
    Judge j(s);
    // The units written after the values ("1e6 K", "1e-3 T") are no words of what is asked.
    std::vector<bool> not_asked = s.stated;
    for (std::size_t i = 0; i < not_asked.size() && i < s.unit_words.size(); ++i)
        not_asked[i] = not_asked[i] || s.unit_words[i] || s.value_names[i];
    // The words that tell a thing from another ("the target star's airmass") say whose result
    // is asked, not which.
    for (const ThingMention& m : s.things.mentions)
        for (std::size_t i = m.first; i < m.start && i < not_asked.size(); ++i)
            if (s.tokens[i].kind == token_word && m.key.ends_with("#" + normalize_word(s.tokens[i].lower))) not_asked[i] = true;
    // ("Where does a star at declination -10 deg rise?": the verb after an auxiliary of the question is
    // what it asks, however long the figure's phrase before it; no name of that figure.)
    {
        const auto [start, end] = s.asking;
        bool auxiliary = false;
        for (std::size_t i = start; i < end && i < not_asked.size(); ++i) {
            if (s.tokens[i].kind != token_word) continue;
            if (listed(s.tokens[i].lower, {"does", "do", "did", "will", "would", "can", "could", "should"})) auxiliary = true;
            else if (auxiliary && listed(s.tokens[i].lower, {"rise", "set"}) && !s.stated[i]) not_asked[i] = false;
        }
    }
    // ("Convert it to au", "Express that in light-years": the words of a conversion ask for the result in
    // its unit, and name no other.)
    const std::optional<Conversion> conversion = conversion_asked(s.tokens);
    if (conversion)
        for (std::size_t k = conversion->first; k < conversion->end && k < not_asked.size(); ++k) not_asked[k] = j.passed[k] = true;
    AskedOutput asked = asked_output(s.procedure, s.tokens, not_asked, &j.meaning_words, &s.index.idf, &s.model);
    // ("parallax 5 mas": a result named by nothing but the name of a value given is no result
    // asked; the question asks what the capability gives, its primary result.)
    if (asked.symbol && *asked.symbol != s.procedure.primary &&
        std::ranges::any_of(s.given_names, [](bool b) { return b; })) {
        std::vector<bool> not_given = not_asked;
        for (std::size_t i = 0; i < not_given.size() && i < s.given_names.size(); ++i)
            not_given[i] = not_given[i] || s.given_names[i];
        const AskedOutput beside = asked_output(s.procedure, s.tokens, not_given, nullptr, &s.index.idf, &s.model);
        if (!beside.symbol && beside.undecided.empty() && beside.unheld.empty()) asked.symbol = s.procedure.primary;
    }
    if (conversion) {
        // The one result in the unit converted to; where none is, no other: the reading says which unit
        // was asked and which results there are.
        std::vector<std::string> in_unit = outputs_in_unit(s.procedure, s.tokens, *conversion);
        // (Or, named in none, the results of a kind the unit measures: "Express its luminosity in watts".)
        if (in_unit.empty())
            for (const OutputSpec& o : s.procedure.outputs)
                if (kind_dimensioned(s.model, o.kind) && unit_fits_kind(s.model, o.kind, conversion->unit.unit)) in_unit.push_back(o.symbol);
        if (in_unit.size() == 1 || (!in_unit.empty() && !(asked.symbol && std::ranges::find(in_unit, *asked.symbol) != in_unit.end()))) {
            asked = AskedOutput{};
            asked.symbol = in_unit.front();
        } else if (in_unit.empty()) {
            std::vector<std::string> all;
            for (const OutputSpec& o : s.procedure.outputs) all.push_back(o.symbol);
            std::string named;
            for (std::size_t k = conversion->unit.first; k < conversion->unit.first + conversion->unit.count && k < s.tokens.size(); ++k)
                named += (k > conversion->unit.first && s.tokens[k].spaced ? " " : "") + s.tokens[k].text;
            s.reading.doubts.push_back("the question asks for the result in " + named + ", which none of the results " + all_of(all) +
                                       " is given in");
            asked = AskedOutput{};
        }
        j.converted = true;
    }
    s.reading.target = std::move(asked.symbol);
    const OutputSpec* target = s.reading.target ? output_named(s.procedure, *s.reading.target) : nullptr;
    j.assemble(target);
    j.situation_doubts(target);
    if (!s.reading.target && !j.converted) {
        if (!asked.unheld.empty()) {
            std::vector<std::string> all;
            for (const OutputSpec& o : s.procedure.outputs) all.push_back(o.symbol);
            // Where the asked words hold a result's whole name ("airmass am I looking",
            // "bolometric flux reaching us"), listing the results would read as if that result
            // were none of them.
            WordSet said;
            for (const QuestionToken& tok : tokenize_question(asked.unheld))
                if (tok.kind == token_word) insert_word(said, normalize_word(tok.lower));
            const bool holds_result_word = std::ranges::any_of(s.procedure.outputs, [&](const OutputSpec& o) {
                const std::string_view name = std::string_view(o.meaning).substr(0, o.meaning.find('('));
                bool any = false;
                for (const std::string& w : model_text_words(name)) {
                    if (is_stop_word(w) || is_data_noun(w)) continue;
                    if (!said.contains(w)) return false;
                    any = true;
                }
                return any;
            });
            s.reading.doubts.push_back(holds_result_word
                                           ? "this reader cannot tell which result the asked " + as_written(s.tokens, asked.unheld) + " names"
                                           : "this reader does not read the asked " + as_written(s.tokens, asked.unheld) +
                                                 " as any of the results " + all_of(all));
        } else if (asked.undecided.empty())
            s.reading.doubts.push_back("this reader does not find which result of this capability the question asks for");
        else
            s.reading.doubts.push_back("this reader cannot tell which of " + either_of(asked.undecided) +
                                       " the question asks for");
    }
    if (target) {
        j.asked_unit(*target);
        j.result_qualifier(*target);
    }
    // "Which redshift ..., and how old is the universe now?": two results asked in one
    // sentence; the reading answers one.
    {
        const Tokens t = s.tokens;
        const auto [start, end] = asking_sentence(t);
        if (start > 0 && start < t.size() && t[start - 1].kind == token_word && t[start - 1].lower == "and") {
            std::size_t k = start - 1;
            while (k > 0 && !(t[k - 1].kind == token_symbol && std::string_view(".?!;").find(t[k - 1].text) !=
                                                                   std::string_view::npos))
                --k;
            for (std::size_t i = k; i + 1 < start; ++i)
                if (t[i].kind == token_word && (t[i].lower == "what" || t[i].lower == "which" || t[i].lower == "how")) {
                    s.reading.doubts.push_back("the question asks for more than one result");
                    break;
                }
        }
    }
    j.unmentioned_words();
    j.siblings();
    j.asked(target);
    if (target) {
        j.asked_band(*target);
        j.asked_vantage(*target);
        j.second_result(*target);
        j.named_before_asking(*target);
    }
}

}  // namespace vel

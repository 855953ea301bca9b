// The heading lines of an observer's log ("Site: the hill behind the farm", "Sky: crisp, no cloud",
// "Equipment: a borrowed reflector"). Where the value is words, the line says where, how and with
// what the asker observed, nothing of the figures on other lines: it is read as a line of the
// message, as a ticket's fields are. An "Object:" or "Target:" line still names the thing the
// question is about. A line whose value holds a figure ("Aperture: 0.2 m", "Seeing: 1.5\"") is read
// as any statement is, but for the air's temperature in a log ("Temperature: 12 °C"), which is no
// temperature of the thing observed.
#include "ask/ask.hpp"

namespace vel {
namespace {

bool label_word(std::string_view lower) {
    return listed(lower, {"site", "sky", "seeing", "conditions", "location", "weather", "equipment", "instrument", "scope",
                          "telescope", "object", "target", "observer", "notes", "session"});
}

bool line_start(Tokens t, std::size_t k) {
    return k == 0 || (t[k - 1].kind == token_symbol && listed(t[k - 1].text, {";", ".", "!", "?"}));
}

// The words of a value that speak of figures or say a figure is no value ("Notes: values outdated",
// "Status: superseded"): such a line is read as any words over a figure are. (Not the words that say
// how the observer's things are: "my old refractor".)
bool denies_figures(const QuestionToken& x) {
    const std::string bare = without_apostrophes(x.lower);
    return rejects_value(x) || no_value_role_word(x) || figures_noun(bare) ||
           listed(bare, {"value", "figure", "number", "reading", "estimate", "measurement", "rejected", "superseded", "obsolete",
                         "withdrawn", "retracted", "invalid", "void", "deprecated", "reverted", "disputed", "outdated", "wrong",
                         "incorrect", "erroneous", "guess", "guessed", "hypothetical"});
}

}  // namespace

std::size_t field_value_end(const std::vector<QuestionToken>& t, std::size_t from, std::size_t limit) {
    for (std::size_t j = from; j < t.size() && j < from + limit; ++j)
        if (t[j].kind == token_symbol && t[j].line_end) return j;
    for (std::size_t j = from; j < t.size() && j < from + limit; ++j)
        if (t[j].kind == token_symbol && listed(t[j].text, {".", "!", "?", ";"}) &&
            !(t[j].text == "." && !t[j].spaced && j + 1 < t.size() && !t[j + 1].spaced))
            return j;
    return 0;
}

std::size_t log_field_at(const std::vector<QuestionToken>& t, std::size_t k) {
    if (k + 2 >= t.size() || t[k].kind != token_word || !label_word(t[k].lower)) return 0;
    if (t[k + 1].kind != token_symbol || t[k + 1].text != ":") return 0;
    const std::size_t from = k + 2;
    // (To the end of its line; in a question of one line, to the mark that ends the field.)
    const std::size_t end = field_value_end(t, from, 16);
    // (A value that is the rest of the question is no field's: "Notes: what is its radius?")
    if (end == 0 || end == from) return 0;
    for (std::size_t j = from; j <= end; ++j) {
        const QuestionToken& x = t[j];
        if (x.kind == token_number || x.kind == token_list || x.stamp || x.in_words) return 0;
        if (x.kind == token_symbol && x.text == "?") return 0;
        if (x.kind == token_word && (is_asking_word(without_apostrophes(x.lower)) || denies_figures(x))) return 0;
    }
    // (The thing observed stays named: "Object: Vega\nIts parallax is 130 mas.")
    if (t[k].lower == "object" || t[k].lower == "target") return 2;
    return end + 1 - k;
}

bool observing_log(Tokens t) {
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].kind != token_word) continue;
        if (line_start(t, k) && label_word(t[k].lower) && t[k].lower != "notes" && t[k + 1].kind == token_symbol && t[k + 1].text == ":")
            return true;
        // ("Session log", "Observing log, 12 March": a title that names one.)
        if (listed(t[k].lower, {"log", "logbook", "log-book"}) && k > 0 && t[k - 1].kind == token_word &&
            listed(t[k - 1].lower, {"session", "observing", "observation", "observer's", "night", "obs"}))
            return true;
    }
    return false;
}

bool air_reading(Tokens t, std::size_t k) {
    if (k < 2 || k + 1 >= t.size() || t[k].kind != token_number) return false;
    std::size_t label = k - 1;
    if (t[label].kind != token_symbol || t[label].text != ":") return false;
    --label;
    if (!word_in(t[label], {"temperature", "temp", "humidity", "dewpoint"})) return false;
    if (label > 0 && word_in(t[label - 1], {"air", "ambient", "outside", "outdoor", "site"})) --label;
    if (!line_start(t, label)) return false;
    // (In degrees Celsius or Fahrenheit: the air's scale, never a star's or a planet's as a log writes it.)
    const std::string_view unit = t[k + 1].text;
    const bool celsius = listed(unit, {"\u00b0C", "\u00b0F", "\u2103", "\u2109", "degC", "degF"}) ||
                         (listed(unit, {"\u00b0", "deg"}) && k + 2 < t.size() && listed(t[k + 2].text, {"C", "F"}));
    return celsius && observing_log(t);
}

}  // namespace vel

// Values a question changes after stating them. A correction ("6000 K - sorry, I meant 6500 K",
// "Actually, use 45000 nT") or a changed case ("if z were 3 instead", "the temperature rose to
// 9000 K") asks about the new value: it takes the old one's place, where the old one is named
// by what it is, and the words that change it are read no further. A change relative to the
// old value ("if its radius were halved", "10% larger", "brightens by 0.5 mag") leaves the
// changed input with no value at all: this reader does not work out the new one, and the old
// one is not what the question asks about.
#include "ask/ask.hpp"
#include "engine/engine_private.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace vel {

// A time said relative to another at token k ("two hours later", "an hour after that", "the next
// day", "by then", "afterwards"): the time of what follows it is another than the one it counts from.
bool relative_time_at(Tokens t, std::size_t k) {
    if (k >= t.size() || t[k].kind != token_word) return false;
    const auto next_is = [&](std::initializer_list<std::string_view> words) { return k + 1 < t.size() && word_in(t[k + 1], words); };
    if (word_in(t[k], {"later", "afterwards", "afterward", "subsequently", "thereafter"})) return true;
    if (word_in(t[k], {"after"}) && next_is({"that", "this", "which", "it"})) return true;
    if (word_in(t[k], {"by", "since"}) && next_is({"then"})) return true;
    if (word_in(t[k], {"by"}) && next_is({"that"}) && k + 2 < t.size() && word_in(t[k + 2], {"time", "point"})) return true;
    return word_in(t[k], {"next", "following"}) &&
           next_is({"day", "night", "morning", "evening", "afternoon", "week", "month", "year", "hour", "orbit", "pass", "season"});
}

std::string relative_time_label(Tokens t, std::size_t k) {
    if (!relative_time_at(t, k)) return {};
    std::string label = t[k].lower;
    if (k + 1 < t.size() && !word_in(t[k], {"later", "afterwards", "afterward", "subsequently", "thereafter"}))
        label += "+" + t[k + 1].lower;
    // (How long after: "two hours later", "half an hour after that", "30 min later".)
    std::size_t from = k;
    while (from > 0 && k - from < 4 &&
           (t[from - 1].kind == token_number ||
            word_in(t[from - 1], {"a", "an", "half", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                                  "eleven", "twelve", "few", "couple", "of", "several", "hour", "hours", "minute", "minutes",
                                  "min", "mins", "second", "seconds", "sec", "s", "h", "hr", "hrs", "day", "days", "week",
                                  "weeks", "month", "months", "year", "years", "night", "nights", "orbit", "orbits"})))
        --from;
    for (std::size_t j = from; j < k; ++j) label += "+" + t[j].lower;
    return label;
}

namespace {

bool mark_in(const QuestionToken& t, std::string_view marks) {
    return t.kind == token_symbol && t.text.size() == 1 && marks.find(t.text[0]) != std::string_view::npos;
}

bool clause_end(const QuestionToken& t) { return mark_in(t, ".?!;"); }

// "the axis is unchanged but the eccentricity becomes 0.3": a word that starts a clause of its own.
bool joins_clauses(const QuestionToken& t) { return word_in(t, {"but", "while", "whereas", "although", "though", "yet"}); }

// A number of another value's clause, not a label of the thing the change names ("object 1").
bool other_value_at(Tokens t, std::size_t j) {
    if (t[j].kind != token_number) return false;
    return !(t[j].text.size() <= 2 && j > 0 && t[j - 1].kind == token_word &&
             !thing_class(normalize_word(without_apostrophes(t[j - 1].lower))).empty());
}

// Words that say the value of a quantity became another ("rose to", "cooled to", "is raised to").
bool change_verb(const QuestionToken& t) {
    // (Asked of most words of a question: looked up in a set.)
    static constexpr std::string_view verbs[] = {
        "rose", "rises", "risen", "fell", "falls", "fallen", "dropped", "drops", "cooled", "cools", "heated", "heats",
        "shrank", "shrinks", "shrunk", "grew", "grows", "raised", "lowered", "increased", "decreased", "changed",
        "changes", "revised", "reduced", "climbed", "moved", "set", "goes", "went", "jumped", "jumps", "updated",
        "corrected", "dimmed", "brightened", "expanded", "contracted", "compressed", "cut", "faded", "fades",
        "brightens", "dims", "boosted", "bumped", "upped", "switched", "switches", "upgraded", "downgraded",
        "adjusted", "altered", "amended", "modified", "ramped", "turned", "stepped", "dialled", "dialed", "brought",
        "pushed", "recalibrated", "rescaled"};
    static const WordSet set = [] {
        WordSet out;
        for (std::string_view v : verbs) out.emplace(v);
        return out;
    }();
    return t.kind == token_word && set.contains(t.lower);
}

// "run 2 moved to Erlangen, lon now 11.0 E": the sentence of token k opens with a label of a part
// ("run 2", "Star B", "Plasma Y") named before with another number or letter.
bool opens_labelled_part(Tokens t, std::size_t k) {
    std::size_t first = k;
    while (first > 0 && !clause_end(t[first - 1])) --first;
    if (first + 1 >= t.size() || t[first].kind != token_word) return false;
    const QuestionToken& mark = t[first + 1];
    const bool label = (mark.kind == token_number && mark.text.size() <= 2) ||
                       (mark.kind == token_word && mark.text.size() == 1 && mark.text[0] >= 'A' && mark.text[0] <= 'Z');
    if (!label) return false;
    bool other = false;
    for (std::size_t j = 0; j + 1 < first; ++j)
        other = other || (t[j].kind == token_word && t[j].lower == t[first].lower && t[j + 1].text != mark.text &&
                          t[j + 1].kind == mark.kind);
    if (!other) return false;
    // (Where the question asks of that part by its label: the parts, not a change, say whose each
    // value is.)
    const auto [ask_start, ask_end] = asking_sentence(t);
    for (std::size_t j = ask_start; j + 1 < ask_end && j + 1 < t.size(); ++j)
        if (t[j].kind == token_word && t[j].lower == t[first].lower && t[j + 1].text == mark.text) return true;
    return false;
}

// "it was changed to 3.7", "by midnight it is now 4e11": a change whose subject is a pronoun names
// no quantity of its own; it is of the value just said.
bool pronoun_subject(Tokens t, std::size_t first, std::size_t verb) {
    for (std::size_t k = verb; k-- > first;) {
        if (t[k].kind != token_word) return false;
        if (word_in(t[k], {"was", "is", "has", "had", "been", "have", "got", "gets", "being", "were", "then", "now", "later",
                           "since", "just", "finally", "also"}))
            continue;
        return word_in(t[k], {"it", "this", "that", "they", "which", "it's", "its"});
    }
    return false;
}

// The verbs of a supposed case ("if the field were 20 nT", "suppose n is 50").
bool supposed_verb(const QuestionToken& t) {
    return word_in(t, {"were", "was", "is", "are", "became", "becomes", "be", "equals", "equalled", "had"});
}

}  // namespace

// A supposed case whose consequence the question itself states ("If the field were 30 nT, the
// plasma beta would drop.", "if it were mag 10.5 it'd be brighter"), in a sentence of its own
// before a question that asks of the case as it is: not the asked case. Token i is its "if".
bool supposed_aside(Tokens t, std::size_t i) {
    if (i >= t.size() || t[i].kind != token_word) return false;
    const auto sentence_mark = [&](std::size_t j) { return mark_in(t[j], ".?!"); };
    // ("had it been 8 mas", "Were it out at 42164 km", "Had the parallax been 8 mas": a condition
    // said the other way round, where a clause opens.)
    const bool opens = i == 0 || mark_in(t[i - 1], ".?!;,:") || word_in(t[i - 1], {"but", "and", "yet"});
    const bool inverted = opens && word_in(t[i], {"had", "were"}) && i + 1 < t.size() &&
                          word_in(t[i + 1], {"it", "they", "the", "its", "their", "our", "this", "that", "she", "he"});
    if (!inverted && !word_in(t[i], {"if", "suppose", "supposing", "imagine", "assume"})) return false;
    std::size_t first = i, last = i;
    while (first > 0 && !sentence_mark(first - 1)) --first;
    while (last < t.size() && !sentence_mark(last)) ++last;
    const auto [ask_start, ask_end] = asking_sentence(t);
    if (ask_start >= ask_end || (ask_start >= first && ask_start <= last)) return false;
    const auto modal = [&](std::size_t j) {
        return t[j].kind == token_word &&
               (word_in(t[j], {"would", "could", "might", "will", "wouldn't", "couldn't", "won't", "wouldnt", "couldnt", "wont"}) ||
                t[j].lower.ends_with("'d") || t[j].lower.ends_with("\u2019d"));
    };
    bool consequence = false;
    for (std::size_t j = first; j < last && !consequence; ++j) consequence = j != i && modal(j);
    if (!consequence) return false;
    // ("What would the magnetic pressure be then?", "In that case, what is the distance?": the
    // question asks of the supposed case after all.)
    std::size_t asked_first = ask_start;
    while (asked_first > 0 && !sentence_mark(asked_first - 1)) --asked_first;
    for (std::size_t j = asked_first; j < ask_end && j < t.size(); ++j)
        if (modal(j) || word_in(t[j], {"then", "if", "suppose", "supposing", "imagine", "assume", "instead", "case", "scenario",
                                       "hypothetically", "hypothetical"}))
            return false;
    return true;
}

void drop_supposed_cases(std::vector<QuestionToken>& t) {
    if (std::ranges::none_of(t, [](const QuestionToken& x) {
            return x.kind == token_word && (word_in(x, {"if", "suppose", "supposing", "imagine", "assume", "had", "were"}));
        }))
        return;
    // ("p = 5 mas, or so it would be if the star were nearer": the value said just before is that of
    // the supposed case; it goes, with the clause.)
    for (std::size_t k = 1; k + 1 < t.size(); ++k) {
        if (!word_in(t[k], {"would", "could", "might"}) || !word_in(t[k + 1], {"be"}) || !word_in(t[k - 1], {"it", "so", "that"}))
            continue;
        std::size_t end = k + 2;
        bool condition = false, number_after = false;
        // (To its clause's end: "H = -1.2 rad, or so it would be if the star were nearer, dec = 0.5 rad".)
        for (; end < t.size() && !mark_in(t[end], ".?!;,"); ++end) {
            condition = condition || word_in(t[end], {"if", "were", "had"});
            number_after = number_after || t[end].kind == token_number || t[end].kind == token_list;
        }
        if (!condition || number_after) continue;
        std::optional<std::size_t> value;
        for (std::size_t j = k; j-- > 0 && !mark_in(t[j], ".?!;");)
            if (t[j].kind == token_number || t[j].kind == token_list) {
                value = j;
                break;
            }
        if (!value) continue;
        const std::uint8_t spaced = t[*value].spaced;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(*value), t.begin() + static_cast<std::ptrdiff_t>(end));
        if (*value < t.size()) t[*value].spaced = spaced ? spaced : 1;
        k = *value;
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!supposed_aside(Tokens(t), i)) continue;
        // From the mark that opens its clause to the end of its sentence, whose mark stays; a
        // sentence of its own goes whole.
        std::size_t from = i, to = i;
        while (from > 0 && !mark_in(t[from - 1], ".?!;,:")) --from;
        while (to < t.size() && !mark_in(t[to], ".?!")) ++to;
        // (Only a case that states a value: "Suppose it were twice as far: ..." states none, and the
        // readers of relative values read it.)
        bool number = false;
        for (std::size_t j = i; j < to && !number; ++j) number = t[j].kind == token_number || t[j].kind == token_list;
        // ("The parallax would be 5 mas if the star were nearer": the value said in the consequence
        // before the condition is of the supposed case too.)
        bool modal = false;
        for (std::size_t j = from; j < i && !number; ++j) {
            modal = modal || word_in(t[j], {"would", "could", "might"}) || t[j].lower.ends_with("'d");
            number = modal && (t[j].kind == token_number || t[j].kind == token_list);
        }
        if (!number) continue;
        if (from > 0 && !mark_in(t[from - 1], ".?!")) --from;
        else if (to < t.size()) ++to;
        const std::uint8_t spaced = from < t.size() ? t[from].spaced : 1;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to));
        if (from < t.size()) t[from].spaced = spaced ? spaced : 1;
        i = from == 0 ? 0 : from - 1;
    }
}

namespace {

struct ChangeClause {
    std::size_t first = 0;  // the clause's first token
    std::size_t end = 0;    // one past its last
    std::size_t value = 0;  // the new value's number token
    std::vector<std::size_t> name;  // the tokens that name the changed quantity ("the temperature", "z")
    bool correction = false;        // a correction of what was just said ("sorry, I meant")
    // Said with "is" ("if the star is 1.2 Rsun"): a given as often as a change, so a change only
    // of a value it names.
    bool weak = false;
    // The old value named by its number ("the 1e5 should be 1e6").
    std::optional<std::size_t> old_number;
    // The old value said in the clause itself ("rises from 0.30 to 0.50"), and the verb before it.
    std::optional<std::size_t> old_at;
    std::size_t verb = 0;
    // A verb of change with no subject ("...; switched to 0.315"): of the value said just before.
    bool elided = false;
    // Said with a verb of change ("rose to", "is now", "became"): a change for sure, whose old
    // value, where it cannot be told, leaves every value it may be unsure.
    bool changes = false;
    // Its name is words before the value with no verb between ("oh wait, it peaked at 18.9"),
    // which name it only where they name a stated value.
    bool loose = false;
    // The new value said as a statement of its own ("revised ... -> R = 44 Rsun"): it stays where it
    // is, and the old value goes.
    bool restated = false;
};

std::size_t value_end(Tokens, const QuestionUnits& units, std::size_t k) {
    return k + 1 + (units.after[k] ? units.after[k]->tokens_used : 0);
}

// (Not the hours or minutes of a time of day, "21:40": a time is no value a change replaces, nor one
// it changes to.)
// (Nor the number of a place in a document, "this is Problem 12", "see eq. 7": a label.)
bool value_token(Tokens t, const QuestionUnits& units, std::size_t k) {
    return k < t.size() && t[k].kind == token_number && !units.inside[k] && std::isfinite(t[k].number) && !clock_part(t, k) &&
           !(k > 0 && !units.after[k] &&
             word_in(t[k - 1], {"problem", "exercise", "question", "page", "figure", "fig", "table", "chapter", "section",
                                "eq", "equation", "example", "homework", "item", "step", "slide", "lecture"}));
}

// The number a marker leads to, within a few words of its clause.
std::optional<std::size_t> value_after(Tokens t, const QuestionUnits& units, std::size_t from, std::size_t words) {
    for (std::size_t k = from; k < t.size() && k < from + words; ++k) {
        if (clause_end(t[k])) return std::nullopt;
        if (value_token(t, units, k)) return k;
        if (t[k].kind == token_number || t[k].kind == token_list) return std::nullopt;
    }
    return std::nullopt;
}

// The names of a changed quantity between its marker and its verb: "the temperature", "its
// radius", "z", "the lens mass".
std::vector<std::size_t> name_between(Tokens t, std::size_t from, std::size_t to) {
    std::vector<std::size_t> out;
    for (std::size_t k = from; k < to; ++k)
        // ("a moved to 4 m": right before the verb, "a" is no article but a symbol.)
        if (k + 1 == to && t[k].kind == token_word && t[k].text == "a" && to < t.size() && change_verb(t[to]))
            out.push_back(k);
        else if (t[k].kind == token_word && !is_stop_word(t[k].lower) && !is_clause_word(t[k].lower) &&
            !word_in(t[k], {"the", "its", "their", "a", "an", "it", "this", "that", "we", "you", "i", "they", "instead", "now",
                            "then", "at", "in", "on", "by", "after", "there", "here", "oh", "hmm", "um", "uh", "ah",
                            "well", "okay", "ok", "really", "up", "down", "back", "got", "been", "has", "had"}))
            out.push_back(k);
    return out;
}

// "compressed to 8 times that density", "rose to 3x": a new value said as a multiple of the
// old one is no value of its own.
bool multiple_after(Tokens t, const QuestionUnits& units, std::size_t v) {
    const std::size_t after = value_end(t, units, v);
    return after < t.size() && (word_in(t[after], {"times", "x", "fold"}) || t[after].lower.ends_with("fold"));
}

// The words a change or a correction opens with ("sorry", "if", "becomes", "set"), and the verbs
// of change: the reader of changes passes over every other word at once. (A clause it reads by
// a new word lists the word here too.)
bool opens_change(const QuestionToken& w) {
    static constexpr std::string_view words[] = {
        "actually", "sorry", "rather", "correction", "typo", "erratum", "update", "edit", "ignore", "forget",
        "disregard", "discard", "oops", "wait", "scratch", "i", "make", "should", "meant", "really", "redo", "no",
        "if", "suppose", "assume", "imagine", "say", "replaced", "swapped", "exchanged", "traded", "superseded",
        "goes", "went", "set", "cut", "revised", "corrected", "updated", "recalibrated", "refined", "remeasured", "changed",
        "becomes", "became", "now", "change", "raise", "lower", "increase", "decrease", "reduce", "bump", "switch"};
    static const WordSet set = [] {
        WordSet out;
        for (std::string_view v : words) out.emplace(v);
        return out;
    }();
    return set.contains(w.lower) || change_verb(w);
}

bool same_dimension(const QuestionUnits& units, std::size_t a, std::size_t b);

// "What's M_bol for L = 3.828e26 W? should be about 4.74 right?", "... It should be around 5, yes?": after
// the question has asked, a "should be" of nothing named, in a sentence that asks back, is the asker's
// guess of the answer, not a value put in the place of one the question states.
bool guessed_answer(Tokens t, std::size_t should) {
    std::size_t start = should;
    while (start > 0 && !clause_end(t[start - 1])) --start;
    bool asked_before = false;
    for (std::size_t k = 0; k < start && !asked_before; ++k) asked_before = mark_in(t[k], "?");
    if (!asked_before) return false;
    for (std::size_t k = start; k < should; ++k)
        if (t[k].kind != token_symbol &&
            !word_in(t[k], {"it", "that", "this", "the", "answer", "result", "so", "and", "i", "think", "guess", "believe", "hmm",
                            "which", "my", "then"}))
            return false;
    std::size_t end = should;
    while (end < t.size() && !clause_end(t[end])) ++end;
    return end < t.size() && mark_in(t[end], "?");
}

std::vector<ChangeClause> change_clauses(Tokens t, const QuestionUnits& units) {
    std::vector<ChangeClause> out;
    auto take = [&](std::size_t first, std::size_t value, std::vector<std::size_t> name, bool correction) {
        ChangeClause c;
        c.first = first;
        c.value = value;
        c.end = value_end(t, units, value);
        if (c.end < t.size() && word_in(t[c.end], {"instead"})) ++c.end;
        c.name = std::move(name);
        c.correction = correction;
        if (out.empty() || out.back().end <= c.first) out.push_back(std::move(c));
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const QuestionToken& w = t[i];
        if (w.kind != token_word) continue;
        if (!opens_change(w)) continue;
        // ("The temperature is 2e5 K actually.", "n is 3e18, actually": the marker after the
        // value it corrects to, at the end of its clause.)
        if (word_in(w, {"actually", "sorry"}) && (i + 1 == t.size() || clause_end(t[i + 1]))) {
            std::size_t before = i;
            if (before > 0 && mark_in(t[before - 1], ",")) --before;
            std::optional<std::size_t> v;
            for (std::size_t k = before; k-- > 0 && before - k <= 4;) {
                if (clause_end(t[k])) break;
                if (value_token(t, units, k)) {
                    if (value_end(t, units, k) == before) v = k;
                    break;
                }
            }
            if (v) {
                std::size_t first = *v;
                while (first > 0 && !clause_end(t[first - 1])) --first;
                std::size_t verb = *v;
                while (verb > first && !word_in(t[verb - 1], {"is", "was", "be", "equals"}) && !mark_in(t[verb - 1], "=:")) --verb;
                if (first < *v && word_in(t[first], {"oh", "no", "hmm", "wait"})) ++first;
                take(first, *v, verb > first ? name_between(t, first, verb - 1) : std::vector<std::size_t>{}, true);
                if (!out.empty() && out.back().value == *v) out.back().end = i + 1;
                continue;
            }
        }
        // ("20 nT was a typo for 30 nT", "the field is 20 nT, a misprint for 30 nT": the value before is
        // the one dropped, the one after "for" the one meant.)
        if (word_in(w, {"typo", "misprint", "slip", "mistype"}) && i + 2 < t.size() && word_in(t[i + 1], {"for"})) {
            const std::optional<std::size_t> v = value_after(t, units, i + 2, 2);
            std::optional<std::size_t> old;
            for (std::size_t k = i; k-- > 0 && !mark_in(t[k], ".?!;");)
                if (value_token(t, units, k)) {
                    old = k;
                    break;
                }
            if (v && old && same_dimension(units, *old, *v)) {
                std::size_t first = value_end(t, units, *old);
                take(first, *v, {}, true);
                if (!out.empty() && out.back().value == *v) out.back().old_number = old;
                i = out.empty() ? i : std::max(i, out.back().end - 1);
                continue;
            }
        }
        // Corrections of what was just said.
        // ("or rather 6"; "z = 3 rather than z = 0.5" corrects nothing.)
        const bool rather = word_in(w, {"rather"}) && i > 0 && word_in(t[i - 1], {"or"});
        // ("Correction: P is 40 yr"; "the bolometric correction is 3.4" names a quantity.)
        const bool heading = word_in(w, {"correction", "typo", "erratum", "update", "edit"}) &&
                             (i == 0 || mark_in(t[i - 1], ".?!;,-(") || word_in(t[i - 1], {"small", "quick", "one"})) &&
                             i + 1 < t.size() && mark_in(t[i + 1], ":,-");
        // ("Forget that, it's 4 mas", "ignore that, it's 30 nT": the value said before is taken back.)
        // ("Forget what I said about the field: it is 30 nT", "ignore what I wrote before, it's 4 mas".)
        const bool take_back = word_in(w, {"ignore", "forget", "disregard", "discard"}) && i + 1 < t.size() &&
                               (word_in(t[i + 1], {"that", "this", "it"}) ||
                                (i + 3 < t.size() && word_in(t[i + 1], {"what"}) && word_in(t[i + 2], {"i", "we"}) &&
                                 word_in(t[i + 3], {"said", "wrote", "typed", "gave", "put", "posted", "sent"})));
        // ("actually, use 45000 nT", "no actually 6 mm", "it's actually 6 mm"; not the adverb of a verb
        // that asks, "What resolution will our telescope actually have at 550 nm?")
        const bool actually = word_in(w, {"actually"}) &&
                              (i == 0 || clause_end(t[i - 1]) || mark_in(t[i - 1], ",-(") || t[i - 1].kind != token_word ||
                               t[i - 1].in_words ||
                               std::ranges::any_of(std::views::iota(i > 4 ? i - 4 : std::size_t{0}, i), [&](std::size_t m) {
                                   return value_token(t, units, m) && value_end(t, units, m) == i;
                               }) ||
                               word_in(t[i - 1], {"no", "oh", "wait", "hmm", "um", "er", "sorry", "oops", "is", "was", "'s",
                                                  "it's", "its", "that's", "but", "and", "so", "i"}));
        if (word_in(w, {"sorry", "oops", "wait", "scratch"}) || actually || rather || heading || take_back ||
            (word_in(w, {"i"}) && i + 1 < t.size() && word_in(t[i + 1], {"meant", "mean"})) ||
            (word_in(w, {"make"}) && i + 1 < t.size() && word_in(t[i + 1], {"it", "that"})) ||
            (word_in(w, {"should"}) && i + 1 < t.size() && word_in(t[i + 1], {"be"}) && !guessed_answer(t, i)) ||
            // ("should have said 6 mm", "meant to say 6 mm".)
            (word_in(w, {"should"}) && i + 2 < t.size() && word_in(t[i + 1], {"have", "'ve"}) &&
             word_in(t[i + 2], {"said", "written", "typed", "put"})) ||
            (word_in(w, {"meant"}) && i + 2 < t.size() && word_in(t[i + 1], {"to"}) && word_in(t[i + 2], {"say", "write", "type"})) ||
            // ("the density is really 3e16", "let me redo that with 1e15", "R = 50 Rsun... no, 60 Rsun".)
            (word_in(w, {"really"}) && i > 0 && word_in(t[i - 1], {"is", "was", "'s"})) || word_in(w, {"redo"}) ||
            (word_in(w, {"no"}) && i + 1 < t.size() && mark_in(t[i + 1], ",") &&
             (i == 0 || clause_end(t[i - 1]) || mark_in(t[i - 1], ",-") || word_in(t[i - 1], {"hmm", "oh", "um"})))) {
            // ("scratch that", "no wait": the marker's own words; "actually, use 45000 nT",
            // "correction: P is 40 yr", "typo: z should be 0.01": a name and a verb may stand
            // between the marker and the value.)
            std::size_t from = i + 1;
            // ("what I said about the field:": what the take-back is of, named before the value.)
            if (take_back && word_in(t[i + 1], {"what"})) from = i + 4;
            while (from < t.size() && (mark_in(t[from], ",:-") || word_in(t[from], {"that", "meant", "mean", "it", "be", "no",
                                                                                  "wait", "use", "make", "i", "it's", "its",
                                                                                  "is", "was", "should", "the", "value", "have",
                                                                                  "said", "written", "typed", "put", "to", "say",
                                                                                  "write", "type", "meant", "with", "using"})))
                ++from;
            std::optional<std::size_t> v = value_after(t, units, from, 9);
            if (!v) continue;
            // ("Correction: a previous edition of this newsletter gave 6 mas", "typo: I wrote 20 nT before": a
            // value the correction's own words say was given earlier is the one it drops, not the one it
            // puts in place.)
            {
                bool earlier = false;
                for (std::size_t m = i + 1; m < *v && !earlier; ++m)
                    earlier = word_in(t[m], {"previous", "previously", "earlier", "old", "original", "originally", "former",
                                             "prior", "wrote", "typed", "printed"});
                const std::size_t e = value_end(t, units, *v);
                earlier = earlier || (e < t.size() && word_in(t[e], {"before", "earlier", "previously", "originally"}));
                if (earlier) continue;
            }
            // (Not a value the question asks with, past a clause that asks, where "actually" is said of a verb:
            // "From where I actually am, how high does Vega (dec 38.78 deg) culminate?"; "Actually, what
            // magnification do I get with a 6 mm one" is a correction.)
            if (actually && i + 1 < t.size() && word_in(t[i + 1], {"am", "are", "is", "was", "were", "live", "lives", "stand", "sit", "observe"}) &&
                std::ranges::any_of(std::views::iota(i + 1, *v), [&](std::size_t m) {
                    return word_in(t[m], {"how", "what", "which", "where", "when", "why", "what's", "whats"});
                }))
                continue;
            std::optional<std::size_t> old_number;
            // ("10500 K not 9000": the old value named by its number after the new one.)
            std::optional<std::size_t> not_end;
            if (const std::size_t e = value_end(t, units, *v); e + 1 < t.size() && word_in(t[e], {"not"}) && value_token(t, units, e + 1)) {
                old_number = e + 1;
                not_end = value_end(t, units, e + 1);
            }
            if (*v + 3 < t.size() && word_in(t[*v + 1], {"should", "must"}) && word_in(t[*v + 2], {"be"})) {
                old_number = v;
                v = value_after(t, units, *v + 3, 2);
                if (!v) continue;
            }
            // ("actually T is 1e8 K", "typo: z should be 0.01": the name before the verb.)
            std::size_t verb = *v;
            while (verb > from && !word_in(t[verb - 1], {"is", "was", "be", "should", "equals"}) &&
                   !mark_in(t[verb - 1], "=:"))
                --verb;
            // ("no wait, March 16", "oh wait, it peaked at 18.9": with no verb, the words before the
            // value may name it; where they name no stated value, they are passed over.)
            std::vector<std::size_t> name = verb > from ? name_between(t, from, verb - 1) : name_between(t, from, *v);
            const bool loose = verb <= from;
            std::erase_if(name, [&](std::size_t k) { return word_in(t[k], {"it's", "that's", "its", "oh", "hmm", "no"}); });
            std::erase_if(name, [&](std::size_t k) { return word_in(t[k], {"should", "wrong", "exponent", "on", "value", "typo"}); });
            std::size_t first = i;
            if (first > 0 && word_in(t[first - 1], {"no", "now"})) --first;
            if (old_number) name.clear();
            take(first, *v, std::move(name), true);
            if (!out.empty() && out.back().value == *v) {
                out.back().old_number = old_number;
                out.back().loose = loose;
                if (not_end) out.back().end = *not_end;
            }
            i = out.empty() ? i : std::max(i, out.back().end - 1);
            continue;
        }
        // A supposed case: "if z were 3", "what if B dropped to 5 G", "suppose n is 50 cm^-3".
        if (word_in(w, {"if", "suppose", "assume", "imagine", "say"})) {
            if (supposed_aside(t, i)) continue;
            std::size_t k = i + 1;
            while (k < t.size() && k < i + 7 && t[k].kind == token_word && !supposed_verb(t[k]) && !change_verb(t[k])) ++k;
            if (k >= t.size() || !(supposed_verb(t[k]) || change_verb(t[k]))) continue;
            std::size_t from = k + 1;
            // ("if it had cooled to 12000 K", "if it had been 3 kpc".)
            if (from < t.size() && (word_in(t[from], {"been"}) || change_verb(t[from]))) ++from;
            while (from < t.size() && word_in(t[from], {"to", "instead", "only", "just", "at", "about", "now"})) ++from;
            // ("if the density were doubled", "rose by 100 K": a change relative to the old value.)
            if (from < t.size() && word_in(t[from], {"by"})) continue;
            const std::optional<std::size_t> v = value_after(t, units, from, 2);
            if (!v || multiple_after(t, units, *v)) continue;
            // ("if it were 2.5 mag brighter", "10% larger", "three times farther": so too.)
            {
                std::size_t after = value_end(t, units, *v);
                if (after < t.size() && (t[after].text == "%" || word_in(t[after], {"percent", "mag", "mags", "magnitudes", "times"})))
                    ++after;
                if (after < t.size() && (comparative_word(t[after]) || word_in(t[after], {"as"}))) continue;
            }
            std::size_t first = i;
            if (first > 0 && word_in(t[first - 1], {"what", "and", "but", "now"})) --first;
            take(first, *v, name_between(t, i + 1, k), false);
            if (!out.empty() && out.back().value == *v)
                out.back().weak = word_in(t[k], {"is", "are", "be", "equals"});
            continue;
        }
        // "at night it dropped to 1e11 m^-3", "the apogee is raised to 60000 km", "revised R down
        // to 1.25 Rsun", "the albedo rises from 0.30 to 0.50", "got replaced by a 6 mm one".
        if (change_verb(w) || word_in(w, {"replaced", "swapped", "exchanged", "traded", "superseded"})) {
            std::size_t to = i + 1;
            std::optional<std::size_t> from_value;
            if (to < t.size() && word_in(t[to], {"up", "down", "back"})) ++to;
            // ("B goes from 4 nT to 12 nT" across a shock is a range of places, not a change.)
            // ("moved from longitude 15 deg east to 10 deg east": the quantity named after "from".)
            std::size_t named = to + 1;
            while (to < t.size() && word_in(t[to], {"from"}) && named < t.size() && named < to + 3 && t[named].kind == token_word &&
                   !is_stop_word(t[named].lower) && !is_clause_word(t[named].lower))
                ++named;
            if (to < t.size() && word_in(t[to], {"from"}) && value_token(t, units, named) &&
                !word_in(w, {"goes", "went", "set", "cut"})) {
                from_value = named;
                to = value_end(t, units, named);
            }
            const bool by = word_in(w, {"replaced", "swapped", "exchanged", "traded", "superseded"});
            // ("replaced that point with 2.6e11 m^-3", "swapped it for a 6 mm one": the old value named
            // between.)
            if (by && to < t.size() && word_in(t[to], {"that", "this", "it", "the", "those", "these"})) {
                std::size_t with = to + 1;
                if (with < t.size() && word_in(t[with], {"point", "value", "figure", "number", "reading", "measurement", "entry",
                                                         "estimate", "result", "datum", "one"}))
                    ++with;
                if (with < t.size() && word_in(t[with], {"by", "with", "for"})) to = with;
            }
            // ("replaced on Wednesday by 1.15 Rjup", "superseded later by 5 mas": when, before what.)
            if (by && to < t.size() && !word_in(t[to], {"by", "with", "for"})) {
                std::size_t with = to;
                while (with < t.size() && with < to + 4 && !clause_end(t[with]) &&
                       (t[with].stamp || t[with].kind == token_number ||
                        word_in(t[with], {"on", "in", "at", "during", "later", "afterwards", "subsequently", "yesterday", "today",
                                          "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
                                          "january", "february", "march", "april", "may", "june", "july", "august",
                                          "september", "october", "november", "december", "the", "next", "day", "week"})))
                    ++with;
                if (with > to && with < t.size() && word_in(t[with], {"by", "with"})) to = with;
            }
            const std::optional<std::size_t> v =
                to < t.size() && (by ? word_in(t[to], {"by", "with", "for"}) : word_in(t[to], {"to"}))
                    ? value_after(t, units, to + 1, 3)
                    : std::nullopt;
            if (v && multiple_after(t, units, *v)) continue;
            // ("superseded by the 2021 refit": a year names what came after, no value.)
            if (v && by && !units.after[*v] && t[*v].text.size() == 4 && t[*v].number >= 1000 && t[*v].number < 3000) continue;
            // ("R first estimated at 40 Rsun; revised after the interferometer night -> R = 44 Rsun":
            // a statement by symbol a little after the verb gives the new value.)
            if (!v && !by && word_in(w, {"revised", "corrected", "updated", "recalibrated", "refined", "remeasured", "changed"}))
                for (std::size_t k = i + 1; k + 2 < t.size() && k < i + 9 && !clause_end(t[k]); ++k)
                    if (t[k].kind == token_word && t[k + 1].text == "=" && value_token(t, units, k + 2)) {
                        take(i, k + 2, {k}, false);
                        if (!out.empty() && out.back().value == k + 2) out.back().changes = out.back().restated = true;
                        break;
                    }
            if (v) {
                std::size_t first = i;
                // (Not past another value's clause: "The aperture is 0.2 m and the wavelength rose to".)
                // ("on 20 April it was replaced by ...": the day of a date says when, no value.)
                while (first > 0 && !clause_end(t[first - 1]) && !mark_in(t[first - 1], ",:") && !joins_clauses(t[first - 1]) &&
                       !word_in(t[first - 1], {"and"}) && (!other_value_at(t, first - 1) || date_number(t, units, first - 1)) &&
                       i - first < 6)
                    --first;
                // ("my 25 mm eyepiece got replaced by a 6 mm one": the old value in the words that
                // name what changes.)
                if (!from_value)
                    for (std::size_t k = first; k < i; ++k)
                        if (value_token(t, units, k) && units.after[k] && units.after[*v] &&
                            units.after[k]->unit.dim == units.after[*v]->unit.dim)
                            from_value = k;
                std::vector<std::size_t> name = name_between(t, first, i);
                const bool pronoun = pronoun_subject(t, first, i);
                if (pronoun) name.clear();
                take(first, *v, std::move(name), false);
                if (!out.empty() && out.back().value == *v) {
                    out.back().changes = true;
                    out.back().old_at = from_value;
                    out.back().verb = i;
                    out.back().loose = pronoun;
                    out.back().elided = out.back().name.empty() && !pronoun && first == i;
                }
                continue;
            }
        }
        // "the eccentricity becomes 0.3", "by midnight it is now 4e11 m^-3", "recalibrated: B now
        // 0.45 T": the new value of what the words before it name.
        {
            std::size_t at = i;
            const bool becomes = word_in(w, {"becomes", "became"});
            const bool now = word_in(w, {"now"}) && i > 0 &&
                             (word_in(t[i - 1], {"is", "was", "are", "it's", "its"}) || t[i - 1].kind == token_word);
            if ((becomes || now) && i > 0) {
                std::size_t verb = i;
                if (now && word_in(t[i - 1], {"is", "was", "are", "it's"})) verb = i - 1;
                ++at;
                while (at < t.size() && word_in(t[at], {"at", "about", "only", "just", "roughly", "approximately", "~"})) ++at;
                const std::optional<std::size_t> v = value_after(t, units, at, 2);
                if (v && !multiple_after(t, units, *v)) {
                    std::size_t first = verb;
                    while (first > 0 && !clause_end(t[first - 1]) && !mark_in(t[first - 1], ",:") &&
                           !joins_clauses(t[first - 1]) && !word_in(t[first - 1], {"and"}) &&
                           !other_value_at(t, first - 1) && verb - first < 6)
                        --first;
                    std::vector<std::size_t> name = name_between(t, first, verb);
                    // ("which is now 30 degrees west": the thing said before, not one of its values.)
                    const bool pronoun = (pronoun_subject(t, first, verb) && !word_in(t[verb > first ? verb - 1 : verb], {"which", "that", "they"})) ||
                                         t[verb].lower == "it's";
                    if (!pronoun && verb > first && word_in(t[verb - 1], {"which", "that", "they", "who"})) continue;
                    if (pronoun) name.clear();
                    // (A name must say what changes: "the star now 10 pc away" is where it is; and a
                    // part of its own says the value anew: "run 1 ..., lon 2.35 E; run 2 ..., lon now 11.0 E".)
                    if ((!name.empty() || pronoun) && !opens_labelled_part(t, first)) {
                        take(first, *v, std::move(name), false);
                        if (!out.empty() && out.back().value == *v) {
                            out.back().changes = true;
                            out.back().loose = pronoun;
                        }
                        continue;
                    }
                }
            }
        }
        // "; change B to 0.3 T", "now set the density to 1e19 m^-3", "we upped B to 0.8 T",
        // "revised R down to 1.25 Rsun": a change said outright.
        if (word_in(w, {"change", "set", "raise", "lower", "increase", "decrease", "reduce", "bump", "switch"}) ||
            change_verb(w)) {
            std::size_t to = i + 1;
            while (to < t.size() && to < i + 6 && t[to].kind == token_word && !word_in(t[to], {"to"})) ++to;
            if (to >= t.size() || !word_in(t[to], {"to"}) || to == i + 1) continue;
            const std::optional<std::size_t> v = value_after(t, units, to + 1, 2);
            if (!v || multiple_after(t, units, *v)) continue;
            std::size_t first = i;
            if (first > 0 && word_in(t[first - 1], {"now", "then", "and", "but", "please"})) --first;
            take(first, *v, name_between(t, i + 1, to), false);
            if (!out.empty() && out.back().value == *v) out.back().changes = true;
        }
    }
    // "After a burn it's doing 28 km/s at the same point": a sentence that opens after an event
    // states the new case; its first value of a kind said before is that value's new one, where
    // no other change is read in it.
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        // (Or a clause joined to the one before: "F1/F2 was 16 but after recalibration it is 12.5".)
        if (!word_in(t[k], {"after", "following"}) ||
            (k > 0 && !clause_end(t[k - 1]) && !mark_in(t[k - 1], ",:") && !joins_clauses(t[k - 1])))
            continue;
        std::size_t j = k + 1;
        if (word_in(t[j], {"a", "an", "the", "that", "this", "its"})) ++j;
        if (j >= t.size() || t[j].kind != token_word || is_stop_word(t[j].lower)) continue;
        std::size_t end = j;
        while (end < t.size() && !clause_end(t[end])) ++end;
        if (std::ranges::any_of(out, [&](const ChangeClause& c) { return c.first < end && c.end > k; })) continue;
        std::optional<std::size_t> v;
        for (std::size_t m = j; m < end && !v; ++m)
            if (value_token(t, units, m) && units.after[m]) v = m;
        // ("after recalibration it is 12.5": a bare value of what was just said, by a pronoun.)
        for (std::size_t m = j + 2; m < end && !v; ++m)
            if (value_token(t, units, m) && !units.after[m] &&
                ((word_in(t[m - 1], {"is", "was", "becomes", "became"}) && word_in(t[m - 2], {"it", "that"})) ||
                 word_in(t[m - 1], {"it's", "that's"})))
                v = m;
        if (!v || multiple_after(t, units, *v)) continue;
        ChangeClause c;
        c.first = k;
        c.value = *v;
        c.end = value_end(t, units, *v);
        c.loose = true;
        out.push_back(std::move(c));
    }
    // "... what would its Doppler velocity be with z = 3 instead?": a value said instead.
    for (std::size_t k = 1; k < t.size(); ++k) {
        if (!word_in(t[k], {"instead"}) || (k + 1 < t.size() && word_in(t[k + 1], {"of"}))) continue;
        std::size_t v = k;
        while (v > 0 && !value_token(t, units, v - 1) && k - v < 4) --v;
        if (v == 0 || !value_token(t, units, v - 1) || value_end(t, units, v - 1) != k) continue;
        const std::size_t at = v - 1;
        if (std::ranges::any_of(out, [&](const ChangeClause& c) { return at >= c.first && at < c.end; })) continue;
        std::size_t first = at;
        std::vector<std::size_t> name;
        if (first >= 2 && (t[first - 1].text == "=" || word_in(t[first - 1], {"of", "at"})) && t[first - 2].kind == token_word) {
            name.push_back(first - 2);
            first -= 2;
        } else {
            // ("but with the Hubble constant 87.5 instead": the words before the value name it.)
            std::size_t from = first;
            while (from > 0 && first - from < 5 && t[from - 1].kind == token_word && !word_in(t[from - 1], {"with", "but", "use", "using"}))
                --from;
            name = name_between(t, from, first);
            first = from > 0 && word_in(t[from - 1], {"with", "use", "using"}) ? from - 1 : from;
            if (first > 0 && word_in(t[first - 1], {"but"})) --first;
        }
        ChangeClause c;
        c.first = first;
        c.value = at;
        c.end = k + 1;
        c.name = std::move(name);
        out.push_back(std::move(c));
    }
    std::ranges::sort(out, {}, &ChangeClause::first);
    return out;
}

// Whether the token writes the input's symbol: as it is, or in either case where the symbol has
// two or more letters ("h0" for H0, not "m" for M).
bool writes_symbol(const InputSpec& in, const QuestionToken& symbol) {
    return in.symbol == symbol.text || (count_chars(in.symbol) >= 2 && engine_detail::lower_text(in.symbol) == symbol.lower);
}

// The two words name one quantity of the model: the first is an input's symbol and the second a
// word of its name ("e" and "eccentricity", "ra" and "apoapsis", "B" and "field").
// (Only a value stated by its symbol and changed by its name: a symbol written in the change,
// "Rp = 1.25 m", would name "radius" of the planet's and the star's alike.)
bool one_quantity_named(const Model& model, const QuestionToken& symbol, const QuestionToken& word) {
    if (symbol.kind != token_word || word.kind != token_word) return false;
    const std::string w = normalize_word(without_apostrophes(word.lower));
    if (count_chars(w) < 3 || is_stop_word(w)) return false;
    for (const Procedure& p : model.procedures)
        for (const InputSpec& in : p.inputs)
            // (The words that name the quantity, not the thing it is of: "object" of "diameter of
            // the object".)
            if (writes_symbol(in, symbol) &&
                (w == input_head_word(in) ||
                 (input_name_words(in).contains(w) && thing_class(w).empty() && !thing_word(w) && !case_word(w))))
                return true;
    return false;
}

// "the Hubble constant is 70 ... Then H0 climbed to 87.5": a symbol whose input's every name
// word is among the words right before the stated value names it.
bool named_by_its_words(const Model& model, Tokens t, std::size_t value, const QuestionToken& symbol) {
    if (symbol.kind != token_word) return false;
    WordSet before;
    for (std::size_t k = value, n = 0; k-- > 0 && n < 7; ++n) {
        if (clause_end(t[k]) || mark_in(t[k], ",;")) break;
        // (A label's number stays: "the declination of object 1 is 0 deg".)
        if (t[k].kind == token_number && !(k > 0 && t[k - 1].kind == token_word && t[k].text.size() <= 2)) break;
        if (t[k].kind == token_word) insert_word(before, normalize_word(without_apostrophes(t[k].lower)));
    }
    for (const Procedure& p : model.procedures)
        for (const InputSpec& in : p.inputs) {
            if (!writes_symbol(in, symbol)) continue;
            WordSet words = input_name_words(in);
            std::erase_if(words, [](const std::string& w) { return is_stop_word(w) || count_chars(w) < 3; });
            if (!words.empty() && std::ranges::all_of(words, [&](const std::string& w) { return before.contains(w); }))
                return true;
        }
    return false;
}

// The name written right before a stated value: "T = 7000 K" names T, "a temperature of 6000
// K" temperature, "z 1.5" z, "e = 0.1" the eccentricity.
bool named_before(const Model* model, Tokens t, std::size_t value, const QuestionToken& name, std::size_t after_unit,
                  std::size_t limit) {
    const std::string n = normalize_word(without_apostrophes(name.lower));
    // ("gave 3.75 for the redshift": the name the value is given for, right after it.)
    if (after_unit + 1 < limit && word_in(t[after_unit], {"for", "as"})) {
        std::size_t a = after_unit + 1;
        if (word_in(t[a], {"the", "its", "their", "our", "his", "her"})) ++a;
        for (std::size_t k = a; k < limit && k < a + 4 && t[k].kind == token_word && !is_clause_word(t[k].lower); ++k)
            if (t[k].text == name.text || (count_chars(n) > 2 && normalize_word(without_apostrophes(t[k].lower)) == n)) return true;
    }
    // ("the eye's 7 mm pupil": the name right after the value and its unit, before the change.)
    if (after_unit < limit && t[after_unit].kind == token_word && !is_stop_word(t[after_unit].lower) &&
        !is_clause_word(t[after_unit].lower) && count_chars(n) > 2 && normalize_word(without_apostrophes(t[after_unit].lower)) == n)
        return true;
    bool nearest_seen = false;
    for (std::size_t k = value; k-- > 0 && value - k <= 4;) {
        if (clause_end(t[k]) || mark_in(t[k], ",")) return false;
        if (t[k].kind == token_number) return false;
        if (t[k].kind != token_word) continue;
        if (t[k].text == name.text) return true;
        if (t[k].lower == name.lower && count_chars(name.lower) > 1) return true;
        if (count_chars(n) > 2 && normalize_word(without_apostrophes(t[k].lower)) == n) return true;
        // (A symbol and a name of one quantity only at the nearest word: "the Hubble parameter at
        // redshift 0.5" is no value of H0.)
        if (model && !nearest_seen && !word_in(t[k], {"of", "is", "was", "be", "at", "to", "now", "the", "a", "an", "about"}) &&
            one_quantity_named(*model, t[k], name))
            return true;
        if (!word_in(t[k], {"of", "is", "was", "be", "at", "to", "now", "the", "a", "an", "about"})) nearest_seen = true;
    }
    return false;
}

bool same_dimension(const QuestionUnits& units, std::size_t a, std::size_t b) {
    const bool ua = units.after[a].has_value(), ub = units.after[b].has_value();
    if (ua != ub) return false;
    return !ua || units.after[a]->unit.dim == units.after[b]->unit.dim;
}

// The words that name the value at token k, right before it in its clause, normalised.
WordSet words_naming(Tokens t, std::size_t k, std::size_t reach = 7) {
    WordSet out;
    for (std::size_t j = k, n = 0; j-- > 0 && n < reach; ++n) {
        if (clause_end(t[j]) || mark_in(t[j], ",;") || t[j].kind == token_number) break;
        if (t[j].kind != token_word) continue;
        // (The words of an order or a side tell two quantities apart: "before" and "after".)
        const bool order = word_in(t[j], {"before", "after", "first", "second", "initial", "final", "inner", "outer",
                                          "upper", "lower", "start", "end"});
        if (!order && (is_stop_word(t[j].lower) || is_clause_word(t[j].lower))) continue;
        const std::string w = normalize_word(without_apostrophes(t[j].lower));
        if (count_chars(w) > 2) insert_word(out, w);
    }
    return out;
}

bool names_apart(Tokens t, std::size_t k, const ChangeClause& c) {
    const WordSet stated = words_naming(t, k);
    WordSet said;
    // (The clause's own words up to its value, those of an order too.)
    for (std::size_t n = c.first; n < c.value && n < t.size(); ++n) {
        if (t[n].kind != token_word) continue;
        const bool order = word_in(t[n], {"before", "after", "first", "second", "initial", "final", "inner", "outer",
                                          "upper", "lower", "start", "end"});
        const bool named = std::ranges::find(c.name, n) != c.name.end();
        if (!named && !order) continue;
        const std::string w = normalize_word(without_apostrophes(t[n].lower));
        if (count_chars(w) > 2 && (order || !is_stop_word(w))) insert_word(said, w);
    }
    const bool more = std::ranges::any_of(said, [&](const std::string& w) { return !stated.contains(w); });
    const bool fewer = std::ranges::any_of(stated, [&](const std::string& w) { return !said.contains(w); });
    return more && fewer && std::ranges::any_of(said, [&](const std::string& w) { return stated.contains(w); });
}

// The thing a value or a change is said of, by a possessive or a thing's noun among the words
// [from, to) ("the planet's radius", "the star's temperature"); empty where they name none.
std::string owner_named(Tokens t, std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to && j < t.size(); ++j) {
        if (t[j].kind != token_word) continue;
        std::string w = without_apostrophes(t[j].lower);
        const bool possessive = t[j].lower.ends_with("'s") || t[j].lower.ends_with("\u2019s");
        if (possessive) w.resize(w.size() - 1);
        w = normalize_word(w);
        if (w == "it" || w == "its") continue;
        if (possessive || !thing_class(w).empty()) return w;
    }
    return {};
}

// The stated value at k and the change's name are of two quantities told apart by a pair of words
// ("the apoapsis distance is ... the periapsis distance shrank to", "the first telescope ... the
// second") or by the labels of two things ("star 1" and "star 2").
bool paired_apart(Tokens t, std::size_t k, const ChangeClause& c) {
    static constexpr std::pair<std::string_view, std::string_view> pairs[] = {
        {"periapsis", "apoapsis"}, {"perigee", "apogee"}, {"perihelion", "aphelion"}, {"first", "second"},
        {"initial", "final"},      {"inner", "outer"},    {"upper", "lower"},         {"before", "after"},
        {"rest", "observed"},      {"lens", "source"},    {"primary", "secondary"},   {"absolute", "apparent"},
        {"starting", "final"},     {"start", "end"},      {"starting", "ending"}};
    const auto words = [&](std::size_t from, std::size_t to, WordSet& out, WordSet& labels) {
        for (std::size_t j = from; j < to && j < t.size(); ++j) {
            if (t[j].kind == token_word) insert_word(out, t[j].lower);
            else if (t[j].kind == token_number && t[j].text.size() <= 2 && j > from && t[j - 1].kind == token_word &&
                     !thing_class(normalize_word(without_apostrophes(t[j - 1].lower))).empty())
                insert_word(labels, t[j].text);
        }
    };
    std::size_t from = k;
    while (from > 0 && k - from < 20 && !clause_end(t[from - 1]) && !mark_in(t[from - 1], ",;")) --from;
    // (The change's subject as far back as its clause goes: "and then the periapsis distance from the
    // centre of the central body shrank to".)
    std::size_t said_from = c.first;
    while (said_from > 0 && c.first - said_from < 20 && !clause_end(t[said_from - 1]) && !mark_in(t[said_from - 1], ",;") &&
           t[said_from - 1].kind != token_number && !word_in(t[said_from - 1], {"and", "but", "while", "whereas"}))
        --said_from;
    WordSet stated, stated_labels, said, said_labels;
    words(from, k, stated, stated_labels);
    words(said_from, c.value, said, said_labels);
    for (const auto& [x, y] : pairs)
        for (const auto& [a, b] : {std::pair{x, y}, std::pair{y, x}})
            if (stated.contains(a) && said.contains(b) && !stated.contains(b) && !said.contains(a)) return true;
    return !stated_labels.empty() && !said_labels.empty() &&
           std::ranges::none_of(said_labels, [&](const std::string& w) { return stated_labels.contains(w); });
}

// The value the clause changes: of the same kind as its new one and named as its name says;
// a correction changes the last such value said before it. `own` is set where the clause names a
// quantity no stated value is named as: its new value is that quantity's own, changing none.
std::optional<std::size_t> changed_value(const Model& model, Tokens t, const QuestionUnits& units, const ChangeClause& c,
                                         bool& own) {
    own = false;
    std::vector<std::size_t> kind, named;
    const bool bare = !units.after[c.value];
    // The values the name names as written, else, where none is, by a symbol and a name of one
    // quantity ("e = 0.1 ... the eccentricity becomes 0.3").
    for (const Model* by : {static_cast<const Model*>(nullptr), &model}) {
        // (A symbol named by its input's words only where one stated value is so named: "a speed
        // before the burn" and "a speed after the burn" are both a speed's.)
        std::vector<std::size_t> by_words;
        for (std::size_t k = 0; k < c.first; ++k) {
            if (!value_token(t, units, k) || !(same_dimension(units, k, c.value) || bare)) continue;
            // (A bare number names its value by its name, whatever its unit: "the Hubble constant
            // 87.5 instead" of "70 km/s/Mpc".)
            if (std::ranges::any_of(c.name, [&](std::size_t n) { return named_before(by, t, k, t[n], value_end(t, units, k), c.first); }))
                named.push_back(k);
            else if (by && std::ranges::any_of(c.name, [&](std::size_t n) {
                         return count_chars(t[n].text) <= 4 && named_by_its_words(*by, t, k, t[n]);
                     }))
                by_words.push_back(k);
        }
        if (named.empty() && by_words.size() == 1) named = by_words;
        if (!named.empty()) break;
    }
    // ("The magnitude of the second star is 3.4. If the magnitude of the first star were 2.1":
    // a supposed case of a quantity whose name and the stated value's each hold a word the
    // other lacks is of another quantity.)
    if (!c.changes && !c.correction)
        std::erase_if(named, [&](std::size_t k) { return names_apart(t, k, c); });
    if (c.changes && !c.correction && !named.empty()) {
        // ("The diameter of the object is 2 m. The distance to the object moved to 1 m": named by
        // another quantity's noun than the stated value, whatever thing both are of.)
        // (Not a value written with a symbol, "z = 0.8", "T 210 K", nor one named after it, "a 0.5 G field".)
        std::vector<std::string> said;
        bool noun = false;
        for (std::size_t n : c.name) {
            const std::string w = normalize_word(without_apostrophes(t[n].lower));
            // (And the orbit, whose size is no size of the body on it: "The planet's orbit grew to 0.1 au".)
            if (count_chars(w) > 2 && (quantity_noun(model, w) || thing_class(w) == "orbit")) {
                said.push_back(w);
                noun = true;
            }
        }
        std::erase_if(named, [&](std::size_t k) {
            if (paired_apart(t, k, c)) return true;
            if (!noun || k == 0 || mark_in(t[k - 1], "=:") || (t[k - 1].kind == token_word && count_chars(t[k - 1].text) <= 3 &&
                                                                  !is_stop_word(t[k - 1].lower) && !is_clause_word(t[k - 1].lower)))
                return false;
            WordSet stated = words_naming(t, k, 16);
            for (std::size_t j = value_end(t, units, k); j < t.size() && j < value_end(t, units, k) + 3 && t[j].kind == token_word; ++j)
                insert_word(stated, normalize_word(without_apostrophes(t[j].lower)));
            // (The orbit's size against a value not said of an orbit: "the planet's is 2.1 Earth radii".)
            const bool orbit = std::ranges::any_of(said, [](const std::string& w) { return thing_class(w) == "orbit"; }) &&
                               std::ranges::none_of(stated, [](const std::string& w) {
                                   return thing_class(w) == "orbit" ||
                                          listed(w, {"orbital", "axis", "semi", "distance", "separation", "sma"});
                               });
            return orbit ||
                   (std::ranges::any_of(stated, [&](const std::string& w) { return quantity_noun(model, w); }) &&
                    std::ranges::none_of(said, [&](const std::string& w) { return stated.contains(w); }));
        });
        if (named.empty()) {
            own = true;
            return std::nullopt;
        }
    }
    // ("The star's radius is 0.8 Rsun. The planet's radius grew to 0.1 Rsun": a change of another
    // thing's quantity of the same name.)
    if (const std::string mine = owner_named(t, c.first, c.value); !mine.empty() && !named.empty()) {
        std::erase_if(named, [&](std::size_t k) {
            // (The thing named right after the value, "a 1 Rsun star", else the nearest before it.)
            // ("The star's radius is 0.9 Rsun and its surface temperature is 5300 K": "its" is the
            // star's, named before it in the sentence.)
            std::string theirs = owner_named(t, value_end(t, units, k), value_end(t, units, k) + 1);
            bool its = false;
            for (std::size_t j = k; theirs.empty() && j-- > 0 && (its || j + 8 > k) && !clause_end(t[j]) &&
                                    (its || !mark_in(t[j], ",;"));) {
                its = its || word_in(t[j], {"its"});
                theirs = owner_named(t, j, j + 1);
            }
            return !theirs.empty() && theirs != mine;
        });
        if (named.empty()) own = c.changes || c.correction;
    }
    for (std::size_t k = 0; k < c.first; ++k) {
        if (!value_token(t, units, k)) continue;
        // (A bare number corrects the value just said, whatever its unit: "6000 K - sorry, 6500".)
        if (!(same_dimension(units, k, c.value) || (bare && c.correction))) continue;
        kind.push_back(k);
    }
    if (named.size() == 1) return named[0];
    // (Several named: the name nearest the new value, the head of the words, decides alone.)
    if (named.size() > 1 && c.name.size() > 1) {
        std::vector<std::size_t> head;
        for (std::size_t k : named)
            if (named_before(&model, t, k, t[c.name.back()], value_end(t, units, k), c.first)) head.push_back(k);
        if (head.size() == 1) return head[0];
    }
    if (!named.empty()) return c.correction ? std::optional(named.back()) : std::nullopt;
    // ("B = 0.5 T, n = 2e18 m^-3 ... oh, the density was 5e18, sorry": a bare number that
    // corrects a value its words do not name restates the one value of its own size.)
    if (bare && c.correction && kind.size() > 1 && c.value < t.size() && t[c.value].number != 0) {
        std::vector<std::size_t> near;
        for (std::size_t k : kind)
            if (t[k].number != 0 && (t[k].number > 0) == (t[c.value].number > 0) &&
                std::fabs(std::log10(std::fabs(t[k].number)) - std::log10(std::fabs(t[c.value].number))) <= 1)
                near.push_back(k);
        if (near.size() == 1) return near[0];
    }
    // ("flux at the detector 2.5e-12 W m^-2 ... F is now 2.9e-12 W/m^2": a symbol changes the one
    // value of its unit's kind, where no other symbol states that value.)
    if (!c.correction && !bare && kind.size() == 1 && !c.name.empty() && count_chars(t[c.name.back()].lower) <= 2 &&
        t[c.name.back()].text != "I") {
        const std::size_t k = kind[0];
        const bool other_symbol = k >= 2 && mark_in(t[k - 1], "=:") && t[k - 2].kind == token_word && t[k - 2].text != t[c.name.back()].text;
        if (!other_symbol) return k;
    }
    // Every stated value of the new one's kind is named as another quantity than the word w names:
    // by a quantity's noun ("The wavelength is 550 nm") or an input's symbol ("D = 1 m"). (Not one
    // named by a symbol alone where w is a noun of its kind: "P = 6.28 s; later the time was
    // updated to 7.85 s".)
    const auto input_symbol = [&](std::string_view x) {
        return std::ranges::any_of(model.procedures, [&](const Procedure& p) {
            return std::ranges::any_of(p.inputs, [&](const InputSpec& in) { return engine_detail::lower_text(in.symbol) == x; });
        });
    };
    const auto named_otherwise = [&](std::string_view w, bool by_symbol) {
        return !kind.empty() && std::ranges::all_of(kind, [&](std::size_t k) {
            // (As far back as its clause goes: "the apoapsis distance from the centre of the central
            // body equal to 1.016711 au".)
            const WordSet words = words_naming(t, k, 16);
            if (words.contains(std::string(w))) return false;
            if (std::ranges::any_of(words, [&](const std::string& x) { return quantity_noun(model, x); })) return true;
            return by_symbol && k >= 2 && mark_in(t[k - 1], "=:") && t[k - 2].kind == token_word && input_symbol(t[k - 2].lower);
        });
    };
    if (!c.name.empty() && !c.loose) {
        // A name that names none of the stated values: a symbol ("Sorry, I meant m = 13.5") or a
        // thing ("if the star is 1.2 Rsun") states a value of its own.
        for (std::size_t n : c.name) {
            const std::string& w = t[n].lower;
            if (count_chars(w) <= 2 || w.find('_') != std::string::npos ||
                std::ranges::any_of(w, [](char ch) { return ch >= '0' && ch <= '9'; }))
                return std::nullopt;
            const std::string_view thing = thing_class(normalize_word(without_apostrophes(w)));
            if (!thing.empty() && thing != "orbit") return std::nullopt;
            // ("D = 1 m; lam grew to 2e-7 m", "lat = 45 deg; dec grew to 0 deg": an input's symbol that
            // no stated value is written with names its own quantity.)
            if (c.changes && input_symbol(w) && named_otherwise(w, true)) {
                own = true;
                return std::nullopt;
            }
            // ("The star has radius 1 Rsun. The orbit shrank to 0.05 au.": the orbit's own size.)
            if (thing == "orbit" && c.changes && named_otherwise(w, false)) {
                own = true;
                return std::nullopt;
            }
            // ("The latitude is 50 deg. If the declination were 20 deg, ...", "The wavelength is 550 nm.
            // The aperture rose to 0.2 m."): a supposed case or a change of a quantity no stated value
            // is named as states a value of its own, the new value of the quantity it names.
            if (quantity_noun(model, normalize_word(without_apostrophes(w)))) {
                if (!c.changes && !c.correction) return std::nullopt;
                if (named_otherwise(normalize_word(without_apostrophes(w)), false)) {
                    own = true;
                    return std::nullopt;
                }
            }
        }
        if (c.weak) return std::nullopt;
    }
    // ("The periapsis is 7000 km; the apoapsis became 12000 km": a change of the other of a pair is
    // of no stated value of the one.)
    if (c.changes && !c.correction && !c.name.empty() && !kind.empty() &&
        std::ranges::all_of(kind, [&](std::size_t k) { return paired_apart(t, k, c); })) {
        own = true;
        return std::nullopt;
    }
    if (kind.size() == 1 && (c.name.empty() || c.loose || !bare || c.correction)) return kind[0];
    // ("Omega_m was 0.3 in the draft; switched to 0.315", "was using a 20 mm eyepiece, upgraded to a
    // 10 mm": a change that names nothing changes the last value of its kind.)
    if (!kind.empty() && c.elided) {
        // (A bare number only of the clause just before: "Omega_m was 0.3 in the draft; switched
        // to 0.315".)
        std::size_t ends = 0;
        for (std::size_t k = kind.back(); k < c.first; ++k) ends += clause_end(t[k]) ? 1 : 0;
        if (!bare || ends <= 1) return kind.back();
    }
    // ("Hubble constant 70 km/s/Mpc, revised to 67.4": a bare number changes the value said right
    // before it, in its unit.)
    if (kind.empty() && bare && c.elided && !c.correction)
        for (std::size_t k = c.first; k-- > 0;) {
            if (clause_end(t[k])) break;
            if (value_token(t, units, k)) return k;
        }
    // ("JD of 2000 January 1 at 12h. Now make it the same date and time in 2001.": a bare whole
    // number corrects the one bare whole number said before with as many digits.)
    if (bare && c.correction && (c.name.empty() || c.loose) && kind.size() > 1) {
        auto whole_digits = [&](std::size_t k) -> std::size_t {
            const std::string& x = t[k].text;
            return !x.empty() && std::ranges::all_of(x, [](char ch) { return ch >= '0' && ch <= '9'; }) ? x.size() : 0;
        };
        const std::size_t digits = whole_digits(c.value);
        std::vector<std::size_t> alike;
        for (std::size_t k : kind)
            if (digits >= 3 && !units.after[k] && whole_digits(k) == digits) alike.push_back(k);
        if (alike.size() == 1) return alike[0];
    }
    if (!kind.empty() && c.correction && (c.name.empty() || c.loose)) return kind.back();
    return std::nullopt;
}

// "higher up", "further out", "deeper in": words after a value that say it is of another place.
bool moved_on(Tokens t, std::size_t k) {
    if (k + 1 < t.size() && word_in(t[k], {"higher", "lower", "further", "farther", "deeper", "closer", "nearer"}) &&
        word_in(t[k + 1], {"up", "down", "out", "in", "inside", "outside", "away", "on"}))
        return true;
    return k < t.size() && word_in(t[k], {"upstream", "downstream", "outward", "outwards", "inward", "inwards", "further",
                                         "farther", "elsewhere"});
}

// The asking sentence names a place ("at the footpoint", "near Mercury", "in the core").
bool asks_at_place(Tokens t, std::pair<std::size_t, std::size_t> asking) {
    for (std::size_t k = asking.first; k < asking.second && k < t.size(); ++k)
        if (NamedPlace p = named_place(t, k, asking.second); !p.key.empty() && !p.owner) return true;
    return false;
}

// The question asks of the case before its change ("What was v_A upstream, before the shock?",
// "its temperature today, before that", "the original orbit").
// (Not "before the burn": the speed before the burn is a quantity of a burn's capabilities.)
// A time of day or a day at token k ("noon", "14:00", "Monday"), in one spelling; empty where none.
std::string time_at(Tokens t, std::size_t k) {
    if (k >= t.size()) return {};
    if (t[k].stamp) return t[k].lower;
    if (word_in(t[k], {"noon", "midday", "midnight", "dawn", "dusk", "sunrise", "sunset", "monday", "tuesday", "wednesday",
                       "thursday", "friday", "saturday", "sunday"}))
        return t[k].lower;
    if (t[k].kind == token_number && k + 2 < t.size() && t[k + 1].text == ":" && !t[k + 1].spaced && t[k + 2].kind == token_number)
        return t[k].text + ":" + t[k + 2].text;
    // ("in January", "in March": a month, with its capital.)
    if (k > 0 && word_in(t[k - 1], {"in", "during"}) && month_word(t[k]))
        return t[k].lower;
    // ("2 pm", "two pm".)
    if (k + 1 < t.size() && word_in(t[k + 1], {"pm", "am"}) &&
        (t[k].kind == token_number || word_in(t[k], {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                                     "ten", "eleven", "twelve"})))
        return t[k].lower + " " + t[k + 1].lower;
    return {};
}

}  // namespace

bool asks_before_change(Tokens t) {
    const auto [start, end] = asking_sentence(t);
    // ("At noon the field was 30 nT; by 14:00 it had risen to 45 nT. Magnetic pressure at noon?": the
    // change is of another time than the one asked.)
    std::string asked;
    for (std::size_t k = start; k < end && k < t.size() && asked.empty(); ++k) asked = time_at(t, k);
    if (!asked.empty()) {
        // The time a change is said at, in its own clause ("by 14:00 it had risen to", "rose to 3.2 in
        // February", "switched to 8 nT at 12:30"): a change at another time than the asked one is none
        // of the asked time's.
        const auto parts = [&](std::size_t j) {
            return clause_end(t[j]) || mark_in(t[j], ",;") || word_in(t[j], {"and", "but", "then", "while", "whereas"});
        };
        bool timed = false;
        for (std::size_t v = 0; v < start && v < t.size(); ++v) {
            if (!change_verb(t[v])) continue;
            std::size_t from = v, to = v + 1;
            while (from > 0 && !parts(from - 1)) --from;
            while (to < start && !parts(to)) ++to;
            // ("At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. ... at 09:00?", "a flare
            // began at 10:20; by then T had climbed to 1e7 K": a change at a time counted from another, said
            // anywhere in its sentence before it, is at neither the time counted from nor, for all this
            // reader reads, the one asked.)
            for (std::size_t k = v; k-- > 0 && !clause_end(t[k]);)
                if (relative_time_at(t, k)) return true;
            for (std::size_t k = from; k < to; ++k) {
                if (relative_time_at(t, k)) return true;
                if (const std::string then = time_at(t, k); !then.empty()) {
                    if (then != asked) return true;
                    timed = true;
                    break;
                }
            }
        }
        if (!timed)
            for (std::size_t k = 1; k < start && k < t.size(); ++k)
                if (word_in(t[k - 1], {"by", "after", "until", "till"}))
                    if (const std::string then = time_at(t, k); !then.empty() && then != asked) return true;
    }
    for (std::size_t k = start; k < end && k < t.size(); ++k) {
        if (word_in(t[k], {"originally", "initially", "previously"})) return true;
        // ("the original case"; "the initial circular orbit" names a quantity.)
        if (word_in(t[k], {"original", "initial", "previous", "old", "earlier", "former"}) && k + 1 < t.size() &&
            word_in(t[k + 1], {"case", "value", "values", "one", "state", "situation", "setup", "configuration", "estimate",
                               "figure", "number", "measurement", "reading", "fit", "solution"}))
            return true;
        if (word_in(t[k], {"before"}) && k + 1 < t.size() &&
            (word_in(t[k + 1], {"that", "it", "this", "then", "them"}) ||
             (word_in(t[k + 1], {"the"}) && k + 2 < t.size() &&
              word_in(t[k + 2], {"change", "changes", "shock", "outburst", "correction", "compression", "revision",
                                 "collapse", "accretion", "merger", "expansion", "brightening", "flare", "eruption", "impact",
                                 "explosion", "event", "encounter", "heating", "cooling", "burst", "storm"}))))
            return true;
    }
    return false;
}

namespace {

// Values the question itself doubts: "but one of those tens is wrong", "the field was 40 nT but
// I think that's wrong" (with or without a value that replaces it), "the 1e5 should be 1e6"
// where two values read 1e5.
// The values said in the sentence before token k, or in the one before it where its own says
// none before k.
std::vector<std::size_t> values_before(Tokens t, const QuestionUnits& units, std::size_t k) {
    std::vector<std::size_t> out;
    std::size_t j = k;
    for (int sentences = 0; sentences < 2 && out.empty(); ++sentences) {
        while (j > 0 && !clause_end(t[j - 1])) {
            --j;
            // (Not a date or a time of day the sentence says it at: "on 20 April that value was
            // superseded", "at 02:30 the operator deleted that point".)
            // (Nor a year: "in the 2022 revision that entry was withdrawn".)
            const bool year = t[j].kind == token_number && !units.after[j] && t[j].text.size() == 4 &&
                              std::ranges::all_of(t[j].text, [](char c) { return c >= '0' && c <= '9'; }) &&
                              t[j].number >= 1000 && t[j].number < 3000;
            if (value_token(t, units, j) && !date_number(t, units, j) && !clock_part(t, j) && !year) out.push_back(j);
        }
        while (j > 0 && clause_end(t[j - 1])) --j;  // past the marks ("...")
    }
    return out;
}

// Whether the value at j is named by the words `name` (a quantity named as "the radius", "the
// eyepiece") or the symbol `name` ("B"): by the words or the symbol right before it, or by an
// input of that symbol whose meaning says the words.
bool value_named(Tokens t, const Model& model, std::size_t j, const std::vector<std::string>& name) {
    std::size_t first = j;
    while (first > 0 && !clause_end(t[first - 1]) && !mark_in(t[first - 1], ",") && t[first - 1].kind != token_number &&
           j - first < 6)
        --first;
    for (std::size_t x = first; x < j; ++x) {
        if (t[x].kind != token_word) continue;
        const std::string w = normalize_word(t[x].lower);
        for (const std::string& n : name) {
            if (w == n || (name.size() == 1 && t[x].text == n)) return true;
            // "R = 2.1 Rsun" named "the radius": an input of that symbol means it.
            if (x + 1 < j && mark_in(t[x + 1], "="))
                for (const Procedure& p : model.procedures)
                    for (const InputSpec& in : p.inputs)
                        if (in.symbol == t[x].text && std::ranges::find(model_text_words(in.meaning), n) != model_text_words(in.meaning).end())
                            return true;
        }
    }
    return false;
}

void doubt_values(std::vector<QuestionToken>& tokens, const QuestionUnits& units, const Model& model) {
    const Tokens t(tokens);
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        // "that's wrong", "this is wrong", "it may be wrong", "not sure about that", "that reading
        // is invalid", "it's a blend artefact", "that's from the wrong spectrum".
        const bool wrong = (word_in(t[k], {"that's", "thats", "it's", "that", "this", "it", "which"}) &&
                            [&] {
                                std::size_t j = k + 1;
                                const auto figure = [&](std::size_t x) {
                                    return x < t.size() && word_in(t[x], {"reading", "value", "number", "figure", "measurement",
                                                                          "estimate", "one", "result", "entry"});
                                };
                                // ("that observed figure was a typing slip": a word of which figure first.)
                                if (!t[k].lower.ends_with("'s") && t[j].kind == token_word && !figure(j) && figure(j + 1) &&
                                    !word_in(t[j], {"is", "was", "may", "might", "could", "be"}))
                                    ++j;
                                if (figure(j) && !t[k].lower.ends_with("'s"))
                                    ++j;
                                const std::size_t verbs = j;
                                while (j < t.size() && j < verbs + 3 && word_in(t[j], {"is", "was", "may", "might", "could", "be", "probably"})) ++j;
                                if (j >= t.size()) return false;
                                const bool contracted = t[k].lower.ends_with("'s") || t[k].lower == "thats";
                                if (j == verbs && !contracted) return false;
                                // (A few words before the word that says so: "a blend artefact", "from the wrong spectrum".)
                                for (std::size_t w = j; w < t.size() && w < j + 4 && !clause_end(t[w]) && !mark_in(t[w], ",");
                                     ++w) {
                                    if (word_in(t[w], {"not", "never", "no", "hardly"})) return false;
                                    if (word_in(t[w], {"off"}) && w == j) return true;
                                    if (rejects_value(t[w])) return true;
                                    // ("a typing slip", "a slip of the pen": a slip made.)
                                    if (word_in(t[w], {"slip"}) && w > 0 && word_in(t[w - 1], {"a", "typing", "clerical", "copying"}))
                                        return true;
                                    if (t[w].kind != token_word) return false;
                                }
                                return false;
                            }()) ||
                           (word_in(t[k], {"not"}) && word_in(t[k + 1], {"sure"}) && word_in(t[k + 2], {"about", "of"})) ||
                           // "it cannot be trusted", "can't be trusted".
                           (word_in(t[k], {"cannot", "can't", "cant"}) && word_in(t[k + 1], {"be"}) && word_in(t[k + 2], {"trusted", "used", "right"}));
        // ("one of those tens is wrong"; not "a planet transits one of them".)
        const bool one_of = word_in(t[k], {"one"}) && word_in(t[k + 1], {"of"}) && [&] {
            for (std::size_t j = k + 2; j < t.size() && !clause_end(t[j]); ++j)
                if (word_in(t[j], {"off", "should"}) || rejects_value(t[j])) return true;
            return false;
        }();
        // ("at 02:30 the operator deleted that point as interference", "Rev B struck that figure out":
        // the value before it withdrawn, where the clause puts none in its place.)
        const bool withdrawn = word_in(t[k], {"deleted", "removed", "dropped", "discarded", "withdrew", "retracted", "scrapped",
                                              "rejected", "struck", "scratched", "binned", "excluded", "cancelled", "canceled",
                                              "erased", "voided", "invalidated", "junked", "ditched", "superseded"}) &&
                               word_in(t[k + 1], {"that", "this", "it", "those", "these"}) && [&] {
                                   std::size_t j = k + 2;
                                   if (j < t.size() && word_in(t[j], {"point", "value", "figure", "number", "reading",
                                                                      "measurement", "entry", "estimate", "result", "datum",
                                                                      "one", "data"}))
                                       ++j;
                                   for (; j < t.size() && !clause_end(t[j]); ++j)
                                       if (t[j].kind == token_number || t[j].kind == token_list ||
                                           word_in(t[j], {"with", "by", "for", "to", "instead"}))
                                           return false;
                                   return true;
                               }();
        // ("Rev B struck the parking orbit out", "crossed the radius out": a value taken out by the name
        // of its quantity.)
        std::vector<std::string> struck_name;
        if (!wrong && !one_of && !withdrawn && word_in(t[k], {"struck", "crossed", "scratched", "ruled"})) {
            std::size_t j = k + 1;
            if (word_in(t[j], {"the", "its", "their", "our"})) ++j;
            std::vector<std::string> words;
            for (; j < t.size() && j < k + 6 && t[j].kind == token_word && !word_in(t[j], {"out"}); ++j)
                words.push_back(normalize_word(without_apostrophes(t[j].lower)));
            if (!words.empty() && j < t.size() && word_in(t[j], {"out"})) struck_name = std::move(words);
        }
        if (!struck_name.empty()) {
            // (The last value before it whose own words, in its clause, name that quantity.)
            for (std::size_t v = k; v-- > 0;) {
                if (!value_token(t, units, v) || date_number(t, units, v)) continue;
                bool named = false;
                for (std::size_t x = v; x-- > 0 && v - x <= 4;) {
                    if (clause_end(t[x]) || t[x].kind == token_number) break;
                    if (t[x].kind != token_word || is_stop_word(t[x].lower)) continue;
                    const std::string w = normalize_word(without_apostrophes(t[x].lower));
                    named = named || std::ranges::find(struck_name, w) != struck_name.end();
                }
                if (named) {
                    tokens[v].doubted = 1;
                    break;
                }
            }
            continue;
        }
        if (!wrong && !one_of && !withdrawn) continue;
        // The value it doubts: the last one said before it; "one of those" doubts each of that number.
        const std::vector<std::size_t> before = values_before(t, units, k);
        if (before.empty()) continue;
        const std::optional<std::size_t> last = before.front();
        if (one_of) {
            for (std::size_t j = 0; j < k; ++j)
                if (value_token(t, units, j) && t[j].number == t[*last].number) tokens[j].doubted = 1;
        } else {
            tokens[*last].doubted = 1;
        }
    }
    // "T 5e4 K, n = 1e18 m^-3 — scratch that, wrong run", "B = 50000 nT — no, ignore that", "don't
    // use it", "never mind that figure", "leave it out": the values said before it are taken back;
    // "strike the temperature", "scratch the eyepiece", "don't trust B": those of the quantity it names.
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        std::size_t at = k;
        if (word_in(t[k], {"don't", "dont", "never"}) || (word_in(t[k], {"do"}) && word_in(t[k + 1], {"not"})))
            at = word_in(t[k], {"do"}) ? k + 2 : k + 1;
        // (Said to the reader: "..., ignore that", "no, strike the temperature"; not "the two moons
        // we ignore".)
        if (k > 0 && t[k - 1].kind == token_word &&
            !word_in(t[k - 1], {"no", "so", "just", "please", "pls", "plz", "and", "then", "oh", "oops", "sorry", "actually",
                                "hmm", "ok", "okay", "wait"}) &&
            // ("I retract that": a value the writer takes back; not "the moons we ignore".)
            !(word_in(t[k - 1], {"i", "we"}) && word_in(t[k], {"retract", "withdraw", "cancel"})))
            continue;
        const bool leave = at == k && word_in(t[k], {"leave"});
        const bool dismiss = at < t.size() &&
                             ((at == k && (leave || word_in(t[k], {"scratch", "ignore", "disregard", "forget", "strike", "erase",
                                                                    "discard", "delete", "retract", "withdraw", "cancel"}))) ||
                              (at > k && word_in(t[at], {"use", "trust", "mind"})));
        if (!dismiss || at + 1 >= t.size()) continue;
        std::size_t object = at + 1;
        std::vector<std::string> name;
        if (!leave && at == k && (clause_end(t[object]) || mark_in(t[object], ")"))) {
            // "..., disregard." — said of what came before.
            object = at;
        } else if (word_in(t[object], {"that", "this", "it", "those", "these", "them"})) {
            if (object + 1 < t.size() && word_in(t[object + 1], {"figure", "value", "number", "one", "reading", "measurement",
                                                                 "estimate", "result", "entry"}))
                ++object;
        } else if (word_in(t[object], {"the"}) || (t[object].kind == token_word && !is_stop_word(t[object].lower) && at > k)) {
            // The quantity it names: "the radius", "the apoapsis", "B".
            std::size_t w = word_in(t[object], {"the"}) ? object + 1 : object;
            for (; w < t.size() && w < object + 4 && t[w].kind == token_word && !is_clause_word(t[w].lower) &&
                   !word_in(t[w], {"out", "value", "figure", "number", "one", "reading"});
                 ++w)
                name.push_back(word_in(t[object], {"the"}) ? normalize_word(t[w].lower) : t[w].text);
            if (name.empty()) continue;
            object = w - 1;
        } else {
            continue;
        }
        if (leave && !(object + 1 < t.size() && word_in(t[object + 1], {"out"}))) continue;
        // (Only where nothing is said in their place: not "scratch that, om=0.27", "scratch that, I
        // want the electron", which correct them.)
        bool replaced = false;
        for (std::size_t rest = object + 1; rest < t.size() && !clause_end(t[rest]) && !mark_in(t[rest], ")"); ++rest)
            replaced = replaced || t[rest].kind == token_number || t[rest].kind == token_list ||
                       word_in(t[rest], {"want", "wanted", "use", "meant", "mean", "instead", "rather", "should", "make", "put",
                                         "take", "try"});
        if (replaced) continue;
        for (std::size_t j : values_before(t, units, k))
            if (name.empty() || value_named(t, model, j, name)) tokens[j].doubted = 1;
    }
    // "The header says the magnitude is 14.5, but the header is bogus": what a source said, where
    // the question rejects the source.
    for (std::size_t k = 2; k + 3 < t.size(); ++k) {
        if (!word_in(t[k], {"but", "however"}) || !word_in(t[k + 1], {"the"}) || t[k + 2].kind != token_word) continue;
        std::size_t v = k + 3;
        if (!word_in(t[v], {"is", "was", "are", "were"})) continue;
        while (v + 1 < t.size() && word_in(t[v + 1], {"totally", "completely", "clearly", "simply", "obviously", "known"})) ++v;
        if (v + 1 >= t.size() || !rejects_value(t[v + 1])) continue;
        bool named = false;
        std::size_t first = k;
        while (first > 0 && !clause_end(t[first - 1])) --first;
        for (std::size_t j = first; j < k; ++j) named = named || (t[j].kind == token_word && t[j].lower == t[k + 2].lower);
        if (!named) continue;
        for (std::size_t j = first; j < k; ++j)
            if (value_token(t, units, j)) tokens[j].doubted = 1;
    }
    // "the 1e5 should be 1e6": the old value named by its number, where several read so.
    for (std::size_t k = 0; k + 3 < t.size(); ++k) {
        if (!value_token(t, units, k) || !word_in(t[k + 1], {"should", "must"}) || !word_in(t[k + 2], {"be"})) continue;
        std::vector<std::size_t> same;
        for (std::size_t j = 0; j < k; ++j)
            if (value_token(t, units, j) && t[j].number == t[k].number) same.push_back(j);
        if (same.size() > 1)
            for (std::size_t j : same) tokens[j].doubted = 1;
        // (Read no further either way: where one value reads so, the change below replaces it.)
        if (same.size() > 1) tokens[k].doubted = 1;
    }
}

// "the density rose to 40 cm^-3 and B to 25 nT": a verb of change said once for two
// quantities is said again before the second, so that each change reads as one of its own.
void repeat_shared_change_verbs(std::vector<QuestionToken>& tokens) {
    std::optional<QuestionUnits> read;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const Tokens t(tokens);
        if (!change_verb(t[i]) || !word_in(t[i + 1], {"to"})) continue;
        if (!read) read = question_units(tokens);
        const QuestionUnits& units = *read;
        const std::optional<std::size_t> v = value_after(t, units, i + 2, 2);
        if (!v || multiple_after(t, units, *v)) continue;
        const std::size_t at = value_end(t, units, *v);
        if (at + 3 >= t.size() || !(word_in(t[at], {"and"}) || mark_in(t[at], ","))) continue;
        std::size_t k = at + 1;
        if (word_in(t[k], {"and"})) ++k;
        const std::size_t named = k;
        while (k < t.size() && k < named + 3 && t[k].kind == token_word && !word_in(t[k], {"to"}) && !change_verb(t[k])) ++k;
        if (k == named || k >= t.size() || !word_in(t[k], {"to"}) || name_between(t, named, k).empty()) continue;
        const std::optional<std::size_t> next = value_after(t, units, k + 1, 2);
        if (!next || multiple_after(t, units, *next)) continue;
        QuestionToken verb = tokens[i];
        verb.spaced = true;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(k), std::move(verb));
        read.reset();
        i = k;
    }
}

// The new value's tokens `with`, put where the old one stood in `tokens` [from, to): marked as restated,
// with what the question wrote there, for a message that quotes the place to quote it as written.
void mark_restated(std::vector<QuestionToken>& with, const std::vector<QuestionToken>& tokens, std::size_t from, std::size_t to) {
    std::string old;
    for (std::size_t k = from; k < to && k < tokens.size(); ++k) old += (k > from && tokens[k].spaced ? " " : "") + written_text(tokens[k]);
    with.front().restated = static_cast<std::uint8_t>(std::min<std::size_t>(with.size(), 255));
    with.front().replaced = std::move(old);
}

// "The obsolete parallax of 5 mas was replaced by 6 mas": the words before the old value, in its
// clause, that said it was wrong or of before were said of it, and go with it where the new value
// takes its place at `at`.
void drop_old_qualifiers(std::vector<QuestionToken>& tokens, std::size_t at) {
    for (std::size_t k = at, n = 0; k > 0 && n < 6 && !clause_end(tokens[k - 1]) && tokens[k - 1].kind != token_number; ++n) {
        --k;
        if (tokens[k].kind == token_word &&
            (rejects_value(tokens[k]) || word_in(tokens[k], {"old", "former", "previous", "original", "earlier", "prior"})))
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

}  // namespace

namespace {

// "Start of pass: B = 50000 nT. Half an hour later the magnetometer read 42000 nT. Gyrofrequency
// half an hour later?": where the question asks at a time counted from another, a value stated
// before that time of a quantity stated again after it is of the earlier time; which one the
// asked time has, where no change says so, is not sure.
void doubt_values_of_earlier_times(std::vector<QuestionToken>& tokens) {
    const Tokens t(tokens);
    const auto [start, end] = asking_sentence(t);
    bool asks_later = false;
    for (std::size_t k = start; k < end && k < t.size() && !asks_later; ++k) asks_later = relative_time_at(t, k);
    if (!asks_later) return;
    std::size_t later = start;
    for (std::size_t k = 0; k < start && later == start; ++k)
        if (relative_time_at(t, k)) later = k;
    if (later == start) return;
    const QuestionUnits units = question_units(t);
    for (std::size_t j = 0; j < later; ++j) {
        if (!value_token(t, units, j) || t[j].restated || t[j].doubted || date_number(t, units, j)) continue;
        for (std::size_t v = later; v < start; ++v)
            if (value_token(t, units, v) && !t[v].doubted && same_dimension(units, j, v)) {
                tokens[j].doubted = 2;
                break;
            }
    }
}

}  // namespace

void read_changed_values(std::vector<QuestionToken>& tokens, const Model& model) {
    // (The units are read again only where the tokens changed: doubting a value leaves them.)
    std::optional<QuestionUnits> read{question_units(tokens)};
    doubt_values(tokens, *read, model);
    if (asks_before_change(Tokens(tokens))) return;
    const std::size_t before = tokens.size();
    repeat_shared_change_verbs(tokens);
    if (tokens.size() != before) read.reset();
    // (A question changes a few values at most; each change is read against the question as the
    // ones before it left it.)
    for (int round = 0; round < 4; ++round) {
        if (!read) read = question_units(tokens);
        const QuestionUnits& units = *read;
        const Tokens t(tokens);
        const std::vector<ChangeClause> clauses = change_clauses(t, units);
        const std::pair<std::size_t, std::size_t> asking = asking_sentence(t);
        bool changed = false;
        for (const ChangeClause& c : clauses) {
            if (tokens[c.value].doubted) continue;
            // ("...; near Jupiter the field has dropped to 1 nT. What is the proton beta at 1 au?":
            // a change said of another place than the asked one changes nothing the question asks.)
            if (place_apart(t, c.value, asking)) continue;
            // ("The field at the footpoint is 1200 G and it drops to 40 G higher up. ... at the
            // footpoint?": a change said of going elsewhere, where the question asks of a place.)
            if (moved_on(t, value_end(t, units, c.value)) && asks_at_place(t, asking)) continue;
            // ("mars mass is six point four two times ten to the twenty three kg sorry six point four
            // one seven": a bare number that corrects a number this reader does not read corrects
            // no value it reads.)
            if (c.correction && !units.after[c.value]) {
                std::size_t k = c.first;
                while (k > 0 && t[k - 1].kind != token_number) --k;
                if (k > 0 && !value_token(t, units, k - 1) && t[k - 1].in_words) {
                    tokens[c.value].doubted = 3;
                    changed = true;
                    break;
                }
            }
            bool own = false;
            std::optional<std::size_t> old = changed_value(model, t, units, c, own);
            // ("planned for 12 March 2024 ... moved to 14 March 2024", "March 15 - no wait, March 16": a
            // part of a date changes only the same part of another, a day a day and a year a year.)
            if (old && (date_number(t, units, *old) || date_number(t, units, c.value))) {
                const auto day = [&](std::size_t j) { return t[j].number >= 1 && t[j].number <= 31; };
                if (!date_number(t, units, *old) || !date_number(t, units, c.value) || day(*old) != day(c.value)) continue;
            }
            // ("the 1e5 should be 1e6": named by its number.)
            if (c.old_number) {
                std::size_t same = 0, at = 0;
                for (std::size_t j = 0; j < c.first; ++j)
                    if (value_token(t, units, j) && t[j].number == t[*c.old_number].number) {
                        at = j;
                        ++same;
                    }
                old = same == 1 ? std::optional(at) : std::nullopt;
            }
            // ("the albedo rises from 0.30 to 0.50": the words from the verb to the new value go,
            // so that the name before it names it.)
            // ("my 25 mm eyepiece got replaced by a 6 mm one": the new value in the old one's place,
            // and the words that change it gone.)
            if (c.old_at) {
                if (tokens[*c.old_at].doubted || tokens[c.value].doubted) continue;
                if (*c.old_at > c.verb) {
                    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(c.verb), tokens.begin() + static_cast<std::ptrdiff_t>(c.value));
                } else {
                    const std::size_t new_end = value_end(t, units, c.value);
                    std::vector<QuestionToken> with(tokens.begin() + static_cast<std::ptrdiff_t>(c.value),
                                                    tokens.begin() + static_cast<std::ptrdiff_t>(new_end));
                    with.front().spaced = tokens[*c.old_at].spaced;
                    mark_restated(with, tokens, *c.old_at, value_end(t, units, *c.old_at));
                    std::size_t end = c.end;
                    // ("a 6 mm one": the word that stands for the thing goes too.)
                    if (end < tokens.size() && word_in(tokens[end], {"one", "ones"})) ++end;
                    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(c.verb), tokens.begin() + static_cast<std::ptrdiff_t>(end));
                    // (The verb's helpers before it go with it: "got", "was", "has been".)
                    std::size_t verb = c.verb;
                    while (verb > *c.old_at + 1 && word_in(tokens[verb - 1], {"got", "was", "were", "is", "been", "has", "had", "have", "gets"})) {
                        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(verb - 1));
                        --verb;
                    }
                    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*c.old_at),
                                 tokens.begin() + static_cast<std::ptrdiff_t>(value_end(t, units, *c.old_at)));
                    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(*c.old_at), with.begin(), with.end());
                    drop_old_qualifiers(tokens, *c.old_at);
                }
                changed = true;
                break;
            }
            // ("... dec2 = 0 deg. Then p is now 1.25 m": a change for sure whose old value this
            // reader cannot tell leaves that value and every one it may be unsure: no form holds
            // the old one.)
            // (The aperture "rose to 0.2 m" beside a wavelength: its own new value, read where it is said.)
            if (!old && own) continue;
            if (!old && c.changes && !c.weak) {
                bool any = false;
                // (Not the day of a date: "On 3 March the magnitude was set to 3.6".)
                for (std::size_t k = 0; k < c.first; ++k)
                    if (value_token(t, units, k) && !tokens[k].doubted && same_dimension(units, k, c.value) &&
                        !date_number(t, units, k)) {
                        tokens[k].doubted = 2;
                        any = true;
                    }
                if (any) {
                    tokens[c.value].doubted = 3;
                    changed = true;
                    break;
                }
            }
            if (!old || tokens[*old].doubted) continue;
            // ("a parallax of 7.9 mas ... scratch that, the 7.9 mas came from a bad frame": the same value
            // taken back and said again is no new one; what the words say of it, the reading of its tie
            // reads. "z is 1. or rather, the photometric redshift is 1" says which it is.)
            if (t[*old].number == t[c.value].number &&
                (units.after[*old] ? units.after[*old]->unit_text : std::string()) ==
                    (units.after[c.value] ? units.after[c.value]->unit_text : std::string()) &&
                std::any_of(t.begin() + static_cast<std::ptrdiff_t>(std::min(c.first, c.value)),
                            t.begin() + static_cast<std::ptrdiff_t>(c.value), [](const QuestionToken& w) {
                                return word_in(w, {"scratch", "ignore", "forget", "strike", "disregard", "discard", "no",
                                                   "nope", "not"});
                            }))
                continue;
            // ("Omega_m 0.32; actually the 0.32 is a typo": the same value named again as what the words
            // after it are said of, no new one.)
            if (t[*old].number == t[c.value].number &&
                (units.after[*old] ? units.after[*old]->unit_text : std::string()) ==
                    (units.after[c.value] ? units.after[c.value]->unit_text : std::string()) &&
                value_end(t, units, c.value) < t.size() &&
                word_in(t[value_end(t, units, c.value)], {"is", "was", "are", "were", "seems", "seemed", "looks", "looked", "came",
                                                          "comes", "has", "had"}))
                continue;
            if (c.restated) {
                const std::size_t from = *old, to = value_end(t, units, from);
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
                changed = true;
                break;
            }
            // The new value, with its unit where it has one, in the old one's place.
            const std::size_t old_end = units.after[c.value] ? value_end(t, units, *old) : *old + 1;
            std::vector<QuestionToken> with(tokens.begin() + static_cast<std::ptrdiff_t>(c.value),
                                            tokens.begin() + static_cast<std::ptrdiff_t>(value_end(t, units, c.value)));
            with.front().spaced = tokens[*old].spaced;
            mark_restated(with, tokens, *old, old_end);
            // The words that change it are read no further, with the mark that sets them apart.
            std::size_t first = c.first, end = c.end;
            // (Not the old value's own unit: "The old parallax of 5 mas was replaced by 6 mas".)
            if (*old < first && first < old_end) first = old_end;
            while (first > 0 && (mark_in(tokens[first - 1], "-,") || tokens[first - 1].text == "...") && first - 1 > old_end) --first;
            if (end < tokens.size() && mark_in(tokens[end], ",") ) ++end;
            // (A sentence of the change alone goes whole: "Actually, use 45000 nT.")
            if ((first == 0 || clause_end(tokens[first - 1])) && end < tokens.size() && clause_end(tokens[end])) ++end;
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.begin() + static_cast<std::ptrdiff_t>(end));
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*old), tokens.begin() + static_cast<std::ptrdiff_t>(old_end));
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(*old), with.begin(), with.end());
            drop_old_qualifiers(tokens, *old);
            changed = true;
            break;
        }
        if (!changed) break;
        read.reset();
    }
    doubt_values_of_earlier_times(tokens);
}

}  // namespace vel

namespace vel {
namespace {

// A word that says a quantity went up or down by a factor ("doubled", "halves").
bool factor_verb(const QuestionToken& t) {
    return word_in(t, {"doubled", "halved", "tripled", "quadrupled", "doubles", "halves", "triples", "quadruples",
                       "doubling", "halving", "tripling"});
}

// The imperative of one ("Triple that luminosity", "double the field").
bool factor_command(Tokens t, std::size_t k) {
    return word_in(t[k], {"double", "triple", "halve", "quadruple"}) && k + 1 < t.size() &&
           word_in(t[k + 1], {"that", "the", "it", "its", "this"});
}

// The quantity a comparative alone says ("brighter" a magnitude, "hotter" a temperature).
std::string_view comparative_quantity(std::string_view w) {
    struct Said {
        std::string_view word;
        std::string_view quantity;
    };
    static constexpr Said said[] = {{"brighter", "magnitude"}, {"fainter", "magnitude"},   {"dimmer", "magnitude"},
                                    {"brightens", "magnitude"}, {"dims", "magnitude"},     {"fades", "magnitude"},
                                    {"hotter", "temperature"}, {"cooler", "temperature"}, {"colder", "temperature"},
                                    {"warmer", "temperature"}, {"farther", "distance"},   {"further", "distance"},
                                    {"closer", "distance"},    {"nearer", "distance"},    {"denser", "density"},
                                    {"stronger", "field"},     {"weaker", "field"},       {"heavier", "mass"},
                                    {"lighter", "mass"},       {"faster", "speed"},       {"slower", "speed"}};
    for (const Said& s : said)
        if (s.word == w) return s.quantity;
    return {};
}

bool change_by_word(const QuestionToken& t) {
    return change_verb(t) || word_in(t, {"brightens", "brightened", "dims", "fades", "faded", "up", "down", "grows", "shrinks",
                                         "weakens", "weakened", "strengthens", "strengthened", "decays", "decayed",
                                         "declines", "declined", "swells", "swelled"});
}

}  // namespace

std::vector<RelativeChange> relative_changes(Tokens t, const QuestionUnits& units) {
    std::vector<RelativeChange> out;
    auto clause_start = [&](std::size_t k) {
        std::size_t first = k;
        while (first > 0 && !clause_end(t[first - 1]) && !mark_in(t[first - 1], ",:") && !(t[first - 1].text == "-" && t[first - 1].spaced) &&
               !word_in(t[first], {"if", "suppose", "assume", "imagine"}) && k - first < 16)
            --first;
        return first;
    };
    auto add = [&](std::size_t first, std::size_t at, std::size_t end, std::vector<std::size_t> name, std::string_view quantity) {
        if (!out.empty() && out.back().end > first) return;
        RelativeChange c;
        c.first = first;
        c.end = std::min(end, t.size());
        c.name = std::move(name);
        c.quantity = std::string(quantity);
        for (std::size_t k = at; k < c.end; ++k) c.said += (k > at && t[k].spaced ? " " : "") + t[k].text;
        out.push_back(std::move(c));
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        // "if its radius were halved", "the density doubled", "a black hole ... until its mass has
        // doubled", "the temperature rose fivefold".
        if (factor_verb(t[k]) || (k > 0 && t[k].kind == token_word && t[k].lower.size() > 4 && t[k].lower.ends_with("fold") &&
                                  change_by_word(t[k - 1]))) {
            const std::size_t first = clause_start(k);
            std::size_t from = first;
            while (from < k && word_in(t[from], {"what", "if", "suppose", "assume", "and", "but", "now", "then", "when", "until"})) ++from;
            add(first, k, k + 1, name_between(t, from, k), {});
            continue;
        }
        // ("Make that double.", "make it half": the value just said, changed by so much.)
        if (word_in(t[k], {"make"}) && k + 2 < t.size() && word_in(t[k + 1], {"that", "it", "this"}) &&
            word_in(t[k + 2], {"double", "triple", "half", "twice", "quadruple", "treble"})) {
            add(clause_start(k), k, k + 3, {}, {});
            k += 2;
            continue;
        }
        // "Triple that luminosity", "double the field".
        if (factor_command(t, k)) {
            std::size_t end = k + 2;
            while (end < t.size() && t[end].kind == token_word && !is_stop_word(t[end].lower) && end < k + 5) ++end;
            add(clause_start(k), k, end, name_between(t, k + 2, end), {});
            continue;
        }
        // "if the density were a hundredth of that", "half of it", "a tenth as dense": a share
        // of the old value, in a supposed case or a change.
        if (word_in(t[k], {"half", "third", "quarter", "fifth", "tenth", "hundredth", "thousandth", "millionth"}) &&
            k + 1 < t.size() && word_in(t[k + 1], {"of", "as"})) {
            const std::size_t first = clause_start(k);
            bool supposed = false;
            for (std::size_t j = first; j < k && !supposed; ++j)
                supposed = word_in(t[j], {"if", "suppose", "assume", "imagine", "were", "would", "became", "becomes"}) ||
                           change_by_word(t[j]);
            if (supposed) {
                std::size_t from = first;
                while (from < k && word_in(t[from], {"what", "if", "suppose", "assume", "and", "but", "now", "then", "when"})) ++from;
                std::vector<std::size_t> name = name_between(t, from, k);
                std::erase_if(name, [&](std::size_t n) { return supposed_verb(t[n]) || change_by_word(t[n]); });
                std::size_t end = k + 2;
                if (end < t.size() && t[end].kind == token_word && !is_stop_word(t[end].lower)) ++end;
                add(first, k, end, std::move(name), {});
                k = end - 1;
                continue;
            }
        }
        // "10% larger", "25 percent farther", "2.5 mag brighter", "20 °C hotter", "by 0.5 mag",
        // "ten times that density", "rose by 100 K", "dropped by a factor of 100", "one
        // magnitude brighter".
        if (value_token(t, units, k) ||
            (t[k].kind == token_word && word_in(t[k], {"one", "two", "three", "four", "five", "ten", "hundred"}))) {
            std::size_t after = t[k].kind == token_number ? value_end(t, units, k) : k + 1;
            if (after < t.size() && (t[after].text == "%" || word_in(t[after], {"percent", "per"}))) {
                ++after;
                if (after < t.size() && word_in(t[after], {"cent"})) ++after;
            }
            // (The verb before "by", and "a factor of" between it and the number.)
            std::size_t by_at = k;
            if (k >= 2 && word_in(t[k - 1], {"of"}) && word_in(t[k - 2], {"factor"})) by_at = k >= 3 && word_in(t[k - 3], {"a"}) ? k - 3 : k - 2;
            // ("became hotter by a factor of ten": a comparative after a verb of change says so too.)
            const bool by = by_at > 1 && word_in(t[by_at - 1], {"by"}) &&
                            (change_by_word(t[by_at - 2]) || change_verb_word(t[by_at - 2]) ||
                             (comparative_word(t[by_at - 2]) && by_at > 2 &&
                              (change_by_word(t[by_at - 3]) ||
                               word_in(t[by_at - 3], {"became", "becomes", "become", "got", "gets", "grew", "grows", "turned", "turns"}))));
            const bool times = after < t.size() && word_in(t[after], {"times"}) && after + 1 < t.size() &&
                               (comparative_word(t[after + 1]) || word_in(t[after + 1], {"that", "the", "its", "as"}));
            // ("2.5 mag brighter": a unit this reader reads only by name may stand between.)
            if (after == k + 1 && after + 1 < t.size() && t[after].kind == token_word &&
                word_in(t[after], {"mag", "mags", "magnitude", "magnitudes", "degrees", "dex"}) && comparative_word(t[after + 1]))
                ++after;
            const bool compared = after < t.size() && after > k + 1 && comparative_word(t[after]);
            const bool percent = after > k + 1 && (t[k + 1].text == "%" || word_in(t[k + 1], {"percent", "per"}));
            if (!by && !times && !compared && !(percent && after < t.size() && comparative_word(t[after]))) continue;
            const std::size_t first = clause_start(k);
            // ("20 °C hotter than before": a value compared with the one it was.)
            auto than_before = [&](std::size_t) {
                const std::size_t e = after + (compared || percent ? 1 : 0);
                return compared && e + 1 < t.size() && word_in(t[e], {"than"}) &&
                       word_in(t[e + 1], {"before", "now", "today", "originally", "initially", "it", "that", "this",
                                          "previously", "earlier"});
            };
            // A value said relative to another thing's ("the other 10 times faster") is no change
            // of the asked case: only a supposed case or a change says so.
            if (!by && !than_before(k)) {
                bool supposed = false;
                for (std::size_t j = first; j < k && !supposed; ++j)
                    supposed = word_in(t[j], {"if", "suppose", "assume", "imagine", "were", "would", "had", "became", "becomes"}) ||
                               change_by_word(t[j]);
                // ("With a radius 10% larger, what effective temperature?": a case told with
                // "with" at the head of its clause; "a star with a radius 10% larger than the
                // Sun's" compares it with another thing.)
                const std::size_t e = after + (compared || percent ? 1 : 0);
                if (!supposed && word_in(t[first], {"with"}) && (compared || percent) && !(e < t.size() && word_in(t[e], {"than"})))
                    supposed = true;
                // ("In a deeper layer ... the temperature is 25% higher. Ionization fraction there?":
                // what the question asks of is the changed case.)
                if (!supposed && (compared || percent) && !(e < t.size() && word_in(t[e], {"than"}))) {
                    const auto [ask_start, ask_end] = asking_sentence(t);
                    if (k < ask_start)
                        for (std::size_t j = ask_start; j < ask_end && j < t.size() && !supposed; ++j)
                            supposed = word_in(t[j], {"there", "then", "afterwards", "now"});
                }
                // ("new reduction says it's 10% bigger", "In fact it is ten times that": the value just said, by a
                // pronoun.)
                if (!supposed && (compared || percent || times) && !(e < t.size() && word_in(t[e], {"than"}))) {
                    std::size_t b = k;
                    while (b > first && b + 3 > k && word_in(t[b - 1], {"about", "roughly", "some", "nearly", "approximately", "now", "is", "was"}))
                        --b;
                    supposed = b > first && word_in(t[b - 1], {"it's", "its", "it", "that's"});
                }
                if (!supposed) continue;
            }
            std::size_t from = first;
            while (from < k && word_in(t[from], {"what", "if", "suppose", "assume", "and", "but", "now", "then", "when", "with"})) ++from;
            std::size_t end = after + (times ? 2 : compared || (percent && after < t.size() && comparative_word(t[after])) ? 1 : 0);
            std::vector<std::size_t> name = name_between(t, from, by ? by_at - 2 : k);
            std::erase_if(name, [&](std::size_t n) { return supposed_verb(t[n]) || comparative_word(t[n]) || t[n].lower == "by"; });
            // ("ten times that density": the name after it.)
            if (times)
                for (std::size_t n = after + 2; n < t.size() && n < after + 5 && t[n].kind == token_word && !is_stop_word(t[n].lower); ++n)
                    name.push_back(n);
            const std::string_view quantity = comparative_quantity(end > 0 && end - 1 < t.size() ? t[end - 1].lower
                                                                                                  : std::string_view());
            add(first, by ? by_at - 1 : k, end, std::move(name),
                quantity.empty() && by ? comparative_quantity(t[by_at - 2].lower) : quantity);
            k = end > 0 ? end - 1 : k;
        }
    }
    return out;
}

void read_relative_changes(ReadState& s) {
    const Tokens t = s.tokens;
    if (!asks_before_change(t)) s.relative = relative_changes(t, s.units);
    s.relative_words.assign(t.size(), false);
    // The numbers of a change ("10%", "by 0.5 mag") are no values of the inputs.
    for (const RelativeChange& c : s.relative)
        for (std::size_t k = c.first; k < c.end; ++k) {
            s.relative_words[k] = true;
            if (t[k].kind == token_number && k >= c.first) {
                bool named = false;
                for (std::size_t n : c.name) named = named || n == k;
                if (!named && (k + 1 >= c.end || !(t[k + 1].text == "=")))
                    if (std::ranges::none_of(c.name, [&](std::size_t n) { return n + 1 == k || n + 2 == k; })) s.used[k] = true;
            }
        }
}

// A value of the capability's inputs is stated of the kind the change's numbers are in: the
// change may be of it.
// (A change by a share or a factor, "by 40%", may be of any of them.)
bool change_of_stated_kind(const ReadState& s, const RelativeChange& c) {
    for (std::size_t k = c.first; k < c.end && k < s.tokens.size(); ++k) {
        if (s.tokens[k].kind != token_number) continue;
        if (!s.units.after[k] || unit_dimensionless(s.units.after[k]->unit)) return true;
        for (const auto& [symbol, value] : s.placed)
            for (const InputSpec& in : s.procedure.inputs)
                if (in.symbol == symbol && number_fits_input(s, k, in)) return true;
    }
    return false;
}

void check_relative_changes(ReadState& s) {
    const Tokens t = s.tokens;
    for (const RelativeChange& c : s.relative) {
        // The inputs the change names: by the input's symbol, a word of its name, or the quantity
        // its comparative says.
        std::vector<const InputSpec*> changed;
        // (Of inputs named by words of the clause, the one named last, right before the change:
        // "at the same density the temperature is 25% higher" changes the temperature.)
        std::vector<std::size_t> named_at;
        for (const InputSpec& in : s.procedure.inputs) {
            const WordSet words = input_name_words(in);
            bool named = false;
            std::size_t at = 0;
            for (std::size_t n : c.name) {
                const std::string w = normalize_word(without_apostrophes(t[n].lower));
                const bool names = t[n].text == in.symbol || (count_chars(t[n].lower) > 1 && t[n].lower == engine_detail::lower_text(in.symbol)) ||
                                   (count_chars(w) > 2 && words.contains(std::string(spelled_out(w)))) ||
                                   (count_chars(w) > 2 && words.contains(w));
                if (names) at = std::max(at, n + 1);
                named = named || names;
            }
            if (!named && !c.quantity.empty() && words.contains(c.quantity)) named = true;
            if (named) {
                changed.push_back(&in);
                named_at.push_back(at);
            }
        }
        if (changed.size() > 1 && std::ranges::all_of(named_at, [](std::size_t a) { return a > 0; })) {
            const std::size_t last = std::ranges::max(named_at);
            if (std::ranges::count(named_at, last) == 1)
                changed = {changed[static_cast<std::size_t>(std::ranges::find(named_at, last) - named_at.begin())]};
        }
        // ("if the second star were one magnitude brighter": of inputs told apart by an order,
        // the one its words say.)
        if (changed.size() > 1) {
            std::vector<const InputSpec*> ordered;
            for (const InputSpec* in : changed) {
                const std::vector<std::string>& meaning = model_text_words(in->meaning);
                if (std::ranges::any_of(c.name, [&](std::size_t n) {
                        return word_in(t[n], {"first", "second", "third"}) && std::ranges::find(meaning, t[n].lower) != meaning.end();
                    }))
                    ordered.push_back(in);
            }
            if (!ordered.empty()) changed = std::move(ordered);
        }
        // ("if it were three times farther" of a capability without a distance, "if it doubled":
        // which stated value changes is not known, so none is kept.)
        // (A change by so much, "decreases by 0.2 Rsun", is said of no value the question states
        // where it is of a quantity the capability does not take: it is no value either, and the
        // reading says so where it sets the number aside.)
        const bool said_aside = std::ranges::any_of(s.role_numbers, [&](std::size_t k) { return k >= c.first && k < c.end; });
        if (changed.empty() && said_aside && !change_of_stated_kind(s, c)) continue;
        if (changed.empty()) {
            s.reading.doubts.push_back("the question changes a stated value relative to itself ('" + c.said +
                                       "'), which this reader does not read");
            for (const auto& [symbol, value] : s.placed) s.reading.withheld.push_back(symbol);
            s.placed.clear();
            continue;
        }
        for (const InputSpec* in : changed) {
            // (Where no value of the input is stated, the change by so much is no value of it,
            // which the reading says where it sets the number aside.)
            if (said_aside && !s.has_value(in->symbol)) continue;
            s.reading.doubts.push_back("the question changes " + in->symbol + " relative to its stated value ('" + c.said +
                                       "'), which this reader does not read");
            std::erase_if(s.placed, [&](const auto& p) { return p.first == in->symbol; });
            s.reading.withheld.push_back(in->symbol);
        }
    }
}

}  // namespace vel

// Reading a question against the relations of a model: what the question states about
// its situation, which numbers it states, and which quantity it asks for, gathered once;
// then each scored relation is tried in turn.
#include "ask/ask.hpp"

#include <algorithm>

namespace vel {
namespace {

// Counts candidates looked at, not readings made: one that is no relation or gives no reading
// still uses up a place.
constexpr std::size_t max_relation_candidates = 40;

// Missing, non-object or non-array terms all give the one static empty array, so callers can loop
// over the result without a check. Otherwise the reference points into `terms` and lasts only as
// long as it does.
const JsonArray& term_list(const Json& terms, std::string_view key) {
    static const JsonArray empty;
    if (!terms.is_object()) return empty;
    const Json* v = terms.find(key);
    return v && v->is_array() ? v->items() : empty;
}

std::string string_or_empty(const Json* v) { return v && v->is_string() ? v->as_string() : std::string(); }

// Whole words, side by side and in order. The size check comes first because an empty phrase would
// otherwise match at once.
bool run_at(const std::vector<std::string>& phrase, const std::vector<std::string>& words) {
    if (phrase.empty() || phrase.size() > words.size()) return false;
    for (std::size_t at = 0; at + phrase.size() <= words.size(); ++at)
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(at))) return true;
    return false;
}

bool all_zero(const Dimension& d) {
    return std::all_of(d.begin(), d.end(), [](const Exponent& e) { return e.num == 0; });
}

}  // namespace

// A phrase matches as a run of whole words. With `prefix_rule`, a phrase of one word with at least
// six bytes also matches the start of a longer word: "refine" finds "refined", while the five
// bytes of "orbit" do not find "orbits".
bool phrase_occurs(std::string_view phrase, const std::vector<std::string>& words, bool prefix_rule) {
    const auto pw = text_words(phrase);
    if (pw.empty()) return false;
    if (run_at(pw, words)) return true;
    if (!prefix_rule || pw.size() != 1 || pw[0].size() < 6) return false;
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(pw[0]); });
}

RelationReadings read_against_relations(const Model& model, const QuestionIndex& index, Tokens tokens,
                                        const std::vector<ScoredEntry>& candidates) {
    const Json& terms = model.terms;
    QuestionFacts facts;
    facts.question_words = word_pieces(tokens);
    const auto& qw = facts.question_words;

    // Wording this reader does not read.
    const std::pair<std::string_view, bool> wording_lists[] = {{"unsupported", false}, {"sign", true}, {"refine", true}};
    // A match only adds a reason; reading goes on, so the readings come back together with all the
    // reasons found.
    for (const auto& [list, prefix] : wording_lists)
        for (const Json& phrase : term_list(terms, list))
            if (phrase.is_string() && phrase_occurs(phrase.as_string(), qw, prefix))
                facts.reasons.push_back("the wording '" + phrase.as_string() + "' is not read by this reader");

    for (const Json& item : term_list(terms, "context")) {
        if (!item.is_object()) continue;
        if (phrase_occurs(string_or_empty(item.find("phrase")), qw, false))
            facts.situation_tags[string_or_empty(item.find("tag"))] = true;
    }

    // Stated values: every number but those inside a unit or a power ("5 cm^-3", "2^10").
    const QuestionUnits units = question_units(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        // A list is not split into values: it leaves one reason and no stated value.
        if (t.kind == 2) {
            facts.reasons.push_back("a list of values");
            continue;
        }
        if (t.kind != 1 || units.inside[i]) continue;
        StatedValue v;
        std::size_t k = 0;
        // `k` is the number of tokens the unit takes, handed to `words_around` with the number's
        // place; it stays 0 for a number without a unit.
        if (const auto& unit = units.after[i]) {
            v.text = t.text + " " + unit->unit_text;
            v.dimension = unit->unit.dim;
            k = unit->tokens_used;
        } else {
            v.text = t.text;
        }
        v.context = words_around(tokens, i, k);
        facts.stated_values.push_back(std::move(v));
    }

    if (terms.is_object())
        if (const Json* kind_tags = terms.find("kind_tags"); kind_tags && kind_tags->is_object())
            for (const auto& [kind_name, tag] : kind_tags->members()) {
                auto kind = model.kinds.find(kind_name);
                // A dimensionless kind is passed over, since a dimension with all exponents zero
                // does not tell one kind of quantity from another.
                if (kind == model.kinds.end() || all_zero(kind->second.dim)) continue;
                const bool stated = std::any_of(facts.stated_values.begin(), facts.stated_values.end(),
                                                [&](const StatedValue& v) { return v.dimension == kind->second.dim; });
                if (stated) facts.situation_tags[tag.is_string() ? tag.as_string() : std::string()] = true;
            }

    // Runs after both the context phrases and the stated dimensions have set their tags; earlier,
    // it would miss some.
    for (const Json& tag : term_list(terms, "role_default_tags"))
        if (facts.situation_tags.contains(tag.is_string() ? tag.as_string() : std::string()))
            facts.reasons.push_back("the wording sets which state a stated quantity belongs to");

    // The asked words, and the label they name.
    std::vector<std::string> asked;
    const std::size_t s = asking_sentence(tokens).first;
    // Put in front so that a label phrase beginning with "how" can match as an unbroken run. The
    // bound check covers a question without tokens.
    if (s < tokens.size() && tokens[s].lower == "how") asked.push_back("how");
    for (const std::string& w : asked_phrase(tokens))
        for (std::string_view piece : split_at(w, '-'))
            if (!piece.empty()) asked.emplace_back(piece);
    // `asked` keeps its order and stop words for matching phrases; `asked_set` holds the
    // normalized words without stop words, to find what no label explains.
    for (const std::string& w : asked) {
        std::string n = normalize_word(w);
        if (!is_stop_word(n)) insert_word(facts.asked_set, std::move(n));
    }

    std::vector<const std::string*> phrases;
    for (const auto& [phrase, kr] : model.labels) phrases.push_back(&phrase);
    // Order matters where two phrases of equal length name the same label: the words of the first
    // one are kept, and they decide which words count as unnamed.
    sort_slot_refs(phrases);
    const std::pair<std::string, std::string>* best = nullptr;
    std::vector<std::string> best_words;
    std::size_t best_len = 0;
    bool tie = false;
    for (const std::string* phrase : phrases) {
        auto p = text_words(*phrase);
        if (p.empty() || p.size() < best_len || !run_at(p, asked)) continue;
        const auto& kr = model.labels.find(*phrase)->second;
        // The longest phrase wins and clears a tie among shorter ones: two different labels of two
        // words tie, then one of three words settles it. The first match always enters here, as
        // `best_len` starts at 0, so `best` is set before the branch below reads it.
        if (p.size() > best_len) {
            best = &kr;
            best_words = std::move(p);
            best_len = best_words.size();
            tie = false;
        } else if (kr.first != best->first || kr.second != best->second) {
            tie = true;
        }
    }
    WordSet label_words;
    // A tie leaves the label unset, so every word of `asked_set` becomes unnamed and the closing
    // reason is added.
    if (best && !tie) {
        facts.asked_label = *best;
        for (const std::string& w : best_words) insert_word(label_words, normalize_word(w));
    }
    for (const std::string& w : facts.asked_set)
        if (!label_words.contains(w)) facts.unnamed_words.push_back(w);
    // Sorted so that the order does not depend on how the set is walked.
    std::sort(facts.unnamed_words.begin(), facts.unnamed_words.end());

    RelationReadings out;
    const std::size_t n = std::min(candidates.size(), max_relation_candidates);
    for (std::size_t c = 0; c < n; ++c) {
        const std::string& key = index.entries[candidates[c].entry].key;
        auto relation = std::find_if(model.relations.begin(), model.relations.end(),
                                     [&](const Relation& r) { return r.key == key; });
        if (relation == model.relations.end()) continue;
        if (auto reading = read_relation(model, index, *relation, facts, candidates[c].score))
            out.readings.push_back(std::move(*reading));
    }
    // Moved only after the loop, because `read_relation` is given `facts` for each candidate.
    out.reasons = std::move(facts.reasons);
    if (!facts.asked_label) out.reasons.push_back("the asked quantity is not named");
    return out;
}

}  // namespace vel

// Reading one relation with the facts gathered from a question: the asked symbol, the
// stated values placed on the others by their words, values the wording implies, and
// what is still needed. A relation that cannot be read with certainty gives no reading.
#include "ask/ask.hpp"

#include "runtime/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {
namespace {

std::string replace_underscores(std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// A value that is present but not a string also gives the fallback, so callers needn't tell a
// missing field from a mistyped one.
std::string string_or(const Json* v, std::string fallback) {
    return v && v->is_string() ? v->as_string() : std::move(fallback);
}

// NaN covers all three failures alike: no value, a value that is not a number, and number text
// that decimal_to_f64 cannot convert.
double number_or_nan(const Json* v) {
    if (!v || !v->is_number()) return std::numeric_limits<double>::quiet_NaN();
    auto x = decimal_to_f64(v->number_text());
    return x ? *x : std::numeric_limits<double>::quiet_NaN();
}

// The pointer refers to the pack's own entry, so it must not outlive the pack; null means the pack
// has no kind of that name.
const Kind* pack_kind(const Pack& pack, std::string_view name) {
    auto found = pack.kinds.find(name);
    return found == pack.kinds.end() ? nullptr : &found->second;
}

}  // namespace

// Two levels of failure: no asked label, no clear target, an excluded situation or a stated value
// left without a place ends the reading with nullopt, while unstated situations, unnamed words and
// missing inputs are kept in the reading as doubts and needs.
std::optional<Reading> read_relation(const Model& model, const QuestionIndex& index, const Relation& relation,
                                     const QuestionFacts& facts, float score) {
    if (!facts.asked_label) return std::nullopt;
    const auto& [label_kind, label_role] = *facts.asked_label;

    // An asked role of "plain" matches a symbol of the asked kind whatever its role; any other
    // role must match exactly.
    std::vector<const RelationSymbol*> candidates;
    for (const RelationSymbol& sym : relation.symbols)
        if (sym.kind == label_kind && (label_role == "plain" || sym.role == label_role)) candidates.push_back(&sym);
    if (candidates.empty()) return std::nullopt;
    const RelationSymbol* target = candidates[0];
    if (candidates.size() > 1) {
        // Several symbols fit, so the words asked about decide, by how many each description
        // shares. Counts of 2 and 1 pick the first; 1 and 1, or 0 and 0, name no single target and
        // give no reading.
        std::vector<std::pair<std::size_t, const RelationSymbol*>> ranked;
        for (const RelationSymbol* c : candidates)
            ranked.emplace_back(shared_word_count(facts.asked_set, word_set_of(content_words(c->desc))), c);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (ranked[0].first == 0 || ranked[1].first == ranked[0].first) return std::nullopt;
        target = ranked[0].second;
    }

    Reading reading;
    reading.key = relation.key;
    reading.target = target->name;

    for (const std::string& tag : relation.requires_)
        if (!facts.situation_tags.contains(tag))
            reading.doubts.push_back("the situation '" + replace_underscores(tag) + "' is not stated");
    for (const std::string& tag : relation.excludes)
        if (facts.situation_tags.contains(tag)) return std::nullopt;

    // These two lists run in parallel: index c is the same symbol in both, and also its column in
    // the matrix below.
    std::vector<const RelationSymbol*> others;
    std::vector<WordSet> other_words;
    for (const RelationSymbol& sym : relation.symbols) {
        if (sym.name == target->name) continue;
        others.push_back(&sym);
        WordSet words = word_set_of(content_words(sym.desc));
        // Label phrases for the same kind and role add their words, so a value can match wording
        // that the description itself lacks.
        for (const auto& [phrase, kr] : model.labels)
            if (kr.first == sym.kind && kr.second == sym.role)
                for (std::string& w : content_words(phrase)) insert_word(words, std::move(w));
        other_words.push_back(std::move(words));
    }

    const auto& values = facts.stated_values;
    std::vector<std::vector<float>> matrix(values.size(), std::vector<float>(others.size(), 0.0f));
    if (!others.empty() && !model.kinds.empty())
        for (std::size_t v = 0; v < values.size(); ++v) {
            // Counts the symbols this value could belong to by dimension alone, before its words
            // are weighed.
            std::size_t fitting = 0;
            for (const RelationSymbol* sym : others)
                if (const Kind* k = pack_kind(model, sym->kind); k && k->dim == values[v].dimension) ++fitting;
            for (std::size_t c = 0; c < others.size(); ++c) {
                const Kind* k = pack_kind(model, others[c]->kind);
                if (!k || k->dim != values[v].dimension) continue;
                float cell = context_score(values[v].context, other_words[c], index.idf);
                // With one symbol of the right dimension, the value has nowhere else to go, so a
                // weak context of 0.2 still scores 1.2.
                if (fitting == 1) cell = cell + 1.0f;
                matrix[v][c] = cell;
            }
        }

    PlacedValues placed;
    if (!values.empty()) {
        Assignment a = assign_by_margin(matrix, 1.25f);
        if (!a.open_rows.empty()) return std::nullopt;
        for (const auto& [v, c] : a.pairs) placed.emplace_back(others[c]->name, InputValue::text(values[v].text));
    }
    // Captures the list by reference, so the checks below also see implied values as they are
    // added.
    auto has_value = [&](std::string_view name) {
        return std::any_of(placed.begin(), placed.end(), [&](const auto& p) { return p.first == name; });
    };

    if (model.terms.is_object())
        if (const Json* implied = model.terms.find("implied"); implied && implied->is_array())
            for (const Json& item : implied->items()) {
                if (!item.is_object()) continue;
                if (!phrase_occurs(string_or(item.find("phrase"), ""), facts.question_words, false)) continue;
                const std::string kind = string_or(item.find("kind"), "");
                const std::string role = string_or(item.find("role"), "plain");
                // A stated value wins over an implied one, since filled symbols are skipped. The
                // role must match exactly here, and the break lets one phrase fill one symbol at
                // most.
                for (const RelationSymbol* sym : others)
                    if (sym->kind == kind && sym->role == role && !has_value(sym->name)) {
                        placed.emplace_back(sym->name,
                                            InputValue::text(format_float(number_or_nan(item.find("value"))) + " " +
                                                             string_or(item.find("unit"), "")));
                        break;
                    }
            }

    for (const RelationSymbol* sym : others) {
        if (has_value(sym->name)) continue;
        // A symbol without a default must be asked for; one with a default is needed only when a
        // stated situation is among those that rule the default out.
        bool need = !sym->default_;
        if (sym->default_)
            for (const std::string& tag : sym->default_->unless)
                if (facts.situation_tags.contains(tag)) need = true;
        if (need) reading.needs.push_back(sym->name);
    }

    // Inputs follow the relation's symbol order, not the order in which values were placed.
    for (const RelationSymbol& sym : relation.symbols)
        for (auto& [name, value] : placed)
            if (name == sym.name) reading.inputs.emplace_back(name, value);

    for (const std::string& r : facts.reasons) reading.doubts.push_back(r);

    // The target's kind and role count as its words too, split at underscores, so asking by either
    // raises no doubt. The first word outside the set is reported and the rest are left.
    WordSet t = word_set_of(content_words(target->desc));
    for (std::string_view piece : split_at(target->kind, '_')) insert_word(t, normalize_word(piece));
    for (std::string_view piece : split_at(target->role, '_')) insert_word(t, normalize_word(piece));
    for (const std::string& w : facts.unnamed_words)
        if (!t.contains(w) && !is_data_noun(w)) {
            reading.doubts.push_back("the asked '" + w + "' is not part of " + target->desc);
            break;
        }

    reading.score = score;
    return reading;
}

}  // namespace vel

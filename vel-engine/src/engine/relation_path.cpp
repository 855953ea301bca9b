// The relation path of solve: an equation between named quantities, any one of which
// may be asked for. Inputs are matched to the relation's symbols by name, kind, label or
// description and read in SI; defaults fill what was not given; the one quantity left
// (or the one asked for) is computed by the relation solver and judged for loss of
// significance before it is shown.
#include "engine/engine.hpp"

#include "engine/relation_private.hpp"
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace vel {

namespace {

using engine_detail::fill;
using engine_detail::kind_words;
using relation_detail::kind_unit;
using relation_detail::symbol_meaning;
using relation_detail::unit_suffix;

// The one symbol that satisfies `fits`; none when no symbol or several do.
template <class F>
std::optional<std::string> only_symbol(const std::vector<RelationSymbol>& symbols, F&& fits) {
    const RelationSymbol* found = nullptr;
    for (const RelationSymbol& s : symbols) {
        if (!fits(s)) continue;
        if (found) return std::nullopt;
        found = &s;
    }
    if (!found) return std::nullopt;
    return found->name;
}

std::string replace_all(std::string text, char from, char to) {
    std::ranges::replace(text, from, to);
    return text;
}

// "name (kind/role, unit)" for every symbol: what the relation takes, for messages.
std::string symbol_list_text(const Relation& relation, const Pack& pack) {
    std::string out;
    for (const RelationSymbol& s : relation.symbols) {
        if (!out.empty()) out += ", ";
        const std::string role = s.role == "plain" ? std::string() : "/" + s.role;
        out += fill("{} ({}{}, {})", {s.name, kind_words(s.kind), role, kind_unit(pack, s.kind)});
    }
    return out;
}

// The working state of one solve.
struct RelationRun {
    VarMap values;
    GivenTexts given;
    std::vector<std::string> si_names;  // in the order of their first value

    bool has_value(const std::string& symbol) const { return values.contains(symbol); }
    void set(const std::string& symbol, double value, std::string given_text) {
        if (!has_value(symbol)) si_names.push_back(symbol);
        values.insert_or_assign(symbol, value);
        given.insert_or_assign(symbol, std::move(given_text));
    }
    SiList si_list() const {
        SiList si;
        si.reserve(si_names.size());
        for (const std::string& name : si_names) si.emplace_back(name, values.at(name));
        return si;
    }
};

// Reads one input into the run; a refusal comes back as the answer.
std::optional<Answer> read_input(const Pack& pack, std::string_view key, const std::string& symbols_text,
                                 const Relation& relation, const std::string& name, const InputValue& value,
                                 RelationRun& run) {
    auto symbol = resolve_symbol(relation.symbols, pack, name);
    if (!symbol)
        return outcome_answer("INVALID_INPUT",
                              fill("'{}' is not an input of {}. It takes: {}.", {name, key, symbols_text}));
    const RelationSymbol& s = *relation_detail::symbol_named(relation.symbols, *symbol);
    auto kind = pack.kinds.find(s.kind);
    // Every symbol's kind is in a valid pack; one that is not is the pack's defect.
    if (kind == pack.kinds.end()) return internal_error_answer();
    const Kind& k = kind->second;

    // A number beyond the double range is refused as the capability runner refuses it,
    // before it could pass for an unreadable text or a relation without a real value.
    if (const Json* json = value.as_json(); json && json->is_number())
        return underflows(value, json_number_f64(json->number_text()).value_or(INFINITY)) ? below_range_answer(name, value)
                                                                                           : beyond_range_answer(name, value);
    auto split = read_quantity_text(value, k.unit);
    if (!split) return unreadable_quantity_answer(name, value, k.name, k.unit);
    auto unit = parse_unit_text(split->unit);
    if (!unit) return unreadable_quantity_answer(name, value, k.name, k.unit);
    if (!same_dimension(*unit, k.dim))
        return outcome_answer("INVALID_INPUT", fill("{} is {}: its unit must be like {}, not '{}'.",
                                                    {name, engine_detail::with_article(kind_words(k.name)), k.unit,
                                                     split->unit}));
    if (std::isinf(split->value)) return beyond_range_answer(name, value);
    const double si = to_si_decimal(split->decimal, split->value, *unit, k.difference);
    if (std::isinf(si)) return beyond_range_answer(name, value);
    if (underflows(value, si)) return below_range_answer(name, value);
    const std::string shown = fill("{} {}", {format_general(split->value, 6), split->unit});
    run.set(*symbol, si, std::string(trim_white_space(shown)));
    return std::nullopt;
}

// "{} needs {}. Example: solve({}, {})." naming what is missing and how to give it.
Answer needs_input(const Pack& pack, const Relation& relation, std::string_view key,
                   const std::vector<const RelationSymbol*>& others, const std::optional<std::string>& target) {
    std::string missing;
    for (const RelationSymbol* s : others) {
        if (!missing.empty()) missing += ", ";
        missing += fill("{} ({}, {})", {s->name, s->desc.empty() ? s->kind : s->desc, kind_unit(pack, s->kind)});
    }
    if (missing.empty()) missing = "to know which quantity to compute (pass target=)";

    const std::string_view skipped = target ? std::string_view(*target) : std::string_view(relation.lhs);
    std::string example;
    for (const RelationSymbol& s : relation.symbols) {
        if (s.name == skipped) continue;
        if (!example.empty()) example += ", ";
        example += fill("{}='... {}'", {s.name, kind_unit(pack, s.kind)});
    }
    return outcome_answer("NEEDS_INPUT",
                          fill("{} needs {}. Example: solve({}, {}).", {key, missing, repr_str(key), example}));
}

// The answer when a passing result has lost most of its digits to cancellation.
Answer loss_of_significance(const Pack& pack, const Relation& relation, const RelationSymbol& target,
                                           double x, double rel) {
    const std::string meaning = symbol_meaning(target);
    double digits = std::floor(-log10_f64(rel));
    if (std::isnan(digits) || digits < 0.0) digits = 0.0;
    const auto n = static_cast<unsigned>(digits);  // at most 4, since rel > 1e-5
    std::string message;
    if (n <= 1) {
        message = fill("{}: with these inputs {} ({}) cannot be computed reliably: nearly equal quantities cancel in "
                       "the formula. Give the inputs with more significant digits, or check that they are not almost "
                       "equal by mistake.",
                       {relation.name, meaning, target.name});
    } else {
        message = fill("{}: with these inputs only about {} significant digits of {} ({}) are certain (nearly equal "
                       "quantities cancel in the formula): {} ≈ {}{}. Give the inputs with more significant digits, or "
                       "check that they are not almost equal by mistake.",
                       {relation.name, std::to_string(n), meaning, target.name, meaning, format_general(x, n),
                        unit_suffix(kind_unit(pack, target.kind))});
    }
    return outcome_answer("OUT_OF_SCOPE", std::move(message));
}

}  // namespace

std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                          std::string_view name) {
    if (const RelationSymbol* s = relation_detail::symbol_named(symbols, name)) return s->name;

    const std::string words = replace_all(engine_detail::lower_text(trim_white_space(name)), '_', ' ');

    // "kind/role" is exact: it is how a program, not a person, names a quantity.
    if (std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        const std::string_view kind = name.substr(0, slash);
        std::string_view role = name.substr(slash + 1);
        if (role.empty()) role = "plain";
        return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }

    const std::string kind = replace_all(words, ' ', '_');
    if (auto by_kind = only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind; })) return by_kind;

    if (auto label = pack.labels.find(words); label != pack.labels.end()) {
        const auto& [label_kind, label_role] = label->second;
        const bool any_with_role = std::ranges::any_of(
            symbols, [&](const RelationSymbol& s) { return s.kind == label_kind && s.role == label_role; });
        if (any_with_role)
            return only_symbol(symbols,
                               [&](const RelationSymbol& s) { return s.kind == label_kind && s.role == label_role; });
        return only_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == label_kind; });
    }

    return only_symbol(symbols, [&](const RelationSymbol& s) {
        return !s.desc.empty() && engine_detail::lower_text(s.desc) == words;
    });
}

Answer solve_relation(const Pack& pack, const Relation& relation, std::string_view key, const InputList& inputs,
                      const std::optional<std::string>& requested_target) {
    const std::string symbols_text = symbol_list_text(relation, pack);

    RelationRun run;
    for (const auto& [name, value] : inputs)
        if (auto refusal = read_input(pack, key, symbols_text, relation, name, value, run)) return std::move(*refusal);

    std::optional<std::string> target;
    if (requested_target) {
        target = resolve_symbol(relation.symbols, pack, *requested_target);
        if (!target)
            return outcome_answer("INVALID_INPUT", fill("target '{}' is not a quantity of {}. It has: {}.",
                                                        {*requested_target, key, symbols_text}));
        if (run.has_value(*target))
            return outcome_answer("INVALID_INPUT", fill("{} is given as an input and asked for as the target.", {*target}));
    }

    std::vector<std::string> assumptions = relation.assumptions;
    for (const RelationSymbol& s : relation.symbols) {
        if (run.has_value(s.name) || s.name == target || !s.default_) continue;
        const SymbolDefault& d = *s.default_;
        // A default is the pack's own statement, so its unit is trusted as written; one
        // that cannot be read is left out rather than refusing the user's question.
        auto unit = parse_unit(d.unit);
        if (!unit) continue;
        run.set(s.name, unit->offset + unit->scale * d.value, fill("default: {}", {d.assumption.value_or("")}));
        assumptions.push_back(d.assumption ? *d.assumption : fill("default {}", {s.name}));
    }

    std::vector<const RelationSymbol*> unknowns;
    for (const RelationSymbol& s : relation.symbols)
        if (!run.has_value(s.name)) unknowns.push_back(&s);
    if (!target) {
        if (unknowns.size() == 1)
            target = unknowns.front()->name;
        else if (std::ranges::any_of(unknowns, [&](const RelationSymbol* s) { return s->name == relation.lhs; }))
            target = relation.lhs;
    }

    if (unknowns.empty())
        return outcome_answer("INVALID_INPUT",
                              fill("every quantity of {} is given; leave out the one to compute (or pass target=).", {key}));

    std::vector<const RelationSymbol*> others;
    for (const RelationSymbol* s : unknowns)
        if (s->name != target) others.push_back(s);
    if (!target || !others.empty()) return needs_input(pack, relation, key, others, target);

    const RelationSymbol& target_symbol = *relation_detail::symbol_named(relation.symbols, *target);
    const SiList si = run.si_list();
    RelationResult result = evaluate_outputs(relation, *target, run.values);
    if (!result) return relation_failure_answer(relation, pack, result.error(), run.given, *target, si);
    const double x = result->value, u = result->uncertainty;

    VarMap with_root = run.values;
    with_root.insert_or_assign(*target, x);
    auto residual = relation_residual(relation, with_root);
    if (!residual) {
        RelationFailure no_value;
        no_value.kind = RelationFailureKind::NoRealValue;
        no_value.symbol = *target;
        return relation_failure_answer(relation, pack, no_value, run.given, *target, si);
    }
    const bool passed = residual->ratio <= 4.0 * residual->bound_ratio || residual->ratio <= 1e-9;

    const double rel = x != 0.0 ? u / std::fabs(x) : 0.0;
    if (passed && rel > 1e-5 && relation.dimensions_consistent) {
        Answer a = loss_of_significance(pack, relation, target_symbol, x, rel);
        a.solved_for = *target;
        a.si = si;
        return a;
    }

    if (!relation.requires_.empty()) {
        std::string situation;
        for (const std::string& r : relation.requires_) {
            if (!situation.empty()) situation += ", ";
            situation += kind_words(r);
        }
        assumptions.push_back(fill("the situation is: {}", {situation}));
    }

    // A relation whose dimensions do not agree has a defect in the pack, so even a value
    // that passed is not shown.
    const bool solved = passed && relation.dimensions_consistent;
    Answer a = outcome_answer(solved ? "SOLVED" : "INTERNAL_ERROR", "");
    if (solved) a.value = x;
    a.unit = kind_unit(pack, target_symbol.kind);
    a.solved_for = *target;
    a.target = *target;
    a.si = si;
    a.phrase = symbol_meaning(target_symbol);
    a.assumptions = std::move(assumptions);
    a.name = relation.name;
    a.equation = relation.equation;
    a.input_values.reserve(run.si_names.size());
    for (const std::string& name : run.si_names) {
        const RelationSymbol* s = relation_detail::symbol_named(relation.symbols, name);
        auto given = run.given.find(name);
        a.input_values.push_back(AnswerInput{name, s ? kind_unit(pack, s->kind) : std::string(), run.values.at(name),
                                             given == run.given.end() ? std::string() : given->second});
    }
    return a;
}

}  // namespace vel

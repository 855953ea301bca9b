// The sentences with which a relation refuses to give one value. They speak of the
// quantity as the user knows it (its description, its symbol, its unit, the value as it
// was typed) and say what the value would have to be; a terse fallback stands in when
// the failure names a symbol the relation does not describe.
#include "engine/engine.hpp"

#include "engine/relation_private.hpp"
#include "num/num.hpp"

#include <charconv>
#include <cmath>

namespace vel {

namespace {

using engine_detail::fill;
using relation_detail::kind_unit;
using relation_detail::symbol_meaning;
using relation_detail::unit_suffix;

// Ends the sentences about impossible results and missing real values, where the inputs conflict
// as a group and no single one can be named as the cause.
constexpr std::string_view closing = "These inputs cannot all hold at once: check each value and its unit.";

// Completes "it must be ..." in the sentences. Any sign other than the two named, including "any",
// gives "valid".
std::string_view sign_word(std::string_view sign) {
    if (sign == "positive") return "greater than zero";
    if (sign == "nonnegative") return "zero or more";
    return "valid";
}

// The decade of an exponent estimate as a plain integer: -320.4 is 1e-321.
std::string decade(double estimate) {
    // Fixed notation of the largest double takes 309 digits and a sign, so 400 characters hold any
    // finite estimate and the result of to_chars needs no check.
    char buf[400];
    // Adding 0.0 turns a negative zero into a plain one, so an estimate of -0.0 prints as "0" and
    // not "-0". Rounding goes downwards on both sides of zero: 310.7 gives 310.
    auto r = std::to_chars(buf, buf + sizeof buf, std::floor(estimate) + 0.0, std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}

// Applies text to each value and puts ", " between them only, so 2 and -2 become "2, -2" and an
// empty list gives an empty string.
template <class F>
std::string joined(const std::vector<double>& values, F&& text) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += text(values[i]);
    }
    return out;
}

// The terse wording, used when check_result returns nothing. It needs only the failure's own
// symbol name, so it works even when the relation has no such symbol.
std::string fallback(const std::vector<RelationSymbol>& symbols, const RelationFailure& failure) {
    const std::string& x = failure.symbol;
    switch (failure.kind) {
    case RelationFailureKind::InputSign: {
        const RelationSymbol* s = relation_detail::symbol_named(symbols, x);
        return fill("{} = {} violates '{}'.", {x, format_general(failure.value, 6), s ? s->sign : ""});
    }
    case RelationFailureKind::Several:
        return fill("{} admissible values for {} ({}); the branch is not determined.",
                    {std::to_string(failure.values.size()), x,
                     joined(failure.values, [](double v) { return format_general(v, 6); })});
    case RelationFailureKind::Unreliable: return fill("{} cannot be computed reliably.", {x});
    // These kinds share the general sentence below. They are listed instead of covered by a
    // default label, so a compiler that checks enum switches can point out a kind added later.
    case RelationFailureKind::Impossible:
    case RelationFailureKind::NoRealValue:
    case RelationFailureKind::OutOfRange:
    case RelationFailureKind::ImpossibleOutOfRange: break;
    }
    return fill("no admissible real value for {}.", {x});
}

}  // namespace

// Four significant digits are enough for a message. The template puts nothing between number and
// unit, so any space has to come from unit_suffix.
std::string quantity_text(double value, std::string_view unit) {
    return fill("{}{}", {format_general(value, 4), unit_suffix(unit)});
}

// Words the failure for the user, or returns an empty string when the symbol is not described or a
// value the sentence needs is absent. Empty is a signal, not a message: relation_failure_answer
// then turns to fallback.
std::string check_result(const std::vector<RelationSymbol>& symbols, const Pack& pack, const RelationFailure& failure,
                         const GivenTexts& given) {
    const RelationSymbol* s = relation_detail::symbol_named(symbols, failure.symbol);
    if (!s) return {};
    const std::string meaning = symbol_meaning(*s);
    const std::string unit = kind_unit(pack, s->kind);
    const std::string_view word = sign_word(s->sign);
    const std::string& name = s->name;

    switch (failure.kind) {
    case RelationFailureKind::InputSign: {
        // The recorded text is preferred because it shows the value in the unit it was given in.
        // Without one, the SI value is formatted instead.
        auto recorded = given.find(name);
        const std::string value = recorded != given.end() ? recorded->second : quantity_text(failure.value, unit);
        return fill("{} ({}) must be {}, but it was given as {}. Check this input.", {meaning, name, word, value});
    }
    case RelationFailureKind::Impossible:
        // The sentence quotes the first value, and calling front on an empty list would be
        // undefined, so this case leaves the wording to fallback.
        if (failure.values.empty()) return {};
        return fill("with these inputs, {} ({}) would come out as {}, which is impossible: it must be {}. {}",
                    {meaning, name, quantity_text(failure.values.front(), unit), word, closing});
    case RelationFailureKind::NoRealValue:
        return fill("with these inputs, no real value of {} ({}) satisfies the formula (it would need, for example, "
                    "the square root or logarithm of a negative number, or a division by zero). {}",
                    {meaning, name, closing});
    case RelationFailureKind::Several:
        if (failure.values.empty()) return {};
        // Each value is written with its own unit, so a list in metres reads like "2 m, -2 m".
        return fill("these inputs allow {} values of {} ({}): {}. The formula alone cannot choose between them; use "
                    "a capability or a condition that tells them apart.",
                    {std::to_string(failure.values.size()), meaning, name,
                     joined(failure.values, [&](double v) { return quantity_text(v, unit); })});
    case RelationFailureKind::OutOfRange:
        // The estimate is a power of ten, so its sign separates too small from too large: -320.4
        // is shown as 1e-321 and called effectively zero, while 310.7 is shown as 1e310.
        if (failure.estimate < 0.0)
            return fill("with these inputs, {} ({}) comes out at about 1e{}{}, smaller than the smallest number this "
                        "program can represent (about 1e-308): it is effectively zero.",
                        {meaning, name, decade(failure.estimate), unit_suffix(unit)});
        return fill("with these inputs, {} ({}) comes out at about 1e{}{}, larger than the largest number this "
                    "program can represent (about 1e308).",
                    {meaning, name, decade(failure.estimate), unit_suffix(unit)});
    case RelationFailureKind::Unreliable:
        return fill("with these inputs {} ({}) cannot be computed reliably: nearly equal quantities cancel in the "
                    "formula and no digit of the result survives in double precision. Check each value and its unit.",
                    {meaning, name});
    case RelationFailureKind::ImpossibleOutOfRange:
        // The estimate gives only the size, so the minus has to come from failure.value: a
        // negative value with an estimate of 310.2 reads "-1e310".
        return fill("with these inputs, {} ({}) would come out at about {}1e{}{}, which is impossible: it must be {}. {}",
                    {meaning, name, failure.value < 0.0 ? "-" : "", decade(failure.estimate), unit_suffix(unit), word,
                     closing});
    }
    return {};
}

// Sorts failures by what the user can do about them. Several roots call for a choice, and a result
// that double precision cannot hold or resolve is out of scope. A result both impossible and out
// of range counts as invalid input, since the broken sign rule matters more than the size.
std::string_view relation_failure_outcome(RelationFailureKind kind) {
    switch (kind) {
    case RelationFailureKind::Several: return "AMBIGUOUS";
    case RelationFailureKind::OutOfRange:
    case RelationFailureKind::Unreliable: return "OUT_OF_SCOPE";
    case RelationFailureKind::InputSign:
    case RelationFailureKind::Impossible:
    case RelationFailureKind::NoRealValue:
    case RelationFailureKind::ImpossibleOutOfRange: break;
    }
    return "INVALID_INPUT";
}

// Joins the pieces: the sentence from check_result or else fallback, the outcome for the kind of
// failure, and the relation's name in front.
Answer relation_failure_answer(const Relation& relation, const Pack& pack, const RelationFailure& failure,
                               const GivenTexts& given, std::string_view target, const SiList& si) {
    std::string sentence = check_result(relation.symbols, pack, failure, given);
    if (sentence.empty()) sentence = fallback(relation.symbols, failure);
    Answer a = outcome_answer(std::string(relation_failure_outcome(failure.kind)),
                              fill("{}: {}", {relation.name, sentence}));
    // The target is what was asked for and can differ from failure.symbol, which for a sign
    // failure names an input. The SI values go along so that the answer still shows what was read.
    a.solved_for = std::string(target);
    a.si = si;
    return a;
}

}  // namespace vel

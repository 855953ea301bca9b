// Relations: the solver's choice of roots and reasons for refusing, the sentences of its
// refusals, and the relation path of solve from request inputs to the answer. The pack
// is tests/data/relation_pack.json; each relation there exists to show one behaviour.
#include "engine_fixtures.hpp"
#include "engine/engine.hpp"

#include "json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vel {
namespace {

using test::inputs;

std::expected<Model, std::string> load_text(const std::string& text) { return load_distribution(text); }

const Model& pack() {
    static const Model model = test::load_fixture_model("relation_pack.json");
    return model;
}

const Relation& relation(std::string_view key) {
    for (const Relation& r : pack().relations)
        if (r.key == key) return r;
    ADD_FAILURE() << "no relation " << key;
    static const Relation none;
    return none;
}

// A one-relation pack written inline, for solver cases that need a deliberately odd form.
Model inline_pack(const std::string& relation_json) {
    auto m = load_text(R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"}}, "relations": [)" + relation_json +
                       "]}");
    EXPECT_TRUE(m.has_value()) << (m ? "" : m.error());
    return m ? std::move(*m) : Model{};
}

Answer solve_in(std::string_view key, const std::string& given, std::optional<std::string> target = std::nullopt) {
    return solve(pack(), key, inputs(given), target);
}

// ---- the solver ----------------------------------------------------------------------------

TEST(RelationSolver, SignRulesChooseAmongRoots) {
    // L**2 = A has the forms +sqrt(A) and -sqrt(A).
    auto any = evaluate_outputs(relation("square_any"), "L", {{"A", 4.0}});
    ASSERT_FALSE(any);
    EXPECT_EQ(any.error().kind, RelationFailureKind::Several);
    EXPECT_EQ(any.error().symbol, "L");
    EXPECT_EQ(any.error().values, (std::vector<double>{2.0, -2.0}));  // in the order of the forms

    auto positive = evaluate_outputs(relation("square_positive"), "L", {{"A", 4.0}});
    ASSERT_TRUE(positive);
    EXPECT_EQ(positive->value, 2.0);
    EXPECT_LT(positive->uncertainty, 1e-14);

    // No real root at all.
    auto negative = evaluate_outputs(relation("square_any"), "L", {{"A", -4.0}});
    ASSERT_FALSE(negative);
    EXPECT_EQ(negative.error().kind, RelationFailureKind::NoRealValue);

    // A given value against its own sign rule ends the solve before any form is tried.
    auto input_sign = evaluate_outputs(relation("square_positive"), "L", {{"A", -1.0}});
    ASSERT_FALSE(input_sign);
    EXPECT_EQ(input_sign.error().kind, RelationFailureKind::InputSign);
    EXPECT_EQ(input_sign.error().symbol, "A");
    EXPECT_EQ(input_sign.error().value, -1.0);

    // Both roots are 0: the duplicate is merged, and a positive length cannot be 0.
    auto zero_any = evaluate_outputs(relation("square_any"), "L", {{"A", 0.0}});
    ASSERT_TRUE(zero_any);
    EXPECT_EQ(zero_any->value, 0.0);
    auto zero_positive = evaluate_outputs(relation("square_positive"), "L", {{"A", 0.0}});
    ASSERT_FALSE(zero_positive);
    EXPECT_EQ(zero_positive.error().kind, RelationFailureKind::Impossible);
    EXPECT_EQ(zero_positive.error().values, (std::vector<double>{0.0, 0.0}));

    // W0 and W-1 at y = -0.1: two real roots; both negative, so a nonnegative x has none.
    // (mpmath: lambertw(-0.1) = -0.11183255915896297, lambertw(-0.1, -1) = -3.577152063957297)
    auto both = evaluate_outputs(relation("product_log"), "x", {{"y", -0.1}});
    ASSERT_FALSE(both);
    ASSERT_EQ(both.error().values.size(), 2u);
    EXPECT_NEAR(both.error().values[0], -0.11183255915896297, 4e-17);
    EXPECT_NEAR(both.error().values[1], -3.577152063957297, 1e-15);
    auto rejected = evaluate_outputs(relation("product_log_nonnegative"), "x", {{"y", -0.1}});
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().kind, RelationFailureKind::Impossible);
    EXPECT_EQ(rejected.error().values.size(), 2u);
    // At y = 1 the lower branch does not exist and is skipped: Omega alone.
    auto omega = evaluate_outputs(relation("product_log"), "x", {{"y", 1.0}});
    ASSERT_TRUE(omega);
    EXPECT_EQ(omega->value, 0.5671432904097838);
}

TEST(RelationSolver, SizesBeyondTheFloatRange) {
    struct Case {
        const char* key;
        double y;
        RelationFailureKind kind;
        double estimate;  // decimal exponent; mpmath: ±1000 / ln 10, -720 / ln 10
        double sign;
    };
    const Case cases[] = {
        {"growth", 1000.0, RelationFailureKind::OutOfRange, 434.29448190325182, 0.0},
        {"growth", -1000.0, RelationFailureKind::OutOfRange, -434.29448190325182, 0.0},
        // exp(-720) is a subnormal number: too small although not zero.
        {"growth", -720.0, RelationFailureKind::OutOfRange, -312.69202697034132, 0.0},
        {"negative_growth", 1000.0, RelationFailureKind::ImpossibleOutOfRange, 434.29448190325182, -1.0},
    };
    for (const Case& c : cases) {
        auto r = evaluate_outputs(relation(c.key), "x", {{"y", c.y}});
        ASSERT_FALSE(r) << c.key << " " << c.y;
        EXPECT_EQ(r.error().kind, c.kind) << c.key << " " << c.y;
        EXPECT_NEAR(r.error().estimate, c.estimate, 1e-9) << c.key << " " << c.y;
        if (c.kind == RelationFailureKind::ImpossibleOutOfRange) {
            EXPECT_EQ(r.error().value, c.sign);
        }
        EXPECT_EQ(r.error().symbol, "x");
    }
    // Within range, -exp(1) is simply against the sign of a positive length.
    auto negative = evaluate_outputs(relation("negative_growth"), "x", {{"y", 1.0}});
    ASSERT_FALSE(negative);
    EXPECT_EQ(negative.error().kind, RelationFailureKind::Impossible);
    EXPECT_EQ(negative.error().values, (std::vector<double>{-2.718281828459045}));
}

TEST(RelationSolver, DigitsRuinedByCancellation) {
    // log1p(a - b) with a = b: an exact zero whose every digit is in doubt.
    auto gain = evaluate_outputs(relation("log_gain"), "r", {{"a", 1.0}, {"b", 1.0}});
    ASSERT_FALSE(gain);
    EXPECT_EQ(gain.error().kind, RelationFailureKind::Unreliable);

    // A difference smaller than its own error bound cannot be told from zero: the root
    // is 0, uncertain by that bound (6u here), and a positive quantity rejects it.
    const VarMap close{{"a", 1.0}, {"b", 0.9999999999999999}};
    auto any = evaluate_outputs(relation("difference"), "d", close);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->value, 0.0);
    EXPECT_NEAR(any->uncertainty, 6 * 2.220446049250313e-16, 1e-30);
    Model positive = inline_pack(R"({"key": "k", "symbols": {"d": {"kind": "length", "sign": "positive"},
        "a": {"kind": "length"}, "b": {"kind": "length"}}, "order": ["d", "a", "b"],
        "forms": {"d": [{"form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}, "terms": [], "bounded_terms": []}]},
        "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": []})");
    auto rejected = evaluate_outputs(positive.relations.front(), "d", close);
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().kind, RelationFailureKind::Impossible);
    EXPECT_EQ(rejected.error().values, (std::vector<double>{0.0}));

    // Of two equivalent expressions the better-conditioned wins: a/(sqrt(1+a)+1) keeps
    // the digits that sqrt(1+a)-1 loses (mpmath: 4.99999999999875e-13 at a = 1e-12).
    auto stable = evaluate_outputs(relation("small_root"), "r", {{"a", 1e-12}});
    ASSERT_TRUE(stable);
    EXPECT_EQ(stable->value, 4.99999999999875e-13);
    auto plain = evaluate_outputs(relation("small_root_plain"), "r", {{"a", 1e-12}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->value, 5.000444502911705e-13);
    EXPECT_GT(plain->uncertainty / plain->value, 1e-3);
}

TEST(RelationSolver, NewtonPolishesAndTheResidualJudges) {
    // A form off by 1e-12 is polished onto the root; one off by 1% is too far for the
    // polish, fails the residual test and leaves nothing.
    auto make = [](const char* factor) {
        return inline_pack(std::string(R"({"key": "k", "symbols": {"x": {"kind": "length"}, "y": {"kind": "length"}},
            "order": ["x", "y"], "forms": {"x": [{"form": {"*": [{"s": "y"}, {"n": )") +
                           factor + R"(}]}, "terms": [], "bounded_terms": []}]},
            "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}], "residual_bounded": []})");
    };
    Model near = make("1.000000000001");
    auto polished = evaluate_outputs(near.relations.front(), "x", {{"y", 3.0}});
    ASSERT_TRUE(polished);
    EXPECT_EQ(polished->value, 3.0);
    EXPECT_LT(polished->uncertainty, 1e-14);

    Model far = make("1.01");
    auto dropped = evaluate_outputs(far.relations.front(), "x", {{"y", 3.0}});
    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error().kind, RelationFailureKind::NoRealValue);

    // An alternative expression stands in when the form overflows to NaN.
    auto saturated = evaluate_outputs(relation("saturation"), "t", {{"y", 1000.0}});
    ASSERT_TRUE(saturated);
    EXPECT_EQ(saturated->value, 1.0);

    // A target without forms.
    auto no_forms = evaluate_outputs(relation("negative_growth"), "y", {{"x", 1.0}});
    ASSERT_FALSE(no_forms);
    EXPECT_EQ(no_forms.error().kind, RelationFailureKind::NoRealValue);
    EXPECT_EQ(no_forms.error().symbol, "y");

    // Residuals: the relative size of the residual and of its bound, or none.
    const Relation& square = relation("square_any");
    auto exact = relation_residual(square, {{"L", 2.0}, {"A", 4.0}});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->ratio, 0.0);
    EXPECT_GT(exact->bound_ratio, 0.0);
    auto off = relation_residual(square, {{"L", 2.0}, {"A", 5.0}});
    ASSERT_TRUE(off);
    EXPECT_DOUBLE_EQ(off->ratio, 1.0 / 9.0);
    EXPECT_FALSE(relation_residual(square, {{"L", 2.0}}));
    auto at = residual_at(square.residual_terms, {{"A", 4.0}}, "L", 3.0);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->sum, 5.0);
    EXPECT_FALSE(residual_at(square.residual_terms, {}, "L", 3.0));
    auto empty = residual_at({}, {}, "L", 3.0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sum, 0.0);
    EXPECT_EQ(empty->bound, 0.0);
    auto none = relation_residual(relation("small_root"), {{"r", 1.0}});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->ratio, 0.0);
    EXPECT_EQ(none->bound_ratio, 0.0);
}

// ---- failure sentences -----------------------------------------------------------------------

RelationFailure failure(RelationFailureKind kind, std::string symbol, std::vector<double> values = {},
                        double value = 0.0, double estimate = 0.0) {
    RelationFailure f;
    f.kind = kind;
    f.symbol = std::move(symbol);
    f.values = std::move(values);
    f.value = value;
    f.estimate = estimate;
    return f;
}

TEST(RelationMessages, EachKindHasItsSentenceAndOutcome) {
    using K = RelationFailureKind;
    const std::string closing = " These inputs cannot all hold at once: check each value and its unit.";
    struct Case {
        const char* key;
        RelationFailure failure;
        const char* outcome;
        std::string message;
    };
    const Case cases[] = {
        {"square_positive", failure(K::InputSign, "A", {}, -3.0), "INVALID_INPUT",
         "Square: area (A) must be zero or more, but it was given as -3 m^2. Check this input."},
        {"square_positive", failure(K::Impossible, "L", {0.0}), "INVALID_INPUT",
         "Square: with these inputs, length (L) would come out as 0 m, which is impossible: it must be greater than "
         "zero." + closing},
        {"square_any", failure(K::NoRealValue, "L"), "INVALID_INPUT",
         "Square of either sign: with these inputs, no real value of length (L) satisfies the formula (it would "
         "need, for example, the square root or logarithm of a negative number, or a division by zero)." + closing},
        {"square_any", failure(K::Several, "L", {2.0, -2.0}), "AMBIGUOUS",
         "Square of either sign: these inputs allow 2 values of length (L): 2 m, -2 m. The formula alone cannot "
         "choose between them; use a capability or a condition that tells them apart."},
        // A kind named wave_length is a wave length to the user.
        {"growth", failure(K::OutOfRange, "x", {}, 0.0, 400.2), "OUT_OF_SCOPE",
         "Exponential growth: with these inputs, wave length (x) comes out at about 1e400 m, larger than the largest "
         "number this program can represent (about 1e308)."},
        {"growth", failure(K::OutOfRange, "x", {}, 0.0, -320.4), "OUT_OF_SCOPE",
         "Exponential growth: with these inputs, wave length (x) comes out at about 1e-321 m, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        // The unit "1" is no unit.
        {"growth", failure(K::OutOfRange, "y", {}, 0.0, -320.0), "OUT_OF_SCOPE",
         "Exponential growth: with these inputs, ratio (y) comes out at about 1e-320, smaller than the smallest "
         "number this program can represent (about 1e-308): it is effectively zero."},
        {"log_gain", failure(K::Unreliable, "r"), "OUT_OF_SCOPE",
         "Logarithmic gain: with these inputs gain (r) cannot be computed reliably: nearly equal quantities cancel in "
         "the formula and no digit of the result survives in double precision. Check each value and its unit."},
        {"negative_growth", failure(K::ImpossibleOutOfRange, "x", {}, -1.0, 434.3), "INVALID_INPUT",
         "Negative growth: with these inputs, length (x) would come out at about -1e434 m, which is impossible: it "
         "must be greater than zero." + closing},
        {"growth", failure(K::ImpossibleOutOfRange, "x", {}, 1.0, 500.0), "INVALID_INPUT",
         "Exponential growth: with these inputs, wave length (x) would come out at about 1e500 m, which is "
         "impossible: it must be greater than zero." + closing},
        {"product_log_nonnegative", failure(K::Impossible, "x", {-0.11183255915896297, -3.577152063957297}),
         "INVALID_INPUT",
         "Product logarithm of a nonnegative quantity: with these inputs, ratio (x) would come out as -0.1118, "
         "which is impossible: it must be zero or more." + closing},
    };
    for (const Case& c : cases) {
        const Relation& r = relation(c.key);
        Answer a = relation_failure_answer(r, pack(), c.failure, {}, c.failure.symbol, {{"q", 1.5}});
        EXPECT_EQ(a.outcome, c.outcome) << c.message;
        EXPECT_EQ(a.message, c.message);
        EXPECT_EQ(a.solved_for, c.failure.symbol);
        EXPECT_EQ(a.si, (SiList{{"q", 1.5}}));
        EXPECT_FALSE(a.value || a.unit || a.target);
        EXPECT_TRUE(a.values.empty() && a.assumptions.empty() && a.phrase.empty() && a.name.empty());
    }
}

TEST(RelationMessages, RecordedTextsAndFallbacks) {
    using K = RelationFailureKind;
    const Relation& square = relation("square_positive");
    // The value as the user typed it, not reformatted.
    const GivenTexts given{{"A", "-3.00 m^2"}};
    EXPECT_EQ(check_result(square.symbols, pack(), failure(K::InputSign, "A", {}, -3.0), given),
              "area (A) must be zero or more, but it was given as -3.00 m^2. Check this input.");
    // A sign rule other than the two known ones is "valid".
    Model odd = inline_pack(R"({"key": "k", "name": "Odd", "symbols": {"x": {"kind": "length", "sign": "even"}},
        "order": ["x"], "forms": {}, "residual_terms": [], "residual_bounded": []})");
    EXPECT_EQ(check_result(odd.relations.front().symbols, odd, failure(K::Impossible, "x", {1.23456}), {}),
              "with these inputs, length (x) would come out as 1.235 m, which is impossible: it must be valid. "
              "These inputs cannot all hold at once: check each value and its unit.");

    // Without a sentence of its own (a symbol the relation does not describe, or an
    // empty list), the short fallback.
    struct Case {
        RelationFailure failure;
        const char* outcome;
        const char* message;
    };
    const Case cases[] = {
        {failure(K::InputSign, "z", {}, -1.234567), "INVALID_INPUT", "Square: z = -1.23457 violates ''."},
        {failure(K::Impossible, "L"), "INVALID_INPUT", "Square: no admissible real value for L."},
        {failure(K::NoRealValue, "z"), "INVALID_INPUT", "Square: no admissible real value for z."},
        {failure(K::Several, "z", {1.0, 2.5}), "AMBIGUOUS",
         "Square: 2 admissible values for z (1, 2.5); the branch is not determined."},
        {failure(K::OutOfRange, "z", {}, 0.0, 400.0), "OUT_OF_SCOPE", "Square: no admissible real value for z."},
        {failure(K::Unreliable, "z"), "OUT_OF_SCOPE", "Square: z cannot be computed reliably."},
        {failure(K::ImpossibleOutOfRange, "z", {}, -1.0, 400.0), "INVALID_INPUT",
         "Square: no admissible real value for z."},
    };
    for (const Case& c : cases) {
        Answer a = relation_failure_answer(square, pack(), c.failure, {}, "L", {});
        EXPECT_EQ(a.outcome, c.outcome) << c.message;
        EXPECT_EQ(a.message, c.message);
    }
    EXPECT_EQ(quantity_text(299792458.0, "m/s"), "2.998e+08 m/s");
    EXPECT_EQ(quantity_text(0.5, "1"), "0.5");
    EXPECT_EQ(quantity_text(-2.0, ""), "-2");
}

// ---- the relation path -----------------------------------------------------------------------

TEST(RelationPath, SolvedAnswerCarriesItsRecord) {
    Answer a = solve_in("warming", R"({"T2": "30 °C"})");
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.message, "");
    ASSERT_TRUE(a.value);
    EXPECT_NEAR(*a.value, 10.0, 1e-12);
    EXPECT_EQ(a.unit, "K");
    EXPECT_EQ(a.solved_for, "dT");
    EXPECT_EQ(a.target, "dT");
    EXPECT_EQ(a.phrase, "temperature difference");
    EXPECT_EQ(a.name, "Warming");
    EXPECT_EQ(a.equation, "dT = T2 - T1");
    // Inputs in request order, then defaults in symbol order; 20 °C gets its offset.
    EXPECT_EQ(a.si, (SiList{{"T2", 303.15}, {"T1", 293.15}, {"v", 0.0}}));
    EXPECT_EQ(a.assumptions, (std::vector<std::string>{"no phase change", "the room temperature at the start",
                                                       "default v",
                                                       "the situation is: constant pressure, closed vessel"}));
    ASSERT_EQ(a.input_values.size(), 3u);
    EXPECT_EQ(a.input_values[0].symbol, "T2");
    EXPECT_EQ(a.input_values[0].unit, "K");
    EXPECT_EQ(a.input_values[0].text, "30 °C");
    EXPECT_EQ(a.input_values[1].text, "default: the room temperature at the start");
    EXPECT_EQ(a.input_values[2].text, "default: ");  // a default without its own assumption text
    EXPECT_EQ(a.input_values[2].unit, "m/s");
    EXPECT_TRUE(a.values.empty());

    // A relation whose dimensions do not agree never shows its value.
    Answer unchecked = solve_in("doubling", R"({"x": 2})");
    EXPECT_EQ(unchecked.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(unchecked.message, "");
    EXPECT_FALSE(unchecked.value);
    EXPECT_EQ(unchecked.unit, "m");
    EXPECT_EQ(unchecked.target, "y");
}

TEST(RelationPath, InputsAreReadInTheirUnits) {
    // 5 °C of temperature difference is 5 K, without the offset; the target comes by label.
    Answer a = solve_in("warming", R"({"temperature/final": "300 K", "dT": "5 degC"})", "Starting Temperature");
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.solved_for, "T1");
    EXPECT_EQ(a.value, 295.0);
    EXPECT_EQ(a.si, (SiList{{"T2", 300.0}, {"dT", 5.0}, {"v", 0.0}}));
    // The target's default is not used, nor is its assumption.
    EXPECT_EQ(a.assumptions, (std::vector<std::string>{"no phase change", "default v",
                                                       "the situation is: constant pressure, closed vessel"}));

    // A number without a unit takes the kind's unit; the second value of a symbol counts,
    // in the place of the first.
    Answer b = solve_in("difference", R"({"a": 3, "b": "1", "a": "2.5e3 cm"})");
    EXPECT_EQ(b.outcome, "SOLVED");
    EXPECT_EQ(b.value, 24.0);
    EXPECT_EQ(b.si, (SiList{{"a", 25.0}, {"b", 1.0}}));
    ASSERT_EQ(b.input_values.size(), 2u);
    EXPECT_EQ(b.input_values[0].text, "2500 cm");
    EXPECT_EQ(b.input_values[1].text, "1 m");
    EXPECT_EQ(solve_in("difference", R"({"a": 3, "b": 1})").input_values[0].text, "3 m");

    struct Case {
        const char* inputs;
        const char* message;
    };
    const Case refusals[] = {
        {R"({"T2": "5 m"})", "T2 is a temperature: its unit must be like K, not 'm'."},
        {R"({"temperature at the end": "5 m/s"})",
         "temperature at the end is a temperature: its unit must be like K, not 'm/s'."},
        {R"({"T2": "warm"})", "cannot read T2='warm': give a number and a unit of temperature (e.g. '3 K')."},
        {R"({"T2": "5 furlong"})", "cannot read T2='5 furlong': give a number and a unit of temperature (e.g. '3 K')."},
        {R"({"pressure": 1})",
         "'pressure' is not an input of warming. It takes: dT (temperature difference, K), T1 (temperature/initial, "
         "K), T2 (temperature/final, K), v (speed, m/s)."},
        // Two symbols are temperatures and no label or description picks one.
        {R"({"temperature": "300 K"})",
         "'temperature' is not an input of warming. It takes: dT (temperature difference, K), T1 "
         "(temperature/initial, K), T2 (temperature/final, K), v (speed, m/s)."},
    };
    for (const Case& c : refusals) {
        Answer r = solve_in("warming", c.inputs);
        EXPECT_EQ(r.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.solved_for);
        EXPECT_TRUE(r.si.empty());
    }
}

// A number beyond the doubles, as sent, as typed or once in SI, gets the capability
// runner's refusal: read on, it would pass for an unreadable text ('cannot read a=nan')
// or for a relation without a real value.
TEST(RelationPath, NumbersBeyondTheDoublesAreRefusedAsTheRunnerRefusesThem) {
    auto beyond = [](const std::string& shown) {
        return shown + " is beyond the largest number this program can represent (about 1e308).";
    };
    struct Case {
        const char* inputs;
        std::string message;
    };
    const Case cases[] = {
        {R"({"a": 1e400, "b": 1})", beyond("a=1e400")},
        {R"({"a": 3, "b": -1E+999})", beyond("b=-1E+999")},
        {R"({"a": "1e400", "b": 1})", beyond("a='1e400'")},
        {R"({"a": "-1e999 m", "b": 1})", beyond("a='-1e999 m'")},
        {R"({"first length": "1e400 km", "b": 1})", beyond("first length='1e400 km'")},
        // Finite as typed, beyond the doubles once in metres.
        {R"({"a": "1e300 pc", "b": 1})", beyond("a='1e300 pc'")},
    };
    for (const Case& c : cases) {
        Answer a = solve_in("difference", c.inputs);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(a.message, c.message);
        EXPECT_FALSE(a.solved_for);
        EXPECT_TRUE(a.si.empty());
    }
    // The largest double itself is a number like any other.
    Answer largest = solve_in("difference", R"({"a": "1.7976931348623157e308 m", "b": 0})");
    EXPECT_EQ(largest.outcome, "SOLVED") << largest.message;
    EXPECT_EQ(largest.value, 1.7976931348623157e308);
}

TEST(RelationPath, SymbolsResolveByNameKindLabelAndDescription) {
    const Relation& warming = relation("warming");
    struct Case {
        const char* name;
        const char* symbol;  // nullptr: none
    };
    const Case cases[] = {
        {"T1", "T1"},
        {"temperature difference", "dT"},
        {"  Temperature_Difference\t", "dT"},
        {"speed", "v"},
        {"temperature/initial", "T1"},
        {"temperature/final", "T2"},
        {"speed/", "v"},                   // no role is the plain role
        {"temperature/", nullptr},         // no plain temperature
        {"Temperature/initial", nullptr},  // kind and role compare exactly
        {"STARTING temperature", "T1"},    // label (temperature, initial)
        {"warmth", nullptr},               // label of two plain-less temperatures: none, and no further rule
        {"stride", nullptr},               // label of a kind this relation lacks
        {"temperature at the END", "T2"},  // description, any letter case
        {"temperature at the start", "T1"},
        {"stirring speed", "v"},
        {"temperature", nullptr},
        {"t1", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto got = resolve_symbol(warming.symbols, pack(), c.name);
        if (c.symbol) {
            EXPECT_EQ(got, std::optional<std::string>(c.symbol)) << "'" << c.name << "'";
        } else {
            EXPECT_FALSE(got) << "'" << c.name << "' -> " << got.value_or("");
        }
    }
}

TEST(RelationPath, ChoosingTheTarget) {
    const std::string quantities =
        "dT (temperature difference, K), T1 (temperature/initial, K), T2 (temperature/final, K), v (speed, m/s)";
    struct Case {
        const char* key;
        const char* inputs;
        std::optional<std::string> target;
        const char* outcome;
        std::string message;
    };
    const Case cases[] = {
        {"warming", R"({"T2": "300 K"})", "speed of light", "INVALID_INPUT",
         "target 'speed of light' is not a quantity of warming. It has: " + quantities + "."},
        // Refused even though other inputs are missing too.
        {"warming", R"({"T2": "300 K"})", "temperature/final", "INVALID_INPUT",
         "T2 is given as an input and asked for as the target."},
        {"warming", R"({"dT": 1, "T1": 1, "T2": 2, "v": 0})", std::nullopt, "INVALID_INPUT",
         "every quantity of warming is given; leave out the one to compute (or pass target=)."},
        // dT and T2 are unknown: dT, the left-hand side, is computed and T2 is missing.
        {"warming", "{}", std::nullopt, "NEEDS_INPUT",
         "warming needs T2 (temperature at the end, K). Example: solve('warming', T1='... K', T2='... K', v='... "
         "m/s')."},
        // Neither unknown is the left-hand side.
        {"difference", R"({"d": "1 m"})", std::nullopt, "NEEDS_INPUT",
         "difference needs a (first length, m), b (second length, m). Example: solve('difference', a='... m', "
         "b='... m')."},
        {"difference", R"({"d": "1 m"})", "a", "NEEDS_INPUT",
         "difference needs b (second length, m). Example: solve('difference', d='... m', b='... m')."},
        // A default that cannot be read is left out: x stays missing.
        {"doubling", "{}", std::nullopt, "NEEDS_INPUT",
         "doubling needs x (length, m). Example: solve('doubling', x='... m')."},
    };
    for (const Case& c : cases) {
        Answer a = solve_in(c.key, c.inputs, c.target);
        EXPECT_EQ(a.outcome, c.outcome) << c.message;
        EXPECT_EQ(a.message, c.message);
        EXPECT_FALSE(a.solved_for || a.value);
    }
    // The target given explicitly, with a default filling the rest.
    Answer t2 = solve_in("warming", R"({"dT": "10 K"})", "T2");
    EXPECT_EQ(t2.outcome, "SOLVED");
    EXPECT_NEAR(*t2.value, 303.15, 1e-12);
}

TEST(RelationPath, RefusalsOfTheSolver) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* outcome;
        const char* message;
    };
    const Case cases[] = {
        {"square_any", R"({"A": "4 m^2"})", "AMBIGUOUS",
         "Square of either sign: these inputs allow 2 values of length (L): 2 m, -2 m. The formula alone cannot "
         "choose between them; use a capability or a condition that tells them apart."},
        {"square_positive", R"({"A": -4})", "INVALID_INPUT",
         "Square: area (A) must be zero or more, but it was given as -4 m^2. Check this input."},
        {"square_any", R"({"A": -4})", "INVALID_INPUT",
         "Square of either sign: with these inputs, no real value of length (L) satisfies the formula (it would "
         "need, for example, the square root or logarithm of a negative number, or a division by zero). These "
         "inputs cannot all hold at once: check each value and its unit."},
        {"growth", R"({"y": 1000})", "OUT_OF_SCOPE",
         "Exponential growth: with these inputs, wave length (x) comes out at about 1e434 m, larger than the largest "
         "number this program can represent (about 1e308)."},
        {"growth", R"({"y": -720})", "OUT_OF_SCOPE",
         "Exponential growth: with these inputs, wave length (x) comes out at about 1e-313 m, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"product_log", R"({"y": -0.1})", "AMBIGUOUS",
         "Product logarithm: these inputs allow 2 values of ratio (x): -0.1118, -3.577. The formula alone cannot "
         "choose between them; use a capability or a condition that tells them apart."},
    };
    for (const Case& c : cases) {
        Answer a = solve_in(c.key, c.inputs);
        EXPECT_EQ(a.outcome, c.outcome) << c.message;
        EXPECT_EQ(a.message, c.message);
        EXPECT_TRUE(a.solved_for);
        EXPECT_EQ(a.si.size(), 1u);
        EXPECT_FALSE(a.value || a.target);
    }
    Answer solved = solve_in("square_positive", R"({"A": 4})");
    EXPECT_EQ(solved.outcome, "SOLVED");
    EXPECT_EQ(solved.value, 2.0);
}

TEST(RelationPath, LossOfSignificance) {
    // d = a - b with a just above b = 1 m: the error bound of the difference is about
    // 1.33e-15 m (checked against a separate float script), so the digits that survive
    // are about -log10(1.33e-15 / d).
    const std::string advice =
        " Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
    const std::string digits = "Length difference: with these inputs only about ";
    const std::string cancel = " (nearly equal quantities cancel in the formula): length difference ≈ ";
    struct Case {
        const char* a;
        const char* outcome;
        std::string message;
    };
    const Case cases[] = {
        {"1.000001 m", "SOLVED", ""},
        {"1.000000000123 m", "OUT_OF_SCOPE",
         digits + "4 significant digits of length difference (d) are certain" + cancel + "1.23e-10 m." + advice},
        {"1.00000000001 m", "OUT_OF_SCOPE",
         digits + "3 significant digits of length difference (d) are certain" + cancel + "1e-11 m." + advice},
        {"1.000000000001 m", "OUT_OF_SCOPE",
         digits + "2 significant digits of length difference (d) are certain" + cancel + "1e-12 m." + advice},
        {"1.0000000000001 m", "OUT_OF_SCOPE",
         "Length difference: with these inputs length difference (d) cannot be computed reliably: nearly equal "
         "quantities cancel in the formula." + advice},
    };
    for (const Case& c : cases) {
        Answer r = solve_in("difference", std::string(R"({"a": ")") + c.a + R"(", "b": "1 m"})");
        EXPECT_EQ(r.outcome, c.outcome) << c.a;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.solved_for, "d");
        EXPECT_EQ(r.si.size(), 2u);
        EXPECT_EQ(r.value.has_value(), r.outcome == "SOLVED");
    }
    // The better-conditioned variant keeps all its digits where the plain form keeps two.
    EXPECT_EQ(solve_in("small_root", R"({"a": 1e-12})").outcome, "SOLVED");
    Answer plain = solve_in("small_root_plain", R"({"a": 1e-12})");
    EXPECT_EQ(plain.outcome, "OUT_OF_SCOPE");
    EXPECT_NE(plain.message.find("only about 2 significant digits of ratio (r)"), std::string::npos);
    EXPECT_NE(plain.message.find("ratio ≈ 5e-13. Give"), std::string::npos);
}

TEST(RelationPath, ThroughTheComputeEntry) {
    auto reply = [](const std::string& request) {
        auto j = parse_json(compute_json(pack(), request));
        EXPECT_TRUE(j.has_value()) << request;
        return j ? *j : Json();
    };
    Json solved = reply(R"({"key": "square_positive", "inputs": {"A": "4 m^2"}})");
    EXPECT_EQ(write_json(solved),
              R"({"outcome":"SOLVED","message":"","value":2.0,"unit":"m","solved_for":"L","si":[["A",4.0]],)"
              R"("target":"L","phrase":"length","name":"Square","equation":"L**2 = A"})");
    Json ambiguous = reply(R"({"key": "square_any", "inputs": [["A", 4]], "target": "L"})");
    EXPECT_EQ(ambiguous.find("outcome")->as_string(), "AMBIGUOUS");
    EXPECT_EQ(ambiguous.find("solved_for")->as_string(), "L");
    EXPECT_FALSE(ambiguous.find("target"));
    Json overflow = reply(R"({"key": "growth", "inputs": {"y": 1000}})");
    EXPECT_EQ(overflow.find("outcome")->as_string(), "OUT_OF_SCOPE");
    EXPECT_NE(overflow.find("message")->as_string().find("about 1e434 m"), std::string::npos);
}

}  // namespace
}  // namespace vel

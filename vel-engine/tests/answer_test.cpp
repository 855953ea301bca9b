/*
 * Tests two steps around a calculation: turning a JSON input into a typed value, and building the
 * answer record from a procedure's outputs. The answer tests load a pack, look up a procedure by
 * its id, call a builder with hand-made outputs and compare the fields. The expected names, units,
 * phrases and equations come from engine_pack.json, so a change there has to be matched here.
 */
#include "engine_fixtures.hpp"
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vel {
namespace {

// Loads a new model on each call, so no test sees another's changes.
Model fixture() { return test::load_fixture_model("engine_pack.json"); }

// Dereferences the parse result unchecked, so the text passed in must be well-formed JSON.
Json json(const char* text) { return *parse_json(text); }

TEST(JsonToInput, NumbersTextsAndOtherValues) {
    struct Case {
        const char* json;
        std::size_t kind;  // 0 Json, 1 Text, 2 Int, 3 Float
        double number;     // for Int and Float
    };
    // Spelling and range together choose the kind. A whole number without point or exponent is an
    // Int up to the 64-bit limits, and one past the upper limit becomes a Float. 12.0 and 1e3 are
    // Floats although their values are whole.
    const Case cases[] = {
        {"12", 2, 12},
        {"-0", 2, 0},
        {"-7", 2, -7},
        {"9223372036854775807", 2, 9223372036854775807.0},
        {"-9223372036854775808", 2, -9223372036854775808.0},
        {"9223372036854775808", 3, 9.223372036854776e18},
        {"12.0", 3, 12.0},
        {"1e3", 3, 1000.0},
        {"-0.0", 3, -0.0},
        {"1e400", 0, 0},  // beyond the doubles: kept as JSON, with the text as written
        {"-1e400", 0, 0},
        {"1e-400", 0, 0},  // below the doubles (it would read as 0): kept as JSON too
        {"5e-324", 0, 0},  // a subnormal keeps one digit of the number written
        {"0e-400", 3, 0.0},
        {"2.2250738585072014e-308", 3, 2.2250738585072014e-308},
        {"\"12\"", 1, 0},
        {"null", 0, 0},
        {"true", 0, 0},
        {"[1]", 0, 0},
        {"{\"a\":1}", 0, 0},
    };
    for (const Case& c : cases) {
        InputValue v = json_to_input(json(c.json));
        // The index follows the order of the variant's alternatives, so reordering them changes
        // every kind number in the table. ASSERT ends the test on a mismatch, before the code
        // below dereferences a value of the wrong kind.
        ASSERT_EQ(v.value.index(), c.kind) << c.json;
        if (c.kind == 2) {
            // Compared as doubles: 9223372036854775807 rounds to 2^63 on both sides.
            EXPECT_EQ(static_cast<double>(*v.as_int()), c.number) << c.json;
        }
        if (c.kind == 3 && std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(*v.as_float())) << c.json;
        } else if (c.kind == 3) {
            EXPECT_EQ(*v.as_float(), c.number) << c.json;
            // 0.0 and -0.0 compare equal, so the sign needs its own check.
            EXPECT_EQ(std::signbit(*v.as_float()), std::signbit(c.number)) << c.json;
        }
    }
    EXPECT_EQ(json_to_input(json("-1e400")).as_json()->number_text(), "-1e400");
    EXPECT_EQ(*json_to_input(json("\"10 pc\"")).as_text(), "10 pc");
    // Numbers keep their written digits, so 2.50 does not shrink to 2.5, while the space after the
    // comma is dropped.
    EXPECT_EQ(write_json(*json_to_input(json("[1, 2.50]")).as_json()), "[1,2.50]");
}

TEST(Builders, OutcomeAndInternalErrorCarryOnlyTheirMessage) {
    Answer a = internal_error_answer();
    EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(a.message,
              "Internal error: this is a defect in the engine, not a property of your question. Please report it with the question.");
    // Checks presence, not content: a value of 0 or an empty unit would fail here too.
    EXPECT_FALSE(a.value || a.unit || a.solved_for || a.target);
    EXPECT_TRUE(a.si.empty() && a.values.empty() && a.assumptions.empty() && a.input_values.empty());
    EXPECT_TRUE(a.phrase.empty() && a.name.empty() && a.equation.empty());
}

TEST(Builders, NativeErrorNamesTheCapability) {
    Model m = fixture();
    const Procedure& p = *find_capability(m.procedures, "absolute_magnitude");
    // The reason is passed without a full stop; the builder puts the procedure's name and a colon
    // before it and the stop after it.
    Answer a = native_error_answer(p, {{"d", 3.0}}, "x must be positive");
    EXPECT_EQ(a.outcome, "INVALID_INPUT");
    EXPECT_EQ(a.message, "Absolute magnitude: x must be positive.");
    EXPECT_EQ(a.solved_for, "M");
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(a.si, (SiList{{"d", 3.0}}));
    EXPECT_FALSE(a.unit.has_value());
    EXPECT_FALSE(a.target.has_value());
}

TEST(Builders, KindUnitText) {
    Model m = fixture();
    EXPECT_EQ(kind_unit_text(m, "speed"), "m/s");
    EXPECT_EQ(kind_unit_text(m, "number"), "");
    EXPECT_EQ(kind_unit_text(m, "boolean"), "");
    // An unknown kind gives the same empty text as a unitless one, so callers cannot tell them
    // apart by the result.
    EXPECT_EQ(kind_unit_text(m, "no_such_kind"), "");
}

TEST(Builders, NativeOutputsTakeTheUnitOfTheirDeclaredKind) {
    Model m = fixture();
    const Procedure& p = *find_capability(m.procedures, "distance_from_flux");
    // The entries keep the order passed in, and the null output still gets one, with an empty
    // unit.
    auto values = native_outputs_to_values({{"d_pc", Json::number(2.0)}, {"extra", Json()}, {"d", Json::number(1.0)}}, p, m);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].unit, "m/s");
    EXPECT_EQ(values[1].unit, "");
    EXPECT_EQ(values[2].unit, "m");
    EXPECT_EQ(values[2].symbol, "d");
}

TEST(BuildAnswer, ResidualDecidesTheOutcome) {
    Model m = fixture();
    const Procedure& p = *find_capability(m.procedures, "absolute_magnitude");
    struct Case {
        double residual;
        bool solved;
    };
    // The limit of 1e-9 is inclusive and the comparison is signed, so -1.0 passes. NaN must fail,
    // which a test written as "reject if residual > 1e-9" would miss, since every ordered
    // comparison with NaN is false.
    const Case cases[] = {{0.0, true}, {1e-9, true}, {-1.0, true}, {1.0000001e-9, false}, {NAN, false}, {INFINITY, false}};
    for (const Case& c : cases) {
        Answer a = build_answer(p, {{"M", Json::number(4.5), ""}}, {{"d", 7.0}}, {"d"}, c.residual, {{"d", 7.0}}, {}, m);
        if (c.solved) {
            EXPECT_EQ(a.outcome, "SOLVED") << c.residual;
            EXPECT_EQ(a.message, "");
            EXPECT_EQ(a.value, 4.5);
            EXPECT_EQ(a.values.size(), 1u);
        } else {
            EXPECT_EQ(a.outcome, "INTERNAL_ERROR") << c.residual;
            EXPECT_EQ(a.message, "I computed a value but it did not pass the checks, so I am not showing it.");
            // A rejected result is withheld in both places, the primary value and the list of
            // outputs.
            EXPECT_FALSE(a.value.has_value());
            EXPECT_TRUE(a.values.empty());
        }
        // The rest stays filled either way.
        EXPECT_EQ(a.unit, "");
        EXPECT_EQ(a.solved_for, "M");
        EXPECT_EQ(a.target, "M");
        EXPECT_EQ(a.si, (SiList{{"d", 7.0}}));
        EXPECT_EQ(a.phrase, "absolute magnitude");
        EXPECT_EQ(a.assumptions, std::vector<std::string>{"no extinction unless A is given"});
        EXPECT_EQ(a.name, "Absolute magnitude");
        EXPECT_EQ(a.equation, "M = m - 5 log10(d / 10 pc) - A");
    }
}

TEST(BuildAnswer, PrimaryOutputIsFoundByItsSymbol) {
    Model m = fixture();
    // The primary d_pc comes second; the phrase beside its value is its own meaning, not
    // the first output's.
    const Procedure& p = *find_capability(m.procedures, "distance_from_flux");
    // With d_pc given twice, the first match wins: 2.0 with its own unit m/s, not 3.0.
    Answer a = build_answer(p, {{"d", Json::number(1.0), "m"}, {"d_pc", Json::number(2.0), "m/s"}, {"d_pc", Json::number(3.0), ""}},
                            {}, {}, 0.0, {}, {}, m);
    EXPECT_EQ(a.value, 2.0);
    EXPECT_EQ(a.unit, "m/s");
    EXPECT_EQ(a.phrase, "distance in parsecs");

    // A primary that is null, a text, or missing leaves the value absent in a solved answer.
    for (Json v : {Json(), Json::string("2"), Json::number_text("1e999")}) {
        // 1e999 is a valid JSON number but exceeds the largest double, and the text "2" is not
        // converted. The outcome stays SOLVED because the residual of 0.0 decides it, not the
        // presence of a value.
        Answer b = build_answer(p, {{"d_pc", v, ""}}, {}, {}, 0.0, {}, {}, m);
        EXPECT_EQ(b.outcome, "SOLVED");
        EXPECT_FALSE(b.value.has_value()) << write_json(v);
    }
    Answer c = build_answer(p, {}, {}, {}, 0.0, {}, {}, m);
    EXPECT_EQ(c.outcome, "SOLVED");
    EXPECT_FALSE(c.value.has_value());
    EXPECT_TRUE(c.values.empty());
}

TEST(BuildAnswer, InputValuesListNumbersThenTexts) {
    Model m = fixture();
    const Procedure& p = *find_capability(m.procedures, "thermal_speed");
    // dT is missing from the first number list but present in the later one, and it still appears
    // in input_values, so the later list is the source.
    Answer a = build_answer(p, {}, {{"T", 300.0}}, {"T", "dT"}, 0.0, {{"T", 300.0}, {"dT", 5.0}},
                            {{"convention", "rms"}, {"particle", "proton"}}, m);
    ASSERT_EQ(a.input_values.size(), 4u);
    EXPECT_EQ(a.input_values[0].symbol, "T");
    EXPECT_EQ(a.input_values[0].unit, "K");
    EXPECT_EQ(a.input_values[0].value, 300.0);
    EXPECT_EQ(a.input_values[0].text, "");
    EXPECT_EQ(a.input_values[1].symbol, "dT");
    EXPECT_EQ(a.input_values[1].value, 5.0);
    EXPECT_EQ(a.input_values[2].symbol, "convention");
    EXPECT_EQ(a.input_values[2].unit, "");
    // A text entry carries NaN as its number, which needs isnan because NaN is unequal even to
    // itself. A number entry carries an empty text instead.
    EXPECT_TRUE(std::isnan(a.input_values[2].value));
    EXPECT_EQ(a.input_values[2].text, "rms");
    EXPECT_EQ(a.input_values[3].text, "proton");
}

}  // namespace
}  // namespace vel

/*
 * Checks how a request's named inputs are read, converted to SI, validated and handed to a
 * procedure, and how the procedure's result becomes an Answer. Requests go through solve, or in a
 * few cases straight to run_capability, against a model whose native entry is fake_native. A test
 * puts the reply in next_outcome and, where wanted, a float operation in next_step; the fake
 * leaves the key, the arguments and a call count in thread-local variables for the test to
 * inspect. Those variables outlive a run, so Runner resets them before each of its tests, except
 * last_key, and the Solve tests set the ones they depend on. Messages are compared in full, so a
 * change of wording in the engine shows up here.
 */
#include "engine_fixtures.hpp"
#include "engine/engine.hpp"
#include "engine/engine_private.hpp"

#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace vel {
namespace {

using test::inputs;

// The fake native entry answers with whatever the test put here and records its call.
thread_local NativeOutcome next_outcome;
// Owns its characters: the entry receives the key as a string_view, and the copy stays readable
// once the call is over.
thread_local std::string last_key;
// Keeps the arguments of the latest call only. A request refused before the native entry leaves
// the previous arguments here, so a test that takes emptiness as proof of "not called" has to
// clear the map first.
thread_local ArgMap last_args;
// Counts entries into fake_native. A count of 0 after a batch of refusals shows that the engine
// turned them down before any procedure ran.
thread_local int native_calls = 0;
// A float operation the fake procedure performs before it answers, if any.
thread_local void (*next_step)() = nullptr;

// The step runs inside the call, so floating-point flags it raises belong to the procedure's own
// run as the engine sees it. The reply is copied from next_outcome, which therefore serves any
// number of runs until a test changes it.
void fake_native(NativeOutcome& result, std::string_view key, const ArgMap& args) {
    ++native_calls;
    if (next_step) next_step();
    last_key = key;
    last_args = args;
    result = next_outcome;
}

// Builds a successful reply. The residual defaults to 0.0, which passes the engine's check;
// NativeOutcomes hands in 2e-9 to have a computed value withheld.
NativeOutcome outputs(std::vector<NativeOutput> list, double residual = 0.0) {
    return NativeOutcome{NativeOutcome::Outputs{std::move(list), residual}};
}

// Loaded once, on first use, and shared by the tests as a const model. A test that needs a
// different model copies this one and changes the copy.
const Model& fixture() {
    static const Model model = test::load_fixture_model("engine_pack.json", fake_native);
    return model;
}

// Gives each test the same starting reply and cleared records, and shortens a request to a key and
// a JSON object.
class Runner : public testing::Test {
protected:
    void SetUp() override {
        // The default reply suits absolute_magnitude, but tests of other native procedures use it
        // as well: they look at how inputs arrive, not at which outputs come back.
        next_outcome = outputs({{"M", Json::number(4.5)}, {"d_pc", Json::number(10.0)}});
        native_calls = 0;
        last_args.clear();
        next_step = nullptr;
    }
    // Passes no target, so the procedure settles what is solved for. The only target given in
    // these tests is in RelationKeysGoToTheRelationPath.
    static Answer run(std::string_view key, const std::string& json_object) {
        return solve(fixture(), key, inputs(json_object), std::nullopt);
    }
    static std::string message(std::string_view key, const std::string& json_object) {
        return run(key, json_object).message;
    }
};

// Follows one request from end to end: 7.68 km must show as 7680 in the answer's si list and in
// the argument the native entry gets, so both come from the same conversion. The answer's value is
// the output M, and the second output stays reachable through values.
TEST_F(Runner, SolvedAnswerWithInputsInSi) {
    Answer a = run("absolute_magnitude", R"({"m": 0.03, "d": "7.68 km"})");
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(a.value, 4.5);
    EXPECT_EQ(a.si, (SiList{{"m", 0.03}, {"d", 7680.0}}));
    ASSERT_EQ(a.values.size(), 2u);
    EXPECT_EQ(a.values[1].symbol, "d_pc");
    EXPECT_EQ(last_key, "absolute_magnitude");
    ASSERT_EQ(last_args.size(), 2u);
    EXPECT_EQ(std::get<double>(last_args.at("d").value), 7680.0);
    EXPECT_EQ(std::get<double>(last_args.at("m").value), 0.03);
    EXPECT_EQ(a.input_values.size(), 2u);
    // The unit shown is that of the SI value, m, and not the km the request used.
    EXPECT_EQ(a.input_values[1].unit, "m");
}

// The message depends on what was expected. For m, a plain number, unreadable text "is not a
// number". For d, a length, a readable unit of another dimension is named as such ('kg'), while
// text with no usable number and unit gets "cannot read". Values are shown in Python spelling:
// null as None, true as True, a list with single-quoted texts.
TEST_F(Runner, QuantityRefusals) {
    struct Case {
        const char* inputs;
        const char* message;
    };
    const Case cases[] = {
        {R"({"m": "abc", "d": 1})", "m='abc' is not a number."},
        {R"({"m": "", "d": 1})", "m='' is not a number."},
        {R"({"m": "   ", "d": 1})", "m='   ' is not a number."},
        {R"({"m": null})", "m=None is not a number."},
        {R"({"m": [1, "a"]})", "m=[1, 'a'] is not a number."},
        {R"({"m": "3/0"})", "m='3/0' is not a number."},
        {R"({"m": "1,5"})", "m='1,5' is not a number."},
        {R"({"m": "inf"})", "m='inf' is not a number."},
        {R"({"m": "é1"})", "m='é1' is not a number."},
        {R"({"m": "x/2"})", "m='x/2' is not a number."},
        {R"({"m": 1, "d": "7.68 kg"})", "d is a length: its unit must be like m, not 'kg'."},
        {R"({"m": 1, "d": "7.68 s^-1"})", "d is a length: its unit must be like m, not 's^-1'."},
        {R"({"m": 1, "d": "far"})", "cannot read d='far': give a number and a unit of length (e.g. '3 m')."},
        {R"({"m": 1, "d": "7.68 furlong"})", "cannot read d='7.68 furlong': give a number and a unit of length (e.g. '3 m')."},
        {R"({"m": 1, "d": ""})", "cannot read d='': give a number and a unit of length (e.g. '3 m')."},
        {R"({"m": 1, "d": true})", "cannot read d=True: give a number and a unit of length (e.g. '3 m')."},
        {R"({"n": "2 m"})", "n is a number density: its unit must be like 1/m^3, not 'm'."},
    };
    for (const Case& c : cases) {
        // The one row about a number density belongs to another procedure, recognised by its
        // leading "n" input. A new row starting with any other symbol is sent to
        // absolute_magnitude.
        const char* key = std::string_view(c.inputs).starts_with(R"({"n")") ? "distance_from_flux" : "absolute_magnitude";
        Answer a = run(key, c.inputs);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(a.message, c.message) << c.inputs;
        // A refusal at the reading stage comes before anything is solved for, so the answer names
        // no target. IntegerKindMustBeWhole shows the later stage, where it does.
        EXPECT_FALSE(a.solved_for.has_value()) << c.inputs;
    }
    // Checked once after the loop, since the count only grows: a single row that reached the
    // procedure would make it non-zero.
    EXPECT_EQ(native_calls, 0);
}

// A plain number may be a quotient, have blanks around it or between thousands, or be a JSON
// boolean, which reads as 1 or 0. Infinity is accepted as a divisor, since the result is a finite
// zero.
TEST_F(Runner, PlainNumberReadings) {
    struct Case {
        const char* value;  // JSON
        double si;
    };
    const Case cases[] = {
        {R"("3/4")", 0.75},        {R"("1 000")", 1000.0}, {R"(" -2e3 ")", -2000.0}, {"true", 1.0},
        {"false", 0.0},            {R"("0e-400")", 0.0},   {R"("-1/INF")", -0.0},   {R"("2E3")", 2000.0},
        {R"(".5")", 0.5},          {"7", 7.0},              {"2.5", 2.5},
    };
    for (const Case& c : cases) {
        // Here d comes first, and the si list keeps the order of the request, so the number under
        // test is at index 1.
        Answer a = run("absolute_magnitude", std::string(R"({"d": 1, "m": )") + c.value + "}");
        EXPECT_EQ(a.outcome, "SOLVED") << c.value << " " << a.message;
        ASSERT_EQ(a.si.size(), 2u);
        // Floating-point equality treats -0.0 and 0.0 as equal, so the "-1/INF" row pins a zero,
        // not its sign.
        EXPECT_EQ(a.si[1].second, c.si) << c.value;
    }
}

// A blank inside a plain number is read by where it stands: between thousands, around a
// quotient's slash, after a leading sign and at the ends it changes nothing; between a whole
// number and a proper fraction it makes a mixed number. Read together, the digits on the two
// sides of any other blank would give a number nobody typed ("0 5" as 5, "1 1/2" as 11/2).
TEST_F(Runner, BlanksInsideAPlainNumber) {
    struct Read {
        const char* text;
        double si;
    };
    // Thousands are grouped on both sides of the point, and the last group after it may be short:
    // "3.141 59" is 3.14159. A leading sign covers the whole mixed number, so "-4 3/4" is -(4 +
    // 3/4) = -4.75 and not -3.25. The two rules combine in "1 000 1/2", which is 1000 + 0.5. The
    // fraction must be proper but need not be reduced, as "1 2/4" shows.
    const Read reads[] = {
        {"12 500", 12500.0},
        {"1 234 567.5", 1234567.5},
        {"- 12 500", -12500.0},
        {"12\u00a0500", 12500.0},  // a no-break space
        {"12\u2009500", 12500.0},  // a thin space
        {"0.000 001", 1e-6},
        {"3.141 59", 3.14159},
        {"1 234.567 8", 1234.5678},
        {"1 000/3", 1000.0 / 3.0},
        {"1 500/2", 750.0},  // 500/2 is no proper fraction: the blank parts thousands
        {"1 1/2", 1.5},
        {"-4 3/4", -4.75},
        {"\u22124 3/4", -4.75},
        {"- 4 3/4", -4.75},
        {"+2  1/8", 2.125},
        {"\u201c1 1/2\u201d", 1.5},
        {"1 000 1/2", 1000.5},
        {"1 2/4", 1.5},
        // Rounded once: 9007199254740993.5 is nearer 2^53 + 2 than 2^53, where the whole number
        // rounded first and then the half added would end.
        {"9007199254740993 1/2", 9007199254740994.0},
        {"1 / 2", 0.5},
        {"3 /4", 0.75},
        {"3/ 4", 0.75},
        {"1/ - 2", -0.5},
        {"- 3", -3.0},
        {" 1.5 ", 1.5},
        {"2 x 10^30", 2e30},
        {"2 \u00d7 10^-3", 2e-3},
    };
    // Exact comparison is intended: the value must be the correctly rounded double, not merely
    // close to it, or the row on rounding once would prove nothing.
    for (const Read& r : reads) {
        Answer a = run("absolute_magnitude", std::string(R"({"d": 1, "m": ")") + r.text + R"("})");
        EXPECT_EQ(a.outcome, "SOLVED") << r.text << " " << a.message;
        ASSERT_EQ(a.si.size(), 2u) << r.text;
        EXPECT_EQ(a.si[1].second, r.si) << r.text;
    }
    // Each text breaks one of the rules for blanks. "12 50" and "1 2345" have groups that are not
    // three digits long, "1234 567" has too long a first group and "0 500" starts from zero. "3
    // 5/2" and "1 4/4" are not proper fractions, and "1 1 / 2" has blanks around the slash of a
    // mixed number. Exponents, decimal points and a second slash do not fit in a mixed number
    // either.
    const char* refused[] = {
        "0 5",       "7 0",        "1.5 2",     "70 2",      "2 3 4",      "12 50",       "1234 567", "0 500",
        "1 2345",    "0.0001 5",   "0.5 5 5",   "1 000 .5",  "1e1 000",    "2 e3",        "2e 3",     "2e- 3",
        "3 5/2",     "1 4/4",      "1 1 / 2",   "1 1/ 2",    "1 1 /2",     "0 1/2",       "1 0/2",    "1 01/2",
        "1 1/02",    "1.5 1/2",    "1 1/2.5",   "1 1/2e1",   "1 -1/2",     "1 1/2/3",     "1/2 1/2",  "3 -",
    };
    // The accepted rows above did reach the fake, so the count has to start again before it can
    // show that none of the refused ones do.
    native_calls = 0;
    for (const char* text : refused) {
        Answer a = run("absolute_magnitude", std::string(R"({"d": 1, "m": ")") + text + R"("})");
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << text;
        EXPECT_EQ(a.message, "m='" + std::string(text) + "' is not a number.") << text;
    }
    EXPECT_EQ(native_calls, 0);
    // A well-formed mixed number whose whole part has 400 digits, about 1e400, while doubles end
    // near 1.8e308. It must be reported as too large and not as unreadable, which shows that the
    // form is judged before the size.
    const std::string huge = std::string(400, '9') + " 1/2";
    EXPECT_EQ(message("absolute_magnitude", R"({"d": 1, "m": ")" + huge + R"("})"),
              "m='" + huge + "' is beyond the largest number this program can represent (about 1e308).");
    // A whole-number input takes no blank at all, not even between thousands.
    EXPECT_EQ(message("julian_date", R"({"year": "2 024", "month": 1, "day": 1})"), "year: '2 024' is not a number.");
}

// A number beyond the doubles would reach the procedure as an infinity, and a quotient
// with a NaN as a NaN: both are refused before the procedure runs, the number shown as
// the request wrote it.
TEST_F(Runner, NumbersBeyondTheDoublesAreRefused) {
    struct Case {
        const char* inputs;
        const char* message;
    };
    // The common tail of the messages. The rows hold only the beginning, which repeats the value
    // as sent: quoted for a text, bare for a JSON number.
    const std::string beyond = " is beyond the largest number this program can represent (about 1e308).";
    const Case cases[] = {
        {R"({"d": 1, "m": "1e400"})", "m='1e400'"},
        {R"({"d": 1, "m": 1e400})", "m=1e400"},
        {R"({"d": 1, "m": -1e400})", "m=-1e400"},
        {R"({"d": 1, "m": "inf/1"})", "m='inf/1'"},
        {R"({"d": 1, "m": "1e300/1e-300"})", "m='1e300/1e-300'"},
        {R"({"m": 1, "d": "1e400 pc"})", "d='1e400 pc'"},
        {R"({"m": 1, "d": "1e308 km"})", "d='1e308 km'"},  // finite as typed, infinite in metres
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that finding it empty afterwards shows the native entry was not
        // called for this very input.
        last_args.clear();
        Answer a = run("absolute_magnitude", c.inputs);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(a.message, c.message + beyond) << c.inputs;
        EXPECT_TRUE(last_args.empty()) << c.inputs;
    }
    // These quotients have no value, as opposed to one that is too large, so they get the "not a
    // number" message even where both parts are infinite.
    for (const char* nan_text : {"1/nan", "nan/1", "inf/inf"}) {
        Answer a = run("absolute_magnitude", std::string(R"({"d": 1, "m": ")") + nan_text + R"("})");
        EXPECT_EQ(a.message, "m='" + std::string(nan_text) + "' is not a number.");
    }
}

// A number below the doubles would reach the procedure as 0 (or as a few digits of itself,
// a subnormal): it is refused as one beyond them is, as typed, as sent or once in SI.
TEST_F(Runner, NumbersBelowTheDoublesAreRefused) {
    struct Case {
        const char* inputs;
        const char* message;
    };
    const std::string below = " is nearer to zero than the smallest number this program can represent (about 1e-308).";
    const Case cases[] = {
        {R"({"d": 1, "m": "1e-400"})", "m='1e-400'"},
        {R"({"d": 1, "m": 1e-400})", "m=1e-400"},
        {R"({"d": 1, "m": -5e-324})", "m=-5e-324"},
        {R"({"d": 1, "m": "1e-200/1e200"})", "m='1e-200/1e200'"},
        {R"({"m": 1, "d": "1e-330 pc"})", "d='1e-330 pc'"},
        {R"({"m": 1, "d": "1e-310 m"})", "d='1e-310 m'"},   // subnormal: a few digits of itself
        {R"({"m": 1, "d": "1e-305 nm"})", "d='1e-305 nm'"},  // normal as typed, 1e-314 in metres
    };
    for (const Case& c : cases) {
        // Same precaution as for numbers that are too large: arguments left by an earlier row
        // would hide whether this one got through.
        last_args.clear();
        Answer a = run("absolute_magnitude", c.inputs);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(a.message, c.message + below) << c.inputs;
        EXPECT_TRUE(last_args.empty()) << c.inputs;
    }
    // Zero written any way is zero, and the smallest normal number is read as it is.
    for (const char* zero : {R"("0e-400")", R"("-0.000e-999")", "0", R"("1/inf")"}) {
        // The significand or the quotient is exactly zero in these, so nothing was lost in reading
        // them. That is what separates "0e-400" from the refused "1e-400".
        Answer a = run("absolute_magnitude", std::string(R"({"d": 1, "m": )") + zero + "}");
        EXPECT_EQ(a.outcome, "SOLVED") << zero << " " << a.message;
    }
    // This is the smallest normal double itself, so the bound is inclusive: a refusal written as
    // "not above the smallest" would wrongly reject it.
    Answer smallest = run("absolute_magnitude", R"({"d": 1, "m": "2.2250738585072014e-308"})");
    EXPECT_EQ(smallest.outcome, "SOLVED") << smallest.message;
}

// A bare number is taken to be in SI already, whether sent as a number or as text. For Celsius the
// symbol matters: T is a temperature, so 25 °C becomes 25 + 273.15 = 298.15, while dT is a
// difference and 5 °C stays 5 without the offset.
TEST_F(Runner, QuantityWithAKindConvertsToSi) {
    struct Case {
        const char* inputs;
        const char* symbol;
        double si;
    };
    const Case cases[] = {
        {R"({"m": 1, "d": 7.68})", "d", 7.68},
        {R"({"m": 1, "d": "7.68"})", "d", 7.68},
        {R"({"m": 1, "d": "3 km"})", "d", 3000.0},
        {R"({"convention": "rms", "T": "25 °C"})", "T", 298.15},
        {R"({"convention": "rms", "T": 300, "dT": "5 °C"})", "dT", 5.0},
        {R"({"convention": "rms", "T": 300, "dT": "5 degC"})", "dT", 5.0},
    };
    for (const Case& c : cases) {
        // Rows with a "convention" input go to thermal_speed, which needs one; the others go to
        // absolute_magnitude.
        const char* key = std::string_view(c.inputs).find("convention") != std::string_view::npos ? "thermal_speed" : "absolute_magnitude";
        Answer a = run(key, c.inputs);
        // Stops the test on a refusal, because last_args would then still hold the arguments of an
        // earlier row.
        ASSERT_EQ(a.outcome, "SOLVED") << c.inputs << " " << a.message;
        // Compared within a few units in the last place, as the conversion itself may round.
        EXPECT_DOUBLE_EQ(std::get<double>(last_args.at(c.symbol).value), c.si) << c.inputs;
    }
}

// The message lists the accepted inputs with their descriptions, optional ones included: A appears
// here although requests with only m and d are solved.
TEST_F(Runner, UndeclaredInputListsWhatTheCapabilityTakes) {
    const std::string takes =
        "'x' is not an input of absolute_magnitude. It takes: m (apparent magnitude), d (distance (pc, ly, m ...)), "
        "A (extinction in magnitudes).";
    EXPECT_EQ(message("absolute_magnitude", R"({"m": 1, "x": 2})"), takes);
    // A bad input is reported before a missing one.
    EXPECT_EQ(message("absolute_magnitude", R"({"x": 2})"), takes);
    // A procedure that declares no inputs leaves the list empty, and the sentence keeps its
    // closing stop.
    EXPECT_EQ(message("both_kinds", R"({"x": 2})"), "'x' is not an input of both_kinds. It takes: .");
    // The first bad input in request order wins.
    EXPECT_EQ(message("absolute_magnitude", R"({"m": "abc", "x": 2})"), "m='abc' is not a number.");
}

// Only the inputs still lacking are named, but the example is a complete call that includes m,
// which was given. With several missing, the symbols come first and then their descriptions in the
// same order, parted by semicolons.
TEST_F(Runner, MissingRequiredInputs) {
    Answer a = run("absolute_magnitude", R"({"m": 0.03})");
    EXPECT_EQ(a.outcome, "NEEDS_INPUT");
    EXPECT_EQ(a.message,
              "absolute_magnitude needs d (distance (pc, ly, m ...)). Example: solve('absolute_magnitude', m=12, "
              "d='3.08568e+19 m').");
    EXPECT_FALSE(a.solved_for.has_value());
    // The valid m is not echoed: an answer that asks for input carries no si list.
    EXPECT_TRUE(a.si.empty());
    EXPECT_EQ(message("thermal_speed", "{}"),
              "thermal_speed needs T, convention (temperature; speed convention). Example: solve('thermal_speed', T=1e4, "
              "convention='rms').");
    EXPECT_EQ(native_calls, 0);
}

// The second m replaces the value of the first without moving it, so the list reads m = 2, d = 1
// and not d, m. Both the answer and the native argument must use the later value.
TEST_F(Runner, RepeatedSymbolKeepsItsFirstPlaceAndLastValue) {
    Answer a = run("absolute_magnitude", R"({"m": 1, "d": "1 m", "m": 2})");
    EXPECT_EQ(a.si, (SiList{{"m", 2.0}, {"d", 1.0}}));
    EXPECT_EQ(std::get<double>(last_args.at("m").value), 2.0);
}

TEST_F(Runner, ChoiceInputsAreTextsOutsideTheSiList) {
    // The choice is matched without regard to case or outer blanks, and its declared spelling is
    // passed on: " RMS " arrives as "rms". For the repeated particle the later value wins, as it
    // does for numbers.
    Answer a = run("thermal_speed", R"({"convention": " RMS ", "T": "300 K", "particle": "Proton", "particle": "electron"})");
    ASSERT_EQ(a.outcome, "SOLVED") << a.message;
    // Only quantities belong in the si list; the two choices are left out of it but do appear in
    // input_values.
    EXPECT_EQ(a.si, (SiList{{"T", 300.0}}));
    EXPECT_EQ(std::get<std::string>(last_args.at("convention").value), "rms");
    EXPECT_EQ(std::get<std::string>(last_args.at("particle").value), "electron");
    ASSERT_EQ(a.input_values.size(), 3u);
    // T comes first although the request began with convention, so input_values does not follow
    // the request's order as the si list does.
    EXPECT_EQ(a.input_values[0].symbol, "T");
    EXPECT_EQ(a.input_values[1].symbol, "convention");
    EXPECT_EQ(a.input_values[1].text, "rms");
    // A choice has no numeric value. NaN marks that, and the chosen word is in text; NaN is
    // unequal to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(a.input_values[1].value));
    EXPECT_EQ(a.input_values[2].text, "electron");
}

// Pure numbers counted in a named unit, and an angle that may be written in hours.
const Model& units_fixture() {
    // Built once from the JSON below. H0, A and T are plain numbers that also name a unit, so text
    // with that unit or a multiple of it is accepted. Of the two angles only ra has the hours
    // flag, which lets the tests show that dec refuses them. All inputs are optional, so a request
    // can give just one.
    static const Model model = [] {
        auto m = load_distribution(R"({"relations": [], "kinds": {
            "angle": {"dim": ["0", "0", "0", "0", "0", "0", "0", "1"], "unit": "rad"},
            "acceleration": {"dim": ["0", "1", "-2", "0", "0", "0", "0", "0"], "unit": "m/s^2"}},
          "procedures": [{"key": "units", "native": true, "primary": "M", "outputs": [{"symbol": "M", "kind": "number"}],
            "inputs": [
              {"symbol": "H0", "kind": "number", "type": "number", "required": false,
               "unit": {"text": "km/s/Mpc", "quantity": "speed per distance"}},
              {"symbol": "A", "kind": "number", "type": "number", "required": false,
               "unit": {"text": "mag", "quantity": "magnitude"}},
              {"symbol": "T", "kind": "number", "type": "number", "required": false,
               "unit": {"text": "K", "quantity": "temperature"}},
              {"symbol": "ra", "kind": "angle", "type": "number", "required": false, "hours": true},
              {"symbol": "dec", "kind": "angle", "type": "number", "required": false},
              {"symbol": "g", "kind": "acceleration", "type": "number", "required": false}]}]})");
        // Reports a failed load with the loader's error. The next line then falls back to an empty
        // model, so the failed result is not dereferenced and the tests that use it fail in the
        // ordinary way.
        EXPECT_TRUE(m.has_value()) << (m ? "" : m.error());
        Model out = m ? std::move(*m) : Model{};
        // The loaded data only marks the procedure as native; the function to call is attached
        // here, and without it a run ends in an internal error.
        out.native = fake_native;
        return out;
    }();
    return model;
}

TEST_F(Runner, NamedUnitsAndHours) {
    // The result is counted in the named unit and not in SI: 70 km/s/kpc is 70000 km/s/Mpc, since
    // a Mpc is 1000 kpc. Hours of angle divide a full turn by 24, so 6 h is 6/24 of 2π, which is
    // π/2.
    struct Read {
        const char* inputs;
        double si;
    } reads[] = {
        {R"({"H0": "70 km/s/Mpc"})", 70.0},
        {R"({"H0": " 70   km/s/Mpc "})", 70.0},
        {R"({"H0": "70 km/s/kpc"})", 70000.0},
        {R"({"H0": "1/2"})", 0.5},  // a plain number is read as before
        {R"({"H0": "70 1/2"})", 70.5},
        {R"({"H0": "1 000/10"})", 100.0},
        {R"({"A": "0.25 mag"})", 0.25},
        {R"({"A": "1 Mag"})", 1.0},
        {R"({"T": "5 mK"})", 0.005},
        {R"({"ra": "-6 h"})", -3.141592653589793 / 2},
        {R"({"ra": "6 hours"})", 3.141592653589793 / 2},
        {R"({"ra": "1.5 rad"})", 1.5},
    };
    for (const Read& r : reads) {
        Answer a = solve(units_fixture(), "units", inputs(r.inputs), std::nullopt);
        ASSERT_EQ(a.outcome, "SOLVED") << r.inputs << " " << a.message;
        ASSERT_EQ(a.si.size(), 1u) << r.inputs;
        // The tolerance is relative, a few rounding errors wide, because the unit factors and π
        // are not exact in binary.
        EXPECT_NEAR(a.si[0].second, r.si, 1e-15 * std::fabs(r.si)) << r.inputs;
    }
    // Letter case can change the unit: "1 Mag" is read as a magnitude, but "1 Mm" is a length and
    // is refused for its dimension. Text that yields no number, such as "hot", falls back to the
    // plain "is not a number" message, and a value out of range is reported as such even with a
    // valid unit.
    struct Refusal {
        const char* inputs;
        const char* message;
    } refusals[] = {
        {R"({"H0": "70 m"})", "H0 is a number in km/s/Mpc; '70 m' is not a speed per distance."},
        {R"({"A": "1 Mm"})", "A is a number in mag; '1 Mm' is not a magnitude."},
        // Only a unit of another dimension is "not a magnitude"; other text cannot be read.
        {R"({"A": "1 mag mag"})", "cannot read A='1 mag mag': give a number and a unit of magnitude (e.g. '3 mag')."},
        {R"({"H0": "70 furlongs"})",
         "cannot read H0='70 furlongs': give a number and a unit of speed per distance (e.g. '3 km/s/Mpc')."},
        // A unit with an offset is no multiple of the named one.
        {R"({"T": "20 degC"})", "T is a number in K; '20 degC' is not a temperature."},
        {R"({"T": "hot"})", "T='hot' is not a number."},
        // A blank that is no thousands separator leaves no number, so no unit either.
        {R"({"H0": "70 2"})",
         "cannot read H0='70 2': give a number and a unit of speed per distance (e.g. '3 km/s/Mpc')."},
        {R"({"A": "4 3"})", "cannot read A='4 3': give a number and a unit of magnitude (e.g. '3 mag')."},
        {R"({"H0": "70 1"})",
         "cannot read H0='70 1': give a number and a unit of speed per distance (e.g. '3 km/s/Mpc')."},
        {R"({"A": "2. 1"})", "cannot read A='2. 1': give a number and a unit of magnitude (e.g. '3 mag')."},
        {R"({"T": "1e400 K"})", "T='1e400 K' is beyond the largest number this program can represent (about 1e308)."},
        {R"({"dec": "6 h"})", "dec is an angle: its unit must be like rad, not 'h'."},
        {R"({"ra": "6 s"})", "ra is an angle: its unit must be like rad, not 's'."},
        {R"({"g": "1 m"})", "g is an acceleration: its unit must be like m/s^2, not 'm'."},
    };
    for (const Refusal& r : refusals) {
        Answer a = solve(units_fixture(), "units", inputs(r.inputs), std::nullopt);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << r.inputs;
        EXPECT_EQ(a.message, r.message) << r.inputs;
    }
}

// The article goes by sound and not by letter: "unit" takes "a" although it starts with a vowel,
// and "hour" takes "an" although it does not. Empty text yields "a " with its trailing blank, and
// a first letter outside ASCII takes "a".
TEST(KindMessages, ArticleBeforeAVowelSound) {
    const std::pair<const char*, const char*> cases[] = {
        {"angle", "an angle"},         {"acceleration", "an acceleration"}, {"energy", "an energy"},
        {"inductance", "an inductance"}, {"speed", "a speed"},              {"number density", "a number density"},
        {"unit", "a unit"},            {"hour", "an hour"},                 {"Upper bound", "an Upper bound"},
        {"", "a "},                    {"\u00e9nergie", "a \u00e9nergie"},
    };
    for (const auto& [words, expected] : cases) EXPECT_EQ(engine_detail::with_article(words), expected) << words;
}

// Covers inputs with a declared type other than a plain quantity. These are stricter: false is
// refused as a year, although a plain number reads it as 0. The range for month includes both
// ends, so 0 and 13 are the nearest values outside it. A vector is accepted by graph_tool, which
// runs natively, but refused by formula_cases, which is computed from formulas.
TEST_F(Runner, CoercionRefusals) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* message;
    };
    const Case cases[] = {
        {"thermal_speed", R"({"convention": "fast"})", "convention: one of most_probable, rms, mean; got 'fast'."},
        {"julian_date", R"({"year": 2000, "month": 13})", "month: must be at most 12, got 13."},
        {"julian_date", R"({"year": 2000, "month": 0})", "month: must be at least 1, got 0."},
        {"julian_date", R"({"year": "abc"})", "year: 'abc' is not a number."},
        {"julian_date", R"({"year": 2000.5})", "year: expected a whole number written exactly, got 2000.5."},
        {"julian_date", R"({"year": false})", "year: expected a whole number, got False."},
        {"graph_tool", R"({"weights": 5})", "weights: expected a vector, got 5."},
        {"graph_tool", R"({"grid": "abc"})", "grid: 'abc' is not a number."},
        {"graph_tool", R"({"grid": true})", "grid: expected a matrix, got True."},
        {"graph_tool", R"({"edges": "A"})", "edges: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'."},
        {"graph_tool", R"({"edges": {"A": 1}})", "edges: each edge is (u, v) or (u, v, weight); got ['A']."},
        {"graph_tool", R"({"edges": 3.5})", "edges: expected a edges, got 3.5."},
        {"graph_tool", R"({"label": "abcd"})", "label: allows at most 3 entries, got 4."},
        {"graph_tool", R"({"directed": "maybe"})", "directed: expected true or false, got 'maybe'."},
        {"graph_tool", R"({"mystery": "a"})", "mystery: unknown input type 'Text'."},
        {"formula_cases", R"({"x": 1, "list": "1 2"})", "list: a vector input is not supported by this build."},
    };
    for (const Case& c : cases) {
        Answer a = run(c.key, c.inputs);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(a.message, c.message) << c.inputs;
    }
    // Coercion finishes before dispatch, so none of these rows may reach the fake.
    EXPECT_EQ(native_calls, 0);
}

TEST_F(Runner, CoercedListsReachTheNativeEntry) {
    // In a vector a blank separates entries, so "1 2" is two numbers here, whereas a plain number
    // refuses such a blank. A semicolon starts a new matrix row. The label takes at most 3 entries
    // and "äöü" passes although it is six bytes in UTF-8, so the limit counts characters, not
    // bytes.
    Answer a = run("graph_tool", R"({"edges": "A-B 4, B-C 2", "weights": "1 2", "grid": "1 2; 3 4", "label": "äöü",
                                     "directed": "yes"})");
    EXPECT_EQ(a.outcome, "SOLVED") << a.message;
    // None of these inputs is a quantity, so the si list stays empty even though five values were
    // sent.
    EXPECT_TRUE(a.si.empty());
    EXPECT_EQ(std::get<Arg::Edges>(last_args.at("edges").value).size(), 2u);
    EXPECT_EQ(std::get<Arg::Vector>(last_args.at("weights").value), (Arg::Vector{1, 2}));
    EXPECT_EQ(std::get<Arg::Matrix>(last_args.at("grid").value), (Arg::Matrix{{1, 2}, {3, 4}}));
    EXPECT_EQ(std::get<bool>(last_args.at("directed").value), true);
    EXPECT_EQ(std::get<std::string>(last_args.at("label").value), "äöü");
}

// The hour is first read as a number and only then tested for being whole, so its message carries
// the procedure's title, unlike the coercion refusals for year. The text "3" passes, as the value
// counts and not the way it was written.
TEST_F(Runner, IntegerKindMustBeWhole) {
    for (const char* hour : {"2.5", R"("-0.5")"}) {
        Answer a = run("julian_date", std::string(R"({"year": 2000, "month": 1, "hour": )") + hour + "}");
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << hour;
        EXPECT_EQ(a.message, "Julian date: hour must be a whole number.") << hour;
        // The check runs once the target is known and the inputs are read, so this refusal names
        // JD and has an si list, but no unit.
        EXPECT_EQ(a.solved_for, "JD");
        EXPECT_EQ(a.si.size(), 1u);
        EXPECT_FALSE(a.unit.has_value());
    }
    EXPECT_EQ(run("julian_date", R"({"year": 2000, "month": 1, "hour": "3"})").outcome, "SOLVED");
    // Missing inputs come before the whole-number check.
    EXPECT_EQ(run("julian_date", R"({"hour": 2.5})").outcome, "NEEDS_INPUT");
    // Of all the runs in this test, only the one with hour "3" gets as far as the procedure.
    EXPECT_EQ(native_calls, 1);
}

TEST_F(Runner, NativeOutcomes) {
    // The procedure supplies a bare phrase; the engine puts the title in front and adds the full
    // stop. A new error text should therefore contain neither.
    next_outcome = NativeOutcome{NativeOutcome::Error{"x must be positive"}};
    Answer error = run("absolute_magnitude", R"({"m": 1, "d": 2})");
    EXPECT_EQ(error.outcome, "INVALID_INPUT");
    EXPECT_EQ(error.message, "Absolute magnitude: x must be positive.");
    EXPECT_EQ(error.solved_for, "M");
    EXPECT_EQ(error.si, (SiList{{"m", 1.0}, {"d", 2.0}}));

    // A procedure that gives no answer is treated as an internal failure and gets the general
    // message, not one that blames the inputs.
    next_outcome = NativeOutcome{NativeOutcome::NoAnswer{}};
    EXPECT_EQ(run("absolute_magnitude", R"({"m": 1, "d": 2})").message, internal_error_answer().message);

    // The residual is how a procedure reports the quality of its own result. At 2e-9 the value 1.0
    // is withheld, so the user is told that something was computed but not what.
    next_outcome = outputs({{"M", Json::number(1.0)}}, 2e-9);
    Answer unchecked = run("absolute_magnitude", R"({"m": 1, "d": 2})");
    EXPECT_EQ(unchecked.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(unchecked.message, "I computed a value but it did not pass the checks, so I am not showing it.");

    // An empty list of outputs is still a success. Callers therefore cannot take SOLVED to mean
    // that value is set.
    next_outcome = outputs({});
    Answer empty = run("absolute_magnitude", R"({"m": 1, "d": 2})");
    EXPECT_EQ(empty.outcome, "SOLVED");
    EXPECT_FALSE(empty.value.has_value());
    EXPECT_TRUE(empty.values.empty());
}

// Steps of a procedure whose results leave the doubles, read through volatile so that the
// compiler cannot fold them away.
volatile double tiny_factor = 1e-300;
volatile double huge_factor = 1e300;
volatile double step_result = 0.0;
// The product would be 1e-600, far below the doubles, so it becomes 0 and raises the underflow
// flag. Storing it in a volatile keeps the operation from being dropped as unused.
void underflowing_step() { step_result = tiny_factor * tiny_factor; }
// The product would be 1e600, so it becomes infinity and raises the overflow flag.
void overflowing_step() { step_result = huge_factor * huge_factor; }
// The counterpart to the two steps above: the difference is exactly 0 and raises neither flag, so
// a zero output after it is a true zero.
void exact_step() { step_result = huge_factor - huge_factor; }

// A zero or subnormal output is no answer when a step of the procedure underflowed or
// overflowed: the zero may stand for anything up to the range's edge, whatever the other
// inputs. An exact zero, an int and a non-zero output stay answers.
TEST_F(Runner, OutputsThatVanishedAtTheEdgeOfTheDoublesAreRefused) {
    const std::string beyond =
        "Absolute magnitude: with these inputs, the computation goes beyond the range of numbers this program can "
        "represent.";
    // Pairs the operation the procedure performs with the outputs it reports, since a zero is
    // judged by both together.
    struct Case {
        void (*step)();
        NativeOutcome outcome;
        const char* inputs;
        bool refused;
    };
    // In the second row the zero is in d_pc while M is an ordinary 1.0, so a suspicious zero in a
    // secondary output is enough to refuse the whole answer. The row with m = 0 shows that a zero
    // among the inputs does not excuse a zero output after an underflow. The integer zero passes
    // because an int cannot be the remains of a lost float.
    const Case cases[] = {
        {underflowing_step, outputs({{"M", Json::number(0.0)}, {"d_pc", Json::number(10.0)}}), R"({"m": 1, "d": 2})", true},
        {overflowing_step, outputs({{"M", Json::number(1.0)}, {"d_pc", Json::number(0.0)}}), R"({"m": 1, "d": 2})", true},

        {underflowing_step, outputs({{"M", Json::number(-0.0)}}), R"({"m": 1, "d": 2})", true},
        {underflowing_step, outputs({{"M", Json::number(2.5)}}), R"({"m": 1, "d": 2})", false},
        {underflowing_step, outputs({{"M", Json::number(0.0)}}), R"({"m": 0, "d": 2})", true},
        {exact_step, outputs({{"M", Json::number(0.0)}}), R"({"m": 0, "d": 2})", false},
        {underflowing_step, outputs({{"M", Json::number(std::int64_t{0})}}), R"({"m": 1, "d": 2})", false},
        {exact_step, outputs({{"M", Json::number(0.0)}}), R"({"m": 1, "d": 2})", false},
        {nullptr, outputs({{"M", Json::number(0.0)}}), R"({"m": 1, "d": 2})", false},
    };
    for (const Case& c : cases) {
        next_step = c.step;
        next_outcome = c.outcome;
        Answer a = run("absolute_magnitude", c.inputs);
        // Names the row in any failure below by its first output and its inputs, as several rows
        // share the same request.
        SCOPED_TRACE(write_json(std::get<NativeOutcome::Outputs>(c.outcome.value).outputs[0].value) + " " + c.inputs);
        if (c.refused) {
            EXPECT_EQ(a.outcome, "INVALID_INPUT");
            EXPECT_EQ(a.message, beyond);
            EXPECT_EQ(a.solved_for, "M");
            // The outputs that were fine are withheld too, so a refused answer cannot be taken for
            // a partial one.
            EXPECT_TRUE(a.values.empty());
        } else {
            EXPECT_EQ(a.outcome, "SOLVED") << a.message;
        }
    }
    // A subnormal output is below the normal doubles whether or not a step underflowed:
    // effectively zero, with its size, as a formula's output there.
    void (*const steps[])() = {underflowing_step, nullptr};
    for (void (*step)() : steps) {
        next_step = step;
        // Unlike a zero, a subnormal still shows its size, so the message can name the output and
        // its power of ten: -1.5e-315 is given as about 1e-315, without the sign or the leading
        // digits.
        next_outcome = outputs({{"M", Json::number(1.0)}, {"d_pc", Json::number(-1.5e-315)}});
        Answer a = run("absolute_magnitude", R"({"m": 1, "d": 2})");
        EXPECT_EQ(a.outcome, "INVALID_INPUT");
        EXPECT_EQ(a.message, "Absolute magnitude: with these inputs, d_pc comes out at about 1e-315, smaller than the "
                             "smallest number this program can represent (about 1e-308): it is effectively zero.");
    }
    // An underflow the caller had before the run is not the procedure's, and stays raised.
    next_step = nullptr;
    next_outcome = outputs({{"M", Json::number(0.0)}});
    // Called directly, outside any run, to raise the flag in the test's own floating-point
    // environment before the engine starts.
    underflowing_step();
    EXPECT_EQ(run("absolute_magnitude", R"({"m": 1, "d": 2})").outcome, "SOLVED");
    // The engine has to tell its own flags from the caller's and still leave the caller's as they
    // were. Clearing the flags for a run without restoring them would pass the line above and fail
    // here.
    EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0);
    // Floating-point flags belong to the thread and would otherwise carry over into the tests that
    // follow.
    std::feclearexcept(FE_UNDERFLOW);
}

TEST_F(Runner, ModelWithoutNativeEntry) {
    // Works on a copy, because clearing the entry on the shared model would break the tests that
    // run after this one.
    Model m = fixture();
    m.native = nullptr;
    Answer a = run_capability(m, "absolute_magnitude", inputs(R"({"m": 1, "d": 2})"), std::nullopt);
    EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(a.message, internal_error_answer().message);
    EXPECT_EQ(native_calls, 0);
}

// These procedures carry their own formulas, so the engine computes the outputs and the fake's
// default reply of 4.5 must not appear. Inputs are converted first: 300 cm is 3 m, and 2 × 3 gives
// 6 m^2.
TEST_F(Runner, ProceduresComputedFromTheirFormulas) {
    Answer a = run("rectangle_area", R"({"a": "2 m", "b": "300 cm"})");
    ASSERT_EQ(a.outcome, "SOLVED") << a.message;
    EXPECT_EQ(a.value, 6.0);
    EXPECT_EQ(a.unit, "m^2");
    ASSERT_EQ(a.values.size(), 2u);
    // The output is a float and is written with its decimal point, "6.0", which keeps it apart
    // from an integer 6.
    EXPECT_EQ(write_json(a.values[0].value), "6.0");
    EXPECT_EQ(a.values[1].symbol, "P");
    EXPECT_EQ(a.values[1].unit, "m");
    EXPECT_EQ(native_calls, 0);

    EXPECT_EQ(run("formula_cases", R"({"x": 4})").value, 2.0);
    EXPECT_EQ(run("formula_wrong", R"({"x": 0})").outcome, "SOLVED");
}

TEST_F(Runner, FormulaRefusals) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* outcome;
        const char* message;
    };
    // Kept in a named string declared before the table, as the last row stores a pointer into it.
    const std::string internal = internal_error_answer().message;
    // Conditions are tested on SI values, so 2 m and 200 cm count as equal sides. The output tiny
    // is about 1e-310 for x = 10, which is subnormal, and 1e-400 for x = 100, which a double could
    // only hold as 0; the message gives the right size in both, so it cannot come from the rounded
    // double alone. formula_wrong passes for x = 0 but fails its check for x = 1.
    const Case cases[] = {
        {"rectangle_area", R"({"a": "-2 m", "b": "3 m"})", "INVALID_INPUT",
         "Rectangle area: the condition a > 0 does not hold for these inputs."},
        {"rectangle_area", R"({"a": "2 m", "b": "200 cm"})", "INVALID_INPUT",
         "Rectangle area: the condition b differs from a does not hold for these inputs."},
        {"formula_cases", R"({"x": -4})", "INVALID_INPUT", "Formula cases: y has no real value for these inputs."},
        {"formula_cases", R"({"x": 100})", "INVALID_INPUT",
         "Formula cases: with these inputs, tiny comes out at about 1e-400, smaller than the smallest number this program "
         "can represent (about 1e-308): it is effectively zero."},
        {"formula_cases", R"({"x": 10})", "INVALID_INPUT",
         "Formula cases: with these inputs, tiny comes out at about 1e-310, smaller than the smallest number this program "
         "can represent (about 1e-308): it is effectively zero."},
        {"formula_cases", R"({"x": "inf/1"})", "INVALID_INPUT",
         "x='inf/1' is beyond the largest number this program can represent (about 1e308)."},
        {"formula_wrong", R"({"x": 1})", "INTERNAL_ERROR",
         "I computed a value but it did not pass the checks, so I am not showing it."},
        {"formula_unfinished", R"({"x": 1})", "INTERNAL_ERROR", internal.c_str()},
    };
    for (const Case& c : cases) {
        Answer a = run(c.key, c.inputs);
        EXPECT_EQ(a.outcome, c.outcome) << c.key << " " << c.inputs;
        EXPECT_EQ(a.message, c.message) << c.key << " " << c.inputs;
    }
    EXPECT_EQ(run("formula_cases", R"({"x": 4})").outcome, "SOLVED");  // 1e-304 is small but representable
}

TEST_F(Runner, ConditionsThatNeverHold) {
    // Replaces the conditions of rectangle_area, in a copy of the model, with a single one that
    // compares an expression with zero by the given operator. The inputs stay a = 2 and b = 3, so
    // the outcome depends on that condition alone.
    auto with_condition = [](const char* diff, const char* op) {
        Model copy = fixture();
        for (Procedure& q : copy.procedures)
            if (q.key == "rectangle_area") q.conditions = {ConditionSpec{"extra", *expr_from_json(*parse_json(diff)), op}};
        return run_capability(copy, "rectangle_area", inputs(R"({"a": "2 m", "b": "3 m"})"), std::nullopt);
    };
    // Here a is 2, so "a == 0" is plainly false. The next two cannot be decided as an ordinary
    // comparison, and a condition that cannot be shown to hold counts as failed: c is not among
    // the inputs given, and the pair [1, 1] has a second part too large to ignore.
    EXPECT_EQ(with_condition(R"({"s": "a"})", "==").message, "Rectangle area: the condition extra does not hold for these inputs.");
    EXPECT_EQ(with_condition(R"({"s": "c"})", ">").message, "Rectangle area: the condition extra does not hold for these inputs.");
    EXPECT_EQ(with_condition(R"({"c": [1, 1]})", ">").message, "Rectangle area: the condition extra does not hold for these inputs.");
    // A second part of 1e-13 is small enough to be ignored, and the remaining 1 is greater than 0.
    EXPECT_EQ(with_condition(R"({"c": [1, 1e-13]})", ">").outcome, "SOLVED");
    EXPECT_EQ(with_condition(R"({"n": 0})", ">=").outcome, "SOLVED");
    // The same kind of tolerance works the other way: 1e-13 counts as zero, so "differs from zero"
    // does not hold.
    EXPECT_EQ(with_condition(R"({"n": 1e-13})", "!=").outcome, "INVALID_INPUT");
}

// Keys are neither trimmed nor changed in case, unlike the words of a choice input. The key is
// repeated between quotes in the message, so a stray blank at its end can be seen.
TEST(Solve, KeysCompareExactly) {
    const Model& m = fixture();
    for (const char* key : {"absolute_magnitude ", "Absolute_magnitude", "ABSOLUTE_MAGNITUDE", "absolute magnitude", ""}) {
        Answer a = solve(m, key, {}, std::nullopt);
        EXPECT_EQ(a.outcome, "INVALID_INPUT") << key;
        EXPECT_EQ(a.message, std::string("unknown capability '") + key + "'");
        // An unknown key stops the request before anything is set, so the optional fields are all
        // empty, the target included.
        EXPECT_FALSE(a.value || a.unit || a.solved_for || a.target);
        EXPECT_TRUE(a.si.empty() && a.values.empty());
    }
    // The lookup in run_capability refuses an unknown key by itself, with the same wording, when
    // it is called without going through solve.
    EXPECT_EQ(run_capability(m, "nothing", {}, std::nullopt).message, "unknown capability 'nothing'");
}

TEST(Solve, RelationKeysGoToTheRelationPath) {
    const Model& m = fixture();
    // The relation path answers; here it refuses a target that is also an input.
    Answer a = solve(m, "ohm_law", inputs(R"({"x": "1 m"})"), std::string("x"));
    // This wording comes from the relation path, so getting it shows where the request went
    // without needing a relation to be solved.
    EXPECT_EQ(a.outcome, "INVALID_INPUT");
    EXPECT_EQ(a.message, "x is given as an input and asked for as the target.");
    // A key that names both is the procedure.
    next_outcome = outputs({{"y", Json::number(1.0)}});
    // The Solve tests do not use the Runner class, so nothing resets the count for them, and
    // earlier tests may have left any number in it.
    native_calls = 0;
    EXPECT_EQ(solve(m, "both_kinds", {}, std::nullopt).outcome, "SOLVED");
    EXPECT_EQ(native_calls, 1);
    EXPECT_EQ(last_key, "both_kinds");
}

TEST(Solve, FindCapabilityTakesTheFirstMatch) {
    EXPECT_EQ(find_capability(std::vector<Procedure>{}, "a"), nullptr);
    std::vector<Procedure> list(3);
    list[0].key = "b";
    list[1].key = "a";
    list[2].key = "a";
    // The result points into the caller's vector, so comparing addresses tells the first "a" from
    // its duplicate. It also means the pointer is good only while the vector is alive and not
    // reallocated.
    EXPECT_EQ(find_capability(list, "a"), &list[1]);
    EXPECT_EQ(find_capability(list, "c"), nullptr);

    // The same over relations, which the documented-question index asks about.
    std::vector<Relation> relations(3);
    // The same layout as for procedures, with the wanted key second and repeated third, so that
    // returning the last match or the front element would both be caught.
    relations[0].key = "b";
    relations[1].key = "a";
    relations[2].key = "a";
    EXPECT_EQ(find_capability(relations, "a"), &relations[1]);
    EXPECT_EQ(find_capability(relations, "c"), nullptr);
    EXPECT_EQ(find_capability(std::vector<Relation>{}, "a"), nullptr);
}

}  // namespace
}  // namespace vel

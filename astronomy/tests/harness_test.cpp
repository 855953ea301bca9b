// The self-check: how the first run becomes the outcome, how the re-run is bound and
// compared, and what it writes to standard error with VEL_DEBUG set.
#include "procedures/procedures.hpp"

#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace vel::astro {
namespace {

using namespace request_support;

// ---- a capability whose re-run the test scripts ---------------------------------------------

thread_local PyResult scripted_rerun;
// Holds one entry for each call of the scripted capability. The check helper clears it before it
// starts, so an empty list afterwards means that check never reached the re-run.
thread_local std::vector<std::vector<PyValue>> rerun_calls;

// Stands in for a compute function: it records the arguments it was bound to, then returns
// whatever result the test stored. A test can so choose the first run and the re-run
// independently.
PyResult scripted(Args args) {
    rerun_calls.emplace_back(args.begin(), args.end());
    return scripted_rerun;
}

// x carries no default, so leaving it out makes the binding fail, while b falls back to 0.0 and i
// to pi / 2. The binding tests rely on this order as well as on the defaults.
constexpr InputBinding scripted_inputs[] = {{"x"}, {"b", InputDefault::Float0}, {"i", InputDefault::HalfPi}};
const Capability scripted_capability{"scripted_capability", scripted_inputs, scripted};

PyValue b(bool x) { return PyValue::from_bool(x); }
PyValue s(const char* x) { return new_str(x); }
// 2 to the power 2000 lies far beyond the largest double, just under 2 to the power 1024, so
// turning it into a float overflows.
PyValue huge() { return new_bigint(mpz_class(1) << 2000); }

const ArgMap x_only = {{"x", Arg::number(1.0)}};

// The first run is handed in as a finished result, so the scripted capability is called for the
// re-run alone. The stored re-run has to be set before check_native_result, which is what triggers
// that call.
NativeOutcome check(PyResult first, PyResult rerun, const ArgMap& args = x_only) {
    scripted_rerun = std::move(rerun);
    rerun_calls.clear();
    NativeOutcome out;
    check_native_result(out, std::move(first), args, scripted_capability);
    return out;
}

// Fails the running test when the outcome carries no outputs. The -1.0 returned then equals none
// of the residuals expected here, so the caller's own comparison fails too instead of reading
// through a null pointer.
double residual_of(const NativeOutcome& o) {
    const auto* out = std::get_if<NativeOutcome::Outputs>(&o.value);
    EXPECT_NE(out, nullptr);
    return out ? out->residual : -1.0;
}

// Same double, NaN included.
::testing::AssertionResult same(double a, double b) {
    // NaN is unequal to itself, so a plain equality check could not confirm an expected NaN. Zeros
    // of either sign count as the same here.
    if ((std::isnan(a) && std::isnan(b)) || a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " != " << b;
}

// ---- compare_outputs ---------------------------------------------------------------------------

struct CompareCase {
    const char* what;
    // a takes the place of the first run's output and b of the re-run's. The order matters once a
    // NaN is involved: 2.0 against NaN gives NaN, NaN against 2.0 gives infinity.
    std::function<PyValue()> a, b;
    double expected;
};

// For numbers the result is the absolute difference over the larger magnitude: 4 against 5 gives 1
// / 5 = 0.2, and 1 against -1 gives 2 / 1 = 2. Two zeros give 0.0 rather than a division by zero.
TEST(CompareOutputs, RelativeDifferenceOfOneOutput) {
    // Lists, None and complex values give infinity even when both sides are identical, so such an
    // output never counts as reproduced. A bool compares with an int as a number, True being 1,
    // but two different bools give infinity. Infinite inputs end in inf - inf or inf / inf, both
    // NaN.
    const CompareCase cases[] = {
        {"identical floats", [] { return f(6.02e23); }, [] { return f(6.02e23); }, 0.0},
        {"zero against a tiny value", [] { return f(0.0); }, [] { return f(1e-300); }, 1.0},
        {"int against equal float", [] { return i(3); }, [] { return f(3.0); }, 0.0},
        {"relative to the larger", [] { return f(4.0); }, [] { return f(5.0); }, 0.2},
        {"opposite signs", [] { return f(1.0); }, [] { return f(-1.0); }, 2.0},
        {"equal bools", [] { return b(true); }, [] { return b(true); }, 0.0},
        {"different bools", [] { return b(true); }, [] { return b(false); }, inf},
        {"bool against int", [] { return b(true); }, [] { return i(1); }, 0.0},
        {"equal strs", [] { return s("pc"); }, [] { return s("pc"); }, 0.0},
        {"different strs", [] { return s("pc"); }, [] { return s("ly"); }, inf},
        {"str against number", [] { return s("1"); }, [] { return i(1); }, inf},
        {"identical lists", [] { return new_list({f(1.0)}); }, [] { return new_list({f(1.0)}); }, inf},
        {"None in both", [] { return PyValue(); }, [] { return PyValue(); }, inf},
        {"complex in both", [] { return PyValue::from_complex(1, 1); }, [] { return PyValue::from_complex(1, 1); },
         inf},
        {"NaN re-run against a finite value", [] { return f(2.0); }, [] { return f(nan); }, nan},
        {"NaN re-run against zero", [] { return f(0.0); }, [] { return f(nan); }, inf},
        {"NaN first", [] { return f(nan); }, [] { return f(2.0); }, inf},
        {"the same infinity", [] { return f(inf); }, [] { return f(inf); }, nan},
        {"infinity against a finite value", [] { return f(inf); }, [] { return f(1.0); }, nan},
        {"zeros of both signs", [] { return f(0.0); }, [] { return f(-0.0); }, 0.0},
    };
    for (const CompareCase& c : cases) {
        PyResult r = compare_outputs(c.a(), c.b());
        // A mismatch of types is still a successful call that returns a float. An error is kept
        // for comparisons that could not be carried out, as the next two tests show.
        ASSERT_TRUE(r && r->is(Tag::Float)) << c.what;
        EXPECT_TRUE(same(r->as_float(), c.expected)) << c.what;
    }
}

// The big integer has no double to be compared as, so the comparison reports the overflow instead
// of calling the values different. In a whole check this turns into a NaN residual, not an
// infinite one.
TEST(CompareOutputs, AnIntegerBeyondTheFloatRangeIsAnError) {
    PyResult r = compare_outputs(huge(), f(1.0));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::Overflow);
}

TEST(CompareOutputs, CountsAgainstTheWorkLimit) {
    ScriptThreadState saved = script_thread_state;
    // With the limit set to the count already reached, no step is left, and the first counted
    // operation of the comparison fails.
    script_thread_state.step_limit = script_thread_state.step_count;
    PyResult r = compare_outputs(f(1.0), f(2.0));
    // The state goes back before the assertions, because a failing ASSERT returns from the test at
    // once and would leave later tests on this thread without any steps.
    script_thread_state = saved;
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (PyError{ErrorKind::Unsupported, "work limit"}));
}

// ---- the residual of a whole result --------------------------------------------------------------

TEST(Residual, IsTheLargestDifferenceAndNaNNeverWins) {
    auto first = [] { return dict_of({{"a", f(1.0)}, {"b", f(4.0)}, {"c", f(2.0)}}); };
    // The differences are 0 for a, 1 / 5 = 0.2 for b and NaN for c. The NaN comes last and still
    // does not replace 0.2.
    EXPECT_EQ(residual_of(check(first(), dict_of({{"a", f(1.0)}, {"b", f(5.0)}, {"c", f(nan)}}))), 0.2);
    // Here the NaN comes first and must not block the 0.0 that follows it.
    EXPECT_EQ(residual_of(check(first(), dict_of({{"a", f(nan)}, {"b", f(4.0)}}))), 0.0);
    // 2.0 against infinity is inf / inf, which is NaN, so the residual stays at 0.0 although the
    // re-run's value is infinite.
    EXPECT_EQ(residual_of(check(first(), dict_of({{"c", f(inf)}}))), 0.0);
}

TEST(Residual, OnlyTheReRunsKeysAreExamined) {
    // An output only the first run has is not compared.
    EXPECT_EQ(residual_of(check(dict_of({{"a", f(1.0)}, {"b", f(2.0)}}), dict_of({{"a", f(1.0)}}))), 0.0);
    // With no key to compare, the largest difference stays at its starting value, 0.0, and the
    // result passes as reproduced.
    EXPECT_EQ(residual_of(check(dict_of({{"a", f(1.0)}}), dict_of({}))), 0.0);
    // An output only the re-run has ends the comparison at once: the big integer after it
    // would have made the check fail.
    EXPECT_EQ(residual_of(check(dict_of({{"a", f(1.0)}, {"c", f(1.0)}}),
                                dict_of({{"a", f(1.0)}, {"b", f(1.0)}, {"c", huge()}}))),
              inf);
}

TEST(Residual, FailuresOfTheReRun) {
    const PyValue first = dict_of({{"a", f(1.0)}});
    // Any failure of the re-run but running out of work: not reproduced.
    EXPECT_EQ(residual_of(check(first, fail(ErrorKind::Value, "the parallax must be a positive number"))), inf);
    // This error would give no answer at all if it came from the first run. From the re-run it
    // leaves the first run's outputs in place and shows up as an infinite residual.
    EXPECT_EQ(residual_of(check(first, fail(ErrorKind::ZeroDivision))), inf);
    // Running out of work, a re-run that is no dict, or a comparison that fails: the check
    // itself failed, and NaN makes the engine reject the answer.
    EXPECT_TRUE(same(residual_of(check(first, fail(ErrorKind::Unsupported, "work limit"))), nan));
    // The re-run did succeed, but a bare float has no keys to compare with the first run's.
    EXPECT_TRUE(same(residual_of(check(first, f(1.0))), nan));
    EXPECT_TRUE(same(residual_of(check(first, dict_of({{"a", huge()}}))), nan));
}

// The scripted re-run would match exactly, yet the residual is infinite: x is missing and has no
// default, so the binding fails before the capability is called, as the empty call list confirms.
TEST(Residual, AMissingRequiredInputOnTheReRunIsNotReproduced) {
    EXPECT_EQ(residual_of(check(dict_of({{"a", f(1.0)}}), dict_of({{"a", f(1.0)}}), ArgMap{})), inf);
    EXPECT_TRUE(rerun_calls.empty());
}

TEST(Residual, ARealReRunStoppedByTheWorkLimitIsNaN) {
    const Capability* parallax = find_capability_entry("parallax_distance");
    ASSERT_NE(parallax, nullptr);
    const ArgMap args = {{"p", Arg::number(1e-6)}};
    // The first run has to finish before the limit is lowered. The re-run inside
    // check_native_result is then the part that runs out of steps.
    PyResult first = parallax_distance(PyValue::from_float(1e-6));
    ASSERT_TRUE(first);
    ScriptThreadState saved = script_thread_state;
    script_thread_state.step_limit = script_thread_state.step_count;
    NativeOutcome out;
    check_native_result(out, std::move(first), args, *parallax);
    script_thread_state = saved;
    EXPECT_TRUE(same(residual_of(out), nan));
}

// ---- binding the re-run -----------------------------------------------------------------------------

TEST(Binding, TheReRunTakesInputsByNameWithTheirDefaults) {
    // Both results are empty dicts because this test looks at the recorded arguments alone. Just x
    // is supplied, so the second and third arguments show the defaults.
    check(dict_of({}), dict_of({}));
    ASSERT_EQ(rerun_calls.size(), 1u);
    const auto& left_out = rerun_calls[0];
    ASSERT_EQ(left_out.size(), 3u);
    EXPECT_TRUE(left_out[0].is(Tag::Float) && left_out[0].as_float() == 1.0);
    EXPECT_TRUE(left_out[1].is(Tag::Float) && left_out[1].as_float() == 0.0);
    // This literal is the double nearest to pi / 2, so the default is checked exactly, without a
    // tolerance.
    EXPECT_TRUE(left_out[2].is(Tag::Float) && left_out[2].as_float() == 1.5707963267948966);

    check(dict_of({}), dict_of({}), {{"x", Arg::number(2.0)}, {"b", Arg::integer(7)}, {"i", Arg::number(0.5)}});
    ASSERT_EQ(rerun_calls.size(), 1u);
    const auto& given = rerun_calls[0];
    EXPECT_TRUE(given[0].is(Tag::Float) && given[0].as_float() == 2.0);
    // An integer input reaches the capability as an Int even though the default for the same input
    // is a Float: the default does not fix the type.
    EXPECT_TRUE(given[1].is(Tag::Int) && given[1].as_int() == 7);
    EXPECT_TRUE(given[2].is(Tag::Float) && given[2].as_float() == 0.5);
}

// ---- the outcome -----------------------------------------------------------------------------------

TEST(Outcome, OutputsComeFromTheFirstRunInItsOrder) {
    // The re-run disagrees on z and lacks the other three keys, so any value taken from it would
    // show up in the outputs below.
    NativeOutcome o = check(dict_of({{"z", f(1.5)}, {"a", i(2)}, {"n", f(nan)}, {"flag", b(true)}}),
                            dict_of({{"z", f(99.0)}}));
    const auto* out = std::get_if<NativeOutcome::Outputs>(&o.value);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->outputs.size(), 4u);
    // z stays ahead of a: the outputs follow the order in which the first run's dict was filled,
    // not the alphabet.
    EXPECT_EQ(out->outputs[0].symbol, "z");
    EXPECT_EQ(write_json(out->outputs[0].value), "1.5");
    EXPECT_EQ(out->outputs[1].symbol, "a");
    EXPECT_EQ(write_json(out->outputs[1].value), "2");
    EXPECT_EQ(out->outputs[2].symbol, "n");
    // JSON has no NaN, so the output keeps its place and symbol but carries null as its value.
    EXPECT_TRUE(out->outputs[2].value.is_null());
    EXPECT_EQ(write_json(out->outputs[3].value), "true");
    // The one shared key gives |1.5 - 99| / 99 = 97.5 / 99. A large residual does not remove the
    // outputs; it travels beside them.
    EXPECT_EQ(out->residual, 97.5 / 99.0);
}

TEST(Outcome, AValueErrorIsTheMessageAndOtherFailuresHaveNoAnswer) {
    NativeOutcome refused = check(fail(ErrorKind::Value, "the two radii must be a positive number"), dict_of({}));
    const auto* error = std::get_if<NativeOutcome::Error>(&refused.value);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "the two radii must be a positive number");
    // A first run that failed leaves nothing to reproduce, so the capability is not called again.
    EXPECT_TRUE(rerun_calls.empty());

    for (PyError e : {PyError{ErrorKind::ZeroDivision, ""}, PyError{ErrorKind::Type, "a number is required"},
                      PyError{ErrorKind::Unsupported, "work limit"}}) {
        NativeOutcome o = check(std::unexpected(e), dict_of({}));
        EXPECT_TRUE(std::holds_alternative<NativeOutcome::NoAnswer>(o.value));
        EXPECT_TRUE(rerun_calls.empty());
    }
    // A first run that succeeds with something other than a dict has no named outputs, and ends
    // like an internal failure: no answer and no message.
    NativeOutcome not_a_dict = check(new_list({f(1.0)}), dict_of({}));
    EXPECT_TRUE(std::holds_alternative<NativeOutcome::NoAnswer>(not_a_dict.value));
}

// An overflow, and a division by zero once a result has left the range of the doubles,
// are the inputs' doing: refused with the range sentence, never an internal error. Without
// the range left, a division by zero stays a defect.
TEST(Outcome, LeavingTheRangeOfTheDoublesIsARefusalOfTheInputs) {
    const std::string beyond =
        "with these inputs, the computation goes beyond the range of numbers this program can represent";
    struct Case {
        ErrorKind kind;
        // Passed as the last argument of check_native_result. It decides the outcome for a
        // division by zero; an overflow is refused with or without it, and type errors and the
        // work limit stay without an answer either way.
        bool range_left;
        bool refused;
    };
    const Case cases[] = {
        {ErrorKind::Overflow, false, true},      {ErrorKind::Overflow, true, true},
        {ErrorKind::ZeroDivision, true, true},   {ErrorKind::ZeroDivision, false, false},
        {ErrorKind::Type, true, false},          {ErrorKind::Unsupported, true, false},
    };
    for (const Case& c : cases) {
        // These cases call check_native_result directly to pass the flag, bypassing the check
        // helper, so the recorded calls must be cleared by hand.
        rerun_calls.clear();
        NativeOutcome out;
        check_native_result(out, fail(c.kind, "(34, 'Numerical result out of range')"), x_only, scripted_capability,
                            c.range_left);
        const auto* error = std::get_if<NativeOutcome::Error>(&out.value);
        EXPECT_EQ(error != nullptr, c.refused) << static_cast<int>(c.kind) << " " << c.range_left;
        // The text of the original error is dropped: the refusal carries the range sentence, not
        // the "Numerical result out of range" message handed in above.
        if (error) EXPECT_EQ(error->message, beyond);
        if (!c.refused) EXPECT_TRUE(std::holds_alternative<NativeOutcome::NoAnswer>(out.value));
        EXPECT_TRUE(rerun_calls.empty());
    }
}

// ---- VEL_DEBUG ----------------------------------------------------------------------------------------

class DebugLines : public ::testing::Test {
protected:
    // Each test starts with the variable unset, whatever the environment the program was launched
    // from, and switches it on itself when it needs it.
    void SetUp() override {
        if (const char* v = std::getenv("VEL_DEBUG")) saved_ = v;
        unsetenv("VEL_DEBUG");
    }
    void TearDown() override {
        if (saved_)
            setenv("VEL_DEBUG", saved_->c_str(), 1);
        else
            unsetenv("VEL_DEBUG");
    }
    // What the check writes to standard error.
    static std::string written(PyResult first, PyResult rerun) {
        ::testing::internal::CaptureStderr();
        // The outcome is discarded on purpose; the captured text is the thing under test. The
        // capture must already be running at this point, or the lines would go to the real
        // standard error.
        check(std::move(first), std::move(rerun));
        return ::testing::internal::GetCapturedStderr();
    }
    static PyValue one(double x) { return dict_of({{"y", f(x)}}); }

private:
    // Empty when the variable was not set at all. An optional is needed because a variable set to
    // an empty string is a different state, which has to be restored as such.
    std::optional<std::string> saved_;
};

// The three calls are an internal error, a check that could not finish and a difference above the
// tolerance. With the variable set, each of them would write at least one line.
TEST_F(DebugLines, NothingIsWrittenWithoutTheVariable) {
    EXPECT_EQ(written(fail(ErrorKind::ZeroDivision), one(1.0)), "");
    EXPECT_EQ(written(one(1.0), fail(ErrorKind::Unsupported, "work limit")), "");
    EXPECT_EQ(written(one(1.0), one(2.0)), "");
}

TEST_F(DebugLines, AnEmptyValueCountsAsSet) {
    setenv("VEL_DEBUG", "", 1);
    // The presence of the variable switches the output on, not its contents. An error with an
    // empty message is written as its bare kind, without parentheses.
    EXPECT_EQ(written(fail(ErrorKind::ZeroDivision), one(1.0)), "internal error: ZeroDivision\n");
}

TEST_F(DebugLines, OneLinePerSituation) {
    setenv("VEL_DEBUG", "1", 1);
    struct Case {
        const char* what;
        std::function<PyResult()> first, rerun;
        // The exact text expected, line ends included; an empty string means that nothing may be
        // written.
        const char* lines;
    };
    // Quotes and tabs inside a message are written escaped, which keeps an error on one line. A
    // check that could not finish writes two lines, the error and then the NaN residual. Residuals
    // appear in positional notation without an exponent: 2 / 1e9 is written 0.000000002, and a
    // whole 2 has no decimal point.
    const Case cases[] = {
        {"refusal", [] { return fail(ErrorKind::Value, "the size must be a positive number"); },
         [] { return one(1.0); }, ""},
        {"internal error", [] { return fail(ErrorKind::Type, "a \"number\" is\trequired"); }, [] { return one(1.0); },
         "internal error: Type(\"a \\\"number\\\" is\\trequired\")\n"},
        {"not a dict", [] { return f(1.0); }, [] { return one(1.0); }, ""},
        {"reproduced", [] { return one(1.0); }, [] { return one(1.0); }, ""},
        {"work limit", [] { return one(1.0); }, [] { return fail(ErrorKind::Unsupported, "work limit"); },
         "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n"},
        {"comparison failed", [] { return one(1.0); }, [] { return dict_of({{"y", huge()}}); },
         "check error: Overflow\ncheck failed: residual NaN\n"},
        {"re-run refused", [] { return one(1.0); }, [] { return fail(ErrorKind::Value, "no"); },
         "check failed: residual inf\n"},
        {"new output", [] { return one(1.0); }, [] { return dict_of({{"w", f(1.0)}}); },
         "check failed: residual inf\n"},
        {"exactly the tolerance", [] { return one(1e9); }, [] { return one(1e9 - 1); }, ""},
        {"above the tolerance", [] { return one(1e9); }, [] { return one(1e9 - 2); },
         "check failed: residual 0.000000002\n"},
        {"positional notation", [] { return one(2e7); }, [] { return one(2e7 - 3); },
         "check failed: residual 0.00000015\n"},
        {"a half", [] { return one(2.0); }, [] { return one(1.0); }, "check failed: residual 0.5\n"},
        {"a whole number", [] { return one(1.0); }, [] { return one(-1.0); }, "check failed: residual 2\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(written(c.first(), c.rerun()), c.lines) << c.what;
}

TEST_F(DebugLines, ANonDictReRunIsACheckError) {
    setenv("VEL_DEBUG", "yes", 1);
    const std::string lines = written(one(1.0), f(2.0));
    // The wording between the two fixed ends is left open, so the message for a re-run that is no
    // dict can change without breaking this test.
    EXPECT_TRUE(lines.starts_with("check error: ")) << lines;
    EXPECT_TRUE(lines.ends_with(")\ncheck failed: residual NaN\n")) << lines;
}

TEST(ResidualTolerance, ExactlyOneBillionthIsTheBoundary) {
    // The cases above rely on these quotients being exactly the doubles named.
    EXPECT_EQ(1.0 / 1e9, 1e-9);
    EXPECT_EQ(3.0 / 2e7, 1.5e-7);
    // 1e9 against 1e9 - 1 differs by 1 / 1e9, which is the very double 1e-9. Such a residual is
    // not above the tolerance, so the matching debug case above expects silence.
    EXPECT_EQ(residual_of(check(dict_of({{"y", f(1e9)}}), dict_of({{"y", f(1e9 - 1)}}))), 1e-9);
}

}  // namespace
}  // namespace vel::astro

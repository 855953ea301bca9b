// The procedures' shared machinery as the compute functions call it: the input check, the
// chained comparison and the output rounding; the orbit, calendar, particle and sky
// helpers.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// ---- require_positive --------------------------------------------------------------------------

TEST(RequirePositive, PassesExactlyTheFiniteValuesAboveZero) {
    struct Case {
        const char* what;
        // A function rather than a stored value, so that the value is built when its case is run.
        std::function<PyValue()> value;
        bool passes;
    };
    // True passes and False fails because bools count as the numbers 1 and 0. The big integer
    // passes since 2 to the power 100 still fits a double. NaN and positive infinity are turned
    // away by the finiteness test, which a check for "greater than zero" alone would not do for
    // infinity.
    const Case cases[] = {
        {"a tiny float", [] { return f(1e-300); }, true},
        {"an int", [] { return i(3); }, true},
        {"True", [] { return PyValue::from_bool(true); }, true},
        {"a positive big int", [] { return new_bigint(mpz_class(1) << 100); }, true},
        {"zero", [] { return f(0.0); }, false},
        {"negative zero", [] { return f(-0.0); }, false},
        {"the int 0", [] { return i(0); }, false},
        {"False", [] { return PyValue::from_bool(false); }, false},
        {"a negative float", [] { return f(-2.5); }, false},
        {"nan", [] { return f(nan); }, false},
        {"inf", [] { return f(inf); }, false},
        {"-inf", [] { return f(-inf); }, false},
    };
    for (const Case& c : cases) {
        PyResult r = require_positive(new_str("the two radii"), new_tuple({c.value()}));
        if (c.passes) {
            // Success carries no value of interest: the function returns None, and callers look
            // just at whether it failed.
            EXPECT_TRUE(r && r->is(Tag::None)) << c.what << ": " << error_text(r);
        } else {
            EXPECT_EQ(error_text(r), value_error("the two radii must be a positive number")) << c.what;
        }
    }
}

TEST(RequirePositive, ANonNumberFailsWithTheMathModulesError) {
    PyResult r = require_positive(new_str("the two radii"), new_tuple({new_str("1")}));
    ASSERT_FALSE(r);
    // The expected error is produced by calling isfinite itself, so the test follows that
    // function's wording. It also shows that finiteness is tested before the comparison with zero.
    EXPECT_EQ(r.error(), math_call("isfinite", new_str("1")).error());
    // The difference in kind matters to the self-check, which passes a value error's message on as
    // a refusal but gives no answer for a type error.
    EXPECT_NE(r.error().kind, ErrorKind::Value);
}

TEST(RequirePositive, StopsAtTheFirstFailingValue) {
    const std::uint64_t before = script_thread_state.step_count;
    // 1.0 passes, -1.0 fails and the string is never reached; had it been examined, the error
    // would be isfinite's instead of this message.
    PyResult r = require_positive(new_str("the two radii"), new_tuple({f(1.0), f(-1.0), new_str("x")}));
    EXPECT_EQ(error_text(r), value_error("the two radii must be a positive number"));
    // One counted comparison per finite value looked at.
    EXPECT_EQ(script_thread_state.step_count - before, 2u);
}

// ---- chained comparisons -----------------------------------------------------------------------

TEST(ChainedComparison, TheSecondLinkRunsOnlyWhenTheFirstHolds) {
    struct Case {
        const char* what;
        Compare first;
        PyValue x;
        Compare second;
        bool holds;
        // Tells whether the second link ran: 2 when both were evaluated, 1 when the first one
        // already settled the answer. The result alone could not show this, since both ways end in
        // false.
        std::uint64_t steps;  // counted comparisons
    };
    // The pair with x = 1 differs just in the second operator, which decides whether the upper
    // bound belongs to the range. NaN fails the first link, as a comparison with NaN is false, so
    // it stops after one step.
    const Case cases[] = {
        {"0 <= 0.5 < 1", op_le, f(0.5), op_lt, true, 2},
        {"0 <= 1 <= 1", op_le, f(1.0), op_le, true, 2},
        {"0 <= 1 < 1", op_le, f(1.0), op_lt, false, 2},
        {"0 <= -1 < 1", op_le, f(-1.0), op_lt, false, 1},
        {"0 < 0 < 1", op_lt, i(0), op_lt, false, 1},
        {"0 <= nan < 1", op_le, f(nan), op_lt, false, 1},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = script_thread_state.step_count;
        // The bounds are the ints 0 and 1 in each case; x and the two operators vary.
        PyResult r = chained(i(0), c.first, c.x, c.second, i(1));
        ASSERT_TRUE(r && r->is(Tag::Bool)) << c.what << ": " << error_text(r);
        EXPECT_EQ(r->as_bool(), c.holds) << c.what;
        EXPECT_EQ(script_thread_state.step_count - before, c.steps) << c.what;
    }
}

TEST(ChainedComparison, AFormedBoundIsFormedOnlyWhenTheFirstLinkHolds) {
    int formed = 0;
    // A callable given in place of the last value is called to form the bound. The counter shows
    // whether that happened, which matters when forming the bound can itself fail.
    auto half_turn = [&] {
        ++formed;
        return op_truediv(f(pi), i(2));
    };
    // 0 < -1 is false, so the answer is known without pi / 2.
    EXPECT_FALSE(chained(i(0), op_lt, f(-1.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 0);
    EXPECT_TRUE(chained(i(0), op_lt, f(1.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 1);
    // 2 exceeds pi / 2, about 1.571, so the chain is false, but the first link held and the bound
    // had to be formed to find that out.
    EXPECT_FALSE(chained(i(0), op_lt, f(2.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 2);
}

TEST(ChainedComparison, ErrorsOfEitherLinkOrOfTheBoundComeThrough) {
    int formed = 0;
    auto bound = [&] {
        ++formed;
        return PyResult(f(1.0));
    };
    // 0 <= "x" cannot be compared, so the type error comes out of the first link and the bound
    // stays unformed.
    PyResult first_fails = chained(i(0), op_le, new_str("x"), op_lt, bound);
    ASSERT_FALSE(first_fails);
    EXPECT_EQ(first_fails.error().kind, ErrorKind::Type);
    EXPECT_EQ(formed, 0);
    PyResult second_fails = chained(i(0), op_le, f(0.5), op_lt, new_str("x"));
    ASSERT_FALSE(second_fails);
    EXPECT_EQ(second_fails.error().kind, ErrorKind::Type);
    // 0 <= 0.5 holds, so the bound is formed, and its division by zero is handed on unchanged
    // rather than read as a false comparison.
    PyResult bound_fails = chained(i(0), op_le, f(0.5), op_lt, [] { return op_truediv(i(1), i(0)); });
    ASSERT_FALSE(bound_fails);
    EXPECT_EQ(bound_fails.error(), op_truediv(i(1), i(0)).error());
}

TEST(RequirePositive, WalksAnyIterableAndFormatsAnyLabel) {
    EXPECT_TRUE(require_positive(new_str("x"), new_list({f(1.0), f(2.0)})).has_value());
    // The label need not be a string: the int 5 is put into the message as its text.
    EXPECT_EQ(error_text(require_positive(i(5), new_list({f(0.0)}))), value_error("5 must be a positive number"));
    // A bare float cannot be walked. Callers have to wrap even a single value in a tuple or list.
    PyResult not_iterable = require_positive(new_str("x"), f(1.0));
    ASSERT_FALSE(not_iterable);
    EXPECT_EQ(not_iterable.error().kind, ErrorKind::Type);
}

// ---- round_outputs ---------------------------------------------------------------------------------

TEST(RoundOutputs, RoundsComputedFloatsAndPassesEverythingElse) {
    const PyValue text = new_str("pc");
    const PyValue big = new_bigint(mpz_class(1) << 80);
    // Rounding keeps 12 significant digits, not 12 decimal places: 0.1 + 0.2 becomes 0.3, 2 / 3
    // becomes 0.666666666667 and 1.2345678901234567e-300 keeps its first 12 digits instead of
    // vanishing. In 0.99999999999995 the rounding carries through all the nines up to 1.0.
    const PyValue d = dict_of({{"sum", f(0.1 + 0.2)},
                               {"negative_zero", f(-0.0)},
                               {"int", i(7)},
                               {"flag", PyValue::from_bool(true)},
                               {"text", text},
                               {"nan", f(nan)},
                               {"minus_inf", f(-inf)},
                               {"two_thirds", f(2.0 / 3.0)},
                               {"carry", f(0.99999999999995)},
                               {"small", f(1.2345678901234567e-300)},
                               {"big", big}});
    PyResult r = round_outputs(d);
    ASSERT_TRUE(r && r->is(Tag::Dict));
    const auto& entries = r->as_dict().entries;
    ASSERT_EQ(entries.size(), 11u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : entries) keys.push_back(k.as_str());
    // The result keeps the order of the dict handed in, which is what lets the values below be
    // picked by position.
    EXPECT_EQ(keys, (std::vector<std::string>{"sum", "negative_zero", "int", "flag", "text", "nan", "minus_inf",
                                              "two_thirds", "carry", "small", "big"}));
    auto value = [&](std::size_t n) { return entries[n].second; };
    EXPECT_EQ(value(0).as_float(), 0.3);
    EXPECT_TRUE(value(1).is(Tag::Float));
    EXPECT_EQ(value(1).as_float(), 0.0);
    // The two zeros compare equal, so the check above would also accept -0.0; the sign bit shows
    // that the minus was dropped.
    EXPECT_FALSE(std::signbit(value(1).as_float()));
    EXPECT_TRUE(value(2).is(Tag::Int) && value(2).as_int() == 7);
    EXPECT_TRUE(value(3).is(Tag::Bool) && value(3).as_bool());
    EXPECT_EQ(value(4).heap(), text.heap());  // shared, not copied
    // NaN and infinities cannot be rounded to a number of digits and are passed through as they
    // are.
    EXPECT_TRUE(std::isnan(value(5).as_float()));
    EXPECT_EQ(value(6).as_float(), -inf);
    EXPECT_EQ(value(7).as_float(), 0.666666666667);
    EXPECT_EQ(value(8).as_float(), 1.0);
    EXPECT_EQ(value(9).as_float(), 1.23456789012e-300);
    EXPECT_EQ(value(10).heap(), big.heap());
    // The dict handed in is left as it was.
    EXPECT_EQ(d.as_dict().entries[0].second.as_float(), 0.1 + 0.2);
}

TEST(RoundOutputs, ANonNumberFailsWithTheMathModulesError) {
    // The first entry could be rounded, but one bad entry fails the whole call, and no partly
    // rounded dict is returned.
    PyResult r = round_outputs(dict_of({{"a", f(1.0)}, {"none", PyValue()}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), math_call("isfinite", PyValue()).error());
}

TEST(RoundOutputs, CountsOneStepPerRoundedFloat) {
    // Just 1.5 and 2.5 cost a step. The int is not rounded, and neither the zero nor the infinity
    // is counted, so outputs of this kind use up none of the work limit.
    const PyValue d = dict_of({{"a", f(1.5)}, {"b", i(2)}, {"c", f(0.0)}, {"d", f(inf)}, {"e", f(2.5)}});
    const std::uint64_t before = script_thread_state.step_count;
    ASSERT_TRUE(round_outputs(d));
    EXPECT_EQ(script_thread_state.step_count - before, 2u);
}

// ---- orbit helpers ---------------------------------------------------------------------------------

TEST(KeplerEquation, SolvesWithinTheBracket) {
    const double e1 = as_double(solve_kepler_equation(f(1.0), f(0.5)));
    // Puts the answer back into E - e sin E and compares with M, which tests the solution itself;
    // the rounded value on the next line guards against a wrong root or unit.
    EXPECT_NEAR(e1 - 0.5 * std::sin(e1), 1.0, 1e-15);
    EXPECT_NEAR(e1, 1.4987, 1e-4);
    const double e2 = as_double(solve_kepler_equation(f(3.0), f(0.9)));
    // For M below pi the solution also lies below pi, the starting value used for an eccentricity
    // this high.
    EXPECT_LT(e2, pi);
    EXPECT_NEAR(e2 - 0.9 * std::sin(e2), 3.0, 1e-15);
    EXPECT_NEAR(e2, 3.07, 0.01);
    // A starting value that solves the equation exactly is the answer: the bracket does not
    // move it (with e = 0 the start is M itself; M = 0 has E = 0).
    EXPECT_EQ(as_double(solve_kepler_equation(f(1.0), f(0.0))), 1.0);
    EXPECT_EQ(as_double(solve_kepler_equation(f(0.0), f(0.5))), 0.0);
    // From the start at pi (e >= 0.8) the iteration reaches M = 0 from above.
    const double e0 = as_double(solve_kepler_equation(f(0.0), f(0.9)));
    EXPECT_GE(e0, 0.0);
    // Not tested for exact zero, because the iteration comes down from pi and may stop a hair
    // above the root. Compare the case with e = 0.5, where the start is already the root.
    EXPECT_LT(e0, 1e-23);
}

// The iteration as script operations, one runtime call per operation: the reference the
// double-precision solver must match in its result and in the steps it counts.
PyResult kepler_by_script_operations(const PyValue& M, const PyValue& e) {
    // lo and hi bracket the root, from 0 to one full turn. Each pass moves one of them to the
    // current E, so the root stays between them.
    PyValue lo = f(0.0);
    VEL_LET(hi, op_mul(PyValue::from_int(2), f(pi)));
    PyValue E;
    // Below 0.8 the start is M + e sin M, close to the root for mild eccentricities. From 0.8 on
    // it is pi, whatever M is.
    VEL_LET(mild, op_lt(e, f(0.8)));
    if (truthy(mild)) {
        VEL_LET(sin_m, math_call("sin", M));
        VEL_LET(lift, op_mul(e, sin_m));
        VEL_LET(start, op_add(M, lift));
        E = start;
    } else {
        E = f(pi);
    }
    // At most 200 passes; if none of them converges, the last E is returned as the answer, not an
    // error.
    for (int step = 0; step < 200; ++step) {
        VEL_LET(sin_e, math_call("sin", E));
        VEL_LET(e_sin, op_mul(e, sin_e));
        VEL_LET(mean, op_sub(E, e_sin));
        VEL_LET(fx, op_sub(mean, M));
        // An exact root is returned before the bracket or E is touched. This is why e = 0 gives
        // back M bit for bit.
        if (values_equal(fx, PyValue::from_int(0))) return E;
        // For e below 1, E - e sin E rises with E, so a positive fx means that E is beyond the
        // root and becomes the new upper end; otherwise it becomes the lower end.
        VEL_LET(above, op_lt(PyValue::from_int(0), fx));
        (truthy(above) ? hi : lo) = E;
        VEL_LET(cos_e, math_call("cos", E));
        VEL_LET(e_cos, op_mul(e, cos_e));
        // The derivative of E - e sin E. For e below 1 it is at least 1 - e, so the division that
        // follows has a positive divisor.
        VEL_LET(slope, op_sub(PyValue::from_int(1), e_cos));
        VEL_LET(delta, op_truediv(fx, slope));
        VEL_LET(next, op_sub(E, delta));
        VEL_LET(past_lo, op_lt(lo, next));
        bool inside = truthy(past_lo);
        if (inside) {
            // Compared just when the first test held, as in a chained comparison. Evaluating both
            // tests regardless would change the number of counted steps.
            VEL_LET(before_hi, op_lt(next, hi));
            inside = truthy(before_hi);
        }
        // A Newton step that leaves the bracket, or lands on one of its ends, is replaced by the
        // midpoint, so an overshoot at high eccentricity cannot escape.
        if (!inside) {
            VEL_LET(sum, op_add(lo, hi));
            VEL_LET(mid, op_truediv(sum, PyValue::from_int(2)));
            next = mid;
        }
        VEL_LET(change, op_sub(next, E));
        VEL_LET(size, builtin_abs(change));
        VEL_LET(magnitude, builtin_abs(E));
        VEL_LET(scale, min_max(f(1.0), magnitude, true));
        VEL_LET(tolerance, op_mul(f(4e-16), scale));
        VEL_LET(converged, op_le(size, tolerance));
        // The new value is returned, not the E it was derived from, once the two differ by no more
        // than the tolerance. A midpoint goes through the same test as a Newton step.
        if (truthy(converged)) return next;
        E = next;
    }
    return E;
}

TEST(KeplerEquation, MatchesTheScriptOperationsInResultAndSteps) {
    // 0.79999 and 0.8 lie on either side of the switch between the two starting values, and the
    // mean anomalies crowd the ends and the middle of the turn, where a small difference in the
    // order of operations would show.
    for (double e : {0.0, 0.0167, 0.3, 0.5, 0.79999, 0.8, 0.9, 0.967, 0.98999}) {
        for (double M : {0.0, 1e-12, 0.1, 1.0, 2.0, pi - 1e-9, pi, 3.5, 5.0, 2 * pi - 1e-12}) {
            auto& st = script_thread_state;
            const std::uint64_t before = st.step_count;
            auto fast = solve_kepler_equation(f(M), f(e));
            const std::uint64_t fast_steps = st.step_count - before;
            auto slow = kepler_by_script_operations(f(M), f(e));
            // The counter runs on across both solvers, so the steps of the first are taken off to
            // leave those of the second.
            const std::uint64_t slow_steps = st.step_count - before - fast_steps;
            ASSERT_TRUE(fast && slow) << M << " " << e;
            // Comparing the bit patterns demands the same double to the last bit and would also
            // tell 0.0 from -0.0.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast->as_float()), std::bit_cast<std::uint64_t>(slow->as_float()))
                << M << " " << e;
            EXPECT_EQ(fast_steps, slow_steps) << M << " " << e;
        }
    }
    // The work limit stops both at the same step.
    auto& st = script_thread_state;
    // Leaves 37 more steps, too few for this solve, so it is stopped partway and must report an
    // error instead of its latest estimate.
    st.step_limit = st.step_count + 37;
    EXPECT_FALSE(solve_kepler_equation(f(1.0), f(0.5)));
    EXPECT_TRUE(st.limit_hit);
    // The state belongs to the whole thread: the limit is lifted and the flag cleared, or later
    // tests would start with no steps left and a limit marked as hit.
    st.step_limit = UINT64_MAX;
    st.limit_hit = false;
}

TEST(DiskOverlap, CoversFullPartialAndNoTransits) {
    // Multiplied in this order to arrive at the same double as the function, since the full
    // overlap is compared exactly. Another grouping could differ in the last bit.
    const double full = (pi * 0.1) * 0.1;
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(0.0))), full);
    // The first argument is the small disk's radius k, the second the distance b between the
    // centres, with the large disk's radius being 1. At b = 1 - k the small disk just touches the
    // rim from inside and still counts in full; at b = 1 + k it counts as nothing.
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(0.9))), full);  // internal tangency
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(1.1))), 0.0);   // external tangency
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(2.0))), 0.0);
    // The lens of two circles of radii 1 and k at distance b, k^2 acos((b^2 + k^2 - 1) / 2bk)
    // + acos((b^2 + 1 - k^2) / 2b) - sqrt((k + 1 - b)(b + k - 1)(b - k + 1)(b + k + 1)) / 2,
    // from mpmath at 50 digits.
    const double half = as_double(disk_overlap_area(f(0.1), f(1.0)));
    EXPECT_NEAR(half, 0.015374546534240401, 1e-15);
    // With its centre on the rim, slightly less than half of the small disk is covered, because
    // the large disk's edge curves away: 0.01537 / 0.03142 is about 0.489.
    EXPECT_NEAR(half / full, 0.49, 0.01);
    const double big = as_double(disk_overlap_area(f(0.5), f(1.0)));
    EXPECT_NEAR(big, 0.35076660992143469, 1e-14);
}

TEST(TrueToMeanAnomaly, MapsIntoOneTurn) {
    EXPECT_EQ(as_double(true_to_mean_anomaly(f(0.5), f(0.0))), 0.0);
    EXPECT_NEAR(as_double(true_to_mean_anomaly(f(0.5), f(pi))), pi, 1e-15);
    // -pi / 2 and 3 pi / 2 are the same direction and must give the same mean anomaly. For e =
    // 0.5, E is -pi / 3, so M = -1.0472 + 0.5 * 0.8660 = -0.614, and one turn added gives 5.669.
    const double minus = as_double(true_to_mean_anomaly(f(0.5), f(-pi / 2)));
    const double plus = as_double(true_to_mean_anomaly(f(0.5), f(3 * pi / 2)));
    EXPECT_NEAR(minus, plus, 1e-15);
    EXPECT_NEAR(minus, 5.67, 0.01);

    // Yields a callable value with the eccentricity already bound, which takes the true anomaly as
    // its single argument. It must agree exactly with the direct call.
    const PyValue fn = make_true_to_mean_anomaly(f(0.5));
    const PyValue nu[] = {f(3 * pi / 2)};
    EXPECT_EQ(as_double(call_value(fn, nu)), plus);
    // A call without the argument behaves as if None had been passed: it fails with the error that
    // sin gives for None.
    PyResult without = call_value(fn, {});
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error(), math_call("sin", PyValue()).error());
}

// ---- calendar --------------------------------------------------------------------------------------

PyResult jd(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h = 0, std::int64_t mi = 0, double s = 0.0) {
    return calendar_to_julian_date(i(y), i(m), i(d), i(h), i(mi), f(s));
}

// A failed result turns into its diagnostic and a value of another type into a description, so a
// mismatch prints the reason instead of reading a fraction that is not there.
std::string fraction_text(const PyResult& r) {
    if (!r) return r.error().diagnostic();
    return r->is(Tag::Fraction) ? r->as_fraction().get_str() : "not a Fraction: " + repr_value(*r);
}

TEST(Calendar, JulianDatesAreExact) {
    // Julian days begin at noon, so noon gives a whole number and midnight a half: 4598321/2 is
    // 2299160.5. The dates are exact fractions in lowest terms, compared as text.
    EXPECT_EQ(fraction_text(jd(2000, 1, 1, 12)), "2451545");
    EXPECT_EQ(fraction_text(jd(1582, 10, 15)), "4598321/2");
    PyResult midnight = jd(1957, 10, 4);
    PyResult launch = jd(1957, 10, 4, 19, 26, 24.0);
    ASSERT_TRUE(midnight && launch);
    PyResult difference = op_sub(*launch, *midnight);
    // 19:26:24 is 69984 seconds, and 69984 / 86400 is exactly 81/100. In doubles, subtracting two
    // dates of this size would lose the last digits.
    EXPECT_EQ(fraction_text(difference), "81/100");
    PyResult last = jd(9999, 12, 31, 23, 59, 59.5);
    ASSERT_TRUE(last && last->is(Tag::Fraction));
    // 10746969/2 is the midnight that ends the last day allowed. The time is half a second
    // earlier, so it must lie below that bound but within one second of it.
    EXPECT_LT(last->as_fraction(), Rational(10746969, 2));
    EXPECT_GT(last->as_fraction(), Rational(10746969, 2) - Rational(1, 86400));
    // 59.999 s converts as its exact binary value.
    PyResult odd = jd(2000, 1, 1, 0, 0, 59.999);
    ASSERT_TRUE(odd && odd->is(Tag::Fraction));
    // Read as the decimal 59999/1000, the seconds would give a denominator of at most 86400000,
    // below 2 to the power 27. One above 2 to the power 40 shows that the double's own binary
    // fraction was kept.
    EXPECT_GT(odd->as_fraction().get_den(), mpz_class(1) << 40);
}

TEST(Calendar, RefusesDatesOutsideTheCalendar) {
    const std::string gregorian = value_error("the date must be in the Gregorian calendar (on or after 1582-10-15)");
    EXPECT_EQ(error_text(jd(1582, 10, 14)), gregorian);
    EXPECT_EQ(error_text(jd(1582, 9, 30)), gregorian);
    // Month 13 and day 40 are wrong too, but the start of the calendar is tested first and its
    // message wins.
    EXPECT_EQ(error_text(jd(1000, 13, 40)), gregorian);
    // Taken as year, month, day, this comes after 1582-10-15 and passes the first test, so the
    // month is what gets refused.
    EXPECT_EQ(error_text(jd(1582, 13, 20)), value_error("the month must be 1 to 12"));
    EXPECT_EQ(error_text(jd(2000, 0, 1)), value_error("the month must be 1 to 12"));
    EXPECT_EQ(error_text(jd(10000, 1, 1)), value_error("the year must be at most 9999"));
}

TEST(Calendar, KnowsTheLengthOfEachMonth) {
    EXPECT_TRUE(jd(2024, 2, 29));
    EXPECT_TRUE(jd(2000, 2, 29));
    EXPECT_EQ(error_text(jd(2023, 2, 29)), value_error("day must be 1 to 28 in that month"));
    // 1900 can be divided by 4 and by 100 but not by 400, so its February has 28 days; 2000 can be
    // divided by 400 and has 29.
    EXPECT_EQ(error_text(jd(1900, 2, 29)), value_error("day must be 1 to 28 in that month"));
    EXPECT_EQ(error_text(jd(2021, 4, 31)), value_error("day must be 1 to 30 in that month"));
    // Day 0 is refused rather than taken as the last day of the month before. The upper limit
    // named in the message is that of the given month.
    EXPECT_EQ(error_text(jd(2021, 1, 0)), value_error("day must be 1 to 31 in that month"));
    EXPECT_TRUE(jd(2021, 12, 31));
}

TEST(Calendar, RefusesTimesOutsideTheDay) {
    const std::string message = value_error("the time must be 0-23 h, 0-59 min, 0 <= s < 60");
    // Hour 24 is not carried over into the next day; the caller has to give hour 0 of the
    // following date.
    EXPECT_EQ(error_text(jd(2000, 1, 1, 24)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 60)), message);
    // The seconds stop short of 60, so a leap second written as 60 is refused, while 59.999 is
    // accepted below.
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 0, 60.0)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, -1)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 0, -0.5)), message);
    EXPECT_TRUE(jd(2000, 1, 1, 23, 59, 59.999));
}

TEST(Calendar, LeapYears) {
    for (auto [year, leap] : {std::pair{2000, true}, {1900, false}, {2024, true}, {2023, false}, {1600, true}}) {
        PyResult r = is_leap_year(i(year));
        ASSERT_TRUE(r && r->is(Tag::Bool));
        EXPECT_EQ(r->as_bool(), leap) << year;
    }
}

// ---- particles and sky coordinates ---------------------------------------------------------------------

TEST(Particles, MassesByExactName) {
    EXPECT_EQ(as_double(particle_mass(new_str("proton"))), 1.67262192595e-27);
    EXPECT_EQ(as_double(particle_mass(new_str("electron"))), 9.1093837139e-31);
    // The name has to match exactly: a capital letter, a trailing space or a particle outside the
    // two known ones gets the same refusal, with no trimming or change of case.
    for (const char* name : {"Electron", "neutron", "electron "})
        EXPECT_EQ(error_text(particle_mass(new_str(name))),
                  value_error("the particle must be 'electron' or 'proton'"))
            << name;
}

TEST(SkyCoordinates, DeclinationAndLatitudeWithinAQuarterTurn) {
    const double deg = 0.017453292519943295;
    // Both ends of the range are allowed, the poles included. Angles are in radians, and 90
    // degrees converted with this factor must not land above the limit.
    EXPECT_TRUE(check_dec_lat(f(90 * deg), f(-90 * deg)));
    EXPECT_TRUE(check_dec_lat(f(-1.5707963267948966), f(1.5707963267948966)));
    const std::string dec = value_error("the declination must lie between -90 and 90 degrees");
    const std::string lat = value_error("the latitude must lie between -90 and 90 degrees");
    EXPECT_EQ(error_text(check_dec_lat(f(90.0000001 * deg), f(0.0))), dec);
    // Both angles are out of range here, and the declination is the one reported because it is
    // checked first.
    EXPECT_EQ(error_text(check_dec_lat(f(2.0), f(2.0))), dec);
    EXPECT_EQ(error_text(check_dec_lat(f(0.0), f(-2.0))), lat);
    // NaN is not accepted as lying within the range, so it is refused like an angle that is too
    // large.
    EXPECT_EQ(error_text(check_dec_lat(f(nan), f(0.0))), dec);
}

}  // namespace
}  // namespace vel::astro

// The procedures' shared machinery (the input check, the output rounding, the constant
// slots and constants), the orbit, calendar, particle and sky helpers, and the
// Distances and magnitudes procedures as the dispatcher runs them.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// The speed of light times a Julian year, 299792458 m/s * 31557600 s. The product is above 2^53,
// where doubles are 2 apart, but it is even and so still held exactly.
constexpr double LY = 9460730472580800.0;

// ---- require_positive --------------------------------------------------------------------------

TEST(RequirePositive, PassesExactlyTheFiniteValuesAboveZero) {
    // Each value is made by a call inside the loop, so the heap-backed big int exists only while
    // its own case runs. `passes` picks between the two expected outcomes: None, or the single
    // message shared by every refused value.
    struct Case {
        const char* what;
        std::function<PyValue()> value;
        bool passes;
    };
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
    // Zero, negatives, nan and the infinities must all end in the same message. An infinity is
    // above zero, so a plain `0 < x` would let it through; finiteness has to be tested as well.
    for (const Case& c : cases) {
        PyResult r = require_positive(new_str("the two radii"), new_tuple({c.value()}));
        if (c.passes) {
            EXPECT_TRUE(r && r->is(Tag::None)) << c.what << ": " << error_text(r);
        } else {
            EXPECT_EQ(error_text(r), value_error("the two radii must be a positive number")) << c.what;
        }
    }
}

// The expected error is taken from a live isfinite call on the same string, so the test pins which
// operation fails first: the finiteness test, before any comparison with zero. The kind must
// differ from Value, which is what a number out of range gives.
TEST(RequirePositive, ANonNumberFailsWithTheMathModulesError) {
    PyResult r = require_positive(new_str("the two radii"), new_tuple({new_str("1")}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), math_call("isfinite", new_str("1")).error());
    EXPECT_NE(r.error().kind, ErrorKind::Value);
}

// The string in third place would fail with a different error if it were reached, so getting the
// positive-number message shows that the walk ended at -1.0.
TEST(RequirePositive, StopsAtTheFirstFailingValue) {
    const std::uint64_t before = script_thread_state.step_count;
    PyResult r = require_positive(new_str("the two radii"), new_tuple({f(1.0), f(-1.0), new_str("x")}));
    EXPECT_EQ(error_text(r), value_error("the two radii must be a positive number"));
    // One counted comparison per finite value looked at.
    EXPECT_EQ(script_thread_state.step_count - before, 2u);
}

// ---- chained comparisons -----------------------------------------------------------------------

TEST(ChainedComparison, TheSecondLinkRunsOnlyWhenTheFirstHolds) {
    // `steps` tells a skipped second link from one that ran and was false. 0 <= 1 < 1 is false
    // after two comparisons, while 0 <= -1 < 1 is false after one.
    struct Case {
        const char* what;
        Compare first;
        PyValue x;
        Compare second;
        bool holds;
        std::uint64_t steps;  // counted comparisons
    };
    const Case cases[] = {
        {"0 <= 0.5 < 1", op_le, f(0.5), op_lt, true, 2},
        {"0 <= 1 <= 1", op_le, f(1.0), op_le, true, 2},
        {"0 <= 1 < 1", op_le, f(1.0), op_lt, false, 2},
        {"0 <= -1 < 1", op_le, f(-1.0), op_lt, false, 1},
        {"0 < 0 < 1", op_lt, i(0), op_lt, false, 1},
        {"0 <= nan < 1", op_le, f(nan), op_lt, false, 1},
    };
    for (const Case& c : cases) {
        // The counter belongs to the thread and keeps growing from case to case, so each case
        // measures the difference from its own starting point.
        const std::uint64_t before = script_thread_state.step_count;
        PyResult r = chained(i(0), c.first, c.x, c.second, i(1));
        ASSERT_TRUE(r && r->is(Tag::Bool)) << c.what << ": " << error_text(r);
        EXPECT_EQ(r->as_bool(), c.holds) << c.what;
        EXPECT_EQ(script_thread_state.step_count - before, c.steps) << c.what;
    }
}

// The bound may be a callable, run only once the first link holds. With the bound pi / 2 = 1.5708,
// x = -1.0 fails against 0 and forms nothing, 1.0 forms it and passes, and 2.0 forms it and then
// fails the second link. An eagerly built bound would raise its errors and count its steps even
// when the first link is false.
TEST(ChainedComparison, AFormedBoundIsFormedOnlyWhenTheFirstLinkHolds) {
    int formed = 0;
    auto half_turn = [&] {
        ++formed;
        return op_truediv(f(pi), i(2));
    };
    EXPECT_FALSE(chained(i(0), op_lt, f(-1.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 0);
    EXPECT_TRUE(chained(i(0), op_lt, f(1.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 1);
    EXPECT_FALSE(chained(i(0), op_lt, f(2.0), op_le, half_turn)->as_bool());
    EXPECT_EQ(formed, 2);
}

TEST(ChainedComparison, ErrorsOfEitherLinkOrOfTheBoundComeThrough) {
    int formed = 0;
    auto bound = [&] {
        ++formed;
        return PyResult(f(1.0));
    };
    // Comparing an int with a string is a type error in the first link, so the bound must stay
    // unformed; the zero count below checks that.
    PyResult first_fails = chained(i(0), op_le, new_str("x"), op_lt, bound);
    ASSERT_FALSE(first_fails);
    EXPECT_EQ(first_fails.error().kind, ErrorKind::Type);
    EXPECT_EQ(formed, 0);
    PyResult second_fails = chained(i(0), op_le, f(0.5), op_lt, new_str("x"));
    ASSERT_FALSE(second_fails);
    EXPECT_EQ(second_fails.error().kind, ErrorKind::Type);
    // Here the bound itself fails, by dividing by zero. That error must reach the caller unchanged
    // instead of being read as a false comparison.
    PyResult bound_fails = chained(i(0), op_le, f(0.5), op_lt, [] { return op_truediv(i(1), i(0)); });
    ASSERT_FALSE(bound_fails);
    EXPECT_EQ(bound_fails.error(), op_truediv(i(1), i(0)).error());
}

// The label is formatted rather than required to be a string, so the int 5 shows up as "5" in the
// message. The values may come as a list as well as a tuple, but a bare float cannot be iterated
// and gives a type error.
TEST(RequirePositive, WalksAnyIterableAndFormatsAnyLabel) {
    EXPECT_TRUE(require_positive(new_str("x"), new_list({f(1.0), f(2.0)})).has_value());
    EXPECT_EQ(error_text(require_positive(i(5), new_list({f(0.0)}))), value_error("5 must be a positive number"));
    PyResult not_iterable = require_positive(new_str("x"), f(1.0));
    ASSERT_FALSE(not_iterable);
    EXPECT_EQ(not_iterable.error().kind, ErrorKind::Type);
}

// ---- round_outputs ---------------------------------------------------------------------------------

TEST(RoundOutputs, RoundsComputedFloatsAndPassesEverythingElse) {
    const PyValue text = new_str("pc");
    const PyValue big = new_bigint(mpz_class(1) << 80);
    // The entries cover the separate paths of the rounding. Finite floats go to 12 significant
    // digits, so 2/3 becomes 0.666666666667 and 1.2345678901234567e-300 keeps 12 digits despite
    // its size; it is not a fixed number of decimals. The value just below one carries over to
    // 1.0. Ints, bools, text, nan and infinities come through as they are.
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
    // The order of the keys is part of the result, so it is compared as a sequence and not as a
    // set.
    std::vector<std::string> keys;
    for (const auto& [k, v] : entries) keys.push_back(k.as_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"sum", "negative_zero", "int", "flag", "text", "nan", "minus_inf",
                                              "two_thirds", "carry", "small", "big"}));
    auto value = [&](std::size_t n) { return entries[n].second; };
    EXPECT_EQ(value(0).as_float(), 0.3);
    EXPECT_TRUE(value(1).is(Tag::Float));
    EXPECT_EQ(value(1).as_float(), 0.0);
    // -0.0 == 0.0 holds in floating point, so the comparison above cannot tell the two apart; only
    // the sign bit shows that negative zero was turned into plain zero.
    EXPECT_FALSE(std::signbit(value(1).as_float()));
    EXPECT_TRUE(value(2).is(Tag::Int) && value(2).as_int() == 7);
    EXPECT_TRUE(value(3).is(Tag::Bool) && value(3).as_bool());
    EXPECT_EQ(value(4).heap(), text.heap());  // shared, not copied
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
    // None is neither a float to round nor a number to pass on, so it fails the whole call even
    // though the entry before it is fine. No partly rounded dict comes back.
    PyResult r = round_outputs(dict_of({{"a", f(1.0)}, {"none", PyValue()}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), math_call("isfinite", PyValue()).error());
}

// Only 1.5 and 2.5 count. The int, the zero and the infinity skip the counted rounding operation,
// which makes 2 steps for 5 entries. Rounding zero through the general path would change the step
// count that scripts are limited by.
TEST(RoundOutputs, CountsOneStepPerRoundedFloat) {
    const PyValue d = dict_of({{"a", f(1.5)}, {"b", i(2)}, {"c", f(0.0)}, {"d", f(inf)}, {"e", f(2.5)}});
    const std::uint64_t before = script_thread_state.step_count;
    ASSERT_TRUE(round_outputs(d));
    EXPECT_EQ(script_thread_state.step_count - before, 2u);
}

// ---- constants -----------------------------------------------------------------------------------

TEST(Constants, HoldTheirExactValues) {
    // The values are compared for exact equality, not closeness, so each literal here must parse
    // to the very double that its getter returns.
    const std::pair<PyResult (*)(), double> table[] = {
        {get_pc, 3.085677581491367e16},      {get_mpc, 3.085677581491367e22},   {get_gyr, 3.15576e16},
        {get_au, 149597870700.0},            {get_ly, 9460730472580800.0},      {get_year, 31557600.0},
        {get_deg, 0.017453292519943295},     {get_arcsec, 4.84813681109536e-06}, {get_c_light, 299792458.0},
        {get_g_newton, 6.6743e-11},          {get_h_planck, 6.62607015e-34},    {get_k_b, 1.380649e-23},
        {get_e_charge, 1.602176634e-19},     {get_m_e, 9.1093837139e-31},       {get_m_p, 1.67262192595e-27},
        {get_eps0, 8.8541878188e-12},        {get_mu0, 1.25663706127e-06},      {get_r_gas, 8.31446261815324},
        {get_sigma_sb, 5.6703744191844314e-08}, {get_m_sun, 1.988409870698051e30}, {get_l_sun, 3.828e26},
        {get_r_sun, 695700000.0},            {get_l0, 3.0128e28},               {get_f0, 2.5180210026334008e-08},
        {get_chi_h, 2.1787094174619686e-18}, {get_j11, 3.8317059702075125},
    };
    for (const auto& [get, expected] : table) {
        PyResult r = get();
        ASSERT_TRUE(r && r->is(Tag::Float));
        EXPECT_EQ(r->as_float(), expected);
    }
}

// These are equalities between doubles, so the order of operations matters: AU * 648000 / pi and
// AU * (648000 / pi) can differ in the last bit. Keep the grouping on both sides when changing
// either one.
TEST(Constants, DerivedValuesAreExactlyTheirRelations) {
    const double c = 299792458.0, k = 1.380649e-23, h = 6.62607015e-34;
    EXPECT_EQ(as_double(get_pc()), AU * 648000 / pi);
    EXPECT_EQ(as_double(get_mpc()), as_double(get_pc()) * 1e6);
    EXPECT_EQ(as_double(get_gyr()), 1e9 * as_double(get_year()));
    EXPECT_EQ(as_double(get_ly()), c * 365.25 * 86400);
    EXPECT_EQ(as_double(get_year()), 365.25 * 86400);
    EXPECT_EQ(as_double(get_deg()), pi / 180);
    EXPECT_EQ(as_double(get_arcsec()), pi / 648000);
    EXPECT_EQ(as_double(get_sigma_sb()),
              2 * std::pow(pi, 5) * std::pow(k, 4) / (15 * std::pow(h, 3) * std::pow(c, 2)));
    // The solar mass is the Sun's gravitational parameter GM divided by the same G as
    // get_g_newton. A new value for G therefore has to change the mass too, or this line fails.
    EXPECT_EQ(as_double(get_m_sun()), 1.3271244e20 / 6.6743e-11);
    // The flux at 10 parsecs from a source of luminosity L0, that is L0 / (4 pi d^2) with d = 10
    // pc. It depends on the parsec as well as on L0.
    EXPECT_EQ(as_double(get_f0()), 3.0128e28 / (4 * pi * std::pow(10 * PC, 2)));
}

TEST(Constants, TablesHoldTheirEntriesInOrder) {
    PyResult days = get_month_days();
    ASSERT_TRUE(days && days->is(Tag::List));
    std::vector<std::int64_t> counts;
    for (const PyValue& v : days->as_seq().items) counts.push_back(v.as_int());
    // February stands at 28 in the table. The leap day is not stored here, yet the calendar tests
    // below accept 29 February 2024, so it comes from the leap-year rule.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));

    auto entries = [](const PyResult& r) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& [k, v] : r->as_dict().entries) out.emplace_back(k.as_str(), v.as_float());
        return out;
    };
    EXPECT_EQ(entries(get_particles()), (std::vector<std::pair<std::string, double>>{
                                            {"electron", as_double(get_m_e())}, {"proton", as_double(get_m_p())}}));
    // The numbers are the factors x in the thermal speed sqrt(x k T / m): 2 for the most probable
    // speed, 3 for the root mean square and 8 / pi for the mean. They are not speeds, and the
    // square root is still to be taken.
    EXPECT_EQ(entries(get_speed_conventions()), (std::vector<std::pair<std::string, double>>{
                                                    {"most_probable", 2.0}, {"rms", 3.0}, {"mean", 8 / pi}}));
    // Every read shares the one table of this thread.
    EXPECT_EQ(get_particles()->heap(), get_particles()->heap());
}

TEST(Constants, EachThreadBuildsItsOwnAndReleasesItAtExit) {
    // `particles_there` takes a reference inside the thread and outlives it. The join comes before
    // both reads: by then the thread's own cleanup has finished, so the reference count below is
    // settled.
    double pc_there = 0.0;
    PyValue particles_there;
    std::thread([&] {
        pc_there = as_double(get_pc());
        particles_there = *get_particles();
    }).join();
    EXPECT_EQ(pc_there, 3.085677581491367e16);
    // The thread's slot gave its reference up when the thread ended; ours is the last.
    EXPECT_EQ(particles_there.heap()->refs, 1u);
    // The other thread's dict is still held here, so its memory cannot have been reused. Different
    // addresses therefore really mean two separate tables.
    EXPECT_NE(particles_there.heap(), get_particles()->heap());
}

// The state moves one way only. A second init on a live slot hands back the same slot without
// calling its builder, and an init on a destroyed slot gives nullptr rather than building again,
// so callers have to handle a null result during thread shutdown.
TEST(ConstantSlots, GoFromFreshToAliveToDestroyed) {
    ConstantSlot slot{};
    auto make = [] { return new_str("value"); };
    EXPECT_EQ(slot.state, ConstantSlot::fresh);
    ConstantSlot* built = init_constant_slot(slot, make);
    ASSERT_EQ(built, &slot);
    EXPECT_EQ(slot.state, ConstantSlot::alive);
    EXPECT_EQ(init_constant_slot(slot, +[] { return new_str("other"); }), &slot);  // never rebuilt
    const PyValue held = *slot.stored();
    EXPECT_EQ(held.as_str(), "value");
    // One reference is the slot's and one is `held`. Dropping the slot takes the count to 1, which
    // shows that it releases its own reference and leaves values handed out earlier alive.
    EXPECT_EQ(held.heap()->refs, 2u);
    drop_constant_slot(slot);
    EXPECT_EQ(slot.state, ConstantSlot::destroyed);
    EXPECT_EQ(held.heap()->refs, 1u);
    EXPECT_EQ(init_constant_slot(slot, make), nullptr);
}

// ---- orbit helpers ---------------------------------------------------------------------------------

TEST(KeplerEquation, SolvesWithinTheBracket) {
    // The result is put back into E - e sin E, which must give M again. That checks the root
    // itself; the looser comparison with 1.4987 only guards against a wrong equation.
    const double e1 = as_double(solve_kepler_equation(f(1.0), f(0.5)));
    EXPECT_NEAR(e1 - 0.5 * std::sin(e1), 1.0, 1e-15);
    EXPECT_NEAR(e1, 1.4987, 1e-4);
    // An eccentricity of 0.9 is past the 0.8 switch, so this solve starts from pi instead of from
    // M + e sin M. With M = 3.0 below pi, the root must lie below pi too.
    const double e2 = as_double(solve_kepler_equation(f(3.0), f(0.9)));
    EXPECT_LT(e2, pi);
    EXPECT_NEAR(e2 - 0.9 * std::sin(e2), 3.0, 1e-15);
    EXPECT_NEAR(e2, 3.07, 0.01);
    // With e = 0 the bisection approaches M from above and stops one unit above it.
    EXPECT_EQ(as_double(solve_kepler_equation(f(1.0), f(0.0))), 1.0000000000000002);
    // The true root is 0, the lower end of the bracket, but a step is accepted only strictly
    // inside it. The start is 0, which makes lo 0 and the Newton step 0 as well; that fails lo <
    // next, so the midpoint pi is tried instead. The result shrinks towards 0 from above and ends
    // tiny but positive.
    const double e0 = as_double(solve_kepler_equation(f(0.0), f(0.5)));
    EXPECT_GT(e0, 0.0);
    EXPECT_LT(e0, 1e-23);
}

// The iteration as script operations, one runtime call per operation: the reference the
// double-precision solver must match in its result and in the steps it counts.
PyResult kepler_by_script_operations(const PyValue& M, const PyValue& e) {
    // The root is bracketed between 0 and 2 pi, which fits mean anomalies within one turn. Each
    // pass replaces one end by the current estimate.
    PyValue lo = f(0.0);
    VEL_LET(hi, op_mul(PyValue::from_int(2), f(pi)));
    PyValue E;
    // Below 0.8 the start is M + e sin M, already near the root. From 0.8 on it is pi, since
    // Newton steps from a poor start can jump far when 1 - e cos E is small. This comparison is
    // counted too, so the fast solver must account for it.
    VEL_LET(mild, op_lt(e, f(0.8)));
    if (truthy(mild)) {
        VEL_LET(sin_m, math_call("sin", M));
        VEL_LET(lift, op_mul(e, sin_m));
        VEL_LET(start, op_add(M, lift));
        E = start;
    } else {
        E = f(pi);
    }
    for (int step = 0; step < 200; ++step) {
        VEL_LET(sin_e, math_call("sin", E));
        VEL_LET(e_sin, op_mul(e, sin_e));
        VEL_LET(mean, op_sub(E, e_sin));
        VEL_LET(fx, op_sub(mean, M));
        // For e < 1 the function E - e sin E - M rises with E, so a positive value means the root
        // lies below E and E becomes the upper end. Zero counts as not above and moves the lower
        // end, which is why an exact hit does not end the loop by itself.
        VEL_LET(above, op_lt(PyValue::from_int(0), fx));
        (truthy(above) ? hi : lo) = E;
        VEL_LET(cos_e, math_call("cos", E));
        VEL_LET(e_cos, op_mul(e, cos_e));
        VEL_LET(slope, op_sub(PyValue::from_int(1), e_cos));
        VEL_LET(delta, op_truediv(fx, slope));
        VEL_LET(next, op_sub(E, delta));
        // This is the chain lo < next < hi written out: the second comparison runs, and is
        // counted, only when the first holds. Joining them into one unconditional test would
        // change the number of steps.
        VEL_LET(past_lo, op_lt(lo, next));
        bool inside = truthy(past_lo);
        if (inside) {
            VEL_LET(before_hi, op_lt(next, hi));
            inside = truthy(before_hi);
        }
        // A Newton step that leaves the bracket, or lands on one of its ends, is replaced by the
        // midpoint. The estimate therefore stays between lo and hi even where the slope is nearly
        // flat.
        if (!inside) {
            VEL_LET(sum, op_add(lo, hi));
            VEL_LET(mid, op_truediv(sum, PyValue::from_int(2)));
            next = mid;
        }
        // The size of the step decides convergence, not the residual. Near E = 1 the tolerance is
        // 4e-16, so a change of one double spacing (2.2e-16) ends the loop and a change of two
        // (4.4e-16) does not.
        VEL_LET(change, op_sub(next, E));
        VEL_LET(size, builtin_abs(change));
        VEL_LET(magnitude, builtin_abs(E));
        VEL_LET(scale, min_max(f(1.0), magnitude, true));
        VEL_LET(tolerance, op_mul(f(4e-16), scale));
        VEL_LET(converged, op_le(size, tolerance));
        if (truthy(converged)) return next;
        E = next;
    }
    // After 200 passes without convergence the last estimate is returned with no error.
    return E;
}

TEST(KeplerEquation, MatchesTheScriptOperationsInResultAndSteps) {
    // 0.79999 and 0.8 sit on either side of the switch between the two starting guesses. The mean
    // anomalies include 0, pi and points just inside the ends of the turn, where the bracket test
    // is most likely to reject a Newton step.
    for (double e : {0.0, 0.0167, 0.3, 0.5, 0.79999, 0.8, 0.9, 0.967, 0.98999}) {
        for (double M : {0.0, 1e-12, 0.1, 1.0, 2.0, pi - 1e-9, pi, 3.5, 5.0, 2 * pi - 1e-12}) {
            auto& st = script_thread_state;
            const std::uint64_t before = st.step_count;
            auto fast = solve_kepler_equation(f(M), f(e));
            const std::uint64_t fast_steps = st.step_count - before;
            auto slow = kepler_by_script_operations(f(M), f(e));
            // Both runs add to one counter, so the second share is the total growth less the
            // first.
            const std::uint64_t slow_steps = st.step_count - before - fast_steps;
            ASSERT_TRUE(fast && slow) << M << " " << e;
            // The bit patterns are compared, so the results must agree to the last bit, including
            // the sign of a zero. Reordering the arithmetic of either version can break this.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast->as_float()), std::bit_cast<std::uint64_t>(slow->as_float()))
                << M << " " << e;
            EXPECT_EQ(fast_steps, slow_steps) << M << " " << e;
        }
    }
    // The work limit stops both at the same step.
    auto& st = script_thread_state;
    st.step_limit = st.step_count + 37;
    EXPECT_FALSE(solve_kepler_equation(f(1.0), f(0.5)));
    EXPECT_TRUE(st.limit_hit);
    // The limit and its flag are thread state that outlives this test. Left as they are, they
    // would stop counted work in later tests on the same thread.
    st.step_limit = UINT64_MAX;
    st.limit_hit = false;
}

TEST(DiskOverlap, CoversFullPartialAndNoTransits) {
    // The grouping follows the helper's own rounding, because the next two checks ask for exact
    // equality. It is the area of a small disk of radius 0.1, in units where the large disk has
    // radius 1.
    const double full = (pi * 0.1) * 0.1;
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(0.0))), full);
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(0.9))), full);  // internal tangency
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(1.1))), 0.0);   // external tangency
    EXPECT_EQ(as_double(disk_overlap_area(f(0.1), f(2.0))), 0.0);
    // The lens of two circles of radii 1 and k at distance b.
    auto lens = [](double k, double b) {
        // Two circular sectors less the kite spanned by the centres and the crossing points. a0 is
        // the half-angle at the centre of the circle of radius k and a1 the one at the unit
        // circle. It holds only while the circles cross, |1 - k| < b < 1 + k, since acos needs
        // arguments within -1 to 1.
        const double a0 = std::acos((b * b + k * k - 1) / (2 * b * k));
        const double a1 = std::acos((b * b + 1 - k * k) / (2 * b));
        return k * k * a0 + a1 - 0.5 * std::sqrt((-b + k + 1) * (b + k - 1) * (b - k + 1) * (b + k + 1));
    };
    const double half = as_double(disk_overlap_area(f(0.1), f(1.0)));
    EXPECT_NEAR(half, lens(0.1, 1.0), 1e-15);
    // At b = 1 the small disk is centred on the edge of the large one. That edge curves away, so
    // slightly less than half of the small disk is covered.
    EXPECT_NEAR(half / full, 0.49, 0.01);
    const double big = as_double(disk_overlap_area(f(0.5), f(1.0)));
    EXPECT_NEAR(big, lens(0.5, 1.0), 1e-14);
    EXPECT_NEAR(big, 0.35, 0.01);
}

TEST(TrueToMeanAnomaly, MapsIntoOneTurn) {
    EXPECT_EQ(as_double(true_to_mean_anomaly(f(0.5), f(0.0))), 0.0);
    EXPECT_NEAR(as_double(true_to_mean_anomaly(f(0.5), f(pi))), pi, 1e-15);
    // -pi/2 and 3 pi/2 are the same direction and must give the same answer in one turn. For e =
    // 0.5 the eccentric anomaly is -1.047, so the mean anomaly is -1.047 + 0.5 * 0.866 = -0.614,
    // and adding 2 pi gives 5.67.
    const double minus = as_double(true_to_mean_anomaly(f(0.5), f(-pi / 2)));
    const double plus = as_double(true_to_mean_anomaly(f(0.5), f(3 * pi / 2)));
    EXPECT_NEAR(minus, plus, 1e-15);
    EXPECT_NEAR(minus, 5.67, 0.01);

    // The eccentricity is bound into a callable that takes the true anomaly alone. Called with no
    // argument it fails just as the sine of None does, so a missing angle shows up as a math error
    // and not as an error about the number of arguments.
    const PyValue fn = make_true_to_mean_anomaly(f(0.5));
    const PyValue nu[] = {f(3 * pi / 2)};
    EXPECT_EQ(as_double(call_value(fn, nu)), plus);
    PyResult without = call_value(fn, {});
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error(), math_call("sin", PyValue()).error());
}

// ---- calendar --------------------------------------------------------------------------------------

PyResult jd(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h = 0, std::int64_t mi = 0, double s = 0.0) {
    return calendar_to_julian_date(i(y), i(m), i(d), i(h), i(mi), f(s));
}

// A failure becomes its diagnostic text and a value of another type is named as such. A plain
// string comparison can then check both type and value, and a float that happens to be equal
// cannot pass.
std::string fraction_text(const PyResult& r) {
    if (!r) return r.error().diagnostic();
    return r->is(Tag::Fraction) ? r->as_fraction().get_str() : "not a Fraction: " + repr_value(*r);
}

TEST(Calendar, JulianDatesAreExact) {
    // Julian days begin at noon, so noon gives a whole number and midnight a half: 15 October 1582
    // at 0 h is 2299160.5, or 4598321/2.
    EXPECT_EQ(fraction_text(jd(2000, 1, 1, 12)), "2451545");
    EXPECT_EQ(fraction_text(jd(1582, 10, 15)), "4598321/2");
    PyResult midnight = jd(1957, 10, 4);
    PyResult launch = jd(1957, 10, 4, 19, 26, 24.0);
    ASSERT_TRUE(midnight && launch);
    PyResult difference = op_sub(*launch, *midnight);
    // 19 h 26 min 24 s is 69984 s, and 69984 / 86400 is exactly 81/100. With floats, the
    // subtraction of two numbers near 2.4 million would leave a rounding error.
    EXPECT_EQ(fraction_text(difference), "81/100");
    PyResult last = jd(9999, 12, 31, 23, 59, 59.5);
    ASSERT_TRUE(last && last->is(Tag::Fraction));
    // 10746969/2 is the midnight that ends the year 9999. Half a second before it must fall below
    // that bound but within one second, 1/86400 of a day.
    EXPECT_LT(last->as_fraction(), Rational(10746969, 2));
    EXPECT_GT(last->as_fraction(), Rational(10746969, 2) - Rational(1, 86400));
    // 59.999 s converts as its exact binary value.
    PyResult odd = jd(2000, 1, 1, 0, 0, 59.999);
    ASSERT_TRUE(odd && odd->is(Tag::Fraction));
    // Read as the decimal 59999/1000, the seconds would give a denominator of at most 2 *
    // 86400000, far below 2^40. Only the binary value of the double makes it this large.
    EXPECT_GT(odd->as_fraction().get_den(), mpz_class(1) << 40);
}

TEST(Calendar, RefusesDatesOutsideTheCalendar) {
    const std::string gregorian = value_error("the date must be in the Gregorian calendar (on or after 1582-10-15)");
    EXPECT_EQ(error_text(jd(1582, 10, 14)), gregorian);
    EXPECT_EQ(error_text(jd(1582, 9, 30)), gregorian);
    // Month 13 and day 40 are both impossible, yet the calendar message wins: the cutoff is tested
    // before the month and the day.
    EXPECT_EQ(error_text(jd(1000, 13, 40)), gregorian);
    // The cutoff compares year, month and day in order, so month 13 of 1582 counts as after
    // October and passes it. The month check then has to catch it.
    EXPECT_EQ(error_text(jd(1582, 13, 20)), value_error("the month must be 1 to 12"));
    EXPECT_EQ(error_text(jd(2000, 0, 1)), value_error("the month must be 1 to 12"));
    EXPECT_EQ(error_text(jd(10000, 1, 1)), value_error("the year must be at most 9999"));
}

TEST(Calendar, KnowsTheLengthOfEachMonth) {
    EXPECT_TRUE(jd(2024, 2, 29));
    EXPECT_TRUE(jd(2000, 2, 29));
    EXPECT_EQ(error_text(jd(2023, 2, 29)), value_error("day must be 1 to 28 in that month"));
    // 1900 divides by 100 but not by 400, so it is a common year, unlike 2000 above. The upper
    // limit in the message follows the month and the year.
    EXPECT_EQ(error_text(jd(1900, 2, 29)), value_error("day must be 1 to 28 in that month"));
    EXPECT_EQ(error_text(jd(2021, 4, 31)), value_error("day must be 1 to 30 in that month"));
    EXPECT_EQ(error_text(jd(2021, 1, 0)), value_error("day must be 1 to 31 in that month"));
    EXPECT_TRUE(jd(2021, 12, 31));
}

TEST(Calendar, RefusesTimesOutsideTheDay) {
    // One message covers all three fields. The seconds range is half open: 59.999 is accepted and
    // 60.0 refused, which leaves no room for a leap second.
    const std::string message = value_error("the time must be 0-23 h, 0-59 min, 0 <= s < 60");
    EXPECT_EQ(error_text(jd(2000, 1, 1, 24)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 60)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 0, 60.0)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, -1)), message);
    EXPECT_EQ(error_text(jd(2000, 1, 1, 0, 0, -0.5)), message);
    EXPECT_TRUE(jd(2000, 1, 1, 23, 59, 59.999));
}

TEST(Calendar, LeapYears) {
    // The years cover each branch of the rule: 2000 and 1600 divide by 400, 1900 only by 100, 2024
    // by 4, and 2023 by none of them.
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
    // The lookup neither folds case nor trims spaces, so "Electron" and "electron " are refused
    // just like an unknown particle.
    for (const char* name : {"Electron", "neutron", "electron "})
        EXPECT_EQ(error_text(particle_mass(new_str(name))),
                  value_error("the particle must be 'electron' or 'proton'"))
            << name;
}

TEST(SkyCoordinates, DeclinationAndLatitudeWithinAQuarterTurn) {
    const double deg = 0.017453292519943295;
    // Both limits are included, whether the quarter turn is written as 90 * deg or as the double
    // nearest pi / 2.
    EXPECT_TRUE(check_dec_lat(f(90 * deg), f(-90 * deg)));
    EXPECT_TRUE(check_dec_lat(f(-1.5707963267948966), f(1.5707963267948966)));
    const std::string dec = value_error("the declination must lie between -90 and 90 degrees");
    const std::string lat = value_error("the latitude must lie between -90 and 90 degrees");
    // An excess of 1e-7 degrees, about 1.7e-9 radians, is already refused, so any allowance for
    // rounding must be smaller than that.
    EXPECT_EQ(error_text(check_dec_lat(f(90.0000001 * deg), f(0.0))), dec);
    // With both angles out of range the declination is reported, so it is checked first.
    EXPECT_EQ(error_text(check_dec_lat(f(2.0), f(2.0))), dec);
    EXPECT_EQ(error_text(check_dec_lat(f(0.0), f(-2.0))), lat);
    EXPECT_EQ(error_text(check_dec_lat(f(nan), f(0.0))), dec);
}

// ---- Distances and magnitudes, through the dispatcher ---------------------------------------------------

TEST(ParallaxDistance, TenthOfAnArcsecond) {
    // The parallax is in radians and equals 0.1 arcseconds, so the distance is 1 / 0.1 = 10
    // parsecs. The expected metres carry 12 significant digits because outputs are rounded before
    // they are returned.
    Outcome r = run("parallax_distance", {{"p", 4.84813681109536e-07}});
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "p_arcsec"}));
    EXPECT_EQ(r["d"], 3.08567758149e17);
    EXPECT_EQ(r["d_pc"], 10.0);
    EXPECT_TRUE(rounds_to(r["d_ly"], 10 * PC / LY));
    EXPECT_EQ(r["p_arcsec"], 0.1);
    EXPECT_EQ(r.residual, 0.0);
    EXPECT_EQ(run("parallax_distance", {{"p", 0.0}}).error, "the parallax must be a positive number");
}

TEST(MagnitudeScale, RatiosAndDifferences) {
    // The sign follows the magnitude scale, where brighter means smaller: -2.5 log10(100) = -5,
    // while a ratio of 0.5 gives a positive difference.
    EXPECT_EQ(run("magnitude_difference_from_flux_ratio", {{"ratio", 100.0}})["dm"], -5.0);
    EXPECT_TRUE(rounds_to(run("magnitude_difference_from_flux_ratio", {{"ratio", 0.5}})["dm"],
                          2.5 * std::log10(2.0)));
    EXPECT_EQ(run("magnitude_difference_from_flux_ratio", {{"ratio", -2.0}}).error,
              "the flux ratio must be a positive number");

    Outcome r = run("flux_ratio_from_magnitudes", {{"m1", 1.0}, {"m2", 6.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"ratio", "dm"}));
    // dm is m1 - m2 = 1 - 6 = -5, and the ratio is 10^(-0.4 * dm) = 100, so the first source is
    // the brighter one.
    EXPECT_EQ(r["ratio"], 100.0);
    EXPECT_EQ(r["dm"], -5.0);
    // A difference of exactly 100 is still accepted in both directions, giving 1e40 and 1e-40. The
    // limit applies to the absolute difference, so 100.001 is refused although m2 is the negative
    // input.
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", 100.0}})["ratio"], 1e40);
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 100.0}, {"m2", 0.0}})["ratio"], 1e-40);
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", 500.0}}).error,
              "the magnitude difference must be at most 100");
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", -100.001}}).error,
              "the magnitude difference must be at most 100");
}

TEST(DistanceUnitConversion, OneParsec) {
    Outcome r = run("distance_unit_conversion", {{"d", PC}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"d_m", "d_km", "d_au", "d_ly", "d_pc"}));
    EXPECT_EQ(r["d_m"], 3.08567758149e16);
    EXPECT_TRUE(rounds_to(r["d_km"], PC / 1000.0));
    // A parsec is the distance at which one astronomical unit spans one arcsecond, which makes it
    // 648000 / pi, or about 206265, of them.
    EXPECT_TRUE(rounds_to(r["d_au"], 648000 / pi));
    EXPECT_TRUE(rounds_to(r["d_ly"], PC / LY));
    EXPECT_EQ(r["d_pc"], 1.0);
    EXPECT_EQ(run("distance_unit_conversion", {{"d", -1.0}}).error, "the distance must be a positive number");
}

TEST(DistanceFromFlux, TheSunAtOneAstronomicalUnit) {
    Outcome r = run("distance_from_flux", {{"L", 3.828e26}, {"F", 1361.0}});
    // The inverse-square law F = L / (4 pi d^2) solved for d gives about 1.496e11 m, within one
    // percent of an astronomical unit.
    const double d = std::sqrt(3.828e26 / (4 * pi * 1361));
    EXPECT_TRUE(rounds_to(r["d"], d));
    EXPECT_NEAR(r["d"] / AU, 1.0, 0.01);
    EXPECT_TRUE(rounds_to(r["d_pc"], d / PC));
    EXPECT_TRUE(rounds_to(r["d_ly"], d / LY));
    EXPECT_EQ(run("distance_from_flux", {{"L", 3.828e26}, {"F", 0.0}}).error,
              "the luminosity and the flux must be a positive number");
}

TEST(DistanceFromDistanceModulus, ModulusExtinctionAndRange) {
    Outcome r = run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "mu"}));
    // The modulus is m - M - A = 10, and the distance in parsecs is 10^(mu / 5 + 1) = 10^3.
    EXPECT_EQ(r["d_pc"], 1000.0);
    EXPECT_EQ(r["d"], 3.08567758149e19);
    EXPECT_TRUE(rounds_to(r["d_ly"], 1000 * PC / LY));
    EXPECT_EQ(r["mu"], 10.0);

    Outcome dimmed = run("distance_from_distance_modulus", {{"m", 15.0}, {"M", 4.8}, {"A", 1.2}});
    // 15 - 4.8 - 1.2 = 9. Extinction makes a star look farther than it is, so it is taken off
    // before the distance is formed: 10^(9 / 5 + 1) = 10^2.8, about 631 parsecs.
    EXPECT_EQ(dimmed["mu"], 9.0);
    EXPECT_TRUE(rounds_to(dimmed["d_pc"], std::pow(10.0, 2.8)));

    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}, {"A", 0.0}})["mu"], 10.0);
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}, {"A", -1.0}}).error,
              "the extinction A must not be negative");
    const char* range = "the distance modulus must lie between -10 and 60 magnitudes";
    // The range applies to the modulus after extinction, 61 - 0 - 1 = 60, and leaves out its ends:
    // exactly 60 and exactly -10 are both refused, while 59.99 passes below.
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 61.0}, {"M", 0.0}, {"A", 1.0}}).error, range);
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 0.0}, {"M", 10.0}}).error, range);
    EXPECT_TRUE(run("distance_from_distance_modulus", {{"m", 59.99}, {"M", 0.0}}).answered);
    // The extinction is checked before the modulus.
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 100.0}, {"M", 0.0}, {"A", -1.0}}).error,
              "the extinction A must not be negative");
}

TEST(CombinedMagnitude, SumsTheFluxesOfTwoStars) {
    Outcome equal = run("combined_magnitude", {{"m1", 5.0}, {"m2", 5.0}});
    EXPECT_EQ(equal.order, (std::vector<std::string>{"m", "brightening"}));
    EXPECT_TRUE(rounds_to(equal["m"], 5 - 2.5 * std::log10(2.0)));
    EXPECT_TRUE(rounds_to(equal["brightening"], 2.5 * std::log10(2.0)));
    // The stars are 5 magnitudes apart, a flux ratio of 100, so the pair shines 1.01 times as
    // bright as the brighter star alone. Swapping the inputs must change nothing, as the
    // brightening is measured from the brighter star whichever one it is.
    for (auto [m1, m2] : {std::pair{1.0, 6.0}, {6.0, 1.0}}) {
        Outcome r = run("combined_magnitude", {{"m1", m1}, {"m2", m2}});
        EXPECT_TRUE(rounds_to(r["m"], 1 - 2.5 * std::log10(1.01)));
        EXPECT_TRUE(rounds_to(r["brightening"], 2.5 * std::log10(1.01)));
    }
    // The fainter star adds 1e-40 of the flux, which vanishes when added to 1 in double precision,
    // so the brightening is exactly 0.
    Outcome faint = run("combined_magnitude", {{"m1", 0.0}, {"m2", 100.0}});
    EXPECT_EQ(faint["m"], 0.0);
    EXPECT_EQ(faint["brightening"], 0.0);
    EXPECT_EQ(run("combined_magnitude", {{"m1", 1.0}, {"m2", 600.0}}).error,
              "the two magnitudes must differ by at most 100");
}

TEST(AbsoluteMagnitude, FromDistanceAndExtinction) {
    Outcome near = run("absolute_magnitude", {{"m", 6.5}, {"d", 10 * PC}});
    EXPECT_EQ(near.order, (std::vector<std::string>{"M", "mu", "d_pc"}));
    // 10 parsecs is the reference distance of absolute magnitudes, so the modulus is 0 and M
    // equals m.
    EXPECT_EQ(near["M"], 6.5);
    EXPECT_EQ(near["mu"], 0.0);
    EXPECT_EQ(near["d_pc"], 10.0);
    Outcome far = run("absolute_magnitude", {{"m", 8.0}, {"d", 100 * PC}, {"A", 1.0}});
    // 100 parsecs give a modulus of 5 log10(100 / 10) = 5, and M = 8 - 5 - 1 = 2.
    EXPECT_EQ(far["M"], 2.0);
    EXPECT_EQ(far["mu"], 5.0);
    EXPECT_EQ(far["d_pc"], 100.0);
    EXPECT_EQ(run("absolute_magnitude", {{"m", 8.0}, {"d", 10 * PC}, {"A", -0.1}}).error,
              "the extinction A must not be negative");
    // The distance is checked before the extinction.
    EXPECT_EQ(run("absolute_magnitude", {{"m", 8.0}, {"d", 0.0}, {"A", -1.0}}).error,
              "the distance must be a positive number");
}

TEST(DistanceProcedures, ReproduceThemselvesExactly) {
    // Only a successful answer and a residual of exactly 0.0 are checked here; the tests above pin
    // the output values. New inputs must stay within each procedure's accepted range: the modulus
    // case gives 21.3 + 3.2 - 0.4 = 24.1, inside -10 to 60.
    const std::pair<const char*, std::vector<In>> cases[] = {
        {"parallax_distance", {{"p", 3.7e-9}}},
        {"magnitude_difference_from_flux_ratio", {{"ratio", 3.3}}},
        {"flux_ratio_from_magnitudes", {{"m1", 2.37}, {"m2", -1.46}}},
        {"distance_unit_conversion", {{"d", 1.234e21}}},
        {"distance_from_flux", {{"L", 1e30}, {"F", 2.5e-9}}},
        {"distance_from_distance_modulus", {{"m", 21.3}, {"M", -3.2}, {"A", 0.4}}},
        {"combined_magnitude", {{"m1", 3.3}, {"m2", 4.1}}},
        {"absolute_magnitude", {{"m", 12.1}, {"d", 4.2e19}}},
    };
    for (const auto& [key, inputs] : cases) {
        Outcome r = run(key, inputs);
        EXPECT_TRUE(r.answered) << key;
        EXPECT_EQ(r.residual, 0.0) << key;
    }
}

}  // namespace
}  // namespace vel::astro

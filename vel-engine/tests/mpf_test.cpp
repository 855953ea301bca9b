#include "runtime_values.hpp"

#include <cmath>

namespace vel {
namespace {

using namespace test;

// Runs the test body at a working precision and puts the default back.
struct Precision {
    explicit Precision(std::uint64_t bits) { script_thread_state.working_precision = bits; }
    ~Precision() { script_thread_state.working_precision = 53; }
};

PyValue mpf_of(const PyValue& v) { return mpf_to_value(*value_to_mpf(v)); }

TEST(WorkingPrecision, SetAndReturnPrevious) {
    Precision p(53);
    EXPECT_EQ(*set_working_precision(F(100.9)), 53u);
    EXPECT_EQ(script_thread_state.working_precision, 100u);
    EXPECT_EQ(*set_working_precision(I(-5)), 100u);
    EXPECT_EQ(script_thread_state.working_precision, 1u);
    ASSERT_TRUE(set_working_precision(F(NAN)));
    EXPECT_EQ(script_thread_state.working_precision, 1u);
    ASSERT_TRUE(set_working_precision(F(1e30)));
    EXPECT_EQ(script_thread_state.working_precision, UINT64_MAX);
    EXPECT_TRUE(is_error(set_working_precision(S("64")), ErrorKind::Type, "a number is required"));
    EXPECT_EQ(script_thread_state.working_precision, UINT64_MAX);  // unchanged by the failure
}

TEST(MpfValues, BelowFiftyFourBitsResultsAreFloats) {
    Precision p(53);
    PyValue v = mpf_of(I(2));
    ASSERT_TRUE(v.is(Tag::Float));
    EXPECT_EQ(v.as_float(), 2.0);
    PyValue third = mpf_of(Q(1, 3));
    EXPECT_EQ(third.as_float(), 1.0 / 3.0);
}

TEST(MpfValues, ConversionsAtHundredBits) {
    Precision p(100);
    PyValue tenth = mpf_to_value(parse_mpf("0.1", 100));
    ASSERT_TRUE(tenth.is(Tag::Mpf));
    EXPECT_EQ(mpfr_get_prec(tenth.as_mpf()), 100);
    EXPECT_NE(mpf_to_float(tenth.as_mpf()), 0.0);
    EXPECT_EQ(mpf_to_float(tenth.as_mpf()), 0.1);
    EXPECT_FALSE(values_equal(tenth, F(0.1)));  // compared at full precision
    EXPECT_TRUE(values_equal(mpf_of(Q(1, 2)), F(0.5)));
    EXPECT_FALSE(value_to_mpf(S("1")));
    EXPECT_FALSE(value_to_mpf(C(1, 0)));
    EXPECT_FALSE(value_to_mpf(value_from_expr(Expr::integer(1))));
    // The most negative int converts exactly.
    auto m = value_to_mpf(I(INT64_MIN));
    EXPECT_EQ(mpfr_get_si(m->get(), MPFR_RNDN), INT64_MIN);
    // A big int and a Fraction: each part rounded once to max(wp, 64) bits.
    auto big = value_to_mpf(Pow2(200, 1));
    EXPECT_EQ(mpfr_cmp_d(big->get(), std::ldexp(1.0, 200)), 0);
}

TEST(MpfValues, ParseMpf) {
    EXPECT_TRUE(mpfr_nan_p(parse_mpf("abc", 100).get()));
    EXPECT_TRUE(mpfr_nan_p(parse_mpf("nan", 100).get()));
    EXPECT_TRUE(mpfr_nan_p(parse_mpf("1_0", 100).get()));
    EXPECT_TRUE(mpfr_inf_p(parse_mpf("-INF", 100).get()));
    EXPECT_EQ(mpfr_get_d(parse_mpf("-2.5e3", 100).get(), MPFR_RNDN), -2500.0);
    EXPECT_EQ(mpfr_get_d(parse_mpf(".5", 100).get(), MPFR_RNDN), 0.5);
}

TEST(MpfValues, RoundToPrecisionTiesToEven) {
    Mpfr x(128);
    // 1 + 2**-60: at 60 bits exactly half an ulp above 1, rounds to even (1).
    mpfr_set_ui(x.get(), 1, MPFR_RNDN);
    mpfr_add_d(x.get(), x.get(), std::ldexp(1.0, -60), MPFR_RNDN);
    Mpfr r = round_to_precision(x, 60);
    EXPECT_EQ(mpfr_cmp_ui(r.get(), 1), 0);
    // All ones carries into a new top bit.
    mpfr_set_ui(x.get(), 1, MPFR_RNDN);
    mpfr_sub_d(x.get(), x.get(), std::ldexp(1.0, -100), MPFR_RNDN);
    Mpfr c = round_to_precision(x, 60);
    EXPECT_EQ(mpfr_cmp_ui(c.get(), 1), 0);
    // Already narrow enough: unchanged, precision included.
    Mpfr narrow(64);
    mpfr_set_d(narrow.get(), 0.1, MPFR_RNDN);
    EXPECT_EQ(round_to_precision(narrow, 100).precision(), 64);
}

TEST(MpfValues, MpfToFloatRoundsTwiceForSubnormals) {
    Mpfr x(200);
    // Just above 1.5 times the smallest subnormal: rounding to 53 bits keeps it above 1.5
    // ulp... here we take a value whose 53-bit rounding lands exactly on a tie.
    // v = 2**-1074 * (1 + 1/2 - 2**-60): a direct rounding gives 1 ulp (below the tie),
    // rounding to 53 bits first gives exactly 1.5 ulp, which then ties to even: 2 ulp.
    mpfr_set_ui(x.get(), 3, MPFR_RNDN);
    mpfr_div_2ui(x.get(), x.get(), 1, MPFR_RNDN);
    Mpfr tiny(200);
    mpfr_set_ui(tiny.get(), 1, MPFR_RNDN);
    mpfr_div_2ui(tiny.get(), tiny.get(), 60, MPFR_RNDN);
    mpfr_sub(x.get(), x.get(), tiny.get(), MPFR_RNDN);
    mpfr_div_2ui(x.get(), x.get(), 1074, MPFR_RNDN);
    EXPECT_EQ(mpfr_get_d(x.get(), MPFR_RNDN), 5e-324);  // one rounding
    EXPECT_EQ(mpf_to_float(x.get()), 1e-323);          // two roundings
    mpfr_set_si(x.get(), -0, MPFR_RNDN);
    mpfr_neg(x.get(), x.get(), MPFR_RNDN);
    EXPECT_FALSE(std::signbit(mpf_to_float(x.get())));  // a zero gives +0.0
    mpfr_set_inf(x.get(), -1);
    EXPECT_EQ(mpf_to_float(x.get()), -INFINITY);
}

TEST(MpfValues, ComparisonsAtFullPrecision) {
    Precision p(100);
    PyValue third = mpf_of(Q(1, 3));
    PyValue third_f = F(1.0 / 3.0);
    // < compares an mpf at full precision; <= compares mpf and float as doubles.
    EXPECT_TRUE(op_lt(third_f, third)->as_bool());
    EXPECT_TRUE(op_le(third, third_f)->as_bool());
    EXPECT_EQ(mpf_compare(third, S("x")), Ordering::Unordered);
    EXPECT_TRUE(is_error(compare_values(third, S("x")), ErrorKind::Unsupported, "nan or not a number"));
    EXPECT_TRUE(truthy(mpf_to_value(parse_mpf("nan", 100))));
    EXPECT_FALSE(truthy(mpf_of(I(0))));
}

}  // namespace
}  // namespace vel

#include "runtime_values.hpp"

#include <cmath>

namespace vel {
namespace {

using namespace test;

PyValue mpf_of(const PyValue& v) { return mpf_to_value(*value_to_mpf(v)); }

TEST(WorkingPrecision, SetAndReturnPrevious) {
    AtPrecision p(53);
    EXPECT_EQ(*set_working_precision(F(100.9)), 53u);
    EXPECT_EQ(script_thread_state.working_precision, 100u);
    EXPECT_EQ(*set_working_precision(I(-5)), 100u);
    EXPECT_EQ(script_thread_state.working_precision, 1u);
    ASSERT_TRUE(set_working_precision(F(NAN)));
    EXPECT_EQ(script_thread_state.working_precision, 1u);
    EXPECT_TRUE(is_error(set_working_precision(S("64")), ErrorKind::Type, "a number is required"));
    EXPECT_EQ(script_thread_state.working_precision, 1u);  // unchanged by the failure
}

// A precision no computation needs is refused before MPFR could be asked to allocate it;
// the bound itself is allowed, and every precision derived from it saturates.
TEST(WorkingPrecision, BoundedAtAMillionBits) {
    AtPrecision p(53);
    EXPECT_EQ(*set_working_precision(F(1000000.9)), 53u);
    EXPECT_EQ(script_thread_state.working_precision, 1000000u);
    for (const PyValue& v : {I(1000001), F(1e30), F(INFINITY), N("100000000000000000000000")}) {
        EXPECT_TRUE(is_error(set_working_precision(v), ErrorKind::Value, "precision beyond 1000000 bits"))
            << repr_value(v);
        EXPECT_EQ(script_thread_state.working_precision, 1000000u);
    }
    EXPECT_EQ(precision_plus(UINT64_MAX - 10, 64), max_mpf_precision);
    EXPECT_EQ(precision_plus(1000000, 64), 1000064u);
    // A precision set around the bound (a developer tool may) saturates instead of aborting.
    script_thread_state.working_precision = UINT64_MAX;
    auto sum = mpf_arith(mpf_to_value(parse_mpf("1", 64)), I(1), "+");
    ASSERT_TRUE(sum && *sum);
    EXPECT_EQ(mpfr_get_prec((*sum)->as_mpf()), static_cast<mpfr_prec_t>(max_mpf_precision));
}

TEST(MakeMpf, AtFiftyThreeBitsAndBelowResultsAreFloats) {
    const PyValue one_and_half = [] {  // an mpf made while the precision was higher
        AtPrecision p(100);
        return *make_mpf(F(1.5));
    }();
    for (std::uint64_t bits : {1u, 53u}) {
        AtPrecision p(bits);
        PyResult two = make_mpf(I(2));
        ASSERT_TRUE(two && two->is(Tag::Float));
        EXPECT_EQ(two->as_float(), 2.0);
        EXPECT_TRUE(is_error(make_mpf(S("2")), ErrorKind::Type, "a number is required"));
        PyResult third = op_truediv(*make_mpf(I(1)), I(3));
        ASSERT_TRUE(third && third->is(Tag::Float));
        auto cube = mpf_arith(one_and_half, I(3), "**");
        ASSERT_TRUE(cube && *cube && (*cube)->is(Tag::Float));
        EXPECT_EQ((*cube)->as_float(), 3.375);
    }
    AtPrecision p(53);
    EXPECT_EQ(op_truediv(*make_mpf(I(1)), I(3))->as_float(), 1.0 / 3.0);
}

TEST(MakeMpf, TextAndValuesAtHundredBits) {
    AtPrecision p(100);
    // mpmath 1.2.1: mpf('0.1') at 100 bits is 0xccccccccccccccccccccccccd * 2^-103.
    PyResult tenth = make_mpf(S("0.1"));
    ASSERT_TRUE(tenth && tenth->is(Tag::Mpf));
    mpz_class man;
    EXPECT_EQ(mpfr_get_z_2exp(man.get_mpz_t(), tenth->as_mpf()), -103);
    EXPECT_EQ(man, mpz_class("ccccccccccccccccccccccccd", 16));
    // Two 64-bit words, the last 28 bits zero.
    const auto* words = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(tenth->as_mpf()));
    EXPECT_EQ(mpfr_get_prec(tenth->as_mpf()), 100);
    EXPECT_EQ(words[0] & ((mp_limb_t{1} << 28) - 1), 0u);
    EXPECT_NE(words[0], 0u);

    EXPECT_EQ(mpf_to_float(make_mpf(S(" 2.5\u3000"))->as_mpf()), 2.5);  // Unicode white space around it
    EXPECT_TRUE(mpfr_inf_p(make_mpf(S("inf"))->as_mpf()));
    EXPECT_TRUE(mpfr_signbit(make_mpf(S("-Inf"))->as_mpf()));
    EXPECT_TRUE(is_error(make_mpf(S("abc")), ErrorKind::Value, "cannot create mpf from 'abc'"));
    EXPECT_TRUE(is_error(make_mpf(S(" nan ")), ErrorKind::Value, "cannot create mpf from ' nan '"));
    EXPECT_TRUE(is_error(make_mpf(L({I(1)})), ErrorKind::Type, "cannot create mpf from this value"));
    EXPECT_TRUE(is_error(make_mpf(C(1, 0)), ErrorKind::Type, "cannot create mpf from this value"));
    PyResult third = make_mpf(Q(1, 3));
    ASSERT_TRUE(third && third->is(Tag::Mpf));
    EXPECT_EQ(mpfr_get_prec(third->as_mpf()), 100);
}

TEST(MpfArith, OperatorsAtHundredBits) {
    AtPrecision p(100);
    const PyValue m8 = *make_mpf(I(-8)), zero = *make_mpf(I(0)), two = *make_mpf(I(2));
    PyResult cube = op_pow(m8, I(3));
    ASSERT_TRUE(cube && cube->is(Tag::Mpf));
    EXPECT_EQ(mpfr_cmp_si(cube->as_mpf(), -512), 0);
    EXPECT_EQ(mpfr_cmp_d(op_pow(m8, I(-1))->as_mpf(), -0.125), 0);
    // mpmath: mpf(2)**0.5 at 100 bits.
    mpz_class man;
    mpfr_get_z_2exp(man.get_mpz_t(), op_pow(two, F(0.5))->as_mpf());
    EXPECT_EQ(man, mpz_class("b504f333f9de6484597d89b37", 16));
    EXPECT_TRUE(is_error(op_pow(m8, F(0.5)), ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf"));
    // From 1e9 on an integral exponent takes the real power, which refuses a negative base.
    EXPECT_TRUE(op_pow(m8, I(999999999)));
    EXPECT_TRUE(is_error(op_pow(m8, F(1e9)), ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf"));
    EXPECT_TRUE(mpfr_regular_p(op_pow(two, F(1e9))->as_mpf()));
    EXPECT_TRUE(is_error(op_pow(zero, I(-1)), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(op_pow(zero, F(-0.5)), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(op_pow(zero, F(-INFINITY)), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(op_truediv(zero, zero), ErrorKind::ZeroDivision));
    EXPECT_TRUE(mpfr_zero_p(op_pow(zero, F(NAN))->as_mpf()));
    EXPECT_TRUE(mpfr_zero_p(op_pow(zero, F(INFINITY))->as_mpf()));
    // Minus zero is not negative: its powers are those of zero (CPython's (-0.0) ** 0.5 is
    // 0.0, mpmath's mpf(-0.0) ** 0.5 too).
    const PyValue minus_zero = *make_mpf(F(-0.0));
    for (const PyValue& exponent : {F(0.5), F(2.5), F(INFINITY), F(NAN)}) {
        const PyResult r = op_pow(minus_zero, exponent);
        ASSERT_TRUE(r && r->is(Tag::Mpf)) << (r ? repr_value(*r) : r.error().diagnostic());
        EXPECT_TRUE(mpfr_zero_p(r->as_mpf()) && !mpfr_signbit(r->as_mpf()));
    }
    EXPECT_TRUE(is_error(op_pow(minus_zero, F(-0.5)), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(op_pow(minus_zero, F(-INFINITY)), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(op_truediv(two, F(-0.0)), ErrorKind::ZeroDivision));
    // Only a finite zero divisor is refused.
    EXPECT_TRUE(mpfr_nan_p(op_truediv(two, F(NAN))->as_mpf()));
    EXPECT_TRUE(mpfr_zero_p(op_truediv(two, *make_mpf(S("inf")))->as_mpf()));
    EXPECT_TRUE(is_error(op_add(two, S("a")), ErrorKind::Type, "unsupported operand type(s) for +"));
    EXPECT_FALSE(mpf_arith(two, C(1, 2), "+"));
    EXPECT_FALSE(mpf_arith(I(1), F(2), "+"));
    // The operands are not changed: an mpf payload is read in place.
    EXPECT_EQ(mpfr_cmp_ui(op_add(two, two)->as_mpf(), 4), 0);
    EXPECT_EQ(mpfr_cmp_ui(two.as_mpf(), 2), 0);
}

TEST(MpfValues, BelowFiftyFourBitsResultsAreFloats) {
    AtPrecision p(53);
    PyValue v = mpf_of(I(2));
    ASSERT_TRUE(v.is(Tag::Float));
    EXPECT_EQ(v.as_float(), 2.0);
    PyValue third = mpf_of(Q(1, 3));
    EXPECT_EQ(third.as_float(), 1.0 / 3.0);
}

TEST(MpfValues, ConversionsAtHundredBits) {
    AtPrecision p(100);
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

// The top word ends in exactly 0x400 (half of the last kept bit): ties to even, unless any
// lower word has a bit set.
TEST(MpfValues, MpfToFloatTieUsesLowerWords) {
    Mpfr x(192);
    mpz_class m = (mpz_class(1) << 63) | 0x400;  // candidate ...0 (even), exactly half
    mpfr_set_z_2exp(x.get(), mpz_class(m << 128).get_mpz_t(), -191, MPFR_RNDN);
    EXPECT_EQ(mpf_to_float(x.get()), 1.0);
    mpfr_set_z_2exp(x.get(), mpz_class((m << 128) + 1).get_mpz_t(), -191, MPFR_RNDN);
    EXPECT_EQ(mpf_to_float(x.get()), 1.0 + 0x1p-52);
    mpz_class odd = (mpz_class(1) << 63) | 0xc00;  // candidate ...1 (odd), exactly half: up
    mpfr_set_z_2exp(x.get(), mpz_class(odd << 128).get_mpz_t(), -191, MPFR_RNDN);
    EXPECT_EQ(mpf_to_float(x.get()), 1.0 + 0x1p-51);
    // Far beyond the double range either way.
    mpfr_set_ui_2exp(x.get(), 1, 5000, MPFR_RNDN);
    EXPECT_EQ(mpf_to_float(x.get()), INFINITY);
    mpfr_set_si_2exp(x.get(), -1, -5000, MPFR_RNDN);
    EXPECT_TRUE(same_double(mpf_to_float(x.get()), -0.0));
}

TEST(MpfValues, ComparisonsAtFullPrecision) {
    AtPrecision p(100);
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

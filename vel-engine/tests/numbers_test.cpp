/*
 * Checks the numeric conversions and the ordering of runtime values where exactness matters: the
 * border between 64-bit and big integers, rounding to doubles, and comparisons across kinds. Each
 * test builds its operands with short helpers, among them Pow2(n, k), used here as 2**n + k, then
 * checks the converted value or, through is_error, the error kind and sometimes its text. The
 * tests share no state, so their order does not matter. order_text turns a comparison outcome into
 * a string so that one table can hold both orderings and errors.
 */
#include "runtime_values.hpp"

#include <cmath>
#include <limits>

namespace vel {
namespace {

using namespace test;

// Signed 64-bit values run from -2**63 to 2**63 - 1, so the border is lopsided: 2**63 needs a big
// int while -2**63 still fits, and one less than that does not. A value that fits must come back
// tagged Int even when it was built from an mpz_class.
TEST(IntNormalisation, FitsIn64BitsIsAnInt) {
    EXPECT_TRUE(Pow2(63, 0).is(Tag::BigInt));
    EXPECT_TRUE(int_from_bigint(-mpz_pow(2, 63)).is(Tag::Int));
    EXPECT_EQ(int_from_bigint(-mpz_pow(2, 63)).as_int(), INT64_MIN);
    EXPECT_TRUE(Pow2(63, -1).is(Tag::Int));
    EXPECT_TRUE(int_from_bigint(mpz_class(0)).is(Tag::Int));
    EXPECT_TRUE(int_from_bigint(-mpz_pow(2, 63) - 1).is(Tag::BigInt));
}

TEST(IntNormalisation, BoundedBigint) {
    mpz_class ok, over;
    mpz_ui_pow_ui(ok.get_mpz_t(), 2, 4194303);  // 4194304 bits
    // A power 2**n takes n + 1 bits, so this number has 4194305 and is refused, while the one
    // above sits exactly on the limit. The negated case shows that the limit applies to the
    // magnitude.
    mpz_ui_pow_ui(over.get_mpz_t(), 2, 4194304);
    EXPECT_TRUE(bounded_bigint(ok));
    EXPECT_TRUE(is_error(bounded_bigint(over), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    EXPECT_TRUE(is_error(bounded_bigint(-over), ErrorKind::Unsupported, "an integer beyond 64 bits"));
}

TEST(ToFloat, ByKind) {
    EXPECT_EQ(*to_float(B(true)), 1.0);
    EXPECT_EQ(*to_float(I(-3)), -3.0);
    EXPECT_EQ(*to_float(Pow2(1023)), std::ldexp(1.0, 1023));
    EXPECT_EQ(*to_float(Q(1, 3)), 1.0 / 3.0);
    EXPECT_TRUE(is_error(to_float(Pow2(1024)), ErrorKind::Overflow));
    // The largest double is 2**1024 - 2**971, so 2**1024 - 2**970 lies exactly halfway to 2**1024.
    // The tie goes to the even side, which is out of range, hence Overflow; one less falls below
    // the halfway point and rounds down to max.
    mpz_class almost = mpz_pow(2, 1024) - mpz_pow(2, 970);
    EXPECT_TRUE(is_error(to_float(new_bigint(almost)), ErrorKind::Overflow));  // rounds up to 2**1024
    EXPECT_EQ(*to_float(new_bigint(almost - 1)), std::numeric_limits<double>::max());
    EXPECT_TRUE(is_error(to_float(C(1, 2)), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(to_float(S("1")), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(to_float(value_from_expr(Expr::symbol("x"))), ErrorKind::Type,
                         "Cannot convert expression to float"));
}

TEST(ToFloat, BigIntRoundsToNearestEven) {
    // 2**53 + 1 is a tie between 2**53 and 2**53 + 2: even wins; 2**53 + 3 rounds up.
    EXPECT_EQ(*to_float(new_bigint(mpz_pow(2, 60) * 1024 + 1)), std::ldexp(1.0, 70));
    EXPECT_EQ(*to_float(Pow2(53, 1)), 9007199254740992.0);
    EXPECT_EQ(*to_float(Pow2(53, 3)), 9007199254740996.0);
    // A big int just above a tie rounds up: GMP's own conversion would truncate.
    mpz_class tie_plus = (mpz_pow(2, 100) + mpz_pow(2, 47)) + 1;
    // Doubles just above 2**100 are 2**48 apart, so 2**47 is exactly half a step and the extra 1
    // pushes the value over it.
    EXPECT_EQ(*to_float(new_bigint(tie_plus)), std::ldexp(1.0, 100) + std::ldexp(1.0, 48));
}

TEST(ToFloat, FractionRoundsOnceAndSaturates) {
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
    EXPECT_EQ(*to_float(new_fraction(Rational(big))), INFINITY);  // no error, unlike a big int
    EXPECT_TRUE(is_error(to_float(new_bigint(big)), ErrorKind::Overflow));
    EXPECT_EQ(*to_float(new_fraction(Rational(-big))), -INFINITY);
    // In the subnormal range the quotient is rounded once: 3/2**1076 is 0.75 of the
    // smallest subnormal, which rounds to it (rounding to 53 bits first would not matter
    // here, but 2**1075+... ties must go to even).
    mpz_class d;
    mpz_ui_pow_ui(d.get_mpz_t(), 2, 1076);
    EXPECT_EQ(*to_float(new_fraction(new_ratio(mpz_class(3), d))), 5e-324);
    EXPECT_EQ(*to_float(new_fraction(new_ratio(mpz_class(1), d))), 0.0);
    mpz_ui_pow_ui(d.get_mpz_t(), 2, 1075);
    EXPECT_EQ(*to_float(new_fraction(new_ratio(mpz_class(1), d))), 0.0);  // exact half: ties to even
    // 3/2**1075 is 1.5 times the smallest subnormal 2**-1074, a tie between one and two steps; two
    // is even, so the result is 2**-1073, written 1e-323.
    EXPECT_EQ(*to_float(new_fraction(new_ratio(mpz_class(3), d))), 1e-323);
}

TEST(Conversions, ToComplexBigintFraction) {
    EXPECT_FALSE(to_complex(S("a")));
    auto c = to_complex(I(3));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->re, 3.0);
    EXPECT_EQ(c->im, 0.0);
    EXPECT_FALSE(to_complex(Pow2(2000)));  // to_float fails: no pair
    EXPECT_FALSE(to_fraction(F(0.5)));
    EXPECT_EQ(*to_fraction(B(true)), Rational(1));
    EXPECT_FALSE(to_bigint(F(1.0)));
    auto q = to_rational(F(0.5));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->as_number(), Rational(1, 2));
    EXPECT_FALSE(to_rational(F(NAN)));
    EXPECT_FALSE(to_rational(S("1")));
}

TEST(Conversions, FloatToRatio) {
    mpz_class d55;
    mpz_ui_pow_ui(d55.get_mpz_t(), 2, 55);
    // The ratio is that of the stored double, not of the decimal it was written as, so 0.1 gives a
    // denominator of 2**55 rather than 10.
    EXPECT_EQ(*float_to_ratio(0.1), new_ratio(mpz_class(3602879701896397), d55));
    EXPECT_EQ(*float_to_ratio(-0.0), Rational(0));
    mpz_class d1074;
    mpz_ui_pow_ui(d1074.get_mpz_t(), 2, 1074);
    EXPECT_EQ(*float_to_ratio(5e-324), new_ratio(mpz_class(1), d1074));
    EXPECT_EQ(*float_to_ratio(std::ldexp(3.0, 1000)), Rational(mpz_pow(2, 1000) * 3));
    EXPECT_TRUE(is_error(float_to_ratio(NAN), ErrorKind::Value, "cannot convert NaN to integer ratio"));
    EXPECT_TRUE(is_error(float_to_ratio(-INFINITY), ErrorKind::Overflow));
}

TEST(Conversions, ToI64AndFloatToInt) {
    EXPECT_EQ(*to_i64(B(true)), 1);
    EXPECT_TRUE(is_error(to_i64(Pow2(64)), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    EXPECT_TRUE(is_error(to_i64(F(1.0)), ErrorKind::Type, "an integer is required"));
    // 2**63 is about 9.22e18, so 9.1e18 fits in 64 bits and 1e19 does not. -2**63 is exactly
    // representable as a double and must stay an Int.
    EXPECT_TRUE(float_to_int(9.1e18)->is(Tag::Int));
    EXPECT_TRUE(float_to_int(1e19)->is(Tag::BigInt));
    EXPECT_EQ(float_to_int(1e19)->as_bigint(), mpz_class("10000000000000000000"));
    auto m = float_to_int(-9223372036854775808.0);
    ASSERT_TRUE(m->is(Tag::Int));
    EXPECT_EQ(m->as_int(), INT64_MIN);
    EXPECT_EQ(float_to_int(-2.0)->as_int(), -2);
    EXPECT_TRUE(is_error(float_to_int(INFINITY), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    EXPECT_TRUE(is_error(float_to_int(NAN), ErrorKind::Unsupported, "an integer beyond 64 bits"));
}

std::string order_text(const std::expected<Ordering, PyError>& o) {
    if (!o) return o.error().diagnostic();
    switch (*o) {
    case Ordering::Less: return "Less";
    case Ordering::Equal: return "Equal";
    case Ordering::Greater: return "Greater";
    default: return "Unordered";
    }
}

// Numbers of different kinds are compared exactly: 2**64 + 1 would round to 2**64 as a double, so
// comparing through doubles would give Equal instead of Greater. Sequences of the same kind go
// element by element: the first pair that is not equal settles the result, be it Unordered or an
// error, and if one runs out first, the shorter is Less.
TEST(CompareValues, Table) {
    struct Case {
        PyValue a, b;
        const char* expected;
    } cases[] = {
        {I(1), B(true), "Equal"},
        {Pow2(64), F(std::ldexp(1.0, 64)), "Equal"},
        {Pow2(64, 1), F(std::ldexp(1.0, 64)), "Greater"},  // exact, never by rounding the big int
        {F(std::ldexp(1.0, 64)), Pow2(64, 1), "Less"},
        {I(1), F(NAN), "Unordered"},
        {Pow2(70), F(NAN), "Unordered"},
        {F(NAN), Q(1, 2), "Unordered"},
        {L({I(1), F(NAN)}), L({I(1), Pow2(70)}), "Unordered"},
        {Q(1, 2), F(INFINITY), "Less"},
        {Q(1, 2), F(-INFINITY), "Greater"},
        {Q(1, 2), F(0.5), "Equal"},
        {Q(1, 3), F(1.0 / 3.0), "Greater"},  // 1/3 is above its double
        {Q(1, 2), S("x"), "Type(\"unsupported operand for <\")"},
        {S("ab"), S("abc"), "Less"},
        {S("b"), S("abc"), "Greater"},
        {S("\xC3\xA9"), S("z"), "Greater"},  // UTF-8 bytes
        {L({I(1), I(2)}), L({I(1), I(3)}), "Less"},
        {L({I(1), I(2)}), L({I(1), I(2), I(0)}), "Less"},
        {T({I(1), F(2.0)}), T({I(1), I(2)}), "Equal"},
        {L({I(1), I(2)}), T({I(1), I(2)}), "Type(\"'<' not supported\")"},
        {C(1, 0), C(2, 0), "Type(\"'<' not supported\")"},
        {None(), I(1), "Type(\"'<' not supported\")"},
        {F(2.5), I(2), "Greater"},
        {L({S("a")}), L({I(1)}), "Type(\"'<' not supported\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order_text(compare_values(c.a, c.b)), c.expected) << repr_value(c.a) << " vs " << repr_value(c.b);
}

}  // namespace
}  // namespace vel

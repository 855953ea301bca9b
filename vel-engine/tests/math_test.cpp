// The math module: its dispatch, the exact paths for big ints and Fractions, domains and
// overflow, gamma, fsum and the two-argument functions; then Python's own test vectors,
// judged with the tolerances Python's test_math applies to them.
#include "lib/lib.hpp"
#include "num/num.hpp"
#include "runtime_values.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// An int when the value fits in 64 bits, a big int otherwise, with the given value.
testing::AssertionResult is_integer(const PyResult& r, const char* decimal) {
    if (!r) return testing::AssertionFailure() << "failed: " << r.error().diagnostic();
    const mpz_class want(decimal);
    const bool small = mpz_fits_slong_p(want.get_mpz_t());
    if (small ? !r->is(Tag::Int) : !r->is(Tag::BigInt))
        return testing::AssertionFailure() << "wrong kind: " << type_name(*r);
    const mpz_class got = small ? mpz_class(static_cast<long>(r->as_int())) : r->as_bigint();
    if (got != want) return testing::AssertionFailure() << "got " << got.get_str();
    return testing::AssertionSuccess();
}

PyResult math(const char* name, const PyValue& x) { return math_call(name, x); }

// test_math.to_ulps: adjacent doubles give adjacent integers (0.0 gives 0, -0.0 gives -1).
std::int64_t to_ulps(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    if (u >> 63) return -static_cast<std::int64_t>(u & INT64_MAX) - 1;
    return static_cast<std::int64_t>(u);
}

// |to_ulps(a) - to_ulps(b)|, which can exceed the signed range for opposite signs.
std::uint64_t ulps_apart(double a, double b) {
    const std::int64_t x = to_ulps(a), y = to_ulps(b);
    return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
                 : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

PyValue ten_to(unsigned long k, int sign = 1) { return int_from_bigint(sign * mpz_pow(10, k)); }

const std::string domain = "math domain error";

// ---- dispatch ------------------------------------------------------------------------

TEST(MathDispatch, EveryNameOfTheModuleIsFound) {
    for (const char* name : {"acos", "acosh", "asin", "asinh", "atan", "atanh", "ceil", "cos", "cosh", "degrees",
                             "erf", "erfc", "exp", "expm1", "fabs", "floor", "gamma", "isfinite", "isinf", "isnan",
                             "lgamma", "log", "log10", "log1p", "log2", "radians", "sin", "sinh", "sqrt", "tan",
                             "tanh", "trunc"}) {
        const PyResult r = math_call(name, F(1.5));
        EXPECT_TRUE(r || r.error().kind != ErrorKind::Unsupported) << name;
    }
}

TEST(MathDispatch, UnknownNamesAndBadArguments) {
    // No power function and no constants: Python's names outside the table are refused.
    // Prefixes and extensions of real names, names past the 8 bytes the lookup keys on,
    // and a NUL that would pad like the end of a shorter name.
    for (std::string_view name : {"pow", "pi", "factorial", "", "Sqrt", "sqrtx", "lo", "log1", "log1pp", "isfinit",
                                  "isfinitee", "isfinite_x", "zeta"})
        EXPECT_TRUE(is_error(math_call(name, I(2)), ErrorKind::Unsupported, "math." + std::string(name))) << name;
    EXPECT_TRUE(is_error(math_call(std::string_view("sqrt\0", 5), I(2)), ErrorKind::Unsupported,
                         std::string("math.sqrt\0", 10)));
    // The argument is converted before the name is judged.
    EXPECT_TRUE(is_error(math("pow", S("x")), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(math("isfinite", S("x")), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(math("sqrt", C(1, 0)), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(math("sqrt", value_from_expr(Expr::symbol("x"))), ErrorKind::Type,
                         "Cannot convert expression to float"));
    // A big int beyond the double range reaches only the exact paths; elsewhere to_float refuses it.
    EXPECT_TRUE(is_error(math("sqrt", ten_to(400)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(math("exp", ten_to(400)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(math("isfinite", ten_to(400)), ErrorKind::Overflow));
}

TEST(MathDispatch, ArgumentsOfEveryNumberKind) {
    EXPECT_TRUE(is_float(math("sqrt", I(16)), 4.0));
    EXPECT_TRUE(is_float(math("sqrt", B(true)), 1.0));
    EXPECT_TRUE(is_float(math("sqrt", Q(9, 4)), 1.5));
    EXPECT_TRUE(is_float(math("sqrt", Pow2(100)), std::ldexp(1.0, 50)));
    EXPECT_TRUE(is_float(math("fabs", I(-3)), 3.0));
    EXPECT_TRUE(is_float(math("fabs", F(-0.0)), 0.0));
    EXPECT_TRUE(is_float(math("radians", I(180)), 3.141592653589793));
    EXPECT_TRUE(is_float(math("degrees", F(3.141592653589793)), 180.0));
    const PyResult t = math("isnan", F(NAN));
    ASSERT_TRUE(t && t->is(Tag::Bool));
    EXPECT_TRUE(t->as_bool());
    EXPECT_FALSE(math("isinf", F(1e308))->as_bool());
    EXPECT_TRUE(math("isinf", F(-INFINITY))->as_bool());
    EXPECT_FALSE(math("isfinite", F(NAN))->as_bool());
    EXPECT_TRUE(math("isfinite", I(7))->as_bool());
}

// ---- floor, ceil, trunc ---------------------------------------------------------------

TEST(MathRounding, GiveIntegers) {
    struct Case {
        const char* name;
        PyValue x;
        const char* want;
    };
    const Case cases[] = {
        {"floor", F(2.5), "2"},
        {"floor", F(-2.5), "-3"},
        {"ceil", F(2.1), "3"},
        {"ceil", F(-2.1), "-2"},
        {"trunc", F(-2.5), "-2"},
        {"trunc", F(2.9), "2"},
        {"floor", F(-0.0), "0"},
        {"floor", I(7), "7"},
        {"ceil", I(INT64_MIN), "-9223372036854775808"},
        {"floor", B(true), "1"},
        {"ceil", B(false), "0"},
        {"floor", Q(-7, 2), "-4"},
        {"ceil", Q(-7, 2), "-3"},
        {"trunc", Q(-7, 2), "-3"},
        {"floor", Q(7, 2), "3"},
        {"ceil", Q(7, 2), "4"},
        {"trunc", Q(7, 2), "3"},
        {"ceil", Q(6, 3), "2"},
        // The exact path: (2**70 + 1)/2 would be rounded on the way to a double.
        {"floor", new_fraction(new_ratio(mpz_pow(2, 70) + 1, mpz_class(2))), "590295810358705651712"},
        {"ceil", new_fraction(new_ratio(mpz_pow(2, 70) + 1, mpz_class(2))), "590295810358705651713"},
        {"floor", F(1e300),
         "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713750804478640437044438"
         "32883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119"
         "038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {"ceil", F(-9.3e18), "-9300000000000000000"},
        {"trunc", F(9.3e18), "9300000000000000000"},
        {"floor", value_from_expr(Expr::number(Rational(-5, 2))), "-3"},
    };
    for (const Case& c : cases) EXPECT_TRUE(is_integer(math(c.name, c.x), c.want)) << c.name << " " << repr_value(c.x);
}

TEST(MathRounding, BigIntIsReturnedItself) {
    const PyValue big = ten_to(400, -1);
    for (const char* name : {"floor", "ceil", "trunc"}) {
        const PyResult r = math(name, big);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->heap(), big.heap()) << name;
    }
}

TEST(MathRounding, NonFiniteIsRefused) {
    for (const char* name : {"floor", "ceil", "trunc"}) {
        EXPECT_TRUE(is_error(math(name, F(NAN)), ErrorKind::Value, "cannot convert float NaN to integer")) << name;
        EXPECT_TRUE(is_error(math(name, F(INFINITY)), ErrorKind::Overflow)) << name;
        EXPECT_TRUE(is_error(math(name, F(-INFINITY)), ErrorKind::Overflow)) << name;
    }
}

// ---- domains, overflow and non-finite arguments ------------------------------------------

struct FloatCase {
    const char* name;
    double x;
    double want;
};

struct ErrorCase {
    const char* name;
    double x;
    ErrorKind kind;
};

TEST(MathDomain, OutsideTheDomainIsAnError) {
    const ErrorCase cases[] = {
        {"sqrt", -1.0, ErrorKind::Value},         {"sqrt", -INFINITY, ErrorKind::Value},
        {"log", 0.0, ErrorKind::Value},           {"log", -0.0, ErrorKind::Value},
        {"log", -1.0, ErrorKind::Value},          {"log2", 0.0, ErrorKind::Value},
        {"log10", -INFINITY, ErrorKind::Value},   {"log1p", -1.0, ErrorKind::Value},
        {"log1p", -2.0, ErrorKind::Value},        {"asin", 1.0000000000000002, ErrorKind::Value},
        {"asin", NAN, ErrorKind::Value},          {"acos", NAN, ErrorKind::Value},
        {"acos", -INFINITY, ErrorKind::Value},    {"sin", INFINITY, ErrorKind::Value},
        {"cos", -INFINITY, ErrorKind::Value},     {"tan", INFINITY, ErrorKind::Value},
        {"acosh", 0.5, ErrorKind::Value},         {"acosh", -INFINITY, ErrorKind::Value},
        {"atanh", 1.0, ErrorKind::Value},         {"atanh", -1.0, ErrorKind::Value},
        {"atanh", INFINITY, ErrorKind::Value},    {"gamma", 0.0, ErrorKind::Value},
        {"gamma", -0.0, ErrorKind::Value},        {"gamma", -2.0, ErrorKind::Value},
        {"gamma", -1e300, ErrorKind::Value},      {"gamma", -INFINITY, ErrorKind::Value},
        {"lgamma", 0.0, ErrorKind::Value},        {"lgamma", -3.0, ErrorKind::Value},
        {"exp", 1000.0, ErrorKind::Overflow},     {"exp", 709.8, ErrorKind::Overflow},
        {"expm1", 710.0, ErrorKind::Overflow},    {"sinh", -1000.0, ErrorKind::Overflow},
        {"cosh", 711.0, ErrorKind::Overflow},     {"gamma", 171.7, ErrorKind::Overflow},
        {"gamma", 5e-324, ErrorKind::Overflow},   {"gamma", 1e300, ErrorKind::Overflow},
        {"lgamma", 1e308, ErrorKind::Overflow},
    };
    for (const ErrorCase& c : cases) {
        const PyResult r = math(c.name, F(c.x));
        if (c.kind == ErrorKind::Value)
            EXPECT_TRUE(is_error(r, ErrorKind::Value, domain)) << c.name << "(" << c.x << ")";
        else
            EXPECT_TRUE(is_error(r, c.kind)) << c.name << "(" << c.x << ")";
    }
}

TEST(MathDomain, EdgesThatPass) {
    const FloatCase cases[] = {
        {"sqrt", -0.0, -0.0},        {"sqrt", INFINITY, INFINITY}, {"sqrt", NAN, NAN},
        {"log", NAN, NAN},           {"log", INFINITY, INFINITY},  {"log", 1.0, 0.0},
        {"log1p", -0.0, -0.0},       {"log1p", NAN, NAN},          {"asin", 1.0, 1.5707963267948966},
        {"asin", -0.0, -0.0},        {"atanh", NAN, NAN},          {"atanh", -0.0, -0.0},
        {"acosh", 1.0, 0.0},         {"acosh", NAN, NAN},          {"sin", NAN, NAN},
        {"sin", -0.0, -0.0},         {"tan", NAN, NAN},            {"atan", INFINITY, 1.5707963267948966},
        {"exp", -1000.0, 0.0},       {"exp", INFINITY, INFINITY},  {"exp", -INFINITY, 0.0},
        {"exp", NAN, NAN},           {"expm1", -INFINITY, -1.0},   {"sinh", -INFINITY, -INFINITY},
        {"cosh", -INFINITY, INFINITY}, {"cosh", NAN, NAN},         {"tanh", 1000.0, 1.0},
        {"tanh", -INFINITY, -1.0},   {"tanh", NAN, NAN},           {"erf", INFINITY, 1.0},
        {"erfc", -INFINITY, 2.0},    {"gamma", INFINITY, INFINITY}, {"gamma", NAN, NAN},
        {"lgamma", -INFINITY, INFINITY}, {"lgamma", NAN, NAN},     {"asinh", -INFINITY, -INFINITY},
    };
    for (const FloatCase& c : cases) EXPECT_TRUE(is_float(math(c.name, F(c.x)), c.want)) << c.name << "(" << c.x << ")";
}

TEST(MathFloatResult, ErrorsOnlyForFiniteArguments) {
    EXPECT_TRUE(is_error(float_result(true, NAN), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(float_result(true, -INFINITY), ErrorKind::Overflow));
    EXPECT_TRUE(is_float(float_result(false, NAN), NAN));
    EXPECT_TRUE(is_float(float_result(false, -INFINITY), -INFINITY));
    EXPECT_TRUE(is_float(float_result(true, -0.0), -0.0));
}

// ---- logarithms of integers beyond the double range ---------------------------------------

TEST(MathBigLog, LargeIntegersKeepTheirLogarithm) {
    EXPECT_TRUE(is_float(math("log", ten_to(400)), 921.0340371976182));
    const PyResult l10 = math("log10", ten_to(400));
    ASSERT_TRUE(l10);
    EXPECT_LE(ulps_apart(l10->as_float(), 400.0), 1u);
    EXPECT_TRUE(is_float(math("log2", Pow2(2000)), 2000.0));
    // 2**1100 - 1 rounds to m = 1.0 at 53 bits: renormalised to 0.5 · 2**1101.
    EXPECT_TRUE(is_float(math("log2", Pow2(1100, -1)), 1100.0));
    const PyResult l = math("log", Pow2(1100, -1));
    ASSERT_TRUE(l);
    EXPECT_LE(ulps_apart(l->as_float(), 762.4618986159398), 1u);
    for (const char* name : {"log", "log2", "log10"})
        EXPECT_TRUE(is_error(math(name, ten_to(400, -1)), ErrorKind::Value, domain)) << name;
}

TEST(MathBigLog, WithinTheDoubleRangeTheDoublePathIsTaken) {
    EXPECT_TRUE(is_float(math("log10", I(1000)), 3.0));
    EXPECT_TRUE(is_float(math("log", Pow2(100)), log_f64(std::ldexp(1.0, 100))));
    EXPECT_TRUE(is_float(math("log10", ten_to(300)), 300.0));
    EXPECT_TRUE(is_error(math("log", ten_to(30, -1)), ErrorKind::Value, domain));
    // Fractions are read as doubles for the logarithms.
    EXPECT_TRUE(is_float(math("log2", Q(1, 8)), -3.0));
}

// ---- gamma and lgamma -----------------------------------------------------------------------

TEST(MathGamma, ExactIntegersAndKnownValues) {
    EXPECT_TRUE(is_float(math("gamma", I(5)), 24.0));
    EXPECT_TRUE(is_float(math("gamma", I(1)), 1.0));
    EXPECT_TRUE(is_float(math("gamma", I(23)), 1124000727777607680000.0));
    const PyResult half = math("gamma", F(0.5));
    ASSERT_TRUE(half);
    EXPECT_LE(ulps_apart(half->as_float(), std::sqrt(3.141592653589793)), 1u);
    EXPECT_TRUE(is_float(math("gamma", F(1e-30)), 1.0 / 1e-30));
    EXPECT_TRUE(is_float(math("gamma", F(-1e-30)), -1.0 / 1e-30));
    EXPECT_TRUE(is_float(math("lgamma", I(1)), 0.0));
    EXPECT_TRUE(is_float(math("lgamma", I(2)), 0.0));
    EXPECT_TRUE(is_float(math("lgamma", F(1e-30)), -log_f64(1e-30)));
}

TEST(MathGamma, SignBeyondMinus200ComesFromSinpi) {
    // Between -202 and -201 gamma is positive, between -201 and -200 negative: both
    // underflow to a zero of that sign.
    EXPECT_TRUE(is_float(math("gamma", F(-200.5)), -0.0));
    EXPECT_TRUE(is_float(math("gamma", F(-201.5)), 0.0));
}

TEST(MathGamma, Sinpi) {
    const std::pair<double, double> cases[] = {
        {0.5, 1.0}, {-0.5, -1.0}, {2.5, 1.0}, {-1.5, 1.0}, {1.0, 0.0},   {-2.0, -0.0},
        {1e20, 0.0}, {0.0, 0.0},  {-0.0, -0.0}, {1.5, -1.0}, {-3.5, 1.0},
    };
    for (auto [x, want] : cases) EXPECT_TRUE(same_double(sinpi_f64(x), want)) << x << " " << sinpi_f64(x);
    // Where r itself is negative the sign of x must turn it, not replace its sign.
    EXPECT_NEAR(sinpi_f64(-1.25), 0.7071067811865476, 1e-16);
    EXPECT_NEAR(sinpi_f64(1.25), -0.7071067811865476, 1e-16);
    EXPECT_NEAR(sinpi_f64(1.0 / 6.0), 0.5, 1e-16);
}

TEST(MathGamma, LanczosSumHasNoStepWhereItsEvaluationOrderChanges) {
    // Below 5 Horner runs in x, from 5 on in 1/x.
    EXPECT_NEAR(lanczos_sum(std::nextafter(5.0, 0.0)) / lanczos_sum(5.0), 1.0, 1e-14);
    // gamma(3) comes from the factorial table; one ulp above it the sum takes over.
    EXPECT_NEAR(*gamma_f64(3.0000000000000004), 2.0, 1e-14);
}

// ---- fsum ------------------------------------------------------------------------------------

TEST(MathFsum, CorrectlyRoundedSums) {
    struct Case {
        PyValue items;
        double want;
    };
    std::vector<PyValue> tenths(10, F(0.1));
    const Case cases[] = {
        {new_list(tenths), 1.0},
        {L({F(1e-16), I(1), F(1e16)}), 10000000000000002.0},
        {L({I(1), F(1e100), I(1), F(-1e100)}), 2.0},
        {L({}), 0.0},
        {L({F(-0.0)}), -0.0},
        {T({F(1e308), F(-1e308), F(1e-308)}), 1e-308},
        {L({F(INFINITY)}), INFINITY},
        // Infinities and NaNs are summed on their own, as math.fsum sums them; only
        // inf - inf is NaN (mpmath's answer, where math.fsum raises).
        {L({F(INFINITY), F(1.0)}), INFINITY},
        {L({F(1.0), F(-INFINITY), F(1e308), F(-INFINITY)}), -INFINITY},
        {L({F(INFINITY), F(-INFINITY)}), NAN},
        {L({F(NAN), F(1.0)}), NAN},
        {L({F(INFINITY), F(NAN)}), NAN},
        {L({F(1e308), F(-1e308), F(1e308)}), 1e308},
        {L({F(1.7976931348623157e308), F(0x1p969)}), 1.7976931348623157e308},  // rounds down to the largest
        {T({Q(1, 3), B(true), Pow2(80)}), 1208925819614629174706176.0},
        // A tie between two doubles broken by a partial far below: round half even must
        // look past hi + lo.
        {L({F(1.0), F(0x1p-53), F(0x1p-106)}), 1.0000000000000002},
        {L({F(1.0), F(0x1p-53), F(-0x1p-106)}), 1.0},
        {L({F(1.0), F(0x1p-53)}), 1.0},
    };
    for (const Case& c : cases) EXPECT_TRUE(is_float(fsum_f64(c.items), c.want)) << repr_value(c.items);
}

TEST(MathFsum, MatchesTheExactSumRoundedOnce) {
    // Random doubles over a wide exponent range, with cancellations; the exact sum is
    // accumulated as a rational and rounded once.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-80, 80);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<PyValue> items;
        Rational exact(0);
        const int n = 1 + trial % 25;
        for (int i = 0; i < n; ++i) {
            double x = std::ldexp(mant(rng), expo(rng));
            if (i > 0 && trial % 3 == 0) x = -items[i - 1].as_float() * (1 + std::ldexp(mant(rng), -50));
            items.push_back(F(x));
            exact += *float_to_ratio(x);
        }
        const PyValue list = new_list(items);
        const PyResult got = fsum_f64(list);
        ASSERT_TRUE(is_float(got, rational_to_f64(exact))) << repr_value(list);
    }
}

TEST(MathFsum, Errors) {
    EXPECT_TRUE(is_error(fsum_f64(I(3)), ErrorKind::Type, "object is not iterable"));
    EXPECT_TRUE(is_error(fsum_f64(L({F(1.0), S("2"), C(1, 1)})), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(fsum_f64(L({F(1.0), ten_to(400)})), ErrorKind::Overflow));
    // Finite items whose partial sum passes the largest double, as math.fsum refuses
    // them; even when the sum would come back in range, or an infinity came before.
    EXPECT_TRUE(is_error(fsum_f64(L({F(1e308), F(1e308)})), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(fsum_f64(L({F(1e308), F(1e308), F(-1e308)})), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(fsum_f64(L({F(INFINITY), F(1e308), F(1e308)})), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(fsum_f64(L({F(1.7976931348623157e308), F(0x1p970)})), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(fsum_f64(S("12")), ErrorKind::Type, "a number is required"));
}

// ---- fmod, atan2, hypot -----------------------------------------------------------------------

TEST(MathTwoArguments, Fmod) {
    EXPECT_TRUE(is_float(math_fmod(F(5.5), I(2)), 1.5));
    EXPECT_TRUE(is_float(math_fmod(F(-5.5), I(2)), -1.5));
    EXPECT_TRUE(is_float(math_fmod(F(5.5), F(-2.0)), 1.5));
    EXPECT_TRUE(is_float(math_fmod(F(-0.0), F(3.0)), -0.0));
    EXPECT_TRUE(is_float(math_fmod(F(1e300), F(3.0)), std::fmod(1e300, 3.0)));
    EXPECT_TRUE(is_error(math_fmod(I(5), I(0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(math_fmod(I(5), F(-0.0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_float(math_fmod(F(INFINITY), I(2)), NAN));
    EXPECT_TRUE(is_float(math_fmod(I(2), F(INFINITY)), 2.0));
    EXPECT_TRUE(is_float(math_fmod(F(NAN), I(2)), NAN));
    EXPECT_TRUE(is_error(math_fmod(F(NAN), I(0)), ErrorKind::Value, domain));
    // The first argument's error wins.
    EXPECT_TRUE(is_error(math_fmod(S("a"), ten_to(400)), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(is_error(math_fmod(I(1), S("a")), ErrorKind::Type, "a number is required"));
}

TEST(MathTwoArguments, Atan2) {
    EXPECT_TRUE(is_float(math_atan2(I(1), I(-1)), 2.356194490192345));
    EXPECT_TRUE(is_float(math_atan2(F(-0.0), I(-1)), -3.141592653589793));
    EXPECT_TRUE(is_float(math_atan2(I(0), I(0)), 0.0));
    EXPECT_TRUE(is_float(math_atan2(F(INFINITY), F(-INFINITY)), 2.356194490192345));
    EXPECT_TRUE(is_error(math_atan2(ten_to(400), S("a")), ErrorKind::Overflow));
}

TEST(MathTwoArguments, Hypot) {
    EXPECT_TRUE(is_float(math_hypot(I(3), I(4)), 5.0));
    EXPECT_TRUE(is_float(math_hypot(F(-3.0), I(-4)), 5.0));
    EXPECT_TRUE(is_float(math_hypot(F(INFINITY), F(NAN)), INFINITY));
    EXPECT_TRUE(is_float(math_hypot(F(NAN), F(-INFINITY)), INFINITY));
    EXPECT_TRUE(is_float(math_hypot(F(NAN), I(1)), NAN));
    EXPECT_TRUE(is_float(math_hypot(I(0), F(-0.0)), 0.0));
    EXPECT_TRUE(is_float(math_hypot(F(1e308), F(1e308)), 1.4142135623730951e308));
    EXPECT_TRUE(is_float(math_hypot(F(3e-320), F(4e-320)), 5e-320));
    EXPECT_TRUE(is_float(math_hypot(F(1e-300), F(1e300)), 1e300));
    EXPECT_TRUE(is_error(math_hypot(S("a"), F(1.0)), ErrorKind::Type, "a number is required"));
}

// ---- CPython's vectors -------------------------------------------------------------------------

// An outcome as test_math.py names it: a float, or the name of the exception.
struct Outcome {
    std::string error;  // empty for a float
    double value = 0.0;
};

Outcome outcome_of(const PyResult& r) {
    if (r) return r->is(Tag::Float) ? Outcome{"", r->as_float()} : Outcome{"a " + std::string(type_name(*r))};
    if (r.error() == PyError{ErrorKind::Value, domain}) return {"ValueError"};
    if (r.error().kind == ErrorKind::Overflow) return {"OverflowError"};
    return {r.error().diagnostic()};
}

std::string describe(const Outcome& o) { return o.error.empty() ? format_float(o.value) : o.error; }

// test_math.result_check: equal outcomes pass (0.0 equals -0.0 there), two NaNs pass, an
// infinity must match exactly, finite values within ulp_tol ulps or abs_tol.
std::optional<std::string> result_check(const Outcome& want, const Outcome& got, std::uint64_t ulp_tol, double abs_tol) {
    if (!want.error.empty() || !got.error.empty()) {
        if (want.error == got.error) return std::nullopt;
        return "expected " + describe(want) + ", got " + describe(got);
    }
    const double e = want.value, g = got.value;
    if (e == g || (std::isnan(e) && std::isnan(g))) return std::nullopt;
    if (!std::isinf(e) && !std::isinf(g) && !std::isnan(e) && !std::isnan(g)) {
        const std::uint64_t ulps = ulps_apart(e, g);
        if (std::fabs(e - g) <= abs_tol || ulps <= ulp_tol) return std::nullopt;
        return "expected " + describe(want) + ", got " + describe(got) + " (" + std::to_string(ulps) + " ulps)";
    }
    return "expected " + describe(want) + ", got " + describe(got);
}

Outcome expected_outcome(double value, const std::vector<std::string>& flags) {
    for (const std::string& f : flags)
        if (f == "invalid" || f == "divide-by-zero") return {"ValueError"};
    for (const std::string& f : flags)
        if (f == "overflow") return {"OverflowError"};
    return {"", value};
}

double parse_double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// math_testcases.txt, read as test_math.parse_mtestfile does: "id fn arg -> expected flags",
// "--" starting a comment anywhere. Tolerances as test_math.test_mtestfile: 5 ulps; gamma
// 20 ulps; lgamma an absolute 1e-15; erfc of x >= 0 10, 100 or 1000 ulps by range. Our
// values follow Python's everywhere in this file: no deliberate differences.
TEST(MathVectors, PythonMathTestcases) {
    std::ifstream in(VEL_TEST_DATA_DIR "/math_testcases.txt");
    ASSERT_TRUE(in) << "missing " VEL_TEST_DATA_DIR "/math_testcases.txt";
    std::vector<std::string> failures;
    bool any = false;
    for (std::string line; std::getline(in, line);) {
        if (auto c = line.find("--"); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string id, fn, arg, arrow, expected;
        if (!(words >> id >> fn >> arg >> arrow >> expected)) continue;
        std::vector<std::string> flags;
        for (std::string f; words >> f;) flags.push_back(f);
        const double x = parse_double(arg);
        std::uint64_t ulp_tol = 5;
        double abs_tol = 0.0;
        if (fn == "gamma") ulp_tol = 20;
        else if (fn == "lgamma") abs_tol = 1e-15;
        else if (fn == "erfc" && x >= 0.0) ulp_tol = x < 1.0 ? 10 : x < 10.0 ? 100 : 1000;
        any = true;
        const Outcome got = outcome_of(math_call(fn, F(x)));
        if (auto f = result_check(expected_outcome(parse_double(expected), flags), got, ulp_tol, abs_tol))
            failures.push_back(id + ": " + fn + "(" + arg + "): " + *f);
    }
    EXPECT_TRUE(any);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

// The real-valued lines of cmath_testcases.txt through the math module, as
// test_math.test_testfile runs them: lines with a non-zero imaginary part in the argument
// or the result are skipped, rect and polar have no real version, 5 ulps throughout.
TEST(MathVectors, PythonCmathTestcasesOnTheRealLine) {
    std::ifstream in(VEL_TEST_DATA_DIR "/cmath_testcases.txt");
    ASSERT_TRUE(in) << "missing " VEL_TEST_DATA_DIR "/cmath_testcases.txt";
    std::vector<std::string> failures;
    bool any = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("--")) continue;
        std::istringstream words(line);
        std::string id, fn, ar, ai, arrow, er, ei;
        if (!(words >> id >> fn >> ar >> ai >> arrow >> er >> ei)) continue;
        std::vector<std::string> flags;
        for (std::string f; words >> f;) flags.push_back(f);
        if (parse_double(ai) != 0.0 || parse_double(ei) != 0.0) continue;  // NaN counts as non-zero
        if (fn == "rect" || fn == "polar") continue;
        any = true;
        const Outcome got = outcome_of(math_call(fn, F(parse_double(ar))));
        if (auto f = result_check(expected_outcome(parse_double(er), flags), got, 5, 0.0))
            failures.push_back(id + ": " + fn + "(" + ar + "): " + *f);
    }
    EXPECT_TRUE(any);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

}  // namespace
}  // namespace vel

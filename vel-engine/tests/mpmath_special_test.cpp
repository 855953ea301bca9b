// The special functions: zeta, the incomplete gamma function, the Bessel function J, beta
// and E1 against values from python3-mpmath 1.2.1 (computed at 200 bits or 50 digits and
// rounded to a double, or at the working precision for the mpf results), their refusals,
// and the order of their checks.
//
// Where we deliberately part from mpmath (it computes, we refuse):
//   zeta(s) for s < 1                 "mpmath.zeta for s <= 1" (mpmath continues analytically)
//   gammainc(z) for z <= 0            "mpmath.gammainc of an order <= 0"
//   gammainc(z, a) for a < 0 and a    "mpmath.gammainc of a non-integer order below zero
//     z that is not whole               (complex)" (mpmath: an mpc)
//   a value beyond the floats         Overflow (mpmath: an mpf past them)
//   besselj(v, x) for x < 0 and a v   "mpmath.besselj of a negative argument and a
//     that is not whole                 non-integer order (complex)" (mpmath: an mpc)
//   besselj(v, 0) for v < 0, not whole Value "besselj of a negative non-integer order at 0
//                                       is a pole" (mpmath: +inf)
//   beta at a pole of log-gamma       Value "beta" (mpmath: inf, or a limit)
//   e1(x) for x < 0                   "mpmath.e1 of a negative argument (complex)" (mpmath: an mpc)
//   e1 above 300 bits                 "mpmath.e1 above 300 bits"
//   e1 of a str                       Type "e1 of a non-number": strings are not numbers here
#include "lib/mpmath.hpp"

#include "runtime_values.hpp"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

double value_of(const PyResult& r) { return r && r->is(Tag::Float) ? r->as_float() : std::nan(""); }

// ---- zeta ----

struct ZetaCase {
    double s, want;
};

TEST(Zeta, AgreesWithMpmathToDoublePrecision) {
    // 1.0001 and 1.1 stress the tail integral 12^(1-s)/(s-1), 59.9 the last step of the
    // summation, 61 and 100 the three-term shortcut.
    const ZetaCase cases[] = {
        {1.0001, 10000.577222947539}, {1.1, 10.584448464950801},  {1.5, 2.612375348685488},
        {2, 1.6449340668482264},      {2.5, 1.341487257250917},   {3, 1.2020569031595942},
        {4, 1.0823232337111381},      {7.25, 1.0069722090257467}, {10, 1.000994575127818},
        {20, 1.0000009539620338},     {30, 1.0000000009313275},   {59.9, 1.0},
        {61, 1.0},                    {100, 1.0},
    };
    for (const ZetaCase& c : cases) EXPECT_TRUE(near_float(zeta_f64(c.s), c.want, 1e-15)) << "zeta(" << c.s << ")";
    EXPECT_TRUE(near_float(zeta_f64(2.0), M_PI * M_PI / 6.0, 1e-15));
}

TEST(Zeta, AboveSixtyIsThreeTerms) {
    EXPECT_EQ(value_of(zeta_f64(61.0)), (1.0 + std::ldexp(1.0, -61)) + std::pow(3.0, -61.0));
}

TEST(Zeta, RefusesThePoleAndTheLeftHalf) {
    EXPECT_TRUE(is_error(zeta_f64(1.0), ErrorKind::Value, "zeta(1) is a pole"));
    EXPECT_TRUE(is_error(zeta_f64(0.5), ErrorKind::Unsupported, "mpmath.zeta for s <= 1"));
    EXPECT_TRUE(is_error(zeta_f64(-HUGE_VAL), ErrorKind::Unsupported, "mpmath.zeta for s <= 1"));
    EXPECT_TRUE(std::isnan(value_of(zeta_f64(std::nan("")))));  // NaN passes both checks
}

// ---- the incomplete gamma function ----

TEST(Gammainc, WithoutALowerLimitIsGamma) {
    const ZetaCase cases[] = {
        {0.1, 9.51350769866873}, {0.5, 1.772453850905516},     {1, 1.0},
        {2.5, 1.329340388179137}, {10.3, 716430.6890623764}, {33.7, 3.0321626547398717e+36},
        {170.5, 5.56209241456e+305},
    };
    for (const ZetaCase& c : cases) EXPECT_TRUE(near_float(gammainc_f64(c.s, 0.0), c.want, 1e-14)) << c.s;
    EXPECT_TRUE(same_double(value_of(gammainc_f64(5.0, 0.0)), 24.0));
}

TEST(Gammainc, UpperIncompleteAgreesWithMpmath) {
    // Both branches of gammainc_pq: the series below z + 1 and the continued fraction above.
    const struct {
        double z, a, want;
    } cases[] = {
        {2, 1, 0.7357588823428847},    {0.5, 2, 0.08064711796031769}, {5, 10, 0.7020645138470657},
        {3, 0.5, 1.9712246440660586},  {1.5, 1.5, 0.34706877589662155}, {10, 3, 362479.9291073437},
        {4, 40, 2.933318679108631e-13}, {0.25, 0.01, 2.3632216551848577},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near_float(gammainc_f64(c.z, c.a), c.want, 1e-13)) << "gammainc(" << c.z << ", " << c.a << ")";
}

TEST(Gammainc, RegularisedPairSumsToOne) {
    for (double s : {0.5, 3.0, 12.0})
        for (double x : {0.1, s, s + 1.0, 4.0 * s + 2.0}) {
            const auto [p, q] = gammainc_pq(s, x);
            EXPECT_NEAR(p + q, 1.0, 1e-15) << s << ", " << x;
            EXPECT_GE(p, 0.0);
            EXPECT_GE(q, 0.0);
        }
    EXPECT_EQ(gammainc_pq(2.0, 0.0), (std::pair{0.0, 1.0}));
    EXPECT_EQ(gammainc_pq(2.0, -1.0), (std::pair{0.0, 1.0}));
    EXPECT_EQ(gammainc_pq(2.0, HUGE_VAL), (std::pair{1.0, 0.0}));
}

TEST(Gammainc, RefusesOrdersThatAreNotPositiveAndAGammaThatOverflows) {
    for (double z : {0.0, -1.0, -0.5, std::nan("")}) {
        EXPECT_TRUE(is_error(gammainc_f64(z, 0.0), ErrorKind::Unsupported, "mpmath.gammainc of an order <= 0")) << z;
        EXPECT_TRUE(is_error(gammainc_f64(z, -1.0), ErrorKind::Unsupported, "mpmath.gammainc of an order <= 0")) << z;
    }
    EXPECT_TRUE(is_error(gammainc_f64(172.0, 0.0), ErrorKind::Overflow));
    // Gamma(172, 171) is about half of Gamma(172) = 1.24e309.
    EXPECT_TRUE(is_error(gammainc_f64(172.0, 171.0), ErrorKind::Overflow));
}

struct GammaincCase {
    double z, a, want;
};

TEST(Gammainc, NegativeLimitsOfWholeOrdersAreReal) {
    // Below zero t^(z-1) e^-t is real for a whole z: Gamma(3, -1.5) is not Gamma(3) = 2.
    // mpmath at 50 digits.
    const GammaincCase cases[] = {
        {3, -1.5, 5.602111337922581},          {1, -2, 7.38905609893065},
        {2, -0.5, 0.8243606353500641},         {5, -10, 153832837.11093011},
        {10, -3.7, -1084297.657777419},        {20, -20, -1.287925161211749e+33},
        {50, -14, 5.701034117811742e+62},      {171, -5, 7.257415615307999e+306},
        {2, -700, -7.089482062597681e+306},    {6, -2.5, -241.74636453270955},
        {4, -1e-300, 6.0},                     {2, -1, 0.0},
    };
    for (const GammaincCase& c : cases)
        EXPECT_TRUE(near_float(gammainc_f64(c.z, c.a), c.want, 2e-16)) << "gammainc(" << c.z << ", " << c.a << ")";
    // With -infinity the integral has no bound, with the sign of t^(z-1) out there.
    EXPECT_TRUE(is_float(gammainc_f64(3.0, -HUGE_VAL), HUGE_VAL));
    EXPECT_TRUE(is_float(gammainc_f64(4.0, -HUGE_VAL), -HUGE_VAL));
}

TEST(Gammainc, BelowZeroRefusalsSayWhy) {
    EXPECT_TRUE(is_error(gammainc_f64(2.5, -1.0), ErrorKind::Unsupported,
                         "mpmath.gammainc of a non-integer order below zero (complex)"));
    // Finite but past the largest float: e^800 and Gamma(2001) alone.
    EXPECT_TRUE(is_error(gammainc_f64(2.0, -800.0), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(gammainc_f64(2001.0, -3.0), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(gammainc_f64(3.0, -2100.0), ErrorKind::Overflow));
    // An even order above 2000 where J(-a) and Gamma(z) are too close for the bounds.
    EXPECT_TRUE(is_error(gammainc_f64(2002.0, -560.0), ErrorKind::Unsupported,
                         "mpmath.gammainc of a whole order above 2000 with a negative limit"));
}

TEST(Gammainc, SmallOrdersAndGammasBeyondTheFloatsKeepTheirDigits) {
    // Q = 1 - P cancels for a tiny order below z + 1; Gamma(200) alone is 3.9e372.
    const GammaincCase cases[] = {
        {1e-5, 1, 0.2193849128310528},   {1e-300, 0.5, 0.5597735947761608}, {200, 1000, 6.335068535476873e+162},
        {172, 200, 2.479851730704798e+307}, {0.5, 1e-300, 1.772453850905516},
        // x^s e^-x / Gamma(s) alone underflows; the value does not.
        {50.5, 1000, 1.6886600681625022e-286},
    };
    for (const GammaincCase& c : cases)
        EXPECT_TRUE(near_float(gammainc_f64(c.z, c.a), c.want, 1e-14)) << "gammainc(" << c.z << ", " << c.a << ")";
}

TEST(Gammainc, BetweenTwoLimits) {
    const struct {
        double z, a, b, want;
    } cases[] = {
        // The lower function from 0 keeps its digits, however small.
        {2, 0, 1e-10, 4.999999999666667e-21}, {200, 0, 1, 0.0018485939631227091},
        {1e-5, 1, 2, 0.17048392051960462},    {2, 0, 1, 0.2642411176571153},
        {171, 0, 0.5, 1.188479489858891e-54},
        // Negative limits of whole orders.
        {3, -1, 2, 1.3649289960929183},       {4, -2, -1, -20.21467585477939},
        {2, -3, HUGE_VAL, -40.171073846375336},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near_float(gammainc_between(c.z, c.a, c.b), c.want, 1e-14))
            << "gammainc(" << c.z << ", " << c.a << ", " << c.b << ")";
    EXPECT_TRUE(near_float(gammainc_between(2.0, 1.0, 0.0), -0.2642411176571153, 1e-14));
    EXPECT_TRUE(is_float(gammainc_between(2.5, -1.0, -1.0), 0.0));
    EXPECT_TRUE(is_error(gammainc_between(2.5, -1.0, 1.0), ErrorKind::Unsupported,
                         "mpmath.gammainc of a non-integer order below zero (complex)"));
}

// ---- the Bessel function of the first kind ----

struct BesselCase {
    double v, x, want;
};

TEST(Besselj, EveryOrderUpTo5000AgreesWithMpmath) {
    // mpmath at 50 digits. J never exceeds 1 in magnitude for x > 0 and an order >= 0: the
    // C++ library's J_1500(1600) was -4.5e267.
    const BesselCase cases[] = {
        {1500, 1600, -0.021928070854944165},  {5000, 5000, 0.026158686649287034},
        {-1500, 1600, -0.021928070854944165}, {3, -2, -0.12894324947440206},
        {2, 1e300, 7.860673062724093e-151},   {0, 2.404825557695773, -6.10876525973673e-17},
        {1500.5, 1600, -0.026159859769236245}, {2.5, 1e300, 6.525753502372095e-151},
        {10.7, 64.5, -0.07837119865135452},   {7, 1e15, -2.4468665123771473e-08},
        {0, 1, 0.7651976865579666},           {1, -1, -0.44005058574493355},
    };
    for (const BesselCase& c : cases)
        EXPECT_TRUE(near_float(besselj_f64(c.v, c.x), c.want, 4.5e-16)) << "besselj(" << c.v << ", " << c.x << ")";
    EXPECT_TRUE(is_float(besselj_f64(4999.5, 3000.0), 0.0));  // 4e-651, below the floats
    EXPECT_TRUE(is_float(besselj_f64(1.5, 0.0), 0.0));
    EXPECT_TRUE(is_float(besselj_f64(0.0, 0.0), 1.0));
    EXPECT_TRUE(is_float(besselj_f64(2.5, HUGE_VAL), 0.0));
}

TEST(Besselj, NegativeOrdersAtPositiveArgumentsAreReal) {
    const BesselCase cases[] = {
        {-1.5, 2, -0.3956232813587035},     {-0.5, 1e-300, 7.978845608028653e+149},
        {-2.5, 1e6, -0.000747420897618926}, {-7.3, 63.9, 0.09218114721337856},
        {-100.5, 99, 0.21908185827532642},  {-4999.7, 4999, -0.023237496819350043},
    };
    for (const BesselCase& c : cases)
        EXPECT_TRUE(near_float(besselj_f64(c.v, c.x), c.want, 4.5e-16)) << "besselj(" << c.v << ", " << c.x << ")";
}

TEST(Besselj, RefusalsSayOnlyWhatIsTrue) {
    EXPECT_TRUE(is_error(besselj_f64(-1.5, -2.0), ErrorKind::Unsupported,
                         "mpmath.besselj of a negative argument and a non-integer order (complex)"));
    EXPECT_TRUE(is_error(besselj_f64(-1.5, 0.0), ErrorKind::Value, "besselj of a negative non-integer order at 0 is a pole"));
    // J_-1000.5(0.001) is about 1e3700.
    EXPECT_TRUE(is_error(besselj_f64(-1000.5, 1e-3), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(besselj_f64(5000.5, 1.0), ErrorKind::Unsupported, "mpmath.besselj of this order"));
    EXPECT_TRUE(std::isnan(value_of(besselj_f64(std::nan(""), 1.0))));
}

// ---- beta ----

TEST(Beta, AgreesWithMpmathWithTheSignOfTheGammas) {
    const struct {
        double a, b, want;
    } cases[] = {
        {2, 3, 0.08333333333333333},   {-0.5, 1, -2.0},           {0.5, 0.5, 3.141592653589793},
        {10, 20, 4.992508740634678e-09}, {-1.5, 0.7, -0.5345697229526781}, {100, 100, 2.2087606931995024e-61},
        {1e-3, 2, 999.000999000999},    {-2.5, -1.25, -13.83851971119609},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near_float(beta_f64(c.a, c.b), c.want, 1e-13)) << "beta(" << c.a << ", " << c.b << ")";
    EXPECT_TRUE(near_float(beta_f64(2, 3), 1.0 / 12.0, 1e-15));
    EXPECT_TRUE(near_float(beta_f64(-0.5, 1), -2.0, 1e-15));
}

TEST(Beta, APoleOfLogGammaIsRefused) {
    EXPECT_TRUE(is_error(beta_f64(-1.0, 2.0), ErrorKind::Value, "beta"));
    EXPECT_TRUE(is_error(beta_f64(2.0, 0.0), ErrorKind::Value, "beta"));
    EXPECT_TRUE(is_error(beta_f64(1.5, -1.5), ErrorKind::Value, "beta"));  // a + b = 0
}

// ---- E1 ----

TEST(E1, AtFiftyThreeBitsAgreesWithMpmath) {
    // 19.99 is the last argument of the series, 20 the first of the continued fraction.
    const ZetaCase cases[] = {
        {1e-300, 690.1983122333122},   {1e-10, 22.448635265138925}, {0.001, 6.331539364136149},
        {0.5, 0.5597735947761608},     {1, 0.21938393439552029},    {2.5, 0.024914917870269736},
        {5, 0.0011482955912753257},    {10, 4.156968929685325e-06}, {19.99, 9.939125927593098e-11},
        {20, 9.835525290649882e-11},   {25, 5.348899755340217e-13}, {100, 3.683597761682032e-46},
        {700, 1.406518766234033e-307},
    };
    for (const ZetaCase& c : cases) EXPECT_TRUE(near_float(e1_mpf(F(c.s)), c.want, 1e-15)) << "e1(" << c.s << ")";
    EXPECT_TRUE(near_float(e1_mpf(I(1)), 0.21938393439552027, 1e-15));
    EXPECT_TRUE(near_float(e1_mpf(Q(1, 2)), 0.5597735947761608, 1e-15));
}

TEST(E1, AboveFiftyThreeBitsAgreesWithMpmathToTheLastBits) {
    const struct {
        const char* x;
        std::uint64_t p;
        const char* want;
    } cases[] = {
        {"1", 100, "2.1938393439552027367716377546013217462066876229296604737279297731022964512703765649348497390747e-1"},
        {"0.001", 100, "6.3315393641361493320027863763877110179307192058295966044685620932597203136538155376911163330078"},
        {"19.99", 100, "9.9391259275930817421208367544074291106673856226246548807505628880663559945060712280673342888804e-11"},
        {"20", 100, "9.8355252906498816903969871088951461144622961633504314774218058002601742368758682213969457563962e-11"},
        {"55.5", 100, "1.3955306227669237300371213112775584514606890615195307853093691279282056848440586791818290809622e-26"},
        {"7", 64, "1.15481731610338216431704570015710775710005009386804886162281036376953125e-4"},
        {"3", 300, "1.3048381094197037412500745828645022948477634080223601176999031140859165434295263061813079003992e-2"},
        {"1e-50", 200, "1.145520389848007513402930606441358079490129150954987352028606667973360512722809343914114107288e+2"},
    };
    for (const auto& c : cases) {
        AtPrecision at(c.p);
        EXPECT_TRUE(mpf_near(e1_mpf(*make_mpf(S(c.x))), c.want, c.p, 1)) << "e1(" << c.x << ") at " << c.p;
    }
}

TEST(E1, SpecialArgumentsComeBeforeThePrecisionLimit) {
    EXPECT_TRUE(same_double(value_of(e1_mpf(F(0.0))), HUGE_VAL));
    EXPECT_TRUE(same_double(value_of(e1_mpf(F(-0.0))), HUGE_VAL));
    EXPECT_TRUE(same_double(value_of(e1_mpf(F(HUGE_VAL))), 0.0));
    EXPECT_TRUE(std::isnan(value_of(e1_mpf(F(std::nan(""))))));
    AtPrecision at(400);
    const PyResult zero = e1_mpf(I(0));
    ASSERT_TRUE(zero && zero->is(Tag::Mpf));
    EXPECT_TRUE(mpfr_inf_p(zero->as_mpf()) && !mpfr_signbit(zero->as_mpf()));
    EXPECT_TRUE(is_error(e1_mpf(I(1)), ErrorKind::Unsupported, "mpmath.e1 above 300 bits"));
    EXPECT_TRUE(is_error(e1_mpf(I(-1)), ErrorKind::Unsupported, "mpmath.e1 of a negative argument (complex)"));
}

TEST(E1, RefusesNegativesAndNonNumbers) {
    for (const PyValue& x : {F(-1.0), F(-HUGE_VAL), I(-3), Q(-1, 3)})
        EXPECT_TRUE(is_error(e1_mpf(x), ErrorKind::Unsupported, "mpmath.e1 of a negative argument (complex)")) << repr_value(x);
    for (const PyValue& x : {S("2.5"), C(1, 0), None(), L({I(1)})})
        EXPECT_TRUE(is_error(e1_mpf(x), ErrorKind::Type, "e1 of a non-number")) << repr_value(x);
}

TEST(E1, DoubleDoublePathGivesTheMultiPrecisionAnswer) {
    // At 53 bits e1 delivers E1 rounded to 64 bits and then to a double, and the 64-bit
    // value is what it gives at 64 bits on multi-precision floats. The double-double path
    // must land on the same double, or decline; it declines only next to a rounding boundary.
    std::vector<double> xs = {0x1p-960, 1e-300, 1e-10, 0.5, std::nextafter(1.0, 0.0), 1.0, 1.5, 2.0, 3.99, 4.0,
                              8.0, 15.5, 16.0, std::nextafter(32.0, 0.0), 32.0, 45.0, 100.0, 699.0, 700.0};
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> log_x(std::log(1e-6), std::log(700.0));
    for (int i = 0; i < 3000; ++i) xs.push_back(std::exp(log_x(rng)));
    std::size_t declined = 0;
    for (double x : xs) {
        double want;
        {
            AtPrecision at(64);
            const PyResult r = e1_mpf(F(x));
            ASSERT_TRUE(r && r->is(Tag::Mpf)) << x;
            want = mpf_to_float(r->as_mpf());
        }
        const auto fast = e1_double_double(x);
        if (fast) {
            EXPECT_TRUE(same_double(*fast, want)) << std::hexfloat << x << ": " << *fast << " != " << want;
        } else {
            ++declined;
        }
        EXPECT_TRUE(same_double(value_of(e1_mpf(F(x))), want)) << std::hexfloat << x;
    }
    EXPECT_LE(declined, 3u);
    // Outside its range it leaves the work to the multi-precision path.
    EXPECT_FALSE(e1_double_double(0x1p-1000));
    EXPECT_FALSE(e1_double_double(701.0));
}

TEST(E1, AnArgumentBelowTheDoubleRangeStillTakesTheSeries) {
    // Its double is 0: the series runs with no extra guard bits and E1 ~ -gamma - ln x.
    AtPrecision at(100);
    const PyResult r = e1_mpf(*make_mpf(S("1e-400")));
    ASSERT_TRUE(r && r->is(Tag::Mpf)) << (r ? repr_value(*r) : r.error().diagnostic());
    EXPECT_NEAR(mpf_to_float(r->as_mpf()), 920.4568215327167, 1e-12);  // 400 ln 10 - gamma
}

}  // namespace
}  // namespace vel

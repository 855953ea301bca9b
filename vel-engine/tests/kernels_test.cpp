// The double-precision kernels: their special values, their accuracy against
// correctly rounded results (MPFR), their agreement with the C library's routines
// of the same families, and the software-fma build against the shipped one.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "num/kernels_impl.hpp"
#include "num/num.hpp"

#include "kernel_support.hpp"

namespace {

using namespace vel::test;

using Rng = std::mt19937_64;

// Distance in units in the last place, counting every double (and the infinities)
// once along the number line. NaN agrees with NaN only; zeros of opposite sign,
// and a NaN against a number, are infinitely far apart.
constexpr std::uint64_t kFar = std::numeric_limits<std::uint64_t>::max();

std::uint64_t ulp_distance(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : kFar;
    if (a == 0 && b == 0) return std::signbit(a) == std::signbit(b) ? 0 : kFar;
    auto line = [](double x) {
        const std::int64_t i = static_cast<std::int64_t>(bits(x) & 0x7fffffffffffffff);
        return std::signbit(x) ? -static_cast<__int128>(i) : static_cast<__int128>(i);
    };
    const __int128 d = line(a) - line(b);
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// ---- argument generators --------------------------------------------------------

double any_bits(Rng& rng) { return from_bits(rng()); }

double uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

// m 2^e with m uniform in [1, 2) and e uniform in [lo, hi]: spread evenly over
// binades rather than over the number line.
double binades(Rng& rng, int lo, int hi) {
    const double m = from_bits(0x3ff0000000000000 | (rng() >> 12));
    return std::ldexp(m, std::uniform_int_distribution<int>(lo, hi)(rng));
}

double signed_binades(Rng& rng, int lo, int hi) { return (rng() & 1 ? -1 : 1) * binades(rng, lo, hi); }

// 1 + d with |d| spread over binades from 2^-60 to 2^-1.
double near_one(Rng& rng) { return 1.0 + signed_binades(rng, -60, -1); }

double positive_bits(Rng& rng) { return from_bits(rng() >> 1); }  // every positive binade alike

double subnormal(Rng& rng) { return from_bits(rng() & 0x000fffffffffffff); }

// Within a few thousand doubles of t, on either side.
double around(Rng& rng, double t) { return from_bits(bits(t) + (rng() % 8192) - 4096); }

// One of the given generators, picked at random per argument.
template <class... Gen>
double pick(Rng& rng, Gen... gens) {
    const std::size_t n = rng() % sizeof...(gens);
    std::size_t i = 0;
    double x = 0;
    ((i++ == n ? (x = gens(), 0) : 0), ...);
    return x;
}

double exp_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return signed_binades(rng, -60, 10); },
        [&] { return uniform(rng, -745.2, 709.8); }, [&] { return uniform(rng, 700.0, 710.0); },
        [&] { return uniform(rng, -746.0, -700.0); }, [&] { return uniform(rng, -1100.0, 1100.0); });
}

double log_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return positive_bits(rng); }, [&] { return near_one(rng); },
        [&] { return subnormal(rng); }, [&] { return uniform(rng, 0.5, 2.0); },
        [&] { return around(rng, 1.0 - 0x1p-4); }, [&] { return around(rng, 1.0 + 0x1.09p-4); },
        [&] { return around(rng, 1.0 - 0x1.5b51p-5); }, [&] { return around(rng, 1.0 + 0x1.6ab2p-5); });
}

double log1p_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return binades(rng, -70, 1023); },
        [&] { return -binades(rng, -70, -1); }, [&] { return -1.0 + binades(rng, -60, -2); },
        [&] { return uniform(rng, -0.35, 0.5); },
        // where the direct branch ends: high words 0xbfd2bec3 / 0xbfd2bec4 and 0x3fda827a
        [&] { return around(rng, from_bits(0xbfd2bec400000000)); },
        [&] { return around(rng, from_bits(0x3fda827a00000000)); }, [&] { return around(rng, 0x1p-29); },
        [&] { return uniform(rng, 0.5, 1e6); });
}

double expm1_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return signed_binades(rng, -60, 10); },
        [&] { return uniform(rng, -40.0, 710.0); }, [&] { return uniform(rng, -1.1, 1.1); },
        [&] { return (rng() & 1 ? -1 : 1) * around(rng, 56 * std::numbers::ln2); },
        [&] { return around(rng, 0x1.62e42fefa39efp+9); }, [&] { return uniform(rng, 700.0, 709.8); });
}

double sinh_cosh_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return signed_binades(rng, -60, 10); },
        [&] { return uniform(rng, -711.0, 711.0); }, [&] { return (rng() & 1 ? -1 : 1) * uniform(rng, 21.0, 23.0); },
        [&] { return (rng() & 1 ? -1 : 1) * uniform(rng, 709.0, 711.0); },
        [&] { return uniform(rng, -1.0, 1.0); });
}

double tanh_arg(Rng& rng) {
    return pick(
        rng, [&] { return any_bits(rng); }, [&] { return signed_binades(rng, -60, 5); },
        [&] { return uniform(rng, -25.0, 25.0); }, [&] { return uniform(rng, -1.2, 1.2); });
}

struct Pair {
    double x, y;
};

// Pairs for pow: results spread over the whole range (y chosen from a target
// logarithm), x near 1 with large y, negative x with integer and fractional y,
// subnormal x, and raw bit patterns.
Pair pow_args(Rng& rng) {
    switch (rng() % 8) {
        case 0:
            return {any_bits(rng), any_bits(rng)};
        case 1: {
            const double x = positive_bits(rng);
            return {x, uniform(rng, -760.0, 720.0) / std::log(x)};
        }
        case 2:
            return {near_one(rng), signed_binades(rng, 0, 62)};
        case 3:
            return {positive_bits(rng), signed_binades(rng, -70, 70)};
        case 4: {
            const double x = -binades(rng, -12, 12);
            return {x, static_cast<double>(static_cast<std::int64_t>(rng() % 401) - 200)};
        }
        case 5: {
            const double x = -binades(rng, -3, 3);
            const double y = rng() & 1 ? signed_binades(rng, -70, 70) : uniform(rng, -1100.0, 1100.0);
            return {x, rng() % 4 == 0 ? std::round(y) : y};
        }
        case 6:
            return {subnormal(rng), uniform(rng, -1.1, 1.1)};
        default: {
            const double x = uniform(rng, 0.0, 10.0);
            const double y = uniform(rng, -350.0, 350.0);
            return {rng() & 1 ? -x : x, std::round(y)};
        }
    }
}

// ---- MPFR reference ------------------------------------------------------------

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The correctly rounded result, from 160 bits (one more rounding, far out of reach
// of a 1-ulp bound).
double mpfr_reference(MpfrUnary f, double x) {
    mpfr_t a;
    mpfr_init2(a, 160);
    mpfr_set_d(a, x, MPFR_RNDN);
    f(a, a, MPFR_RNDN);
    const double r = mpfr_get_d(a, MPFR_RNDN);
    mpfr_clear(a);
    return r;
}

double mpfr_pow_reference(double x, double y) {
    mpfr_t a, b;
    mpfr_init2(a, 160);
    mpfr_init2(b, 160);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    mpfr_pow(a, a, b, MPFR_RNDN);
    const double r = mpfr_get_d(a, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(b);
    return r;
}

// ---- the kernels under test -----------------------------------------------------

using vel::SoftFma;
namespace k = vel::kernels;

struct Unary {
    const char* name;
    double (*ours)(double);
    double (*soft)(double);  // the same steps with software fma
    double (*glibc)(double);
    MpfrUnary mpfr;
    double (*draw)(Rng&);
    std::uint64_t seed;
    // Bound against the correctly rounded result. fdlibm's sinh, cosh and tanh and
    // the split log10 combine two or three rounded results and reach 2 ulp (the C
    // library's builds of the same steps document 2 as well); the others stay in 1.
    std::uint64_t max_ulps;
};

void PrintTo(const Unary& u, std::ostream* os) { *os << u.name; }

const Unary kUnary[] = {
    {"exp", vel::exp_f64, [](double x) { return k::exp_kernel<SoftFma>(x); }, [](double x) { return std::exp(x); },
     mpfr_exp, exp_arg, 1, 1},
    {"log", vel::log_f64, [](double x) { return k::log_kernel<SoftFma>(x); }, [](double x) { return std::log(x); },
     mpfr_log, log_arg, 2, 1},
    {"log2", vel::log2_f64, [](double x) { return k::log2_kernel<SoftFma>(x); },
     [](double x) { return std::log2(x); }, mpfr_log2, log_arg, 3, 1},
    {"log10", vel::log10_f64, [](double x) { return k::log10_kernel<SoftFma>(x); },
     [](double x) { return std::log10(x); }, mpfr_log10, log_arg, 4, 2},
    // log1p has no fused step: one build serves every processor.
    {"log1p", vel::log1p_f64, vel::log1p_f64, [](double x) { return std::log1p(x); }, mpfr_log1p, log1p_arg, 5, 1},
    {"expm1", vel::expm1_f64, [](double x) { return k::expm1_kernel<SoftFma>(x); },
     [](double x) { return std::expm1(x); }, mpfr_expm1, expm1_arg, 6, 1},
    {"sinh", vel::sinh_f64, [](double x) { return k::sinh_kernel<SoftFma>(x); },
     [](double x) { return std::sinh(x); }, mpfr_sinh, sinh_cosh_arg, 7, 2},
    {"cosh", vel::cosh_f64, [](double x) { return k::cosh_kernel<SoftFma>(x); },
     [](double x) { return std::cosh(x); }, mpfr_cosh, sinh_cosh_arg, 8, 2},
    {"tanh", vel::tanh_f64, [](double x) { return k::tanh_kernel<SoftFma>(x); },
     [](double x) { return std::tanh(x); }, mpfr_tanh, tanh_arg, 9, 2},
};

std::string test_name(const testing::TestParamInfo<Unary>& info) { return info.param.name; }

// ---- special values and thresholds ---------------------------------------------

struct UnaryCase {
    const char* name;
    double (*f)(double);
    double x;
    double want;  // compared bit for bit (any NaN matches any NaN)
};

TEST(KernelSpecialValues, UnaryKernelsGiveTheExactValues) {
    const UnaryCase cases[] = {
        {"exp", vel::exp_f64, 0.0, 1.0},
        {"exp", vel::exp_f64, -0.0, 1.0},
        {"exp", vel::exp_f64, 0x1p-60, 1.0},
        {"exp", vel::exp_f64, 710.0, kInf},
        {"exp", vel::exp_f64, 1e6, kInf},
        {"exp", vel::exp_f64, -745.0, kMinSub},  // through the scale step
        {"exp", vel::exp_f64, -746.0, 0.0},
        {"exp", vel::exp_f64, -1e6, 0.0},
        {"exp", vel::exp_f64, -kInf, 0.0},
        {"exp", vel::exp_f64, kInf, kInf},
        {"exp", vel::exp_f64, kNaN, kNaN},
        {"log", vel::log_f64, 1.0, 0.0},
        {"log", vel::log_f64, 0.0, -kInf},
        {"log", vel::log_f64, -0.0, -kInf},
        {"log", vel::log_f64, -1.0, kNaN},
        {"log", vel::log_f64, -kInf, kNaN},
        {"log", vel::log_f64, kInf, kInf},
        {"log", vel::log_f64, kNaN, kNaN},
        {"log2", vel::log2_f64, 1.0, 0.0},
        {"log2", vel::log2_f64, 0.0, -kInf},
        {"log2", vel::log2_f64, -0.5, kNaN},
        {"log2", vel::log2_f64, kInf, kInf},
        {"log2", vel::log2_f64, 0x1p-1074, -1074.0},
        {"log2", vel::log2_f64, 0x1p1023, 1023.0},
        {"log2", vel::log2_f64, 0.5, -1.0},
        {"expm1", vel::expm1_f64, 1e-300, 1e-300},
        {"expm1", vel::expm1_f64, -0.0, -0.0},
        {"expm1", vel::expm1_f64, -50.0, -1.0},
        {"expm1", vel::expm1_f64, -kInf, -1.0},
        {"expm1", vel::expm1_f64, 710.0, kInf},
        {"expm1", vel::expm1_f64, kInf, kInf},
        {"expm1", vel::expm1_f64, kNaN, kNaN},
        {"sinh", vel::sinh_f64, 711.0, kInf},
        {"sinh", vel::sinh_f64, -711.0, -kInf},
        {"sinh", vel::sinh_f64, -0.0, -0.0},
        {"sinh", vel::sinh_f64, 0x1p-30, 0x1p-30},
        {"sinh", vel::sinh_f64, -kInf, -kInf},
        {"sinh", vel::sinh_f64, kNaN, kNaN},
        {"cosh", vel::cosh_f64, 0.0, 1.0},
        {"cosh", vel::cosh_f64, -0x1p-60, 1.0},
        {"cosh", vel::cosh_f64, 711.0, kInf},
        {"cosh", vel::cosh_f64, -kInf, kInf},
        {"cosh", vel::cosh_f64, kNaN, kNaN},
        {"tanh", vel::tanh_f64, 25.0, 1.0},
        {"tanh", vel::tanh_f64, -25.0, -1.0},
        {"tanh", vel::tanh_f64, -0.0, -0.0},
        {"tanh", vel::tanh_f64, 0x1p-60, 0x1p-60},
        {"tanh", vel::tanh_f64, kInf, 1.0},
        {"tanh", vel::tanh_f64, -kInf, -1.0},
        {"tanh", vel::tanh_f64, kNaN, kNaN},
        {"log10", vel::log10_f64, 1.0, 0.0},
        {"log10", vel::log10_f64, 0.0, -kInf},
        {"log10", vel::log10_f64, -0.0, -kInf},
        {"log10", vel::log10_f64, -1.0, kNaN},
        {"log10", vel::log10_f64, -kInf, kNaN},
        {"log10", vel::log10_f64, kInf, kInf},
        {"log10", vel::log10_f64, 1000.0, 3.0},
        {"log10", vel::log10_f64, 1e-300, -300.0},
        {"log1p", vel::log1p_f64, -1.0, -kInf},
        {"log1p", vel::log1p_f64, -1.5, kNaN},
        {"log1p", vel::log1p_f64, -kInf, kNaN},
        {"log1p", vel::log1p_f64, kInf, kInf},
        {"log1p", vel::log1p_f64, kNaN, kNaN},
        {"log1p", vel::log1p_f64, 0x1p-60, 0x1p-60},
        {"log1p", vel::log1p_f64, -0x1p-60, -0x1p-60},
        {"log1p", vel::log1p_f64, -0.0, -0.0},
        {"log1p", vel::log1p_f64, kMinSub, kMinSub},
    };
    for (const UnaryCase& c : cases) {
        const double got = c.f(c.x);
        EXPECT_EQ(ulp_distance(got, c.want), 0u) << c.name << "(" << show(c.x) << ") = " << show(got) << ", want "
                                                 << show(c.want);
    }
}

// log10's NaN for a negative argument is the quiet NaN 0x7ff8000000000000 itself.
TEST(KernelSpecialValues, Log10OfANegativeIsTheDefaultQuietNaN) {
    EXPECT_EQ(bits(vel::log10_f64(-1.0)), 0x7ff8000000000000u);
    EXPECT_EQ(bits(vel::log10_f64(-kMinSub)), 0x7ff8000000000000u);
}

struct PowCase {
    double x, y, want;
};

TEST(KernelSpecialValues, PowGivesTheExactValues) {
    const PowCase cases[] = {
        {kNaN, 0.0, 1.0},          {kNaN, -0.0, 1.0},       {1.0, kNaN, 1.0},       {1.0, kInf, 1.0},
        {kNaN, 1.0, kNaN},         {2.0, kNaN, kNaN},       {-8.0, 1.0 / 3, kNaN},  {-2.0, 0.5, kNaN},
        {-2.0, 3.0, -8.0},         {-2.0, 2.0, 4.0},        {-2.0, -1.0, -0.5},     {-0.0, -3.0, -kInf},
        {-0.0, -2.0, kInf},        {-0.0, 3.0, -0.0},       {-0.0, 0.5, 0.0},       {0.0, -2.0, kInf},
        {0.0, 3.0, 0.0},           {0.5, kInf, 0.0},        {0.5, -kInf, kInf},     {2.0, -kInf, 0.0},
        {2.0, kInf, kInf},         {-1.0, kInf, 1.0},       {-1.0, -kInf, 1.0},     {-kInf, 3.0, -kInf},
        {-kInf, -3.0, -0.0},       {-kInf, 2.0, kInf},      {kInf, -0.5, 0.0},      {10.0, 400.0, kInf},
        {10.0, -400.0, 0.0},       {-10.0, 401.0, -kInf},   {-10.0, -401.0, -0.0},  {2.0, 0x1p64, kInf},
        {0.5, 0x1p64, 0.0},        {-1.0, 0x1p64, 1.0},     {-1.0, 0x1p52 + 1, -1.0}, {2.0, 0x1p-70, 1.0},
        {0.5, 0x1p-70, 1.0},       {2.0, 1023.0, 0x1p1023}, {2.0, -1074.0, kMinSub}, {2.0, -1075.0, 0.0},
        {-2.0, -1073.0, -0x1p-1073}, {kMinSub, 0.5, 0x1p-537}, {9.0, 0.5, 3.0},     {-3.0, 2.0, 9.0},
    };
    for (const PowCase& c : cases) {
        const double got = vel::pow_f64(c.x, c.y);
        EXPECT_EQ(ulp_distance(got, c.want), 0u)
            << "pow(" << show(c.x) << ", " << show(c.y) << ") = " << show(got) << ", want " << show(c.want);
    }
}

// Arguments where a threshold or a change of formula sits: the kernel must stay
// within one ulp of the correctly rounded result on both sides.
TEST(KernelSpecialValues, ThresholdsStayAccurate) {
    struct Near {
        const Unary* f;
        double x;
    };
    auto by_name = [](const char* name) {
        for (const Unary& u : kUnary)
            if (std::string(u.name) == name) return &u;
        return static_cast<const Unary*>(nullptr);
    };
    const Unary *exp = by_name("exp"), *log = by_name("log"), *log2 = by_name("log2"),
                *log10 = by_name("log10"), *expm1 = by_name("expm1"), *sinh = by_name("sinh"),
                *cosh = by_name("cosh"), *log1p = by_name("log1p");
    std::vector<Near> points = {
        {exp, 709.78},           {exp, 0x1.62e42fefa39efp+9}, {exp, -708.39},  {exp, -744.44},
        {exp, 512.0},            {exp, -512.0},               {cosh, 710.4},   {cosh, -710.4},
        {sinh, 710.4},           {sinh, 22.0},                {cosh, 22.0},    {expm1, 0x1.62e42fefa39efp+9},
        {expm1, 709.5},          {log10, 0.25},               {log10, 0x1p-1074}, {log10, 0.5},
        {log10, 2.0},            {log10, 0x1.fffffffffffffp-1}, {log1p, -0.2929}, {log1p, 0.41422},
    };
    // Both sides of the near-1 ranges of log and log2 (the first argument below
    // 1 - 2^-4 takes the table path).
    for (double edge : {1.0 - 0x1p-4, 1.0 + 0x1.09p-4})
        for (int d = -3; d <= 3; ++d) points.push_back({log, from_bits(bits(edge) + d)});
    for (double edge : {1.0 - 0x1.5b51p-5, 1.0 + 0x1.6ab2p-5})
        for (int d = -3; d <= 3; ++d) points.push_back({log2, from_bits(bits(edge) + d)});
    for (const Near& p : points) {
        const double got = p.f->ours(p.x), want = mpfr_reference(p.f->mpfr, p.x);
        EXPECT_TRUE(std::isfinite(got)) << p.f->name << "(" << show(p.x) << ")";
        EXPECT_LE(ulp_distance(got, want), p.f->max_ulps)
            << p.f->name << "(" << show(p.x) << ") = " << show(got) << ", correctly rounded " << show(want);
    }
    EXPECT_NEAR(vel::log10_f64(kMinSub), -323.3062153431158, 1e-12);
}

// ---- accuracy against MPFR -----------------------------------------------------

class AgainstMpfr : public testing::TestWithParam<Unary> {};

TEST_P(AgainstMpfr, WithinTheirBoundOfTheCorrectlyRoundedResult) {
    const Unary& f = GetParam();
    Rng rng(f.seed + 100);
    for (int n = 0; n < 20'000; ++n) {
        const double x = f.draw(rng);
        const double got = f.ours(x), want = mpfr_reference(f.mpfr, x);
        ASSERT_LE(ulp_distance(got, want), f.max_ulps)
            << f.name << "(" << show(x) << ") = " << show(got) << ", correctly rounded " << show(want);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, AgainstMpfr, testing::ValuesIn(kUnary), test_name);

TEST(AgainstMpfrPow, WithinOneUlpOfTheCorrectlyRoundedResult) {
    Rng rng(110);
    for (int n = 0; n < 20'000; ++n) {
        const Pair p = pow_args(rng);
        const double got = vel::pow_f64(p.x, p.y), want = mpfr_pow_reference(p.x, p.y);
        ASSERT_LE(ulp_distance(got, want), 1u) << "pow(" << show(p.x) << ", " << show(p.y) << ") = " << show(got)
                                               << ", correctly rounded " << show(want);
    }
}

// ---- the software-fma build ------------------------------------------------------

// The same steps with every fused multiply-add done by soft_fma, as on a processor
// without one, must give the shipped kernels' bits.
class SoftwareFmaBuild : public testing::TestWithParam<Unary> {};

TEST_P(SoftwareFmaBuild, GivesTheSameBitsOnAMillionArguments) {
    const Unary& f = GetParam();
    Rng rng(f.seed + 200);
    for (int n = 0; n < 1'000'000; ++n) {
        const double x = f.draw(rng);
        const double shipped = f.ours(x), soft = f.soft(x);
        ASSERT_EQ(ulp_distance(shipped, soft), 0u)
            << f.name << "(" << show(x) << "): " << show(shipped) << " shipped, " << show(soft) << " with soft_fma";
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SoftwareFmaBuild, testing::ValuesIn(kUnary), test_name);

TEST(SoftwareFmaBuildPow, GivesTheSameBitsOnAMillionPairs) {
    Rng rng(210);
    for (int n = 0; n < 1'000'000; ++n) {
        const Pair p = pow_args(rng);
        const double shipped = vel::pow_f64(p.x, p.y), soft = k::pow_kernel<SoftFma>(p.x, p.y);
        ASSERT_EQ(ulp_distance(shipped, soft), 0u) << "pow(" << show(p.x) << ", " << show(p.y) << "): " << show(shipped)
                                                   << " shipped, " << show(soft) << " with soft_fma";
    }
}

// ---- single roundings that decide a result ------------------------------------

// Arguments whose last bit depends on one step being fused or not (or on where a
// formula changes): found by running each alternative over many arguments, and
// agreeing with glibc's builds of the same steps.
TEST(KernelRoundings, EachStepRoundsAsWritten) {
    const UnaryCase cases[] = {
        // |x| >= 512 with k < 0: y = scale * tmp + scale is not fused...
        {"exp", vel::exp_f64, -0x1.1c5263e9195e3p+9, 0x1.8999f3a7daae4p-821},
        {"exp", vel::exp_f64, -0x1.4a068474ea7a9p+9, 0x1.ade32b22e370ap-953},
        // ...nor is scale * tmp in the low part of a subnormal result...
        {"exp", vel::exp_f64, -0x1.62dcc8acaed1cp+9, 0x0.43cf925f6ab78p-1022},
        {"exp", vel::exp_f64, -0x1.6233bb19706a1p+9, 0x0.fe0770430e00ep-1022},
        // ...while with k > 0 the scaled result is one fma.
        {"exp", vel::exp_f64, 0x1.4ca20e838cbffp+9, 0x1.b662c014c1641p+959},
        {"exp", vel::exp_f64, 0x1.602ffb47cb0dep+9, 0x1.25ae9f92f428dp+1016},
        // log2's last step adds hi to fma(r2, p, lo).
        {"log2", vel::log2_f64, 0x1.afe22fd22348cp-37, -0x1.21f6c97974eb4p+5},
        {"log2", vel::log2_f64, 0x1.3bd003e352c9cp-72, -0x1.1ec9ce191d44fp+6},
        // expm1's correction e = fma(x, e - c, -c) - hxs.
        {"expm1", vel::expm1_f64, 0x1.2b92c44650a1bp-1, 0x1.97218e31a12c3p-1},
        {"expm1", vel::expm1_f64, 0x1.4b7d6643f096fp+2, 0x1.6132bd8ccb8f2p+7},
        {"expm1", vel::expm1_f64, 0x1.a81fd9275915ep-2, 0x1.06b9b26b3290bp-1},
        // log1p's direct branch ends at high word 0xbfd2bec3: these (0xbfd2bec4)
        // are reduced with k = -1.
        {"log1p", vel::log1p_f64, -0x1.2bec400006072p-2, -0x1.62e4420e28776p-2},
        {"log1p", vel::log1p_f64, -0x1.2bec40003943bp-2, -0x1.62e4420e70edp-2},
        {"log1p", vel::log1p_f64, -0x1.2bec40005a6aep-2, -0x1.62e4420e9fcfap-2},
    };
    for (const UnaryCase& c : cases) {
        const double got = c.f(c.x);
        EXPECT_EQ(bits(got), bits(c.want)) << c.name << "(" << show(c.x) << ") = " << show(got) << ", want "
                                           << show(c.want);
    }
}

// ---- pinned results --------------------------------------------------------------

// Every rounding of every kernel is fixed, so their results are too: a product
// fused where it should not be (or the other way round) typically moves one result
// in a few thousand by one ulp, which no accuracy bound notices. These digests of
// 100,000 results each pin them. They were recorded when each kernel but log1p
// gave glibc 2.36's results (its x86-64 FMA builds run the same steps) on every one
// of the arguments, and log1p gave fdlibm's.

// Arguments from the generator's raw bits alone (no library distributions), the
// same on every platform: any bit pattern, 1 plus or minus a few ulps to 2^-12, or
// a random significand with its exponent field in [lo, hi].
double pinned_arg(Rng& rng, std::uint64_t lo, std::uint64_t hi, bool any_sign) {
    const std::uint64_t r = rng();
    switch (r % 4) {
        case 0:
            return from_bits(rng());
        case 1: {
            const std::uint64_t off = rng() >> (12 + rng() % 52);
            return from_bits(r & 4 ? 0x3ff0000000000000 + off : 0x3ff0000000000000 - off);
        }
        default: {
            const std::uint64_t field = lo + rng() % (hi - lo + 1);
            const std::uint64_t sign = any_sign ? (rng() & 1) << 63 : 0;
            return from_bits(sign | field << 52 | rng() >> 12);
        }
    }
}

// FNV-1a over the bits of the results, every NaN counted as the same.
struct Digest {
    std::uint64_t h = 0xcbf29ce484222325;
    void add(double x) {
        const std::uint64_t b = std::isnan(x) ? 0x7ff8000000000000 : bits(x);
        for (int i = 0; i < 64; i += 8) h = (h ^ ((b >> i) & 0xff)) * 0x100000001b3;
    }
};

struct Pinned {
    const char* name;
    double (*f)(double);
    std::uint64_t lo, hi;  // exponent fields of the spread arguments
    bool any_sign;
    std::uint64_t digest;
};

TEST(PinnedResults, EveryKernelGivesItsRecordedResults) {
    const Pinned pinned[] = {
        {"exp", vel::exp_f64, 960, 1034, true, 0x18ccfb1ed33ab456},
        {"log", vel::log_f64, 0, 2046, false, 0x56f28cdd1984780a},
        {"log2", vel::log2_f64, 0, 2046, false, 0xcb5ec2301d1cf0c1},
        {"log10", vel::log10_f64, 0, 2046, false, 0x961a979ab9905de3},
        {"log1p", vel::log1p_f64, 900, 1030, true, 0x00d0b022fc44fe65},
        {"expm1", vel::expm1_f64, 960, 1034, true, 0xf6053e75260d47f8},
        {"sinh", vel::sinh_f64, 960, 1034, true, 0xc25ee0112bff88b8},
        {"cosh", vel::cosh_f64, 960, 1034, true, 0xb9c356eaecf359c4},
        {"tanh", vel::tanh_f64, 960, 1030, true, 0x68568714ca0cfe6b},
    };
    for (const Pinned& p : pinned) {
        Rng rng(0x9e3779b97f4a7c15);
        Digest d;
        for (int n = 0; n < 100'000; ++n) d.add(p.f(pinned_arg(rng, p.lo, p.hi, p.any_sign)));
        EXPECT_EQ(d.h, p.digest) << p.name << "'s results changed";
    }
}

TEST(PinnedResults, PowGivesItsRecordedResults) {
    Rng rng(0x9e3779b97f4a7c15);
    Digest d;
    for (int n = 0; n < 100'000; ++n) {
        const double x = pinned_arg(rng, 0, 2046, true);
        const std::uint64_t r = rng();
        const double y = r % 3 == 0 ? static_cast<double>(static_cast<std::int64_t>(rng() % 2001) - 1000)
                                    : from_bits((r & 8) << 60 | (950 + rng() % 137) << 52 | rng() >> 12);
        d.add(vel::pow_f64(x, y));
    }
    EXPECT_EQ(d.h, 0x5e258b1ac28929aau) << "pow's results changed";
}

// ---- agreement with glibc -------------------------------------------------------

// The C library's exp, log, log2 and pow are the same published table-driven
// routines, and its expm1, sinh, cosh, tanh, log10 and log1p the same fdlibm code, so
// the two must stay within an ulp of each other. Bit mismatches per million
// arguments found with glibc 2.36 (Debian 12) on an FMA processor, and their causes:
//
//   exp, log, log2, pow   0   wherever fusing or not shows in a result, glibc's
//                             FMA builds made the same choice as these steps; also
//                             0 in 2e7 further arguments each with exp and pow
//                             results in the subnormal range (where glibc, like us,
//                             does not fuse scale * tmp + scale)
//   log10                 0   the same split sum over the same log
//   expm1, sinh, cosh,    0   glibc's FMA build of fdlibm's code contracts the
//   tanh                      products that these steps fuse, and only those
//   log1p              ~1100  glibc sums fdlibm's polynomial as
//                             R1 + z2 R2 + z4 R3 + z6 R4 (pairs of coefficients)
//                             rather than fdlibm's nested form, and its FMA build
//                             fuses products into the sums; fdlibm rounds each one.
//                             It takes both to reproduce glibc's bits (the grouping
//                             alone leaves 60% of the differences, the fusing alone
//                             nearly all). Each side is the correctly rounded one
//                             about half of the time. Both end the direct branch at
//                             the same high word (0xbfd2bec3).

struct Tally {
    std::size_t mismatches = 0, ours_correct = 0, theirs_correct = 0;
    void add(double ours, double theirs, double correct) {
        ++mismatches;
        ours_correct += ulp_distance(ours, correct) == 0;
        theirs_correct += ulp_distance(theirs, correct) == 0;
    }
    void print(const char* name) const {
        std::printf("%s: %zu of 1000000 results differ from glibc's (correctly rounded: ours %zu, glibc's %zu)\n",
                    name, mismatches, ours_correct, theirs_correct);
    }
};

class AgainstGlibc : public testing::TestWithParam<Unary> {};

TEST_P(AgainstGlibc, WithinOneUlpOnAMillionArguments) {
    const Unary& f = GetParam();
    Rng rng(f.seed);
    Tally tally;
    for (int n = 0; n < 1'000'000; ++n) {
        const double x = f.draw(rng);
        const double ours = f.ours(x), theirs = f.glibc(x);
        const std::uint64_t d = ulp_distance(ours, theirs);
        if (d == 0) continue;
        tally.add(ours, theirs, mpfr_reference(f.mpfr, x));
        ASSERT_LE(d, 1u) << f.name << "(" << show(x) << ") = " << show(ours) << ", glibc " << show(theirs);
    }
    tally.print(f.name);
}

INSTANTIATE_TEST_SUITE_P(Kernels, AgainstGlibc, testing::ValuesIn(kUnary), test_name);

TEST(AgainstGlibcPow, WithinOneUlpOnAMillionPairs) {
    Rng rng(10);
    Tally tally;
    for (int n = 0; n < 1'000'000; ++n) {
        const Pair p = pow_args(rng);
        const double ours = vel::pow_f64(p.x, p.y), theirs = std::pow(p.x, p.y);
        const std::uint64_t d = ulp_distance(ours, theirs);
        if (d == 0) continue;
        tally.add(ours, theirs, mpfr_pow_reference(p.x, p.y));
        ASSERT_LE(d, 1u) << "pow(" << show(p.x) << ", " << show(p.y) << ") = " << show(ours) << ", glibc "
                         << show(theirs);
    }
    tally.print("pow");
}

}  // namespace

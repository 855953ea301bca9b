// soft_fma against the processor's (or the C library's) fused multiply-add, which
// rounds once as well: they must agree on every bit, NaN payloads aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "num/fma.hpp"

#include "kernel_support.hpp"

namespace {

using vel::soft_fma;
using namespace vel::test;

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

// Checks one triple; returns false (after one readable failure) on a mismatch.
bool check(double a, double b, double c) {
    const double want = std::fma(a, b, c);
    const double got = soft_fma(a, b, c);
    if (same(want, got)) return true;
    ADD_FAILURE() << "soft_fma(" << show(a) << ", " << show(b) << ", " << show(c) << ") = " << show(got)
                  << ", want " << show(want);
    return false;
}

struct Triple {
    double a, b, c;
};

TEST(SoftFma, HardCases) {
    const Triple cases[] = {
        // exact cancellation gives +0; an inexact product leaves its rounding error
        {3.0, 5.0, -15.0},
        {-3.0, 5.0, 15.0},
        {0.1, 10.0, -1.0},
        {1.0 + 0x1p-52, 1.0 - 0x1p-52, -1.0},
        {0x1.fffffffffffffp-1, 0x1.fffffffffffffp-1, -0x1.ffffffffffffep-1},
        // ties: exactly half way rounds to even, a trace beyond decides
        {0x1p-26, 0x1p-27, 1.0},
        {3 * 0x1p-27, 0x1p-26, 1.0},
        {1.0 + 0x1p-52, 0x1p-53, 1.0},
        {-(1.0 + 0x1p-52), 0x1p-54, 1.0},
        {-1.0, 0x1p-54, 1.0},
        {1.0, 0x1p-53, -1.0 - 0x1p-52},
        // results in the subnormal range, and rounding up into the normal range
        {0x1p-600, 0x1p-500, kMinSub},
        {0x1.8p-538, 0x1p-537, 0.0},
        {0x1.8p-538, 0x1p-537, -kMinSub},
        {0x1p-1022, 0.5, 0x1p-1074},
        {0x1.fffffffffffffp-1, 0x1p-1022, kMinSub},
        {0x1.fffffffffffffp-538, 0x1p-485, 0.0},
        {-0x1.0000000000001p-600, 0x1.0000000000001p-474, 0x1p-1074},
        {0x1p-1074, 0.5, 0.0},
        {0x1p-1074, 0.5, -0.0},
        {0x1.8p-1074, 0.5, 0.0},
        {0x1p-1074, 0x1p-1074, 0x1p-1074},
        {0x1p-1074, -0x1p-1074, 0x1p-1074},
        {0x1p-1022, 1.5, -0x1p-1022},
        {0x1.0000000000001p-1022, 1.0, -0x1p-1022},
        // overflow, and the largest finite result reached by cancellation
        {DBL_MAX, 2.0, -DBL_MAX},
        {DBL_MAX, 1.0 + 0x1p-52, 0.0},
        {DBL_MAX, 1.0, 0x1p970},
        {DBL_MAX, 1.0, 0x1.0000000000001p969},
        {DBL_MAX, 1.0, 0x1p969},
        {-DBL_MAX, 1.0, -0x1p970},
        {0x1p1000, 0x1p100, -0x1p1023},
        {1e300, 1e300, -kInf},
        // signed zeros
        {0.0, 1.0, -0.0},
        {-0.0, 1.0, -0.0},
        {-0.0, -1.0, -0.0},
        {0.0, -5.0, 0.0},
        {-1e-300, 1e-300, 0.0},
        {-1e-300, 1e-300, -0.0},
        {1e-300, 1e-300, -0.0},
        {2.0, 3.0, -6.0},
        {-2.0, 3.0, 6.0},
        {0.0, 0.0, 0.0},
        {0.0, kInf, 1.0},
        // c = ±0 with an ordinary product
        {1.0 / 3, 3.0, 0.0},
        {1.0 / 3, -3.0, -0.0},
        // inf and NaN
        {kInf, 0.0, 1.0},
        {kInf, 1.0, -kInf},
        {kInf, -1.0, -kInf},
        {kInf, 2.0, 1.0},
        {1.0, 2.0, kInf},
        {1.0, 2.0, -kInf},
        {kNaN, 1.0, 1.0},
        {1.0, kNaN, 1.0},
        {1.0, 1.0, kNaN},
        {0.0, kInf, kNaN},
        {DBL_MAX, DBL_MAX, -kInf},
        // huge exponent gaps on either side
        {1.0, 1.0, 0x1p-1074},
        {1.0, 1.0, -0x1p-1074},
        {0x1p-1074, 0x1p-1074, 1.0},
        {-0x1p-1074, 0x1p-1074, 1.0},
        {-0x1p-1074, 0x1p-1074, 0x1p-1074},
        {0x1p-537, 0x1p-537, -0x1p-1074},
        {1e300, 1e300, 1.0},
        {1e300, 1e10, -1e-300},
        {0x1p-1000, 0x1p-1000, -DBL_MAX},
        {1.0, 0x1p-80, -0x1p-80},
        {1.0 + 0x1p-52, 1.0 + 0x1p-52, -0x1p-200},
        {1.0 + 0x1p-52, 1.0 - 0x1p-53, -0x1p-600},
        {-1.0, 0x1p-60, 0x1p60},
        // a product exactly half way, moved off the tie only by bits of c that
        // fall below the 128-bit window
        {1.0 + 0x1p-52, 1.5, 0x1.0000000000001p-126},
        {1.0 + 0x1p-52, 1.5, -0x1.0000000000001p-126},
        {1.0 + 0x1p-52, 1.5, -0x1p-300},
    };
    for (const Triple& t : cases) {
        check(t.a, t.b, t.c);
        check(-t.a, t.b, -t.c);
        check(t.b, t.a, t.c);
    }
}

// x = ±m 2^e with m uniform in [1, 2).
double scaled(std::mt19937_64& rng, int e) {
    const double m = from_bits(0x3ff0000000000000 | (rng() >> 12));
    return (rng() & 1 ? -1.0 : 1.0) * std::ldexp(m, e);
}

struct Distribution {
    const char* name;
    std::uint64_t seed;
    Triple (*draw)(std::mt19937_64&);
};

const Distribution kDistributions[] = {
    // Every bit pattern: NaNs, infinities, subnormals, all exponent gaps.
    {"random bits", 101,
     [](std::mt19937_64& rng) { return Triple{from_bits(rng()), from_bits(rng()), from_bits(rng())}; }},
    // c close to -a*b: deep cancellation, where the low product bits decide.
    {"cancellation", 102,
     [](std::mt19937_64& rng) {
         std::uniform_int_distribution<int> e(-40, 40);
         const double a = scaled(rng, e(rng)), b = scaled(rng, e(rng));
         double c = -(a * b);
         const int how = static_cast<int>(rng() % 4);
         if (how == 1) c = from_bits(bits(c) + (rng() % 9) - 4);
         if (how == 2) c *= 1.0 + std::ldexp(static_cast<double>(rng() >> 11), -53 - static_cast<int>(rng() % 60));
         if (how == 3) c = -c;
         return Triple{a, b, c};
     }},
    // Products and sums around the subnormal range.
    {"subnormal", 103,
     [](std::mt19937_64& rng) {
         std::uniform_int_distribution<int> e(-1130, -1000), f(-60, 60);
         const int pe = e(rng), ea = f(rng);
         const double c = rng() & 1 ? scaled(rng, e(rng)) : from_bits(rng() & 0x800fffffffffffff);
         return Triple{scaled(rng, ea), scaled(rng, pe - ea), c};
     }},
    // Products and sums around the overflow threshold.
    {"overflow", 104,
     [](std::mt19937_64& rng) {
         std::uniform_int_distribution<int> e(1015, 1030), f(-60, 60);
         const int pe = e(rng), ea = f(rng);
         const double c = rng() % 3 == 0 ? DBL_MAX * (rng() & 1 ? 1 : -1) : scaled(rng, 1023 - static_cast<int>(rng() % 60));
         return Triple{scaled(rng, ea), scaled(rng, pe - ea), c};
     }},
    // Exponents of the product and of c a random distance apart (up to ~200).
    {"gaps", 105,
     [](std::mt19937_64& rng) {
         std::uniform_int_distribution<int> e(-400, 400), gap(-200, 200);
         const int ea = e(rng), eb = e(rng);
         return Triple{scaled(rng, ea), scaled(rng, eb), scaled(rng, std::clamp(ea + eb + gap(rng), -1074, 1023))};
     }},
    // Short significands: many exact results and exact ties.
    {"short significands", 106,
     [](std::mt19937_64& rng) {
         auto shortd = [&](int e) {
             return std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() % 2048) - 1024), e);
         };
         std::uniform_int_distribution<int> e(-30, 30);
         const int ea = e(rng), eb = e(rng);
         return Triple{shortd(ea), shortd(eb), shortd(ea + eb + static_cast<int>(rng() % 70) - 10)};
     }},
    // a * 3 2^k is often exactly half way between two doubles; a small c, most of
    // whose bits are shifted out, decides the direction.
    {"ties", 107,
     [](std::mt19937_64& rng) {
         std::uniform_int_distribution<int> e(-20, 20), gap(50, 200);
         const double a = scaled(rng, e(rng));
         const double b = std::ldexp(rng() & 1 ? 1.5 : -1.5, e(rng));
         const int top = std::ilogb(a * b);
         return Triple{a, b, scaled(rng, top - gap(rng))};
     }},
};

void PrintTo(const Distribution& d, std::ostream* os) { *os << d.name; }

class SoftFmaRandom : public testing::TestWithParam<Distribution> {};

TEST_P(SoftFmaRandom, MatchesHardwareOnMillionsOfTriples) {
    std::mt19937_64 rng(GetParam().seed);
    int failures = 0;
    for (int n = 0; n < 1'000'000 && failures < 10; ++n) {
        const Triple t = GetParam().draw(rng);
        if (!check(t.a, t.b, t.c)) ++failures;
    }
}

INSTANTIATE_TEST_SUITE_P(Distributions, SoftFmaRandom, testing::ValuesIn(kDistributions),
                         [](const testing::TestParamInfo<Distribution>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace

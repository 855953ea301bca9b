// Natural and base-2 logarithm kernels, as templates over the fma policy.
//
// Table-driven: x = 2^k z with z near 1, z * invc - 1 = r exactly in one fma, and
// log x = k ln2 + log(1/invc) + log1p(r) with a short polynomial for log1p. Arguments
// close to 1 take a longer polynomial in x - 1 instead, so that the table's logc
// never cancels against k ln2 there. Only the products written with Fma::fma are
// fused; every other operation rounds on its own, in the order written.
#pragma once

#include <cstdint>
#include <limits>

#include "num/fma.hpp"
#include "num/kernel_tables.hpp"

namespace vel::kernels {

namespace log_constants {
inline constexpr double Ln2hi = 0x1.62e42fefa3800p-1;
inline constexpr double Ln2lo = 0x1.ef35793c76730p-45;
inline constexpr double A0 = -0x1.0000000000001p-1;
inline constexpr double A1 = 0x1.555555551305bp-2;
inline constexpr double A2 = -0x1.fffffffeb4590p-3;
inline constexpr double A3 = 0x1.999b324f10111p-3;
inline constexpr double A4 = -0x1.55575e506c89fp-3;
inline constexpr double B0 = -0x1p-1;
inline constexpr double B1 = 0x1.5555555555577p-2;
inline constexpr double B2 = -0x1.ffffffffffdcbp-3;
inline constexpr double B3 = 0x1.999999995dd0cp-3;
inline constexpr double B4 = -0x1.55555556745a7p-3;
inline constexpr double B5 = 0x1.24924a344de30p-3;
inline constexpr double B6 = -0x1.fffffa4423d65p-4;
inline constexpr double B7 = 0x1.c7184282ad6cap-4;
inline constexpr double B8 = -0x1.999eb43b068ffp-4;
inline constexpr double B9 = 0x1.78182f7afd085p-4;
inline constexpr double B10 = -0x1.5521375d145cdp-4;
}  // namespace log_constants

namespace log2_constants {
inline constexpr double InvLn2hi = 0x1.7154765200000p+0;
inline constexpr double InvLn2lo = 0x1.705fc2eefa200p-33;
inline constexpr double A0 = -0x1.71547652b8339p-1;
inline constexpr double A1 = 0x1.ec709dc3a04bep-2;
inline constexpr double A2 = -0x1.7154764702ffbp-2;
inline constexpr double A3 = 0x1.2776c50034c48p-2;
inline constexpr double A4 = -0x1.ec7b328ea92bcp-3;
inline constexpr double A5 = 0x1.a6225e117f92ep-3;
inline constexpr double B0 = -0x1.71547652b82fep-1;
inline constexpr double B1 = 0x1.ec709dc3a03f7p-2;
inline constexpr double B2 = -0x1.71547652b7c3fp-2;
inline constexpr double B3 = 0x1.2776c50f05be4p-2;
inline constexpr double B4 = -0x1.ec709dd768fe5p-3;
inline constexpr double B5 = 0x1.a61761ec4e736p-3;
inline constexpr double B6 = -0x1.7153fbc64a79bp-3;
inline constexpr double B7 = 0x1.484d154f01b4ap-3;
inline constexpr double B8 = -0x1.289e4a72c383cp-3;
inline constexpr double B9 = 0x1.0b32f285aee66p-3;
}  // namespace log2_constants

// The arguments both logarithms leave to their slow path: ±0, negatives, inf,
// NaN and subnormals. Returns true with the result in `result`, or false with `ix`
// replaced by the bits of a normalised subnormal (exponent field gone negative).
[[gnu::always_inline]] inline bool log_edge(double x, std::uint64_t& ix, double& result) {
    using kernel_bits::bits;
    if ((ix << 1) == 0) {
        result = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (ix == 0x7ff0000000000000) {
        result = x;
        return true;
    }
    if ((ix >> 63) != 0 || ((ix >> 52) & 0x7ff) == 0x7ff) {
        result = x != x ? x + x : std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    ix = bits(x * 0x1p52) - (std::uint64_t{52} << 52);
    return false;
}

template <class Fma>
[[gnu::always_inline]] inline double log_kernel(double x) {
    using namespace log_constants;
    using kernel_bits::bits;
    using kernel_bits::from_bits;
    std::uint64_t ix = bits(x);

    // 1 - 2^-4 <= x < 1 + 0x1.09p-4.
    if (ix - 0x3fee000000000000 < 0x3090000000000) {
        if (ix == 0x3ff0000000000000) return 0.0;
        const double r = x - 1.0;
        const double r2 = r * r;
        const double r3 = r * r2;
        const double q = Fma::fma(
            r3,
            Fma::fma(r3, Fma::fma(r3, B10, Fma::fma(r2, B9, Fma::fma(r, B8, B7))),
                     Fma::fma(r2, B6, Fma::fma(r, B5, B4))),
            Fma::fma(r2, B3, Fma::fma(r, B2, B1)));
        // r*r*B0 carries most of the error of the result: take it from the top
        // 26 bits of r, where it is exact, and add the rest as a correction.
        double w = r * 0x1p27;
        const double rhi = (r + w) - w;
        const double rlo = r - rhi;
        w = rhi * rhi * B0;
        const double hi = r + w;
        double lo = (r - hi) + w;
        lo = Fma::fma(B0 * rlo, rhi + r, lo);
        return hi + Fma::fma(r3, q, lo);
    }
    if ((ix >> 48) - 0x0010 >= 0x7fe0) {
        double result;
        if (log_edge(x, ix, result)) return result;
    }

    // x = 2^k z with z in [0x1.6p-1, 0x1.6p0).
    const std::uint64_t tmp = ix - 0x3fe6000000000000;
    const int i = static_cast<int>((tmp >> 45) % 128);
    const int k = static_cast<int>(static_cast<std::int64_t>(tmp) >> 52);
    const double z = from_bits(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const double invc = kernel_tables::log_table[i].invc;
    const double logc = kernel_tables::log_table[i].logc;

    const double r = Fma::fma(z, invc, -1.0);
    const double kd = k;
    const double w = Fma::fma(kd, Ln2hi, logc);
    const double hi = w + r;
    const double lo = Fma::fma(kd, Ln2lo, (w - hi) + r);

    const double r2 = r * r;
    return hi + Fma::fma(r * r2, Fma::fma(r2, Fma::fma(r, A4, A3), Fma::fma(r, A2, A1)),
                         Fma::fma(r2, A0, lo));
}

template <class Fma>
[[gnu::always_inline]] inline double log2_kernel(double x) {
    using namespace log2_constants;
    using kernel_bits::bits;
    using kernel_bits::from_bits;
    std::uint64_t ix = bits(x);

    // 1 - 0x1.5b51p-5 <= x < 1 + 0x1.6ab2p-5.
    if (ix - 0x3feea4af00000000 < 0x210aa00000000) {
        if (ix == 0x3ff0000000000000) return 0.0;
        const double r = x - 1.0;
        // r / ln2 as hi + lo, exact to about 2^-100 relative.
        const double hi = r * InvLn2hi;
        const double lo = Fma::fma(r, InvLn2lo, Fma::fma(r, InvLn2hi, -hi));
        const double r2 = r * r;
        const double r4 = r2 * r2;
        const double q = Fma::fma(r, B1, B0);
        const double y = Fma::fma(r2, q, hi);
        const double lo2 = Fma::fma(r2, q, hi - y);
        const double p1 = Fma::fma(r2, Fma::fma(r, B5, B4), Fma::fma(r, B3, B2));
        const double p2 = Fma::fma(r2, Fma::fma(r, B9, B8), Fma::fma(r, B7, B6));
        return y + Fma::fma(r4, Fma::fma(r4, p2, p1), lo + lo2);
    }
    if ((ix >> 48) - 0x0010 >= 0x7fe0) {
        double result;
        if (log_edge(x, ix, result)) return result;
    }

    const std::uint64_t tmp = ix - 0x3fe6000000000000;
    const int i = static_cast<int>((tmp >> 46) % 64);
    const int k = static_cast<int>(static_cast<std::int64_t>(tmp) >> 52);
    const double z = from_bits(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const double invc = kernel_tables::log2_table[i].invc;
    const double logc = kernel_tables::log2_table[i].logc;
    const double kd = k;

    const double r = Fma::fma(z, invc, -1.0);
    const double t1 = r * InvLn2hi;
    const double t2 = Fma::fma(r, InvLn2lo, Fma::fma(r, InvLn2hi, -t1));
    const double t3 = kd + logc;
    const double hi = t3 + t1;
    const double lo = ((t3 - hi) + t1) + t2;

    const double r2 = r * r;
    const double p =
        Fma::fma(r2 * r2, Fma::fma(r, A5, A4), Fma::fma(r2, Fma::fma(r, A3, A2), Fma::fma(r, A1, A0)));
    return hi + Fma::fma(r2, p, lo);
}

}  // namespace vel::kernels

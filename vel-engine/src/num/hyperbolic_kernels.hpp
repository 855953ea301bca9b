// expm1 and the hyperbolic kernels, as templates over the fma policy.
//
// fdlibm's formulas and thresholds. expm1 reduces x = k ln2 + r (r split into the
// reduced argument and a correction c), evaluates e^r - 1 with a rational form in
// r^2/2 and reassembles with whichever of the fdlibm formulas keeps the cancellation
// exact for that k. The hyperbolic functions build on expm1 where e^x - 1 is small
// and on exp beyond. Only the products written with Fma::fma are fused.
#pragma once

#include <cstdint>
#include <limits>

#include "num/exp_pow_kernels.hpp"
#include "num/fma.hpp"

namespace vel::kernels {

namespace expm1_constants {
inline constexpr double o_threshold = 0x1.62e42fefa39efp+9;
inline constexpr double ln2_hi = 0x1.62e42fee00000p-1;
inline constexpr double ln2_lo = 0x1.a39ef35793c76p-33;
inline constexpr double invln2 = 0x1.71547652b82fep+0;
inline constexpr double Q1 = -0x1.11111111110f4p-5;
inline constexpr double Q2 = 0x1.a01a019fe5585p-10;
inline constexpr double Q3 = -0x1.4ce199eaadbb7p-14;
inline constexpr double Q4 = 0x1.0cfca86e65239p-18;
inline constexpr double Q5 = -0x1.afdb76e09c32dp-23;
}  // namespace expm1_constants

// High 32 bits of |x|.
[[gnu::always_inline]] inline std::uint32_t abs_high_word(double x) {
    return static_cast<std::uint32_t>(kernel_bits::bits(x) >> 32) & 0x7fffffff;
}

// 2^k for -1022 <= k <= 1023.
[[gnu::always_inline]] inline double two_to(int k) {
    return kernel_bits::from_bits(static_cast<std::uint64_t>(1023 + k) << 52);
}

template <class Fma>
[[gnu::always_inline]] inline double expm1_kernel(double x) {
    using namespace expm1_constants;
    using kernel_bits::bits;
    using kernel_bits::from_bits;
    const std::uint32_t hx = abs_high_word(x);
    const bool negative = (bits(x) >> 63) != 0;

    if (hx >= 0x4043687a) {  // |x| >= 56 ln2: e^x - 1 is -1 or e^x
        if (hx >= 0x40862e42) {
            if (hx >= 0x7ff00000) {
                if ((bits(x) << 1) != (std::uint64_t{0x7ff0000000000000} << 1)) return x + x;
                return negative ? -1.0 : x;
            }
            if (x > o_threshold) return kInf;
        }
        if (negative) return -1.0;
    }

    int k;
    double c = 0.0;
    if (hx > 0x3fd62e42) {  // |x| > ln2/2: reduce
        double hi, lo;
        if (hx < 0x3ff0a2b2) {  // and |x| < 1.5 ln2: k = ±1
            k = negative ? -1 : 1;
            const double kd = k;
            hi = x - kd * ln2_hi;
            lo = kd * ln2_lo;
            x = hi - lo;
            c = (hi - x) - lo;
        } else {
            k = static_cast<int>(Fma::fma(x, invln2, negative ? -0.5 : 0.5));
            const double kd = k;
            hi = Fma::fma(kd, -ln2_hi, x);  // exact: ln2_hi has 32 bits
            const double reduced = Fma::fma(-kd, ln2_lo, hi);
            c = Fma::fma(-kd, ln2_lo, hi - reduced);
            x = reduced;
        }
    } else if (hx < 0x3c900000) {  // |x| < 2^-54
        return x;
    } else {
        k = 0;
    }

    const double hfx = 0.5 * x;
    const double hxs = x * hfx;
    const double hxs2 = hxs * hxs;
    const double hxs4 = hxs2 * hxs2;
    const double r1 = Fma::fma(hxs4, Fma::fma(hxs, Q5, Q4),
                               Fma::fma(hxs2, Fma::fma(hxs, Q3, Q2), Fma::fma(hxs, Q1, 1.0)));
    const double t = Fma::fma(-r1, hfx, 3.0);
    double e = ((r1 - t) / Fma::fma(-x, t, 6.0)) * hxs;
    if (k == 0) return x - Fma::fma(x, e, -hxs);

    e = Fma::fma(x, e - c, -c) - hxs;
    if (k == -1) return Fma::fma(x - e, 0.5, -0.5);
    if (k == 1) {
        if (x < -0.25) return -2.0 * (e - (x + 0.5));
        return Fma::fma(x - e, 2.0, 1.0);
    }
    if (k <= -2 || k > 56) {
        // 1 is negligible beside e^x, or e^x beside 1: scale through the
        // exponent field (k = 1024 still fits, as y < 1 there).
        double y = (x - e) + 1.0;
        y = from_bits(bits(y) + (static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) << 52));
        return y - 1.0;
    }
    if (k < 20) return ((x - e) + (1.0 - two_to(-k))) * two_to(k);
    return ((x - (e + two_to(-k))) + 1.0) * two_to(k);
}

template <class Fma>
[[gnu::always_inline]] inline double sinh_kernel(double x) {
    const std::uint32_t hx = abs_high_word(x);
    if (hx >= 0x7ff00000) return x + x;
    const double h = (kernel_bits::bits(x) >> 63) != 0 ? -0.5 : 0.5;
    const double ax = x < 0 ? -x : x;
    if (hx < 0x40360000) {  // |x| < 22
        if (hx < 0x3e300000) return x;
        const double t = expm1_kernel<Fma>(ax);
        if (hx < 0x3ff00000) return h * (2.0 * t - t * t / (t + 1.0));
        return h * (t + t / (t + 1.0));
    }
    if (hx < 0x40862e42) return h * exp_kernel<Fma>(ax);
    // e^|x| overflows but e^|x|/2 may not: square e^(|x|/2) in two halves.
    if (kernel_bits::bits(ax) <= 0x408633ce8fb9f87d) {
        const double w = exp_kernel<Fma>(0.5 * ax);
        return (h * w) * w;
    }
    return x * 1e307;
}

template <class Fma>
[[gnu::always_inline]] inline double cosh_kernel(double x) {
    const std::uint32_t hx = abs_high_word(x);
    const double ax = x < 0 ? -x : x;
    if (hx < 0x3fd62e43) {  // |x| < ln2/2
        if (hx < 0x3c800000) return 1.0;
        const double t = expm1_kernel<Fma>(ax);
        return 1.0 + t * t / ((t + 1.0) * 2.0);
    }
    if (hx < 0x40360000) {
        const double t = exp_kernel<Fma>(ax);
        return 0.5 / t + 0.5 * t;
    }
    if (hx < 0x40862e42) return 0.5 * exp_kernel<Fma>(ax);
    if (kernel_bits::bits(ax) <= 0x408633ce8fb9f87d) {
        const double w = exp_kernel<Fma>(0.5 * ax);
        return (0.5 * w) * w;
    }
    if (hx >= 0x7ff00000) return x * x;
    return kInf;
}

template <class Fma>
[[gnu::always_inline]] inline double tanh_kernel(double x) {
    const std::uint32_t hx = abs_high_word(x);
    const bool negative = (kernel_bits::bits(x) >> 63) != 0;
    if (hx >= 0x7ff00000) return negative ? 1.0 / x - 1.0 : 1.0 / x + 1.0;
    double z;
    if (hx < 0x40360000) {  // |x| < 22
        if (x == 0) return x;
        if (hx < 0x3c800000) return x * (1.0 + x);
        const double ax = x < 0 ? -x : x;
        if (hx >= 0x3ff00000) {
            const double t = expm1_kernel<Fma>(2.0 * ax);
            z = 1.0 - 2.0 / (t + 2.0);
        } else {
            const double t = expm1_kernel<Fma>(-2.0 * ax);
            z = -t / (t + 2.0);
        }
    } else {
        z = 1.0;
    }
    return negative ? -z : z;
}

}  // namespace vel::kernels

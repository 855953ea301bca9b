// Exponential and power kernels, as templates over the fma policy.
//
// exp: x = k ln2/128 + r with |r| <= ln2/256, e^x = 2^(k/128) e^r, 2^(k/128) from the
// 128-row table as scale * (1 + tail) and e^r - 1 by a short polynomial. pow: the
// logarithm of x in double-double from its own finer table, times y, then the same
// exponential with the low part of the product folded into r. Only the products
// written with Fma::fma are fused; everything else rounds on its own, in order.
#pragma once

#include <cstdint>
#include <limits>

#include "num/fma.hpp"
#include "num/kernel_tables.hpp"

namespace vel::kernels {

namespace exp_constants {
inline constexpr double InvLn2N = 0x1.71547652b82fep+7;
inline constexpr double Shift = 0x1.8p+52;
inline constexpr double NegLn2hiN = -0x1.62e42fefa0000p-8;
inline constexpr double NegLn2loN = -0x1.cf79abc9e3b3ap-47;
inline constexpr double C2 = 0x1.ffffffffffdbdp-2;
inline constexpr double C3 = 0x1.555555555543cp-3;
inline constexpr double C4 = 0x1.55555cf172b91p-5;
inline constexpr double C5 = 0x1.1111167a4d017p-7;
}  // namespace exp_constants

namespace pow_constants {
inline constexpr double Ln2hi = 0x1.62e42fefa3800p-1;
inline constexpr double Ln2lo = 0x1.ef35793c76730p-45;
inline constexpr double A0 = -0x1p-1;
inline constexpr double A1 = -0x1.5555555555560p-1;
inline constexpr double A2 = 0x1.0000000000006p-1;
inline constexpr double A3 = 0x1.999999959554ep-1;
inline constexpr double A4 = -0x1.555555529a47ap-1;
inline constexpr double A5 = -0x1.2495b9b4845e9p+0;
inline constexpr double A6 = 0x1.0002b8b263fc3p+0;
// Added to ki before it is shifted into the exponent: lands on the sign bit.
inline constexpr std::uint64_t SignBias = 0x40000;
}  // namespace pow_constants

inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A result far beyond the doubles, made by a multiplication that leaves the range, so
// that the thread's floating-point status shows the underflow or the overflow as it does
// for any other operation (the factors are read through volatile, which keeps the
// compiler from folding the product away): zero or infinity of the given sign.
[[gnu::noinline]] inline double underflow_result(bool negative) {
    volatile double tiny = 0x1p-767;
    const double t = tiny;
    return (negative ? -t : t) * t;
}
[[gnu::noinline]] inline double overflow_result(bool negative) {
    volatile double huge = 0x1p769;
    const double h = huge;
    return (negative ? -h : h) * h;
}

// The result when 2^(k/128) alone over- or underflows, though the result may not:
// scale it by 2^-1009 (k > 0) or 2^1022 (k < 0) and rescale at the end. For results
// in the subnormal range, y is first rounded as 1 + y, at the precision the final
// subnormal will have, so that the last multiplication rounds exactly once.
template <class Fma>
[[gnu::always_inline]] inline double exp_scale_step(double tmp, std::uint64_t sbits, std::uint64_t ki) {
    using kernel_bits::from_bits;
    if ((ki & 0x80000000) == 0) {
        const double scale = from_bits(sbits - (std::uint64_t{1009} << 52));
        return 0x1p1009 * Fma::fma(scale, tmp, scale);
    }
    sbits += std::uint64_t{1022} << 52;
    const double scale = from_bits(sbits);
    double y = scale * tmp + scale;
    if ((y < 0 ? -y : y) < 1.0) {
        const double one = y < 0.0 ? -1.0 : 1.0;
        double lo = scale * tmp + (scale - y);
        const double hi = one + y;
        lo = ((one - hi) + y) + lo;
        y = (hi + lo) - one;
        if (y == 0) y = from_bits(sbits & 0x8000000000000000);
        // The rounding above happened among normal numbers, so nothing has shown that the
        // result fell below them: say so, as any other operation that leaves the range does.
        (void)underflow_result(false);
    }
    return 0x1p-1022 * y;
}

// e^(x + xtail) (xtail only when WithTail) with the sign bit of sign_bias << 45 on
// the result; Large when |x| >= 512. The callers have dealt with their edges.
template <class Fma, bool Large, bool WithTail>
[[gnu::always_inline]] inline double exp_core(double x, double xtail, std::uint64_t sign_bias) {
    using namespace exp_constants;
    using kernel_bits::bits;
    using kernel_bits::from_bits;
    double kd = Fma::fma(x, InvLn2N, Shift);
    const std::uint64_t ki = bits(kd);
    kd -= Shift;
    double r = Fma::fma(kd, NegLn2hiN, x);
    r = Fma::fma(kd, NegLn2loN, r);
    if constexpr (WithTail) r += xtail;
    const auto& row = kernel_tables::exp_table[ki % 128];
    const double tail = row.tail;
    const std::uint64_t sbits = row.sbits + ((ki + sign_bias) << 45);
    const double r2 = r * r;
    const double tmp = Fma::fma(r2 * r2, Fma::fma(r, C5, C4), Fma::fma(r2, Fma::fma(r, C3, C2), r + tail));
    if constexpr (Large) {
        return exp_scale_step<Fma>(tmp, sbits, ki);
    } else {
        const double scale = from_bits(sbits);
        return Fma::fma(scale, tmp, scale);
    }
}

template <class Fma>
[[gnu::always_inline]] inline double exp_kernel(double x) {
    using kernel_bits::bits;
    const std::uint64_t ix = bits(x);
    const std::uint32_t abstop = (ix >> 52) & 0x7ff;
    // One test sends |x| < 2^-54 and |x| >= 512 aside.
    if (abstop - 969 >= 63) {
        if (abstop < 969) return 1.0 + x;
        if (abstop >= 1033) {
            if (ix == 0xfff0000000000000) return 0.0;
            if (abstop == 0x7ff) return 1.0 + x;
            return (ix >> 63) != 0 ? underflow_result(false) : overflow_result(false);
        }
        return exp_core<Fma, true, false>(x, 0.0, 0);
    }
    return exp_core<Fma, false, false>(x, 0.0, 0);
}

// log(x) as hi + tail, for x given by its bits: positive, normal or normalised.
template <class Fma>
[[gnu::always_inline]] inline double pow_log(std::uint64_t ix, double& ltail) {
    using namespace pow_constants;
    using kernel_bits::from_bits;
    const std::uint64_t tmp = ix - 0x3fe6955500000000;
    const int i = static_cast<int>((tmp >> 45) % 128);
    const int k = static_cast<int>(static_cast<std::int64_t>(tmp) >> 52);
    const double z = from_bits(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const double kd = k;
    const auto& row = kernel_tables::pow_log_table[i];

    // invc has few bits, so r is exact.
    const double r = Fma::fma(z, row.invc, -1.0);
    const double t1 = Fma::fma(kd, Ln2hi, row.logc);
    const double t2 = t1 + r;
    const double lo1 = Fma::fma(kd, Ln2lo, row.logctail);
    const double lo2 = (t1 - t2) + r;

    const double ar = A0 * r;
    const double ar2 = r * ar;
    const double ar3 = r * ar2;
    const double hi = t2 + ar2;
    const double lo3 = Fma::fma(ar, r, -ar2);
    const double lo4 = (t2 - hi) + ar2;
    const double q = Fma::fma(ar2, Fma::fma(ar2, Fma::fma(r, A6, A5), Fma::fma(r, A4, A3)), Fma::fma(r, A2, A1));
    const double lo = Fma::fma(ar3, q, ((lo2 + lo1) + lo3) + lo4);
    const double l = hi + lo;
    ltail = (hi - l) + lo;
    return l;
}

// y's class when it is finite and nonzero: 0 not an integer, 1 odd, 2 even.
[[gnu::always_inline]] inline int pow_integer_class(std::uint64_t iy) {
    const int e = static_cast<int>((iy >> 52) & 0x7ff);
    if (e < 1023) return 0;
    if (e > 1075) return 2;
    if ((iy & ((std::uint64_t{1} << (1075 - e)) - 1)) != 0) return 0;
    if ((iy & (std::uint64_t{1} << (1075 - e))) != 0) return 1;
    return 2;
}

// ±0, ±inf or NaN.
[[gnu::always_inline]] inline bool zero_inf_nan(std::uint64_t i) {
    return 2 * i - 1 >= 2 * std::uint64_t{0x7ff0000000000000} - 1;
}

template <class Fma>
[[gnu::always_inline]] inline double pow_kernel(double x, double y) {
    using namespace pow_constants;
    using kernel_bits::bits;
    std::uint64_t sign_bias = 0;
    std::uint64_t ix = bits(x);
    const std::uint64_t iy = bits(y);
    std::uint32_t topx = ix >> 52;
    const std::uint32_t topy = iy >> 52;
    constexpr std::uint64_t one_bits = 0x3ff0000000000000;
    constexpr std::uint64_t inf_bits = 0x7ff0000000000000;

    // Fast path: x positive and normal, 2^-65 <= |y| < 2^63.
    if (topx - 1 >= 0x7fe || (topy & 0x7ff) - 0x3be >= 0x80) {
        if (zero_inf_nan(iy)) {
            if (2 * iy == 0 || ix == one_bits) return 1.0;
            if (2 * ix > 2 * inf_bits || 2 * iy > 2 * inf_bits) return x + y;
            if (2 * ix == 2 * one_bits) return 1.0;
            if ((2 * ix < 2 * one_bits) == ((iy >> 63) == 0)) return 0.0;
            return kInf;
        }
        if (zero_inf_nan(ix)) {
            double x2 = x * x;
            if ((ix >> 63) != 0 && pow_integer_class(iy) == 1) x2 = -x2;
            return (iy >> 63) != 0 ? 1 / x2 : x2;
        }
        // x and y are finite and nonzero from here on.
        if ((ix >> 63) != 0) {
            const int yint = pow_integer_class(iy);
            if (yint == 0) return std::numeric_limits<double>::quiet_NaN();
            if (yint == 1) sign_bias = SignBias;
            ix &= 0x7fffffffffffffff;
            topx &= 0x7ff;
        }
        if ((topy & 0x7ff) - 0x3be >= 0x80) {
            // |y| is tiny, or so large that it is an even integer: no sign bias.
            if (ix == one_bits) return 1.0;
            if ((topy & 0x7ff) < 0x3be) return ix > one_bits ? 1.0 + y : 1.0 - y;
            return (ix > one_bits) == (topy < 0x800) ? overflow_result(false) : underflow_result(false);
        }
        if (topx == 0) {
            ix = bits(x * 0x1p52);
            ix &= 0x7fffffffffffffff;
            ix -= std::uint64_t{52} << 52;
        }
    }

    double ltail;
    const double l = pow_log<Fma>(ix, ltail);
    const double ehi = y * l;
    const double elo = Fma::fma(y, ltail, Fma::fma(y, l, -ehi));

    const std::uint32_t abstop = (bits(ehi) >> 52) & 0x7ff;
    if (abstop - 969 >= 63) {
        if (abstop < 969) {
            const double one = 1.0 + ehi;
            return sign_bias != 0 ? -one : one;
        }
        if (abstop >= 1033) {
            const bool negative_result = sign_bias != 0;
            if ((bits(ehi) >> 63) != 0) return underflow_result(negative_result);
            return overflow_result(negative_result);
        }
        return exp_core<Fma, true, true>(ehi, elo, sign_bias);
    }
    return exp_core<Fma, false, true>(ehi, elo, sign_bias);
}

}  // namespace vel::kernels

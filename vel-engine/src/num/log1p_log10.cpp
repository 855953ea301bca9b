// The public log1p and decimal logarithm kernels.
//
// log1p is fdlibm's, step for step: it has no fused operation, so one build serves
// every processor. log10 sits on log_f64's steps and is built for processors with
// and without FMA like the other kernels.
#include <cstdint>
#include <limits>

#include "num/fma.hpp"
#include "num/log10_kernel.hpp"
#include "num/num.hpp"

namespace vel {

namespace {

constexpr double ln2_hi = 6.93147180369123816490e-01;  // 0x3fe62e42fee00000
constexpr double ln2_lo = 1.90821492927058770002e-10;  // 0x3dea39ef35793c76
constexpr double Lp1 = 6.666666666666735130e-01;
constexpr double Lp2 = 3.999999999940941908e-01;
constexpr double Lp3 = 2.857142874366239149e-01;
constexpr double Lp4 = 2.222219843214978396e-01;
constexpr double Lp5 = 1.818357216161805012e-01;
constexpr double Lp6 = 1.531383769920937332e-01;
constexpr double Lp7 = 1.479819860511658591e-01;

std::int32_t high_word(double x) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(kernel_bits::bits(x) >> 32));
}

double with_high_word(double x, std::int32_t high) {
    const std::uint64_t low = kernel_bits::bits(x) & 0xffffffff;
    return kernel_bits::from_bits((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low);
}

}  // namespace

double log1p_f64(double x) {
    const std::int32_t hx = high_word(x);
    const std::int32_t ax = hx & 0x7fffffff;
    double f = 0.0, c = 0.0;
    std::int32_t hu = 0;
    int k = 1;

    if (hx < 0x3fda827a) {  // x < 0.41422
        if (ax >= 0x3ff00000) {  // x <= -1 (or a NaN with its sign bit set)
            if (x == -1.0) return -std::numeric_limits<double>::infinity();
            return x != x ? x + x : std::numeric_limits<double>::quiet_NaN();
        }
        if (ax < 0x3e200000) {  // |x| < 2^-29
            if (ax < 0x3c900000) return x;  // |x| < 2^-54
            return x - x * x * 0.5;
        }
        if (hx > 0 || hx <= static_cast<std::int32_t>(0xbfd2bec3)) {
            // -0.2929 < x < 0.41422: log1p(x) directly, no reduction.
            k = 0;
            f = x;
            hu = 1;
        }
    }
    if (hx >= 0x7ff00000) return x + x;

    if (k != 0) {
        double u;
        if (hx < 0x43400000) {
            u = 1.0 + x;
            hu = high_word(u);
            k = (hu >> 20) - 1023;
            // 1 + x lost the low bits of x; c / u puts them back to first order.
            c = k > 0 ? 1.0 - (u - x) : x - (u - 1.0);
            c /= u;
        } else {
            u = x;  // 1 is below the last bit of x
            hu = high_word(u);
            k = (hu >> 20) - 1023;
            c = 0;
        }
        hu &= 0x000fffff;
        // u = 2^k (1 + f) with 1 + f in [sqrt(2)/2, sqrt(2)).
        if (hu < 0x6a09e) {
            u = with_high_word(u, hu | 0x3ff00000);
        } else {
            k += 1;
            u = with_high_word(u, hu | 0x3fe00000);
            hu = (0x00100000 - hu) >> 2;
        }
        f = u - 1.0;
    }

    const double hfsq = 0.5 * f * f;
    if (hu == 0) {  // |f| < 2^-20
        if (f == 0.0) {
            if (k == 0) return 0.0;
            c += k * ln2_lo;
            return k * ln2_hi + c;
        }
        const double r = hfsq * (1.0 - 0.66666666666666666 * f);
        if (k == 0) return f - r;
        return k * ln2_hi - ((r - (k * ln2_lo + c)) - f);
    }
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double r = z * (Lp1 + z * (Lp2 + z * (Lp3 + z * (Lp4 + z * (Lp5 + z * (Lp6 + z * Lp7))))));
    if (k == 0) return f - (hfsq - s * (hfsq + r));
    return k * ln2_hi - ((hfsq - (s * (hfsq + r) + (k * ln2_lo + c))) - f);
}

__attribute__((target_clones("fma", "default"))) double log10_f64(double x) {
    return kernels::log10_kernel<HardwareFma>(x);
}

}  // namespace vel

// Decimal logarithm kernel, as a template over the fma policy of log_kernel.
#pragma once

#include <cstdint>
#include <limits>

#include "num/fma.hpp"
#include "num/log_kernels.hpp"

namespace vel::kernels {

namespace log10_constants {
// log10(2) = H + T, with the 13 low bits of H clear so that E * H is exact for any
// binary exponent E; R = 1/ln 10.
inline constexpr double H = 0x1.34413509f6000p-2;
inline constexpr double T = 0x1.9fef311f12b36p-42;
inline constexpr double R = 0x1.bcb7b1526e50ep-2;
}  // namespace log10_constants

// log10 x = E log10(2) + log(m) / ln 10 with x = 2^E m. m is taken in [0.5, 1) below
// 1 and in [1, 2) from 1 on, so that E = 0 for every x in [0.5, 2) and x = 1 gives
// an exact 0.
template <class Fma>
[[gnu::always_inline]] inline double log10_kernel(double x) {
    using namespace log10_constants;
    using kernel_bits::bits;
    using kernel_bits::from_bits;
    std::uint64_t ix = bits(x);
    int bias = 1023;
    if (static_cast<std::int64_t>(ix) < 0x0010000000000000) {
        if ((ix << 1) == 0) return -std::numeric_limits<double>::infinity();
        if ((ix >> 63) != 0) return from_bits(0x7ff8000000000000);
        x *= 0x1p54;  // subnormal: scale into the normal range
        ix = bits(x);
        bias = 1077;
    }
    if (ix > 0x7fefffffffffffff) return x + x;

    const int e = static_cast<int>(ix >> 52) - bias;
    const int below_one = e < 0 ? 1 : 0;
    const double m = from_bits((ix & 0x000fffffffffffff) | (static_cast<std::uint64_t>(1023 - below_one) << 52));
    const double big_e = e + below_one;
    const double l = log_kernel<Fma>(m);
    return big_e * H + (l * R + big_e * T);
}

}  // namespace vel::kernels

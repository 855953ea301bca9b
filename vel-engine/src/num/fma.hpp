// Fused multiply-add for the kernels, as a policy type.
//
// The kernels are written once, as templates over the policy, so that the build we
// ship (HardwareFma) and the all-software build (SoftFma) run the same steps. Both
// round a * b + c once, so the two give the same bits; the tests hold them to it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace vel {

// a * b + c rounded once to nearest-even, in integer arithmetic only: exact for
// every input, including subnormal results, overflow, signed zeros, inf and NaN.
double soft_fma(double a, double b, double c);

// std::fma is one instruction inside a function compiled for a processor with FMA
// (the kernels' "fma" clones); elsewhere it calls the C library's fma, which is
// correctly rounded as well.
struct HardwareFma {
    [[gnu::always_inline]] static double fma(double a, double b, double c) {
        return std::fma(a, b, c);
    }
};

struct SoftFma {
    static double fma(double a, double b, double c) { return soft_fma(a, b, c); }
};

namespace kernel_bits {

[[gnu::always_inline]] inline std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

[[gnu::always_inline]] inline double from_bits(std::uint64_t b) {
    return std::bit_cast<double>(b);
}

}  // namespace kernel_bits

}  // namespace vel

// The public expm1 and hyperbolic kernels, built for processors with and without
// FMA and picked at load time; both builds give the same bits.
#include "num/hyperbolic_kernels.hpp"
#include "num/num.hpp"

namespace vel {

__attribute__((target_clones("fma", "default"))) double expm1_f64(double x) {
    return kernels::expm1_kernel<HardwareFma>(x);
}

__attribute__((target_clones("fma", "default"))) double sinh_f64(double x) {
    return kernels::sinh_kernel<HardwareFma>(x);
}

__attribute__((target_clones("fma", "default"))) double cosh_f64(double x) {
    return kernels::cosh_kernel<HardwareFma>(x);
}

__attribute__((target_clones("fma", "default"))) double tanh_f64(double x) {
    return kernels::tanh_kernel<HardwareFma>(x);
}

}  // namespace vel

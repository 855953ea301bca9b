// The public exponential and power kernels.
//
// Each is built twice, for processors with and without FMA, and picked once at
// load time: with FMA every Fma::fma is one instruction, without it a call to the
// C library's correctly rounded fma. Both give the same bits.
#include "num/exp_pow_kernels.hpp"
#include "num/num.hpp"

namespace vel {

__attribute__((target_clones("fma", "default"))) double exp_f64(double x) {
    return kernels::exp_kernel<HardwareFma>(x);
}

__attribute__((target_clones("fma", "default"))) double pow_f64(double x, double y) {
    return kernels::pow_kernel<HardwareFma>(x, y);
}

}  // namespace vel

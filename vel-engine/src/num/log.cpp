// The public natural and base-2 logarithm kernels, built for processors with and
// without FMA and picked at load time; both builds give the same bits.
#include "num/log_kernels.hpp"
#include "num/num.hpp"

namespace vel {

__attribute__((target_clones("fma", "default"))) double log_f64(double x) {
    return kernels::log_kernel<HardwareFma>(x);
}

__attribute__((target_clones("fma", "default"))) double log2_f64(double x) {
    return kernels::log2_kernel<HardwareFma>(x);
}

}  // namespace vel

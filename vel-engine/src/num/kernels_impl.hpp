// All double-precision kernels as templates over the fma policy (HardwareFma or
// SoftFma). The public functions of num.hpp instantiate HardwareFma; the tests
// instantiate SoftFma as well and compare the two bit for bit.
#pragma once

#include "num/exp_pow_kernels.hpp"
#include "num/fma.hpp"
#include "num/hyperbolic_kernels.hpp"
#include "num/log10_kernel.hpp"
#include "num/log_kernels.hpp"

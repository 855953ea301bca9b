// Constant tables shared by the exponential, logarithm and power kernels.
#pragma once

#include <cstdint>

namespace vel::kernel_tables {

struct ExpRow {
    double tail;          // (2^(k/128) - H) / H, H = 2^(k/128) rounded
    std::uint64_t sbits;  // bits(H) - (k << 45)
};

struct LogRow {
    double invc;
    double logc;
};

struct PowLogRow {
    double invc;
    double zero;  // always 0; keeps the published 32-byte row layout
    double logc;
    double logctail;
};

extern const ExpRow exp_table[128];
extern const LogRow log_table[128];
extern const LogRow log2_table[64];
extern const PowLogRow pow_log_table[128];

}  // namespace vel::kernel_tables

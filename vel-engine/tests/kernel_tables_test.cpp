// Every row of the kernels' tables, recomputed from what the row must be with
// MPFR at 200 bits.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "num/kernel_tables.hpp"

#include "kernel_support.hpp"

namespace {

using namespace vel::kernel_tables;
using namespace vel::test;

// A 200-bit MPFR number that cleans up after itself.
struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, 200); }
    explicit Big(double d) : Big() { mpfr_set_d(v, d, MPFR_RNDN); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    double nearest() const { return mpfr_get_d(v, MPFR_RNDN); }
};

// 200 bits leave any double rounding of the checks below far out of reach.

TEST(ExpTable, EachRowIsTwoToKOver128SplitIntoScaleAndTail) {
    for (int k = 0; k < 128; ++k) {
        Big v, diff;
        mpfr_set_si(v.v, k, MPFR_RNDN);
        mpfr_div_ui(v.v, v.v, 128, MPFR_RNDN);  // exact
        mpfr_exp2(v.v, v.v, MPFR_RNDN);
        const double h = v.nearest();
        mpfr_sub_d(diff.v, v.v, h, MPFR_RNDN);
        mpfr_div_d(diff.v, diff.v, h, MPFR_RNDN);
        const double tail = diff.nearest();
        EXPECT_EQ(bits(exp_table[k].tail), bits(tail)) << "row " << k << ": " << show(exp_table[k].tail);
        EXPECT_EQ(exp_table[k].sbits, bits(h) - (std::uint64_t(k) << 45)) << "row " << k;
    }
    EXPECT_EQ(bits(exp_table[127].tail), 0x3c5305c14160cc89u);
    EXPECT_EQ(exp_table[127].sbits, 0x3feff3c22b8f71f1u);
}

TEST(PowLogTable, EachRowFollowsFromTheCentreOfItsInterval) {
    constexpr std::uint64_t off = 0x3fe6955500000000;
    for (int i = 0; i < 128; ++i) {
        const PowLogRow& row = pow_log_table[i];
        const double lo = from_bits(off + (std::uint64_t(i) << 45));
        const double hi = from_bits(off + (std::uint64_t(i + 1) << 45));
        Big centre(lo);
        mpfr_add_d(centre.v, centre.v, hi, MPFR_RNDN);
        mpfr_div_2ui(centre.v, centre.v, 1, MPFR_RNDN);
        // invc = round(N / centre) / N, N = 128 below 1 and 256 from 1 on.
        const unsigned long n = mpfr_cmp_ui(centre.v, 1) < 0 ? 128 : 256;
        Big q;
        mpfr_ui_div(q.v, n, centre.v, MPFR_RNDN);
        mpfr_rint(q.v, q.v, MPFR_RNDN);
        mpfr_div_ui(q.v, q.v, n, MPFR_RNDN);
        EXPECT_EQ(row.invc, q.nearest()) << "row " << i;
        EXPECT_EQ(mpfr_cmp_d(q.v, row.invc), 0) << "row " << i << ": invc must be exact";

        // logc = ln(1/invc) on the 2^-43 grid, logctail the rest rounded.
        Big ln;
        mpfr_d_div(ln.v, 1.0, q.v, MPFR_RNDN);
        mpfr_log(ln.v, ln.v, MPFR_RNDN);
        Big grid;
        mpfr_mul_2ui(grid.v, ln.v, 43, MPFR_RNDN);
        mpfr_rint(grid.v, grid.v, MPFR_RNDN);
        mpfr_div_2ui(grid.v, grid.v, 43, MPFR_RNDN);
        EXPECT_EQ(mpfr_cmp_d(grid.v, row.logc), 0) << "row " << i << ": logc " << show(row.logc);
        mpfr_sub_d(ln.v, ln.v, row.logc, MPFR_RNDN);
        EXPECT_EQ(bits(row.logctail), bits(ln.nearest())) << "row " << i;
        EXPECT_EQ(bits(row.zero), 0u);
    }
    EXPECT_EQ(pow_log_table[0].invc, 1.4140625);
    EXPECT_EQ(pow_log_table[0].logc, -0x1.62c82f2b9c800p-2);
    EXPECT_EQ(pow_log_table[0].logctail, 0x1.ab42428375680p-48);
}

// The published log tables: logc must be the logarithm of 1/invc rounded to double,
// with almost no rounding error (that is what invc was searched for), and 1/invc
// must lie near the centre of the row's subinterval of [0x1.6p-1, 0x1.6p0).
void check_published_log_table(const LogRow* table, int rows, int shift, bool base2) {
    constexpr std::uint64_t off = 0x3fe6000000000000;
    for (int i = 0; i < rows; ++i) {
        Big ln(table[i].invc);
        mpfr_ui_div(ln.v, 1, ln.v, MPFR_RNDN);
        const double lo = from_bits(off + (std::uint64_t(i) << shift));
        const double hi = from_bits(off + (std::uint64_t(i + 1) << shift));
        Big offset;  // |1/invc - centre| / width
        mpfr_sub_d(offset.v, ln.v, (lo + hi) / 2, MPFR_RNDN);  // (lo + hi) / 2 is exact
        mpfr_div_d(offset.v, offset.v, hi - lo, MPFR_RNDN);
        EXPECT_LT(std::fabs(offset.nearest()), 1e-3) << "row " << i;

        if (base2)
            mpfr_log2(ln.v, ln.v, MPFR_RNDN);
        else
            mpfr_log(ln.v, ln.v, MPFR_RNDN);
        EXPECT_EQ(bits(table[i].logc), bits(ln.nearest())) << "row " << i;
        mpfr_sub_d(ln.v, ln.v, table[i].logc, MPFR_RNDN);
        EXPECT_LT(std::fabs(ln.nearest()), 0x1p-64) << "row " << i;
    }
}

TEST(LogTable, RowsHaveNearlyExactLogarithmsNearTheirCentres) {
    check_published_log_table(log_table, 128, 45, false);
    EXPECT_EQ(log_table[0].invc, 0x1.734f0c3e0de9fp+0);
    EXPECT_EQ(log_table[0].logc, -0x1.7cc7f79e69000p-2);
    EXPECT_EQ(log_table[1].invc, 0x1.713786a2ce91fp+0);
    EXPECT_EQ(log_table[1].logc, -0x1.76feec20d0000p-2);
    EXPECT_EQ(log_table[127].invc, 0x1.756cadbd6130cp-1);
    EXPECT_EQ(log_table[127].logc, 0x1.432eee32fe000p-2);
}

TEST(Log2Table, RowsHaveNearlyExactLogarithmsNearTheirCentres) {
    check_published_log_table(log2_table, 64, 46, true);
    EXPECT_EQ(log2_table[0].invc, 0x1.724286bb1acf8p+0);
    EXPECT_EQ(log2_table[0].logc, -0x1.1095feecdb000p-1);
}

}  // namespace

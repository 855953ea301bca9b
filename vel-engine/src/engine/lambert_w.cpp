// The real Lambert W function: w with w e^w = x, on branch 0 (w >= -1) or branch -1
// (w <= -1, for -1/e <= x < 0). A series about the branch point or a logarithmic
// asymptote gives the start, Halley's iteration the rest.
#include "engine/expr_node.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {

namespace {

// The branch-point series in t = ±sqrt(2 (1 + e x)), summed in this fixed order.
double branch_point_series(double t) {
    double s = ((t * t / -3.0) + (-1.0 + t)) + 0.1527777777777778 * t * t * t;
    s = s + -0.07962962962962963 * t * t * t * t;
    return s;
}

}  // namespace

std::expected<double, std::string> lambert_w(double x, bool lower) {
    if (std::isnan(x)) return std::unexpected("LambertW of NaN");
    // 1 + e x with e split in a high and a low part: near the branch point x = -1/e the
    // low part is what is left of h.
    const double h = (1.4456468917292502e-16 * x) + ((2.718281828459045 * x) + 1.0);
    if (h < 0.0) {
        // -1/e itself lands a few rounding units below zero; that is still the branch point.
        if (h >= -1.7763568394002505e-15) return -1.0;
        return std::unexpected("LambertW below -1/e has no real value");
    }
    if (lower && x >= 0.0) return std::unexpected("the lower branch of LambertW is real only for -1/e <= x < 0");
    if (x == 0.0) return 0.0;
    if (std::isinf(x)) return std::numeric_limits<double>::infinity();

    const double p = std::sqrt(2.0 * h);
    const double t = lower ? -p : p;
    if (p < 0.001) return branch_point_series(t);
    double w;
    if (p < 0.5) {
        w = branch_point_series(t);
    } else if (lower) {
        const double l1 = log_f64(-x);
        const double l2 = log_f64(-l1);
        w = (l1 - l2) + l2 / l1;
    } else if (x < 3.0) {
        w = log_f64(1.0 + x);
    } else {
        const double l1 = log_f64(x);
        const double l2 = log_f64(l1);
        w = (l1 - l2) + l2 / l1;
    }

    for (int round = 0; round < 64; ++round) {
        const double ew = exp_f64(w);
        const double f = w * ew - x;
        const double q = ew * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
        if (q == 0.0 || !std::isfinite(q)) break;
        const double dw = f / q;
        w = w - dw;
        if (std::fabs(dw) <= (std::fabs(w) + 1.0) * 8.881784197001252e-16) return w;
    }
    if (std::isfinite(w) && std::fabs(exp_f64(w) * w - x) <= std::max(std::fabs(x), 1e-300) * 1e-13) return w;
    return std::unexpected("LambertW did not converge");
}

}  // namespace vel

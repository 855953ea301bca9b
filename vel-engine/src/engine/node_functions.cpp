// The complex functions of the expression evaluator. Real arguments take the real
// kernels directly so that a real formula gives exactly the real result, with no stray
// imaginary rounding; exp, log and pow are the engine's own kernels.
#include "engine/expr_node.hpp"

#include "num/num.hpp"

#include <cmath>
#include <limits>

namespace vel {

namespace {
constexpr double half_pi = 1.5707963267948966;

bool is_integral(double x) { return x == std::trunc(x); }

// log(s + i z) with s = sqrt(1 - z^2): the common part of asin and acos.
Complex asin_log(Complex z) {
    const double a = z.re, b = z.im;
    Complex w;
    if (b == 0.0) {
        w = Complex{1.0 - a * a, 0.0};
    } else {
        const double c = a * a - b * b;
        const double f = 2.0 * a * b;
        w = Complex{1.0 - c, -f};
    }
    const Complex s = node_pow(w, Complex{0.5, 0.0});
    return node_log(Complex{s.re - b, s.im + a});
}
}  // namespace

double node_abs(Complex z) { return std::hypot(z.re, z.im); }

Complex node_log(Complex z) {
    if (z.re > 0.0 && z.im == 0.0) return Complex{log_f64(z.re), 0.0};
    return Complex{log_f64(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

Complex node_exp(Complex z) {
    if (z.im == 0.0) return Complex{exp_f64(z.re), 0.0};
    const double e = exp_f64(z.re);
    return Complex{e * std::cos(z.im), e * std::sin(z.im)};
}

Complex node_sin(Complex z) {
    if (z.im == 0.0) return Complex{std::sin(z.re), 0.0};
    return Complex{std::sin(z.re) * cosh_f64(z.im), std::cos(z.re) * sinh_f64(z.im)};
}

Complex node_cos(Complex z) {
    if (z.im == 0.0) return Complex{std::cos(z.re), 0.0};
    return Complex{std::cos(z.re) * cosh_f64(z.im), -(std::sin(z.re) * sinh_f64(z.im))};
}

Complex node_asin(Complex z) {
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return Complex{std::asin(z.re), 0.0};
    const Complex g = asin_log(z);
    return Complex{g.im, -g.re};
}

Complex node_acos(Complex z) {
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return Complex{std::acos(z.re), 0.0};
    const Complex g = asin_log(z);
    return Complex{half_pi - g.im, g.re};
}

Complex node_pow(Complex z, Complex w) {
    const double a = z.re, b = z.im, c = w.re, d = w.im;
    if (b == 0.0 && d == 0.0) {
        if (a > 0.0 || is_integral(c)) return Complex{pow_f64(a, c), 0.0};
        if (a == 0.0) return Complex{c > 0.0 ? 0.0 : std::numeric_limits<double>::infinity(), 0.0};
        // a negative base with a fractional exponent: the principal complex value below
    } else if (b == 0.0 && d != 0.0 && a == 0.0) {
        return Complex{c > 0.0 ? 0.0 : std::numeric_limits<double>::quiet_NaN(), 0.0};
    }
    const Complex l = node_log(z);
    const double x = c * l.re - d * l.im;
    const double y = c * l.im + d * l.re;
    if (d == 0.0 && l.im == 0.0) return Complex{exp_f64(c * l.re), 0.0};
    const double e = exp_f64(x);
    if (y == 0.0) return Complex{e, 0.0};
    return Complex{e * std::cos(y), e * std::sin(y)};
}

}  // namespace vel

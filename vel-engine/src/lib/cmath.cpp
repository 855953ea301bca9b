// The cmath module: Python's complex elementary functions with their care for very large
// and very small arguments, in doubles. Infinite and NaN arguments are refused instead of
// being mapped through C99's tables of special values: a procedure that reaches one has
// already gone wrong, and saying so names the function where it happened.
//
// The trigonometric functions are the hyperbolic ones turned a quarter: sin z = -i sinh(iz)
// and so on, so their refusals name the hyperbolic function that did the work.
#include "lib/lib.hpp"
#include "lib/math_private.hpp"
#include "num/num.hpp"

#include <cmath>
#include <string>

namespace vel {

namespace {

using Pair = ComplexParts;
using PairResult = std::expected<Pair, PyError>;

// A quarter of the largest double, and its logarithm: past them a square, an exp or a
// hypot of the argument could overflow where the result does not.
constexpr double large = 0x1.fffffffffffffp+1021;
constexpr double log_large = 708.3964185322641;
constexpr double sqrt_large = 0x1.fffffffffffffp+510;
constexpr double sqrt_min = 0x1p-511;
constexpr double dbl_min = 0x1p-1022;
constexpr double e = 2.718281828459045;
constexpr double ln2 = 0.6931471805599453;
constexpr double two_ln2 = 1.3862943611198906;
constexpr double ln10 = 2.302585092994046;
constexpr double half_pi = 1.5707963267948966;
constexpr double scale_up = 0x1p53;                // lifts subnormal parts into the normal range
constexpr double log_scale_up = 36.7368005696771;  // 53 ln 2

std::unexpected<PyError> not_finite(const char* name) {
    return fail(ErrorKind::Unsupported, std::string("cmath.") + name + " of an infinite or nan argument");
}

bool finite(Pair z) { return std::isfinite(z.re) && std::isfinite(z.im); }

PairResult overflow_checked(Pair r) {
    if (std::isinf(r.re) || std::isinf(r.im)) return fail(ErrorKind::Overflow);
    return r;
}

PairResult cmath_exp(Pair z) {
    if (!finite(z)) return not_finite("exp");
    if (z.re > log_large) {
        // exp(re) alone would overflow where exp(re) cos(im) need not.
        const double l = exp_f64(z.re - 1.0);
        return overflow_checked({(std::cos(z.im) * l) * e, (std::sin(z.im) * l) * e});
    }
    const double l = exp_f64(z.re);
    return overflow_checked({std::cos(z.im) * l, std::sin(z.im) * l});
}

PairResult cmath_log(Pair z) {
    if (!finite(z)) return not_finite("log");
    const double u = std::fabs(z.re), v = std::fabs(z.im);
    double real;
    if (u > large || v > large) {
        real = log_f64(std::hypot(u / 2.0, v / 2.0)) + ln2;
    } else if (u < dbl_min && v < dbl_min) {
        if (z.re == 0.0 && z.im == 0.0) return fail(ErrorKind::Value, "math domain error");
        // hypot of subnormals would itself be subnormal and lose bits.
        real = log_f64(std::hypot(u * scale_up, v * scale_up)) - log_scale_up;
    } else {
        const double h = std::hypot(u, v);
        if (0.71 <= h && h <= 1.73) {
            // Near the unit circle log(h) loses its relative accuracy; log1p of
            // h^2 - 1 written without cancellation keeps it.
            const double am = std::max(u, v), an = std::min(u, v);
            real = log1p_f64(an * an + (am + 1.0) * (am - 1.0)) * 0.5;
        } else {
            real = log_f64(h);
        }
    }
    return Pair{real, std::atan2(z.im, z.re)};
}

PairResult cmath_sqrt(Pair z) {
    if (!finite(z)) return not_finite("sqrt");
    if (z.re == 0.0 && z.im == 0.0) return Pair{0.0, z.im};
    const double u = std::fabs(z.re), v = std::fabs(z.im);
    double s;
    if (u < dbl_min && v < dbl_min) {
        s = sqrt_rounded(u * scale_up + std::hypot(u * scale_up, v * scale_up)) * 0x1p-27;
    } else {
        // Scaled by 1/8 so that u + hypot(u, v) cannot overflow.
        s = sqrt_rounded(u / 8.0 + std::hypot(u / 8.0, v / 8.0)) * 2.0;
    }
    const double d = v / (2.0 * s);
    if (z.re >= 0.0) return Pair{s, std::copysign(d, z.im)};
    return Pair{d, std::copysign(s, z.im)};
}

PairResult cmath_cosh(Pair z) {
    if (!finite(z)) return not_finite("cosh");
    if (std::fabs(z.re) > log_large) {
        const double x1 = z.re - std::copysign(1.0, z.re);
        return overflow_checked({(cosh_f64(x1) * std::cos(z.im)) * e, (sinh_f64(x1) * std::sin(z.im)) * e});
    }
    return overflow_checked({cosh_f64(z.re) * std::cos(z.im), sinh_f64(z.re) * std::sin(z.im)});
}

PairResult cmath_sinh(Pair z) {
    if (!finite(z)) return not_finite("sinh");
    if (std::fabs(z.re) > log_large) {
        const double x1 = z.re - std::copysign(1.0, z.re);
        return overflow_checked({(sinh_f64(x1) * std::cos(z.im)) * e, (cosh_f64(x1) * std::sin(z.im)) * e});
    }
    return overflow_checked({sinh_f64(z.re) * std::cos(z.im), cosh_f64(z.re) * std::sin(z.im)});
}

PairResult cmath_tanh(Pair z) {
    if (!finite(z)) return not_finite("tanh");
    if (std::fabs(z.re) > log_large) {
        // tanh(re) is 1 to the last bit; the imaginary part is 4 sin cos e^(-2|re|).
        return Pair{std::copysign(1.0, z.re), exp_f64(-2.0 * std::fabs(z.re)) * (std::cos(z.im) * (std::sin(z.im) * 4.0))};
    }
    const double tx = tanh_f64(z.re), ty = std::tan(z.im), cx = 1.0 / cosh_f64(z.re);
    const double denom = (tx * ty) * (tx * ty) + 1.0;
    return Pair{((ty * ty + 1.0) * tx) / denom, ((ty / denom) * cx) * cx};
}

PairResult cmath_acos(Pair z) {
    if (!finite(z)) return not_finite("acos");
    if (std::fabs(z.re) > large || std::fabs(z.im) > large) {
        const double l = log_f64(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2;
        return Pair{std::atan2(std::fabs(z.im), z.re), std::copysign(l, -z.im)};
    }
    const Pair s1 = *cmath_sqrt({1.0 - z.re, -z.im});
    const Pair s2 = *cmath_sqrt({1.0 + z.re, z.im});
    return Pair{2.0 * std::atan2(s1.re, s2.re), std::asinh(s1.im * s2.re - s2.im * s1.re)};
}

PairResult cmath_asinh(Pair z) {
    if (!finite(z)) return not_finite("asinh");
    if (std::fabs(z.re) > large || std::fabs(z.im) > large) {
        const double l = log_f64(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2;
        return Pair{std::copysign(l, z.re), std::atan2(z.im, std::fabs(z.re))};
    }
    const Pair s1 = *cmath_sqrt({1.0 + z.im, -z.re});
    const Pair s2 = *cmath_sqrt({1.0 - z.im, z.re});
    return Pair{std::asinh(s1.re * s2.im - s1.im * s2.re), std::atan2(z.im, s1.re * s2.re - s1.im * s2.im)};
}

PairResult cmath_acosh(Pair z) {
    if (!finite(z)) return not_finite("acosh");
    if (std::fabs(z.re) > large || std::fabs(z.im) > large) {
        return Pair{log_f64(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2, std::atan2(z.im, z.re)};
    }
    const Pair s1 = *cmath_sqrt({z.re - 1.0, z.im});
    const Pair s2 = *cmath_sqrt({z.re + 1.0, z.im});
    return Pair{std::asinh(s2.im * s1.im + s2.re * s1.re), 2.0 * std::atan2(s1.im, s2.re)};
}

PairResult cmath_atanh(Pair z) {
    if (!finite(z)) return not_finite("atanh");
    // atanh is odd: work in the right half-plane only.
    if (z.re < 0.0) {
        auto r = cmath_atanh({-z.re, -z.im});
        if (!r) return r;
        return Pair{-r->re, -r->im};
    }
    const double v = std::fabs(z.im);
    if (z.re > sqrt_large || v > sqrt_large) {
        // atanh z ~ 1/z + i pi/2 sign(im) for large |z|.
        const double h = std::hypot(z.re / 2.0, z.im / 2.0);
        return Pair{((z.re * 0.25) / h) / h, std::copysign(half_pi, z.im)};
    }
    if (z.re == 1.0 && v < sqrt_min) {
        if (z.im == 0.0) return fail(ErrorKind::Value, "math domain error");
        return Pair{-log_f64(sqrt_rounded(v) / sqrt_rounded(std::hypot(v, 2.0))),
                    std::copysign(std::atan2(2.0, -v) * 0.5, z.im)};
    }
    return Pair{log1p_f64(4.0 * z.re / ((1.0 - z.re) * (1.0 - z.re) + z.im * z.im)) * 0.25,
                std::atan2(-2.0 * z.im, (z.re + 1.0) * (1.0 - z.re) - z.im * z.im) * -0.5};
}

std::expected<double, PyError> complex_abs(Pair z) {
    if (std::isinf(z.re) || std::isinf(z.im)) return HUGE_VAL;
    if (std::isnan(z.re) || std::isnan(z.im)) return std::nan("");
    const double v[2] = {std::fabs(z.re), std::fabs(z.im)};
    const double r = vector_norm(v, std::max(v[0], v[1]), false);
    if (std::isinf(r)) return fail(ErrorKind::Overflow);
    return r;
}

// ---- the module's functions -----------------------------------------------------------

PyResult complex_value(PairResult r) {
    if (!r) return std::unexpected(std::move(r.error()));
    return PyValue::from_complex(r->re, r->im);
}

// f(i z) turned back by -i: the result (b, -a) of f(-im, re) = (a, b).
PyResult quarter_turned(PairResult (*f)(Pair), Pair z) {
    auto r = f({-z.im, z.re});
    if (!r) return std::unexpected(std::move(r.error()));
    return PyValue::from_complex(r->im, -r->re);
}

PyResult c_exp(Pair z) { return complex_value(cmath_exp(z)); }
PyResult c_log(Pair z) { return complex_value(cmath_log(z)); }
PyResult c_log10(Pair z) {
    auto r = cmath_log(z);
    if (!r) return std::unexpected(std::move(r.error()));
    return PyValue::from_complex(r->re / ln10, r->im / ln10);
}
PyResult c_sqrt(Pair z) { return complex_value(cmath_sqrt(z)); }
PyResult c_cos(Pair z) { return complex_value(cmath_cosh({-z.im, z.re})); }
PyResult c_sin(Pair z) { return quarter_turned(cmath_sinh, z); }
PyResult c_tan(Pair z) { return quarter_turned(cmath_tanh, z); }
PyResult c_acos(Pair z) { return complex_value(cmath_acos(z)); }
PyResult c_asin(Pair z) { return quarter_turned(cmath_asinh, z); }
PyResult c_atan(Pair z) { return quarter_turned(cmath_atanh, z); }
PyResult c_cosh(Pair z) { return complex_value(cmath_cosh(z)); }
PyResult c_sinh(Pair z) { return complex_value(cmath_sinh(z)); }
PyResult c_tanh(Pair z) { return complex_value(cmath_tanh(z)); }
PyResult c_acosh(Pair z) { return complex_value(cmath_acosh(z)); }
PyResult c_asinh(Pair z) { return complex_value(cmath_asinh(z)); }
PyResult c_atanh(Pair z) { return complex_value(cmath_atanh(z)); }
PyResult c_phase(Pair z) { return PyValue::from_float(std::atan2(z.im, z.re)); }
PyResult c_polar(Pair z) {
    auto r = complex_abs(z);
    if (!r) return std::unexpected(std::move(r.error()));
    return new_tuple({PyValue::from_float(*r), PyValue::from_float(std::atan2(z.im, z.re))});
}
PyResult c_isnan(Pair z) { return PyValue::from_bool(std::isnan(z.re) || std::isnan(z.im)); }
PyResult c_isfinite(Pair z) { return PyValue::from_bool(finite(z)); }

struct CmathEntry {
    std::string_view name;
    PyResult (*fn)(Pair);
};

constexpr CmathEntry cmath_table[] = {
    {"acos", c_acos},   {"acosh", c_acosh}, {"asin", c_asin},         {"asinh", c_asinh}, {"atan", c_atan},
    {"atanh", c_atanh}, {"cos", c_cos},     {"cosh", c_cosh},         {"exp", c_exp},     {"isfinite", c_isfinite},
    {"isnan", c_isnan}, {"log", c_log},     {"log10", c_log10},       {"phase", c_phase}, {"polar", c_polar},
    {"sin", c_sin},     {"sinh", c_sinh},   {"sqrt", c_sqrt},         {"tan", c_tan},     {"tanh", c_tanh},
};
constexpr NameIndex cmath_index(cmath_table);

}  // namespace

PyResult cmath_call(std::string_view name, const PyValue& x) {
    // The name is judged first: an unknown function is reported whatever its argument.
    const std::size_t i = cmath_index.find(name);
    if (i == std::size(cmath_table)) return fail(ErrorKind::Unsupported, "cmath." + std::string(name));
    const CmathEntry* entry = &cmath_table[i];
    auto z = to_complex(x);
    if (!z) return fail(ErrorKind::Type, "unsupported operand for " + std::string(name));
    return entry->fn(*z);
}

}  // namespace vel

// The math module: Python's math functions of one real argument, chosen by name, and the
// functions of two arguments that the procedures call directly. Exponentials, logarithms
// and hyperbolic functions come from our own kernels so that every machine prints the
// same digits; the trigonometric functions, erf and the rounding functions are the C
// library's.
#include "lib/lib.hpp"
#include "lib/math_private.hpp"
#include "num/num.hpp"

#include <cmath>
#include <string>

namespace vel {

namespace {

std::unexpected<PyError> domain_error() { return fail(ErrorKind::Value, "math domain error"); }

// What an exact argument (a big int or a Fraction) gets before it is read as a double:
// rounding is exact, and a logarithm still has a value past the double range.
enum class ExactRule : std::uint8_t { None, Floor, Ceil, Trunc, Log, Log2, Log10 };

// `arg` is the value as given, `x` the same value as a double.
using MathFn = PyResult (*)(const PyValue& arg, double x);

struct MathEntry {
    std::string_view name;
    MathFn fn;
    ExactRule exact;
};

PyResult float_of(double r) { return PyValue::from_float(r); }

PyResult m_exp(const PyValue&, double x) { return float_result(std::isfinite(x), exp_f64(x)); }
PyResult m_expm1(const PyValue&, double x) { return float_result(std::isfinite(x), expm1_f64(x)); }
PyResult m_sinh(const PyValue&, double x) { return float_result(std::isfinite(x), sinh_f64(x)); }
PyResult m_cosh(const PyValue&, double x) { return float_result(std::isfinite(x), cosh_f64(x)); }
PyResult m_tanh(const PyValue&, double x) { return float_of(tanh_f64(x)); }

// The logarithms refuse x <= 0 and let NaN through.
PyResult m_log(const PyValue&, double x) { return x <= 0.0 ? domain_error() : float_of(log_f64(x)); }
PyResult m_log2(const PyValue&, double x) { return x <= 0.0 ? domain_error() : float_of(log2_f64(x)); }
PyResult m_log10(const PyValue&, double x) { return x <= 0.0 ? domain_error() : float_of(log10_f64(x)); }
PyResult m_log1p(const PyValue&, double x) { return x <= -1.0 ? domain_error() : float_of(log1p_f64(x)); }
// -0.0 passes and keeps its sign, as IEEE's square root does.
PyResult m_sqrt(const PyValue&, double x) { return x < 0.0 ? domain_error() : float_of(sqrt_rounded(x)); }

PyResult m_sin(const PyValue&, double x) { return std::isinf(x) ? domain_error() : float_of(std::sin(x)); }
PyResult m_cos(const PyValue&, double x) { return std::isinf(x) ? domain_error() : float_of(std::cos(x)); }
PyResult m_tan(const PyValue&, double x) { return std::isinf(x) ? domain_error() : float_of(std::tan(x)); }
// Written as "not within" so that NaN is refused too, as Python does.
PyResult m_asin(const PyValue&, double x) { return !(std::fabs(x) <= 1.0) ? domain_error() : float_of(std::asin(x)); }
PyResult m_acos(const PyValue&, double x) { return !(std::fabs(x) <= 1.0) ? domain_error() : float_of(std::acos(x)); }
PyResult m_atan(const PyValue&, double x) { return float_of(std::atan(x)); }
PyResult m_asinh(const PyValue&, double x) { return float_of(std::asinh(x)); }
PyResult m_acosh(const PyValue&, double x) { return x < 1.0 ? domain_error() : float_of(std::acosh(x)); }
PyResult m_atanh(const PyValue&, double x) { return std::fabs(x) >= 1.0 ? domain_error() : float_of(std::atanh(x)); }
PyResult m_erf(const PyValue&, double x) { return float_of(std::erf(x)); }
PyResult m_erfc(const PyValue&, double x) { return float_of(std::erfc(x)); }

PyResult m_fabs(const PyValue&, double x) { return float_of(std::fabs(x)); }
PyResult m_radians(const PyValue&, double x) { return float_of(x * 0.017453292519943295); }
PyResult m_degrees(const PyValue&, double x) { return float_of(x * 57.29577951308232); }
PyResult m_isnan(const PyValue&, double x) { return PyValue::from_bool(std::isnan(x)); }
PyResult m_isinf(const PyValue&, double x) { return PyValue::from_bool(std::isinf(x)); }
PyResult m_isfinite(const PyValue&, double x) { return PyValue::from_bool(std::isfinite(x)); }

PyResult gamma_result(std::expected<double, GammaFailure> r) {
    if (r) return float_of(*r);
    if (r.error() == GammaFailure::Domain) return domain_error();
    return fail(ErrorKind::Overflow);
}
PyResult m_gamma(const PyValue&, double x) { return gamma_result(gamma_f64(x)); }
PyResult m_lgamma(const PyValue&, double x) { return gamma_result(lgamma_f64(x)); }

// floor, ceil and trunc give integers; `r` is the rounded double.
PyResult integral(const PyValue& arg, double x, double r) {
    if (arg.is(Tag::Int)) return arg;
    if (std::isnan(x)) return fail(ErrorKind::Value, "cannot convert float NaN to integer");
    if (std::isinf(x)) return fail(ErrorKind::Overflow);
    return float_to_int(r);
}
PyResult m_floor(const PyValue& arg, double x) { return integral(arg, x, std::floor(x)); }
PyResult m_ceil(const PyValue& arg, double x) { return integral(arg, x, std::ceil(x)); }
PyResult m_trunc(const PyValue& arg, double x) { return integral(arg, x, std::trunc(x)); }

constexpr MathEntry math_table[] = {
    {"acos", m_acos, ExactRule::None},
    {"acosh", m_acosh, ExactRule::None},
    {"asin", m_asin, ExactRule::None},
    {"asinh", m_asinh, ExactRule::None},
    {"atan", m_atan, ExactRule::None},
    {"atanh", m_atanh, ExactRule::None},
    {"ceil", m_ceil, ExactRule::Ceil},
    {"cos", m_cos, ExactRule::None},
    {"cosh", m_cosh, ExactRule::None},
    {"degrees", m_degrees, ExactRule::None},
    {"erf", m_erf, ExactRule::None},
    {"erfc", m_erfc, ExactRule::None},
    {"exp", m_exp, ExactRule::None},
    {"expm1", m_expm1, ExactRule::None},
    {"fabs", m_fabs, ExactRule::None},
    {"floor", m_floor, ExactRule::Floor},
    {"gamma", m_gamma, ExactRule::None},
    {"isfinite", m_isfinite, ExactRule::None},
    {"isinf", m_isinf, ExactRule::None},
    {"isnan", m_isnan, ExactRule::None},
    {"lgamma", m_lgamma, ExactRule::None},
    {"log", m_log, ExactRule::Log},
    {"log10", m_log10, ExactRule::Log10},
    {"log1p", m_log1p, ExactRule::None},
    {"log2", m_log2, ExactRule::Log2},
    {"radians", m_radians, ExactRule::None},
    {"sin", m_sin, ExactRule::None},
    {"sinh", m_sinh, ExactRule::None},
    {"sqrt", m_sqrt, ExactRule::None},
    {"tan", m_tan, ExactRule::None},
    {"tanh", m_tanh, ExactRule::None},
    {"trunc", m_trunc, ExactRule::Trunc},
};
constexpr NameIndex math_index(math_table);

// The logarithm of a positive integer too large for a double: with v = m·2^n and m in
// [0.5, 1), log(v) = L(m) + n·c. m is v rounded once to 53 bits and scaled exactly; when
// that rounding carries up to 1.0, 0.5·2^(n+1) names the same value with m back in range.
double big_log(const mpz_class& v, ExactRule rule) {
    unsigned long n = mpz_sizeinbase(v.get_mpz_t(), 2);
    mpfr_t t;
    mpfr_init2(t, 53);
    mpfr_set_z(t, v.get_mpz_t(), MPFR_RNDN);
    mpfr_div_2ui(t, t, n, MPFR_RNDN);
    double m = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    if (m == 1.0) {
        m = 0.5;
        ++n;
    }
    const double k = static_cast<double>(n);
    switch (rule) {
    case ExactRule::Log2: return log2_f64(m) + k;
    case ExactRule::Log10: return log10_f64(m) + k * 0.3010299956639812;
    default: return log_f64(m) + k * log_f64(2.0);
    }
}

// Steps taken on an exact argument before it is read as a double; none when the
// argument goes on to the double path.
std::optional<PyResult> exact_argument(const PyValue& x, ExactRule rule) {
    const bool rounding = rule == ExactRule::Floor || rule == ExactRule::Ceil || rule == ExactRule::Trunc;
    if (x.is(Tag::BigInt)) {
        if (rounding) return PyResult(x);
        const mpz_class& v = x.as_bigint();
        if (bigint_to_f64(v)) return std::nullopt;  // within the double range: the double path
        if (sgn(v) < 0) return PyResult(domain_error());
        return PyResult(PyValue::from_float(big_log(v, rule)));
    }
    if (x.is(Tag::Fraction) && rounding) {
        const Rational& q = x.as_fraction();
        mpz_class r;
        switch (rule) {
        case ExactRule::Floor: mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
        case ExactRule::Ceil: mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
        default: mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
        }
        return PyResult(int_from_bigint(r));
    }
    return std::nullopt;
}

}  // namespace

PyResult float_result(bool x_finite, double r) {
    if (x_finite && std::isnan(r)) return domain_error();
    if (x_finite && std::isinf(r)) return fail(ErrorKind::Overflow);
    return PyValue::from_float(r);
}

PyResult math_call(std::string_view name, const PyValue& x) {
    const std::size_t i = math_index.find(name);
    const MathEntry* entry = i < std::size(math_table) ? &math_table[i] : nullptr;
    if (entry && entry->exact != ExactRule::None && (x.is(Tag::BigInt) || x.is(Tag::Fraction))) [[unlikely]] {
        if (auto r = exact_argument(x, entry->exact)) return std::move(*r);
    }
    if (x.is(Tag::Float) && entry) [[likely]]
        return entry->fn(x, x.as_float());
    // The argument is read before the name is judged: an unknown name with a value that
    // is not a number reports the conversion's error.
    auto v = to_float(x);
    if (!v) return std::unexpected(std::move(v.error()));
    if (!entry) return fail(ErrorKind::Unsupported, "math." + std::string(name));
    return entry->fn(x, *v);
}

PyResult math_fmod(const PyValue& x, const PyValue& y) {
    auto a = to_float(x);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = to_float(y);
    if (!b) return std::unexpected(std::move(b.error()));
    if (*b == 0.0) return domain_error();
    return PyValue::from_float(std::fmod(*a, *b));
}

PyResult math_atan2(const PyValue& y, const PyValue& x) {
    auto a = to_float(y);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = to_float(x);
    if (!b) return std::unexpected(std::move(b.error()));
    return PyValue::from_float(std::atan2(*a, *b));
}

PyResult math_hypot(const PyValue& x, const PyValue& y) {
    auto a = to_float(x);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = to_float(y);
    if (!b) return std::unexpected(std::move(b.error()));
    const double v[2] = {std::fabs(*a), std::fabs(*b)};
    const bool found_nan = std::isnan(v[0]) || std::isnan(v[1]);
    // A NaN never compares greater, so it never becomes the maximum.
    double max = 0.0;
    for (double e : v)
        if (e > max) max = e;
    return PyValue::from_float(vector_norm(v, max, found_nan));
}

}  // namespace vel

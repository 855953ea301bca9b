// The mpmath module's dispatcher.
//
// A call runs in two stages. From 54 bits of working precision, a one-argument elementary
// function of a real number is computed on multi-precision floats and answers as an mpf.
// Everything else, and everything at 53 bits and below, is dispatched by name to code that
// computes in doubles, hands complex arguments to cmath, or calls the special functions,
// the quadrature and the root finders. At the default precision the module therefore costs
// what math and cmath cost: the procedures call mpmath.sqrt inside their integrands.
#include "lib/mpmath.hpp"

#include "lib/lib.hpp"
#include "lib/math_private.hpp"
#include "lib/mpf_lib.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace vel {

namespace {

using Args = std::span<const PyValue>;

// ---- helpers ------------------------------------------------------------------------------

std::uint64_t working_bits() { return script_thread_state.working_precision; }

std::unexpected<PyError> missing(std::string_view name) {
    return fail(ErrorKind::Type, std::string(name) + "() missing an argument");
}
std::unexpected<PyError> unsupported(std::string_view what) { return fail(ErrorKind::Unsupported, "mpmath." + std::string(what)); }
std::unexpected<PyError> mpc_refused() { return fail(ErrorKind::Unsupported, "mpc"); }
template <class T>
std::unexpected<PyError> pass_on(std::expected<T, PyError>& r) {
    return std::unexpected(std::move(r.error()));
}

PyResult float_value(double x) { return PyValue::from_float(x); }

// A negative number, -inf included; -0 and NaN are not.
bool mpf_negative(mpfr_srcptr x) { return !mpfr_nan_p(x) && mpfr_sgn(x) < 0; }

// An mpf operand read in place, any other real number converted; none for the rest.
class MpfArg {
public:
    explicit MpfArg(mpfr_srcptr in_place) : in_place_(in_place) {}
    explicit MpfArg(Mpfr converted) : converted_(std::move(converted)) {}
    // Asked for at each use: a converted value moves with the MpfArg.
    mpfr_srcptr value() const { return converted_ ? converted_->get() : in_place_; }

private:
    std::optional<Mpfr> converted_;
    mpfr_srcptr in_place_ = nullptr;
};
std::optional<MpfArg> mpf_arg(const PyValue& v) {
    if (v.is(Tag::Mpf)) return MpfArg(v.as_mpf());
    auto converted = value_to_mpf(v);
    if (!converted) return std::nullopt;
    return MpfArg(std::move(*converted));
}

// Rounded to p bits; a finite value that rounds past the exponent range is an overflow.
PyResult rounded_result(Mpfr r, std::uint64_t p) {
    const bool finite = mpfr_number_p(r.get()) != 0;
    Mpfr rounded = round_to_precision(std::move(r), p);
    if (finite && mpfr_inf_p(rounded.get())) return fail(ErrorKind::Overflow);
    return mpf_to_value(std::move(rounded));
}

// ---- the extended-precision stage -----------------------------------------------------------

enum class Ext : std::uint8_t {
    None, Log, Exp, Sin, Cos, Tan, Sec, Csc, Cot, Sqrt, Asin, Acos, Atan, Sinh, Cosh, Tanh, Fabs, Expm1, Log1p,
};

// Beyond this many guard bits expm1 and log1p stop forming exp(x) - 1 and ln(1 + x) and ask
// MPFR's own functions, which are correctly rounded and cheap for a tiny argument, where
// the guard bits would grow with the argument's exponent (up to 2^31 of them).
constexpr std::uint64_t max_guard_bits = 4096;

// The extra bits that make up for the cancellation in exp(x) - 1 and ln(1 + x) near zero:
// ceil(-log2 |x|) + 16 for |x| < 1, read from the mpf's own exponent so that an argument
// below the double range keeps its digits.
std::uint64_t guard_bits(mpfr_srcptr x) {
    if (!mpfr_regular_p(x)) return 16;
    const mpfr_exp_t e = mpfr_get_exp(x);  // |x| lies in [2^(e-1), 2^e)
    if (e > 0) return 16;
    return static_cast<std::uint64_t>(1 - static_cast<std::int64_t>(e)) + 16;
}

PyResult ext_expm1_log1p(Ext op, mpfr_srcptr x, std::uint64_t p) {
    if (mpfr_zero_p(x)) return mpf_to_value(copy_mpf(x));  // the sign is kept
    const std::uint64_t g = guard_bits(x);
    MpConstsBorrow consts;
    if (g > max_guard_bits) {
        // |x| < 2^-4000: x + 1 is positive, and both results are x to within far less than a bit.
        Mpfr r(static_cast<mpfr_prec_t>(p));
        if (op == Ext::Expm1) {
            mpfr_expm1(r.get(), x, MPFR_RNDN);
        } else {
            mpfr_log1p(r.get(), x, MPFR_RNDN);
        }
        return rounded_result(std::move(r), p);
    }
    const std::uint64_t q = precision_plus(p, g + 64);
    const auto bits = static_cast<mpfr_prec_t>(q);
    if (op == Ext::Expm1) {
        Mpfr e = mp_exp(x, q, consts);
        Mpfr r(bits);
        mpfr_sub_ui(r.get(), e.get(), 1, MPFR_RNDN);
        return rounded_result(std::move(r), p);
    }
    Mpfr s(bits);
    mpfr_add_ui(s.get(), x, 1, MPFR_RNDN);
    if (mpfr_zero_p(s.get())) {
        Mpfr r(static_cast<mpfr_prec_t>(p));
        mpfr_set_inf(r.get(), -1);
        return mpf_to_value(std::move(r));
    }
    if (mpf_negative(s.get())) return mpc_refused();
    Mpfr r(bits);
    mpfr_log(r.get(), s.get(), MPFR_RNDN);
    return rounded_result(std::move(r), p);
}

PyResult extended(Ext op, mpfr_srcptr x, std::uint64_t p) {
    if (op == Ext::Expm1 || op == Ext::Log1p) return ext_expm1_log1p(op, x, p);
    const auto bits = static_cast<mpfr_prec_t>(p);
    Mpfr r(bits);
    switch (op) {
    case Ext::Log:
        if (mpfr_zero_p(x)) {
            mpfr_set_inf(r.get(), -1);
            break;
        }
        if (mpf_negative(x)) return mpc_refused();
        {
            MpConstsBorrow consts;
            mpfr_log(r.get(), x, MPFR_RNDN);
        }
        break;
    case Ext::Exp: {
        MpConstsBorrow consts;
        r = mp_exp(x, p, consts);
        break;
    }
    case Ext::Sin:
    case Ext::Cos: {
        MpConstsBorrow consts;
        const int which = op == Ext::Sin ? 0 : 1;
        if (auto fast = mp_sin_cos(x, p, which, consts)) {
            r = std::move(*fast);
        } else if (which == 0) {
            mpfr_sin(r.get(), x, MPFR_RNDN);
        } else {
            mpfr_cos(r.get(), x, MPFR_RNDN);
        }
        break;
    }
    case Ext::Tan: {
        MpConstsBorrow consts;
        mpfr_tan(r.get(), x, MPFR_RNDN);
        break;
    }
    case Ext::Sec:
    case Ext::Csc:
    case Ext::Cot: {
        MpConstsBorrow consts;
        Mpfr s = mp_sin(x, p, consts);
        Mpfr c = mp_cos(x, p, consts);
        mpfr_srcptr denominator = op == Ext::Sec ? c.get() : s.get();
        if (mpfr_zero_p(denominator)) return fail(ErrorKind::ZeroDivision);
        if (op == Ext::Cot) {
            mpfr_div(r.get(), c.get(), s.get(), MPFR_RNDN);
        } else {
            mpfr_ui_div(r.get(), 1, denominator, MPFR_RNDN);
        }
        break;
    }
    case Ext::Sqrt:
        if (mpf_negative(x)) return mpc_refused();
        mpfr_sqrt(r.get(), x, MPFR_RNDN);
        break;
    case Ext::Asin:
    case Ext::Acos: {
        // Past 1 in size by less than half a float's last place (1 + 2^-100) the float is
        // 1.0: the test is on the value itself, whose arcsine is complex, never NaN.
        if (mpfr_cmpabs_ui(x, 1) > 0) return mpc_refused();
        MpConstsBorrow consts;
        if (op == Ext::Asin) {
            mpfr_asin(r.get(), x, MPFR_RNDN);
        } else {
            mpfr_acos(r.get(), x, MPFR_RNDN);
        }
        break;
    }
    case Ext::Atan: {
        MpConstsBorrow consts;
        mpfr_atan(r.get(), x, MPFR_RNDN);
        break;
    }
    case Ext::Sinh:
    case Ext::Cosh:
    case Ext::Tanh: {
        MpConstsBorrow consts;
        if (op == Ext::Sinh) {
            mpfr_sinh(r.get(), x, MPFR_RNDN);
        } else if (op == Ext::Cosh) {
            mpfr_cosh(r.get(), x, MPFR_RNDN);
        } else {
            mpfr_tanh(r.get(), x, MPFR_RNDN);
        }
        break;
    }
    case Ext::Fabs: mpfr_abs(r.get(), x, MPFR_RNDN); break;
    default: break;  // None, Expm1 and Log1p never get here
    }
    return mpf_to_value(std::move(r));
}

// ---- the general stage ----------------------------------------------------------------------
// Each handler gets the name it was called by (for messages and for the names it hands on
// to math and cmath) and every argument; it reads the ones it needs.

PyResult mpmath_dispatch(std::string_view name, Args a);

PyResult log_of(const PyValue& x) {
    if (x.is(Tag::Complex)) return cmath_call("log", x);
    auto f = to_float(x);
    if (!f) return pass_on(f);
    if (*f < 0.0) return cmath_call("log", PyValue::from_float(*f));
    if (*f == 0.0) return float_value(-HUGE_VAL);
    return math_call("log", PyValue::from_float(*f));
}

// log(x) and ln(x); log(x, b) is log(x) / log(b), each taken as a one-argument call so that
// it gets the extended stage and the complex results of its own.
PyResult h_log(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a.size() == 1) return log_of(a[0]);
    auto x = mpmath_dispatch(name, a.first(1));
    if (!x) return x;
    auto b = mpmath_dispatch(name, a.subspan(1, 1));
    if (!b) return b;
    return op_truediv(*x, *b);
}

PyResult h_sqrt(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    const PyValue& x = a[0];
    if (x.is(Tag::Complex)) return cmath_call("sqrt", x);
    auto f = to_float(x);
    if (!f) return pass_on(f);
    if (*f < 0.0) return cmath_call("sqrt", PyValue::from_float(*f));
    // What math.sqrt computes for an argument it does not refuse (NaN and -0.0 included),
    // without its name lookup: the cosmology integrands call this at every node.
    return float_value(sqrt_rounded(*f));
}

// The common unary path: complex arguments to cmath under the same name, real ones to math.
PyResult h_unary(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a[0].is(Tag::Complex)) return cmath_call(name, a[0]);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    return math_call(name, PyValue::from_float(*f));
}

// asin and acos beyond [-1, 1] have complex values, which cmath gives.
PyResult h_arc(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a[0].is(Tag::Complex)) return cmath_call(name, a[0]);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    if (std::fabs(*f) > 1.0) return cmath_call(name, PyValue::from_float(*f));
    return math_call(name, PyValue::from_float(*f));
}

// fabs, ceil and floor of a real number are floats (not integers, unlike math's).
template <double (*Fn)(double)>
PyResult h_real_float(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a[0].is(Tag::Complex)) return cmath_call(name, a[0]);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    return float_value(Fn(*f));
}
double fabs_f(double x) { return std::fabs(x); }
double ceil_f(double x) { return std::ceil(x); }
double floor_f(double x) { return std::floor(x); }

enum class Recip : std::uint8_t { Sec, Csc, Cot };
template <Recip R>
PyResult h_reciprocal(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    const double s = std::sin(*f);
    const double c = std::cos(*f);
    const double denominator = R == Recip::Sec ? c : s;
    if (denominator == 0.0) return fail(ErrorKind::ZeroDivision);
    if (R == Recip::Cot) return float_value(c / s);
    return float_value(1.0 / denominator);
}

template <double (*Fn)(double)>
PyResult h_float_fn(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    return float_value(Fn(*f));
}
double erf_f(double x) { return std::erf(x); }
double erfc_f(double x) { return std::erfc(x); }

PyResult h_gamma(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    auto g = gamma_f64(*f);
    if (!g) return fail(ErrorKind::Value, "gamma");
    return float_value(*g);
}

PyResult h_factorial(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    auto g = gamma_f64(*f + 1.0);
    if (!g) return fail(ErrorKind::Value, "factorial");
    return float_value(*g);
}

PyResult h_beta(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto x = to_float(a[0]);
    if (!x) return pass_on(x);
    if (a.size() < 2) return missing(name);
    auto y = to_float(a[1]);
    if (!y) return pass_on(y);
    return beta_f64(*x, *y);
}

// Whether an optional argument holds its default: absent, or equal to it.
bool is_default(Args a, std::size_t i, std::int64_t value) {
    return a.size() <= i || values_equal(a[i], PyValue::from_int(value));
}

// zeta(s), and zeta(s, 1, 0) as mpmath reads its Hurwitz parameter and derivative order at
// their defaults (and a method of None); other values are refused rather than ignored.
PyResult h_zeta(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto s = to_float(a[0]);
    if (!s) return pass_on(s);
    if (!is_default(a, 1, 1)) return unsupported("zeta of a Hurwitz parameter other than 1");
    if (!is_default(a, 2, 0)) return unsupported("zeta of a derivative");
    if (a.size() > 3 && !a[3].is(Tag::None)) return unsupported("zeta by a chosen method");
    return zeta_f64(*s);
}

// gammainc(z) is Gamma(z); gammainc(z, a) the upper incomplete Gamma(z, a); gammainc(z, a, b)
// the integral from a to b, Gamma(z, a) - Gamma(z, b), with b = None for infinity as
// mpmath reads it; a true fourth argument divides by Gamma(z) (regularised).
PyResult h_gammainc(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto z = to_float(a[0]);
    if (!z) return pass_on(z);
    const bool regularized = a.size() > 3 && truthy(a[3]);
    if (a.size() == 1) return gammainc_f64(*z, 0.0, regularized);
    auto lower = to_float(a[1]);
    if (!lower) return pass_on(lower);
    const bool to_infinity = a.size() == 2 || a[2].is(Tag::None);
    // The order is refused before the upper limit is read.
    if (to_infinity || !(*z > 0.0)) return gammainc_f64(*z, *lower, regularized);
    auto upper = to_float(a[2]);
    if (!upper) return pass_on(upper);
    if (*upper == HUGE_VAL) return gammainc_f64(*z, *lower, regularized);
    return gammainc_between(*z, *lower, *upper, regularized);
}

PyResult h_e1(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    return e1_mpf(a[0]);
}

PyResult h_mpf(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (working_bits() > 53) return make_mpf(a[0]);
    if (a[0].is(Tag::Str)) return builtin_float(a[0]);
    auto f = to_float(a[0]);
    if (!f) return pass_on(f);
    return float_value(*f);
}

// mpc(a, b) is a + b*1j with complex a and b allowed; the result is a complex of doubles,
// as the runtime has no multi-precision complex.
PyResult h_mpc(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto refused = [] { return fail(ErrorKind::Type, "unsupported operand for complex"); };
    auto re = to_complex(a[0]);
    if (!re) return refused();
    if (a.size() != 2) return PyValue::from_complex(re->re, re->im);
    auto im = to_complex(a[1]);
    if (!im) return refused();
    const double re_im = a[0].is(Tag::Complex) ? re->im : 0.0;
    const double im_im = a[1].is(Tag::Complex) ? im->im : 0.0;
    return PyValue::from_complex(re->re - im_im, im->re + re_im);
}

PyResult h_re(std::string_view name, Args a) { return a.empty() ? PyResult(missing(name)) : attr_real(a[0]); }
PyResult h_im(std::string_view name, Args a) { return a.empty() ? PyResult(missing(name)) : attr_imag(a[0]); }

// fsum(terms, absolute, squared): the sum of the terms, of their absolute values, or of
// their squares, exact before its one rounding.
PyResult h_fsum(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    const FsumTerms how = a.size() > 2 && truthy(a[2])   ? FsumTerms::Squared
                          : a.size() > 1 && truthy(a[1]) ? FsumTerms::Absolute
                                                         : FsumTerms::AsGiven;
    if (working_bits() < 54 && how == FsumTerms::AsGiven) {
        // fsum_f64 takes the items itself, with the same error for a value that has none.
        auto r = fsum_f64(a[0]);
        if (r || r.error().kind != ErrorKind::Overflow) return r;
        // Its float partials overflowed on the way to a sum that may well be a float.
    }
    auto items = iter_items(a[0]);
    if (!items) return pass_on(items);
    if (working_bits() < 54) return fsum_exact_float(*items, how);
    return fsum_mpf(*items, how);
}

// quad(f, [a, b, ...]) in one dimension; mpmath reads further lists of points as the
// intervals of further variables, which this module does not integrate.
PyResult h_quad(std::string_view name, Args a) {
    if (a.size() < 2) return missing(name);
    if (a.size() > 2) return unsupported("quad in more than one dimension");
    return quad_float(a[0], a[1]);
}

// Derivatives and Taylor series come from the symbolic algebra above this layer.
PyResult h_taylor(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a.size() == 1) return fail(ErrorKind::Type, "taylor() needs a point");
    return mp_taylor(a);
}

PyResult h_diff(std::string_view, Args a) { return mp_diff_taylor(a); }

PyResult h_polyroots(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    if (a.size() > 1) return unsupported("polyroots with options (maxsteps, cleanup, extraprec, error, roots_init)");
    auto items = iter_items(a[0]);
    if (!items) return pass_on(items);
    if (working_bits() > 53) {
        if (auto r = polyroots_mpf(*items)) return std::move(*r);
    }
    return polyroots_float(*items);
}

// ---- the functions whose further arguments the module computes on its own terms ----

constexpr double max_orthogonal_degree = 5000.0;

std::expected<double, PyError> orthogonal_degree(Args a) {
    auto n = to_float(a[0]);
    if (!n) return n;
    if (!(*n >= 0.0 && *n <= max_orthogonal_degree && *n == std::trunc(*n)))
        return fail(ErrorKind::Unsupported, "mpmath.orthogonal polynomial of this degree");
    return *n;
}

// chebyt(n, x) and legendre(n, x) by their three-term recurrences, in doubles.
template <bool Legendre>
PyResult h_orthogonal(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto n = orthogonal_degree(a);
    if (!n) return pass_on(n);
    if (a.size() < 2) return missing(name);
    auto x = to_float(a[1]);
    if (!x) return pass_on(x);
    const int degree = static_cast<int>(*n);
    double previous = 1.0, current = *x;
    if (degree == 0) return float_value(1.0);
    for (int k = 1; k < degree; ++k) {
        const double next = Legendre ? ((2.0 * k + 1.0) * *x * current - k * previous) / (k + 1.0)
                                     : 2.0 * *x * current - previous;
        previous = current;
        current = next;
    }
    return float_value(current);
}

// besselj(v, x): the Bessel function of the first kind of real order |v| <= 5000; its
// derivatives (mpmath's third argument) are refused rather than ignored.
PyResult h_besselj(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto n = to_float(a[0]);
    if (!n) return pass_on(n);
    if (a.size() < 2) return missing(name);
    auto x = to_float(a[1]);
    if (!x) return pass_on(x);
    if (!is_default(a, 2, 0)) return unsupported("besselj of a derivative");
    return besselj_f64(*n, *x);
}

// power(x, y) is x ** y with x as an mpf from 54 bits on, a float below.
PyResult h_power(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto x = to_float(a[0]);
    if (!x) return pass_on(x);
    if (a.size() < 2) return missing(name);
    if (working_bits() > 53) {
        if (auto m = value_to_mpf(a[0])) return op_pow(mpf_to_value(std::move(*m)), a[1]);
    }
    return op_pow(PyValue::from_float(*x), a[1]);
}

constexpr double max_linspace_points = 1000000.0;
// At high precision each point carries its own mantissa, so the count alone does not bound
// the memory: points times bits is bounded too (32 MiB of mantissas).
constexpr std::uint64_t max_linspace_bits = std::uint64_t{1} << 28;

// linspace(a, b, n): n points from a to b, both ends included.
PyResult h_linspace(std::string_view name, Args a) {
    if (a.empty()) return missing(name);
    auto lo = to_float(a[0]);
    if (!lo) return pass_on(lo);
    if (a.size() < 3) return missing(name);
    auto hi = to_float(a[1]);
    if (!hi) return pass_on(hi);
    auto count = to_float(a[2]);
    if (!count) return pass_on(count);
    if (!(*count >= 1.0)) return fail(ErrorKind::Value, "n must be greater than 0");
    if (*count > max_linspace_points) return unsupported("linspace of more than 1000000 points");
    const auto n = static_cast<std::size_t>(*count);
    const std::uint64_t p = working_bits();
    if (p > 53 && n > max_linspace_bits / p)
        return unsupported("linspace of more than " + std::to_string(max_linspace_bits) + " bits (points times precision)");
    std::vector<PyValue> points;
    points.reserve(n);
    auto lo_mp = p > 53 ? value_to_mpf(a[0]) : std::nullopt;
    auto hi_mp = p > 53 ? value_to_mpf(a[1]) : std::nullopt;
    if (lo_mp && hi_mp) {
        const auto bits = static_cast<mpfr_prec_t>(p);
        Mpfr step(bits);
        if (n > 1) {
            mpfr_sub(step.get(), hi_mp->get(), lo_mp->get(), MPFR_RNDN);
            mpfr_div_ui(step.get(), step.get(), static_cast<unsigned long>(n - 1), MPFR_RNDN);
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Mpfr y(bits);
            mpfr_mul_ui(y.get(), step.get(), static_cast<unsigned long>(i), MPFR_RNDN);
            mpfr_add(y.get(), y.get(), lo_mp->get(), MPFR_RNDN);
            points.push_back(mpf_to_value(std::move(y)));
        }
        points.push_back(mpf_to_value(n > 1 ? std::move(*hi_mp) : std::move(*lo_mp)));
        return new_list(std::move(points));
    }
    const double step = n > 1 ? (*hi - *lo) / static_cast<double>(n - 1) : 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) points.push_back(PyValue::from_float(static_cast<double>(i) * step + *lo));
    points.push_back(PyValue::from_float(n > 1 ? *hi : *lo));
    return new_list(std::move(points));
}

PyResult h_atan2(std::string_view name, Args a) {
    if (a.size() < 2) return missing(name);
    const std::uint64_t p = working_bits();
    if (p > 53) {
        auto y = mpf_arg(a[0]);
        auto x = y ? mpf_arg(a[1]) : std::nullopt;
        if (y && x) {
            Mpfr r(static_cast<mpfr_prec_t>(p));
            MpConstsBorrow consts;
            mpfr_atan2(r.get(), y->value(), x->value(), MPFR_RNDN);
            return mpf_to_value(std::move(r));
        }
    }
    return math_atan2(a[0], a[1]);
}

// polyval(coefficients, x), highest degree first, by Horner's rule: on mpf values at the
// working precision when everything is real there, else in (complex) doubles. With a true
// third argument, the tuple of the value and the derivative, as mpmath gives it.
PyResult h_polyval(std::string_view name, Args a) {
    if (a.size() < 2) return missing(name);
    auto items = iter_items(a[0]);
    if (!items) return pass_on(items);
    const bool derivative = a.size() > 2 && truthy(a[2]);
    const std::uint64_t p = working_bits();
    if (p > 53) {
        auto x = mpf_arg(a[1]);
        std::vector<MpfArg> cs;
        cs.reserve(items->size());
        for (const PyValue& c : *items) {
            auto m = x ? mpf_arg(c) : std::nullopt;
            if (!m) break;
            cs.push_back(std::move(*m));
        }
        if (x && cs.size() == items->size()) {
            Mpfr acc(static_cast<mpfr_prec_t>(p)), slope(static_cast<mpfr_prec_t>(p));
            mpfr_set_zero(acc.get(), 1);
            mpfr_set_zero(slope.get(), 1);
            for (const MpfArg& c : cs) {
                // The derivative's Horner step uses the value before this coefficient.
                mpfr_mul(slope.get(), slope.get(), x->value(), MPFR_RNDN);
                mpfr_add(slope.get(), slope.get(), acc.get(), MPFR_RNDN);
                mpfr_mul(acc.get(), acc.get(), x->value(), MPFR_RNDN);
                mpfr_add(acc.get(), acc.get(), c.value(), MPFR_RNDN);
            }
            if (!derivative) return mpf_to_value(std::move(acc));
            return new_tuple({mpf_to_value(std::move(acc)), mpf_to_value(std::move(slope))});
        }
    }
    auto x = to_complex(a[1]);
    if (!x) return fail(ErrorKind::Type, "a number is required");
    bool complex = a[1].is(Tag::Complex);
    double re = 0.0, im = 0.0, d_re = 0.0, d_im = 0.0;
    for (const PyValue& item : *items) {
        auto c = to_complex(item);
        if (!c) return fail(ErrorKind::Type, "a number is required");
        complex = complex || item.is(Tag::Complex);
        const double dr = d_re * x->re - d_im * x->im + re;
        d_im = d_re * x->im + d_im * x->re + im;
        d_re = dr;
        const double r = re * x->re - im * x->im + c->re;
        im = re * x->im + im * x->re + c->im;
        re = r;
    }
    auto number = [complex](double r, double i) { return complex ? PyValue::from_complex(r, i) : PyValue::from_float(r); };
    if (!derivative) return number(re, im);
    return new_tuple({number(re, im), number(d_re, d_im)});
}

// findroot(f, x0) or findroot(f, (x0, x1)): the secant method in doubles, as mpmath's
// default solver for one starting point, and the same final check of |f(x)|^2.
PyResult h_findroot(std::string_view name, Args a) {
    if (a.size() < 2) return missing(name);
    // The secant method is mpmath's default solver, and the one this module has.
    if (a.size() > 2 && !(a[2].is(Tag::Str) && a[2].as_str() == "secant"))
        return unsupported("findroot with a solver other than the secant method");
    if (a.size() > 3) return unsupported("findroot with a tolerance or other options");
    const PyValue& f = a[0];
    double x0, x1;
    if (a[1].is(Tag::List) || a[1].is(Tag::Tuple)) {
        auto starts = iter_items(a[1]);
        if (!starts) return pass_on(starts);
        if (starts->size() != 2) return fail(ErrorKind::Value, "findroot needs one or two starting points");
        auto s0 = to_float((*starts)[0]);
        if (!s0) return pass_on(s0);
        auto s1 = to_float((*starts)[1]);
        if (!s1) return pass_on(s1);
        x0 = *s0;
        x1 = *s1;
    } else {
        auto s0 = to_float(a[1]);
        if (!s0) return pass_on(s0);
        x0 = *s0;
        x1 = x0 + 0.25;
    }
    auto at = [&f](double x) -> std::expected<double, PyError> {
        const PyValue arg = PyValue::from_float(x);
        auto y = call_value(f, std::span<const PyValue>(&arg, 1));
        if (!y) return std::unexpected(std::move(y.error()));
        return to_float(*y);
    };
    auto f0 = at(x0);
    if (!f0) return pass_on(f0);
    auto f1 = at(x1);
    if (!f1) return pass_on(f1);
    constexpr double eps = 0x1p-52;
    constexpr double tol = eps * 1024.0;
    for (int step = 0; step < 50; ++step) {
        const double l = x1 - x0;
        if (l == 0.0) break;
        const double s = (*f1 - *f0) / l;
        if (s == 0.0) break;
        x0 = x1;
        x1 = x1 - *f1 / s;
        f0 = f1;
        f1 = at(x1);
        if (!f1) return pass_on(f1);
        if (std::fabs(x1 - x0) <= eps * std::max(1.0, std::fabs(x1))) break;
    }
    if (!(*f1 * *f1 <= tol)) return fail(ErrorKind::Value, "Could not find root within given tolerance");
    return float_value(x1);
}

// ---- the table ------------------------------------------------------------------------------

using Handler = PyResult (*)(std::string_view name, Args args);

// The most arguments mpmath's function of that name takes by position. A call with more is
// refused as Python refuses it, so that no argument is silently ignored; the functions
// whose further arguments mpmath reads but this module does not (quad's further
// dimensions, findroot's and polyroots' options) refuse them in their own words.
constexpr std::size_t any_count = SIZE_MAX;

struct Entry {
    std::string_view name;
    Ext ext;  // the extended-stage operation of a one-argument call, or None
    Handler fn;
    std::size_t max_args;
};

constexpr Entry table[] = {
    {"acos", Ext::Acos, h_arc, 1},
    {"asin", Ext::Asin, h_arc, 1},
    {"atan", Ext::Atan, h_unary, 1},
    {"atan2", Ext::None, h_atan2, 2},
    {"besselj", Ext::None, h_besselj, 3},
    {"beta", Ext::None, h_beta, 2},
    {"ceil", Ext::None, h_real_float<ceil_f>, 1},
    {"chebyt", Ext::None, h_orthogonal<false>, 2},
    {"cos", Ext::Cos, h_unary, 1},
    {"cosh", Ext::Cosh, h_unary, 1},
    {"cot", Ext::Cot, h_reciprocal<Recip::Cot>, 1},
    {"csc", Ext::Csc, h_reciprocal<Recip::Csc>, 1},
    {"diff", Ext::None, h_diff, 3},
    {"e1", Ext::None, h_e1, 1},
    {"erf", Ext::None, h_float_fn<erf_f>, 1},
    {"erfc", Ext::None, h_float_fn<erfc_f>, 1},
    {"exp", Ext::Exp, h_unary, 1},
    {"expm1", Ext::Expm1, h_unary, 1},
    {"fabs", Ext::Fabs, h_real_float<fabs_f>, 1},
    {"factorial", Ext::None, h_factorial, 1},
    {"findroot", Ext::None, h_findroot, any_count},
    {"floor", Ext::None, h_real_float<floor_f>, 1},
    {"fsum", Ext::None, h_fsum, 3},
    {"gamma", Ext::None, h_gamma, 1},
    {"gammainc", Ext::None, h_gammainc, 4},
    {"im", Ext::None, h_im, 1},
    {"legendre", Ext::None, h_orthogonal<true>, 2},
    {"linspace", Ext::None, h_linspace, 3},
    {"ln", Ext::Log, h_log, 2},
    {"log", Ext::Log, h_log, 2},
    {"log10", Ext::None, h_unary, 1},
    {"log1p", Ext::Log1p, h_unary, 1},
    {"mpc", Ext::None, h_mpc, 2},
    {"mpf", Ext::None, h_mpf, 1},
    {"polyroots", Ext::None, h_polyroots, any_count},
    {"polyval", Ext::None, h_polyval, 3},
    {"power", Ext::None, h_power, 2},
    {"quad", Ext::None, h_quad, any_count},
    {"re", Ext::None, h_re, 1},
    {"sec", Ext::Sec, h_reciprocal<Recip::Sec>, 1},
    {"sin", Ext::Sin, h_unary, 1},
    {"sinh", Ext::Sinh, h_unary, 1},
    {"sqrt", Ext::Sqrt, h_sqrt, 1},
    {"tan", Ext::Tan, h_unary, 1},
    {"tanh", Ext::Tanh, h_unary, 1},
    {"taylor", Ext::None, h_taylor, 3},
    {"zeta", Ext::None, h_zeta, 4},
};
constexpr std::size_t table_size = std::size(table);

// The binary search compares two 64-bit keys per probe (the name's first and second eight
// bytes, zero-padded), which order names as the strings do; with the length they identify
// it. mpmath.sqrt runs inside every integrand, so the lookup must cost next to nothing.
struct NameKey {
    std::uint64_t head = 0, tail = 0;
    constexpr auto operator<=>(const NameKey&) const = default;
};
constexpr std::size_t max_name_length = 2 * max_name_key_length;

constexpr NameKey key_of(std::string_view name) {
    const std::size_t split = std::min(name.size(), max_name_key_length);
    return {name_key(name.substr(0, split)), name_key(name.substr(split))};
}

struct TableIndex {
    std::array<NameKey, table_size> keys{};
    consteval TableIndex() {
        for (std::size_t i = 0; i < table_size; ++i) {
            const std::string_view name = table[i].name;
            if (name.empty() || name.size() > max_name_length) throw "a table name must be 1 to 16 bytes";
            if (i > 0 && !(table[i - 1].name < name)) throw "the table must be sorted by name";
            keys[i] = key_of(name);
        }
    }
    const Entry* find(std::string_view name) const {
        if (name.empty() || name.size() > max_name_length) return nullptr;
        const NameKey key = key_of(name);
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it == keys.end() || *it != key) return nullptr;
        const Entry* e = &table[it - keys.begin()];
        return e->name.size() == name.size() ? e : nullptr;  // a NUL inside a name would pad
    }
};
constexpr TableIndex table_index;

PyResult mpmath_dispatch(std::string_view name, Args a) { return mpmath_call(name, a); }

}  // namespace

PyResult mpmath_call(std::string_view name, std::span<const PyValue> args) {
    const Entry* entry = table_index.find(name);
    if (!entry) return unsupported(name);
    if (args.size() > entry->max_args)
        return fail(ErrorKind::Type, std::string(name) + "() takes at most " + std::to_string(entry->max_args) +
                                         (entry->max_args == 1 ? " argument (" : " arguments (") +
                                         std::to_string(args.size()) + " given)");
    if (entry->ext != Ext::None && args.size() == 1) {
        const std::uint64_t p = working_bits();
        if (p >= 54) {
            if (auto x = mpf_arg(args[0])) return extended(entry->ext, x->value(), p);
        }
    }
    return entry->fn(name, args);
}

}  // namespace vel

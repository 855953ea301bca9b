// The special functions of the mpmath module: zeta in doubles, beta from log-gamma, and the
// exponential integral E1 on multi-precision floats (the incomplete gamma function and the
// Bessel function have files of their own).
//
// The double routines are closed loops that allocate nothing: the procedures call them
// inside integrands and tables, where a multi-precision detour would cost a thousand times
// more and give nothing a 12-digit answer can show.
#include "lib/lib.hpp"
#include "lib/mpf_lib.hpp"
#include "lib/mpmath.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vel {

namespace {

// B_2j / (2j)! for j = 1..10: the Euler-Maclaurin tail coefficients, as exact doubles.
constexpr double euler_maclaurin_c[10] = {
    0x1.5555555555555p-4,  -0x1.6c16c16c16c17p-10, 0x1.1566abc011567p-15, -0x1.bbd779334ef0bp-21,
    0x1.66a8f2bf70ebep-26, -0x1.22805d644267fp-31, 0x1.d6db2c4e09162p-37, -0x1.7da4e1f79955cp-42,
    0x1.355871d652e9ep-47, -0x1.f57d968caacf1p-53,
};

// Euler's constant to 100 decimals, about 332 bits: enough for E1 up to 300 bits with the
// series' guard bits.
constexpr const char* euler_gamma_text =
    "0.5772156649015328606065120900824024310421593359399235988057672348848677267776646709369470632917467495";
constexpr std::uint64_t e1_max_precision = 300;
constexpr unsigned e1_max_terms = 100000;

// floor(v) as an unsigned count, saturating (v is never negative here).
std::uint64_t floor_to_u64(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 0x1p64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// The sign of a gamma value as a factor of beta: +-1, NaN for NaN, 1 when gamma failed.
double gamma_sign(double x) {
    auto g = gamma_f64(x);
    if (!g) return 1.0;
    if (std::isnan(*g)) return *g;
    return std::signbit(*g) ? -1.0 : 1.0;
}

// The result of e1 at the working precision: a float up to 53 bits, else an mpf.
PyResult e1_deliver(Mpfr r, std::uint64_t p) {
    if (p <= 53) return PyValue::from_float(mpf_to_float(r.get()));
    const bool finite = mpfr_number_p(r.get()) != 0;
    Mpfr rounded = round_to_precision(std::move(r), p);
    if (finite && mpfr_inf_p(rounded.get())) return fail(ErrorKind::Overflow);
    return mpf_to_value(std::move(rounded));
}

// Euler's constant read at wp bits. The series asks for it at up to 61 precisions per
// working precision, one for each guard width; the decimal reading costs as much as a
// dozen terms, so each thread keeps what it has read (a few dozen values at most).
Mpfr euler_gamma_at(mpfr_prec_t wp) {
    thread_local std::vector<Mpfr> read;
    for (const Mpfr& g : read)
        if (g.precision() == wp) return copy_mpf(g.get());
    if (read.size() >= 256) read.clear();
    read.push_back(parse_mpf(euler_gamma_text, wp));  // borrows the constants store itself
    return copy_mpf(read.back().get());
}

// E1 by its power series, for 0 < x < 20:
// E1(x) = -gamma - ln x - sum_{k>=1} (-x)^k / (k k!).
std::expected<Mpfr, PyError> e1_series(mpfr_srcptr x, double xf, std::uint64_t w) {
    const std::uint64_t wp = precision_plus(w, 64 + floor_to_u64(3.0 * std::min(xf, 20.0)));
    const auto bits = static_cast<mpfr_prec_t>(wp);
    Mpfr gamma = euler_gamma_at(bits);

    MpConstsBorrow consts;
    Mpfr minus_x(mpfr_get_prec(x));
    mpfr_neg(minus_x.get(), x, MPFR_RNDN);  // exact
    Mpfr t(bits), u(bits), s(bits);
    mpfr_set_ui(t.get(), 1, MPFR_RNDN);
    mpfr_set_ui(s.get(), 0, MPFR_RNDN);
    // The stopping test compares doubles: the terms fall geometrically once k passes x,
    // so judging them to a double's accuracy costs at most a term.
    const double relative = std::ldexp(1.0, -4 - static_cast<int>(std::min<std::uint64_t>(wp, 2000)));
    bool converged = false;
    for (unsigned k = 1; k <= e1_max_terms; ++k) {
        mpfr_mul(t.get(), t.get(), minus_x.get(), MPFR_RNDN);
        mpfr_div_ui(t.get(), t.get(), k, MPFR_RNDN);
        mpfr_div_ui(u.get(), t.get(), k, MPFR_RNDN);
        mpfr_add(s.get(), s.get(), u.get(), MPFR_RNDN);
        if (static_cast<double>(k) > xf &&
            (mpfr_zero_p(u.get()) || std::fabs(mpf_to_float(u.get())) <= std::fabs(mpf_to_float(s.get())) * relative)) {
            converged = true;
            break;
        }
    }
    if (!converged) return fail(ErrorKind::Unsupported, "mpmath.e1 series did not converge");

    Mpfr ln_x(bits), r(bits);
    mpfr_log(ln_x.get(), x, MPFR_RNDN);
    mpfr_neg(r.get(), gamma.get(), MPFR_RNDN);
    mpfr_sub(r.get(), r.get(), ln_x.get(), MPFR_RNDN);
    mpfr_sub(r.get(), r.get(), s.get(), MPFR_RNDN);
    return r;
}

// E1 by its continued fraction (modified Lentz), for x >= 20:
// E1(x) = e^-x / (x + 1 - 1/(x + 3 - 4/(x + 5 - ...))).
std::expected<Mpfr, PyError> e1_fraction(mpfr_srcptr x, std::uint64_t w) {
    const std::uint64_t wc = precision_plus(w, 32);
    const auto bits = static_cast<mpfr_prec_t>(wc);
    Mpfr b(bits), cc(bits), dd(bits), h(bits), delta(bits), t(bits);
    mpfr_add_ui(b.get(), x, 1, MPFR_RNDN);
    mpfr_set_d(cc.get(), 1e300, MPFR_RNDN);
    mpfr_ui_div(dd.get(), 1, b.get(), MPFR_RNDN);
    mpfr_set(h.get(), dd.get(), MPFR_RNDN);
    const double tolerance = std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(wc, 2000)));
    bool converged = false;
    for (long i = 1; i <= 99999; ++i) {
        const long a = -(i * i);
        mpfr_add_ui(b.get(), b.get(), 2, MPFR_RNDN);
        mpfr_mul_si(t.get(), dd.get(), a, MPFR_RNDN);
        mpfr_add(t.get(), t.get(), b.get(), MPFR_RNDN);
        mpfr_ui_div(dd.get(), 1, t.get(), MPFR_RNDN);
        mpfr_si_div(t.get(), a, cc.get(), MPFR_RNDN);
        mpfr_add(cc.get(), b.get(), t.get(), MPFR_RNDN);
        mpfr_mul(delta.get(), cc.get(), dd.get(), MPFR_RNDN);
        mpfr_mul(h.get(), h.get(), delta.get(), MPFR_RNDN);
        mpfr_sub_ui(t.get(), delta.get(), 1, MPFR_RNDN);
        if (std::fabs(mpf_to_float(t.get())) < tolerance) {
            converged = true;
            break;
        }
    }
    if (!converged) return fail(ErrorKind::Unsupported, "mpmath.e1 continued fraction did not converge");

    Mpfr minus_x(mpfr_get_prec(x));
    mpfr_neg(minus_x.get(), x, MPFR_RNDN);
    Mpfr e = mp_exp(minus_x.get(), wc);
    Mpfr r(bits);
    mpfr_mul(r.get(), h.get(), e.get(), MPFR_RNDN);
    return r;
}

}  // namespace

PyResult zeta_f64(double s) {
    if (s == 1.0) return fail(ErrorKind::Value, "zeta(1) is a pole");
    if (s < 1.0) return fail(ErrorKind::Unsupported, "mpmath.zeta for s <= 1");
    // Past 60 the fourth term is below 2^-120 of the first: three terms are exact to a double.
    if (s > 60.0) return PyValue::from_float((1.0 + pow_f64(2.0, -s)) + pow_f64(3.0, -s));

    // Euler-Maclaurin with N = 12: the first eleven terms summed smallest first, the tail
    // integral, half the twelfth term and ten Bernoulli corrections.
    double sum = 0.0;
    for (int k = 11; k >= 1; --k) sum += pow_f64(static_cast<double>(k), -s);
    double result = (0.5 * pow_f64(12.0, -s) + pow_f64(12.0, 1.0 - s) / (s - 1.0)) + sum;
    double power = pow_f64(12.0, -s - 1.0);
    double rising = s;
    for (int j = 1; j <= 10; ++j) {
        if (j > 1) {
            rising = rising * (s + 2.0 * j - 3.0) * (s + 2.0 * j - 2.0);
            power /= 144.0;
        }
        result += euler_maclaurin_c[j - 1] * rising * power;
    }
    return PyValue::from_float(result);
}

PyResult beta_f64(double a, double b) {
    const double sign = gamma_sign(a) * gamma_sign(b) * gamma_sign(a + b);
    auto la = lgamma_f64(a);
    if (!la) return fail(ErrorKind::Value, "beta");
    auto lb = lgamma_f64(b);
    if (!lb) return fail(ErrorKind::Value, "beta");
    auto lab = lgamma_f64(a + b);
    if (!lab) return fail(ErrorKind::Value, "beta");
    return PyValue::from_float(sign * exp_f64(*la + *lb - *lab));
}

PyResult e1_mpf(const PyValue& x) {
    auto converted = value_to_mpf(x);
    if (!converted) return fail(ErrorKind::Type, "e1 of a non-number");
    const std::uint64_t p = script_thread_state.working_precision;
    const std::uint64_t w = std::max<std::uint64_t>(p, 64);
    mpfr_srcptr v = converted->get();

    // The special arguments answer at any precision, before the precision limit.
    if (mpfr_nan_p(v) || mpfr_zero_p(v) || mpfr_inf_p(v)) {
        if (mpfr_inf_p(v) && mpfr_signbit(v)) return fail(ErrorKind::Unsupported, "mpmath.e1 of a negative argument (complex)");
        Mpfr r(static_cast<mpfr_prec_t>(w));
        if (mpfr_nan_p(v)) {
            mpfr_set_nan(r.get());
        } else if (mpfr_zero_p(v)) {
            mpfr_set_inf(r.get(), 1);
        } else {
            mpfr_set_zero(r.get(), 1);
        }
        return e1_deliver(std::move(r), p);
    }
    if (mpfr_signbit(v)) return fail(ErrorKind::Unsupported, "mpmath.e1 of a negative argument (complex)");
    if (p > e1_max_precision) return fail(ErrorKind::Unsupported, "mpmath.e1 above 300 bits");

    const double xf = mpf_to_float(v);
    if (p <= 53 && mpfr_cmp_d(v, xf) == 0) {
        if (auto fast = e1_double_double(xf)) return PyValue::from_float(*fast);
    }
    auto r = xf < 20.0 ? e1_series(v, xf, w) : e1_fraction(v, w);
    if (!r) return std::unexpected(std::move(r.error()));
    const bool finite = mpfr_number_p(r->get()) != 0;
    Mpfr rounded = round_to_precision(std::move(*r), w);
    if (finite && mpfr_inf_p(rounded.get())) return fail(ErrorKind::Overflow);
    return e1_deliver(std::move(rounded), p);
}

}  // namespace vel

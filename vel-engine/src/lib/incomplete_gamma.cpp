// The incomplete gamma function of the mpmath module.
//
// gammainc(z, a) is the upper function Gamma(z, a) = integral from a to infinity of
// t^(z-1) e^-t. In doubles it is Gamma(z) times the regularised Q (or 1 - P), from a
// series below z + 1 and a continued fraction above, which answers to double precision
// for the orders and limits the procedures meet. Where it cannot, the value comes from
// multi-precision floats instead:
// - a negative limit: below zero t^(z-1) is real only for a whole order, and there the
//   integral is a sum of positive terms (other orders have complex values, refused);
// - an order so small that P is all but 1 below z + 1, where Q = 1 - P keeps no digits;
// - an order whose Gamma(z) alone is beyond the doubles while Gamma(z, a) is not.
// gammainc(z, a, b), the integral from a to b, is the difference of whichever pair of
// tails is the smaller, so that the lower function gammainc(z, 0, b) keeps its digits
// however small it is; where even that pair cancels (a short interval away from zero), the
// integral is taken over [a, b] itself. The regularised functions (divided by Gamma(z))
// take the regularised tails, P and Q, which hold for orders whose Gamma(z) is far beyond
// the doubles.
#include "lib/calculus_private.hpp"
#include "lib/lib.hpp"
#include "lib/mpf_lib.hpp"
#include "lib/mpmath.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <gmpxx.h>
#include <limits>
#include <optional>

namespace vel {

namespace {

// Numerical Recipes' guards against a zero denominator in the modified Lentz method:
// 1/1e-300 as the double it rounds to, and the floor itself.
constexpr double lentz_big = 9.999999999999999e299;
constexpr double lentz_tiny = 1e-300;

// (P, Q) and the raw value they came from: the series sum (P = pre * sum) below s + 1, the
// continued fraction h (Q = pre * h) above, where pre = x^s e^-x / Gamma(s).
struct PqParts {
    double p, q;
    bool series;
    double raw;
    int terms = 0;  // of the series or the fraction; past their limits when they did not settle
};

PqParts pq_parts(double s, double x) {
    if (x <= 0.0) return {0.0, 1.0, true, 0.0};
    if (x == HUGE_VAL) return {1.0, 0.0, false, 0.0};
    auto lg_result = lgamma_f64(s);
    const double lg = lg_result ? *lg_result : HUGE_VAL;
    const double pre = exp_f64(log_f64(x) * s - x - lg);

    if (x < s + 1.0) {
        // The series of P converges fast below s + 1.
        double ap = s;
        double del = 1.0 / s;
        double sum = del;
        int n = 0;
        for (; n < 100000; ++n) {
            ap += 1.0;
            del *= x / ap;
            sum += del;
            if (std::fabs(del) < std::fabs(sum) * 1e-17) break;
        }
        const double p = pre * sum;
        return {p, 1.0 - p, true, sum, n + 1};
    }
    // The continued fraction of Q converges fast above s + 1.
    double b = x + 1.0 - s;
    double c = lentz_big;
    double d = 1.0 / b;
    double h = d;
    int i = 1;
    for (; i <= 99999; ++i) {
        const double an = -static_cast<double>(i) * (static_cast<double>(i) - s);
        b += 2.0;
        const double den = an * d + b;
        d = std::fabs(den) < lentz_tiny ? lentz_big : 1.0 / den;
        c = b + an / c;
        if (std::fabs(c) < lentz_tiny) c = lentz_tiny;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-17) break;
    }
    const double q = pre * h;
    return {1.0 - q, q, false, h, i};
}

std::unexpected<PyError> order_refused() {
    return fail(ErrorKind::Unsupported, "mpmath.gammainc of an order <= 0");
}

// ---- on multi-precision floats --------------------------------------------------------------
// Each routine gives its value with a bound on its relative error in units of 2^-w; a
// result is accepted once the bounds of its terms leave it known to 62 bits, else the
// precision doubles. Near a zero of the result the cancellation decides the precision.

constexpr mpfr_prec_t first_bits = 128;
constexpr mpfr_prec_t last_bits = 32768;
// Whole orders and negative limits whose sums stay a few thousand terms long: past them a
// value with a negative limit is beyond the doubles, or refused (see gammainc_negative).
constexpr double max_whole_order = 2000.0;
constexpr double min_negative_limit = -2000.0;

struct Bounded {
    Mpfr v;
    double units;
};

Mpfr mp_of(double x, mpfr_prec_t w) {
    Mpfr r(std::max<mpfr_prec_t>(w, 64));
    mpfr_set_d(r.get(), x, MPFR_RNDN);  // exact
    return r;
}

// |t| below 2^-(w + 2) |sum|: the rest of a tail whose terms at least halve is negligible.
bool negligible(mpfr_srcptr t, mpfr_srcptr sum, mpfr_prec_t w) {
    if (mpfr_zero_p(t)) return true;
    if (mpfr_zero_p(sum)) return false;
    return mpfr_get_exp(t) < mpfr_get_exp(sum) - w - 2;
}

// The lower function gamma(s, x) for 0 < x < infinity: x^s e^-x sum_k x^k / (s (s+1) ... (s+k)),
// every term positive.
// The caller holds the constants borrow (powers and exponentials use the store).
Bounded lower_series(double s, double x, mpfr_prec_t w) {
    const Mpfr xm = mp_of(x, w), sm = mp_of(s, w);
    Mpfr t(w), sum(w), d(w);
    mpfr_ui_div(t.get(), 1, sm.get(), MPFR_RNDN);
    mpfr_set(sum.get(), t.get(), MPFR_RNDN);
    unsigned long k = 1;
    for (;; ++k) {
        mpfr_add_ui(d.get(), sm.get(), k, MPFR_RNDN);
        mpfr_mul(t.get(), t.get(), xm.get(), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), d.get(), MPFR_RNDN);
        mpfr_add(sum.get(), sum.get(), t.get(), MPFR_RNDN);
        if (s + static_cast<double>(k) > 2.0 * x && negligible(t.get(), sum.get(), w)) break;
    }
    Mpfr f(w), e(w);
    mpfr_pow(f.get(), xm.get(), sm.get(), MPFR_RNDN);
    mpfr_neg(e.get(), xm.get(), MPFR_RNDN);
    mpfr_exp(e.get(), e.get(), MPFR_RNDN);
    mpfr_mul(f.get(), f.get(), e.get(), MPFR_RNDN);
    mpfr_mul(sum.get(), sum.get(), f.get(), MPFR_RNDN);
    return {std::move(sum), 4.0 * static_cast<double>(k) + 12.0};
}

// Gamma(n) = (n - 1)! for a whole n >= 1.
Bounded whole_gamma(unsigned long n, mpfr_prec_t w) {
    Mpfr g(w);
    mpfr_fac_ui(g.get(), n - 1, MPFR_RNDN);
    return {std::move(g), 1.0};
}

// The upper function of a whole order n at 0 < x: (n - 1)! e^-x sum_{k<n} x^k / k!.
Bounded upper_whole(unsigned long n, double x, mpfr_prec_t w) {
    const Mpfr xm = mp_of(x, w);
    Mpfr t(w), sum(w);
    mpfr_set_ui(t.get(), 1, MPFR_RNDN);
    mpfr_set_ui(sum.get(), 1, MPFR_RNDN);
    for (unsigned long k = 1; k < n; ++k) {
        mpfr_mul(t.get(), t.get(), xm.get(), MPFR_RNDN);
        mpfr_div_ui(t.get(), t.get(), k, MPFR_RNDN);
        mpfr_add(sum.get(), sum.get(), t.get(), MPFR_RNDN);
    }
    Mpfr e(w);
    mpfr_neg(e.get(), xm.get(), MPFR_RNDN);
    mpfr_exp(e.get(), e.get(), MPFR_RNDN);
    mpfr_mul(sum.get(), sum.get(), e.get(), MPFR_RNDN);
    Bounded g = whole_gamma(n, w);
    mpfr_mul(sum.get(), sum.get(), g.v.get(), MPFR_RNDN);
    return {std::move(sum), 3.0 * static_cast<double>(n) + 8.0};
}

// J = integral from 0 to y of s^(n-1) e^s = sum_k y^(n+k) / (k! (n+k)), every term positive:
// below zero the lower function of a whole order n is gamma(n, -y) = (-1)^n J.
Bounded j_series(unsigned long n, double y, mpfr_prec_t w) {
    const Mpfr ym = mp_of(y, w);
    Mpfr u(w), t(w), sum(w);
    mpfr_pow_ui(u.get(), ym.get(), n, MPFR_RNDN);
    mpfr_div_ui(sum.get(), u.get(), n, MPFR_RNDN);
    unsigned long k = 1;
    for (;; ++k) {
        mpfr_mul(u.get(), u.get(), ym.get(), MPFR_RNDN);
        mpfr_div_ui(u.get(), u.get(), k, MPFR_RNDN);
        mpfr_div_ui(t.get(), u.get(), n + k, MPFR_RNDN);
        mpfr_add(sum.get(), sum.get(), t.get(), MPFR_RNDN);
        if (static_cast<double>(k) > 2.0 * y && negligible(t.get(), sum.get(), w)) break;
    }
    return {std::move(sum), 4.0 * static_cast<double>(k) + 8.0};
}

// gamma(n, x) of a whole order 1 <= n <= 2000 at min_negative_limit <= x <= +infinity.
Bounded lower_whole(unsigned long n, double x, mpfr_prec_t w) {
    if (x == 0.0) {
        Mpfr z(w);
        mpfr_set_zero(z.get(), 1);
        return {std::move(z), 0.0};
    }
    if (x == HUGE_VAL) return whole_gamma(n, w);
    if (x < 0.0) {
        Bounded j = j_series(n, -x, w);
        if (n % 2 == 1) mpfr_neg(j.v.get(), j.v.get(), MPFR_RNDN);
        return j;
    }
    if (x <= static_cast<double>(n) + 1.0) return lower_series(static_cast<double>(n), x, w);
    // Above n + 1, Q < 1/2: the difference keeps at least half of Gamma(n).
    Bounded g = whole_gamma(n, w);
    Bounded u = upper_whole(n, x, w);
    mpfr_sub(g.v.get(), g.v.get(), u.v.get(), MPFR_RNDN);
    return {std::move(g.v), 3.0 + 2.0 * u.units};
}

// a - b once it is known to 62 bits, computing the terms at rising precision; none when
// the cancellation outruns last_bits.
template <class Terms>
std::optional<Mpfr> settled_difference(Terms terms) {
    for (mpfr_prec_t w = first_bits; w <= last_bits; w *= 2) {
        auto [a, b] = terms(w);
        Mpfr r(w), bound(64), part(64);
        mpfr_sub(r.get(), a.v.get(), b.v.get(), MPFR_RNDN);
        if (mpfr_nan_p(r.get()) || mpfr_inf_p(r.get())) return r;
        // (|a| units_a + |b| units_b + |r|) 2^-w against |r| 2^-62.
        mpfr_abs(bound.get(), a.v.get(), MPFR_RNDU);
        mpfr_mul_d(bound.get(), bound.get(), a.units, MPFR_RNDU);
        mpfr_abs(part.get(), b.v.get(), MPFR_RNDU);
        mpfr_mul_d(part.get(), part.get(), b.units, MPFR_RNDU);
        mpfr_add(bound.get(), bound.get(), part.get(), MPFR_RNDU);
        mpfr_abs(part.get(), r.get(), MPFR_RNDU);
        mpfr_add(bound.get(), bound.get(), part.get(), MPFR_RNDU);
        mpfr_mul_2si(bound.get(), bound.get(), 62 - static_cast<long>(w), MPFR_RNDU);
        if (!mpfr_zero_p(r.get()) && mpfr_cmpabs(bound.get(), r.get()) <= 0) return r;
    }
    return std::nullopt;
}

PyResult as_float_result(std::optional<Mpfr> r) {
    if (!r) return fail(ErrorKind::Unsupported, "mpmath.gammainc too close to a zero to compute");
    const double v = mpfr_get_d(r->get(), MPFR_RNDN);
    if (std::isinf(v) && mpfr_number_p(r->get())) return fail(ErrorKind::Overflow);
    return PyValue::from_float(v);
}

bool whole(double z) { return z == std::trunc(z); }

// Whether Gamma(n, x) = e^-x sum_{k<n} x^k (n-1)!/k! is exactly zero, in exact rationals:
// the value the cancellation leaves unsettled may be a true zero (Gamma(2, -1) = 0). The
// sum's roots are irrational from n = 3 on, so this is asked only where nothing settles.
bool whole_upper_is_zero(unsigned long n, double x) {
    if (x == HUGE_VAL) return true;
    const mpq_class t(x);
    mpq_class sum(1), coefficient(1);
    // Horner from the top: x^(n-1) + (n-1) x^(n-2) + (n-1)(n-2) x^(n-3) + ... + (n-1)!
    for (unsigned long k = n - 1; k >= 1; --k) {
        coefficient *= k;
        sum = sum * t + coefficient;
    }
    return sgn(sum) == 0;
}

// The integral from a to b (b = +infinity for gammainc(z, a)) of a whole order when one of
// the limits is negative, over Gamma(z) when regularised; the integrand is real there
// only for a whole order.
PyResult gammainc_negative(double z, double a, double b, bool regularized) {
    if (a == b) return PyValue::from_float(0.0);
    if (!whole(z))
        return fail(ErrorKind::Unsupported, "mpmath.gammainc of a non-integer order below zero (complex)");
    if (std::isnan(a) || std::isnan(b)) return PyValue::from_float(std::nan(""));
    const bool odd = std::fmod(z, 2.0) == 1.0;
    // t^(z-1) e^-t grows without bound as t goes to -infinity, with the sign of t^(z-1).
    const double towards_minus_infinity = odd ? HUGE_VAL : -HUGE_VAL;
    if (a == -HUGE_VAL) return PyValue::from_float(towards_minus_infinity);
    if (b == -HUGE_VAL) return PyValue::from_float(-towards_minus_infinity);
    if (z > max_whole_order) {
        // Over Gamma(z) that is 1 + (-1)^(z+1) J(-a) / Gamma(z), within the doubles either way.
        if (regularized)
            return fail(ErrorKind::Unsupported, "mpmath.gammainc of a whole order above 2000 with a negative limit");
        // Gamma(z, a) = Gamma(z) + (-1)^(z+1) J(-a): with an odd z both terms are positive and
        // Gamma(z) alone is beyond the doubles; with an even z it is unless J(-a) is within a
        // factor e of Gamma(z), which the bounds (y/2)^z e^(y/2) <= J <= y^z e^y rule out.
        if (b != HUGE_VAL)
            return fail(ErrorKind::Unsupported, "mpmath.gammainc of a whole order above 2000 with a negative limit");
        if (odd) return fail(ErrorKind::Overflow);
        const double y = -a;
        const double lg = *lgamma_f64(z);
        const double log_j_low = z * log_f64(y / 2.0) + y / 2.0;
        const double log_j_high = z * log_f64(y) + y;
        if (log_j_low > lg + 1.0 || log_j_high < lg - 1.0) return fail(ErrorKind::Overflow);
        return fail(ErrorKind::Unsupported, "mpmath.gammainc of a whole order above 2000 with a negative limit");
    }
    // Below min_negative_limit the integrand e^|t| |t|^(z-1) is past e^2000 and no whole order
    // up to 2000 brings the integral back within the doubles (Gamma(z) < J(2000) / e), with
    // or without the division by Gamma(z).
    if (std::min(a, b) < min_negative_limit) return fail(ErrorKind::Overflow);
    const auto n = static_cast<unsigned long>(z);
    MpConstsBorrow consts;
    auto r = settled_difference([&](mpfr_prec_t w) {
        // gamma(n, b) - gamma(n, a); with b = +infinity that is Gamma(n) - gamma(n, a).
        return std::pair{lower_whole(n, b, w), lower_whole(n, a, w)};
    });
    if (!r && whole_upper_is_zero(n, a) && whole_upper_is_zero(n, b)) return PyValue::from_float(0.0);
    if (r && regularized) {
        const Bounded g = whole_gamma(n, r->precision());
        mpfr_div(r->get(), r->get(), g.v.get(), MPFR_RNDN);
    }
    return as_float_result(std::move(r));
}

// Gamma(s, x) = Gamma(s) - gamma(s, x) for a small order below s + 1, where Q = 1 - P
// would cancel in doubles; over Gamma(s) when regularised.
PyResult small_order_upper(double s, double x, bool regularized) {
    MpConstsBorrow consts;
    auto r = settled_difference([&](mpfr_prec_t w) {
        Bounded g{Mpfr(w), 1.0};
        const Mpfr sm = mp_of(s, w);
        mpfr_gamma(g.v.get(), sm.get(), MPFR_RNDN);
        return std::pair{std::move(g), lower_series(s, x, w)};
    });
    if (r && regularized) {
        Mpfr g(r->precision());
        const Mpfr sm = mp_of(s, r->precision());
        mpfr_gamma(g.get(), sm.get(), MPFR_RNDN);
        mpfr_div(r->get(), r->get(), g.get(), MPFR_RNDN);
    }
    return as_float_result(std::move(r));
}

// ---- orders whose Gamma(s) is beyond the doubles ------------------------------------------
// The series sum and the continued fraction are fine there; only their normalisation by
// Gamma(s) is not. x^s e^-x, Gamma(s) and the products are formed on multi-precision
// floats, whose exponent range holds them; a value beyond even that range is infinite
// there, and beyond the doubles in any case.

constexpr mpfr_prec_t wide_bits = 128;

// x^(s + shift) e^-x at x > 0, over Gamma(s) when asked, as e^((s + shift) ln x - x
// - ln Gamma(s)): the exponent is formed with as many bits as its terms' integer parts have
// beyond 128, and s + shift exactly, so that their cancellation leaves its fraction exact.
// The caller holds the constants borrow.
Mpfr power_exp(double s, double x, int shift = 0, bool over_gamma = false) {
    double scale = std::fabs(s * log_f64(x)) + std::fabs(x);
    if (over_gamma) scale += std::fabs(s * log_f64(s)) + 1.0;
    int e = 1100;  // past the doubles: s ln x overflowed
    if (std::isfinite(scale)) std::frexp(scale, &e);
    int es = 0;
    if (shift != 0) std::frexp(s, &es);
    const mpfr_prec_t w = wide_bits + std::max(0, e) + std::max(0, es);
    const Mpfr xm = mp_of(x, w);
    Mpfr sm = mp_of(s, w);
    if (shift != 0) mpfr_add_si(sm.get(), sm.get(), shift, MPFR_RNDN);  // exact at w bits
    Mpfr r(w);
    mpfr_log(r.get(), xm.get(), MPFR_RNDN);
    mpfr_mul(r.get(), r.get(), sm.get(), MPFR_RNDN);
    mpfr_sub(r.get(), r.get(), xm.get(), MPFR_RNDN);
    if (over_gamma) {
        Mpfr lg(w);
        const Mpfr s_itself = mp_of(s, w);
        mpfr_lngamma(lg.get(), s_itself.get(), MPFR_RNDN);
        mpfr_sub(r.get(), r.get(), lg.get(), MPFR_RNDN);
    }
    mpfr_exp(r.get(), r.get(), MPFR_RNDN);
    return r;
}

// gamma(s, x) (lower) or Gamma(s, x) (upper) at 0 <= x <= +infinity. The caller holds the
// constants borrow.
Mpfr wide_tail(double s, double x, bool lower) {
    const PqParts parts = pq_parts(s, x);
    Mpfr g(wide_bits), r(wide_bits);
    {
        const Mpfr sm = mp_of(s, wide_bits);
        mpfr_gamma(g.get(), sm.get(), MPFR_RNDN);
    }
    if (x <= 0.0 || x == HUGE_VAL) {
        // gamma(s, 0) = 0 and Gamma(s, infinity) = 0; the other tail is Gamma(s).
        if ((x <= 0.0) == lower) {
            mpfr_set_zero(r.get(), 1);
        } else {
            mpfr_set(r.get(), g.get(), MPFR_RNDN);
        }
        return r;
    }
    Mpfr direct = power_exp(s, x);
    // A fraction that broke down (x + 1 - s rounded to nothing, at an order past 2^53) did
    // so at x within rounding of s, where either tail is about half of Gamma(s).
    if (std::isnan(parts.raw)) {
        mpfr_set_inf(direct.get(), 1);
    } else {
        mpfr_mul_d(direct.get(), direct.get(), parts.raw, MPFR_RNDN);
    }
    // The series gives gamma, the fraction Gamma; the other tail is their difference from
    // Gamma(s), of which it holds the larger share.
    if (parts.series == lower) return direct;
    if (mpfr_inf_p(g.get())) {
        mpfr_set_inf(r.get(), 1);
    } else {
        mpfr_sub(r.get(), g.get(), direct.get(), MPFR_RNDN);
    }
    return r;
}

// No finite limit gives an infinite tail: an infinity here is a value past the exponents.
PyResult wide_result(const Mpfr& r) {
    const double v = mpfr_get_d(r.get(), MPFR_RNDN);
    if (std::isinf(v)) return fail(ErrorKind::Overflow);
    return PyValue::from_float(v);
}

// A tail formed on wide floats.
PyResult wide_tail_result(double s, double x, bool lower) {
    MpConstsBorrow consts;
    return wide_result(wide_tail(s, x, lower));
}

// Beyond this many terms of the series or the fraction, the doubles' rounding of each term's
// ratio has added up past 1e-12 of the regularised value.
constexpr int max_regularized_terms = 10000;

// The regularised tails (P, Q) at 0 < x < infinity, s > 0: the series sum or continued
// fraction of the doubles times x^s e^-x / Gamma(s), formed on wide floats from
// s ln x - x - ln Gamma(s). The doubles cannot subtract those terms to their own precision
// once they are large (Q(1e9, 1e9) came out 0.5008 for 0.49999); the other tail is 1 less
// the one computed, which holds the larger share below s + 1 (series) and above (fraction).
std::expected<std::pair<double, double>, PyError> regularized_pq(double s, double x) {
    const PqParts parts = pq_parts(s, x);
    if (parts.terms > max_regularized_terms)
        return fail(ErrorKind::Unsupported, "mpmath.gammainc of an order and limit whose series needs over 10000 terms");
    MpConstsBorrow consts;
    Mpfr t = power_exp(s, x, 0, true);
    mpfr_mul_d(t.get(), t.get(), parts.raw, MPFR_RNDN);
    const double direct = mpfr_get_d(t.get(), MPFR_RNDN);
    if (parts.series) return std::pair{direct, 1.0 - direct};
    return std::pair{1.0 - direct, direct};
}

// ---- the two tails as the doubles give them, mended where they cannot --------------------

// Gamma(s, x) at x >= 0 (or NaN), s > 0; regularised, Q(s, x).
PyResult upper_tail(double s, double x, bool regularized) {
    const PqParts parts = pq_parts(s, x);
    // A small order below s + 1, where Q = 1 - P cancels.
    const bool small_order = parts.series && parts.q < 0.125 && s < 4.0;
    if (regularized) {
        if (small_order) return small_order_upper(s, x, true);
        if (!(x > 0.0 && x < HUGE_VAL)) return PyValue::from_float(parts.q);  // 1, 0 or NaN
        auto pq = regularized_pq(s, x);
        if (!pq) return std::unexpected(std::move(pq.error()));
        return PyValue::from_float(pq->second);
    }
    auto g = gamma_f64(s);
    if (!g) {
        if (std::isnan(x)) return PyValue::from_float(x);
        return wide_tail_result(s, x, false);
    }
    if (small_order) return small_order_upper(s, x, false);
    // Whichever of P and Q is larger carries the smaller relative error.
    const double r = (parts.p < 0.5 ? 1.0 - parts.p : parts.q) * *g;
    // Below the normal range the factor x^s e^-x / Gamma(s) may have underflowed on its
    // own (Gamma(50.5, 1000) = 1.7e-286 came out 0): it is formed again on wide floats.
    if (std::fabs(r) < std::numeric_limits<double>::min() && x > 0.0 && x < HUGE_VAL) return wide_tail_result(s, x, false);
    return PyValue::from_float(r);
}

// gamma(s, x) at x >= 0, s > 0, with g = Gamma(s) as a double; regularised, P(s, x).
std::expected<double, PyError> lower_tail(double s, double x, double g, bool regularized) {
    const PqParts parts = pq_parts(s, x);
    if (regularized) {
        if (!(x > 0.0 && x < HUGE_VAL)) return parts.p;
        auto pq = regularized_pq(s, x);
        if (!pq) return std::unexpected(std::move(pq.error()));
        return pq->first;
    }
    const double r = parts.series ? parts.p * g : (1.0 - parts.q) * g;
    if (std::fabs(r) >= std::numeric_limits<double>::min() || !(x > 0.0 && x < HUGE_VAL)) return r;
    // As in upper_tail: a factor that underflowed on its own.
    auto wide = wide_tail_result(s, x, true);
    return wide ? wide->as_float() : r;
}

// The integral of t^(z-1) e^-t from lo to hi (0 < lo < hi < infinity) over that interval
// itself, over Gamma(z) when regularised: for a short interval, where both pairs of tails
// cancel. The integrand is its value at its highest point r (z - 1, or the end nearer to
// it) times e^E, E = (z-1) ln(t/r) - (t - r) <= 0, formed from t - r, so that each node
// keeps its digits and the sum of positive terms keeps them too. None when the rule does
// not settle.
std::optional<Mpfr> integral_between(double z, double lo, double hi, bool regularized) {
    const double r = z > 1.0 ? std::clamp(z - 1.0, lo, hi) : lo;
    const double zm1 = z - 1.0;
    const double from_r = lo - r;
    auto integrand = [&](double u) -> QuadValue {
        const double d = from_r + u;  // t - r
        return ComplexParts{exp_f64(zm1 * log1p_f64(d / r) - d), 0.0};
    };
    auto sum = adaptive_gk15(integrand, 0.0, hi - lo);
    if (!sum || !(sum->error <= 0x1p-45 * sum->value.re)) return std::nullopt;
    MpConstsBorrow consts;
    Mpfr v = power_exp(z, r, -1, regularized);  // r^(z-1) e^-r, over Gamma(z) when regularised
    mpfr_mul_d(v.get(), v.get(), sum->value.re, MPFR_RNDN);
    return v;
}

}  // namespace

std::pair<double, double> gammainc_pq(double s, double x) {
    const PqParts parts = pq_parts(s, x);
    return {parts.p, parts.q};
}

PyResult gammainc_f64(double z, double a, bool regularized) {
    if (!(z > 0.0)) return order_refused();
    if (a < 0.0) return gammainc_negative(z, a, HUGE_VAL, regularized);
    return upper_tail(z, a, regularized);
}

PyResult gammainc_between(double z, double a, double b, bool regularized) {
    if (!(z > 0.0)) return order_refused();
    if (a < 0.0 || b < 0.0) return gammainc_negative(z, a, b, regularized);
    if (std::isnan(a) || std::isnan(b)) return PyValue::from_float(std::nan(""));
    if (a == b) return PyValue::from_float(0.0);
    const double lo = std::min(a, b), hi = std::max(a, b);
    const double sign = a < b ? 1.0 : -1.0;
    Mpfr r(wide_bits), larger(wide_bits);
    if (auto gamma = gamma_f64(z); regularized || gamma) {
        // gamma(z, hi) - gamma(z, lo) or Gamma(z, lo) - Gamma(z, hi), from the smaller pair: a
        // difference of the larger pair would keep none of the digits of a small integral.
        // Regularised, P and Q, which need no Gamma(z) in the doubles.
        auto upper_lo = upper_tail(z, lo, regularized);
        if (!upper_lo) return upper_lo;
        auto upper_hi = upper_tail(z, hi, regularized);
        if (!upper_hi) return upper_hi;
        const double g = regularized ? 1.0 : *gamma;
        const auto lower_hi = lower_tail(z, hi, g, regularized);
        if (!lower_hi) return std::unexpected(lower_hi.error());
        const auto lower_lo = lower_tail(z, lo, g, regularized);
        if (!lower_lo) return std::unexpected(lower_lo.error());
        Mpfr first = mp_of(*lower_hi, wide_bits), second = mp_of(*lower_lo, wide_bits);
        if (*lower_hi > upper_lo->as_float()) {
            first = mp_of(upper_lo->as_float(), wide_bits);
            second = mp_of(upper_hi->as_float(), wide_bits);
        }
        mpfr_sub(r.get(), first.get(), second.get(), MPFR_RNDN);
        mpfr_set(larger.get(), first.get(), MPFR_RNDN);
    } else {
        MpConstsBorrow consts;
        Mpfr lower_hi = wide_tail(z, hi, true), upper_lo = wide_tail(z, lo, false);
        Mpfr lower_lo = wide_tail(z, lo, true), upper_hi = wide_tail(z, hi, false);
        Mpfr by_lower(wide_bits), by_upper(wide_bits);
        mpfr_sub(by_lower.get(), lower_hi.get(), lower_lo.get(), MPFR_RNDN);
        mpfr_sub(by_upper.get(), upper_lo.get(), upper_hi.get(), MPFR_RNDN);
        // The pair that is not past the exponents, and of two such the smaller.
        const bool lower_first = mpfr_cmp(lower_hi.get(), upper_lo.get()) <= 0;
        if (mpfr_nan_p(by_lower.get()) && mpfr_nan_p(by_upper.get()))
            return fail(ErrorKind::Unsupported, "mpmath.gammainc between limits whose tails both overflow");
        const bool use_lower = mpfr_nan_p(by_upper.get()) || (lower_first && !mpfr_nan_p(by_lower.get()));
        mpfr_set(r.get(), use_lower ? by_lower.get() : by_upper.get(), MPFR_RNDN);
        mpfr_set(larger.get(), use_lower ? lower_hi.get() : upper_lo.get(), MPFR_RNDN);
    }
    // Half of the larger tail or more cancelled: each tail carries its own rounding, which
    // the difference magnifies. Away from zero the integral is taken over [lo, hi] itself.
    Mpfr twice(wide_bits);
    mpfr_mul_2ui(twice.get(), r.get(), 1, MPFR_RNDN);
    if (lo > 0.0 && hi < HUGE_VAL && mpfr_number_p(r.get()) && mpfr_cmpabs(twice.get(), larger.get()) < 0) {
        if (auto direct = integral_between(z, lo, hi, regularized)) r = std::move(*direct);
    }
    mpfr_mul_d(r.get(), r.get(), sign, MPFR_RNDN);
    return wide_result(r);
}

}  // namespace vel

// The Bessel function of the first kind J_v(x) of the mpmath module, for real orders up to
// 5000 in magnitude and real x, as a float.
//
// Three methods, each where it is cheap and sound, all on multi-precision floats:
// - a whole order with |x| below max(|n|, 64): MPFR's mpfr_jn, correctly rounded (farther
//   out, tens of times the order, it takes seconds);
// - any other order there: the power series sum_k (-1)^k (x/2)^(2k+v) / (k! Gamma(k+v+1)),
//   whose terms grow to about e^x before they cancel: the precision pays for that, rising
//   until the error bound of the sum leaves its value known to 62 bits;
// - x at least max(|v|, 64): Hankel's asymptotic expansion for the orders mu and mu + 1
//   (mu the fractional part of v), whose smallest term is below e^-2x, then the three-term
//   recurrence up (or down) to v, which is stable while the order stays below x.
// For x > 0 every real order has a real value; below zero only whole orders do.
#include "lib/lib.hpp"
#include "lib/mpf_lib.hpp"
#include "lib/mpmath.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vel {

namespace {

constexpr double max_order = 5000.0;
// Where the series gives way to the expansion: Hankel's smallest term at x = 64 is about
// e^-128, well below a double's last place even next to a zero of J.
constexpr double hankel_from = 64.0;
constexpr mpfr_prec_t hankel_bits = 192;
constexpr mpfr_prec_t series_first_bits = 128;
constexpr mpfr_prec_t series_last_bits = 1 << 17;

std::unexpected<PyError> unsupported(const char* what) { return fail(ErrorKind::Unsupported, what); }

PyResult float_of(const Mpfr& r) {
    const double v = mpfr_get_d(r.get(), MPFR_RNDN);
    if (std::isinf(v) && mpfr_number_p(r.get())) return fail(ErrorKind::Overflow);
    return PyValue::from_float(v);
}

// J_order(x) for 0 <= order < 2 and x >= hankel_from:
// sqrt(2 / (pi x)) (P cos chi - Q sin chi), chi = x - (order / 2 + 1/4) pi, with
// P - i Q ~ sum_k i^-k a_k / x^k, a_k = prod_{j<=k} (4 order^2 - (2j - 1)^2) / (k! 8^k).
// The caller holds the constants borrow.
Mpfr hankel(mpfr_srcptr order, mpfr_srcptr x, mpfr_srcptr sin_x, mpfr_srcptr cos_x, mpfr_prec_t w) {
    Mpfr m4(w), t(w), f(w), p(w), q(w);
    mpfr_sqr(m4.get(), order, MPFR_RNDN);
    mpfr_mul_2ui(m4.get(), m4.get(), 2, MPFR_RNDN);
    mpfr_set_ui(t.get(), 1, MPFR_RNDN);
    mpfr_set_ui(p.get(), 1, MPFR_RNDN);
    mpfr_set_zero(q.get(), 1);
    Mpfr smallest(64);
    mpfr_set_ui(smallest.get(), 1, MPFR_RNDN);
    for (unsigned long k = 1; k < 100000; ++k) {
        // t_k = t_(k-1) (4 order^2 - (2k - 1)^2) / (8 k x)
        const unsigned long odd = 2 * k - 1;
        mpfr_sub_ui(f.get(), m4.get(), odd * odd, MPFR_RNDN);
        mpfr_mul(t.get(), t.get(), f.get(), MPFR_RNDN);
        mpfr_div_ui(t.get(), t.get(), 8 * k, MPFR_RNDN);
        mpfr_div(t.get(), t.get(), x, MPFR_RNDN);
        if (mpfr_zero_p(t.get())) break;  // a half-integer order: the expansion ends
        // An asymptotic series is summed to its smallest term.
        if (mpfr_cmpabs(t.get(), smallest.get()) > 0) break;
        mpfr_abs(smallest.get(), t.get(), MPFR_RNDN);
        mpfr_ptr target = k % 2 == 0 ? p.get() : q.get();
        if ((k / 2) % 2 == 0) {
            mpfr_add(target, target, t.get(), MPFR_RNDN);
        } else {
            mpfr_sub(target, target, t.get(), MPFR_RNDN);
        }
        if (mpfr_get_exp(t.get()) < -w - 2) break;
    }
    // cos chi and sin chi from sin x and cos x: the phase (order / 2 + 1/4) pi is small.
    Mpfr phase(w), c(w), s(w), cos_chi(w), sin_chi(w);
    mpfr_div_2ui(phase.get(), order, 1, MPFR_RNDN);
    mpfr_add_d(phase.get(), phase.get(), 0.25, MPFR_RNDN);
    Mpfr pi(w);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_mul(phase.get(), phase.get(), pi.get(), MPFR_RNDN);
    mpfr_sin_cos(s.get(), c.get(), phase.get(), MPFR_RNDN);
    mpfr_mul(cos_chi.get(), cos_x, c.get(), MPFR_RNDN);
    mpfr_fma(cos_chi.get(), sin_x, s.get(), cos_chi.get(), MPFR_RNDN);
    mpfr_mul(sin_chi.get(), sin_x, c.get(), MPFR_RNDN);
    mpfr_fms(sin_chi.get(), cos_x, s.get(), sin_chi.get(), MPFR_RNDN);
    mpfr_neg(sin_chi.get(), sin_chi.get(), MPFR_RNDN);
    // P cos chi - Q sin chi, times sqrt(2 / (pi x)).
    mpfr_mul(p.get(), p.get(), cos_chi.get(), MPFR_RNDN);
    mpfr_mul(q.get(), q.get(), sin_chi.get(), MPFR_RNDN);
    mpfr_sub(p.get(), p.get(), q.get(), MPFR_RNDN);
    mpfr_mul(f.get(), pi.get(), x, MPFR_RNDN);
    mpfr_ui_div(f.get(), 2, f.get(), MPFR_RNDN);
    mpfr_sqrt(f.get(), f.get(), MPFR_RNDN);
    mpfr_mul(p.get(), p.get(), f.get(), MPFR_RNDN);
    return p;
}

// J_v(x) for x >= max(|v|, hankel_from): Hankel for mu = v - floor(v) and mu + 1, then
// J_(o+1) = (2 o / x) J_o - J_(o-1) up to v, or the same read downwards for a negative v.
Mpfr hankel_recurrence(double v, double x) {
    const mpfr_prec_t w = hankel_bits;
    MpConstsBorrow consts;
    const double base = std::floor(v);
    Mpfr mu(w), mu1(w), xm(w), sin_x(w), cos_x(w);
    mpfr_set_d(mu.get(), v - base, MPFR_RNDN);  // exact
    mpfr_add_ui(mu1.get(), mu.get(), 1, MPFR_RNDN);
    mpfr_set_d(xm.get(), x, MPFR_RNDN);
    mpfr_sin_cos(sin_x.get(), cos_x.get(), xm.get(), MPFR_RNDN);
    Mpfr j0 = hankel(mu.get(), xm.get(), sin_x.get(), cos_x.get(), w);  // J_mu
    Mpfr j1 = hankel(mu1.get(), xm.get(), sin_x.get(), cos_x.get(), w);  // J_(mu+1)
    Mpfr o(w), next(w);
    if (base >= 0.0) {
        // j0 = J_(mu+k), j1 = J_(mu+k+1); o = mu + k + 1.
        const auto steps = static_cast<unsigned long>(base);
        for (unsigned long k = 0; k < steps; ++k) {
            mpfr_add_ui(o.get(), mu.get(), k + 1, MPFR_RNDN);
            mpfr_mul_2ui(next.get(), o.get(), 1, MPFR_RNDN);
            mpfr_div(next.get(), next.get(), xm.get(), MPFR_RNDN);
            mpfr_mul(next.get(), next.get(), j1.get(), MPFR_RNDN);
            mpfr_sub(next.get(), next.get(), j0.get(), MPFR_RNDN);
            std::swap(j0, j1);
            std::swap(j1, next);
        }
        return j0;
    }
    // Downwards: j1 = J_(mu+k+1), j0 = J_(mu+k) for k = 0, -1, ...; J_(o-1) = (2 o / x) J_o - J_(o+1).
    const auto steps = static_cast<unsigned long>(-base);
    for (unsigned long k = 0; k < steps; ++k) {
        mpfr_sub_ui(o.get(), mu.get(), k, MPFR_RNDN);
        mpfr_mul_2ui(next.get(), o.get(), 1, MPFR_RNDN);
        mpfr_div(next.get(), next.get(), xm.get(), MPFR_RNDN);
        mpfr_mul(next.get(), next.get(), j0.get(), MPFR_RNDN);
        mpfr_sub(next.get(), next.get(), j1.get(), MPFR_RNDN);
        std::swap(j1, j0);
        std::swap(j0, next);
    }
    return j0;
}

// The power series at 0 < x, for an order that is not a negative whole number; none when
// the cancellation outruns series_last_bits.
std::optional<Mpfr> series(double v, double x) {
    MpConstsBorrow consts;
    for (mpfr_prec_t w = series_first_bits; w <= series_last_bits; w *= 2) {
        Mpfr h(w), h2(w), vm(w), t(w), sum(w), d(w), magnitude(w);
        mpfr_set_d(h.get(), x, MPFR_RNDN);
        mpfr_div_2ui(h.get(), h.get(), 1, MPFR_RNDN);  // exact
        mpfr_sqr(h2.get(), h.get(), MPFR_RNDN);         // exact at w >= 106
        mpfr_set_d(vm.get(), v, MPFR_RNDN);
        // t_0 = (x/2)^v / Gamma(v + 1)
        mpfr_pow(t.get(), h.get(), vm.get(), MPFR_RNDN);
        mpfr_add_ui(d.get(), vm.get(), 1, MPFR_RNDN);
        mpfr_gamma(d.get(), d.get(), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), d.get(), MPFR_RNDN);
        mpfr_set(sum.get(), t.get(), MPFR_RNDN);
        mpfr_abs(magnitude.get(), t.get(), MPFR_RNDN);
        const double quarter_x2 = x * x / 4.0;
        unsigned long k = 1;
        for (;; ++k) {
            // t_k = -t_(k-1) (x/2)^2 / (k (k + v))
            mpfr_add_ui(d.get(), vm.get(), k, MPFR_RNDN);
            mpfr_mul_ui(d.get(), d.get(), k, MPFR_RNDN);
            mpfr_mul(t.get(), t.get(), h2.get(), MPFR_RNDN);
            mpfr_div(t.get(), t.get(), d.get(), MPFR_RNDN);
            mpfr_neg(t.get(), t.get(), MPFR_RNDN);
            mpfr_add(sum.get(), sum.get(), t.get(), MPFR_RNDN);
            if (mpfr_cmpabs(t.get(), magnitude.get()) > 0) mpfr_abs(magnitude.get(), t.get(), MPFR_RNDN);
            // Past the largest term, each term at most half the one before.
            const double kd = static_cast<double>(k);
            const bool falling = kd + v > 0.0 && kd * (kd + v) > 2.0 * quarter_x2;
            if (falling && (mpfr_zero_p(t.get()) ||
                            (!mpfr_zero_p(sum.get()) && mpfr_get_exp(t.get()) < mpfr_get_exp(sum.get()) - w - 4)))
                break;
        }
        // Every term's relative error is within (4k + 8) 2^-w, each term at most `magnitude`:
        // the sum is known to 62 bits when k (4k + 8) magnitude 2^-w <= 2^-62 |sum|.
        if (mpfr_zero_p(sum.get())) continue;
        const double kd = static_cast<double>(k + 1);
        Mpfr bound(64);
        mpfr_mul_d(bound.get(), magnitude.get(), kd * (4.0 * kd + 8.0), MPFR_RNDU);
        mpfr_mul_2si(bound.get(), bound.get(), 62 - static_cast<long>(w), MPFR_RNDU);
        if (mpfr_cmpabs(bound.get(), sum.get()) <= 0) return sum;
    }
    return std::nullopt;
}

}  // namespace

PyResult besselj_f64(double v, double x) {
    if (std::isnan(v) || std::isnan(x)) return PyValue::from_float(std::nan(""));
    if (std::fabs(v) > max_order) return unsupported("mpmath.besselj of this order");
    if (v == std::trunc(v)) {
        // J_-n = (-1)^n J_n and J_n(-x) = (-1)^n J_n(x).
        const auto n = static_cast<long>(std::fabs(v));
        const double sign = n % 2 == 1 && ((v < 0.0) != (x < 0.0)) ? -1.0 : 1.0;
        const double ax = std::fabs(x);
        if (std::isinf(ax)) return PyValue::from_float(0.0);
        if (ax < std::max(static_cast<double>(n), hankel_from)) {
            Mpfr r(53), xm(53);
            mpfr_set_d(xm.get(), ax, MPFR_RNDN);
            MpConstsBorrow consts;
            mpfr_jn(r.get(), n, xm.get(), MPFR_RNDN);
            auto f = float_of(r);
            if (!f) return f;
            return PyValue::from_float(sign * f->as_float());
        }
        auto f = float_of(hankel_recurrence(static_cast<double>(n), ax));
        if (!f) return f;
        return PyValue::from_float(sign * f->as_float());
    }
    if (x < 0.0) return unsupported("mpmath.besselj of a negative argument and a non-integer order (complex)");
    if (x == 0.0) {
        if (v > 0.0) return PyValue::from_float(0.0);
        return fail(ErrorKind::Value, "besselj of a negative non-integer order at 0 is a pole");
    }
    if (std::isinf(x)) return PyValue::from_float(0.0);
    if (x >= std::max(std::fabs(v), hankel_from)) return float_of(hankel_recurrence(v, x));
    auto r = series(v, x);
    if (!r) return unsupported("mpmath.besselj too close to a zero to compute");
    return float_of(*r);
}

}  // namespace vel

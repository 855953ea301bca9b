// Every root of a polynomial at the working precision: the Weierstrass (Durand-Kerner)
// simultaneous iteration carried 10 bits above the working precision, as mpmath's
// polyroots does it, with at most 50 sweeps.
//
// Every product in Horner's rule and in the complex division is exact (MPFR's fmma/fmms
// round a sum of two products once), so the only roundings of a step are the sums and the
// quotients. Real roots come back as mpf values; complex roots as complexes of doubles,
// since a value has no multi-precision complex kind.
#include "lib/calculus_private.hpp"
#include "lib/mpmath.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vel {

namespace {

mpfr_prec_t prec(std::uint64_t bits) { return static_cast<mpfr_prec_t>(std::min(bits, max_mpf_precision)); }

Mpfr exact_double(double x) {
    Mpfr r(64);
    mpfr_set_d(r.get(), x, MPFR_RNDN);  // exact: a double has 53 bits
    return r;
}

Mpfr exact_zero() {
    Mpfr r(64);
    mpfr_set_zero(r.get(), 1);
    return r;
}

bool finite_zero(mpfr_srcptr x) { return mpfr_zero_p(x) != 0; }
bool finite_one(mpfr_srcptr x) { return mpfr_number_p(x) && mpfr_cmp_ui(x, 1) == 0; }

// a*b + c*d or a*b - c*d, rounded once into rop. When the operands are no wider than the
// scratch allows, the two products are formed exactly in it and then added, which costs
// noticeably less than MPFR's fmma and rounds the same; otherwise fmma does it.
class ProductSum {
public:
    explicit ProductSum(std::uint64_t bits) : ab_(prec(2 * bits)), cd_(prec(2 * bits)) {}
    void operator()(mpfr_ptr rop, mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr c, mpfr_srcptr d, bool subtract,
                    mpfr_rnd_t rnd) {
        const mpfr_prec_t room = ab_.precision();
        if (mpfr_get_prec(a) + mpfr_get_prec(b) <= room && mpfr_get_prec(c) + mpfr_get_prec(d) <= room &&
            moderate(a) && moderate(b) && moderate(c) && moderate(d)) {
            mpfr_mul(ab_.get(), a, b, MPFR_RNDN);  // exact: room for every bit, no overflow
            mpfr_mul(cd_.get(), c, d, MPFR_RNDN);
            if (subtract)
                mpfr_sub(rop, ab_.get(), cd_.get(), rnd);
            else
                mpfr_add(rop, ab_.get(), cd_.get(), rnd);
        } else if (subtract) {
            mpfr_fmms(rop, a, b, c, d, rnd);
        } else {
            mpfr_fmma(rop, a, b, c, d, rnd);
        }
    }

private:
    // A product of two such numbers stays far inside the exponent range.
    static bool moderate(mpfr_srcptr x) {
        return !mpfr_regular_p(x) || (mpfr_get_exp(x) < (1L << 29) && mpfr_get_exp(x) > -(1L << 29));
    }
    Mpfr ab_, cd_;
};

// Scratch values of the division, allocated once per call at s + 10 bits.
struct DivScratch {
    explicit DivScratch(std::uint64_t s)
        : den(prec(s + 10)), re(prec(s + 10)), im(prec(s + 10)), products(std::max<std::uint64_t>(s, 64)) {}
    Mpfr den, re, im;
    ProductSum products;
};

// out = a / b with out's parts at their own precision (s bits); false for a zero divisor,
// and then out is untouched. out may be a.
bool complex_div_into(MpComplex& out, const MpComplex& a, const MpComplex& b, DivScratch& t) {
    mpfr_srcptr c = b.re.get(), d = b.im.get();
    t.products(t.den.get(), c, c, d, d, false, MPFR_RNDZ);
    if (finite_zero(t.den.get())) return false;
    t.products(t.re.get(), a.re.get(), c, a.im.get(), d, false, MPFR_RNDZ);
    t.products(t.im.get(), a.im.get(), c, a.re.get(), d, true, MPFR_RNDZ);
    mpfr_div(out.re.get(), t.re.get(), t.den.get(), MPFR_RNDN);
    mpfr_div(out.im.get(), t.im.get(), t.den.get(), MPFR_RNDN);
    return true;
}

// |z| into out (at out's precision s); sum is scratch at s + 4 bits.
void complex_abs_into(Mpfr& out, const MpComplex& z, Mpfr& sum) {
    mpfr_srcptr x = z.re.get(), y = z.im.get();
    if (mpfr_nan_p(x) || mpfr_nan_p(y)) {
        mpfr_set_nan(out.get());
    } else if (mpfr_inf_p(x) || mpfr_inf_p(y)) {
        mpfr_set_inf(out.get(), 1);
    } else if (finite_zero(y)) {
        mpfr_abs(out.get(), x, MPFR_RNDN);
    } else if (finite_zero(x)) {
        mpfr_abs(out.get(), y, MPFR_RNDN);
    } else {
        mpfr_fmma(sum.get(), x, x, y, y, MPFR_RNDZ);
        mpfr_sqrt(out.get(), sum.get(), MPFR_RNDN);
    }
}

MpComplex complex_at(std::uint64_t bits) { return {Mpfr(prec(bits)), Mpfr(prec(bits))}; }

bool less_than(mpfr_srcptr a, mpfr_srcptr b) { return mpfr_less_p(a, b) != 0; }

const char zero_polynomial[] = "Input to polyroots must not be the zero polynomial";

// degree^2 times limbs: about half a second of sweeps at most.
constexpr std::uint64_t max_mp_polyroots_work = 40000;

}  // namespace

std::expected<MpComplex, PyError> mp_complex_div(const MpComplex& a, const MpComplex& b, std::uint64_t s) {
    DivScratch scratch(s);
    MpComplex out = complex_at(s);
    if (!complex_div_into(out, a, b, scratch)) return std::unexpected(PyError{ErrorKind::ZeroDivision, {}});
    return out;
}

Mpfr mp_complex_abs(const MpComplex& z, std::uint64_t s) {
    Mpfr out(prec(s)), sum(prec(s + 4));
    complex_abs_into(out, z, sum);
    return out;
}

const Mpfr& mp_greatest(std::span<const Mpfr> values) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (mpfr_greater_p(values[i].get(), values[best].get())) best = i;
    return values[best];
}

bool mpc_root_less(const MpComplex& a, const MpComplex& b) {
    if (!mpfr_nan_p(a.im.get()) && !mpfr_nan_p(b.im.get())) {
        const int c = mpfr_cmpabs(a.im.get(), b.im.get());
        if (c != 0) return c < 0;
    }
    return less_than(a.re.get(), b.re.get());
}

PyResult polyroots_mp(std::uint64_t p, std::vector<MpCoefficient>& coefficients, std::uint64_t q,
                      unsigned step_limit) {
    const std::size_t n = coefficients.size();
    const std::size_t deg = n - 1;
    const Mpfr tol = exact_double(std::ldexp(1.0, 1 - static_cast<int>(std::min<std::uint64_t>(p, 2000))));
    DivScratch scratch(q);

    // Monic: divide by the leading coefficient unless it is exactly 1.
    const MpComplex& lead = coefficients[0].value;
    if (!(finite_one(lead.re.get()) && finite_zero(lead.im.get()))) {
        if (coefficients[0].from_complex) {
            const MpComplex divisor{copy_mpf(lead.re.get()), copy_mpf(lead.im.get())};
            for (MpCoefficient& ck : coefficients) {
                MpComplex quotient = complex_at(q);
                if (!complex_div_into(quotient, ck.value, divisor, scratch))
                    return fail(ErrorKind::ZeroDivision);
                ck.value = std::move(quotient);
            }
        } else {
            if (finite_zero(lead.re.get())) return fail(ErrorKind::ZeroDivision);
            const Mpfr divisor = copy_mpf(lead.re.get());
            for (MpCoefficient& ck : coefficients) {
                Mpfr re(prec(q));
                mpfr_div(re.get(), ck.value.re.get(), divisor.get(), MPFR_RNDN);
                ck.value.re = std::move(re);
                if (ck.from_complex) {
                    Mpfr im(prec(q));
                    mpfr_div(im.get(), ck.value.im.get(), divisor.get(), MPFR_RNDN);
                    ck.value.im = std::move(im);
                } else {
                    ck.value.im = exact_zero();
                }
            }
        }
    }

    // Starting points: the powers of 0.4 + 0.9i by the runtime's complex power, as
    // mpmath takes them from Python's. They are exact at 64 bits, so the approximations
    // are kept at no fewer bits; every update rounds to q.
    const std::uint64_t zbits = std::max<std::uint64_t>(q, 64);
    std::vector<MpComplex> z;
    z.reserve(deg);
    for (std::size_t k = 0; k < deg; ++k) {
        auto start = complex_pow({0.4, 0.9}, {static_cast<double>(k), 0.0});
        if (!start) return std::unexpected(std::move(start.error()));
        MpComplex zk = complex_at(zbits);
        mpfr_set_d(zk.re.get(), start->re, MPFR_RNDN);
        mpfr_set_d(zk.im.get(), start->im, MPFR_RNDN);
        z.push_back(std::move(zk));
    }
    std::vector<Mpfr> e;
    e.reserve(deg);
    for (std::size_t k = 0; k < deg; ++k) {
        e.emplace_back(prec(q));
        mpfr_set_ui(e.back().get(), 1, MPFR_RNDN);
    }

    MpComplex x = complex_at(q), product = complex_at(q), diff = complex_at(q), rounded = complex_at(q);
    Mpfr abs_sum(prec(q + 4));
    // z_k - v rounded once to q, whatever z_k's own precision.
    auto subtract_into = [&](MpComplex& target, const MpComplex& v) {
        mpfr_sub(rounded.re.get(), target.re.get(), v.re.get(), MPFR_RNDN);
        mpfr_sub(rounded.im.get(), target.im.get(), v.im.get(), MPFR_RNDN);
        mpfr_set(target.re.get(), rounded.re.get(), MPFR_RNDN);  // exact: target has at least q bits
        mpfr_set(target.im.get(), rounded.im.get(), MPFR_RNDN);
    };

    for (unsigned sweep = 0; sweep < step_limit; ++sweep) {
        if (less_than(mp_greatest(e).get(), tol.get())) break;
        for (std::size_t k = 0; k < deg; ++k) {
            const MpComplex& zk = z[k];
            mpfr_set(x.re.get(), coefficients[0].value.re.get(), MPFR_RNDN);
            mpfr_set(x.im.get(), coefficients[0].value.im.get(), MPFR_RNDN);
            for (std::size_t j = 1; j < n; ++j) {
                scratch.products(product.re.get(), x.re.get(), zk.re.get(), x.im.get(), zk.im.get(), true, MPFR_RNDN);
                scratch.products(product.im.get(), x.re.get(), zk.im.get(), x.im.get(), zk.re.get(), false, MPFR_RNDN);
                mpfr_add(x.re.get(), product.re.get(), coefficients[j].value.re.get(), MPFR_RNDN);
                mpfr_add(x.im.get(), product.im.get(), coefficients[j].value.im.get(), MPFR_RNDN);
            }
            for (std::size_t m = 0; m < deg; ++m) {
                if (m == k) continue;
                mpfr_sub(diff.re.get(), zk.re.get(), z[m].re.get(), MPFR_RNDN);
                mpfr_sub(diff.im.get(), zk.im.get(), z[m].im.get(), MPFR_RNDN);
                complex_div_into(x, x, diff, scratch);  // a zero difference leaves x as it is
            }
            subtract_into(z[k], x);
            complex_abs_into(e[k], x, abs_sum);
        }
    }
    if (mpfr_greaterequal_p(mp_greatest(e).get(), tol.get())) return fail(ErrorKind::Other, "NoConvergence");

    // Parts below the tolerance are noise of the iteration.
    std::vector<MpComplex> roots;
    std::vector<char> is_real;
    roots.reserve(deg);
    is_real.reserve(deg);
    Mpfr modulus(prec(q)), part(prec(zbits));
    for (MpComplex& zk : z) {
        complex_abs_into(modulus, zk, abs_sum);
        if (less_than(modulus.get(), tol.get())) {
            roots.push_back({exact_zero(), exact_zero()});
            is_real.push_back(1);
            continue;
        }
        mpfr_abs(part.get(), zk.im.get(), MPFR_RNDN);
        if (less_than(part.get(), tol.get())) {
            roots.push_back({std::move(zk.re), exact_zero()});
            is_real.push_back(1);
            continue;
        }
        mpfr_abs(part.get(), zk.re.get(), MPFR_RNDN);
        if (less_than(part.get(), tol.get()))
            roots.push_back({exact_zero(), std::move(zk.im)});
        else
            roots.push_back(std::move(zk));
        is_real.push_back(0);
    }

    // A stable insertion sort: the order may be inconsistent when a root holds a NaN, and
    // this sort stays within bounds whatever the comparison says.
    std::vector<std::size_t> order(deg);
    for (std::size_t i = 0; i < deg; ++i) {
        std::size_t j = i;
        while (j > 0 && mpc_root_less(roots[i], roots[order[j - 1]])) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }

    std::vector<PyValue> out;
    out.reserve(deg);
    for (std::size_t i : order) {
        MpComplex& r = roots[i];
        if (is_real[i]) {
            out.push_back(mpf_to_value(round_to_precision(std::move(r.re), p)));
        } else {
            const Mpfr re = round_to_precision(std::move(r.re), p);
            const Mpfr im = round_to_precision(std::move(r.im), p);
            out.push_back(PyValue::from_complex(mpf_to_float(re.get()), mpf_to_float(im.get())));
        }
    }
    return new_list(std::move(out));
}

std::optional<PyResult> polyroots_mpf(std::span<const PyValue> items) {
    const std::uint64_t p = script_thread_state.working_precision;
    if (p > std::numeric_limits<std::uint64_t>::max() - 10) return std::nullopt;

    std::vector<MpCoefficient> coefficients;
    coefficients.reserve(items.size());
    for (const PyValue& item : items) {
        switch (item.tag()) {
        case Tag::Bool:
        case Tag::Int:
        case Tag::BigInt:
        case Tag::Float:
        case Tag::Fraction:
        case Tag::Mpf: {
            std::optional<Mpfr> re = value_to_mpf(item);
            if (!re) return std::nullopt;
            coefficients.push_back({{std::move(*re), exact_zero()}, false});
            break;
        }
        case Tag::Complex: {
            const ComplexParts c = item.as_complex();
            coefficients.push_back({{exact_double(c.re), exact_double(c.im)}, true});
            break;
        }
        default: return std::nullopt;
        }
    }

    if (coefficients.empty()) return fail(ErrorKind::Value, zero_polynomial);
    if (coefficients.size() == 1) {
        const MpComplex& c = coefficients[0].value;
        if (finite_zero(c.re.get()) && finite_zero(c.im.get())) return fail(ErrorKind::Value, zero_polynomial);
        return new_list({});
    }
    if (p > 1000) return std::nullopt;
    // A sweep costs about degree^2 complex steps, each in proportion to the limbs of the
    // working numbers: bounded before the first sweep, so a long list at high precision
    // is refused at once instead of running for seconds towards NoConvergence.
    const std::uint64_t deg = coefficients.size() - 1;
    const std::uint64_t limbs = (p + 10 + 63) / 64;
    if (deg > max_mp_polyroots_work / deg / limbs)
        return fail(ErrorKind::Unsupported, "mpmath.polyroots of degree " + std::to_string(deg) + " at " +
                                                std::to_string(p) + " bits: more work than allowed");
    return polyroots_mp(p, coefficients, p + 10, 50);
}

}  // namespace vel

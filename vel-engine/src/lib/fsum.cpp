// The mpmath module's fsum. At float precision: the correctly rounded sum of floats
// (Shewchuk's non-overlapping partials, as Python's math.fsum keeps them). Where those
// partials overflow, and for the absolute values or squares of the items, and at every
// precision from 54 bits: the exact sum on MPFR, rounded once.
//
// Infinities and NaN are summed on the side, as Python does: [inf, 1.0] sums to inf,
// [inf, -inf] to NaN (where Python's math.fsum raises, mpmath's fsum gives NaN), and any
// NaN among the items to NaN. Finite items whose partial sum passes the largest double
// fail with Overflow, as Python's "intermediate overflow" does: the correctly rounded sum
// may well be finite again, but the partials cannot hold it.
#include "lib/lib.hpp"
#include "lib/mpf_lib.hpp"
#include "lib/mpmath.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vel {

PyResult fsum_f64(const PyValue& iterable) {
    auto items = iter_items(iterable);
    if (!items) return std::unexpected(std::move(items.error()));

    std::vector<double> p;
    p.reserve(32);
    double special_sum = 0.0;  // the infinities and NaNs, summed on their own
    bool special = false;
    for (const PyValue& item : *items) {
        auto converted = to_float(item);
        if (!converted) return std::unexpected(std::move(converted.error()));
        const double given = *converted;
        double x = given;
        std::size_t kept = 0;
        for (std::size_t j = 0; j < p.size(); ++j) {
            double y = p[j];
            // Two-sum with the larger addend first: lo is exactly the rounding error of hi.
            const bool y_larger = std::fabs(y) > std::fabs(x);
            const double larger = y_larger ? y : x;
            const double smaller = y_larger ? x : y;
            const double hi = x + y;
            const double lo = smaller - (hi - larger);
            if (lo != 0.0) p[kept++] = lo;  // NaN compares unequal: kept too
            x = hi;
        }
        p.resize(kept);
        if (!std::isfinite(x)) {
            // Either the item was not finite, or finite partials overflowed.
            if (std::isfinite(given)) return fail(ErrorKind::Overflow);
            special_sum += given;
            special = true;
            p.clear();
            continue;
        }
        // Appended even when zero, so a lone -0.0 keeps its sign in the result.
        p.push_back(x);
    }

    if (special) return PyValue::from_float(special_sum);
    if (p.empty()) return PyValue::from_float(0.0);
    std::size_t n = p.size();
    double hi = p[--n];
    double lo = 0.0;
    // Add the partials from the top down while the sum stays exact.
    while (n > 0) {
        const double x = hi;
        const double y = p[--n];
        hi = x + y;
        lo = y - (hi - x);
        if (lo != 0.0) break;
    }
    // Round half to even across partials: when hi + lo is a tie and the partials below
    // push it in lo's direction, the tie must go that way (fsum([1e-16, 1, 1e16]) ends in 2).
    if (n > 0 && ((lo < 0.0 && p[n - 1] < 0.0) || (lo > 0.0 && p[n - 1] > 0.0))) {
        const double y = lo * 2.0;
        const double t = hi + y;
        if (t - hi == y) hi = t;
    }
    return PyValue::from_float(hi);
}

namespace {

// A term as fsum takes it: itself, its absolute value or its square, exactly, at the
// precision that needs (twice the term's own for a square).
Mpfr taken(Mpfr x, FsumTerms how) {
    if (how == FsumTerms::Absolute) {
        mpfr_abs(x.get(), x.get(), MPFR_RNDN);
    } else if (how == FsumTerms::Squared) {
        Mpfr square(2 * x.precision());
        mpfr_sqr(square.get(), x.get(), MPFR_RNDN);
        return square;
    }
    return x;
}

Mpfr exact_of(double x) {
    Mpfr r(53);
    mpfr_set_d(r.get(), x, MPFR_RNDN);
    return r;
}

// The exact sum of terms (every one finite or not), rounded once to a double: MPFR sums
// into `bits`, which hold the exact sum of doubles (their exponents span 2098 bits) or of
// their squares (4300 bits), and the conversion rounds it once, subnormals included.
PyResult exact_double_sum(std::vector<Mpfr>& terms, bool finite, mpfr_prec_t bits) {
    std::vector<mpfr_ptr> pointers;
    pointers.reserve(terms.size());
    for (Mpfr& x : terms) pointers.push_back(x.get());
    Mpfr r(bits);
    mpfr_sum(r.get(), pointers.data(), pointers.size(), MPFR_RNDN);
    const double v = mpfr_get_d(r.get(), MPFR_RNDN);
    if (finite && std::isinf(v)) return fail(ErrorKind::Overflow);
    return PyValue::from_float(v == 0.0 ? 0.0 : v);
}

// Whether a + b fits in `limit` bits exactly; then a becomes the sum.
bool add_exactly(Mpfr& a, const Mpfr& b, std::uint64_t limit) {
    if (mpfr_zero_p(b.get())) return true;
    if (mpfr_zero_p(a.get())) {
        a = copy_mpf(b.get());
        return true;
    }
    // The sum's bits run from above the larger top (a carry) down to the lower bottom.
    const std::int64_t top = std::max<std::int64_t>(mpfr_get_exp(a.get()), mpfr_get_exp(b.get())) + 1;
    const std::int64_t bottom = std::min<std::int64_t>(mpfr_get_exp(a.get()) - a.precision(),
                                                       mpfr_get_exp(b.get()) - b.precision());
    const auto bits = static_cast<std::uint64_t>(top - bottom);
    if (bits > limit) return false;
    Mpfr sum(static_cast<mpfr_prec_t>(std::max<std::uint64_t>(bits, 2)));
    mpfr_add(sum.get(), a.get(), b.get(), MPFR_RNDN);  // exact at that precision
    a = std::move(sum);
    return true;
}

}  // namespace

PyResult fsum_exact_float(std::span<const PyValue> items, FsumTerms how) {
    std::vector<Mpfr> terms;
    terms.reserve(items.size());
    bool finite = true;
    for (const PyValue& item : items) {
        auto f = to_float(item);
        if (!f) return std::unexpected(std::move(f.error()));
        finite = finite && std::isfinite(*f);
        terms.push_back(taken(exact_of(*f), how));
    }
    return exact_double_sum(terms, finite, how == FsumTerms::Squared ? 4400 : 2200);
}

PyResult fsum_mpf(std::span<const PyValue> items, FsumTerms how) {
    const std::uint64_t p = script_thread_state.working_precision;
    // Every term is held exactly at its own length (an int in 64 bits, a big int at its
    // bit length, a float in 53 bits, an mpf as it is), so that the memory follows the
    // terms and not the working precision, and MPFR's sum is exact before its one
    // rounding however far apart the exponents lie. Only a fraction has no such length:
    // it is rounded to the working precision as any conversion rounds it, and the
    // fractions are summed exactly into one term as they come.
    std::vector<Mpfr> owned;
    owned.reserve(items.size());
    std::vector<mpfr_ptr> terms;
    terms.reserve(items.size());
    std::optional<Mpfr> fractions;
    // An exact sum of fractions wider than this (exponents far apart) keeps its terms apart.
    const std::uint64_t fraction_limit = precision_plus(4 * std::max<std::uint64_t>(p, 64), 4096);
    bool finite = true;
    for (const PyValue& item : items) {
        if (item.is(Tag::Mpf) && how == FsumTerms::AsGiven) {
            // MPFR's interface takes non-const pointers; the sum only reads its terms.
            terms.push_back(const_cast<mpfr_ptr>(item.as_mpf()));
            finite = finite && mpfr_number_p(terms.back()) != 0;
            continue;
        }
        std::optional<Mpfr> x;
        switch (item.tag()) {
        case Tag::Bool:
        case Tag::Int: {
            Mpfr r(64);
            mpfr_set_si(r.get(), item.is(Tag::Bool) ? (item.as_bool() ? 1 : 0) : item.as_int(), MPFR_RNDN);
            x = std::move(r);
            break;
        }
        case Tag::BigInt: {
            const mpz_srcptr z = item.as_bigint().get_mpz_t();
            Mpfr r(static_cast<mpfr_prec_t>(std::max<std::size_t>(mpz_sizeinbase(z, 2), 64)));
            mpfr_set_z(r.get(), z, MPFR_RNDN);
            x = std::move(r);
            break;
        }
        case Tag::Float: x = exact_of(item.as_float()); break;
        case Tag::Mpf: x = copy_mpf(item.as_mpf()); break;
        default: {
            x = value_to_mpf(item);  // fractions at the working precision; none for non-numbers
            if (!x) return fail(ErrorKind::Type, "fsum of a non-number");
            Mpfr t = taken(std::move(*x), how);
            if (!fractions) {
                fractions.emplace(64);
                mpfr_set_zero(fractions->get(), 1);
            }
            if (add_exactly(*fractions, t, fraction_limit)) continue;
            owned.push_back(std::move(t));
            terms.push_back(owned.back().get());
            continue;
        }
        }
        owned.push_back(taken(std::move(*x), how));
        terms.push_back(owned.back().get());
        finite = finite && mpfr_number_p(terms.back()) != 0;
    }
    if (fractions) terms.push_back(fractions->get());
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_sum(r.get(), terms.data(), terms.size(), MPFR_RNDN);
    if (mpfr_zero_p(r.get())) mpfr_set_zero(r.get(), 1);  // a zero sum is +0, whatever its terms
    if (finite && mpfr_inf_p(r.get())) return fail(ErrorKind::Overflow);
    return mpf_to_value(std::move(r));
}

}  // namespace vel

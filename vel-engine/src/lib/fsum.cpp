// The correctly rounded sum of floats (Shewchuk's non-overlapping partials, as Python's
// math.fsum keeps them). It serves the mpmath module's fsum at float precision.
//
// Infinities and NaN are summed on the side, as Python does: [inf, 1.0] sums to inf,
// [inf, -inf] to NaN (where Python's math.fsum raises, mpmath's fsum gives NaN), and any
// NaN among the items to NaN. Finite items whose partial sum passes the largest double
// fail with Overflow, as Python's "intermediate overflow" does: the correctly rounded sum
// may well be finite again, but the partials cannot hold it.
#include "lib/lib.hpp"

#include <cmath>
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

}  // namespace vel

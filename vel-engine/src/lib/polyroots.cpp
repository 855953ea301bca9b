// Every root of a polynomial in doubles: the Weierstrass (Durand-Kerner) simultaneous
// iteration on the monic polynomial, started from the powers of 0.4 + 0.9i, then a few
// Newton steps per root, a clean-up of negligible parts and a stable sort.
//
// Complex products are written out (no fused multiply-add) and quotients use Smith's
// method, so the roots do not depend on the machine.
#include "lib/mpmath.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vel {

namespace {

struct Cx {
    double re, im;
};

Cx mul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Cx add(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
Cx sub(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
bool is_zero(Cx a) { return a.re == 0.0 && a.im == 0.0; }
bool is_finite(Cx a) { return std::isfinite(a.re) && std::isfinite(a.im); }
double cabs(Cx a) { return std::hypot(a.re, a.im); }

// Smith's division; callers never pass an exact zero divisor.
Cx smith_div(Cx a, Cx b) {
    const double c = b.re, d = b.im;
    const double ac = std::fabs(c), ad = std::fabs(d);
    if (ac >= ad) {
        const double r = d / c, den = c + d * r;
        return {(a.re + a.im * r) / den, (a.im - a.re * r) / den};
    }
    if (ad > ac) {
        const double r = c / d, den = c * r + d;
        return {(a.re * r + a.im) / den, (a.im * r - a.re) / den};
    }
    const double nan = std::nan("");
    return {nan, nan};
}

Cx horner(const std::vector<Cx>& c, Cx z) {
    Cx v{0.0, 0.0};
    for (const Cx& cj : c) v = add(mul(v, z), cj);
    return v;
}

// The IEEE total order of doubles as a signed integer key (-0.0 before +0.0).
std::int64_t total_order_key(double x) {
    auto bits = std::bit_cast<std::int64_t>(x);
    if (bits < 0) bits ^= INT64_MAX;
    return bits;
}

const char zero_polynomial[] = "Input to polyroots must not be the zero polynomial";

// About a second of sweeps at the most.
constexpr std::size_t max_polyroots_degree = 1000;

}  // namespace

PyResult polyroots_float(std::span<const PyValue> items) {
    std::vector<Cx> c;
    c.reserve(items.size());
    for (const PyValue& item : items) {
        if (item.is(Tag::Complex)) {
            const ComplexParts z = item.as_complex();
            c.push_back({z.re, z.im});
            continue;
        }
        auto x = to_float(item);
        if (!x) return std::unexpected(std::move(x.error()));
        c.push_back({*x, 0.0});
    }

    if (c.empty()) return new_list({});
    if (is_zero(c[0])) {
        if (c.size() == 1) return new_list({});
        return fail(ErrorKind::Value, zero_polynomial);
    }
    if (c.size() == 1) return new_list({});

    const std::size_t n = c.size();
    const std::size_t deg = n - 1;
    // Each of the up to 200 sweeps costs degree^2 complex steps: a longer list is refused
    // before the first one rather than left running for minutes.
    if (deg > max_polyroots_degree)
        return fail(ErrorKind::Unsupported, "mpmath.polyroots of degree " + std::to_string(deg) + ": more work than allowed");
    const Cx lead = c[0];
    for (Cx& ck : c) ck = smith_div(ck, lead);

    double largest = 1.0;
    for (const Cx& ck : c) {
        const double m = cabs(ck);
        if (m > largest) largest = m;  // a NaN modulus compares false: passed over
    }
    const double tol = 1e-15 * largest;

    std::vector<Cx> z(deg);
    std::vector<double> e(deg, 1.0);
    Cx power{1.0, 0.0};
    for (std::size_t k = 0; k < deg; ++k) {
        z[k] = power;
        power = {0.4 * power.re - 0.9 * power.im, 0.9 * power.re + 0.4 * power.im};  // times 0.4 + 0.9i
    }

    int sweeps = 0;
    for (; sweeps < 200; ++sweeps) {
        double m = 0.0;
        for (double ek : e)
            if (ek > m) m = ek;
        if (tol > m) break;
        for (std::size_t k = 0; k < deg; ++k) {
            Cx v = horner(c, z[k]);
            for (std::size_t j = 0; j < deg; ++j) {
                if (j == k) continue;
                const Cx diff = sub(z[k], z[j]);
                if (!is_zero(diff)) v = smith_div(v, diff);
            }
            z[k] = sub(z[k], v);
            e[k] = cabs(v);
        }
    }

    for (Cx& root : z) {
        for (int step = 0; step < 3; ++step) {
            const Cx f = horner(c, root);
            Cx g{0.0, 0.0};
            for (std::size_t j = 0; j < deg; ++j) {
                const double factor = static_cast<double>(deg - j);
                g = add(mul(g, root), Cx{factor * c[j].re, factor * c[j].im});
            }
            if (is_zero(g)) continue;
            const Cx d = smith_div(f, g);
            if (!is_finite(d)) break;
            root = sub(root, d);
        }
    }

    for (const Cx& root : z)
        if (!is_finite(root)) return fail(ErrorKind::Unsupported, "polyroots did not converge");
    // With a normalised coefficient beyond 1e15 the tolerance is above every starting
    // correction, so not one sweep ran and what we hold are the starting points with a few
    // Newton steps: not roots, and nothing tells which of them happen to be close.
    if (sweeps == 0) return fail(ErrorKind::Other, "NoConvergence");

    for (Cx& root : z) {
        const double a = cabs(root);
        if (a < 1e-14) {
            root = {0.0, 0.0};
            continue;
        }
        const double t = 1e-10 * std::max(a, 1.0);
        if (std::fabs(root.im) < t)
            root.im = 0.0;
        else if (std::fabs(root.re) < t)
            root.re = 0.0;
    }

    std::stable_sort(z.begin(), z.end(), [](const Cx& x, const Cx& y) {
        const std::int64_t xi = total_order_key(std::fabs(x.im)), yi = total_order_key(std::fabs(y.im));
        if (xi != yi) return xi < yi;
        return total_order_key(x.re) < total_order_key(y.re);
    });

    std::vector<PyValue> roots;
    roots.reserve(deg);
    for (const Cx& root : z)
        roots.push_back(root.im == 0.0 ? PyValue::from_float(root.re) : PyValue::from_complex(root.re, root.im));
    return new_list(std::move(roots));
}

}  // namespace vel

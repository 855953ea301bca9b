// The Exoplanets procedures: the durations and the depth of a transit across a uniformly
// bright stellar disk, and the radial-velocity wobble a planet gives its star.
//
// As everywhere in the model, the script operations run in the order and grouping
// written, with literals as script ints or floats, since that fixes every rounding.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vel::astro {

namespace {

// (P / pi) * asin(sqrt((Rs +- Rp) ** 2 - (b * Rs) ** 2) / (a * sin(i))): the time the
// planet's centre takes over the chord between the outer contacts (the sum of the radii)
// or the inner ones (their difference), on a circular orbit. With p = a cos(i) = b Rs the
// half chord is sqrt((reach - p)(reach + p)) and (a sin i)^2 minus its square is
// a^2 - reach^2, so the angle is atan2(half chord, sqrt((a - reach)(a + reach))): near a
// contact, and for an orbit that only just clears the star, the small factors come from
// exact sums of the radii, and the arcsine of a number near 1 is never taken.
PyResult contact_time(const PyValue& P, const PyValue& a, const PyValue& Rs, const PyValue& Rp,
                      const PyValue& projected, bool inner) {
    VEL_LET(p, op_truediv(P, float_v(pi_value)));
    auto a_f = to_float(a);
    if (!a_f) return std::unexpected(std::move(a_f.error()));
    auto rs_f = to_float(Rs);
    if (!rs_f) return std::unexpected(std::move(rs_f.error()));
    auto rp_f = to_float(Rp);
    if (!rp_f) return std::unexpected(std::move(rp_f.error()));
    auto proj_f = to_float(projected);
    if (!proj_f) return std::unexpected(std::move(proj_f.error()));
    auto reach = exact_sum(*rs_f, inner ? -*rp_f : *rp_f);
    if (!reach) return std::unexpected(std::move(reach.error()));
    if (auto limit = count_steps(14)) return std::unexpected(*limit);
    // Rounding can bring a factor to 0 at its contact, never below.
    const double near = std::max(0.0, (reach->sum - *proj_f) + reach->error);
    const double half_chord = std::sqrt(near) * std::sqrt(reach->sum + *proj_f);
    const double clearance = std::max(0.0, (*a_f - reach->sum) - reach->error);
    const double across = std::sqrt(clearance) * std::sqrt(*a_f + reach->sum);
    VEL_LET(angle, math_atan2(float_v(half_chord), float_v(across)));
    return op_mul(p, angle);
}

}  // namespace

// ---- transits ----------------------------------------------------------------------------------

PyResult transit_duration(const PyValue& P, const PyValue& a, const PyValue& Rs, const PyValue& Rp, const PyValue& i) {
    VEL_CHECK(require_positive("the period, the orbit radius and the two radii", {P, a, Rs, Rp}));
    VEL_LET(planet_too_big, op_le(Rs, Rp));
    if (is_true(planet_too_big)) return refuse("the planet must be smaller than the star");
    VEL_LET(radii, op_add(Rs, Rp));
    VEL_LET(too_close, op_le(a, radii));
    if (is_true(too_close)) return refuse("the orbit radius must exceed the sum of the two radii");
    // 0 < i <= pi / 2, the half turn formed only once the lower end holds.
    VEL_LET(in_range,
            chained(int_v(0), op_lt, i, op_le, [] { return op_truediv(float_v(pi_value), int_v(2)); }));
    if (!is_true(in_range)) return refuse("the inclination must lie between 0 (excluded) and 90 degrees");
    VEL_LET(c, math1("cos", i));
    VEL_LET(projected_raw, op_mul(a, c));
    PyValue projected = std::move(projected_raw);
    VEL_LET(b_raw, op_truediv(projected, Rs));
    PyValue b = std::move(b_raw);
    // The float cosine of pi / 2 is not 0: an edge-on orbit would otherwise keep an
    // impact parameter of rounding size.
    VEL_LET(tiny, op_lt(b, float_v(1e-12)));
    if (is_true(tiny)) {
        b = float_v(0.0);
        projected = float_v(0.0);
    }
    VEL_LET(k, op_truediv(Rp, Rs));
    VEL_LET(outer, op_add(int_v(1), k));
    VEL_LET(misses, op_le(outer, b));
    if (is_true(misses)) return refuse("the planet does not transit (impact parameter b >= 1 + Rp/Rs)");

    VEL_LET(T14, contact_time(P, a, Rs, Rp, projected, false));
    std::vector<std::pair<PyValue, PyValue>> out;
    out.emplace_back(new_str("T14"), T14);
    // A grazing transit has no second and third contact, and then no T23 at all.
    VEL_LET(inner, op_sub(int_v(1), k));
    VEL_LET(full, op_lt(b, inner));
    if (is_true(full)) {
        VEL_LET(T23, contact_time(P, a, Rs, Rp, projected, true));
        out.emplace_back(new_str("T23"), T23);
    }
    VEL_LET(T14_h, op_truediv(out.front().second, int_v(3600)));
    out.emplace_back(new_str("T14_h"), T14_h);
    out.emplace_back(new_str("b"), b);
    return round_outputs("transit_duration", new_dict(std::move(out)));
}

PyResult transit_depth(const PyValue& Rp, const PyValue& Rs, const PyValue& b) {
    VEL_CHECK(require_positive("the two radii", {Rp, Rs}));
    VEL_LET(k, op_truediv(Rp, Rs));
    VEL_LET(planet_too_big, op_le(int_v(1), k));
    if (is_true(planet_too_big)) return refuse("the planet must be smaller than the star");
    // 0 <= b < 1 + k, the outer contact formed only once the lower end holds.
    VEL_LET(in_range, chained(int_v(0), op_le, b, op_lt, [&] { return op_add(int_v(1), k); }));
    if (!is_true(in_range)) return refuse("no transit: the impact parameter must satisfy 0 <= b < 1 + Rp/Rs");
    VEL_LET(area, disk_overlap_area(k, b));
    VEL_LET(depth, op_truediv(area, float_v(pi_value)));
    VEL_LET(depth_ppm, op_mul(depth, float_v(1000000.0)));
    // Touching the limb from inside is still a full transit, as in the overlap's cases.
    VEL_LET(inner, op_sub(int_v(1), k));
    VEL_LET(grazing, op_lt(inner, b));
    return round_outputs("transit_depth",
                         output_dict({{"depth", depth}, {"depth_ppm", depth_ppm}, {"k", k}, {"grazing", grazing}}));
}

// ---- radial velocity ---------------------------------------------------------------------------

PyResult radial_velocity_semi_amplitude(const PyValue& M_star, const PyValue& m_p, const PyValue& P, const PyValue& e,
                                        const PyValue& i) {
    VEL_CHECK(require_positive("the masses and the period", {M_star, m_p, P}));
    VEL_LET(bound, chained(int_v(0), op_le, e, op_lt, float_v(0.99)));
    if (!is_true(bound)) return refuse("the eccentricity must satisfy 0 <= e < 0.99");
    // Retrograde orbits (i above 90 degrees) are accepted: they act through sin i.
    VEL_LET(in_range, chained(int_v(0), op_lt, i, op_le, float_v(pi_value)));
    if (!is_true(in_range)) return refuse("the inclination must lie between 0 (excluded) and 180 degrees");
    // K = (2 pi G / P)^(1/3) m sin i / ((M + m)^(2/3) sqrt(1 - e^2))
    VEL_LET(M, op_add(M_star, m_p));
    VEL_LET(two_pi, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(G, get_g_newton());
    VEL_LET(two_pi_g, op_mul(two_pi, G));
    VEL_LET(sin_i, math1("sin", i));
    VEL_LET(d2, axis_ratio(e));
    // The rate 2 pi G / P and the masses can leave the doubles on the way to a K that does
    // not: then K is taken power by power.
    VEL_LET(K, within_range(
                   [&]() -> PyResult {
                       VEL_LET(rate, op_truediv(two_pi_g, P));
                       VEL_LET(third, op_truediv(int_v(1), int_v(3)));
                       VEL_LET(rate_root, op_pow(rate, third));
                       VEL_LET(scaled, op_mul(rate_root, m_p));
                       VEL_LET(num, op_mul(scaled, sin_i));
                       VEL_LET(two_thirds, op_truediv(int_v(2), int_v(3)));
                       VEL_LET(d1, op_pow(M, two_thirds));
                       VEL_LET(den, op_mul(d1, d2));
                       return op_truediv(num, den);
                   },
                   [&] {
                       return product_of_powers(1.0, {{two_pi_g, 1, 3}, {P, -1, 3}, {m_p, 1, 1}, {sin_i, 1, 1},
                                                      {M, -2, 3}, {d2, -1, 1}});
                   }));
    VEL_CHECK(require_below_light(K, "the semi-amplitude of the star's radial velocity",
                                  "the Keplerian orbit holds only for speeds well below c"));
    // The relative orbit's semi-major axis: (G (M + m) P^2 / (4 pi^2))^(1/3).
    VEL_LET(pi2, op_pow(float_v(pi_value), int_v(2)));
    VEL_LET(c, op_mul(int_v(4), pi2));
    VEL_LET(a, within_range(
                   [&]() -> PyResult {
                       VEL_LET(gm, op_mul(G, M));
                       VEL_LET(gmp, op_mul(gm, P));
                       VEL_LET(gmpp, op_mul(gmp, P));
                       VEL_LET(q, op_truediv(gmpp, c));
                       VEL_LET(third_for_a, op_truediv(int_v(1), int_v(3)));
                       return op_pow(q, third_for_a);
                   },
                   [&] { return product_of_powers(1.0, {{G, 1, 3}, {M, 1, 3}, {P, 2, 3}, {c, -1, 3}}); }));
    VEL_LET(au, get_au());
    VEL_LET(a_au, op_truediv(a, au));
    return round_outputs("radial_velocity_semi_amplitude", output_dict({{"K", K}, {"a", a}, {"a_au", a_au}}));
}

}  // namespace vel::astro

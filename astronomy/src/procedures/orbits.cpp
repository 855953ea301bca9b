// The Orbits procedures: following a body along its ellipse in time (Kepler's equation
// both ways), the orbit that one observed state implies, the impulsive manoeuvres
// (Hohmann transfer, combined plane change, departure burn), the speeds at the apsides
// and the masses of a visual binary.
//
// Every operation is a script operation in the order and grouping written, with its
// literals as script ints or floats: the rounding of each result and the steps counted
// against the work limit follow from exactly that sequence.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"

#include <cmath>
#include <string_view>

namespace vel::astro {

namespace {

// The full turn, formed as the int 2 times pi wherever it is needed.
PyResult full_turn() { return op_mul(int_v(2), float_v(pi_value)); }

// Angles up to this size, about ten turns, are taken as they are; beyond it an angle's
// own rounding exceeds that of its sine and cosine.
constexpr double few_turns = 64.0;

// What the orbits assume of every speed they give.
constexpr std::string_view newtonian = "the two-body orbit is Newtonian and holds only for speeds well below c";

// not (0 <= e < 0.99): the chain stops at its first false link, so a value that is no
// number fails at the first comparison it cannot pass.
PyResult elliptical_eccentricity_check(const PyValue& e) {
    VEL_LET(in_range, chained(int_v(0), op_le, e, op_lt, float_v(0.99)));
    if (!is_true(in_range)) return refuse("the eccentricity must satisfy 0 <= e < 0.99 (an elliptical orbit)");
    return PyValue();
}

// The speed at one end of an ellipse whose apsides are `here` and `there`, from vis-viva:
// sqrt(2 mu there / (here (here + there))); as (mu / a)^(1/2) (there / here)^(1/2), with
// a = (here + there) / 2, when a product on the way leaves the doubles.
PyResult apsis_speed(const PyValue& mu, const PyValue& here, const PyValue& there, const PyValue& a) {
    return within_range(
        [&]() -> PyResult {
            VEL_LET(two_mu, op_mul(int_v(2), mu));
            VEL_LET(numerator, op_mul(two_mu, there));
            VEL_LET(sum, op_add(here, there));
            VEL_LET(denominator, op_mul(here, sum));
            VEL_LET(ratio, op_truediv(numerator, denominator));
            return math1("sqrt", ratio);
        },
        [&] { return product_of_powers(1.0, {{mu, 1, 2}, {a, -1, 2}, {there, 1, 2}, {here, -1, 2}}); });
}

// sqrt(mu / a ** 3), the mean motion; as mu^(1/2) a^(-3/2) when the cube leaves the doubles.
PyResult mean_motion(const PyValue& mu, const PyValue& a) {
    return within_range(
        [&]() -> PyResult {
            VEL_LET(cube, op_pow(a, int_v(3)));
            VEL_LET(ratio, op_truediv(mu, cube));
            return math1("sqrt", ratio);
        },
        [&] { return product_of_powers(1.0, {{mu, 1, 2}, {a, -3, 2}}); });
}

// sqrt(a ** 3 / mu), the time an orbit of semi-major axis a takes per radian; as
// a^(3/2) mu^(-1/2) when the cube leaves the doubles.
PyResult time_per_radian(const PyValue& a, const PyValue& mu) {
    return within_range(
        [&]() -> PyResult {
            VEL_LET(cube, op_pow(a, int_v(3)));
            VEL_LET(ratio, op_truediv(cube, mu));
            return math1("sqrt", ratio);
        },
        [&] { return product_of_powers(1.0, {{a, 3, 2}, {mu, -1, 2}}); });
}

// (x + y) / 2, halved before adding when the sum itself overflows.
PyResult midpoint(const PyValue& x, const PyValue& y) {
    return within_range(
        [&]() -> PyResult {
            VEL_LET(sum, op_add(x, y));
            return op_truediv(sum, int_v(2));
        },
        [&]() -> PyResult {
            VEL_LET(half_x, op_truediv(x, int_v(2)));
            VEL_LET(half_y, op_truediv(y, int_v(2)));
            return op_add(half_x, half_y);
        });
}

// The angle swept forward from nu1 to nu2, in [0, 2 pi). Within a few turns the difference
// of the two is as good as the inputs; beyond them it comes from the sines and cosines of
// each angle (which reduce any angle exactly), unless the difference is itself exact.
PyResult forward_angle(const PyValue& nu1, const PyValue& nu2) {
    VEL_LET(difference, op_sub(nu2, nu1));
    auto a = to_float(nu1);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = to_float(nu2);
    if (!b) return std::unexpected(std::move(b.error()));
    PyValue angle = difference;
    if (std::fabs(*a) > few_turns || std::fabs(*b) > few_turns) {
        auto exact = exact_sum(*b, -*a);
        if (!exact) return std::unexpected(std::move(exact.error()));
        if (exact->error == 0.0) {
            VEL_LET(s, math1("sin", difference));
            VEL_LET(c, math1("cos", difference));
            VEL_LET(reduced, math_atan2(s, c));
            angle = std::move(reduced);
        } else {
            auto sc = difference_through_each(nu1, nu2);
            if (!sc) return std::unexpected(std::move(sc.error()));
            VEL_LET(reduced, math_atan2(sc->sin, sc->cos));
            angle = std::move(reduced);
        }
    }
    VEL_LET(turn, full_turn());
    return op_mod(angle, turn);
}

// The mean anomaly swept while the true anomaly moves forward by `sweep` from nu1. With
// tan(E/2) = beta tan(nu/2), beta = sqrt((1 - e) / (1 + e)), half the swept eccentric
// anomaly is atan2(beta sin(sweep/2), cos(sweep/2) (c1^2 + beta^2 s1^2) - s1 c1 sin(sweep/2)
// (1 - beta^2)) with s1, c1 the sine and cosine of nu1/2, and then
// dM = dE - 2 e cos(E1 + dE/2) sin(dE/2). No term is a difference of nearly equal mean
// anomalies, so a short arc keeps its digits, and a nearly full orbit too.
PyResult swept_mean_anomaly(const PyValue& e, const PyValue& nu1, const PyValue& sweep) {
    VEL_LET(one_less, op_sub(int_v(1), e));
    VEL_LET(one_more, op_add(int_v(1), e));
    VEL_LET(beta2, op_truediv(one_less, one_more));
    VEL_LET(beta, math1("sqrt", beta2));
    VEL_LET(two_e, op_mul(int_v(2), e));
    VEL_LET(shrink, op_truediv(two_e, one_more));  // 1 - beta^2
    VEL_LET(h1, op_truediv(nu1, int_v(2)));
    VEL_LET(s1, math1("sin", h1));
    VEL_LET(c1, math1("cos", h1));
    VEL_LET(hs, op_truediv(sweep, int_v(2)));
    VEL_LET(ss, math1("sin", hs));
    VEL_LET(cs, math1("cos", hs));
    VEL_LET(c1c1, op_mul(c1, c1));
    VEL_LET(s1s1, op_mul(s1, s1));
    VEL_LET(bs1s1, op_mul(beta2, s1s1));
    VEL_LET(radius2, op_add(c1c1, bs1s1));
    VEL_LET(along, op_mul(cs, radius2));
    VEL_LET(s1c1, op_mul(s1, c1));
    VEL_LET(s1c1ss, op_mul(s1c1, ss));
    VEL_LET(across, op_mul(s1c1ss, shrink));
    VEL_LET(x, op_sub(along, across));
    VEL_LET(y, op_mul(beta, ss));
    VEL_LET(half_dE, math_atan2(y, x));
    VEL_LET(bs1, op_mul(beta, s1));
    VEL_LET(half_E1, math_atan2(bs1, c1));
    VEL_LET(E1, op_mul(int_v(2), half_E1));
    VEL_LET(E_mid, op_add(E1, half_dE));
    VEL_LET(dE, op_mul(int_v(2), half_dE));
    VEL_LET(cos_mid, math1("cos", E_mid));
    VEL_LET(sin_half, math1("sin", half_dE));
    VEL_LET(chord, op_mul(cos_mid, sin_half));
    VEL_LET(e_chord, op_mul(two_e, chord));
    return op_sub(dE, e_chord);
}

// (total * part) / whole, or total * (part / whole) when the product leaves the doubles.
PyResult share_of(const PyValue& total, const PyValue& part, const PyValue& whole) {
    return within_range(
        [&]() -> PyResult {
            VEL_LET(product, op_mul(total, part));
            return op_truediv(product, whole);
        },
        [&]() -> PyResult {
            VEL_LET(fraction, op_truediv(part, whole));
            return op_mul(total, fraction);
        });
}

}  // namespace

// ---- Kepler's equation ---------------------------------------------------------------------

PyResult time_of_flight(const PyValue& M, const PyValue& a, const PyValue& e, const PyValue& nu1, const PyValue& nu2) {
    VEL_CHECK(require_positive("the central mass and the semi-major axis", {M, a}));
    VEL_CHECK(elliptical_eccentricity_check(e));
    // The arc from nu1 forward to nu2; 0 and 360 degrees are the same point.
    VEL_LET(sweep, forward_angle(nu1, nu2));
    if (values_equal(sweep, int_v(0))) return refuse("the two true anomalies must differ");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(n, mean_motion(mu, a));
    VEL_LET(dM, swept_mean_anomaly(e, nu1, sweep));
    VEL_LET(dt, op_truediv(dM, n));
    VEL_LET(dt_days, op_truediv(dt, int_v(86400)));
    VEL_LET(turn, full_turn());
    VEL_LET(P, op_truediv(turn, n));
    return round_outputs("time_of_flight", output_dict({{"dt", dt}, {"dt_days", dt_days}, {"P", P}}));
}

PyResult kepler_position_at_time(const PyValue& M, const PyValue& a, const PyValue& e, const PyValue& t) {
    VEL_CHECK(require_positive("the central mass and the semi-major axis", {M, a}));
    VEL_CHECK(elliptical_eccentricity_check(e));
    VEL_LET(before_periapsis, op_lt(t, int_v(0)));
    if (is_true(before_periapsis)) return refuse("the time since periapsis must not be negative");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(n, mean_motion(mu, a));
    VEL_LET(turn, full_turn());
    VEL_LET(P, op_truediv(turn, n));
    // The time is reduced modulo the period before Kepler's equation sees it; a number of
    // turns beyond the doubles has no digits left to reduce.
    VEL_LET(angle, op_mul(n, t));
    VEL_LET(finite_angle, math1("isfinite", angle));
    if (!is_true(finite_angle)) return beyond_range();
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(turn_for_M_mean, full_turn());
    VEL_LET(M_mean, math_fmod(angle, turn_for_M_mean));
    VEL_LET(E, solve_kepler_equation(M_mean, e));
    // nu = atan2(sqrt(1 - e*e) * sin(E), cos(E) - e) % (2 * pi)
    VEL_LET(root, axis_ratio(e));
    VEL_LET(sin_e, math1("sin", E));
    VEL_LET(y, op_mul(root, sin_e));
    VEL_LET(cos_e, math1("cos", E));
    VEL_LET(x, op_sub(cos_e, e));
    VEL_LET(signed_nu, math_atan2(y, x));
    VEL_LET(turn_nu, full_turn());
    VEL_LET(nu, op_mod(signed_nu, turn_nu));
    // r = a * (1 - e * cos(E)); v = sqrt(mu * (2 / r - 1 / a))
    VEL_LET(e_cos, op_mul(e, cos_e));
    VEL_LET(shrink, op_sub(int_v(1), e_cos));
    VEL_LET(r, op_mul(a, shrink));
    VEL_LET(two_r, op_truediv(int_v(2), r));
    VEL_LET(one_a, op_truediv(int_v(1), a));
    VEL_LET(vis_viva, op_sub(two_r, one_a));
    VEL_LET(v2, op_mul(mu, vis_viva));
    VEL_LET(v, math1("sqrt", v2));
    VEL_CHECK(require_below_light(v, "the orbital speed at that time", newtonian));
    VEL_LET(deg_m, get_deg());
    VEL_LET(mean_deg, op_truediv(M_mean, deg_m));
    VEL_LET(deg_e, get_deg());
    VEL_LET(E_deg, op_truediv(E, deg_e));
    VEL_LET(deg_nu, get_deg());
    VEL_LET(nu_deg, op_truediv(nu, deg_nu));
    return round_outputs("kepler_position_at_time", 
        output_dict({{"mean_anomaly", mean_deg}, {"E", E_deg}, {"nu", nu_deg}, {"r", r}, {"v", v}, {"P", P}}));
}

// ---- orbit determination -------------------------------------------------------------------

PyResult orbit_from_state(const PyValue& M, const PyValue& r, const PyValue& v, const PyValue& gamma) {
    VEL_CHECK(require_positive("the central mass, the distance and the speed", {M, r, v}));
    VEL_LET(steepness, builtin_abs(gamma));
    VEL_LET(right_angle, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(below_vertical, op_lt(steepness, right_angle));
    if (!is_true(below_vertical)) return refuse("the flight-path angle must lie strictly between -90 and 90 degrees");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    // s = r v^2 / mu is below 2 exactly when the speed is below the escape speed.
    VEL_LET(rv, op_mul(r, v));
    VEL_LET(rvv, op_mul(rv, v));
    VEL_LET(s, op_truediv(rvv, mu));
    VEL_LET(unbound, op_le(int_v(2), s));
    if (is_true(unbound)) return refuse("the orbit is not bound (the speed is at or above the escape speed)");
    VEL_LET(c, math1("cos", gamma));
    VEL_LET(sg, math1("sin", gamma));
    VEL_LET(room, op_sub(int_v(2), s));
    VEL_LET(a, op_truediv(r, room));
    // e = hypot(s c c - 1, s c sg)
    VEL_LET(sc, op_mul(s, c));
    VEL_LET(scc, op_mul(sc, c));
    VEL_LET(radial, op_sub(scc, int_v(1)));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(sc_for_transverse, op_mul(s, c));
    VEL_LET(transverse, op_mul(sc_for_transverse, sg));
    VEL_LET(e_raw, math_hypot(radial, transverse));
    PyValue e = std::move(e_raw);
    // A circular state leaves an eccentricity of rounding size; report it as circular,
    // with both apsides on the semi-major axis.
    VEL_LET(circular, op_lt(e, float_v(1e-12)));
    if (is_true(circular)) e = float_v(0.0);
    VEL_LET(one_more, op_add(int_v(1), e));
    // rp = a (1 - e) loses every digit of a nearly radial orbit (e near 1); the same
    // distance is h^2 / (mu (1 + e)) with h = r v cos(gamma), that is r s c^2 / (1 + e).
    PyValue rp;
    if (values_equal(e, int_v(0))) {
        rp = a;
    } else {
        VEL_LET(rs, op_mul(r, s));
        VEL_LET(rsc, op_mul(rs, c));
        VEL_LET(rscc, op_mul(rsc, c));
        VEL_LET(near, op_truediv(rscc, one_more));
        rp = std::move(near);
    }
    VEL_LET(ra, op_mul(a, one_more));
    VEL_LET(turn, full_turn());
    VEL_LET(root, time_per_radian(a, mu));
    VEL_LET(P, op_mul(turn, root));
    VEL_LET(vv, op_mul(v, v));
    VEL_LET(kinetic, op_truediv(vv, int_v(2)));
    VEL_LET(potential, op_truediv(mu, r));
    VEL_LET(energy, op_sub(kinetic, potential));
    return round_outputs("orbit_from_state",
                         output_dict({{"a", a}, {"e", e}, {"rp", rp}, {"ra", ra}, {"P", P}, {"energy", energy}}));
}

// ---- manoeuvres ----------------------------------------------------------------------------

PyResult hohmann_transfer(const PyValue& r1, const PyValue& r2, const PyValue& M) {
    VEL_CHECK(require_positive("the two orbit radii and the central mass", {r1, r2, M}));
    // Only the same orbit twice is no transfer: radii a millimetre apart still need burns.
    if (values_equal(r1, r2)) return refuse("the two orbits must have different radii");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(q1, op_truediv(mu, r1));
    VEL_LET(v1, math1("sqrt", q1));
    VEL_LET(q2, op_truediv(mu, r2));
    VEL_LET(v2, math1("sqrt", q2));
    VEL_LET(a, midpoint(r1, r2));
    // The transfer ellipse's speeds at its two ends, from vis-viva: v1 sqrt(r2 / a) at r1
    // and v2 sqrt(r1 / a) at r2; the one at the inner radius is the fastest of the four.
    VEL_LET(share2, op_truediv(r2, a));
    VEL_LET(root2, math1("sqrt", share2));
    VEL_LET(vp, op_mul(v1, root2));
    VEL_LET(share1, op_truediv(r1, a));
    VEL_LET(root1, math1("sqrt", share1));
    VEL_LET(va, op_mul(v2, root1));
    VEL_LET(fastest, min_max(vp, va, true));
    VEL_CHECK(require_below_light(fastest, "the speed on the transfer orbit at the inner radius", newtonian));
    VEL_LET(root, time_per_radian(a, mu));
    VEL_LET(t, op_mul(float_v(pi_value), root));
    // Each burn from the difference of the radii: vp - v1 = v1 (sqrt(r2/a) - 1)
    // = v1 ((r2 - r1) / 2a) / (1 + sqrt(r2/a)), and v2 - va likewise, so that two nearly
    // equal orbits keep the digits of their small burns. Magnitudes, so an inward transfer
    // reports the same burns as the outward one.
    VEL_LET(gap, op_sub(r2, r1));
    VEL_LET(gap_size, builtin_abs(gap));
    VEL_LET(gap_share, op_truediv(gap_size, a));
    VEL_LET(half_share, op_truediv(gap_share, int_v(2)));
    VEL_LET(lift1, op_add(int_v(1), root2));
    VEL_LET(part1, op_truediv(half_share, lift1));
    VEL_LET(dv1, op_mul(v1, part1));
    VEL_LET(lift2, op_add(int_v(1), root1));
    VEL_LET(part2, op_truediv(half_share, lift2));
    VEL_LET(dv2, op_mul(v2, part2));
    VEL_LET(dv, op_add(dv1, dv2));
    VEL_LET(t_days, op_truediv(t, int_v(86400)));
    return round_outputs("hohmann_transfer", output_dict(
        {{"dv1", dv1}, {"dv2", dv2}, {"dv", dv}, {"t_transfer", t}, {"t_days", t_days}, {"a_transfer", a}}));
}

PyResult plane_change_delta_v(const PyValue& v1, const PyValue& v2, const PyValue& di) {
    VEL_CHECK(require_positive("the two speeds", {v1, v2}));
    VEL_LET(in_range, chained(int_v(0), op_le, di, op_le, float_v(pi_value)));
    if (!is_true(in_range)) return refuse("the angle between the velocities must lie between 0 and 180 degrees");
    // The law of cosines in its half-angle form, which keeps small turns accurate:
    // sqrt((v1 - v2)**2 + ((4 * v1) * v2) * sin(di / 2)**2)
    VEL_LET(change, op_sub(v1, v2));
    VEL_LET(half, op_truediv(di, int_v(2)));
    VEL_LET(sin_half, math1("sin", half));
    // The squares leave the doubles long before dv does: then dv is the hypotenuse of
    // v1 - v2 and 2 sqrt(v1) sqrt(v2) sin(di / 2), with no square formed.
    VEL_LET(dv, within_range(
                    [&]() -> PyResult {
                        VEL_LET(change2, op_pow(change, int_v(2)));
                        VEL_LET(four_v1, op_mul(int_v(4), v1));
                        VEL_LET(product, op_mul(four_v1, v2));
                        VEL_LET(sin2, op_pow(sin_half, int_v(2)));
                        VEL_LET(turn_part, op_mul(product, sin2));
                        VEL_LET(square, op_add(change2, turn_part));
                        return math1("sqrt", square);
                    },
                    [&]() -> PyResult {
                        VEL_LET(root1, math1("sqrt", v1));
                        VEL_LET(root2, math1("sqrt", v2));
                        VEL_LET(mean, op_mul(root1, root2));
                        VEL_LET(twice, op_mul(int_v(2), mean));
                        VEL_LET(across, op_mul(twice, sin_half));
                        return math_hypot(change, across);
                    }));
    return round_outputs("plane_change_delta_v", output_dict({{"dv", dv}}));
}

PyResult escape_delta_v(const PyValue& M, const PyValue& r, const PyValue& v_inf) {
    VEL_CHECK(require_positive("the central mass and the orbit radius", {M, r}));
    VEL_LET(negative, op_lt(v_inf, int_v(0)));
    if (is_true(negative)) return refuse("the hyperbolic excess speed must not be negative");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(q, op_truediv(mu, r));
    VEL_LET(v_circ, math1("sqrt", q));
    VEL_CHECK(require_below_light(v_circ, "the circular orbital speed", newtonian));
    VEL_LET(excess2, op_mul(v_inf, v_inf));
    VEL_LET(two_mu, op_mul(int_v(2), mu));
    VEL_LET(escape2, op_truediv(two_mu, r));
    VEL_LET(depart2, op_add(excess2, escape2));
    VEL_LET(v_depart, math1("sqrt", depart2));
    VEL_CHECK(require_below_light(v_depart, "the speed just after the burn", newtonian));
    VEL_LET(dv, op_sub(v_depart, v_circ));
    return round_outputs("escape_delta_v", output_dict({{"dv", dv}, {"v_circ", v_circ}, {"v_depart", v_depart}}));
}

// ---- elliptical orbits -----------------------------------------------------------------------

PyResult apsis_speeds(const PyValue& rp, const PyValue& ra, const PyValue& M) {
    VEL_CHECK(require_positive("the periapsis and apoapsis distances and the central mass", {rp, ra, M}));
    // Equal distances are a circular orbit; there is no tolerance either way.
    VEL_LET(swapped, op_lt(ra, rp));
    if (is_true(swapped)) return refuse("the periapsis distance must not exceed the apoapsis distance");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(a, midpoint(rp, ra));
    VEL_LET(spread, op_sub(ra, rp));
    VEL_LET(e, within_range(
                   [&]() -> PyResult {
                       VEL_LET(sum_e, op_add(ra, rp));
                       return op_truediv(spread, sum_e);
                   },
                   [&]() -> PyResult {
                       VEL_LET(half_spread, op_truediv(spread, int_v(2)));
                       return op_truediv(half_spread, a);
                   }));
    // Each speed from its own vis-viva form rather than one from the other through the
    // conserved angular momentum, so neither inherits the other's rounding.
    VEL_LET(vp, apsis_speed(mu, rp, ra, a));
    VEL_CHECK(require_below_light(vp, "the speed at periapsis", newtonian));
    VEL_LET(va, apsis_speed(mu, ra, rp, a));
    VEL_LET(turn, full_turn());
    VEL_LET(root, time_per_radian(a, mu));
    VEL_LET(P, op_mul(turn, root));
    return round_outputs("apsis_speeds", output_dict({{"vp", vp}, {"va", va}, {"a", a}, {"e", e}, {"P", P}}));
}

// ---- binary stars ------------------------------------------------------------------------------

PyResult binary_star_masses(const PyValue& P, const PyValue& a1, const PyValue& a2) {
    VEL_CHECK(require_positive("the period and the two semi-major axes", {P, a1, a2}));
    // Kepler's third law for the relative orbit: 4 pi^2 (a1 + a2)^3 / (G P^2).
    VEL_LET(s, op_add(a1, a2));
    VEL_LET(G, get_g_newton());
    // The cube of the orbit and the square of the period leave the doubles long before the
    // mass does: then the mass is 4 pi^2 s^3 G^-1 P^-2 taken power by power.
    VEL_LET(M_total, within_range(
                         [&]() -> PyResult {
                             VEL_LET(pi2, op_pow(float_v(pi_value), int_v(2)));
                             VEL_LET(c, op_mul(int_v(4), pi2));
                             VEL_LET(u, op_pow(s, int_v(3)));
                             VEL_LET(n, op_mul(c, u));
                             VEL_LET(gp, op_mul(G, P));
                             VEL_LET(g, op_mul(gp, P));
                             return op_truediv(n, g);
                         },
                         [&] {
                             return product_of_powers(4 * pi_value * pi_value, {{s, 3, 1}, {G, -1, 1}, {P, -2, 1}});
                         }));
    VEL_LET(m_sun, get_m_sun());
    VEL_LET(M_total_Msun, op_truediv(M_total, m_sun));
    // M1 a1 = M2 a2: each star takes the share of the other star's axis, so the one
    // nearer the centre of mass is the heavier.
    VEL_LET(m1, share_of(M_total, a2, s));
    VEL_LET(m_sun_1, get_m_sun());
    VEL_LET(M1_Msun, op_truediv(m1, m_sun_1));
    VEL_LET(m2, share_of(M_total, a1, s));
    VEL_LET(m_sun_2, get_m_sun());
    VEL_LET(M2_Msun, op_truediv(m2, m_sun_2));
    VEL_LET(au, get_au());
    VEL_LET(a_au, op_truediv(s, au));
    return round_outputs("binary_star_masses", output_dict({{"M_total", M_total},
                                      {"M_total_Msun", M_total_Msun},
                                      {"M1_Msun", M1_Msun},
                                      {"M2_Msun", M2_Msun},
                                      {"a_au", a_au}}));
}

}  // namespace vel::astro

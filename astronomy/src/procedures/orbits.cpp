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

namespace vel::astro {

namespace {

// The full turn, formed as the int 2 times pi wherever it is needed.
PyResult full_turn() { return op_mul(int_v(2), float_v(pi_value)); }

// not (0 <= e < 0.99): the chain stops at its first false link, so a value that is no
// number fails at the first comparison it cannot pass.
PyResult elliptical_eccentricity_check(const PyValue& e) {
    VEL_LET(in_range, chained(int_v(0), op_le, e, op_lt, float_v(0.99)));
    if (!is_true(in_range)) return refuse("the eccentricity must satisfy 0 <= e < 0.99 (an elliptical orbit)");
    return PyValue();
}

// The speed at one end of an ellipse whose apsides are `here` and `there`, from vis-viva:
// sqrt(2 mu there / (here (first + second))), where first + second is the apsis sum in
// the order the procedure writes it.
PyResult apsis_speed(const PyValue& mu, const PyValue& here, const PyValue& there, const PyValue& first,
                     const PyValue& second) {
    VEL_LET(two_mu, op_mul(int_v(2), mu));
    VEL_LET(numerator, op_mul(two_mu, there));
    VEL_LET(sum, op_add(first, second));
    VEL_LET(denominator, op_mul(here, sum));
    VEL_LET(ratio, op_truediv(numerator, denominator));
    return math1("sqrt", ratio);
}

// sqrt(mu / a ** 3), the mean motion.
PyResult mean_motion(const PyValue& mu, const PyValue& a) {
    VEL_LET(cube, op_pow(a, int_v(3)));
    VEL_LET(ratio, op_truediv(mu, cube));
    return math1("sqrt", ratio);
}

}  // namespace

// ---- Kepler's equation ---------------------------------------------------------------------

PyResult time_of_flight(const PyValue& M, const PyValue& a, const PyValue& e, const PyValue& nu1, const PyValue& nu2) {
    VEL_CHECK(require_positive("the central mass and the semi-major axis", {M, a}));
    VEL_CHECK(elliptical_eccentricity_check(e));
    // Both anomalies within one turn, so that 0 and 360 degrees are the same point.
    VEL_LET(turn1, full_turn());
    VEL_LET(from, op_mod(nu1, turn1));
    VEL_LET(turn2, full_turn());
    VEL_LET(to, op_mod(nu2, turn2));
    VEL_LET(gap, op_sub(from, to));
    VEL_LET(gap_size, builtin_abs(gap));
    VEL_LET(same_point, op_lt(gap_size, float_v(1e-12)));
    if (is_true(same_point)) return refuse("the two true anomalies must differ");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(n, mean_motion(mu, a));
    const PyValue mean_anomaly_of = make_true_to_mean_anomaly(e);
    const PyValue at_to[] = {to};
    VEL_LET(mean_to, call_value(mean_anomaly_of, at_to));
    const PyValue at_from[] = {from};
    VEL_LET(mean_from, call_value(mean_anomaly_of, at_from));
    VEL_LET(dM_raw, op_sub(mean_to, mean_from));
    PyValue dM = std::move(dM_raw);
    // The body always moves forward: an end before the start means going through
    // periapsis, and a negative difference can otherwise only be rounding.
    VEL_LET(through_periapsis, op_lt(to, from));
    bool add_turn = is_true(through_periapsis);
    if (!add_turn) {
        VEL_LET(negative, op_lt(dM, int_v(0)));
        add_turn = is_true(negative);
    }
    if (add_turn) {
        VEL_LET(turn, full_turn());
        VEL_LET(forward, op_add(dM, turn));
        dM = std::move(forward);
    }
    VEL_LET(dt, op_truediv(dM, n));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(dt_for_dt_days, op_truediv(dM, n));
    VEL_LET(dt_days, op_truediv(dt_for_dt_days, int_v(86400)));
    VEL_LET(turn, full_turn());
    VEL_LET(P, op_truediv(turn, n));
    return round_outputs(output_dict({{"dt", dt}, {"dt_days", dt_days}, {"P", P}}));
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
    // The time is reduced modulo the period before Kepler's equation sees it.
    VEL_LET(angle, op_mul(n, t));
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
    VEL_LET(deg_m, get_deg());
    VEL_LET(mean_deg, op_truediv(M_mean, deg_m));
    VEL_LET(deg_e, get_deg());
    VEL_LET(E_deg, op_truediv(E, deg_e));
    VEL_LET(deg_nu, get_deg());
    VEL_LET(nu_deg, op_truediv(nu, deg_nu));
    return round_outputs(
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
    VEL_LET(one_less, op_sub(int_v(1), e));
    VEL_LET(rp, op_mul(a, one_less));
    VEL_LET(one_more, op_add(int_v(1), e));
    VEL_LET(ra, op_mul(a, one_more));
    VEL_LET(turn, full_turn());
    VEL_LET(cube, op_pow(a, int_v(3)));
    VEL_LET(ratio, op_truediv(cube, mu));
    VEL_LET(root, math1("sqrt", ratio));
    VEL_LET(P, op_mul(turn, root));
    VEL_LET(vv, op_mul(v, v));
    VEL_LET(kinetic, op_truediv(vv, int_v(2)));
    VEL_LET(potential, op_truediv(mu, r));
    VEL_LET(energy, op_sub(kinetic, potential));
    return round_outputs(output_dict({{"a", a}, {"e", e}, {"rp", rp}, {"ra", ra}, {"P", P}, {"energy", energy}}));
}

// ---- manoeuvres ----------------------------------------------------------------------------

PyResult hohmann_transfer(const PyValue& r1, const PyValue& r2, const PyValue& M) {
    VEL_CHECK(require_positive("the two orbit radii and the central mass", {r1, r2, M}));
    // Relative, so that the same two orbits are refused in any unit.
    VEL_LET(gap, op_sub(r1, r2));
    VEL_LET(gap_size, builtin_abs(gap));
    VEL_LET(larger, min_max(r1, r2, true));
    VEL_LET(tolerance, op_mul(float_v(1e-9), larger));
    VEL_LET(same, op_le(gap_size, tolerance));
    if (is_true(same)) return refuse("the two orbits must have different radii");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(q1, op_truediv(mu, r1));
    VEL_LET(v1, math1("sqrt", q1));
    VEL_LET(q2, op_truediv(mu, r2));
    VEL_LET(v2, math1("sqrt", q2));
    // The transfer ellipse's speeds at its two ends, from vis-viva.
    VEL_LET(vp, apsis_speed(mu, r1, r2, r1, r2));
    VEL_LET(va, apsis_speed(mu, r2, r1, r1, r2));
    VEL_LET(sum, op_add(r1, r2));
    VEL_LET(a, op_truediv(sum, int_v(2)));
    VEL_LET(cube, op_pow(a, int_v(3)));
    VEL_LET(ratio, op_truediv(cube, mu));
    VEL_LET(root, math1("sqrt", ratio));
    VEL_LET(t, op_mul(float_v(pi_value), root));
    // Magnitudes, so an inward transfer reports the same burns as the outward one.
    VEL_LET(d1, op_sub(vp, v1));
    VEL_LET(dv1, builtin_abs(d1));
    VEL_LET(d2, op_sub(v2, va));
    VEL_LET(dv2, builtin_abs(d2));
    VEL_LET(dv, op_add(dv1, dv2));
    VEL_LET(t_days, op_truediv(t, int_v(86400)));
    return round_outputs(output_dict(
        {{"dv1", dv1}, {"dv2", dv2}, {"dv", dv}, {"t_transfer", t}, {"t_days", t_days}, {"a_transfer", a}}));
}

PyResult plane_change_delta_v(const PyValue& v1, const PyValue& v2, const PyValue& di) {
    VEL_CHECK(require_positive("the two speeds", {v1, v2}));
    VEL_LET(in_range, chained(int_v(0), op_le, di, op_le, float_v(pi_value)));
    if (!is_true(in_range)) return refuse("the angle between the velocities must lie between 0 and 180 degrees");
    // The law of cosines in its half-angle form, which keeps small turns accurate:
    // sqrt((v1 - v2)**2 + ((4 * v1) * v2) * sin(di / 2)**2)
    VEL_LET(change, op_sub(v1, v2));
    VEL_LET(change2, op_pow(change, int_v(2)));
    VEL_LET(four_v1, op_mul(int_v(4), v1));
    VEL_LET(product, op_mul(four_v1, v2));
    VEL_LET(half, op_truediv(di, int_v(2)));
    VEL_LET(sin_half, math1("sin", half));
    VEL_LET(sin2, op_pow(sin_half, int_v(2)));
    VEL_LET(turn_part, op_mul(product, sin2));
    VEL_LET(square, op_add(change2, turn_part));
    VEL_LET(dv, math1("sqrt", square));
    return round_outputs(output_dict({{"dv", dv}}));
}

PyResult escape_delta_v(const PyValue& M, const PyValue& r, const PyValue& v_inf) {
    VEL_CHECK(require_positive("the central mass and the orbit radius", {M, r}));
    VEL_LET(negative, op_lt(v_inf, int_v(0)));
    if (is_true(negative)) return refuse("the hyperbolic excess speed must not be negative");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(q, op_truediv(mu, r));
    VEL_LET(v_circ, math1("sqrt", q));
    VEL_LET(excess2, op_mul(v_inf, v_inf));
    VEL_LET(two_mu, op_mul(int_v(2), mu));
    VEL_LET(escape2, op_truediv(two_mu, r));
    VEL_LET(depart2, op_add(excess2, escape2));
    VEL_LET(v_depart, math1("sqrt", depart2));
    VEL_LET(dv, op_sub(v_depart, v_circ));
    return round_outputs(output_dict({{"dv", dv}, {"v_circ", v_circ}, {"v_depart", v_depart}}));
}

// ---- elliptical orbits -----------------------------------------------------------------------

PyResult apsis_speeds(const PyValue& rp, const PyValue& ra, const PyValue& M) {
    VEL_CHECK(require_positive("the periapsis and apoapsis distances and the central mass", {rp, ra, M}));
    // Equal distances are a circular orbit; there is no tolerance either way.
    VEL_LET(swapped, op_lt(ra, rp));
    if (is_true(swapped)) return refuse("the periapsis distance must not exceed the apoapsis distance");
    VEL_LET(G, get_g_newton());
    VEL_LET(mu, op_mul(G, M));
    VEL_LET(sum, op_add(rp, ra));
    VEL_LET(a, op_truediv(sum, int_v(2)));
    VEL_LET(spread, op_sub(ra, rp));
    VEL_LET(sum_e, op_add(ra, rp));
    VEL_LET(e, op_truediv(spread, sum_e));
    // Each speed from its own vis-viva form rather than one from the other through the
    // conserved angular momentum, so neither inherits the other's rounding.
    VEL_LET(vp, apsis_speed(mu, rp, ra, rp, ra));
    VEL_LET(va, apsis_speed(mu, ra, rp, rp, ra));
    VEL_LET(turn, full_turn());
    VEL_LET(cube, op_pow(a, int_v(3)));
    VEL_LET(ratio, op_truediv(cube, mu));
    VEL_LET(root, math1("sqrt", ratio));
    VEL_LET(P, op_mul(turn, root));
    return round_outputs(output_dict({{"vp", vp}, {"va", va}, {"a", a}, {"e", e}, {"P", P}}));
}

// ---- binary stars ------------------------------------------------------------------------------

PyResult binary_star_masses(const PyValue& P, const PyValue& a1, const PyValue& a2) {
    VEL_CHECK(require_positive("the period and the two semi-major axes", {P, a1, a2}));
    // Kepler's third law for the relative orbit: 4 pi^2 (a1 + a2)^3 / (G P^2).
    VEL_LET(s, op_add(a1, a2));
    VEL_LET(pi2, op_pow(float_v(pi_value), int_v(2)));
    VEL_LET(c, op_mul(int_v(4), pi2));
    VEL_LET(u, op_pow(s, int_v(3)));
    VEL_LET(n, op_mul(c, u));
    VEL_LET(G, get_g_newton());
    VEL_LET(gp, op_mul(G, P));
    VEL_LET(g, op_mul(gp, P));
    VEL_LET(M_total, op_truediv(n, g));
    VEL_LET(m_sun, get_m_sun());
    VEL_LET(M_total_Msun, op_truediv(M_total, m_sun));
    // M1 a1 = M2 a2: each star takes the share of the other star's axis, so the one
    // nearer the centre of mass is the heavier.
    VEL_LET(m1_share, op_mul(M_total, a2));
    VEL_LET(m1, op_truediv(m1_share, s));
    VEL_LET(m_sun_1, get_m_sun());
    VEL_LET(M1_Msun, op_truediv(m1, m_sun_1));
    VEL_LET(m2_share, op_mul(M_total, a1));
    VEL_LET(m2, op_truediv(m2_share, s));
    VEL_LET(m_sun_2, get_m_sun());
    VEL_LET(M2_Msun, op_truediv(m2, m_sun_2));
    VEL_LET(au, get_au());
    VEL_LET(a_au, op_truediv(s, au));
    return round_outputs(output_dict({{"M_total", M_total},
                                      {"M_total_Msun", M_total_Msun},
                                      {"M1_Msun", M1_Msun},
                                      {"M2_Msun", M2_Msun},
                                      {"a_au", a_au}}));
}

}  // namespace vel::astro

// The Cosmology procedures: Doppler conversions, the Hubble parameter and critical
// density, lookback time and age, the redshift at a lookback time, and the distances,
// volume and angular scale at a redshift, all in the flat matter + Lambda universe.
//
// Every operation is a script operation in the order and grouping written, with its
// literals as script ints or floats, because the rounding of each result and the steps
// counted against the work limit follow from exactly that sequence.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "lib/mpmath.hpp"
#include "procedures/helpers.hpp"

#include <limits>

namespace vel::astro {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

PyResult redshift_not_positive_check(const PyValue& z) {
    VEL_LET(not_positive, op_le(z, int_v(0)));
    if (is_true(not_positive)) return refuse("the redshift must be positive");
    return PyValue();
}

// t < T / 2: a lookback time short enough for the redshift to be computed from the time
// itself rather than from the age left at it, which carries the rounding of the age.
PyResult recent(const PyValue& t, const PyValue& age) {
    VEL_LET(half, op_truediv(age, int_v(2)));
    return op_lt(t, half);
}

// float(quad(g, [a, b])).
PyResult integrate(const PyValue& g, PyValue a, PyValue b) {
    const PyValue args[] = {g, new_list({std::move(a), std::move(b)})};
    VEL_LET(r, mpmath_call("quad", args));
    return builtin_float(r);
}

// (c / H) * comoving_distance(z, Om): the comoving distance in metres.
PyResult comoving_metres(const PyValue& H, const PyValue& z, const PyValue& Om) {
    VEL_LET(c, get_c_light());
    VEL_LET(hubble_distance, op_truediv(c, H));
    VEL_LET(chi, comoving_distance(z, Om));
    return op_mul(hubble_distance, chi);
}

}  // namespace

PyResult redshift_from_wavelengths(const PyValue& lam_obs, const PyValue& lam_rest) {
    VEL_CHECK(require_positive("the two wavelengths", {lam_obs, lam_rest}));
    // The shift first and then the ratio: lam_obs / lam_rest - 1 keeps none of the digits
    // of a shift near the last place of the ratio, while the difference of two nearby
    // wavelengths is exact.
    VEL_LET(d_lambda, op_sub(lam_obs, lam_rest));
    VEL_LET(z, op_truediv(d_lambda, lam_rest));
    VEL_LET(beta, doppler_beta(z));
    VEL_LET(c, get_c_light());
    VEL_LET(v, op_mul(beta, c));
    return round_outputs("redshift_from_wavelengths",
                         output_dict({{"z", z}, {"v", v}, {"beta", beta}, {"d_lambda", d_lambda}}));
}

PyResult recession_velocity_from_redshift(const PyValue& z) {
    VEL_LET(minus_one, op_neg(int_v(1)));
    VEL_LET(in_range, chained(minus_one, op_lt, z, op_le, float_v(10000.0)));
    if (!is_true(in_range)) return refuse("the redshift must lie between -1 (excluded) and 10000");
    VEL_LET(beta, doppler_beta(z));
    VEL_LET(c, get_c_light());
    VEL_LET(v, op_mul(beta, c));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(c_for_v_cz, get_c_light());
    VEL_LET(v_cz, op_mul(c_for_v_cz, z));
    return round_outputs("recession_velocity_from_redshift", output_dict({{"v", v}, {"beta", beta}, {"v_cz", v_cz}}));
}

PyResult critical_density(const PyValue& H0, const PyValue& Om, const PyValue& z) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    // E = sqrt(((Om * (1 + z) ** 3) + 1) - Om)
    VEL_LET(a, op_add(int_v(1), z));
    VEL_LET(cube, op_pow(a, int_v(3)));
    VEL_LET(matter, op_mul(Om, cube));
    VEL_LET(plus_one, op_add(matter, int_v(1)));
    VEL_LET(e2, op_sub(plus_one, Om));
    VEL_LET(E, math1("sqrt", e2));
    VEL_LET(Hz, op_mul(H, E));
    // rho = ((3 * Hz) * Hz) / ((8 * pi) * G)
    VEL_LET(n1, op_mul(int_v(3), Hz));
    VEL_LET(n2, op_mul(n1, Hz));
    VEL_LET(d1, op_mul(int_v(8), float_v(pi_value)));
    VEL_LET(G, get_g_newton());
    VEL_LET(d2, op_mul(d1, G));
    VEL_LET(rho, op_truediv(n2, d2));
    VEL_LET(mpc, get_mpc());
    VEL_LET(hz_si, op_mul(Hz, mpc));
    VEL_LET(H_z, op_truediv(hz_si, float_v(1000.0)));
    VEL_LET(m_p, get_m_p());
    VEL_LET(n_H, op_truediv(rho, m_p));
    return round_outputs("critical_density", output_dict({{"H_z", H_z}, {"rho_c", rho}, {"n_H", n_H}}));
}

PyResult redshift_at_lookback_time(const PyValue& t, const PyValue& H0, const PyValue& Om) {
    VEL_LET(H, cosmology_params(H0, Om, PyValue()));
    VEL_CHECK(require_positive("the lookback time", {t}));
    PyValue T;
    PyValue z;
    if (values_equal(Om, int_v(1))) {
        // Matter only: T = 2 / (3 H), and the age at z is T (1 + z)^(-3/2).
        VEL_LET(three_h, op_mul(int_v(3), H));
        VEL_LET(age, op_truediv(int_v(2), three_h));
        VEL_LET(too_long, op_le(age, t));
        if (is_true(too_long)) return refuse("the lookback time must be shorter than the age of the universe");
        VEL_LET(minus_two, op_neg(int_v(2)));
        VEL_LET(exponent, op_truediv(minus_two, int_v(3)));
        VEL_LET(early, recent(t, age));
        if (is_true(early)) {
            // z = (1 - t/T)^(-2/3) - 1 = expm1(-2/3 log1p(-t/T)): a short lookback time
            // gives a small z, which the power minus 1 would lose.
            VEL_LET(share, op_truediv(t, age));
            VEL_LET(minus_share, op_neg(share));
            VEL_LET(result, power_of_one_plus_less_one(minus_share, exponent));
            z = std::move(result);
        } else {
            VEL_LET(left, op_sub(age, t));
            VEL_LET(fraction, op_truediv(left, age));
            VEL_LET(power, op_pow(fraction, exponent));
            VEL_LET(result, op_sub(power, int_v(1)));
            z = std::move(result);
        }
        T = std::move(age);
    } else {
        // The age at z is asinh(s (1 + z)^(-3/2)) / B, solved for z in closed form.
        VEL_LET(OL, op_sub(int_v(1), Om));
        VEL_LET(ratio, op_truediv(OL, Om));
        VEL_LET(s, math1("sqrt", ratio));
        VEL_LET(h15, op_mul(float_v(1.5), H));
        VEL_LET(root_ol, math1("sqrt", OL));
        VEL_LET(B, op_mul(h15, root_ol));
        VEL_LET(asinh_s, math1("asinh", s));
        VEL_LET(age, op_truediv(asinh_s, B));
        VEL_LET(too_long, op_le(age, t));
        if (is_true(too_long)) return refuse("the lookback time must be shorter than the age of the universe");
        VEL_LET(exponent, op_truediv(int_v(2), int_v(3)));
        VEL_LET(early, recent(t, age));
        if (is_true(early)) {
            // With X = B T = asinh(s) and Y = B t, 1 + z = (sinh X / sinh(X - Y))^(2/3)
            // and sinh(X - Y) / sinh X = 1 + D, D = 2 sinh(Y/2)^2 - coth(X) sinh(Y), so that
            // z = expm1(-2/3 log1p(D)) keeps the digits of a small z; coth X = sqrt(1 + s^2) / s.
            VEL_LET(Y, op_mul(B, t));
            VEL_LET(half_Y, op_truediv(Y, int_v(2)));
            VEL_LET(sinh_half, math1("sinh", half_Y));
            VEL_LET(sinh_half2, op_mul(sinh_half, sinh_half));
            VEL_LET(rise, op_mul(int_v(2), sinh_half2));
            VEL_LET(ss, op_mul(s, s));
            VEL_LET(one_ss, op_add(int_v(1), ss));
            VEL_LET(root, math1("sqrt", one_ss));
            VEL_LET(coth, op_truediv(root, s));
            VEL_LET(sinh_Y, math1("sinh", Y));
            VEL_LET(fall, op_mul(coth, sinh_Y));
            VEL_LET(D, op_sub(rise, fall));
            VEL_LET(minus_exponent, op_neg(exponent));
            VEL_LET(result, power_of_one_plus_less_one(D, minus_exponent));
            z = std::move(result);
        } else {
            VEL_LET(left, op_sub(age, t));
            VEL_LET(scaled, op_mul(B, left));
            VEL_LET(sinh_value, math1("sinh", scaled));
            VEL_LET(base, op_truediv(s, sinh_value));
            VEL_LET(power, op_pow(base, exponent));
            VEL_LET(result, op_sub(power, int_v(1)));
            z = std::move(result);
        }
        T = std::move(age);
    }
    VEL_LET(gyr, get_gyr());
    VEL_LET(age_now_Gyr, op_truediv(T, gyr));
    return round_outputs("redshift_at_lookback_time", output_dict({{"z", z}, {"age_now_Gyr", age_now_Gyr}}));
}

PyResult lookback_time(const PyValue& z, const PyValue& H0, const PyValue& Om) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    VEL_CHECK(redshift_not_positive_check(z));
    PyValue g = make_lookback_integrand(make_inv_e_integrand(Om));
    VEL_LET(integral, integrate(g, int_v(0), z));
    VEL_LET(tL, op_truediv(integral, H));
    VEL_LET(gyr, get_gyr());
    VEL_LET(tL_Gyr, op_truediv(tL, gyr));
    return round_outputs("lookback_time", output_dict({{"t_L", tL}, {"t_L_Gyr", tL_Gyr}}));
}

PyResult age_at_redshift(const PyValue& z, const PyValue& H0, const PyValue& Om) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    // One integrand serves both integrals.
    PyValue g = make_lookback_integrand(make_inv_e_integrand(Om));
    VEL_LET(since_z, integrate(g, z, float_v(infinity)));
    VEL_LET(age, op_truediv(since_z, H));
    VEL_LET(since_start, integrate(g, int_v(0), float_v(infinity)));
    VEL_LET(age_now, op_truediv(since_start, H));
    VEL_LET(gyr, get_gyr());
    VEL_LET(age_Gyr, op_truediv(age, gyr));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(gyr_for_age_now_Gyr, get_gyr());
    VEL_LET(age_now_Gyr, op_truediv(age_now, gyr_for_age_now_Gyr));
    return round_outputs("age_at_redshift",
                         output_dict({{"age", age}, {"age_Gyr", age_Gyr}, {"age_now_Gyr", age_now_Gyr}}));
}

PyResult cosmological_distances(const PyValue& z, const PyValue& H0, const PyValue& Om) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    VEL_CHECK(redshift_not_positive_check(z));
    VEL_LET(D_C, comoving_metres(H, z, Om));
    VEL_LET(one_plus_z, op_add(int_v(1), z));
    VEL_LET(D_L, op_mul(one_plus_z, D_C));
    VEL_LET(mpc, get_mpc());
    VEL_LET(D_C_Mpc, op_truediv(D_C, mpc));
    VEL_LET(D_L_Mpc, op_truediv(D_L, mpc));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(one_plus_z_for_D_A, op_add(int_v(1), z));
    VEL_LET(D_A, op_truediv(D_C, one_plus_z_for_D_A));
    VEL_LET(D_A_Mpc, op_truediv(D_A, mpc));
    // mu = 5 * log10(D_L / (10 * PC)), its value kept when the quotient leaves the doubles
    VEL_LET(pc, get_pc());
    VEL_LET(ten_pc, op_mul(int_v(10), pc));
    VEL_LET(log, log10_ratio(D_L, ten_pc));
    VEL_LET(mu, op_mul(int_v(5), log));
    return round_outputs("cosmological_distances", output_dict(
        {{"D_C", D_C}, {"D_C_Mpc", D_C_Mpc}, {"D_L_Mpc", D_L_Mpc}, {"D_A_Mpc", D_A_Mpc}, {"mu", mu}, {"D_L", D_L}}));
}

PyResult comoving_volume(const PyValue& z, const PyValue& H0, const PyValue& Om) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    VEL_CHECK(redshift_not_positive_check(z));
    VEL_LET(D_C, comoving_metres(H, z, Om));
    // V = ((4 / 3) * pi) * D_C ** 3
    VEL_LET(four_thirds, op_truediv(int_v(4), int_v(3)));
    VEL_LET(factor, op_mul(four_thirds, float_v(pi_value)));
    VEL_LET(cube, op_pow(D_C, int_v(3)));
    VEL_LET(V, op_mul(factor, cube));
    // V / (1e9 * PC) ** 3
    VEL_LET(pc, get_pc());
    VEL_LET(gpc, op_mul(float_v(1e9), pc));
    VEL_LET(gpc3, op_pow(gpc, int_v(3)));
    VEL_LET(V_Gpc3, op_truediv(V, gpc3));
    return round_outputs("comoving_volume", output_dict({{"V", V}, {"V_Gpc3", V_Gpc3}}));
}

PyResult angular_size_at_redshift(const PyValue& z, const PyValue& H0, const PyValue& Om, const PyValue& D) {
    VEL_LET(H, cosmology_params(H0, Om, z));
    VEL_CHECK(redshift_not_positive_check(z));
    VEL_CHECK(require_positive("the size", {D}));
    VEL_LET(D_C, comoving_metres(H, z, Om));
    VEL_LET(one_plus_z, op_add(int_v(1), z));
    VEL_LET(D_A, op_truediv(D_C, one_plus_z));
    VEL_LET(theta, op_truediv(D, D_A));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(theta_arcsec, op_truediv(theta, arcsec));
    // (D_A * ARCSEC) / (1000.0 * PC)
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(arcsec_for_span, get_arcsec());
    VEL_LET(span, op_mul(D_A, arcsec_for_span));
    VEL_LET(pc, get_pc());
    VEL_LET(kpc, op_mul(float_v(1000.0), pc));
    VEL_LET(scale, op_truediv(span, kpc));
    VEL_LET(mpc, get_mpc());
    VEL_LET(D_A_Mpc, op_truediv(D_A, mpc));
    return round_outputs("angular_size_at_redshift", 
        output_dict({{"theta_arcsec", theta_arcsec}, {"scale_kpc_per_arcsec", scale}, {"D_A_Mpc", D_A_Mpc}}));
}

}  // namespace vel::astro

// The Stars procedures: the Stefan-Boltzmann law solved for the luminosity, the radius
// and the effective temperature; luminosities and bolometric magnitudes; the Saha
// ionisation of pure hydrogen; and the free-fall time of a uniform cloud.
//
// Every operation is a script operation in the order and grouping written, with its
// literals as script ints or floats, because the rounding of each result and the steps
// counted against the work limit follow from exactly that sequence. Where a power is
// written (T ** 4, q ** 0.25) it is one power, not repeated products or square roots.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

namespace vel::astro {

namespace {

// 4 * pi, the int on the left.
PyResult four_pi() { return op_mul(int_v(4), float_v(pi_value)); }

// (-2.5) * log10(x / zero_point): a magnitude on the scale whose zero is zero_point, its
// digits kept near the zero point and its value kept where x / zero_point leaves the doubles.
PyResult magnitude_of(const PyValue& x, const PyValue& zero_point) {
    VEL_LET(minus_25, op_neg(float_v(2.5)));
    VEL_LET(log, log10_ratio(x, zero_point));
    return op_mul(minus_25, log);
}

}  // namespace

// ---- Stefan-Boltzmann ---------------------------------------------------------------------------

PyResult stellar_luminosity(const PyValue& R, const PyValue& T) {
    VEL_CHECK(require_positive("the radius and the temperature", {R, T}));
    // ((4 pi * R) * R) * sigma, then times T ** 4
    VEL_LET(a0, four_pi());
    VEL_LET(a1, op_mul(a0, R));
    VEL_LET(a2, op_mul(a1, R));
    VEL_LET(sigma, get_sigma_sb());
    VEL_LET(a, op_mul(a2, sigma));
    VEL_LET(p, op_pow(T, int_v(4)));
    VEL_LET(L, op_mul(a, p));
    VEL_LET(l_sun, get_l_sun());
    VEL_LET(L_Lsun, op_truediv(L, l_sun));
    return round_outputs("stellar_luminosity", output_dict({{"L", L}, {"L_Lsun", L_Lsun}}));
}

PyResult stellar_radius(const PyValue& L, const PyValue& T) {
    VEL_CHECK(require_positive("the luminosity and the temperature", {L, T}));
    // sqrt(L / (4 pi sigma)) / (T * T): the root first, so that L T^-4 is never formed
    VEL_LET(a, four_pi());
    VEL_LET(sigma, get_sigma_sb());
    VEL_LET(s, op_mul(a, sigma));
    VEL_LET(q, op_truediv(L, s));
    VEL_LET(r, math1("sqrt", q));
    VEL_LET(R, within_range(
                   [&]() -> PyResult {
                       VEL_LET(t2, op_mul(T, T));
                       return op_truediv(r, t2);
                   },
                   [&]() -> PyResult {
                       VEL_LET(once, op_truediv(r, T));
                       return op_truediv(once, T);
                   }));
    VEL_LET(r_sun, get_r_sun());
    VEL_LET(R_Rsun, op_truediv(R, r_sun));
    return round_outputs("stellar_radius", output_dict({{"R", R}, {"R_Rsun", R_Rsun}}));
}

PyResult effective_temperature(const PyValue& L, const PyValue& R) {
    VEL_CHECK(require_positive("the luminosity and the radius", {L, R}));
    // (L / (((4 pi * sigma) * R) * R)) ** 0.25; sigma goes in before the radius here
    VEL_LET(a, four_pi());
    VEL_LET(sigma, get_sigma_sb());
    VEL_LET(d0, op_mul(a, sigma));
    VEL_LET(T, within_range(
                   [&]() -> PyResult {
                       VEL_LET(d1, op_mul(d0, R));
                       VEL_LET(D, op_mul(d1, R));
                       VEL_LET(q, op_truediv(L, D));
                       return op_pow(q, float_v(0.25));
                   },
                   [&] { return product_of_powers(1.0, {{L, 1, 4}, {d0, -1, 4}, {R, -1, 2}}); }));
    return round_outputs("effective_temperature", output_dict({{"T", T}}));
}

// ---- bolometric magnitudes ----------------------------------------------------------------------

PyResult luminosity_from_bolometric_magnitude(const PyValue& M_bol) {
    // The range keeps 10 ** (-0.4 M_bol) well inside the doubles, so no result overflows.
    VEL_LET(minus_30, op_neg(int_v(30)));
    VEL_LET(inside, chained(minus_30, op_lt, M_bol, op_lt, int_v(40)));
    if (!is_true(inside)) return refuse("the absolute bolometric magnitude must lie between -30 and 40");
    VEL_LET(minus_04, op_neg(float_v(0.4)));
    VEL_LET(e, op_mul(minus_04, M_bol));
    VEL_LET(p, op_pow(int_v(10), e));
    VEL_LET(l0, get_l0());
    VEL_LET(L, op_mul(l0, p));
    VEL_LET(l_sun, get_l_sun());
    VEL_LET(L_Lsun, op_truediv(L, l_sun));
    return round_outputs("luminosity_from_bolometric_magnitude", output_dict({{"L", L}, {"L_Lsun", L_Lsun}}));
}

PyResult bolometric_magnitude_from_luminosity(const PyValue& L) {
    VEL_CHECK(require_positive("the luminosity", {L}));
    VEL_LET(l0, get_l0());
    VEL_LET(M_bol, magnitude_of(L, l0));
    VEL_LET(l_sun, get_l_sun());
    VEL_LET(L_Lsun, op_truediv(L, l_sun));
    return round_outputs("bolometric_magnitude_from_luminosity", output_dict({{"M_bol", M_bol}, {"L_Lsun", L_Lsun}}));
}

PyResult apparent_bolometric_magnitude(const PyValue& L, const PyValue& d) {
    VEL_CHECK(require_positive("the luminosity and the distance", {L, d}));
    // The sphere's area leaves the doubles long before the flux through it does: then
    // the flux is L (4 pi)^-1 d^-2 taken power by power.
    VEL_LET(F, within_range(
                   [&]() -> PyResult {
                       VEL_LET(a, four_pi());
                       VEL_LET(ad, op_mul(a, d));
                       VEL_LET(area, op_mul(ad, d));
                       return op_truediv(L, area);
                   },
                   [&] { return product_of_powers(1 / (4 * pi_value), {{L, 1, 1}, {d, -2, 1}}); }));
    // Each magnitude from its own zero point: the absolute one is not the apparent one
    // less a distance modulus, so neither inherits the other's rounding.
    VEL_LET(f0, get_f0());
    // A flux beyond the doubles has a magnitude all the same, from the logarithms of L and
    // d: the answer then names the flux as the output it cannot give.
    VEL_LET(finite_flux, math1("isfinite", F));
    VEL_LET(m_bol, is_true(finite_flux) ? magnitude_of(F, f0) : [&]() -> PyResult {
        VEL_LET(log_L, math1("log10", L));
        VEL_LET(four_pi_area, four_pi());
        VEL_LET(log_area, math1("log10", four_pi_area));
        VEL_LET(log_d, math1("log10", d));
        VEL_LET(log_d2, op_mul(int_v(2), log_d));
        VEL_LET(log_f0, math1("log10", f0));
        VEL_LET(a, op_sub(log_L, log_area));
        VEL_LET(b, op_sub(a, log_d2));
        VEL_LET(log_ratio, op_sub(b, log_f0));
        VEL_LET(minus_25, op_neg(float_v(2.5)));
        return op_mul(minus_25, log_ratio);
    }());
    VEL_LET(l0, get_l0());
    VEL_LET(M_bol, magnitude_of(L, l0));
    return round_outputs("apparent_bolometric_magnitude", output_dict({{"m_bol", m_bol}, {"F", F}, {"M_bol", M_bol}}));
}

// ---- Saha ionisation -----------------------------------------------------------------------------

PyResult saha_hydrogen_ionization(const PyValue& T, const PyValue& n) {
    VEL_CHECK(require_positive("the temperature and the density", {T, n}));
    VEL_LET(in_range, chained(int_v(1000), op_le, T, op_le, float_v(1e6)));
    if (!is_true(in_range)) return refuse("the temperature must lie between 1000 K and 1e6 K");
    // S = (2 pi m_e k T / h^2) ** 1.5 * exp(-chi / (k T)) / n, so that x^2 / (1 - x) = S;
    // the statistical weights 2 g_II / g_I are 1 for hydrogen.
    VEL_LET(two_pi, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(m_e, get_m_e());
    VEL_LET(a1, op_mul(two_pi, m_e));
    VEL_LET(k, get_k_b());
    VEL_LET(a2, op_mul(a1, k));
    VEL_LET(a, op_mul(a2, T));
    VEL_LET(h, get_h_planck());
    VEL_LET(h2, op_pow(h, int_v(2)));
    VEL_LET(b, op_truediv(a, h2));
    VEL_LET(c, op_pow(b, float_v(1.5)));
    VEL_LET(chi, get_chi_h());
    VEL_LET(minus_chi, op_neg(chi));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(k_for_kT, get_k_b());
    VEL_LET(kT, op_mul(k_for_kT, T));
    VEL_LET(exponent, op_truediv(minus_chi, kT));
    VEL_LET(d, math1("exp", exponent));
    VEL_LET(cd, op_mul(c, d));
    VEL_LET(S, op_truediv(cd, n));
    // Beyond these bounds one of the two fractions is no longer representable.
    VEL_LET(resolvable, chained(float_v(1e-200), op_lt, S, op_lt, float_v(1e14)));
    if (!is_true(resolvable))
        return refuse(
            "the hydrogen is completely neutral or completely ionized at these conditions (fraction not resolvable)");
    // The positive root of x^2 + S x - S = 0 as 2 S / (S + sqrt(S^2 + 4 S)), which
    // subtracts nothing and so keeps a tiny x to full precision.
    VEL_LET(two_S, op_mul(int_v(2), S));
    VEL_LET(S2, op_mul(S, S));
    VEL_LET(four_S, op_mul(int_v(4), S));
    VEL_LET(disc, op_add(S2, four_S));
    VEL_LET(root, math1("sqrt", disc));
    VEL_LET(denominator, op_add(S, root));
    VEL_LET(x, op_truediv(two_S, denominator));
    // The neutral fraction from the equation itself, x^2 / S, rather than 1 - x, so that
    // an almost fully ionised gas keeps its small neutral fraction.
    VEL_LET(x2, op_mul(x, x));
    VEL_LET(neutral, op_truediv(x2, S));
    VEL_LET(n_e, op_mul(x, n));
    return round_outputs("saha_hydrogen_ionization", output_dict({{"x", x}, {"neutral", neutral}, {"n_e", n_e}}));
}

// ---- free fall ------------------------------------------------------------------------------------

PyResult free_fall_time(const PyValue& rho) {
    VEL_CHECK(require_positive("the density", {rho}));
    // sqrt(3 pi / (32 G rho)), one root of one quotient, 3 pi / 32 not folded beforehand
    VEL_LET(a, op_mul(int_v(3), float_v(pi_value)));
    VEL_LET(g, get_g_newton());
    VEL_LET(g32, op_mul(int_v(32), g));
    VEL_LET(t_ff, within_range(
                      [&]() -> PyResult {
                          VEL_LET(b, op_mul(g32, rho));
                          VEL_LET(q, op_truediv(a, b));
                          return math1("sqrt", q);
                      },
                      [&] { return product_of_powers(1.0, {{a, 1, 2}, {g32, -1, 2}, {rho, -1, 2}}); }));
    VEL_LET(year, get_year());
    VEL_LET(t_ff_yr, op_truediv(t_ff, year));
    return round_outputs("free_fall_time", output_dict({{"t_ff", t_ff}, {"t_ff_yr", t_ff_yr}}));
}

}  // namespace vel::astro

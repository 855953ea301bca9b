// The Plasma physics procedures: the plasma, gyro- and hybrid frequencies, the thermal
// and Alfven speeds and the gyroradius, the inertial and Debye lengths and the Debye
// number, and the magnetic pressure and plasma beta.
//
// Every operation is a script operation in the order and grouping written, with its
// literals as script ints or floats, because the rounding of each result and the steps
// counted against the work limit follow from exactly that sequence. Squares are products
// (or the quotient that defines them) unless a power is written, and 2 pi is formed
// afresh, as the int 2 times the float pi, wherever it is used.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"

#include <cmath>

namespace vel::astro {

namespace {

// 2 * pi, the int on the left.
PyResult two_pi() { return op_mul(int_v(2), float_v(pi_value)); }

// omega / (2 * pi): an ordinary frequency from its angular frequency.
PyResult cycles_per_second(const PyValue& omega) {
    VEL_LET(turn, two_pi());
    return op_truediv(omega, turn);
}

// (n * e) * e: the charge density times the charge, the numerator of every plasma
// frequency; the charge is multiplied in twice rather than squared.
PyResult charge_squared_density(const PyValue& n) {
    VEL_LET(e, get_e_charge());
    VEL_LET(ne, op_mul(n, e));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(e_for_charge_density, get_e_charge());
    return op_mul(ne, e_for_charge_density);
}

// ((n * e) * e) / (eps0 * m): the square of the plasma frequency of particles of mass m.
PyResult plasma_frequency_squared(const PyValue& n, const PyValue& m) {
    VEL_LET(numerator, charge_squared_density(n));
    VEL_LET(eps0, get_eps0());
    VEL_LET(denominator, op_mul(eps0, m));
    return op_truediv(numerator, denominator);
}

// Whether a value is a float inside the normal range of the doubles: not a subnormal
// that has lost digits, nor zero or infinity.
bool is_normal_float(const PyValue& v) { return v.is(Tag::Float) && std::isnormal(v.as_float()); }

// sqrt(n) * (e / sqrt(eps0 * m)): the plasma frequency when its square n e^2 / (eps0 m)
// leaves the doubles, underflowing for the thinnest plasmas and overflowing for the
// densest, though the frequency itself, between about 1e-160 and 1e156 rad/s, does not.
PyResult plasma_frequency_by_root(const PyValue& n, const PyValue& eps0_m) {
    VEL_LET(root_n, math1("sqrt", n));
    VEL_LET(root_eps0_m, math1("sqrt", eps0_m));
    VEL_LET(e, get_e_charge());
    VEL_LET(per_root, op_truediv(e, root_eps0_m));
    return op_mul(root_n, per_root);
}

// (e * B) / m: the gyrofrequency of particles of mass m, the charge on the left.
PyResult gyro(const PyValue& B, const PyValue& m) {
    VEL_LET(e, get_e_charge());
    VEL_LET(eB, op_mul(e, B));
    return op_truediv(eB, m);
}

// sqrt(((eps0 * k) * T) / ((n * e) * e)), shared by the two Debye procedures; as
// (eps0 k T / n)^(1/2) / e power by power when a product on the way leaves the doubles.
PyResult debye_length_of(const PyValue& T, const PyValue& n) {
    VEL_LET(eps0, get_eps0());
    VEL_LET(k, get_k_b());
    VEL_LET(eps0_k, op_mul(eps0, k));
    return within_range(
        [&]() -> PyResult {
            VEL_LET(thermal, op_mul(eps0_k, T));
            VEL_LET(charge, charge_squared_density(n));
            VEL_LET(square, op_truediv(thermal, charge));
            return math1("sqrt", square);
        },
        [&]() -> PyResult {
            VEL_LET(e, get_e_charge());
            return product_of_powers(1.0, {{eps0_k, 1, 2}, {T, 1, 2}, {n, -1, 2}, {e, -1, 1}});
        });
}

// (B * B) / (2 * mu0), shared by the magnetic pressure and the plasma beta.
PyResult magnetic_pressure_of(const PyValue& B) {
    VEL_LET(b2, op_mul(B, B));
    VEL_LET(mu0, get_mu0());
    VEL_LET(w, op_mul(int_v(2), mu0));
    return op_truediv(b2, w);
}

}  // namespace

// ---- frequencies ----------------------------------------------------------------------------

PyResult plasma_frequency(const PyValue& n, const PyValue& particle) {
    VEL_CHECK(require_positive("the density", {n}));
    // The density goes into the numerator before the species is looked up, so a bad
    // density is reported ahead of a bad species.
    VEL_LET(q, charge_squared_density(n));
    VEL_LET(m, particle_mass(particle));
    VEL_LET(eps0, get_eps0());
    VEL_LET(eps0_m, op_mul(eps0, m));
    VEL_LET(square, op_truediv(q, eps0_m));
    VEL_LET(omega_p, is_normal_float(q) && is_normal_float(square) ? math1("sqrt", square)
                                                                      : plasma_frequency_by_root(n, eps0_m));
    VEL_LET(f_p, cycles_per_second(omega_p));
    return round_outputs("plasma_frequency", output_dict({{"omega_p", omega_p}, {"f_p", f_p}}));
}

PyResult gyrofrequency(const PyValue& B, const PyValue& particle) {
    VEL_CHECK(require_positive("the field", {B}));
    VEL_LET(e, get_e_charge());
    VEL_LET(t, op_mul(e, B));
    VEL_LET(m, particle_mass(particle));
    VEL_LET(omega_c, op_truediv(t, m));
    VEL_LET(f_c, cycles_per_second(omega_c));
    VEL_LET(turn, two_pi());
    VEL_LET(T_c, op_truediv(turn, omega_c));
    return round_outputs("gyrofrequency", output_dict({{"omega_c", omega_c}, {"f_c", f_c}, {"T_c", T_c}}));
}

PyResult upper_hybrid_frequency(const PyValue& B, const PyValue& n) {
    VEL_CHECK(require_positive("the field and the density", {B, n}));
    VEL_LET(m_e, get_m_e());
    VEL_LET(wce, gyro(B, m_e));
    // The squares leave the doubles in fields and densities far beyond any plasma, where
    // the frequency need not: then it is the hypotenuse of the two frequencies.
    VEL_LET(omega_uh, within_range(
                          [&]() -> PyResult {
                              VEL_LET(wpe2, plasma_frequency_squared(n, m_e));
                              VEL_LET(wce2, op_mul(wce, wce));
                              VEL_LET(sum, op_add(wpe2, wce2));
                              return math1("sqrt", sum);
                          },
                          [&]() -> PyResult {
                              VEL_LET(eps0, get_eps0());
                              VEL_LET(eps0_m, op_mul(eps0, m_e));
                              VEL_LET(wpe, plasma_frequency_by_root(n, eps0_m));
                              return math_hypot(wpe, wce);
                          }));
    VEL_LET(f_uh, cycles_per_second(omega_uh));
    return round_outputs("upper_hybrid_frequency", output_dict({{"omega_uh", omega_uh}, {"f_uh", f_uh}}));
}

PyResult lower_hybrid_frequency(const PyValue& B, const PyValue& n) {
    VEL_CHECK(require_positive("the field and the density", {B, n}));
    VEL_LET(m_p, get_m_p());
    VEL_LET(wci, gyro(B, m_p));
    VEL_LET(m_e, get_m_e());
    VEL_LET(wce, gyro(B, m_e));
    // 1 / omega_lh^2 = 1 / (omega_ci omega_ce) + 1 / omega_pi^2, summed as reciprocals so
    // that neither term's square root is taken.
    VEL_LET(omega_lh, within_range(
                          [&]() -> PyResult {
                              VEL_LET(wpi2, plasma_frequency_squared(n, m_p));
                              VEL_LET(gyro_product, op_mul(wci, wce));
                              VEL_LET(gyro_term, op_truediv(int_v(1), gyro_product));
                              VEL_LET(plasma_term, op_truediv(int_v(1), wpi2));
                              VEL_LET(s, op_add(gyro_term, plasma_term));
                              VEL_LET(root, math1("sqrt", s));
                              return op_truediv(int_v(1), root);
                          },
                          [&]() -> PyResult {
                              // 1 / hypot(1 / sqrt(omega_ci omega_ce), 1 / omega_pi), no square formed.
                              VEL_LET(gyro_mean, product_of_powers(1.0, {{wci, -1, 2}, {wce, -1, 2}}));
                              VEL_LET(eps0, get_eps0());
                              VEL_LET(eps0_m, op_mul(eps0, m_p));
                              VEL_LET(wpi, plasma_frequency_by_root(n, eps0_m));
                              VEL_LET(plasma_part, op_truediv(int_v(1), wpi));
                              VEL_LET(sum, math_hypot(gyro_mean, plasma_part));
                              return op_truediv(int_v(1), sum);
                          }));
    VEL_LET(f_lh, cycles_per_second(omega_lh));
    return round_outputs("lower_hybrid_frequency", output_dict({{"omega_lh", omega_lh}, {"f_lh", f_lh}}));
}

// ---- speeds and gyroradius --------------------------------------------------------------------

PyResult thermal_speed(const PyValue& T, const PyValue& convention, const PyValue& particle) {
    VEL_CHECK(require_positive("the temperature", {T}));
    VEL_LET(conventions, get_speed_conventions());
    VEL_LET(known, op_in(conventions, convention));
    if (!is_true(known)) return refuse("the convention must be most_probable, rms or mean");
    // The table maps a convention straight to its coefficient.
    VEL_LET(c, subscript(conventions, convention));
    VEL_LET(k, get_k_b());
    VEL_LET(ck, op_mul(c, k));
    VEL_LET(ckT, op_mul(ck, T));
    VEL_LET(m, particle_mass(particle));
    VEL_LET(square, op_truediv(ckT, m));
    VEL_LET(v_th, math1("sqrt", square));
    VEL_CHECK(require_below_light(
        v_th, "the thermal speed", "the Maxwellian speeds assume v << c (non-relativistic particles)"));
    return round_outputs("thermal_speed", output_dict({{"v_th", v_th}}));
}

PyResult alfven_speed(const PyValue& B, const PyValue& n) {
    VEL_CHECK(require_positive("the field and the density", {B, n}));
    VEL_LET(mu0, get_mu0());
    // A fully ionised hydrogen plasma: each proton brings its electron into the mass density.
    VEL_LET(m_p, get_m_p());
    VEL_LET(m_e, get_m_e());
    VEL_LET(m, op_add(m_p, m_e));
    // The mass density of the thinnest plasmas underflows although the speed is a number:
    // then B (mu0 m)^(-1/2) n^(-1/2), power by power.
    VEL_LET(v_A, within_range(
                     [&]() -> PyResult {
                         VEL_LET(a, op_mul(mu0, n));
                         VEL_LET(am, op_mul(a, m));
                         VEL_LET(s, math1("sqrt", am));
                         return op_truediv(B, s);
                     },
                     [&] { return product_of_powers(1.0, {{B, 1, 1}, {mu0, -1, 2}, {m, -1, 2}, {n, -1, 2}}); }));
    VEL_CHECK(require_below_light(v_A, "the Alfven speed", "the formula assumes v_A << c (non-relativistic)"));
    VEL_LET(v_A_km_s, op_truediv(v_A, float_v(1000.0)));
    return round_outputs("alfven_speed", output_dict({{"v_A", v_A}, {"v_A_km_s", v_A_km_s}}));
}

PyResult gyroradius(const PyValue& B, const PyValue& v_perp, const PyValue& particle) {
    VEL_CHECK(require_positive("the field and the perpendicular speed", {B, v_perp}));
    // The radius m v / (|q| B) holds only while the Lorentz factor is close to 1.
    VEL_LET(c, get_c_light());
    VEL_LET(limit, op_mul(float_v(0.1), c));
    VEL_LET(too_fast, op_le(limit, v_perp));
    if (is_true(too_fast)) return refuse("the speed must be well below c (v < 0.1 c) for the non-relativistic gyroradius");
    VEL_LET(m, particle_mass(particle));
    VEL_LET(p, op_mul(m, v_perp));
    VEL_LET(e, get_e_charge());
    VEL_LET(q, op_mul(e, B));
    VEL_LET(r_L, op_truediv(p, q));
    VEL_LET(r_L_km, op_truediv(r_L, float_v(1000.0)));
    VEL_LET(r_L_nm, op_mul(r_L, float_v(1e9)));
    return round_outputs("gyroradius", output_dict({{"r_L", r_L}, {"r_L_km", r_L_km}, {"r_L_nm", r_L_nm}}));
}

// ---- lengths --------------------------------------------------------------------------------------

PyResult inertial_length(const PyValue& n, const PyValue& particle) {
    VEL_CHECK(require_positive("the density", {n}));
    VEL_LET(eps0, get_eps0());
    VEL_LET(m, particle_mass(particle));
    VEL_LET(denominator, op_mul(eps0, m));
    // As for the plasma frequency itself, the square is left out when it leaves the doubles.
    VEL_LET(omega_p, within_range(
                         [&]() -> PyResult {
                             VEL_LET(numerator, charge_squared_density(n));
                             VEL_LET(square, op_truediv(numerator, denominator));
                             return math1("sqrt", square);
                         },
                         [&] { return plasma_frequency_by_root(n, denominator); }));
    VEL_LET(c, get_c_light());
    VEL_LET(d, op_truediv(c, omega_p));
    // The kilometres come from the quotient formed again, not from d once more.
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(c_for_d, get_c_light());
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(d_for_d_km, op_truediv(c_for_d, omega_p));
    VEL_LET(d_km, op_truediv(d_for_d_km, float_v(1000.0)));
    return round_outputs("inertial_length", output_dict({{"d", d}, {"d_km", d_km}}));
}

PyResult debye_length(const PyValue& T, const PyValue& n) {
    VEL_CHECK(require_positive("the temperature and the density", {T, n}));
    VEL_LET(lambda_D, debye_length_of(T, n));
    VEL_LET(lambda_D_nm, op_mul(lambda_D, float_v(1e9)));
    return round_outputs("debye_length", output_dict({{"lambda_D", lambda_D}, {"lambda_D_nm", lambda_D_nm}}));
}

PyResult debye_number(const PyValue& T, const PyValue& n) {
    VEL_CHECK(require_positive("the temperature and the density", {T, n}));
    VEL_LET(lambda_D, debye_length_of(T, n));
    // N_D = 4 / 3 * pi * n * lambda_D ** 3, left to right, the cube a power.
    VEL_LET(four_thirds, op_truediv(int_v(4), int_v(3)));
    VEL_LET(sphere, op_mul(four_thirds, float_v(pi_value)));
    VEL_LET(N_D, within_range(
                     [&]() -> PyResult {
                         VEL_LET(per_volume, op_mul(sphere, n));
                         VEL_LET(cube, op_pow(lambda_D, int_v(3)));
                         return op_mul(per_volume, cube);
                     },
                     [&] { return product_of_powers(1.0, {{sphere, 1, 1}, {n, 1, 1}, {lambda_D, 3, 1}}); }));
    return round_outputs("debye_number", output_dict({{"N_D", N_D}, {"lambda_D", lambda_D}}));
}

// ---- pressures ------------------------------------------------------------------------------------

PyResult magnetic_pressure(const PyValue& B) {
    VEL_CHECK(require_positive("the field", {B}));
    VEL_LET(p_B, magnetic_pressure_of(B));
    // The energy density B^2 / (2 mu0) is the pressure itself, in J/m^3.
    VEL_LET(p_B_nPa, op_mul(p_B, float_v(1e9)));
    return round_outputs("magnetic_pressure",
                         output_dict({{"p_B", p_B}, {"energy_density", p_B}, {"p_B_nPa", p_B_nPa}}));
}

PyResult plasma_beta(const PyValue& T, const PyValue& n, const PyValue& B) {
    VEL_CHECK(require_positive("the temperature, the density and the field", {T, n, B}));
    // The thermal pressure of the one species given: n k T, not 2 n k T.
    VEL_LET(k, get_k_b());
    VEL_LET(nk, op_mul(n, k));
    VEL_LET(p_thermal, op_mul(nk, T));
    VEL_LET(p_magnetic, magnetic_pressure_of(B));
    VEL_LET(beta, op_truediv(p_thermal, p_magnetic));
    return round_outputs("plasma_beta",
                         output_dict({{"beta", beta}, {"p_thermal", p_thermal}, {"p_magnetic", p_magnetic}}));
}

}  // namespace vel::astro

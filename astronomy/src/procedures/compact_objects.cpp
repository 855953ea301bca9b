// The Compact objects and Gravitational lensing procedures: the Schwarzschild radius of
// a mass, and the Einstein ring of a point-mass lens.
//
// As everywhere in the model, the script operations run in the order and grouping
// written, with literals as script ints or floats, since that fixes every rounding.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

namespace vel::astro {

PyResult schwarzschild_radius(const PyValue& M) {
    VEL_CHECK(require_positive("the mass", {M}));
    // rs = 2 G M / c^2
    VEL_LET(G, get_g_newton());
    VEL_LET(k, op_mul(int_v(2), G));
    VEL_LET(m, op_mul(k, M));
    VEL_LET(c, get_c_light());
    VEL_LET(c2, op_pow(c, int_v(2)));
    VEL_LET(rs, op_truediv(m, c2));
    VEL_LET(rs_km, op_truediv(rs, float_v(1000.0)));
    VEL_LET(m_sun, get_m_sun());
    VEL_LET(M_Msun, op_truediv(M, m_sun));
    return round_outputs("schwarzschild_radius", output_dict({{"rs", rs}, {"rs_km", rs_km}, {"M_Msun", M_Msun}}));
}

PyResult einstein_radius(const PyValue& M, const PyValue& D_l, const PyValue& D_s) {
    VEL_CHECK(require_positive("the mass and the two distances", {M, D_l, D_s}));
    VEL_LET(in_front, op_le(D_s, D_l));
    if (is_true(in_front)) return refuse("the source must lie behind the lens (D_s > D_l)");
    // theta_E = sqrt((4 G M / c^2) (D_s - D_l) / (D_l D_s)); the lens-source distance as
    // a plain difference holds while the distances are not cosmological.
    VEL_LET(G, get_g_newton());
    VEL_LET(k, op_mul(int_v(4), G));
    VEL_LET(m, op_mul(k, M));
    VEL_LET(c, get_c_light());
    VEL_LET(c2, op_pow(c, int_v(2)));
    VEL_LET(f, op_truediv(m, c2));
    VEL_LET(e, op_sub(D_s, D_l));
    // D_l D_s overflows for lenses far beyond any universe, where the angle need not.
    VEL_LET(theta_E, within_range(
                         [&]() -> PyResult {
                             VEL_LET(p, op_mul(f, e));
                             VEL_LET(q, op_mul(D_l, D_s));
                             VEL_LET(ratio, op_truediv(p, q));
                             return math1("sqrt", ratio);
                         },
                         [&] { return product_of_powers(1.0, {{f, 1, 2}, {e, 1, 2}, {D_l, -1, 2}, {D_s, -1, 2}}); }));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(theta_E_arcsec, op_truediv(theta_E, arcsec));
    VEL_LET(R_E, op_mul(theta_E, D_l));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(R_E_for_R_E_au, op_mul(theta_E, D_l));
    VEL_LET(au, get_au());
    VEL_LET(R_E_au, op_truediv(R_E_for_R_E_au, au));
    return round_outputs("einstein_radius", 
        output_dict({{"theta_E", theta_E}, {"theta_E_arcsec", theta_E_arcsec}, {"R_E", R_E}, {"R_E_au", R_E_au}}));
}

}  // namespace vel::astro

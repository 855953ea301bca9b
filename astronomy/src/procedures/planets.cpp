// The Planets procedures: the equilibrium temperature a star's light holds a planet at,
// and the scale height of an isothermal atmosphere.
//
// As everywhere in the model, the script operations run in the order and grouping
// written, with literals as script ints or floats, since that fixes every rounding.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

namespace vel::astro {

PyResult planet_equilibrium_temperature(const PyValue& T_star, const PyValue& R_star, const PyValue& a,
                                        const PyValue& A) {
    VEL_CHECK(
        require_positive("the stellar temperature, the stellar radius and the orbital distance", {T_star, R_star, a}));
    VEL_LET(in_range, chained(int_v(0), op_le, A, op_lt, int_v(1)));
    if (!is_true(in_range)) return refuse("the Bond albedo A must satisfy 0 <= A < 1");
    VEL_LET(inside_star, op_le(a, R_star));
    if (is_true(inside_star)) return refuse("the orbital distance must exceed the stellar radius");
    // Absorbed (1 - A) S pi Rp^2 = emitted 4 pi Rp^2 sigma T^4 with S = sigma T*^4 (R*/a)^2:
    // the planet's radius and sigma cancel, leaving T* sqrt(R* / (2 a)) (1 - A)^(1/4).
    VEL_LET(two_a, op_mul(int_v(2), a));
    VEL_LET(q, op_truediv(R_star, two_a));
    VEL_LET(r, math1("sqrt", q));
    VEL_LET(u, op_mul(T_star, r));
    VEL_LET(kept, op_sub(int_v(1), A));
    VEL_LET(w, op_pow(kept, float_v(0.25)));
    VEL_LET(T_eq, op_mul(u, w));
    // The flux at the planet does not depend on the albedo.
    VEL_LET(sigma, get_sigma_sb());
    // T^4 overflows for stars far hotter than any, where sigma T^4 (R/a)^2 need not.
    VEL_LET(S, within_range(
                   [&]() -> PyResult {
                       VEL_LET(t4, op_pow(T_star, int_v(4)));
                       VEL_LET(s1, op_mul(sigma, t4));
                       VEL_LET(dilution, op_truediv(R_star, a));
                       VEL_LET(s2, op_pow(dilution, int_v(2)));
                       return op_mul(s1, s2);
                   },
                   [&] {
                       return product_of_powers(1.0, {{sigma, 1, 1}, {T_star, 4, 1}, {R_star, 2, 1}, {a, -2, 1}});
                   }));
    return round_outputs("planet_equilibrium_temperature", output_dict({{"T_eq", T_eq}, {"S", S}}));
}

PyResult atmospheric_scale_height(const PyValue& T, const PyValue& mu, const PyValue& g) {
    VEL_CHECK(require_positive("the temperature, the molar mass and the gravity", {T, mu, g}));
    // H = R T / (mu g), mu in kg/mol.
    VEL_LET(R, get_r_gas());
    VEL_LET(H, within_range(
                   [&]() -> PyResult {
                       VEL_LET(n, op_mul(R, T));
                       VEL_LET(d, op_mul(mu, g));
                       return op_truediv(n, d);
                   },
                   [&] { return product_of_powers(1.0, {{R, 1, 1}, {T, 1, 1}, {mu, -1, 1}, {g, -1, 1}}); }));
    VEL_LET(H_km, op_truediv(H, float_v(1000.0)));
    return round_outputs("atmospheric_scale_height", output_dict({{"H", H}, {"H_km", H_km}}));
}

}  // namespace vel::astro

// The particle and thermal-speed tables of the plasma and star procedures, and the range
// check of a declination and a latitude shared by the sky procedures.
#include "procedures/helpers.hpp"

namespace vel::astro {

namespace {

// The masses are the table's own copies of the electron and proton constants.
PyValue make_particles() {
    return new_dict({{new_str("electron"), float_v(9.1093837139e-31)}, {new_str("proton"), float_v(1.67262192595e-27)}});
}

// The factor c of v = sqrt(c k T / m); "mean" is 8 / pi, stored as its double.
PyValue make_speed_conventions() {
    return new_dict({{new_str("most_probable"), float_v(2.0)},
                     {new_str("rms"), float_v(3.0)},
                     {new_str("mean"), float_v(2.5464790894703255)}});
}

}  // namespace

VEL_ASTRO_DEFINE_CONSTANT(particles, make_particles)
VEL_ASTRO_DEFINE_CONSTANT(speed_conventions, make_speed_conventions)

PyResult particle_mass(const PyValue& name) {
    VEL_LET(table, get_particles());
    VEL_LET(known, op_in(table, name));
    if (!is_true(known)) return refuse("the particle must be 'electron' or 'proton'");
    return subscript(table, name);
}

PyResult within_quarter_turn(const PyValue& angle, Compare compare) {
    VEL_LET(minus_pi, op_neg(float_v(pi_value)));
    VEL_LET(low, op_truediv(minus_pi, int_v(2)));
    return chained(low, compare, angle, compare, [] { return op_truediv(float_v(pi_value), int_v(2)); });
}

PyResult check_dec_lat(const PyValue& dec, const PyValue& lat) {
    VEL_LET(dec_ok, within_quarter_turn(dec, op_le));
    if (!is_true(dec_ok)) return refuse("the declination must lie between -90 and 90 degrees");
    VEL_LET(lat_ok, within_quarter_turn(lat, op_le));
    if (!is_true(lat_ok)) return refuse("the latitude must lie between -90 and 90 degrees");
    return PyValue();
}

}  // namespace vel::astro

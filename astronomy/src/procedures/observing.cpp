// The Observing procedures: the angle an object subtends and the size an angle stands
// for, and the airmass with the extinction it causes.
//
// The sizes use the exact relation for a face-on diameter, 2 atan(D / 2d), rather than
// the small-angle D/d, so that a nearby object (the Moon from a low orbit, a mountain
// across a valley) comes out right too. The airmass is the plain secant of the zenith
// angle, which is why the zenith angle stops at 85 degrees.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

namespace vel::astro {

PyResult angular_size(const PyValue& D, const PyValue& d) {
    VEL_CHECK(require_positive("the size and the distance", {D, d}));
    // As D / 2d overflows to infinity the angle tends to exactly pi, not to a failure.
    VEL_LET(two_d, op_mul(int_v(2), d));
    VEL_LET(ratio, op_truediv(D, two_d));
    VEL_LET(half_angle, math1("atan", ratio));
    VEL_LET(theta, op_mul(int_v(2), half_angle));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(theta_arcsec, op_truediv(theta, arcsec));
    VEL_LET(deg, get_deg());
    VEL_LET(theta_deg, op_truediv(theta, deg));
    return round_outputs("angular_size",
                         output_dict({{"theta", theta}, {"theta_arcsec", theta_arcsec}, {"theta_deg", theta_deg}}));
}

PyResult linear_size_from_angle(const PyValue& theta, const PyValue& d) {
    VEL_CHECK(require_positive("the angle and the distance", {theta, d}));
    VEL_LET(half_turn, op_le(float_v(pi_value), theta));
    if (is_true(half_turn)) return refuse("the angular size must be smaller than 180 degrees");
    VEL_LET(two_d, op_mul(int_v(2), d));
    VEL_LET(half_angle, op_truediv(theta, int_v(2)));
    VEL_LET(tan_half, math1("tan", half_angle));
    VEL_LET(D, op_mul(two_d, tan_half));
    VEL_LET(D_km, op_truediv(D, float_v(1000.0)));
    VEL_LET(au, get_au());
    VEL_LET(D_au, op_truediv(D, au));
    return round_outputs("linear_size_from_angle", output_dict({{"D", D}, {"D_km", D_km}, {"D_au", D_au}}));
}

PyResult airmass_extinction(const PyValue& zen, const PyValue& k, const PyValue& m) {
    // 0 <= zen <= 85 * DEG, the bound formed only when the lower test holds.
    VEL_LET(zen_ok, chained(int_v(0), op_le, zen, op_le, []() -> PyResult {
        VEL_LET(deg, get_deg());
        return op_mul(int_v(85), deg);
    }));
    if (!is_true(zen_ok))
        return refuse(
            "the zenith angle must lie between 0 and 85 degrees (the plane-parallel model fails near the horizon)");
    VEL_LET(cos_zen, math1("cos", zen));
    VEL_LET(X, op_truediv(int_v(1), cos_zen));
    VEL_LET(deg, get_deg());
    VEL_LET(zen_deg, op_truediv(zen, deg));
    VEL_LET(alt_deg, op_sub(int_v(90), zen_deg));
    PyValue result = output_dict({{"X", X}, {"alt_deg", alt_deg}});
    // The optional outputs are there only when their inputs are: never stored as None.
    const PyValue none;
    if (!op_is(k, none)) {
        VEL_LET(negative, op_lt(k, int_v(0)));
        if (is_true(negative)) return refuse("the extinction coefficient must not be negative");
        VEL_LET(extinction, op_mul(k, X));
        VEL_CHECK(set_item(result, new_str("extinction"), extinction));
        if (!op_is(m, none)) {
            VEL_LET(kX, op_mul(k, X));
            VEL_LET(m0, op_sub(m, kX));
            VEL_CHECK(set_item(result, new_str("m0"), m0));
        }
    } else if (!op_is(m, none)) {
        return refuse("an extinction-corrected magnitude needs the extinction coefficient k");
    }
    return round_outputs("airmass_extinction", result);
}

}  // namespace vel::astro

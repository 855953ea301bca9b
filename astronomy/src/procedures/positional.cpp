// The Positional astronomy procedures: rising and setting, culmination, altitude and
// azimuth from hour angle and declination, and the separation and position angle of two
// sky positions.
//
// Azimuths run from north through east, hour angles are positive west of the meridian,
// and altitudes are geometric: refraction is left out on purpose, so that a result can be
// checked against the spherical triangle alone. As everywhere in the model, the script
// operations run in the order and grouping written, with literals as script ints or
// floats, since that fixes every rounding and every step counted against the work limit.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"

namespace vel::astro {

namespace {

// max(-1.0, min(1.0, v)): min keeps 1.0 unless v is smaller, so a NaN comes out as 1.0
// and the arc sine or arc cosine after it never sees a domain error.
PyResult clamp_unit(const PyValue& v) {
    VEL_LET(upper, min_max(float_v(1.0), v, false));
    VEL_LET(minus_one, op_neg(float_v(1.0)));
    return min_max(minus_one, upper, true);
}

// a * b of two one-argument math functions, a first.
PyResult math_product(std::string_view fa, const PyValue& a, std::string_view fb, const PyValue& b) {
    VEL_LET(x, math1(fa, a));
    VEL_LET(y, math1(fb, b));
    return op_mul(x, y);
}

// Both declinations of a pair of positions, the first one first; one message for either.
// op_lt leaves out the poles.
PyResult check_declinations(const PyValue& dec1, const PyValue& dec2, Compare compare, const char* message) {
    for (const PyValue* dec : {&dec1, &dec2}) {
        VEL_LET(ok, within_quarter_turn(*dec, compare));
        if (!is_true(ok)) return refuse(message);
    }
    return PyValue();
}

// sin(a) sin(b) + (cos(a) cos(b)) cos(d): the cosine of the arc between two points at
// latitudes a and b whose longitudes differ by d, shared by the altitude and the separation.
PyResult cosine_of_arc(const PyValue& a, const PyValue& b, const PyValue& d) {
    VEL_LET(along, math_product("sin", a, "sin", b));
    VEL_LET(across, math_product("cos", a, "cos", b));
    VEL_LET(cos_d, math1("cos", d));
    VEL_LET(across_d, op_mul(across, cos_d));
    return op_add(along, across_d);
}

// cos(dec1) sin(dec2) - (sin(dec1) cos(dec2)) cos(dra): the northward component of the
// direction from position 1 to position 2, shared by the separation and the angle.
PyResult north_component(const PyValue& dec1, const PyValue& dec2, const PyValue& dra) {
    VEL_LET(first, math_product("cos", dec1, "sin", dec2));
    VEL_LET(cross, math_product("sin", dec1, "cos", dec2));
    VEL_LET(cos_dra, math1("cos", dra));
    VEL_LET(second, op_mul(cross, cos_dra));
    return op_sub(first, second);
}

// value, or 0.0 when 360 - 1e-10 <= value: an azimuth or angle that has come round to a
// full turn is reported as north.
PyResult fold_full_turn(PyValue value) {
    VEL_LET(bound, op_sub(int_v(360), float_v(1e-10)));
    VEL_LET(full, op_le(bound, value));
    if (is_true(full)) return float_v(0.0);
    return value;
}

}  // namespace

PyResult rise_set_hour_angle(const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    VEL_LET(tan_lat, math1("tan", lat));
    VEL_LET(minus_tan_lat, op_neg(tan_lat));
    VEL_LET(tan_dec, math1("tan", dec));
    VEL_LET(x, op_mul(minus_tan_lat, tan_dec));
    // At a pole every star either never sets or never rises; the margin keeps tan(lat)
    // away from its pole before the product is even looked at.
    VEL_LET(half_pi, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(pole_margin, op_sub(half_pi, float_v(1e-12)));
    VEL_LET(abs_lat, builtin_abs(lat));
    VEL_LET(at_pole, op_le(pole_margin, abs_lat));
    bool rises_and_sets = !is_true(at_pole);
    if (rises_and_sets) {
        VEL_LET(minus_one, op_neg(float_v(1.0)));
        VEL_LET(in_range, chained(minus_one, op_lt, x, op_lt, float_v(1.0)));
        rises_and_sets = is_true(in_range);
    }
    if (!rises_and_sets)
        return refuse("the star does not rise and set at this latitude (it is circumpolar or never rises)");
    VEL_LET(H0, math1("acos", x));
    VEL_LET(sin_dec, math1("sin", dec));
    VEL_LET(cos_lat, math1("cos", lat));
    VEL_LET(q, op_truediv(sin_dec, cos_lat));
    VEL_LET(q_clamped, clamp_unit(q));
    VEL_LET(A, math1("acos", q_clamped));

    VEL_LET(turns, op_truediv(H0, float_v(pi_value)));
    VEL_LET(H_set_h, op_mul(turns, int_v(12)));
    // From H0 itself, not from H_set_h, so the two hours round independently.
    VEL_LET(arc, op_mul(int_v(2), H0));
    VEL_LET(arc_turns, op_truediv(arc, float_v(pi_value)));
    VEL_LET(time_up, op_mul(arc_turns, int_v(12)));
    VEL_LET(deg, get_deg());
    VEL_LET(az_rise, op_truediv(A, deg));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(deg_for_az_rise, get_deg());
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(az_rise_for_az_set, op_truediv(A, deg_for_az_rise));
    // No fold of 360 back to 0: a star rising due north sets at 360 degrees.
    VEL_LET(az_set, op_sub(int_v(360), az_rise_for_az_set));
    return round_outputs(output_dict(
        {{"H_set_h", H_set_h}, {"time_up_sidereal_h", time_up}, {"az_rise_deg", az_rise}, {"az_set_deg", az_set}}));
}

PyResult culmination_altitude(const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    VEL_LET(deg, get_deg());
    VEL_LET(d, op_truediv(dec, deg));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(deg_for_phi, get_deg());
    VEL_LET(phi, op_truediv(lat, deg_for_phi));
    VEL_LET(distance, op_sub(phi, d));
    VEL_LET(abs_distance, builtin_abs(distance));
    VEL_LET(upper, op_sub(int_v(90), abs_distance));
    VEL_LET(sum, op_add(phi, d));
    VEL_LET(abs_sum, builtin_abs(sum));
    VEL_LET(lower, op_sub(abs_sum, int_v(90)));
    // Strict on the unrounded altitudes: a star that just grazes the horizon counts as
    // rising and setting.
    VEL_LET(circumpolar, op_lt(int_v(0), lower));
    VEL_LET(never_rises, op_lt(upper, int_v(0)));
    return round_outputs(output_dict({{"alt_upper_deg", upper},
                                      {"alt_lower_deg", lower},
                                      {"circumpolar", circumpolar},
                                      {"never_rises", never_rises}}));
}

PyResult altaz_from_hadec(const PyValue& H, const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    // sin a = sin(lat) sin(dec) + (cos(lat) cos(dec)) cos H
    VEL_LET(s, cosine_of_arc(lat, dec, H));
    VEL_LET(s_clamped, clamp_unit(s));
    VEL_LET(alt, math1("asin", s_clamped));

    // tan A = -cos(dec) sin H / (sin(dec) cos(lat) - (cos(dec) sin(lat)) cos H)
    VEL_LET(cos_dec, math1("cos", dec));
    VEL_LET(minus_cos_dec, op_neg(cos_dec));
    VEL_LET(sin_H, math1("sin", H));
    VEL_LET(y, op_mul(minus_cos_dec, sin_H));
    VEL_LET(x_first, math_product("sin", dec, "cos", lat));
    VEL_LET(x_cross, math_product("cos", dec, "sin", lat));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(cos_H_for_x_second, math1("cos", H));
    VEL_LET(x_second, op_mul(x_cross, cos_H_for_x_second));
    VEL_LET(x, op_sub(x_first, x_second));
    VEL_LET(A_signed, math_atan2(y, x));
    VEL_LET(full_turn, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(A, op_mod(A_signed, full_turn));

    // Within a nanoradian of the zenith or nadir the azimuth is only rounding noise.
    VEL_LET(abs_alt, builtin_abs(alt));
    VEL_LET(half_pi, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(off_pole, op_sub(abs_alt, half_pi));
    VEL_LET(abs_off_pole, builtin_abs(off_pole));
    VEL_LET(at_pole, op_lt(abs_off_pole, float_v(1e-9)));
    if (is_true(at_pole)) return refuse("at the zenith or nadir the azimuth is undefined");

    VEL_LET(deg, get_deg());
    VEL_LET(az, op_truediv(A, deg));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(deg_for_a, get_deg());
    VEL_LET(a, op_truediv(alt, deg_for_a));
    // A star on the horizon comes out a few 1e-15 degrees off it; show it on the horizon.
    VEL_LET(abs_a, builtin_abs(a));
    VEL_LET(on_horizon, op_lt(abs_a, float_v(1e-10)));
    PyValue alt_deg = is_true(on_horizon) ? float_v(0.0) : a;
    VEL_LET(az_deg, fold_full_turn(az));
    return round_outputs(output_dict({{"alt_deg", alt_deg}, {"az_deg", az_deg}}));
}

PyResult angular_separation(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2) {
    VEL_CHECK(check_declinations(dec1, dec2, op_le, "declinations must lie between -90 and 90 degrees"));
    VEL_LET(dra, op_sub(ra2, ra1));
    // Vincenty: atan2 of the chord's two components, accurate from 0 to 180 degrees where
    // the arc cosine form loses everything near either end.
    VEL_LET(east, math_product("cos", dec2, "sin", dra));
    VEL_LET(north, north_component(dec1, dec2, dra));
    VEL_LET(num, math_hypot(east, north));
    VEL_LET(den, cosine_of_arc(dec1, dec2, dra));
    VEL_LET(sigma, math_atan2(num, den));
    VEL_LET(deg, get_deg());
    VEL_LET(sep_deg, op_truediv(sigma, deg));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(sep_arcsec, op_truediv(sigma, arcsec));
    return round_outputs(output_dict({{"sep_deg", sep_deg}, {"sep_arcsec", sep_arcsec}}));
}

PyResult position_angle(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2) {
    VEL_CHECK(check_declinations(
        dec1, dec2, op_lt, "declinations must lie strictly between -90 and 90 degrees (no position angle at a pole)"));
    VEL_LET(dra, op_sub(ra2, ra1));
    VEL_LET(y, math_product("sin", dra, "cos", dec2));
    VEL_LET(x, north_component(dec1, dec2, dra));
    // h is the sine of the separation: below 1e-12 the direction is lost in rounding.
    VEL_LET(h, math_hypot(x, y));
    VEL_LET(coincide, op_lt(h, float_v(1e-12)));
    if (is_true(coincide)) return refuse("the two positions coincide (or are antipodal): no position angle");
    VEL_LET(p_signed, math_atan2(y, x));
    VEL_LET(full_turn, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(p, op_mod(p_signed, full_turn));
    VEL_LET(deg, get_deg());
    VEL_LET(pa, op_truediv(p, deg));
    VEL_LET(pa_deg, fold_full_turn(pa));
    return round_outputs(output_dict({{"pa_deg", pa_deg}}));
}

}  // namespace vel::astro

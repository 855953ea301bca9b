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

#include <cmath>
#include <expected>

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

// Angles up to this size, about ten turns, are taken as they are; beyond it an angle's
// own rounding exceeds that of its sine and cosine.
constexpr double few_turns = 64.0;

// The difference of two right ascensions as its sine and cosine and the squares of the
// sine and cosine of its half, and whether it is exactly a half turn. Within a few turns
// (or when it is exact) the difference itself is taken, brought within a half turn of 0
// by the program's own full turn, so that 0 and 360 degrees are one meridian; beyond,
// through the sines and cosines of each angle, which reduce any angle exactly (the
// difference of a huge angle and a small one in doubles keeps nothing of the small one).
struct AngleDifference {
    PyValue sin_d, cos_d, sin2_half, cos2_half;
    bool half_turn = false;
};

std::expected<AngleDifference, PyError> angle_difference(const PyValue& ra1, const PyValue& ra2) {
    auto a = to_float(ra1);
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = to_float(ra2);
    if (!b) return std::unexpected(std::move(b.error()));
    auto exact = exact_sum(*b, -*a);
    if (!exact) return std::unexpected(std::move(exact.error()));
    AngleDifference out;
    const bool small = std::fabs(*a) <= few_turns && std::fabs(*b) <= few_turns;
    if (small || exact->error == 0.0) {
        VEL_LET(d_raw, op_sub(ra2, ra1));
        PyValue d = std::move(d_raw);
        if (small) {
            // Within (-pi, pi]: a difference of a full turn is no difference.
            VEL_LET(size, builtin_abs(d));
            VEL_LET(beyond, op_lt(float_v(pi_value), size));
            if (is_true(beyond)) {
                VEL_LET(turn, op_mul(int_v(2), float_v(pi_value)));
                VEL_LET(reduced, op_mod(d, turn));
                VEL_LET(past, op_lt(float_v(pi_value), reduced));
                if (is_true(past)) {
                    VEL_LET(back, op_sub(reduced, turn));
                    d = std::move(back);
                } else {
                    d = std::move(reduced);
                }
            }
            VEL_LET(size_now, builtin_abs(d));
            out.half_turn = values_equal(size_now, float_v(pi_value));
        }
        VEL_LET(sin_d, math1("sin", d));
        VEL_LET(cos_d, math1("cos", d));
        VEL_LET(half, op_truediv(d, int_v(2)));
        VEL_LET(sin_half, math1("sin", half));
        VEL_LET(cos_half, math1("cos", half));
        VEL_LET(sin2, op_mul(sin_half, sin_half));
        VEL_LET(cos2, op_mul(cos_half, cos_half));
        out.sin_d = std::move(sin_d);
        out.cos_d = std::move(cos_d);
        out.sin2_half = std::move(sin2);
        out.cos2_half = std::move(cos2);
        return out;
    }
    // The difference through the sine and cosine of each, and the halves from them:
    // sin^2 = s^2 / (2 (1 + c)) near 0, (1 - c) / 2 elsewhere.
    auto sc = difference_through_each(ra1, ra2);
    if (!sc) return std::unexpected(std::move(sc.error()));
    PyValue sin_d = std::move(sc->sin), cos_d = std::move(sc->cos);
    VEL_LET(ss, op_mul(sin_d, sin_d));
    VEL_LET(one_plus, op_add(int_v(1), cos_d));
    VEL_LET(one_minus, op_sub(int_v(1), cos_d));
    VEL_LET(near_zero, op_le(int_v(0), cos_d));
    if (is_true(near_zero)) {
        VEL_LET(twice, op_mul(int_v(2), one_plus));
        VEL_LET(sin2_half, op_truediv(ss, twice));
        VEL_LET(cos2_half, op_truediv(one_plus, int_v(2)));
        out.sin2_half = std::move(sin2_half);
        out.cos2_half = std::move(cos2_half);
    } else {
        VEL_LET(twice, op_mul(int_v(2), one_minus));
        VEL_LET(cos2_half, op_truediv(ss, twice));
        VEL_LET(sin2_half, op_truediv(one_minus, int_v(2)));
        out.sin2_half = std::move(sin2_half);
        out.cos2_half = std::move(cos2_half);
    }
    out.sin_d = std::move(sin_d);
    out.cos_d = std::move(cos_d);
    return out;
}

// cos(dec1) sin(dec2) - (sin(dec1) cos(dec2)) cos(dra): the northward component of the
// direction from position 1 to position 2, shared by the separation and the angle. Written
// as sin(dec2 - dec1) + 2 sin(dec1) cos(dec2) sin^2(dra/2) while dra is within a quarter
// turn of 0, and as sin(dec1 + dec2) - 2 sin(dec1) cos(dec2) cos^2(dra/2) beyond, so that
// neither two nearby nor two nearly opposite positions leave it to rounding.
PyResult north_component(const PyValue& dec1, const PyValue& dec2, const AngleDifference& dra) {
    VEL_LET(cross, math_product("sin", dec1, "cos", dec2));
    VEL_LET(twice_cross, op_mul(int_v(2), cross));
    VEL_LET(near, op_le(int_v(0), dra.cos_d));
    if (is_true(near)) {
        VEL_LET(gap, op_sub(dec2, dec1));
        VEL_LET(sin_gap, math1("sin", gap));
        VEL_LET(bend, op_mul(twice_cross, dra.sin2_half));
        return op_add(sin_gap, bend);
    }
    VEL_LET(sum, op_add(dec1, dec2));
    VEL_LET(sin_sum, math1("sin", sum));
    VEL_LET(bend, op_mul(twice_cross, dra.cos2_half));
    return op_sub(sin_sum, bend);
}

// pi/2 - |a + b|, taking in the rounding error of a + b: near 0 (a sum close to the
// program's right angle) it keeps all its digits.
PyResult right_angle_less(const PyValue& a, const PyValue& b) {
    auto sum = exact_sum(a, b);
    if (!sum) return std::unexpected(std::move(sum.error()));
    double hi = sum->sum, lo = sum->error;
    if (hi < 0) {
        hi = -hi;
        lo = -lo;
    }
    VEL_LET(half_pi, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(rest, op_sub(half_pi, float_v(hi)));
    return op_sub(rest, float_v(lo));
}

// u = pi/2 - (a + b) and its rest pi - u = pi/2 + (a + b), each from the exact sum of a
// and b: each keeps its digits where it is small, u near a sum of a right angle and the
// rest near a sum of minus one.
struct AngleAndRest {
    PyValue u, rest;
};

std::expected<AngleAndRest, PyError> angle_and_rest(const PyValue& a, const PyValue& b) {
    auto sum = exact_sum(a, b);
    if (!sum) return std::unexpected(std::move(sum.error()));
    VEL_LET(half_pi, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(left, op_sub(half_pi, float_v(sum->sum)));
    VEL_LET(u, op_sub(left, float_v(sum->error)));
    VEL_LET(right, op_add(half_pi, float_v(sum->sum)));
    VEL_LET(rest, op_add(right, float_v(sum->error)));
    return AngleAndRest{std::move(u), std::move(rest)};
}

// sin(u) for u in [0, pi], from whichever of u and its rest pi - u is the smaller.
PyResult half_turn_sine(const AngleAndRest& angle) {
    VEL_LET(nearer, op_le(angle.u, angle.rest));
    return math1("sin", is_true(nearer) ? angle.u : angle.rest);
}

// value, or 0.0 when it has come round to a full turn: the float modulo rounds an angle a
// hair below zero (a few 1e-17 rad, the rounding noise of a direction due north) up to 2 pi
// itself, which is north. A value below 360 is the angle the formula gives, however near
// 360 it lies: 359.99999999991 deg is a hair west of north, not north, and is answered so.
PyResult fold_full_turn(PyValue value) {
    VEL_LET(full, op_le(int_v(360), value));
    if (is_true(full)) return float_v(0.0);
    return value;
}

}  // namespace

PyResult rise_set_hour_angle(const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    // The half-angle forms of cos H0 = -tan(lat) tan(dec) and cos A = sin(dec) / cos(lat),
    // with u1 = pi/2 - (lat + dec) and u2 = pi/2 - (dec - lat) taken from exact sums:
    // tan(H0/2)^2 = sin(u2) / sin(u1) and tan(A/2)^2 = tan(u1/2) tan(u2/2). The arc cosines
    // of numbers near 1 lose half their digits: a star that rises almost due north, or
    // stays up for almost no time, would keep none. The star rises and sets exactly when
    // both u lie strictly between 0 and pi (x strictly between -1 and 1); at the equator
    // every star does.
    VEL_LET(half_pi, op_truediv(float_v(pi_value), int_v(2)));
    VEL_LET(pole_margin, op_sub(half_pi, float_v(1e-12)));
    VEL_LET(abs_lat, builtin_abs(lat));
    VEL_LET(at_pole, op_le(pole_margin, abs_lat));
    auto w1 = angle_and_rest(lat, dec);
    if (!w1) return std::unexpected(std::move(w1.error()));
    VEL_LET(minus_lat, op_neg(lat));
    auto w2 = angle_and_rest(dec, minus_lat);
    if (!w2) return std::unexpected(std::move(w2.error()));
    const bool equator = values_equal(lat, int_v(0));
    bool rises_and_sets = !is_true(at_pole);
    if (rises_and_sets && !equator) {
        for (const AngleAndRest* w : {&*w1, &*w2}) {
            VEL_LET(above, op_lt(int_v(0), w->u));
            VEL_LET(below, op_lt(int_v(0), w->rest));
            rises_and_sets = rises_and_sets && is_true(above) && is_true(below);
        }
    }
    if (!rises_and_sets)
        return refuse("the star does not rise and set at this latitude (it is circumpolar or never rises)");
    PyValue H0 = half_pi;
    if (!equator) {
        VEL_LET(sin_u1, half_turn_sine(*w1));
        VEL_LET(sin_u2, half_turn_sine(*w2));
        VEL_LET(root1, math1("sqrt", sin_u1));
        VEL_LET(root2, math1("sqrt", sin_u2));
        VEL_LET(half_H0, math_atan2(root2, root1));
        VEL_LET(whole, op_mul(int_v(2), half_H0));
        H0 = std::move(whole);
    }
    // sin(u/2) from u and cos(u/2) = sin((pi - u) / 2) from its rest.
    VEL_LET(half_u1, op_truediv(w1->u, int_v(2)));
    VEL_LET(half_u2, op_truediv(w2->u, int_v(2)));
    VEL_LET(sin_sin, math_product("sin", half_u1, "sin", half_u2));
    VEL_LET(half_rest1, op_truediv(w1->rest, int_v(2)));
    VEL_LET(half_rest2, op_truediv(w2->rest, int_v(2)));
    VEL_LET(cos_cos, math_product("sin", half_rest1, "sin", half_rest2));
    VEL_LET(rise_y, math1("sqrt", sin_sin));
    VEL_LET(rise_x, math1("sqrt", cos_cos));
    VEL_LET(half_A, math_atan2(rise_y, rise_x));
    VEL_LET(A, op_mul(int_v(2), half_A));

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
    return round_outputs("rise_set_hour_angle", output_dict(
        {{"H_set_h", H_set_h}, {"time_up_sidereal_h", time_up}, {"az_rise_deg", az_rise}, {"az_set_deg", az_set}}));
}

PyResult culmination_altitude(const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    // upper = 90 - |lat - dec| and lower = |lat + dec| - 90, in radians from exact sums
    // before the one conversion to degrees: a star culminating close to the horizon keeps
    // the digits of its altitude, which degrees formed first would have rounded away.
    VEL_LET(minus_dec, op_neg(dec));
    VEL_LET(upper_rad, right_angle_less(lat, minus_dec));
    VEL_LET(lower_left, right_angle_less(lat, dec));
    VEL_LET(lower_rad, op_neg(lower_left));
    VEL_LET(deg, get_deg());
    VEL_LET(upper, op_truediv(upper_rad, deg));
    VEL_LET(lower, op_truediv(lower_rad, deg));
    // Strict on the unrounded altitudes: a star that just grazes the horizon counts as
    // rising and setting.
    VEL_LET(circumpolar, op_lt(int_v(0), lower));
    VEL_LET(never_rises, op_lt(upper, int_v(0)));
    return round_outputs("culmination_altitude", output_dict({{"alt_upper_deg", upper},
                                      {"alt_lower_deg", lower},
                                      {"circumpolar", circumpolar},
                                      {"never_rises", never_rises}}));
}

PyResult altaz_from_hadec(const PyValue& H, const PyValue& dec, const PyValue& lat) {
    VEL_CHECK(check_dec_lat(dec, lat));
    // sin a = sin(lat) sin(dec) + (cos(lat) cos(dec)) cos H
    VEL_LET(s, cosine_of_arc(lat, dec, H));
    VEL_LET(s_clamped, clamp_unit(s));

    // tan A = -cos(dec) sin H / (sin(dec) cos(lat) - (cos(dec) sin(lat)) cos H), the
    // northward part written sin(dec - lat) + 2 cos(dec) sin(lat) sin^2(H/2) so that it
    // keeps its digits near the zenith, where both parts of the azimuth are small.
    VEL_LET(cos_dec, math1("cos", dec));
    VEL_LET(minus_cos_dec, op_neg(cos_dec));
    VEL_LET(sin_H, math1("sin", H));
    VEL_LET(y, op_mul(minus_cos_dec, sin_H));
    VEL_LET(gap, op_sub(dec, lat));
    VEL_LET(sin_gap, math1("sin", gap));
    VEL_LET(x_cross, math_product("cos", dec, "sin", lat));
    VEL_LET(half_H, op_truediv(H, int_v(2)));
    VEL_LET(sin_half_H, math1("sin", half_H));
    VEL_LET(sin2_half_H, op_mul(sin_half_H, sin_half_H));
    VEL_LET(bend, op_mul(x_cross, sin2_half_H));
    VEL_LET(twice_bend, op_mul(int_v(2), bend));
    VEL_LET(x, op_add(sin_gap, twice_bend));
    // The altitude from its sine while that is well away from +-1; near the zenith or the
    // nadir, where the arc sine loses half its digits, as atan2 of the sine and of the
    // horizontal part hypot(x, y), its cosine.
    VEL_LET(steep, [&]() -> PyResult {
        VEL_LET(size, builtin_abs(s_clamped));
        return op_lt(float_v(0.9), size);
    }());
    VEL_LET(alt, [&]() -> PyResult {
        if (!is_true(steep)) return math1("asin", s_clamped);
        VEL_LET(level, math_hypot(x, y));
        // An hour angle that is no number leaves no horizontal part: the clamped sine
        // alone decides, as it does away from the zenith.
        VEL_LET(none, math1("isnan", level));
        if (is_true(none)) return math1("asin", s_clamped);
        return math_atan2(s_clamped, level);
    }());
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
    return round_outputs("altaz_from_hadec", output_dict({{"alt_deg", alt_deg}, {"az_deg", az_deg}}));
}

PyResult angular_separation(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2) {
    VEL_CHECK(check_declinations(dec1, dec2, op_le, "declinations must lie between -90 and 90 degrees"));
    auto dra = angle_difference(ra1, ra2);
    if (!dra) return std::unexpected(std::move(dra.error()));
    // Vincenty: atan2 of the chord's two components, accurate from 0 to 180 degrees where
    // the arc cosine form loses everything near either end.
    VEL_LET(cos_dec2, math1("cos", dec2));
    VEL_LET(east, op_mul(cos_dec2, dra->sin_d));
    VEL_LET(north, north_component(dec1, dec2, *dra));
    VEL_LET(num, math_hypot(east, north));
    VEL_LET(along, math_product("sin", dec1, "sin", dec2));
    VEL_LET(across, math_product("cos", dec1, "cos", dec2));
    VEL_LET(across_d, op_mul(across, dra->cos_d));
    VEL_LET(den, op_add(along, across_d));
    VEL_LET(sigma, math_atan2(num, den));
    VEL_LET(deg, get_deg());
    VEL_LET(sep_deg, op_truediv(sigma, deg));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(sep_arcsec, op_truediv(sigma, arcsec));
    return round_outputs("angular_separation", output_dict({{"sep_deg", sep_deg}, {"sep_arcsec", sep_arcsec}}));
}

PyResult position_angle(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2) {
    VEL_CHECK(check_declinations(
        dec1, dec2, op_lt, "declinations must lie strictly between -90 and 90 degrees (no position angle at a pole)"));
    auto dra = angle_difference(ra1, ra2);
    if (!dra) return std::unexpected(std::move(dra.error()));
    VEL_LET(cos_dec2, math1("cos", dec2));
    VEL_LET(y, op_mul(dra->sin_d, cos_dec2));
    VEL_LET(x, north_component(dec1, dec2, *dra));
    // Only the same position, or the exactly opposite one, has no direction: two positions
    // a hair apart have one, and both parts of it keep their digits.
    VEL_LET(h, math_hypot(x, y));
    bool coincide = values_equal(h, int_v(0));
    if (!coincide && dra->half_turn) {
        VEL_LET(minus_dec1, op_neg(dec1));
        coincide = values_equal(dec2, minus_dec1);
    }
    if (coincide) return refuse("the two positions coincide (or are antipodal): no position angle");
    VEL_LET(p_signed, math_atan2(y, x));
    VEL_LET(full_turn, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(p, op_mod(p_signed, full_turn));
    VEL_LET(deg, get_deg());
    VEL_LET(pa, op_truediv(p, deg));
    VEL_LET(pa_deg, fold_full_turn(pa));
    return round_outputs("position_angle", output_dict({{"pa_deg", pa_deg}}));
}

}  // namespace vel::astro

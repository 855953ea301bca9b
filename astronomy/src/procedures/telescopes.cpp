// The Telescopes procedures: magnification, exit pupil and true field; the diffraction
// limit; the light grasp of one aperture against another; the pixel scale and field of a
// camera.
//
// Angles come from the exact inverse sine and inverse tangent rather than small-angle
// forms, so a short-focus lens or a long wavelength gives the true angle, and the
// diffraction limit is the first dark ring of the Airy pattern itself.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

#include <cmath>

namespace vel::astro {

namespace {

// 2 atan(w / (2 f)): the angle of a width w centred on the optical axis.
PyResult centred_angle(const PyValue& w, const PyValue& f) {
    VEL_LET(two_f, op_mul(int_v(2), f));
    VEL_LET(ratio, op_truediv(w, two_f));
    VEL_LET(half_angle, math1("atan", ratio));
    return op_mul(int_v(2), half_angle);
}

}  // namespace

PyResult telescope_magnification(const PyValue& f_obj, const PyValue& f_eye, const PyValue& D, const PyValue& afov) {
    VEL_CHECK(require_positive("the focal lengths and the aperture", {f_obj, f_eye, D}));
    VEL_LET(M, op_truediv(f_obj, f_eye));
    VEL_LET(exit_pupil, op_truediv(D, M));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(exit_pupil_for_exit_pupil_mm, op_truediv(D, M));
    VEL_LET(exit_pupil_mm, op_mul(exit_pupil_for_exit_pupil_mm, float_v(1000.0)));
    PyValue result = output_dict({{"M", M}, {"exit_pupil", exit_pupil}, {"exit_pupil_mm", exit_pupil_mm}});
    if (!op_is(afov, PyValue())) {
        // Strictly between 0 and 180 degrees, the upper test only once the lower one holds.
        VEL_LET(afov_ok, chained(int_v(0), op_lt, afov, op_lt, float_v(pi_value)));
        if (!is_true(afov_ok)) return refuse("the apparent field of view must lie between 0 and 180 degrees");
        VEL_LET(true_field, op_truediv(afov, M));
        VEL_LET(deg, get_deg());
        VEL_LET(tfov_deg, op_truediv(true_field, deg));
        VEL_CHECK(set_item(result, new_str("tfov_deg"), tfov_deg));
    }
    return round_outputs("telescope_magnification", result);
}

PyResult rayleigh_resolution(const PyValue& lam, const PyValue& D) {
    VEL_CHECK(require_positive("the wavelength and the aperture", {lam, D}));
    VEL_LET(j11, get_j11());
    VEL_LET(scaled, op_mul(j11, lam));
    VEL_LET(pi_D, op_mul(float_v(pi_value), D));
    // The ratio of the two lengths first where a product leaves the doubles on the way
    // (a wavelength and an aperture both near the largest double): s itself is moderate.
    VEL_LET(s, [&]() -> PyResult {
        auto a = to_float(scaled);
        auto b = to_float(pi_D);
        if (!a) return std::unexpected(std::move(a.error()));
        if (!b) return std::unexpected(std::move(b.error()));
        if (std::isfinite(*a) && std::isfinite(*b)) return op_truediv(scaled, pi_D);
        VEL_LET(lengths, op_truediv(lam, D));
        VEL_LET(factor, op_truediv(j11, float_v(pi_value)));
        return op_mul(factor, lengths);
    }());
    // Well below 1 the first dark ring exists and asin is well conditioned; at 0.5 the
    // "resolution" is already 30 degrees and the model of a distant point source is gone.
    VEL_LET(too_coarse, op_le(float_v(0.5), s));
    if (is_true(too_coarse))
        return refuse("the wavelength must be much smaller than the aperture (J11 lambda / (pi D) < 0.5)");
    VEL_LET(theta, math1("asin", s));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(theta_arcsec, op_truediv(theta, arcsec));
    return round_outputs("rayleigh_resolution", output_dict({{"theta", theta}, {"theta_arcsec", theta_arcsec}}));
}

PyResult light_gathering_power(const PyValue& D1, const PyValue& D2) {
    VEL_CHECK(require_positive("the two apertures", {D1, D2}));
    VEL_LET(ratio, op_truediv(D1, D2));
    VEL_LET(area_ratio, op_pow(ratio, int_v(2)));
    // 2.5 log10 of the squared ratio, as the method line has it; 5 log10(D1 / D2) where
    // the squared ratio has lost the digits of a gain near 0 (two nearly equal apertures)
    // or left the doubles while the gain itself has not.
    VEL_LET(mag_gain, [&]() -> PyResult {
        auto r = to_float(area_ratio);
        if (!r) return std::unexpected(std::move(r.error()));
        if (std::isnormal(*r) && !(0.25 < *r && *r < 4.0)) {
            VEL_LET(log, math1("log10", area_ratio));
            return op_mul(float_v(2.5), log);
        }
        VEL_LET(log, log10_ratio(D1, D2));
        return op_mul(int_v(5), log);
    }());
    return round_outputs("light_gathering_power", output_dict({{"area_ratio", area_ratio}, {"mag_gain", mag_gain}}));
}

PyResult camera_pixel_scale(const PyValue& f, const PyValue& p, const PyValue& N) {
    VEL_CHECK(require_positive("the focal length and the pixel size", {f, p}));
    VEL_LET(pixel_angle, centred_angle(p, f));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(pixel_scale, op_truediv(pixel_angle, arcsec));
    PyValue result = output_dict({{"pixel_scale_arcsec", pixel_scale}});
    if (!op_is(N, PyValue())) {
        VEL_LET(too_few, op_lt(N, int_v(1)));
        if (is_true(too_few)) return refuse("the number of pixels must be at least 1");
        VEL_LET(width, op_mul(N, p));
        VEL_LET(field_angle, centred_angle(width, f));
        VEL_LET(deg, get_deg());
        VEL_LET(fov_deg, op_truediv(field_angle, deg));
        VEL_CHECK(set_item(result, new_str("fov_deg"), fov_deg));
        // Read back from the dict, still unrounded, as the arcminutes are derived from it.
        // Formed again, as the script forms it, so that the steps counted are the same.
        VEL_LET(fov_for_fov_arcmin, subscript(result, new_str("fov_deg")));
        VEL_LET(fov_arcmin, op_mul(fov_for_fov_arcmin, int_v(60)));
        VEL_CHECK(set_item(result, new_str("fov_arcmin"), fov_arcmin));
    }
    return round_outputs("camera_pixel_scale", result);
}

}  // namespace vel::astro

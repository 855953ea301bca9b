// The Distances and magnitudes procedures: parallax, flux and distance-modulus
// distances, unit conversion, and the magnitude scale's ratios and sums.
//
// As everywhere in the model, the script operations run in the order and grouping
// written, with literals as script ints or floats, since that fixes every rounding.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

namespace vel::astro {

namespace {

PyResult extinction_check(const PyValue& A) {
    VEL_LET(negative, op_lt(A, int_v(0)));
    if (is_true(negative)) return refuse("the extinction A must not be negative");
    return PyValue();
}

// (d_pc * PC) / LY
PyResult parsecs_to_light_years(const PyValue& d_pc) {
    VEL_LET(pc, get_pc());
    VEL_LET(metres, op_mul(d_pc, pc));
    VEL_LET(ly, get_ly());
    return op_truediv(metres, ly);
}

// ln(10) as the double nearest to it.
constexpr double ln_10 = 2.302585092994046;

// mu = 5 log10(d / 10 pc), 10 pc being the double that a distance typed as 10 pc becomes.
// Within a factor 2 of it through the exact difference d - 10 pc, where 5 log10(d / pc) - 5
// would leave only rounding; as 5 log10(d / pc) - 5 elsewhere, and from the two logarithms
// when d / pc leaves the doubles.
PyResult distance_modulus(const PyValue& d) {
    VEL_LET(pc, get_pc());
    VEL_LET(ten_pc, op_mul(int_v(10), pc));
    VEL_LET(ratio, op_truediv(d, ten_pc));
    VEL_LET(above_half, op_lt(float_v(0.5), ratio));
    bool near = is_true(above_half);
    if (near) {
        VEL_LET(below_two, op_lt(ratio, float_v(2.0)));
        near = is_true(below_two);
    }
    if (near) {
        VEL_LET(log, log10_ratio(d, ten_pc));
        return op_mul(int_v(5), log);
    }
    VEL_LET(log, log10_ratio(d, pc));
    VEL_LET(five_log, op_mul(int_v(5), log));
    return op_sub(five_log, int_v(5));
}

// 10 ** ((-0.4) * x) with the int base.
PyResult flux_factor(const PyValue& x) {
    VEL_LET(minus_04, op_neg(float_v(0.4)));
    VEL_LET(exponent, op_mul(minus_04, x));
    return op_pow(int_v(10), exponent);
}

}  // namespace

PyResult parallax_distance(const PyValue& p) {
    VEL_CHECK(require_positive("the parallax", {p}));
    VEL_LET(arcsec, get_arcsec());
    VEL_LET(d_pc, op_truediv(arcsec, p));
    VEL_LET(pc, get_pc());
    VEL_LET(d, op_mul(d_pc, pc));
    VEL_LET(d_ly, parsecs_to_light_years(d_pc));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(arcsec_for_p_arcsec, get_arcsec());
    VEL_LET(p_arcsec, op_truediv(p, arcsec_for_p_arcsec));
    return round_outputs("parallax_distance",
                         output_dict({{"d", d}, {"d_pc", d_pc}, {"d_ly", d_ly}, {"p_arcsec", p_arcsec}}));
}

PyResult magnitude_difference_from_flux_ratio(const PyValue& ratio) {
    VEL_CHECK(require_positive("the flux ratio", {ratio}));
    VEL_LET(minus_25, op_neg(float_v(2.5)));
    VEL_LET(log, math1("log10", ratio));
    VEL_LET(dm, op_mul(minus_25, log));
    return round_outputs("magnitude_difference_from_flux_ratio", output_dict({{"dm", dm}}));
}

PyResult flux_ratio_from_magnitudes(const PyValue& m1, const PyValue& m2) {
    VEL_LET(dm, op_sub(m1, m2));
    VEL_LET(size, builtin_abs(dm));
    VEL_LET(too_far, op_lt(int_v(100), size));
    if (is_true(too_far)) return refuse("the magnitude difference must be at most 100");
    VEL_LET(ratio, flux_factor(dm));
    return round_outputs("flux_ratio_from_magnitudes", output_dict({{"ratio", ratio}, {"dm", dm}}));
}

PyResult distance_unit_conversion(const PyValue& d) {
    VEL_CHECK(require_positive("the distance", {d}));
    VEL_LET(d_km, op_truediv(d, float_v(1000.0)));
    VEL_LET(au, get_au());
    VEL_LET(d_au, op_truediv(d, au));
    VEL_LET(ly, get_ly());
    VEL_LET(d_ly, op_truediv(d, ly));
    VEL_LET(pc, get_pc());
    VEL_LET(d_pc, op_truediv(d, pc));
    return round_outputs("distance_unit_conversion",
                         output_dict({{"d_m", d}, {"d_km", d_km}, {"d_au", d_au}, {"d_ly", d_ly}, {"d_pc", d_pc}}));
}

PyResult distance_from_flux(const PyValue& L, const PyValue& F) {
    VEL_CHECK(require_positive("the luminosity and the flux", {L, F}));
    // sqrt(L / ((4 * pi) * F)); the square of the distance leaves the doubles long before
    // the distance does, and then it is (L / 4 pi)^(1/2) F^(-1/2).
    VEL_LET(four_pi, op_mul(int_v(4), float_v(pi_value)));
    VEL_LET(d, within_range(
                   [&]() -> PyResult {
                       VEL_LET(area_flux, op_mul(four_pi, F));
                       VEL_LET(square, op_truediv(L, area_flux));
                       return math1("sqrt", square);
                   },
                   [&] { return product_of_powers(1.0, {{L, 1, 2}, {four_pi, -1, 2}, {F, -1, 2}}); }));
    VEL_LET(pc, get_pc());
    VEL_LET(d_pc, op_truediv(d, pc));
    VEL_LET(ly, get_ly());
    VEL_LET(d_ly, op_truediv(d, ly));
    return round_outputs("distance_from_flux", output_dict({{"d", d}, {"d_pc", d_pc}, {"d_ly", d_ly}}));
}

PyResult distance_from_distance_modulus(const PyValue& m, const PyValue& M, const PyValue& A) {
    VEL_CHECK(extinction_check(A));
    VEL_LET(difference, op_sub(m, M));
    VEL_LET(mu, op_sub(difference, A));
    VEL_LET(minus_ten, op_neg(int_v(10)));
    VEL_LET(in_range, chained(minus_ten, op_lt, mu, op_lt, int_v(60)));
    if (!is_true(in_range)) return refuse("the distance modulus must lie between -10 and 60 magnitudes");
    // d_pc = 10 ** (mu / 5 + 1)
    VEL_LET(fifth, op_truediv(mu, int_v(5)));
    VEL_LET(exponent, op_add(fifth, int_v(1)));
    VEL_LET(d_pc, op_pow(int_v(10), exponent));
    VEL_LET(pc, get_pc());
    VEL_LET(d, op_mul(d_pc, pc));
    VEL_LET(d_ly, parsecs_to_light_years(d_pc));
    return round_outputs("distance_from_distance_modulus",
                         output_dict({{"d", d}, {"d_pc", d_pc}, {"d_ly", d_ly}, {"mu", mu}}));
}

PyResult combined_magnitude(const PyValue& m1, const PyValue& m2) {
    VEL_LET(difference, op_sub(m1, m2));
    VEL_LET(size, builtin_abs(difference));
    VEL_LET(too_far, op_lt(int_v(100), size));
    if (is_true(too_far)) return refuse("the two magnitudes must differ by at most 100");
    VEL_LET(bright, min_max(m1, m2, false));
    // bright - 2.5 * log10(1 + 10 ** ((-0.4) * abs(m1 - m2))), relative to the brighter
    // star so that neither magnitude's own flux is ever formed; the logarithm as log1p of
    // the fainter star's share, since 1 + share keeps nothing of a share below 1e-16.
    VEL_LET(minus_04, op_neg(float_v(0.4)));
    VEL_LET(exponent, op_mul(minus_04, size));
    VEL_LET(fainter, op_pow(int_v(10), exponent));
    VEL_LET(natural, math1("log1p", fainter));
    VEL_LET(log, op_truediv(natural, float_v(ln_10)));
    VEL_LET(brightening, op_mul(float_v(2.5), log));
    VEL_LET(m, op_sub(bright, brightening));
    return round_outputs("combined_magnitude", output_dict({{"m", m}, {"brightening", brightening}}));
}

PyResult absolute_magnitude(const PyValue& m, const PyValue& d, const PyValue& A) {
    VEL_CHECK(require_positive("the distance", {d}));
    VEL_CHECK(extinction_check(A));
    VEL_LET(mu, distance_modulus(d));
    VEL_LET(apparent_less_mu, op_sub(m, mu));
    VEL_LET(M, op_sub(apparent_less_mu, A));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(pc_for_d_pc, get_pc());
    VEL_LET(d_pc, op_truediv(d, pc_for_d_pc));
    return round_outputs("absolute_magnitude", output_dict({{"M", M}, {"mu", mu}, {"d_pc", d_pc}}));
}

}  // namespace vel::astro

// The astronomy model's native entry point: the table of its capabilities, with every
// input's symbol, call order and default, and the dispatcher that runs a capability's
// compute function on the request's inputs and hands the result to the self-check.
//
// The table is the one description of a capability's inputs: the dispatcher binds them
// from the request in this order, and the self-check binds them again by name from the
// same row.
#include "procedures/procedures.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <vector>

namespace vel::astro {

namespace {

// A row of the table; the binding count must match the compute function's parameters.
template <auto Fn, std::size_t N>
consteval Capability built(std::string_view key, const InputBinding (&inputs)[N]) {
    // N is deduced from the length of the binding array, so a row with an input too many or too
    // few stops the build. Only the count is compared: two symbols in the wrong order still
    // compile and reach the wrong parameters.
    static_assert(compute_arity<Fn> == N, "the bindings and the compute function disagree");
    // call_compute<Fn> gives procedures of different arity one common function type that takes the
    // list of values, which is what lets dispatch_native call any row the same way.
    return Capability{key, inputs, &call_compute<Fn>};
}

// Inputs in call order; an optional input names what it becomes when left out.
constexpr InputBinding absolute_magnitude_inputs[] = {{"m"}, {"d"}, {"A", InputDefault::Float0}};
// The order must follow the parameters of age_at_redshift(z, H0, Om), since values are passed on
// by position. An entry with a symbol alone has no default and is a required input.
constexpr InputBinding age_at_redshift_inputs[] = {{"z"}, {"H0"}, {"Om"}};
// The default here is None and not a number, so a left-out k or m stays distinct from one given as
// zero.
constexpr InputBinding airmass_extinction_inputs[] = {{"zen"}, {"k", InputDefault::None}, {"m", InputDefault::None}};
constexpr InputBinding alfven_speed_inputs[] = {{"B"}, {"n"}};
constexpr InputBinding altaz_from_hadec_inputs[] = {{"H"}, {"dec"}, {"lat"}};
constexpr InputBinding angular_separation_inputs[] = {{"ra1"}, {"dec1"}, {"ra2"}, {"dec2"}};
constexpr InputBinding angular_size_inputs[] = {{"D"}, {"d"}};
constexpr InputBinding angular_size_at_redshift_inputs[] = {{"z"}, {"H0"}, {"Om"}, {"D"}};
constexpr InputBinding apparent_bolometric_magnitude_inputs[] = {{"L"}, {"d"}};
constexpr InputBinding apsis_speeds_inputs[] = {{"rp"}, {"ra"}, {"M"}};
constexpr InputBinding atmospheric_scale_height_inputs[] = {{"T"}, {"mu"}, {"g"}};
constexpr InputBinding binary_star_masses_inputs[] = {{"P"}, {"a1"}, {"a2"}};
constexpr InputBinding bolometric_magnitude_from_luminosity_inputs[] = {{"L"}};
constexpr InputBinding calendar_date_from_julian_date_inputs[] = {{"jd"}};
constexpr InputBinding camera_pixel_scale_inputs[] = {{"f"}, {"p"}, {"N", InputDefault::None}};
constexpr InputBinding combined_magnitude_inputs[] = {{"m1"}, {"m2"}};
constexpr InputBinding comoving_volume_inputs[] = {{"z"}, {"H0"}, {"Om"}};
constexpr InputBinding cosmological_distances_inputs[] = {{"z"}, {"H0"}, {"Om"}};
// Unlike the other cosmology rows that take z, this one puts it last, as critical_density(H0, Om,
// z) does. Left out, z is 0.0 and the density is today's: with Om = 0.3, E = sqrt((0.3 * 1 + 1) -
// 0.3) = 1, so H(z) equals H0.
constexpr InputBinding critical_density_inputs[] = {{"H0"}, {"Om"}, {"z", InputDefault::Float0}};
constexpr InputBinding culmination_altitude_inputs[] = {{"dec"}, {"lat"}};
constexpr InputBinding debye_length_inputs[] = {{"T"}, {"n"}};
constexpr InputBinding debye_number_inputs[] = {{"T"}, {"n"}};
constexpr InputBinding distance_from_distance_modulus_inputs[] = {{"m"}, {"M"}, {"A", InputDefault::Float0}};
constexpr InputBinding distance_from_flux_inputs[] = {{"L"}, {"F"}};
constexpr InputBinding distance_unit_conversion_inputs[] = {{"d"}};
constexpr InputBinding effective_temperature_inputs[] = {{"L"}, {"R"}};
// The order of the two distances matters: einstein_radius refuses D_s <= D_l. With D_l = 1 and D_s
// = 2 the request is computed; with the two symbols swapped in this row the same request would be
// refused.
constexpr InputBinding einstein_radius_inputs[] = {{"M"}, {"D_l"}, {"D_s"}};
constexpr InputBinding escape_delta_v_inputs[] = {{"M"}, {"r"}, {"v_inf", InputDefault::Float0}};
constexpr InputBinding flux_ratio_from_magnitudes_inputs[] = {{"m1"}, {"m2"}};
constexpr InputBinding free_fall_time_inputs[] = {{"rho"}};
constexpr InputBinding gyrofrequency_inputs[] = {{"B"}, {"particle", InputDefault::Electron}};
constexpr InputBinding gyroradius_inputs[] = {{"B"}, {"v_perp"}, {"particle", InputDefault::Electron}};
constexpr InputBinding hohmann_transfer_inputs[] = {{"r1"}, {"r2"}, {"M"}};
constexpr InputBinding inertial_length_inputs[] = {{"n"}, {"particle", InputDefault::Electron}};
// The time of day may be left out wholly or in part. Hour and minute become script ints and second
// a float. With all three at zero calendar_to_julian_date adds no day fraction, so 2000-01-01
// comes to 2453069 - 1524.5 = 2451544.5.
constexpr InputBinding julian_date_inputs[] = {
    {"year"}, {"month"}, {"day"}, {"hour", InputDefault::Int0}, {"minute", InputDefault::Int0},
    {"second", InputDefault::Float0}
};
constexpr InputBinding kepler_position_at_time_inputs[] = {{"M"}, {"a"}, {"e"}, {"t"}};
constexpr InputBinding light_gathering_power_inputs[] = {{"D1"}, {"D2"}};
constexpr InputBinding linear_size_from_angle_inputs[] = {{"theta"}, {"d"}};
// z has no default because lookback_time refuses a redshift that is not positive, so a zero filled
// in here could not be answered.
constexpr InputBinding lookback_time_inputs[] = {{"z"}, {"H0"}, {"Om"}};
constexpr InputBinding lower_hybrid_frequency_inputs[] = {{"B"}, {"n"}};
constexpr InputBinding luminosity_from_bolometric_magnitude_inputs[] = {{"M_bol"}};
constexpr InputBinding magnetic_pressure_inputs[] = {{"B"}};
constexpr InputBinding magnitude_difference_from_flux_ratio_inputs[] = {{"ratio"}};
constexpr InputBinding orbit_from_state_inputs[] = {{"M"}, {"r"}, {"v"}, {"gamma", InputDefault::Float0}};
constexpr InputBinding parallax_distance_inputs[] = {{"p"}};
constexpr InputBinding plane_change_delta_v_inputs[] = {{"v1"}, {"v2"}, {"di"}};
constexpr InputBinding planet_equilibrium_temperature_inputs[] = {
    {"T_star"}, {"R_star"}, {"a"}, {"A", InputDefault::Float0}
};
constexpr InputBinding plasma_beta_inputs[] = {{"T"}, {"n"}, {"B"}};
constexpr InputBinding plasma_frequency_inputs[] = {{"n"}, {"particle", InputDefault::Electron}};
constexpr InputBinding position_angle_inputs[] = {{"ra1"}, {"dec1"}, {"ra2"}, {"dec2"}};
// The two optional inputs are independent: a request may give i and leave out e. Each is looked up
// by its symbol and e's place is filled with 0.0, so i still arrives as the fifth value.
constexpr InputBinding radial_velocity_semi_amplitude_inputs[] = {
    {"M_star"}, {"m_p"}, {"P"}, {"e", InputDefault::Float0}, {"i", InputDefault::HalfPi}
};
constexpr InputBinding rayleigh_resolution_inputs[] = {{"lam"}, {"D"}};
constexpr InputBinding recession_velocity_from_redshift_inputs[] = {{"z"}};
// This row starts from a time instead of a redshift. The procedure refuses t unless it is positive
// and shorter than the age of the universe that follows from H0 and Om, so all three are required.
constexpr InputBinding redshift_at_lookback_time_inputs[] = {{"t"}, {"H0"}, {"Om"}};
// Swapping these two would go unnoticed, since both need only be positive. For 660 observed and
// 600 at rest, z = 60 / 600 = 0.1; the other way round it would be -60 / 660, about -0.091.
constexpr InputBinding redshift_from_wavelengths_inputs[] = {{"lam_obs"}, {"lam_rest"}};
constexpr InputBinding rise_set_hour_angle_inputs[] = {{"dec"}, {"lat"}};
constexpr InputBinding saha_hydrogen_ionization_inputs[] = {{"T"}, {"n"}};
constexpr InputBinding schwarzschild_radius_inputs[] = {{"M"}};
constexpr InputBinding sidereal_time_inputs[] = {{"jd"}, {"lon", InputDefault::Float0}};
constexpr InputBinding stellar_luminosity_inputs[] = {{"R"}, {"T"}};
constexpr InputBinding stellar_radius_inputs[] = {{"L"}, {"T"}};
constexpr InputBinding telescope_magnification_inputs[] = {{"f_obj"}, {"f_eye"}, {"D"}, {"afov", InputDefault::None}};
// The convention is required although it stands next to an optional input; only the particle falls
// back, to the electron.
constexpr InputBinding thermal_speed_inputs[] = {{"T"}, {"convention"}, {"particle", InputDefault::Electron}};
constexpr InputBinding time_of_flight_inputs[] = {{"M"}, {"a"}, {"e"}, {"nu1"}, {"nu2"}};
constexpr InputBinding transit_depth_inputs[] = {{"Rp"}, {"Rs"}, {"b", InputDefault::Float0}};
constexpr InputBinding transit_duration_inputs[] = {{"P"}, {"a"}, {"Rs"}, {"Rp"}, {"i"}};
constexpr InputBinding upper_hybrid_frequency_inputs[] = {{"B"}, {"n"}};

// Sorted by key (bytes), for the binary search.
constexpr Capability capabilities[] = {
    built<absolute_magnitude>("absolute_magnitude", absolute_magnitude_inputs),
    built<age_at_redshift>("age_at_redshift", age_at_redshift_inputs),
    built<airmass_extinction>("airmass_extinction", airmass_extinction_inputs),
    built<alfven_speed>("alfven_speed", alfven_speed_inputs),
    built<altaz_from_hadec>("altaz_from_hadec", altaz_from_hadec_inputs),
    built<angular_separation>("angular_separation", angular_separation_inputs),
    built<angular_size>("angular_size", angular_size_inputs),
    built<angular_size_at_redshift>("angular_size_at_redshift", angular_size_at_redshift_inputs),
    built<apparent_bolometric_magnitude>("apparent_bolometric_magnitude", apparent_bolometric_magnitude_inputs),
    built<apsis_speeds>("apsis_speeds", apsis_speeds_inputs),
    built<atmospheric_scale_height>("atmospheric_scale_height", atmospheric_scale_height_inputs),
    built<binary_star_masses>("binary_star_masses", binary_star_masses_inputs),
    built<bolometric_magnitude_from_luminosity>(
        "bolometric_magnitude_from_luminosity", bolometric_magnitude_from_luminosity_inputs),
    built<calendar_date_from_julian_date>("calendar_date_from_julian_date", calendar_date_from_julian_date_inputs),
    built<camera_pixel_scale>("camera_pixel_scale", camera_pixel_scale_inputs),
    built<combined_magnitude>("combined_magnitude", combined_magnitude_inputs),
    built<comoving_volume>("comoving_volume", comoving_volume_inputs),
    built<cosmological_distances>("cosmological_distances", cosmological_distances_inputs),
    built<critical_density>("critical_density", critical_density_inputs),
    built<culmination_altitude>("culmination_altitude", culmination_altitude_inputs),
    built<debye_length>("debye_length", debye_length_inputs),
    built<debye_number>("debye_number", debye_number_inputs),
    built<distance_from_distance_modulus>("distance_from_distance_modulus", distance_from_distance_modulus_inputs),
    built<distance_from_flux>("distance_from_flux", distance_from_flux_inputs),
    built<distance_unit_conversion>("distance_unit_conversion", distance_unit_conversion_inputs),
    built<effective_temperature>("effective_temperature", effective_temperature_inputs),
    built<einstein_radius>("einstein_radius", einstein_radius_inputs),
    built<escape_delta_v>("escape_delta_v", escape_delta_v_inputs),
    built<flux_ratio_from_magnitudes>("flux_ratio_from_magnitudes", flux_ratio_from_magnitudes_inputs),
    built<free_fall_time>("free_fall_time", free_fall_time_inputs),
    built<gyrofrequency>("gyrofrequency", gyrofrequency_inputs),
    built<gyroradius>("gyroradius", gyroradius_inputs),
    built<hohmann_transfer>("hohmann_transfer", hohmann_transfer_inputs),
    built<inertial_length>("inertial_length", inertial_length_inputs),
    built<julian_date>("julian_date", julian_date_inputs),
    built<kepler_position_at_time>("kepler_position_at_time", kepler_position_at_time_inputs),
    built<light_gathering_power>("light_gathering_power", light_gathering_power_inputs),
    built<linear_size_from_angle>("linear_size_from_angle", linear_size_from_angle_inputs),
    built<lookback_time>("lookback_time", lookback_time_inputs),
    built<lower_hybrid_frequency>("lower_hybrid_frequency", lower_hybrid_frequency_inputs),
    built<luminosity_from_bolometric_magnitude>(
        "luminosity_from_bolometric_magnitude", luminosity_from_bolometric_magnitude_inputs),
    built<magnetic_pressure>("magnetic_pressure", magnetic_pressure_inputs),
    built<magnitude_difference_from_flux_ratio>(
        "magnitude_difference_from_flux_ratio", magnitude_difference_from_flux_ratio_inputs),
    built<orbit_from_state>("orbit_from_state", orbit_from_state_inputs),
    built<parallax_distance>("parallax_distance", parallax_distance_inputs),
    built<plane_change_delta_v>("plane_change_delta_v", plane_change_delta_v_inputs),
    built<planet_equilibrium_temperature>("planet_equilibrium_temperature", planet_equilibrium_temperature_inputs),
    built<plasma_beta>("plasma_beta", plasma_beta_inputs),
    built<plasma_frequency>("plasma_frequency", plasma_frequency_inputs),
    built<position_angle>("position_angle", position_angle_inputs),
    built<radial_velocity_semi_amplitude>("radial_velocity_semi_amplitude", radial_velocity_semi_amplitude_inputs),
    built<rayleigh_resolution>("rayleigh_resolution", rayleigh_resolution_inputs),
    built<recession_velocity_from_redshift>(
        "recession_velocity_from_redshift", recession_velocity_from_redshift_inputs),
    built<redshift_at_lookback_time>("redshift_at_lookback_time", redshift_at_lookback_time_inputs),
    built<redshift_from_wavelengths>("redshift_from_wavelengths", redshift_from_wavelengths_inputs),
    built<rise_set_hour_angle>("rise_set_hour_angle", rise_set_hour_angle_inputs),
    built<saha_hydrogen_ionization>("saha_hydrogen_ionization", saha_hydrogen_ionization_inputs),
    built<schwarzschild_radius>("schwarzschild_radius", schwarzschild_radius_inputs),
    built<sidereal_time>("sidereal_time", sidereal_time_inputs),
    built<stellar_luminosity>("stellar_luminosity", stellar_luminosity_inputs),
    built<stellar_radius>("stellar_radius", stellar_radius_inputs),
    built<telescope_magnification>("telescope_magnification", telescope_magnification_inputs),
    built<thermal_speed>("thermal_speed", thermal_speed_inputs),
    built<time_of_flight>("time_of_flight", time_of_flight_inputs),
    built<transit_depth>("transit_depth", transit_depth_inputs),
    built<transit_duration>("transit_duration", transit_duration_inputs),
    built<upper_hybrid_frequency>("upper_hybrid_frequency", upper_hybrid_frequency_inputs),
};

// Adding or removing a capability means changing this count too, so a row cannot be dropped or
// gained by accident.
static_assert(std::size(capabilities) == 67);
// find_capability_entry relies on this order; an unsorted row could make the search miss keys that
// are present. In bytes the underscore comes before the lower-case letters, so
// "plane_change_delta_v" precedes "planet_equilibrium_temperature", and a key precedes any longer
// key that begins with it.
static_assert(std::ranges::is_sorted(capabilities, std::ranges::less{}, &Capability::key));
// is_sorted accepts equal neighbours, so duplicates need their own check. In a sorted table equal
// keys stand side by side, which is why comparing neighbours is enough. With a duplicate, the
// search would only ever return the first of the two rows.
static_assert(std::ranges::adjacent_find(capabilities, std::ranges::equal_to{}, &Capability::key) ==
              std::end(capabilities));

}  // namespace

// The span views the constant table itself, in key order, and stays valid for the life of the
// program.
std::span<const Capability> capability_table() { return capabilities; }

// Returns a pointer into the constant table, which the caller must not free, or nullptr when no
// key matches exactly.
const Capability* find_capability_entry(std::string_view key) {
    // Finds the first row whose key is not less than the one asked for, which takes about seven
    // comparisons for 67 rows.
    const auto at = std::ranges::lower_bound(capabilities, key, std::ranges::less{}, &Capability::key);
    // The row found may be merely the next key: "angular" lands on "angular_separation". A key
    // after the last row, such as "zenith", gives the end, which has to be tested first because
    // there is no row there to read.
    if (at == std::end(capabilities) || at->key != key) return nullptr;
    return at;
}

// The pointer refers to the entry inside args, so it holds only while the map keeps that entry;
// nullptr means the request did not give the symbol.
const Arg* lookup_arg(const ArgMap& args, std::string_view symbol) {
    const auto at = args.find(symbol);
    return at == args.end() ? nullptr : &at->second;
}

// Finds the row, builds the values in the row's order, computes, and leaves the outcome in out.
// For "absolute_magnitude" with only m and d given, the procedure receives m, d and 0.0. An
// unknown key or an input that cannot be filled ends in NoAnswer before anything is computed.
void dispatch_native(NativeOutcome& out, std::string_view key, const ArgMap& args) {
    const Capability* capability = find_capability_entry(key);
    if (capability == nullptr) {
        out.value = NativeOutcome::NoAnswer{};
        return;
    }
    std::vector<PyValue> values;
    values.reserve(capability->inputs.size());
    // The loop walks the row and not the request, so the order of args has no influence and a
    // symbol the row does not name is ignored here.
    for (const InputBinding& binding : capability->inputs) {
        // A given input always wins; the default is consulted only when the symbol is absent from
        // the request.
        if (const Arg* arg = lookup_arg(args, binding.symbol)) {
            values.push_back(arg_to_value(*arg));
            continue;
        }
        // The runner refuses a request without a required input before it gets here;
        // called directly, the dispatcher simply has no answer.
        PyResult fallback = binding.fallback == InputDefault::Required
                                ? PyResult(fail(ErrorKind::Other, "missing input"))
                                : binding_default(binding.fallback);
        // Covers both a required input that was not given and a default that could not be built.
        // The error itself is dropped, and out carries only NoAnswer.
        if (!fallback) {
            out.value = NativeOutcome::NoAnswer{};
            return;
        }
        values.push_back(std::move(*fallback));
    }
    // Declared outside the lambda because the watch is gone by the time the self-check needs the
    // answer.
    bool range_left = false;
    // The lambda limits the life of the watch to the computation, so neither the binding of inputs
    // above nor the self-check below runs under it.
    PyResult result = [&] {
        const FloatRangeWatch watch;
        PyResult computed = capability->compute(values);
        // Read after the computation and while the watch still exists. It is recorded whether the
        // procedure succeeded or failed.
        range_left = watch.underflowed() || watch.overflowed();
        return computed;
    }();
    values.clear();  // the inputs are the procedure's; they go before the self-check runs
    // A refusal or error in result is passed on too, not handled here. The check gets the original
    // args, as the bound values are already cleared, and the row by which to bind them again.
    check_native_result(out, std::move(result), args, *capability, range_left);
}

}  // namespace vel::astro

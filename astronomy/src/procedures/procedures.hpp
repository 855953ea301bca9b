// The built-in model's procedures: compute functions, the self-check harness, the shared
// helpers and constants. A compute function takes its capability's inputs as script
// values in the declared order and returns a dict of outputs (or a script error); every
// capability is described by one row of the capability table, which the dispatcher and
// the self-check both read.
#pragma once

#include "engine/engine.hpp"
#include "runtime/runtime.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vel::astro {

using Args = std::span<const PyValue>;
using ComputeFn = PyResult (*)(Args args);

// What an optional input becomes when the request leaves it out.
enum class InputDefault : std::uint8_t { Required, Float0, Int0, None, Electron, HalfPi };

struct InputBinding {
    std::string_view symbol;
    InputDefault fallback = InputDefault::Required;
};

// One capability of the model: its key, its inputs in call order with their defaults,
// and its compute function.
struct Capability {
    std::string_view key;
    std::span<const InputBinding> inputs;
    ComputeFn compute;
};

// All capabilities of the model, sorted by key.
std::span<const Capability> capability_table();
// The row of exactly this key (bytes compared as they are), or null.
const Capability* find_capability_entry(std::string_view key);

// The model's NativeFn: runs the capability's compute function with its inputs (defaults
// filled in) and its self-check.
void dispatch_native(NativeOutcome& out, std::string_view key, const ArgMap& args);

// The input stored under exactly this symbol, or null.
const Arg* lookup_arg(const ArgMap& args, std::string_view symbol);
// pi / 2 made with the runtime's true division, the default orbital inclination.
PyResult default_inclination();
// The script value an optional input takes when the request leaves it out.
PyResult binding_default(InputDefault fallback);

// The self-check of every capability: turns the first run into outputs, re-runs the
// compute function with the inputs taken by name, and measures the residual. There is one
// harness for all capabilities rather than a check_<key> function each: the capability's
// row supplies what such an instance would fix, its compute function and its bindings.
// `range_left` tells that a result of the first run left the range of the doubles (it
// underflowed or overflowed), so that a division by zero there is the inputs' doing.
void check_native_result(NativeOutcome& out, PyResult result, const ArgMap& inputs, const Capability& capability,
                         bool range_left = false);
// The relative difference of one output between the first run and the re-run.
PyResult compare_outputs(const PyValue& a, const PyValue& b);

// ---- compute functions ---------------------------------------------------------------------
// Named by their capability keys; each takes its inputs in the table's order.

// Cosmology
PyResult redshift_from_wavelengths(const PyValue& lam_obs, const PyValue& lam_rest);
PyResult recession_velocity_from_redshift(const PyValue& z);
PyResult critical_density(const PyValue& H0, const PyValue& Om, const PyValue& z);
PyResult redshift_at_lookback_time(const PyValue& t, const PyValue& H0, const PyValue& Om);
PyResult lookback_time(const PyValue& z, const PyValue& H0, const PyValue& Om);
PyResult age_at_redshift(const PyValue& z, const PyValue& H0, const PyValue& Om);
PyResult cosmological_distances(const PyValue& z, const PyValue& H0, const PyValue& Om);
PyResult comoving_volume(const PyValue& z, const PyValue& H0, const PyValue& Om);
PyResult angular_size_at_redshift(const PyValue& z, const PyValue& H0, const PyValue& Om, const PyValue& D);

// Distances and magnitudes
PyResult parallax_distance(const PyValue& p);
PyResult magnitude_difference_from_flux_ratio(const PyValue& ratio);
PyResult flux_ratio_from_magnitudes(const PyValue& m1, const PyValue& m2);
PyResult distance_unit_conversion(const PyValue& d);
PyResult distance_from_flux(const PyValue& L, const PyValue& F);
PyResult distance_from_distance_modulus(const PyValue& m, const PyValue& M, const PyValue& A);
PyResult combined_magnitude(const PyValue& m1, const PyValue& m2);
PyResult absolute_magnitude(const PyValue& m, const PyValue& d, const PyValue& A);

// Orbits, exoplanets, planets, compact objects, gravitational lensing
PyResult time_of_flight(const PyValue& M, const PyValue& a, const PyValue& e, const PyValue& nu1, const PyValue& nu2);
PyResult kepler_position_at_time(const PyValue& M, const PyValue& a, const PyValue& e, const PyValue& t);
PyResult orbit_from_state(const PyValue& M, const PyValue& r, const PyValue& v, const PyValue& gamma);
PyResult hohmann_transfer(const PyValue& r1, const PyValue& r2, const PyValue& M);
PyResult plane_change_delta_v(const PyValue& v1, const PyValue& v2, const PyValue& di);
PyResult escape_delta_v(const PyValue& M, const PyValue& r, const PyValue& v_inf);
PyResult apsis_speeds(const PyValue& rp, const PyValue& ra, const PyValue& M);
PyResult binary_star_masses(const PyValue& P, const PyValue& a1, const PyValue& a2);
PyResult transit_duration(const PyValue& P, const PyValue& a, const PyValue& Rs, const PyValue& Rp, const PyValue& i);
PyResult transit_depth(const PyValue& Rp, const PyValue& Rs, const PyValue& b);
PyResult radial_velocity_semi_amplitude(const PyValue& M_star, const PyValue& m_p, const PyValue& P, const PyValue& e,
                                        const PyValue& i);
PyResult planet_equilibrium_temperature(const PyValue& T_star, const PyValue& R_star, const PyValue& a,
                                        const PyValue& A);
PyResult atmospheric_scale_height(const PyValue& T, const PyValue& mu, const PyValue& g);
PyResult schwarzschild_radius(const PyValue& M);
PyResult einstein_radius(const PyValue& M, const PyValue& D_l, const PyValue& D_s);

// Plasma physics, stars
PyResult plasma_frequency(const PyValue& n, const PyValue& particle);
PyResult gyrofrequency(const PyValue& B, const PyValue& particle);
PyResult upper_hybrid_frequency(const PyValue& B, const PyValue& n);
PyResult lower_hybrid_frequency(const PyValue& B, const PyValue& n);
PyResult thermal_speed(const PyValue& T, const PyValue& convention, const PyValue& particle);
PyResult alfven_speed(const PyValue& B, const PyValue& n);
PyResult gyroradius(const PyValue& B, const PyValue& v_perp, const PyValue& particle);
PyResult inertial_length(const PyValue& n, const PyValue& particle);
PyResult debye_length(const PyValue& T, const PyValue& n);
PyResult debye_number(const PyValue& T, const PyValue& n);
PyResult magnetic_pressure(const PyValue& B);
PyResult plasma_beta(const PyValue& T, const PyValue& n, const PyValue& B);
PyResult stellar_luminosity(const PyValue& R, const PyValue& T);
PyResult stellar_radius(const PyValue& L, const PyValue& T);
PyResult effective_temperature(const PyValue& L, const PyValue& R);
PyResult luminosity_from_bolometric_magnitude(const PyValue& M_bol);
PyResult bolometric_magnitude_from_luminosity(const PyValue& L);
PyResult apparent_bolometric_magnitude(const PyValue& L, const PyValue& d);
PyResult saha_hydrogen_ionization(const PyValue& T, const PyValue& n);
PyResult free_fall_time(const PyValue& rho);

// Positional astronomy, time, observing, telescopes
PyResult rise_set_hour_angle(const PyValue& dec, const PyValue& lat);
PyResult culmination_altitude(const PyValue& dec, const PyValue& lat);
PyResult altaz_from_hadec(const PyValue& H, const PyValue& dec, const PyValue& lat);
PyResult angular_separation(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2);
PyResult position_angle(const PyValue& ra1, const PyValue& dec1, const PyValue& ra2, const PyValue& dec2);
PyResult julian_date(const PyValue& year, const PyValue& month, const PyValue& day, const PyValue& hour,
                     const PyValue& minute, const PyValue& second);
PyResult calendar_date_from_julian_date(const PyValue& jd);
PyResult sidereal_time(const PyValue& jd, const PyValue& lon);
PyResult angular_size(const PyValue& D, const PyValue& d);
PyResult linear_size_from_angle(const PyValue& theta, const PyValue& d);
PyResult airmass_extinction(const PyValue& zen, const PyValue& k, const PyValue& m);
PyResult telescope_magnification(const PyValue& f_obj, const PyValue& f_eye, const PyValue& D, const PyValue& afov);
PyResult rayleigh_resolution(const PyValue& lam, const PyValue& D);
PyResult light_gathering_power(const PyValue& D1, const PyValue& D2);
PyResult camera_pixel_scale(const PyValue& f, const PyValue& p, const PyValue& N);

// ---- from a compute function to a table entry ------------------------------------------------

namespace detail {

template <class F>
struct ComputeArity;
template <class... P>
struct ComputeArity<PyResult (*)(P...)> : std::integral_constant<std::size_t, sizeof...(P)> {};

template <auto Fn, std::size_t... I>
PyResult spread_args(Args args, std::index_sequence<I...>) {
    return Fn(args[I]...);
}

}  // namespace detail

// The number of inputs a compute function takes.
template <auto Fn>
inline constexpr std::size_t compute_arity = detail::ComputeArity<decltype(Fn)>::value;

// Calls a compute function with the dispatcher's values spread over its parameters; the
// table checks at compile time that the row's bindings and the function agree in number.
template <auto Fn>
PyResult call_compute(Args args) {
    constexpr std::size_t n = compute_arity<Fn>;
    if (args.size() != n) return fail(ErrorKind::Other, "wrong number of inputs");
    return detail::spread_args<Fn>(args, std::make_index_sequence<n>{});
}

}  // namespace vel::astro

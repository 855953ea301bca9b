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
// and its compute function. Every one of the model's keys has a row from the start, so
// its bindings are data before its procedure exists; a row whose procedure is not built
// yet has no compute function and is answered with NoAnswer.
struct Capability {
    std::string_view key;
    std::span<const InputBinding> inputs;
    ComputeFn compute = nullptr;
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
void check_native_result(NativeOutcome& out, PyResult result, const ArgMap& inputs, const Capability& capability);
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

// Plasma physics, stars

// Positional astronomy, time, observing, telescopes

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

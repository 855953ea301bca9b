// What the procedures share: the input check and the output rounding, the per-thread
// constant slots with every physical constant and constant table, and the numerical
// helpers of the orbit, calendar, particle, sky and cosmology procedures.
//
// Everything here computes on script values with the runtime's own operations, so a
// procedure's result, its errors and the steps it counts are those the script runtime
// gives for the same sequence of operations.
#pragma once

#include "runtime/runtime.hpp"

#include <concepts>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel::astro {

// ---- writing procedures --------------------------------------------------------------------

// Binds the value of a script operation to a new name, or leaves the enclosing function
// with its error. Procedures are straight sequences of such steps, so the order of the
// operations (and with it every rounding and every counted step) is the order written.
#define VEL_LET(name, ...)                                                         \
    auto name##_result_ = (__VA_ARGS__);                                           \
    if (!name##_result_) return std::unexpected(std::move(name##_result_.error())); \
    PyValue name = std::move(*name##_result_)

// Runs a script operation for its check only, leaving with its error.
#define VEL_CHECK(...)                                                                  \
    do {                                                                                \
        if (auto check_result_ = (__VA_ARGS__); !check_result_)                         \
            return std::unexpected(std::move(check_result_.error()));                   \
    } while (false)

// Script literals: procedures write the int 1 and the float 1.0 differently on purpose.
inline PyValue int_v(std::int64_t i) { return PyValue::from_int(i); }
inline PyValue float_v(double x) { return PyValue::from_float(x); }
inline constexpr double pi_value = 3.141592653589793;

// A refusal of the procedure's inputs, shown to the user as the capability's message.
inline std::unexpected<PyError> refuse(std::string message) { return fail(ErrorKind::Value, std::move(message)); }

// The result dict of a procedure, in output order, before rounding.
PyValue output_dict(std::initializer_list<std::pair<const char*, PyValue>> outputs);

// The one-argument math module function and the mpmath square root, by name.
PyResult math1(std::string_view name, const PyValue& x);
PyResult mp_sqrt(const PyValue& x);
// The truth of a comparison's result (a bool value).
inline bool is_true(const PyValue& v) { return truthy(v); }

// One link of a comparison chain: op_lt or op_le.
using Compare = PyResult (*)(const PyValue&, const PyValue&);

// The script's chained comparison `lo first x second hi`: the first comparison's value
// when it is false, else the second's. As in the script, the second comparison is made
// only once the first holds, so a NaN stops at the first link; a bound that the script
// forms inside the chain comes as a function, called only at that point.
template <class High>
    requires std::invocable<High&>
PyResult chained(const PyValue& lo, Compare first, const PyValue& x, Compare second, High&& high) {
    VEL_LET(lower, first(lo, x));
    if (!is_true(lower)) return lower;
    VEL_LET(bound, high());
    return second(x, bound);
}
PyResult chained(const PyValue& lo, Compare first, const PyValue& x, Compare second, const PyValue& hi);

// ---- input check and output rounding -----------------------------------------------------------

// None when every value is finite and greater than 0, else the Value error
// "{label} must be a positive number" for the first that is not.
PyResult require_positive(PyValue label, PyValue values);
// The usual call: a fixed label and the values to check.
PyResult require_positive(const char* label, std::initializer_list<PyValue> values);
// A new dict with every computed float of the capability's result rounded to 12
// significant digits, or to as many more as keep it within the piece between the output's
// own boundaries that it lies in (a Julian date on its day, a sidereal time below 24 h),
// up to the double itself. A wrapping output that came out at its period is the last
// double below it. The boundaries are the model's declarations (output_turnover).
PyResult round_outputs(std::string_view capability, PyValue d);
// The same without boundaries: 12 significant digits for every float.
PyResult round_outputs(PyValue d);
// float(exact) for the capability's output: the nearest double, or the one before it where
// the nearest is a boundary of the output's own that the exact value does not reach (an
// instant a few microseconds before midnight is not the Julian date of midnight).
PyResult float_within_turn(std::string_view capability, std::string_view output, const PyValue& exact);

// ---- per-thread constants ----------------------------------------------------------------------

// One lazily built constant of one thread. The slot itself is trivially destructible, so
// it stays readable through the whole of the thread's exit; its value is released by
// the clean-up that the first build registers, which marks the slot destroyed.
struct ConstantSlot {
    enum State : std::uint8_t { fresh = 0, alive = 1, destroyed = 2 };
    alignas(PyResult) unsigned char storage[sizeof(PyResult)];
    std::uint8_t state = fresh;

    PyResult& stored() { return *std::launder(reinterpret_cast<PyResult*>(storage)); }
};

// The thread-exit clean-up of a built slot.
void drop_constant_slot(ConstantSlot& slot);
// Builds a fresh slot with the value make() gives; null once the slot is destroyed.
ConstantSlot* init_constant_slot(ConstantSlot& slot, PyValue (*make)());
// A copy of the slot's result, building it with init first when it is not alive.
PyResult read_constant_slot(ConstantSlot& slot, ConstantSlot* (*init)(ConstantSlot&));

// init_<name> builds the calling thread's slot (null when destroyed) and get_<name> reads
// a copy of its value, for every constant and constant table.
#define VEL_ASTRO_CONSTANT(name)                    \
    ConstantSlot* init_##name(ConstantSlot& slot); \
    PyResult get_##name();

VEL_ASTRO_CONSTANT(pc)
VEL_ASTRO_CONSTANT(mpc)
VEL_ASTRO_CONSTANT(gyr)
VEL_ASTRO_CONSTANT(au)
VEL_ASTRO_CONSTANT(ly)
VEL_ASTRO_CONSTANT(year)
VEL_ASTRO_CONSTANT(deg)
VEL_ASTRO_CONSTANT(arcsec)
VEL_ASTRO_CONSTANT(c_light)
VEL_ASTRO_CONSTANT(g_newton)
VEL_ASTRO_CONSTANT(h_planck)
VEL_ASTRO_CONSTANT(k_b)
VEL_ASTRO_CONSTANT(e_charge)
VEL_ASTRO_CONSTANT(m_e)
VEL_ASTRO_CONSTANT(m_p)
VEL_ASTRO_CONSTANT(eps0)
VEL_ASTRO_CONSTANT(mu0)
VEL_ASTRO_CONSTANT(r_gas)
VEL_ASTRO_CONSTANT(sigma_sb)
VEL_ASTRO_CONSTANT(m_sun)
VEL_ASTRO_CONSTANT(l_sun)
VEL_ASTRO_CONSTANT(r_sun)
VEL_ASTRO_CONSTANT(l0)
VEL_ASTRO_CONSTANT(f0)
VEL_ASTRO_CONSTANT(chi_h)
VEL_ASTRO_CONSTANT(j11)
// The tables: MONTH_DAYS (a list of 12 ints), PARTICLES and SPEED_CONVENTIONS (dicts
// from name to float), shared by reference once built.
VEL_ASTRO_CONSTANT(month_days)
VEL_ASTRO_CONSTANT(particles)
VEL_ASTRO_CONSTANT(speed_conventions)

#undef VEL_ASTRO_CONSTANT

// Defines init_<name> and get_<name> over this thread's slot, built by make().
#define VEL_ASTRO_DEFINE_CONSTANT(name, make)                                                 \
    namespace {                                                                               \
    constinit thread_local ConstantSlot name##_slot{};                                        \
    }                                                                                         \
    ConstantSlot* init_##name(ConstantSlot& slot) { return init_constant_slot(slot, make); } \
    PyResult get_##name() { return read_constant_slot(name##_slot, init_##name); }

// ---- orbits and transits ------------------------------------------------------------------------

// The eccentric anomaly E with M = E - e sin E, by Newton's method kept in [0, 2 pi].
PyResult solve_kepler_equation(const PyValue& M, const PyValue& e);
// The area of the stellar disk (radius 1) that a planet of radius k covers at distance b.
PyResult disk_overlap_area(const PyValue& k, const PyValue& b);
// The mean anomaly in [0, 2 pi) of the true anomaly nu for the eccentricity e.
PyResult true_to_mean_anomaly(const PyValue& e, const PyValue& nu);
// true_to_mean_anomaly as a function value capturing e, called with [nu].
PyValue make_true_to_mean_anomaly(PyValue e);
// sqrt(1 - e*e), the ratio of an ellipse's minor axis to its major axis.
PyResult axis_ratio(const PyValue& e);

// ---- calendar ----------------------------------------------------------------------------------

// The exact Julian date (a Fraction) of a Gregorian date and time, or a Value error.
PyResult calendar_to_julian_date(const PyValue& year, const PyValue& month, const PyValue& day, const PyValue& hour,
                                 const PyValue& minute, const PyValue& second);
PyResult is_leap_year(const PyValue& year);

// ---- particles, conventions, sky coordinates -----------------------------------------------------

// The mass of "electron" or "proton" in kg.
PyResult particle_mass(const PyValue& name);
// -pi/2 compare angle compare pi/2 (compare is op_le, or op_lt to leave out the poles),
// the upper bound formed only once the lower one holds.
PyResult within_quarter_turn(const PyValue& angle, Compare compare);
// None when both angles lie within +-pi/2 (declination checked first).
PyResult check_dec_lat(const PyValue& dec, const PyValue& lat);

// ---- numbers at the edges --------------------------------------------------------------------------
// What keeps a result's digits where a formula would lose them: sums that carry their own
// rounding error, a logarithm of a ratio that stays exact near 1 and past the range of the
// doubles, a product of powers computed without leaving that range on the way, and the
// refusals of a result beyond the doubles or of a speed a slow-motion formula cannot give.

// Counts n steps against the work limit, for a computation made on plain doubles: the
// limit's error once it is reached.
std::optional<PyError> count_steps(int n);

// s + err == a + b exactly, s the rounded sum; six counted steps.
struct ExactSum {
    double sum;
    double error;
};
std::expected<ExactSum, PyError> exact_sum(double a, double b);
// The same for two numbers of the runtime, read as floats.
std::expected<ExactSum, PyError> exact_sum(const PyValue& a, const PyValue& b);

// sin(b - a) and cos(b - a) from the sine and cosine of each angle, which reduce any angle
// exactly: the difference of a huge angle and a small one in doubles keeps nothing of the
// small one.
struct SineCosine {
    PyValue sin, cos;
};
std::expected<SineCosine, PyError> difference_through_each(const PyValue& a, const PyValue& b);

// (1 + x)^p - 1 as expm1(p log1p(x)): it keeps the digits of a small x, which the power
// minus 1 would lose.
PyResult power_of_one_plus_less_one(const PyValue& x, const PyValue& p);

// The refusal of inputs with which a step leaves the range of the doubles: the dispatcher
// answers it with the program's sentence for that, as it does a power that overflows.
std::unexpected<PyError> beyond_range();

// None while speed < c; else the refusal "{what} comes out at {speed} m/s, at or above the
// speed of light c: {assumption}", for a formula that holds only for slow motion.
PyResult require_below_light(const PyValue& speed, std::string_view what, std::string_view assumption);

// log10(x / y) for positive x and y: through log1p of the exact difference when the ratio
// is near 1, through log10(x) - log10(y) when the ratio lies beyond the doubles, and as
// log10 of the ratio otherwise. Beyond range when x underflowed to 0.
PyResult log10_ratio(const PyValue& x, const PyValue& y);

// One factor of a product of powers: x ** (num / den), x a positive finite number.
struct Power {
    PyValue x;
    int num = 1;
    int den = 1;
};
// coefficient * x1 ** p1 * x2 ** p2 * ..., each power taken on the mantissa and the binary
// exponent apart, so that only the result itself can leave the range of the doubles.
PyResult product_of_powers(double coefficient, std::initializer_list<Power> factors);

// Runs `direct`, the formula as written; when one of its steps left the range of the
// doubles (a power or product that overflowed, a quotient that underflowed) runs
// `rescaled`, the same quantity in a form that only leaves the range when the quantity
// itself does. Ordinary inputs keep exactly the result of the written formula.
template <class Direct, class Rescaled>
PyResult within_range(Direct&& direct, Rescaled&& rescaled);

// ---- flat universe ------------------------------------------------------------------------------

// The checked parameters: H0 in s^-1. A None z skips the redshift check.
PyResult cosmology_params(const PyValue& H0, const PyValue& Om, const PyValue& z);
// The function value x -> 1/E(x) for the matter density Om.
PyValue make_inv_e_integrand(PyValue Om);
// The function value x -> f(x) / (1 + x) over an inv_e integrand f.
PyValue make_lookback_integrand(PyValue f);
// The integral of 1/E from 0 to z, in units of the Hubble distance.
PyResult comoving_distance(const PyValue& z, const PyValue& Om);
// v/c of a radial relativistic Doppler shift of redshift z.
PyResult doppler_beta(const PyValue& z);

// ---- within_range ---------------------------------------------------------------------------------

// The floating-point range flags raised since it began; `forget` puts them back as they
// were before it, for a first attempt whose result is thrown away.
class RangeAttempt {
public:
    RangeAttempt();
    ~RangeAttempt();
    RangeAttempt(const RangeAttempt&) = delete;
    RangeAttempt& operator=(const RangeAttempt&) = delete;
    bool left() const;
    void forget();

private:
    int before_;
};

template <class Direct, class Rescaled>
PyResult within_range(Direct&& direct, Rescaled&& rescaled) {
    {
        RangeAttempt attempt;
        PyResult first = direct();
        if (first && !attempt.left()) return first;
        if (!first && first.error().kind != ErrorKind::Overflow && first.error().kind != ErrorKind::ZeroDivision)
            return first;
        attempt.forget();
    }
    return rescaled();
}

}  // namespace vel::astro

// The mpmath-like module: one dispatcher by name over the multi-precision functions, the
// special functions, numerical integration and polynomial roots.
//
// The working precision decides the kind of result: below 54 bits every would-be mpf is a
// plain float, from 54 bits on an mpf rounded to the working precision. One-argument
// elementary functions get their multi-precision answer first; everything else (and
// anything the multi-precision path cannot read) computes in doubles or goes to cmath.
#pragma once

#include "runtime/runtime.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace vel {

// ---- the module (mpmath.cpp) --------------------------------------------------------------

// mpmath.<name>(*args). A name the module lacks is Unsupported "mpmath.<name>"; more
// arguments than mpmath's function takes are refused (Type "<name>() takes at most N
// arguments (M given)"), and an argument mpmath reads that this module does not compute
// with is refused in its own words, never ignored.
PyResult mpmath_call(std::string_view name, std::span<const PyValue> args);

// How fsum takes each item (mpmath's absolute and squared): as it is, its absolute value,
// or its square (for a real item the square is taken whether absolute is asked or not).
enum class FsumTerms : std::uint8_t { AsGiven, Absolute, Squared };
// The items of an fsum at 54 bits and more: each held exactly at its own length (a
// fraction rounded to the working precision), summed exactly, rounded once to p bits.
PyResult fsum_mpf(std::span<const PyValue> items, FsumTerms how = FsumTerms::AsGiven);
// The items as floats (their absolute values, their squares), summed exactly and rounded
// once to a float; Overflow when finite items sum beyond the floats (fsum.cpp).
PyResult fsum_exact_float(std::span<const PyValue> items, FsumTerms how);

// ---- special functions (mpmath_special.cpp) ------------------------------------------------

// Riemann zeta for real s > 1 (Euler-Maclaurin with twelve terms), in doubles.
PyResult zeta_f64(double s);
// The upper incomplete gamma function Gamma(z, a); z must be positive. In doubles, with
// multi-precision floats where the doubles cannot give it: a negative a (real for a whole
// z only; other orders are refused as complex), a tiny order, a Gamma(z) beyond the doubles.
// Regularised: Gamma(z, a) / Gamma(z).
PyResult gammainc_f64(double z, double a, bool regularized = false);
// The integral from a to b of t^(z-1) e^-t, gammainc(z, a, b) (over Gamma(z) when
// regularised).
PyResult gammainc_between(double z, double a, double b, bool regularized = false);
// The regularised incomplete gamma functions (P, Q) of order s at x, P + Q = 1.
std::pair<double, double> gammainc_pq(double s, double x);
// The exponential integral E1 of a real x >= 0: a float up to 53 bits of working
// precision, an mpf above (refused above 300 bits).
PyResult e1_mpf(const PyValue& x);
// The Bessel function of the first kind J_order(x) as a float, |order| <= 5000
// (bessel.cpp).
PyResult besselj_f64(double order, double x);
// The beta function from log-gamma, the sign from the three gamma values.
PyResult beta_f64(double a, double b);
// E1 of a double x > 0 as e1_mpf delivers it at 53 bits (E1(x) rounded to 64 bits, then to
// a double), in double-double arithmetic; none outside [2^-960, 700] and when the value lies
// too close to a 64-bit rounding boundary to tell (then the multi-precision path decides).
std::optional<double> e1_double_double(double x);

// ---- defined with numerical calculus and the root finders (quad.cpp, polyroots*.cpp) -------

// The integral of the function value f over consecutive intervals between the points (an
// iterable of numbers), in doubles: a float, or a complex when the imaginary part is not
// zero. f is never evaluated at an end of an interval; a NaN end, an interval with no
// float inside, a result that is not finite, a value whose error estimate is not below
// 2^-30 of the integral of |f| (or of the value, were it larger), and an integrand 0 at
// every node are refused.
PyResult quad_float(const PyValue& f, const PyValue& points);
// Every root of the polynomial whose coefficients (highest degree first) are the items, as a
// list of floats and complexes.
PyResult polyroots_float(std::span<const PyValue> items);
// The roots at the working precision (54 to 1000 bits): real roots as mpf values, complex
// roots as complexes of doubles; none when it declines (a coefficient it cannot read, a
// precision above 1000 bits), and then polyroots_float answers.
std::optional<PyResult> polyroots_mpf(std::span<const PyValue> items);

// ---- implemented by the symbolic algebra (sym/) -----------------------------------------

// mpmath.diff(f, x[, orders]): the derivative of a function at a point.
PyResult mp_diff_taylor(std::span<const PyValue> args);
// mpmath.taylor(f, x, n): the n + 1 Taylor coefficients of a compiled one-variable function.
PyResult mp_taylor(std::span<const PyValue> args);

}  // namespace vel

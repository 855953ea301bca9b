// The pieces of numerical integration and of the two polynomial root finders that their
// tests reach directly. The module's own entry points (quad_float, polyroots_float,
// polyroots_mpf) are in mpmath.hpp.
#pragma once

#include "runtime/runtime.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace vel {

// ---- integration (quad.cpp) -----------------------------------------------------------------

using QuadValue = std::expected<ComplexParts, PyError>;

// An integral as a rule gives it: its value, an estimate of its error, and its estimate of
// the integral of |f| (zero when every node found f zero).
struct QuadEstimate {
    ComplexParts value{0.0, 0.0};
    double error = 0.0;
    double abs = 0.0;
};
using QuadResult = std::expected<QuadEstimate, PyError>;

// Whether an error estimate supports a value: below 2^-30 of the larger of the value and the
// integral of |f|.
bool quad_supported(const QuadEstimate& q);

// A borrowed callable double -> QuadValue, cheap to pass by value: the adaptive rule
// calls it for every node, so no std::function allocation or copy on the way.
class IntegrandRef {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, IntegrandRef>)
    IntegrandRef(F& f)
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, double x) { return (*static_cast<F*>(o))(x); }) {}
    QuadValue operator()(double x) const { return call_(object_, x); }

private:
    void* object_;
    QuadValue (*call_)(void*, double);
};

// The last tanh-sinh level at p bits of working precision, floor(4 + max(0, log2(p / 30)))
// + 2, never more than quad_max_level (reached from 120 bits on). An integral whose levels
// do not agree by then takes further levels while they narrow its estimate, up to
// quad_level_cap (a step of 2^-10: some 7000 calls of f at 53 bits, as many again where a
// singular end is followed past the last node).
inline constexpr std::uint64_t quad_max_level = 8;
inline constexpr std::uint64_t quad_level_cap = 10;
std::uint64_t quad_last_level(std::uint64_t p);

// sqrt(x^2 + y^2) without overflow or underflow in the intermediate squares.
double quad_hypot(double x, double y);
// f(x) as a complex pair; a result that is not complex goes through to_float.
QuadValue call_at(const PyValue& f, double x);
// f at a node of the interval between a and b (which has a float inside): a node that
// rounded onto or past an end is taken at the nearest float inside instead.
QuadValue call_at_node(const PyValue& f, double x, double a, double b);
// The integral over [a, b] with an infinite end; a NaN end is refused. p is the working
// precision the levels of a tanh-sinh stretch follow.
QuadResult quad_infinite(const PyValue& f, double a, double b, std::uint64_t p);
// Adaptive bisection with the 7-point Gauss / 15-point Kronrod pair, until the error
// estimate is below 1e-14 of the value, or 4000 bisections, or a stretch that cannot be
// split; the estimate says which.
QuadResult adaptive_gk15(IntegrandRef integrand, double a, double b);
struct Gk15Result {
    ComplexParts value;
    double error;
    double abs;  // the Kronrod sum of |f|
};
std::expected<Gk15Result, PyError> gk15_rule(IntegrandRef integrand, double a, double b);

// ---- polynomial roots at multi-precision (polyroots_mpf.cpp) ---------------------------------

struct MpComplex {
    Mpfr re, im;
};
struct MpCoefficient {
    MpComplex value;
    bool from_complex;
};

// Durand-Kerner at q bits on coefficients highest degree first (at least two), roots
// rounded to p bits.
PyResult polyroots_mp(std::uint64_t p, std::vector<MpCoefficient>& coefficients, std::uint64_t q,
                      unsigned step_limit);
// a / b at s bits; ZeroDivision for a zero divisor.
std::expected<MpComplex, PyError> mp_complex_div(const MpComplex& a, const MpComplex& b, std::uint64_t s);
Mpfr mp_complex_abs(const MpComplex& z, std::uint64_t s);
// The first element unless a later one compares greater (so NaNs after the first are passed over).
const Mpfr& mp_greatest(std::span<const Mpfr> values);
bool mpc_root_less(const MpComplex& a, const MpComplex& b);

}  // namespace vel

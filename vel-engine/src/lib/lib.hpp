// The script library modules the procedures call by name: math, cmath, Fraction and the
// format function. Each module function takes values and returns a PyResult; a name a
// module does not have is refused with Unsupported "math.{}" / "cmath.{}".
#pragma once

#include "runtime/runtime.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vel {

// ---- math ------------------------------------------------------------------------------

PyResult math_call(std::string_view name, const PyValue& x);
PyResult math_fmod(const PyValue& x, const PyValue& y);
PyResult math_atan2(const PyValue& y, const PyValue& x);
PyResult math_hypot(const PyValue& x, const PyValue& y);

// Why gamma_f64 or lgamma_f64 has no finite value.
enum class GammaFailure : std::uint8_t { Domain, Overflow };
std::expected<double, GammaFailure> gamma_f64(double x);
std::expected<double, GammaFailure> lgamma_f64(double x);
double lanczos_sum(double x);
// sin(pi x) with an exact argument reduction; x finite.
double sinpi_f64(double x);
// The sum of the items of an iterable, rounded once.
PyResult fsum_f64(const PyValue& iterable);
// r as a float value, or the error r stands for when x was finite.
PyResult float_result(bool x_finite, double r);

// ---- cmath -----------------------------------------------------------------------------

PyResult cmath_call(std::string_view name, const PyValue& x);

// ---- Fraction --------------------------------------------------------------------------

// Fraction(x) with one argument, Fraction(n, d) with two.
PyResult make_fraction(std::span<const PyValue> args);
std::expected<Rational, PyError> parse_fraction(std::string_view text);

// ---- format ----------------------------------------------------------------------------

struct FormatSpec {
    std::optional<std::uint64_t> precision;
    std::string type;  // at most one character
    std::uint64_t width = 0;
    char32_t fill = U' ';
    char sign = '-';
    std::optional<char> align;
    std::optional<char> grouping;
    bool alternate = false;
    bool zero = false;
};

std::expected<std::string, PyError> format_value(const PyValue& value, std::string_view spec);
std::optional<FormatSpec> parse_format_spec(std::string_view spec);
std::string format_float_spec(double x, std::string_view spec);

}  // namespace vel

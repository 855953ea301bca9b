// Units: the reader of unit texts ('km', 'kg/m^3', 'J/(mol*K)', '°C') and the
// conversion of a value given in one to SI.
//
// A unit is an exact dimension vector (rational exponents, so 'm^(1/2)' is honest), a
// scale to SI and an offset, which only degree Celsius has. The vocabulary is a fixed
// table of symbols, a few special symbols (degree, revolution, degree Celsius) that take
// no prefixes, and nine SI prefixes. Nothing here keeps state; every function is pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// An exact rational exponent, always reduced: den > 0, gcd(|num|, den) = 1, zero is 0/1.
// Because it is always reduced, equality of the two integers is equality of the values.
struct Exponent {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const Exponent&, const Exponent&) = default;
};

// Slots of the dimension vector, in their fixed order. Angle is a dimension of its own,
// so 'rad/s' and 'Hz' differ.
enum DimensionSlot : std::size_t {
    dim_mass = 0,
    dim_length,
    dim_time,
    dim_current,
    dim_temperature,
    dim_amount,
    dim_luminous_intensity,
    dim_angle,
};
inline constexpr std::size_t dimension_count = 8;
using Dimension = std::array<Exponent, dimension_count>;

// A value v given in the unit is scale * v + offset in SI (the offset left out for a
// difference kind, see to_si).
struct Unit {
    Dimension dim{};
    double scale = 1.0;
    double offset = 0.0;
};

// One row of the unit table: integer exponents in the order of Dimension, the scale to
// SI and whether an SI prefix may stand in front of the symbol.
struct UnitDef {
    std::array<std::int64_t, dimension_count> exponents{};
    double scale = 1.0;
    bool prefixes = false;
};

// Reads a unit text. The error is the message for the caller ("unknown unit: kkg",
// "not a unit: N m", "unbalanced parenthesis", ...).
std::expected<Unit, std::string> parse_unit(std::string_view text);

// The replacement of one character before tokenising: '²' -> "^2", '³' -> "^3",
// '·' and '⋅' -> "*", '−' -> "-"; any other character as its UTF-8 text.
std::string rewrite_unit_char(char32_t c);

// A product/quotient of factors from tokens[position]; the position ends on the first
// token that is not "*" or "/". `input` is the text as the caller gave it, for messages.
std::expected<Unit, std::string> combine_unit_factors(const std::vector<std::string>& tokens,
                                                      std::size_t& position, std::string_view input);
// One factor ("1", a group, a symbol, a prefixed symbol) with its optional power.
std::expected<Unit, std::string> parse_unit_factor(const std::vector<std::string>& tokens,
                                                   std::size_t& position, std::string_view input);

// The table row of an exact symbol (case-sensitive); none for anything else, including
// the special symbols and prefixed symbols.
std::optional<UnitDef> unit_symbol(std::string_view symbol);

// '1/2', '-6/4', '4/-2', '2.5', '-0.5', '.5', '3': an exact reduced rational; none for
// '', '+', '1/0', '1e3', '1.5/2' or anything out of the signed 64-bit range.
std::optional<Exponent> parse_rational(std::string_view text);

// The unit's dimension vector with every exponent multiplied by n/d (d != 0); the scale
// is the caller's business. None when an exponent would leave the 64-bit range.
std::optional<Dimension> unit_power(const Unit& unit, std::int64_t n, std::int64_t d);

// True when all eight exponents are equal.
bool same_dimension(const Unit& unit, const Dimension& dim);

// Hours of angle, in which a right ascension or an hour angle is written: there 'h', 'hr',
// 'hour' and 'hours' are 15 degrees each (everywhere else 'h' and 'hr' are times).
bool is_hour_unit_text(std::string_view text);
Unit hour_of_angle();

// value * scale, then + offset unless `difference` (a temperature difference of 5 °C is
// 5 K, a temperature of 25 °C is 298.15 K).
double to_si(double value, const Unit& unit, bool difference);

}  // namespace vel

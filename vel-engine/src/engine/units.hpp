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
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// The scale of a unit as exact parts: num/den * 10^pow10 * 2^pow2 * degree^degrees, where
// the degree is pi/180 (the one scale that no number writes). A row defined by a short
// decimal (prefixes, 'g', 'ft', 'au', 'eV') is that decimal, so '5 cm^-3' is 5e6 m^-3 and
// '3.76 um' 3.76e-06 m to the last bit; a row whose scale is a measured or irrational
// value ('pc', 'Msun') is its double exactly; an angle in arcminutes, arcseconds or
// milliarcseconds is an exact fraction of the degree, so it lands on the very double
// that the same angle in degrees gives. `known` is false once a part would leave 64 bits
// (or a root is not exact); the double scale alone holds then.
struct ExactScale {
    std::int64_t num = 1;
    std::int64_t den = 1;
    std::int32_t pow10 = 0;
    std::int32_t degrees = 0;
    bool known = true;
    std::int32_t pow2 = 0;
};

// A value v given in the unit is scale * v + offset in SI (the offset left out for a
// difference kind, see to_si).
struct Unit {
    Dimension dim{};
    double scale = 1.0;
    double offset = 0.0;
    ExactScale exact{};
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
// '·' and '⋅' -> "*", a typographic minus ('−', '–', '—') -> "-"; any other character as
// its UTF-8 text.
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
// 'hour' and 'hours' (words in any case) are 15 degrees each (everywhere else 'h' and
// 'hr' are times).
bool is_hour_unit_text(std::string_view text);
Unit hour_of_angle();

// value * scale, then + offset unless `difference` (a temperature difference of 5 °C is
// 5 K, a temperature of 25 °C is 298.15 K).
double to_si(double value, const Unit& unit, bool difference);
// The same for a value written as a decimal literal ("2e30", "-3.76", ".5"): the
// correctly rounded double of the decimal times the exact scale (then times the degree
// for angles, and plus the offset). `value` is the literal's double, used when the text
// is no literal or the scale has no exact parts.
double to_si_decimal(std::string_view decimal, double value, const Unit& unit, bool difference);

// The product of two units, or with `divide` their quotient; none when an exponent
// leaves the 64-bit range. Offsets are the caller's business (they are dropped).
std::optional<Unit> combine_units(const Unit& a, const Unit& b, bool divide);

// The longest unit at the start of a text, read the same way in questions, forms and
// requests: '400 km/s' -> 'km/s', 'cm^-3 and' -> 'cm^-3', 'km s^-1 Mpc^-1' -> the
// product (a blank may start one more factor when that factor carries its own power,
// and stands for "*" in `text`), 'km·s⁻¹' with superscripts. It starts with a letter,
// '%', '°' or the '1' of '1/cm^3'; a name is never cut ('kgm' is no 'kg'). With `ends`
// (byte offsets, ascending) a unit may only end at one of them, so that a reader of
// tokens never takes part of a token. `length` is the number of bytes taken, leading
// blanks included.
struct UnitPrefix {
    Unit unit;
    std::string text;
    std::size_t length = 0;
};
std::optional<UnitPrefix> read_unit_prefix(std::string_view text, std::span<const std::size_t> ends = {});

// The whole text as one unit, factors after blanks included ('km s^-1 Mpc^-1'); the
// error of parse_unit when it is not one.
std::expected<Unit, std::string> parse_unit_text(std::string_view text);

// A direction written after an angle: 'N', 'S', 'E', 'W' (capitals only, since 's' is a
// second), or 'north', 'south', 'east', 'west' in any case. The letter, or 0.
char direction_letter(std::string_view word);
// A unit text with the direction written after it: '33.9 deg S' gives ('deg', 'S'),
// '12°W' ('°', 'W'); a text without one comes back whole, with an empty direction.
std::pair<std::string_view, std::string_view> split_direction(std::string_view unit_text);

}  // namespace vel

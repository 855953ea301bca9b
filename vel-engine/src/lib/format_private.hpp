// The parts of the format function that its files share: the detailed spec reader, the
// integer, float and fraction formatters, fixed-point text, digit grouping and padding.
#pragma once

#include "lib/lib.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

// The largest width a spec may ask for. Anything wider is refused by the reader before a
// single fill character is written.
inline constexpr std::uint64_t max_format_width = 1048576;
// The largest precision of the fixed, exponent and percent forms, and the largest count of
// significant digits of the general form. Together with the width limit they keep every
// text the format function writes to well under a few megabytes.
inline constexpr std::uint64_t max_fixed_precision = 65535;
inline constexpr std::uint64_t max_general_digits = 65536;
// What format_value says when a spec's width or precision is beyond those limits; the
// words are the ones Python uses for a number in a format spec it cannot hold.
inline constexpr const char* too_many_digits_message = "Too many decimal digits in format string";

// Why the reader turned a spec down. Only the grammar is a reason parse_format_spec
// reports; the size reasons let format_value refuse a spec instead of reading it as a
// plain float spec.
enum class SpecRejection : std::uint8_t {
    Grammar,
    WidthBeyondLimit,      // a width above max_format_width or beyond 64 bits
    PrecisionBeyondLimit,  // a precision beyond 64 bits
};
std::expected<FormatSpec, SpecRejection> read_format_spec(std::string_view spec);

// How the float formatter treats a precision beyond the limits above: format_value refuses
// it with a Value error; format_float_spec, which cannot fail, follows the plain reading of
// the spec and writes at most the limit's digits.
enum class PrecisionPolicy : std::uint8_t { Refuse, Clamp };
std::expected<std::string, PyError> float_spec_text(double x, std::string_view spec, PrecisionPolicy policy);

// The integer formatter's three outcomes.
struct IntSpecOutcome {
    enum class Kind : std::uint8_t { Text, Error, NotIntegerPresentation } kind;
    std::string text;  // the formatted text, or the message of the Value error
};
IntSpecOutcome format_int_spec(const mpz_class& value, std::string_view spec);

// The exact fixed-point text of a fraction for a spec '.' ['+'] digits 'f'; none for any
// other spec, which then goes the float way.
std::optional<std::string> fraction_fixed(const Rational& q, std::string_view spec);

// x with exactly n digits after the point (none and no point when n is 0), from the exact
// binary value with ties to even; "nan", "inf", "-inf" when x is not finite. n is at most
// max_fixed_precision (larger counts are written as that many digits).
std::string format_fixed(double x, std::uint64_t n, bool grouped);
// x in exponent form with exactly p digits after the point, the same rounding and limit.
std::string format_exponent(double x, std::uint64_t p);
// ',' between the groups of three of the text's leading digit run (after a leading '-').
std::string group_thousands(std::string_view text);
// sign + prefix + body filled out to the spec's width with its fill and alignment (or
// `default_align` when the spec has none). Widths count characters, not bytes.
std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align);
// The UTF-8 bytes of one Unicode scalar value.
std::string utf8_of(char32_t c);

}  // namespace vel

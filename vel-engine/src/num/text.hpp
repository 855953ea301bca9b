// Text helpers shared by the layers above: white space, and the float
// notation that the model data, typed numbers and multi-precision text share.
#pragma once

#include "json/utf8.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

// Walking UTF-8 by character (next_char, count_chars) is json/utf8.hpp's, included above.
// The Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without the characters at either end for which `strip(c)` holds.
template <class Strip>
std::string_view trim_chars(std::string_view s, Strip strip) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!strip(next_char(s, next))) break;
        begin = next;
    }
    // The end of the last character that is kept.
    std::size_t end = begin;
    for (std::size_t i = begin; i < s.size();)
        if (!strip(next_char(s, i))) end = i;
    return s.substr(begin, end - begin);
}

// True when s, with ASCII letters lowered, equals `lower`.
bool equals_ascii_lower(std::string_view s, std::string_view lower);
// digits [. digits] [(e|E) [+|-] digits], with at least one digit before the exponent.
bool is_decimal_literal(std::string_view s);
// An optional sign, then "inf", "infinity" or "nan" in any case, or a decimal literal.
// Correctly rounded; a text beyond the double range reads as an infinity or a zero.
std::optional<double> read_float_notation(std::string_view s);

}  // namespace vel

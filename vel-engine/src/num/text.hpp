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

// ---- typographic characters --------------------------------------------------------
// Text pasted from documents writes some ASCII characters typographically. One table says
// what each stands for, so that a question and a number typed into a form are read alike:
// the minus sign and the en and em dashes are "-", the comparison signs "<=" and ">=", the
// middle dot, the multiplication sign and the dot operator "*", the no-break space a
// blank, curly quotation marks and guillemets straight ones. (The figure dash, the horizontal bar and the
// low quotation marks stand for nothing.)

// The characters written for a minus sign: the minus sign, the en dash and the em dash.
inline constexpr std::u32string_view typographic_minus_signs = U"\u2212\u2013\u2014";
constexpr bool is_typographic_minus(char32_t c) { return typographic_minus_signs.find(c) != std::u32string_view::npos; }

// The ASCII text that a typographic character stands for; empty for any other character.
constexpr std::u32string_view typographic_ascii(char32_t c) {
    if (c < 0xA0) return {};
    if (is_typographic_minus(c)) return U"-";
    switch (c) {
        case 0x2264: return U"<=";
        case 0x2265: return U">=";
        case 0x00B7: case 0x00D7: case 0x22C5: return U"*";
        case 0x00A0: return U" ";
        case 0x2018: case 0x2019: return U"'";
        case 0x201C: case 0x201D: case 0x00AB: case 0x00BB: return U"\"";
        default: return {};
    }
}

// The bytes of a sign "-" or of a typographic minus at byte i; 0 when there is none.
inline std::size_t minus_sign_at(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (s[i] == '-') return 1;
    if (static_cast<unsigned char>(s[i]) < 0x80) return 0;
    std::size_t next = i;
    const std::optional<char32_t> c = decode_utf8(s, next);
    return c && is_typographic_minus(*c) ? next - i : 0;
}

// The text with every typographic minus written "-"; everything else as it is.
std::string with_ascii_minus(std::string_view text);

// The text with the other marks that end a line (a vertical tab, a form feed, a next-line
// control, the Unicode line and paragraph separators) written "\n"; everything else as it is.
std::string with_line_feeds(std::string_view text);

// A value typed in quotation marks ('"-2.5"', '“−2.5 mag”', '«12»', '`3`'): the text between
// them, blanks around it taken off; any other text as it is. The marks are no part of the
// value, and the sign inside them is its sign.
std::string_view unquoted(std::string_view text);

// The digits of a run of ASCII digits written with thousands separators as people write
// them: one to three digits, the first not 0, then groups of exactly three digits, each
// after the same separator, "," or "_" ("12,345", "1_000_000"). A run with no separator is
// its own digits. None for any other run ("1,5", "20,24", "1,,000", "0,500", "1,000_000",
// ",5", ""): there the separator may be a decimal comma or a slip, and the digits read
// together would be a number nobody wrote.
std::optional<std::string> ungrouped_digits(std::string_view run);

// True when s, with ASCII letters lowered, equals `lower`.
bool equals_ascii_lower(std::string_view s, std::string_view lower);
// digits [. digits] [(e|E) [+|-] digits], with at least one digit before the exponent.
bool is_decimal_literal(std::string_view s);
// An optional sign, then "inf", "infinity" or "nan" in any case, or a decimal literal.
// Correctly rounded; a text beyond the double range reads as an infinity or a zero.
std::optional<double> read_float_notation(std::string_view s);

}  // namespace vel

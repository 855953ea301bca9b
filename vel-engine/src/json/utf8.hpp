// The one UTF-8 codec of the engine, for every layer that reads or writes text.
//
// Malformed text has one reading everywhere: each maximal ill-formed subpart (a byte that
// cannot start a sequence, or a sequence cut short by a byte that cannot continue it or by
// the end of the text) is one U+FFFD, the Unicode Standard's recommended practice, which is
// also what ICU's U8_NEXT and CPython's decode(errors="replace") do. So a string's length,
// a format width, a match position and a unit symbol all count the same characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

// Appends c as UTF-8; a value that is not a Unicode scalar value (a surrogate, or above
// U+10FFFF) is written as U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The Unicode scalar value of the well-formed UTF-8 sequence at byte `i`, advancing `i`
// past it; none, with `i` unchanged, for a malformed one (a stray or missing
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF).
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i);

// The next character of the text at byte `i` (i < s.size()), advancing `i`: the scalar
// value of a well-formed sequence, or U+FFFD for a maximal ill-formed subpart, so that a
// walk always ends.
char32_t next_char(std::string_view s, std::size_t& i);

// Characters in the text, each maximal ill-formed subpart counting as one.
std::size_t count_chars(std::string_view s);

// The byte offset of character `n` (the text's size when it has fewer characters).
std::size_t byte_offset_of_char(std::string_view s, std::size_t n);

// The text as scalar values, malformed parts read as U+FFFD; and back.
std::u32string decode_text(std::string_view s);
std::string encode_text(std::u32string_view s);

}  // namespace vel

// UTF-8 encoding and strict decoding, for every layer that reads or writes text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

void append_utf8(std::string& out, char32_t c);

// The Unicode scalar value of the well-formed UTF-8 sequence at byte `i`, advancing `i`
// past it; none, with `i` unchanged, for a malformed one (a stray or missing
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF).
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i);

}  // namespace vel

// Small text helpers shared by the engine core's files; not part of its public face.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vel::engine_detail {

// The next Unicode scalar value of UTF-8 text at byte `i`, advancing `i`; an invalid
// sequence yields U+FFFD and advances by one byte so that scanning always ends.
char32_t next_char(std::string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);
std::size_t count_chars(std::string_view s);
bool is_white_space(char32_t c);

// Full Unicode lower case (ASCII text takes a fast path).
std::string lower_text(std::string_view s);

// The float notation of the model data and of typed numbers: an optional sign, then
// "inf", "infinity" or "nan" in any case, or digits with an optional point (at least one
// digit in all) and an optional exponent. Correctly rounded; overflow gives an infinity.
std::optional<double> read_float_notation(std::string_view s);

// A kind name as messages write it: number_density -> "number density".
std::string kind_words(std::string_view kind);

// "{}" placeholders filled in order; a template with fewer placeholders ignores the rest.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace vel::engine_detail

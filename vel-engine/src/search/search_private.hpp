// Text helpers shared by the files of the search layer.
#pragma once

#include "json/utf8.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vel::search_detail {

// Full Unicode lower case (final sigma included) of the whole text; ASCII takes a short cut.
std::string lower_case(std::string_view text);
// The text without the marks written over or under its letters ("alfvén" is "alfven"):
// a word typed with an accent is the word the model writes without one.
std::string without_marks(std::string_view text);
// The natural logarithm in single precision: the double kernel on the widened value,
// rounded once, so every machine gets the same bits.
float log_f32(float x);

bool is_alphabetic(char32_t c);
// General category Nd, Nl or No.
bool is_numeric(char32_t c);
// The White_Space property, with ASCII answered without a table lookup.
bool is_space(char32_t c);
inline bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The byte length of the first `limit` characters of the text (the whole text when shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t limit);

}  // namespace vel::search_detail

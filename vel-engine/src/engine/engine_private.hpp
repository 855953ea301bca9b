// Small text helpers shared by the engine core's files; not part of its public face.
#pragma once

#include "num/text.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vel::engine_detail {

using vel::append_utf8;
using vel::count_chars;
using vel::is_white_space;
using vel::next_char;
using vel::read_float_notation;

// Full Unicode lower case (ASCII text takes a fast path).
std::string lower_text(std::string_view s);

// A kind name as messages write it: number_density -> "number density".
std::string kind_words(std::string_view kind);

// The words with their indefinite article, "an" before a vowel sound: "an angle", "a
// speed", "a unit", "an hour".
std::string with_article(std::string_view words);

// "{}" placeholders filled in order; a template with fewer placeholders ignores the rest.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace vel::engine_detail

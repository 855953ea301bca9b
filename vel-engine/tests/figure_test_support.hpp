// Helpers the figure drawing tests share: counting pieces of a document and reading JSON
// that a test wrote itself.
#pragma once

#include "json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vel::figure_tests {

// How many times `piece` stands in `text`, overlapping occurrences included.
inline int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

inline Json parse(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : Json();
}

}  // namespace vel::figure_tests

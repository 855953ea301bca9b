// content-gen: builds the built-in model's generated data from its authored sources.
//
// The sources are astronomy/content/vocabulary.json (kinds, phrase labels, the question
// reader's terms and the pack's identity) and one astronomy/content/caps/<key>.json per
// capability. The output is the model pack document, written in the one layout the
// program ships: one line, keys sorted by code point at every level, ", " and ": " as
// separators, ASCII only.
#pragma once

#include "json/json.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vel::content {

// Reads and checks every source under `content_dir` and assembles the pack document.
// The error names the file and what is wrong with it.
std::expected<Json, std::string> build_pack(const std::filesystem::path& content_dir);

// The shipped layout of a document. Fails on an object with two members of one name,
// since sorting could not decide between them, and on text that is not UTF-8.
std::expected<std::string, std::string> write_pack_layout(const Json& document);

}  // namespace vel::content

// Figures and explanations: the explanation templates that the desktop fills after a
// computation, and the prose text of any answer value.
//
// Everything here is a pure function of its arguments: no state, no locks, any thread.
#pragma once

#include "json/json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

// ---- explanation templates -------------------------------------------------------------

// One placeholder "{kind:name}" as found in a template. `kind` and `name` point into the
// text handed to parse_placeholder; `length` counts the bytes after the "{", the "}"
// included.
struct Placeholder {
    std::string_view kind;  // "in", "out", "val" or "unit"
    std::string_view name;
    std::size_t length = 0;
};

// Recognises a placeholder in the text that follows a "{"; none when the text does not
// start with one (an unknown kind, an empty or malformed name, no closing brace).
std::optional<Placeholder> parse_placeholder(std::string_view after_brace);

// Fills every placeholder of `tmpl` from `values` = {"inputs": {symbol: {"value",
// "unit"}}, "outputs": {...}}. None when any placeholder cannot be filled; a template
// without placeholders comes back unchanged whatever `values` holds.
std::optional<std::string> fill_template(std::string_view tmpl, const Json& values);

// The prose text of a value: "yes"/"no", integer texts as written, other numbers with six
// significant digits, strings as they are, lists and objects by their elements, complex
// numbers {"re", "im"} as "a + bi". None for null, or anything that holds a null.
std::optional<std::string> value_text(const Json& value);

}  // namespace vel

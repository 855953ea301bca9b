// Shared between the scalar and the list coercions; not part of the engine's public face.
#pragma once

#include "engine/engine.hpp"

#include <string>
#include <string_view>

namespace vel::coerce_detail {

// A typographic minus (U+2212, an en or em dash) read as "-", commas removed, and
// underscores too when `drop_underscores`.
std::string without_minus_signs(std::string_view text, bool drop_underscores);
// The min_length / max_length refusal for `count` items; `failed` tells whether there is one.
std::string count_message(std::string_view symbol, const InputSpec& decl, std::size_t count, bool& failed);

CoerceResult coerce_vector(const InputSpec& decl, const InputValue& value);
CoerceResult coerce_matrix(const InputSpec& decl, const InputValue& value);
CoerceResult coerce_edges(const InputSpec& decl, const InputValue& value);

}  // namespace vel::coerce_detail

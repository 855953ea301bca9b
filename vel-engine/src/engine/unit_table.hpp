// The fixed vocabulary behind parse_unit: special symbols and SI prefixes (the table
// rows themselves are reached through unit_symbol in units.hpp).
#pragma once

#include <optional>
#include <string_view>

#include "engine/units.hpp"

namespace vel {

// "°", "deg", "degree", "degrees", "rev", "°C", "degC": the whole factor text, byte for byte.
std::optional<Unit> special_unit(std::string_view symbol);

// The factor of an SI prefix character; none for any other character.
std::optional<double> prefix_factor(char32_t c);

}  // namespace vel

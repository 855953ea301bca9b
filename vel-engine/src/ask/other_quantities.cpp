// Quantities a question may state a value as that no capability of the model takes.
#include "ask/ask.hpp"

#include <array>

namespace vel {
namespace {

constexpr std::array<OtherQuantity, 10> table = {{
    {"elevation", "angle"},
    {"elevation angle", "angle"},
    {"ion temperature", "temperature"},
    {"dark energy density", "number"},
    {"dark-energy density", "number"},
    {"vacuum density", "number"},
    {"vacuum energy density", "number"},
    {"Omega_Lambda", "number"},
    {"escape speed", "speed"},
    {"orbit altitude", "length"},
}};

}  // namespace

std::span<const OtherQuantity> other_quantities() { return table; }

}  // namespace vel

// What the layout files share: reading a node's items without trusting the tree.
#pragma once

#include "math/math.hpp"

#include <string_view>
#include <vector>

namespace vel::desk::detail {

// The tag of a node; empty for anything that is not a node.
std::string_view node_tag(const Json& node);
// Item i of a node (0 is the tag); null when absent.
const Json* node_item(const Json& node, std::size_t i);
// Item i when it is a text; empty otherwise.
std::string_view node_text(const Json& node, std::size_t i);
// The characters of a UTF-8 text (a stray byte counts as one U+FFFD).
std::vector<char32_t> characters(std::string_view text);
// An empty box of the given width.
FormulaBox space_box(float width);

}  // namespace vel::desk::detail

// The building blocks of the pages (private to the window's interface).
#pragma once

#include "app/window.hpp"

namespace vel::desk {

// A frame drawn behind its content: fill, stroke, corner radius and inner margin; the
// width is the available width unless given.
struct FrameLook {
    ImU32 fill = 0;
    ImU32 stroke = 0;
    float stroke_width = 0;
    float rounding = 0;
    ImVec2 margin;
    float width = 0;
};
void begin_frame(const FrameLook& look);
// The frame's outer size.
ImVec2 end_frame();

// An area `width` points wide at the cursor: text wraps and "available width" ends there.
void begin_area(float width);
ImVec2 end_area();

// Exactly `points` of vertical space.
void space(float points);
// A link: text in `colour`, underlined under the pointer; true when clicked.
bool link(std::string_view text, float size, ImU32 colour, std::string_view id = {});
// The hover text of the last item.
void hover_text(std::string_view text);
// Unicode upper-casing.
std::string upper_case(std::string_view text);

}  // namespace vel::desk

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
// A link that continues the current row when it fits there and starts the next one when it
// does not; a link wider than a whole row is cut with "…" (its full text as a hover text).
bool link_in_row(std::string_view text, float size, ImU32 colour, std::string_view id);
// The hover text of the last item.
void hover_text(std::string_view text);
// Unicode upper-casing.
std::string upper_case(std::string_view text);

// One run of a flowing row: text in a family, size and colour, set `gap` points after the
// run before it (the gap is dropped at the start of a line).
struct FlowRun {
    std::string text;
    std::string_view family;
    float size = 0;
    ImU32 colour = 0;
    float gap = 0;
};
// Lays the runs out as one paragraph `width` points wide (the available width when 0):
// left to right on a shared baseline, wrapping between words, a word wider than a whole
// line broken between its characters. One item of the size it takes; returns that size.
ImVec2 flow_text(const std::vector<FlowRun>& runs, float width = 0);
// The text cut to `width` points with "…" at its end when it does not fit; as it is when it
// does.
std::string ellipsized(std::string_view text, const ImFont* font, float size, float width);

}  // namespace vel::desk

// Figure rasterising: an engine figure (an SVG document of 520 by 340 user units) made safe,
// themed and drawn into straight-alpha RGBA pixels for the interface.
//
// Before the SVG reader sees a document its geometry is bounded (huge numbers clamped, far
// path coordinates clipped) and, for the dark theme, three greys of the figure style sheet
// are lightened and the ink of text on translucent fills turns light. Text is drawn only with the embedded DejaVu faces: the reader's font
// configuration knows no system font. The reader reads no file and no URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk {

// A rasterised figure: width x height pixels, R, G, B, A each, rows from the top, colours
// not premultiplied by alpha.
struct FigureRaster {
    std::uint32_t width = 0;   // 1 to 4096
    std::uint32_t height = 0;  // 1 to 4096
    std::vector<std::uint8_t> pixels;
};

// Draws a figure at `scale` (2.0 for the window, 1.0 for the self-test); none for an empty
// text or one the SVG reader refuses. Safe on any number of threads at once.
std::optional<FigureRaster> render_figure(std::string_view svg, bool dark, float scale);

// The document with the values of its geometry attributes bounded (d, x, y, r, cx, cy,
// x1, y1, x2, y2, rx, ry, width, height, points).
std::string bound_svg_geometry(std::string_view svg);
// A path's "d" value: unchanged when its M/L coordinates lie within 3000, else rewritten
// as polylines clipped to the figure widened by 4000 on every side; a path with other
// commands only has its numbers clamped.
std::string clip_path_data(std::string_view value);
// Every number run of the value passed through clamp_svg_number.
std::string clamp_svg_numbers(std::string_view value);
// Appends the number run to `out`: as written when it is within 100000 in size or does not
// read, else limited to +-100000; "0" for a value that overflows to infinity.
void clamp_svg_number(std::string_view run, std::string& out);
// x with at most two decimals and no trailing zeros ("4520", "1.5", "-0").
std::string float_text_trimmed(double x);

// The size of the smallest text of a figure, in SVG units: the least of the font sizes its
// style sheet and its attributes give ("font-size:13px", font-size="12"); 0 when it gives
// none.
float smallest_text_size(std::string_view svg);

// The dark theme's greys, and the ink of text on translucent fills turned light, applied to
// the whole text in this order.
std::string dark_figure_text(std::string_view svg);

// Builds, once per process, the font configuration the SVG reader draws text with: the
// embedded DejaVu Sans, Sans Bold and Sans Mono only; serif and sans-serif resolve to
// DejaVu Sans, monospace to DejaVu Sans Mono, anything else falls back to DejaVu Sans.
// It becomes the process's current fontconfig configuration and is never destroyed.
// Returns false when it could not be built (the figures then have no text).
bool figure_font_database();

}  // namespace vel::desk

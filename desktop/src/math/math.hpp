// Interface fonts and formula typesetting: the six embedded DejaVu faces and the font
// families built from them, and the layout of formula display trees into positioned text
// runs and shapes.
//
// Layout measures text with the fonts of a Dear ImGui font atlas and needs no window and no
// current ImGui context: the self-test lays every formula out off screen with it.
#pragma once

#include "json/json.hpp"
#include "math/font_set.hpp"

#include <imgui.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel::desk {

// ---- fonts -----------------------------------------------------------------------------

// One embedded TrueType file, byte for byte.
struct FontFace {
    std::string_view key;   // "sans", "bold", "mono", "serif", "serif-it", "serif-bf"
    std::string_view data;  // the file's bytes, in the program's read-only data
};

// The six faces in the order they are registered.
std::span<const FontFace> embedded_faces();
// The face of a key; empty data for a key that is not one of the six.
std::string_view face_data(std::string_view key);

// The faces of each family, in the order they are merged (the first face that has a glyph
// draws it): "proportional", "monospace", "bold", "italic", "math", "math-it", "math-bf".
// "italic" is DejaVu Sans Oblique, which is baked into the atlas and not embedded whole.
std::vector<std::string_view> family_faces(std::string_view family);

// Puts the families into the context's font atlas (its fonts replaced, so calling it twice
// gives the same atlas), read back from the atlas the build baked: one ImFont per family
// and size, the family's faces merged in order. The interface sizes are the text sizes the
// window uses; the formula families are baked once at math_bake_size. The atlas is marked
// built, but holds no pixels: the window uploads them from the baked data itself.
void install_fonts(ImGuiContext& context);
void install_fonts(ImFontAtlas& atlas);

// The font of a family at the baked size nearest to `size` (the largest for sizes above
// every baked one); null when the family was not installed in this atlas.
ImFont* family_font(const ImFontAtlas& atlas, std::string_view family, float size);

// ---- formula layout ----------------------------------------------------------------------

struct FormulaPoint {
    float x = 0;
    float y = 0;
};

// A laid-out run of text: its font, size and colour, shared between boxes.
struct TextRun {
    ImFont* font = nullptr;
    float size = 0;
    ImU32 color = 0;
    std::string text;
    float width = 0;
};

struct FormulaText {
    std::shared_ptr<const TextRun> run;
    FormulaPoint pos;  // top-left corner
};
struct FormulaRect {
    FormulaPoint min;
    FormulaPoint max;
};
struct FormulaPolyline {
    std::vector<FormulaPoint> points;
    float width = 0;
};
struct FormulaDot {
    FormulaPoint center;
    float radius = 0;
};
struct FormulaRing {
    FormulaPoint center;
    float radius = 0;
    float width = 0;
};
using FormulaItem = std::variant<FormulaText, FormulaRect, FormulaPolyline, FormulaDot, FormulaRing>;

// A laid-out formula: its drawables relative to the left end of its baseline (y grows
// downwards), its advance and its height above and depth below the baseline.
struct FormulaBox {
    std::vector<FormulaItem> items;
    float width = 0;
    float ascent = 0;
    float descent = 0;
    bool single_char = false;
};

struct FormulaStyle {
    float size = 0;       // F
    float base_size = 0;  // B, the size of the whole formula
    bool display_style = false;
};

// The fonts and colours shared by every nested call of one layout.
struct FormulaContext {
    const ImFontAtlas* fonts = nullptr;
    ImU32 math_color = 0;
    ImU32 prose_color = 0;
    // No text of the layout is set smaller: a script, a fraction's part, a root's index or a
    // limit that would be is set at this size (and spaced for it) instead. 0 sets every part
    // at the size its place gives it.
    float min_size = 0;
};

// Lays a validated tree out (see read_formula); an unknown tag gives the empty box.
FormulaBox layout_formula(const FormulaContext& ctx, const Json& node, FormulaStyle style);
// Moves every item of `source` into `target` shifted by (dx, dy) and widens target's ascent
// and descent to hold it; target's width is left alone.
void place_box(FormulaBox& target, FormulaBox&& source, float dx, float dy);
// One text run in a family ("math", "math-it", "math-bf", "proportional"/"prose"), with
// heights estimated from its characters.
FormulaBox layout_text(const FormulaContext& ctx, std::string_view text, std::string_view family, float size,
                       ImU32 color);

// The per-tag workers.
FormulaBox layout_row(const FormulaContext& ctx, const JsonArray& children, FormulaStyle style);
FormulaBox layout_fraction(const FormulaContext& ctx, const Json& numerator, const Json& denominator, bool bar,
                           FormulaStyle style);
FormulaBox layout_root(const FormulaContext& ctx, const Json& radicand, const Json* index, FormulaStyle style);
FormulaBox layout_scripts(const FormulaContext& ctx, const Json& base, const Json* sub, const Json* sup,
                          FormulaStyle style);
FormulaBox layout_delimited(const FormulaContext& ctx, std::string_view open, std::string_view close, float size,
                            FormulaBox body);
FormulaBox stretch_delimiter(const FormulaContext& ctx, std::string_view text, float ascent, float descent,
                             float size);
enum class ArcSide { left, right };
std::vector<FormulaPoint> arc_points(float top, float bottom, float width, ArcSide side);
FormulaBox layout_big_operator(const FormulaContext& ctx, std::string_view op, const Json* lower, const Json* upper,
                               FormulaStyle style);
FormulaBox layout_accent(const FormulaContext& ctx, std::string_view accent, const Json& body, FormulaStyle style);
FormulaBox layout_matrix(const FormulaContext& ctx, const Json& rows, std::string_view open, std::string_view close,
                         float size, float base_size, std::string_view align);
// ["g", nodes].
Json wrap_group(JsonArray nodes);

// The script size of a style: max(0.71 F, 0.5 B).
float script_size(FormulaStyle style);
// A size no smaller than the context's smallest.
float legible_size(const FormulaContext& ctx, float size);

// The smallest size a formula of the window is set at: every letter of a formula is at
// least as tall as the same letter ('x', 'H') of the smallest text the window draws
// elsewhere, which the interface families' faces and sizes give.
float smallest_formula_size();

// ---- the off-screen check ------------------------------------------------------------------

struct FormulaExtent {
    float width = 0;
    float ascent = 0;
    float descent = 0;
};

// Validates a tree and lays it out at size z in display style; the validator's message, or
// "empty or not finite: W x A+D" for a box that is not finite or has no width.
std::expected<FormulaExtent, std::string> check_formula(const ImFontAtlas& fonts, const Json& tree, float size);

}  // namespace vel::desk

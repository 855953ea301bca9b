// Formula layout, the constructions drawn rather than typed: delimiters that stretch to
// what they enclose (drawn as polylines, since no face has glyphs of every height), big
// operators with limits, accents, and matrices.
#include "math/layout_private.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vel::desk {

using namespace detail;

namespace {

FormulaBox glyph(const FormulaContext& ctx, std::string_view text, float size) {
    return layout_text(ctx, text, "math", size, ctx.math_color);
}

// A row of boxes left to right: width the sum, heights the maxima.
void append(FormulaBox& row, FormulaBox&& box) {
    // Both widths are read before the box is moved away. The row's width serves as the pen
    // position, so a caller can leave a gap between boxes by adding to it.
    const float x = row.width;
    const float w = box.width;
    place_box(row, std::move(box), x, 0);
    row.width = x + w;
}

// Integral signs get their own scale and extents, and keep their limits at the side even in
// display style.
bool is_integral(std::string_view op) {
    return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯";
}

}  // namespace

// Samples the arc at 17 points, y growing downwards from top to bottom. Half a sine wave gives the
// bulge: zero at both ends, 0.45 of the width in the middle. With width 10, a left arc runs from x
// = 7 at the ends to 2.5 at the middle, and a right arc from 3 to 7.5.
std::vector<FormulaPoint> arc_points(float top, float bottom, float width, ArcSide side) {
    std::vector<FormulaPoint> points;
    points.reserve(17);
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        const float bulge = 0.45f * width * std::sin(std::numbers::pi_v<float> * t);
        const float y = top + t * (bottom - top);
        const float x = side == ArcSide::left ? 0.7f * width - bulge : 0.3f * width + bulge;
        points.push_back({x, y});
    }
    return points;
}

// Draws from A above the baseline to D below it, so y runs from -A to D. The width depends on the
// font size F alone, which keeps tall delimiters as narrow as short ones. A text with no shape
// here comes back as an ordinary glyph of size F and does not stretch.
FormulaBox stretch_delimiter(const FormulaContext& ctx, std::string_view text, float A, float D, float F) {
    const float w = 0.45f * F;
    // The floor keeps strokes from thinning out at small sizes; it takes over below a size of
    // about 17.
    const float sw = std::fmax(0.075f * F, 1.3f);
    // The middle of the span, where angle brackets and braces have their tips. It lies off the
    // baseline unless A equals D: A = 30 and D = 10 give -10.
    const float m = (D - A) / 2;
    std::vector<std::vector<FormulaPoint>> lines;
    if (text == "(") lines.push_back(arc_points(-A, D, w, ArcSide::left));
    else if (text == ")") lines.push_back(arc_points(-A, D, w, ArcSide::right));
    else if (text == "[") lines.push_back({{0.8f * w, -A}, {0.35f * w, -A}, {0.35f * w, D}, {0.8f * w, D}});
    else if (text == "]") lines.push_back({{0.2f * w, -A}, {0.65f * w, -A}, {0.65f * w, D}, {0.2f * w, D}});
    else if (text == "⌈") lines.push_back({{0.8f * w, -A}, {0.35f * w, -A}, {0.35f * w, D}});
    else if (text == "⌊") lines.push_back({{0.35f * w, -A}, {0.35f * w, D}, {0.8f * w, D}});
    else if (text == "⌉") lines.push_back({{0.2f * w, -A}, {0.65f * w, -A}, {0.65f * w, D}});
    else if (text == "⌋") lines.push_back({{0.65f * w, -A}, {0.65f * w, D}, {0.2f * w, D}});
    else if (text == "‖") {
        lines.push_back({{0.35f * w, -A}, {0.35f * w, D}});
        lines.push_back({{0.65f * w, -A}, {0.65f * w, D}});
    } else if (text == "|") lines.push_back({{0.5f * w, -A}, {0.5f * w, D}});
    else if (text == "⟨") lines.push_back({{0.8f * w, -A}, {0.25f * w, m}, {0.8f * w, D}});
    else if (text == "⟩") lines.push_back({{0.2f * w, -A}, {0.75f * w, m}, {0.2f * w, D}});
    else if (text == "{" || text == "}") {
        // A brace: straight flanks, a smooth step into the tip at the middle and into the
        // hooks at both ends.
        std::vector<FormulaPoint> points;
        // 48 steps put point 24 exactly on the middle, so the tip is not cut off between two
        // samples.
        points.reserve(49);
        const float half = (A + D) / 2;
        for (int i = 0; i <= 48; ++i) {
            const float y = -A + (static_cast<float>(i) / 48.0f) * (A + D);
            // Distance from the middle as a fraction of half the height: 0 at the tip, 1 at both
            // ends. The cap absorbs rounding at the ends.
            const float r = std::fmin(1.0f, std::fabs(y - m) / half);
            // The place across the width for an opening brace; a closing one mirrors it below. The
            // flanks stay at 0.45, the ends ease out to 0.82 and the tip eases in to 0.08. The
            // cubic is flat at both of its ends, so the curves join the flanks without a corner.
            float u = 0.45f;
            if (r > 0.82f) {
                const float q = (r - 0.82f) / 0.18f;
                u = 0.45f + 0.37f * (3 - 2 * q) * q * q;
            } else if (r < 0.18f) {
                const float q = (0.18f - r) / 0.18f;
                u = 0.45f - 0.37f * (3 - 2 * q) * q * q;
            }
            points.push_back({text == "{" ? u * w : (1 - u) * w, y});
        }
        lines.push_back(std::move(points));
    } else return glyph(ctx, text, F);

    FormulaBox box;
    for (auto& points : lines) box.items.push_back(FormulaPolyline{std::move(points), sw});
    box.width = w;
    box.ascent = A;
    box.descent = D;
    return box;
}

FormulaBox layout_delimited(const FormulaContext& ctx, std::string_view open, std::string_view close, float F,
                            FormulaBox body) {
    // Ordinary glyphs serve until the body is taller than 1.15 F, and drawn delimiters take over
    // from there. At F = 20 the change comes above a height of 23.
    const float H = body.ascent + body.descent;
    const bool tall = H > 1.15f * F;
    // The minima keep a drawn delimiter at about letter height on a side where the body is
    // shallow. With F = 20, ascent 5 and descent 25, a becomes 14.8 and the delimiter reaches 16.4
    // up and 26.6 down, margins included.
    const float a = std::fmax(body.ascent, 0.74f * F);
    const float d = std::fmax(body.descent, 0.22f * F);
    auto delimiter = [&](std::string_view text) {
        if (text.empty()) return space_box(0.05f * F);
        if (tall) return stretch_delimiter(ctx, text, a + 0.08f * F, d + 0.08f * F, F);
        return glyph(ctx, text, F);
    };
    const float gap = (tall ? 0.1f : 0.04f) * F;
    FormulaBox box;
    append(box, delimiter(open));
    box.width += gap;
    append(box, std::move(body));
    box.width += gap;
    append(box, delimiter(close));
    return box;
}

// Either limit may be a null pointer or a JSON null; both mean that there is none.
FormulaBox layout_big_operator(const FormulaContext& ctx, std::string_view op, const Json* lower, const Json* upper,
                               FormulaStyle style) {
    const float F = style.size;
    const FormulaStyle limit_style{legible_size(ctx, script_size(style)), style.base_size, false};
    std::optional<FormulaBox> lo, up;
    if (lower != nullptr && !lower->is_null()) lo = layout_formula(ctx, *lower, limit_style);
    if (upper != nullptr && !upper->is_null()) up = layout_formula(ctx, *upper, limit_style);

    const bool integral = is_integral(op);
    FormulaBox sign;
    bool stacked;
    // Counts characters, not bytes: a sign such as ∑ takes several bytes in UTF-8 and would
    // otherwise pass for a word. Words keep their limits above and below even outside display
    // style.
    if (characters(op).size() >= 2) {
        sign = glyph(ctx, op, F);  // "lim", "max": a word, not enlarged
        stacked = true;
    } else {
        const float f = style.display_style ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
        FormulaBox g = glyph(ctx, op, f * F);
        // Extents are set as fixed shares of the enlarged size, and the limits are placed against
        // them. For a display ∑ at F = 20, A is 22.33 and D 7.25, so dy is 1.54. The sign then
        // reaches 20.79 up and 8.79 down, with its middle 6 above the baseline, which is 0.3 F.
        const float A = (integral ? 0.93f : 0.77f) * f * F;
        const float D = (integral ? 0.26f : 0.25f) * f * F;
        const float dy = (A - D) / 2 - 0.3f * F;  // centres the sign on the math axis
        const float gw = g.width;
        place_box(sign, std::move(g), 0, dy);
        sign.width = gw;
        sign.ascent = A - dy;
        sign.descent = D + dy;
        stacked = !integral && style.display_style;
    }

    // Measured before the boxes are moved into place below.
    const float ow = sign.width, oa = sign.ascent, od = sign.descent;
    const float uw = up ? up->width : 0, lw = lo ? lo->width : 0;
    FormulaBox box;
    if (stacked) {
        const float W = std::fmax(std::fmax(ow, lw), uw);
        place_box(box, std::move(sign), (W - ow) / 2, 0);
        if (up) {
            const float ud = up->descent;
            // Adding the limit's own descent leaves its lower edge 0.12 F above the sign, however
            // deep it reaches. The lower limit mirrors this with its ascent.
            place_box(box, std::move(*up), (W - uw) / 2, -(oa + 0.12f * F + ud));
        }
        if (lo) {
            const float la = lo->ascent;
            place_box(box, std::move(*lo), (W - lw) / 2, 0.12f * F + od + la);
        }
        box.width = W + 0.1f * F;
    } else {
        place_box(box, std::move(sign), 0, 0);
        if (up) {
            const float e = integral ? 0.0f : 0.04f * F;
            const float ud = up->descent;
            // The descent counts for at most 0.1 F here, so a deep upper limit does not climb far
            // above the sign.
            place_box(box, std::move(*up), ow + e, -(oa - 0.35f * F + std::fmin(ud, 0.1f * F)));
        }
        if (lo) {
            const float h = integral ? 0.18f * F : 0.0f;  // tucked under the slanted sign
            const float la = lo->ascent;
            place_box(box, std::move(*lo), ow - h, od - 0.1f * F + 0.5f * la);
        }
        // The limits share one column, so the wider one counts. The shift e of the upper limit is
        // not added; it comes out of the closing 0.12 F.
        box.width = ow + std::fmax(std::fmax(0.0f, uw), lw) + 0.12f * F;
    }
    return box;
}

FormulaBox layout_accent(const FormulaContext& ctx, std::string_view accent, const Json& body, FormulaStyle style) {
    const float F = style.size;
    FormulaBox box = layout_formula(ctx, body, style);
    const float T = box.ascent + 0.1f * F;
    const float w = std::fmax(0.05f * F, 1.0f);
    // An italic letter leans right: its accent sits further right than the middle.
    const float cx = box.width / 2 + (box.single_char ? 0.08f * F : 0.0f);
    // Half the accent's width. A narrow letter still gets a readable mark, which may overhang
    // since the box is not widened, and a long body does not stretch it without end. At F = 20 the
    // range is 3.6 to 40.
    const float hw = std::clamp(0.45f * box.width, 0.18f * F, 2.0f * F);

    if (accent == "hat") box.items.push_back(FormulaPolyline{{{cx - hw, -T}, {cx, -T - 0.16f * F}, {cx + hw, -T}}, w});
    else if (accent == "bar") box.items.push_back(FormulaRect{{cx - hw, -T - w}, {cx + hw, -T}});
    else if (accent == "vec") {
        const float y = -T - 0.08f * F;
        box.items.push_back(FormulaPolyline{{{cx - hw, y}, {cx + hw, y}}, w});
        box.items.push_back(FormulaPolyline{
            {{cx + hw - 0.12f * F, y - 0.08f * F}, {cx + hw, y}, {cx + hw - 0.12f * F, y + 0.08f * F}}, w});
    } else if (accent == "dot") box.items.push_back(FormulaDot{{cx, -T - 0.06f * F}, 0.055f * F});
    else if (accent == "ddot") {
        box.items.push_back(FormulaDot{{cx - 0.12f * F, -T - 0.06f * F}, 0.055f * F});
        box.items.push_back(FormulaDot{{cx + 0.12f * F, -T - 0.06f * F}, 0.055f * F});
    } else if (accent == "ring") box.items.push_back(FormulaRing{{cx, -T - 0.09f * F}, 0.08f * F, 0.8f * w});
    else {
        // An accent name not matched above ends up here as a tilde: one full sine period, rising
        // first.
        std::vector<FormulaPoint> wave;
        for (int i = 0; i <= 12; ++i) {
            const float fi = static_cast<float>(i);
            wave.push_back({cx - hw + (fi / 12) * 2 * hw,
                            -(T + 0.08f * F) - 0.06f * F * std::sin(2 * std::numbers::pi_v<float> * fi / 12)});
        }
        box.items.push_back(FormulaPolyline{std::move(wave), w});
    }
    // One allowance for all accents, so the same body gets the same height under each of them.
    box.ascent = std::fmax(box.ascent, T + 0.22f * F);
    // Otherwise a second accent laid over this box would be shifted for the slant again.
    box.single_char = false;
    return box;
}

// Aligns cells flush left for "l", alternately right and left by column for "rl", and centred for
// anything else. A row that is not an array becomes an empty row that still takes up height, and a
// short row leaves its last columns blank.
FormulaBox layout_matrix(const FormulaContext& ctx, const Json& rows_value, std::string_view open,
                         std::string_view close, float F, float B, std::string_view align) {
    const FormulaStyle cell_style{F, B, false};
    std::vector<std::vector<FormulaBox>> cells;
    if (rows_value.is_array())
        for (const Json& row : rows_value.items()) {
            std::vector<FormulaBox>& out = cells.emplace_back();
            if (row.is_array())
                for (const Json& cell : row.items()) out.push_back(layout_formula(ctx, cell, cell_style));
        }

    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    std::vector<float> column_width(columns, 0.0f);
    std::vector<float> row_ascent, row_descent;
    float H = 0;
    for (const auto& row : cells) {
        // Minimum extents, so that rows of low or missing cells keep an even spacing.
        float a = 0.7f * F, d = 0.2f * F;
        for (std::size_t j = 0; j < row.size(); ++j) {
            column_width[j] = std::fmax(column_width[j], row[j].width);
            a = std::fmax(a, row[j].ascent);
            d = std::fmax(d, row[j].descent);
        }
        row_ascent.push_back(a);
        row_descent.push_back(d);
        H += a + d;
    }
    if (cells.size() > 1) H += 0.28f * F * static_cast<float>(cells.size() - 1);
    // Distance from the block's upper edge to the baseline. Two minimal rows at F = 20 give H =
    // 41.6 and top = 26.8, so the row baselines fall at -12.8 and 10.8 and the block ends 14.8
    // below.
    const float top = 0.3f * F + H / 2;  // the block is centred on the math axis

    auto gap_after = [&](std::size_t j) {
        if (align == "l") return F;
        if (align == "rl") return j % 2 == 0 ? F : 0.0f;
        return 0.8f * F;
    };
    FormulaBox block;
    float y = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const float baseline = y - top + row_ascent[i];
        float x = 0;
        for (std::size_t j = 0; j < columns; ++j) {
            if (j < cells[i].size()) {
                FormulaBox& cell = cells[i][j];
                float cx;
                if (align == "l") cx = x;
                else if (align == "rl") cx = j % 2 == 0 ? x + column_width[j] - cell.width : x;
                else cx = x + (column_width[j] - cell.width) / 2;
                place_box(block, std::move(cell), cx, baseline);
            }
            // Advances past missing cells too, and by the same gaps that the total width is summed
            // from below; the two must stay in step.
            x += column_width[j];
            if (j + 1 < columns) x += gap_after(j);
        }
        y += row_ascent[i] + row_descent[i] + 0.28f * F;
    }
    float width = 0;
    for (std::size_t j = 0; j < columns; ++j) width += column_width[j] + (j + 1 < columns ? gap_after(j) : 0.0f);
    block.width = width;
    block.ascent = std::fmax(block.ascent, top);
    block.descent = std::fmax(block.descent, H - top);

    if (open.empty() && close.empty()) return block;
    // Delimiters are stretched here even for a single low row, unlike in layout_delimited. When
    // just one is given, the other side still gets its padding.
    const float A = block.ascent + 0.06f * F;
    const float D = block.descent + 0.06f * F;
    FormulaBox box;
    if (!open.empty()) append(box, stretch_delimiter(ctx, open, A, D, F));
    box.width += 0.18f * F;
    append(box, std::move(block));
    box.width += 0.18f * F;
    if (!close.empty()) append(box, stretch_delimiter(ctx, close, A, D, F));
    return box;
}

}  // namespace vel::desk

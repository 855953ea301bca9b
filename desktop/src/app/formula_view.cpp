// Formulas on screen: a capability's formula broken at its wide spaces and shrunk to fit,
// one condition per line, the plain equation runs where a tree cannot be used, and the
// painter that draws a laid-out box.
#include "app/widgets.hpp"

#include "num/num.hpp"

#include <imgui_internal.h>

#include <cmath>

namespace vel::desk {
namespace {

// The size a formula or a condition is set at, and the part of it a line may shrink to
// before it breaks. A condition is set in display style, as the formula is: a fraction
// in a line of text keeps its parts at the line's size, and its scripts above the smallest
// size, where parts of a script's size would have scripts of their own too small to read.
struct LineSizes {
    float size;
    float smallest;
};
constexpr LineSizes formula_sizes{21.0f, 0.7f};
constexpr LineSizes condition_sizes{15.5f, 0.75f};

FormulaBox lay(const FormulaContext& ctx, const Json& node, float size) {
    return layout_formula(ctx, node, {size, size, true});
}

Json space_node(double em) {
    JsonArray node;
    node.push_back(Json::string("s"));
    node.push_back(Json::number(em));
    return Json::array(std::move(node));
}

// The eq runs as one line: normal text centred, superscripts at the top, subscripts at the bottom.
void equation_runs(const std::vector<EqRun>& runs, ImU32 colour) {
    ImFont* normal = ui_font("proportional", 20.0f);
    ImFont* script = ui_font("proportional", 13.2f);
    if (normal == nullptr || script == nullptr) return;
    const float height = 20.0f * 1.2f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    float x = 0;
    for (const EqRun& run : runs) {
        const bool small = run.style == 1 || run.style == 2;
        ImFont* font = small ? script : normal;
        const float size = small ? 13.2f : 20.0f;
        const char* b = run.text.data();
        const char* e = b + run.text.size();
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, b, e);
        float y = (height - extent.y) / 2;
        if (run.style == 1) y = 0;
        if (run.style == 2) y = height - extent.y;
        list->AddText(font, size, ImVec2(origin.x + x, origin.y + y), colour, b, e);
        x += extent.x;
    }
    ImGui::Dummy(ImVec2(std::max(x, 1.0f), height));
    // Drawn by hand, so ImGui's log (copying a page as text) is told the line itself.
    if (ImGui::GetCurrentContext()->LogEnabled) {
        std::string line;
        for (const EqRun& run : runs) line += run.text;
        ImGui::LogRenderedText(nullptr, line.c_str(), line.c_str() + line.size());
    }
}

// Reserves an area for a box and paints it when visible, clipped a little outside the area.
void place(const FormulaBox& box, float width, float height, float top, ImU32 colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), height));
    if (!ImGui::IsItemVisible()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // A few points to the sides as well: an italic letter's ink reaches past its advance
    // (the tail of a "j" at the start of a line), into the margin around the formula.
    list->PushClipRect(ImVec2(at.x - 6, at.y - 2), ImVec2(at.x + width + 6, at.y + height + 2), true);
    paint_items(*list, box.items, colour, ImVec2(at.x, at.y + top + box.ascent));
    list->PopClipRect();
}

FormulaContext context(ImU32 colour) { return {ImGui::GetIO().Fonts, colour, colour, smallest_formula_size()}; }

bool has_tag(const Json& node, std::string_view tag) {
    return node.is_array() && !node.items().empty() && node.items()[0].is_string() && node.items()[0].as_string() == tag;
}

bool is_group(const Json& node) { return has_tag(node, "g") && node.items().size() >= 2 && node.items()[1].is_array(); }

// A space of an em or more: where a long formula may go on on the next line.
bool is_wide_space(const Json& node) {
    return has_tag(node, "s") && node.items().size() == 2 && node.items()[1].is_number() &&
           json_number_f64(node.items()[1].number_text()).value_or(0) >= 0.99;
}

bool is_opening(const Json& node) {
    if (!has_tag(node, "r") || node.items().size() < 2 || !node.items()[1].is_string()) return false;
    const std::string& text = node.items()[1].as_string();
    return text == "(" || text == "[" || text == "{";
}

// A product stays on one line: "6.2 × 10⁻⁶" is one number.
bool is_product(const Json& node) {
    if (node.items().size() < 2 || !node.items()[1].is_string()) return false;
    const std::string& text = node.items()[1].as_string();
    return text == "\u00d7" || text == "\u00b7" || text == "\u22c5" || text == "\u2217" || text == "\u2219" ||
           text == "\u00f7" || text == "*" || text == "/";
}

// The pieces a row may be broken into: a piece ends after a relation or a sum's operator
// that stands between two terms, after punctuation, and before each word of prose (a blank
// and the text up to the next blank). A line that ends in "+" or "=" plainly goes on; one
// that began with "−1524.5" would read as a negative number. An operator with nothing to
// its left (a sign) stays with what follows it.
std::vector<JsonArray> row_pieces(const JsonArray& children) {
    std::vector<JsonArray> pieces(1);
    const auto close = [&] {
        if (!pieces.back().empty()) pieces.emplace_back();
    };
    const Json* previous = nullptr;
    for (const Json& child : children) {
        const Json* before = previous;
        previous = &child;
        if (has_tag(child, "o")) {
            const bool between = before != nullptr && !has_tag(*before, "o") && !has_tag(*before, "p") &&
                                 !has_tag(*before, "s") && !is_opening(*before) && !is_product(child);
            pieces.back().push_back(child);
            if (between) close();
        } else if (has_tag(child, "t") && child.items().size() >= 2 && child.items()[1].is_string()) {
            const std::string& text = child.items()[1].as_string();
            std::size_t at = 0;
            while (at < text.size()) {
                // A word runs from its leading blanks to the next blank after a non-blank.
                std::size_t end = text.find_first_not_of(' ', at);
                end = end == std::string::npos ? text.size() : text.find(' ', end);
                if (end == std::string::npos) end = text.size();
                // Trailing blanks stay with the last word.
                if (text.find_first_not_of(' ', end) == std::string::npos) end = text.size();
                if (text[at] == ' ') close();
                JsonArray word;
                word.push_back(Json::string("t"));
                word.push_back(Json::string(text.substr(at, end - at)));
                pieces.back().push_back(Json::array(std::move(word)));
                at = end;
            }
        } else if (is_wide_space(child)) {
            // Where two parts of a formula meet: the next piece begins with the space, which
            // a line it begins drops.
            close();
            pieces.back().push_back(child);
        } else {
            pieces.back().push_back(child);
            if (has_tag(child, "p")) close();
        }
    }
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

// A piece that begins a line does without the space that parted it from the piece before.
void drop_leading_space(JsonArray& piece) {
    if (!piece.empty() && is_wide_space(piece.front())) piece.erase(piece.begin());
    if (!piece.empty() && has_tag(piece.front(), "t") && piece.front().items()[1].is_string()) {
        const std::string& text = piece.front().items()[1].as_string();
        const std::size_t first = text.find_first_not_of(' ');
        if (first != 0 && first != std::string::npos) {
            JsonArray word;
            word.push_back(Json::string("t"));
            word.push_back(Json::string(text.substr(first)));
            piece.front() = Json::array(std::move(word));
        }
    }
}

// Pieces into rows, each as long as fits at the formula size (measured whole, so that the
// spacing of an operator is that of its place in the row).
std::vector<JsonArray> fill_rows(const FormulaContext& ctx, std::vector<JsonArray> pieces, float avail, float size) {
    std::vector<JsonArray> rows;
    for (JsonArray& piece : pieces) {
        if (!rows.empty()) {
            JsonArray joined = rows.back();
            joined.insert(joined.end(), piece.begin(), piece.end());
            if (lay(ctx, wrap_group(joined), size).width <= avail) {
                rows.back() = std::move(joined);
                continue;
            }
        }
        drop_leading_space(piece);
        if (!piece.empty()) rows.push_back(std::move(piece));
    }
    return rows;
}

// A line shrunk to the width there is, to no less than its smallest size (nor the
// context's smallest): none when even that is too wide.
std::optional<FormulaBox> fitted(const FormulaContext& ctx, const Json& node, FormulaBox box, float avail,
                                 LineSizes sizes) {
    if (box.width <= avail) return box;
    const float smallest = std::max(sizes.size * sizes.smallest, ctx.min_size);
    float size = std::max(sizes.size * avail / box.width, smallest);
    box = lay(ctx, node, size);
    // Text widths do not scale exactly with the size (glyphs snap to pixels): a few steps
    // down close the last pixels.
    for (int step = 0; step < 4 && box.width > avail && box.width > 0 && size > smallest; ++step) {
        size = std::max(size * std::min(avail / box.width, 1.0f) * 0.995f, smallest);
        box = lay(ctx, node, size);
    }
    if (box.width > avail) return std::nullopt;
    return box;
}

// ["r", text].
Json upright(std::string_view text) { return Json::array({Json::string("r"), Json::string(std::string(text))}); }

// The children of a node as a row: a group's own children, any other node alone.
JsonArray row_of(const Json& node) {
    if (is_group(node)) return node.items()[1].items();
    return JsonArray{node};
}

// A part of a fraction or root written in a line: in parentheses unless it is one symbol.
void append_part(JsonArray& row, const Json& part) {
    JsonArray children = row_of(part);
    const bool bare = children.size() == 1 && (has_tag(children[0], "i") || has_tag(children[0], "n") ||
                                               has_tag(children[0], "k") || has_tag(children[0], "r"));
    if (!bare) row.push_back(upright("("));
    row.insert(row.end(), children.begin(), children.end());
    if (!bare) row.push_back(upright(")"));
}

// A construction that is too wide for the line, written out in a row that can break: a
// group's children, a delimited group between its delimiters as glyphs, a fraction as
// "(numerator)/(denominator)", a root as "√(radicand)", a script on a delimited group kept
// on its closing delimiter. None for anything else: a symbol or a word cannot break.
std::optional<JsonArray> opened(const Json& node) {
    if (!node.is_array()) return std::nullopt;
    if (is_group(node)) return node.items()[1].items();
    const JsonArray& items = node.items();
    if (has_tag(node, "d") && items.size() >= 4 && items[1].is_string() && items[2].is_string()) {
        JsonArray row;
        if (!items[1].as_string().empty()) row.push_back(upright(items[1].as_string()));
        for (Json& child : row_of(items[3])) row.push_back(std::move(child));
        if (!items[2].as_string().empty()) row.push_back(upright(items[2].as_string()));
        return row;
    }
    if (has_tag(node, "f") && items.size() >= 3) {
        JsonArray row;
        append_part(row, items[1]);
        row.push_back(Json::array({Json::string("o"), Json::string("/")}));
        append_part(row, items[2]);
        return row;
    }
    if (has_tag(node, "q") && items.size() == 2) {
        JsonArray row{upright("\u221a")};
        JsonArray children = row_of(items[1]);
        row.push_back(upright("("));
        row.insert(row.end(), children.begin(), children.end());
        row.push_back(upright(")"));
        return row;
    }
    if ((has_tag(node, "^") || has_tag(node, "_")) && items.size() == 3 && has_tag(items[1], "d")) {
        std::optional<JsonArray> base = opened(items[1]);
        if (!base || base->empty()) return std::nullopt;
        Json last = std::move(base->back());
        base->back() = Json::array({items[0], std::move(last), items[2]});
        return base;
    }
    return std::nullopt;
}

// The widest child of a row that opened() can write out: the row with it written out.
std::optional<JsonArray> open_widest(const FormulaContext& ctx, const JsonArray& row, float size) {
    std::optional<std::size_t> widest;
    float width = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!opened(row[i])) continue;
        const float w = lay(ctx, row[i], size).width;
        if (w > width) {
            width = w;
            widest = i;
        }
    }
    if (!widest) return std::nullopt;
    JsonArray out(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(*widest));
    std::optional<JsonArray> inner = opened(row[*widest]);
    for (Json& child : *inner) out.push_back(std::move(child));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(*widest) + 1, row.end());
    return out;
}

// A row broken into lines that fit at no less than the smallest size: at its own operators,
// punctuation and words first, then inside the widest construction that still does not fit,
// until every line fits. A line that cannot break further (one symbol wider than the card)
// is scaled to the card as the last resort, since a formula cut at the card's edge says
// something else.
void break_row(const FormulaContext& ctx, JsonArray row, float avail, LineSizes sizes, std::vector<FormulaBox>& lines,
               int depth = 0) {
    std::vector<JsonArray> pieces = row_pieces(row);
    for (JsonArray& line : fill_rows(ctx, std::move(pieces), avail, sizes.size)) {
        const Json node = wrap_group(line);
        if (std::optional<FormulaBox> box = fitted(ctx, node, lay(ctx, node, sizes.size), avail, sizes)) {
            lines.push_back(std::move(*box));
            continue;
        }
        std::optional<JsonArray> finer = depth < 16 ? open_widest(ctx, line, sizes.size) : std::nullopt;
        if (finer) {
            break_row(ctx, std::move(*finer), avail, sizes, lines, depth + 1);
            continue;
        }
        FormulaBox box = lay(ctx, node, sizes.size);
        float size = sizes.size * std::min(avail / std::max(box.width, 1e-3f), 1.0f);
        FormulaContext tight = ctx;
        tight.min_size = 0;
        box = lay(tight, node, size);
        for (int step = 0; step < 4 && box.width > avail && box.width > 0; ++step) {
            size *= std::min(avail / box.width, 1.0f) * 0.995f;
            box = lay(tight, node, size);
        }
        lines.push_back(std::move(box));
    }
}

std::vector<FormulaBox> typeset_lines(const FormulaContext& ctx, const Json& tree, float avail, LineSizes sizes) {
    avail = std::max(avail, 80.0f);
    std::vector<FormulaBox> lines;
    FormulaBox whole = lay(ctx, tree, sizes.size);
    if (whole.width <= avail) {
        lines.push_back(std::move(whole));
        return lines;
    }
    if (!is_group(tree)) {
        if (std::optional<FormulaBox> box = fitted(ctx, tree, std::move(whole), avail, sizes))
            lines.push_back(std::move(*box));
        else
            break_row(ctx, JsonArray{tree}, avail, sizes, lines);
        return lines;
    }
    std::vector<JsonArray> segments(1);
    for (const Json& child : tree.items()[1].items()) {
        if (is_wide_space(child) && !segments.back().empty()) {
            segments.emplace_back();
            continue;
        }
        segments.back().push_back(child);
    }
    if (segments.back().empty()) segments.pop_back();
    // Segments side by side while they fit, a wide space between them.
    std::vector<std::vector<std::size_t>> grouped;
    float c = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const float sw = lay(ctx, wrap_group(segments[i]), sizes.size).width;
        if (grouped.empty() || avail < sizes.size + c + sw) {
            grouped.emplace_back();
            c = 0;
        } else {
            c += sizes.size;
        }
        grouped.back().push_back(i);
        c += sw;
    }
    for (const std::vector<std::size_t>& line : grouped) {
        JsonArray nodes;
        for (std::size_t i : line) {
            if (!nodes.empty()) nodes.push_back(space_node(1.0));
            nodes.push_back(wrap_group(segments[i]));
        }
        const Json node = wrap_group(std::move(nodes));
        if (std::optional<FormulaBox> box = fitted(ctx, node, lay(ctx, node, sizes.size), avail, sizes)) {
            lines.push_back(std::move(*box));
            continue;
        }
        // Too wide even at the smallest size: the line breaks where its own row does (before
        // an operator, after punctuation, between the words of its prose), and inside what
        // is still too wide alone.
        JsonArray pieces;
        for (std::size_t i : line) {
            if (!pieces.empty()) pieces.push_back(space_node(1.0));
            for (const Json& child : segments[i]) pieces.push_back(child);
        }
        break_row(ctx, std::move(pieces), avail, sizes, lines);
    }
    return lines;
}

}  // namespace

void paint_items(ImDrawList& painter, const std::vector<FormulaItem>& items, ImU32 colour, ImVec2 o) {
    for (const FormulaItem& item : items) {
        if (const auto* text = std::get_if<FormulaText>(&item)) {
            const TextRun& run = *text->run;
            if (run.text.empty() || run.font == nullptr) continue;
            painter.AddText(run.font, run.size, ImVec2(o.x + text->pos.x, o.y + text->pos.y),
                            run.color != 0 ? run.color : colour, run.text.data(), run.text.data() + run.text.size());
        } else if (const auto* rect = std::get_if<FormulaRect>(&item)) {
            painter.AddRectFilled(ImVec2(o.x + rect->min.x, o.y + rect->min.y),
                                  ImVec2(o.x + rect->max.x, o.y + rect->max.y), colour);
        } else if (const auto* line = std::get_if<FormulaPolyline>(&item)) {
            if (line->width <= 0 || line->points.size() < 2) continue;
            std::vector<ImVec2> points;
            points.reserve(line->points.size());
            for (const FormulaPoint& p : line->points) points.emplace_back(o.x + p.x, o.y + p.y);
            painter.AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, line->width);
        } else if (const auto* dot = std::get_if<FormulaDot>(&item)) {
            painter.AddCircleFilled(ImVec2(o.x + dot->center.x, o.y + dot->center.y), dot->radius, colour);
        } else if (const auto* ring = std::get_if<FormulaRing>(&item)) {
            painter.AddCircle(ImVec2(o.x + ring->center.x, o.y + ring->center.y), ring->radius, colour, 0, ring->width);
        }
    }
}

std::vector<FormulaBox> formula_lines(const FormulaContext& ctx, const Json& tree, float avail) {
    return typeset_lines(ctx, tree, avail, formula_sizes);
}

std::vector<FormulaBox> condition_lines(const FormulaContext& ctx, const Json& tree, float avail) {
    return typeset_lines(ctx, tree, avail, condition_sizes);
}

void draw_formula(const CapData& cap, const Palette& palette) {
    if (!cap.math || cap.math->is_null() || !read_formula(*cap.math)) {
        equation_runs(cap.eq, palette.text);
        return;
    }
    const float avail = std::max(ImGui::GetContentRegionAvail().x, 80.0f);
    for (const FormulaBox& box : formula_lines(context(palette.text), *cap.math, avail))
        place(box, std::min(avail, box.width), box.ascent + box.descent + 4, 2, palette.text);
}

void formula_widget(ImU32 text, ImU32 accent, const Json* tree, const Json& condition) {
    if (tree == nullptr) {
        label("\u2022", "proportional", body_size, accent);
        ImGui::SameLine();
        wrapped_label(condition.is_string() ? condition.as_string() : write_json(condition), "proportional", body_size);
        return;
    }
    const FormulaContext ctx = context(text);
    const float top = ImGui::GetCursorPosY();
    const ImFont* font = ui_font("proportional", body_size);
    const float bullet_width =
        font == nullptr ? body_size / 2 : font->CalcTextSizeA(body_size, FLT_MAX, 0, "\u2022").x;
    const float avail = std::max(ImGui::GetContentRegionAvail().x - bullet_width - ImGui::GetStyle().ItemSpacing.x, 80.0f);
    const std::vector<FormulaBox> lines = condition_lines(ctx, *tree, avail);
    // The bullet stands on the first line's baseline, however tall that line is.
    const float bullet_baseline = font == nullptr ? body_size : font->Ascent * body_size / font->FontSize;
    const float drop = lines.empty() ? 0.0f : std::max(1 + lines.front().ascent - bullet_baseline, 0.0f);
    ImGui::SetCursorPosY(top + drop);
    label("\u2022", "proportional", body_size, accent);
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    ImGui::BeginGroup();
    for (const FormulaBox& box : lines) place(box, std::min(box.width, avail), box.ascent + box.descent + 2, 1, text);
    ImGui::EndGroup();
}

}  // namespace vel::desk

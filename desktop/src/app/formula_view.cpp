// Formulas on screen: a capability's formula broken at its wide spaces and shrunk to fit,
// one condition per line, the plain equation runs where a tree cannot be used, and the
// painter that draws a laid-out box.
#include "app/widgets.hpp"

#include "num/num.hpp"

#include <imgui_internal.h>

#include <cmath>

namespace vel::desk {
namespace {

constexpr float formula_size = 21.0f;
constexpr float smallest_formula = 0.7f;
constexpr float condition_size = 15.5f;
constexpr float smallest_condition = 0.75f;

FormulaBox lay(const FormulaContext& ctx, const Json& node, float size, bool display) {
    return layout_formula(ctx, node, {size, size, display});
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

// Reserves an area for a box and paints it when visible, clipped 2 points outside the area.
void place(const FormulaBox& box, float width, float height, float top, ImU32 colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), height));
    if (!ImGui::IsItemVisible()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(ImVec2(at.x - 2, at.y - 2), ImVec2(at.x + width + 2, at.y + height + 2), true);
    paint_items(*list, box.items, colour, ImVec2(at.x, at.y + top + box.ascent));
    list->PopClipRect();
}

FormulaContext context(ImU32 colour) { return {ImGui::GetIO().Fonts, colour, colour}; }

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
    avail = std::max(avail, 80.0f);
    std::vector<FormulaBox> lines;
    FormulaBox whole = lay(ctx, tree, formula_size, true);
    if (whole.width <= avail) {
        lines.push_back(std::move(whole));
        return lines;
    }
    std::vector<Json> line_nodes;
    const bool group = tree.is_array() && !tree.items().empty() && tree.items()[0].is_string() &&
                       tree.items()[0].as_string() == "g" && tree.items().size() == 2 && tree.items()[1].is_array();
    if (!group) {
        line_nodes.push_back(tree);
    } else {
        std::vector<JsonArray> segments(1);
        for (const Json& child : tree.items()[1].items()) {
            const bool wide_space = child.is_array() && child.items().size() == 2 && child.items()[0].is_string() &&
                                    child.items()[0].as_string() == "s" && child.items()[1].is_number() &&
                                    json_number_f64(child.items()[1].number_text()).value_or(0) >= 0.99;
            if (wide_space && !segments.back().empty()) {
                segments.emplace_back();
                continue;
            }
            segments.back().push_back(child);
        }
        if (segments.back().empty()) segments.pop_back();
        JsonArray current;
        float c = 0;
        for (JsonArray& segment : segments) {
            Json node = wrap_group(std::move(segment));
            const float sw = lay(ctx, node, formula_size, true).width;
            if (!current.empty() && avail < formula_size + c + sw) {
                line_nodes.push_back(wrap_group(std::move(current)));
                current = JsonArray();
                c = 0;
            }
            if (!current.empty()) {
                current.push_back(space_node(1.0));
                c += formula_size;
            }
            current.push_back(std::move(node));
            c += sw;
        }
        if (!current.empty()) line_nodes.push_back(wrap_group(std::move(current)));
    }
    for (const Json& node : line_nodes) {
        FormulaBox box = lay(ctx, node, formula_size, true);
        if (box.width > avail)
            box = lay(ctx, node, formula_size * std::max(avail / box.width, smallest_formula), true);
        lines.push_back(std::move(box));
    }
    return lines;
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
    label("\u2022", "proportional", body_size, accent);
    ImGui::SameLine();
    if (tree != nullptr) {
        const FormulaContext ctx = context(text);
        const float avail = std::max(ImGui::GetContentRegionAvail().x, 80.0f);
        FormulaBox box = lay(ctx, *tree, condition_size, false);
        if (box.width > avail)
            box = lay(ctx, *tree, std::max(condition_size * avail / box.width, condition_size * smallest_condition), false);
        place(box, std::min(box.width, avail), box.ascent + box.descent + 2, 1, text);
        return;
    }
    wrapped_label(condition.is_string() ? condition.as_string() : write_json(condition), "proportional", body_size);
}

}  // namespace vel::desk

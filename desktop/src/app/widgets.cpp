// The building blocks every page uses: labels in a family and size, links, cards drawn
// behind their content, and areas of a fixed width that ImGui's layout wraps text in.
#include "app/widgets.hpp"

#include <imgui_internal.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace vel::desk {
namespace {

struct OpenArea {
    ImVec2 start;
    float saved_work_max = 0;
    float saved_content_max = 0;
};
std::vector<OpenArea> areas;

struct OpenFrame {
    std::unique_ptr<ImDrawListSplitter> splitter;
    ImVec2 start;
    float width = 0;
    FrameLook look;
};
std::vector<OpenFrame> frames;

// Pushes a font scaled to `size`; ImGui bakes each face at a few sizes only.
struct ScaledFont {
    ImFont* font = nullptr;
    float saved_scale = 1;
    ScaledFont(std::string_view family, float size) : font(ui_font(family, size)) {
        if (font == nullptr) return;
        saved_scale = font->Scale;
        font->Scale = size / font->FontSize;
        ImGui::PushFont(font);
    }
    ~ScaledFont() {
        if (font == nullptr) return;
        ImGui::PopFont();
        font->Scale = saved_scale;
    }
};

}  // namespace

void begin_area(float width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    OpenArea area{ImGui::GetCursorScreenPos(), window->WorkRect.Max.x, window->ContentRegionRect.Max.x};
    areas.push_back(area);
    window->WorkRect.Max.x = area.start.x + width;
    window->ContentRegionRect.Max.x = area.start.x + width;
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
}

ImVec2 end_area() {
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const OpenArea area = areas.back();
    areas.pop_back();
    window->WorkRect.Max.x = area.saved_work_max;
    window->ContentRegionRect.Max.x = area.saved_content_max;
    return ImGui::GetItemRectSize();
}

void begin_frame(const FrameLook& look) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    OpenFrame frame{std::make_unique<ImDrawListSplitter>(), ImGui::GetCursorScreenPos(),
                    look.width > 0 ? look.width : ImGui::GetContentRegionAvail().x, look};
    frame.splitter->Split(list, 2);
    frame.splitter->SetCurrentChannel(list, 1);
    ImGui::SetCursorScreenPos(ImVec2(frame.start.x + look.margin.x, frame.start.y + look.margin.y));
    begin_area(std::max(frame.width - 2 * look.margin.x, 1.0f));
    frames.push_back(std::move(frame));
}

ImVec2 end_frame() {
    const ImVec2 inner = end_area();
    OpenFrame frame = std::move(frames.back());
    frames.pop_back();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 max(frame.start.x + frame.width, frame.start.y + inner.y + 2 * frame.look.margin.y);
    frame.splitter->SetCurrentChannel(list, 0);
    if ((frame.look.fill & IM_COL32_A_MASK) != 0) list->AddRectFilled(frame.start, max, frame.look.fill, frame.look.rounding);
    if (frame.look.stroke_width > 0)
        list->AddRect(frame.start, max, frame.look.stroke, frame.look.rounding, 0, frame.look.stroke_width);
    frame.splitter->Merge(list);
    // The frame as one item, so that the layout continues under it.
    ImGui::SetCursorScreenPos(frame.start);
    ImGui::Dummy(ImVec2(frame.width, max.y - frame.start.y));
    return ImVec2(frame.width, max.y - frame.start.y);
}

void begin_card(const Palette& palette) { begin_frame({palette.card, palette.border, 1.0f, 10.0f, ImVec2(16, 16)}); }
void end_card() { end_frame(); }

void space(float points) {
    // ImGui adds its item spacing after every item; a space is exactly the points asked.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

void label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour) {
    ScaledFont font(family, size);
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (colour) ImGui::PopStyleColor();
}

void wrapped_label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour) {
    ImGui::PushTextWrapPos(0.0f);
    label(text, family, size, colour);
    ImGui::PopTextWrapPos();
}

void section_label(ImU32 colour, std::string_view text) { label(upper_case(text), "bold", 11.5f, colour); }

bool link(std::string_view text, float size, ImU32 colour, std::string_view id) {
    ScaledFont font("proportional", size);
    const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string button_id = std::string("##link") + std::string(id) + std::string(text);
    const bool clicked = ImGui::InvisibleButton(button_id.c_str(), ImVec2(std::max(extent.x, 1.0f), extent.y));
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddText(at, colour, text.data(), text.data() + text.size());
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        list->AddLine(ImVec2(at.x, at.y + extent.y), ImVec2(at.x + extent.x, at.y + extent.y), colour);
    }
    return clicked;
}

void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

std::string upper_case(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

}  // namespace vel::desk

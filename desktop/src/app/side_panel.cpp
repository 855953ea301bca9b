// The side panel: the search box over the built-in model and, under it, the ranked hits of
// the search text or, while the text is blank, the model's catalogue tree.
#include "app/widgets.hpp"

#include "num/num.hpp"

#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

namespace vel::desk {
namespace {

constexpr std::size_t hit_limit = 60;

// One line of a single-line list: cut with "…" where it does not fit.
void line_label(const std::string& text, float size, ImU32 colour) {
    const float width = ImGui::GetContentRegionAvail().x;
    label(ellipsized(text, ui_font("proportional", size), size, width), "proportional", size, colour);
}

void hit_row(const SearchHit& hit, ImU32 text, ImU32 muted) {
    line_label(hit.title, body_size, text);
    line_label(hit.model_name + " \u00b7 " + hit.topic, small_size, muted);
}

// Frames left in which a revealed entry is scrolled to the centre: the frame its section
// opens lays the entries out, but the list's scroll range only grows to hold them on the
// next, so the request is made in both.
int centre_frames = 0;

// The hit list; the index of a clicked hit.
std::optional<std::size_t> hit_list(AppState& app, const Palette& palette, const std::vector<SearchHit>& hits) {
    std::optional<std::size_t> clicked;
    if (hits.empty()) {
        wrapped_label("Nothing matches. Try fewer or shorter words.", "proportional", body_size, palette.muted);
        return clicked;
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool selected = i == app.selection;
        ImU32 fill = 0;
        if (selected) {
            const double factor = app.dark ? 0.22 : 0.10;
            ImU32 c = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double v = static_cast<double>((palette.accent >> shift) & 0xff) * factor + 0.5;
                c |= static_cast<ImU32>(std::clamp(v, 0.0, 255.0)) << shift;
            }
            // ImGui blends straight alpha: the premultiplied tint is drawn as its colour at
            // that alpha.
            ImVec4 f = ImGui::ColorConvertU32ToFloat4(c);
            if (f.w > 0) f = ImVec4(f.x / f.w, f.y / f.w, f.z / f.w, f.w);
            fill = ImGui::ColorConvertFloat4ToU32(f);
        }
        const ImVec2 start = ImGui::GetCursorScreenPos();
        begin_frame({fill, 0, 0, 6.0f, ImVec2(8, 5)});
        hit_row(hits[i], palette.text, palette.muted);
        const ImVec2 size = end_frame();
        ImGui::SetCursorScreenPos(start);
        if (ImGui::InvisibleButton("##hit", size)) clicked = i;
        if (hits.size() > 1 && selected) ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(start, ImVec2(start.x + size.x, start.y + size.y)));
        ImGui::PopID();
    }
    return clicked;
}

struct TreePick {
    std::optional<std::string> capability;
    bool overview = false;
};

void catalogue_tree(const IndexModel& model, const std::optional<ModelKey>& current,
                    const std::optional<ModelKey>& reveal, const Palette& palette, TreePick& pick) {
    std::size_t total = 0;
    for (const IndexTopic& topic : model.topics) total += topic.caps.size();
    if (link("Overview \u00b7 " + std::to_string(total) + " capabilities", body_size, palette.accent, "overview"))
        pick.overview = true;
    space(4);
    ImFont* font = ui_font("proportional", 13.5f);
    for (const IndexTopic& topic : model.topics) {
        bool holds = false;
        if (reveal && reveal->first == model.id)
            for (const CapabilityRow& row : topic.caps) holds = holds || row.id == reveal->second;
        if (holds) ImGui::SetNextItemOpen(true);
        if (font != nullptr) ImGui::PushFont(font);
        ImGui::PushStyleColor(ImGuiCol_Text, palette.muted);
        // A quiet header: the topic names read as a list, not as a stack of buttons.
        ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        const bool open = ImGui::CollapsingHeader((topic.name + "##" + model.id + "/" + topic.name).c_str());
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
        if (open) {
            for (const CapabilityRow& row : topic.caps) {
                const bool selected = current && current->first == model.id && current->second == row.id;
                ImGui::Indent(22);
                // The title is drawn over the selectable, cut with "…" where it is too long.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const float width = ImGui::GetContentRegionAvail().x;
                if (ImGui::Selectable(("##" + row.id).c_str(), selected, 0, ImVec2(0, 13.5f))) pick.capability = row.id;
                const std::string shown = ellipsized(row.title, font, 13.5f, width);
                ImGui::GetWindowDrawList()->AddText(font, 13.5f, at, ImGui::GetColorU32(ImGuiCol_Text), shown.c_str());
                if (shown.size() != row.title.size()) hover_text(row.title);
                if (selected && centre_frames > 0) ImGui::SetScrollHereY(0.5f);
                ImGui::Unindent(22);
            }
        }
        if (font != nullptr) ImGui::PopFont();
    }
}

}  // namespace

void search_panel(AppState& app, const Palette& palette) {
    const ImGuiID box = ImGui::GetID("##search");
    const bool had_focus = ImGui::GetActiveID() == box;
    if (app.focus_search) {
        ImGui::SetKeyboardFocusHere();
        app.focus_search = false;
    }
    const bool escape = had_focus && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5.75f));
    const bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search_text);
    ImGui::PopStyleVar();
    const bool lost_focus = ImGui::IsItemDeactivated();
    if (changed) app.selection = 0;
    if (escape) {
        // ImGui's own Escape reverts the edit; here it empties the box.
        app.search_text.clear();
        app.selection = 0;
    }
    const std::vector<SearchHit> hits = search_model(app.search_text, hit_limit);
    if (had_focus) {
        if (ImGui::IsKeyPressed(SDL_SCANCODE_DOWN, true) && app.selection + 1 < hits.size()) ++app.selection;
        if (ImGui::IsKeyPressed(SDL_SCANCODE_UP, true) && app.selection > 0) --app.selection;
    }
    const bool enter =
        ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, false) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_ENTER, false);
    if (lost_focus && enter && app.selection < hits.size()) {
        const SearchHit hit = hits[app.selection];
        open_capability(app, hit.model, hit.key, true);
    }
    space(6);
    ImGui::BeginChild("##side_list", ImVec2(0, 0), false);
    if (!trim_white_space(app.search_text).empty()) {
        if (auto clicked = hit_list(app, palette, hits)) {
            const SearchHit hit = hits[*clicked];
            open_capability(app, hit.model, hit.key, true);
        }
    } else {
        const std::optional<ModelKey> reveal = std::exchange(app.reveal, std::nullopt);
        if (reveal) centre_frames = 2;
        std::optional<ModelKey> current;
        if (const CapabilityView* view = app.capability()) current = ModelKey(view->model->id, view->key);
        TreePick pick;
        for (const IndexModel& model : catalogue())
            if (model.id == builtin_models()[0].id) catalogue_tree(model, current, reveal, palette, pick);
        centre_frames = std::max(centre_frames - 1, 0);
        if (pick.capability) {
            open_capability(app, builtin_models()[0].id, *pick.capability, true);
            app.reveal.reset();
        } else if (pick.overview) {
            app.view = OverviewView{std::string(builtin_models()[0].id)};
            app.scroll_to_top = true;
        }
    }
    ImGui::EndChild();
}

}  // namespace vel::desk

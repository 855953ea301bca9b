// One frame: the result channel drained first, then the shortcuts, the top bar, the side
// panel, the central page column and the About window.
#include "app/window.hpp"

#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

#include <cmath>

namespace vel::desk {
namespace {

constexpr float top_bar_height = 26.0f + 2 * 9.0f + 1.0f;
constexpr float side_initial_width = 330.0f;
constexpr ImGuiWindowFlags region_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus;

// True when `key` went down in this frame (fresh presses only: a held key's repeats are
// not presses). The press is taken away from every widget when `consume` is set.
bool fresh_press(int key, bool consume) {
    ImGuiIO& io = ImGui::GetIO();
    if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown) || io.KeysDownDuration[key] != 0.0f) return false;
    // A duration just past zero reads as held since the last frame: neither pressed nor
    // repeating, and the next frame carries on from there.
    if (consume) io.KeysDownDuration[key] = 1e-4f;
    return true;
}

bool enter_pressed(bool consume) {
    const bool main = fresh_press(SDL_SCANCODE_RETURN, consume);
    const bool pad = fresh_press(SDL_SCANCODE_KP_ENTER, consume);
    return main || pad;
}

void shortcuts(AppState& app, bool capability_view) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && fresh_press(SDL_SCANCODE_K, true)) {
        // The character a window system might still send with the key stays out of fields.
        for (int i = io.InputQueueCharacters.Size - 1; i >= 0; --i)
            if (io.InputQueueCharacters[i] == 'k' || io.InputQueueCharacters[i] == 'K')
                io.InputQueueCharacters.erase(io.InputQueueCharacters.Data + i);
        app.focus_search = true;
    }
    const bool focused = ImGui::IsAnyItemActive();
    if (io.KeyCtrl && enter_pressed(true)) {
        start_compute(app);
        return;
    }
    if (capability_view && !focused && enter_pressed(false)) start_compute(app);
}

void begin_region(const char* id, ImVec2 pos, ImVec2 size, ImVec2 padding, ImU32 fill, ImU32 stroke,
                  float stroke_width, ImGuiWindowFlags extra = 0) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, stroke_width);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::PushStyleColor(ImGuiCol_Border, stroke);
    ImGui::Begin(id, nullptr, region_flags | extra);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
}

// The side panel's width as the user dragged it, kept for the run.
float side_width = side_initial_width;

}  // namespace

std::vector<ShownFigure> upload_figure_textures(TextureUploader& uploader, std::vector<FigureImage> figures) {
    std::vector<ShownFigure> shown;
    shown.reserve(figures.size());
    for (FigureImage& figure : figures) {
        ShownFigure entry;
        const FigureRaster* image = figure.image.get();
        if (image != nullptr && image->pixels.size() == std::size_t{image->width} * image->height * 4)
            entry.texture = uploader.upload("fig-" + figure.slug, *image);
        // The texture holds the pixels from here on (a redraw for the other theme starts from
        // the SVG): the page does not keep a second copy of every figure.
        if (entry.texture) figure.image.reset();
        entry.figure = std::move(figure);
        shown.push_back(std::move(entry));
    }
    return shown;
}

namespace {

// The figures that replace `shown`: the old textures go first, so that the new ones can
// take their storage.
std::vector<ShownFigure> replaced_figures(AppState& app, std::vector<ShownFigure>& shown, std::vector<FigureImage> figures) {
    TextureUploader* uploader = app.services.textures;
    if (uploader != nullptr) uploader->replacing(true);
    shown.clear();
    std::vector<ShownFigure> uploaded =
        uploader != nullptr ? upload_figure_textures(*uploader, std::move(figures)) : std::vector<ShownFigure>{};
    if (uploader != nullptr) uploader->replacing(false);
    return uploaded;
}

}  // namespace

void drain_results(AppState& app, const View& view_at_start, std::uint64_t job) {
    while (std::optional<ComputeMessage> message = app.results.try_receive()) {
        CapabilityView* view = app.capability();
        if (!std::holds_alternative<CapabilityView>(view_at_start) || view == nullptr) continue;
        if (auto* computed = std::get_if<Computed>(&*message)) {
            if (computed->job != job) continue;
            view->computing = false;
            // The result answers the form as it stood when its job started.
            view->answered_request = view->computing_request;
            computed->result.request.clear();
            view->result = std::move(computed->result);
            view->figures = replaced_figures(app, view->figures, std::move(computed->figures));
            // New figures change the page's height (and so, perhaps, its scroll bar): their
            // size is measured anew.
            view->measured_scale = 0;
            view->figures_dark = computed->dark;
            // Figures drawn for the other theme (the theme switched while this job ran) are
            // redrawn for the theme in force.
            if (!view->figures.empty() && view->figures_dark != app.dark) start_refigure(app, *view);
        } else {
            auto& refigured = std::get<Refigured>(*message);
            if (refigured.job != job) continue;
            view->refiguring = false;
            // A redraw of figures that a newer answer of the same job has replaced meanwhile
            // would put old pictures under the new answer.
            if (refigured.figures.size() != view->figures.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < refigured.figures.size() && same; ++i)
                same = refigured.figures[i].svg == view->figures[i].figure.svg;
            if (!same) continue;
            view->figures = replaced_figures(app, view->figures, std::move(refigured.figures));
            view->measured_scale = 0;
            view->figures_dark = refigured.dark;
        }
    }
}

float predicted_figure_scale() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!(io.DisplaySize.x > 0)) return 0;
    const float central = io.DisplaySize.x - side_width - 2 * 20.0f - ImGui::GetStyle().ScrollbarSize;
    const ColumnGeometry column = centred_column_geometry(central);
    return figure_scale_for(figure_picture_width(std::max(column.width, 1.0f)), io.DisplayFramebufferScale.x);
}

ColumnGeometry centred_column_geometry(float available) {
    const float width = std::min(available - 14.0f, 1180.0f);
    const float margin = std::max((available - width) / 2.0f, 0.0f);
    return {width, std::round(margin * 32.0f) / 32.0f};
}

void centred_column(AppState& app, const Palette& palette) {
    const ColumnGeometry column = centred_column_geometry(ImGui::GetContentRegionAvail().x);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.margin);
    ImGui::BeginGroup();
    column_page(app, std::max(column.width, 1.0f), palette);
    ImGui::EndGroup();
}

void region_hook(AppState& app, bool entering) {
    if (app.services.region_hook) app.services.region_hook(entering);
}

void update(AppState& app) {
    const std::uint64_t job = app.job;
    {
        // The view as the frame starts: an answer is kept only for a capability page.
        const bool capability = app.capability() != nullptr;
        const View marker = capability ? View(CapabilityView{}) : View(HomeView{});
        drain_results(app, marker, job);
    }
    const Palette palette = make_palette(app.dark);
    shortcuts(app, app.capability() != nullptr);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    begin_region("##top", ImVec2(0, 0), ImVec2(display.x, top_bar_height), ImVec2(14, 9), palette.panel,
                 palette.border, 1.0f, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
    region_hook(app, true);
    top_bar(app, palette);
    region_hook(app, false);
    ImGui::End();

    const float body_height = std::max(display.y - top_bar_height, 1.0f);
    ImGui::SetNextWindowSizeConstraints(ImVec2(250, body_height), ImVec2(560, body_height));
    ImGui::SetNextWindowPos(ImVec2(0, top_bar_height));
    ImGui::SetNextWindowSize(ImVec2(side_width, body_height), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 12));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, palette.panel);
    ImGui::PushStyleColor(ImGuiCol_Border, palette.border);
    ImGui::Begin("##side", nullptr, region_flags | ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    side_width = std::clamp(ImGui::GetWindowWidth(), 250.0f, 560.0f);
    region_hook(app, true);
    search_panel(app, palette);
    region_hook(app, false);
    ImGui::End();

    begin_region("##central", ImVec2(side_width, top_bar_height),
                 ImVec2(std::max(display.x - side_width, 1.0f), body_height), ImVec2(20, 14), palette.background, 0,
                 0.0f, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
    ImGui::BeginChild("##page", ImVec2(0, 0), false);
    if (app.scroll_to_top) {
        ImGui::SetScrollY(0);
        app.scroll_to_top = false;
    }
    region_hook(app, true);
    centred_column(app, palette);
    region_hook(app, false);
    ImGui::EndChild();
    ImGui::End();

    if (app.show_about) {
        const std::string title = "About " + window_title();
        const ImVec2 centre((side_width + display.x) / 2.0f, (top_bar_height + display.y) / 2.0f);
        ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(16, 14));
        bool open = true;
        if (ImGui::Begin(title.c_str(), &open,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings)) {
            region_hook(app, true);
            about_window(palette);
            region_hook(app, false);
        }
        ImGui::End();
        ImGui::PopStyleVar();
        app.show_about = open;
    }
}

}  // namespace vel::desk

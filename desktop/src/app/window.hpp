// The window's interface: the application state and its view transitions, the per-frame
// update, the themes, and the regions and pages the update draws.
//
// Everything here runs on the UI thread with a current ImGui context. The frame code never
// touches SDL or OpenGL: textures go through a TextureUploader and repaints through a
// RepaintRequest, so the whole interface also runs on an off-screen context in tests.
#pragma once

#include "app/app.hpp"
#include "compute/workers.hpp"
#include "math/math.hpp"
#include "search/model_search.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vel::desk {

// ---- themes --------------------------------------------------------------------------------

// The ten page colours of a theme, all opaque.
struct Palette {
    ImU32 background, panel, card, border, text, muted, accent, good, bad, inset;
};
Palette make_palette(bool dark);
// An opaque colour from 0xRRGGBB.
ImU32 rgb(std::uint32_t hex);
// The accent at `percent` with all four channels scaled (a premultiplied colour).
ImU32 scaled_accent(ImU32 accent, double percent);
// Writes the theme's widget colours, rounding, text sizes and spacing into the context's style.
void apply_visuals(ImGuiContext& ctx, bool dark);
void apply_text_styles(ImGuiStyle& style);

// The interface font of a family at a size ("proportional", "monospace", "bold").
ImFont* ui_font(std::string_view family, float size);
// Size 14.5 proportional, the body text.
inline constexpr float body_size = 14.5f;
inline constexpr float small_size = 12.0f;

// ---- textures ------------------------------------------------------------------------------

struct Texture {
    ImTextureID id = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Uploads straight-alpha RGBA images; a texture is released when its last handle goes.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    virtual std::shared_ptr<const Texture> upload(std::string_view name, const FigureRaster& image) = 0;
    // While on, the storage of released textures is kept for uploads of the same size; turned
    // off, what was not reused is freed. Figures that replace others are uploaded in between.
    virtual void replacing(bool) {}
};

// A figure on show with its texture (none when the figure has no image).
struct ShownFigure {
    std::shared_ptr<const Texture> texture;
    FigureImage figure;
};

std::vector<ShownFigure> upload_figure_textures(TextureUploader& uploader, std::vector<FigureImage> figures);

// ---- application state ----------------------------------------------------------------------

struct CapabilityView {
    std::string key;
    std::string title;
    std::string topic;
    CapabilityForm form;
    std::vector<ShownFigure> figures;
    std::optional<ComputeResult> result;
    // The request text the shown result answers, and the one of the computation under way:
    // an answer whose inputs the form no longer holds is marked as not current.
    std::string answered_request;
    std::string computing_request;
    const BuiltinModel* model = nullptr;
    const CapData* cap_data = nullptr;
    bool figures_dark = false;
    bool computing = false;
    // A redraw of the figures for another size or theme is under way.
    bool refiguring = false;
    // The figure scale the page measured in its last frame (0 when its figures have just been
    // replaced): a redraw waits until two frames agree, so that a layout on its way (a scroll
    // bar appearing under new figures) starts none.
    float measured_scale = 0;
};

struct HomeView {};
struct OverviewView {
    std::string model;
};
using View = std::variant<HomeView, OverviewView, CapabilityView>;

using ModelKey = std::pair<std::string, std::string>;

// Starts a detached worker; false when it cannot be started (tests replace it).
using WorkerStarter = std::function<bool(std::function<void()>)>;

// What the window gives the interface: repaints from workers, texture uploads, workers.
struct AppServices {
    RepaintRequest repaint;
    TextureUploader* textures = nullptr;
    WorkerStarter start_worker;  // start_detached_worker when empty
    // Called right after each region window begins (true) and right before it ends (false):
    // a test captures what the region shows with ImGui's log, which stops at a window's end.
    std::function<void(bool)> region_hook;
};

struct AppState {
    View view = HomeView{};
    ResultReceiver results;
    std::string search_text;
    std::string question;
    std::optional<RoutedQuestion> route;
    // The question of `route` read as the capability the user chose among its other
    // readings ("Or read as:"): what that page's form and reading card show.
    std::optional<RoutedQuestion> reading_as;
    std::optional<HomeNotice> notice;
    std::optional<std::string> focus_input;
    std::optional<ModelKey> routed;
    std::optional<ModelKey> reveal;
    std::size_t selection = 0;
    std::uint64_t job = 0;
    bool dark = true;
    bool focus_search = false;
    bool show_about = false;
    bool scroll_to_top = false;
    // Pixels per SVG unit of a figure as the capability page shows it now; 0 before a page
    // has been laid out.
    float figure_scale = 0;
    // The question box's item id, as the top bar last drew it: the clipboard converts line
    // breaks only while that item is the one being edited.
    ImGuiID question_box = 0;
    AppServices services;

    CapabilityView* capability() { return std::get_if<CapabilityView>(&view); }
};


// Builds the state; needs the current ImGui context (fonts and visuals are installed).
std::unique_ptr<AppState> make_app(ImGuiContext& ctx, AppServices services, const StartOptions& options);
void open_capability(AppState& app, std::string_view model, std::string_view key, bool compute_now);
void ask_from_home(AppState& app);
void apply_route(AppState& app, std::string_view model, std::string_view key);
void start_compute(AppState& app);
// Redraws the shown figures for the theme in force at the page's figure scale.
void start_refigure(AppState& app, CapabilityView& view);
// True when a shown figure was drawn for another theme, or at another size than `scale`
// gives (to a pixel): the page redraws it from its SVG.
bool figures_need_redraw(const CapabilityView& view, float scale, bool dark);
bool start_worker(AppState& app, std::function<void()> body);

// ---- one frame ------------------------------------------------------------------------------

// Draws one frame between ImGui::NewFrame and ImGui::Render.
void update(AppState& app);
// Drains the result channel (the first steps of a frame).
void drain_results(AppState& app, const View& view_at_start, std::uint64_t job);
// The page column: width and left margin for an available width.
struct ColumnGeometry {
    float width;
    float margin;
};
ColumnGeometry centred_column_geometry(float available);
void centred_column(AppState& app, const Palette& palette);

// Regions and pages.
void top_bar(AppState& app, const Palette& palette);
// The question box's hint, "Ask in words, e.g. " and a question the model answers, cut with
// "…" to `width` points when it is positive and the hint is wider.
std::string question_hint(float width = 0);
void theme_switch(AppState& app);
void search_panel(AppState& app, const Palette& palette);
void column_page(AppState& app, float width, const Palette& palette);
void model_overview(AppState& app, const Palette& palette, std::string_view model_id);
void about_window(const Palette& palette);
std::string about_catalogue_line(const std::vector<IndexModel>& models);
std::string group_thousands(std::uint64_t n);
void closest_capabilities(ImU32 label, const std::vector<SearchHit>& hits, std::optional<ModelKey>& picked);
void notice_card(const std::string& question, const HomeNotice& notice, const Palette& palette,
                 std::optional<ModelKey>& pick);
// `reading` is what the page was filled from: the route itself on its own capability, the
// question read as the chosen capability on another (none when it was not read).
void reading_card(const CapabilityView& view, const std::string& question, const RoutedQuestion& route,
                  const RoutedQuestion* reading, bool is_hit, const Palette& palette, std::optional<ModelKey>& chosen);

// The meaning beside a form field's symbol, with " (optional)" for a field that may stay
// empty, unless the meaning says so already.
std::string field_meaning_text(const FormField& field);

// Cards.
void begin_card(const Palette& palette);
void end_card();
void section_label(ImU32 colour, std::string_view text);
void label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour = {});
void wrapped_label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour = {});

std::string outcome_heading(std::string_view outcome);
std::string elapsed_text(double elapsed_ms);
// The value as the answer row shows it: at most 1500 characters, then " …".
std::string shown_value(std::string_view shown);
// What Copy puts on the clipboard: every digit, then the unit after a space.
std::string copy_text(const ResultRow& row);
// How the shown answer stands to the form: its inputs, inputs edited since, or inputs
// edited and being computed.
enum class AnswerStanding { current, edited, computing_edited };
AnswerStanding answer_standing(const CapabilityView& view);
// The request text of the form as it stands.
std::string form_request(const CapabilityView& view);
// `asked` names the output a routed question asks for: its row leads the card, so that a
// question about a capability's second result is not answered at a glance by its first.
void answer_card(const ComputeResult& result, const Palette& palette, AnswerStanding standing = AnswerStanding::current,
                 const std::optional<std::string>& asked = std::nullopt);
// The rows of a result in the order the card shows them: the asked output's row first, else
// the row of the reply's value (the capability's primary result); the others in reply order.
std::vector<const ResultRow*> shown_rows(const ComputeResult& result, const std::optional<std::string>& asked);
void explanation_card(const std::string& text);
void figures_block(const CapabilityView& view, const Palette& palette, bool current = true);
// The size a figure texture drawn at `scale` is shown at in a column of `available` points:
// the column's width, but at most 1.6 times the figure's own.
ImVec2 figure_display_size(float available, std::uint32_t w, std::uint32_t h, float scale = 2.0f);
// The width in points a figure's picture has on a page column `available` points wide: its
// card's width inside the border, with one or two cards a row.
float figure_picture_width(float available);
// Pixels per SVG unit for an engine figure (520 units wide) shown in a picture `width`
// points wide on a screen of `pixels_per_point`.
float figure_scale_for(float width, float pixels_per_point);
// The figure scale a capability page will have in a window of the current display size
// (its page scrolled, as a page with an answer is): what a computation started before the
// page is laid out draws its figures at. 0 when the display has no size yet.
float predicted_figure_scale();

// ---- texts as drawn ----------------------------------------------------------------------------

// One run of glyphs on one line in one font, read back from a frame's draw data.
struct DrawnText {
    std::string text;  // the glyphs' characters (a character the font lacks reads as its fallback)
    ImVec2 min, max;   // the glyphs' boxes together
    bool clipped = false;  // a glyph cut at the left or right by its clip rectangle
    bool formula = false;  // drawn in a formula font
    std::string window;    // the ImGui window that drew it
    std::string font;      // the font's family and baked size, "italic 14.5"
    float size = 0;        // the size it was drawn at (the smallest of its glyphs'), in points
};
std::vector<DrawnText> drawn_texts(const ImDrawData& data, const ImFontAtlas& atlas);
// One line per fault: a clipped text, or two texts of one window whose boxes overlap
// (the parts of one formula excepted).
std::vector<std::string> text_faults(const std::vector<DrawnText>& texts);

// ---- formulas on screen -----------------------------------------------------------------------

void paint_items(ImDrawList& painter, const std::vector<FormulaItem>& items, ImU32 colour, ImVec2 origin);
// The lines a capability formula is drawn in at `avail` points: each line's box.
std::vector<FormulaBox> formula_lines(const FormulaContext& ctx, const Json& tree, float avail);
// The same for a condition of the "Holds when" list.
std::vector<FormulaBox> condition_lines(const FormulaContext& ctx, const Json& tree, float avail);
void draw_formula(const CapData& cap, const Palette& palette);
void formula_widget(ImU32 text, ImU32 accent, const Json* tree, const Json& condition);

}  // namespace vel::desk

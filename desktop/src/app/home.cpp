// The fixed places: the top bar with the question box, the model overview of the home
// page, the closest capabilities of a notice, and the About window's text.
#include "app/question_box.hpp"
#include "app/widgets.hpp"

#include "ask/ask.hpp"

#include "num/num.hpp"

#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

#include <cmath>

namespace vel::desk {
namespace {

// A linear scan for an exact id match. The pointer returned refers to the catalogue's own entry,
// so callers borrow it and must not free it. No match gives null, on which model_overview draws
// nothing.
const IndexModel* find_model(std::string_view id) {
    for (const IndexModel& model : catalogue())
        if (model.id == id) return &model;
    return nullptr;
}

// Adds up the rows of each topic, so a capability listed under two topics counts twice. A model
// without topics gives 0.
std::size_t capability_count(const IndexModel& model) {
    std::size_t n = 0;
    for (const IndexTopic& topic : model.topics) n += topic.caps.size();
    return n;
}

// The false argument turns key repeat off, so a held Enter counts only in the frame it goes down.
// The keys are passed as SDL scancodes, which requires an ImGui key table indexed by scancode.
bool enter_this_frame() {
    return ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, false) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_ENTER, false);
}

}  // namespace

// A width of zero or less means no limit and returns the hint whole. Otherwise it is measured in
// the font current at the call, so call this with the question box's own font in force.
std::string question_hint(float width) {
    const std::string& example = example_question();
    const std::string hint = example.empty() ? std::string("Ask in words") : "Ask in words, e.g. " + example;
    return width > 0 ? ellipsized(hint, ImGui::GetFont(), ImGui::GetFontSize(), width) : hint;
}

std::string group_thousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is before index 1 (6 left) and index 4 (3 left), giving 1,234,567. The i > 0 test
        // keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string about_catalogue_line(const std::vector<IndexModel>& models) {
    std::uint64_t total = 0;
    for (const IndexModel& model : models) total += capability_count(model);
    // Only a single model has one topic count and one version to name. Any other number, none
    // included, takes the short form, so an empty list reads "0 models, 0 capabilities."
    if (models.size() == 1)
        return group_thousands(total) + " capabilities in " + std::to_string(models[0].topics.size()) +
               " topics (model version " + models[0].version + ").";
    return std::to_string(models.size()) + " models, " + group_thousands(total) + " capabilities.";
}

void theme_switch(AppState& app) {
    // The button names the theme a click leads to, not the one in use. top_bar measures the same
    // two texts to place this button, so change them in both places.
    const char* text = app.dark ? "\u2600 Light" : "\u263e Dark";
    if (ImGui::Button(text)) {
        app.dark = !app.dark;
        apply_visuals(*ImGui::GetCurrentContext(), app.dark);
        CapabilityView* view = app.capability();
        // Figures carry the theme they were drawn in, so new visuals alone do not recolour them. A
        // redraw starts only when a capability is open, has figures, and those were drawn for the
        // other theme.
        if (view != nullptr && !view->figures.empty() && view->figures_dark != app.dark) start_refigure(app, *view);
    }
    hover_text("Switch theme");
}

void top_bar(AppState& app, const Palette& palette) {
    // The title: a frameless button leading home.
    {
        // The font can be null, so the push here and the pop below are guarded by the same test to
        // keep ImGui's font stack balanced.
        ImFont* bold = ui_font("bold", 19.0f);
        if (bold != nullptr) ImGui::PushFont(bold);
        ImGui::PushStyleColor(ImGuiCol_Text, palette.accent);
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        // Two points at the sides keep the glyphs' edges inside the button's clip.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 3.5f));
        // The click is stored and acted on further down, so the two style variables, four colours
        // and the font are popped first, whichever way it goes.
        const bool home = ImGui::Button("VELMOR");
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(4);
        if (bold != nullptr) ImGui::PopFont();
        hover_text("Home");
        if (home) {
            // Going home replaces the view and drops the routed question, but leaves the text in
            // the question box as typed.
            app.view = HomeView{};
            app.route.reset();
        }
    }
    ImGui::SameLine(0, 10);
    const float row = ImGui::GetContentRegionAvail().x;
    // Keeps 190 points of the row for the theme and About buttons, and 70 of the rest for Ask.
    // With 800 points left after the title, w is 610 and the box 540. In a narrow window w stops
    // at 160, which leaves a box of 90.
    const float w = std::max(row - 190.0f, 160.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 5.75f));
    ImGui::SetNextItemWidth(w - 70.0f);
    // Must be taken at the same ID stack level and with the same label as the input below, or the
    // stored id would not be that of the box.
    app.question_box = ImGui::GetID("##question");
    // The 16 taken off the hint's width is the box's padding of 8 on both sides.
    ImGui::InputTextWithHint("##question", question_hint(w - 70.0f - 16.0f).c_str(), &app.question);
    ImGui::PopStyleVar();
    // ImGui answers this for the last item submitted, so it has to be read before the Ask button
    // is drawn.
    const bool lost_focus = ImGui::IsItemDeactivated();
    ImGui::SameLine();
    // Blankness is judged on what asked_question makes of the text, not on the raw text. It
    // disables only the button, so ask_from_home can still be reached through Enter with a blank
    // question.
    const bool blank = asked_question(app.question).empty();
    ImGui::BeginDisabled(blank);
    const bool ask = ImGui::Button("Ask");
    ImGui::EndDisabled();
    if (ask) ask_from_home(app);
    else if (lost_focus && enter_this_frame()) ask_from_home(app);

    // Right-aligned: the theme button, then About at the right edge.
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* theme_text = app.dark ? "\u2600 Light" : "\u263e Dark";
    const float about_w = ImGui::CalcTextSize("About").x + 2 * style.FramePadding.x;
    const float theme_w = ImGui::CalcTextSize(theme_text).x + 2 * style.FramePadding.x;
    ImGui::SameLine();
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Both positions are relative to the window. With the right edge at 1000, About 50 wide,
    // spacing 8 and the theme button 70, the pair starts at 872. The max stops it from sliding
    // left over Ask when the row is too short.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - about_w - style.ItemSpacing.x - theme_w));
    theme_switch(app);
    ImGui::SameLine();
    if (ImGui::Button("About")) app.show_about = true;
}

// Writes to picked only when a link is clicked and otherwise leaves it as it was, so the caller
// should pass it in empty and act on it after the card is closed.
void closest_capabilities(ImU32 label_colour, const std::vector<SearchHit>& hits, std::optional<ModelKey>& picked) {
    label("Closest capabilities:", "proportional", small_size, label_colour);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SearchHit& hit = hits[i];
        // The index is passed along as an id, because two hits may show the same title and model
        // name.
        if (link_in_row(hit.title + " (" + hit.model_name + ")", small_size, ImGui::GetColorU32(ImGuiCol_CheckMark),
                        std::to_string(i)))
            picked = ModelKey(hit.model, hit.key);
    }
}

void model_overview(AppState& app, const Palette& palette, std::string_view model_id) {
    const IndexModel* model = find_model(model_id);
    if (model == nullptr) return;
    begin_card(palette);
    label(upper_case(model->field), "bold", 11.5f, palette.muted);
    label(model->display, "bold", 26.0f);
    wrapped_label(model->summary, "proportional", body_size, palette.muted);
    label(std::to_string(capability_count(*model)) + " capabilities in " + std::to_string(model->topics.size()) +
              " topics \u00b7 version " + model->version,
          "proportional", small_size, palette.accent);
    // (Said once the warm-up has read the dictionaries, or found them missing.)
    if (const std::string* problem = english_dictionary_problem_if_read(); problem != nullptr && !problem->empty())
        wrapped_label("Questions in words: " + *problem +
                          ". Without it the question reader answers only questions whose every word it knows from its own "
                          "lists; install the two packages to have plain English read.",
                      "proportional", small_size, palette.muted);
    end_card();
    space(10);

    const float available = ImGui::GetContentRegionAvail().x;
    // One column for each full 360 points, from one to three. With 800 points available and a gap
    // of 8, n is 2 and each column is (800 - 8) / 2 = 396 wide. The lower bound also prevents a
    // division by zero.
    const int n = std::clamp(static_cast<int>(std::floor(available / 360.0f)), 1, 3);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float column = (available - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    // A click is only noted while the cards draw. The capability is opened after the loop, when no
    // frame or ID scope is left open.
    std::optional<std::string> picked;
    // Steps one row of cards at a time. Five topics in two columns start rows at 0, 2 and 4, and
    // the inner bound leaves the last row with one card.
    for (std::size_t first = 0; first < model->topics.size(); first += static_cast<std::size_t>(n)) {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        float tallest = 0;
        for (int i = 0; i < n && first + static_cast<std::size_t>(i) < model->topics.size(); ++i) {
            const IndexTopic& topic = model->topics[first + static_cast<std::size_t>(i)];
            ImGui::SetCursorScreenPos(ImVec2(start.x + static_cast<float>(i) * (column + gap), start.y));
            // Gives each card its own ID scope, so a capability id that occurs under two topics
            // does not make two links clash.
            ImGui::PushID(static_cast<int>(first) + i);
            begin_frame({palette.card, palette.border, 1.0f, 10.0f, ImVec2(16, 16), column});
            label(topic.name, "bold", 15.0f);
            space(2);
            for (const CapabilityRow& row : topic.caps)
                if (link(row.title, body_size, ImGui::GetColorU32(ImGuiCol_CheckMark), row.id)) picked = row.id;
            tallest = std::max(tallest, end_frame().y);
            ImGui::PopID();
        }
        // The cards were placed by absolute position, so the cursor stands wherever the last one
        // ended. The next row has to start below the tallest card of this one.
        ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + tallest));
        space(6);
    }
    if (picked) open_capability(app, model_id, *picked, true);
}

// Submits only the contents, into whichever ImGui window is current, so the caller has to begin
// and end that window.
void about_window(const Palette& palette) {
    label(window_title(), "bold", 24.0f, palette.accent);
    label("Version " + std::string(program_version), "proportional", body_size);
    label(about_catalogue_line(catalogue()), "proportional", body_size);
    space(6);
    wrapped_label("Everything is computed on this computer. The app makes no network connection.", "proportional",
                  body_size);
    space(6);
    wrapped_label("Keyboard: Ctrl+K search \u00b7 Enter compute \u00b7 \u2191 \u2193 choose a search result \u00b7 Esc "
                  "clear the search",
                  "proportional", small_size);
    space(6);
    label("Fonts: DejaVu (Bitstream Vera licence).", "proportional", small_size, palette.muted);
}

}  // namespace vel::desk

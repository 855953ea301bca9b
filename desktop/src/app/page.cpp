// The page column: a held notice, then the home or overview page, or the capability page
// with its reading, formula, form, answer, explanation and figures cards. Controls only
// record requests while the cards draw; the page acts on them after the last card.
#include "app/widgets.hpp"

#include "num/num.hpp"

#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

#include <cmath>

namespace vel::desk {
namespace {

// Made afresh each frame, so a request lasts for one pass through the page. The cards receive it
// by reference, and capability_page carries it out at the end.
struct PageRequests {
    bool compute = false;
    bool reset = false;
    std::optional<ModelKey> chosen_reading;
};

// Without key repeat, so holding Enter in a field asks for one computation and not one per repeat.
// home.cpp has its own identical copy, and a change to the keys belongs in both.
bool enter_this_frame() {
    return ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, false) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_ENTER, false);
}

// The heading and title come from the view itself and are drawn regardless. The formula, purpose
// and conditions need cap_data and are left out while it is null.
void formula_block(const CapabilityView& view, const Palette& palette) {
    // The id stands in when the catalogue has no model to match it. Building the string from
    // data() reads up to a terminating zero, so the id must be null-terminated.
    std::string display = view.model->id.data();
    for (const IndexModel& model : catalogue())
        if (model.id == view.model->id) {
            display = model.display;
            break;
        }
    label(upper_case(display + " \u00b7 " + view.topic), "bold", 11.5f, palette.muted);
    wrapped_label(view.title, "bold", 24.0f);
    const CapData* cap = view.cap_data;
    if (cap == nullptr) return;
    // Either form is enough to draw the box: the equation text, or a math tree that is present and
    // not JSON null. With neither, no empty frame appears.
    if (!cap->eq.empty() || (cap->math && !cap->math->is_null())) {
        space(4);
        begin_frame({palette.inset, palette.border, 1.0f, 8.0f, ImVec2(14, 10)});
        draw_formula(*cap, palette);
        end_frame();
    }
    if (!cap->purpose.empty()) {
        space(4);
        wrapped_label(cap->purpose, "proportional", body_size);
    }
    if (!cap->conditions.empty()) {
        space(4);
        section_label(palette.muted, "Holds when");
        for (std::size_t i = 0; i < cap->conditions.size(); ++i) {
            const Json* tree = nullptr;
            // cond_math may be shorter than conditions, and an entry may be absent, null or
            // unreadable. In each of those cases tree stays null and the condition's text is all
            // formula_widget gets. Testing the index first keeps the access in bounds.
            if (i < cap->cond_math.size() && cap->cond_math[i] && !cap->cond_math[i]->is_null() &&
                read_formula(*cap->cond_math[i]))
                tree = &*cap->cond_math[i];
            ImGui::PushID(static_cast<int>(i));
            formula_widget(palette.text, palette.accent, tree, cap->conditions[i]);
            ImGui::PopID();
        }
    }
}

// A combo box's text as it fits beside the box's arrow.
std::string combo_preview(std::string_view text, float width) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The arrow is a square as wide as the frame is high. For a box of 460 with a frame height of
    // 24 and padding of 6, the text gets 460 - 24 - 12 = 424.
    const float room = width - ImGui::GetFrameHeight() - 2 * style.FramePadding.x;
    return ellipsized(text, ImGui::GetFont(), ImGui::GetFontSize(), room);
}

std::string field_choice_text(const FormField& field) { return field.symbol + " \u2014 " + field.meaning; }

// Runs before form_card gathers the fields to show, so a newly chosen target disappears from the
// inputs in the same frame and the former one comes back.
void target_row(CapabilityView& view) {
    CapabilityForm& form = view.form;
    label("Find", "bold", body_size);
    ImGui::SameLine();
    std::string selected;
    if (form.target && !form.target->empty()) {
        // Starts from the bare symbol, which stays as the preview if no field carries it. No
        // target at all leaves the preview empty.
        selected = *form.target;
        for (const FormField& field : form.fields)
            if (field.symbol == *form.target) selected = field_choice_text(field);
    }
    const float width = std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f);
    ImGui::SetNextItemWidth(width);
    // The view's key is part of the id, so each capability's combo box has its own ImGui state.
    if (ImGui::BeginCombo(("##target/" + view.key).c_str(), combo_preview(selected, width).c_str())) {
        for (const FormField& field : form.fields) {
            const bool is = form.target && *form.target == field.symbol;
            if (ImGui::Selectable(field_choice_text(field).c_str(), is) && !is) form.target = field.symbol;
        }
        ImGui::EndCombo();
    }
}

// An empty value is the state "nothing chosen". It shows as a prompt to choose for a required
// field and as the default for an optional one.
void choice_box(FormField& field, std::size_t index, float width, const std::vector<std::string>& choices) {
    const std::string shown = !field.value.empty() ? field.value : field.required ? "\u2014 choose \u2014" : "\u2014 default \u2014";
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(("##choice/" + field.symbol + "/" + std::to_string(index)).c_str(),
                          combo_preview(shown, width).c_str())) {
        // The order of the tests matters: a required field never submits this row and so cannot be
        // emptied here, while for an optional one the Selectable call itself draws the row. The
        // last test skips a write that would change nothing.
        if (!field.required && ImGui::Selectable("\u2014 default \u2014", field.value.empty()) && !field.value.empty())
            field.value.clear();
        for (const std::string& choice : choices)
            if (ImGui::Selectable(choice.c_str(), field.value == choice) && field.value != choice) field.value = choice;
        ImGui::EndCombo();
    }
}

// Edits go straight into the field's value and unit as text, without being checked here. The index
// serves as the ID scope, because all fields share the labels "##value" and "##unit".
void input_editor(FormField& field, std::size_t index, const std::optional<std::string>& focus, PageRequests& requests) {
    // A unit of "1" marks a plain number, which gets no unit box, just like an empty one.
    const bool has_unit = !field.kind_unit.empty() && field.kind_unit != "1";
    const float u = has_unit ? 96.0f : 0.0f;
    // Makes room for the unit box, 84 wide plus 12 to spare, and a margin of 8. In 400 points a
    // field with a unit gets 296 and one without gets 392. The floor of 60 keeps the width usable
    // in a very narrow column.
    const float w = std::max(ImGui::GetContentRegionAvail().x - u - 8.0f, 60.0f);
    ImGui::PushID(static_cast<int>(index));
    if (field.input_type == "choice") {
        choice_box(field, index, w, field.choices);
    } else if (field.input_type == "boolean") {
        choice_box(field, index, w, {"true", "false"});
    } else {
        const char* hint = field.input_type == "vector"   ? "e.g. 1, 2, 3"
                           : field.input_type == "matrix" ? "e.g. [[1, 2], [3, 4]]"
                           : field.required               ? ""
                                                          : "leave empty for the default";
        // Applies to the next item submitted, so it must stand directly before the input. Choice
        // and boolean fields take no part in this.
        if (focus && *focus == field.symbol) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(w);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 5.75f));
        const std::string shown_hint = ellipsized(hint, ImGui::GetFont(), ImGui::GetFontSize(), w - 12.0f);
        ImGui::InputTextWithHint("##value", shown_hint.c_str(), &field.value);
        ImGui::PopStyleVar();
        // Enter counts only in the frame it ends the edit, so clicking away or tabbing on does not
        // compute. This asks about the last item and has to follow the input before anything else
        // is drawn.
        if (ImGui::IsItemDeactivated() && enter_this_frame()) requests.compute = true;
    }
    if (has_unit) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(84.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 5.75f));
        ImGui::InputText("##unit", &field.unit);
        ImGui::PopStyleVar();
        if (ImGui::IsItemDeactivated() && enter_this_frame()) requests.compute = true;
        hover_text("Unit (any unit of the same kind, e.g. " + field.kind_unit + ")");
    }
    ImGui::PopID();
}

void form_card(CapabilityView& view, const Palette& palette, const std::optional<std::string>& focus,
               PageRequests& requests) {
    CapabilityForm& form = view.form;
    label("Compute", "bold", 17.0f);
    wrapped_label(form.is_relation
                      ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
                      : "Fill in the inputs (prefilled with a worked example), then press Compute.",
                  "proportional", small_size, palette.muted);
    space(6);
    if (form.is_relation) {
        target_row(view);
        space(4);
    }
    std::vector<std::size_t> visible;
    // Keeps indices into form.fields rather than positions on screen. With fields a, b, c and
    // target b it holds 0 and 2, so c keeps ID 2 whichever target is chosen. Without a target, all
    // fields are shown.
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (!form.target || form.fields[i].symbol != *form.target) visible.push_back(i);
    const float available = ImGui::GetContentRegionAvail().x;
    // One column for each full 330 points, from one to three. With 700 points and a gap of 8, n is
    // 2 and each column is 346 wide.
    const int n = std::clamp(static_cast<int>(std::floor(available / 330.0f)), 1, 3);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float column = (available - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (std::size_t first = 0; first < visible.size(); first += static_cast<std::size_t>(n)) {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        float tallest = 0;
        for (int c = 0; c < n && first + static_cast<std::size_t>(c) < visible.size(); ++c) {
            const std::size_t i = visible[first + static_cast<std::size_t>(c)];
            FormField& field = form.fields[i];
            ImGui::SetCursorScreenPos(ImVec2(start.x + static_cast<float>(c) * (column + gap), start.y));
            begin_area(column);
            flow_text({{field.symbol, "monospace", 14.0f, palette.accent},
                       {field_meaning_text(field), "proportional", small_size, palette.muted,
                        ImGui::GetStyle().ItemSpacing.x}});
            input_editor(field, i, focus, requests);
            tallest = std::max(tallest, end_area().y);
        }
        // The areas were placed by absolute position, so the next row is set by hand to start
        // under the tallest one.
        ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + tallest));
        space(4);
    }
    space(6);
    // The Compute button: white on the light accent in both themes.
    ImFont* bold = ui_font("bold", 15.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0xe0306f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0xea4a83));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(0xc72a62));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(0xffffff));
    if (bold != nullptr) ImGui::PushFont(bold);
    // Disables the button alone. Enter in a field and Reset can still record a request while a
    // computation is running.
    ImGui::BeginDisabled(view.computing);
    if (ImGui::Button("Compute", ImVec2(110, 30))) requests.compute = true;
    ImGui::EndDisabled();
    if (bold != nullptr) ImGui::PopFont();
    ImGui::PopStyleColor(4);
    if (!view.computing) hover_text("Enter");
    ImGui::SameLine();
    if (ImGui::Button("Reset", ImVec2(80, 30))) requests.reset = true;
    hover_text("Back to the worked example");
    if (view.computing) {
        ImGui::SameLine();
        // A spinner as high as an interactive widget.
        const float side = ImGui::GetFrameHeight();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Drawing through the draw list takes up no layout space. The dummy reserves it, as high
        // as the buttons beside it.
        ImGui::Dummy(ImVec2(side, 30));
        const float t = static_cast<float>(ImGui::GetTime());
        const ImVec2 centre(at.x + side / 2, at.y + 15);
        ImDrawList* list = ImGui::GetWindowDrawList();
        // An arc of 4.2 radians, about two thirds of a circle, turning at 6 radians a second,
        // which is roughly one turn each second.
        list->PathArcTo(centre, side / 2 - 3, t * 6.0f, t * 6.0f + 4.2f, 24);
        list->PathStroke(palette.accent, 0, 2.5f);
    }
    // The note stands beside the buttons when it fits there and wraps under them otherwise.
    constexpr std::string_view note = "Runs on this computer, offline.";
    // Puts the cursor back beside the last item first, so that the width available below is what
    // is left of this row.
    ImGui::SameLine();
    const ImFont* font = ui_font("proportional", body_size);
    // Without a font the width counts as 0, so the note is taken to fit and stays on the row.
    const float note_width = font == nullptr ? 0 : font->CalcTextSizeA(body_size, FLT_MAX, 0, note.data(), note.data() + note.size()).x;
    // The 6 points bring the text down towards the middle of the buttons, which are 30 high. In
    // the other case NewLine undoes the SameLine above.
    if (note_width <= ImGui::GetContentRegionAvail().x) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6);
    else ImGui::NewLine();
    flow_text({{std::string(note), "proportional", body_size, palette.muted}});
}

// Dereferences app.capability() without a test, so it may be called only while a capability is
// open. column_page gets here once the home and overview views are ruled out.
void capability_page(AppState& app, const Palette& palette) {
    CapabilityView& view = *app.capability();
    const std::optional<RoutedQuestion> route = app.route;
    // Takes the focus request and clears it in one step. If it stayed set, the caret would be
    // pulled back to that field on every frame.
    const std::optional<std::string> focus = std::exchange(app.focus_input, std::nullopt);
    PageRequests requests;
    const std::string model_id(view.model->id);

    // The question read as this capability, when the user chose it among the other readings.
    const bool reading_as_here = app.reading_as && app.routed && app.routed->first == model_id &&
                                 app.routed->second == view.key && app.reading_as->hit.model == model_id &&
                                 app.reading_as->hit.key == view.key;
    // app.routed names the capability the question was last routed to. Comparing it with the open
    // one keeps the reading card off a capability reached in some other way.
    if (app.routed && app.routed->first == model_id && app.routed->second == view.key && route) {
        bool listed = route->hit.model == model_id && route->hit.key == view.key;
        for (const SearchHit& alt : route->alternatives) listed = listed || (alt.model == model_id && alt.key == view.key);
        if (listed) {
            const bool is_hit = route->hit.model == model_id && route->hit.key == view.key;
            // The reading shown is the route itself on its best hit, or the separate reading when
            // the user chose this alternative. It is null when this capability is listed but has
            // no reading of its own.
            const RoutedQuestion* reading = is_hit ? &*route : reading_as_here ? &*app.reading_as : nullptr;
            begin_card(palette);
            reading_card(view, app.question, *route, reading, is_hit, palette, requests.chosen_reading);
            end_card();
            space(10);
        }
    }
    begin_card(palette);
    formula_block(view, palette);
    end_card();
    space(10);
    begin_card(palette);
    form_card(view, palette, focus, requests);
    end_card();
    space(10);
    // Worked out once, after form_card has taken this frame's edits, so the answer, explanation
    // and figures all go by the same standing.
    const AnswerStanding standing = answer_standing(view);
    if (view.result) {
        // A question routed to this procedure may ask for one of its results by name.
        std::optional<std::string> asked;
        // A relation already has its target in the form, so only a procedure looks for a named
        // result. The route's target counts only when its best hit is this capability; for a
        // chosen alternative it comes from that reading.
        if (route && !view.form.is_relation && app.routed && app.routed->first == model_id &&
            app.routed->second == view.key && route->hit.model == model_id && route->hit.key == view.key)
            asked = route->target;
        else if (reading_as_here && !view.form.is_relation)
            asked = app.reading_as->target;
        begin_card(palette);
        answer_card(*view.result, palette, standing, asked);
        end_card();
        space(10);
        // The explanation states the inputs it was filled from as facts: it goes with them.
        if (view.result->explanation && view.result->solved && standing == AnswerStanding::current) {
            begin_card(palette);
            explanation_card(*view.result->explanation);
            end_card();
            space(10);
        }
    }
    // The figures are drawn for the size they are shown at: a page laid out anew (another
    // window size or screen scale) redraws them from their SVG, one redraw at a time.
    app.figure_scale = figure_scale_for(figure_picture_width(ImGui::GetContentRegionAvail().x),
                                        ImGui::GetIO().DisplayFramebufferScale.x);
    figures_block(view, palette, standing == AnswerStanding::current);
    // A redraw waits until two frames in a row measure the same scale. With 1.0, 1.2, 1.4, 1.4
    // while a window is being resized, only the last frame can start one. The comparison has to
    // come before measured_scale is overwritten.
    const bool steady = app.figure_scale == view.measured_scale;
    view.measured_scale = app.figure_scale;
    if (steady && !view.refiguring && figures_need_redraw(view, app.figure_scale, app.dark)) start_refigure(app, view);
    // Restores the example values, units and target before start_compute runs below, so that a
    // reset computes the worked example and not the old inputs. Compute and Reset together still
    // start one computation.
    if (requests.reset) {
        for (FormField& field : view.form.fields) {
            field.value = field.example_value;
            field.unit = field.example_unit;
        }
        view.form.target = view.form.example_target;
    }
    if (requests.compute || requests.reset) start_compute(app);
    // Comes last because routing can change the open view, after which the view reference must not
    // be relied on. Nothing below uses it.
    if (requests.chosen_reading) apply_route(app, requests.chosen_reading->first, requests.chosen_reading->second);
    space(24);
}

}  // namespace

// The mark is searched for literally and in lower case, so a meaning with "(Optional)" would get a
// second one. Required fields return their meaning unchanged.
std::string field_meaning_text(const FormField& field) {
    // A meaning that says so itself ("... (optional)", "... (optional; needs k)") is not
    // marked twice.
    const bool says_so = field.meaning.find("(optional)") != std::string::npos ||
                         field.meaning.find("(optional;") != std::string::npos;
    return field.required || says_so ? field.meaning : field.meaning + " (optional)";
}

void column_page(AppState& app, float width, const Palette& palette) {
    begin_area(width);
    if (app.notice) {
        // Works on a copy, so what notice_card reads does not depend on app.notice staying set.
        const HomeNotice notice = *app.notice;
        std::optional<ModelKey> pick;
        begin_card(palette);
        notice_card(app.question, notice, palette, pick);
        end_card();
        space(10);
        // Handled after the card is closed and before the view is looked at below, so the page
        // drawn in this frame is already the one the pick leads to.
        if (pick) {
            app.notice.reset();
            open_capability(app, pick->first, pick->second, true);
        }
    }
    if (std::holds_alternative<HomeView>(app.view)) {
        // Takes the first built-in model as the home page's subject, so builtin_models() must not
        // be empty.
        model_overview(app, palette, builtin_models()[0].id);
        space(24);
    } else if (const auto* overview = std::get_if<OverviewView>(&app.view)) {
        // Copied because model_overview receives the id as a view and passes it to
        // open_capability, which may replace the very OverviewView that holds the string.
        const std::string model = overview->model;
        model_overview(app, palette, model);
        space(24);
    } else {
        capability_page(app, palette);
    }
    end_area();
}

}  // namespace vel::desk

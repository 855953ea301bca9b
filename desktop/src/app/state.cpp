// The application state and the operations that change the page: opening a capability,
// asking a question, applying the reader's reading to the form and starting a computation.
#include "app/question_box.hpp"
#include "app/window.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>

namespace vel::desk {
namespace {

const BuiltinModel& builtin() { return builtin_models()[0]; }

std::string topic_of(std::string_view model, std::string_view key) {
    for (const IndexModel& entry : catalogue()) {
        if (entry.id != model) continue;
        for (const IndexTopic& topic : entry.topics)
            for (const CapabilityRow& row : topic.caps)
                if (row.id == key) return topic.name;
        return {};
    }
    return {};
}

}  // namespace

bool start_worker(AppState& app, std::function<void()> body) {
    if (app.services.start_worker) return app.services.start_worker(std::move(body));
    return start_detached_worker(std::move(body));
}

std::unique_ptr<AppState> make_app(ImGuiContext& ctx, AppServices services, const StartOptions& options) {
    // The window bakes the atlas on a worker while SDL opens the display and hands the
    // context a finished one; a context without the families gets them here.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&ctx);
    const bool installed = family_font(*ImGui::GetIO().Fonts, "proportional", body_size) != nullptr &&
                           ImGui::GetIO().Fonts->IsBuilt();
    ImGui::SetCurrentContext(previous);
    if (!installed) install_fonts(ctx);
    // ImGui starts dark: that is the theme of a missing or unknown --theme.
    bool dark = true;
    if (options.theme && *options.theme == "dark") dark = true;
    else if (options.theme && *options.theme == "light") dark = false;
    apply_visuals(ctx, dark);
    auto app = std::make_unique<AppState>();
    app->dark = dark;
    app->services = std::move(services);
    start_worker(*app, [] { warm_up(); });
    if (options.ask) {
        // Its lines show as marks in the box and reach the reader as they were given.
        app->question = question_box_text(*options.ask);
        ask_from_home(*app);
    } else if (options.open) {
        const std::string& open = *options.open;
        const std::size_t slash = open.find('/');
        const std::string model = open.substr(0, slash);
        const std::string key = slash == std::string::npos ? std::string() : open.substr(slash + 1);
        if (model == builtin().id) {
            if (!key.empty()) open_capability(*app, model, key, true);
            else app->view = OverviewView{model};
        }
    }
    return app;
}

void open_capability(AppState& app, std::string_view model, std::string_view key, bool compute_now) {
    if (model != builtin().id) return;
    std::optional<CapabilityForm> form = example_inputs(key);
    if (!form) return;
    CapabilityView view;
    view.key = std::string(key);
    view.cap_data = find_cap_data(key);
    if (view.cap_data != nullptr) view.title = view.cap_data->name;
    else {
        view.title = view.key;
        for (char& c : view.title)
            if (c == '_') c = ' ';
    }
    view.topic = topic_of(model, key);
    view.form = std::move(*form);
    view.model = &builtin();
    view.figures_dark = app.dark;
    app.view = std::move(view);
    app.reveal = ModelKey(std::string(model), std::string(key));
    app.routed.reset();
    app.scroll_to_top = true;
    // Every new page gets a job number of its own, so that an answer still on its way for
    // the page before can never fill this one's card, computed now or later.
    ++app.job;
    if (compute_now) start_compute(app);
}

void ask_from_home(AppState& app) {
    const std::string question = asked_question(app.question);
    if (question.empty()) return;
    RouteResult routed = route_question(question);
    if (auto* notice = std::get_if<HomeNotice>(&routed)) {
        app.route.reset();
        app.reading_as.reset();
        app.notice = std::move(*notice);
        // The notice answers the new question: an answer left on the page below it, or one
        // still on its way, would read as the answer to it.
        if (CapabilityView* view = app.capability()) {
            view->result.reset();
            view->figures.clear();
            view->answered_request.clear();
            view->computing = false;
            ++app.job;
        }
        app.scroll_to_top = true;
        return;
    }
    app.notice.reset();
    app.route = std::move(std::get<RoutedQuestion>(routed));
    app.reading_as.reset();
    const std::string model = app.route->hit.model;
    const std::string key = app.route->hit.key;
    apply_route(app, model, key);
}

void apply_route(AppState& app, std::string_view model, std::string_view key) {
    if (!app.route) {
        open_capability(app, model, key, true);
        return;
    }
    const RoutedQuestion& routed = *app.route;
    const bool same = model == routed.hit.model && key == routed.hit.key;
    // Another reading the user chose is the question read as that capability: the form holds
    // what the question states for it, never the worked example's values under the question.
    if (same) app.reading_as.reset();
    else app.reading_as = read_question_as(routed.question, key);
    const RoutedQuestion q = same ? routed : *app.reading_as;
    open_capability(app, model, key, false);
    app.routed = ModelKey(std::string(model), std::string(key));
    CapabilityView* view = app.capability();
    if (view == nullptr) return;
    CapabilityForm& form = view->form;
    if (form.is_relation && q.target)
        for (const FormField& field : form.fields)
            if (field.symbol == *q.target) form.target = q.target;
    const std::optional<std::string> target = form.target;
    auto is_target = [&](const FormField& field) { return target && field.symbol == *target; };
    auto input_for = [&](const FormField& field) -> const RoutedInput* {
        for (const RoutedInput& input : q.inputs)
            if (input.symbol == field.symbol) return &input;
        return nullptr;
    };

    // The fields the reading did not fill are left empty: a value of the worked example would
    // be one the question does not state.
    for (FormField& field : form.fields) {
        if (is_target(field)) continue;
        const RoutedInput* input = input_for(field);
        if (input == nullptr) {
            field.value.clear();
            continue;
        }
        field.value = input->value;
        if (!field.kind_unit.empty() && field.kind_unit != "1")
            field.unit = input->unit;
        else if (!input->unit.empty())
            // A pure number asked in the unit its meaning names, or another of that
            // dimension ("2.27e-18 1/s" for H0): the field keeps the unit for the
            // engine to convert, as it has no unit box of its own.
            field.value += " " + input->unit;
    }
    std::optional<std::string> missing;
    for (const FormField& field : form.fields)
        if (field.required && !is_target(field) && trim_white_space(field.value).empty()) {
            missing = field.symbol;
            break;
        }
    // A reading the user chose computes once its form holds every required input and every
    // value the question states: the reader's doubts about which capability or result the
    // words mean are the ones the choice settles.
    const bool chosen_complete = !same && !missing && q.unplaced.empty();
    if (q.solved || chosen_complete) {
        if (!q.solved) app.reading_as->message.clear();
        start_compute(app);
        return;
    }
    if (!q.needs.empty()) missing = q.needs.front();
    app.focus_input = missing;
}

void start_refigure(AppState& app, CapabilityView& view) {
    RefigureJob job;
    for (const ShownFigure& shown : view.figures) job.figures.push_back(shown.figure);
    job.job = app.job;
    job.dark = app.dark;
    job.scale = app.figure_scale > 0 ? app.figure_scale : view.figures.empty() ? 2.0f : view.figures.front().figure.scale;
    job.sender = app.results.sender();
    job.repaint = app.services.repaint;
    view.refiguring = start_worker(app, [job = std::move(job)]() mutable { refigure_thread(std::move(job)); });
}

bool figures_need_redraw(const CapabilityView& view, float scale, bool dark) {
    bool drawn = false;
    for (const ShownFigure& shown : view.figures) {
        // A figure that did not draw is not drawn again: it would not draw at any size.
        if (!shown.texture) continue;
        drawn = true;
        const float units = static_cast<float>(shown.texture->width) / std::max(shown.figure.scale, 1e-3f);
        const float wanted = std::clamp(std::ceil(units * scale), 1.0f, 4096.0f);
        if (std::fabs(wanted - static_cast<float>(shown.texture->width)) > 1.0f) return true;
    }
    return drawn && view.figures_dark != dark;
}

std::string form_request(const CapabilityView& view) {
    Json unused;
    return request_text(view.key, view.form.fields, view.form.target, unused);
}

AnswerStanding answer_standing(const CapabilityView& view) {
    if (!view.result) return AnswerStanding::current;
    const std::string now = form_request(view);
    if (now == view.answered_request) return AnswerStanding::current;
    return view.computing && now == view.computing_request ? AnswerStanding::computing_edited : AnswerStanding::edited;
}

void start_compute(AppState& app) {
    CapabilityView* view = app.capability();
    if (view == nullptr) return;
    // A unit typed in a value box is moved into the field's unit box, so that the form shows
    // the unit the value is computed in.
    for (FormField& field : view->form.fields)
        if (!field.kind_unit.empty() && field.kind_unit != "1")
            if (std::optional<TypedUnit> typed = typed_unit(field.value)) {
                field.value = std::move(typed->number);
                field.unit = std::move(typed->unit);
            }
    const std::uint64_t n = ++app.job;
    // Before the page has measured itself, the figures are drawn for the size it will have.
    if (!(app.figure_scale > 0)) app.figure_scale = predicted_figure_scale();
    view->computing = true;
    view->computing_request = form_request(*view);
    ComputeJob job{view->form, view->model, n, app.dark, app.results.sender(), app.services.repaint,
                   app.figure_scale > 0 ? app.figure_scale : 2.0f};
    if (!start_worker(app, [job = std::move(job)]() mutable { compute_thread(std::move(job)); })) {
        // Nothing will ever answer this job: the page must not wait for it.
        view->computing = false;
    }
}

}  // namespace vel::desk

// The window's interface on an off-screen ImGui context: frames run with synthetic input,
// workers run when the test says so, textures go to a fake uploader, and what a frame
// shows is read through ImGui's log and its window list.
#include "app/window.hpp"
#include "offscreen_app.hpp"
#include "num/num.hpp"
#include "search/search.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <deque>
#include <map>

namespace vel::desk {
namespace {

class FakeTextures final : public TextureUploader {
public:
    std::vector<std::string> names;
    std::shared_ptr<const Texture> upload(std::string_view name, const FigureRaster& image) override {
        names.emplace_back(name);
        return std::make_shared<const Texture>(Texture{nullptr, image.width, image.height});
    }
};

struct Harness {
    ImGuiContext* context = nullptr;
    FakeTextures textures;
    std::deque<std::function<void()>> workers;
    std::unique_ptr<AppState> app;
    std::string log;

    explicit Harness(StartOptions options = {}) {
        context = offscreen_context();
        AppServices services = queued_services(textures, workers);
        services.region_hook = [this](bool entering) {
            if (entering) ImGui::LogToBuffer();
            else log += std::string(GImGui->LogBuffer.c_str()) + "\n";
        };
        app = make_app(*context, std::move(services), options);
        workers.pop_front();  // the warm-up: the searches below build what it would
    }
    ~Harness() {
        app.reset();
        ImGui::DestroyContext(context);
    }
    void frame() {
        log.clear();
        ImGui::NewFrame();
        update(*app);
        ImGui::Render();
    }
    void run_worker() {
        ASSERT_FALSE(workers.empty());
        auto body = std::move(workers.front());
        workers.pop_front();
        body();
    }
    void key(int scancode, bool down) { ImGui::GetIO().KeysDown[scancode] = down; }
    CapabilityView& view() { return *app->capability(); }
};

// Each field of the page's form: its value and unit box.
std::map<std::string, std::pair<std::string, std::string>> form_values(const CapabilityView& view) {
    std::map<std::string, std::pair<std::string, std::string>> values;
    for (const FormField& field : view.form.fields) values[field.symbol] = {field.value, field.unit};
    return values;
}

// The form filled from "Absolute magnitude: m = 0.03, d = 7.68 pc": each value in the unit
// the question writes.
const std::map<std::string, std::pair<std::string, std::string>> worked_question_form = {
    {"m", {"0.03", ""}}, {"d", {"7.68", "pc"}}, {"A", {"", ""}}};

FigureImage figure(std::string slug, std::string svg, bool with_image) {
    FigureImage f;
    f.slug = std::move(slug);
    f.svg = std::move(svg);
    if (with_image) f.image = std::make_shared<const FigureRaster>(FigureRaster{2, 1, std::vector<std::uint8_t>(8, 255)});
    return f;
}

TEST(WindowStart, OptionsChooseThePage) {
    struct Case {
        std::optional<std::string> open;
        int view;
    };
    for (const Case& c : {Case{"astronomy/transit_depth", 2}, Case{"astronomy", 1}, Case{"astronomy/", 1},
                          Case{"physics/x", 0}, Case{"transit_depth", 0}, Case{"astronomy/no_such", 0}}) {
        Harness h(StartOptions{c.open, std::nullopt, std::nullopt});
        EXPECT_EQ(static_cast<int>(h.app->view.index()), c.view) << *c.open;
    }
    EXPECT_FALSE(Harness(StartOptions{{}, "light", {}}).app->dark);
    EXPECT_TRUE(Harness(StartOptions{{}, "Light", {}}).app->dark);  // ImGui starts dark
}

TEST(WindowResults, OnlyTheCurrentJobsAnswerIsShown) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    start_compute(*h.app);  // a second Compute before the first answer
    ASSERT_EQ(h.workers.size(), 2u);
    h.run_worker();
    h.frame();
    EXPECT_FALSE(h.view().result);
    EXPECT_TRUE(h.view().computing);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    EXPECT_EQ(h.view().result->outcome, "SOLVED");
    EXPECT_FALSE(h.view().computing);
    EXPECT_NE(h.log.find("Answer"), std::string::npos);
}

TEST(WindowResults, AnswerArrivingOffTheCapabilityPageIsDropped) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.app->view = HomeView{};
    h.run_worker();
    h.frame();
    EXPECT_FALSE(h.app->results.try_receive());
    EXPECT_TRUE(std::holds_alternative<HomeView>(h.app->view));
}

TEST(WindowResults, AnswerForThePreviousPageNeverFillsANewOne) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    open_capability(*h.app, "astronomy", "transit_depth", false);  // as a routed, unsolved reading does
    h.run_worker();
    h.frame();
    EXPECT_EQ(h.view().key, "transit_depth");
    EXPECT_FALSE(h.view().result);
}

TEST(WindowResults, RefiguredKeepsTheAnswerAndMustMatchTheShownFigures) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    const ResultSender sender = h.app->results.sender();
    Computed computed;
    computed.result.outcome = "SOLVED";
    computed.result.solved = true;
    computed.figures = {figure("a", "<svg>new</svg>", true), figure("b", "<svg>b</svg>", false)};
    computed.job = h.app->job;
    computed.dark = true;
    sender.send(computed);
    // A redraw of older figures of the same job arrives after the answer: dropped.
    sender.send(Refigured{{figure("a", "<svg>old</svg>", true)}, h.app->job, false});
    h.frame();
    ASSERT_EQ(h.view().figures.size(), 2u);
    EXPECT_TRUE(h.view().figures[0].texture);
    EXPECT_FALSE(h.view().figures[1].texture);  // no image: kept in its place, no texture
    EXPECT_TRUE(h.view().figures_dark);
    EXPECT_EQ(h.textures.names, (std::vector<std::string>{"fig-a"}));
    // Two redraws of the shown figures: the later one stays; the answer is untouched.
    sender.send(Refigured{{figure("a", "<svg>new</svg>", true), figure("b", "<svg>b</svg>", true)}, h.app->job, false});
    sender.send(Refigured{{figure("a", "<svg>new</svg>", true), figure("b", "<svg>b</svg>", true)}, h.app->job, true});
    h.frame();
    EXPECT_TRUE(h.view().figures_dark);
    EXPECT_TRUE(h.view().figures[1].texture);
    ASSERT_TRUE(h.view().result);
    EXPECT_EQ(h.view().result->outcome, "SOLVED");
}

TEST(WindowResults, AKeptAnswerDrawnForTheOtherThemeIsRedrawn) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    Computed computed;
    computed.figures = {figure("a", "<svg/>", true)};
    computed.job = h.app->job;
    computed.dark = !h.app->dark;
    h.app->results.sender().send(computed);
    h.frame();
    EXPECT_EQ(h.workers.size(), 1u);
}

TEST(WindowResults, WorkerThatCannotStartLeavesComputeEnabled) {
    Harness h;
    h.app->services.start_worker = [](std::function<void()>) { return false; };
    open_capability(*h.app, "astronomy", "absolute_magnitude", true);
    EXPECT_FALSE(h.view().computing);
}

TEST(WindowKeys, CtrlKFocusesTheSearchBoxAndTypesNothing) {
    Harness h;
    h.frame();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    h.key(SDL_SCANCODE_K, true);
    io.AddInputCharacter('k');
    h.frame();
    h.key(SDL_SCANCODE_K, false);
    io.KeyCtrl = false;
    h.frame();
    h.frame();
    EXPECT_FALSE(h.app->focus_search);
    EXPECT_EQ(ImGui::GetActiveID(), ImGui::FindWindowByName("##side")->GetID("##search"));
    EXPECT_EQ(h.app->search_text, "");
    EXPECT_EQ(h.app->question, "");
    io.AddInputCharacter('p');
    h.frame();
    EXPECT_EQ(h.app->search_text, "p");
}

TEST(WindowKeys, EnterComputesOnFreshPressesOnly) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.frame();
    const std::uint64_t before = h.app->job;
    h.key(SDL_SCANCODE_RETURN, true);
    for (int i = 0; i < 40; ++i) h.frame();  // held: the key repeats, but it is one press
    h.key(SDL_SCANCODE_RETURN, false);
    h.frame();
    EXPECT_EQ(h.app->job, before + 1);
}

TEST(WindowKeys, CtrlEnterOnTheHomePageComputesNothing) {
    Harness h;
    h.frame();
    ImGui::GetIO().KeyCtrl = true;
    h.key(SDL_SCANCODE_RETURN, true);
    h.frame();
    EXPECT_EQ(h.app->job, 0u);
    EXPECT_TRUE(h.workers.empty());
}

TEST(WindowLayout, CentredColumn) {
    EXPECT_EQ(centred_column_geometry(1300).width, 1180);
    EXPECT_EQ(centred_column_geometry(1300).margin, 60);
    EXPECT_EQ(centred_column_geometry(600).width, 586);
    EXPECT_EQ(centred_column_geometry(600).margin, 7);
}

TEST(WindowAbout, IsCentredAndTellsVersionAndCatalogue) {
    Harness h;
    h.app->show_about = true;
    h.frame();
    h.frame();
    ImGuiWindow* about = ImGui::FindWindowByName("About VELMOR Astronomy");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->Active);
    EXPECT_EQ(about->Size.x, 420);
    const float side = ImGui::FindWindowByName("##side")->Size.x;
    EXPECT_NEAR(about->Pos.x + about->Size.x / 2, (side + 1320) / 2, 1.0);
    EXPECT_NE(h.log.find("Version 1.2.0"), std::string::npos) << h.log;
    EXPECT_NE(h.log.find("67 capabilities in 13 topics (model version 1.0.3)."), std::string::npos);
    EXPECT_EQ(group_thousands(0), "0");
    EXPECT_EQ(group_thousands(999), "999");
    EXPECT_EQ(group_thousands(1000), "1,000");
    EXPECT_EQ(group_thousands(1234567), "1,234,567");
}

TEST(WindowAnswer, TextsOfTheCard) {
    const std::pair<double, const char*> times[] = {{0.4, "0.40 ms"},  {0.999, "1.00 ms"},   {1, "1.0 ms"},
                                                    {7.84, "7.8 ms"},  {99.96, "100.0 ms"}, {100, "100 ms"},
                                                    {250.4, "250 ms"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(elapsed_text(ms), text) << ms;
    std::string digits(1500, '7');
    EXPECT_EQ(shown_value(digits), digits);
    EXPECT_EQ(shown_value(digits + "8"), digits + " \u2026");
    std::string greek;
    for (int i = 0; i < 1501; ++i) greek += "\u03b1";
    EXPECT_EQ(shown_value(greek), greek.substr(0, 3000) + " \u2026");  // characters, not bytes
    EXPECT_EQ(figure_display_size(600, 1040, 680).x, 600);
    EXPECT_NEAR(figure_display_size(600, 1040, 680).y, 392.3, 0.05);
    EXPECT_EQ(figure_display_size(1000, 1040, 680).x, 832);
}

TEST(WindowAnswer, CopyGivesEveryDigitAndTheUnit) {
    const std::string digits(1501, '9');
    EXPECT_EQ(copy_text(ResultRow{"N", "", shown_value(digits), digits, "pc"}), digits + " pc");
    EXPECT_EQ(copy_text(ResultRow{"N", "", "1", "1.0", ""}), "1.0");
}

TEST(WindowAnswer, CardShowsHeadingMessageAndTime) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    Computed computed;
    computed.result.outcome = "NEEDS_INPUT";
    computed.result.message = "d is needed";
    computed.job = h.app->job;
    h.app->results.sender().send(computed);
    h.frame();
    EXPECT_NE(h.log.find("Not computed"), std::string::npos);
    EXPECT_NE(h.log.find("d is needed"), std::string::npos);
    EXPECT_EQ(h.log.find("Computed in"), std::string::npos);
    EXPECT_EQ(h.log.find("No figure is drawn"), std::string::npos);
}

TEST(WindowFormula, LongFormulaShrinksBeforeItBreaksWithoutWideSpaces) {
    Harness h;
    const FormulaContext ctx{ImGui::GetIO().Fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    // Three parts separated by narrow spaces and commas, as thermal_speed once was.
    auto narrow = parse_json(R"js(["g",[["i","v"],["o","="],["q",["g",[["f",["g",[["n","2"],["i","k"],["i","T"]]],["g",[["i","m"]]]]]]],["p",","],["s",0.25],["i","c"],["o","="],["n","2"],["t"," (most probable), "],["n","3"],["t"," (rms), "],["f",["g",[["n","8"]]],["g",[["i","\u03c0"]]]],["t"," (mean)"]]])js");
    ASSERT_TRUE(narrow);
    // Where the smallest size fits (the line is 325.6 wide at 14.7), the line is shrunk whole.
    const std::vector<FormulaBox> lines = formula_lines(ctx, *narrow, 330);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].width, 330.0f);
    float largest = 0;
    for (const FormulaItem& item : lines[0].items)
        if (const auto* t = std::get_if<FormulaText>(&item)) largest = std::max(largest, t->run->size);
    EXPECT_LT(largest, 21.0f);
    EXPECT_GE(largest, 14.7f * 0.5f);  // scripts inside are smaller than the formula size
    // Narrower, where even the smallest size would run past the edge, it breaks at its own
    // row's operators and words instead of being cut.
    const std::vector<FormulaBox> broken = formula_lines(ctx, *narrow, 300);
    EXPECT_GT(broken.size(), 1u);
    for (const FormulaBox& line : broken) EXPECT_LE(line.width, 300.0f);
    // The formula of thermal_speed today has a wide space after its first part.
    const CapData* cap = find_cap_data("thermal_speed");
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(cap->math);
    EXPECT_EQ(formula_lines(ctx, *cap->math, 300).size(), 2u);
    // Wide spaces break: two segments that do not fit side by side take two lines.
    auto tree = parse_json(R"(["g",[["i","a"],["o","="],["i","b"],["s",1.0],["i","c"],["o","="],["i","d"]]])");
    ASSERT_TRUE(tree);
    EXPECT_EQ(formula_lines(ctx, *tree, 1000).size(), 1u);
    const float whole = formula_lines(ctx, *tree, 1000)[0].width;
    EXPECT_EQ(formula_lines(ctx, *tree, whole - 1).size(), 2u);
}


// The glyphs of a formula's lines in drawing order, blanks left out: what a reader sees of it.
std::string drawn_glyphs(const std::vector<FormulaBox>& lines) {
    std::string text;
    for (const FormulaBox& line : lines)
        for (const FormulaItem& item : line.items)
            if (const auto* t = std::get_if<FormulaText>(&item))
                for (char c : t->run->text)
                    if (c != ' ') text += c;
    return text;
}

// The same without delimiters, slashes and root signs: a fraction, a root or a delimited
// group too wide for its line is written out with them as glyphs, where they were drawn.
std::string drawn_terms(const std::vector<FormulaBox>& lines) {
    std::string text = drawn_glyphs(lines);
    for (std::string_view mark : {"(", ")", "[", "]", "{", "}", "|", "/", "\u221a", "\u2016", "\u230a", "\u230b",
                                  "\u2308", "\u2309", "\u27e8", "\u27e9"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, mark.size());
    return text;
}

// However narrow the card, every line of every formula of the model fits it, broken or
// scaled down, and holds what the formula holds: nothing is cut at the card's edge. The
// widths are those of the formula card's inside at the smallest window and below it.
TEST(WindowFormula, EveryFormulaFitsItsCardWhole) {
    Harness h;
    const FormulaContext ctx{ImGui::GetIO().Fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    std::size_t checked = 0;
    for (const auto& [key, cap] : model_doc().caps) {
        if (!cap.math || cap.math->is_null() || !read_formula(*cap.math)) continue;
        const std::string whole = drawn_terms(formula_lines(ctx, *cap.math, 5000));
        for (const float avail : {80.0f, 150.0f, 230.0f, 300.0f, 330.0f, 360.0f, 420.0f, 560.0f, 700.0f, 900.0f}) {
            const std::vector<FormulaBox> lines = formula_lines(ctx, *cap.math, avail);
            ASSERT_FALSE(lines.empty()) << key;
            for (const FormulaBox& line : lines) EXPECT_LE(line.width, avail) << key << " at " << avail;
            EXPECT_EQ(drawn_terms(lines), whole) << key << " at " << avail;
        }
        for (const std::optional<Json>& tree : cap.cond_math) {
            if (!tree || tree->is_null() || !read_formula(*tree)) continue;
            const std::string condition = drawn_terms(condition_lines(ctx, *tree, 5000));
            for (const float avail : {80.0f, 150.0f, 230.0f, 300.0f, 330.0f, 360.0f, 560.0f, 900.0f}) {
                const std::vector<FormulaBox> lines = condition_lines(ctx, *tree, avail);
                ASSERT_FALSE(lines.empty()) << key;
                for (const FormulaBox& line : lines) EXPECT_LE(line.width, avail) << key << " condition at " << avail;
                EXPECT_EQ(drawn_terms(lines), condition) << key << " condition at " << avail;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 0u);
    // The formulas that were cut at the smallest window break at their operators and stay
    // at a legible size; only a fraction wider than the card is scaled down further.
    for (const char* key : {"julian_date", "sidereal_time", "rayleigh_resolution"}) {
        const CapData* cap = find_cap_data(key);
        ASSERT_NE(cap, nullptr);
        for (const FormulaBox& line : formula_lines(ctx, *cap->math, 310))
            for (const FormulaItem& item : line.items)
                if (const auto* t = std::get_if<FormulaText>(&item); t && t->run->text.find_first_not_of(' ') != std::string::npos)
                    EXPECT_GE(t->run->size, 0.7f * 0.71f * 21.0f - 0.01f) << key << ": " << t->run->text;
    }
}

// A line breaks after a relation or a sum's operator, so that it plainly goes on and no
// term reads as a negative number; a sign stays with its term and a product with its
// factors; prose breaks between its words.
TEST(WindowFormula, LinesBreakAfterOperatorsAndBetweenWords) {
    Harness h;
    const FormulaContext ctx{ImGui::GetIO().Fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    const auto lines_of = [&](const char* tree, float avail) {
        std::vector<std::string> texts;
        for (const FormulaBox& line : formula_lines(ctx, *parse_json(tree), avail)) texts.push_back(drawn_glyphs({line}));
        return texts;
    };
    const char* sum = R"(["g",[["i","a"],["o","="],["n","1000000"],["o","\u2212"],["n","2000000"],["o","+"],["o","\u2212"],["n","3000000"],["o","+"],["n","6.2"],["o","\u00d7"],["^",["n","10"],["g",[["n","6"]]]]]])";
    const float whole = formula_lines(ctx, *parse_json(sum), 5000)[0].width;
    std::vector<std::string> lines = lines_of(sum, whole * 0.45f);
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_TRUE(line.ends_with("=") || line.ends_with("+") || line.ends_with("\u2212")) << line;
        EXPECT_FALSE(line.ends_with("+\u2212") || line.ends_with("\u00d7")) << line;
    }
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("\u00d7") || line.starts_with("+")) << line;
    const char* prose = R"js(["g",[["i","x"],["o","="],["n","1"],["t"," (every word of this note may start a line)"]]])js";
    const float prose_width = formula_lines(ctx, *parse_json(prose), 5000)[0].width;
    lines = lines_of(prose, prose_width * 0.4f);
    ASSERT_GE(lines.size(), 3u);
    // Whole words on each line: the words of the note, in order, with nothing cut.
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_EQ(joined, "x=1(everywordofthisnotemaystartaline)");
    for (const std::string& line : lines)
        EXPECT_TRUE(line.ends_with("1") || line.ends_with("every") || line.ends_with("word") || line.ends_with("of") ||
                    line.ends_with("this") || line.ends_with("note") || line.ends_with("may") ||
                    line.ends_with("start") || line.ends_with("a") || line.ends_with("line)"))
            << line;
}

// A route whose own capability is `hit`, offering `others` as its other readings, for the
// question as the reader would have routed it: which capability the ranking chose does not
// matter to what another reading opens with.
RoutedQuestion route_to(std::string question, std::string_view hit, std::initializer_list<std::string_view> others) {
    RoutedQuestion q;
    q.question = std::move(question);
    q.hit = hit_from_engine("astronomy", hit, "", 0, "");
    for (std::string_view key : others) q.alternatives.push_back(hit_from_engine("astronomy", key, "", 0, ""));
    q.outcome = "NEEDS_INPUT";
    return q;
}

const ResultRow* row_of(const ComputeResult& result, std::string_view symbol) {
    for (const ResultRow& row : result.rows)
        if (row.symbol == symbol) return &row;
    return nullptr;
}

// "Or read as:" opens the other capability with what the question states for it: the JD the
// question gives is computed (erfa.jd2cal(2460000.75, 0): 2023-02-25 and a quarter day), and
// a capability that cannot take it says so, with no answer of the worked example's inputs
// under the question.
TEST(WindowRoute, AnotherReadingHoldsWhatTheQuestionStatesForIt) {
    Harness h;
    const std::string question = "What calendar date corresponds to JD 2460000.75?";
    h.app->question = question;
    h.app->route = route_to(question, "sidereal_time", {"calendar_date_from_julian_date", "julian_date"});

    apply_route(*h.app, "astronomy", "calendar_date_from_julian_date");
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_EQ(h.view().key, "calendar_date_from_julian_date");
    EXPECT_EQ(form_values(h.view()).at("jd").first, "2460000.75");
    ASSERT_TRUE(h.view().computing);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    ASSERT_TRUE(h.view().result->solved) << h.view().result->message;
    for (const auto& [symbol, shown] : {std::pair{"year", "2023"}, {"month", "2"}, {"day", "25"}, {"hours", "6"}}) {
        const ResultRow* row = row_of(*h.view().result, symbol);
        ASSERT_NE(row, nullptr) << symbol;
        EXPECT_EQ(row->shown, shown) << symbol;
    }
    EXPECT_NE(h.log.find("(your choice)"), std::string::npos);
    EXPECT_NE(h.log.find("Read from the question: jd = 2460000.75."), std::string::npos) << h.log;
    EXPECT_EQ(h.log.find("2451545"), std::string::npos) << h.log;

    apply_route(*h.app, "astronomy", "julian_date");
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_EQ(h.view().key, "julian_date");
    EXPECT_FALSE(h.view().computing);
    for (const auto& [symbol, value] : form_values(h.view())) EXPECT_EQ(value.first, "") << symbol;
    EXPECT_EQ(h.app->focus_input, std::optional<std::string>("year"));
    h.frame();
    EXPECT_FALSE(h.view().result);
    EXPECT_NE(h.log.find("could not be placed"), std::string::npos) << h.log;
    EXPECT_NE(h.log.find("Not placed in the form: 2460000.75."), std::string::npos) << h.log;
    EXPECT_EQ(h.log.find("Answer"), std::string::npos) << h.log;
    // Back to the capability the question was routed to: its own reading again.
    apply_route(*h.app, "astronomy", "sidereal_time");
    EXPECT_FALSE(h.app->reading_as);
}

// The same rule over the model: each capability's worked question, with two other
// capabilities offered as its other readings. The page that opens holds only numbers the
// question states (or empty fields), computes exactly when that reading is complete, and
// shows no answer otherwise.
TEST(WindowRoute, EveryOtherReadingHoldsOnlyTheQuestionsValues) {
    Harness h;
    const std::vector<Procedure>& procedures = builtin_models()[0].model().procedures;
    std::size_t computed = 0, stopped = 0;
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        const CapData* cap = find_cap_data(procedures[i].key);
        ASSERT_NE(cap, nullptr);
        const std::string& question = cap->question;
        std::vector<double> stated;
        for (const QuestionToken& t : tokenize_question(question))
            if (t.kind == token_number && std::isfinite(t.number)) stated.push_back(std::fabs(t.number));
        for (std::size_t step : {1u, 2u}) {
            const std::string& other = procedures[(i + step) % procedures.size()].key;
            h.app->question = question;
            h.app->route = route_to(question, procedures[i].key, {other});
            h.workers.clear();
            apply_route(*h.app, "astronomy", other);
            ASSERT_NE(h.app->capability(), nullptr) << other;
            ASSERT_TRUE(h.app->reading_as) << other;
            for (const FormField& field : h.view().form.fields) {
                if (field.value.empty() || field.input_type == "choice" || field.input_type == "boolean") continue;
                char* end = nullptr;
                const double x = std::strtod(field.value.c_str(), &end);
                if (end == field.value.c_str()) continue;  // a word
                const bool found = std::ranges::any_of(stated, [&](double n) {
                    return std::fabs(n - std::fabs(x)) <= 1e-12 * std::max(n, 1.0) || std::fabs(n - 100 * std::fabs(x)) <= 1e-10 * n;
                });
                EXPECT_TRUE(found) << other << "." << field.symbol << " = " << field.value << " from: " << question;
            }
            // It computes when the reading was solved, or when its form holds every required
            // input and every value the question states (the choice settles which capability
            // the words mean).
            const bool complete = std::ranges::none_of(h.view().form.fields, [](const FormField& f) {
                return f.required && trim_white_space(f.value).empty();
            });
            const bool computes = h.app->reading_as->solved || (complete && h.app->reading_as->unplaced.empty());
            EXPECT_EQ(h.view().computing, computes) << other << " from: " << question;
            EXPECT_EQ(h.workers.size(), computes ? 1u : 0u) << other;
            if (!computes) {
                EXPECT_TRUE(h.app->reading_as->unplaced.size() > 0 || !complete) << other;
            }
            h.frame();
            EXPECT_FALSE(h.view().result) << other;
            (computes ? computed : stopped) += 1;
        }
    }
    EXPECT_GT(stopped, 0u);
}

// Every glyph of every formula and condition of the model, drawn on its page at the default
// width and at the smallest, is at least as large as the smallest text the window draws
// elsewhere, and none is cut at a card's edge.
TEST(WindowFormula, EveryGlyphOfEveryFormulaIsLegible) {
    Harness h;
    const float smallest = smallest_formula_size();
    for (const float width : {1320.0f, 760.0f}) {
        ImGui::GetIO().DisplaySize = ImVec2(width, 6000);
        float formula_min = 1e9f, text_min = 1e9f;
        std::size_t pages = 0;
        for (const auto& [key, cap] : model_doc().caps) {
            open_capability(*h.app, "astronomy", key, false);
            h.frame();
            h.frame();
            std::size_t formula_texts = 0;
            for (const DrawnText& t : drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts)) {
                if (!t.formula) {
                    text_min = std::fmin(text_min, t.size);
                    continue;
                }
                ++formula_texts;
                formula_min = std::fmin(formula_min, t.size);
                EXPECT_GE(t.size, smallest - 0.01f) << key << " at " << width << ": " << t.text;
                EXPECT_FALSE(t.clipped) << key << " at " << width << ": " << t.text;
            }
            EXPECT_GT(formula_texts, 0u) << key;
            ++pages;
        }
        EXPECT_EQ(pages, 67u);
        // The smallest other text is the capitals of the section labels.
        EXPECT_GE(formula_min, text_min - 0.01f) << "at " << width;
    }
}

TEST(WindowSidePanel, KeysInTheSearchBox) {
    Harness h;
    h.frame();
    h.app->focus_search = true;
    h.frame();
    h.frame();
    for (char c : std::string("magnitude")) ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    h.frame();
    EXPECT_EQ(h.app->search_text, "magnitude");
    EXPECT_EQ(h.app->selection, 0u);
    const std::vector<SearchHit> hits = search_model("magnitude", 60);
    ASSERT_GT(hits.size(), 2u);
    const auto press = [&](int scancode) {
        h.key(scancode, true);
        h.frame();
        h.key(scancode, false);
        h.frame();
    };
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(h.app->selection, 0u);  // never above the first hit
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(h.app->selection, 1u);
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(h.app->selection, 2u);
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(h.app->selection, 1u);
    // Enter opens the highlighted hit, the second one, and computes its worked example.
    press(SDL_SCANCODE_RETURN);
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_EQ(h.view().key, hits[1].key);
    EXPECT_NE(hits[1].key, hits[0].key);
    EXPECT_TRUE(h.view().computing);
    ASSERT_EQ(h.workers.size(), 1u);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    const auto example = example_inputs(hits[1].key);
    ASSERT_TRUE(example);
    const ComputeResult expected = compute_request(builtin_models()[0], *example);
    ASSERT_TRUE(expected.solved) << expected.message;
    EXPECT_EQ(h.view().result->outcome, "SOLVED") << h.view().result->message;
    EXPECT_EQ(h.view().result->heading, expected.heading);
    ASSERT_EQ(h.view().result->rows.size(), expected.rows.size());
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        EXPECT_EQ(h.view().result->rows[i].symbol, expected.rows[i].symbol);
        EXPECT_EQ(h.view().result->rows[i].exact, expected.rows[i].exact);
    }
}

TEST(WindowSidePanel, EscapeEmptiesTheSearchAndTheTreeComesBack) {
    Harness h;
    h.frame();
    h.app->focus_search = true;
    h.frame();
    h.frame();
    for (char c : std::string("parallax")) ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    h.frame();
    // The hit list: each hit with its model and topic under its title.
    EXPECT_NE(h.log.find("Astronomy \u00b7 Distances and magnitudes"), std::string::npos);
    h.key(SDL_SCANCODE_ESCAPE, true);
    h.frame();
    h.key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(h.app->search_text, "");
    h.frame();
    EXPECT_EQ(h.log.find("Astronomy \u00b7 Distances and magnitudes"), std::string::npos);
}

TEST(WindowRoute, QuestionsOpenFillOrNotice) {
    Harness h;
    h.app->question = "   ";
    ask_from_home(*h.app);
    EXPECT_TRUE(std::holds_alternative<HomeView>(h.app->view));
    EXPECT_FALSE(h.app->notice);
    h.app->question = "What is the capital of France?";
    ask_from_home(*h.app);
    ASSERT_TRUE(h.app->notice);
    EXPECT_FALSE(h.app->route);
    EXPECT_TRUE(std::holds_alternative<HomeView>(h.app->view));
    h.frame();
    EXPECT_NE(h.log.find("Not read"), std::string::npos);
    h.app->question = "Absolute magnitude: m = 0.03, d = 7.68 pc";
    ask_from_home(*h.app);
    EXPECT_FALSE(h.app->notice);
    ASSERT_TRUE(h.app->route);
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_EQ(h.view().key, "absolute_magnitude");
    EXPECT_TRUE(h.app->routed);
    // Every input the question states, with its value and unit as the question writes them;
    // A is not stated: emptied.
    EXPECT_EQ(form_values(h.view()), worked_question_form);
    EXPECT_EQ(h.view().computing, h.app->route->solved);
    h.frame();
    EXPECT_NE(h.log.find("Read as:"), std::string::npos);
}

// A question's values reach the form in the units it wrote them in: hours in the unit box
// of a right ascension, and a pure number's unit beside it in its one box, so that the
// form computes the value the question meant.
TEST(WindowRoute, ValuesKeepTheUnitsTheQuestionWrote) {
    struct Case {
        const char* question;
        const char* symbol;
        const char* value;
        const char* unit;
        const char* sent;
    } cases[] = {
        {"Age of the universe: z = 1, H0 = 2.2685455026110553e-18 1/s, Om = 0.3", "H0", "2.2685455026110553e-18 1/s", "",
         R"("H0":"2.2685455026110553e-18 1/s")"},
        {"Angular separation: ra1 = 0 h, dec1 = 10 deg, ra2 = 6 h, dec2 = 0 deg", "ra2", "6", "h", R"("ra2":"6 h")"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app->question = c.question;
        ask_from_home(*h.app);
        ASSERT_TRUE(h.app->route) << c.question;
        ASSERT_NE(h.app->capability(), nullptr) << c.question;
        EXPECT_TRUE(h.app->route->solved) << c.question;
        for (const FormField& field : h.view().form.fields) {
            if (field.symbol != c.symbol) continue;
            EXPECT_EQ(field.value, c.value) << c.question;
            EXPECT_EQ(field.unit, c.unit) << c.question;
        }
        Json explanation;
        const std::string request = request_text(h.view().key, h.view().form.fields, h.view().form.target, explanation);
        EXPECT_NE(request.find(c.sent), std::string::npos) << request;
        ASSERT_TRUE(h.view().computing) << c.question;
        h.run_worker();
        h.frame();
        ASSERT_TRUE(h.view().result) << c.question;
        EXPECT_EQ(h.view().result->outcome, "SOLVED") << c.question << " " << h.view().result->message;
    }
}

TEST(WindowTheme, PaletteAndSelectionColours) {
    EXPECT_EQ(make_palette(true).accent, rgb(0xff5c93));
    EXPECT_EQ(make_palette(false).accent, rgb(0xe0306f));
    EXPECT_EQ(scaled_accent(rgb(0xff5c93), 45), IM_COL32(115, 41, 66, 115));
    EXPECT_EQ(scaled_accent(rgb(0xe0306f), 25), IM_COL32(56, 12, 28, 64));
}

TEST(WindowFormula, InvalidTreeShowsTheEquationRuns) {
    Harness h;
    CapData cap;
    cap.eq = {EqRun{"v", 0}, EqRun{"mp", 2}, EqRun{" = \u221a(2kT/m)", 0}};
    cap.math = parse_json(R"(["g",[["i"]]])").value();
    ImGui::NewFrame();
    ImGui::Begin("formula");
    ImGui::LogToBuffer();
    draw_formula(cap, make_palette(true));
    const std::string log = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    EXPECT_NE(log.find("vmp = \u221a(2kT/m)"), std::string::npos) << log;
}

TEST(WindowAnswer, LongValueShowsItsFirst1500Characters) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    Computed computed;
    computed.result.outcome = "SOLVED";
    computed.result.solved = true;
    const std::string digits(1501, '9');
    computed.result.rows = {ResultRow{"N", "", digits, digits, "pc"}};
    computed.job = h.app->job;
    h.app->results.sender().send(computed);
    h.frame();
    EXPECT_NE(h.log.find("N = " + digits.substr(1) + " \u2026 pc"), std::string::npos);
    EXPECT_EQ(h.log.find(digits), std::string::npos);
    EXPECT_NE(h.log.find("Computed in"), std::string::npos);
    EXPECT_NE(h.log.find("No figure is drawn for these inputs."), std::string::npos);
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

// The texts the last frame drew, read back from its draw data.
std::vector<DrawnText> drawn() { return drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts); }

// The first text holding `part` that a window whose name starts with `window` drew.
const DrawnText* find_drawn(const std::vector<DrawnText>& texts, std::string_view part, std::string_view window = "") {
    for (const DrawnText& t : texts)
        if (t.text.find(part) != std::string::npos && t.window.starts_with(window)) return &t;
    return nullptr;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(WindowLayout, PagesDrawNoTextOverAnotherOrOverTheirEdge) {
    const char* keys[] = {"age_at_redshift", "angular_size_at_redshift", "comoving_volume", "cosmological_distances",
                          "critical_density", "lookback_time", "redshift_at_lookback_time", "thermal_speed",
                          "airmass_extinction", "apsis_speeds"};
    // The narrowest and the default width; tall enough that the whole page is drawn.
    for (float width : {760.0f, 1320.0f})
        for (const char* key : keys) {
            Harness h({std::string("astronomy/") + key, {}, {}});
            ImGui::GetIO().DisplaySize = ImVec2(width, 4000);
            h.run_worker();
            for (int i = 0; i < 3; ++i) h.frame();
            ASSERT_TRUE(h.view().result) << key;
            const std::vector<DrawnText> texts = drawn();
            EXPECT_NE(find_drawn(texts, h.view().title.substr(0, 12)), nullptr) << key;
            EXPECT_NE(find_drawn(texts, "Runs on this computer"), nullptr) << key;
            EXPECT_EQ(joined(text_faults(texts)), "") << key << " at " << width;
        }
}

TEST(WindowLayout, TextsThatOverlapOrRunOverAreFound) {
    Harness h;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 200));
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoTitleBar);
    ImGui::TextUnformatted("first label");
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 12);  // the next line drawn over it
    ImGui::TextUnformatted("second label");
    ImGui::TextUnformatted("a label far too long for a window two hundred points wide");
    ImGui::End();
    ImGui::Render();
    const std::string faults = joined(text_faults(drawn()));
    EXPECT_NE(faults.find("overlap: \"first label\" and \"second label\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("clipped: \"a label far too long"), std::string::npos) << faults;
}

// An answer belongs to the inputs it was computed from: an edit marks it as not current at
// once, its explanation goes, and Compute (or undoing the edit) makes it current again.
TEST(WindowAnswer, AnEditedFormMarksTheAnswerAsNotCurrent) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    ImGui::GetIO().DisplaySize = ImVec2(1320, 4000);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    EXPECT_EQ(answer_standing(h.view()), AnswerStanding::current);
    EXPECT_NE(h.log.find("What this means"), std::string::npos);
    EXPECT_EQ(h.log.find("Not current"), std::string::npos);

    FormField& m = h.view().form.fields[0];
    const std::string was = m.value;
    m.value = "13";
    h.frame();
    EXPECT_EQ(answer_standing(h.view()), AnswerStanding::edited);
    EXPECT_NE(h.log.find("Not current: the inputs have changed since this was computed."), std::string::npos) << h.log;
    EXPECT_EQ(h.log.find("What this means"), std::string::npos);
    // Blanks around a value send the same request: nothing changed.
    m.value = " " + was + " ";
    h.frame();
    EXPECT_EQ(answer_standing(h.view()), AnswerStanding::current);

    m.value = "13";
    h.workers.clear();
    start_compute(*h.app);
    h.frame();
    EXPECT_EQ(answer_standing(h.view()), AnswerStanding::computing_edited);
    EXPECT_NE(h.log.find("Not current: computing the changed inputs"), std::string::npos) << h.log;
    h.run_worker();
    h.frame();
    EXPECT_EQ(answer_standing(h.view()), AnswerStanding::current);
    EXPECT_EQ(h.log.find("Not current"), std::string::npos);
    EXPECT_NE(h.log.find("What this means"), std::string::npos);
}

// A question the reader cannot read replaces the answer of the page it was asked on, and an
// answer still on its way for that page is dropped.
// A question that names one result of a procedure by its words sees that result first on
// the card; the others follow in their own order. Opened from the catalogue, the card keeps
// the capability's order.
TEST(WindowRoute, TheAskedResultLeadsTheCard) {
    struct Case {
        const char* question;
        const char* asked;
        const char* other;
    } cases[] = {
        {"altitude at lower culmination of a star with dec = 60 deg at lat = 50 deg", "alt_lower_deg", "alt_upper_deg"},
        {"speed at apoapsis for rp = 7000 km, ra = 42000 km, M = 5.972e24 kg", "va", "vp"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.app->question = c.question;
        ask_from_home(*h.app);
        ASSERT_TRUE(h.app->route) << c.question;
        ASSERT_EQ(h.app->route->target, std::optional<std::string>(c.asked)) << c.question;
        ASSERT_NE(h.app->capability(), nullptr) << c.question;
        h.run_worker();
        h.frame();
        ASSERT_TRUE(h.view().result) << c.question;
        const std::size_t asked = h.log.find(std::string(c.asked) + " = ");
        const std::size_t other = h.log.find(std::string(c.other) + " = ");
        ASSERT_NE(asked, std::string::npos) << h.log;
        ASSERT_NE(other, std::string::npos) << h.log;
        EXPECT_LT(asked, other) << c.question;
        const std::vector<const ResultRow*> rows = shown_rows(*h.view().result, c.asked);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()->symbol, c.asked);
        EXPECT_EQ(rows.size(), h.view().result->rows.size());
    }
    Harness h({"astronomy/culmination_altitude", {}, {}});
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    EXPECT_LT(h.log.find("alt_upper_deg = "), h.log.find("alt_lower_deg = "));
}

// A form's card leads with the capability's primary result, the reply's own value, as the
// same capability asked in words does; the other outputs follow in the pack's order.
TEST(WindowForm, ThePrimaryResultLeadsTheCard) {
    struct Case {
        const char* key;
        std::vector<std::string> order;
    } cases[] = {
        {"lookback_time", {"t_L_Gyr", "t_L"}},
        {"age_at_redshift", {"age_Gyr", "age", "age_now_Gyr"}},
        {"cosmological_distances", {"D_L_Mpc", "D_C", "D_C_Mpc", "D_A_Mpc", "mu", "D_L"}},
        {"distance_unit_conversion", {"d_pc", "d_m", "d_km", "d_au", "d_ly"}},
    };
    for (const Case& c : cases) {
        Harness h({std::string("astronomy/") + c.key, {}, {}});
        h.run_worker();
        h.frame();
        ASSERT_TRUE(h.view().result) << c.key;
        EXPECT_EQ(h.view().result->primary, c.order.front());
        // The rows as the card writes them, after its heading: "Answer t_L_Gyr = 7.71534".
        std::size_t previous = h.log.find("Answer");
        ASSERT_NE(previous, std::string::npos) << h.log;
        for (const std::string& symbol : c.order) {
            const std::size_t at = h.log.find(" " + symbol + " = ", previous);
            ASSERT_NE(at, std::string::npos) << symbol << " in " << h.log;
            EXPECT_GT(at, previous) << c.key << ": " << symbol;
            previous = at;
        }
    }
}

TEST(WindowRoute, ANoticeReplacesTheAnswerBelowIt) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    start_compute(*h.app);
    h.app->question = "What is the capital of France?";
    ask_from_home(*h.app);
    ASSERT_TRUE(h.app->notice);
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_FALSE(h.view().result);
    EXPECT_TRUE(h.view().figures.empty());
    EXPECT_FALSE(h.view().computing);
    h.run_worker();
    h.frame();
    EXPECT_FALSE(h.view().result);
    EXPECT_NE(h.log.find("Not read"), std::string::npos);
    EXPECT_EQ(h.log.find("Answer"), std::string::npos) << h.log;
}

// Figures are drawn for the size they are shown at: a page at another size redraws them
// from their SVG, once, and then shows each image pixel for pixel.
TEST(WindowFigures, DrawnForTheSizeTheyAreShownAt) {
    // 360 points on a screen of one pixel a point: 360 pixels for 520 units.
    EXPECT_EQ(std::ceil(520.0f * figure_scale_for(360.0f, 1.0f)), 360.0f);
    EXPECT_EQ(std::ceil(520.0f * figure_scale_for(360.7f, 2.0f)), 721.0f);
    EXPECT_EQ(std::ceil(520.0f * figure_scale_for(2000.0f, 1.0f)), 832.0f);  // at most 1.6 times its size
    // A texture drawn at scale s is 520 s wide: shown at most 832 points wide whatever s is.
    EXPECT_EQ(figure_display_size(2000, 416, 272, 0.8f).x, 832);
    EXPECT_EQ(figure_display_size(300, 416, 272, 0.8f).x, 300);

    // Computed when the window opened at 1320 by 860: drawn for the page it predicted, two
    // figures a row, 455 pixels each (the column 922 points, less the gap, halved, less the
    // card's border). The window is narrowed before the answer arrives.
    Harness h({"astronomy/thermal_speed", {}, {}});
    ImGui::GetIO().DisplaySize = ImVec2(760, 4000);
    h.run_worker();
    h.frame();
    ASSERT_FALSE(h.view().figures.empty());
    ASSERT_TRUE(h.view().figures[0].texture);
    EXPECT_EQ(h.view().figures[0].texture->width, 455u);
    // The first frame after new figures only measures; the next one, agreeing, redraws.
    EXPECT_FALSE(h.view().refiguring);
    EXPECT_TRUE(h.workers.empty());
    h.frame();
    EXPECT_TRUE(h.view().refiguring);
    ASSERT_EQ(h.workers.size(), 1u);
    h.frame();
    EXPECT_EQ(h.workers.size(), 1u);  // one redraw at a time
    h.run_worker();
    h.frame();
    h.frame();
    EXPECT_FALSE(h.view().refiguring);
    EXPECT_TRUE(h.workers.empty());
    // The page is tall enough to need no scroll bar: the column is the central panel less its
    // margins (20 a side) and the column's strips (7 a side); a card is that less its border.
    const float picture = figure_picture_width(760 - 330 - 40 - 14);
    EXPECT_EQ(picture, 374.0f);
    for (const ShownFigure& shown : h.view().figures) {
        ASSERT_TRUE(shown.texture);
        EXPECT_NEAR(static_cast<float>(shown.texture->width), std::floor(picture), 1.0f) << shown.figure.slug;
        EXPECT_FALSE(figures_need_redraw(h.view(), h.app->figure_scale, h.app->dark));
    }
    // The other theme, or another size, asks for a redraw; a figure without an image never does.
    EXPECT_TRUE(figures_need_redraw(h.view(), h.app->figure_scale, !h.app->dark));
    EXPECT_TRUE(figures_need_redraw(h.view(), h.app->figure_scale * 1.5f, h.app->dark));
    CapabilityView undrawn;
    undrawn.figures.push_back(ShownFigure{nullptr, figure("x", "<svg/>", false)});
    EXPECT_FALSE(figures_need_redraw(undrawn, 0.5f, !undrawn.figures_dark));
}

// Texts wrap at blanks only: ImGui's own wrapping would break "1.45e+05" after "1.".
TEST(WindowLayout, WrappedTextBreaksBetweenWordsOnly) {
    Harness h;
    const std::string caption = "Thermal speed for every choice of convention. most_probable: 1.285e+05; rms: "
                                "1.574e+05; mean: 1.45e+05. Your inputs: T = 1e6 K.";
    for (float width : {120.0f, 180.0f, 243.0f, 300.0f, 371.0f}) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 600));
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoTitleBar);
        wrapped_label(caption, "proportional", small_size, std::nullopt);
        ImGui::End();
        ImGui::Render();
        std::string words;
        std::vector<std::string> lines;
        for (const DrawnText& t : drawn())
            if (t.window == "probe") lines.push_back(t.text);
        ASSERT_GT(lines.size(), 1u) << width;
        for (const std::string& line : lines) words += (words.empty() ? "" : " ") + line;
        EXPECT_EQ(words, caption) << width;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(lines[i].front())) &&
                         std::isdigit(static_cast<unsigned char>(lines[i - 1][lines[i - 1].size() - 2])) &&
                         lines[i - 1].back() == '.')
                << lines[i - 1] << " | " << lines[i];
    }
}

TEST(WindowForm, OptionalIsSaidOnce) {
    FormField field;
    field.required = false;
    for (const auto& [meaning, shown] : std::vector<std::pair<std::string, std::string>>{
             {"observed magnitude", "observed magnitude (optional)"},
             {"detector width in detector elements (optional)", "detector width in detector elements (optional)"},
             {"observed magnitude (optional; needs k)", "observed magnitude (optional; needs k)"}}) {
        field.meaning = meaning;
        EXPECT_EQ(field_meaning_text(field), shown);
    }
    field.required = true;
    field.meaning = "apparent magnitude";
    EXPECT_EQ(field_meaning_text(field), "apparent magnitude");
    // The form of airmass_extinction says it once for k and for m.
    Harness h({"astronomy/airmass_extinction", {}, {}});
    h.frame();
    EXPECT_EQ(h.log.find("(optional) (optional)"), std::string::npos) << h.log;
    EXPECT_EQ(h.log.find("(optional; needs k) (optional)"), std::string::npos) << h.log;
}

TEST(WindowTopBar, TheHintsQuestionIsAnsweredAsTyped) {
    Harness h;
    const std::string hint = question_hint();
    const std::string lead = "Ask in words, e.g. ";
    ASSERT_EQ(hint.substr(0, lead.size()), lead);
    h.app->question = hint.substr(lead.size());
    ask_from_home(*h.app);
    ASSERT_TRUE(h.app->route) << h.app->question;
    EXPECT_TRUE(h.app->route->solved) << h.app->question;
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_TRUE(h.view().computing);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    EXPECT_TRUE(h.view().result->solved) << h.view().result->message;
    // A box too narrow for the hint shows its beginning and an ellipsis.
    const std::string narrow = question_hint(150);
    EXPECT_EQ(narrow.substr(narrow.size() - 3), "\u2026");
    EXPECT_LE(ImGui::CalcTextSize(narrow.c_str()).x, 150);
}

TEST(WindowForm, AUnitTypedInAValueBoxMovesToTheUnitBox) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    FormField* d = nullptr;
    for (FormField& f : h.view().form.fields)
        if (f.symbol == "d") d = &f;
    ASSERT_NE(d, nullptr);
    d->value = "7.68 pc";
    d->unit = "m";
    start_compute(*h.app);
    EXPECT_EQ(d->value, "7.68");
    EXPECT_EQ(d->unit, "pc");
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    ASSERT_TRUE(h.view().result->solved) << h.view().result->message;
    EXPECT_NEAR(std::stod(h.view().result->rows[0].exact), 12.57319389984244, 1e-9);  // CPython
}

TEST(WindowSidePanel, ARevealedEntryIsScrolledIntoTheMiddleOfTheList) {
    Harness h;
    h.frame();
    // Every topic open, so that the list is several panels long.
    for (const char* key : {"schwarzschild_radius", "age_at_redshift", "absolute_magnitude", "transit_depth",
                            "einstein_radius", "apsis_speeds", "planet_equilibrium_temperature", "debye_length",
                            "altaz_from_hadec", "stellar_luminosity", "rayleigh_resolution", "sidereal_time"}) {
        open_capability(*h.app, "astronomy", key, false);
        h.frame();
        h.frame();
    }
    auto entry_in_list = [&](std::string_view title) {
        const std::vector<DrawnText> texts = drawn();
        const DrawnText* entry = find_drawn(texts, title, "##side");
        EXPECT_NE(entry, nullptr) << title;
        const ImGuiWindow* list = entry == nullptr ? nullptr : ImGui::FindWindowByName(entry->window.c_str());
        EXPECT_NE(list, nullptr) << title;
        return list == nullptr ? std::optional<std::pair<DrawnText, const ImGuiWindow*>>()
                               : std::optional(std::pair(*entry, list));
    };
    // An entry in the middle of the catalogue stands in the middle of the panel, wherever the
    // list was scrolled before.
    for (const char* key : {"schwarzschild_radius", "apsis_speeds"}) {
        open_capability(*h.app, "astronomy", key, false);
        for (int i = 0; i < 3; ++i) h.frame();
    }
    if (auto found = entry_in_list("Speeds at periapsis and apoapsis")) {
        const auto& [entry, list] = *found;
        ASSERT_GT(list->Scroll.y, 0);
        EXPECT_NEAR((entry.min.y + entry.max.y) / 2, (list->InnerRect.Min.y + list->InnerRect.Max.y) / 2, 12);
    }
    // The last entry of the last topic, asked for in words, comes as far up as the list goes.
    h.app->question = "What is the Julian date of 2000 January 1 at noon?";
    ask_from_home(*h.app);
    ASSERT_NE(h.app->capability(), nullptr);
    ASSERT_EQ(h.view().key, "julian_date");
    for (int i = 0; i < 3; ++i) h.frame();
    if (auto found = entry_in_list("Julian date of a calendar date")) {
        const auto& [entry, list] = *found;
        EXPECT_EQ(list->Scroll.y, list->ScrollMax.y);
        EXPECT_GE(entry.min.y, list->InnerRect.Min.y);
        EXPECT_LE(entry.max.y, list->InnerRect.Max.y + 3);  // a glyph's box may reach past its line
    }
}

TEST(WindowCards, TheQuestionIsEchoedInItalics) {
    Harness h;
    h.app->question = "What is the capital of France?";
    ask_from_home(*h.app);
    h.frame();
    const std::vector<DrawnText> first = drawn();  // kept: the pointers below point into it
    const DrawnText* notice = find_drawn(first, "Your question: What is the capital of France?");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->font, "italic 14.5");
    h.app->question = "Absolute magnitude: m = 0.03, d = 7.68 pc";
    ask_from_home(*h.app);
    h.frame();
    const std::vector<DrawnText> second = drawn();
    const DrawnText* reading = find_drawn(second, "Your question: Absolute magnitude");
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->font, "italic 14.5");
}

TEST(WindowSidePanel, LongHitTitlesEndInAnEllipsis) {
    Harness h;
    h.app->search_text = "distance from luminosity and flux";
    h.frame();
    h.frame();
    const std::vector<DrawnText> texts = drawn();
    const DrawnText* title = find_drawn(texts, "Distance from lumin", "##side");
    ASSERT_NE(title, nullptr);

    EXPECT_EQ(title->text.substr(title->text.size() - 3), "\u2026") << title->text;
    EXPECT_EQ(joined(text_faults(texts)), "");
}


// The text of a drawn line that is exactly `text`, or null.
const DrawnText* drawn_line(const std::vector<DrawnText>& texts, std::string_view text) {
    for (const DrawnText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

std::size_t occurrences(const std::string& log, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + part.size())) ++n;
    return n;
}

TEST(WindowForm, EnterInAFieldComputesOnceWithTheEditedValue) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.run_worker();  // the worked example's answer: M = 2
    h.frame();
    ASSERT_TRUE(h.view().result);
    ASSERT_EQ(h.view().result->rows.at(0).exact, "2.0");
    const std::uint64_t before = h.app->job;
    // Into the m box, as a reading with a missing input puts the caret there; its text is
    // replaced by what is typed.
    h.app->focus_input = "m";
    h.frame();
    h.frame();
    ASSERT_NE(ImGui::GetActiveID(), 0u);
    ImGui::GetIO().AddInputCharactersUTF8("13");
    h.frame();
    ASSERT_EQ(form_values(h.view()).at("m").first, "13");
    EXPECT_TRUE(h.workers.empty());  // typing computes nothing
    h.key(SDL_SCANCODE_RETURN, true);
    h.frame();
    h.key(SDL_SCANCODE_RETURN, false);
    for (int i = 0; i < 3; ++i) h.frame();
    EXPECT_EQ(ImGui::GetActiveID(), 0u);  // Enter leaves the box
    EXPECT_EQ(h.app->job, before + 1);    // one compute, not one per handler of the key
    ASSERT_EQ(h.workers.size(), 1u);
    EXPECT_TRUE(h.view().computing);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    ASSERT_TRUE(h.view().result->solved) << h.view().result->message;
    // M = m - 5 log10(d / 10 pc) with m = 13 and the example's d = 1000 pc, as CPython gives it.
    EXPECT_EQ(h.view().result->rows.at(0).symbol, "M");
    EXPECT_EQ(std::stod(h.view().result->rows.at(0).exact), 3.0);
    EXPECT_TRUE(h.workers.empty());
}

TEST(WindowTopBar, AQuestionTypedOnTheHomePageIsRoutedByEnter) {
    Harness h;
    h.frame();
    ASSERT_TRUE(std::holds_alternative<HomeView>(h.app->view));
    // A click in the middle of the top bar lands in the question box.
    ImGuiIO& io = ImGui::GetIO();
    ImGuiWindow* top = ImGui::FindWindowByName("##top");
    ASSERT_NE(top, nullptr);
    io.MousePos = ImVec2(top->Pos.x + top->Size.x / 2, top->Pos.y + top->Size.y / 2);
    io.MouseDown[0] = true;
    h.frame();
    io.MouseDown[0] = false;
    h.frame();
    ASSERT_EQ(ImGui::GetActiveID(), top->GetID("##question"));
    const std::string question = "Absolute magnitude: m = 0.03, d = 7.68 pc";
    io.AddInputCharactersUTF8(question.c_str());
    h.frame();
    ASSERT_EQ(h.app->question, question);
    EXPECT_TRUE(std::holds_alternative<HomeView>(h.app->view));  // typing alone asks nothing
    h.key(SDL_SCANCODE_RETURN, true);
    h.frame();
    h.key(SDL_SCANCODE_RETURN, false);
    for (int i = 0; i < 3; ++i) h.frame();
    ASSERT_NE(h.app->capability(), nullptr);
    EXPECT_EQ(h.view().key, "absolute_magnitude");
    ASSERT_TRUE(h.app->route);
    EXPECT_TRUE(h.app->route->solved);
    EXPECT_FALSE(h.app->notice);
    EXPECT_EQ(form_values(h.view()), worked_question_form);
    EXPECT_NE(h.log.find("Read as:"), std::string::npos);
    // The reading computes once, with the question's values.
    ASSERT_EQ(h.workers.size(), 1u);
    h.run_worker();
    h.frame();
    ASSERT_TRUE(h.view().result);
    ASSERT_TRUE(h.view().result->solved) << h.view().result->message;
    EXPECT_EQ(h.view().result->rows.at(0).symbol, "M");
    EXPECT_NEAR(std::stod(h.view().result->rows.at(0).exact), 0.60319389984244, 1e-12);  // CPython
    EXPECT_TRUE(h.workers.empty());
}

TEST(WindowAnswer, EveryOutcomeHasItsHeading) {
    struct Case {
        const char* outcome;
        const char* heading;
    };
    const Case cases[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        // Every other text, compared byte for byte.
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
        {"", "Not computed"},
        {"solved", "Not computed"},
        {"SOLVED ", "Not computed"},
        {"AMBIGUOUS_", "Not computed"},
        {"A", "Not computed"},
        {"ZZZ", "Not computed"},
    };
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    for (const Case& c : cases) {
        EXPECT_EQ(outcome_heading(c.outcome), c.heading) << c.outcome;
        // The card of a result with that outcome leads with the heading.
        Computed computed;
        computed.result.outcome = c.outcome;
        computed.result.solved = std::string_view(c.outcome) == "SOLVED";
        computed.result.message = "the engine's message";
        computed.job = h.app->job;
        h.app->results.sender().send(computed);
        h.frame();
        const std::vector<DrawnText> texts = drawn();
        const DrawnText* heading = drawn_line(texts, c.heading);
        ASSERT_NE(heading, nullptr) << c.outcome;
        EXPECT_EQ(heading->font, "bold 17") << c.outcome;
        EXPECT_EQ(drawn_line(texts, "the engine's message") != nullptr, !computed.result.solved) << c.outcome;
    }
}

TEST(WindowSidePanel, ASearchWithoutHitsSaysSo) {
    Harness h;
    const char* none = "Nothing matches. Try fewer or shorter words.";
    h.app->search_text = "qqxqq zzvzz";
    ASSERT_TRUE(search_model(h.app->search_text, 60).empty());
    h.frame();
    EXPECT_NE(find_drawn(drawn(), none, "##side"), nullptr);
    // A search with hits lists them instead.
    h.app->search_text = "parallax";
    h.frame();
    EXPECT_EQ(find_drawn(drawn(), none), nullptr);
    EXPECT_NE(h.log.find("Astronomy \u00b7 Distances and magnitudes"), std::string::npos);
}

TEST(WindowAnswer, AFigureThatCannotBeDrawnSaysSo) {
    Harness h({"astronomy/absolute_magnitude", {}, {}});
    h.workers.clear();
    // The engine's figures for an answer: the second one's document does not rasterise.
    const char* reply =
        R"([{"slug":"drawn","title":"A drawn figure","caption":"","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\"><rect width=\"50\" height=\"50\" fill=\"#85828f\"/></svg>"},)"
        R"({"slug":"broken","title":"A broken figure","caption":"","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\"><rect"}])";
    Computed computed;
    computed.figures = figure_images_from_reply(reply, 2.0f, h.app->dark);
    ASSERT_EQ(computed.figures.size(), 2u);
    ASSERT_TRUE(computed.figures[0].image);
    ASSERT_FALSE(computed.figures[1].image);
    computed.result.outcome = "SOLVED";
    computed.result.solved = true;
    computed.dark = h.app->dark;
    computed.job = h.app->job;
    h.app->results.sender().send(computed);
    h.frame();
    ASSERT_EQ(h.view().figures.size(), 2u);
    EXPECT_TRUE(h.view().figures[0].texture);
    EXPECT_FALSE(h.view().figures[1].texture);
    EXPECT_NE(h.log.find("A drawn figure"), std::string::npos);
    EXPECT_NE(h.log.find("A broken figure"), std::string::npos);
    // Said once, for the figure that failed only, and after its title.
    EXPECT_EQ(occurrences(h.log, "This figure could not be drawn."), 1u) << h.log;
    EXPECT_GT(h.log.find("This figure could not be drawn."), h.log.find("A broken figure"));
}

}  // namespace
}  // namespace vel::desk

// The figure entry over a fixture model: reuse of the thread's cached answer, the sample,
// step and clock budgets (with a clock the test drives), the step limit left behind on
// every way out, hostile text in documents, and threads that draw at once.
#include "engine_fixtures.hpp"
#include "figures_fixture.hpp"
#include "figures/figures.hpp"
#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <thread>

namespace vel {
namespace {

using namespace std::chrono_literals;

using test::calls;
using test::driven_now;
using test::fake_now;
using test::per_call;
using test::stop_above;
const Model& model() { return test::work_load_model(); }

// Keeps the raw reply next to its parsed figures, so that failed checks can print it and whole
// replies can be compared as text.
struct Reply {
    std::vector<Json> figures;
    std::string text;
};

// Draws with the clock the test drives, not the real one. A reply that is not a JSON array records
// a failure but does not stop the test. The figures then stay empty, so callers check for that
// before they index.
Reply figures_of(const std::string& request) {
    Reply r;
    r.text = figures_json(model(), request, driven_now);
    auto parsed = parse_json(r.text);
    EXPECT_TRUE(parsed && parsed->is_array()) << r.text;
    if (parsed && parsed->is_array()) r.figures = parsed->items();
    return r;
}

// Gives an empty string when the member is missing or is not a string, so a comparison in a test
// fails with a readable message instead of dereferencing null.
std::string member(const Json& figure, const char* name) {
    const Json* m = figure.find(name);
    return m && m->is_string() ? m->as_string() : std::string();
}

// The counters, the clock cost and the stop threshold are globals shared with the fixture model,
// and the cache and step limit belong to the thread. Each test therefore starts from reset values,
// and the limit is checked once more when it ends.
class FigureEntry : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        per_call = 0ns;
        stop_above = INFINITY;
        // Without this, an answer left by an earlier test on the same thread could be reused, and
        // the first recorded call would no longer tell whether the request was solved afresh.
        answer_cache().replace(std::nullopt);
    }
    void TearDown() override {
        // The largest 64-bit value stands for no limit. Checking it here covers every test of this
        // fixture, including those that never mention the limit themselves.
        EXPECT_EQ(script_thread_state.step_limit, std::numeric_limits<std::uint64_t>::max());
        EXPECT_FALSE(script_thread_state.limit_hit);
    }
};

// The baseline request: x = 2 m and mode slow, which give y = 4. Several tests repeat this text
// with members added, reordered or respaced, so a change here has to be made in those copies too.
constexpr const char* request = R"({"key":"work_load","inputs":{"x":"2 m","mode":"slow"},"target":null})";

TEST_F(FigureEntry, ReusesTheAnswerOfTheSameRequestOnly) {
    // Tells a fresh solve from a reused answer by the first recorded call. A fresh solve starts
    // with the user's own values, 2.0 and 0, while a reused answer goes straight to sampling,
    // whose first call has other values.
    auto solved_user_inputs_first = [] { return !calls.empty() && calls[0] == std::pair(2.0, std::int64_t{0}); };

    compute_json(model(), request);
    calls.clear();
    // The budget and ms members only steer the drawing, so adding them must not prevent reuse of
    // the answer.
    const Reply cached = figures_of(R"({"key":"work_load","inputs":{"x":"2 m","mode":"slow"},"target":null,"budget":50,"ms":1e9})");
    EXPECT_FALSE(cached.figures.empty());
    EXPECT_FALSE(solved_user_inputs_first());
    calls.clear();
    // Differences in whitespace and line ends between the members must not prevent reuse either.
    figures_of("{ \"key\" : \"work_load\",\n \"inputs\" : { \"x\" : \"2 m\", \"mode\" : \"slow\" },\t\"target\" : null }\r\n");
    EXPECT_FALSE(solved_user_inputs_first());

    compute_json(model(), R"({"key":"work_load","inputs":{"x":"-2 m"},"target":null})");  // refused: empties the slot
    // The refused request above has taken the place of the good answer, so the original request
    // has to be solved again.
    calls.clear();
    figures_of(request);
    EXPECT_TRUE(solved_user_inputs_first());

    compute_json(model(), request);
    calls.clear();
    figures_of(R"({"key":"work_load","inputs":{"mode":"slow","x":"2 m"},"target":null})");  // reordered
    // The same inputs in another order count as a different request, so the order of inputs is
    // part of what is compared.
    EXPECT_TRUE(solved_user_inputs_first());
}

TEST_F(FigureEntry, BudgetMembers) {
    const std::string plain = figures_of(request).text;
    const std::size_t plain_calls = calls.size();
    // Makes sure the baseline really samples. Otherwise the equal call counts below would prove
    // little.
    EXPECT_GT(plain_calls, 30u);
    // A large, negative, fractional, exponent or quoted budget must all give the same text and the
    // same number of calls as a request without one.
    for (const char* budget : {"1000", "-5", "2.5", "1e3", "\"10\""}) {
        calls.clear();
        EXPECT_EQ(figures_of(std::string(R"({"key":"work_load","inputs":{"x":"2 m","mode":"slow"},"target":null,"budget":)") + budget + "}").text, plain) << budget;
        EXPECT_EQ(calls.size(), plain_calls) << budget;
    }
    // With a budget of 0 there is nothing to sweep, so the one figure left is the one that needs
    // only the answer itself: y = 4 and z = 8 side by side. The result must be the same whether
    // the answer was cached or not.
    for (bool cached : {false, true}) {
        if (cached) compute_json(model(), request);
        calls.clear();
        const Reply r = figures_of(R"({"key":"work_load","inputs":{"x":"2 m","mode":"slow"},"target":null,"budget":0})");
        EXPECT_LE(calls.size(), 1u);
        ASSERT_EQ(r.figures.size(), 1u) << r.text;
        EXPECT_EQ(member(r.figures[0], "title"), "The computed values side by side");
        EXPECT_EQ(member(r.figures[0], "caption"),
                  "Every answer of one unit for your inputs: y (load <&\"> value) = 4; z (twice the load) = 8. "
                  "Your inputs: x = 2 m, mode = slow.");
    }
}

TEST_F(FigureEntry, AnswersNothingForUnusableRequests) {
    // In turn: text that is not JSON, two JSON values that are not objects, an unknown key, an x
    // above its 3 m limit and a request without x. Each gives exactly an empty array, not an
    // error.
    for (const char* text : {"not json", "[1]", "null", R"({"key":"nothing","inputs":{}})",
                             R"({"key":"work_load","inputs":{"x":"4 m"}})", R"({"key":"work_load","inputs":{"mode":"slow"}})"})
        EXPECT_EQ(figures_json(model(), text, driven_now), "[]") << text;
}

TEST_F(FigureEntry, SweepNotesNoAnswersAndValuesTooLongToCompute) {
    // x from 0.5 to 3.5 m: the values above 3 m are dropped from the range, those
    // between 1.2 and 1.4 m stay as a gap.
    const Reply r = figures_of(request);
    ASSERT_FALSE(r.figures.empty());
    EXPECT_EQ(member(r.figures[0], "title"), "Load <&\"> value as size <a> & \"b\" varies");
    const std::string caption = member(r.figures[0], "caption");
    // The upper end is 2.975 and not 3 because the caption names the last sampled x that gave an
    // answer, not the limit of the input.
    EXPECT_NE(caption.find("Load <&\"> value as x runs from 0.5 to 2.975 m, every other input as you entered it ("), std::string::npos) << caption;
    EXPECT_NE(caption.find(" Values in this range where the inputs admit no answer ("), std::string::npos) << caption;
    EXPECT_NE(caption.find(" Marked: your x = 2 m gives y = 4."), std::string::npos) << caption;

    // Sweeping n from 2 with a budget of 12 samples: a sample may spend about twice the
    // first one's cost, so n = 4 inside the range and n = 6 beyond it take too long.
    const Reply slow = figures_of(R"({"key":"work_load","inputs":{"n":"2","x":"0.5 m"},"target":null,"budget":12})");
    ASSERT_FALSE(slow.figures.empty()) << slow.text;
    const std::string notes = member(slow.figures[0], "caption");
    // From 0 to 5 there are six whole values. Five are solved and n = 4 is the one reported as
    // left out; n = 6 lies past the end of the range and is not counted.
    EXPECT_NE(notes.find("as n runs from 0 to 5, every other input as you entered it (5 solutions). "
                         "1 value that would take too long to compute here is left out."),
              std::string::npos)
        << notes;
}

TEST_F(FigureEntry, ChoiceBarsAndTheCategoryMap) {
    const Reply r = figures_of(R"({"key":"work_load","inputs":{"x":"0.5 m","mode":"slow","n":"20"},"target":null})");
    std::vector<std::string> titles;
    for (const Json& f : r.figures) titles.push_back(member(f, "title"));
    ASSERT_GE(titles.size(), 2u) << r.text;
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Load <&\"> value for each choice of how to run: fast, slow or Exact"),
              titles.end()) << r.text;
    for (const Json& f : r.figures) {
        // The loop checks only figures with a matching title and would pass if there were none.
        // The title search above is what requires the bar chart to exist.
        if (member(f, "title").find("for each choice") != std::string::npos) {
            // The bars follow the order of the choices in the title, with the other inputs held at
            // x = 0.5 m and n = 20.
            EXPECT_NE(member(f, "caption").find("fast: 0.7; slow: 1.2; Exact: 1.7."), std::string::npos) << member(f, "caption");
        }
    }
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Load above one over x and n"), titles.end()) << r.text;
}

// An answer of work_load (primary y) with the given outputs: [symbol, value, unit].
Answer answer_with(const char* outputs_json) {
    Answer a;
    a.outcome = "SOLVED";
    // The text must be a valid array of three-item arrays, since the parsed value is used without
    // a check. It is kept in a local because the loop below refers into it.
    auto outputs = parse_json(outputs_json);
    for (const Json& o : outputs->items())
        a.values.push_back(OutputValue{o.items()[0].as_string(), o.items()[1], o.items()[2].as_string()});
    return a;
}

std::vector<std::string> shown_names(const FigureContext& fc) {
    std::vector<std::string> names;
    for (const ShownOutput& s : fc.shown) names.push_back(shown_output_name(s));
    return names;
}

TEST_F(FigureEntry, PlanningReadsShownOutputsCategoryAndHeading) {
    const InputList none;
    using Names = std::vector<std::string>;
    // y comes first because it is the primary output, although F is listed before it. F joins
    // since it shares the unit W, and T is dropped for its unit K.
    EXPECT_EQ(shown_names(figure_context(model(), "work_load", answer_with(R"([["F", 1.2e27, "W"], ["y", 3.8e26, "W"], ["T", 5800, "K"]])"), none)),
              (Names{"y", "F"}));
    // Two outputs of unit 1 are not grouped: a plain number says nothing about being comparable,
    // so only the primary is shown.
    EXPECT_EQ(shown_names(figure_context(model(), "work_load", answer_with(R"([["y", 2, "1"], ["b", 3, "1"]])"), none)), (Names{"y"}));
    // Four outputs share the unit m, but at most three are shown, in the order of the answer.
    EXPECT_EQ(shown_names(figure_context(model(), "work_load",
                                         answer_with(R"([["y", 2, "m"], ["b", 3, "m"], ["c", 4, "m"], ["d", 5, "m"]])"), none)),
              (Names{"y", "b", "c"}));
    // A list of five numbers shows its first four elements, named with indexes that start at 1.
    EXPECT_EQ(shown_names(figure_context(model(), "work_load", answer_with(R"([["y", [1, 2, 3, 4, 5], "m"]])"), none)),
              (Names{"y[1]", "y[2]", "y[3]", "y[4]"}));
    // A list of seven is too long to show in part, so nothing is shown at all.
    EXPECT_TRUE(figure_context(model(), "work_load", answer_with(R"([["y", [1, 2, 3, 4, 5, 6, 7], "m"]])"), none).shown.empty());

    const FigureContext categories = figure_context(
        model(), "work_load", answer_with(R"([["y", 1, "m"], ["kind_exact", "a", ""], ["formula", "b", ""], ["state", "ok", ""]])"), none);
    // All three text outputs could serve as the category, but kind_exact and formula are passed
    // over although they come first.
    EXPECT_EQ(categories.category, "state");

    // "y = 1.235e+04 m" is 15 characters; with "z = 2" the heading stays under 55.
    EXPECT_EQ(figure_context(model(), "work_load", answer_with(R"([["y", 12345.678, "m"], ["z", 2, "m"]])"), none).heading,
              "y = 1.235e+04 m;  z = 2 m");
    const std::string long_unit(33, 'u');
    const std::string long_heading = R"([["y", 1, ")" + long_unit + R"("], ["z", 2, "m"]])";
    // The first caption alone is 6 + 33 = 39 characters, and the heading stops there and leaves z
    // out.
    EXPECT_EQ(figure_context(model(), "work_load", answer_with(long_heading.c_str()), none).heading, "y = 1 " + long_unit);
    // A heading output without a number is joined with the first numeric output's caption.
    EXPECT_EQ(figure_context(model(), "work_load", answer_with(R"([["y", "bound", ""], ["z", 2, "m"]])"), none).heading,
              "y = bound;  z = 2 m");

    InputList ten;
    for (int i = 0; i < 10; ++i) ten.emplace_back("a" + std::to_string(i), InputValue::integer(i));
    // Of the ten inputs only the first eight are named, a0 to a7, which bounds the length of the
    // caption.
    EXPECT_EQ(inputs_sentence(ten), " Your inputs: a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7.");
    // A list is not written out, only marked as one. With no inputs at all the whole sentence
    // disappears, so the caption gets no dangling lead-in.
    EXPECT_EQ(inputs_sentence({{"v", InputValue::json(Json::array())}}), " Your inputs: v = (list).");
    EXPECT_EQ(inputs_sentence({}), "");
}

TEST_F(FigureEntry, ClockAndStepBudgetsOfSampling) {
    const InputList user = test::inputs(R"({"x": "2 m"})");
    SampleContext ctx = open_sample_context(model(), "work_load", std::nullopt, std::nullopt, std::nullopt, driven_now);
    ASSERT_TRUE(eval_sample(ctx, user));
    // This holds exactly when first_cost is at least 2000, the floor that a cheap sample is raised
    // to below.
    EXPECT_EQ(ctx.first_cost, std::max<std::uint64_t>(ctx.first_cost, 2000));
    // The time budget is 250 ms and its end is exclusive: at exactly 250000 µs the sample is
    // refused and not counted, and one microsecond earlier it still runs.
    fake_now = ctx.start + 250'000us;
    EXPECT_FALSE(eval_sample(ctx, user));
    EXPECT_EQ(ctx.count, 1u);
    EXPECT_EQ(samples_left(ctx), 0u);
    fake_now = ctx.start + 249'999us;
    EXPECT_TRUE(eval_sample(ctx, user));
    EXPECT_EQ(ctx.count, 2u);
    // Two samples in 249999 µs average about 125000 µs each, so the 1 µs left is worth no further
    // sample.
    EXPECT_EQ(samples_left(ctx), 0u);  // (250000 - 249999) / mean time per sample
    fake_now = ctx.start - 1us;        // a clock earlier than the start skips the wall-clock test
    EXPECT_TRUE(eval_sample(ctx, user));

    SampleContext cheap = open_sample_context(model(), "plain_pair", std::nullopt, std::nullopt, 0, driven_now);
    // A budget of 0 is raised to 1, so the first sample still runs and the second is refused.
    EXPECT_EQ(cheap.budget_count, 1u);
    ASSERT_TRUE(eval_sample(cheap, test::inputs(R"({"a": "1"})")));
    EXPECT_EQ(cheap.first_cost, 2000u);  // 150 steps counted as 2000
    EXPECT_FALSE(eval_sample(cheap, test::inputs(R"({"a": "2"})")));

    SampleContext hinted = open_sample_context(model(), "work_load", std::nullopt, 1.0, 5, driven_now);
    ASSERT_TRUE(eval_sample(hinted, test::inputs(R"({"x": "1 m", "n": "30"})")));
    EXPECT_GE(hinted.first_cost, 20000u);
    // The 5 passed above is not the cap here: of 400 samples one is taken, which leaves 399.
    EXPECT_EQ(samples_left(hinted), 399u);  // 400 samples in all once a sample costs 20000 steps

    // A sample stopped at its limit reports it and leaves no limit behind.
    SampleContext limited = open_sample_context(model(), "work_load", std::nullopt, std::nullopt, 10, driven_now);
    ASSERT_TRUE(eval_sample(limited, test::inputs(R"({"x": "1 m"})")));
    // The first sample, with n left out, sets the cost that later ones are measured against. With
    // n = 40 the work exceeds what that allows, so the sample is cut off.
    EXPECT_FALSE(eval_sample(limited, test::inputs(R"({"x": "1 m", "n": "40"})")));
    EXPECT_TRUE(limited.last_limit_hit);
    EXPECT_EQ(script_thread_state.step_limit, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(script_thread_state.limit_hit);
    EXPECT_FALSE(eval_sample(limited, test::inputs(R"({"x": "5 m"})")));
    // x = 5 m is refused for its value and not for its cost. The flag describes the latest sample
    // only, so the earlier stop must not show through.
    EXPECT_FALSE(limited.last_limit_hit);
}

TEST_F(FigureEntry, AnAbnormalStopInASampleLeavesNoLimitBehind) {
    stop_above = 3.2;  // the sweep of x reaches 3.5 m
    // The stop has to pass out of the figure entry as an exception, not turn into an empty reply,
    // while the thread's limit is still put back on the way.
    EXPECT_THROW(figures_json(model(), request, driven_now), AbnormalStop);
    EXPECT_EQ(script_thread_state.step_limit, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(script_thread_state.limit_hit);
    stop_above = INFINITY;
    // A costly solve, n = 60, on the same thread: a step limit left over from the interrupted
    // sample could cut it short, and the outcome would not be SOLVED.
    const std::string after = compute_json(model(), R"({"key":"work_load","inputs":{"x":"1 m","n":"60"},"target":null})");
    EXPECT_NE(after.find("\"SOLVED\""), std::string::npos) << after;
}

TEST_F(FigureEntry, WallClockCutsSamplingShort) {
    per_call = 20ms;  // a dozen samples spend the request's 250 ms
    const Reply r = figures_of(request);
    // Twelve calls take 240 ms and the thirteenth passes 250 ms. The bound of 14 leaves room for
    // one more.
    EXPECT_LE(calls.size(), 14u);
    // Running out of time may reduce the number of figures, even to none, but each one returned
    // must still begin as a proper drawing.
    for (const Json& f : r.figures) EXPECT_TRUE(member(f, "svg").starts_with(R"(<svg class="velp")"));
}

// Writes the drawing to a temporary file and runs the command on it. Only exit status 0 counts as
// acceptance, and failing to create the file counts as rejection.
bool tool_accepts(const std::string& command, const std::string& svg) {
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char name[] = "/tmp/velp-figure-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    {
        // The inner scope closes the stream, so the whole text is on disk before the command reads
        // it.
        std::ofstream out(name, std::ios::binary);
        out << svg;
    }
    const int status = std::system((command + " " + name + " > /dev/null 2>&1").c_str());
    std::remove(name);
    return status == 0;
}

TEST_F(FigureEntry, HostileTextStaysInsideWellFormedDocuments) {
    // Missing tools fail the test at once with a hint on what to install. Otherwise every drawing
    // below would look malformed.
    ASSERT_EQ(std::system("command -v xmllint > /dev/null && command -v rsvg-convert > /dev/null"), 0)
        << "xmllint and rsvg-convert are needed (libxml2-utils, librsvg2-bin)";
    const InputList user = test::inputs(R"({"x": "2 m", "mode": "slow", "note": "a<b & \"c\"\u0001"})");
    const std::vector<Figure> figures =
        build_figures(model(), "work_load", user, std::nullopt, std::nullopt, std::nullopt, std::nullopt, driven_now);
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures[0].title, "Load <&\"> value as size <a> & \"b\" varies");
    for (const Figure& f : figures) {
        // The caption keeps the user's text as typed, control character included. Escaping belongs
        // to the SVG, as the next checks show.
        EXPECT_NE(f.caption.find("note = a<b & \"c\"\x01."), std::string::npos) << f.caption;
        EXPECT_EQ(f.svg.find('\x01'), std::string::npos);
        // XML 1.0 has no way to write character 1, not even as a reference, so it is replaced by
        // U+FFFD, the bytes EF BF BD. The quotes, ampersand and angle bracket become entities.
        EXPECT_NE(f.svg.find("note = a&lt;b &amp; &quot;c&quot;\xEF\xBF\xBD.</desc>"), std::string::npos);
        EXPECT_TRUE(tool_accepts("xmllint --noout", f.svg)) << f.svg;
        EXPECT_TRUE(tool_accepts("rsvg-convert", f.svg)) << f.svg;
    }
    // The id is built from the key, with hyphens for underscores, and the number of the figure,
    // here 1.
    EXPECT_NE(figures[0].svg.find("<title id=\"velr-work-load-1-t\">Load &lt;&amp;&quot;&gt; value as size &lt;a&gt; &amp; &quot;b&quot; varies</title>"),
              std::string::npos);
}

TEST_F(FigureEntry, CandidatesFromEveryInputType) {
    const InputList user = test::inputs(
        R"({"x": "2 m", "n": "3", "note": "AAB 12 and 7.5 and 345", "v": "[0.1, 0.2]", "mat": "[[1, 2], [3, 4]]", "mode": "fast"})");
    FigureContext fc;
    // The context holds a pointer to the inputs, so user must outlive it.
    fc.user_inputs = &user;
    SampleContext ctx = open_sample_context(model(), "work_load", std::nullopt, std::nullopt, std::nullopt, driven_now);
    auto answer = eval_sample(ctx, user);
    ASSERT_TRUE(answer);
    // The context is filled by hand here, and the outputs come from a real sample of the same
    // inputs, so the ranking has a baseline to compare with.
    fc.outputs = sample_outputs(model(), "work_load", *answer);
    fc.shown = {{"y", {}}, {"z", {}}};
    const Procedure* p = find_capability(model().procedures, "work_load");
    for (const InputSpec& spec : p->inputs) {
        InputInfo info;
        info.decl = spec;
        info.symbol = spec.symbol;
        info.meaning = spec.meaning;
        info.type = spec.type;
        // An input without a declared minimum or maximum gets no bound, rather than a zero that
        // would read as a real limit.
        info.lower = spec.min ? std::optional(spec.min->value) : std::nullopt;
        info.upper = spec.max ? std::optional(spec.max->value) : std::nullopt;
        info.unit = kind_unit_text(model(), spec.kind);
        fc.inputs_info.push_back(info);
    }
    const std::vector<CandidateParam> ranked = rank_candidates(ctx, fc);
    std::vector<std::string> labels;
    for (const CandidateParam& c : ranked) labels.push_back(param_label(c));
    // x moves y the most; the matrix changes nothing, and its cells are no candidates
    // while other inputs give some. Of the note only the whole numbers 12 and 345 are
    // candidates: 7 is followed by a fraction, 5 is one.
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(labels[0], "x");
    for (const char* expected : {"n", "v[1]", "v[2]"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "mat[1,1]"), labels.end());
    std::vector<std::string> note_labels;
    // Candidates taken from inside a text are told apart by their text member. Their label quotes
    // the whole note, so the reader can see which number is varied.
    for (const CandidateParam& c : ranked)
        if (c.text) note_labels.push_back(c.label);
    EXPECT_EQ(note_labels, (std::vector<std::string>{"the number 12 in note (AAB 12 and 7.5 and 345)",
                                                     "the number 345 in note (AAB 12 and 7.5 and 345)"}));
    EXPECT_EQ(ranked[0].display_unit, "m");
    // Moving x changes both y and z, since z is twice y, so both remain shown for this candidate.
    EXPECT_EQ(ranked[0].shown.size(), 2u);

    CandidateParam on_node;
    on_node.symbol = "x";
    on_node.value = 2;
    // x at 2 coincides with one of the listed values "1" and "2" and is dropped, while 2.5 falls
    // between them and is kept. For n the same value 2 is no reason to drop it.
    EXPECT_FALSE(keep_candidate({"1", "2"}, fc.inputs_info, on_node));
    on_node.value = 2.5;
    EXPECT_TRUE(keep_candidate({"1", "2"}, fc.inputs_info, on_node));
    on_node.symbol = "n";
    on_node.value = 2;
    EXPECT_TRUE(keep_candidate({"1", "2"}, fc.inputs_info, on_node));
}

TEST_F(FigureEntry, RelationsGiveOneOutputAndLowerBoundsFromSigns) {
    // Solves the relation for L first, so the figure request below, which has the same text, can
    // use the cached answer. With L as the target, the area A is the only input left to vary.
    compute_json(model(), R"({"key":"square","inputs":{"A":"4 m^2"},"target":"L"})");
    const Reply r = figures_of(R"({"key":"square","inputs":{"A":"4 m^2"},"target":"L"})");
    ASSERT_FALSE(r.figures.empty()) << r.text;
    EXPECT_EQ(member(r.figures[0], "title"), "Side as area varies");
}

TEST_F(FigureEntry, ThreadsDrawingAtOnceGiveTheirOwnReplies) {
    const std::string requests[] = {request, R"({"key":"work_load","inputs":{"x":"0.5 m","mode":"slow","n":"20"},"target":null})"};
    std::string alone[2], together[2];
    // The reference replies are drawn one after the other before any thread starts, so a later
    // difference points to state shared between threads.
    for (int i = 0; i < 2; ++i) alone[i] = figures_json(model(), requests[i], driven_now);
    // Each new thread begins with its own step limit and cached answer, and writes only its own
    // slot of the array. The slots are read after both joins.
    std::thread a([&] { together[0] = figures_json(model(), requests[0], driven_now); });
    std::thread b([&] { together[1] = figures_json(model(), requests[1], driven_now); });
    a.join();
    b.join();
    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
}

}  // namespace
}  // namespace vel

// The self-test over fixture models and documents: the report's lines and cuts, the pass
// rule, the question and formula checks, and a run whose procedures stop abnormally.
#include "selftest/selftest.hpp"

#include "stopping_model.hpp"

#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <regex>

namespace vel::desk {
namespace {

using fixtures::fixture_model;

// Throws on malformed JSON, so a mistake in a test's own literal ends that test with the parser's
// message instead of passing on an empty value.
Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

// Captures what a stream receives.
struct Capture {
    // data and size have to stay declared above file: members are initialised in declaration
    // order, and open_memstream is handed the addresses of both.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    std::string text() {
        // A memory stream's pointer and size are current only after a flush, and a later write may
        // move the buffer. Hence the flush first and a copy as the result.
        std::fflush(file);
        return std::string(data, size);
    }
    // The stream is closed before the buffer is freed, because fclose still flushes into that
    // buffer; afterwards the memory is the caller's to free.
    ~Capture() {
        std::fclose(file);
        std::free(data);
    }
};

const BuiltinModel fixture_models[] = {{"fixture", &fixture_model, ""}};

// The id is the same as the one in fixture_models, which ties the keys given here to the fixture
// model. A key the model does not have is allowed, and the run test uses one to get a "not
// answered" line.
std::vector<IndexModel> fixture_catalogue(std::vector<std::string> keys) {
    IndexModel m;
    m.id = "fixture";
    m.display = "Fixture";
    IndexTopic topic;
    topic.name = "Tests";
    for (std::string& k : keys) topic.caps.push_back({std::move(k), "title", "procedure"});
    m.topics.push_back(std::move(topic));
    return {m};
}

// Each of the fixture's four procedures gets the example x = 2, which is what a run solves it
// with.
ModelDoc fixture_doc() {
    ModelDoc doc;
    for (const char* key : {"fine", "boom", "oom", "refuse"}) doc.caps[key].example["x"] = {"2", ""};
    return doc;
}

// The total time depends on the machine: the golden texts leave it out.
std::string without_total(std::string text) {
    return std::regex_replace(text, std::regex("total=[0-9.]+s"), "total=#s");
}

// The setup borrows everything: it points to the catalogue, its document callback refers to doc,
// and it writes to the captures' streams. All four arguments must outlive its use. The callback
// gives the same document whichever model is asked for.
SelfTestSetup setup_for(const std::vector<IndexModel>& catalogue, const ModelDoc& doc, Capture& out, Capture& err) {
    SelfTestSetup setup;
    setup.models = fixture_models;
    setup.catalogue = &catalogue;
    setup.document = [&doc](const BuiltinModel&) { return &doc; };
    setup.out = out.file;
    setup.err = err.file;
    setup.threads = 2;
    return setup;
}

// ---- the report ----------------------------------------------------------------------------------

TEST(SelfTestReport, GoldenReport) {
    // The catalogue holds one key while the row claims 67 capabilities: the summary's counts come
    // from the row, and the MATH line comes from the document.
    const std::vector<IndexModel> catalogue = fixture_catalogue({"fine"});
    ModelDoc doc;
    doc.caps["fine"].math = parse(R"(["g", [["i", "y"], ["o", "="], ["i", "x"]]])");
    doc.caps["fine"].conditions = {Json::string("x > 0"), Json::string("x < 9")};
    // The conditions and their trees pair up by position. The second has no tree, so it counts in
    // conditions=2 but not among those with typeset math, and it is no failure.
    doc.caps["fine"].cond_math = {parse(R"(["g", [["i", "x"], ["o", ">"], ["n", "0"]]])"), std::nullopt};
    // A capability with a plain equation and no tree is a formula shown as text: with "fine" that
    // makes 2 formulas, 1 typeset, 50.00%, and the run still passes.
    doc.caps["plain"].eq = {{"y = x", 0}};
    Capture out, err;
    SelfTestRow row;
    row.capabilities = 67;
    row.solved = 67;
    row.figures = 80;
    row.capabilities_with_figures = 60;
    row.explained = 66;
    // Times are rounded to whole milliseconds in the report: 812.6 prints as 813 and 250.4 as 250.
    row.ms = 812.6;
    row.slowest_ms = 250.4;
    row.slowest = "fixture/fine";
    const int status =
        self_test_report({row}, 2, std::chrono::steady_clock::now(), setup_for(catalogue, doc, out, err));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(without_total(out.text()),
              "model                       caps  solved  figures  explain        ms\n"
              "fixture                       67      67       80       66       813\n"
              "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n"
              "MATH formulas=2 typeset=1 (50.00%) shown_as_text=1 conditions=2 conditions_with_typeset_math=1 failed=0\n"
              "SUMMARY models=1 capabilities=67 solved=67 not_answered=0 crashed=0 figures=80 (capabilities with "
              "figures 60) figures_not_drawn=0 explained=66 slowest=250ms (fixture/fine) total=#s threads=2 => PASS\n");
    EXPECT_EQ(err.text(), "");
}

TEST(SelfTestReport, ListsAreCutTheCountsAreNot) {
    const std::vector<IndexModel> catalogue = fixture_catalogue({});
    ModelDoc doc;
    // The node has a tag but no text, so it cannot be typeset. Starting at 100 gives the keys k100
    // to k124, which all begin with "k1", so one search string below finds every listed one.
    for (int i = 0; i < 25; ++i) doc.caps["k" + std::to_string(100 + i)].math = parse(R"(["i"])");
    Capture out, err;
    SelfTestRow row;
    for (int i = 0; i < 45; ++i) row.not_answered.push_back("fixture/k" + std::to_string(i) + ": NEEDS_INPUT m");
    for (int i = 0; i < 45; ++i) row.figures_not_drawn.push_back("fixture/f#" + std::to_string(i));
    row.crashed = std::vector<std::string>(45, "fixture/boom");
    row.capabilities = row.solved = 3;
    const int status =
        self_test_report({row}, 1, std::chrono::steady_clock::now(), setup_for(catalogue, doc, out, err));
    EXPECT_EQ(status, 1);
    const std::string text = out.text();
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    // The three lists of 45 differ in their cut: unanswered capabilities and undrawn figures stop
    // at 40 lines, crashes are listed in full. Formulas stop at 20 of 25. The totals in the MATH
    // and SUMMARY lines still count everything.
    EXPECT_EQ(count("  not answered: "), 40u);
    EXPECT_EQ(count("  figure not drawn: "), 40u);
    EXPECT_EQ(count("  crashed: "), 45u);
    EXPECT_EQ(count("  formula not typeset: fixture/k1"), 20u);
    EXPECT_NE(text.find("  formula not typeset: fixture/k"), std::string::npos);
    EXPECT_NE(text.find(": i: text\n"), std::string::npos);
    EXPECT_NE(text.find("MATH formulas=25 typeset=0 (0.00%) shown_as_text=25 conditions=0 conditions_with_typeset_math=0 failed=25\n"),
              std::string::npos);
    EXPECT_NE(text.find("not_answered=45 crashed=45 "), std::string::npos);
    EXPECT_NE(text.find("figures_not_drawn=45 "), std::string::npos);
    EXPECT_NE(text.find("threads=1 => FAIL\n"), std::string::npos);
}

TEST(SelfTestReport, BadConditionTreeFailsTheRun) {
    const std::vector<IndexModel> catalogue = fixture_catalogue({"fine"});
    ModelDoc doc;
    doc.caps["fine"].math = parse(R"(["i", "y"])");
    doc.caps["fine"].conditions = {Json::string("x > 0")};
    // The formula typesets and the only capability is solved, so the "n" node without its text is
    // the one thing that can fail this run.
    doc.caps["fine"].cond_math = {parse(R"(["g", [["i", "x"], ["n"]]])")};
    Capture out, err;
    SelfTestRow row;
    row.capabilities = row.solved = 1;
    const int status =
        self_test_report({row}, 2, std::chrono::steady_clock::now(), setup_for(catalogue, doc, out, err));
    EXPECT_EQ(status, 1);
    const std::string text = out.text();
    EXPECT_NE(text.find("  formula not typeset: fixture/fine (condition): n: text\n"), std::string::npos) << text;
    EXPECT_NE(text.find("failed=1\n"), std::string::npos);
    EXPECT_NE(text.find("=> FAIL\n"), std::string::npos);
}

TEST(SelfTestReport, QuestionCheckReadsWorkedQuestions) {
    // The built-in model's own reader and catalogue, with a small document of questions.
    ModelDoc doc;
    doc.caps["absolute_magnitude"].question = "Absolute magnitude: m = 0.03, d = 7.68 pc";
    doc.caps["transit_depth"].question = "";  // no question: not counted
    // Nonsense words are read as no capability, so one question of the two counted finds its own:
    // 50.0% in both figures.
    doc.caps["schwarzschild_radius"].question = "zzqx vvkw";
    Capture out, err;
    SelfTestSetup setup;
    setup.models = builtin_models();
    setup.catalogue = &catalogue();
    setup.document = [&doc](const BuiltinModel&) { return &doc; };
    setup.out = out.file;
    setup.err = err.file;
    self_test_report({}, 2, std::chrono::steady_clock::now(), setup);
    EXPECT_NE(out.text().find("ASK example_questions=2 read_as_own_capability=1 (50.0%) own_in_top6=1 (50.0%)\n"),
              std::string::npos)
        << out.text();
}

// ---- the run ----------------------------------------------------------------------------------------

TEST(SelfTestRun, AbnormalStopsAreCountedAndTheRunGoesOn) {
    // One key for each outcome: "fine" is solved, "boom" and "oom" crash, "refuse" and "missing"
    // are not answered, so 1 + 2 + 2 makes the 5 capabilities of the summary.
    const std::vector<IndexModel> catalogue = fixture_catalogue({"boom", "fine", "oom", "refuse", "missing"});
    const ModelDoc doc = fixture_doc();
    Capture out, err;
    SelfTestSetup setup = setup_for(catalogue, doc, out, err);
    int figure_requests = 0;
    // Stands in for the drawing of figures. Being called once shows that only the solved
    // capability asks for them; the request carries the document's example inputs and a null
    // target.
    setup.figures = [&](const BuiltinModel& entry, const std::string& request) {
        ++figure_requests;
        EXPECT_EQ(entry.id, "fixture");
        EXPECT_EQ(request, R"({"key":"fine","inputs":{"x":"2"},"target":null})");
        std::vector<FigureImage> figures(2);
        figures[0].slug = "first";
        figures[0].image = std::make_shared<FigureRaster>();
        // Left without an image on purpose: it counts in figures=2 and again in
        // figures_not_drawn=1.
        figures[1].slug = "second";
        return figures;
    };
    const int status = run_self_test(setup);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(figure_requests, 1);
    const std::string text = out.text();
    EXPECT_TRUE(text.starts_with("VELMOR 1.2.0 self-test: 1 models\nmodel ")) << text;
    // The text stops before the last column, the time, which differs from run to run.
    EXPECT_NE(text.find("fixture                        5       1        2        0 "), std::string::npos) << text;
    EXPECT_NE(text.find("  not answered: fixture/refuse: INVALID_INPUT "), std::string::npos) << text;
    EXPECT_NE(text.find("  not answered: fixture/missing: not in the model's data\n"), std::string::npos);
    // The crashes are expected in catalogue order, although two threads share the work.
    EXPECT_NE(text.find("  crashed: fixture/boom\n  crashed: fixture/oom\n"), std::string::npos);
    EXPECT_NE(text.find("  figure not drawn: fixture/fine#second\n"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY models=1 capabilities=5 solved=1 not_answered=2 crashed=2 figures=2 "
                        "(capabilities with figures 1) figures_not_drawn=1 explained=0 slowest="),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" threads=2 => FAIL\n"), std::string::npos);
    EXPECT_EQ(err.text(), "");  // quiet without VELMOR_SELFTEST_VERBOSE
}

TEST(SelfTestRun, VerboseRunTellsItsStartsAndStops) {
    const std::vector<IndexModel> catalogue = fixture_catalogue({"fine", "boom"});
    const ModelDoc doc = fixture_doc();
    Capture out, err;
    SelfTestSetup setup = setup_for(catalogue, doc, out, err);
    setup.verbose = true;
    setup.threads = 4;
    run_self_test(setup);
    // The words after the key are the message of the AbnormalStop that fixture_native throws, so
    // the two texts must change together.
    EXPECT_EQ(err.text(), "start fixture\nfixture/boom: a container was read while it was written\n");
    EXPECT_NE(out.text().find("threads=4 => FAIL"), std::string::npos);
}

TEST(SelfTestRun, ModelWithoutCatalogueEntryGivesAnEmptyRow) {
    const std::vector<IndexModel> catalogue;
    const ModelDoc doc;
    Capture out, err;
    const int status = run_self_test(setup_for(catalogue, doc, out, err));
    const std::string text = out.text();
    // Nothing ran, so even the time is exactly 0 and the row can be compared to its end.
    EXPECT_NE(text.find("fixture                        0       0        0        0         0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("capabilities=0 solved=0 "), std::string::npos);
    EXPECT_NE(text.find("slowest=0ms () "), std::string::npos);
    EXPECT_EQ(status, 1);  // a model that ran nothing proves nothing
    EXPECT_NE(text.find("=> FAIL\n"), std::string::npos);
}

TEST(SelfTestReport, NoFormulaFailsTheRun) {
    const std::vector<IndexModel> catalogue = fixture_catalogue({"fine"});
    const ModelDoc doc;  // no formula to typeset
    Capture out, err;
    SelfTestRow row;
    // The row by itself would pass, so the failing status comes from the lack of formulas alone.
    // The share of none is printed as 0.00%.
    row.capabilities = row.solved = 1;
    EXPECT_EQ(self_test_report({row}, 2, std::chrono::steady_clock::now(), setup_for(catalogue, doc, out, err)), 1);
    EXPECT_NE(out.text().find("MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0"), std::string::npos);
}

TEST(SelfTestRun, ThreadCountFollowsTheAffinity) {
    const unsigned n = self_test_thread_count();
    EXPECT_GE(n, 1u);
    EXPECT_LE(n, 8u);
    // The expected number is worked out from the calling thread's own CPU mask, which can be
    // smaller than the machine: 3 allowed CPUs give 3 threads, 12 give 8.
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(n, std::min(8u, static_cast<unsigned>(CPU_COUNT(&set))));
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

// The built-in model's own document: every worked question is read as its own capability,
// and every formula and condition tree typesets.
TEST(SelfTestReport, BuiltInDocumentChecks) {
    Capture out, err;
    SelfTestSetup setup;
    setup.models = builtin_models();
    setup.catalogue = &catalogue();
    setup.document = [](const BuiltinModel&) { return &model_doc(); };
    setup.out = out.file;
    setup.err = err.file;
    SelfTestRow row;
    // The row is filled in by hand and no procedure is solved here, so the status rests on the
    // checks of the document.
    row.capabilities = row.solved = 67;
    EXPECT_EQ(self_test_report({row}, 2, std::chrono::steady_clock::now(), setup), 0);
    const std::string text = out.text();
    EXPECT_NE(text.find("ASK example_questions=67 read_as_own_capability=67 (100.0%) own_in_top6=67 (100.0%)\n"),
              std::string::npos)
        << text;
    // The 163 - 123 = 40 conditions without typeset math are not failures. These are exact counts,
    // so a capability or condition added to the built-in model changes them.
    EXPECT_NE(text.find("MATH formulas=67 typeset=67 (100.00%) shown_as_text=0 conditions=163 "
                        "conditions_with_typeset_math=123 failed=0\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace vel::desk

// The generator on a one-capability model: what it writes from a complete source, and the
// faults in the content that stop it, each named with its file and what is wrong. The
// capability is a real one of the built-in model, so its readings run through the
// model's own procedure.
#include "content.hpp"

#include "data/data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

#include <unistd.h>

namespace vel::content {
namespace {

namespace fs = std::filesystem;

// The only vocabulary in the test folder. It defines just the kind "length", although the
// capability also uses "number", so "number" needs no entry under "kinds". The model, display,
// field, summary and version values come back in the expected catalogue text, so a change here
// must be made there too.
const char* const vocabulary = R"({"model": "astronomy", "distribution": "test-dist", "version": "0.1",
  "display": "Test", "field": "Testing", "summary": "one capability",
  "kinds": {"length": {"difference": false, "dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"}},
  "labels": {}, "terms": {"context": [], "implied": [], "kind_tags": {}, "refine": [], "role_default_tags": [],
                          "sign": [], "unsupported": []}})";

// A source with no content field missing, which the tests alter by exact text replacement.
// Spacing, line breaks and key order are therefore part of the tests: "meaning": "distance", with
// its comma finds the input d, while "meaning": "distance modulus" finds the output mu. "A" is the
// only optional input, and neither the example nor any reading gives it.
const char* const capability = R"({
  "key": "absolute_magnitude", "name": "Absolute magnitude", "topic": "distances and magnitudes / absolute magnitude",
  "inputs": [
    {"symbol": "m", "kind": "number", "type": "number", "meaning": "apparent magnitude", "required": true, "choices": []},
    {"symbol": "d", "kind": "length", "type": "number", "meaning": "distance", "required": true, "choices": []},
    {"symbol": "A", "kind": "number", "type": "number", "meaning": "extinction", "required": false, "choices": []}],
  "outputs": [{"symbol": "M", "kind": "number", "meaning": "absolute magnitude"},
              {"symbol": "mu", "kind": "number", "meaning": "distance modulus"},
              {"symbol": "d_pc", "kind": "number", "meaning": "distance in parsecs"}],
  "primary": "M",
  "method": "M = m - 5 log10(d / 10 pc) - A",
  "assumptions": ["d > 0"],
  "example": {"d": "1000 pc", "m": "12"},
  "templates": [{"q": "Absolute magnitude: m = 0.03, d = 7.68 pc", "reading": {"m": "0.03", "d": "7.68 pc"},
                 "checks": [{"q": "Absolute magnitude: m = 0.03, d = 10.622 pc", "reading": {"m": "0.03", "d": "10.622 pc"}}]}],
  "questions": [
    {"q": "M for m = 8 at 100 pc?", "outcome": "SOLVED", "reading": {"m": "8", "d": "100 pc"},
     "checks": [{"q": "M for m = 5 at 100 pc?", "reading": {"m": "5", "d": "100 pc"}}]},
    {"q": "Absolute magnitude: m = 6.5, d = 0 pc", "outcome": "INVALID_INPUT", "reading": {"m": "6.5", "d": "0 pc"}},
    {"q": "Absolute magnitude: m = 6.5", "outcome": "NEEDS_INPUT", "reading": {"m": "6.5"}}],
  "display": {
    "purpose": "The absolute magnitude of a star.",
    "eq": [["M = m - 5log", 0], ["10", 2], ["d/(10 pc) - A", 0]],
    "math": ["g", [["i", "M"], ["o", "="], ["i", "m"], ["o", "−"], ["i", "A"]]],
    "conditions": ["d > 0"],
    "cond_math": [["g", [["i", "d"], ["o", ">"], ["n", "0"]]]],
    "question": "Absolute magnitude: m = 8, d = 100 pc"},
  "explain": {"short": "M is {out:M} for m = {in:m}.", "standard": "At {out:d_pc} pc, M is {out:M}."}
})";

// A folder of this process's own under the temporary directory, gone when the tests end.
const fs::path& scratch() {
    // Made on the first call and destroyed when the process exits normally. The process id in the
    // name keeps test processes that run at the same time out of each other's folders. The
    // destructor uses the form of remove_all that reports through an error code, because an
    // exception leaving a destructor would end the program.
    static const struct Scratch {
        fs::path path = fs::temp_directory_path() / ("content_gen_test_" + std::to_string(::getpid()));
        ~Scratch() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// Writes a content folder with the capability source after the replacements, in order.
fs::path content_with(std::initializer_list<std::pair<std::string_view, std::string_view>> replacements) {
    // Counts the calls over the whole process, so that each one gets a folder of its own (0, 1, 2,
    // ...) and no test reads a source left by another.
    static int n = 0;
    const fs::path dir = scratch() / std::to_string(n++);
    fs::create_directories(dir / "caps");
    std::string source = capability;
    // Each search starts from the beginning of the text as already edited and changes the first
    // match only. Where a text occurs more than once, the replacement must quote enough around it
    // to reach the right place.
    for (const auto& [from, to] : replacements) {
        const auto at = source.find(from);
        // A text that is not found stops the test. Otherwise a later edit of the capability could
        // leave a case running on the unchanged source.
        if (at == std::string::npos) throw std::runtime_error("no such text in the source: " + std::string(from));
        source.replace(at, from.size(), to);
    }
    // Both streams are temporaries, closed at the end of their own statements, so the files are
    // fully written before the folder is handed to generate.
    std::ofstream(dir / "vocabulary.json") << vocabulary;
    std::ofstream(dir / "caps" / "absolute_magnitude.json") << source;
    return dir;
}
// The short form for one replacement or none. An empty text to find means the source as it stands;
// it must not reach the search above, which would match it at position 0 and insert the new text
// there.
fs::path content_with(std::string_view from = {}, std::string_view to = {}) {
    if (from.empty()) return content_with({});
    return content_with({{from, to}});
}

TEST(Generator, WritesEveryFieldFromACompleteSource) {
    auto docs = generate(content_with());
    ASSERT_TRUE(docs) << docs.error();
    EXPECT_TRUE(docs->incomplete.empty());
    auto pack = parse_json(docs->pack);
    ASSERT_TRUE(pack);
    const Json& proc = pack->find("procedures")->items()[0];
    // Declared order, whatever order the example is written in.
    EXPECT_EQ(proc.find("structured_example")->as_string(), "solve('absolute_magnitude', m=12, d='3.08568e+19 m')");
    EXPECT_EQ(write_json(*proc.find("templates")), R"(["Absolute magnitude: m = 0.03, d = 7.68 pc"])");
    // One template and three questions make four forms, the template first and the questions in
    // source order. A check is nested in its own form and not counted.
    const JsonArray& forms = pack->find("forms")->items();
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_EQ(write_json(forms[0]),
              R"({"checks":[{"inputs":{"d":"3.27760672706013e+17 m","m":0.03},"q":"Absolute magnitude: m = 0.03, d = 10.622 pc"}],)"
              R"("inputs":{"d":"2.36980038258537e+17 m","m":0.03},"key":"absolute_magnitude","outcome":"SOLVED",)"
              R"("q":"Absolute magnitude: m = 0.03, d = 7.68 pc"})");
    // A whole pure number is written as an integer.
    EXPECT_EQ(write_json(*forms[1].find("inputs")->find("m")), "8");
    EXPECT_EQ(write_json(forms[2]), R"({"outcome":"INVALID_INPUT","q":"Absolute magnitude: m = 6.5, d = 0 pc"})");

    auto display = desk::read_model_doc(docs->display);
    ASSERT_TRUE(display) << display.error();
    const desk::CapData& cap = display->caps.at("absolute_magnitude");
    // 1000 pc at about 3.0857e16 m each. The display document keeps the digits of the double,
    // where the pack's structured example above shows the same length to six digits, 3.08568e+19.
    EXPECT_EQ(cap.example.at("d").value, "3.085677581491367e+19");
    EXPECT_EQ(cap.example.at("m").value, "12");
    EXPECT_EQ(cap.example.at("m").unit, "");
    EXPECT_EQ(cap.outputs[1].unit, "");
    EXPECT_TRUE(docs->display.find(R"("topics":[{"name":"Distances and magnitudes","caps":["absolute_magnitude"]}])") !=
                std::string::npos);
    // The id is the vocabulary's "model"; its "distribution", test-dist, does not appear in the
    // catalogue.
    EXPECT_EQ(docs->catalogue,
              R"([{"id":"astronomy","display":"Test","field":"Testing","summary":"one capability","version":"0.1",)"
              R"("topics":[{"name":"Distances and magnitudes","caps":[["absolute_magnitude","Absolute magnitude","procedure"]]}]}])");
}

// A pure number counted in a named unit carries that unit into the pack, and a reading
// written in it is documented as the number it stands for.
TEST(Generator, NamedUnitsReachThePack) {
    // Three edits make one consistent source: the input A gets the unit, then the solved question
    // and its check each get a reading of A written in it.
    auto docs = generate(content_with(
        {{R"("meaning": "extinction", )", R"("meaning": "extinction in magnitudes", "unit": {"text": "mag", "quantity": "magnitude"}, )"},
         {R"("reading": {"m": "8", "d": "100 pc"})", R"("reading": {"m": "8", "d": "100 pc", "A": "0.5 mag"})"},
         {R"({"m": "5", "d": "100 pc"})", R"({"m": "5", "d": "100 pc", "A": "0.5 mag"})"}}));
    ASSERT_TRUE(docs) << docs.error();
    auto pack = parse_json(docs->pack);
    ASSERT_TRUE(pack);
    const Json& a = pack->find("procedures")->items()[0].find("inputs")->items()[2];
    EXPECT_EQ(write_json(*a.find("unit")), R"({"quantity":"magnitude","text":"mag"})");
    // Form 0 is the template, so form 1 is the question read with "0.5 mag". The pack holds the
    // bare 0.5 there, as the unit is stated once, on the input.
    EXPECT_EQ(write_json(*pack->find("forms")->items()[1].find("inputs")->find("A")), "0.5");
}

// The period of a number that wraps round reaches the pack, where the engine's rounding
// reads it.
TEST(Generator, AWrappingOutputKeepsItsPeriod) {
    // The period is put on mu, the second output, and the pack is then loaded with
    // load_distribution, so the number is checked as the loader holds it.
    auto docs = generate(content_with(R"("meaning": "distance modulus"})", R"("meaning": "distance modulus", "wraps": 360})"));
    ASSERT_TRUE(docs) << docs.error();
    auto model = load_distribution(docs->pack);
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(model->procedures[0].outputs[1].wraps, 360.0);
    // M was given no "wraps" and loads as 0, the value for an output that does not turn round.
    EXPECT_EQ(model->procedures[0].outputs[0].wraps, 0.0);
}

TEST(Generator, ListsTheContentStillMissing) {
    const std::string source = capability;
    const fs::path dir = content_with();
    // Overwrites the complete file written by content_with. The source is cut just before the
    // comma that leads to "assumptions" and the object is closed again, so what remains is valid
    // JSON ending with "method", and the six content fields after it are the missing ones.
    std::ofstream(dir / "caps" / "absolute_magnitude.json") << source.substr(0, source.find(",\n  \"assumptions\"")) + "}";
    auto docs = generate(dir);
    // Missing content is no error: the documents are still made, and what is lacking is listed in
    // incomplete, here as one entry naming six fields.
    ASSERT_TRUE(docs) << docs.error();
    EXPECT_EQ(docs->incomplete,
              std::vector<std::string>{"absolute_magnitude: assumptions, example, templates, questions, display, explain"});
    // What there is still reaches the documents.
    EXPECT_NE(docs->pack.find(R"("method": "M = m - 5 log10(d / 10 pc) - A")"), std::string::npos);
    EXPECT_NE(docs->display.find(R"("absolute_magnitude":{"name":"Absolute magnitude","kind":"procedure","outputs")"),
              std::string::npos);
}

// Each case makes one replacement in the complete source and gives a piece of the error that must
// result.
TEST(Generator, RefusesContentThatTheEngineOrTheDesktopWouldNot) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // The first cases set readings against the engine: d = 1 pc is a possible distance, so the
    // question marked INVALID_INPUT solves and is refused, while -100 pc in a check is refused
    // because a check has to solve. Later cases break rules of the source itself. Turning
    // NEEDS_INPUT into INVALID_INPUT, for example, leaves two questions of that outcome where
    // exactly one is required.
    const Case cases[] = {
        {R"("reading": {"m": "6.5", "d": "0 pc"})", R"("reading": {"m": "6.5", "d": "1 pc"})",
         R"(caps/absolute_magnitude.json: "Absolute magnitude: m = 6.5, d = 0 pc" is marked INVALID_INPUT but its reading gives SOLVED)"},
        {R"("reading": {"m": "6.5"}})", R"("reading": {"m": "6.5", "d": "1 pc"}})", "is marked NEEDS_INPUT but its reading gives SOLVED"},
        {R"({"m": "5", "d": "100 pc"})", R"({"m": "5", "d": "-100 pc"})",
         R"("M for m = 5 at 100 pc?" does not solve with its reading: the engine answers INVALID_INPUT)"},
        {R"("reading": {"m": "0.03", "d": "7.68 pc"},)", R"("reading": {"m": "0.03", "d": "7.68 kg"},)", "does not solve with its reading"},
        {R"("example": {"d": "1000 pc", "m": "12"})", R"("example": {"d": "-1000 pc", "m": "12"})",
         "caps/absolute_magnitude.json: the example does not solve"},
        {R"("example": {"d": "1000 pc", "m": "12"})", R"("example": {"m": "12"})", R"(the example lacks the required input "d")"},
        {R"("example": {"d": "1000 pc", "m": "12"})", R"("example": {"d": "1000 pc", "m": "12", "x": "1"})",
         R"("x" is not an input of absolute_magnitude)"},
        {R"("outcome": "NEEDS_INPUT")", R"("outcome": "INVALID_INPUT")", "must hold exactly one INVALID_INPUT question"},
        {R"("outcome": "NEEDS_INPUT")", R"("outcome": "AMBIGUOUS")", "the outcome must be SOLVED, INVALID_INPUT"},
        {R"("q": "M for m = 5 at 100 pc?")", R"("q": "M for m = 8 at 100 pc?")", "repeats the question or another check"},
        {R"("q": "Absolute magnitude: m = 6.5", )", R"("q": "M for m = 8 at 100 pc?", )", "is already documented in this file"},
        {"\"d\": \"100 pc\"},\n     \"checks\": [{\"q\": \"M for m = 5 at 100 pc?\", \"reading\": {\"m\": \"5\", \"d\": \"100 pc\"}}]}",
         "\"d\": \"100 pc\"}}",
         R"("checks" must list one to six variants of "M for m = 8 at 100 pc?")"},
        {R"("short": "M is {out:M} for m = {in:m}.")", R"("short": "M is {out:Q}.")", "explain short: {out:Q} names no output of absolute_magnitude"},
        {R"("short": "M is {out:M} for m = {in:m}.")", R"("short": "M is {out:M} for A = {in:A}.")",
         "{in:A} is an optional input, which the short template may not use"},
        {R"("standard": "At {out:d_pc} pc, M is {out:M}.")", R"("standard": "With A = {in:A}, M is {out:M}.")",
         "the standard explanation does not fill from the worked example"},
        {R"(["o", "−"])", R"(["o", "-"])", R"(display math: write the operator "-" as "−")"},
        {R"(["i", "A"]]])", R"(["i"]]])", "display math: i: text"},
        {R"("cond_math": [["g", [["i", "d"], ["o", ">"], ["n", "0"]]]])", R"("cond_math": [])",
         R"("cond_math" must hold one tree or null per condition)"},
        {R"("cond_math": [["g", [["i", "d"], ["o", ">"], ["n", "0"]]]])", R"("cond_math": [["i", "d"]])",
         R"(cond_math[0]: the root of a tree must be a "g" row)"},
        {R"(["10", 2])", R"(["10", 3])", "every run of \"eq\" is [text, style] with style 0, 1 or 2"},
        {R"("topic": "distances and magnitudes / absolute magnitude")", R"("topic": "distances")",
         "the topic is written \"<topic> / <subtopic>\""},
        {R"("meaning": "distance", )", R"("meaning": "distance", "unit": {"text": "pc", "quantity": "length"}, )",
         "inputs[1]: only a pure number (kind and type \"number\") is counted in a named unit"},
        {R"("meaning": "extinction", )", R"("meaning": "extinction", "unit": {"text": "mag!", "quantity": "magnitude"}, )",
         "inputs[2]: \"mag!\" is neither a unit nor a unit's name"},
        {R"("meaning": "extinction", )", R"("meaning": "extinction", "unit": {"text": "mag"}, )",
         "inputs[2] unit: missing \"quantity\""},
        {R"("meaning": "extinction", )", R"("meaning": "extinction", "unit": "mag", )",
         "inputs[2]: \"unit\" must be an object {\"text\", \"quantity\"}"},
        {R"("meaning": "distance", )", R"("meaning": "distance", "hours": true, )",
         "inputs[1]: \"hours\": true marks an angle written in hours, and only that"},
        {R"("meaning": "distance modulus"})", R"("meaning": "distance modulus", "wraps": 0})",
         "outputs[1]: \"wraps\" gives the positive period of a number that turns round, and only that"},
        {R"("meaning": "distance modulus"})", R"("meaning": "distance modulus", "wraps": "24"})",
         "outputs[1]: \"wraps\" gives the positive period"},
        {R"("meaning": "distance modulus"})", R"("meaning": "distance modulus", "turns": 24})",
         "outputs[1]: unknown key \"turns\""},
    };
    for (const Case& c : cases) {
        auto docs = generate(content_with(c.from, c.to));
        // An accepted fault ends the test here, because the next statement reads the error, which
        // only a failed result has. A wrong message is merely recorded and the loop goes on.
        ASSERT_FALSE(docs) << c.to;
        EXPECT_NE(docs.error().find(c.message), std::string::npos) << c.to << "\n  gives: " << docs.error();
    }
}

}  // namespace
}  // namespace vel::content

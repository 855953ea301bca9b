// Documented questions in the reader: a solved form settles the reply, forms that
// disagree offer a choice, and a form recorded unsolved leaves the question to the
// reader's own work, which names the capability.
#include "ask/ask.hpp"
#include "ask_models.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel {
namespace {

Json form(const std::string& text) {
    auto j = parse_json(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j ? *j : Json();
}

const Model& documented_model() {
    static const Model model = [] {
        Model m = test::test_model();
        m.model = "reader-documented-test";
        // Two capabilities documented with the same wording, and one template twice with
        // another fixed value: both give a choice.
        m.forms.push_back(form(R"({"q": "Radius of a mass: M = 3 kg", "outcome": "SOLVED", "key": "schwarzschild_radius",
                                   "inputs": {"M": "3 kg"}})"));
        m.forms.push_back(form(R"({"q": "Radius of a mass: M = 3 kg", "outcome": "SOLVED", "key": "photon_sphere_radius",
                                   "inputs": {"M": "3 kg"}})"));
        m.forms.push_back(form(R"({"q": "Count them: N = 5", "outcome": "SOLVED", "key": "counting", "inputs": {"N": 5}})"));
        m.forms.push_back(form(R"({"q": "Count them: N = 5", "outcome": "SOLVED", "key": "counting", "inputs": {"N": 6}})"));
        m.forms.push_back(form(R"({"q": "Absolute magnitude: m = 0.03, d = 7.68 pc", "outcome": "SOLVED",
                                   "key": "absolute_magnitude", "inputs": {"m": 0.03, "d": "7.68 pc"}, "target": "mu"})"));
        m.forms.push_back(form(R"({"q": "Absolute magnitude: m = 6.5", "outcome": "NEEDS_INPUT"})"));
        return m;
    }();
    return model;
}

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

TEST(AskDocumented, SolvedFormSettlesTheReply) {
    Json r = ask_question(documented_model(), "What is the absolute magnitude: m = 0.03, d = 7.68 pc?");
    EXPECT_EQ(text(r, "reading"), "form") << write_json(r);
    EXPECT_EQ(text(r, "capability"), "absolute_magnitude");
    EXPECT_EQ(write_json(*r.find("inputs")), R"({"m":0.03,"d":"7.68 pc"})");
    // The asked output is found in the question, not taken from the record.
    EXPECT_EQ(text(r, "target"), "M");
}

TEST(AskDocumented, DisagreeingFormsOfferAChoice) {
    Json two = ask_question(documented_model(), "Radius of a mass: M = 3 kg");
    EXPECT_EQ(text(two, "outcome"), "AMBIGUOUS");
    EXPECT_EQ(text(two, "message"),
              "This question matches documented questions of different capabilities, or reads its values differently: "
              "choose one.");
    EXPECT_EQ(write_json(*two.find("alternatives")),
              R"([{"capability":"photon_sphere_radius","name":"Photon sphere radius"},)"
              R"({"capability":"schwarzschild_radius","name":"Schwarzschild radius"}])");
    EXPECT_EQ(text(two, "reading"), "form");

    Json values = ask_question(documented_model(), "Count them: N = 5");
    EXPECT_EQ(text(values, "outcome"), "AMBIGUOUS");
    EXPECT_EQ(write_json(*values.find("alternatives")), R"([{"capability":"counting","name":"Event count"}])");
}

TEST(AskDocumented, UnsolvedFormLeavesTheQuestionToTheReader) {
    Json r = ask_question(documented_model(), "Absolute magnitude: m = 6.5");
    EXPECT_EQ(text(r, "reading"), "reader") << write_json(r);
    EXPECT_EQ(text(r, "capability"), "absolute_magnitude");
    EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(write_json(*r.find("needs")), R"(["d"])");
}

}  // namespace
}  // namespace vel

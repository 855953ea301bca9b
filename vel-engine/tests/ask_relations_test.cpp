// Reading questions against the relations of a fixture pack (kinematics relations with
// labels, situation terms and implied values, beside one formula procedure).
#include "ask/ask.hpp"
#include "engine_fixtures.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel {
namespace {

// The model is loaded on the first call and then shared by the tests of this file. It is handed
// out as const, so no test can change what a later one reads, and the reference stays valid for
// the whole run.
const Model& kinematics() {
    static const Model model = test::load_fixture_model("ask_relations.json");
    return model;
}

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

TEST(AskRelations, HowFarFromRestSolves) {
    Json r = ask_question(kinematics(), "How far does a car travel in 5 s from rest with an acceleration of 2 m/s^2?");
    EXPECT_EQ(text(r, "capability"), "distance_uniform_acceleration") << write_json(r);
    EXPECT_EQ(text(r, "kind"), "formula");
    // The request is compared as written text, so the order of the inputs counts too. Stated
    // values keep their wording ("5 s"), while v0 has no number in the question and comes from
    // "from rest".
    EXPECT_EQ(write_json(*r.find("request")),
              R"({"key":"distance_uniform_acceleration","inputs":{"v0":"0.0 m/s","t":"5 s","a":"2 m/s^2"},"target":"x"})");
    EXPECT_EQ(text(r, "outcome"), "SOLVED") << write_json(r);
    const Json* answer = r.find("answer");
    ASSERT_NE(answer, nullptr);
    // x = v0 t + a t^2 / 2 = 0 * 5 + 2 * 25 / 2 = 25.
    EXPECT_EQ(write_json(*answer->find("value")), "25.0");
}

// A unit written with a blank and a negative power is one unit, and its exponent no
// stated value.
TEST(AskRelations, UnitsWithPowersAreNoStatedValues) {
    // Both spellings must give the same reading and the same 25.0. If the -2 or 2 of the exponent
    // counted as a value, the question would hold a number that no input takes.
    for (const char* acceleration : {"2 m s^-2", "2 m/s^2"}) {
        const std::string q = std::string("How far does a car travel in 5 s from rest with an acceleration of ") +
                              acceleration + "?";
        Json r = ask_question(kinematics(), q);
        EXPECT_EQ(text(r, "capability"), "distance_uniform_acceleration") << q << write_json(r);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << q << write_json(r);
        const Json* answer = r.find("answer");
        ASSERT_NE(answer, nullptr) << q;
        EXPECT_EQ(write_json(*answer->find("value")), "25.0") << q;
    }
}

TEST(AskRelations, ExcludedSituationDropsTheRelation) {
    // The steps are run one by one here, because the test looks at the readings themselves and not
    // at the single reply ask_question makes of them: tokens, then scored candidates, then
    // readings.
    auto tokens = tokenize_question("How fast does a stone hit the ground after falling for 3 s?");
    auto index = question_index(kinematics());
    auto candidates = score_capabilities(*index, question_query_words(tokens));
    RelationReadings earth = read_against_relations(kinematics(), *index, tokens, candidates);
    bool impact = false;
    for (const Reading& rd : earth.readings) impact = impact || rd.key == "impact_speed_earth";

    auto moon_tokens = tokenize_question("How fast does a stone hit the ground on the moon after falling for 3 s?");
    auto moon_candidates = score_capabilities(*index, question_query_words(moon_tokens));
    RelationReadings moon = read_against_relations(kinematics(), *index, moon_tokens, moon_candidates);
    for (const Reading& rd : moon.readings) EXPECT_NE(rd.key, "impact_speed_earth");

    // A default with "unless non_earth" becomes a need on the moon.
    Json fall = ask_question(kinematics(), "What height does a stone fall on the moon in 3 s?");
    // The relation is still read on the moon. Only its default for g is dropped, so g is listed as
    // a need, whereas the same question without the moon solves.
    EXPECT_EQ(text(fall, "capability"), "free_fall_distance") << write_json(fall);
    EXPECT_EQ(write_json(*fall.find("needs")), R"(["g"])");
    Json earth_fall = ask_question(kinematics(), "What height does a stone fall in 3 s?");
    EXPECT_EQ(text(earth_fall, "outcome"), "SOLVED") << write_json(earth_fall);
    (void)impact;
}

TEST(AskRelations, RequiredSituationIsADoubt) {
    // All three values are stated and only the word "uniform" is absent. The relation is still
    // offered, with the unstated situation named in the message. Adding that one word lets the
    // second question solve.
    Json r = ask_question(kinematics(), "What is the acceleration of a charge of 3 C in a field of 4 V/m with a mass of 2 kg?");
    EXPECT_EQ(text(r, "capability"), "charge_acceleration") << write_json(r);
    EXPECT_NE(text(r, "message").find("the situation 'uniform field' is not stated"), std::string::npos);
    Json stated = ask_question(kinematics(),
                               "What is the acceleration of a charge of 3 C in a uniform field of 4 V/m with a mass of 2 kg?");
    EXPECT_EQ(text(stated, "outcome"), "SOLVED") << write_json(stated);
}

TEST(AskRelations, SignWordingIsAReasonEverywhere) {
    // The relation is read, with the wording reason among its doubts.
    Json r = ask_question(kinematics(), "How far does a car go when it decelerates at 2 m/s^2 for 5 s?");
    EXPECT_EQ(text(r, "capability"), "distance_uniform_acceleration") << write_json(r);
    EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT");
    // The message quotes the stem that matched, not the word "decelerates" from the question. The
    // sign matters: over 5 s, a = 2 in place of -2 shifts the distance by 50 m.
    EXPECT_NE(text(r, "message").find("the wording 'decelerat' is not read by this reader"), std::string::npos);

    // Nothing reads: the reasons go into the refusal.
    Json none = ask_question(kinematics(), "Is the acceleration of a car that decelerates constant?");
    EXPECT_EQ(text(none, "outcome"), "OUT_OF_SCOPE") << write_json(none);
    // The full text is compared, which fixes the order of the reasons (wording first, then the
    // asked quantity) and the "; " between them.
    EXPECT_EQ(text(none, "message"),
              "No capability of this model reads this question (the wording 'decelerat' is not read by this reader; the "
              "asked quantity is not named). Search the capabilities, or use a documented example.");

    // The formula procedure's reading carries the wording reason as a doubt.
    Json ke = ask_question(kinematics(), "What is the kinetic energy of a 3 kg body with speed 4 m/s that decelerates?");
    EXPECT_EQ(text(ke, "capability"), "kinetic_energy") << write_json(ke);
    EXPECT_NE(text(ke, "message").find("the wording 'decelerat' is not read by this reader"), std::string::npos);
}

TEST(AskRelations, FormulaProcedureSolves) {
    Json ke = ask_question(kinematics(), "What is the kinetic energy of a body with mass 3 kg and speed 4 m/s?");
    EXPECT_EQ(text(ke, "capability"), "kinetic_energy") << write_json(ke);
    EXPECT_EQ(text(ke, "outcome"), "SOLVED") << write_json(ke);
}

TEST(AskRelations, PhraseTests) {
    std::vector<std::string> words{"the", "car", "decelerates", "from", "rest"};
    // The words of a phrase must stand next to each other in the given order, so the reversed
    // phrase on the next line does not occur.
    EXPECT_TRUE(phrase_occurs("from rest", words, false));
    EXPECT_FALSE(phrase_occurs("rest from", words, false));
    // The last argument lets a long enough phrase match part of a word: "decelerat" has 9 bytes
    // and is found in "decelerates". With false, whole words are needed.
    EXPECT_TRUE(phrase_occurs("decelerat", words, true));
    EXPECT_FALSE(phrase_occurs("decelerat", words, false));
    EXPECT_FALSE(phrase_occurs("decel", words, true));  // fewer than 6 bytes: whole words only
    // An empty phrase occurs nowhere, even with partial matching on.
    EXPECT_FALSE(phrase_occurs("", words, true));
}

}  // namespace
}  // namespace vel

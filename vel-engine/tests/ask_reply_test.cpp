// The reader's reply objects and the ranking of readings into one reply.
#include "ask/ask.hpp"
#include "ask_models.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vel {
namespace {

using test::test_model;

// Keys are returned in the object's own order, so comparing the result checks the order of the
// members as well as their presence.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.members()) keys.push_back(k);
    return keys;
}

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

// One entry in needs is enough to make a reading incomplete, and the name "d" need not fit the
// capability. The target stays unset, which matters to the ranking, so tests that want one set it
// afterwards.
Reading reading(std::string key, float score, bool complete = true) {
    Reading r;
    r.key = std::move(key);
    r.score = score;
    if (!complete) r.needs.push_back("d");
    return r;
}

TEST(AskReply, OutcomeReplyKeys) {
    // A reply without a reading still carries capability, inputs and target, as null or empty, so
    // a caller finds the same keys as in a full reply.
    Json r = ask_outcome_reply("OUT_OF_SCOPE", "no");
    EXPECT_EQ(write_json(r), R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"no"})");
}

TEST(AskReply, IncompleteReadingMessage) {
    Reading r;
    r.key = "absolute_magnitude";
    r.inputs.emplace_back("A", InputValue::floating(0.5));
    r.needs = {"m", "d"};
    r.unread = 1;
    r.doubts = {"the question does not say which quantity it asks for"};
    r.target = "M";
    // The question states two numbers, 0.5 and 12. Input A holds 0.5, so only 12 is left for
    // "unplaced".
    const std::vector<QuestionToken> tokens = tokenize_question("With A = 0.5 and 12, what is M?");
    Json reply = reading_result(test_model(), r, "reader", {}, tokens);
    // There is no "answer" key, because an incomplete reading is not solved, and no "alternatives"
    // key, because none were passed in.
    EXPECT_EQ(keys_of(reply), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                        "reading", "outcome", "needs", "message", "unplaced"}));
    // The stated number no input holds.
    EXPECT_EQ(write_json(*reply.find("unplaced")), R"(["12"])");
    EXPECT_EQ(text(reply, "outcome"), "NEEDS_INPUT");
    // The parts come in a fixed order: needs joined by ", ", then the count from unread, then the
    // doubts, with "; " between them.
    EXPECT_EQ(text(reply, "message"),
              "This looks like Absolute magnitude, but the question could not be read completely (this reader read no "
              "value for: m, d; 1 stated value(s) could not be placed; the question does not say which quantity it asks "
              "for). Check the inputs and solve it from the form.");
    // The request leaves the target null although the reply itself names "M". The floating input
    // is written as a bare number, not as a string.
    EXPECT_EQ(write_json(*reply.find("request")), R"({"key":"absolute_magnitude","inputs":{"A":0.5},"target":null})");
    EXPECT_EQ(text(reply, "target"), "M");

    // A key the model does not know must still give a reply: name and kind become empty strings,
    // and needs is written as an empty array instead of being left out.
    Reading doubts_only;
    doubts_only.key = "nope";
    doubts_only.doubts = {"x"};
    Json unknown = reading_result(test_model(), doubts_only, "form", alternatives_json(test_model(), {"nope"}), {});
    EXPECT_EQ(text(unknown, "name"), "");
    EXPECT_EQ(text(unknown, "kind"), "");
    EXPECT_EQ(write_json(*unknown.find("needs")), "[]");
    EXPECT_EQ(write_json(*unknown.find("alternatives")), R"([{"capability":"nope","name":""}])");
}

TEST(AskReply, CompleteReadingIsSolvedOnce) {
    // The test model has no native entry, so the engine answers with its own refusal,
    // which the reply carries with the answer object.
    Reading r;
    // With no needs, unread values or doubts this reading is complete, so reading_result passes it
    // on to the engine.
    r.key = "absolute_magnitude";
    r.inputs.emplace_back("m", InputValue::floating(8));
    r.inputs.emplace_back("d", InputValue::text("100 pc"));
    Json reply = reading_result(test_model(), r, "reader", {}, {});
    ASSERT_NE(reply.find("answer"), nullptr);
    EXPECT_EQ(keys_of(reply).back(), "answer");
    // The same inputs are solved directly for comparison. The reply must take over the engine's
    // outcome and hold its whole answer object unchanged.
    Answer direct = solve(test_model(), "absolute_magnitude", r.inputs, std::nullopt);
    EXPECT_EQ(text(reply, "outcome"), direct.outcome);
    EXPECT_EQ(write_json(*reply.find("answer")), answer_reply_json(direct));
}

TEST(AskReply, MembersSetAndRemoved) {
    Json o = Json::object({{"a", Json::number(std::int64_t{1})}, {"b", Json()}, {"c", Json()}});
    // Setting an existing key replaces the value in place, so "a" stays first. A member set to
    // null is still a member: "b" and "c" remain, and "d" goes only through remove_member.
    set_member(o, "a", Json::string("x"));
    set_member(o, "d", Json());
    remove_member(o, "d");
    EXPECT_EQ(write_json(o), R"({"a":"x","b":null,"c":null})");
}

// The default question has no word that raises a doubt, so the outcome depends on the readings
// alone. The last argument is the list of keys that is offered when nothing was read.
AskReply rank(std::vector<Reading> readings, const std::string& question = "What is it?") {
    auto tokens = tokenize_question(question);
    return rank_readings(test_model(), std::move(readings), tokens, {}, {"counting"});
}

TEST(AskRanking, RivalsWithinTheFactor) {
    // The limit lies between these two pairs: 10 / 8.4 is about 1.19 and counts as a rival, while
    // 10 / 8.3 is about 1.205 and does not.
    Json close = rank({reading("absolute_magnitude", 10.0f), reading("counting", 8.4f)});
    EXPECT_EQ(text(close, "outcome"), "AMBIGUOUS");
    EXPECT_EQ(text(close, "message"),
              "This question can be read by several capabilities (absolute_magnitude, counting): choose one.");
    EXPECT_EQ(close.find("answer"), nullptr);

    Json apart = rank({reading("absolute_magnitude", 10.0f), reading("counting", 8.3f)});
    EXPECT_EQ(text(apart, "capability"), "absolute_magnitude");
    EXPECT_NE(text(apart, "outcome"), "AMBIGUOUS");

    Reading a = reading("absolute_magnitude", 10.0f);
    Reading b = reading("counting", 8.3f);
    // The scores are those of the pair that was just kept apart, so only the shared target makes
    // the two readings rivals here.
    a.target = b.target = "x";  // the same asked quantity: within twice the score
    Json same = rank({a, b});
    EXPECT_EQ(text(same, "outcome"), "AMBIGUOUS");
}

TEST(AskRanking, ClearLeadOfAnIncompleteReading) {
    // An incomplete reading with a target can hold its place above a complete one if its score is
    // at least 1.5 times as high. 15.0 against 10.0 meets that exactly and gives a choice, while
    // 14.9 falls short and the complete reading is taken.
    Reading top = reading("gyroradius", 15.0f, false);
    top.target = "r_L";
    Json lead = rank({top, reading("counting", 10.0f)});
    EXPECT_EQ(text(lead, "outcome"), "AMBIGUOUS");
    EXPECT_EQ(text(lead, "message"), "This could be Gyroradius or Event count: choose one.");
    EXPECT_EQ(text(lead, "capability"), "gyroradius");
    ASSERT_NE(lead.find("alternatives"), nullptr);
    EXPECT_EQ(write_json(*lead.find("alternatives")), R"([{"capability":"counting","name":"Event count"}])");

    top.score = 14.9f;
    Json answered = rank({top, reading("counting", 10.0f)});
    EXPECT_EQ(text(answered, "capability"), "counting");
    EXPECT_EQ(answered.find("alternatives"), nullptr);

    // A reading that finds no result the question asks for is no rival, however it scores.
    Json no_result = rank({reading("gyroradius", 15.0f, false), reading("counting", 10.0f)});
    EXPECT_EQ(text(no_result, "capability"), "counting");
    EXPECT_EQ(no_result.find("alternatives"), nullptr);
}

TEST(AskRanking, IncompleteTopOffersOthers) {
    // Six more readings follow, one with the top's own key. That leaves five others for four
    // places: with equal scores the key decides, so "vector_stats" is the one dropped.
    std::vector<Reading> rs{reading("gyroradius", 20.0f, false)};
    for (const char* key : {"counting", "gyroradius", "vector_stats", "absolute_magnitude", "schwarzschild_radius",
                            "photon_sphere_radius"})
        rs.push_back(reading(key, 5.0f, false));
    Json reply = rank(rs);
    EXPECT_EQ(text(reply, "outcome"), "NEEDS_INPUT");
    const Json* alts = reply.find("alternatives");
    ASSERT_NE(alts, nullptr);
    ASSERT_EQ(alts->items().size(), 4u);
    // Ranked by score, then key; the top's own key is left out.
    EXPECT_EQ(text(alts->items()[0], "capability"), "absolute_magnitude");
}

TEST(AskRanking, NothingReadAndNegation) {
    Json none = rank({});
    EXPECT_EQ(text(none, "outcome"), "OUT_OF_SCOPE");
    EXPECT_EQ(write_json(*none.find("alternatives")), R"([{"capability":"counting","name":"Event count"}])");

    // The reading is complete, yet the negation keeps it from being solved. "Don't" is reported as
    // 'dont', in lower case and without the apostrophe, and "ignore" is not reported beside it.
    Json negated = rank({reading("counting", 10.0f)}, "Don't ignore drag");
    EXPECT_EQ(text(negated, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text(negated, "message").find("the word 'dont' changes the meaning in a way this reader does not read"),
              std::string::npos);
    EXPECT_EQ(text(negated, "message").find("ignore"), std::string::npos);
    Json clockwise = rank({reading("counting", 10.0f)}, "turning counter-clockwise");
    // The quotes are part of the check: the hyphen splits the word, so 'clockwise' is reported on
    // its own and not as 'counter-clockwise'.
    EXPECT_NE(text(clockwise, "message").find("'clockwise'"), std::string::npos);
}

// A null value means the variable is unset, which is a different case from the empty string. The
// variable belongs to the whole process, so it is cleared again before returning to keep later
// tests quiet.
std::size_t debug_lines_with(const char* value) {
    if (value)
        setenv("VEL_ASK_DEBUG", value, 1);
    else
        unsetenv("VEL_ASK_DEBUG");
    std::vector<Reading> rs;
    for (int i = 0; i < 10; ++i) rs.push_back(reading("counting", static_cast<float>(i), false));
    ::testing::internal::CaptureStderr();
    // The reply is not needed, only what ranking writes to stderr, so the variable must be set and
    // the capture started before this call.
    rank(rs);
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("VEL_ASK_DEBUG");
    return static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n'));
}

TEST(AskRanking, DebugLinesOnlyForExactlyOne) {
    // Ten readings go in and eight lines come out, so the output is capped. The zero counts that
    // follow also show that the variable is read anew on each ranking and not remembered from the
    // first.
    EXPECT_EQ(debug_lines_with("1"), 8u);
    for (const char* off : {"true", "01", "1 ", ""}) EXPECT_EQ(debug_lines_with(off), 0u) << off;
    EXPECT_EQ(debug_lines_with(nullptr), 0u);
}

TEST(AskRanking, DebugLines) {
    Reading r = reading("counting", 10.0f, false);
    r.doubts = {"say \"x\""};
    r.target = "total";
    // The key is padded to 40 columns, here 8 letters and 32 blanks. Needs and doubts are written
    // as JSON lists, so the quotes inside the doubt are escaped, and the line ends with the
    // newline that debug_lines_with counts.
    EXPECT_EQ(debug_line(r), std::string("counting") + std::string(32, ' ') +
                                 " score  10.000 complete false needs [\"d\"] unread 0 doubt [\"say \\\"x\\\"\"] target "
                                 "Some(\"total\")\n");
}

}  // namespace
}  // namespace vel

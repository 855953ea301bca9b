// Capability search with its one-entry cache, and question routing: hits with catalogue
// titles, the cache's keys, the order of hits, and the two results of routing a question.
#include "search/model_search.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace vel::desk {

// Routed inputs in a failure message, as the form would show them.
void PrintTo(const RoutedInput& in, std::ostream* os) { *os << in.symbol << " = [" << in.value << "] [" << in.unit << "]"; }

namespace {

// An engine search that answers a fixed reply and records what it was asked.
struct FakeEngine {
    std::string reply = "[]";
    std::vector<std::pair<std::string, std::size_t>> calls;
    EngineSearch fn() {
        return [this](std::string_view q, std::size_t limit) {
            calls.emplace_back(std::string(q), limit);
            return reply;
        };
    }
};

std::vector<std::string> keys(const std::vector<SearchHit>& hits) {
    std::vector<std::string> out;
    for (const SearchHit& h : hits) out.push_back(h.key);
    return out;
}

TEST(SearchModel, BlankQueriesNeverReachTheEngine) {
    FakeEngine engine;
    engine.reply = R"([{"key":"transit_depth","name":"T","score":3}])";
    EXPECT_EQ(search_model("cache probe one", 60, engine.fn()).size(), 1u);
    EXPECT_TRUE(search_model(" \t\u00a0\u3000", 60, engine.fn()).empty());
    EXPECT_TRUE(search_model("", 60, engine.fn()).empty());
    EXPECT_EQ(engine.calls.size(), 1u);
    search_model("cache probe one", 60, engine.fn());  // the entry is still there
    EXPECT_EQ(engine.calls.size(), 1u);
}

TEST(SearchModel, CacheKeysAreTheQueryAndTheLimit) {
    FakeEngine engine;
    engine.reply = R"([{"key":"transit_depth","name":"T","score":3}])";
    search_model("cache probe two", 60, engine.fn());
    search_model("  \u2003cache probe two", 60, engine.fn());  // leading white space is not part of the key
    ASSERT_EQ(engine.calls.size(), 1u);
    search_model("cache probe two ", 60, engine.fn());  // a trailing blank reaches the engine
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[1].first, "cache probe two ");
    search_model("cache probe two", 60, engine.fn());
    search_model("cache probe two", 6, engine.fn());
    search_model("cache probe two", 60, engine.fn());
    EXPECT_EQ(engine.calls.size(), 5u);
    EXPECT_EQ(engine.calls[3].second, 6u);
}

TEST(SearchModel, HitsFromTheEngineReply) {
    const auto hits = search_hits_from_reply(
        R"([{"key":"zeta_cap","name":"Zeta","topic":"t1","score":2.5},{"name":"no key","score":99},)"
        R"({"key":"absolute_magnitude","name":"engine name","topic":"engine topic","score":2.5},)"
        R"({"key":"alpha_cap","name":"","topic":"t2","score":"7"},{"key":"big","score":1e400},)"
        R"({"key":"best","name":"Best","score":10},{"key":5}])",
        60);
    EXPECT_EQ(keys(hits), (std::vector<std::string>{"best", "absolute_magnitude", "zeta_cap", "alpha_cap", "big"}));
    EXPECT_FLOAT_EQ(hits[0].score, 10);
    EXPECT_EQ(hits[1].title, "Absolute magnitude");  // the catalogue's title and topic win
    EXPECT_EQ(hits[1].topic, "Distances and magnitudes");
    EXPECT_EQ(hits[1].model, "astronomy");
    EXPECT_EQ(hits[1].model_name, "Astronomy");
    EXPECT_EQ(hits[2].title, "Zeta");  // not in the catalogue: the engine's name and topic
    EXPECT_EQ(hits[2].topic, "t1");
    EXPECT_EQ(hits[3].title, "alpha_cap");  // no name: the key
    EXPECT_EQ(hits[3].score, 0);             // a score written as text
    EXPECT_EQ(hits[4].score, 0);             // 1e400 is no finite score

    EXPECT_EQ(keys(search_hits_from_reply(R"([{"key":"a","score":1},{"key":"b","score":2}])", 1)),
              (std::vector<std::string>{"b"}));
    EXPECT_TRUE(search_hits_from_reply(R"([{"key":"a"}])", 0).empty());
    EXPECT_TRUE(search_hits_from_reply("not json", 60).empty());
    EXPECT_TRUE(search_hits_from_reply(R"({"key":"a"})", 60).empty());
}

TEST(SearchModel, SortIsByScoreThenModelThenKeyAndStable) {
    std::vector<SearchHit> hits = {
        {"m2", "", "k", "first", "", 1},   {"m1", "", "kb", "", "", 1},  {"m1", "", "k", "", "", 1},
        {"m1", "", "ka", "", "", 5},       {"m2", "", "k", "second", "", 1},
    };
    sort_search_hits(hits);
    std::vector<std::string> order;
    for (const SearchHit& h : hits) order.push_back(h.model + "/" + h.key + "/" + h.title);
    EXPECT_EQ(order[0], "m1/ka/");
    EXPECT_EQ(order[1], "m1/k/");
    EXPECT_EQ(order[2], "m1/kb/");
    EXPECT_EQ(order[3], "m2/k/first");
    EXPECT_EQ(order[4], "m2/k/second");

    // A score that is not a number decides nothing; the sort still keeps every hit.
    std::vector<SearchHit> odd;
    for (int i = 0; i < 40; ++i)
        odd.push_back({"m", "", "k" + std::to_string(i % 7), "", "", i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(i % 5)});
    sort_search_hits(odd);
    EXPECT_EQ(odd.size(), 40u);
}

TEST(SearchModel, BuiltInModelSearch) {
    const auto hits = search_model("absolute magnitude", 6);
    ASSERT_FALSE(hits.empty());
    EXPECT_LE(hits.size(), 6u);
    EXPECT_EQ(hits[0].key, "absolute_magnitude");
    EXPECT_EQ(hits[0].title, "Absolute magnitude");
    EXPECT_EQ(hits[0].topic, "Distances and magnitudes");
    EXPECT_GT(hits[0].score, 0);
    EXPECT_TRUE(search_model("absolute magnitude", 0).empty());
}

TEST(HitFromEngine, CatalogueOrEngineTexts) {
    const SearchHit known = hit_from_engine("astronomy", "transit_depth", "ignored", 1.5f, "ignored");
    EXPECT_EQ(known.title, "Transit depth");
    EXPECT_EQ(known.topic, "Exoplanets");
    EXPECT_EQ(known.model_name, "Astronomy");
    EXPECT_FLOAT_EQ(known.score, 1.5f);
    const SearchHit other = hit_from_engine("nope", "transit_depth", "", 0, "topic");
    EXPECT_EQ(other.model_name, "nope");
    EXPECT_EQ(other.title, "transit_depth");
    EXPECT_EQ(other.topic, "topic");
}

// ---- routing ---------------------------------------------------------------------------------

Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

TEST(RoutedInput, TextsOfTheReaderValues) {
    struct Case {
        const char* json;
        const char* value;
        const char* unit;
    };
    const Case cases[] = {
        {R"("3 kg")", "3", "kg"},
        {R"(" -1.5e3  m/s ")", "-1.5e3", "m/s"},
        {R"("3kg")", "3kg", ""},
        {R"("42")", "42", ""},
        {R"("1e m")", "1e m", ""},
        {R"("1e+ m")", "1e+ m", ""},
        {R"("+.5 pc")", "+.5", "pc"},
        {R"(". pc")", ". pc", ""},
        {R"("7 ")", "7", ""},
        {"\"3\u00a0kg\"", "3", "kg"},
        {R"("   ")", "", ""},
        {R"("rms")", "rms", ""},
        {"null", "", ""},
        {"true", "true", ""},
        {"2.50", "2.50", ""},
        {R"([1, 2, "x", null, false])", "1, 2, x, null, false", ""},
        {R"([[1], 2])", "[[1],2]", ""},
        {R"({"re": 1, "im": 2})", R"({"re":1,"im":2})", ""},
    };
    for (const Case& c : cases) {
        const RoutedInput in = routed_input("s", parse(c.json));
        EXPECT_EQ(in.symbol, "s");
        EXPECT_EQ(in.value, c.value) << c.json;
        EXPECT_EQ(in.unit, c.unit) << c.json;
    }
}

TEST(RouteQuestion, BlankQuestion) {
    const RouteResult r = route_question(" \n\t ");
    ASSERT_TRUE(std::holds_alternative<HomeNotice>(r));
    EXPECT_EQ(std::get<HomeNotice>(r).message, "Type a question, e.g. one of the worked examples.");
    EXPECT_TRUE(std::get<HomeNotice>(r).hits.empty());
}

TEST(RouteQuestion, AmbiguousReplyWithoutCapability) {
    std::string alternatives;
    const char* keys_in_order[] = {"transit_depth", "absolute_magnitude", "schwarzschild_radius", "zz_one",
                                   "zz_two",        "zz_three",           "zz_four",              "zz_five"};
    for (const char* k : keys_in_order) alternatives += std::string(alternatives.empty() ? "" : ",") + R"({"capability":")" + k + R"(","name":"N"})";
    const RouteResult r = route_reply(
        parse(R"({"outcome":"AMBIGUOUS","message":"Which one?","alternatives":[{"name":"no key"},)" + alternatives + "]}"),
        "absolute magnitude");
    ASSERT_TRUE(std::holds_alternative<HomeNotice>(r));
    const HomeNotice& notice = std::get<HomeNotice>(r);
    EXPECT_EQ(notice.message, "Which one?");
    ASSERT_EQ(notice.hits.size(), 6u);
    EXPECT_EQ(notice.hits[0].key, "transit_depth");
    EXPECT_EQ(notice.hits[0].title, "Transit depth");
    EXPECT_EQ(notice.hits[5].key, "zz_three");
    EXPECT_EQ(notice.hits[5].title, "N");
    for (const SearchHit& h : notice.hits) EXPECT_EQ(h.score, 0);
}

TEST(RouteQuestion, UnreadQuestionGetsTheSearchHits) {
    const RouteResult r = route_reply(parse(R"({"outcome":"OUT_OF_SCOPE","message":"Not mine."})"), "absolute magnitude");
    ASSERT_TRUE(std::holds_alternative<HomeNotice>(r));
    const HomeNotice& notice = std::get<HomeNotice>(r);
    EXPECT_EQ(notice.message,
              "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
    EXPECT_EQ(notice.hits, search_model("absolute magnitude", 6));
    EXPECT_EQ(notice.hits.at(0).key, "absolute_magnitude");
    // An AMBIGUOUS reply without a text message gets the fixed message too.
    EXPECT_EQ(std::get<HomeNotice>(route_reply(parse(R"({"outcome":"AMBIGUOUS","message":5})"), "x")).message,
              notice.message);
}

TEST(RouteQuestion, RoutedReplies) {
    const char* ambiguous = R"({"capability":"transit_depth","name":"Transit","outcome":"AMBIGUOUS","message":"Pick one.",)"
                            R"("answer":{"outcome":"SOLVED"},"target":"depth",)"
                            R"("request":{"key":"transit_depth","inputs":{"Rp":"1 R_earth","Rs":1},"target":null},)"
                            R"("alternatives":[{"capability":"transit_depth"},{"capability":"absolute_magnitude","name":"A"},)"
                            R"({"capability":"absolute_magnitude"},{"name":"none"}],"needs":["a",3,"b"]})";
    const RouteResult r = route_reply(parse(ambiguous), "zzzz qqqq");
    ASSERT_TRUE(std::holds_alternative<RoutedQuestion>(r));
    const RoutedQuestion& q = std::get<RoutedQuestion>(r);
    EXPECT_EQ(q.hit.key, "transit_depth");
    EXPECT_EQ(q.hit.title, "Transit depth");
    EXPECT_EQ(q.hit.score, 0);  // not among the search hits of the question
    EXPECT_FALSE(q.solved);     // AMBIGUOUS, even with an answer
    EXPECT_EQ(q.outcome, "AMBIGUOUS");
    EXPECT_EQ(q.message, "Pick one.");
    EXPECT_EQ(q.target, "depth");
    EXPECT_EQ(q.needs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q.inputs, (std::vector<RoutedInput>{{"Rp", "1", "R_earth"}, {"Rs", "1", ""}}));
    ASSERT_EQ(q.alternatives.size(), 1u);
    EXPECT_EQ(q.alternatives[0].key, "absolute_magnitude");

    const auto solved = [&](std::string_view reply) {
        return std::get<RoutedQuestion>(route_reply(parse(reply), "q")).solved;
    };
    EXPECT_FALSE(solved(R"({"capability":"transit_depth","outcome":"SOLVED","answer":null})"));
    EXPECT_FALSE(solved(R"({"capability":"transit_depth","outcome":"NEEDS_INPUT"})"));
    EXPECT_TRUE(solved(R"({"capability":"transit_depth","outcome":"SOLVED","answer":{"outcome":"SOLVED"}})"));

    // Without request inputs the reply's own; a null target stays absent.
    const RoutedQuestion own = std::get<RoutedQuestion>(route_reply(
        parse(R"({"capability":"transit_depth","target":null,"request":{"target":"x"},"inputs":{"d":"3 pc"}})"), "q"));
    EXPECT_EQ(own.inputs, (std::vector<RoutedInput>{{"d", "3", "pc"}}));
    EXPECT_FALSE(own.target);
}

// The values a reading that stops at the form left out are the reader's own list, shown as
// the reply gives it: the routing computes none of its own, so a reply without one lists
// nothing. Through the reader, a number written with thousands or a power of ten is one item,
// and one the form holds is none. A reading as a chosen capability that the reader could not
// make keeps its message and places nothing.
TEST(RouteQuestion, UnplacedValuesAreTheReadersOwn) {
    const std::string question = "What calendar date corresponds to JD 2460000.75 and 5 cm^-3?";
    const auto unplaced = [&](std::string_view reply) {
        const RoutedQuestion q = std::get<RoutedQuestion>(route_reply(parse(reply), question));
        EXPECT_EQ(q.question, question);
        return q.unplaced;
    };
    EXPECT_EQ(unplaced(R"({"capability":"julian_date","outcome":"NEEDS_INPUT","inputs":{},"unplaced":["2,460,000.75","5"]})"),
              (std::vector<std::string>{"2,460,000.75", "5"}));
    EXPECT_EQ(unplaced(R"({"capability":"julian_date","outcome":"NEEDS_INPUT","inputs":{}})"), std::vector<std::string>{});
    EXPECT_EQ(unplaced(R"({"capability":"x","outcome":"NEEDS_INPUT","inputs":{},"unplaced":[3,"4",null]})"),
              std::vector<std::string>{"4"});

    const RouteResult solar_wind = route_question(
        "In the solar wind near Earth the proton temperature is about 100,000 K, the density 5 per cm^3 and the field 6 nT. "
        "What is the plasma beta?");
    ASSERT_TRUE(std::holds_alternative<RoutedQuestion>(solar_wind));
    EXPECT_EQ(std::get<RoutedQuestion>(solar_wind).inputs,
              (std::vector<RoutedInput>{{"T", "100000", "K"}, {"B", "6", "nT"}}));
    EXPECT_EQ(std::get<RoutedQuestion>(solar_wind).unplaced, std::vector<std::string>{"5"});
    const RoutedQuestion given = read_question_as("Given: L = 3.9\u00d710^26 W, R = 7.0\u00d710^8 m. Find: T_eff.",
                                                  "effective_temperature");
    EXPECT_EQ(given.inputs.size(), 2u);
    EXPECT_EQ(given.unplaced, std::vector<std::string>{});

    const RoutedQuestion refused = reading_as_reply(
        parse(R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"message":"Too long."})"), "q", "julian_date");
    EXPECT_EQ(refused.hit.key, "julian_date");
    EXPECT_EQ(refused.hit.title, "Julian date of a calendar date");
    EXPECT_TRUE(refused.inputs.empty());
    EXPECT_FALSE(refused.solved);
    EXPECT_EQ(refused.message, "Too long.");
    // The reader's own reading as the capability, with what it could not place.
    const RoutedQuestion as = read_question_as("  What calendar date corresponds to JD 2460000.75? ", "julian_date");
    EXPECT_EQ(as.question, "What calendar date corresponds to JD 2460000.75?");
    EXPECT_EQ(as.hit.key, "julian_date");
    EXPECT_EQ(as.needs, (std::vector<std::string>{"year", "month", "day"}));
    EXPECT_EQ(as.unplaced, std::vector<std::string>{"2460000.75"});
    EXPECT_FALSE(as.solved);
}

TEST(RouteQuestion, WorkedQuestionOfTheBuiltInModel) {
    const RouteResult r = route_question("  Absolute magnitude: m = 0.03, d = 7.68 pc \n");
    ASSERT_TRUE(std::holds_alternative<RoutedQuestion>(r));
    const RoutedQuestion& q = std::get<RoutedQuestion>(r);
    EXPECT_EQ(q.hit.key, "absolute_magnitude");
    EXPECT_EQ(q.hit.title, "Absolute magnitude");
    EXPECT_GT(q.hit.score, 0);
    EXPECT_TRUE(q.solved);
    EXPECT_EQ(q.outcome, "SOLVED");
    EXPECT_EQ(q.target, "M");
    // Every input the question states, in the order of the reader's request, with its value
    // and unit as the question writes them.
    EXPECT_EQ(q.inputs, (std::vector<RoutedInput>{{"d", "7.68", "pc"}, {"m", "0.03", ""}}));
}

}  // namespace
}  // namespace vel::desk

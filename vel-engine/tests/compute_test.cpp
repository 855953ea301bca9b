/*
 * Sends request text through compute_json and checks the reply text, with a fake procedure in
 * place of the real computations. A test puts the wanted result in next_outcome, and fake_native
 * hands it out while recording the arguments and working precision it saw. This covers request
 * parsing, the reading of inputs, refusals, the reply writer, the answer cache and request
 * signatures. The recorders, the cache and the script state belong to a thread, so a test that
 * starts another thread has to set up the outcome there again.
 */
#include "engine_fixtures.hpp"
#include "engine/engine.hpp"

#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace vel {
namespace {

// The fake native entry: answers with one output, counts as five runtime steps, and
// keeps the inputs it was given.
thread_local ArgMap last_args;
// Being thread-local, this starts out default-constructed in a new thread, whatever the main
// thread has set.
thread_local NativeOutcome next_outcome;
// SetUp does not reset this, so a test that reads it has to make a request that reaches the
// procedure first.
thread_local std::uint64_t precision_seen = 0;

// The procedure's name is ignored, so each capability that runs gives the same prepared outcome.
// The arguments are copied because the tests read them after the call has ended.
void fake_native(NativeOutcome& result, std::string_view, const ArgMap& args) {
    last_args = args;
    precision_seen = script_thread_state.working_precision;
    script_thread_state.step_count += 5;
    result = next_outcome;
}

// The model is loaded once, on first use, and shared by the tests. Initialization of a local
// static is thread-safe, so a worker thread may also be the first to ask for it.
const Model& fixture() {
    static const Model model = test::load_fixture_model("engine_pack.json", fake_native);
    return model;
}

// The parse result is dereferenced unchecked, so the request has to be valid JSON.
std::string signature_of(const std::string& request) { return request_signature(*parse_json(request)); }

class Compute : public testing::Test {
protected:
    void SetUp() override {
        // The default outcome is one output, M = 4.5, with a self-check figure of 0.0 that passes;
        // a later test uses 1e-3 to make the check fail.
        next_outcome = NativeOutcome{NativeOutcome::Outputs{{{"M", Json::number(4.5)}}, 0.0}};
        last_args.clear();
        // Empties the slot, which would otherwise still hold an answer solved by an earlier test
        // on this thread.
        answer_cache().replace(std::nullopt);
    }
    static std::string compute(const std::string& request) { return compute_json(fixture(), request); }
    // Returns a marker when the reply is unreadable or has no message, so that case cannot be
    // mistaken for the empty message of a solved request.
    static std::string message_of(const std::string& request) {
        auto reply = parse_json(compute(request));
        const Json* m = reply ? reply->find("message") : nullptr;
        return m && m->is_string() ? m->as_string() : "<no message>";
    }
};

const std::string unknown_empty_key = R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})";

TEST_F(Compute, TextThatIsNotOneJsonValue) {
    EXPECT_EQ(compute("{}x"), R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: trailing characters at line 1 column 3"})");
    // A form feed is not JSON whitespace, so it counts as trailing text just as a letter does.
    EXPECT_EQ(compute("{}\f"), R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: trailing characters at line 1 column 3"})");
    // Columns count from 1 and restart after a line break: on the second line the closing brace is
    // the eighth character. Empty input reports column 0.
    EXPECT_EQ(compute("{\n\"key\": }"),
              R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: expected value at line 2 column 8"})");
    EXPECT_EQ(compute(""), R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: EOF while parsing a value at line 1 column 0"})");
}

TEST_F(Compute, RequestsWithoutMembers) {
    EXPECT_EQ(compute("{} \t\n\r"), unknown_empty_key);
    // Valid JSON that is not an object has no members, and a key that is not a string reads as
    // empty, so these requests all end in the same reply.
    EXPECT_EQ(compute("[1, 2]"), unknown_empty_key);
    EXPECT_EQ(compute("5"), unknown_empty_key);
    EXPECT_EQ(compute("\"absolute_magnitude\""), unknown_empty_key);
    EXPECT_EQ(compute(R"({"key": null})"), unknown_empty_key);
    EXPECT_EQ(compute(R"({"key": ["absolute_magnitude"]})"), unknown_empty_key);
    EXPECT_EQ(message_of(R"({"key": "nope", "inputs": {"m": 1}})"), "unknown capability 'nope'");
}

TEST_F(Compute, ListAndObjectInputsAreTheSame) {
    const std::string from_object = compute(R"({"key": "absolute_magnitude", "inputs": {"m": 12, "d": "10 km"}})");
    // The copy is needed because the next compute call overwrites last_args.
    const ArgMap object_args = last_args;
    const std::string from_list = compute(R"({"key": "absolute_magnitude", "inputs": [["m", 12], ["d", "10 km", "ignored"]]})");
    EXPECT_EQ(from_object, from_list);
    EXPECT_EQ(object_args.size(), 2u);
    // The distance given as text is converted to metres before the procedure sees it: 10 km
    // arrives as 10000.0. The third element of that pair has no effect.
    EXPECT_EQ(std::get<double>(last_args.at("d").value), 10000.0);
    EXPECT_EQ(std::get<double>(last_args.at("m").value), 12.0);
}

TEST_F(Compute, OddListElements) {
    const std::string takes = "It takes: m (apparent magnitude), d (distance (pc, ly, m ...)), A (extinction in magnitudes).";
    // [5, 1]: the empty symbol with Int 1; "m": the empty symbol with null; [m]: m with null.
    EXPECT_EQ(message_of(R"({"key": "absolute_magnitude", "inputs": [[5, 1]]})"), "'' is not an input of absolute_magnitude. " + takes);
    EXPECT_EQ(message_of(R"({"key": "absolute_magnitude", "inputs": ["m"]})"), "'' is not an input of absolute_magnitude. " + takes);
    EXPECT_EQ(message_of(R"({"key": "absolute_magnitude", "inputs": [["m"]]})"), "m=None is not a number.");
    // An empty pair supplies neither symbol nor value, so it is refused by its empty symbol.
    EXPECT_EQ(message_of(R"({"key": "absolute_magnitude", "inputs": [[]]})"), "'' is not an input of absolute_magnitude. " + takes);
    // Inputs in any other form are no inputs at all.
    for (const char* inputs : {"null", "5", "\"m=1\"", "true"})
        EXPECT_EQ(message_of(std::string(R"({"key": "absolute_magnitude", "inputs": )") + inputs + "}"),
                  "absolute_magnitude needs m, d (apparent magnitude; distance (pc, ly, m ...)). Example: "
                  "solve('absolute_magnitude', m=12, d='3.08568e+19 m').")
            << inputs;
}

TEST_F(Compute, NumbersArriveAsTheRequestWroteThem) {
    // 1e-300 is still within the normal range of a double, which ends near 2.2e-308, so it has to
    // arrive unchanged.
    compute(R"({"key": "absolute_magnitude", "inputs": {"m": 1e-300, "d": 1e3}})");
    EXPECT_EQ(std::get<double>(last_args.at("m").value), 1e-300);
    EXPECT_EQ(std::get<double>(last_args.at("d").value), 1000.0);
    // A number that the doubles would make 0 is refused, not read as 0.
    last_args.clear();
    EXPECT_EQ(message_of(R"({"key": "absolute_magnitude", "inputs": {"m": 1e-400, "d": 1e3}})"),
              "m=1e-400 is nearer to zero than the smallest number this program can represent (about 1e-308).");
    // The map was cleared just before, so finding it empty proves that the request was refused
    // before the procedure ran.
    EXPECT_TRUE(last_args.empty());
    // A target that is not a string does not stop the solve.
    compute(R"({"key": "absolute_magnitude", "inputs": {"m": -7, "d": 1}, "target": 5})");
    EXPECT_EQ(std::get<double>(last_args.at("m").value), -7.0);
}

// A comma in a whole number separates thousands or is refused: typed as a decimal comma
// ("1,5"), between digits in any other place, it must not join the digits into a number
// nobody wrote ("1,5" as 15, "20,24" as 2024).
TEST_F(Compute, WholeNumbersTakeCommasOnlyAsThousandsSeparators) {
    // The year goes through the JSON writer so that blanks and non-ASCII characters in it still
    // make a valid request. The month is fixed, which leaves the year as the input under test.
    auto year_request = [](std::string_view year) {
        return R"({"key": "julian_date", "inputs": {"month": 1, "year": )" + write_json(Json::string(std::string(year))) + "}}";
    };
    // The accepted forms include the Unicode minus sign, surrounding blanks, and a fraction or
    // exponent that leaves a whole number: 1,000e3 is 1000 times 1000. The last entry is the
    // largest 64-bit integer; going through a double would round it to 2^63, so it shows that the
    // digits are read exactly.
    const std::pair<const char*, std::int64_t> read[] = {
        {"1,000", 1000},     {"12,345", 12345},      {"4,096", 4096},       {"1_000_000", 1000000},
        {"1,234,567", 1234567}, {"-1,000", -1000},   {"\u22122,024", -2024}, {"+1,000", 1000},
        {" 1,000 ", 1000},   {"1,000.0", 1000},      {"1,000e3", 1000000},  {"999", 999},
        {"1000", 1000},      {"3.0", 3},             {"1e3", 1000},
        {"9,223,372,036,854,775,807", 9223372036854775807},
    };
    for (const auto& [text, value] : read) {
        last_args.clear();
        const std::string request = year_request(text);
        // An empty message means the request was solved, and only then is the recorded year worth
        // reading.
        EXPECT_EQ(message_of(request), "") << text;
        ASSERT_TRUE(last_args.contains("year")) << text;
        EXPECT_EQ(std::get<std::int64_t>(last_args.at("year").value), value) << text;
    }
    // A group after a comma needs exactly three digits, the first group has one to three and is
    // not a lone 0, and commas and underscores may not be mixed. Separators in a fraction or an
    // exponent are refused as well, so 1.0_0 fails although 1.0 would be whole.
    const char* refused[] = {"1,5",   "20,24",   "1,2,3",     "10,00",     "1,",    ",5",      "1,,000",
                             "1,000_000", "1_5", "0,500",     "1,0000",    "12345,678", "-1,5", "1,5.0",
                             "1.000,5", "1,000.0,0", "1 ,000", "1e1,0",    "1.0_0"};
    for (const char* text : refused) {
        last_args.clear();
        EXPECT_EQ(message_of(year_request(text)), "year: expected a whole number written exactly, got '" + std::string(text) + "'.")
            << text;
        EXPECT_TRUE(last_args.empty()) << text;
    }
    // Numbers that are no text keep their reading.
    compute(R"({"key": "julian_date", "inputs": {"month": 1, "year": 2.0}})");
    EXPECT_EQ(std::get<std::int64_t>(last_args.at("year").value), 2);
    EXPECT_EQ(message_of(R"({"key": "julian_date", "inputs": {"month": 1, "year": "3.5"}})"),
              "year: expected a whole number written exactly, got '3.5'.");
}

// A script that left a high precision behind must not slow the entry down or change its
// answer, and gets its own precision back however the entry ends.
TEST_F(Compute, RunsAtTheDefaultPrecisionAndGivesTheCallersBack) {
    const std::uint64_t before = script_thread_state.working_precision;
    // The three requests end in different ways: one solves, one is not JSON, and one has an input
    // too large for a double.
    for (const char* request : {R"({"key": "absolute_magnitude", "inputs": {"m": 1, "d": 10}})", "{}x",
                                R"({"key": "absolute_magnitude", "inputs": {"m": "1e400", "d": 10}})"}) {
        // Set again on each pass, so that every request starts from the high precision whatever
        // the one before it did.
        script_thread_state.working_precision = 1000000;
        precision_seen = 0;
        compute(request);
        EXPECT_EQ(script_thread_state.working_precision, 1000000u) << request;
    }
    script_thread_state.working_precision = 1000000;
    compute(R"({"key": "absolute_magnitude", "inputs": {"m": 1, "d": 10}})");
    // 53 bits is the precision of a double. The check needs a request that solves, because the
    // fake procedure is what records the precision.
    EXPECT_EQ(precision_seen, 53u);
    // Puts back the thread's own precision, which later tests on this thread would otherwise
    // inherit at a million bits.
    script_thread_state.working_precision = before;
}

// JSON writes an infinity or a NaN as null; the runner refuses such an output instead of
// answering SOLVED with a null value, naming the first in declared order.
TEST_F(Compute, NonFiniteNativeOutputsAreRefused) {
    struct Case {
        std::vector<NativeOutput> outputs;
        std::string message;
    };
    const std::string beyond = " comes out beyond the largest number this program can represent (about 1e308).";
    // In the third case the procedure lists d_pc first, yet the message names M, because the
    // capability's declared order decides and not the order of the outputs. The fourth shows that
    // an output beside a finite M is checked too.
    const Case cases[] = {
        {{{"M", Json(), NonFinite::Infinite}}, "Absolute magnitude: with these inputs, M" + beyond},
        {{{"M", Json(), NonFinite::NotANumber}}, "Absolute magnitude: M has no real value for these inputs."},
        {{{"d_pc", Json(), NonFinite::NotANumber}, {"M", Json(), NonFinite::Infinite}},
         "Absolute magnitude: with these inputs, M" + beyond},
        {{{"M", Json::number(1.0)}, {"extra", Json(), NonFinite::Infinite}},
         "Absolute magnitude: with these inputs, extra" + beyond},
    };
    for (const Case& c : cases) {
        next_outcome = NativeOutcome{NativeOutcome::Outputs{c.outputs, 0.0}};
        auto reply = parse_json(compute(R"({"key": "absolute_magnitude", "inputs": {"m": 1, "d": 10}})"));
        // Stops the test here if the reply does not parse, as the next lines dereference it.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->find("outcome")->as_string(), "INVALID_INPUT") << c.message;
        EXPECT_EQ(reply->find("message")->as_string(), c.message);
    }
}

TEST_F(Compute, SolvedReply) {
    // Comparing the whole text also pins the order of the members. Inputs appear in si in base
    // units, so 7.68 km becomes 7680.0.
    EXPECT_EQ(compute(R"({"key": "absolute_magnitude", "inputs": {"m": 0.03, "d": "7.68 km"}, "target": "M"})"),
              R"({"outcome":"SOLVED","message":"","value":4.5,"unit":"","solved_for":"M","si":[["m",0.03],["d",7680.0]],)"
              R"("values":[["M",4.5,""]],"target":"M","phrase":"absolute magnitude",)"
              R"("assumptions":["no extinction unless A is given"],"name":"Absolute magnitude",)"
              R"("equation":"M = m - 5 log10(d / 10 pc) - A"})");
    // No phrase, name or equation member when those texts are empty; outputs as the procedure gave them.
    next_outcome = NativeOutcome{NativeOutcome::Outputs{{{"n", Json::number_text("2.50")}, {"x", Json()}}, 0.0}};
    // The top-level value is the first output read as a number, 2.5, while the values list keeps
    // the digits as given, 2.50. The text input leaves no si member behind.
    EXPECT_EQ(compute(R"({"key": "graph_tool", "inputs": {"edges": "A B"}})"),
              R"({"outcome":"SOLVED","message":"","value":2.5,"unit":"","solved_for":"n",)"
              R"("values":[["n",2.50,""],["x",null,""]],"target":"n","phrase":"node count","name":"Graph tool"})");
}

TEST_F(Compute, ReplyWriter) {
    // Quotes, backslashes and control characters are escaped, while the accented letter is written
    // as it is.
    EXPECT_EQ(answer_reply_json(outcome_answer("NEEDS_INPUT", "a \"quoted\" \\ text\n\x01 é")),
              R"({"outcome":"NEEDS_INPUT","message":"a \"quoted\" \\ text\n\u0001 é","value":null,"unit":null})");
    Answer a;
    a.outcome = "SOLVED";
    // JSON has no way to write an infinity or a NaN, so the writer puts null for this value and
    // for x in si.
    a.value = INFINITY;
    a.unit = "m";
    a.si = {{"x", NAN}, {"y", 1e-7}, {"z", 1e21}};
    a.assumptions = {"one", "two"};
    a.equation = "y = x";
    // Filled in to show that the writer leaves it out: the expected reply has no trace of it.
    a.input_values = {AnswerInput{"x", "m", 1.0, ""}};
    EXPECT_EQ(answer_reply_json(a),
              R"({"outcome":"SOLVED","message":"","value":null,"unit":"m","si":[["x",null],["y",1e-7],["z",1e21]],)"
              R"("assumptions":["one","two"],"equation":"y = x"})");
}

TEST_F(Compute, CacheKeepsOnlySolvedAnswers) {
    const std::string request = R"({"key": "absolute_magnitude", "inputs": {"m": 0.03, "d": "7.68 km"}})";
    compute(request);
    // A lookup gives the stored answer together with the number of steps its solve took, which the
    // fake procedure sets at five.
    auto cached = answer_cache().lookup(signature_of(request));
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->first.outcome, "SOLVED");
    EXPECT_EQ(cached->first.value, 4.5);
    EXPECT_EQ(cached->first.input_values.size(), 2u);  // the full record, not only what the reply shows
    EXPECT_EQ(cached->second, 5u);                     // the steps of its solve
    // Reading leaves the slot as it is; another signature finds nothing.
    EXPECT_TRUE(answer_cache().lookup(signature_of(request)).has_value());
    // Without d the signature differs, so the stored answer is not returned for a question it does
    // not answer.
    EXPECT_FALSE(answer_cache().lookup(signature_of(R"({"key": "absolute_magnitude", "inputs": {"m": 0.03}})")).has_value());
    // Blanks and other members do not change the signature.
    EXPECT_TRUE(answer_cache()
                    .lookup(signature_of(R"({ "budget": 4, "inputs" : {"m":0.03,"d":"7.68 km"}, "key":"absolute_magnitude"})"))
                    .has_value());

    // Text that is not JSON does not touch the slot; a failing request empties it.
    compute("not json");
    EXPECT_TRUE(answer_cache().lookup(signature_of(request)).has_value());
    // The missing d makes this request fail after it was parsed, which is enough to drop the
    // earlier answer.
    compute(R"({"key": "absolute_magnitude", "inputs": {"m": 0.03}})");
    EXPECT_TRUE(answer_cache().empty());
    EXPECT_FALSE(answer_cache().lookup(signature_of(request)).has_value());

    // A self-check failure is not cached either.
    compute(request);
    // The slot has to be full again here, or finding it empty after the next request would prove
    // nothing.
    EXPECT_FALSE(answer_cache().empty());
    next_outcome = NativeOutcome{NativeOutcome::Outputs{{{"M", Json::number(4.5)}}, 1e-3}};
    compute(request);
    EXPECT_TRUE(answer_cache().empty());
}

TEST_F(Compute, CacheBelongsToItsThread) {
    const std::string request = R"({"key": "absolute_magnitude", "inputs": {"m": 1, "d": 2}})";
    bool found_there = false;
    std::thread worker([&] {
        // The worker has its own next_outcome, so the one prepared by SetUp is not visible here.
        next_outcome = NativeOutcome{NativeOutcome::Outputs{{{"M", Json::number(1.0)}}, 0.0}};
        compute_json(fixture(), request);
        found_there = answer_cache().lookup(signature_of(request)).has_value();
    });
    // Joining before found_there is read makes the worker's write visible and avoids a data race.
    worker.join();
    EXPECT_TRUE(found_there);
    // SetUp emptied this thread's slot, and the worker's solve filled only its own.
    EXPECT_TRUE(answer_cache().empty());
}

TEST(RequestSignature, KeyInputsAndTargetAsWritten) {
    // The signature is a JSON array of key, inputs and target in that order, whatever their order
    // in the request. Numbers keep their spelling, so 1.50 stays 1.50, and other members such as x
    // are left out.
    EXPECT_EQ(signature_of(R"({"target": "M", "key": "k", "inputs": {"m": 1.50, "d": "10 pc"}, "x": 1})"),
              R"(["k",{"m":1.50,"d":"10 pc"},"M"])");
    // Absent members become null, so an empty object and a value that is not an object share one
    // signature.
    EXPECT_EQ(signature_of("{}"), "[null,null,null]");
    EXPECT_EQ(signature_of("[1]"), "[null,null,null]");
    EXPECT_EQ(signature_of(R"({"key": 5, "inputs": [["m", 1]], "target": null})"), R"([5,[["m",1]],null])");
    // Inputs are compared as written, without sorting or rounding. The same question with its
    // inputs in another order, or with 1.0 for 1, therefore gets another signature and misses the
    // cache.
    EXPECT_NE(signature_of(R"({"key": "k", "inputs": {"m": 1, "d": 2}})"), signature_of(R"({"key": "k", "inputs": {"d": 2, "m": 1}})"));
    EXPECT_NE(signature_of(R"({"key": "k", "inputs": {"m": 1}})"), signature_of(R"({"key": "k", "inputs": {"m": 1.0}})"));
}

}  // namespace
}  // namespace vel

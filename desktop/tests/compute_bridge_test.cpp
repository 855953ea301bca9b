// The compute bridge: the request text a form becomes, the answer record a reply becomes,
// and the worked example of absolute_magnitude end to end through the engine.
#include "compute/compute.hpp"
#include "compute/reply.hpp"
#include "figures/figures.hpp"
#include "num/num.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vel::desk {
namespace {

FormField field(std::string symbol, std::string value, std::string unit, std::string kind_unit,
                std::string input_type = "number", std::string meaning = "") {
    FormField f;
    f.symbol = std::move(symbol);
    f.meaning = std::move(meaning);
    f.kind_unit = std::move(kind_unit);
    f.input_type = std::move(input_type);
    f.value = f.example_value = std::move(value);
    f.unit = f.example_unit = std::move(unit);
    return f;
}

std::string request_of(std::vector<FormField> form, std::optional<std::string> target = std::nullopt) {
    Json explanation;
    return request_text("k", form, target, explanation);
}

const BuiltinModel& astronomy() { return builtin_models()[0]; }

// ---- the request ---------------------------------------------------------------------------

TEST(ComputeRequestText, WhichRowsAreSentAndHow) {
    EXPECT_EQ(request_of({field("m", "12", "", ""), field("d", "3.085677581491367e+19", "m", "m")}),
              R"({"key":"k","inputs":{"m":"12","d":"3.085677581491367e+19 m"},"target":null})");
    // The target's row is never sent, even with a value; blank values are not sent.
    EXPECT_EQ(request_of({field("x", "5", "", ""), field("y", " \t\u3000", "", ""), field("z", "1", "", "")}, "x"),
              R"({"key":"k","inputs":{"z":"1"},"target":"x"})");
    // A kind without unit, or with unit "1", sends the value alone whatever the unit field holds.
    EXPECT_EQ(request_of({field("a", "2", "pc", ""), field("b", "3", "pc", "1"), field("c", "4", "  ", "m")}),
              R"({"key":"k","inputs":{"a":"2","b":"3","c":"4"},"target":null})");
    // Value and unit are trimmed before they are joined by one blank.
    EXPECT_EQ(request_of({field("d", "  12 ", "\u00a0pc  ", "m")}),
              R"({"key":"k","inputs":{"d":"12 pc"},"target":null})");
    EXPECT_EQ(request_of({field("q\"", "a\"b", "", "")}), R"({"key":"k","inputs":{"q\"":"a\"b"},"target":null})");
}

TEST(ComputeRequestText, ExplanationInputsAreTyped) {
    struct Case {
        const char* text;
        const char* type;
        const char* json;
    };
    const Case cases[] = {
        {"007", "number", "7"},
        {"+5", "number", "5"},
        {"-000", "number", "-0"},
        {"123456789012345678901234567890", "integer", "123456789012345678901234567890"},
        {"1e3", "number", "1000.0"},
        {".5", "number", "0.5"},
        {"-2.50", "number", "-2.5"},
        {"1.2.3", "number", "\"1.2.3\""},
        {"inf", "number", "\"inf\""},
        {"1e999", "number", "\"1e999\""},
        {"1e", "number", "\"1e\""},
        {"-", "number", "\"-\""},
        {"e5", "number", "\"e5\""},
        {"TRUE", "boolean", "true"},
        {"fAlse", "boolean", "false"},
        {"TRUE", "number", "\"TRUE\""},
        {"1", "boolean", "1"},
        {"rms", "choice", "\"rms\""},
    };
    for (const Case& c : cases) EXPECT_EQ(write_json(explanation_value(c.text, c.type)), c.json) << c.text;

    Json explanation;
    request_text("k", std::vector<FormField>{field("d", " 12 ", " pc ", "m"), field("n", "3", "x", "")}, std::nullopt,
                 explanation);
    EXPECT_EQ(write_json(explanation), R"({"d":{"value":12,"unit":"pc"},"n":{"value":3,"unit":""}})");
}

// ---- the reply -----------------------------------------------------------------------------------

ComputeResult read(std::string_view reply, std::vector<FormField> form = {},
                   std::optional<std::string> target = std::nullopt, const CapData* cap = nullptr,
                   const Explain* explain = nullptr) {
    return read_compute_reply(reply, form, target, cap, explain, Json::object());
}

TEST(ComputeReply, MalformedAndUnsolvedReplies) {
    for (const char* reply : {"", "not json", "[]", "{\"message\":5}", "{\"outcome\":7}"}) {
        const ComputeResult r = read(reply);
        EXPECT_EQ(r.outcome, "INTERNAL_ERROR") << reply;
        EXPECT_EQ(r.message, "") << reply;
        EXPECT_FALSE(r.solved);
    }
    const ComputeResult no_outcome = read(R"({"message":"odd","values":[["x",1,""]]})");
    EXPECT_EQ(no_outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(no_outcome.message, "odd");
    EXPECT_TRUE(no_outcome.rows.empty());

    const ComputeResult needs = read(
        R"({"outcome":"NEEDS_INPUT","message":"Please give m.","values":[["x",1,""]],"name":"N","assumptions":["a"]})");
    EXPECT_EQ(needs.outcome, "NEEDS_INPUT");
    EXPECT_EQ(needs.message, "Please give m.");
    EXPECT_FALSE(needs.solved);
    EXPECT_TRUE(needs.rows.empty());
    EXPECT_EQ(needs.heading, "");
    EXPECT_TRUE(needs.assumptions.empty());
    EXPECT_FALSE(needs.explanation);
}

TEST(ComputeReply, RowsFromValuesOrFromTheSingleValue) {
    const ComputeResult r = read(
        R"({"outcome":"SOLVED","values":[["a",1234567.0,"m"],["b",null,"1"],["c",true,""],["d","text",""],["e",[1,2.5],"s"],["f",{"re":1.0,"im":-2.0},""],5,["g"],[7,1,2]]})");
    ASSERT_EQ(r.rows.size(), 9u);
    auto row = [&](std::size_t i) { return std::tie(r.rows[i].symbol, r.rows[i].shown, r.rows[i].exact, r.rows[i].unit); };
    using T = std::tuple<std::string, std::string, std::string, std::string>;
    EXPECT_EQ(row(0), (T{"a", "1.23457e+06", "1234567.0", "m"}));
    EXPECT_EQ(row(1), (T{"b", "none", "null", ""}));  // unit "1" is shown as none
    EXPECT_EQ(row(2), (T{"c", "true", "true", ""}));
    EXPECT_EQ(row(3), (T{"d", "text", "text", ""}));
    EXPECT_EQ(row(4), (T{"e", "[1, 2.5]", "[1,2.5]", "s"}));
    EXPECT_EQ(row(5), (T{"f", "1 - 2i", R"({"re":1.0,"im":-2.0})", ""}));
    EXPECT_EQ(row(6), (T{"", "none", "null", ""}));  // not an array
    EXPECT_EQ(row(7), (T{"g", "none", "null", ""}));
    EXPECT_EQ(row(8), (T{"", "1", "1", ""}));

    EXPECT_EQ(read(R"({"outcome":"SOLVED","value":2.0,"target":"M","unit":"m"})").rows[0].symbol, "M");
    EXPECT_EQ(read(R"({"outcome":"SOLVED","value":2.0,"values":[]})", {}, "T").rows[0].symbol, "T");
    const ComputeResult bare = read(R"({"outcome":"SOLVED","value":2.0,"target":null,"unit":5})");
    ASSERT_EQ(bare.rows.size(), 1u);
    EXPECT_EQ(bare.rows[0].symbol, "value");
    EXPECT_EQ(bare.rows[0].unit, "");
    EXPECT_TRUE(read(R"({"outcome":"SOLVED","value":null})").rows.empty());
}

TEST(ComputeReply, LabelsHeadingAndAssumptions) {
    CapData cap;
    cap.outputs = {{"M", "output meaning", ""}, {"x", "x from the document", ""}};
    const std::vector<FormField> form = {field("x", "1", "", "", "number", "x from the form")};
    const ComputeResult r = read(R"({"outcome":"SOLVED","values":[["x",1,""],["M",2,""],["q",3,""]],)"
                                 R"("name":"Name","equation":"M = x","assumptions":["a",5,"b"]})",
                                 form, std::nullopt, &cap);
    EXPECT_EQ(r.rows[0].label, "x from the form");
    EXPECT_EQ(r.rows[1].label, "output meaning");
    EXPECT_EQ(r.rows[2].label, "");
    EXPECT_EQ(r.heading, "Name: M = x");
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read(R"({"outcome":"SOLVED","name":"Same","equation":"Same"})").heading, "Same");
    EXPECT_EQ(read(R"({"outcome":"SOLVED","name":"Name","equation":""})").heading, "Name");
    EXPECT_EQ(read(R"({"outcome":"SOLVED","equation":"E"})").heading, ": E");
}

TEST(ComputeReply, ExplanationTriesStandardThenShort) {
    const char* reply = R"({"outcome":"SOLVED","values":[["M",2.0,""],["M",3.0,""]]})";
    Explain explain;
    explain.standard = "M is {out:M} and {out:missing}.";
    explain.short_ = "Short: {out:M}.";
    EXPECT_EQ(read(reply, {}, std::nullopt, nullptr, &explain).explanation, "Short: 3.");  // later member replaces
    explain.standard = "";
    EXPECT_EQ(read(reply, {}, std::nullopt, nullptr, &explain).explanation, "Short: 3.");
    explain.standard = "Standard {out:M}.";
    EXPECT_EQ(read(reply, {}, std::nullopt, nullptr, &explain).explanation, "Standard 3.");
    explain.standard = "{out:none}";
    explain.short_.reset();
    EXPECT_FALSE(read(reply, {}, std::nullopt, nullptr, &explain).explanation);
    EXPECT_FALSE(read(reply).explanation);
}

// ---- end to end --------------------------------------------------------------------------------

TEST(ComputeRequest, WorkedExampleOfAbsoluteMagnitude) {
    const auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    const auto start = std::chrono::steady_clock::now();
    const ComputeResult r = compute_request(astronomy(), *form);
    const double outside_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.request,
              R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"3.085677581491367e+19 m"},"target":null})");
    EXPECT_EQ(r.outcome, "SOLVED");
    EXPECT_TRUE(r.solved);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].symbol, "M");
    EXPECT_EQ(r.rows[0].exact, "2.0");
    EXPECT_EQ(r.rows[0].shown, "2");
    EXPECT_EQ(r.rows[0].label, "absolute magnitude");
    EXPECT_EQ(r.rows[1].symbol, "mu");
    EXPECT_EQ(r.rows[1].shown, "10");
    EXPECT_EQ(r.rows[2].symbol, "d_pc");
    EXPECT_EQ(r.rows[2].shown, "1000");
    EXPECT_EQ(r.heading, "Absolute magnitude: M = m - 5 log10(d / 10 pc) - A");
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"d > 0", "A >= 0"}));
    EXPECT_EQ(r.explanation,
              "This calculation determines the intrinsic brightness of a star, known as its absolute magnitude. The "
              "absolute magnitude is the apparent magnitude the star would have if it were 10 parsecs away. A star of "
              "apparent magnitude 12 at a distance of 1000 parsecs has a distance modulus of 5 log10(d / 10 pc) = 10; "
              "subtracting it, and any interstellar extinction A, from the apparent magnitude gives M = 2. Smaller "
              "magnitudes mean brighter stars.");
    EXPECT_GT(r.elapsed_ms, 0);
    EXPECT_LE(r.elapsed_ms, outside_ms);

    // The solved answer waits in this thread's slot for the figure request of the same text.
    auto parsed = parse_json(r.request);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(answer_cache().lookup(request_signature(*parsed)));
}

TEST(ComputeRequest, UnsolvedComputationLeavesTheSlotEmpty) {
    auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    compute_request(astronomy(), *form);
    for (FormField& f : form->fields) f.value.clear();
    const auto start = std::chrono::steady_clock::now();
    const ComputeResult r = compute_request(astronomy(), *form);
    const double outside_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.outcome, "NEEDS_INPUT");
    // The engine's refusal of missing required inputs, word for word: the key, the missing
    // symbols, their meanings and the capability's example call.
    EXPECT_EQ(r.message,
              "absolute_magnitude needs m, d (apparent magnitude; distance (pc, ly, m ...)). "
              "Example: solve('absolute_magnitude', m=12, d='3.08568e+19 m').");
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.explanation);
    // A refusal keeps the time of its engine call: some time, inside the call's own.
    EXPECT_GT(r.elapsed_ms, 0);
    EXPECT_LE(r.elapsed_ms, outside_ms);
    EXPECT_TRUE(answer_cache().empty());
}

TEST(ComputeRequest, RefusedInputsBringTheEnginesMessage) {
    struct Case {
        const char* symbol;
        const char* value;
        const char* unit;
        const char* message;
    };
    const Case cases[] = {
        {"m", "abc", "", "m='abc' is not a number."},
        {"d", "7.68", "kg", "d is a length: its unit must be like m, not 'kg'."},
        // The procedure's own refusal, after the capability's name.
        {"d", "0", "pc", "Absolute magnitude: the distance must be a positive number."},
    };
    for (const Case& c : cases) {
        auto form = example_inputs("absolute_magnitude");
        ASSERT_TRUE(form);
        for (FormField& f : form->fields)
            if (f.symbol == c.symbol) {
                f.value = c.value;
                f.unit = c.unit;
            }
        const ComputeResult r = compute_request(astronomy(), *form);
        EXPECT_EQ(r.outcome, "INVALID_INPUT") << c.value << " " << c.unit;
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.solved);
        EXPECT_TRUE(r.rows.empty());
    }
}

TEST(ComputeRequest, OnlyTheAstronomyEntryIsLabelled) {
    const BuiltinModel other{"other", astronomy().model, ""};
    const auto form = example_inputs("absolute_magnitude");
    const ComputeResult r = compute_request(other, *form);
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.rows[0].label, "");
    EXPECT_EQ(r.rows[2].label, "");
    EXPECT_FALSE(r.explanation);
    // A key the model lacks is the engine's refusal, passed through.
    const ComputeResult unknown = compute_request(astronomy(), "no_such_key", {}, std::nullopt);
    EXPECT_FALSE(unknown.solved);
    EXPECT_EQ(unknown.outcome, "INVALID_INPUT");
    EXPECT_EQ(unknown.message, "unknown capability 'no_such_key'");
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

TEST(ComputeRequestText, WhatIsTypedAfterTheNumberIsSentAsTyped) {
    struct Case {
        const char* value;
        const char* unit_box;
        const char* kind_unit;
        const char* type;
        const char* sent;
    };
    const Case cases[] = {
        {"7.68 pc", "m", "m", "number", "7.68 pc"},      // a unit the engine reads wins over the box
        {" 5km/s ", "m/s", "m/s", "number", "5 km/s"},   // written together, sent with one blank
        {"1e3 km", "m", "m", "number", "1e3 km"},
        {"7.68", "pc", "m", "number", "7.68 pc"},        // a bare number takes the box's unit
        {"7.68 pcs", "m", "m", "number", "7.68 pcs"},    // not a unit: as typed, for the engine to refuse
        {"far", "m", "m", "number", "far"},
        {"7.68 pc", "m", "", "number", "7.68 pc"},       // a kind without unit sends the text alone
        {"[1, 2]", "m", "m", "vector", "[1, 2] m"},      // only numbers are read for a unit
    };
    for (const Case& c : cases) {
        Json explanation;
        const std::string request =
            request_text("k", std::vector<FormField>{field("d", c.value, c.unit_box, c.kind_unit, c.type)}, std::nullopt,
                         explanation);
        EXPECT_EQ(request, std::string(R"({"key":"k","inputs":{"d":")") + c.sent + R"("},"target":null})") << c.value;
    }
    Json explanation;
    request_text("k", std::vector<FormField>{field("d", "7.68 pc", "m", "m")}, std::nullopt, explanation);
    EXPECT_EQ(write_json(explanation), R"({"d":{"value":7.68,"unit":"pc"}})");

    ASSERT_TRUE(typed_unit(" 7.68  pc "));
    EXPECT_EQ(typed_unit(" 7.68  pc ")->number, "7.68");
    EXPECT_EQ(typed_unit(" 7.68  pc ")->unit, "pc");
    for (const char* none : {"7.68", "", "pc", "7.68 pcs", "3 m s"}) EXPECT_FALSE(typed_unit(none)) << none;
    // Units the engine reads in any form move to the unit box whole, a direction with them.
    const std::pair<const char*, const char*> typed[] = {
        {"70 km s^-1 Mpc^-1", "km s^-1 Mpc^-1"}, {"33.9 deg S", "deg S"}, {"2 x 10^30 kg", "kg"}, {"45 DEGREES", "DEGREES"}};
    for (const auto& [value, unit] : typed) {
        ASSERT_TRUE(typed_unit(value)) << value;
        EXPECT_EQ(typed_unit(value)->unit, unit) << value;
    }
    EXPECT_EQ(typed_unit("2 x 10^30 kg")->number, "2 x 10^30");
}

TEST(ComputeRequest, ADistanceTypedInParsecsBesideAMetreBox) {
    auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    for (FormField& f : form->fields)
        if (f.symbol == "d") {
            f.value = "7.68 pc";
            f.unit = "m";
        }
    const ComputeResult r = compute_request(astronomy(), *form);
    ASSERT_TRUE(r.solved) << r.message;
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows[0].symbol, "M");
    // M = m - 5 log10(d / 10 pc) with the worked example's m = 12, as CPython's math gives it.
    EXPECT_NEAR(std::stod(r.rows[0].exact), 12.57319389984244, 1e-9);  // twelve digits shown
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

// What the explanation and the card say of inputs typed with a unit, and of values that
// six digits would round into something false.
ComputeResult computed(std::string_view key, std::vector<std::pair<std::string, std::string>> values) {
    auto form = example_inputs(key);
    if (!form) throw std::runtime_error("no form");
    for (auto& [symbol, value] : values)
        for (FormField& f : form->fields)
            if (f.symbol == symbol) f.value = value;
    return compute_request(astronomy(), *form);
}

// The texts are compared with what a reader needs: astropy converts the Hubble constant
// ((2.2685e-18 / u.s).to(u.km / u.s / u.Mpc) = 69.99859...: no short number in km/s/Mpc is
// the value used, so it is written as typed),
// erfa.jd2cal(2460676.4999999, 0) gives the fraction 0.99999989988 of the day, 23.9999976 h.
TEST(ComputeExplanation, InputsOnceInOneUnitAndWithTheirDigits) {
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        std::vector<std::string> says;
        std::vector<std::string> never;
    };
    const Case cases[] = {
        {"lookback_time", {{"H0", "67.7 km/s/Mpc"}}, {"with H0 = 67.7 km/s/Mpc, it is"}, {"km/s/Mpc km/s/Mpc"}},
        {"cosmological_distances", {{"H0", "2.2685e-18 1/s"}}, {"with H0 = 2.2685e-18 1/s, the"}, {"69.999", "km/s/Mpc km/s/Mpc"}},
        {"critical_density", {{"H0", "70"}}, {"With H0 = 70 km/s/Mpc and"}, {"km/s/Mpc km/s/Mpc"}},
        {"sidereal_time", {{"jd", "2460000.25"}}, {"At the Julian date 2460000.25 (UT1)"}, {"e+06"}},
        {"calendar_date_from_julian_date",
         {{"jd", "2460676.4999999"}},
         {"The Julian date 2460676.4999999 falls on year 2024, month 12, day 31", "23.999998 hours after midnight"},
         {"24 hours", "e+06"}},
        // The Julian date in the unit its meaning names, typed with it.
        {"calendar_date_from_julian_date", {{"jd", "2460000.25 d"}}, {"The Julian date 2460000.25 falls"}, {" d falls"}},
    };
    for (const Case& c : cases) {
        const ComputeResult r = computed(c.key, c.inputs);
        ASSERT_TRUE(r.solved) << c.key << ": " << r.message;
        ASSERT_TRUE(r.explanation) << c.key;
        for (const std::string& text : c.says) EXPECT_NE(r.explanation->find(text), std::string::npos) << *r.explanation;
        for (const std::string& text : c.never) EXPECT_EQ(r.explanation->find(text), std::string::npos) << *r.explanation;
    }
}

const ResultRow& row_of(const ComputeResult& r, std::string_view symbol) {
    for (const ResultRow& row : r.rows)
        if (row.symbol == symbol) return row;
    throw std::runtime_error("no row " + std::string(symbol));
}

// An input typed in another unit of its named unit's dimension is written as typed, or in
// the named unit with digits that read back to the number the answer was computed from;
// never rounded to the digits typed, and its unit is written once. astropy's FlatLambdaCDM
// (Tcmb0 = 0) with (2.27e-18 / u.s).to(u.km / u.s / u.Mpc) = 70.04488109985404 gives a
// lookback time of 7.71039 Gyr to z = 1 (Om = 0.3), where H0 = 70 gives 7.71534: "H0 = 70
// km/s/Mpc" beside 7.71039 states an input that was not used. (2.2e-18 / u.s) is 67.8849...,
// not 68.
TEST(ComputeExplanation, ConvertedInputsAreTheValuesUsed) {
    struct Case {
        const char* key;
        const char* h0;
        const char* says;
        std::vector<std::string> never;
    };
    const Case cases[] = {
        {"lookback_time", "2.2e-18 s^-1", "with H0 = 2.2e-18 s^-1, it is", {"H0 = 68", "s^-1 km/s/Mpc"}},
        {"lookback_time", "2.27e-18 s^-1", "with H0 = 2.27e-18 s^-1, it is", {"H0 = 70 ", "s^-1 km/s/Mpc"}},
        {"age_at_redshift", "2.2e-18 s^-1", "at H0 = 2.2e-18 s^-1. The age", {"H0 = 68", "s^-1 km/s/Mpc"}},
        {"age_at_redshift", "2.27e-18 s^-1", "at H0 = 2.27e-18 s^-1. The age", {"H0 = 70 ", "s^-1 km/s/Mpc"}},
        // The named unit in another form: the same number, written once in the unit named.
        {"critical_density", "67.7 km s^-1 Mpc^-1", "With H0 = 67.7 km/s/Mpc and", {"Mpc^-1"}},
        {"lookback_time", "67.7 km s^-1 Mpc^-1", "with H0 = 67.7 km/s/Mpc, it is", {"Mpc^-1"}},
        // Exactly 70 km/s/Mpc, with fewer digits than were typed.
        {"lookback_time", "70000 m/s/Mpc", "with H0 = 70 km/s/Mpc, it is", {" m/s/Mpc"}},
        {"lookback_time", "0.0677 km/s/kpc", "with H0 = 67.7 km/s/Mpc, it is", {"kpc"}},
    };
    const Model& model = astronomy().model();
    for (const Case& c : cases) {
        const ComputeResult r = computed(c.key, {{"H0", c.h0}, {"z", "1"}, {"Om", "0.3"}});
        ASSERT_TRUE(r.solved) << c.key << " " << c.h0 << ": " << r.message;
        ASSERT_TRUE(r.explanation) << c.key;
        const std::string& text = *r.explanation;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.h0 << ": " << text;
        for (const std::string& no : c.never) EXPECT_EQ(text.find(no), std::string::npos) << c.h0 << ": " << text;
        // Whatever the form, a number written in km/s/Mpc is the number the engine used.
        const std::size_t at = text.find("H0 = ");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string written = text.substr(at + 5);
        const auto reply = parse_json(compute_json(model, r.request));
        ASSERT_TRUE(reply);
        const Json* si = reply->find("si");
        ASSERT_TRUE(si && si->is_array());
        double used = std::nan("");
        for (const Json& pair : si->items())
            if (pair.items()[0].as_string() == "H0") used = *json_number_f64(pair.items()[1].number_text());
        if (!written.starts_with(c.h0)) {
            std::size_t digits = 0;
            EXPECT_EQ(std::stod(written, &digits), used) << written;
            EXPECT_TRUE(written.substr(digits).starts_with(" km/s/Mpc")) << written;
        }
    }
    // The answers beside them are astropy's for the value used.
    const ComputeResult lookback = computed("lookback_time", {{"H0", "2.27e-18 s^-1"}, {"z", "1"}, {"Om", "0.3"}});
    ASSERT_TRUE(lookback.solved);
    EXPECT_NEAR(std::stod(row_of(lookback, "t_L_Gyr").exact), 7.7103934188001215, 1e-8);
}


TEST(ComputeExplanation, CardValuesDoNotRoundIntoAnotherMeaning) {
    // 23.9999976 h, one 0.2 s before midnight, is not 24 h.
    const ComputeResult date = computed("calendar_date_from_julian_date", {{"jd", "2460676.4999999"}});
    ASSERT_TRUE(date.solved) << date.message;
    EXPECT_EQ(row_of(date, "hours").shown, "23.999998");
    EXPECT_EQ(row_of(date, "day").shown, "31");
    // A Julian date to its fraction of a day: sum(erfa.cal2jd(2024, 12, 31)) + 18 / 24 is
    // 2460676.25 (MJD 60675.75), not "2.46068e+06".
    const ComputeResult jd =
        computed("julian_date", {{"year", "2024"}, {"month", "12"}, {"day", "31"}, {"hour", "18"}});
    ASSERT_TRUE(jd.solved) << jd.message;
    EXPECT_EQ(row_of(jd, "JD").shown, "2460676.25");
    EXPECT_EQ(row_of(jd, "MJD").shown, "60675.75");
}

// The card, Copy and the explanation state the engine's answer, which never lies across a
// boundary of its own value. erfa.dtf2d: 2024-02-29 23:59:59.9 is JD 2460369.5 +
// 0.9999988426, the evening of 29 February, not 1 March's midnight 2460370.5; erfa.gmst82
// at jd 2460500.25 plus 162.82078136920279 deg / 15 is a sidereal time of 23.99999999998 h.
TEST(ComputeExplanation, CardCopyAndExplanationKeepAValueOnItsSide) {
    const ComputeResult jd = computed("julian_date", {{"year", "2024"}, {"month", "2"}, {"day", "29"}, {"hour", "23"},
                                                      {"minute", "59"}, {"second", "59.9"}});
    ASSERT_TRUE(jd.solved) << jd.message;
    EXPECT_EQ(row_of(jd, "JD").shown, "2460370.499999");
    EXPECT_EQ(row_of(jd, "JD").exact, "2460370.499999");  // what Copy puts on the clipboard
    EXPECT_EQ(row_of(jd, "MJD").shown, "60369.9999988");
    ASSERT_TRUE(jd.explanation);
    EXPECT_NE(jd.explanation->find("the modified Julian date is 60369.9999988 and"), std::string::npos)
        << *jd.explanation;

    const ComputeResult lmst = computed("sidereal_time", {{"jd", "2460500.25"}, {"lon", "162.82078136920279 deg"}});
    ASSERT_TRUE(lmst.solved) << lmst.message;
    EXPECT_EQ(row_of(lmst, "lmst_h").shown, "23.99999999998");
    EXPECT_EQ(row_of(lmst, "lmst_h").exact, "23.99999999998");
    ASSERT_TRUE(lmst.explanation);
    EXPECT_NE(lmst.explanation->find("sidereal time, 23.99999999998 hours"), std::string::npos) << *lmst.explanation;

    // GMST + lon / 15 a hair below 0 h: its float modulo is 24 itself, the answer the last
    // double below it, and the card writes it whole rather than "24".
    const ComputeResult edge = computed("sidereal_time", {{"jd", "2460000.5"}, {"lon", "-2.6983129667257426 rad"}});
    ASSERT_TRUE(edge.solved) << edge.message;
    EXPECT_EQ(row_of(edge, "lmst_h").shown, "23.999999999999996");
    ASSERT_TRUE(edge.explanation);
    EXPECT_NE(edge.explanation->find("sidereal time, 23.999999999999996 hours"), std::string::npos)
        << *edge.explanation;
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

// The bridge writes and reads its JSON without building trees it does not need. What it
// sends and what the card shows must be exactly what a plain reading gives: the request
// built as a tree and written by the engine's writer; the reply read whole into a tree and
// looked up member by member (the first of duplicate members counting, a reply that does
// not read whole counting as no reply at all).

using detail::julian_date_text;
using detail::names_julian_date;

std::string plain_request(std::string_view key, std::span<const FormField> form, const std::optional<std::string>& target) {
    Json inputs = Json::object();
    for (const FormField& f : form) {
        if (target && f.symbol == *target) continue;
        const std::string_view value = trim_white_space(f.value);
        if (value.empty()) continue;
        std::string sent(value);
        if (!f.kind_unit.empty() && f.kind_unit != "1") {
            const auto split = split_value_unit(InputValue::text(std::string(value)), "");
            const bool numeric = f.input_type == "number" || f.input_type == "integer";
            if (auto typed = typed_unit(value)) sent = typed->number + " " + typed->unit;
            else if (!(numeric && !(split && split->second.empty())) && !trim_white_space(f.unit).empty())
                sent += " " + std::string(trim_white_space(f.unit));
        }
        inputs.members().emplace_back(f.symbol, Json::string(sent));
    }
    return write_json(Json::object({{"key", Json::string(std::string(key))},
                                    {"inputs", inputs},
                                    {"target", target ? Json::string(*target) : Json()}}));
}

ComputeResult plain_read(std::string_view text, std::span<const FormField> form, const std::optional<std::string>& target,
                         const CapData* cap, const Explain* explain, Json explanation_inputs) {
    ComputeResult r;
    Json reply;
    if (auto parsed = parse_json(text)) reply = std::move(*parsed);
    auto string_at = [&](std::string_view key) -> const std::string* {
        const Json* v = reply.find(key);
        return v && v->is_string() ? &v->as_string() : nullptr;
    };
    r.outcome = string_at("outcome") ? *string_at("outcome") : "INTERNAL_ERROR";
    r.solved = r.outcome == "SOLVED";
    if (string_at("message")) r.message = *string_at("message");
    if (!r.solved) return r;
    if (string_at("target")) r.primary = *string_at("target");
    else if (target) r.primary = *target;

    struct Row {
        std::string symbol;
        Json value;
        std::string unit;
    };
    std::vector<Row> rows;
    const Json* values = reply.find("values");
    if (values && values->is_array() && !values->items().empty()) {
        for (const Json& e : values->items()) {
            Row row;
            if (e.is_array()) {
                const JsonArray& items = e.items();
                if (!items.empty() && items[0].is_string()) row.symbol = items[0].as_string();
                if (items.size() > 1) row.value = items[1];
                if (items.size() > 2 && items[2].is_string()) row.unit = items[2].as_string();
            }
            rows.push_back(row);
        }
    } else if (const Json* value = reply.find("value"); value && !value->is_null()) {
        rows.push_back({string_at("target") ? *string_at("target") : target ? *target : "value", *value,
                        string_at("unit") ? *string_at("unit") : ""});
    }
    for (const Row& row : rows) {
        ResultRow out;
        out.symbol = row.symbol;
        out.label = [&]() -> std::string {
            for (const FormField& f : form)
                if (f.symbol == row.symbol) return f.meaning;
            if (cap)
                for (const Output& o : cap->outputs)
                    if (o.symbol == row.symbol) return o.meaning;
            return {};
        }();
        const Json& v = row.value;
        if (v.is_null()) out.shown = "none";
        else if (v.is_bool()) out.shown = v.as_bool() ? "true" : "false";
        else if (auto date = names_julian_date(out.label) ? julian_date_text(v) : std::nullopt) out.shown = *date;
        else if (auto shown = value_text(v)) out.shown = *shown;
        else out.shown = write_json(v);
        out.exact = v.is_number() ? v.number_text() : v.is_string() ? v.as_string() : write_json(v);
        out.unit = row.unit == "1" ? "" : row.unit;
        r.rows.push_back(out);
    }
    const std::string name = string_at("name") ? *string_at("name") : "";
    const std::string equation = string_at("equation") ? *string_at("equation") : "";
    r.heading = name;
    if (string_at("equation") && !equation.empty() && equation != name) r.heading += ": " + equation;
    if (const Json* a = reply.find("assumptions"); a && a->is_array())
        for (const Json& item : a->items())
            if (item.is_string()) r.assumptions.push_back(item.as_string());
    if (explain) {
        JsonObject outputs;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Json value = rows[i].value;
            if (names_julian_date(r.rows[i].label))
                if (auto date = julian_date_text(value)) value = Json::string(*date);
            Json entry = Json::object({{"value", value}, {"unit", Json::string(rows[i].unit)}});
            auto same = std::find_if(outputs.begin(), outputs.end(),
                                     [&](const JsonMember& m) { return m.first == rows[i].symbol; });
            if (same != outputs.end()) same->second = entry;
            else outputs.emplace_back(rows[i].symbol, entry);
        }
        const Json all = Json::object({{"inputs", explanation_inputs}, {"outputs", Json::object(outputs)}});
        for (const std::optional<std::string>* t : {&explain->standard, &explain->short_})
            if (*t && !(*t)->empty())
                if (auto filled = fill_template(**t, all)) {
                    r.explanation = filled;
                    break;
                }
    }
    return r;
}

void expect_same(const ComputeResult& got, const ComputeResult& plain, const std::string& what) {
    EXPECT_EQ(got.outcome, plain.outcome) << what;
    EXPECT_EQ(got.message, plain.message) << what;
    EXPECT_EQ(got.solved, plain.solved) << what;
    ASSERT_EQ(got.rows.size(), plain.rows.size()) << what;
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        const ResultRow &a = got.rows[i], &b = plain.rows[i];
        EXPECT_EQ(std::tie(a.symbol, a.label, a.shown, a.exact, a.unit), std::tie(b.symbol, b.label, b.shown, b.exact, b.unit))
            << what << " row " << i;
    }
    EXPECT_EQ(got.heading, plain.heading) << what;
    EXPECT_EQ(got.primary, plain.primary) << what;
    EXPECT_EQ(got.assumptions, plain.assumptions) << what;
    EXPECT_EQ(got.explanation, plain.explanation) << what;
}

const Procedure* procedure_of(std::string_view key) {
    for (const Procedure& p : astronomy().model().procedures)
        if (p.key == key) return &p;
    return nullptr;
}

std::vector<CapabilityForm> worked_forms() {
    std::vector<CapabilityForm> forms;
    for (const Procedure& p : astronomy().model().procedures)
        if (auto form = example_inputs(p.key)) forms.push_back(std::move(*form));
    return forms;
}

TEST(ComputeBridgeReading, TheRequestIsThePlainTreeWritten) {
    std::vector<CapabilityForm> forms = worked_forms();
    ASSERT_GE(forms.size(), 60u);
    // Texts a writer must escape or keep byte for byte, in every place a form puts text.
    const char* odd[] = {"a\"b", "back\\slash", "tab\tin", "\x01\x1f", "del\x7f", "caf\xc3\xa9 5", "\xff 5",
                         "\u00a0 12 pc\u00a0", "12 \"pc\"", "1e3 km", "  7.68  ", "[1, 2]", "true"};
    CapabilityForm hostile;
    hostile.key = "q\"uote\\d";
    hostile.target = "t\x02";
    for (std::size_t i = 0; i < std::size(odd); ++i)
        for (const char* kind_unit : {"", "m", "1"})
            hostile.fields.push_back(field("s" + std::to_string(i) + "\"" + kind_unit, odd[i], odd[(i + 3) % std::size(odd)],
                                           kind_unit, i % 2 ? "number" : "choice"));
    hostile.fields.push_back(field("t\x02", "5", "m", "m"));
    forms.push_back(hostile);
    for (const CapabilityForm& form : forms) {
        Json explanation;
        const std::string request = request_text(form.key, form.fields, form.target, explanation, procedure_of(form.key));
        EXPECT_EQ(request, plain_request(form.key, form.fields, form.target));
    }
}

TEST(ComputeBridgeReading, EveryWorkedAnswerAndRefusalIsThePlainReading) {
    const Model& model = astronomy().model();
    std::vector<CapabilityForm> forms = worked_forms();
    // Refusals: a value that is not a number, a missing input, a unit of another kind.
    for (std::size_t i = 0; i < 3 && i < forms.size(); ++i) {
        CapabilityForm refused = forms[i * 7];
        FormField& f = refused.fields.front();
        f.value = i == 0 ? "abc" : i == 1 ? "" : "3";
        f.unit = "kg s";
        forms.push_back(refused);
    }
    std::size_t refusals = 0;
    for (const CapabilityForm& form : forms) {
        Json explanation;
        const std::string request = request_text(form.key, form.fields, form.target, explanation, procedure_of(form.key));
        const std::string reply = compute_json(model, request);
        const ComputeResult plain =
            plain_read(reply, form.fields, form.target, find_cap_data(form.key), find_explain(form.key), explanation);
        refusals += !plain.solved;
        expect_same(read_compute_reply(reply, form.fields, form.target, find_cap_data(form.key), find_explain(form.key),
                                       explanation),
                    plain, form.key);
        const ComputeResult whole = compute_request(astronomy(), form);
        EXPECT_EQ(whole.request, request);
        expect_same(whole, plain, form.key + " end to end");
    }
    EXPECT_GE(refusals, 3u);
}

// Replies no engine writes, made from a real one: members again with other values, in
// another order, of other types, cut short, nested past the bound, with text after them.
TEST(ComputeBridgeReading, OddRepliesReadAsThePlainReadingReadsThem) {
    auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    Json inputs;
    const std::string request = request_text(form->key, form->fields, form->target, inputs, procedure_of(form->key));
    const std::string reply = compute_json(astronomy().model(), request);
    auto parsed = parse_json(reply);
    ASSERT_TRUE(parsed && parsed->is_object());
    const JsonObject members = parsed->members();

    std::vector<std::string> replies = {reply, "", " ", "null", "[]", "[" + reply + "]", "\"SOLVED\"", reply + " x",
                                        reply + "\n\t ", " \r\n" + reply, reply + "}", reply + "{}"};
    // Each member given again after itself, and before itself, with values of every type.
    const char* others[] = {"5", "null", "true", "[]", "{}", "\"other\"", "[[\"X\",1.5,\"m\"]]", "[\"a\",7]", "-0",
                            "1e400", "[[1,2,3],[\"M\",{\"re\":1,\"im\":-0.0},5]]",
                            "[[\"M\",2.5,\"m\",\"x\"],[\"N\",1,5,\"y\"],[]]", "\"\\u00e9\\ud83d\\ude00\""};
    for (std::size_t i = 0; i < members.size(); ++i)
        for (const char* other : others)
            for (bool before : {false, true}) {
                JsonObject changed = members;
                auto again = JsonMember(members[i].first, *parse_json(other));
                changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(before ? i : i + 1), again);
                replies.push_back(write_json(Json::object(changed)));
                changed = members;
                changed[i].second = *parse_json(other);
                replies.push_back(write_json(Json::object(changed)));
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
                replies.push_back(write_json(Json::object(changed)));
            }
    JsonObject reversed(members.rbegin(), members.rend());
    replies.push_back(write_json(Json::object(reversed)));
    // Cut short anywhere; faults in a member the card never shows.
    for (std::size_t n = 0; n < reply.size(); ++n) replies.push_back(reply.substr(0, n));
    const std::string open = reply.substr(0, reply.size() - 1);
    for (int depth : {125, 126, 127, 128})
        replies.push_back(open + ",\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
    for (int depth : {124, 125, 126, 127})
        replies.push_back(open + ",\"values\":[[\"M\"," + std::string(depth, '[') + std::string(depth, ']') + ",\"\"]]}");
    for (const char* bad : {"\"\\ud800\"", "\"\xc3\x28\"", "\"a\x01\"", "\"\\x\"", "01", "1.", "-", "tru", "[1,]",
                            "{\"a\" 1}", "{\"a\":1,}", "[1 2]", "{1:2}", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\""})
        replies.push_back(open + ",\"phrase\":" + bad + "}");
    replies.push_back(open + ",\"equation\":\"tab\\tquote\\\"\\/ \\u00e9 \\ud83d\\ude00\"}");
    // A NUL byte is a character like any other, never the end of the text.
    const std::string nul(1, '\0');
    for (const std::string& text : {reply + nul, reply + " " + nul + " ", open + ",\"x\":" + nul + "1}", nul + reply})
        replies.push_back(text);

    std::size_t solved = 0;
    const CapData* cap = find_cap_data(form->key);
    const Explain* explain = find_explain(form->key);
    for (const std::string& text : replies) {
        const ComputeResult plain = plain_read(text, form->fields, form->target, cap, explain, inputs);
        solved += plain.solved;
        expect_same(read_compute_reply(text, form->fields, form->target, cap, explain, inputs), plain, text);
        expect_same(read_compute_reply(text, {}, "M", nullptr, nullptr, Json::object()),
                    plain_read(text, {}, "M", nullptr, nullptr, Json::object()), text);
    }
    EXPECT_GE(solved, replies.size() / 3);
}

// Every worked reply mangled a few bytes at a time (a fixed sequence, so a failure can be
// run again): a byte put in, taken out or changed for one that JSON gives a meaning to.
TEST(ComputeBridgeReading, MangledRepliesReadAsThePlainReadingReadsThem) {
    std::vector<std::string> replies;
    std::vector<CapabilityForm> forms = worked_forms();
    std::vector<Json> inputs;
    for (const CapabilityForm& form : forms) {
        Json explanation;
        replies.push_back(compute_json(astronomy().model(),
                                       request_text(form.key, form.fields, form.target, explanation, procedure_of(form.key))));
        inputs.push_back(std::move(explanation));
    }
    const std::string bytes = std::string("{}[],:\"\\u0123456789eE.+-ntrufals \t\n\x7f\xc3\xa9\xed\xa0\xff") + '\0';
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    std::size_t solved = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t k = next(replies.size());
        std::string text = replies[k];
        for (std::size_t edits = 1 + next(3); edits > 0; --edits) {
            const std::size_t at = next(text.size() + 1);
            const char byte = bytes[next(bytes.size())];
            switch (next(3)) {
                case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
                case 1: if (at < text.size()) text.erase(at, 1); break;
                default: if (at < text.size()) text[at] = byte; break;
            }
        }
        const CapabilityForm& form = forms[k];
        const ComputeResult plain =
            plain_read(text, form.fields, form.target, find_cap_data(form.key), find_explain(form.key), inputs[k]);
        solved += plain.solved;
        expect_same(read_compute_reply(text, form.fields, form.target, find_cap_data(form.key), find_explain(form.key),
                                       inputs[k]),
                    plain, text);
        if (HasFailure()) break;
    }
    // Most mangled replies no longer read; enough still do to compare what they show.
    EXPECT_GE(solved, 200u);
}

}  // namespace
}  // namespace vel::desk

// A minus pasted from a document: the minus sign U+2212, or the en or em dash that the
// question reader reads as one, in any number that the compute entry reads from text (a
// plain number, a quantity, an integer, an exponent, a power of ten, a power in a unit)
// answers exactly as the same request typed with "-": the same outcome and values, or the
// same refusal, which quotes the text as it was typed.
#include "ask/ask.hpp"
#include "astronomy.hpp"
#include "figures/figures.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vel::astro {
namespace {

constexpr std::string_view typographic_minus[] = {"\u2212", "\u2013", "\u2014"};

// `pattern` with every "~" written as `minus`.
std::string written_with(std::string_view pattern, std::string_view minus) {
    std::string out;
    for (char c : pattern) out += c == '~' ? std::string(minus) : std::string(1, c);
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string request(std::string_view key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    JsonObject members;
    for (const auto& [symbol, text] : inputs) members.emplace_back(symbol, Json::string(text));
    JsonObject req;
    req.emplace_back("key", Json::string(std::string(key)));
    req.emplace_back("inputs", Json::object(std::move(members)));
    return write_json(Json::object(std::move(req)));
}

std::string outcome_of(const std::string& reply) {
    auto j = parse_json(reply);
    const Json* o = j ? j->find("outcome") : nullptr;
    return o && o->is_string() ? o->as_string() : "<none>";
}

// The reply to the request whose input `symbol` is typed `pattern` with a typographic minus
// is its ASCII twin's, where that quotes what was typed as typed. (The refusals of this
// entry quote a text in single quotes, or in double ones when it holds a single quote.)
::testing::AssertionResult answers_as_twin(std::string_view key, std::vector<std::pair<std::string, std::string>> inputs,
                                           const std::string& symbol, std::string_view pattern, std::string_view minus,
                                           std::string* twin_outcome = nullptr) {
    for (auto& [s, text] : inputs)
        if (s == symbol) text = written_with(pattern, "-");
    const std::string twin = compute_json(astronomy_model(), request(key, inputs));
    for (auto& [s, text] : inputs)
        if (s == symbol) text = written_with(pattern, minus);
    const std::string dashed = compute_json(astronomy_model(), request(key, inputs));
    const std::string twin_text = written_with(pattern, "-"), dashed_text = written_with(pattern, minus);
    // The typed text as the reply writes it inside its JSON message.
    auto in_reply = [](const std::string& text) {
        const std::string j = write_json(Json::string(text));
        return j.substr(1, j.size() - 2);
    };
    const std::string expected = replace_all(twin, in_reply(repr_str(twin_text)), in_reply(repr_str(dashed_text)));
    if (twin_outcome) *twin_outcome = outcome_of(twin);
    if (dashed == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << key << " " << symbol << "='" << dashed_text << "' answers\n  " << dashed
                                         << "\nbut '" << twin_text << "' answers\n  " << twin;
}

Json content_source(const std::string& key) {
    std::ifstream in(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + key + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return *parse_json(s.str());
}

// The worked example's inputs as the desktop sends them: each a text.
std::vector<std::pair<std::string, std::string>> example_inputs(const std::string& key) {
    std::vector<std::pair<std::string, std::string>> inputs;
    const Json source = content_source(key);
    if (const Json* example = source.find("example"))
        for (const auto& [symbol, value] : example->members())
            inputs.emplace_back(symbol, value.is_string() ? value.as_string()
                                        : value.is_number() ? value.number_text()
                                                            : write_json(value));
    return inputs;
}

// The ways a minus stands in a number typed after the worked example's text "n u": the
// number's own sign, an exponent's, a power of ten's, a power in its unit.
std::vector<std::string> patterns_for(const std::string& example, bool integer) {
    const std::size_t blank = example.find(' ');
    const std::string n = example.substr(0, blank);
    const std::string u = blank == std::string::npos ? "" : example.substr(blank);  // with its blank
    std::vector<std::string> out{"~" + n + u, "~" + n};
    const std::size_t e = n.find_first_of("eE");
    if (e == std::string::npos) {
        out.push_back(n + "0e~1" + u);
        out.push_back(n + " x 10^~1" + u);
        out.push_back("~10^~1" + u);
    } else {
        const std::size_t digits = e + 1 + (n[e + 1] == '+' || n[e + 1] == '-');
        out.push_back(n.substr(0, e + 1) + "~" + n.substr(digits) + u);
    }
    if (!u.empty()) out.push_back(n + u + "*m^~1*m");
    if (integer) out.push_back("1e~3");
    out.push_back("~x" + u);
    out.push_back(n + "~" + u);
    return out;
}

// Every number input of every capability, written with each of the minus signs in each way.
TEST(TypographicMinus, EveryNumberInputAnswersAsItsAsciiTwin) {
    int cases = 0;
    for (const Procedure& p : astronomy_model().procedures) {
        const auto inputs = example_inputs(p.key);
        int solved = 0, numbers = 0;
        for (const InputSpec& decl : p.inputs) {
            const bool integer = decl.type == "integer";
            if (!integer && decl.type != "number") continue;
            ++numbers;
            std::string example = "1";
            for (const auto& [s, text] : inputs)
                if (s == decl.symbol) example = text;
            auto with_input = inputs;
            if (std::none_of(with_input.begin(), with_input.end(), [&](const auto& i) { return i.first == decl.symbol; }))
                with_input.emplace_back(decl.symbol, example);
            for (const std::string& pattern : patterns_for(example, integer))
                for (std::string_view minus : typographic_minus) {
                    std::string outcome;
                    EXPECT_TRUE(answers_as_twin(p.key, with_input, decl.symbol, pattern, minus, &outcome));
                    solved += outcome == "SOLVED";
                    ++cases;
                }
        }
        // The table reaches the procedures, not only their refusals.
        if (numbers > 0) {
            EXPECT_GT(solved, 0) << p.key;
        }
    }
    EXPECT_GT(cases, 1000);
}

// Units written with negative powers, the way documents print them.
TEST(TypographicMinus, PowersInUnitsAnswerAsTheirAsciiTwins) {
    struct Case {
        const char* key;
        const char* symbol;
        const char* pattern;
    } cases[] = {
        {"alfven_speed", "n", "5e6 m^~3"},
        {"alfven_speed", "n", "5 cm^~3"},
        {"age_at_redshift", "H0", "70 km s^~1 Mpc^~1"},
        {"age_at_redshift", "H0", "2.27e~18 s^~1"},
        {"distance_from_flux", "F", "1361 W m^~2"},
        {"atmospheric_scale_height", "g", "9.8 m s^~2"},
        {"atmospheric_scale_height", "g", "9.8 m s^~2 N"},
        {"culmination_altitude", "dec", "~20 deg S"},
        {"culmination_altitude", "lat", "~30\u00b0"},
        {"sidereal_time", "lon", "~10 deg W"},
        {"position_angle", "ra1", "~1.5 h"},
    };
    for (const Case& c : cases) {
        auto inputs = example_inputs(c.key);
        if (std::none_of(inputs.begin(), inputs.end(), [&](const auto& i) { return i.first == c.symbol; }))
            inputs.emplace_back(c.symbol, "1");
        for (std::string_view minus : typographic_minus)
            EXPECT_TRUE(answers_as_twin(c.key, inputs, c.symbol, c.pattern, minus));
    }
}

Json compute(std::string_view key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    return *parse_json(compute_json(astronomy_model(), request(key, inputs)));
}

std::string member(const Json& reply, std::string_view name) {
    const Json* v = reply.find(name);
    return v ? write_json(*v) : "<none>";
}

// The two requests that were refused: a declination and a magnitude pasted with U+2212.
TEST(TypographicMinus, PastedDeclinationAndMagnitudeAreAnswered) {
    const Json dec = compute("culmination_altitude", {{"dec", "\u221220 deg"}, {"lat", "50 deg"}});
    const Json twin = compute("culmination_altitude", {{"dec", "-20 deg"}, {"lat", "50 deg"}});
    EXPECT_EQ(member(dec, "outcome"), "\"SOLVED\"") << write_json(dec);
    EXPECT_EQ(member(dec, "values"), member(twin, "values"));
    EXPECT_EQ(member(dec, "si"), member(twin, "si"));

    const Json m = compute("absolute_magnitude", {{"m", "\u22121.46"}, {"d", "2.64 pc"}});
    const Json m_twin = compute("absolute_magnitude", {{"m", "-1.46"}, {"d", "2.64 pc"}});
    EXPECT_EQ(member(m, "outcome"), "\"SOLVED\"") << write_json(m);
    EXPECT_EQ(member(m, "values"), member(m_twin, "values"));
    EXPECT_EQ(member(m, "si"), member(m_twin, "si"));
}

// A refusal still quotes the text as it was typed, dash and all.
TEST(TypographicMinus, RefusalsQuoteTheTextAsTyped) {
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* message;
    } cases[] = {
        {"culmination_altitude",
         {{"dec", "\u221220 parsecs"}, {"lat", "50 deg"}},
         "cannot read dec='\u221220 parsecs': give a number and a unit of angle (e.g. '3 rad')."},
        {"culmination_altitude",
         {{"dec", "\u201320 km"}, {"lat", "50 deg"}},
         "dec is an angle: its unit must be like rad, not 'km'."},
        {"absolute_magnitude", {{"m", "\u2014x"}, {"d", "10 pc"}}, "m='\u2014x' is not a number."},
        {"julian_date",
         {{"year", "2000"}, {"month", "\u20133"}, {"day", "1"}},
         "month: must be at least 1, got -3."},
        {"julian_date",
         {{"year", "2000"}, {"month", "1e\u22123"}, {"day", "1"}},
         "month: expected a whole number written exactly, got '1e\u22123'."},
    };
    for (const Case& c : cases) {
        const Json r = compute(c.key, c.inputs);
        EXPECT_EQ(member(r, "outcome"), "\"INVALID_INPUT\"") << c.message;
        const Json* message = r.find("message");
        EXPECT_EQ(message && message->is_string() ? message->as_string() : "<none>", c.message);
    }
}

// The question reader and the compute entry read the same characters as a minus.
TEST(TypographicMinus, TheQuestionReaderAndTheFormAgree) {
    for (std::string_view minus : typographic_minus) {
        const std::string question = "Culmination altitude: dec = " + std::string(minus) + "62.68 deg, lat = " +
                                     std::string(minus) + "33.87 deg";
        const Json asked = ask_question(astronomy_model(), question);
        const Json* answer = asked.find("answer");
        ASSERT_TRUE(answer) << write_json(asked);
        const Json form = compute("culmination_altitude", {{"dec", std::string(minus) + "62.68 deg"},
                                                           {"lat", std::string(minus) + "33.87 deg"}});
        EXPECT_EQ(member(form, "outcome"), "\"SOLVED\"") << write_json(form);
        EXPECT_EQ(member(*answer, "values"), member(form, "values")) << minus;
    }
}

// The figures read the user's typed value the same way, to sweep round it and mark it.
TEST(TypographicMinus, FiguresReadTheTypedValueAsItsTwin) {
    for (const char* pattern : {"~20 deg", "~2.5e~3 m^~3", "1e~5", "~x"})
        for (std::string_view minus : typographic_minus) {
            const auto dashed = read_number_unit(written_with(pattern, minus));
            const auto twin = read_number_unit(written_with(pattern, "-"));
            ASSERT_EQ(dashed.has_value(), twin.has_value()) << pattern;
            if (twin) {
                EXPECT_EQ(*dashed, *twin) << pattern;
            }
        }
    EXPECT_EQ(read_number_unit("\u201420 deg")->first, -20.0);
}

}  // namespace
}  // namespace vel::astro

// An answer is never rounded across a boundary of its own value: a Julian date stays on the
// calendar day of its instant, a sidereal time below 24 h, an angle that wraps below 360
// deg. It keeps twelve significant digits, and more (up to the double itself) only where
// twelve would cross; the card, the explanation and the figures then state that value,
// and a figure writes a day count with every digit of its day's fraction that the card
// shows. References: erfa on Debian's python3-erfa (cal2jd and the time of day added
// exactly, for dtf2d's instant without its rounding; gmst82 for the sidereal time).
#include "astronomy.hpp"
#include "figures/figures.hpp"
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vel::astro {
namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

std::string request_of(std::string_view key, const Inputs& inputs) {
    Json object = Json::object();
    for (const auto& [symbol, text] : inputs) object.members().emplace_back(symbol, Json::string(text));
    return R"({"key":")" + std::string(key) + R"(","inputs":)" + write_json(object) + "}";
}

struct Answer {
    std::map<std::string, double> values;
    std::map<std::string, std::string> texts;  // each number's decimal text, as Copy takes it
};

Answer answer_of(const std::string& request) {
    const auto reply = parse_json(compute_json(astronomy_model(), request));
    if (!reply || !reply->find("outcome") || reply->find("outcome")->as_string() != "SOLVED")
        throw std::runtime_error("not solved: " + request);
    Answer out;
    for (const Json& row : reply->find("values")->items())
        if (row.items()[1].is_number()) {
            const std::string& symbol = row.items()[0].as_string();
            out.texts[symbol] = row.items()[1].number_text();
            out.values[symbol] = *json_number_f64(out.texts[symbol]);
        }
    return out;
}

const Procedure& capability(std::string_view key) {
    const Procedure* p = find_capability(astronomy_model().procedures, key);
    if (!p) throw std::runtime_error("no capability " + std::string(key));
    return *p;
}

Turnover turnover(std::string_view key, std::string_view symbol) {
    for (const OutputSpec& o : capability(key).outputs)
        if (o.symbol == symbol) return output_turnover(o);
    throw std::runtime_error("no output " + std::string(symbol));
}

Inputs date_inputs(int year, int month, int day, int hour, int minute, double second) {
    return {{"year", std::to_string(year)}, {"month", std::to_string(month)}, {"day", std::to_string(day)},
            {"hour", std::to_string(hour)}, {"minute", std::to_string(minute)}, {"second", format_float(second)}};
}

// ---- which outputs have boundaries of their own ----------------------------------------------

// Worked out from the model's outputs: the two day counts of julian_date, and every number a
// procedure reduces into one turn. The azimuths of rising and setting, an hour angle at
// setting and a time above the horizon have ranges but do not wrap: a star rising due
// north sets at 360 deg.
TEST(AnswerSides, TheOutputsWithBoundariesOfTheirOwn) {
    struct Expected {
        const char* key;
        const char* symbol;
        double every, from;
        bool wraps;
    };
    const Expected expected[] = {
        {"julian_date", "JD", 1, 0.5, false},
        {"julian_date", "MJD", 1, 0, false},
        {"calendar_date_from_julian_date", "hours", 24, 0, true},
        {"sidereal_time", "gmst_h", 24, 0, true},
        {"sidereal_time", "lmst_h", 24, 0, true},
        {"altaz_from_hadec", "az_deg", 360, 0, true},
        {"position_angle", "pa_deg", 360, 0, true},
        {"kepler_position_at_time", "mean_anomaly", 360, 0, true},
        {"kepler_position_at_time", "E", 360, 0, true},
        {"kepler_position_at_time", "nu", 360, 0, true},
    };
    std::size_t found = 0;
    for (const Procedure& p : astronomy_model().procedures)
        for (const OutputSpec& o : p.outputs) {
            const Turnover turn = output_turnover(o);
            const Expected* e = nullptr;
            for (const Expected& x : expected)
                if (p.key == x.key && o.symbol == x.symbol) e = &x;
            if (!e) {
                EXPECT_EQ(turn.every, 0.0) << p.key << " " << o.symbol;
                continue;
            }
            ++found;
            EXPECT_EQ(turn.every, e->every) << p.key << " " << o.symbol;
            EXPECT_EQ(turn.from, e->from) << p.key << " " << o.symbol;
            EXPECT_EQ(turn.wraps, e->wraps) << p.key << " " << o.symbol;
        }
    EXPECT_EQ(found, std::size(expected));
}

// ---- a Julian date stays on its instant's day ----------------------------------------------

TEST(AnswerSides, AnInstantBeforeMidnightIsAnsweredOnItsOwnDay) {
    struct Case {
        int year, month, day, hour, minute;
        double second;
        double jd, mjd;  // the answer: erfa's instant in the fewest digits from 12 on its day
    };
    const Case cases[] = {
        {2024, 2, 29, 23, 59, 59.5, 2460370.49999, 60369.9999942},
        // Every instant from 23:59:59.57 on rounded to 2460370.5 in twelve digits: midnight.
        {2024, 2, 29, 23, 59, 59.57, 2460370.499995, 60369.999995},
        {2024, 2, 29, 23, 59, 59.6, 2460370.499995, 60369.9999954},
        {2024, 2, 29, 23, 59, 59.9, 2460370.499999, 60369.9999988},  // erfa: 2460370.4999988426
        {2024, 2, 29, 23, 59, 59.99, 2460370.4999999, 60369.9999999},
        {2024, 2, 29, 23, 59, 59.999, 2460370.49999999, 60369.99999999},
        {2024, 2, 29, 23, 59, 59.9999, 2460370.499999999, 60369.999999999},
        // Within 20 microseconds of midnight the nearest double of the Julian date is
        // midnight itself (0.3 microseconds for the MJD): the double before it is the answer.
        {2024, 2, 29, 23, 59, 59.99999, 2460370.4999999995, 60369.9999999999},
        {2024, 2, 29, 23, 59, 59.999999, 2460370.4999999995, 60369.99999999999},
        {2024, 2, 29, 23, 59, 59.9999999, 2460370.4999999995, 60369.99999999999},
        {2024, 2, 29, 23, 59, 59.99999999999999, 2460370.4999999995, 60369.99999999999},
        {1999, 12, 31, 23, 59, 59.9999999, 2451544.4999999995, 51543.99999999999},
        {2000, 2, 28, 23, 59, 59.99, 2451603.4999999, 51602.9999999},
        {9999, 12, 31, 23, 59, 59.999, 5373484.49999999, 2973483.99999999},
        {1582, 10, 15, 23, 59, 59.99999, 2299161.4999999995, -100839.0000000001},
        // Midnight itself and after it: the next day, in twelve digits.
        {2024, 3, 1, 0, 0, 0.0, 2460370.5, 60370.0},
        {2024, 3, 1, 0, 0, 1e-05, 2460370.5, 60370.0},
        {2024, 2, 29, 12, 0, 0.0, 2460370.0, 60369.5},
    };
    const Turnover jd_days = turnover("julian_date", "JD");
    const Turnover mjd_days = turnover("julian_date", "MJD");
    for (const Case& c : cases) {
        const std::string request =
            request_of("julian_date", date_inputs(c.year, c.month, c.day, c.hour, c.minute, c.second));
        const Answer a = answer_of(request);
        EXPECT_EQ(a.values.at("JD"), c.jd) << request << " JD " << a.texts.at("JD");
        EXPECT_EQ(a.values.at("MJD"), c.mjd) << request << " MJD " << a.texts.at("MJD");
        EXPECT_TRUE(same_turn(a.values.at("JD"), c.jd, jd_days)) << request;
        EXPECT_TRUE(same_turn(a.values.at("MJD"), c.mjd, mjd_days)) << request;
        // The calendar date of the answer is the date typed.
        const Answer back = answer_of(request_of("calendar_date_from_julian_date", {{"jd", a.texts.at("JD")}}));
        EXPECT_EQ(back.values.at("day"), c.day) << request;
        EXPECT_EQ(back.values.at("month"), c.month) << request;
    }
}

// ---- numbers that wrap stay below their period -------------------------------------------

TEST(AnswerSides, AWrappingNumberStaysBelowItsPeriod) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double reference;  // NAN: only below the period and within 1e-9 of it
    };
    const Case cases[] = {
        // erfa.gmst82(2460500.25, 0) = 13.14528124203315 h; plus 162.82078136920279 / 15.
        {"sidereal_time", {{"jd", "2460500.25"}, {"lon", "162.82078136920279 deg"}}, "lmst_h", 23.99999999998},
        // GMST + lon / 15 comes out 9e-16 h below 0, whose float modulo is 24 itself.
        {"sidereal_time", {{"jd", "2460000.5"}, {"lon", "-2.6983129667257426 rad"}}, "lmst_h", NAN},
        {"sidereal_time", {{"jd", "2460000.25"}, {"lon", "-1.1232159419580632 rad"}}, "lmst_h", NAN},
        // One period of an orbit of P = 31558196.0204 s, less a few units in the last place.
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}},
         "mean_anomaly", NAN},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}}, "E",
         NAN},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}}, "nu",
         NAN},
        // Past the snap to north (1e-10 deg) and short of a full turn by 1.7e-10 deg.
        {"altaz_from_hadec", {{"H", "1e-12 rad"}, {"dec", "1.0471975511965976 rad"}, {"lat", "0.7853981633974483 rad"}},
         "az_deg", NAN},
        {"position_angle", {{"ra1", "0 rad"}, {"dec1", "0 rad"}, {"ra2", "-3e-13 rad"}, {"dec2", "0.1 rad"}}, "pa_deg",
         NAN},
    };
    for (const Case& c : cases) {
        const std::string request = request_of(c.key, c.inputs);
        const Answer a = answer_of(request);
        const double y = a.values.at(c.symbol);
        const Turnover turn = turnover(c.key, c.symbol);
        ASSERT_TRUE(turn.wraps) << c.key << " " << c.symbol;
        EXPECT_LT(y, turn.every) << request << " " << c.symbol << " = " << a.texts.at(c.symbol);
        EXPECT_GT(y, turn.every - 1e-9) << request << " " << c.symbol << " = " << a.texts.at(c.symbol);
        if (!std::isnan(c.reference)) EXPECT_NEAR(y, c.reference, 1e-11) << request;
    }
}

// ---- the texts state the answer's value ----------------------------------------------------

// Every number written "S = n" for the symbol S in a figure's title, caption or drawn texts.
std::vector<std::string> written(const std::string& figures_reply, const std::string& symbol) {
    std::vector<std::string> out;
    const auto reply = parse_json(figures_reply);
    if (!reply || !reply->is_array()) return out;
    const std::regex text(R"re(<text class="([^"]*)"[^>]*>([^<]*)</text>)re");
    const std::regex stated("(^|[^A-Za-z0-9_])" + symbol + R"( = (-?[0-9]+(\.[0-9]+)?(e[+-][0-9]+)?))");
    for (const Json& figure : reply->items()) {
        std::vector<std::string> texts{figure.find("title")->as_string(), figure.find("caption")->as_string()};
        const std::string& svg = figure.find("svg")->as_string();
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
            if ((*it)[1] != "velp-t") texts.push_back((*it)[2]);
        for (const std::string& t : texts)
            for (auto it = std::sregex_iterator(t.begin(), t.end(), stated); it != std::sregex_iterator(); ++it)
                out.push_back((*it)[2]);
    }
    return out;
}

TEST(AnswerSides, TheCardTheExplanationAndTheFiguresStateTheAnswer) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        const char* figure_text;  // how the figures write it: the card's digits for a day count
    };
    const Case cases[] = {
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.5), "JD", "2460370.49999"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.5), "MJD", "60369.9999942"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.9), "JD", "2460370.499999"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.99999), "JD", "2460370.4999999995"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.9999999), "MJD", "60369.99999999999"},
        {"sidereal_time", {{"jd", "2460500.25"}, {"lon", "162.82078136920279 deg"}}, "lmst_h", "23.99999999998"},
        {"sidereal_time", {{"jd", "2460000.5"}, {"lon", "-2.6983129667257426 rad"}}, "lmst_h", "23.999999999999996"},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}}, "nu",
         nullptr},
        {"position_angle", {{"ra1", "0 rad"}, {"dec1", "0 rad"}, {"ra2", "-3e-13 rad"}, {"dec2", "0.1 rad"}}, "pa_deg",
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string request = request_of(c.key, c.inputs);
        const Answer a = answer_of(request);
        const double y = a.values.at(c.symbol);
        const Turnover turn = turnover(c.key, c.symbol);
        const bool days = !turn.wraps;
        // The card and the explanation: a day count to its last digit, any other number by
        // the engine's value text with the output's turnover, which both print.
        const std::string card =
            days ? *day_count_text(y) : *value_text(Json::number_text(a.texts.at(c.symbol)), turn);
        const double shown = *decimal_to_f64(card);
        EXPECT_TRUE(same_turn(shown, y, turn)) << request << ": the card says " << card;
        if (turn.wraps) EXPECT_LT(shown, turn.every) << request << ": the card says " << card;
        if (days) EXPECT_EQ(shown, y) << request << ": the card says " << card;
        if (c.figure_text) EXPECT_EQ(card, c.figure_text) << request;

        compute_json(astronomy_model(), request);
        const auto texts = written(figures_json(astronomy_model(), request), c.symbol);
        // The heading leaves out what does not fit; the primary output is always written.
        if (capability(c.key).primary == c.symbol) EXPECT_FALSE(texts.empty()) << request << " writes no " << c.symbol;
        for (const std::string& n : texts) {
            const double x = *decimal_to_f64(n);
            EXPECT_TRUE(same_turn(x, y, turn)) << request << ": " << c.symbol << " = " << n;
            if (turn.wraps) EXPECT_LT(x, turn.every) << request << ": " << c.symbol << " = " << n;
            if (days) EXPECT_EQ(n, card) << request;
        }
    }
}

}  // namespace
}  // namespace vel::astro

// An answer is never rounded across a boundary of its own value: a Julian date stays on the
// calendar day of its instant, a sidereal time below 24 h, an angle that wraps below 360
// deg. It keeps twelve significant digits, and more (up to the double itself) only where
// twelve would cross. (What the card, the explanation and the figures write of it is held
// in figure_numbers_test.cpp; every such output driven to its boundaries against its
// reference in edges/edge_sides.py.) References: erfa on Debian's python3-erfa (cal2jd
// and the time of day added exactly, for dtf2d's instant without its rounding; gmst82 for
// the sidereal time).
#include "astronomy.hpp"
#include "request_support.hpp"
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vel::astro {
namespace {

using request_support::Inputs;
using request_support::request_text;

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

Inputs date_inputs(int year, int month, int day, int hour, int minute, double second) {
    return {{"year", std::to_string(year)}, {"month", std::to_string(month)}, {"day", std::to_string(day)},
            {"hour", std::to_string(hour)}, {"minute", std::to_string(minute)}, {"second", format_float(second)}};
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
    for (const Case& c : cases) {
        const std::string request =
            request_text("julian_date", date_inputs(c.year, c.month, c.day, c.hour, c.minute, c.second));
        const Answer a = answer_of(request);
        EXPECT_EQ(a.values.at("JD"), c.jd) << request << " JD " << a.texts.at("JD");
        EXPECT_EQ(a.values.at("MJD"), c.mjd) << request << " MJD " << a.texts.at("MJD");
        // The calendar date of the answer is the date typed.
        const Answer back = answer_of(request_text("calendar_date_from_julian_date", {{"jd", a.texts.at("JD")}}));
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
        double period;
        double reference;  // NAN: only below the period and within 1e-9 of it
    };
    const Inputs kepler = {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}};
    const Case cases[] = {
        // erfa.gmst82(2460500.25, 0) = 13.14528124203315 h; plus 162.82078136920279 / 15.
        {"sidereal_time", {{"jd", "2460500.25"}, {"lon", "162.82078136920279 deg"}}, "lmst_h", 24, 23.99999999998},
        // GMST + lon / 15 comes out 9e-16 h below 0, whose float modulo is 24 itself.
        {"sidereal_time", {{"jd", "2460000.5"}, {"lon", "-2.6983129667257426 rad"}}, "lmst_h", 24, NAN},
        {"sidereal_time", {{"jd", "2460000.25"}, {"lon", "-1.1232159419580632 rad"}}, "lmst_h", 24, NAN},
        // One period of an orbit of P = 31558196.0204 s, less a few units in the last place.
        {"kepler_position_at_time", kepler, "mean_anomaly", 360, NAN},
        {"kepler_position_at_time", kepler, "E", 360, NAN},
        {"kepler_position_at_time", kepler, "nu", 360, NAN},
        // Short of a full turn by 1.7e-10 deg: a hair west of north.
        {"altaz_from_hadec", {{"H", "1e-12 rad"}, {"dec", "1.0471975511965976 rad"}, {"lat", "0.7853981633974483 rad"}},
         "az_deg", 360, NAN},
        {"position_angle", {{"ra1", "0 rad"}, {"dec1", "0 rad"}, {"ra2", "-3e-13 rad"}, {"dec2", "0.1 rad"}}, "pa_deg",
         360, NAN},
    };
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        const Answer a = answer_of(request);
        const double y = a.values.at(c.symbol);
        EXPECT_LT(y, c.period) << request << " " << c.symbol << " = " << a.texts.at(c.symbol);
        EXPECT_GT(y, c.period - 1e-9) << request << " " << c.symbol << " = " << a.texts.at(c.symbol);
        if (!std::isnan(c.reference)) EXPECT_NEAR(y, c.reference, 1e-11) << request;
    }
}

}  // namespace
}  // namespace vel::astro

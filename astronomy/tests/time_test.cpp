// The Time procedures: Julian dates from calendar dates and back, and mean sidereal time.
// The order of the calendar refusals, the inclusive and exclusive ends of every range,
// the exactness of the rational arithmetic (a float input taken at the value it holds),
// the bounds the engine checks before the procedure ever runs, and agreement with ERFA.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

const char* const gregorian_message = "the date must be in the Gregorian calendar (on or after 1582-10-15)";
const char* const year_message = "the year must be at most 9999";
const char* const month_message = "the month must be 1 to 12";
const char* const time_message = "the time must be 0-23 h, 0-59 min, 0 <= s < 60";
const char* const era_message = "the Julian date must lie in the Gregorian era (JD 2299160.5 to 5373484.5)";
const char* const sidereal_date_message = "the Julian date must lie between 2299160.5 and 5373484.5";
const char* const longitude_message = "the longitude must lie between -180 and 360 degrees (east positive)";

Outcome jd_of(int year, int month, int day, int hour, int minute, double second) {
    return run("julian_date", {{"year", year}, {"month", month}, {"day", day}, {"hour", hour}, {"minute", minute},
                               {"second", second}});
}
Outcome date_of(double jd) { return run("calendar_date_from_julian_date", {{"jd", jd}}); }
Outcome sidereal(double jd, double lon) { return run("sidereal_time", {{"jd", jd}, {"lon", lon}}); }

// ---- julian_date --------------------------------------------------------------------------------

TEST(JulianDate, NoonOfTheFirstDayOf2000IsTheEpoch) {
    Outcome r = run("julian_date", {{"year", 2000}, {"month", 1}, {"day", 1}, {"hour", 12}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"JD", "MJD"}));
    EXPECT_EQ(r.text("JD"), "2451545.0");
    EXPECT_EQ(r.text("MJD"), "51544.5");
    EXPECT_EQ(r.residual, 0.0);
    // Without a time of day the date is taken at midnight, half a day earlier.
    Outcome midnight = run("julian_date", {{"year", 2000}, {"month", 1}, {"day", 1}});
    EXPECT_EQ(midnight.text("JD"), "2451544.5");
    EXPECT_EQ(midnight.text("MJD"), "51544.0");
    EXPECT_EQ(midnight.residual, 0.0);
    // A day is required.
    EXPECT_TRUE(run("julian_date", {{"year", 2000}, {"month", 1}}).no_answer);
}

TEST(JulianDate, TheModifiedDateIsRoundedOnceFromTheExactDifference) {
    // 1969-07-20 20:17:40: JD 2440423.345601851..., MJD 40422.845601851...; each keeps
    // twelve digits of its own, so the MJD has two more decimals than JD - 2400000.5.
    Outcome r = jd_of(1969, 7, 20, 20, 17, 40.0);
    EXPECT_EQ(r.text("JD"), "2440423.3456");
    EXPECT_EQ(r.text("MJD"), "40422.8456019");
    Outcome sputnik = jd_of(1957, 10, 4, 19, 26, 24.0);
    EXPECT_EQ(sputnik.text("JD"), "2436116.31");
    EXPECT_EQ(sputnik.text("MJD"), "36115.81");
}

TEST(JulianDate, TheGregorianEraStartsOn1582October15) {
    Outcome first = jd_of(1582, 10, 15, 0, 0, 0.0);
    EXPECT_EQ(first.text("JD"), "2299160.5");
    EXPECT_EQ(first.text("MJD"), "-100840.0");
    EXPECT_EQ(jd_of(1582, 10, 14, 23, 59, 59.0).error, gregorian_message);
    EXPECT_EQ(jd_of(1582, 9, 30, 0, 0, 0.0).error, gregorian_message);
    EXPECT_EQ(jd_of(-4712, 1, 1, 0, 0, 0.0).error, gregorian_message);
    // The calendar is checked before the month: month 0 of 1500 is a calendar refusal,
    // and month 13 of 1582 passes the calendar test (13 > 10) to be refused as a month.
    EXPECT_EQ(jd_of(1500, 0, 1, 0, 0, 0.0).error, gregorian_message);
    EXPECT_EQ(jd_of(1582, 13, 1, 0, 0, 0.0).error, month_message);
}

TEST(JulianDate, TheLastDayIsTheEndOf9999) {
    Outcome last = jd_of(9999, 12, 31, 23, 59, 59.999);
    ASSERT_TRUE(last.answered);
    // A millisecond before the year 10000: still 31 December, which twelve digits
    // (5373484.5, 2973484.0) would not say.
    EXPECT_EQ(last.text("JD"), "5373484.49999999");
    EXPECT_EQ(last.text("MJD"), "2973483.99999999");
    EXPECT_EQ(jd_of(10000, 1, 1, 0, 0, 0.0).error, year_message);
    EXPECT_EQ(jd_of(10000, 13, 40, 30, 70, 99.0).error, year_message);
}

TEST(JulianDate, EachFieldHasItsRangeAndItsOwnMessage) {
    struct Case {
        int year, month, day, hour, minute;
        double second;
        const char* message;  // null when the date is valid
    };
    const Case cases[] = {
        {2023, 0, 1, 0, 0, 0.0, month_message},
        {2023, 13, 1, 0, 0, 0.0, month_message},
        {2023, 2, 29, 0, 0, 0.0, "day must be 1 to 28 in that month"},
        {1900, 2, 29, 0, 0, 0.0, "day must be 1 to 28 in that month"},  // not a leap year: divisible by 100
        {2024, 2, 29, 0, 0, 0.0, nullptr},
        {2000, 2, 29, 0, 0, 0.0, nullptr},  // a leap year: divisible by 400
        {2024, 2, 30, 0, 0, 0.0, "day must be 1 to 29 in that month"},
        {2023, 1, 0, 0, 0, 0.0, "day must be 1 to 31 in that month"},
        {2023, 4, 31, 0, 0, 0.0, "day must be 1 to 30 in that month"},
        {2023, 12, 31, 0, 0, 0.0, nullptr},
        {2023, 5, 1, 24, 0, 0.0, time_message},
        {2023, 5, 1, -1, 0, 0.0, time_message},
        {2023, 5, 1, 0, 60, 0.0, time_message},
        {2023, 5, 1, 0, -1, 0.0, time_message},
        {2023, 5, 1, 0, 0, 60.0, time_message},
        {2023, 5, 1, 0, 0, -0.5, time_message},
        {2023, 5, 1, 0, 0, nan, time_message},
        {2023, 5, 1, 23, 59, 59.999, nullptr},
        {2023, 5, 32, 24, 60, 60.0, "day must be 1 to 31 in that month"},  // the day before the time
    };
    for (const Case& c : cases) {
        Outcome r = jd_of(c.year, c.month, c.day, c.hour, c.minute, c.second);
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                                        << ":" << c.second);
        if (c.message) {
            EXPECT_EQ(r.error, c.message);
        } else {
            EXPECT_TRUE(r.answered) << r.error.value_or("");
            EXPECT_EQ(r.residual, 0.0);
        }
    }
}

TEST(JulianDate, AFloatYearIsTruncatedLikeInt) {
    Outcome r = run("julian_date", {{"year", 2000.9}, {"month", 1.5}, {"day", 1.99}, {"hour", 12.7}});
    EXPECT_EQ(r.text("JD"), "2451545.0");
}

// ERFA's cal2jd (pyerfa 2.0.0.1) gives the exact MJD of 0 h; the time of day is added as
// an exact fraction, and both dates rounded as the outputs are.
struct JulianRow {
    int year, month, day, hour, minute;
    double second, JD, MJD;
};
constexpr JulianRow erfa_julian_dates[] = {
    {1582, 10, 15, 0, 0, 0.0, 2299160.5, -100840.0},
    {1600, 2, 29, 6, 0, 0.0, 2305506.75, -94493.75},
    {1700, 3, 1, 0, 0, 0.0, 2342031.5, -57969.0},
    {1858, 11, 17, 0, 0, 0.0, 2400000.5, 0.0},
    {1900, 1, 1, 12, 0, 0.0, 2415021.0, 15020.5},
    {1957, 10, 4, 19, 26, 24.0, 2436116.31, 36115.81},
    {1969, 7, 20, 20, 17, 40.0, 2440423.3456, 40422.8456019},
    {1999, 12, 31, 23, 59, 59.5, 2451544.49999, 51543.9999942},
    {2000, 2, 29, 0, 0, 0.0, 2451603.5, 51603.0},
    {2000, 3, 1, 0, 0, 0.0, 2451604.5, 51604.0},
    {2023, 2, 24, 18, 0, 0.0, 2460000.25, 59999.75},
    {2024, 12, 31, 23, 59, 0.25, 2460676.49931, 60675.9993084},
    {2100, 3, 1, 1, 2, 3.0, 2488128.54309, 88128.0430903},
    {4000, 6, 15, 9, 30, 0.0, 3182195.89583, 782195.395833},
    {9999, 12, 31, 0, 0, 0.0, 5373483.5, 2973483.0},
};

TEST(JulianDate, AgreesWithErfa) {
    for (const JulianRow& row : erfa_julian_dates) {
        SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
        Outcome r = jd_of(row.year, row.month, row.day, row.hour, row.minute, row.second);
        EXPECT_EQ(r["JD"], row.JD);
        EXPECT_EQ(r["MJD"], row.MJD);
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- calendar_date_from_julian_date ---------------------------------------------------------------

TEST(CalendarDate, TheEpochAndItsMidnight) {
    Outcome noon = date_of(2451545.0);
    EXPECT_EQ(noon.order, (std::vector<std::string>{"year", "month", "day", "hours"}));
    // The date is made of ints; only the hours are a float.
    EXPECT_EQ(noon.text("year"), "2000");
    EXPECT_EQ(noon.text("month"), "1");
    EXPECT_EQ(noon.text("day"), "1");
    EXPECT_EQ(noon.text("hours"), "12.0");
    EXPECT_EQ(noon.residual, 0.0);
    Outcome midnight = date_of(2451544.5);
    EXPECT_EQ(midnight.text("day"), "1");
    EXPECT_EQ(midnight.text("hours"), "0.0");
    Outcome evening = date_of(2460000.25);
    EXPECT_EQ(evening.text("year"), "2023");
    EXPECT_EQ(evening.text("month"), "2");
    EXPECT_EQ(evening.text("day"), "24");
    EXPECT_EQ(evening.text("hours"), "18.0");
}

TEST(CalendarDate, BothEndsOfTheEraAreIncluded) {
    Outcome first = date_of(2299160.5);
    EXPECT_EQ(first.text("year") + "-" + first.text("month") + "-" + first.text("day"), "1582-10-15");
    EXPECT_EQ(first.text("hours"), "0.0");
    // The inclusive upper bound is the first instant of the year 10000.
    Outcome last = date_of(5373484.5);
    EXPECT_EQ(last.text("year") + "-" + last.text("month") + "-" + last.text("day"), "10000-1-1");
    EXPECT_EQ(last.text("hours"), "0.0");
    for (double jd : {std::nextafter(2299160.5, 0.0), std::nextafter(5373484.5, 1e7), 1000000.0, 0.0, -2451545.0,
                      nan, inf, -inf})
        EXPECT_EQ(date_of(jd).error, era_message) << jd;
}

TEST(CalendarDate, TheFloatIsTakenAtTheValueItHolds) {
    // 2451545.1 holds 2451545.100000000093132..., so the hours are not 14.4 but the
    // exact 24 (x - floor x) of that value.
    Outcome r = date_of(2451545.1);
    EXPECT_EQ(r.text("hours"), "14.4000000022");
    EXPECT_EQ(date_of(2436116.31).text("hours"), "19.4400000013");
}

// ERFA's jd2cal (pyerfa 2.0.0.1), the fraction of the day times 24.
struct CalendarRow {
    double jd;
    int year, month, day;
    double hours;
};
constexpr CalendarRow erfa_calendar_dates[] = {
    {2299160.5, 1582, 10, 15, 0.0},
    {2299161.25, 1582, 10, 15, 18.0},
    {2305447.5, 1600, 1, 1, 0.0},
    {2400000.5, 1858, 11, 17, 0.0},
    {2415020.0, 1899, 12, 31, 12.0},
    {2436116.31, 1957, 10, 4, 19.440000001341105},
    {2440423.345601852, 1969, 7, 20, 20.29444444924593},
    {2451544.5, 2000, 1, 1, 0.0},
    {2451545.0, 2000, 1, 1, 12.0},
    {2451604.5, 2000, 3, 1, 0.0},
    {2460000.25, 2023, 2, 24, 18.0},
    {2460676.999, 2025, 1, 1, 11.975999996066093},
    {3000000.75, 3501, 8, 16, 6.0},
    {5373484.0, 9999, 12, 31, 12.0},
};

TEST(CalendarDate, AgreesWithErfa) {
    for (const CalendarRow& row : erfa_calendar_dates) {
        SCOPED_TRACE(exact(row.jd));
        Outcome r = date_of(row.jd);
        EXPECT_EQ(r.text("year"), std::to_string(row.year));
        EXPECT_EQ(r.text("month"), std::to_string(row.month));
        EXPECT_EQ(r.text("day"), std::to_string(row.day));
        EXPECT_TRUE(rounds_to(r["hours"], row.hours, 1e-11));
        EXPECT_EQ(r.residual, 0.0);
    }
}

TEST(CalendarDate, InvertsJulianDate) {
    for (const JulianRow& row : erfa_julian_dates) {
        // Whole hours are exact in a Julian date, so they come back exactly.
        if (row.minute != 0 || row.second != 0.0) continue;
        Outcome back = date_of(jd_of(row.year, row.month, row.day, row.hour, 0, 0.0)["JD"]);
        EXPECT_EQ(back.text("year"), std::to_string(row.year));
        EXPECT_EQ(back.text("month"), std::to_string(row.month));
        EXPECT_EQ(back.text("day"), std::to_string(row.day));
        EXPECT_EQ(back["hours"], row.hour);
    }
}

// ---- sidereal_time ------------------------------------------------------------------------------

TEST(SiderealTime, MeeusExample12a) {
    // 1987 April 10, 0h UT: 13h 10m 46.3668s.
    Outcome r = run("sidereal_time", {{"jd", 2446895.5}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"gmst_h", "lmst_h"}));
    EXPECT_EQ(r.text("gmst_h"), "13.1795463409");
    EXPECT_EQ(r.text("lmst_h"), "13.1795463409");
    EXPECT_EQ(r.residual, 0.0);
}

TEST(SiderealTime, TheEpochAndThePrecedingMidnight) {
    Outcome noon = run("sidereal_time", {{"jd", 2451545.0}});
    EXPECT_EQ(noon.text("gmst_h"), "18.6973745583");
    EXPECT_EQ(noon.text("lmst_h"), noon.text("gmst_h"));
    Outcome midnight = run("sidereal_time", {{"jd", 2451544.5}});
    // Half a solar day is 12.03285 sidereal hours.
    const double advance = std::fmod(noon["gmst_h"] - midnight["gmst_h"] + 24.0, 24.0);
    EXPECT_NEAR(advance, 12 * 1.00273790935, 1e-9);
}

TEST(SiderealTime, LocalTimeFollowsTheEastLongitude) {
    const double jd = 2451545.0;
    const double gmst = sidereal(jd, 0.0)["gmst_h"];
    // gmst is the rounded output, so the local times agree with it to 1e-10 h.
    EXPECT_NEAR(sidereal(jd, -75 * DEG)["lmst_h"], gmst - 5, 1e-9);
    EXPECT_NEAR(sidereal(jd, 90 * DEG)["lmst_h"], gmst + 6 - 24, 1e-9);
    // Both ends of the range are taken: -180 and 360 degrees.
    EXPECT_NEAR(sidereal(jd, -pi)["lmst_h"], gmst - 12, 1e-9);
    EXPECT_NEAR(sidereal(jd, 2 * pi)["lmst_h"], gmst, 1e-9);
    EXPECT_EQ(sidereal(jd, std::nextafter(-pi, -4.0)).error, longitude_message);
    EXPECT_EQ(sidereal(jd, std::nextafter(2 * pi, 7.0)).error, longitude_message);
    EXPECT_EQ(sidereal(jd, nan).error, longitude_message);
}

TEST(SiderealTime, TheDateMustLieInTheGregorianEra) {
    EXPECT_TRUE(sidereal(2299160.5, 0.0).answered);
    EXPECT_TRUE(sidereal(5373484.5, 0.0).answered);
    for (double jd : {100.0, std::nextafter(2299160.5, 0.0), std::nextafter(5373484.5, 1e7), nan, inf})
        EXPECT_EQ(sidereal(jd, 0.0).error, sidereal_date_message) << jd;
    // With both out of range, the date is named.
    EXPECT_EQ(sidereal(100.0, 10.0).error, sidereal_date_message);
}

// ERFA's gmst82 (pyerfa 2.0.0.1) with the date in one part, in hours.
struct SiderealRow {
    double jd, gmst_h;
};
constexpr SiderealRow erfa_gmst82[] = {
    {2299160.5, 1.5390856528266759},  {2415020.0, 18.646063515055506}, {2436116.31, 20.320868257955276},
    {2446895.5, 13.179546340863903},  {2451544.5, 6.664519646123794},  {2451545.0, 18.697374558333337},
    {2455197.5, 6.702508507676129},   {2460000.25, 4.290368863733811}, {2460676.75, 12.743065313887415},
    {2469807.5, 6.7230494772850165},  {2488069.5, 6.715882413138258},  {3000000.0, 9.58495182568273},
    {5373484.5, 6.993512403971949},
};

TEST(SiderealTime, AgreesWithErfa) {
    for (const SiderealRow& row : erfa_gmst82) {
        SCOPED_TRACE(exact(row.jd));
        Outcome r = sidereal(row.jd, 0.0);
        // Ten decimals of an hour are what twelve significant digits keep.
        EXPECT_NEAR(r["gmst_h"], row.gmst_h, 1e-10);
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- through the compute entry, as the desktop asks -----------------------------------------------

TEST(TimeRequests, WorkedExamplesSolve) {
    const Reply jd = ask("julian_date", {{"year", "2000"}, {"month", "1"}, {"day", "1"}, {"hour", "12"}});
    EXPECT_EQ(jd.outcome, "SOLVED");
    EXPECT_EQ(jd.texts(), (std::map<std::string, std::string>{{"JD", "2451545.0"}, {"MJD", "51544.5"}}));
    const Reply date = ask("calendar_date_from_julian_date", {{"jd", "2451545"}});
    EXPECT_EQ(date.outcome, "SOLVED");
    EXPECT_EQ(date.texts(), (std::map<std::string, std::string>{
                                      {"year", "2000"}, {"month", "1"}, {"day", "1"}, {"hours", "12.0"}}));
    const Reply gmst = ask("sidereal_time", {{"jd", "2451545"}});
    EXPECT_EQ(gmst.outcome, "SOLVED");
    EXPECT_EQ(gmst.text("gmst_h"), "18.6973745583");
    const Reply local = ask("sidereal_time", {{"jd", "2451545"}, {"lon", "-75 deg"}});
    EXPECT_EQ(local.text("lmst_h"), "13.6973745583");
}

TEST(TimeRequests, TheEnginesBoundsRefuseBeforeTheProcedure) {
    struct Case {
        Inputs inputs;
        const char* message;
    };
    const Case cases[] = {
        {{{"year", "2023"}, {"month", "13"}, {"day", "1"}}, "month: must be at most 12, got 13."},
        {{{"year", "1500"}, {"month", "0"}, {"day", "1"}}, "month: must be at least 1, got 0."},
        {{{"year", "2023"}, {"month", "5"}, {"day", "1"}, {"hour", "24"}}, "hour: must be at most 23, got 24."},
        {{{"year", "2023"}, {"month", "5"}, {"day", "1"}, {"minute", "60"}}, "minute: must be at most 59, got 60."},
        // The procedure's own checks, for what the engine does not bound.
        {{{"year", "2023"}, {"month", "2"}, {"day", "29"}},
         "Julian date of a calendar date: day must be 1 to 28 in that month."},
        {{{"year", "2023"}, {"month", "5"}, {"day", "1"}, {"second", "60"}},
         "Julian date of a calendar date: the time must be 0-23 h, 0-59 min, 0 <= s < 60."},
        {{{"year", "1582"}, {"month", "10"}, {"day", "14"}},
         "Julian date of a calendar date: the date must be in the Gregorian calendar (on or after 1582-10-15)."},
        {{{"year", "10000"}, {"month", "1"}, {"day", "1"}},
         "Julian date of a calendar date: the year must be at most 9999."},
    };
    for (const Case& c : cases) {
        const Reply reply = ask("julian_date", c.inputs);
        EXPECT_EQ(reply.outcome, "INVALID_INPUT") << c.message;
        EXPECT_EQ(reply.message, c.message);
    }
    const Reply early = ask("sidereal_time", {{"jd", "100"}});
    EXPECT_EQ(early.message,
              "Greenwich and local mean sidereal time: the Julian date must lie between 2299160.5 and 5373484.5.");
    const Reply julian = ask("calendar_date_from_julian_date", {{"jd", "1000000"}});
    EXPECT_EQ(julian.message,
              "Calendar date from a Julian date: the Julian date must lie in the Gregorian era (JD 2299160.5 to "
              "5373484.5).");
}

}  // namespace
}  // namespace vel::astro

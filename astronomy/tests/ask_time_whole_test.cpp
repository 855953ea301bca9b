// A time, a date or a span is read whole or goes on no input: the twelve-hour clock, a zone's
// offset taken off the time (the date carried over midnight), 24:00 as the next day's start, a
// span written in several units as their sum, a year before the era, an angle from the horizon.
#include "ask_support.hpp"

#include <algorithm>

namespace vel::astro {
namespace {

// Solved plainly and as the capability, with these values on the form and this answer.
struct Timed {
    const char* question;
    const char* placed;
    double jd;
};

void expect_julian_date(const Timed& c) {
    expect_read_both({c.question, "julian_date", "JD", c.placed, "", ""});
    for (const Json& r : {ask(c.question), ask_as(c.question, "julian_date")})
        EXPECT_NEAR(output_value(r, "JD"), c.jd, 1e-5) << c.question << ": " << write_json(r);
}

TEST(AskTimeWhole, TwelveHourClockIsReadOnTheTwentyFourHourClock) {
    for (const Timed& c : std::initializer_list<Timed>{
             {"What is the Julian date of 2025-07-14 8:30 pm?", "year=2025; month=7; day=14; hour=20; minute=30", 2460871.35417},
             {"What is the Julian date of 2025-07-14 8:30 PM?", "hour=20; minute=30", 2460871.35417},
             {"What is the Julian date of 2025-07-14 8.30 p.m.?", "hour=20; minute=30", 2460871.35417},
             {"What is the Julian date of 2025-07-14 8:30pm?", "hour=20; minute=30", 2460871.35417},
             {"What is the Julian date of 2025-07-14 20:30?", "hour=20; minute=30", 2460871.35417},
             {"What is the Julian date of 2025-07-14 8 pm?", "hour=20; minute=0", 2460871.33333},
             // (12 am is the day's start, 12 pm its noon.)
             {"What is the Julian date of 2025-07-14 12:30 am?", "day=14; hour=0; minute=30", 2460870.52083},
             {"What is the Julian date of 2025-07-14 12:30 pm?", "day=14; hour=12; minute=30", 2460871.02083},
         })
        expect_julian_date(c);
}

TEST(AskTimeWhole, TimeNoTwelveHourClockHasIsRefusedWithNoHour) {
    for (const char* q : {"What is the Julian date of 2025-07-14 13:15 pm?", "What is the Julian date of 2025-07-14 0:30 am?"})
        expect_read_both({q, "julian_date", "", "", "hour", "has no reading"});
    // A time apart from the date in words is left off whole, never on the hour.
    expect_read_both({"Julian date for 13:15 pm UT on 2 May 2025?", "julian_date", "", "", "hour", ""});
}

TEST(AskTimeWhole, ZoneOffsetIsTakenOffTheTimeAcrossMidnight) {
    for (const Timed& c : std::initializer_list<Timed>{
             {"What is the Julian date of 2025-07-14 20:30 UTC+3?", "day=14; hour=17; minute=30", 2460871.22917},
             // (01:30 five hours east of Greenwich is 20:30 UT the day before.)
             {"What is the Julian date of 2025-07-14 01:30 UTC+5?", "day=13; hour=20; minute=30", 2460870.35417},
             {"What is the Julian date of 2025-07-14 20:30 GMT+1?", "day=14; hour=19; minute=30", 2460871.3125},
             {"What is the Julian date of 2025-07-14T20:30+02:00?", "day=14; hour=18; minute=30", 2460871.27083},
             {"What is the Julian date of 2025-07-14T20:30+02?", "day=14; hour=18; minute=30", 2460871.27083},
             {"What is the Julian date of 2025-07-14 20:30 -0500?", "day=15; hour=1; minute=30", 2460871.5625},
             {"What is the Julian date of 2025-07-14 20:30 UTC-5?", "day=15; hour=1; minute=30", 2460871.5625},
             {"What is the Julian date of 2025-07-14 20:30 UTC?", "day=14; hour=20; minute=30", 2460871.35417},
             // (An offset said apart from the stamp, and across the end of a month.)
             {"2025-03-01, 01:45 UT+3. What is the Julian date?", "year=2025; month=2; day=28; hour=22; minute=45", 2460735.44792},
             {"What is the Julian date of 2025-12-31 11:30 pm UTC-2?", "year=2026; month=1; day=1; hour=1; minute=30", 2461041.5625},
         })
        expect_julian_date(c);
}

TEST(AskTimeWhole, ZoneThisReaderDoesNotTurnIntoUniversalTimeLeavesTheTimeOff) {
    expect_read_both({"What is the Julian date of 2025-07-14 20:30 UTC+25?", "julian_date", "", "", "hour", "offset within 14 hours"});
    expect_read_both({"What is the Julian date of 2025-07-14 20:30 EST?", "julian_date", "", "", "hour", "EST"});
    // The date in words is another day in universal time for some hours of it: neither it nor the
    // time goes on the form, and the offset is listed as written.
    const char* q = "Fireball over Kazan at 23:10 local (UTC+3) on 12 August 2025. What Julian date is that?";
    expect_read_both({q, "julian_date", "", "", "day", ""});
    const Json r = ask(q);
    EXPECT_EQ(input(r, "hour"), "<none>") << write_json(r);
    const std::vector<std::string> listed = unplaced_of(r);
    EXPECT_NE(std::ranges::find(listed, "+3"), listed.end()) << write_json(r);
    EXPECT_EQ(std::ranges::find(listed, "3"), listed.end()) << write_json(r);
    // A date asked on a zone's clock is no date in universal time.
    const char* tokyo = "The event was at JD 2460871.3. What was the date in Tokyo (UTC+9) then?";
    EXPECT_NE(text(ask(tokyo), "outcome"), "SOLVED") << write_json(ask(tokyo));
    const Json as = ask_as(tokyo, "calendar_date_from_julian_date");
    EXPECT_NE(text(as, "outcome"), "SOLVED") << write_json(as);
    EXPECT_NE(text(as, "message").find("names a zone's time"), std::string::npos) << write_json(as);
}

TEST(AskTimeWhole, TwentyFourHundredIsTheNextDaysStart) {
    expect_julian_date({"What is the Julian date of 2025-07-14T24:00Z?", "year=2025; month=7; day=15; hour=0", 2460871.5});
    expect_julian_date({"What is the Julian date of 2025-12-31T24:00Z?", "year=2026; month=1; day=1; hour=0", 2461041.5});
    expect_read_both({"What is the Julian date of 2025-07-14T24:30Z?", "julian_date", "", "", "hour", "has no reading"});
    // Never the start of the day it is written on: the date in words stays off the form.
    for (const char* symbol : {"year", "day", "hour"})
        expect_read_both({"The campaign closes at 24:00 UT on 31 December 2024. Which Julian date is that?", "julian_date", "",
                          "", symbol, ""});
}

TEST(AskTimeWhole, SpanInSeveralUnitsIsOneValue) {
    for (const ReadBoth& c : std::initializer_list<ReadBoth>{
             {"What is the altitude of a star at declination 20° from latitude 50° when its hour angle is 1 hour, 30 minutes?",
              "altaz_from_hadec", "alt_deg", "H=1.5 h", "", ""},
             {"What is the altitude of a star at declination 20° from latitude 50° when its hour angle is 1 h 30 min?",
              "altaz_from_hadec", "alt_deg", "H=1.5 h", "", ""},
             {"What is the altitude of a star at declination 20° from latitude 50° when its hour angle is 2 h 30 m?",
              "altaz_from_hadec", "alt_deg", "H=2.5 h", "", ""},
             {"What is the altitude of a star at declination 20° from latitude 50° when its hour angle is 2h30m?",
              "altaz_from_hadec", "alt_deg", "H=2.5 h", "", ""},
             {"Hot Jupiter: P = 3d 12h, a = 0.045 au, Rs = 1.1 Rsun, Rp = 1.3 Rjup, i = 87.5°. Total transit duration in hours?",
              "transit_duration", "T14_h", "P=3.5 d", "", ""},
             {"Visual binary, period 40 yr 6 months, a1 = 6.2 au and a2 = 9.3 au. Total mass in solar masses?",
              "binary_star_masses", "M_total_Msun", "P=40.5 yr", "", ""},
         })
        expect_read_both(c);
    // Where it is not solved, the span is whole on the form or on none of it; in the first unit the sum
    // is short in (5 d 3 h 12 min is 123.2 h).
    expect_read_both({"Earth orbiter, a = 8000 km, e = 0.1. What's its true anomaly 5 d 3 h 12 min after perigee?",
                      "kepler_position_at_time", "", "t=123.2 h", "M", ""});
    expect_read_both({"A planet with a period of 3 d 12 h orbits a star of 1 Msun. What is its orbit's semi-major axis?",
                      "radial_velocity_semi_amplitude", "", "P=3.5 d", "e", ""});
    // A span on no input is listed whole, as written, never by its parts.
    const Json r = ask("We waited 1 hour, 30 minutes at zenith angle 30 degrees. What is the extinction in magnitudes?");
    EXPECT_EQ(joined(unplaced_of(r)), "1 hour, 30 minutes") << write_json(r);
    // Units that do not fall, or a list of two values, are no one span.
    EXPECT_EQ(input(ask("What is the altitude of a star at declination 20° from latitude 50° when its hour angle is "
                        "30 min 1 h?"),
                    "H"),
              "<none>");
}

TEST(AskTimeWhole, WeeksAreDaysAndMonthsNoValue) {
    // "A 3-week orbit" is a period of 21 days, never a pure number.
    expect_read_both({"A planet on a 3-week orbit circles a star of 0.9 Msun. What is the semi-major axis of its orbit?",
                      "radial_velocity_semi_amplitude", "", "P=21 d; M_star=0.9 Msun", "e", ""});
    // A month is of 28 to 31 days: a span of months alone is no value, and its number is on nothing.
    for (const char* symbol : {"P", "e"})
        expect_read_both({"A planet on a 6-month orbit around a star of 1 Msun. What is the semi-major axis of its orbit?",
                          "radial_velocity_semi_amplitude", "", "", symbol, "counts months"});
}

TEST(AskTimeWhole, AngleFromTheHorizonIsTheAltitude) {
    for (const char* q : {"A star is 40° from the horizon. What is the airmass?", "A star is 40° above the horizon. What is the airmass?"})
        expect_read_both({q, "airmass_extinction", "", "", "zen", "altitude"});
    EXPECT_TRUE(answers(ask("A star is 40° from the zenith. What is the airmass?"), "airmass_extinction", "X", 1.30540728933));
}

TEST(AskTimeWhole, YearBeforeTheEraIsOnNoInput) {
    for (const char* q : {"What is the Julian date of 1 January 100 BC at noon?", "What's the JD of noon on 21 June 500 BCE?"})
        expect_read_both({q, "julian_date", "", "", "year", "before the era"});
}

}  // namespace
}  // namespace vel::astro

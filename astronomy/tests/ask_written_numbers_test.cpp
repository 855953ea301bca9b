// How the reader takes numbers as they are written around it: a number in quotation marks keeps
// its sign, a date or a time stamp is one date or time (its parts read only by a capability that
// takes a date or a time), a heading is no place, a change said at a time counted from another is
// of another time, a number of a quantity no input takes goes on none, the message counts the
// values it lists as not placed, and a number that is no value is said to be none of the input it
// would stand on. Each question is read plainly and as the capability.
#include "ask_support.hpp"

#include <string>

namespace vel::astro {
namespace {

// The reply of both readings, the plain one and the capability's alone.
template <class Check>
void both_readings(const std::string& question, const char* key, Check check) {
    check(ask(question), question + ": ");
    check(ask_as(question, key), question + " as the capability: ");
}

TEST(AskWrittenNumbers, AQuotedNumberKeepsItsSign) {
    // Each kind of quotation mark, around the number or around the number and its unit, with the
    // ASCII hyphen-minus and with the minus sign. (10 ** ((10 + 2.5 + 5) / 5) pc.)
    const char* const quotes[][2] = {{"\"", "\""}, {"'", "'"}, {"\u2018", "\u2019"}, {"\u201c", "\u201d"},
                                     {"\u00ab", "\u00bb"}, {"`", "`"}};
    for (const auto& [open, close] : quotes)
        for (const char* minus : {"-", "\u2212"})
            for (const char* unit : {"", " mag"}) {
                const std::string q = std::string("What is the distance in parsecs of a star with apparent magnitude 10 and absolute magnitude ") +
                                      open + minus + "2.5" + unit + close + "?";
                both_readings(q, "distance_from_distance_modulus", [&](const Json& r, const std::string& label) {
                    EXPECT_TRUE(answers(r, "distance_from_distance_modulus", "d_pc", 3162.2776601683795)) << label;
                });
                // A form takes the value as typed, its marks and all.
                const Answer a = solve(astronomy_model(), "distance_from_distance_modulus",
                                       {{"m", InputValue::integer(10)},
                                        {"M", InputValue::text(std::string(open) + minus + "2.5" + unit + close)}},
                                       std::nullopt);
                EXPECT_EQ(a.outcome, "SOLVED") << open << minus << unit << ": " << a.message;
            }
    // After a symbol's "=" as well; the twin with no sign is another star.
    EXPECT_TRUE(answers(ask("For this Cepheid m = 12.3 and M = \u201c-5.1\u201d. Distance in parsecs?"),
                        "distance_from_distance_modulus", "d_pc", 30199.51720402013));
    EXPECT_TRUE(answers(ask("For this Cepheid m = 12.3 and M = \u201c5.1\u201d. Distance in parsecs?"),
                        "distance_from_distance_modulus", "d_pc", 275.4228703338169));
}

TEST(AskWrittenNumbers, ADateOrATimeStampIsOneDateOrTime) {
    // Where no input takes a date, it is no value, in no message.
    for (const char* q : {"Log 2026-03-04 21:15:30: zenith angle 35 deg. Airmass?",
                          "2026-03-04T21:15:30Z: zenith angle 35 deg. Airmass?",
                          "2026/03/04 21:15 UT: zenith angle 35 deg. Airmass?",
                          "04.03.2026 21:15:30 UT - zenith angle 35 deg. Airmass?",
                          "[2026-03-04 21:15:30] zenith angle 35 deg. Airmass?"})
        both_readings(q, "airmass_extinction", [&](const Json& r, const std::string& label) {
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << label << write_json(r);
            EXPECT_EQ(placed_of(r), listed("zen=35 deg")) << label << write_json(r);
        });
    // Where one does, it is read into its parts (the Julian date as erfa.dtf2d gives it).
    struct Dated {
        const char* question;
        const char* placed;
        double jd;
    };
    const Dated dated[] = {
        {"What is the Julian date of 2026-03-04T21:15:30Z?", "year=2026; month=3; day=4; hour=21; minute=15; second=30",
         2461104.3857638887},
        {"What is the Julian date of 2026-03-04 21:15:30 UT?", "year=2026; month=3; day=4; hour=21; minute=15; second=30",
         2461104.3857638887},
        {"What is the Julian date of 2026/03/04 at 21:15:30?", "year=2026; month=3; day=4; hour=21; minute=15; second=30",
         2461104.3857638887},
        {"What is the Julian date of 04.03.2026?", "year=2026; month=3; day=4", 2461103.5},
    };
    for (const Dated& c : dated)
        both_readings(c.question, "julian_date", [&](const Json& r, const std::string& label) {
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << label << write_json(r);
            EXPECT_EQ(placed_of(r), listed(c.placed)) << label << write_json(r);
            EXPECT_NEAR(output_value(r, "MJD"), c.jd - 2400000.5, 1e-6) << label;
        });
    // Where its parts are not sure, the form holds none and the stamp is listed whole.
    struct Unsure {
        const char* question;
        const char* says;
        const char* listed;
    };
    const Unsure unsure[] = {
        {"What is the Julian date of 04/03/2026?", "may give its day first or its month first", "04/03/2026"},
        {"Planned for 2026-03-04 21:00 UT, moved to 2026-03-05 02:00 UT. Julian date of the run?",
         "cannot tell which date the question means", "2026-03-04 21:00 UT, 2026-03-05 02:00 UT"},
        {"First was 2023-09-14 03:00, the second on the 17th at 05:00. Julian date of the second?",
         "cannot tell which date the question means", "2023-09-14 03:00, 17, 05:00"},
        {"JD for 2030-06-01 at 00:00 - no, make that 2031.", "", "2030-06-01, 00:00, 2031"},
        {"I started imaging at 2026-03-04 21:15 EST. What's the Julian date?", "is of EST", "2026-03-04 21:15"},
        // (Words the reader does not read take the stamp's parts off the form, as they take a number.)
        {"What is the Julian date of 2026-03-04T21:15:30Z, zorbled?", "this reader does not read 'zorbled'",
         "2026-03-04T21:15:30Z"},
    };
    for (const Unsure& c : unsure) {
        const Json r = ask(c.question);
        EXPECT_NE(text(r, "outcome"), "SOLVED") << c.question << ": " << write_json(r);
        EXPECT_EQ(text(r, "capability"), "julian_date") << c.question << ": " << write_json(r);
        EXPECT_TRUE(placed_of(r).empty()) << c.question << ": " << write_json(r);
        EXPECT_NE(text(r, "message").find(c.says), std::string::npos) << c.question << ": " << write_json(r);
        EXPECT_EQ(joined(unplaced_of(r)), c.listed) << c.question << ": " << write_json(r);
    }
}

TEST(AskWrittenNumbers, AHeadingIsNoPlace) {
    for (const char* q : {"Values:\n- Julian date: 2460000.5\nWhat is the Greenwich mean sidereal time?",
                          "Epoch: Julian date 2460000.5. What is the Greenwich mean sidereal time?",
                          "Data:\n* JD = 2460000.5\nWhat is the Greenwich mean sidereal time?",
                          "Inputs\nJulian date 2460000.5\nWhat is the Greenwich mean sidereal time?",
                          "What is the Greenwich mean sidereal time at Julian date 2460000.5?"})
        both_readings(q, "sidereal_time", [&](const Json& r, const std::string& label) {
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << label << write_json(r);
            EXPECT_EQ(placed_of(r), listed("jd=2460000.5")) << label << write_json(r);
        });
    // A name the reader does not know may be the place asked about: it still is one.
    EXPECT_TRUE(leaves_open({"Tokyo: what is the local sidereal time at JD 2460000.5?", "sidereal_time", "lon",
                             "the question names 'Tokyo'"}));
}

TEST(AskWrittenNumbers, AChangeAtARelativeTimeIsOfAnotherTime) {
    struct Timed {
        const char* question;
        const char* placed;  // "" where the form holds none of the values said at either time
        bool solved = true;
    };
    const Timed timed[] = {
        // Asked at the time counted from: the value before the change.
        {"At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. What was the magnetic pressure at 09:00?",
         "B=30 nT"},
        {"At 09:00 the field was 30 nT. Half an hour later it rose to 45 nT. Magnetic pressure at 09:00?", "B=30 nT"},
        {"At 09:00 the field was 30 nT. An hour after that it rose to 45 nT. Magnetic pressure at 09:00?", "B=30 nT"},
        {"Loop at 10:00: T = 1.5e6 K, n = 1e15 m^-3, B = 0.01 T. A flare began at 10:20; by then T had climbed to 1e7 K. "
         "Plasma beta at 10:00?",
         ""},
        // Asked at the later time as the question says it: the changed value.
        {"At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. What is the magnetic pressure two hours "
         "later?",
         "B=45 nT", false},
        // Asked at a time that may or may not be the later one: neither.
        {"At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. What was the magnetic pressure at 11:00?",
         ""},
        {"Start of pass: B = 50000 nT. Half an hour later the magnetometer read 42000 nT. Electron gyrofrequency half an "
         "hour later?",
         ""},
    };
    for (const Timed& c : timed) {
        const Json r = ask(c.question);
        const std::string label = std::string(c.question) + ": " + write_json(r);
        if (*c.placed) {
            if (c.solved) EXPECT_EQ(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(placed_of(r), listed(c.placed)) << label;
        } else {
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label;
            for (const auto& [symbol, value] : placed_of(r))
                EXPECT_TRUE(value != "1e7 K" && value != "45 nT" && value != "42000 nT" && value != "50000 nT" &&
                            value != "30 nT")
                    << symbol << " = " << value << " in " << label;
        }
    }
}

TEST(AskWrittenNumbers, ANumberOfAQuantityNoInputTakesGoesOnNone) {
    for (const char* q : {"Density parameter of matter 0.3, of the cosmological constant 0.7; Hubble parameter 70 km/s/Mpc. "
                          "What is the critical density?",
                          "Matter 0.3, dark energy 0.7, Hubble constant 70 km/s/Mpc. What is the critical density?"})
        both_readings(q, "critical_density", [&](const Json& r, const std::string& label) {
            EXPECT_NE(input(r, "H0"), "0.7") << label << write_json(r);
            EXPECT_NE(input(r, "z"), "0.7") << label << write_json(r);
            EXPECT_EQ(input(r, "Om"), "0.3") << label << write_json(r);
            EXPECT_TRUE(input(r, "H0") == "<none>" || input(r, "H0") == "70 km/s/Mpc") << label << write_json(r);
        });
}

TEST(AskWrittenNumbers, TheMessageCountsTheValuesItLists) {
    struct Counted {
        const char* question;
        const char* key;
        const char* listed;
    };
    const Counted counted[] = {
        {"The star is at RA 10h 20m 30s with parallax 5 mas. Distance?", "parallax_distance", "10h 20m 30s"},
        {"Stars A, B and C have parallaxes 5, 6 and 7 mas respectively. How far is B?", "parallax_distance", "5, 6, 7"},
        {"The run was planned for 12 March 2024 at 21:40 UT but moved to 14 March 2024 at 02:15 UT. JD of the actual run?",
         "julian_date", "12, 2024, 21:40, 14, 2024, 02:15"},
    };
    for (const Counted& c : counted)
        both_readings(c.question, c.key, [&](const Json& r, const std::string& label) {
            const std::vector<std::string> items = unplaced_of(r);
            EXPECT_EQ(joined(items), c.listed) << label << write_json(r);
            EXPECT_NE(text(r, "message").find(std::to_string(items.size()) + " stated value(s) could not be placed"),
                      std::string::npos)
                << label << write_json(r);
        });
}

TEST(AskWrittenNumbers, ANumberThatIsNoValueIsSaidToBeNoneOfItsInput) {
    for (const char* q : {"For a star with a declination of 20 degrees, seen from a latitude of (typo) 45 degrees, what is the "
                          "hour angle of setting?",
                          "Latitude (typo) 45 degrees. Declination 20 degrees. Hour angle of setting?"})
        both_readings(q, "rise_set_hour_angle", [&](const Json& r, const std::string& label) {
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label << write_json(r);
            EXPECT_EQ(input(r, "lat"), "<none>") << label << write_json(r);
            EXPECT_NE(text(r, "message").find("is a value the question rejects, not a value of lat)"), std::string::npos)
                << label << write_json(r);
        });
}

}  // namespace
}  // namespace vel::astro

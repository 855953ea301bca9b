// The case a question asks about is the one it states as it is. A case it supposes and whose
// consequence it states itself ("If the field were 30 nT, the plasma beta would drop.") is
// another; a question that asks of the supposed case ("If the field were 30 nT, what would ...")
// is answered with it. A value dropped later is no value now. Each question is read as a person would write it and as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

struct StatedCase {
    const char* question;
    const char* capability;
    const char* symbol;  // the input in question
    const char* value;   // what the form holds there; "" for nothing
    bool solved;
};

const StatedCase cases[] = {
    // A supposed case beside a stated value, its consequence said: the stated value is the asked one.
    {"The field is 12 nT. If the field were 30 nT, the plasma beta would drop. What is the magnetic pressure in nPa?",
     "magnetic_pressure", "B", "12 nT", true},
    {"The parallax is 4 mas; had it been 8 mas, the star would be nearer. How far away is the star?", "parallax_distance",
     "p", "4 mas", true},
    {"The black hole is 9 Msun. Imagine a 20 Msun hole instead: its horizon would be bigger. But for the real one, what is "
     "the Schwarzschild radius in km?",
     "schwarzschild_radius", "M", "9 Msun", true},
    {"The parallax is 6 mas. Were it 8 mas, the star would be nearer, but it is not. How far away is the star?",
     "parallax_distance", "p", "6 mas", true},
    // A value said in the consequence of a supposed case is that case's.
    {"The parallax would be 5 mas if the star were nearer. How far away is the star?", "parallax_distance", "p", "", false},
    {"The parallax is 5 mas, or so it would be if the star were nearer. How far away is the star?", "parallax_distance",
     "p", "", false},
    {"The parallax is 4 mas. It would be 5 mas if the star were nearer. How far away is the star?", "parallax_distance",
     "p", "4 mas", true},
    // (An optional input's only value a supposed case's, the question ending there: its default is
    // no value the question gives.)
    {"Departure burn: M = 1 Mearth, r = 6678 km, v_inf = 4 km/s, or so it would be if the star were nearer",
     "escape_delta_v", "v_inf", "", false},
    {"Departure burn: M = 1 Mearth, r = 6678 km, v_inf =", "escape_delta_v", "v_inf", "", false},
    {"Departure burn: M = 1 Mearth, r = 6678 km", "escape_delta_v", "v_inf", "", true},
    // The twins: a value stated alone, and a question that asks of the supposed case itself.
    {"The field is 12 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "12 nT", true},
    {"If the field were 30 nT, what would the magnetic pressure be in nPa?", "magnetic_pressure", "B", "30 nT", true},
    {"The field is 12 nT. If the field were 30 nT, the plasma beta would drop. What would the magnetic pressure be then, "
     "in nPa?",
     "magnetic_pressure", "B", "30 nT", true},
    // A value a later sentence says was dropped, withdrawn or replaced, whatever date or time it
    // says so at, is no value now; one put in its place is.
    {"On 3 March the field was set to 20 nT; on 20 April that value was superseded and dropped. What is the magnetic "
     "pressure now, in nPa?",
     "magnetic_pressure", "B", "", false},
    {"At 02:00 UT the ionosonde logged an electron density of 3e11 m^-3; at 02:30 the operator deleted that point as "
     "interference. What's the plasma frequency?",
     "plasma_frequency", "n", "", false},
    {"Catalogue v1 (2019) listed a parallax of 12.4 mas for this star; in the 2022 revision that entry was withdrawn. How "
     "far away is the star in parsecs?",
     "parallax_distance", "p", "", false},
    {"At 02:00 UT the ionosonde logged an electron density of 3e11 m^-3; at 02:30 the operator replaced that point with "
     "2.6e11 m^-3. What's the plasma frequency?",
     "plasma_frequency", "n", "2.6e11 m^-3", true},
    {"Electron temperature 1e4 K. The density, 1e16 m^-3, was measured on Tuesday and replaced on Thursday by 3e16 m^-3. "
     "What Debye length do we have?",
     "debye_length", "n", "3e16 m^-3", true},
    {"Planet radius 1.3 Rjup. The stellar radius of 1.05 Rsun listed on 1 June was dropped from the table on 8 June. "
     "What transit depth do we get?",
     "transit_depth", "Rs", "", false},
    {"The parallax is 5 mas; the outliers were removed. How far away is the star?", "parallax_distance", "p", "5 mas", true},
    // (Another person's figure, in brackets on it, even in the sentence that asks.)
    {"What is the distance for p = 5 mas (someone else's)?", "parallax_distance", "p", "", false},
    // (A place in a document after a remark of a slip is no value put in its place.)
    {"How many solar luminosities does a star of absolute bolometric magnitude −2.3 emit? Typo, this is Problem 12.",
     "luminosity_from_bolometric_magnitude", "M_bol", "", false},
    {"On 3 March the luminosity was set to 3.766e+28 W; on 20 April it was replaced by 3.0128e28 W. distance 100 pc; "
     "apparent bolometric magnitude?",
     "apparent_bolometric_magnitude", "L", "3.0128e28 W", true},
    // (The day of a date as large as the value put in place: the value is the one on the form.)
    {"On 3 March the luminosity was set to 2 Lsun; on 20 April it was replaced by 3 Lsun. With T = 5000 K, what is the radius?",
     "stellar_radius", "L", "3 Lsun", true},
    // (A word of a role said right after the value put in place is said of it.)
    {"m = 12.5 and M = 4.8, sorry, I meant M = 5.8 or under. How far is it in light years?",
     "distance_from_distance_modulus", "M", "", false},
    {"A Hubble constant of 70 km/s/Mpc and a matter density parameter of 1. An earlier release gave 3.75 for the redshift, "
     "which was superseded; the redshift is now 3. What is the age of the universe?",
     "age_at_redshift", "z", "3.0", true},
    {"An earlier release gave 7.1e-12 T for the magnetic field strength, which was superseded; the magnetic field strength "
     "is now 5.7e-12 T. gyrofrequency?",
     "gyrofrequency", "B", "5.7e-12 T", true},
    {"In the 2019 catalogue the redshift was 1; in the 2022 revision that entry was withdrawn. Hubble constant 70 km/s/Mpc, "
     "matter density parameter 0.3; luminosity distance?",
     "cosmological_distances", "z", "", false},
    {"The parallax is 5 mas, unchanged since the last data release. How far away is the star?", "parallax_distance", "p",
     "5 mas", true},
    // A date said with "before", "after", "since" or a span is not the asked date.
    {"What is the Julian date at 06:00 UT two days after 2024-01-10?", "julian_date", "day", "", false},
    {"What is the Julian date of the day before 2024-01-10?", "julian_date", "year", "", false},
    {"What was the Julian date three days before 2024-01-10?", "julian_date", "year", "", false},
    {"I need the JD for 3 days after 5 March 2024, at 0h UT.", "julian_date", "year", "", false},
    {"Julian date for the day after 31 December 2023?", "julian_date", "year", "", false},
    {"What is the Julian date of 2024-01-10?", "julian_date", "year", "2024", true},
};

TEST(AskStatedCase, TheAskedCaseIsTheOneStatedAsItIsNow) {
    for (const StatedCase& c : cases)
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            EXPECT_EQ(text(r, "outcome") == "SOLVED", c.solved) << label;
            EXPECT_EQ(input(r, c.symbol), *c.value ? c.value : "<none>") << label;
        }
}

// A message names the number it speaks of and says what it truly is: a slip is a mistaken value,
// not a change; "no change" and "up to date" say the value holds; a superseded figure is the old
// one, not the one put in its place.
TEST(AskStatedCase, AMessageSaysWhatTheNumberTrulyIs) {
    struct Case {
        const char* question;
        const char* value;  // p on the form, "" for none
        const char* says;   // in the message where it is not answered
    };
    const Case cases[] = {
        {"An earlier release gave 4 mas for the parallax, which was superseded; the parallax is now 5 mas. How far away is "
         "the star?",
         "5 mas", ""},
        {"The parallax is 5 mas; that figure is up to the minute. How far away is the star?", "5 mas", ""},
        {"The parallax is 5 mas, up to date. How far away is the star?", "5 mas", ""},
        {"The parallax is 5 mas (no change). How far away is the star?", "5 mas", ""},
        {"The parallax is 5 mas, not 4 mas as I wrote before. How far away is the star?", "5 mas", ""},
        {"The parallax is 5 mas, which was a typing slip. How far away is the star?", "",
         "the question says 5 may be wrong"},
        {"The parallax of 4 mas was superseded by 5 mas. How far away is the star?", "5 mas", ""},
        {"The parallax was 4 mas, later superseded by 5 mas. How far away is the star?", "5 mas", ""},
    };
    for (const Case& c : cases)
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, "parallax_distance") : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(input(r, "p"), *c.value ? c.value : "<none>") << label;
            EXPECT_EQ(text(r, "outcome") == "SOLVED", *c.value != 0) << label;
            EXPECT_EQ(text(r, "message").find("is a change"), std::string::npos) << label;
            if (*c.says) EXPECT_NE(text(r, "message").find(c.says), std::string::npos) << label;
        }
}

// An answer accounts for every number its question states: the form holds it, or the reply lists it
// under "set_aside" with what it is.
TEST(AskStatedCase, AnAnswerListsEveryNumberItDoesNotUseWithWhatItIs) {
    struct Case {
        const char* question;
        const char* value;  // the number set aside, as the reply writes it
        const char* is;
    };
    const Case cases[] = {
        {"The field is 12 nT. If the field were 30 nT, the plasma beta would drop. What is the magnetic pressure in nPa?",
         "30 nT", "a supposed case"},
        {"The parallax is 4 mas; had it been 8 mas, the star would be nearer. How far away is the star?", "8 mas",
         "a supposed case"},
        {"Departure burn: M = 1 Mearth, r = 6678 km, v_inf = 3 km/s. If v_inf were 4 km/s, the probe would reach Mars "
         "sooner. What is the delta-v?",
         "4 km/s", "a supposed case"},
        {"The parallax is 5 mas, not 4 mas as I wrote before. How far away is the star?", "4 mas", "a rejected value"},
        {"The parallax was 4 mas, later superseded by 5 mas. How far away is the star?", "4 mas",
         "a value the question replaces"},
        {"B = 5 nT (± 0.5 nT). Magnetic pressure in nPa?", "0.5 nT", "an uncertainty"},
        {"For NGC 1316 (I'm doing a class report on it): z = 0.0059. What's its radial velocity?", "1316", "a label"},
        {"In 2019 we measured a parallax of 4.2 mas for this star. What's its distance in parsecs?", "2019", "a year"},
        {"At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. What was the magnetic pressure at 09:00, in "
         "nPa?",
         "45 nT", "a value of another time"},
        {"Magnetometer log: field 12 nT at 09:15. What is the magnetic pressure in nPa?", "09:15", "a time of day"},
        // What the reading set each aside for: another thing's, a count, a name, a span of time.
        {"The primary has M_bol = -2.3 and the secondary M_bol = 4.1. What is the primary's luminosity in solar "
         "luminosities?",
         "4.1", "another thing's value"},
        {"A quasar at z = 2.7 is seen through a galaxy at z = 0.6. What is the lookback time to the quasar, for H0 = 70 and "
         "Ωm = 0.3?",
         "0.6", "another thing's value"},
        {"The dome's diameter changed to 1.5 m. The stellar radius is 1 m and the effective temperature is 100 K. What is "
         "the luminosity?",
         "1.5 m", "another thing's value"},
        {"stellar radius 1 m, effective temperature 100 K (with 3 clear frames); luminosity?", "3", "a count"},
        {"For a galaxy with 4 satellite galaxies, the Doppler redshift is 0.1. What is the radial velocity?", "4", "a count"},
        {"While observing Apollo 12, the magnetic field strength is 0.0016 T. What is the magnetic pressure?", "12",
         "a label"},
        {"TOI-700 d orbits its 3480 K, 0.42 R☉ star at 0.163 au. Assuming a Bond albedo of 0.3, what is its equilibrium "
         "temperature?",
         "700", "a label"},
        {"At 09:00 the electron density was 5e-3 m^-3; two hours later it had gone up to 6e-3 m^-3. magnetic field "
         "strength 1.7e-11 T; upper hybrid frequency at 09:00?",
         "two hours", "a span of time"},
        {"At 09:00 the field was 30 nT; two hours later it had risen to 45 nT. What's the magnetic pressure?", "two hours",
         "a span of time"},
    };
    for (const Case& c : cases) {
        const Json r = ask(c.question);
        const std::string label = std::string(c.question) + ": " + write_json(r);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << label;
        const Json* aside = r.find("set_aside");
        bool found = false;
        if (aside && aside->is_array())
            for (const Json& item : aside->items())
                found = found || (text(item, "value") == c.value && text(item, "is") == c.is);
        EXPECT_TRUE(found) << label;
    }
    // (A question whose numbers the form holds lists none, in whatever unit the form holds them; two
    // numbers of one size go each to its own input.)
    for (const char* question : {"The field is 12 nT. What is the magnetic pressure in nPa?",
                                 "How large does the Sun, D = 1391400 km, look from a distance d = 5.2 au?",
                                 "Equilibrium temperature: T_star = 5772 K, R_star = 1 Rsun, a = 1 au",
                                 "luminosity distance to the lensed quasar at z = 1.7; H0=70, Ωm=0.3"}) {
        const Json r = ask(question);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << question << ": " << write_json(r);
        EXPECT_EQ(r.find("set_aside"), nullptr) << question << ": " << write_json(r);
    }
}

}  // namespace
}  // namespace vel::astro

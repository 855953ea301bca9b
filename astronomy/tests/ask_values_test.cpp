// The question reader places a stated value only as the question states it: with the sign
// its words give ("minus 50 degrees", "west longitude 118.3 deg"), and only on the input
// that is the quantity it is stated as, never on one whose meaning merely mentions that
// name in a note, nor on an input of another quantity than the one it is stated as.
//
// Expected values: erfa.gmst82 for the sidereal times (local = Greenwich + east longitude
// / 15 h), erfa.hd2ae for the azimuth and altitude from hour angle, erfa.pas for the
// position angle, astropy's FlatLambdaCDM (Tcmb0 = 0) for the lookback time, m - 5
// log10(d / 10 pc) for the absolute magnitude and 90 - |lat - dec| for the upper culmination.
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

// Not solved, with the doubt in its message and no answer.
::testing::AssertionResult refused(const Json& r, std::string_view doubt) {
    if (text(r, "outcome") == "SOLVED" || r.find("answer") || text(r, "message").find(doubt) == std::string::npos)
        return ::testing::AssertionFailure() << write_json(r);
    return ::testing::AssertionSuccess();
}

struct Signed {
    const char* question;
    const char* key;
    const char* target;
    double value;
    const char* symbol;  // the input whose sign the words give
    const char* read;    // as the reading states it
};

// Greenwich mean sidereal time at JD 2460000.5 (erfa.gmst82), in hours.
constexpr double gmst_2460000_5 = 10.30679631992051;

TEST(AskValues, SignWordsAndDirectionsGiveTheSign) {
    const Signed cases[] = {
        {"A southern star has a declination of minus 50 degrees. What is its upper culmination altitude from latitude "
         "lat = 35 deg?",
         "culmination_altitude", "alt_upper_deg", 5.0, "dec", "-50 degrees"},
        {"upper culmination altitude of a star at a declination of negative 20 degrees for latitude lat = 45 deg",
         "culmination_altitude", "alt_upper_deg", 25.0, "dec", "-20 degrees"},
        {"upper culmination altitude of a star at dec = minus 20 deg for latitude lat = 45 deg", "culmination_altitude",
         "alt_upper_deg", 25.0, "dec", "-20 deg"},
        {"upper culmination altitude of a star at declination south 20 deg for latitude lat = 45 deg",
         "culmination_altitude", "alt_upper_deg", 25.0, "dec", "20 deg south"},
        // lat = -45, dec = -20: 90 - |-45 + 20|.
        {"upper culmination altitude of a star at dec = -20 deg for south latitude lat = 45 deg",
         "culmination_altitude", "alt_upper_deg", 65.0, "lat", "45 deg south"},
        {"For an observer at west longitude 118.3 deg, what is the local mean sidereal time at jd = 2460000.5?",
         "sidereal_time", "lmst_h", gmst_2460000_5 - 118.3 / 15.0, "lon", "118.3 deg west"},
        {"For an observer at W longitude 118.3 deg, what is the local mean sidereal time at jd = 2460000.5?",
         "sidereal_time", "lmst_h", gmst_2460000_5 - 118.3 / 15.0, "lon", "118.3 deg west"},
        {"For an observer at 118.3 deg west longitude, what is the local mean sidereal time at jd = 2460000.5?",
         "sidereal_time", "lmst_h", gmst_2460000_5 - 118.3 / 15.0, "lon", "118.3 deg west"},
        {"For an observer at western longitude lon = 118.3 deg, what is the local mean sidereal time at jd = "
         "2460000.5?",
         "sidereal_time", "lmst_h", gmst_2460000_5 - 118.3 / 15.0, "lon", "118.3 deg west"},
        // The east longitude is the input's own name: its value keeps the sign written on it.
        {"What is the local mean sidereal time at jd = 2460000.5 for the east longitude lon = -118.3 deg?",
         "sidereal_time", "lmst_h", gmst_2460000_5 - 118.3 / 15.0, "lon", "-118.3 deg"},
        {"What is the local mean sidereal time at jd = 2460000.5 for the east longitude lon = 30 deg?", "sidereal_time",
         "lmst_h", gmst_2460000_5 + 2.0, "lon", "30 deg"},
        // An hour angle east of the meridian is negative: the azimuth of erfa.hd2ae at H = -30
        // deg (at +30 deg it is 240.94).
        {"What is the azimuth at an east hour angle H = 2 h for dec = 20 deg and lat = 40 deg?", "altaz_from_hadec",
         "az_deg", 119.06119261524472, "H", "2 h east"},
        {"What is the azimuth at hour angle H = minus 2 h for dec = 20 deg and lat = 40 deg?", "altaz_from_hadec",
         "az_deg", 119.06119261524472, "H", "-2 h"},
        // A word of sign beside no value's name agrees with the value nearest it in its
        // sentence: a bare number is north and positive.
        {"upper culmination altitude of a star with a positive declination of 20 deg for latitude lat = 45 deg",
         "culmination_altitude", "alt_upper_deg", 65.0, "dec", "20 deg"},
        {"A northern star at dec = 20 deg: what is its upper culmination altitude at lat = 45 deg?",
         "culmination_altitude", "alt_upper_deg", 65.0, "dec", "20 deg"},
        {"For an observer in the southern hemisphere at lat = -35 deg, what is the upper culmination altitude of a "
         "star with dec = 20 deg?",
         "culmination_altitude", "alt_upper_deg", 35.0, "lat", "-35 deg"},
        // A magnitude is a pure number: -1.46 - 5 log10(2.64 / 10).
        {"Sirius has an apparent magnitude of minus 1.46 at a distance of 2.64 pc. What is its absolute magnitude?",
         "absolute_magnitude", "M", 1.431980365650845, "m", "-1.46"},
    };
    for (const Signed& c : cases) {
        const Json r = ask(c.question);
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
        EXPECT_EQ(input(r, c.symbol), c.read) << c.question;
    }
}

struct Doubted {
    const char* question;
    const char* doubt;
};

TEST(AskValues, SignsThatAttachToNoOneValueOrDisagreeAreDoubts) {
    const Doubted cases[] = {
        // A direction beside no value's name, and no value that states that sign.
        {"A southern star has a declination of 50 degrees. What is its upper culmination altitude from latitude lat = "
         "35 deg?",
         "the word 'southern' gives a sign that this reader cannot attach to one value"},
        {"For an observer in the southern hemisphere at latitude lat = 35 deg, what is the upper culmination altitude "
         "of a star at dec = 20 deg?",
         "the word 'southern' gives a sign that this reader cannot attach to one value"},
        {"A star north of the equator has dec = -20 deg. What is its upper culmination altitude at latitude lat = 45 "
         "deg?",
         "the word 'north' gives a sign that this reader cannot attach to one value"},
        // The value nearest the word in its sentence has another sign, or none that says it.
        {"A southern star at dec = 20 deg is seen from lat = -30 deg. What is its upper culmination altitude?",
         "the word 'southern' gives a sign that this reader cannot attach to one value"},
        {"For an observer in the southern hemisphere at lat = 35 deg, what is the upper culmination altitude of a "
         "star with dec = -20 deg?",
         "the word 'southern' gives a sign that this reader cannot attach to one value"},
        {"West of Greenwich, at lon = 118.3 deg, what is the local mean sidereal time at jd = 2460000.5?",
         "the word 'West' gives a sign that this reader cannot attach to one value"},
        // A sign word between two values joins them: it is no one value's sign.
        {"What is the absolute magnitude of a star with m = 5 minus 2 at d = 10 pc?",
         "the word 'minus' gives a sign that this reader cannot attach to one value"},
        // The sign stated twice.
        {"upper culmination altitude of a star at dec = minus 20 deg S for latitude lat = 45 deg",
         "the sign of dec is written twice ('minus' and 'S')"},
        {"upper culmination altitude of a star at dec = negative -20 deg for latitude lat = 45 deg",
         "the sign of dec is written twice ('negative' and '-20')"},
        {"For an observer at west longitude -118.3 deg, what is the local mean sidereal time at jd = 2460000.5?",
         "the sign of lon is written twice ('west' and '-118.3')"},
        {"For an observer at west longitude 118.3 deg E, what is the local mean sidereal time at jd = 2460000.5?",
         "the sign of lon is written twice ('west' and 'E')"},
        // A direction the input does not take.
        {"upper culmination altitude of a star at east declination 20 deg for latitude lat = 45 deg",
         "dec takes no direction, but 'east' is written beside its name"},
        {"For an observer at north longitude 118.3 deg, what is the local mean sidereal time at jd = 2460000.5?",
         "lon takes no direction, but 'north' is written beside its name"},
    };
    for (const Doubted& c : cases) EXPECT_TRUE(refused(ask(c.question), c.doubt)) << c.question;

    // The capability's own words for how a quantity is counted are no value's sign: the
    // azimuth from north through east (360 deg less the setting azimuth of erfa.hd2ae),
    // the position angle (erfa.pas), the hour angle positive west (erfa.hd2ae).
    const struct {
        const char* question;
        const char* key;
        const char* target;
        double value;
    } own_words[] = {
        {"What is the azimuth of rising, measured from north through east, for dec = 20 deg at lat = 40 deg?",
         "rise_set_hour_angle", "az_rise_deg", 63.48221481632447},
        {"What is the position angle, measured from north through east, between ra1 = 10 deg, dec1 = 20 deg, ra2 = "
         "11 deg, dec2 = 21 deg?",
         "position_angle", "pa_deg", 42.95311011933648},
        {"What is the altitude at hour angle H = -2 h (positive west) for dec = 20 deg and lat = 40 deg?",
         "altaz_from_hadec", "alt_deg", 57.48507992443964},
    };
    for (const auto& c : own_words) EXPECT_TRUE(answers(ask(c.question), c.key, c.target, c.value)) << c.question;
}

// Every capability whose matter density says Omega_Lambda in its note, asked with
// Omega_Lambda in place of Omega_m: the value is not the matter density, so the reading
// needs Om and says that a stated value found no input.
TEST(AskValues, ANameInAnInputsNoteIsNotThatInput) {
    std::size_t questions = 0;
    for (const Procedure& p : astronomy_model().procedures) {
        for (const InputSpec& noted : p.inputs) {
            if (noted.meaning.find("Omega_Lambda") == std::string::npos) continue;
            const Json source = content_source(p.key);
            std::string statements;
            for (const auto& [symbol, value] : source.find("templates")->items()[0].find("reading")->members())
                if (symbol != noted.symbol) statements += symbol + " = " + value.as_string() + ", ";
            std::string name = p.name;
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            for (const std::string& q : {"What is the " + name + " for " + statements + "Omega_Lambda = 0.7?",
                                         "What is the " + name + " for " + statements + "an Omega_Lambda of 0.7?"}) {
                ++questions;
                const Json r = ask(q);
                EXPECT_EQ(input(r, noted.symbol), "<none>") << q << "\n" << write_json(r);
                EXPECT_NE(text(r, "outcome"), "SOLVED") << q;
                EXPECT_NE(text(r, "message").find("1 stated value(s) could not be placed"), std::string::npos)
                    << q << "\n" << text(r, "message");
            }
        }
    }
    EXPECT_GE(questions, 14u);

    const Json lookback = ask("What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and Omega_Lambda = 0.7?");
    EXPECT_EQ(input(lookback, "Om"), "<none>");
    EXPECT_EQ(text(lookback, "outcome"), "NEEDS_INPUT");
    ASSERT_NE(lookback.find("needs"), nullptr);
    EXPECT_EQ(write_json(*lookback.find("needs")), R"(["Om"])");
    // The name that the meaning gives as the quantity itself is read (astropy, Om = 0.3).
    for (const char* q : {"What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and Omega_m = 0.3?",
                          "What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and a matter density of 0.3?"})
        EXPECT_TRUE(answers(ask(q), "lookback_time", "t_L_Gyr", 7.715337003613594)) << q;
}

struct OtherQuantity {
    const char* question;
    const char* key;
    const char* symbol;  // the input of another quantity, which stays empty
};

// A value stated as another quantity than an input's (an altitude, the speed on a circular
// orbit) is no value of that input, not even in the form the reading opens.
TEST(AskValues, AValueOfAnotherQuantityOpensNoForm) {
    const OtherQuantity cases[] = {
        {"airmass for a star at an altitude of 30 degrees above the horizon", "airmass_extinction", "zen"},
        {"A spacecraft moves at a speed of 7.5 km/s on its circular orbit. What is the delta-v of the departure burn "
         "to escape?",
         "escape_delta_v", "v_inf"},
        // A sign the words give that the value nearest them does not have: the form holds
        // neither sign for it.
        {"For an observer in the southern hemisphere at latitude 30 deg, what is the upper culmination altitude of a "
         "star at dec = -20 deg?",
         "culmination_altitude", "lat"},
    };
    for (const OtherQuantity& c : cases) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "capability"), c.key) << c.question;
        EXPECT_EQ(input(r, c.symbol), "<none>") << c.question << "\n" << write_json(r);
        EXPECT_NE(text(r, "outcome"), "SOLVED") << c.question;
        EXPECT_NE(text(r, "message").find("1 stated value(s) could not be placed"), std::string::npos)
            << c.question << "\n" << text(r, "message");
    }
    // Stated as the input's own quantity, the same value is read.
    const Json zenith = ask("airmass for a star at a zenith angle of 60 degrees");
    EXPECT_EQ(input(zenith, "zen"), "60 degrees") << write_json(zenith);
}

}  // namespace
}  // namespace vel::astro

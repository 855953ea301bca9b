// The question reader answers only with what a question says: a choice written in any form
// of its word is read (never the default), the output the words name is the one answered,
// the symbols and choices a question states are not what it asks for, and a documented
// question with other numbers or units reads as that question.
//
// Expected values: mpmath at 30 digits from the capability's formula, with the CODATA 2022
// constants the model states (e = 1.602176634e-19 C, m_p = 1.67262192595e-27 kg,
// m_e = 9.1093837139e-31 kg, eps0 = 8.8541878188e-12 F/m, mu0 = 1.25663706127e-6 N/A^2,
// k = 1.380649e-23 J/K, G = 6.6743e-11, c = 299792458 m/s, Msun = 1.3271244e20 / G); the
// azimuth of setting from erfa.hd2ae at the hour angle where cos H = -tan(lat) tan(dec).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

// Every capability with a choice input, against each of its choices written singular,
// plural and with "the", before and after the capability's name: the reading takes that
// choice and solves with it.
TEST(AskWhatIsSaid, ChoicesInAnyFormOfTheirWords) {
    std::size_t questions = 0;
    for (const Procedure& p : astronomy_model().procedures) {
        for (const InputSpec& choice_input : p.inputs) {
            if (choice_input.type != "choice") continue;
            // The other inputs as the capability's first template states them.
            const Json source = content_source(p.key);
            std::string statements;
            for (const auto& [symbol, value] : source.find("templates")->items()[0].find("reading")->members()) {
                if (symbol == choice_input.symbol) continue;
                statements += (statements.empty() ? "" : " and ") + symbol + " = " + value.as_string();
            }
            std::string name = p.name.substr(0, p.name.find(" ("));
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            for (const std::string& choice : choice_input.choices) {
                std::string singular = choice;
                for (char& c : singular)
                    if (c == '_') c = ' ';
                const std::string plural = singular.ends_with("s") ? singular : singular + "s";
                for (const std::string& form : {singular, plural, "the " + singular}) {
                    for (const std::string& q : {"What is the " + name + " of " + form + " for " + statements + "?",
                                                 "Find " + form + " " + name + " for " + statements + "."}) {
                        ++questions;
                        const Json r = ask(q);
                        EXPECT_EQ(input(r, choice_input.symbol), choice) << q << "\n" << text(r, "message");
                        EXPECT_EQ(text(r, "capability"), p.key) << q;
                        EXPECT_EQ(text(r, "outcome"), "SOLVED") << q << "\n" << text(r, "message");
                    }
                }
            }
        }
    }
    EXPECT_GT(questions, 0u);
}

TEST(AskWhatIsSaid, NamedChoicesAreNeverDefaults) {
    const Answered cases[] = {
        {"What is the gyrofrequency of protons in a field of B = 1 G?", "gyrofrequency", "f_c", 1524.51864376108277},
        {"Gyroradius of protons with v_perp = 400 km/s in B = 5 nT", "gyroradius", "r_L", 835174.794316717017},
        {"plasma frequency of the protons at n = 1e12 m^-3", "plasma_frequency", "f_p", 209535.333442996592},
        {"What is the inertial length of the protons for n = 1e6 m^-3?", "inertial_length", "d", 227710.767479460510},
        {"What is the rms thermal speed of protons at T = 1e6 K?", "thermal_speed", "v_th", 157363.271562065293},
        {"Gyrofrequency: B = 1 G, particle = protons", "gyrofrequency", "f_c", 1524.51864376108277},
    };
    for (const Answered& c : cases) {
        const Json r = ask(c.question);
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
        EXPECT_EQ(input(r, "particle"), "proton") << c.question;
    }
    // A stated choice that is not the one the words name is no answer.
    const Json both = ask("Gyrofrequency of protons: B = 1 G, particle = electron");
    EXPECT_EQ(text(both, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text(both, "message").find("the question asks of the proton, and particle = electron is written"),
              std::string::npos)
        << text(both, "message");
    EXPECT_EQ(input(both, "particle"), "<none>");
    EXPECT_EQ(both.find("answer"), nullptr);
}

TEST(AskWhatIsSaid, TheOutputTheWordsNameIsAnswered) {
    const Answered cases[] = {
        {"altitude at lower culmination of a star with dec = 60 deg at lat = 50 deg", "culmination_altitude",
         "alt_lower_deg", 20.0},
        {"altitude at upper culmination of a star with dec = 60 deg at lat = 50 deg", "culmination_altitude",
         "alt_upper_deg", 80.0},
        {"speed at apoapsis for rp = 7000 km, ra = 42000 km, M = 5.972e24 kg", "apsis_speeds", "va", 1646.66059928927087},
        {"azimuth of setting for dec = 20 deg at lat = 40 deg", "rise_set_hour_angle", "az_set_deg", 296.5177851836755},
        // One quantity in several units: the unit named after "in" (separation from
        // erfa.seps; a parsec of 648000/pi au in light-years; 2 GM/c^2 with GM = 10 GMsun).
        {"angular separation between ra1 = 10 deg, dec1 = 20 deg, ra2 = 11 deg, dec2 = 21 deg in arcseconds",
         "angular_separation", "sep_arcsec", 4932.55238061219222},
        {"What is the distance in light years for a parallax of 0.5 arcsec?", "parallax_distance", "d_ly",
         6.52312755433486712},
        {"What is the Schwarzschild radius in kilometres of M = 10 Msun?", "schwarzschild_radius", "rs_km",
         29.5325007610024946},
        {"What is the distance for a parallax of 0.5 arcsec?", "parallax_distance", "d_pc", 2.0},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(ask(c.question), c.key, c.target, c.value)) << c.question;

    // Words that tell neither output apart: the reading says which it cannot choose between.
    const Json speed = ask("What is the speed for rp = 7000 km, ra = 42000 km, M = 5.972e24 kg?");
    EXPECT_EQ(text(speed, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text(speed, "message").find("this reader cannot tell which of vp or va the question asks for"), std::string::npos)
        << text(speed, "message");
    const Json altitude = ask("What is the altitude at culmination for dec = 60 deg at lat = 50 deg?");
    EXPECT_NE(text(altitude, "message").find("this reader cannot tell which of alt_upper_deg or alt_lower_deg the question asks for"),
              std::string::npos)
        << text(altitude, "message");
}

TEST(AskWhatIsSaid, StatedInputsAreNotTheAskedQuantity) {
    const Answered cases[] = {
        {"magnetic pressure of a field B = 50 nT", "magnetic_pressure", "p_B", 9.94718394455681292e-10},
        {"Schwarzschild radius for M = 4.3e6 Msun", "schwarzschild_radius", "rs", 12698975327.2310727},
        {"inertial length of protons for n = 5 cm^-3", "inertial_length", "d", 101835.351058544430},
        {"azimuth of setting for dec = 20 deg at lat = 40 deg", "rise_set_hour_angle", "az_set_deg", 296.5177851836755},
        {"rms thermal speed of electrons at T = 5000 K", "thermal_speed", "v_th", 476807.164800229041},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(ask(c.question), c.key, c.target, c.value)) << c.question;
}

// The window's own example question with other numbers, and documented questions whose
// value is written whole or in another unit than the pack's SI text.
TEST(AskWhatIsSaid, DocumentedQuestionsWithOtherNumbers) {
    const Answered cases[] = {
        {"What is the Schwarzschild radius of a black hole with M = 4.3e6 Msun?", "schwarzschild_radius", "rs",
         12698975327.2310727},
        {"What is the Schwarzschild radius of a black hole with M = 5e6 Msun?", "schwarzschild_radius", "rs",
         14766250380.5012473},
        {"What is the Schwarzschild radius of a black hole with M = 10 Msun?", "schwarzschild_radius", "rs",
         29532.5007610024946},
        {"What is the Schwarzschild radius of a black hole with M = 1e8 Msun?", "schwarzschild_radius", "rs",
         295325007610.024946},
        {"What is the Schwarzschild radius of a black hole with M = 6.5e9 Msun?", "schwarzschild_radius", "rs",
         19196125494651.6215},
        // 10 - 5 log10(100 / 10) with m = 5.5: the documented "m = 8" does not make m whole.
        {"What is the absolute magnitude of a star with m = 5.5 at 100 pc?", "absolute_magnitude", "M", 0.5},
    };
    for (const Answered& c : cases) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "reading"), "form") << c.question;
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
    }
    // "1 au" documented as "149597870700 m": "5.2 au" reads as itself.
    const Json sun = ask("How large does the Sun, D = 1391400 km, look from a distance d = 5.2 au?");
    EXPECT_EQ(text(sun, "reading"), "form");
    EXPECT_EQ(text(sun, "outcome"), "SOLVED") << text(sun, "message");
    EXPECT_EQ(input(sun, "d"), "5.2 au");
}

}  // namespace
}  // namespace vel::astro

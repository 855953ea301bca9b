// The question reader reads what a question names, not what its words look like: a value
// goes only on the input whose quantity the words it is stated as name, a symbol written in
// the case the model gives another quantity is that quantity's, a capability that assumes
// a species is not answered for another, the words that ask say which result they want
// wherever they stand, and a result named plainly is found.
//
// Expected values: the compute entry's answer to the explicit request, checked against
// mpmath (vis-viva for the Hohmann burns with G = 6.67430e-11 and the Earth's mass of the
// unit table, R T / (mu g) with R = 8.31446261815324 for the scale height), erfa.gmst82
// for the sidereal time and m - 5 log10(d / 10 pc) - A for the magnitudes.
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel::astro {
namespace {

// The value is not placed on the input it is not named as ("" for none named).
using NamedOtherwise = LeftOpen;

::testing::AssertionResult left_unplaced(const NamedOtherwise& c) { return leaves_open(c); }

// A value stated as another quantity than the input whose unit it shares (an elevation
// for a zenith angle, an ion temperature for the electron temperature, a vacuum density
// for the matter density, an escape speed for a hyperbolic excess speed, an apparent
// magnitude for an extinction) goes on no input, neither in a solved reading nor in the
// form the reading opens, and the message names the words it is stated as.
TEST(AskQuantities, AValueGoesOnlyOnTheQuantityItIsNamedAs) {
    const NamedOtherwise cases[] = {
        {"What is the airmass at an elevation angle of 40 degrees?", "airmass_extinction", "zen",
         "40 is stated as the 'elevation angle', which is not zen"},
        {"In a plasma with an ion temperature of 1e4 K and n = 1e18 m^-3, what is the Debye length?", "debye_length",
         "T", "1e4 is stated as the 'ion temperature', which is not T"},
        {"What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and a vacuum density of 0.7?", "lookback_time", "Om",
         "0.7 is stated as the 'vacuum density', which is not Om"},
        {"What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and a dark energy density of 0.7?", "lookback_time",
         "Om", "0.7 is stated as the 'dark energy density', which is not Om"},
        {"The escape speed is 11.2 km/s. What is the delta-v to escape from a circular orbit of r = 7000 km around M = "
         "5.972e24 kg?",
         "escape_delta_v", "v_inf", "11.2 is stated as the 'escape speed', which is not v_inf"},
        // A quantity of the model: another input's, or a result's.
        {"What is the delta-v to escape from a circular orbit of r = 7000 km around M = 5.972e24 kg for a planet radius "
         "of 6371 km?",
         "escape_delta_v", "v_inf", "1 stated value(s) could not be placed"},
        {"The apparent magnitude is 7.2 for this star at d = 100 pc and its absolute magnitude is 1.5. What is the "
         "interstellar extinction?",
         "absolute_magnitude", "A", "1.5 is stated as the 'absolute magnitude', which is not m or A"},
    };
    for (const NamedOtherwise& c : cases) EXPECT_TRUE(left_unplaced(c)) << c.question;

    // "The apparent magnitude is 7.2 and M = 1.5": 7.2 is the apparent magnitude, and M the
    // absolute one, which no input of the capability takes; the extinction stays empty.
    const Json magnitudes =
        ask("The apparent magnitude is 7.2 and M = 1.5 for this star at d = 100 pc. What is the absolute magnitude?");
    EXPECT_NE(text(magnitudes, "outcome"), "SOLVED") << write_json(magnitudes);
    EXPECT_EQ(input(magnitudes, "m"), "7.2");
    EXPECT_EQ(input(magnitudes, "A"), "<none>");

    // Named as the input's own quantity, by the words of its meaning or its symbol, the same
    // values are read: 1 / cos(50 deg) for the airmass's plane-parallel part is not what is
    // compared here, only that the value is placed and the answer is the explicit request's.
    const Answered own[] = {
        {"What is the airmass at a zenith angle of 50 degrees?", "airmass_extinction", "X", 1.55572382686041232},
        {"In a plasma with an electron temperature of 1e4 K and n = 1e18 m^-3, what is the Debye length?",
         "debye_length", "lambda_D", 6.90089807008e-06},
        {"What is the lookback time to z = 1 for H0 = 70 km/s/Mpc and a matter density of 0.3?", "lookback_time",
         "t_L_Gyr", 7.715337003613594},
        {"What is the absolute magnitude of a star with apparent magnitude 7.2 at a distance of 100 pc and an extinction "
         "of 0.3 mag?",
         "absolute_magnitude", "M", 1.9},
        // The moment is part of the name: "before" and "after" tell the two speeds apart,
        // sqrt((v1 - v2)^2 + 4 v1 v2 sin^2(di / 2)).
        {"What is the magnitude of the velocity change for a speed before the burn of 1.6 km/s, a speed after the burn "
         "of 3.07 km/s and an angle between the two velocities of 28.5 deg?",
         "plane_change_delta_v", "dv", 1830.68311982},
        {"The speed after the burn is 3.07 km/s, the speed before the burn is 1.6 km/s and the angle is 28.5 deg. "
         "Magnitude of the velocity change?",
         "plane_change_delta_v", "dv", 1830.68311982},
    };
    for (const Answered& c : own) EXPECT_TRUE(answers(c)) << c.question;
}

// M is the absolute magnitude where the model writes m for the apparent one: a symbol in
// the case of another quantity of the input's kind is that quantity's. Where no capability
// writes the case for a quantity of the kind, the case does not matter.
TEST(AskQuantities, ASymbolOfAnotherCaseIsAnotherQuantity) {
    const NamedOtherwise cases[] = {
        {"A star has M = 4.8. It lies at d = 100 pc. What is its absolute magnitude?", "absolute_magnitude", "m",
         "M is the symbol of another quantity than m"},
        {"Absolute magnitude: M = 4.8, d = 100 pc", "absolute_magnitude", "m",
         "M is the symbol of another quantity than m"},
        {"What is the luminosity for m_bol = 4.74?", "luminosity_from_bolometric_magnitude", "M_bol",
         "m_bol is the symbol of another quantity than M_bol"},
        {"What is the transit depth for rp = 1 Rjup and Rs = 1 Rsun?", "transit_depth", "Rp",
         "rp is the symbol of another quantity than Rp"},
    };
    for (const NamedOtherwise& c : cases) EXPECT_TRUE(left_unplaced(c)) << c.question;

    const Json modulus = ask("A star has M = 4.8. It lies at d = 100 pc. What is its distance modulus?");
    EXPECT_NE(text(modulus, "outcome"), "SOLVED") << write_json(modulus);
    EXPECT_EQ(input(modulus, "m"), "<none>");

    // No capability writes m for a mass, nor jd for another quantity than the Julian date.
    EXPECT_EQ(input(ask("What is the Schwarzschild radius for m = 10 Msun?"), "M"), "10 Msun");
    const Answered same[] = {
        {"What is the Schwarzschild radius for m = 10 Msun?", "schwarzschild_radius", "rs", 29532.5007610025},
        {"What is the local sidereal time at JD 2459581.75 and longitude 149.07° E?", "sidereal_time", "lmst_h",
         22.728807210548779},
    };
    for (const Answered& c : same) EXPECT_TRUE(answers(c)) << c.question;
}

// A capability without a choice of species, whose texts say which one it is for, is not
// answered for a species the question names otherwise.
TEST(AskQuantities, AnAssumedSpeciesIsNotAnsweredForAnother) {
    const NamedOtherwise cases[] = {
        {"For a helium plasma with B = 1 T and n = 1e19 m^-3, what is the lower hybrid frequency?",
         "lower_hybrid_frequency", "", "the question names 'helium', which is none of the species"},
        {"For a hydrogen-helium plasma with B = 2 T and n = 1e19 m^-3, what is the Alfven speed?", "alfven_speed",
         "", "which is none of the species this capability assumes (electron, proton)"},
        {"What is the Alfven speed of oxygen ions for B = 5 nT and n = 7 cm^-3?", "alfven_speed", "",
         "which is none of the species this capability assumes (electron, proton)"},
        {"What is the Debye length of a deuterium plasma with T = 1e4 K and n = 1e18 m^-3?", "debye_length", "",
         "the question names 'deuterium', which is none of the species this capability assumes (electron)"},
        {"What is the upper hybrid frequency of protons for B = 1 T and n = 1e19 m^-3?", "upper_hybrid_frequency",
         "", "the question names 'protons', which is none of the species this capability assumes (electron)"},
        {"What is the ionized fraction of helium at T = 10000 K and n = 1e20 m^-3?", "saha_hydrogen_ionization",
         "", "the question names 'helium'"},
        {"What is the Alfven speed of anti-protons for B = 5 nT and n = 7 cm^-3?", "alfven_speed", "",
         "the question names 'anti-protons'"},
    };
    for (const NamedOtherwise& c : cases) EXPECT_TRUE(left_unplaced(c)) << c.question;

    // The species the capability's texts name is read: B / sqrt(mu0 n (m_p + m_e)).
    const Answered own[] = {
        {"What is the Alfven speed of protons for B = 5 nT and n = 7 cm^-3?", "alfven_speed", "v_A", 41209.6503489996},
        {"What is the Debye length for electrons at T = 1e4 K and n = 1e18 m^-3?", "debye_length", "lambda_D",
         6.90089807008e-06},
    };
    for (const Answered& c : own) EXPECT_TRUE(answers(c)) << c.question;
}

// The words that tell outputs apart count wherever they say whose quantity is asked: in
// the asked phrase and in the clause that asks.
TEST(AskQuantities, TheClauseThatAsksTellsResultsApart) {
    const Answered cases[] = {
        {"What delta-v does the departure burn of a Hohmann transfer from r1 = 7000 km to r2 = 42164 km around M = "
         "5.972e24 kg require?",
         "hohmann_transfer", "dv1", 2336.76281789267647},
        {"How much delta-v does the arrival burn need for a Hohmann transfer from r1 = 7000 km to r2 = 42164 km around M "
         "= 5.972e24 kg?",
         "hohmann_transfer", "dv2", 1433.91122286702567},
        {"For a Hohmann transfer from r1 = 7000 km to r2 = 42164 km around M = 5.972e24 kg, how much delta-v does the "
         "arrival burn need?",
         "hohmann_transfer", "dv2", 1433.91122286702567},
        // The transfer itself is what the question is about: its total.
        {"What delta-v does a Hohmann transfer from r1 = 7000 km to r2 = 42164 km around M = 5.972e24 kg require?",
         "hohmann_transfer", "dv", 3770.67404075970214},
        // The form a result is given in tells it from the same quantity given otherwise:
        // 3 H0^2 / (8 pi G) / m_p with m_p = 1.67262192595e-27 kg.
        {"What is the critical density as hydrogen atoms per cubic metre for H0 = 70 and Om = 0.3?", "critical_density",
         "n_H", 5.50266248467656154},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;

    // "Pressure" names the thermal and the magnetic pressure alike: neither is answered.
    const Json pressure = ask("T = 1e6 K, n = 1e15 m^-3, B = 1e-3 T. Pressure?");
    EXPECT_NE(text(pressure, "outcome"), "SOLVED") << write_json(pressure);
}

// A result named plainly is found: a last "X?" that names a result, a word that every
// result the question may mean shares, and the thing the question is about.
TEST(AskQuantities, AResultNamedPlainlyIsFound) {
    const Answered cases[] = {
        // Both sidereal times are mean ones: "mean" tells neither apart.
        {"What is the local sidereal time at jd = 2459581.75 for lon = 149.07 deg?", "sidereal_time", "lmst_h",
         22.728807210548779},
        {"What is the local sidereal time at JD 2459581.75 and longitude 149.07° E?", "sidereal_time", "lmst_h",
         22.728807210548779},
        // A last fragment names the result.
        {"Titan: T = 94 K, mu = 28 g/mol, g = 1.35 m/s^2. Scale height?", "atmospheric_scale_height", "H",
         20676.1768811218138},
        {"What is the scale height for Titan: T = 94 K, mu = 28 g/mol, g = 1.35 m/s^2?", "atmospheric_scale_height", "H",
         20676.1768811218138},
        {"Hohmann transfer from r1 = 7000 km to r2 = 20200 km around M = 1 Mearth: total delta-v?", "hohmann_transfer",
         "dv", 2905.73920291597165},
        // The star is what the question is about: 7.2 - 5 log10(100 / 10) - 0.3.
        {"What is the absolute magnitude of a star with apparent magnitude 7.2 at a distance of 100 pc and an extinction "
         "of 0.3 mag?",
         "absolute_magnitude", "M", 1.9},
        // "How far" asks a distance: 10^((12 - 2) / 5 + 1) pc.
        {"A star with apparent magnitude m = 12 has absolute magnitude M = 2. How far away is it?",
         "distance_from_distance_modulus", "d_pc", 1000.0},
        // "delta-v", the head word of the capability's name, names its one result.
        {"What is the delta-v for v1 = 1.6 km/s, v2 = 3.07 km/s and di = 28.5 deg?", "plane_change_delta_v", "dv",
         1830.68311982},
        {"v1 = 1.6 km/s, v2 = 3.07 km/s, di = 28.5 deg. Delta-v?", "plane_change_delta_v", "dv", 1830.68311982},
        // A long name that runs on to "equal to" names the value stated, not what is asked:
        // (ra - rp) / (ra + rp).
        {"What is the eccentricity for the periapsis distance from the centre of the central body equal to 0.983289 au, "
         "the apoapsis distance from the centre of the central body equal to 1.016711 au and the mass of the central "
         "body equal to 1 Msun?",
         "apsis_speeds", "e", 0.016711},
        // A capability that has no place for a stated value (d, which it computes) is no
        // rival of one that places them all: 5 log10(1000 / 10).
        {"What is the distance modulus for m = 12 and d = 1000 pc?", "absolute_magnitude", "mu", 10.0},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;

    // A last fragment that names nothing the capability gives, or a sentence, asks nothing new.
    const Json sentence = ask("Titan: T = 94 K, mu = 28 g/mol, g = 1.35 m/s^2. Is it thick?");
    EXPECT_NE(text(sentence, "outcome"), "SOLVED") << write_json(sentence);
}

}  // namespace
}  // namespace vel::astro

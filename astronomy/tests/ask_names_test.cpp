// What a value is, said all around it. Its name may stand after it ("12 deg altitude") or be
// a symbol in any spelling ("Ω_m", "Omega_m"); the thing it belongs to is part of its name
// ("a 1.5 Rsun star"); a place or a body named where its coordinates or albedo would set an
// input makes the reading ask for them; a quantity named with the species the capability is
// for is its input; a result is named by its symbol or its meaning wherever it stands; words
// of how a thing moves or is seen leave a reading whole; and no number is read in pieces.
//
// Expected values: the compute entry's answer to the explicit request each question means
// (1 / cos 78 deg corrected for the curvature for the airmass of an altitude of 12 deg, the
// plasma frequencies sqrt(n e^2 / (eps0 m)) / 2 pi of electrons and protons, the flat
// Lambda-CDM lookback time, erfa.gmst82 for the sidereal times).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel::astro {
namespace {

using Refused = LeftOpen;

::testing::AssertionResult refused(const Refused& c) { return leaves_open(c); }

// A value's name written after it, and a symbol in another spelling: the value goes only
// on the quantity it is named as.
TEST(AskNames, ANameAfterTheValueOrASpelledSymbolNamesIt) {
    const Refused refused_cases[] = {
        {"A galaxy at 12 deg altitude: airmass?", "airmass_extinction", "zen",
         "12 is stated as the 'altitude', which is not zen"},
        {"What is the airmass of a star 20 degrees above the horizon?", "airmass_extinction", "zen",
         "20 is stated 'above the horizon', which is the altitude, not zen"},
        {"Lookback time to z = 1 with H0 = 70, \xce\xa9_\xce\x9b = 0.7", "lookback_time", "Om",
         "0.7 is stated as the '\xce\xa9_\xce\x9b', which is not Om"},
        {"Lookback time to z = 1 with H0 = 70, \xce\xa9\xce\x9b = 0.7", "lookback_time", "Om",
         "0.7 is stated as the '\xce\xa9\xce\x9b', which is not Om"},
        {"Lookback time to z = 1 with H0 = 70 and Omega_L = 0.7", "lookback_time", "Om",
         "1 stated value(s) could not be placed"},
        // A magnitude of another band is another quantity.
        {"What is the luminosity for an absolute visual magnitude of 1.4?", "luminosity_from_bolometric_magnitude",
         "M_bol", "1.4 is stated as the 'absolute visual magnitude', which is not M_bol"},
    };
    // A height over a body is no radius from its centre, whatever names it before.
    EXPECT_TRUE(refused({"Spacecraft in circular orbit 400 km above the Moon surface, Moon mass 7.35e22 kg. Circular "
                         "orbital speed?",
                         "escape_delta_v", "r", "400 is stated 'above the Moon', which is the altitude above the surface, not r"}));
    EXPECT_TRUE(refused({"What is the luminosity of a star 1,000,000 km in diameter with T = 4500 K?",
                         "stellar_luminosity", "R", "1000000 is stated 'in diameter', which is the diameter, not R"}));
    for (const Refused& c : refused_cases) EXPECT_TRUE(refused(c)) << c.question;

    const Answered answered[] = {
        {"What is the airmass at a 78 deg zenith angle?", "airmass_extinction", "X", 4.80973434474},
        {"What is the airmass at 78 degrees from the zenith?", "airmass_extinction", "X", 4.80973434474},
        {"z = 1, H_0 = 70, \xce\xa9_m = 0.3: lookback time?", "lookback_time", "t_L_Gyr", 7.71533700361},
        {"What is the lookback time for z = 1, H0 = 70 and \xce\xa9m = 0.3?", "lookback_time", "t_L_Gyr",
         7.71533700361},
        {"Lookback time to z = 1 for H0 = 70 and Omega_m = 0.3?", "lookback_time", "t_L_Gyr", 7.71533700361},
        // δ is a declination and φ a latitude, by the field's conventions.
        {"altitude? HA = -45 deg, \xce\xb4 = 10\xc2\xb0, \xcf\x86 = -33.9\xc2\xb0", "altaz_from_hadec", "alt_deg",
         28.759847932},
        // "in radius" after a value names it; a unit written out in words is that unit.
        {"What is the luminosity of a star 700,000 km in radius with T = 5800 kelvin?", "stellar_luminosity", "L",
         3.95120583897e+26},
        // The thing ends the name after a value; what follows it is what the thing does.
        {"A 2 Rjup planet crosses a 1 Rsun star. Depth in ppm?", "transit_depth", "depth_ppm", 42240.6777674},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// The thing a value is stated of: a planet's radius is no stellar radius, the distance of the
// lens from the source is no distance to the source.
TEST(AskNames, AValueIsItsOwnersOnly) {
    const Refused refused_cases[] = {
        {"The planet's radius is 1 Rsun and Rp = 1 Rjup: transit depth?", "transit_depth", "Rs",
         "1 is stated of the planet, which Rs is not a quantity of"},
        {"The source is 8 kpc from us and the lens, of mass 0.3 Msun, is 2 kpc from the source. What is the Einstein "
         "angle in arcsec?",
         "einstein_radius", "D_l", "this reader read no value for: D_l"},
        {"A planet of radius 1.1 Rjup orbits a star of 5500 K. What is its equilibrium temperature?",
         "planet_equilibrium_temperature", "R_star", "this reader read no value for: R_star"},
    };
    for (const Refused& c : refused_cases) EXPECT_TRUE(refused(c)) << c.question;
    const Answered answered[] = {
        {"A 2 Rjup planet transits a 1.5 Rsun star with impact parameter 0.5. Fractional depth?", "transit_depth",
         "depth", 0.0187736345633},
        {"The star's radius is 1 Rsun and Rp = 1 Rjup: transit depth?", "transit_depth", "depth", 0.0105601694419},
        // A value named by its thing alone is that thing's quantity of its unit's kind.
        {"Schwarzschild radius of a 10 Msun black hole?", "schwarzschild_radius", "rs", 29532.500761},
        {"What is the luminosity of a 3300 K red dwarf of radius 0.3 Rsun?", "stellar_luminosity", "L",
         3.68098354746e+24},
        // A value in parentheses after a thing is that thing's.
        {"Circular parking orbit radius 6678 km around Earth (5.972e24 kg). Delta-v to escape?", "escape_delta_v",
         "dv", 3200.10234943},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // The thing the question asks about is not its companion.
    const Refused companions[] = {
        {"What is the luminosity of a star with a 0.5 Rsun companion and T = 5000 K?", "stellar_luminosity", "R",
         "0.5 is stated of the companion, not of the star the question asks about"},
        {"What is the Schwarzschild radius of a star with a 5 Msun companion?", "schwarzschild_radius", "M",
         "5 is stated of the companion, not of the star the question asks about"},
        {"A 2 Rjup planet orbits a 5000 K star. What is the star's luminosity?", "stellar_luminosity", "R",
         "2 is stated of the planet"},
        // What is said of a thing names the quantity: a planet's diameter is no planet radius.
        {"Transit depth: planet diameter 25000 km, Rs = 0.3 Rsun", "transit_depth", "Rp",
         "25000 is stated as the 'planet diameter', which is not Rp"},
        // A condition a result decides ("grazing") is not left to an input's default.
        {"Depth of the transit of a grazing planet, Rp = 1 Rjup, Rs = 0.9 Rsun?", "transit_depth", "b",
         "the question says 'grazing', which the result grazing decides from the inputs, and this reader read no value for b"},
        // How the orbit is seen or shaped sets an input its default would contradict.
        {"K for a 0.9 Msun star and a 10 Mearth planet on a 50 d orbit that we see nearly face-on?",
         "radial_velocity_semi_amplitude", "i", "the question says 'face-on', which sets the inclination, and this reader read no value for i"},
        {"K for a 0.9 Msun star and a 10 Mearth planet on a 50 d eccentric orbit?", "radial_velocity_semi_amplitude", "e",
         "the question says 'eccentric', which sets the eccentricity, and this reader read no value for e"},
        // A unit written out in words that no result is given in.
        {"Einstein angle in milliarcseconds for M = 1 Msun, D_l = 6 kpc, D_s = 8 kpc?", "einstein_radius", "",
         "the question asks for the result in milliarcseconds"},
        // A distance from another thing is no distance from us.
        {"The lens is 2 kpc from the source; the source is 8 kpc away; M = 0.7 Msun. Einstein angle in arcsec?",
         "einstein_radius", "D_l", "2 is stated as a distance from the source, which D_l is not"},
        // Two things told apart by labels, where the capability takes one thing's quantities: the
        // asked one's values alone.
        {"Star A has apparent magnitude 8 and star B has absolute magnitude 3. How far away is star A?",
         "absolute_magnitude", "d", "3 is stated of the star B, not of the star A the question asks about"},
        // A speed along the field is no speed across it.
        {"A proton streams exactly along a 10 nT field at 300 km/s. What is its gyroradius?", "gyroradius", "",
         "the question says 'along', but v_perp is the speed perpendicular to the field"},
        // A result given only with an optional input the question does not give.
        {"Field of view in degrees with a 3000 mm focal length and 6 um pixels?", "camera_pixel_scale", "N",
         "the result fov_deg needs N, for which this reader read no value"},
        // A parallax over another baseline is another quantity.
        {"The Moon's equatorial horizontal parallax is 57 arcmin. What is its distance?", "parallax_distance", "p",
         "57 is stated as the 'equatorial horizontal parallax', which is not p"},
        // The thing that has the quantity is its owner.
        {"The star has L = 2 Lsun and its planet has a radius of 1 Rjup. What is the star's effective temperature?",
         "effective_temperature", "R", "1 is stated of the planet, which R is not a quantity of"},
    };
    for (const Refused& c : companions) EXPECT_TRUE(refused(c)) << c.question;
}

// A place or a body that would set an input with a default, which the model knows no value
// of: the reading needs the input and says why; given its value, it is answered.
TEST(AskNames, APlaceOrBodyNamedNeedsTheInputItSets) {
    const Refused refused_cases[] = {
        {"What is the local sidereal time at Mauna Kea at JD 2460000.5?", "sidereal_time", "lon",
         "the question names 'Mauna Kea', whose east longitude this model does not know"},
        {"Local sidereal time in Paris at JD 2460000.5?", "sidereal_time", "lon",
         "the question names 'Paris', whose east longitude this model does not know"},
        {"LMST at JD 2460000.5 at the observatory?", "sidereal_time", "lon",
         "the question names 'observatory', whose east longitude this model does not know"},
        {"What is the equilibrium temperature of Mars with T_star = 5772 K, R_star = 1 Rsun and a = 1.524 AU?",
         "planet_equilibrium_temperature", "A", "the question names 'Mars', whose Bond albedo this model does not know"},
    };
    for (const Refused& c : refused_cases) {
        EXPECT_TRUE(refused(c)) << c.question;
        const Json r = ask(c.question);
        ASSERT_TRUE(r.find("needs")) << c.question;
        EXPECT_EQ(write_json(*r.find("needs")), std::string("[\"") + c.empty + "\"]") << c.question;
    }
    const Answered answered[] = {
        {"What is the local sidereal time at Mauna Kea (longitude 155.47 W) at JD 2460000.5?", "sidereal_time", "lmst_h",
         23.9421296533},
        {"What is the equilibrium temperature of Mars for T_star = 5772 K, R_star = 1 Rsun, a = 1.524 AU and a Bond "
         "albedo of 0.25?",
         "planet_equilibrium_temperature", "T_eq", 209.813028524},
        // Greenwich is the capability's own place: its longitude is the default.
        {"What is the local sidereal time at Greenwich at JD 2460000.5?", "sidereal_time", "lmst_h", 10.3067963199},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A quantity named with the species its capability is for is its input: the electron density
// of an electron plasma frequency, the electron temperature of electrons; a proton density
// chooses the proton; a hydrogen plasma is the electron-proton plasma a capability assumes.
TEST(AskNames, ANameInTheCapabilitysOwnSpeciesIsItsInput) {
    const Answered answered[] = {
        {"What is the plasma frequency for an electron density of 1e12 m^-3?", "plasma_frequency", "f_p",
         8978662.81133},
        {"What is the plasma frequency for an electron number density of 1e12 m^-3?", "plasma_frequency", "f_p",
         8978662.81133},
        {"What is the proton plasma frequency for a proton density of 1e12 m^-3?", "plasma_frequency", "f_p",
         209535.333443},
        {"What is the electron inertial length for an electron density of 1e20 m^-3?", "inertial_length", "d",
         0.0005314093267},
        {"What is the rms thermal speed of electrons at an electron temperature of 1e5 K?", "thermal_speed", "v_th",
         2132346.4653},
        {"For a hydrogen plasma with B = 0.5 T and n = 1e18 m^-3, what is the lower hybrid frequency?",
         "lower_hybrid_frequency", "f_lh", 176364995.757},
        {"What is the orbit's eccentricity for r = 7000 km, v = 8 km/s and M = 5.972e24 kg?", "orbit_from_state", "e",
         0.12396423309},
        {"lambda_D in nm for n_e = 1e18 m^-3 and T_e = 1e4 K", "debye_length", "lambda_D_nm", 6900.89807008},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // Another species than the capability's stays another quantity.
    EXPECT_TRUE(refused({"What is the Debye length of a plasma with an ion temperature of 1e4 K and n = 1e18 m^-3?",
                         "debye_length", "T", "1e4 is stated as the 'ion temperature', which is not T"}));
    EXPECT_TRUE(refused({"What is the Alfven speed for B = 1e-8 T and an electron density of 1e6 m^-3?", "alfven_speed",
                         "n", "1e6 is stated as the 'electron density', which is not n"}));
}

// A result named by its own symbol, in the model's spelling or another, or by the words of
// its meaning wherever they stand; no message says a result asked is none of the results and
// lists it among them.
TEST(AskNames, AResultIsNamedByItsSymbolOrItsMeaning) {
    const Answered answered[] = {
        {"T_eq for T_star = 5800 K, R_star = 1 Rsun, a = 1 AU?", "planet_equilibrium_temperature", "T_eq", 279.679923},
        {"What is lambda_D for T = 1e4 K and n = 1e18 m^-3?", "debye_length", "lambda_D", 6.90089807008e-06},
        {"Find f_p for n = 1e12 m^-3.", "plasma_frequency", "f_p", 8978662.81133},
        {"What is the speed right after the departure burn from a 7000 km circular orbit around M = 5.972e24 kg with "
         "v_inf = 3 km/s?",
         "escape_delta_v", "v_depart", 11085.2436793},
        {"What is the Alfv\xc3\xa9n speed for B = 1e-8 T and n = 1e6 m^-3?", "alfven_speed", "v_A", 218060.972879},
        {"GMST at JD 2451545.0?", "sidereal_time", "gmst_h", 18.6973745583},
        // What an arrow leads to is asked; an angular frequency is the one in rad/s.
        {"HA = -45\xc2\xb0, \xce\xb4 = +60\xc2\xb0, \xcf\x86 = +35\xc2\xb0 -> altitude?", "altaz_from_hadec", "alt_deg",
         51.8453153269},
        {"What is the angular plasma frequency for n = 1e12 m^-3?", "plasma_frequency", "omega_p", 56414602.2543},
        // "how high" asks an altitude.
        {"How high does Fomalhaut (dec -29.62\xc2\xb0) get at upper culmination from latitude 52.52\xc2\xb0 N?",
         "culmination_altitude", "alt_upper_deg", 7.86},
        // The initials of a result's words, in capitals.
        {"LST at jd 2460310.75, lon 15 deg?", "sidereal_time", "lmst_h", 13.6932694495},
        {"\xcf\x89_UH with B = 30000 nT and n = 1e11 m^-3", "upper_hybrid_frequency", "omega_uh", 18603810.5008},
        {"What is a for rp = 0.983289 au, ra = 1.016711 au and M = 1 Msun?", "apsis_speeds", "a", 149597870700.0},
        {"comoving distance z=2 H0=67.7 Om=0.31 (Mpc)", "cosmological_distances", "D_C_Mpc", 5310.61292641},
        {"Doppler velocity for z = 0.8, as a fraction of c", "recession_velocity_from_redshift", "beta", 0.528301886792},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // Only the name of a kind ("time") of a result another capability gives as well is no
    // name of it.
    // Asked words that hold a result's whole name are not said to be none of the results.
    EXPECT_TRUE(refused({"zen = 30 deg. What airmass am I looking through?", "airmass_extinction", "",
                         "this reader cannot tell which result the asked 'airmass am I looking' names"}));
    EXPECT_TRUE(refused({"z = 1, H0 = 70, Om = 0.3: what's the time?", "lookback_time", "",
                         "the question does not say 'lookback', which tells this capability from Age of the universe"}));
}

// Words of how a thing moves or is seen, and settings that name no particle, leave the
// reading whole.
TEST(AskNames, WordsOfTheSituationLeaveTheReadingWhole) {
    const Answered answered[] = {
        {"What is the gyroradius of a proton moving at 400 km/s perpendicular to a magnetic field of 5 nT?",
         "gyroradius", "r_L", 835174.794317},
        {"What is the altitude at upper culmination of a star at declination \xe2\x88\x92"
         "30\xc2\xb0 seen from latitude \xe2\x88\x92"
         "40\xc2\xb0?",
         "culmination_altitude", "alt_upper_deg", 80.0},
        {"What is the plasma frequency for a number density of 1e12 m^-3, as observed from the ground?",
         "plasma_frequency", "f_p", 8978662.81133},
        {"A probe is 12,500 km from the centre of a body of M = 5.972e24 kg, moving at 6 km/s. Semi-major axis?",
         "orbit_from_state", "a", 14351022.6005},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A number with thousands commas is read whole, values in parentheses go to the symbols
// written in their places, and a number that cannot be read whole is placed nowhere.
TEST(AskNames, NoNumberIsReadInPieces) {
    const Answered answered[] = {
        {"In what year does the Julian date 2,460,000 fall?", "calendar_date_from_julian_date", "year", 2023.0},
        {"Position angle from (ra1, dec1) = (150 deg, 10 deg) to (ra2, dec2) = (151 deg, 12 deg)?", "position_angle",
         "pa_deg", 26.0487364609},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;

    // A power of ten in superscripts, and a unit written out in words, are read whole.
    const Answered written_out[] = {
        {"What is the Schwarzschild radius for M = 7.35\xc3\x97" "10\xc2\xb2\xc2\xb2 kg?", "schwarzschild_radius", "rs",
         0.000109164555956},
        {"What is the free-fall time for a density of 3 \xc3\x97 10\xe2\x81\xbb\xc2\xb9\xe2\x81\xb7 kg/m^3?",
         "free_fall_time", "t_ff", 12128220533600.0},
        {"Mass of star 2 if P = 12 years, a1 = 3 AU and a2 = 5 AU?", "binary_star_masses", "M2_Msun", 1.33338369847},
        // Thousands parted by spaces; a number joined to a name by a hyphen is part of the name.
        {"Julian Date 2 460 310.5, longitude 10 deg E: local mean sidereal time?", "sidereal_time", "lmst_h",
         7.34350865999},
        {"TRAPPIST-1e: T_star = 2566 K, R_star = 0.1192 Rsun, a = 0.02925 au. T_eq?", "planet_equilibrium_temperature",
         "T_eq", 249.784302706},
        // Fields parted by bars.
        {"binary | P = 900 d | a1 = 1.1 au | a2 = 0.9 au | total mass in solar masses?", "binary_star_masses",
         "M_total_Msun", 1.31765532659},
    };
    for (const Answered& c : written_out) EXPECT_TRUE(answers(c)) << c.question;

    const Json twelve = ask("A probe is 12,500 km from the centre of a body of M = 5.972e24 kg. Semi-major axis?");
    EXPECT_EQ(input(twelve, "r"), "12500 km") << write_json(twelve);

    // Thousands before a power of ten are read with it; any other run of digits and commas
    // before one is no number, never a piece of it and the rest.
    EXPECT_EQ(input(ask("Plasma frequency for n = 2,500 x 10^6 cm^-3?"), "n"), "2500 x 10^6 cm^-3");
    EXPECT_EQ(input(ask("Plasma frequency for n = 12,345.5e3 cm^-3?"), "n"), "12345.5e3 cm^-3");
    // (It goes on no input, and is listed whole as not placed.)
    const char* const no_number[] = {"1,5 x 10^6", "1,5\u00d710\u2076", "1,5.2 x 10^6"};
    for (const char* written : no_number) {
        const Json r = ask(std::string("Plasma frequency for n = ") + written + " cm^-3?");
        EXPECT_NE(text(r, "outcome"), "SOLVED") << written << ": " << write_json(r);
        EXPECT_EQ(input(r, "n"), "<none>") << write_json(r);
        EXPECT_EQ(unplaced_of(r), std::vector<std::string>{written}) << write_json(r);
    }

    // A decimal comma is no number this reader can be sure of: no input holds it, and the message
    // says it was not read.
    const Json comma = ask("What is the distance for a parallax of 12,5 mas?");
    EXPECT_NE(text(comma, "outcome"), "SOLVED") << write_json(comma);
    EXPECT_EQ(input(comma, "p"), "<none>") << write_json(comma);
    EXPECT_NE(text(comma, "message").find("'12,5' is written in a way this reader does not read as one number"),
              std::string::npos)
        << write_json(comma);

    // In a whole number too a comma separates thousands, or the number is not read.
    EXPECT_TRUE(answers({"Pixel scale: f = 1000 mm, p = 3.76 um, N = 6,248. Field of view in degrees?", "camera_pixel_scale",
                         "fov_deg", 1.3459580541}));
    const Json whole = ask("Pixel scale: f = 1000 mm, p = 3.76 um, N = 6,24. Field of view in degrees?");
    EXPECT_EQ(input(whole, "N"), "<none>") << write_json(whole);
    EXPECT_EQ(unplaced_of(whole), std::vector<std::string>{"6,24"}) << write_json(whole);
    EXPECT_FALSE(whole.find("answer") && whole.find("answer")->find("values")) << write_json(whole);

    // Degrees or hours with their minutes are one value, which no form opens with a piece of.
    const Refused sixty[] = {
        {"Vega is at \xce\xb4 = +38\xc2\xb0 47\xe2\x80\xb2 24\xe2\x80\xb3. How high does it get at upper "
         "culmination from latitude 51.5\xc2\xb0?",
         "culmination_altitude", "dec", "+38\xc2\xb0 47\xe2\x80\xb2 24\xe2\x80\xb3 is written in a base of sixty"},
        {"Altitude at upper culmination for dec = -5\xc2\xb0 23' and lat = 51.5 deg?", "culmination_altitude", "dec",
         "-5\xc2\xb0 23' is written in a base of sixty"},
    };
    for (const Refused& c : sixty) EXPECT_TRUE(refused(c)) << c.question;
    // (Hours and their minutes are a span of time, read whole.)
    EXPECT_EQ(input(ask("alt? HA = 2h 30m, dec = 10 deg, lat = 40 deg"), "H"), "2.5 h");

    // A hyphen joins a number to its unit: "a 3-day orbit" is a period, no eccentricity of 3.
    const Json hyphen = ask("What is the radial-velocity semi-amplitude of a 1.1 Msun star with a 0.5 Mjup planet on "
                            "a 3-day orbit?");
    EXPECT_EQ(input(hyphen, "P"), "3 day") << write_json(hyphen);
    EXPECT_EQ(input(hyphen, "e"), "<none>") << write_json(hyphen);

    // An expression at the start of the question is no value either (a proper fraction, "3/4 arcsec",
    // is one number).
    EXPECT_TRUE(refused({"Parallax 6/4 arcsec: distance in pc?", "parallax_distance", "p",
                         "6 is part of an expression this reader does not read"}));
    // A power this reader does not read is a figure of the question wherever it stands: not dropped
    // for the value beside it.
    EXPECT_TRUE(refused({"Radial velocity from a Doppler redshift: z = 2 x \"10^2.5", "recession_velocity_from_redshift", "z",
                         "z is written as an expression this reader does not read"}));
    EXPECT_TRUE(refused({"What is the Debye length of a plasma with a temperature of 2 x (10^2.5) K and n = 1e12 m^-3?",
                         "debye_length", "T", "'2 x (10^2.5)' is written as an expression this reader does not read"}));
    const Json beside = ask("Radial velocity from a Doppler redshift: z = 2 and 2^10");
    EXPECT_NE(text(beside, "outcome"), "SOLVED") << write_json(beside);
    EXPECT_NE(text(beside, "message").find("'2^10' is written as an expression this reader does not read"), std::string::npos)
        << write_json(beside);

    // Values that do not pair one to one with the symbols go nowhere.
    EXPECT_TRUE(refused({"Position angle from (ra1, dec1) = (150 deg, 10 deg) to (ra2, dec2) = (151 deg)?",
                         "position_angle", "ra2", "the values written for (ra2, dec2) do not pair one to one"}));
    const Json pairs = ask("Position angle from (ra1, dec1) = (150 deg, 10 deg) to (ra2, dec2) = (151 deg)?");
    EXPECT_EQ(input(pairs, "dec1"), "10 deg");
    EXPECT_EQ(input(pairs, "dec2"), "<none>");
}

}  // namespace
}  // namespace vel::astro

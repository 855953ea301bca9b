// A number goes on an input only as that quantity's own value: a bound, a range, a rate, a
// change, an uncertainty, a total of several things, another thing's value, a value the
// question rejects or the scale of a unit is placed on no input, in the reader's own reading
// and in a reading as the capability, and the reply says what the number is; the same question
// with the number said plainly keeps its answer.
#include "ask_support.hpp"

#include <algorithm>
#include <vector>

namespace vel::astro {
namespace {

Json ask_as(std::string_view q, std::string_view key) { return ask_question_as(astronomy_model(), q, key); }

std::vector<std::string> listed(const Json& reply) {
    std::vector<std::string> out;
    if (const Json* items = reply.find("unplaced"); items && items->is_array())
        for (const Json& item : items->items())
            if (item.is_string()) out.push_back(item.as_string());
    return out;
}

struct Role {
    const char* question;
    const char* capability;
    const char* symbol;   // the input the number would stand on
    const char* number;   // the number as written
    const char* said;     // what the message says of it
    const char* twin;     // the question with the number said plainly
    const char* twin_outcome;
    const char* twin_value;  // what the twin's form holds on the input
};

// The numbers of questions tried as a new user would, and their plain twins.
const Role roles[] = {
    // Bounds.
    {"Star's parallax is at most 5 mas. How far away is it?", "parallax_distance", "p", "5",
     "'at most 5 mas' is a bound, not a value of p", "Star's parallax is 5 mas. How far away is it?", "SOLVED", "5 mas"},
    {"Distance from a parallax of less than 1 mas?", "parallax_distance", "p", "1",
     "'less than 1 mas' is a bound, not a value of p", "Distance from a parallax of 1 mas?", "SOLVED", "1 mas"},
    {"Diameter of a galaxy at 20 Mpc whose angular size is at least 3 arcmin?", "linear_size_from_angle", "theta", "3",
     "'at least 3 arcmin' is a bound, not a value of theta",
     "Diameter of a galaxy at 20 Mpc whose angular size is 3 arcmin?", "SOLVED", "3 arcmin"},
    {"Pixel scale for a focal length under 2 m with 4.6 \u00b5m pixels", "camera_pixel_scale", "f", "2",
     "'under 2 m' is a bound, not a value of f", "Pixel scale for a focal length of 2 m with 4.6 \u00b5m pixels", "SOLVED",
     "2 m"},
    {"Plasma frequency for n >= 1e12 m^-3?", "plasma_frequency", "n", "1e12", "is a bound, not a value of n",
     "Plasma frequency for n = 1e12 m^-3?", "SOLVED", "1e12 m^-3"},
    {"Stars brighter than 6 mag only. m = 8.2, M = 1.4: distance?", "distance_from_distance_modulus", "A", "6",
     "'brighter than 6 mag' is a bound", "Extinction 6 mag. m = 8.2, M = 1.4: distance?", "SOLVED", "6 mag"},
    // Rates.
    {"The field grows at 10 nT per second. Magnetic pressure?", "magnetic_pressure", "B", "10",
     "'10 nT per second' is a rate, not a value of B", "The field is 10 nT. Magnetic pressure?", "SOLVED", "10 nT"},
    {"Density increasing by 1e6 m^-3 per second; plasma frequency?", "plasma_frequency", "n", "1e6",
     "'1e6 m^-3 per second' is a rate, not a value of n", "Density 1e6 m^-3; plasma frequency?", "SOLVED", "1e6 m^-3"},
    {"Magnetic pressure for a gradient of 20 nT per km?", "magnetic_pressure", "B", "20",
     "'20 nT per km' is a rate, not a value of B", "Magnetic pressure for a field of 20 nT?", "SOLVED", "20 nT"},
    {"Temperature falling 100 K per day. Thermal speed of protons?", "thermal_speed", "T", "100",
     "'100 K per day' is a rate, not a value of T", "Temperature 100 K. Thermal speed of protons?", "NEEDS_INPUT", "100 K"},
    // Changes.
    {"The field increases by 4 nT. Magnetic pressure?", "magnetic_pressure", "B", "4",
     "'increases by 4 nT' is a change, not a value of B", "The field is 4 nT. Magnetic pressure?", "SOLVED", "4 nT"},
    {"The star's radius decreases by 0.2 Rsun; T = 5000 K. Luminosity?", "stellar_luminosity", "R", "0.2",
     "'decreases by 0.2 Rsun' is a change, not a value of R", "The star's radius is 0.2 Rsun; T = 5000 K. Luminosity?",
     "SOLVED", "0.2 Rsun"},
    {"Its declination is 3 deg higher than yesterday. Culmination altitude at latitude 50 deg?", "culmination_altitude",
     "dec", "3", "'3 deg higher than yesterday' says how a value compares with another, not a value of dec",
     "Its declination is 3 deg. Culmination altitude at latitude 50 deg?", "NEEDS_INPUT", "3 deg"},
    // Uncertainties.
    {"Magnetic pressure, with a standard deviation of 3 nT on the field?", "magnetic_pressure", "B", "3",
     "'a standard deviation of 3 nT' is an uncertainty, not a value of B", "Magnetic pressure, with a field of 3 nT?",
     "SOLVED", "3 nT"},
    {"Plasma density known to within 1e15 m^-3. Plasma frequency?", "plasma_frequency", "n", "1e15",
     "is an uncertainty, not a value of n", "Plasma density 1e15 m^-3. Plasma frequency?", "SOLVED", "1e15 m^-3"},
    // Totals and averages of several things, asked of one of them.
    {"Two stars have a total mass of 2.5 Msun. What is the Schwarzschild radius of the lighter one?",
     "schwarzschild_radius", "M", "2.5", "'a total mass of 2.5 Msun' is of both stars, not of the one asked about",
     "A star has a mass of 2.5 Msun. What is its Schwarzschild radius?", "SOLVED", "2.5 Msun"},
    {"The sum of the two stars' luminosities is 12 Lsun; the cooler has T = 4000 K. What is its radius?", "stellar_radius",
     "L", "12", "is of both stars, not of the one asked about",
     "The star's luminosity is 12 Lsun; it has T = 4000 K. What is its radius?", "SOLVED", "12 Lsun"},
    {"The mean temperature of the two stars is 5500 K; star B has radius 1.2 Rsun. What is star B's luminosity?",
     "stellar_luminosity", "T", "5500", "is an average of both stars",
     "The temperature of star B is 5500 K; star B has radius 1.2 Rsun. What is star B's luminosity?", "SOLVED", "5500 K"},
    // Another thing's value, a rejected value, a unit's scale.
    {"Unlike the Sun (5772 K), this star of radius 3 Rsun is cooler. Luminosity?", "stellar_luminosity", "T", "5772",
     "'5772 K' is a value of the Sun, not of the thing asked about",
     "This star of radius 3 Rsun has a temperature of 5772 K. Luminosity?", "SOLVED", "5772 K"},
    {"The catalogue's old parallax of 4 mas turned out to be wrong. How far away is the star?", "parallax_distance", "p",
     "4", "'4 mas turned out to be wrong' is a value the question rejects, not a value of p",
     "The catalogue's parallax of 4 mas. How far away is the star?", "SOLVED", "4 mas"},
    {"In units of 10^20 m^-3 the density is 4. Plasma frequency?", "plasma_frequency", "n", "10^20",
     "is the scale of a unit, not a value of n", "The density is 4e20 m^-3. Plasma frequency?", "SOLVED", "4e20 m^-3"},
};

// Each number that is no value goes on no input, is listed as not placed, and is named for what
// it is, read by the reader and as the capability alike; its twin keeps its reading.
TEST(AskRoles, ANumberThatIsNoValueGoesOnNoInput) {
    for (const Role& c : roles) {
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << label;
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            EXPECT_EQ(input(r, c.symbol), "<none>") << label;
            const std::vector<std::string> unplaced = listed(r);
            EXPECT_NE(std::ranges::find(unplaced, std::string(c.number)), unplaced.end()) << label;
            EXPECT_NE(text(r, "message").find(c.said), std::string::npos) << label;
        }
        const Json twin = ask(c.twin);
        EXPECT_EQ(text(twin, "outcome"), c.twin_outcome) << c.twin << ": " << write_json(twin);
        EXPECT_EQ(input(twin, c.symbol), c.twin_value) << c.twin << ": " << write_json(twin);
    }
}

struct Kept {
    const char* question;
    const char* outcome;
    const char* capability;
    const char* symbol;
    const char* value;  // what the form holds on the input; "<none>" for nothing
};

// The same words where they make no such number keep their reading: a duration, a preposition
// before a name, a comparison of things, a named limit, names of results, the asked part of a
// yes/no question, a value beside its own rate or uncertainty (never a wrong value), a supposed
// case the question asks about, a capability whose input is the total, a value stated in place
// of the one the question rejects, and units written with "per".
TEST(AskRoles, TheSameWordsWhereTheyMakeNoSuchNumberKeepTheirReading) {
    const Kept kept[] = {
        {"Under a field of 5 nT, what is the magnetic pressure?", "SOLVED", "magnetic_pressure", "B", "5 nT"},
        {"Upper hybrid frequency for B = 1e-4 T and n = 1e17 m^-3?", "SOLVED", "upper_hybrid_frequency", "n", "1e17 m^-3"},
        {"What is the maximum altitude of a star at dec 20 deg seen from latitude 50 deg?", "NEEDS_INPUT",
         "culmination_altitude", "dec", "20 deg"},
        {"A star has a parallax of 5 mas. Is it more than 100 pc away?", "NEEDS_INPUT", "parallax_distance", "p", "5 mas"},
        {"B = 5 nT, growing 1 nT per hour. Magnetic pressure?", "NEEDS_INPUT", "magnetic_pressure", "B", "5 nT"},
        {"B = 5 nT, growing 1 nT per hour. What will the magnetic pressure be in 3 hours?", "NEEDS_INPUT",
         "magnetic_pressure", "B", "<none>"},
        {"A star has a parallax of 2.1 \u00b1 0.1 mas. How far away is it?", "SOLVED", "parallax_distance", "p", "2.1 mas"},
        {"T = 5800 +/- 100 K and R = 1.0 Rsun. Luminosity?", "SOLVED", "stellar_luminosity", "T", "5800 K"},
        {"If the field were 20 nT, what would the magnetic pressure be?", "SOLVED", "magnetic_pressure", "B", "20 nT"},
        {"The latitude is 50 deg. If the declination were 20 deg, what would the altitude at upper culmination be?",
         "SOLVED", "culmination_altitude", "lat", "50 deg"},
        {"Ionization fraction of hydrogen at T = 10000 K for a total hydrogen density of 1e20 m^-3?", "SOLVED",
         "saha_hydrogen_ionization", "n", "1e20 m^-3"},
        {"The binary's total mass is 30 Msun. If all of it collapsed into a single black hole, what would its "
         "Schwarzschild radius be?",
         "SOLVED", "schwarzschild_radius", "M", "30 Msun"},
        {"The lens mass is 0.5 Msun, not 5 Msun; lens at 4 kpc, source at 8 kpc. Einstein angle?", "SOLVED",
         "einstein_radius", "M", "0.5 Msun"},
        {"Correction: the flux ratio between the two components is 6.3, not 3.6 as I typed before. Magnitude difference?",
         "SOLVED", "magnitude_difference_from_flux_ratio", "ratio", "6.3"},
        {"A proton moves at 7.5 km per second perpendicular to a 10 nT field. What is its gyroradius?", "SOLVED",
         "gyroradius", "v_perp", "7.5 km/s"},
        {"Redshift 0.5, H0 = 70 km/s per Mpc, Om = 0.3: lookback time?", "SOLVED", "lookback_time", "H0", "70 km/s/Mpc"},
        {"Alfven speed for B = 10 nT and a proton density of 5 per cubic centimetre?", "NEEDS_INPUT", "alfven_speed", "n",
         "<none>"},
        {"Zenith distance 45 degrees, k = 0.2 mag per airmass, observed magnitude 10.5. What would the magnitude be "
         "outside the atmosphere?",
         "SOLVED", "airmass_extinction", "k", "0.2 mag"},
    };
    for (const Kept& c : kept) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "outcome"), c.outcome) << c.question << ": " << write_json(r);
        EXPECT_EQ(text(r, "capability"), c.capability) << c.question << ": " << write_json(r);
        EXPECT_EQ(input(r, c.symbol), c.value) << c.question << ": " << write_json(r);
    }
}

// "no more than", "not exceeding", "no less than": bounds, not a negation of the sentence; and
// the words of a bound set a number aside also where its input is optional, whose default is
// not taken in its place.
TEST(AskRoles, BoundsAreNoNegationAndNoDefaultStandsForThem) {
    for (const char* q : {"Parallax no more than 2 mas: how far away is the star?",
                          "What is the pixel scale for a 2 m focal length and pixels not exceeding 5 um?",
                          "A star of apparent magnitude 12 is 100 pc away behind no less than 0.5 mag of extinction. "
                          "Absolute magnitude?"}) {
        const Json r = ask(q);
        EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << q << ": " << write_json(r);
        EXPECT_EQ(text(r, "message").find("changes the meaning"), std::string::npos) << q << ": " << write_json(r);
        EXPECT_NE(text(r, "message").find("is a bound"), std::string::npos) << q << ": " << write_json(r);
    }
}

}  // namespace
}  // namespace vel::astro

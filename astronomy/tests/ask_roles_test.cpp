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
    // (A point written on the number is the number's own where the sentence goes on in small
    // letters with what goes on from a value; "z = 0.5. what is v?" ends its sentence.)
    {"Radial velocity from a Doppler redshift: z = 5. per decade", "recession_velocity_from_redshift", "z", "5",
     "'5. per decade' is a rate, not a value of z", "Radial velocity from a Doppler redshift: z = 5.",
     "SOLVED", "5.0"},
    {"Radial velocity from a Doppler redshift: z = 5. or more", "recession_velocity_from_redshift", "z", "5",
     "'5. or more' is a bound, not a value of z", "Radial velocity from a Doppler redshift: z = 5. what is v?",
     "SOLVED", "5.0"},
    {"Radial velocity from a Doppler redshift: z = 0.3. to 0.5.", "recession_velocity_from_redshift", "z", "0.3",
     "is a range, not a value of z", "Radial velocity from a Doppler redshift: z = 0.3. the velocity?", "SOLVED",
     "0.3"},
    {"z = 2. at least. angular size of a 10 kpc galaxy with H0 = 70, Om = 0.3?", "angular_size_at_redshift", "z", "2",
     "'2. at least' is a bound, not a value of z", "z = 2. angular size of a 10 kpc galaxy with H0 = 70, Om = 0.3?",
     "SOLVED", "2.0"},
    // Ranges said with "up to" and "through" between their ends.
    {"m = 15 up to 16, M = 5, distance?", "distance_from_distance_modulus", "m", "15",
     "'15 up to 16' is a range, not a value of m", "m = 15, M = 5, distance?", "SOLVED", "15.0"},
    {"lookback time at z = 0.5 through 1.5 with H0 = 70 and Om = 0.3?", "lookback_time", "z", "0.5",
     "'0.5 through 1.5' is a range, not a value of z", "lookback time at z = 0.5 with H0 = 70 and Om = 0.3?", "SOLVED",
     "0.5"},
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
    {"In units of 10^20 m^-3 the density is 4. Plasma frequency?", "plasma_frequency", "n", "4",
     "'4' is counted in units of 10^20 m^-3", "The density is 4e20 m^-3. Plasma frequency?", "SOLVED", "4e20 m^-3"},
    {"H0 = 0.68 (x100 km/s/Mpc), Om = 0.31, z = 0.5: comoving volume?", "comoving_volume", "H0", "0.68",
     "'0.68 (x100 km/s/Mpc)' is counted in units of 100 km/s/Mpc", "H0 = 68 km/s/Mpc, Om = 0.31, z = 0.5: comoving volume?",
     "SOLVED", "68 km/s/Mpc"},
    // Held-out wordings: bounds and uncertainties said as idioms, a sum written out, an average
    // over a span asked at one point of it.
    {"The black hole is north of 60 Msun. Schwarzschild radius?", "schwarzschild_radius", "M", "60",
     "'north of 60 Msun' is a bound", "The black hole is 60 Msun. Schwarzschild radius?", "SOLVED", "60 Msun"},
    {"Host star 0.9 Rsun; the planet is 2 Rearth at the very most. Transit depth?", "transit_depth", "Rp", "2",
     "'2 Rearth at the very most' is a bound", "Host star 0.9 Rsun; the planet is 2 Rearth. Transit depth?", "SOLVED",
     "2 Rearth"},
    {"Rs = 0.8 Rsun; the planet's radius is uncertain at the 0.1 Rjup level. Transit depth?", "transit_depth", "Rp", "0.1",
     "'at the 0.1 Rjup level' is an uncertainty", "Rs = 0.8 Rsun; the planet's radius is 0.1 Rjup. Transit depth?", "SOLVED",
     "0.1 Rjup"},
    {"For a visual binary with P = 60 yr the semi-major axes add up to a_1 + a_2 = 20 au. What is the mass of each star?",
     "binary_star_masses", "a1", "20", "'a_1 + a_2 = 20 au' is of both",
     "For a visual binary with P = 60 yr, a_1 = 20 au and a_2 = 12 au. What is the mass of each star?", "NEEDS_INPUT",
     "20 au"},
    {"Averaged over the orbit, the field is 30 nT. What is the electron gyrofrequency at perigee?", "gyrofrequency", "B", "30",
     "'30 nT' is an average over the orbit, not a value at the point asked about",
     "At perigee the field is 30 nT. What is the electron gyrofrequency at perigee?", "SOLVED", "30 nT"},
    // Another thing's value, where the question asks of another thing than the one it names.
    {"Hubble's mirror is 2.4 m across. What is the diffraction limit at 500 nm of the telescope we are proposing?",
     "rayleigh_resolution", "D", "2.4", "'2.4 m' is a value of Hubble, not of the thing asked about",
     "Hubble's mirror is 2.4 m across. What is its diffraction limit at 500 nm?", "SOLVED", "2.4 m"},
    {"My friend's Dobsonian has a 200 mm mirror. How many times more light does my own telescope gather than my eye (7 mm "
     "pupil)?",
     "light_gathering_power", "D1", "200", "'200 mm' is a value of my friend's Dobsonian",
     "My telescope has a 200 mm mirror. How many times more light does it gather than my eye (7 mm pupil)?", "SOLVED",
     "200 mm"},
    {"jupiter radius 71492 km, the star is 1.0 Rsun, how deep is the transit of this mini-neptune", "transit_depth", "Rp",
     "71492", "'71492 km' is a value of jupiter", "planet radius 71492 km, the star is 1.0 Rsun, how deep is the transit",
     "SOLVED", "71492 km"},
    {"Proxima Centauri's parallax is 768 mas. How far away is the faint star next to it?", "parallax_distance", "p", "768",
     "'768 mas' is a value of Proxima Centauri", "Proxima Centauri's parallax is 768 mas. How far away is it?", "SOLVED",
     "768 mas"},
    {"Cepheids over there have M around -4 but this star is an RR Lyrae at m = 16.1. Distance?",
     "distance_from_distance_modulus", "M", "-4", "'-4' is a value of Cepheids", "This star has M = -4 and m = 16.1. Distance?",
     "SOLVED", "-4.0"},
    {"Earth's surface field is 50000 nT whereas out in the solar wind it's tiny. What's the magnetic pressure out there?",
     "magnetic_pressure", "B", "50000", "'50000 nT' is a value of Earth",
     "Earth's surface field is 50000 nT. What's the magnetic pressure there?", "SOLVED", "50000 nT"},
    // Values taken back with nothing said in their place.
    {"T = 5e4 K, n = 1e18 m^-3 - scratch that, wrong run. Debye length?", "debye_length", "T", "5e4",
     "the question says 5e4 may be wrong", "T = 5e4 K, n = 1e18 m^-3. Debye length?", "SOLVED", "5e4 K"},
    {"Station report: B = 50000 nT - no, ignore that, it came from the wrong station. Electron gyrofrequency?",
     "gyrofrequency", "B", "50000", "the question says 50000 may be wrong", "Station report: B = 50000 nT. Electron gyrofrequency?",
     "SOLVED", "50000 nT"},
    {"The field was logged as 500 nT but that is a unit mixup, don't use it. Electron gyrofrequency?", "gyrofrequency", "B",
     "500", "the question says 500 may be wrong", "The field was logged as 500 nT. Electron gyrofrequency?", "SOLVED", "500 nT"},
    {"Om 0.3, H0 70; the z = 2.1 photo-z got ruled out by spectroscopy. Lookback time?", "lookback_time", "z", "2.1",
     "'2.1 photo-z got ruled out' is a value the question rejects", "Om 0.3, H0 70; the z = 2.1 photo-z. Lookback time?",
     "SOLVED", "2.1"},
    {"A star with R = 3 Rsun and T = 4500 K... no, strike the temperature, the spectral type isn't known yet. Luminosity?",
     "stellar_luminosity", "T", "4500", "the question says 4500 may be wrong", "A star with R = 3 Rsun and T = 4500 K. Luminosity?",
     "SOLVED", "4500 K"},
    {"Parallax 8.2 mas. Actually, never mind that figure, it's from the old release. What distance?", "parallax_distance", "p",
     "8.2", "the question says 8.2 may be wrong", "Parallax 8.2 mas. What distance?", "SOLVED", "8.2 mas"},
    {"n = 1e10 m^-3 according to probe B, but its sensor was faulty, so that reading is invalid. Plasma frequency?",
     "plasma_frequency", "n", "1e10", "the question says 1e10 may be wrong", "n = 1e10 m^-3 according to probe B. Plasma frequency?",
     "SOLVED", "1e10 m^-3"},
    {"Plasma: T = 3e4 K, n = 1e17 m^-3 (withdrawn - bad probe calibration). Debye length?", "debye_length", "n", "1e17",
     "is a value the question rejects", "Plasma: T = 3e4 K, n = 1e17 m^-3. Debye length?", "SOLVED", "1e17 m^-3"},
    // An average over a span asked at one point; a part's value where the whole is asked beside a total.
    {"Mean B over the whole flyby was 25 nT. Electron cyclotron frequency at closest approach?", "gyrofrequency", "B", "25",
     "is an average over the whole flyby, not a value at the point asked about",
     "B was 25 nT at closest approach. Electron cyclotron frequency at closest approach?", "NEEDS_INPUT", "25 nT"},
    {"Combined flux from both components is 4e-10 W/m^2; the primary emits 2 Lsun. How far is the system?", "distance_from_flux",
     "L", "2", "'2 Lsun' is a value of the primary", "Luminosity 2 Lsun, flux 4e-10 W/m^2. How far is the system?",
     "SOLVED", "2 Lsun"},
    // Another place, a thing by its own name, another thing of the same kind, how far apart two are.
    {"In the slow wind we had B = 4 nT. In the fast stream: n = 3 cm^-3, T = 2e5 K. Plasma beta in the fast stream?",
     "plasma_beta", "B", "4", "'4 nT' is a value of the slow wind",
     "In the fast stream we had B = 4 nT. In the fast stream: n = 3 cm^-3, T = 2e5 K. Plasma beta in the fast stream?",
     "SOLVED", "4 nT"},
    {"Proxima Centauri is 1.30 pc away. How many light-years is it to Barnard's Star?", "distance_unit_conversion", "d", "1.30",
     "'1.30 pc' is a value of Proxima Centauri", "Proxima Centauri is 1.30 pc away. How many light-years is it to Proxima Centauri?",
     "SOLVED", "1.30 pc"},
    {"For scale, Jupiter is 71492 km in radius. What transit depth would a sub-Neptune give on a 0.7 Rsun star?",
     "transit_depth", "Rp", "71492", "'71492 km' is a value of Jupiter",
     "The planet is 71492 km in radius. What transit depth would it give on a 0.7 Rsun star?", "NEEDS_INPUT", "71492 km"},
    {"The foreground galaxy sits at z = 0.8. The lensed background galaxy spans 20 kpc \u2014 angular size? H0 = 70, Om = 0.3",
     "angular_size_at_redshift", "z", "0.8", "'0.8' is a value of the foreground galaxy",
     "The galaxy sits at z = 0.8 and spans 20 kpc \u2014 angular size? H0 = 70, Om = 0.3", "NEEDS_INPUT", "0.8"},
    {"The neighbouring star has a parallax of 130 mas. How far is the faint background star 2 arcmin from it?",
     "parallax_distance", "p", "2", "'2 arcmin from it' is how far apart two things are",
     "The faint background star has a parallax of 2 arcmin. How far is it?", "SOLVED", "2 arcmin"},
    // Unit scales and bounds written as some do.
    {"L/10^4 Lsun = 3.2 and T_eff = 25000 K. Radius?", "stellar_radius", "L", "3.2", "'L/10^4 Lsun = 3.2' is counted in units of 10^4 Lsun",
     "L = 3.2e4 Lsun and T_eff = 25000 K. Radius?", "SOLVED", "3.2e4 Lsun"},
    {"luminosity column is in 10^26 W. T = 3500 K. radius?", "stellar_radius", "L", "<none>",
     "'in 10^26 W' is the scale of a unit", "luminosity is 10^26 W. T = 3500 K. radius?", "SOLVED", "10^26 W"},
    {"The 2.3 kpc distance quoted in the press release is wrong. m = 11.2. Absolute magnitude?", "absolute_magnitude", "d",
     "2.3", "is a value the question rejects", "The 2.3 kpc distance quoted in the press release. m = 11.2. Absolute magnitude?",
     "SOLVED", "2.3 kpc"},
    {"Earth's surface field is 50000 nT; by contrast the field in the quiet solar wind is tiny. Magnetic pressure of the "
     "solar wind?",
     "magnetic_pressure", "B", "50000", "'50000 nT' is a value of Earth",
     "Earth's surface field is 50000 nT. Magnetic pressure at Earth's surface?", "SOLVED", "50000 nT"},
    {"The galaxy is fainter than mag 18 and lies at 40 Mpc. What is its absolute magnitude?", "absolute_magnitude", "m", "18",
     "'fainter than mag 18' is a bound", "The galaxy is mag 18 and lies at 40 Mpc. What is its absolute magnitude?",
     "NEEDS_INPUT", "18.0"},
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
            const std::vector<std::string> unplaced = unplaced_of(r);
            // (A unit's scale is no stated number: "<none>" where the question states no other.)
            if (std::string_view(c.number) == "<none>")
                EXPECT_TRUE(unplaced.empty()) << label;
            else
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
        // A value corrected by the one after it; a value taken back for another said in its place.
        {"Binary star: the problem sheet says P = 30 yr, but the correct period is 40 yr; a_1 = 5 au and a_2 = 10 au. What is "
         "the total mass in solar masses?",
         "SOLVED", "binary_star_masses", "P", "40 yr"},
        {"comoving volume within redshift 2.5 for H0 = 70 and matter density 0.3 \u2014 scratch that, use 0.28 for the "
         "matter density",
         "SOLVED", "comoving_volume", "Om", "0.28"},
        {"Gyrofrequency of a proton in a 1 T field - scratch that, I want the electron.", "NEEDS_INPUT", "gyrofrequency", "B",
         "1 T"},
        // A body's own value, for that body or the kind of thing it is; an average nothing asks a point of.
        {"Jupiter's radius is 71492 km and the star's is 1 Rsun. How deep is the transit of this planet?", "SOLVED",
         "transit_depth", "Rp", "71492 km"},
        {"Vega's parallax is 130 mas. How far away is this star?", "SOLVED", "parallax_distance", "p", "130 mas"},
        {"The preprint had z = 0.8 for this cluster; the published redshift is 0.85. Hubble constant 70 km/s/Mpc, Omega_m "
         "0.3. Lookback time in Gyr?",
         "SOLVED", "lookback_time", "z", "0.85"},
        {"D = 2 m. The sheet says the distance is 1 m, but the correct distance is 1.25 m. Angular size?", "SOLVED",
         "angular_size", "D", "2 m"},
        // An angle from a point of the sky is its value; "we ignore" is said of things, not to the reader.
        {"Star is 20 degrees from the zenith. Airmass?", "SOLVED", "airmass_extinction", "zen", "20 degrees"},
        {"Mars has radius 3390 km and mass 0.107 Earth masses, the 2 moons Phobos and Deimos we ignore. Speed at apoapsis "
         "for rp = 3690 km and ra = 5890 km?",
         "NEEDS_INPUT", "apsis_speeds", "M", "0.107 Mearth"},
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

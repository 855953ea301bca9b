// A form holds a value only where the question ties it to the thing and the case it asks
// about: a number said in words is read whole or not at all, a count of things is no value,
// a value of another labelled part, another body or the case before a change stays off the
// form, and what the reader says of the values it leaves out is true.
//
// Expected values: the compute entry's answer to the explicit request each question means
// (the Schwarzschild radius of 1.5e8, 2.5e5, 5e5, 3.2e9 and 1.5e6 Msun; the day of JD 2460100;
// the Stefan-Boltzmann luminosity of a 2 Rsun star at 7800 K; the Einstein angle of a 0.3 Msun
// lens at 4 kpc before a source at 8 kpc; the radius of a 5 Lsun star at 4500 K; the hour of
// JD 2451545.25; the Alfven speed at 50 nT and 1e7 m^-3; the Debye length at 1e4 K and 1e10
// m^-3; the pixel scale of 3.76 um pixels at 530 mm; the age at z = 4.5 for H0 = 67.4, Om =
// 0.315; the equilibrium temperature at albedo 0.5; the plasma frequency at 4e11 m^-3; the
// lookback time to z = 1.5 with Om = 0.315; the electron gyrofrequency at 0.002 T; the
// redshift 10 Gyr back with H0 = 67; the luminosity of a 44 Rsun star at 4100 K; the Alfven speed
// at 25 nT and 40 cm^-3; the magnitude difference of a flux ratio 12.5; the upper culmination of
// dec 45 deg at latitude 40 deg).
#include "ask_support.hpp"

#include <gtest/gtest.h>

namespace vel::astro {
namespace {

// A run of number words is one number, read whole; a run that is not read whole puts no piece
// of itself on the form, and the reply says so.
TEST(AskTies, ANumberInWordsIsReadWholeOrNotAtAll) {
    const Answered answered[] = {
        {"Schwarzschild radius of a black hole of one hundred fifty million solar masses?", "schwarzschild_radius", "rs",
         442987511415.0},
        {"Schwarzschild radius of a black hole of a quarter of a million solar masses?", "schwarzschild_radius", "rs",
         738312519.025},
        {"Schwarzschild radius of a black hole of half a million solar masses?", "schwarzschild_radius", "rs",
         1476625038.05},
        {"Schwarzschild radius of a black hole of three point two billion solar masses?", "schwarzschild_radius", "rs",
         9450400243520.0},
        {"Schwarzschild radius of a black hole of one and a half million solar masses?", "schwarzschild_radius", "rs",
         4429875114.15},
        {"Schwarzschild radius of a black hole of a million and a half solar masses?", "schwarzschild_radius", "rs",
         4429875114.15},
        {"What day of the month is Julian day two million four hundred sixty thousand one hundred?",
         "calendar_date_from_julian_date", "day", 4.0},
        {"What is the luminosity of a star with radius 2 Rsun and temperature seven thousand eight hundred kelvin?",
         "stellar_luminosity", "L", 5.10627275789e+27},
        {"julian date two million four hundred sixty thousand five hundred point five which year is that",
         "calendar_date_from_julian_date", "year", 2024.0},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // Counted roughly, or two numbers said as one run: nothing of it is read.
    const FormOf forms[] = {
        {"Schwarzschild radius of a black hole of a few hundred thousand solar masses?", "schwarzschild_radius", "",
         "the number in words 'a few hundred thousand' was not read"},
        {"Schwarzschild radius of a black hole of several million solar masses?", "schwarzschild_radius", "",
         "the number in words 'several million' was not read"},
        {"Schwarzschild radius of a black hole of tens of thousands of solar masses?", "schwarzschild_radius", "",
         "the number in words 'tens of thousands' was not read"},
        {"Schwarzschild radius of a black hole of one hundred and two hundred solar masses?", "schwarzschild_radius", "",
         "the number in words 'one hundred and two hundred' was not read"},
        {"A tokamak plasma sits in a 1 T field with a density of a few times 10^18 m^-3. What is the lower hybrid "
         "frequency?",
         "lower_hybrid_frequency", "B=1 T", "'a few times 10^18' is no one value"},
        // A power of ten said in words is one number too; and a correction of it corrects no other.
        {"source luminosity ten to the power of 30 W , we get flux 1e-12 W/m2 . how far?", "distance_from_flux",
         "F=1e-12 W/m^2", "the number in words 'ten to the power of 30' was not read"},
        {"density 3 times 10 to the 18th per m^3 and B 1 T, lower hybrid frequency?", "lower_hybrid_frequency", "B=1 T",
         "the number in words '3 times 10 to the 18th' was not read"},
        {"um delta v to escape mars from a circular orbit of four thousand kilometers radius mars mass is six point four "
         "two times ten to the twenty three kilograms sorry six point four one seven",
         "escape_delta_v", "r=4000 km", "this reader cannot tell which stated value 6.417 replaces"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
}

// A whole number right before the words of a thing that are no unit counts the things.
TEST(AskTies, ACountIsNoValue) {
    const char* const counted[] = {
        "What is the redshift of a galaxy with 3 spiral arms?",
        "The redshift was noted beside 3 bright knots. What is the radial velocity?",
        "The cluster has 12 bright members. What is its redshift?",
        "We were 9 students at the telescope. What redshift does the quasar have?",
    };
    for (const char* question : counted) {
        const Json r = ask(question);
        EXPECT_NE(text(r, "outcome"), "SOLVED") << question << "\n" << write_json(r);
        EXPECT_EQ(input(r, "z"), "<none>") << question << "\n" << write_json(r);
    }
}

// Where the question names several things of the asked one's kind or changes a value, a value
// goes on an input only where the question ties it there: the asked label's part, the asked
// thing's role, the new value of a change.
TEST(AskTies, AValueGoesOnlyWhereTheQuestionTiesIt) {
    const FormOf forms[] = {
        // Another labelled part, whatever its label is.
        {"Plasma X: B = 0.5 T, n = 2e18 m^-3. Plasma Y: n = 6e18 m^-3. What is the upper hybrid frequency of plasma Y?",
         "upper_hybrid_frequency", "n=6e18 m^-3", "0.5 is stated of the plasma X, not of the plasma Y"},
        {"Plasma X: T_e = 4e4 K, n_e = 1e17 m^-3. Plasma Y: n_e = 5e15 m^-3, no T sweep was taken. Debye "
         "length for Y?",
         "debye_length", "n=5e15 m^-3", "4e4 is stated of the plasma X, not of the plasma Y"},
        // (A word this reader does not read in the value's own sentence leaves it off too.)
        {"Plasma X: T_e = 4e4 K, n_e = 1e17 m^-3. Plasma Y: n_e = 5e15 m^-3, probe broke before the T sweep. Debye "
         "length for Y?",
         "debye_length", "", "this reader does not read 'broke'"},
        {"cluster field, 2 variables. V1: m = 13.0, d = 2.4 kpc. V2: m = 12.1, distance unknown. absolute magnitude of V2?",
         "absolute_magnitude", "m=12.1", "2.4 is stated of V1, not of V2"},
        // The old value of a change, named by symbol, by name or by kind.
        {"M = 1 Msun, a = 1.5 au, e = 0.1, from 0° to 90°; what if the eccentricity were 0.4? What is the time of flight?",
         "time_of_flight", "M=1 Msun; a=1.5 au; e=0.4", ""},
        {"A satellite orbits the Earth (5.97e24 kg) with a = 12000 km and e = 0.1. After a manoeuvre the semi-major axis is "
         "unchanged but the eccentricity becomes 0.3. For the new orbit, calculate the time to go from true anomaly 0 to "
         "120 degrees.",
         "time_of_flight", "M=5.97e24 kg; a=12000 km; e=0.3", ""},
        // A role: the lander is no central body, the Moon's own radius no orbit's.
        {"A comet on an orbit with a = 5 au and e = 0.7 around a 1 solar-mass star carries a 100 kg lander. How long does "
         "the comet take from true anomaly 0 to 90 degrees?",
         "time_of_flight", "M=1 Msun; a=5 au; e=0.7", ""},
        {"how much delta v to just escape the moon from a 100 km circular orbit? moon mass 7.35e22 kg, radius 1737 km",
         "escape_delta_v", "M=7.35e22 kg", "1737 is the body's own size, not the radius of an orbit around it"},
        {"Spacecraft 1: r = 9000 km, v = 7 km/s. Spacecraft 2: r = 11000 km, speed not reported. Planet mass 6e24 kg. "
         "Semi-major axis of spacecraft 2?",
         "orbit_from_state", "M=6e24 kg; r=11000 km", "9000 is stated of the spacecraft 1, not of the spacecraft 2"},
        // Labels of a numeral's possessive, a code, a comparison; a place by its direction; an
        // earlier time than the one asked.
        {"Star I shines with 3 solar luminosities from a radius of 1.5 solar radii. Star II has a radius of 2.2 solar "
         "radii. What is Star II's effective temperature?",
         "effective_temperature", "R=2.2 Rsun", "1.5 is stated of the star I, not of the star II"},
        {"Gyration period of an electron for the weaker of the two fields? Field I = 0.35 G, Field II = 0.6 G.",
         "gyrofrequency", "particle=electron", "and this reader cannot tell whether that is the weaker"},
        {"in the northern region the proton density is 2 cm^-3; the southern region's density hasn't been measured yet. "
         "What's the proton inertial length in the southern region?",
         "inertial_length", "particle=proton", "2 is stated in the northern region, not in the southern region"},
        {"an hour ago my galaxy was at zenith angle 30 degrees, and it has since sunk towards the west. What airmass am I "
         "looking through now?",
         "airmass_extinction", "", "30 is stated of an earlier time ('an hour ago')"},
        // The central body's roles: a moon a probe goes about, a lander, an orbit of the centre.
        {"A probe is in a circular orbit of radius 2000 km about a moon of Saturn. Saturn's mass is 5.68e26 kg. What "
         "delta-v does the probe need to just escape the moon?",
         "escape_delta_v", "r=2000 km", "5.68e26 is stated of Saturn, which M is not a quantity of"},
        {"position of the moon 5 d after perigee: earth 5.97e24 kg, a 384400 km; the sun's eccentricity isn't relevant, "
         "e for earth orbit 0.0167",
         "kepler_position_at_time", "M=5.97e24 kg; a=384400 km; t=5 d", ""},
        // A symbol written in two words is that symbol; a change relative to the old value; two
        // results asked at once.
        {"quasar at redshift 6.3 . H0 = 70, Omega lambda = 0.7 flat. how old the universe was then in Gyr?",
         "age_at_redshift", "z=6.3; H0=70.0", "this reader reads 'Omega lambda' beside 0.7 as its name"},
        {"debye number for plasma with n = 1e20 m^-3 , the temperature first was 1e6 K but then became hotter by factor "
         "of ten?",
         "debye_number", "n=1e20 m^-3", "the question changes T relative to its stated value ('by factor of ten')"},
        {"at z = 1 with H0 70 , Om 0.3 give me the luminosity distance and also the angular diameter distance both please",
         "cosmological_distances", "z=1.0; H0=70.0; Om=0.3", "the question asks for two results, D_L_Mpc and D_A_Mpc"},
        {"Comet nucleus ($m \\approx 2\\times10^{14}$ kg) around a star of $M_\\star = 1.1\\,M_\\odot$: perihelion "
         "distance $q = 0.6$ au, aphelion distance $Q = 35$ au. What is its perihelion speed?",
         "apsis_speeds", "rp=0.6 au; ra=35 au; M=1.1 Msun", "2*10^14 is stated of the nucleus, which M is not a quantity of"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    const Answered answered[] = {
        {"During an ice age the Earth's Bond albedo rises from 0.30 to 0.50. Taking T☉ = 5772 K, R☉ = 6.96 × 10^5 km and "
         "a = 1 au, what is the equilibrium temperature of the Earth with the new albedo?",
         "planet_equilibrium_temperature", "T_eq", 234.096941405},
        {"The electron density at the ionospheric peak was 1e12 m^-3 at noon; by midnight it is now 4e11 m^-3. What is the "
         "electron plasma frequency at midnight?",
         "plasma_frequency", "f_p", 5678604.96529},
        {"z = 1.5, H0 = 67.4. Omega_m was 0.3 in the draft; switched to 0.315 for the final. lookback time in Gyr?",
         "lookback_time", "t_L_Gyr", 9.53206732829},
        {"red giant, night 2: R first estimated at forty solar radii; revised after the interferometer night -> R = 44 "
         "Rsun. T_eff 4100 K (unchanged). luminosity?",
         "stellar_luminosity", "L", 1.88671536919e29},
        {"upstream n = 10 cm^-3 and B = 10 nT. after the shock the density rose to 40 cm^-3 and B to 25 nT. Alfven "
         "speed after the shock?",
         "alfven_speed", "v_A", 86196.1678861},
        {"flux ratio F1/F2 was 16 but after recalibration it is 12.5 , what is m1-m2 now?",
         "magnitude_difference_from_flux_ratio", "dm", -2.74227503252},
        {"Site A latitude 30 N and Site B latitude 40 N. star dec +45 deg, culmination altitude at Site B?",
         "culmination_altitude", "alt_upper_deg", 85.0},
        {"B = 0.01 T, then the field dropped to 0.002 T. What is the electron gyrofrequency?", "gyrofrequency", "f_c",
         55984979.6685},
        {"For a flat universe with Omega_m = 0.3 the redshift at a lookback time of 10 Gyr was first computed with H0 = 70 "
         "km/s/Mpc. The calculation is repeated with H0 switched to 67 km/s/Mpc. What is the redshift for the new H0?",
         "redshift_at_lookback_time", "z", 1.63469949115},
        {"probe at r = 1.2 au from the Sun (1 Msun), v = 25 km/s, flight-path angle 5 deg. After a burn it's doing 28 km/s "
         "at the same point and angle. Semi-major axis?",
         "orbit_from_state", "a", 191077847755.0},
        {"A-star, 5 spectra co-added: L = 52 Lsun, T_eff = 10,200 K. R in solar radii?", "stellar_radius", "R_Rsun",
         2.30916246313},
        {"Q4. Antares has declination -26.4°. Determine the azimuth at which it rises, as seen from Madrid (latitude 40.4° "
         "N).",
         "rise_set_hour_angle", "az_rise_deg", 125.722812218},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A value of a thing in its role is that thing's, a value of several things is each one's, a
// result given in the unit asked is no foreign one, the species a capability is about and a
// clause that tells the story are no reasons to refuse: these questions are answered.
TEST(AskTies, MessagesAreTrueAndPlainQuestionsAnswer) {
    const Answered answered[] = {
        {"A 0.3 Msun star at 4 kpc lenses a source at 8 kpc. Einstein angle?", "einstein_radius", "theta_E_arcsec",
         0.000552625097039},
        {"Two stars have the same luminosity, 5 Lsun; star A has T = 6000 K and star B T = 4500 K. What is the radius of "
         "star B in solar radii?",
         "stellar_radius", "R_Rsun", 3.67885893715},
        {"Convert JD = 2451545.25 to a calendar date: what time of day, in hours?", "calendar_date_from_julian_date",
         "hours", 18.0},
        {"A plasma of electrons and protons has a proton density of 1e7 m^-3 in a 50 nT field. What is the Alfven speed?",
         "alfven_speed", "v_A", 344784.671545},
        {"A hydrogen plasma of electrons and protons has a temperature of 10000 K and an electron density of 1e10 m^-3. "
         "What is its Debye length?",
         "debye_length", "lambda_D", 0.0690089807008},
        {"What is the pixel scale of a camera with 3.76 µm pixels on a telescope of 530 mm focal length?",
         "camera_pixel_scale", "pixel_scale_arcsec", 1.46331258771},
        {"What was the age of the universe when light left a galaxy at z = 4.5, with H0 = 67.4 km/s/Mpc and Omega_m = "
         "0.315?",
         "age_at_redshift", "age_Gyr", 1.33307486311},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // Not answered, for a reason that is true: a pair plasma is none the capability assumes, and
    // a case told in words ("half its present size") is one the reader does not read.
    const FormOf forms[] = {
        {"Lower hybrid frequency of a pair plasma (electrons and positrons), B = 1 T, n = 1e18 m^-3?",
         "lower_hybrid_frequency", "B=1 T; n=1e18 m^-3", "the question names 'positrons'"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    const Json r = ask("Critical density when the universe was half its present size, H0 = 70, Ωm = 0.3?");
    EXPECT_NE(text(r, "outcome"), "SOLVED") << write_json(r);
}

}  // namespace
}  // namespace vel::astro

// Which output a question asks for is decided by the words of the outputs' meanings before
// any likeness of a word to a symbol, and a question whose asked words no output holds is
// not answered with another output; the reader's messages say only what is so.
//
// Expected values: mpmath at 30 digits from the capability's formula, with the constants
// the model states (GM_sun = 1.3271244e20 m^3/s^2, au = 149597870700 m, pc = 648000/pi au,
// mu0 = 1.25663706127e-6 N/A^2, m_p = 1.67262192595e-27 kg, m_e = 9.1093837139e-31 kg,
// e = 1.602176634e-19 C, k = 1.380649e-23 J/K); the sidereal time from erfa.gmst82; the
// hour angle of setting where cos H = -tan(lat) tan(dec).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vel::astro {
namespace {

// A question that is not answered, and says so in these words.
struct Refused {
    const char* question;
    const char* key;
    const char* says;
};

::testing::AssertionResult refuses(const Refused& c) {
    const Json r = ask(c.question);
    if (text(r, "outcome") == "SOLVED" || r.find("answer") || text(r, "capability") != c.key)
        return ::testing::AssertionFailure() << write_json(r);
    if (text(r, "message").find(c.says) == std::string::npos)
        return ::testing::AssertionFailure() << "no \"" << c.says << "\" in: " << text(r, "message");
    return ::testing::AssertionSuccess();
}

const char* const hohmann = " of a Hohmann transfer from r1 = 1 AU to r2 = 1.524 AU around M = 1 Msun?";

// The words of the asked phrase that some outputs' meanings hold and others' do not, in a
// note in parentheses too ("(arrival, at r2)"), choose the output; "delta-v", a word like
// the symbols of every burn, does not outweigh them.
TEST(AskOutputs, WordsOfTheMeaningsChooseTheOutput) {
    const std::string second = std::string("What is the delta-v of the second burn") + hohmann;
    const std::string arrival = std::string("What is the delta-v of the arrival burn") + hohmann;
    const std::string departure = std::string("What is the delta-v of the departure burn") + hohmann;
    const std::string first = std::string("What is the delta-v of the first burn") + hohmann;
    const Answered cases[] = {
        {second.c_str(), "hohmann_transfer", "dv2", 2649.98208027115334},
        {arrival.c_str(), "hohmann_transfer", "dv2", 2649.98208027115334},
        {departure.c_str(), "hohmann_transfer", "dv1", 2946.05516230877632},
        {first.c_str(), "hohmann_transfer", "dv1", 2946.05516230877632},
        // "thermal" is a word of p_thermal's meaning only, whatever formula follows it there.
        {"What is the thermal pressure of a plasma with n = 1e6 m^-3, T = 1e5 K and B = 5 nT?", "plasma_beta",
         "p_thermal", 1.380649e-12},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;
}

// Words that tell no output apart leave the reading as it was: the thing a question is
// about ("of a Hohmann transfer", "of the planet", "of a transit") chooses no result.
TEST(AskOutputs, WordsOfWhatTheQuestionIsAboutChooseNoResult) {
    const std::string total = std::string("What is the delta-v") + hohmann;
    const std::string burn = std::string("What is the second burn") + hohmann;
    const Answered cases[] = {
        {total.c_str(), "hohmann_transfer", "dv", 5596.03724257992966},
        {burn.c_str(), "hohmann_transfer", "dv2", 2649.98208027115334},
        {"What is the hour angle at setting of a star with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         "H_set_h", 7.18551127194919570},
        {"What is the hour angle at setting of the Sun with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         "H_set_h", 7.18551127194919570},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;
    struct Named {
        const char* question;
        const char* target;
    } named[] = {
        {"What is the transit depth of the planet with Rp = 1 Rjup and Rs = 1 Rsun?", "depth"},
        {"What is the full duration of a transit with P = 3.52 d, a = 0.047 au, Rs = 1.16 Rsun, Rp = 1.38 Rjup and "
         "i = 86.7 deg?",
         "T23"},
    };
    for (const Named& c : named) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << c.question << " " << text(r, "message");
        EXPECT_EQ(text(r, "target"), c.target) << c.question;
    }
}

// No output's meaning holds all the asked words: the reading names the results it has and
// answers none of them.
TEST(AskOutputs, NoOutputHoldingTheAskedWordsIsSaid) {
    const char* const results = " as any of the results H_set_h, time_up_sidereal_h, az_rise_deg and az_set_deg";
    const std::string at_rising = std::string("this reader does not read the asked 'hour angle at rising'") + results;
    const std::string rising = std::string("this reader does not read the asked 'rising hour angle'") + results;
    const std::string of_a_star = std::string("this reader does not read the asked 'hour angle of a star at rising'") + results;
    const std::string of_rising = std::string("this reader does not read the asked 'hour angle of rising'") + results;
    const Refused cases[] = {
        // "of rising" fills the slot of "at setting" as "at rising" does; the planet's
        // semi-amplitude is no result beside the star's (the planet named by an input's
        // meaning, "planet mass").
        {"What is the hour angle of rising of a star with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         of_rising.c_str()},
        {"What is the radial velocity semi-amplitude of the planet for M_star = 1 Msun, m_p = 1 Mjup, P = 4 d?",
         "radial_velocity_semi_amplitude",
         "this reader does not read the asked 'radial velocity semi-amplitude of the planet' as any of the results K, "
         "a and a_au"},
        {"What is the hour angle at rising of a star with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         at_rising.c_str()},
        {"What is the rising hour angle of a star with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         rising.c_str()},
        {"What is the hour angle of a star at rising with dec = 20 deg at lat = 40 deg?", "rise_set_hour_angle",
         of_a_star.c_str()},
    };
    for (const Refused& c : cases) {
        EXPECT_TRUE(refuses(c)) << c.question;
        EXPECT_EQ(write_json(*ask(c.question).find("target")), "null") << c.question;
    }
}

// A unit the question asks its result in: the output given in it, a result whose own unit
// has its dimension (shown with that unit), or no answer, for a number in another unit
// would be another value. Values: parallax distance 1 pc = 3.26156 ly; astropy's flat
// Lambda-CDM lookback time; 2 G M / c^2 in metres.
TEST(AskOutputs, AResultIsAnsweredInTheUnitAskedOrNotAtAll) {
    const Answered answered[] = {
        {"What is the distance in light-years for a parallax of 1 arcsec?", "parallax_distance", "d_ly",
         3.26156377716743},
        {"What is the lookback time in Gyr to z = 0.1 for H0 = 70 and Om = 0.3?", "lookback_time", "t_L_Gyr",
         1.3012975575448422},
        {"What is the Schwarzschild radius in m for M = 10 Msun?", "schwarzschild_radius", "rs", 29532.5007610024946},
        // A result of the quantity asked whose own unit is the one named: the total mass,
        // shown in kg (4 pi^2 a^3 / (G P^2), a = 1 au, P = 1 Julian year, by mpmath), and the
        // luminosity in watts.
        {"What is the total mass in kg for P = 1 yr, a1 = 0.4 AU, a2 = 0.6 AU?", "binary_star_masses", "M_total",
         1.98848498059239034e30},
        {"M_bol = -5: luminosity in watts?", "luminosity_from_bolometric_magnitude", "L", 3.0128e30},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    const Refused refused[] = {
        {"What is the distance in AU for a parallax of 1 arcsec?", "parallax_distance",
         "the question asks for the result in AU, which d_pc is not given in"},
        {"What is the distance in km for a parallax of 1 arcsec?", "parallax_distance",
         "the question asks for the result in km, which d_pc is not given in"},
        {"What is the lookback time in Myr to z = 0.1 for H0 = 70 and Om = 0.3?", "lookback_time",
         "the question asks for the result in Myr, which t_L_Gyr is not given in"},
        {"What is the radius in km of a star with L = 1 Lsun and T = 5772 K?", "stellar_radius",
         "the question asks for the result in km, which R_Rsun is not given in"},
        {"What is the angular separation in mas between ra1 = 10 deg, dec1 = 20 deg and ra2 = 10.0001 deg, dec2 = 20 "
         "deg?",
         "angular_separation", "the question asks for the result in mas, which sep_deg is not given in"},
    };
    for (const Refused& c : refused) EXPECT_TRUE(refuses(c)) << c.question;
}

// "How fast" asks a speed, as "how far" asks a distance; how fast a thing recedes or comes near
// asks a velocity whose sign the words say, which the reader does not check, and stays unread.
// Value: B / sqrt(mu0 n (m_p + m_e)), by mpmath.
TEST(AskOutputs, HowFastAsksASpeed) {
    const Answered answered[] = {
        {"A hydrogen plasma with 1e19 m-3 protons sits in a 2 tesla field. How fast do Alfven waves travel?", "alfven_speed",
         "v_A", 13791386.8617815838912},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    const Refused refused[] = {
        {"A receding galaxy shows a line with rest wavelength 500 nm observed at 480 nm. How fast is it receding?",
         "redshift_from_wavelengths", "this reader does not read the asked 'fast'"},
    };
    for (const Refused& c : refused) EXPECT_TRUE(refuses(c)) << c.question;
}

// "How big does it look" asks an angular size, and the asker's "please" and "tell me" in the asked
// words ask nothing of their own. Values: 2 atan(D / 2d) in arcseconds, m - 5 log10(d / 10 pc) - A and
// 1 / p, by mpmath.
TEST(AskOutputs, EverydayAskingWordsAreRead) {
    const Answered answered[] = {
        {"How big does the Moon look from Earth? Diameter 3474 km, distance 384,400 km.", "angular_size", "theta_arcsec",
         1864.09745007027288},
        {"Kindly tell me the absolute magnitude of a star with apparent magnitude 11.3 at a distance of 2.1 kpc, with "
         "interstellar extinction of 0.8 mag. Thanking you in advance.",
         "absolute_magnitude", "M", -1.11109647366959634},
        {"distance pls: parallax 5 mas", "parallax_distance", "d_pc", 200.0},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A symbol written before its value, a "/" inside a unit named after "in" or inside a
// ratio's name the capability writes, and a unit named after "in" that is an output's
// unit are no words that doubt the reading.
TEST(AskOutputs, MessagesSayOnlyWhatIsSo) {
    const Answered cases[] = {
        {"What is the Greenwich mean sidereal time at JD 2451545.0?", "sidereal_time", "gmst_h", 18.6973745583333346},
        // The words of what is asked name the result, not the value after them: "the date"
        // is the Julian date, and "at upper culmination of a star" is what is asked
        // (90 - |lat - dec| at lat = -52, dec = -60), "gyrofrequency" too (e B / (2 pi m_e)).
        {"What is the Greenwich mean sidereal time at the date 2451545.0?", "sidereal_time", "gmst_h",
         18.6973745583333346},
        {"At a latitude of 52 degrees south, what is the altitude at upper culmination of a star at declination -60 "
         "degrees?",
         "culmination_altitude", "alt_upper_deg", 82.0},
        {"What is the gyrofrequency of an electron in a 1 gauss field?", "gyrofrequency", "f_c", 2799248.98342287209},
        // A group that leads to a stated value names it ("for a field strength of 0.3 G"),
        // and the groups after the head are asked words ("in a Debye sphere"): no input is
        // the asked quantity. B^2 / (2 mu0); (4/3) pi n lambda_D^3 (mpmath); astropy's
        // z_at_value of the flat Lambda-CDM lookback time.
        {"Magnetic pressure for a field strength of 0.3 G?", "magnetic_pressure", "p_B", 3.58098622004045265e-4},
        {"Number of electrons in a Debye sphere for n = 1e18 m^-3 and T = 1e4 K?", "debye_number", "N_D",
         1376.59265309470390},
        {"Redshift for a lookback time of 5 Gyr with H0 = 70 and Om = 0.3?", "redshift_at_lookback_time", "z",
         0.4943097215598609},
        {"What is the flux ratio F1/F2 of two stars with m1 = 5 and m2 = 7?", "flux_ratio_from_magnitudes", "ratio",
         6.30957344480193249},
        {"What is the flux ratio F1/F2 for m1 = 1 and m2 = 6?", "flux_ratio_from_magnitudes", "ratio", 100.0},
        {"What is the light-gathering ratio (D1/D2)^2 for D1 = 200 mm and D2 = 7 mm?", "light_gathering_power",
         "area_ratio", 816.326530612244898},
        {"What is the Alfven speed in km/s for B = 5 nT and n = 7 cm^-3?", "alfven_speed", "v_A_km_s",
         41.2096503489995746},
        // 70 sqrt(0.3 * 2^3 + 0.7)
        {"What is the Hubble parameter in km/s/Mpc at z = 1 for H0 = 70 and Om = 0.3?", "critical_density", "H_z",
         123.247718031613064},
        // 2 d tan(theta / 2) in au
        {"What is the linear size in AU of angular size theta = 0.5 arcsec at d = 140 pc?", "linear_size_from_angle",
         "D_au", 70.0000000000342773},
        {"What is the gyroradius in km of a proton with B = 5 nT and v_perp = 400 km/s?", "gyroradius", "r_L_km",
         835.174794316716999},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;

    // "a disk" is the thing whose size is asked, no quantity another capability computes:
    // the question is answered; the input theta is not what it asks for, and "AU" is the
    // unit of D_au.
    const Json disk = ask("What is the linear size in AU of a disk of angular size theta = 0.5 arcsec at d = 140 pc?");
    EXPECT_TRUE(answers(disk, "linear_size_from_angle", "D_au", 70.0000000000342773));
    EXPECT_EQ(text(disk, "message").find("the asked quantity as the input"), std::string::npos) << text(disk, "message");
    EXPECT_EQ(text(disk, "message").find("'au'"), std::string::npos) << text(disk, "message");
}

// The same messages where they are true.
TEST(AskOutputs, MessagesStayWhereTheyAreTrue) {
    const Refused cases[] = {
        {"The circular orbital speed is 7.5 km/s around M = 5.972e24 kg. What is the delta-v of the departure burn to "
         "escape?",
         "escape_delta_v", "7.5 is stated as the 'circular orbital speed', which is not v_inf"},
        {"What is the flux ratio F1/F3 of two stars with m1 = 5 and m2 = 7?", "flux_ratio_from_magnitudes",
         "the question asks about '/', which this reader does not find among the words of this capability's inputs, results and name"},
        {"What is the angular diameter for a linear size at d = 1 pc?", "linear_size_from_angle",
         "this reader reads the asked quantity as the input theta"},
    };
    for (const Refused& c : cases) EXPECT_TRUE(refuses(c)) << c.question;
}

}  // namespace
}  // namespace vel::astro

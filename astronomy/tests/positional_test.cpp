// The Positional astronomy procedures: rising and setting, culmination, altitude and
// azimuth, separation and position angle. Every refusal word for word, the horizon, pole
// and zenith edges where a rounding decides the answer, and agreement with ERFA and
// astropy on general positions.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// Refusals are compared whole with the error text, so rewording one in a procedure breaks the
// tests here. The declination and latitude messages are shared by rise_set_hour_angle,
// culmination_altitude and altaz_from_hadec.
const char* const dec_message = "the declination must lie between -90 and 90 degrees";
const char* const lat_message = "the latitude must lie between -90 and 90 degrees";
// The same text also answers latitudes within 1e-12 rad of a pole, whatever the declination.
const char* const rise_set_message =
    "the star does not rise and set at this latitude (it is circumpolar or never rises)";
const char* const zenith_message = "at the zenith or nadir the azimuth is undefined";
// Angular separation admits a declination of exactly 90 degrees, position angle does not. That is
// why the next message says "strictly" and the two cannot be merged.
const char* const separation_message = "declinations must lie between -90 and 90 degrees";
const char* const pole_message =
    "declinations must lie strictly between -90 and 90 degrees (no position angle at a pole)";
const char* const coincide_message = "the two positions coincide (or are antipodal): no position angle";

// The largest declination or latitude that is accepted. As a double it falls about 6e-17 short of
// a true quarter turn, so its cosine is a tiny residue and its tangent a large finite number.
// Several expectations below depend on that residue not reaching the printed result.
const double half_pi = pi / 2;

// These wrappers pass angles in radians under the procedures' own input names. Outputs come back
// in the unit their suffix gives: _h for hours, _deg for degrees, _arcsec for arcseconds.
Outcome rise_set(double dec, double lat) { return run("rise_set_hour_angle", {{"dec", dec}, {"lat", lat}}); }
Outcome culmination(double dec, double lat) { return run("culmination_altitude", {{"dec", dec}, {"lat", lat}}); }
Outcome altaz(double H, double dec, double lat) {
    return run("altaz_from_hadec", {{"H", H}, {"dec", dec}, {"lat", lat}});
}
// Argument order is position 1 then position 2, right ascension before declination. For the
// position angle the order matters: it is the direction of the second position as seen from the
// first.
Outcome separation(double ra1, double dec1, double ra2, double dec2) {
    return run("angular_separation", {{"ra1", ra1}, {"dec1", dec1}, {"ra2", ra2}, {"dec2", dec2}});
}
Outcome position(double ra1, double dec1, double ra2, double dec2) {
    return run("position_angle", {{"ra1", ra1}, {"dec1", dec1}, {"ra2", ra2}, {"dec2", dec2}});
}

// ---- the declination and latitude check, shared by the three horizon procedures ---------------

TEST(HorizonProcedures, RefuseTheDeclinationFirstThenTheLatitude) {
    // Each row gives one bad pair and the message it must produce, and the same rows are run
    // through all three procedures.
    struct Case {
        double dec, lat;
        const char* message;
    };
    // One representable step above the limit, about 2.2e-16 rad. Refusing it shows that the range
    // check has no tolerance. The NaN rows matter because every ordered comparison with NaN is
    // false, so a check that only asks whether the value is too small or too large would let it
    // through.
    const double above = std::nextafter(half_pi, 4.0);
    const Case cases[] = {
        {above, 0.3, dec_message}, {-above, 0.3, dec_message}, {nan, 0.3, dec_message},
        {2.0, 2.0, dec_message},  // both out of range: the declination is named
        {0.3, above, lat_message}, {0.3, -above, lat_message}, {0.3, nan, lat_message},
    };
    for (const Case& c : cases)
        for (const char* key : {"rise_set_hour_angle", "culmination_altitude"})
            EXPECT_EQ(run(key, {{"dec", c.dec}, {"lat", c.lat}}).error, c.message)
                << key << " " << c.dec << " " << c.lat;
    // altaz needs an hour angle as well. 0.5 is an ordinary value, so only the declination or
    // latitude can cause the refusal.
    for (const Case& c : cases) EXPECT_EQ(altaz(0.5, c.dec, c.lat).error, c.message) << c.dec << " " << c.lat;
}

// ---- rise_set_hour_angle ------------------------------------------------------------------------

TEST(RiseSetHourAngle, AStarOnTheEquatorIsUpForTwelveHoursFromEastToWest) {
    // With dec 0 the product tan(lat) tan(dec) is 0 at every latitude here, so the setting hour
    // angle is acos(0), a quarter turn or 6 h. The negative zero checks that the sign of a zero
    // does not leak into the output.
    for (double lat : {0.0, 0.7853981633974483, -1.2, 1.5})
        for (double dec : {0.0, -0.0}) {
            Outcome r = rise_set(dec, lat);
            SCOPED_TRACE(lat);
            // The sequence of the outputs is pinned along with their values, so reordering them in
            // the procedure fails here.
            EXPECT_EQ(r.order,
                      (std::vector<std::string>{"H_set_h", "time_up_sidereal_h", "az_rise_deg", "az_set_deg"}));
            // Comparing text instead of numbers is stricter: a stray last digit would show as
            // something other than 6.0.
            EXPECT_EQ(r.text("H_set_h"), "6.0");
            EXPECT_EQ(r.text("time_up_sidereal_h"), "12.0");
            EXPECT_EQ(r.text("az_rise_deg"), "90.0");
            EXPECT_EQ(r.text("az_set_deg"), "270.0");
            EXPECT_EQ(r.residual, 0.0);
        }
}

// At latitude 0 the cosine of the rising azimuth is sin(dec) / cos(lat) = 1, so the star rises at
// 0 and sets at 360 - 0 = 360. altaz_from_hadec and position_angle differ here: they fold a full
// turn back to 0.0.
TEST(RiseSetHourAngle, APoleStarSeenFromTheEquatorRisesDueNorthAndSetsAt360) {
    // tan(0) is 0, so the product is -0 and is accepted; the setting azimuth is not folded.
    Outcome r = rise_set(half_pi, 0.0);
    EXPECT_EQ(r.text("H_set_h"), "6.0");
    EXPECT_EQ(r.text("time_up_sidereal_h"), "12.0");
    EXPECT_EQ(r.text("az_rise_deg"), "0.0");
    EXPECT_EQ(r.text("az_set_deg"), "360.0");
}

// The limit itself is refused and the next double towards the equator is accepted. The rows with
// dec 0 are the telling ones: their tangent product is 0, which alone would mean an ordinary 6 h
// setting, so only a check on the latitude can refuse them.
TEST(RiseSetHourAngle, NoRisingOrSettingWithinAPicoradianOfThePole) {
    const double margin = half_pi - 1e-12;
    for (double lat : {margin, std::nextafter(margin, 2.0), half_pi, -margin, -half_pi})
        for (double dec : {0.0, 0.5, -1.0}) EXPECT_EQ(rise_set(dec, lat).error, rise_set_message) << lat << " " << dec;
    // One step inside the limit tan(lat) is already near 1e12, yet with dec 0 the product is still
    // 0 and the answer is the same as on the equator.
    Outcome inside = rise_set(0.0, std::nextafter(margin, 0.0));
    EXPECT_EQ(inside.text("H_set_h"), "6.0");
    EXPECT_EQ(inside.text("time_up_sidereal_h"), "12.0");
    EXPECT_EQ(inside.text("az_rise_deg"), "90.0");
    EXPECT_EQ(inside.text("az_set_deg"), "270.0");
}

TEST(RiseSetHourAngle, CircumpolarAndNeverRisingStarsAreRefused) {
    EXPECT_EQ(rise_set(80 * DEG, 50 * DEG).error, rise_set_message);
    EXPECT_EQ(rise_set(-80 * DEG, 50 * DEG).error, rise_set_message);
    EXPECT_EQ(rise_set(-80 * DEG, -50 * DEG).error, rise_set_message);
    EXPECT_TRUE(rise_set(39.9 * DEG, 50 * DEG).answered);
}

// Azimuths from ERFA's hd2ae at the hour angles -H0 and +H0, where it puts the star on
// the horizon (altitude below 1e-12 rad), and H0 in hours from acos(-tan(lat) tan(dec)).
struct RiseSetRow {
    // Declination and latitude are in radians, the hour angle in hours and the azimuths in
    // degrees.
    double dec, lat, H_set_h, az_rise_deg, az_set_deg;
};
// The rows mix signs on purpose. Declination and latitude of the same sign give more than 6 h,
// opposite signs less, and a positive declination rises north of east (azimuth below 90). First
// row: tan(0.3) tan(0.9) is about 0.3898, acos(-0.3898) about 1.9712 rad, and that times 12 / pi
// is 7.5295 h.
constexpr RiseSetRow erfa_rise_set[] = {
    {0.3, 0.9, 7.529522692268412, 61.61388747542396, 298.38611252457605},
    {-0.4, 0.7, 4.609218466411027, 120.60713621199217, 239.39286378800784},
    {0.9, -0.5, 3.099615594257385, 26.798673526148807, 333.20132647385117},
    {-1.2, 0.3, 2.4854924087715715, 167.32056920173324, 192.67943079826676},
    {0.05, -1.4, 4.875593421172255, 72.89930333137872, 287.10069666862125},
    {1.0, 0.5, 9.886700164895528, 16.493675980943024, 343.506324019057},
};

TEST(RiseSetHourAngle, RisesAndSetsWhereErfaPutsTheStarOnTheHorizon) {
    for (const RiseSetRow& row : erfa_rise_set) {
        SCOPED_TRACE(testing::Message() << "dec " << row.dec << " lat " << row.lat);
        Outcome r = rise_set(row.dec, row.lat);
        EXPECT_TRUE(rounds_to(r["H_set_h"], row.H_set_h));
        // The star is up from -H0 to +H0, so the time above the horizon is twice the setting hour
        // angle.
        EXPECT_TRUE(rounds_to(r["time_up_sidereal_h"], 2 * row.H_set_h));
        EXPECT_TRUE(rounds_to(r["az_rise_deg"], row.az_rise_deg));
        EXPECT_TRUE(rounds_to(r["az_set_deg"], row.az_set_deg));
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- culmination_altitude -----------------------------------------------------------------------

TEST(CulminationAltitude, UpperAndLowerTransits) {
    // The upper transit is at 90 - |lat - dec| = 90 - 30 = 60 degrees and the lower one at |lat +
    // dec| - 90 = 70 - 90 = -20. The star is circumpolar when the lower transit is above the
    // horizon, and never rises when the upper one is below it. Neither holds here.
    Outcome r = culmination(0.3490658503988659, 0.8726646259971648);  // dec 20, lat 50
    EXPECT_EQ(r.order, (std::vector<std::string>{"alt_upper_deg", "alt_lower_deg", "circumpolar", "never_rises"}));
    EXPECT_EQ(r.text("alt_upper_deg"), "60.0");
    EXPECT_EQ(r.text("alt_lower_deg"), "-20.0");
    EXPECT_EQ(r.text("circumpolar"), "false");
    EXPECT_EQ(r.text("never_rises"), "false");
    EXPECT_EQ(r.residual, 0.0);

    // Here 90 - |50 + 60| = -20 and |50 - 60| - 90 = -80: even the upper transit is below the
    // horizon.
    Outcome south = culmination(-60 * DEG, 50 * DEG);
    EXPECT_TRUE(rounds_to(south["alt_upper_deg"], -20.0));
    EXPECT_TRUE(rounds_to(south["alt_lower_deg"], -80.0));
    EXPECT_FALSE(south.flag("circumpolar"));
    EXPECT_TRUE(south.flag("never_rises"));
}

// The absolute values make the formulas symmetric between hemispheres: 90 - |-50 + 80| = 60 and
// |-50 - 80| - 90 = 40, so the star never sets.
TEST(CulminationAltitude, TheSouthernSkyNeedsNoChangeOfSign) {
    Outcome r = culmination(-80 * DEG, -50 * DEG);
    EXPECT_TRUE(rounds_to(r["alt_upper_deg"], 60.0));
    EXPECT_TRUE(rounds_to(r["alt_lower_deg"], 40.0));
    EXPECT_TRUE(r.flag("circumpolar"));
    EXPECT_FALSE(r.flag("never_rises"));
}

// Seen from a pole a star keeps the same altitude all day, equal to its declination there, so both
// transits must agree. The values are the extremes of the altitude range and are compared as text
// so that no rounding shows.
TEST(CulminationAltitude, AtThePoles) {
    Outcome up = culmination(half_pi, half_pi);
    EXPECT_EQ(up.text("alt_upper_deg"), "90.0");
    EXPECT_EQ(up.text("alt_lower_deg"), "90.0");
    EXPECT_TRUE(up.flag("circumpolar"));
    EXPECT_FALSE(up.flag("never_rises"));
    Outcome down = culmination(-half_pi, half_pi);
    EXPECT_EQ(down.text("alt_upper_deg"), "-90.0");
    EXPECT_EQ(down.text("alt_lower_deg"), "-90.0");
    EXPECT_FALSE(down.flag("circumpolar"));
    EXPECT_TRUE(down.flag("never_rises"));
}

TEST(CulminationAltitude, AStarThatOnlyGrazesTheHorizonIsNeitherCircumpolarNorHidden) {
    // The pole star from the equator: both transits come out exactly 0.0, and both tests
    // are strict.
    Outcome r = culmination(half_pi, 0.0);
    // Stops the test on a refusal, so the outputs are read only when there are any. Comparing the
    // text "0.0" also rules out a negative zero.
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.text("alt_upper_deg"), "0.0");
    EXPECT_EQ(r.text("alt_lower_deg"), "0.0");
    EXPECT_EQ(r.text("circumpolar"), "false");
    EXPECT_EQ(r.text("never_rises"), "false");
}

// ---- altaz_from_hadec ---------------------------------------------------------------------------

TEST(AltazFromHadec, CardinalPointsAndTheMeridian) {
    // Expected results are text because these cases turn on how a value is rounded, folded or
    // snapped, which a tolerance would hide.
    struct Case {
        double H, dec, lat;
        const char *alt, *az;
    };
    const double lat45 = 0.7853981633974483;
    // The hour angle is positive to the west, so a star just past the upper meridian north of the
    // zenith has an azimuth just under 360. With H = 1e-12 it is short by 1e-12 cos(60) / cos(75),
    // about 1.9e-12 rad or 1.1e-10 degrees. Twelve significant digits would print that as 360.0,
    // so the expected text carries more. With H = 1e-20 the shortfall vanishes in the addition of
    // 2 pi, and the result must fold to 0.0.
    const Case cases[] = {
        {0.0, 0.0, lat45, "45.0", "180.0"},                  // due south on the meridian
        {half_pi, 0.0, lat45, "0.0", "270.0"},               // setting due west, the altitude snapped
        {-half_pi, 0.0, lat45, "0.0", "90.0"},               // rising due east
        {0.0, 1.0471975511965976, lat45, "75.0", "0.0"},     // north of the zenith
        {2 * pi, 0.0, lat45, "45.0", "180.0"},               // a full turn of hour angle
        {1e-20, 1.0471975511965976, lat45, "75.0", "0.0"},   // reduces to exactly 2 pi
        {1e-12, 1.0471975511965976, lat45, "75.0", "359.9999999999"},  // a hair west of north: below a turn
        {1e-13, 1.0471975511965976, lat45, "75.0", "359.99999999999"},  // erfa.hd2ae: 359.9999999999889
    };
    for (const Case& c : cases) {
        Outcome r = altaz(c.H, c.dec, c.lat);
        SCOPED_TRACE(testing::Message() << c.H << " " << c.dec << " " << c.lat);
        EXPECT_EQ(r.order, (std::vector<std::string>{"alt_deg", "az_deg"}));
        EXPECT_EQ(r.text("alt_deg"), c.alt);
        EXPECT_EQ(r.text("az_deg"), c.az);
        EXPECT_EQ(r.residual, 0.0);
    }
}

// A star is overhead when H is 0 and dec equals lat, and underfoot when H is half a turn and dec
// equals -lat. The double pi has a sine of about 1.2e-16, not 0, so the nadir rows need a test
// that forgives rounding. A star 1e-8 rad from the zenith must still be answered, as the next test
// shows.
TEST(AltazFromHadec, NoAzimuthAtTheZenithOrNadir) {
    const double lat45 = 0.7853981633974483;
    EXPECT_EQ(altaz(0.0, lat45, lat45).error, zenith_message);
    EXPECT_EQ(altaz(pi, -lat45, lat45).error, zenith_message);
    EXPECT_EQ(altaz(0.0, 0.0, 0.0).error, zenith_message);
    EXPECT_EQ(altaz(pi, 0.0, 0.0).error, zenith_message);
    // A NaN hour angle makes the clamped sine 1: the zenith.
    EXPECT_EQ(altaz(nan, 0.3, 0.4).error, zenith_message);
}

TEST(AltazFromHadec, NearTheZenithTheAltitudeKeepsItsDigits) {
    // A star on the meridian at the observer's latitude is at the zenith, also where
    // sin^2 + cos^2 comes out one unit in the last place short of 1 and the arc sine of the
    // altitude's sine would have put it 1.5e-8 rad below.
    EXPECT_EQ(altaz(0.0, 0.037, 0.037).error, zenith_message);
    // A second latitude for the same edge, so that the refusal does not hang on how one particular
    // pair of sine and cosine happens to round.
    EXPECT_EQ(altaz(0.0, 0.074, 0.074).error, zenith_message);
    // 1e-8 rad from the zenith: 90 degrees less 1e-8 rad, where the arc sine would keep
    // half the digits (mpmath at 50 digits, from the altitude's sine and cosine).
    Outcome r = altaz(0.0, 0.03700001, 0.037);
    ASSERT_TRUE(r.answered) << r.error.value_or("");
    // 1e-8 rad is about 5.73e-7 degrees, which leaves 89.999999427. The sine of that altitude
    // differs from 1 by only 5e-17, less than a double can resolve there, so the result has to
    // draw on the cosine too.
    EXPECT_TRUE(rounds_to(r["alt_deg"], 89.999999427042205));
    // The star is slightly north of the zenith, so its azimuth is due north, exactly 0.
    EXPECT_EQ(r["az_deg"], 0.0);
}

// Infinity and NaN end differently: NaN gets the zenith refusal, as tested above, while infinity
// has its own message. In C++ the sine of infinity quietly returns NaN, so the two only stay apart
// if infinity is caught before the trigonometry.
TEST(AltazFromHadec, AnInfiniteHourAngleIsAMathDomainError) {
    EXPECT_EQ(altaz(inf, 0.3, 0.4).error, "math domain error");
    EXPECT_EQ(altaz(-inf, 0.3, 0.4).error, "math domain error");
}

// ERFA's hd2ae (pyerfa 2.0.0.1) for the same hour angle, declination and latitude in
// radians, converted to degrees.
struct AltazRow {
    // The inputs come first, in radians and in the argument order of altaz, followed by the
    // reference altitude and azimuth in degrees.
    double H, dec, lat, alt_deg, az_deg;
};
// The rows include negative hour angles, hour angles beyond half a turn, both hemispheres and
// stars below the horizon, which are answered like the others. In the first row H is 90, dec 30
// and lat 45 degrees: the altitude's sine is sin(30) sin(45) = 0.35355, giving 20.70 degrees. The
// request test near the end repeats that row with units.
constexpr AltazRow erfa_altaz[] = {
    {1.5707963267948966, 0.5235987755982988, 0.7853981633974483, 20.704811054635428, 292.2076542985965},
    {0.3, 0.2, 0.9, 47.5301143045119, 205.40106692656275},
    {-2.0, -0.7, -0.4, -2.4238324839227405, 135.88571578477706},
    {3.0, 1.2, 0.1, -15.301045377596212, 356.9610292811733},
    {1.0, -1.4, 1.3, -67.66424820166995, 202.1072626756757},
    {-0.2, 0.8, 0.81, 82.04390283537364, 89.97562484825531},
    {5.5, -0.1, -1.2, 20.399125653551163, 48.50266352325659},
    {3.42340695898608, -1.20225045346116, -1.0420709078903558, 39.117572902371286, 172.58054384479908},
    {-0.2505060601544984, 0.027938645412043384, 0.1442001543710021, 74.23251262552523, 114.22915273273792},
    {-1.53079626128111, 0.6683541643675599, 1.0881131449582573, 34.29572225612216, 71.66825155336463},
    {3.7842881189278, -0.6510108727308379, 0.7988140047498127, -61.44848101936832, 85.97534292887576},
    {-2.0155624057205452, 1.227596210877338, 0.8371888439960316, 37.04991266621874, 22.371118405320725},
    {4.765155149096284, 0.29894350283673865, 1.48418469522219, 17.323518901703682, 91.48486205414619},
    {4.784540069432868, -0.9303046532949731, 1.4994888653338627, -52.81566031922492, 99.53308575637976},
    {1.025708001471913, 0.18498146734923226, -0.0205070756856931, 30.382427736518984, 283.01922557588597},
    {5.75257232137567, 0.6921611628839051, 0.9544031861253921, 64.77139860528447, 113.92718551013355},
    {5.044978719446654, 0.15391690941092318, -0.08657629939868583, 17.948823814833975, 79.05457635329846},
    {3.5145433988117176, 1.35594201998915, -0.7408685889097975, -53.69883934126887, 7.539935241838958},
    {4.8442207559783075, -1.3172297614961876, -0.34385694068538974, 20.93974545870159, 164.55778367910116},
    {-2.2972684570212403, -0.4050756881578659, -0.9351310996491049, -2.5985138194878448, 136.54895934168528},
    {3.191115329863732, 1.0005959766552261, 0.3185891303218733, -14.379083436734488, 1.580738989442214},
    {-0.9351007565738678, -1.3220431345972745, -1.1847313932223593, 72.34979976614216, 139.20418480341286},
    {3.528410430184146, -0.21450840798847937, -1.0055502898441735, -17.753511446168705, 157.23025945353461},
    {-0.01396928750687465, 0.8797819703482626, 0.24448538742558923, 53.5943621293473, 0.8594818565990807},
    {0.13203572760499327, 0.27279335556060125, 0.8453723343394186, 56.61014103422763, 193.31928214177037},
};

TEST(AltazFromHadec, AgreesWithErfa) {
    for (const AltazRow& row : erfa_altaz) {
        SCOPED_TRACE(testing::Message() << row.H << " " << row.dec << " " << row.lat);
        Outcome r = altaz(row.H, row.dec, row.lat);
        EXPECT_TRUE(rounds_to(r["alt_deg"], row.alt_deg));
        EXPECT_TRUE(rounds_to(r["az_deg"], row.az_deg));
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- angular_separation -------------------------------------------------------------------------

TEST(AngularSeparation, AQuarterCircleIsNinetyDegrees) {
    Outcome r = separation(0.0, 0.0, half_pi, 0.0);
    EXPECT_EQ(r.order, (std::vector<std::string>{"sep_deg", "sep_arcsec"}));
    EXPECT_EQ(r.text("sep_deg"), "90.0");
    // The expected value gets the same rounding as the output, so the two can be compared exactly.
    // A quarter circle is 324000 arcseconds.
    EXPECT_EQ(r["sep_arcsec"], round12(half_pi / ARCSEC));
    EXPECT_EQ(r.residual, 0.0);
}

// Tiny and nearly antipodal separations are where simple formulas fail: the arc cosine is flat at
// both ends and the arc sine of a half chord is flat near 180 degrees. On a parallel the right
// ascension difference shrinks by cos(dec), so a nano-arcsecond at dec 0.3 becomes 0.9553e-9.
TEST(AngularSeparation, StaysExactAtBothEnds) {
    Outcome same = separation(1.2, -0.4, 1.2, -0.4);
    EXPECT_EQ(same.text("sep_deg"), "0.0");
    EXPECT_EQ(same.text("sep_arcsec"), "0.0");
    // Antipodal, where the arc cosine form would have lost every digit.
    Outcome opposite = separation(0.0, 0.5, pi, -0.5);
    EXPECT_EQ(opposite.text("sep_deg"), "180.0");
    EXPECT_EQ(opposite["sep_arcsec"], round12(pi / ARCSEC));
    // One milliarcsecond apart on the equator.
    Outcome close = separation(0.0, 0.0, 1e-3 * ARCSEC, 0.0);
    // On the equator cos(dec) is 1, so the right ascension difference is the separation itself.
    EXPECT_TRUE(rounds_to(close["sep_arcsec"], 1e-3));
    // A nano-arcsecond of right ascension at dec 0.3, and a nanoradian from the antipode
    // (Vincenty's formula at 60 digits with mpmath).
    EXPECT_TRUE(rounds_to(separation(0.0, 0.3, 4.84813681109536e-15, 0.3)["sep_arcsec"], 9.5533648912560603e-10));
    // The shortfall from 648000 arcseconds is 1e-9 rad, or 0.000206265 arcseconds, which leaves
    // 647999.999793735.
    EXPECT_TRUE(rounds_to(separation(0.0, 0.5, pi, -0.5 + 1e-9)["sep_arcsec"], 647999.9997937352));
}

TEST(AngularSeparation, DeclinationsUpToThePolesAreAccepted) {
    // Every point of the equator is 90 degrees from either pole, so the first right ascension must
    // have no effect, even though the cosine of half_pi is not exactly 0.
    for (double ra1 : {0.0, 1.0, 5.0}) {
        EXPECT_EQ(separation(ra1, half_pi, 2.0, 0.0).text("sep_deg"), "90.0") << ra1;
        EXPECT_EQ(separation(ra1, 0.0, 2.0, -half_pi).text("sep_deg"), "90.0") << ra1;
    }
    // The limit is accepted above and the next double is refused, on either position and with
    // either sign.
    const double above = std::nextafter(half_pi, 4.0);
    EXPECT_EQ(separation(0.0, above, 0.0, 0.0).error, separation_message);
    EXPECT_EQ(separation(0.0, 0.0, 0.0, -above).error, separation_message);
    EXPECT_EQ(separation(0.0, 95 * DEG, 6 * 15 * DEG, 0.0).error, separation_message);
    EXPECT_EQ(separation(0.0, nan, 0.0, 0.0).error, separation_message);
    // The right ascensions are not checked: an infinite one has no sine, while any finite
    // one is reduced exactly, even where the difference of the two would overflow
    // (mpmath at 50 digits, each angle reduced by itself).
    EXPECT_EQ(separation(inf, 0.1, 0.0, 0.2).error, "math domain error");
    // The difference would be 2e308, beyond the largest double of about 1.8e308. Subtracting first
    // would give infinity and the domain error of the line above.
    Outcome far = separation(-1e308, 0.1, 1e308, 0.2);
    ASSERT_TRUE(far.answered) << far.error.value_or("");
    EXPECT_TRUE(rounds_to(far["sep_deg"], 53.553223930803156));
    // Right ascensions far outside one turn, negative ones included, are taken as they are.
    EXPECT_TRUE(separation(-40.0, 0.1, 100.0, 0.2).answered);
}

// ---- position_angle -----------------------------------------------------------------------------

TEST(PositionAngle, MeasuredFromNorthThroughEast) {
    struct Case {
        double ra1, dec1, ra2, dec2;
        const char* pa;
    };
    // A step of one degree on the equator gives 90 to the east and 270 to the west. In the last
    // row the angle is -3e-13 / sin(0.1), about -3.0e-12 rad or -1.7e-10 degrees, so it must print
    // just below 360. In the row with -1e-300 the addition of 2 pi swallows the offset entirely
    // and the answer is 0.0.
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.1, "0.0"},        // due north
        {1.0, 0.0, 1.0 + DEG, 0.0, "90.0"}, // east
        {1.0, 0.0, 1.0 - DEG, 0.0, "270.0"},
        {1.0, 0.2, 1.0, -0.1, "180.0"},
        {0.0, 0.0, -1e-300, 0.1, "0.0"},  // atan2 a hair below 0: mod 2 pi gives 2 pi, folded
        {0.0, 0.0, -3e-13, 0.1, "359.9999999998"},  // 1.7e-10 degrees short of a full turn: kept below it
    };
    for (const Case& c : cases) {
        Outcome r = position(c.ra1, c.dec1, c.ra2, c.dec2);
        SCOPED_TRACE(testing::Message() << c.ra1 << " " << c.dec1 << " " << c.ra2 << " " << c.dec2);
        EXPECT_EQ(r.order, std::vector<std::string>{"pa_deg"});
        EXPECT_EQ(r.text("pa_deg"), c.pa);
        EXPECT_EQ(r.residual, 0.0);
    }
}

// Each bad declination is tried on both positions, since either one at a pole is refused.
TEST(PositionAngle, NoDirectionAtAPoleOrBetweenCoincidentPositions) {
    for (double dec : {half_pi, -half_pi, nan, 2.0}) {
        EXPECT_EQ(position(0.0, dec, 0.1, 0.0).error, pole_message) << dec;
        EXPECT_EQ(position(0.0, 0.0, 0.1, dec).error, pole_message) << dec;
    }
    // One step inside the pole is enough for an answer. There is no picoradian margin here as
    // there is in rise_set_hour_angle.
    EXPECT_TRUE(position(0.0, std::nextafter(half_pi, 0.0), 0.1, 0.0).answered);
    EXPECT_TRUE(position(0.0, 0.0, 0.1, std::nextafter(-half_pi, 0.0)).answered);

    // The last two refusals are the delicate ones: the sine of the doubles pi and 2 * pi is of the
    // order of 1e-16, not 0, yet the positions count as opposite or equal. A plain threshold on
    // the size of the components would not do, because positions 1e-300 apart must still get an
    // angle below.
    EXPECT_EQ(position(0.0, 0.0, 0.0, 0.0).error, coincide_message);
    EXPECT_EQ(position(0.3, -0.2, 0.3, -0.2).error, coincide_message);
    EXPECT_EQ(position(0.0, 0.5, pi, -0.5).error, coincide_message);
    EXPECT_EQ(position(0.0, 0.5, 2 * pi, 0.5).error, coincide_message);  // 0 and 360 degrees
    // Only coincident or opposite positions have no direction: a hair apart they have one.
    for (double apart : {1e-12, 9.99e-13, 1e-300}) {
        EXPECT_EQ(position(0.0, 0.0, apart, 0.0).text("pa_deg"), "90.0") << apart;
        EXPECT_EQ(position(0.0, 0.0, 0.0, apart).text("pa_deg"), "0.0") << apart;
    }
    // The same holds next to the antipode: 1e-12 rad away from it there is a direction again.
    EXPECT_TRUE(position(0.0, 0.5, pi, 1e-12 - 0.5).answered);
}

// astropy 5.2.1: SkyCoord(ra1, dec1).separation(SkyCoord(ra2, dec2)) and .position_angle,
// in degrees, for positions in radians. astropy keeps the coordinates in degrees, which
// costs a tiny separation its last digits (1e-7 rad apart it is off by 1e-9 relative), so
// the smallest separation here is a milliradian; closer pairs are checked in closed form.
struct PairRow {
    // One row serves both procedures: the inputs are shared, and each has its own reference in
    // degrees.
    double ra1, dec1, ra2, dec2, sep_deg, pa_deg;
};
// The second row is 1e-6 rad from antipodal. Its tiny position angle comes entirely from the
// double pi being 1.2e-16 short: 1.2e-16 cos(0.5) / 1e-6 is about 1.07e-10 rad, or 6.16e-9
// degrees. Rounding or snapping the right ascension would lose it.
constexpr PairRow astropy_pairs[] = {
    {0.1, 0.2, 0.3, 0.4, 15.830554546401325, 42.12793315988747},
    {0.0, 0.5, 3.141592653589793, -0.499999, 179.99994270422047, 6.1577450863995454e-09},
    {1.0, -1.2, 4.0, 1.1, 173.39328649074, 146.19538235368688},
    {2.0, 0.3, 2.001, 0.3, 0.05473674864255186, 89.99153396905442},
    {6.0, -0.8, 0.2, -0.81, 19.09874595408824, 101.74869190236639},
    {3.0, 1.5, 3.5, 1.45, 3.8810068264752604, 121.40017228872433},
    {1.5774206431555828, 0.5913621305836259, 4.837680946218944, -0.63890557984866, 173.81712846455994, 241.93383478462738},
    {5.735865867356122, 0.9178207250985584, 5.9709486128534595, 0.3823127317486321, 32.381031393346056, 156.20119057220876},
    {2.3905926477948456, 0.8791585369208752, 5.214096504213001, -0.7922641396652104, 166.84522509656534, 74.80443610811793},
    {4.699850455324417, -0.23996174913355928, 4.713973815483836, 0.2872263040232972, 30.216229391123136, 1.5421828518043925},
    {5.350823314649125, 0.33004982026061214, 0.9406281991833102, -0.12825366803514782, 108.70474181535698, 91.53283258213047},
    {5.702495739797623, -1.024875090273206, 1.5322662983806823, -1.0244111371709947, 53.770833073520805, 146.5115796928267},
    {4.325978246594427, -0.13394648956831512, 6.1756132633533705, -0.05911835033911572, 105.33171797622475, 95.66791474584335},
    {1.6471722402039832, 0.2613882758258723, 1.7885602046942444, -1.295136792701789, 89.33265933330942, 177.80172526436556},
    {4.528620912216226, 0.40347245480149185, 0.15098422873384584, -0.45558620711242925, 116.36462007587006, 108.80555252643222},
    {3.844637787388505, 0.419535925547873, 1.123916013582901, 0.669771553889162, 113.61684788034513, 339.5389272123095},
    {3.920572470414268, -1.3406468384148273, 0.6009087424485952, -1.246447006000606, 31.64511950777737, 173.8233046143999},
    {4.951056519661789, -0.5623906252576469, 4.111994847317262, -0.44647868425902537, 42.261862223393564, 266.2536313133406},
    {0.5215809901394397, -0.08471520755578399, 0.3103365159525526, 0.8786712016432117, 56.178506635440726, 350.7311708345269},
    {5.166313242109008, -0.34248100759188205, 4.586946574424751, 0.31312429231360994, 49.726258918290156, 316.9453528035592},
    {5.252879741982113, 1.0216179762479678, 0.19951175948408884, -1.2219628831331057, 137.8950593150019, 151.28654505637667},
    {5.0691851284916005, 0.8457899304206729, 2.919641510902916, 1.460656714385843, 45.24387998485919, 352.5546093611951},
    {0.24197918962865916, 0.9252148471437645, 0.4474793059614045, 0.5016877933102419, 25.770133312243992, 155.69991256120392},
    {4.688256401904842, 0.2625750653994261, 5.650495474543606, 1.0619075077791718, 60.28675455426695, 27.403666099416583},
};

TEST(SkyPairs, SeparationAndPositionAngleAgreeWithAstropy) {
    for (const PairRow& row : astropy_pairs) {
        SCOPED_TRACE(testing::Message() << row.ra1 << " " << row.dec1 << " " << row.ra2 << " " << row.dec2);
        Outcome sep = separation(row.ra1, row.dec1, row.ra2, row.dec2);
        EXPECT_TRUE(rounds_to(sep["sep_deg"], row.sep_deg));
        // The reference holds degrees only, so the arcsecond output is checked against 3600 times
        // that value.
        EXPECT_TRUE(rounds_to(sep["sep_arcsec"], row.sep_deg * 3600));
        Outcome pa = position(row.ra1, row.dec1, row.ra2, row.dec2);
        EXPECT_TRUE(rounds_to(pa["pa_deg"], row.pa_deg, 1e-12));
        EXPECT_EQ(sep.residual, 0.0);
        EXPECT_EQ(pa.residual, 0.0);
    }
}

// ---- through the compute entry, as the desktop asks -----------------------------------------------

TEST(PositionalRequests, WorkedExamplesSolveWithEveryOutput) {
    // These tests go through ask, which takes each input as text with an optional unit. Comparing
    // the whole map catches a missing or an additional output as well as a wrong value. A map
    // sorts by key, so output order is checked only in the tests that look at r.order.
    const Reply rise = ask("rise_set_hour_angle", {{"dec", "0 deg"}, {"lat", "45 deg"}});
    EXPECT_EQ(rise.outcome, "SOLVED");
    EXPECT_EQ(rise.texts(), (std::map<std::string, std::string>{{"H_set_h", "6.0"},
                                                                       {"time_up_sidereal_h", "12.0"},
                                                                       {"az_rise_deg", "90.0"},
                                                                       {"az_set_deg", "270.0"}}));
    // Without a unit the numbers are read as radians: these are 20 and 50 degrees, the pair used
    // in UpperAndLowerTransits.
    const Reply culm = ask("culmination_altitude", {{"dec", "0.3490658503988659"}, {"lat", "0.8726646259971648"}});
    EXPECT_EQ(culm.outcome, "SOLVED");
    EXPECT_EQ(culm.texts(), (std::map<std::string, std::string>{{"alt_upper_deg", "60.0"},
                                                                       {"alt_lower_deg", "-20.0"},
                                                                       {"circumpolar", "false"},
                                                                       {"never_rises", "false"}}));
    // Six hours west, declination 30, latitude 45: in the north-west, where ERFA puts it.
    const Reply west = ask("altaz_from_hadec", {{"H", "90 deg"}, {"dec", "30 deg"}, {"lat", "45 deg"}});
    EXPECT_EQ(west.outcome, "SOLVED");
    const auto values = west.texts();
    // The texts have twelve significant digits: 20.704811054635 becomes 20.7048110546, and
    // 292.2076542986 becomes 292.207654299.
    EXPECT_EQ(values.at("alt_deg"), "20.7048110546");
    EXPECT_EQ(values.at("az_deg"), "292.207654299");
    const Reply sep =
        ask("angular_separation", {{"ra1", "0"}, {"dec1", "0"}, {"ra2", "1.5707963267948966"}, {"dec2", "0"}});
    EXPECT_EQ(sep.outcome, "SOLVED");
    EXPECT_EQ(sep.text("sep_deg"), "90.0");
    const Reply pa = ask("position_angle", {{"ra1", "0"}, {"dec1", "0"}, {"ra2", "0"}, {"dec2", "0.1"}});
    EXPECT_EQ(pa.outcome, "SOLVED");
    EXPECT_EQ(pa.text("pa_deg"), "0.0");
}

// The reply wraps the procedure's refusal: the capability's title, a colon, the refusal text and a
// full stop. A change to a title or to one of the messages at the top therefore has to be repeated
// in these strings.
TEST(PositionalRequests, RefusalsQuoteTheCapabilitysName) {
    const Reply far =
        ask("angular_separation", {{"ra1", "0 deg"}, {"dec1", "95 deg"}, {"ra2", "90 deg"}, {"dec2", "0 deg"}});
    EXPECT_EQ(far.outcome, "INVALID_INPUT");
    EXPECT_EQ(far.message,
              "Angular separation of two sky positions: declinations must lie between -90 and 90 degrees.");
    const Reply same =
        ask("position_angle", {{"ra1", "0 deg"}, {"dec1", "0 deg"}, {"ra2", "0 deg"}, {"dec2", "0 deg"}});
    EXPECT_EQ(same.message,
              "Position angle between two sky positions: the two positions coincide (or are antipodal): no position "
              "angle.");
    const Reply zenith = ask("altaz_from_hadec", {{"H", "0 deg"}, {"dec", "45 deg"}, {"lat", "45 deg"}});
    EXPECT_EQ(zenith.message,
              "Altitude and azimuth from hour angle and declination: at the zenith or nadir the azimuth is undefined.");
}

}  // namespace
}  // namespace vel::astro

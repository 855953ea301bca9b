// The Orbits procedures through the compute entry, as the desktop asks for them: the
// Kepler's-equation pair, the orbit from one state, the manoeuvres, the apsis speeds and
// the binary-star masses. Most cases use a central mass for which G M is exactly 1 in
// double arithmetic, so that the expected values are closed forms in metres and seconds.
#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// G times this mass is 1.0 exactly.
const std::string unit_mu = "14982844642.8839 kg";

// Angles go into the requests as text, so a value such as pi / 2 has to keep its full double
// precision on the way; the tests that sit one rounding step beyond a limit depend on that.
std::string rad(double x) { return exact(x, "rad"); }

// This is the precondition of the closed forms below, so it is compared without tolerance. If the
// value behind get_g_newton() changes, this test fails first and unit_mu has to be recomputed
// before the other failures mean anything.
TEST(UnitMass, MakesTheGravitationalParameterExactlyOne) { EXPECT_EQ(as_double(get_g_newton()) * 14982844642.8839, 1.0); }

// ---- time of flight ------------------------------------------------------------------------

Inputs flight(double e, const std::string& nu1, const std::string& nu2) {
    // With G M = 1 and a = 1 m the mean motion is 1 rad/s, so a time in seconds equals the mean
    // anomaly covered in radians and one revolution takes 2 pi s. The anomalies are passed as text
    // with their own unit so that a case can mix radians and degrees.
    return {{"M", unit_mu}, {"a", "1 m"}, {"e", exact(e)}, {"nu1", nu1}, {"nu2", nu2}};
}

// At e = 0 the true, eccentric and mean anomalies coincide, so going from 0 to pi takes pi
// seconds.
TEST(TimeOfFlight, WorkedExampleIsHalfACircularOrbit) {
    const Inputs inputs = flight(0, "0 rad", rad(pi));
    // The outcome is asserted before the values are read, here and in most tests below, because a
    // refused request has no meaningful answers; the message is printed to show why it was
    // refused.
    const auto r = ask("time_of_flight", inputs);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"dt", "dt_days", "P"}));
    // The literal is pi to 12 significant digits, not the nearest double to pi. The exact
    // comparison therefore also pins the rounding of the reported answer, as does 6.28318530718
    // for 2 pi.
    EXPECT_EQ(r["dt"], 3.14159265359);
    EXPECT_TRUE(rounds_to(r["dt_days"], pi / 86400));
    EXPECT_EQ(r["P"], 6.28318530718);
    EXPECT_EQ(r.units.at("dt"), "s");
    EXPECT_EQ(r.units.at("dt_days"), "");
    EXPECT_EQ(r.residual, 0.0);
}

// The flight time is the difference of the mean anomalies E - e sin E, taken forward. For nu = 90
// degrees and e = 0.5, cos E = (0.5 + 0) / (1 + 0) = 0.5, so E = pi/3 and the time is pi/3 - 0.5 *
// sin(pi/3) = 0.6142 s.
TEST(TimeOfFlight, AlwaysRunsForwardThroughPeriapsis) {
    // At e = 0.5 the eccentric anomaly of nu = 90 degrees is pi/3.
    const double to_90 = pi / 3 - std::sqrt(3.0) / 4;
    struct Case {
        const char* what;
        std::string nu1, nu2;
        double dt;
    };
    // The expected times follow from to_90 by symmetry. Going on from 90 degrees to periapsis
    // takes the rest of the revolution, 6.2832 - 0.6142 = 5.6690 s, whether the end is written as
    // 0 or 2 pi. From -90 to 90 degrees the path crosses periapsis and takes 2 * 0.6142 = 1.2284
    // s, not a negative or nearly full revolution.
    const Case cases[] = {
        {"periapsis to 90 degrees", "0 rad", rad(pi / 2), to_90},
        {"90 degrees on to periapsis", rad(pi / 2), "0 rad", 2 * pi - to_90},
        {"360 degrees is periapsis again", rad(pi / 2), rad(2 * pi), 2 * pi - to_90},
        {"-90 degrees is 270 degrees", rad(-pi / 2), rad(pi / 2), 2 * to_90},
        {"in degrees", "-90 deg", "90 deg", 2 * to_90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = ask("time_of_flight", flight(0.5, c.nu1, c.nu2));
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_TRUE(rounds_to(r["dt"], c.dt));
        EXPECT_TRUE(rounds_to(r["dt_days"], c.dt / 86400));
        // The period depends on the semi-major axis and the mass alone, so it stays the same
        // across the cases although e and the anomalies differ from the worked example.
        EXPECT_EQ(r["P"], 6.28318530718);
    }
}

// ---- Kepler's equation -----------------------------------------------------------------------

Inputs position(double e, const std::string& t) { return {{"M", unit_mu}, {"a", "1 m"}, {"e", exact(e)}, {"t", t}}; }

// After pi / 2 seconds at 1 rad/s the mean anomaly is a quarter turn, and on a circle the other
// two angles are equal to it, with distance and speed both 1.
TEST(KeplerPositionAtTime, WorkedExampleIsAQuarterOfACircle) {
    const Inputs inputs = position(0, exact(pi / 2, "s"));
    const auto r = ask("kepler_position_at_time", inputs);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"mean_anomaly", "E", "nu", "r", "v", "P"}));
    // The angles come back in degrees even though the input is a time and the procedure's formulas
    // are in radians, hence 90 and not pi / 2.
    for (const char* angle : {"mean_anomaly", "E", "nu"}) EXPECT_EQ(r[angle], 90.0) << angle;
    EXPECT_EQ(r["r"], 1.0);
    EXPECT_EQ(r["v"], 1.0);
    EXPECT_EQ(r["P"], 6.28318530718);
    EXPECT_EQ(r.residual, 0.0);
}

// Half a revolution brings the three angles to 180 degrees together whatever the eccentricity. The
// distance is then a (1 + e) = 1.5 m, and vis-viva gives v^2 = 2/1.5 - 1/1 = 1/3.
TEST(KeplerPositionAtTime, HalfAPeriodIsApoapsis) {
    const auto r = ask("kepler_position_at_time", position(0.5, exact(pi, "s")));
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    for (const char* angle : {"mean_anomaly", "E", "nu"}) EXPECT_EQ(r[angle], 180.0) << angle;
    EXPECT_EQ(r["r"], 1.5);
    EXPECT_TRUE(rounds_to(r["v"], std::sqrt(1.0 / 3)));
}

// The sum 1 + 2 pi is itself rounded, so the reduced time matches 1 s only to within a few last
// bits. The symbols are still compared for equality, because that difference should vanish in the
// rounding of the reported answers.
TEST(KeplerPositionAtTime, TimeIsReducedModuloThePeriod) {
    const auto once = ask("kepler_position_at_time", position(0.5, "1 s"));
    const auto later = ask("kepler_position_at_time", position(0.5, exact(1 + 2 * pi, "s")));
    // Both outcomes must hold before the loop: it walks the symbols of the first answer, so with
    // an empty answer it would compare nothing and pass.
    ASSERT_EQ(once.outcome, "SOLVED");
    ASSERT_EQ(later.outcome, "SOLVED");
    for (const std::string& symbol : once.order) EXPECT_EQ(once[symbol], later[symbol]) << symbol;
}

// At periapsis the distance is a (1 - e) = 0.5 m, and v^2 = 2/0.5 - 1 = 3. The zero angles are
// compared exactly, since a tiny leftover from the iteration would otherwise be reported as a real
// number.
TEST(KeplerPositionAtTime, AtPeriapsisTheAnglesAreZero) {
    const auto r = ask("kepler_position_at_time", position(0.5, "0 s"));
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r["mean_anomaly"], 0.0);
    EXPECT_EQ(r["r"], 0.5);
    EXPECT_TRUE(rounds_to(r["v"], std::sqrt(3.0)));
    // E = 0 solves Kepler's equation for M = 0 exactly, and the solver keeps it.
    EXPECT_EQ(r["E"], 0.0);
    EXPECT_EQ(r["nu"], 0.0);
    // The circular orbit is checked as well, where Kepler's equation reduces to E = M.
    EXPECT_EQ(ask("kepler_position_at_time", position(0, "0 s"))["E"], 0.0);
    // From the start at pi of a very eccentric orbit the iteration comes down to M = 0.
    const auto steep = ask("kepler_position_at_time", position(0.9, "0 s"));
    // Here a small remainder is accepted, but not a negative one: an anomaly just below zero would
    // place the body before periapsis at time zero. The upper limit is in degrees, like the
    // reported angle.
    ASSERT_EQ(steep.outcome, "SOLVED") << steep.message;
    EXPECT_GE(steep["E"], 0.0);
    EXPECT_LT(steep["E"], 1e-12);
}

// The mean anomaly is only 0.1 rad, where e close to 1 makes the slope 1 - e cos E small and the
// iteration hardest. No closed form exists here, so the test checks bounds and then puts the
// answer back into the equation.
TEST(KeplerPositionAtTime, VeryEccentricOrbitConvergesNearPeriapsis) {
    const auto r = ask("kepler_position_at_time", position(0.98, "0.1 s"));
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // The lower bound is the periapsis distance a (1 - e) = 0.02 m. The upper bound is a itself,
    // so it also requires E to be below 90 degrees.
    EXPECT_GT(r["r"], 1 - 0.98);
    EXPECT_LT(r["r"], 1.0);
    // Kepler's equation holds for the reported anomalies.
    const double E = r["E"] * pi / 180;
    // Kepler's equation needs E in radians, hence the conversion from the reported degrees. The
    // right side is 0.1 because t = 0.1 s at 1 rad/s, and the tolerance leaves room for the
    // rounding of the reported E.
    EXPECT_NEAR(E - 0.98 * std::sin(E), 0.1, 1e-10);
}

// Several rows break more than one rule on purpose, and the expected message fixes which check
// comes first: the mass and axis, then the eccentricity, then the anomalies or the time. The row
// with zero mass, e = 2 and equal anomalies breaks all three and must report the mass. Moving a
// check in the procedure changes these messages.
TEST(KeplersEquation, RefusalsInTheirOrder) {
    const char* positive = "the central mass and the semi-major axis must be a positive number";
    const char* eccentricity = "the eccentricity must satisfy 0 <= e < 0.99 (an elliptical orbit)";
    // The first row gives 0 and 2 pi, which differ as numbers but are the same point on the orbit,
    // so the comparison has to come after the reduction to one turn. The eccentricity limit 0.99
    // is itself refused.
    expect_refusals("time_of_flight", {
        {flight(0, "0 rad", rad(2 * pi)), "the two true anomalies must differ"},
        {flight(0.3, "30 deg", "30 deg"), "the two true anomalies must differ"},
        {flight(0.99, "0 rad", "1 rad"), eccentricity},
        {flight(-0.01, "0 rad", "1 rad"), eccentricity},
        {{{"M", "0 kg"}, {"a", "1 m"}, {"e", "2"}, {"nu1", "0 rad"}, {"nu2", "0 rad"}}, positive},
        {{{"M", unit_mu}, {"a", "-1 m"}, {"e", "0.5"}, {"nu1", "0 rad"}, {"nu2", "1 rad"}}, positive},
    });
    expect_refusals("kepler_position_at_time", {
        {position(1.2, "1 s"), eccentricity},
        {position(0.5, "-1 s"), "the time since periapsis must not be negative"},
        {position(1.2, "-1 s"), eccentricity},
        {{{"M", "-1 kg"}, {"a", "1 m"}, {"e", "1.2"}, {"t", "-1 s"}}, positive},
    });
    // The boundary values that are accepted.
    EXPECT_EQ(ask("time_of_flight", flight(0, "0 rad", "1 rad")).outcome, "SOLVED");
    // Negative zero compares equal to zero, so it passes the check e >= 0; a test of the sign bit
    // would wrongly refuse it.
    EXPECT_EQ(ask("time_of_flight", flight(-0.0, "0 rad", "1 rad")).outcome, "SOLVED");
    // This lies just under the excluded limit of 0.99, and it also shows that a time of exactly
    // zero is allowed.
    EXPECT_EQ(ask("kepler_position_at_time", position(0.989, "0 s")).outcome, "SOLVED");
}

// ---- orbit from one state ----------------------------------------------------------------------

Inputs state(const std::string& v, const std::string& gamma = "") {
    Inputs inputs = {{"M", unit_mu}, {"r", "1 m"}, {"v", v}};
    // The angle is left out of the request when the caller gives none, instead of being sent as an
    // empty value. The cases without it therefore exercise the procedure's own default, which must
    // act as a level path.
    if (!gamma.empty()) inputs.emplace_back("gamma", gamma);
    return inputs;
}

// With G M = 1 and r = 1 m the specific energy is v^2/2 - 1 and a = -1 / (2 * energy). For 1.2 m/s
// this gives 0.72 - 1 = -0.28 and a = 1/0.56. The point is then the periapsis, so e = 1 - 0.56 =
// 0.44 and the far apsis is 1.44/0.56.
TEST(OrbitFromState, ShapesOfTheOrbit) {
    struct Case {
        const char* what;
        Inputs inputs;
        double a, e, rp, ra, energy;
    };
    // For the two inclined paths the speed is still circular, so a stays 1, but the angular
    // momentum falls to cos(30 degrees) and e = sqrt(1 - 0.75) = 0.5. Climbing and descending give
    // the same shape; only the sign of the angle differs. One angle is in radians and the other in
    // degrees.
    const Case cases[] = {
        {"circular (the worked example)", state("1 m/s"), 1.0, 0.0, 1.0, 1.0, -0.5},
        {"the point is the periapsis", state("1.2 m/s"), 1 / 0.56, 0.44, 1.0, 1.44 / 0.56, -0.28},
        {"the point is the apoapsis", state("0.5 m/s"), 4.0 / 7, 0.75, 1.0 / 7, 1.0, -0.875},
        {"a climbing path", state("1 m/s", rad(0.5235987755982988)), 1.0, 0.5, 0.5, 1.5, -0.5},
        {"a descending path", state("1 m/s", "-30 deg"), 1.0, 0.5, 0.5, 1.5, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = ask("orbit_from_state", c.inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_EQ(r.order, (std::vector<std::string>{"a", "e", "rp", "ra", "P", "energy"}));
        EXPECT_TRUE(rounds_to(r["a"], c.a));
        // The circular case must report exactly 0, so it is kept apart from the comparison by
        // rounded digits used for the other eccentricities.
        EXPECT_TRUE(c.e == 0 ? r["e"] == 0.0 : rounds_to(r["e"], c.e));
        EXPECT_TRUE(rounds_to(r["rp"], c.rp));
        EXPECT_TRUE(rounds_to(r["ra"], c.ra));
        // This is Kepler's third law with G M = 1, computed from the expected axis and not from
        // the reported one, so an error in a cannot hide in the period.
        EXPECT_TRUE(rounds_to(r["P"], 2 * pi * std::pow(c.a, 1.5)));
        EXPECT_TRUE(rounds_to(r["energy"], c.energy));
        EXPECT_EQ(r.units.at("energy"), "J/kg");
    }
}

TEST(OrbitFromState, CircularStateReportsExactlyCircular) {
    // At 2 m the circular speed leaves s one rounding above 1, and a raw eccentricity
    // of 2e-16; it is snapped to 0 and both apsides sit on the semi-major axis.
    const auto r = ask("orbit_from_state", {{"M", unit_mu}, {"r", "2 m"}, {"v", exact(std::sqrt(0.5), "m/s")}});
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r["e"], 0.0);
    // Both apsides are compared with the reported axis itself, so they must agree with the snapped
    // eccentricity; computing them from the raw one could leave them a rounding apart.
    EXPECT_EQ(r["rp"], r["a"]);
    EXPECT_EQ(r["ra"], r["a"]);
    EXPECT_EQ(ask("orbit_from_state", state("1 m/s")).residual, 0.0);
}

// The overlapping rows fix the order: positive inputs first, then the angle, then the bound check.
// A speed of 2 m/s at 90 degrees is unbound as well but must report the angle, and a zero speed at
// 90 degrees must report the speed.
TEST(OrbitFromState, RefusalsInTheirOrder) {
    const char* unbound = "the orbit is not bound (the speed is at or above the escape speed)";
    const char* angle = "the flight-path angle must lie strictly between -90 and 90 degrees";
    // The escape speed here is sqrt(2) m/s, and reaching it already counts as unbound. The double
    // nearest pi / 2 is slightly below the true right angle but must still be refused as 90
    // degrees.
    expect_refusals("orbit_from_state", {
        {state(exact(std::sqrt(2.0), "m/s")), unbound},
        {{{"M", "1 Mearth"}, {"r", "7000 km"}, {"v", "20 km/s"}}, unbound},
        {state("1 m/s", "90 deg"), angle},
        {state("1 m/s", "-90 deg"), angle},
        {state("2 m/s", rad(pi / 2)), angle},
        {state("0 m/s", "90 deg"), "the central mass, the distance and the speed must be a positive number"},
        {{{"M", unit_mu}, {"r", "-1 m"}, {"v", "1 m/s"}},
         "the central mass, the distance and the speed must be a positive number"},
    });
    // This speed is just under sqrt(2), leaving 2 - v^2 of about 6.7e-9 and a semi-major axis near
    // 1.5e8 m. Such a long ellipse is still bound, so the check must not use a margin wider than
    // that.
    EXPECT_EQ(ask("orbit_from_state", state("1.41421356 m/s")).outcome, "SOLVED");
}

// ---- manoeuvres --------------------------------------------------------------------------------

Inputs transfer(const std::string& r1, const std::string& r2, const std::string& M = unit_mu) {
    return {{"r1", r1}, {"r2", r2}, {"M", M}};
}

// The transfer ellipse between 1 m and 3 m has a = 2 m. Its speeds are sqrt(2 - 1/2) = sqrt(1.5)
// at the inner end and sqrt(2/3 - 1/2) = sqrt(1/6) at the outer end, against circular speeds of 1
// and sqrt(1/3). The burns are thus 0.2247 and 0.1691 m/s, and the transfer takes half a period,
// pi * sqrt(8) s.
TEST(HohmannTransfer, OutwardAndInwardTransfersHaveTheSameBurns) {
    const double first = std::sqrt(1.5) - 1;
    const double second = std::sqrt(1.0 / 3) - std::sqrt(1.0 / 6);
    const auto out = ask("hohmann_transfer", transfer("1 m", "3 m"));
    ASSERT_EQ(out.outcome, "SOLVED") << out.message;
    EXPECT_EQ(out.order, (std::vector<std::string>{"dv1", "dv2", "dv", "t_transfer", "t_days", "a_transfer"}));
    EXPECT_TRUE(rounds_to(out["dv1"], first));
    EXPECT_TRUE(rounds_to(out["dv2"], second));
    EXPECT_TRUE(rounds_to(out["dv"], first + second));
    EXPECT_TRUE(rounds_to(out["t_transfer"], pi * std::sqrt(8.0)));
    EXPECT_TRUE(rounds_to(out["t_days"], pi * std::sqrt(8.0) / 86400));
    EXPECT_EQ(out["a_transfer"], 2.0);
    const auto in = ask("hohmann_transfer", transfer("3 m", "1 m"));
    ASSERT_EQ(in.outcome, "SOLVED") << in.message;
    // Going inward the first burn is made at the outer radius, so the two sizes trade places. Both
    // are reported as positive amounts although the craft now slows down.
    EXPECT_TRUE(rounds_to(in["dv1"], second));
    EXPECT_TRUE(rounds_to(in["dv2"], first));
    // These do not depend on the direction and are compared for equality, so the reported results
    // must be the same whichever radius is given first.
    for (const char* same : {"dv", "t_transfer", "t_days", "a_transfer"}) EXPECT_EQ(in[same], out[same]) << same;
    EXPECT_EQ(out.residual, 0.0);
}

TEST(HohmannTransfer, OnlyEqualRadiiAreTheSameOrbit) {
    const std::string same = refusal("hohmann_transfer", "the two orbits must have different radii");
    EXPECT_EQ(ask("hohmann_transfer", transfer("7000 km", "7000 km", "1 Mearth")).message, same);
    EXPECT_EQ(ask("hohmann_transfer", transfer("1 m", "1 m")).message, same);
    // One part in 10^12 apart is still a transfer, with burns of about a quarter of that
    // (|vp - v1| and |v2 - va| from vis-viva, mpmath at 50 digits).
    const auto close = ask("hohmann_transfer", transfer("1 m", exact(1 + 1e-12, "m")));
    ASSERT_EQ(close.outcome, "SOLVED") << close.message;
    // The burns are 2.50022e-13 and not 2.5e-13 because 1 + 1e-12 as a double is really 1 +
    // 1.0000889e-12. Subtracting two speeds close to 1 would leave only about three correct digits
    // at this size, so the procedure needs a form that avoids that cancellation.
    EXPECT_TRUE(rounds_to(close["dv1"], 2.5002222514542898e-13));
    EXPECT_TRUE(rounds_to(close["dv2"], 2.5002222514536647e-13));
    EXPECT_EQ(ask("hohmann_transfer", transfer("1 m", exact(1 + 1e-6, "m"))).outcome, "SOLVED");
    // The radii are equal here too, so the expected message shows that positive inputs are checked
    // before the radii are compared.
    EXPECT_EQ(ask("hohmann_transfer", transfer("1 m", "1 m", "0 kg")).message,
              refusal("hohmann_transfer", "the two orbit radii and the central mass must be a positive number"));
}

// The form is dv^2 = (v1 - v2)^2 + 4 v1 v2 sin^2(di/2). For 3000 and 4000 m/s at a right angle
// that is 1e6 + 4 * 12e6 * 0.5 = 25e6, so 5000 m/s. At 0 and 180 degrees it reduces to the
// difference and the sum of the speeds.
TEST(PlaneChangeDeltaV, LawOfCosinesInHalfAngleForm) {
    struct Case {
        const char* v1;
        const char* v2;
        std::string di;
        double dv;
    };
    const Case cases[] = {
        {"1 m/s", "1 m/s", rad(1.0471975511965976), 1.0},  // 0.9999999999999999 before rounding
        {"3000 m/s", "4000 m/s", rad(pi / 2), 5000.0},
        {"3000 m/s", "4000 m/s", "0 rad", 1000.0},
        {"3000 m/s", "4000 m/s", rad(pi), 7000.0},
        {"3000 m/s", "4000 m/s", "180 deg", 7000.0},
        {"7 km/s", "7 km/s", "0 deg", 0.0},
    };
    for (const Case& c : cases) {
        const Inputs inputs = {{"v1", c.v1}, {"v2", c.v2}, {"di", c.di}};
        const auto r = ask("plane_change_delta_v", inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << request_text("plane_change_delta_v", inputs) << r.message;
        // Equality is meant, including for the last case: equal speeds with no turn give a burn of
        // exactly zero, which is an answer and not a refusal.
        EXPECT_EQ(r["dv"], c.dv) << request_text("plane_change_delta_v", inputs);
    }
    const char* angle = "the angle between the velocities must lie between 0 and 180 degrees";
    // Unlike the anomalies above, this angle is not reduced to one turn, and the limits have no
    // tolerance: pi itself is accepted in the cases, while the next double above it is refused.
    for (const std::string& di : std::vector<std::string>{"200 deg", "-1e-9 rad", rad(std::nextafter(pi, 4.0))})
        EXPECT_EQ(ask("plane_change_delta_v", {{"v1", "1 m/s"}, {"v2", "1 m/s"}, {"di", di}}).message,
                  refusal("plane_change_delta_v", angle))
            << di;
    // The angle is out of range as well, so this fixes that the speeds are checked first.
    EXPECT_EQ(ask("plane_change_delta_v", {{"v1", "0 m/s"}, {"v2", "1 m/s"}, {"di", "200 deg"}}).message,
              refusal("plane_change_delta_v", "the two speeds must be a positive number"));
}

TEST(EscapeDeltaV, FromACircularOrbitToEscapeOrBeyond) {
    const Inputs bare = {{"M", unit_mu}, {"r", "1 m"}};
    // Leaving out the excess speed and giving it as zero must lead to the same answers, so both
    // requests run through one set of expectations.
    for (const Inputs& inputs : {bare, Inputs{{"M", unit_mu}, {"r", "1 m"}, {"v_inf", "0 m/s"}}}) {
        const auto r = ask("escape_delta_v", inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_EQ(r.order, (std::vector<std::string>{"dv", "v_circ", "v_depart"}));
        // The departure speed satisfies v^2 = v_inf^2 + 2 G M / r, which is 2 here, and the craft
        // already has the circular speed 1. With an excess speed of 1 m/s, as further down, the
        // sum becomes 3.
        EXPECT_TRUE(rounds_to(r["dv"], std::sqrt(2.0) - 1));
        EXPECT_EQ(r["v_circ"], 1.0);
        EXPECT_TRUE(rounds_to(r["v_depart"], std::sqrt(2.0)));
    }
    EXPECT_EQ(ask("escape_delta_v", bare).residual, 0.0);
    const auto fast = ask("escape_delta_v", {{"M", unit_mu}, {"r", "1 m"}, {"v_inf", "1 m/s"}});
    EXPECT_TRUE(rounds_to(fast["v_depart"], std::sqrt(3.0)));
    EXPECT_EQ(ask("escape_delta_v", {{"M", unit_mu}, {"r", "1 m"}, {"v_inf", "-1 m/s"}}).message,
              refusal("escape_delta_v", "the hyperbolic excess speed must not be negative"));
    // The excess speed is negative too, but the radius must be reported first.
    EXPECT_EQ(ask("escape_delta_v", {{"M", unit_mu}, {"r", "0 m"}, {"v_inf", "-1 m/s"}}).message,
              refusal("escape_delta_v", "the central mass and the orbit radius must be a positive number"));
}

// ---- apsis speeds ------------------------------------------------------------------------------

TEST(ApsisSpeeds, EllipticalAndCircularOrbits) {
    // This is the same ellipse as the Hohmann transfer from 1 m to 3 m, so the two speeds match
    // that test and the full period is twice its transfer time. The eccentricity is (3 - 1) / (3 +
    // 1) = 0.5.
    const Inputs ellipse = {{"rp", "1 m"}, {"ra", "3 m"}, {"M", unit_mu}};
    const auto r = ask("apsis_speeds", ellipse);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"vp", "va", "a", "e", "P"}));
    EXPECT_TRUE(rounds_to(r["vp"], std::sqrt(1.5)));
    EXPECT_TRUE(rounds_to(r["va"], std::sqrt(1.0 / 6)));
    EXPECT_EQ(r["a"], 2.0);
    EXPECT_EQ(r["e"], 0.5);
    EXPECT_TRUE(rounds_to(r["P"], 2 * pi * std::sqrt(8.0)));
    EXPECT_EQ(r.residual, 0.0);

    const auto circle = ask("apsis_speeds", {{"rp", "2 m"}, {"ra", "2 m"}, {"M", unit_mu}});
    ASSERT_EQ(circle.outcome, "SOLVED") << circle.message;
    EXPECT_TRUE(rounds_to(circle["vp"], std::sqrt(0.5)));
    // With equal apsides the two speeds must come out identical, not merely close, to go with an
    // eccentricity of exactly 0.
    EXPECT_EQ(circle["va"], circle["vp"]);
    EXPECT_EQ(circle["e"], 0.0);
}

TEST(ApsisSpeeds, PeriapsisBeyondApoapsisIsRefusedWithoutTolerance) {
    const std::string swapped = refusal("apsis_speeds", "the periapsis distance must not exceed the apoapsis distance");
    EXPECT_EQ(ask("apsis_speeds", {{"rp", "3 au"}, {"ra", "1 au"}, {"M", "1 Msun"}}).message, swapped);
    // The periapsis is the next double above 2 m, the smallest possible excess. The message would
    // not appear if the procedure compared with a margin or on rounded values.
    EXPECT_EQ(
        ask("apsis_speeds", {{"rp", exact(std::nextafter(2.0, 3.0), "m")}, {"ra", "2 m"}, {"M", unit_mu}}).message,
        swapped);
    // A zero apoapsis is also smaller than the periapsis, so this fixes that the distances are
    // checked for sign before they are compared.
    EXPECT_EQ(
        ask("apsis_speeds", {{"rp", "3 m"}, {"ra", "0 m"}, {"M", unit_mu}}).message,
        refusal("apsis_speeds", "the periapsis and apoapsis distances and the central mass must be a positive number"));
}

// ---- speeds at the speed of light ---------------------------------------------------------------

// The orbits are Newtonian: a speed that comes out at or above c is refused with the speed
// (6 digits of sqrt(G M (2/r - 1/a)), mpmath at 30 digits) and the assumption, not answered.
TEST(NewtonianOrbits, SpeedsAtOrAboveLightAreRefused) {
    // The braces mark where the refused speed goes; the lambda below fills them in, so the long
    // assumption text is written once for the five cases.
    const std::string newtonian =
        " comes out at {} m/s, at or above the speed of light c: the two-body orbit is Newtonian and holds only for "
        "speeds well below c";
    // Builds the expected reason from the name of the speed and its printed value. The search
    // takes the first pair of braces, so the name passed in must not contain one.
    auto speed = [&](const char* what, const char* value) {
        std::string text = std::string(what) + newtonian;
        text.replace(text.find("{}"), 2, value);
        return text;
    };
    // One solar mass at 1000 m gives a circular speed of 3.64297e8 m/s and a departure speed
    // sqrt(2) times larger. Both exceed c, and the circular one must be reported. In the Earth
    // case only the departure speed is too high. For a = 3000 m and e = 0.5 at periapsis, 2/1500 -
    // 1/3000 = 1/1000, which leads to the same 3.64297e8.
    expect_refusals({
        {"apsis_speeds", {{"rp", "1000 m"}, {"ra", "1 au"}, {"M", "1 Msun"}},
         refusal("apsis_speeds", speed("the speed at periapsis", "5.15194e+08"))},
        {"escape_delta_v", {{"M", "1.988409870698051e+30 kg"}, {"r", "1000 m"}},
         refusal("escape_delta_v", speed("the circular orbital speed", "3.64297e+08"))},
        {"escape_delta_v", {{"M", "1 Mearth"}, {"r", "7000 km"}, {"v_inf", "3e8 m/s"}},
         refusal("escape_delta_v", speed("the speed just after the burn", "3e+08"))},
        {"hohmann_transfer", {{"r1", "1 au"}, {"r2", "1000 m"}, {"M", "1 Msun"}},
         refusal("hohmann_transfer", speed("the speed on the transfer orbit at the inner radius", "5.15194e+08"))},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "3000 m"}, {"e", "0.5"}, {"t", "0 s"}},
         refusal("kepler_position_at_time", speed("the orbital speed at that time", "3.64297e+08"))},
    });
    // A solar mass 1000 km away is still slow enough.
    EXPECT_EQ(ask("escape_delta_v", {{"M", "1 Msun"}, {"r", "1000 km"}}).outcome, "SOLVED");
}

// ---- binary stars ------------------------------------------------------------------------------

TEST(BinaryStarMasses, KeplersThirdLawAndTheCentreOfMass) {
    // The separation is 0.25 + 0.75 = 1 m and the period 2 pi s, so 4 pi^2 a^3 / (G P^2) is simply
    // 1 / G. Each star takes the share of the other's orbit: M1 gets 0.75 of the total and M2 gets
    // 0.25.
    const Inputs worked = {{"P", exact(2 * pi, "s")}, {"a1", "0.25 m"}, {"a2", "0.75 m"}};
    const auto r = ask("binary_star_masses", worked);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"M_total", "M_total_Msun", "M1_Msun", "M2_Msun", "a_au"}));
    // 1 / G kg, in the IAU's nominal solar masses (GM = 1.3271244e20) and au, mpmath at 50 digits.
    EXPECT_TRUE(rounds_to(r["M_total"], 1.4982844642883899e10));
    EXPECT_TRUE(rounds_to(r["M_total_Msun"], 7.5350886473038999e-21));
    EXPECT_TRUE(rounds_to(r["M1_Msun"], 5.6513164854779249e-21));
    EXPECT_TRUE(rounds_to(r["M2_Msun"], 1.883772161825975e-21));
    EXPECT_TRUE(rounds_to(r["a_au"], 6.6845871222684455e-12));
    EXPECT_EQ(r.residual, 0.0);

    const auto year = ask("binary_star_masses", {{"P", "1 yr"}, {"a1", "0.25 au"}, {"a2", "0.75 au"}});
    // 4 pi^2 au^3 / (G M_sun yr^2): a Julian year is a little shorter than the sidereal one.
    const double total = 1.0000377738490673;
    EXPECT_TRUE(rounds_to(year["M_total_Msun"], total));
    EXPECT_TRUE(rounds_to(year["M1_Msun"], 0.75 * total));
    EXPECT_EQ(year["a_au"], 1.0);

    // The star with the smaller orbit is the heavier one.
    const auto sirius = ask("binary_star_masses", {{"P", "50.1 yr"}, {"a1", "6.4 au"}, {"a2", "13.4 au"}});
    EXPECT_EQ(sirius["a_au"], 19.8);
    // The masses are in the inverse ratio of the orbits, 13.4 / 6.4 = 2.09375. The tolerance is
    // needed because the quotient is taken from two masses that were each rounded for the report.
    EXPECT_NEAR(sirius["M1_Msun"] / sirius["M2_Msun"], 13.4 / 6.4, 1e-11);
    const auto swapped = ask("binary_star_masses", {{"P", "50.1 yr"}, {"a1", "13.4 au"}, {"a2", "6.4 au"}});
    // Exchanging the orbits must only exchange the masses. The total and the separation are
    // checked for equality afterwards, since they depend on the sum of the axes alone.
    EXPECT_EQ(swapped["M1_Msun"], sirius["M2_Msun"]);
    EXPECT_EQ(swapped["M2_Msun"], sirius["M1_Msun"]);
    for (const char* same : {"M_total", "M_total_Msun", "a_au"}) EXPECT_EQ(swapped[same], sirius[same]) << same;
    const auto twins = ask("binary_star_masses", {{"P", "20 yr"}, {"a1", "5 au"}, {"a2", "5 au"}});
    EXPECT_EQ(twins["M1_Msun"], twins["M2_Msun"]);
    EXPECT_TRUE(rounds_to(2 * twins["M1_Msun"], twins["M_total_Msun"]));
}

TEST(BinaryStarMasses, RefusalsAndMissingInputs) {
    const std::string positive =
        refusal("binary_star_masses", "the period and the two semi-major axes must be a positive number");
    // One zero axis is enough for a refusal even though the sum of the two would still be
    // positive, so the axes have to be checked one by one.
    EXPECT_EQ(ask("binary_star_masses", {{"P", "1 yr"}, {"a1", "0 au"}, {"a2", "0.75 au"}}).message, positive);
    EXPECT_EQ(ask("binary_star_masses", {{"P", "-1 yr"}, {"a1", "1 au"}, {"a2", "0.75 au"}}).message, positive);
    // Without a2 the engine asks for it; the procedure never runs.
    const auto missing = ask("binary_star_masses", {{"P", "1 yr"}, {"a1", "0.25 au"}});
    // An absent input is a different outcome from a refused one, and its message has to name the
    // missing symbol so that the user can be asked for it.
    EXPECT_EQ(missing.outcome, "NEEDS_INPUT");
    EXPECT_NE(missing.message.find("a2"), std::string::npos) << missing.message;
}

// ---- agreement with independent implementations --------------------------------------------------

// Reference values from mpmath 1.2.1 at 50 digits with astropy 5.2.1's constants and
// units (G, c, M_sun, au, yr, the planets' radii and masses), each formula written in a
// form other than the procedure's: the transfer and departure speeds from vis-viva per
// orbit and from the energy balance, the plane change from the plain law of cosines, the
// apsis speeds from the eccentricity, the binary in solar units, Kepler's equation by
// mpmath's findroot with the true anomaly through the half-angle tangent, and the orbit
// from one state through its angular momentum and eccentricity vectors.
TEST(Orbits, AgreeWithIndependentImplementations) {
    // clang-format off
    const std::vector<Reference> rows = {
        {"hohmann_transfer", {{"r1", "1 au"}, {"r2", "1.523679 au"}, {"M", "1 Msun"}}, {{"dv1", 2944.689255924669}, {"dv2", 2648.895228806359}, {"dv", 5593.584484731027}, {"t_transfer", 22366001.5720155}, {"t_days", 258.86575893536457}, {"a_transfer", 188768502365.15265}}},
        {"hohmann_transfer", {{"r1", "6678 km"}, {"r2", "42164 km"}, {"M", "1 Mearth"}}, {{"dv1", 2425.7689011153943}, {"dv2", 1466.8386383730226}, {"dv", 3892.607539488417}, {"t_transfer", 18990.052834195474}, {"t_days", 0.21979227817355873}, {"a_transfer", 24421000.0}}},
        {"hohmann_transfer", {{"r1", "5.2 au"}, {"r2", "1 au"}, {"M", "1 Msun"}}, {{"dv1", 5643.045509637772}, {"dv2", 8791.01885690409}, {"dv", 14434.064366541861}, {"t_transfer", 86124103.56135419}, {"t_days", 996.8067541823401}, {"a_transfer", 463753399170.0}}},
        {"plane_change_delta_v", {{"v1", "7.7 km/s"}, {"v2", "7.7 km/s"}, {"di", "28.5 deg"}}, {{"dv", 3790.760712646493}}},
        {"plane_change_delta_v", {{"v1", "10.2 km/s"}, {"v2", "3.07 km/s"}, {"di", "28.5 deg"}}, {{"dv", 7643.712571009354}}},
        {"plane_change_delta_v", {{"v1", "1 km/s"}, {"v2", "2 km/s"}, {"di", "120 deg"}}, {{"dv", 2645.7513110645905}}},
        {"escape_delta_v", {{"M", "1 Mearth"}, {"r", "6678 km"}, {"v_inf", "3 km/s"}}, {{"dv", 3604.5262685232556}, {"v_circ", 7725.83907404389}, {"v_depart", 11330.365342567145}}},
        {"escape_delta_v", {{"M", "1 Mearth"}, {"r", "6678 km"}}, {{"dv", 3200.147325180974}, {"v_circ", 7725.83907404389}, {"v_depart", 10925.986399224865}}},
        {"escape_delta_v", {{"M", "1 Msun"}, {"r", "1 au"}, {"v_inf", "2.9 km/s"}}, {{"dv", 12436.934557491617}, {"v_circ", 29784.691829676933}, {"v_depart", 42221.62638716855}}},
        {"apsis_speeds", {{"rp", "0.307499 au"}, {"ra", "0.466697 au"}, {"M", "1 Msun"}}, {{"vp", 58976.405276828125}, {"va", 38858.5862909326}, {"a", 57909036552.2286}, {"e", 0.20563009883802036}, {"P", 7600524.453670144}}},
        {"apsis_speeds", {{"rp", "0.586 au"}, {"ra", "35.08 au"}, {"M", "1 Msun"}}, {{"vp", 54570.99727882984}, {"va", 911.5907755243526}, {"a", 2667778828193.1}, {"e", 0.9671395727022934}, {"P", 2376560003.0525184}}},
        {"apsis_speeds", {{"rp", "6678 km"}, {"ra", "6678 km"}, {"M", "1 Mearth"}}, {{"vp", 7725.83907404389}, {"va", 7725.83907404389}, {"a", 6678000.0}, {"e", 0.0}, {"P", 5431.010286288926}}},
        {"binary_star_masses", {{"P", "50.1 yr"}, {"a1", "6.4 au"}, {"a2", "13.4 au"}}, {{"M_total", 6.149537215178636e+30}, {"M_total_Msun", 3.09269095159932}, {"M1_Msun", 2.093033270274287}, {"M2_Msun", 0.9996576813250326}, {"a_au", 19.8}}},
        {"binary_star_masses", {{"P", "79.91 yr"}, {"a1", "10.75 au"}, {"a2", "12.72 au"}}, {{"M_total", 4.0258660656673404e+30}, {"M_total_Msun", 2.0246661038018385}, {"M1_Msun", 1.0973051913233653}, {"M2_Msun", 0.9273609124784732}, {"a_au", 23.47}}},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.0167"}, {"t", "100 d"}}, {{"mean_anomaly", 98.56076684456905}, {"E", 99.50447155622244}, {"nu", 100.44692126409879}, {"r", 150010398865.03903}, {"v", 29702.671078975254}, {"P", 31558196.02038122}}},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "17.8 au"}, {"e", "0.967"}, {"t", "10 yr"}}, {{"mean_anomaly", 47.936276305557044}, {"E", 102.10862583024782}, {"nu", 168.04758334980457}, {"r", 3202982295568.081}, {"v", 5747.121057661941}, {"P", 2369966312.690625}}},
        {"kepler_position_at_time", {{"M", "1 Mearth"}, {"a", "26600 km"}, {"e", "0.74"}, {"t", "3 h"}}, {{"mean_anomaly", 90.05188292131133}, {"E", 124.84758051718705}, {"nu", 157.1728333277832}, {"r", 37847344.75537015}, {"v", 2465.483426557483}, {"P", 43175.110545965945}}},
        {"kepler_position_at_time", {{"M", "1 Msun"}, {"a", "2.77 au"}, {"e", "0.0785"}, {"t", "3000 d"}}, {{"mean_anomaly", 281.3656182536763}, {"E", 276.90047952289444}, {"nu", 272.40951978049685}, {"r", 410477863212.8356}, {"v", 18065.473554343134}, {"P", 145489557.50710782}}},
        {"time_of_flight", {{"M", "1 Msun"}, {"a", "17.8 au"}, {"e", "0.967"}, {"nu1", "0 deg"}, {"nu2", "90 deg"}}, {{"dt", 4242535.118411858}, {"dt_days", 49.103415722359465}, {"P", 2369966312.690625}}},
        {"time_of_flight", {{"M", "1 Msun"}, {"a", "0.387098 au"}, {"e", "0.20563"}, {"nu1", "10 deg"}, {"nu2", "200 deg"}}, {{"dt", 4284592.261858591}, {"dt_days", 49.590188215955905}, {"P", 7600524.453670144}}},
        {"time_of_flight", {{"M", "1 Mearth"}, {"a", "26600 km"}, {"e", "0.74"}, {"nu1", "300 deg"}, {"nu2", "60 deg"}}, {{"dt", 1711.3829284356664}, {"dt_days", 0.019807672782820213}, {"P", 43175.110545965945}}},
        {"time_of_flight", {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.0167"}, {"nu1", "-45 deg"}, {"nu2", "45 deg"}}, {{"dt", 7654396.026296045}, {"dt_days", 88.59254660064867}, {"P", 31558196.02038122}}},
        {"orbit_from_state", {{"M", "1 Mearth"}, {"r", "6778 km"}, {"v", "7.8 km/s"}, {"gamma", "2 deg"}}, {{"a", 7020587.291004942}, {"e", 0.049096630006151575}, {"rp", 6675900.114352582}, {"ra", 7365274.467657302}, {"P", 5854.248705641592}, {"energy", -28387966.951903213}}},
        {"orbit_from_state", {{"M", "1 Msun"}, {"r", "1 au"}, {"v", "35 km/s"}, {"gamma", "-20 deg"}}, {{"a", 241622311060.12088}, {"e", 0.49503984530859346}, {"rp", 122009639569.81378}, {"ra", 361234982550.428}, {"P", 64778308.318817385}, {"energy", -274627867.38882375}}},
        {"orbit_from_state", {{"M", "1 Mearth"}, {"r", "42164 km"}, {"v", "2 km/s"}}, {{"a", 26738885.224410415}, {"e", 0.5768795013753122}, {"rp", 11313770.448820833}, {"ra", 42164000.0}, {"P", 43513.693550134005}, {"energy", -7453571.767384498}}},
    };
    // clang-format on
    expect_agreement(rows, {.tolerance = 1e-10});
}

TEST(Orbits, FamiliarFiguresAgreeToOnePartInAThousand) {
    // Earth to Mars: about 5.594 km/s in about 258.9 days.
    const auto mars = ask("hohmann_transfer", transfer("1 au", "1.523679 au", "1 Msun"));
    // Dividing by the familiar figure turns the absolute tolerance into a relative one. The
    // computed 5593.58 m/s against 5594 is off by less than one part in 10^4, well inside the
    // limit.
    EXPECT_NEAR(mars["dv"] / 5594.0, 1.0, 1e-3);
    EXPECT_NEAR(mars["t_days"] / 258.9, 1.0, 1e-3);
}

}  // namespace
}  // namespace vel::astro

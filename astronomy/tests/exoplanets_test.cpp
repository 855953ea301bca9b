// The Exoplanets procedures through the compute entry, as the desktop asks for them:
// transit durations (grazing transits without a full phase), transit depths over the
// whole range of impact parameters, and the radial-velocity semi-amplitude with its
// optional eccentricity and inclination.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;


std::string rad(double x) { return exact(x, "rad"); }

// ---- transit duration --------------------------------------------------------------------------

// A = 2 m orbit of period 2 pi s around a 0.9 m star by a 0.1 m planet: k = 1/9.
Inputs small_system(const std::string& i, const std::string& a = "2 m", const std::string& Rp = "0.1 m") {
    return {{"P", exact(2 * pi, "s")}, {"a", a}, {"Rs", "0.9 m"}, {"Rp", Rp}, {"i", i}};
}

TEST(TransitDuration, WorkedExampleIsEdgeOnWithBothPhases) {
    const Inputs inputs = small_system(rad(pi / 2));
    const auto r = ask("transit_duration", inputs);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // T23 follows T14 in the answer, although the pack lists T14_h before it.
    EXPECT_EQ(r.order, (std::vector<std::string>{"T14", "T23", "T14_h", "b"}));
    EXPECT_TRUE(rounds_to(r["T14"], pi / 3));
    EXPECT_TRUE(rounds_to(r["T23"], 2 * std::asin(0.4)));
    EXPECT_TRUE(rounds_to(r["T14_h"], pi / 3 / 3600));
    // cos(pi / 2) is not 0 in floats; the impact parameter is snapped to it.
    EXPECT_EQ(r["b"], 0.0);
    EXPECT_EQ(r.units.at("T23"), "s");
    EXPECT_EQ(r.residual, 0.0);
}

TEST(TransitDuration, GrazingTransitHasNoFullPhase) {
    const double b = 0.95;  // between 1 - k and 1 + k
    const double i = std::acos(b * 0.9 / 2);
    const auto r = ask("transit_duration", small_system(rad(i)));
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"T14", "T14_h", "b"}));
    EXPECT_FALSE(r.has("T23"));
    const double T14 = 2 * std::asin(std::sqrt(1 - (b * 0.9) * (b * 0.9)) / (2 * std::sin(i)));
    EXPECT_TRUE(rounds_to(r["T14"], T14));
    EXPECT_TRUE(rounds_to(r["T14_h"], T14 / 3600));
    EXPECT_TRUE(rounds_to(r["b"], b));
    EXPECT_EQ(r.residual, 0.0);
}

TEST(TransitDuration, FullPhaseShrinksToNothingAtTheInnerContact) {
    // 1 - k = 8/9: T23 falls as b rises towards it, and then the key is gone.
    double previous = INFINITY;
    for (const double b : {0.5, 0.8, 0.88, 0.888, 0.8888}) {
        const auto r = ask("transit_duration", small_system(rad(std::acos(b * 0.9 / 2))));
        ASSERT_TRUE(r.has("T23")) << b;
        EXPECT_LT(r["T23"], previous) << b;
        EXPECT_GE(r["T23"], 0.0) << b;
        previous = r["T23"];
    }
    EXPECT_LT(previous, 0.02);
    EXPECT_FALSE(ask("transit_duration", small_system(rad(std::acos(0.8889 * 0.9 / 2)))).has("T23"));
}

TEST(TransitDuration, RefusalsInTheirOrder) {
    const char* positive = "the period, the orbit radius and the two radii must be a positive number";
    const char* planet = "the planet must be smaller than the star";
    const char* orbit = "the orbit radius must exceed the sum of the two radii";
    const char* inclination = "the inclination must lie between 0 (excluded) and 90 degrees";
    const char* no_transit = "the planet does not transit (impact parameter b >= 1 + Rp/Rs)";
    expect_refusals("transit_duration", {
        {small_system("1 rad"), no_transit},
        {{{"P", "365.25 d"}, {"a", "1 au"}, {"Rs", "1 Rsun"}, {"Rp", "1 Rearth"}, {"i", "80 deg"}}, no_transit},
        {small_system("1.5707963267948968 rad"), inclination},  // the next float above pi / 2
        {small_system("0 rad"), inclination},
        {small_system("95 deg", "2000 m"), inclination},  // before the missing transit
        {small_system(rad(pi / 2), "1 m"), orbit},        // a equal to the sum
        {small_system("0 rad", "1 m"), orbit},
        {small_system(rad(pi / 2), "2 m", "0.9 m"), planet},
        {small_system("0 rad", "0.5 m", "1 m"), planet},
        {small_system("0 rad", "0 m", "1 m"), positive},
        {{{"P", "0 s"}, {"a", "2 m"}, {"Rs", "0.9 m"}, {"Rp", "0.1 m"}, {"i", "0 rad"}}, positive},
    });
    const auto missing =
        ask("transit_duration", {{"P", "365.25 d"}, {"a", "1 au"}, {"Rs", "1 Rsun"}, {"Rp", "1 Rearth"}});
    EXPECT_EQ(missing.outcome, "NEEDS_INPUT");
}

// ---- transit depth -----------------------------------------------------------------------------

Inputs disk(const std::string& b) {
    Inputs inputs = {{"Rp", "0.1 m"}, {"Rs", "1 m"}};
    if (!b.empty()) inputs.emplace_back("b", b);
    return inputs;
}

TEST(TransitDepth, FullTransitsDoNotDependOnTheImpactParameter) {
    const Inputs worked = {{"Rp", "1 m"}, {"Rs", "10 m"}};
    for (const Inputs& inputs : {worked, disk(""), disk("0.3"), disk("0.9")}) {
        const auto r = ask("transit_depth", inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << request_text("transit_depth", inputs) << r.message;
        EXPECT_EQ(r.order, (std::vector<std::string>{"depth", "depth_ppm", "k", "grazing"}));
        EXPECT_EQ(r["depth"], 0.01);
        EXPECT_EQ(r["depth_ppm"], 10000.0);
        EXPECT_EQ(r["k"], 0.1);
        // Touching the limb from inside (b = 1 - k) is still a full transit.
        ASSERT_TRUE(r.outputs.at("grazing").is_bool());
        EXPECT_FALSE(r.outputs.at("grazing").as_bool());
    }
    EXPECT_EQ(ask("transit_depth", worked).residual, 0.0);
}

TEST(TransitDepth, GrazingTransitsCoverLess) {
    const auto limb = ask("transit_depth", disk("0.95"));
    ASSERT_EQ(limb.outcome, "SOLVED") << limb.message;
    EXPECT_LT(limb["depth"], 0.01);
    EXPECT_TRUE(rounds_to(limb["depth_ppm"], limb["depth"] * 1e6));
    EXPECT_TRUE(limb.outputs.at("grazing").as_bool());
    // The planet's centre on the limb: a little less than half of the full depth.
    const auto half = ask("transit_depth", disk("1.0"));
    EXPECT_LT(half["depth"], 0.005);
    EXPECT_GT(half["depth"], 0.0048);
    EXPECT_TRUE(half.outputs.at("grazing").as_bool());
    EXPECT_EQ(half.residual, 0.0);
    // Up to the contacts: the lens of the two circles at 200 digits with mpmath, for
    // k = 0.1 as the double it is.
    const std::pair<const char*, double> contacts[] = {
        {"1.0999999", 5.7227854606731414e-12}, {"1.0999999999", 1.8097018509229024e-16},
        {"0.9000000001", 0.009999999999999801}};
    for (const auto& [b, depth] : contacts) {
        const auto r = ask("transit_depth", disk(b));
        ASSERT_EQ(r.outcome, "SOLVED") << b << ": " << r.message;
        EXPECT_TRUE(rounds_to(r["depth"], depth)) << b;
    }
}

TEST(TransitDepth, RefusalsInTheirOrder) {
    const std::string no_transit =
        refusal("transit_depth", "no transit: the impact parameter must satisfy 0 <= b < 1 + Rp/Rs");
    EXPECT_EQ(ask("transit_depth", disk("1.1")).message, no_transit);
    EXPECT_EQ(ask("transit_depth", disk("-0.1")).message, no_transit);
    EXPECT_EQ(ask("transit_depth", {{"Rp", "1 Rjup"}, {"Rs", "1 Rsun"}, {"b", "2"}}).message, no_transit);
    EXPECT_EQ(ask("transit_depth", {{"Rp", "1 m"}, {"Rs", "1 m"}, {"b", "5"}}).message,
              refusal("transit_depth", "the planet must be smaller than the star"));
    for (const Inputs& inputs :
         {Inputs{{"Rp", "0 m"}, {"Rs", "1 m"}}, Inputs{{"Rp", "1 m"}, {"Rs", "0 m"}, {"b", "-1"}}})
        EXPECT_EQ(ask("transit_depth", inputs).message,
                  refusal("transit_depth", "the two radii must be a positive number"));
}

// ---- radial velocity ---------------------------------------------------------------------------

// G (M_star + m_p) = 1 and P = 2 pi s, so that K = G m_p = 0.001 m/s edge-on.
Inputs wobble(const std::string& e = "", const std::string& i = "", const std::string& m_p = "14982844.6428839 kg") {
    Inputs inputs = {{"M_star", "14967861798.241016 kg"}, {"m_p", m_p}, {"P", exact(2 * pi, "s")}};
    if (!e.empty()) inputs.emplace_back("e", e);
    if (!i.empty()) inputs.emplace_back("i", i);
    return inputs;
}

TEST(RadialVelocitySemiAmplitude, DefaultsAreCircularAndEdgeOn) {
    const auto r = ask("radial_velocity_semi_amplitude", wobble());
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"K", "a", "a_au"}));
    EXPECT_TRUE(rounds_to(r["K"], 0.001));
    EXPECT_TRUE(rounds_to(r["a"], 1.0));
    EXPECT_TRUE(rounds_to(r["a_au"], 6.6845871222684455e-12));
    EXPECT_EQ(r.residual, 0.0);
    const auto stated = ask("radial_velocity_semi_amplitude", wobble("0", rad(pi / 2)));
    for (const char* symbol : {"K", "a", "a_au"}) EXPECT_EQ(stated[symbol], r[symbol]) << symbol;
}

TEST(RadialVelocitySemiAmplitude, EccentricityAndInclinationScaleOnlyK) {
    const auto edge_on = ask("radial_velocity_semi_amplitude", wobble());
    const auto tilted = ask("radial_velocity_semi_amplitude", wobble("0.5", rad(0.5235987755982988)));
    ASSERT_EQ(tilted.outcome, "SOLVED") << tilted.message;
    EXPECT_TRUE(rounds_to(tilted["K"], 0.001 * 0.5 / std::sqrt(0.75)));
    EXPECT_EQ(tilted["a"], edge_on["a"]);
    EXPECT_EQ(tilted["a_au"], edge_on["a_au"]);
    // Retrograde orbits act through sin i; at i = pi the float sine leaves a tiny K.
    const auto retro = ask("radial_velocity_semi_amplitude", wobble("", "150 deg"));
    EXPECT_TRUE(rounds_to(retro["K"], 0.0005));
    const auto flat = ask("radial_velocity_semi_amplitude", wobble("", rad(pi)));
    ASSERT_EQ(flat.outcome, "SOLVED") << flat.message;
    EXPECT_GT(flat["K"], 0.0);
    EXPECT_LT(flat["K"], 1e-18);
}

TEST(RadialVelocitySemiAmplitude, RefusalsInTheirOrder) {
    const char* key = "radial_velocity_semi_amplitude";
    const char* eccentricity = "the eccentricity must satisfy 0 <= e < 0.99";
    const char* inclination = "the inclination must lie between 0 (excluded) and 180 degrees";
    const char* positive = "the masses and the period must be a positive number";
    expect_refusals(key, {
        {wobble("1.5"), eccentricity},
        {wobble("0.99"), eccentricity},
        {wobble("-0.1"), eccentricity},
        {wobble("", "0 rad"), inclination},
        {wobble("", rad(std::nextafter(pi, 4.0))), inclination},
        {wobble("2", "4 rad"), eccentricity},
        {wobble("2", "", "0 kg"), positive},
        {wobble("", "", "0 kg"), positive},
    });
    EXPECT_EQ(ask(key, wobble("0")).outcome, "SOLVED");
    EXPECT_EQ(ask(key, {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}}).outcome, "NEEDS_INPUT");
}

// ---- agreement with independent implementations --------------------------------------------------

// Reference values from mpmath 1.2.1 at 50 digits with astropy 5.2.1's constants and
// units: the durations from Winn's expressions in units of the stellar radius, the depth
// as the lens of two circles built from its two circular segments, and K from the star's
// own orbit about the centre of mass, 2 pi a_star sin i / (P sqrt(1 - e^2)).
TEST(Exoplanets, AgreeWithIndependentImplementations) {
    // clang-format off
    const std::vector<Reference> rows = {
        {"transit_duration", {{"P", "3.52474859 d"}, {"a", "0.04707 au"}, {"Rs", "1.155 Rsun"}, {"Rp", "1.359 Rjup"}, {"i", "86.71 deg"}}, {{"T14", 11123.935637115525}, {"T14_h", 3.089982121420979}, {"b", 0.5029214998811814}, {"T23", 7997.982760635786}}},
        {"transit_duration", {{"P", "365.25 d"}, {"a", "1 au"}, {"Rs", "1 Rsun"}, {"Rp", "1 Rearth"}, {"i", "89.99 deg"}}, {{"T14", 47110.224744333646}, {"T14_h", 13.086173540092679}, {"b", 0.0375301909505999}, {"T23", 46253.06691750942}}},
        {"transit_duration", {{"P", "3 d"}, {"a", "0.04 au"}, {"Rs", "1 Rsun"}, {"Rp", "1 Rjup"}, {"i", "82.8 deg"}}, {{"T14", 2245.8575225010454}, {"T14_h", 0.6238493118058459}, {"b", 1.078027015619703}}},
        {"transit_depth", {{"Rp", "1 Rjup"}, {"Rs", "1 Rsun"}}, {{"depth", 0.010560169441850944}, {"depth_ppm", 10560.169441850945}, {"k", 0.10276268506540176}}},
        {"transit_depth", {{"Rp", "1 Rjup"}, {"Rs", "1 Rsun"}, {"b", "1.05"}}, {{"depth", 0.002069103425742828}, {"depth_ppm", 2069.1034257428278}, {"k", 0.10276268506540176}}},
        {"transit_depth", {{"Rp", "1 Rearth"}, {"Rs", "1 Rsun"}, {"b", "0.5"}}, {{"depth", 8.405017877225195e-05}, {"depth_ppm", 84.05017877225195}, {"k", 0.009167888457668536}}},
        {"transit_depth", {{"Rp", "0.1 m"}, {"Rs", "1 m"}, {"b", "1.0"}}, {{"depth", 0.0048938701574414555}, {"depth_ppm", 4893.870157441455}, {"k", 0.1}}},
        {"transit_depth", {{"Rp", "0.1 m"}, {"Rs", "1 m"}, {"b", "0.95"}}, {{"depth", 0.00797336159175337}, {"depth_ppm", 7973.361591753371}, {"k", 0.1}}},
        {"transit_depth", {{"Rp", "0.3 m"}, {"Rs", "1 m"}, {"b", "0.8"}}, {{"depth", 0.0787379486112739}, {"depth_ppm", 78737.9486112739}, {"k", 0.3}}},
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.862 yr"}}, {{"K", 12.459073861084324}, {"a", 778329245729.9948}, {"a_au", 5.202809652891635}}},
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mearth"}, {"P", "1 yr"}}, {{"K", 0.08945838873111281}, {"a", 149596136888.1384}, {"a_au", 0.9999884101835574}}},
        {"radial_velocity_semi_amplitude", {{"M_star", "0.8 Msun"}, {"m_p", "3 Mjup"}, {"P", "200 d"}, {"e", "0.3"}, {"i", "60 deg"}}, {{"K", 109.57328288690455}, {"a", 93059435468.28566}, {"a_au", 0.6220639039368738}}},
        {"radial_velocity_semi_amplitude", {{"M_star", "1.1 Msun"}, {"m_p", "0.5 Mjup"}, {"P", "4.23 d"}, {"e", "0"}, {"i", "130 deg"}}, {{"K", 45.15798103584577}, {"a", 7905822659.105225}, {"a_au", 0.05284716033799286}}},
    };
    // clang-format on
    expect_agreement(rows, {.tolerance = 1e-10});
}

TEST(Exoplanets, FamiliarFiguresAgreeToOnePartInAThousand) {
    // Jupiter across the Sun dims it by about 10,560 ppm and moves it at about 12.46 m/s.
    EXPECT_NEAR(ask("transit_depth", {{"Rp", "1 Rjup"}, {"Rs", "1 Rsun"}})["depth_ppm"] / 10560, 1.0, 1e-3);
    const auto jupiter =
        ask("radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.862 yr"}});
    EXPECT_NEAR(jupiter["K"] / 12.46, 1.0, 1e-3);
}

}  // namespace
}  // namespace vel::astro

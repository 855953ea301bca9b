// The Compact objects and Gravitational lensing procedures through the compute entry, as
// the desktop asks for them: the Schwarzschild radius and the Einstein ring of a point
// lens.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

TEST(SchwarzschildRadius, OfTheSunAndOfTheEarth) {
    const Inputs sun = {{"M", "1.988409870698051e+30 kg"}};
    const auto r = ask("schwarzschild_radius", sun);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"rs", "rs_km", "M_Msun"}));
    // 2 G M / c^2 with CODATA's G and the IAU's nominal solar mass parameter, mpmath at 50 digits.
    EXPECT_TRUE(rounds_to(r["rs"], 2953.2500761002495));
    EXPECT_TRUE(rounds_to(r["rs_km"], 2.9532500761002495));
    EXPECT_EQ(r["M_Msun"], 1.0);
    EXPECT_EQ(r.residual, 0.0);
    const auto earth = ask("schwarzschild_radius", {{"M", "5.972e24 kg"}});
    EXPECT_NEAR(earth["rs"], 0.0089, 0.0001);
    EXPECT_TRUE(rounds_to(earth["M_Msun"], 3.0034049257175891e-06));
    EXPECT_EQ(ask("schwarzschild_radius", {{"M", "0 kg"}}).message,
              refusal("schwarzschild_radius", "the mass must be a positive number"));
}

TEST(EinsteinRadius, RingOfAPointLens) {
    // 4 G M / c^2 = 1 m for this mass.
    const Inputs worked = {{"M", "3.3664773037502725e+26 kg"}, {"D_l", "1 m"}, {"D_s", "2 m"}};
    const auto r = ask("einstein_radius", worked);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"theta_E", "theta_E_arcsec", "R_E", "R_E_au"}));
    const double theta = std::sqrt(0.5);
    EXPECT_TRUE(rounds_to(r["theta_E"], theta));
    // sqrt(1/2) rad in arcseconds, and sqrt(1/2) m in astronomical units.
    EXPECT_TRUE(rounds_to(r["theta_E_arcsec"], 145851.24321745118));
    EXPECT_TRUE(rounds_to(r["R_E"], theta));
    EXPECT_TRUE(rounds_to(r["R_E_au"], 4.7267168835882871e-12));
    EXPECT_EQ(r.units.at("theta_E"), "rad");
    EXPECT_EQ(r.residual, 0.0);
}

TEST(EinsteinRadius, RefusalsInTheirOrder) {
    const std::string behind = refusal("einstein_radius", "the source must lie behind the lens (D_s > D_l)");
    EXPECT_EQ(ask("einstein_radius", {{"M", "1 Msun"}, {"D_l", "4 kpc"}, {"D_s", "4 kpc"}}).message, behind);
    EXPECT_EQ(ask("einstein_radius", {{"M", "1 Msun"}, {"D_l", "8 kpc"}, {"D_s", "4 kpc"}}).message, behind);
    EXPECT_EQ(ask("einstein_radius", {{"M", "0 Msun"}, {"D_l", "8 kpc"}, {"D_s", "4 kpc"}}).message,
              refusal("einstein_radius", "the mass and the two distances must be a positive number"));
}

// ---- agreement with independent implementations --------------------------------------------------

// Reference values from mpmath 1.2.1 at 50 digits with astropy 5.2.1's constants and
// units (G, c, M_sun, M_earth, au, kpc, Mpc).
TEST(CompactObjectsAndLensing, AgreeWithIndependentImplementations) {
    // clang-format off
    const std::vector<Reference> rows = {
        {"schwarzschild_radius", {{"M", "1 Msun"}}, {{"rs", 2953.2500761002498}, {"rs_km", 2.9532500761002494}, {"M_Msun", 1.0}}},
        {"schwarzschild_radius", {{"M", "4.297e6 Msun"}}, {{"rs", 12690115577.002771}, {"rs_km", 12690115.577002773}, {"M_Msun", 4297000.0}}},
        {"schwarzschild_radius", {{"M", "1 Mearth"}}, {{"rs", 0.008870055148059894}, {"rs_km", 8.870055148059894e-06}, {"M_Msun", 3.0034893488507934e-06}}},
        {"einstein_radius", {{"M", "1 Msun"}, {"D_l", "4 kpc"}, {"D_s", "8 kpc"}}, {{"theta_E", 4.891531376566975e-09}, {"theta_E_arcsec", 0.0010089507716391798}, {"R_E", 603747548313.3729}, {"R_E_au", 4.035803086556719}}},
        {"einstein_radius", {{"M", "0.3 Msun"}, {"D_l", "6 kpc"}, {"D_s", "8.5 kpc"}}, {{"theta_E", 1.6777814205228498e-09}, {"theta_E_arcsec", 0.0003460672596291237}, {"R_E", 310625550957.00586}, {"R_E_au", 2.076403557774742}}},
        {"einstein_radius", {{"M", "1e12 Msun"}, {"D_l", "1000 Mpc"}, {"D_s", "2000 Mpc"}}, {{"theta_E", 9.783062753133952e-06}, {"theta_E_arcsec", 2.0179015432783594}, {"R_E", 3.018737741566865e+20}, {"R_E_au", 2017901543.2783594}}},
    };
    // clang-format on
    expect_agreement(rows, {.tolerance = 1e-10});
}

TEST(CompactObjectsAndLensing, FamiliarFiguresAgreeToOnePartInAThousand) {
    // One solar mass: about 2953.25 m.
    EXPECT_NEAR(ask("schwarzschild_radius", {{"M", "1 Msun"}})["rs"] / 2953.25, 1.0, 1e-3);
}

}  // namespace
}  // namespace vel::astro

// The Planets procedures through the compute entry, as the desktop asks for them: the
// equilibrium temperature with its optional albedo, and the scale height of an
// isothermal atmosphere with the molar mass typed in g/mol.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;


Inputs star(const std::string& a, const std::string& A = "", const std::string& T = "1000 K",
            const std::string& R = "2 m") {
    Inputs inputs = {{"T_star", T}, {"R_star", R}, {"a", a}};
    if (!A.empty()) inputs.emplace_back("A", A);
    return inputs;
}

TEST(PlanetEquilibriumTemperature, TemperatureAndFlux) {
    const auto r = ask("planet_equilibrium_temperature", star("4 m"));
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"T_eq", "S"}));
    EXPECT_EQ(r["T_eq"], 500.0);
    // sigma T^4 (R / a)^2 with the SI's exact sigma, mpmath at 50 digits.
    EXPECT_TRUE(rounds_to(r["S"], 14175.936047961074));
    EXPECT_EQ(r.units.at("T_eq"), "K");
    EXPECT_EQ(r.units.at("S"), "W/m^2");
    EXPECT_EQ(r.residual, 0.0);
    // The albedo cools the planet but leaves the flux it receives alone.
    const auto reflecting = ask("planet_equilibrium_temperature", star("4 m", "0.3"));
    EXPECT_TRUE(rounds_to(reflecting["T_eq"], 500.0 * std::pow(0.7, 0.25)));
    EXPECT_EQ(reflecting["S"], r["S"]);
    EXPECT_EQ(ask("planet_equilibrium_temperature", star("4 m", "0"))["T_eq"], 500.0);
    // Just outside the star is allowed.
    EXPECT_EQ(ask("planet_equilibrium_temperature", star("2.000000001 m")).outcome, "SOLVED");
}

TEST(PlanetEquilibriumTemperature, RefusalsInTheirOrder) {
    const char* key = "planet_equilibrium_temperature";
    const char* albedo = "the Bond albedo A must satisfy 0 <= A < 1";
    const char* inside = "the orbital distance must exceed the stellar radius";
    const char* positive =
        "the stellar temperature, the stellar radius and the orbital distance must be a positive number";
    expect_refusals(key, {
        {star("4 m", "1.5"), albedo},        {star("4 m", "1"), albedo},
        {star("4 m", "-0.1"), albedo},       {star("2 m"), inside},
        {star("1 m", "2"), albedo},          {star("4 m", "", "1000 K", "0 m"), positive},
        {star("4 m", "2", "0 K"), positive},
    });
}

TEST(AtmosphericScaleHeight, MolarMassInGramsPerMole) {
    const Inputs worked = {{"T", "300 K"}, {"mu", "0.25452436586183386 kg/mol"}, {"g", "9.8 m/s^2"}};
    const auto r = ask("atmospheric_scale_height", worked);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_EQ(r.order, (std::vector<std::string>{"H", "H_km"}));
    EXPECT_EQ(r["H"], 1000.0);
    EXPECT_EQ(r["H_km"], 1.0);
    EXPECT_EQ(r.residual, 0.0);
    const auto air = ask("atmospheric_scale_height", {{"T", "288 K"}, {"mu", "28.97 g/mol"}, {"g", "9.81 m/s^2"}});
    // R T / (mu g) with the SI's R = N_A k, mpmath at 50 digits.
    EXPECT_TRUE(rounds_to(air["H"], 8425.7616636287358));
    EXPECT_TRUE(rounds_to(air["H_km"], 8.4257616636287358));
    EXPECT_EQ(ask("atmospheric_scale_height", {{"T", "288 K"}, {"mu", "0 g/mol"}, {"g", "9.81 m/s^2"}}).message,
              refusal("atmospheric_scale_height",
                      "the temperature, the molar mass and the gravity must be a positive number"));
}

// ---- agreement with independent implementations --------------------------------------------------

// Reference values from mpmath 1.2.1 at 50 digits with astropy 5.2.1's constants and
// units: the temperature from the absorbed and emitted power of a whole planet with the
// star's luminosity 4 pi R^2 sigma T^4, and the scale height per molecule, k T / (m g).
TEST(Planets, AgreeWithIndependentImplementations) {
    // clang-format off
    const std::vector<Reference> rows = {
        {"planet_equilibrium_temperature", {{"T_star", "5772 K"}, {"R_star", "1 Rsun"}, {"a", "1 au"}}, {{"T_eq", 278.3297440615529}, {"S", 1361.1632307810523}}},
        {"planet_equilibrium_temperature", {{"T_star", "5772 K"}, {"R_star", "1 Rsun"}, {"a", "1 au"}, {"A", "0.306"}}, {{"T_eq", 254.03846965717145}, {"S", 1361.1632307810523}}},
        {"planet_equilibrium_temperature", {{"T_star", "6065 K"}, {"R_star", "1.155 Rsun"}, {"a", "0.04707 au"}, {"A", "0.1"}}, {{"T_eq", 1411.0539647282064}, {"S", 999087.929154603}}},
        {"planet_equilibrium_temperature", {{"T_star", "3000 K"}, {"R_star", "0.2 Rsun"}, {"a", "0.02 au"}}, {{"T_eq", 457.46150301779176}, {"S", 9933.217343416754}}},
        {"atmospheric_scale_height", {{"T", "288 K"}, {"mu", "28.97 g/mol"}, {"g", "9.81 m/s^2"}}, {{"H", 8425.761663628737}, {"H_km", 8.425761663628736}}},
        {"atmospheric_scale_height", {{"T", "210 K"}, {"mu", "43.34 g/mol"}, {"g", "3.71 m/s^2"}}, {{"H", 10859.020754917117}, {"H_km", 10.859020754917118}}},
        {"atmospheric_scale_height", {{"T", "165 K"}, {"mu", "2.22 g/mol"}, {"g", "24.79 m/s^2"}}, {{"H", 24928.06842331957}, {"H_km", 24.928068423319573}}},
    };
    // clang-format on
    expect_agreement(rows, {.tolerance = 1e-10});
}

TEST(Planets, FamiliarFiguresAgreeToOnePartInAThousand) {
    // The Earth without an albedo: about 278.3 K.
    const auto earth = ask("planet_equilibrium_temperature", star("1 au", "", "5772 K", "1 Rsun"));
    EXPECT_NEAR(earth["T_eq"] / 278.3, 1.0, 1e-3);
}

}  // namespace
}  // namespace vel::astro

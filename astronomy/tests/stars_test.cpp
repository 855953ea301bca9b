// The Stars procedures through the compute entry, as the desktop asks: the
// Stefan-Boltzmann law three ways, bolometric magnitudes, the Saha ionisation of
// hydrogen and the free-fall time; their worked examples, refusals, extremes, and
// agreement with astropy's magnitudes and quantities.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;


// ---- worked examples ------------------------------------------------------------------------------

TEST(StarsWorkedExamples, GiveTheirClosedFormsExactlyAndReproduce) {
    // 4 pi (1 m)^2 sigma (100 K)^4, unrounded, is 71.25602647365321 W: the three
    // Stefan-Boltzmann examples are one star seen three ways.
    const double L = 71.25602647365321;
    // Every output, in the reply's order; the ratios to the IAU's nominal L_sun (3.828e26 W) and
    // R_sun (695700 km), its bolometric zero point L0 = 3.0128e28 W and the Julian year are
    // mpmath's at 50 digits, to the twelve digits an output keeps.
    const Reference cases[] = {
        {"stellar_luminosity", {{"R", "1 m"}, {"T", "100 K"}}, {{"L", round12(L)}, {"L_Lsun", 1.86144269785e-25}}},
        {"stellar_radius", {{"L", "71.25602647365321 W"}, {"T", "100 K"}}, {{"R", 1.0}, {"R_Rsun", 1.43740117867e-09}}},
        {"effective_temperature", {{"L", "71.25602647365321 W"}, {"R", "1 m"}}, {{"T", 100.0}}},
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "0"}}, {{"L", 3.0128e28}, {"L_Lsun", 78.7042842215}}},
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "-5"}}, {{"L", 3.0128e30}, {"L_Lsun", 7870.42842215}}},
        {"bolometric_magnitude_from_luminosity", {{"L", "3.0128e28 W"}}, {{"M_bol", 0.0}, {"L_Lsun", 78.7042842215}}},
        {"bolometric_magnitude_from_luminosity", {{"L", "3.828e26 W"}}, {{"M_bol", 4.73999593392}, {"L_Lsun", 1.0}}},
        // At 100 pc the unrounded m_bol lies one unit in the last place above 5.
        {"apparent_bolometric_magnitude", {{"L", "3.0128e28 W"}, {"d", "3.0856775814913674e18 m"}},
         {{"m_bol", 5.0}, {"F", 2.51802100263e-10}, {"M_bol", 0.0}}},
        {"saha_hydrogen_ionization", {{"T", "10000 K"}, {"n", "6.769876143152214e+20"}},
         {{"x", 0.5}, {"neutral", 0.5}, {"n_e", round12(6.769876143152214e+20 / 2)}}},
        {"free_fall_time", {{"rho", "4412811999.3713665 kg/m^3"}}, {{"t_ff", 1.0}, {"t_ff_yr", 3.1688087814e-08}}},
    };
    for (const Reference& c : cases) expect_exactly(c);
}

// -2.5 * log10(1) is -0.0; the reply must not show the sign.
TEST(StarsWorkedExamples, ZeroMagnitudesArePositiveZeros) {
    EXPECT_TRUE(ask("bolometric_magnitude_from_luminosity", {{"L", "3.0128e28 W"}}).positive_zero("M_bol"));
    EXPECT_TRUE(ask("apparent_bolometric_magnitude", {{"L", "3.0128e28 W"}, {"d", "100 pc"}}).positive_zero("M_bol"));
}

// ---- the Stefan-Boltzmann law -----------------------------------------------------------------------

TEST(StefanBoltzmann, TheSunFromItsNominalRadiusLuminosityAndTemperature) {
    const Reply L = ask("stellar_luminosity", {{"R", "1 Rsun"}, {"T", "5772 K"}});
    ASSERT_EQ(L.outcome, "SOLVED") << L.message;
    EXPECT_EQ(L["L"], 3.82799090328e26);
    EXPECT_LT(L["L_Lsun"], 1.0);
    EXPECT_GT(L["L_Lsun"], 0.99999);
    const Reply R = ask("stellar_radius", {{"L", "1 Lsun"}, {"T", "5772 K"}});
    EXPECT_GT(R["R_Rsun"], 1.0);
    EXPECT_LT(R["R_Rsun"], 1.00001);
    // The three invert one another up to the rounding of their outputs.
    const Reply T = ask("effective_temperature", {{"L", exact(L["L"]) + " W"}, {"R", "1 Rsun"}});
    EXPECT_TRUE(rounds_to(T["T"], 5772.0));
    const Reply back = ask("stellar_radius", {{"L", exact(L["L"]) + " W"}, {"T", "5772 K"}});
    EXPECT_TRUE(rounds_to(back["R_Rsun"], 1.0));
}

TEST(StefanBoltzmann, RefusesWhatIsNotAPositiveNumber) {
    const char* luminosity = "Luminosity of a star (Stefan-Boltzmann): the radius and the temperature must be a positive number.";
    const char* radius = "Radius of a star from luminosity and temperature: the luminosity and the temperature must be a positive number.";
    const char* temperature = "Effective temperature of a star: the luminosity and the radius must be a positive number.";
    expect_refusals({
        {"stellar_luminosity", {{"R", "0 m"}, {"T", "5772 K"}}, luminosity},
        {"stellar_luminosity", {{"R", "1 Rsun"}, {"T", "0 K"}}, luminosity},
        {"stellar_luminosity", {{"R", "1 Rsun"}, {"T", "-5 K"}}, luminosity},
        {"stellar_luminosity", {{"R", "1e999 m"}, {"T", "5772 K"}}, "R='1e999 m' is beyond the largest number this program can represent (about 1e308)."},
        {"stellar_radius", {{"L", "1 Lsun"}, {"T", "0 K"}}, radius},
        {"stellar_radius", {{"L", "-1 W"}, {"T", "5772 K"}}, radius},
        {"effective_temperature", {{"L", "1 Lsun"}, {"R", "0 m"}}, temperature},
        {"effective_temperature", {{"L", "0 W"}, {"R", "1 Rsun"}}, temperature},
    });
    EXPECT_EQ(run("stellar_luminosity", {{"R", Arg::number(nan)}, {"T", Arg::number(5772)}}).error,
              "the radius and the temperature must be a positive number");
}

TEST(StefanBoltzmann, ExtremesOfTheFloatRange) {
    expect_refusals({{"stellar_luminosity", {{"R", "1e160 m"}, {"T", "5772 K"}},
                      "Luminosity of a star (Stefan-Boltzmann): with these inputs, L comes out beyond the largest "
                      "number this program can represent (about 1e308)."}});
    // T ** 4 beyond the doubles is the power's overflow; a radius of 1e-300 m at 1e-300 K has
    // a luminosity far below the doubles. Each is the inputs' doing, none an answer.
    const std::pair<const char*, Inputs> beyond[] = {
        {"stellar_luminosity", {{"R", "1 m"}, {"T", "1e80 K"}}},
        {"stellar_luminosity", {{"R", "1e300 m"}, {"T", "1e300 K"}}},
        {"stellar_luminosity", {{"R", "1 m"}, {"T", "1e-300 K"}}},
        {"stellar_radius", {{"L", "71.256 W"}, {"T", "1e300 K"}}},
    };
    for (const auto& [key, inputs] : beyond) {
        SCOPED_TRACE(request_text(key, inputs));
        const Reply r = ask(key, inputs);
        EXPECT_EQ(r.outcome, "INVALID_INPUT");
        EXPECT_EQ(r.message, beyond_range(key));
    }
    // A radius below the normal doubles is no radius the program holds: refused as typed.
    EXPECT_EQ(ask("stellar_luminosity", {{"R", "1e-320 m"}, {"T", "5772 K"}}).message,
              "R='1e-320 m' is nearer to zero than the smallest number this program can represent (about 1e-308).");
    // A radius so large that it is no double is named as such.
    EXPECT_EQ(ask("stellar_radius", {{"L", "1 Lsun"}, {"T", "1e-170 K"}}).message,
              "Radius of a star from luminosity and temperature: with these inputs, R comes out beyond the largest "
              "number this program can represent (about 1e308).");
    // R^2 leaves the doubles, the temperature does not: (L / (4 pi sigma R^2))^(1/4) power by
    // power (mpmath at 50 digits with the procedures' sigma).
    const std::pair<Inputs, double> within[] = {
        {{{"L", "1 Lsun"}, {"R", "1e-170 m"}}, 1.5224308722714788e93},
        {{{"L", "71.256 W"}, {"R", "1e300 m"}}, 9.9999990711783197e-149},
    };
    for (const auto& [inputs, T] : within) {
        SCOPED_TRACE(request_text("effective_temperature", inputs));
        const Reply r = ask("effective_temperature", inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_TRUE(rounds_to(r["T"], T));
    }
}

// ---- bolometric magnitudes ---------------------------------------------------------------------------

TEST(BolometricMagnitudes, TheMagnitudeRangeExcludesBothEnds) {
    const char* range = "Luminosity from absolute bolometric magnitude: the absolute bolometric magnitude must lie "
                        "between -30 and 40.";
    expect_refusals({
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "-30"}}, range},
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "40"}}, range},
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "99"}}, range},
        {"luminosity_from_bolometric_magnitude", {{"M_bol", "-1e999"}}, "M_bol='-1e999' is beyond the largest number this program can represent (about 1e308)."},
    });
    // L0 10^(-0.4 M_bol), mpmath at 50 digits.
    for (auto [inside, L] : {std::pair{"-29.9", 2.7477062568114849e40}, {"39.9", 3303469509340.1878}}) {
        const Reply r = ask("luminosity_from_bolometric_magnitude", {{"M_bol", inside}});
        ASSERT_EQ(r.outcome, "SOLVED") << inside << ": " << r.message;
        EXPECT_TRUE(rounds_to(r["L"], L)) << inside;
    }
    EXPECT_EQ(run("luminosity_from_bolometric_magnitude", {{"M_bol", Arg::number(nan)}}).error,
              "the absolute bolometric magnitude must lie between -30 and 40");
}

TEST(BolometricMagnitudes, RefusalsAndVanishingFluxes) {
    expect_refusals({
        {"bolometric_magnitude_from_luminosity", {{"L", "0 W"}},
         "Absolute bolometric magnitude from luminosity: the luminosity must be a positive number."},
        {"apparent_bolometric_magnitude", {{"L", "1 Lsun"}, {"d", "0 pc"}},
         "Apparent bolometric magnitude and flux: the luminosity and the distance must be a positive number."},
        {"apparent_bolometric_magnitude", {{"L", "-1 Lsun"}, {"d", "10 pc"}},
         "Apparent bolometric magnitude and flux: the luminosity and the distance must be a positive number."},
        // The magnitudes of a luminosity so small that its ratio to the zero point underflows
        // are numbers, but L in solar luminosities, or the flux, lies below the doubles:
        // the program's own sentence, never the math module's.
        {"bolometric_magnitude_from_luminosity", {{"L", "1e-300 W"}},
         beyond_range("bolometric_magnitude_from_luminosity")},
        {"apparent_bolometric_magnitude", {{"L", "1e-300 W"}, {"d", "1 pc"}},
         beyond_range("apparent_bolometric_magnitude")},
    });
    // A flux beyond the doubles is no answer; the refusal names it, not its magnitude.
    const std::string flux_beyond = "Apparent bolometric magnitude and flux: with these inputs, F comes out beyond the "
                                    "largest number this program can represent (about 1e308).";
    expect_refusals({{"apparent_bolometric_magnitude", {{"L", "1 Lsun"}, {"d", "1e-170 m"}}, flux_beyond},
                     {"apparent_bolometric_magnitude", {{"L", "1e308 W"}, {"d", "1e-160 m"}}, flux_beyond}});
}

TEST(BolometricMagnitudes, ApparentAndAbsoluteMagnitudesHaveTheirOwnZeroPoints) {
    // At 10 pc the flux zero point is the luminosity zero point spread over the sphere.
    const Reply at_ten = ask("apparent_bolometric_magnitude", {{"L", "2.5e31 W"}, {"d", "10 pc"}});
    EXPECT_TRUE(rounds_to(at_ten["m_bol"], at_ten["M_bol"]));
    const Reply absolute = ask("bolometric_magnitude_from_luminosity", {{"L", "2.5e31 W"}});
    EXPECT_EQ(at_ten["M_bol"], absolute["M_bol"]);
    // Elsewhere the two differ by the distance modulus.
    const Reply far = ask("apparent_bolometric_magnitude", {{"L", "2.5e31 W"}, {"d", "1000 pc"}});
    EXPECT_TRUE(rounds_to(far["m_bol"] - far["M_bol"], 10.0));
    EXPECT_EQ(far["M_bol"], absolute["M_bol"]);
}

TEST(BolometricMagnitudes, TheSunsAbsoluteMagnitude) {
    const Reply r = ask("bolometric_magnitude_from_luminosity", {{"L", "3.828e26 W"}});
    EXPECT_NEAR(r["M_bol"], 4.74, 1e-5);
}

// ---- Saha ionisation ---------------------------------------------------------------------------------

TEST(SahaIonisation, TemperatureRangeIncludesBothEnds) {
    const char* range = "Ionization fraction of hydrogen (Saha equation): the temperature must lie between 1000 K and 1e6 K.";
    const char* positive =
        "Ionization fraction of hydrogen (Saha equation): the temperature and the density must be a positive number.";
    EXPECT_EQ(ask("saha_hydrogen_ionization", {{"T", "1000 K"}, {"n", "1e20"}}).outcome, "SOLVED");
    EXPECT_EQ(ask("saha_hydrogen_ionization", {{"T", "1e6 K"}, {"n", "1e18"}}).outcome, "SOLVED");
    expect_refusals({
        {"saha_hydrogen_ionization", {{"T", exact(std::nextafter(1000.0, 0.0)) + " K"}, {"n", "1e20"}}, range},
        {"saha_hydrogen_ionization", {{"T", exact(std::nextafter(1e6, 2e6)) + " K"}, {"n", "1e18"}}, range},
        {"saha_hydrogen_ionization", {{"T", "0 K"}, {"n", "1e20"}}, positive},
        {"saha_hydrogen_ionization", {{"T", "-5000 K"}, {"n", "1e20"}}, positive},
        {"saha_hydrogen_ionization", {{"T", "1e999 K"}, {"n", "1e20"}}, "T='1e999 K' is beyond the largest number this program can represent (about 1e308)."},
        {"saha_hydrogen_ionization", {{"T", "500 K"}, {"n", "0"}}, positive},  // positivity is tested first
        {"saha_hydrogen_ionization", {{"T", "1e4 K"}, {"n", "-1e20"}}, positive},
    });
    EXPECT_EQ(run("saha_hydrogen_ionization", {{"T", Arg::number(nan)}, {"n", Arg::number(1e20)}}).error,
              "the temperature and the density must be a positive number");
}

// S = x^2 / (1 - x) must lie strictly between 1e-200 and 1e14. At 1000 K, S n is
// 2.2375156534895736e-43 m^-3, and at 1e6 K it is 2.0621822221393252e30 m^-3; the
// densities below put S a few parts in a billion to either side of each bound.
TEST(SahaIonisation, FractionsThatCannotBeResolvedAreRefused) {
    const char* unresolvable = "Ionization fraction of hydrogen (Saha equation): the hydrogen is completely neutral or "
                               "completely ionized at these conditions (fraction not resolvable).";
    expect_refusals({
        {"saha_hydrogen_ionization", {{"T", "1000 K"}, {"n", "2.23751566e157"}}, unresolvable},
        {"saha_hydrogen_ionization", {{"T", "1e6 K"}, {"n", "2.06218222e16"}}, unresolvable},
        {"saha_hydrogen_ionization", {{"T", "1e6 K"}, {"n", "1e3"}}, unresolvable},
    });
    const Reply neutral = ask("saha_hydrogen_ionization", {{"T", "1000 K"}, {"n", "2.23751565e157"}});
    ASSERT_EQ(neutral.outcome, "SOLVED") << neutral.message;
    EXPECT_LT(relative(neutral["x"], 1e-100), 1e-8);  // x = sqrt(S) for a tiny S
    EXPECT_EQ(neutral["neutral"], 1.0);
    const Reply ionised = ask("saha_hydrogen_ionization", {{"T", "1e6 K"}, {"n", "2.06218223e16"}});
    ASSERT_EQ(ionised.outcome, "SOLVED") << ionised.message;
    EXPECT_EQ(ionised["x"], 1.0);
    EXPECT_LT(relative(ionised["neutral"], 1e-14), 1e-8);  // 1 / S for a large S
}

TEST(SahaIonisation, TheIonisedFractionAtTenThousandKelvin) {
    EXPECT_EQ(ask("saha_hydrogen_ionization", {{"T", "1e4 K"}, {"n", "1e20 m^-3"}})["x"], 0.807408862966);
}

// ---- free fall ---------------------------------------------------------------------------------------

TEST(FreeFall, ScalesAsOneOverTheRootOfTheDensity) {
    const Reply cloud = ask("free_fall_time", {{"rho", "1e-17 kg/m^3"}});
    const Reply denser = ask("free_fall_time", {{"rho", "4e-17 kg/m^3"}});
    EXPECT_TRUE(rounds_to(denser["t_ff"], cloud["t_ff"] / 2));
    // The years come from the unrounded seconds: from the rounded ones they would end in ...687.
    const Reply r = ask("free_fall_time", {{"rho", "4.25e-17 kg/m^3"}});
    EXPECT_EQ(r["t_ff"], 10189743400800.0);
    EXPECT_EQ(r["t_ff_yr"], 322893.483686);
}

TEST(FreeFall, RefusalsAndExtremes) {
    const char* density = "Free-fall time of a uniform cloud: the density must be a positive number.";
    expect_refusals({
        {"free_fall_time", {{"rho", "0 kg/m^3"}}, density},
        {"free_fall_time", {{"rho", "-1 g/cm^3"}}, density},
        {"free_fall_time", {{"rho", "1e999 kg/m^3"}}, "rho='1e999 kg/m^3' is beyond the largest number this program can represent (about 1e308)."},
    });
    EXPECT_EQ(run("free_fall_time", {{"rho", Arg::number(nan)}}).error, "the density must be a positive number");
    // 32 G rho underflows, the time does not: (3 pi / (32 G))^(1/2) rho^(-1/2) power by
    // power (mpmath at 50 digits). Below the normal doubles a density is refused as typed.
    const std::pair<const char*, double> thin[] = {{"1e-300 kg/m^3", 6.6428999686668223e154},
                                                   {"2.2250738585072014e-308 kg/m^3", 4.4533363438853225e158}};
    for (const auto& [rho, t_ff] : thin) {
        const Reply r = ask("free_fall_time", {{"rho", rho}});
        ASSERT_EQ(r.outcome, "SOLVED") << rho << ": " << r.message;
        EXPECT_TRUE(rounds_to(r["t_ff"], t_ff)) << rho;
    }
    EXPECT_EQ(ask("free_fall_time", {{"rho", "1e-320 kg/m^3"}}).message,
              "rho='1e-320 kg/m^3' is nearer to zero than the smallest number this program can represent (about 1e-308).");
}

// ---- independent references -------------------------------------------------------------------------

// Computed with astropy 5.2.1 from the same inputs and units: luminosities and radii with
// astropy's sigma_sb, L_sun, R_sun and G; magnitudes with its M_bol and m_bol units (the IAU
// 2015 B2 zero points); the Saha fractions with mpmath at 60 digits from the textbook root
// (-S + sqrt(S^2 + 4 S)) / 2 and 1 - x, which at that precision lose nothing.
const std::vector<Reference> astropy_rows = {
    // clang-format off
    {"stellar_luminosity", {{"R", "1 Rsun"}, {"T", "5772 K"}}, {{"L", 3.8279909032770985e+26}, {"L_Lsun", 0.9999976236356056}}},
    {"stellar_luminosity", {{"R", "10 Rsun"}, {"T", "3500 K"}}, {{"L", 5.175326870573268e+27}, {"L_Lsun", 13.519662671299027}}},
    {"stellar_luminosity", {{"R", "6000 km"}, {"T", "30000 K"}}, {{"L", 2.077825731971727e+25}, {"L_Lsun", 0.05427966906927186}}},
    {"stellar_radius", {{"L", "1 Lsun"}, {"T", "5772 K"}}, {{"R", 695700826.6198277}, {"R_Rsun", 1.0000011881843147}}},
    {"stellar_radius", {{"L", "1e5 Lsun"}, {"T", "40000 K"}}, {{"R", 4580946097.096282}, {"R_Rsun", 6.584657319385197}}},
    {"stellar_radius", {{"L", "3e24 W"}, {"T", "3000 K"}}, {{"R", 227985547.8094807}, {"R_Rsun", 0.32770669514083756}}},
    {"effective_temperature", {{"L", "1 Lsun"}, {"R", "1 Rsun"}}, {{"T", 5772.003429098914}}},
    {"effective_temperature", {{"L", "1e5 Lsun"}, {"R", "10 Rsun"}}, {{"T", 32458.36057322723}}},
    {"effective_temperature", {{"L", "3e24 W"}, {"R", "6000 km"}}, {{"T", 18492.655885897544}}},
    {"luminosity_from_bolometric_magnitude", {{"M_bol", "4.74"}}, {{"L", 3.8279856641722925e+26}, {"L_Lsun", 0.9999962550084358}}},
    {"luminosity_from_bolometric_magnitude", {{"M_bol", "-10"}}, {{"L", 3.0127999999999996e+32}, {"L_Lsun", 787042.842215256}}},
    {"luminosity_from_bolometric_magnitude", {{"M_bol", "15.5"}}, {{"L", 1.9009482874499254e+22}, {"L_Lsun", 4.9659046171628146e-05}}},
    {"luminosity_from_bolometric_magnitude", {{"M_bol", "0"}}, {{"L", 3.0128e+28}, {"L_Lsun", 78.7042842215256}}},
    {"bolometric_magnitude_from_luminosity", {{"L", "3.828e26 W"}}, {{"M_bol", 4.7399959339194595}, {"L_Lsun", 1.0}}},
    {"bolometric_magnitude_from_luminosity", {{"L", "1 Lsun"}}, {{"M_bol", 4.7399959339194595}, {"L_Lsun", 1.0}}},
    {"bolometric_magnitude_from_luminosity", {{"L", "2.5e31 W"}}, {{"M_bol", -7.29742426499862}, {"L_Lsun", 65308.25496342738}}},
    {"bolometric_magnitude_from_luminosity", {{"L", "1e-3 Lsun"}}, {{"M_bol", 12.23999593391946}, {"L_Lsun", 0.001}}},
    {"apparent_bolometric_magnitude", {{"L", "1 Lsun"}, {"d", "10 pc"}}, {{"m_bol", 4.7399959339194595}, {"F", 3.199344263834525e-10}, {"M_bol", 4.7399959339194595}}},
    {"apparent_bolometric_magnitude", {{"L", "1 Lsun"}, {"d", "4.85e-6 pc"}}, {{"m_bol", -26.83129537306922}, {"F", 1360.1208476286638}, {"M_bol", 4.7399959339194595}}},
    {"apparent_bolometric_magnitude", {{"L", "1e5 Lsun"}, {"d", "2.5 ly"}}, {{"m_bol", -13.337433398765269}, {"F", 0.005445436621287984}, {"M_bol", -7.760004066080541}}},
    {"apparent_bolometric_magnitude", {{"L", "3e24 W"}, {"d", "1 pc"}}, {{"m_bol", 5.004622619882318}, {"F", 2.507323090779408e-10}, {"M_bol", 10.004622619882317}}},
    {"saha_hydrogen_ionization", {{"T", "1e4 K"}, {"n", "1e20 m^-3"}}, {{"x", 0.8074088629656938}, {"neutral", 0.19259113703430625}, {"n_e", 8.074088629656938e+19}}},
    {"saha_hydrogen_ionization", {{"T", "1000 K"}, {"n", "1e20 m^-3"}}, {{"x", 4.730238528329819e-32}, {"neutral", 1.0}, {"n_e", 4.730238528329819e-12}}},
    {"saha_hydrogen_ionization", {{"T", "6000 K"}, {"n", "1e23 m^-3"}}, {{"x", 0.00020601915052519584}, {"neutral", 0.9997939808494748}, {"n_e", 2.0601915052519584e+19}}},
    {"saha_hydrogen_ionization", {{"T", "1e6 K"}, {"n", "1e18 m^-3"}}, {{"x", 0.999999999999515}, {"neutral", 4.849231989603817e-13}, {"n_e", 9.999999999995151e+17}}},
    {"saha_hydrogen_ionization", {{"T", "20000 K"}, {"n", "1e10 cm^-3"}}, {{"x", 0.9999999960893444}, {"neutral", 3.910655622070335e-09}, {"n_e", 9999999960893442.0}}},
    {"free_fall_time", {{"rho", "1e-17 kg/m^3"}}, {{"t_ff", 21006694169648.316}, {"t_ff_yr", 665661.9695302658}}},
    {"free_fall_time", {{"rho", "1.41 g/cm^3"}}, {{"t_ff", 1769.0827850226176}, {"t_ff_yr", 5.60588506420836e-05}}},
    {"free_fall_time", {{"rho", "1e-20 g/cm^3"}}, {{"t_ff", 21006694169648.32}, {"t_ff_yr", 665661.9695302659}}},
    // clang-format on
};

TEST(StarsReferences, AgreeWithAstropyToTwelveDigits) {
    expect_agreement(astropy_rows, {.tolerance = twelve_digits, .reproduced = true});
}

}  // namespace
}  // namespace vel::astro

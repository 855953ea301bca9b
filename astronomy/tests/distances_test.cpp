// The Distances and magnitudes procedures as the dispatcher runs them, each expected value
// an independent one: a textbook closed form, or mpmath at 50 digits with the IAU's
// astronomical unit, parsec and Julian year.
#include "procedures/procedures.hpp"

#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// The IAU's parsec, au * 648000 / pi, to the nearest double: an input, in metres.
constexpr double parsec = 3.0856775814913673e16;

// ---- Distances and magnitudes, through the dispatcher ---------------------------------------------------

TEST(ParallaxDistance, TenthOfAnArcsecond) {
    // 0.1 arcsec in radians: 0.1 * pi / 648000.
    Outcome r = run("parallax_distance", {{"p", 4.84813681109536e-07}});
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "p_arcsec"}));
    // The parsec's further digits are gone because outputs carry twelve significant digits.
    // Expected values that fit in twelve digits are compared exactly; longer ones are written in
    // full and go through rounds_to.
    EXPECT_EQ(r["d"], 3.08567758149e17);
    EXPECT_EQ(r["d_pc"], 10.0);
    EXPECT_TRUE(rounds_to(r["d_ly"], 32.615637771674336));
    EXPECT_EQ(r["p_arcsec"], 0.1);
    EXPECT_EQ(r.residual, 0.0);
    // Zero is refused because the distance is the reciprocal of the parallax.
    EXPECT_EQ(run("parallax_distance", {{"p", 0.0}}).error, "the parallax must be a positive number");
}

TEST(MagnitudeScale, RatiosAndDifferences) {
    // -2.5 log10(100) = -5: the brighter source has the smaller magnitude, hence the minus sign.
    EXPECT_EQ(run("magnitude_difference_from_flux_ratio", {{"ratio", 100.0}})["dm"], -5.0);
    // 2.5 log10(2)
    EXPECT_TRUE(rounds_to(run("magnitude_difference_from_flux_ratio", {{"ratio", 0.5}})["dm"], 0.75257498915995299));
    // A negative ratio has no logarithm.
    EXPECT_EQ(run("magnitude_difference_from_flux_ratio", {{"ratio", -2.0}}).error,
              "the flux ratio must be a positive number");

    // dm = m1 - m2 = -5 and ratio = 10^(-0.4 * dm) = 100, the inverse of the first case above.
    Outcome r = run("flux_ratio_from_magnitudes", {{"m1", 1.0}, {"m2", 6.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"ratio", "dm"}));
    EXPECT_EQ(r["ratio"], 100.0);
    EXPECT_EQ(r["dm"], -5.0);
    // A difference of exactly 100 is still accepted: 10^(0.4 * 100) = 1e40. The next line takes
    // the same limit with the other sign.
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", 100.0}})["ratio"], 1e40);
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 100.0}, {"m2", 0.0}})["ratio"], 1e-40);
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", 500.0}}).error,
              "the magnitude difference must be at most 100");
    // Here m1 - m2 is +100.001, where the case before has -500: the limit holds for the size of
    // the difference, whichever star is brighter, and is passed by as little as a thousandth.
    EXPECT_EQ(run("flux_ratio_from_magnitudes", {{"m1", 0.0}, {"m2", -100.001}}).error,
              "the magnitude difference must be at most 100");
}

TEST(DistanceUnitConversion, OneParsec) {
    // This parsec has one digit more than the 3.085677581491367e16 used elsewhere in the tests;
    // after rounding to twelve digits both give exactly 1 pc.
    Outcome r = run("distance_unit_conversion", {{"d", parsec}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"d_m", "d_km", "d_au", "d_ly", "d_pc"}));
    EXPECT_EQ(r["d_m"], 3.08567758149e16);
    EXPECT_TRUE(rounds_to(r["d_km"], 3.0856775814913673e13));
    EXPECT_TRUE(rounds_to(r["d_au"], 206264.80624709636));
    EXPECT_TRUE(rounds_to(r["d_ly"], 3.2615637771674336));
    EXPECT_EQ(r["d_pc"], 1.0);
    EXPECT_EQ(run("distance_unit_conversion", {{"d", -1.0}}).error, "the distance must be a positive number");
}

TEST(DistanceFromFlux, TheSunAtOneAstronomicalUnit) {
    Outcome r = run("distance_from_flux", {{"L", 3.828e26}, {"F", 1361.0}});
    // sqrt(L / (4 pi F)): within a part in a thousand of the astronomical unit.
    EXPECT_TRUE(rounds_to(r["d"], 1.4960701916041156e11));
    // The result is not exactly 1 because 1361 W/m^2 is itself a rounded flux: the distance comes
    // out about 6 parts in 100000 too long.
    EXPECT_NEAR(r["d"] / 149597870700.0, 1.0, 1e-3);
    EXPECT_TRUE(rounds_to(r["d_pc"], 4.8484332925056809e-6));
    EXPECT_TRUE(rounds_to(r["d_ly"], 1.5813474402849165e-5));
    // The flux is the divisor, so zero cannot be allowed. One message covers both inputs, and it
    // names the luminosity even when only the flux is at fault.
    EXPECT_EQ(run("distance_from_flux", {{"L", 3.828e26}, {"F", 0.0}}).error,
              "the luminosity and the flux must be a positive number");
}

TEST(DistanceFromDistanceModulus, ModulusExtinctionAndRange) {
    Outcome r = run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "mu"}));
    // 10 pc * 10^(10 / 5) = 1000 pc.
    EXPECT_EQ(r["d_pc"], 1000.0);
    EXPECT_EQ(r["d"], 3.08567758149e19);
    EXPECT_TRUE(rounds_to(r["d_ly"], 3261.5637771674336));
    EXPECT_EQ(r["mu"], 10.0);

    // Extinction makes a star look farther than it is, so it is taken off the modulus: mu = 15 -
    // 4.8 - 1.2 = 9, and d = 10 * 10^(9 / 5) = 630.957 pc. Without it the modulus would be 10.2.
    Outcome dimmed = run("distance_from_distance_modulus", {{"m", 15.0}, {"M", 4.8}, {"A", 1.2}});
    EXPECT_EQ(dimmed["mu"], 9.0);
    EXPECT_TRUE(rounds_to(dimmed["d_pc"], 630.95734448019325));

    // An explicit zero gives the same modulus as leaving A out.
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}, {"A", 0.0}})["mu"], 10.0);
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 10.0}, {"M", 0.0}, {"A", -1.0}}).error,
              "the extinction A must not be negative");
    const char* range = "the distance modulus must lie between -10 and 60 magnitudes";
    // Both limits are themselves refused: 61 - 0 - 1 = 60 here and 0 - 10 = -10 on the next line.
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 61.0}, {"M", 0.0}, {"A", 1.0}}).error, range);
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 0.0}, {"M", 10.0}}).error, range);
    // Just inside the upper limit the procedure answers.
    EXPECT_TRUE(run("distance_from_distance_modulus", {{"m", 59.99}, {"M", 0.0}}).answered);
    // The extinction is checked before the modulus.
    EXPECT_EQ(run("distance_from_distance_modulus", {{"m", 100.0}, {"M", 0.0}, {"A", -1.0}}).error,
              "the extinction A must not be negative");
}

TEST(CombinedMagnitude, SumsTheFluxesOfTwoStars) {
    // Magnitudes are logarithms, so the fluxes are added and not the magnitudes: two stars of
    // magnitude 5 give 5 - 0.7526 = 4.2474.
    Outcome equal = run("combined_magnitude", {{"m1", 5.0}, {"m2", 5.0}});
    EXPECT_EQ(equal.order, (std::vector<std::string>{"m", "brightening"}));
    // Twice the flux: 2.5 log10(2) brighter.
    EXPECT_TRUE(rounds_to(equal["m"], 4.247425010840047));
    EXPECT_TRUE(rounds_to(equal["brightening"], 0.75257498915995299));
    // Both orders must give the same answer, since the brightening is measured from the brighter
    // star whichever input holds it.
    for (auto [m1, m2] : {std::pair{1.0, 6.0}, {6.0, 1.0}}) {
        Outcome r = run("combined_magnitude", {{"m1", m1}, {"m2", m2}});
        // A hundredth more flux: 2.5 log10(1.01) brighter.
        EXPECT_TRUE(rounds_to(r["m"], 0.98919656554339356));
        // The two outputs fit together: 1 - 0.0108034 = 0.9891966.
        EXPECT_TRUE(rounds_to(r["brightening"], 0.010803434456606436));
    }
    // The fainter star adds a hundred-millionth of a hundred-millionth ... of the flux:
    // 2.5 log10(1 + 1e-40) = -1.0857362047581296e-40 mag (mpmath at 100 digits), which
    // 1 + 1e-40 in doubles would have made 0.
    Outcome faint = run("combined_magnitude", {{"m1", 0.0}, {"m2", 100.0}});
    EXPECT_TRUE(rounds_to(faint["m"], -1.0857362047581296e-40));
    EXPECT_TRUE(rounds_to(faint["brightening"], 1.0857362047581296e-40));
    // The same difference of 100 on a star of magnitude 5: 5 - 1.09e-40 lies far below the spacing
    // of doubles near 5, so the sum is exactly 5.
    Outcome bright = run("combined_magnitude", {{"m1", 5.0}, {"m2", 105.0}});
    EXPECT_EQ(bright["m"], 5.0);
    EXPECT_EQ(run("combined_magnitude", {{"m1", 1.0}, {"m2", 600.0}}).error,
              "the two magnitudes must differ by at most 100");
}

TEST(AbsoluteMagnitude, FromDistanceAndExtinction) {
    // 10 pc is the reference distance of the absolute magnitude, so the modulus is 0 and M equals
    // m.
    Outcome near = run("absolute_magnitude", {{"m", 6.5}, {"d", 10 * parsec}});
    EXPECT_EQ(near.order, (std::vector<std::string>{"M", "mu", "d_pc"}));
    EXPECT_EQ(near["M"], 6.5);
    EXPECT_EQ(near["mu"], 0.0);
    EXPECT_EQ(near["d_pc"], 10.0);
    Outcome far = run("absolute_magnitude", {{"m", 8.0}, {"d", 100 * parsec}, {"A", 1.0}});
    EXPECT_EQ(far["M"], 2.0);
    // mu depends on the distance alone, 5 log10(100 / 10) = 5; the extinction is taken off
    // separately, M = 8 - 5 - 1 = 2.
    EXPECT_EQ(far["mu"], 5.0);
    EXPECT_EQ(far["d_pc"], 100.0);
    EXPECT_EQ(run("absolute_magnitude", {{"m", 8.0}, {"d", 10 * parsec}, {"A", -0.1}}).error,
              "the extinction A must not be negative");
    // The distance is checked before the extinction.
    EXPECT_EQ(run("absolute_magnitude", {{"m", 8.0}, {"d", 0.0}, {"A", -1.0}}).error,
              "the distance must be a positive number");
}

// Uses uneven inputs, where rounding errors would show, and still asks for a residual of exactly
// zero with no tolerance.
TEST(DistanceProcedures, ReproduceThemselvesExactly) {
    // One case for each procedure tested above. The list is written by hand, so a new distance
    // procedure needs a row of its own.
    const std::pair<const char*, std::vector<In>> cases[] = {
        {"parallax_distance", {{"p", 3.7e-9}}},
        {"magnitude_difference_from_flux_ratio", {{"ratio", 3.3}}},
        {"flux_ratio_from_magnitudes", {{"m1", 2.37}, {"m2", -1.46}}},
        {"distance_unit_conversion", {{"d", 1.234e21}}},
        {"distance_from_flux", {{"L", 1e30}, {"F", 2.5e-9}}},
        {"distance_from_distance_modulus", {{"m", 21.3}, {"M", -3.2}, {"A", 0.4}}},
        {"combined_magnitude", {{"m1", 3.3}, {"m2", 4.1}}},
        {"absolute_magnitude", {{"m", 12.1}, {"d", 4.2e19}}},
    };
    // The key is added to each failure message, since the loop would otherwise not say which
    // procedure failed.
    for (const auto& [key, inputs] : cases) {
        Outcome r = run(key, inputs);
        EXPECT_TRUE(r.answered) << key;
        EXPECT_EQ(r.residual, 0.0) << key;
    }
}

}  // namespace
}  // namespace vel::astro

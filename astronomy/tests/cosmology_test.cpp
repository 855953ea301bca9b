// The Cosmology procedures and the flat-universe helpers they share: the parameter check,
// the integrands, the Doppler speed, every refusal word for word, the closed forms of the
// matter-only universe, and agreement with an independent implementation.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// H0 in s^-1, formed as the procedures form it, for inputs at the edge of a range. Expected
// values are mpmath's at 50 digits with the IAU's parsec and Julian year; with H0 = 70 and
// Omega_m = 1 the age is 2 / (3 H0) and the comoving distance to z = 3 is c / H0.
double hubble(double H0) { return (H0 * 1000.0) / as_double(get_mpc()); }

// The four refusal texts are shared by the tests below. Calls through run compare them bare, while
// direct calls to cosmology_params compare them wrapped by value_error. A change of wording
// therefore has to be made here and in the helper together.
const char* const h0_message = "H0 must lie between 1 and 1000 km/s/Mpc";
const char* const om_message = "Omega_m must lie between 0.01 and 1 (flat universe: Omega_Lambda = 1 - Omega_m)";
const char* const z_range_message = "the redshift must lie between 0 and 1100";
// This text is separate from the range message because zero lies inside the allowed range of 0 to
// 1100. Procedures that need a distance or a time refuse z = 0 with this one, while z = -1 already
// fails the range and gets the other.
const char* const z_positive_message = "the redshift must be positive";

// ---- flat-universe helpers ------------------------------------------------------------------------

TEST(CosmologyParams, ConvertsH0AfterCheckingEachParameterInOrder) {
    // The result is H0 alone, in inverse seconds: 70 km/s/Mpc is 70000 m/s divided by
    // 3.0856775814913673e22 m, about 2.2685e-18. Omega_m and the redshift are only checked, and do
    // not enter the value.
    EXPECT_EQ(as_double(cosmology_params(i(70), f(0.3), PyValue())), 2.2685455026110557e-18);
    EXPECT_EQ(as_double(cosmology_params(i(1), f(0.01), i(0))), 3.240779289444365e-20);
    EXPECT_TRUE(cosmology_params(i(1000), i(1), i(1100)));  // every bound is inclusive

    // Rows that break several parameters at once fix the order of the checks: {0.5, 0.0, -1.0} has
    // to report H0, and {70, 1.5, -1.0} has to report Omega_m before the redshift. The NaN rows
    // matter because a NaN compares false both with "below the minimum" and with "above the
    // maximum", so a check written with those two comparisons would let it through.
    const std::pair<std::vector<double>, const char*> refused[] = {
        {{0.5, 0.3, 1.0}, h0_message},         {{1000.5, 0.3, 1.0}, h0_message},
        {{nan, 0.3, 1.0}, h0_message},         {{0.5, 0.0, -1.0}, h0_message},
        {{70, 0.0, 1.0}, om_message},          {{70, 0.0099999, 1.0}, om_message},
        {{70, 1.5, 1.0}, om_message},          {{70, nan, 1.0}, om_message},
        {{70, 1.5, -1.0}, om_message},         {{70, 0.3, -1.0}, z_range_message},
        {{70, 0.3, 1100.001}, z_range_message}, {{70, 0.3, nan}, z_range_message},
    };
    // The three numbers of p are H0, Omega_m and z, in the order of the helper's arguments.
    for (const auto& [p, message] : refused)
        EXPECT_EQ(error_text(cosmology_params(f(p[0]), f(p[1]), f(p[2]))), value_error(message))
            << p[0] << " " << p[1] << " " << p[2];
    // Without a redshift nothing about it is checked.
    EXPECT_TRUE(cosmology_params(f(70), f(0.3), PyValue()));
}

// The speed in units of c is ((1 + z)^2 - 1) / ((1 + z)^2 + 1). For z = 1 that is 3/5, for z =
// -0.5 it is -0.75/1.25 = -0.6, and for z = 3 it is 15/17. The comparisons are exact, so a
// rearranged formula must still land on these doubles.
TEST(DopplerBeta, RelativisticSpeedOfARedshift) {
    EXPECT_EQ(as_double(doppler_beta(i(0))), 0.0);
    EXPECT_EQ(as_double(doppler_beta(i(1))), 0.6);
    EXPECT_EQ(as_double(doppler_beta(f(-0.5))), -0.6);
    EXPECT_EQ(as_double(doppler_beta(i(3))), 15.0 / 17.0);
    // Where (1 + z)^2 - 1 keeps no digits, or (1 + z)^2 leaves the doubles: mpmath at 60
    // digits of ((1 + z)^2 - 1) / ((1 + z)^2 + 1).
    const std::pair<double, double> edges[] = {
        {1e-8, 9.9999999500000002e-9}, {1e-30, 1.0000000000000001e-30}, {-1e-12, -1.0000000000005e-12}, {1e300, 1.0}};
    // Evaluated literally, the formula would give 0 for z = 1e-30, since 1 + z rounds to 1, and
    // infinity over infinity, a NaN, for z = 1e300. For small z the answer is close to z - z^2/2,
    // which is why 1e-8 comes back as 9.99999995e-9.
    for (const auto& [z, beta] : edges)
        EXPECT_TRUE(rounds_to(as_double(doppler_beta(f(z))), beta)) << z;
}

// The lookback integrand is built on top of the first callable and divides its value by a further
// 1 + z. With Omega_m = 1 the expansion rate is E = (1 + z)^1.5, so at z = 3 the first gives 1/8 =
// 0.125 and the second 0.125 / 4 = 0.03125.
TEST(Integrands, InverseExpansionRateAndLookback) {
    const PyValue inv_e = make_inv_e_integrand(i(1));
    const PyValue lookback = make_lookback_integrand(inv_e);
    const PyValue three[] = {i(3)};
    EXPECT_EQ(as_double(call_value(inv_e, three)), 0.125);
    EXPECT_EQ(as_double(call_value(lookback, three)), 0.03125);
    // In a flat universe E(0) is the square root of Omega_m + (1 - Omega_m), so both integrands
    // start at exactly 1 whatever the matter share.
    for (double om : {0.01, 0.3, 1.0}) {
        const PyValue g = make_inv_e_integrand(f(om));
        const PyValue zero[] = {f(0.0)};
        EXPECT_EQ(as_double(call_value(g, zero)), 1.0) << om;
        EXPECT_EQ(as_double(call_value(make_lookback_integrand(g), zero)), 1.0) << om;
    }
    // Called without an argument, x is None and the first addition refuses it.
    PyResult empty = call_value(lookback, {});
    // The assertion must stop the test here, because the next line reads the error, which exists
    // only on a failed result.
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, ErrorKind::Type);
}

// The helper takes no H0: it returns the bare integral of 1/E from 0 to z, a distance in units of
// c / H0. Multiplying by c and dividing by H0 in inverse seconds turns it into metres.
TEST(ComovingDistance, IntegratesOneOverE) {
    // Matter only: 2 (1 - (1 + z)^(-1/2)), which is 1 at z = 3.
    EXPECT_NEAR(as_double(comoving_distance(i(3), i(1))), 1.0, 4e-16);
    // With these numbers the closed form gives about 0.367. The tolerance is absolute and allows
    // for rounding in both the integral and the expected expression.
    EXPECT_NEAR(as_double(comoving_distance(f(0.5), i(1))), 2 * (1 - 1 / std::sqrt(1.5)), 1e-15);
    // This is a coarse check of a mixed universe, which the matter-only form does not cover. The
    // astropy row for H0 = 70 and z = 1 gives 1.01946e26 m over c / H0 = 1.32152e26 m, or 0.7714,
    // inside the allowed band.
    EXPECT_NEAR(as_double(comoving_distance(i(1), f(0.3))), 0.77, 0.01);
    // At or below zero redshift the helper answers 0 instead of integrating backwards to a
    // negative distance.
    for (double z : {0.0, -0.5}) {
        PyResult r = comoving_distance(f(z), f(0.3));
        // The result must be a float even when it is zero, and as_float below relies on that tag.
        ASSERT_TRUE(r && r->is(Tag::Float));
        EXPECT_EQ(r->as_float(), 0.0);
        // The sign needs its own check, since -0.0 == 0.0 and the comparison above would accept a
        // negative zero.
        EXPECT_FALSE(std::signbit(r->as_float()));
    }
}

// ---- the procedures, through the dispatcher ----------------------------------------------------------

TEST(RedshiftFromWavelengths, RedshiftsAndBlueshifts) {
    // Light emitted at 100 nm and seen at 200 nm has z = 200/100 - 1 = 1. That gives beta = 0.6
    // and v = 0.6 c = 179875474.8 m/s, while d_lambda is the plain difference, 100 nm.
    Outcome r = run("redshift_from_wavelengths", {{"lam_obs", 2e-07}, {"lam_rest", 1e-07}});
    // Comparing the whole list fixes the sequence of the outputs as well as their names, so a
    // missing, extra or reordered output fails here.
    EXPECT_EQ(r.order, (std::vector<std::string>{"z", "v", "beta", "d_lambda"}));
    EXPECT_EQ(r["z"], 1.0);
    EXPECT_EQ(r["beta"], 0.6);
    EXPECT_TRUE(rounds_to(r["v"], 179875474.8));
    EXPECT_EQ(r["d_lambda"], 1e-07);
    EXPECT_EQ(r.residual, 0.0);

    // Equal wavelengths are a valid request with no shift: the four outputs are exactly zero and
    // nothing is refused.
    Outcome same = run("redshift_from_wavelengths", {{"lam_obs", 5e-07}, {"lam_rest", 5e-07}});
    for (const char* key : {"z", "v", "beta", "d_lambda"}) EXPECT_EQ(same[key], 0.0) << key;

    // Two wavelengths one part in 10^12 apart: the shift is exact, and so are its digits
    // (mpmath at 60 digits from the two doubles).
    Outcome near = run("redshift_from_wavelengths", {{"lam_obs", 5.000000000001e-07}, {"lam_rest", 5e-07}});
    // Dividing first and then subtracting 1 would leave about three good digits, since doubles
    // near 1 are 2.2e-16 apart and the shift is 2e-13. Subtracting the wavelengths first avoids
    // that loss. The expected value is not a round 2e-13 because neither decimal wavelength is
    // exactly a double.
    EXPECT_TRUE(rounds_to(near["z"], 2.0011153378882846e-13));
    EXPECT_TRUE(rounds_to(near["beta"], 2.0011153378880844e-13));
    EXPECT_TRUE(rounds_to(near["v"], 5.9991928588696936e-5));

    // A shorter observed wavelength makes z, beta, v and d_lambda all negative. Here 1 + z = 0.8,
    // so beta = (0.64 - 1) / (0.64 + 1) = -9/41.
    Outcome blue = run("redshift_from_wavelengths", {{"lam_obs", 4e-07}, {"lam_rest", 5e-07}});
    EXPECT_EQ(blue["z"], -0.2);
    EXPECT_TRUE(rounds_to(blue["beta"], -9.0 / 41.0));
    EXPECT_TRUE(rounds_to(blue["v"], -65808100.536585366));
    EXPECT_EQ(blue["d_lambda"], -1e-07);

    // One message serves both inputs, and zero is refused as well as a negative length. The two
    // calls spoil one wavelength each, so both are seen to be checked.
    EXPECT_EQ(run("redshift_from_wavelengths", {{"lam_obs", 0.0}, {"lam_rest", 5e-07}}).error,
              "the two wavelengths must be a positive number");
    EXPECT_EQ(run("redshift_from_wavelengths", {{"lam_obs", 5e-07}, {"lam_rest", -1.0}}).error,
              "the two wavelengths must be a positive number");
}

TEST(RecessionVelocity, DopplerSpeedOfARedshift) {
    // The reply carries two speeds. v is the relativistic one, 0.6 c for z = 1, while v_cz is the
    // plain product c z, which already equals c at z = 1 and is not limited by it.
    Outcome r = run("recession_velocity_from_redshift", {{"z", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"v", "beta", "v_cz"}));
    EXPECT_EQ(r["beta"], 0.6);
    EXPECT_TRUE(rounds_to(r["v"], 179875474.8));
    EXPECT_EQ(r["v_cz"], 299792458.0);
    Outcome approaching = run("recession_velocity_from_redshift", {{"z", -0.5}});
    EXPECT_EQ(approaching["beta"], -0.6);
    EXPECT_EQ(approaching["v_cz"], -149896229.0);
    // Far below the last place of 1 + z the speed is c z all the same.
    EXPECT_TRUE(rounds_to(run("recession_velocity_from_redshift", {{"z", 1e-17}})["v"], 2.9979245800000002e-9));
    // The upper bound belongs to the range. At z = 10000 beta falls short of 1 by about 2 /
    // 10001^2 = 2e-8, so v must stay below c by about 6 m/s and must not round up to it.
    Outcome far = run("recession_velocity_from_redshift", {{"z", 10000.0}});
    ASSERT_TRUE(far.answered);
    EXPECT_LT(far["v"], 299792458.0);
    // At z = -1 the factor 1 + z is zero, so that end of the range is left out while 10000 is
    // kept. The limit belongs to this procedure: doppler_beta itself is called above with 1e300
    // and answers.
    for (double z : {-1.0, -1.5, 10000.001, nan})
        EXPECT_EQ(run("recession_velocity_from_redshift", {{"z", z}}).error,
                  "the redshift must lie between -1 (excluded) and 10000")
            << z;
}

// The redshift is an optional input: without it the density is today's and H_z is H0 itself.
TEST(CriticalDensity, TodayAndAtARedshift) {
    Outcome today = run("critical_density", {{"H0", 70.0}, {"Om", 0.3}});
    EXPECT_EQ(today.order, (std::vector<std::string>{"H_z", "rho_c", "n_H"}));
    EXPECT_EQ(today["H_z"], 70.0);
    // 3 H0^2 / (8 pi G), and that over the proton mass.
    EXPECT_TRUE(rounds_to(today["rho_c"], 9.2038739229725219e-27));
    // The number density is the mass density counted in protons: 9.20387e-27 kg/m^3 over
    // 1.67262e-27 kg gives about 5.5 per cubic metre.
    EXPECT_TRUE(rounds_to(today["n_H"], 5.5026624846765611));
    // With matter only, H grows as (1 + z)^1.5, so at z = 3 it is 70 times 8 = 560 km/s/Mpc,
    // exactly.
    EXPECT_EQ(run("critical_density", {{"H0", 70.0}, {"Om", 1.0}, {"z", 3.0}})["H_z"], 560.0);
    EXPECT_EQ(run("critical_density", {{"H0", 1000.0}, {"Om", 0.01}})["H_z"], 1000.0);
    // Though it may be left out, a redshift that is given still has to pass the range check.
    EXPECT_EQ(run("critical_density", {{"H0", 70.0}, {"Om", 0.3}, {"z", -2.0}}).error, z_range_message);
}

TEST(RedshiftAtLookbackTime, InvertsTheAgeInClosedForm) {
    // This is the matter-only age in seconds, built from the same H0 conversion so that the tests
    // at its very edge use the matching double.
    const double age = 2 / (3 * hubble(70));
    // This time is 7/8 of the age, leaving 1/8 of it at the moment the light set out. Since the
    // age goes as (1 + z)^(-3/2), 1 + z = (1/8)^(-2/3) = 4, so z = 3.
    Outcome r = run("redshift_at_lookback_time", {{"t", 2.5713979845761394e17}, {"H0", 70.0}, {"Om", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"z", "age_now_Gyr"}));
    EXPECT_TRUE(rounds_to(r["z"], 3.0));
    EXPECT_TRUE(rounds_to(r["age_now_Gyr"], 9.3123068731503732));
    EXPECT_EQ(r.residual, 0.0);

    const char* too_long = "the lookback time must be shorter than the age of the universe";
    // The requested time is 30 Gyr, against an age of about 13.47 Gyr for these parameters.
    EXPECT_EQ(run("redshift_at_lookback_time", {{"t", 9.46728e17}, {"H0", 70.0}, {"Om", 0.3}}).error, too_long);
    // A time exactly equal to the age is refused too, because no time would be left and 1 + z
    // would be infinite.
    EXPECT_EQ(run("redshift_at_lookback_time", {{"t", age}, {"H0", 70.0}, {"Om", 1.0}}).error, too_long);
    // Just short of the age the request is answered. About 1e-15 of the age is left, which puts z
    // near 1e10, so the limit of 1100 on a redshift given as input does not apply to the one
    // returned.
    EXPECT_TRUE(run("redshift_at_lookback_time", {{"t", age * (1 - 1e-15)}, {"H0", 70.0}, {"Om", 1.0}}).answered);
    // A second and a year back: ((T - t) / T)^(-2/3) - 1 at 60 digits, which the power
    // minus 1 in doubles would round to 0 or to a few digits.
    for (const auto& [t, z] : {std::pair{1.0, 2.2685455026110556e-18}, {3.15576e7, 7.1589851559605031e-11}})
        EXPECT_TRUE(rounds_to(run("redshift_at_lookback_time", {{"t", t}, {"H0", 70.0}, {"Om", 1.0}})["z"], z)) << t;
    // Zero is refused, so the present moment cannot be asked for here, however short a positive
    // time may be.
    EXPECT_EQ(run("redshift_at_lookback_time", {{"t", 0.0}, {"H0", 70.0}, {"Om", 0.3}}).error,
              "the lookback time must be a positive number");
    // The time is wrong in this call and the next, but H0 and then Omega_m are reported, so the
    // time is checked after both.
    EXPECT_EQ(run("redshift_at_lookback_time", {{"t", -1.0}, {"H0", 0.5}, {"Om", 0.3}}).error, h0_message);
    EXPECT_EQ(run("redshift_at_lookback_time", {{"t", -1.0}, {"H0", 70.0}, {"Om", 0.0}}).error, om_message);
}

TEST(LookbackTime, MatterOnlyClosedForm) {
    // At z = 3 the universe had 1/8 of its present age, so the lookback time is 7/8 of 9.3123 Gyr,
    // or 8.1483 Gyr. The value in seconds is the one the inverse procedure is given above.
    Outcome r = run("lookback_time", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"t_L", "t_L_Gyr"}));
    EXPECT_TRUE(rounds_to(r["t_L"], 2.5713979845761394e17));
    EXPECT_TRUE(rounds_to(r["t_L_Gyr"], 8.1482685140065765));
    EXPECT_EQ(r.residual, 0.0);
    // 2 / (3 H0) (1 - (1 + z)^-1.5)
    for (auto [z, t] : {std::pair{0.1, 3.9148675603001541e16}, {1.0, 1.8997388669308967e17},
                        {50.0, 2.9306718089589229e17}})
        EXPECT_TRUE(rounds_to(run("lookback_time", {{"z", z}, {"H0", 70.0}, {"Om", 1.0}})["t_L"], t)) << z;
    // These three refusals fix the order: H0 comes before the redshift range, and the range before
    // the demand that z be positive.
    EXPECT_EQ(run("lookback_time", {{"z", 0.0}, {"H0", 70.0}, {"Om", 0.3}}).error, z_positive_message);
    EXPECT_EQ(run("lookback_time", {{"z", -1.0}, {"H0", 70.0}, {"Om", 0.3}}).error, z_range_message);
    EXPECT_EQ(run("lookback_time", {{"z", -1.0}, {"H0", 0.0}, {"Om", 0.3}}).error, h0_message);
}

TEST(AgeAtRedshift, MatterOnlyClosedForm) {
    // At z = 3 the age is 9.3123 Gyr / 4^1.5 = 1.1640 Gyr. The present age is reported beside it
    // and does not depend on the redshift asked for.
    Outcome r = run("age_at_redshift", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"age", "age_Gyr", "age_now_Gyr"}));
    EXPECT_TRUE(rounds_to(r["age"], 3.6734256922516277e16));
    EXPECT_TRUE(rounds_to(r["age_Gyr"], 1.1640383591437966));
    EXPECT_TRUE(rounds_to(r["age_now_Gyr"], 9.3123068731503732));
    EXPECT_EQ(r.residual, 0.0);
    // Unlike the lookback time, the age accepts z = 0. The two ages must then be the same double,
    // not merely close.
    Outcome now = run("age_at_redshift", {{"z", 0.0}, {"H0", 70.0}, {"Om", 0.3}});
    ASSERT_TRUE(now.answered);
    EXPECT_EQ(now["age_Gyr"], now["age_now_Gyr"]);
    EXPECT_EQ(run("age_at_redshift", {{"z", 1.0}, {"H0", 70.0}, {"Om", 0.0}}).error, om_message);
}

TEST(CosmologicalDistances, MatterOnlyClosedForm) {
    // Three distances come from one integral: with D_C = 4282.7494 Mpc and 1 + z = 4, D_L is 4 D_C
    // = 17130.9976 Mpc and D_A is D_C / 4 = 1070.68735 Mpc.
    Outcome r = run("cosmological_distances", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"D_C", "D_C_Mpc", "D_L_Mpc", "D_A_Mpc", "mu", "D_L"}));
    // c / H0 = 299792.458 / 70 Mpc; the luminosity distance is 4 times it, the angular one a quarter.
    EXPECT_TRUE(rounds_to(r["D_C"], 1.3215183810725604e26));
    EXPECT_TRUE(rounds_to(r["D_C_Mpc"], 4282.7494));
    EXPECT_TRUE(rounds_to(r["D_L"], 5.2860735242902417e26));
    EXPECT_TRUE(rounds_to(r["D_L_Mpc"], 17130.9976));
    EXPECT_TRUE(rounds_to(r["D_A_Mpc"], 1070.68735));
    // The distance modulus is 5 log10(D_L in Mpc) + 25: log10(17130.9976) is about 4.23378, which
    // gives 46.1689. Using D_C or D_A here would change it by several magnitudes.
    EXPECT_TRUE(rounds_to(r["mu"], 46.168913271208166));
    EXPECT_EQ(r.residual, 0.0);
    EXPECT_EQ(run("cosmological_distances", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.5}}).error, om_message);
    // Zero passes the range but is refused, since the luminosity distance would be 0 and its
    // logarithm has no finite value.
    EXPECT_EQ(run("cosmological_distances", {{"z", 0.0}, {"H0", 70.0}, {"Om", 0.3}}).error, z_positive_message);
    EXPECT_EQ(run("cosmological_distances", {{"z", 1101.0}, {"H0", 70.0}, {"Om", 0.3}}).error, z_range_message);
}

TEST(ComovingVolume, MatterOnlyClosedForm) {
    // In a flat universe the volume is that of an ordinary sphere of radius D_C: 4/3 pi times
    // 4.2827494^3 gives 329.046 cubic gigaparsecs.
    Outcome r = run("comoving_volume", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.0}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"V", "V_Gpc3"}));
    // 4/3 pi (c / H0)^3
    EXPECT_TRUE(rounds_to(r["V"], 9.6673676184663667e78));
    EXPECT_TRUE(rounds_to(r["V_Gpc3"], 329.0459865995248));
    EXPECT_EQ(run("comoving_volume", {{"z", 0.0}, {"H0", 70.0}, {"Om", 0.3}}).error, z_positive_message);
    // The largest volume the ranges allow stays finite.
    Outcome largest = run("comoving_volume", {{"z", 1100.0}, {"H0", 1.0}, {"Om", 0.01}});
    // Distances grow with z and shrink as H0 or Omega_m grows, so this corner of the three ranges
    // gives the largest volume. The wide band around 5e87 only checks the size; the astropy row
    // for the same corner holds 4.954e87.
    ASSERT_TRUE(largest.answered);
    EXPECT_TRUE(std::isfinite(largest["V"]));
    EXPECT_NEAR(largest["V"], 5e87, 1e87);
}

TEST(AngularSizeAtRedshift, MatterOnlyClosedForm) {
    // What one arcsecond spans at D_A = c / (4 H0).
    Outcome r = run("angular_size_at_redshift", {{"z", 3.0}, {"H0", 70.0}, {"Om", 1.0}, {"D", 1.6017254774542565e20}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"theta_arcsec", "scale_kpc_per_arcsec", "D_A_Mpc"}));
    EXPECT_TRUE(rounds_to(r["theta_arcsec"], 1.0));
    EXPECT_TRUE(rounds_to(r["scale_kpc_per_arcsec"], 5.1908387547091415));
    EXPECT_TRUE(rounds_to(r["D_A_Mpc"], 1070.68735));
    EXPECT_EQ(r.residual, 0.0);
    EXPECT_EQ(run("angular_size_at_redshift", {{"z", 1.0}, {"H0", 70.0}, {"Om", 0.3}, {"D", -1.5428387907456837e20}}).error,
              "the size must be a positive number");
    // Both the redshift and the size are bad here, and the redshift is the one reported, so the
    // size is checked after it.
    EXPECT_EQ(run("angular_size_at_redshift", {{"z", 0.0}, {"H0", 70.0}, {"Om", 0.3}, {"D", -5.0}}).error,
              z_positive_message);
}

TEST(Cosmology, LookbackTimeAndRedshiftAtLookbackTimeAreInverses) {
    // The pairs include a matter-only universe and the corner where H0 and Omega_m are both at
    // their lower limits, besides two mixed universes with values in between.
    for (auto [H0, Om] : {std::pair{70.0, 0.3}, {67.4, 0.315}, {100.0, 1.0}, {1.0, 0.01}}) {
        for (double z : {0.05, 0.5, 1.0, 2.0, 7.0, 30.0}) {
            Outcome t = run("lookback_time", {{"z", z}, {"H0", H0}, {"Om", Om}});
            // The time found here is the input of the inverse call, so a refusal has to stop the
            // test before its output is read.
            ASSERT_TRUE(t.answered);
            Outcome back = run("redshift_at_lookback_time", {{"t", t["t_L"]}, {"H0", H0}, {"Om", Om}});
            ASSERT_TRUE(back.answered) << H0 << " " << Om << " " << z;
            // The 12-digit lookback time limits how closely the redshift comes back.
            EXPECT_LT(relative(back["z"], z), 1e-9) << H0 << " " << Om << " " << z;
        }
    }
}

// ---- agreement with astropy -------------------------------------------------------------------------

// Reference values from astropy 5.2.1 (FlatLambdaCDM(H0, Om0, Tcmb0=0)), converted to the
// procedures' units with astropy's own units:
//   for each (H0, Om0) and z: lookback_time(z) in s, age(z) in s, age(0) in Gyr,
//   comoving_distance(z) in m, luminosity_distance(z) and angular_diameter_distance(z)
//   in Mpc, distmod(z), comoving_volume(z) in m^3, critical_density(z) in kg/m^3 and
//   H(z) in km/s/Mpc.
struct AstropyRow {
    // These three are the inputs of a row. The rows are filled by position and the fields are all
    // doubles, so swapping two columns would still compile and show only as failed comparisons.
    double H0, Om, z;
    // A new row can be checked by its own relations: D_A is D_L / (1 + z)^2, as in 6607.66 / 4 =
    // 1651.91 for H0 = 70, Omega_m = 0.3, z = 1, and age_now_Gyr must repeat for equal H0 and
    // Omega_m.
    double lookback_s, age_s, age_now_Gyr, D_C_m, D_L_Mpc, D_A_Mpc, distmod, V_m3, rho_c, H_z;
};

// Six pairs of H0 and Omega_m are each taken at the same nine redshifts. They reach both limits of
// H0 and of Omega_m and the upper limit of z, but start at 0.01 because lookback_time and others
// refuse zero. Tcmb0 = 0 leaves radiation out of astropy's model, as the flat matter and Lambda
// model here does; with it the ages at z = 1100 would differ by far more than the tolerance.
constexpr AstropyRow astropy_rows[] = {
    {70.0, 0.3, 0.01, 4376342422083005.0, 4.2060935018571686e+17, 13.466983947061877, 1.318538598199903e+24, 43.15823507193043, 42.30784734038862, 33.17531838091232, 9.60212050893874e+72, 9.287539898094516e-27, 70.31744072419018},
    {70.0, 0.3, 0.1, 4.106582780197711e+16, 3.839198648058228e+17, 13.466983947061877, 1.2912156313472656e+25, 460.2999363904754, 380.4131705706408, 38.31520457439093, 9.017474733653794e+75, 1.0117818603523693e-26, 73.39325582095401},
    {70.0, 0.3, 0.5, 1.590704355179961e+17, 2.6591525708980378e+17, 13.466983947061877, 5.827689044067011e+25, 2832.93809390013, 1259.0835972889465, 42.2611854215409, 8.290442675881201e+77, 1.576163409309044e-26, 91.60376629811681},
    {70.0, 0.3, 1.0, 2.4347751902523635e+17, 1.8150817358256355e+17, 13.466983947061877, 1.0194550479412361e+26, 6607.657611774941, 1651.9144029437352, 44.10023765554372, 4.438056749923246e+78, 2.8532009161214806e-26, 123.24771803161305},
    {70.0, 0.3, 2.0, 3.231610864971133e+17, 1.0182460611068654e+17, 13.466983947061877, 1.598338427822238e+26, 15539.586223228129, 1726.620691469792, 45.95719725271019, 1.710388754383381e+79, 8.099409052215815e-26, 207.65355763867854},
    {70.0, 0.3, 3.0, 3.583194045284846e+17, 6.6666288079315256e+16, 13.466983947061877, 1.9611596065794275e+26, 25422.741745189873, 1588.921359074367, 47.026111928689645, 3.159565974176782e+79, 1.8315709106715318e-25, 312.26591232473646},
    {70.0, 0.3, 10.0, 4.1028340950101997e+17, 1.4702283106779912e+16, 13.466983947061877, 2.912956663586547e+26, 103842.74589040263, 858.2045114909307, 50.08188081779778, 1.035358325702384e+80, 3.6815495691890074e-24, 1400.0},
    {70.0, 0.3, 100.0, 4.2445710327549715e+17, 528589332302742.25, 13.466983947061877, 3.887563056111375e+26, 1272472.1177041335, 124.73993899658205, 55.52324137445497, 2.461052896540337e+80, 2.844834594725499e-21, 38917.167163091406},
    {70.0, 0.3, 1100.0, 4.249710060628035e+17, 14686544996351.258, 13.466983947061877, 4.222290161662977e+26, 15065545.071446225, 12.42825659395284, 60.88992424534359, 3.1530643574630967e+80, 3.685138997184102e-18, 1400682.3179793481},
    {67.4, 0.315, 0.01, 4544652447456478.0, 4.3083140195426426e+17, 13.796234644007173, 1.3692481005071546e+24, 44.818051950969696, 43.93495926964974, 33.2572648784282, 1.0753133823888442e+73, 8.614299687699004e-27, 67.72089635990801},
    {67.4, 0.315, 0.1, 4.260307142916445e+16, 3.927729829725563e+17, 13.796234644007173, 1.3395265640256739e+25, 477.52209409904725, 394.64635875954315, 38.39496735209428, 1.0067985948547849e+76, 9.422533307386599e-27, 70.82662544128445},
    {67.4, 0.315, 0.5, 1.6441399773845098e+17, 2.709620566632698e+17, 13.796234644007173, 6.021351076003002e+25, 2927.0804792376107, 1300.924657438938, 42.33217331700037, 9.144720959021221e+77, 1.4916497433111793e-26, 89.11404112147537},
    {67.4, 0.315, 1.0, 2.5090225534037536e+17, 1.844737990613454e+17, 13.796234644007173, 1.0495200732815262e+26, 6802.525834693804, 1700.631458673451, 44.16335099911208, 4.842402191425197e+78, 2.734780079978451e-26, 120.66294294438539},
    {67.4, 0.315, 2.0, 3.320767521735442e+17, 1.0329930222817656e+17, 13.796234644007173, 1.6391351949692467e+26, 15936.22617736706, 1770.6917974852288, 46.01192742457651, 1.844730530962705e+79, 7.841693895476434e-26, 204.32318615370116},
    {67.4, 0.315, 3.0, 3.677794651510669e+17, 6.7596589250653864e+16, 13.796234644007173, 2.0075610352185624e+26, 26024.24890092723, 1626.5155563079518, 47.076891019848524, 3.3891819352127386e+79, 1.77867365888146e-25, 307.7236295769306},
    {67.4, 0.315, 10.0, 4.2047431732387674e+17, 1.4901737077844034e+16, 13.796234644007173, 2.9726599132067882e+26, 105971.08149410247, 875.7940619347312, 50.125936832879674, 1.1003333830208116e+80, 3.5833725260123255e-24, 1381.206741223051},
    {67.4, 0.315, 100.0, 4.3484030474765594e+17, 535749654064788.9, 13.796234644007173, 3.960480931013309e+26, 1296339.5023241942, 127.07964928185416, 55.56359377571695, 2.602150367618288e+80, 2.769299745543359e-21, 38397.0352446644},
    {67.4, 0.315, 1100.0, 4.3536116891176006e+17, 14885489960696.807, 13.796234644007173, 4.299742278664136e+26, 15341901.815034002, 12.65623590067489, 60.929395995124665, 3.32978264283443e+80, 3.58729329189794e-18, 1381962.1619508185},
    {100.0, 1.0, 0.01, 3047551599020210.5, 2.0266428716707094e+17, 6.5186148112052615, 9.181822102972664e+23, 30.05382149978308, 29.461642485818135, 32.389498513265664, 3.2424645123554865e+72, 1.93525724626786e-26, 101.503743773321},
    {100.0, 1.0, 0.1, 2.7404072922101108e+16, 1.7830776584399005e+17, 6.5186148112052615, 8.61000612072632e+24, 306.9344246984299, 253.66481380035523, 37.43522800061696, 2.6736157433674143e+75, 2.500072692138047e-26, 115.3689732987167},
    {100.0, 1.0, 0.5, 9.373649676017845e+16, 1.1197534200591272e+17, 6.5186148112052615, 3.395043978111396e+25, 1650.3882316524332, 733.5058807344147, 41.0879305908621, 1.6391731149076106e+77, 6.33940295714944e-26, 183.71173070873837},
    {100.0, 1.0, 1.0, 1.3298172068516278e+17, 7.273011808092838e+16, 6.5186148112052615, 5.4188928129487886e+25, 3512.2871199846704, 878.0717799961676, 42.727950055430185, 6.665309051705148e+77, 1.5026732935465344e-25, 282.842712474619},
    {100.0, 1.0, 2.0, 1.6612257693705926e+17, 3.958926182903188e+16, 6.5186148112052615, 7.819551432297911e+25, 7602.4321003608275, 844.7146778178698, 44.404762750085254, 2.0027840813785295e+78, 5.071522365719552e-25, 519.6152422706632},
    {100.0, 1.0, 3.0, 1.7999785892032976e+17, 2.5713979845761396e+16, 6.5186148112052615, 9.250628667507924e+25, 11991.698320000001, 749.4811450000001, 45.394403471279446, 3.315907093133964e+78, 1.2021386348372273e-24, 800.0},
    {100.0, 1.0, 10.0, 2.000732521204613e+17, 5638586645629842.0, 6.5186148112052615, 1.2922918359556006e+26, 46068.358796712404, 380.73023798935867, 48.31701370308806, 9.040041232668712e+78, 2.500072692138046e-23, 3648.28726939094},
    {100.0, 1.0, 100.0, 2.055091744789241e+17, 202664287167071.0, 6.5186148112052615, 1.6660313423617237e+26, 545323.226858998, 53.45782049397097, 53.68326997955705, 1.937037869518184e+79, 1.9352572462678596e-20, 101503.743773321},
    {100.0, 1.0, 1100.0, 2.0570620785969907e+17, 5630906392062.098, 6.5186148112052615, 1.7943676825580844e+26, 6402479.735234056, 5.281698113789756, 59.03174106269183, 2.420042124884326e+79, 2.5068972726131903e-17, 3653263.33707276},
    {1.0, 0.01, 0.01, 3.0701198895281754e+17, 6.157732469210917e+19, 1960.9962950624251, 9.249930339104116e+25, 3027.675249848943, 2968.0180863140313, 42.4055464532779, 3.3151561980138115e+78, 1.8789107732265146e-30, 1.000151493524856},
    {1.0, 0.01, 0.1, 2.938650758717477e+18, 5.894568592234451e+19, 1960.9962950624251, 9.243228652182891e+26, 32950.79038195238, 27232.058166902785, 47.58932918181307, 3.307955804469069e+81, 1.884558927685216e-30, 1.001653632749365},
    {1.0, 0.01, 0.5, 1.245239333423796e+19, 4.943194334682403e+19, 1960.9962950624251, 4.6017272849238487e+27, 223697.73720978387, 99421.21653768171, 51.748307955300426, 4.0817954852266975e+83, 1.9229522303353298e-30, 1.011805317242403},
    {1.0, 0.01, 1.0, 2.114249382407461e+19, 4.074184285698738e+19, 1960.9962950624251, 9.127310991810229e+27, 591592.00861153, 147898.0021528825, 53.86011149397251, 3.1850565999777605e+84, 2.009825530118489e-30, 1.03440804327886},
    {1.0, 0.01, 2.0, 3.283837709215259e+19, 2.90459595889094e+19, 1960.9962950624251, 1.775146626002044e+28, 1725857.5263823401, 191761.94737581557, 56.18502470411531, 2.3431025856355075e+85, 2.3667104373357907e-30, 1.1224972160321824},
    {1.0, 0.01, 3.0, 4.030659038259084e+19, 2.157774629847115e+19, 1960.9962950624251, 2.5510176122131923e+28, 3306914.0178673323, 206682.12611670827, 57.59711451546478, 6.953908633784192e+85, 3.0616968356010625e-30, 1.2767145334803705},
    {1.0, 0.01, 10.0, 5.6313408859693244e+19, 5.570927821368742e+18, 1960.9962950624251, 5.583347137786949e+28, 19903835.346910257, 164494.50699925833, 61.494683851773864, 7.290754936160409e+86, 2.6860285122144293e-29, 3.7815340802378077},
    {1.0, 0.01, 100.0, 6.168167563936993e+19, 2.026610416920551e+17, 1960.9962950624251, 9.291972109883525e+28, 304143630.7952324, 29815.079972084342, 67.41539363071759, 3.36056501637202e+87, 1.9354432020879356e-26, 101.50862032359616},
    {1.0, 0.01, 1100.0, 6.187870577473954e+19, 5630906322447506.0, 1960.9962950624251, 1.0575322880048825e+29, 3773378839.310315, 3112.8326402224675, 72.88365204821886, 4.954154165070441e+87, 2.5068974585690106e-23, 3653.2634725680546},
    {1000.0, 0.99, 0.01, 304777625958561.75, 2.0335391249036204e+16, 0.6540474838072212, 9.182500091816527e+22, 3.0056040684108782, 2.9463817943445525, 27.389658849601897, 3.2431828394171293e+69, 1.9346880899745124e-24, 1014.8881662528142},
    {1000.0, 0.99, 0.1, 2742153764736245.5, 1.7898015110258518e+16, 0.6540474838072212, 8.615578425818046e+23, 30.713306941872293, 25.382898299068007, 32.43663290007375, 2.6788101113332252e+72, 2.4938553813859984e-24, 1152.2543122071622},
    {1000.0, 0.99, 0.5, 9391829658984380.0, 1.1248339216010384e+16, 0.6540474838072212, 3.4020278063944636e+24, 165.37831885615535, 73.50147504718015, 36.0923928641018, 1.6493095977861543e+74, 6.2947923437472796e-24, 1830.641963902281},
    {1000.0, 0.99, 1.0, 1.3332054330108188e+16, 7308114544886576.0, 0.6540474838072212, 5.434015895712964e+24, 352.2089234667609, 88.05223086669022, 37.73400177467077, 6.721269705848214e+74, 1.4895249022280018e-23, 2816.0255680657447},
    {1000.0, 0.99, 2.0, 1.6661546401793908e+16, 3978622473200857.0, 0.6540474838072212, 7.845870216884125e+24, 762.8020111963932, 84.75577902182147, 39.412059147160505, 2.0230749336233617e+75, 5.0226854836792917e-23, 5171.073389539159},
    {1000.0, 0.99, 3.0, 1.805588463823202e+16, 2584284236762746.0, 0.6540474838072212, 9.283974926150224e+24, 1203.492546575537, 75.21828416097107, 40.402217024816196, 3.3518956191613023e+75, 1.1903050826505485e-22, 7960.527620704547},
    {1000.0, 0.99, 10.0, 2.0073470311428724e+16, 566698563566041.9, 0.6540474838072212, 1.2974663169158496e+25, 4625.282165473799, 38.225472441932226, 43.32569116015397, 9.149068634255378e+75, 2.475090748632835e-21, 36300.1377407855},
    {1000.0, 0.99, 100.0, 2.0619800347787504e+16, 20368527207263.938, 0.6540474838072212, 1.6730883501300954e+25, 54763.31175257378, 5.3684258163487675, 48.69244851874679, 1.961757108060168e+76, 1.9159046925885972e-18, 1009949.5036881794},
    {1000.0, 0.99, 1100.0, 2.0639602947608944e+16, 565927385820.0099, 0.6540474838072212, 1.8020712249698718e+25, 642996.6729488584, 0.5304373391449589, 54.041043628822585, 2.4513451557568745e+76, 2.481828299905843e-15, 36349511.24843359},
    {45.0, 0.05, 0.01, 6820433354540623.0, 1.0148177606150651e+18, 32.37376080467481, 2.0549198079775504e+24, 67.26136970714263, 65.93605500161027, 34.138828535098035, 3.634739115365531e+73, 3.8094044817598025e-27, 45.0340757232787},
    {45.0, 0.05, 0.1, 6.5099297685805e+16, 9.565388962838007e+17, 32.37376080467481, 2.0475260372023708e+25, 729.913797355989, 603.2345432694124, 39.31635786537487, 3.595645841782414e+76, 3.86659204565416e-27, 45.37084691737636},
    {45.0, 0.05, 0.5, 2.7174228431491034e+17, 7.498959096546954e+17, 32.37376080467481, 1.0027280842991028e+26, 4874.430612811134, 2166.4136056938373, 43.43961946308945, 4.223165932712577e+78, 4.255324234986562e-27, 47.596940552938904},
    {45.0, 0.05, 1.0, 4.506854845009012e+17, 5.709527094687046e+17, 32.37376080467481, 1.9330216391243396e+26, 12528.992988243917, 3132.2482470609793, 45.48958083093887, 3.0255111413013154e+79, 5.134916395291048e-27, 52.28527517380013},
    {45.0, 0.05, 2.0, 6.639059064405782e+17, 3.5773228752902765e+17, 32.37376080467481, 3.495462695447641e+26, 33984.069331296276, 3776.007703477364, 47.6563769053775, 1.7889682133853405e+80, 8.748376080866229e-27, 68.24587899646394},
    {45.0, 0.05, 3.0, 7.772946145485951e+17, 2.4434357942101062e+17, 32.37376080467481, 4.668757774615504e+26, 60521.65401362516, 3782.6033758515723, 48.90955394235841, 4.2627772212694563e+80, 1.578511336330211e-26, 91.67196954358513},
    {45.0, 0.05, 10.0, 9.657339406845248e+17, 5.590425328508093e+16, 32.37376080467481, 8.149040932015889e+26, 290501.6738944265, 2400.8402801192274, 52.31574319586959, 2.2667733966077055e+81, 2.567458197645524e-25, 369.7127263159871},
    {45.0, 0.05, 100.0, 1.0196241062812006e+18, 2014087688405104.0, 32.37376080467481, 1.18576760563506e+27, 3881239.2094204975, 380.4763463798154, 57.944852050507436, 6.9837286056090065e+81, 1.959484096443064e-22, 10213.711372463978},
    {45.0, 0.05, 1100.0, 1.0215822335721048e+18, 55960397500952.11, 32.37376080467481, 1.3133090449946606e+27, 46860153.73778178, 38.657082231232096, 63.354018545436254, 9.48832201377503e+81, 2.5382335246554537e-19, 367602.5348797258},
};

TEST(Cosmology, AgreesWithAstropyToOnePartInABillion) {
    double worst = 0.0;
    std::string worst_at;
    // Each comparison goes through this lambda, which both checks the difference and remembers the
    // largest one seen. It uses a non-fatal expectation, so one bad value does not hide the
    // others. A NaN difference fails the check but leaves worst as it was, since no comparison
    // with NaN is true.
    auto agree = [&](double ours, double theirs, const AstropyRow& row, const char* what) {
        const double d = relative(ours, theirs);
        EXPECT_LE(d, 1e-9) << what << " at H0=" << row.H0 << " Om=" << row.Om << " z=" << row.z << ": " << ours
                           << " against " << theirs;
        if (d > worst) {
            worst = d;
            char where[160];
            // The text is cut to the buffer's size if it is too long, so the labels passed as what
            // should stay short.
            std::snprintf(where, sizeof where, "%.3g (%s at H0=%g Om=%g z=%g)", d, what, row.H0, row.Om, row.z);
            worst_at = where;
        }
    };
    for (const AstropyRow& row : astropy_rows) {
        // Four of the procedures take exactly these three inputs and share the list; the density
        // and the inverse are given their own below.
        const std::vector<In> params = {{"z", row.z}, {"H0", row.H0}, {"Om", row.Om}};
        Outcome lookback = run("lookback_time", params);
        agree(lookback["t_L"], row.lookback_s, row, "t_L");
        // The table has no column for this output, so the expected value is the one in seconds
        // divided by 3.15576e16, the seconds in 1e9 Julian years.
        agree(lookback["t_L_Gyr"], row.lookback_s / 3.15576e16, row, "t_L_Gyr");
        Outcome age = run("age_at_redshift", params);
        agree(age["age"], row.age_s, row, "age");
        agree(age["age_now_Gyr"], row.age_now_Gyr, row, "age_now_Gyr");
        Outcome distances = run("cosmological_distances", params);
        agree(distances["D_C"], row.D_C_m, row, "D_C");
        agree(distances["D_L_Mpc"], row.D_L_Mpc, row, "D_L_Mpc");
        agree(distances["D_A_Mpc"], row.D_A_Mpc, row, "D_A_Mpc");
        agree(distances["mu"], row.distmod, row, "mu");
        Outcome volume = run("comoving_volume", params);
        agree(volume["V"], row.V_m3, row, "V");
        Outcome density = run("critical_density", {{"H0", row.H0}, {"Om", row.Om}, {"z", row.z}});
        agree(density["rho_c"], row.rho_c, row, "rho_c");
        agree(density["H_z"], row.H_z, row, "H_z");
        // The inverse is given astropy's lookback time, not the one computed above, so an error
        // shared by the two procedures cannot cancel out. The table's digits matter here: for H0 =
        // 70, Omega_m = 0.3 and z = 1100 only 1.47e13 s of 4.25e17 s remain, and a relative error
        // in the time grows about 19000 times in 1 + z.
        Outcome inverse = run("redshift_at_lookback_time", {{"t", row.lookback_s}, {"H0", row.H0}, {"Om", row.Om}});
        agree(inverse["age_now_Gyr"], row.age_now_Gyr, row, "age_now_Gyr (inverse)");
        agree(inverse["z"], row.z, row, "z (inverse)");
        // The six outcomes are visited through pointers, which avoids copying them; the pointers
        // stay valid because the outcomes live until the end of this pass of the loop.
        for (const Outcome* o : {&lookback, &age, &distances, &volume, &density, &inverse})
            EXPECT_EQ(o->residual, 0.0) << "H0=" << row.H0 << " Om=" << row.Om << " z=" << row.z;
    }
    // This puts the largest difference and its place into the test report even when everything
    // passes, so a slow loss of accuracy can be seen before it reaches 1e-9.
    RecordProperty("largest_relative_difference", worst_at);
}

}  // namespace
}  // namespace vel::astro

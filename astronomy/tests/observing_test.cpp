// The Observing and Telescopes procedures: angular and linear size, airmass and
// extinction, magnification, the diffraction limit, light grasp and pixel scale. The
// outputs that only some inputs bring, the open and closed ends of every range, the
// overflows that reach the runtime's own errors, and closed forms of the optics.
#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

constexpr double J11 = 3.8317059702075125;

const char* const zenith_angle_message =
    "the zenith angle must lie between 0 and 85 degrees (the plane-parallel model fails near the horizon)";
const char* const negative_k_message = "the extinction coefficient must not be negative";
const char* const m_without_k_message = "an extinction-corrected magnitude needs the extinction coefficient k";
const char* const afov_message = "the apparent field of view must lie between 0 and 180 degrees";
const char* const coarse_message = "the wavelength must be much smaller than the aperture (J11 lambda / (pi D) < 0.5)";

Outcome angular(double D, double d) { return run("angular_size", {{"D", D}, {"d", d}}); }
Outcome linear(double theta, double d) { return run("linear_size_from_angle", {{"theta", theta}, {"d", d}}); }
Outcome airmass(std::vector<In> inputs) { return run("airmass_extinction", inputs); }
Outcome rayleigh(double lam, double D) { return run("rayleigh_resolution", {{"lam", lam}, {"D", D}}); }
Outcome grasp(double D1, double D2) { return run("light_gathering_power", {{"D1", D1}, {"D2", D2}}); }

// ---- angular_size and linear_size_from_angle -----------------------------------------------------

TEST(AngularSize, TheExactAngleNotTheSmallAngleOne) {
    // A diameter twice the distance subtends a right angle, not 2 rad.
    Outcome right = angular(2.0, 1.0);
    EXPECT_EQ(right.order, (std::vector<std::string>{"theta", "theta_arcsec", "theta_deg"}));
    EXPECT_EQ(right["theta"], round12(pi / 2));
    EXPECT_EQ(right["theta_arcsec"], round12((pi / 2) / ARCSEC));
    EXPECT_EQ(right.text("theta_deg"), "90.0");
    EXPECT_EQ(right.residual, 0.0);
    // The Sun from one astronomical unit, and a metre seen from a thousand kilometres.
    EXPECT_EQ(angular(2 * 695700000.0, 149597870700.0).text("theta_arcsec"), "1918.44162721");
    EXPECT_TRUE(rounds_to(angular(1.0, 1e6)["theta"], 1e-6));
    // When D / 2d overflows the angle is a half turn, not a failure.
    Outcome huge = angular(1e308, 1e-10);
    EXPECT_EQ(huge.text("theta_deg"), "180.0");
    EXPECT_EQ(huge["theta"], round12(pi));
}

TEST(AngularSize, SizeAndDistanceMustBePositive) {
    for (auto [D, d] : {std::pair{2.0, -1.0}, {0.0, 1.0}, {1.0, 0.0}, {-1.0, 1.0}, {nan, 1.0}, {1.0, inf}})
        EXPECT_EQ(angular(D, d).error, "the size and the distance must be a positive number") << D << " " << d;
}

TEST(LinearSize, OneArcsecondAtOneParsecIsOneAstronomicalUnit) {
    Outcome r = linear(ARCSEC, as_double(get_pc()));
    EXPECT_EQ(r.order, (std::vector<std::string>{"D", "D_km", "D_au"}));
    EXPECT_EQ(r.text("D"), "149597870700.0");
    EXPECT_EQ(r.text("D_km"), "149597870.7");
    EXPECT_EQ(r.text("D_au"), "1.0");
    EXPECT_EQ(r.residual, 0.0);
    Outcome right = linear(pi / 2, 1.0);
    EXPECT_EQ(right.text("D"), "2.0");
    EXPECT_EQ(right.text("D_km"), "0.002");
    EXPECT_EQ(right["D_au"], round12(1.3369174244536891e-11));
    EXPECT_EQ(right.residual, 0.0);
}

TEST(LinearSize, AnglesUpToButNotIncludingAHalfTurn) {
    const char* const positive = "the angle and the distance must be a positive number";
    EXPECT_EQ(linear(pi, 1.0).error, "the angular size must be smaller than 180 degrees");
    EXPECT_EQ(linear(200 * DEG, 1.0).error, "the angular size must be smaller than 180 degrees");
    Outcome nearly = linear(std::nextafter(pi, 0.0), 1.0);
    ASSERT_TRUE(nearly.answered);
    EXPECT_TRUE(std::isfinite(nearly["D"]));
    EXPECT_GT(nearly["D"], 1e15);
    // The positivity check comes first.
    EXPECT_EQ(linear(0.0, 1.0).error, positive);
    EXPECT_EQ(linear(-200 * DEG, 1.0).error, positive);
    EXPECT_EQ(linear(4.0, -1.0).error, positive);
}

TEST(LinearSize, InvertsAngularSize) {
    for (double D : {1e-3, 1.0, 3474800.0, 2 * 695700000.0})
        for (double d : {0.5, 1e3, 384400000.0, 149597870700.0, 3.0856775814913673e16}) {
            // Beyond D = d the angle nears a half turn, where tan(theta / 2) magnifies the
            // twelve-digit rounding of theta without bound.
            if (D > d) continue;
            const double theta = angular(D, d)["theta"];
            EXPECT_NEAR(linear(theta, d)["D"], D, 2e-11 * D) << D << " " << d;
        }
}

// ---- airmass_extinction -------------------------------------------------------------------------

TEST(Airmass, SecantOfTheZenithAngle) {
    Outcome zenith = airmass({{"zen", 0.0}});
    EXPECT_EQ(zenith.order, (std::vector<std::string>{"X", "alt_deg"}));
    EXPECT_EQ(zenith.text("X"), "1.0");
    EXPECT_EQ(zenith.text("alt_deg"), "90.0");
    Outcome sixty = airmass({{"zen", 1.0471975511965976}});
    EXPECT_EQ(sixty.order, (std::vector<std::string>{"X", "alt_deg"}));
    EXPECT_EQ(sixty.text("X"), "2.0");
    EXPECT_EQ(sixty.text("alt_deg"), "30.0");
    EXPECT_EQ(sixty.residual, 0.0);
    Outcome low = airmass({{"zen", 85 * DEG}});
    EXPECT_EQ(low.text("alt_deg"), "5.0");
    EXPECT_EQ(low["X"], round12(1 / std::cos(85 * DEG)));
}

TEST(Airmass, ExtinctionAndTheMagnitudeAboveTheAtmosphere) {
    const double zen = 1.0471975511965976;
    Outcome both = airmass({{"zen", zen}, {"k", 0.2}, {"m", 10.4}});
    EXPECT_EQ(both.order, (std::vector<std::string>{"X", "alt_deg", "extinction", "m0"}));
    EXPECT_EQ(both.text("extinction"), "0.4");
    EXPECT_EQ(both.text("m0"), "10.0");
    EXPECT_EQ(both.residual, 0.0);
    Outcome k_only = airmass({{"zen", zen}, {"k", 0.2}});
    EXPECT_EQ(k_only.order, (std::vector<std::string>{"X", "alt_deg", "extinction"}));
    EXPECT_EQ(k_only.residual, 0.0);
    // A coefficient of 0.0 is given, not absent.
    Outcome clear = airmass({{"zen", zen}, {"k", 0.0}, {"m", 10.0}});
    EXPECT_EQ(clear.text("extinction"), "0.0");
    EXPECT_EQ(clear.text("m0"), "10.0");
}

TEST(Airmass, RefusalsInTheirOrder) {
    const double zen = 1.0471975511965976;
    EXPECT_EQ(airmass({{"zen", 89 * DEG}}).error, zenith_angle_message);
    EXPECT_EQ(airmass({{"zen", std::nextafter(85 * DEG, 2.0)}}).error, zenith_angle_message);
    EXPECT_EQ(airmass({{"zen", -1e-300}}).error, zenith_angle_message);
    EXPECT_EQ(airmass({{"zen", nan}}).error, zenith_angle_message);
    EXPECT_EQ(airmass({{"zen", zen}, {"k", -0.1}}).error, negative_k_message);
    EXPECT_EQ(airmass({{"zen", zen}, {"k", -0.1}, {"m", 10.0}}).error, negative_k_message);
    EXPECT_EQ(airmass({{"zen", zen}, {"m", 10.0}}).error, m_without_k_message);
    EXPECT_EQ(airmass({{"zen", 2.0}, {"k", -0.1}}).error, zenith_angle_message);
    EXPECT_EQ(airmass({{"zen", 2.0}, {"m", 10.0}}).error, zenith_angle_message);
}

// ---- telescope_magnification --------------------------------------------------------------------

TEST(TelescopeMagnification, MagnificationExitPupilAndTrueField) {
    Outcome r = run("telescope_magnification",
                    {{"f_obj", 1.2}, {"f_eye", 0.025}, {"D", 0.2}, {"afov", 0.9075712110370514}});
    EXPECT_EQ(r.order, (std::vector<std::string>{"M", "exit_pupil", "exit_pupil_mm", "tfov_deg"}));
    // 1.2 / 0.025 lies one unit in the last place below 48; the rounding brings it back.
    EXPECT_EQ(r.text("M"), "48.0");
    EXPECT_EQ(r["exit_pupil"], round12(0.2 / 48));
    EXPECT_EQ(r["exit_pupil_mm"], round12(200.0 / 48));
    EXPECT_EQ(r["tfov_deg"], round12(52.0 / 48));
    EXPECT_EQ(r.residual, 0.0);
    Outcome plain = run("telescope_magnification", {{"f_obj", 1.2}, {"f_eye", 0.025}, {"D", 0.2}});
    EXPECT_EQ(plain.order, (std::vector<std::string>{"M", "exit_pupil", "exit_pupil_mm"}));
    EXPECT_EQ(plain.residual, 0.0);
}

TEST(TelescopeMagnification, TheApparentFieldLiesStrictlyBetween0And180Degrees) {
    auto with_afov = [](double afov) {
        return run("telescope_magnification", {{"f_obj", 1.2}, {"f_eye", 0.025}, {"D", 0.2}, {"afov", afov}});
    };
    for (double afov : {0.0, -0.5, pi, 4.0, nan}) EXPECT_EQ(with_afov(afov).error, afov_message) << afov;
    EXPECT_TRUE(with_afov(3.14159265358979).answered);
    EXPECT_TRUE(with_afov(1e-300).answered);
    // The focal lengths are checked first.
    EXPECT_EQ(run("telescope_magnification", {{"f_obj", 1.2}, {"f_eye", 0.0}, {"D", 0.2}, {"afov", 4.0}}).error,
              "the focal lengths and the aperture must be a positive number");
    EXPECT_EQ(run("telescope_magnification", {{"f_obj", 1.2}, {"f_eye", 0.025}, {"D", -0.2}}).error,
              "the focal lengths and the aperture must be a positive number");
}

TEST(TelescopeMagnification, AMagnificationThatUnderflowsIsBeyondTheRange) {
    // f_obj / f_eye is 0.0, and the exit pupil D / M divides by it: the inputs' doing.
    EXPECT_EQ(run("telescope_magnification", {{"f_obj", 1e-300}, {"f_eye", 1e300}, {"D", 1.0}}).error,
              "with these inputs, the computation goes beyond the range of numbers this program can represent");
}

// ---- rayleigh_resolution ------------------------------------------------------------------------

TEST(RayleighResolution, TheFirstDarkRingOfTheAiryPattern) {
    // The Hubble Space Telescope in green light: 1.22 lambda / D, made exact.
    Outcome hubble = rayleigh(550e-9, 2.4);
    EXPECT_EQ(hubble.order, (std::vector<std::string>{"theta", "theta_arcsec"}));
    EXPECT_EQ(hubble.text("theta_arcsec"), "0.0576525981642");
    EXPECT_EQ(hubble.residual, 0.0);
    // A wavelength for which the sine is 0.25.
    Outcome quarter = rayleigh(0.20497349470552245, 1.0);
    EXPECT_EQ(quarter["theta"], round12(std::asin(0.25)));
    EXPECT_EQ(quarter["theta_arcsec"], round12(std::asin(0.25) / ARCSEC));
    EXPECT_EQ(quarter.residual, 0.0);
}

TEST(RayleighResolution, TheWavelengthMustBeMuchSmallerThanTheAperture) {
    EXPECT_EQ(rayleigh(2.0, 1.0).error, coarse_message);
    // J11 pi / (pi 2 J11) is exactly 0.5, and 0.5 is refused.
    EXPECT_EQ(rayleigh(pi, 2 * J11).error, coarse_message);
    EXPECT_TRUE(rayleigh(pi, std::nextafter(2 * J11, 8.0)).answered);
    EXPECT_EQ(rayleigh(0.0, 1.0).error, "the wavelength and the aperture must be a positive number");
    EXPECT_EQ(rayleigh(1e-6, inf).error, "the wavelength and the aperture must be a positive number");
    // pi D leaves the doubles on the way, the sine does not: the ratio of the lengths is
    // taken first. Reference: mpmath at 40 digits, asin(J11 * 1e305 / (pi * 1e308)).
    const Outcome far = rayleigh(1e305, 1e308);
    ASSERT_TRUE(far.answered) << far.error.value_or("");
    EXPECT_NEAR(far["theta"], 0.0012196701936624397259, 1e-11 * 0.00122);  // the output keeps 12 digits
    // Equal lengths at the top of the doubles are no telescope: the coarse refusal, not the
    // script language's "math domain error".
    EXPECT_EQ(rayleigh(1.7976931348623157e308, 1.7976931348623157e308).error, coarse_message);
}

// ---- light_gathering_power ----------------------------------------------------------------------

TEST(LightGatheringPower, RatioOfAreasAndGainInMagnitudes) {
    Outcome r = grasp(0.2, 0.002);
    EXPECT_EQ(r.order, (std::vector<std::string>{"area_ratio", "mag_gain"}));
    EXPECT_EQ(r.text("area_ratio"), "10000.0");
    EXPECT_EQ(r.text("mag_gain"), "10.0");
    EXPECT_EQ(r.residual, 0.0);
    Outcome same = grasp(0.3, 0.3);
    EXPECT_EQ(same.text("area_ratio"), "1.0");
    EXPECT_EQ(same.text("mag_gain"), "0.0");
    Outcome smaller = grasp(0.007, 0.07);
    EXPECT_EQ(smaller.text("area_ratio"), "0.01");
    EXPECT_EQ(smaller.text("mag_gain"), "-5.0");
    for (double D2 : {0.0, -0.002})
        EXPECT_EQ(grasp(0.2, D2).error, "the two apertures must be a positive number") << D2;
}

TEST(LightGatheringPower, ASquareBeyondTheDoubleRange) {
    // Overflow of the square is the inputs' doing.
    EXPECT_EQ(grasp(1e200, 1.0).error,
              "with these inputs, the computation goes beyond the range of numbers this program can represent");
    // The squared ratio underflows, but the gain is 5 log10(D1 / D2) all the same; the
    // engine then refuses the answer for the ratio it cannot write, with its own sentence.
    const Outcome tiny = grasp(1e-200, 1.0);
    ASSERT_TRUE(tiny.answered) << tiny.error.value_or("");
    EXPECT_EQ(tiny["mag_gain"], -1000.0);
    const auto r = ask("light_gathering_power", {{"D1", "0.2 m"}, {"D2", "1e300 m"}});
    EXPECT_EQ(r.outcome, "INVALID_INPUT");
    EXPECT_EQ(r.message, beyond_range("light_gathering_power"));
}

// ---- camera_pixel_scale -------------------------------------------------------------------------

TEST(CameraPixelScale, ThePixelsAngleAndTheFieldOfARow) {
    Outcome one = run("camera_pixel_scale", {{"f", 1.0}, {"p", 3.76e-6}});
    EXPECT_EQ(one.order, std::vector<std::string>{"pixel_scale_arcsec"});
    EXPECT_EQ(one.text("pixel_scale_arcsec"), "0.775555671488");
    Outcome row = run("camera_pixel_scale", {{"f", 1.0}, {"p", 3.76e-6}, {"N", 6248}});
    EXPECT_EQ(row.order, (std::vector<std::string>{"pixel_scale_arcsec", "fov_deg", "fov_arcmin"}));
    EXPECT_EQ(row.text("fov_deg"), "1.3459580541");
    EXPECT_EQ(row.text("fov_arcmin"), "80.7574832459");
    EXPECT_EQ(row.residual, 0.0);
    // One pixel: the field is the pixel's own angle.
    Outcome single = run("camera_pixel_scale", {{"f", 2.5}, {"p", 9e-6}, {"N", 1}});
    EXPECT_TRUE(rounds_to(single["fov_deg"] * 3600, single["pixel_scale_arcsec"]));
    // A pixel as wide as twice the focal length subtends a right angle.
    Outcome wide = run("camera_pixel_scale", {{"f", 0.5}, {"p", 1.0}, {"N", 1}});
    EXPECT_EQ(wide.text("pixel_scale_arcsec"), "324000.0");
    EXPECT_EQ(wide.text("fov_deg"), "90.0");
    EXPECT_EQ(wide.text("fov_arcmin"), "5400.0");
    EXPECT_EQ(wide.residual, 0.0);
}

TEST(CameraPixelScale, Refusals) {
    EXPECT_EQ(run("camera_pixel_scale", {{"f", 1.0}, {"p", 3.76e-6}, {"N", 0}}).error,
              "the number of pixels must be at least 1");
    EXPECT_EQ(run("camera_pixel_scale", {{"f", 1.0}, {"p", 3.76e-6}, {"N", -5}}).error,
              "the number of pixels must be at least 1");
    EXPECT_EQ(run("camera_pixel_scale", {{"f", 0.0}, {"p", 3.76e-6}, {"N", 0}}).error,
              "the focal length and the pixel size must be a positive number");
}

// ---- through the compute entry, as the desktop asks -----------------------------------------------

TEST(ObservingRequests, WorkedExamplesSolveInTheUnitsPeopleType) {
    const Reply moon = ask("angular_size", {{"D", "3474.8 km"}, {"d", "384400 km"}});
    EXPECT_EQ(moon.outcome, "SOLVED");
    EXPECT_EQ(moon.text("theta_deg"), "0.517924086803");
    const Reply air = ask("airmass_extinction", {{"zen", "60 deg"}, {"k", "0.2"}, {"m", "10.4"}});
    EXPECT_EQ(air.outcome, "SOLVED");
    EXPECT_EQ(air.texts(), (std::map<std::string, std::string>{
                                     {"X", "2.0"}, {"alt_deg", "30.0"}, {"extinction", "0.4"}, {"m0", "10.0"}}));
    const Reply scope = ask("telescope_magnification", {{"f_obj", "1200 mm"}, {"f_eye", "25 mm"}, {"D", "200 mm"}});
    EXPECT_EQ(scope.outcome, "SOLVED");
    EXPECT_EQ(scope.text("M"), "48.0");
    EXPECT_EQ(scope.text("exit_pupil_mm"), "4.16666666667");
    const Reply hubble = ask("rayleigh_resolution", {{"lam", "550 nm"}, {"D", "2.4 m"}});
    EXPECT_EQ(hubble.outcome, "SOLVED");
    EXPECT_EQ(hubble.text("theta_arcsec"), "0.0576525981642");
    const Reply camera = ask("camera_pixel_scale", {{"f", "1 m"}, {"p", "3.76 um"}, {"N", "6248"}});
    EXPECT_EQ(camera.outcome, "SOLVED");
    EXPECT_EQ(camera.text("fov_arcmin"), "80.7574832459");
}

TEST(ObservingRequests, RefusalsAndTheEnginesPixelBound) {
    const Reply far = ask("airmass_extinction", {{"zen", "89 deg"}});
    EXPECT_EQ(far.outcome, "INVALID_INPUT");
    EXPECT_EQ(far.message,
              std::string("Airmass and atmospheric extinction: ") + zenith_angle_message + ".");
    const Reply wide = ask("linear_size_from_angle", {{"theta", "200 deg"}, {"d", "1 m"}});
    EXPECT_EQ(wide.message,
              "Linear size from angular size: the angular size must be smaller than 180 degrees.");
    const Reply behind = ask("angular_size", {{"D", "2 m"}, {"d", "-1 m"}});
    EXPECT_EQ(behind.message, "Angular size: the size and the distance must be a positive number.");
    // The pixel count's lower bound is the engine's before it is the procedure's.
    const Reply none = ask("camera_pixel_scale", {{"f", "1 m"}, {"p", "3.76 um"}, {"N", "0"}});
    EXPECT_EQ(none.outcome, "INVALID_INPUT");
    EXPECT_EQ(none.message, "N: must be at least 1, got 0.");
}

}  // namespace
}  // namespace vel::astro

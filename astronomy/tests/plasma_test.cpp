// The Plasma physics procedures through the compute entry, as the desktop asks: their
// worked examples, the species and conventions, every refusal in its words and its
// order, the extremes where a float runs out, and agreement with astropy.
#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// CODATA 2022's proton-electron mass ratio, as the quotient of its two masses.
constexpr double proton_electron_ratio = 1836.1526734215266;

// ---- worked examples ------------------------------------------------------------------------------

// The display document's examples are chosen so that the angular quantities come out whole.
TEST(PlasmaWorkedExamples, GiveTheirClosedFormsExactlyAndReproduce) {
    const double per_turn = round12(1 / (2 * pi));
    // Every output, in the reply's order.
    const Reference cases[] = {
        {"plasma_frequency", {{"n", "0.0003142077833705378 1/m^3"}}, {{"omega_p", 1.0}, {"f_p", per_turn}}},
        {"gyrofrequency", {{"B", "5.685630111305193e-12 T"}},
         {{"omega_c", 1.0}, {"f_c", per_turn}, {"T_c", round12(2 * pi)}}},
        {"upper_hybrid_frequency", {{"B", "1.7056890333915583e-11 T"}, {"n", "0.005027324533928605 1/m^3"}},
         {{"omega_uh", 5.0}, {"f_uh", round12(5 / (2 * pi))}}},
        {"thermal_speed", {{"T", "6.597899765907193e-08 K"}, {"convention", "rms"}}, {{"v_th", round12(std::sqrt(3.0))}}},
        {"alfven_speed", {{"B", "4.5858733307403914e-17 T"}, {"n", "1"}}, {{"v_A", 1.0}, {"v_A_km_s", 0.001}}},
        {"gyroradius", {{"B", "1.0439684928958963e-08 T"}, {"v_perp", "3 m/s"}, {"particle", "proton"}},
         {{"r_L", 3.0}, {"r_L_km", 0.003}, {"r_L_nm", 3e9}}},
        {"inertial_length", {{"n", "28239587250368.695"}}, {{"d", 1.0}, {"d_km", 0.001}}},
        {"debye_length", {{"T", "0.00020998524273112756 K"}, {"n", "1"}}, {{"lambda_D", 1.0}, {"lambda_D_nm", 1e9}}},
        {"debye_number", {{"T", "0.00020998524273112756 K"}, {"n", "1"}},
         {{"N_D", round12(4.0 / 3.0 * pi)}, {"lambda_D", 1.0}}},
        {"magnetic_pressure", {{"B", "0.0015853309189377467 T"}},
         {{"p_B", 1.0}, {"energy_density", 1.0}, {"p_B_nPa", 1e9}}},
        {"plasma_beta", {{"T", "7.24297051603992e+22 K"}, {"n", "1"}, {"B", "0.0015853309189377467 T"}},
         {{"beta", 1.0}, {"p_thermal", 1.0}, {"p_magnetic", 1.0}}},
    };
    for (const Reference& c : cases) expect_exactly(c);
}

TEST(PlasmaWorkedExamples, LowerHybridTermsAreEqualAtTheExampleDensity) {
    // With 1 / (w_ci w_ce) = 1 / w_pi^2 the sum is twice the gyro term.
    const Reply r = ask("lower_hybrid_frequency", {{"B", "1 T"}, {"n", "9.719853830824368e+18 1/m^3"}});
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // mpmath at 50 digits from 1 / w_lh^2 = 1 / (w_ci w_ce) + 1 / w_pi^2 with CODATA 2022's e,
    // m_e, m_p and eps0.
    EXPECT_TRUE(rounds_to(r["omega_lh"], 2902364845.1585514));
    EXPECT_TRUE(rounds_to(r["f_lh"], 461925711.76312686));
    EXPECT_EQ(r.order, (std::vector<std::string>{"omega_lh", "f_lh"}));
    EXPECT_EQ(r.residual, 0.0);
}

// ---- species and conventions ---------------------------------------------------------------------

// The proton's quantities follow from the electron's by a power of the mass ratio.
TEST(PlasmaSpecies, ProtonQuantitiesScaleByTheMassRatio) {
    struct Scaling {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double proton_over_electron;
    };
    const double ratio = proton_electron_ratio;
    const Scaling cases[] = {
        {"plasma_frequency", {{"n", "1e18 m^-3"}}, "omega_p", 1 / std::sqrt(ratio)},
        {"gyrofrequency", {{"B", "1 T"}}, "omega_c", 1 / ratio},
        {"gyrofrequency", {{"B", "1 T"}}, "T_c", ratio},
        {"thermal_speed", {{"T", "1e4 K"}, {"convention", "mean"}}, "v_th", 1 / std::sqrt(ratio)},
        {"gyroradius", {{"B", "5 nT"}, {"v_perp", "400 km/s"}}, "r_L", ratio},
        {"inertial_length", {{"n", "5 cm^-3"}}, "d", std::sqrt(ratio)},
    };
    for (const Scaling& s : cases) {
        SCOPED_TRACE(s.key);
        Inputs electron = s.inputs, proton = s.inputs;
        electron.emplace_back("particle", "electron");
        proton.emplace_back("particle", "proton");
        const Reply e = ask(s.key, electron), p = ask(s.key, proton);
        ASSERT_EQ(p.outcome, "SOLVED") << p.message;
        EXPECT_TRUE(rounds_to(p[s.symbol] / e[s.symbol], s.proton_over_electron)) << s.symbol;
        // Left out, the species is the electron, on the first run and on the re-run alike.
        const Reply absent = ask(s.key, s.inputs);
        EXPECT_EQ(absent.texts(), e.texts());
        EXPECT_EQ(absent.residual, 0.0);
    }
}

TEST(PlasmaSpecies, ThermalSpeedCoefficientOfEachConvention) {
    // At this temperature k T / m_e is 1, so v_th is the square root of the coefficient.
    const std::pair<const char*, double> conventions[] = {
        {"most_probable", 2.0}, {"rms", 3.0}, {"mean", 8 / pi}};
    for (const auto& [convention, coefficient] : conventions) {
        const Reply r = ask("thermal_speed", {{"T", "6.597899765907193e-08 K"}, {"convention", convention}});
        ASSERT_EQ(r.outcome, "SOLVED") << convention << ": " << r.message;
        EXPECT_EQ(r["v_th"], round12(std::sqrt(coefficient))) << convention;
        EXPECT_EQ(r.residual, 0.0);
    }
}

// ---- refusals -------------------------------------------------------------------------------------

TEST(PlasmaRefusals, InputsOutsideTheFormulasAreRefusedInTheCapabilitysWords) {
    const char* density = "Plasma frequency: the density must be a positive number.";
    const char* field = "Gyrofrequency (cyclotron frequency): the field must be a positive number.";
    const char* upper = "Upper hybrid frequency: the field and the density must be a positive number.";
    const char* lower = "Lower hybrid frequency: the field and the density must be a positive number.";
    const char* thermal = "Thermal speed of plasma particles: the temperature must be a positive number.";
    const char* alfven = "Alfven speed: the field and the density must be a positive number.";
    const char* gyro = "Gyroradius (Larmor radius): the field and the perpendicular speed must be a positive number.";
    const char* too_fast =
        "Gyroradius (Larmor radius): the speed must be well below c (v < 0.1 c) for the non-relativistic gyroradius.";
    const char* inertial = "Inertial length (skin depth): the density must be a positive number.";
    const char* debye = "Debye length: the temperature and the density must be a positive number.";
    const char* number = "Number of particles in a Debye sphere: the temperature and the density must be a positive number.";
    const char* pressure = "Magnetic pressure: the field must be a positive number.";
    const char* beta = "Plasma beta: the temperature, the density and the field must be a positive number.";
    const std::string limit = exact(0.1 * as_double(get_c_light()));  // the limit as the procedure forms it
    expect_refusals({
        {"plasma_frequency", {{"n", "0"}}, density},
        {"plasma_frequency", {{"n", "-1e6 m^-3"}, {"particle", "proton"}}, density},
        {"plasma_frequency", {{"n", "1e999 m^-3"}}, "n='1e999 m^-3' is beyond the largest number this program can represent (about 1e308)."},
        {"gyrofrequency", {{"B", "0 T"}}, field},
        {"gyrofrequency", {{"B", "-5 nT"}, {"particle", "proton"}}, field},
        {"upper_hybrid_frequency", {{"B", "0 T"}, {"n", "1e6"}}, upper},
        {"upper_hybrid_frequency", {{"B", "1 T"}, {"n", "-1"}}, upper},
        {"lower_hybrid_frequency", {{"B", "0 T"}, {"n", "-1"}}, lower},
        {"lower_hybrid_frequency", {{"B", "1 T"}, {"n", "-1"}}, lower},
        {"thermal_speed", {{"T", "0 K"}, {"convention", "rms"}}, thermal},
        {"thermal_speed", {{"T", "-5 K"}, {"convention", "mean"}}, thermal},
        {"thermal_speed", {{"T", "1e999 K"}, {"convention", "most_probable"}}, "T='1e999 K' is beyond the largest number this program can represent (about 1e308)."},
        {"alfven_speed", {{"B", "0 T"}, {"n", "1e6"}}, alfven},
        {"alfven_speed", {{"B", "5 nT"}, {"n", "0"}}, alfven},
        {"gyroradius", {{"B", "0 T"}, {"v_perp", "0 m/s"}}, gyro},
        {"gyroradius", {{"B", "1 T"}, {"v_perp", "-3 m/s"}}, gyro},
        {"gyroradius", {{"B", "1 T"}, {"v_perp", limit + " m/s"}}, too_fast},
        {"gyroradius", {{"B", "1 T"}, {"v_perp", "6e7 m/s"}, {"particle", "proton"}}, too_fast},
        {"inertial_length", {{"n", "0"}}, inertial},
        {"debye_length", {{"T", "0 K"}, {"n", "1e6"}}, debye},
        {"debye_length", {{"T", "1e4 K"}, {"n", "-1"}}, debye},
        {"debye_number", {{"T", "-1 K"}, {"n", "1e6"}}, number},
        {"magnetic_pressure", {{"B", "0 T"}}, pressure},
        {"magnetic_pressure", {{"B", "-1 T"}}, pressure},
        {"plasma_beta", {{"T", "1e4 K"}, {"n", "1e6"}, {"B", "0 T"}}, beta},
        {"plasma_beta", {{"T", "0 K"}, {"n", "1e6"}, {"B", "5 nT"}}, beta},
        {"plasma_beta", {{"T", "1e4 K"}, {"n", "-1e6"}, {"B", "5 nT"}}, beta},
        // The declared choices are the engine's to enforce: it answers before any procedure runs.
        {"plasma_frequency", {{"n", "0"}, {"particle", "neutron"}}, "particle: one of electron, proton; got 'neutron'."},
        {"thermal_speed", {{"T", "1e4 K"}, {"convention", "fastest"}},
         "convention: one of most_probable, rms, mean; got 'fastest'."},
    });
}

TEST(PlasmaRefusals, SpeedJustBelowTheRelativisticLimitIsAccepted) {
    const double limit = 0.1 * as_double(get_c_light());
    const Reply r = ask("gyroradius", {{"B", "1 T"}, {"v_perp", exact(std::nextafter(limit, 0.0)) + " m/s"}});
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    // m_e v / (e B) at v = c / 10, mpmath at 50 digits.
    EXPECT_TRUE(rounds_to(r["r_L"], 0.00017045090263469975));
}

// What the engine never lets through (a NaN, a species or convention outside the declared
// choices, a choice in capitals) the procedures still refuse themselves, in their order.
TEST(PlasmaRefusals, TheProceduresOwnChecksAtTheDispatcher) {
    struct Direct {
        const char* key;
        ArgMap args;
        const char* message;
    };
    const char* particle = "the particle must be 'electron' or 'proton'";
    const char* convention = "the convention must be most_probable, rms or mean";
    const Direct cases[] = {
        {"plasma_frequency", {{"n", Arg::number(1e18)}, {"particle", Arg::text("neutron")}}, particle},
        {"plasma_frequency", {{"n", Arg::number(1e18)}, {"particle", Arg::text("Electron")}}, particle},
        {"plasma_frequency", {{"n", Arg::number(0)}, {"particle", Arg::text("neutron")}},
         "the density must be a positive number"},
        {"plasma_frequency", {{"n", Arg::number(nan)}}, "the density must be a positive number"},
        {"gyrofrequency", {{"B", Arg::number(1)}, {"particle", Arg::text("proton ")}}, particle},
        {"gyrofrequency", {{"B", Arg::number(nan)}, {"particle", Arg::text("neutron")}},
         "the field must be a positive number"},
        {"upper_hybrid_frequency", {{"B", Arg::number(1)}, {"n", Arg::number(nan)}},
         "the field and the density must be a positive number"},
        {"thermal_speed", {{"T", Arg::number(1e4)}, {"convention", Arg::text("fastest")}}, convention},
        {"thermal_speed", {{"T", Arg::number(1e4)}, {"convention", Arg::text("fastest")}, {"particle", Arg::text("neutron")}},
         convention},
        {"thermal_speed", {{"T", Arg::number(1e4)}, {"convention", Arg::text("rms")}, {"particle", Arg::text("neutron")}},
         particle},
        {"thermal_speed", {{"T", Arg::number(0)}, {"convention", Arg::text("fastest")}},
         "the temperature must be a positive number"},
        {"thermal_speed", {{"T", Arg::number(nan)}, {"convention", Arg::text("fastest")}},
         "the temperature must be a positive number"},
        {"gyroradius", {{"B", Arg::number(1)}, {"v_perp", Arg::number(3e7)}, {"particle", Arg::text("neutron")}},
         "the speed must be well below c (v < 0.1 c) for the non-relativistic gyroradius"},
        {"gyroradius", {{"B", Arg::number(1)}, {"v_perp", Arg::number(3e6)}, {"particle", Arg::text("neutron")}},
         particle},
        {"inertial_length", {{"n", Arg::number(1e6)}, {"particle", Arg::text("neutron")}}, particle},
        {"inertial_length", {{"n", Arg::number(0)}, {"particle", Arg::text("neutron")}},
         "the density must be a positive number"},
        {"debye_number", {{"T", Arg::number(nan)}, {"n", Arg::number(1)}},
         "the temperature and the density must be a positive number"},
        {"plasma_beta", {{"T", Arg::number(1e4)}, {"n", Arg::number(1e6)}, {"B", Arg::number(nan)}},
         "the temperature, the density and the field must be a positive number"},
    };
    for (const Direct& c : cases) {
        const Outcome r = run(c.key, c.args);
        EXPECT_EQ(r.error, c.message) << c.key;
    }
}

// ---- where a float runs out -------------------------------------------------------------------------

// An output that lies below the doubles, and a divisor that underflows on the way to an
// output beyond them, are properties of the inputs: refused as beyond the range.
TEST(PlasmaExtremes, UnderflowsAreRefusedAsBeyondTheRange) {
    const std::pair<const char*, Inputs> cases[] = {
        {"plasma_beta", {{"T", "1e4 K"}, {"n", "1e6"}, {"B", "1e-170 T"}}},
        // B^2 underflows: the pressure would be about 4e-335 Pa, no double.
        {"magnetic_pressure", {{"B", "1e-170 T"}}},
    };
    for (const auto& [key, inputs] : cases) {
        SCOPED_TRACE(request_text(key, inputs));
        const Reply r = ask(key, inputs);
        EXPECT_EQ(r.outcome, "INVALID_INPUT");
        EXPECT_EQ(r.message, beyond_range(key));
    }
    // A field that is itself below the normal doubles (1e-320 T keeps three digits of its
    // own) is refused as the input it is, before any output could underflow with it.
    for (const char* key : {"gyrofrequency", "gyroradius"}) {
        const Reply r = ask(key, {{"B", "1e-320 T"}, {"v_perp", "1 m/s"}});
        EXPECT_EQ(r.outcome, "INVALID_INPUT") << key;
        EXPECT_EQ(r.message, "B='1e-320 T' is nearer to zero than the smallest number this program can represent "
                             "(about 1e-308).")
            << key;
    }
}

// A square, a product or a quotient on the way leaves the doubles, the answer does not: it
// is computed power by power. References from mpmath at 50 digits with the procedures'
// constants.
TEST(PlasmaExtremes, AnswersWithinTheDoublesAreComputed) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double expected;
    };
    const Case cases[] = {
        {"lower_hybrid_frequency", {{"B", "1e-200 T"}, {"n", "1e6"}}, "omega_lh", 4.1045637269781109e-191},
        {"lower_hybrid_frequency", {{"B", "1 T"}, {"n", "1e-300"}}, "omega_lh", 1.3165493284240116e-150},
        {"lower_hybrid_frequency", {{"B", "1e200 T"}, {"n", "1.5e308"}}, "omega_lh", 1.612437037921349e154},
        {"upper_hybrid_frequency", {{"B", "1e200 T"}, {"n", "1e308"}}, "omega_uh", 1.7588200083779982e211},
        {"inertial_length", {{"n", "1e-300"}}, "d", 5.3140932669994319e156},
        {"debye_length", {{"T", "1e4 K"}, {"n", "1e-300"}}, "lambda_D", 6.9008980700841601e153},
        {"debye_number", {{"T", "1e4 K"}, {"n", "1e-300"}}, "N_D", 1.3765926530947044e162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(request_text(c.key, c.inputs));
        const Reply r = ask(c.key, c.inputs);
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_TRUE(rounds_to(r[c.symbol], c.expected));
        EXPECT_LE(r.residual, 1e-9);
    }
    // Its nanometres are beyond the doubles, though the length itself is not.
    EXPECT_EQ(ask("debye_length", {{"T", "1e300 K"}, {"n", "1e-300"}}).message,
              "Debye length: with these inputs, lambda_D_nm comes out beyond the largest number this program can "
              "represent (about 1e308).");
}

TEST(PlasmaExtremes, ThePlasmaFrequencyOfTheThinnestAndDensestPlasmas) {
    // n e^2 leaves the doubles at both ends, the frequency does not: sqrt(n e^2 / (eps0 m_e)),
    // mpmath at 50 digits with the procedures' constants.
    struct Case {
        const char* n;
        double omega_p, f_p;
    };
    const Case cases[] = {
        {"1e-300", 5.6414602254294998e-149, 8.9786628113342308e-150},
        {"2.2250738585072014e-308", 8.4151865165533471e-153, 1.3393185311497329e-153},  // the smallest normal double
        {"1e308", 5.6414602254294998e155, 8.9786628113342308e154},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const Reply r = ask("plasma_frequency", {{"n", c.n}});
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_TRUE(rounds_to(r["omega_p"], c.omega_p));
        EXPECT_TRUE(rounds_to(r["f_p"], c.f_p));
        EXPECT_LE(r.residual, 1e-9);
    }
    // Below it the doubles keep a few digits of a density or none: 5e-324 is read as
    // 4.94e-324, a density 1.2% off the one typed. Refused, as is a density beyond them.
    const Reply tiny = ask("plasma_frequency", {{"n", "5e-324"}});
    EXPECT_EQ(tiny.outcome, "INVALID_INPUT");
    EXPECT_EQ(tiny.message, "n='5e-324' is nearer to zero than the smallest number this program can represent (about 1e-308).");
}

TEST(PlasmaExtremes, InfinitiesAreRefused) {
    // An output beyond the doubles is no answer: the first one in declared order is named.
    auto beyond = [](const char* name, const char* symbol) {
        return std::string(name) + ": with these inputs, " + symbol +
               " comes out beyond the largest number this program can represent (about 1e308).";
    };
    expect_refusals({
        {"magnetic_pressure", {{"B", "1e200 T"}}, beyond("Magnetic pressure", "p_B")},
        {"plasma_beta", {{"T", "1e300 K"}, {"n", "1e300"}, {"B", "1 T"}}, beyond("Plasma beta", "beta")},
    });
}

// A speed from a non-relativistic formula that comes out at or above c is no answer: the
// refusal names the speed (6 digits; mpmath at 30 digits gives the same) and the assumption.
TEST(PlasmaExtremes, SpeedsAtOrAboveLightAreRefused) {
    const char* thermal = "the Maxwellian speeds assume v << c (non-relativistic particles)";
    expect_refusals({
        {"alfven_speed", {{"B", "1 T"}, {"n", "1 1/m^3"}},
         refusal("alfven_speed", "the Alfven speed comes out at 2.18061e+16 m/s, at or above the speed of light c: "
                                 "the formula assumes v_A << c (non-relativistic)")},
        // Thinner than any plasma: the mass density underflows, the speed is still known.
        {"alfven_speed", {{"B", "1 T"}, {"n", "1e-300"}},
         refusal("alfven_speed", "the Alfven speed comes out at 2.18061e+166 m/s, at or above the speed of light c: "
                                 "the formula assumes v_A << c (non-relativistic)")},
        {"thermal_speed", {{"T", "1e12 K"}, {"convention", "rms"}},
         refusal("thermal_speed",
                 std::string("the thermal speed comes out at 6.74307e+09 m/s, at or above the speed of light c: ") +
                     thermal)},
        {"thermal_speed", {{"T", "1e308 K"}, {"convention", "most_probable"}},
         refusal("thermal_speed",
                 std::string("the thermal speed comes out at more than 1e308 m/s, at or above the speed of light c: ") +
                     thermal)},
    });
    // Just below c the formulas still answer: v_th = sqrt(3 k T / m_e) at 0.99 c.
    const double T = 0.99 * 0.99 * 299792458.0 * 299792458.0 * 9.1093837139e-31 / (3 * 1.380649e-23);
    const auto fast = ask("thermal_speed", {{"T", exact(T, "K")}, {"convention", "rms"}});
    ASSERT_EQ(fast.outcome, "SOLVED") << fast.message;
    EXPECT_TRUE(rounds_to(fast["v_th"], 0.99 * 299792458.0));
}

// ---- rounding ---------------------------------------------------------------------------------------

// Every output is rounded by itself, from the unrounded value: a converted copy or a ratio
// made from already rounded outputs would differ in the last digit for these inputs.
TEST(PlasmaRounding, DerivedOutputsComeFromUnroundedValues) {
    struct Derived {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double expected;
        double from_rounded;  // what the rounded outputs would give
    };
    const Derived cases[] = {
        {"plasma_beta", {{"T", "483815.9 K"}, {"n", "861169000000"}, {"B", "5.405e-08 T"}}, "beta", 4948.80419056,
         4948.80419058},
        {"alfven_speed", {{"B", "8.51e-08 T"}, {"n", "9652000000"}}, "v_A_km_s", 18.8885599472, 18.8885599471},
        {"gyroradius", {{"B", "9.184000000000001e-08 T"}, {"v_perp", "324000 m/s"}, {"particle", "proton"}}, "r_L_km",
         36.8298989219, 36.8298989218},
        {"debye_length", {{"T", "8674467 K"}, {"n", "2358000000"}}, "lambda_D_nm", 4185574841.84, 4185574841.83},
        {"gyrofrequency", {{"B", "9.397e-08 T"}}, "T_c", 0.000380162472889, 0.00038016247289},
    };
    for (const Derived& c : cases) {
        const Reply r = ask(c.key, c.inputs);
        EXPECT_EQ(r[c.symbol], c.expected) << c.key;
        EXPECT_NE(r[c.symbol], c.from_rounded) << c.key;
    }
}

TEST(PlasmaRounding, TheTwoDebyeCapabilitiesAgreeOnTheLength) {
    for (const Inputs& inputs : {Inputs{{"T", "1e4 K"}, {"n", "1e6"}}, Inputs{{"T", "2e6 K"}, {"n", "5 cm^-3"}}}) {
        const Reply length = ask("debye_length", inputs), number = ask("debye_number", inputs);
        EXPECT_EQ(length["lambda_D"], number["lambda_D"]);
        EXPECT_EQ(length["lambda_D_nm"], round12(length["lambda_D"] * 1e9));
    }
}

// ---- independent references -------------------------------------------------------------------------

TEST(PlasmaReferences, PublishedValues) {
    EXPECT_EQ(ask("plasma_frequency", {{"n", "1e18 m^-3"}})["f_p"], 8.97866281133e9);
    EXPECT_EQ(ask("gyrofrequency", {{"B", "1 T"}})["f_c"], 2.79924898342e10);
}

// Computed with astropy 5.2.1 quantities from the same inputs and units: the exact SI
// constants (e, k_B, c) are astropy's; m_e, m_p, eps0 and mu0 are given at their CODATA
// 2022 values, which this astropy predates. Each formula is written in its textbook form
// (powers, one expression), so only the physics and the units are shared with the program.
const std::vector<Reference> astropy_rows = {
    // clang-format off
    {"plasma_frequency", {{"n", "1e6 m^-3"}, {"particle", "electron"}}, {{"omega_p", 56414.60225429499}, {"f_p", 8978.662811334229}}},
    {"inertial_length", {{"n", "1e6 m^-3"}, {"particle", "electron"}}, {{"d", 5314.093266999433}, {"d_km", 5.314093266999433}}},
    {"plasma_frequency", {{"n", "1e18 m^-3"}, {"particle", "electron"}}, {{"omega_p", 56414602254.29499}, {"f_p", 8978662811.33423}}},
    {"inertial_length", {{"n", "1e18 m^-3"}, {"particle", "electron"}}, {{"d", 0.005314093266999432}, {"d_km", 5.314093266999432e-06}}},
    {"plasma_frequency", {{"n", "5 cm^-3"}, {"particle", "proton"}}, {{"omega_p", 2943.8937940877854}, {"f_p", 468.5352492666253}}},
    {"inertial_length", {{"n", "5 cm^-3"}, {"particle", "proton"}}, {{"d", 101835.35105854445}, {"d_km", 101.83535105854445}}},
    {"plasma_frequency", {{"n", "1e12 cm^-3"}, {"particle", "proton"}}, {{"omega_p", 1316549328.4240115}, {"f_p", 209535333.44299656}}},
    {"inertial_length", {{"n", "1e12 cm^-3"}, {"particle", "proton"}}, {{"d", 0.22771076747946054}, {"d_km", 0.00022771076747946054}}},
    {"gyrofrequency", {{"B", "1 T"}, {"particle", "electron"}}, {{"omega_c", 175882000837.79984}, {"f_c", 27992489834.22872}, {"T_c", 3.5723867577410625e-11}}},
    {"gyrofrequency", {{"B", "5 nT"}, {"particle", "electron"}}, {{"omega_c", 879.4100041889992}, {"f_c", 139.96244917114362}, {"T_c", 0.007144773515482125}}},
    {"gyrofrequency", {{"B", "0.3 gauss"}, {"particle", "proton"}}, {{"omega_c", 2873.6499429002956}, {"f_c", 457.35559312832487}, {"T_c", 0.0021864824985739707}}},
    {"gyrofrequency", {{"B", "3 T"}, {"particle", "proton"}}, {{"omega_c", 287364994.2900295}, {"f_c", 45735559.31283248}, {"T_c", 2.186482498573971e-08}}},
    {"upper_hybrid_frequency", {{"B", "5 nT"}, {"n", "5 cm^-3"}}, {{"omega_uh", 126149.9508501965}, {"f_uh", 20077.38824860842}}},
    {"lower_hybrid_frequency", {{"B", "5 nT"}, {"n", "5 cm^-3"}}, {{"omega_lh", 20.522319956073737}, {"f_lh", 3.2662286647225836}}},
    {"alfven_speed", {{"B", "5 nT"}, {"n", "5 cm^-3"}}, {{"v_A", 48759.9158596641}, {"v_A_km_s", 48.7599158596641}}},
    {"upper_hybrid_frequency", {{"B", "1 T"}, {"n", "1e19 m^-3"}}, {{"omega_uh", 250520561419.23935}, {"f_uh", 39871585696.02871}}},
    {"lower_hybrid_frequency", {{"B", "1 T"}, {"n", "1e19 m^-3"}}, {{"omega_lh", 2922908075.1988387}, {"f_lh", 465195268.3711125}}},
    {"alfven_speed", {{"B", "1 T"}, {"n", "1e19 m^-3"}}, {{"v_A", 6895693.430890792}, {"v_A_km_s", 6895.693430890792}}},
    {"upper_hybrid_frequency", {{"B", "0.1 gauss"}, {"n", "1e12 cm^-3"}}, {{"omega_uh", 56414602281.712074}, {"f_uh", 8978662815.697794}}},
    {"lower_hybrid_frequency", {{"B", "0.1 gauss"}, {"n", "1e12 cm^-3"}}, {{"omega_lh", 41045.637249833235}, {"f_lh", 6532.616060667788}}},
    {"alfven_speed", {{"B", "0.1 gauss"}, {"n", "1e12 cm^-3"}}, {{"v_A", 218.060972878758}, {"v_A_km_s", 0.218060972878758}}},
    {"thermal_speed", {{"T", "1e4 K"}, {"convention", "most_probable"}, {"particle", "electron"}}, {{"v_th", 550569.489897909}}},
    {"thermal_speed", {{"T", "1e6 K"}, {"convention", "rms"}, {"particle", "proton"}}, {{"v_th", 157363.2715620653}}},
    {"thermal_speed", {{"T", "5772 K"}, {"convention", "mean"}, {"particle", "electron"}}, {{"v_th", 471987.352796682}}},
    {"thermal_speed", {{"T", "300 K"}, {"convention", "mean"}, {"particle", "proton"}}, {{"v_th", 2511.15449633601}}},
    {"gyroradius", {{"B", "1 T"}, {"v_perp", "1e6 m/s"}, {"particle", "electron"}}, {{"r_L", 5.6856301113051935e-06}, {"r_L_km", 5.685630111305193e-09}, {"r_L_nm", 5685.630111305193}}},
    {"gyroradius", {{"B", "5 nT"}, {"v_perp", "400 km/s"}, {"particle", "proton"}}, {{"r_L", 835174.7943167168}, {"r_L_km", 835.1747943167169}, {"r_L_nm", 835174794316716.8}}},
    {"gyroradius", {{"B", "0.5 gauss"}, {"v_perp", "100 km/s"}, {"particle", "proton"}}, {{"r_L", 20.879369857917926}, {"r_L_km", 0.020879369857917926}, {"r_L_nm", 20879369857.917923}}},
    {"debye_length", {{"T", "1e4 K"}, {"n", "1e6 m^-3"}}, {{"lambda_D", 6.90089807008416}, {"lambda_D_nm", 6900898070.084159}}},
    {"debye_number", {{"T", "1e4 K"}, {"n", "1e6 m^-3"}}, {{"N_D", 1376592653.0947037}, {"lambda_D", 6.90089807008416}}},
    {"debye_length", {{"T", "1e7 K"}, {"n", "1e20 m^-3"}}, {{"lambda_D", 2.1822555802126225e-05}, {"lambda_D_nm", 21822.555802126222}}},
    {"debye_number", {{"T", "1e7 K"}, {"n", "1e20 m^-3"}}, {{"N_D", 4353168.194033305}, {"lambda_D", 2.1822555802126225e-05}}},
    {"debye_length", {{"T", "2e6 K"}, {"n", "5 cm^-3"}}, {{"lambda_D", 43.645111604252456}, {"lambda_D_nm", 43645111604.25245}}},
    {"debye_number", {{"T", "2e6 K"}, {"n", "5 cm^-3"}}, {{"N_D", 1741267277613.3223}, {"lambda_D", 43.645111604252456}}},
    {"magnetic_pressure", {{"B", "1 T"}}, {{"p_B", 397887.3577822725}, {"energy_density", 397887.3577822725}, {"p_B_nPa", 397887357782272.44}}},
    {"magnetic_pressure", {{"B", "5 nT"}}, {{"p_B", 9.947183944556812e-12}, {"energy_density", 9.947183944556812e-12}, {"p_B_nPa", 0.009947183944556811}}},
    {"magnetic_pressure", {{"B", "0.5 gauss"}}, {{"p_B", 0.0009947183944556813}, {"energy_density", 0.0009947183944556813}, {"p_B_nPa", 994718.3944556812}}},
    {"plasma_beta", {{"T", "1e5 K"}, {"n", "5 cm^-3"}, {"B", "5 nT"}}, {{"beta", 0.6939898808021457}, {"p_thermal", 6.903245e-12}, {"p_magnetic", 9.947183944556812e-12}}},
    {"plasma_beta", {{"T", "1e7 K"}, {"n", "1e20 m^-3"}, {"B", "1 T"}}, {{"beta", 0.03469949404010728}, {"p_thermal", 13806.49}, {"p_magnetic", 397887.3577822725}}},
    // clang-format on
};

TEST(PlasmaReferences, AgreeWithAstropyToTwelveDigits) {
    expect_agreement(astropy_rows, {.tolerance = twelve_digits, .reproduced = true});
}

}  // namespace
}  // namespace vel::astro

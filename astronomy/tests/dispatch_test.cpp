// The capability table and the dispatcher: which keys answer, which inputs reach a
// procedure in which order, and what an input the request left out becomes.
#include "procedures/procedures.hpp"

#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace vel::astro {
namespace {

using namespace request_support;

std::string binding_text(const InputBinding& b) {
    std::string out(b.symbol);
    switch (b.fallback) {
    case InputDefault::Required: break;
    case InputDefault::Float0: out += "=0.0"; break;
    case InputDefault::Int0: out += "=0"; break;
    case InputDefault::None: out += "=None"; break;
    case InputDefault::Electron: out += "=\"electron\""; break;
    case InputDefault::HalfPi: out += "=pi/2"; break;
    }
    return out;
}

std::string row_text(const Capability& c) {
    std::string out;
    for (const InputBinding& b : c.inputs) {
        if (!out.empty()) out += ", ";
        out += binding_text(b);
    }
    return out;
}

// Every capability of the model with its inputs in call order and the defaults of the
// optional ones, as the model's documents declare them. Procedures that arrive later
// rely on these bindings being right already.
const std::map<std::string, std::string> declared_inputs = {
    {"absolute_magnitude", "m, d, A=0.0"},
    {"age_at_redshift", "z, H0, Om"},
    {"airmass_extinction", "zen, k=None, m=None"},
    {"alfven_speed", "B, n"},
    {"altaz_from_hadec", "H, dec, lat"},
    {"angular_separation", "ra1, dec1, ra2, dec2"},
    {"angular_size", "D, d"},
    {"angular_size_at_redshift", "z, H0, Om, D"},
    {"apparent_bolometric_magnitude", "L, d"},
    {"apsis_speeds", "rp, ra, M"},
    {"atmospheric_scale_height", "T, mu, g"},
    {"binary_star_masses", "P, a1, a2"},
    {"bolometric_magnitude_from_luminosity", "L"},
    {"calendar_date_from_julian_date", "jd"},
    {"camera_pixel_scale", "f, p, N=None"},
    {"combined_magnitude", "m1, m2"},
    {"comoving_volume", "z, H0, Om"},
    {"cosmological_distances", "z, H0, Om"},
    {"critical_density", "H0, Om, z=0.0"},
    {"culmination_altitude", "dec, lat"},
    {"debye_length", "T, n"},
    {"debye_number", "T, n"},
    {"distance_from_distance_modulus", "m, M, A=0.0"},
    {"distance_from_flux", "L, F"},
    {"distance_unit_conversion", "d"},
    {"effective_temperature", "L, R"},
    {"einstein_radius", "M, D_l, D_s"},
    {"escape_delta_v", "M, r, v_inf=0.0"},
    {"flux_ratio_from_magnitudes", "m1, m2"},
    {"free_fall_time", "rho"},
    {"gyrofrequency", "B, particle=\"electron\""},
    {"gyroradius", "B, v_perp, particle=\"electron\""},
    {"hohmann_transfer", "r1, r2, M"},
    {"inertial_length", "n, particle=\"electron\""},
    {"julian_date", "year, month, day, hour=0, minute=0, second=0.0"},
    {"kepler_position_at_time", "M, a, e, t"},
    {"light_gathering_power", "D1, D2"},
    {"linear_size_from_angle", "theta, d"},
    {"lookback_time", "z, H0, Om"},
    {"lower_hybrid_frequency", "B, n"},
    {"luminosity_from_bolometric_magnitude", "M_bol"},
    {"magnetic_pressure", "B"},
    {"magnitude_difference_from_flux_ratio", "ratio"},
    {"orbit_from_state", "M, r, v, gamma=0.0"},
    {"parallax_distance", "p"},
    {"planet_equilibrium_temperature", "T_star, R_star, a, A=0.0"},
    {"plane_change_delta_v", "v1, v2, di"},
    {"plasma_beta", "T, n, B"},
    {"plasma_frequency", "n, particle=\"electron\""},
    {"position_angle", "ra1, dec1, ra2, dec2"},
    {"radial_velocity_semi_amplitude", "M_star, m_p, P, e=0.0, i=pi/2"},
    {"rayleigh_resolution", "lam, D"},
    {"recession_velocity_from_redshift", "z"},
    {"redshift_at_lookback_time", "t, H0, Om"},
    {"redshift_from_wavelengths", "lam_obs, lam_rest"},
    {"rise_set_hour_angle", "dec, lat"},
    {"saha_hydrogen_ionization", "T, n"},
    {"schwarzschild_radius", "M"},
    {"sidereal_time", "jd, lon=0.0"},
    {"stellar_luminosity", "R, T"},
    {"stellar_radius", "L, T"},
    {"telescope_magnification", "f_obj, f_eye, D, afov=None"},
    {"thermal_speed", "T, convention, particle=\"electron\""},
    {"time_of_flight", "M, a, e, nu1, nu2"},
    {"transit_depth", "Rp, Rs, b=0.0"},
    {"transit_duration", "P, a, Rs, Rp, i"},
    {"upper_hybrid_frequency", "B, n"},
};

TEST(CapabilityTable, HoldsEveryCapabilityWithItsDeclaredInputs) {
    std::map<std::string, std::string> table;
    for (const Capability& c : capability_table()) table.emplace(std::string(c.key), row_text(c));
    EXPECT_EQ(table, declared_inputs);
}

TEST(CapabilityTable, EveryKeyIsFoundByItsExactBytes) {
    for (const Capability& c : capability_table()) {
        const Capability* found = find_capability_entry(std::string(c.key));
        ASSERT_NE(found, nullptr) << c.key;
        EXPECT_EQ(found->key, c.key);
    }
}

TEST(CapabilityTable, TheCosmologyAndDistanceProceduresAreBuilt) {
    for (const char* key :
         {"age_at_redshift", "angular_size_at_redshift", "comoving_volume", "cosmological_distances",
          "critical_density", "lookback_time", "recession_velocity_from_redshift", "redshift_at_lookback_time",
          "redshift_from_wavelengths", "absolute_magnitude", "combined_magnitude", "distance_from_distance_modulus",
          "distance_from_flux", "distance_unit_conversion", "flux_ratio_from_magnitudes",
          "magnitude_difference_from_flux_ratio", "parallax_distance"}) {
        const Capability* c = find_capability_entry(key);
        ASSERT_NE(c, nullptr) << key;
        EXPECT_NE(c->compute, nullptr) << key;
    }
}

// ---- dispatching -----------------------------------------------------------------------------

const ArgMap parallax_args = {{"p", Arg::number(4.84813681109536e-07)}};

TEST(Dispatch, NearMissKeysHaveNoAnswer) {
    ASSERT_FALSE(run("parallax_distance", parallax_args).no_answer);
    for (const char* key : {"Parallax_distance", "parallax_Distance", " parallax_distance", "parallax_distance ",
                            "parallax_distanc", "parallax_distancee", "", "parallax", "parallax-distance"})
        EXPECT_TRUE(run(key, parallax_args).no_answer) << '"' << key << '"';
}

TEST(Dispatch, CapabilitiesWithoutAProcedureHaveNoAnswer) {
    for (const Capability& c : capability_table()) {
        if (c.compute != nullptr) continue;
        ArgMap args;
        for (const InputBinding& b : c.inputs) args.emplace(std::string(b.symbol), Arg::number(1.0));
        EXPECT_TRUE(run(c.key, args).no_answer) << c.key;
    }
}

TEST(Dispatch, AMissingRequiredInputHasNoAnswerAndRunsNothing) {
    const ArgMap args = {{"z", Arg::number(1.0)}, {"H0", Arg::number(70.0)}};
    const std::uint64_t steps = script_thread_state.step_count;
    EXPECT_TRUE(run("lookback_time", args).no_answer);
    // Not one counted operation: the procedure was never called.
    EXPECT_EQ(script_thread_state.step_count, steps);
    EXPECT_TRUE(run("parallax_distance", ArgMap{}).no_answer);
}

TEST(Dispatch, InputsReachTheProcedureByExactSymbol) {
    // "P" is not "p": the parallax is missing.
    EXPECT_TRUE(run("parallax_distance", {{"P", Arg::number(1e-6)}}).no_answer);
    // Inputs the capability does not use are ignored.
    ArgMap extra = parallax_args;
    extra.emplace("q", Arg::text("ignored"));
    EXPECT_EQ(run("parallax_distance", extra)["d_pc"], 10.0);
}

TEST(Dispatch, OptionalInputsLeftOutTakeTheirDefaults) {
    // A = 0.0: the distance modulus is m - M.
    const Outcome d = run("distance_from_distance_modulus", {{"m", Arg::number(10.0)}, {"M", Arg::number(0.0)}});
    EXPECT_EQ(d["mu"], 10.0);
    EXPECT_EQ(d["d_pc"], 1000.0);
    // z = 0.0: the Hubble parameter today.
    EXPECT_EQ(run("critical_density", {{"H0", Arg::number(70.0)}, {"Om", Arg::number(0.3)}})["H_z"], 70.0);
}

TEST(Dispatch, AnOptionalInputThatIsGivenIsPassedAsGiven) {
    const Outcome d = run("absolute_magnitude", {{"m", Arg::number(8.0)},
                                                 {"d", Arg::number(100 * 3.085677581491367e16)},
                                                 {"A", Arg::number(1.0)}});
    EXPECT_EQ(d["M"], 2.0);
}

TEST(Dispatch, DefaultsAreTheValuesTheProceduresExpect) {
    auto f = binding_default(InputDefault::Float0);
    ASSERT_TRUE(f && f->is(Tag::Float));
    EXPECT_EQ(f->as_float(), 0.0);
    EXPECT_FALSE(std::signbit(f->as_float()));
    auto i = binding_default(InputDefault::Int0);
    ASSERT_TRUE(i && i->is(Tag::Int));
    EXPECT_EQ(i->as_int(), 0);
    auto n = binding_default(InputDefault::None);
    ASSERT_TRUE(n && n->is(Tag::None));
    auto e = binding_default(InputDefault::Electron);
    ASSERT_TRUE(e && e->is(Tag::Str));
    EXPECT_EQ(e->as_str(), "electron");
    // The inclination is pi/2 in radians, never 90.
    auto h = binding_default(InputDefault::HalfPi);
    ASSERT_TRUE(h && h->is(Tag::Float));
    EXPECT_EQ(h->as_float(), 1.5707963267948966);
    EXPECT_FALSE(binding_default(InputDefault::Required).has_value());
}

TEST(Dispatch, LookupArgMatchesOnlyTheExactSymbol) {
    const ArgMap args = {{"m1", Arg::number(1.0)}, {"M", Arg::integer(3)}};
    ASSERT_NE(lookup_arg(args, "m1"), nullptr);
    EXPECT_EQ(std::get<double>(lookup_arg(args, "m1")->value), 1.0);
    EXPECT_EQ(lookup_arg(args, "M1"), nullptr);
    EXPECT_EQ(lookup_arg(args, "m"), nullptr);
    EXPECT_EQ(lookup_arg(args, "m1 "), nullptr);
    EXPECT_EQ(lookup_arg({}, "m1"), nullptr);
}

TEST(Dispatch, ARefusalBecomesTheProceduresMessage) {
    EXPECT_EQ(run("parallax_distance", {{"p", Arg::number(0.0)}}).error, "the parallax must be a positive number");
}

TEST(Dispatch, OutputsComeInTheProceduresOrderWithTheirResidual) {
    const Outcome o = run("parallax_distance", parallax_args);
    ASSERT_TRUE(o.answered);
    EXPECT_EQ(o.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "p_arcsec"}));
    EXPECT_EQ(o.residual, 0.0);
}

}  // namespace
}  // namespace vel::astro

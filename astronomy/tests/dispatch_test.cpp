// The capability table and the dispatcher: which keys answer, which inputs reach a
// procedure in which order, and what an input the request left out becomes.
#include "procedures/procedures.hpp"

#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// What an optional input becomes when the request leaves it out, as the procedures'
// documents give each default; the symbols, their order and which of them are required
// are checked against the pack in content_test.cpp.
struct Optional {
    const char* key;
    const char* symbol;
    // Float0 and Int0 are both zero but differ in type: julian_date falls back to an integer hour
    // and minute but a floating-point second.
    InputDefault fallback;
};

// The order of the rows matters, because the test below compares the whole list as a sequence.
// Keys follow the order of capability_table(), and the symbols of one key follow the order of its
// inputs, as k before m for airmass_extinction.
constexpr Optional optional_inputs[] = {
    {"absolute_magnitude", "A", InputDefault::Float0},
    {"airmass_extinction", "k", InputDefault::None},
    {"airmass_extinction", "m", InputDefault::None},
    {"camera_pixel_scale", "N", InputDefault::None},
    {"critical_density", "z", InputDefault::Float0},
    {"distance_from_distance_modulus", "A", InputDefault::Float0},
    {"escape_delta_v", "v_inf", InputDefault::Float0},
    {"gyrofrequency", "particle", InputDefault::Electron},
    {"gyroradius", "particle", InputDefault::Electron},
    {"inertial_length", "particle", InputDefault::Electron},
    {"julian_date", "hour", InputDefault::Int0},
    {"julian_date", "minute", InputDefault::Int0},
    {"julian_date", "second", InputDefault::Float0},
    {"orbit_from_state", "gamma", InputDefault::Float0},
    {"planet_equilibrium_temperature", "A", InputDefault::Float0},
    {"plasma_frequency", "particle", InputDefault::Electron},
    {"radial_velocity_semi_amplitude", "e", InputDefault::Float0},
    {"radial_velocity_semi_amplitude", "i", InputDefault::HalfPi},
    {"sidereal_time", "lon", InputDefault::Float0},
    {"telescope_magnification", "afov", InputDefault::None},
    {"thermal_speed", "particle", InputDefault::Electron},
    {"transit_depth", "b", InputDefault::Float0},
};

// Collects every binding that is not Required and compares the two lists whole, so an optional
// input added to the table, dropped from it or given another default fails until optional_inputs
// agrees.
TEST(CapabilityTable, EveryOptionalInputHasItsDocumentedDefault) {
    // std::string members make the tuples compare by text; the const char* members of Optional
    // would compare by address.
    std::vector<std::tuple<std::string, std::string, InputDefault>> table, documented;
    for (const Capability& c : capability_table())
        for (const InputBinding& b : c.inputs)
            if (b.fallback != InputDefault::Required) table.emplace_back(c.key, b.symbol, b.fallback);
    for (const Optional& o : optional_inputs) documented.emplace_back(o.key, o.symbol, o.fallback);
    EXPECT_EQ(table, documented);
}

TEST(CapabilityTable, EveryKeyIsFoundByItsExactBytes) {
    for (const Capability& c : capability_table()) {
        // The copied key has storage of its own, so a lookup that compared addresses instead of
        // characters would fail here.
        const Capability* found = find_capability_entry(std::string(c.key));
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(found, nullptr) << c.key;
        EXPECT_EQ(found->key, c.key);
    }
}

// ---- dispatching -----------------------------------------------------------------------------

const ArgMap parallax_args = {{"p", Arg::number(4.84813681109536e-07)}};

TEST(Dispatch, NearMissKeysHaveNoAnswer) {
    // The control case: the same arguments do answer under the right key, so each refusal below is
    // due to the key alone.
    ASSERT_FALSE(run("parallax_distance", parallax_args).no_answer);
    // Covers changed case, a space at either end, one character too few or too many, the empty
    // key, a bare prefix and a different separator.
    for (const char* key : {"Parallax_distance", "parallax_Distance", " parallax_distance", "parallax_distance ",
                            "parallax_distanc", "parallax_distancee", "", "parallax", "parallax-distance"})
        EXPECT_TRUE(run(key, parallax_args).no_answer) << '"' << key << '"';
}

TEST(Dispatch, AMissingRequiredInputHasNoAnswerAndRunsNothing) {
    // Om is left out. lookback_time has no row in optional_inputs, so no default can stand in for
    // it.
    const ArgMap args = {{"z", Arg::number(1.0)}, {"H0", Arg::number(70.0)}};
    // A snapshot rather than an assumed zero, since earlier work on this thread may already have
    // counted steps.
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
    // A text value among numbers: it must not disturb the call even though its type differs from
    // what the procedure takes.
    extra.emplace("q", Arg::text("ignored"));
    // The parallax is 0.1 arcsec in radians, and 1 / 0.1 gives 10 pc.
    EXPECT_EQ(run("parallax_distance", extra)["d_pc"], 10.0);
}

TEST(Dispatch, OptionalInputsLeftOutTakeTheirDefaults) {
    // A = 0.0: the distance modulus is m - M.
    const Outcome d = run("distance_from_distance_modulus", {{"m", Arg::number(10.0)}, {"M", Arg::number(0.0)}});
    // mu = m - M - A = 10 - 0 - 0.
    EXPECT_EQ(d["mu"], 10.0);
    // 10 pc * 10^(mu / 5) = 10 * 10^2.
    EXPECT_EQ(d["d_pc"], 1000.0);
    // z = 0.0: the Hubble parameter today.
    EXPECT_EQ(run("critical_density", {{"H0", Arg::number(70.0)}, {"Om", Arg::number(0.3)}})["H_z"], 70.0);
}

TEST(Dispatch, AnOptionalInputThatIsGivenIsPassedAsGiven) {
    // 100 pc gives a modulus of 5 log10(100 / 10) = 5, so M = 8 - 5 - 1 = 2. Had the default A = 0
    // replaced the given value, M would be 3.
    const Outcome d = run("absolute_magnitude", {{"m", Arg::number(8.0)},
                                                 {"d", Arg::number(100 * 3.085677581491367e16)},
                                                 {"A", Arg::number(1.0)}});
    EXPECT_EQ(d["M"], 2.0);
}

// Checks the tag before each value, because a procedure can tell an integer zero from a
// floating-point one although the two compare equal.
TEST(Dispatch, DefaultsAreTheValuesTheProceduresExpect) {
    auto f = binding_default(InputDefault::Float0);
    ASSERT_TRUE(f && f->is(Tag::Float));
    EXPECT_EQ(f->as_float(), 0.0);
    // -0.0 == 0.0 holds, so the comparison above cannot tell the sign; signbit can.
    EXPECT_FALSE(std::signbit(f->as_float()));
    auto i = binding_default(InputDefault::Int0);
    ASSERT_TRUE(i && i->is(Tag::Int));
    EXPECT_EQ(i->as_int(), 0);
    auto n = binding_default(InputDefault::None);
    // None is a value that is present and says "nothing given"; it differs from the empty optional
    // that Required yields at the end of this test.
    ASSERT_TRUE(n && n->is(Tag::None));
    auto e = binding_default(InputDefault::Electron);
    ASSERT_TRUE(e && e->is(Tag::Str));
    EXPECT_EQ(e->as_str(), "electron");
    // The inclination is pi/2 in radians, never 90.
    auto h = binding_default(InputDefault::HalfPi);
    ASSERT_TRUE(h && h->is(Tag::Float));
    EXPECT_EQ(h->as_float(), 1.5707963267948966);
    // An empty result is what keeps a missing required input from being filled in.
    EXPECT_FALSE(binding_default(InputDefault::Required).has_value());
}

TEST(Dispatch, LookupArgMatchesOnlyTheExactSymbol) {
    // M and m1 are chosen as neighbours of the symbols tried below: M1 and m differ from them only
    // by case or by one character.
    const ArgMap args = {{"m1", Arg::number(1.0)}, {"M", Arg::integer(3)}};
    ASSERT_NE(lookup_arg(args, "m1"), nullptr);
    // std::get also pins the stored type: it throws if the argument does not hold a double.
    EXPECT_EQ(std::get<double>(lookup_arg(args, "m1")->value), 1.0);
    EXPECT_EQ(lookup_arg(args, "M1"), nullptr);
    EXPECT_EQ(lookup_arg(args, "m"), nullptr);
    EXPECT_EQ(lookup_arg(args, "m1 "), nullptr);
    EXPECT_EQ(lookup_arg({}, "m1"), nullptr);
}

TEST(Dispatch, ARefusalBecomesTheProceduresMessage) {
    // The message is bare here, without the capability's name or a closing full stop; the reply
    // text adds both.
    EXPECT_EQ(run("parallax_distance", {{"p", Arg::number(0.0)}}).error, "the parallax must be a positive number");
}

TEST(Dispatch, OutputsComeInTheProceduresOrderWithTheirResidual) {
    const Outcome o = run("parallax_distance", parallax_args);
    ASSERT_TRUE(o.answered);
    // A vector, not a set, so the sequence of the outputs is part of what is checked.
    EXPECT_EQ(o.order, (std::vector<std::string>{"d", "d_pc", "d_ly", "p_arcsec"}));
    EXPECT_EQ(o.residual, 0.0);
}

}  // namespace
}  // namespace vel::astro

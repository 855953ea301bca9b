// The built-in model answering requests end to end: the request text as the desktop
// writes it (every input a JSON string, "value unit" or "value"), through compute_json
// and the model's pack, dispatcher and procedures, to the reply text.
#include "astronomy.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

Json ask(std::string_view request) {
    auto reply = parse_json(compute_json(astronomy_model(), request));
    if (!reply) throw std::runtime_error("the reply is not JSON: " + reply.error().message());
    return std::move(*reply);
}

std::string text_of(const Json& reply, std::string_view member) {
    const Json* m = reply.find(member);
    return m && m->is_string() ? m->as_string() : "(" + std::string(member) + " missing)";
}

double number_of(const Json& v) { return *json_number_f64(v.number_text()); }

// [[symbol, number], ...] as written in "si".
std::vector<std::pair<std::string, double>> si_of(const Json& reply) {
    std::vector<std::pair<std::string, double>> out;
    if (const Json* si = reply.find("si"))
        for (const Json& pair : si->items()) out.emplace_back(pair.items()[0].as_string(), number_of(pair.items()[1]));
    return out;
}

// The [symbol, value, unit] row of one output.
const JsonArray* value_row(const Json& reply, std::string_view symbol) {
    if (const Json* values = reply.find("values"))
        for (const Json& row : values->items())
            if (row.items()[0].as_string() == symbol) return &row.items();
    return nullptr;
}

// A double in a request text without losing a bit.
std::string exact(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

std::string request_text(const std::string& key, const std::string& inputs) {
    return R"({"key":")" + key + R"(","inputs":{)" + inputs + R"(},"target":null})";
}

// ---- absolute magnitude, the capability the desktop opens first -----------------------

TEST(AbsoluteMagnitude, WorkedExampleSolvesWithEveryOutputAndTheInputsInSi) {
    const Json reply =
        ask(R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"3.085677581491367e+19 m"},"target":null})");
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED");
    EXPECT_EQ(text_of(reply, "message"), "");
    EXPECT_EQ(number_of(*reply.find("value")), 2.0);
    EXPECT_EQ(text_of(reply, "unit"), "");
    EXPECT_EQ(text_of(reply, "solved_for"), "M");
    EXPECT_EQ(text_of(reply, "name"), "Absolute magnitude");
    EXPECT_EQ(text_of(reply, "phrase"), "absolute magnitude");
    EXPECT_EQ(write_json(*reply.find("values")), R"([["M",2.0,""],["mu",10.0,""],["d_pc",1000.0,""]])");
    EXPECT_EQ(si_of(reply), (std::vector<std::pair<std::string, double>>{{"m", 12.0}, {"d", 3.085677581491367e19}}));
}

TEST(AbsoluteMagnitude, SiListFollowsTheRequestOrder) {
    const Json reply = ask(R"({"key":"absolute_magnitude","inputs":{"d":"10 pc","m":"6.5"},"target":null})");
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED");
    EXPECT_EQ(si_of(reply), (std::vector<std::pair<std::string, double>>{{"d", 3.085677581491367e17}, {"m", 6.5}}));
    EXPECT_EQ(number_of(*reply.find("value")), 6.5);
}

TEST(AbsoluteMagnitude, ParsecsAreConvertedBeforeTheProcedureRuns) {
    const Json reply = ask(R"({"key":"absolute_magnitude","inputs":{"m":"0.03","d":"7.68 pc"},"target":null})");
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED");
    EXPECT_EQ(number_of(*reply.find("value")), 0.603193899842);
    EXPECT_EQ(si_of(reply)[1].second, 7.68 * 3.085677581491367e16);
}

TEST(AbsoluteMagnitude, MissingDistanceAsksForItByMeaning) {
    const Json reply = ask(R"({"key":"absolute_magnitude","inputs":{"m":"12"},"target":null})");
    EXPECT_EQ(text_of(reply, "outcome"), "NEEDS_INPUT");
    // The optional extinction is not asked for. The example call is still empty in the
    // pack, so the sentence ends in an empty example.
    EXPECT_EQ(text_of(reply, "message"), "absolute_magnitude needs d (distance (pc, ly, m ...)). Example: .");
    EXPECT_TRUE(reply.find("value")->is_null());
}

TEST(AbsoluteMagnitude, ZeroDistanceIsRefusedInTheCapabilitysWords) {
    const Json reply = ask(R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"0 m"},"target":null})");
    EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_of(reply, "message"), "Absolute magnitude: the distance must be a positive number.");
    EXPECT_EQ(text_of(reply, "solved_for"), "M");
}

TEST(BuiltinModel, CapabilityWithoutABuiltProcedureIsUnknown) {
    const Capability* pending = nullptr;
    for (const Capability& row : capability_table())
        if (!row.compute) {
            pending = &row;
            break;
        }
    if (!pending) GTEST_SKIP() << "every capability is built";
    const std::string key(pending->key);
    const Json reply = ask(request_text(key, ""));
    EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_of(reply, "message"), "unknown capability '" + key + "'");
}

// ---- every capability, with values the formulas give in closed form ---------------------

constexpr double c_light = 299792458.0;
constexpr double pc = 3.085677581491367e16;
constexpr double mpc = 3.085677581491367e22;
constexpr double gyr = 3.15576e16;
constexpr double arcsec = 4.84813681109536e-06;
constexpr double g_newton = 6.6743e-11;
constexpr double pi = std::numbers::pi;
// H0 = 70 km/s/Mpc in s^-1; with Omega_m = 1 the age is 2 / (3 H) and the comoving
// distance to z = 3 is c / H, which fixes every cosmology case below without a quadrature.
const double hubble = 70 * 1000.0 / mpc;
const double age_now = 2 / (3 * hubble);

struct Worked {
    const char* key;
    std::string inputs;  // the members of "inputs"
    double primary;      // the value the reply must carry
    const char* unit_symbol;  // an output whose unit comes from its kind
    const char* unit;
};

std::vector<Worked> worked_requests() {
    const std::string flat = R"("H0":"70","Om":"1")";
    return {
        {"redshift_from_wavelengths", R"("lam_obs":"200 nm","lam_rest":"100 nm")", 1.0, "v", "m/s"},
        {"recession_velocity_from_redshift", R"("z":"1")", 0.6 * c_light, "v_cz", "m/s"},
        {"critical_density", R"("H0":"70","Om":"0.3")", 3 * hubble * hubble / (8 * pi * g_newton), "n_H", "1/m^3"},
        {"redshift_at_lookback_time", R"("t":")" + exact(age_now * 7 / 8) + R"( s",)" + flat, 3.0, "z", ""},
        {"lookback_time", R"("z":"3",)" + flat, age_now * 7 / 8 / gyr, "t_L", "s"},
        {"age_at_redshift", R"("z":"3",)" + flat, age_now / 8 / gyr, "age", "s"},
        {"cosmological_distances", R"("z":"3",)" + flat, 4 * c_light / hubble / mpc, "D_L", "m"},
        {"comoving_volume", R"("z":"3",)" + flat, 4.0 / 3 * pi * std::pow(c_light / hubble / (1e9 * pc), 3), "V",
         "m^3"},
        {"angular_size_at_redshift", R"("z":"3",)" + flat + R"(,"D":"5 kpc")",
         5000 * pc / (c_light / hubble / 4) / arcsec, "D_A_Mpc", ""},
        {"parallax_distance", R"("p":"0.1 arcsec")", 10.0, "d", "m"},
        {"magnitude_difference_from_flux_ratio", R"("ratio":"100")", -5.0, "dm", ""},
        {"flux_ratio_from_magnitudes", R"("m1":"1","m2":"6")", 100.0, "dm", ""},
        {"distance_unit_conversion", R"("d":"1 pc")", 1.0, "d_m", "m"},
        {"distance_from_flux", R"("L":"3.828e26 W","F":"1361 W/m^2")", std::sqrt(3.828e26 / (4 * pi * 1361)) / pc, "d",
         "m"},
        {"distance_from_distance_modulus", R"("m":"10","M":"0")", 1000.0, "d", "m"},
        {"combined_magnitude", R"("m1":"5","m2":"5")", 5 - 2.5 * std::log10(2.0), "brightening", ""},
        {"absolute_magnitude", R"("m":"8","d":"100 pc","A":"1")", 2.0, "mu", ""},
        // orbits, exoplanets, planets, compact objects, gravitational lensing
        // plasma physics, stars
        // positional astronomy, time, observing, telescopes
    };
}

TEST(BuiltinModel, EveryCapabilityAnswersItsWorkedRequest) {
    const auto requests = worked_requests();
    EXPECT_EQ(requests.size(), astronomy_model().procedures.size()) << "a capability of the pack has no case here";
    for (const Worked& w : requests) {
        SCOPED_TRACE(w.key);
        const Json reply = ask(request_text(w.key, w.inputs));
        ASSERT_EQ(text_of(reply, "outcome"), "SOLVED") << text_of(reply, "message");
        const Procedure* proc = find_capability(astronomy_model().procedures, w.key);
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(text_of(reply, "solved_for"), proc->primary);
        EXPECT_EQ(text_of(reply, "name"), proc->name);
        // Outputs are rounded to twelve significant digits.
        EXPECT_NEAR(number_of(*reply.find("value")), w.primary, 1e-11 * std::abs(w.primary));
        EXPECT_EQ(reply.find("values")->items().size(), proc->outputs.size());
        const JsonArray* row = value_row(reply, w.unit_symbol);
        ASSERT_NE(row, nullptr) << w.unit_symbol;
        EXPECT_EQ((*row)[2].as_string(), w.unit) << w.unit_symbol;
    }
}

TEST(BuiltinModel, ConcurrentRequestsAnswerAsTheyDoAlone) {
    const auto requests = worked_requests();
    std::vector<std::string> alone;
    auto text = [](const Worked& w) { return request_text(w.key, w.inputs); };
    for (const Worked& w : requests) alone.push_back(compute_json(astronomy_model(), text(w)));
    std::vector<std::vector<std::string>> together(4);
    {
        std::vector<std::jthread> workers;
        for (auto& replies : together)
            workers.emplace_back([&] {
                for (int round = 0; round < 3; ++round)
                    for (const Worked& w : requests) replies.push_back(compute_json(astronomy_model(), text(w)));
            });
    }
    for (const auto& replies : together)
        for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], alone[i % alone.size()]);
}

}  // namespace
}  // namespace vel::astro

// The built-in model answering requests end to end: the request text as the desktop
// writes it (every input a JSON string, "value unit" or "value"), through compute_json
// and the model's pack, dispatcher and procedures, to the reply text.
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// ---- absolute magnitude, the capability the desktop opens first -----------------------

TEST(AbsoluteMagnitude, WorkedExampleSolvesWithEveryOutputAndTheInputsInSi) {
    // The distance is 1000 pc, so mu = 5 log10(1000 / 10) = 10 and M = 12 - 10 = 2.
    const Reply reply =
        answer_to(R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"3.085677581491367e+19 m"},"target":null})");
    EXPECT_EQ(reply.member("outcome"), "SOLVED");
    EXPECT_EQ(reply.member("message"), "");
    EXPECT_EQ(reply.value(), 2.0);
    EXPECT_EQ(reply.member("unit"), "");
    // The target is null, yet the reply names the primary output as the one solved for.
    EXPECT_EQ(reply.member("solved_for"), "M");
    EXPECT_EQ(reply.member("name"), "Absolute magnitude");
    EXPECT_EQ(reply.member("phrase"), "absolute magnitude");
    // Each entry is symbol, value and unit, in the procedure's order with the primary output
    // first. d_pc has an empty unit because its symbol already says parsecs. Comparing the written
    // text also pins the form of the numbers, as in 2.0 rather than 2.
    EXPECT_EQ(write_json(*reply.json.find("values")), R"([["M",2.0,""],["mu",10.0,""],["d_pc",1000.0,""]])");
    // Only inputs the request gave are listed: the extinction A takes its default and does not
    // appear.
    EXPECT_EQ(reply.si, (std::vector<std::pair<std::string, double>>{{"m", 12.0}, {"d", 3.085677581491367e19}}));
}

TEST(AbsoluteMagnitude, SiListFollowsTheRequestOrder) {
    // d comes before m here, the reverse of the worked example, so a list sorted by the
    // procedure's own order would fail.
    const Reply reply = answer_to(R"({"key":"absolute_magnitude","inputs":{"d":"10 pc","m":"6.5"},"target":null})");
    EXPECT_EQ(reply.member("outcome"), "SOLVED");
    // The values are in SI whatever unit was typed: 10 pc becomes 3.085677581491367e17 m.
    EXPECT_EQ(reply.si, (std::vector<std::pair<std::string, double>>{{"d", 3.085677581491367e17}, {"m", 6.5}}));
    EXPECT_EQ(reply.value(), 6.5);
}

TEST(AbsoluteMagnitude, ParsecsAreConvertedBeforeTheProcedureRuns) {
    // Nearer than 10 pc the modulus is negative: 5 log10(0.768) = -0.573194, so M = 0.03 +
    // 0.573194 = 0.603194, fainter than the star appears.
    const Reply reply = answer_to(R"({"key":"absolute_magnitude","inputs":{"m":"0.03","d":"7.68 pc"},"target":null})");
    EXPECT_EQ(reply.member("outcome"), "SOLVED");
    EXPECT_EQ(reply.value(), 0.603193899842);
    // Index 1 because d is the second input of the request. The equality is exact: the conversion
    // has to be the plain product of the typed number and the parsec, without the rounding that
    // outputs get.
    EXPECT_EQ(reply.si[1].second, 7.68 * 3.085677581491367e16);
}

TEST(AbsoluteMagnitude, MissingDistanceAsksForItByMeaning) {
    const Reply reply = answer_to(R"({"key":"absolute_magnitude","inputs":{"m":"12"},"target":null})");
    // The dispatcher alone reports a missing input just as it does an unknown key, with no answer.
    // The full reply tells them apart: NEEDS_INPUT here, INVALID_INPUT for an unknown key.
    EXPECT_EQ(reply.member("outcome"), "NEEDS_INPUT");
    // The optional extinction is not asked for; the example call is the pack's.
    EXPECT_EQ(reply.member("message"),
              "absolute_magnitude needs d (distance (pc, ly, m ...)). Example: solve('absolute_magnitude', m=12, "
              "d='3.08568e+19 m').");
    // The member is present but null, so a reader cannot take the lack of a result for a zero.
    EXPECT_TRUE(reply.json.find("value")->is_null());
}

TEST(AbsoluteMagnitude, ZeroDistanceIsRefusedInTheCapabilitysWords) {
    // "0 m" is a well-formed quantity, so the refusal comes from the procedure and not from
    // reading the number.
    const Reply reply = answer_to(R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"0 m"},"target":null})");
    EXPECT_EQ(reply.member("outcome"), "INVALID_INPUT");
    // The procedure's own words are "the distance must be a positive number"; the reply puts the
    // capability's name in front and a full stop at the end.
    EXPECT_EQ(reply.member("message"), "Absolute magnitude: the distance must be a positive number.");
    // A refused request still names the output it was meant to solve for.
    EXPECT_EQ(reply.member("solved_for"), "M");
}

TEST(BuiltinModel, EveryRowOfTheDispatcherIsACapabilityOfThePack) {
    const Model& model = astronomy_model();
    // Equal sizes together with the lookups below tie the two lists both ways: the loop finds a
    // row the pack lacks, and the count finds a capability that has no row.
    EXPECT_EQ(capability_table().size(), model.procedures.size());
    for (const Capability& row : capability_table()) {
        EXPECT_NE(find_capability(model.procedures, row.key), nullptr) << row.key;
    }
}

TEST(BuiltinModel, AKeyTheModelDoesNotHaveIsUnknown) {
    // std::string rather than const char*, because the expected message is built with + around the
    // key.
    for (std::string key : {"absolute_magnitudes", "Absolute_magnitude", "no_such_capability"}) {
        const Reply reply = answer_to(request_text(key, ""));
        EXPECT_EQ(reply.member("outcome"), "INVALID_INPUT") << key;
        // The key is quoted back exactly as sent, capital letter included.
        EXPECT_EQ(reply.member("message"), "unknown capability '" + key + "'") << key;
    }
}

// ---- every capability, with values the formulas give in closed form ---------------------

// Each primary value is independent of the procedures: a closed form of pure numbers, or
// mpmath at 50 digits with the SI's exact constants, CODATA 2022's G, m_e, m_p and eps0, and
// the IAU's au, parsec, Julian year and nominal solar values. With H0 = 70 km/s/Mpc and
// Omega_m = 1 the age is 2 / (3 H0) and the comoving distance to z = 3 is c / H0, which
// fixes every cosmology case without a quadrature.

struct Worked {
    // Looked up both in the request and in the pack, so it must be spelled exactly as the
    // capability's key.
    const char* key;
    std::string inputs;  // the members of "inputs"
    double primary;      // the value the reply must carry
    const char* unit_symbol;  // an output whose unit comes from its kind
    // Empty for pure numbers and for outputs such as H_km whose symbol already carries the scale.
    const char* unit;
};

// Inputs are chosen so that the answer can be checked by hand. With G * M = 1 and a = 1 m a
// circular orbit lasts 2 pi s, so pi / 2 s is a quarter turn, 90 degrees. For the apsides at 1 m
// and 3 m, a = 2 m and the fastest speed is sqrt(2 - 1/2) = 1.2247. angular_size uses a body as
// wide as twice its distance: 2 atan(1) is 90 degrees or 324000 arcsec, where the small-angle
// formula would give 2 rad, about 412530 arcsec.
std::vector<Worked> worked_requests() {
    // The cosmology rows share this fragment, which has no comma at either end, so each row
    // supplies its own. With Om = 1 the age is 2 / (3 H0) = 9.3123 Gyr today and (1 + 3)^-1.5 =
    // 1/8 of that at z = 3: 1.1640 Gyr, leaving a lookback time of 8.1483 Gyr. The luminosity
    // distance is (1 + 3) * c / H0 = 4 * 4282.7494 = 17130.9976 Mpc. These primaries are in Gyr
    // and Mpc, while t_L, age and D_L are checked in SI units.
    const std::string flat = R"("H0":"70","Om":"1")";
    return {
        {"redshift_from_wavelengths", R"("lam_obs":"200 nm","lam_rest":"100 nm")", 1.0, "v", "m/s"},
        {"recession_velocity_from_redshift", R"("z":"1")", 179875474.8, "v_cz", "m/s"},
        {"critical_density", R"("H0":"70","Om":"0.3")", 9.2038739229725219e-27, "n_H", "1/m^3"},
        {"redshift_at_lookback_time", R"("t":"2.5713979845761394e17 s",)" + flat, 3.0, "z", ""},
        {"lookback_time", R"("z":"3",)" + flat, 8.1482685140065765, "t_L", "s"},
        {"age_at_redshift", R"("z":"3",)" + flat, 1.1640383591437966, "age", "s"},
        {"cosmological_distances", R"("z":"3",)" + flat, 17130.9976, "D_L", "m"},
        {"comoving_volume", R"("z":"3",)" + flat, 329.0459865995248, "V", "m^3"},
        {"angular_size_at_redshift", R"("z":"3",)" + flat + R"(,"D":"5 kpc")",
         0.96323546853848771, "D_A_Mpc", ""},
        {"parallax_distance", R"("p":"0.1 arcsec")", 10.0, "d", "m"},
        {"magnitude_difference_from_flux_ratio", R"("ratio":"100")", -5.0, "dm", ""},
        {"flux_ratio_from_magnitudes", R"("m1":"1","m2":"6")", 100.0, "dm", ""},
        {"distance_unit_conversion", R"("d":"1 pc")", 1.0, "d_m", "m"},
        {"distance_from_flux", R"("L":"3.828e26 W","F":"1361 W/m^2")", 4.8484332925056809e-6, "d", "m"},
        {"distance_from_distance_modulus", R"("m":"10","M":"0")", 1000.0, "d", "m"},
        {"combined_magnitude", R"("m1":"5","m2":"5")", 4.247425010840047, "brightening", ""},
        {"absolute_magnitude", R"("m":"8","d":"100 pc","A":"1")", 2.0, "mu", ""},
        // orbits, exoplanets, planets, compact objects, gravitational lensing
        // (G times 14982844642.8839 kg is exactly 1, which makes most of them closed forms)
        {"time_of_flight",
         R"("M":"14982844642.8839 kg","a":"1 m","e":"0","nu1":"0 rad","nu2":")" + exact(pi) + R"( rad")", pi, "P", "s"},
        {"kepler_position_at_time", R"("M":"14982844642.8839 kg","a":"1 m","e":"0","t":")" + exact(pi / 2) + R"( s")",
         90.0, "r", "m"},
        {"orbit_from_state", R"("M":"14982844642.8839 kg","r":"1 m","v":"1 m/s")", 1.0, "energy", "J/kg"},
        {"hohmann_transfer", R"("r1":"1 m","r2":"3 m","M":"14982844642.8839 kg")",
         0.3938468501173518, "t_transfer", "s"},
        {"plane_change_delta_v", R"("v1":"3000 m/s","v2":"4000 m/s","di":"90 deg")", 5000.0, "dv", "m/s"},
        {"escape_delta_v", R"("M":"14982844642.8839 kg","r":"1 m")", 0.41421356237309505, "v_circ", "m/s"},
        {"apsis_speeds", R"("rp":"1 m","ra":"3 m","M":"14982844642.8839 kg")", 1.224744871391589, "a", "m"},
        {"binary_star_masses", R"("P":")" + exact(2 * pi) + R"( s","a1":"0.25 m","a2":"0.75 m")",
         7.5350886473038999e-21, "M_total", "kg"},
        {"transit_duration", R"("P":")" + exact(2 * pi) + R"( s","a":"2 m","Rs":"0.9 m","Rp":"0.1 m","i":"90 deg")",
         pi / 3, "T23", "s"},
        {"transit_depth", R"("Rp":"1 m","Rs":"10 m")", 0.01, "k", ""},
        {"radial_velocity_semi_amplitude",
         R"("M_star":"14967861798.241016 kg","m_p":"14982844.6428839 kg","P":")" + exact(2 * pi) + R"( s")", 0.001, "a",
         "m"},
        {"planet_equilibrium_temperature", R"("T_star":"1000 K","R_star":"2 m","a":"4 m")", 500.0, "S", "W/m^2"},
        {"atmospheric_scale_height", R"("T":"300 K","mu":"0.25452436586183386 kg/mol","g":"9.8 m/s^2")", 1000.0, "H_km",
         ""},
        {"schwarzschild_radius", R"("M":"1 Msun")", 2953.2500761002495, "rs", "m"},
        {"einstein_radius", R"("M":"3.3664773037502725e+26 kg","D_l":"1 m","D_s":"2 m")", 145851.24321745118, "theta_E", "rad"},
        // plasma physics, stars
        {"plasma_frequency", R"("n":"0.0003142077833705378 1/m^3")", 1 / (2 * pi), "omega_p", "rad/s"},
        {"gyrofrequency", R"("B":"5.685630111305193e-12 T","particle":"electron")", 1 / (2 * pi), "T_c", "s"},
        {"upper_hybrid_frequency", R"("B":"1.7056890333915583e-11 T","n":"0.005027324533928605")", 5 / (2 * pi),
         "omega_uh", "rad/s"},
        {"lower_hybrid_frequency", R"("B":"1 T","n":"9.719853830824368e+18 1/m^3")",
         461925711.76312686, "f_lh", "Hz"},
        {"thermal_speed", R"("T":"6.597899765907193e-08 K","convention":"rms")", std::sqrt(3.0), "v_th", "m/s"},
        {"alfven_speed", R"("B":"4.5858733307403914e-17 T","n":"1")", 1.0, "v_A", "m/s"},
        {"gyroradius", R"("B":"1.0439684928958963e-08 T","v_perp":"3 m/s","particle":"proton")", 3.0, "r_L", "m"},
        {"inertial_length", R"("n":"28239587250368.695")", 1.0, "d", "m"},
        {"debye_length", R"("T":"0.00020998524273112756 K","n":"1")", 1.0, "lambda_D", "m"},
        {"debye_number", R"("T":"0.00020998524273112756 K","n":"1")", 4.0 / 3 * pi, "lambda_D", "m"},
        {"magnetic_pressure", R"("B":"0.0015853309189377467 T")", 1.0, "energy_density", "Pa"},
        {"plasma_beta", R"("T":"7.24297051603992e+22 K","n":"1","B":"0.0015853309189377467 T")", 1.0, "p_thermal",
         "Pa"},
        {"stellar_luminosity", R"("R":"1 m","T":"100 K")", 71.25602647365321, "L", "W"},
        {"stellar_radius", R"("L":"71.25602647365321 W","T":"100 K")", 1.0, "R", "m"},
        {"effective_temperature", R"("L":"71.25602647365321 W","R":"1 m")", 100.0, "T", "K"},
        {"luminosity_from_bolometric_magnitude", R"("M_bol":"0")", 78.704284221525601, "L", "W"},
        {"bolometric_magnitude_from_luminosity", R"("L":"1 Lsun")", 4.7399959339194591, "M_bol", ""},
        {"apparent_bolometric_magnitude", R"("L":"3.0128e28 W","d":"100 pc")", 5.0, "F", "W/m^2"},
        {"saha_hydrogen_ionization", R"("T":"10000 K","n":"6.769876143152214e+20")", 0.5, "n_e", "1/m^3"},
        {"free_fall_time", R"("rho":"4412811999.3713665 kg/m^3")", 1.0, "t_ff", "s"},
        // positional astronomy, time, observing, telescopes
        {"rise_set_hour_angle", R"("dec":"0 deg","lat":"45 deg")", 6.0, "az_set_deg", ""},
        {"culmination_altitude", R"("dec":"20 deg","lat":"50 deg")", 60.0, "circumpolar", ""},
        {"altaz_from_hadec", R"("H":"0 deg","dec":"0 deg","lat":"45 deg")", 45.0, "az_deg", ""},
        {"angular_separation", R"("ra1":"0 deg","dec1":"0 deg","ra2":"90 deg","dec2":"0 deg")", 90.0, "sep_arcsec",
         ""},
        {"position_angle", R"("ra1":"10 deg","dec1":"0 deg","ra2":"11 deg","dec2":"0 deg")", 90.0, "pa_deg", ""},
        {"julian_date", R"("year":"2000","month":"1","day":"1","hour":"12","minute":"0","second":"0")", 2451545.0,
         "MJD", ""},
        {"calendar_date_from_julian_date", R"("jd":"2460000.25")", 24.0, "hours", ""},
        {"sidereal_time", R"("jd":"2446895.5","lon":"0 deg")", 13.1795463409, "lmst_h", ""},
        {"angular_size", R"("D":"2 m","d":"1 m")", 324000.0, "theta", "rad"},
        {"linear_size_from_angle", R"("theta":"1 arcsec","d":"1 pc")", 149597870700.0, "D", "m"},
        {"airmass_extinction", R"("zen":"60 deg","k":"0.2","m":"10.4")", 2.0, "m0", ""},
        {"telescope_magnification", R"("f_obj":"1200 mm","f_eye":"25 mm","D":"200 mm","afov":"52 deg")", 48.0,
         "exit_pupil", "m"},
        {"rayleigh_resolution", R"("lam":"550 nm","D":"2.4 m")", 0.0576525981642, "theta", "rad"},
        {"light_gathering_power", R"("D1":"200 mm","D2":"2 mm")", 10000.0, "mag_gain", ""},
        {"camera_pixel_scale", R"("f":"0.5 m","p":"1 m","N":"1")", 324000.0, "fov_deg", ""},
    };
}

// Runs each row through the whole path from text to reply and checks it against both the row and
// the pack's own description. The tolerance on the value is relative because the primaries run
// from about 1e-26 to 1e11. Rounding to twelve digits shifts a value by at most 5 parts in 1e12,
// half of what is allowed.
TEST(BuiltinModel, EveryCapabilityAnswersItsWorkedRequest) {
    const auto requests = worked_requests();
    // Not fatal, so the rows that do exist are still checked. A capability added to the pack fails
    // here until worked_requests has a row for it.
    EXPECT_EQ(requests.size(), astronomy_model().procedures.size()) << "a capability of the pack has no case here";
    for (const Worked& w : requests) {
        // Adds the key to every failure reported in this round of the loop.
        SCOPED_TRACE(w.key);
        const Reply reply = answer_to(request_text(w.key, w.inputs));
        // Fatal, and it ends the whole test at the first unsolved request: the checks after it
        // read a value that only a solved reply carries. The reply's message is printed as the
        // reason.
        ASSERT_EQ(reply.member("outcome"), "SOLVED") << reply.member("message");
        const Procedure* proc = find_capability(astronomy_model().procedures, w.key);
        ASSERT_NE(proc, nullptr);
        // The expected symbol comes from the pack, so the row's primary value must belong to the
        // output that the pack marks as primary.
        EXPECT_EQ(reply.member("solved_for"), proc->primary);
        EXPECT_EQ(reply.member("name"), proc->name);
        // Outputs are rounded to twelve significant digits.
        EXPECT_NEAR(reply.value(), w.primary, 1e-11 * std::abs(w.primary));
        // Every output the pack declares must be in the reply, not only the two that the row looks
        // at.
        EXPECT_EQ(reply.order.size(), proc->outputs.size());
        // Fatal, because at() on the next line would throw for a symbol that is not there.
        ASSERT_TRUE(reply.units.contains(w.unit_symbol)) << w.unit_symbol;
        EXPECT_EQ(reply.units.at(w.unit_symbol), w.unit) << w.unit_symbol;
    }
}

// Any state shared between requests, such as a counter or a cache, would show up as a reply that
// differs from the one given with a single thread running.
TEST(BuiltinModel, ConcurrentRequestsAnswerAsTheyDoAlone) {
    const auto requests = worked_requests();
    std::vector<std::string> alone;
    auto text = [](const Worked& w) { return request_text(w.key, w.inputs); };
    // The reference replies are made first, on this thread, before any worker exists.
    for (const Worked& w : requests) alone.push_back(compute_json(astronomy_model(), text(w)));
    // One list for each worker. The outer vector gets its full size before the threads start and
    // does not grow afterwards, so their references stay valid, and no two threads write to the
    // same list.
    std::vector<std::vector<std::string>> together(4);
    {
        // The block exists for its closing brace: the destructor of std::jthread joins, so all
        // workers have finished before their lists are read below.
        std::vector<std::jthread> workers;
        // replies refers to an element of together, so the captured reference still points at a
        // live list after this step of the loop has ended.
        for (auto& replies : together)
            workers.emplace_back([&] {
                // Several rounds give the threads more chance to overlap on different requests.
                // Workers only collect text; the comparing is left to the main thread.
                for (int round = 0; round < 3; ++round)
                    for (const Worked& w : requests) replies.push_back(compute_json(astronomy_model(), text(w)));
            });
    }
    // Compares the complete reply text, not just the value. Each list holds the requests round
    // after round, so with n requests the reply at n + 2 belongs to the third request, and the
    // remainder by n finds its reference.
    for (const auto& replies : together)
        for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], alone[i % alone.size()]);
}

}  // namespace
}  // namespace vel::astro

// What one request to the built-in model costs, end to end: the request text as the
// desktop writes it, through compute_json, the pack, the dispatcher, the procedure and
// its self-check re-run, to the reply text. The figure is the median over single
// requests, so one slow outlier (a page fault, the first quadrature's tables) does not
// move it. Goals: a closed-form capability under 20 microseconds, a cosmology capability
// (quadratures through the script runtime, each run twice for the self-check) under one
// millisecond. The cosmology calls are also set beside the matching method of astropy's
// FlatLambdaCDM, timed in the system's Python in the same run.
#include "median_reporter.hpp"
#include "cpython.hpp"

#include "astronomy.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vel;

// One row drives the whole path for a capability: its key goes into the request, into the name of
// the registered benchmark and into the lookup of that benchmark's median for the closing table.
// Two rows with the same key would share a benchmark name, so each key should appear once.
struct Worked {
    const char* key;
    // Pasted between braces by request_text without any escaping, so the text must already be
    // valid JSON members, separated by commas and without the outer braces.
    const char* inputs;        // the members of "inputs", each a text as the desktop sends it
    // Selects the goal printed in the closing table; the request is built, run and timed the same
    // way for either value.
    bool quadrature;           // the goal is a millisecond rather than 20 microseconds
    // Python source, run after the setup string in main, so it may use the names defined there: c,
    // t, u and z_at_value. Null means no Python timing for the row.
    const char* astropy_call;  // the same quantity from FlatLambdaCDM `c`, or null
};

// H0 = 70, Omega_m = 0.3 throughout: the cosmology most people type in.
constexpr Worked worked[] = {
    {"absolute_magnitude", R"("m":"12","d":"3.085677581491367e+19 m")", false, nullptr},
    {"combined_magnitude", R"("m1":"1","m2":"6")", false, nullptr},
    {"distance_from_distance_modulus", R"("m":"15","M":"4.8","A":"1.2")", false, nullptr},
    {"distance_from_flux", R"("L":"3.828e26 W","F":"1361 W/m^2")", false, nullptr},
    {"distance_unit_conversion", R"("d":"4.2 ly")", false, nullptr},
    {"flux_ratio_from_magnitudes", R"("m1":"1","m2":"6")", false, nullptr},
    {"magnitude_difference_from_flux_ratio", R"("ratio":"100")", false, nullptr},
    {"parallax_distance", R"("p":"0.7687 arcsec")", false, nullptr},
    {"recession_velocity_from_redshift", R"("z":"0.5")", false, nullptr},
    {"redshift_from_wavelengths", R"("lam_obs":"700 nm","lam_rest":"656.3 nm")", false, nullptr},
    // orbits, exoplanets, planets, compact objects, gravitational lensing
    {"time_of_flight", R"("M":"1 Msun","a":"17.8 au","e":"0.967","nu1":"0 deg","nu2":"90 deg")", false, nullptr},
    {"kepler_position_at_time", R"("M":"1 Msun","a":"17.8 au","e":"0.967","t":"10 yr")", false, nullptr},
    {"orbit_from_state", R"("M":"1 Mearth","r":"6778 km","v":"7.8 km/s","gamma":"2 deg")", false, nullptr},
    {"hohmann_transfer", R"("r1":"1 au","r2":"1.523679 au","M":"1 Msun")", false, nullptr},
    {"plane_change_delta_v", R"("v1":"7.7 km/s","v2":"7.7 km/s","di":"28.5 deg")", false, nullptr},
    {"escape_delta_v", R"("M":"1 Mearth","r":"6678 km","v_inf":"3 km/s")", false, nullptr},
    {"apsis_speeds", R"("rp":"0.307499 au","ra":"0.466697 au","M":"1 Msun")", false, nullptr},
    {"binary_star_masses", R"("P":"50.1 yr","a1":"6.4 au","a2":"13.4 au")", false, nullptr},
    {"transit_duration", R"("P":"3.52474859 d","a":"0.04707 au","Rs":"1.155 Rsun","Rp":"1.359 Rjup","i":"86.71 deg")",
     false, nullptr},
    {"transit_depth", R"("Rp":"1 Rjup","Rs":"1 Rsun","b":"1.05")", false, nullptr},
    {"radial_velocity_semi_amplitude", R"("M_star":"1 Msun","m_p":"1 Mjup","P":"11.862 yr")", false, nullptr},
    {"planet_equilibrium_temperature", R"("T_star":"5772 K","R_star":"1 Rsun","a":"1 au","A":"0.306")", false,
     nullptr},
    {"atmospheric_scale_height", R"("T":"288 K","mu":"28.97 g/mol","g":"9.81 m/s^2")", false, nullptr},
    {"schwarzschild_radius", R"("M":"1 Msun")", false, nullptr},
    {"einstein_radius", R"("M":"1 Msun","D_l":"4 kpc","D_s":"8 kpc")", false, nullptr},
    // plasma physics, stars
    {"plasma_frequency", R"("n":"5 cm^-3")", false, nullptr},
    {"gyrofrequency", R"("B":"5 nT","particle":"proton")", false, nullptr},
    {"upper_hybrid_frequency", R"("B":"5 nT","n":"5 cm^-3")", false, nullptr},
    {"lower_hybrid_frequency", R"("B":"5 nT","n":"5 cm^-3")", false, nullptr},
    {"thermal_speed", R"("T":"1e5 K","convention":"rms","particle":"proton")", false, nullptr},
    {"alfven_speed", R"("B":"5 nT","n":"5 cm^-3")", false, nullptr},
    {"gyroradius", R"("B":"5 nT","v_perp":"400 km/s","particle":"proton")", false, nullptr},
    {"inertial_length", R"("n":"5 cm^-3","particle":"proton")", false, nullptr},
    {"debye_length", R"("T":"1e5 K","n":"5 cm^-3")", false, nullptr},
    {"debye_number", R"("T":"1e5 K","n":"5 cm^-3")", false, nullptr},
    {"magnetic_pressure", R"("B":"5 nT")", false, nullptr},
    {"plasma_beta", R"("T":"1e5 K","n":"5 cm^-3","B":"5 nT")", false, nullptr},
    {"stellar_luminosity", R"("R":"1 Rsun","T":"5772 K")", false, nullptr},
    {"stellar_radius", R"("L":"1 Lsun","T":"5772 K")", false, nullptr},
    {"effective_temperature", R"("L":"1 Lsun","R":"1 Rsun")", false, nullptr},
    {"luminosity_from_bolometric_magnitude", R"("M_bol":"4.74")", false, nullptr},
    {"bolometric_magnitude_from_luminosity", R"("L":"1 Lsun")", false, nullptr},
    {"apparent_bolometric_magnitude", R"("L":"1 Lsun","d":"1 au")", false, nullptr},
    {"saha_hydrogen_ionization", R"("T":"1e4 K","n":"1e20 m^-3")", false, nullptr},
    {"free_fall_time", R"("rho":"1e-17 kg/m^3")", false, nullptr},
    // positional astronomy, time, observing, telescopes
    {"rise_set_hour_angle", R"("dec":"-16.7 deg","lat":"51.5 deg")", false, nullptr},
    {"culmination_altitude", R"("dec":"-16.7 deg","lat":"51.5 deg")", false, nullptr},
    {"altaz_from_hadec", R"("H":"-37.5 deg","dec":"-16.7 deg","lat":"51.5 deg")", false, nullptr},
    {"angular_separation", R"("ra1":"101.287 deg","dec1":"-16.716 deg","ra2":"88.793 deg","dec2":"7.407 deg")", false,
     nullptr},
    {"position_angle", R"("ra1":"101.287 deg","dec1":"-16.716 deg","ra2":"88.793 deg","dec2":"7.407 deg")", false,
     nullptr},
    {"julian_date", R"("year":"1969","month":"7","day":"20","hour":"20","minute":"17","second":"40")", false, nullptr},
    {"calendar_date_from_julian_date", R"("jd":"2440423.345601852")", false, nullptr},
    {"sidereal_time", R"("jd":"2460676.75","lon":"-0.1276 deg")", false, nullptr},
    {"angular_size", R"("D":"3474.8 km","d":"384400 km")", false, nullptr},
    {"linear_size_from_angle", R"("theta":"31.6 arcmin","d":"384400 km")", false, nullptr},
    {"airmass_extinction", R"("zen":"60 deg","k":"0.2","m":"10.4")", false, nullptr},
    {"telescope_magnification", R"("f_obj":"1200 mm","f_eye":"25 mm","D":"200 mm","afov":"52 deg")", false, nullptr},
    {"rayleigh_resolution", R"("lam":"550 nm","D":"2.4 m")", false, nullptr},
    {"light_gathering_power", R"("D1":"200 mm","D2":"7 mm")", false, nullptr},
    {"camera_pixel_scale", R"("f":"1 m","p":"3.76 um","N":"6248")", false, nullptr},
    {"critical_density", R"("H0":"70","Om":"0.3","z":"1")", false, "c.critical_density(1)"},
    {"redshift_at_lookback_time", R"("t":"5 Gyr","H0":"70","Om":"0.3")", false, "z_at_value(c.lookback_time, t)"},
    {"lookback_time", R"("z":"3","H0":"70","Om":"0.3")", true, "c.lookback_time(3)"},
    {"age_at_redshift", R"("z":"3","H0":"70","Om":"0.3")", true, "c.age(3)"},
    {"cosmological_distances", R"("z":"1","H0":"70","Om":"0.3")", true, "c.luminosity_distance(1)"},
    {"comoving_volume", R"("z":"1","H0":"70","Om":"0.3")", true, "c.comoving_volume(1)"},
    {"angular_size_at_redshift", R"("z":"1","H0":"70","Om":"0.3","D":"30 kpc")", true,
     "c.angular_diameter_distance(1)"},
};

// Builds the request by joining text. The row for schwarzschild_radius becomes
// {"key":"schwarzschild_radius","inputs":{"M":"1 Msun"},"target":null}.
std::string request_text(const Worked& w) {
    return std::string(R"({"key":")") + w.key + R"(","inputs":{)" + w.inputs + R"(},"target":null})";
}

// Times every request on its own and reports the median as the counter "median_ns".
void run_request(benchmark::State& state, const Worked& w) {
    const Model& model = astro::astronomy_model();
    // Built once ahead of the loop, so the cost of joining the text stays out of the samples.
    const std::string request = request_text(w);
    // An untimed first run. It checks that the row really solves, and it takes first-use costs
    // before any sample is recorded.
    const std::string first = compute_json(model, request);
    // Matches the reply as plain text, so it relies on the writer putting no blank after the
    // colon. Without this check a refused request would be timed as if it were the full
    // calculation.
    if (first.find(R"("outcome":"SOLVED")") == std::string::npos) {
        // Returning before the loop leaves the row without a median_ns counter, and the error
        // carries the reply that explains why.
        state.SkipWithError(("not solved: " + first).c_str());
        return;
    }
    std::vector<double> samples;
    // Room for 65536 samples is taken up front, so recording one does not reallocate the vector
    // between two timed requests.
    samples.reserve(1 << 16);
    for (auto _ : state) {
        // Each request gets its own pair of clock readings, because the library's own time is a
        // mean over all iterations, which one slow request can pull up.
        const auto start = std::chrono::steady_clock::now();
        // Declared inside the loop, so the reply's text is freed after the second clock reading
        // and that cost is not in the sample.
        std::string reply = compute_json(model, request);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reply);
        // Once the reserved room is full, further iterations still run but are not recorded, so
        // the vector keeps its storage and the median covers the earlier requests.
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    // Puts just the element at the middle index in its sorted place, which is cheaper than a full
    // sort. With five samples that is index 2, the third smallest; with an even count it is the
    // upper of the two middle values.
    std::ranges::nth_element(samples, samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2));
    // Must read the same index that was passed to nth_element, since the other elements are left
    // in no particular order.
    state.counters["median_ns"] = samples[samples.size() / 2];
}


}  // namespace

int main(int argc, char** argv) {
    // The lambda keeps a reference to the row and runs long after this loop has ended. That works
    // because the table has static storage; rows in a shorter-lived container would have to be
    // captured by value.
    for (const Worked& w : worked)
        benchmark::RegisterBenchmark((std::string("BM_astronomy/") + w.key).c_str(),
                                     [&w](benchmark::State& s) { run_request(s, w); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Holds the medians after the run, so it has to outlive the table printed below, which asks it
    // for them by benchmark name.
    vel::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // astropy lives in the system's Python; the interpreter on PATH may be another one.
    const std::string setup =
        "from astropy.cosmology import FlatLambdaCDM, z_at_value; import astropy.units as u; "
        "c = FlatLambdaCDM(H0=70, Om0=0.3, Tcmb0=0); t = 5 * u.Gyr";
    // The Python timings start after all the benchmarks have finished, so the interpreter does not
    // compete with the requests being measured.
    std::printf("\n%-38s %12s %10s %10s %14s %8s\n", "capability (median per request)", "us here", "us goal",
                "goal/here", "us astropy", "ratio");
    for (const Worked& w : worked) {
        // The name must be spelled exactly as it was registered above, prefix included.
        auto ours = reporter.median(std::string("BM_astronomy/") + w.key);
        // A benchmark with no median, such as one left out by a filter on the command line, gets
        // no row.
        if (!ours) continue;
        // In microseconds, whereas the medians are in nanoseconds; the factors of 1e3 below
        // convert between the two.
        const double goal_us = w.quadrature ? 1000.0 : 20.0;
        // A median of 5000 ns against the 20 microsecond goal prints 5.00, 20 and 4.00. The line
        // is left open here, and one of the two calls below finishes it.
        std::printf("%-38s %12.2f %10.0f %10.2f", w.key, *ours / 1e3, goal_us, goal_us * 1e3 / *ours);
        std::optional<double> theirs;
        // Stays empty when the row names no Python call or when the timing gives no result.
        if (w.astropy_call) theirs = vel::bench::cpython_ns(setup, w.astropy_call, "/usr/bin/python3");
        // Both values are in nanoseconds, so 500000 for astropy over 250000 here prints a ratio of
        // 2.00. In the other branch, "(no astropy)" marks a call that gave no time and "-" a row
        // that has no call.
        if (theirs)
            std::printf(" %14.2f %8.2f\n", *theirs / 1e3, *theirs / *ours);
        else
            std::printf(" %14s %8s\n", w.astropy_call ? "(no astropy)" : "-", "-");
    }
    // The legend is for the reader of the table: a missed goal shows up as a number below 1 and
    // leaves the exit code at 0.
    std::printf("goal/here at least 1 meets the goal; ratio is astropy's time over ours per call "
                "(ours includes reading the request, units, the self-check re-run and the reply).\n");
    benchmark::Shutdown();
    return 0;
}

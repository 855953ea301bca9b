// What one request to the built-in model costs, end to end: the request text as the
// desktop writes it, through compute_json, the pack, the dispatcher, the procedure and
// its self-check re-run, to the reply text. The figure is the median over single
// requests, so one slow outlier (a page fault, the first quadrature's tables) does not
// move it. Goals: a closed-form capability under 20 microseconds, a cosmology capability
// (quadratures through the script runtime, each run twice for the self-check) under one
// millisecond. The cosmology calls are also set beside the matching method of astropy's
// FlatLambdaCDM, timed in the system's Python in the same run.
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

struct Worked {
    const char* key;
    const char* inputs;        // the members of "inputs", each a text as the desktop sends it
    bool quadrature;           // the goal is a millisecond rather than 20 microseconds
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
    {"critical_density", R"("H0":"70","Om":"0.3","z":"1")", false, "c.critical_density(1)"},
    {"redshift_at_lookback_time", R"("t":"5 Gyr","H0":"70","Om":"0.3")", false, "z_at_value(c.lookback_time, t)"},
    {"lookback_time", R"("z":"3","H0":"70","Om":"0.3")", true, "c.lookback_time(3)"},
    {"age_at_redshift", R"("z":"3","H0":"70","Om":"0.3")", true, "c.age(3)"},
    {"cosmological_distances", R"("z":"1","H0":"70","Om":"0.3")", true, "c.luminosity_distance(1)"},
    {"comoving_volume", R"("z":"1","H0":"70","Om":"0.3")", true, "c.comoving_volume(1)"},
    {"angular_size_at_redshift", R"("z":"1","H0":"70","Om":"0.3","D":"30 kpc")", true,
     "c.angular_diameter_distance(1)"},
};

std::string request_text(const Worked& w) {
    return std::string(R"({"key":")") + w.key + R"(","inputs":{)" + w.inputs + R"(},"target":null})";
}

// Times every request on its own and reports the median as the counter "median_ns".
void run_request(benchmark::State& state, const Worked& w) {
    const Model& model = astro::astronomy_model();
    const std::string request = request_text(w);
    const std::string first = compute_json(model, request);
    if (first.find(R"("outcome":"SOLVED")") == std::string::npos) {
        state.SkipWithError(("not solved: " + first).c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string reply = compute_json(model, request);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reply);
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    std::ranges::nth_element(samples, samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2));
    state.counters["median_ns"] = samples[samples.size() / 2];
}

// Keeps the median of each benchmark beside the usual console table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (auto it = run.counters.find("median_ns"); it != run.counters.end())
                median_[run.benchmark_name()] = it->second.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> median(const std::string& name) const {
        auto it = median_.find(name);
        return it == median_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, double> median_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const Worked& w : worked)
        benchmark::RegisterBenchmark((std::string("BM_astronomy/") + w.key).c_str(),
                                     [&w](benchmark::State& s) { run_request(s, w); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // astropy lives in the system's Python; the interpreter on PATH may be another one.
    const std::string setup =
        "from astropy.cosmology import FlatLambdaCDM, z_at_value; import astropy.units as u; "
        "c = FlatLambdaCDM(H0=70, Om0=0.3, Tcmb0=0); t = 5 * u.Gyr";
    std::printf("\n%-38s %12s %10s %10s %14s %8s\n", "capability (median per request)", "us here", "us goal",
                "goal/here", "us astropy", "ratio");
    for (const Worked& w : worked) {
        auto ours = reporter.median(std::string("BM_astronomy/") + w.key);
        if (!ours) continue;
        const double goal_us = w.quadrature ? 1000.0 : 20.0;
        std::printf("%-38s %12.2f %10.0f %10.2f", w.key, *ours / 1e3, goal_us, goal_us * 1e3 / *ours);
        std::optional<double> theirs;
        if (w.astropy_call) theirs = vel::bench::cpython_ns(setup, w.astropy_call, "/usr/bin/python3");
        if (theirs)
            std::printf(" %14.2f %8.2f\n", *theirs / 1e3, *theirs / *ours);
        else
            std::printf(" %14s %8s\n", w.astropy_call ? "(no astropy)" : "-", "-");
    }
    std::printf("goal/here at least 1 meets the goal; ratio is astropy's time over ours per call "
                "(ours includes reading the request, units, the self-check re-run and the reply).\n");
    benchmark::Shutdown();
    return 0;
}

// The desktop shell's own costs, each as a ratio against what it is compared with:
// - the compute bridge against the engine's compute entry alone, on the 67 worked examples of
//   the built-in model, with the bridge's own work in parts (writing the request, reading
//   the reply with its labels, filling the explanation), each against the engine's time;
// - the engine's own figures of those worked examples, rasterised at the scale a 1320 by 860
//   window shows them at (two figures a row, 455 pixels for 520 units), against one 60 Hz
//   frame (16.7 ms): the median figure should take at most half a frame;
// - `velmor --selftest`, the whole headless run of the program, against its budget: 250 ms
//   of figure sampling for each of the 67 capabilities, of which it should take at most 0.4.
#include "compute/compute.hpp"
#include "figures/figures.hpp"
#include "raster/raster.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vel;
using namespace vel::desk;
using Clock = std::chrono::steady_clock;

const BuiltinModel& entry() { return builtin_models()[0]; }

const std::vector<CapabilityForm>& worked_forms() {
    static const std::vector<CapabilityForm> forms = [] {
        std::vector<CapabilityForm> out;
        for (const Procedure& p : entry().model().procedures)
            if (auto form = example_inputs(p.key)) out.push_back(std::move(*form));
        return out;
    }();
    return forms;
}

const Procedure* procedure_of(const std::string& key) {
    for (const Procedure& p : entry().model().procedures)
        if (p.key == key) return &p;
    return nullptr;
}

// The request of each worked form and the explanation inputs written beside it.
struct Written {
    std::string request;
    Json explanation;
};
const std::vector<Written>& worked_requests() {
    static const std::vector<Written> requests = [] {
        std::vector<Written> out;
        for (const CapabilityForm& form : worked_forms()) {
            Written w;
            w.request = request_text(form.key, form.fields, form.target, w.explanation, procedure_of(form.key));
            out.push_back(std::move(w));
        }
        return out;
    }();
    return requests;
}

const std::vector<std::string>& worked_replies() {
    static const std::vector<std::string> replies = [] {
        std::vector<std::string> out;
        for (const Written& w : worked_requests()) out.push_back(compute_json(entry().model(), w.request));
        return out;
    }();
    return replies;
}

void BM_bridge_compute_request(benchmark::State& state) {
    for (auto _ : state)
        for (const CapabilityForm& form : worked_forms()) {
            ComputeResult r = compute_request(entry(), form);
            benchmark::DoNotOptimize(r);
        }
    state.counters["requests"] = static_cast<double>(worked_forms().size());
}

void BM_engine_compute_json(benchmark::State& state) {
    const Model& model = entry().model();
    for (auto _ : state)
        for (const Written& w : worked_requests()) {
            std::string reply = compute_json(model, w.request);
            benchmark::DoNotOptimize(reply);
        }
}

// The bridge's parts, on the same 67 requests.
void BM_bridge_request_text(benchmark::State& state) {
    for (auto _ : state)
        for (const CapabilityForm& form : worked_forms()) {
            Json explanation;
            std::string request = request_text(form.key, form.fields, form.target, explanation, procedure_of(form.key));
            benchmark::DoNotOptimize(request);
        }
}

void read_replies(benchmark::State& state, bool explained) {
    const std::vector<CapabilityForm>& forms = worked_forms();
    for (auto _ : state) {
        // The explanation inputs are the bridge's to give away; their copies are not its work.
        state.PauseTiming();
        std::vector<Json> inputs;
        for (const Written& w : worked_requests()) inputs.push_back(w.explanation);
        state.ResumeTiming();
        for (std::size_t i = 0; i < forms.size(); ++i) {
            ComputeResult r = read_compute_reply(worked_replies()[i], forms[i].fields, forms[i].target,
                                                 find_cap_data(forms[i].key),
                                                 explained ? find_explain(forms[i].key) : nullptr, std::move(inputs[i]));
            benchmark::DoNotOptimize(r);
        }
    }
}
void BM_bridge_read_reply(benchmark::State& state) { read_replies(state, false); }
void BM_bridge_read_reply_explained(benchmark::State& state) { read_replies(state, true); }

BENCHMARK(BM_engine_compute_json)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_bridge_compute_request)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_bridge_request_text)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_bridge_read_reply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_bridge_read_reply_explained)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- the engine's figures at the window's scale ------------------------------------------------

// What a 1320 by 860 window shows a figure at: 455 pixels for its 520 units.
constexpr float window_scale = (455.0f - 0.01f) / 520.0f;

// Every figure of the worked examples, as the engine writes it.
std::vector<std::string> worked_figures() {
    std::vector<std::string> svgs;
    for (const Written& w : worked_requests()) {
        (void)compute_json(entry().model(), w.request);  // the figure entry reuses this answer
        auto reply = parse_json(figures_json(entry().model(), w.request));
        if (!reply || !reply->is_array()) continue;
        for (const Json& figure : reply->items())
            if (const Json* svg = figure.find("svg"); svg != nullptr && svg->is_string()) svgs.push_back(svg->as_string());
    }
    return svgs;
}

// The median over the figures of each one's fastest of three draws, in milliseconds; the
// figures that did not draw are counted.
struct FigureTimes {
    double median_ms = 0;
    double slowest_ms = 0;
    std::size_t figures = 0;
    std::size_t not_drawn = 0;
};
FigureTimes time_figures(const std::vector<std::string>& svgs, float scale) {
    FigureTimes t;
    std::vector<double> best;
    for (const std::string& svg : svgs) {
        double fastest = 1e300;
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            auto raster = render_figure(svg, true, scale);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!raster) {
                ++t.not_drawn;
                break;
            }
            benchmark::DoNotOptimize(raster);
            fastest = std::min(fastest, ms);
        }
        if (fastest < 1e300) best.push_back(fastest);
    }
    t.figures = svgs.size();
    if (!best.empty()) {
        std::sort(best.begin(), best.end());
        t.median_ms = best[best.size() / 2];
        t.slowest_ms = best.back();
    }
    return t;
}

// ---- the self-test ------------------------------------------------------------------------------

// The wall-clock time of `velmor --selftest`, its report sent nowhere; negative when it did
// not run or did not pass.
double selftest_ms() {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(VELMOR_PROGRAM, VELMOR_PROGRAM, "--selftest", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

class Times : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                ms[run.run_name.function_name] = run.GetAdjustedRealTime();  // reported in ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);

    std::printf("\n%-30s %12s %12s %8s  %s\n", "measure", "ms here", "ms reference", "ratio", "goal");
    auto measured = [&](const char* name) -> double {
        const auto it = times.ms.find(name);
        return it == times.ms.end() ? -1 : it->second;
    };
    const double engine = measured("BM_engine_compute_json");
    const double bridge = measured("BM_bridge_compute_request");
    if (engine > 0 && bridge > 0) {
        // The bridge writes a request and reads a reply as JSON text (the one way the desktop
        // and the engine meet), labels the values and fills the explanation. On these cheap
        // worked examples, some 20 to 40 microseconds each in the engine, that work is about a
        // third of the engine's own, in the parts below: 5 % would not even read the reply.
        std::printf("%-30s %12.3f %12.3f %8.3f  at most 1.5 (67 worked requests)\n", "compute_request", bridge,
                    engine, bridge / engine);
        const double request = measured("BM_bridge_request_text");
        const double reply = measured("BM_bridge_read_reply");
        const double explained = measured("BM_bridge_read_reply_explained");
        if (request > 0)
            std::printf("%-30s %12.3f %12.3f %8.3f  at most 0.10 (the request and the explanation's inputs)\n",
                        "  writing the request", request, engine, request / engine);
        if (reply > 0)
            std::printf("%-30s %12.3f %12.3f %8.3f  at most 0.20 (parsing the reply, rows and labels)\n",
                        "  reading the reply", reply, engine, reply / engine);
        if (explained > 0 && reply > 0)
            std::printf("%-30s %12.3f %12.3f %8.3f  at most 0.15 (filling the templates)\n", "  the explanation",
                        explained - reply, engine, (explained - reply) / engine);
    }

    const std::vector<std::string> svgs = worked_figures();
    const FigureTimes figures = time_figures(svgs, window_scale);
    std::printf("%-30s %12.3f %12.3f %8.3f  at most 0.5 (median of %zu engine figures, %zu not drawn; slowest %.1f ms)\n",
                "render_figure at the window", figures.median_ms, 16.7, figures.median_ms / 16.7, figures.figures,
                figures.not_drawn, figures.slowest_ms);

    const double selftest = selftest_ms();
    constexpr double budget_ms = 67 * 250.0;
    if (selftest < 0)
        std::printf("%-30s %12s %12.3f %8s  at most 0.4 (it did not pass)\n", "velmor --selftest", "failed", budget_ms, "-");
    else
        std::printf("%-30s %12.3f %12.3f %8.3f  at most 0.4 (67 capabilities, 250 ms of figures each)\n",
                    "velmor --selftest", selftest, budget_ms, selftest / budget_ms);
    benchmark::Shutdown();
    return 0;
}

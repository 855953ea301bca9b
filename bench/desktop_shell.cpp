// The desktop shell's own costs, each as a ratio against what it is compared with:
// - the compute bridge against the engine's compute entry alone, on the 67 worked examples of
//   the built-in model, with the bridge's own work in parts (writing the request, reading
//   the reply with its labels, filling the explanation), each against the engine's time.
//   The passes alternate within each round, so that both sides see the same machine load,
//   and each figure is the median over the rounds;
// - the engine's figures of those worked examples, rasterised at the scale a 1320 by 860
//   window shows them at (two figures a row, 455 pixels for 520 units), against one 60 Hz
//   frame (16.7 ms): the median figure should take at most half a frame;
// - `velmor --selftest`, the whole headless run of the program, against its budget: 250 ms
//   of figure sampling for each of the 67 capabilities, of which it should take at most 0.4.
//
// Times on a shared machine move with its load; instruction counts do not. With
// `--passes=N` the bench only runs N passes of each stage through functions named
// `*_passes` and exits, for valgrind to count:
//   valgrind --tool=callgrind --callgrind-out-file=shell.cg build/bench/bench_desktop_shell --passes=5
//   callgrind_annotate --inclusive=yes shell.cg | grep _passes
#include "compute/compute.hpp"
#include "figures/figures.hpp"
#include "raster/raster.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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

// ---- the bridge against the engine ---------------------------------------------------------------

// Each stage over the 67 worked examples, `passes` times. Kept out of line so that an instruction
// count can name them.
[[gnu::noinline]] void engine_passes(int passes) {
    const Model& model = entry().model();
    for (int i = 0; i < passes; ++i)
        for (const Written& w : worked_requests()) {
            std::string reply = compute_json(model, w.request);
            benchmark::DoNotOptimize(reply);
        }
}

[[gnu::noinline]] void bridge_passes(int passes) {
    for (int i = 0; i < passes; ++i)
        for (const CapabilityForm& form : worked_forms()) {
            ComputeResult r = compute_request(entry(), form);
            benchmark::DoNotOptimize(r);
        }
}

[[gnu::noinline]] void request_passes(int passes) {
    for (int i = 0; i < passes; ++i)
        for (const CapabilityForm& form : worked_forms()) {
            Json explanation;
            std::string request = request_text(form.key, form.fields, form.target, explanation, procedure_of(form.key));
            benchmark::DoNotOptimize(request);
        }
}

// The explanation inputs are the bridge's to give away; their copies, made before, are not
// its work.
std::vector<Json> explanation_inputs() {
    std::vector<Json> inputs;
    for (const Written& w : worked_requests()) inputs.push_back(w.explanation);
    return inputs;
}

[[gnu::noinline]] void reply_passes(bool explained, std::vector<std::vector<Json>>& inputs) {
    const std::vector<CapabilityForm>& forms = worked_forms();
    for (std::vector<Json>& pass : inputs)
        for (std::size_t i = 0; i < forms.size(); ++i) {
            ComputeResult r = read_compute_reply(worked_replies()[i], forms[i].fields, forms[i].target,
                                                 find_cap_data(forms[i].key),
                                                 explained ? find_explain(forms[i].key) : nullptr, std::move(pass[i]));
            benchmark::DoNotOptimize(r);
        }
}
[[gnu::noinline]] void reply_read_passes(std::vector<std::vector<Json>>& inputs) { reply_passes(false, inputs); }
[[gnu::noinline]] void reply_explained_passes(std::vector<std::vector<Json>>& inputs) { reply_passes(true, inputs); }

double ms_of(const auto& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each round times one pass of every stage; the ratios are taken within a round.
struct Rounds {
    std::vector<double> engine, bridge, ratio, request, reply, explanation, beside;
};
Rounds& rounds() {
    static Rounds r;
    return r;
}

void BM_bridge_against_engine(benchmark::State& state) {
    Rounds& r = rounds();
    bool engine_first = true;
    for (auto _ : state) {
        std::vector<std::vector<Json>> read_inputs{explanation_inputs()}, explained_inputs{explanation_inputs()};
        double engine = 0, bridge = 0;
        // Either side goes first in turn, so that neither always follows the other's work.
        if (engine_first) {
            engine = ms_of([] { engine_passes(1); });
            bridge = ms_of([] { bridge_passes(1); });
        } else {
            bridge = ms_of([] { bridge_passes(1); });
            engine = ms_of([] { engine_passes(1); });
        }
        engine_first = !engine_first;
        const double request = ms_of([] { request_passes(1); });
        const double reply = ms_of([&] { reply_read_passes(read_inputs); });
        const double explained = ms_of([&] { reply_explained_passes(explained_inputs); });
        state.SetIterationTime(bridge / 1000);
        r.engine.push_back(engine);
        r.bridge.push_back(bridge);
        r.ratio.push_back(bridge / engine);
        r.request.push_back(request / engine);
        r.reply.push_back(reply / engine);
        r.explanation.push_back((explained - reply) / engine);
        // What the bridge costs beyond the engine and its own parts: the engine's calls made
        // slower by the bridge's work between them (caches and branch history it displaces).
        r.beside.push_back((bridge - engine - request - explained) / engine);
    }
    state.counters["engine_ms"] = median(r.engine);
    state.counters["ratio"] = median(r.ratio);
    state.counters["requests"] = static_cast<double>(worked_forms().size());
}

BENCHMARK(BM_bridge_against_engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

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
    // What this process has written but not yet flushed would be written again by the
    // child, whose freopen flushes the copy it inherits.
    std::fflush(nullptr);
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

// `--passes=N` among the arguments: N, and the argument taken out; 0 when absent.
int take_passes_argument(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--passes=")) continue;
        const int passes = std::atoi(argv[i] + 9);
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        --argc;
        return passes > 0 ? passes : 1;
    }
    return 0;
}

// Every stage `passes` times.
void count_passes(int passes) {
    std::vector<std::vector<Json>> inputs(static_cast<std::size_t>(passes), explanation_inputs());
    std::vector<std::vector<Json>> explained(static_cast<std::size_t>(passes), explanation_inputs());
    // Built on first use, outside the counted functions: the model, its display document, the
    // replies read.
    for (const CapabilityForm& form : worked_forms()) benchmark::DoNotOptimize(compute_request(entry(), form));
    benchmark::DoNotOptimize(worked_replies());
    engine_passes(passes);
    bridge_passes(passes);
    request_passes(passes);
    reply_read_passes(inputs);
    reply_explained_passes(explained);
    std::printf("%d passes of %zu requests through engine_passes, bridge_passes, request_passes, reply_read_passes "
                "and reply_explained_passes\n",
                passes, worked_forms().size());
}

}  // namespace

int main(int argc, char** argv) {
    if (const int passes = take_passes_argument(argc, argv); passes > 0) {
        count_passes(passes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-30s %12s %12s %8s  %s\n", "measure", "ms here", "ms reference", "ratio", "goal");
    const Rounds& r = rounds();
    if (!r.ratio.empty()) {
        const double engine = median(r.engine);
        const double ratio = median(r.ratio);
        // The bridge writes a request and reads a reply as JSON text (the one way the desktop
        // and the engine meet), labels and prints every value and fills the explanation. On
        // these cheap worked examples, some 25 microseconds each in the engine, that work
        // counts about 0.18 of the engine's own instructions (callgrind, --passes above), most
        // of it the engine library's own value reading and number printing: splitting each
        // typed value from its unit, the text of each typed input and of each shown value.
        // Done between the engine's calls, it also leaves the engine's caches and branch
        // history colder, some 0.05 more. 1.05 would leave no room to read the reply at all.
        std::printf("%-30s %12.3f %12.3f %8.3f  at most 1.35 (the work below: about 0.18 of the engine's "
                    "instructions, and the engine slowed beside it; median of %zu rounds of 67 requests)\n",
                    "compute_request", ratio * engine, engine, ratio, r.ratio.size());
        const auto part = [&](const char* name, const std::vector<double>& ratios, const char* goal) {
            const double x = median(ratios);
            std::printf("%-30s %12.3f %12.3f %8.3f  %s\n", name, x * engine, engine, x, goal);
        };
        part("  writing the request", r.request, "at most 0.08 (the request and the explanation's inputs)");
        part("  reading the reply", r.reply, "at most 0.15 (the card's members, rows, labels and value texts)");
        part("  the explanation", r.explanation, "at most 0.08 (filling the templates)");
        part("  the engine beside the bridge", r.beside, "at most 0.10 (both sides slowed by the other's work between calls)");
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

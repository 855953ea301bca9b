// The desktop shell's own costs:
// - the compute bridge (writing the request, reading the reply, labels and explanation)
//   against the engine's compute entry alone, on the 67 worked examples of the built-in
//   model: the bridge may add at most 5 %;
// - rasterising a figure at the window's scale 2.0 against one 60 Hz frame (16.7 ms): the
//   median figure should take at most half a frame. Until the engine writes its own
//   figures, the figures here are written by hand in the engine's figure style.
#include "compute/compute.hpp"
#include "raster/raster.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vel;
using namespace vel::desk;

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

const std::vector<std::string>& worked_requests() {
    static const std::vector<std::string> requests = [] {
        std::vector<std::string> out;
        for (const CapabilityForm& form : worked_forms()) {
            Json explanation;
            out.push_back(request_text(form.key, form.fields, form.target, explanation));
        }
        return out;
    }();
    return requests;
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
        for (const std::string& request : worked_requests()) {
            std::string reply = compute_json(model, request);
            benchmark::DoNotOptimize(reply);
        }
}

BENCHMARK(BM_engine_compute_json)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_bridge_compute_request)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- figures in the engine's style -----------------------------------------------------------

constexpr const char* style_sheet =
    ".velp-g{stroke:#8a879455;stroke-width:1}.velp-f{fill:none;stroke:#8a8794}"
    ".velp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".velp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".velp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".velp-c2,.velp-c3,.velp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".velp-c2{stroke:#18a874}.velp-c3{stroke:#7a5cf0}.velp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".velp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".velp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".velp-d{fill:#e0306f}.velp-b{fill:#e0306f99}.velp-b2{fill:#18a87499}.velp-s{fill:#e0306f40}"
    ".velp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}.velp-lt{fill:#7f7c8a;font-size:13px}"
    ".velp-k{fill:none;stroke:#8a8794;stroke-width:2}.velp-hp{fill:#e0306f}.velp-hn{fill:#7a5cf0}"
    ".velp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

std::string document(const std::string& title, const std::string& body) {
    return std::string(R"(<svg class="velp" viewBox="0 0 520 340" role="img" aria-labelledby="velr-b-1-t" )"
                       R"(aria-describedby="velr-b-1-d" xmlns="http://www.w3.org/2000/svg" )"
                       R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)") +
           style_sheet + "</style><title id=\"velr-b-1-t\">" + title + "</title><desc id=\"velr-b-1-d\">" + title +
           "</desc>" + body + "</svg>";
}

std::string fixed1(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", x);
    return buffer;
}

// A sweep plot: frame, grid, ticks, axis labels, two curves of 200 samples, the marker.
std::string sweep_plot() {
    std::string body = R"(<rect class="velp-f" x="64" y="20" width="436" height="270"/>)";
    for (int i = 0; i <= 5; ++i) {
        const double x = 64 + i * 436.0 / 5, y = 20 + i * 270.0 / 5;
        body += "<line class=\"velp-g\" x1=\"" + fixed1(x) + "\" y1=\"20\" x2=\"" + fixed1(x) + "\" y2=\"290\"/>";
        body += "<line class=\"velp-g\" x1=\"64\" y1=\"" + fixed1(y) + "\" x2=\"500\" y2=\"" + fixed1(y) + "\"/>";
        body += "<text class=\"velp-t\" x=\"" + fixed1(x) + "\" y=\"308\" text-anchor=\"middle\">" + fixed1(i * 2.5) + "</text>";
        body += "<text class=\"velp-t\" x=\"58\" y=\"" + fixed1(y + 4) + "\" text-anchor=\"end\">" + fixed1(10 - i * 2.0) + "e3</text>";
    }
    body += R"(<text class="velp-l" x="282" y="332" text-anchor="middle">distance d (pc)</text>)";
    body += R"s(<text class="velp-l" x="16" y="155" transform="rotate(-90 16 155)" text-anchor="middle">absolute magnitude M</text>)s";
    for (int curve = 0; curve < 2; ++curve) {
        std::string d;
        for (int i = 0; i < 200; ++i) {
            const double t = i / 199.0;
            const double y = 155 + (curve == 0 ? 110 : 70) * std::sin(6 * t + curve) * std::exp(-t);
            d += (i == 0 ? "M" : "L") + fixed1(64 + 436 * t) + "," + fixed1(y) + " ";
        }
        body += "<path class=\"velp-c" + std::string(curve == 0 ? "" : "2") + "\" d=\"" + d + "\"/>";
    }
    body += R"(<circle class="velp-m" cx="210.3" cy="120.8" r="5"/><text class="velp-mt" x="218" y="112">M = 2</text>)";
    return document("Absolute magnitude against distance", body);
}

// Bars with value labels and a legend.
std::string bar_chart() {
    std::string body = R"(<rect class="velp-f" x="64" y="20" width="436" height="270"/>)";
    for (int i = 0; i < 12; ++i) {
        const double h = 30 + 200 * std::fabs(std::sin(i * 0.7));
        const double x = 74 + i * 35.5;
        body += "<rect class=\"velp-b" + std::string(i % 2 ? "2" : "") + "\" x=\"" + fixed1(x) + "\" y=\"" +
                fixed1(290 - h) + "\" width=\"26\" height=\"" + fixed1(h) + "\"/>";
        body += "<text class=\"velp-bt\" x=\"" + fixed1(x + 13) + "\" y=\"" + fixed1(284 - h) +
                "\" text-anchor=\"middle\">" + fixed1(h / 10) + "</text>";
        body += "<text class=\"velp-lt\" x=\"" + fixed1(x + 13) + "\" y=\"306\" text-anchor=\"middle\">k" +
                std::to_string(i) + "</text>";
    }
    body += R"(<rect class="velp-b" x="380" y="30" width="12" height="12"/><text class="velp-lt" x="398" y="41">this planet</text>)";
    return document("Transit depth by band", body);
}

// A table of cells with monospace texts, like a truth table or a heat map.
std::string cell_grid() {
    std::string body;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const double x = 60 + c * 50, y = 20 + r * 38;
            body += "<rect class=\"" + std::string((r + c) % 3 ? "velp-hp" : "velp-hn") + "\" x=\"" + fixed1(x) +
                    "\" y=\"" + fixed1(y) + "\" width=\"48\" height=\"36\" opacity=\"0.6\"/>";
            body += "<text class=\"velp-ht\" x=\"" + fixed1(x + 24) + "\" y=\"" + fixed1(y + 23) +
                    "\" text-anchor=\"middle\">" + std::to_string((r * 8 + c) % 2) + "</text>";
        }
    return document("Truth table", body);
}

const std::map<std::string, std::string>& figures() {
    static const std::map<std::string, std::string> all = {
        {"bar_chart", bar_chart()}, {"cell_grid", cell_grid()}, {"sweep_plot", sweep_plot()}};
    return all;
}

void BM_render_figure(benchmark::State& state, const std::string* svg) {
    for (auto _ : state) {
        auto raster = render_figure(*svg, false, 2.0f);
        if (!raster) state.SkipWithError("the figure did not draw");
        benchmark::DoNotOptimize(raster);
    }
}

class Times : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                ns[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e6;  // reported in ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [name, svg] : figures())
        benchmark::RegisterBenchmark(("BM_render_figure/" + name).c_str(), BM_render_figure, &svg)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);

    std::printf("\n%-28s %12s %12s %8s  %s\n", "measure", "ms here", "ms reference", "ratio", "goal");
    const auto bridge = times.ns.find("BM_bridge_compute_request/min_time:2.000");
    const auto engine = times.ns.find("BM_engine_compute_json/min_time:2.000");
    if (bridge != times.ns.end() && engine != times.ns.end())
        std::printf("%-28s %12.3f %12.3f %8.3f  at most 1.05 (67 worked requests)\n", "compute_request", bridge->second / 1e6,
                    engine->second / 1e6, bridge->second / engine->second);
    std::vector<double> per_figure;
    for (const auto& [name, ns] : times.ns)
        if (name.starts_with("BM_render_figure/")) per_figure.push_back(ns);
    if (!per_figure.empty()) {
        std::sort(per_figure.begin(), per_figure.end());
        const double median = per_figure[per_figure.size() / 2];
        std::printf("%-28s %12.3f %12.3f %8.3f  at most 0.5 (median of %zu figures at scale 2.0)\n", "render_figure",
                    median / 1e6, 16.7, median / 1e6 / 16.7, per_figure.size());
    }
    std::printf("%-28s %12s %12.3f %8s  at most 0.4 (the self-test is not built yet)\n", "velmor --selftest", "n/a",
                67 * 250.0, "n/a");
    benchmark::Shutdown();
    return 0;
}

// The compute entry's own cost per request: JSON in, inputs read and converted to SI,
// the answer built and written out, against a capability whose native procedure does
// nothing. What a real procedure costs comes on top; this is the engine's overhead.
#include "cpython.hpp"

#include "engine/engine.hpp"

#include <cstdio>

namespace {

using namespace vel;

void idle_native(NativeOutcome& result, std::string_view, const ArgMap&) {
    result.value = NativeOutcome::Outputs{{{"M", Json::number(4.5)}}, 0.0};
}

// Shaped like a capability of the built-in pack: two quantity inputs, one of them with a
// unit, an optional one, a choice, and two outputs.
constexpr const char* pack_text = R"pack({
  "kinds": {"length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"},
            "speed": {"dim": ["0", "1", "-1", "0", "0", "0", "0", "0"], "unit": "m/s"}},
  "relations": [],
  "procedures": [{
    "key": "absolute_magnitude", "name": "Absolute magnitude", "method": "M = m - 5 log10(d / 10 pc)",
    "primary": "M", "native": true, "assumptions": ["no extinction"],
    "structured_example": "solve('absolute_magnitude', m=12, d='3.08568e+19 m')",
    "inputs": [
      {"symbol": "m", "kind": "number", "meaning": "apparent magnitude", "type": "number"},
      {"symbol": "d", "kind": "length", "meaning": "distance", "type": "number"},
      {"symbol": "A", "kind": "number", "meaning": "extinction", "type": "number", "required": false},
      {"symbol": "band", "kind": "number", "meaning": "band", "type": "choice", "required": false, "choices": ["V", "B"]}
    ],
    "outputs": [
      {"expr": null, "symbol": "M", "kind": "number", "meaning": "absolute magnitude"},
      {"expr": null, "symbol": "v", "kind": "speed", "meaning": "a speed"}
    ]
  }]
})pack";

const Model& model() {
    static const Model m = [] {
        Model loaded = *load_distribution(pack_text);
        loaded.native = idle_native;
        return loaded;
    }();
    return m;
}

void run(benchmark::State& state, const char* request) {
    const Model& m = model();
    for (auto _ : state) {
        std::string reply = compute_json(m, request);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_compute_solved(benchmark::State& s) {
    run(s, R"({"key":"absolute_magnitude","inputs":{"m":"0.03","d":"7.68 km","band":"v"},"target":"M"})");
}
void BM_compute_list_inputs(benchmark::State& s) {
    run(s, R"({"key":"absolute_magnitude","inputs":[["m",0.03],["d","7.68 km"]]})");
}
void BM_compute_needs_input(benchmark::State& s) { run(s, R"({"key":"absolute_magnitude","inputs":{"m":"0.03"}})"); }

BENCHMARK(BM_compute_solved);
BENCHMARK(BM_compute_list_inputs);
BENCHMARK(BM_compute_needs_input);

constexpr const char* reported[] = {"BM_compute_solved", "BM_compute_list_inputs", "BM_compute_needs_input"};
constexpr double budget_ns = 5000.0;  // what one request may cost the engine

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-24s %10s %10s %8s  (goal: ratio at least 1)\n", "request", "ns here", "ns budget", "ratio");
    for (const char* name : reported)
        if (auto ours = reporter.ns(name)) std::printf("%-24s %10.0f %10.0f %8.2f\n", name, *ours, budget_ns, budget_ns / *ours);
    benchmark::Shutdown();
    return 0;
}

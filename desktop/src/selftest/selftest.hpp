// The headless self-test: every capability of every built-in model computes its worked
// example on worker threads and draws its figures; then the report prints the table and the
// failure lists, reads every worked question in words (ASK), typesets every formula off
// screen (MATH), applies the pass rule and gives the exit status.
#pragma once

#include "compute/compute.hpp"
#include "data/data.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vel::desk {

// The result of one model.
struct SelfTestRow {
    std::uint64_t model = 0;  // position in the table of built-in models
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figures_not_drawn;
    double slowest_ms = 0;
    std::string slowest;  // "model/capability"
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::uint64_t explained = 0;
    double ms = 0;
};

// The figures of a solved request of a model (scale 1.0, light theme in the program).
using SelfTestFigures = std::function<std::vector<FigureImage>(const BuiltinModel&, const std::string& request)>;

// What a run reads and where it writes. The program's own run takes the built-in models,
// the catalogue, the display document and the figure request; tests hand in fixtures.
struct SelfTestSetup {
    std::span<const BuiltinModel> models;
    const std::vector<IndexModel>* catalogue = nullptr;
    // The display document of a model; null for none.
    std::function<const ModelDoc*(const BuiltinModel&)> document;
    SelfTestFigures figures;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool verbose = false;  // VELMOR_SELFTEST_VERBOSE is set (to anything, the empty text too)
    unsigned threads = 2;
};

// The processors this process may run on (what taskset limits), at most 8; 2 when that
// cannot be told.
unsigned self_test_thread_count();

// The whole run: header, workers, report. The exit status, 0 for PASS and 1 for FAIL.
int run_self_test(const SelfTestSetup& setup);
// `velmor --selftest`: the run over the built-in models, their documents and figures.
int program_self_test();

// The report of finished rows (sorted by model) for a run that began at `start`.
int self_test_report(const std::vector<SelfTestRow>& rows, unsigned threads,
                     std::chrono::steady_clock::time_point start, const SelfTestSetup& setup);

}  // namespace vel::desk

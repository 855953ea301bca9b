// Cost per call of the script library's module functions, next to CPython doing the same
// calls on the same arguments in the same run. Our figure is a call through the module's
// dispatcher with a value argument, as a procedure makes it; CPython's is taken from
// `python3 -m timeit` (VEL_PYTHON names another interpreter), once as measured and once
// with the bare `for x in xs: pass` loop subtracted. The ratio is CPython's net time over
// ours: 1 = as fast, above 1 = faster than CPython. Nothing here passes or fails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cpython.hpp"
#include "lib/lib.hpp"

namespace {

constexpr int kArgs = 64;

// A fixed argument array per function, the same for both sides.
std::vector<double> draw(double lo, double hi, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(kArgs);
    for (double& x : v) x = u(rng);
    return v;
}

// One comparison row: our benchmark and the Python statement that does the same work.
struct Comparison {
    std::string label;
    std::string benchmark;     // the Google Benchmark name of our side
    std::string python_setup;  // timeit -s
    std::string python_loop;   // timeit statement: one pass over kArgs items
    std::string python_bare;   // the same loop doing nothing, for the net figure
};

std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

std::string python_list(const std::vector<double>& xs) {
    std::string out = "[";
    for (double x : xs) out += vel::format_float(x) + ",";
    return out + "]";
}

// ---- math_call ------------------------------------------------------------------------

struct MathCase {
    const char* name;
    double lo, hi;
    unsigned seed;
};

const MathCase math_cases[] = {
    {"sqrt", 0.0, 1e6, 1}, {"log10", 1e-3, 1e9, 2}, {"sin", -10.0, 10.0, 3}, {"exp", -50.0, 50.0, 4},
    {"gamma", 0.6, 30.0, 5},
};

void bm_math_call(benchmark::State& state, std::string_view name, std::vector<double> xs) {
    std::vector<vel::PyValue> args;
    for (double x : xs) args.push_back(vel::PyValue::from_float(x));
    for (auto _ : state) {
        for (const vel::PyValue& a : args) {
            vel::PyResult r = vel::math_call(name, a);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kArgs);
}

void register_math_call() {
    for (const MathCase& c : math_cases) {
        const std::vector<double> xs = draw(c.lo, c.hi, c.seed);
        const std::string bench = std::string("math_call/") + c.name;
        benchmark::RegisterBenchmark(bench.c_str(), bm_math_call, std::string_view(c.name), xs);
        comparisons().push_back({std::string("math.") + c.name, bench, "import math; xs=" + python_list(xs),
                                 std::string("for x in xs: math.") + c.name + "(x)", "for x in xs: pass"});
    }
}

// ---- format_value ---------------------------------------------------------------------
// Every procedure ends by formatting each output with ".12g" and reading it back.

void bm_format_value(benchmark::State& state, std::vector<double> xs) {
    std::vector<vel::PyValue> args;
    for (double x : xs) args.push_back(vel::PyValue::from_float(x));
    for (auto _ : state) {
        for (const vel::PyValue& a : args) {
            auto text = vel::format_value(a, ".12g");
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kArgs);
}

void register_format_value() {
    const std::vector<double> xs = draw(-1e6, 1e6, 6);
    benchmark::RegisterBenchmark("format_value/.12g", bm_format_value, xs);
    comparisons().push_back({"format .12g", "format_value/.12g", "xs=" + python_list(xs),
                             "for x in xs: format(x, \".12g\")", "for x in xs: pass"});
}

// ---- the comparison with CPython --------------------------------------------------------

// Nanoseconds per timeit loop in CPython (VEL_PYTHON names another interpreter).
std::optional<double> python_timeit(const std::string& setup, const std::string& stmt) {
    const char* python = std::getenv("VEL_PYTHON");
    return vel::bench::cpython_ns(setup, stmt, python ? python : "python3");
}

// Prints the usual table and remembers each benchmark's time per item.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto items = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && items != run.counters.end() && items->second.value > 0)
                ns_per_item_[run.benchmark_name()] = 1e9 / items->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_comparison() const {
        std::printf("\nns per call: ours, CPython as measured (loop included), CPython net (bare loop\n"
                    "subtracted), and CPython net / ours (>= 1 is the goal)\n");
        std::printf("  %-14s %8s %10s %10s %7s\n", "function", "ours", "CPython", "net", "ratio");
        for (const Comparison& c : comparisons()) {
            auto ours = ns_per_item_.find(c.benchmark);
            if (ours == ns_per_item_.end()) continue;  // filtered out
            auto loop = python_timeit(c.python_setup, c.python_loop);
            auto bare = python_timeit(c.python_setup, c.python_bare);
            if (!loop || !bare) {
                std::printf("  %-14s %8.1f %10s\n", c.label.c_str(), ours->second, "(no python3)");
                continue;
            }
            const double raw = *loop / kArgs, net = (*loop - *bare) / kArgs;
            std::printf("  %-14s %8.1f %10.1f %10.1f %7.2f\n", c.label.c_str(), ours->second, raw, net,
                        net / ours->second);
        }
    }

private:
    std::map<std::string, double> ns_per_item_;
};

}  // namespace

int main(int argc, char** argv) {
    register_math_call();
    register_format_value();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_comparison();
    benchmark::Shutdown();
    return 0;
}

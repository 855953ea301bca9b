// Times a statement in CPython with `python3 -m timeit`, for benchmarks that compare the
// runtime with the interpreter it follows. The figure is CPython's best time per loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <map>
#include <optional>
#include <string>

namespace vel::bench {

// Nanoseconds per execution of `statement` after `setup`, or none when the interpreter is
// missing (or cannot run the setup). `interpreter` names another one than python3 on PATH,
// for a module that only the system's Python has.
inline std::optional<double> cpython_ns(const std::string& setup, const std::string& statement,
                                        const std::string& interpreter = "python3") {
    // Single quotes pass everything to the shell literally; a quote inside is closed,
    // escaped and reopened.
    auto quoted = [](const std::string& text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    std::string command = interpreter + " -m timeit -s " + quoted(setup) + " " + quoted(statement) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    char line[512] = {};
    std::string out;
    while (std::fgets(line, sizeof line, pipe)) out += line;
    pclose(pipe);
    // "2000000 loops, best of 5: 112 nsec per loop"
    double value = 0;
    char unit[16] = {};
    auto colon = out.find(": ");
    if (colon == std::string::npos || std::sscanf(out.c_str() + colon + 2, "%lf %15s", &value, unit) != 2) return std::nullopt;
    const std::string u = unit;
    const double scale = u == "nsec" ? 1.0 : u == "usec" ? 1e3 : u == "msec" ? 1e6 : u == "sec" ? 1e9 : 0.0;
    if (scale == 0.0) return std::nullopt;
    return value * scale;
}

// Prints the usual table and remembers each benchmark's real time per item.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto items = run.counters.find("items");
            double per_iteration = run.GetAdjustedRealTime();
            if (items != run.counters.end() && items->second.value > 0) per_iteration /= items->second.value;
            ns_[run.benchmark_name()] = per_iteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> ns(const std::string& name) const {
        auto it = ns_.find(name);
        if (it == ns_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> ns_;
};

// One row of a comparison: our benchmark, and the Python statement that does the same
// work `per` times (a loop over a list of arguments, say).
struct Comparison {
    std::string benchmark;
    std::string setup;
    std::string statement;
    double per = 1;
};

// Runs the registered benchmarks, then prints for each row our time, the reference's
// and the reference's over ours (above 1: we are faster).
inline int run_and_compare(int argc, char** argv, const std::vector<Comparison>& rows, const std::string& reference,
                           const std::string& interpreter, const char* goal) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-24s %12s %12s %8s  (ns per operation; goal: %s)\n", "operation", "ns here",
                ("ns " + reference).c_str(), "ratio", goal);
    for (const Comparison& c : rows) {
        auto ours = reporter.ns(c.benchmark);
        if (!ours) continue;  // filtered out
        auto theirs = cpython_ns(c.setup, c.statement, interpreter);
        if (!theirs) {
            std::printf("%-24s %12.2f %12s\n", c.benchmark.c_str(), *ours, "n/a");
            continue;
        }
        const double reference_ns = *theirs / c.per;
        std::printf("%-24s %12.2f %12.2f %8.2f\n", c.benchmark.c_str(), *ours, reference_ns, reference_ns / *ours);
    }
    benchmark::Shutdown();
    return 0;
}

// The interpreter named by an environment variable, or a default.
inline std::string interpreter_from(const char* variable, const char* fallback) {
    const char* named = std::getenv(variable);
    return named ? named : fallback;
}

}  // namespace vel::bench

// Times a statement in CPython with `python3 -m timeit`, for benchmarks that compare the
// runtime with the interpreter it follows. The figure is CPython's best time per loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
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

}  // namespace vel::bench

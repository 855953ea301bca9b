// Keeps the median of each benchmark (its "median_ns" counter) beside the usual console
// table, for benchmarks that print a ratio against a peer timed in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vel::bench {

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

}  // namespace vel::bench

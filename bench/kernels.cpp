// Throughput of the double-precision kernels next to the C library's functions on
// the same arguments, then the ratio glibc time / our time per kernel (1 = as fast,
// above 1 = faster than glibc).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "num/num.hpp"

namespace {

// Shared by the argument tables, the timing loops and the items count: run_pow indexes its two
// tables up to this bound, and one benchmark iteration is 4096 kernel calls.
constexpr int kArgs = 4096;

// Arguments of everyday size for each kernel, drawn once.
std::vector<double> draw(double lo, double hi, bool log_spread, unsigned seed) {
    // A fixed seed repeats the same sequence, so both sides of a pair, and later runs of the same
    // build, see equal arguments.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(kArgs);
    // With log_spread the bounds are powers of two: draw(-30, 30, true, 2) gives positive values
    // from 2^-30 to 2^30, spread evenly over the exponents, as the logarithms need.
    for (double& x : v) x = log_spread ? std::exp2(u(rng)) : u(rng);
    return v;
}

const std::vector<double>& args_for(const std::string& kernel) {
    // Built on the first call and kept until exit, so the returned references stay valid. An
    // unknown kernel name makes at() throw.
    static const std::map<std::string, std::vector<double>> args = {
        {"exp", draw(-20, 20, false, 1)},   {"log", draw(-30, 30, true, 2)},    {"log2", draw(-30, 30, true, 3)},
        {"log10", draw(-30, 30, true, 4)},  {"log1p", draw(-0.5, 10, false, 5)}, {"expm1", draw(-2, 2, false, 6)},
        {"sinh", draw(-10, 10, false, 7)},  {"cosh", draw(-10, 10, false, 8)},  {"tanh", draw(-5, 5, false, 9)},
        {"pow_x", draw(-3, 7, true, 10)},   {"pow_y", draw(-10, 10, false, 11)},
    };
    return args.at(kernel);
}

template <double (*F)(double)>
void run_unary(benchmark::State& state, const char* kernel) {
    const std::vector<double>& args = args_for(kernel);
    for (auto _ : state) {
        double sum = 0;
        // No call depends on an earlier result, only the additions do, so calls may overlap in the
        // processor: this measures throughput, not latency.
        for (double x : args) sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kArgs);
}

template <double (*F)(double, double)>
void run_pow(benchmark::State& state) {
    const std::vector<double>& xs = args_for("pow_x");
    const std::vector<double>& ys = args_for("pow_y");
    for (auto _ : state) {
        double sum = 0;
        // Pairs by index. Bases lie in 0.125 to 128 and exponents in -10 to 10, so results stay
        // within about 2^-70 to 2^70 and never overflow.
        for (int i = 0; i < kArgs; ++i) sum += F(xs[i], ys[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kArgs);
}

// The C library's functions by address, so that the compiler calls them rather
// than folding or inlining anything.
double glibc_exp(double x) { return std::exp(x); }
double glibc_log(double x) { return std::log(x); }
double glibc_log2(double x) { return std::log2(x); }
double glibc_log10(double x) { return std::log10(x); }
double glibc_log1p(double x) { return std::log1p(x); }
double glibc_expm1(double x) { return std::expm1(x); }
double glibc_sinh(double x) { return std::sinh(x); }
double glibc_cosh(double x) { return std::cosh(x); }
double glibc_tanh(double x) { return std::tanh(x); }
double glibc_pow(double x, double y) { return std::pow(x, y); }

// The name is used four ways: for exp it selects vel::exp_f64, glibc_exp and the "exp" argument
// table, and forms BM_exp_f64 and BM_exp_glibc, the names print_ratios looks up.
#define KERNEL_PAIR(name)                                                                            \
    void BM_##name##_f64(benchmark::State& s) { run_unary<vel::name##_f64>(s, #name); }             \
    void BM_##name##_glibc(benchmark::State& s) { run_unary<glibc_##name>(s, #name); }              \
    BENCHMARK(BM_##name##_f64);                                                                      \
    BENCHMARK(BM_##name##_glibc);

KERNEL_PAIR(exp)
KERNEL_PAIR(log)
KERNEL_PAIR(log2)
KERNEL_PAIR(log10)
KERNEL_PAIR(log1p)
KERNEL_PAIR(expm1)
KERNEL_PAIR(sinh)
KERNEL_PAIR(cosh)
KERNEL_PAIR(tanh)

void BM_pow_f64(benchmark::State& s) { run_pow<vel::pow_f64>(s); }
void BM_pow_glibc(benchmark::State& s) { run_pow<glibc_pow>(s); }
BENCHMARK(BM_pow_f64);
BENCHMARK(BM_pow_glibc);

// Prints the usual table and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows such as means are left out; if a name is reported again, the later time
        // replaces the earlier one.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        std::printf("\nglibc time / our time (>= 0.8 is the goal):\n");
        for (const char* k : {"exp", "log", "log2", "log10", "log1p", "expm1", "sinh", "cosh", "tanh", "pow"}) {
            const auto ours = times_.find(std::string("BM_") + k + "_f64");
            const auto theirs = times_.find(std::string("BM_") + k + "_glibc");
            // A command-line filter may have left out either side, and then there is no ratio to
            // print.
            if (ours == times_.end() || theirs == times_.end()) continue;
            // Both sides make the same number of calls per iteration, so the times divide
            // directly: 60 against 50 prints 1.20.
            std::printf("  %-6s %.2f\n", k, theirs->second / ours->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, which fills the reporter's times through ReportRuns.
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

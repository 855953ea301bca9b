// Multi-precision exp, log, sin and decimal reading at 100 and 1000 bits, in ns per
// operation, beside mpmath doing the same on the same values in the same run. mpmath is
// timed with the system's interpreter (/usr/bin/python3, where Debian's python3-mpmath
// lives; VEL_MPMATH_PYTHON names another). Our figure includes making the result value,
// as the mpmath-like module does. The ratio is mpmath's time over ours; the goal is 10.
#include "cpython.hpp"

#include "lib/mpf_lib.hpp"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vel;

constexpr int kArgs = 16;

// The same decimal texts for both sides: 30 significant digits in (-10, 10).
const std::vector<std::string>& argument_texts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937_64 rng(42);
        std::vector<std::string> out;
        for (int i = 0; i < kArgs; ++i) {
            std::string t = (rng() & 1) ? "-" : "";
            t += std::to_string(rng() % 10) + ".";
            for (int d = 0; d < 29; ++d) t += static_cast<char>('0' + rng() % 10);
            out.push_back(t);
        }
        return out;
    }();
    return texts;
}

std::string python_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts) out += "'" + t + "',";
    return out + "]";
}

// Sets the working precision for one benchmark and puts the default back.
struct AtPrecision {
    explicit AtPrecision(std::uint64_t bits) { script_thread_state.working_precision = bits; }
    ~AtPrecision() { script_thread_state.working_precision = 53; }
};

// The texts as mpf values at the current working precision (magnitudes for log).
std::vector<PyValue> arguments(bool positive) {
    std::vector<PyValue> xs;
    for (const std::string& t : argument_texts()) {
        PyValue v = *make_mpf(new_str(t));
        if (positive) v = *builtin_abs(v);
        xs.push_back(v);
    }
    return xs;
}

enum class Fn { Exp, Log, Sin };

void bm_function(benchmark::State& state, Fn fn, std::uint64_t bits) {
    AtPrecision at(bits);
    const std::vector<PyValue> xs = arguments(fn == Fn::Log);
    for (auto _ : state) {
        for (const PyValue& x : xs) {
            PyValue r;
            switch (fn) {
            case Fn::Exp: r = mpf_to_value(mp_exp(x.as_mpf(), bits)); break;
            case Fn::Sin: r = mpf_to_value(mp_sin(x.as_mpf(), bits)); break;
            case Fn::Log: r = mpf_to_value(std::move(*mp_function(ExprFunction::Log, x.as_mpf(), bits))); break;
            }
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["items"] = kArgs;
}

void bm_parse(benchmark::State& state, std::uint64_t bits) {
    AtPrecision at(bits);
    std::vector<PyValue> texts;
    for (const std::string& t : argument_texts()) texts.push_back(new_str(t));
    for (auto _ : state) {
        for (const PyValue& t : texts) {
            PyResult r = make_mpf(t);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["items"] = kArgs;
}

using Row = vel::bench::Comparison;

std::vector<Row>& rows() {
    static std::vector<Row> all;
    return all;
}

void register_all() {
    const std::string texts = python_list(argument_texts());
    for (std::uint64_t bits : {100u, 1000u}) {
        const std::string prec = "mpmath.mp.prec = " + std::to_string(bits) + "; ";
        const std::string b = "/" + std::to_string(bits);
        const struct {
            const char* name;
            Fn fn;
            const char* mpmath;
        } fns[] = {{"exp", Fn::Exp, "exp"}, {"log", Fn::Log, "log"}, {"sin", Fn::Sin, "sin"}};
        for (const auto& f : fns) {
            const std::string name = std::string("mp_") + f.name + b;
            benchmark::RegisterBenchmark(name.c_str(), bm_function, f.fn, bits);
            const std::string values = f.fn == Fn::Log ? "xs = [abs(mpmath.mpf(t)) for t in " + texts + "]"
                                                       : "xs = [mpmath.mpf(t) for t in " + texts + "]";
            rows().push_back({name, "import mpmath; " + prec + values, std::string("for x in xs: mpmath.") + f.mpmath + "(x)", kArgs});
        }
        const std::string name = "make_mpf_text" + b;
        benchmark::RegisterBenchmark(name.c_str(), bm_parse, bits);
        rows().push_back({name, "import mpmath; " + prec + "ts = " + texts, "for t in ts: mpmath.mpf(t)", kArgs});
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    return vel::bench::run_and_compare(argc, argv, rows(), "mpmath",
                                       vel::bench::interpreter_from("VEL_MPMATH_PYTHON", "/usr/bin/python3"),
                                       "mpmath at least 10x slower");
}

// The mpmath module at the default 53 bits: zeta, gammainc and e1 on a spread of
// arguments, fsum of range(100000) at 100000 bits, and quad of the three cosmology integrals (lookback time and comoving
// distance over [0, z], the age over [z, inf]) with their integrands written as the
// procedures write them, and diff of the first of them as a plain function, in ns per operation, beside python3-mpmath doing the same in the
// same run. Everything goes through mpmath_call, name lookup included. mpmath is timed with
// the system's interpreter (/usr/bin/python3, where Debian's python3-mpmath lives;
// VEL_MPMATH_PYTHON names another). The ratio is mpmath's time over ours; the goal is 20.
#include "cpython.hpp"

#include "lib/mpmath.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vel;

constexpr int kArgs = 16;

// Arguments spread over the ranges the functions' branches cover: zeta from near the pole
// to past 60, gammainc on both sides of z + 1, e1 on both sides of 20 (series and
// continued fraction).
std::vector<double> spread(double lo, double hi) {
    std::vector<double> xs;
    for (int i = 0; i < kArgs; ++i) xs.push_back(lo + (hi - lo) * i / (kArgs - 1));
    return xs;
}

std::string python_list(const std::vector<double>& xs) {
    std::string out = "[";
    for (double x : xs) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g,", x);
        out += buf;
    }
    return out + "]";
}

struct Special {
    const char* name;
    std::vector<double> xs;
    double second;  // a lower limit for gammainc, NaN for a one-argument call
};

const std::vector<Special>& specials() {
    static const std::vector<Special> all = {
        {"zeta", spread(1.1, 70.0), NAN},
        {"gammainc", spread(0.5, 30.0), NAN},
        {"gammainc", spread(0.5, 30.0), 7.5},
        {"e1", spread(0.1, 40.0), NAN},
    };
    return all;
}

void bm_special(benchmark::State& state, const Special* s) {
    std::vector<std::vector<PyValue>> calls;
    for (double x : s->xs) {
        std::vector<PyValue> args{PyValue::from_float(x)};
        if (!std::isnan(s->second)) args.push_back(PyValue::from_float(s->second));
        calls.push_back(std::move(args));
    }
    for (auto _ : state) {
        for (const auto& args : calls) {
            PyResult r = mpmath_call(s->name, args);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["items"] = kArgs;
}

// ---- the cosmology integrals ----

constexpr double kOm = 0.3;
constexpr double kZ = 1.0;

// 1/E(x) with E(x) = sqrt(Om (1+x)^3 + (1 - Om)), on script values as the procedures compute it.
PyResult inverse_e(const PyValue& x) {
    const PyValue one = PyValue::from_int(1);
    const PyValue om = PyValue::from_float(kOm);
    auto a = op_add(one, x);
    if (!a) return a;
    auto b = op_pow(*a, PyValue::from_int(3));
    if (!b) return b;
    auto c = op_mul(om, *b);
    if (!c) return c;
    auto d = op_sub(one, om);
    if (!d) return d;
    auto e = op_add(*c, *d);
    if (!e) return e;
    auto r = mpmath_call("sqrt", std::span<const PyValue>(&*e, 1));
    if (!r) return r;
    return op_truediv(one, *r);
}

PyValue comoving_integrand() {
    return make_function([](std::span<const PyValue> a) { return inverse_e(a[0]); });
}

PyValue lookback_integrand() {
    return make_function([](std::span<const PyValue> a) -> PyResult {
        auto y = inverse_e(a[0]);
        if (!y) return y;
        auto one_plus = op_add(PyValue::from_int(1), a[0]);
        if (!one_plus) return one_plus;
        return op_truediv(*y, *one_plus);
    });
}

enum class Integral { Lookback, Comoving, Age };

void bm_quad(benchmark::State& state, Integral which, double z) {
    const PyValue f = which == Integral::Comoving ? comoving_integrand() : lookback_integrand();
    const PyValue points = which == Integral::Age
                               ? new_list({PyValue::from_float(z), PyValue::from_float(HUGE_VAL)})
                               : new_list({PyValue::from_int(0), PyValue::from_float(z)});
    const PyValue args[] = {f, points};
    for (auto _ : state) {
        PyResult r = mpmath_call("quad", args);
        if (!r) {
            state.SkipWithError(r.error().diagnostic().c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

using Row = vel::bench::Comparison;

std::vector<Row>& rows() {
    static std::vector<Row> all;
    return all;
}

// The three cosmology integrals up to redshift z, each beside mpmath's quad of the same
// integrand over the same interval.
void register_integrals(double z) {
    const std::string prefix = "import mpmath; mpmath.mp.prec = 53; E = lambda z: mpmath.sqrt(0.3*(1+z)**3 + (1-0.3)); ";
    const std::string at = std::to_string(static_cast<int>(z));
    const struct {
        const char* name;
        Integral which;
        const char* f;
        std::string points;
    } integrals[] = {
        {"quad_lookback", Integral::Lookback, "lambda z: 1/E(z)/(1+z)", "[0, " + at + "]"},
        {"quad_comoving", Integral::Comoving, "lambda z: 1/E(z)", "[0, " + at + "]"},
        {"quad_age", Integral::Age, "lambda z: 1/E(z)/(1+z)", "[" + at + ", mpmath.inf]"},
    };
    for (const auto& q : integrals) {
        const std::string name = std::string(q.name) + "/" + at;
        benchmark::RegisterBenchmark(name.c_str(), bm_quad, q.which, z);
        rows().push_back({name, prefix + "f = " + q.f, "mpmath.quad(f, " + q.points + ")", 1});
    }
}

void register_all() {
    const std::string prefix = "import mpmath; mpmath.mp.prec = 53; ";
    for (const Special& s : specials()) {
        const bool two = !std::isnan(s.second);
        const std::string name = std::string(s.name) + (two ? "/2" : "/1");
        benchmark::RegisterBenchmark(name.c_str(), bm_special, &s);
        const std::string call = std::string("mpmath.") + s.name + (two ? "(x, " + std::to_string(s.second) + ")" : "(x)");
        rows().push_back({name, prefix + "xs = " + python_list(s.xs), "for x in xs: " + call, kArgs});
    }
    register_integrals(kZ);
}


// ---- quad and polyroots ---------------------------------------------------------------------
// The cosmology integrals again at the far end of the procedures' redshifts (z = 1000: the
// finite interval needs the most tanh-sinh levels there), and polyroots at 53 bits (the
// double-precision finder) and at 100 bits (the multi-precision one).

constexpr double kFarZ = 1000.0;

struct RootsCase {
    const char* name;
    std::vector<int> coefficients;
    std::uint64_t bits;
};

const std::vector<RootsCase>& roots_cases() {
    static const std::vector<RootsCase> all = {
        {"polyroots3/53", {1, -6, 11, -6}, 53},
        {"polyroots6/53", {7, 0, -3, 0, 1, 5, -2}, 53},
        {"polyroots3/100", {1, -6, 11, -6}, 100},
        {"polyroots6/100", {7, 0, -3, 0, 1, 5, -2}, 100},
    };
    return all;
}

void bm_polyroots(benchmark::State& state, const RootsCase* c) {
    std::vector<PyValue> items;
    for (int k : c->coefficients) items.push_back(PyValue::from_int(k));
    const PyValue args[] = {new_list(std::move(items))};
    const std::uint64_t saved = script_thread_state.working_precision;
    script_thread_state.working_precision = c->bits;
    for (auto _ : state) {
        PyResult r = mpmath_call("polyroots", args);
        if (!r) {
            state.SkipWithError(r.error().diagnostic().c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    script_thread_state.working_precision = saved;
}

void register_quad_and_polyroots() {
    register_integrals(kFarZ);
    for (const RootsCase& c : roots_cases()) {
        benchmark::RegisterBenchmark(c.name, bm_polyroots, &c);
        std::string list = "[";
        for (int k : c.coefficients) list += std::to_string(k) + ",";
        rows().push_back({c.name, "import mpmath; mpmath.mp.prec = " + std::to_string(c.bits) + "; c = " + list + "]",
                          "mpmath.polyroots(c)", 1});
    }
}

// ---- diff of a plain function -----------------------------------------------------------------
// The derivative of the cosmology integrand 1/E at z = 1, as a plain function (so by
// differences, not by its expression), at 53 bits (Ridders' tables in doubles) and at 100
// bits (central differences at twice the precision), beside mpmath's diff of the same.

void bm_diff(benchmark::State& state, std::uint64_t bits) {
    const PyValue args[] = {comoving_integrand(), PyValue::from_float(kZ)};
    const std::uint64_t saved = script_thread_state.working_precision;
    script_thread_state.working_precision = bits;
    for (auto _ : state) {
        PyResult r = mpmath_call("diff", args);
        if (!r) {
            state.SkipWithError(r.error().diagnostic().c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    script_thread_state.working_precision = saved;
}

void register_diff() {
    for (std::uint64_t bits : {53u, 100u}) {
        const std::string name = "diff_comoving/" + std::to_string(bits);
        benchmark::RegisterBenchmark(name.c_str(), bm_diff, bits);
        rows().push_back({name,
                          "import mpmath; mpmath.mp.prec = " + std::to_string(bits) +
                              "; f = lambda z: 1/mpmath.sqrt(0.3*(1+z)**3 + (1-0.3))",
                          "mpmath.diff(f, 1)", 1});
    }
}

// ---- fsum of a long list at high precision ---------------------------------------------------
// fsum(range(100000)) at 100000 bits: each term is held at its own length, so the sum costs
// what the terms cost, not 100000 copies of the working precision.

constexpr std::int64_t kFsumTerms = 100000;
constexpr std::uint64_t kFsumBits = 100000;

void bm_fsum_long(benchmark::State& state) {
    std::vector<PyValue> items;
    for (std::int64_t k = 0; k < kFsumTerms; ++k) items.push_back(PyValue::from_int(k));
    const PyValue args[] = {new_list(std::move(items))};
    const std::uint64_t saved = script_thread_state.working_precision;
    script_thread_state.working_precision = kFsumBits;
    for (auto _ : state) {
        PyResult r = mpmath_call("fsum", args);
        benchmark::DoNotOptimize(r);
    }
    script_thread_state.working_precision = saved;
}

void register_fsum() {
    benchmark::RegisterBenchmark("fsum_range/100000", bm_fsum_long);
    rows().push_back({"fsum_range/100000",
                      "import mpmath; mpmath.mp.prec = " + std::to_string(kFsumBits) + "; xs = list(range(" +
                          std::to_string(kFsumTerms) + "))",
                      "mpmath.fsum(xs)", 1});
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    register_quad_and_polyroots();
    register_fsum();
    register_diff();
    return vel::bench::run_and_compare(argc, argv, rows(), "mpmath",
                                       vel::bench::interpreter_from("VEL_MPMATH_PYTHON", "/usr/bin/python3"),
                                       "mpmath at least 20x slower");
}

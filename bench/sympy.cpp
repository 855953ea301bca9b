// Typed math, numeric values, compiled evaluation and derivatives beside python3-sympy,
// mpmath and lambdify doing the same work in the same run, in ns per operation.
//
// sympy remembers the results of its constructors, so the rows that build expressions
// start every statement with clear_cache() and take its time off again; evaluation rows
// (evalf, lambdify, mpmath.diff) time the call alone. The peers run on the system's
// interpreter (/usr/bin/python3, where Debian's python3-sympy and python3-mpmath live;
// VEL_SYMPY_PYTHON names another). The ratio is the peer's time over ours; the goal of
// each row is printed beside it.
#include "cpython.hpp"

#include "lib/mpmath.hpp"
#include "sym/sym.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vel;

void check(benchmark::State& state, const PyResult& r) {
    if (!r) state.SkipWithError(r.error().diagnostic().c_str());
    benchmark::DoNotOptimize(r);
}

Expr typed(std::string_view text) { return *parse_expr(text); }

const char* const compiled_text = "2*x**2 + sin(x)**2 + exp(-x)/x";

PyValue compiled_function() {
    static const std::vector<std::string> names{"x"};
    return *compile_expr(typed(compiled_text), names);
}

void bm_compiled_call(benchmark::State& state) {
    const PyValue f = compiled_function();
    const PyValue point[] = {PyValue::from_float(0.7)};
    for (auto _ : state) check(state, call_value(f, point));
}

void bm_mp_diff(benchmark::State& state) {
    const PyValue args[] = {compiled_function(), PyValue::from_float(0.7)};
    for (auto _ : state) check(state, mpmath_call("diff", args));
}

void bm_n(benchmark::State& state) {
    const PyValue args[] = {value_from_expr(typed("sin(1)*exp(2) + sqrt(3) - log(7)/pi"))};
    for (auto _ : state) check(state, sympy_call("N", args));
}

void bm_s(benchmark::State& state) {
    const PyValue args[] = {new_str("2x^2 + 3xy - sin(x)^2 + 4(x+1)(y-2)")};
    for (auto _ : state) check(state, sympy_call("S", args));
}

void bm_diff(benchmark::State& state) {
    const PyValue args[] = {value_from_expr(typed("x^3 sin(x) exp(2x) + log(x^2+1)/x")), new_str("x"), PyValue::from_int(2)};
    for (auto _ : state) check(state, sympy_call("diff", args));
}

struct Row {
    const char* name;
    void (*run)(benchmark::State&);
    const char* peer;  // what the statement is
    std::string statement;
    bool cleared;  // the statement starts with clear_cache()
    double goal;
};

std::vector<Row> rows() {
    return {
        {"compiled_call", bm_compiled_call, "evalf(subs=)", "e.evalf(subs={x: 0.7})", false, 50},
        {"compiled_call", bm_compiled_call, "lambdify math", "f(0.7)", false, 2},
        {"mpmath_diff", bm_mp_diff, "mpmath.diff", "mpmath.diff(g, 0.7)", false, 50},
        {"N", bm_n, "sympy.N", "N(c)", false, 50},
        {"S", bm_s, "parse_expr", "clear_cache(); parse_expr('2x^2 + 3xy - sin(x)^2 + 4(x+1)(y-2)', transformations=T)",
         true, 20},
        {"diff", bm_diff, "sympy.diff", "clear_cache(); diff(d, x, 2)", true, 10},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Row> all = rows();
    std::vector<std::string> registered;
    for (const Row& r : all) {
        if (std::find(registered.begin(), registered.end(), r.name) != registered.end()) continue;
        registered.push_back(r.name);
        benchmark::RegisterBenchmark(r.name, r.run);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string python = vel::bench::interpreter_from("VEL_SYMPY_PYTHON", "/usr/bin/python3");
    const std::string setup =
        "import mpmath; from sympy import symbols, sympify, lambdify, N, diff, sin, exp, sqrt, log, pi; "
        "from sympy.core.cache import clear_cache; "
        "from sympy.parsing.sympy_parser import parse_expr, standard_transformations, "
        "implicit_multiplication_application, convert_xor; "
        "T = standard_transformations + (implicit_multiplication_application, convert_xor); "
        "x, y = symbols('x y', real=True); "
        "e = 2*x**2 + sin(x)**2 + exp(-x)/x; f = lambdify(x, e, 'math'); g = lambdify(x, e, 'mpmath'); "
        "c = sin(1)*exp(2) + sqrt(3) - log(7)/pi; d = x**3*sin(x)*exp(2*x) + log(x**2 + 1)/x";
    auto cleared = vel::bench::cpython_ns(setup, "clear_cache()", python);
    std::printf("\n%-14s %-14s %12s %12s %8s %6s  (ns per operation; clear_cache() at %s ns taken off)\n", "operation",
                "peer", "ns here", "ns peer", "ratio", "goal", cleared ? std::to_string(int(*cleared)).c_str() : "n/a");
    for (const Row& r : all) {
        auto ours = reporter.ns(r.name);
        if (!ours) continue;  // filtered out
        auto theirs = vel::bench::cpython_ns(setup, r.statement, python);
        if (!theirs || (r.cleared && !cleared)) {
            std::printf("%-14s %-14s %12.1f %12s\n", r.name, r.peer, *ours, "n/a");
            continue;
        }
        const double peer_ns = *theirs - (r.cleared ? *cleared : 0.0);
        std::printf("%-14s %-14s %12.1f %12.1f %8.1f %6.0f\n", r.name, r.peer, *ours, peer_ns, peer_ns / *ours, r.goal);
    }
    return 0;
}

// The symbolic algebra beside python3-sympy doing the same work in the same run: a sum
// built with the operators, derivatives, a swapping substitution, expression text, exact
// roots and trigonometry, and polynomial products and powers, in ns per operation.
//
// sympy remembers the results of its constructors, so a repeated statement would be
// answered from its cache: every sympy statement starts with clear_cache(), and the time
// of clear_cache() alone, measured the same way, is taken off again. sympy runs on the
// system's interpreter (/usr/bin/python3, where Debian's python3-sympy lives;
// VEL_SYMPY_PYTHON names another). The ratio is sympy's time over ours; the goals are 50
// on the expression rows and 5 on the polynomial rows.
#include "cpython.hpp"

#include "sym/sym.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vel;
using F = ExprFunction;

Expr n(long a, long b = 1) { return Expr::number(make_rational(a, b)); }
// Both symbols are set up before main runs. The expression table below is a function-local static,
// so it is built on first call, after they exist.
const Expr x = Expr::symbol("x"), y = Expr::symbol("y");
Expr pw(Expr b, Expr e) { return expr_pow(std::move(b), std::move(e)); }
Expr fn(F k, Expr a) { return simplify_call(k, std::move(a)); }

// A failed operation marks the benchmark as errored with the diagnostic text. SkipWithError does
// not leave the caller's range-for loop by itself.
void check(benchmark::State& state, const PyResult& r) {
    if (!r) state.SkipWithError(r.error().diagnostic().c_str());
    benchmark::DoNotOptimize(r);
}

// sum of k*x**k*y for k = 1 to 50, one operator at a time.
PyResult build_sum() {
    const PyValue xv = value_from_expr(x), yv = value_from_expr(y);
    // The sum starts as the expression 0, not a plain integer, so the first addition already has
    // an expression on its left.
    PyValue acc = value_from_expr(n(0));
    for (long k = 1; k <= 50; ++k) {
        // Round k = 3 makes x**3, then 3*x**3, then 3*x**3*y, then adds that to acc: four operator
        // calls a round, 200 for the whole sum. Each result is tested before it is dereferenced,
        // and an error goes straight back to the caller.
        auto power = op_pow(xv, PyValue::from_int(k));
        if (!power) return power;
        auto term = op_mul(PyValue::from_int(k), *power);
        if (!term) return term;
        auto with_y = op_mul(*term, yv);
        if (!with_y) return with_y;
        auto next = op_add(acc, *with_y);
        if (!next) return next;
        acc = std::move(*next);
    }
    return acc;
}

void bm_build_sum(benchmark::State& state) {
    for (auto _ : state) check(state, build_sum());
}

// Twenty expressions and their sympy spelling; the derivative row differentiates each once
// and the first of them three times.
struct Differentiated {
    // Both members must spell the same expression. The sympy text is pasted as code into the
    // Python statement, so it may use just the names that the setup in main imports or defines.
    Expr ours;
    const char* sympy;
};

// The first entry has a second role: bm_derivatives takes front() and the Python statement takes
// es[0] for the third derivative, so reordering the table changes that measurement on both sides
// alike.
const std::vector<Differentiated>& differentiated() {
    static const std::vector<Differentiated> all = {
        {make_mul({fn(F::Sin, x), fn(F::Exp, x)}), "sin(x)*exp(x)"},
        {make_mul({pw(x, n(2)), y}), "x**2*y"},
        {make_mul({fn(F::Sin, x), fn(F::Cos, x)}), "sin(x)*cos(x)"},
        {fn(F::Exp, pw(x, n(2))), "exp(x**2)"},
        {fn(F::Log, make_add({pw(x, n(2)), n(1)})), "log(x**2 + 1)"},
        {pw(x, x), "x**x"},
        {fn(F::Atan, x), "atan(x)"},
        {expr_sqrt(make_add({x, n(1)})), "sqrt(x + 1)"},
        {fn(F::Tan, x), "tan(x)"},
        {make_mul({x, fn(F::Exp, x)}), "x*exp(x)"},
        {expr_div(fn(F::Sin, x), x), "sin(x)/x"},
        {pw(make_add({x, n(1)}), n(5)), "(x + 1)**5"},
        {fn(F::Asin, x), "asin(x)"},
        {fn(F::Cosh, make_mul({n(2), x})), "cosh(2*x)"},
        {make_add({pw(x, n(3)), make_mul({n(2), x}), n(1)}), "x**3 + 2*x + 1"},
        {make_mul({fn(F::Exp, expr_neg(x)), fn(F::Sin, x)}), "exp(-x)*sin(x)"},
        {fn(F::Log, fn(F::Sin, x)), "log(sin(x))"},
        {expr_div(make_add({x, n(1)}), make_add({x, n(-1)})), "(x + 1)/(x - 1)"},
        {make_mul({pw(x, n(2)), fn(F::Log, x)}), "x**2*log(x)"},
        {fn(F::Sinh, pw(x, n(3))), "sinh(x**3)"},
    };
    return all;
}

void bm_derivatives(benchmark::State& state) {
    // The argument lists are converted before the loop, which leaves only the diff calls in the
    // measured time.
    std::vector<std::vector<PyValue>> calls;
    for (const Differentiated& d : differentiated()) calls.push_back({value_from_expr(d.ours), new_str("x")});
    std::vector<PyValue> third{value_from_expr(differentiated().front().ours), new_str("x"), PyValue::from_int(3)};
    for (auto _ : state) {
        // One iteration is the whole batch, 20 first derivatives and one third derivative, so the
        // reported time is for 21 calls and not for one.
        for (const auto& args : calls) check(state, sympy_call("diff", args));
        check(state, sympy_call("diff", third));
    }
}

void bm_swap_subs(benchmark::State& state) {
    const PyValue e = value_from_expr(make_add({expr_sub(x, y), make_mul({x, pw(y, n(2))}), fn(F::Sin, y)}));
    // The two replacements are meant to happen together. Done one after the other, x to y would
    // turn x - y into y - y = 0 before y to x is applied; the sympy statement passes
    // simultaneous=True for the same reason.
    const PyValue swap = new_dict({{new_str("x"), value_from_expr(y)}, {new_str("y"), value_from_expr(x)}});
    const PyValue args[] = {swap};
    for (auto _ : state) check(state, call_method(e, "subs", args));
}

void bm_text(benchmark::State& state) {
    // The sum is built once outside the loop, as s50 is built in the Python setup, so both sides
    // time only the conversion to text.
    const PyValue sum = *build_sum();
    for (auto _ : state) benchmark::DoNotOptimize(repr_value(sum));
}

void bm_exact(benchmark::State& state) {
    const PyValue twelve = value_from_expr(n(12));
    // The exponent is the fraction 1/2 and not the float 0.5, matching Rational(1, 2) in the sympy
    // statement. The exact values of the two expressions are 2*sqrt(3) and sqrt(3)/2.
    const PyValue half = new_fraction(make_rational(1, 2));
    const Expr third_pi = expr_div(Expr::pi(), n(3));
    for (auto _ : state) {
        check(state, op_pow(twelve, half));
        // fn returns an Expr and not a PyResult, so there is no error to test and the value goes
        // directly to DoNotOptimize.
        benchmark::DoNotOptimize(fn(F::Sin, third_pi));
    }
}

PyValue poly_of(std::vector<long> coefficients) {
    std::vector<Rational> c;
    for (long k : coefficients) c.emplace_back(k);
    return value_from_poly(poly_from_coefficients(std::move(c), Rc<std::string>::make("x")));
}

// Gives count consecutive integers starting at from: counting(2, 20) is 2 to 21. A count of zero
// gives an empty list.
std::vector<long> counting(long from, int count) {
    std::vector<long> out;
    for (int k = 0; k < count; ++k) out.push_back(from + k);
    return out;
}

void bm_poly_product(benchmark::State& state) {
    // The product has degree 20 + 19 = 39, the number in the row's name. sympy's Poly lists
    // coefficients from the highest power down, so range(21, 0, -1) and range(21, 1, -1) in the
    // setup are these two lists reversed.
    const PyValue p = poly_of(counting(1, 21)), q = poly_of(counting(2, 20));  // degrees 20 and 19
    for (auto _ : state) check(state, op_mul(p, q));
}

void bm_poly_power(benchmark::State& state) {
    // The polynomial x + 1 reads the same in either coefficient order; its 64th power has 65
    // terms.
    const PyValue p = poly_of({1, 1});
    const PyValue n64 = PyValue::from_int(64);
    for (auto _ : state) check(state, op_pow(p, n64));
}

// The name is used twice, to register the benchmark and later to look its time up in the reporter,
// so it has to be unique among the rows.
struct Row {
    const char* name;
    void (*run)(benchmark::State&);
    std::string statement;
};

std::string derivative_statement() {
    std::string list = "[";
    // The separator after the last entry stays in the text, because Python accepts a trailing
    // comma in a list.
    for (const Differentiated& d : differentiated()) list += std::string(d.sympy) + ", ";
    return "clear_cache(); es = " + list + "]; [diff(e, x) for e in es]; diff(es[0], x, 3)";
}

std::vector<Row> rows() {
    // The names s50, p, q and r come from the setup string in main, so making them is not part of
    // a statement. The first row needs a line break because Python does not allow a for loop after
    // a semicolon.
    return {
        {"sum_k_xk_y/50", bm_build_sum, "clear_cache(); s = 0\nfor k in range(1, 51): s = s + k*x**k*y"},
        {"derivatives/20+1", bm_derivatives, derivative_statement()},
        {"subs_swap", bm_swap_subs,
         "clear_cache(); (x - y + x*y**2 + sin(y)).subs({x: y, y: x}, simultaneous=True)"},
        {"text/sum50", bm_text, "clear_cache(); str(s50)"},
        {"sqrt12_sin_pi3", bm_exact, "clear_cache(); Integer(12)**Rational(1, 2); sin(pi/3)"},
        {"poly_product/39", bm_poly_product, "clear_cache(); p*q"},
        {"poly_power/64", bm_poly_power, "clear_cache(); r**64"},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Row> all = rows();
    // Registration has to come before RunSpecifiedBenchmarks, which runs what is registered and
    // passes the command line's filter.
    for (const Row& r : all) benchmark::RegisterBenchmark(r.name, r.run);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string python = vel::bench::interpreter_from("VEL_SYMPY_PYTHON", "/usr/bin/python3");
    // The polynomials are made over the rationals (domain QQ) because poly_of also stores Rational
    // coefficients.
    const std::string setup =
        "from sympy import symbols, S, Poly, Integer, Rational, pi, diff, sin, cos, tan, asin, atan, sinh, cosh, exp, "
        "log, sqrt; from sympy.core.cache import clear_cache; x, y = symbols('x y', real=True); "
        "s50 = sum((k*x**k*y for k in range(1, 51)), S(0)); "
        "p = Poly(list(range(21, 0, -1)), x, domain='QQ'); q = Poly(list(range(21, 1, -1)), x, domain='QQ'); "
        "r = Poly(x + 1, x, domain='QQ')";
    // Measured once and taken off each row below. Without this figure a row's time would still
    // include the cache clearing, so the loop then prints n/a in place of a ratio.
    auto cleared = vel::bench::cpython_ns(setup, "clear_cache()", python);
    std::printf("\n%-20s %12s %12s %8s  (ns per operation; sympy less clear_cache() at %s ns; goal: 50 on "
                "expressions, 5 on polynomials)\n",
                "operation", "ns here", "ns sympy", "ratio", cleared ? std::to_string(int(*cleared)).c_str() : "n/a");
    for (const Row& r : all) {
        auto ours = reporter.ns(r.name);
        if (!ours) continue;  // filtered out
        auto theirs = vel::bench::cpython_ns(setup, r.statement, python);
        if (!theirs || !cleared) {
            std::printf("%-20s %12.1f %12s\n", r.name, *ours, "n/a");
            continue;
        }
        // For example, 900000 ns for a statement less 400000 ns for clear_cache() leaves 500000
        // ns; against 10000 ns here the ratio is 50.
        const double sympy_ns = *theirs - *cleared;
        std::printf("%-20s %12.1f %12.1f %8.1f\n", r.name, *ours, sympy_ns, sympy_ns / *ours);
    }
    benchmark::Shutdown();
    return 0;
}

// Expressions as numbers: evaluation in doubles (real mode reports where a value leaves
// the real line; strict mode reports domain errors and overflow) and callables compiled
// from an expression, which the multi-precision diff recognises by their type.
#include "sym/sym.hpp"

#include "lib/mpf_lib.hpp"
#include "num/num.hpp"
#include "runtime/mpf.hpp"

#include <mpfr.h>

#include <cmath>
#include <limits>

namespace vel {

namespace {

constexpr double pi_f64 = 3.141592653589793;
constexpr double e_f64 = 2.718281828459045;
constexpr double nan_f64 = std::numeric_limits<double>::quiet_NaN();

using Outcome = std::expected<double, EvalFailure>;

// The nearest double (ties to even, subnormals rounded once); nan past the double range.
double number_f64(const Rational& q) {
    const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
    const mpfr_flags_t old_flags = mpfr_flags_save();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    const int inexact = mpfr_set_q(v, q.get_mpq_t(), MPFR_RNDN);
    mpfr_subnormalize(v, inexact, MPFR_RNDN);
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    mpfr_flags_restore(old_flags, MPFR_FLAGS_ALL);
    return std::isinf(d) ? nan_f64 : d;
}

// b**|n| by squaring, lowest bit first; the reciprocal for a negative n.
double binary_power(double b, std::uint64_t n, bool negative) {
    double r = 1.0, square = b;
    for (; n != 0; n >>= 1) {
        if (n & 1) r = r * square;
        if (n > 1) square = square * square;
    }
    return negative ? 1.0 / r : r;
}

class Evaluator {
public:
    Evaluator(bool strict, const F64Lookup& lookup) : strict_(strict), lookup_(lookup) {}

    Outcome eval(const Expr& x) {
        switch (x.kind()) {
        case ExprKind::Number: return number_f64(x.as_number());
        case ExprKind::Pi: return pi_f64;
        case ExprKind::E: return e_f64;
        case ExprKind::Symbol: {
            auto v = lookup_(x.symbol_name());
            if (!v) return std::unexpected(EvalFailure::Value);
            return *v;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool sum = x.kind() == ExprKind::Add;
            std::optional<double> r;
            for (const Expr& m : x.members()) {
                auto v = eval(m);
                if (!v) return v;
                r = !r ? *v : sum ? *r + *v : *r * *v;
            }
            return r.value_or(sum ? 0.0 : 1.0);
        }
        case ExprKind::Pow: return power(x);
        case ExprKind::Function: return function(x.function(), x.argument());
        default: return std::unexpected(EvalFailure::Value);
        }
    }

private:
    bool strict_;
    const F64Lookup& lookup_;

    Outcome overflow_checked(double r, double a, double b = 0.0) const {
        if (strict_ && std::isinf(r) && std::isfinite(a) && std::isfinite(b)) return std::unexpected(EvalFailure::Overflow);
        return r;
    }

    Outcome power(const Expr& x) {
        auto b = eval(x.base());
        if (!b) return b;
        const Expr& e = x.exponent();
        if (e.is_number() && rational_is_integer(e.as_number())) {
            const mpz_class& n = e.as_number().get_num();
            const bool negative = sgn(n) < 0;
            if (*b == 0.0 && negative) return std::unexpected(EvalFailure::ZeroDivision);
            if (strict_) return overflow_checked(pow_f64(*b, n.get_d()), *b);
            // Every exponent of 64 bits goes by squaring; beyond, the real power kernel.
            if (mpz_sizeinbase(n.get_mpz_t(), 2) <= 64) {
                mpz_class magnitude = abs(n);
                std::uint64_t m = 0;
                mpz_export(&m, nullptr, -1, sizeof m, 0, 0, magnitude.get_mpz_t());
                return binary_power(*b, m, negative);
            }
            return pow_f64(*b, n.get_d());
        }
        if (e.is_number() && e.as_number() == Rational(1, 2)) {
            if (*b < 0.0) return std::unexpected(strict_ ? EvalFailure::Value : EvalFailure::NotReal);
            return std::sqrt(*b);
        }
        auto ev = eval(e);
        if (!ev) return ev;
        if (*b == 0.0 && *ev < 0.0) return std::unexpected(EvalFailure::ZeroDivision);
        if (std::isfinite(*ev) && *ev != std::trunc(*ev) && *b < 0.0)
            return std::unexpected(strict_ ? EvalFailure::Value : EvalFailure::NotReal);
        return overflow_checked(pow_f64(*b, *ev), *b, *ev);
    }

    Outcome function(ExprFunction kind, const Expr& argument) {
        auto a = eval(argument);
        if (!a) return a;
        const double v = *a;
        const bool trig = kind == ExprFunction::Sin || kind == ExprFunction::Cos || kind == ExprFunction::Tan ||
                          kind == ExprFunction::Sec || kind == ExprFunction::Csc || kind == ExprFunction::Cot;
        if (strict_ && trig && std::isinf(v)) return std::unexpected(EvalFailure::Value);
        const EvalFailure domain = strict_ ? EvalFailure::Value : EvalFailure::NotReal;
        switch (kind) {
        case ExprFunction::Sin: return std::sin(v);
        case ExprFunction::Cos: return std::cos(v);
        case ExprFunction::Tan: return std::tan(v);
        case ExprFunction::Sec: {
            const double c = std::cos(v);
            if (strict_ && c == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
            return 1.0 / c;
        }
        case ExprFunction::Csc: {
            const double s = std::sin(v);
            if (s == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
            return 1.0 / s;
        }
        case ExprFunction::Cot: {
            const double s = std::sin(v);
            if (s == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
            return std::cos(v) / s;
        }
        case ExprFunction::Asin:
        case ExprFunction::Acos:
            if (std::abs(v) > 1.0) return std::unexpected(domain);
            return kind == ExprFunction::Asin ? std::asin(v) : std::acos(v);
        case ExprFunction::Atan: return std::atan(v);
        case ExprFunction::Sinh: return overflow_checked(sinh_f64(v), v);
        case ExprFunction::Cosh: return overflow_checked(cosh_f64(v), v);
        case ExprFunction::Tanh: return tanh_f64(v);
        case ExprFunction::Exp: return overflow_checked(exp_f64(v), v);
        case ExprFunction::Log:
            if (v < 0.0 || (strict_ && v == 0.0)) return std::unexpected(domain);
            return log_f64(v);
        case ExprFunction::Abs: return std::abs(v);
        }
        return std::unexpected(EvalFailure::Value);
    }
};

// The first zoo or nan in evaluation order.
std::optional<const char*> undefined_part(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::ComplexInfinity: return "ComplexInfinity";
    case ExprKind::NaN: return "NaN";
    case ExprKind::Pow:
        if (auto u = undefined_part(x.base())) return u;
        return undefined_part(x.exponent());
    case ExprKind::Function: return undefined_part(x.argument());
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const Expr& m : x.members())
            if (auto u = undefined_part(m)) return u;
        return std::nullopt;
    default: return std::nullopt;
    }
}

// The callable's own type is its registration: a live callable is always found, and a
// dead one can never be mistaken for a new function at its address.
struct CompiledFunction final : PyFunction {
    explicit CompiledFunction(CompiledExpr c) : compiled(std::move(c)) {}
    PyResult call(std::span<const PyValue> args) override { return compiled_expr_call(compiled, args); }
    CompiledExpr compiled;
};

PyError failure_error(EvalFailure code) {
    if (code == EvalFailure::NotReal) return PyError{ErrorKind::Value, "the expression is not real there"};
    return PyError{ErrorKind::Value, std::string("the expression is not defined there (") + eval_failure_name(code) + ")"};
}

std::uint64_t working_bits() { return script_thread_state.working_precision; }

}  // namespace

const char* eval_failure_name(EvalFailure code) {
    switch (code) {
    case EvalFailure::ZeroDivision: return "ZeroDivisionError";
    case EvalFailure::Overflow: return "OverflowError";
    default: return "ValueError";
    }
}

std::expected<double, EvalFailure> eval_expr_f64(const Expr& x, const F64Lookup& lookup) {
    return Evaluator(false, lookup).eval(x);
}

std::expected<double, EvalFailure> eval_expr_strict(const Expr& x, std::span<const std::string> names,
                                                    std::span<const double> values) {
    const F64Lookup lookup = [&](const std::string& name) -> std::optional<double> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return i < values.size() ? std::optional<double>(values[i]) : std::nullopt;
        return std::nullopt;
    };
    return Evaluator(true, lookup).eval(x);
}

PyResult compile_expr(const Expr& x, std::span<const std::string> names) {
    std::vector<std::string> symbols;
    collect_symbols(x, symbols);
    for (const std::string& s : symbols)
        if (std::find(names.begin(), names.end(), s) == names.end()) return fail(ErrorKind::Value, "unexpected variable " + s);
    if (auto u = undefined_part(x)) return fail(ErrorKind::Value, std::string("cannot evaluate ") + *u);
    CompiledExpr c{std::vector<std::string>(names.begin(), names.end()), x, working_bits(), true};
    return PyValue::adopt(Tag::Function, new CompiledFunction(std::move(c)));
}

std::optional<std::pair<Expr, std::vector<std::string>>> compiled_expressions(const PyValue& f) {
    if (!f.is(Tag::Function)) return std::nullopt;
    const auto* c = dynamic_cast<const CompiledFunction*>(&f.as_function());
    if (c == nullptr) return std::nullopt;
    return std::pair{c->compiled.expr, c->compiled.names};
}

PyResult compiled_expr_call(const CompiledExpr& c, std::span<const PyValue> args) {
    if (c.real_mode && working_bits() > 53) {
        std::vector<Mpfr> values;
        values.reserve(args.size());
        for (const PyValue& a : args) {
            auto v = value_to_mpf(a);
            if (!v) return fail(ErrorKind::Type, "a number is required");
            values.push_back(std::move(*v));
        }
        auto r = eval_expr_mpf(c.expr, c.names, values, c.precision);
        if (!r) return std::unexpected(failure_error(static_cast<EvalFailure>(r.error())));
        return mpf_to_value(std::move(*r));
    }
    std::vector<double> values;
    values.reserve(args.size());
    for (const PyValue& a : args) {
        auto v = to_float(a);
        if (!v) return std::unexpected(v.error());
        values.push_back(*v);
    }
    const F64Lookup lookup = [&](const std::string& name) -> std::optional<double> {
        for (std::size_t i = 0; i < c.names.size(); ++i)
            if (c.names[i] == name) return i < values.size() ? std::optional<double>(values[i]) : std::nullopt;
        return std::nullopt;
    };
    auto r = c.real_mode ? eval_expr_f64(c.expr, lookup) : eval_expr_strict(c.expr, c.names, values);
    if (!r) return std::unexpected(failure_error(r.error()));
    return PyValue::from_float(*r);
}

}  // namespace vel

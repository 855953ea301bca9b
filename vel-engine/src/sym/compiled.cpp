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

// Turns an expression tree into doubles by two routes that share the same arithmetic helpers.
// Evaluator walks the tree recursively, in real or strict mode. ProgramBuilder flattens the tree
// once into postfix steps, and run_program replays them on a value stack in real mode.
// compile_expr checks the expression and wraps it in a CompiledFunction, whose constructor builds
// the program; each call then picks the double program or compiled_expr_mpf_call by the working
// precision. Evaluation failures travel as EvalFailure codes and become a PyError in
// failure_error, at the callable's boundary.
constexpr double pi_f64 = 3.141592653589793;
constexpr double e_f64 = 2.718281828459045;
constexpr double nan_f64 = std::numeric_limits<double>::quiet_NaN();

using Outcome = std::expected<double, EvalFailure>;

// The nearest double (ties to even, subnormals rounded once); nan past the double range.
double number_f64(const Rational& q) {
    // An integer of at most 53 bits fits a double's significand exactly, so it needs no rounding
    // and skips MPFR.
    if (q.get_den() == 1 && mpz_sizeinbase(q.get_num_mpz_t(), 2) <= 53) return q.get_num().get_d();
    // The exponent range and flags are MPFR state that outlives this function, so they are saved
    // here and put back before returning.
    const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
    const mpfr_flags_t old_flags = mpfr_flags_save();
    // MPFR significands lie in [1/2, 1), so this minimum exponent makes 2**-1074, the smallest
    // subnormal, the least positive value; the maximum of 1024 ends the range where doubles end.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    const int inexact = mpfr_set_q(v, q.get_mpq_t(), MPFR_RNDN);
    // Rounds again to the fewer bits a subnormal has, using the direction of the first rounding so
    // that the two act as one. It relies on the exponent range set above.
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
        // For n = 5 the loop takes b, squares to b**2 and b**4, then multiplies again to give b *
        // b**4.
        if (n & 1) r = r * square;
        // The top bit needs no further square, so the last squaring is skipped.
        if (n > 1) square = square * square;
    }
    // n = 0 never enters the loop, so the result is 1.0 whatever the base, nan included.
    return negative ? 1.0 / r : r;
}

// An infinite result counts as overflow only if the operands were finite: exp of infinity passes
// through, exp of 1000 fails. Callers with one operand leave b at 0.0, which is finite. Real mode
// returns the infinity as a value.
Outcome overflow_checked(bool strict, double r, double a, double b = 0.0) {
    if (strict && std::isinf(r) && std::isfinite(a) && std::isfinite(b)) return std::unexpected(EvalFailure::Overflow);
    return r;
}

// b**n for an integer exponent n (given as a double when it passes 64 bits).
Outcome integer_power_of(bool strict, double b, const mpz_class& n) {
    const bool negative = sgn(n) < 0;
    // Checked before either power route, because the reciprocal in binary_power would give an
    // infinity instead of a failure. The comparison also catches -0.0.
    if (b == 0.0 && negative) return std::unexpected(EvalFailure::ZeroDivision);
    // Strict mode uses the power kernel for small exponents too, so its last bits may differ from
    // the squaring used in real mode.
    if (strict) return overflow_checked(true, pow_f64(b, n.get_d()), b);
    // Every exponent of 64 bits goes by squaring; beyond, the real power kernel.
    if (mpz_sizeinbase(n.get_mpz_t(), 2) <= 64) {
        mpz_class magnitude = abs(n);
        // mpz_export writes nothing for zero, so m must start at 0. A magnitude of up to 64 bits
        // fills exactly this one word; the sign travels separately.
        std::uint64_t m = 0;
        mpz_export(&m, nullptr, -1, sizeof m, 0, 0, magnitude.get_mpz_t());
        return binary_power(b, m, negative);
    }
    return pow_f64(b, n.get_d());
}

Outcome square_root_of(bool strict, double b) {
    // -0.0 and nan are not below zero, so both reach std::sqrt, which returns them unchanged.
    if (b < 0.0) return std::unexpected(strict ? EvalFailure::Value : EvalFailure::NotReal);
    return std::sqrt(b);
}

Outcome real_power_of(bool strict, double b, double e) {
    if (b == 0.0 && e < 0.0) return std::unexpected(EvalFailure::ZeroDivision);
    // A negative base has no real value at a fractional exponent, as in (-8)**0.5. Integral,
    // infinite and nan exponents go on to the kernel.
    if (std::isfinite(e) && e != std::trunc(e) && b < 0.0)
        return std::unexpected(strict ? EvalFailure::Value : EvalFailure::NotReal);
    return overflow_checked(strict, pow_f64(b, e), b, e);
}

Outcome function_of(bool strict, ExprFunction kind, double v) {
    const bool trig = kind == ExprFunction::Sin || kind == ExprFunction::Cos || kind == ExprFunction::Tan ||
                      kind == ExprFunction::Sec || kind == ExprFunction::Csc || kind == ExprFunction::Cot;
    // Real mode lets an infinite angle through, and the standard functions return nan for it.
    if (strict && trig && std::isinf(v)) return std::unexpected(EvalFailure::Value);
    const EvalFailure domain = strict ? EvalFailure::Value : EvalFailure::NotReal;
    switch (kind) {
    case ExprFunction::Sin: return std::sin(v);
    case ExprFunction::Cos: return std::cos(v);
    case ExprFunction::Tan: return std::tan(v);
    case ExprFunction::Sec: {
        const double c = std::cos(v);
        // In real mode a zero cosine yields the infinity of the division rather than a failure.
        if (strict && c == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
        return 1.0 / c;
    }
    case ExprFunction::Csc: {
        const double s = std::sin(v);
        // The sine is exactly 0.0 at v = 0, so this check is needed for a quite ordinary input, in
        // both modes.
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
        // A nan argument fails the comparison and so flows through as nan instead of a domain
        // failure.
        if (std::abs(v) > 1.0) return std::unexpected(domain);
        return kind == ExprFunction::Asin ? std::asin(v) : std::acos(v);
    case ExprFunction::Atan: return std::atan(v);
    case ExprFunction::Sinh: return overflow_checked(strict, sinh_f64(v), v);
    case ExprFunction::Cosh: return overflow_checked(strict, cosh_f64(v), v);
    case ExprFunction::Tanh: return tanh_f64(v);
    case ExprFunction::Exp: return overflow_checked(strict, exp_f64(v), v);
    case ExprFunction::Log:
        // Zero is a domain failure in strict mode alone; in real mode it is left to log_f64.
        if (v < 0.0 || (strict && v == 0.0)) return std::unexpected(domain);
        return log_f64(v);
    case ExprFunction::Abs: return std::abs(v);
    }
    return std::unexpected(EvalFailure::Value);
}

bool is_integer_number(const Expr& e) { return e.is_number() && rational_is_integer(e.as_number()); }
// Matches the exact rational 1/2 only. An exponent of -1/2 takes the general real power route.
bool is_one_half(const Expr& e) { return e.is_number() && e.as_number() == Rational(1, 2); }

// Recursive tree walk that stops at the first failure. Operands are visited in stored order and a
// base before its exponent, which decides the failure reported when several parts would fail.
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
            // A symbol the lookup cannot supply is a Value failure, in both modes.
            if (!v) return std::unexpected(EvalFailure::Value);
            return *v;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool sum = x.kind() == ExprKind::Add;
            // Starting empty rather than from 0.0 keeps the sign of zero: -0.0 alone stays -0.0,
            // while 0.0 + -0.0 would become 0.0.
            std::optional<double> r;
            for (const Expr& m : x.members()) {
                auto v = eval(m);
                if (!v) return v;
                r = !r ? *v : sum ? *r + *v : *r * *v;
            }
            return r.value_or(sum ? 0.0 : 1.0);
        }
        case ExprKind::Pow: {
            auto b = eval(x.base());
            if (!b) return b;
            const Expr& e = x.exponent();
            // The exponent is inspected as an exact number before any conversion, so integers and
            // 1/2 get their own routes without being evaluated as doubles.
            if (is_integer_number(e)) return integer_power_of(strict_, *b, e.as_number().get_num());
            if (is_one_half(e)) return square_root_of(strict_, *b);
            auto ev = eval(e);
            if (!ev) return ev;
            return real_power_of(strict_, *b, *ev);
        }
        case ExprKind::Function: {
            auto a = eval(x.argument());
            if (!a) return a;
            return function_of(strict_, x.function(), *a);
        }
        // Undefined nodes such as ComplexInfinity and NaN have no double here and end as a
        // failure, not as inf or nan.
        default: return std::unexpected(EvalFailure::Value);
        }
    }

private:
    bool strict_;
    // Held by reference, so the lookup must outlive the evaluator.
    const F64Lookup& lookup_;
};

// ---- the compiled program: the expression in postfix order ----------------------------------
// A call walks a flat list instead of the tree: no name comparisons and no exact numbers
// converted at each point. The steps keep the tree walk's order, so the first failure is
// the same one.

enum class Step : std::uint8_t { Constant, Variable, Add, Mul, IntegerPower, BigPower, SquareRoot, RealPower, Function, Fail };

// One record serves all steps, and fields a step doesn't use keep their defaults. ProgramBuilder
// fills the first four by position, so reordering them would change the meaning of its braces.
struct Instruction {
    Step step;
    ExprFunction function = ExprFunction::Sin;
    std::uint32_t count = 0;   // operands of Add and Mul; variable index
    double value = 0.0;        // constant; exponent of BigPower
    std::uint64_t magnitude = 0;  // |n| of IntegerPower
    // Set for both integer power steps, where it tells run_program to refuse a zero base.
    bool negative = false;
};

struct Program {
    std::vector<Instruction> steps;
    // The greatest stack height the steps reach; run_program sizes its stack from it and does no
    // bounds check on pushes.
    std::size_t depth = 0;
};

// Emits operands before their operator and follows the stack height as it goes. Add(x, Mul(2, y))
// becomes x, 2, y, Mul, Add with heights 1, 2, 3, 2, 1, so the depth is 3.
class ProgramBuilder {
public:
    ProgramBuilder(Program& p, std::span<const std::string> names) : p_(p), names_(names) {}

    void emit(const Expr& x) {
        switch (x.kind()) {
        case ExprKind::Number: return push({Step::Constant, {}, 0, number_f64(x.as_number())}, +1);
        case ExprKind::Pi: return push({Step::Constant, {}, 0, pi_f64}, +1);
        case ExprKind::E: return push({Step::Constant, {}, 0, e_f64}, +1);
        case ExprKind::Symbol: {
            // Names become argument positions here, so a call compares no strings. A missing name
            // would give names_.size(), but compile_expr rejects such an expression before a
            // program is built.
            const auto at = std::find(names_.begin(), names_.end(), x.symbol_name());
            return push({Step::Variable, {}, static_cast<std::uint32_t>(at - names_.begin())}, +1);
        }
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& m : x.members()) emit(m);
            // The step takes its operands off the stack and leaves one result, so three operands
            // change the height by -2.
            return push({x.kind() == ExprKind::Add ? Step::Add : Step::Mul, {}, static_cast<std::uint32_t>(x.members().size())},
                        1 - static_cast<std::int64_t>(x.members().size()));
        case ExprKind::Pow: {
            emit(x.base());
            const Expr& e = x.exponent();
            if (is_integer_number(e)) {
                const mpz_class& n = e.as_number().get_num();
                // The split at 64 bits must match integer_power_of, or the compiled program and
                // the tree walk could round differently.
                if (mpz_sizeinbase(n.get_mpz_t(), 2) <= 64) {
                    Instruction i{Step::IntegerPower};
                    mpz_class magnitude = abs(n);
                    mpz_export(&i.magnitude, nullptr, -1, sizeof i.magnitude, 0, 0, magnitude.get_mpz_t());
                    i.negative = sgn(n) < 0;
                    return push(i, 0);
                }
                Instruction i{Step::BigPower, {}, 0, n.get_d()};
                i.negative = sgn(n) < 0;
                return push(i, 0);
            }
            if (is_one_half(e)) return push({Step::SquareRoot}, 0);
            emit(e);
            return push({Step::RealPower}, -1);
        }
        case ExprKind::Function:
            emit(x.argument());
            return push({Step::Function, x.function()}, 0);
        // Counted as pushing a value, so the heights of the steps after it stay consistent,
        // although run_program stops here.
        default: return push({Step::Fail}, +1);
        }
    }

private:
    Program& p_;
    std::span<const std::string> names_;
    std::int64_t height_ = 0;

    void push(Instruction i, std::int64_t change) {
        p_.steps.push_back(i);
        height_ += change;
        // The floor of 1 guarantees at least one slot.
        p_.depth = std::max<std::size_t>(p_.depth, static_cast<std::size_t>(std::max<std::int64_t>(height_, 1)));
    }
};

// Runs the steps in real mode; args must follow the order of the names given to the builder. Each
// step overwrites its operands' slots with the result.
Outcome run_program(const Program& p, std::span<const double> args) {
    // Programs up to this depth run without a heap allocation, which matters when a callable is
    // evaluated at many points.
    constexpr std::size_t inline_depth = 32;
    double inline_stack[inline_depth];
    std::vector<double> heap_stack;
    double* stack = inline_stack;
    if (p.depth > inline_depth) {
        heap_stack.resize(p.depth);
        stack = heap_stack.data();
    }
    std::size_t top = 0;  // number of values on the stack
    for (const Instruction& i : p.steps) {
        switch (i.step) {
        case Step::Constant: stack[top++] = i.value; break;
        case Step::Variable:
            // A missing argument fails only when a step reads it; surplus arguments are ignored.
            if (i.count >= args.size()) return std::unexpected(EvalFailure::Value);
            stack[top++] = args[i.count];
            break;
        case Step::Add:
        case Step::Mul: {
            // The operands lie in the order they were emitted, and folding them from the left
            // repeats the tree walk's rounding.
            double* operands = stack + top - i.count;
            double r = operands[0];
            for (std::uint32_t k = 1; k < i.count; ++k) r = i.step == Step::Add ? r + operands[k] : r * operands[k];
            // With top = 5 and three operands, top becomes 3 and the result goes to slot 2, where
            // the first operand was.
            top -= i.count - 1;
            stack[top - 1] = r;
            break;
        }
        case Step::IntegerPower: {
            const double b = stack[top - 1];
            if (b == 0.0 && i.negative) return std::unexpected(EvalFailure::ZeroDivision);
            stack[top - 1] = binary_power(b, i.magnitude, i.negative);
            break;
        }
        case Step::BigPower: {
            const double b = stack[top - 1];
            if (b == 0.0 && i.negative) return std::unexpected(EvalFailure::ZeroDivision);
            stack[top - 1] = pow_f64(b, i.value);
            break;
        }
        case Step::SquareRoot: {
            auto r = square_root_of(false, stack[top - 1]);
            if (!r) return r;
            stack[top - 1] = *r;
            break;
        }
        case Step::RealPower: {
            // The exponent was emitted last, so it is on top with the base just below.
            auto r = real_power_of(false, stack[top - 2], stack[top - 1]);
            if (!r) return r;
            --top;
            stack[top - 1] = *r;
            break;
        }
        case Step::Function: {
            auto r = function_of(false, i.function, stack[top - 1]);
            if (!r) return r;
            stack[top - 1] = *r;
            break;
        }
        case Step::Fail: return std::unexpected(EvalFailure::Value);
        }
    }
    // Each complete subexpression leaves exactly one value, so the whole result is in the bottom
    // slot.
    return stack[0];
}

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
    explicit CompiledFunction(CompiledExpr c) : compiled(std::move(c)) {
        // Built from the stored copy, not from the moved-from parameter. The program keeps
        // positions rather than references to the names, so the builder can be a temporary.
        ProgramBuilder(program, compiled.names).emit(compiled.expr);
    }
    PyResult call(std::span<const PyValue> args) override;
    CompiledExpr compiled;
    Program program;
};

// All evaluation failures reach the script as a Value error; division by zero and overflow differ
// only in the name inside the message.
PyError failure_error(EvalFailure code) {
    if (code == EvalFailure::NotReal) return PyError{ErrorKind::Value, "the expression is not real there"};
    return PyError{ErrorKind::Value, std::string("the expression is not defined there (") + eval_failure_name(code) + ")"};
}

// Read afresh at each call, so a callable changes route when the thread's precision changes after
// compilation.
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

// names and values are parallel lists. The first matching name wins, and a name with no value at
// its position counts as unknown.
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
    // Undefined constants are refused at compile time, with a message naming the first one,
    // instead of failing at each call.
    if (auto u = undefined_part(x)) return fail(ErrorKind::Value, std::string("cannot evaluate ") + *u);
    // Stores the precision in force now and selects real mode.
    CompiledExpr c{std::vector<std::string>(names.begin(), names.end()), x, working_bits(), true};
    return PyValue::adopt(Tag::Function, new CompiledFunction(std::move(c)));
}

// Returns null for anything but a callable made by compile_expr. The pointer reaches into the
// function object, so it is valid only while that object lives.
const CompiledExpr* compiled_expressions(const PyValue& f) {
    if (!f.is(Tag::Function)) return nullptr;
    const auto* c = dynamic_cast<const CompiledFunction*>(&f.as_function());
    return c == nullptr ? nullptr : &c->compiled;
}

PyResult CompiledFunction::call(std::span<const PyValue> args) {
    // A double carries 53 bits, so higher precision leaves the compiled program for the expression
    // itself, as do expressions outside real mode.
    if (working_bits() > 53 || !compiled.real_mode) return compiled_expr_mpf_call(compiled, args);
    constexpr std::size_t inline_args = 8;
    double inline_values[inline_args];
    std::vector<double> heap_values;
    double* values = inline_values;
    if (args.size() > inline_args) {
        heap_values.resize(args.size());
        values = heap_values.data();
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Floats are read directly; other values go through to_float, whose error is returned to
        // the caller as it stands.
        if (args[i].is(Tag::Float)) {
            values[i] = args[i].as_float();
            continue;
        }
        auto v = to_float(args[i]);
        if (!v) return std::unexpected(v.error());
        values[i] = *v;
    }
    auto r = run_program(program, std::span<const double>(values, args.size()));
    if (!r) return std::unexpected(failure_error(r.error()));
    return PyValue::from_float(*r);
}

// Evaluates from the stored tree: in multi-precision for real mode above 53 bits, otherwise in
// doubles, by the real or the strict walk.
PyResult compiled_expr_mpf_call(const CompiledExpr& c, std::span<const PyValue> args) {
    if (c.real_mode && working_bits() > 53) {
        std::vector<Mpfr> values;
        values.reserve(args.size());
        for (const PyValue& a : args) {
            auto v = value_to_mpf(a);
            if (!v) return fail(ErrorKind::Type, "a number is required");
            values.push_back(std::move(*v));
        }
        // The precision passed is the one recorded at compilation, while the choice of this branch
        // depends on the precision at the call.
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

// Symbolic differentiation. The derivative is built only through the canonical
// constructors, so it comes out canonical and simplified like every other expression.
#include "sym/sym.hpp"

namespace vel {

namespace {

// Differentiates by recursion over the tree, with a rule for each kind of node. expr_diff handles
// sums, products and powers itself, and for a function node multiplies outer_derivative by the
// derivative of the argument. Zero derivatives are detected on the way up, so constant parts drop
// out before logarithms, quotients or outer derivatives are built for them.
bool is_zero(const Expr& x) { return x.is_number() && sgn(x.as_number()) == 0; }

Expr call(ExprFunction kind, Expr x) { return simplify_call(kind, std::move(x)); }

Expr square(Expr x) { return expr_pow(std::move(x), Expr::integer(2)); }

// The derivative of kind(a) with respect to a.
Expr outer_derivative(ExprFunction kind, const Expr& a) {
    using F = ExprFunction;
    switch (kind) {
    case F::Sin: return call(F::Cos, a);
    case F::Cos: return expr_neg(call(F::Sin, a));
    // Written with the tangent itself, so repeated differentiation stays in powers of tan and
    // brings in no sec.
    case F::Tan: return expr_add(Expr::integer(1), square(call(F::Tan, a)));
    case F::Sec: return expr_mul(call(F::Sec, a), call(F::Tan, a));
    case F::Csc: return expr_neg(expr_mul(call(F::Cot, a), call(F::Csc, a)));
    case F::Cot: return expr_neg(expr_add(Expr::integer(1), square(call(F::Cot, a))));
    // The exponent is the exact rational -1/2, giving 1/sqrt(1 - a**2).
    case F::Asin: return expr_pow(expr_sub(Expr::integer(1), square(a)), expr_from_int(-1, 2));
    case F::Acos: return expr_neg(expr_pow(expr_sub(Expr::integer(1), square(a)), expr_from_int(-1, 2)));
    case F::Atan: return expr_pow(expr_add(Expr::integer(1), square(a)), Expr::integer(-1));
    case F::Sinh: return call(F::Cosh, a);
    case F::Cosh: return call(F::Sinh, a);
    case F::Tanh: return expr_sub(Expr::integer(1), square(call(F::Tanh, a)));
    case F::Exp: return call(F::Exp, a);
    case F::Log: return expr_pow(a, Expr::integer(-1));
    // a/Abs(a) is the sign of a for real a other than 0.
    case F::Abs: return expr_mul(a, expr_pow(call(F::Abs, a), Expr::integer(-1)));
    }
    return Expr::nan();
}

}  // namespace

Expr expr_diff(const Expr& x, std::string_view v) {
    switch (x.kind()) {
    // Any other symbol is held constant.
    case ExprKind::Symbol: return Expr::integer(x.symbol_name() == v ? 1 : 0);
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E: return Expr::integer(0);
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return Expr::nan();
    case ExprKind::Add: {
        ExprList terms;
        terms.reserve(x.members().size());
        for (const Expr& t : x.members()) terms.push_back(expr_diff(t, v));
        return make_add(std::move(terms));
    }
    case ExprKind::Mul: {
        const ExprList& factors = x.members();
        ExprList terms;
        // Product rule: one term per factor that depends on v, with that factor replaced by its
        // derivative. For 3*x*y and v = x only the term from x survives.
        for (std::size_t j = 0; j < factors.size(); ++j) {
            Expr dj = expr_diff(factors[j], v);
            if (is_zero(dj)) continue;
            ExprList term;
            term.reserve(factors.size());
            for (std::size_t i = 0; i < factors.size(); ++i)
                if (i != j) term.push_back(factors[i]);
            term.push_back(std::move(dj));
            terms.push_back(make_mul(std::move(term)));
        }
        return make_add(std::move(terms));
    }
    case ExprKind::Pow: {
        const Expr& b = x.base();
        const Expr& e = x.exponent();
        Expr db = expr_diff(b, v);
        Expr de = expr_diff(e, v);
        // A constant exponent takes the plain power rule, so x**3 gives 3 * x**2 * 1. The general
        // form below would bring in log(b) for no reason.
        if (is_zero(de)) {
            Expr lowered = expr_pow(b, make_add({e, expr_neg(Expr::integer(1))}));
            return make_mul({e, std::move(lowered), std::move(db)});
        }
        // General rule: b**e * (de*log(b) + e*db/b). For 2**x, db is 0 and de is 1, which leaves
        // 2**x * log(2).
        Expr log_part = make_mul({std::move(de), call(ExprFunction::Log, b)});
        Expr base_part = expr_div(make_mul({e, std::move(db)}), b);
        return make_mul({expr_pow(b, e), make_add({std::move(log_part), std::move(base_part)})});
    }
    case ExprKind::Function: {
        Expr da = expr_diff(x.argument(), v);
        // Stops before the outer derivative is built, since it would only be multiplied by zero.
        if (is_zero(da)) return Expr::integer(0);
        return make_mul({outer_derivative(x.function(), x.argument()), std::move(da)});
    }
    }
    return Expr::nan();
}

}  // namespace vel

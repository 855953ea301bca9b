// Function application with its simplifications.
//
// simplify_call is the one constructor of function nodes: it answers known exact values
// (sin(pi/6) is 1/2, log(1) is 0, exp(log(y)) is y) and otherwise brings the argument to
// a canonical sign, pulling a minus out of odd functions and dropping it under even ones.
// Symbols carry no assumptions and are treated as real: sqrt(x**2) is Abs(x).
#include "sym/sym.hpp"

namespace vel {

namespace {

// Builds function nodes in simplified form. simplify_call first settles undefined arguments, then
// tries exact values for the given function, and last normalises the sign through by_parity, which
// calls simplify_call again with the negated argument. Trigonometric functions go through trig,
// which derives all six from exact_sin_pi. The recursion ends because negated_if_negative never
// offers a negation that would be turned back.
bool is_number(const Expr& x, long n) { return x.is_number() && x.as_number() == n; }

bool is_function(const Expr& x, ExprFunction kind) { return x.kind() == ExprKind::Function && x.function() == kind; }

// c with x = c*pi, for the three forms pi, c*pi and 0.
std::optional<Rational> pi_multiple(const Expr& x) {
    if (x.kind() == ExprKind::Pi) return Rational(1);
    if (is_number(x, 0)) return Rational(0);
    // Relies on the numeric coefficient standing first in a product, as in 3/4 * pi.
    if (x.kind() == ExprKind::Mul && x.members().size() == 2 && x.members()[0].is_number() &&
        x.members()[1].kind() == ExprKind::Pi)
        return x.members()[0].as_number();
    return std::nullopt;
}

// by_parity takes false to mean even, so a function that is neither, such as acos, exp or log,
// must not be sent there.
bool is_odd(ExprFunction kind) {
    switch (kind) {
    case ExprFunction::Sin:
    case ExprFunction::Tan:
    case ExprFunction::Csc:
    case ExprFunction::Cot:
    case ExprFunction::Asin:
    case ExprFunction::Atan:
    case ExprFunction::Sinh:
    case ExprFunction::Tanh: return true;
    default: return false;
    }
}

// Odd functions take the minus out, even ones drop it; otherwise the plain node.
Expr by_parity(ExprFunction kind, Expr x) {
    // The negated argument goes through simplify_call again, so it gets the exact-value rules as
    // well.
    if (auto n = negated_if_negative(x)) {
        if (is_odd(kind)) return expr_neg(simplify_call(kind, std::move(*n)));
        return simplify_call(kind, std::move(*n));
    }
    return Expr::function_node(kind, std::move(x));
}

Expr half_pi() { return expr_div(Expr::pi(), Expr::integer(2)); }
Expr quarter_pi() { return expr_div(Expr::pi(), Expr::integer(4)); }

Expr trig(ExprFunction kind, Expr x) {
    if (auto c = pi_multiple(x)) {
        auto s = exact_sin_pi(*c);
        // Uses cos(c*pi) = sin((c + 1/2)*pi). For c = 1/3 the sine is sqrt(3)/2 and the shifted
        // one, at 5/6, is 1/2, so the tangent becomes sqrt(3).
        auto k = exact_sin_pi(*c + Rational(1, 2));
        if (s && k) {
            const bool s_zero = is_number(*s, 0), k_zero = is_number(*k, 0);
            switch (kind) {
            case ExprFunction::Sin: return std::move(*s);
            case ExprFunction::Cos: return std::move(*k);
            // At a pole the divisor is exactly zero, so the quotient is replaced by complex
            // infinity: tan(pi/2) has sine 1 and cosine 0.
            case ExprFunction::Tan: return k_zero ? Expr::complex_infinity() : expr_div(std::move(*s), std::move(*k));
            case ExprFunction::Sec: return k_zero ? Expr::complex_infinity() : expr_div(Expr::integer(1), std::move(*k));
            case ExprFunction::Csc: return s_zero ? Expr::complex_infinity() : expr_div(Expr::integer(1), std::move(*s));
            case ExprFunction::Cot: return s_zero ? Expr::complex_infinity() : expr_div(std::move(*k), std::move(*s));
            default: break;
            }
        }
    }
    return by_parity(kind, std::move(x));
}

}  // namespace

// Judges the written form, not the value: a lone symbol never looks negative.
bool looks_negative(const Expr& x) {
    if (x.is_number()) return sgn(x.as_number()) < 0;
    if (x.kind() == ExprKind::Mul) {
        const Expr& first = x.members().front();
        return first.is_number() && sgn(first.as_number()) < 0;
    }
    if (x.kind() == ExprKind::Add) {
        // A sum takes the sign of its first term that isn't a number, so a constant doesn't
        // matter: 3 and -x together look negative because of -x.
        for (const Expr& t : x.members())
            if (!t.is_number()) return looks_negative(t);
    }
    return false;
}

// Returns -x if that is the preferred form of the argument, and nothing if x should stay as it is.
std::optional<Expr> negated_if_negative(const Expr& x) {
    if (!looks_negative(x)) return std::nullopt;
    Expr n = make_mul({Expr::integer(-1), x});
    // When both signs look negative, the one that orders first is the node's argument, so
    // the rule never flips back and forth.
    if (looks_negative(n) && expr_cmp(n, x) > 0) return std::nullopt;
    return n;
}

std::optional<Expr> exact_sin_pi(const Rational& c) {
    // t = c mod 2, in [0, 2).
    mpz_class two_den = 2 * c.get_den();
    mpz_class r;
    // The floor remainder is never negative, so negative multiples need no case of their own. For
    // c = -1/6 it is -1 mod 12 = 11, giving t = 11/6.
    mpz_fdiv_r(r.get_mpz_t(), c.get_num_mpz_t(), two_den.get_mpz_t());
    Rational t = make_rational(r, c.get_den());
    long sign = 1;
    if (t >= 1) {
        // sin(u + pi) = -sin(u) folds the second half turn onto the first: 11/6 becomes 5/6 with
        // sign -1.
        sign = -1;
        t -= 1;
    }
    // sin(pi - u) = sin(u) folds the rest into [0, 1/2]: 5/6 becomes 1/6, so sin(-pi/6) comes out
    // as -1/2.
    if (t > Rational(1, 2)) t = 1 - t;
    Expr value;
    if (sgn(t) == 0) {
        value = Expr::integer(0);
    } else if (t == Rational(1, 6)) {
        value = expr_from_int(1, 2);
    } else if (t == Rational(1, 4) || t == Rational(1, 3)) {
        const long n = t == Rational(1, 4) ? 2 : 3;
        // Builds sqrt(2)/2 for 1/4 and sqrt(3)/2 for 1/3.
        value = make_mul({expr_pow(Expr::integer(n), expr_from_int(1, 2)), expr_pow(Expr::integer(2), Expr::integer(-1))});
    } else if (t == Rational(1, 2)) {
        value = Expr::integer(1);
    } else {
        // Other angles have no entry here, and trig then keeps a function node.
        return std::nullopt;
    }
    return make_mul({Expr::integer(sign), std::move(value)});
}

Expr simplify_call(ExprFunction kind, Expr x) {
    if (x.kind() == ExprKind::ComplexInfinity) {
        // Log and Abs stay infinite at complex infinity; the other functions have no single value
        // there.
        return kind == ExprFunction::Log || kind == ExprFunction::Abs ? Expr::complex_infinity() : Expr::nan();
    }
    if (x.kind() == ExprKind::NaN) return Expr::nan();
    switch (kind) {
    case ExprFunction::Sin:
    case ExprFunction::Cos:
    case ExprFunction::Tan:
    case ExprFunction::Sec:
    case ExprFunction::Csc:
    case ExprFunction::Cot: return trig(kind, std::move(x));
    case ExprFunction::Asin:
        if (is_number(x, 0)) return Expr::integer(0);
        if (is_number(x, 1)) return half_pi();
        if (is_number(x, -1)) return expr_neg(half_pi());
        return by_parity(kind, std::move(x));
    case ExprFunction::Acos:
        if (is_number(x, 0)) return half_pi();
        if (is_number(x, 1)) return Expr::integer(0);
        if (is_number(x, -1)) return Expr::pi();
        // acos(-x) is pi - acos(x), so acos has no parity to apply and the argument keeps its
        // sign.
        return Expr::function_node(kind, std::move(x));
    case ExprFunction::Atan:
        if (is_number(x, 0)) return Expr::integer(0);
        if (is_number(x, 1)) return quarter_pi();
        if (is_number(x, -1)) return expr_neg(quarter_pi());
        return by_parity(kind, std::move(x));
    case ExprFunction::Sinh:
    case ExprFunction::Tanh:
        if (is_number(x, 0)) return Expr::integer(0);
        return by_parity(kind, std::move(x));
    case ExprFunction::Cosh:
        if (is_number(x, 0)) return Expr::integer(1);
        return by_parity(kind, std::move(x));
    case ExprFunction::Exp:
        if (is_number(x, 0)) return Expr::integer(1);
        if (is_number(x, 1)) return Expr::e();
        if (is_function(x, ExprFunction::Log)) return x.argument();
        return Expr::function_node(kind, std::move(x));
    case ExprFunction::Log:
        if (is_number(x, 1)) return Expr::integer(0);
        if (is_number(x, 0)) return Expr::complex_infinity();
        if (x.kind() == ExprKind::E) return Expr::integer(1);
        // Valid because symbols are treated as real; for complex y the logarithm could differ from
        // y by a multiple of 2*pi*i.
        if (is_function(x, ExprFunction::Exp)) return x.argument();
        return Expr::function_node(kind, std::move(x));
    case ExprFunction::Abs:
        if (x.is_number()) return Expr::number(abs(x.as_number()));
        // Abs is even, so the negated argument simply starts over, and Abs(-x) ends as the node
        // Abs(x).
        if (auto n = negated_if_negative(x)) return simplify_call(kind, std::move(*n));
        if (is_function(x, ExprFunction::Abs)) return x;
        // An even integer power of a real base is never negative, so x**2 and x**-2 are returned
        // without a wrapper.
        if (x.kind() == ExprKind::Pow && x.exponent().is_number() && rational_is_integer(x.exponent().as_number()) &&
            mpz_even_p(x.exponent().as_number().get_num_mpz_t()))
            return x;
        return Expr::function_node(kind, std::move(x));
    }
    return Expr::function_node(kind, std::move(x));
}

}  // namespace vel

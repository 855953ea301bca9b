// A polynomial as an expression: the sum of its terms c_k * g**k.
//
// The terms of a polynomial in one generator never meet as like terms (each holds a
// different power of g, and no coefficient contains g), so the canonical sum and its
// products are built here directly rather than through general collection: zero terms
// are dropped, a unit coefficient leaves the bare power, and the members are put in
// expression order exactly as a canonical sum stores them.
#include "runtime/expr.hpp"

#include <algorithm>

namespace vel {

namespace {

bool expr_less(const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; }

// g**k for k >= 1.
Expr generator_power(const Expr& g, std::size_t k) {
    if (k == 1) return g;
    return Expr::pow_node(g, Expr::number(Rational(static_cast<unsigned long>(k))));
}

// The canonical product of a coefficient expression that is not a number and g**k, k >= 1.
Expr scaled_power(const Expr& c, Expr power) {
    ExprList factors;
    if (c.kind() == ExprKind::Mul) {
        factors = c.members();
    } else {
        factors.push_back(c);
    }
    factors.push_back(std::move(power));
    // The coefficient's own factors are already in order (with any number first); the
    // power joins them at its place.
    std::stable_sort(factors.begin(), factors.end(), expr_less);
    return Expr::mul_node(std::move(factors));
}

// Appends the term coefficient * g**k to `terms`; a constant sum is spread into its
// terms, as a flattened sum holds them.
void push_term(ExprList& terms, const Expr& g, std::size_t k, const Expr& coefficient) {
    if (coefficient.is_number()) {
        const Rational& c = coefficient.as_number();
        if (c == 0) return;
        if (k == 0) {
            terms.push_back(coefficient);
        } else if (c == 1) {
            terms.push_back(generator_power(g, k));
        } else {
            terms.push_back(Expr::mul_node({coefficient, generator_power(g, k)}));
        }
        return;
    }
    if (k == 0) {
        if (coefficient.kind() == ExprKind::Add) {
            const ExprList& parts = coefficient.members();
            terms.insert(terms.end(), parts.begin(), parts.end());
        } else {
            terms.push_back(coefficient);
        }
        return;
    }
    // zoo and nan absorb any power of g, as a product with them does.
    if (coefficient.kind() == ExprKind::ComplexInfinity || coefficient.kind() == ExprKind::NaN) {
        terms.push_back(coefficient);
        return;
    }
    terms.push_back(scaled_power(coefficient, generator_power(g, k)));
}

}  // namespace

// Direct canonical construction of the polynomial's terms (see the note at the top).
Expr poly_to_expr(const Poly& p) {
    // The symbol shares the polynomial's name text. Every polynomial the runtime makes has
    // a generator; the empty name only keeps a default-made record harmless.
    Expr g = p.generator ? Expr::symbol(p.generator) : Expr::symbol(std::string());
    ExprList terms;
    if (p.exprs) {
        const ExprList& coefficients = **p.exprs;
        for (std::size_t k = 0; k < coefficients.size(); ++k) push_term(terms, g, k, coefficients[k]);
    } else {
        for (std::size_t k = 0; k < p.coeffs.size(); ++k) {
            if (p.coeffs[k] == 0) continue;
            push_term(terms, g, k, Expr::number(p.coeffs[k]));
        }
    }
    // A sum holding nan is nan; one zoo swallows the rest of a sum, two make nan.
    std::size_t infinities = 0;
    for (const Expr& t : terms) {
        if (t.kind() == ExprKind::NaN) return Expr::nan();
        if (t.kind() == ExprKind::ComplexInfinity) ++infinities;
    }
    if (infinities >= 2) return Expr::nan();
    if (infinities == 1) return Expr::complex_infinity();

    if (terms.empty()) return Expr::integer(0);
    if (terms.size() == 1) return std::move(terms.front());
    std::stable_sort(terms.begin(), terms.end(), expr_less);
    return Expr::add_node(std::move(terms));
}

}  // namespace vel

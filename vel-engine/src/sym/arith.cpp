// The symbolic operators of the runtime.
//
// Sums, products and powers of expressions need the canonical constructors of the
// symbolic algebra, which this build does not have yet: until then an Expr or Poly
// operand of + - * / ** is refused like any other unsupported pair, and negation builds
// its result directly in canonical shape.
#include "runtime/runtime.hpp"

#include <algorithm>

namespace vel {

std::optional<PyResult> sym_arith(const PyValue& a, const PyValue& b, std::string_view op) {
    auto symbolic = [](const PyValue& v) { return v.is(Tag::Expr) || v.is(Tag::Poly); };
    if (!symbolic(a) && !symbolic(b)) return std::nullopt;
    return fail(ErrorKind::Type, "unsupported operand for " + std::string(op));
}

Expr expr_neg(const Expr& x) {
    // -c is a number; -(c*r) moves the sign into the coefficient; a sum negates each
    // term and is sorted again; anything else is the product of -1 and the expression,
    // which is its canonical shape.
    if (x.is_number()) return Expr::number(Rational(-x.as_number()));
    if (x.kind() == ExprKind::Add) {
        ExprList terms;
        for (const Expr& t : x.members()) terms.push_back(expr_neg(t));
        std::stable_sort(terms.begin(), terms.end(), [](const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; });
        return Expr::add_node(std::move(terms));
    }
    if (x.kind() == ExprKind::Mul && x.members().front().is_number()) {
        ExprList factors = x.members();
        Rational c = -factors.front().as_number();
        if (c == 1) {
            factors.erase(factors.begin());
            return factors.size() == 1 ? factors.front() : Expr::mul_node(std::move(factors));
        }
        factors.front() = Expr::number(std::move(c));
        return Expr::mul_node(std::move(factors));
    }
    return Expr::mul_node({Expr::integer(-1), x});
}

Poly poly_neg(const Poly& p) {
    Poly r = p;
    for (Rational& c : r.coeffs) c = -c;
    return r;
}

}  // namespace vel

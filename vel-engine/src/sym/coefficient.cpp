// The term decomposition that sums collect like terms by and the printer reads signs from.
#include "sym/sym.hpp"

namespace vel {

std::pair<Rational, Expr> split_coefficient(const Expr& t) {
    if (t.is_number()) return {t.as_number(), Expr::integer(1)};
    if (t.kind() == ExprKind::Mul) {
        const ExprList& factors = t.members();
        if (!factors.empty() && factors.front().is_number()) {
            if (factors.size() == 2) return {factors.front().as_number(), factors[1]};
            // The remaining factors of a canonical product are canonical as they stand, so
            // they form a product node directly.
            return {factors.front().as_number(), Expr::mul_node(ExprList(factors.begin() + 1, factors.end()))};
        }
    }
    return {Rational(1), t};
}

}  // namespace vel

// Short builders for expression nodes in tests. Sums, products and powers hold their
// members as given, not in the symbolic algebra's canonical order, so a test states
// exactly the tree it means.
#pragma once

#include "runtime/expr.hpp"

#include <utility>

namespace vel::test {

inline Expr num(long n, long d = 1) { return Expr::number(make_rational(n, d)); }
inline Expr sym(const char* name) { return Expr::symbol(name); }
inline Expr add(ExprList terms) { return Expr::add_node(std::move(terms)); }
inline Expr mul(ExprList factors) { return Expr::mul_node(std::move(factors)); }
inline Expr pw(Expr b, Expr e) { return Expr::pow_node(std::move(b), std::move(e)); }
inline Expr fn(ExprFunction k, Expr a) { return Expr::function_node(k, std::move(a)); }

}  // namespace vel::test

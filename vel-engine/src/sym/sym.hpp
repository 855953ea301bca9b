// What the files of the symbolic algebra share among themselves.
#pragma once

#include "runtime/expr.hpp"

#include <utility>

namespace vel {

// A term t as (coefficient c, rest r) with t = c*r: a number is (itself, 1), a product
// that starts with a number is (that number, the other factors), anything else is
// (1, t). Like terms of a sum are the ones with equal rests.
std::pair<Rational, Expr> split_coefficient(const Expr& t);

}  // namespace vel

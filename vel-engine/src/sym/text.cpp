// Expressions as text, in the notation the typed-math parser reads back.
//
// The layout follows what people know from sympy: sums by falling degree, products as
// one fraction with the sign in front, sqrt(...) for square roots. It differs from
// sympy 1.11 where our canonical order or our simpler rules decide:
//
//   here                      sympy 1.11
//   x + sqrt(x) + 1           sqrt(x) + x + 1         terms by degree, fractional degrees
//   x**3 + sqrt(x)            sqrt(x) + x**3          included
//   -x + 1, -x + pi, y - x    1 - x, pi - x, -x + y   equal degrees keep the sum's order
//   pi + 1, pi + E            1 + pi, E + pi          and a number goes last among them
//   sqrt(2) + 1               1 + sqrt(2)
//   x*y**2 + y*x**2           x**2*y + x*y**2         factors in expression order
//   y*x**2/3, x*2**x          x**2*y/3, 2**x*x        (numbers, pi, E, symbols, sums,
//   y*sqrt(x), 2*x*sqrt(2)    sqrt(x)*y, 2*sqrt(2)*x  products, powers, functions)
//   x**(sin(y)), x**(zoo)     x**sin(y), x**zoo       such exponents are wrapped
//   1/(2*sqrt(3))             sqrt(3)/6               denominators are not rationalised
#include "sym/sym.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace vel {

namespace {

std::string rational_text(const Rational& q) {
    if (rational_is_integer(q)) return q.get_num().get_str();
    return q.get_num().get_str() + "/" + q.get_den().get_str();
}

bool is_sum(const Expr& x) { return x.kind() == ExprKind::Add; }

// Degree of a term, only for ordering the terms of a sum: x is 1, x**q is q, a product
// adds up its factors, everything else is 0.
Rational degree(const Expr& t) {
    switch (t.kind()) {
    case ExprKind::Symbol:
        return Rational(1);
    case ExprKind::Pow:
        if (t.base().kind() == ExprKind::Symbol && t.exponent().is_number()) return t.exponent().as_number();
        return Rational(0);
    case ExprKind::Mul: {
        Rational d(0);
        for (const Expr& f : t.members()) d += degree(f);
        return d;
    }
    default:
        return Rational(0);
    }
}

std::string sum_text(const Expr& x) {
    struct Term {
        Rational degree;
        bool number;
        const Expr* term;
    };
    std::vector<Term> terms;
    terms.reserve(x.members().size());
    for (const Expr& t : x.members()) terms.push_back({degree(t), t.is_number(), &t});
    // Highest degree first; among equal degrees a number goes after the rest, which keep
    // the sum's own order.
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) {
        if (auto c = rational_cmp(a.degree, b.degree); c != 0) return c > 0;
        return !a.number && b.number;
    });
    std::string out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        std::string text = sym_to_text(*terms[i].term);
        if (i == 0) {
            out = std::move(text);
        } else if (!text.empty() && text.front() == '-') {
            out += " - ";
            out.append(text, 1);
        } else {
            out += " + ";
            out += text;
        }
    }
    return out;
}

// base**e for a denominator factor base**(-e), built directly rather than through the
// power constructor: for the canonical powers the printer meets, raising the base to the
// positive exponent again simplifies nothing, so an exponent of 1 gives the base itself
// and any other exponent a plain power node. (The one shape that would simplify further,
// (x**2)**(-1/2), prints as 1/sqrt(x**2) rather than 1/Abs(x).)
Expr denominator_power(const Expr& base, const Rational& positive) {
    if (positive == 1) return base;
    return Expr::pow_node(base, Expr::number(positive));
}

std::string factor_text(const Expr& f) {
    std::string text = sym_to_text(f);
    return is_sum(f) ? "(" + text + ")" : text;
}

std::string product_text(const Expr& x) {
    auto [c, rest] = split_coefficient(x);
    const ExprList single{rest};
    const ExprList& factors = rest.kind() == ExprKind::Mul ? rest.members() : single;

    std::vector<std::string> numerator, denominator;
    std::vector<std::string> numerator_factors, denominator_factors;
    for (const Expr& f : factors) {
        if (f.kind() == ExprKind::Pow && f.exponent().is_number() && sgn(f.exponent().as_number()) < 0) {
            denominator_factors.push_back(factor_text(denominator_power(f.base(), -f.exponent().as_number())));
        } else {
            numerator_factors.push_back(factor_text(f));
        }
    }
    mpz_class magnitude = abs(c.get_num());
    if (magnitude != 1 || numerator_factors.empty()) numerator.push_back(magnitude.get_str());
    numerator.insert(numerator.end(), numerator_factors.begin(), numerator_factors.end());
    if (c.get_den() != 1) denominator.push_back(c.get_den().get_str());
    denominator.insert(denominator.end(), denominator_factors.begin(), denominator_factors.end());

    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i != 0) out += "*";
            out += parts[i];
        }
        return out;
    };
    std::string out = sgn(c) < 0 ? "-" : "";
    out += join(numerator);
    if (denominator.size() == 1) {
        out += "/" + denominator.front();
    } else if (denominator.size() > 1) {
        out += "/(" + join(denominator) + ")";
    }
    return out;
}

std::string power_text(const Expr& base, const Expr& exponent) {
    std::string plain = sym_to_text(base);
    bool wrap = false;
    switch (base.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
        wrap = true;
        break;
    case ExprKind::Number:
        wrap = sgn(base.as_number()) < 0 || !rational_is_integer(base.as_number());
        break;
    default:
        break;
    }
    std::string base_text = wrap ? "(" + plain + ")" : plain;

    if (!exponent.is_number()) {
        std::string e = sym_to_text(exponent);
        switch (exponent.kind()) {
        case ExprKind::Symbol:
        case ExprKind::Pi:
        case ExprKind::E:
            return base_text + "**" + e;
        default:
            return base_text + "**(" + e + ")";
        }
    }
    const Rational& e = exponent.as_number();
    if (e == Rational(1, 2)) return "sqrt(" + plain + ")";
    if (e == -1) return "1/" + base_text;
    if (e == Rational(-1, 2)) return "1/sqrt(" + plain + ")";
    if (rational_is_integer(e) && sgn(e) > 0) return base_text + "**" + rational_text(e);
    return base_text + "**(" + rational_text(e) + ")";
}

}  // namespace

std::string sym_to_text(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::Number:
        return rational_text(x.as_number());
    case ExprKind::Pi:
        return "pi";
    case ExprKind::E:
        return "E";
    case ExprKind::Symbol:
        return x.symbol_name();
    case ExprKind::Add:
        return sum_text(x);
    case ExprKind::Mul:
        return product_text(x);
    case ExprKind::Pow:
        return power_text(x.base(), x.exponent());
    case ExprKind::Function:
        return std::string(expr_function_name(x.function())) + "(" + sym_to_text(x.argument()) + ")";
    case ExprKind::ComplexInfinity:
        return "zoo";
    case ExprKind::NaN:
        return "nan";
    }
    return "";
}

}  // namespace vel

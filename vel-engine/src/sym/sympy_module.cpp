// The sympy module's functions beyond diff: numeric value, typed math, the elementary
// functions, polynomials, sign and product.
#include "sym/sympy_module.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {

namespace {

PyError type_error(std::string message) { return PyError{ErrorKind::Type, std::move(message)}; }

// Knows no symbol, so a walk that reaches a free symbol ends in EvalFailure::Value; sympy_N turns
// that into nan and sympy_sign into an error.
const F64Lookup no_symbols = [](const std::string&) { return std::optional<double>(); };

PyResult expr_result(std::expected<Expr, PyError> x) {
    if (!x) return std::unexpected(x.error());
    return value_from_expr(std::move(*x));
}

}  // namespace

// Plain numbers go straight to a float; anything else becomes an expression first and is evaluated
// in doubles. Only a failed conversion is an error: an expression without a value gives nan.
PyResult sympy_N(SympyArgs args) {
    const PyValue& x = args[0];
    if (x.is(Tag::Int) || x.is(Tag::BigInt) || x.is(Tag::Float) || x.is(Tag::Bool)) {
        auto f = to_float(x);
        if (!f) return std::unexpected(f.error());
        return PyValue::from_float(*f);
    }
    auto e = to_expr(x);
    if (!e) return std::unexpected(e.error());
    auto v = eval_expr_f64(*e, no_symbols);
    if (v) return PyValue::from_float(*v);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A value off the real line comes back as a complex nan, so its type still sets it apart from
    // a pole or a free symbol, which give a float nan.
    if (v.error() == EvalFailure::NotReal) return PyValue::from_complex(nan, nan);
    return PyValue::from_float(nan);
}

PyResult sympy_S(SympyArgs args) {
    const PyValue& x = args[0];
    if (x.is(Tag::Str)) {
        auto e = parse_expr(x.as_str());
        if (!e) return fail(ErrorKind::Value, std::move(e.error()));
        return value_from_expr(std::move(*e));
    }
    // Returned before to_expr sees it, so the polynomial keeps its generator and coefficient list.
    if (x.is(Tag::Poly)) return x;
    return expr_result(to_expr(x));
}

// Reads args[0] unchecked: sympy_call has already refused an empty list. Only the conversion can
// fail, since simplify_call gives zoo or nan where the function is undefined.
PyResult sympy_function(ExprFunction kind, SympyArgs args) {
    auto e = to_expr(args[0]);
    if (!e) return std::unexpected(e.error());
    return value_from_expr(simplify_call(kind, std::move(*e)));
}

PyResult sympy_sqrt(SympyArgs args) {
    auto e = to_expr(args[0]);
    if (!e) return std::unexpected(e.error());
    return value_from_expr(expr_sqrt(std::move(*e)));
}

namespace {

// The polynomial of an expression in a generator; irrational coefficients are kept as
// expressions.
PyResult poly_of_expr(const Expr& e, const Rc<std::string>& generator) {
    // Entry k is the coefficient of generator**k, the constant term first.
    auto coefficients = coefficient_list(e, *generator);
    if (!coefficients) {
        if (coefficients.error() == PolyFailure::TooLarge) return std::unexpected(polynomial_too_large());
        return fail(ErrorKind::Other, "PolynomialError");
    }
    // An empty list passes this test too and takes the rational path.
    if (std::all_of(coefficients->begin(), coefficients->end(), [](const Expr& c) { return c.is_number(); })) {
        std::vector<Rational> rationals;
        rationals.reserve(coefficients->size());
        for (const Expr& c : *coefficients) rationals.push_back(c.as_number());
        return value_from_poly(poly_from_coefficients(std::move(rationals), generator));
    }
    // Drops zero coefficients of the highest powers, so [sqrt(2), 1, 0] becomes [sqrt(2), 1]. At
    // least one entry is not a number here, so the list cannot run empty.
    while (!coefficients->empty() && coefficients->back().is_number() && sgn(coefficients->back().as_number()) == 0)
        coefficients->pop_back();
    // The rational list stays empty and exprs is set; sympy_Poly tells the two forms apart by
    // exprs.
    return value_from_poly(Poly{{}, generator, Rc<ExprList>::make(std::move(*coefficients))});
}

// A polynomial with irrational coefficients under a new generator: the same coefficients
// in it, as a rational one keeps its own. When a coefficient holds the new generator
// itself, the polynomial in it is what the coefficients times its powers add up to.
PyResult regenerated_expr_poly(const Poly& p, const Rc<std::string>& generator) {
    const ExprList& coefficients = **p.exprs;
    const bool clash = std::any_of(coefficients.begin(), coefficients.end(),
                                   [&](const Expr& c) { return has_symbol(c, *generator); });
    if (!clash) return value_from_poly(Poly{{}, generator, p.exprs});
    const Expr g = Expr::symbol(generator);
    ExprList terms;
    terms.reserve(coefficients.size());
    // For sqrt(2)*x + y in x, the list is [y, sqrt(2)]. Under the new generator y the terms are
    // y*y**0 and sqrt(2)*y**1, which regroup as [0, 1 + sqrt(2)].
    for (std::size_t k = 0; k < coefficients.size(); ++k)
        terms.push_back(make_mul({coefficients[k], expr_pow(g, Expr::number(Rational(static_cast<unsigned long>(k))))}));
    return poly_of_expr(make_add(std::move(terms)), generator);
}

}  // namespace

PyResult sympy_Poly(SympyArgs args) {
    // The dispatcher guarantees one argument only, so the second is checked here before it is
    // read.
    if (args.size() < 2) return fail(ErrorKind::Unsupported, "Poly without a generator");
    auto generator = value_as_variable(args[1]);
    if (!generator) return std::unexpected(generator.error());
    if (args[0].is(Tag::Poly)) {
        const Poly& p = args[0].as_poly();
        if (p.exprs) return regenerated_expr_poly(p, *generator);
        // Rational coefficients cannot contain the new generator, so no clash check is needed.
        return value_from_poly(poly_from_coefficients(p.coeffs, *generator));
    }
    auto e = to_expr(args[0]);
    if (!e) return std::unexpected(e.error());
    return poly_of_expr(*e, *generator);
}

PyResult sympy_sign(SympyArgs args) {
    auto x = to_rational(args[0]);
    if (!x) return std::unexpected(type_error("sign() of this value"));
    if (x->is_number()) return value_from_expr(Expr::integer(sgn(x->as_number())));
    // Exact numbers were decided above without rounding; a constant such as sqrt(2) - 1 is judged
    // by its double value, here 1.
    auto v = eval_expr_f64(*x, no_symbols);
    if (!v) return fail(ErrorKind::Unsupported, "sign");
    return value_from_expr(Expr::integer(*v > 0.0 ? 1 : *v < 0.0 ? -1 : 0));
}

PyResult sympy_prod(SympyArgs args) {
    auto items = iter_items(args[0]);
    if (!items) return std::unexpected(items.error());
    // Starting from the symbolic 1 makes the product of no items 1. Items are multiplied in from
    // left to right, and the first failing product ends the loop with its error.
    PyValue accumulator = value_from_expr(Expr::integer(1));
    for (const PyValue& item : *items) {
        auto next = op_mul(accumulator, item);
        if (!next) return next;
        accumulator = std::move(*next);
    }
    return accumulator;
}

}  // namespace vel

// The sympy module's functions beyond diff: numeric value, typed math, the elementary
// functions, polynomials, sign and product.
#include "sym/sympy_module.hpp"

#include <cmath>
#include <limits>

namespace vel {

namespace {

PyError type_error(std::string message) { return PyError{ErrorKind::Type, std::move(message)}; }

const F64Lookup no_symbols = [](const std::string&) { return std::optional<double>(); };

PyResult expr_result(std::expected<Expr, PyError> x) {
    if (!x) return std::unexpected(x.error());
    return value_from_expr(std::move(*x));
}

}  // namespace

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
    if (x.is(Tag::Poly)) return x;
    return expr_result(to_expr(x));
}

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

PyResult sympy_Poly(SympyArgs args) {
    if (args.size() < 2) return fail(ErrorKind::Unsupported, "Poly without a generator");
    auto generator = value_as_variable(args[1]);
    if (!generator) return std::unexpected(generator.error());
    if (args[0].is(Tag::Poly)) {
        const Poly& p = args[0].as_poly();
        return value_from_poly(poly_from_coefficients(p.coeffs, *generator));
    }
    auto e = to_expr(args[0]);
    if (!e) return std::unexpected(e.error());
    auto p = expr_to_poly(*e, *generator);
    if (p) return value_from_poly(std::move(*p));
    if (p.error() == PolyFailure::NotPolynomial) return fail(ErrorKind::Other, "PolynomialError");
    auto coefficients = coefficient_list(*e, **generator);
    if (!coefficients) return fail(ErrorKind::Other, "PolynomialError");
    while (!coefficients->empty() && coefficients->back().is_number() && sgn(coefficients->back().as_number()) == 0)
        coefficients->pop_back();
    return value_from_poly(Poly{{}, *generator, Rc<ExprList>::make(std::move(*coefficients))});
}

PyResult sympy_sign(SympyArgs args) {
    auto x = to_rational(args[0]);
    if (!x) return std::unexpected(type_error("sign() of this value"));
    if (x->is_number()) return value_from_expr(Expr::integer(sgn(x->as_number())));
    auto v = eval_expr_f64(*x, no_symbols);
    if (!v) return fail(ErrorKind::Unsupported, "sign");
    return value_from_expr(Expr::integer(*v > 0.0 ? 1 : *v < 0.0 ? -1 : 0));
}

PyResult sympy_prod(SympyArgs args) {
    auto items = iter_items(args[0]);
    if (!items) return std::unexpected(items.error());
    PyValue accumulator = value_from_expr(Expr::integer(1));
    for (const PyValue& item : *items) {
        auto next = op_mul(accumulator, item);
        if (!next) return next;
        accumulator = std::move(*next);
    }
    return accumulator;
}

}  // namespace vel

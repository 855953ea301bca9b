// The symbolic operators of the runtime: + - * / ** with an Expr or a Poly operand.
//
// Expressions combine through the canonical constructors. A polynomial stays a
// polynomial while both operands are polynomials in its generator with rational
// coefficients and the result stays within the exact-number bound; every other case
// falls back to expression arithmetic on the operands' expressions. Operands are never
// changed, and a failure leaves nothing behind.
#include "sym/sym.hpp"

#include <algorithm>
#include <unordered_set>

namespace vel {

namespace {

bool is_zero(const Expr& x) { return x.is_number() && sgn(x.as_number()) == 0; }

// Whether a result holds a number past the exact-number bound where arithmetic puts
// numbers: the value itself, a product's coefficient, a sum's constant and coefficients.
bool holds_too_large_number(const Expr& x) {
    auto coefficient_too_large = [](const Expr& t) {
        if (t.is_number()) return rational_too_large(t.as_number());
        if (t.kind() == ExprKind::Mul && t.members().front().is_number())
            return rational_too_large(t.members().front().as_number());
        return false;
    };
    if (x.kind() == ExprKind::Add) return std::any_of(x.members().begin(), x.members().end(), coefficient_too_large);
    return coefficient_too_large(x);
}

PyResult bounded_expr_value(Expr x) {
    if (holds_too_large_number(x)) return fail(ErrorKind::Unsupported, "an integer beyond 64 bits");
    return value_from_expr(std::move(x));
}

Expr apply_expr_op(std::string_view op, Expr x, Expr y) {
    switch (op.front()) {
    case '+': return expr_add(std::move(x), std::move(y));
    case '-': return expr_sub(std::move(x), std::move(y));
    case '/':
        // The operator answers any division by zero with zoo, 0/0 included.
        if (is_zero(y)) return Expr::complex_infinity();
        return expr_div(std::move(x), std::move(y));
    default:
        if (op == "**") return expr_pow(std::move(x), std::move(y));
        return expr_mul(std::move(x), std::move(y));
    }
}

bool all_numbers(const ExprList& list) {
    return std::all_of(list.begin(), list.end(), [](const Expr& e) { return e.is_number(); });
}

std::vector<Rational> rationals_of(const ExprList& list) {
    std::vector<Rational> out;
    out.reserve(list.size());
    for (const Expr& e : list) out.push_back(e.as_number());
    return out;
}

ExprList exprs_of(const std::vector<Rational>& coefficients, std::size_t length) {
    ExprList out;
    out.reserve(length);
    for (const Rational& c : coefficients) out.push_back(Expr::number(c));
    while (out.size() < length) out.push_back(Expr::integer(0));
    return out;
}

// The shape of a coefficient list for the size bound: a number counts its bits (over the
// common denominator of the numbers), any other coefficient expression a machine word.
CoefficientShape list_shape(const ExprList& list) {
    if (all_numbers(list)) return coefficient_shape(rationals_of(list));
    CoefficientShape shape;
    shape.slots = list.size();
    std::vector<Rational> numbers;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Expr& e = list[k];
        if (e.is_number()) {
            if (sgn(e.as_number()) == 0) continue;
            numbers.push_back(e.as_number());
        }
        shape.support.push_back(k);
    }
    shape.bits = std::max<std::uint64_t>(64, coefficient_shape(numbers).bits);
    return shape;
}

// Coefficient expressions are multiplied pair by pair through the canonical constructors,
// far slower than numbers: the products of one conversion share a budget of such pairs.
constexpr std::uint64_t max_expression_pairs = std::uint64_t{1} << 18;

std::expected<ExprList, PolyFailure> checked_product(const ExprList& p, const ExprList& q, std::uint64_t& pairs) {
    if (!(all_numbers(p) && all_numbers(q))) {
        pairs += std::uint64_t(p.size()) * q.size();
        if (pairs > max_expression_pairs) return std::unexpected(PolyFailure::TooLarge);
    }
    if (product_too_large(list_shape(p), list_shape(q))) return std::unexpected(PolyFailure::TooLarge);
    return multiply_coefficient_lists(p, q);
}

std::expected<ExprList, PolyFailure> coefficient_power(const ExprList& b, std::uint32_t n, std::uint64_t& pairs) {
    if (all_numbers(b)) {
        auto p = poly_pow_bounded(Poly{rationals_of(b), {}, std::nullopt}, n);
        if (!p) return std::unexpected(PolyFailure::TooLarge);
        return exprs_of(p->coeffs, (b.size() - 1) * std::size_t(n) + 1);
    }
    // Each step multiplies the power so far, k * (size - 1) + 1 coefficients long, by the
    // base: a power beyond the budget is refused before any of the work is done.
    const std::uint64_t size = b.size();
    std::uint64_t planned = pairs;
    for (std::uint64_t k = 0; k < n && planned <= max_expression_pairs; ++k) planned += (k * (size - 1) + 1) * size;
    if (planned > max_expression_pairs) return std::unexpected(PolyFailure::TooLarge);
    ExprList acc{Expr::integer(1)};
    for (std::uint32_t k = 0; k < n; ++k) {
        auto next = checked_product(acc, b, pairs);
        if (!next) return next;
        acc = std::move(*next);
    }
    return acc;
}

// The integer n with 0 <= n <= 512 that v reads as exactly, if any.
std::optional<std::uint32_t> small_power(const PyValue& v) {
    auto e = to_rational(v);
    if (!e || !e->is_number()) return std::nullopt;
    const Rational& q = e->as_number();
    if (!rational_is_integer(q) || sgn(q) < 0 || q > 512) return std::nullopt;
    return static_cast<std::uint32_t>(mpz_get_ui(q.get_num_mpz_t()));
}

std::optional<PyResult> polynomial_rules(const PyValue& a, const PyValue& b, std::string_view op) {
    const Rc<std::string>& g = a.is(Tag::Poly) ? a.as_poly().generator : b.as_poly().generator;
    if (op == "+" || op == "-" || op == "*") {
        auto p = value_as_poly(a, g);
        auto q = p ? value_as_poly(b, g) : std::nullopt;
        if (p && q) {
            if (op == "+") return value_from_poly(poly_add(*p, *q));
            if (op == "-") return value_from_poly(poly_add(*p, poly_neg(*q)));
            // A product past the size bound is refused rather than left as an expression:
            // the operands are polynomials, and so is what was asked for.
            if (product_too_large(coefficient_shape(p->coeffs), coefficient_shape(q->coeffs)))
                return std::unexpected(polynomial_too_large());
            return value_from_poly(poly_mul(*p, *q));
        }
    } else if (op == "**" && a.is(Tag::Poly) && !a.as_poly().exprs) {
        if (auto n = small_power(b)) {
            auto power = poly_pow_bounded(a.as_poly(), *n);
            if (!power) return std::unexpected(polynomial_too_large());
            return value_from_poly(std::move(*power));
        }
    }
    // Everything else is expression arithmetic on the operands' expressions.
    auto x = to_expr(a);
    if (!x) return std::unexpected(x.error());
    auto y = to_expr(b);
    if (!y) return std::unexpected(y.error());
    return bounded_expr_value(apply_expr_op(op, std::move(*x), std::move(*y)));
}

}  // namespace

bool rational_too_large(const Rational& q) {
    return bit_length(q.get_num()) > max_exact_bits || bit_length(q.get_den()) > max_exact_bits;
}

std::optional<PyResult> sym_arith(const PyValue& a, const PyValue& b, std::string_view op) {
    if (a.is(Tag::Poly) || b.is(Tag::Poly)) return polynomial_rules(a, b, op);
    if (!a.is(Tag::Expr) && !b.is(Tag::Expr)) return std::nullopt;
    auto x = to_rational(a);
    auto y = x ? to_rational(b) : std::nullopt;
    if (!x || !y) return fail(ErrorKind::Type, "unsupported operand for " + std::string(op));
    return bounded_expr_value(apply_expr_op(op, std::move(*x), std::move(*y)));
}

std::expected<Expr, PyError> to_expr(const PyValue& v) {
    if (v.is(Tag::Poly)) return poly_to_expr(v.as_poly());
    if (auto x = to_rational(v)) return std::move(*x);
    return fail(ErrorKind::Type, "cannot use " + std::string(type_name(v)) + " as an expression");
}

std::optional<Poly> value_as_poly(const PyValue& v, const Rc<std::string>& generator) {
    if (v.is(Tag::Poly)) {
        const Poly& p = v.as_poly();
        // Polynomials in other generators are not combined position by position, and one
        // with irrational coefficients is not its empty rational list: both go the
        // expression way.
        if (p.exprs) return std::nullopt;
        if (!p.generator.same(generator) && (!p.generator || !generator || *p.generator != *generator))
            return std::nullopt;
        return Poly{p.coeffs, p.generator, std::nullopt};
    }
    auto x = to_rational(v);
    if (!x) return std::nullopt;
    auto p = expr_to_poly(*x, generator);
    if (!p) return std::nullopt;
    return std::move(*p);
}

PyError polynomial_too_large() { return PyError{ErrorKind::Unsupported, "polynomial result too large"}; }

std::expected<Poly, PolyFailure> expr_to_poly(const Expr& x, const Rc<std::string>& generator) {
    auto list = coefficient_list(x, generator ? std::string_view(*generator) : std::string_view());
    if (!list) return std::unexpected(list.error());
    if (!all_numbers(*list)) return std::unexpected(PolyFailure::IrrationalCoefficient);
    return poly_from_coefficients(rationals_of(*list), generator);
}

namespace {

bool symbol_walk(const Expr& x, std::string_view name, std::unordered_set<const void*>& searched) {
    if (x.kind() == ExprKind::Symbol) return x.symbol_name() == name;
    const void* id = node_identity(x);
    if (!id || !searched.insert(id).second) return false;
    switch (x.kind()) {
    case ExprKind::Pow: return symbol_walk(x.base(), name, searched) || symbol_walk(x.exponent(), name, searched);
    case ExprKind::Function: return symbol_walk(x.argument(), name, searched);
    default:
        return std::any_of(x.members().begin(), x.members().end(),
                           [&](const Expr& m) { return symbol_walk(m, name, searched); });
    }
}

}  // namespace

bool has_symbol(const Expr& x, std::string_view name) {
    std::unordered_set<const void*> searched;
    return symbol_walk(x, name, searched);
}

namespace {

std::expected<ExprList, PolyFailure> coefficients_in(const Expr& x, std::string_view g, std::uint64_t& pairs) {
    if (!has_symbol(x, g)) return ExprList{x};
    switch (x.kind()) {
    case ExprKind::Symbol: return ExprList{Expr::integer(0), Expr::integer(1)};
    case ExprKind::Add: {
        ExprList acc{Expr::integer(0)};
        for (const Expr& t : x.members()) {
            auto term = coefficients_in(t, g, pairs);
            if (!term) return term;
            if (term->size() > acc.size()) acc.resize(term->size(), Expr::integer(0));
            for (std::size_t k = 0; k < term->size(); ++k) acc[k] = make_add({std::move(acc[k]), std::move((*term)[k])});
        }
        return acc;
    }
    case ExprKind::Mul: {
        ExprList acc{Expr::integer(1)};
        for (const Expr& f : x.members()) {
            auto factor = coefficients_in(f, g, pairs);
            if (!factor) return factor;
            auto product = checked_product(acc, *factor, pairs);
            if (!product) return product;
            acc = std::move(*product);
        }
        return acc;
    }
    case ExprKind::Pow: {
        const Expr& e = x.exponent();
        if (!e.is_number() || !rational_is_integer(e.as_number()) || sgn(e.as_number()) < 0 || e.as_number() > 512)
            return std::unexpected(PolyFailure::NotPolynomial);
        auto base = coefficients_in(x.base(), g, pairs);
        if (!base) return base;
        return coefficient_power(*base, static_cast<std::uint32_t>(mpz_get_ui(e.as_number().get_num_mpz_t())), pairs);
    }
    default: return std::unexpected(PolyFailure::NotPolynomial);
    }
}

}  // namespace

std::expected<ExprList, PolyFailure> coefficient_list(const Expr& x, std::string_view g) {
    std::uint64_t pairs = 0;
    return coefficients_in(x, g, pairs);
}

ExprList multiply_coefficient_lists(const ExprList& p, const ExprList& q) {
    const std::size_t length = p.size() + q.size() - 1;
    if (all_numbers(p) && all_numbers(q)) {
        Poly product = poly_mul(Poly{rationals_of(p), {}, std::nullopt}, Poly{rationals_of(q), {}, std::nullopt});
        return exprs_of(product.coeffs, length);
    }
    ExprList out(length, Expr::integer(0));
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = 0; j < q.size(); ++j) out[i + j] = make_add({std::move(out[i + j]), make_mul({p[i], q[j]})});
    return out;
}

}  // namespace vel

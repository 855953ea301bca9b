// The symbolic algebra: canonical sums and products, powers and exact roots, function
// simplification, differentiation, polynomials with rational coefficients, the runtime's
// symbolic operators and methods, and the sympy-like module.
//
// Every constructor here returns a canonical, simplified expression and never fails:
// undefined values are the expressions zoo and nan, not errors. Only the functions that
// take runtime values (sym_arith, to_expr, sympy_call, ...) report errors.
#pragma once

#include "runtime/runtime.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// The size of |n| in bits; 0 for 0.
inline std::uint64_t bit_length(const mpz_class& n) { return sgn(n) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2); }

// The shared payload that every copy of a sum, product, power or function node points
// to (null for the leaves). Expressions are built by sharing subtrees, so a walk that
// remembers what it has seen by this identity stays linear in the number of distinct
// nodes, where a plain walk could take time exponential in it.
inline const void* node_identity(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul: return &x.members();
    case ExprKind::Pow: return &x.base();
    case ExprKind::Function: return &x.argument();
    default: return nullptr;
    }
}

// ---- canonical sums and products ----------------------------------------------------------

// A term t as (coefficient c, rest r) with t = c*r: a number is (itself, 1), a product
// that starts with a number is (that number, the other factors), anything else is
// (1, t). Like terms of a sum are the ones with equal rests.
std::pair<Rational, Expr> split_coefficient(const Expr& t);

Expr make_add(ExprList members);
Expr make_mul(ExprList members);
// The term c*r in canonical shape (a sum r gets c distributed over its terms).
Expr scale_term(Rational c, Expr r);
Expr expr_add(Expr a, Expr b);
Expr expr_sub(Expr a, Expr b);
Expr expr_mul(Expr a, Expr b);
// a * b**-1; a zero divisor gives zoo (nan for 0/0).
Expr expr_div(Expr a, Expr b);

// ---- powers, exact roots, functions -------------------------------------------------------

Expr expr_pow(Expr base, Expr exponent);
Expr expr_sqrt(Expr x);
// n/d in lowest terms; d > 0.
Expr expr_from_int(std::int64_t n, std::uint64_t d);
// The exact value of b**e, or none when it stays an unevaluated power (a negative base
// under a root, a root degree of 2**32 or more, an exponent beyond 64 bits, or a result
// larger than the exact-number bound).
std::optional<Expr> exact_rational_power(const Rational& b, const Rational& e);
// n = outside**q * inside, every q-th power of a factor up to 99999 (and a rest that is a
// perfect q-th power) moved outside.
std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& n, std::uint32_t q);
ExprList pow_each_factor(const ExprList& factors, const Expr& n);
bool is_symbol_free(const Expr& x);
Expr simplify_call(ExprFunction kind, Expr x);
std::optional<Expr> exact_sin_pi(const Rational& c);
bool looks_negative(const Expr& x);
std::optional<Expr> negated_if_negative(const Expr& x);

// ---- differentiation ----------------------------------------------------------------------

Expr expr_diff(const Expr& x, std::string_view variable);

// ---- polynomials --------------------------------------------------------------------------

Poly poly_from_coefficients(std::vector<Rational> coefficients, Rc<std::string> generator);
Poly poly_add(const Poly& a, const Poly& b);
Poly poly_mul(const Poly& a, const Poly& b);
Poly poly_pow(const Poly& a, std::uint32_t n);
Poly poly_monic(const Poly& a);
Poly poly_diff(const Poly& a);
Rational poly_eval(const std::vector<Rational>& coefficients, const Rational& x);
// Horner's rule in doubles, each coefficient correctly rounded (NaN when it has no
// finite double).
double poly_eval_f64(const std::vector<Rational>& coefficients, double x);
// What the size bound needs to know of a coefficient list: its length, where its nonzero
// coefficients stand, and a bound on the bits of each one over their common denominator.
struct CoefficientShape {
    std::size_t slots = 0;
    std::vector<std::size_t> support;
    std::uint64_t bits = 0;
};
CoefficientShape coefficient_shape(const std::vector<Rational>& coefficients);
// Largest number of coefficient products one polynomial product may take, and the share
// of the exact-number bound every position of a coefficient list costs.
inline constexpr std::uint64_t max_product_pairs = std::uint64_t{1} << 24;
inline constexpr std::uint64_t bits_per_slot = 8;
// Whether the product of two coefficient lists would pass the exact-number bound (in
// total bits of its coefficients and positions) or the work bound; such products are
// refused, not built.
bool product_too_large(const CoefficientShape& a, const CoefficientShape& b);
// poly_pow with every product checked first; none when the power passes the bound.
std::optional<Poly> poly_pow_bounded(const Poly& a, std::uint32_t n);
// The largest numerator or denominator size in bits among the coefficients.
std::uint64_t coefficient_bits(const std::vector<Rational>& coefficients);

// ---- the runtime's symbolic operators -----------------------------------------------------

// Whether the numerator or the denominator of q passes the exact-number bound.
bool rational_too_large(const Rational& q);
std::expected<Expr, PyError> to_expr(const PyValue& v);
std::optional<Poly> value_as_poly(const PyValue& v, const Rc<std::string>& generator);
enum class PolyFailure : std::uint8_t { NotPolynomial, IrrationalCoefficient, TooLarge };
// The refusal of a polynomial whose exact coefficients would pass the size bound.
PyError polynomial_too_large();
std::expected<Poly, PolyFailure> expr_to_poly(const Expr& x, const Rc<std::string>& generator);
// The coefficients of x in the generator, or why there are none: not a polynomial, or too
// large (never IrrationalCoefficient).
std::expected<ExprList, PolyFailure> coefficient_list(const Expr& x, std::string_view generator);
ExprList multiply_coefficient_lists(const ExprList& p, const ExprList& q);
bool has_symbol(const Expr& x, std::string_view name);

// ---- the sympy module and the expression methods ------------------------------------------

using Substitution = std::vector<std::pair<Rc<std::string>, Expr>>;

// The module's functions by name; an unknown name is Unsupported "sympy.{name}".
PyResult sympy_call(std::string_view name, std::span<const PyValue> args);
Expr expr_subs(const Expr& x, const Substitution& pairs);
std::expected<Substitution, PyError> subs_pairs(const DictObject& dict);
std::expected<Rc<std::string>, PyError> value_as_variable(const PyValue& v);
// Whether t occurs in x as one of its nodes.
bool expr_contains(const Expr& x, const Expr& t);

// ---- typed math ---------------------------------------------------------------------------

// Typed math as people type it (2x^2 + 3xy, sin²(x), π·t) as an exact expression, or the
// message that refuses it.
std::expected<Expr, std::string> parse_expr(std::string_view text);
// Every match of a fixed pattern replaced by a template (\1 is group 1); the text
// unchanged when the substitution fails.
std::string rewrite_fixed_pattern(std::string_view pattern, std::string_view replacement, std::string_view text);
// Whether zoo or nan occurs anywhere in x.
bool has_undefined(const Expr& x);

// ---- numeric evaluation and compiled expressions ------------------------------------------

// Why an expression has no value at a point.
enum class EvalFailure : std::uint8_t { ZeroDivision = 0, Overflow = 1, Value = 2, NotReal = 3 };
// The name an evaluation failure goes by in messages.
const char* eval_failure_name(EvalFailure code);
using F64Lookup = std::function<std::optional<double>(const std::string&)>;
// The value in doubles; no value for a symbol is Value, a pole ZeroDivision, a value off
// the real line NotReal. log 0 is -inf and a number beyond the double range nan.
std::expected<double, EvalFailure> eval_expr_f64(const Expr& x, const F64Lookup& lookup);
// The same walk, strict: domain errors are Value, infinite results of finite operands Overflow.
std::expected<double, EvalFailure> eval_expr_strict(const Expr& x, std::span<const std::string> names,
                                                    std::span<const double> values);

// The state of a callable made from an expression.
struct CompiledExpr {
    std::vector<std::string> names;
    Expr expr;
    std::uint64_t precision;
    bool real_mode;
};
// A function value that binds its positional arguments to `names` and evaluates the
// expression; Value "unexpected variable {}" or "cannot evaluate {}" when it cannot.
PyResult compile_expr(const Expr& x, std::span<const std::string> names);
// The state of a callable made by compile_expr (valid while f lives), or null for any
// other value.
const CompiledExpr* compiled_expressions(const PyValue& f);
// The call of such a callable (also the multi-precision path of the call).
PyResult compiled_expr_mpf_call(const CompiledExpr& c, std::span<const PyValue> args);

// ---- Taylor series and derivatives at a point ---------------------------------------------

// Coefficient k of t**k of the expression along a line: each symbol maps to its value and
// its rate along the line.
using SeriesLookup = std::function<std::optional<std::pair<double, double>>(const std::string&)>;
std::expected<std::vector<double>, EvalFailure> taylor_series(const Expr& x, const SeriesLookup& lookup, std::uint32_t order);
// The order-th derivative of x along `direction` at `point` (both by names).
std::expected<double, PyError> directional_derivative(const Expr& x, std::span<const std::string> names,
                                                      std::span<const double> point, std::span<const double> direction,
                                                      std::uint32_t order);
// Ridders' extrapolated central differences of a function value at x.
std::expected<double, PyError> ridders_derivative(const PyValue& f, double x);

}  // namespace vel

// Symbolic expressions and polynomials as the value runtime holds them.
//
// An Expr is an immutable tree: numbers, pi, E, symbols, sums, products, powers,
// elementary functions, complex infinity and NaN. Children are shared by plain
// reference counts, so copying any node is cheap and no subtree is ever copied deeply.
// The algebra that builds canonical sums and products lives in sym/; this header holds
// the node type, the exact rational, the one total order on expressions and the
// structural equality that the runtime's values need.
#pragma once

#include "runtime/rc.hpp"

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vel {

// An exact rational in lowest terms with a positive denominator (zero is 0/1).
using Rational = mpq_class;

// Builds n/d in lowest terms; d must not be zero.
Rational make_rational(mpz_class n, mpz_class d);
std::strong_ordering rational_cmp(const Rational& a, const Rational& b);
bool rational_is_integer(const Rational& q);

// Function kinds of a Function node; the index is part of the order of expr_cmp.
enum class ExprFunction : std::uint8_t {
    Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs
};
// The name the printer writes: sin, cos, ..., exp, log, Abs.
const char* expr_function_name(ExprFunction f);

class Expr;
using ExprList = std::vector<Expr>;

// Variant indices (the first key of expr_cmp):
// 0 Number, 1 Pi, 2 E, 3 Symbol, 4 Add, 5 Mul, 6 Pow, 7 Function, 8 ComplexInfinity, 9 NaN.
enum class ExprKind : std::uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Function, ComplexInfinity, NaN };

class Expr {
public:
    struct PiNode {};
    struct ENode {};
    struct SymbolNode {
        Rc<std::string> name;
    };
    struct AddNode {
        Rc<ExprList> terms;
    };
    struct MulNode {
        Rc<ExprList> factors;
    };
    struct PowNode {
        Rc<Expr> base, exponent;
    };
    struct FunctionNode {
        ExprFunction kind;
        Rc<Expr> argument;
    };
    struct ZooNode {};
    struct NanNode {};

    Expr() : v_(Rational(0)) {}  // the number 0

    static Expr number(Rational q);
    static Expr integer(long v) { return number(Rational(v)); }
    static Expr pi() { return Expr(PiNode{}); }
    static Expr e() { return Expr(ENode{}); }
    static Expr symbol(std::string name);
    // A symbol that shares an existing name text (a polynomial's generator, for one).
    static Expr symbol(Rc<std::string> name);
    static Expr complex_infinity() { return Expr(ZooNode{}); }
    static Expr nan() { return Expr(NanNode{}); }
    // Raw node builders: the members are stored as given. Canonical sums, products and
    // powers are made by the symbolic algebra, which calls these once its shape is final.
    static Expr add_node(ExprList terms);
    static Expr mul_node(ExprList factors);
    static Expr pow_node(Expr base, Expr exponent);
    static Expr function_node(ExprFunction kind, Expr argument);

    ExprKind kind() const { return static_cast<ExprKind>(v_.index()); }
    bool is_number() const { return kind() == ExprKind::Number; }

    const Rational& as_number() const { return std::get<Rational>(v_); }
    const std::string& symbol_name() const { return *std::get<SymbolNode>(v_).name; }
    const ExprList& members() const;  // terms of an Add, factors of a Mul
    const Expr& base() const { return *std::get<PowNode>(v_).base; }
    const Expr& exponent() const { return *std::get<PowNode>(v_).exponent; }
    ExprFunction function() const { return std::get<FunctionNode>(v_).kind; }
    const Expr& argument() const { return *std::get<FunctionNode>(v_).argument; }

    const auto& node() const { return v_; }

private:
    using Node = std::variant<Rational, PiNode, ENode, SymbolNode, AddNode, MulNode, PowNode, FunctionNode, ZooNode,
                              NanNode>;
    template <class N>
    explicit Expr(N n) : v_(std::move(n)) {}
    Node v_;
};

// A shallow copy: shared parts gain a reference, a number's digits are copied.
inline Expr clone_expr(const Expr& x) { return x; }

// The total order of expressions: by variant index, then by content.
std::strong_ordering expr_cmp(const Expr& a, const Expr& b);
// Structural equality; true exactly when expr_cmp gives equal.
bool expr_eq(const Expr& a, const Expr& b);
// Appends to `names` every symbol name of x not already in it, in order of first appearance.
void collect_symbols(const Expr& x, std::vector<std::string>& names);

// A polynomial with rational coefficients, lowest degree first, in one generator.
// `exprs` is present exactly when the polynomial carries irrational coefficients.
struct Poly {
    std::vector<Rational> coeffs;
    Rc<std::string> generator;
    std::optional<Rc<ExprList>> exprs;
};

// ---- services of the symbolic algebra (implemented in sym/) ----------------------

// The expression as text, in the notation the typed-math parser reads back.
std::string sym_to_text(const Expr& x);
// The sum over the coefficients of coefficient x generator^k.
Expr poly_to_expr(const Poly& p);
// The value of x as a finite double, symbols looked up in `lookup`; none when x has no
// such value (a free symbol, a non-real or non-finite intermediate, ...).
using SymbolLookup = std::function<std::optional<double>(const std::string&)>;
std::optional<double> expr_to_f64(const Expr& x, const SymbolLookup& lookup);
// The negation of an expression, in canonical shape.
Expr expr_neg(const Expr& x);
// The polynomial with every coefficient negated, same generator.
Poly poly_neg(const Poly& p);

}  // namespace vel

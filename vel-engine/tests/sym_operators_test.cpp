// The runtime's symbolic side: operators on Expr and Poly values, their methods, the
// sympy module's diff, and the bounds that keep exact results and repeated derivatives
// from running away.
#include "sym/sym.hpp"

#include "runtime_values.hpp"
#include "time_limit.hpp"

#include <cmath>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;
using Fn = ExprFunction;

Expr n(long a, long b = 1) { return Expr::number(make_rational(a, b)); }
const Expr x = Expr::symbol("x"), y = Expr::symbol("y");
// Lower-case x and y are expressions for the constructors; X and Y are the same symbols wrapped as
// runtime values, the form the operators and methods take.
PyValue E(Expr e) { return value_from_expr(std::move(e)); }
const PyValue X = E(x), Y = E(y);

// The polynomial of an expression in g, irrational coefficients kept as expressions.
PyValue P(const Expr& e, const char* g = "x") {
    auto gen = Rc<std::string>::make(g);
    // The conversion succeeds when all coefficients are rational, and the result then holds them
    // as numbers.
    auto p = expr_to_poly(e, gen);
    if (p) return value_from_poly(std::move(*p));
    // Reached for coefficients such as pi or y. The expression still has to be a polynomial in g,
    // because the list is dereferenced directly.
    ExprList c = *coefficient_list(e, g);
    // In this form the rational list is empty and exprs is set. Code that reads a Poly must look
    // at exprs first, or it would take the value for the zero polynomial.
    return value_from_poly(Poly{{}, gen, Rc<ExprList>::make(std::move(c))});
}

Expr x_plus(long k) { return make_add({x, n(k)}); }

// Also accepts a failed result, so a table can compare types without stopping at the first error.
std::string type_of(const PyResult& r) { return r ? type_name(*r) : "error"; }

class Timed : public testing::Test {
protected:
    // The fixture, and with it the timer, is created anew for each test, so every Timed test gets
    // its own ten seconds, checked after its body has run.
    void TearDown() override { EXPECT_LT(timer_.elapsed(), test::time_limit(std::chrono::seconds(10))); }
    test::ThreadTimer timer_;
};

// ---- expression operators -------------------------------------------------------------------

TEST(ExprOperators, ResultsAndForms) {
    // A float enters as the exact value of its double: 0.1 is 3602879701896397/2**55, not 1/10.
    // True counts as 1. Division by zero gives zoo for x, for 0 and even for nan, whereas expr_div
    // answers 0/0 with nan.
    struct Case {
        PyResult result;
        const char* repr;
    } cases[] = {
        {op_add(I(1), X), "x + 1"},
        {op_add(X, I(1)), "x + 1"},
        {op_mul(op_mul(X, Y).value(), X), "y*x**2"},
        {op_add(X, F(0.1)), "x + 3602879701896397/36028797018963968"},
        {op_add(B(true), X), "x + 1"},
        {op_add(X, Q(1, 2)), "x + 1/2"},
        {op_sub(X, X), "0"},
        {op_truediv(X, X), "1"},
        {op_truediv(X, I(0)), "zoo"},
        {op_truediv(E(n(0)), I(0)), "zoo"},
        {op_truediv(E(Expr::nan()), I(0)), "zoo"},
        {op_pow(I(2), X), "2**x"},
        {op_pow(X, I(0)), "1"},
        {op_pow(E(n(1, 12)), Q(1, 2)), "sqrt(3)/6"},
        {op_neg(E(make_mul({x, y}))), "-x*y"},
        {op_neg(E(Expr::complex_infinity())), "zoo"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.result) << c.result.error().diagnostic();
        // The type stays Expr even when the result is a plain number, as for x - x.
        EXPECT_EQ(type_of(c.result), std::string("Expr"));
        EXPECT_EQ(repr_value(*c.result), c.repr);
    }
    EXPECT_TRUE(values_equal(*op_add(I(1), X), *op_add(X, I(1))));
}

TEST(ExprOperators, UnreadableOperandsAreRefused) {
    // Text, lists, None and complex numbers have no reading as an expression, on either side of
    // the operator. A float nan is refused too, since it has no exact rational value. The message
    // names the operator and not the offending type.
    EXPECT_TRUE(is_error(op_add(X, S("a")), ErrorKind::Type, "unsupported operand for +"));
    EXPECT_TRUE(is_error(op_add(S("a"), X), ErrorKind::Type, "unsupported operand for +"));
    EXPECT_TRUE(is_error(op_pow(X, L({I(2)})), ErrorKind::Type, "unsupported operand for **"));
    EXPECT_TRUE(is_error(op_add(X, C(0, 1)), ErrorKind::Type, "unsupported operand for +"));
    EXPECT_TRUE(is_error(op_mul(X, F(std::nan(""))), ErrorKind::Type, "unsupported operand for *"));
    EXPECT_TRUE(is_error(op_truediv(None(), X), ErrorKind::Type, "unsupported operand for /"));
    // Pairs without a symbolic operand are not this arithmetic's business.
    EXPECT_FALSE(sym_arith(I(1), I(2), "+"));
}

TEST_F(Timed, ExprNumbersAreBounded) {
    Expr big = expr_pow(n(2), Expr::number(Rational(4194304)));
    ASSERT_TRUE(big.is_number());
    // 2**4194304 is still computed by the power rule, but its square would be 2**8388608. A
    // product of numbers has no unevaluated form to fall back to, so it is an error.
    EXPECT_TRUE(is_error(op_mul(E(big), E(big)), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    // The same limit has to hold for the coefficient inside a product, where big*x times big would
    // multiply the two numbers.
    EXPECT_TRUE(is_error(op_mul(E(make_mul({big, x})), E(big)), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    // Exact powers past the bound stay powers.
    EXPECT_EQ(outcome(op_pow(E(n(2)), Pow2(40))), "2**1099511627776");
    EXPECT_EQ(outcome(op_pow(E(n(6)), Q(1, 4000000000))), "6**(1/4000000000)");
}

// ---- polynomial operators -------------------------------------------------------------------

TEST(PolyOperators, StayPolynomialsOrFallBack) {
    const PyValue p = P(make_add({expr_pow(x, n(2)), n(1)}));  // x**2 + 1
    const PyValue q = P(x_plus(1));                             // x + 1
    // A result stays a Poly when the other operand is a polynomial in the same generator with
    // rational coefficients, or the exponent is a whole number up to 512; 2.0 counts as whole. The
    // exponents 513, -1 and 1/2 give an Expr, and so does division, even by 2. Adding Poly(y, y)
    // to x + 1 must not add the lists by position, which would give 2*x + 1 in place of x + y + 1.
    struct Case {
        PyResult result;
        const char* type;
        const char* repr;
    } cases[] = {
        {op_add(p, I(1)), "Poly", "Poly(x**2 + 2, x, domain='QQ')"},
        {op_add(I(1), p), "Poly", "Poly(x**2 + 2, x, domain='QQ')"},
        {op_mul(q, X), "Poly", "Poly(x**2 + x, x, domain='QQ')"},
        {op_sub(q, q), "Poly", "Poly(0, x, domain='QQ')"},
        {op_mul(p, q), "Poly", "Poly(x**3 + x**2 + x + 1, x, domain='QQ')"},
        {op_pow(q, I(3)), "Poly", "Poly(x**3 + 3*x**2 + 3*x + 1, x, domain='QQ')"},
        {op_pow(q, F(2.0)), "Poly", "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {op_pow(q, I(0)), "Poly", "Poly(1, x, domain='QQ')"},
        {op_add(q, Y), "Expr", "x + y + 1"},
        {op_pow(q, I(513)), "Expr", "(x + 1)**513"},
        {op_pow(q, I(-1)), "Expr", "1/(x + 1)"},
        {op_pow(q, Q(1, 2)), "Expr", "sqrt(x + 1)"},
        {op_pow(I(2), q), "Expr", "2**(x + 1)"},
        {op_truediv(q, I(2)), "Expr", "x/2 + 1/2"},
        {op_truediv(q, I(0)), "Expr", "zoo"},
        {op_add(q, E(simplify_call(Fn::Sin, x))), "Expr", "x + sin(x) + 1"},
        // Polynomials in different generators are not combined position by position.
        {op_add(q, P(y, "y")), "Expr", "x + y + 1"},
        {op_mul(q, P(y, "y")), "Expr", "y*(x + 1)"},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Both helpers accept an error as well, so a row that fails is reported with its
        // diagnostic and the rest of the table still runs.
        EXPECT_EQ(type_of(c.result), std::string(c.type)) << "row " << row << ": " << outcome(c.result);
        EXPECT_EQ(outcome(c.result), c.repr) << "row " << row;
        ++row;
    }
    // With a polynomial operand the message names the foreign type, unlike the message of the
    // expression operators, which names the operator.
    EXPECT_TRUE(is_error(op_add(q, S("a")), ErrorKind::Type, "cannot use str as an expression"));
    EXPECT_TRUE(is_error(op_add(None(), q), ErrorKind::Type, "cannot use NoneType as an expression"));
}

TEST(PolyOperators, IrrationalCoefficientsNeverActAsZero) {
    const PyValue p = P(make_add({make_mul({Expr::pi(), expr_pow(x, n(2))}), n(1)}));  // pi*x**2 + 1
    // The rest of the test relies on this form. Read through the rational list alone, p would be
    // zero and p + 1 would come out as 1.
    ASSERT_TRUE(p.as_poly().exprs);
    // Sums, products and powers leave the polynomial form and answer as expressions, while
    // negation keeps it.
    EXPECT_EQ(outcome(op_add(p, I(1))), "pi*x**2 + 2");
    EXPECT_EQ(outcome(op_mul(p, I(2))), "2*pi*x**2 + 2");
    EXPECT_EQ(outcome(op_pow(p, I(2))), "(pi*x**2 + 1)**2");
    EXPECT_EQ(outcome(op_neg(p)), "Poly(-pi*x**2 - 1, x, domain='QQ')");
    EXPECT_TRUE(truthy(p));
    // x - x has no coefficients left, so it is the contrast to the line above: a true zero
    // polynomial is falsy.
    EXPECT_FALSE(truthy(P(make_add({x, expr_neg(x)}))));
    EXPECT_TRUE(is_error(call_method(p, "monic", {}), ErrorKind::Unsupported,
                         "method .monic of a polynomial with irrational coefficients"));
}

// The coefficients of (x**k + 1)**n: binomial(n, j) at every k-th position, 0 elsewhere.
bool is_sparse_binomial_power(const Poly& p, unsigned k, unsigned n) {
    // There are k*n + 1 positions, from the constant up to x**(k*n). For k = 4 and n = 2 the list
    // is 1, 0, 0, 0, 2, 0, 0, 0, 1, nine entries. k is widened before the multiplication so that
    // the product is formed in size_t.
    if (p.exprs || p.coeffs.size() != std::size_t(k) * n + 1) return false;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) {
        mpz_class expected = 0;
        // Position i holds the term x**i, which comes from choosing x**k in i/k of the n factors.
        // Positions between multiples of k keep the 0 set above.
        if (i % k == 0) mpz_bin_uiui(expected.get_mpz_t(), n, static_cast<unsigned long>(i / k));
        if (p.coeffs[i] != Rational(expected)) return false;
    }
    return true;
}

TEST_F(Timed, SparsePowersAreSizedByTheirRealTerms) {
    // (x**4 + 1)**512 holds 513 terms of at most 512 bits, far inside the bound, whether
    // it is built by the operator or read from an expression.
    const Expr base = make_add({expr_pow(x, n(4)), n(1)});
    // The result has 4*512 + 1 = 2049 positions. Sizing them as if each held a full-width
    // coefficient would overstate it, since three of four are zero.
    PyResult by_operator = op_pow(P(base), I(512));
    ASSERT_EQ(type_of(by_operator), "Poly") << outcome(by_operator);
    EXPECT_TRUE(is_sparse_binomial_power(by_operator->as_poly(), 4, 512));
    // Here the power arrives unexpanded and the conversion does the work, so the size estimate is
    // needed on this path as well.
    PyResult by_module = sympy_call("Poly", std::vector<PyValue>{E(expr_pow(base, n(512))), S("x")});
    ASSERT_EQ(type_of(by_module), "Poly") << outcome(by_module);
    EXPECT_TRUE(is_sparse_binomial_power(by_module->as_poly(), 4, 512));
    // Sparser still: 51201 positions, 513 of them terms.
    PyResult wide = op_pow(P(make_add({expr_pow(x, n(100)), n(1)})), I(512));
    ASSERT_EQ(type_of(wide), "Poly") << outcome(wide);
    EXPECT_TRUE(is_sparse_binomial_power(wide->as_poly(), 100, 512));
    // The list has an entry for every position, zeros included: 100*512 + 1.
    EXPECT_EQ(coefficient_list(expr_pow(make_add({expr_pow(x, n(100)), n(1)}), n(512)), "x")->size(), 51201u);
}

TEST_F(Timed, PolynomialSizesAreBounded) {
    EXPECT_EQ(coefficient_list(expr_pow(x, n(512)), "x")->size(), 513u);
    // An exponent above 512 is not read as a polynomial at all, which is a different failure from
    // a result that is too large. The callers treat the two differently: the first becomes an
    // expression, the second an error.
    EXPECT_EQ(coefficient_list(expr_pow(x, n(513)), "x").error(), PolyFailure::NotPolynomial);
    // Squaring again and again stops once the product would pass the bound, refused under
    // its own message rather than turned into an expression.
    PyResult p = P(x_plus(1));
    // The degree doubles with each round, so the size bound is met long before forty. The counter
    // merely ends the loop should no refusal come, and the check after it tells the two endings
    // apart.
    int squarings = 0;
    while (p && squarings < 40) {
        // The last assignment stores the error itself, which ends the loop and is examined below.
        p = op_mul(*p, *p);
        ++squarings;
    }
    EXPECT_LT(squarings, 40);
    EXPECT_TRUE(is_error(p, ErrorKind::Unsupported, "polynomial result too large"));
    // A power that really is too large: dense, with coefficients of thousands of bits.
    const PyValue dense = P(expr_pow(x_plus(3), n(400)));
    // The exponent is within the limit of 512, so this is not the fallback to an expression seen
    // for 513. The degree would be 400*512 = 204800 with no zero coefficients between, and the
    // size decides.
    EXPECT_TRUE(is_error(op_pow(dense, I(512)), ErrorKind::Unsupported, "polynomial result too large"));
    // The same from an expression is no "not a polynomial": it is a polynomial, too large.
    const Expr huge = make_mul({expr_pow(x_plus(1), n(512)), expr_pow(x_plus(2), n(512)), expr_pow(x_plus(3), n(512)),
                                expr_pow(x_plus(5), n(512)), expr_pow(x_plus(7), n(512))});
    // The coefficient list, the conversion to a Poly and the module call must agree on the reason,
    // or a caller of one of them would wrongly fall back to an expression.
    EXPECT_EQ(coefficient_list(huge, "x").error(), PolyFailure::TooLarge);
    EXPECT_EQ(expr_to_poly(huge, Rc<std::string>::make("x")).error(), PolyFailure::TooLarge);
    EXPECT_TRUE(is_error(sympy_call("Poly", std::vector<PyValue>{E(huge), S("x")}), ErrorKind::Unsupported,
                         "polynomial result too large"));
    // Coefficient expressions multiply pair by pair, and the products of one conversion
    // share a work bound: two powers of 300 and their product pass it.
    const Expr with_y = make_mul({expr_pow(make_add({x, Expr::symbol("y")}), n(300)),
                                  expr_pow(make_add({x, make_mul({n(2), Expr::symbol("y")})}), n(300))});
    EXPECT_EQ(coefficient_list(with_y, "x").error(), PolyFailure::TooLarge);
    // A power of an expression base past that bound is refused before it is worked out,
    // not after hundreds of products that are then thrown away.
    const test::ThreadTimer refusal;
    EXPECT_EQ(coefficient_list(expr_pow(make_add({x, Expr::symbol("y")}), n(512)), "x").error(),
              PolyFailure::TooLarge);
    // This short limit is what proves the early refusal. The error alone would look the same if
    // the products had been worked out first.
    EXPECT_LT(refusal.elapsed(), test::time_limit(std::chrono::milliseconds(50)));
    // So is a product that would take too many coefficient products, however small.
    CoefficientShape wide;
    // Every one of the 16384 positions is occupied, so multiplying two such shapes takes 2**28
    // coefficient products. The result would have just 32767 positions with small numbers, so it
    // is the work and not the size that is refused.
    wide.slots = 1u << 14;
    for (std::size_t k = 0; k < wide.slots; ++k) wide.support.push_back(k);
    wide.bits = 2;
    EXPECT_TRUE(product_too_large(wide, wide));
}

TEST(PolyConversion, CoefficientLists) {
    auto texts = [](const Expr& e, const char* g) {
        std::vector<std::string> out;
        // The list is bound to a name before the loop. Iterating directly over the dereferenced
        // temporary could leave the range without its owner.
        const auto list = coefficient_list(e, g);
        for (const Expr& c : *list) out.push_back(sym_to_text(c));
        return out;
    };
    using V = std::vector<std::string>;
    // Coefficients run from the constant upwards, so the index is the power of the generator.
    EXPECT_EQ(texts(expr_pow(x_plus(1), n(2)), "x"), (V{"1", "2", "1"}));
    EXPECT_EQ(texts(make_mul({x, y}), "x"), (V{"0", "y"}));
    EXPECT_EQ(texts(y, "x"), (V{"y"}));
    // y*(x + y)**2 expands to y**3 + 2*y**2*x + y*x**2, read off by powers of x.
    EXPECT_EQ(texts(make_mul({y, expr_pow(make_add({x, y}), n(2))}), "x"), (V{"y**3", "2*y**2", "y"}));
    auto gx = Rc<std::string>::make("x");
    EXPECT_EQ(expr_to_poly(simplify_call(Fn::Sin, x), gx).error(), PolyFailure::NotPolynomial);
    EXPECT_EQ(expr_to_poly(expr_sqrt(x), gx).error(), PolyFailure::NotPolynomial);
    // x*y is a polynomial in x, but its coefficient y is not a rational number. This failure is
    // kept apart because such an expression can still be held with coefficient expressions, which
    // sin(x) cannot.
    EXPECT_EQ(expr_to_poly(make_mul({x, y}), gx).error(), PolyFailure::IrrationalCoefficient);
    // The zero polynomial has an empty list, not a list holding one 0.
    EXPECT_TRUE(expr_to_poly(make_add({x, expr_neg(x)}), gx)->coeffs.empty());
}

// ---- polynomial methods ---------------------------------------------------------------------

TEST(PolyMethods, Table) {
    const PyValue p = P(make_add({expr_pow(x, n(2)), n(1)}));
    const PyValue lin = P(make_add({make_mul({n(2), x}), n(4)}));
    const PyValue zero = P(n(0));
    // The kind of the point decides the kind of the answer. For x**2 + 1, the integer 2 gives 5,
    // the float 2.0 gives 5.0 and 1/2 gives 5/4 exactly, while pi is evaluated as a float. monic
    // divides by the leading coefficient, 2 for 2*x + 4, and leaves the zero polynomial as it is,
    // since that has none.
    struct Case {
        std::string got, expected;
    } cases[] = {
        {method_outcome(p, "eval", {I(2)}), "5"},
        {method_outcome(p, "eval", {F(2.0)}), "5.0"},
        {method_outcome(p, "eval", {Q(1, 2)}), "5/4"},
        {method_outcome(p, "eval", {E(n(3))}), "10"},
        {method_outcome(p, "eval", {E(Expr::pi())}), "10.869604401089358"},
        {method_outcome(lin, "monic", {}), "Poly(x + 2, x, domain='QQ')"},
        {method_outcome(zero, "monic", {}), "Poly(0, x, domain='QQ')"},
        {method_outcome(p, "diff", {}), "Poly(2*x, x, domain='QQ')"},
        {method_outcome(P(n(7)), "diff", {}), "Poly(0, x, domain='QQ')"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // An exact evaluation prints like an integer but is an Expr, which the texts in the table do
    // not show.
    EXPECT_EQ(type_name(*call_method(p, "eval", std::vector<PyValue>{I(2)})), std::string("Expr"));
    EXPECT_TRUE(is_error(call_method(p, "eval", {}), ErrorKind::Type, "eval() needs a point"));
    EXPECT_TRUE(is_error(call_method(p, "eval", std::vector<PyValue>{S("a")}), ErrorKind::Type, "a number is required"));
    // A symbol is no text and passes as an operand, yet it has no numeric value, so the error
    // comes from the float conversion.
    EXPECT_TRUE(is_error(call_method(p, "eval", std::vector<PyValue>{X}), ErrorKind::Type,
                         "Cannot convert expression to float"));
    EXPECT_TRUE(is_error(call_method(p, "roots", {}), ErrorKind::Unsupported, "polynomial method .roots"));
}

TEST(PolyMethods, FloatEvaluationRoundsCoefficientsCorrectly) {
    // 1/3 correctly rounded, times 1.0: the nearest double to 1/3.
    const PyValue third = P(Expr::number(make_rational(1, 3)));
    auto r = call_method(third, "eval", std::vector<PyValue>{F(1.0)});
    ASSERT_TRUE(r);
    // Exact comparison is intended: 1.0 / 3.0 is itself the correctly rounded third, so a
    // coefficient off by one last bit would fail here.
    EXPECT_EQ(r->as_float(), 1.0 / 3.0);
    // A coefficient beyond the double range enters as nan.
    const PyValue huge = P(expr_pow(n(2), n(2000)));
    // 2**2000 lies far above the largest double, which is just under 2**1024.
    EXPECT_TRUE(std::isnan(call_method(huge, "eval", std::vector<PyValue>{F(1.0)})->as_float()));
}

TEST_F(Timed, ExactEvaluationIsBounded) {
    PyValue p = P(make_add({expr_pow(x, n(512)), n(1)}));
    // The value would be (2**10000)**512 + 1, a number of more than five million bits.
    EXPECT_TRUE(is_error(call_method(p, "eval", std::vector<PyValue>{Pow2(10000)}), ErrorKind::Unsupported,
                         "an integer beyond 64 bits"));
    // The same polynomial is evaluated normally at 1, so the refusal depends on the size of the
    // value and not on the degree.
    EXPECT_EQ(method_outcome(p, "eval", {I(1)}), "2");
}

TEST(PolyModule, ANewGeneratorKeepsIrrationalCoefficients) {
    const PyValue xy = P(make_mul({x, y}));  // coefficients 0 and y in x
    ASSERT_TRUE(xy.as_poly().exprs);
    // Rebuilds the polynomial in x under another generator. The coefficients 0 and y keep their
    // positions and the generator is exchanged, so asking for t turns x*y into t*y.
    auto regenerate = [&](const char* g) { return outcome(sympy_call("Poly", std::vector<PyValue>{xy, S(g)})); };
    EXPECT_EQ(regenerate("t"), "Poly(t*y, t, domain='QQ')");
    EXPECT_EQ(regenerate("x"), "Poly(x*y, x, domain='QQ')");
    // A coefficient that holds the new generator: the polynomial of what the terms add up
    // to in it, here y*y.
    EXPECT_EQ(regenerate("y"), "Poly(y**2, y, domain='QQ')");
    const PyValue pi_poly = P(make_add({make_mul({Expr::pi(), x}), expr_sqrt(n(2))}));  // pi*x + sqrt(2)
    PyResult in_t = sympy_call("Poly", std::vector<PyValue>{pi_poly, S("t")});
    ASSERT_TRUE(in_t && in_t->is(Tag::Poly));
    // pi and sqrt(2) have to survive as expressions; a rational or float form would lose their
    // exact values.
    ASSERT_TRUE(in_t->as_poly().exprs);
    EXPECT_EQ(outcome(in_t), "Poly(pi*t + sqrt(2), t, domain='QQ')");
}

// ---- expression methods and the module --------------------------------------------------------

TEST(ExprMethods, HasSubsAndTheirChecks) {
    const PyValue sum = E(x_plus(3));
    // has looks for a whole subexpression. x + y is not found in x + y + z, because that sum is
    // flat and has no such node, and a plain integer or a text is never found, unlike the
    // expression 3. subs replaces all names of a dict at once: x - y with x and y exchanged is y -
    // x, where one after the other would give 0. Results are simplified again, so sin(x) at pi is
    // 0.
    struct Case {
        std::string got, expected;
    } cases[] = {
        {method_outcome(E(make_add({x, y})), "has", {X}), "True"},
        {method_outcome(sum, "has", {I(3)}), "False"},
        {method_outcome(sum, "has", {E(n(3))}), "True"},
        {method_outcome(sum, "has", {}), "False"},
        {method_outcome(sum, "has", {S("x")}), "False"},
        {method_outcome(E(make_add({x, y, Expr::symbol("z")})), "has", {E(make_add({x, y}))}), "False"},
        {method_outcome(E(x_plus(1)), "subs", {D({{S("x"), I(2)}})}), "3"},
        {method_outcome(E(x_plus(1)), "subs", {S("x"), I(2)}), "3"},
        {method_outcome(E(x_plus(1)), "subs", {X, I(2)}), "3"},
        {method_outcome(E(make_add({expr_pow(x, n(2)), n(1)})), "subs", {X, I(1)}), "2"},
        {method_outcome(E(make_add({x, y})), "subs", {Y, E(expr_neg(x))}), "0"},
        {method_outcome(E(expr_sub(x, y)), "subs", {D({{S("x"), Y}, {S("y"), X}})}), "y - x"},
        {method_outcome(E(simplify_call(Fn::Sin, x)), "subs", {X, E(Expr::pi())}), "0"},
        {method_outcome(E(x_plus(1)), "subs", {D({})}), "x + 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_TRUE(is_error(call_method(sum, "subs", {}), ErrorKind::Type, ".subs() missing an argument"));
    EXPECT_TRUE(is_error(call_method(sum, "subs", std::vector<PyValue>{I(2)}), ErrorKind::Type, "subs() arguments"));
    EXPECT_TRUE(is_error(call_method(sum, "subs", std::vector<PyValue>{D({{I(1), I(2)}})}), ErrorKind::Type,
                         "a variable is expected"));
    // With two arguments the first is taken as the variable, so a dict is refused there even when
    // it is empty.
    EXPECT_TRUE(is_error(call_method(sum, "subs", std::vector<PyValue>{D({}), I(2)}), ErrorKind::Type,
                         "a variable is expected"));
    // A text may name the variable but is not accepted as the replacement.
    EXPECT_TRUE(is_error(call_method(sum, "subs", std::vector<PyValue>{S("x"), S("a")}), ErrorKind::Type,
                         "cannot use str as an expression"));
    // evalf ignores its arguments and answers as N; a free symbol has no value.
    auto evalf = call_method(sum, "evalf", std::vector<PyValue>{I(30)});
    ASSERT_TRUE(evalf && evalf->is(Tag::Float));
    EXPECT_TRUE(std::isnan(evalf->as_float()));
    EXPECT_TRUE(is_error(call_method(sum, "expand", {}), ErrorKind::Unsupported, "expression method .expand"));
}

TEST(SympyDiff, VariablesAndCounts) {
    const PyValue cube = E(expr_pow(x, n(3)));
    const PyValue xy = E(make_mul({expr_pow(x, n(2)), expr_pow(y, n(2))}));
    // A number after a variable repeats that variable: 2.9 is cut to 2, so x**3 goes to 3*x**2 and
    // then 6*x. Zero, negative and nan counts differentiate no times at all. Variables are applied
    // from left to right, so x twice and then y takes x**2*y**2 to 2*y**2 and then 4*y.
    struct Case {
        std::string got, expected;
    } cases[] = {
        {outcome(sympy_call("diff", std::vector<PyValue>{E(expr_pow(x, x)), S("x")})), "(log(x) + 1)*x**x"},
        {outcome(sympy_call("diff", std::vector<PyValue>{E(simplify_call(Fn::Abs, x)), X})), "x/Abs(x)"},
        {method_outcome(cube, "diff", {S("x"), I(0)}), "x**3"},
        {method_outcome(cube, "diff", {S("x"), F(2.9)}), "6*x"},
        {method_outcome(cube, "diff", {S("x"), I(-1)}), "x**3"},
        {method_outcome(cube, "diff", {S("x"), F(std::nan(""))}), "x**3"},
        {method_outcome(xy, "diff", {S("x"), I(2), S("y")}), "4*y"},
        {method_outcome(xy, "diff", {S("x"), S("y")}), "4*x*y"},
        {method_outcome(E(x_plus(1)), "diff", {S("x"), I(1), S("x")}), "0"},
        {outcome(sympy_call("diff", std::vector<PyValue>{I(5), S("x")})), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_TRUE(is_error(sympy_call("diff", std::vector<PyValue>{cube}), ErrorKind::Type, "diff() needs a variable"));
    EXPECT_TRUE(is_error(call_method(cube, "diff", {}), ErrorKind::Type, "diff() needs a variable"));
    EXPECT_TRUE(is_error(sympy_call("diff", {}), ErrorKind::Type, "sympy.diff() missing an argument"));
    // A number counts only after a variable; in first place it is read as the variable itself and
    // refused.
    EXPECT_TRUE(is_error(sympy_call("diff", std::vector<PyValue>{cube, I(1)}), ErrorKind::Type, "a variable is expected"));
    EXPECT_TRUE(is_error(sympy_call("diff", std::vector<PyValue>{S("x"), S("x")}), ErrorKind::Type,
                         "cannot use str as an expression"));
    EXPECT_TRUE(is_error(sympy_call("integrate", std::vector<PyValue>{cube}), ErrorKind::Unsupported, "sympy.integrate"));
}

TEST_F(Timed, HugeDerivativeCountsAnswerAtOnce) {
    // 10**19 is above the signed 64-bit range but below 2**64, so it is a real count and is not
    // cut down. It is divisible by 4, which is why sin(x) comes back unchanged.
    const PyValue huge = N("10000000000000000000");
    const PyValue sin_x = E(simplify_call(Fn::Sin, x));
    // Each row ends early for its own reason: x**2 reaches 0, exp(x) and nan are their own
    // derivatives, and sin(x) repeats after four steps, so the count modulo 4 is enough. 2**64 - 1
    // leaves 3, giving -cos(x). A negative count leaves the expression alone.
    struct Case {
        PyValue expr;
        PyValue count;
        const char* expected;
    } cases[] = {
        {E(expr_pow(x, n(2))), huge, "0"},
        {E(simplify_call(Fn::Exp, x)), huge, "exp(x)"},
        {E(Expr::nan()), huge, "nan"},
        {sin_x, huge, "sin(x)"},  // a multiple of the cycle of four
        {sin_x, N("10000000000000000001"), "cos(x)"},
        {sin_x, N("10000000000000000002"), "-sin(x)"},
        {sin_x, F(1e300), "-cos(x)"},  // the largest count, 2**64 - 1
        {sin_x, N("-5"), "sin(x)"},
    };
    for (const Case& c : cases) EXPECT_EQ(method_outcome(c.expr, "diff", {S("x"), c.count}), c.expected);
    // A derivative that keeps growing runs into the work bound instead of the clock.
    EXPECT_TRUE(is_error(call_method(E(simplify_call(Fn::Exp, make_mul({n(2), x}))), "diff",
                                     std::vector<PyValue>{S("x"), huge}),
                         ErrorKind::Unsupported, "diff() result too large"));
    // A chain of a hundred functions: its second derivative is a sum of products of about a
    // hundred factors, and the product rule would write each out a hundred times more. The
    // third derivative is refused before that work (it once took seconds to fail on text).
    Expr chain = x;
    // The innermost call is sin(x), and exp and sin alternate outwards from there, so each layer
    // adds a factor to the first derivative.
    for (int k = 0; k < 100; ++k) chain = simplify_call(k % 2 ? Fn::Exp : Fn::Sin, chain);
    const PyValue deep = E(chain);
    // The second derivative has to succeed, which keeps the work bound from being set so low that
    // the refusal below would prove nothing.
    EXPECT_TRUE(call_method(deep, "diff", std::vector<PyValue>{S("x"), I(2)}).has_value());
    const test::ThreadTimer third;
    EXPECT_TRUE(is_error(call_method(deep, "diff", std::vector<PyValue>{S("x"), I(3)}), ErrorKind::Unsupported,
                         "diff() result too large"));
    // The timer starts after the second derivative is done, so the second measures the refusal
    // alone.
    EXPECT_LT(third.elapsed(), test::time_limit(std::chrono::seconds(1)));
}

TEST_F(Timed, SharedSubtreesAreWalkedOnce) {
    // e(k+1) = e(k) + sin(e(k)): forty operations, a tree of about 2**40 nodes, but few
    // distinct ones.
    Expr e = x;
    // Each step refers to the previous expression twice.
    for (int k = 0; k < 40; ++k) e = expr_add(e, simplify_call(Fn::Sin, e));
    const PyValue v = E(e);
    // The substituted expression must share its subtrees as the input does. If each occurrence
    // were rebuilt separately, the result would have about 2**40 nodes, and the searches after it
    // would not end in time.
    auto swapped = call_method(v, "subs", std::vector<PyValue>{S("x"), Y});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(method_outcome(*swapped, "has", {X}), "False");
    EXPECT_EQ(method_outcome(*swapped, "has", {Y}), "True");
    EXPECT_EQ(method_outcome(v, "has", {E(simplify_call(Fn::Sin, x))}), "True");
    // An absent subexpression is the hard case, since the search cannot stop early and has to
    // cover every distinct node.
    EXPECT_EQ(method_outcome(v, "has", {E(simplify_call(Fn::Cos, x))}), "False");
    // The operator first has to find out that the other operand is no polynomial in x before it
    // falls back to an expression, and that walk must also respect the sharing.
    EXPECT_EQ(type_of(op_add(P(x_plus(1)), v)), std::string("Expr"));
    // Sharing does not help here: the derivative itself grows past the work bound, and it is
    // refused instead of being built.
    EXPECT_TRUE(is_error(call_method(v, "diff", std::vector<PyValue>{S("x")}), ErrorKind::Unsupported,
                         "diff() result too large"));
}

TEST(SymbolicValues, TextFloatAndJsonOfConstructedValues) {
    EXPECT_EQ(repr_value(E(expr_div(Expr::pi(), n(2)))), "pi/2");
    EXPECT_EQ(*to_float(E(expr_div(Expr::pi(), n(2)))), 1.5707963267948966);
    EXPECT_TRUE(is_error(to_float(X), ErrorKind::Type, "Cannot convert expression to float"));
    // sqrt(4) is already the number 2, and a symbolic value with a numeric value is written as a
    // float, hence 2.0.
    EXPECT_EQ(write_json(value_to_json(E(expr_sqrt(n(4))))), "2.0");
    // With a free symbol there is no number to write, so the JSON value is the text of the
    // expression as a string.
    EXPECT_EQ(write_json(value_to_json(E(x_plus(1)))), "\"x + 1\"");
    // pi**1000 is infinite: no JSON number.
    EXPECT_EQ(write_json(value_to_json(E(expr_pow(Expr::pi(), n(1000))))), "null");
}

}  // namespace
}  // namespace vel

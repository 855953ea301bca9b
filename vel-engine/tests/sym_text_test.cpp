// The services the symbolic algebra gives the runtime: text, numeric value and the
// expression of a polynomial. Inputs are hand-built canonical nodes: sums and products
// hold their members in expression order, as the canonical constructors store them.
#include "num/num.hpp"
#include "runtime/expr.hpp"
#include "sym/sym.hpp"

#include "expr_builders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// A square root has no node of its own here: it is a power with the exact exponent 1/2. The
// printing tests therefore check that this exponent is recognised, and the numeric tests that it
// stays within the reals.
Expr sqrt_of(Expr b) { return pw(std::move(b), num(1, 2)); }

// The sort uses expr_cmp, the order the canonical nodes rely on, and is stable, so members that
// compare equal stay as written. It only reorders: like terms are not merged, numbers are not
// folded and nested sums are not flattened, so a case has to be canonical in every respect but
// order.
ExprList in_order(ExprList members) {
    std::stable_sort(members.begin(), members.end(),
                     [](const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; });
    return members;
}
// A sum or product in canonical member order, whatever order the test writes them in.
Expr sum(ExprList terms) { return Expr::add_node(in_order(std::move(terms))); }
// Two number factors stay two members. The product of two 10^200 in the NoValue test thus reaches
// the evaluator as two finite factors whose product leaves the double range.
Expr prod(ExprList factors) { return Expr::mul_node(in_order(std::move(factors))); }

// The polynomial tests depend on x having the name "x", which is also the default generator of
// poly() and expr_poly(): their expected trees are built from this symbol and compared with the
// generator's symbol.
const Expr x = sym("x"), y = sym("y"), z = sym("z");

// ---- the term decomposition --------------------------------------------------------------

TEST(SplitCoefficient, Table) {
    // Coefficient times rest must give the term back. A bare number goes wholly into the
    // coefficient and leaves 1, even for 0. A product gives up its number, and anything else has
    // coefficient 1. The sum 2 + x is not factored, so its 2 stays inside the rest.
    struct Case {
        Expr term;
        Rational coefficient;
        Expr rest;
    } cases[] = {
        {num(3, 4), make_rational(3, 4), num(1)},
        {num(0), 0, num(1)},
        {prod({num(2), x}), 2, x},
        {prod({num(-3), x, y}), -3, prod({x, y})},
        {prod({x, y}), 1, prod({x, y})},
        {x, 1, x},
        {sum({num(2), x}), 1, sum({num(2), x})},
        {pw(x, num(-1)), 1, pw(x, num(-1))},
    };
    for (const auto& c : cases) {
        auto [coefficient, rest] = split_coefficient(c.term);
        EXPECT_EQ(coefficient, c.coefficient) << sym_to_text(c.term);
        // The rest is compared as a tree, which fixes its shape too: -3*x*y leaves a product of
        // two members, while 2*x must leave the bare symbol x and not a product with one member.
        EXPECT_TRUE(expr_eq(rest, c.rest)) << sym_to_text(c.term) << " rest " << sym_to_text(rest);
    }
}

// ---- text ---------------------------------------------------------------------------------

struct TextCase {
    Expr e;
    const char* text;
};

// The check is EXPECT, not ASSERT, so one wrong text does not hide the cases after it. Each table
// entry is independent of the others.
void expect_texts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(sym_to_text(c.e), c.text);
}

// The texts below are the ones sympy 1.11 prints for the same expression, except the
// deliberate differences listed at the top of sym/text.cpp.

TEST(SymToText, NumbersAndAtoms) {
    // 10^30 does not fit in 64 bits, so it is built with GMP. All 31 digits must be printed, with
    // no exponent form.
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 30);
    expect_texts({
        {num(0), "0"},
        {num(-7), "-7"},
        {num(3, 4), "3/4"},
        {num(-1, 2), "-1/2"},
        {Expr::number(Rational(big)), "1000000000000000000000000000000"},
        {Expr::pi(), "pi"},
        {Expr::e(), "E"},
        {sym("alpha_1"), "alpha_1"},
        {Expr::complex_infinity(), "zoo"},
        {Expr::nan(), "nan"},
        {fn(ExprFunction::Abs, x), "Abs(x)"},
        {fn(ExprFunction::Exp, sum({num(1), x})), "exp(x + 1)"},
        {fn(ExprFunction::Log, num(-1)), "log(-1)"},
        {fn(ExprFunction::Acos, fn(ExprFunction::Tanh, x)), "acos(tanh(x))"},
    });
}

// The printed order differs from the stored order: terms go by falling degree, and a number
// follows other terms of degree 0. In x + sqrt(x) + 1 the degrees are 1, 1/2 and 0. In 1 + 1/x the
// number comes first, because 1/x has degree -1.
TEST(SymToText, SumsByDegreeWithTheNumberLast) {
    Expr minus_x = prod({num(-1), x});
    expect_texts({
        {sum({num(1), x, sqrt_of(x)}), "x + sqrt(x) + 1"},
        {sum({num(2), x, fn(ExprFunction::Sin, x)}), "x + sin(x) + 2"},
        {sum({num(1), prod({num(2), x}), pw(x, num(2))}), "x**2 + 2*x + 1"},
        {sum({x, pw(x, num(3))}), "x**3 + x"},
        {sum({sqrt_of(x), pw(x, num(3))}), "x**3 + sqrt(x)"},
        {sum({num(1), pw(x, num(-1))}), "1 + 1/x"},
        {sum({x, pw(x, num(-1))}), "x + 1/x"},
        {sum({prod({num(-1), pw(x, num(-1))}), pw(x, num(2))}), "x**2 - 1/x"},
        {sum({x, prod({x, y})}), "x*y + x"},
        {sum({prod({x, pw(y, num(2))}), prod({pw(x, num(2)), y})}), "x*y**2 + y*x**2"},
        {sum({Expr::pi(), x}), "x + pi"},
        {sum({num(1), Expr::pi()}), "pi + 1"},
        {sum({Expr::pi(), Expr::e()}), "pi + E"},
        // signs of later terms become the operator
        {sum({num(1), minus_x}), "-x + 1"},
        {sum({num(-1), x}), "x - 1"},
        {sum({num(-1, 2), x}), "x - 1/2"},
        {sum({num(1, 2), prod({num(1, 2), x})}), "x/2 + 1/2"},
        {sum({minus_x, prod({num(-1), y})}), "-x - y"},
        {sum({y, minus_x}), "y - x"},
        {sum({Expr::pi(), minus_x}), "-x + pi"},
        {sum({x, prod({num(-1), fn(ExprFunction::Sin, x)})}), "x - sin(x)"},
        {sum({prod({num(-2), x}), pw(x, num(2))}), "x**2 - 2*x"},
        // a symbol power with a symbolic exponent has degree 0 like a function
        {sum({num(3), x, pw(x, y)}), "x + x**y + 3"},
        // x + y and y + x are one canonical sum
        {sum({y, x}), "x + y"},
    });
}

// The twenty symbols all have degree 1, so only the stored order can separate them. The 5 is
// written first and must still end up behind pi, which shares its degree 0.
TEST(SymToText, EqualDegreesKeepTheSumsOrderInLongSums) {
    // Long enough that an unstable sort would shuffle equal keys.
    ExprList terms{num(5)};
    std::string want;
    // The expected text is built alphabetically beside the terms, which relies on expr_cmp
    // ordering these one-letter symbols by name. With 5 and pi the sum has 22 members.
    for (char c = 'a'; c <= 't'; ++c) {
        terms.push_back(Expr::symbol(std::string(1, c)));
        want += std::string(1, c) + " + ";
    }
    terms.push_back(Expr::pi());
    want += "pi + 5";
    EXPECT_EQ(sym_to_text(sum(terms)), want);
}

// Factors with a negative numeric exponent move below the line with the sign of the exponent
// flipped, together with the denominator of the number. For -2/3 times x**-1 this leaves 2 above
// and 3 and x below, with the sign in front: -2/(3*x). A denominator of several factors takes
// parentheses, one of a single factor does not, and an empty numerator prints as 1.
TEST(SymToText, ProductsAsOneFraction) {
    expect_texts({
        {prod({num(-1), x}), "-x"},
        {prod({num(2), x}), "2*x"},
        {prod({num(1, 2), x}), "x/2"},
        {prod({num(-3, 4), x}), "-3*x/4"},
        {prod({num(2), pw(x, num(-1))}), "2/x"},
        {prod({x, pw(y, num(-1))}), "x/y"},
        {prod({num(-1), pw(x, num(-1))}), "-1/x"},
        {prod({pw(x, num(-1)), pw(y, num(-1))}), "1/(x*y)"},
        {prod({pw(x, num(-2)), pw(y, num(-1))}), "1/(x**2*y)"},
        {prod({num(-2, 3), pw(x, num(-1))}), "-2/(3*x)"},
        {prod({x, y, pw(z, num(-2))}), "x*y/z**2"},
        {prod({num(3), pw(x, num(-2))}), "3/x**2"},
        {prod({num(2), pw(x, num(-3, 2))}), "2/x**(3/2)"},
        {prod({y, pw(x, num(-1, 2))}), "y/sqrt(x)"},
        {prod({y, pw(fn(ExprFunction::Abs, x), num(-3))}), "y/Abs(x)**3"},
        {prod({x, pw(fn(ExprFunction::Sin, x), num(-1))}), "x/sin(x)"},
        {prod({num(2), sqrt_of(num(3))}), "2*sqrt(3)"},
        {prod({num(1, 2), sqrt_of(num(2))}), "sqrt(2)/2"},
        {prod({num(1, 2), sqrt_of(x)}), "sqrt(x)/2"},
        {prod({num(1, 3), pw(x, num(2)), y}), "y*x**2/3"},
        // a root with a negative exponent, in a product node built directly, goes to the
        // denominator
        {prod({num(1, 2), pw(num(3), num(-1, 2))}), "1/(2*sqrt(3))"},
        // sums are wrapped in numerator and denominator alike
        {prod({x, pw(sum({num(1), x}), num(-1))}), "x/(x + 1)"},
        {prod({num(-1), x, pw(sum({num(1), x}), num(-1))}), "-x/(x + 1)"},
        {prod({sum({num(1), x}), pw(sum({num(2), x}), num(-1))}), "(x + 1)/(x + 2)"},
        {prod({num(-1, 2), pw(x, num(2)), pw(sum({num(1), x}), num(-1))}), "-x**2/(2*(x + 1))"},
        {prod({num(1, 2), y, sum({num(1), x})}), "y*(x + 1)/2"},
        {prod({num(2), y, sum({num(1), x})}), "2*y*(x + 1)"},
        {prod({x, sum({num(1), x})}), "x*(x + 1)"},
        {prod({num(-1), pw(x, num(2))}), "-x**2"},
        {prod({num(-1), fn(ExprFunction::Sin, x)}), "-sin(x)"},
        {prod({num(2), Expr::pi()}), "2*pi"},
        {prod({num(1, 2), Expr::pi()}), "pi/2"},
        {prod({x, pw(num(2), x)}), "x*2**x"},
        {prod({y, sqrt_of(x)}), "y*sqrt(x)"},
    });
}

// A power standing alone is not turned into a fraction unless its exponent is -1 or -1/2: x**-2
// prints as x**(-2), though the same factor inside a product gives 3/x**2. As exponents, names and
// non-negative integers stand bare, while everything else is wrapped, even a call as in
// x**(sin(y)). Negative or fractional number bases are wrapped as well, since -2**x would read as
// -(2**x).
TEST(SymToText, Powers) {
    expect_texts({
        {pw(x, y), "x**y"},
        {pw(x, Expr::pi()), "x**pi"},
        {pw(x, Expr::e()), "x**E"},
        {pw(x, sum({num(1), y})), "x**(y + 1)"},
        {pw(x, prod({num(2), y})), "x**(2*y)"},
        {pw(x, prod({num(-1), y})), "x**(-y)"},
        {pw(x, pw(x, num(2))), "x**(x**2)"},
        {pw(x, fn(ExprFunction::Sin, y)), "x**(sin(y))"},
        {pw(x, Expr::complex_infinity()), "x**(zoo)"},
        {pw(num(2), x), "2**x"},
        {pw(num(-2), x), "(-2)**x"},
        {pw(num(1, 2), x), "(1/2)**x"},
        {pw(prod({num(2), x}), y), "(2*x)**y"},
        {pw(pw(x, num(2)), y), "(x**2)**y"},
        {pw(fn(ExprFunction::Sin, x), num(2)), "sin(x)**2"},
        // square roots take the plain text of the base
        {sqrt_of(sum({num(1), x})), "sqrt(x + 1)"},
        {sqrt_of(prod({x, y})), "sqrt(x*y)"},
        {sqrt_of(pw(x, num(3))), "sqrt(x**3)"},
        {pw(num(-1), num(1, 3)), "(-1)**(1/3)"},
        {pw(num(2), num(1, 3)), "2**(1/3)"},
        {pw(x, num(-1)), "1/x"},
        {pw(sum({num(1), x}), num(-1)), "1/(x + 1)"},
        {pw(x, num(-1, 2)), "1/sqrt(x)"},
        {pw(pw(x, num(3)), num(-1, 2)), "1/sqrt(x**3)"},
        {pw(x, num(2)), "x**2"},
        {pw(sum({num(1), x}), num(3)), "(x + 1)**3"},
        {pw(x, num(-2)), "x**(-2)"},
        {pw(sum({num(1), x}), num(-2)), "(x + 1)**(-2)"},
        {pw(fn(ExprFunction::Abs, x), num(-3)), "Abs(x)**(-3)"},
        {pw(x, num(1, 3)), "x**(1/3)"},
        {pw(x, num(-3, 2)), "x**(-3/2)"},
    });
}

// ---- numeric value --------------------------------------------------------------------------

std::optional<double> value(const Expr& e) {
    // The lookup knows no name, so an expression in which a symbol remains is expected to have no
    // value. Tests that need symbol values call expr_to_f64 with a lookup of their own.
    return expr_to_f64(e, [](const std::string&) { return std::optional<double>(); });
}

// The integer is exact, so whether it fits a double is left to the conversion under test: 10^300
// fits, 10^400 lies beyond the largest double of about 1.8e308.
Expr big_power_of_ten(unsigned long k) {
    mpz_class n;
    mpz_ui_pow_ui(n.get_mpz_t(), 10, k);
    return Expr::number(Rational(n));
}

// Results are compared for exact equality, so each expected value has to repeat the evaluator's
// operations in the same order. For pi**5 the exponent is 101 in binary, which gives pi * (pi^2 *
// pi^2); multiplying from left to right could differ in the last bit. For the same reason exp,
// log, the hyperbolic functions and general powers are compared with the engine's own kernels and
// not with the standard library.
TEST(ExprToF64, Values) {
    const double pi = 3.141592653589793;
    struct Case {
        Expr e;
        double want;
    } cases[] = {
        {prod({num(1, 2), Expr::pi()}), 1.5707963267948966},
        {Expr::e(), 2.718281828459045},
        {fn(ExprFunction::Exp, num(2)), exp_f64(2.0)},
        {sqrt_of(num(2)), std::sqrt(2.0)},
        // integer powers by squaring from the lowest bit, a negative one as a reciprocal
        {pw(Expr::pi(), num(-2)), 1.0 / (pi * pi)},
        {pw(Expr::pi(), num(5)), pi * ((pi * pi) * (pi * pi))},
        {pw(Expr::pi(), num(0)), 1.0},
        {pw(num(-2), num(3)), -8.0},
        {pw(Expr::pi(), Expr::integer(1000)), std::numeric_limits<double>::infinity()},
        // a general power goes to the power kernel
        {pw(num(2), Expr::pi()), pow_f64(2.0, pi)},
        {pw(num(-2), fn(ExprFunction::Abs, num(-3))), pow_f64(-2.0, 3.0)},  // a negative base, integral exponent value
        {fn(ExprFunction::Log, num(1, 2)), log_f64(0.5)},
        {fn(ExprFunction::Sinh, num(1)), sinh_f64(1.0)},
        {fn(ExprFunction::Cosh, num(1)), cosh_f64(1.0)},
        {fn(ExprFunction::Tanh, num(1)), tanh_f64(1.0)},
        {fn(ExprFunction::Sin, num(1)), std::sin(1.0)},
        {fn(ExprFunction::Sec, num(1)), 1.0 / std::cos(1.0)},
        {fn(ExprFunction::Csc, num(1)), 1.0 / std::sin(1.0)},
        {fn(ExprFunction::Cot, num(1)), std::cos(1.0) / std::sin(1.0)},
        {fn(ExprFunction::Asin, num(1)), std::asin(1.0)},
        {fn(ExprFunction::Acos, num(-1)), std::acos(-1.0)},
        {fn(ExprFunction::Atan, big_power_of_ten(300)), std::atan(1e300)},
        {fn(ExprFunction::Abs, num(-3, 4)), 0.75},
        // terms added in stored order from 0.0
        {sum({num(1), Expr::pi(), Expr::e()}), (0.0 + 1.0 + pi) + 2.718281828459045},
    };
    for (const auto& c : cases) {
        auto v = value(c.e);
        // This has to be an ASSERT, because reading an empty optional on the next line would be
        // undefined behaviour.
        ASSERT_TRUE(v.has_value()) << sym_to_text(c.e);
        // Infinity compares equal to itself, so pi**1000 passes here: an integer power that
        // overflows keeps its infinity when it is the whole expression. The NoValue test has the
        // same power inside a sum, where the result is empty.
        EXPECT_EQ(*v, c.want) << sym_to_text(c.e);
    }
}

// A conversion that truncates, or that rounds twice, fails here. The numerator 5 * 2^59 + 1 needs
// 62 bits; cutting it to 53 first loses the final 1, turns 2.5-and-a-bit steps into an exact tie
// and gives 2 steps where 3 are right.
TEST(ExprToF64, NumbersRoundToNearest) {
    // Numerator and denominator are passed as exact GMP integers, so the input is not already
    // rounded before the conversion is tested.
    auto ratio = [](mpz_class n, mpz_class d) { return Expr::number(make_rational(std::move(n), std::move(d))); };
    // From 2^53 on, neighbouring doubles are 2 apart. So 2^53 + 1 lies midway between 2^53 and
    // 2^53 + 2, and 2^53 + 3 midway between 2^53 + 2 and 2^53 + 4; the one with the even
    // significand wins, which rounds the first down and the second up.
    mpz_class two53 = mpz_class(1) << 53;
    struct Case {
        Expr e;
        double want;
    } cases[] = {
        {num(1, 3), 1.0 / 3.0},
        {num(2, 3), 2.0 / 3.0},  // truncation would give the double below
        {num(-2, 3), -2.0 / 3.0},
        {ratio(two53 + 1, 1), 9007199254740992.0},        // tie, to even
        {ratio(two53 + 3, 1), 9007199254740996.0},        // tie, to even upward
        {ratio(two53 * 2 + 3, 2), 9007199254740994.0},    // 2^53 + 1.5: truncation would give 2^53
        {ratio(1, mpz_class(1) << 1074), std::ldexp(1.0, -1074)},
        {ratio(3, mpz_class(1) << 1075), std::ldexp(2.0, -1074)},  // 1.5 steps of the smallest subnormal: tie, to even
        {ratio(1, mpz_class(1) << 1075), 0.0},                     // half a step: tie, to even (zero)
        {ratio(3, mpz_class(1) << 1076), std::ldexp(1.0, -1074)},  // 0.75 steps rounds up
        // 2.5 steps plus a little: rounding to 53 bits first would make it a tie and give 2
        {ratio((mpz_class(5) << 59) + 1, mpz_class(1) << 1134), std::ldexp(3.0, -1074)},
        // just below the midpoint between the largest double and 2^1024
        {ratio((mpz_class(1) << 1024) - (mpz_class(1) << 970) - 1, 1), 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        auto v = value(c.e);
        ASSERT_TRUE(v.has_value()) << sym_to_text(c.e);
        EXPECT_EQ(*v, c.want) << sym_to_text(c.e);
    }
}

// A value here means a real double, so the cube root of -8 has none although -2 is a real root.
// Infinity is refused by the general power but not by repeated squaring: pi**(2001/2) has no
// value, while pi**1000 on its own has one. The exponent 2^31 is the first positive integer
// outside the signed 32-bit range.
TEST(ExprToF64, NoValue) {
    std::vector<Expr> cases = {
        prod({Expr::pi(), x}),                          // free symbol
        Expr::complex_infinity(),
        Expr::nan(),
        sum({num(1), Expr::complex_infinity()}),
        pw(num(-8), num(1, 3)),                         // negative base, non-integer exponent
        sqrt_of(num(-2)),
        pw(num(-2), Expr::pi()),
        pw(num(0), num(-1)),                            // zero to a negative power
        pw(num(0), prod({num(-1), Expr::pi()})),
        pw(Expr::pi(), big_power_of_ten(10)),           // integer exponent beyond 32 bits
        pw(Expr::pi(), Expr::number(Rational(mpz_class(1) << 31))),
        pw(Expr::pi(), num(2001, 2)),                   // general power overflows
        fn(ExprFunction::Log, num(0)),
        fn(ExprFunction::Log, num(-1)),
        fn(ExprFunction::Acos, num(2)),
        fn(ExprFunction::Asin, num(-3, 2)),
        fn(ExprFunction::Atan, big_power_of_ten(400)),  // the number itself is not finite
        Expr::number(Rational((mpz_class(1) << 1024) - (mpz_class(1) << 970))),  // the midpoint rounds up to infinity
        fn(ExprFunction::Exp, num(1000)),
        fn(ExprFunction::Cosh, num(1000)),
        fn(ExprFunction::Csc, num(0)),                  // 1/sin(0) is infinite
        sum({big_power_of_ten(308), big_power_of_ten(308)}),  // finite terms, infinite total
        prod({big_power_of_ten(200), big_power_of_ten(200)}),
        sum({num(1), pw(Expr::pi(), Expr::integer(1000))}),   // infinite power used further on
        fn(ExprFunction::Sin, x),
    };
    // The optional itself must be empty; a NaN or an infinity inside it would fail the check.
    for (const auto& e : cases) EXPECT_FALSE(value(e).has_value()) << sym_to_text(e);
}

// -2^31 is the delicate end, because its magnitude does not fit in a signed 32-bit integer and
// negating it there would overflow. With base 1 the result is 1 however many squarings are done,
// so only acceptance is tested.
TEST(ExprToF64, BoundaryIntegerExponents) {
    // The signed 32-bit range itself is allowed.
    auto v = value(pw(num(1), Expr::number(Rational(-(mpz_class(1) << 31)))));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 1.0);
    // 2^31 - 1 is odd, so base -1 must give -1. This shows that the lowest bit of the largest
    // allowed exponent is honoured.
    v = value(pw(num(-1), Expr::number(Rational((mpz_class(1) << 31) - 1))));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, -1.0);
}

TEST(ExprToF64, SymbolsThroughTheLookup) {
    // The three answers stand for the three situations the evaluator must tell apart: a finite
    // value, a value that is not finite, and an unknown name.
    auto lookup = [](const std::string& name) -> std::optional<double> {
        if (name == "x") return 2.0;
        if (name == "huge") return std::numeric_limits<double>::infinity();
        return std::nullopt;
    };
    auto v = expr_to_f64(sum({num(1), pw(x, num(2))}), lookup);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 5.0);
    // One unknown name is enough to leave the whole sum without a value, although x is known.
    EXPECT_FALSE(expr_to_f64(sum({x, y}), lookup).has_value());
    // An infinity supplied by the lookup is not passed on as a result, even when the symbol is the
    // whole expression.
    EXPECT_FALSE(expr_to_f64(sym("huge"), lookup).has_value());
    // A default-constructed lookup has nothing to ask, so a symbol must lead to an empty result
    // and not to a failing call.
    EXPECT_FALSE(expr_to_f64(x, SymbolLookup()).has_value());
}

// ---- polynomials ------------------------------------------------------------------------------

Poly poly(std::vector<Rational> coeffs, const char* generator = "x") {
    // Coefficients run from the lowest degree up, so {1, 2, 1} is 1 + 2*x + x**2. The last member
    // is empty, which marks the polynomial as purely rational.
    return Poly{std::move(coeffs), Rc<std::string>::make(generator), std::nullopt};
}

// The rational list stays empty and the expressions go into the last member, again lowest degree
// first. A conversion that read only the rational list would return 0 for all of these.
Poly expr_poly(ExprList coeffs, const char* generator = "x") {
    return Poly{{}, Rc<std::string>::make(generator), Rc<ExprList>::make(std::move(coeffs))};
}

// The result must have the same shape as a hand-built canonical node: zero coefficients vanish, a
// coefficient of 1 is dropped, the first power is the bare symbol, and a single remaining term is
// not wrapped in a sum. No coefficients and all-zero coefficients both give 0.
TEST(PolyToExpr, CanonicalShapes) {
    Rational half = make_rational(1, 2);
    struct Case {
        Poly p;
        Expr want;
        const char* text;
    } cases[] = {
        {poly({}), num(0), "0"},
        {poly({0, 0}), num(0), "0"},
        {poly({5}), num(5), "5"},
        {poly({0, 1}), x, "x"},
        {poly({0, 0, 1}), pw(x, num(2)), "x**2"},
        {poly({0, -1}), prod({num(-1), x}), "-x"},
        {poly({1, 2, 1}), sum({num(1), prod({num(2), x}), pw(x, num(2))}), "x**2 + 2*x + 1"},
        {poly({0, 1, 3}), sum({x, prod({num(3), pw(x, num(2))})}), "3*x**2 + x"},
        {poly({0, 3, 2}), sum({prod({num(3), x}), prod({num(2), pw(x, num(2))})}), "2*x**2 + 3*x"},
        {poly({-1, 0, 0, half}), sum({num(-1), prod({num(1, 2), pw(x, num(3))})}), "x**3/2 - 1"},
        {poly({1, 1}, "t"), sum({num(1), sym("t")}), "t + 1"},
    };
    for (const auto& c : cases) {
        Expr e = poly_to_expr(c.p);
        EXPECT_TRUE(expr_eq(e, c.want)) << sym_to_text(e) << " wanted " << sym_to_text(c.want);
        EXPECT_EQ(sym_to_text(e), c.text);
    }
}

TEST(PolyToExpr, TermsAreStoredInExpressionOrder) {
    // 3x + 2x**2: the product with the smaller leading number comes first.
    Expr e = poly_to_expr(poly({0, 3, 2}));
    ASSERT_EQ(e.kind(), ExprKind::Add);
    // Kind and count are ASSERTs because the two members are indexed next.
    ASSERT_EQ(e.members().size(), 2u);
    EXPECT_EQ(sym_to_text(e.members()[0]), "2*x**2");
    EXPECT_EQ(sym_to_text(e.members()[1]), "3*x");
}

TEST(PolyToExpr, GeneratorNameIsShared) {
    Poly p = poly({0, 1});
    Expr e = poly_to_expr(p);
    // One reference belongs to p and the other to the symbol inside e, which must still be alive
    // here. A copied name would leave the count at 1.
    EXPECT_EQ(p.generator.use_count(), 2u);
    EXPECT_EQ(e.symbol_name(), "x");
}

// A product used as a coefficient is merged into its term: 2*sqrt(2) times x is one product of
// three factors. Infinity swallows the finite terms, but two infinite terms give nan, because
// their sum is undefined.
TEST(PolyToExpr, ExpressionCoefficients) {
    Expr r2 = sqrt_of(num(2));
    struct Case {
        ExprList coeffs;
        Expr want;
        const char* text;
    } cases[] = {
        {{}, num(0), "0"},
        {{num(0), Expr::pi()}, prod({x, Expr::pi()}), "pi*x"},
        {{r2, num(0), num(1)}, sum({r2, pw(x, num(2))}), "x**2 + sqrt(2)"},
        {{num(1), prod({num(2), r2})}, sum({num(1), prod({num(2), x, r2})}), "2*x*sqrt(2) + 1"},
        {{num(0), y}, prod({x, y}), "x*y"},
        {{num(0), num(0), prod({num(-1), y})}, prod({num(-1), pw(x, num(2)), y}), "-y*x**2"},
        // a constant sum is spread into the polynomial's sum
        {{sum({num(1), r2}), num(3)}, sum({num(1), r2, prod({num(3), x})}), "3*x + sqrt(2) + 1"},
        // a sum as the coefficient of a power stays one factor
        {{num(0), sum({num(1), y})}, prod({x, sum({num(1), y})}), "x*(y + 1)"},
        {{num(1), Expr::complex_infinity()}, Expr::complex_infinity(), "zoo"},
        {{Expr::complex_infinity(), Expr::complex_infinity()}, Expr::nan(), "nan"},
        {{Expr::complex_infinity(), Expr::nan()}, Expr::nan(), "nan"},
    };
    for (auto& c : cases) {
        Expr e = poly_to_expr(expr_poly(c.coeffs));
        EXPECT_TRUE(expr_eq(e, c.want)) << sym_to_text(e) << " wanted " << sym_to_text(c.want);
        EXPECT_EQ(sym_to_text(e), c.text);
    }
}

}  // namespace
}  // namespace vel

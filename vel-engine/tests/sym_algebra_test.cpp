// The canonical constructors of the symbolic algebra: sums and products, powers and exact
// roots, function simplification and differentiation. Results are checked by their text
// and, where the shape itself matters, by their members.
#include "num/num.hpp"
#include "sym/sym.hpp"
#include "time_limit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace vel {
namespace {

using F = ExprFunction;

// Builds an exact rational, so n(1, 2) is one half and n(3) is the integer three. The expected
// texts in the tables depend on this exactness; no double is involved.
Expr n(long a, long b = 1) { return Expr::number(make_rational(a, b)); }
Expr s(const char* name) { return Expr::symbol(name); }
// These constants are shared by the tests below and initialised in the order written, after the
// helpers they call. The constant nan hides the C library function of that name inside this
// namespace.
const Expr x = s("x"), y = s("y"), z = s("z");
const Expr pi = Expr::pi(), e = Expr::e(), zoo = Expr::complex_infinity(), nan = Expr::nan();

// The list is taken by value and moved on. A braced list at the call copies x, y and the other
// constants into it, so the constants themselves are not consumed.
Expr add(ExprList m) { return make_add(std::move(m)); }
Expr mul(ExprList m) { return make_mul(std::move(m)); }
Expr pw(Expr b, Expr p) { return expr_pow(std::move(b), std::move(p)); }
// Goes through simplify_call, so a row shows the simplified result and not necessarily a call
// node: f(F::Sin, n(0)) is the number 0.
Expr f(F k, Expr a) { return simplify_call(k, std::move(a)); }
std::string text(const Expr& v) { return sym_to_text(v); }

struct TextCase {
    Expr value;
    const char* expected;
};

// A mismatch is reported at the line inside this helper, the same for every table, so the row
// number counted from 0 is what identifies the failing entry. EXPECT lets the remaining rows run.
void expect_texts(std::initializer_list<TextCase> cases) {
    int row = 0;
    for (const TextCase& c : cases) {
        EXPECT_EQ(text(c.value), c.expected) << "row " << row;
        ++row;
    }
}

// Gives the members in stored order, which can differ from the order in the printed text. Tests
// use it where the canonical order itself is the rule being checked.
std::vector<std::string> member_texts(const Expr& v) {
    std::vector<std::string> out;
    for (const Expr& m : v.members()) out.push_back(text(m));
    return out;
}

// ---- canonical sums and products -------------------------------------------------------------

TEST(CanonicalSum, CollectsFoldsAndOrders) {
    // Like terms are collected by adding coefficients: 2*x*y + x*y has 2 + 1 = 3. Numbers fold
    // into one constant, and a zero constant disappears. zoo absorbs numbers and symbols, but a
    // second zoo makes the sum nan. As -zoo is zoo again, zoo - zoo gives nan by the same rule,
    // and nan wins over zoo.
    expect_texts({
        {add({}), "0"},
        {add({x, x}), "2*x"},
        {add({x, expr_neg(x)}), "0"},
        {add({mul({n(2), x, y}), mul({x, y})}), "3*x*y"},
        {add({n(1), x, n(2)}), "x + 3"},
        {add({n(1), n(-1)}), "0"},
        {add({x, n(0)}), "x"},
        {add({zoo, n(1)}), "zoo"},
        {add({zoo, x}), "zoo"},
        {add({zoo, zoo}), "nan"},
        {add({zoo, expr_neg(zoo)}), "nan"},
        {add({nan, zoo}), "nan"},
    });
    // 2*x + y holds [y, 2*x]: a symbol orders before a product.
    EXPECT_EQ(member_texts(add({mul({n(2), x}), y})), (std::vector<std::string>{"y", "2*x"}));
    // The square is passed first and still stored second, so the order comes from the canonical
    // ordering and not from the arguments.
    EXPECT_EQ(member_texts(add({pw(x, n(2)), x})), (std::vector<std::string>{"x", "x**2"}));
}

TEST(CanonicalSum, AnyOrderAndNestingGiveOneSum) {
    Expr a = add({x, add({y, z})});
    Expr b = add({z, y, x});
    Expr c = add({add({z, x}), y, n(0)});
    EXPECT_TRUE(expr_eq(a, b));
    EXPECT_TRUE(expr_eq(a, c));
    EXPECT_EQ(a.kind(), ExprKind::Add);
    // Three members show that the inner sum was flattened; a sum holding a sum would have two.
    EXPECT_EQ(a.members().size(), 3u);
}

TEST(CanonicalProduct, CombinesPowersAndDistributesOnlyOverOneSum) {
    // Equal bases add their exponents, so x**(1/2) twice gives x**1, which is x. Factors of e join
    // one exp: e*exp(x) is exp(x + 1). A number is multiplied into a sum when the two are the
    // whole product, as in 2*(x + 1); with y as a further factor the sum stays closed. Zero times
    // x is 0, but zero times zoo or nan is nan.
    expect_texts({
        {mul({}), "1"},
        {mul({x, x}), "x**2"},
        {mul({x, pw(x, n(-1))}), "1"},
        {mul({pw(x, n(1, 2)), pw(x, n(1, 2))}), "x"},
        {mul({n(2), n(1, 2)}), "1"},
        {mul({n(-1), n(-1)}), "1"},
        {mul({f(F::Exp, x), f(F::Exp, expr_neg(x))}), "1"},
        {mul({f(F::Exp, x), f(F::Exp, y)}), "exp(x + y)"},
        {mul({e, f(F::Exp, x)}), "exp(x + 1)"},
        {mul({e, e}), "exp(2)"},
        {mul({n(2), pw(n(2), x)}), "2*2**x"},
        {mul({n(2), add({x, n(1)})}), "2*x + 2"},
        {mul({n(2), y, add({x, n(1)})}), "2*y*(x + 1)"},
        {mul({add({x, n(1)}), add({x, n(1)})}), "(x + 1)**2"},
        {expr_neg(add({x, expr_neg(y)})), "y - x"},
        {mul({n(0), x}), "0"},
        {mul({n(0), zoo}), "nan"},
        {mul({x, zoo}), "zoo"},
        {mul({zoo, zoo}), "zoo"},
        {mul({n(0), nan}), "nan"},
    });
    // The numeric coefficient is stored first, then the symbols in canonical order, although y is
    // passed before x.
    EXPECT_EQ(member_texts(mul({n(3), y, x})), (std::vector<std::string>{"3", "x", "y"}));
    // The two x factors merge into x**2, and the power is stored after the bare symbol y.
    EXPECT_EQ(member_texts(mul({x, y, x})), (std::vector<std::string>{"y", "x**2"}));
}

TEST(CanonicalProduct, EveryOrderGivesOneFormWithNoBaseTwice) {
    // A combined power that comes out under another base (a root that splits, Abs(x)**2
    // that is x**2, (x*y)**1 that is x*y, exp(log(y)) that is y) meets the factors of
    // that base again, whatever order the factors arrive in and however they are grouped.
    const Expr root_xy = pw(mul({x, y}), n(1, 2));
    // In the first row 12**(1/4) twice is 12**(1/2) = 2*sqrt(3), and times sqrt(3) that is 6. In
    // the second, sqrt(x**2) is Abs(x); two of them make x**2, and the remaining x makes x**3. In
    // the fourth, exp(x)*exp(log(y) - x) is exp(log(y)) = y, which meets the other y.
    struct Case {
        ExprList factors;
        const char* expected;
    } cases[] = {
        {{pw(n(12), n(1, 4)), pw(n(3), n(1, 2)), pw(n(12), n(1, 4))}, "6"},
        {{pw(pw(x, n(2)), n(1, 2)), x, pw(pw(x, n(2)), n(1, 2))}, "x**3"},
        {{n(3, 2), y, root_xy, root_xy}, "3*x*y**2/2"},
        {{f(F::Exp, x), f(F::Exp, add({f(F::Log, y), expr_neg(x)})), y}, "y**2"},
        {{pw(n(12), n(1, 4)), pw(n(3), n(-1, 2)), pw(n(12), n(1, 4))}, "2"},
    };
    for (const Case& c : cases) {
        // Positions are permuted instead of expressions, so no ordering on Expr is needed. They
        // must start ascending, because next_permutation returns false once it wraps to the
        // ascending order; that way three factors give 6 orders and four give 24.
        std::vector<std::size_t> order(c.factors.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        do {
            ExprList in_order;
            for (std::size_t i : order) in_order.push_back(c.factors[i]);
            // The list is passed by copy because the fold below needs it again. On failure the
            // message adds the product in table order, which shows whether the result depends on
            // the order.
            EXPECT_EQ(text(mul(in_order)), c.expected) << text(mul(c.factors));
            // Grouped from the left, as an operator chain builds it.
            Expr folded = in_order.front();
            // Each step starts from a product that is already canonical, so a late factor has to
            // meet bases inside it: Abs(x)*x, then times Abs(x), must still become x**3.
            for (std::size_t i = 1; i < in_order.size(); ++i) folded = expr_mul(folded, in_order[i]);
            EXPECT_EQ(text(folded), c.expected);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The finite factor y must not hide the undefined power: one nan factor makes the whole product
// nan, not a product that contains nan.
TEST(CanonicalProduct, AnUndefinedCombinedPowerMakesTheProductNan) {
    // The exponents zoo + zoo of x add up to nan.
    EXPECT_EQ(mul({y, pw(x, zoo), pw(x, zoo)}).kind(), ExprKind::NaN);
}

TEST(Negation, IsTheCanonicalProductWithMinusOne) {
    // The minus sign combines with an existing coefficient, (-1)*(-2) = 2, and is distributed over
    // a sum. zoo carries no sign, so its negation is itself.
    expect_texts({
        {expr_neg(n(3, 4)), "-3/4"},
        {expr_neg(mul({x, y})), "-x*y"},
        {expr_neg(mul({n(-2), x})), "2*x"},
        {expr_neg(add({x, n(1)})), "-x - 1"},
        {expr_neg(zoo), "zoo"},
        {expr_neg(nan), "nan"},
    });
    // -(x*y) is one flat product, not a product holding a product.
    Expr neg = expr_neg(mul({x, y}));
    ASSERT_EQ(neg.kind(), ExprKind::Mul);
    // The three members are -1, x and y.
    EXPECT_EQ(neg.members().size(), 3u);
    // Negating twice multiplies the coefficients to 1, and a coefficient of 1 is not stored, so
    // the result equals the plain x*y.
    EXPECT_TRUE(expr_eq(expr_neg(expr_neg(mul({x, y}))), mul({x, y})));
}

TEST(ScaleTerm, Table) {
    // The factor comes first and is an exact rational. It is spread over the members of a sum, a
    // factor of 1 leaves no visible coefficient, and a factor of 0 removes the term altogether.
    expect_texts({
        {scale_term(3, add({x, y})), "3*x + 3*y"},
        {scale_term(1, mul({x, y})), "x*y"},
        {scale_term(0, x), "0"},
        {scale_term(make_rational(2, 3), n(1)), "2/3"},
        {scale_term(-2, mul({x, y})), "-2*x*y"},
    });
}

TEST(Division, ZeroDivisorsAreZooOrNan) {
    // These rows agree with the product and power tables: a negative power of 0 is zoo, x*zoo is
    // zoo, and 0*zoo is nan. The division operator of the runtime answers 0/0 differently, so the
    // two must not be merged.
    expect_texts({
        {expr_div(x, n(0)), "zoo"},
        {expr_div(n(0), n(0)), "nan"},
        {expr_div(x, x), "1"},
        {expr_div(n(3), n(6)), "1/2"},
        {expr_div(x, add({x, n(1)})), "x/(x + 1)"},
    });
}

// ---- powers ------------------------------------------------------------------------------

TEST(Power, RulesInOrder) {
    // The order of the rules shows where two of them compete. nan wins over an exponent of 0 and
    // over a base of 1, while 0**0, zoo**0 and 1**zoo are 1. An integer outer exponent multiplies
    // into the inner one, so sqrt(x)**2 is x. A fractional one does not do so freely: sqrt(x**3)
    // stays, and sqrt(x**2) is Abs(x) because x may be negative. An even power drops Abs, an odd
    // one keeps it.
    expect_texts({
        {pw(nan, n(0)), "nan"},
        {pw(n(1), nan), "nan"},
        {pw(n(0), n(0)), "1"},
        {pw(zoo, n(0)), "1"},
        {pw(x, n(0)), "1"},
        {pw(n(1), x), "1"},
        {pw(n(1), zoo), "1"},
        {pw(x, n(1)), "x"},
        {pw(e, x), "exp(x)"},
        {pw(zoo, n(2)), "zoo"},
        {pw(zoo, n(-1)), "0"},
        {pw(zoo, x), "nan"},
        {pw(n(0), n(3)), "0"},
        {pw(n(0), n(-2)), "zoo"},
        {pw(n(0), n(1, 2)), "0"},
        {pw(n(0), n(-1, 2)), "zoo"},
        {pw(n(2), n(-3)), "1/8"},
        {pw(n(2, 3), n(-2)), "9/4"},
        {pw(n(-2), n(3)), "-8"},
        {pw(f(F::Exp, x), n(3)), "exp(3*x)"},
        {pw(mul({x, y}), n(2)), "x**2*y**2"},
        {pw(mul({n(2), x}), n(3)), "8*x**3"},
        {pw(pw(x, n(3)), n(1, 2)), "sqrt(x**3)"},
        {pw(pw(x, n(1, 2)), n(2)), "x"},
        {pw(pw(x, n(2)), n(-1)), "x**(-2)"},
        {pw(f(F::Abs, x), n(2)), "x**2"},
        {pw(f(F::Abs, x), n(3)), "Abs(x)**3"},
        {expr_sqrt(pw(x, n(2))), "Abs(x)"},
        {expr_sqrt(pw(x, n(4))), "x**2"},
        {expr_sqrt(pw(pi, n(2))), "sqrt(pi**2)"},
    });
}

TEST(Power, ExactRoots) {
    // Full powers leave the root: 12 = 2**2 * 3 gives 2*sqrt(3), and 2**(7/2) = 2**3 * 2**(1/2)
    // gives 8*sqrt(2). A root in a denominator is moved up, so 1/sqrt(2) is sqrt(2)/2. Roots of
    // negative numbers stay unevaluated.
    expect_texts({
        {pw(n(8), n(1, 3)), "2"},
        {pw(n(12), n(1, 2)), "2*sqrt(3)"},
        {pw(n(4), n(3, 2)), "8"},
        {pw(n(9, 4), n(1, 2)), "3/2"},
        {pw(n(2), n(-1, 2)), "sqrt(2)/2"},
        {pw(n(1, 12), n(1, 2)), "sqrt(3)/6"},
        {pw(n(2), n(1, 2)), "sqrt(2)"},
        {pw(n(16), n(1, 4)), "2"},
        {pw(n(1, 27), n(1, 3)), "1/3"},
        {pw(n(18), n(1, 2)), "3*sqrt(2)"},
        {pw(n(-4), n(1, 2)), "sqrt(-4)"},
        {pw(n(-8), n(1, 3)), "(-8)**(1/3)"},
        {pw(n(8), n(5, 3)), "32"},
        {pw(n(2), n(7, 2)), "8*sqrt(2)"},
    });
}

TEST(Power, ARootOfARationalHasOneForm) {
    // However the root is written (a reciprocal base, a negative exponent, a base that is
    // a perfect power), it comes out as a rational times roots of integers with positive
    // exponents, so equal values are equal expressions and their difference is 0.
    struct Case {
        // The first spelling is the reference for the others. As an example, (5/7)**(3/4) is
        // 5**(3/4) * 7**(-3/4), and 7**(-3/4) = 7**(1/4)/7 gives the expected text. Likewise
        // 8**(-5/2) = 2**(-15/2) = 2**(1/2)/2**8, which is sqrt(2)/256.
        std::vector<Expr> spellings;
        const char* expected;
    } cases[] = {
        {{pw(n(1, 2), n(1, 2)), pw(n(2), n(-1, 2)), expr_div(n(1), pw(n(2), n(1, 2)))}, "sqrt(2)/2"},
        {{pw(n(1, 12), n(1, 2)), pw(n(12), n(-1, 2)), expr_div(n(1), pw(n(12), n(1, 2)))}, "sqrt(3)/6"},
        {{pw(n(2, 3), n(1, 2)), pw(n(3, 2), n(-1, 2))}, "sqrt(6)/3"},
        {{pw(n(4), n(1, 4)), pw(n(2), n(1, 2))}, "sqrt(2)"},
        {{pw(n(4), n(1, 3)), pw(n(2), n(2, 3)), pw(n(16), n(1, 6))}, "2**(2/3)"},
        {{pw(n(1, 4), n(1, 3)), pw(n(2), n(-2, 3))}, "2**(1/3)/2"},
        {{pw(n(5, 7), n(3, 4)), pw(n(7, 5), n(-3, 4))}, "5**(3/4)*7**(1/4)/7"},
        {{pw(n(8), n(-5, 2)), pw(n(1, 8), n(5, 2))}, "sqrt(2)/256"},
        {{pw(n(1, 5), n(5, 3)), pw(n(5), n(-5, 3))}, "5**(1/3)/25"},
    };
    for (const Case& c : cases) {
        for (const Expr& v : c.spellings) {
            EXPECT_EQ(text(v), c.expected);
            // Equal text alone would not show equal structure, and like terms cancel by structure,
            // so both the comparison and the difference are checked.
            EXPECT_TRUE(expr_eq(v, c.spellings.front())) << text(v);
            EXPECT_EQ(text(expr_sub(v, c.spellings.front())), "0") << text(v);
        }
    }
}

TEST(Power, SplitPerfectPower) {
    // The result satisfies value = outside**q * inside: 72 = 6**2 * 2, 64 = 4**3 * 1 and 48 = 4**2
    // * 3.
    struct Case {
        long value;
        unsigned q;
        long outside, inside;
    } cases[] = {
        {72, 2, 6, 2}, {1, 2, 1, 1}, {64, 3, 4, 1}, {48, 2, 4, 3}, {7, 2, 1, 7}, {1000000, 6, 10, 1},
    };
    for (const Case& c : cases) {
        auto [outside, inside] = split_perfect_power(mpz_class(c.value), c.q);
        EXPECT_EQ(outside, c.outside) << c.value;
        EXPECT_EQ(inside, c.inside) << c.value;
    }
    // A rest that is a perfect power of a factor above 99999 comes out whole; mixed with
    // another factor it stays inside.
    const mpz_class p = 1000003;  // a prime
    auto [o1, i1] = split_perfect_power(p * p, 2);
    EXPECT_EQ(o1, p);
    EXPECT_EQ(i1, 1);
    // Here the rest 2*p*p is not itself a square, so nothing is taken out. The identity value =
    // outside**q * inside still holds, but inside need not be free of squares.
    auto [o2, i2] = split_perfect_power(2 * p * p, 2);
    EXPECT_EQ(o2, 1);
    EXPECT_EQ(i2, 2 * p * p);
}

TEST(Power, ExactSizesAreBounded) {
    const test::ThreadTimer timer;
    // (L-1)*|n| at the bound is computed, one past it stays a power.
    Expr at_bound = pw(n(2), Expr::number(Rational(4194304)));
    ASSERT_TRUE(at_bound.is_number());
    // 2**4194304 is a one followed by 4194304 zero bits, hence one bit more than the exponent.
    EXPECT_EQ(mpz_sizeinbase(at_bound.as_number().get_num_mpz_t(), 2), 4194305u);
    EXPECT_EQ(text(pw(n(2), Expr::number(Rational(4194305)))), "2**4194305");
    EXPECT_EQ(text(pw(n(2), Expr::number(Rational(mpz_class(1) << 40)))), "2**1099511627776");
    // The bound applies to the size of the exponent whatever its sign, and a refused power keeps
    // the spelling it was given, without turning 1/2 into 2.
    EXPECT_EQ(text(pw(n(1, 2), Expr::number(Rational(-4194305)))), "(1/2)**(-4194305)");
    // The integer part of a fractional exponent is bounded too.
    EXPECT_EQ(text(pw(n(2), Expr::number(Rational(mpz_class(1) << 23) + Rational(1, 2)))), "2**(16777217/2)");
    // A root degree near 2**32 never forms t**q.
    EXPECT_EQ(text(pw(n(6), Expr::number(make_rational(1, 4000000000)))), "6**(1/4000000000)");
    // 4294967296 is 2**32, one more than 32 unsigned bits hold; a degree cut to that width would
    // become 0.
    EXPECT_EQ(text(pw(n(2), Expr::number(make_rational(1, 4294967296)))), "2**(1/4294967296)");
    // The lower-level function reports a refusal as an empty optional, where the constructor
    // answers with an unevaluated power.
    EXPECT_TRUE(exact_rational_power(Rational(2), Rational(mpz_class(1) << 64)) == std::nullopt);
    // Roots of numbers near the bound take their small factors out in one pass each.
    Expr root = pw(Expr::number(Rational(mpz_class(1) << 4194304)), n(1, 2));
    ASSERT_TRUE(root.is_number());
    EXPECT_EQ(root.as_number(), Rational(mpz_class(1) << 2097152));
    mpz_class three_big;
    mpz_ui_pow_ui(three_big.get_mpz_t(), 3, 2000001);
    // The square root takes out 3**1000000 and 99991 and leaves one factor 3 inside. The big
    // coefficient is the first member of the product, so sqrt(3) is the second.
    Expr mixed = pw(Expr::number(Rational(three_big * 99991 * 99991)), n(1, 2));
    ASSERT_EQ(mixed.kind(), ExprKind::Mul);
    EXPECT_EQ(text(mixed.members()[1]), "sqrt(3)");
    // A base of -1 cannot grow, so even this exponent is worked out; it is even, hence 1.
    EXPECT_EQ(text(*exact_rational_power(Rational(-1), Rational(mpz_class(1) << 62))), "1");
    EXPECT_LT(timer.elapsed(), test::time_limit(std::chrono::seconds(5)));
}

// ---- functions ---------------------------------------------------------------------------

TEST(Functions, ExactValuesAndSigns) {
    auto pi_times = [](long a, long b) { return mul({n(a, b), pi}); };
    // Odd functions pull a minus sign out and even ones drop it, while acos is neither and keeps
    // acos(-x). Poles such as tan(pi/2) are zoo. An angle without a listed exact value, like pi/5,
    // stays a call. At zoo, sin and exp have no limit and give nan, but log and Abs give zoo. Abs
    // disappears around an even power and stays around an odd one.
    expect_texts({
        {f(F::Sin, n(0)), "0"},
        {f(F::Cos, n(0)), "1"},
        {f(F::Tan, n(0)), "0"},
        {f(F::Sec, n(0)), "1"},
        {f(F::Csc, n(0)), "zoo"},
        {f(F::Cot, n(0)), "zoo"},
        {f(F::Sin, pi_times(-1, 6)), "-1/2"},
        {f(F::Sin, pi_times(1, 3)), "sqrt(3)/2"},
        {f(F::Cos, pi_times(1, 3)), "1/2"},
        {f(F::Cos, pi), "-1"},
        {f(F::Cos, pi_times(2, 3)), "-1/2"},
        {f(F::Tan, pi_times(1, 4)), "1"},
        {f(F::Tan, pi_times(1, 2)), "zoo"},
        {f(F::Sec, pi_times(1, 2)), "zoo"},
        {f(F::Cot, pi), "zoo"},
        {f(F::Sin, pi_times(1, 4)), "sqrt(2)/2"},
        {f(F::Tan, pi_times(1, 3)), "sqrt(3)"},
        {f(F::Sin, pi_times(1, 5)), "sin(pi/5)"},
        {f(F::Sin, expr_neg(x)), "-sin(x)"},
        {f(F::Cos, expr_neg(x)), "cos(x)"},
        {f(F::Cosh, n(-2)), "cosh(2)"},
        {f(F::Sinh, expr_neg(x)), "-sinh(x)"},
        {f(F::Acos, expr_neg(x)), "acos(-x)"},
        {f(F::Sin, expr_sub(n(1), x)), "-sin(x - 1)"},
        {f(F::Asin, n(1)), "pi/2"},
        {f(F::Asin, n(-1)), "-pi/2"},
        {f(F::Acos, n(-1)), "pi"},
        {f(F::Acos, n(0)), "pi/2"},
        {f(F::Atan, n(-1)), "-pi/4"},
        {f(F::Exp, n(0)), "1"},
        {f(F::Exp, n(1)), "E"},
        {f(F::Exp, f(F::Log, x)), "x"},
        {f(F::Log, f(F::Exp, x)), "x"},
        {f(F::Log, e), "1"},
        {f(F::Log, n(0)), "zoo"},
        {f(F::Log, n(-1)), "log(-1)"},
        {f(F::Abs, n(-3, 4)), "3/4"},
        {f(F::Abs, expr_neg(x)), "Abs(x)"},
        {f(F::Abs, f(F::Abs, x)), "Abs(x)"},
        {f(F::Abs, pw(x, n(2))), "x**2"},
        {f(F::Abs, pw(x, n(-2))), "x**(-2)"},
        {f(F::Abs, pw(x, n(3))), "Abs(x**3)"},
        {f(F::Sin, zoo), "nan"},
        {f(F::Exp, zoo), "nan"},
        {f(F::Log, zoo), "zoo"},
        {f(F::Abs, zoo), "zoo"},
        {f(F::Cos, nan), "nan"},
    });
}

TEST(Functions, SignRuleNeverFlipsBackAndForth) {
    // -x - y and its negation x + y: only one of them looks negative.
    Expr a = add({expr_neg(x), expr_neg(y)});
    EXPECT_TRUE(looks_negative(a));
    EXPECT_EQ(text(f(F::Cos, a)), "cos(x + y)");
    // -2*x + 3*y and 2*x - 3*y both look negative by their first term; the one that
    // orders first stays the argument whichever is given.
    Expr b = add({mul({n(-2), x}), mul({n(3), y})}), c = expr_neg(b);
    // Both checks are needed for the comparisons that follow: if one of the two did not look
    // negative, the tie between them would not be exercised.
    EXPECT_TRUE(looks_negative(b));
    EXPECT_TRUE(looks_negative(c));
    EXPECT_EQ(text(f(F::Cos, b)), "cos(-3*y + 2*x)");
    EXPECT_TRUE(expr_eq(f(F::Cos, b), f(F::Cos, c)));
    // sin is odd, so choosing the same argument for both leaves exactly one minus sign between the
    // results.
    EXPECT_TRUE(expr_eq(f(F::Sin, b), expr_neg(f(F::Sin, c))));
}

TEST(Functions, ExactSinPi) {
    // The input c stands for the angle c*pi. Whole turns of 2 drop out, so 9/4 is read as 1/4 and
    // gives sqrt(2)/2; 7/6 lies half a turn past 1/6 and gives -1/2; an integer such as 1001 gives
    // 0.
    struct Case {
        Rational c;
        const char* expected;
    } cases[] = {
        {Rational(0), "0"},         {Rational(1, 6), "1/2"},     {Rational(5, 6), "1/2"},
        {Rational(7, 6), "-1/2"},   {Rational(-1, 6), "-1/2"},   {Rational(1, 2), "1"},
        {Rational(3, 2), "-1"},     {Rational(9, 4), "sqrt(2)/2"}, {Rational(-2, 3), "-sqrt(3)/2"},
        {Rational(1001), "0"},
    };
    for (const Case& c : cases) {
        auto v = exact_sin_pi(c.c);
        ASSERT_TRUE(v) << c.c.get_str();
        EXPECT_EQ(text(*v), c.expected) << c.c.get_str();
    }
    // An empty result means that no value is offered, not that none exists: sin(pi/12) can be
    // written with square roots and is still left out.
    EXPECT_FALSE(exact_sin_pi(Rational(1, 5)));
    EXPECT_FALSE(exact_sin_pi(Rational(1, 12)));
}

// ---- differentiation ------------------------------------------------------------------------

TEST(Derivative, Table) {
    auto d = [](const Expr& v) { return expr_diff(v, "x"); };
    // x**x needs the general rule, with a log(x) term from the exponent and a 1 from the base.
    // tan, cot and tanh are differentiated into their own squares. A constant without x gives 0,
    // but zoo and nan give nan even though they hold no x.
    expect_texts({
        {d(pw(x, n(2))), "2*x"},
        {d(pw(x, n(-1))), "-1/x**2"},
        {d(pw(y, n(2))), "0"},
        {d(pw(x, x)), "(log(x) + 1)*x**x"},
        {d(pw(n(2), x)), "2**x*log(2)"},
        {d(pw(e, x)), "exp(x)"},
        {d(f(F::Sin, mul({n(3), x}))), "3*cos(3*x)"},
        {d(f(F::Log, x)), "1/x"},
        {d(f(F::Abs, x)), "x/Abs(x)"},
        {d(f(F::Atan, x)), "1/(x**2 + 1)"},
        {d(f(F::Asin, x)), "1/sqrt(-x**2 + 1)"},
        {d(f(F::Acos, x)), "-1/sqrt(-x**2 + 1)"},
        {d(f(F::Tan, x)), "tan(x)**2 + 1"},
        {d(f(F::Cot, x)), "-cot(x)**2 - 1"},
        {d(f(F::Csc, x)), "-csc(x)*cot(x)"},
        {d(f(F::Sec, x)), "tan(x)*sec(x)"},
        {d(f(F::Tanh, x)), "-tanh(x)**2 + 1"},
        {d(f(F::Cosh, mul({n(2), x}))), "2*sinh(2*x)"},
        {d(pi), "0"},
        {d(n(7)), "0"},
        {d(y), "0"},
        {d(zoo), "nan"},
        {d(nan), "nan"},
        {d(mul({x, y, f(F::Sin, x)})), "x*y*cos(x) + y*sin(x)"},
        {d(add({pw(x, n(3)), mul({n(2), x}), n(5)})), "3*x**2 + 2"},
    });
}

// ---- the services built earlier, on what the constructors make --------------------------

TEST(ConstructedValues, FloatValue) {
    // Answers every symbol lookup with no value, so an expression with a free symbol cannot become
    // a number.
    auto none = [](const std::string&) { return std::optional<double>(); };
    // The doubles are compared exactly, so an expected value has to round in the same steps as the
    // evaluation. sqrt(1/12) is held as sqrt(3)/6 and is therefore written as 1/6 times a power of
    // 3; taking the root of 1.0/12 could differ in the last bit.
    struct Case {
        Expr value;
        double expected;
    } cases[] = {
        {expr_div(pi, n(2)), 1.5707963267948966},
        {pw(e, n(2)), std::exp(2.0)},
        {pw(n(2), n(1, 2)), std::sqrt(2.0)},
        {f(F::Log, n(1, 2)), std::log(0.5)},
        {pw(n(1, 12), n(1, 2)), 1.0 * (1.0 / 6.0) * pow_f64(3.0, 0.5)},
        {pw(pi, n(1000)), HUGE_VAL},
    };
    for (const Case& c : cases) {
        auto v = expr_to_f64(c.value, none);
        ASSERT_TRUE(v) << text(c.value);
        EXPECT_EQ(*v, c.expected) << text(c.value);
    }
    // No value is given for a free symbol, a root of a negative number, a pole, or an argument
    // outside the real domain of acos. pi**1000 above overflows to infinity and still counts as a
    // value, while the last two powers of pi give none.
    for (const Expr& v : {mul({pi, x}), pw(n(-8), n(1, 3)), f(F::Log, n(0)), f(F::Acos, n(2)),
                          pw(pi, Expr::number(Rational(mpz_class(1) << 31))), pw(pi, n(2001, 2))})
        EXPECT_FALSE(expr_to_f64(v, none)) << text(v);
}

}  // namespace
}  // namespace vel

/*
 * Exercises symbolic expressions from the bottom up: exact rationals first, then the total order
 * and equality over expression nodes, then node access, cloning and symbol collection. Small trees
 * come from the builder helpers (num, sym, add, mul, pw, fn), and results are checked against
 * literal tables or against positions in one sorted list. Order results pass through sign(), so a
 * failure prints as -1, 0 or 1. The tests share no mutable state and can run in any order.
 */
#include "runtime/expr.hpp"

#include "expr_builders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// Turns an ordering into a plain integer that the test macros can compare and print. A
// strong_ordering may be compared only with a literal 0, hence the two tests instead of a cast.
int sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

// ---- rationals ------------------------------------------------------------------------

TEST(Rational, MakeReducesAndMovesTheSignUp) {
    // The inputs n/d stand beside the expected reduced form. For 3/-6 the common factor 3 leaves
    // 1/-2, and the sign moves up to give -1/2; zero takes the denominator 1 whatever it was
    // divided by.
    struct Case {
        long n, d, num, den;
    } cases[] = {
        {2, 4, 1, 2}, {3, -6, -1, 2}, {-3, -6, 1, 2}, {0, -5, 0, 1}, {10, 5, 2, 1}, {7, 1, 7, 1},
    };
    for (const auto& c : cases) {
        Rational q = make_rational(c.n, c.d);
        EXPECT_EQ(q.get_num(), c.num) << c.n << "/" << c.d;
        EXPECT_EQ(q.get_den(), c.den) << c.n << "/" << c.d;
        // Being an integer depends on the reduced denominator, so 10/5 counts as one because it
        // becomes 2/1.
        EXPECT_EQ(rational_is_integer(q), c.den == 1) << c.n << "/" << c.d;
    }
}

TEST(Rational, CompareIsExactBeyondDoubles) {
    // Two values that the same double stands for still compare apart.
    mpz_class big = mpz_class(1) << 200;
    // 2**200 leaves remainder 1 when divided by 3, so neither fraction reduces to a whole number.
    // They differ by 1/3 at a size near 2**198, far below what the 53 significant bits of a double
    // can resolve.
    Rational a = make_rational(big, 3);
    Rational b = make_rational(big + 1, 3);
    EXPECT_EQ(sign(rational_cmp(a, b)), -1);
    EXPECT_EQ(sign(rational_cmp(b, a)), 1);
    EXPECT_EQ(sign(rational_cmp(make_rational(-1, 2), make_rational(-2, 4))), 0);
    EXPECT_EQ(sign(rational_cmp(make_rational(-1, 2), make_rational(1, 3))), -1);
}

// ---- the total order --------------------------------------------------------------------

// One expression of each interesting position, strictly ascending. Built fresh on every
// call so that two lists share no part and the comparison has to look inside.
std::vector<Expr> ascending() {
    Expr x = sym("x"), y = sym("y");
    return {
        num(-1, 2),
        num(0),
        num(1, 3),
        num(1, 2),
        num(2),
        Expr::pi(),
        Expr::e(),
        sym("X"),
        sym("ab"),
        sym("b"),
        sym("x"),
        sym("xy"),
        sym("y"),
        Expr::symbol("\xc3\xa9"),  // a byte above 0x7f sorts after every ASCII name
        add({num(1), sym("x")}),
        add({num(1), sym("x"), sym("y")}),
        add({num(1), sym("y")}),
        mul({num(2), sym("x")}),
        mul({sym("x"), sym("y")}),
        pw(sym("x"), num(2)),
        pw(sym("x"), num(3)),
        pw(sym("y"), num(2)),
        fn(ExprFunction::Sin, sym("y")),
        fn(ExprFunction::Cos, sym("x")),
        fn(ExprFunction::Atan, sym("x")),
        fn(ExprFunction::Exp, sym("x")),
        fn(ExprFunction::Log, sym("a")),
        fn(ExprFunction::Log, sym("x")),
        fn(ExprFunction::Abs, sym("x")),
        Expr::complex_infinity(),
        Expr::nan(),
    };
}

// The expected sign comes from list positions alone: 1/2 at index 3 against 2 at index 4 must give
// -1, and the swapped pair 1. A new entry in ascending() therefore has to go exactly at its rank,
// and two equal entries would fail.
TEST(ExprOrder, EveryPairOfTheLadder) {
    auto left = ascending();
    auto right = ascending();
    for (std::size_t i = 0; i < left.size(); ++i) {
        for (std::size_t j = 0; j < right.size(); ++j) {
            int want = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(sign(expr_cmp(left[i], right[j])), want) << "positions " << i << ", " << j;
            // Equality agrees with the order everywhere.
            EXPECT_EQ(expr_eq(left[i], right[j]), want == 0) << "positions " << i << ", " << j;
        }
    }
}

TEST(ExprOrder, EqualContentInSeparateNodes) {
    // Each pair is built twice, sharing nothing, and differs only where the order
    // has to look past equal leading parts.
    std::vector<std::function<Expr()>> builders = {
        [] { return num(2, 4); },
        [] { return add({num(1), sym("x"), pw(sym("x"), num(1, 2))}); },
        [] { return mul({num(-3), sym("x"), fn(ExprFunction::Sin, sym("y"))}); },
        [] { return pw(add({num(1), sym("x")}), pw(sym("y"), num(-1))); },
        [] { return fn(ExprFunction::Abs, fn(ExprFunction::Log, Expr::e())); },
        [] { return Expr::nan(); },
        [] { return Expr::complex_infinity(); },
    };
    for (std::size_t i = 0; i < builders.size(); ++i) {
        // Calling the builder twice makes two separate trees, so equality has to come from
        // content. Expr::nan() equals itself here, unlike a floating-point NaN, because the order
        // compares structure.
        Expr a = builders[i](), b = builders[i]();
        EXPECT_EQ(sign(expr_cmp(a, b)), 0) << i;
        EXPECT_TRUE(expr_eq(a, b)) << i;
    }
}

TEST(ExprOrder, DifferenceInTheLastChildDecides) {
    struct Case {
        Expr less, greater;
    } cases[] = {
        {pw(sym("x"), num(2)), pw(sym("x"), num(3))},
        {pw(sym("x"), pw(sym("y"), num(2))), pw(sym("x"), pw(sym("y"), num(3)))},
        {fn(ExprFunction::Sin, fn(ExprFunction::Cos, num(1))), fn(ExprFunction::Sin, fn(ExprFunction::Cos, num(2)))},
        {mul({sym("x"), sym("y"), sym("z")}), mul({sym("x"), sym("y"), pw(sym("z"), num(2))})},
        {add({num(1), sym("x")}), add({num(1), sym("y")})},
    };
    // Checking both directions catches a comparison that reports "less" for any difference, which
    // a one-way check would let through.
    for (const auto& c : cases) {
        EXPECT_EQ(sign(expr_cmp(c.less, c.greater)), -1);
        EXPECT_EQ(sign(expr_cmp(c.greater, c.less)), 1);
        EXPECT_FALSE(expr_eq(c.less, c.greater));
        EXPECT_FALSE(expr_eq(c.greater, c.less));
    }
}

TEST(ExprOrder, SumsAndProductsWithDifferentLengthsAreUnequal) {
    Expr sum2 = add({sym("x"), sym("y")});
    Expr sum3 = add({sym("x"), sym("y"), sym("z")});
    // x + y is a prefix of x + y + z, and the shorter sum sorts first.
    EXPECT_EQ(sign(expr_cmp(sum2, sum3)), -1);
    // Equality is asked both ways because a loop bounded by the first operand's length alone would
    // find x + y equal to x + y + z, yet could still notice the difference with the operands
    // swapped.
    EXPECT_FALSE(expr_eq(sum2, sum3));
    EXPECT_FALSE(expr_eq(sum3, sum2));
    // Same members, different kind of node.
    EXPECT_FALSE(expr_eq(add({sym("x"), sym("y")}), mul({sym("x"), sym("y")})));
}

TEST(ExprEq, SharedPartsAreNotWalked) {
    // A chain where every level holds the level below twice: the tree has 2**120 leaves,
    // the shared graph only 120 nodes. Only a walk that stops at the same shared part
    // finishes.
    Expr level = sym("x");
    // Each round doubles the leaves but adds one node. A comparison that lost the shared-part
    // shortcut would show up as a test that never ends, not as a failed expectation.
    for (int i = 0; i < 120; ++i) level = add({level, level});
    Expr a = add({level, level, num(1)});
    Expr b = add({level, level, num(1)});
    EXPECT_TRUE(expr_eq(a, b));
    // The difference sits in the last member, so the walk must get past both shared levels before
    // it meets 1 against 2.
    Expr c = add({level, level, num(2)});
    EXPECT_FALSE(expr_eq(a, c));
    Expr p = pw(level, sym("y"));
    Expr q = pw(level, sym("y"));
    EXPECT_TRUE(expr_eq(p, q));
    EXPECT_TRUE(expr_eq(fn(ExprFunction::Exp, level), fn(ExprFunction::Exp, level)));
}

// ---- node basics ----------------------------------------------------------------------

TEST(ExprFunctionName, EveryKind) {
    // The position in this table is the enum's numeric value, from sin at 0 to Abs at 14.
    // Reordering or extending ExprFunction means changing the table and the loop bound together.
    const char* names[] = {"sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
                           "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
    for (int i = 0; i < 15; ++i) EXPECT_STREQ(expr_function_name(static_cast<ExprFunction>(i)), names[i]);
}

TEST(ExprNode, MembersOfSumsAndProductsOnly) {
    Expr s = add({num(1), sym("x")});
    // An assertion that stops the test, since the next line indexes the second member.
    ASSERT_EQ(s.members().size(), 2u);
    EXPECT_EQ(s.members()[1].symbol_name(), "x");
    EXPECT_EQ(mul({num(2), sym("x"), sym("y")}).members().size(), 3u);
    EXPECT_TRUE(sym("x").members().empty());
    EXPECT_TRUE(pw(sym("x"), num(2)).members().empty());
}

TEST(ExprNode, CopyOutlivesTheOriginal) {
    mpz_class big;
    // 10**60 needs 200 bits, more than a machine word, so the number's digits live in memory of
    // their own that the clone must keep alive.
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 60);
    // Declared outside the block so that both clones are read after the original has been
    // destroyed.
    Expr copy, number_copy;
    {
        Expr original = add({Expr::number(Rational(big)), pw(sym("x"), num(1, 2)), fn(ExprFunction::Log, sym("y"))});
        copy = clone_expr(original);
        // Cloning a single member checks that a part survives without its parent sum.
        number_copy = clone_expr(original.members()[0]);
    }
    ASSERT_EQ(copy.kind(), ExprKind::Add);
    EXPECT_EQ(copy.members()[0].as_number(), Rational(big));
    EXPECT_EQ(copy.members()[1].base().symbol_name(), "x");
    EXPECT_EQ(copy.members()[2].argument().symbol_name(), "y");
    EXPECT_EQ(number_copy.as_number(), Rational(big));
}

TEST(ExprNode, SymbolSharingAName) {
    auto name = Rc<std::string>::make("t");
    Expr a = Expr::symbol(name);
    Expr b = Expr::symbol(name);
    // The three owners are name itself and the two symbols: a symbol holds on to the shared text
    // instead of copying it.
    EXPECT_EQ(name.use_count(), 3u);
    EXPECT_TRUE(expr_eq(a, b));
    EXPECT_TRUE(expr_eq(a, sym("t")));
}

// ---- symbols ----------------------------------------------------------------------------

TEST(CollectSymbols, FirstAppearanceOrderEachOnce) {
    Expr x = sym("x"), y = sym("y"), z = sym("z");
    struct Case {
        Expr e;
        std::vector<std::string> start, want;
    } cases[] = {
        // x*y + z*sin(x) as the canonical sum holds it
        {add({mul({x, y}), mul({z, fn(ExprFunction::Sin, x)})}), {}, {"x", "y", "z"}},
        {mul({num(2), Expr::pi()}), {}, {}},
        {add({num(1), Expr::e(), Expr::complex_infinity(), Expr::nan()}), {}, {}},
        // the base before the exponent
        {pw(y, x), {}, {"y", "x"}},
        {pw(fn(ExprFunction::Exp, sym("b")), add({sym("a"), sym("b")})), {}, {"b", "a"}},
        // names already in the list stay where they are and are not repeated
        {add({x, y, z}), {"z", "w"}, {"z", "w", "x", "y"}},
        // equal names in separate texts count once
        {mul({sym("x"), sym("x")}), {}, {"x"}},
    };
    for (auto& c : cases) {
        // Starts from a copy because collect_symbols appends to the list it is given. With {z, w}
        // and x + y + z, z is found already present, w stays although the expression lacks it, and
        // x and y go on the end: z, w, x, y.
        std::vector<std::string> names = c.start;
        collect_symbols(c.e, names);
        EXPECT_EQ(names, c.want);
    }
}

}  // namespace
}  // namespace vel

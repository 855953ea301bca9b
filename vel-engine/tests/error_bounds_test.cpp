#include "engine/engine.hpp"

#include "json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vel {
namespace {

constexpr double u = 2.220446049250313e-16;
constexpr double inf = std::numeric_limits<double>::infinity();

ExprNode node(std::string_view text) {
    auto j = parse_json(text);
    EXPECT_TRUE(j.has_value()) << text;
    if (!j) return {};
    auto n = expr_from_json(*j);
    EXPECT_TRUE(n.has_value()) << text << ": " << (n ? "" : n.error());
    return n ? *n : ExprNode{};
}

BoundedValue bounded(std::string_view text, const VarMap& vars = {}) {
    auto b = eval_node_bounded(node(text), vars);
    EXPECT_TRUE(b.has_value()) << text << ": " << (b ? "" : b.error());
    return b ? *b : BoundedValue{{std::nan(""), std::nan("")}, std::nan("")};
}

// The bounds below were worked out by hand from the propagation rules and checked with a
// separate float script; a relative tolerance absorbs the order of the last additions.
void expect_bound(double got, double want, std::string_view what) {
    if (std::isinf(want)) {
        EXPECT_EQ(got, want) << what;
        return;
    }
    EXPECT_NEAR(got, want, std::fabs(want) * 1e-12) << what;
}

TEST(ErrorBounds, LeavesSumsAndProducts) {
    const BoundedValue three = bounded(R"({"n": 3})");
    EXPECT_EQ(three.value, (Complex{3.0, 0.0}));
    EXPECT_EQ(three.error, 3 * u);

    // 1 + 1e-17: the small term vanishes but its bound and the sum's rounding remain.
    const BoundedValue tiny_sum = bounded(R"({"+": [{"n": 1}, {"n": 1e-17}]})");
    EXPECT_EQ(tiny_sum.value.re, 1.0);
    EXPECT_EQ(tiny_sum.error, 2 * u);

    // Two nearly equal numbers cancel: the difference is exact, but the inputs' own
    // uncertainty is more than half of it, so its leading digit is not known.
    const ExprNode cancel = node(R"({"+": [{"n": 1}, {"n": -0.9999999999999999}]})");
    const BoundedValue c = *eval_node_bounded(cancel, {});
    EXPECT_EQ(c.value.re, 1.1102230246251565e-16);
    expect_bound(c.error, 8.881784197001252e-16, "cancelling sum");
    EXPECT_FALSE(node_decided(cancel, {}));

    // A zero factor carries its (zero) bound times the rest: an exact zero.
    const ExprNode zero_product = node(R"({"*": [{"n": 0}, {"s": "y"}]})");
    const BoundedValue z = *eval_node_bounded(zero_product, {{"y", 5.0}});
    EXPECT_EQ(z.value.re, 0.0);
    EXPECT_EQ(z.error, 0.0);
    EXPECT_TRUE(node_decided(zero_product, {{"y", 5.0}}));

    // A zero factor with an uncertain value of its own: 5 times its bound.
    const BoundedValue fuzzy_zero =
        bounded(R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"s": "y"}]})", {{"y", 5.0}});
    expect_bound(fuzzy_zero.error, 5 * 4 * u, "uncertain zero factor");

    EXPECT_EQ(bounded(R"({"+": []})").error, 0.0);
    EXPECT_EQ(bounded(R"({"*": []})").error, u);
    EXPECT_EQ(bounded(R"({"s": "x"})", {{"x", -4.0}}).error, 4 * u);
    EXPECT_EQ(bounded(R"({"q": [1, 4]})").error, 0.25 * u);
}

TEST(ErrorBounds, Powers) {
    // (-8)^(1/3) goes through node_pow to the principal root like eval_node; 8^(1/3)
    // goes through pow, not cbrt, so it is 2 only within rounding.
    const BoundedValue negative = bounded(R"({"^": [{"n": -8}, {"q": [1, 3]}]})");
    auto plain = eval_node(node(R"({"^": [{"n": -8}, {"q": [1, 3]}]})"), {});
    ASSERT_TRUE(plain);
    EXPECT_NEAR(negative.value.re, 1.0, 4 * u);
    EXPECT_NEAR(negative.value.im, 1.7320508075688772, 4 * u);
    EXPECT_NEAR(negative.value.re, plain->re, 4 * u);
    const BoundedValue eight = bounded(R"({"^": [{"n": 8}, {"q": [1, 3]}]})");
    EXPECT_NEAR(eight.value.re, 2.0, 4 * u);
    EXPECT_EQ(eight.value.im, 0.0);

    // A negative power of a base that may be zero has no bound.
    EXPECT_EQ(bounded(R"({"^": [{"n": 0}, {"n": -1}]})").error, inf);
    EXPECT_FALSE(node_decided(node(R"({"^": [{"n": 0}, {"n": -1}]})"), {}));
    // A zero base with a positive power: only the result's rounding.
    EXPECT_EQ(bounded(R"({"^": [{"n": 0}, {"n": 2}]})").error, 0.0);

    // sqrt(2): V u + V (e_b |w| / Z + e_w |ln Z|).
    expect_bound(bounded(R"({"^": [{"n": 2}, {"q": [1, 2]}]})").error, 5.798582537006417e-16, "sqrt 2");
}

TEST(ErrorBounds, CallsScaleTheArgumentsError) {
    struct Case {
        const char* expr;
        double value;
        double bound;
    };
    const Case cases[] = {
        {R"({"f": "log", "a": [{"n": 2}]})", 0.6931471805599453, 5.298637886496961e-16},
        {R"({"f": "exp", "a": [{"n": 1}]})", 2.718281828459045, 1.8107394440252413e-15},
        {R"({"f": "asin", "a": [{"n": 0.5}]})", 0.5235987755982989, 3.6072207895947974e-16},
        // At the branch point the derivative is infinite: the square-root limit applies.
        {R"({"f": "asin", "a": [{"n": 1}]})", 1.5707963267948966, 2.1073424953020716e-08},
        {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 3.3221932703818724e-16},
        {R"({"f": "LambertW", "a": [{"n": -0.36787944117144233}]})", -1.0, 2.1073424699536227e-08},
        {R"({"f": "expm1", "a": [{"n": 1e-10}]})", 1.00000000005e-10, 6.661338148195028e-26},
        {R"({"f": "sin", "a": [{"n": 2}]})", std::sin(2.0), 2 * u + 2 * u * std::sin(2.0)},
    };
    for (const Case& c : cases) {
        const BoundedValue b = bounded(c.expr);
        EXPECT_NEAR(b.value.re, c.value, 2 * u * std::fabs(c.value)) << c.expr;
        expect_bound(b.error, c.bound, c.expr);
    }
    // Errors are eval_node's own texts.
    auto missing = eval_node_bounded(node(R"({"f": "exp", "a": [{"s": "q"}]})"), {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "no value for q");
    auto below = eval_node_bounded(node(R"({"f": "LambertW", "a": [{"n": -1}]})"), {});
    ASSERT_FALSE(below);
    EXPECT_EQ(below.error(), "LambertW below -1/e has no real value");
}

// The bound must hold: the computed value lies within it of the exact value of the same
// expression at the same double inputs. Exact values from mpmath at 60 digits, stored as
// a pair of doubles (hi, lo) so that the difference is exact.
TEST(ErrorBounds, BoundsContainTheExactValue) {
    struct Case {
        const char* expr;
        double re_hi, re_lo, im_hi;
    };
    const Case cases[] = {
        {R"({"^": [{"n": 2}, {"q": [1, 2]}]})", 1.4142135623730951, -9.667293313452913e-17, 0.0},
        {R"({"f": "log", "a": [{"n": 2}]})", 0.6931471805599453, 2.3190468138462996e-17, 0.0},
        {R"({"f": "asin", "a": [{"n": 0.5}]})", 0.5235987755982989, -5.360408832255455e-17, 0.0},
        {R"({"f": "exp", "a": [{"n": 1}]})", 2.718281828459045, 1.4456468917292502e-16, 0.0},
        {R"({"^": [{"n": 1.00000001}, {"n": 100000000}]})", 2.7182817983473577, -1.1260797302036156e-16, 0.0},
        {R"({"f": "tan", "a": [{"n": 1.5}]})", 14.101419947171719, 6.270315165067482e-16, 0.0},
        // (x - 1)^2 written out, at x = 1.0000001: the terms cancel to 1e-14.
        {R"({"+": [{"^": [{"n": 1.0000001}, {"n": 2}]}, {"*": [{"n": -2}, {"n": 1.0000001}]}, {"n": 1}]})",
         1.0000000011677344e-14, -3.4512664603419266e-31, 0.0},
        // -1/e rounded lies just below the branch point: W is complex there, and the real
        // -1 returned is off by the imaginary part, which the bound covers.
        {R"({"f": "LambertW", "a": [{"n": -0.36787944117144233}]})", -1.0, 2.2523236839422817e-17,
         8.220079714836618e-09},
        {R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})", -3.577152063957297, -1.794970675198664e-17, 0.0},
        {R"({"f": "expm1", "a": [{"n": 1e-10}]})", 1.00000000005e-10, 3.3900133221217734e-27, 0.0},
    };
    for (const Case& c : cases) {
        const BoundedValue b = bounded(c.expr);
        const double re_error = (b.value.re - c.re_hi) - c.re_lo;
        const double error = std::hypot(re_error, b.value.im - c.im_hi);
        EXPECT_LE(error, b.error) << c.expr;
        // ...and is not so generous that it would call good results unreliable.
        EXPECT_LT(b.error, 1e-7 * std::max(std::fabs(c.re_hi), 1.0)) << c.expr;
    }
}

TEST(ErrorBounds, DecidedAndCertain) {
    const VarMap big{{"x", 1000.0}};
    const ExprNode exp_x = node(R"({"f": "exp", "a": [{"s": "x"}]})");
    // exp(1000) overflows, so its digits are unknown, but its size (1e434) is known.
    EXPECT_FALSE(node_decided(exp_x, big));
    EXPECT_TRUE(node_certain(exp_x, big));
    // An exponent argument already uncertain by more than a decade is not.
    const ExprNode exp_fuzzy = node(R"({"f": "exp", "a": [{"+": [{"n": 1e18}, {"n": -1e18}, {"n": 1000}]}]})");
    EXPECT_FALSE(node_certain(exp_fuzzy, {}));

    // 10^400 as a power of constants: overflows, certain through its exponent.
    const ExprNode power = node(R"({"^": [{"n": 10}, {"n": 400}]})");
    EXPECT_FALSE(node_decided(power, {}));
    EXPECT_TRUE(node_certain(power, {}));
    // A power whose base's size is not known is not certain.
    // (sin(1e300) is a number, but its argument's rounding leaves no digit of it.)
    EXPECT_FALSE(node_certain(node(R"({"^": [{"f": "sin", "a": [{"n": 1e300}]}, {"n": 2}]})"), {}));

    // A sum that overflows is certain when one certain term dominates it...
    const ExprNode dominated = node(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1}]})");
    EXPECT_FALSE(node_decided(dominated, {}));
    EXPECT_TRUE(node_certain(dominated, {}));
    // ...and not when two terms of the same size overflow together.
    const ExprNode tied = node(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e300}, {"n": 1e300}]}]})");
    EXPECT_FALSE(node_certain(tied, {}));

    // Leaves and other calls are certain exactly when decided.
    EXPECT_TRUE(node_certain(node(R"({"n": 0})"), {}));
    EXPECT_TRUE(node_certain(node(R"({"f": "log", "a": [{"n": 2}]})"), {}));
    EXPECT_FALSE(node_certain(node(R"({"f": "log1p", "a": [{"+": [{"n": 1}, {"n": -1}]}]})"), {}));
    // Failures are simply "no".
    EXPECT_FALSE(node_decided(node(R"({"s": "missing"})"), {}));
    EXPECT_FALSE(node_certain(node(R"({"s": "missing"})"), {}));
}

}  // namespace
}  // namespace vel

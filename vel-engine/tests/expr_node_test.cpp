/*
 * Turns small JSON texts into expression trees and checks what can be done with them: reading,
 * evaluation, estimates of size and sign, a search for log1p, and the Python-style display of JSON
 * values. The helpers build on each other: a text is parsed, read into a node, then evaluated, and
 * each stage records its own failure so that a broken test text is not mistaken for a refusal by
 * the evaluator. Numeric expectations are compared exactly where the result is meant to be fixed
 * to the bit, and in units of the last place where a reference value bounds the error. Lambert W
 * and the complex functions are also called directly, without a tree. The tests share no mutable
 * state, so their order does not matter.
 */
#include "engine/expr_node.hpp"

#include "json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace vel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// A failed parse is recorded with EXPECT and an empty value is returned, because the fatal ASSERT
// macros need a function that returns void. The calling test therefore goes on, with the failure
// already noted.
Json json(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : Json();
}

// Hands the reader's error back unchanged, so that refusal tests can compare its text. The text
// itself must be valid JSON, since a parse failure already fails the test in json().
std::expected<ExprNode, std::string> read(std::string_view text) { return expr_from_json(json(text)); }

// For texts that must read successfully. An error is recorded together with the text, and a
// default node takes its place so that the caller can go on.
ExprNode node(std::string_view text) {
    auto n = read(text);
    EXPECT_TRUE(n.has_value()) << text << ": " << (n ? "" : n.error());
    return n ? *n : ExprNode{};
}

// Since node() reports reading errors as test failures, an error returned from here comes from
// eval_node. Texts the reader should refuse belong with read() instead.
std::expected<Complex, std::string> eval(std::string_view text, const VarMap& vars = {}) {
    return eval_node(node(text), vars);
}

// Distance in units in the last place, for comparisons with high-precision references.
double ulps(double got, double want) {
    // Equality is settled first, so equal infinities and two zeros count as distance 0 and never
    // reach the division. A tolerance of 0 thus means that the values must compare equal.
    if (got == want) return 0.0;
    // A NaN on either side, or an infinity matched with something else, gives an infinite
    // distance, which fails any finite tolerance.
    if (!std::isfinite(got) || !std::isfinite(want)) return inf;
    // The unit is the gap from |want| to the next larger double. For want = 1.0 that is 2^-52; the
    // doubles just below 1.0 lie half as far apart, so a result one step under it counts as 0.5.
    const double unit = std::nextafter(std::fabs(want), inf) - std::fabs(want);
    return std::fabs(got - want) / unit;
}

// ---- reading -----------------------------------------------------------------------------

TEST(ExprFromJson, ReadsEveryNodeCase) {
    auto c = read(R"({"n": 2.5})");
    // The fatal check comes first because the lines after it dereference the result.
    ASSERT_TRUE(c);
    ASSERT_TRUE(std::holds_alternative<ExprNode::Const>(c->node));
    EXPECT_EQ(std::get<ExprNode::Const>(c->node).value, 2.5);

    auto pi = read(R"({"k": "pi"})");
    ASSERT_TRUE(pi);
    // Named constants become the same Const alternative as plain numbers, so after reading nothing
    // tells pi from its double value.
    EXPECT_EQ(std::get<ExprNode::Const>(pi->node).value, 3.141592653589793);
    EXPECT_EQ(std::get<ExprNode::Const>(read(R"({"k": "e"})")->node).value, 2.718281828459045);

    auto q = read(R"({"q": [1, 3]})");
    ASSERT_TRUE(q);
    // The division is not done while reading: 1/3 keeps 1 and 3 as separate doubles.
    EXPECT_EQ(std::get<ExprNode::Ratio>(q->node).numerator, 1.0);
    EXPECT_EQ(std::get<ExprNode::Ratio>(q->node).denominator, 3.0);

    auto v = read(R"({"s": "x"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(std::get<ExprNode::Var>(v->node).name, "x");

    // With three items the last two count: 9, 2, 3 reads as 2^3, which the evaluation test below
    // expects to be 8.
    auto power = read(R"({"^": [{"n": 9}, {"n": 2}, {"n": 3}]})");
    ASSERT_TRUE(power);
    const auto& p = std::get<ExprNode::Power>(power->node);
    EXPECT_EQ(std::get<ExprNode::Const>(p.base->node).value, 2.0);  // earlier items are dropped
    EXPECT_EQ(std::get<ExprNode::Const>(p.exponent->node).value, 3.0);

    auto call = read(R"({"f": "LambertW", "a": [{"n": 1}, {"n": -1}]})");
    ASSERT_TRUE(call);
    // The second argument picks the function while reading: -1 gives the lower branch, and 0 or no
    // second argument gives the principal one.
    EXPECT_EQ(std::get<ExprNode::Call>(call->node).function, NodeFunction::LambertWm1);
    EXPECT_EQ(std::get<ExprNode::Call>(call->node).args.size(), 2u);  // the branch is kept
    EXPECT_EQ(std::get<ExprNode::Call>(read(R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0}]})")->node).function,
              NodeFunction::LambertW0);
    EXPECT_EQ(std::get<ExprNode::Call>(read(R"({"f": "LambertW", "a": [{"n": 1}]})")->node).function,
              NodeFunction::LambertW0);
    EXPECT_EQ(std::get<ExprNode::Call>(read(R"({"f": "expm1", "a": [{"n": 1}]})")->node).function,
              NodeFunction::Expm1);
    EXPECT_EQ(std::get<ExprNode::Call>(read(R"({"f": "Abs", "a": [{"n": 1}]})")->node).function, NodeFunction::Abs);
}

// Keys are tried in a fixed order whatever their order in the document; "k" and "q" of
// the wrong type pass on to the next key.
TEST(ExprFromJson, KeyOrderDecides) {
    // "n" wins although "s" is written first. The next line shows that "n" with a wrong type is an
    // error and does not fall through to "s", unlike "k" and "q".
    EXPECT_TRUE(std::holds_alternative<ExprNode::Const>(node(R"({"s": "x", "n": 1})").node));
    EXPECT_EQ(read(R"({"s": "x", "n": "1"})").error(), "bad number");
    EXPECT_TRUE(std::holds_alternative<ExprNode::Var>(node(R"({"k": 1, "s": "x"})").node));
    EXPECT_TRUE(std::holds_alternative<ExprNode::Var>(node(R"({"q": "x", "s": "y"})").node));
    EXPECT_TRUE(std::holds_alternative<ExprNode::ComplexConst>(node(R"({"c": [1, 2], "s": "x"})").node));
    // "+" is tried before "*", so the empty sum is chosen here.
    EXPECT_TRUE(std::holds_alternative<ExprNode::Sum>(node(R"({"*": [], "+": []})").node));
    EXPECT_TRUE(std::holds_alternative<ExprNode::Call>(node(R"({"a": [], "f": "sin"})").node));
}

// Messages are compared in full, so rewording one in the reader means changing it here as well.
TEST(ExprFromJson, RefusalsCarryTheirExactText) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Several rows fix the order of checks as well as the text. 1e999 is valid JSON but is refused
    // as a number. An unsupported branch is quoted in plain decimal digits without an exponent:
    // -2.0 appears as -2 and 1.5e-7 as 0.00000015.
    const Case cases[] = {
        {"3", "an expression node must be an object"},
        {"[]", "an expression node must be an object"},
        {"null", "an expression node must be an object"},
        {R"({"n": "2.5"})", "bad number"},
        {R"({"n": 1e999})", "bad number"},
        {R"({"n": null})", "bad number"},
        {R"({"k": "tau"})", "unknown constant tau"},
        {R"({"k": "PI"})", "unknown constant PI"},
        {R"({"c": 5})", "bad complex"},
        {R"({"s": 1})", "bad symbol"},
        {R"({"+": {}})", "bad list"},
        {R"({"*": 1})", "bad list"},
        {R"({"^": "x"})", "bad list"},
        {R"({"f": "sin", "a": {}})", "bad list"},
        {R"({"^": [{"n": 2}]})", "bad power"},
        {R"({"^": []})", "bad power"},
        {R"({"^": [{"x": 2}]})", "unknown expression node"},  // items are read before counting
        {R"({})", "unknown expression node"},
        {R"({"k": 1})", "unknown expression node"},
        {R"({"q": 1})", "unknown expression node"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": []})", "unknown expression node"},
        {R"({"f": "sqrt", "a": []})", "unsupported function sqrt"},
        {R"({"f": "Sin", "a": []})", "unsupported function Sin"},
        {R"({"f": "lambertw", "a": []})", "unsupported function lambertw"},
        {R"({"f": 3, "a": []})", "unsupported function "},
        {R"({"f": "sqrt", "a": 1})", "unsupported function sqrt"},  // the name is judged first
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": 1})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"s": "k"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"n": 1}, -1]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": "-1"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 2}]})", "unsupported LambertW branch 2"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": -2.0}]})", "unsupported LambertW branch -2"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 1e20}]})", "unsupported LambertW branch 100000000000000000000"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 1.5e-7}]})", "unsupported LambertW branch 0.00000015"},
        {R"({"f": "LambertW", "a": [{"k": "tau"}]})", "unknown constant tau"},
        // The first failing item of a list is the error.
        {R"({"+": [{"n": 1}, {"k": "tau"}, {"f": "sqrt", "a": []}]})", "unknown constant tau"},
        {R"({"*": [{"+": [{"s": 2}]}]})", "bad symbol"},
        {R"({"f": "sin", "a": [{"n": 1}, {"c": 0}]})", "bad complex"},
    };
    for (const auto& c : cases) {
        auto n = read(c.json);
        EXPECT_FALSE(n.has_value()) << c.json;
        // The expectation above does not stop the loop, so the remaining rows still run. The guard
        // is needed because error() must not be called on a result that holds a value.
        if (!n) {
            EXPECT_EQ(n.error(), c.message) << c.json;
        }
    }
    // Short "q" and "c" lists never occur in documents; they must be refused, not crash.
    EXPECT_FALSE(read(R"({"q": [1]})"));
    EXPECT_FALSE(read(R"({"c": []})"));
}

// The original is overwritten before the copy is evaluated. The copy must still give 2^(1+2) = 8,
// which takes its base and its nested sum, both held through pointers, to be intact.
TEST(ExprNodeValue, CopiesAreDeep) {
    ExprNode original = node(R"({"^": [{"s": "x"}, {"+": [{"n": 1}, {"n": 2}]}]})");
    ExprNode copy = original;
    original = node(R"({"n": 7})");
    auto v = eval_node(copy, {{"x", 2.0}});
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (Complex{8.0, 0.0}));
}

// ---- evaluation ---------------------------------------------------------------------------

struct ValueCase {
    // The expected value is matched exactly, down to the sign of a zero imaginary part, so each
    // row fixes how the evaluator rounds and which route it takes.
    const char* json;
    Complex expected;
};

// Returns void so that ASSERT can be used: a row that fails to evaluate ends the table, since
// there is no value left to compare.
void expect_values(std::span<const ValueCase> cases, const VarMap& vars = {}) {
    for (const auto& c : cases) {
        auto v = eval(c.json, vars);
        ASSERT_TRUE(v.has_value()) << c.json << ": " << v.error();
        // NaN is unequal to itself, so an expected NaN needs its own check.
        if (std::isnan(c.expected.re)) {
            EXPECT_TRUE(std::isnan(v->re)) << c.json;
        } else {
            EXPECT_EQ(v->re, c.expected.re) << c.json;
        }
        EXPECT_EQ(v->im, c.expected.im) << c.json;
        // -0.0 and 0.0 compare equal, so the sign bit is checked separately. It matters because
        // the sign of a zero imaginary part can decide the side of a branch cut, such as +pi or
        // -pi for the logarithm of a negative number.
        EXPECT_EQ(std::signbit(v->im), std::signbit(c.expected.im)) << c.json;
    }
}

TEST(EvalNode, LeavesSumsProductsAndPowers) {
    // With x = 3 and y = -0.5 the nested sum is 3 + 2 * -0.5 = 2, and (1+2i)(3-i) = 3 - i + 6i + 2
    // = 5+5i. An empty sum is 0 and an empty product is 1. The square root of -1 keeps a real part
    // near 6e-17 because pi/2 is rounded before its cosine is taken.
    const ValueCase cases[] = {
        {R"({"n": 2.5})", {2.5, 0}},
        {R"({"q": [1, 3]})", {0.3333333333333333, 0}},
        {R"({"q": [1, "x"]})", {1, 0}},  // a bad denominator counts as 1
        {R"({"q": [null, 4]})", {0, 0}},
        {R"({"c": [1, 2]})", {1, 2}},
        {R"({"c": [1, "x"]})", {1, 0}},
        {R"({"s": "x"})", {3, 0}},
        {R"({"+": []})", {0, 0}},
        {R"({"*": []})", {1, 0}},
        {R"({"+": [{"s": "x"}, {"*": [{"n": 2}, {"s": "y"}]}]})", {3 + 2 * -0.5, 0}},
        {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", {-1, 0}},
        {R"({"*": [{"c": [1, 2]}, {"c": [3, -1]}]})", {5, 5}},
        // Real factors stay real: inf * 0 must not put a NaN into the imaginary part.
        {R"({"*": [{"n": 0}, {"^": [{"n": 10}, {"n": 400}]}]})", {std::nan(""), 0}},
        {R"({"^": [{"n": 9}, {"n": 2}, {"n": 3}]})", {8, 0}},
        {R"({"^": [{"n": -2}, {"n": 3}]})", {-8, 0}},
        {R"({"^": [{"n": 2}, {"n": -1}]})", {0.5, 0}},
        {R"({"^": [{"n": 0}, {"n": -1}]})", {inf, 0}},
        {R"({"^": [{"n": 0}, {"n": 0.5}]})", {0, 0}},
        {R"({"^": [{"n": 0}, {"c": [1, 1]}]})", {0, 0}},
        // Cube roots: exact through cbrt for a non-negative real base.
        {R"({"^": [{"n": 8}, {"q": [1, 3]}]})", {2, 0}},
        {R"({"^": [{"n": 8}, {"q": [-1, 3]}]})", {0.5, 0}},
        {R"({"^": [{"n": 1000}, {"q": [1, 3]}]})", {10, 0}},
        // The principal cube root of -8 through exp and log: exp(ln 8 / 3) rounds to
        // 2 - 2^-52, so the imaginary part comes out one unit below sqrt 3.
        {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", {1.0, 1.732050807568877}},
        {R"({"^": [{"n": -1}, {"n": 0.5}]})", {6.123233995736766e-17, 1.0}},
    };
    expect_values(cases, {{"x", 3.0}, {"y", -0.5}});

    // For a zero base the real part of the exponent decides: the table has infinity for -1 and
    // zero for 0.5 and 1+i. The exponent i has real part 0, which fits neither case, so the real
    // part of the result is NaN.
    auto zero_nan = eval(R"({"^": [{"n": 0}, {"c": [0, 1]}]})");
    ASSERT_TRUE(zero_nan);
    EXPECT_TRUE(std::isnan(zero_nan->re));
    EXPECT_EQ(zero_nan->im, 0.0);

    // The principal root agrees with the exact value within a unit in the last place.
    auto root = eval(R"({"^": [{"n": -8}, {"q": [1, 3]}]})");
    ASSERT_TRUE(root);
    EXPECT_LE(ulps(root->re, 1.0), 1.0);
    EXPECT_LE(ulps(root->im, 1.7320508075688772), 1.0);
}

TEST(EvalNode, FunctionCalls) {
    // The first row is 400 * ln 10 = 921.03. For (-1)^2 the result must be 0, whereas doubling
    // log(-1) = i pi would give 2 pi i. For expm1 at 1e-10 the expected value keeps the x^2/2
    // term, 5e-21, which would be lost by computing exp(x) - 1. log1p(-2) is log(-1), hence i pi.
    const ValueCase cases[] = {
        // log of a power takes the logarithm of its parts: 10^400 overflows, its log not.
        {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", {921.0340371976183, 0}},
        {R"({"f": "log", "a": [{"n": -1}]})", {0, 3.141592653589793}},
        {R"({"f": "log", "a": [{"^": [{"n": -1}, {"n": 2}]}]})", {0, 0}},
        {R"({"f": "sin", "a": [{"n": 0.5}]})", {0.479425538604203, 0}},
        {R"({"f": "cos", "a": [{"n": 0.5}]})", {0.8775825618903728, 0}},
        // tan as sin/cos through the complex quotient, also for real arguments.
        {R"({"f": "tan", "a": [{"n": 1}]})", {1.557407724654902, 0}},
        {R"({"f": "asin", "a": [{"n": 1}]})", {1.5707963267948966, 0}},
        {R"({"f": "acos", "a": [{"n": -1}]})", {3.141592653589793, 0}},
        {R"({"f": "atan", "a": [{"n": 1}]})", {0.7853981633974483, 0}},
        {R"({"f": "exp", "a": [{"n": 1}]})", {2.718281828459045, 0}},
        {R"({"f": "expm1", "a": [{"n": 1e-10}]})", {1.00000000005e-10, 0}},
        {R"({"f": "log1p", "a": [{"n": 1e-10}]})", {9.999999999500001e-11, 0}},
        {R"({"f": "log1p", "a": [{"n": -2}]})", {0, 3.141592653589793}},
        {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", {5, 0}},
        // sinh, cosh, tanh look at the real part only.
        {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", {0, 0}},
        {R"({"f": "cosh", "a": [{"c": [0, 5]}]})", {1, 0}},
        {R"({"f": "tanh", "a": [{"n": 0}]})", {0, 0}},
        {R"({"f": "LambertW", "a": [{"n": 1}]})", {0.5671432904097838, 0}},
        {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", {0.5671432904097838, 0}},  // tolerated
        // Only the first argument counts.
        {R"({"f": "exp", "a": [{"n": 0}, {"s": "missing"}]})", {1, 0}},
    };
    expect_values(cases);
}

TEST(EvalNode, Refusals) {
    struct Case {
        const char* json;
        const char* message;
    };
    // No variables are supplied, so every symbol is unbound and the message shows which one was
    // met first: the earlier term of a sum, and the base before the exponent. An imaginary part of
    // 2e-12 is refused for LambertW, while the 1e-13 in the test above is accepted, so the
    // tolerance lies between them.
    const Case cases[] = {
        {R"({"s": "x"})", "no value for x"},
        {R"({"+": [{"n": 1}, {"s": "a"}, {"s": "b"}]})", "no value for a"},
        {R"({"*": [{"s": "b"}, {"k": "pi"}]})", "no value for b"},
        {R"({"^": [{"s": "base"}, {"s": "exponent"}]})", "no value for base"},
        {R"({"^": [{"n": 2}, {"s": "exponent"}]})", "no value for exponent"},
        {R"({"^": [{"s": "base"}, {"q": [1, 3]}]})", "no value for base"},
        {R"({"f": "log", "a": [{"^": [{"n": 2}, {"s": "p"}]}]})", "no value for p"},
        {R"({"f": "atan", "a": [{"c": [0, 1]}]})", "complex atan"},
        {R"({"f": "LambertW", "a": [{"c": [1, 1]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"c": [1, 2e-12]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"n": 1}, {"n": -1}]})",
         "the lower branch of LambertW is real only for -1/e <= x < 0"},
        {R"({"f": "LambertW", "a": [{"n": -1}]})", "LambertW below -1/e has no real value"},
    };
    for (const auto& c : cases) {
        auto v = eval(c.json);
        EXPECT_FALSE(v.has_value()) << c.json;
        if (!v) {
            EXPECT_EQ(v.error(), c.message) << c.json;
        }
    }
    // A call without arguments never occurs in documents; it must not crash.
    EXPECT_FALSE(eval(R"({"f": "sin", "a": []})"));
    EXPECT_FALSE(eval(R"({"f": "log", "a": []})"));
}

// ---- complex functions --------------------------------------------------------------------

// References from mpmath at 120 bits; the branch cuts follow from the formulas (asin of
// a real above 1 has a negative imaginary part, as in mpmath).
TEST(NodeFunctions, AgreeWithHighPrecisionReferences) {
    struct Case {
        const char* name;
        Complex got;
        Complex want;
        double tolerance;  // in units of the last place of the larger component
    };
    // Rows with a zero imaginary part lie outside the range where the real function exists, such
    // as asin of 2, so they test the complex formulas on the branch cuts.
    const Case cases[] = {
        {"asin 2", node_asin({2, 0}), {1.5707963267948966, -1.3169578969248168}, 2},
        {"asin -2", node_asin({-2, 0}), {-1.5707963267948966, 1.3169578969248168}, 2},
        {"acos 2", node_acos({2, 0}), {0.0, 1.3169578969248168}, 2},
        {"asin 1+i", node_asin({1, 1}), {0.6662394324925153, 1.0612750619050357}, 4},
        {"acos 0.5-2i", node_acos({0.5, -2}), {1.3497776911720127, 1.4657153519472905}, 4},
        {"sin 1+i", node_sin({1, 1}), {1.2984575814159773, 0.6349639147847361}, 2},
        {"cos 1+i", node_cos({1, 1}), {0.833730025131149, -0.9888977057628651}, 2},
        {"exp 1+2i", node_exp({1, 2}), {-1.1312043837568135, 2.4717266720048188}, 2},
        {"log -3+4i", node_log({-3, 4}), {1.6094379124341003, 2.214297435588181}, 2},
        {"pow (1+i)^2", node_pow({1, 1}, {2, 0}), {0.0, 2.0}, 2},
        {"pow (2+3i)^(0.5-i)", node_pow({2, 3}, {0.5, -1}), {3.5670732346067533, -3.6078246079478276}, 4},
        {"pow (-2)^(0.5i)", node_pow({-2, 0}, {0, 0.5}), {0.1955194942616067, 0.0706119368623875}, 4},
    };
    for (const auto& c : cases) {
        // Both components are measured against the unit of the larger one, because rounding in the
        // large component leaks into the small one. For (1+i)^2 = 2i the unit is 2^-51, so the
        // real part may miss 0 by about 8.9e-16; measured against its own expected 0, that would
        // be a huge number of units.
        const double scale = std::max(std::fabs(c.want.re), std::fabs(c.want.im));
        const double unit = std::nextafter(scale, inf) - scale;
        EXPECT_LE(std::fabs(c.got.re - c.want.re), c.tolerance * unit) << c.name << " re " << c.got.re;
        EXPECT_LE(std::fabs(c.got.im - c.want.im), c.tolerance * unit) << c.name << " im " << c.got.im;
    }
    // These three are reached through a call node, and each component is held to its own last
    // place. As a check on the references, log1p(1+i) = log(2+i) = ln(5)/2 + i atan(1/2).
    auto tan = eval(R"({"f": "tan", "a": [{"c": [1, 1]}]})");
    ASSERT_TRUE(tan);
    EXPECT_LE(ulps(tan->re, 0.27175258531951174), 4.0);
    EXPECT_LE(ulps(tan->im, 1.0839233273386946), 4.0);
    auto expm1 = eval(R"({"f": "expm1", "a": [{"c": [0, 1]}]})");
    ASSERT_TRUE(expm1);
    EXPECT_LE(ulps(expm1->re, -0.4596976941318603), 2.0);
    EXPECT_LE(ulps(expm1->im, 0.8414709848078965), 2.0);
    auto log1p = eval(R"({"f": "log1p", "a": [{"c": [1, 1]}]})");
    ASSERT_TRUE(log1p);
    EXPECT_LE(ulps(log1p->re, 0.8047189562170501), 2.0);
    EXPECT_LE(ulps(log1p->im, 0.4636476090008061), 2.0);
}

// Real arguments stay on the real kernels: exactly real results, no stray imaginary part.
TEST(NodeFunctions, RealArgumentsGiveRealResults) {
    EXPECT_EQ(node_exp({1, 0}), (Complex{2.718281828459045, 0}));
    EXPECT_EQ(node_log({2, 0}), (Complex{0.6931471805599453, 0}));
    EXPECT_EQ(node_sin({0.5, 0}).im, 0.0);
    EXPECT_EQ(node_asin({0.5, 0}), (Complex{0.5235987755982989, 0}));
    EXPECT_EQ(node_acos({0.5, 0}), (Complex{1.0471975511965979, 0}));
    // The logarithm of -2 has an imaginary part, so going through exp and log would leave a small
    // imaginary remainder. An exact -8 with imaginary part 0 rules that out.
    EXPECT_EQ(node_pow({-2, 0}, {3, 0}), (Complex{-8, 0}));
    EXPECT_EQ(node_pow({4, 0}, {0.5, 0}), (Complex{2, 0}));
    EXPECT_EQ(node_abs({-3, 0}), 3.0);
    // An infinite component makes the modulus infinite even when the other one is NaN, as hypot
    // does.
    EXPECT_EQ(node_abs({inf, std::nan("")}), inf);
    // The modulus never overflows in between.
    EXPECT_LE(ulps(node_abs({3e200, -4e200}), 5e200), 1.0);
    // The counterpart at the small end: squaring 3e-200 gives 9e-400, which underflows to zero, so
    // a plain square root of the sum of squares would return 0.
    EXPECT_LE(ulps(node_abs({3e-200, 4e-200}), 5e-200), 1.0);
}

// ---- Lambert W ---------------------------------------------------------------------------

TEST(LambertW, AgreesWithMpmath) {
    // lower selects the branch with w <= -1; otherwise the principal branch with w >= -1 is meant.
    struct Case {
        double x;
        bool lower;
        double want;
        double tolerance_ulps;
    };
    // Between -1/e and 0 both branches are real, so -0.1 appears twice: about -0.112 and about
    // -3.577 both satisfy w e^w = -0.1. For the smallest subnormal, 5e-324, W(x) rounds to x
    // itself. The rows at -0.36 get a wider tolerance because W grows steeply near the branch
    // point and magnifies rounding errors.
    const Case cases[] = {
        {1.0, false, 0.5671432904097838, 0},  // the omega constant, to the last bit
        {-0.1, true, -3.577152063957297, 2},
        {-0.1, false, -0.11183255915896297, 2},
        {-0.2, false, -0.25917110181907377, 2},
        {0.001, false, 0.0009990014973385308, 2},
        {0.5, false, 0.35173371124919584, 2},
        {2.0, false, 0.8526055020137255, 2},
        {3.0, false, 1.04990889496404, 2},
        {10.0, false, 1.7455280027406994, 2},
        {1e300, false, 684.2472086297608, 2},
        {1e-10, false, 9.999999999e-11, 2},
        {5e-324, false, 5e-324, 0},
        {-0.36, false, -0.8060843159708176, 4},
        {-0.36, true, -1.2227701339785062, 4},
        {-0.3, true, -1.7813370234216277, 2},
        {-1e-10, true, -26.295238819246926, 2},
        {-1e-300, true, -697.3227762954601, 2},
    };
    for (const auto& c : cases) {
        auto w = lambert_w(c.x, c.lower);
        ASSERT_TRUE(w.has_value()) << c.x << ": " << w.error();
        EXPECT_LE(ulps(*w, c.want), c.tolerance_ulps) << c.x << (c.lower ? " (lower)" : "") << " gave " << *w;
    }
}

TEST(LambertW, BranchPointAndSpecialValues) {
    // -1/e rounded makes 1 + e x a rounding below zero: the branch point itself.
    EXPECT_EQ(lambert_w(-0.36787944117144233, false).value(), -1.0);
    EXPECT_EQ(lambert_w(-0.36787944117144233, true).value(), -1.0);
    EXPECT_EQ(lambert_w(0.0, false).value(), 0.0);
    EXPECT_EQ(lambert_w(inf, false).value(), inf);
    // Just above the branch point the series answers at once; its accuracy is bounded by
    // how well 1 + e x is known, a few parts in 1e10 here, but the branch must be right.
    auto upper = lambert_w(-0.3678794411714, false);
    auto lower = lambert_w(-0.3678794411714, true);
    ASSERT_TRUE(upper && lower);
    // The branches are about 9.6e-7 apart, far more than the tolerance of 1e-9, so swapped
    // branches would fail here.
    EXPECT_NEAR(*upper, -0.9999995202104045, 1e-9);
    EXPECT_NEAR(*lower, -1.000000479789749, 1e-9);
    EXPECT_GT(*upper, -1.0);
    EXPECT_LT(*lower, -1.0);
}

TEST(LambertW, Refusals) {
    EXPECT_EQ(lambert_w(std::nan(""), false).error(), "LambertW of NaN");
    EXPECT_EQ(lambert_w(std::nan(""), true).error(), "LambertW of NaN");
    EXPECT_EQ(lambert_w(-0.4, false).error(), "LambertW below -1/e has no real value");
    // The tolerance below the branch point ends at 1 + e x = -2^-49.
    EXPECT_EQ(lambert_w(-0.36787944117144294, false).value(), -1.0);
    EXPECT_EQ(lambert_w(-0.367879441171443, false).error(), "LambertW below -1/e has no real value");
    EXPECT_EQ(lambert_w(-inf, false).error(), "LambertW below -1/e has no real value");
    // The bound at -1/e is tested before the upper limit of the lower branch, so -0.4 gets the
    // general message on either branch.
    EXPECT_EQ(lambert_w(-0.4, true).error(), "LambertW below -1/e has no real value");
    // Near the top of the range e^w (w + 1) overflows in the first Halley step, and the
    // logarithmic start alone is not close enough.
    EXPECT_EQ(lambert_w(1.7976931348623157e308, false).error(), "LambertW did not converge");
    // Zero is excluded as well, since the lower branch falls to minus infinity as x rises to 0.
    for (double x : {0.0, 1.0, inf})
        EXPECT_EQ(lambert_w(x, true).error(), "the lower branch of LambertW is real only for -1/e <= x < 0") << x;
}

// ---- magnitude, sign, log1p --------------------------------------------------------------

const char* const ten_to_400 = R"({"^": [{"n": 10}, {"n": 400}]})";
// The product is 1e600, beyond the double range, yet its decimal logarithm is simply 300 + 300.
const char* const big_product = R"({"*": [{"n": 1e300}, {"n": 1e300}]})";

// Without a value for a symbol there is no direct result and no estimate, so the default empty map
// serves to test unknown parts.
std::optional<double> magnitude(std::string_view text, const VarMap& vars = {}) {
    return node_magnitude(node(text), vars);
}

TEST(NodeMagnitude, EstimatesBeyondTheFloatRange) {
    // Powers multiply the exponent by the size of the base, 400 * 1 here, and products add the
    // sizes of their factors. This also covers underflow: 1e-300 squared is 0 as a double but is
    // reported as -600.
    EXPECT_EQ(magnitude(ten_to_400), 400.0);
    EXPECT_EQ(magnitude(big_product), 600.0);
    EXPECT_EQ(magnitude(R"({"*": [{"n": 1e-300}, {"n": 1e-300}]})"), -600.0);
    EXPECT_EQ(magnitude(R"({"^": [{"n": 1e200}, {"n": 3}]})"), 600.0);
    // log10(e^1000) is 1000 / ln 10, about 434.3.
    EXPECT_EQ(magnitude(R"({"f": "exp", "a": [{"n": 1000}]})"), 1000.0 / 2.302585092994046);
    // A sum with one term ahead by more than 17 decimal places.
    EXPECT_EQ(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1}]})"), 600.0);
    // The dominant term may stand anywhere in the sum and may be negative, because the size refers
    // to the modulus.
    EXPECT_EQ(magnitude(R"({"+": [{"n": 1}, {"*": [{"n": -1e300}, {"n": 1e300}]}, {"n": 1e-5}]})"), 600.0);
    // Values in range are direct: log10 of the modulus.
    EXPECT_EQ(magnitude(R"({"n": 1000})"), 3.0);
    EXPECT_EQ(magnitude(R"({"c": [0, -100]})"), 2.0);
    EXPECT_EQ(magnitude(R"({"+": [{"n": 60}, {"n": 40}]})"), 2.0);
    EXPECT_EQ(magnitude(R"({"s": "x"})", {{"x", 0.01}}), -2.0);
    EXPECT_EQ(magnitude(R"({"*": []})"), 0.0);
}

TEST(NodeMagnitude, NoEstimateWhenItCannotBeTrusted) {
    // Close terms of an overflowing sum may cancel.
    EXPECT_FALSE(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e300}, {"n": 1e290}]}]})"));
    // The limit is strict: sizes 600 and 583 differ by exactly 17 and give no estimate, while 600
    // and 582 in the next line differ by 18 and do.
    EXPECT_FALSE(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e300}, {"n": 1e283}]}]})"));
    EXPECT_TRUE(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e300}, {"n": 1e282}]}]})"));
    EXPECT_FALSE(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})"));
    // The unknown x might be as large as the first term, so one term without an estimate leaves
    // the whole sum without one.
    EXPECT_FALSE(magnitude(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"s": "x"}]})"));
    EXPECT_FALSE(magnitude(R"({"+": []})"));
    EXPECT_FALSE(magnitude(R"({"n": 0})"));
    EXPECT_FALSE(magnitude(R"({"s": "x"})"));
    // A zero has no logarithm, and a factor without a size leaves the product without one.
    EXPECT_FALSE(magnitude(R"({"*": [{"n": 2}, {"n": 0}]})"));
    EXPECT_FALSE(magnitude(R"({"^": [{"n": 10}, {"c": [400, 1]}]})"));
    EXPECT_FALSE(magnitude(R"({"^": [{"n": 0}, {"n": 2}]})"));
    EXPECT_FALSE(magnitude(R"({"f": "exp", "a": [{"c": [1, 1]}]})"));
    EXPECT_FALSE(magnitude(R"({"f": "exp", "a": []})"));
    // Only exp has a rule of its own: sinh of a huge argument is infinite, no estimate.
    EXPECT_FALSE(magnitude(R"({"f": "sinh", "a": [{"n": 1000}]})"));
}

TEST(NodeMagnitude, DirectUsesTheValueOnly) {
    // Unlike node_magnitude, this does not fall back on the structure of the tree: 10^400
    // overflows and gives nothing, while 10^300 is finite and gives 300.
    EXPECT_FALSE(node_magnitude_direct(node(ten_to_400), {}));
    EXPECT_EQ(node_magnitude_direct(node(R"({"^": [{"n": 10}, {"n": 300}]})"), {}), 300.0);
}

// The answer is 1, -1 or nothing. The tests expect nothing for a zero or complex value, so callers
// must not read an empty result as zero.
std::optional<int> sign(std::string_view text, const VarMap& vars = {}) { return node_sign(node(text), vars); }

TEST(NodeSign, DecidesSignsWhereTheValueCannot) {
    // A negative base needs a real integer exponent, whose parity decides: 3 gives -1 and 2 gives
    // 1. That still works for (-10)^401 below, where the value itself is out of range.
    EXPECT_EQ(sign(R"({"^": [{"n": -2}, {"n": 3}]})"), -1);
    EXPECT_EQ(sign(R"({"^": [{"n": -2}, {"n": 2}]})"), 1);
    EXPECT_EQ(sign(R"({"^": [{"n": -2}, {"n": 0.5}]})"), std::nullopt);
    EXPECT_EQ(sign(R"({"^": [{"n": -2}, {"c": [2, 1]}]})"), std::nullopt);
    EXPECT_EQ(sign(R"({"^": [{"n": -2}, {"s": "p"}]})"), std::nullopt);
    EXPECT_EQ(sign(R"({"^": [{"n": -10}, {"n": 401}]})"), -1);  // the value overflows
    EXPECT_EQ(sign(R"({"^": [{"n": 2}, {"s": "p"}]})"), 1);     // a positive base decides alone
    // An even power of an unknown base cannot be negative, but it can be zero if the base is, so
    // no sign is given.
    EXPECT_EQ(sign(R"({"^": [{"s": "b"}, {"n": 2}]})"), std::nullopt);
    // exp of a real number is positive, so the argument needs no value.
    EXPECT_EQ(sign(R"({"f": "exp", "a": [{"s": "missing"}]})"), 1);
    EXPECT_EQ(sign(R"({"*": [{"n": -1}, {"n": -2}, {"n": -3}]})"), -1);
    EXPECT_EQ(sign(R"({"*": [{"n": -1}, {"n": 0}]})"), std::nullopt);
    EXPECT_EQ(sign(R"({"*": []})"), 1);
    EXPECT_EQ(sign(R"({"n": -3})"), -1);
    EXPECT_EQ(sign(R"({"n": 0})"), std::nullopt);
    EXPECT_EQ(sign(R"({"c": [1, 1]})"), std::nullopt);
    EXPECT_EQ(sign(R"({"s": "x"})", {{"x", 2.0}}), 1);
    EXPECT_EQ(sign(R"({"f": "sin", "a": [{"n": -1}]})"), -1);
    // Sums: the value when it is usable, else the dominant term.
    EXPECT_EQ(sign(R"({"+": [{"n": 1}, {"n": -3}]})"), -1);
    // The sum evaluates to minus infinity, so the sign comes from the term of size 600, which far
    // outweighs the 1.
    EXPECT_EQ(sign(R"({"+": [{"n": 1}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})"), -1);
    EXPECT_EQ(sign(R"({"+": [{"n": 1}, {"n": -1}]})"), std::nullopt);
    // Two terms of equal size and opposite sign leave no dominant term, and the value is no help
    // since it is infinity minus infinity.
    EXPECT_EQ(sign(R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})"),
              std::nullopt);
}

TEST(UsesLog1p, FindsLog1pAnywhere) {
    EXPECT_TRUE(uses_log1p(node(R"({"f": "log1p", "a": [{"n": 1}]})")));
    EXPECT_TRUE(uses_log1p(node(R"({"+": [{"n": 1}, {"*": [{"f": "log1p", "a": [{"n": 1}]}]}]})")));
    EXPECT_TRUE(uses_log1p(node(R"({"^": [{"n": 2}, {"f": "log1p", "a": [{"n": 1}]}]})")));
    EXPECT_TRUE(uses_log1p(node(R"({"^": [{"f": "log1p", "a": [{"n": 1}]}, {"n": 2}]})")));
    // The search enters every argument, including a second one that evaluation would ignore.
    EXPECT_TRUE(uses_log1p(node(R"({"f": "sin", "a": [{"n": 1}, {"f": "log1p", "a": [{"n": 1}]}]})")));
    // log(1 + x) has the same mathematical value but does not count, and neither does a symbol
    // that happens to be named log1p: what matters is the function of a call node.
    EXPECT_FALSE(uses_log1p(node(R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})")));
    EXPECT_FALSE(uses_log1p(node(R"({"s": "log1p"})")));
}

// ---- display of JSON values -----------------------------------------------------------------

TEST(JsonDisplay, WritesValuesTheWayPythonPrintsThem) {
    struct Case {
        const char* json;
        const char* display;
    };
    // Integers stay integers up to 2^63 - 1; one more becomes a double and prints as
    // 9.223372036854776e+18. A decimal point or an exponent makes a double, so 1E2 prints as
    // 100.0, and -0 loses its sign while -0.0 keeps it. Strings take single quotes unless they
    // contain one. Repeated keys are all kept, in document order, where a Python dict would keep
    // one.
    const Case cases[] = {
        {R"([1, 2.5, "a", null, true])", "[1, 2.5, 'a', None, True]"},
        {R"({"x": 1})", "{'x': 1}"},
        {"1e999", "nan"},
        {"-1e999", "nan"},
        {"false", "False"},
        {"-5", "-5"},
        {"-0", "0"},
        {"1.0", "1.0"},
        {"-0.0", "-0.0"},
        {"1e20", "1e+20"},
        {"1E2", "100.0"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9.223372036854776e+18"},
        {"0.1", "0.1"},
        {R"("it's")", "\"it's\""},
        {R"("a\nb")", "'a\\nb'"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"({"a": [{}], "b": {"c": null}, "a": "dup"})", "{'a': [{}], 'b': {'c': None}, 'a': 'dup'}"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_display(json(c.json)), c.display) << c.json;
    // A single entry is written as it would appear inside an object, without the braces.
    EXPECT_EQ(json_entry_display("k", json("[true]")), "'k': [True]");
}

}  // namespace
}  // namespace vel

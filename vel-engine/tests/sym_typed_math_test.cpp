// Typed math (S), the sympy module's numeric answers, compiled expressions and the
// multi-precision diff and taylor.
#include "lib/mpmath.hpp"
#include "runtime/mpf.hpp"
#include "sym/sym.hpp"
#include "sym/typed_math.hpp"
#include "runtime_values.hpp"
#include "time_limit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// Folds a value or a refusal into one string, so that a single table can hold either. The "error:
// " prefix keeps a message from being mistaken for an expression.
std::string parsed(std::string_view text) {
    auto x = parse_expr(text);
    return x ? sym_to_text(*x) : "error: " + x.error();
}

// The expected texts are those of the simplified expression, not of the input. Decimals become
// rationals, so 0.1 + 0.2 is exactly 3/10, but digits beyond a double's precision are dropped:
// 0.10000000000000000001 gives 1/10. An e directly before digits belongs to a number, as in 2e5,
// while in 2ex it is Euler's number times x. Unary minus binds looser than the power, hence -4 for
// -2**2.
TEST(TypedMath, ReadsMathAsPeopleTypeIt) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"2x²+sin²(x)", "2*x**2 + sin(x)**2"},
        {"[x+1]{2}", "2*x + 2"},
        {"0.1 + 0.2", "3/10"},
        {"2e5", "200000"},
        {"2ex", "2*E*x"},
        {"x^2", "x**2"},
        {"x³", "x**3"},
        {"2·x", "2*x"},
        {"2×x", "2*x"},
        {"\u2212x", "-x"},
        {"π·t", "pi*t"},
        {"3xy", "3*x*y"},
        {"xe", "E*x"},
        {"2 cos ** 3 (x)", "2*cos(x)**3"},
        {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
        {"(x)2", "2*x"},
        {"x(y+1)", "x*(y + 1)"},
        {"1e-3", "1/1000"},
        {"0.10000000000000000001", "1/10"},
        {"sqrt(4)", "2"},
        {"ln(x) - log(x)", "0"},
        {"2**64", "18446744073709551616"},
        {"-2**2", "-4"},
        {"--x", "x"},
        {"(x +\n 1)", "x + 1"},
        {"x # note", "x"},
        {"sin(x,)", "sin(x)"},
        {"10**(1/999999999)", "10**(1/999999999)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

// The message tells which stage refused: text that cannot be read, a name outside the allowed
// ones, syntax that reads but is not supported, or a value or size that is not allowed. The text
// is quoted as typed, with its outer spaces, its newline escaped, and double quotes when it
// contains single ones. Length is judged before blanks are removed, so an x followed by 300 spaces
// is too long.
TEST(TypedMath, RefusalsSayWhy) {
    struct Case {
        // A std::string and not a pointer, because the overlong cases are built at run time and
        // the table has to own them.
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"x +", "cannot read the expression 'x +'"},
        {" x + ", "cannot read the expression ' x + '"},
        {"x +\n 1", "cannot read the expression 'x +\\n 1'"},
        {"sin**2(x", "cannot read the expression 'sin**2(x'"},
        {"007", "cannot read the expression '007'"},
        {"E", "unknown name 'E' (this capability uses x, y, z, t)"},
        {"θ", "unknown name 'theta' (this capability uses x, y, z, t)"},
        {"sinx", "unknown name 'sinx' (this capability uses x, y, z, t)"},
        {"αsin**2(x)", "unknown name 'αsin' (this capability uses x, y, z, t)"},
        {"x < 1", "unsupported syntax in 'x < 1'"},
        {"f(x)", "unsupported syntax in 'f(x)'"},
        {"sin(x, y)", "unsupported syntax in 'sin(x, y)'"},
        {"7 % 2", "unsupported syntax in '7 % 2'"},
        {"'text'", "unsupported syntax in \"'text'\""},
        {"1e999", "unsupported syntax in '1e999'"},
        {"1/(3-3)", "division by zero in the expression"},
        {"1/0.0", "division by zero in the expression"},
        {"0**-1", "the expression is undefined"},
        {"2**65", "exponents are limited to 64 in size"},
        {"x**64.5", "exponents are limited to 64 in size"},
        {"2**((2**64)**64)", "exponents are limited to 64 in size"},
        {"", "the expression is missing or too long"},
        {"  ", "the expression is missing or too long"},
        {std::string(301, 'x'), "the expression is missing or too long"},
        {"x" + std::string(300, ' '), "the expression is missing or too long"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), std::string("error: ") + c.message) << c.text;
}

TEST(TypedMath, SizeLimitsAnswerAtOnce) {
    std::string sum = "x";
    // The string starts with one x and the loop adds 39 more, so it holds 40 terms, the most this
    // test expects to be accepted; one more is refused.
    for (int i = 1; i < 40; ++i) sum += "+x";
    EXPECT_EQ(parsed(sum), "40*x");
    EXPECT_EQ(parsed(sum + "+x"), "error: the expression is too complex");
    // Exactly 300 characters are read.
    std::string long_text = "x" + std::string(298, ' ') + "x";
    // The cut leaves x and 298 spaces, and the plus sign brings the text back to 300 characters.
    // The complaint must therefore be about the dangling operator and not about the length.
    EXPECT_EQ(parsed(long_text.substr(0, 299) + "+"), "error: cannot read the expression " + repr_str(long_text.substr(0, 299) + "+"));
    EXPECT_EQ(parsed("x" + std::string(299, ' ')), "x");
    const test::ThreadTimer timer;
    // Each exponent is 64 and so within the limit on its own, but they multiply: with n levels the
    // value is 2 to the power 64^(n+1). Three levels would already need about 16 million bits, and
    // six about 2^42. The size has to be judged before the number is computed, which is what the
    // time limit below checks. Two levels are run only for their time, with no text expected.
    for (int levels = 2; levels <= 6; ++levels) {
        std::string tower = std::string(std::size_t(levels), '(') + "2**64";
        for (int i = 0; i < levels; ++i) tower += ")**64";
        const std::string got = parsed(tower);
        if (levels >= 3) {
            EXPECT_EQ(got, "error: the expression is too complex") << tower;
        }
    }
    EXPECT_LT(timer.elapsed(), test::time_limit(std::chrono::seconds(5)));
}

TEST(TypedMath, FixedPatternRewrites) {
    // The pattern wants a digit first, so 2x and 3y gain a star, while x3 inside 2x3 is left
    // alone. The negative lookahead keeps 2e5 and 1.5E-3 whole. Spaces between the digit and the
    // bracket are part of the match and disappear.
    EXPECT_EQ(rewrite_fixed_pattern("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", "2x3y 2e5 1.5E-3 2 (x)"),
              "2*x3*y 2e5 1.5E-3 2*(x)");
    // A template that names a missing group fails, and the text passes unchanged.
    EXPECT_EQ(rewrite_fixed_pattern("(x)", "\\5", "x+1"), "x+1");
    // A malformed pattern is treated differently from a bad template: it throws, because the
    // patterns are fixed in the program and do not come from the typed text.
    EXPECT_THROW(rewrite_fixed_pattern("(", "", "x"), AbnormalStop);
    // The undefined value goes in through a function call and then a sum, and must still be found
    // in the result.
    EXPECT_TRUE(has_undefined(expr_add(Expr::symbol("x"), simplify_call(ExprFunction::Sin, Expr::nan()))));
    EXPECT_FALSE(has_undefined(expr_add(Expr::symbol("x"), Expr::pi())));
}

TEST(TypedMath, TokensAndWeights) {
    auto tokens = tokenize("x**-1");
    ASSERT_TRUE(tokens);
    // Four tokens are visible in the text: x, the two-character **, the minus and the 1. The fifth
    // is one the tokenizer adds itself, so code that counts or indexes tokens has to allow for it.
    ASSERT_EQ(tokens->size(), 5u);
    EXPECT_EQ((*tokens)[1].text, "**");
    EXPECT_EQ((*tokens)[2].text, "-");
    // Unbalanced brackets, an open quote and an unknown character are refused here already, before
    // the parser sees any token.
    EXPECT_FALSE(tokenize(")"));
    EXPECT_FALSE(tokenize("(x"));
    EXPECT_FALSE(tokenize("'abc"));
    EXPECT_FALSE(tokenize("x $ y"));
    auto tree = parse_math(*tokenize("1 + 2*x"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(node_weight(**tree), 8u);
    // The grammar accepts more than typed math can evaluate. These texts must produce a tree so
    // that a later stage can call them unsupported, as the table above expects for f(x), and not
    // unreadable.
    for (const char* text : {"not x", "x if y else z", "lambda x: x", "(x for x in y)", "(x, y)", "x.real", "f(x)(y)",
                             "f(*a, 2)", "x := 1", "x,"})
        EXPECT_TRUE(parse_math(*tokenize(text))) << text;
    // Either stage may be the one that refuses. The && also keeps the result of a failed tokenize
    // from being dereferenced.
    for (const char* text : {"f(,)", "f(a=1, 2)", "f(**k, 2)", "if", "1__0", "1.2.3", "1e+", "x y"})
        EXPECT_FALSE(tokenize(text) && parse_math(*tokenize(text))) << text;
}

// Seeded random texts over the typed-math alphabet each end in a value or a message.
TEST(TypedMath, RandomTextsEndInAValueOrAMessage) {
    // Besides ordinary pieces there are two that are not valid UTF-8 by themselves: 0xff occurs in
    // no UTF-8 text, and 0xc3 announces a second byte that may not follow. The quote, the hash and
    // the backslash reach the tokenizer's special paths.
    const std::vector<std::string> alphabet{"x", "y", "z", "t", "e", "pi", "π", "2", "0", "9", ".", "+", "-", "*",
                                            "/", "^", "**", "(", ")", "[", "]", "{", "}", " ", "sin", "²", "·",
                                            "sqrt", "log", "exp", "e5", "64", ",", "'", "#", "\n", "θ", "√",
                                            "\xff", "\xc3", "\\", "\u00a0"};
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing round comes
    // back on the next run. The plain remainder below keeps this property; the results of the
    // standard distributions differ between libraries.
    std::mt19937 random(20261212);
    const test::ThreadTimer timer;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::size_t chars = 0;
        while (chars < 300) {
            const std::string& piece = alphabet[random() % alphabet.size()];
            text += piece;
            // The limit on typed text counts characters, not bytes, so the multi-byte pieces count
            // as 1. A final piece of several characters can carry the text past 300, and such a
            // round tests only the length refusal; one that stops at exactly 300 goes on to the
            // tokenizer.
            chars += piece == "π" || piece == "²" || piece == "·" || piece == "θ" || piece == "√" || piece == "\u00a0" ? 1 : piece.size();
        }
        auto x = parse_expr(text);
        if (!x) {
            // A refusal without a message counts as a failure too, since the caller would have
            // nothing to show.
            EXPECT_FALSE(x.error().empty());
        }
    }
    EXPECT_LT(timer.elapsed(), test::time_limit(std::chrono::seconds(20)));
}

// ---- numeric values ------------------------------------------------------------------------

Expr math(std::string_view text) {
    // For fixtures that are expected to parse. A refusal is recorded as a test failure, and nan is
    // returned so that the caller still holds a usable expression and the test runs on.
    auto x = parse_expr(text);
    if (!x) ADD_FAILURE() << text << ": " << x.error();
    return x ? *x : Expr::nan();
}

// N does not fail when there is no real number to give. A value outside the reals becomes a
// complex number with NaN in both parts, and a free symbol or a number too large for a double
// becomes a float NaN. Callers have to test for NaN and cannot rely on an error.
TEST(NumericValue, NAnswersWithFloatsAndNans) {
    auto n = [](std::string_view text) { return sympy_call("N", std::vector<PyValue>{value_from_expr(math(text))}); };
    EXPECT_TRUE(is_float(n("pi"), 3.141592653589793));
    auto not_real = n("log(-1)");
    ASSERT_TRUE(not_real && not_real->is(Tag::Complex));
    EXPECT_TRUE(std::isnan(not_real->as_complex().re) && std::isnan(not_real->as_complex().im));
    auto free = n("x");
    ASSERT_TRUE(free && free->is(Tag::Float));
    EXPECT_TRUE(std::isnan(free->as_float()));
    EXPECT_TRUE(is_float(sympy_call("N", std::vector<PyValue>{I(3)}), 3.0));
    // A number beyond the double range has no float value.
    auto huge = sympy_call("N", std::vector<PyValue>{value_from_expr(Expr::number(Rational(mpz_class(1) << 2000)))});
    ASSERT_TRUE(huge && huge->is(Tag::Float));
    EXPECT_TRUE(std::isnan(huge->as_float()));
    EXPECT_TRUE(is_error(sympy_call("nsimplify", std::vector<PyValue>{I(1)}), ErrorKind::Unsupported, "sympy.nsimplify"));
    EXPECT_TRUE(is_error(sympy_call("S", {}), ErrorKind::Type, "sympy.S() missing an argument"));
    // The parser's refusal comes through unchanged as the message of a Value error.
    EXPECT_TRUE(is_error(sympy_call("S", std::vector<PyValue>{S("x +")}), ErrorKind::Value, "cannot read the expression 'x +'"));
}

// Unlike expr_to_f64, which gives no value for integer exponents beyond 32 bits, eval_expr_f64 has
// to accept them. At -1 the size of the exponent does not matter and only its parity shows: 2^36
// is even and gives 1, 2^40 + 1 is odd and gives -1.
TEST(NumericValue, IntegerPowersUseAllSixtyFourBits) {
    const F64Lookup at_minus_one = [](const std::string&) { return std::optional<double>(-1.0); };
    // x**(2**36) at -1 is 1: the exponent is even, whatever 32 bits of it say.
    const Expr big_even = Expr::pow_node(Expr::symbol("x"), Expr::number(Rational(mpz_class(1) << 36)));
    EXPECT_EQ(eval_expr_f64(big_even, at_minus_one).value(), 1.0);
    const Expr odd = Expr::pow_node(Expr::symbol("x"), Expr::number(Rational((mpz_class(1) << 40) + 1)));
    EXPECT_EQ(eval_expr_f64(odd, at_minus_one).value(), -1.0);
    const Expr zero_pole = Expr::pow_node(Expr::symbol("x"), Expr::integer(-2));
    const F64Lookup at_zero = [](const std::string&) { return std::optional<double>(0.0); };
    // Zero to a negative power is reported as a division by zero and not returned as infinity. The
    // compiled callables turn this reason into their own message.
    EXPECT_EQ(eval_expr_f64(zero_pole, at_zero).error(), EvalFailure::ZeroDivision);
}

// The sign of pi comes out although pi is not a rational number, while a free symbol has no sign
// and is refused. The product of an empty list is 1, the neutral factor.
TEST(NumericValue, SignAndProd) {
    EXPECT_EQ(repr_value(*sympy_call("sign", std::vector<PyValue>{Q(-3, 4)})), "-1");
    EXPECT_EQ(repr_value(*sympy_call("sign", std::vector<PyValue>{value_from_expr(Expr::pi())})), "1");
    EXPECT_TRUE(is_error(sympy_call("sign", std::vector<PyValue>{value_from_expr(math("x"))}), ErrorKind::Unsupported, "sign"));
    EXPECT_EQ(repr_value(*sympy_call("prod", std::vector<PyValue>{L({})})), "1");
    EXPECT_EQ(repr_value(*sympy_call("prod", std::vector<PyValue>{L({I(2), value_from_expr(math("x"))})})), "2*x");
    EXPECT_TRUE(is_error(sympy_call("Poly", std::vector<PyValue>{value_from_expr(math("sin(x)")), S("x")}), ErrorKind::Other,
                         "PolynomialError"));
    // 8 is 4 * 2, so the square factor leaves the root as 2.
    EXPECT_EQ(repr_value(*sympy_call("sqrt", std::vector<PyValue>{I(8)})), "2*sqrt(2)");
}

// ---- compiled callables ---------------------------------------------------------------------

PyValue compiled_of(const Expr& x, std::vector<std::string> names) {
    // The order of names is the order in which a call supplies the arguments. If compiling fails,
    // the failure is recorded and an empty value is returned, so the test continues instead of
    // reading a missing result.
    auto f = compile_expr(x, names);
    if (!f) ADD_FAILURE() << f.error().message;
    return f ? *f : PyValue();
}
PyValue compiled_fn(std::string_view text, std::vector<std::string> names) { return compiled_of(math(text), std::move(names)); }

TEST(Compiled, BindsArgumentsByNameOrder) {
    std::vector<std::string> only_x{"x"};
    // A variable that is not in the list is found when the expression is compiled, before any call
    // is made.
    EXPECT_TRUE(is_error(compile_expr(math("x**2 + y"), only_x), ErrorKind::Value, "unexpected variable y"));
    EXPECT_TRUE(is_error(compile_expr(Expr::complex_infinity(), only_x), ErrorKind::Value, "cannot evaluate ComplexInfinity"));
    const PyValue f = compiled_fn("x**2 + y", {"y", "x"});
    // The names are given as y, x, so the 3 goes to y and the 2 to x: 2^2 + 3 = 7. Binding the
    // other way round would give 11.
    EXPECT_TRUE(is_float(call_value(f, std::vector<PyValue>{I(3), I(2)}), 7.0));
    struct Case {
        const char* text;
        double at;
        const char* message;
    };
    // The message separates leaving the real numbers, as for the root of -1, from a pole, where
    // the division by zero is named. The powers -1 and -2 and the cotangent must all report the
    // pole in the same way.
    const Case failures[] = {
        {"sqrt(x)", -1, "the expression is not real there"},
        {"asin(x)", 2, "the expression is not real there"},
        {"1/x", 0, "the expression is not defined there (ZeroDivisionError)"},
        {"x**(-2)", 0, "the expression is not defined there (ZeroDivisionError)"},
        {"cot(x)", 0, "the expression is not defined there (ZeroDivisionError)"},
    };
    for (const Case& c : failures)
        EXPECT_TRUE(is_error(call_value(compiled_fn(c.text, {"x"}), std::vector<PyValue>{F(c.at)}), ErrorKind::Value, c.message)) << c.text;
    // An ordinary call gives minus infinity for the logarithm of 0. The strict evaluation in the
    // next test refuses the same point.
    EXPECT_TRUE(is_float(call_value(compiled_fn("log(x)", {"x"}), std::vector<PyValue>{I(0)}), -INFINITY));
    // A missing argument is noticed only when its variable is read. The expression x fails without
    // arguments, while the constant 2 on the next line never asks for x and succeeds.
    EXPECT_TRUE(is_error(call_value(compiled_fn("x", {"x"}), {}), ErrorKind::Value, "the expression is not defined there (ValueError)"));
    EXPECT_TRUE(is_float(call_value(compiled_fn("2", {"x"}), {}), 2.0));
}

// Strict evaluation returns a reason where ordinary floating point would give an infinity or a
// NaN: log at 0 is a domain failure, exp(1000) is above the largest double, and sin has no value
// at infinity.
TEST(Compiled, StrictModeReportsDomainAndOverflow) {
    const std::vector<std::string> names{"x"};
    EXPECT_EQ(eval_expr_strict(math("log(x)"), names, std::vector<double>{0.0}).error(), EvalFailure::Value);
    EXPECT_EQ(eval_expr_strict(math("exp(x)"), names, std::vector<double>{1000.0}).error(), EvalFailure::Overflow);
    EXPECT_EQ(eval_expr_strict(math("sin(x)"), names, std::vector<double>{INFINITY}).error(), EvalFailure::Value);
}

// ---- mpmath diff and taylor -----------------------------------------------------------------

struct Precision {
    // The old precision is read in the initializer list, before the body changes it; the other way
    // round, the destructor would restore the new value.
    explicit Precision(std::int64_t bits) : saved(script_thread_state.working_precision) {
        set_working_precision(I(bits));
    }
    // Runs when an ASSERT leaves the test early as well, so a failure at 100 bits cannot change
    // the precision under which later tests run.
    ~Precision() { script_thread_state.working_precision = saved; }
    std::uint64_t saved;
};

// The arguments are the function, the point and an optional order. For a function of several
// variables, the point and the order are lists in the order of its variables.
PyResult mp_diff(std::vector<PyValue> args) { return mpmath_call("diff", args); }

// A compiled function carries its expression, so the derivatives need no difference quotients and
// can be compared exactly: for x**3 the third derivative is 6, the ninth is 0, and order 0 is the
// plain value 8.
TEST(MpDiff, CompiledFunctionsAreExactUpToRounding) {
    const PyValue cube = compiled_fn("x**3", {"x"});
    EXPECT_TRUE(is_float(mp_diff({cube, I(2)}), 12.0));
    EXPECT_TRUE(is_float(mp_diff({cube, I(2), I(3)}), 6.0));
    EXPECT_TRUE(is_float(mp_diff({cube, I(2), I(0)}), 8.0));
    EXPECT_TRUE(is_float(mp_diff({cube, I(2), I(9)}), 0.0));
    EXPECT_TRUE(is_error(mp_diff({cube, I(2), I(101)}), ErrorKind::Unsupported, "mpmath.diff of this order"));
    EXPECT_TRUE(is_error(mp_diff({cube, I(2), F(1.5)}), ErrorKind::Unsupported, "mpmath.diff of this order"));
    // At the edge of a domain diff is stricter than a call: log at 0 can be called and gives minus
    // infinity, but it has no derivative there. asin at 1 is refused in the same way, although the
    // function itself is defined at that point.
    EXPECT_TRUE(is_error(mp_diff({compiled_fn("log(x)", {"x"}), I(0)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(mp_diff({compiled_fn("log(x)", {"x"}), I(-1)}), ErrorKind::Value, "the expression is not real there"));
    EXPECT_TRUE(is_error(mp_diff({compiled_fn("asin(x)", {"x"}), I(1)}), ErrorKind::Value, "the expression is not real there"));
    EXPECT_TRUE(is_error(mp_diff({compiled_of(simplify_call(ExprFunction::Abs, Expr::symbol("x")), {"x"}), I(0)}), ErrorKind::Value,
                         "the expression is not defined there (ValueError)"));
    const PyValue xy = compiled_fn("x*y", {"x", "y"});
    // With no orders given, the derivative is taken in the first variable: for x*y that is y,
    // which is 2 at (1, 2). The second variable would have given 1.
    EXPECT_TRUE(is_float(mp_diff({xy, L({I(1), I(2)})}), 2.0));
    // Orders 1 and 2 mean one derivative in x and two in y: 2x * 6y at (1, 2) is 2 * 12 = 24.
    EXPECT_TRUE(is_float(mp_diff({compiled_fn("x**2*y**3", {"x", "y"}), L({I(1), I(2)}), L({I(1), I(2)})}), 24.0));
    EXPECT_TRUE(is_error(mp_diff({xy}), ErrorKind::Type, "diff() needs a point"));
    // x**1073741824 goes by squaring: a handful of series products, not 2**30.
    const test::ThreadTimer timer;
    Expr tower = Expr::pow_node(Expr::symbol("x"), Expr::integer(1073741824));
    // The derivative of x**n at 1 is n itself, here 2^30, which a double holds exactly.
    EXPECT_TRUE(is_float(mp_diff({*compile_expr(tower, std::vector<std::string>{"x"}), I(1)}), 1073741824.0));
    EXPECT_LT(timer.elapsed(), test::time_limit(std::chrono::seconds(2)));
}

TEST(MpDiff, PlainFunctionsGoNumeric) {
    const PyValue line = make_function([](std::span<const PyValue> a) -> PyResult {
        auto x = to_float(a[0]);
        return PyValue::from_float(3.0 * *x + 1.0);
    });
    auto d = mp_diff({line, I(5)});
    ASSERT_TRUE(d && d->is(Tag::Float));
    // The function is a plain callable without an expression, so its slope comes from difference
    // quotients and is compared with a tolerance, even though the function is linear.
    EXPECT_NEAR(d->as_float(), 3.0, 1e-12);
    EXPECT_TRUE(is_error(mp_diff({line, L({I(1), I(2)})}), ErrorKind::Unsupported,
                         "mpmath.diff of higher order of a function with no expression"));
    EXPECT_TRUE(is_error(mp_diff({line, I(1), I(2)}), ErrorKind::Unsupported,
                         "mpmath.diff of higher order of a function with no expression"));
    // Order 0 needs no derivative, only a call of the function: 3 * 1 + 1 = 4. It therefore works
    // where order 2 is refused.
    EXPECT_TRUE(is_float(mp_diff({line, I(1), I(0)}), 4.0));
    const PyValue text = make_function([](std::span<const PyValue>) -> PyResult { return new_str("a"); });
    // The function answers with a string, which cannot enter a difference, so diff has to pass
    // back an error.
    EXPECT_FALSE(mp_diff({text, I(1)}));
    EXPECT_TRUE(is_error(mp_diff({value_from_expr(math("x**2")), I(1)}), ErrorKind::Type, "object is not callable"));
}

// A function compiled from text behind a plain function value: diff goes numeric.
PyValue opaque_fn(const char* text) {
    const PyValue compiled = compiled_fn(text, {"x"});
    // The wrapper captures the compiled function by value, which keeps it alive for as long as the
    // new function exists. Errors pass through unchanged, so a refusal such as "not real there"
    // still reaches diff.
    return make_function([compiled](std::span<const PyValue> a) { return call_value(compiled, a); });
}

TEST(MpDiff, PlainFunctionStepsStayWhereTheFunctionIsDefined) {
    // The first step, 0.1 max(|x|, 1), crossed the pole of tan at pi/2, left the domain of
    // sqrt, and was too wide for exp at 80; smaller steps follow until the error estimate
    // is small against the value. sympy's exact derivatives at 40 digits.
    const struct {
        // Each point defeats a fixed step in its own way. At 0.02 a step of 0.1 reaches -0.08,
        // where sqrt is not real; 1.55 and 1.5707 lie just below the pole at pi/2; and sin(1/x) at
        // 0.01 has the slope -cos(100) / 0.01^2, about -8623, with many oscillations inside a step
        // of 0.1.
        const char* f;
        double x, want;
    } cases[] = {
        {"exp(x)", 80.0, 5.54062238439351e+34},     {"tan(x)", 1.55, 2312.5404775045754},
        {"sqrt(x)", 0.02, 3.5355339059327378},       {"1/x", 1e-8, -1e+16},
        {"tan(x)", 1.5707, 107771959.95078617},      {"sin(1/x)", 0.01, -8623.188722876828},
        {"log(x)", 1e-5, 99999.99999999999},          {"sqrt(x)", 1e-300, 5e+149},
        {"exp(x)", -700.0, 9.85967654375977e-305},   {"exp(x)", 700.0, 1.0142320547350045e+304},
        {"sin(x)", 1e5, -0.9993608074382124},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near_float(mp_diff({opaque_fn(c.f), F(c.x)}), c.want, 1e-9)) << c.f << " at " << c.x;
    // Symmetric about x bit for bit: every difference is exactly zero.
    EXPECT_TRUE(is_float(mp_diff({opaque_fn("cosh(x)"), I(0)}), 0.0));
    EXPECT_TRUE(is_float(mp_diff({opaque_fn("log(1 + x**2)"), I(0)}), 0.0));
}

// At a stationary point the differences are f's rounding: small against the scale of f's
// change over the steps, they settle the derivative as 0, at every precision, as the
// expression's own derivative does.
TEST(MpDiff, ZeroDerivativesAreSettledAgainstTheScaleOfTheFunction) {
    const struct {
        const char* f;
        double x;
        std::int64_t bits;
    } cases[] = {
        {"cos(x)", 3.141592653589793, 53}, {"exp(-(x-2)**2)", 2, 53}, {"(x-1)**2", 1, 53}, {"x**3 - 3*x", 1, 53},
        {"(x-2)**2", 2, 53},               {"(x-1)**4", 1, 53},        {"x**2 - 2*x", 1, 53}, {"(x-1)**2", 1, 100},
        {"x**3 - 3*x", 1, 100},            {"(x-1)**4", 1, 64},        {"(x-3)**2", 3, 100},
    };
    for (const auto& c : cases) {
        // The guard lives for one case and is restored before the next, so the order of the table
        // does not matter. It must be set before the point is built, because make_mpf works at the
        // current precision.
        Precision at(c.bits);
        const PyValue point = c.bits > 53 ? *make_mpf(F(c.x)) : F(c.x);
        // The numeric path and the path through the expression face the same bound, so the two
        // cannot disagree about a stationary point.
        for (const PyValue& f : {opaque_fn(c.f), compiled_fn(c.f, {"x"})}) {
            const PyResult d = mp_diff({f, point});
            ASSERT_TRUE(d) << c.f << " at " << c.bits << ": " << d.error().diagnostic();
            // The kind of the result follows the working precision: a float at 53 bits, an mpf
            // above.
            ASSERT_TRUE(d->is(c.bits > 53 ? Tag::Mpf : Tag::Float)) << c.f << ": " << repr_value(*d);
            const double v = d->is(Tag::Mpf) ? mpf_to_float(d->as_mpf()) : d->as_float();
            // cos's slope at the float nearest pi is sin(pi - that float), 1.2e-16.
            EXPECT_LE(std::fabs(v), 2e-16) << c.f << " at " << c.x << ", " << c.bits << " bits: " << repr_value(*d);
        }
    }
    // The scale stands only where no step settles the derivative relatively: x^3 at 1e-100
    // is 0 against f's change over [-0.1, 0.1], but its narrower steps give 3e-200.
    EXPECT_TRUE(near_float(mp_diff({opaque_fn("x**3"), F(1e-100)}), 3e-200, 1e-9));
    // Nor where the derivative is of the size of f's change: sin(1e6 x) rounds 1e6 x before its
    // sine, which leaves the slope at 9.538... (1e6 cos(1e6 x) = 129047.2963915...) 8 digits
    // at best; a value it gives must be right to 2^-30, and here it is refused.
    const PyResult fast = mp_diff({opaque_fn("sin(1e6*x)"), F(9.538074916840298)});
    // Either outcome passes, but nothing in between: a value has to meet the tolerance of 2^-30,
    // about 1e-9, and a refusal has to be exactly this error.
    if (fast) EXPECT_TRUE(near_float(fast, 129047.29639152106, 0x1p-30)) << repr_value(*fast);
    else EXPECT_EQ(fast.error(), (PyError{ErrorKind::Value, "diff found no step at which the derivative settles"}));
}

TEST(MpDiff, PlainFunctionsWithNoSettledStepAreRefused) {
    // A slope of 1e-20 on values near pi/2, a period far below the spacing of the floats
    // near 1e15, a slope below the rounding of tanh near 1: no float step resolves them.
    const PyError unsettled{ErrorKind::Value, "diff found no step at which the derivative settles"};
    EXPECT_EQ(mp_diff({opaque_fn("atan(x)"), F(1e10)}).error(), unsettled);
    EXPECT_EQ(mp_diff({opaque_fn("sin(x)"), F(1e15)}).error(), unsettled);
    EXPECT_EQ(mp_diff({opaque_fn("tanh(x)"), I(20)}).error(), unsettled);
    // One value at every step: whatever f's change, it is below the rounding of its values.
    const PyError unchanging{ErrorKind::Value, "diff found no step at which the function changes"};
    // tanh at 30 differs from tanh at 20 in what the widest step can see. With a step of a tenth
    // of x, 20 reaches down to 18, where tanh is about 4.6e-16 below 1 and still differs as a
    // double. From 30 it reaches 27, where the gap of about 7e-24 rounds away and every value is
    // 1. Hence "does not settle" for the one and "does not change" for the other.
    EXPECT_EQ(mp_diff({opaque_fn("tanh(x)"), I(30)}).error(), unchanging);
    EXPECT_EQ(mp_diff({opaque_fn("0*x + 5"), I(1)}).error(), unchanging);
    // Not real on one side at any step: the function's own refusal.
    EXPECT_TRUE(is_error(mp_diff({opaque_fn("sqrt(x)"), I(0)}), ErrorKind::Value, "the expression is not real there"));
    // A step function has no derivative at its step. The steps shrink by tenths down to the
    // doubles' normal range: bounded however the function behaves.
    int calls = 0;
    // The function counts its calls through a reference to the local counter, so it must not be
    // used after this test ends.
    const PyValue step = make_function([&calls](std::span<const PyValue> a) -> PyResult {
        ++calls;
        return PyValue::from_float(*to_float(a[0]) > 0.0 ? 1.0 : 0.0);
    });
    EXPECT_EQ(mp_diff({step, I(0)}).error(), unsettled);
    EXPECT_LE(calls, 24 * 302);
    // The counter is reset so that the bound holds for each diff separately, not for the two
    // together.
    calls = 0;
    // This is the smallest positive double, one step to the right of the jump: the function is 1
    // here and 0 at zero. No float step is narrow enough to stay on one side, so the search has to
    // end in a refusal.
    EXPECT_EQ(mp_diff({step, F(0x1p-1074)}).error(), unsettled);
    EXPECT_LE(calls, 24 * 302);
    // Even the identity function is refused at these points, because the check concerns the point
    // and not what the function returns.
    for (double x : {HUGE_VAL, -HUGE_VAL, std::nan("")})
        EXPECT_TRUE(is_error(mp_diff({opaque_fn("x"), F(x)}), ErrorKind::Value, "diff needs a finite point")) << x;
}

TEST(MpDiff, HighPrecisionStepsFollowTheScaleOfX) {
    Precision at(100);
    // A step of 2^-110 is lost next to 1e60 at 240 bits (the quotient was 0) and reaches
    // below 0 from 1e-40.
    auto square = mp_diff({opaque_fn("x**2"), F(1e60)});
    ASSERT_TRUE(square && square->is(Tag::Mpf));
    // The slope of x**2 at 1e60 is 2e60, and doubling a double is exact, so the comparison needs
    // no tolerance.
    EXPECT_EQ(mpfr_cmp_d(square->as_mpf(), 2e60), 0);
    auto log_slope = mp_diff({opaque_fn("log(x)"), *make_mpf(S("1e-40"))});
    ASSERT_TRUE(log_slope && log_slope->is(Tag::Mpf));
    // The slope is near 1e40, so its error is measured relative to that. The bound of 1e-29 leaves
    // a factor of about ten over the rounding at 100 bits, which is 2^-100 or 8e-31.
    auto relative = op_truediv(*op_sub(*log_slope, *make_mpf(S("1e40"))), *make_mpf(S("1e40")));
    EXPECT_LT(std::abs(mpf_to_float(relative->as_mpf())), 1e-29);
    // A function that answers in doubles: its doubles cannot show a change at 2^-110, so
    // its derivative is the one they can give.
    const PyValue float_sine = make_function([](std::span<const PyValue> a) -> PyResult {
        auto x = to_float(a[0]);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(std::sin(*x));
    });
    auto d = mp_diff({float_sine, I(1)});
    ASSERT_TRUE(d && d->is(Tag::Mpf));
    // The result is an mpf because of the working precision, but it is built from double answers.
    // Its tolerance is therefore one that doubles can reach, not one of 100 bits.
    EXPECT_NEAR(mpf_to_float(d->as_mpf()), 0.5403023058681398, 1e-10);
    // A function that computes on its argument's kind, at a float point: f(x) is taken at the
    // point as an mpf, like its nodes (as a float it kept 53 bits, and the check failed).
    const PyValue lorentz = make_function([](std::span<const PyValue> a) -> PyResult {
        auto square = op_mul(a[0], a[0]);
        if (!square) return square;
        auto denominator = op_add(I(1), *square);
        if (!denominator) return denominator;
        return op_truediv(I(1), *denominator);
    });
    auto slope = mp_diff({lorentz, F(0.5)});
    ASSERT_TRUE(slope && slope->is(Tag::Mpf)) << (slope ? repr_value(*slope) : slope.error().diagnostic());
    // For 1 / (1 + x^2) the slope is -2x / (1 + x^2)^2, which at 0.5 is -1 / 1.5625 = -0.64. That
    // number has no exact binary form, so the expected value is given as text and not as a double.
    EXPECT_TRUE(mpf_near(slope, "-0.64", 100));
    EXPECT_TRUE(is_error(mp_diff({opaque_fn("x"), *make_mpf(S("inf"))}), ErrorKind::Value, "diff needs a finite point"));
    EXPECT_EQ(script_thread_state.working_precision, 100u);
}

TEST(MpDiff, HighPrecisionPathsRestoreThePrecision) {
    Precision at(100);
    const PyValue sine = compiled_fn("sin(x)", {"x"});
    // The wrapper hides the expression of the same sine, so the two calls take different paths to
    // one derivative: the first through the expression, the second through differences. Their
    // agreement to 1e-28 checks one against the other.
    const PyValue opaque = make_function([sine](std::span<const PyValue> a) { return call_value(sine, a); });
    auto exact = mp_diff({sine, I(1)});
    auto numeric = mp_diff({opaque, I(1)});
    ASSERT_TRUE(exact && exact->is(Tag::Mpf));
    ASSERT_TRUE(numeric && numeric->is(Tag::Mpf));
    EXPECT_EQ(script_thread_state.working_precision, 100u);
    auto difference = op_sub(*exact, *numeric);
    EXPECT_LT(std::abs(mpf_to_float(difference->as_mpf())), 1e-28);
    const PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return fail(ErrorKind::Value, "no"); });
    EXPECT_TRUE(is_error(mp_diff({failing, I(1)}), ErrorKind::Value, "no"));
    // diff changes the precision while it works, so it has to put it back on the failing path too,
    // not only after a result.
    EXPECT_EQ(script_thread_state.working_precision, 100u);
}

TEST(MpTaylor, CoefficientsOfCompiledFunctions) {
    const PyValue e = compiled_fn("exp(x)", {"x"});
    // Entry k is the k-th derivative divided by k!, so exp at 0 gives 1, 1, 1/2 and 1/6. Order 3
    // means four entries, because the constant term is included.
    EXPECT_EQ(repr_value(*mpmath_call("taylor", std::vector<PyValue>{e, I(0), I(3)})), "[1.0, 1.0, 0.5, 0.16666666666666666]");
    EXPECT_TRUE(is_error(mpmath_call("taylor", std::vector<PyValue>{e, I(0)}), ErrorKind::Type, "taylor() missing an argument"));
    EXPECT_TRUE(is_error(mpmath_call("taylor", std::vector<PyValue>{compiled_fn("log(x)", {"x"}), I(0), I(2)}),
                         ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(mpmath_call("taylor", std::vector<PyValue>{compiled_fn("sqrt(x)", {"x"}), I(-1), I(2)}),
                         ErrorKind::Value, "the expression is not real there"));
    {
        // The block ends the guard before the remaining checks, which again run at the former
        // precision.
        Precision at(100);
        auto high = mpmath_call("taylor", std::vector<PyValue>{e, I(0), I(3)});
        ASSERT_TRUE(high);
        // At 100 bits the entries are mpf values, yet their printed form shows no more digits than
        // a double has. This text therefore checks the type and the leading digits, not the full
        // precision.
        EXPECT_EQ(repr_value(*high), "[mpf('1.0'), mpf('1.0'), mpf('0.5'), mpf('0.16666666666666666')]");
    }
    EXPECT_TRUE(is_error(mpmath_call("taylor", std::vector<PyValue>{e, I(0), I(101)}), ErrorKind::Unsupported,
                         "mpmath.taylor of this order"));
    EXPECT_TRUE(is_error(mpmath_call("taylor", std::vector<PyValue>{compiled_fn("x*y", {"x", "y"}), I(0), I(2)}),
                         ErrorKind::Unsupported, "mpmath.taylor"));
}

// Coefficients that cancel in the arithmetic (tanh's derivative 1 - tanh^2 at -15.7 keeps
// 10 of its bits in doubles) are evaluated where they keep them; mpmath at 30 digits.
TEST(MpTaylor, CoefficientsKeepTheirDigitsWhereTheArithmeticCancels) {
    const PyValue tanh = compiled_fn("tanh(x)", {"x"});
    const PyValue x = F(-15.74384382657437);
    // The second and third numbers are nearly equal for a reason: with t = tanh(x) the slope is 1
    // - t^2 and the next coefficient is -t(1 - t^2), and t is almost -1 here.
    const double want[] = {-0.999999999999957723307801996750451, 8.45533843960047118354960114068785e-14,
                           8.45533843960011371980896020647713e-14};
    const PyResult coefficients = mpmath_call("taylor", std::vector<PyValue>{tanh, x, I(2)});
    ASSERT_TRUE(coefficients && coefficients->is(Tag::List));
    for (int k = 0; k < 3; ++k) {
        const double got = coefficients->as_seq().items[k].as_float();
        // The tolerance is relative and only slightly above the spacing of doubles near 1,
        // 2.2e-16. A slope computed in doubles as 1 - t^2 misses it by far.
        EXPECT_NEAR(got, want[k], 3e-16 * std::fabs(want[k])) << k;
    }
    const PyResult slope = mpmath_call("diff", std::vector<PyValue>{tanh, x});
    ASSERT_TRUE(slope && slope->is(Tag::Float));
    // diff has to reach the same accuracy as the matching entry of taylor, since both are asked
    // for the same slope.
    EXPECT_NEAR(slope->as_float(), want[1], 3e-16 * want[1]);
    // Past the floats: an overflow, not an infinity.
    EXPECT_TRUE(is_error(mpmath_call("diff", std::vector<PyValue>{compiled_fn("x**5", {"x"}), F(1e114)}), ErrorKind::Overflow));
}

}  // namespace
}  // namespace vel

// Expressions evaluated on multi-precision floats: values, the precision each part works
// at, and the failure codes.
#include "lib/mpf_lib.hpp"

#include "expr_builders.hpp"
#include "runtime_values.hpp"

#include <cmath>

namespace vel {
namespace {

using namespace test;

Expr big(const char* n) { return Expr::number(Rational(mpz_class(n))); }

// Evaluates at a working precision with x (and y, when given) bound to decimal values.
class MpfEval : public testing::Test {
protected:
    MpfOutcome eval(const Expr& e, std::vector<std::pair<std::string, const char*>> bindings, std::uint64_t q = 100) {
        names_.clear();
        values_.clear();
        for (auto& [name, text] : bindings) {
            names_.push_back(name);
            values_.push_back(decimal(text, script_thread_state.working_precision));
        }
        return eval_expr_mpf(e, names_, values_, q);
    }

    AtPrecision at_{100};
    std::vector<std::string> names_;
    std::vector<Mpfr> values_;
};

TEST_F(MpfEval, FailureCodes) {
    struct Case {
        const char* label;
        Expr e;
        std::vector<std::pair<std::string, const char*>> bindings;
        MpfFailure code;
    };
    const Case cases[] = {
        {"x**-1 at 0", pw(sym("x"), num(-1)), {{"x", "0"}}, MpfFailure::ZeroDivision},
        {"x**(1/2) at -4", pw(sym("x"), num(1, 2)), {{"x", "-4"}}, MpfFailure::NotReal},
        {"x**(1/2) at -inf", pw(sym("x"), num(1, 2)), {{"x", "-inf"}}, MpfFailure::NotReal},
        {"x**(1/3) at -8", pw(sym("x"), num(1, 3)), {{"x", "-8"}}, MpfFailure::NotReal},
        {"x**y at x=0, y=-1", pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "-1"}}, MpfFailure::ZeroDivision},
        {"x**y at x=0, y=-inf", pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "-inf"}}, MpfFailure::ZeroDivision},
        {"x**y at x=-2, y=0.5", pw(sym("x"), sym("y")), {{"x", "-2"}, {"y", "0.5"}}, MpfFailure::NotReal},
        {"x**y at x=-2, y=inf", pw(sym("x"), sym("y")), {{"x", "-2"}, {"y", "inf"}}, MpfFailure::NotReal},
        {"x**(2**70)", pw(sym("x"), big("1180591620717411303424")), {{"x", "2"}}, MpfFailure::Overflow},
        {"unbound symbol", add({sym("x"), sym("z")}), {{"x", "1"}}, MpfFailure::Value},
        {"zoo", Expr::complex_infinity(), {}, MpfFailure::Value},
        {"nan", Expr::nan(), {}, MpfFailure::Value},
        {"csc(x) at 0", fn(ExprFunction::Csc, sym("x")), {{"x", "0"}}, MpfFailure::ZeroDivision},
        {"log(x) at -1", fn(ExprFunction::Log, sym("x")), {{"x", "-1"}}, MpfFailure::NotReal},
        {"asin(x) at 2 inside a product", mul({num(3), fn(ExprFunction::Asin, sym("x"))}), {{"x", "2"}},
         MpfFailure::NotReal},
        // The first failure in evaluation order wins: the base before the exponent,
        // the terms in order.
        {"log(-1) + 1/0", add({fn(ExprFunction::Log, num(-1)), pw(num(0), num(-1))}), {}, MpfFailure::NotReal},
        {"1/0 + log(-1)", add({pw(num(0), num(-1)), fn(ExprFunction::Log, num(-1))}), {}, MpfFailure::ZeroDivision},
        {"z ** log(-1)", pw(sym("z"), fn(ExprFunction::Log, num(-1))), {}, MpfFailure::Value},
    };
    for (const Case& c : cases) {
        auto r = eval(c.e, c.bindings);
        ASSERT_FALSE(r) << c.label;
        EXPECT_EQ(r.error(), c.code) << c.label;
    }
}

// A name bound without a value (fewer values than names) is as unbound.
TEST_F(MpfEval, NameWithoutValue) {
    std::vector<std::string> names = {"x", "y"};
    std::vector<Mpfr> values;
    values.push_back(decimal("1", 100));
    EXPECT_TRUE(eval_expr_mpf(sym("x"), names, values, 100));
    auto r = eval_expr_mpf(sym("y"), names, values, 100);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), MpfFailure::Value);
}

TEST_F(MpfEval, Values) {
    struct Case {
        const char* label;
        Expr e;
        std::vector<std::pair<std::string, const char*>> bindings;
        const char* value;  // exact
    };
    const Case cases[] = {
        {"x**2 at 3", pw(sym("x"), num(2)), {{"x", "3"}}, "9"},
        {"x**-2 at 4", pw(sym("x"), num(-2)), {{"x", "4"}}, "0.0625"},
        {"x**(1/2) at 2.25", pw(sym("x"), num(1, 2)), {{"x", "2.25"}}, "1.5"},
        {"x**y at -2, 3", pw(sym("x"), sym("y")), {{"x", "-2"}, {"y", "3"}}, "-8"},
        {"x**y at -2, -3", pw(sym("x"), sym("y")), {{"x", "-2"}, {"y", "-3"}}, "-0.125"},
        {"x**y at 0, 0", pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "0"}}, "1"},
        {"x**y at 0, 2", pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "2"}}, "0"},
        {"x**y at 0, inf", pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "inf"}}, "0"},
        {"x**y at 4, 0.5", pw(sym("x"), sym("y")), {{"x", "4"}, {"y", "0.5"}}, "2"},
        {"x**0 at 0", pw(sym("x"), num(0)), {{"x", "0"}}, "1"},
        {"3*x + 1/4 at 0.5", add({mul({num(3), sym("x")}), num(1, 4)}), {{"x", "0.5"}}, "1.75"},
        {"abs(x) at -inf", fn(ExprFunction::Abs, sym("x")), {{"x", "-inf"}}, "inf"},
        {"log(x) at 0", fn(ExprFunction::Log, sym("x")), {{"x", "0"}}, "-inf"},
        {"(2**64+1) - 2**64", add({big("18446744073709551617"), big("-18446744073709551616")}), {}, "1"},
    };
    for (const Case& c : cases) {
        auto r = eval(c.e, c.bindings);
        ASSERT_TRUE(r) << c.label;
        EXPECT_TRUE(mpfr_equal_p(r->get(), decimal(c.value, 200).get())) << c.label;
    }
    auto nan_power = eval(pw(sym("x"), sym("y")), {{"x", "0"}, {"y", "nan"}});
    ASSERT_TRUE(nan_power);
    EXPECT_TRUE(mpfr_zero_p(nan_power->get()));
    auto nan_base = eval(pw(sym("x"), num(1, 3)), {{"x", "nan"}});
    ASSERT_TRUE(nan_base);
    EXPECT_TRUE(mpfr_nan_p(nan_base->get()));
}

// Numbers are rounded to the precision the expression was compiled at; sums, products and
// functions run at the working precision of the call.
TEST_F(MpfEval, PrecisionOfEachPart) {
    auto third = eval(num(1, 3), {}, 60);
    ASSERT_TRUE(third);
    EXPECT_TRUE(mpfr_equal_p(third->get(), binary("0xaaaaaaaaaaaaaab", -61, 60).get()));  // mpmath's 1/3 at 60 bits
    // 1/3 at 60 bits plus 0.7 at 100 bits, added at 100: mpmath gives the same bits.
    auto sum = eval(add({num(1, 3), sym("x")}), {{"x", "0.7"}}, 60);
    ASSERT_TRUE(sum);
    EXPECT_TRUE(mpfr_equal_p(sum->get(), binary("0x4222222222222222ccccccccd", -98, 100).get()));
    EXPECT_EQ(sum->precision(), 100);

    auto pi_e = eval(add({Expr::pi(), Expr::e()}), {});
    ASSERT_TRUE(pi_e);
    EXPECT_TRUE(mpfr_equal_p(pi_e->get(), binary("0xbb84177d62120667ba515c55d", -97, 100).get()));

    // sin(x)*exp(x) + x**(1/2) - 3*x at 0.7, against mpmath at 100 bits: each operation
    // rounds, so a few ulps apart at most.
    Expr e = add({mul({fn(ExprFunction::Sin, sym("x")), fn(ExprFunction::Exp, sym("x"))}), pw(sym("x"), num(1, 2)),
                  mul({num(-3), sym("x")})});
    auto v = eval(e, {{"x", "0.7"}});
    ASSERT_TRUE(v);
    Mpfr want = binary("0x22c522c3ff4570abca2328f9", -98, 100);
    Mpfr diff(300);
    mpfr_sub(diff.get(), v->get(), want.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    EXPECT_LE(mpfr_cmp_ui_2exp(diff.get(), 4, mpfr_get_exp(want.get()) - 100), 0);

    // The working precision changes the result's precision, not the numbers'.
    script_thread_state.working_precision = 300;
    auto wide = eval(mul({num(1, 3), num(3)}), {}, 60);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->precision(), 300);
    EXPECT_FALSE(mpfr_cmp_ui(wide->get(), 1) == 0);  // (1/3 at 60 bits) * 3 is not 1
}

}  // namespace
}  // namespace vel

/*
 * Checks equality, ordering, identity, membership and min/max of runtime values across numbers of
 * several kinds, strings, containers and symbolic expressions. The tests call the operators
 * directly: equality and identity return a plain bool, while ordering, membership and min_max
 * return a result that holds either a value or an error. Failures are matched by error kind and a
 * piece of the message. Ordering also draws on the work limit kept in the thread's script state,
 * so the test that lowers the limit has to raise it again before it ends.
 */
#include "runtime_values.hpp"

#include <cmath>

namespace vel {
namespace {

using namespace test;

TEST(ValuesEqual, Numbers) {
    // Rows are compared in one direction, a against b, so a rule meant to hold both ways needs two
    // rows, as None against 0 has. 2^53 + 1 has no double of its own and rounds to 2^53, which
    // makes that row equal, while 2^64 + 1 is compared without rounding and differs.
    struct Case {
        PyValue a, b;
        bool equal;
    } cases[] = {
        {I(1), F(1.0), true},
        {B(true), I(1), true},
        {Q(1, 2), F(0.5), true},
        {Pow2(64), F(std::ldexp(1.0, 64)), true},
        {Pow2(64, 1), F(std::ldexp(1.0, 64)), false},  // exact
        {Pow2(53, 1), F(std::ldexp(1.0, 53)), true},   // an int against a float compares as doubles
        {F(NAN), F(NAN), false},
        {F(-0.0), F(0.0), true},
        {C(1, 0), I(1), true},
        {C(NAN, 0), C(NAN, 0), false},
        {C(1, 2), S("x"), false},
        {Q(1, 3), F(1.0 / 3.0), false},
        {Q(2, 1), I(2), true},
        {F(NAN), Q(1, 2), false},
        {None(), None(), true},
        {None(), I(0), false},
        {I(0), None(), false},
        {S("a"), S("a"), true},
        {S("1"), I(1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values_equal(c.a, c.b), c.equal) << repr_value(c.a) << " == " << repr_value(c.b);
}

TEST(ValuesEqual, Containers) {
    // The kind of sequence counts: a list and a tuple with equal items differ. Items follow the
    // numeric rules at any depth, so 2.0 inside a nested list equals 2.
    EXPECT_FALSE(values_equal(L({I(1), I(2)}), T({I(1), I(2)})));
    EXPECT_TRUE(values_equal(L({I(1), L({F(2.0)})}), L({I(1), L({I(2)})})));
    EXPECT_FALSE(values_equal(L({I(1)}), L({I(1), I(2)})));
    EXPECT_TRUE(values_equal(D({{I(1), I(2)}}), D({{I(1), F(2.0)}})));
    EXPECT_FALSE(values_equal(D({{I(1), I(2)}}), D({{I(1), I(3)}})));
    // An entry whose key matches but whose value does not is passed over.
    EXPECT_TRUE(values_equal(D({{I(1), S("a")}, {F(1.0), S("b")}}), D({{I(1), S("b")}, {I(1), S("a")}})));
    EXPECT_TRUE(values_equal(Set({I(1), I(2)}), Set({I(2), I(1)})));
    EXPECT_FALSE(values_equal(Set({I(1), I(2)}), Set({I(1), I(3)})));
    PyValue nan_list = L({F(NAN)});
    EXPECT_FALSE(values_equal(nan_list, nan_list));  // element by element, NaN is equal to nothing
    // A function value is unequal even to itself, so there is no shortcut for the same object.
    PyValue f = make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); });
    EXPECT_FALSE(values_equal(f, f));
}

TEST(ValuesEqual, Expressions) {
    EXPECT_TRUE(values_equal(value_from_expr(Expr::integer(2)), I(2)));
    EXPECT_TRUE(values_equal(value_from_expr(Expr::number(Rational(1, 2))), F(0.5)));
    // An integer expression equals the int 2 but not the complex 2+0i, although a plain int does
    // equal such a complex number.
    EXPECT_FALSE(values_equal(value_from_expr(Expr::integer(2)), C(2, 0)));
    EXPECT_TRUE(values_equal(value_from_expr(Expr::symbol("x")), value_from_expr(Expr::symbol("x"))));
    EXPECT_FALSE(values_equal(value_from_expr(Expr::symbol("x")), S("x")));
}

TEST(Ordering, LessAndLessEqual) {
    EXPECT_FALSE(op_lt(I(1), F(NAN))->as_bool());
    EXPECT_FALSE(op_le(F(NAN), F(NAN))->as_bool());
    EXPECT_FALSE(op_lt(I(3), I(3))->as_bool());
    EXPECT_TRUE(op_le(I(3), I(3))->as_bool());
    EXPECT_TRUE(op_lt(I(2), F(2.5))->as_bool());
    EXPECT_TRUE(op_lt(Pow2(64), Pow2(64, 1))->as_bool());
    EXPECT_TRUE(op_le(F(std::ldexp(1.0, 64)), Pow2(64, 1))->as_bool());
    EXPECT_FALSE(op_le(Pow2(64, 1), F(std::ldexp(1.0, 64)))->as_bool());  // exact against a big int
    EXPECT_TRUE(op_lt(S("a"), S("b"))->as_bool());
    EXPECT_TRUE(is_error(op_lt(S("a"), I(1)), ErrorKind::Type, "'<' not supported"));
}

// Builds a NaN inside an mpf value, at the 53 bits of a double, to reach the mpf comparison that a
// float NaN does not.
PyValue new_mpf_nan() {
    Mpfr x(53);
    mpfr_set_nan(x.get());
    return mpf_to_value(std::move(x));
}

// Every order with a NaN is false, whichever path compares the pair: doubles, the exact
// path of big ints and Fractions, expressions, mpf values and the items of sequences.
TEST(Ordering, ANaNIsNeitherLessNorEqual) {
    const PyValue nan = F(NAN);
    const PyValue others[] = {I(1), Pow2(80), Q(1, 2), value_from_expr(Expr::integer(2)),
                              value_from_expr(Expr::number(Rational(1, 3))), value_from_expr(Expr::nan()), nan};
    for (const PyValue& x : others) {
        // Both positions are tried because either operand may choose the path. The list of others
        // ends with NaN itself, which covers NaN against NaN.
        for (const auto& [a, b] : {std::pair{x, nan}, std::pair{nan, x}}) {
            const std::string pair = repr_value(a) + ", " + repr_value(b);
            EXPECT_EQ(outcome(op_lt(a, b)), "False") << "op_lt(" << pair << ")";
            EXPECT_EQ(outcome(op_le(a, b)), "False") << "op_le(" << pair << ")";
            // Since the comparison is false, the first argument stays: max(1, nan) is 1 and
            // max(nan, 1) is nan.
            EXPECT_EQ(outcome(min_max(a, b, true)), repr_value(a)) << "max(" << pair << ")";
        }
    }
    const PyValue expr_nan = value_from_expr(Expr::nan());
    EXPECT_EQ(outcome(op_lt(expr_nan, Q(1, 2))), "False");
    EXPECT_EQ(outcome(op_le(Pow2(80), expr_nan)), "False");
    EXPECT_EQ(outcome(op_lt(L({Q(1, 2)}), L({nan}))), "False");
    // The equal first items are passed over, so 2^80 against NaN decides the result.
    EXPECT_EQ(outcome(op_le(T({I(1), Pow2(80)}), T({I(1), nan}))), "False");
    EXPECT_EQ(outcome(op_le(new_mpf_nan(), Q(1, 2))), "False");
    // Not a NaN but no number: still refused.
    EXPECT_TRUE(is_error(op_le(Q(1, 2), S("x")), ErrorKind::Type, "unsupported operand for <"));
    // An unbound symbol has no float value, and the NaN on the other side does not turn that error
    // into False.
    EXPECT_TRUE(is_error(op_lt(value_from_expr(Expr::symbol("x")), nan), ErrorKind::Type,
                         "Cannot convert expression to float"));
}

// Sets are ordered by inclusion: {1} is less than {1, 2}, and a set is less than or equal to
// itself but not less. A list on either side is a type error.
TEST(Ordering, Sets) {
    PyValue s = Set({I(1), I(2)});
    EXPECT_FALSE(op_lt(s, s)->as_bool());
    EXPECT_TRUE(op_le(s, s)->as_bool());
    EXPECT_TRUE(op_lt(Set({I(1)}), s)->as_bool());
    EXPECT_TRUE(op_le(Set({}), s)->as_bool());
    EXPECT_TRUE(is_error(op_lt(s, L({I(1)})), ErrorKind::Type, "unsupported operand for <"));
    EXPECT_TRUE(is_error(op_le(L({I(1)}), s), ErrorKind::Type, "unsupported operand for <="));
}

TEST(Ordering, CountsAStepAndStopsAtTheLimit) {
    ScriptThreadState& st = script_thread_state;
    const std::uint64_t k = 5;
    // Leaves room for exactly five more steps: the comparisons in the loop use them up and the
    // sixth goes over.
    st.step_limit = st.step_count + k;
    st.limit_hit = false;
    for (std::uint64_t i = 0; i < k; ++i) ASSERT_TRUE(op_lt(I(1), I(2))) << i;
    const std::uint64_t before = st.step_count;
    EXPECT_TRUE(is_error(op_le(I(1), I(2)), ErrorKind::Unsupported, "work limit"));
    EXPECT_TRUE(st.limit_hit);
    EXPECT_EQ(st.step_count, before + 1);  // the failing step still counts
    EXPECT_TRUE(is_error(min_max(I(1), I(2), true), ErrorKind::Unsupported, "work limit"));
    // The state outlives this test, so a limit left in place would make later comparisons on this
    // thread fail.
    st.step_limit = UINT64_MAX;
    st.limit_hit = false;
}

TEST(Identity, OpIs) {
    // Ints from -5 to 256 are shared objects, as in CPython, so equal ones are identical; 257 and
    // -6 lie just outside that range.
    EXPECT_TRUE(op_is(I(256), I(256)));
    EXPECT_FALSE(op_is(I(257), I(257)));
    EXPECT_TRUE(op_is(I(-5), I(-5)));
    EXPECT_FALSE(op_is(I(-6), I(-6)));
    EXPECT_FALSE(op_is(F(1.0), F(1.0)));
    EXPECT_TRUE(op_is(None(), None()));
    EXPECT_TRUE(op_is(B(true), B(true)));
    EXPECT_FALSE(op_is(B(true), I(1)));
    PyValue s = S("x");
    // Copying a value keeps its identity, whereas a new string with the same text is another
    // object.
    PyValue copy = s;
    EXPECT_TRUE(op_is(s, copy));
    EXPECT_FALSE(op_is(s, S("x")));
}

TEST(Membership, OpIn) {
    // The container is the first argument and the item the second, the reverse of how a script
    // writes it. The empty string is found in a string.
    EXPECT_TRUE(op_in(S("abc"), S(""))->as_bool());
    EXPECT_TRUE(op_in(S("abc"), S("bc"))->as_bool());
    EXPECT_TRUE(op_in(L({I(1), F(2.0)}), I(2))->as_bool());
    EXPECT_FALSE(op_in(T({I(1)}), I(2))->as_bool());
    EXPECT_TRUE(op_in(D({{S("k"), I(1)}}), S("k"))->as_bool());
    EXPECT_FALSE(op_in(D({{S("k"), I(1)}}), I(1))->as_bool());
    // Set membership goes by value and not by type, so 1/2 finds 0.5.
    EXPECT_TRUE(op_in(Set({F(0.5)}), Q(1, 2))->as_bool());
    EXPECT_TRUE(is_error(op_in(I(7), I(5)), ErrorKind::Type, "object is not iterable"));
    EXPECT_TRUE(is_error(op_in(S("abc"), I(1)), ErrorKind::Type, "a str is required"));
}

TEST(MinMax, TiesKeepTheFirstArgument) {
    auto mx = min_max(I(1), F(1.0), true);
    auto mn = min_max(I(1), F(1.0), false);
    // The arguments are equal, so the tag is what shows which one came back: Int means the first.
    EXPECT_TRUE(mx->is(Tag::Int));
    EXPECT_TRUE(mn->is(Tag::Int));
    EXPECT_EQ(min_max(I(2), I(3), true)->as_int(), 3);
    EXPECT_EQ(min_max(I(2), I(3), false)->as_int(), 2);
    // A NaN in first place stays because no comparison replaces it; in second place it is not
    // taken.
    EXPECT_TRUE(std::isnan(min_max(F(NAN), I(1), true)->as_float()));
    EXPECT_EQ(min_max(I(1), F(NAN), false)->as_int(), 1);
    EXPECT_TRUE(is_error(min_max(S("a"), I(1), true), ErrorKind::Type, "'<' not supported"));
}

}  // namespace
}  // namespace vel

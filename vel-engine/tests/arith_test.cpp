/*
 * Checks the runtime's arithmetic operators and numeric builtins by turning results into text and
 * comparing them with expected strings. Table rows go through run, which calls the operator and
 * hands its result to outcome; the type name in that text separates an int from an equal float.
 * What text cannot show, such as the storage tag, object identity or the number of steps charged,
 * is checked directly on the result. Tests on one thread share script_thread_state, so step counts
 * are taken as differences, and the test that lowers the work limit must restore the state before
 * it ends.
 */
#include "runtime_values.hpp"

#include <cmath>

namespace vel {
namespace {

using namespace test;

using BinaryOp = PyResult (*)(const PyValue&, const PyValue&);

// A result as "type repr", or the error's diagnostic text.
std::string outcome(const PyResult& r) {
    // The error branch comes first because a failed result holds no value to dereference below.
    if (!r) return r.error().diagnostic();
    // Small and big integers both print as "int", so a test that cares which one it got must check
    // the tag as well.
    return std::string(type_name(*r)) + " " + repr_value(*r);
}

struct Case {
    const char* name;
    BinaryOp op;
    PyValue a, b;
    std::string expected;
};

// Rows are checked with EXPECT, so a failing row reports its operands and the rows after it still
// run.
void run(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.op(c.a, c.b)), c.expected) << c.name << "(" << repr_value(c.a) << ", " << repr_value(c.b) << ")";
}

// Sums, products and quotients that leave the 64-bit range must continue as big integers: 2**62 +
// 2**62 is 9223372036854775808, one more than INT64_MAX. INT64_MIN divided by -1 has the same true
// result, and C++ leaves both / and % undefined for that pair, so the operators need a path of
// their own for it.
TEST(Arithmetic, IntegersPromoteOnOverflow) {
    run({
        {"add", op_add, Pow2(62), Pow2(62), "int 9223372036854775808"},
        {"add", op_add, Pow2(63, -1), I(1), "int 9223372036854775808"},
        {"sub", op_sub, I(INT64_MIN), I(1), "int -9223372036854775809"},
        {"sub", op_sub, Pow2(63), I(1), "int 9223372036854775807"},
        {"mul", op_mul, I(INT64_MIN), I(-1), "int 9223372036854775808"},
        {"floordiv", op_floordiv, I(INT64_MIN), I(-1), "int 9223372036854775808"},
        {"mod", op_mod, I(INT64_MIN), I(-1), "int 0"},
        {"add", op_add, B(true), B(true), "int 2"},
        {"add", op_add, I(1), F(2.5), "float 3.5"},
        {"add", op_add, F(0.1), F(0.2), "float 0.30000000000000004"},
        {"add", op_add, I(1), S("a"), "Type(\"unsupported operand for +\")"},
    });
    // The table has already checked this value as text; the tag shows that it moved to the big
    // representation.
    EXPECT_TRUE(op_add(Pow2(62), Pow2(62))->is(Tag::BigInt));
    // 2**63 - 1 fits in 64 bits again, so the result must return to the small form rather than
    // stay a BigInt.
    EXPECT_TRUE(op_sub(Pow2(63), I(1))->is(Tag::Int));
}

// Quotients round down and remainders take the divisor's sign, unlike C++ integer division, which
// truncates. 7 // -2 is -3.5 rounded down to -4, leaving 7 - (-4)(-2) = -1; truncation would give
// -3 and 1. The same rule holds for floats, where fmod(-7.5, 2) is -1.5 and adding the divisor
// gives 0.5, and for big integers, where 2**70 % -3 is -2.
TEST(Arithmetic, FloorDivisionAndRemainder) {
    run({
        {"floordiv", op_floordiv, I(7), I(-2), "int -4"},
        {"floordiv", op_floordiv, I(-7), I(2), "int -4"},
        {"floordiv", op_floordiv, I(6), I(-3), "int -2"},
        {"mod", op_mod, I(7), I(-2), "int -1"},
        {"mod", op_mod, I(-7), I(2), "int 1"},
        {"floordiv", op_floordiv, I(5), I(0), "ZeroDivision"},
        {"mod", op_mod, I(5), I(0), "ZeroDivision"},
        {"floordiv", op_floordiv, F(7.5), I(2), "float 3.0"},
        {"mod", op_mod, F(-7.5), I(2), "float 0.5"},
        {"mod", op_mod, F(0.0), F(-1.0), "float -0.0"},
        {"floordiv", op_floordiv, F(1.0), F(0.0), "ZeroDivision"},
        {"floordiv", op_floordiv, Q(7, 2), I(1), "int 3"},
        {"mod", op_mod, Q(7, 2), I(1), "Fraction Fraction(1, 2)"},
        {"floordiv", op_floordiv, Pow2(70), I(-3), "int -393530540239137101142"},
        {"mod", op_mod, Pow2(70), I(-3), "int -2"},
        {"floordiv", op_floordiv, C(1, 0), I(1), "Type(\"unsupported operand for //\")"},
        {"mod", op_mod, S("a"), I(1), "Type(\"unsupported operand for %\")"},
    });
}

// The complex row works out as (1+2j)(3+1j) / 10 = (1+7j) / 10. The trailing digit in
// 0.7000000000000001 is rounding, so reordering the floating-point steps of the division can
// change this row.
TEST(Arithmetic, TrueDivision) {
    // 10**400 is far above the largest double, about 1.8e308. Dividing it by 10**399 must still
    // give 10.0, so the operands cannot be converted to doubles first; divided by 3 the quotient
    // itself is too large, and that is the Overflow row.
    mpz_class t400;
    mpz_ui_pow_ui(t400.get_mpz_t(), 10, 400);
    run({
        {"truediv", op_truediv, I(1), I(2), "float 0.5"},
        {"truediv", op_truediv, I(1), I(0), "ZeroDivision"},
        {"truediv", op_truediv, F(1.0), F(-0.0), "ZeroDivision"},
        {"truediv", op_truediv, new_bigint(t400), new_bigint(t400 / 10), "float 10.0"},
        {"truediv", op_truediv, new_bigint(t400), I(3), "Overflow"},
        {"truediv", op_truediv, Q(1, 2), Q(1, 4), "Fraction Fraction(2, 1)"},
        {"truediv", op_truediv, Q(1, 2), I(0), "ZeroDivision"},
        {"truediv", op_truediv, C(1, 2), C(0, 0), "ZeroDivision"},
        {"truediv", op_truediv, C(1, 2), C(3, -1), "complex (0.1+0.7000000000000001j)"},
        {"truediv", op_truediv, C(1, 1), C(NAN, 0), "complex (nan+nanj)"},
    });
}

// A Fraction stays a Fraction even when its value is whole, so 1/2 + 1/2 is Fraction(1, 1) and not
// int 1. The complex product is 3 - 1j + 6j + 2 = 5+5j.
TEST(Arithmetic, FractionsAndComplex) {
    run({
        {"add", op_add, Q(1, 2), Q(1, 2), "Fraction Fraction(1, 1)"},
        {"add", op_add, Q(1, 2), F(0.5), "float 1.0"},
        {"mul", op_mul, C(1, 2), C(3, -1), "complex (5+5j)"},
        {"sub", op_sub, C(1, 2), I(1), "complex 2j"},
        {"add", op_add, Q(1, 3), I(1), "Fraction Fraction(4, 3)"},
    });
    // A Fraction meeting a float is redone on two floats: two steps.
    const auto before = script_thread_state.step_count;
    ASSERT_TRUE(op_add(Q(1, 2), F(0.5)));
    EXPECT_EQ(script_thread_state.step_count - before, 2u);
}

// Repetition takes the integer on either side and a negative count gives an empty string. A bool
// is refused as a count although it adds like an int elsewhere, and tuples concatenate but do not
// repeat. Subtracting lists or sets yields a set without the right-hand values, compared across
// number types: {1, 2} - [1.0] leaves {2}.
TEST(Arithmetic, Sequences) {
    run({
        {"mul", op_mul, S("ab"), I(3), "str 'ababab'"},
        {"mul", op_mul, I(3), S("ab"), "str 'ababab'"},
        {"mul", op_mul, S("ab"), I(-2), "str ''"},
        {"mul", op_mul, S("ab"), B(true), "Type(\"unsupported operand for *\")"},
        {"mul", op_mul, T({I(1), I(2)}), I(2), "Type(\"unsupported operand for *\")"},
        {"mul", op_mul, L({I(1), I(2)}), I(2), "list [1, 2, 1, 2]"},
        {"mul", op_mul, S("ab"), Pow2(40), "Overflow"},
        {"mul", op_mul, L({I(1)}), Pow2(62), "Overflow"},
        {"add", op_add, S("a"), S("b"), "str 'ab'"},
        {"add", op_add, L({I(1)}), L({I(2)}), "list [1, 2]"},
        {"add", op_add, T({I(1)}), T({I(2)}), "tuple (1, 2)"},
        {"add", op_add, L({I(1)}), T({I(2)}), "Type(\"unsupported operand for +\")"},
        {"sub", op_sub, L({I(1), I(2), I(2), I(3)}), L({I(3)}), "set {1, 2}"},
        {"sub", op_sub, Set({I(1), I(2)}), L({F(1.0)}), "set {2}"},
        {"sub", op_sub, D({}), D({}), "Type(\"unsupported operand for -\")"},
    });
    // Repetition repeats references: one inner list, three positions.
    PyValue inner = L({I(0)});
    auto tripled = op_mul(L({inner}), I(3));
    // The write comes after the repetition and goes through the test's own handle, so if op_mul
    // had copied the inner list, the result would still print zeros.
    ASSERT_TRUE(set_item(inner, I(0), I(9)));
    EXPECT_EQ(repr_value(*tripled), "[[9], [9], [9]]");
}

// The difference looks values up by hash where equality allows it; the results must stay
// exactly those of comparing every pair with values_equal, quirks included.
TEST(Arithmetic, DifferenceKeepsTheRuntimesEquality) {
    // 2**53 + 1 lies halfway between two doubles and rounds to the even one, 2**53. It therefore
    // equals the float 9007199254740992.0 in a double comparison while its own digits end in 3.
    const PyValue two_53_plus_1 = I((std::int64_t{1} << 53) + 1);
    // Equal values on the left collapse to the first one met, so 1, 1.0 and True count as one. NaN
    // equals nothing, itself included: it is not removed by a NaN on the right, and two of them
    // both stay. Containers compare element by element, but a list never equals a tuple, which is
    // why [1, 'a'] survives the removal of (True, 'a').
    run({
        {"sub", op_sub, L({I(1), F(1.0), B(true), I(2)}), L({B(true)}), "set {2}"},
        {"sub", op_sub, L({Q(1, 2), F(0.5), S("a"), PyValue()}), L({F(0.5)}), "set {'a', None}"},
        {"sub", op_sub, L({F(NAN), I(1)}), L({F(NAN)}), "set {nan, 1}"},
        {"sub", op_sub, L({C(1, 0), I(3)}), L({I(1)}), "set {3}"},
        {"sub", op_sub, L({I(1), I(3)}), L({C(1, 0)}), "set {3}"},
        {"sub", op_sub, L({mpf_from(1.0, 100), I(2)}), L({I(1)}), "set {2}"},
        {"sub", op_sub, L({Pow2(100), I(7)}), L({F(std::ldexp(1.0, 100))}), "set {7}"},
        {"sub", op_sub, L({F(std::ldexp(1.0, 100)), I(7)}), L({Pow2(100)}), "set {7}"},
        {"sub", op_sub, L({L({I(1)}), I(2)}), L({L({F(1.0)})}), "set {2}"},
        {"sub", op_sub, L({T({I(1), S("a")}), L({I(1), S("a")}), I(2)}), L({T({B(true), S("a")})}),
         "set {[1, 'a'], 2}"},
        {"sub", op_sub, L({L({F(NAN)}), L({C(1, 0)}), I(2)}), L({L({I(1)})}), "set {[nan], 2}"},
        {"sub", op_sub, L({F(INFINITY), F(-INFINITY), C(INFINITY, 0), mpf_from(INFINITY, 80), I(1)}), L({F(INFINITY)}),
         "set {-inf, 1}"},
        {"sub", op_sub, L({C(1, 2), C(-0.0, 2), C(1, -2), C(NAN, 1)}), L({C(0.0, 2), C(1, 2)}), "set {(1-2j), (nan+1j)}"},
        {"sub", op_sub, L({F(NAN), F(NAN), I(3)}), L({}), "set {nan, nan, 3}"},
        {"sub", op_sub, L({F(-0.0), I(5)}), L({I(0)}), "set {5}"},
        // An int past 2**53 equals the float it rounds to, as a double comparison says.
        {"sub", op_sub, L({two_53_plus_1, I(5)}), L({F(9007199254740992.0)}), "set {5}"},
        {"sub", op_sub, L({F(9007199254740992.0), I(5)}), L({two_53_plus_1}), "set {5}"},
        {"sub", op_sub, L({I(1), F(1.0), I(2), two_53_plus_1, F(9007199254740992.0)}), L({}),
         "set {1, 2, 9007199254740993}"},
    });
}

// Bases 0, 1 and -1 have small results whatever the exponent, so -1 to a huge power is settled by
// parity, while 2 to such a power is refused. A negative int exponent gives a float, but a
// Fraction on either side keeps the result exact when the exponent is whole: 2 ** Fraction(-1, 1)
// is Fraction(1, 2). Zero to a negative power is a division by zero in each number type tried
// here.
TEST(Arithmetic, Powers) {
    run({
        {"pow", op_pow, I(2), I(10), "int 1024"},
        {"pow", op_pow, I(2), I(64), "int 18446744073709551616"},
        {"pow", op_pow, I(2), I(-1), "float 0.5"},
        {"pow", op_pow, I(0), I(-1), "ZeroDivision"},
        {"pow", op_pow, I(0), I(0), "int 1"},
        {"pow", op_pow, I(-1), Pow2(40), "int 1"},
        {"pow", op_pow, I(-1), Pow2(80, 1), "int -1"},
        {"pow", op_pow, I(2), Pow2(32), "Unsupported(\"an integer beyond 64 bits\")"},
        {"pow", op_pow, I(2), I(4194305), "Unsupported(\"an integer beyond 64 bits\")"},
        {"pow", op_pow, Pow2(70), Pow2(70), "Unsupported(\"an integer beyond 64 bits\")"},
        {"pow", op_pow, Q(2, 3), I(2), "Fraction Fraction(4, 9)"},
        {"pow", op_pow, I(2), Q(-1, 1), "Fraction Fraction(1, 2)"},
        {"pow", op_pow, Q(2, 1), I(100001), "Unsupported(\"an exact power beyond 100000\")"},
        {"pow", op_pow, Q(0, 1), I(-1), "ZeroDivision"},
        {"pow", op_pow, Q(1, 4), Q(1, 2), "float 0.5"},
        {"pow", op_pow, F(-8.0), F(2.0), "float 64.0"},
        {"pow", op_pow, F(0.0), F(-1.0), "ZeroDivision"},
        {"pow", op_pow, F(10.0), I(400), "Overflow"},
        {"pow", op_pow, F(NAN), I(0), "float 1.0"},
        {"pow", op_pow, F(1.0), F(NAN), "float 1.0"},
        {"pow", op_pow, C(0, 1), I(2), "complex (-1+0j)"},
        {"pow", op_pow, C(0, 0), C(-1, 0), "ZeroDivision"},
        {"pow", op_pow, C(2, 0), I(-2), "complex (0.25+0j)"},
        {"pow", op_pow, S("a"), I(2), "Type(\"unsupported operand for **\")"},
    });
    // The table refuses 4194305 as the exponent, so this case pins the other side of the bound.
    // The tag is checked instead of the text, which would run to about 1.26 million digits.
    auto big = op_pow(I(2), I(4194304));
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->is(Tag::BigInt));
    // A negative float with a fractional exponent moves to complex and gives the principal root,
    // about 1+1.732j, not the real root -2. The real part is compared with a tolerance because it
    // comes out of rounded steps.
    auto cube_root = op_pow(F(-8.0), F(1.0 / 3.0));
    ASSERT_TRUE(cube_root);
    EXPECT_TRUE(cube_root->is(Tag::Complex));
    EXPECT_NEAR(cube_root->as_complex().re, 1.0, 1e-15);
}

// The exponent 100000 is itself allowed, as 100001 is the first one the Powers table refuses, so
// here the refusal must come from the size of the base.
TEST(Arithmetic, FractionPowerIsBoundedBeforeItIsMade) {
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 100000);
    // 10**100000 has 332193 bits; to the 100000th power it would need 33 Gbit.
    EXPECT_EQ(outcome(op_pow(new_fraction(Rational(big)), I(100000))), "Unsupported(\"an integer beyond 64 bits\")");
    // A negative exponent swaps the parts, giving 3**100000 over 1. That has about 158,500 bits
    // and is accepted; comparing the first eight letters avoids spelling out its 47,713 digits.
    EXPECT_EQ(outcome(op_pow(new_fraction(Rational(1, 3)), I(-100000))).substr(0, 8), "Fraction");
}

TEST(Arithmetic, Negation) {
    EXPECT_EQ(outcome(op_neg(B(true))), "int -1");
    EXPECT_EQ(outcome(op_neg(I(INT64_MIN))), "int 9223372036854775808");
    // -(2**63) is exactly INT64_MIN, so negating a big integer can bring it back into the small
    // form.
    EXPECT_TRUE(op_neg(Pow2(63))->is(Tag::Int));
    EXPECT_EQ(outcome(op_neg(F(-0.0))), "float 0.0");
    // Subtracting from zero would give 0.0 here, so negation has to flip the sign bit. The complex
    // case below needs the same for both of its parts.
    EXPECT_EQ(outcome(op_neg(F(0.0))), "float -0.0");
    EXPECT_EQ(outcome(op_neg(C(0, 1))), "complex (-0-1j)");
    EXPECT_EQ(outcome(op_neg(Q(1, 2))), "Fraction Fraction(-1, 2)");
    EXPECT_EQ(outcome(op_neg(S("x"))), "Type(\"unsupported operand for unary -\")");
}

// In-place addition extends a list with a tuple's items, a pair of types that plain + refuses in
// the Sequences table.
TEST(Arithmetic, InPlaceAdd) {
    PyValue xs = L({I(1)});
    auto r = op_iadd(xs, T({I(2)}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->heap(), xs.heap());  // the same list
    EXPECT_EQ(repr_value(xs), "[1, 2]");
    // Source and target are the same list. The items to append must be settled before the list
    // grows, or the loop would chase its own additions or read storage that has moved.
    ASSERT_TRUE(op_iadd(xs, xs));
    EXPECT_EQ(repr_value(xs), "[1, 2, 1, 2]");
    const auto before = script_thread_state.step_count;
    auto s = op_iadd(S("a"), S("b"));
    EXPECT_EQ(outcome(s), "str 'ab'");
    // Strings end up as a plain addition, and passing through two operators must still be charged
    // as a single step.
    EXPECT_EQ(script_thread_state.step_count - before, 1u);
}

// The checks use EXPECT, not ASSERT, so that a failure still reaches the reset on the last line.
TEST(Arithmetic, WorkLimitCountsTheFourCountedOperators) {
    ScriptThreadState& st = script_thread_state;
    // The limit is set relative to the current count, since earlier tests on this thread may
    // already have used steps.
    st.step_limit = st.step_count + 4;
    EXPECT_TRUE(op_add(I(1), I(1)));
    EXPECT_TRUE(op_sub(I(1), I(1)));
    EXPECT_TRUE(op_mul(I(1), I(1)));
    EXPECT_TRUE(op_truediv(I(1), I(1)));
    EXPECT_TRUE(op_floordiv(I(1), I(1)));  // not counted
    // The four counted steps are spent by now, so success here shows that a power is not charged
    // either. The next addition is the fifth counted step and is refused.
    EXPECT_TRUE(op_pow(I(1), I(1)));
    EXPECT_EQ(outcome(op_add(I(1), I(1))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(st.limit_hit);
    // Without this reset, the low limit and the limit_hit flag would carry over into later tests
    // on the same thread.
    st = ScriptThreadState();
}

TEST(FloatDivmod, Table) {
    struct Case {
        double x, y, q, r;
    } cases[] = {
        {7.5, 2, 3, 1.5}, {-7.5, 2, -4, 0.5}, {7.5, -2, -4, -0.5}, {0.0, -1.0, -0.0, -0.0}, {-0.0, 1.0, -0.0, 0.0},
        {1e308, 1e-308, INFINITY, std::fmod(1e308, 1e-308)},
    };
    // The last row has a quotient too large for a double, so it becomes infinity while the
    // remainder stays finite; the remainder cannot be derived from the quotient there.
    for (const auto& c : cases) {
        auto qr = float_divmod(c.x, c.y);
        ASSERT_TRUE(qr);
        // Plain == takes -0.0 and 0.0 as equal, and the zero rows specify the sign of both
        // results.
        EXPECT_TRUE(same_double(qr->first, c.q)) << c.x << " // " << c.y << " = " << qr->first;
        EXPECT_TRUE(same_double(qr->second, c.r)) << c.x << " % " << c.y << " = " << qr->second;
    }
}

TEST(Builtins, Abs) {
    EXPECT_EQ(outcome(builtin_abs(I(INT64_MIN))), "int 9223372036854775808");
    EXPECT_EQ(outcome(builtin_abs(F(-0.0))), "float 0.0");
    EXPECT_EQ(outcome(builtin_abs(C(3, 4))), "float 5.0");
    // An infinite part decides the magnitude even beside a NaN; the next case shows NaN winning
    // when no part is infinite.
    EXPECT_EQ(outcome(builtin_abs(C(INFINITY, NAN))), "float inf");
    EXPECT_EQ(outcome(builtin_abs(C(NAN, 1))), "float nan");
    // Both parts are finite, but the magnitude is about 2.12e308, past the largest double, so it
    // is reported as an error rather than returned as infinity.
    EXPECT_EQ(outcome(builtin_abs(C(1.5e308, 1.5e308))), "Overflow");
    EXPECT_EQ(outcome(builtin_abs(Q(-1, 2))), "Fraction Fraction(1, 2)");
    EXPECT_EQ(outcome(builtin_abs(S("x"))), "Type(\"unsupported operand for abs\")");
}

TEST(Builtins, FloatAndInt) {
    EXPECT_EQ(outcome(builtin_float(S("1e3"))), "float 1000.0");
    EXPECT_EQ(outcome(builtin_float(S("inf"))), "float inf");
    EXPECT_EQ(outcome(builtin_float(S("abc"))), "Value(\"could not convert string to float: 'abc'\")");
    // As in CPython, a minus sign or a dash pasted from a document is no sign here.
    for (const char* dashed : {"\u22125", "\u20135", "\u20145", "1e\u22125"}) {
        EXPECT_EQ(outcome(builtin_float(S(dashed))),
                  "Value(\"could not convert string to float: " + repr_str(dashed) + "\")");
        EXPECT_EQ(outcome(builtin_int(S(dashed))), "Value(\"invalid literal for int() with base 10: " + repr_str(dashed) + "\")");
    }
    // Surrounding spaces are ignored and a single underscore may stand between digits; the loop
    // below covers underscores that are doubled, leading or trailing.
    EXPECT_EQ(outcome(builtin_int(S(" 1_000 "))), "int 1000");
    EXPECT_EQ(outcome(builtin_int(S("+7"))), "int 7");
    EXPECT_EQ(outcome(builtin_int(S("-0"))), "int 0");
    for (const char* bad : {"1__0", "_1", "1_", "+-1", "", "1.5"})
        EXPECT_EQ(outcome(builtin_int(S(bad))),
                  "Value(\"invalid literal for int() with base 10: " + repr_str(bad) + "\")")
            << bad;
    // The limit of 4300 digits is inclusive: this length converts and one digit more is refused.
    EXPECT_TRUE(builtin_int(S(std::string(4300, '9')))->is(Tag::BigInt));
    EXPECT_EQ(outcome(builtin_int(S(std::string(4301, '1')))),
              "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
              "sys.set_int_max_str_digits() to increase the limit\")");
    EXPECT_EQ(outcome(builtin_int(F(2.9))), "int 2");
    // Conversion truncates toward zero, unlike floor division: -2.9 gives -2, and the Fraction
    // -7/2 below gives -3 where // would give -4.
    EXPECT_EQ(outcome(builtin_int(F(-2.9))), "int -2");
    EXPECT_TRUE(builtin_int(F(1e19))->is(Tag::BigInt));
    EXPECT_EQ(outcome(builtin_int(F(NAN))), "Value(\"cannot convert float NaN to integer\")");
    EXPECT_EQ(outcome(builtin_int(F(-INFINITY))), "Overflow");
    EXPECT_EQ(outcome(builtin_int(Q(-7, 2))), "int -3");
    EXPECT_EQ(outcome(builtin_int(B(true))), "int 1");
    EXPECT_EQ(outcome(builtin_int(C(1, 0))), "Type(\"unsupported operand for int\")");
}

TEST(Builtins, Attributes) {
    EXPECT_EQ(outcome(attr_real(B(true))), "int 1");
    EXPECT_EQ(outcome(attr_real(Q(1, 2))), "Type(\"object has no attribute 'real'\")");
    EXPECT_EQ(outcome(attr_imag(F(2.5))), "float 0.0");
    EXPECT_EQ(outcome(attr_imag(I(7))), "int 0");
    EXPECT_EQ(outcome(attr_imag(C(1, -2))), "float -2.0");
    // The parts are those of the reduced fraction: -6/4 becomes -3/2, with the sign kept on the
    // numerator.
    EXPECT_EQ(outcome(attr_numerator(Q(-6, 4))), "int -3");
    EXPECT_EQ(outcome(attr_denominator(Q(-6, 4))), "int 2");
    EXPECT_EQ(outcome(attr_denominator(I(5))), "int 1");
    EXPECT_EQ(outcome(attr_numerator(F(2.5))), "Type(\"object has no attribute 'numerator'\")");
}

// The second argument is the largest magnitude among the values, and the third says whether a NaN
// is present; the caller supplies both.
TEST(Builtins, VectorNorm) {
    const double v34[] = {3.0, 4.0};
    EXPECT_EQ(vector_norm(v34, 4.0, false), 5.0);
    // The squares of these values underflow to zero, so the norm has to scale before it squares.
    const double tiny[] = {3e-320, 4e-320};
    EXPECT_EQ(vector_norm(tiny, 4e-320, false), 5e-320);
    const double one[] = {7.5};
    EXPECT_EQ(vector_norm(one, 7.5, false), 7.5);
    const double zeros[] = {0.0, 0.0};
    EXPECT_EQ(vector_norm(zeros, 0.0, false), 0.0);
    // Infinity wins over NaN even though the NaN flag is set, in line with builtin_abs.
    const double inf_nan[] = {INFINITY, NAN};
    EXPECT_EQ(vector_norm(inf_nan, INFINITY, true), INFINITY);
    // The squares would overflow although the norm, about 1.41e308, is finite.
    const double big[] = {1e308, 1e308};
    EXPECT_EQ(vector_norm(big, 1e308, false), std::hypot(1e308, 1e308));
}

}  // namespace
}  // namespace vel

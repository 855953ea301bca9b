/*
 * Checks value_to_json, which turns runtime values into JSON, and arg_to_value, which turns call
 * inputs into runtime values. The JSON tests build a value, convert it and compare either the
 * written text or the Json node itself where its kind matters. The cases go from scalars through
 * big integers, containers and symbolic expressions to containers that hold themselves or are
 * being written to. The argument tests compare tags and repr texts, since a repr alone does not
 * prove which kind of value was made.
 */
#include "runtime/runtime.hpp"

#include "runtime_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vel {
namespace {

using test::mpf_from;
using test::mpz_pow;
using test::Q;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The NaN is set directly in the mpfr value, so the case reaches the converter as an MpfObject and
// not as a float.
PyValue mpf_nan() {
    auto* object = new MpfObject(100);
    mpfr_set_nan(object->value);
    return new_mpf(object);
}

// Goes through the written text, so a string result shows its quotes: "x" as text and a bare
// number cannot be confused.
std::string json_text(const PyValue& v) { return write_json(value_to_json(v)); }

TEST(ValueToJson, Scalars) {
    struct Case {
        PyValue v;
        const char* json;
    };
    // JSON has no NaN or infinity, so these become null; in a complex number only the part
    // concerned does, as (1, inf) gives 1.0 and null. Negative zero loses its sign. A Fraction is
    // written as a double, which is why 0/1 gives 0.0 and not 0. Functions, patterns and matches
    // have no JSON form and give null.
    const Case cases[] = {
        {PyValue(), "null"},
        {PyValue::from_bool(true), "true"},
        {PyValue::from_bool(false), "false"},
        {PyValue::from_int(-42), "-42"},
        {PyValue::from_int(INT64_MIN), "-9223372036854775808"},
        {PyValue::from_float(0.1), "0.1"},
        {PyValue::from_float(2.0), "2.0"},
        {PyValue::from_float(-0.0), "0.0"},
        {PyValue::from_float(nan), "null"},
        {PyValue::from_float(inf), "null"},
        {PyValue::from_float(-inf), "null"},
        {PyValue::from_complex(1, inf), R"({"re":1.0,"im":null})"},
        {PyValue::from_complex(-0.0, -2.5), R"({"re":0.0,"im":-2.5})"},
        {PyValue::from_complex(nan, 0), R"({"re":null,"im":0.0})"},
        {Q(1, 3), "0.3333333333333333"},
        {Q(-7, 2), "-3.5"},
        {Q(0, 1), "0.0"},
        {new_str("a \"q\"\n"), R"("a \"q\"\n")"},
        {mpf_from(0.1, 200), "0.1"},
        {mpf_from(-0.0, 100), "0.0"},
        {mpf_nan(), "null"},
        {make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); }), "null"},
        {PyValue::adopt(Tag::Pattern, new PatternObject), "null"},
        {PyValue::adopt(Tag::Match, new MatchObject), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_text(c.v), c.json) << repr_value(c.v);
}

TEST(ValueToJson, ANumberIsTheShortestTextOfTheSameDouble) {
    // A Fraction far beyond the double range and one that needs every digit.
    EXPECT_EQ(json_text(new_fraction(Rational(mpz_pow(10, 400)))), "null");
    const Json third = value_to_json(Q(1, 3));
    ASSERT_TRUE(third.is_number());
    // Exact equality is meant: the text must read back as the very double that 1.0 / 3.0 gives,
    // not merely one near it.
    EXPECT_EQ(json_number_f64(third.number_text()), 1.0 / 3.0);
    EXPECT_EQ(json_text(PyValue::from_float(5e-324)), json_number_text(5e-324));
}

TEST(ValueToJson, BigIntsKeepEveryDigitUpToTheLimit) {
    // 2^100 does not fit in 64 bits. Its 31 digits must come out in full, not as a rounded or
    // exponent form.
    const Json two_100 = value_to_json(new_bigint(mpz_class(1) << 100));
    ASSERT_TRUE(two_100.is_number());
    EXPECT_EQ(two_100.number_text(), "1267650600228229401496703205376");

    // 10^4300 - 1 is 4300 nines, the longest integer still written as a number. The minus sign
    // does not count towards the limit.
    const Json nines = value_to_json(new_bigint(-(mpz_pow(10, 4300) - 1)));
    ASSERT_TRUE(nines.is_number());
    EXPECT_EQ(nines.number_text(), "-" + std::string(4300, '9'));

    // One more than the nines above has 4301 digits and becomes null, not a shortened number.
    // 2^20000, with 6021 digits, is far over.
    EXPECT_TRUE(value_to_json(new_bigint(mpz_pow(10, 4300))).is_null());
    EXPECT_TRUE(value_to_json(new_bigint(-(mpz_class(1) << 20000))).is_null());
}

TEST(ValueToJson, Sequences) {
    const PyValue one = PyValue::from_int(1);
    EXPECT_EQ(json_text(new_list({})), "[]");
    EXPECT_EQ(json_text(new_list({one, new_str("a"), PyValue::from_float(nan)})), R"([1,"a",null])");
    EXPECT_EQ(json_text(new_tuple({one, new_tuple({})})), "[1,[]]");
    // The members keep the order in which the set was given them, "b" before 1.
    EXPECT_EQ(json_text(new_set({new_str("b"), one})), R"(["b",1])");
    EXPECT_EQ(json_text(new_list({new_dict({{one, new_list({PyValue()})}})})), R"([{"1":[null]}])");
}

TEST(ValueToJson, DictKeysAreDisplayTextsAndTheLaterValueWins) {
    const PyValue one = PyValue::from_int(1);
    struct Case {
        PyValue dict;
        const char* json;
    };
    // In the third case the int key 1 opens member "1", key 2 follows, and the str key "1" then
    // replaces "a" by "b" without moving the member. The last case needs the j delimiter because
    // the tuple key's text ends in a parenthesis and a quote, which would close a plain raw
    // string.
    const Case cases[] = {
        {new_dict({}), "{}"},
        {new_dict({{one, new_str("a")}, {new_str("1"), new_str("b")}}), R"({"1":"b"})"},
        // The merged member stays where the first of its keys put it.
        {new_dict({{one, new_str("a")}, {PyValue::from_int(2), new_str("x")}, {new_str("1"), new_str("b")}}),
         R"({"1":"b","2":"x"})"},
        // Keys as Python's str shows them: a str without quotes, a Fraction as n/d, a float and a
        // tuple by repr; the Fraction 1/1 and the int 1 meet in one member.
        {new_dict({{new_str("it's"), one},
                   {Q(3, 4), one},
                   {PyValue::from_float(1.0), one},
                   {new_tuple({one, new_str("a")}), one},
                   {Q(1, 1), new_str("f")},
                   {PyValue(), one},
                   {one, new_str("i")}}),
         R"j({"it's":1,"3/4":1,"1.0":1,"(1, 'a')":1,"1":"i","None":1})j"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_text(c.dict), c.json) << repr_value(c.dict);
}

TEST(ValueToJson, ExpressionsAreNumbersWhenTheyHaveAValue) {
    const Expr x = Expr::symbol("x");
    const Json pi = value_to_json(value_from_expr(Expr::pi()));
    ASSERT_TRUE(pi.is_number());
    EXPECT_EQ(pi.number_text(), "3.141592653589793");
    EXPECT_EQ(json_text(value_from_expr(Expr::number(Rational(-1, 2)))), "-0.5");
    // The integer 0 as an expression gives 0.0, unlike a plain int: expressions are written by
    // their double value.
    EXPECT_EQ(json_text(value_from_expr(Expr::integer(0))), "0.0");

    // A free symbol has no numeric value, so the expression's text is written as a JSON string.
    EXPECT_EQ(json_text(value_from_expr(x)), R"("x")");
    EXPECT_EQ(json_text(value_from_expr(Expr::add_node({x, Expr::integer(1)}))), R"("x + 1")");
    // No double value at all: the expression's text.
    EXPECT_EQ(json_text(value_from_expr(Expr::complex_infinity())), R"("zoo")");

    // The zero coefficient leaves no term in the text.
    Poly p{{Rational(1), Rational(0), Rational(1)}, Rc<std::string>::make("x"), std::nullopt};
    EXPECT_EQ(json_text(value_from_poly(p)), R"("x**2 + 1")");
    Poly constant{{Rational(3)}, Rc<std::string>::make("x"), std::nullopt};
    EXPECT_EQ(json_text(value_from_poly(constant)), R"("3")");  // a polynomial is always text
}

TEST(ValueToJson, ContainersHoldingThemselvesEndInNull) {
    const PyValue list = new_list({PyValue::from_int(1)});
    // The list now holds itself as its second item. Conversion writes null where the list is met
    // again inside itself, so it ends.
    list.as_seq().items.push_back(list);
    EXPECT_EQ(json_text(list), "[1,null]");
    const PyValue dict = new_dict({});
    // Here the cycle passes through a tuple: the tuple is still written as an array, and only the
    // dict inside it becomes null.
    dict.as_dict().entries.emplace_back(new_str("me"), new_tuple({dict}));
    EXPECT_EQ(json_text(dict), R"({"me":[null]})");
    // Takes both cycles apart, so that neither container still holds itself when the test ends.
    list.as_seq().items.pop_back();
    dict.as_dict().entries.clear();

    // The same list twice is not a cycle.
    const PyValue inner = new_list({PyValue::from_int(2)});
    // A check that remembered each container already seen, and not just those still open, would
    // write null for the second one.
    EXPECT_EQ(json_text(new_list({inner, inner})), "[[2],[2]]");
}

TEST(ValueToJson, ReadingAContainerBeingWrittenStops) {
    const PyValue list = new_list({});
    const PyValue dict = new_dict({});
    // Both borrows last until the end of the test, so they are held during the conversions below.
    // The containers are empty, so the stop comes from the borrow and not from an item; the list
    // is also reached through a tuple.
    WriteBorrow writing_list(list.as_seq().borrow);
    WriteBorrow writing_dict(dict.as_dict().borrow);
    EXPECT_THROW(value_to_json(new_tuple({list})), AbnormalStop);
    EXPECT_THROW(value_to_json(dict), AbnormalStop);
}

// ---- arg_to_value ----------------------------------------------------------------------------

TEST(ArgToValue, EachKindOfInput) {
    // The tag tells a float from an int: 2.0 must stay a Float although it is a whole number.
    EXPECT_EQ(arg_to_value(Arg::number(2.0)).tag(), Tag::Float);
    EXPECT_EQ(repr_value(arg_to_value(Arg::number(2.0))), "2.0");
    EXPECT_EQ(arg_to_value(Arg::integer(2)).tag(), Tag::Int);
    EXPECT_EQ(repr_value(arg_to_value(Arg::integer(INT64_MIN))), "-9223372036854775808");
    EXPECT_EQ(repr_value(arg_to_value(Arg::text("it's"))), "\"it's\"");
    EXPECT_EQ(arg_to_value(Arg::boolean(true)).tag(), Tag::Bool);
    EXPECT_EQ(repr_value(arg_to_value(Arg::boolean(false))), "False");
    // Negative zero keeps its sign here, unlike on the way to JSON.
    EXPECT_EQ(repr_value(arg_to_value(Arg::vector({1.0, -0.0, 2.5}))), "[1.0, -0.0, 2.5]");
    EXPECT_EQ(repr_value(arg_to_value(Arg::vector({}))), "[]");
    // Rows may differ in length, and an empty row stays as an empty list.
    EXPECT_EQ(repr_value(arg_to_value(Arg::matrix({{1.0, 2.0}, {}, {3.0}}))), "[[1.0, 2.0], [], [3.0]]");

    // An edge without a weight becomes a pair, not a triple ending in None; a weight is added as a
    // third item and stays a Float.
    const PyValue edges = arg_to_value(Arg::edges({{"a", "b", std::nullopt}, {"b", "c", 2.0}}));
    EXPECT_EQ(repr_value(edges), "[('a', 'b'), ('b', 'c', 2.0)]");
    ASSERT_EQ(edges.tag(), Tag::List);
    EXPECT_EQ(edges.as_seq().items[0].tag(), Tag::Tuple);
    EXPECT_EQ(edges.as_seq().items[1].as_seq().items[2].tag(), Tag::Float);
}

TEST(ArgToValue, RowsAreSeparateLists) {
    // Each row is its own list: changing one row's list must not show in another.
    const PyValue m = arg_to_value(Arg::matrix({{1.0}, {1.0}}));
    const auto& rows = m.as_seq().items;
    ASSERT_EQ(rows.size(), 2u);
    // Both rows hold the same 1.0, so comparing contents would prove nothing; the heap objects
    // themselves must differ.
    EXPECT_NE(rows[0].heap(), rows[1].heap());
}

}  // namespace
}  // namespace vel

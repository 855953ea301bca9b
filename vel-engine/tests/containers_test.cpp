/*
 * Checks how script values behave under subscripting, item assignment, iteration, calls and truth
 * tests, and how errors are written out. The tests build small values, run an operation and
 * compare the resulting value, its repr, or the kind and message of the error. Lists are shared
 * through handles, so a change made under one name shows under another, and a borrow on the list
 * stops reads during a write. Script settings are held per thread, so a test that changes them has
 * to put them back for the tests that follow.
 */
#include "runtime_values.hpp"

#include <thread>

namespace vel {
namespace {

using namespace test;

TEST(Subscript, SequencesAndStrings) {
    PyValue xs = L({I(10), I(20), I(30)});
    EXPECT_EQ(subscript(xs, I(-1))->as_int(), 30);
    // A bool counts as an integer, so true reads position 1.
    EXPECT_EQ(subscript(xs, B(true))->as_int(), 20);
    EXPECT_TRUE(is_error(subscript(xs, I(-4)), ErrorKind::Index));
    EXPECT_TRUE(is_error(subscript(xs, I(3)), ErrorKind::Index));
    // A whole float is still no list position, although the same 1.0 does find the key 1 in a
    // dict.
    EXPECT_TRUE(is_error(subscript(xs, F(1.0)), ErrorKind::Type, "an integer is required"));
    EXPECT_TRUE(is_error(subscript(xs, Pow2(70)), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    EXPECT_TRUE(is_error(subscript(xs, T({I(0)})), ErrorKind::Type, "an integer is required"));
    EXPECT_EQ(subscript(T({S("a")}), I(0))->as_str(), "a");
    EXPECT_EQ(subscript(S("h\xC3\xA9llo"), I(1))->as_str(), "\xC3\xA9");  // characters, not bytes
    EXPECT_EQ(subscript(S("h\xC3\xA9llo"), I(-1))->as_str(), "o");
    // The text has 6 bytes but 5 characters, so position 5 is already past the end.
    EXPECT_TRUE(is_error(subscript(S("h\xC3\xA9llo"), I(5)), ErrorKind::Index));
    EXPECT_TRUE(is_error(subscript(I(5), I(0)), ErrorKind::Type, "object is not subscriptable"));
    EXPECT_TRUE(is_error(subscript(Set({I(1)}), I(0)), ErrorKind::Type, "object is not subscriptable"));
}

TEST(Subscript, DictKeysCompareByValue) {
    PyValue d = D({{I(1), S("a")}});
    EXPECT_EQ(subscript(d, F(1.0))->as_str(), "a");
    // The message is the repr of the key, which is why the string in the next check keeps its
    // quotes.
    EXPECT_TRUE(is_error(subscript(d, I(2)), ErrorKind::Key, "2"));
    EXPECT_TRUE(is_error(subscript(d, S("x")), ErrorKind::Key, "'x'"));
}

// Assigning to an existing key changes the value in place, so 'a' stays first. A new key goes to
// the end.
TEST(SetItem, DictKeepsPositionsAndListsReplace) {
    PyValue d = D({{S("a"), I(1)}, {S("b"), I(2)}});
    ASSERT_TRUE(set_item(d, S("a"), I(9)));
    ASSERT_TRUE(set_item(d, S("c"), I(3)));
    EXPECT_EQ(repr_value(d), "{'a': 9, 'b': 2, 'c': 3}");
    PyValue xs = L({I(1), I(2)});
    ASSERT_TRUE(set_item(xs, I(-1), S("z")));
    EXPECT_EQ(repr_value(xs), "[1, 'z']");
    // Position 2 equals the length. Assignment never extends a list, so this is an error and not
    // an append.
    EXPECT_TRUE(is_error(set_item(xs, I(2), I(0)), ErrorKind::Index));
    EXPECT_TRUE(is_error(set_item(xs, S("k"), I(0)), ErrorKind::Type, "an integer is required"));
    EXPECT_TRUE(is_error(set_item(T({I(1)}), I(0), I(2)), ErrorKind::Type, "object does not support item assignment"));
    EXPECT_EQ(repr_value(xs), "[1, 'z']");  // failures leave the list as it was
}

TEST(Containers, ListsAreSharedByEveryHolder) {
    PyValue a = L({I(1)});
    PyValue b = a;
    ASSERT_TRUE(set_item(b, I(0), I(5)));
    EXPECT_EQ(subscript(a, I(0))->as_int(), 5);
}

// The iterator from iter_value looks at the list again at each step, while iter_items returns a
// finished vector of the elements.
TEST(Iteration, LiveListSeesAppendsSnapshotsDoNot) {
    PyValue xs = L({I(1), I(2)});
    auto it = iter_value(xs);
    ASSERT_TRUE(it);
    std::vector<std::int64_t> seen;
    while (auto v = iter_next(*it)) {
        seen.push_back(v->as_int());
        // Adds once only. Adding a new value on each pass would keep the loop from ending.
        if (seen.size() == 1) {
            PyValue three = I(3);
            // This write can succeed only if the iterator holds no borrow on the list between
            // steps.
            ASSERT_TRUE(call_method(xs, "add", std::span(&three, 1)));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));

    PyValue d = D({{S("k1"), I(1)}, {S("k2"), I(2)}});
    // Iterating a dict gives its keys, and iterating a string gives characters: the 3 bytes below
    // make 2 items.
    auto keys = iter_items(d);
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_EQ((*keys)[1].as_str(), "k2");
    auto chars = iter_items(S("a\xC3\xA9"));
    ASSERT_EQ(chars->size(), 2u);
    EXPECT_EQ((*chars)[1].as_str(), "\xC3\xA9");
    EXPECT_TRUE(is_error(iter_items(I(5)), ErrorKind::Type, "object is not iterable"));
    EXPECT_TRUE(is_error(iter_value(None()), ErrorKind::Type, "object is not iterable"));
}

TEST(Calls, FunctionsAndKeywords) {
    PyValue add_one = make_function([](std::span<const PyValue> args) -> PyResult {
        // The span may be empty, so this has to be tested before args[0] is read.
        if (args.empty()) return PyValue();
        return PyValue::from_int(args[0].as_int() + 1);
    });
    PyValue arg = I(41);
    EXPECT_EQ(call_value(add_one, std::span(&arg, 1))->as_int(), 42);
    EXPECT_TRUE(call_value(add_one, {})->is(Tag::None));
    EXPECT_TRUE(is_error(call_value(I(3), {}), ErrorKind::Type, "object is not callable"));

    KeywordList kw;
    // Both pairs named 'a' reach the list in this step, so any check for repeated keywords has to
    // happen elsewhere.
    ASSERT_TRUE(unpack_kwargs(kw, D({{S("a"), I(1)}, {S("a"), I(2)}})));
    EXPECT_EQ(kw.size(), 2u);  // duplicates are not merged
    EXPECT_TRUE(is_error(unpack_kwargs(kw, L({})), ErrorKind::Type, "argument after ** must be a mapping"));
    // The refused list left the two earlier entries in place.
    EXPECT_EQ(kw.size(), 2u);
}

// A number is false only when it equals zero, so -0.0 is false and NaN is true, and a complex
// value with a NaN part is true as well. Containers go by whether they are empty and not by
// content, so [0] is true. A symbol is true because it is not the literal zero.
TEST(Truthiness, ByKind) {
    struct Case {
        PyValue v;
        bool truth;
    } cases[] = {
        {None(), false},       {F(NAN), true},       {F(-0.0), false},     {C(0, NAN), true},
        {C(0, 0), false},      {Q(0, 1), false},     {Q(1, 3), true},      {T({}), false},
        {L({I(0)}), true},     {D({}), false},       {S(""), false},       {Pow2(80), true},
        {value_from_expr(Expr::integer(0)), false},  {value_from_expr(Expr::symbol("x")), true},
        {make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); }), true},
    };
    for (const auto& c : cases) EXPECT_EQ(truthy(c.v), c.truth) << repr_value(c.v);
}

TEST(Borrows, ReadingWhileWritingIsADefect) {
    PyValue xs = L({I(1)});
    // Held until the end of the test, so truthy meets an open write when it tries to read the
    // list. The conflict is thrown as AbnormalStop and is not returned as a PyError that a script
    // could receive.
    WriteBorrow writing(xs.as_seq().borrow);
    EXPECT_THROW((void)truthy(xs), AbnormalStop);
}

TEST(ThreadState, EachThreadStartsFresh) {
    // Set to values other than the defaults, so that a thread which inherited them would be
    // noticed.
    script_thread_state.working_precision = 200;
    script_thread_state.step_limit = 7;
    ScriptThreadState seen;
    // The new thread copies its own state into seen. The join must finish before seen is read, or
    // the two threads would race on it.
    std::thread([&] { seen = script_thread_state; }).join();
    EXPECT_EQ(seen.working_precision, 53u);
    EXPECT_EQ(seen.step_count, 0u);
    EXPECT_EQ(seen.step_limit, UINT64_MAX);
    EXPECT_FALSE(seen.limit_hit);
    // Without this reset, later tests on this thread would run with a step limit of 7.
    script_thread_state = ScriptThreadState();
}

TEST(Errors, DiagnosticText) {
    EXPECT_EQ((PyError{ErrorKind::Value, "math domain error"}.diagnostic()), "Value(\"math domain error\")");
    // An empty message leaves out the parentheses and quotes altogether.
    EXPECT_EQ((PyError{ErrorKind::ZeroDivision, ""}.diagnostic()), "ZeroDivision");
    EXPECT_EQ((PyError{ErrorKind::Type, "a \"q\"\n"}.diagnostic()), "Type(\"a \\\"q\\\"\\n\")");
    // Letters of any script and the single quote stand as they are; controls, combining
    // marks and separators other than the blank are written as code points.
    const std::string message = std::string("it's \u00e9\u03b2 ") + "\x01\x7f" + "\u0085e\u0301\u00a0";
    EXPECT_EQ((PyError{ErrorKind::Value, message}.diagnostic()),
              "Value(\"it's \u00e9\u03b2 \\u{1}\\u{7f}\\u{85}e\\u{301}\\u{a0}\")");
}

}  // namespace
}  // namespace vel

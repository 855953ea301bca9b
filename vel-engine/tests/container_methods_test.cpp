// The methods of list, tuple, dict and set.
#include "runtime_values.hpp"

#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// A call on a fresh receiver: its result and the receiver afterwards, both as repr.
struct Case {
    // A fresh container for its row. The row is const, but a call can still change the container
    // this value refers to, which is why the state afterwards is read from this same field.
    PyValue receiver;
    std::string name;
    std::vector<PyValue> args;
    // A string result keeps its quotes, as in 'x'. An error with a message reads like Key("'b'"),
    // and one without a message is its bare kind, as in Index.
    std::string want;   // repr of the result, or the error's diagnostic
    // In the failing rows this equals the starting content, so a method that fails after writing
    // part of its change is caught here.
    std::string after;  // repr of the receiver after the call
};

// Runs each row as one call followed by one look at the receiver. The checks are EXPECT rather
// than ASSERT, so one failing row does not hide the ones after it.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Built before the call, because the call may change the receiver that the label is made
        // from.
        const std::string label = method_label(c.receiver, c.name, c.args);
        EXPECT_EQ(method_outcome(c.receiver, c.name, c.args), c.want) << label;
        // Must come after the call above. The text is printed for any mismatch, so it also appears
        // when an expected change did not happen.
        EXPECT_EQ(repr_value(c.receiver), c.after) << label << " changed its receiver";
    }
}

// ---- the two methods the model's procedures call --------------------------------------

TEST(DictGet, KeyAndDefault) {
    // A default is returned but never stored: the receiver reads the same after each row. Key
    // equality crosses the number kinds, so 1.0 finds 1 and 1 finds True, but it does not cross
    // from numbers to strings.
    check_cases({
        {D({{S("a"), I(1)}}), "get", {S("b"), I(0)}, "0", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "get", {S("b")}, "None", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "get", {S("a")}, "1", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "get", {S("a"), I(0)}, "1", "{'a': 1}"},
        {D({{S("a"), None()}}), "get", {S("a"), I(0)}, "None", "{'a': None}"},  // a stored None is found
        {D({{I(1), S("x")}}), "get", {F(1.0)}, "'x'", "{1: 'x'}"},            // keys compare by value
        {D({{B(true), S("x")}}), "get", {I(1)}, "'x'", "{True: 'x'}"},
        {D({{S("1"), S("x")}}), "get", {I(1), S("none")}, "'none'", "{'1': 'x'}"},
        {D({{I(1), S("x")}}), "get", {S("1")}, "None", "{1: 'x'}"},
        {D({{T({I(1), I(2)}), S("pair")}}), "get", {T({I(1), I(2)})}, "'pair'", "{(1, 2): 'pair'}"},
        {D({{S("k"), I(1)}, {F(2.0), I(2)}}), "get", {I(2)}, "2", "{'k': 1, 2.0: 2}"},
        {D({}), "get", {S("a"), I(1), I(2)}, "1", "{}"},  // a third argument is ignored
        {D({}), "get", {}, R"(Type("get() missing an argument"))", "{}"},
    });
}

// Compares the payload's identity, since the repr of a copy would look just the same as that of
// the original.
TEST(DictGet, ReturnsTheStoredValueShared) {
    // A container value comes back as the same payload (a shallow copy of the value).
    PyValue inner = L({I(1)});
    PyValue d = D({{S("xs"), inner}});
    // The vector is a temporary that lives to the end of the statement, so the arguments outlast
    // the call.
    PyResult got = call_method(d, "get", std::vector<PyValue>{S("xs")});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->heap(), inner.heap());
}

// The order comes from insertion and not from the keys, so the dict built with 'b' first lists 'b'
// first. An argument given to items is ignored.
TEST(DictItems, PairsInInsertionOrder) {
    check_cases({
        {D({{S("a"), I(1)}, {S("b"), I(2)}}), "items", {}, "[('a', 1), ('b', 2)]", "{'a': 1, 'b': 2}"},
        {D({{S("b"), I(2)}, {S("a"), I(1)}}), "items", {}, "[('b', 2), ('a', 1)]", "{'b': 2, 'a': 1}"},
        {D({}), "items", {}, "[]", "{}"},
        {D({{S("a"), I(1)}}), "items", {I(9)}, "[('a', 1)]", "{'a': 1}"},
    });
    // A new list of new tuples: changing it leaves the dict alone.
    PyValue d = D({{S("a"), I(1)}});
    PyResult items = call_method(d, "items", {});
    // The result is tested before it is dereferenced, and ASSERT ends the test here so that the
    // element access below never runs on a failed call or another kind of value.
    ASSERT_TRUE(items && items->is(Tag::List));
    ASSERT_TRUE(items->as_seq().items[0].is(Tag::Tuple));
    // Clearing the returned list would empty the dict too if the list were only a view of its
    // entries.
    ASSERT_TRUE(call_method(*items, "clear", {}));
    EXPECT_EQ(repr_value(d), "{'a': 1}");
}

// ---- dict --------------------------------------------------------------------------------

TEST(DictMethods, PopKeysCopyClear) {
    // The default of pop matters only when the key is missing: popping 'b' with a None default
    // gives None, while popping 'a' gives the stored 1. The Key error carries the repr of the key,
    // so a string keeps its quotes and 7 does not. Removing an entry leaves the others in order.
    check_cases({
        {D({{S("a"), I(1)}, {S("b"), I(2)}, {S("c"), I(3)}}), "pop", {S("b")}, "2", "{'a': 1, 'c': 3}"},
        {D({{S("a"), I(1)}}), "pop", {S("b")}, R"(Key("'b'"))", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "pop", {S("b"), None()}, "None", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "pop", {S("a"), None()}, "1", "{}"},
        {D({{I(1), S("x")}}), "pop", {F(1.0)}, "'x'", "{}"},
        {D({{I(1), S("x")}}), "pop", {I(7)}, R"(Key("7"))", "{1: 'x'}"},
        {D({}), "pop", {}, R"(Type("pop() missing an argument"))", "{}"},
        {D({{S("a"), I(1)}, {I(2), I(3)}}), "keys", {}, "['a', 2]", "{'a': 1, 2: 3}"},
        {D({}), "keys", {}, "[]", "{}"},
        {D({{S("a"), I(1)}}), "copy", {}, "{'a': 1}", "{'a': 1}"},
        {D({{S("a"), I(1)}}), "clear", {}, "None", "{}"},
    });
}

// The handle to the inner list stays in a variable so that the list can be changed later without
// going through either dict.
TEST(DictMethods, CopyIsShallowAndSeparate) {
    PyValue inner = L({I(1)});
    PyValue d = D({{S("xs"), inner}});
    PyValue copy = *call_method(d, "copy", {});
    // Removes the entry from the copy only. If both dicts used one entry table, the next check
    // would see an empty dict.
    ASSERT_TRUE(call_method(copy, "pop", std::vector<PyValue>{S("xs")}));
    EXPECT_EQ(repr_value(d), "{'xs': [1]}");  // the copy has entries of its own
    // A second copy is needed because the first has just lost its only entry.
    PyValue d2 = *call_method(d, "copy", {});
    ASSERT_TRUE(call_method(inner, "add", std::vector<PyValue>{I(2)}));
    EXPECT_EQ(repr_value(d2), "{'xs': [1, 2]}");  // but shares the values
}

// ---- list and tuple ---------------------------------------------------------------------

TEST(SequenceMethods, IndexAndCount) {
    // Both methods compare by value: index(2) stops at 2.0, and count(1) finds 3 matches in (True,
    // 1.0, 1). The string '1' is not a match for 1, and the list [1] is not equal to the tuple
    // (1,). The Value error uses the word list for a tuple receiver as well.
    check_cases({
        {L({I(1), I(2), I(1)}), "index", {I(1)}, "0", "[1, 2, 1]"},
        {L({I(1), F(2.0)}), "index", {I(2)}, "1", "[1, 2.0]"},
        {T({I(1), I(2)}), "index", {I(5)}, R"(Value("5 is not in list"))", "(1, 2)"},
        {L({S("a")}), "index", {S("b")}, R"(Value("'b' is not in list"))", "['a']"},
        {L({}), "index", {}, R"(Type("index() missing an argument"))", "[]"},
        {T({}), "count", {}, R"(Type("count() missing an argument"))", "()"},
        {L({I(1), I(2), I(1), S("1")}), "count", {I(1)}, "2", "[1, 2, 1, '1']"},
        {T({B(true), F(1.0), I(1)}), "count", {I(1)}, "3", "(True, 1.0, 1)"},
        {L({L({I(1)}), T({I(1)})}), "count", {L({I(1)})}, "1", "[[1], (1,)]"},
        {T({I(1), I(2)}), "index", {I(2), I(0)}, "1", "(1, 2)"},  // no start argument: ignored
    });
}

// For a list of length 3 the valid positions are -3 to 2. A negative one has the length added, so
// -3 becomes 0, while -4 becomes -1 and is an Index error, just as 3 is.
TEST(ListMethods, Pop) {
    // A bool counts as an integer, so true removes position 1. A float is refused even when it is
    // whole. INT64_MIN checks the far end of the range, where negating the index would overflow.
    check_cases({
        {L({I(1), I(2), I(3)}), "pop", {}, "3", "[1, 2]"},
        {L({I(1), I(2), I(3)}), "pop", {I(-1)}, "3", "[1, 2]"},
        {L({I(1), I(2), I(3)}), "pop", {I(0)}, "1", "[2, 3]"},
        {L({I(1), I(2), I(3)}), "pop", {B(true)}, "2", "[1, 3]"},
        {L({I(1), I(2), I(3)}), "pop", {I(-3)}, "1", "[2, 3]"},
        {L({I(1), I(2), I(3)}), "pop", {I(-4)}, "Index", "[1, 2, 3]"},
        {L({I(1), I(2), I(3)}), "pop", {I(3)}, "Index", "[1, 2, 3]"},
        {L({I(1)}), "pop", {I(INT64_MIN)}, "Index", "[1]"},
        {L({I(1)}), "pop", {F(0.0)}, R"(Type("an integer is required"))", "[1]"},
        {L({I(1)}), "pop", {Pow2(64)}, R"(Unsupported("an integer beyond 64 bits"))", "[1]"},
        {L({}), "pop", {}, "Index", "[]"},
        {L({}), "pop", {S("x")}, "Index", "[]"},  // an empty list fails before its argument is read
    });
}

// On a list, add appends only when no equal element is present. Adding 1.0 to [1] therefore
// changes nothing and the stored 1 stays an integer, while '1' is a different value and goes to
// the end.
TEST(ListMethods, AddCopyClear) {
    check_cases({
        {L({I(1), I(2)}), "add", {I(2)}, "None", "[1, 2]"},
        {L({I(1), I(2)}), "add", {I(3)}, "None", "[1, 2, 3]"},
        {L({I(1)}), "add", {F(1.0)}, "None", "[1]"},
        {L({I(1)}), "add", {S("1")}, "None", "[1, '1']"},
        {L({}), "add", {}, R"(Type("add() missing an argument"))", "[]"},
        {L({I(1), S("a")}), "copy", {}, "[1, 'a']", "[1, 'a']"},
        {L({I(1), S("a")}), "clear", {}, "None", "[]"},
    });
}

// Copying a PyValue copies a handle to the same list, whereas the copy method makes a list of its
// own. The calls alternate between the two names to show that changes travel both ways.
TEST(ListMethods, ChangesAreSeenByEveryHolder) {
    PyValue xs = L({I(1), I(2), I(3)});
    PyValue alias = xs;
    EXPECT_EQ(method_outcome(alias, "pop", {I(0)}), "1");
    EXPECT_EQ(repr_value(xs), "[2, 3]");
    EXPECT_EQ(method_outcome(xs, "add", {I(4)}), "None");
    EXPECT_EQ(repr_value(alias), "[2, 3, 4]");
    // Taken before the clear, so that it shows whether the copy has storage of its own.
    PyValue copy = *call_method(xs, "copy", {});
    // The clear has to empty the shared list in place. Giving xs a new empty list would leave
    // alias with its old elements.
    EXPECT_EQ(method_outcome(xs, "clear"), "None");
    EXPECT_EQ(repr_value(alias), "[]");
    EXPECT_EQ(repr_value(copy), "[2, 3, 4]");
}

TEST(ListMethods, ContainerAsItsOwnArgument) {
    // The scan reads the list (comparing it with its own elements) before the write; a
    // read borrow still held at the write would stop the computation.
    PyValue inner = L({I(1)});
    PyValue xs = L({inner});
    // The scan compares the element [1] with the whole list [[1]]. They differ, so the call ends
    // in an ordinary Value error.
    EXPECT_EQ(method_outcome(xs, "index", {xs}), R"(Value("[[1]] is not in list"))");
    EXPECT_EQ(method_outcome(xs, "count", {xs}), "0");
    // This is a separate list with the same content as the element. Equality goes by content and
    // not by identity, so nothing is appended.
    EXPECT_EQ(method_outcome(xs, "add", {L({I(1)})}), "None");  // equal to the element there
    EXPECT_EQ(repr_value(xs), "[[1]]");
    PyValue d = D({{S("a"), I(1)}});
    // A dict is accepted as a key to look up. It equals no key here, so pop gives its default and
    // get gives None, with no type error.
    EXPECT_EQ(method_outcome(d, "pop", {d, S("none")}), "'none'");
    EXPECT_EQ(method_outcome(d, "get", {d}), "None");
}

// ---- set ---------------------------------------------------------------------------------

TEST(SetMethods, AddRemoveDiscardPop) {
    // Membership goes by equality, so adding 2.0 to {1, 2} keeps the 2 already there, and even a
    // list can be a member. A missing member is an error for remove but not for discard. An
    // argument to pop, copy or clear that cannot be iterated is refused before anything changes,
    // while pop takes an empty list and goes on to remove 1.
    check_cases({
        {Set({I(1), I(2)}), "add", {I(3)}, "None", "{1, 2, 3}"},
        {Set({I(1), I(2)}), "add", {F(2.0)}, "None", "{1, 2}"},
        {Set({}), "add", {}, R"(Type("add() missing an argument"))", "set()"},
        {Set({I(1)}), "add", {L({I(1)})}, "None", "{1, [1]}"},  // the argument itself, not its items
        {Set({I(1), I(2), I(3)}), "remove", {I(2)}, "None", "{1, 3}"},
        {Set({I(1)}), "remove", {I(9)}, R"(Key("9"))", "{1}"},
        {Set({I(1)}), "remove", {S("x")}, R"(Key("'x'"))", "{1}"},
        {Set({}), "remove", {}, R"(Type("remove() missing an argument"))", "set()"},
        {Set({I(1), I(2)}), "discard", {I(1)}, "None", "{2}"},
        {Set({I(1)}), "discard", {I(9)}, "None", "{1}"},
        {Set({}), "discard", {}, R"(Type("discard() missing an argument"))", "set()"},
        {Set({I(3), I(1), I(2)}), "pop", {}, "3", "{1, 2}"},  // the first in insertion order
        {Set({}), "pop", {}, R"(Key("'pop from an empty set'"))", "set()"},
        {Set({I(1)}), "pop", {I(5)}, R"(Type("object is not iterable"))", "{1}"},
        {Set({I(1)}), "pop", {L({})}, "1", "set()"},
        {Set({I(1), I(2)}), "copy", {}, "{1, 2}", "{1, 2}"},
        {Set({I(1)}), "copy", {I(5)}, R"(Type("object is not iterable"))", "{1}"},
        {Set({I(1), I(2)}), "clear", {}, "None", "set()"},
        {Set({I(1), I(2)}), "clear", {I(5)}, R"(Type("object is not iterable"))", "{1, 2}"},
    });
}

// Members of the receiver come first in their own order, followed by new ones in the order they
// are met: {2, 1} with [3, 3] and "ab" gives {2, 1, 3, 'a', 'b'}. An intersection also follows the
// receiver, so {3, 1, 2} with [2, 3, 9] gives {3, 2}.
TEST(SetMethods, AlgebraKeepsMemberOrder) {
    // When a later argument of update fails, nothing from the earlier ones is kept: {1} does not
    // gain the 2. For symmetric_difference, repeats in the argument count once, so [2, 3, 3]
    // against {1, 2} gives {1, 3}. Its second argument must be iterable but does not affect the
    // result: with [5] and [1] the member 1 stays.
    check_cases({
        {Set({I(1), I(2)}), "union", {L({I(2), I(3)}), T({I(4), I(1)})}, "{1, 2, 3, 4}", "{1, 2}"},
        {Set({I(2), I(1)}), "union", {L({I(3), I(3)}), S("ab")}, "{2, 1, 3, 'a', 'b'}", "{2, 1}"},
        {Set({I(1)}), "union", {}, "{1}", "{1}"},
        {Set({I(1)}), "union", {D({{I(5), I(6)}})}, "{1, 5}", "{1}"},  // a dict gives its keys
        {Set({I(1)}), "union", {I(5)}, R"(Type("object is not iterable"))", "{1}"},
        {Set({I(1), I(2)}), "update", {L({I(2), I(3)}), T({I(4), I(1)})}, "None", "{1, 2, 3, 4}"},
        {Set({I(1)}), "update", {}, "None", "{1}"},
        {Set({I(1)}), "update", {L({I(2)}), I(5)}, R"(Type("object is not iterable"))", "{1}"},
        {Set({I(3), I(1), I(2)}), "intersection", {L({I(2), I(3), I(9)})}, "{3, 2}", "{3, 1, 2}"},
        {Set({I(1), I(2), I(3)}), "intersection", {}, "{1, 2, 3}", "{1, 2, 3}"},
        {Set({I(1), I(2), I(3)}), "intersection", {L({I(1), I(2)}), T({I(2), I(3)})}, "{2}", "{1, 2, 3}"},
        {Set({I(1), I(2), I(3)}), "intersection_update", {L({F(3.0), I(1)})}, "None", "{1, 3}"},
        {Set({I(1), I(2), I(3)}), "difference", {L({I(2)}), Set({I(3)})}, "{1}", "{1, 2, 3}"},
        {Set({I(1), I(2)}), "difference", {}, "{1, 2}", "{1, 2}"},
        {Set({I(1), I(2), I(3)}), "difference_update", {L({I(1)})}, "None", "{2, 3}"},
        {Set({I(1), I(2)}), "symmetric_difference", {L({I(2), I(3), I(3)})}, "{1, 3}", "{1, 2}"},
        {Set({I(1), I(2)}), "symmetric_difference", {L({I(5)}), I(7)}, R"(Type("object is not iterable"))", "{1, 2}"},
        {Set({I(1), I(2)}), "symmetric_difference", {L({I(5)}), L({I(1)})}, "{1, 2, 5}", "{1, 2}"},
        {Set({}), "symmetric_difference", {}, R"(Type("symmetric_difference() missing an argument"))", "set()"},
        {Set({I(1)}), "symmetric_difference", {I(3)}, R"(Type("object is not iterable"))", "{1}"},
    });
}

// The argument may be any iterable, and its order, repeats and number kinds do not matter: [2,
// 1.0, 2] is covered by {1, 2}. A string is taken as its characters, so "1" supplies '1', which is
// not the number 1.
TEST(SetMethods, Relations) {
    check_cases({
        {Set({I(1), I(2)}), "issubset", {L({I(2), I(1), I(3)})}, "True", "{1, 2}"},
        {Set({I(1), I(2)}), "issubset", {L({I(2)})}, "False", "{1, 2}"},
        {Set({}), "issubset", {L({})}, "True", "set()"},
        {Set({I(1)}), "issubset", {S("1")}, "False", "{1}"},
        {Set({I(1)}), "issubset", {}, R"(Type("issubset() missing an argument"))", "{1}"},
        {Set({I(1)}), "issubset", {I(1)}, R"(Type("object is not iterable"))", "{1}"},
        {Set({I(1), I(2)}), "issuperset", {L({I(2), F(1.0), I(2)})}, "True", "{1, 2}"},
        {Set({I(1), I(2)}), "issuperset", {L({I(3)})}, "False", "{1, 2}"},
        {Set({I(1)}), "issuperset", {L({})}, "True", "{1}"},
        {Set({I(1)}), "issuperset", {}, R"(Type("issuperset() missing an argument"))", "{1}"},
        {Set({I(1), I(2)}), "isdisjoint", {T({I(3), I(4)})}, "True", "{1, 2}"},
        {Set({I(1), I(2)}), "isdisjoint", {T({I(3), I(2)})}, "False", "{1, 2}"},
        {Set({}), "isdisjoint", {L({I(1)})}, "True", "set()"},
        {Set({I(1)}), "isdisjoint", {}, R"(Type("isdisjoint() missing an argument"))", "{1}"},
        {Set({I(1)}), "isdisjoint", {None()}, R"(Type("object is not iterable"))", "{1}"},
    });
}

// The receiver is also the argument here, so its members have to be read before the write to the
// same set begins.
TEST(SetMethods, SetAsItsOwnArgument) {
    PyValue s = Set({I(1), I(2)});
    EXPECT_EQ(method_outcome(s, "update", {s, L({I(3)})}), "None");
    EXPECT_EQ(repr_value(s), "{1, 2, 3}");
    // Each member is on both sides, so none is left in the result.
    EXPECT_EQ(method_outcome(s, "symmetric_difference", {s}), "set()");
    EXPECT_EQ(method_outcome(s, "issubset", {s}), "True");
    // Removing members while walking the same storage could skip some of them. The empty set below
    // shows that all three were removed.
    EXPECT_EQ(method_outcome(s, "difference_update", {s}), "None");
    EXPECT_EQ(repr_value(s), "set()");
    PyValue alias = s;
    // The emptied set is still the one both names share, so a member added through alias appears
    // in s.
    EXPECT_EQ(method_outcome(alias, "add", {I(7)}), "None");
    EXPECT_EQ(repr_value(s), "{7}");
}

}  // namespace
}  // namespace vel

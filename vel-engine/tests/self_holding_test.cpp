// Comparisons and scans over containers that hold themselves, and over containers nested
// past the comparison depth bound: an object equals itself without being looked into,
// and a comparison that would go on without end fails with the runtime's error instead.
#include "runtime_values.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

const std::string too_deep = R"(Other("maximum recursion depth exceeded in comparison"))";

// Two lists, two dicts and two sets that each hold themselves, alike but distinct: l and
// m are [1, <self>], d and e {1: <self>}, s and t {1, <self>}. The cycles are broken at
// the end so that the values are released.
class SelfHolding : public testing::Test {
protected:
    PyValue l = self_list(), m = self_list();
    PyValue d = self_dict(), e = self_dict();
    PyValue s = self_set(), t = self_set();

    static PyValue self_list() {
        PyValue v = L({I(1)});
        v.as_seq().items.push_back(v);
        return v;
    }
    static PyValue self_dict() {
        PyValue v = D({});
        v.as_dict().entries.emplace_back(I(1), v);
        return v;
    }
    static PyValue self_set() {
        PyValue v = Set({I(1)});
        v.as_seq().items.push_back(v);
        return v;
    }
    void TearDown() override {
        for (const PyValue* v : {&l, &m, &s, &t}) v->as_seq().items.clear();
        for (const PyValue* v : {&d, &e}) v->as_dict().entries.clear();
    }
};

struct Case {
    std::string label;
    std::function<PyResult()> run;
    std::string want;  // repr of the result, or the error's diagnostic
};

void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(outcome(c.run()), c.want) << c.label;
}

PyResult eq(const PyValue& a, const PyValue& b) { return bool_result(equal_values(a, b)); }
PyResult method(const PyValue& receiver, std::string_view name, std::vector<PyValue> args) {
    return call_method(receiver, name, args);
}

// Every answer is CPython's for the same lists and dicts.
TEST_F(SelfHolding, OneObjectIsEqualToItselfWithoutBeingLookedInto) {
    check_cases({
        {"l == l", [&] { return eq(l, l); }, "True"},
        {"d == d", [&] { return eq(d, d); }, "True"},
        {"s == s", [&] { return eq(s, s); }, "True"},
        {"[l] == [l]", [&] { return eq(L({l}), L({l})); }, "True"},
        {"(l,) == (l,)", [&] { return eq(T({l}), T({l})); }, "True"},
        {"{1: l} == {1: l}", [&] { return eq(D({{I(1), l}}), D({{I(1), l}})); }, "True"},
        {"l in l", [&] { return op_in(l, l); }, "True"},
        {"l in (l,)", [&] { return op_in(T({l}), l); }, "True"},
        {"d in {d: 1}", [&] { return op_in(D({{d, I(1)}}), d); }, "True"},
        {"s in s", [&] { return op_in(s, s); }, "True"},
        {"l.count(l)", [&] { return method(l, "count", {l}); }, "1"},
        {"l.index(l)", [&] { return method(l, "index", {l}); }, "1"},
        {"l < l", [&] { return op_lt(l, l); }, "False"},
        {"l <= l", [&] { return op_le(l, l); }, "True"},
        {"[l, 1] < [l, 2]", [&] { return op_lt(L({l, I(1)}), L({l, I(2)})); }, "True"},
        {"s < s", [&] { return op_lt(s, s); }, "False"},
        {"s <= s", [&] { return op_le(s, s); }, "True"},
        {"{d: 'x'}[d]", [&] { return subscript(D({{d, S("x")}}), d); }, "'x'"},
        {"{d: 'x'}.get(d)", [&] { return method(D({{d, S("x")}}), "get", {d}); }, "'x'"},
        {"s.issubset(s)", [&] { return method(s, "issubset", {s}); }, "True"},
        {"l - l", [&] { return op_sub(l, l); }, "set()"},
    });
}

TEST_F(SelfHolding, DistinctSelfHoldersFailAsPythonDoes) {
    check_cases({
        {"l == m", [&] { return eq(l, m); }, too_deep},
        {"d == e", [&] { return eq(d, e); }, too_deep},
        {"s == t", [&] { return eq(s, t); }, too_deep},
        {"{1: l} == {1: m}", [&] { return eq(D({{I(1), l}}), D({{I(1), m}})); }, too_deep},
        {"m in l", [&] { return op_in(l, m); }, too_deep},
        {"e in {d: 1}", [&] { return op_in(D({{d, I(1)}}), e); }, too_deep},
        {"[m].count(l)", [&] { return method(L({m}), "count", {l}); }, too_deep},
        {"l.index(m)", [&] { return method(l, "index", {m}); }, too_deep},
        {"l < m", [&] { return op_lt(l, m); }, too_deep},
        {"l <= m", [&] { return op_le(l, m); }, too_deep},
        {"(l, l) < (l, m)", [&] { return op_lt(T({l, l}), T({l, m})); }, too_deep},
        {"s < t", [&] { return op_lt(s, t); }, too_deep},
        {"compare_values(l, m)", [&] { return compare_values(l, m) ? PyResult(PyValue()) : std::unexpected(compare_values(l, m).error()); },
         too_deep},
        {"min(l, m)", [&] { return min_max(l, m, false); }, too_deep},
        {"{d: 'x'}[e]", [&] { return subscript(D({{d, S("x")}}), e); }, too_deep},
        {"{d: 'x'}.get(e)", [&] { return method(D({{d, S("x")}}), "get", {e}); }, too_deep},
        {"{d: 'x'}.pop(e)", [&] { return method(D({{d, S("x")}}), "pop", {e}); }, too_deep},
        {"l - m", [&] { return op_sub(l, m); }, too_deep},
        {"s.union(t)", [&] { return method(s, "union", {t}); }, too_deep},
        {"s.intersection(t)", [&] { return method(s, "intersection", {t}); }, too_deep},
        {"s.difference(t)", [&] { return method(s, "difference", {t}); }, too_deep},
        {"s.symmetric_difference(t)", [&] { return method(s, "symmetric_difference", {t}); }, too_deep},
        {"s.issuperset(t)", [&] { return method(s, "issuperset", {t}); }, too_deep},
        {"s.isdisjoint([t])", [&] { return method(s, "isdisjoint", {L({t})}); }, too_deep},
        {"s.discard(t)", [&] { return method(s, "discard", {t}); }, too_deep},
    });
}

// The calls that change their container leave it as it was when a comparison fails.
TEST_F(SelfHolding, AddingAContainerToItselfTakesOneComparison) {
    PyValue list = L({I(1)});
    EXPECT_EQ(outcome(method(list, "add", {list})), "None");
    EXPECT_EQ(outcome(method(list, "add", {list})), "None");  // already there: the very object
    EXPECT_EQ(repr_value(list), "[1, [...]]");
    list.as_seq().items.clear();

    EXPECT_EQ(outcome(method(s, "add", {s})), "None");
    EXPECT_EQ(repr_value(s), "{1, {...}}");
    EXPECT_EQ(outcome(method(l, "add", {m})), too_deep);
    EXPECT_EQ(outcome(method(s, "add", {t})), too_deep);
    EXPECT_EQ(outcome(method(s, "update", {L({t})})), too_deep);
    EXPECT_EQ(repr_value(l), "[1, [...]]");
    EXPECT_EQ(repr_value(s), "{1, {...}}");

    PyValue dict = D({});
    ASSERT_TRUE(set_item(dict, dict, I(1)));
    ASSERT_TRUE(set_item(dict, dict, I(2)));  // the same key: its value is replaced
    EXPECT_EQ(repr_value(dict), "{{...}: 2}");
    EXPECT_EQ(outcome(subscript(dict, dict)), "2");
    PyValue other = D({});
    ASSERT_TRUE(set_item(other, other, I(2)));
    auto failed = set_item(dict, other, I(3));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().diagnostic(), too_deep);
    EXPECT_EQ(repr_value(dict), "{{...}: 2}");
    dict.as_dict().entries.clear();
    other.as_dict().entries.clear();
}

// Nesting with no cycle at all hits the same bound, as in Python; the depth is given
// back after a failure, so the next comparison starts from the top again.
TEST(ComparisonDepth, ChainsOfListsCompareUpToTheBound) {
    auto chain = [](int n) {
        PyValue v = L({});
        for (int i = 0; i < n; ++i) v = L({v});
        return v;
    };
    const PyValue shallow_a = chain(max_compare_depth - 10), shallow_b = chain(max_compare_depth - 10);
    const PyValue deep_a = chain(max_compare_depth + 10), deep_b = chain(max_compare_depth + 10);
    EXPECT_EQ(outcome(eq(shallow_a, shallow_b)), "True");
    EXPECT_EQ(outcome(eq(deep_a, deep_b)), too_deep);
    EXPECT_EQ(outcome(op_lt(deep_a, deep_b)), too_deep);
    EXPECT_EQ(outcome(op_in(L({deep_a}), deep_b)), too_deep);
    EXPECT_EQ(outcome(eq(shallow_a, shallow_b)), "True");
    EXPECT_EQ(outcome(op_le(shallow_a, shallow_b)), "True");
    // The boolean form is for callers that never compare such values: there the failure
    // stops the computation rather than reading as "unequal".
    EXPECT_THROW(values_equal(deep_a, deep_b), AbnormalStop);
    EXPECT_TRUE(values_equal(shallow_a, shallow_b));
}

}  // namespace
}  // namespace vel

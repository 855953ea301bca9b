// Equality, ordering and membership. equal_values is the runtime's one notion of equal
// values: dict keys, set members, `in` and the ordering of sequences all rest on it, and
// nothing is ever hashed.
//
// Containers are compared element by element, and an element that is the very object it
// is compared with is equal to it without being looked into (Python's identity shortcut),
// so a list that holds itself equals itself and is found in itself. Two distinct
// containers that hold themselves would still be looked into without end, as would a
// chain of lists nested a million deep: every step into a container counts against
// max_compare_depth, and past it the comparison fails as Python's does.
#include "runtime/runtime.hpp"

#include "runtime/compare_depth.hpp"

#include <cmath>

namespace vel {

namespace {

// The kinds held as a machine integer; BigInt is left out because it must not be compared through
// a double.
bool is_small_int(const PyValue& v) { return v.is(Tag::Bool) || v.is(Tag::Int); }

bool is_float_like(const PyValue& v) { return v.is(Tag::Float) || v.is(Tag::Mpf); }

// Lists and tuples compare item by item; sets member by member, in any order.
Equality items_equal(const PyValue& a, const PyValue& b, bool as_sets) {
    // Both read borrows may fall on the same object, as when a list is compared with itself; they
    // last until the comparison returns.
    const SeqObject& x = a.as_seq();
    const SeqObject& y = b.as_seq();
    ReadBorrow rx(x.borrow);
    ReadBorrow ry(y.borrow);
    // A difference in size settles the answer before a level of depth is taken.
    if (x.items.size() != y.items.size()) return false;
    // Held until this function returns, so containers reached through the items below count on top
    // of it. The constructor counts this level first, which is why ok() is asked afterwards.
    ComparisonDepth depth;
    if (!depth.ok()) return comparison_too_deep();
    for (std::size_t i = 0; i < x.items.size(); ++i) {
        // Sets need checking one way only: with equal sizes and distinct members, finding each
        // member of x in y leaves no member of y over.
        auto same = as_sets ? contains_equal(y.items, x.items[i]) : equal_items(x.items[i], y.items[i]);
        // Returns either a failure or a plain false as it stands, so an error is never mistaken
        // for "not equal".
        if (!same || !*same) return same;
    }
    return true;
}

// Order does not matter: each entry of x is looked for among all entries of y, so the cost grows
// with the product of the sizes.
Equality dict_equal(const PyValue& a, const PyValue& b) {
    const DictObject& x = a.as_dict();
    const DictObject& y = b.as_dict();
    ReadBorrow rx(x.borrow);
    ReadBorrow ry(y.borrow);
    if (x.entries.size() != y.entries.size()) return false;
    ComparisonDepth depth;
    if (!depth.ok()) return comparison_too_deep();
    for (const auto& [key, value] : x.entries) {
        bool found = false;
        for (const auto& [k2, v2] : y.entries) {
            auto same_key = equal_items(key, k2);
            if (!same_key) return same_key;
            if (!*same_key) continue;
            auto same_value = equal_items(value, v2);
            if (!same_value) return same_value;
            // Only an entry matching in both key and value counts. An equal key with another value
            // does not stop the scan.
            if (*same_value) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// Polynomials are equal when generator, coefficients by position and the optional expression lists
// all agree. A list on one side only makes them unequal.
bool poly_equal(const Poly& p, const Poly& q) {
    if (*p.generator != *q.generator || p.coeffs.size() != q.coeffs.size()) return false;
    for (std::size_t i = 0; i < p.coeffs.size(); ++i)
        if (rational_cmp(p.coeffs[i], q.coeffs[i]) != 0) return false;
    if (p.exprs.has_value() != q.exprs.has_value()) return false;
    if (!p.exprs || p.exprs->same(*q.exprs)) return true;
    const ExprList& x = **p.exprs;
    const ExprList& y = **q.exprs;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!expr_equal(x[i], y[i])) return false;
    return true;
}

// Tries the widest kinds first: complex, then the kinds needing exact_compare, then plain ints and
// floats. Pairs that fit none of these are unequal, not an error.
bool numbers_equal(const PyValue& a, const PyValue& b) {
    if (a.is(Tag::Complex) || b.is(Tag::Complex)) {
        auto x = to_complex(a);
        auto y = to_complex(b);
        // Parts compare with ==, so a NaN part makes the pair unequal. If either side does not
        // convert, the tests below decide.
        if (x && y) return x->re == y->re && x->im == y->im;
    }
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt) || a.is(Tag::Fraction) || b.is(Tag::Fraction)) {
        auto o = exact_compare(a, b);
        // A pair that exact_compare cannot order counts as unequal.
        return o && *o == Ordering::Equal;
    }
    auto simple = [](const PyValue& v) { return is_small_int(v) || v.is(Tag::Float); };
    if (simple(a) && simple(b)) {
        // Pairs that int_pair accepts are compared as integers, because doubles would merge
        // neighbours: 9007199254740993 and 9007199254740992 become the same double.
        if (auto p = int_pair(a, b)) return p->first == p->second;
        // A failed conversion turns into NaN, which equals nothing, so the result is false.
        double x = to_float(a).value_or(std::nan(""));
        double y = to_float(b).value_or(std::nan(""));
        return x == y;
    }
    return false;
}

}  // namespace

std::unexpected<PyError> comparison_too_deep() {
    return fail(ErrorKind::Other, "maximum recursion depth exceeded in comparison");
}

// Dispatches on the pair of kinds, and the order of the tests matters: Mpf comes before the line
// that makes a Poly unequal to every other kind, so a Poly beside an Mpf goes to mpf_compare. A
// list and a tuple match no container test and end up unequal in numbers_equal.
Equality equal_values(const PyValue& a, const PyValue& b) {
    if (a.is(Tag::None)) return b.is(Tag::None);
    if (a.is(Tag::Str) && b.is(Tag::Str)) return a.as_str() == b.as_str();
    if ((a.is(Tag::List) && b.is(Tag::List)) || (a.is(Tag::Tuple) && b.is(Tag::Tuple))) return items_equal(a, b, false);
    if (a.is(Tag::Set) && b.is(Tag::Set)) return items_equal(a, b, true);
    if (a.is(Tag::Poly) && b.is(Tag::Poly)) return poly_equal(a.as_poly(), b.as_poly());
    if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) return mpf_compare(a, b) == Ordering::Equal;
    if (a.is(Tag::Poly) || b.is(Tag::Poly)) return false;
    if (a.is(Tag::Expr) || b.is(Tag::Expr)) {
        auto x = to_rational(a);
        auto y = to_rational(b);
        // If either side has no value from to_rational, the pair is unequal rather than an error.
        return x && y && expr_equal(*x, *y);
    }
    if (a.is(Tag::Dict) && b.is(Tag::Dict)) return dict_equal(a, b);
    return numbers_equal(a, b);
}

// The identity test comes first, so a list holding itself is not entered again. op_is is false for
// floats, so a NaN inside a container is still unequal to itself.
Equality equal_items(const PyValue& a, const PyValue& b) {
    if (op_is(a, b)) return true;
    return equal_values(a, b);
}

// Returns the first match, or nullopt when there is none or the span is empty. A failing
// comparison ends the scan, even if a later item would have matched.
std::expected<std::optional<std::size_t>, PyError> find_equal(std::span<const PyValue> items, const PyValue& x) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto same = equal_items(items[i], x);
        if (!same) return std::unexpected(std::move(same.error()));
        if (*same) return i;
    }
    return std::nullopt;
}

Equality contains_equal(std::span<const PyValue> items, const PyValue& x) {
    auto at = find_equal(items, x);
    if (!at) return std::unexpected(std::move(at.error()));
    return at->has_value();
}

// For callers that need a plain bool: a failed comparison is thrown as AbnormalStop with the same
// message, so it does not pass for false.
bool values_equal(const PyValue& a, const PyValue& b) {
    auto same = equal_values(a, b);
    if (!same) throw AbnormalStop(same.error().message);
    return *same;
}

// Counts a step before any work, then tries the cheap same-kind cases, sets, Mpf and doubles,
// leaving the rest to compare_values.
PyResult op_lt(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Float) && b.is(Tag::Float)) return PyValue::from_bool(a.as_float() < b.as_float());
    if (a.is(Tag::Int) && b.is(Tag::Int)) return PyValue::from_bool(a.as_int() < b.as_int());
    if (a.is(Tag::Set) || b.is(Tag::Set)) {
        if (!(a.is(Tag::Set) && b.is(Tag::Set))) return fail(ErrorKind::Type, "unsupported operand for <");
        // For sets, less means a proper subset: a lies within b and b does not lie within a. {1} <
        // {1, 2} is true and {1, 2} < {1, 2} is false. {1} and {2} are not less either way round,
        // so a false answer does not imply the reverse order.
        auto within = set_is_subset(a.as_seq(), b.as_seq());
        if (!within || !*within) return bool_result(within);
        auto back = set_is_subset(b.as_seq(), a.as_seq());
        return bool_result(back.has_value() ? Equality(!*back) : back);
    }
    if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) return PyValue::from_bool(mpf_compare(a, b) == Ordering::Less);
    // A float against a float, bool or int compares as doubles; a NaN gives false.
    if ((a.is(Tag::Float) && (b.is(Tag::Float) || is_small_int(b))) || (is_small_int(a) && b.is(Tag::Float))) {
        // Only floats, bools and 64-bit ints get here, all within the range of a double, so the
        // results are used unchecked.
        double x = *to_float(a);
        double y = *to_float(b);
        return PyValue::from_bool(x < y);
    }
    auto o = compare_values(a, b);
    if (!o) return std::unexpected(o.error());
    return PyValue::from_bool(*o == Ordering::Less);
}

// Not written as "not b < a", because that would be true for NaN and for sets where neither holds
// the other.
PyResult op_le(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Float) && b.is(Tag::Float)) return PyValue::from_bool(a.as_float() <= b.as_float());
    if (a.is(Tag::Int) && b.is(Tag::Int)) return PyValue::from_bool(a.as_int() <= b.as_int());
    if (a.is(Tag::Set) || b.is(Tag::Set)) {
        if (!(a.is(Tag::Set) && b.is(Tag::Set))) return fail(ErrorKind::Type, "unsupported operand for <=");
        // One subset test is enough here, since equal sets also satisfy <=.
        return bool_result(set_is_subset(a.as_seq(), b.as_seq()));
    }
    auto real_or_mpf = [](const PyValue& v) { return is_small_int(v) || v.is(Tag::BigInt) || is_float_like(v); };
    if (real_or_mpf(a) && real_or_mpf(b)) {
        // Ints among themselves and anything with a big int compare exactly; the rest,
        // mpf included, as doubles.
        bool as_doubles = (is_small_int(a) && is_float_like(b)) || (is_float_like(a) && !b.is(Tag::BigInt));
        if (as_doubles) {
            auto x = to_float(a);
            if (!x) return std::unexpected(x.error());
            auto y = to_float(b);
            if (!y) return std::unexpected(y.error());
            return PyValue::from_bool(*x <= *y);
        }
    }
    // Takes big ints beside any number, small ints among themselves when a bool is involved, and
    // all the remaining kinds; a pair that cannot be ordered returns its error.
    auto o = compare_values(a, b);
    if (!o) return std::unexpected(o.error());
    // A NaN leaves the pair unordered, which is neither less nor equal.
    return PyValue::from_bool(*o == Ordering::Less || *o == Ordering::Equal);
}

// Follows CPython's shared small integers: 256 is 256, but 257 is not 257. Kinds must match, so 1
// is not True. Containers and strings are identical only as the same heap object, and the
// remaining kinds are never identical, even to themselves.
bool op_is(const PyValue& a, const PyValue& b) {
    switch (a.tag()) {
    case Tag::None: return b.is(Tag::None);
    case Tag::Bool: return b.is(Tag::Bool) && a.as_bool() == b.as_bool();
    case Tag::Int: return b.is(Tag::Int) && a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set: return b.tag() == a.tag() && a.heap() == b.heap();
    default: return false;
    }
}

// A string looks for a substring, a dict looks at its keys only, and anything else is searched
// through iter_items, whose error is returned for a value it cannot iterate.
PyResult op_in(const PyValue& container, const PyValue& item) {
    if (container.is(Tag::Str)) {
        if (!item.is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
        return PyValue::from_bool(container.as_str().find(item.as_str()) != std::string::npos);
    }
    if (container.is(Tag::Dict)) {
        const DictObject& d = container.as_dict();
        ReadBorrow read(d.borrow);
        for (const auto& entry : d.entries) {
            auto same = equal_items(entry.first, item);
            // Stops on an error as well as on a match; bool_result carries either one out.
            if (!same || *same) return bool_result(same);
        }
        return PyValue::from_bool(false);
    }
    auto items = iter_items(container);
    if (!items) return std::unexpected(items.error());
    return bool_result(contains_equal(*items, item));
}

// Looks up each member of a in b, so an empty a is a subset of anything. a and b may be the same
// object, as both borrows are for reading.
Equality set_is_subset(const SeqObject& a, const SeqObject& b) {
    ReadBorrow ra(a.borrow);
    ReadBorrow rb(b.borrow);
    for (const PyValue& m : a.items) {
        auto found = contains_equal(b.items, m);
        if (!found || !*found) return found;
    }
    return true;
}

// The second value wins only when strictly better, so ties keep a: 1 against 1.0 gives 1 for both
// min and max. A float NaN makes the comparison false, so then too the first argument is returned.
PyResult min_max(const PyValue& a, const PyValue& b, bool max) {
    auto less = max ? op_lt(a, b) : op_lt(b, a);
    if (!less) return std::unexpected(less.error());
    return less->as_bool() ? b : a;
}

}  // namespace vel

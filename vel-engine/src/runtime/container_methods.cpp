// The methods of list, tuple, dict and set.
//
// Nothing is hashed: every lookup is a scan with values_equal, the first equal element
// winning. A method that changes its container first finishes every check and every
// comparison (which may read this very container, when it is passed as its own
// argument) and only then takes the write borrow, for the write alone. Values that the
// write drops are released after the borrow ends.
//
// Where these methods part from Python's on purpose:
//   list.add(x)             appends x unless an equal element is there; a list has no
//                           append, extend, insert, remove, sort or reverse
//   list/tuple index, count no start or end argument; index of a tuple says "not in list"
//   set methods             every argument of every set method but add, remove and
//                           discard must be iterable, even for pop, copy and clear
//   set.pop()               takes the first member in insertion order
//   set members             ordered by insertion; union and update append new items in
//                           argument order
//   dict                    no values, update, setdefault, popitem; keys and items give
//                           new lists, not views
#include "runtime/method_handlers.hpp"

#include <algorithm>

namespace vel {

namespace {

// The position of the first entry whose key equals `key`. A str key equals only a str
// with the same bytes, so the common lookup by a text key compares bytes alone.
std::optional<std::size_t> find_key(const DictObject& d, const PyValue& key) {
    ReadBorrow read(d.borrow);
    if (key.is(Tag::Str)) {
        const std::string_view k = key.as_str();
        for (std::size_t i = 0; i < d.entries.size(); ++i)
            if (d.entries[i].first.is(Tag::Str) && std::string_view(d.entries[i].first.as_str()) == k) return i;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < d.entries.size(); ++i)
        if (values_equal(d.entries[i].first, key)) return i;
    return std::nullopt;
}

std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (values_equal(items[i], x)) return i;
    return std::nullopt;
}

bool contains(std::span<const PyValue> items, const PyValue& x) { return find_equal(items, x).has_value(); }

// The position of the first element of a list or tuple equal to x, read under a read
// borrow (the comparisons may read the same list, and only read).
std::optional<std::size_t> find_in_seq(const SeqObject& seq, const PyValue& x) {
    ReadBorrow read(seq.borrow);
    return find_equal(seq.items, x);
}

// Replaces a list's or set's contents; the old elements die after the borrow ends.
void store_items(const PyValue& container, std::vector<PyValue> items) {
    SeqObject& seq = container.as_seq();
    {
        WriteBorrow write(seq.borrow);
        seq.items.swap(items);
    }
}

void append_item(const PyValue& container, PyValue x) {
    SeqObject& seq = container.as_seq();
    WriteBorrow write(seq.borrow);
    seq.items.push_back(std::move(x));
}

PyValue remove_item_at(const PyValue& container, std::size_t i) {
    SeqObject& seq = container.as_seq();
    PyValue removed;
    {
        WriteBorrow write(seq.borrow);
        removed = std::move(seq.items[i]);
        seq.items.erase(seq.items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return removed;
}

// A set method's inputs: a snapshot of the members, in order, and the items of every
// argument. An argument that is not iterable ends the call.
struct SetCall {
    std::vector<PyValue> members;
    std::vector<std::vector<PyValue>> items;
};

std::expected<SetCall, PyError> read_set_call(const PyValue& set, MethodArgs args) {
    SetCall call{*iter_items(set), {}};
    call.items.reserve(args.size());
    for (const PyValue& a : args) {
        auto items = iter_items(a);
        if (!items) return std::unexpected(items.error());
        call.items.push_back(std::move(*items));
    }
    return call;
}

std::vector<PyValue> union_of(SetCall call) {
    std::vector<PyValue> out = std::move(call.members);
    for (const auto& items : call.items)
        for (const PyValue& x : items)
            if (!contains(out, x)) out.push_back(x);
    return out;
}

std::vector<PyValue> intersection_of(SetCall call) {
    std::vector<PyValue> out;
    for (PyValue& m : call.members)
        if (std::all_of(call.items.begin(), call.items.end(), [&](const auto& items) { return contains(items, m); }))
            out.push_back(std::move(m));
    return out;
}

std::vector<PyValue> difference_of(SetCall call) {
    std::vector<PyValue> out;
    for (PyValue& m : call.members)
        if (std::none_of(call.items.begin(), call.items.end(), [&](const auto& items) { return contains(items, m); }))
            out.push_back(std::move(m));
    return out;
}

// add, remove and discard read their one argument directly, never its items.
std::expected<std::pair<PyValue, std::optional<std::size_t>>, PyError> find_member(const PyValue& set, MethodArgs args,
                                                                                  std::string_view name) {
    auto x = first_arg(args, name);
    if (!x) return std::unexpected(x.error());
    const std::vector<PyValue> members = *iter_items(set);
    auto at = find_equal(members, *x);
    return std::pair{std::move(*x), at};
}

// The single iterable that symmetric_difference and the three tests read.
std::expected<SetCall, PyError> read_one_iterable(const PyValue& set, MethodArgs args, std::string_view name) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    if (args.empty()) return fail(ErrorKind::Type, std::string(name) + "() missing an argument");
    return call;
}

}  // namespace

// ---- list and tuple ----------------------------------------------------------------

PyResult seq_index(const PyValue& seq, MethodArgs args) {
    auto x = first_arg(args, "index");
    if (!x) return x;
    if (auto at = find_in_seq(seq.as_seq(), *x)) return PyValue::from_int(static_cast<std::int64_t>(*at));
    return fail(ErrorKind::Value, repr_value(*x) + " is not in list");
}

PyResult seq_count(const PyValue& seq, MethodArgs args) {
    auto x = first_arg(args, "count");
    if (!x) return x;
    const SeqObject& s = seq.as_seq();
    ReadBorrow read(s.borrow);
    return PyValue::from_int(static_cast<std::int64_t>(
        std::count_if(s.items.begin(), s.items.end(), [&](const PyValue& v) { return values_equal(v, *x); })));
}

PyResult list_pop(const PyValue& list, MethodArgs args) {
    const std::size_t n = list.as_seq().items.size();
    // An empty list fails before its argument is looked at.
    if (n == 0) return fail(ErrorKind::Index);
    std::int64_t i = static_cast<std::int64_t>(n) - 1;
    if (!args.empty()) {
        auto given = to_i64(args[0]);
        if (!given) return std::unexpected(given.error());
        i = *given < 0 ? *given + static_cast<std::int64_t>(n) : *given;
        if (i < 0 || i >= static_cast<std::int64_t>(n)) return fail(ErrorKind::Index);
    }
    return remove_item_at(list, static_cast<std::size_t>(i));
}

PyResult list_add(const PyValue& list, MethodArgs args) {
    auto x = first_arg(args, "add");
    if (!x) return x;
    if (!find_in_seq(list.as_seq(), *x)) append_item(list, std::move(*x));
    return PyValue();
}

PyResult list_copy(const PyValue& list, MethodArgs) { return new_list(*iter_items(list)); }

PyResult list_clear(const PyValue& list, MethodArgs) {
    store_items(list, {});
    return PyValue();
}

// ---- dict --------------------------------------------------------------------------

PyResult dict_get(const PyValue& dict, MethodArgs args) {
    auto key = first_arg(args, "get");
    if (!key) return key;
    const DictObject& d = dict.as_dict();
    if (auto at = find_key(d, *key)) return clone_value(d.entries[*at].second);
    return args.size() >= 2 ? clone_value(args[1]) : PyValue();
}

PyResult dict_pop(const PyValue& dict, MethodArgs args) {
    auto key = first_arg(args, "pop");
    if (!key) return key;
    DictObject& d = dict.as_dict();
    auto at = find_key(d, *key);
    if (!at) {
        if (args.size() >= 2) return clone_value(args[1]);
        return fail(ErrorKind::Key, repr_value(*key));
    }
    std::pair<PyValue, PyValue> removed;
    {
        WriteBorrow write(d.borrow);
        removed = std::move(d.entries[*at]);
        d.entries.erase(d.entries.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    return std::move(removed.second);
}

PyResult dict_copy(const PyValue& dict, MethodArgs) {
    const DictObject& d = dict.as_dict();
    ReadBorrow read(d.borrow);
    return new_dict(d.entries);
}

PyResult dict_keys(const PyValue& dict, MethodArgs) { return new_list(*iter_items(dict)); }

PyResult dict_items(const PyValue& dict, MethodArgs) {
    const DictObject& d = dict.as_dict();
    ReadBorrow read(d.borrow);
    std::vector<PyValue> pairs;
    pairs.reserve(d.entries.size());
    for (const auto& [key, value] : d.entries) pairs.push_back(new_tuple({key, value}));
    return new_list(std::move(pairs));
}

PyResult dict_clear(const PyValue& dict, MethodArgs) {
    DictObject& d = dict.as_dict();
    std::vector<std::pair<PyValue, PyValue>> old;
    {
        WriteBorrow write(d.borrow);
        d.entries.swap(old);
    }
    return PyValue();
}

// ---- set ---------------------------------------------------------------------------

PyResult set_add(const PyValue& set, MethodArgs args) {
    auto found = find_member(set, args, "add");
    if (!found) return std::unexpected(found.error());
    if (!found->second) append_item(set, std::move(found->first));
    return PyValue();
}

PyResult set_remove(const PyValue& set, MethodArgs args) {
    auto found = find_member(set, args, "remove");
    if (!found) return std::unexpected(found.error());
    if (!found->second) return fail(ErrorKind::Key, repr_value(found->first));
    remove_item_at(set, *found->second);
    return PyValue();
}

PyResult set_discard(const PyValue& set, MethodArgs args) {
    auto found = find_member(set, args, "discard");
    if (!found) return std::unexpected(found.error());
    if (found->second) remove_item_at(set, *found->second);
    return PyValue();
}

PyResult set_pop(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    if (call->members.empty()) return fail(ErrorKind::Key, "'pop from an empty set'");
    return remove_item_at(set, 0);
}

PyResult set_copy(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return new_set(std::move(call->members));
}

PyResult set_clear(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    store_items(set, {});
    return PyValue();
}

PyResult set_union(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return new_set(union_of(std::move(*call)));
}

PyResult set_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    store_items(set, union_of(std::move(*call)));
    return PyValue();
}

PyResult set_intersection(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return new_set(intersection_of(std::move(*call)));
}

PyResult set_intersection_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    store_items(set, intersection_of(std::move(*call)));
    return PyValue();
}

PyResult set_difference(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return new_set(difference_of(std::move(*call)));
}

PyResult set_difference_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    store_items(set, difference_of(std::move(*call)));
    return PyValue();
}

PyResult set_symmetric_difference(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "symmetric_difference");
    if (!call) return std::unexpected(call.error());
    // The argument's items count once each, so [2, 3, 3] against {1, 2} gives {1, 3}.
    const std::vector<PyValue> others = dedupe_values(call->items[0]);
    const std::vector<PyValue>& members = call->members;
    std::vector<PyValue> out;
    for (const PyValue& m : members)
        if (!contains(others, m)) out.push_back(m);
    for (const PyValue& x : others)
        if (!contains(members, x)) out.push_back(x);
    return new_set(std::move(out));
}

PyResult set_issubset(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "issubset");
    if (!call) return std::unexpected(call.error());
    const auto& items = call->items[0];
    return PyValue::from_bool(
        std::all_of(call->members.begin(), call->members.end(), [&](const PyValue& m) { return contains(items, m); }));
}

PyResult set_issuperset(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "issuperset");
    if (!call) return std::unexpected(call.error());
    const auto& members = call->members;
    return PyValue::from_bool(std::all_of(call->items[0].begin(), call->items[0].end(),
                                          [&](const PyValue& x) { return contains(members, x); }));
}

PyResult set_isdisjoint(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "isdisjoint");
    if (!call) return std::unexpected(call.error());
    const auto& items = call->items[0];
    return PyValue::from_bool(
        std::none_of(call->members.begin(), call->members.end(), [&](const PyValue& m) { return contains(items, m); }));
}

}  // namespace vel

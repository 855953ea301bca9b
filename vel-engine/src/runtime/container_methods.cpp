// The methods of list, tuple, dict and set.
//
// Nothing is hashed: every lookup is a scan with equal_items, the first equal element
// winning; a comparison that fails (nesting past the depth bound) ends the call. A method that changes its container first finishes every check and every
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
#include <iterator>

namespace vel {

namespace {

// The position of the first entry whose key equals `key`. A str key equals only a str
// with the same bytes, so the common lookup by a text key compares bytes alone.
using Position = std::expected<std::optional<std::size_t>, PyError>;

Position find_key(const DictObject& d, const PyValue& key) {
    ReadBorrow read(d.borrow);
    if (key.is(Tag::Str)) {
        const std::string_view k = key.as_str();
        for (std::size_t i = 0; i < d.entries.size(); ++i)
            if (d.entries[i].first.is(Tag::Str) && std::string_view(d.entries[i].first.as_str()) == k) return i;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        auto same = equal_items(d.entries[i].first, key);
        if (!same) return std::unexpected(std::move(same.error()));
        if (*same) return i;
    }
    return std::nullopt;
}

// The position of the first element of a list or tuple equal to x, read under a read
// borrow (the comparisons may read the same list, and only read).
Position find_in_seq(const SeqObject& seq, const PyValue& x) {
    ReadBorrow read(seq.borrow);
    return find_equal(seq.items, x);
}

// The items kept by `keep` (which may fail), in order.
template <class Keep>
std::expected<std::vector<PyValue>, PyError> kept_items(std::vector<PyValue>& items, Keep keep) {
    std::vector<PyValue> out;
    for (PyValue& x : items) {
        Equality k = keep(x);
        if (!k) return std::unexpected(std::move(k.error()));
        if (*k) out.push_back(std::move(x));
    }
    return out;
}

// Whether every argument's items hold m (every_one) or none of them does.
Equality held_by_all(const std::vector<std::vector<PyValue>>& lists, const PyValue& m, bool every_one) {
    for (const auto& items : lists) {
        auto found = contains_equal(items, m);
        if (!found) return found;
        if (*found != every_one) return false;
    }
    return true;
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

using Items = std::expected<std::vector<PyValue>, PyError>;

Items union_of(SetCall call) {
    std::vector<PyValue> out = std::move(call.members);
    for (const auto& items : call.items) {
        for (const PyValue& x : items) {
            auto found = contains_equal(out, x);
            if (!found) return std::unexpected(std::move(found.error()));
            if (!*found) out.push_back(x);
        }
    }
    return out;
}

PyResult as_set(Items items) {
    if (!items) return std::unexpected(std::move(items.error()));
    return new_set(std::move(*items));
}

Equality not_held(const std::vector<PyValue>& items, const PyValue& x) {
    auto found = contains_equal(items, x);
    if (!found) return found;
    return !*found;
}

Items intersection_of(SetCall call) {
    return kept_items(call.members, [&](const PyValue& m) { return held_by_all(call.items, m, true); });
}

Items difference_of(SetCall call) {
    return kept_items(call.members, [&](const PyValue& m) { return held_by_all(call.items, m, false); });
}

// add, remove and discard read their one argument directly, never its items.
std::expected<std::pair<PyValue, std::optional<std::size_t>>, PyError> find_member(const PyValue& set, MethodArgs args,
                                                                                  std::string_view name) {
    auto x = first_arg(args, name);
    if (!x) return std::unexpected(x.error());
    const std::vector<PyValue> members = *iter_items(set);
    auto at = find_equal(members, *x);
    if (!at) return std::unexpected(std::move(at.error()));
    return std::pair{std::move(*x), *at};
}

// Whether every one of `xs` is held by `items` (held), or none is (not held).
PyResult every_held(const std::vector<PyValue>& xs, const std::vector<PyValue>& items, bool held) {
    for (const PyValue& x : xs) {
        auto found = contains_equal(items, x);
        if (!found) return std::unexpected(std::move(found.error()));
        if (*found != held) return PyValue::from_bool(false);
    }
    return PyValue::from_bool(true);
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
    auto at = find_in_seq(seq.as_seq(), *x);
    if (!at) return std::unexpected(std::move(at.error()));
    if (*at) return PyValue::from_int(static_cast<std::int64_t>(**at));
    return fail(ErrorKind::Value, repr_value(*x) + " is not in list");
}

PyResult seq_count(const PyValue& seq, MethodArgs args) {
    auto x = first_arg(args, "count");
    if (!x) return x;
    const SeqObject& s = seq.as_seq();
    ReadBorrow read(s.borrow);
    std::int64_t n = 0;
    for (const PyValue& v : s.items) {
        auto same = equal_items(v, *x);
        if (!same) return std::unexpected(std::move(same.error()));
        n += *same ? 1 : 0;
    }
    return PyValue::from_int(n);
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
    auto at = find_in_seq(list.as_seq(), *x);
    if (!at) return std::unexpected(std::move(at.error()));
    if (!*at) append_item(list, std::move(*x));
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
    auto at = find_key(d, *key);
    if (!at) return std::unexpected(std::move(at.error()));
    if (*at) return clone_value(d.entries[**at].second);
    return args.size() >= 2 ? clone_value(args[1]) : PyValue();
}

PyResult dict_pop(const PyValue& dict, MethodArgs args) {
    auto key = first_arg(args, "pop");
    if (!key) return key;
    DictObject& d = dict.as_dict();
    auto found = find_key(d, *key);
    if (!found) return std::unexpected(std::move(found.error()));
    const std::optional<std::size_t> at = *found;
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
    return as_set(union_of(std::move(*call)));
}

PyResult set_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    auto items = union_of(std::move(*call));
    if (!items) return std::unexpected(std::move(items.error()));
    store_items(set, std::move(*items));
    return PyValue();
}

PyResult set_intersection(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return as_set(intersection_of(std::move(*call)));
}

PyResult set_intersection_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    auto items = intersection_of(std::move(*call));
    if (!items) return std::unexpected(std::move(items.error()));
    store_items(set, std::move(*items));
    return PyValue();
}

PyResult set_difference(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    return as_set(difference_of(std::move(*call)));
}

PyResult set_difference_update(const PyValue& set, MethodArgs args) {
    auto call = read_set_call(set, args);
    if (!call) return std::unexpected(call.error());
    auto items = difference_of(std::move(*call));
    if (!items) return std::unexpected(std::move(items.error()));
    store_items(set, std::move(*items));
    return PyValue();
}

PyResult set_symmetric_difference(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "symmetric_difference");
    if (!call) return std::unexpected(call.error());
    // The argument's items count once each, so [2, 3, 3] against {1, 2} gives {1, 3}.
    auto unique = dedupe_values(call->items[0]);
    if (!unique) return std::unexpected(std::move(unique.error()));
    std::vector<PyValue> others = std::move(*unique);
    std::vector<PyValue> members = call->members;
    auto mine = kept_items(members, [&](const PyValue& m) { return not_held(others, m); });
    if (!mine) return std::unexpected(std::move(mine.error()));
    auto theirs = kept_items(others, [&](const PyValue& x) { return not_held(call->members, x); });
    if (!theirs) return std::unexpected(std::move(theirs.error()));
    mine->insert(mine->end(), std::make_move_iterator(theirs->begin()), std::make_move_iterator(theirs->end()));
    return new_set(std::move(*mine));
}

PyResult set_issubset(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "issubset");
    if (!call) return std::unexpected(call.error());
    return every_held(call->members, call->items[0], true);
}

PyResult set_issuperset(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "issuperset");
    if (!call) return std::unexpected(call.error());
    return every_held(call->items[0], call->members, true);
}

PyResult set_isdisjoint(const PyValue& set, MethodArgs args) {
    auto call = read_one_iterable(set, args, "isdisjoint");
    if (!call) return std::unexpected(call.error());
    return every_held(call->members, call->items[0], false);
}

}  // namespace vel

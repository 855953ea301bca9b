// Subscripts, item assignment, iteration and calls.
#include "runtime/runtime.hpp"

#include <algorithm>

namespace vel {

namespace {

// Reads a subscript index against a length; none when it falls outside.
std::expected<std::optional<std::size_t>, PyError> convert_index(const PyValue& index, std::size_t length) {
    // The two layers separate failure from absence: the outer error is for a wrong type or a big
    // int, the empty optional for a position outside, which callers turn into an Index error. A
    // Bool counts as 0 or 1.
    std::int64_t i;
    if (index.is(Tag::Bool)) i = index.as_bool() ? 1 : 0;
    else if (index.is(Tag::Int)) i = index.as_int();
    else if (index.is(Tag::BigInt)) return beyond_64_bits();
    else return fail(ErrorKind::Type, "an integer is required");
    const auto n = static_cast<std::int64_t>(length);
    // One wrap only, so with length 5 an index of -2 becomes 3, while -6 becomes -1 and is
    // reported as outside. Adding a non-negative length to a negative index cannot overflow.
    if (i < 0) i += n;
    if (i < 0 || i >= n) return std::optional<std::size_t>();
    return std::optional<std::size_t>(static_cast<std::size_t>(i));
}

// Thresholds are tested from the top down after the one-byte case, so 0xF0 gives 4, 0xE2 gives 3
// and 0xC3 gives 2. The byte is not validated, and the result is at least 1, which keeps the
// scanning loops moving forward.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

// Dispatches on the container's tag and hands back a value of its own, never a reference into the
// container. Tags without a case, such as Set, give a Type error.
PyResult subscript(const PyValue& obj, const PyValue& index) {
    switch (obj.tag()) {
    case Tag::Str: {
        const std::string& s = obj.as_str();
        std::vector<std::size_t> starts;  // byte offset of each character
        // The whole text is scanned even for index 0, because a negative index needs the character
        // count. The three-character text "aéb" takes four bytes and yields starts 0, 1 and 3.
        for (std::size_t b = 0; b < s.size(); b += utf8_length(static_cast<unsigned char>(s[b]))) starts.push_back(b);
        auto i = convert_index(index, starts.size());
        if (!i) return std::unexpected(i.error());
        if (!*i) return fail(ErrorKind::Index);
        std::size_t start = starts[**i];
        // The last character has no following start, so it runs to the end of the text. In "aéb",
        // index 1 covers bytes 1 to 3 and index -1 covers bytes 3 to 4.
        std::size_t end = **i + 1 < starts.size() ? starts[**i + 1] : s.size();
        return new_str(s.substr(start, end - start));
    }
    case Tag::List:
    case Tag::Tuple: {
        const SeqObject& seq = obj.as_seq();
        // Stays held until the return value has been built from the element, since locals are
        // destroyed after the return expression is evaluated.
        ReadBorrow read(seq.borrow);
        auto i = convert_index(index, seq.items.size());
        if (!i) return std::unexpected(i.error());
        if (!*i) return fail(ErrorKind::Index);
        return seq.items[**i];
    }
    case Tag::Dict: {
        const DictObject& d = obj.as_dict();
        if (index.is(Tag::Str)) {
            // A str equals only a str with the same bytes, so the common lookup by a text
            // key needs no general comparison, and calls nothing that could write the dict
            // while it is scanned: checking for a writer is all the read borrow has to do.
            if (d.borrow.writing) [[unlikely]]
                borrow_conflict(false);
            const std::string_view k = index.as_str();
            for (const auto& [key, value] : d.entries)
                if (key.is(Tag::Str) && std::string_view(key.as_str()) == k) return value;
            return fail(ErrorKind::Key, repr_value(index));
        }
        // Other keys need equal_items, which can fail, so the borrow spans the whole scan. A
        // failed comparison ends the lookup with its own error rather than counting as unequal.
        ReadBorrow read(d.borrow);
        for (const auto& [key, value] : d.entries) {
            auto same = equal_items(key, index);
            if (!same) return std::unexpected(std::move(same.error()));
            if (*same) return value;
        }
        return fail(ErrorKind::Key, repr_value(index));
    }
    case Tag::Match: return group_index(obj, index);
    default: return fail(ErrorKind::Type, "object is not subscriptable");
    }
}

// Replaces or adds in a dict, but only replaces in a list. An error return leaves the container as
// it was, because the position is settled before anything is written.
std::expected<void, PyError> set_item(const PyValue& container, const PyValue& key, PyValue value) {
    if (container.is(Tag::Dict)) {
        DictObject& d = container.as_dict();
        // Keys are compared before the write borrow: the comparison reads other containers.
        std::optional<std::size_t> found;
        {
            // The inner block ends this read borrow before the write borrow below begins, so the
            // two never overlap on the same dict. Only the position found is carried across.
            ReadBorrow read(d.borrow);
            for (std::size_t i = 0; i < d.entries.size() && !found; ++i) {
                auto same = equal_items(d.entries[i].first, key);
                if (!same) return std::unexpected(std::move(same.error()));
                if (*same) found = i;
            }
        }
        WriteBorrow write(d.borrow);
        // An equal key already present keeps its own key object and its place; only the value
        // changes. A new key goes to the end.
        if (found) d.entries[*found].second = std::move(value);
        else d.entries.emplace_back(key, std::move(value));
        return {};
    }
    if (container.is(Tag::List)) {
        SeqObject& list = container.as_seq();
        auto i = convert_index(key, list.items.size());
        if (!i) return std::unexpected(i.error());
        // An index equal to the length lands here too, so assignment cannot grow a list.
        if (!*i) return std::unexpected(PyError{ErrorKind::Index, {}});
        WriteBorrow write(list.borrow);
        list.items[**i] = std::move(value);
        return {};
    }
    return std::unexpected(PyError{ErrorKind::Type, "object does not support item assignment"});
}

// A list is passed on as the container itself, whereas other iterable values are first expanded by
// iter_items into a separate vector that the iterator takes over.
std::expected<ValueIter, PyError> iter_value(const PyValue& v) {
    if (v.is(Tag::List)) return ValueIter::over_list(v);
    auto items = iter_items(v);
    if (!items) return std::unexpected(items.error());
    return ValueIter::over_items(std::move(*items));
}

// Returns a vector of its own, so the borrow ends with this call and the caller can walk the items
// without holding the container.
std::expected<std::vector<PyValue>, PyError> iter_items(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Str: {
        std::vector<PyValue> out;
        const std::string& s = v.as_str();
        for (std::size_t b = 0; b < s.size();) {
            // Clamps a character cut off at the end of the text: a three-byte lead with one byte
            // left gives a length of 1, and b stops exactly at the size.
            std::size_t n = std::min(utf8_length(static_cast<unsigned char>(s[b])), s.size() - b);
            out.push_back(new_str(s.substr(b, n)));
            b += n;
        }
        return out;
    }
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set: {
        const SeqObject& seq = v.as_seq();
        ReadBorrow read(seq.borrow);
        return seq.items;
    }
    case Tag::Dict: {
        const DictObject& d = v.as_dict();
        ReadBorrow read(d.borrow);
        std::vector<PyValue> keys;
        keys.reserve(d.entries.size());
        // Iterating a dict yields its keys alone, in entry order.
        for (const auto& entry : d.entries) keys.push_back(entry.first);
        return keys;
    }
    default: return fail(ErrorKind::Type, "object is not iterable");
    }
}

// The arguments are only viewed through the span, so the caller must keep them alive for the call.
// An error from the function itself passes through unchanged.
PyResult call_value(const PyValue& f, std::span<const PyValue> args) {
    if (!f.is(Tag::Function)) return fail(ErrorKind::Type, "object is not callable");
    return f.as_function().call(args);
}

std::expected<void, PyError> unpack_kwargs(KeywordList& kwargs, const PyValue& mapping) {
    if (!mapping.is(Tag::Dict)) return std::unexpected(PyError{ErrorKind::Type, "argument after ** must be a mapping"});
    const DictObject& d = mapping.as_dict();
    ReadBorrow read(d.borrow);
    // Pairs go after those already collected, in the dict's entry order. The type test comes
    // first, so a refused mapping leaves kwargs untouched.
    kwargs.insert(kwargs.end(), d.entries.begin(), d.entries.end());
    return {};
}

// Resolves a name or number to a group, then cuts that group's span out of the subject text. The
// match argument must already carry the Match tag, as it does when subscript calls this.
PyResult group_index(const PyValue& match, const PyValue& index) {
    const MatchObject& m = match.as_match();
    std::size_t group;
    if (index.is(Tag::Str)) {
        auto it = std::find_if(m.group_names.begin(), m.group_names.end(),
                               [&](const auto& named) { return named.first == index.as_str(); });
        if (it == m.group_names.end()) return fail(ErrorKind::Index);
        group = it->second;
    } else if (index.is(Tag::Int) && index.as_int() >= 0 && static_cast<std::uint64_t>(index.as_int()) < m.spans.size()) {
        group = static_cast<std::size_t>(index.as_int());
    } else {
        // Negative numbers end here as well: unlike convert_index, groups are not counted from the
        // end, and a Bool is not taken as 0 or 1.
        return fail(ErrorKind::Index);
    }
    // The size test matters for the named path, since a number was already checked above. A group
    // without a span gives a default value instead of an error.
    if (group >= m.spans.size() || !m.spans[group]) return PyValue();
    auto [start, end] = *m.spans[group];
    // The end is exclusive and substr wants a length, so a span of 2 to 5 takes three bytes from
    // offset 2.
    return new_str(m.subject_text().substr(start, end - start));
}

}  // namespace vel

// The methods of re.Pattern and re.Match values: argument checks, then the matching
// operations of the module. Positions that leave here are counted in characters.
#include "lib/re.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace vel {

namespace {

// A group reference of start, end and span: a group name, or a number from 0 to the
// group count. Anything else is an Index error, as for a match subscript.
std::expected<std::size_t, PyError> group_number(const MatchObject& m, const PyValue& ref) {
    // A name that is not found and a number out of range both fall through to the one Index error
    // at the end.
    if (ref.is(Tag::Str)) {
        auto named = std::ranges::find(m.group_names, ref.as_str(), &std::pair<std::string, std::size_t>::first);
        if (named != m.group_names.end()) return named->second;
    } else if (ref.is(Tag::Int) && ref.as_int() >= 0 && static_cast<std::uint64_t>(ref.as_int()) < m.spans.size()) {
        // Slot 0 of spans is the whole match, so spans.size() is one more than the group count:
        // with two groups there are three slots, 0 to 2 pass, and 3 or -1 is an Index error.
        return static_cast<std::size_t>(ref.as_int());
    }
    return fail(ErrorKind::Index);
}

// start, end or span of a group, in characters; -1 for a group that took no part.
PyResult group_position(const MatchObject& m, std::span<const PyValue> args, std::string_view which) {
    std::size_t group = 0;
    if (!args.empty()) {
        auto n = group_number(m, args[0]);
        if (!n) return std::unexpected(std::move(n.error()));
        group = *n;
    }
    // Both stay -1 when the group has no span, so span then gives (-1, -1).
    std::int64_t start = -1, end = -1;
    if (const ByteSpan& span = m.spans[group]) {
        // Spans hold byte offsets, so the characters before the span are counted. If a two-byte
        // character precedes a matched "a", the span is bytes 2 to 3, start is 1 and end is 1 + 1
        // = 2.
        start = static_cast<std::int64_t>(char_count(m.subject_text(), span->first));
        // Counts only the group's own bytes and adds start, which spares a second pass over the
        // text before it.
        end = start + static_cast<std::int64_t>(
                          char_count(std::string_view(m.subject_text()).substr(span->first), span->second - span->first));
    }
    if (which == "start") return PyValue::from_int(start);
    if (which == "end") return PyValue::from_int(end);
    return new_tuple({PyValue::from_int(start), PyValue::from_int(end)});
}

PyResult match_groups(const PyValue& match, std::span<const PyValue> args) {
    const MatchObject& m = match.as_match();
    const PyValue fallback = args.empty() ? PyValue() : args[0];
    std::vector<PyValue> out;
    out.reserve(m.spans.size());
    // Starts at 1 because slot 0 is the whole match, which is not one of the groups.
    for (std::size_t g = 1; g < m.spans.size(); ++g) {
        if (const ByteSpan& span = m.spans[g])
            out.push_back(new_str(m.subject_text().substr(span->first, span->second - span->first)));
        else
            out.push_back(fallback);
    }
    return new_tuple(std::move(out));
}

// The caller must already have checked that args holds more than i values; there is no bounds test
// here.
PyResult subject_arg(std::span<const PyValue> args, std::size_t i) {
    if (!args[i].is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
    return args[i];
}

// A missing argument counts as 0, while one that is present but fails to convert passes its error
// on.
std::expected<std::int64_t, PyError> optional_int(std::span<const PyValue> args, std::size_t i) {
    if (args.size() <= i) return 0;
    return to_i64(args[i]);
}

}  // namespace

// Looks the references up in the order given, repeats included. The first that fails ends the call
// with its error, and the texts gathered so far are dropped.
PyResult group_values(const PyValue& match, std::span<const PyValue> refs) {
    std::vector<PyValue> out;
    out.reserve(refs.size());
    for (const PyValue& ref : refs) {
        auto text = group_index(match, ref);
        if (!text) return text;
        out.push_back(std::move(*text));
    }
    return new_tuple(std::move(out));
}

namespace {

using Args = std::span<const PyValue>;

// A method name and what runs it; each table is sorted by name, so that a name is found by
// binary search and compared in full.
struct ReMethod {
    std::string_view name;
    // A plain function pointer, so a table entry can be a function or a lambda without captures;
    // the receiver therefore has to come in as an argument.
    PyResult (*run)(const PyValue& receiver, Args args);
};

template <std::size_t N>
constexpr bool sorted_by_name(const std::array<ReMethod, N>& table) {
    return std::ranges::is_sorted(table, {}, &ReMethod::name);
}

template <std::size_t N>
const ReMethod* find_method(const std::array<ReMethod, N>& table, std::string_view name) {
    // lower_bound gives the first entry not less than name, which need not be equal: "gr" lands on
    // "group". Hence the full comparison, after the end test that guards the dereference.
    const auto at = std::ranges::lower_bound(table, name, {}, &ReMethod::name);
    return at != table.end() && at->name == name ? &*at : nullptr;
}

// One reference gives the bare value and two or more give a tuple, so group(1) and group(1, 2)
// differ in shape.
PyResult match_group(const PyValue& match, Args args) {
    if (args.empty()) return group_index(match, PyValue::from_int(0));
    if (args.size() == 1) return group_index(match, args[0]);
    return group_values(match, args);
}

// Keep the size in step with the entries: a spare slot would have an empty name, which sorts
// before "start" and fails the order check below.
constexpr std::array<ReMethod, 5> match_methods{{
    {"end", [](const PyValue& m, Args a) { return group_position(m.as_match(), a, "end"); }},
    {"group", match_group},
    {"groups", match_groups},
    {"span", [](const PyValue& m, Args a) { return group_position(m.as_match(), a, "span"); }},
    {"start", [](const PyValue& m, Args a) { return group_position(m.as_match(), a, "start"); }},
}};

// Checks run in order (argument count, subject type, position), and the first to fail decides the
// error.
PyResult pattern_match_method(const PyValue& pattern, Args args) {
    if (args.empty()) return fail(ErrorKind::Type, "match()");
    auto subject = subject_arg(args, 0);
    if (!subject) return subject;
    auto pos = optional_int(args, 1);
    if (!pos) return std::unexpected(std::move(pos.error()));
    return pattern_match(compiled(pattern), "match", *subject, *pos);
}

PyResult pattern_split_method(const PyValue& pattern, Args args) {
    if (args.empty()) return fail(ErrorKind::Type, "split()");
    auto subject = subject_arg(args, 0);
    if (!subject) return subject;
    auto limit = optional_int(args, 1);
    if (!limit) return std::unexpected(std::move(limit.error()));
    return pattern_split(compiled(pattern), subject->as_str(), *limit);
}

// The replacement comes first and the subject second; only the subject's type is checked here, and
// args[0] is passed on as it is.
PyResult pattern_sub_method(const PyValue& pattern, Args args) {
    if (args.size() < 2) return fail(ErrorKind::Type, "sub()");
    auto subject = subject_arg(args, 1);
    if (!subject) return subject;
    return re_sub_template(compiled(pattern), args[0], *subject);
}

constexpr std::array<ReMethod, 3> pattern_methods{{
    {"match", pattern_match_method},
    {"split", pattern_split_method},
    {"sub", pattern_sub_method},
}};

// An entry out of order stops the build; otherwise the binary search could miss a name that is in
// the table.
static_assert(sorted_by_name(match_methods) && sorted_by_name(pattern_methods));

}  // namespace

// The match must really hold a match object, since the table's functions call as_match without
// testing the tag. An unknown name such as "foo" gives an Unsupported error reading "Match.foo".
PyResult match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
    if (const ReMethod* method = find_method(match_methods, name)) return method->run(match, args);
    return fail(ErrorKind::Unsupported, "Match." + std::string(name));
}

PyResult pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
    if (const ReMethod* method = find_method(pattern_methods, name)) return method->run(pattern, args);
    return fail(ErrorKind::Unsupported, "re." + std::string(name));
}

}  // namespace vel

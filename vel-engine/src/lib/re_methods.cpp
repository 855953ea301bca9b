// The methods of re.Pattern and re.Match values: argument checks, then the matching
// operations of the module. Positions that leave here are counted in characters.
#include "lib/re.hpp"

#include <algorithm>
#include <string>

namespace vel {

namespace {

// A group reference of start, end and span: a group name, or a number from 0 to the
// group count. Anything else is an Index error, as for a match subscript.
std::expected<std::size_t, PyError> group_number(const MatchObject& m, const PyValue& ref) {
    if (ref.is(Tag::Str)) {
        auto named = std::ranges::find(m.group_names, ref.as_str(), &std::pair<std::string, std::size_t>::first);
        if (named != m.group_names.end()) return named->second;
    } else if (ref.is(Tag::Int) && ref.as_int() >= 0 && static_cast<std::uint64_t>(ref.as_int()) < m.spans.size()) {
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
    std::int64_t start = -1, end = -1;
    if (const ByteSpan& span = m.spans[group]) {
        start = static_cast<std::int64_t>(char_count(m.subject_text(), span->first));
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
    for (std::size_t g = 1; g < m.spans.size(); ++g) {
        if (const ByteSpan& span = m.spans[g])
            out.push_back(new_str(m.subject_text().substr(span->first, span->second - span->first)));
        else
            out.push_back(fallback);
    }
    return new_tuple(std::move(out));
}

PyResult subject_arg(std::span<const PyValue> args, std::size_t i) {
    if (!args[i].is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
    return args[i];
}

std::expected<std::int64_t, PyError> optional_int(std::span<const PyValue> args, std::size_t i) {
    if (args.size() <= i) return 0;
    return to_i64(args[i]);
}

}  // namespace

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

PyResult match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
    if (name == "group") {
        if (args.empty()) return group_index(match, PyValue::from_int(0));
        if (args.size() == 1) return group_index(match, args[0]);
        return group_values(match, args);
    }
    if (name == "groups") return match_groups(match, args);
    if (name == "start" || name == "end" || name == "span") return group_position(match.as_match(), args, name);
    return fail(ErrorKind::Unsupported, "Match." + std::string(name));
}

PyResult pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
    const CompiledPattern& p = compiled(pattern);
    if (name == "match") {
        if (args.empty()) return fail(ErrorKind::Type, "match()");
        auto subject = subject_arg(args, 0);
        if (!subject) return subject;
        auto pos = optional_int(args, 1);
        if (!pos) return std::unexpected(std::move(pos.error()));
        return pattern_match(p, "match", *subject, *pos);
    }
    if (name == "split") {
        if (args.empty()) return fail(ErrorKind::Type, "split()");
        auto subject = subject_arg(args, 0);
        if (!subject) return subject;
        auto limit = optional_int(args, 1);
        if (!limit) return std::unexpected(std::move(limit.error()));
        return pattern_split(p, subject->as_str(), *limit);
    }
    if (name == "sub") {
        if (args.size() < 2) return fail(ErrorKind::Type, "sub()");
        auto subject = subject_arg(args, 1);
        if (!subject) return subject;
        return re_sub_template(p, args[0], *subject);
    }
    return fail(ErrorKind::Unsupported, "re." + std::string(name));
}

}  // namespace vel

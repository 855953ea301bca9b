// Matching with compiled patterns: match, search and fullmatch from a position, the
// iteration over all matches, split and sub, and the match values they produce.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "lib/re.hpp"

#include "json/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace vel {

namespace {

// Bounds on one attempt of PCRE2 at one starting position, so that a pattern that
// backtracks exponentially ends with "re.error: match limit exceeded" in milliseconds
// instead of running for ever. The patterns this program runs over its short texts
// stay orders of magnitude below them.
constexpr std::uint32_t match_limit = 1'000'000;  // calls of PCRE2's internal match()
constexpr std::uint32_t depth_limit = 250'000;    // nested backtracking points
constexpr std::uint32_t heap_limit_kib = 64 * 1024;

// PCRE2's match context and match data, one of each per thread and reused by every
// attempt: nothing else runs between an attempt and the reading of its offsets.
struct MatchResources {
    pcre2_match_context* context = nullptr;
    pcre2_match_data* data = nullptr;
    std::uint32_t pairs = 0;

    MatchResources() = default;
    MatchResources(const MatchResources&) = delete;
    MatchResources& operator=(const MatchResources&) = delete;
    ~MatchResources() {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
    }
};

thread_local MatchResources resources;

// One attempt's outcome: `set` pairs of `ovector` are filled in; 0 means no match.
struct Attempt {
    const PCRE2_SIZE* ovector = nullptr;
    std::size_t set = 0;
};

std::expected<Attempt, PyError> attempt(const pcre2_code* code, std::string_view text, std::size_t start,
                                        std::uint32_t options, std::size_t group_count) {
    MatchResources& r = resources;
    if (!r.context) {
        r.context = pcre2_match_context_create(nullptr);
        if (!r.context) return re_error("out of memory");
        pcre2_set_match_limit(r.context, match_limit);
        pcre2_set_depth_limit(r.context, depth_limit);
        pcre2_set_heap_limit(r.context, heap_limit_kib);
    }
    const std::size_t pairs = group_count + 1;  // at most 65536: PCRE2's own group limit
    if (r.pairs < pairs) {
        pcre2_match_data_free(r.data);
        r.pairs = 0;
        r.data = pcre2_match_data_create(static_cast<std::uint32_t>(pairs), nullptr);
        if (!r.data) return re_error("out of memory");
        r.pairs = static_cast<std::uint32_t>(pairs);
    }
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
    int rc = pcre2_match(code, subject, text.size(), start, options, r.data, r.context);
    // The JIT's stack is small and fixed; the interpreter keeps its backtracking on the
    // heap under the limits above, so a deep but honest match still completes.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, subject, text.size(), start, options | PCRE2_NO_JIT, r.data, r.context);
    if (rc == PCRE2_ERROR_NOMATCH) return Attempt{};
    if (rc < 0) return re_error(pcre2_message(rc));
    if (rc == 0) return re_error("too many groups");  // cannot happen: the data has room for all
    return Attempt{pcre2_get_ovector_pointer(r.data), static_cast<std::size_t>(rc)};
}

ByteSpans spans_of(const Attempt& a, std::size_t group_count) {
    ByteSpans spans(group_count + 1);
    for (std::size_t g = 0; g < a.set && g <= group_count; ++g)
        if (a.ovector[2 * g] != PCRE2_UNSET) spans[g] = std::pair{a.ovector[2 * g], a.ovector[2 * g + 1]};
    return spans;
}

// The byte after the character at `at`.
std::size_t after_char(std::string_view text, std::size_t at) {
    next_char(text, at);
    return at;
}

// A replacement template read once: literal runs and group references, in order.
struct TemplatePiece {
    std::string literal;
    std::size_t group = MatchList::absent;  // absent: a literal piece
};

std::optional<std::uint64_t> unsigned_number(std::string_view name) {
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;  // beyond 64 bits
    return n;
}

std::expected<std::vector<TemplatePiece>, PyError> read_template(std::string_view t, const CompiledPattern& p) {
    std::vector<TemplatePiece> pieces(1);
    auto literal = [&]() -> std::string& {
        if (pieces.back().group != MatchList::absent) pieces.emplace_back();
        return pieces.back().literal;
    };
    auto group = [&](std::uint64_t n) -> std::expected<void, PyError> {
        if (n > p.group_count) return re_error("invalid group reference " + std::to_string(n));
        pieces.push_back({{}, static_cast<std::size_t>(n)});
        return {};
    };
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c != '\\' || i + 1 == t.size()) {
            literal() += c;
            ++i;
            continue;
        }
        const char e = t[i + 1];
        if (e >= '0' && e <= '9') {
            std::uint64_t n = static_cast<std::uint64_t>(e - '0');
            i += 2;
            if (i < t.size() && t[i] >= '0' && t[i] <= '9') n = n * 10 + static_cast<std::uint64_t>(t[i++] - '0');
            if (auto ok = group(n); !ok) return std::unexpected(ok.error());
            continue;
        }
        if (e == 'g') {
            const std::size_t close = t.find('>', i);
            if (close == std::string_view::npos) return re_error("missing >");
            // In "\g>" the name would end before it starts: read it as the empty name.
            const std::string_view name = close > i + 3 ? t.substr(i + 3, close - (i + 3)) : std::string_view{};
            if (auto n = unsigned_number(name)) {
                if (auto ok = group(*n); !ok) return std::unexpected(ok.error());
            } else {
                auto named = std::ranges::find(p.names, name, &std::pair<std::string, std::size_t>::first);
                if (named == p.names.end()) return re_error("unknown group name '" + std::string(name) + "'");
                pieces.push_back({{}, named->second});
            }
            i = close + 1;
            continue;
        }
        i += 2;
        switch (e) {
        case '\\': literal() += '\\'; continue;
        case 'a': literal() += '\a'; continue;
        case 'f': literal() += '\f'; continue;
        case 'n': literal() += '\n'; continue;
        case 'r': literal() += '\r'; continue;
        case 't': literal() += '\t'; continue;
        case 'v': literal() += '\v'; continue;
        default: break;
        }
        if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z')) return re_error(std::string("bad escape \\") + e);
        literal() += '\\';
        literal() += e;
    }
    return pieces;
}

}  // namespace

// ---- match lists and positions ----------------------------------------------------------------

ByteSpans MatchList::spans(std::size_t match) const {
    ByteSpans out(width_);
    for (std::size_t g = 0; g < width_; ++g) out[g] = span(match, g);
    return out;
}

void MatchList::append(const std::size_t* ovector, std::size_t set) {
    for (std::size_t g = 0; g < width_; ++g) {
        const bool present = g < set && ovector[2 * g] != absent;
        offsets_.push_back(present ? ovector[2 * g] : absent);
        offsets_.push_back(present ? ovector[2 * g + 1] : absent);
    }
}

std::size_t char_count(std::string_view text, std::size_t bytes) {
    return count_chars(text.substr(0, std::min(bytes, text.size())));
}

std::size_t byte_offset(std::string_view text, std::uint64_t pos) {
    return byte_offset_of_char(text, static_cast<std::size_t>(pos));
}

// ---- match, search, fullmatch -------------------------------------------------------------------

PyValue make_match(const CompiledPattern& pattern, const PyValue& subject, ByteSpans spans) {
    auto* m = new MatchObject;
    PyValue value = PyValue::adopt(Tag::Match, m);
    m->subject = subject;
    m->spans = std::move(spans);
    m->group_names = pattern.names;
    return value;
}

PyResult pattern_match(const CompiledPattern& pattern, std::string_view mode, const PyValue& subject,
                       std::int64_t pos) {
    if (!subject.is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
    const std::string& text = subject.as_str();
    const std::size_t d = pos <= 0 ? 0 : byte_offset(text, static_cast<std::uint64_t>(pos));
    const bool match = mode == "match", full = mode == "fullmatch";

    const pcre2_code* code = pattern.search_form;
    std::uint32_t options = 0;
    if (d == 0) {
        if (match) code = pattern.match_form;
        if (full) code = pattern.full_form;
    } else if (match || full) {
        // The anchored forms anchor at the start of the text, not at d. A match that must
        // start at d is the search (tail) form's first match from d, accepted only when it
        // starts there: trying position d alone finds that same match without scanning on.
        if (full) code = pattern.tail_form;
        options = PCRE2_ANCHORED;
    }
    auto found = attempt(code, text, d, options, pattern.group_count);
    if (!found) return std::unexpected(std::move(found.error()));
    if (found->set == 0) return PyValue();
    return make_match(pattern, subject, spans_of(*found, pattern.group_count));
}

// ---- all matches, split, sub -----------------------------------------------------------------------

std::expected<MatchList, PyError> collect_matches(const CompiledPattern& pattern, std::string_view text) {
    MatchList matches(pattern.group_count);
    std::size_t start = 0;
    // After an empty match at p the next match must be a non-empty one at p or begin
    // later (Python 3.7 and later): first try p anchored and not empty, then move on one
    // character. The text is checked as UTF-8 on the first attempt only.
    bool after_empty = false;
    std::uint32_t checked = 0;
    for (;;) {
        const std::uint32_t options = checked | (after_empty ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0);
        auto found = attempt(pattern.search_form, text, start, options, pattern.group_count);
        if (!found) return std::unexpected(std::move(found.error()));
        checked = PCRE2_NO_UTF_CHECK;
        if (found->set == 0) {
            if (!after_empty || start >= text.size()) break;
            start = after_char(text, start);
            after_empty = false;
            continue;
        }
        const std::size_t begin = found->ovector[0], end = found->ovector[1];
        if (after_empty && end <= start) {
            // Only \K can make the retry's match look empty again; count it as no match, so
            // that the iteration always moves on.
            if (start >= text.size()) break;
            start = after_char(text, start);
            after_empty = false;
            continue;
        }
        matches.append(found->ovector, found->set);
        after_empty = end == begin;
        start = end;
    }
    return matches;
}

PyResult pattern_split(const CompiledPattern& pattern, std::string_view text, std::int64_t limit) {
    auto matches = collect_matches(pattern, text);
    if (!matches) return std::unexpected(std::move(matches.error()));
    std::vector<PyValue> pieces;
    pieces.reserve(matches->size() * (pattern.group_count + 1) + 1);
    std::size_t last = 0;
    std::int64_t splits = 0;
    for (std::size_t i = 0; i < matches->size(); ++i) {
        if (limit >= 1 && splits >= limit) break;
        auto [begin, end] = *matches->span(i);
        begin = std::max(begin, last);
        pieces.push_back(new_str(std::string(text.substr(last, begin - last))));
        for (std::size_t g = 1; g <= pattern.group_count; ++g) {
            if (auto group = matches->span(i, g))
                pieces.push_back(new_str(std::string(text.substr(group->first, group->second - group->first))));
            else
                pieces.emplace_back();
        }
        last = std::max(end, begin);
        ++splits;
    }
    pieces.push_back(new_str(std::string(text.substr(last))));
    return new_list(std::move(pieces));
}

std::expected<std::string_view, PyError> group_text(const MatchList& matches, std::size_t index,
                                                    std::string_view subject, std::uint64_t n) {
    if (n > matches.group_count()) return re_error("invalid group reference " + std::to_string(n));
    auto span = matches.span(index, static_cast<std::size_t>(n));
    if (!span) return std::string_view{};
    return subject.substr(span->first, span->second - span->first);
}

PyResult re_sub_template(const CompiledPattern& pattern, const PyValue& repl, const PyValue& subject) {
    if (!subject.is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
    const std::string& text = subject.as_str();
    auto matches = collect_matches(pattern, text);
    if (!matches) return std::unexpected(std::move(matches.error()));
    if (matches->size() == 0) return subject;
    // The template is the same for every match, so it is read once, at the first match:
    // a fault in it still shows only when something matched.
    std::vector<TemplatePiece> pieces;
    if (repl.is(Tag::Str)) {
        auto read = read_template(repl.as_str(), pattern);
        if (!read) return std::unexpected(std::move(read.error()));
        pieces = std::move(*read);
    } else if (!repl.is(Tag::Function)) {
        return fail(ErrorKind::Type, "repl must be a str or a function");
    }

    std::string out;
    out.reserve(text.size());
    std::size_t last = 0;
    for (std::size_t i = 0; i < matches->size(); ++i) {
        auto [begin, end] = *matches->span(i);
        begin = std::max(begin, last);
        out.append(text, last, begin - last);
        if (repl.is(Tag::Str)) {
            for (const TemplatePiece& piece : pieces) {
                const std::string_view added = piece.group == MatchList::absent
                                                   ? std::string_view(piece.literal)
                                                   : *group_text(*matches, i, text, piece.group);  // checked when read
                if (added.size() > max_text_size - std::min(out.size(), max_text_size)) return text_too_long();
                out += added;
            }
        } else {
            const PyValue match = make_match(pattern, subject, matches->spans(i));
            auto r = call_value(repl, std::span(&match, 1));
            if (!r) return std::unexpected(std::move(r.error()));
            auto text = display_bounded(*r);
            if (!text) return std::unexpected(std::move(text.error()));
            out += *text;
        }
        // A long template repeated at every match of a long subject multiplies the two:
        // the result is held to the bound of every other text.
        if (out.size() > max_text_size) return text_too_long();
        last = std::max(end, begin);
    }
    out.append(text, last);
    return new_str(std::move(out));
}

}  // namespace vel

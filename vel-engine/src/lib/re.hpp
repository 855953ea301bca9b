// The re module: Python's regular-expression notation over PCRE2, with a per-thread cache
// of compiled patterns. Engine code calls these operations directly with its own fixed
// patterns; script values reach them through pattern_method and match_method.
//
// PCRE2 works on byte offsets of the UTF-8 text; every position that a caller gives or
// receives is counted in characters, and the conversion happens here, at the edges.
#pragma once

#include "runtime/runtime.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// PCRE2's compiled-code type, without pulling pcre2.h (and its unit-width macro) into
// every file that uses patterns.
struct pcre2_real_code_8;

namespace vel {

using ByteSpan = std::optional<std::pair<std::size_t, std::size_t>>;  // none: group absent
using ByteSpans = std::vector<ByteSpan>;                              // [0] is the whole match

// The payload of a re.Pattern value, immutable once built and shared by every holder.
// The pattern text as the caller gave it is the base's `pattern`.
struct CompiledPattern final : PatternObject {
    CompiledPattern() = default;
    ~CompiledPattern() override;

    pcre2_real_code_8* search_form = nullptr;  // the translated pattern as written
    pcre2_real_code_8* match_form = nullptr;   // \A(?:pattern)
    pcre2_real_code_8* full_form = nullptr;    // \A(?:pattern)\z
    pcre2_real_code_8* tail_form = nullptr;    // (?:pattern)\z
    std::vector<std::pair<std::string, std::size_t>> names;  // named groups, in group order
    std::size_t group_count = 0;                              // group 0 not counted
};

// A match value's payload is the runtime's MatchObject: byte spans, group names, subject.
using PatternMatch = MatchObject;

// Every match of one pattern over one text, as byte offsets, stored flat.
class MatchList {
public:
    explicit MatchList(std::size_t group_count) : width_(group_count + 1) {}
    std::size_t size() const { return offsets_.size() / (2 * width_); }
    std::size_t group_count() const { return width_ - 1; }
    ByteSpan span(std::size_t match, std::size_t group = 0) const {
        const std::size_t at = 2 * (match * width_ + group);
        if (offsets_[at] == absent) return std::nullopt;
        return std::pair{offsets_[at], offsets_[at + 1]};
    }
    ByteSpans spans(std::size_t match) const;
    // Appends one match from PCRE2's offset vector (pairs, `set` of them filled in).
    void append(const std::size_t* ovector, std::size_t set);

    static constexpr std::size_t absent = ~std::size_t{0};

private:
    std::size_t width_;
    std::vector<std::size_t> offsets_;
};

// An Other error "re.error: {message}".
std::unexpected<PyError> re_error(std::string_view message);
// PCRE2's own text for one of its error codes.
std::string pcre2_message(int code);

// ---- compiling ----------------------------------------------------------------------------

// The re.Pattern value for a pattern text, from this thread's cache or compiled into it.
// A pattern that does not compile fails with "re.error: ..." and is not cached.
PyResult compile_pattern(std::string_view pattern);
// The payload of a value made by compile_pattern.
inline const CompiledPattern& compiled(const PyValue& pattern) {
    return static_cast<const CompiledPattern&>(pattern.as_pattern());
}
// Python's notation rewritten into PCRE2's ($, \Z, braces and brackets).
std::expected<std::string, PyError> translate_pattern(std::string_view pattern);

// ---- matching -------------------------------------------------------------------------------

// "match", "search" or "fullmatch" of a str subject from a character position: a re.Match
// value or None.
PyResult pattern_match(const CompiledPattern& pattern, std::string_view mode, const PyValue& subject,
                       std::int64_t pos);
// All successive non-overlapping matches of the search form, from the start of the text;
// after an empty match the next one must be non-empty there or start further on.
std::expected<MatchList, PyError> collect_matches(const CompiledPattern& pattern, std::string_view text);
// The pieces between matches, with the groups of each match between them; limit <= 0: all.
PyResult pattern_split(const CompiledPattern& pattern, std::string_view text, std::int64_t limit);
// Every match replaced: repl is a template str (\1, \g<name>, ...) or a function of the match.
PyResult re_sub_template(const CompiledPattern& pattern, const PyValue& repl, const PyValue& subject);

// A re.Match value over `subject` (a str) with the given byte spans.
PyValue make_match(const CompiledPattern& pattern, const PyValue& subject, ByteSpans spans);
// The text of group n of match `index` of `matches` (empty when the group took no part);
// a number above the group count is "invalid group reference {n}".
std::expected<std::string_view, PyError> group_text(const MatchList& matches, std::size_t index,
                                                    std::string_view subject, std::uint64_t n);
// group_index of each reference, as a tuple; the first failing reference ends it.
PyResult group_values(const PyValue& match, std::span<const PyValue> refs);

// ---- character positions ------------------------------------------------------------------

// Characters in the first `bytes` bytes of a UTF-8 text.
std::size_t char_count(std::string_view text, std::size_t bytes);
// The byte offset of character `pos` (the end of the text when pos is at or past it).
std::size_t byte_offset(std::string_view text, std::uint64_t pos);

}  // namespace vel

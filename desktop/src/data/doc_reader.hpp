// The reader of the embedded documents: a cursor over JSON text that the catalogue and
// the display document are read through straight into their records, with no JSON tree
// in between. Faults are values carrying a description and the place where they were met.
#pragma once

#include "json/json.hpp"
#include "json/lexer.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace vel::desk::detail {

// A fault: its description and the line and column where it was met.
using ReadFault = JsonError;

template <class T>
using Read = std::expected<T, ReadFault>;
using Step = std::expected<void, ReadFault>;

class DocReader {
public:
    explicit DocReader(std::string_view text) : text_(text) {}

    // A fault at the current place (after any blanks), or at `at`.
    std::unexpected<ReadFault> fault(std::string description) const;
    std::unexpected<ReadFault> fault_at(std::size_t at, std::string description) const;

    // "invalid type: {what is there}, expected {expected}" for the value that comes next.
    std::unexpected<ReadFault> wrong_type(std::string_view expected);

    // The next value's first character after blanks, or '\0' at the end of the text.
    char peek();
    std::size_t position() const { return at_; }

    Read<std::string> read_string(std::string_view expected = "a string");
    // A string, or none for null.
    Read<std::optional<std::string>> read_optional_string(std::string_view expected = "a string");
    // An integer from 0 to `max` written without a point or an exponent.
    Read<unsigned> read_small_unsigned(unsigned max);
    // Any value as a JSON value that keeps its member order and number texts.
    Read<Json> read_value();
    Step skip_value();
    // Only blanks may follow the document.
    Step finish();

    // Walks an object: `member(key, key_at)` must consume the member's value. `expected`
    // names the record in the fault when the value is not an object.
    template <class Member>
    Step read_object(std::string_view expected, Member member);
    // Walks an array: `item(index)` must consume the item.
    template <class Item>
    Step read_array(std::string_view expected, Item item);

    bool next_is_object() { return peek() == '{'; }
    bool next_is_array() { return peek() == '['; }

private:
    std::unexpected<ReadFault> lex_fault(const json_lex::LexFault& f) const;
    // The character `c`, or a fault: `eof` at the end of the text, `description` elsewhere.
    Step expect(char c, std::string_view description, const char* eof);
    Read<std::string> string_body();
    Read<std::string> number_text();
    Step literal(std::string_view word);
    // Nesting is bounded by read_object and read_array, which every container passes through.
    Read<Json> value(bool keep);

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

// ---- templates ---------------------------------------------------------------------------

// Deepest nesting of records the reader follows; formula trees are the deepest part of
// the documents, a dozen levels.
inline constexpr int max_record_depth = 127;

template <class Member>
Step DocReader::read_object(std::string_view expected, Member member) {
    if (peek() != '{') return wrong_type(expected);
    if (++depth_ > max_record_depth) return fault("recursion limit exceeded");
    ++at_;
    bool first = true;
    while (true) {
        if (peek() == '\0') return fault(json_lex::eof_object);
        if (peek() == '}') {
            ++at_;
            break;
        }
        if (!first) {
            if (auto ok = expect(',', "expected `,` or `}`", json_lex::eof_object); !ok) return ok;
            if (peek() == '}') return fault("trailing comma");
            if (peek() == '\0') return fault(json_lex::eof_value);
        }
        first = false;
        if (peek() != '"') return fault("key must be a string");
        const std::size_t key_at = at_;
        auto key = read_string();
        if (!key) return std::unexpected(key.error());
        if (auto ok = expect(':', "expected `:`", json_lex::eof_object); !ok) return ok;
        if (auto ok = member(*key, key_at); !ok) return ok;
    }
    --depth_;
    return {};
}

template <class Item>
Step DocReader::read_array(std::string_view expected, Item item) {
    if (peek() != '[') return wrong_type(expected);
    if (++depth_ > max_record_depth) return fault("recursion limit exceeded");
    ++at_;
    std::size_t index = 0;
    while (true) {
        if (peek() == '\0') return fault(json_lex::eof_list);
        if (peek() == ']') {
            ++at_;
            break;
        }
        if (index > 0) {
            if (auto ok = expect(',', "expected `,` or `]`", json_lex::eof_list); !ok) return ok;
            if (peek() == ']') return fault("trailing comma");
        }
        if (auto ok = item(index); !ok) return ok;
        ++index;
    }
    --depth_;
    return {};
}

// Reads one record written as an object. Known keys go to `field(index)`, which must
// consume the value; other keys are skipped with their values. A field given twice is a
// fault, and so is a required field that the closing brace finds missing.
template <std::size_t N, class Field>
Step read_record(DocReader& r, std::string_view record, const std::string_view (&names)[N],
                 const bool (&required)[N], Field field) {
    bool seen[N] = {};
    auto ok = r.read_object(record, [&](const std::string& key, std::size_t key_at) -> Step {
        for (std::size_t i = 0; i < N; ++i) {
            if (key != names[i]) continue;
            if (seen[i]) return r.fault_at(key_at, "duplicate field `" + key + "`");
            seen[i] = true;
            return field(i);
        }
        return r.skip_value();
    });
    if (!ok) return ok;
    for (std::size_t i = 0; i < N; ++i)
        if (required[i] && !seen[i]) return r.fault_at(r.position() - 1, "missing field `" + std::string(names[i]) + "`");
    return {};
}

}  // namespace vel::desk::detail

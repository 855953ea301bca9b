// The cursor of the document reader: blanks, strings, numbers, literals and whole values.
#include "data/doc_reader.hpp"


namespace vel::desk::detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::unexpected<ReadFault> DocReader::fault_at(std::size_t at, std::string description) const {
    // The fault's own character is counted in its column.
    return std::unexpected(json_lex::locate(text_, at + 1, std::move(description)));
}

// A lexer fault brings its own place, so it is passed on as it is, without the one added in
// fault_at.
std::unexpected<ReadFault> DocReader::lex_fault(const json_lex::LexFault& f) const {
    return std::unexpected(json_lex::locate(text_, f));
}

std::unexpected<ReadFault> DocReader::fault(std::string description) const {
    return fault_at(at_, std::move(description));
}

// Judges by the first character alone and consumes nothing but blanks. With a string expected, `7`
// gives "invalid type: number, expected a string". The end of the text and characters that can't
// start a value get their own messages, because there is no type to name.
std::unexpected<ReadFault> DocReader::wrong_type(std::string_view expected) {
    const char c = peek();
    std::string_view found;
    switch (c) {
        case '{': found = "map"; break;
        case '[': found = "sequence"; break;
        case '"': found = "string"; break;
        case 't':
        case 'f': found = "boolean"; break;
        case 'n': found = "null"; break;
        case '\0': return fault(json_lex::eof_value);
        default:
            if (c == '-' || is_digit(c)) {
                found = "number";
                break;
            }
            return fault("expected value");
    }
    return fault("invalid type: " + std::string(found) + ", expected " + std::string(expected));
}

// This moves the cursor past blanks rather than only looking, so `at_` stands on the returned
// character afterwards. Callers rely on that when they save a position or report a fault; calling
// it twice in a row changes nothing more.
char DocReader::peek() {
    at_ = json_lex::skip_blanks(text_, at_);
    return at_ < text_.size() ? text_[at_] : '\0';
}

// Steps over the character only on a match. The end of the text is tested first, so a cut-off
// document is reported as ended and not as having a wrong character.
Step DocReader::expect(char c, std::string_view description, const char* eof) {
    const char next = peek();
    if (next == '\0') return fault(eof);
    if (next != c) return fault(std::string(description));
    ++at_;
    return {};
}

// The cursor must already be on the opening quotation mark, as it is after the peek in both
// callers; the mark is skipped unchecked.
Read<std::string> DocReader::string_body() {
    ++at_;  // the opening quotation mark
    auto text = json_lex::read_string_body(text_, at_);
    if (!text) return lex_fault(text.error());
    return std::move(*text);
}

Read<std::string> DocReader::read_string(std::string_view expected) {
    if (peek() != '"') return wrong_type(expected);
    return string_body();
}

// Null gives an empty optional, while `""` gives an optional holding an empty string. Any value
// not starting with `n` goes to read_string, which reports a wrong type.
Read<std::optional<std::string>> DocReader::read_optional_string(std::string_view expected) {
    if (peek() == 'n') {
        if (auto ok = literal("null"); !ok) return std::unexpected(ok.error());
        return std::optional<std::string>();
    }
    auto text = read_string(expected);
    if (!text) return std::unexpected(text.error());
    return std::optional<std::string>(std::move(*text));
}

Read<std::string> DocReader::number_text() {
    auto text = json_lex::read_number_text(text_, at_);
    if (!text) return lex_fault(text.error());
    return std::move(*text);
}

// The number is judged by its text before it is converted, so `-0`, `1.0` and `1e2` are refused
// although their values are whole. The length test comes before std::stoull: ten digits reach at
// most 9999999999, which fits its result, so the conversion can't throw for overflow.
Read<unsigned> DocReader::read_small_unsigned(unsigned max) {
    const char c = peek();
    if (c != '-' && !is_digit(c)) return wrong_type("an integer");
    // Saved because number_text moves the cursor on, and a range fault should point at the
    // number's first digit or sign.
    const std::size_t start = at_;
    auto text = number_text();
    if (!text) return std::unexpected(text.error());
    const std::string range = "an integer from 0 to " + std::to_string(max);
    if (text->find_first_of("-.eE") != std::string::npos)
        return fault_at(start, "invalid value: " + *text + ", expected " + range);
    // Digits only from here; anything longer than the bound's own digits is out of range.
    if (text->size() > 10 || std::stoull(*text) > max)
        return fault_at(start, "invalid value: " + *text + ", expected " + range);
    // The value is at most `max` here, so the cast loses nothing.
    return static_cast<unsigned>(std::stoull(*text));
}

Step DocReader::literal(std::string_view word) {
    if (auto ok = json_lex::read_word(text_, at_, word); !ok) return lex_fault(ok.error());
    return {};
}

// One walk serves both reading and skipping. Without `keep` the same syntax is checked and the
// same faults arise, but no items are collected and a null Json stands in for the result.
// Containers recurse through read_array and read_object, whose depth count ends the recursion with
// a fault.
Read<Json> DocReader::value(bool keep) {
    const char c = peek();
    switch (c) {
        case '\0': return fault(json_lex::eof_value);
        case 'n':
            // The first letter only picks the branch; the whole word is still checked.
            if (auto ok = literal("null"); !ok) return std::unexpected(ok.error());
            return Json();
        case 't':
            if (auto ok = literal("true"); !ok) return std::unexpected(ok.error());
            return Json::boolean(true);
        case 'f':
            if (auto ok = literal("false"); !ok) return std::unexpected(ok.error());
            return Json::boolean(false);
        case '"': {
            auto s = string_body();
            if (!s) return std::unexpected(s.error());
            return keep ? Json::string(std::move(*s)) : Json();
        }
        case '[': {
            JsonArray items;
            auto ok = read_array("a sequence", [&](std::size_t) -> Step {
                auto item = value(keep);
                if (!item) return std::unexpected(item.error());
                if (keep) items.push_back(std::move(*item));
                return {};
            });
            if (!ok) return std::unexpected(ok.error());
            return keep ? Json::array(std::move(items)) : Json();
        }
        case '{': {
            JsonObject members;
            auto ok = read_object("a map", [&](std::string& key, std::size_t) -> Step {
                auto member = value(keep);
                if (!member) return std::unexpected(member.error());
                // The key is read_object's own local string, not used after this call, so it can
                // be moved from. Members are appended in document order with no test for repeated
                // keys, unlike in read_record.
                if (keep) members.emplace_back(std::move(key), std::move(*member));
                return {};
            });
            if (!ok) return std::unexpected(ok.error());
            return keep ? Json::object(std::move(members)) : Json();
        }
        default:
            if (c == '-' || is_digit(c)) {
                auto text = number_text();
                if (!text) return std::unexpected(text.error());
                // The number is handed over as its text, not converted here.
                return keep ? Json::number_text(std::move(*text)) : Json();
            }
            return fault("expected value");
    }
}

Read<Json> DocReader::read_value() { return value(true); }

// Skipping still parses the value to its end, so a malformed one under an unknown key is a fault
// too.
Step DocReader::skip_value() {
    auto v = value(false);
    if (!v) return std::unexpected(v.error());
    return {};
}

// Call this after the outermost value: `[] x` then fails at the `x`.
Step DocReader::finish() {
    if (peek() != '\0') return fault("trailing characters");
    return {};
}

}  // namespace vel::desk::detail

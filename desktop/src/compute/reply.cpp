// Reading a compute reply without its tree. The engine's reply carries more than the card
// shows; building every member as a JSON value (each with its own allocations) cost about as
// much as all the rest of the bridge's work. Here the text is walked once: members the card
// needs are decoded, the others only checked. The grammar is the reader's own, through the
// same lexer, so a text reads here exactly when parse_json reads it.
#include "compute/reply.hpp"

#include "figures/figures.hpp"

#include "json/lexer.hpp"
#include "num/num.hpp"

#include <array>
#include <cstddef>

namespace vel::desk::detail {
namespace {

// Bytes that a string can hold as they stand: not the closing quotation mark, not a
// backslash, no control character and nothing outside ASCII (whose UTF-8 the lexer checks).
constexpr std::array<bool, 256> plain_string_bytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

enum class Key { outcome, message, name, equation, target, unit, value, values, assumptions, other };
constexpr std::string_view key_names[] = {"outcome", "message", "name",   "equation",   "target",
                                          "unit",    "value",   "values", "assumptions"};

class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    std::optional<ReplyParts> run() {
        ReplyParts parts;
        // A value that is not an object has no members: whether it reads changes nothing.
        if (next() != '{') return parts;
        if (!read_reply(parts)) return std::nullopt;
        next();
        if (pos_ != s_.size()) return std::nullopt;  // only blanks may follow
        return parts;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string scratch_;  // a key with escapes, decoded

    // The next character after blanks; '\0' at the end of the text (a NUL byte in the
    // text is no value's first character either, so the two never need telling apart
    // except at the very end, which run() checks by position).
    char next() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
            ++pos_;
        }
        return '\0';
    }

    bool open() {
        if (++depth_ > json_max_depth) return false;
        ++pos_;
        return true;
    }

    // After an element: true with `more` set when a comma follows, true with `more` clear
    // when `close` does (consumed), false otherwise.
    bool after_element(char close, bool& more) {
        const char c = next();
        ++pos_;
        if (c == ',') {
            more = true;
            return true;
        }
        more = false;
        if (c == close) {
            --depth_;
            return true;
        }
        return false;
    }

    // A string from its opening quotation mark. Runs of plain bytes are taken as they stand;
    // anything else is the lexer's to decode and check.
    bool string_view_at(std::string_view& out, std::string& decoded) {
        const std::size_t start = ++pos_;
        while (pos_ < s_.size() && plain_string_bytes[static_cast<unsigned char>(s_[pos_])]) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '"') {
            out = s_.substr(start, pos_ - start);
            ++pos_;
            return true;
        }
        pos_ = start;
        auto text = json_lex::read_string_body(s_, pos_);
        if (!text) return false;
        decoded = std::move(*text);
        out = decoded;
        return true;
    }

    bool read_string(std::string& out) {
        std::string_view view;
        std::string decoded;
        if (!string_view_at(view, decoded)) return false;
        if (view.data() == decoded.data()) out = std::move(decoded);
        else out.assign(view);
        return true;
    }

    bool skip_string() {
        std::string_view view;
        return string_view_at(view, scratch_);
    }

    bool skip_number() {
        auto text = json_lex::read_number_text(s_, pos_);
        return text.has_value();
    }

    bool starts_number(char c) const { return pos_ < s_.size() && (c == '-' || (c >= '0' && c <= '9')); }

    bool skip_value() {
        const char c = next();
        switch (c) {
            case '"': return skip_string();
            case 'n': return json_lex::read_word(s_, pos_, "null").has_value();
            case 't': return json_lex::read_word(s_, pos_, "true").has_value();
            case 'f': return json_lex::read_word(s_, pos_, "false").has_value();
            case '[': {
                if (!open()) return false;
                if (next() == ']') return ++pos_, --depth_, true;
                for (bool more = true; more;)
                    if (!skip_value() || !after_element(']', more)) return false;
                return true;
            }
            case '{': return read_object([this](Key) { return skip_value(); }, false);
            default: return starts_number(c) && skip_number();
        }
    }

    // Any value as a JSON value: a number from its text, anything else through the reader,
    // which reads the very text just checked.
    bool read_value(Json& out) {
        if (starts_number(next())) {
            auto text = json_lex::read_number_text(s_, pos_);
            if (!text) return false;
            out = Json::number_text(std::move(*text));
            return true;
        }
        const std::size_t start = pos_;
        if (!skip_value()) return false;
        auto value = parse_json(s_.substr(start, pos_ - start));
        if (!value) return false;
        out = std::move(*value);
        return true;
    }

    // An object from its opening brace; each member's value goes to `member(key)`, the key
    // recognised among the reply's when `known` is set.
    template <class Member>
    bool read_object(Member member, bool known) {
        if (!open()) return false;
        if (next() == '}') return ++pos_, --depth_, true;
        for (bool more = true; more;) {
            if (next() != '"') return false;
            std::string_view name;
            if (!string_view_at(name, scratch_)) return false;
            Key key = Key::other;
            if (known)
                for (std::size_t k = 0; k < std::size(key_names); ++k)
                    if (key_names[k] == name) {
                        key = static_cast<Key>(k);
                        break;
                    }
            if (next() != ':') return false;
            ++pos_;
            if (!member(key) || !after_element('}', more)) return false;
        }
        return true;
    }

    bool read_string_member(std::optional<std::string>& out) {
        if (next() != '"') return skip_value();
        return read_string(out.emplace());
    }

    // An array from its opening bracket, each element to `item(index)`.
    template <class Item>
    bool read_array(Item item) {
        if (!open()) return false;
        if (next() == ']') return ++pos_, --depth_, true;
        std::size_t index = 0;
        for (bool more = true; more; ++index)
            if (!item(index) || !after_element(']', more)) return false;
        return true;
    }

    bool read_row(ReplyRow& row) {
        if (next() != '[') return skip_value();
        return read_array([&](std::size_t index) {
            if (index == 1) return read_value(row.value);
            if (index > 2 || next() != '"') return skip_value();
            return read_string(index == 0 ? row.symbol : row.unit);
        });
    }

    bool read_reply(ReplyParts& parts) {
        bool seen[std::size(key_names)] = {};
        return read_object(
            [&](Key key) {
                if (key == Key::other || seen[static_cast<std::size_t>(key)]) return skip_value();
                seen[static_cast<std::size_t>(key)] = true;
                switch (key) {
                    case Key::outcome: return read_string_member(parts.outcome);
                    case Key::message: return read_string_member(parts.message);
                    case Key::name: return read_string_member(parts.name);
                    case Key::equation: return read_string_member(parts.equation);
                    case Key::target: return read_string_member(parts.target);
                    case Key::unit: return read_string_member(parts.unit);
                    case Key::value: return read_value(parts.value.emplace());
                    case Key::values:
                        if (next() != '[') return skip_value();
                        parts.values.reserve(8);  // a capability has a handful of outputs
                        return read_array([&](std::size_t) { return read_row(parts.values.emplace_back()); });
                    case Key::assumptions:
                        if (next() != '[') return skip_value();
                        return read_array([&](std::size_t) {
                            if (next() != '"') return skip_value();
                            return read_string(parts.assumptions.emplace_back());
                        });
                    case Key::other: break;
                }
                return skip_value();
            },
            true);
    }
};

}  // namespace

std::optional<ReplyParts> read_reply_parts(std::string_view text) { return Scanner(text).run(); }

bool names_julian_date(std::string_view meaning) { return day_count(meaning) != DayCount::none; }

std::optional<std::string> julian_date_text(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const std::optional<double> x = decimal_to_f64(value.number_text());
    if (!x) return std::nullopt;
    // The fewest decimals that read back as the same double, as the figures write it.
    return day_count_text(*x);
}

}  // namespace vel::desk::detail

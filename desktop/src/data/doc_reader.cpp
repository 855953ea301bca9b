// The cursor of the document reader: blanks, strings, numbers, literals and whole values.
#include "data/doc_reader.hpp"

#include <cstdint>

namespace vel::desk::detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// The length of the UTF-8 sequence at `s[i]`, or 0 when it is not well formed.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead < 0xe0) {
        extra = 1, cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead < 0xf0) {
        extra = 2, cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead < 0xf5) {
        extra = 3, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return extra + 1;
}

std::optional<std::uint32_t> hex4(std::string_view s, std::size_t i) {
    if (i + 4 > s.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char c = s[k];
        v <<= 4;
        if (is_digit(c))
            v |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return v;
}

}  // namespace

std::string ReadFault::message() const {
    return description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::unexpected<ReadFault> DocReader::fault_at(std::size_t at, std::string description) const {
    if (at > text_.size()) at = text_.size();
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text_[i] == '\n') ++line, line_start = i + 1;
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    std::size_t column = 0;
    const std::size_t end = at < text_.size() ? at + 1 : at;
    for (std::size_t i = line_start; i < end; ++i) column += (static_cast<unsigned char>(text_[i]) & 0xc0) != 0x80;
    return std::unexpected(ReadFault{std::move(description), line, column});
}

std::unexpected<ReadFault> DocReader::fault(std::string description) const {
    return fault_at(at_, std::move(description));
}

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
        case '\0': return fault("EOF while parsing a value");
        default:
            if (c == '-' || is_digit(c)) {
                found = "number";
                break;
            }
            return fault("expected value");
    }
    return fault("invalid type: " + std::string(found) + ", expected " + std::string(expected));
}

void DocReader::skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
        ++at_;
}

char DocReader::peek() {
    skip_blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
}

Step DocReader::expect(char c, std::string_view description) {
    if (peek() != c) return peek() == '\0' ? fault("EOF while parsing") : fault(std::string(description));
    ++at_;
    return {};
}

Read<std::string> DocReader::string_body() {
    ++at_;  // the opening quotation mark
    std::string out;
    while (true) {
        if (at_ >= text_.size()) return fault("EOF while parsing a string");
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            return out;
        }
        if (static_cast<unsigned char>(c) < 0x20) return fault("control character (\\u0000-\\u001F) found while parsing a string");
        if (c != '\\') {
            const std::size_t n = utf8_length(text_, at_);
            if (n == 0) return fault("invalid unicode code point");
            out.append(text_.substr(at_, n));
            at_ += n;
            continue;
        }
        if (at_ + 1 >= text_.size()) return fault("EOF while parsing a string");
        const char e = text_[at_ + 1];
        at_ += 2;
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto unit = hex4(text_, at_);
                if (!unit) return fault("invalid escape");
                at_ += 4;
                std::uint32_t cp = *unit;
                if (cp >= 0xdc00 && cp <= 0xdfff) return fault("lone trailing surrogate in hex escape");
                if (cp >= 0xd800 && cp <= 0xdbff) {
                    // A leading surrogate must be followed by its trailing half.
                    if (text_.substr(at_, 2) != "\\u") return fault("lone leading surrogate in hex escape");
                    auto low = hex4(text_, at_ + 2);
                    if (!low || *low < 0xdc00 || *low > 0xdfff) return fault("lone leading surrogate in hex escape");
                    at_ += 6;
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (*low - 0xdc00);
                }
                append_utf8(cp, out);
                break;
            }
            default: at_ -= 1; return fault("invalid escape");
        }
    }
}

Read<std::string> DocReader::read_string(std::string_view expected) {
    if (peek() != '"') return wrong_type(expected);
    return string_body();
}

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
    const std::size_t start = at_;
    std::size_t i = at_;
    if (i < text_.size() && text_[i] == '-') ++i;
    if (i >= text_.size() || !is_digit(text_[i])) return fault_at(i, "invalid number");
    if (text_[i] == '0') {
        ++i;
    } else {
        while (i < text_.size() && is_digit(text_[i])) ++i;
    }
    if (i < text_.size() && text_[i] == '.') {
        ++i;
        if (i >= text_.size() || !is_digit(text_[i])) return fault_at(i, "invalid number");
        while (i < text_.size() && is_digit(text_[i])) ++i;
    }
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
        ++i;
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
        if (i >= text_.size() || !is_digit(text_[i])) return fault_at(i, "invalid number");
        while (i < text_.size() && is_digit(text_[i])) ++i;
    }
    at_ = i;
    return std::string(text_.substr(start, i - start));
}

Read<unsigned> DocReader::read_small_unsigned(unsigned max) {
    const char c = peek();
    if (c != '-' && !is_digit(c)) return wrong_type("an integer");
    const std::size_t start = at_;
    auto text = number_text();
    if (!text) return std::unexpected(text.error());
    const std::string range = "an integer from 0 to " + std::to_string(max);
    if (text->find_first_of("-.eE") != std::string::npos)
        return fault_at(start, "invalid value: " + *text + ", expected " + range);
    // Digits only from here; anything longer than the bound's own digits is out of range.
    if (text->size() > 10 || std::stoull(*text) > max)
        return fault_at(start, "invalid value: " + *text + ", expected " + range);
    return static_cast<unsigned>(std::stoull(*text));
}

Step DocReader::literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return fault("expected ident");
    at_ += word.size();
    return {};
}

Read<Json> DocReader::value(bool keep) {
    const char c = peek();
    switch (c) {
        case '\0': return fault("EOF while parsing a value");
        case 'n':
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
                return keep ? Json::number_text(std::move(*text)) : Json();
            }
            return fault("expected value");
    }
}

Read<Json> DocReader::read_value() { return value(true); }

Step DocReader::skip_value() {
    auto v = value(false);
    if (!v) return std::unexpected(v.error());
    return {};
}

Step DocReader::finish() {
    if (peek() != '\0') return fault("trailing characters");
    return {};
}

}  // namespace vel::desk::detail

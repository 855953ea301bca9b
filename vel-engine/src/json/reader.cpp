// The JSON reader. It is iterative (an explicit stack of open containers), so deeply
// nested input costs heap, never native stack, and the nesting bound is checked before
// a container is opened. Fault descriptions and positions follow the conventions users
// of JSON tools know: "EOF while parsing a list at line 1 column 2".
#include "json/json.hpp"

#include <cstring>

namespace vel {

std::string JsonError::message() const {
    return description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace {

constexpr const char* eof_value = "EOF while parsing a value";
constexpr const char* eof_list = "EOF while parsing a list";
constexpr const char* eof_object = "EOF while parsing an object";
constexpr const char* eof_string = "EOF while parsing a string";

// A fault is recorded in `fault_` with its position, and every step returns false up to run().
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    std::expected<Json, JsonError> run();

private:
    struct Frame {
        Json value;        // the array or object being filled
        std::string key;   // an object's pending member name
    };

    std::string_view s_;
    std::size_t pos_ = 0;
    std::vector<Frame> stack_;
    const char* fault_ = nullptr;
    std::size_t fault_at_ = 0;

    bool at_end() const { return pos_ >= s_.size(); }
    char peek() const { return s_[pos_]; }

    void skip_blanks() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
            ++pos_;
        }
    }

    // A fault found by consuming the offending character: reported at the current index.
    bool fail(const char* what) {
        fault_ = what;
        fault_at_ = pos_;
        return false;
    }
    // A fault found by looking at the next character: reported with that character counted.
    bool fail_peek(const char* what) {
        fault_ = what;
        fault_at_ = std::min(s_.size(), pos_ + 1);
        return false;
    }

    JsonError error() const;

    bool read_value(Json& out, bool& opened);
    bool read_ident(const char* rest, Json value, Json& out);
    bool read_number(Json& out);
    bool read_string(std::string& out);
    bool read_escape(std::string& out);
    bool read_hex4(unsigned& out);
    bool open_container(bool is_object);
    bool next_in_array(bool first, bool& closed);
    bool next_in_object(bool first, bool& closed);
};

JsonError Reader::error() const {
    JsonError e;
    e.description = fault_;
    std::size_t line_start = 0;
    e.line = 1;
    for (std::size_t i = 0; i < fault_at_; ++i) {
        if (s_[i] == '\n') {
            ++e.line;
            line_start = i + 1;
        }
    }
    // Columns count characters, not bytes: continuation bytes of UTF-8 are skipped.
    for (std::size_t i = line_start; i < fault_at_; ++i)
        if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) ++e.column;
    return e;
}

void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is malformed
// (overlong forms, surrogates and values above U+10FFFF are malformed).
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = b(i);
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else return 0;
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

bool Reader::read_hex4(unsigned& out) {
    if (s_.size() - pos_ < 4) {
        pos_ = s_.size();
        return fail(eof_string);
    }
    out = 0;
    for (int k = 0; k < 4; ++k) {
        char c = s_[pos_++];
        unsigned d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return fail("invalid escape");
        out = out * 16 + d;
    }
    return true;
}

bool Reader::read_escape(std::string& out) {
    // pos_ is just past the backslash.
    if (at_end()) return fail(eof_string);
    char c = s_[pos_++];
    switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail("invalid escape");
    }
    unsigned n = 0;
    if (!read_hex4(n)) return false;
    if (n >= 0xDC00 && n <= 0xDFFF) return fail("lone leading surrogate in hex escape");
    if (n < 0xD800 || n > 0xDBFF) {
        append_utf8(out, n);
        return true;
    }
    // A leading surrogate must be followed by an escaped trailing one.
    for (char expected : {'\\', 'u'}) {
        if (at_end()) return fail(eof_string);
        if (s_[pos_++] != expected) return fail("unexpected end of hex escape");
    }
    unsigned n2 = 0;
    if (!read_hex4(n2)) return false;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return fail("lone leading surrogate in hex escape");
    append_utf8(out, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
    return true;
}

bool Reader::read_string(std::string& out) {
    // pos_ is just past the opening quotation mark.
    for (;;) {
        std::size_t start = pos_;
        while (pos_ < s_.size()) {
            auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++pos_;
        }
        out.append(s_.substr(start, pos_ - start));
        if (at_end()) return fail(eof_string);
        auto c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\\') {
            ++pos_;
            if (!read_escape(out)) return false;
            continue;
        }
        if (c < 0x20) {
            ++pos_;
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        std::size_t n = utf8_sequence_length(s_, pos_);
        if (n == 0) {
            ++pos_;
            return fail("invalid unicode code point");
        }
        out.append(s_.substr(pos_, n));
        pos_ += n;
    }
}

bool Reader::read_number(Json& out) {
    std::size_t start = pos_;
    auto digit_at = [&](std::size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    if (peek() == '-') ++pos_;
    // Integer part: one zero, or a digit run without a leading zero.
    if (at_end()) return fail(eof_value);
    char c = s_[pos_++];
    if (c == '0') {
        if (digit_at(pos_)) return fail_peek("invalid number");
    } else if (c >= '1' && c <= '9') {
        while (digit_at(pos_)) ++pos_;
    } else {
        return fail("invalid number");
    }
    if (!at_end() && peek() == '.') {
        ++pos_;
        if (!digit_at(pos_)) return fail_peek(at_end() ? eof_value : "invalid number");
        while (digit_at(pos_)) ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
        ++pos_;
        if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
        if (at_end()) return fail(eof_value);
        if (!digit_at(pos_)) {
            ++pos_;
            return fail("invalid number");
        }
        while (digit_at(pos_)) ++pos_;
    }
    out = Json::number_text(std::string(s_.substr(start, pos_ - start)));
    return true;
}

bool Reader::read_ident(const char* rest, Json value, Json& out) {
    ++pos_;  // the first letter, already recognised
    for (const char* p = rest; *p; ++p) {
        if (at_end()) return fail(eof_value);
        if (s_[pos_++] != *p) return fail("expected ident");
    }
    out = std::move(value);
    return true;
}

bool Reader::open_container(bool is_object) {
    if (static_cast<int>(stack_.size()) + 1 > json_max_depth) return fail_peek("recursion limit exceeded");
    ++pos_;
    stack_.push_back(Frame{is_object ? Json::object() : Json::array(), {}});
    return true;
}

// Reads one value. A scalar is complete on return; for "[" or "{" the container is
// pushed and `opened` is set, and the caller continues with its elements.
bool Reader::read_value(Json& out, bool& opened) {
    opened = false;
    skip_blanks();
    if (at_end()) return fail_peek(eof_value);
    switch (peek()) {
    case 'n': return read_ident("ull", Json(), out);
    case 't': return read_ident("rue", Json::boolean(true), out);
    case 'f': return read_ident("alse", Json::boolean(false), out);
    case '"': {
        ++pos_;
        std::string s;
        if (!read_string(s)) return false;
        out = Json::string(std::move(s));
        return true;
    }
    case '[':
    case '{':
        opened = true;
        return open_container(peek() == '{');
    default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return read_number(out);
        return fail_peek("expected value");
    }
}

// After "[" or an element: decides whether another element follows or the list closes.
bool Reader::next_in_array(bool first, bool& closed) {
    closed = false;
    skip_blanks();
    if (at_end()) return fail_peek(eof_list);
    if (peek() == ']') {
        ++pos_;
        closed = true;
        return true;
    }
    if (first) return true;
    if (peek() != ',') return fail_peek("expected `,` or `]`");
    ++pos_;
    skip_blanks();
    if (at_end()) return fail_peek(eof_value);
    if (peek() == ']') return fail_peek("trailing comma");
    return true;
}

// After "{" or a member: reads the next member's name and colon, or the closing brace.
bool Reader::next_in_object(bool first, bool& closed) {
    closed = false;
    skip_blanks();
    if (at_end()) return fail_peek(eof_object);
    if (peek() == '}') {
        ++pos_;
        closed = true;
        return true;
    }
    if (!first) {
        if (peek() != ',') return fail_peek("expected `,` or `}`");
        ++pos_;
        skip_blanks();
        if (at_end()) return fail_peek(eof_value);
        if (peek() == '}') return fail_peek("trailing comma");
    }
    if (peek() != '"') return fail_peek("key must be a string");
    ++pos_;
    std::string key;
    if (!read_string(key)) return false;
    skip_blanks();
    if (at_end()) return fail_peek(eof_object);
    if (peek() != ':') return fail_peek("expected `:`");
    ++pos_;
    stack_.back().key = std::move(key);
    return true;
}

std::expected<Json, JsonError> Reader::run() {
    Json value;
    bool opened = false;
    if (!read_value(value, opened)) return std::unexpected(error());
    bool first = opened;  // a freshly opened container has no element yet
    for (;;) {
        if (!opened && stack_.empty()) break;  // the top-level value is complete
        if (!opened) {
            // A complete value goes into the innermost open container.
            Frame& top = stack_.back();
            if (top.value.is_array()) top.value.items().push_back(std::move(value));
            else top.value.members().emplace_back(std::move(top.key), std::move(value));
        }
        Frame& top = stack_.back();
        bool closed = false;
        bool ok = top.value.is_array() ? next_in_array(first, closed) : next_in_object(first, closed);
        if (!ok) return std::unexpected(error());
        if (closed) {
            value = std::move(stack_.back().value);
            stack_.pop_back();
            opened = false;
            first = false;
            continue;
        }
        if (!read_value(value, opened)) return std::unexpected(error());
        first = opened;
    }
    skip_blanks();
    if (!at_end()) {
        fail_peek("trailing characters");
        return std::unexpected(error());
    }
    return value;
}

}  // namespace

std::expected<Json, JsonError> parse_json(std::string_view text) { return Reader(text).run(); }

}  // namespace vel

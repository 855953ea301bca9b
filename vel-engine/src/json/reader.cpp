// The JSON reader. It is iterative (an explicit stack of open containers), so deeply
// nested input costs heap, never native stack, and the nesting bound is checked before
// a container is opened. Fault descriptions and positions follow the conventions users
// of JSON tools know: "EOF while parsing a list at line 1 column 2".
#include "json/json.hpp"

#include "json/lexer.hpp"

namespace vel {

std::string JsonError::message() const {
    return description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace {

using namespace json_lex;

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
    LexFault fault_{nullptr, 0};

    bool at_end() const { return pos_ >= s_.size(); }
    char peek() const { return s_[pos_]; }
    void skip_blanks() { pos_ = json_lex::skip_blanks(s_, pos_); }

    bool fail(const LexFault& fault) {
        fault_ = fault;
        return false;
    }
    // A fault found by looking at the next character: reported with that character counted.
    bool fail_peek(const char* what) { return fail({what, std::min(s_.size(), pos_ + 1)}); }
    // Takes a lexed value, or records its fault.
    template <class T>
    bool take(Lexed<T> lexed, T& out) {
        if (!lexed) return fail(lexed.error());
        out = std::move(*lexed);
        return true;
    }
    JsonError error() const { return locate(s_, fault_); }

    bool read_value(Json& out, bool& opened);
    bool read_word(std::string_view word, Json value, Json& out);
    bool open_container(bool is_object);
    bool next_in_array(bool first, bool& closed);
    bool next_in_object(bool first, bool& closed);
};

bool Reader::read_word(std::string_view word, Json value, Json& out) {
    if (auto ok = json_lex::read_word(s_, pos_, word); !ok) return fail(ok.error());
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
    case 'n': return read_word("null", Json(), out);
    case 't': return read_word("true", Json::boolean(true), out);
    case 'f': return read_word("false", Json::boolean(false), out);
    case '"': {
        ++pos_;
        std::string s;
        if (!take(read_string_body(s_, pos_), s)) return false;
        out = Json::string(std::move(s));
        return true;
    }
    case '[':
    case '{':
        opened = true;
        return open_container(peek() == '{');
    default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
            std::string text;
            if (!take(read_number_text(s_, pos_), text)) return false;
            out = Json::number_text(std::move(text));
            return true;
        }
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
    if (!take(read_string_body(s_, pos_), key)) return false;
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

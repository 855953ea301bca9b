/*
 * Turns raw JSON characters into decoded strings, verbatim number texts and recognised words, and
 * turns a fault's index into a line and column. The readers share the caller's `pos`, which they
 * move forward as they consume text, so on success it stands just past what was read. On failure
 * they return a fixed description and an end index that counts the offending character, and
 * `locate` does the slower line counting only once a fault is to be reported. Blanks are not
 * skipped by the token readers; the caller does that between tokens.
 */
#include "json/lexer.hpp"

#include "json/utf8.hpp"

#include <algorithm>

namespace vel::json_lex {
namespace {

// A fault found on consuming the offending character, which `pos` has passed.
std::unexpected<LexFault> fault(const char* description, std::size_t pos) {
    return std::unexpected(LexFault{description, pos});
}

// The bounds check lets callers ask about the index just past the text, which simply is not a
// digit.
bool digit_at(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Expects `pos` to be at most s.size(), or the subtraction would wrap. Digits build up from the
// left: "00e9" gives 14 * 16 + 9 = 233.
Lexed<char32_t> read_hex4(std::string_view s, std::size_t& pos) {
    if (s.size() - pos < 4) return fault(eof_string, pos = s.size());
    char32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const char c = s[pos++];
        unsigned d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return fault("invalid escape", pos);
        out = out * 16 + d;
    }
    return out;
}

// From just past a backslash.
Lexed<void> read_escape(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size()) return fault(eof_string, pos);
    switch (s[pos++]) {
    case '"': out.push_back('"'); return {};
    case '\\': out.push_back('\\'); return {};
    case '/': out.push_back('/'); return {};
    case 'b': out.push_back('\b'); return {};
    case 'f': out.push_back('\f'); return {};
    case 'n': out.push_back('\n'); return {};
    case 'r': out.push_back('\r'); return {};
    case 't': out.push_back('\t'); return {};
    case 'u': break;
    default: return fault("invalid escape", pos);
    }
    auto n = read_hex4(s, pos);
    if (!n) return std::unexpected(n.error());
    // A trailing surrogate on its own is described as a leading one, as serde_json does.
    if (*n >= 0xDC00 && *n <= 0xDFFF) return fault("lone leading surrogate in hex escape", pos);
    // Outside the surrogate range the four digits are a complete character; what passes this test
    // is a leading surrogate.
    if (*n < 0xD800 || *n > 0xDBFF) {
        append_utf8(out, *n);
        return {};
    }
    // A leading surrogate must be followed by an escaped trailing one.
    for (char expected : {'\\', 'u'}) {
        if (pos >= s.size()) return fault(eof_string, pos);
        if (s[pos++] != expected) return fault("unexpected end of hex escape", pos);
    }
    auto n2 = read_hex4(s, pos);
    if (!n2) return std::unexpected(n2.error());
    if (*n2 < 0xDC00 || *n2 > 0xDFFF) return fault("lone leading surrogate in hex escape", pos);
    // Each half carries ten bits, offset by 0x10000. For D83D and DE00: 0x3D << 10 is 0xF400, with
    // 0x200 it is 0xF600, and the sum is 0x1F600.
    append_utf8(out, (((*n - 0xD800) << 10) | (*n2 - 0xDC00)) + 0x10000);
    return {};
}

}  // namespace

std::size_t skip_blanks(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const char c = s[pos];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
        ++pos;
    }
    return pos;
}

Lexed<std::string> read_string_body(std::string_view s, std::size_t& pos) {
    std::string out;
    for (;;) {
        // Plain ASCII is copied a run at a time; the scan stops at a quotation mark, a backslash,
        // a control character or a byte of 0x80 and above, each handled separately below.
        const std::size_t start = pos;
        while (pos < s.size()) {
            const auto c = static_cast<unsigned char>(s[pos]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++pos;
        }
        out.append(s.substr(start, pos - start));
        if (pos >= s.size()) return fault(eof_string, pos);
        const auto c = static_cast<unsigned char>(s[pos]);
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            ++pos;
            if (auto ok = read_escape(s, pos, out); !ok) return std::unexpected(ok.error());
            continue;
        }
        // The character has been looked at but not passed, so + 1 counts it in the fault's
        // position.
        if (c < 0x20) return fault("control character (\\u0000-\\u001F) found while parsing a string", pos + 1);
        // A multi-byte character is checked by decoding it, then its original bytes are copied
        // unchanged.
        const std::size_t at = pos;
        if (!decode_utf8(s, pos)) return fault("invalid unicode code point", pos + 1);
        out.append(s.substr(at, pos - at));
    }
}

// The caller must have seen '-' or a digit at `pos`, since the first character is read without a
// bounds check. The text is never converted, so its size and precision are unlimited here.
Lexed<std::string> read_number_text(std::string_view s, std::size_t& pos) {
    const std::size_t start = pos;
    // A fault found by looking at the next character counts that character.
    const auto at_next = [&](const char* description) { return fault(description, std::min(s.size(), pos + 1)); };
    if (s[pos] == '-') ++pos;
    // Integer part: one zero, or a digit run without a leading zero.
    if (pos >= s.size()) return fault(eof_value, pos);
    const char c = s[pos++];
    if (c == '0') {
        // A digit after a leading zero is refused: "01" fails, while "0", "0.5" and "0e1" pass.
        if (digit_at(s, pos)) return at_next("invalid number");
    } else if (c >= '1' && c <= '9') {
        while (digit_at(s, pos)) ++pos;
    } else {
        return fault("invalid number", pos);
    }
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        // At least one digit must follow the point: "1." ends too early and "1.x" is an invalid
        // number.
        if (!digit_at(s, pos)) return at_next(pos >= s.size() ? eof_value : "invalid number");
        while (digit_at(s, pos)) ++pos;
    }
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        if (pos >= s.size()) return fault(eof_value, pos);
        // Passing the character makes the fault count it: in "1ex" the end becomes 3.
        if (!digit_at(s, pos)) return fault("invalid number", ++pos);
        while (digit_at(s, pos)) ++pos;
    }
    return std::string(s.substr(start, pos - start));
}

// Compares letter by letter so that the fault falls on the first wrong one: "nulx" fails with end
// 4, while "nul" is an early end of text.
Lexed<void> read_word(std::string_view s, std::size_t& pos, std::string_view word) {
    ++pos;  // the first letter, already recognised
    for (char expected : word.substr(1)) {
        if (pos >= s.size()) return fault(eof_value, pos);
        if (s[pos++] != expected) return fault("expected ident", pos);
    }
    return {};
}

JsonError locate(std::string_view s, std::size_t end, std::string description) {
    end = std::min(end, s.size());
    JsonError e;
    e.description = std::move(description);
    e.line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (s[i] == '\n') {
            ++e.line;
            line_start = i + 1;
        }
    }
    // Columns count characters, not bytes.
    e.column += count_chars(s.substr(line_start, end - line_start));
    return e;
}

}  // namespace vel::json_lex

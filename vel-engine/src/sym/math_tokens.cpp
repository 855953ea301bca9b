// The tokenizer of typed math: the lexical rules of Python expressions in small, so that
// anything that reads as such an expression splits the way that language splits it, and
// the parser decides what typed math supports.
#include "sym/typed_math.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace vel {

namespace {

// Works on whole code points from here on, so an index in tokenize always means one character and
// never the middle of a UTF-8 sequence.
std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::int32_t i = 0;
    const auto n = static_cast<std::int32_t>(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, n, c);
        // U8_NEXT reports an ill-formed sequence with a negative value. The replacement character
        // is neither a letter nor an operator, so tokenize refuses it except inside strings and
        // comments.
        out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    }
    return out;
}

// Four bytes hold the longest UTF-8 sequence. A code point that cannot be encoded sets error and
// adds nothing.
void append_utf8(std::string& out, char32_t c) {
    char buffer[4];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(buffer, static_cast<std::size_t>(length));
}

bool ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
// ASCII is decided without ICU, so the property lookup runs only for characters from 0x80 upward.
bool alphabetic(char32_t c) { return ascii_letter(c) || (c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)); }
// Used for the later characters of a name, never for its first. A superscript two counts as a
// number of the "other" category, so x followed by it is one name, while the superscript alone
// starts no token.
bool numeric(char32_t c) {
    if (ascii_digit(c)) return true;
    if (c < 0x80) return false;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}
// Used only when judging the lines after a break. Between tokens the main loop skips just space,
// tab and form feed, so a no-break space there is refused.
bool is_white(char32_t c) { return c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r' || c == '\v' || (c >= 0x80 && u_isUWhiteSpace(static_cast<UChar32>(c))); }

// The operator tables are split by length because tokenize tries the longest match first.
constexpr std::array<std::string_view, 5> three_char_ops{"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> two_char_ops{"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
                                                        "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@="};
// A lone "!" is not here, so it is refused unless it belongs to "!=".
constexpr std::string_view single_char_ops = "+-*/%@&|^~<>()[]{},:.;=";

// What follows a line break at depth 0 may be blank lines and comments only.
bool only_comments_from(const std::u32string& s, std::size_t i) {
    std::size_t line_start = i;
    // The loop goes one step past the last character and treats the end of the text as a line
    // break, so a final line without one is checked too.
    for (std::size_t k = i; k <= s.size(); ++k) {
        if (k < s.size() && s[k] != '\n') continue;
        std::size_t a = line_start, b = k;
        if (b > a && s[b - 1] == '\r') --b;
        while (a < b && is_white(s[a])) ++a;
        while (b > a && is_white(s[b - 1])) --b;
        // A line that is empty after trimming passes, as does one whose first visible character is
        // '#'.
        if (a < b && s[a] != '#') return false;
        line_start = k + 1;
    }
    return true;
}

// The end of a string whose opening quote is at i; none when it does not end.
std::optional<std::size_t> string_end(const std::u32string& s, std::size_t i) {
    const char32_t q = s[i];
    if (i + 2 < s.size() && s[i + 1] == q && s[i + 2] == q) {
        // Three opening and three closing quotes make six characters the shortest triple-quoted
        // string.
        if (s.size() - i < 6) return std::nullopt;
        for (std::size_t k = i + 3; k < s.size(); ++k) {
            if (s[k] == '\\') {
                // The character after a backslash is skipped unseen, so an escaped quote does not
                // close the string.
                ++k;
                continue;
            }
            if (s[k] == q && k + 2 < s.size() && s[k + 1] == q && s[k + 2] == q) return k + 3;
        }
        return std::nullopt;
    }
    for (std::size_t k = i + 1; k < s.size(); ++k) {
        if (s[k] == '\\') {
            ++k;
            continue;
        }
        // A single-quoted or double-quoted string may not cross a line break, unless a backslash
        // directly before it had it skipped above.
        if (s[k] == '\n') return std::nullopt;
        if (s[k] == q) return k + 1;
    }
    return std::nullopt;
}

// Tells whether the letters directly before a quote belong to the string, as in rb"..." or f'...'.
// More than two letters make it an ordinary name.
bool string_prefix(const std::u32string& s, std::size_t from, std::size_t to) {
    if (to - from > 2) return false;
    for (std::size_t k = from; k < to; ++k)
        if (std::u32string_view(U"rRbBuUfF").find(s[k]) == std::u32string_view::npos) return false;
    return true;
}

}  // namespace

// Splits the text in one pass and returns nullopt at the first character that fits no rule. A
// successful result always ends with an End token, which the parser needs; an empty text gives
// only that token.
std::optional<std::vector<MathToken>> tokenize(std::string_view text) {
    const std::u32string s = decode(text);
    std::vector<MathToken> tokens;
    std::int64_t depth = 0;
    std::size_t i = 0;
    auto text_of = [&](std::size_t from, std::size_t to) {
        std::string t;
        for (std::size_t k = from; k < to; ++k) append_utf8(t, s[k]);
        return t;
    };
    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == ' ' || c == '\t' || c == '\f') {
            ++i;
        } else if (c == '\n' || c == '\r') {
            // Inside any open bracket a line break is mere spacing. At depth 0 it ends the
            // expression, so "1\n# note" is accepted and "1\n2" is refused.
            if (depth > 0) {
                ++i;
                continue;
            }
            if (!only_comments_from(s, i)) return std::nullopt;
            break;
        } else if (c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '\\') {
            // A backslash joins two lines only when the line break follows it directly; even a
            // space in between is refused.
            if (i + 1 >= s.size() || (s[i + 1] != '\n' && s[i + 1] != '\r')) return std::nullopt;
            i += 2;
        } else if (ascii_digit(c) || (c == '.' && i + 1 < s.size() && ascii_digit(s[i + 1]))) {
            // Letters, digits, points and underscores are all taken into one token, so "2x" is a
            // single malformed number and not 2 next to x. The parser judges the text later.
            const std::size_t start = i++;
            while (i < s.size()) {
                const char32_t d = s[i];
                if (ascii_letter(d) || ascii_digit(d) || d == '.' || d == '_') {
                    ++i;
                } else if ((d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E')) {
                    // A sign after 'e' belongs to the exponent in "1e+5", but in a hexadecimal
                    // number 'e' is a digit: "0x1e+5" splits into 0x1e, + and 5.
                    const bool hex = i - start >= 2 && s[start] == '0' && (s[start + 1] == 'x' || s[start + 1] == 'X');
                    if (hex) break;
                    ++i;
                } else {
                    break;
                }
            }
            tokens.push_back({TokenKind::Number, text_of(start, i)});
        } else if (c == '_' || alphabetic(c)) {
            const std::size_t start = i++;
            while (i < s.size() && (alphabetic(s[i]) || numeric(s[i]) || s[i] == '_')) ++i;
            // No token is pushed for a prefix. The cursor already stands on the quote, so the next
            // turn reads the string itself.
            if (i < s.size() && (s[i] == '"' || s[i] == '\'') && string_prefix(s, start, i)) continue;  // the string follows
            tokens.push_back({TokenKind::Name, text_of(start, i)});
        } else if (c == '"' || c == '\'') {
            auto end = string_end(s, i);
            if (!end) return std::nullopt;
            i = *end;
            // The contents are dropped, since the parser turns every string into a plain constant.
            tokens.push_back({TokenKind::String, {}});
        } else {
            std::string op;
            auto ascii_run = [&](std::size_t n) {
                // An empty result means that too few characters remain or that one is not ASCII;
                // the callers below treat it as no match.
                if (i + n > s.size()) return std::string();
                std::string r;
                for (std::size_t k = i; k < i + n; ++k) {
                    if (s[k] >= 0x80) return std::string();
                    r.push_back(static_cast<char>(s[k]));
                }
                return r;
            };
            // Longest match first keeps "**" from splitting into two stars. Operators such as "+="
            // also stay whole, and the parser, having no rule for them, refuses the text.
            if (auto t = ascii_run(3); !t.empty() && std::find(three_char_ops.begin(), three_char_ops.end(), t) != three_char_ops.end())
                op = t;
            else if (auto u = ascii_run(2); !u.empty() && std::find(two_char_ops.begin(), two_char_ops.end(), u) != two_char_ops.end())
                op = u;
            else if (c < 0x80 && single_char_ops.find(static_cast<char>(c)) != std::string_view::npos)
                op = std::string(1, static_cast<char>(c));
            else
                return std::nullopt;
            // One counter serves all bracket kinds and only guards the nesting depth. A mismatched
            // pair such as "(]" passes here and is refused by the parser.
            if (op == "(" || op == "[" || op == "{") ++depth;
            if (op == ")" || op == "]" || op == "}") {
                if (--depth < 0) return std::nullopt;
            }
            // The operator is pure ASCII, so its byte length equals its number of code points. The
            // length has to be read before op is moved into the token.
            i += op.size();
            tokens.push_back({TokenKind::Op, std::move(op)});
        }
    }
    if (depth != 0) return std::nullopt;
    tokens.push_back({TokenKind::End, {}});
    return tokens;
}

}  // namespace vel

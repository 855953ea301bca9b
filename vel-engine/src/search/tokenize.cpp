// The question tokenizer: a fold of typographic characters, then one scan that cuts the
// text into words, numbers, number lists, bracketed lists and single symbols.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

using namespace search_detail;

// Pass 1: the first 2000 characters, with dashes, quotes, comparison signs and product
// dots written in ASCII so the scan sees one spelling of each (the table that typed numbers
// are read through as well). Where a character was folded, `source` gets, per folded
// character, the character of `chars` it was folded from, so that a number can be quoted as
// written; it stays empty when the fold changed nothing (most texts), each character its own.
std::u32string fold_text(const std::u32string& chars, std::vector<std::uint32_t>& source) {
    std::u32string out;
    out.reserve(chars.size() + 8);
    source.clear();
    bool mapped = false;
    auto start_source = [&] {
        if (mapped) return;
        mapped = true;
        source.reserve(chars.size() + 8);
        for (std::size_t j = 0; j < out.size(); ++j) source.push_back(static_cast<std::uint32_t>(j));
    };
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        // Characters that show nothing (a zero-width space, a byte-order mark, a soft hyphen) are
        // read as nothing: "10²\u{FEFF}⁷" is 10²⁷, as the eye sees it.
        if (c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF || c == 0x00AD) {
            start_source();
            continue;
        }
        const std::u32string_view ascii = typographic_ascii(c);
        if (ascii.empty()) {
            out.push_back(c);
            if (mapped) source.push_back(static_cast<std::uint32_t>(k));
            continue;
        }
        start_source();
        out += ascii;
        source.insert(source.end(), ascii.size(), static_cast<std::uint32_t>(k));
    }
    return out;
}

bool is_float_piece(std::u32string_view s) {
    // optional sign; digits with an optional "." anywhere among them; optional exponent.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == s.size();
}

std::u32string_view trim_u32(std::u32string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// "(1, 2.5, 3e2)": the pieces between "(" at i and the first ")" after it, when every
// piece is a number; the end position (after ")") and the list's text.
std::optional<std::pair<std::size_t, std::string>> paren_list(const std::u32string& t, std::size_t i) {
    std::size_t j = i + 1;
    while (j < t.size() && t[j] != '(' && t[j] != ')') ++j;
    if (j >= t.size() || t[j] != ')') return std::nullopt;
    std::u32string_view inner(t.data() + i + 1, j - i - 1);
    std::u32string text = U"(";
    std::size_t pieces = 0;
    while (true) {
        const std::size_t comma = inner.find(U',');
        std::u32string_view piece = trim_u32(inner.substr(0, comma));
        if (++pieces > number_list_limit) return std::nullopt;
        bool has_digit = false, only_number_chars = true;
        for (char32_t c : piece) {
            has_digit = has_digit || is_ascii_digit(c);
            only_number_chars = only_number_chars && (is_ascii_digit(c) || c == '+' || c == '-' || c == '.' ||
                                                      c == 'e' || c == 'E');
        }
        if (piece.empty() || !has_digit || !only_number_chars || !is_float_piece(piece)) return std::nullopt;
        if (pieces > 1) text += U", ";
        text += piece;
        if (comma == std::u32string_view::npos) break;
        inner.remove_prefix(comma + 1);
    }
    if (pieces < 2) return std::nullopt;
    text.push_back(')');
    return std::pair{j + 1, encode_text(text)};
}

// The value of a number as written ("+.5", "-0", "1e400").
double number_value(std::string_view written) {
    std::string text(written);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    if (!text.empty() && text[0] == '.') text = "0" + text;
    const double x = read_float_notation(text).value_or(std::numeric_limits<double>::quiet_NaN());
    return negative ? -x : x;
}

bool opens_signed_number(char32_t before) {
    switch (before) {
        // ("~-4.2", "≈-4.2": about a signed number.)
        case '(': case '[': case '{': case ',': case '=': case ':': case ';': case '<': case '>': case '~': case U'\u2248': return true;
        default: return is_space(before);
    }
}

// A quotation mark (the curly ones and the guillemets folded to straight ones): around a number
// it is no part of it, and the sign inside it is the number's.
bool quotation_mark(char32_t c) { return c == '"' || c == '\'' || c == '`'; }

// Whether a sign at i opens a number: after a space, an opening bracket, a separator or a sign
// of relation, or after a quotation mark that opens a quote ('"-2.5"', '«−2.5»'), not after an
// apostrophe of a word.
bool sign_opens_number(const std::u32string& t, std::size_t i) {
    if (i == 0 || opens_signed_number(t[i - 1])) return true;
    if (!quotation_mark(t[i - 1])) return false;
    return i == 1 || opens_signed_number(t[i - 2]) || quotation_mark(t[i - 2]);
}

}  // namespace

std::vector<QuestionToken> tokenize_question(std::string_view input) {
    const std::u32string chars = decode_text(input.substr(0, prefix_bytes(input, question_char_limit)));
    std::vector<std::uint32_t> source;
    const std::u32string t = fold_text(chars, source);
    const std::size_t n = t.size();
    auto at = [&](std::size_t k) -> char32_t { return k < n ? t[k] : 0; };
    auto digit_at = [&](std::size_t k) { return k < n && is_ascii_digit(t[k]); };

    std::vector<QuestionToken> tokens;
    tokens.reserve(std::min<std::size_t>(n / 3 + 4, question_token_limit));
    auto push = [&](std::size_t from, std::size_t to, std::uint8_t kind, std::uint8_t spaced) {
        QuestionToken token;
        token.text = encode_text(std::u32string_view(t.data() + from, to - from));
        token.lower = lower_case(token.text);
        token.kind = kind;
        token.spaced = spaced;
        std::size_t blank = from;
        while (blank > 0 && is_space(t[blank - 1]) && t[blank - 1] != '\n') --blank;
        token.line_start = (blank == 0 || t[blank - 1] == '\n') ? 1 : 0;
        if (kind == token_number) token.number = number_value(token.text);
        tokens.push_back(std::move(token));
    };
    // A number or list is quoted as the question writes it ("3.9×10^26", "−5"), where that
    // is not its text: a character folded, or a text made anew (a list, a superscript power).
    auto keep_written = [&](std::size_t begin, std::size_t end, bool text_made) {
        if (source.empty() && !text_made) return;
        QuestionToken& token = tokens.back();
        const std::size_t a = source.empty() ? begin : source[begin];
        const std::size_t b = source.empty() ? end : source[end - 1] + 1;
        std::string written = encode_text(std::u32string_view(chars.data() + a, b - a));
        if (written != token.text) token.written = std::move(written);
    };
    // A power of ten written after the number that starts at `from` and was read up to
    // `to` ('10^4', '2 x 10^30', '2*10^30', with × · ⋅ folded to '*'): the end of the
    // whole number and its value, read as the engine reads it in a quantity.
    // '5.972×10²⁴' and '3×10⁻¹⁷': a power written in superscripts is the same power.
    auto superscript = [](char32_t c) -> char {
        switch (c) {
            case 0x2070: return '0';
            case 0x00B9: return '1';
            case 0x00B2: return '2';
            case 0x00B3: return '3';
            case 0x207B: return '-';
            case 0x207A: return '+';
            default: return c >= 0x2074 && c <= 0x2079 ? static_cast<char>('4' + (c - 0x2074)) : '\0';
        }
    };
    struct Power {
        std::size_t end;
        double value;
        std::string text;  // as the engine reads it ('3*10^-17')
    };
    // "2.5 × 10−5 T", "2.5 x 10-5 T": a power of ten copied from a typeset page, whose exponent lost
    // its superscript on the way. After a mantissa and a sign of times, "10" and the signed digits
    // glued to it are one power ("10-20 nT" alone stays two numbers, a range).
    auto pasted_power = [&](std::size_t from, std::size_t to) -> std::optional<Power> {
        std::size_t k = to;
        while (k < n && is_space(t[k])) ++k;
        if (k >= n || (t[k] != '*' && t[k] != 'x' && t[k] != 'X')) return std::nullopt;
        ++k;
        while (k < n && is_space(t[k])) ++k;
        if (k + 3 >= n || t[k] != '1' || t[k + 1] != '0' || (t[k + 2] != '-' && t[k + 2] != '+')) return std::nullopt;
        std::size_t end = k + 3;
        while (end < n && is_ascii_digit(t[end]) && end < k + 6) ++end;
        if (end == k + 3 || (end < n && (is_numeric(t[end]) || t[end] == '.' || t[end] == '_'))) return std::nullopt;
        std::string text;
        for (std::size_t c = from; c < to; ++c) text.push_back(static_cast<char>(t[c]));
        text += "*10^";
        for (std::size_t c = k + 2; c < end; ++c) text.push_back(static_cast<char>(t[c]));
        const auto read = read_leading_number(text);
        if (!read || read->length != text.size()) return std::nullopt;
        return Power{end, read->value, text};
    };
    auto power_of_ten = [&](std::size_t from, std::size_t to) -> std::optional<Power> {
        // Most numbers have no power after them: look for its sign first.
        // (Within a few characters after the number however long it is: "0.000...001 x 10^-17".)
        // (Only a sign of times, spaces and the digits of "10" stand between it and its power.)
        bool power = false;
        for (std::size_t k = to; k < n && k < to + 48 && !power; ++k) {
            const char32_t c = t[k];
            power = c == '^' || superscript(c) != '\0';
            if (!power && !is_space(c) && c != '*' && c != 'x' && c != 'X' && c != '.' && !(c >= '0' && c <= '9')) break;
        }
        if (!power) return pasted_power(from, to);
        std::string ascii;
        std::vector<std::size_t> after;  // per character of `ascii`: the end of what it read of `t`
        after.reserve(to - from + 48);
        auto keep = [&](std::size_t end, char c) {
            after.resize(ascii.size() + 1);
            after[ascii.size()] = end;
            ascii.push_back(c);
        };
        bool raised = false;
        for (std::size_t k = from; k < n && k < to + 48; ++k) {
            if (t[k] < 0x80 && !raised) {
                keep(k + 1, static_cast<char>(t[k]));
                continue;
            }
            const char c = superscript(t[k]);
            if (c == '\0') break;
            if (!raised) {
                if (ascii.size() < 2 || ascii.substr(ascii.size() - 2) != "10") break;
                keep(k, '^');
                raised = true;
            }
            keep(k + 1, c);
        }
        auto read = read_leading_number(ascii);
        if (!read || read->length == 0 || after[read->length - 1] <= to ||
            ascii.substr(0, read->length).find('^') == std::string::npos)
            return std::nullopt;
        const std::size_t end = after[read->length - 1];
        // '10^3kg' keeps its unit; '10^3x' or '2 x 10^3_' are no numbers of their own.
        if (end < n && (is_numeric(t[end]) || t[end] == '_')) return std::nullopt;
        return Power{end, read->value, ascii.substr(0, read->length)};
    };

    std::size_t i = 0;
    while (i < n) {
        if (tokens.size() >= question_token_limit) break;
        const char32_t c = t[i];
        if (is_space(c)) {
            ++i;
            continue;
        }
        const std::uint8_t spaced = (i == 0 || is_space(t[i - 1])) ? 1 : 0;

        if (c == '(') {
            if (auto list = paren_list(t, i)) {
                QuestionToken token;
                token.text = list->second;
                token.lower = token.text;
                token.kind = token_list;
                token.spaced = spaced;
                tokens.push_back(std::move(token));
                keep_written(i, list->first, true);
                i = list->first;
                continue;
            }
        }
        if (c == '[') {
            std::size_t depth = 0, j = i;
            for (; j < n; ++j) {
                if (t[j] == '[') ++depth;
                else if (t[j] == ']' && --depth == 0) break;
            }
            if (j < n) {
                push(i, j + 1, token_list, spaced);
                keep_written(i, j + 1, false);
                i = j + 1;
                continue;
            }
        }
        const bool sign = (c == '+' || c == '-') && (digit_at(i + 1) || (at(i + 1) == '.' && digit_at(i + 2))) &&
                          sign_opens_number(t, i);
        if (sign || is_ascii_digit(c) || (c == '.' && digit_at(i + 1))) {
            std::size_t j = sign ? i + 1 : i;
            while (digit_at(j)) ++j;
            if (at(j) == '.' && digit_at(j + 1)) {
                ++j;
                while (digit_at(j)) ++j;
            }
            bool exponent = false;
            if (at(j) == 'e' || at(j) == 'E') {
                std::size_t k = j + 1;
                if (at(k) == '+' || at(k) == '-') ++k;
                if (digit_at(k)) {
                    while (digit_at(k)) ++k;
                    // "2e3kg" is the number 2 and the word "e3kg", not 2000 and "kg".
                    if (k >= n || !is_alphabetic(t[k])) {
                        j = k;
                        exponent = true;
                    }
                }
            }
            if (!exponent)
                if (auto power = power_of_ten(i, j)) {
                    push(i, power->end, token_number, spaced);
                    tokens.back().number = power->value;
                    // Superscripts are written as the engine reads a power.
                    if (tokens.back().text.find('^') == std::string::npos)
                        tokens.back().text = tokens.back().lower = power->text;
                    keep_written(i, power->end, true);
                    i = power->end;
                    continue;
                }
            push(i, j, token_number, spaced);
            keep_written(i, j, false);
            i = j;
            continue;
        }
        if (c == '_' || is_alphabetic(c)) {
            std::size_t j = i + 1;
            while (j < n) {
                const char32_t d = t[j];
                if (d == '_' || is_alphabetic(d) || is_numeric(d)) {
                    ++j;
                } else if ((d == '-' || d == '\'') && j + 1 < n && is_alphabetic(t[j + 1])) {
                    j += 2;
                } else {
                    break;
                }
            }
            push(i, j, token_word, spaced);
            i = j;
            continue;
        }
        push(i, i + 1, token_symbol, spaced);
        // (A dash is quoted as written: an em dash is punctuation where a minus sign may be a sign.)
        if (c == '-') keep_written(i, i + 1, false);
        ++i;
    }
    return tokens;
}

}  // namespace vel

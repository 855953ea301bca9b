/*
 * Cleans up short UTF-8 texts and reads numbers from them. The rewriting functions copy their
 * input byte by byte or in chunks and replace only the marks they recognise, while unquoted
 * returns a view into the caller's text, which must outlive it. Number reading runs in stages:
 * read_float_notation takes off the sign, tries the special words through equals_ascii_lower, and
 * lets is_decimal_literal vet the rest before converting it. No state is shared, so the calls need
 * no order between them.
 */
#include "num/text.hpp"

#include "json/json.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

namespace vel {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string with_ascii_minus(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = minus_sign_at(text, i);
        // A plain "-" gives 1 and is copied like any other byte. Only a multi-byte minus is
        // replaced: U+2212 takes three bytes, so "−2" shrinks from four bytes to two.
        if (n > 1) {
            out.push_back('-');
            i += n;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::string with_line_feeds(std::string_view text) {
    // (Only the bytes that open such a mark are looked at: most texts hold none.)
    static constexpr std::string_view openers = "\v\f\xC2\xE2";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = text.find_first_of(openers, i);
        out.append(text.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos) break;
        i = at;
        const std::string_view rest = text.substr(i);
        std::size_t n = 0;
        if (rest[0] == '\v' || rest[0] == '\f') n = 1;
        else if (rest.starts_with("\xC2\x85")) n = 2;  // a next-line control
        else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) n = 3;
        // The opener began some other character, such as a curly quote (E2 80 9C). Copying its
        // first byte guarantees progress, and its remaining bytes go out with the next chunk.
        if (n == 0) {
            out.push_back(text[i++]);
            continue;
        }
        out.push_back('\n');
        i += n;
    }
    return out;
}

namespace {

// The bytes of a quotation mark that ends the text (`back`) or opens it; 0 when none.
std::size_t quotation_mark_bytes(std::string_view s, bool back) {
    // The marks are not paired, so a text may open with one kind and close with another.
    static constexpr std::string_view marks[] = {"\"", "'", "`", "\u201c", "\u201d", "\u2018", "\u2019", "\u00ab", "\u00bb", "\u201e"};
    for (std::string_view m : marks)
        if (back ? s.ends_with(m) : s.starts_with(m)) return m.size();
    return 0;
}

std::string_view ascii_trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view unquoted(std::string_view text) {
    const std::string_view s = ascii_trimmed(text);
    const std::size_t open = quotation_mark_bytes(s, false);
    if (open == 0 || s.size() <= open) return text;
    // Searched after the opening mark, so a lone quotation mark cannot count as both ends.
    const std::size_t close = quotation_mark_bytes(s.substr(open), true);
    if (close == 0 || s.size() <= open + close) return text;
    const std::string_view inner = ascii_trimmed(s.substr(open, s.size() - open - close));
    // Quoted blanks come back with their marks, so a caller never gets an empty view from a
    // non-empty text.
    return inner.empty() ? text : inner;
}

std::optional<std::string> ungrouped_digits(std::string_view run) {
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (run.empty() || !std::all_of(run.begin(), run.end(), [&](char c) { return is_digit(c) || c == ',' || c == '_'; }))
        return std::nullopt;
    const std::size_t lead = run.find_first_of(",_");
    if (lead == std::string_view::npos) return std::string(run);
    // "12,345" has lead 2 and 4 bytes left, so it passes; "1,5" leaves 2 and is refused. The
    // multiple of 4 also keeps run[i + 3] below within bounds.
    if (lead == 0 || lead > 3 || run[0] == '0' || (run.size() - lead) % 4 != 0) return std::nullopt;
    // After the leading group the run is the separator and three digits, again and again.
    std::string digits(run.substr(0, lead));
    for (std::size_t i = lead; i < run.size(); i += 4) {
        if (run[i] != run[lead] || !is_digit(run[i + 1]) || !is_digit(run[i + 2]) || !is_digit(run[i + 3]))
            return std::nullopt;
        digits.append(run.substr(i + 1, 3));
    }
    return digits;
}

// `lower` must already be in lower case, since only s is folded.
bool equals_ascii_lower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool is_decimal_literal(std::string_view s) {
    auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    std::size_t i = 0, digits = 0;
    while (digit(i)) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (digit(i)) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == s.size();
}

std::optional<double> read_float_notation(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (equals_ascii_lower(s, "inf") || equals_ascii_lower(s, "infinity")) return negative ? -inf : inf;
    if (equals_ascii_lower(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Validate the literal here: the reader below would also take forms this notation
    // does not have (a hexadecimal float, "nan(...)").
    if (!is_decimal_literal(s)) return std::nullopt;
    auto x = decimal_to_f64(s);
    if (!x) return std::nullopt;
    // The sign was removed above and the literal check accepts none, so "+-5" is refused.
    return negative ? -*x : *x;
}

}  // namespace vel

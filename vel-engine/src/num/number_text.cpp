#include "num/num.hpp"

#include "json/json.hpp"

#include <climits>
#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vel {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_lower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// digits [. digits] [(e|E) [+|-] digits], with at least one digit in the mantissa.
bool is_decimal_literal(std::string_view s) {
    std::size_t i = 0, n = s.size();
    std::size_t mantissa_digits = 0;
    while (i < n && is_ascii_digit(s[i])) ++i, ++mantissa_digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_ascii_digit(s[i])) ++i, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < n && is_ascii_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == n;
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
    const char* p = s.data();
    // ICU's UTF-8 macros index with 32 bits; no text of this program comes near 2 GiB.
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) return s;
    const auto n = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < n) {
        int32_t i = begin;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = i;
    }
    int32_t end = n;
    while (end > begin) {
        int32_t i = end;
        UChar32 c;
        U8_PREV(p, begin, i, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = i;
    }
    return s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::optional<double> parse_number_text(std::string_view text) {
    std::string_view s = trim_white_space(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (equals_lower(s, "inf") || equals_lower(s, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equals_lower(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Underscores only as single separators between two digits.
    std::string plain;
    plain.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            if (i == 0 || i + 1 == s.size() || !is_ascii_digit(s[i - 1]) || !is_ascii_digit(s[i + 1]))
                return std::nullopt;
            continue;
        }
        plain.push_back(s[i]);
    }
    if (!is_decimal_literal(plain)) return std::nullopt;

    auto value = decimal_to_f64(plain);
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

}  // namespace vel


#include "num/num.hpp"

#include "num/text.hpp"

#include <climits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vel {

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
    const std::size_t sign = s.front() == '+' || s.front() == '-' ? 1 : 0;
    // Underscores only as single separators between two digits; then the float notation.
    std::string plain(s.substr(0, sign));
    plain.reserve(s.size());
    auto digit = [&](std::size_t i) { return s[i] >= '0' && s[i] <= '9'; };
    for (std::size_t i = sign; i < s.size(); ++i) {
        if (s[i] == '_') {
            if (i == sign || i + 1 == s.size() || !digit(i - 1) || !digit(i + 1)) return std::nullopt;
            continue;
        }
        plain.push_back(s[i]);
    }
    return read_float_notation(plain);
}

}  // namespace vel

#include "num/num.hpp"

#include "num/text.hpp"


namespace vel {

std::string_view trim_white_space(std::string_view s) { return trim_chars(s, is_white_space); }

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

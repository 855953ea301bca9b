#include "num/num.hpp"

#include "num/text.hpp"

#include "json/json.hpp"

#include <limits>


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

namespace {

bool is_digit(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// A sign at byte i: "+", "-" or a typographic minus, pasted from a document as often as
// typed ('−20', '1e–5', '10^−3'). Its ASCII character and its bytes; none when there is none.
struct Sign {
    char ascii = 0;
    std::size_t length = 0;
};
Sign sign_at(std::string_view s, std::size_t i) {
    if (i < s.size() && s[i] == '+') return {'+', 1};
    if (const std::size_t n = minus_sign_at(s, i)) return {'-', n};
    return {};
}

// "^" then an optional sign and digits, with no decimal point after them: the bytes read
// and the exponent as ASCII text without "+"; none when there is no such power.
struct Power {
    std::size_t length = 0;
    std::string exponent;
};
std::optional<Power> power_exponent(std::string_view s, std::size_t i) {
    if (i >= s.size() || s[i] != '^') return std::nullopt;
    std::size_t j = i + 1;
    const Sign sign = sign_at(s, j);
    j += sign.length;
    const std::size_t digits = j;
    if (!is_digit(s, j)) return std::nullopt;
    while (is_digit(s, j)) ++j;
    if (j < s.size() && s[j] == '.' && is_digit(s, j + 1)) return std::nullopt;  // '10^2.5' is no power of ten here
    return Power{j - i, (sign.ascii == '-' ? "-" : "") + std::string(s.substr(digits, j - digits))};
}

}  // namespace

std::optional<LeadingNumber> read_leading_number(std::string_view s) {
    std::size_t i = 0;
    std::string sign;
    if (const Sign lead = sign_at(s, 0); lead.length) {
        if (lead.ascii == '-') sign = "-";
        i = lead.length;
    }
    const std::size_t mantissa_start = i;
    if (is_digit(s, i)) {
        while (is_digit(s, i)) ++i;
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (is_digit(s, i)) ++i;
        }
    } else if (i < s.size() && s[i] == '.' && is_digit(s, i + 1)) {
        ++i;
        while (is_digit(s, i)) ++i;
    } else {
        return std::nullopt;
    }
    const std::string_view mantissa = s.substr(mantissa_start, i - mantissa_start);
    LeadingNumber out;
    out.decimal = sign + std::string(mantissa);
    // An "e" belongs to the number only with digits after it: in '1e' it is the unit.
    bool exponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const Sign e_sign = sign_at(s, i + 1);
        const std::size_t digits = i + 1 + e_sign.length;
        if (is_digit(s, digits)) {
            std::size_t k = digits;
            while (is_digit(s, k)) ++k;
            out.decimal += s[i];
            if (e_sign.length) out.decimal += e_sign.ascii;
            out.decimal += s.substr(digits, k - digits);
            i = k;
            exponent = true;
        }
    }
    out.length = i;
    if (!exponent) {
        if (mantissa == "10") {
            if (auto power = power_exponent(s, i)) {
                out.decimal = sign + "1e" + power->exponent;
                out.length = i + power->length;
            }
        } else {
            // 'a x 10^N' with the product written as x, ×, *, · or ⋅, blanks allowed around it.
            std::size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            std::size_t times = 0;
            if (j < s.size() && (s[j] == 'x' || s[j] == '*')) times = 1;
            else if (s.compare(j, 2, "\u00d7") == 0 || s.compare(j, 2, "\u00b7") == 0) times = 2;
            else if (s.compare(j, 3, "\u22c5") == 0) times = 3;
            if (times != 0) {
                j += times;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                if (s.compare(j, 2, "10") == 0)
                    if (auto power = power_exponent(s, j + 2)) {
                        out.decimal += "e" + power->exponent;
                        out.length = j + 2 + power->length;
                    }
            }
        }
    }
    std::string literal = out.decimal;
    auto x = decimal_to_f64(literal);
    if (!x) {
        // An exponent too long for the reader: its sign alone says zero or infinity.
        const std::size_t e = literal.find_first_of("eE");
        const bool negative_exponent = e != std::string::npos && e + 1 < literal.size() && literal[e + 1] == '-';
        x = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
        if (!sign.empty()) x = -*x;
    }
    out.value = *x;
    return out;
}

}  // namespace vel

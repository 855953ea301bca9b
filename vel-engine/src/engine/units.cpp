#include "engine/units.hpp"

#include "engine/unit_table.hpp"
#include "num/num.hpp"
#include "json/utf8.hpp"

#include <climits>
#include <numbers>
#include <utility>

#include <unicode/uchar.h>

namespace vel {

namespace {

constexpr std::size_t max_unit_chars = 60;

// ---- exact rationals ----------------------------------------------------------------
// Sums and products of two 64-bit rationals fit in 128 bits; reducing there and checking
// the range afterwards keeps absurd written exponents ('m^9223372036854775807*m') from
// overflowing silently.

using Wide = __int128;

Wide wide_abs(Wide a) { return a < 0 ? -a : a; }

Wide wide_gcd(Wide a, Wide b) {
    a = wide_abs(a);
    b = wide_abs(b);
    while (b != 0) {
        Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// num/den reduced, sign on the numerator; none when den is 0 or a part leaves 64 bits.
std::optional<Exponent> reduce(Wide num, Wide den) {
    if (den == 0) return std::nullopt;
    Wide g = wide_gcd(num, den);
    if (g < 1) g = 1;
    num /= g;
    den /= g;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num < INT64_MIN || num > INT64_MAX || den > INT64_MAX) return std::nullopt;
    return Exponent{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

std::optional<Exponent> add_exponents(Exponent a, Exponent b, bool subtract) {
    Wide left = static_cast<Wide>(a.num) * b.den;
    Wide right = static_cast<Wide>(b.num) * a.den;
    return reduce(subtract ? left - right : left + right, static_cast<Wide>(a.den) * b.den);
}

// An optional single sign, then ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> read_i64(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    Wide v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > static_cast<Wide>(INT64_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > INT64_MAX) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

// ---- characters -----------------------------------------------------------------------

// A byte that is not valid UTF-8 reads as U+FFFD (decode_text), which no token accepts,
// so such a text is simply not a unit.
bool is_white(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Letters and digits in the Unicode sense (alphabetic, or a number of any kind).
bool is_alphanumeric(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
    const auto cat = u_charType(u);
    return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

// The characters of a unit name: ASCII letters, the degree sign, the micro sign, capital
// omega and small mu, so that '°C', 'µm' and 'kΩ' are single names.
bool is_name_char(char32_t c) {
    return is_ascii_letter(c) || c == U'\u00b0' || c == U'\u00b5' || c == U'\u03a9' || c == U'\u03bc';
}

// ---- tokens -------------------------------------------------------------------------

// Length of a "^" exponent token starting at s[i] (which is '^'), or 0 when none can be
// read there.
std::size_t exponent_token_length(std::u32string_view s, std::size_t i) {
    const std::size_t n = s.size();
    std::size_t j = i + 1;
    auto digits = [&] {
        std::size_t start = j;
        while (j < n && is_ascii_digit(s[j])) ++j;
        return j > start;
    };
    auto spaces = [&] {
        while (j < n && is_white(s[j])) ++j;
    };
    if (j < n && s[j] == U'(') {
        ++j;
        spaces();
        if (j < n && s[j] == U'-') ++j;
        if (!digits()) return 0;
        // The optional "/ denominator" part; without it the blanks belong before ")".
        std::size_t before = j;
        spaces();
        if (j < n && s[j] == U'/') {
            ++j;
            spaces();
            if (!digits()) return 0;
        } else {
            j = before;
        }
        spaces();
        if (j < n && s[j] == U')') return j + 1 - i;
        return 0;
    }
    if (j < n && s[j] == U'-') ++j;
    if (!digits()) return 0;
    if (j + 1 < n && s[j] == U'.' && is_ascii_digit(s[j + 1])) {
        ++j;
        digits();
    }
    return j - i;
}

std::optional<std::vector<std::string>> tokenize(std::u32string_view s) {
    std::vector<std::string> tokens;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const char32_t c = s[i];
        if (is_white(c)) {
            ++i;
        } else if (c == U'(' || c == U')' || c == U'*' || c == U'/' || c == U'%') {
            tokens.push_back(encode_text(s.substr(i, 1)));
            ++i;
        } else if (c == U'1') {
            // '1/s' has a token "1"; '10', '1.5', '1m' and '1_' are not units.
            if (i + 1 < n && (is_alphanumeric(s[i + 1]) || s[i + 1] == U'.' || s[i + 1] == U'_'))
                return std::nullopt;
            tokens.emplace_back("1");
            ++i;
        } else if (is_name_char(c)) {
            std::size_t j = i;
            while (j < n && is_name_char(s[j])) ++j;
            tokens.push_back(encode_text(s.substr(i, j - i)));
            i = j;
        } else if (c == U'^') {
            std::size_t len = exponent_token_length(s, i);
            if (len == 0) return std::nullopt;
            tokens.push_back(encode_text(s.substr(i, len)));
            i += len;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

std::string not_a_unit(std::string_view input) { return "not a unit: " + std::string(input); }

Unit from_def(const UnitDef& def, double scale) {
    Unit u;
    for (std::size_t k = 0; k < dimension_count; ++k) u.dim[k] = Exponent{def.exponents[k], 1};
    u.scale = scale;
    return u;
}

// The unit of one name token, or none when the name is unknown.
std::optional<Unit> lookup_name(std::string_view token) {
    if (auto def = unit_symbol(token)) return from_def(*def, def->scale);
    if (auto special = special_unit(token)) return special;
    // One prefix character in front of a table row that takes prefixes.
    std::u32string chars = decode_text(token);
    if (chars.size() < 2) return std::nullopt;
    auto factor = prefix_factor(chars.front());
    if (!factor) return std::nullopt;
    auto def = unit_symbol(encode_text(std::u32string_view(chars).substr(1)));
    if (!def || !def->prefixes) return std::nullopt;
    return from_def(*def, *factor * def->scale);
}

// The typographic characters that stand for unit syntax; empty for all others.
std::u32string_view typographic_rewrite(char32_t c) {
    switch (c) {
    case U'\u00b2': return U"^2";  // ²
    case U'\u00b3': return U"^3";  // ³
    case U'\u00b7':                // middle dot
    case U'\u22c5': return U"*";   // dot operator
    case U'\u2212': return U"-";   // minus sign
    default: return {};
    }
}

}  // namespace

std::string rewrite_unit_char(char32_t c) {
    std::u32string_view r = typographic_rewrite(c);
    return encode_text(r.empty() ? std::u32string_view(&c, 1) : r);
}

std::expected<Unit, std::string> parse_unit(std::string_view text) {
    // Rewrite the typographic characters and read "**" as "^", on code points so that
    // the length limit counts characters, not bytes.
    std::u32string rewritten;
    for (char32_t c : decode_text(text)) {
        std::u32string_view r = typographic_rewrite(c);
        if (r.empty())
            rewritten.push_back(c);
        else
            rewritten += r;
    }
    std::u32string s;
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
        if (rewritten[i] == U'*' && i + 1 < rewritten.size() && rewritten[i + 1] == U'*') {
            s.push_back(U'^');
            ++i;
        } else {
            s.push_back(rewritten[i]);
        }
    }
    std::size_t begin = 0, end = s.size();
    while (begin < end && is_white(s[begin])) ++begin;
    while (end > begin && is_white(s[end - 1])) --end;
    std::u32string_view trimmed = std::u32string_view(s).substr(begin, end - begin);
    if (trimmed.empty() || trimmed.size() > max_unit_chars) return std::unexpected("empty or oversized unit");

    auto tokens = tokenize(trimmed);
    if (!tokens) return std::unexpected(not_a_unit(text));
    std::size_t position = 0;
    auto unit = combine_unit_factors(*tokens, position, text);
    if (!unit) return unit;
    if (position != tokens->size()) return std::unexpected(not_a_unit(text));
    return unit;
}

std::expected<Unit, std::string> combine_unit_factors(const std::vector<std::string>& tokens,
                                                      std::size_t& position, std::string_view input) {
    auto running = parse_unit_factor(tokens, position, input);
    if (!running) return running;
    while (position < tokens.size() && (tokens[position] == "*" || tokens[position] == "/")) {
        const bool divide = tokens[position] == "/";
        ++position;
        auto factor = parse_unit_factor(tokens, position, input);
        if (!factor) return factor;
        if (running->offset != 0.0 || factor->offset != 0.0)
            return std::unexpected("an offset unit cannot be combined with another unit");
        for (std::size_t k = 0; k < dimension_count; ++k) {
            auto e = add_exponents(running->dim[k], factor->dim[k], divide);
            if (!e) return std::unexpected(not_a_unit(input));
            running->dim[k] = *e;
        }
        if (divide)
            running->scale /= factor->scale;
        else
            running->scale *= factor->scale;
        running->offset = 0.0;
    }
    return running;
}

std::expected<Unit, std::string> parse_unit_factor(const std::vector<std::string>& tokens,
                                                   std::size_t& position, std::string_view input) {
    if (position >= tokens.size()) return std::unexpected(not_a_unit(input));
    const std::string& token = tokens[position++];

    Unit unit;
    if (token == "1") {
        // dimensionless, scale 1
    } else if (token == "(") {
        auto group = combine_unit_factors(tokens, position, input);
        if (!group) return group;
        if (position >= tokens.size() || tokens[position] != ")")
            return std::unexpected("unbalanced parenthesis");
        ++position;
        unit = *group;
    } else if (token.front() == ')' || token.front() == '*' || token.front() == '/' || token.front() == '^') {
        return std::unexpected(not_a_unit(input));
    } else if (auto found = lookup_name(token)) {
        unit = *found;
    } else {
        return std::unexpected("unknown unit: " + token);
    }

    if (position < tokens.size() && tokens[position].front() == '^') {
        std::string_view power = std::string_view(tokens[position]).substr(1);
        auto strip = [](char c) { return c == ' ' || c == '(' || c == ')'; };
        while (!power.empty() && strip(power.front())) power.remove_prefix(1);
        while (!power.empty() && strip(power.back())) power.remove_suffix(1);
        std::string compact;
        for (char c : power)
            if (c != ' ') compact.push_back(c);
        auto p = parse_rational(compact);
        if (!p) return std::unexpected(not_a_unit(input));
        ++position;
        if (unit.offset != 0.0) return std::unexpected("an offset unit cannot be raised to a power");
        auto dim = unit_power(unit, p->num, p->den);
        if (!dim) return std::unexpected(not_a_unit(input));
        unit.dim = *dim;
        unit.scale = pow_f64(unit.scale, static_cast<double>(p->num) / static_cast<double>(p->den));
    }
    return unit;
}

std::optional<Exponent> parse_rational(std::string_view text) {
    text = trim_white_space(text);
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        auto num = read_i64(trim_white_space(text.substr(0, slash)));
        auto den = read_i64(trim_white_space(text.substr(slash + 1)));
        if (!num || !den) return std::nullopt;
        return reduce(*num, *den);
    }
    if (auto dot = text.find('.'); dot != std::string_view::npos) {
        std::string_view whole = text.substr(0, dot);
        std::string_view fraction = text.substr(dot + 1);
        const bool negative = !whole.empty() && whole.front() == '-';
        while (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) whole.remove_prefix(1);
        auto k = read_i64(std::string(whole) + std::string(fraction));
        if (!k) return std::nullopt;
        const std::size_t f = decode_text(fraction).size();
        if (f > 18) return std::nullopt;  // 10^19 leaves the signed 64-bit range
        Wide den = 1;
        for (std::size_t i = 0; i < f; ++i) den *= 10;
        return reduce(negative ? -static_cast<Wide>(*k) : static_cast<Wide>(*k), den);
    }
    auto n = read_i64(text);
    if (!n) return std::nullopt;
    return Exponent{*n, 1};
}

std::optional<Dimension> unit_power(const Unit& unit, std::int64_t n, std::int64_t d) {
    Dimension out;
    for (std::size_t k = 0; k < dimension_count; ++k) {
        auto e = reduce(static_cast<Wide>(unit.dim[k].num) * n, static_cast<Wide>(unit.dim[k].den) * d);
        if (!e) return std::nullopt;
        out[k] = *e;
    }
    return out;
}

bool same_dimension(const Unit& unit, const Dimension& dim) { return unit.dim == dim; }

double to_si(double value, const Unit& unit, bool difference) {
    return value * unit.scale + (difference ? 0.0 : unit.offset);
}

bool is_hour_unit_text(std::string_view text) {
    return text == "h" || text == "hr" || text == "hour" || text == "hours";
}

Unit hour_of_angle() {
    Unit u;
    u.dim[dim_angle] = Exponent{1, 1};
    u.scale = std::numbers::pi / 12.0;
    return u;
}

}  // namespace vel

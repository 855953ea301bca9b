#include "engine/units.hpp"

#include "engine/unit_table.hpp"
#include "json/json.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "json/utf8.hpp"
#include "runtime/runtime.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>
#include <unordered_map>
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

// ---- exact scales ---------------------------------------------------------------------

constexpr double degree = 0.017453292519943295;  // pi/180

// Reduced, with every factor 10 of the two integers moved into pow10, so that prefixes
// and decimal rows keep the integers small; unknown when a part leaves 64 bits.
ExactScale make_exact(Wide num, Wide den, long long pow10, long long degrees, long long pow2 = 0) {
    ExactScale e;
    if (num <= 0 || den <= 0 || pow2 > 4000 || pow2 < -4000) return ExactScale{1, 1, 0, 0, false};
    Wide g = wide_gcd(num, den);
    num /= g;
    den /= g;
    while (num % 10 == 0) num /= 10, ++pow10;
    while (den % 10 == 0) den /= 10, --pow10;
    if (num > INT64_MAX || den > INT64_MAX || pow10 > 100000 || pow10 < -100000 || degrees > 1000 || degrees < -1000)
        return ExactScale{1, 1, 0, 0, false};
    e.num = static_cast<std::int64_t>(num);
    e.den = static_cast<std::int64_t>(den);
    e.pow10 = static_cast<std::int32_t>(pow10);
    e.degrees = static_cast<std::int32_t>(degrees);
    e.pow2 = static_cast<std::int32_t>(pow2);
    return e;
}

// The exact parts of a table scale: the decimal it is written as when that is short
// ("0.001", "149597870700", "1.602176634e-19": a defined value), else the double itself
// (the parsec and the solar mass are measured or irrational, and their doubles are the
// nearest to the true values, nearer than their shortest decimals).
ExactScale exact_of_double(double x) {
    // Most rows are SI units or decimal multiples of them: no text needed for those.
    static constexpr double powers[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-4, 1e-3, 1e-2, 1.0, 1e3, 1e6, 1e9};
    static constexpr int exponents[] = {-15, -12, -9, -6, -4, -3, -2, 0, 3, 6, 9};
    for (std::size_t k = 0; k < std::size(powers); ++k)
        if (x == powers[k]) return ExactScale{1, 1, exponents[k], 0, true};
    int exponent = 0;
    const double significand = std::frexp(x, &exponent);
    auto mantissa = static_cast<std::int64_t>(std::ldexp(significand, 53));
    exponent -= 53;
    while (mantissa != 0 && mantissa % 2 == 0) mantissa /= 2, ++exponent;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    if (ec != std::errc() || !(x > 0.0)) return ExactScale{1, 1, 0, 0, false};
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    Wide digits = 0;
    long long pow10 = 0;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + (text[i] - '0');
        if (fraction) --pow10;
    }
    if (i < text.size()) {
        int e = 0;
        std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(), e);
        pow10 += e;
    }
    std::size_t significant = 0;
    for (char c : text.substr(0, i)) significant += c >= '0' && c <= '9';
    if (significant <= 14) return make_exact(digits, 1, pow10, 0);
    return make_exact(mantissa, 1, 0, 0, exponent);
}

ExactScale multiply_exact(const ExactScale& a, const ExactScale& b, bool divide) {
    if (!a.known || !b.known) return ExactScale{1, 1, 0, 0, false};
    const Wide num = static_cast<Wide>(a.num) * (divide ? b.den : b.num);
    const Wide den = static_cast<Wide>(a.den) * (divide ? b.num : b.den);
    return make_exact(num, den, divide ? static_cast<long long>(a.pow10) - b.pow10 : static_cast<long long>(a.pow10) + b.pow10,
                      divide ? static_cast<long long>(a.degrees) - b.degrees
                             : static_cast<long long>(a.degrees) + b.degrees,
                      divide ? static_cast<long long>(a.pow2) - b.pow2 : static_cast<long long>(a.pow2) + b.pow2);
}

// The scale to the power n/d: exact for a whole power, and for a root only when every
// part is a whole power of it ('m^(1/2)' is, 'km^(1/2)' is not).
ExactScale power_exact(const ExactScale& a, std::int64_t n, std::int64_t d) {
    const ExactScale unknown{1, 1, 0, 0, false};
    if (!a.known || n < -64 || n > 64) return unknown;
    if (d != 1) {
        if (a.num != 1 || a.den != 1 || (a.pow10 * n) % d != 0 || (a.degrees * n) % d != 0 || (a.pow2 * n) % d != 0)
            return unknown;
        return make_exact(1, 1, a.pow10 * n / d, a.degrees * n / d, a.pow2 * n / d);
    }
    Wide num = 1, den = 1;
    const std::int64_t count = n < 0 ? -n : n;
    for (std::int64_t k = 0; k < count; ++k) {
        num *= a.num;
        den *= a.den;
        if (num > INT64_MAX || den > INT64_MAX) return unknown;
    }
    if (n < 0) std::swap(num, den);
    return make_exact(num, den, static_cast<long long>(a.pow10) * n, static_cast<long long>(a.degrees) * n,
                      static_cast<long long>(a.pow2) * n);
}

// A decimal literal split into sign, digits and the power of ten of its last digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long pow10 = 0;
};

std::optional<Decimal> read_decimal(std::string_view s) {
    Decimal d;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        d.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool point = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (!(d.digits.empty() && c == '0')) d.digits.push_back(c);
            if (point) --d.pow10;
            if (d.digits.size() > 800) return std::nullopt;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
        long long e = 0;
        std::string_view rest = s.substr(i + 1);
        bool negative = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            negative = rest.front() == '-';
            rest.remove_prefix(1);
        }
        if (rest.empty()) return std::nullopt;
        for (char c : rest) {
            if (c < '0' || c > '9') return std::nullopt;
            e = std::min(e * 10 + (c - '0'), 1000000000LL);
        }
        d.pow10 += negative ? -e : e;
    }
    if (d.digits.empty()) d.digits = "0";
    return d;
}

// The correctly rounded double of (decimal) * num/den * 10^pow10; none when the
// decimal is too long or too far out to be worth an exact quotient.
std::optional<double> scaled_decimal(const Decimal& d, const ExactScale& e) {
    const long long pow10 = d.pow10 + e.pow10;
    if (e.den == 1 && e.pow2 == 0) {
        std::string text = d.negative ? "-" : "";
        if (e.num == 1) {
            text += d.digits;
        } else {
            mpz_class product(d.digits);
            product *= static_cast<long>(e.num);
            text += product.get_str();
        }
        text += "e" + std::to_string(pow10);
        return decimal_to_f64(text);
    }
    if (pow10 > 1000 || pow10 < -1000) return std::nullopt;
    mpz_class num(d.digits), den(static_cast<long>(e.den)), ten;
    num *= static_cast<long>(e.num);
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(pow10 < 0 ? -pow10 : pow10));
    if (pow10 < 0)
        den *= ten;
    else
        num *= ten;
    if (e.pow2 < 0)
        mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(-e.pow2));
    else
        mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(e.pow2));
    if (d.negative) num = -num;
    mpq_class q(num, den);
    q.canonicalize();
    const double x = rational_to_f64(q);
    // rational_to_f64 gives +0 for a negative value that rounds to zero.
    return d.negative && x == 0.0 ? -0.0 : x;
}

double with_degrees(double x, std::int32_t degrees) {
    for (std::int32_t k = 0; k < degrees; ++k) x *= degree;
    for (std::int32_t k = 0; k > degrees; --k) x /= degree;
    return x;
}

// The double scale of exact parts. Most units take the quick road: integers below 2^53
// and powers of ten up to 1e22 are exact doubles, so one product or quotient of them is
// the correctly rounded value.
double exact_scale_value(const ExactScale& e) {
    constexpr std::int64_t exact_limit = std::int64_t{1} << 53;
    static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (e.pow2 == 0 && e.num < exact_limit && e.den < exact_limit && e.pow10 >= -22 && e.pow10 <= 22 &&
        (e.den == 1 || e.pow10 == 0)) {
        const double num = static_cast<double>(e.num);
        double x = e.den != 1 ? num / static_cast<double>(e.den)
                   : e.pow10 >= 0 ? num * tens[e.pow10]
                                  : num / tens[-e.pow10];
        return with_degrees(x, e.degrees);
    }
    auto x = scaled_decimal(Decimal{false, "1", 0}, e);
    return with_degrees(x ? *x : 1.0, e.degrees);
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

// The exact parts of a table row: its written decimal, except for the arcminute, the
// arcsecond and the milliarcsecond, which are exact fractions of the degree.
ExactScale row_exact(std::string_view symbol, const UnitDef& def) {
    if (symbol == "arcmin") return ExactScale{1, 6, -1, 1, true};
    if (symbol == "arcsec") return ExactScale{1, 36, -2, 1, true};
    if (symbol == "mas") return ExactScale{1, 36, -5, 1, true};
    return exact_of_double(def.scale);
}

Unit from_def(std::string_view symbol, const UnitDef& def, int prefix_pow10) {
    Unit u;
    for (std::size_t k = 0; k < dimension_count; ++k) u.dim[k] = Exponent{def.exponents[k], 1};
    u.exact = row_exact(symbol, def);
    u.exact.pow10 += prefix_pow10;
    u.scale = prefix_pow10 == 0 ? def.scale : exact_scale_value(u.exact);
    return u;
}

// Written-out unit names, which a user may capitalise ('Hours', 'DEGREES'); symbols keep
// their case, since 'mS' and 'Ms' are different units.
bool is_unit_word(std::string_view lower) {
    static constexpr std::string_view words[] = {"arcmin", "arcsec", "day", "deg", "degree",
                                                 "degrees", "gauss", "rad", "rev"};
    for (std::string_view w : words)
        if (w == lower) return true;
    return false;
}

std::optional<Unit> lookup_exact_name(std::string_view token) {
    if (auto def = unit_symbol(token)) return from_def(token, *def, 0);
    if (auto special = special_unit(token)) return special;
    // One prefix character in front of a table row that takes prefixes.
    std::u32string chars = decode_text(token);
    if (chars.size() < 2) return std::nullopt;
    auto factor = prefix_factor(chars.front());
    if (!factor) return std::nullopt;
    const std::string rest = encode_text(std::u32string_view(chars).substr(1));
    auto def = unit_symbol(rest);
    if (!def || !def->prefixes) return std::nullopt;
    return from_def(rest, *def, static_cast<int>(std::lround(log10_f64(*factor))));
}

// The unit of one name token, or none when the name is unknown.
std::optional<Unit> lookup_name(std::string_view token) {
    if (auto unit = lookup_exact_name(token)) return unit;
    std::string lower;
    for (char c : token) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower != token && is_unit_word(lower)) return lookup_exact_name(lower);
    return std::nullopt;
}

// The typographic characters that stand for unit syntax; empty for all others. A minus
// in a power ('m^−3', 'm^–3') is any character the question reader reads as one.
std::u32string_view typographic_rewrite(char32_t c) {
    if (is_typographic_minus(c)) return U"-";
    switch (c) {
    case U'\u00b2': return U"^2";  // ²
    case U'\u00b3': return U"^3";  // ³
    case U'\u00b7':                // middle dot
    case U'\u22c5': return U"*";   // dot operator
    default: return {};
    }
}

}  // namespace

std::string rewrite_unit_char(char32_t c) {
    std::u32string_view r = typographic_rewrite(c);
    return encode_text(r.empty() ? std::u32string_view(&c, 1) : r);
}

namespace {

// A superscript digit or sign as its ASCII character; 0 for any other character.
char32_t superscript_char(char32_t c) {
    switch (c) {
    case U'\u00b9': return U'1';
    case U'\u00b2': return U'2';
    case U'\u00b3': return U'3';
    case U'\u2070': return U'0';
    case U'\u207b': return U'-';
    default: return c >= U'\u2074' && c <= U'\u2079' ? U'4' + (c - U'\u2074') : 0;
    }
}

// The typographic rewrites of a whole text: a run of superscripts is one power ('s⁻¹'
// is 's^-1'), the product dots are "*" and the minus sign is "-".
std::u32string rewrite_unit_text(std::u32string_view chars) {
    std::u32string out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (superscript_char(chars[i]) != 0) {
            out.push_back(U'^');
            while (i < chars.size() && superscript_char(chars[i]) != 0) out.push_back(superscript_char(chars[i++]));
            --i;
            continue;
        }
        std::u32string_view r = typographic_rewrite(chars[i]);
        if (r.empty())
            out.push_back(chars[i]);
        else
            out += r;
    }
    return out;
}

}  // namespace

std::expected<Unit, std::string> parse_unit(std::string_view text) {
    // Rewrite the typographic characters and read "**" as "^", on code points so that
    // the length limit counts characters, not bytes.
    std::u32string rewritten = rewrite_unit_text(decode_text(text));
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
        auto product = combine_units(*running, *factor, divide);
        if (!product) return std::unexpected(not_a_unit(input));
        running = *product;
    }
    return running;
}

std::optional<Unit> combine_units(const Unit& a, const Unit& b, bool divide) {
    Unit out;
    for (std::size_t k = 0; k < dimension_count; ++k) {
        auto e = add_exponents(a.dim[k], b.dim[k], divide);
        if (!e) return std::nullopt;
        out.dim[k] = *e;
    }
    out.exact = multiply_exact(a.exact, b.exact, divide);
    out.scale = out.exact.known ? exact_scale_value(out.exact) : divide ? a.scale / b.scale : a.scale * b.scale;
    out.offset = 0.0;
    return out;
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
        unit.exact = power_exact(unit.exact, p->num, p->den);
        unit.scale = unit.exact.known ? exact_scale_value(unit.exact)
                                      : pow_f64(unit.scale, static_cast<double>(p->num) / static_cast<double>(p->den));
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

double to_si_decimal(std::string_view decimal, double value, const Unit& unit, bool difference) {
    if (!unit.exact.known || !std::isfinite(value)) return to_si(value, unit, difference);
    auto d = read_decimal(decimal);
    if (!d) return to_si(value, unit, difference);
    auto x = scaled_decimal(*d, unit.exact);
    if (!x) return to_si(value, unit, difference);
    return with_degrees(*x, unit.exact.degrees) + (difference ? 0.0 : unit.offset);
}

bool is_hour_unit_text(std::string_view text) {
    return text == "h" || text == "hr" || equals_ascii_lower(text, "hour") || equals_ascii_lower(text, "hours");
}

Unit hour_of_angle() {
    Unit u;
    u.dim[dim_angle] = Exponent{1, 1};
    u.scale = std::numbers::pi / 12.0;
    u.exact = ExactScale{15, 1, 0, 1, true};
    return u;
}

// ---- units at the start of a text -------------------------------------------------------

namespace {

bool is_superscript(char32_t c) { return superscript_char(c) != 0; }

// Characters that may stand inside a unit once it has started.
bool is_unit_body_char(char32_t c) {
    if (is_name_char(c) || is_ascii_digit(c) || is_superscript(c)) return true;
    if (is_typographic_minus(c)) return true;
    switch (c) {
    case U'.': case U'/': case U'^': case U'*': case U'(': case U')': case U'%': case U'-':
    case U'\u00b7': case U'\u22c5':
        return true;
    default: return false;
    }
}

// The class of a character for the rule that a name or a number is never cut: 1 for
// letters of a name, 2 for digits, 0 for every other character (each one stands alone;
// the degree sign too, so that '°S' may end after '°').
int run_class(char32_t c) {
    if (c == U'\u00b0') return 0;
    if (is_name_char(c)) return 1;
    if (is_ascii_digit(c) || is_superscript(c)) return 2;
    return 0;
}

// The unit a candidate prefix names, if any. The question reader tries the same few texts
// after every number ("km/s", "Msun"), so the readings are remembered, and forgotten when
// many texts have been seen, as parse_unit_text's are.
const std::optional<Unit>& prefix_unit(const std::string& candidate) {
    constexpr std::size_t remembered_texts = 1024;
    thread_local std::unordered_map<std::string, std::optional<Unit>> seen;
    if (auto hit = seen.find(candidate); hit != seen.end()) return hit->second;
    if (seen.size() >= remembered_texts) seen.clear();
    auto unit = parse_unit(candidate);
    return seen.emplace(candidate, unit ? std::optional<Unit>(*unit) : std::nullopt).first->second;
}

}  // namespace

std::optional<UnitPrefix> read_unit_prefix(std::string_view text, std::span<const std::size_t> ends) {
    // Walk the text by character, keeping the byte offset of each.
    std::vector<std::pair<char32_t, std::size_t>> chars;  // (character, byte offset)
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        chars.emplace_back(next_char(text, i), at);
        if (chars.size() > 4 * max_unit_chars + 8) break;  // no unit is that long
    }
    auto offset = [&](std::size_t k) { return k < chars.size() ? chars[k].second : text.size(); };
    auto at = [&](std::size_t k) -> char32_t { return k < chars.size() ? chars[k].first : 0; };

    std::size_t k = 0;
    while (k < chars.size() && is_white(at(k))) ++k;
    const char32_t first = at(k);
    const bool reciprocal = first == U'1' && at(k + 1) == U'/';
    if (!(is_name_char(first) || first == U'%' || reciprocal)) return std::nullopt;

    auto end_allowed = [&](std::size_t byte_end) {
        if (ends.empty()) return true;
        return std::binary_search(ends.begin(), ends.end(), byte_end);
    };

    std::optional<UnitPrefix> best;
    std::u32string buffer;
    bool power_needed = false;       // a factor after a blank counts only with its power
    while (k < chars.size()) {
        const char32_t c = at(k);
        if (is_white(c)) {
            // A blank may start one more factor, joined with "*", when everything before
            // it is a unit and the factor after it carries its own power ('km s^-1').
            std::size_t j = k;
            while (j < chars.size() && is_white(at(j))) ++j;
            std::size_t name_end = j;
            while (name_end < chars.size() && is_name_char(at(name_end)) && at(name_end) != U'\u00b0') ++name_end;
            const bool powered = name_end > j && (at(name_end) == U'^' || is_superscript(at(name_end)));
            if (!best || best->length != offset(k) || !powered || power_needed) break;
            buffer.push_back(U'*');
            power_needed = true;
            k = j;
            continue;
        }
        if (!is_unit_body_char(c)) break;
        buffer.push_back(c);
        if (c == U'^' || is_superscript(c)) power_needed = false;
        ++k;
        if (buffer.size() > max_unit_chars + 8) break;
        // A candidate end: not inside a run of letters or digits, not after an operator.
        const int cls = run_class(c);
        if (cls != 0 && run_class(at(k)) == cls && k < chars.size()) continue;
        if (cls == 2 && at(k) == U'.' && is_ascii_digit(at(k + 1))) continue;
        if (c == U'(' || c == U'*' || c == U'-' || c == U'/' || c == U'^' || c == U'.' || c == U'\u00b7' ||
            c == U'\u22c5' || is_typographic_minus(c))
            continue;
        if (power_needed || !end_allowed(offset(k)) || buffer == U"1") continue;  // '1' alone is no unit
        const std::string candidate = encode_text(buffer);
        if (const std::optional<Unit>& unit = prefix_unit(candidate)) best = UnitPrefix{*unit, candidate, offset(k)};
    }
    return best;
}

std::expected<Unit, std::string> parse_unit_text(std::string_view text) {
    // A figure reads the same few unit texts once for every sample, so the readings are
    // remembered; a text too long to be a unit is not, and the memory is emptied when
    // it has seen many texts, so that no input makes it grow without bound.
    constexpr std::size_t remembered_texts = 256;
    thread_local std::unordered_map<std::string, std::expected<Unit, std::string>> seen;
    const bool remember = text.size() <= 4 * max_unit_chars;
    if (remember) {
        if (auto hit = seen.find(std::string(text)); hit != seen.end()) return hit->second;
    }
    const std::string_view trimmed = trim_white_space(text);
    auto prefix = read_unit_prefix(trimmed);
    std::expected<Unit, std::string> unit =
        prefix && prefix->length == trimmed.size() ? std::expected<Unit, std::string>(prefix->unit) : parse_unit(text);
    if (remember) {
        if (seen.size() >= remembered_texts) seen.clear();
        seen.emplace(std::string(text), unit);
    }
    return unit;
}

char direction_letter(std::string_view word) {
    if (word == "N" || equals_ascii_lower(word, "north")) return 'N';
    if (word == "S" || equals_ascii_lower(word, "south")) return 'S';
    if (word == "E" || equals_ascii_lower(word, "east")) return 'E';
    if (word == "W" || equals_ascii_lower(word, "west")) return 'W';
    return 0;
}

std::pair<std::string_view, std::string_view> split_direction(std::string_view unit_text) {
    const std::string_view text = trim_white_space(unit_text);
    std::size_t start = text.size();
    while (start > 0 && is_ascii_letter(static_cast<unsigned char>(text[start - 1]))) --start;
    const std::string_view word = text.substr(start);
    if (start == 0 || direction_letter(word) == 0) return {text, {}};
    std::string_view before = text.substr(0, start);
    // After a blank, or right after the degree sign ('12°W').
    const bool blank = is_white(static_cast<unsigned char>(before.back()));
    if (!blank && !before.ends_with("\u00b0")) return {text, {}};
    return {trim_white_space(before), word};
}

}  // namespace vel

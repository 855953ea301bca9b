// Fraction(x), Fraction(n, d) and the reading of fraction text: '3/4', '-1.25e-3', ' 5. '.
// Everything is exact; a decimal exponent is bounded so that no text can ask for a power
// of ten that would not fit in memory.
#include "lib/lib.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <climits>

namespace vel {
namespace {

// The largest power of ten a decimal fraction text may ask for, either way.
constexpr std::int64_t max_decimal_exponent = 100000;

bool all_ascii_digits(std::string_view s) {
    return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

mpz_class digits_value(std::string_view digits) {
    if (digits.empty()) return 0;
    mpz_class v;
    mpz_set_str(v.get_mpz_t(), std::string(digits).c_str(), 10);
    return v;
}

mpz_class ten_to(std::int64_t k) {
    mpz_class v;
    mpz_ui_pow_ui(v.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return v;
}

// An exponent text: an optional sign and one or more ASCII digits, within 64 bits.
std::optional<std::int64_t> read_exponent(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !all_ascii_digits(s)) return std::nullopt;
    // Accumulated as a negative number so that the most negative 64-bit value fits.
    std::int64_t v = 0;
    for (char c : s)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, c - '0', &v)) return std::nullopt;
    if (!negative && v == INT64_MIN) return std::nullopt;
    return negative ? v : -v;
}

}  // namespace

std::expected<Rational, PyError> parse_fraction(std::string_view text) {
    auto invalid = [&] { return fail(ErrorKind::Value, "Invalid literal for Fraction: " + repr_str(text)); };

    std::string_view rest = trim_white_space(text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }

    Rational value;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        const std::string_view num = rest.substr(0, slash), den = rest.substr(slash + 1);
        if (num.empty() || den.empty() || !all_ascii_digits(num) || !all_ascii_digits(den)) return invalid();
        const mpz_class d = digits_value(den);
        if (d == 0) return fail(ErrorKind::ZeroDivision);
        value = new_ratio(digits_value(num), d);
    } else {
        std::string_view mantissa = rest;
        std::int64_t exponent = 0;
        if (const std::size_t e = rest.find_first_of("eE"); e != std::string_view::npos) {
            mantissa = rest.substr(0, e);
            auto read = read_exponent(rest.substr(e + 1));
            if (!read) return invalid();
            exponent = *read;
        }
        std::string_view whole = mantissa, fraction;
        if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos) {
            whole = mantissa.substr(0, point);
            fraction = mantissa.substr(point + 1);
        }
        if ((whole.empty() && fraction.empty()) || !all_ascii_digits(whole) || !all_ascii_digits(fraction))
            return invalid();
        // The power of ten the digits are scaled by, checked before any power is made.
        // Widened so that an exponent near the 64-bit ends cannot wrap.
        const __int128 p = static_cast<__int128>(exponent) - static_cast<__int128>(fraction.size());
        if (p < -max_decimal_exponent || p > max_decimal_exponent)
            return fail(ErrorKind::Unsupported, "a decimal exponent beyond 100000");
        std::string digits;
        digits.reserve(whole.size() + fraction.size());
        digits.append(whole).append(fraction);
        const mpz_class n = digits_value(digits);
        const auto power = static_cast<std::int64_t>(p);
        value = power >= 0 ? Rational(n * ten_to(power)) : new_ratio(n, ten_to(-power));
    }
    if (negative) value = -value;
    return value;
}

PyResult make_fraction(std::span<const PyValue> args) {
    if (args.size() == 2) {
        auto n = to_fraction(args[0]);
        auto d = to_fraction(args[1]);
        if (!n || !d) return fail(ErrorKind::Type, "unsupported operand for Fraction");
        if (sgn(*d) == 0) return fail(ErrorKind::ZeroDivision);
        return new_fraction(Rational(*n / *d));
    }
    // Fraction() is zero, as in Python; beyond two arguments only the first is read.
    if (args.empty()) return new_fraction(Rational(0));
    const PyValue& x = args[0];
    switch (x.tag()) {
    case Tag::Float: {
        auto q = float_to_ratio(x.as_float());
        if (!q) return std::unexpected(q.error());
        return new_fraction(*std::move(q));
    }
    case Tag::Str: {
        auto q = parse_fraction(x.as_str());
        if (!q) return std::unexpected(q.error());
        return new_fraction(*std::move(q));
    }
    default:
        if (auto q = to_fraction(x)) return new_fraction(*std::move(q));
        return fail(ErrorKind::Type, "argument should be a string or a Rational instance");
    }
}

}  // namespace vel

// Exact numbers under a format spec: integers in their bases and the fixed-point text of
// fractions, both computed on the exact value so no digit is lost to a float.
#include "lib/format_private.hpp"

#include <algorithm>
#include <cctype>

namespace vel {
namespace {

IntSpecOutcome text_outcome(std::string text) { return {IntSpecOutcome::Kind::Text, std::move(text)}; }
IntSpecOutcome error_outcome(std::string message) { return {IntSpecOutcome::Kind::Error, std::move(message)}; }
IntSpecOutcome not_integer() { return {IntSpecOutcome::Kind::NotIntegerPresentation, {}}; }

// `digits` with `separator` between groups of `size` counted from the right.
std::string grouped_digits(const std::string& digits, char separator, std::size_t size) {
    std::string out;
    out.reserve(digits.size() + digits.size() / size);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % size == 0) out.push_back(separator);
        out.push_back(digits[k]);
    }
    return out;
}

}  // namespace

IntSpecOutcome format_int_spec(const mpz_class& value, std::string_view spec_text) {
    auto parsed = read_format_spec(spec_text);
    if (!parsed) {
        if (parsed.error() == SpecRejection::Grammar) return not_integer();
        return error_outcome(too_many_digits_message);
    }
    const FormatSpec& spec = *parsed;

    int base;
    if (spec.type == "b") base = 2;
    else if (spec.type == "o") base = 8;
    else if (spec.type == "x" || spec.type == "X") base = 16;
    else if (spec.type.empty() || spec.type == "d" || spec.type == "n") base = 10;
    else if (spec.type == "c") base = 0;
    else return not_integer();

    if (base == 0) {
        const bool in_range = sgn(value) >= 0 && value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF);
        if (!in_range) return error_outcome("%c arg not in range(0x110000)");
        return text_outcome(pad_formatted(spec, "", "", utf8_of(static_cast<char32_t>(value.get_ui())), '<'));
    }
    if (spec.precision) return error_outcome("Precision not allowed in integer format specifier");
    if (spec.grouping == ',' && base != 10) return error_outcome("Cannot specify ',' with '" + spec.type + "'.");

    const mpz_class magnitude = abs(value);
    std::string digits;
    if (base == 10) {
        // Base 10 alone has the digit limit; the other bases are cheap to write at any size
        // and the runtime already bounds an integer's bits.
        auto text = int_to_decimal(magnitude);
        if (!text) return error_outcome(text.error().message);
        digits = *std::move(text);
    } else {
        digits = magnitude.get_str(base);
        if (spec.type == "X")
            for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (spec.grouping) digits = grouped_digits(digits, *spec.grouping, base == 10 ? 3 : 4);

    const char* sign = sgn(value) < 0 ? "-" : spec.sign == '+' ? "+" : spec.sign == ' ' ? " " : "";
    const char* prefix = "";
    if (spec.alternate) {
        if (spec.type == "b") prefix = "0b";
        else if (spec.type == "o") prefix = "0o";
        else if (spec.type == "x") prefix = "0x";
        else if (spec.type == "X") prefix = "0X";
    }
    return text_outcome(pad_formatted(spec, sign, prefix, digits, '>'));
}

std::optional<std::string> fraction_fixed(const Rational& q, std::string_view spec) {
    if (spec.size() < 3 || spec.front() != '.' || spec.back() != 'f') return std::nullopt;
    std::string_view middle = spec.substr(1, spec.size() - 2);
    if (middle.starts_with('+')) middle.remove_prefix(1);
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (middle.empty() || !std::ranges::all_of(middle, is_digit)) return std::nullopt;
    // Every digit of the precision counts. A precision the float forms could not write
    // either goes the float way, which refuses it before any digit is made.
    std::uint64_t n = 0;
    for (char c : middle) {
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > max_fixed_precision) return std::nullopt;
    }

    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(n));
    const mpz_class scaled = q.get_num() * scale;
    mpz_class floor, rem;
    mpz_fdiv_qr(floor.get_mpz_t(), rem.get_mpz_t(), scaled.get_mpz_t(), q.get_den().get_mpz_t());
    // Ties to even: the remainder (0 <= rem < den) against half the denominator.
    const int half = cmp(2 * rem, q.get_den());
    mpz_class r = floor;
    if (half > 0 || (half == 0 && mpz_odd_p(floor.get_mpz_t()))) r += 1;

    std::string digits = mpz_class(abs(r)).get_str();
    std::string text;
    if (n == 0) {
        text = digits;
    } else {
        if (digits.size() <= n) digits.insert(0, static_cast<std::size_t>(n) + 1 - digits.size(), '0');
        const std::size_t point = digits.size() - static_cast<std::size_t>(n);
        text = digits.substr(0, point) + "." + digits.substr(point);
    }
    // The sign comes from the floor, so a negative value that rounds to zero keeps it.
    if (sgn(floor) < 0) text.insert(0, 1, '-');
    return text;
}

}  // namespace vel

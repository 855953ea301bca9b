// The format function: a value's text under a spec, dispatched by the value's kind.
// Integers and fractions are written exactly where the spec allows it; every other
// number kind goes through the float formatter.
#include "lib/format_private.hpp"

namespace vel {
namespace {

using FormatResult = std::expected<std::string, PyError>;

FormatResult float_text(double x, std::string_view spec) { return float_spec_text(x, spec, PrecisionPolicy::Refuse); }

// Tries the integer forms first. Only a spec they do not take falls through to the float
// formatter, so 3 under ".2f" becomes "3.00"; an Error outcome is final and is not retried as a
// float.
FormatResult integer_text(const mpz_class& n, std::string_view spec) {
    IntSpecOutcome out = format_int_spec(n, spec);
    switch (out.kind) {
    case IntSpecOutcome::Kind::Text: return std::move(out.text);
    case IntSpecOutcome::Kind::Error: return fail(ErrorKind::Value, std::move(out.text));
    case IntSpecOutcome::Kind::NotIntegerPresentation: break;
    }
    auto x = bigint_to_f64(n);
    if (!x) return fail(ErrorKind::Overflow);
    return float_text(*x, spec);
}

FormatResult big_integer_text(const mpz_class& n, std::string_view spec) {
    if (spec.empty() || spec == "d") return int_to_decimal(n);
    // Handled without the spec reader: -1234567 becomes "-1,234,567", and an int_to_decimal error
    // is returned unchanged.
    if (spec == "," || spec == ",d") {
        auto text = int_to_decimal(n);
        if (!text) return text;
        return group_thousands(*text);
    }
    return integer_text(n, spec);
}

FormatResult complex_text(ComplexParts c, std::string_view spec) {
    auto re = float_text(c.re, spec);
    if (!re) return re;
    auto im = float_text(c.im, spec);
    if (!im) return im;
    // The imaginary part's sign is all that separates the two texts, so one is added where there
    // is none: 1 and 2 under ".1f" give "1.0+2.0j".
    if (!im->starts_with('-') && !im->starts_with('+')) im->insert(0, 1, '+');
    return *re + *im + "j";
}

FormatResult fraction_text(const Rational& q, std::string_view spec) {
    // An empty result means the spec has another shape or too large a precision, not that
    // formatting failed. 1/8 under ".2f" scales to 12 remainder 4, an exact tie, and stays at the
    // even "0.12".
    if (auto text = fraction_fixed(q, spec)) return *std::move(text);
    return float_text(rational_to_f64(q), spec);
}

}  // namespace

std::expected<std::string, PyError> format_value(const PyValue& value, std::string_view spec) {
    switch (value.tag()) {
    case Tag::Bool:
        if (spec.empty()) return std::string(value.as_bool() ? "True" : "False");
        // Under a spec a bool is the integer 1 or 0, so True with "05d" gives "00001".
        return integer_text(mpz_class(value.as_bool() ? 1 : 0), spec);
    case Tag::Int: return integer_text(mpz_class(static_cast<long>(value.as_int())), spec);
    case Tag::BigInt: return big_integer_text(value.as_bigint(), spec);
    case Tag::Float: return float_text(value.as_float(), spec);
    case Tag::Complex:
        if (spec.empty()) return display_bounded(value);
        return complex_text(value.as_complex(), spec);
    case Tag::Fraction:
        if (spec.empty()) return display_bounded(value);
        return fraction_text(value.as_fraction(), spec);
    case Tag::Str:
        if (spec.empty()) return value.as_str();
        break;
    default:
        if (spec.empty()) return display_bounded(value);
        break;
    }
    // Strings and the default kinds reach this only with a non-empty spec.
    return fail(ErrorKind::Unsupported, "format spec " + std::string(spec) + " for this value");
}

}  // namespace vel

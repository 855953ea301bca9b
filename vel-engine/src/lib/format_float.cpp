// Floats under a format spec: the padded and plain readings of the spec, the fixed and
// exponent forms and thousands grouping.
//
// The plain reading looks at the raw spec text, not at the parsed spec: a leading '+',
// then ',', then a precision text up to the first letter or '%', then the type. That is
// how a spec the reader turns down (or that carries '#', 'z' or '_') still gives a number.
#include "lib/format_private.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vel {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// std::to_chars of |x| with a precision, into a buffer sized by the caller's bound.
std::string digits_of(double x, std::chars_format form, std::uint64_t precision) {
    // The fixed form of the largest double has 309 integer digits; the exponent form
    // needs a point and at most five exponent characters. 400 covers either.
    std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), form, static_cast<int>(precision));
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return buf;
}

// The precision a plain spec asks for. `beyond` is set when the digits are there but the
// number is too large for 64 bits.
struct PlainPrecision {
    std::optional<std::uint64_t> value;
    bool beyond = false;
};

PlainPrecision read_plain_precision(std::string_view text) {
    PlainPrecision p;
    if (text.size() < 2 || text[0] != '.') return p;
    std::size_t i = 1;
    if (text[i] == '+') ++i;
    if (i == text.size()) return p;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return {};
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<std::uint64_t>(c - '0'), &v))
            p.beyond = true;
    }
    if (!p.beyond) p.value = v;
    return p;
}

std::expected<std::string, PyError> plain_float_text(double x, std::string_view spec, PrecisionPolicy policy) {
    std::size_t i = 0;
    const bool plus = i < spec.size() && spec[i] == '+';
    if (plus) ++i;
    const bool grouped = i < spec.size() && spec[i] == ',';
    if (grouped) ++i;
    const std::string_view rest = spec.substr(i);
    std::size_t split = 0;
    while (split < rest.size() && rest[split] != '%' && !is_ascii_letter(rest[split])) ++split;
    const std::string_view type = rest.substr(split);
    PlainPrecision precision = read_plain_precision(rest.substr(0, split));

    // Which form the type asks for, and how many digits that form can give.
    enum class Form { General, Percent, Exponent, Fixed, Shortest } form = Form::Shortest;
    if (type.empty()) form = Form::General;
    else if (type == "%") form = Form::Percent;
    else if (type == "e" || type == "E") form = Form::Exponent;
    else if (type == "f" || type == "F") form = Form::Fixed;
    else if (type == "g" || type == "G") form = Form::General;
    const std::uint64_t limit = form == Form::General ? max_general_digits : max_fixed_precision;

    // A precision beyond every limit is refused whatever the type, so that a spec is
    // either written or refused by its numbers alone; a precision of exactly 65536 is only
    // too large for the forms that count digits after the point.
    const bool too_large = precision.beyond || (precision.value && *precision.value > max_general_digits) ||
                           (form != Form::Shortest && precision.value && *precision.value > limit);
    if (too_large) {
        if (policy == PrecisionPolicy::Refuse) return fail(ErrorKind::Value, too_many_digits_message);
        if (precision.value) precision.value = std::min(*precision.value, limit);
        // A precision beyond 64 bits is no precision at all in this reading.
    }

    std::string text;
    switch (form) {
    case Form::General:
        text = format_general(x, static_cast<unsigned>(precision.value.value_or(type.empty() ? 12 : 6)));
        if (grouped) text = group_thousands(text);
        break;
    case Form::Percent: text = format_fixed(x * 100.0, precision.value.value_or(6), grouped) + "%"; break;
    case Form::Exponent: text = format_exponent(x, precision.value.value_or(6)); break;
    case Form::Fixed: text = format_fixed(x, precision.value.value_or(6), grouped); break;
    case Form::Shortest: text = format_float(x); break;
    }
    if (plus && !text.starts_with('-')) text.insert(0, 1, '+');
    return text;
}

}  // namespace

std::string format_fixed(double x, std::uint64_t n, bool grouped) {
    if (!std::isfinite(x)) return format_general(x, 6);
    std::string text = digits_of(x, std::chars_format::fixed, std::min(n, max_fixed_precision));
    if (std::signbit(x)) text.insert(0, 1, '-');
    return grouped ? group_thousands(text) : text;
}

std::string format_exponent(double x, std::uint64_t p) {
    if (!std::isfinite(x)) return format_general(x, 6);
    // to_chars already writes the exponent as e, its sign and at least two digits.
    std::string text = digits_of(x, std::chars_format::scientific, std::min(p, max_fixed_precision));
    if (std::signbit(x)) text.insert(0, 1, '-');
    return text;
}

std::string group_thousands(std::string_view text) {
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    const std::size_t run = end - start;
    if (run == 0) return std::string(text);
    std::string out;
    out.reserve(text.size() + run / 3);
    out.append(text.substr(0, start));
    for (std::size_t k = 0; k < run; ++k) {
        if (k > 0 && (run - k) % 3 == 0) out.push_back(',');
        out.push_back(text[start + k]);
    }
    out.append(text.substr(end));
    return out;
}

std::expected<std::string, PyError> float_spec_text(double x, std::string_view spec, PrecisionPolicy policy) {
    if (spec.empty()) return format_float(x);
    auto parsed = read_format_spec(spec);
    if (!parsed && parsed.error() != SpecRejection::Grammar && policy == PrecisionPolicy::Refuse)
        return fail(ErrorKind::Value, too_many_digits_message);
    if (!parsed || (parsed->width == 0 && !parsed->align && parsed->sign != ' '))
        return plain_float_text(x, spec, policy);

    // Padded: the sign, grouping, precision and type make a plain spec of their own; the
    // rest of the spec only places that text.
    std::string inner;
    if (parsed->sign == '+') inner += '+';
    if (parsed->grouping) inner += *parsed->grouping;
    if (parsed->precision) inner += "." + std::to_string(*parsed->precision);
    inner += parsed->type;
    auto text = inner.empty() ? std::expected<std::string, PyError>(format_float(x))
                              : plain_float_text(x, inner, policy);
    if (!text) return text;
    std::string_view body = *text;
    std::string_view sign = parsed->sign == ' ' ? " " : "";
    if (body.starts_with('-') || body.starts_with('+')) {
        sign = body.substr(0, 1);
        body.remove_prefix(1);
    }
    return pad_formatted(*parsed, sign, "", body, '>');
}

std::string format_float_spec(double x, std::string_view spec) {
    // The clamping policy cannot fail; the fallback only keeps the compiler sure of that.
    auto text = float_spec_text(x, spec, PrecisionPolicy::Clamp);
    return text ? *std::move(text) : format_float(x);
}

}  // namespace vel

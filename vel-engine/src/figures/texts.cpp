// The short texts every figure writes: value captions, labels of plotted series, cut
// texts and the case changes that put a label into running text. None escapes anything:
// whoever puts a result into SVG passes it through xml_escape.
#include "figures/figures.hpp"

#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>

namespace vel {
namespace {

std::string fg(double x) { return format_general(x, 4); }

bool unit_shown(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The first character's byte length (a malformed byte counts as one character).
std::size_t first_char_bytes(std::string_view text) {
    std::size_t i = 0;
    if (!text.empty()) next_char(text, i);
    return i;
}

std::string map_case(std::string_view one_char, bool upper) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(one_char.data(), static_cast<int32_t>(one_char.size())));
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string change_first(std::string_view text, bool upper) {
    if (text.empty()) return {};
    const std::size_t n = first_char_bytes(text);
    return map_case(text.substr(0, n), upper) + std::string(text.substr(n));
}

}  // namespace

std::size_t char_count(std::string_view text) { return count_chars(text); }

std::optional<double> json_finite(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    return json_number_f64(value.number_text());
}

std::optional<std::string> short_value_text(const Json& value) {
    if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
    if (value.is_string()) {
        const std::size_t n = char_count(value.as_string());
        if (n >= 1 && n <= 48) return value.as_string();
    }
    return std::nullopt;
}

std::optional<std::vector<double>> finite_number_list(const JsonArray& values) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const Json& v : values) {
        auto x = json_finite(v);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

std::optional<std::pair<double, double>> complex_parts(const Json& value) {
    if (value.is_object()) {
        const Json* re = value.find("re");
        const Json* im = value.find("im");
        if (!re || !im) return std::nullopt;
        auto r = json_finite(*re);
        auto i = json_finite(*im);
        if (!r || !i) return std::nullopt;
        return std::pair(*r, *i);
    }
    if (auto x = json_finite(value)) return std::pair(*x, 0.0);
    return std::nullopt;
}

std::string complex_text(double re, double im) {
    if (im == 0.0) return fg(re);
    return fg(re) + (im < 0 ? " - " : " + ") + fg(std::fabs(im)) + "i";
}

std::string precise_text(double x, double tolerance) {
    if (!(tolerance > 0) || !std::isfinite(tolerance) || !std::isfinite(x) || x == 0) return fg(x);
    auto within = [&](const std::string& text) { return std::fabs(std::strtod(text.c_str(), nullptr) - x) < tolerance; };
    // A large value read against a narrow axis (a Julian date on an axis of days) is written
    // out in full, 2440419 rather than 2.44e+06 or 2.4404e+06: its last digits are the ones
    // the axis shows.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (exponent >= 4 && exponent <= 12 && tolerance < std::pow(10.0, exponent - 3))
        for (int digits = exponent + 1; digits < 17; ++digits) {
            std::string text = format_general(x, digits);
            if (within(text)) return text;
        }
    for (int digits = 4; digits < 17; ++digits) {
        std::string text = format_general(x, digits);
        if (within(text)) return text;
    }
    return format_general(x, 17);
}

double reading_tolerance(const Axis& axis, double value) {
    constexpr double share = 0.0099;
    if (!axis.log) return share * std::fabs(axis.max - axis.min);
    return std::fabs(value) * (1 - std::pow(10.0, -share * std::fabs(std::log10(axis.max) - std::log10(axis.min))));
}

std::optional<std::string> value_caption(const SampleOutput& o, double tolerance) {
    const std::string unit = unit_shown(o.unit) ? " " + o.unit : std::string();
    if (auto x = json_finite(o.value)) return o.symbol + " = " + precise_text(*x, tolerance) + unit;
    if (auto c = complex_parts(o.value)) return o.symbol + " = " + complex_text(c->first, c->second);
    if (o.value.is_array() && !o.value.items().empty() && o.value.items().size() <= 400) {
        if (auto numbers = finite_number_list(o.value.items())) {
            std::string text = o.symbol + " = [";
            for (std::size_t i = 0; i < std::min<std::size_t>(numbers->size(), 4); ++i) {
                if (i) text += ", ";
                text += fg((*numbers)[i]);
            }
            if (numbers->size() >= 5) text += ", ...";
            return text + "]" + unit;
        }
    }
    if (auto t = short_value_text(o.value)) return o.symbol + " = " + *t;
    return std::nullopt;
}

std::string shorten_text(std::string_view text, std::size_t n) {
    if (char_count(text) <= n) return std::string(text);
    const std::size_t keep = n >= 3 ? n - 3 : 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < keep && i < text.size(); ++k) next_char(text, i);
    std::string_view head = text.substr(0, i);
    // Trailing white space goes, so the dots never follow a blank.
    while (!head.empty()) {
        std::size_t start = head.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(head[start]) & 0xC0) == 0x80) --start;
        std::size_t j = start;
        const char32_t c = next_char(head, j);
        if (j != head.size() || !is_white_space(c)) break;
        head = head.substr(0, start);
    }
    return std::string(head) + "...";
}

std::optional<std::string> input_value_text(const InputValue& value) {
    if (const std::string* t = value.as_text()) return *t;
    if (const std::int64_t* i = value.as_int()) return std::to_string(*i);
    if (const double* x = value.as_float()) return format_float(*x);
    if (const Json* j = value.as_json()) {
        if (j->is_bool()) return std::string(j->as_bool() ? "true" : "false");
        if (j->is_string()) return j->as_string();
    }
    return std::nullopt;
}

std::string series_label(const SampleOutputs& outputs, const ShownOutput& shown) {
    const std::string entry = shown.entry ? ", entry " + std::to_string(*shown.entry + 1) : std::string();
    std::string source = shown.symbol;
    std::string unit;
    for (const SampleOutput& o : outputs) {
        if (o.symbol != shown.symbol) continue;
        if (!o.meaning.empty()) source = o.meaning;
        if (unit_shown(o.unit)) unit = " (" + o.unit + ")";
        break;
    }
    return shorten_text(capitalize_first(source), 48) + entry + unit;
}

std::string capitalize_first(std::string_view text) { return change_first(text, true); }
std::string lowercase_first(std::string_view text) { return change_first(text, false); }

std::string strip_parenthetical(std::string_view text) {
    if (!text.ends_with(')')) return std::string(text);
    const std::size_t at = text.rfind(" (");
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at));
}

std::string lowercase_leading_word(std::string_view text) {
    std::size_t i = 0;
    // Skip leading white space to find the first word.
    while (i < text.size()) {
        std::size_t j = i;
        if (!is_white_space(next_char(text, j))) break;
        i = j;
    }
    if (i >= text.size()) return std::string(text);
    std::size_t count = 0;
    bool qualifies = true;
    while (i < text.size()) {
        std::size_t j = i;
        const char32_t c = next_char(text, j);
        if (is_white_space(c)) break;
        if (count == 0)
            qualifies = qualifies && u_isUUppercase(static_cast<UChar32>(c));
        else
            qualifies = qualifies && u_isULowercase(static_cast<UChar32>(c));
        ++count;
        i = j;
    }
    if (qualifies && count >= 2) return lowercase_first(text);
    return std::string(text);
}

std::string computed_heading(std::string_view text) {
    const std::string c = shorten_text(text, 70);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(c.data(), static_cast<int32_t>(c.size())));
    u.toLower(icu::Locale::getRoot());
    std::string lower;
    u.toUTF8String(lower);
    if (lower.size() > 3 && lower.starts_with("the ")) return capitalize_first(c) + ", as computed";
    return "The computed " + lowercase_leading_word(c);
}

std::vector<std::string> sample_labels(const std::vector<std::string>& names,
                                       const std::vector<std::optional<double>>& values) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        out.push_back(names[i] + ": " + (values[i] ? fg(*values[i]) : std::string("no answer")));
    return out;
}

std::string shown_output_name(const ShownOutput& shown) {
    return shown.entry ? shown.symbol + "[" + std::to_string(*shown.entry + 1) + "]" : shown.symbol;
}

std::optional<double> shown_output_value(const SampleOutputs& outputs, const ShownOutput& shown) {
    for (const SampleOutput& o : outputs) {
        if (o.symbol != shown.symbol) continue;
        if (!shown.entry) return json_finite(o.value);
        if (!o.value.is_array() || *shown.entry >= o.value.items().size()) return std::nullopt;
        return json_finite(o.value.items()[*shown.entry]);
    }
    return std::nullopt;
}

}  // namespace vel

// Explanation templates: placeholders filled with the values of one computation.
//
// A template is filled in one pass; a placeholder that cannot be filled does not stop the
// pass (the rest is still scanned, so the cost does not depend on where the fault is),
// but the whole text is then dropped: a sentence with a hole in it would mislead more
// than no sentence at all, and the caller has a second template to try.
#include "figures/figures.hpp"

#include "engine/units.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vel {
namespace {

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

const Json& member_object(const Json& values, std::string_view key) {
    static const Json empty = Json::object();
    if (!values.is_object()) return empty;
    const Json* member = values.find(key);
    return member && member->is_object() ? *member : empty;
}

// The unit printed after a value: absent, null, "" and the dimensionless "1" print nothing.
std::string entry_unit(const Json& entry) {
    const Json* unit = entry.find("unit");
    if (!unit || unit->is_null()) return {};
    std::string text = unit->is_string() ? unit->as_string() : write_json(*unit);
    return text == "1" ? std::string() : text;
}

double number_value(const Json& number) {
    return decimal_to_f64(number.number_text()).value_or(std::numeric_limits<double>::quiet_NaN());
}

// Six significant digits, or more where six would carry the value across a whole number
// it does not reach: 23.9999976 hours is not "24" (the next day), nor 0.9999999 "1"; or
// across a boundary of the output's own (its turnover). The figures write their numbers
// by the same rule.
std::string general_text(double x, const Turnover& turn = {}) { return answer_number(x, 6, turn); }

std::optional<std::string> number_text(const Json& number, const Turnover& turn = {}) {
    const std::string& t = number.number_text();
    if (t.find_first_of(".eE") == std::string::npos) return t == "-0" ? std::string("0") : t;
    return general_text(number_value(number), turn);
}

// The significant digits of the shortest text that reads back as the finite x.
unsigned shortest_digits(double x) {
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
    unsigned digits = 0;
    for (const char* p = buf; p != end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
    return digits;
}

// An input is shown with every digit it was given: six significant digits where they
// hold it, else as many as read back to the same value (a Julian date 2460000.25 is not
// "2.46e+06"). Integer texts stay as written, as value_text keeps them.
std::optional<std::string> input_text(const Json& value) {
    if (!value.is_number()) return value_text(value);
    const std::string& t = value.number_text();
    if (t.find_first_of(".eE") == std::string::npos) return t == "-0" ? std::string("0") : t;
    const double x = number_value(value);
    // No text with fewer digits than the shortest that reads back can read back, so the
    // search starts there rather than trying each count from six.
    unsigned digits = std::isfinite(x) ? std::max(6u, shortest_digits(x)) : 6u;
    std::string text = format_general(x, digits);
    for (++digits; digits <= 17 && std::isfinite(x) && decimal_to_f64(text) != x; ++digits)
        text = format_general(x, digits);
    return text;
}

// The unit word the template writes right after a placeholder: a blank, then text up to a
// blank or punctuation ("km/s/Mpc" in "{in:H0} km/s/Mpc, then"); a "." ends it only where
// the sentence ends, so "m.s" is one word.
std::string_view following_word(std::string_view rest) {
    if (rest.size() < 2 || rest[0] != ' ') return {};
    const auto stops = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == ';' || c == ':' || c == '(' || c == ')' ||
               c == '[' || c == ']' || c == '{' || c == '}' || c == '!' || c == '?' || c == '"';
    };
    std::size_t end = 1;
    for (; end < rest.size() && !stops(rest[end]); ++end)
        if (rest[end] == '.' && (end + 1 == rest.size() || stops(rest[end + 1]))) break;
    return rest.substr(1, end - 1);
}

// The bytes of the template after a placeholder (a blank and a unit) that the value's own
// unit stands for: the very unit, or another of its dimension, which beside a value in
// `unit` would be a second unit for one number ("2.27e-18 s^-1 km/s/Mpc"). The value keeps
// its own unit, since that is the one its digits count in. 0 when the template goes on
// with anything else.
std::size_t template_unit_length(std::string_view rest, std::string_view unit) {
    const std::string_view word = following_word(rest);
    if (word.empty()) return 0;
    if (word != unit) {
        // Only words that read as units are compared: "at", "and" or "has" after a value are
        // words of the sentence, whatever prefixed symbol they might spell.
        const auto written = parse_unit_text(word);
        if (!written) return 0;
        const auto own = parse_unit_text(split_direction(unit).first);
        if (!own || own->dim != written->dim) return 0;
    }
    return 1 + word.size();
}

// {"re": a, "im": b} in either order and nothing else is a complex number.
bool is_complex(const Json& object) {
    const JsonObject& m = object.members();
    if (m.size() != 2) return false;
    return (m[0].first == "re" && m[1].first == "im") || (m[0].first == "im" && m[1].first == "re");
}

std::optional<std::string> complex_text(const Json& object) {
    const Json* re = object.find("re");
    const Json* im = object.find("im");
    if (!re->is_number() || !im->is_number()) return std::nullopt;
    const double imag = number_value(*im);
    // A negative zero keeps its sign, as the value it came from would.
    const char* sign = std::signbit(imag) && !std::isnan(imag) ? "-" : "+";
    return general_text(number_value(*re)) + " " + sign + " " + general_text(std::fabs(imag)) + "i";
}

}  // namespace

std::optional<Placeholder> parse_placeholder(std::string_view t) {
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = t.substr(0, colon);
    if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") return std::nullopt;
    const std::size_t close = t.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = t.substr(colon + 1, close - colon - 1);
    // Bytes of a multi-byte character are all above 0x7f, so none passes these tests.
    if (name.empty() || !is_name_start(name.front())) return std::nullopt;
    for (char c : name.substr(1))
        if (!is_name_char(c)) return std::nullopt;
    return Placeholder{kind, name, kind.size() + name.size() + 2};
}

std::optional<std::string> fill_template(std::string_view tmpl, const Json& values) {
    const Json& inputs = member_object(values, "inputs");
    const Json& outputs = member_object(values, "outputs");
    std::string out;
    out.reserve(tmpl.size() + 32);
    bool filled = true;
    std::size_t at = 0;
    while (true) {
        const std::size_t brace = tmpl.find('{', at);
        if (brace == std::string_view::npos) {
            out.append(tmpl.substr(at));
            break;
        }
        out.append(tmpl.substr(at, brace - at));
        auto placeholder = parse_placeholder(tmpl.substr(brace + 1));
        if (!placeholder) {
            // Not a placeholder: the brace is text, and a placeholder may still begin
            // right after it ("{{out:L}}").
            out += '{';
            at = brace + 1;
            continue;
        }
        at = brace + 1 + placeholder->length;

        const Json* entry = nullptr;
        bool is_input = false;
        if (placeholder->kind == "in") {
            entry = inputs.find(placeholder->name);
            is_input = true;
        } else if (placeholder->kind == "out") {
            entry = outputs.find(placeholder->name);
        } else {
            // val and unit prefer the output: an input of the same name is what went in,
            // the output what came out, and the sentence is about the result.
            entry = outputs.find(placeholder->name);
            if (!entry) {
                entry = inputs.find(placeholder->name);
                is_input = true;
            }
        }
        if (!entry || !entry->is_object()) {
            filled = false;
            continue;
        }
        const std::string unit = entry_unit(*entry);
        if (placeholder->kind == "unit") {
            if (unit.empty()) filled = false;
            out += unit;
            continue;
        }
        const Json* value = entry->find("value");
        auto text = !value ? std::nullopt : is_input ? input_text(*value) : value_text(*value);
        if (!text) {
            filled = false;
            continue;
        }
        out += *text;
        if (!unit.empty()) {
            out += ' ';
            out += unit;
            at += template_unit_length(tmpl.substr(at), unit);
        }
    }
    if (!filled) return std::nullopt;
    return out;
}

std::optional<std::string> value_text(const Json& value, const Turnover& turn) {
    switch (value.type()) {
        case JsonType::Null: return std::nullopt;
        case JsonType::Bool: return std::string(value.as_bool() ? "yes" : "no");
        case JsonType::Number: return number_text(value, turn);
        case JsonType::String: return value.as_string();
        case JsonType::Array: {
            std::string out = "[";
            bool first = true;
            for (const Json& item : value.items()) {
                auto text = value_text(item);
                if (!text) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += *text;
            }
            return out + "]";
        }
        case JsonType::Object: {
            if (is_complex(value)) return complex_text(value);
            std::string out = "{";
            bool first = true;
            for (const auto& [name, member] : value.members()) {
                auto text = value_text(member);
                if (!text) return std::nullopt;
                if (!first) out += ", ";
                first = false;
                out += name;
                out += ": ";
                out += *text;
            }
            return out + "}";
        }
    }
    return std::nullopt;
}

}  // namespace vel

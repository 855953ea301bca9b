/*
 * Serializes a JSON value to compact text by appending to one string that is passed down the
 * recursion, which goes as deep as the value is nested. Stored number text is copied as it stands;
 * json_number_text is what turns a double into such text beforehand, in the shortest digits that
 * read back to the same double.
 */
#include "json/json.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vel {

void write_json_string(std::string_view s, std::string& out) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;  // start of the pending run of characters that need no escape
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Flushes the plain bytes before this one, then restarts the run after it. Bytes from 0x80
        // up never stop here, so UTF-8 passes through unescaped.
        out.append(s, run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(s, run, s.size() - run);
    out.push_back('"');
}

std::string json_number_text(double x) {
    assert(x - x == 0.0);
    std::string out;
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so that
    // value becomes -0.0.
    if (std::signbit(x)) out.push_back('-');
    if (x == 0) return out + "0.0";

    // Shortest round-trip digits d1.d2...dn and exponent e from the scientific form.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, std::abs(x), std::chars_format::scientific);
    std::string_view sci(buf, r.ptr - buf);
    auto e_at = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_at))
        if (c != '.') digits.push_back(c);
    // For 1234.0 the form is 1.234e+03, giving digits 1234, exp10 3 and point 4.
    int exp10 = std::atoi(std::string(sci.substr(e_at + 1)).c_str());

    const int length = static_cast<int>(digits.size());
    const int point = exp10 + 1;  // value = 0.d1d2...dn * 10^point
    // The limit of 16 makes 1e15 print as 1000000000000000.0 but 1e16 as 1e16. Each layout leaves
    // a point or an exponent in the text, so json_number_i64 does not take a written double for an
    // integer.
    if (point >= length && point <= 16) {
        // 1234e7 -> 12340000000.0
        out += digits;
        out.append(point - length, '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        // 1234e-2 -> 12.34
        out.append(digits, 0, point);
        out.push_back('.');
        // Here point is below length, so at least one digit follows the point.
        out.append(digits, point);
    } else if (point > -5 && point <= 0) {
        // 1234e-6 -> 0.001234
        out += "0.";
        // 0.00001 has point -4 and gets four zeros; 1e-6 has point -5 and takes the exponent form.
        out.append(-point, '0');
        out += digits;
    } else {
        // 1e30, 1.234e33, 1.5e-7
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out += std::to_string(point - 1);
    }
    return out;
}

void write_json(const Json& value, std::string& out) {
    switch (value.type()) {
    case JsonType::Null: out += "null"; break;
    case JsonType::Bool: out += value.as_bool() ? "true" : "false"; break;
    case JsonType::Number: out += value.number_text(); break;
    case JsonType::String: write_json_string(value.as_string(), out); break;
    case JsonType::Array: {
        out.push_back('[');
        bool first = true;
        for (const Json& item : value.items()) {
            if (!first) out.push_back(',');
            first = false;
            write_json(item, out);
        }
        out.push_back(']');
        break;
    }
    case JsonType::Object: {
        out.push_back('{');
        bool first = true;
        // Members go out in stored order, and repeated names are all written.
        for (const auto& [name, member] : value.members()) {
            if (!first) out.push_back(',');
            first = false;
            write_json_string(name, out);
            out.push_back(':');
            write_json(member, out);
        }
        out.push_back('}');
        break;
    }
    }
}

std::string write_json(const Json& value) {
    std::string out;
    write_json(value, out);
    return out;
}

}  // namespace vel

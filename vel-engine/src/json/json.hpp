// Ordered JSON values, the reader and the compact writer.
//
// Objects keep their members in document order, duplicates included, and numbers keep
// their decimal text: 1, 1.0 and 1e400 are three different values, and writing a value
// back gives the number texts exactly as read.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vel {

class Json;
using JsonArray = std::vector<Json>;
using JsonMember = std::pair<std::string, Json>;
using JsonObject = std::vector<JsonMember>;

enum class JsonType : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Json {
public:
    Json() = default;  // null

    static Json boolean(bool b);
    // A number from its decimal text, kept verbatim (the caller vouches for its form).
    static Json number_text(std::string text);
    // A finite double in its shortest round-trip text; a NaN or an infinity gives null.
    static Json number(double x);
    static Json number(std::int64_t i);
    static Json string(std::string s);
    static Json array(JsonArray items = {});
    static Json object(JsonObject members = {});

    JsonType type() const { return static_cast<JsonType>(v_.index()); }
    bool is_null() const { return type() == JsonType::Null; }
    bool is_bool() const { return type() == JsonType::Bool; }
    bool is_number() const { return type() == JsonType::Number; }
    bool is_string() const { return type() == JsonType::String; }
    bool is_array() const { return type() == JsonType::Array; }
    bool is_object() const { return type() == JsonType::Object; }

    // Accessors for the matching type only (checked by assertion).
    bool as_bool() const;
    const std::string& number_text() const;
    const std::string& as_string() const;
    const JsonArray& items() const;
    JsonArray& items();
    const JsonObject& members() const;
    JsonObject& members();

    // The first member named `key` of an object; null pointer when absent or not an object.
    const Json* find(std::string_view key) const;

    friend bool operator==(const Json&, const Json&) = default;

private:
    struct Number {
        std::string text;
        friend bool operator==(const Number&, const Number&) = default;
    };
    std::variant<std::monostate, bool, Number, std::string, JsonArray, JsonObject> v_;
};

// ---- reading -----------------------------------------------------------------------

// Deepest nesting of arrays and objects the reader accepts; deeper text is refused.
inline constexpr int json_max_depth = 127;

struct JsonError {
    std::string description;  // such as "trailing characters" or "EOF while parsing a value"
    std::size_t line = 0;     // 1-based
    std::size_t column = 0;   // characters before the fault on its line, the fault included
    std::string message() const;  // "{description} at line {line} column {column}"
};

// Exactly one JSON value, followed only by blanks, tabs, line feeds and carriage returns.
std::expected<Json, JsonError> parse_json(std::string_view text);

// ---- writing -----------------------------------------------------------------------

// Compact text: no blanks, members in order, number texts as stored, strings escaped
// for quotation mark, backslash and control characters only.
std::string write_json(const Json& value);
void write_json(const Json& value, std::string& out);
void write_json_string(std::string_view s, std::string& out);

// The writer's text of a finite double: the shortest digits that read back as the same
// value, positional with ".0" for whole numbers below 1e16, scientific ("1e16",
// "1.5e-7") outside 1e-5 <= |x| < 1e16.
std::string json_number_text(double x);

// ---- number readings ---------------------------------------------------------------

// A decimal literal (digits with an optional point and fraction, an optional exponent,
// an optional leading "-") read as the correctly rounded double: a text beyond the
// double range reads as an infinity, one below it as a zero. None when the text is not
// such a literal.
std::optional<double> decimal_to_f64(std::string_view text);

// The text read as a double, correctly rounded; none unless the result is finite.
std::optional<double> json_number_f64(const std::string& text);
// An optional sign, then decimal digits only, within the signed 64-bit range.
std::optional<std::int64_t> json_number_i64(const std::string& text);
// An optional "+", then decimal digits only, within the unsigned 64-bit range.
std::optional<std::uint64_t> json_number_u64(const std::string& text);

}  // namespace vel

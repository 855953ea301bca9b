/*
 * Builds JSON values and reads them back. A number is kept as decimal text, so it is not rounded
 * until a caller picks a reading: double, signed or unsigned 64-bit. The factories fill the
 * variant of a default value, the accessors hand out the alternative the caller already knows is
 * there, and the number readers work on the text alone, returning nothing for text they cannot
 * read.
 */
#include "json/json.hpp"

#include <cassert>
#include <algorithm>
#include <charconv>
#include <limits>

namespace vel {

Json Json::boolean(bool b) {
    Json j;
    j.v_ = b;
    return j;
}

// The text is stored unchecked and write_json emits it verbatim, so the caller must pass a valid
// JSON number.
Json Json::number_text(std::string text) {
    Json j;
    j.v_ = Number{std::move(text)};
    return j;
}

Json Json::number(double x) {
    if (x != x || x - x != 0.0) return Json();  // NaN or infinite: JSON has no such number
    return number_text(json_number_text(x));
}

Json Json::number(std::int64_t i) { return number_text(std::to_string(i)); }

Json Json::string(std::string s) {
    Json j;
    j.v_ = std::move(s);
    return j;
}

Json Json::array(JsonArray items) {
    Json j;
    j.v_ = std::move(items);
    return j;
}

Json Json::object(JsonObject members) {
    Json j;
    j.v_ = std::move(members);
    return j;
}

// Callers check the type first: a mismatch trips the assert or, with asserts compiled out, makes
// std::get throw. The accessors below behave alike.
bool Json::as_bool() const {
    assert(is_bool());
    return std::get<bool>(v_);
}

const std::string& Json::number_text() const {
    assert(is_number());
    return std::get<Number>(v_).text;
}

const std::string& Json::as_string() const {
    assert(is_string());
    return std::get<std::string>(v_);
}

const JsonArray& Json::items() const {
    assert(is_array());
    return std::get<JsonArray>(v_);
}

JsonArray& Json::items() {
    assert(is_array());
    return std::get<JsonArray>(v_);
}

const JsonObject& Json::members() const {
    assert(is_object());
    return std::get<JsonObject>(v_);
}

JsonObject& Json::members() {
    assert(is_object());
    return std::get<JsonObject>(v_);
}

// The first of several members with the same name wins. A null pointer means no such member or not
// an object; a member holding JSON null still gives a pointer.
const Json* Json::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const auto& [name, value] : std::get<JsonObject>(v_))
        if (name == key) return &value;
    return nullptr;
}

// ---- number readings ---------------------------------------------------------------

std::optional<double> decimal_to_f64(std::string_view text) {
    double x = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // The whole text must be consumed, so trailing characters or a leading plus give nothing. Out
    // of range passes on, since from_chars then leaves x unset.
    if (ptr != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    if (ec == std::errc()) return x;

    // Out of range: the value is nonzero and rounds to zero or to infinity. Which one
    // follows from the decimal exponent of its leading nonzero digit.
    std::string_view s = text;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    std::size_t e_at = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e_at);
    long long exponent = 0;
    if (e_at != std::string_view::npos) {
        std::string_view e = s.substr(e_at + 1);
        bool e_negative = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
        for (char c : e) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);  // saturates
        if (e_negative) exponent = -exponent;
    }
    std::size_t point = mantissa.find('.');
    long long int_digits = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    long long index = 0;  // position of the leading nonzero digit among all mantissa digits
    for (char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') break;
        ++index;
    }
    // The power of ten of the leading nonzero digit: 12e400 gives 2 - 1 - 0 + 400 = 401, hence
    // infinity; 0.001e-400 gives 1 - 1 - 3 - 400 = -403, hence zero.
    const bool huge = int_digits - 1 - index + exponent >= 0;
    x = huge ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -x : x;
}

std::optional<double> json_number_f64(const std::string& text) {
    auto x = decimal_to_f64(text);
    // Infinity minus itself is NaN, so 1e400 is refused here, while 1e-400 reads as 0.0.
    if (!x || *x - *x != 0.0) return std::nullopt;  // only finite values are read
    return x;
}

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Takes only digits after an optional sign: 1.0 and 1e3 give nothing although whole, as does a
// value outside the 64-bit range.
std::optional<std::int64_t> json_number_i64(const std::string& text) {
    std::string_view s = text;
    std::string_view digits = s;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    if (!all_digits(digits)) return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    std::string_view parsed = (!s.empty() && s[0] == '+') ? digits : s;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), v);
    if (ec != std::errc() || ptr != parsed.data() + parsed.size()) return std::nullopt;
    return v;
}

// A minus sign is refused, even in -0.
std::optional<std::uint64_t> json_number_u64(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (!all_digits(digits)) return std::nullopt;
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return v;
}

}  // namespace vel

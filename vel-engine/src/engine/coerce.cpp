// Input coercion of the scalar types, the reading of one number, and the splitting of a
// quantity into its number and unit. Forgiving about how a value is written, strict
// about what is finally accepted, and every refusal names the input and quotes it.
#include "engine/engine.hpp"

#include "engine/coerce_private.hpp"
#include "engine/engine_private.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vel {

using engine_detail::fill;

// Serves more than messages: coerce_boolean and coerce_choice match words against this text, so
// the integer 1 can stand for the word "1". The last line may dereference as_json() unchecked
// because a value that is neither text, integer nor float must hold the variant's fourth
// alternative.
std::string input_text(const InputValue& value) {
    if (const std::string* t = value.as_text()) return *t;
    if (const std::int64_t* i = value.as_int()) return std::to_string(*i);
    if (const double* x = value.as_float()) return format_float(*x);
    return json_display(*value.as_json());
}

// Only a text is passed through repr_str, so a refusal can tell the text '5' from the number 5.
std::string input_shown(const InputValue& value) {
    if (const std::string* t = value.as_text()) return repr_str(*t);
    return input_text(value);
}

namespace coerce_detail {

// Removes every comma without looking at its position, so "1,5" would come out as "15".
// coerce_integer therefore tests the grouping on the original text before it calls this.
std::string without_minus_signs(std::string_view text, bool drop_underscores) {
    // A typographic minus (the minus sign, an en or em dash) pasted from a document is the
    // sign it stands for; commas (and for integers underscores) are digit grouping and go.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The result is the sign's length in bytes, or 0 when no minus starts here. The whole
        // multi-byte sign must be skipped, or its remaining bytes would be copied into the number.
        if (const std::size_t n = minus_sign_at(text, i)) {
            out.push_back('-');
            i += n;
        } else if (text[i] == ',' || (drop_underscores && text[i] == '_')) {
            ++i;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Both bounds are inclusive, and a bound that is not declared is not checked. The flag is raised
// before the tests so that each early return leaves it set; only reaching the end clears it.
std::string count_message(std::string_view symbol, const InputSpec& decl, std::size_t count, bool& failed) {
    failed = true;
    if (decl.min_length && count < *decl.min_length)
        return fill("{}: needs at least {} entries, got {}",
                    {symbol, std::to_string(*decl.min_length), std::to_string(count)});
    if (decl.max_length && count > *decl.max_length)
        return fill("{}: allows at most {} entries, got {}",
                    {symbol, std::to_string(*decl.max_length), std::to_string(count)});
    failed = false;
    return {};
}

}  // namespace coerce_detail

namespace {

std::string below_smallest(std::string_view symbol, std::string_view shown) {
    return fill("{}: {} is nearer to zero than the smallest number this program can represent (about 1e-308)",
                {symbol, shown});
}

}  // namespace

// Tries integer, float, text and then JSON. The first three end in the shared finiteness and
// underflow checks at the bottom, while the JSON branch always refuses, since a JSON value still
// present here has no usable double.
std::expected<double, std::string> read_number(const InputValue& value, std::string_view symbol) {
    double x = 0.0;
    if (const std::int64_t* i = value.as_int()) {
        x = static_cast<double>(*i);
    } else if (const double* f = value.as_float()) {
        x = *f;
    } else if (const std::string* t = value.as_text()) {
        // Underscores are kept here, unlike in coerce_integer's exact route, and are left for the
        // number parser to judge.
        const std::string plain = coerce_detail::without_minus_signs(unquoted(*t), false);
        auto read = parse_number_text(plain);
        if (!read) {
            // A power of ten ('10^6', '2 x 10^3') is one number here as in a quantity.
            const std::string_view trimmed = trim_white_space(plain);
            // The power must span the whole trimmed text. Without the length test, "10^6 m" would
            // be taken as a plain number and its unit silently lost.
            if (auto power = read_leading_number(trimmed); power && power->length == trimmed.size()) read = power->value;
        }
        if (!read) return std::unexpected(fill("{}: {} is not a number", {symbol, repr_str(*t)}));
        x = *read;
    } else {
        const Json& j = *value.as_json();
        if (j.is_bool()) return std::unexpected(fill("{}: expected a number, got {}", {symbol, j.as_bool() ? "True" : "False"}));
        // A JSON number the reader kept as written is beyond the doubles, or below them.
        if (j.is_number() && underflows(value, json_number_f64(j.number_text()).value_or(INFINITY)))
            return std::unexpected(below_smallest(symbol, json_display(j)));
        // Reached by a number such as 1e400: the test above gives underflows a finite double or,
        // failing that, infinity, which it rejects. A number like 1e-330 has already been refused
        // as too near zero.
        if (j.is_number()) return std::unexpected(fill("{}: {} is not a finite number", {symbol, json_display(j)}));
        return std::unexpected(fill("{}: {} is not a number", {symbol, json_display(j)}));
    }
    if (!std::isfinite(x)) return std::unexpected(fill("{}: {} is not a finite number", {symbol, input_shown(value)}));
    // Compares the result with what was written, so "0.0" passes as a true zero while "1e-310" is
    // refused.
    if (underflows(value, x)) return std::unexpected(below_smallest(symbol, input_shown(value)));
    return x;
}

namespace {

// The text without white space around it and without its sign ("+", "-", a typographic minus).
std::string_view unsigned_text(std::string_view text) {
    std::string_view s = trim_white_space(text);
    // At most one sign is removed, so a second one stays in the text and counts as a non-digit.
    // The result is a view into the caller's text and must not outlive it.
    if (const std::size_t minus = minus_sign_at(s, 0))
        s.remove_prefix(minus);
    else if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    return s;
}

// Whether every comma and underscore of a whole number's text separates thousands in the
// digits before its point or exponent ("1,000", "1,000.0", "1_000e3"). Anywhere else, and
// in any other grouping, a comma may be a decimal comma ("1,5") and is no grouping at all.
bool separators_group_thousands(std::string_view text) {
    const std::string_view s = unsigned_text(text);
    // When the whole text is digits and separators the search gives npos; taking the minimum with
    // the size turns that into a valid end. For "1_000e3" the run is "1_000".
    const std::size_t end = std::min(s.find_first_not_of("0123456789,_"), s.size());
    const std::string_view run = s.substr(0, end);
    // A separator after the run is never grouping: in "1.000,5" the run is "1" and the later comma
    // makes the answer false.
    if (s.find_first_of(",_", end) != std::string_view::npos) return false;
    // A text without separators passes whatever it says, even "abc"; whether it is a number at all
    // is decided later by read_number.
    return run.find_first_of(",_") == std::string_view::npos || ungrouped_digits(run).has_value();
}

}  // namespace

bool is_whole_number_text(std::string_view text) {
    const std::string_view s = unsigned_text(text);
    return ungrouped_digits(s).has_value();
}

// Splits a value into its number, that number's decimal text and its unit. Integers and floats
// take the default unit, as does a text with nothing after its number. JSON values, blank texts
// and texts that do not start with a number give nullopt. The unit is returned as written, without
// checking that it exists.
std::optional<QuantityText> read_quantity_text(const InputValue& value, std::string_view default_unit) {
    // Gives the shortest digits that read back as the same double, which fit easily in 64 bytes.
    auto shortest = [](double x) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    };
    if (const std::int64_t* i = value.as_int())
        return QuantityText{static_cast<double>(*i), std::to_string(*i), std::string(default_unit)};
    if (const double* x = value.as_float()) return QuantityText{*x, shortest(*x), std::string(default_unit)};
    const std::string* t = value.as_text();
    if (!t) return std::nullopt;

    std::string_view s = unquoted(*t);
    std::size_t i = 0;
    // Steps by whole characters, since white space may take several bytes. The index moves only
    // after a character proves to be white space, so it stops at the first byte of the number.
    while (i < s.size()) {
        std::size_t next = i;
        if (!engine_detail::is_white_space(engine_detail::next_char(s, next))) break;
        i = next;
    }
    if (i == s.size()) return std::nullopt;
    auto number = read_leading_number(s.substr(i));
    if (!number) return std::nullopt;
    std::string_view unit = trim_white_space(s.substr(i + number->length));
    return QuantityText{number->value, std::move(number->decimal), std::string(unit.empty() ? default_unit : unit)};
}

std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& value, std::string_view default_unit) {
    auto q = read_quantity_text(value, default_unit);
    if (!q) return std::nullopt;
    return std::pair(q->value, std::move(q->unit));
}

// Nullopt means that the letter does not fit this quantity. Only capital letters match, and the
// first group of words found in the meaning decides: one that mentions both latitude and longitude
// accepts N and S alone.
std::optional<int> direction_sign(const InputSpec& decl, char letter) {
    const std::string meaning = engine_detail::lower_text(decl.meaning);
    auto has = [&](std::string_view w) { return meaning.find(w) != std::string::npos; };
    if (has("latitude") || has("declination")) {
        if (letter == 'N') return 1;
        if (letter == 'S') return -1;
        return std::nullopt;
    }
    if (has("hour angle")) {
        // "positive west of the meridian", as hour angles are counted.
        const int west = has("positive east") ? -1 : 1;
        // With "positive east" in the meaning, W gives -1 and E gives +1; otherwise the two are
        // swapped.
        if (letter == 'W') return west;
        if (letter == 'E') return -west;
        return std::nullopt;
    }
    if (has("longitude")) {
        // East is positive unless the meaning names west longitude alone, in which case E gives -1
        // and W gives +1. If both are named, east stays positive.
        const int east = has("west longitude") && !has("east longitude") ? -1 : 1;
        if (letter == 'E') return east;
        if (letter == 'W') return -east;
        return std::nullopt;
    }
    return std::nullopt;
}

Answer unreadable_quantity_answer(std::string_view symbol, const InputValue& value, std::string_view kind_name,
                                  std::string_view kind_unit) {
    return outcome_answer("INVALID_INPUT", fill("cannot read {}={}: give a number and a unit of {} (e.g. '3 {}').",
                                                {symbol, input_shown(value), engine_detail::kind_words(kind_name), kind_unit}));
}

namespace {

// The smallest normal double: below it a number keeps fewer digits, down to none at all.
constexpr double smallest_normal = 2.2250738585072014e-308;

// Whether a number's decimal text ('1e-330', '-0.0e5', '2e-400') has a digit other than 0
// before its exponent.
bool nonzero_mantissa(std::string_view decimal) {
    // Stopping at the exponent matters: in "0.0e5" the 5 must not make a zero look nonzero, while
    // "2e-400" is settled by its 2.
    for (const char c : decimal) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// Whether the number a value gives is not zero, as written: the digits of a text's leading
// number (a typographic minus read as "-") or of a JSON number's text.
bool written_nonzero(const InputValue& value) {
    if (const std::int64_t* i = value.as_int()) return *i != 0;
    if (const double* x = value.as_float()) return *x != 0.0;
    if (const std::string* t = value.as_text()) {
        // The same preparation as in read_number, so that both look at the same digits.
        const std::string plain = coerce_detail::without_minus_signs(unquoted(*t), false);
        const auto number = read_leading_number(trim_white_space(plain));
        if (!number || !nonzero_mantissa(number->decimal)) return false;
        // A quotient by an infinity ('1/inf') is zero itself.
        if (const std::size_t slash = plain.find('/'); slash != std::string::npos) {
            // Without this exception the 1 in '1/inf' would count as a nonzero number lost to
            // underflow, and an exact zero would be refused.
            const auto denominator = read_float_notation(trim_white_space(std::string_view(plain).substr(slash + 1)));
            if (denominator && std::isinf(*denominator)) return false;
        }
        return true;
    }
    const Json& j = *value.as_json();
    return j.is_number() && nonzero_mantissa(j.number_text());
}

// Shows a JSON number with its original digits instead of passing it through json_display.
std::string shown_number(const InputValue& value) {
    const Json* json = value.as_json();
    return json && json->is_number() ? json->number_text() : input_shown(value);
}

}  // namespace

// Takes the value as given and the double read from it. For 1e-330 the double is 0 but the text
// has a nonzero digit, so this is true; for "0.0" it is false. Infinity and NaN are never
// underflow, and the smallest normal double itself passes.
bool underflows(const InputValue& value, double x) {
    return std::isfinite(x) && std::fabs(x) < smallest_normal && written_nonzero(value);
}

// Neither this nor beyond_range_answer tests the range; the caller must have done so.
Answer below_range_answer(std::string_view symbol, const InputValue& value) {
    return outcome_answer("INVALID_INPUT",
                          fill("{}={} is nearer to zero than the smallest number this program can represent (about "
                               "1e-308).",
                               {symbol, shown_number(value)}));
}

Answer beyond_range_answer(std::string_view symbol, const InputValue& value) {
    const Json* json = value.as_json();
    return outcome_answer("INVALID_INPUT",
                          fill("{}={} is beyond the largest number this program can represent (about 1e308).",
                               {symbol, json && json->is_number() ? json->number_text() : input_shown(value)}));
}

namespace {

using coerce_detail::count_message;

CoerceResult refuse(std::string message) { return std::unexpected(CoerceError{std::move(message)}); }

// Numbers and JSON values are refused, not turned into text. An accepted text is kept untrimmed,
// and an empty one passes unless a minimum length is declared.
CoerceResult coerce_text(const InputSpec& decl, const InputValue& value) {
    const std::string* t = value.as_text();
    if (!t) return refuse(fill("{}: expected text, got {}", {decl.symbol, input_text(value)}));
    bool failed = false;
    std::string message = count_message(decl.symbol, decl, engine_detail::count_chars(*t), failed);
    if (failed) return refuse(std::move(message));
    return Arg::text(*t);
}

// A JSON boolean is taken directly; anything else is compared as a trimmed, lower-case word, so "
// Yes " and the integer 1 are true and 2 is refused.
CoerceResult coerce_boolean(const InputSpec& decl, const InputValue& value) {
    if (const Json* j = value.as_json(); j && j->is_bool()) return Arg::boolean(j->as_bool());
    const std::string word = engine_detail::lower_text(trim_white_space(input_text(value)));
    if (word == "1" || word == "yes" || word == "true") return Arg::boolean(true);
    if (word == "0" || word == "no" || word == "false") return Arg::boolean(false);
    return refuse(fill("{}: expected true or false, got {}", {decl.symbol, input_shown(value)}));
}

CoerceResult coerce_choice(const InputSpec& decl, const InputValue& value) {
    const std::string word = engine_detail::lower_text(trim_white_space(input_text(value)));
    // Case is ignored in the comparison, but the result is the declared spelling, so later code
    // can compare it exactly. If two choices differ only in case, the first wins.
    for (const std::string& choice : decl.choices)
        if (engine_detail::lower_text(choice) == word) return Arg::text(choice);
    std::string listed;
    for (const std::string& choice : decl.choices) {
        if (!listed.empty()) listed += ", ";
        listed += choice;
    }
    return refuse(fill("{}: one of {}; got {}", {decl.symbol, listed, input_shown(value)}));
}

// Whole numbers written as plain digits are read straight into 64 bits; other spellings go through
// a double and must prove exact.
CoerceResult coerce_integer(const InputSpec& decl, const InputValue& value) {
    const std::string& symbol = decl.symbol;
    auto not_exact = [&] { return refuse(fill("{}: expected a whole number written exactly, got {}", {symbol, input_shown(value)})); };

    std::int64_t v = 0;
    const Json* j = value.as_json();
    const std::string* t = value.as_text();
    if (j && j->is_bool()) {
        return refuse(fill("{}: expected a whole number, got {}", {symbol, j->as_bool() ? "True" : "False"}));
    } else if (const std::int64_t* i = value.as_int()) {
        v = *i;
    } else if (t && !separators_group_thousands(*t)) {
        // This must come before both reading routes, because each drops commas and would turn
        // "1,5" into 15.
        return not_exact();
    } else if (t && is_whole_number_text(*t)) {
        // Avoiding a double here keeps the last digit of 9007199254740993, which a double would
        // round away. Digits that do not fit in 64 bits are refused.
        auto read = json_number_i64(coerce_detail::without_minus_signs(trim_white_space(*t), true));
        if (!read) return not_exact();
        v = *read;
    } else {
        // Takes floats, JSON values and texts such as "2.5e3", which becomes 2500. Non-finite and
        // underflowing values are already refused inside read_number.
        auto x = read_number(value, symbol);
        if (!x) return refuse(std::move(x.error()));
        // Beyond 2^53 a double no longer says which integer was meant.
        if (*x != std::trunc(*x) || std::fabs(*x) > 9007199254740992.0) return not_exact();
        // The limit just above also makes this cast well defined, as a double outside the 64-bit
        // range could not be converted.
        v = static_cast<std::int64_t>(*x);
    }

    // Both bounds are inclusive, and a refusal quotes the bound's own text.
    const double as_float = static_cast<double>(v);
    if (decl.min && as_float < decl.min->value)
        return refuse(fill("{}: must be at least {}, got {}", {symbol, decl.min->text, format_general(as_float, 6)}));
    if (decl.max && as_float > decl.max->value)
        return refuse(fill("{}: must be at most {}, got {}", {symbol, decl.max->text, format_general(as_float, 6)}));
    return Arg::integer(v);
}

using Coercion = CoerceResult (*)(const InputSpec&, const InputValue&);
struct CoercionEntry {
    std::string_view type;
    Coercion coerce;
};
// By declared type, sorted for binary search.
constexpr std::array<CoercionEntry, 7> coercions{{
    {"boolean", coerce_boolean},
    {"choice", coerce_choice},
    {"edges", coerce_detail::coerce_edges},
    {"integer", coerce_integer},
    {"matrix", coerce_detail::coerce_matrix},
    {"text", coerce_text},
    {"vector", coerce_detail::coerce_vector},
}};
// Stops the build if a new type is added out of order, which would make the binary search in
// coerce_input miss entries. It also catches an array size raised without an entry, since the
// empty name would sort after "vector" wrongly.
static_assert(std::is_sorted(coercions.begin(), coercions.end(),
                             [](const CoercionEntry& a, const CoercionEntry& b) { return a.type < b.type; }));

}  // namespace

// lower_bound gives the first entry not less than the type, which need not be equal: "number"
// would land on "text". The equality test turns such a near miss into a refusal instead of running
// the wrong coercion.
CoerceResult coerce_input(const InputSpec& decl, const InputValue& value) {
    auto found = std::lower_bound(coercions.begin(), coercions.end(), std::string_view(decl.type),
                                  [](const CoercionEntry& e, std::string_view t) { return e.type < t; });
    if (found == coercions.end() || found->type != decl.type)
        return refuse(fill("{}: unknown input type {}", {decl.symbol, repr_str(decl.type)}));
    return found->coerce(decl, value);
}

}  // namespace vel

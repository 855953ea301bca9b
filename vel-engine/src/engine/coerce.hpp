// Input coercion: a request's input turned into the argument of its declared type, and
// the readings of numbers, quantities and lists that it shares with the runner.
#pragma once

#include "engine/answer.hpp"
#include "runtime/arg.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// A refused coercion: with a message (one sentence without its final period), or
// without one when the value does not have the shape of the declared type at all.
struct CoerceError {
    std::optional<std::string> message;
};
using CoerceResult = std::expected<Arg, CoerceError>;

// Turns an input into the Arg of its declared type: "text", "boolean", "choice",
// "integer", "vector", "matrix" or "edges".
CoerceResult coerce_input(const InputSpec& decl, const InputValue& value);
// A finite number from an input, or the message that says why not.
std::expected<double, std::string> read_number(const InputValue& value, std::string_view symbol);
// The input as text: Text itself, Int in decimal, Float by format_float, JSON displayed.
std::string input_text(const InputValue& value);
// As input_text, with a Text quoted the way the script runtime writes a str.
std::string input_shown(const InputValue& value);
// An optional sign (a typographic minus too), then digits, with "," or "_" only as a
// thousands separator ('12,345', '1_000', '−7'; not '1,5' or '1,,000').
bool is_whole_number_text(std::string_view text);
// A quantity's number and unit text ('5 km', '2.5e3m/s', '2 x 10^30 kg'); the default unit
// when none is written.
std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& value, std::string_view default_unit);
// The same with the number as one decimal literal as well ('2e30'), which to_si_decimal
// scales without float noise.
struct QuantityText {
    double value = 0.0;
    std::string decimal;
    std::string unit;
};
std::optional<QuantityText> read_quantity_text(const InputValue& value, std::string_view default_unit);
// The sign that a direction letter ('N', 'S', 'E', 'W') written after an angle gives the
// input: latitudes and declinations are positive north, longitudes east (west when the
// meaning says west longitude), hour angles west of the meridian. None for an input
// whose meaning is none of these, or a letter that does not apply to it.
std::optional<int> direction_sign(const InputSpec& decl, char letter);
Answer unreadable_quantity_answer(std::string_view symbol, const InputValue& value, std::string_view kind_name,
                                  std::string_view kind_unit);
// The refusal of a quantity beyond the double range, as typed, as sent or once in SI: read
// on, it would become an infinity that nothing can answer with. A JSON number is shown by
// its own text, which no double holds.
Answer beyond_range_answer(std::string_view symbol, const InputValue& value);
// Whether a number given as `value` is not zero while `x`, its double as read (in SI for a
// quantity), lies below the smallest normal double: 1e-330 reads as 0 and 1e-320 keeps
// only its first digits, so the number the user gave is not the one that would be used.
bool underflows(const InputValue& value, double x);
// The refusal of such a number, as the one of a number beyond the doubles: "p='1e-330 mas'
// is nearer to zero than the smallest number this program can represent (about 1e-308)."
Answer below_range_answer(std::string_view symbol, const InputValue& value);

// The items of a value used as a list; none when it is not a list (a Text never is).
std::optional<std::vector<InputValue>> list_view(const InputValue& value);
// '[1, 2,,3]' -> 1, 2, 3: one pair of brackets removed, split at ",", ";" and white space.
std::vector<std::string> split_list_text(std::string_view text);
// The rows of a matrix written '1, 2], [3, 4' (outer brackets already removed).
std::vector<std::string> split_bracket_rows(std::string_view text);
// "[" + the items shown by input_shown joined by ", " + "]".
std::string row_text(const std::vector<InputValue>& row);

}  // namespace vel

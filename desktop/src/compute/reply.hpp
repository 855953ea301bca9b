// The parts of an engine compute reply that the answer card and the explanation use, read
// straight from the reply's text. The rest of the reply (the inputs in SI units, the phrase,
// the symbol solved for) is only checked to be JSON: no tree is built for it.
#pragma once

#include "json/json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk::detail {

// One element of "values": [symbol, value, unit]. A symbol or unit that is not a string is
// empty, a missing value is null, and an element that is not an array is a row of nothing.
struct ReplyRow {
    std::string symbol;
    Json value;
    std::string unit;
};

// Each member as a lookup in the reply's tree finds it: the first member of that name, and
// only when it has the type wanted.
struct ReplyParts {
    std::optional<std::string> outcome, message, name, equation, target, unit;
    std::optional<Json> value;             // the first "value", of any type
    std::vector<ReplyRow> values;          // the elements of the first "values", when it is an array
    std::vector<std::string> assumptions;  // the strings of the first "assumptions", when it is an array
};

// None when the text is not exactly one JSON value (blanks around it allowed), as
// parse_json reads it, nesting bound included; the parts of an object, and no parts of
// any other value.
std::optional<ReplyParts> read_reply_parts(std::string_view text);

// Whether an output's meaning names a Julian date or day; such a value is shown with every
// digit it carries, in fixed notation (None for a value that is no finite number below
// 1e15): six significant digits would make 2460676.4999999 "2.46068e+06", half a day from
// its own midnight.
bool names_julian_date(std::string_view meaning);
std::optional<std::string> julian_date_text(const Json& value);

}  // namespace vel::desk::detail

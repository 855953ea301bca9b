// A request's input values before coercion, and the answer the engine gives for it with
// its outcome code, outputs and the inputs as read.
#pragma once

#include "engine/model.hpp"
#include "engine/pack.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vel {

// One request input before coercion: a JSON value (null, boolean, list or object), a
// text, a 64-bit integer or a 64-bit float. Never a JSON number or string in the Json case.
struct InputValue {
    std::variant<Json, std::string, std::int64_t, double> value;

    static InputValue json(Json j) { return InputValue{std::move(j)}; }
    static InputValue text(std::string s) { return InputValue{std::move(s)}; }
    static InputValue integer(std::int64_t i) { return InputValue{i}; }
    static InputValue floating(double x) { return InputValue{x}; }

    const Json* as_json() const { return std::get_if<Json>(&value); }
    const std::string* as_text() const { return std::get_if<std::string>(&value); }
    const std::int64_t* as_int() const { return std::get_if<std::int64_t>(&value); }
    const double* as_float() const { return std::get_if<double>(&value); }
};

// The inputs of a request in order, duplicates included.
using InputList = std::vector<std::pair<std::string, InputValue>>;
// Numeric inputs in SI units, in request order.
using SiList = std::vector<std::pair<std::string, double>>;
// Inputs whose coerced value is a text, each symbol once, in the order first given.
using TextInputs = std::vector<std::pair<std::string, std::string>>;

// Numbers become Int when their text is a 64-bit integer and Float otherwise (NaN when
// unreadable or infinite, as for 1e400); texts become Text; everything else stays JSON.
InputValue json_to_input(const Json& value);

struct OutputValue {
    std::string symbol;
    Json value;
    std::string unit;
};

struct AnswerInput {
    std::string symbol;
    std::string unit;
    double value = 0.0;  // NaN for a text input
    std::string text;    // empty for a numeric input
};

struct Answer {
    std::string outcome;  // "SOLVED", "NEEDS_INPUT", "INVALID_INPUT", ...
    std::string message;  // empty for "SOLVED"
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    SiList si;
    std::vector<OutputValue> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<AnswerInput> input_values;  // for callers that read the record; not in the reply
};

inline Answer clone_answer(const Answer& answer) { return answer; }

// An answer with only these two fields set.
Answer outcome_answer(std::string outcome, std::string message);
// "INTERNAL_ERROR" with the message that blames the engine, not the question.
Answer internal_error_answer();
// "INVALID_INPUT" with "{name}: {message}.", solved_for the primary and the si list.
Answer native_error_answer(const Procedure& procedure, const SiList& si, std::string_view message);
// The message of a procedure whose computation left the range of the doubles on the way
// (a power that overflowed, a divisor that underflowed to zero, an output that came out
// as zero only because a step underflowed): a property of the inputs, not a defect. It
// does not claim how large or small the answer is, which no step may have known.
inline constexpr std::string_view beyond_range_message =
    "with these inputs, the computation goes beyond the range of numbers this program can represent";
// The unit text of a kind; empty for "number" and for a kind the pack does not have.
std::string kind_unit_text(const Pack& pack, std::string_view kind);
std::vector<OutputValue> native_outputs_to_values(std::vector<NativeOutput> outputs, const Procedure& procedure,
                                                  const Pack& pack);
// Judges the residual (at most 1e-9 passes) and fills the answer from the procedure.
Answer build_answer(const Procedure& procedure, std::vector<OutputValue> outputs, SiList si,
                    const std::vector<std::string>& order, double residual, const VarMap& si_map,
                    const TextInputs& text_map, const Pack& pack);

}  // namespace vel

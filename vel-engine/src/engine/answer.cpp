// Request values and the builders of answers.
#include "engine/engine.hpp"

#include <cmath>
#include <limits>

namespace vel {

InputValue json_to_input(const Json& value) {
    switch (value.type()) {
    case JsonType::String: return InputValue::text(value.as_string());
    case JsonType::Number: {
        const std::string& text = value.number_text();
        if (auto i = json_number_i64(text)) return InputValue::integer(*i);
        // A number beyond the double range (1e400), or one below it that the doubles would
        // turn into 0 or a few digits of itself (1e-330, 5e-324), stays JSON, with the text
        // as written, so that the refusal can show it.
        auto x = decimal_to_f64(text);
        if (!x || std::isinf(*x)) return InputValue::json(value);
        if (underflows(InputValue::json(value), *x)) return InputValue::json(value);
        return InputValue::floating(*x);
    }
    default: return InputValue::json(value);
    }
}

Answer outcome_answer(std::string outcome, std::string message) {
    Answer a;
    a.outcome = std::move(outcome);
    a.message = std::move(message);
    return a;
}

Answer internal_error_answer() {
    return outcome_answer("INTERNAL_ERROR",
                          "Internal error: this is a defect in the engine, not a property of your question. "
                          "Please report it with the question.");
}

Answer native_error_answer(const Procedure& procedure, const SiList& si, std::string_view message) {
    std::string text;
    text.reserve(procedure.name.size() + message.size() + 3);
    text += procedure.name;
    text += ": ";
    text += message;
    text += '.';
    Answer a = outcome_answer("INVALID_INPUT", std::move(text));
    a.solved_for = procedure.primary;
    a.si = si;
    return a;
}

std::string kind_unit_text(const Pack& pack, std::string_view kind) {
    if (kind == "number") return {};
    auto found = pack.kinds.find(kind);
    return found == pack.kinds.end() ? std::string() : found->second.unit;
}

namespace {

const OutputSpec* output_decl(const Procedure& procedure, std::string_view symbol) {
    for (const OutputSpec& o : procedure.outputs)
        if (o.symbol == symbol) return &o;
    return nullptr;
}

}  // namespace

std::vector<OutputValue> native_outputs_to_values(std::vector<NativeOutput> outputs, const Procedure& procedure,
                                                  const Pack& pack) {
    std::vector<OutputValue> values;
    values.reserve(outputs.size());
    for (NativeOutput& o : outputs) {
        const OutputSpec* decl = output_decl(procedure, o.symbol);
        std::string unit = decl ? kind_unit_text(pack, decl->kind) : std::string();
        values.push_back(OutputValue{std::move(o.symbol), std::move(o.value), std::move(unit)});
    }
    return values;
}

Answer build_answer(const Procedure& procedure, std::vector<OutputValue> outputs, SiList si,
                    const std::vector<std::string>& order, double residual, const VarMap& si_map,
                    const TextInputs& text_map, const Pack& pack) {
    const OutputSpec* primary_decl = output_decl(procedure, procedure.primary);
    std::string primary_kind = primary_decl ? primary_decl->kind : std::string();

    std::optional<double> primary_value;
    for (const OutputValue& o : outputs) {
        if (o.symbol != procedure.primary) continue;
        if (o.value.is_number()) primary_value = json_number_f64(o.value.number_text());
        break;
    }

    Answer a;
    // The residual is the self-check's largest relative difference; NaN fails too.
    if (residual <= 1e-9) {
        a.outcome = "SOLVED";
        a.value = primary_value;
        a.values = std::move(outputs);
    } else {
        a.outcome = "INTERNAL_ERROR";
        a.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    }
    a.unit = kind_unit_text(pack, primary_kind);
    a.solved_for = procedure.primary;
    a.target = procedure.primary;
    a.si = std::move(si);
    // The phrase stands beside the value, so it describes the primary output: the first
    // output may be the same quantity in another unit ("plasma frequency in rad/s" beside
    // a value in Hz) or another quantity altogether.
    if (primary_decl)
        a.phrase = primary_decl->meaning;
    else if (!procedure.outputs.empty())
        a.phrase = procedure.outputs.front().meaning;
    a.assumptions = procedure.assumptions;
    a.name = procedure.name;
    a.equation = procedure.method;

    a.input_values.reserve(order.size() + text_map.size());
    for (const std::string& symbol : order) {
        std::string unit;
        for (const InputSpec& decl : procedure.inputs) {
            if (decl.symbol == symbol) {
                unit = kind_unit_text(pack, decl.kind);
                break;
            }
        }
        auto v = si_map.find(symbol);
        a.input_values.push_back(AnswerInput{symbol, std::move(unit), v == si_map.end() ? 0.0 : v->second, {}});
    }
    for (const auto& [symbol, text] : text_map)
        a.input_values.push_back(AnswerInput{symbol, {}, std::numeric_limits<double>::quiet_NaN(), text});
    return a;
}

}  // namespace vel

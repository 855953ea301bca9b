// Runs the readings of the sources through the compute entry, as the desktop would send
// them (every value one JSON text, "value unit"), and turns the engine's answers into the
// generated fields.
#include "readings.hpp"

#include "figures/figures.hpp"
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <cctype>

namespace vel::content {
namespace {

using Failure = std::unexpected<std::string>;

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct Reply {
    Json json;
    std::string outcome;
    std::string message;
};

Reply compute(const Model& model, const std::string& key, const Reading& reading) {
    JsonObject inputs;
    for (const auto& [symbol, text] : reading) inputs.emplace_back(symbol, Json::string(text));
    const Json request =
        Json::object({{"key", Json::string(key)}, {"inputs", Json::object(std::move(inputs))}, {"target", Json()}});
    auto parsed = parse_json(compute_json(model, write_json(request)));
    Reply reply;
    if (!parsed) return {Json(), "(no JSON reply)", parsed.error().message()};
    reply.json = std::move(*parsed);
    if (const Json* o = reply.json.find("outcome"); o && o->is_string()) reply.outcome = o->as_string();
    if (const Json* m = reply.json.find("message"); m && m->is_string()) reply.message = m->as_string();
    return reply;
}

// The SI value the engine used for an input, from the reply's "si" list.
std::optional<double> si_value(const Json& reply, std::string_view symbol) {
    const Json* si = reply.find("si");
    if (!si || !si->is_array()) return std::nullopt;
    for (const Json& pair : si->items())
        if (pair.is_array() && pair.items().size() == 2 && pair.items()[0].is_string() &&
            pair.items()[0].as_string() == symbol && pair.items()[1].is_number())
            return json_number_f64(pair.items()[1].number_text());
    return std::nullopt;
}

// A whole number as the engine accepts one for an integer input ("2,000", "1_000"),
// written plainly; none when it is not one.
std::optional<std::string> integer_text(std::string_view text) {
    std::string digits;
    for (char c : trim_white_space(text))
        if (c != ',' && c != '_') digits += c;
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    auto value = json_number_i64(digits);
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

// The choice the engine took a text for: choices are matched without regard to case or
// surrounding blanks, and the documents hold the choice as declared.
std::string choice_text(const InputDecl& input, std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    for (const std::string& choice : input.choices)
        if (std::ranges::equal(choice, trimmed, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return choice;
    return std::string(trimmed);
}

// One input value of a solved reading, as the engine used it.
struct Value {
    enum class Form { Number, Quantity, Integer, Choice } form;
    double si = 0.0;
    std::string text;  // the integer or the choice
    std::string unit;  // the kind's unit, for a quantity
};

std::expected<Value, std::string> value_of(const Capability& cap, const Model& model, const Json& reply,
                                           const std::string& symbol, const std::string& text,
                                           const std::string& where) {
    const InputDecl& input = *cap.input(symbol);
    if (input.type == "choice") return Value{Value::Form::Choice, 0.0, choice_text(input, text), ""};
    if (auto si = si_value(reply, symbol)) {
        if (input.kind == "number") return Value{Value::Form::Number, *si, "", ""};
        return Value{Value::Form::Quantity, *si, "", kind_unit_text(model, input.kind)};
    }
    // Integer inputs are counts and calendar fields: the engine keeps them out of the SI list.
    if (input.type == "integer")
        if (auto integer = integer_text(text)) return Value{Value::Form::Integer, 0.0, *integer, ""};
    return Failure(where + ": the engine reports no value for \"" + symbol + "\" (" + in_quotes(text) + ")");
}

// A documented question's inputs: a JSON number for a pure number, the choice for a
// choice, and otherwise the SI value and the kind's unit. Every value is written in the
// shortest text that reads back exactly: a rounded one could cross the bound of a check
// (90 degrees is 1.5707963267948966 rad, and 1.5707963267949 rad is past it).
std::expected<Json, std::string> form_inputs(const Capability& cap, const Model& model, const Json& reply,
                                             const Reading& reading, const std::string& where) {
    JsonObject inputs;
    for (const auto& [symbol, text] : reading) {
        auto v = value_of(cap, model, reply, symbol, text, where);
        if (!v) return Failure(v.error());
        switch (v->form) {
            case Value::Form::Number: inputs.emplace_back(symbol, Json::number_text(shortest_text(v->si))); break;
            case Value::Form::Integer: inputs.emplace_back(symbol, Json::number_text(v->text)); break;
            case Value::Form::Choice: inputs.emplace_back(symbol, Json::string(v->text)); break;
            case Value::Form::Quantity:
                inputs.emplace_back(symbol, Json::string(shortest_text(v->si) + " " + v->unit));
                break;
        }
    }
    return Json::object(std::move(inputs));
}

std::expected<Json, std::string> solved_inputs(const Capability& cap, const Model& model, const std::string& q,
                                               const Reading& reading) {
    const std::string where = cap.file + ": " + in_quotes(q);
    const Reply reply = compute(model, cap.key, reading);
    if (reply.outcome != "SOLVED")
        return Failure(where + " does not solve with its reading: the engine answers " + reply.outcome + ": " +
                       reply.message);
    return form_inputs(cap, model, reply.json, reading, where);
}

std::expected<Json, std::string> form_of(const Capability& cap, const Model& model, const Question& question) {
    if (question.outcome == "UNRECOGNIZED_FORMAT") {
        // The question reader's own refusal (a value it cannot place): the compute entry
        // never sees such a question, so there is nothing to run.
        return Json::object({{"outcome", Json::string(question.outcome)}, {"q", Json::string(question.q)}});
    }
    if (question.outcome != "SOLVED") {
        const Reply reply = compute(model, cap.key, *question.reading);
        if (reply.outcome != question.outcome)
            return Failure(cap.file + ": " + in_quotes(question.q) + " is marked " + question.outcome +
                           " but its reading gives " + reply.outcome +
                           (reply.message.empty() ? std::string() : ": " + reply.message));
        return Json::object({{"outcome", Json::string(question.outcome)}, {"q", Json::string(question.q)}});
    }
    auto inputs = solved_inputs(cap, model, question.q, *question.reading);
    if (!inputs) return Failure(inputs.error());
    JsonArray checks;
    for (const Check& check : question.checks) {
        auto check_inputs = solved_inputs(cap, model, check.q, check.reading);
        if (!check_inputs) return Failure(check_inputs.error() + " (a check of " + in_quotes(question.q) + ")");
        checks.push_back(Json::object({{"inputs", std::move(*check_inputs)}, {"q", Json::string(check.q)}}));
    }
    return Json::object({{"checks", Json::array(std::move(checks))},
                         {"inputs", std::move(*inputs)},
                         {"key", Json::string(cap.key)},
                         {"outcome", Json::string("SOLVED")},
                         {"q", Json::string(question.q)}});
}

// ---- the worked example ------------------------------------------------------------------

// The explanation values the desktop builds after solving the worked example from its
// form: each input's value typed as the desktop types it, with the kind's unit.
Json explanation_values(const Capability& cap, const Model& model,
                        const std::vector<std::pair<std::string, std::string>>& example, const Json& reply,
                        bool required_only) {
    JsonObject inputs;
    for (const auto& [symbol, text] : example) {
        const InputDecl& input = *cap.input(symbol);
        if (required_only && !input.required) continue;
        std::string unit = kind_unit_text(model, input.kind);
        if (unit == "1") unit.clear();
        Json value;
        if (input.type == "choice")
            value = Json::string(text);
        else if (text.find_first_not_of("-0123456789") == std::string::npos)
            value = Json::number_text(text);
        else
            value = Json::number(*json_number_f64(text));
        inputs.emplace_back(symbol, Json::object({{"value", std::move(value)}, {"unit", Json::string(unit)}}));
    }
    JsonObject outputs;
    if (const Json* values = reply.find("values"))
        for (const Json& row : values->items())
            outputs.emplace_back(row.items()[0].as_string(),
                                 Json::object({{"value", row.items()[1]}, {"unit", row.items()[2]}}));
    return Json::object({{"inputs", Json::object(std::move(inputs))}, {"outputs", Json::object(std::move(outputs))}});
}

// A value of the structured example: pure numbers bare and exact, quantities quoted with
// six significant digits of their SI value and the kind's unit, choices quoted.
std::string example_argument(const Value& v) {
    switch (v.form) {
        case Value::Form::Number: return shortest_text(v.si);
        case Value::Form::Integer: return v.text;
        case Value::Form::Choice: return repr_str(v.text);
        case Value::Form::Quantity: return repr_str(format_general(v.si, 6) + " " + v.unit);
    }
    return {};
}

std::expected<void, std::string> run_example(const Capability& cap, const Model& model, CapabilityRun& run) {
    const std::string where = cap.file + ": the example";
    const Reply reply = compute(model, cap.key, *cap.example);
    if (reply.outcome != "SOLVED")
        return Failure(where + " does not solve: the engine answers " + reply.outcome + ": " + reply.message);
    run.structured_example = "solve(" + repr_str(cap.key);
    // Declared order, whatever order the source wrote the values in.
    for (const InputDecl& input : cap.inputs) {
        auto given = std::ranges::find(*cap.example, input.symbol, &std::pair<std::string, std::string>::first);
        if (given == cap.example->end()) continue;
        auto v = value_of(cap, model, reply.json, input.symbol, given->second, where);
        if (!v) return Failure(v.error());
        run.structured_example += ", " + input.symbol + "=" + example_argument(*v);
        const bool text = v->form == Value::Form::Choice || v->form == Value::Form::Integer;
        run.example_values.emplace_back(input.symbol, text ? v->text : shortest_text(v->si));
    }
    run.structured_example += ")";

    // The desktop fills the explanation from this very computation, so both templates must
    // fill from it: the long one with the example's inputs, the short one with the
    // required inputs alone.
    if (cap.explain) {
        for (const bool short_one : {false, true}) {
            const std::string& tmpl = cap.explain->find(short_one ? "short" : "standard")->as_string();
            if (!fill_template(tmpl, explanation_values(cap, model, run.example_values, reply.json, short_one)))
                return Failure(cap.file + ": the " + (short_one ? "short" : "standard") +
                               " explanation does not fill from the worked example");
        }
    }
    return {};
}

}  // namespace

std::string shortest_text(double x) { return float_text_short(x); }

std::expected<std::vector<CapabilityRun>, std::string> run_readings(const Sources& sources, const Model& model) {
    std::vector<CapabilityRun> runs;
    for (const Capability& cap : sources.caps) {
        CapabilityRun run;
        if (cap.example)
            if (auto ok = run_example(cap, model, run); !ok) return Failure(ok.error());
        for (const auto* list : {&cap.templates, &cap.questions}) {
            if (!*list) continue;
            for (const Question& question : **list) {
                auto form = form_of(cap, model, question);
                if (!form) return Failure(form.error());
                run.forms.push_back(std::move(*form));
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace vel::content

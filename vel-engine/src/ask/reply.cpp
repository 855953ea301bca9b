// The reader's reply: an outcome with its message, or the reply of one reading with the
// request the desktop can send, and either what is missing or the answer of one solve.
#include "ask/ask.hpp"
#include "engine/solve.hpp"

#include <algorithm>

namespace vel {
namespace {

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// The answer object exactly as the compute entry writes it.
Json answer_object(const Answer& answer) {
    auto parsed = parse_json(answer_reply_json(answer));
    return parsed ? std::move(*parsed) : Json::object();
}

}  // namespace

void set_member(Json& object, std::string_view key, Json value) {
    JsonObject& members = object.members();
    for (JsonMember& m : members)
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    members.emplace_back(std::string(key), std::move(value));
}

void remove_member(Json& object, std::string_view key) {
    JsonObject& members = object.members();
    auto it = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.first == key; });
    if (it == members.end()) return;
    // The last member takes the removed one's place; only the last member is ever removed.
    if (it + 1 != members.end()) *it = std::move(members.back());
    members.pop_back();
}

std::pair<std::string, std::string> capability_name_kind(const Model& model, std::string_view key) {
    for (const Relation& r : model.relations)
        if (r.key == key) return {r.name, "formula"};
    for (const Procedure& p : model.procedures)
        if (p.key == key) return {p.name, "procedure"};
    return {};
}

AskReply ask_outcome_reply(std::string_view code, std::string_view message) {
    return Json::object({{"outcome", Json::string(std::string(code))},
                         {"capability", Json()},
                         {"inputs", Json::object()},
                         {"target", Json()},
                         {"message", Json::string(std::string(message))}});
}

JsonArray alternatives_json(const Model& model, const std::vector<std::string>& keys) {
    JsonArray out;
    out.reserve(keys.size());
    for (const std::string& key : keys)
        out.push_back(Json::object({{"capability", Json::string(key)},
                                    {"name", Json::string(capability_name_kind(model, key).first)}}));
    return out;
}

InputValue clone_input_value(const InputValue& value) { return InputValue{value.value}; }

InputList clone_inputs(const InputList& inputs) {
    InputList out;
    out.reserve(inputs.size());
    for (const auto& [symbol, value] : inputs) out.emplace_back(symbol, clone_input_value(value));
    return out;
}

AskReply reading_result(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives) {
    auto [name, kind] = capability_name_kind(model, reading.key);

    Json inputs = Json::object();
    for (const auto& [symbol, value] : reading.inputs) set_member(inputs, symbol, input_to_json(value));

    const bool formula = kind == "formula";
    Json request_target = formula && reading.target ? Json::string(*reading.target) : Json();
    Json request = Json::object({{"key", Json::string(reading.key)}, {"inputs", inputs}, {"target", request_target}});

    Json reply = Json::object({{"capability", Json::string(reading.key)},
                               {"name", Json::string(name)},
                               {"kind", Json::string(kind)},
                               {"inputs", inputs},
                               {"target", reading.target ? Json::string(*reading.target) : Json()},
                               {"request", std::move(request)},
                               {"reading", Json::string(std::string(label))}});
    if (!alternatives.empty()) set_member(reply, "alternatives", Json::array(std::move(alternatives)));

    if (!reading.complete()) {
        std::vector<std::string> problems;
        // The question may well give what is missing in words this reader does not read ("one
        // light-year", "today"): the reader says what it has no value for, not that the question
        // lacks it.
        std::vector<std::string> unread_inputs;
        for (const std::string& n : reading.needs)
            if (std::ranges::find(reading.withheld, n) == reading.withheld.end()) unread_inputs.push_back(n);
        if (!unread_inputs.empty()) problems.push_back("this reader read no value for: " + join(unread_inputs, ", "));
        if (reading.unread > 0) problems.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
        for (const std::string& d : reading.doubts) problems.push_back(d);
        JsonArray needs;
        for (const std::string& n : reading.needs) needs.push_back(Json::string(n));
        set_member(reply, "outcome", Json::string("NEEDS_INPUT"));
        set_member(reply, "needs", Json::array(std::move(needs)));
        set_member(reply, "message", Json::string("This looks like " + name + ", but the question could not be read completely (" +
                                                  join(problems, "; ") + "). Check the inputs and solve it from the form."));
        return reply;
    }

    Answer answer = solve(model, reading.key, reading.inputs, formula ? reading.target : std::nullopt);
    // ("How many magnitudes does the atmosphere take off?" read as the magnitude above the air,
    // of a star whose magnitude the question does not give): a result the values stated give
    // no value of is no answer.
    if (answer.outcome == "SOLVED" && reading.target) {
        const auto given = std::ranges::find_if(answer.values, [&](const OutputValue& o) { return o.symbol == *reading.target; });
        const bool stated_value = answer.value && answer.solved_for == *reading.target;
        if (!stated_value && (given == answer.values.end() || given->value.is_null())) {
            // The inputs left empty, which the asked result may need.
            JsonArray needs;
            std::vector<std::string> empty;
            if (const Procedure* p = find_capability(model.procedures, reading.key))
                for (const InputSpec& in : p->inputs)
                    if (std::ranges::none_of(reading.inputs, [&](const auto& held) { return held.first == in.symbol; })) {
                        needs.push_back(Json::string(in.symbol));
                        empty.push_back(in.symbol);
                    }
            set_member(reply, "outcome", Json::string("NEEDS_INPUT"));
            set_member(reply, "needs", Json::array(std::move(needs)));
            set_member(reply, "message",
                       Json::string("This looks like " + name + ", but the question could not be read completely (the values it "
                                    "states give no value of the asked " + *reading.target +
                                    (empty.empty() ? std::string() : "; the form has no value for " + join(empty, ", ")) +
                                    "). Check the inputs and solve it from the form."));
            return reply;
        }
    }
    set_member(reply, "outcome", Json::string(answer.outcome));
    set_member(reply, "message", Json::string(answer.outcome == "SOLVED" ? name + "." : answer.message));
    set_member(reply, "answer", answer_object(answer));
    return reply;
}

}  // namespace vel

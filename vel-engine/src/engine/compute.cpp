// The JSON compute entry and the per-thread answer cache that the figure request of the
// same job reads, so that a request just solved is not solved a second time.
#include "engine/engine.hpp"

#include "runtime/value.hpp"

#include <cmath>
#include <limits>

namespace vel {

namespace {

// An absent text becomes the JSON literal null, while a present but empty one is still written as
// a string, so a reader can tell the two apart.
void write_optional_text(const std::optional<std::string>& text, std::string& out) {
    if (text)
        write_json_string(*text, out);
    else
        out += "null";
}

// JSON has no spelling for NaN or the infinities, so a non-finite number is written as null and
// the reply stays parseable.
void write_number(double x, std::string& out) {
    if (std::isfinite(x))
        out += json_number_text(x);
    else
        out += "null";
}

void write_text_list(const std::vector<std::string>& texts, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ',';
        write_json_string(texts[i], out);
    }
    out += ']';
}

// `,"name":[[...],[...]]` for a non-empty list, the inside of each row written by `row`;
// nothing for an empty one.
template <class T, class Row>
void write_rows(const char* name, const std::vector<T>& rows, std::string& out, Row row) {
    // Returning before the leading comma is written leaves the object intact when the member is
    // omitted. That comma also means some member must already stand in front of this one.
    if (rows.empty()) return;
    out += ",\"";
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ',';
        out += '[';
        // The callback writes only the cells and the commas between them; the brackets and the
        // commas between rows belong to this loop.
        row(rows[i]);
        out += ']';
    }
    out += ']';
}

}  // namespace

// Collects the inputs without judging them: symbols are not checked against any declaration, and a
// repeated symbol in an array stays as a separate entry. A null pointer, or a value that is
// neither object nor array, gives an empty list.
InputList request_inputs(const Json* inputs, std::size_t max_inputs) {
    InputList out;
    if (!inputs) return out;
    static const Json null;
    if (inputs->is_object()) {
        for (const auto& [symbol, value] : inputs->members()) {
            // Tested before appending, so a limit of 2 on three members keeps the first two, and a
            // limit of 0 keeps none.
            if (out.size() >= max_inputs) break;
            out.emplace_back(symbol, json_to_input(value));
        }
    } else if (inputs->is_array()) {
        // [symbol, value] pairs; anything else still counts as one input, with the empty
        // symbol or a null value, so that the runner names what is wrong with it.
        for (const Json& element : inputs->items()) {
            if (out.size() >= max_inputs) break;
            std::string symbol;
            const Json* value = &null;
            if (element.is_array()) {
                const JsonArray& items = element.items();
                if (!items.empty() && items[0].is_string()) symbol = items[0].as_string();
                // Items after the second are ignored, and a one-item array such as ["m"] keeps its
                // symbol with a null value.
                if (items.size() >= 2) value = &items[1];
            }
            out.emplace_back(std::move(symbol), json_to_input(*value));
        }
    }
    return out;
}


// The outcome, message, value and unit members are written for every answer, with null where value
// or unit is absent; the later members appear only when they hold something. Input values are not
// written.
std::string answer_reply_json(const Answer& a) {
    std::string out;
    out.reserve(256);
    out += R"({"outcome":)";
    write_json_string(a.outcome, out);
    out += R"(,"message":)";
    write_json_string(a.message, out);
    out += R"(,"value":)";
    // NaN stands in for a missing value because write_number turns it into null.
    write_number(a.value.value_or(std::numeric_limits<double>::quiet_NaN()), out);
    out += R"(,"unit":)";
    write_optional_text(a.unit, out);
    if (a.solved_for) {
        out += R"(,"solved_for":)";
        write_json_string(*a.solved_for, out);
    }
    write_rows("si", a.si, out, [&](const auto& row) {
        write_json_string(row.first, out);
        out += ',';
        write_number(row.second, out);
    });
    write_rows("values", a.values, out, [&](const auto& row) {
        write_json_string(row.symbol, out);
        out += ',';
        write_json(row.value, out);
        out += ',';
        write_json_string(row.unit, out);
    });
    if (a.target) {
        out += R"(,"target":)";
        write_json_string(*a.target, out);
    }
    if (!a.phrase.empty()) {
        out += R"(,"phrase":)";
        write_json_string(a.phrase, out);
    }
    if (!a.assumptions.empty()) {
        out += R"(,"assumptions":)";
        write_text_list(a.assumptions, out);
    }
    if (!a.name.empty()) {
        out += R"(,"name":)";
        write_json_string(a.name, out);
    }
    if (!a.equation.empty()) {
        out += R"(,"equation":)";
        write_json_string(a.equation, out);
    }
    out += '}';
    return out;
}

// Members are written in a fixed order whatever their order in the request:
// {"target":"v","key":"k"} gives ["k",null,"v"]. Other members of the request do not affect the
// result, and a missing member reads the same as an explicit null. Whoever calls lookup must build
// the signature the same way, since the texts are compared exactly.
std::string request_signature(const Json& request) {
    static const Json null;
    std::string out = "[";
    const Json* key = request.find("key");
    write_json(key ? *key : null, out);
    out += ',';
    const Json* inputs = request.find("inputs");
    write_json(inputs ? *inputs : null, out);
    out += ',';
    const Json* target = request.find("target");
    write_json(target ? *target : null, out);
    out += ']';
    return out;
}

std::optional<std::pair<Answer, std::uint64_t>> AnswerCache::lookup(std::string_view signature) const {
    if (!entry_ || entry_->signature != signature) return std::nullopt;
    return std::pair(clone_answer(entry_->answer), entry_->steps_used);
}

AnswerCache& answer_cache() {
    // Built on the first use in a thread and dropped when the thread ends.
    thread_local AnswerCache cache;
    return cache;
}

DefaultPrecisionScope::DefaultPrecisionScope() : saved_(script_thread_state.working_precision) {
    // The default is read from a freshly constructed state, so it follows that type's own initial
    // value. Only the precision is reset; the step count runs on.
    script_thread_state.working_precision = ScriptThreadState{}.working_precision;
}

DefaultPrecisionScope::~DefaultPrecisionScope() { script_thread_state.working_precision = saved_; }

std::string compute_json(const Model& model, std::string_view request_text) {
    // Declared first so that the early return for unparseable text restores the precision too.
    const DefaultPrecisionScope precision;
    auto parsed = parse_json(request_text);
    if (!parsed) {
        // Only the outcome and the message: there is no answer to describe. The cache
        // keeps what it holds, since nothing was computed.
        const JsonError& e = parsed.error();
        std::string out = R"({"outcome":"UNRECOGNIZED_FORMAT","message":)";
        // A line of 0 marks an error without a position, so only its description is used then.
        write_json_string("not a JSON request: " + (e.line != 0 ? e.message() : e.description), out);
        out += '}';
        return out;
    }
    const Json& request = *parsed;

    InputList inputs = request_inputs(request.find("inputs"));
    const Json* key_field = request.find("key");
    // The view points into the parsed request, which must outlive the solve call. A missing or
    // non-string key is passed on as an empty one.
    const std::string_view key = key_field && key_field->is_string() ? std::string_view(key_field->as_string()) : "";
    std::optional<std::string> target;
    if (const Json* t = request.find("target"); t && t->is_string()) target = t->as_string();

    // The step counter accumulates over the thread, so the cost of this solve is the difference
    // between two readings: 500 before and 720 after give 220.
    const std::uint64_t steps_before = script_thread_state.step_count;
    Answer answer = solve(model, key, inputs, target);
    const std::uint64_t steps_used = script_thread_state.step_count - steps_before;

    // The reply must be built before the answer is moved into the cache below.
    std::string reply = answer_reply_json(answer);
    // Any other outcome empties the slot, so a later lookup cannot find the answer of an earlier
    // request.
    if (answer.outcome == "SOLVED")
        answer_cache().replace(CachedAnswer{std::move(answer), request_signature(request), steps_used});
    else
        answer_cache().replace(std::nullopt);
    return reply;
}

}  // namespace vel

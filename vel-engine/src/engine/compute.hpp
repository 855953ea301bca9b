// The JSON compute entry: request text in, reply text out.
#pragma once

#include "engine/answer.hpp"
#include "engine/model.hpp"
#include "json/json.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// Request text in, reply text out; never fails. Leaves a solved answer in this thread's
// answer cache for the figure request that follows. Runs at the default working precision
// whatever the calling thread had set, and gives the thread its own precision back.
std::string compute_json(const Model& model, std::string_view request);

// Holds this thread's working precision at the default for its lifetime and restores the
// previous one on every way out: an entry point's answer never depends on what a script
// run earlier on the thread left behind.
class DefaultPrecisionScope {
public:
    DefaultPrecisionScope();
    ~DefaultPrecisionScope();
    DefaultPrecisionScope(const DefaultPrecisionScope&) = delete;
    DefaultPrecisionScope& operator=(const DefaultPrecisionScope&) = delete;

private:
    std::uint64_t saved_;
};
// The "inputs" member of a request as the runner takes them: an object's members or an
// array's [symbol, value] pairs, in order, at most `max_inputs` of them.
InputList request_inputs(const Json* inputs, std::size_t max_inputs = SIZE_MAX);
// The compact JSON text of [key, inputs, target] of a parsed request, null for a missing one.
std::string request_signature(const Json& request);
// The reply object of an answer as compact JSON text.
std::string answer_reply_json(const Answer& answer);

}  // namespace vel

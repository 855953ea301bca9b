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
// answer cache for the figure request that follows.
std::string compute_json(const Model& model, std::string_view request);
// The "inputs" member of a request as the runner takes them: an object's members or an
// array's [symbol, value] pairs, in order, at most `max_inputs` of them.
InputList request_inputs(const Json* inputs, std::size_t max_inputs = SIZE_MAX);
// The compact JSON text of [key, inputs, target] of a parsed request, null for a missing one.
std::string request_signature(const Json& request);
// The reply object of an answer as compact JSON text.
std::string answer_reply_json(const Answer& answer);

}  // namespace vel

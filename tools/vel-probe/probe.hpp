// vel-probe: one JSON request per line in, one JSON reply per line out, so that any
// engine entry point can be driven from a script and compared with a reference.
#pragma once

#include "json/json.hpp"
#include "runtime/runtime.hpp"

#include <string>

namespace vel::probe {

// Reads a tagged argument of a request as a runtime value.
std::expected<PyValue, std::string> value_from_arg(const Json& arg);
// Empties the containers that {"self": n} arguments made hold themselves, so that they are
// freed: called once the request they belong to is answered.
void release_cycles();

// The reply for a runtime value: type, repr, and the exact bits of floats.
Json reply_value(const PyValue& v);
// The runtime error of the last typed-math or compiled-function argument that failed to
// build (it is the reply to the request), cleared by the call.
std::optional<PyError> take_tag_error();
Json reply_error(const PyError& e);

// Answers one request at the working precision its "prec" member asks for (when it has
// one); the caller restores the previous precision.
Json with_precision(const Json& request);

}  // namespace vel::probe

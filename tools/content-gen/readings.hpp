// Running the sources' readings through the engine: every worked example, documented
// question and check is solved by the model being generated, with the engine's own
// units, coercion and outcomes, and what the generated documents say about it is taken
// from what the engine did.
#pragma once

#include "sources.hpp"

#include "engine/engine.hpp"

#include <expected>
#include <string>
#include <vector>

namespace vel::content {

// What running one capability's readings gave.
struct CapabilityRun {
    std::string structured_example;  // "solve('key', m=12, d='3.08568e+19 m')"; empty without an example
    JsonArray forms;                 // the documented questions, templates first
    // The worked example in the kinds' units, in declared input order: symbol and the
    // shortest text of the value.
    std::vector<std::pair<std::string, std::string>> example_values;
};

// Runs every reading of every capability against `model` (the pack just generated, with
// the model's native procedures attached). Stops at the first reading whose outcome is
// not the stated one, naming the capability and the question.
std::expected<std::vector<CapabilityRun>, std::string> run_readings(const Sources& sources, const Model& model);

// The text of a structured example's value and of a worked example's value: see
// README.md ("The generated fields") for the rules.
std::string shortest_text(double x);

}  // namespace vel::content

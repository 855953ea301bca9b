// Requests to the built-in model in the form the desktop sends them (every input a JSON
// string, "value unit" or "value"), through compute_json, and the parts of the reply the
// procedure tests look at; plus the self-check residual of the same inputs, which the
// reply does not carry.
#pragma once

#include "astronomy.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vel::astro::testing {

// One input as the desktop types it: the symbol and its text.
using Inputs = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    std::string outcome;
    std::string message;
    std::vector<std::string> order;       // the output symbols, in the answer's order
    std::map<std::string, Json> outputs;  // each output's value as the reply writes it
    std::map<std::string, std::string> units;
    std::vector<std::pair<std::string, double>> si;  // the inputs in SI units, as converted

    double operator[](const std::string& symbol) const {
        const auto at = outputs.find(symbol);
        if (at == outputs.end() || !at->second.is_number()) return std::numeric_limits<double>::quiet_NaN();
        return *json_number_f64(at->second.number_text());
    }
    bool has(const std::string& symbol) const { return outputs.contains(symbol); }
};

inline std::string request_text(const std::string& key, const Inputs& inputs) {
    std::string members;
    for (const auto& [symbol, text] : inputs) {
        if (!members.empty()) members += ',';
        members += '"' + symbol + R"(":")" + text + '"';
    }
    return R"({"key":")" + key + R"(","inputs":{)" + members + R"(},"target":null})";
}

inline Reply ask(const std::string& key, const Inputs& inputs) {
    auto parsed = parse_json(compute_json(astronomy_model(), request_text(key, inputs)));
    if (!parsed) throw std::runtime_error("the reply is not JSON: " + parsed.error().message());
    Reply r;
    if (const Json* o = parsed->find("outcome"); o && o->is_string()) r.outcome = o->as_string();
    if (const Json* m = parsed->find("message"); m && m->is_string()) r.message = m->as_string();
    if (const Json* si = parsed->find("si"); si && si->is_array())
        for (const Json& pair : si->items())
            r.si.emplace_back(pair.items()[0].as_string(), *json_number_f64(pair.items()[1].number_text()));
    if (const Json* values = parsed->find("values"); values && values->is_array())
        for (const Json& row : values->items()) {
            const std::string& symbol = row.items()[0].as_string();
            r.order.push_back(symbol);
            r.outputs.emplace(symbol, row.items()[1]);
            r.units.emplace(symbol, row.items()[2].as_string());
        }
    return r;
}

// A double written so that it reads back to itself, with its unit.
inline std::string exact(double x, const char* unit = "") {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return *unit ? std::string(buf) + " " + unit : std::string(buf);
}

// The residual the self-check reports for the same request: the inputs as the engine
// converted them (the reply's "si"), run through the dispatcher and its self-check. NaN
// when the procedure gave no outputs.
inline double residual_of(const std::string& key, const Inputs& inputs) {
    const Reply reply = ask(key, inputs);
    ArgMap args;
    for (const auto& [symbol, value] : reply.si) args.emplace(symbol, Arg::number(value));
    NativeOutcome outcome;
    dispatch_native(outcome, key, args);
    const auto* outputs = std::get_if<NativeOutcome::Outputs>(&outcome.value);
    return outputs ? outputs->residual : std::numeric_limits<double>::quiet_NaN();
}

inline double relative(double actual, double expected) {
    return actual == expected ? 0.0 : std::abs(actual - expected) / std::abs(expected);
}

// Agreement to the 12 significant digits the outputs are rounded to.
inline ::testing::AssertionResult rounds_to(double actual, double expected) {
    if (relative(actual, expected) <= 1e-11) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected << " to 12 digits";
}

// Outputs of a request as an independent implementation computes them.
struct Reference {
    std::string key;
    Inputs inputs;
    std::vector<std::pair<std::string, double>> outputs;
};

// Every request is solved, and each output it lists agrees with the reference within
// the tolerance; the largest relative difference goes into the test's record.
inline void expect_agreement(const std::vector<Reference>& rows, double tolerance) {
    double worst = 0.0;
    std::string worst_at;
    for (const Reference& row : rows) {
        const std::string where = request_text(row.key, row.inputs);
        const Reply reply = ask(row.key, row.inputs);
        EXPECT_EQ(reply.outcome, "SOLVED") << where << ": " << reply.message;
        for (const auto& [symbol, expected] : row.outputs) {
            const double d = expected == 0.0 ? std::abs(reply[symbol]) : relative(reply[symbol], expected);
            EXPECT_LE(d, tolerance) << symbol << " of " << where << ": " << reply[symbol] << " against " << expected;
            if (d > worst) {
                worst = d;
                worst_at = symbol + " of " + where;
            }
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    ::testing::Test::RecordProperty("largest_relative_difference", std::string(text) + " (" + worst_at + ")");
}

// The engine's "{name}: {message}." for a refusal of the capability's inputs.
inline std::string refusal(const std::string& key, const std::string& message) {
    const Procedure* procedure = find_capability(astronomy_model().procedures, key);
    return (procedure ? procedure->name : key) + ": " + message + ".";
}

}  // namespace vel::astro::testing

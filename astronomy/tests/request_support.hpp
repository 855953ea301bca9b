// What the astronomy tests share to put a procedure to work and read its answer: a
// request in the form the desktop sends it (every input a JSON string, "value unit" or
// "value") through compute_json with the built-in model, the reply taken apart, the same
// inputs run again at the dispatcher for the self-check's residual that the reply does not
// carry; the dispatcher on its own with exact inputs, for the values the engine never lets
// through; the twelve-digit comparisons and the reference-table checks; and the values the
// procedures' helpers are called with directly.
#pragma once

#include "astronomy.hpp"
#include "procedures/procedures.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vel::astro::request_support {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double pi = 3.141592653589793;
inline constexpr double DEG = pi / 180;
inline constexpr double ARCSEC = pi / 648000;
// The physical constants are the procedures' own (procedures/constants.cpp, checked against
// their published values in constants_test.cpp); a test that needs one to form an input
// reads it there, and writes each expected value as an independent reference.

// ---- numbers as the outputs write them ------------------------------------------------------

// A double written so that it reads back to itself, with its unit when one is given.
inline std::string exact(double x, const char* unit = "") {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return *unit ? std::string(buf) + " " + unit : std::string(buf);
}

// The double nearest to x's 12-significant-digit text, as every output is rounded.
inline double round12(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    return std::strtod(buf, nullptr);
}

// The relative difference that twelve significant digits leave room for.
inline constexpr double twelve_digits = 1e-11;

inline double relative(double actual, double expected) {
    return actual == expected ? 0.0 : std::abs(actual - expected) / std::abs(expected);
}

// Agreement to the 12 significant digits the outputs are rounded to, or within an absolute
// floor for values near zero, where a relative difference says nothing.
inline ::testing::AssertionResult rounds_to(double actual, double expected, double floor = 0.0) {
    if (relative(actual, expected) <= twelve_digits || std::abs(actual - expected) <= floor)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << exact(actual) << " is not " << exact(expected) << " to 12 digits";
    if (floor > 0.0) failure << " nor within " << floor;
    return failure;
}

// ---- the outputs of an answer ---------------------------------------------------------------

// The outputs as they came, whether from the reply or from the dispatcher.
struct Values {
    std::vector<std::string> order;       // the output symbols, in the answer's order
    std::map<std::string, Json> outputs;  // each output's value as written (null for a non-finite one)

    // The number, or NaN when the output is missing or not a number.
    double operator[](const std::string& symbol) const {
        const auto at = outputs.find(symbol);
        if (at == outputs.end() || !at->second.is_number()) return nan;
        return json_number_f64(at->second.number_text()).value_or(nan);
    }
    bool has(const std::string& symbol) const { return outputs.contains(symbol); }
    // The value exactly as written ("2000" for an int, "2000.0" for a float).
    std::string text(const std::string& symbol) const {
        const auto at = outputs.find(symbol);
        return at == outputs.end() ? "(missing)" : write_json(at->second);
    }
    std::map<std::string, std::string> texts() const {
        std::map<std::string, std::string> out;
        for (const auto& [symbol, value] : outputs) out.emplace(symbol, write_json(value));
        return out;
    }
    bool flag(const std::string& symbol) const {
        const auto at = outputs.find(symbol);
        return at != outputs.end() && at->second.is_bool() && at->second.as_bool();
    }
    // 0.0, never -0.0.
    bool positive_zero(const std::string& symbol) const {
        const double x = (*this)[symbol];
        return x == 0.0 && !std::signbit(x);
    }
    void add(const std::string& symbol, Json value) {
        order.push_back(symbol);
        outputs.insert_or_assign(symbol, std::move(value));
    }
};

// ---- the dispatcher with exact inputs -------------------------------------------------------

// The dispatcher's answer: the refusal, or the outputs in order with the residual.
struct Outcome : Values {
    std::optional<std::string> error;
    bool answered = false;
    bool no_answer = false;
    double residual = nan;
};

inline Outcome run(std::string_view key, const ArgMap& args) {
    NativeOutcome outcome;
    // Anything but the dispatcher's own answer shows as this refusal, so that an outcome
    // it never wrote cannot pass for a missing answer.
    outcome.value = NativeOutcome::Error{"(the dispatcher wrote no outcome)"};
    dispatch_native(outcome, key, args);
    Outcome r;
    if (const auto* e = std::get_if<NativeOutcome::Error>(&outcome.value)) r.error = e->message;
    if (std::holds_alternative<NativeOutcome::NoAnswer>(outcome.value)) r.no_answer = true;
    if (const auto* o = std::get_if<NativeOutcome::Outputs>(&outcome.value)) {
        r.answered = true;
        r.residual = o->residual;
        for (const NativeOutput& x : o->outputs) r.add(x.symbol, x.value);
    }
    return r;
}

// One input of a dispatcher request: a double becomes a number (as the engine coerces a
// number input) and an int an integer (as it coerces an integer input), so that a whole
// number meant as a number must be written as a double.
struct In {
    const char* symbol;
    std::variant<double, std::int64_t> value;
    In(const char* s, double x) : symbol(s), value(x) {}
    In(const char* s, int i) : symbol(s), value(std::int64_t{i}) {}
};

inline Outcome run(std::string_view key, const std::vector<In>& inputs) {
    ArgMap args;
    for (const In& in : inputs) {
        if (const double* x = std::get_if<double>(&in.value))
            args.emplace(in.symbol, Arg::number(*x));
        else
            args.emplace(in.symbol, Arg::integer(std::get<std::int64_t>(in.value)));
    }
    return run(key, args);
}

// ---- requests in the desktop's form ---------------------------------------------------------

// One input as the desktop types it: the symbol and its text, in request order.
using Inputs = std::vector<std::pair<std::string, std::string>>;

// The request around the members of its "inputs" object, written out.
inline std::string request_text(std::string_view key, std::string_view members) {
    return R"({"key":")" + std::string(key) + R"(","inputs":{)" + std::string(members) + R"(},"target":null})";
}

// The request for these inputs, each text written as a JSON string (quotes and backslashes
// escaped).
inline std::string request_text(std::string_view key, const Inputs& inputs) {
    Json object = Json::object();
    for (const auto& [symbol, text] : inputs) object.members().emplace_back(symbol, Json::string(text));
    const std::string written = write_json(object);
    return request_text(key, std::string_view(written).substr(1, written.size() - 2));
}

struct Reply : Values {
    Json json;  // the whole reply, for the members not taken apart here
    std::string outcome;
    std::string message;
    std::map<std::string, std::string> units;        // each output's unit
    std::vector<std::pair<std::string, double>> si;  // the number inputs as the engine converted them (NaN for null)
    double residual = nan;  // of the same inputs at the dispatcher; NaN unless solved through ask()

    // A text member, or a note that it is missing.
    std::string member(std::string_view name) const {
        const Json* m = json.find(name);
        return m && m->is_string() ? m->as_string() : "(" + std::string(name) + " missing)";
    }
    // The primary output's value; NaN when the reply has none.
    double value() const {
        const Json* v = json.find("value");
        return v && v->is_number() ? json_number_f64(v->number_text()).value_or(nan) : nan;
    }
};

// The compute entry's reply to a request text, taken apart.
inline Reply answer_to(std::string_view request) {
    auto parsed = parse_json(compute_json(astronomy_model(), request));
    if (!parsed) throw std::runtime_error("the reply is not JSON: " + parsed.error().message());
    Reply r;
    r.json = std::move(*parsed);
    if (const Json* o = r.json.find("outcome"); o && o->is_string()) r.outcome = o->as_string();
    if (const Json* m = r.json.find("message"); m && m->is_string()) r.message = m->as_string();
    if (const Json* si = r.json.find("si"); si && si->is_array())
        for (const Json& pair : si->items()) {
            const Json& v = pair.items()[1];
            r.si.emplace_back(pair.items()[0].as_string(),
                              v.is_number() ? json_number_f64(v.number_text()).value_or(nan) : nan);
        }
    if (const Json* values = r.json.find("values"); values && values->is_array())
        for (const Json& row : values->items()) {
            const std::string& symbol = row.items()[0].as_string();
            r.add(symbol, row.items()[1]);
            r.units.insert_or_assign(symbol, row.items()[2].as_string());
        }
    return r;
}

// One request through compute_json. A solved one is run again at the dispatcher with the
// SI values the engine read (and the choice texts as given) for the self-check's residual.
inline Reply ask(const std::string& key, const Inputs& inputs) {
    Reply r = answer_to(request_text(key, inputs));
    if (r.outcome == "SOLVED") {
        ArgMap args;
        for (const auto& [symbol, text] : inputs) args.insert_or_assign(symbol, Arg::text(text));
        for (const auto& [symbol, value] : r.si) args.insert_or_assign(symbol, Arg::number(value));
        r.residual = run(key, args).residual;
    }
    return r;
}

inline const char* const internal_error = "INTERNAL_ERROR";

// The engine's "{name}: {message}." for a refusal of the capability's inputs.
inline std::string refusal(const std::string& key, const std::string& message) {
    const Procedure* procedure = find_capability(astronomy_model().procedures, key);
    return (procedure ? procedure->name : key) + ": " + message + ".";
}

// The refusal of inputs for which a step of the computation leaves the range of the doubles.
inline std::string beyond_range(const std::string& key) {
    return refusal(key, "with these inputs, the computation goes beyond the range of numbers this program can represent");
}

// ---- tables of requests ---------------------------------------------------------------------

// A request and outputs it must give.
struct Reference {
    std::string key;
    Inputs inputs;
    std::vector<std::pair<std::string, double>> outputs;
};

// The request solves with exactly these outputs, in this order, each the double given,
// and the self-check reproduces them.
inline void expect_exactly(const Reference& c) {
    SCOPED_TRACE(c.key);
    const Reply r = ask(c.key, c.inputs);
    ASSERT_EQ(r.outcome, "SOLVED") << r.message;
    std::vector<std::string> order;
    for (const auto& [symbol, value] : c.outputs) {
        order.push_back(symbol);
        EXPECT_EQ(r[symbol], value) << symbol;
    }
    EXPECT_EQ(r.order, order);
    EXPECT_EQ(r.residual, 0.0);
}

// How closely a table of independently computed outputs must be met.
struct Agreement {
    double tolerance;         // the largest relative difference (absolute against a reference of 0)
    bool reproduced = false;  // also: every output is itself a 12-digit number, and the residual is exactly 0
};

// Every request solves, and each output it lists agrees with the reference; the largest
// relative difference goes into the test's record.
inline void expect_agreement(const std::vector<Reference>& rows, Agreement agreement) {
    double worst = 0.0;
    std::string worst_at;
    for (const Reference& row : rows) {
        const std::string where = request_text(row.key, row.inputs);
        SCOPED_TRACE(where);
        const Reply reply = ask(row.key, row.inputs);
        EXPECT_EQ(reply.outcome, "SOLVED") << reply.message;
        if (agreement.reproduced) {
            EXPECT_EQ(reply.residual, 0.0);
        }
        for (const auto& [symbol, expected] : row.outputs) {
            const double ours = reply[symbol];
            const double d = expected == 0.0 ? std::abs(ours) : relative(ours, expected);
            EXPECT_LE(d, agreement.tolerance) << symbol << ": " << exact(ours) << " against " << exact(expected);
            if (agreement.reproduced) {
                EXPECT_EQ(ours, round12(ours)) << symbol;
            }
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

// A request the capability refuses, with the reply's whole message.
struct Refusal {
    std::string key;
    Inputs inputs;
    std::string message;
};

inline void expect_refusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(request_text(c.key, c.inputs));
        const Reply r = ask(c.key, c.inputs);
        EXPECT_EQ(r.outcome, "INVALID_INPUT");
        EXPECT_EQ(r.message, c.message);
    }
}

// Requests one capability refuses, each with the message in the procedure's words; the
// reply puts the capability's name before it.
inline void expect_refusals(const std::string& key, const std::vector<std::pair<Inputs, std::string>>& cases) {
    std::vector<Refusal> refusals;
    for (const auto& [inputs, message] : cases) refusals.push_back({key, inputs, refusal(key, message)});
    expect_refusals(refusals);
}

// ---- values for the procedures' helpers, called directly ------------------------------------

inline PyValue f(double x) { return PyValue::from_float(x); }
inline PyValue i(std::int64_t x) { return PyValue::from_int(x); }

inline PyValue dict_of(std::vector<std::pair<std::string, PyValue>> items) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (auto& [k, v] : items) pairs.emplace_back(new_str(k), std::move(v));
    return new_dict(std::move(pairs));
}

// The float of a result that must have succeeded; NaN (and a failure) otherwise.
inline double as_double(const PyResult& r) {
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().diagnostic());
    if (!r) return nan;
    auto x = to_float(*r);
    return x ? *x : nan;
}

inline std::string error_text(const PyResult& r) { return r ? std::string("no error") : r.error().diagnostic(); }
inline std::string value_error(const char* message) { return PyError{ErrorKind::Value, message}.diagnostic(); }

}  // namespace vel::astro::request_support

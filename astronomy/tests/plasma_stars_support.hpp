// What the plasma and star tests share: a request through compute_json in the desktop's
// form (every input a JSON string, "value unit" or "value"), the reply taken apart, the
// same inputs run again at the dispatcher for the self-check's residual, and the
// dispatcher on its own for the values the engine never lets through.
#pragma once

#include "astronomy.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vel::astro::testing {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.141592653589793;

// Inputs as the desktop sends them: symbol and text, in request order.
using Inputs = std::vector<std::pair<std::string, std::string>>;

// The float nearest x at 12 significant digits, as every output is rounded.
inline double round12(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    return std::strtod(buf, nullptr);
}

// A double written so that it reads back to itself.
inline std::string exact(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

struct Reply {
    std::string outcome;
    std::string message;
    std::vector<std::string> order;                        // output symbols as they came
    std::map<std::string, std::optional<double>> out;      // null (a non-finite value) as nullopt
    std::vector<std::pair<std::string, double>> si;        // the number inputs in SI
    double residual = nan;                                 // of the same inputs at the dispatcher
    bool positive_zero(const std::string& symbol) const {  // 0.0, never -0.0
        auto at = out.find(symbol);
        return at != out.end() && at->second && *at->second == 0.0 && !std::signbit(*at->second);
    }
    double operator[](const std::string& symbol) const {
        auto at = out.find(symbol);
        return at != out.end() && at->second ? *at->second : nan;
    }
};

inline std::string request_text(const std::string& key, const Inputs& inputs) {
    std::string members;
    for (const auto& [symbol, text] : inputs) {
        if (!members.empty()) members += ',';
        members += '"' + symbol + "\":\"" + text + '"';
    }
    return R"({"key":")" + key + R"(","inputs":{)" + members + R"(},"target":null})";
}

// The outputs of a native outcome, or its message; residual NaN unless answered.
struct Native {
    std::optional<std::string> error;
    bool no_answer = false;
    std::vector<std::pair<std::string, std::optional<double>>> out;
    double residual = nan;
    double operator[](const std::string& symbol) const {
        for (const auto& [s, v] : out)
            if (s == symbol) return v ? *v : nan;
        return nan;
    }
};

inline Native dispatch(const std::string& key, const ArgMap& args) {
    NativeOutcome outcome;
    dispatch_native(outcome, key, args);
    Native r;
    if (const auto* e = std::get_if<NativeOutcome::Error>(&outcome.value)) r.error = e->message;
    if (std::holds_alternative<NativeOutcome::NoAnswer>(outcome.value)) r.no_answer = true;
    if (const auto* o = std::get_if<NativeOutcome::Outputs>(&outcome.value)) {
        r.residual = o->residual;
        for (const NativeOutput& x : o->outputs)
            r.out.emplace_back(x.symbol, x.value.is_number() ? json_number_f64(x.value.number_text()) : std::nullopt);
    }
    return r;
}

// One request through compute_json; a solved one is run again at the dispatcher with the
// SI values the engine read (and the choice texts as given) for its residual.
inline Reply ask(const std::string& key, const Inputs& inputs) {
    auto parsed = parse_json(compute_json(astronomy_model(), request_text(key, inputs)));
    if (!parsed) throw std::runtime_error("the reply is not JSON: " + parsed.error().message());
    const Json& reply = *parsed;
    Reply r;
    if (const Json* m = reply.find("outcome")) r.outcome = m->as_string();
    if (const Json* m = reply.find("message"); m && m->is_string()) r.message = m->as_string();
    if (const Json* values = reply.find("values"))
        for (const Json& row : values->items()) {
            const std::string& symbol = row.items()[0].as_string();
            const Json& v = row.items()[1];
            r.order.push_back(symbol);
            r.out[symbol] = v.is_number() ? json_number_f64(v.number_text()) : std::nullopt;
        }
    if (const Json* si = reply.find("si"))
        for (const Json& pair : si->items())
            if (pair.items()[1].is_number())
                r.si.emplace_back(pair.items()[0].as_string(), *json_number_f64(pair.items()[1].number_text()));
    if (r.outcome == "SOLVED") {
        ArgMap args;
        for (const auto& [symbol, text] : inputs) args.insert_or_assign(symbol, Arg::text(text));
        for (const auto& [symbol, value] : r.si) args.insert_or_assign(symbol, Arg::number(value));
        r.residual = dispatch(key, args).residual;
    }
    return r;
}

inline double relative(double actual, double expected) {
    return expected == actual ? 0.0 : std::abs(actual - expected) / std::abs(expected);
}

// Agreement to the 12 significant digits the outputs are rounded to.
inline ::testing::AssertionResult rounds_to(double actual, double expected) {
    if (relative(actual, expected) <= 1e-11) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << exact(actual) << " is not " << exact(expected) << " to 12 digits";
}

const char* const internal_error = "INTERNAL_ERROR";

// A row of a reference table: one output of one request.
struct Reference {
    const char* key;
    const char* inputs;  // the members of "inputs"
    const char* symbol;
    double expected;
};

// Splits "\"a\":\"1 m\",\"b\":\"x\"" into request inputs.
inline Inputs inputs_of(const std::string& members) {
    Inputs out;
    std::size_t at = 0;
    while ((at = members.find('"', at)) != std::string::npos) {
        const std::size_t symbol_end = members.find('"', at + 1);
        const std::size_t text_start = members.find('"', symbol_end + 1) + 1;
        const std::size_t text_end = members.find('"', text_start);
        out.emplace_back(members.substr(at + 1, symbol_end - at - 1), members.substr(text_start, text_end - text_start));
        at = text_end + 1;
    }
    return out;
}

// Every row's output agrees with its reference to 12 digits, is itself a 12-digit
// number, and its request solves with the self-check's residual exactly 0.
inline void check_references(const std::vector<Reference>& rows) {
    double worst = 0.0;
    for (const Reference& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " {" + row.inputs + "} " + row.symbol);
        const Reply r = ask(row.key, inputs_of(row.inputs));
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        EXPECT_EQ(r.residual, 0.0);
        const double ours = r[row.symbol];
        EXPECT_TRUE(rounds_to(ours, row.expected));
        EXPECT_EQ(ours, round12(ours));
        worst = std::max(worst, relative(ours, row.expected));
    }
    ::testing::Test::RecordProperty("largest_relative_difference", exact(worst));
}

}  // namespace vel::astro::testing

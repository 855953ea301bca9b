// What the tests of the sky, time, observing and telescope procedures share: a request
// through the dispatcher with exact inputs (doubles, integers or nothing for an optional
// input), a request through the compute entry as the desktop writes it, and the
// comparisons at the twelve significant digits the outputs are rounded to.
#pragma once

#include "astronomy.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vel::astro::sky_test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double pi = 3.141592653589793;
inline constexpr double DEG = 0.017453292519943295;
inline constexpr double ARCSEC = 4.84813681109536e-06;

// One input of a dispatcher request: a number (as the engine coerces a number input) or
// an integer (as it coerces an integer input).
struct In {
    const char* symbol;
    std::variant<double, std::int64_t> value;
    In(const char* s, double x) : symbol(s), value(x) {}
    In(const char* s, int i) : symbol(s), value(std::int64_t{i}) {}
};

// The dispatcher's answer: the refusal, or the outputs in order with the residual.
struct Outcome {
    std::optional<std::string> error;
    std::vector<std::string> order;
    std::map<std::string, Json> out;
    double residual = nan;
    bool answered = false;
    bool no_answer = false;

    double num(const std::string& symbol) const {
        auto at = out.find(symbol);
        if (at == out.end() || !at->second.is_number()) return nan;
        return *json_number_f64(at->second.number_text());
    }
    // The number exactly as the reply writes it ("2000" for an int, "2000.0" for a float).
    std::string text(const std::string& symbol) const {
        auto at = out.find(symbol);
        return at == out.end() ? "(missing)" : write_json(at->second);
    }
    bool flag(const std::string& symbol) const {
        auto at = out.find(symbol);
        return at != out.end() && at->second.is_bool() && at->second.as_bool();
    }
};

inline Outcome run(std::string_view key, const std::vector<In>& inputs) {
    ArgMap args;
    for (const In& in : inputs) {
        if (const double* x = std::get_if<double>(&in.value))
            args.emplace(in.symbol, Arg::number(*x));
        else
            args.emplace(in.symbol, Arg::integer(std::get<std::int64_t>(in.value)));
    }
    NativeOutcome outcome;
    dispatch_native(outcome, key, args);
    Outcome r;
    if (const auto* e = std::get_if<NativeOutcome::Error>(&outcome.value)) r.error = e->message;
    if (std::holds_alternative<NativeOutcome::NoAnswer>(outcome.value)) r.no_answer = true;
    if (const auto* o = std::get_if<NativeOutcome::Outputs>(&outcome.value)) {
        r.answered = true;
        r.residual = o->residual;
        for (const NativeOutput& x : o->outputs) {
            r.order.push_back(x.symbol);
            r.out[x.symbol] = x.value;
        }
    }
    return r;
}

// A double written so that the engine reads back exactly the same double.
inline std::string exact(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// The reply of the compute entry to a request in the desktop's form, every input a text.
inline Json ask(const std::string& key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    std::string members;
    for (const auto& [symbol, text] : inputs) {
        if (!members.empty()) members += ",";
        members += "\"" + symbol + "\":\"" + text + "\"";
    }
    const std::string request = R"({"key":")" + key + R"(","inputs":{)" + members + R"(},"target":null})";
    auto reply = parse_json(compute_json(astronomy_model(), request));
    if (!reply) ADD_FAILURE() << "the reply is not JSON: " << reply.error().message();
    return reply ? std::move(*reply) : Json();
}

inline std::string member_text(const Json& reply, std::string_view member) {
    const Json* m = reply.find(member);
    return m && m->is_string() ? m->as_string() : "(" + std::string(member) + " missing)";
}

// The [symbol, value, unit] rows of the reply as symbol -> value text.
inline std::map<std::string, std::string> reply_values(const Json& reply) {
    std::map<std::string, std::string> out;
    if (const Json* values = reply.find("values"))
        for (const Json& row : values->items()) out[row.items()[0].as_string()] = write_json(row.items()[1]);
    return out;
}

// x rounded as the outputs are: the double nearest to its 12-significant-digit text.
inline double r12(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", x);
    return std::strtod(buf, nullptr) + 0.0;
}

// Agreement to the 12 significant digits the outputs keep, with an absolute floor for
// values near zero.
inline ::testing::AssertionResult agrees(double actual, double expected, double floor = 0.0) {
    const double allowed = std::max(1e-11 * std::abs(expected), floor);
    if (actual == expected || std::abs(actual - expected) <= allowed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << exact(actual) << " is not " << exact(expected) << " (within "
                                         << allowed << ")";
}

}  // namespace vel::astro::sky_test

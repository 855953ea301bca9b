// What the question-reader tests share: a question asked of the built-in model, and its
// reply read member by member (a text, an input as the reading placed it, an output's
// value in the solved answer), the check that a reply answers one output with a value, and
// a capability's content source.
#pragma once

#include "ask/ask.hpp"
#include "astronomy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vel::astro {

inline Json ask(std::string_view q) { return ask_question(astronomy_model(), q); }
// The question read as the capability alone.
inline Json ask_as(std::string_view q, std::string_view key) { return ask_question_as(astronomy_model(), q, key); }
// The numbers the reply lists as not placed in its form.
inline std::vector<std::string> unplaced_of(const Json& reply) {
    std::vector<std::string> out;
    if (const Json* items = reply.find("unplaced"); items && items->is_array())
        for (const Json& item : items->items())
            if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Items as a message lists them: "a, b, c".
inline std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& x : items) out += (out.empty() ? "" : ", ") + x;
    return out;
}

// A text member of the reply; "<none>" when it is absent or no text.
inline std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

// An input the reading placed, as its text or its JSON; "<none>" when it placed none.
inline std::string input(const Json& reply, std::string_view symbol) {
    const Json* inputs = reply.find("inputs");
    const Json* v = inputs ? inputs->find(symbol) : nullptr;
    return v ? (v->is_string() ? v->as_string() : write_json(*v)) : std::string("<none>");
}

// The value of one output in the solved answer; NaN when it is not there.
inline double output_value(const Json& reply, std::string_view symbol) {
    const Json* answer = reply.find("answer");
    const Json* values = answer ? answer->find("values") : nullptr;
    if (!values) return NAN;
    for (const Json& row : values->items())
        if (row.items()[0].as_string() == symbol && row.items()[1].is_number())
            return *json_number_f64(row.items()[1].number_text());
    return NAN;
}

// Solved by the capability, for the output asked, within 1e-9 of the value.
inline ::testing::AssertionResult answers(const Json& r, std::string_view key, std::string_view target, double value) {
    if (text(r, "outcome") != "SOLVED" || text(r, "capability") != key || text(r, "target") != target)
        return ::testing::AssertionFailure() << write_json(r);
    const double got = output_value(r, target);
    if (!(std::abs(got - value) <= 1e-9 * std::abs(value)))
        return ::testing::AssertionFailure() << target << " = " << got << ", expected " << value;
    return ::testing::AssertionSuccess();
}

// A figure and the words said of it: the question answered with it (`value`, as the form holds it),
// or not, the figure off the form and the message holding `says`; read as a person would write it
// and as its capability.
struct SaidOf {
    const char* question;
    const char* capability;
    const char* symbol;  // the input the figure would go on
    const char* value;   // the figure, where the question is answered with it; "" where it is not
    const char* says;    // a part of the message, where it is not
};

inline void expect_said_of(const SaidOf& c) {
    for (bool as : {false, true}) {
        const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
        const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
        EXPECT_EQ(text(r, "capability"), c.capability) << label;
        if (*c.value) {
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(input(r, c.symbol), c.value) << label;
        } else {
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(input(r, c.symbol), "<none>") << label;
            EXPECT_NE(text(r, "message").find(c.says), std::string::npos) << label;
        }
    }
}

// A question answered: the capability, the output asked and its value.
struct Answered {
    const char* question;
    const char* key;
    const char* target;
    double value;
};

inline ::testing::AssertionResult answers(const Answered& c) { return answers(ask(c.question), c.key, c.target, c.value); }

// A question not solved: read as the capability, the input left without a value ("" for
// none named) and a part of the message saying why.
struct LeftOpen {
    const char* question;
    const char* key;
    const char* empty;
    const char* says;
};

inline ::testing::AssertionResult leaves_open(const LeftOpen& c) {
    const Json r = ask(c.question);
    if (text(r, "outcome") == "SOLVED" || r.find("answer") || text(r, "capability") != c.key ||
        (*c.empty && input(r, c.empty) != "<none>") || text(r, "message").find(c.says) == std::string::npos)
        return ::testing::AssertionFailure() << write_json(r);
    return ::testing::AssertionSuccess();
}

// A question not solved, read as the capability with exactly these values placed ("" for
// none; "sym=value" parted by "; "), and a part of the message saying why ("" for any).
struct FormOf {
    const char* question;
    const char* key;
    const char* placed;
    const char* says;
};

inline std::map<std::string, std::string> placed_of(const Json& reply) {
    std::map<std::string, std::string> out;
    const Json* inputs = reply.find("inputs");
    if (!inputs || !inputs->is_object()) return out;
    for (const auto& [symbol, value] : inputs->members())
        out[symbol] = value.is_string() ? value.as_string() : write_json(value);
    return out;
}

inline std::map<std::string, std::string> listed(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const std::size_t end = text.find("; ");
        const std::string_view item = text.substr(0, end);
        const std::size_t eq = item.find('=');
        out[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return out;
}

inline ::testing::AssertionResult opens(const FormOf& c) {
    const Json r = ask(c.question);
    if (text(r, "outcome") == "SOLVED" || r.find("answer") || text(r, "capability") != c.key ||
        placed_of(r) != listed(c.placed) || text(r, "message").find(c.says) == std::string::npos)
        return ::testing::AssertionFailure() << write_json(r);
    return ::testing::AssertionSuccess();
}

// A question read plainly and as `key`: SOLVED with `target` and these values ("sym=value" parted by
// "; "), or, with no target, not SOLVED, with these values on the form and `empty` on none, its message
// saying `says`.
struct ReadBoth {
    const char* question;
    const char* key;
    const char* target;
    const char* placed;
    const char* empty;
    const char* says;
};

inline void expect_read_both(const ReadBoth& c) {
    for (bool as : {false, true}) {
        const Json r = as ? ask_as(c.question, c.key) : ask(c.question);
        const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
        EXPECT_EQ(text(r, "capability"), c.key) << label;
        for (const auto& [symbol, value] : listed(c.placed)) EXPECT_EQ(input(r, symbol), value) << label;
        if (*c.target) {
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(text(r, "target"), c.target) << label;
        } else {
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(input(r, c.empty), "<none>") << label;
            EXPECT_NE(text(r, "message").find(c.says), std::string::npos) << label;
        }
    }
}

inline Json content_source(const std::string& key) {
    std::ifstream in(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + key + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return *parse_json(s.str());
}

}  // namespace vel::astro

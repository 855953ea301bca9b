// A small model for the question reader's tests: capabilities built in code, so each
// test shows the words and inputs it depends on.
#pragma once

#include "ask/ask.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace vel::test {

// Exponents are given by position, with mass first, length second and time third as the kinds
// below use them, so speed is {0, 1, -1}. Positions left out keep their default, and an empty list
// makes a pure ratio. The list must not be longer than dim.
inline Kind kind(std::string name, std::initializer_list<std::int64_t> exps) {
    Kind k;
    k.name = std::move(name);
    std::size_t i = 0;
    for (std::int64_t e : exps) k.dim[i++] = Exponent{e, 1};
    return k;
}

// The defaults describe a required single number; lists, integers, choices and optional inputs
// spell out the later arguments.
inline InputSpec input(std::string symbol, std::string kind_name, std::string meaning, std::string type = "number",
                bool required = true, std::vector<std::string> choices = {}) {
    InputSpec s;
    s.symbol = std::move(symbol);
    s.kind = std::move(kind_name);
    s.meaning = std::move(meaning);
    s.type = std::move(type);
    s.required = required;
    s.choices = std::move(choices);
    return s;
}

inline OutputSpec output(std::string symbol, std::string kind_name, std::string meaning) {
    OutputSpec o;
    o.symbol = std::move(symbol);
    o.kind = std::move(kind_name);
    o.meaning = std::move(meaning);
    return o;
}

// The primary must be the symbol of one of the outputs; nothing here checks that.
inline Procedure procedure(std::string key, std::string name, std::string topic, std::string primary,
                    std::vector<InputSpec> inputs, std::vector<OutputSpec> outputs) {
    Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.topic = std::move(topic);
    p.primary = std::move(primary);
    p.inputs = std::move(inputs);
    p.outputs = std::move(outputs);
    return p;
}

// The model is built on the first call and shared by reference afterwards. A test that needs more,
// such as documented forms, adds them to a copy.
inline const Model& test_model() {
    static const Model model = [] {
        Model m;
        m.model = "reader-test";
        m.version = "1";
        for (Kind k : {kind("length", {0, 1}), kind("mass", {1}), kind("speed", {0, 1, -1}), kind("ratio", {})})
            m.kinds.insert_or_assign(k.name, k);
        // The symbols m and M differ in case only, which exercises exact matching before case
        // folding. The outputs mu and d_pc share the word "distance", so a question has to be told
        // apart by its other words.
        m.procedures.push_back(procedure(
            "absolute_magnitude", "Absolute magnitude", "distances and magnitudes / absolute magnitude", "M",
            {input("m", "number", "apparent magnitude"), input("d", "length", "distance (pc, ly, m ...)"),
             input("A", "number", "interstellar extinction (default 0)", "number", false)},
            {output("M", "number", "absolute magnitude"), output("mu", "number", "distance modulus 5 log10(d/10 pc)"),
             output("d_pc", "number", "distance in parsecs")}));
        m.procedures.push_back(procedure("schwarzschild_radius", "Schwarzschild radius", "compact objects", "rs",
                                         {input("M", "mass", "mass of the body")},
                                         {output("rs", "length", "Schwarzschild radius"),
                                          output("rs_km", "number", "Schwarzschild radius in kilometres")}));
        // This takes the same input as the Schwarzschild radius and shares its topic, so only the
        // name separates the two. A question about just "the radius" for a mass must therefore
        // raise a doubt.
        m.procedures.push_back(procedure("photon_sphere_radius", "Photon sphere radius", "compact objects", "r_ph",
                                         {input("M", "mass", "mass of the body")},
                                         {output("r_ph", "length", "photon sphere radius")}));
        // Two list inputs, one of them optional, let the tests check that lists are placed by the
        // words beside them, "samples" or "weights".
        m.procedures.push_back(procedure(
            "vector_stats", "Weighted mean", "statistics", "mean",
            {input("x", "number", "measured samples", "vector"), input("w", "number", "weights", "vector", false),
             input("n", "number", "number of values", "integer", false)},
            {output("mean", "number", "weighted mean")}));
        // The output "final speed" shares a word with the input v, so a number stated as the final
        // speed must not be taken for v. The choice most_probable tests matching across spaces,
        // hyphens and underscores.
        m.procedures.push_back(procedure(
            "gyroradius", "Gyroradius", "plasma physics", "r_L",
            {input("v", "speed", "perpendicular speed"),
             input("particle", "", "particle species", "choice", true, {"electron", "proton", "most_probable"}),
             input("eta", "ratio", "efficiency in percent", "number", false)},
            {output("r_L", "length", "gyroradius"), output("v_final", "speed", "final speed")}));
        // With one required integer of generic meaning, a lone 42 can go to N without a word
        // pointing to it, while 2.5 stays unread.
        m.procedures.push_back(procedure("counting", "Event count", "statistics", "total",
                                         {input("N", "number", "number of values", "integer")},
                                         {output("total", "number", "count")}));
        return m;
    }();
    return model;
}

}  // namespace vel::test

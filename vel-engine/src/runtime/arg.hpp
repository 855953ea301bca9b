// A capability input after coercion to its declared type, as a procedure receives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vel {

// One edge of a graph input: two node names (trimmed, never empty) and an optional
// weight; within one edge list either every edge has a weight or none has.
struct Edge {
    std::string u;
    std::string v;
    std::optional<double> weight;
};

struct Arg {
    // number, integer, text, boolean, vector, matrix, edge list
    using Vector = std::vector<double>;
    using Matrix = std::vector<std::vector<double>>;
    using Edges = std::vector<Edge>;
    std::variant<double, std::int64_t, std::string, bool, Vector, Matrix, Edges> value;

    static Arg number(double x) { return Arg{x}; }
    static Arg integer(std::int64_t i) { return Arg{i}; }
    static Arg text(std::string s) { return Arg{std::move(s)}; }
    static Arg boolean(bool b) { return Arg{b}; }
    static Arg vector(Vector v) { return Arg{std::move(v)}; }
    static Arg matrix(Matrix m) { return Arg{std::move(m)}; }
    static Arg edges(Edges e) { return Arg{std::move(e)}; }
};

}  // namespace vel

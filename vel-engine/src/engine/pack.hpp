// The model pack and its records: kinds, labels, procedures with their declared inputs and
// outputs, relations with their forms and symbols. A loaded pack is read-only and shared
// by every thread.
#pragma once

#include "engine/expr_node.hpp"
#include "engine/units.hpp"
#include "json/json.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vel {

// Hash maps keyed by text that can be searched with a string_view, so a lookup by a
// symbol taken from a request or a document does not build a string first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// One quantity kind: its SI unit text and its dimension. A difference kind (a
// temperature difference) converts to SI without the offset of an offset unit.
struct Kind {
    std::string name;
    std::string unit;
    Dimension dim{};
    bool difference = false;
};

// A bound of an integer input: its value and its text as the model data wrote it.
struct InputBound {
    double value = 0.0;
    std::string text;
};

// The unit a pure-number input is counted in, when its meaning names one ("Hubble
// constant in km/s/Mpc"): a value written with a unit of the same dimension is converted
// to it. `quantity` names that dimension in refusals ("speed per distance").
struct NamedUnit {
    std::string text;
    std::string quantity;
    std::optional<Unit> unit;  // as parse_unit reads the text; none for a unit known only by its name ("mag")
};

struct InputSpec {
    std::string symbol;
    std::string kind;  // a kind name, "number" or "boolean"
    std::string meaning;
    std::string type;  // "number", "integer", "choice", "text", "boolean", "vector", ...
    bool required = true;
    std::vector<std::string> choices;
    std::optional<InputBound> min;
    std::optional<InputBound> max;
    std::optional<std::uint64_t> min_length;
    std::optional<std::uint64_t> max_length;
    std::optional<NamedUnit> named_unit{};  // pure numbers only; the document's "unit"
    bool hours = false;  // an angle that may be written in hours (15 degrees each): a right ascension, an hour angle
};

struct OutputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<ExprNode> expr;  // only for procedures computed from their formulas
    // The period of a number reduced into [0, wraps) (24 for an hour of the day, 360 for an
    // angle of one turn); 0 for every other output.
    double wraps = 0;
};

struct ConditionSpec {
    std::string text;
    ExprNode diff;
    std::string op;  // ">", "<", ">=", "<=", "!="
};

struct EquationSpec {
    ExprNode lhs;
    ExprNode rhs;
};

struct SymbolDefault {
    double value = 0.0;
    std::string unit;
    std::optional<std::string> assumption;
    std::vector<std::string> unless;
};

struct RelationSymbol {
    std::string name;
    std::string kind;
    std::string role = "plain";
    std::string sign = "any";
    std::string desc;
    std::optional<SymbolDefault> default_;  // the document's "default" (a C++ keyword)
};

struct RelationForm {
    ExprNode form;
    std::optional<ExprNode> alt;
    std::vector<ExprNode> variants;
    std::vector<ExprNode> terms;
    std::vector<ExprNode> bounded_terms;
};

struct Relation {
    std::string key;
    std::string name;
    std::string equation;
    std::string lhs;
    std::string family;
    std::vector<RelationSymbol> symbols;  // in the document's "order"
    std::vector<std::string> assumptions;
    std::vector<std::string> requires_;  // the document's "requires" (a C++ keyword)
    std::vector<std::string> excludes;
    std::vector<std::string> examples;
    bool dimensions_consistent = false;
    TextMap<std::vector<RelationForm>> forms;  // by the symbol each form computes
    std::vector<ExprNode> residual_terms;
    std::vector<ExprNode> residual_bounded;
};

struct Procedure {
    std::string key;
    std::string name;
    std::string topic;
    std::string method;
    std::string primary;
    std::string structured_example;
    bool native = false;
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<ConditionSpec> conditions;
    std::vector<EquationSpec> equations;
    std::vector<std::string> assumptions;
    std::vector<std::string> keywords;
    std::vector<std::string> templates;
    std::vector<std::string> questions;
};

struct Pack {
    std::string model;
    std::string distribution;
    std::string version;
    TextMap<Kind> kinds;
    std::vector<Relation> relations;
    std::vector<Procedure> procedures;
    TextMap<std::pair<std::string, std::string>> labels;  // phrase -> (kind, role)
    Json terms;               // the question reader's vocabulary, as read
    std::vector<Json> forms;  // the documented questions, as read
};

}  // namespace vel

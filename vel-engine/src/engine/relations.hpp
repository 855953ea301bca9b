// Relations: an equation-based capability solved for one symbol from closed-form
// expressions held in the pack.
#pragma once

#include "engine/answer.hpp"
#include "engine/pack.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// A relation is solved for one symbol from closed-form expressions held in the pack; the
// solver judges each candidate with a running error bound, polishes it on the residual
// and tells one value from several, from none and from one that rounding has ruined.

// A complex value with an upper estimate of its absolute error (possibly +inf).
struct BoundedValue {
    Complex value;
    double error = 0.0;
};

// The value of a tree with a first-order bound on its rounding error; the errors are
// those of eval_node.
std::expected<BoundedValue, std::string> eval_node_bounded(const ExprNode& node, const VarMap& vars);
// The value is known to be non-zero with at least its leading digit (or is an exact zero).
bool node_decided(const ExprNode& node, const VarMap& vars);
// The decimal exponent of the value is known, even when the value itself overflows.
bool node_certain(const ExprNode& node, const VarMap& vars);

// Why a relation gave no single value; the numbering is fixed.
enum class RelationFailureKind : std::uint8_t {
    InputSign = 0,             // a given or defaulted value breaks its symbol's sign rule
    Impossible = 1,            // every root that passed the other tests breaks the target's sign
    NoRealValue = 2,           // no form gave a real, finite value
    Several = 3,               // more than one distinct root passed every test
    OutOfRange = 4,            // the value lies outside what a double holds
    Unreliable = 5,            // cancellation leaves no trustworthy digit
    ImpossibleOutOfRange = 6,  // out of range, and its sign breaks the target's sign rule
};

struct RelationFailure {
    RelationFailureKind kind = RelationFailureKind::NoRealValue;
    std::string symbol;          // the offending input (kind 0), the target otherwise
    double value = 0.0;          // kind 0: the offending value; kind 6: a number of the value's sign
    double estimate = 0.0;       // kinds 4 and 6: the decimal exponent estimate
    std::vector<double> values;  // kinds 1 and 3
};

struct RelationSolution {
    double value = 0.0;
    double uncertainty = 0.0;  // absolute; may be +inf
};
using RelationResult = std::expected<RelationSolution, RelationFailure>;

// The residual of a relation relative to the size of its terms, and the same for its bound.
struct ResidualRatio {
    double ratio = 0.0;
    double bound_ratio = 0.0;
};
// The plain sum of the residual terms at a trial value, and the sum of their bounds.
struct ResidualSum {
    double sum = 0.0;
    double bound = 0.0;
};

// Symbol -> the text under which its value was recorded ("3 m", "default: room temperature").
using GivenTexts = TextMap<std::string>;

// Solves the relation for `target` from the SI values of the other symbols.
RelationResult evaluate_outputs(const Relation& relation, std::string_view target, const VarMap& values);
// None when a term cannot be evaluated or is not finite. `values` holds the target.
std::optional<ResidualRatio> relation_residual(const Relation& relation, const VarMap& values);
// None at the first term that fails, is not finite or is not real.
std::optional<ResidualSum> residual_at(const std::vector<ExprNode>& terms, const VarMap& values,
                                       std::string_view target, double x);

// The sentence that explains a failure in the user's terms; empty when it has nothing to say.
std::string check_result(const std::vector<RelationSymbol>& symbols, const Pack& pack, const RelationFailure& failure,
                         const GivenTexts& given);
// A value with 4 significant digits and its unit ("2 m"); no unit for "" or "1".
std::string quantity_text(double value, std::string_view unit);
// "INVALID_INPUT", "AMBIGUOUS" or "OUT_OF_SCOPE".
std::string_view relation_failure_outcome(RelationFailureKind kind);
// The refusal of a relation: "{name}: {sentence}", solved_for the target and the si list.
Answer relation_failure_answer(const Relation& relation, const Pack& pack, const RelationFailure& failure,
                               const GivenTexts& given, std::string_view target, const SiList& si);

// The symbol a name stands for: its own name, a kind, "kind/role", a label phrase of the
// pack or a symbol's description; none when nothing, or more than one symbol, fits.
std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                          std::string_view name);

}  // namespace vel

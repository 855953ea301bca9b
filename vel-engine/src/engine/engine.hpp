// The engine core: the model pack and its records, the interface to a model's native
// procedures, request inputs and answers, input coercion, the capability runner, solve
// and the JSON compute entry.
//
// Every refusal is an Answer with an outcome code and a whole English sentence; nothing
// here throws. The loaded Model is read-only and shared by every thread; the only state
// of this layer is the per-thread answer cache of the compute entry.
#pragma once

#include "engine/expr_node.hpp"
#include "engine/units.hpp"
#include "json/json.hpp"
#include "runtime/arg.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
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

// ---- model pack ------------------------------------------------------------------------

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
};

struct OutputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<ExprNode> expr;  // only for procedures computed from their formulas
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

// ---- model interface -------------------------------------------------------------------

// The typed inputs a native procedure receives, by exact symbol.
using ArgMap = TextMap<Arg>;

// One computed output: the key of the procedure's result and its JSON value.
struct NativeOutput {
    std::string symbol;
    Json value;
};

struct NativeOutcome {
    struct NoAnswer {};  // the model cannot answer: an internal error of the engine
    struct Error {       // the procedure refused its inputs with its own sentence
        std::string message;
    };
    struct Outputs {  // the outputs in the procedure's order and the self-check's residual
        std::vector<NativeOutput> outputs;
        double residual = 0.0;
    };
    std::variant<NoAnswer, Error, Outputs> value;
};

// A model's native entry point: a plain function without captured state that fills the
// caller's result slot with exactly one alternative. It may run on several threads.
using NativeFn = void (*)(NativeOutcome& result, std::string_view key, const ArgMap& args);

// A pack together with its native entry point; a null `native` means the model has
// none, and every native procedure is then answered as an internal error.
struct Model : Pack {
    NativeFn native = nullptr;
};

// Reads a model pack document. The error is the first failure met ("no kinds",
// "bad dimension of speed", an expression node's error, ...). The result has no native
// entry; whoever registers the model attaches it.
std::expected<Model, std::string> load_distribution(std::string_view text);

// ---- request values and answers --------------------------------------------------------

// One request input before coercion: a JSON value (null, boolean, list or object), a
// text, a 64-bit integer or a 64-bit float. Never a JSON number or string in the Json case.
struct InputValue {
    std::variant<Json, std::string, std::int64_t, double> value;

    static InputValue json(Json j) { return InputValue{std::move(j)}; }
    static InputValue text(std::string s) { return InputValue{std::move(s)}; }
    static InputValue integer(std::int64_t i) { return InputValue{i}; }
    static InputValue floating(double x) { return InputValue{x}; }

    const Json* as_json() const { return std::get_if<Json>(&value); }
    const std::string* as_text() const { return std::get_if<std::string>(&value); }
    const std::int64_t* as_int() const { return std::get_if<std::int64_t>(&value); }
    const double* as_float() const { return std::get_if<double>(&value); }
};

// The inputs of a request in order, duplicates included.
using InputList = std::vector<std::pair<std::string, InputValue>>;
// Numeric inputs in SI units, in request order.
using SiList = std::vector<std::pair<std::string, double>>;
// Inputs whose coerced value is a text, each symbol once, in the order first given.
using TextInputs = std::vector<std::pair<std::string, std::string>>;

// Numbers become Int when their text is a 64-bit integer and Float otherwise (NaN when
// unreadable or infinite, as for 1e400); texts become Text; everything else stays JSON.
InputValue json_to_input(const Json& value);

struct OutputValue {
    std::string symbol;
    Json value;
    std::string unit;
};

struct AnswerInput {
    std::string symbol;
    std::string unit;
    double value = 0.0;  // NaN for a text input
    std::string text;    // empty for a numeric input
};

struct Answer {
    std::string outcome;  // "SOLVED", "NEEDS_INPUT", "INVALID_INPUT", ...
    std::string message;  // empty for "SOLVED"
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    SiList si;
    std::vector<OutputValue> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<AnswerInput> input_values;  // for callers that read the record; not in the reply
};

inline Answer clone_answer(const Answer& answer) { return answer; }

// An answer with only these two fields set.
Answer outcome_answer(std::string outcome, std::string message);
// "INTERNAL_ERROR" with the message that blames the engine, not the question.
Answer internal_error_answer();
// "INVALID_INPUT" with "{name}: {message}.", solved_for the primary and the si list.
Answer native_error_answer(const Procedure& procedure, const SiList& si, std::string_view message);
// The unit text of a kind; empty for "number" and for a kind the pack does not have.
std::string kind_unit_text(const Pack& pack, std::string_view kind);
std::vector<OutputValue> native_outputs_to_values(std::vector<NativeOutput> outputs, const Procedure& procedure,
                                                  const Pack& pack);
// Judges the residual (at most 1e-9 passes) and fills the answer from the procedure.
Answer build_answer(const Procedure& procedure, std::vector<OutputValue> outputs, SiList si,
                    const std::vector<std::string>& order, double residual, const VarMap& si_map,
                    const TextInputs& text_map, const Pack& pack);

// ---- input coercion --------------------------------------------------------------------

// A refused coercion: with a message (one sentence without its final period), or
// without one when the value does not have the shape of the declared type at all.
struct CoerceError {
    std::optional<std::string> message;
};
using CoerceResult = std::expected<Arg, CoerceError>;

// Turns an input into the Arg of its declared type: "text", "boolean", "choice",
// "integer", "vector", "matrix" or "edges".
CoerceResult coerce_input(const InputSpec& decl, const InputValue& value);
// A finite number from an input, or the message that says why not.
std::expected<double, std::string> read_number(const InputValue& value, std::string_view symbol);
// The input as text: Text itself, Int in decimal, Float by format_float, JSON displayed.
std::string input_text(const InputValue& value);
// As input_text, with a Text quoted the way the script runtime writes a str.
std::string input_shown(const InputValue& value);
// An optional sign, a digit, then digits, "," and "_" ('12,345', '1_000', '−7').
bool is_whole_number_text(std::string_view text);
// A quantity's number and unit text ('5 km', '2.5e3m/s'); the default unit when none is written.
std::optional<std::pair<double, std::string>> split_value_unit(const InputValue& value, std::string_view default_unit);
Answer unreadable_quantity_answer(std::string_view symbol, const InputValue& value, std::string_view kind_name,
                                  std::string_view kind_unit);

// The items of a value used as a list; none when it is not a list (a Text never is).
std::optional<std::vector<InputValue>> list_view(const InputValue& value);
// '[1, 2,,3]' -> 1, 2, 3: one pair of brackets removed, split at ",", ";" and white space.
std::vector<std::string> split_list_text(std::string_view text);
// The rows of a matrix written '1, 2], [3, 4' (outer brackets already removed).
std::vector<std::string> split_bracket_rows(std::string_view text);
// "[" + the items shown by input_shown joined by ", " + "]".
std::string row_text(const std::vector<InputValue>& row);

// ---- solving ---------------------------------------------------------------------------

// Runs a capability that has a declared procedure. The target is not used here.
Answer run_capability(const Model& model, std::string_view key, const InputList& inputs,
                      const std::optional<std::string>& target);
// The first procedure with exactly this key.
const Procedure* find_capability(const std::vector<Procedure>& procedures, std::string_view key);
// The first relation with exactly this key.
const Relation* find_capability(const std::vector<Relation>& relations, std::string_view key);
// Answers a request: a procedure key goes to the runner, a relation key to the relation path.
Answer solve(const Model& model, std::string_view key, const InputList& inputs,
             const std::optional<std::string>& target);
// The relation path: solves an equation-based capability for one of its quantities.
Answer solve_relation(const Pack& pack, const Relation& relation, std::string_view key, const InputList& inputs,
                      const std::optional<std::string>& target);

// ---- relations -------------------------------------------------------------------------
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

// ---- compute entry ---------------------------------------------------------------------

// Request text in, reply text out; never fails. Leaves a solved answer in this thread's
// answer cache for the figure request that follows.
std::string compute_json(const Model& model, std::string_view request);
// The compact JSON text of [key, inputs, target] of a parsed request, null for a missing one.
std::string request_signature(const Json& request);
// The reply object of an answer as compact JSON text.
std::string answer_reply_json(const Answer& answer);

struct CachedAnswer {
    Answer answer;
    std::string signature;
    std::uint64_t steps_used = 0;  // script-runtime steps of the solve that produced it
};

// One slot per thread, holding the last solved answer of this thread's compute entry.
// Readers get copies, so the slot is never lent out while it could be written.
class AnswerCache {
public:
    // Replaces the content; an empty argument empties the slot.
    void replace(std::optional<CachedAnswer> entry) { entry_ = std::move(entry); }
    // A copy of the answer and its step count when the slot holds the answer of a
    // request with exactly this signature; the slot is left as it is.
    std::optional<std::pair<Answer, std::uint64_t>> lookup(std::string_view signature) const;
    bool empty() const { return !entry_.has_value(); }

private:
    std::optional<CachedAnswer> entry_;
};

// This thread's slot, created empty on first use and dropped when the thread ends.
AnswerCache& answer_cache();

}  // namespace vel

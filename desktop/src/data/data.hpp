// The desktop's data: the built-in model's table entry, the embedded catalogue and display
// document with their readers, the validation of formula display trees, and the names the
// program goes by.
//
// Both documents are read once, on first use from whichever thread comes first, and are
// shared read-only afterwards. A damaged catalogue stops the program; a damaged display
// document only leaves the capabilities without display data.
#pragma once

#include "engine/engine.hpp"
#include "json/json.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk {

// ---- the built-in model ------------------------------------------------------------------

// The one model built into the program: its id, the accessor of its engine model (built
// on first call) and its display document.
struct BuiltinModel {
    std::string_view id;
    const Model& (*model)();
    std::string_view document;  // compact JSON
};

// The table of built-in models; it holds exactly one entry, "astronomy".
std::span<const BuiltinModel> builtin_models();

// The embedded documents (generated from the model's content sources at build time).
std::string_view display_document();
std::string_view catalogue_document();

// ---- catalogue -----------------------------------------------------------------------------

// One capability row: [capability id, title, kind] in the document.
struct CapabilityRow {
    std::string id;
    std::string title;
    std::string kind;  // "procedure" or "formula"
};

struct IndexTopic {
    std::string name;
    std::vector<CapabilityRow> caps;  // in stored order
};

struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;  // in stored order
};

// The shared catalogue: the built-in models' entries of the embedded document. The first
// call reads it; a document that does not read stops the program (AbnormalStop).
const std::vector<IndexModel>& catalogue();
// Reads the embedded document and keeps the built-in models' entries; called by catalogue().
std::vector<IndexModel> load_catalogue();
// The same for any document: stops with "the bundled index is valid: \"<fault>\"" when it
// does not read.
std::vector<IndexModel> load_catalogue(std::string_view document);
// Reads a whole catalogue document, every entry kept. The error is the first fault with
// its line and column ("missing field `version` at line 1 column 80").
std::expected<std::vector<IndexModel>, std::string> read_catalogue(std::string_view text);

// ---- display document ----------------------------------------------------------------------

// One run of the plain-text formula: 0 normal, 1 superscript, 2 subscript (others draw
// as normal).
struct EqRun {
    std::string text;
    std::uint8_t style = 0;
};

// The label and unit of one computed output.
struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;
};

// A worked example value: the value text and its unit text (empty: the kind's unit).
struct ExampleValue {
    std::string value;
    std::string unit;
};

struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EqRun> eq;
    std::optional<Json> math;             // a formula display tree, as read
    std::vector<Json> conditions;         // every built-in one is a text
    std::vector<std::optional<Json>> cond_math;  // one tree (or none) per condition
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    TextMap<ExampleValue> example;  // by input symbol
};

// The two explanation templates of a capability. `short_`: "short" is a C++ keyword.
struct Explain {
    std::optional<std::string> standard;
    std::optional<std::string> short_;
};

struct ModelDoc {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    TextMap<CapData> caps;      // by capability key
    TextMap<Explain> explain;   // by capability key
};

// Reads a display document; the empty ModelDoc when it does not read (no partial one).
ModelDoc load_model(std::string_view text);
// The same reading with the first fault told, for the tools that write the document.
std::expected<ModelDoc, std::string> read_model_doc(std::string_view text);

// The built-in model's display document, read on first use and kept for the process.
const ModelDoc& model_doc();
// The record of exactly this key in model_doc(), or null.
const CapData* find_cap_data(std::string_view key);
const Explain* find_explain(std::string_view key);

// ---- capability form -----------------------------------------------------------------------

// One editable input row of a capability's form.
struct FormField {
    std::string symbol;
    std::string meaning;
    std::string kind_unit;  // the unit of the input's kind; empty for a kind without one
    std::string input_type;  // "number", "integer", "choice", "boolean", ...
    std::vector<std::string> choices;
    std::string value;
    std::string unit;
    std::string example_value;
    std::string example_unit;
    bool required = true;
};

// A capability's form: one row per input, started from its worked example.
struct CapabilityForm {
    std::string key;
    std::vector<FormField> fields;
    std::optional<std::string> target;  // the quantity to find; never set for a procedure
    std::optional<std::string> example_target;
    std::string model_id;
    bool is_relation = false;
};

// The form of a capability of the built-in model, prefilled with its worked example; none
// when the key names neither a relation nor a procedure of the model (exact bytes).
std::optional<CapabilityForm> example_inputs(std::string_view key);
// The same over any pack and display record (null: no display data).
std::optional<CapabilityForm> example_inputs(const Pack& pack, const CapData* cap, std::string_view key);
// Each row's kind unit comes from the engine's kind_unit_text (engine/engine.hpp).

// ---- formula display trees ----------------------------------------------------------------

// Checks a whole tree, depth first, and reports the first fault: "not a node: [...]",
// "unknown node ^ with 1 arguments", "i: text", "g: row", "m: rows", "m: row", "s: em".
std::expected<void, std::string> read_formula(const Json& node);

// ---- names ---------------------------------------------------------------------------------

// "VELMOR " and the display name of the catalogue's "astronomy" entry; "VELMOR" without one.
std::string window_title();
std::string window_title(const std::vector<IndexModel>& catalogue);
// "velmor-" and the built-in model's id.
std::string app_id();

}  // namespace vel::desk

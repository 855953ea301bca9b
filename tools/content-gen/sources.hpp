// The authored sources as the generator holds them once they have been read and checked:
// the vocabulary and one record per capability. Only the shape of each field is checked
// here; what the engine makes of the readings is checked when they are run (readings.cpp).
#pragma once

#include "json/json.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vel::content {

struct Vocabulary {
    std::string model;         // "astronomy"
    std::string distribution;  // "astronomy-velmor"
    std::string version;
    std::string display;  // the model's display name, "Astronomy"
    std::string field;    // its subject field
    std::string summary;  // one line on what it covers
    Json kinds;
    Json labels;
    Json terms;
};

// The values a reading places on the inputs: symbol and text in user units, in the
// order the source gives them.
using Reading = std::vector<std::pair<std::string, std::string>>;

struct Check {
    std::string q;
    Reading reading;
};

// A template (always SOLVED) or a test question.
struct Question {
    std::string q;
    std::string outcome;  // SOLVED, INVALID_INPUT, NEEDS_INPUT or UNRECOGNIZED_FORMAT
    std::optional<Reading> reading;  // absent only for UNRECOGNIZED_FORMAT
    std::vector<Check> checks;       // SOLVED only
};

// One input as the generator needs it beside its pack record.
struct InputDecl {
    std::string symbol;
    std::string kind;
    std::string type;
    bool required = true;
    std::vector<std::string> choices;
};

struct OutputDecl {
    std::string symbol;
    std::string kind;
    std::string meaning;
};

struct Capability {
    std::string file;  // "caps/<key>.json", for messages
    std::string key;
    std::string name;
    std::string topic;
    std::string primary;
    Json input_records;   // the pack's input records
    Json output_records;  // the pack's output records
    std::vector<InputDecl> inputs;
    std::vector<OutputDecl> outputs;

    // The content fields; absent until the capability's author has written them.
    std::optional<std::string> method;
    std::optional<Json> assumptions;  // list of texts
    std::optional<Reading> example;
    std::optional<std::vector<Question>> templates;
    std::optional<std::vector<Question>> questions;
    std::optional<Json> display;  // purpose, eq, math, conditions, cond_math (optional), question
    std::optional<Json> explain;  // short, standard
    bool explain_declined = false;  // "explain": null: this capability goes without one

    const InputDecl* input(std::string_view symbol) const;
    // The content fields still missing, by their source names; empty when complete.
    std::vector<std::string> missing_content() const;
};

struct Sources {
    Vocabulary vocabulary;
    std::vector<Capability> caps;  // in key order
};

// Reads and checks astronomy/content (vocabulary.json and caps/*.json). The error names
// the file and what is wrong in it.
std::expected<Sources, std::string> read_sources(const std::filesystem::path& content_dir);

// The topic's name as people read it: the part before " / ", with a capital first letter.
std::string topic_name(const std::string& topic);

}  // namespace vel::content

// content-gen: builds the built-in model's generated data from its authored sources.
//
// The sources are astronomy/content/vocabulary.json (kinds, phrase labels, the question
// reader's terms and the model's identity) and one astronomy/content/caps/<key>.json per
// capability. The outputs are three documents:
// - the model pack (astronomy/data/pack.json): one line, keys sorted by code point at
//   every level, ", " and ": " as separators, ASCII only;
// - the display document (desktop/data/display.json) and
// - the catalogue (desktop/data/catalogue.json): compact UTF-8 JSON, keys in the order
//   the desktop documents them.
#pragma once

#include "readings.hpp"
#include "sources.hpp"

#include "json/json.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vel::content {

struct Documents {
    std::string pack;
    std::string display;
    std::string catalogue;
    // Capabilities whose authors have not written all their content yet, with what is
    // missing ("transit_depth: explain, display").
    std::vector<std::string> incomplete;
};

// Reads the sources, runs every reading through the model and writes the documents. The
// error names the source file and what is wrong with it.
std::expected<Documents, std::string> generate(const std::filesystem::path& content_dir);

// The pack document. With `runs` empty, the generated fields that come from running the
// readings (the structured examples and the documented questions) are left empty: that
// pack is only good for running the readings with.
Json build_pack(const Sources& sources, const std::vector<CapabilityRun>& runs);

// The capabilities by topic as the desktop lists them: topics in code-point order of
// their names, capabilities in order of their titles regardless of letter case. Fails
// when two titles of a topic differ only in case, which leaves that order open.
struct Topic {
    std::string name;
    std::vector<const Capability*> caps;
};
std::expected<std::vector<Topic>, std::string> topics_of(const Sources& sources);

Json build_display(const Sources& sources, const std::vector<Topic>& topics, const std::vector<CapabilityRun>& runs,
                   const Model& model);
Json build_catalogue(const Sources& sources, const std::vector<Topic>& topics);

// The pack's shipped layout. Fails on an object with two members of one name, since
// sorting could not decide between them, and on text that is not UTF-8.
std::expected<std::string, std::string> write_pack_layout(const Json& document);

}  // namespace vel::content

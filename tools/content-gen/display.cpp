// The desktop's two documents: the display document (what people read about each
// capability) and the catalogue (the models with their topics and capability rows).
// Both are written compactly with their keys in the order the desktop documents them.
#include "content.hpp"

#include <algorithm>
#include <map>

namespace vel::content {
namespace {

// Changes only the ASCII letters A to Z; every other byte, including those of multi-byte UTF-8
// characters, passes through. Titles that differ only in the case of a non-ASCII letter therefore
// count as different.
std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Json outputs_of(const Capability& cap, const Model& model) {
    JsonArray outputs;
    for (const OutputDecl& out : cap.outputs)
        outputs.push_back(Json::object({{"symbol", Json::string(out.symbol)},
                                        {"meaning", Json::string(out.meaning)},
                                        // The unit of the output's kind; nothing for a number or a boolean.
                                        {"unit", Json::string(kind_unit_text(model, out.kind))}}));
    return Json::array(std::move(outputs));
}

// Members are written in the order they are appended here, so moving a line changes the document's
// layout. A capability without display content still gets a record, with its name, kind, outputs
// and, if it has one, its example.
Json cap_record(const Capability& cap, const CapabilityRun& run, const Model& model) {
    JsonObject record;
    record.emplace_back("name", Json::string(cap.name));
    record.emplace_back("kind", Json::string("procedure"));
    const Json* display = cap.display ? &*cap.display : nullptr;
    if (display) {
        // These members are dereferenced without a test, so a display object must hold purpose,
        // eq, conditions, question and math by the time it gets here. Only cond_math may be
        // absent.
        record.emplace_back("purpose", *display->find("purpose"));
        record.emplace_back("eq", *display->find("eq"));
        record.emplace_back("conditions", *display->find("conditions"));
    }
    record.emplace_back("outputs", outputs_of(cap, model));
    // Display is tested a second time because the outputs, which don't depend on it, stand between
    // conditions and question in the key order.
    if (display) {
        record.emplace_back("question", *display->find("question"));
        record.emplace_back("math", *display->find("math"));
        if (const Json* trees = display->find("cond_math")) record.emplace_back("cond_math", *trees);
    }
    if (cap.example) {
        // Values in the kinds' units with an empty unit text: the form supplies the unit.
        JsonObject example;
        // The values come from the run, not from the source's text, so `run` must belong to this
        // same capability. They are already in declared input order.
        for (const auto& [symbol, value] : run.example_values)
            example.emplace_back(symbol, Json::array({Json::string(value), Json::string("")}));
        record.emplace_back("example", Json::object(std::move(example)));
    }
    return Json::object(std::move(record));
}

}  // namespace

// The topics point into sources.caps, so the sources must outlive them and that vector must not be
// changed meanwhile.
std::expected<std::vector<Topic>, std::string> topics_of(const Sources& sources) {
    // The map gives the topic order: std::string compares as unsigned bytes, which for UTF-8 is
    // code-point order.
    std::map<std::string, std::vector<const Capability*>> by_name;
    for (const Capability& cap : sources.caps) by_name[topic_name(cap.topic)].push_back(&cap);
    std::vector<Topic> topics;
    for (auto& [name, caps] : by_name) {
        std::ranges::sort(caps, {}, [](const Capability* c) { return folded(c->name); });
        // Sorting put equal folded titles side by side, so comparing neighbours finds every clash:
        // "Transit Depth" and "transit depth" both fold to "transit depth". The sort isn't stable,
        // so letting a clash through would leave the order of the two unspecified.
        for (std::size_t i = 1; i < caps.size(); ++i)
            if (folded(caps[i - 1]->name) == folded(caps[i]->name))
                return std::unexpected(caps[i]->file + ": the title \"" + caps[i]->name + "\" is already used in " +
                                       caps[i - 1]->file);
        topics.push_back({name, std::move(caps)});
    }
    return topics;
}

// Needs one run per capability, in the order of sources.caps, as run_readings returns them. Unlike
// build_pack, it doesn't accept an empty `runs`.
Json build_display(const Sources& sources, const std::vector<Topic>& topics, const std::vector<CapabilityRun>& runs,
                   const Model& model) {
    const Vocabulary& v = sources.vocabulary;
    JsonArray topic_list;
    for (const Topic& topic : topics) {
        JsonArray keys;
        for (const Capability* cap : topic.caps) keys.push_back(Json::string(cap->key));
        topic_list.push_back(Json::object({{"name", Json::string(topic.name)}, {"caps", Json::array(std::move(keys))}}));
    }
    JsonObject caps;
    JsonObject explain;
    // Records and explanations follow source order; the sorted order is carried only by the keys
    // in the topic list.
    for (std::size_t i = 0; i < sources.caps.size(); ++i) {
        const Capability& cap = sources.caps[i];
        caps.emplace_back(cap.key, cap_record(cap, runs[i], model));
        // A capability without an explanation gets no member here, so a key found in caps may be
        // absent from explain.
        if (cap.explain) explain.emplace_back(cap.key, *cap.explain);
    }
    return Json::object({
        {"id", Json::string(v.model)},
        {"dist", Json::string(v.distribution)},
        {"display", Json::string(v.display)},
        {"field", Json::string(v.field)},
        {"summary", Json::string(v.summary)},
        {"version", Json::string(v.version)},
        {"topics", Json::array(std::move(topic_list))},
        {"caps", Json::object(std::move(caps))},
        {"explain", Json::object(std::move(explain))},
    });
}

Json build_catalogue(const Sources& sources, const std::vector<Topic>& topics) {
    const Vocabulary& v = sources.vocabulary;
    JsonArray topic_list;
    for (const Topic& topic : topics) {
        JsonArray rows;
        // Each row is positional: key, title, then the same kind text that cap_record writes.
        for (const Capability* cap : topic.caps)
            rows.push_back(Json::array({Json::string(cap->key), Json::string(cap->name), Json::string("procedure")}));
        topic_list.push_back(Json::object({{"name", Json::string(topic.name)}, {"caps", Json::array(std::move(rows))}}));
    }
    // Only the built-in model: the program keeps no other entry, so none is shipped.
    return Json::array({Json::object({
        {"id", Json::string(v.model)},
        {"display", Json::string(v.display)},
        {"field", Json::string(v.field)},
        {"summary", Json::string(v.summary)},
        {"version", Json::string(v.version)},
        {"topics", Json::array(std::move(topic_list))},
    })});
}

}  // namespace vel::content

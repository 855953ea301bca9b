// Assembles the model pack document from the checked sources and what running their
// readings gave.
#include "content.hpp"

namespace vel::content {
namespace {

Json texts_of(const std::optional<std::vector<Question>>& questions) {
    JsonArray texts;
    if (questions)
        for (const Question& q : *questions) texts.push_back(Json::string(q.q));
    return Json::array(std::move(texts));
}

Json procedure(const Capability& cap, const CapabilityRun* run) {
    JsonObject record;
    record.emplace_back("assumptions", cap.assumptions.value_or(Json::array()));
    // Every capability of the built-in model runs natively: it has no conditions or
    // equations for the engine to evaluate, and its search words come from its texts.
    record.emplace_back("conditions", Json::array());
    record.emplace_back("equations", Json::array());
    record.emplace_back("inputs", cap.input_records);
    record.emplace_back("key", Json::string(cap.key));
    record.emplace_back("keywords", Json::array());
    record.emplace_back("method", Json::string(cap.method.value_or("")));
    record.emplace_back("name", Json::string(cap.name));
    record.emplace_back("native", Json::boolean(true));
    record.emplace_back("outputs", cap.output_records);
    record.emplace_back("primary", Json::string(cap.primary));
    record.emplace_back("questions", texts_of(cap.questions));
    record.emplace_back("structured_example", Json::string(run ? run->structured_example : ""));
    record.emplace_back("templates", texts_of(cap.templates));
    record.emplace_back("topic", Json::string(cap.topic));
    return Json::object(std::move(record));
}

}  // namespace

Json build_pack(const Sources& sources, const std::vector<CapabilityRun>& runs) {
    JsonArray procedures;
    JsonArray forms;
    for (std::size_t i = 0; i < sources.caps.size(); ++i) {
        const CapabilityRun* run = runs.empty() ? nullptr : &runs[i];
        procedures.push_back(procedure(sources.caps[i], run));
        // Grouped by capability in capability order, each one's templates before its
        // questions; every text is documented once (checked when the sources are read).
        if (run) forms.insert(forms.end(), run->forms.begin(), run->forms.end());
    }
    const Vocabulary& v = sources.vocabulary;
    return Json::object({
        {"distribution", Json::string(v.distribution)},
        {"forms", Json::array(std::move(forms))},
        {"kinds", v.kinds},
        {"labels", v.labels},
        {"model", Json::string(v.model)},
        {"procedures", Json::array(std::move(procedures))},
        // The built-in model has no relations: each capability is a native procedure.
        {"relations", Json::array()},
        {"skipped", Json::array()},
        {"terms", v.terms},
        {"version", Json::string(v.version)},
    });
}

}  // namespace vel::content

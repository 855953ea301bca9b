// solve: the one function that answers a request, by what the key names in the pack.
#include "engine/engine.hpp"

#include "engine/engine_private.hpp"

namespace vel {

const Procedure* find_capability(const std::vector<Procedure>& procedures, std::string_view key) {
    for (const Procedure& p : procedures)
        if (p.key == key) return &p;
    return nullptr;
}

const Relation* find_capability(const std::vector<Relation>& relations, std::string_view key) {
    for (const Relation& r : relations)
        if (r.key == key) return &r;
    return nullptr;
}

Answer solve(const Model& model, std::string_view key, const InputList& inputs,
             const std::optional<std::string>& target) {
    // Keys compare byte for byte: no trimming or case folding, so 'Absolute_magnitude'
    // is as unknown as any other text. A key that names both kinds is a procedure.
    if (find_capability(model.procedures, key)) return run_capability(model, key, inputs, target);
    if (const Relation* relation = find_capability(model.relations, key))
        return solve_relation(model, *relation, key, inputs, target);
    return outcome_answer("INVALID_INPUT", engine_detail::fill("unknown capability '{}'", {key}));
}

}  // namespace vel

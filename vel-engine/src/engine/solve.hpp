// Solving a request: the capability runner for procedures and the relation path for
// equation-based capabilities.
#pragma once

#include "engine/answer.hpp"
#include "engine/model.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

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

}  // namespace vel

// The relation path is not built yet: it comes with the relation solver. Until then a
// relation key gets the engine's internal-error answer, so that a pack with relations
// is refused honestly instead of being answered with something made up.
#include "engine/engine.hpp"

namespace vel {

Answer solve_relation(const Pack&, const Relation&, std::string_view, const InputList&,
                      const std::optional<std::string>&) {
    return internal_error_answer();
}

}  // namespace vel

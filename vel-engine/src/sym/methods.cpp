// The methods of Expr and Poly values, which call_method hands over by name.
//
// The expression and polynomial methods come with the symbolic algebra; until then every
// name is refused exactly as the dispatch refuses a name the receiver's kind lacks.
#include "runtime/runtime.hpp"

#include <string>

namespace vel {

PyResult symbolic_method(const PyValue& receiver, std::string_view name, std::span<const PyValue>) {
    const char* prefix = receiver.is(Tag::Poly) ? "polynomial method ." : "expression method .";
    return fail(ErrorKind::Unsupported, prefix + std::string(name));
}

}  // namespace vel

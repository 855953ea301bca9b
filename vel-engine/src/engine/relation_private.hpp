// Helpers shared by the relation solver, its messages and the relation path.
#pragma once

#include "engine/engine.hpp"
#include "engine/engine_private.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vel::relation_detail {

// "nonnegative" is broken by a negative value, "positive" by one that is not above zero;
// every other rule ("any") by nothing. NaN breaks no rule: it fails later, on its own.
inline bool breaks_sign(std::string_view rule, double x) {
    if (rule == "nonnegative") return x < 0.0;
    if (rule == "positive") return x <= 0.0;
    return false;
}

inline const RelationSymbol* symbol_named(const std::vector<RelationSymbol>& symbols, std::string_view name) {
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

// The unit text of a kind as the pack stores it; empty for a kind the pack lacks.
inline std::string kind_unit(const Pack& pack, std::string_view kind) {
    auto found = pack.kinds.find(kind);
    return found == pack.kinds.end() ? std::string() : found->second.unit;
}

// What the user calls the quantity: its description, or its kind in words.
inline std::string symbol_meaning(const RelationSymbol& s) {
    return s.desc.empty() ? engine_detail::kind_words(s.kind) : s.desc;
}

// " m" after a number; nothing for a dimensionless kind.
inline std::string unit_suffix(std::string_view unit) {
    if (unit.empty() || unit == "1") return {};
    std::string out = " ";
    out += unit;
    return out;
}

}  // namespace vel::relation_detail

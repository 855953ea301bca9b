// The border between the procedures and the engine: a capability's coerced inputs
// become values before a procedure runs, and the values it returns become JSON for the
// answer. What JSON cannot hold (non-finite numbers, functions, patterns, matches,
// integers past the digit limit) becomes null, so neither direction can fail.
#include "runtime/runtime.hpp"

#include "runtime/cycle_guard.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vel {
namespace {

struct JsonWalk;
using InProgress = CycleGuard<JsonWalk>;

// A finite double as a number; a signed zero tells a reader of the answer nothing, so
// -0.0 is written as 0.0. NaN and the infinities become null.
Json float_json(double x) { return Json::number(x == 0.0 ? 0.0 : x); }

Json seq_json(const std::vector<PyValue>& items) {
    JsonArray out;
    out.reserve(items.size());
    for (const PyValue& item : items) out.push_back(value_to_json(item));
    return Json::array(std::move(out));
}

Json dict_json(const DictObject& dict) {
    // Keys become their display text, so 1 and '1' name the same member: the later value
    // wins and the member stays where the first of them put it.
    JsonObject members;
    members.reserve(dict.entries.size());
    std::unordered_map<std::string, std::size_t> position;
    for (const auto& [key, value] : dict.entries) {
        std::string name = display_value(key);
        Json converted = value_to_json(value);
        auto [at, added] = position.try_emplace(name, members.size());
        if (added)
            members.emplace_back(std::move(name), std::move(converted));
        else
            members[at->second].second = std::move(converted);
    }
    return Json::object(std::move(members));
}

Json expr_json(const Expr& x) {
    const SymbolLookup bind_nothing = [](const std::string&) -> std::optional<double> { return std::nullopt; };
    if (auto f = expr_to_f64(x, bind_nothing)) {
        std::vector<std::string> names;
        collect_symbols(x, names);
        if (names.empty()) return float_json(*f);
    }
    return Json::string(sym_to_text(x));
}

Json bigint_json(const mpz_class& n) {
    auto text = int_to_decimal(n);
    if (!text) return Json();
    auto parsed = parse_json(*text);
    if (!parsed || !parsed->is_number()) return Json();
    return *std::move(parsed);
}

}  // namespace

Json value_to_json(const PyValue& v) {
    switch (v.tag()) {
    case Tag::None:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: return Json();
    case Tag::Bool: return Json::boolean(v.as_bool());
    case Tag::Int: return Json::number(v.as_int());
    case Tag::BigInt: return bigint_json(v.as_bigint());
    case Tag::Float: return float_json(v.as_float());
    case Tag::Complex: {
        const ComplexParts c = v.as_complex();
        return Json::object({{"re", float_json(c.re)}, {"im", float_json(c.im)}});
    }
    case Tag::Fraction: return float_json(rational_to_f64(v.as_fraction()));
    case Tag::Str: return Json::string(v.as_str());
    case Tag::List:
    case Tag::Set: {
        const SeqObject& seq = v.as_seq();
        InProgress guard(&seq);
        if (!guard.fresh()) return Json();
        ReadBorrow read(v.as_seq().borrow);
        return seq_json(seq.items);
    }
    case Tag::Tuple: return seq_json(v.as_seq().items);  // never changed, so never borrowed
    case Tag::Dict: {
        const DictObject& dict = v.as_dict();
        InProgress guard(&dict);
        if (!guard.fresh()) return Json();
        ReadBorrow read(v.as_dict().borrow);
        return dict_json(dict);
    }
    case Tag::Expr: return expr_json(v.as_expr());
    case Tag::Poly: return Json::string(sym_to_text(poly_to_expr(v.as_poly())));
    case Tag::Mpf: return float_json(mpf_to_float(v.as_mpf()));
    }
    return Json();
}

PyValue arg_to_value(const Arg& arg) {
    struct Visitor {
        PyValue operator()(double x) const { return PyValue::from_float(x); }
        PyValue operator()(std::int64_t i) const { return PyValue::from_int(i); }
        PyValue operator()(const std::string& s) const { return new_str(s); }
        PyValue operator()(bool b) const { return PyValue::from_bool(b); }
        PyValue operator()(const Arg::Vector& xs) const { return new_float_list(xs); }
        PyValue operator()(const Arg::Matrix& rows) const {
            std::vector<PyValue> out;
            out.reserve(rows.size());
            for (const auto& row : rows) out.push_back(new_float_list(row));
            return new_list(std::move(out));
        }
        PyValue operator()(const Arg::Edges& edges) const {
            std::vector<PyValue> out;
            out.reserve(edges.size());
            for (const Edge& e : edges) {
                std::vector<PyValue> parts{new_str(e.u), new_str(e.v)};
                if (e.weight) parts.push_back(PyValue::from_float(*e.weight));
                out.push_back(new_tuple(std::move(parts)));
            }
            return new_list(std::move(out));
        }
    };
    return std::visit(Visitor{}, arg.value);
}

}  // namespace vel

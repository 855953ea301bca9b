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

// The characters of JSON text the value would be written as, counted while it is built
// and refused past max_text_size (see repr_bounded): every leaf and every bracket, comma
// and member name is counted before the next one is made.
struct JsonBudget {
    std::size_t used = 0;
    bool over = false;
    bool take(std::size_t n) {
        if (!over && n > max_text_size - used) over = true;
        if (!over) used += n;
        return !over;
    }
};

Json to_json(const PyValue& v, JsonBudget& budget);

Json seq_json(const std::vector<PyValue>& items, JsonBudget& budget) {
    JsonArray out;
    if (!budget.take(2)) return Json();
    for (const PyValue& item : items) {
        if (!out.empty() && !budget.take(1)) break;
        out.push_back(to_json(item, budget));
        if (budget.over) break;
    }
    return Json::array(std::move(out));
}

Json dict_json(const DictObject& dict, JsonBudget& budget) {
    // Keys become their display text, so 1 and '1' name the same member: the later value
    // wins and the member stays where the first of them put it.
    JsonObject members;
    if (!budget.take(2)) return Json();
    std::unordered_map<std::string, std::size_t> position;
    for (const auto& [key, value] : dict.entries) {
        auto name = display_bounded(key);
        if (!name || !budget.take(name->size() + 4)) {
            budget.over = true;
            break;
        }
        Json converted = to_json(value, budget);
        if (budget.over) break;
        auto [at, added] = position.try_emplace(*name, members.size());
        if (added)
            members.emplace_back(std::move(*name), std::move(converted));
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

// A leaf counted by the text it is written as.
Json counted(Json leaf, JsonBudget& budget) {
    std::size_t size = 4;  // null, true
    if (leaf.is_number()) size = leaf.number_text().size();
    else if (leaf.is_string()) size = leaf.as_string().size() + 2;
    else if (leaf.is_bool()) size = 5;
    else if (leaf.is_object()) size = leaf.members().size() * 28 + 2;  // a complex's two parts
    if (!budget.take(size)) return Json();
    return leaf;
}

Json to_json(const PyValue& v, JsonBudget& budget) {
    if (budget.over) return Json();
    switch (v.tag()) {
    case Tag::None:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: return counted(Json(), budget);
    case Tag::Bool: return counted(Json::boolean(v.as_bool()), budget);
    case Tag::Int: return counted(Json::number(v.as_int()), budget);
    case Tag::BigInt: return counted(bigint_json(v.as_bigint()), budget);
    case Tag::Float: return counted(float_json(v.as_float()), budget);
    case Tag::Complex: {
        const ComplexParts c = v.as_complex();
        return counted(Json::object({{"re", float_json(c.re)}, {"im", float_json(c.im)}}), budget);
    }
    case Tag::Fraction: return counted(float_json(rational_to_f64(v.as_fraction())), budget);
    case Tag::Str: {
        if (!budget.take(v.as_str().size() + 2)) return Json();
        return Json::string(v.as_str());
    }
    case Tag::List:
    case Tag::Set: {
        const SeqObject& seq = v.as_seq();
        InProgress guard(&seq);
        if (!guard.fresh()) return counted(Json(), budget);
        ReadBorrow read(v.as_seq().borrow);
        return seq_json(seq.items, budget);
    }
    case Tag::Tuple: return seq_json(v.as_seq().items, budget);  // never changed, so never borrowed
    case Tag::Dict: {
        const DictObject& dict = v.as_dict();
        InProgress guard(&dict);
        if (!guard.fresh()) return counted(Json(), budget);
        ReadBorrow read(v.as_dict().borrow);
        return dict_json(dict, budget);
    }
    case Tag::Expr: return counted(expr_json(v.as_expr()), budget);
    case Tag::Poly: return counted(Json::string(sym_to_text(poly_to_expr(v.as_poly()))), budget);
    case Tag::Mpf: return counted(float_json(mpf_to_float(v.as_mpf())), budget);
    }
    return Json();
}

// The length of the JSON text of a value, counted without building anything and given up
// once past the bound: the measure runs first, so that a value whose text is far too long
// (a long list shared a million times) is refused before a single node is made. A
// container met again is counted from its first count; one whose count took a cycle's
// stand-in is counted again, since the stand-in depends on where the walk is.
struct JsonMeasure {
    std::size_t used = 0;
    bool over = false;
    std::size_t stand_ins = 0;
    std::unordered_map<const HeapObject*, std::size_t> sizes;
    void take(std::size_t n) {
        if (!over && n > max_text_size - used) over = true;
        if (!over) used += n;
    }
};

void measure(const PyValue& v, JsonMeasure& m);

template <class Walk>
void measure_container(JsonMeasure& m, const HeapObject* object, Walk walk) {
    if (auto at = m.sizes.find(object); at != m.sizes.end()) return m.take(at->second);
    const std::size_t start = m.used;
    const std::size_t stand_ins = m.stand_ins;
    walk();
    if (!m.over && m.stand_ins == stand_ins) m.sizes.emplace(object, m.used - start);
}

void measure_items(const std::vector<PyValue>& items, JsonMeasure& m) {
    m.take(items.size() + 1);  // brackets and commas
    for (const PyValue& item : items) {
        if (m.over) return;
        measure(item, m);
    }
}

void measure(const PyValue& v, JsonMeasure& m) {
    if (m.over) return;
    switch (v.tag()) {
    case Tag::Str: return m.take(v.as_str().size() + 2);
    case Tag::List:
    case Tag::Set: {
        const SeqObject& seq = v.as_seq();
        InProgress guard(&seq);
        if (!guard.fresh()) {
            ++m.stand_ins;
            return m.take(4);
        }
        return measure_container(m, &seq, [&] {
            ReadBorrow read(seq.borrow);
            measure_items(seq.items, m);
        });
    }
    case Tag::Tuple: return measure_container(m, &v.as_seq(), [&] { measure_items(v.as_seq().items, m); });
    case Tag::Dict: {
        const DictObject& dict = v.as_dict();
        InProgress guard(&dict);
        if (!guard.fresh()) {
            ++m.stand_ins;
            return m.take(4);
        }
        return measure_container(m, &dict, [&] {
            ReadBorrow read(dict.borrow);
            m.take(2);
            for (const auto& [key, value] : dict.entries) {
                if (m.over) return;
                auto name = display_bounded(key);
                if (!name) return m.take(max_text_size);
                m.take(name->size() + 4);
                measure(value, m);
            }
        });
    }
    default: {
        // A leaf: its own text, made here and measured.
        JsonBudget leaf;
        to_json(v, leaf);
        return m.take(leaf.used);
    }
    }
}

}  // namespace

std::expected<Json, PyError> value_to_json_bounded(const PyValue& v) {
    JsonMeasure measured;
    measure(v, measured);
    if (measured.over) return text_too_long();
    JsonBudget budget;  // the measure's twin, should the two ever disagree
    Json out = to_json(v, budget);
    if (budget.over) return text_too_long();
    return out;
}

Json value_to_json(const PyValue& v) {
    auto out = value_to_json_bounded(v);
    return out ? *std::move(out) : Json();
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

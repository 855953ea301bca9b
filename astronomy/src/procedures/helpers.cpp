// The input check every procedure starts with, the rounding every procedure ends with,
// and the per-thread slots in which the constants live.
//
// The rounding learns the boundaries of each output's own value (a Julian date's
// midnight, the 24 h of a sidereal time, the full turn of an angle) from the model's
// declarations, through output_turnover, and nowhere else.
#include "procedures/helpers.hpp"

#include "astronomy.hpp"
#include "figures/figures.hpp"
#include "lib/lib.hpp"
#include "lib/mpmath.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace vel::astro {

PyValue output_dict(std::initializer_list<std::pair<const char*, PyValue>> outputs) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(outputs.size());
    for (const auto& [symbol, value] : outputs) pairs.emplace_back(new_str(symbol), value);
    return new_dict(std::move(pairs));
}

PyResult math1(std::string_view name, const PyValue& x) { return math_call(name, x); }

PyResult mp_sqrt(const PyValue& x) {
    const PyValue args[] = {x};
    return mpmath_call("sqrt", args);
}

PyResult chained(const PyValue& lo, Compare first, const PyValue& x, Compare second, const PyValue& hi) {
    return chained(lo, first, x, second, [&]() -> PyResult { return hi; });
}

// ---- require_positive ------------------------------------------------------------------------

PyResult require_positive(PyValue label, PyValue values) {
    auto it = iter_value(values);
    if (!it) return std::unexpected(std::move(it.error()));
    while (std::optional<PyValue> x = iter_next(*it)) {
        VEL_LET(finite, math_call("isfinite", *x));
        PyValue positive = finite;
        if (truthy(finite)) {
            // 0 < x with the int on the left, one counted step per value.
            VEL_LET(c, op_lt(int_v(0), *x));
            positive = std::move(c);
        }
        if (!truthy(positive)) {
            auto text = format_value(label, "");
            if (!text) return std::unexpected(std::move(text.error()));
            return refuse(*text + " must be a positive number");
        }
    }
    return PyValue();
}

PyResult require_positive(const char* label, std::initializer_list<PyValue> values) {
    return require_positive(new_str(label), new_tuple(std::vector<PyValue>(values)));
}

// ---- round_outputs ---------------------------------------------------------------------------

namespace {

// The outputs of each capability that have boundaries of their own, from the model's
// declarations: a day count by its meaning, a number that wraps round by its period.
using Turnovers = std::vector<std::pair<std::string, Turnover>>;

const Turnovers* turnovers_of(std::string_view capability) {
    static const auto table = [] {
        std::map<std::string, Turnovers, std::less<>> by_key;
        for (const Procedure& p : astronomy_model().procedures)
            for (const OutputSpec& o : p.outputs)
                if (const Turnover turn = output_turnover(o); turn.every > 0)
                    by_key[p.key].emplace_back(o.symbol, turn);
        return by_key;
    }();
    const auto found = table.find(capability);
    return found == table.end() ? nullptr : &found->second;
}

const Turnover* turnover_of(const Turnovers* turnovers, std::string_view symbol) {
    if (!turnovers) return nullptr;
    for (const auto& [name, turn] : *turnovers)
        if (name == symbol) return &turn;
    return nullptr;
}

// float(format(v, spec)): v written with the spec's digits and read back.
PyResult written_and_read(const PyValue& v, const std::string& spec) {
    auto text = format_value(v, spec);
    if (!text) return std::unexpected(std::move(text.error()));
    return builtin_float(new_str(std::move(*text)));
}

PyResult rounded_value(const PyValue& v, const Turnover* turn) {
    if (v.is(Tag::Bool) || v.is(Tag::Str) || v.is(Tag::Int) || v.is(Tag::BigInt)) return v;
    // The equality comes first so that isfinite only meets non-zero values; a zero of
    // any sign becomes the positive float zero.
    if (values_equal(v, int_v(0))) return float_v(0.0);
    VEL_LET(finite, math_call("isfinite", v));
    if (!truthy(finite)) return v;
    const bool bounded = turn && v.is(Tag::Float);
    // A number reduced into [0, period) comes out at the period itself only from a value a
    // hair below it (the float modulo of a tiny negative, the last rounding of a
    // conversion): it is the last double of its turn, not the next turn's 0.
    const PyValue value = bounded && turn->wraps && v.as_float() == turn->every
                              ? float_v(std::nextafter(turn->every, 0.0))
                              : v;
    VEL_LET(read, written_and_read(value, ".12g"));
    // Twelve digits that carry the value across a boundary of its own (a Julian date's
    // midnight, 24 h, 360 deg) name another day or turn: more digits, up to the double's
    // own, which always lies on its side.
    if (bounded)
        for (int digits = 13; digits <= 17 && !same_turn(read.as_float(), value.as_float(), *turn); ++digits) {
            VEL_LET(closer, written_and_read(value, "." + std::to_string(digits) + "g"));
            read = std::move(closer);
        }
    return op_add(read, float_v(0.0));
}

PyResult rounded_outputs(PyValue d, const Turnovers* turnovers) {
    VEL_LET(items, call_method(d, "items", {}));
    auto it = iter_value(items);
    if (!it) return std::unexpected(std::move(it.error()));
    std::vector<std::pair<PyValue, PyValue>> pairs;
    while (std::optional<PyValue> item = iter_next(*it)) {
        auto parts = iter_items(*item);
        if (!parts) return std::unexpected(std::move(parts.error()));
        if (parts->size() != 2) return refuse("unpack");
        const PyValue& key = (*parts)[0];
        VEL_LET(value, rounded_value((*parts)[1], key.is(Tag::Str) ? turnover_of(turnovers, key.as_str()) : nullptr));
        pairs.emplace_back(std::move((*parts)[0]), std::move(value));
    }
    return new_dict(std::move(pairs));
}

}  // namespace

PyResult round_outputs(PyValue d) { return rounded_outputs(std::move(d), nullptr); }

PyResult round_outputs(std::string_view capability, PyValue d) {
    return rounded_outputs(std::move(d), turnovers_of(capability));
}

PyResult float_within_turn(std::string_view capability, std::string_view output, const PyValue& exact) {
    VEL_LET(x, builtin_float(exact));
    const Turnover* turn = turnover_of(turnovers_of(capability), output);
    if (!turn || !x.is(Tag::Float) || !std::isfinite(x.as_float())) return x;
    // The nearest double of a value a hair before a boundary may be the boundary itself;
    // the double before it is then the one on the value's side.
    const double near = x.as_float();
    const double below = std::nextafter(near, -INFINITY);
    if (same_turn(below, near, *turn)) return x;
    VEL_LET(before, op_lt(exact, x));
    return is_true(before) ? float_v(below) : x;
}

// ---- constant slots --------------------------------------------------------------------------

namespace {

// The built slots of this thread; its destructor is the thread's exit clean-up. It is
// created by the first build, so a thread that never reads a constant registers nothing.
struct SlotCleanup {
    std::vector<ConstantSlot*> slots;
    ~SlotCleanup() {
        for (auto at = slots.rbegin(); at != slots.rend(); ++at) drop_constant_slot(**at);
    }
};

SlotCleanup& slot_cleanup() {
    static thread_local SlotCleanup cleanup;
    return cleanup;
}

}  // namespace

void drop_constant_slot(ConstantSlot& slot) {
    const std::uint8_t before = slot.state;
    slot.state = ConstantSlot::destroyed;
    if (before == ConstantSlot::alive) std::destroy_at(&slot.stored());
}

ConstantSlot* init_constant_slot(ConstantSlot& slot, PyValue (*make)()) {
    switch (slot.state) {
    case ConstantSlot::fresh:
        std::construct_at(reinterpret_cast<PyResult*>(slot.storage), make());
        slot_cleanup().slots.push_back(&slot);
        slot.state = ConstantSlot::alive;
        return &slot;
    case ConstantSlot::alive: return &slot;
    default: return nullptr;
    }
}

PyResult read_constant_slot(ConstantSlot& slot, ConstantSlot* (*init)(ConstantSlot&)) {
    ConstantSlot* built = slot.state == ConstantSlot::alive ? &slot : init(slot);
    // Procedures never run during a thread's clean-up; a read then is a defect.
    if (built == nullptr) throw AbnormalStop("a constant was read after its thread's clean-up");
    return built->stored();
}

}  // namespace vel::astro

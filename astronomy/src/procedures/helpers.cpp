// The input check every procedure starts with, the rounding every procedure ends with,
// and the per-thread slots in which the constants live.
#include "procedures/helpers.hpp"

#include "lib/lib.hpp"
#include "lib/mpmath.hpp"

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

PyResult rounded_value(const PyValue& v) {
    if (v.is(Tag::Bool) || v.is(Tag::Str) || v.is(Tag::Int) || v.is(Tag::BigInt)) return v;
    // The equality comes first so that isfinite only meets non-zero values; a zero of
    // any sign becomes the positive float zero.
    if (values_equal(v, int_v(0))) return float_v(0.0);
    VEL_LET(finite, math_call("isfinite", v));
    if (!truthy(finite)) return v;
    auto text = format_value(v, ".12g");
    if (!text) return std::unexpected(std::move(text.error()));
    VEL_LET(read, builtin_float(new_str(std::move(*text))));
    return op_add(read, float_v(0.0));
}

}  // namespace

PyResult round_outputs(PyValue d) {
    VEL_LET(items, call_method(d, "items", {}));
    auto it = iter_value(items);
    if (!it) return std::unexpected(std::move(it.error()));
    std::vector<std::pair<PyValue, PyValue>> pairs;
    while (std::optional<PyValue> item = iter_next(*it)) {
        auto parts = iter_items(*item);
        if (!parts) return std::unexpected(std::move(parts.error()));
        if (parts->size() != 2) return refuse("unpack");
        VEL_LET(value, rounded_value((*parts)[1]));
        pairs.emplace_back(std::move((*parts)[0]), std::move(value));
    }
    return new_dict(std::move(pairs));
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

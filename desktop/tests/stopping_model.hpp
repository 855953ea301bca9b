// A fixture model for the desktop's workers: "fine" answers y = 4.5, "refuse" refuses,
// "boom" stops with AbnormalStop and "oom" runs out of memory (std::bad_alloc).
#pragma once

#include "data/data.hpp"
#include "engine/engine.hpp"
#include "runtime/value.hpp"

#include <new>
#include <stdexcept>
#include <string_view>

namespace vel::desk::fixtures {

// Picks the outcome by key alone and never reads the arguments. The two throws leave by different
// exception types, so that a caller's handling of both can be tested.
inline void fixture_native(NativeOutcome& result, std::string_view key, const ArgMap&) {
    if (key == "boom") throw AbnormalStop("a container was read while it was written");
    if (key == "oom") throw std::bad_alloc();
    if (key == "refuse") {
        // A refusal is an ordinary result, not an exception: the self-test reports it as not
        // answered, with INVALID_INPUT, and not as a crash.
        result.value = NativeOutcome::Error{"x must be small"};
        return;
    }
    // Any other key ends here, "fine" among them. The answer is fixed: x = 2 gives 4.5 too,
    // whatever the pack's "y = x" says.
    result.value = NativeOutcome::Outputs{{{"y", Json::number(4.5)}}, 0.0};
}

// Each procedure is native and its output has no expression, so the value comes from
// fixture_native, whose key comparisons must match the keys here. The literal needs its own
// delimiter because the examples contain a bracket followed by a quote, which would end a plain
// raw string.
inline constexpr const char* fixture_pack = R"pack({
  "kinds": {"length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"}},
  "relations": [],
  "procedures": [
    {"key": "fine", "name": "Fine", "method": "y = x", "primary": "y", "native": true, "assumptions": [],
     "structured_example": "solve('fine', x=2)",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}],
     "outputs": [{"expr": null, "symbol": "y", "kind": "number", "meaning": "y"}]},
    {"key": "boom", "name": "Boom", "method": "y = x", "primary": "y", "native": true, "assumptions": [],
     "structured_example": "solve('boom', x=2)",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}],
     "outputs": [{"expr": null, "symbol": "y", "kind": "number", "meaning": "y"}]},
    {"key": "oom", "name": "Oom", "method": "y = x", "primary": "y", "native": true, "assumptions": [],
     "structured_example": "solve('oom', x=2)",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}],
     "outputs": [{"expr": null, "symbol": "y", "kind": "number", "meaning": "y"}]},
    {"key": "refuse", "name": "Refuse", "method": "y = x", "primary": "y", "native": true, "assumptions": [],
     "structured_example": "solve('refuse', x=2)",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}],
     "outputs": [{"expr": null, "symbol": "y", "kind": "number", "meaning": "y"}]}
  ]
})pack";

inline const Model& fixture_model() {
    // Built once, on the first call, even when threads race for it. The model is never deleted, so
    // the reference stays valid for workers still running at exit.
    static const Model& model = *[] {
        auto loaded = load_distribution(fixture_pack);
        if (!loaded) throw std::runtime_error(loaded.error());
        auto* m = new Model(std::move(*loaded));
        // The pack is text and cannot carry a function, so it is attached here, before any caller
        // gets the model.
        m->native = fixture_native;
        return m;
    }();
    return model;
}

}  // namespace vel::desk::fixtures

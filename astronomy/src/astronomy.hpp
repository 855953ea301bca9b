// The built-in astronomy model (the public face of this component): its pack, read from the document compiled into the
// program, with dispatch_native as its native entry point. It is built once per process
// on first use and shared read-only by every thread afterwards.
#pragma once

#include "engine/engine.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

namespace vel::astro {

// The process-wide model. The first call parses the embedded pack; calls made meanwhile
// on other threads wait for it; later calls cost one atomic load. When the pack does not
// load, the call stops with AbnormalStop and the next call tries again.
const Model& astronomy_model();

// Loads the embedded pack and attaches dispatch_native. Stops with AbnormalStop carrying
// "the bundled model data is valid: \"<error>\"" when the pack does not load.
Model init_astronomy_model();

// Loads a pack document as the built-in model: what init_astronomy_model does to the
// embedded document, kept apart so the fatal stop can be seen with a broken document.
Model load_builtin_model(std::string_view document);

// The model pack document compiled into the program (generated from data/pack.json at
// build time, so nothing is read from disk at run time).
std::string_view astronomy_pack_document();

// A cell that builds its model once. A failed build (the initialiser stops) leaves the
// cell empty, and the next get() runs the initialiser again. The model is read without a
// lock once built, so it stays where it is until the cell goes away.
class ModelCell {
public:
    using Init = Model (*)();
    const Model& get(Init init);

private:
    std::atomic<const Model*> built_{nullptr};
    std::mutex building_;
    std::unique_ptr<const Model> model_;
};

}  // namespace vel::astro

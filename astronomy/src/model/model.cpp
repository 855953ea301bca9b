// Registration of the built-in astronomy model.
#include "astronomy.hpp"

#include "procedures/procedures.hpp"
#include "runtime/value.hpp"

#include <mutex>
#include <string>

namespace vel::astro {

Model load_builtin_model(std::string_view document) {
    auto loaded = load_distribution(document);
    if (!loaded)
        throw AbnormalStop("the bundled model data is valid: " + debug_quoted(loaded.error()));
    loaded->native = &dispatch_native;
    return std::move(*loaded);
}

Model init_astronomy_model() { return load_builtin_model(astronomy_pack_document()); }

const Model& ModelCell::get(Init init) {
    if (const Model* model = built_.load(std::memory_order_acquire)) return *model;
    std::lock_guard lock(building_);
    if (const Model* model = built_.load(std::memory_order_relaxed)) return *model;
    // A stop inside init unwinds through here with the cell still empty and the lock
    // released, so the next caller builds afresh.
    model_ = std::make_unique<const Model>(init());
    built_.store(model_.get(), std::memory_order_release);
    return *model_;
}

const Model& astronomy_model() {
    // Never destroyed: workers may still be reading the model while the process exits.
    static ModelCell& cell = *new ModelCell;
    return cell.get(&init_astronomy_model);
}

}  // namespace vel::astro

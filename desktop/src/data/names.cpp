// The names the program goes by: the window title and the application id, made afresh on
// every call from the catalogue and the built-in model's table entry.
#include "data/data.hpp"

namespace vel::desk {

std::string window_title(const std::vector<IndexModel>& models) {
    for (const IndexModel& model : models)
        if (model.id == "astronomy") return "VELMOR " + model.display;
    return "VELMOR";
}

std::string window_title() { return window_title(catalogue()); }

std::string app_id() { return "velmor-" + std::string(builtin_models()[0].id); }

}  // namespace vel::desk

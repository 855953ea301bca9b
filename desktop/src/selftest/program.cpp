// The program's own self-test run: the built-in models with their catalogue entries and
// display documents, figures drawn as the program draws them (scale 1.0, light theme).
#include "selftest/selftest.hpp"

#include <cstdlib>

namespace vel::desk {

int program_self_test() {
    SelfTestSetup setup;
    setup.models = builtin_models();
    setup.catalogue = &catalogue();
    setup.document = [](const BuiltinModel& m) -> const ModelDoc* {
        return m.document == display_document() ? &model_doc() : nullptr;
    };
    setup.figures = [](const BuiltinModel& m, const std::string& request) {
        return request_figures(m.model, request, 1.0f, false);
    };
    setup.verbose = std::getenv("VELMOR_SELFTEST_VERBOSE") != nullptr;
    setup.threads = self_test_thread_count();
    return run_self_test(setup);
}

}  // namespace vel::desk

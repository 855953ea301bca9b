// Registration of the built-in model: one model per process, built once even when many
// threads ask at once, with the dispatcher attached; a broken pack stops abnormally with
// the error quoted, and the next request tries again.
#include "astronomy.hpp"
#include "procedures/procedures.hpp"
#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

// The model each of `threads` threads gets from get(), all let go at once.
template <class Get>
std::vector<const Model*> asked_together(int threads, Get get) {
    std::barrier start(threads);
    std::vector<const Model*> seen(threads);
    {
        std::vector<std::jthread> askers;
        for (int i = 0; i < threads; ++i)
            askers.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = &get();
            });
    }
    return seen;
}

TEST(AstronomyModel, IsOneModelWithTheDispatcherAttached) {
    const Model& model = astronomy_model();
    EXPECT_EQ(&astronomy_model(), &model);
    EXPECT_EQ(model.native, &dispatch_native);
    EXPECT_EQ(model.model, "astronomy");
    EXPECT_FALSE(model.procedures.empty());
}

TEST(AstronomyModel, ThreadsAskingTogetherGetOneModel) {
    const std::vector<const Model*> seen = asked_together(8, []() -> const Model& { return astronomy_model(); });
    for (const Model* m : seen) EXPECT_EQ(m, seen[0]);
}

TEST(AstronomyModel, EmbeddedDocumentIsTheCommittedPack) {
    std::ifstream in(VEL_ASTRONOMY_DIR "/data/pack.json", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(astronomy_pack_document(), committed);
}

// ---- the one-time cell ---------------------------------------------------------------------

// Initialisers are plain functions, as the cell takes them; they count through globals.
std::atomic<int> slow_builds{0};
Model slow_counting_init() {
    ++slow_builds;
    // Long enough that every other thread arrives while this one is still building.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return init_astronomy_model();
}

TEST(ModelCell, BuildsOnceWhileOthersWait) {
    ModelCell cell;
    slow_builds = 0;
    const std::vector<const Model*> seen =
        asked_together(6, [&]() -> const Model& { return cell.get(&slow_counting_init); });
    EXPECT_EQ(slow_builds.load(), 1);
    for (const Model* m : seen) EXPECT_EQ(m, seen[0]);
    EXPECT_EQ(seen[0]->native, &dispatch_native);
    EXPECT_EQ(&cell.get(&slow_counting_init), seen[0]);
    EXPECT_EQ(slow_builds.load(), 1);
}

int failing_builds = 0;
Model fails_the_first_time() {
    ++failing_builds;
    return load_builtin_model(failing_builds == 1 ? "{}" : astronomy_pack_document());
}

TEST(ModelCell, FailedBuildStopsAndLeavesTheCellEmptyForARetry) {
    ModelCell cell;
    failing_builds = 0;
    try {
        (void)cell.get(&fails_the_first_time);
        FAIL() << "a pack without kinds must stop the build";
    } catch (const AbnormalStop& stop) {
        EXPECT_STREQ(stop.what(), "the bundled model data is valid: \"no kinds\"");
    }
    const Model& model = cell.get(&fails_the_first_time);
    EXPECT_EQ(failing_builds, 2);
    EXPECT_EQ(model.native, &dispatch_native);
    EXPECT_EQ(&cell.get(&fails_the_first_time), &model);
    EXPECT_EQ(failing_builds, 2);
}

// ---- the fatal message ---------------------------------------------------------------------

std::string stop_message(std::string_view document) {
    try {
        (void)load_builtin_model(document);
    } catch (const AbnormalStop& stop) {
        return stop.what();
    }
    return "(no stop)";
}

TEST(BuiltinModelLoad, StopsWithTheLoadErrorQuotedAndEscaped) {
    struct Case {
        std::string_view document;
        std::string_view message;
    };
    const Case cases[] = {
        {"[]", R"(the bundled model data is valid: "no kinds")"},
        {R"({"kinds": {}})", R"(the bundled model data is valid: "no relations")"},
        // The kind name is echoed by the error, so its quote and tab must come out escaped.
        {R"({"kinds": {"a\"b\tc\\d": {"dim": ["x"]}}, "relations": []})",
         R"(the bundled model data is valid: "bad dimension of a\"b\tc\\d")"},
        {R"({"kinds": {"new\nline": {"dim": ["1/"]}}})",
         R"(the bundled model data is valid: "bad dimension of new\nline")"},
    };
    for (const Case& c : cases) EXPECT_EQ(stop_message(c.document), c.message) << c.document;
}

TEST(BuiltinModelLoad, JsonFaultKeepsTheReadersPosition) {
    const std::string message = stop_message("{\"kinds\": ");
    EXPECT_TRUE(message.starts_with("the bundled model data is valid: \"")) << message;
    EXPECT_NE(message.find(" at line 1 column "), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("\"")) << message;
}

}  // namespace
}  // namespace vel::astro

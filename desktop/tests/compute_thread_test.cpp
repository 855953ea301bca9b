// The compute thread: one message per computation, figures only for a solved one, and an
// abnormal stop turned into the fixed internal error without figures.
#include "compute/workers.hpp"

#include "stopping_model.hpp"

#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

namespace vel::desk {
namespace {

const BuiltinModel throwing_entry{"fixture", &fixtures::fixture_model, ""};

CapabilityForm form_of(std::string key) {
    CapabilityForm form;
    form.key = std::move(key);
    FormField x;
    x.symbol = "x";
    x.value = "2";
    x.input_type = "number";
    form.fields.push_back(x);
    return form;
}

Computed run(const BuiltinModel& entry, CapabilityForm form, std::uint64_t number, bool dark = false) {
    ResultReceiver receiver;
    std::atomic<int> repaints{0};
    ComputeJob job{std::move(form), &entry, number, dark, receiver.sender(), [&] { ++repaints; }};
    std::thread([job = std::move(job)]() mutable { compute_thread(std::move(job)); }).join();
    EXPECT_EQ(repaints, 1);
    auto message = receiver.try_receive();
    EXPECT_TRUE(message);
    EXPECT_FALSE(receiver.try_receive());
    return message ? std::get<Computed>(std::move(*message)) : Computed{};
}

TEST(ComputeThread, AbnormalStopsBecomeTheFixedInternalError) {
    for (const char* key : {"boom", "oom"}) {
        const Computed c = run(throwing_entry, form_of(key), 3);
        EXPECT_EQ(c.job, 3u);
        EXPECT_EQ(c.result.outcome, "INTERNAL_ERROR") << key;
        EXPECT_EQ(c.result.message, "This computation stopped unexpectedly. Try other inputs.");
        EXPECT_FALSE(c.result.solved);
        EXPECT_TRUE(c.result.rows.empty());
        EXPECT_EQ(c.result.request, "");
        EXPECT_EQ(c.result.elapsed_ms, 0);
        EXPECT_TRUE(c.figures.empty());
    }
}

TEST(ComputeThread, UnsolvedComputationHasNoFigures) {
    const Computed c = run(throwing_entry, form_of("refuse"), 4);
    EXPECT_EQ(c.result.outcome, "INVALID_INPUT");
    EXPECT_TRUE(c.figures.empty());
}

TEST(ComputeThread, SolvedComputationComesWithItsFigures) {
    const Computed c = run(builtin_models()[0], *example_inputs("absolute_magnitude"), 9, true);
    EXPECT_TRUE(c.result.solved);
    EXPECT_TRUE(c.dark);
    ASSERT_FALSE(c.figures.empty());
    for (const FigureImage& f : c.figures) {
        ASSERT_TRUE(f.image) << f.slug;
        EXPECT_EQ(f.image->width, 1040u);
        EXPECT_EQ(f.image->height, 680u);
    }
}

TEST(ComputeThread, ClosedChannelDropsTheMessage) {
    auto receiver = std::make_unique<ResultReceiver>();
    ComputeJob job{form_of("refuse"), &throwing_entry, 1, false, receiver->sender(), nullptr};
    receiver.reset();
    compute_thread(std::move(job));  // nothing to see, nothing to fail
}

}  // namespace
}  // namespace vel::desk

// The compute thread: one message per computation, figures only for a solved one, and an
// abnormal stop turned into the fixed internal error without figures.
#include "compute/workers.hpp"

#include "stopping_model.hpp"

#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its heap hands out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

// What the allocator hands out now: the sanitizer's own heap in a sanitizer build, else
// the C library's small blocks and mapped ones.
std::size_t allocated_bytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Runs one job on a thread of its own, so that the thread's own caches go with it, and
// tells how often it asked for a repaint.
int run_on_a_thread(const BuiltinModel& entry, CapabilityForm form, const ResultSender& sender) {
    std::atomic<int> repaints{0};
    ComputeJob job{std::move(form), &entry, 1, false, sender, [&] { ++repaints; }};
    std::thread([&job] { compute_thread(std::move(job)); }).join();
    return repaints;
}

TEST(ComputeThread, ClosedChannelDropsTheMessage) {
    // The window closed while computations ran: their senders outlive its receiver.
    auto receiver = std::make_unique<ResultReceiver>();
    const ResultSender sender = receiver->sender();
    receiver.reset();
    // A refusal and an abnormal stop run to their end and ask for their repaint.
    EXPECT_EQ(run_on_a_thread(throwing_entry, form_of("refuse"), sender), 1);
    EXPECT_EQ(run_on_a_thread(throwing_entry, form_of("boom"), sender), 1);
    // A solved answer with its figures, once to build what is built on first use.
    const auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    EXPECT_EQ(run_on_a_thread(builtin_models()[0], *form, sender), 1);
    const std::size_t before = allocated_bytes();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_on_a_thread(builtin_models()[0], *form, sender), 1);
    // Nothing is kept for a receiver that is gone: a kept answer would hold its figures'
    // pixels, 1040 x 680 x 4 bytes each.
    EXPECT_LT(allocated_bytes(), before + 1'000'000);
    EXPECT_FALSE(sender.send(Computed{}));
}

}  // namespace
}  // namespace vel::desk

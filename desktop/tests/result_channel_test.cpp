// The result channel and the re-figure and warm-up threads.
#include "compute/workers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vel::desk {
namespace {

// The square starts at 0,0, so the first pixel of the drawn raster lies inside it and shows how
// its grey was recoloured. The picture is 520 wide, and the re-figure test expects 1040 pixels,
// two per unit.
constexpr const char* figure_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340"><rect x="0" y="0" width="50" height="50" fill="#85828f"/></svg>)";

TEST(ResultChannel, ManySendersOneReceiverInOrder) {
    ResultReceiver receiver;
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([sender = receiver.sender(), t] {
            // The job number carries both the sender and the position: sender 2's message 7 goes
            // out as 207, and the receiving side gets 207 / 100 = 2 and 207 % 100 = 7 back. This
            // holds only while a sender sends at most 100 messages.
            for (std::uint64_t i = 0; i < 50; ++i) EXPECT_TRUE(sender.send(Refigured{{}, t * 100 + i, false}));
        });
    // try_receive gives nothing when the channel is empty, and the loop below ends there. Draining
    // before the senders have finished could therefore stop early and miss messages.
    for (auto& s : senders) s.join();
    // Each sender's messages arrive exactly once each and in the order they were sent,
    // whatever the interleaving between senders.
    std::vector<std::vector<std::uint64_t>> received(4);
    std::size_t n = 0;
    while (auto m = receiver.try_receive()) {
        const auto& r = std::get<Refigured>(*m);
        ASSERT_LT(r.job / 100, 4u) << r.job;
        received[r.job / 100].push_back(r.job % 100);
        ++n;
    }
    std::vector<std::uint64_t> sent(50);
    for (std::uint64_t i = 0; i < 50; ++i) sent[i] = i;
    for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(received[t], sent) << "sender " << t;
    EXPECT_EQ(n, 200u);
    EXPECT_FALSE(receiver.try_receive());
}

TEST(ResultChannel, SendingAfterTheReceiverIsGoneIsDropped) {
    auto receiver = std::make_unique<ResultReceiver>();
    const ResultSender sender = receiver->sender();
    EXPECT_TRUE(sender.send(Computed{}));
    receiver.reset();
    EXPECT_FALSE(sender.send(Computed{}));
}

TEST(RefigureThread, RedrawsEveryFigureForTheNewTheme) {
    ResultReceiver receiver;
    std::atomic<int> repaints{0};
    RefigureJob job;
    job.sender = receiver.sender();
    job.repaint = [&] { ++repaints; };
    job.job = 7;
    job.dark = true;
    job.figures.resize(2);
    job.figures[0].slug = "a";
    job.figures[0].svg = figure_svg;
    // Both figures start with a non-null image, so the null expected for "b" shows that a failed
    // drawing does not hand the old picture on.
    job.figures[0].image = std::make_shared<FigureRaster>();
    job.figures[1].slug = "b";
    job.figures[1].svg = "not svg";
    job.figures[1].image = std::make_shared<FigureRaster>();
    refigure_thread(std::move(job));
    // refigure_thread is called directly, so its work is over here: one repaint and one message
    // for the whole job of two figures.
    EXPECT_EQ(repaints, 1);
    auto message = receiver.try_receive();
    ASSERT_TRUE(message);
    const Refigured& r = std::get<Refigured>(*message);
    EXPECT_EQ(r.job, 7u);
    EXPECT_TRUE(r.dark);
    ASSERT_EQ(r.figures.size(), 2u);
    EXPECT_EQ(r.figures[0].slug, "a");
    ASSERT_TRUE(r.figures[0].image);
    EXPECT_EQ(r.figures[0].image->width, 1040u);
    EXPECT_EQ(r.figures[0].image->pixels[0], 0xb4);  // the dark theme's grey
    EXPECT_EQ(r.figures[1].slug, "b");
    EXPECT_FALSE(r.figures[1].image);
}

TEST(WarmUp, BuildsTheModelAndTheQuestionIndex) {
    // A detached worker cannot be joined, so the flag is atomic and the test polls it up to a
    // deadline.
    std::atomic<bool> done{false};
    ASSERT_TRUE(start_detached_worker([&] {
        warm_up();
        done = true;
    }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace vel::desk

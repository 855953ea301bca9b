// Worker threads: a 64 MiB stack, what escapes a body, detached workers.
#include "compute/compute.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <thread>

namespace vel::desk {
namespace {

std::size_t own_stack_size() {
    pthread_attr_t attr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

TEST(WorkerThread, RunsWithAWorkerStack) {
    std::size_t seen = 0;
    auto thread = WorkerThread::start([&] { seen = own_stack_size(); });
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->join(), nullptr);
    EXPECT_GE(seen, worker_stack_bytes);
    EXPECT_EQ(run_with_worker_stack([] { return static_cast<int>(own_stack_size() >> 20); }), 64);
}

TEST(WorkerThread, WhatEscapesIsKeptForJoin) {
    auto thread = WorkerThread::start([] { throw std::runtime_error("escaped"); });
    ASSERT_TRUE(thread);
    std::exception_ptr e = thread->join();
    ASSERT_TRUE(e);
    EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
    EXPECT_THROW(run_with_worker_stack([]() -> int { throw std::logic_error("again"); }), std::logic_error);
}

// Counted by a detached worker's thread-local object as its thread ends: the body returned
// to the trampoline and the thread finished normally.
std::atomic<int> detached_threads_ended{0};
struct ThreadEnd {
    ~ThreadEnd() { ++detached_threads_ended; }
};

TEST(WorkerThread, DetachedWorkersRunAndEndQuietly) {
    // Shared with the workers, which may outlive this test if it fails.
    struct Seen {
        std::atomic<int> ran{0};
        std::atomic<bool> unwound{false};
        std::atomic<bool> later{false};
    };
    const auto seen = std::make_shared<Seen>();
    const int ended_before = detached_threads_ended;
    ASSERT_TRUE(start_detached_worker([seen] {
        thread_local ThreadEnd end;
        seen->ran = 1;
    }));
    ASSERT_TRUE(start_detached_worker([seen] {
        thread_local ThreadEnd end;
        while (seen->ran.load() == 0) std::this_thread::yield();
        struct Unwinding {
            Seen& seen;
            // Runs only while the exception below travels to a handler: one that nobody
            // catches ends the process before anything is unwound.
            ~Unwinding() { seen.unwound = std::uncaught_exceptions() > 0; }
        } guard{*seen};
        seen->ran = 2;
        throw std::runtime_error("nobody is told");
    }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (detached_threads_ended < ended_before + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(seen->ran, 2);
    EXPECT_TRUE(seen->unwound);             // the throw happened and was caught
    EXPECT_EQ(detached_threads_ended, ended_before + 2);  // and both threads ended normally after it
    // The process carries on: a further detached worker still starts and runs.
    ASSERT_TRUE(start_detached_worker([seen] { seen->later = true; }));
    const auto later_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen->later && std::chrono::steady_clock::now() < later_deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(seen->later);
}

}  // namespace
}  // namespace vel::desk

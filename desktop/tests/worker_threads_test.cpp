// Worker threads: a 64 MiB stack, what escapes a body, detached workers.
#include "compute/compute.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST(WorkerThread, DetachedWorkersRunAndEndQuietly) {
    std::atomic<int> done{0};
    ASSERT_TRUE(start_detached_worker([&] { done = 1; }));
    ASSERT_TRUE(start_detached_worker([&] {
        while (done.load() == 0) std::this_thread::yield();
        done = 2;
        throw std::runtime_error("nobody is told");
    }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done != 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace vel::desk

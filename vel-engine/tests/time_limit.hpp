// Time limits for work that a bound keeps short. The tests assert the bound's own error;
// a limit only catches a bound that trips too late or work that grows past what the bound
// allows. It counts the processor time of the calling thread, not the wall clock, so a busy
// machine does not trip it, and it is stretched tenfold on the sanitizer build (the
// compiler marks it with __SANITIZE_ADDRESS__), where the same work runs about that much
// slower.
#pragma once

#include <chrono>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define VEL_TEST_TIME_FACTOR 10
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEL_TEST_TIME_FACTOR 10
#endif
#endif
#ifndef VEL_TEST_TIME_FACTOR
#define VEL_TEST_TIME_FACTOR 1
#endif

namespace vel::test {

// The processor time this thread has used since the timer was made.
class ThreadTimer {
public:
    ThreadTimer() : start_(now()) {}
    std::chrono::nanoseconds elapsed() const { return now() - start_; }

private:
    static std::chrono::nanoseconds now() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
    std::chrono::nanoseconds start_;
};

// A limit measured on the plain build, stretched for the build at hand.
constexpr std::chrono::nanoseconds time_limit(std::chrono::nanoseconds plain) { return plain * VEL_TEST_TIME_FACTOR; }

}  // namespace vel::test

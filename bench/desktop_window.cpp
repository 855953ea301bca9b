// The window's own costs, in one process under a virtual X display (Mesa's llvmpipe):
// - from main's entry to the first presented frame, against 300 ms;
// - with astronomy/absolute_magnitude open: from the worker's wake-up after its send to the
//   presented frame showing the answer, against one 60 Hz frame (16.7 ms; a lost wake-up
//   shows here), and from make_app to that frame, against 300 ms;
// - the median CPU time of one redraw of that page (update and render), against 16.7 ms,
//   goal at most 0.5;
// - the resident memory (VmRSS) with that page at rest, against 140 MB.
// Without a display the benchmark runs itself again under xvfb-run.
#include "app/window_run.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// VmRSS of this process in kB; 0 when it cannot be read.
long resident_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

struct Timings {
    Clock::time_point main_entry, app_start, first_frame, wake, answer_frame, second_answer_frame;
    bool have_first = false, have_answer = false, have_second = false;
    std::vector<double> redraws;
    double last_cpu = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Timings t;
    t.main_entry = Clock::now();
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == 0) && std::getenv("VELMOR_BENCH_IN_XVFB") == nullptr) {
        ::setenv("VELMOR_BENCH_IN_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1600x1000x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("xvfb-run", args.data());
        std::fprintf(stderr, "desktop_window: xvfb-run not found (scripts/setup installs xvfb)\n");
        return 1;
    }
    constexpr int redraw_count = 120;
    long rss_kb = 0;
    vel::desk::FrameObserver observer;
    observer.keep_running = true;
    observer.on_start = [&] { t.app_start = Clock::now(); };
    // The wake-up is timed on a second computation, started once the first answer is on
    // screen: the first one answers while the window is still making its first frame.
    observer.on_wake = [&] {
        if (t.have_answer && !t.have_second) t.wake = Clock::now();
    };
    observer.on_frame = [&](vel::desk::AppState& app) {
        const Clock::time_point now = Clock::now();
        if (!t.have_first) {
            t.have_first = true;
            t.first_frame = now;
        }
        const vel::desk::CapabilityView* view = app.capability();
        if (!t.have_answer) {
            if (view != nullptr && view->result) {
                t.have_answer = true;
                t.answer_frame = now;
                vel::desk::start_compute(app);
            }
            return vel::desk::ObserverWish::nothing;
        }
        if (!t.have_second) {
            if (view != nullptr && !view->computing) {
                t.have_second = true;
                t.second_answer_frame = now;
                t.last_cpu = thread_cpu_ms();
            }
            return vel::desk::ObserverWish::nothing;
        }
        const double cpu = thread_cpu_ms();
        t.redraws.push_back(cpu - t.last_cpu);
        t.last_cpu = cpu;
        if (static_cast<int>(t.redraws.size()) < redraw_count) return vel::desk::ObserverWish::another_frame;
        // The page has been drawn again and again and nothing is computing: the memory the
        // window holds at rest with a capability page open.
        rss_kb = resident_kb();
        return vel::desk::ObserverWish::stop;
    };
    const int status = vel::desk::run_with_worker_stack([&] {
        return vel::desk::run_window({"astronomy/absolute_magnitude", std::nullopt, std::nullopt}, &observer);
    });
    if (status != 0 || !t.have_answer || t.redraws.empty()) {
        std::fprintf(stderr, "desktop_window: the window did not show the answer (status %d)\n", status);
        return 1;
    }
    if (rss_kb == 0) {
        std::fprintf(stderr, "desktop_window: no VmRSS in /proc/self/status\n");
        return 1;
    }
    if (std::getenv("VELMOR_BENCH_DETAIL"))
        std::printf("main to make_app %.1f, make_app to first frame %.1f, make_app to wake %.1f ms\n",
                    ms(t.app_start - t.main_entry), ms(t.first_frame - t.app_start), ms(t.wake - t.app_start));
    std::sort(t.redraws.begin(), t.redraws.end());
    const double redraw = t.redraws[t.redraws.size() / 2];
    const double start = ms(t.first_frame - t.main_entry);
    const double wake = ms(t.second_answer_frame - t.wake);
    const double app_to_answer = ms(t.answer_frame - t.app_start);
    std::printf("%-34s %10s %10s %8s  %s\n", "measure", "ms here", "ms budget", "ratio", "goal");
    std::printf("%-34s %10.2f %10.1f %8.3f  at most 1\n", "main to first frame", start, 300.0, start / 300.0);
    std::printf("%-34s %10.2f %10.1f %8.3f  at most 1\n", "worker wake-up to answer frame", wake, 16.7, wake / 16.7);
    std::printf("%-34s %10.2f %10.1f %8.3f  at most 1\n", "make_app to answer frame", app_to_answer, 300.0,
                app_to_answer / 300.0);
    std::printf("%-34s %10.3f %10.1f %8.3f  at most 0.5 (median of %zu)\n", "redraw of the page (CPU)", redraw, 16.7,
                redraw / 16.7, t.redraws.size());
    const double rss_mb = static_cast<double>(rss_kb) / 1024.0;
    std::printf("%-34s %10.1f %10.1f %8.3f  at most 1 (MB, VmRSS)\n", "resident memory at rest", rss_mb, 140.0,
                rss_mb / 140.0);
    return 0;
}

// Opening the window and running its event loop.
#pragma once

#include "app/window.hpp"

#include <functional>

namespace vel::desk {

// Watches the loop from outside (the benchmark); the program passes none.
enum class ObserverWish { nothing, another_frame, stop };
struct FrameObserver {
    std::function<void()> on_start;                   // before the app is made
    std::function<void(AppState&)> on_app;            // the app is made
    std::function<void()> on_wake;                    // a worker asked for a repaint (on its thread)
    std::function<ObserverWish(AppState&)> on_frame;  // a frame was presented
    bool keep_running = false;  // return from run_window instead of ending the process
};

// Opens the window and runs until it is closed: 0, or 1 with the message on standard
// error when the window or its GL context cannot be made. Without an observer that keeps
// the process, the process ends when the window closes.
int run_window(const StartOptions& options, const FrameObserver* observer = nullptr);

}  // namespace vel::desk

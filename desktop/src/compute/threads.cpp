// Worker threads with a chosen stack: std::thread cannot set one, so they are POSIX
// threads. Nothing may escape a thread's body (it would end the process): the trampoline
// keeps it for whoever joins, or drops it for a detached thread.
#include "compute/compute.hpp"

#include <pthread.h>

namespace vel::desk {

struct WorkerThread::State {
    std::function<void()> body;
    std::exception_ptr escaped;
    pthread_t thread{};
    bool joinable = false;
    bool detached = false;
};

namespace {

void* trampoline(void* raw) {
    // The thread owns one reference to its state for as long as it runs.
    auto* held = static_cast<std::shared_ptr<WorkerThread::State>*>(raw);
    std::shared_ptr<WorkerThread::State> state = std::move(*held);
    delete held;
    try {
        state->body();
    } catch (...) {
        if (!state->detached) state->escaped = std::current_exception();
    }
    state->body = nullptr;
    return nullptr;
}

bool launch(const std::shared_ptr<WorkerThread::State>& state, bool detached) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    bool ok = pthread_attr_setstacksize(&attr, worker_stack_bytes) == 0;
    if (ok && detached) ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
    state->detached = detached;
    auto* held = new std::shared_ptr<WorkerThread::State>(state);
    if (ok) ok = pthread_create(&state->thread, &attr, trampoline, held) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
        delete held;
        return false;
    }
    state->joinable = !detached;
    return true;
}

}  // namespace

std::unique_ptr<WorkerThread> WorkerThread::start(std::function<void()> body) {
    auto state = std::make_shared<State>();
    state->body = std::move(body);
    if (!launch(state, false)) return nullptr;
    return std::unique_ptr<WorkerThread>(new WorkerThread(std::move(state)));
}

std::exception_ptr WorkerThread::join() {
    if (state_->joinable) {
        pthread_join(state_->thread, nullptr);
        state_->joinable = false;
    }
    return state_->escaped;
}

WorkerThread::~WorkerThread() { join(); }

bool start_detached_worker(std::function<void()> body) {
    auto state = std::make_shared<WorkerThread::State>();
    state->body = std::move(body);
    return launch(state, true);
}

int run_with_worker_stack(const std::function<int()>& body) {
    int status = 0;
    std::unique_ptr<WorkerThread> thread = WorkerThread::start([&] { status = body(); });
    if (!thread) return body();  // no thread to be had: the caller's own stack must do
    if (std::exception_ptr escaped = thread->join()) std::rethrow_exception(escaped);
    return status;
}

}  // namespace vel::desk

// The self-test's worker phase. Work is divided by model: each worker takes the next model
// position and runs its capabilities one after the other in catalogue order, with the same
// form, compute bridge and figure request as the window. A capability that stops
// abnormally is counted and the run goes on.
#include "selftest/selftest.hpp"

#include "runtime/value.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sched.h>

namespace vel::desk {
namespace {

// What the workers have in common. `setup` is only read, `next_model` hands out work without a
// lock, and `lock` guards `rows`.
struct Shared {
    explicit Shared(const SelfTestSetup& s) : setup(s) {}
    const SelfTestSetup& setup;
    std::atomic<std::size_t> next_model{0};
    std::mutex lock;
    std::vector<SelfTestRow> rows;
};

double ms_since(std::chrono::steady_clock::time_point start) {
    const auto now = std::chrono::steady_clock::now();
    return now < start ? 0.0 : std::chrono::duration<double, std::milli>(now - start).count();
}

const IndexModel* catalogue_entry(const SelfTestSetup& setup, std::string_view id) {
    if (setup.catalogue == nullptr) return nullptr;
    for (const IndexModel& m : *setup.catalogue)
        if (m.id == id) return &m;
    return nullptr;
}

// Each call ends in exactly one of three ways: solved, not answered or crashed. It writes only to
// the worker's own row, so no lock is needed.
void run_capability(Shared& shared, const BuiltinModel& entry, const ModelDoc* doc, const std::string& key,
                    SelfTestRow& row) {
    const SelfTestSetup& setup = shared.setup;
    row.capabilities += 1;
    const std::string label = std::string(entry.id) + "/" + key;
    const auto start = std::chrono::steady_clock::now();

    // Starts as `stopped` and changes only when the work gets through, so an exception from any
    // step, figures included, leaves the capability counted as crashed. The catch blocks then only
    // have to log.
    enum class Outcome { stopped, no_form, computed } outcome = Outcome::stopped;
    ComputeResult result;
    std::vector<FigureImage> figures;
    try {
        const CapData* cap = nullptr;
        if (doc != nullptr)
            if (auto it = doc->caps.find(key); it != doc->caps.end()) cap = &it->second;
        const std::optional<CapabilityForm> form = example_inputs(entry.model(), cap, key);
        if (!form) outcome = Outcome::no_form;
        else {
            result = compute_request(entry, *form);
            // Figures are drawn only for a solved result, from the request that the computation
            // returned.
            if (result.solved && setup.figures) figures = setup.figures(entry, result.request);
            outcome = Outcome::computed;
        }
    } catch (const std::exception& stop) {
        if (setup.verbose) std::fprintf(setup.err, "%s: %s\n", label.c_str(), stop.what());
    } catch (...) {
        if (setup.verbose) std::fprintf(setup.err, "%s: stopped\n", label.c_str());
    }

    // Covers form, computation and figures, and is taken for stopped capabilities too, so the
    // slowest one may be a crash.
    const double t = ms_since(start);
    if (t > row.slowest_ms) {
        row.slowest_ms = t;
        row.slowest = label;
    }
    switch (outcome) {
        case Outcome::stopped: row.crashed.push_back(label); return;
        case Outcome::no_form: row.not_answered.push_back(label + ": not in the model's data"); return;
        case Outcome::computed: break;
    }
    if (result.solved) {
        row.solved += 1;
        if (result.explanation) row.explained += 1;
    } else row.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
    if (!figures.empty()) {
        row.capabilities_with_figures += 1;
        for (const FigureImage& figure : figures) {
            // Counted whether or not it has an image; one without is also listed by label and
            // slug, which fails the run.
            row.figures += 1;
            if (!figure.image) row.figures_not_drawn.push_back(label + "#" + figure.slug);
        }
    }
}

void self_test_worker(Shared& shared) {
    const SelfTestSetup& setup = shared.setup;
    while (true) {
        // `fetch_add` gives each position to one worker only. Each worker goes one step past the
        // end before it returns, so the counter finishes above the number of models.
        const std::size_t i = shared.next_model.fetch_add(1);
        if (i >= setup.models.size()) return;
        const BuiltinModel& entry = setup.models[i];
        if (setup.verbose) std::fprintf(setup.err, "start %.*s\n", static_cast<int>(entry.id.size()), entry.id.data());

        SelfTestRow row;
        row.model = i;
        const auto start = std::chrono::steady_clock::now();
        // A model without a catalogue entry still gets a row, with zero capabilities; the report
        // turns that into a failure instead of leaving the model out unnoticed.
        if (const IndexModel* listed = catalogue_entry(setup, entry.id)) {
            const ModelDoc* doc = setup.document ? setup.document(entry) : nullptr;
            for (const IndexTopic& topic : listed->topics)
                for (const CapabilityRow& cap : topic.caps) run_capability(shared, entry, doc, cap.id, row);
            row.ms = ms_since(start);
        }
        // The row is complete by now, so the lock is held just for the move into the shared list.
        std::lock_guard guard(shared.lock);
        shared.rows.push_back(std::move(row));
    }
}

}  // namespace

unsigned self_test_thread_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Asks which processors this process may use, which can be fewer than the machine has. 3
    // allowed give 3 threads and 32 give 8; when the question fails the answer is 2.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;
    const int count = CPU_COUNT(&set);
    if (count <= 0) return 2;
    return static_cast<unsigned>(std::min(count, 8));
}

int run_self_test(const SelfTestSetup& setup) {
    const auto start = std::chrono::steady_clock::now();
    const std::string title = setup.catalogue != nullptr ? window_title(*setup.catalogue) : std::string("VELMOR");
    std::fprintf(setup.out, "%s 1.2.0 self-test: %zu models\n", title.c_str(), setup.models.size());
    std::fflush(setup.out);

    // Lives on this stack frame while the workers hold a reference to it, so every way out of this
    // function must join them first.
    Shared shared{setup};
    std::vector<std::unique_ptr<WorkerThread>> workers;
    for (unsigned i = 0; i < setup.threads; ++i) {
        auto worker = WorkerThread::start([&shared] { self_test_worker(shared); });
        if (!worker) {
            // The threads already started work through the remaining models before `join` returns;
            // only then may the exception unwind `shared`.
            for (auto& w : workers) w->join();
            throw AbnormalStop("a self-test thread starts");
        }
        workers.push_back(std::move(worker));
    }
    std::exception_ptr escaped;
    // Joins all workers even after one reports an exception; the first in start order is kept and
    // rethrown once none is running.
    for (auto& w : workers)
        if (std::exception_ptr e = w->join(); e && !escaped) escaped = e;
    if (escaped) std::rethrow_exception(escaped);

    // With the workers joined, nobody else touches the rows and the lock is no longer needed.
    std::vector<SelfTestRow> rows = std::move(shared.rows);
    // Rows arrive in the order the models finished, which varies between runs; sorting by position
    // gives a repeatable table.
    std::ranges::stable_sort(rows, {}, &SelfTestRow::model);
    return self_test_report(rows, setup.threads, start, setup);
}

}  // namespace vel::desk

// The question reader inside a UI frame: every documented question, check and worked
// question of the built-in model through ask_question, and the longest question the
// reader accepts. The budget is the frame: the median question under 1 ms (a sixteenth
// of a 60 Hz frame), the slowest (with its one solve) under 16.7 ms. For each question
// that solves, the cost is also printed against compute_json of the request it sends.
#include "cpython.hpp"

#include "ask/ask.hpp"
#include "astronomy.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vel;

// Both budgets are in nanoseconds, the unit time_ns returns. They enter only the printed ratios,
// so a missed budget does not change the exit code.
constexpr double median_budget_ns = 1.0e6;
constexpr double frame_budget_ns = 16.7e6;

// Gathers the texts in a fixed order: each form's question, then its checks, then the display
// file's. Duplicates are kept, so a text present in two places is timed twice and counts twice in
// the median.
std::vector<std::string> questions() {
    std::vector<std::string> out;
    for (const Json& form : astro::astronomy_model().forms) {
        if (const Json* q = form.find("q"); q && q->is_string()) out.push_back(q->as_string());
        if (const Json* checks = form.find("checks"); checks && checks->is_array())
            for (const Json& check : checks->items())
                if (const Json* q = check.find("q"); q && q->is_string()) out.push_back(q->as_string());
    }
    std::ifstream in(std::string(VEL_SOURCE_DIR) + "/desktop/data/display.json");
    std::stringstream text;
    text << in.rdbuf();
    // The parsed document lives until the end of this whole if statement, so the loops below can
    // copy strings out of it. A display file that does not parse adds nothing, and the questions
    // from the forms are still returned.
    if (auto display = parse_json(text.str()))
        if (const Json* caps = display->find("caps"); caps && caps->is_object())
            for (const auto& [key, cap] : caps->members())
                if (const Json* q = cap.find("question"); q && q->is_string()) out.push_back(q->as_string());
    return out;
}

// 2000 characters, 399 tokens: numbers with units and a few words.
std::string longest_question() {
    std::string q = "What is the absolute magnitude with";
    // Counts the six words of the opening; each " 12.5 pc" then counts as two more. That gives 196
    // rounds of 8 characters, taking the 35-character opening to 1603, and blanks fill the rest to
    // 2000.
    std::size_t tokens = 6;
    while (tokens + 2 <= 399) {
        q += " 12.5 pc";
        tokens += 2;
    }
    while (q.size() < 2000) q += ' ';
    // The padding already stops at exactly 2000, so this cuts something off only if the words
    // themselves grow past that length.
    return q.substr(0, 2000);
}

// Returns the mean over the repeats, from one pair of clock readings around them all. The repeats
// must be at least 1, since the total is divided by them.
double time_ns(const std::function<void()>& f, int repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / repeats;
}

void BM_ask_every_question(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; being
    // static, the list is built once and outside the timed loop.
    static const std::vector<std::string> qs = questions();
    const Model& model = astro::astronomy_model();
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the list, so the reported time is a mean over questions. The modulo needs
        // a list that is not empty.
        AskReply reply = ask_question(model, qs[i++ % qs.size()]);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_ask_longest_question(benchmark::State& state) {
    static const std::string q = longest_question();
    const Model& model = astro::astronomy_model();
    for (auto _ : state) {
        AskReply reply = ask_question(model, q);
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK(BM_ask_every_question);
BENCHMARK(BM_ask_longest_question);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Model& model = astro::astronomy_model();
    // The reply is dropped: this call is here so that first-use work is not charged to a timed
    // question.
    ask_question(model, "warm the index");
    load_english_dictionary();  // as the window does on its warm-up thread
    vel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::vector<std::string> qs = questions();
    std::vector<double> times;
    double slowest = 0.0;
    std::string slowest_q;
    std::printf("\n%-70s %10s %10s %8s\n", "solved question", "ask ns", "compute ns", "ratio");
    for (const std::string& q : qs) {
        AskReply reply;
        // Each of the five runs overwrites the reply, and the last one is inspected below.
        const double ns = time_ns([&] { reply = ask_question(model, q); }, 5);
        // Recorded before the filter below, so questions that do not solve still count in the
        // median and the slowest, though they get no row.
        times.push_back(ns);
        if (ns > slowest) {
            slowest = ns;
            slowest_q = q;
        }
        const Json* outcome = reply.find("outcome");
        const Json* request = reply.find("request");
        if (!outcome || !request || !outcome->is_string() || outcome->as_string() != "SOLVED") continue;
        const std::string request_text = write_json(*request);
        // The request is written to text before the clock starts, and five runs are averaged as
        // for the question, so the two means compare directly: 300000 ns against 200000 ns prints
        // 1.50.
        const double compute = time_ns([&] { benchmark::DoNotOptimize(compute_json(model, request_text)); }, 5);
        std::printf("%-70.70s %10.0f %10.0f %8.2f\n", q.c_str(), ns, compute, ns / compute);
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper of the two middle values: of four times, index 2,
    // the third smallest.
    const double median = times.empty() ? 0.0 : times[times.size() / 2];
    // Kept out of the list of times, so this artificial question shifts neither the median nor the
    // slowest.
    const double longest = time_ns([&] { benchmark::DoNotOptimize(ask_question(model, longest_question())); }, 5);

    // The ratio is budget over measurement, so larger is better: a median of 250000 ns against
    // 1000000 prints 4.00.
    std::printf("\n%-34s %12s %12s %8s  (goal: ratio at least 1)\n", "measure", "ns here", "ns budget", "ratio");
    std::printf("%-34s %12.0f %12.0f %8.2f\n", "median question", median, median_budget_ns, median_budget_ns / median);
    std::printf("%-34s %12.0f %12.0f %8.2f\n", "slowest question", slowest, frame_budget_ns, frame_budget_ns / slowest);
    std::printf("%-34s %12.0f %12.0f %8.2f\n", "2000 characters, 399 tokens", longest, frame_budget_ns,
                frame_budget_ns / longest);
    std::printf("questions: %zu; slowest: %s\n", qs.size(), slowest_q.c_str());
    benchmark::Shutdown();
    return 0;
}

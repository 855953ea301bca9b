// The compute bridge: a capability's form becomes a request text for the engine's JSON
// compute entry, and the reply becomes the answer record the answer card shows (values
// with labels, heading, assumptions, the filled explanation, the engine's time).
//
// Everything here runs on the calling worker thread; nothing is kept between calls.
#pragma once

#include "data/data.hpp"
#include "raster/raster.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk {

// One shown value of an answer.
struct ResultRow {
    std::string symbol;
    std::string label;  // the input's or output's meaning; empty when neither is known
    std::string shown;  // for reading
    std::string exact;  // every digit, for copying
    std::string unit;   // empty for "1" and for none
};

// The desktop's answer record.
struct ComputeResult {
    std::string outcome;  // "INTERNAL_ERROR" when the reply has none
    std::string message;
    std::vector<ResultRow> rows;  // only when solved, in the reply's order (the pack's)
    // The symbol of the reply's value: the capability's primary result, or the target asked
    // for. Only when solved; empty when the reply names none.
    std::string primary;
    std::string heading;          // "{name}: {equation}", or the name alone
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0;  // the engine entry's wall-clock time
    bool solved = false;
    std::string request;  // the request text computed; the figure request sends it again
};

// Computes a form on the calling thread through the engine's compute entry. Never fails:
// every engine outcome, malformed replies included, becomes a result.
ComputeResult compute_request(const BuiltinModel& entry, std::string_view key, std::span<const FormField> form,
                              const std::optional<std::string>& target);
ComputeResult compute_request(const BuiltinModel& entry, const CapabilityForm& form);

// The two halves of the bridge, for whoever needs one without the other.
//
// The compact request {"key", "inputs", "target"}: each sent row's trimmed value, with its
// trimmed unit after one blank when its kind has a unit; a unit typed in the value itself
// (typed_unit), or any other text after a number's digits, is sent as typed and the unit
// box is left out. `explanation_inputs` receives
// {symbol: {"value": typed value, "unit": text}} for the same rows. With the capability's
// procedure, a pure number typed with a unit goes into the explanation alone when it is in
// the unit its meaning names (the text names that unit) or converts to it with no more
// digits than were typed; otherwise as typed, number and unit, the digits of the value used.
std::string request_text(std::string_view key, std::span<const FormField> form, const std::optional<std::string>& target,
                         Json& explanation_inputs, const Procedure* procedure = nullptr);
// A value typed with its unit ("7.68 pc", "5km/s"): the number's text and the unit's, when
// what follows the number is a unit the engine reads; none otherwise (no unit, or not one).
struct TypedUnit {
    std::string number;
    std::string unit;
};
std::optional<TypedUnit> typed_unit(std::string_view value);
// The typed value of a row's trimmed text, as the explanation templates see it: a boolean,
// an integer with all its digits, a finite float, or the text itself.
Json explanation_value(std::string_view text, std::string_view input_type);
// Reads a reply into a result (its request and elapsed time left empty). `cap` and
// `explain` are the capability's display record and templates, null when it has none;
// `procedure` its model record, whose outputs' boundaries the card's digits keep to.
ComputeResult read_compute_reply(std::string_view reply, std::span<const FormField> form,
                                 const std::optional<std::string>& target, const CapData* cap, const Explain* explain,
                                 Json explanation_inputs, const Procedure* procedure = nullptr);

// ---- figures and worker threads ----------------------------------------------------------------

// One figure as the interface keeps it: its texts, its SVG (kept to redraw it for another
// theme) and its image, shared and never changed; no image when it could not be drawn.
struct FigureImage {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const FigureRaster> image;
    float scale = 2.0f;  // pixels per SVG unit the image was drawn at
};

// The figures of an engine figures reply (a JSON array of {"slug", "title", "svg",
// "caption"}), each drawn at `scale` for the theme; empty when the reply is not such an
// array. A figure that does not draw stays in the list without an image.
std::vector<FigureImage> figure_images_from_reply(std::string_view reply, float scale, bool dark);

// The figures of a solved request: the engine's figure entry for the request text the
// compute entry took (on the same thread, so its answer is reused, not solved again),
// each drawn at `scale` for the theme.
std::vector<FigureImage> request_figures(const Model& (*model)(), std::string_view request, float scale, bool dark);

// Every worker thread gets this stack: the engine's procedures recurse deeply.
inline constexpr std::size_t worker_stack_bytes = std::size_t{64} << 20;

// A joinable thread with a worker's stack. Whatever escapes its body is kept for join.
class WorkerThread {
public:
    // None when the thread cannot be started.
    static std::unique_ptr<WorkerThread> start(std::function<void()> body);
    // Waits for the thread; what escaped its body, or null.
    std::exception_ptr join();
    ~WorkerThread();

    struct State;

private:
    explicit WorkerThread(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Starts a detached thread with a worker's stack; false (and the body dropped) when it
// cannot be started. An exception that escapes the body ends the thread quietly.
bool start_detached_worker(std::function<void()> body);

// Runs `body` on a thread with a worker's stack and waits for it: main runs the self-test
// (and the window) this way. What escapes the body is rethrown here.
int run_with_worker_stack(const std::function<int()>& body);

}  // namespace vel::desk

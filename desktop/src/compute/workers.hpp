// What passes between the UI thread and the worker threads: the jobs a worker receives,
// the one message it sends back over the result channel, and the bodies of the re-figure
// and warm-up threads.
#pragma once

#include "compute/compute.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace vel::desk {

// A computation's answer and its figures (none unless solved), for job number `job`.
struct Computed {
    ComputeResult result;
    std::vector<FigureImage> figures;
    std::uint64_t job = 0;
    bool dark = false;
};

// The figures on show, redrawn for another theme.
struct Refigured {
    std::vector<FigureImage> figures;
    std::uint64_t job = 0;
    bool dark = false;
};

using ComputeMessage = std::variant<Computed, Refigured>;

// The result channel: any number of senders, one receiver (the application state). Sending
// never blocks; a send after the receiver is gone is dropped and reported as false.
class ResultReceiver;
class ResultSender {
public:
    ResultSender() = default;  // connected to nothing: every send is dropped
    bool send(ComputeMessage message) const;

private:
    friend class ResultReceiver;
    struct Channel;
    explicit ResultSender(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<Channel> channel_;
};

class ResultReceiver {
public:
    ResultReceiver();
    ~ResultReceiver();
    ResultReceiver(const ResultReceiver&) = delete;
    ResultReceiver& operator=(const ResultReceiver&) = delete;

    ResultSender sender() const;
    // The oldest message not yet taken, without waiting.
    std::optional<ComputeMessage> try_receive();

private:
    std::shared_ptr<ResultSender::Channel> channel_;
};

// Asks the window for a frame, so that one runs and drains the channel even when the user
// does nothing. Safe from any thread; empty where there is no window.
using RepaintRequest = std::function<void()>;

// The job a compute worker receives: the form as it stood when Compute was pressed.
struct ComputeJob {
    CapabilityForm form;
    const BuiltinModel* model = nullptr;
    std::uint64_t job = 0;
    bool dark = false;
    ResultSender sender;
    RepaintRequest repaint;
    // Pixels per SVG unit: the size the figures will be shown at on this screen.
    float figure_scale = 2.0f;
};

// Computes the job's form and, for a solved answer, draws its figures (at the job's figure
// scale, for the job's theme); sends one Computed and asks for a repaint. Whatever stops the computation
// abnormally (any exception) becomes the fixed internal error without figures.
void compute_thread(ComputeJob job);

struct RefigureJob {
    ResultSender sender;
    std::vector<FigureImage> figures;  // copies of the figures on show, in shown order
    RepaintRequest repaint;
    std::uint64_t job = 0;
    bool dark = false;  // the new theme
    float scale = 2.0f;  // the new size: pixels per SVG unit
};

// Redraws every figure from its own SVG for the job's theme at the job's scale (a figure
// that no longer draws keeps no image), sends Refigured and asks for a repaint.
void refigure_thread(RefigureJob job);

// Builds the model and the shared question index before the user's first search.
void warm_up();

}  // namespace vel::desk

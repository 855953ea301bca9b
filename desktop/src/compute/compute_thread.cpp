// The compute thread: one computation of the capability page, its figures drawn for the
// job's theme, one message back and a repaint.
#include "compute/workers.hpp"

namespace vel::desk {

void compute_thread(ComputeJob job) {
    Computed message;
    message.job = job.job;
    message.dark = job.dark;
    try {
        message.result = compute_request(*job.model, job.form);
        // The figure entry runs on this thread right after the compute entry, so it finds
        // the answer just solved instead of solving the request again.
        if (message.result.solved)
            message.figures = request_figures(job.model->model, message.result.request, job.figure_scale, job.dark);
    } catch (...) {
        // Whatever was computed before the stop is dropped: a half answer is no answer.
        message.result = ComputeResult{};
        message.result.outcome = "INTERNAL_ERROR";
        message.result.message = "This computation stopped unexpectedly. Try other inputs.";
        message.figures.clear();
    }
    job.sender.send(std::move(message));
    if (job.repaint) job.repaint();
}

}  // namespace vel::desk

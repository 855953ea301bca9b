// The result channel and the bodies of the re-figure and warm-up threads.
#include "compute/workers.hpp"

#include "ask/ask.hpp"
#include "search/search.hpp"

namespace vel::desk {

struct ResultSender::Channel {
    std::mutex lock;
    std::deque<ComputeMessage> messages;
    bool receiver_alive = true;
};

bool ResultSender::send(ComputeMessage message) const {
    if (!channel_) return false;
    std::lock_guard guard(channel_->lock);
    if (!channel_->receiver_alive) return false;
    channel_->messages.push_back(std::move(message));
    return true;
}

ResultReceiver::ResultReceiver() : channel_(std::make_shared<ResultSender::Channel>()) {}

ResultReceiver::~ResultReceiver() {
    std::lock_guard guard(channel_->lock);
    channel_->receiver_alive = false;
    channel_->messages.clear();  // what nobody will take goes now, images included
}

ResultSender ResultReceiver::sender() const { return ResultSender(channel_); }

std::optional<ComputeMessage> ResultReceiver::try_receive() {
    std::lock_guard guard(channel_->lock);
    if (channel_->messages.empty()) return std::nullopt;
    ComputeMessage message = std::move(channel_->messages.front());
    channel_->messages.pop_front();
    return message;
}

void refigure_thread(RefigureJob job) {
    for (FigureImage& figure : job.figures) {
        std::optional<FigureRaster> raster = render_figure(figure.svg, job.dark, job.scale);
        figure.image = raster ? std::make_shared<const FigureRaster>(std::move(*raster)) : nullptr;
        figure.scale = job.scale;
    }
    job.sender.send(Refigured{std::move(job.figures), job.job, job.dark});
    if (job.repaint) job.repaint();
}

void warm_up() {
    // The English dictionaries the question reader tells words by, read here off the window's
    // start-up path.
    load_english_dictionary();
    const Model& model = builtin_models()[0].model();
    // The reply is dropped: what stays is the question index the search builds.
    (void)search_capabilities(model, "energy", 1);
}

}  // namespace vel::desk

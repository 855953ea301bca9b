// The per-thread cache of the last solved answer, which a figure request reads.
#pragma once

#include "engine/answer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vel {

struct CachedAnswer {
    Answer answer;
    std::string signature;
    std::uint64_t steps_used = 0;  // script-runtime steps of the solve that produced it
};

// One slot per thread, holding the last solved answer of this thread's compute entry.
// Readers get copies, so the slot is never lent out while it could be written.
class AnswerCache {
public:
    // Replaces the content; an empty argument empties the slot.
    void replace(std::optional<CachedAnswer> entry) { entry_ = std::move(entry); }
    // A copy of the answer and its step count when the slot holds the answer of a
    // request with exactly this signature; the slot is left as it is.
    std::optional<std::pair<Answer, std::uint64_t>> lookup(std::string_view signature) const;
    bool empty() const { return !entry_.has_value(); }

private:
    std::optional<CachedAnswer> entry_;
};

// This thread's slot, created empty on first use and dropped when the thread ends.
AnswerCache& answer_cache();

}  // namespace vel

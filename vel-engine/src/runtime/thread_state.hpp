// The script runtime's per-thread state: the step count against the work limit and the
// working precision.
#pragma once

#include "runtime/error.hpp"

#include <cstdint>
#include <optional>

namespace vel {

struct ScriptThreadState {
    std::uint64_t step_count = 0;
    std::uint64_t step_limit = UINT64_MAX;
    bool limit_hit = false;
    std::uint64_t working_precision = 53;
};

inline thread_local ScriptThreadState script_thread_state;

// The first step of every counted operation (+ - * / < <=): counts one step and fails
// with Unsupported "work limit" once the count passes the thread's limit.
inline std::optional<PyError> count_step() {
    ScriptThreadState& s = script_thread_state;
    if (++s.step_count > s.step_limit) [[unlikely]] {
        s.limit_hit = true;
        return PyError{ErrorKind::Unsupported, "work limit"};
    }
    return std::nullopt;
}

}  // namespace vel

// Marks the containers a recursive walk over values is inside, on this thread. A list
// that holds itself (appended to itself through a second holder) would otherwise make
// the walk recurse until the stack runs out; a walk that meets a container it is already
// inside writes a stand-in instead. Each kind of walk (text, JSON) keeps its own marks,
// so one walk running inside another does not mistake the other's containers for its own.
#pragma once

#include "runtime/value.hpp"

#include <algorithm>
#include <vector>

namespace vel {

template <class Walk>
class CycleGuard {
public:
    explicit CycleGuard(const HeapObject* object) : fresh_(std::ranges::find(active(), object) == active().end()) {
        if (fresh_) active().push_back(object);
    }
    ~CycleGuard() {
        if (fresh_) active().pop_back();
    }
    CycleGuard(const CycleGuard&) = delete;
    CycleGuard& operator=(const CycleGuard&) = delete;
    // False when the container is already being walked further up.
    bool fresh() const { return fresh_; }

private:
    static std::vector<const HeapObject*>& active() {
        thread_local std::vector<const HeapObject*> containers;
        return containers;
    }
    bool fresh_;
};

}  // namespace vel

// How deep into nested containers the comparisons under way on this thread have gone.
// Each step of a comparison into a container holds one ComparisonDepth; past
// max_compare_depth the step fails with comparison_too_deep() instead of going on, so
// two containers that hold themselves, or lists nested a million deep, end in an error
// rather than in a stack that runs out.
#pragma once

#include "runtime/runtime.hpp"

namespace vel {

class ComparisonDepth {
public:
    ComparisonDepth() { ++depth(); }
    ~ComparisonDepth() { --depth(); }
    ComparisonDepth(const ComparisonDepth&) = delete;
    ComparisonDepth& operator=(const ComparisonDepth&) = delete;
    bool ok() const { return depth() <= max_compare_depth; }

private:
    static int& depth() {
        thread_local int steps = 0;
        return steps;
    }
};

}  // namespace vel

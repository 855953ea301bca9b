// The float range watch: the floating-point status flags of the thread, cleared when the
// watch begins and read while it lasts.
#include "num/num.hpp"

#include <cfenv>

namespace vel {

namespace {

constexpr int range_flags = FE_UNDERFLOW | FE_OVERFLOW;

}  // namespace

FloatRangeWatch::FloatRangeWatch() : before_(std::fetestexcept(range_flags)) { std::feclearexcept(range_flags); }

FloatRangeWatch::~FloatRangeWatch() {
    if (const int lost = before_ & ~std::fetestexcept(range_flags)) std::feraiseexcept(lost);
}

bool FloatRangeWatch::underflowed() const { return std::fetestexcept(FE_UNDERFLOW) != 0; }

bool FloatRangeWatch::overflowed() const { return std::fetestexcept(FE_OVERFLOW) != 0; }

}  // namespace vel

// The advance widths of the faces figure text is drawn with (DejaVu Sans, Sans Bold and
// Sans Mono, which the desktop embeds and resolves every figure family to), as runs of
// code points of one width in font units of 2048 to the em.
#pragma once

#include <cstddef>

namespace vel {

struct AdvanceRun {
    char32_t first;
    char32_t last;
    unsigned short width;
};

extern const AdvanceRun sans_advances[];
extern const std::size_t sans_advance_count;
extern const AdvanceRun bold_advances[];
extern const std::size_t bold_advance_count;
extern const AdvanceRun mono_advances[];
extern const std::size_t mono_advance_count;

}  // namespace vel

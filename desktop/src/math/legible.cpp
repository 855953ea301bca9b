// The smallest size of a formula's text. A formula's scripts, fractions in a line and limits
// are set smaller than its main line; set small enough they cannot be read, least of all
// their subscripts. Nothing of a formula is set smaller than what the window writes
// elsewhere, measured by the height of its letters: the formula faces are serif faces whose
// lower-case letters are shorter than those of the sans-serif interface at the same size.
#include "math/math.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vel::desk {
namespace {

// The heights of 'x' and 'H' above the baseline, in em.
struct LetterHeights {
    float x = 0;
    float cap = 0;
};

std::optional<LetterHeights> letter_heights(std::string_view key) {
    const std::string_view data = face_data(key);
    if (data.empty()) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes, offset)) return std::nullopt;
    const float em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    LetterHeights h;
    if (!stbtt_GetCodepointBox(&info, 'x', &x0, &y0, &x1, &y1)) return std::nullopt;
    h.x = static_cast<float>(y1) * em;
    if (!stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)) return std::nullopt;
    h.cap = static_cast<float>(y1) * em;
    if (!(h.x > 0) || !(h.cap > 0)) return std::nullopt;
    return h;
}

float measure_smallest_formula_size() {
    // The shortest letters the window draws outside formulas: each interface family's
    // first face at the family's smallest size.
    float x = std::numeric_limits<float>::infinity();
    float cap = x;
    for (const font_set::Family& family : font_set::families) {
        if (family.sizes.empty()) continue;
        const std::optional<LetterHeights> h = letter_heights(family.faces[0]);
        if (!h) continue;
        const float size = *std::min_element(family.sizes.begin(), family.sizes.end());
        x = std::min(x, h->x * size);
        cap = std::min(cap, h->cap * size);
    }
    // The size at which every formula face's letters are at least that tall.
    float size = 0;
    for (const font_set::Family& family : font_set::families) {
        if (!family.formula || !family.sizes.empty()) continue;
        const std::optional<LetterHeights> h = letter_heights(family.faces[0]);
        if (!h) continue;
        size = std::max({size, x / h->x, cap / h->cap});
    }
    return std::isfinite(size) ? size : 0.0f;
}

}  // namespace

float smallest_formula_size() {
    static const float size = measure_smallest_formula_size();
    return size;
}

}  // namespace vel::desk

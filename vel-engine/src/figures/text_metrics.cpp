// Text widths for figure layout, measured with the advance widths of the faces the
// desktop draws figure text with, so that labels are placed by the room they really take.
#include "figures/text_metrics.hpp"

#include "figures/figures.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <span>

namespace vel {
namespace {

std::optional<unsigned> advance_of(std::span<const AdvanceRun> runs, char32_t c) {
    auto at = std::upper_bound(runs.begin(), runs.end(), c, [](char32_t x, const AdvanceRun& r) { return x < r.first; });
    if (at == runs.begin()) return std::nullopt;
    --at;
    if (c > at->last) return std::nullopt;
    return at->width;
}

std::span<const AdvanceRun> runs_of(FigureFont font) {
    switch (font) {
        case FigureFont::bold: return {bold_advances, bold_advance_count};
        // No bold monospace face is embedded: it is drawn emboldened, with the plain advances.
        case FigureFont::mono:
        case FigureFont::mono_bold: return {mono_advances, mono_advance_count};
        case FigureFont::sans: break;
    }
    return {sans_advances, sans_advance_count};
}

}  // namespace

double text_width(std::string_view text, FigureFont font, double size) {
    const std::span<const AdvanceRun> own = runs_of(font);
    // A character the face lacks is drawn from DejaVu Sans (Bold for the bold faces), the
    // family every figure font falls back to.
    const std::span<const AdvanceRun> fallback =
        font == FigureFont::bold || font == FigureFont::mono_bold ? runs_of(FigureFont::bold) : runs_of(FigureFont::sans);
    double units = 0;
    bool blank_before = false;  // SVG text draws a run of blanks as one
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = next_char(text, i);
        if (c == U'\t' || c == U'\n' || c == U'\r') c = U' ';
        if (c == U' ') {
            if (blank_before) continue;
            blank_before = true;
        } else {
            blank_before = false;
        }
        double w = 0.6 * 2048;
        if (auto own_width = advance_of(own, c))
            w = *own_width;
        else if (auto other = advance_of(fallback, c))
            w = *other;
        units += w;
    }
    return units * size / 2048.0;
}

}  // namespace vel

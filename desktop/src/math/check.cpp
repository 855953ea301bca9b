// The self-test's off-screen check of one formula tree: it validates and lays out to a
// finite box with a width. Nothing is drawn.
#include "math/math.hpp"

#include "data/data.hpp"

#include <charconv>
#include <cmath>

namespace vel::desk {
namespace {

// The shortest text that reads back as the same 32-bit float.
std::string float_text(float x) {
    if (std::isnan(x)) return "NaN";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

}  // namespace

std::expected<FormulaExtent, std::string> check_formula(const ImFontAtlas& fonts, const Json& tree, float size) {
    if (auto ok = read_formula(tree); !ok) return std::unexpected(ok.error());
    const FormulaContext ctx{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    const FormulaBox box = layout_formula(ctx, tree, {size, size, true});
    if (!std::isfinite(box.width) || !std::isfinite(box.ascent) || !std::isfinite(box.descent) || !(box.width > 0))
        return std::unexpected("empty or not finite: " + float_text(box.width) + " x " + float_text(box.ascent) + "+" +
                               float_text(box.descent));
    return FormulaExtent{box.width, box.ascent, box.descent};
}

}  // namespace vel::desk

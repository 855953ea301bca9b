// The plot frame every figure with axes shares: tick values of 1, 2 or 5 times a power of
// ten (powers of ten on a logarithmic axis), grid lines with labels, the frame, the axis
// labels, the heading line and a legend laid out from the right.
#include "figures/figures.hpp"

#include "num/num.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vel {
namespace {

std::int32_t saturate_i32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

std::string tick_label(double v) { return xml_escape(format_general(v, 4)); }

}  // namespace

double axis_coordinate(const Axis& a, double v) {
    const double f = a.log ? (std::log10(v) - std::log10(a.min)) / (std::log10(a.max) - std::log10(a.min))
                           : (v - a.min) / (a.max - a.min);
    return a.pixel_start + f * (a.pixel_end - a.pixel_start);
}

std::vector<double> axis_ticks(const Axis& a) {
    std::vector<double> ticks;
    if (!a.log) {
        const double span = a.max - a.min;
        if (!(span > 0) || !std::isfinite(span)) return {a.min};
        const double raw = span / 5;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        const double r = raw / magnitude;
        const double factor = r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10;
        const double step = magnitude * factor;
        double v = std::ceil(a.min / step) * step;
        const double epsilon = 1e-9 * step;
        const double limit = a.max + epsilon;
        while (v <= limit && ticks.size() < 12) {
            ticks.push_back(std::fabs(v) < epsilon ? 0.0 : v);
            v = v + step;
        }
        return ticks;
    }
    const std::int32_t first = saturate_i32(std::ceil(std::log10(a.min)));
    const std::int32_t last = saturate_i32(std::floor(std::log10(a.max)));
    std::int64_t decades = static_cast<std::int64_t>(last) - first + 1;
    if (decades < 2) decades = 1;
    const std::int64_t stride = std::max<std::int64_t>((decades + 5) / 6, 1);
    if (last < first) return {std::sqrt(a.max / a.min) * a.min};
    for (std::int64_t e = first; e <= last; e += stride) ticks.push_back(std::pow(10.0, static_cast<double>(e)));
    return ticks;
}

void plot_heading(std::string& body, std::string_view heading) {
    if (heading.empty()) return;
    body += R"(<text class="velp-mt" x="96" y="20">)";
    body += xml_escape(heading);
    body += "</text>";
}

void draw_axes(std::string& body, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_label,
               std::string_view y_label, std::string_view heading) {
    if (x) {
        for (double v : axis_ticks(*x)) {
            const std::string px = fixed1(axis_coordinate(*x, v));
            body += R"(<line class="velp-g" x1=")" + px + R"(" y1="44" x2=")" + px + R"(" y2="278"/><text class="velp-t" x=")" +
                    px + R"(" y="298" text-anchor="middle">)" + tick_label(v) + "</text>";
        }
    }
    if (y) {
        for (double v : axis_ticks(*y)) {
            const double py = axis_coordinate(*y, v);
            const std::string p = fixed1(py);
            body += R"(<line class="velp-g" x1="96" y1=")" + p + R"(" x2="504" y2=")" + p +
                    R"("/><text class="velp-t" x="90" y=")" + fixed1(py + 5) + R"(" text-anchor="end">)" + tick_label(v) +
                    "</text>";
        }
    }
    body += R"(<rect class="velp-f" x="96" y="44" width="408" height="234"/>)";
    if (!x_label.empty())
        body += R"(<text class="velp-l" x="300.0" y="326" text-anchor="middle">)" + xml_escape(shorten_text(x_label, 62)) +
                "</text>";
    if (!y_label.empty())
        body += R"x(<text class="velp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)x" +
                xml_escape(shorten_text(y_label, 34)) + "</text>";
    plot_heading(body, heading);
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
    double cursor = 504;
    int drawn = 0;
    for (std::size_t k = entries.size(); k-- > 0 && drawn < 4;) {
        const LegendEntry& e = entries[k];
        if (e.label.empty()) continue;
        const std::string text = shorten_text(e.label, 22);
        cursor -= 7.0 * static_cast<double>(char_count(text)) + 22;
        body += R"(<rect class=")" + e.cls + R"(" x=")" + fixed1(cursor) + R"(" y="28" width="12" height="10"/><text class="velp-lt" x=")" +
                fixed1(cursor + 16) + R"(" y="37">)" + xml_escape(text) + "</text>";
        ++drawn;
    }
}

}  // namespace vel

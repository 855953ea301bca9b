// The plot frame every figure with axes shares: tick values of 1, 2 or 5 times a power of
// ten (powers of ten on a logarithmic axis), grid lines with labels, the frame, the axis
// labels, the heading line and a legend laid out from the right.
//
// Tick labels are written so that they can be read: with as many significant digits as
// it takes for neighbours to differ, and when that makes them too wide for their room, as
// offsets from a base value (or as multiples of a power of ten) written once at the end
// of the axis. Widths are measured with the faces the figure is drawn with, and the
// y-axis title stands clear of the widest y tick label.
#include "figures/figures.hpp"

#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace vel {
namespace {

std::int32_t saturate_i32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Tick labels are velp-t text: monospace at 14 units.
double tick_width(std::string_view text) { return text_width(text, FigureFont::mono, 14); }

// The rotated y-axis title has its baseline at x = 16; its glyphs reach 11.5 units to the
// left of it and 3.5 to the right. Y tick labels end at x = 90 and keep 2 units from it.
constexpr double title_ascent = 11.5;
constexpr double title_descent = 3.5;
constexpr double title_gap = 2;
constexpr double y_label_room = 90 - 16 - title_descent - title_gap;
// A y axis's base that does not fit left of the axis is written in the row above the plot
// (the legend's row, below the heading), from right of the title's column.
constexpr double wide_base_left = 16 + title_descent + title_gap + 2;
constexpr double wide_base_right = 504;

struct TickTexts {
    std::vector<std::string> labels;  // one per tick; an empty one leaves its tick unlabelled
    std::string base;  // written once at the end of the axis: "+b", "-b" or "×1e+06"; empty for plain labels
    bool wide = false;  // the base is too long for the axis's corner and takes the row above the plot
};

bool all_differ(const std::vector<std::string>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (!labels[i].empty() && labels[i] == labels[j]) return false;
    return true;
}

std::vector<std::string> labels_of(const std::vector<double>& values, int digits) {
    std::vector<std::string> out;
    for (double v : values) out.push_back(format_general(v, digits));
    return out;
}

// Whether every label reads back as its value to a hundredth of the ticks' step: "1.00001"
// for a tick at 1.000005 beside 0.999995 and 1 tells them apart, but says the wrong value.
bool labels_read_back(const std::vector<double>& values, const std::vector<std::string>& labels) {
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < values.size(); ++i)
        if (const double d = std::fabs(values[i] - values[i - 1]); d > 0) step = std::min(step, d);
    if (!std::isfinite(step)) return true;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (const std::optional<double> read = decimal_to_f64(labels[i]); read && std::fabs(*read - values[i]) > 0.01 * step)
            return false;
    return true;
}

// The labels of `values` with the fewest significant digits (4 to 12) that tell them apart,
// read back as them, and fit beside `base`; none when no count of digits does.
std::optional<std::vector<std::string>> fitting_labels(const std::vector<double>& values, const std::string& base,
                                                       const std::function<bool(const TickTexts&)>& fits,
                                                       bool wide = false) {
    for (int digits = 4; digits <= 12; ++digits) {
        std::vector<std::string> labels = labels_of(values, digits);
        if (all_differ(labels) && labels_read_back(values, labels) && fits(TickTexts{labels, base, wide})) return labels;
    }
    return std::nullopt;
}

// A base's text: its sign and the shortest digits that read back as it.
std::string base_text(double base) {
    return (base > 0 ? "+" : "-") + float_text_short(std::fabs(base));
}

// Offsets that are whole numbers are written out (35000 rather than 3.5e+04).
std::optional<std::vector<std::string>> whole_labels(const std::vector<double>& values) {
    std::vector<std::string> labels;
    for (double v : values) {
        const double r = std::round(v);
        if (std::fabs(v - r) > 1e-9 * std::max(std::fabs(v), 1.0) || std::fabs(r) >= 1e7) return std::nullopt;
        labels.push_back(format_general(r, 8));
    }
    return labels;
}

// Labels as offsets from `base`, written once; none when they do not fit.
std::optional<TickTexts> offset_texts(const std::vector<double>& ticks, double base,
                                      const std::function<bool(const TickTexts&)>& fits) {
    std::vector<double> offsets;
    for (double v : ticks) offsets.push_back(v - base);
    const std::string text = base_text(base);
    if (auto labels = whole_labels(offsets); labels && all_differ(*labels) && fits(TickTexts{*labels, text}))
        return TickTexts{*labels, text};
    if (auto labels = fitting_labels(offsets, text, fits)) return TickTexts{*labels, text};
    return std::nullopt;
}

TickTexts tick_texts(const std::vector<double>& ticks, const std::function<bool(const TickTexts&)>& fits) {
    // More digits until neighbours differ, as long as the labels fit.
    if (auto labels = fitting_labels(ticks, {}, fits)) return {*labels, {}};
    // Offsets from a round base written once: the first tick cut down to a multiple of a power
    // of ten, from the one above the ticks' spread up to coarser ones, whose shorter texts fit
    // where a long one does not (+647999 with offsets 0.994, 0.995, ... where +647999.99 is
    // too wide for its corner).
    if (ticks.size() >= 2) {
        const double spread = ticks.back() - ticks.front() + (ticks[1] - ticks[0]);
        if (spread > 0 && std::isfinite(spread))
            for (int k = static_cast<int>(std::ceil(std::log10(spread))), last = k + 17; k <= last; ++k) {
                const double unit = std::pow(10.0, k);
                const double base = std::floor(ticks.front() / unit) * unit;
                if (base == 0 || !std::isfinite(base)) break;
                if (auto texts = offset_texts(ticks, base, fits)) return *texts;
            }
    }
    // Multiples of a power of ten written once.
    double largest = 0;
    for (double v : ticks) largest = std::max(largest, std::fabs(v));
    const int power = largest > 0 && std::isfinite(largest) ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    if (power != 0) {
        std::vector<double> scaled;
        for (double v : ticks) scaled.push_back(v / std::pow(10.0, power));
        const std::string scale_text = "\u00D71e" + std::string(power < 0 ? "-" : "+") + (std::abs(power) < 10 ? "0" : "") +
                                       std::to_string(std::abs(power));
        if (auto labels = fitting_labels(scaled, scale_text, fits)) return {*labels, scale_text};
    }
    // Nothing fits in the axis's own room: offsets from the first tick, which are the short
    // multiples of the step (0, 0.001, 0.002, ...), with the first tick written in full in the
    // row above the plot; and where even those crowd each other, every second tick labelled,
    // then every third, and so on.
    // The offsets are the multiples of the step the ticks were made with (1, 2 or 5 times a
    // power of ten): a difference of two ticks far out on the doubles carries their rounding.
    std::vector<double> offsets;
    const double step = ticks.size() >= 2 ? decimal_to_f64(format_general(ticks[1] - ticks[0], 1)).value_or(0) : 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) offsets.push_back(static_cast<double>(i) * step);
    const std::string first = ticks.front() == 0 ? std::string() : base_text(ticks.front());
    for (std::size_t stride = 1; stride <= ticks.size(); ++stride) {
        std::vector<double> kept;
        for (std::size_t i = 0; i < offsets.size(); i += stride) kept.push_back(offsets[i]);
        for (int digits = 4; digits <= 12; ++digits) {
            const std::vector<std::string> some = labels_of(kept, digits);
            if (!all_differ(some)) continue;
            std::vector<std::string> labels(ticks.size());
            for (std::size_t i = 0, j = 0; i < ticks.size(); i += stride, ++j) labels[i] = some[j];
            if (fits(TickTexts{labels, first, !first.empty()})) return {labels, first, !first.empty()};
            break;
        }
    }
    // The first tick alone.
    std::vector<std::string> labels(ticks.size());
    if (!labels.empty()) labels[0] = first.empty() ? format_general(ticks.front(), 4) : "0";
    return {labels, first, !first.empty()};
}

// Texts keep this far inside the 520 by 340 canvas.
constexpr double canvas_margin = 4;
constexpr double canvas_right = 520 - canvas_margin;

// An axis title cut to `limit` characters and to `room` units, between words, with ", log
// scale" inside its closing parenthetical (or " (log scale)") on a logarithmic axis; the note
// is never cut. A title whose first word alone is wider than the room is written smaller.
FittedLabel axis_title(std::string_view label, std::size_t limit, bool log, double room) {
    std::string name(label), close;
    if (log) {
        if (name.ends_with(')')) {
            name.pop_back();
            close = ", log scale)";
        } else {
            close = " (log scale)";
        }
    }
    std::string text = cut_between_words(name, limit);
    const double w = text_width(close, FigureFont::bold, 15);
    double size = 15;
    if (text_width(text, FigureFont::bold, 15) > room - w) {
        if (auto head = head_between_words(text, [&](std::string_view h) { return text_width(h, FigureFont::bold, 15) <= room - w; })) {
            text = *head;
        } else {
            const double whole = text_width(text + close, FigureFont::bold, 1);
            size = whole > 0 ? std::min(15.0, std::floor(room / whole * 2) / 2) : 15;
        }
    }
    // A cut that removed the opening parenthesis of the merged note gives it back its own.
    if (log && close.starts_with(",") && text.find('(') == std::string::npos) close = " (log scale)";
    return {text + close, size};
}

// The style of a title written smaller than its class's 15.
std::string title_style(double size) {
    return size == 15 ? std::string() : R"( style="font-size:)" + short_number(size) + R"(px")";
}

double widest_label(const TickTexts& t) {
    double w = 0;
    for (const std::string& l : t.labels) w = std::max(w, tick_width(l));
    return w;
}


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

double draw_axes(std::string& body, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_label,
                 std::string_view y_label, std::string_view heading) {
    double row_taken = 0;  // how far a base written in the row above the plot reaches
    if (x) {
        const std::vector<double> ticks = axis_ticks(*x);
        std::vector<double> at;
        for (double v : ticks) at.push_back(axis_coordinate(*x, v));
        // A label centred on its tick stays on the canvas: the rightmost ones move in.
        auto centre = [&](std::size_t i, double width) { return std::min(at[i], canvas_right - width / 2); };
        // Neighbouring labels keep 6 units apart, and every label stays on the canvas.
        const TickTexts t = tick_texts(ticks, [&](const TickTexts& t) {
            std::optional<std::size_t> before;
            for (std::size_t i = 0; i < at.size(); ++i) {
                if (t.labels[i].empty()) continue;
                const double w = tick_width(t.labels[i]);
                if (centre(i, w) - w / 2 < canvas_margin) return false;
                if (before) {
                    const double b = tick_width(t.labels[*before]);
                    if (std::fabs(centre(i, w) - centre(*before, b)) < (w + b) / 2 + 6) return false;
                }
                before = i;
            }
            return true;
        });
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const std::string px = fixed1(at[i]);
            body += R"(<line class="velp-g" x1=")" + px + R"(" y1="44" x2=")" + px + R"(" y2="278"/>)";
            if (!t.labels[i].empty())
                body += R"(<text class="velp-t" x=")" + fixed1(centre(i, tick_width(t.labels[i]))) +
                        R"(" y="298" text-anchor="middle">)" + xml_escape(t.labels[i]) + "</text>";
        }
        if (!t.base.empty())
            body += R"(<text class="velp-t" x="504" y="314" text-anchor="end">)" + xml_escape(t.base) + "</text>";
    }
    double title_x = 16;
    FittedLabel y_title;  // the y axis title as drawn, once it is made
    if (y) {
        const std::vector<double> ticks = axis_ticks(*y);
        // The base written once above the axis ends at x = 90 and may reach over the title's
        // column when the title is short enough to keep below it.
        y_title = axis_title(y_label, 34, y->log, 340 - 2 * canvas_margin);
        const double title_length = y_label.empty() ? 0 : text_width(y_title.text, FigureFont::bold, y_title.size);
        const double base_room = 161 - title_length / 2 >= 40 ? 90 - canvas_margin : y_label_room;
        // A base too long for the corner left of the axis takes the row above the plot, from
        // the title's column to the right edge.
        const TickTexts t = tick_texts(ticks, [&](const TickTexts& t) {
            return widest_label(t) <= y_label_room &&
                   (t.base.empty() || tick_width(t.base) <= (t.wide ? wide_base_right - wide_base_left : base_room));
        });
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const double py = axis_coordinate(*y, ticks[i]);
            const std::string p = fixed1(py);
            body += R"(<line class="velp-g" x1="96" y1=")" + p + R"(" x2="504" y2=")" + p + R"("/>)";
            if (!t.labels[i].empty())
                body += R"(<text class="velp-t" x="90" y=")" + fixed1(py + 5) + R"(" text-anchor="end">)" +
                        xml_escape(t.labels[i]) + "</text>";
        }
        if (!t.base.empty() && t.wide) {
            body += R"(<text class="velp-t" x=")" + short_number(wide_base_left) + R"(" y="36">)" + xml_escape(t.base) + "</text>";
            row_taken = wide_base_left + tick_width(t.base) + 10;
        } else if (!t.base.empty()) {
            body += R"(<text class="velp-t" x="90" y="36" text-anchor="end">)" + xml_escape(t.base) + "</text>";
        }
        // Labels that fit in no form push the title left, as far as the figure allows.
        title_x = std::clamp(90 - widest_label(t) - title_gap - title_descent, title_ascent, 16.0);
    }
    body += R"(<rect class="velp-f" x="96" y="44" width="408" height="234"/>)";
    if (!x_label.empty()) {
        // Centred under the plot while it fits, else moved left to stay on the canvas.
        const FittedLabel title = axis_title(x_label, 62, x && x->log, 520 - 2 * canvas_margin);
        const double w = text_width(title.text, FigureFont::bold, title.size);
        const double cx = std::max(std::min(300.0, canvas_right - w / 2), canvas_margin + w / 2);
        body += R"(<text class="velp-l" x=")" + fixed1(cx) + R"(" y="326")" + title_style(title.size) +
                R"( text-anchor="middle">)" + xml_escape(title.text) + "</text>";
    }
    if (!y_label.empty()) {
        // Centred on the plot's height while it fits, else moved down to stay on the canvas.
        const FittedLabel title = y ? y_title : axis_title(y_label, 34, false, 340 - 2 * canvas_margin);
        const double w = text_width(title.text, FigureFont::bold, title.size);
        const double cy = std::max(161.0, canvas_margin + w / 2);
        body += R"x(<text class="velp-l" transform="translate()x" + (title_x == 16 ? std::string("16") : fixed1(title_x)) +
                "," + fixed1(cy) + R"x() rotate(-90)")x" + title_style(title.size) + R"x( text-anchor="middle">)x" +
                xml_escape(title.text) + "</text>";
    }
    plot_heading(body, heading);
    return row_taken;
}

double draw_legend(std::string& body, const std::vector<LegendEntry>& entries, double right, double left) {
    double cursor = right;
    int drawn = 0;
    for (std::size_t k = entries.size(); k-- > 0 && drawn < 4;) {
        const LegendEntry& e = entries[k];
        if (e.label.empty()) continue;
        const std::string text = cut_between_words(e.label, 22);
        // A swatch of 12, 4 to the text, the text as wide as it is drawn, 6 to the next entry;
        // an entry that would leave the canvas, or run into what the row holds on its left,
        // is not drawn.
        const double next = cursor - (text_width(text, FigureFont::sans, 13) + 22);
        if (next < std::max(canvas_margin, left)) break;
        cursor = next;
        body += R"(<rect class=")" + e.cls + R"(" x=")" + fixed1(cursor) + R"(" y="28" width="12" height="10"/><text class="velp-lt" x=")" +
                fixed1(cursor + 16) + R"(" y="37">)" + xml_escape(text) + "</text>";
        ++drawn;
    }
    return cursor;
}

bool legend_fits(const std::vector<LegendEntry>& entries, double right, double left) {
    double cursor = right;
    int drawn = 0;
    for (std::size_t k = entries.size(); k-- > 0 && drawn < 4;) {
        if (entries[k].label.empty()) continue;
        cursor -= text_width(cut_between_words(entries[k].label, 22), FigureFont::sans, 13) + 22;
        ++drawn;
    }
    return cursor >= std::max(canvas_margin, left);
}

}  // namespace vel

// Line plots: series of samples against one x axis, clipped to the plot area, with
// category bands along x, dots for sparse series, a legend and the user's own point.
// The ranges come from the data, with margins, a logarithmic y axis for wide positive
// ranges and a cut of far outliers that never hides the user's point.
#include "figures/figures.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// Pads an empty or unusable range: by 1 around zero, else by a tenth of the value.
void widen_if_empty(double& lo, double& hi) {
    if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double d = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= d;
        hi += d;
    }
}

// The marker's label as it fits over the plot: whole, else without the input's value (the
// caption gives it), else cut after a word; a number is never cut.
std::string marker_text(std::string_view label) {
    auto fits = [](std::string_view t) { return char_count(t) <= 40 && text_width(t, FigureFont::mono_bold, 15) <= 408; };
    if (fits(label)) return std::string(label);
    const std::size_t at = label.find(" at ");
    const std::string_view head = at == std::string_view::npos ? label : label.substr(0, at);
    if (fits(head)) return std::string(head);
    return fit_words(head, 360, FigureFont::mono_bold, 15);
}

// A rise of more than 35% of the plot's height in one step.
constexpr double cliff_rise = 0.35 * 234;

bool drawable(const PlotPoint& p, const Axis& x, const Axis& y) {
    if (!p.present) return false;
    if (y.log && !(p.y > 0)) return false;
    if (x.log && !(p.x > 0)) return false;
    return std::isfinite(axis_coordinate(x, p.x)) && std::isfinite(axis_coordinate(y, p.y));
}

// The legend of two or more series; a swatch has the colour of its curve.
std::vector<LegendEntry> legend_entries(const std::vector<PlotSeries>& series) {
    std::vector<LegendEntry> entries;
    if (series.size() < 2) return entries;
    for (std::size_t i = 0; i < series.size(); ++i) entries.push_back({series[i].label, std::string(PlotStyle::dot(i))});
    return entries;
}

// Where the shading's key ends on the right: left of the series legend, if there is one.
double legend_right(const std::vector<PlotSeries>& series, double left = 0) {
    const std::vector<LegendEntry> entries = legend_entries(series);
    if (entries.empty()) return 504;
    std::string scratch;
    return draw_legend(scratch, entries, 504, left) - 10;
}

// The shading's key at the lower left inside the plot, one line per entry, the last one's
// baseline at y = 270.
std::string key_inside(const std::vector<LegendEntry>& key) {
    std::string out;
    double y = 270 - 16 * (static_cast<double>(key.size()) - 1);
    for (const LegendEntry& entry : key) {
        out += R"(<rect class=")" + entry.cls + R"(" x="104" y=")" + fixed1(y - 9) +
               R"(" width="12" height="10"/><text class="velp-lt velp-ik" x="120" y=")" + fixed1(y) + R"(">)" +
               xml_escape(cut_between_words(entry.label, 40)) + "</text>";
        y += 16;
    }
    return out;
}

}  // namespace

bool axis_usable(const Axis& a) {
    return std::isfinite(a.min) && std::isfinite(a.max) && a.min < a.max && std::isfinite(a.max - a.min) &&
           (!a.log || (a.min > 0 && std::isfinite(std::log10(a.max) - std::log10(a.min))));
}

std::string path_data(const std::vector<PlotPoint>& points, const Axis& x, const Axis& y,
                      std::vector<std::size_t>* breaks) {
    // The drawn points with their coordinates, and whether each follows the one before it
    // without a gap.
    struct Drawn {
        std::size_t index;
        double px, py, value;
        bool joined;
    };
    std::vector<Drawn> drawn;
    bool previous_drawn = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlotPoint& p = points[i];
        if (!drawable(p, x, y)) {
            previous_drawn = false;
            continue;
        }
        drawn.push_back(Drawn{i, axis_coordinate(x, p.x), axis_coordinate(y, p.y), p.y, previous_drawn});
        previous_drawn = true;
    }
    auto rise = [&](std::size_t k) { return std::fabs(drawn[k].py - drawn[k - 1].py); };
    std::string d;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        bool join = drawn[k].joined;
        if (join) {
            // A jump through zero across most of the plot is a pole, not a steep slope.
            const bool pole = drawn[k - 1].value * drawn[k].value < 0 && rise(k) > 140.4;
            // A lone cliff between gentle neighbours is an output that wraps round or jumps
            // between two samples; a line there would draw values that never occur.
            const double step = rise(k);
            const bool before = k >= 2 && drawn[k - 1].joined;
            const bool after = k + 1 < drawn.size() && drawn[k + 1].joined;
            const bool cliff = step >= cliff_rise && (before || after) && (!before || rise(k - 1) <= 0.3 * step) &&
                               (!after || rise(k + 1) <= 0.3 * step);
            join = !pole && !cliff;
            if (!join && breaks) breaks->push_back(drawn[k].index);
        }
        d += join ? 'L' : 'M';
        d += fixed1(drawn[k].px);
        d += ',';
        d += fixed1(drawn[k].py);
        d += ' ';
    }
    if (!d.empty()) d.pop_back();
    return d;
}

PlotAxes plot_axes(const std::vector<PlotSeries>& series, const PlotMarker& marker, double x_min, double x_max,
                   bool points, bool log_x, bool linear_y) {
    std::vector<double> ys;
    for (const PlotSeries& s : series)
        for (const PlotPoint& p : s.points)
            if (p.present) ys.push_back(p.y);
    if (marker.present) ys.push_back(marker.y);
    const bool has_y = !ys.empty();

    double lo = x_min, hi = x_max;
    const bool pad = points || lo == hi;
    PlotAxes axes;
    if (log_x && lo > 0 && hi > lo) {
        if (pad) {
            lo /= 1.3;
            hi *= 1.3;
        }
        axes.x = Axis{lo, hi, 96, 504, true};
    } else {
        widen_if_empty(lo, hi);
        if (pad) {
            const double e = (hi - lo) * 0.06;
            lo -= e;
            hi += e;
        }
        axes.x = Axis{lo, hi, 96, 504, false};
    }

    if (has_y) {
        std::vector<double> values;
        for (double v : ys)
            if (!std::isnan(v)) values.push_back(v);
        double ylo = values.empty() ? std::nan("") : *std::min_element(values.begin(), values.end());
        double yhi = values.empty() ? std::nan("") : *std::max_element(values.begin(), values.end());
        if (!linear_y && ylo > 0 && yhi / ylo > 1000) {
            axes.y = Axis{ylo / 1.3, yhi * 1.3, 278, 44, true};
        } else {
            if (values.size() >= 10) {
                std::vector<double> sorted = values;
                std::stable_sort(sorted.begin(), sorted.end());
                const std::size_t n = sorted.size();
                const double p10 = sorted[n / 10], p90 = sorted[9 * n / 10];
                if (p10 < p90 && yhi - ylo > 8 * (p90 - p10)) {
                    const double s = p90 - p10;
                    ylo = std::max(ylo, p10 - s);
                    yhi = std::min(yhi, p90 + s);
                    if (marker.present && !std::isnan(marker.y)) {
                        ylo = std::min(ylo, marker.y);
                        yhi = std::max(yhi, marker.y);
                    }
                }
            }
            widen_if_empty(ylo, yhi);
            const double e = (yhi - ylo) * 0.06;
            axes.y = Axis{ylo - e, yhi + e, 278, 44, false};
        }
    }
    return axes;
}

std::string line_plot(const std::vector<PlotSeries>& series, const std::vector<ShadeMark>& shading,
                      std::string_view x_label, double x_min, double x_max, std::string_view y_label,
                      const PlotMarker& marker, std::string_view marker_label, std::string_view heading, bool points,
                      bool log_x, std::vector<LineBreak>* breaks, bool linear_y) {
    const PlotAxes axes = plot_axes(series, marker, x_min, x_max, points, log_x, linear_y);
    const Axis& xa = axes.x;
    const std::optional<Axis>& ya = axes.y;

    // A range that is still not finite would write "NaN" coordinates: the caller gets no
    // body and leaves its figure out.
    if (!axis_usable(xa) || (ya && !axis_usable(*ya))) return {};

    std::string body;
    body.reserve(4096);
    std::vector<LegendEntry> key;  // the shading's key, drawn in the legend row
    if (!shading.empty()) {
        std::vector<std::string> labels;
        std::size_t i = 0;
        while (i < shading.size()) {
            if (!shading[i].label) {
                ++i;
                continue;
            }
            const std::string& label = *shading[i].label;
            std::size_t j = i + 1;
            while (j < shading.size() && shading[j].label && *shading[j].label == label) ++j;
            std::size_t k = std::find(labels.begin(), labels.end(), label) - labels.begin();
            if (k == labels.size()) labels.push_back(label);
            const double left_value = i > 0 ? (shading[i - 1].x + shading[i].x) / 2 : shading[0].x;
            const double right_value = j < shading.size() ? (shading[j - 1].x + shading[j].x) / 2 : shading.back().x;
            const double left = std::max(96.0, axis_coordinate(xa, left_value));
            const double right = std::min(504.0, axis_coordinate(xa, right_value));
            if (left < right)
                body += R"(<rect class=")" + std::string(PlotStyle::shade(k)) + R"(" x=")" + fixed1(left) +
                        R"(" y="44" width=")" + fixed1(right - left) + R"(" height="234"/>)";
            i = j;
        }
        for (std::size_t k = 0; k < labels.size() && k < 4; ++k)
            key.push_back({labels[k], std::string(PlotStyle::shade(k))});
        // The key goes in the legend row above the plot, where its swatches lie on the same
        // ground as the bands they name and cover no data; only when the row has no room
        // for it does it stand at the lower left inside the plot.
        if (!legend_fits(key, legend_right(series)) || !legend_fits(legend_entries(series), 504)) {
            body += key_inside(key);
            key.clear();
        }
    }

    // The shading's key was placed before the axes were drawn; a y base that takes the row
    // above the plot is rare enough to be checked after, and the key then stands inside.
    std::string axes_body;
    const double row_left = draw_axes(axes_body, xa, ya, x_label, y_label, heading);
    if (!key.empty() && row_left > 0 && !legend_fits(key, legend_right(series, row_left), row_left)) {
        body += key_inside(key);
        key.clear();
    }
    body += axes_body;

    double right = 504;  // where the shading's key ends: left of the series legend
    if (ya) {
        body += R"x(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)x";
        for (std::size_t i = 0; i < series.size(); ++i) {
            std::vector<std::size_t> cut;
            const std::string d = path_data(series[i].points, xa, *ya, &cut);
            if (breaks)
                for (std::size_t point : cut) breaks->push_back(LineBreak{i, point});
            if (!d.empty()) body += R"(<path class=")" + std::string(PlotStyle::curve(i)) + R"(" d=")" + d + R"("/>)";
            std::size_t present = 0;
            for (const PlotPoint& p : series[i].points) present += p.present ? 1 : 0;
            if (!points && present > 12) continue;
            std::size_t taken = 0;
            for (const PlotPoint& p : series[i].points) {
                if (!p.present) continue;
                if (taken++ >= 64) break;
                if (ya->log && !(p.y > 0)) continue;
                body += R"(<circle class=")" + std::string(PlotStyle::dot(i)) + R"(" cx=")" +
                        fixed1(axis_coordinate(xa, p.x)) + R"(" cy=")" + fixed1(axis_coordinate(*ya, p.y)) +
                        R"(" r="3"/>)";
            }
        }
        body += "</g>";
        right = series.size() >= 2 ? draw_legend(body, legend_entries(series), 504, row_left) - 10 : 504;
        if (marker.present && !(ya->log && !(marker.y > 0))) {
            const double px = axis_coordinate(xa, marker.x);
            const double py = axis_coordinate(*ya, marker.y);
            const std::string text = marker_text(marker_label);
            const double w = text_width(text, FigureFont::mono_bold, 15);
            double tx;
            const char* anchor;
            if (px + 10 + w <= 504) {
                anchor = "start";
                tx = px + 10;
            } else if (px - 10 - w >= 96) {
                anchor = "end";
                tx = px - 10;
            } else {
                anchor = "middle";
                tx = std::clamp(300.0, 96 + w / 2, std::max(96 + w / 2, 504 - w / 2));
            }
            const double ty = py < 74 ? py + 22 : py - 10;
            body += R"(<circle class="velp-m" cx=")" + fixed1(px) + R"(" cy=")" + fixed1(py) +
                    // Over shaded bands the label takes the ink that stands out from them.
                    R"(" r="6"/><text class=")" + (shading.empty() ? "velp-mt" : "velp-mt velp-ik") + R"(" x=")" +
                    fixed1(tx) + R"(" y=")" + fixed1(ty) +
                    R"(" text-anchor=")" + anchor + R"(">)" + xml_escape(text) + "</text>";
        }
    }
    if (!key.empty()) draw_legend(body, key, right, row_left);
    return body;
}

}  // namespace vel

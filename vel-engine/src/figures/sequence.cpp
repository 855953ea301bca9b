// The sequence plot: list outputs as they came back for the user's inputs, either one
// list against a strictly rising partner (the pair form) or the entries of up to three
// similar lists against their entry number (the entry form). No samples are taken.
#include "figures/kinds.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// Draws list outputs without solving anything again. The entry point collects the numeric lists,
// looks for a rising list that has a partner, and falls back to plotting entries by number.
// Sequences point into the context's outputs, and the chosen partners or group point into the
// local vector of sequences, so neither container may change while a figure is being built. Both
// forms return a body, a title and a caption.
struct Sequence {
    const SampleOutput* output = nullptr;
    std::vector<double> values;
};

// Needs four values and a strict rise, so that the list can serve as an x axis with one y per x; a
// repeated value fails.
bool rises(const std::vector<double>& v) {
    if (v.size() < 4) return false;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (!(v[i] > v[i - 1])) return false;
    return true;
}

// Compares each value with its truncation, so 3.0 counts as whole however it was written.
bool all_whole(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return x - std::trunc(x) == 0; });
}

// Symbols alike enough to share an axis: a common prefix or suffix of three characters,
// equal, or both shorter than three bytes.
bool similar_symbols(std::string_view a, std::string_view b) {
    // This test counts bytes, unlike the comparison below, which counts characters.
    if (a == b || (a.size() < 3 && b.size() < 3)) return true;
    // Cuts the symbol at character boundaries, so a letter of several bytes counts once and two
    // different letters cannot match on a shared byte.
    auto chars = [](std::string_view s) {
        std::vector<std::string_view> out;
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t start = i;
            next_char(s, i);
            out.push_back(s.substr(start, i - start));
        }
        return out;
    };
    const auto ca = chars(a), cb = chars(b);
    std::size_t prefix = 0;
    while (prefix < ca.size() && prefix < cb.size() && ca[prefix] == cb[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < ca.size() && suffix < cb.size() && ca[ca.size() - 1 - suffix] == cb[cb.size() - 1 - suffix]) ++suffix;
    // Prefix and suffix are not added together. "flow_a" and "flow_b" share five leading
    // characters and match; "T_in" and "T_out" share only two and do not.
    return prefix >= 3 || suffix >= 3;
}

// Adds 6 percent on each side, so 0 to 100 becomes -6 to 106 and the outermost points keep clear
// of the frame.
Axis padded_axis(double lo, double hi, double pixel_start, double pixel_end) {
    // Equal ends would make the pixel formulas divide by zero. A constant 50 is first widened to
    // 45 to 55, and a constant 0 to -1 to 1, before the padding.
    if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double d = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= d;
        hi += d;
    }
    const double e = (hi - lo) * 0.06;
    return Axis{lo - e, hi + e, pixel_start, pixel_end, false};
}

// Plots up to three lists over one rising list. Every y must have as many values as x, because
// both are read with the same index, and x must not be empty.
FigureParts pair_form(const FigureContext& fc, const Sequence& x, const std::vector<const Sequence*>& ys) {
    // Starting both at zero keeps zero inside the y range, which the stems need as their base
    // line.
    double ylo = 0, yhi = 0;
    for (const Sequence* y : ys)
        for (double v : y->values) {
            ylo = std::min(ylo, v);
            yhi = std::max(yhi, v);
        }
    const auto [xmin, xmax] = std::minmax_element(x.values.begin(), x.values.end());
    // The plot area runs from 96 to 504 across and from 278 up to 44, since SVG y grows downwards.
    // The 408 and 234 used below are its width and height and must change with these numbers.
    const Axis xa = padded_axis(*xmin, *xmax, 96, 504);
    const Axis ya = padded_axis(ylo, yhi, 278, 44);
    const std::string x_label = series_label(fc.outputs, ShownOutput{x.output->symbol, std::nullopt});
    const std::string y_label =
        ys.size() == 1 ? series_label(fc.outputs, ShownOutput{ys[0]->output->symbol, std::nullopt}) : std::string("Value");
    FigureParts parts;
    std::string& body = parts.body;
    // A legend keeps right of a base the y axis writes in the row above the plot.
    const double row_left = draw_axes(body, xa, ya, x_label, y_label, fc.heading);
    // Pixel row of the value zero. For data from 0 to 100 the axis is -6 to 106, so it lies at 278
    // - 234 * 6 / 112, about 265.5.
    const double y0 = 278 - 234 * (0 - ya.min) / (ya.max - ya.min);
    for (std::size_t k = 0; k < ys.size(); ++k) {
        const Sequence& y = *ys[k];
        std::vector<PlotPoint> points;
        for (std::size_t i = 0; i < x.values.size(); ++i) points.push_back(PlotPoint{true, x.values[i], y.values[i]});
        body += "<path class=\"" + std::string(PlotStyle::curve(k)) + "\" d=\"" + path_data(points, xa, ya) + "\"/>";
        // The path covers all points, but markers stop after 200 and stems are dropped above 40
        // points, which limits the size and crowding of the drawing.
        for (std::size_t i = 0; i < points.size() && i < 200; ++i) {
            const double px = 96 + 408 * (points[i].x - xa.min) / (xa.max - xa.min);
            const double py = 278 - 234 * (points[i].y - ya.min) / (ya.max - ya.min);
            if (points.size() <= 40)
                body += "<line class=\"velp-g\" x1=\"" + fixed1(px) + "\" y1=\"" + fixed1(y0) + "\" x2=\"" + fixed1(px) +
                        "\" y2=\"" + fixed1(py) + "\"/>";
            body += "<circle class=\"" + std::string(PlotStyle::dot(k)) + "\" cx=\"" + fixed1(px) + "\" cy=\"" +
                    fixed1(py) + "\" r=\"3.5\"/>";
        }
    }
    std::vector<std::string> names;
    for (const Sequence* y : ys) names.push_back(y->output->symbol);
    // With one curve the y axis label already names it, so only two or more get a legend.
    if (ys.size() >= 2) {
        std::vector<LegendEntry> legend;
        for (std::size_t k = 0; k < ys.size(); ++k) legend.push_back(LegendEntry{names[k], std::string(PlotStyle::bar(k))});
        draw_legend(body, legend, 504, row_left);
    }
    // One curve is titled by its own name and unit; several share the plain word "Value" from the
    // axis.
    parts.title =
        (ys.size() == 1 ? title_name(strip_parenthetical(full_series_label(
                                         fc.outputs, ShownOutput{ys[0]->output->symbol, std::nullopt})),
                                     50, ys[0]->output->unit)
                        : y_label) +
        " against " +
        lowercase_leading_word(title_name(
            strip_parenthetical(full_series_label(fc.outputs, ShownOutput{x.output->symbol, std::nullopt})), 50,
            x.output->unit));
    parts.caption = "The computed " + join_texts(names, " and ") + " plotted against " + x.output->symbol + " (" +
                    std::to_string(x.values.size()) + " points, from your inputs).";
    return parts;
}

// Plots the first list against its entry number, with up to two others that can share its axis.
// The list of sequences must not be empty.
FigureParts entry_form(const FigureContext& fc, const std::vector<Sequence>& sequences) {
    const Sequence& s = sequences[0];
    const std::size_t n = s.values.size();
    const bool s_whole = all_whole(s.values);
    std::vector<const Sequence*> group;
    for (const Sequence& q : sequences) {
        if (group.size() == 3) break;
        // The first list is exempt from the checks and therefore stands first in the group. Others
        // need its length, its unit, the same answer to whether all values are whole, and a
        // similar symbol.
        if (&q != &s &&
            (q.values.size() != n || q.output->unit != s.output->unit || all_whole(q.values) != s_whole ||
             !similar_symbols(q.output->symbol, s.output->symbol)))
            continue;
        group.push_back(&q);
    }
    // An output list of n texts, if there is one, supplies the names of the entries; the first
    // such list is taken, and numbers from 1 replace it when none fits.
    std::vector<std::string> categories;
    for (const SampleOutput& o : fc.outputs) {
        if (!o.value.is_array() || o.value.items().size() != n) continue;
        if (!std::all_of(o.value.items().begin(), o.value.items().end(), [](const Json& e) { return e.is_string(); }))
            continue;
        for (const Json& e : o.value.items()) categories.push_back(e.as_string());
        break;
    }
    if (categories.empty())
        for (std::size_t i = 1; i <= n; ++i) categories.push_back(std::to_string(i));
    const std::string& unit = s.output->unit;
    // A group shares one unit, so the first list's unit holds for the whole axis. The unit "1" is
    // left out like an empty one.
    const std::string y_label = group.size() == 1 ? series_label(fc.outputs, ShownOutput{s.output->symbol, std::nullopt})
                                                  : "Value" + (unit.empty() || unit == "1" ? std::string() : " (" + unit + ")");
    std::vector<std::string> names;
    for (const Sequence* q : group) names.push_back(q->output->symbol);
    FigureParts parts;
    // Up to 40 entries are drawn as bars with their category names; longer lists become lines over
    // the entry numbers, and the categories are not used.
    if (n <= 40) {
        std::vector<BarSeries> series;
        for (const Sequence* q : group) {
            BarSeries b{q->output->symbol, {}};
            for (double v : q->values) b.values.emplace_back(v);
            series.push_back(std::move(b));
        }
        parts.body = bar_chart(categories, series, {}, "Entry", y_label, fc.heading);
    } else {
        std::vector<PlotSeries> series;
        for (const Sequence* q : group) {
            PlotSeries p{q->output->symbol, {}};
            // Positions are shifted by one so the axis runs from 1 to n, as in the numbered bar
            // categories.
            for (std::size_t i = 0; i < q->values.size(); ++i)
                p.points.push_back(PlotPoint{true, static_cast<double>(i + 1), q->values[i]});
            series.push_back(std::move(p));
        }
        parts.body = line_plot(series, {}, "Entry", 1, static_cast<double>(n), y_label, PlotMarker{}, "", fc.heading,
                               true, false);
    }
    parts.title = group.size() == 1 ? computed_heading(strip_parenthetical(
                                          full_series_label(fc.outputs, ShownOutput{s.output->symbol, std::nullopt})))
                                    : "The computed " + join_texts(names, ", ");
    std::vector<std::string> listed;
    // The caption quotes at most the first eight values of the first list, and the dots are added
    // from nine entries on.
    for (std::size_t i = 0; i < n && i < 8; ++i) listed.push_back(answer_number(s.values[i], 4, sample_turnover(*s.output)));
    parts.caption = "Every entry of " + join_texts(names, ", ") + " as computed for your inputs (" + std::to_string(n) +
                    " entries" + (group.size() > 1 ? ", " + s.output->symbol + " first" : std::string()) + ": " +
                    join_texts(listed, ", ") + (n >= 9 ? ", ..." : "") + ").";
    return parts;
}

}  // namespace

// Gives none when no output is a list of 2 to 400 finite numbers or when the entry form draws
// nothing. The order of the outputs decides which lists are chosen.
std::optional<FigureParts> sequence_plot(const FigureContext& fc) {
    std::vector<Sequence> sequences;
    for (const SampleOutput& o : fc.outputs) {
        if (!o.value.is_array() || o.value.items().size() < 2 || o.value.items().size() > 400) continue;
        if (auto numbers = finite_number_list(o.value.items())) sequences.push_back(Sequence{&o, std::move(*numbers)});
    }
    if (sequences.empty()) return std::nullopt;
    // The first rising list with at least one partner becomes the x axis, and later candidates are
    // not compared with it.
    for (const Sequence& x : sequences) {
        if (!rises(x.values)) continue;
        std::vector<const Sequence*> partners;
        for (const Sequence& y : sequences) {
            // A partner needs the same length, another symbol and at least one value that is not
            // whole. With x as 0, 1, 2, 3, the list 0.5, 0.9, 1.4, 2 qualifies, but 1, 4, 9, 16
            // does not and is left to the entry form.
            if (partners.size() == 3) break;
            if (&y == &x || y.output->symbol == x.output->symbol || y.values.size() != x.values.size() ||
                all_whole(y.values))
                continue;
            partners.push_back(&y);
        }
        if (!partners.empty()) return pair_form(fc, x, partners);
    }
    auto parts = entry_form(fc, sequences);
    if (parts.body.empty()) return std::nullopt;
    return parts;
}

}  // namespace vel

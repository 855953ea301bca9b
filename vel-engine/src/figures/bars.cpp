// Grouped bars and shaded cell grids, and the two figures made from the answer's own
// values without any sampling: numbers of one unit side by side, and the named numbers
// of an object output.
#include "figures/figures.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

bool unit_shown(std::string_view unit) { return !unit.empty() && unit != "1"; }

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                      std::string_view heading) {
    double vmin = 0, vmax = 0;
    bool any = false;
    for (const BarSeries& s : series)
        for (std::size_t k = 0; k < s.values.size() && k < categories.size(); ++k)
            if (s.values[k]) {
                const double v = *s.values[k];
                if (!any) vmin = vmax = v;
                vmin = std::min(vmin, v);
                vmax = std::max(vmax, v);
                any = true;
            }
    if (categories.empty() || !any) return {};

    Axis axis{};
    // Beyond a factor of 100 the smaller bars would shrink to slivers on a linear axis.
    const bool log = vmin > 0 && vmax / vmin > 100;
    const std::size_t series_count = std::max<std::size_t>(series.size(), 1);
    const bool labels = series_count * categories.size() <= 16;
    if (log) {
        // With value labels the tallest bar leaves room for its label under the frame.
        const double top = vmax * 1.3 * (labels ? std::pow(vmax / vmin * 1.69, 0.08) : 1.0);
        axis = Axis{vmin / 1.3, top, 278, 44, true};
    } else {
        double lo = std::min(vmin, 0.0), hi = std::max(vmax, 0.0);
        if (!(hi > lo) || !std::isfinite(hi - lo)) {
            const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
            lo -= pad;
            hi += pad;
        }
        const double e = (hi - lo) * 0.06;
        axis = Axis{lo - e, hi + e, 278, 44, false};
    }
    if (!axis_usable(axis)) return {};

    std::string body;
    body.reserve(2048);
    // A legend keeps right of a base the y axis writes in the row above the plot.
    const double row_left = draw_axes(body, std::nullopt, axis, x_label, y_label, heading);

    const std::size_t n = series_count;
    const double nc = static_cast<double>(categories.size());
    const double g = 408 / nc;
    const double w = std::min(0.78 * g / static_cast<double>(n), 60.0);
    const double baseline = log ? 278.0 : axis_coordinate(axis, 0.0);
    const bool use_highlight = series.size() == 1 && !highlighted.empty();
    // A category label keeps to the room between its neighbours: whole, smaller, or cut
    // between the words or the parts of a symbol, never inside one. Labels are thinned to
    // every second, third, ... category until each shown has room at a readable size.
    constexpr double least_label = 10;
    std::size_t label_step = std::max<std::size_t>((categories.size() + 13) / 14, 1);
    auto label_room = [&] { return g * static_cast<double>(label_step) - 6; };
    auto labels_fit = [&] {
        for (std::size_t k = 0; k < categories.size(); k += label_step)
            if (fit_label(categories[k], label_room(), FigureFont::mono, 14, least_label).size < least_label) return false;
        return true;
    };
    while (label_step < categories.size() && !labels_fit()) ++label_step;
    for (std::size_t k = 0; k < categories.size(); ++k) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (k >= series[i].values.size() || !series[i].values[k]) continue;
            const double v = *series[i].values[k];
            if (log && !(v > 0)) continue;
            const double row = axis_coordinate(axis, v);
            const double x = 96 + (static_cast<double>(k) + 0.5) * g - static_cast<double>(n) * w / 2 +
                             static_cast<double>(i) * w;
            // A bar with a value stays at least 3 units tall; only a zero is the thin line.
            const double height = v == 0 ? 0.5 : std::max(std::fabs(row - baseline), 3.0);
            const double y = v > 0 ? baseline - height : baseline;
            std::string cls(PlotStyle::bar(i));
            if (use_highlight)
                cls = std::find(highlighted.begin(), highlighted.end(), k) != highlighted.end() ? "velp-b" : "velp-b4";
            body += R"(<rect class=")" + cls + R"(" x=")" + fixed1(x) + R"(" y=")" + fixed1(y) + R"(" width=")" +
                    fixed1(std::max(w - 1, 1.0)) + R"(" height=")" + fixed1(height) + R"("/>)";
            if (labels) {
                double ty = (v >= 0 || log) ? y - 4 : y + height + 13;
                ty = std::max(ty, 55.0);
                body += R"(<text class="velp-bt" x=")" + fixed1(x + w / 2) + R"(" y=")" + fixed1(ty) +
                        R"(" text-anchor="middle">)" +
                        xml_escape(answer_number(v, 4, k < series[i].turns.size() ? series[i].turns[k] : Turnover{})) +
                        "</text>";
            }
        }
        if (k % label_step == 0) {
            // The class sets 14; a smaller size is the text's own style, which the sheet does not override.
            const FittedLabel label = fit_label(categories[k], label_room(), FigureFont::mono, 14, least_label);
            body += R"(<text class="velp-t" x=")" + fixed1(96 + (static_cast<double>(k) + 0.5) * g) + R"(" y="298")" +
                    (label.size == 14 ? std::string() : R"( style="font-size:)" + short_number(label.size) + R"(px")") +
                    R"( text-anchor="middle">)" + xml_escape(label.text) + "</text>";
        }
    }
    if (series.size() > 1) {
        std::vector<LegendEntry> entries;
        for (std::size_t i = 0; i < series.size(); ++i) entries.push_back({series[i].name, std::string(PlotStyle::bar(i))});
        draw_legend(body, entries, 504, row_left);
    }
    return body;
}

std::string bar_chart_single(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<std::size_t> highlighted, std::string_view x_label, std::string_view y_label,
                             std::string_view heading) {
    std::vector<std::size_t> marks;
    if (highlighted) marks.push_back(*highlighted);
    return bar_chart(categories, {series}, marks, x_label, y_label, heading);
}

std::string truncate_front(std::string_view text, std::size_t n) {
    const std::size_t count = char_count(text);
    if (count <= n) return std::string(text);
    std::size_t skip = count - (n >= 2 ? n - 2 : 0);
    std::size_t i = 0;
    while (skip-- > 0 && i < text.size()) next_char(text, i);
    return ".." + std::string(text.substr(i));
}

std::string cell_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                      const std::vector<std::string>& column_labels, std::string_view heading) {
    std::string body;
    plot_heading(body, heading);
    if (rows.empty() || rows[0].empty()) return body;
    const double c = static_cast<double>(rows[0].size());
    const double r = static_cast<double>(rows.size());
    const double h = std::min({394 / c, 254 / r, 70.0});
    const double x0 = (394 - h * c) / 2 + 110;
    const double fs = std::min(std::max(0.32 * h, 8.0), 14.0);
    const double label_fs = std::max(std::min(0.6 * h, 12.0), 8.0);
    double m = 0;
    for (const auto& row : rows)
        for (double v : row)
            if (std::isfinite(v)) m = std::max(m, std::fabs(v));
    const bool texts = rows[0].size() * rows.size() <= 144;
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t k = 0; k < rows[j].size(); ++k) {
            const double v = rows[j][k];
            const double x = x0 + static_cast<double>(k) * h, y = 52 + static_cast<double>(j) * h;
            if (std::isfinite(v)) {
                char opacity[16];
                // At most 0.7, so that the cell's number stands out from it in either theme.
                std::snprintf(opacity, sizeof opacity, "%.2f", m > 0 ? 0.12 + 0.58 * std::fabs(v) / m : 0.12);
                body += R"(<rect class=")" + std::string(v < 0 ? "velp-hn" : "velp-hp") + R"(" x=")" + fixed1(x) +
                        R"(" y=")" + fixed1(y) + R"(" width=")" + fixed1(h - 1) + R"(" height=")" + fixed1(h - 1) +
                        R"(" fill-opacity=")" + opacity + R"("/>)";
                if (texts) {
                    // The number keeps inside its cell, smaller when it is wide ("-1.23e+05"),
                    // so that neighbouring numbers never run into each other; one that would
                    // be too small to read is left to the cell's shade and the caption.
                    const std::string number = answer_number(v, 3);
                    const double size = std::floor(std::min(fs, (h - 5) / text_width(number, FigureFont::mono, 1)) * 2) / 2;
                    if (size >= 7)
                        body += R"(<text class="velp-ht velp-ik" x=")" + fixed1(x + h / 2) + R"(" y=")" +
                                fixed1(y + h / 2 + 0.35 * size) + R"(" text-anchor="middle" font-size=")" + short_number(size) +
                                R"(">)" + xml_escape(number) + "</text>";
                }
            } else {
                body += R"(<rect class="velp-f" x=")" + fixed1(x) + R"(" y=")" + fixed1(y) + R"(" width=")" + fixed1(h) +
                        R"(" height=")" + fixed1(h) + R"("/>)";
            }
        }
    const std::size_t row_step = std::max<std::size_t>((rows.size() + 15) / 16, 1);
    for (std::size_t i = 0; i < row_labels.size() && i < rows.size(); i += row_step) {
        // Left of the grid, as far as the canvas's margin, at the size the class gives it
        // (13) or, when it must be written smaller, at its own.
        const FittedLabel label = fit_label(row_labels[i], x0 - 5 - 4, FigureFont::sans, 13, 8);
        body += R"(<text class="velp-lt" x=")" + fixed1(x0 - 5) + R"(" y=")" +
                fixed1(52 + (static_cast<double>(i) + 0.5) * h + 4) + R"(" text-anchor="end" font-size=")" +
                short_number(label_fs) + R"(")" +
                (label.size == 13 ? std::string() : R"( style="font-size:)" + short_number(label.size) + R"(px")") + ">" +
                xml_escape(label.text) + "</text>";
    }
    const std::size_t column_step = std::max<std::size_t>((rows[0].size() + 15) / 16, 1);
    const std::size_t limit = std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(h * static_cast<double>(column_step) / 7.5)), 2, 8);
    for (std::size_t i = 0; i < column_labels.size() && i < rows[0].size(); i += column_step)
        body += R"(<text class="velp-lt" x=")" + fixed1(x0 + (static_cast<double>(i) + 0.5) * h) + R"(" y=")" +
                fixed1(52 + r * h + 15) + R"(" text-anchor="middle" font-size=")" + short_number(label_fs) + R"(">)" +
                xml_escape(truncate_front(column_labels[i], limit)) + "</text>";
    return body;
}

std::optional<FigureParts> side_by_side_bars(const FigureContext& fc, std::size_t minimum) {
    std::vector<std::pair<const SampleOutput*, double>> numeric;
    for (const SampleOutput& o : fc.outputs)
        if (auto x = json_finite(o.value)) numeric.emplace_back(&o, *x);
    if (numeric.empty()) return std::nullopt;
    // Outputs share an axis only when they are the same quantity: the same declared kind
    // and unit, and for the kind "number" a unit that names the quantity. A year, a day and
    // an hour of day are all unitless numbers, yet no axis compares them.
    auto same_quantity = [](const SampleOutput& a, const SampleOutput& b) {
        if (&a == &b) return true;
        if (a.unit != b.unit || a.kind != b.kind) return false;
        const bool generic = a.kind.empty() || a.kind == "number" || a.kind == "boolean";
        return !generic || unit_shown(a.unit);
    };
    std::vector<std::size_t> best;
    for (const auto& [o, x] : numeric) {
        std::vector<std::size_t> group;
        for (std::size_t i = 0; i < numeric.size(); ++i)
            if (same_quantity(*numeric[i].first, *o)) group.push_back(i);
        if (group.size() > best.size()) best = std::move(group);
    }
    if (best.size() < minimum) return std::nullopt;
    if (best.size() > 12) best.resize(12);

    std::vector<std::string> categories;
    BarSeries bars;
    std::string listed;
    for (std::size_t i : best) {
        const SampleOutput& o = *numeric[i].first;
        categories.push_back(o.symbol);
        bars.values.push_back(numeric[i].second);
        bars.turns.push_back(sample_turnover(o));
        if (!listed.empty()) listed += "; ";
        listed += o.symbol + " (" + (o.meaning.empty() ? o.symbol : o.meaning) + ") = " +
                  answer_number(numeric[i].second, 4, bars.turns.back());
    }
    const std::string& unit = numeric[best[0]].first->unit;
    const std::string y_label = unit_shown(unit) ? "Value (" + unit + ")" : "Value";
    std::string body = bar_chart(categories, {bars}, {}, "", y_label, fc.heading);
    if (body.empty()) return std::nullopt;
    std::string title, lead;
    if (best.size() == 1) {
        title = computed_heading(strip_parenthetical(full_series_label(fc.outputs, ShownOutput{numeric[best[0]].first->symbol, {}})));
        lead = "The answer";
    } else {
        title = "The computed values side by side";
        lead = "Every answer of one unit";
    }
    return FigureParts{std::move(title), std::move(body), lead + " for your inputs: " + listed + "."};
}

std::optional<FigureParts> object_output_bars(const FigureContext& fc, std::size_t minimum) {
    for (const SampleOutput& o : fc.outputs) {
        if (!o.value.is_object()) continue;
        if (o.value.find("re") && o.value.find("im")) continue;
        const JsonObject& members = o.value.members();
        if (members.size() < minimum || members.size() > 30) continue;
        std::vector<std::string> categories;
        BarSeries bars{o.symbol, {}};
        std::string listed;
        for (const auto& [key, value] : members) {
            auto x = json_finite(value);
            if (!x) continue;
            categories.push_back(key);
            bars.values.push_back(*x);
            bars.turns.push_back(sample_turnover(o));
            if (!listed.empty()) listed += ", ";
            listed += key + " " + answer_number(*x, 4, bars.turns.back());
        }
        if (categories.size() < minimum) continue;
        const std::string y_label = series_label(fc.outputs, ShownOutput{o.symbol, {}});
        std::string body = bar_chart(categories, {bars}, {}, "", y_label, fc.heading);
        if (body.empty()) return std::nullopt;
        const std::string name = strip_parenthetical(full_series_label(fc.outputs, ShownOutput{o.symbol, {}}));
        return FigureParts{computed_heading(name), std::move(body),
                           capitalize_first(name) + " for your inputs: " + listed + "."};
    }
    return std::nullopt;
}

}  // namespace vel

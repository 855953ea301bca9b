// Two figure kinds that sample over declared or gridded values: bars for every choice of
// a choice input (the user's own highlighted, never solved again), and the map of a
// category answer over a grid of two number inputs.
#include "figures/figures.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// Lowercases through ICU rather than byte by byte, so accented and non-Latin choices match too.
// The root locale makes the result independent of the machine's language settings, which matters
// for letters such as the Turkish i.
std::string full_lower(std::string_view text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Tells whether bars would show anything: at least two values must be present, with a spread
// beyond rounding noise. Missing values are ignored, and a set of zeros does not differ.
bool values_differ(const std::vector<std::optional<double>>& values) {
    double lo = 0, hi = 0;
    std::size_t n = 0;
    for (const auto& v : values)
        if (v) {
            lo = n ? std::min(lo, *v) : *v;
            hi = n ? std::max(hi, *v) : *v;
            ++n;
        }
    return n >= 2 && hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// The axis of a category map over sorted values: widened when empty, 6% margins.
Axis map_axis(const std::vector<double>& values, double pixel_start, double pixel_end) {
    // Needs at least one value, already sorted, since the ends are taken as the limits. Values
    // from 0 to 10 give an axis from -0.6 to 10.6; a lone 5 is first widened to 4.5 and 5.5.
    double lo = values.front(), hi = values.back();
    if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    const double e = (hi - lo) * 0.06;
    return Axis{lo - e, hi + e, pixel_start, pixel_end, false};
}

// The span of cell i: halfway to its neighbours, half a gap beyond the ends.
std::pair<double, double> cell_span(const std::vector<double>& values, std::size_t i) {
    if (values.size() == 1) return {values[0], values[0]};
    const double start = i > 0 ? (values[i - 1] + values[i]) / 2 : values[0] - (values[1] - values[0]) / 2;
    const std::size_t n = values.size();
    const double end = i + 1 < n ? (values[i] + values[i + 1]) / 2 : values[n - 1] + (values[n - 1] - values[n - 2]) / 2;
    return {start, end};
}

// "all 11 x 9 combinations", or "97 of the 11 x 9 combinations" when some admit no answer.
std::string combinations(std::size_t answered, std::size_t columns, std::size_t rows) {
    const std::string grid = std::to_string(columns) + " x " + std::to_string(rows) + " combinations";
    if (answered == 0) return "none of the " + grid;
    return answered == columns * rows ? "all " + grid : std::to_string(answered) + " of the " + grid;
}

}  // namespace

// Tries the boolean and choice inputs in order and returns bars for the first one whose choices
// change the shown output. An input that fails a test is passed over, but samples already spent on
// it are gone.
std::optional<FigureParts> choice_bars_figure(SampleContext& ctx, const FigureContext& fc) {
    if (fc.shown.empty() || fc.user_inputs->empty() || fc.inputs_info.empty()) return std::nullopt;
    const ShownOutput& shown = fc.shown[0];
    for (const auto& [symbol, value] : *fc.user_inputs) {
        const InputInfo* info = nullptr;
        for (const InputInfo& i : fc.inputs_info)
            if (i.symbol == symbol) {
                info = &i;
                break;
            }
        if (!info || (info->type != "boolean" && info->type != "choice")) continue;
        const std::size_t n = info->choices.size();
        if (n < 2 || n > 12) continue;
        // The user's own choice needs no solve, so n choices cost n - 1 samples. Checking this up
        // front avoids running out halfway through an input.
        if (samples_left(ctx) < n - 1) continue;

        // Both sides are compared in lower case, and the user's text is trimmed, so " Yes" matches
        // "yes". If nothing matches, no bar is highlighted and every choice is solved.
        const std::string user = full_lower(trim_white_space(input_value_text(value).value_or("")));
        std::vector<std::optional<double>> values;
        std::optional<std::size_t> highlighted;
        for (std::size_t k = 0; k < n; ++k) {
            const std::string& choice = info->choices[k];
            if (full_lower(choice) == user) {
                values.push_back(shown_output_value(fc.outputs, shown));
                highlighted = k;
                continue;
            }
            std::optional<double> v;
            if (auto answer = eval_sample(ctx, inputs_with_text(*fc.user_inputs, symbol, choice)))
                v = shown_output_value(sample_outputs(*ctx.model, ctx.key, *answer), shown);
            // A choice without an answer still takes a slot, because values and choices are
            // matched by index in the chart and in the caption.
            values.push_back(v);
        }
        // An output that does not react to this input says nothing as bars, so the next input gets
        // its turn.
        if (!values_differ(values)) continue;

        const std::string y_label = series_label(fc.outputs, shown);
        const std::string meaning = cut_between_words(figure_meaning(info->meaning), 50);
        const std::string name = strip_parenthetical(full_series_label(fc.outputs, shown));
        const std::string name_unit = shown.entry ? std::string() : output_unit(fc.outputs, shown.symbol);
        // Every value is one output's, and keeps to the side of its boundaries.
        const Turnover turn = shown.entry ? Turnover{} : sample_turnover(fc.outputs, shown.symbol);
        std::string body = bar_chart_single(info->choices, BarSeries{"", values, std::vector<Turnover>(values.size(), turn)},
                                            highlighted, capitalize_first(meaning), y_label, fc.heading);
        if (body.empty()) continue;
        std::string listed;
        for (const std::string& s : sample_labels(info->choices, values, turn)) listed += (listed.empty() ? "" : "; ") + s;
        return FigureParts{title_name(name, 60, name_unit) + " for each choice of " +
                               lowercase_leading_word(title_name(figure_meaning(info->meaning), 50)),
                           std::move(body),
                           capitalize_first(name) + " for every choice of " + symbol +
                               ", every other input as you entered it (highlighted: your choice). " + listed + "."};
    }
    return std::nullopt;
}

// Picks k values evenly by index and keeps both ends: 11 values thinned to 5 keep indexes 0, 2, 5,
// 7 and 10. A k below 2 returns the values unthinned, which also avoids dividing by zero.
std::vector<double> thin_samples(const std::vector<double>& values, std::size_t k) {
    if (values.size() <= k || k < 2) return values;
    std::vector<double> out;
    for (std::size_t i = 0; i < k; ++i) out.push_back(values[i * (values.size() - 1) / (k - 1)]);
    return out;
}

// No value comes back when there is no symbol, when the output is absent, or when its value has no
// short text.
std::optional<std::string> user_category_text(const SampleOutputs& outputs, const std::optional<std::string>& symbol) {
    if (!symbol) return std::nullopt;
    for (const SampleOutput& o : outputs)
        if (o.symbol == *symbol) return short_value_text(o.value);
    return std::nullopt;
}

// Solves a square grid over two candidates, sorts the answers into categories, and draws coloured
// cells with a ring at the user's inputs. It gives up when the budget is too small or the answers
// do not suit a map, though samples may have been spent by then.
std::optional<FigureParts> category_map_figure(SampleContext& ctx, const FigureContext& fc,
                                               const CandidateParam& first, const CandidateParam& second) {
    if (!first.category) return std::nullopt;
    const std::string& category_symbol = *first.category;
    const std::uint64_t b = samples_left(ctx);
    // Spends 60% of the budget, or up to 25 samples when that is more, and at most 121. With 100
    // left it takes 60, for a 7 x 7 grid; from 202 on it reaches 11 x 11. Below 25 the side falls
    // under 5 and there is no map.
    const std::uint64_t m = std::min<std::uint64_t>(std::max<std::uint64_t>(std::min<std::uint64_t>(b, 25), b * 6 / 10), 121);
    const std::size_t n = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(m))));
    if (n < 5) return std::nullopt;
    // The grid may hold more values than requested, so thinning restores the limit of n per axis
    // and keeps the solves within n times n.
    const std::vector<double> xs = thin_samples(sample_grid(first, n - 1), n);
    const std::vector<double> ys = thin_samples(sample_grid(second, n - 1), n);

    // Holds indexes, not values: x and y point into the sampled values, and category into the list
    // of texts found so far.
    struct Cell {
        std::size_t x, y, category;
    };
    std::vector<std::string> categories;
    std::vector<Cell> cells;
    for (std::size_t j = 0; j < ys.size(); ++j)
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // The second candidate is applied on top of inputs that already carry the first, so
            // both changes reach the solver together.
            const InputList inputs = sample_inputs(ys[j], sample_inputs(xs[i], *fc.user_inputs, first), second);
            auto answer = eval_sample(ctx, inputs);
            // A combination without an answer stores no cell, which is what leaves a blank in the
            // map.
            if (!answer) continue;
            auto text = user_category_text(sample_outputs(*ctx.model, ctx.key, *answer), category_symbol);
            if (!text) continue;
            // Categories are numbered in the order they are first met, and that number also picks
            // the fill style, so cells and legend agree. A fifth distinct text abandons the map.
            std::size_t k = std::find(categories.begin(), categories.end(), *text) - categories.begin();
            if (k == categories.size()) {
                if (categories.size() >= 4) return std::nullopt;
                categories.push_back(*text);
            }
            cells.push_back(Cell{i, j, k});
        }
    // One category would make a map of a single colour, and fewer than eight cells are too sparse
    // to show a boundary.
    if (categories.size() < 2 || cells.size() < 8) return std::nullopt;

    const Axis xa = map_axis(xs, 96, 504);
    // The pixel limits run from 278 up to 44 because SVG coordinates grow downwards. This puts
    // larger values higher, and is why the top of a cell below comes from its upper value.
    const Axis ya = map_axis(ys, 278, 44);
    if (!axis_usable(xa) || !axis_usable(ya)) return std::nullopt;
    std::string body;
    body.reserve(4096);
    for (const Cell& cell : cells) {
        const auto [x0, x1] = cell_span(xs, cell.x);
        const auto [y0, y1] = cell_span(ys, cell.y);
        // Outer cells reach half a gap beyond the last value, which can exceed the 6% margin: with
        // 5 even values the margin is 0.24 of a gap. Clamping keeps them inside the plot area.
        const double left = std::max(axis_coordinate(xa, x0), 96.0);
        const double right = std::min(axis_coordinate(xa, x1), 504.0);
        const double top = std::max(axis_coordinate(ya, y1), 44.0);
        const double bottom = std::min(axis_coordinate(ya, y0), 278.0);
        if (right > left && bottom > top)
            body += R"(<rect class=")" + std::string(PlotStyle::bar(cell.category)) + R"(" x=")" + fixed1(left) +
                    R"(" y=")" + fixed1(top) + R"(" width=")" + fixed1(right - left) + R"(" height=")" +
                    fixed1(bottom - top) + R"("/>)";
    }
    // A legend keeps right of a base the y axis writes in the row above the plot.
    const double row_left = draw_axes(body, xa, ya, param_axis_label(first), param_axis_label(second), fc.heading);
    // The ring and dot are appended after the cells because SVG paints in order, and cells drawn
    // later would cover them.
    const std::string cx = fixed1(axis_coordinate(xa, first.value));
    const std::string cy = fixed1(axis_coordinate(ya, second.value));
    body += R"(<circle class="velp-k" cx=")" + cx + R"(" cy=")" + cy + R"(" r="8"/><circle class="velp-m" cx=")" + cx +
            R"(" cy=")" + cy + R"(" r="4"/>)";
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < categories.size(); ++k) legend.push_back({categories[k], std::string(PlotStyle::bar(k))});
    draw_legend(body, legend, 504, row_left);

    const std::string mapped = capitalize_first(output_title(fc.outputs, category_symbol));
    const std::string a = param_label(first), c = param_label(second);
    // A yes-or-no output is counted by the cells that say yes: "Never sets for 50 of the
    // 11 x 11 combinations", the cells that say no being the others that answer.
    const bool yes_no = std::all_of(categories.begin(), categories.end(), [](const std::string& t) { return t == "yes" || t == "no"; });
    std::size_t counted = cells.size();
    std::string others;
    if (yes_no) {
        const std::size_t yes = static_cast<std::size_t>(std::find(categories.begin(), categories.end(), "yes") - categories.begin());
        counted = static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [&](const Cell& cell) { return cell.category == yes; }));
        // With 121 answered cells, 50 of them yes, the caption counts 50 and adds that 71 say no.
        // Cells without an answer are in neither number.
        if (cells.size() > counted) others = " (" + std::to_string(cells.size() - counted) + " say no)";
    }
    return FigureParts{title_name(mapped, 50) + " over " + a + " and " + c, std::move(body),
                       mapped + " for " + combinations(counted, xs.size(), ys.size()) + " of " + a + " and " + c + others +
                           " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                           user_category_text(fc.outputs, category_symbol).value_or("") +
                           ". Blank cells admit no answer."};
}

}  // namespace vel

// Points and vectors in the plane, and the equal-scale window that the network, plane and
// complex-roots figures share: one data unit as long across as up, so that shapes keep
// their proportions.
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {
namespace {

// Coordinates of an answer, or of the user's own vectors, by the answer's rule.
std::string fg(double x) { return answer_number(x, 4); }

// A side whose ends meet or whose width is not finite is widened by 1, or by a tenth of
// its lower end's magnitude.
void widen(double& lo, double& hi) {
    // Written so that a NaN end fails the comparison and goes on to be widened too. With both ends
    // at 50 the side becomes 45 to 55.
    if (hi > lo && std::isfinite(hi - lo)) return;
    // A tenth of zero would move nothing, hence the fixed step of 1 there.
    const double d = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= d;
    hi += d;
}

// A two-entry vector from either source. The flag from_answer decides where its unit is looked up
// and which line and dot styles it gets, and at least one flagged vector is needed for the vector
// form to be drawn.
struct PlaneVector {
    std::string symbol;
    double x = 0;
    double y = 0;
    bool from_answer = false;
};

struct PointSet {
    std::string symbol;
    std::vector<std::pair<double, double>> points;
};

// A symbol that is not among the outputs gives the same empty text as an output without a unit, so
// the two compare as equal.
std::string unit_of_output(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return o.unit;
    return {};
}

// Draws arrows from the origin when there is no matrix of points. The list is taken by value
// because the two-entry answers are appended to it, after the inputs, and its elements are later
// moved out.
std::optional<FigureParts> vectors_form(const FigureContext& fc, std::vector<PlaneVector> vectors) {
    for (const SampleOutput& o : fc.outputs) {
        if (!o.value.is_array() || o.value.items().empty() || o.value.items().size() > 400) continue;
        auto numbers = finite_number_list(o.value.items());
        if (numbers && numbers->size() == 2) vectors.push_back(PlaneVector{o.symbol, (*numbers)[0], (*numbers)[1], true});
    }
    const auto first_answer = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; });
    if (first_answer == vectors.end()) return std::nullopt;
    // The unit of the first answer vector sets the standard. Vectors in another unit are dropped,
    // since lengths on one pair of axes would otherwise be compared across units.
    const std::string unit = unit_of_output(fc.outputs, first_answer->symbol);
    std::vector<PlaneVector> kept;
    std::vector<std::string> zeros;
    for (PlaneVector& v : vectors) {
        std::string u;
        if (v.from_answer) {
            u = unit_of_output(fc.outputs, v.symbol);
        } else if (const InputInfo* info = input_info_of(fc, v.symbol)) {
            u = info->unit;
        }
        if (u != unit) continue;
        // A zero vector would be a line without length under a dot at the origin, so it is set
        // aside and named in the caption.
        if (v.x == 0 && v.y == 0) {
            zeros.push_back(v.symbol);
            continue;
        }
        kept.push_back(std::move(v));
    }
    // Counted after the unit and zero filters, so the figure needs two vectors that can really be
    // drawn, one of them from the answer.
    const bool any_answer = std::any_of(kept.begin(), kept.end(), [](const PlaneVector& v) { return v.from_answer; });
    if (kept.size() < 2 || !any_answer) return std::nullopt;
    if (kept.size() > 5) kept.resize(5);

    // The origin goes into the window's points because it is the start of every line; without it,
    // vectors pointing to one far corner would begin outside the plot.
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    for (const PlaneVector& v : kept) points.emplace_back(v.x, v.y);
    const PlaneWindow w = plane_window(points);
    FigureParts parts;
    draw_axes(parts.body, w.x, w.y, "First entry", "Second entry", fc.heading);
    const std::string ox = fixed1(window_x(w, 0)), oy = fixed1(window_y(w, 0));
    std::vector<std::string> listed;
    // Each label takes the first corner beside its point (above right, above left, below
    // right, below left) where it overlaps no label placed before it and stays on the
    // canvas; failing all, the one that overlaps least.
    struct Box {
        // Pixel bounds of a label, with y0 the upper edge because y grows downwards.
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const PlaneVector& v = kept[i];
        const double X = window_x(w, v.x), Y = window_y(w, v.y);
        const std::string line_class(v.from_answer ? PlotStyle::curve(i % 3) : PlotStyle::curve(3));
        const std::string dot_class(v.from_answer ? PlotStyle::dot(i % 3) : PlotStyle::dot(3));
        const std::string label = v.symbol + " (" + fg(v.x) + ", " + fg(v.y) + ")";
        const double tw = text_width(label, FigureFont::bold, 13);
        // The infinite start value means the first corner is accepted whatever its overlap, after
        // which a later corner has to be strictly better.
        double best_x = X + 7, best_y = Y - 7, best_overlap = std::numeric_limits<double>::infinity();
        bool end_anchor = false;
        for (const auto& [dx, dy] : {std::pair{7.0, -7.0}, {-7.0, -7.0}, {7.0, 17.0}, {-7.0, 17.0}}) {
            // A label on the left side is anchored at its end, so its box reaches back by the full
            // text width. Vertically the box runs from 11 above the baseline to 3 below it.
            const double left = dx > 0 ? X + dx : X + dx - tw;
            const Box b{left, Y + dy - 11, left + tw, Y + dy + 3};
            double overlap = 0;
            // Leaving the canvas is a large penalty, not an exclusion: it far outweighs ordinary
            // overlaps between labels, yet a corner can still be chosen when all four leave the
            // canvas.
            if (b.x0 < 4 || b.x1 > 516 || b.y0 < 4 || b.y1 > 336) overlap += 1e6;
            // The shared area is the shared width times the shared height: 10 by 4 pixels adds 40.
            // Each factor is held at 0 or above, because two boxes apart in both directions would
            // otherwise multiply two negative lengths into a false overlap.
            for (const Box& o : placed)
                overlap += std::max(0.0, std::min(b.x1, o.x1) - std::max(b.x0, o.x0)) *
                           std::max(0.0, std::min(b.y1, o.y1) - std::max(b.y0, o.y0));
            if (overlap < best_overlap) {
                best_overlap = overlap;
                best_x = X + dx;
                best_y = Y + dy;
                end_anchor = dx < 0;
                // Stopping at the first corner without overlap is what gives the order of the
                // corners its meaning as a preference.
                if (overlap == 0) break;
            }
        }
        // The chosen box is recorded for the labels that follow; its offsets from the baseline
        // must match those used in the trial above.
        const double left = end_anchor ? best_x - tw : best_x;
        placed.push_back(Box{left, best_y - 11, left + tw, best_y + 3});
        parts.body += "<line class=\"" + line_class + "\" x1=\"" + ox + "\" y1=\"" + oy + "\" x2=\"" + fixed1(X) +
                      "\" y2=\"" + fixed1(Y) + "\"/><circle class=\"" + dot_class + "\" cx=\"" + fixed1(X) + "\" cy=\"" +
                      fixed1(Y) + "\" r=\"4.5\"/><text class=\"velp-bt\" x=\"" + fixed1(best_x) + "\" y=\"" + fixed1(best_y) +
                      (end_anchor ? "\" text-anchor=\"end\">" : "\">") + xml_escape(label) + "</text>";
        listed.push_back(v.symbol + " = (" + fg(v.x) + ", " + fg(v.y) + ")");
    }
    parts.title = "The vectors in the plane";
    parts.caption = "Each vector drawn from the origin: " + join_texts(listed, ", ") + " (answers drawn bold).";
    if (!zeros.empty()) parts.caption += " Zero (not drawn): " + join_texts(zeros, ", ") + ".";
    return parts;
}

}  // namespace

// Finds the extent of each side, then takes the larger one for both so that the scales agree. NaN
// coordinates are skipped separately for x and y, so a point with one usable coordinate still
// counts on that side.
PlaneWindow plane_window(const std::vector<std::pair<double, double>>& points) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double x1 = nan, x2 = nan, y1 = nan, y2 = nan;
    for (const auto& [x, y] : points) {
        if (!std::isnan(x)) {
            x1 = std::isnan(x1) ? x : std::min(x1, x);
            x2 = std::isnan(x2) ? x : std::max(x2, x);
        }
        if (!std::isnan(y)) {
            y1 = std::isnan(y1) ? y : std::min(y1, y);
            y2 = std::isnan(y2) ? y : std::max(y2, y);
        }
    }
    // Without any coordinate on a side the window centres on 0 there.
    if (std::isnan(x1)) x1 = x2 = 0;
    if (std::isnan(y1)) y1 = y2 = 0;
    const double dx = x2 - x1, dy = y2 - y1;
    // The difference of two equal infinities is NaN; in that case the width alone decides the
    // span.
    double span = std::isnan(dy) ? dx : std::max(dx, dy);
    // The negated comparison also catches a NaN span. The tiny floor is no real width: for a
    // single point at x = 50 it vanishes in rounding, both ends come out equal, and widen turns
    // them into 45 and 55.
    if (!(span >= 1e-300)) span = std::isnan(span) ? 1e-300 : std::max(span, 1e-300);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Half the height is 0.58 of the span, which leaves a margin of 8 percent at each end. Half
    // the width is larger by the ratio of the plot's sides, 408 to 234 pixels. For x from 0 to 10
    // and y from 0 to 4, the window is -3.8 to 7.8 high and about -5.1 to 15.1 wide, roughly 20
    // pixels per unit both ways.
    const double h = 0.58 * span;
    const double hx = h * 408 / 234;
    double xlo = cx - hx, xhi = cx + hx, ylo = cy - h, yhi = cy + h;
    widen(xlo, xhi);
    widen(ylo, yhi);
    return PlaneWindow{Axis{xlo, xhi, 96, 504, false}, Axis{ylo, yhi, 278, 44, false}};
}

// The pixel numbers here and in window_y repeat those given to the two axes in plane_window and
// must change together with them, or the marks would drift from the ticks. The y mapping is
// reversed: the minimum lies at 278 and the maximum at 44.
double window_x(const PlaneWindow& w, double x) { return 96 + 408 * (x - w.x.min) / (w.x.max - w.x.min); }
double window_y(const PlaneWindow& w, double y) { return 278 - 234 * (y - w.y.min) / (w.y.max - w.y.min); }

// The first suitable matrix becomes the cloud of points, and other two-column tables, two-entry
// vectors and a line are laid over it. Without such a matrix the two-entry vectors go to
// vectors_form instead.
std::optional<FigureParts> plane_figure(const FigureContext& fc) {
    if (!fc.user_inputs) return std::nullopt;
    const InputList& user = *fc.user_inputs;
    std::vector<PlaneVector> input_vectors;
    std::optional<PointSet> matrix;
    for (const auto& [symbol, value] : user) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || !info->decl) continue;
        auto arg = coerced_input(*info, value);
        if (!arg) continue;
        if (const auto* v = std::get_if<Arg::Vector>(&arg->value); v && v->size() == 2)
            input_vectors.push_back(PlaneVector{symbol, (*v)[0], (*v)[1], false});
        // Three rows is the least that counts as a cloud. A smaller two-column matrix is passed
        // over here but can still be drawn as squares further down.
        if (const auto* m = std::get_if<Arg::Matrix>(&arg->value);
            m && !matrix && !m->empty() && (*m)[0].size() == 2 && m->size() >= 3 && m->size() <= 400) {
            PointSet set{symbol, {}};
            for (const auto& row : *m) set.points.emplace_back(row[0], row.size() > 1 ? row[1] : 0.0);
            matrix = std::move(set);
        }
    }
    // A matrix beside an edges input may hold the coordinates of its nodes, which is the business
    // of network_figure, so nothing is drawn here.
    for (const auto& entry : user) {
        const InputInfo* info = input_info_of(fc, entry.first);
        if (info && info->type == "edges") return std::nullopt;
    }
    if (!matrix) return vectors_form(fc, std::move(input_vectors));

    const std::size_t rows = matrix->points.size();
    // Labels: an answer list with one entry per row, else an input vector of that length.
    std::optional<std::pair<std::string, std::vector<std::string>>> labels;
    for (const SampleOutput& o : fc.outputs) {
        if (!o.value.is_array() || o.value.items().size() != rows) continue;
        std::vector<std::string> texts;
        for (const Json& e : o.value.items()) {
            if (e.is_string())
                texts.push_back(e.as_string());
            else if (e.is_number())
                texts.push_back(fg(json_finite(e).value_or(0.0)));
            else
                break;
        }
        // An entry that is neither text nor a number ends the loop early, so the short list fails
        // this test and the next output is tried.
        if (texts.size() == rows) {
            labels.emplace(o.symbol, std::move(texts));
            break;
        }
    }
    if (!labels)
        for (const auto& [symbol, value] : user) {
            const InputInfo* info = input_info_of(fc, symbol);
            if (!info || !info->decl) continue;
            auto arg = coerced_input(*info, value);
            const auto* v = arg ? std::get_if<Arg::Vector>(&arg->value) : nullptr;
            if (!v || v->size() != rows) continue;
            std::vector<std::string> texts;
            for (double x : *v) texts.push_back(fg(x));
            labels.emplace(symbol, std::move(texts));
            break;
        }

    std::vector<PointSet> sets;
    for (const SampleOutput& o : fc.outputs) {
        auto table = read_number_rows(o.value);
        if (!table || (*table)[0].size() != 2) continue;
        PointSet set{o.symbol, {}};
        for (const auto& row : *table) set.points.emplace_back(row[0], row[1]);
        sets.push_back(std::move(set));
    }
    // Two-column inputs other than the main matrix become squares if they have at most 20 rows;
    // there is no such limit on the answer tables above.
    for (const auto& [symbol, value] : user) {
        if (symbol == matrix->symbol) continue;
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || !info->decl) continue;
        auto arg = coerced_input(*info, value);
        const auto* m = arg ? std::get_if<Arg::Matrix>(&arg->value) : nullptr;
        if (!m || m->empty() || (*m)[0].size() != 2 || m->size() > 20) continue;
        PointSet set{symbol, {}};
        for (const auto& row : *m) set.points.emplace_back(row[0], row.size() > 1 ? row[1] : 0.0);
        sets.push_back(std::move(set));
    }

    // These pointers refer to elements of input_vectors, which must not be changed from here on.
    // The one place that moves it away has already returned.
    const PlaneVector* w_vector = nullptr;
    std::vector<const PlaneVector*> stars;
    for (const PlaneVector& v : input_vectors) {
        if (v.symbol == "w") {
            if (!w_vector) w_vector = &v;
        } else {
            stars.push_back(&v);
        }
    }
    std::optional<double> b;
    for (const auto& [symbol, value] : user)
        if (symbol == "b") {
            if (auto text = input_value_text(value))
                if (auto read = read_number_unit(*text)) b = read->first;
            break;
        }

    // The window covers the cloud, the squares and the stars. The vector w is left out because it
    // gives the direction of a line and is not a point to be shown.
    std::vector<std::pair<double, double>> window_points = matrix->points;
    for (const PointSet& s : sets) window_points.insert(window_points.end(), s.points.begin(), s.points.end());
    for (const PlaneVector* s : stars) window_points.emplace_back(s->x, s->y);
    const PlaneWindow w = plane_window(window_points);

    FigureParts parts;
    std::string& body = parts.body;
    // A legend keeps right of a base the y axis writes in the row above the plot.
    const double row_left = draw_axes(body, w.x, w.y, "First column", "Second column", fc.heading);
    // The clip keeps the dashed line inside the plot: its ends are computed at the left and right
    // edges, where a steep line can lie far above or below the window.
    body += R"x(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)x";
    bool line_drawn = false;
    if (w_vector && b) {
        const double wx = w_vector->x, wy = w_vector->y;
        std::optional<std::array<double, 4>> ends;
        // Solves wx * x + wy * y + b = 0 for y at both side edges: with w = (1, 2) and b = -4, x =
        // 0 gives y = 2. When wy is practically zero the line is vertical at x = -b / wx, so w =
        // (2, 0) and b = -6 put it at x = 3. With both entries practically zero there is no line.
        if (std::fabs(wy) > 1e-300)
            ends = std::array{w.x.min, -(wx * w.x.min + *b) / wy, w.x.max, -(wx * w.x.max + *b) / wy};
        else if (std::fabs(wx) > 1e-300)
            ends = std::array{-*b / wx, w.y.min, -*b / wx, w.y.max};
        if (ends) {
            body += "<line class=\"velp-c4\" stroke-dasharray=\"6 4\" x1=\"" + fixed1(window_x(w, (*ends)[0])) +
                    "\" y1=\"" + fixed1(window_y(w, (*ends)[1])) + "\" x2=\"" + fixed1(window_x(w, (*ends)[2])) +
                    "\" y2=\"" + fixed1(window_y(w, (*ends)[3])) + "\"/>";
            line_drawn = true;
        }
    }
    // Labels are numbered by first appearance, and that number picks the dot style: the labels 1,
    // 0, 1 give the distinct list 1, 0 and the indices 0, 1, 0. There is one index per row because
    // the labels were accepted by their count.
    std::vector<std::string> distinct;
    std::vector<std::size_t> label_index;
    if (labels)
        for (const std::string& l : labels->second) {
            auto at = std::find(distinct.begin(), distinct.end(), l);
            if (at == distinct.end()) {
                distinct.push_back(l);
                at = distinct.end() - 1;
            }
            label_index.push_back(static_cast<std::size_t>(at - distinct.begin()));
        }
    for (std::size_t i = 0; i < rows; ++i) {
        const auto [x, y] = matrix->points[i];
        const std::string cls(labels ? PlotStyle::dot(label_index[i]) : std::string_view("velp-d"));
        body += "<circle class=\"" + cls + "\" cx=\"" + fixed1(window_x(w, x)) + "\" cy=\"" + fixed1(window_y(w, y)) +
                "\" r=\"5\"/>";
    }
    for (const PointSet& s : sets)
        for (std::size_t i = 0; i < s.points.size() && i < 40; ++i)
            body += "<rect class=\"velp-k\" x=\"" + fixed1(window_x(w, s.points[i].first) - 6) + "\" y=\"" +
                    fixed1(window_y(w, s.points[i].second) - 6) + "\" width=\"12\" height=\"12\"/>";
    for (const PlaneVector* s : stars) {
        const double X = window_x(w, s->x), Y = window_y(w, s->y);
        // The corners are listed in drawing order, not around the outline: top, lower right, upper
        // left, upper right, lower left. Joining them in turn and closing the path crosses the
        // strokes into a five-pointed star.
        const std::pair<double, double> corners[5] = {{X, Y - 9}, {X + 8, Y + 6}, {X - 8, Y - 3}, {X + 8, Y - 3}, {X - 8, Y + 6}};
        body += "<path class=\"velp-m\" d=\"";
        for (int k = 0; k < 5; ++k) body += std::string(k ? " L" : "M") + fixed1(corners[k].first) + "," + fixed1(corners[k].second);
        body += " Z\"/>";
    }
    body += "</g>";
    // The legend uses the same index for its styles as the dots, so the two agree. It is added
    // after the clipped group is closed because it lies above the plot.
    if (labels && distinct.size() <= 4) {
        std::vector<LegendEntry> legend;
        for (std::size_t i = 0; i < distinct.size(); ++i)
            legend.push_back(LegendEntry{labels->first + " " + distinct[i], std::string(PlotStyle::dot(i))});
        draw_legend(body, legend, 504, row_left);
    }

    parts.title = "The points of " + matrix->symbol + " in the plane";
    std::string caption = "The " + std::to_string(rows) + " rows of " + matrix->symbol +
                          " as points (first column across, second up)";
    if (labels) caption += ", coloured by " + labels->first;
    caption += ".";
    for (const PointSet& s : sets) caption += " Squares: " + s.symbol + " (" + std::to_string(s.points.size()) + " points).";
    for (const PlaneVector* s : stars) caption += " Star: " + s->symbol + " = (" + fg(s->x) + ", " + fg(s->y) + ").";
    // The line is only named when it is drawn.
    if (line_drawn) caption += " Line: where w.x + b = 0.";
    parts.caption = std::move(caption);
    return parts;
}

}  // namespace vel

// The sweep plot: one candidate parameter varied around the user's value, every other
// input as entered, the plotted outputs drawn against it with the user's point marked
// and the plot shaded by a category output. Values without an answer become gaps,
// values that would take too long are left out; the caption counts both.
#include "figures/figures.hpp"

#include "engine/units.hpp"

#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>

namespace vel {
namespace {

bool unit_shown(std::string_view unit) { return !unit.empty() && unit != "1"; }

std::uint64_t to_count(double x) {
    if (!(x > 0)) return 0;
    if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(x);
}

double tolerance_of(double u) { return std::max(std::fabs(u), 1e-300) * 1e-12; }

// How a plotted output runs between two neighbouring samples.
enum class Step {
    apart,    // one of the two has no value: the line has a gap there anyway
    follows,  // the output runs from one to the other as the samples beside them run
    wraps,    // it turns over once from one end of its range to the other, as an angle does
    open,     // the two samples cannot tell how it runs between them
};

// How fast a plotted output changes at a sample, per unit of the swept input, with what the
// rounding of the answers it is read from may leave wrong in it.
struct Rate {
    double value = 0.0;
    double noise = 0.0;
};

struct SweepPoint {
    std::vector<std::optional<double>> values;
    double x = 0.0;
    std::optional<std::string> category;
    bool beyond = false;  // a half-way sample that ran off far beyond the output's range: beside a pole
    bool rated = false;   // the rates below were asked for
    std::vector<std::optional<Rate>> rates;  // per plotted output
    std::vector<Step> next;  // per plotted output read by its rate: the step to the following sample
    bool valid() const {
        return category.has_value() || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
    }
};

// The value a plotted output has at the user's point, and the rounding of the arithmetic
// around it: a sample that differs from it by no more than that rounding is that value. On
// the scale of the values (twelve significant digits, as every answer is rounded), and for
// an output that wraps round, on the scale of its turn: a few units in the last place of 360
// degrees. An azimuth of a star at the pole is 0 at every hour angle; the 3.6e-15 deg some
// samples come out with is the rounding of the pole's own angle, and drawn, it would make a
// curve of noise between 0 and 3.6e-15 look like a shape.
struct Level {
    std::optional<double> value;
    Turnover turn;
    bool rounded = false;  // some sample differed from the value by rounding alone
};

std::vector<Level> levels_of(const FigureContext& fc, const CandidateParam& c) {
    std::vector<Level> levels;
    for (const ShownOutput& s : c.shown) {
        Level level{shown_output_value(fc.outputs, s), s.entry ? Turnover{} : sample_turnover(fc.outputs, s.symbol)};
        if (level.value && !std::isfinite(*level.value)) level.value.reset();
        levels.push_back(level);
    }
    return levels;
}

// How far the arithmetic's rounding may move values of magnitude `most` of this output.
double rounding_at(double most, const Level& level) {
    double rounding = 1e-12 * most;
    if (level.turn.wraps && level.turn.every > 0) {
        const double period = level.turn.every;
        rounding = std::max(rounding, 4 * (std::nextafter(period, INFINITY) - period));
    }
    return rounding;
}

// Whether y differs from the level's value by no more than the rounding of the arithmetic.
bool within_rounding(double y, const Level& level) {
    if (!level.value || !std::isfinite(y)) return false;
    const double v = *level.value;
    const bool turns = level.turn.wraps && level.turn.every > 0;
    const double off = turns ? std::remainder(y - v, level.turn.every) : y - v;
    return std::fabs(off) <= rounding_at(std::max(std::fabs(y), std::fabs(v)), level);
}

// The value of plotted output k in a sample's outputs, read as its level where it lies
// within rounding of it.
std::optional<double> plotted_value(const SampleOutputs& outputs, const CandidateParam& c, std::size_t k,
                                    std::vector<Level>* levels) {
    std::optional<double> y = shown_output_value(outputs, c.shown[k]);
    if (!y || !levels || k >= levels->size()) return y;
    Level& level = (*levels)[k];
    if (level.value && *y != *level.value && within_rounding(*y, level)) {
        level.rounded = true;
        return level.value;
    }
    return y;
}

SweepPoint point_from(const SampleOutputs& outputs, const CandidateParam& c, double x,
                      std::vector<Level>* levels = nullptr) {
    SweepPoint p;
    p.x = x;
    for (std::size_t k = 0; k < c.shown.size(); ++k) p.values.push_back(plotted_value(outputs, c, k, levels));
    if (c.category)
        for (const SampleOutput& o : outputs)
            if (o.symbol == *c.category) {
                p.category = short_value_text(o.value);
                break;
            }
    return p;
}

void sort_points(std::vector<SweepPoint>& points) {
    std::stable_sort(points.begin(), points.end(), [](const SweepPoint& a, const SweepPoint& b) { return a.x < b.x; });
}

// Whether the samples fail to follow a plotted output: twice or more, two neighbouring
// steps in a row each cross over a third of the output's range (on the scale the axis will
// use), as samples of an angle or a time of day taken days apart do. A step through zero
// (a pole) does not count; a lone cliff between gentle steps is a wrap the line can break at.
bool unresolved(const std::vector<SweepPoint>& points, std::size_t series) {
    for (std::size_t k = 0; k < series; ++k) {
        std::vector<double> y;
        for (const SweepPoint& p : points)
            if (k < p.values.size() && p.values[k] && std::isfinite(*p.values[k])) y.push_back(*p.values[k]);
        if (y.size() < 4) continue;
        std::vector<double> v = y;
        const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
        if (*lo > 0 && *hi / *lo > 1000)
            for (double& x : v) x = std::log10(x);
        const double range = *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
        if (!(range > 0)) continue;
        auto big = [&](std::size_t i) { return std::fabs(v[i + 1] - v[i]) >= range / 3 && y[i + 1] * y[i] >= 0; };
        std::size_t pairs = 0;
        for (std::size_t i = 0; i + 2 < v.size(); ++i) pairs += big(i) && big(i + 1);
        if (pairs >= 2) return true;
    }
    return false;
}

// Whether the samples follow the output near the user's value. On each side the output is
// solved at two places (four when there is one side) between the user's point and its
// neighbouring sample and must lie within a tenth of the output's range of the straight
// line between the two (on the scale the axis will use), or of the shorter way round when
// the two lie more than half the range apart. Samples that alias an output turning over many times between them (a day
// of the month sampled months apart) miss it by far. Each side keeps its own result; a
// side the budget refuses is not tested. Whole-number parameters cannot be checked and pass.
bool follows_near_user(SampleContext& ctx, const FigureContext& fc, const CandidateParam& c,
                       const std::vector<SweepPoint>& points, std::vector<Level>& levels) {
    if (c.integer || c.shown.empty()) return true;
    const double u = c.value;
    const auto at = std::find_if(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == u; });
    if (at == points.end()) return true;
    const std::size_t iu = static_cast<std::size_t>(at - points.begin());
    // The user's value sits among the grid's values, often right beside one of them: the
    // neighbour tested is the first valid sample at least half the grid's spacing away.
    const double spacing = points.size() > 1 ? (points.back().x - points.front().x) / static_cast<double>(points.size() - 1) : 0;
    auto neighbour = [&](int side) -> std::optional<std::size_t> {
        std::size_t j = iu;
        while (true) {
            if (side > 0 ? j + 1 >= points.size() : j == 0) return std::nullopt;
            j = side > 0 ? j + 1 : j - 1;
            if (points[j].valid() && std::fabs(points[j].x - u) >= spacing / 2) return j;
        }
    };
    const std::optional<std::size_t> sides[] = {neighbour(1), neighbour(-1)};
    // Fractions with no short decimal form: an output that runs evenly round its range (a
    // sidereal time) sampled a round number of days apart aliases onto a line that a half,
    // a tenth or a hundredth of the way agrees with. Two on each side, all four on the one
    // side there is.
    constexpr double pi = 3.14159265358979323846, e = 2.71828182845904523536;
    const double fractions[] = {1 / pi, 1 / std::sqrt(2.0), 1 / e, (std::sqrt(5.0) - 1) / 2};
    const bool both = sides[0] && sides[1];
    for (int s = 0; s < 2; ++s) {
        if (!sides[s]) continue;
        const std::size_t j = *sides[s];
        const double xj = points[j].x;
        for (int q = both ? 2 * s : 0; q < (both ? 2 * s + 2 : 4); ++q) {
            const double f = fractions[q];
            if (sample_refused(ctx)) break;
            const double between = c.log && u > 0 && xj > 0 ? u * std::pow(xj / u, f) : u + (xj - u) * f;
            auto answer = eval_sample(ctx, sample_inputs(between, *fc.user_inputs, c));
            if (!answer) continue;
            const SampleOutputs outputs = sample_outputs(*ctx.model, ctx.key, *answer);
            for (std::size_t k = 0; k < c.shown.size(); ++k) {
                const std::optional<double> mid = plotted_value(outputs, c, k, &levels);
                if (!mid || k >= at->values.size() || k >= points[j].values.size() || !at->values[k] || !points[j].values[k])
                    continue;
                const double y_u = *at->values[k], y_j = *points[j].values[k];
                double lo = y_u, hi = y_u;
                for (const SweepPoint& p : points)
                    if (k < p.values.size() && p.values[k]) {
                        lo = std::min(lo, *p.values[k]);
                        hi = std::max(hi, *p.values[k]);
                    }
                lo = std::min(lo, *mid);
                hi = std::max(hi, *mid);
                const bool log = lo > 0 && hi / lo > 1000;
                auto scale = [&](double y) { return log ? std::log10(y) : y; };
                const double range = scale(hi) - scale(lo);
                if (!(range > 0)) continue;
                double step = scale(y_j) - scale(y_u);
                double off = 0;
                if (std::fabs(step) <= 0.5 * range) {
                    off = scale(*mid) - (scale(y_u) + step * f);
                } else {
                    // Across more than half the range the output may have wrapped round
                    // (by about its range) on the way: the shorter way round is taken, and
                    // the value is compared round the range.
                    if (log) continue;
                    step = std::remainder(step, range);
                    off = std::remainder(*mid - (y_u + step * f), range);
                }
                if (std::fabs(off) > 0.1 * range) return false;
            }
        }
    }
    return true;
}

// Reads every step between neighbouring samples of one plotted output from its own change.
// A step wraps when its wrapped difference runs the way the output runs on both sides: a
// cliff across most of the range, from its outer quarter at one end to the outer quarter at
// the other, against the pace on both sides, where the pace keeps under a quarter of the
// range per step. Wider than `settled` on the axis, a cliff towards which the pace quickens
// threefold may be a pole, where the output runs off towards infinity and back, and is left
// open; so is one beside a sample flagged in `beyond`, which ran off beyond the range. A
// step that does not wrap follows when it agrees in direction and (within a factor of 4) in
// pace with every step beside it that does not wrap; a small step (under a twentieth of the
// range) follows when one beside it is small too or agrees with it. Anything else is open:
// the output may have turned over once or many times, jumped or run off. When no more
// samples will come (`decide`), an open step is read from the output's rate where it can
// be. `xs` are the positions on the axis's scale, `ys` the values.
std::vector<Step> read_steps(const std::vector<double>& xs, const std::vector<std::optional<double>>& ys, double settled = 0,
                             const std::vector<bool>& beyond = {}, bool decide = false) {
    const std::size_t n = ys.size();
    std::vector<Step> steps(n > 0 ? n - 1 : 0, Step::apart);
    auto present = [&](std::size_t i) { return ys[i] && std::isfinite(*ys[i]); };
    auto joined = [&](std::size_t i) { return i + 1 < n && present(i) && present(i + 1) && xs[i + 1] > xs[i]; };
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t i = 0; i < n; ++i)
        if (present(i)) {
            lo = std::min(lo, *ys[i]);
            hi = std::max(hi, *ys[i]);
        }
    const double range = hi - lo;
    if (!(range > 0) || !std::isfinite(range)) {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (joined(i)) steps[i] = Step::follows;
        return steps;
    }
    // Sizes and paces are judged on the scale the value axis will use.
    const bool log = lo > 0 && hi / lo > 1000;
    auto at = [&](std::size_t i) { return log ? std::log10(*ys[i]) : *ys[i]; };
    const double scale_range = log ? std::log10(hi) - std::log10(lo) : range;
    auto change = [&](std::size_t i) { return at(i + 1) - at(i); };
    auto pace = [&](std::size_t i) { return change(i) / (xs[i + 1] - xs[i]); };
    auto small = [&](std::size_t i) { return std::fabs(change(i)) <= 0.05 * scale_range; };
    auto agree = [&](std::size_t i, std::size_t j) {
        if (!(change(i) * change(j) > 0)) return false;
        const double a = std::fabs(pace(i)), b = std::fabs(pace(j));
        return std::max(a, b) <= 4 * std::min(a, b);
    };
    auto slope = [&](std::size_t i) { return (*ys[i + 1] - *ys[i]) / (xs[i + 1] - xs[i]); };
    auto ran_off = [&](std::size_t i) { return i < beyond.size() && beyond[i]; };
    auto wraps = [&](std::size_t i) {
        const double jump = *ys[i + 1] - *ys[i];
        if (std::fabs(jump) < 0.6 * range || ran_off(i) || ran_off(i + 1)) return false;
        const bool down = jump < 0;
        const double from = *ys[i], to = *ys[i + 1];
        if (down ? (from < hi - range / 4 || to > lo + range / 4) : (from > lo + range / 4 || to < hi - range / 4)) return false;
        const bool before = i >= 1 && joined(i - 1), after = joined(i + 1);
        if (!before && !after) return false;
        auto against = [&](double s) { return down ? s > 0 : s < 0; };
        if ((before && !against(slope(i - 1))) || (after && !against(slope(i + 1)))) return false;
        // Beside the cliff the output moves under a quarter of its range per step, so the
        // wrapped difference is one turn, not two or more.
        if ((before && std::fabs(*ys[i] - *ys[i - 1]) > range / 4) || (after && std::fabs(*ys[i + 2] - *ys[i + 1]) > range / 4))
            return false;
        if (before && after) {
            const double a = std::fabs(slope(i - 1)), b = std::fabs(slope(i + 1));
            if (std::max(a, b) > 4 * std::min(a, b)) return false;
        }
        if (xs[i + 1] - xs[i] <= settled) return true;
        if (before && i >= 2 && joined(i - 2) && std::fabs(slope(i - 1)) > 3 * std::fabs(slope(i - 2))) return false;
        if (after && joined(i + 2) && std::fabs(slope(i + 1)) > 3 * std::fabs(slope(i + 2))) return false;
        return true;
    };
    std::vector<bool> wrap(steps.size(), false);
    for (std::size_t i = 0; i < steps.size(); ++i) wrap[i] = joined(i) && wraps(i);
    // The steps beside i that do not wrap, and those that do.
    auto beside = [&](std::size_t i, bool wrapping) {
        std::vector<std::size_t> out;
        for (const std::size_t j : {i - 1, i + 1})  // i - 1 runs past the largest index below 0
            if (j < steps.size() && joined(j) && wrap[j] == wrapping) out.push_back(j);
        return out;
    };
    auto follows = [&](std::size_t i) {
        const std::vector<std::size_t> near = beside(i, false);
        if (near.empty()) {
            if (small(i)) return true;
            // Between wraps alone: it runs as the wrapped difference of a wrap beside it does.
            for (std::size_t j : beside(i, true)) {
                const double turned = *ys[j + 1] - *ys[j] - std::copysign(range, *ys[j + 1] - *ys[j]);
                const double a = std::fabs(*ys[i + 1] - *ys[i]) / (xs[i + 1] - xs[i]), b = std::fabs(turned) / (xs[j + 1] - xs[j]);
                if ((*ys[i + 1] - *ys[i]) * turned > 0 && std::max(a, b) <= 4 * std::min(a, b)) return true;
            }
            return false;
        }
        if (small(i)) return std::any_of(near.begin(), near.end(), [&](std::size_t j) { return small(j) || agree(i, j); });
        if (std::all_of(near.begin(), near.end(), [&](std::size_t j) { return agree(i, j); })) return true;
        // Within a pixel a step that is no lone cliff and runs on the way a step beside it
        // runs is a steep stretch of a curve (a cusp, a fast turn), not a jump; beside a
        // sample that ran off it is a pole.
        if (xs[i + 1] - xs[i] > settled || ran_off(i) || ran_off(i + 1)) return false;
        double most = 0;
        bool runs_on = false;
        for (std::size_t j : near) {
            most = std::max(most, std::fabs(change(j)));
            runs_on = runs_on || change(i) * change(j) > 0;
        }
        return runs_on && std::fabs(change(i)) <= 4 * most;
    };
    // Left open by the samples there are, a lone cliff (twice any step beside it) across a
    // quarter of the range or more, against the way the output runs on every side, can only
    // be crossed the way it runs by turning over: its wrapped difference counts one wrap, the
    // least it can hold.
    if (decide)
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!joined(i) || wrap[i] || ran_off(i) || ran_off(i + 1) || follows(i)) continue;
            const double jump = *ys[i + 1] - *ys[i];
            const std::vector<std::size_t> near = beside(i, false);
            if (near.empty() || std::fabs(jump) < range / 4) continue;
            wrap[i] = std::all_of(near.begin(), near.end(), [&](std::size_t j) {
                return (jump < 0 ? slope(j) > 0 : slope(j) < 0) && std::fabs(jump) >= 2 * std::fabs(*ys[j + 1] - *ys[j]);
            });
        }
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (joined(i)) steps[i] = wrap[i] ? Step::wraps : follows(i) ? Step::follows : Step::open;
    return steps;
}

// The range a plotted output's values span; 0 when they span none.
double value_range(const std::vector<std::optional<double>>& ys) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& y : ys)
        if (y && std::isfinite(*y)) {
            lo = std::min(lo, *y);
            hi = std::max(hi, *y);
        }
    return hi > lo && std::isfinite(hi - lo) ? hi - lo : 0;
}

// Reads every step between neighbouring samples of one plotted output from the output's own
// rate at both ends, as the capability gives it a hair beyond each sample, against `range`,
// the range the output was seen to span (on a linear scale, the one a turning output is
// drawn on). A step the rates say may carry the
// output over more than a quarter of that range is open: an output that turns over (an
// angle, a time of day) may have turned over once, many times or not at all between the
// samples, and samples spaced evenly across many turns show a smooth curve that is not the
// output's (they alias it). Within that bound a step follows when its change agrees with
// the change the two rates give; it wraps when it runs more than half the range against
// them, which within the bound only a single turn can do. Anything else is open, and so is a
// step without its rates. `aliased` is set when some step, at the least rate its rounding
// allows, carries the output over twice the range it showed: the samples cannot be following it.
std::vector<Step> rate_steps(const std::vector<double>& xs, const std::vector<std::optional<double>>& ys,
                             const std::vector<std::optional<Rate>>& rates, const std::vector<bool>& beyond, double range,
                             bool& aliased) {
    const std::size_t n = ys.size();
    std::vector<Step> steps(n > 0 ? n - 1 : 0, Step::apart);
    auto present = [&](std::size_t i) { return ys[i] && std::isfinite(*ys[i]); };
    auto rate = [&](std::size_t i) -> std::optional<Rate> { return i < rates.size() ? rates[i] : std::nullopt; };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!present(i) || !present(i + 1) || !(xs[i + 1] > xs[i])) continue;
        if (!(range > 0)) {
            steps[i] = Step::follows;
            continue;
        }
        const auto a = rate(i), b = rate(i + 1);
        const bool ran_off = (i < beyond.size() && beyond[i]) || (i + 1 < beyond.size() && beyond[i + 1]);
        if (!a || !b || ran_off) {
            steps[i] = Step::open;
            continue;
        }
        const double width = xs[i + 1] - xs[i];
        const double most = std::max(std::fabs(a->value), std::fabs(b->value)) * width;
        const double least = std::max({std::fabs(a->value) - a->noise, std::fabs(b->value) - b->noise, 0.0}) * width;
        const double rounding = (a->noise + b->noise) * width + 1e-12 * range;
        if (least > 2 * range) aliased = true;
        if (!(least <= range / 4)) {
            steps[i] = Step::open;
            continue;
        }
        const double expected = (a->value + b->value) / 2 * width;
        const double change = *ys[i + 1] - *ys[i];
        if (std::fabs(change - expected) <= most / 4 + rounding)
            steps[i] = Step::follows;
        else if (std::fabs(change) >= range / 2 && change * expected < 0 && std::fabs(expected) > rounding)
            steps[i] = Step::wraps;
        else
            steps[i] = Step::open;
    }
    return steps;
}

// Values evenly spread over lo..hi (whole numbers for an integer parameter), the user's own
// among them.
std::vector<double> narrowed_grid(double lo, double hi, std::size_t n, const CandidateParam& c) {
    std::vector<double> grid;
    for (std::size_t i = 0; i < n; ++i) {
        double v = lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1);
        if (c.integer) v = std::round(v);
        if (grid.empty() || grid.back() != v) grid.push_back(v);
    }
    if (std::none_of(grid.begin(), grid.end(), [&](double w) { return std::fabs(w - c.value) <= tolerance_of(c.value); }))
        grid.insert(std::upper_bound(grid.begin(), grid.end(), c.value), c.value);
    return grid;
}

// What the caption says of the places where a line is broken: the wraps of the output
// (counted as they are), and the other jumps between neighbouring samples.
std::string break_sentence(const std::string& wrapping, std::size_t wraps, const std::vector<PlotSeries>& series,
                           const std::vector<LineBreak>& jumps) {
    auto times = [](std::size_t k) { return k == 1 ? std::string("once") : std::to_string(k) + " times"; };
    std::string out;
    if (wraps > 0) out += " " + wrapping + " wraps round " + times(wraps) + " in this range; the line is broken at each wrap.";
    if (!jumps.empty())
        out += " The line is broken where " + series[jumps.front().series].label + " jumps between neighbouring samples (" +
               times(jumps.size()) + ").";
    return out;
}

// The positions of points on the x axis's scale.
double axis_position(double x, bool log) { return log && x > 0 ? std::log10(x) : x; }

// A thousandth of the stretch of the axis the valid samples span: two samples closer than
// this lie within a pixel of the place between them. 0 when they span nothing.
double settled_width(const std::vector<SweepPoint>& points, bool log) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const SweepPoint& p : points)
        if (p.valid()) {
            lo = std::min(lo, axis_position(p.x, log));
            hi = std::max(hi, axis_position(p.x, log));
        }
    const double width = (hi - lo) / 1000;
    return width > 0 && std::isfinite(width) ? width : 0;
}

// The value the fraction f of the way from a to b on the x axis's scale.
double between(double a, double b, double f, bool log) {
    if (log && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + f * (b - a);
}

// The user's own value of a parameter as they typed it: the number of a whole input, as
// written before its unit, when it reads as the value swept round (its unit and direction
// are the axis's); else `fallback`, or the shortest text that reads back as the value
// itself, whichever is nearer, so that any other text gives the same answer.
std::string user_value_text(const FigureContext& fc, const CandidateParam& c, const std::string& fallback) {
    const double u = c.value;
    if (!c.entry_form && !c.text && fc.user_inputs)
        for (const auto& [symbol, value] : *fc.user_inputs) {
            if (symbol != c.symbol) continue;
            const std::optional<std::string> typed = input_value_text(value);
            if (!typed) break;
            const auto read = read_number_unit(*typed);
            if (!read || read->first != u || (!c.integer && read->second != c.written_unit)) break;
            // Read as read_number_unit reads it: a typographic minus is "-".
            std::string number = with_ascii_minus(trim_white_space(*typed));
            if (number.size() < read->second.size()) break;
            number.resize(number.size() - read->second.size());
            number = std::string(trim_white_space(number));
            if (!number.empty() && char_count(number) <= 24) return number;
            break;
        }
    const std::string own = float_text_short(u);
    return std::fabs(std::strtod(own.c_str(), nullptr) - u) <= std::fabs(std::strtod(fallback.c_str(), nullptr) - u)
               ? own
               : fallback;
}

}  // namespace

std::string your(std::string_view label) {
    // "the number in n" reads "your number in n".
    if (label.starts_with("the ")) return "your " + std::string(label.substr(4));
    return "your " + std::string(label);
}

std::pair<double, double> sweep_range(const CandidateParam& c) {
    const double v = c.value;
    double lo, hi;
    if (c.step) {
        lo = v - 8 * *c.step;
        hi = v + 8 * *c.step;
    } else if (c.log && v > 0) {
        lo = v / 10;
        hi = 10 * v;
    } else if (c.wide) {
        const double d = v == 0 ? 3 : 2 * std::fabs(v);
        lo = v - d;
        hi = v + d;
    } else if (c.integer && v >= 10) {
        lo = v - 20;
        hi = v + 20;
    } else if (c.integer) {
        const double b = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
        lo = v < 0 ? v - b : std::max(v - b, 0.0);
        hi = v + b;
    } else if (v != 0) {
        lo = std::min(0.25 * v, 1.75 * v);
        hi = std::max(0.25 * v, 1.75 * v);
    } else {
        lo = -1;
        hi = 1;
    }
    // An angle is swept over one turn at most: from 0 when the value lies within the first
    // turn, else from half a turn below 0 when it lies within half a turn of 0, else centred
    // on the value.
    if (c.turn && *c.turn > 0 && hi - lo > *c.turn) {
        const double t = *c.turn;
        if (v >= 0 && v <= t) {
            lo = 0;
            hi = t;
        } else if (v >= -t / 2 && v <= t / 2) {
            lo = -t / 2;
            hi = t / 2;
        } else {
            lo = v - t / 2;
            hi = v + t / 2;
        }
    }
    if (c.lower && !std::isnan(*c.lower)) lo = std::max(lo, *c.lower);
    if (c.upper && !std::isnan(*c.upper)) hi = std::min(hi, *c.upper);
    if (lo >= hi) hi = lo + (c.integer ? 4 : 1);
    return {lo, hi};
}

std::vector<double> sample_grid(const CandidateParam& c, std::size_t n) {
    n = std::max<std::size_t>(n, 2);
    const auto [lo, hi] = sweep_range(c);
    std::vector<double> grid;
    if (c.explicit_points) {
        for (double p : *c.explicit_points)
            if (std::isfinite(p) && grid.size() < 64) grid.push_back(p);
    } else if (c.step) {
        const long h = std::clamp<long>(static_cast<long>(n / 2), 1, 8);
        for (long k = -h; k <= h; ++k) {
            const double value = c.value + static_cast<double>(k) * *c.step;
            if (lo <= value && value <= hi) grid.push_back(value);
        }
    } else if (c.integer) {
        const std::uint64_t m = to_count(std::floor(hi - lo) + 1);
        const std::uint64_t t = std::max<std::uint64_t>(to_count(std::ceil(static_cast<double>(m) / static_cast<double>(n))), 1);
        const std::uint64_t count = std::min<std::uint64_t>((m + t - 1) / t, 4096);
        for (std::uint64_t i = 0; i < count; ++i) grid.push_back(lo + static_cast<double>(i * t));
    } else if (c.log && lo > 0) {
        for (std::size_t i = 0; i < n; ++i)
            grid.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / static_cast<double>(n - 1)));
    } else {
        for (std::size_t i = 0; i < n; ++i)
            grid.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1));
    }
    const double e = tolerance_of(c.value);
    if (std::any_of(grid.begin(), grid.end(), [&](double w) { return std::fabs(w - c.value) <= e; })) return grid;
    grid.push_back(c.value);
    std::stable_sort(grid.begin(), grid.end(), [](double a, double b) { return a < b; });
    return grid;
}

std::vector<std::size_t> bisect_order(std::size_t m) {
    std::vector<std::size_t> order;
    if (m == 0) return order;
    order.push_back(0);
    if (m > 1) order.push_back(m - 1);
    std::deque<std::pair<std::size_t, std::size_t>> queue{{0, m - 1}};
    while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        const std::size_t c = (a + b) / 2;
        if (c != a && c != b) {
            order.push_back(c);
            queue.emplace_back(a, c);
            queue.emplace_back(c, b);
        }
    }
    return order;
}

std::string param_label(const CandidateParam& c) {
    if (c.text) return "the number in " + c.symbol;
    if (c.entry_form && c.matrix) {
        const std::size_t columns = std::max<std::size_t>(c.columns, 1);
        return c.symbol + "[" + std::to_string(c.entry_index / columns + 1) + "," +
               std::to_string(c.entry_index % columns + 1) + "]";
    }
    if (c.entry_form) return c.symbol + "[" + std::to_string(c.entry_index + 1) + "]";
    return c.symbol;
}

namespace {

// A name whose values are written with a direction ("74 deg W") names the direction they
// count in: "east longitude" written in deg W is the west longitude. A note of the sign the
// input takes without a direction ("positive west of the meridian", "south negative") does
// not hold for values that carry one, and is left out.
std::string directed_name(const std::string& name, std::string_view unit) {
    const std::string_view direction = split_direction(unit).second;
    const char letter = direction.empty() ? 0 : direction_letter(direction);
    if (!letter) return name;
    static constexpr std::pair<char, std::string_view> words[] = {{'E', "east"}, {'W', "west"}, {'N', "north"}, {'S', "south"}};
    static constexpr std::pair<char, char> opposite[] = {{'E', 'W'}, {'W', 'E'}, {'N', 'S'}, {'S', 'N'}};
    auto lower = [](std::string_view t) {
        std::string out(t);
        for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    std::string text = name;
    // The closing note, item by item.
    if (text.ends_with(')')) {
        const std::size_t open = text.rfind(" (");
        if (open != std::string::npos) {
            const std::string inner = text.substr(open + 2, text.size() - open - 3);
            std::string kept;
            std::size_t from = 0;
            while (from <= inner.size()) {
                std::size_t at = inner.find_first_of(";,", from);
                if (at == std::string::npos) at = inner.size();
                const std::string item = inner.substr(from, at - from);
                const std::string l = lower(item);
                if (l.find("positive") == std::string::npos && l.find("negative") == std::string::npos)
                    kept += (kept.empty() ? "" : inner.substr(from - 1, 1) + " ") + std::string(trim_white_space(item));
                from = at + 1;
            }
            text = text.substr(0, open) + (kept.empty() ? std::string() : " (" + kept + ")");
        }
    }
    char other = 0;
    for (const auto& [a, b] : opposite)
        if (a == letter) other = b;
    std::string_view own_word, other_word;
    for (const auto& [l, w] : words) {
        if (l == letter) own_word = w;
        if (l == other) other_word = w;
    }
    auto letter_at = [&](std::size_t k) { return k < text.size() && std::isalpha(static_cast<unsigned char>(text[k])); };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if ((i == 0 || !letter_at(i - 1)) && !letter_at(i + other_word.size()) && lower(text.substr(i, other_word.size())) == other_word) {
            std::string word(own_word);
            if (std::isupper(static_cast<unsigned char>(text[i]))) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            out += word;
            i += other_word.size();
            continue;
        }
        out += text[i++];
    }
    return out;
}

// The input's meaning, without the unit it names when the values are drawn in another.
std::string named_in_unit(const CandidateParam& c) {
    if (!unit_shown(c.display_unit)) return c.label;
    // A meaning that names its unit ("Hubble constant in km/s/Mpc") keeps it when the values
    // are drawn in that unit and drops it when they are drawn in another one the user typed.
    const std::size_t at = c.label.rfind(" in ");
    if (at == std::string::npos) return c.label;
    const std::string named = c.label.substr(at + 4);
    if (named == c.display_unit || named.find(' ') != std::string::npos || !parse_unit(named)) return c.label;
    return c.label.substr(0, at);
}

}  // namespace

std::string input_name(const CandidateParam& c) { return directed_name(named_in_unit(c), c.display_unit); }

std::string param_axis_label(const CandidateParam& c) {
    const std::string name = input_name(c);
    // Cut as a title is: after a word, a note dropped whole rather than cut into.
    if (!unit_shown(c.display_unit) || name.ends_with(" in " + c.display_unit)) return title_name(capitalize_first(name), 52);
    // A label that ends in its own parenthetical (a note) gives way to the unit the axis is
    // drawn in: "Distance (pc, ly, m ...)" in m reads "Distance (m)".
    return title_name(capitalize_first(strip_parenthetical(name)), 52, c.display_unit) + " (" + c.display_unit + ")";
}

std::string output_title(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return o.meaning.empty() ? o.symbol : o.meaning;
    return std::string(symbol);
}

std::optional<FigureParts> sweep_plot(SampleContext& ctx, const FigureContext& fc, const CandidateParam& c,
                                      std::size_t n) {
    if (c.shown.empty() && !c.category) return std::nullopt;
    const double u = c.value;
    const double tol = tolerance_of(u);
    std::vector<SweepPoint> points;
    std::vector<double> too_long;
    std::vector<Level> levels = levels_of(fc, c);

    auto evaluate = [&](double v) {
        const InputList inputs = sample_inputs(v, *fc.user_inputs, c);
        if (auto answer = eval_sample(ctx, inputs)) {
            points.push_back(point_from(sample_outputs(*ctx.model, ctx.key, *answer), c, v, &levels));
        } else if (ctx.last_limit_hit) {
            too_long.push_back(v);
        } else {
            SweepPoint p;
            p.x = v;
            p.values.assign(c.shown.size(), std::nullopt);
            points.push_back(std::move(p));
        }
    };
    auto valid_count = [&] {
        return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const SweepPoint& p) { return p.valid(); }));
    };

    // The most places where any plotted output turns over, or may, between the samples: its
    // wraps and the steps the samples leave open.
    auto most_wraps = [&](const std::vector<SweepPoint>& pts) {
        std::size_t most = 0;
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            std::vector<double> xs;
            std::vector<std::optional<double>> ys;
            for (const SweepPoint& p : pts) {
                xs.push_back(axis_position(p.x, c.log));
                ys.push_back(k < p.values.size() ? p.values[k] : std::nullopt);
            }
            const std::vector<Step> steps = read_steps(xs, ys);
            most = std::max<std::size_t>(most, std::count_if(steps.begin(), steps.end(), [](Step s) {
                return s == Step::wraps || s == Step::open;
            }));
        }
        return most;
    };
    // Each plotted output's values over the samples, and the range they span.
    auto values_of = [&](const std::vector<SweepPoint>& pts, std::size_t k) {
        std::vector<std::optional<double>> ys;
        for (const SweepPoint& p : pts) ys.push_back(k < p.values.size() ? p.values[k] : std::nullopt);
        return ys;
    };
    auto spans_of = [&](const std::vector<SweepPoint>& pts) {
        std::vector<double> spans;
        for (std::size_t k = 0; k < c.shown.size(); ++k) spans.push_back(value_range(values_of(pts, k)));
        return spans;
    };
    // The rates of the plotted outputs at a sample, from the capability solved a hair beyond
    // it (before it, where a bound leaves no room or an output jumps by more than an eighth
    // of `spans` within the hair, as at a wrap). The hair is 2^-30 of the larger of the
    // sample's magnitude and `width`, the width of the sweep: wide enough that answers
    // rounded to 12 digits still show the change, narrow enough that no output turns over
    // within it at any pace a sweep could follow.
    auto measure_rate = [&](SweepPoint& p, const std::vector<double>& spans, double width) {
        if (p.rated) return;
        p.rated = true;
        p.rates.assign(c.shown.size(), std::nullopt);
        if (!p.valid()) return;
        const double hair = std::ldexp(std::max(std::fabs(p.x), std::fabs(width)), -30);
        if (!(hair > 0) || !std::isfinite(hair)) return;
        std::size_t settled = 0;
        for (const double side : {1.0, -1.0}) {
            const double x = p.x + side * hair;
            if ((c.lower && x < *c.lower) || (c.upper && x > *c.upper) || (c.log && !(x > 0)) || x == p.x) continue;
            if (settled == c.shown.size() || sample_refused(ctx)) break;
            auto answer = eval_sample(ctx, sample_inputs(x, *fc.user_inputs, c));
            if (!answer) continue;
            const SampleOutputs outputs = sample_outputs(*ctx.model, ctx.key, *answer);
            for (std::size_t k = 0; k < c.shown.size(); ++k) {
                if (p.rates[k] || k >= p.values.size() || !p.values[k]) continue;
                const std::optional<double> y = plotted_value(outputs, c, k, &levels);
                if (!y) continue;
                const double dy = *y - *p.values[k];
                if (k < spans.size() && spans[k] > 0 && std::fabs(dy) > spans[k] / 8) continue;
                const double dx = x - p.x;
                p.rates[k] = Rate{dy / dx, 1e-11 * std::max(std::fabs(*y), std::fabs(*p.values[k])) / std::fabs(dx)};
                ++settled;
            }
        }
    };
    // The plotted outputs whose answers wrap by their declaration (a sidereal time, an
    // anomaly): the ones a sweep over many of their turns can alias.
    std::vector<bool> turns(c.shown.size(), false);
    for (std::size_t k = 0; k < c.shown.size(); ++k)
        turns[k] = !c.shown[k].entry && sample_turnover(fc.outputs, c.shown[k].symbol).wraps;
    // The user's own point with its rates, measured once: every narrower sweep is held to them.
    std::optional<SweepPoint> user_point;
    auto user_rates = [&](const std::vector<SweepPoint>& pts) -> const SweepPoint& {
        if (!user_point) {
            user_point = point_from(fc.outputs, c, u);
            double lo = u, hi = u;
            for (const SweepPoint& p : pts) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            measure_rate(*user_point, spans_of(pts), hi - lo);
        }
        return *user_point;
    };
    // How many times narrower the sweep must be for the user's own rates to let every output
    // move under a quarter of the range it spans between the user's point and the samples
    // beside it: 1 when it need not be.
    auto rate_narrowing = [&](const std::vector<SweepPoint>& pts) {
        const auto at = std::find_if(pts.begin(), pts.end(), [&](const SweepPoint& p) { return p.x == u; });
        if (at == pts.end() || c.shown.empty() || std::none_of(turns.begin(), turns.end(), [](bool t) { return t; }))
            return 1.0;
        const std::size_t iu = static_cast<std::size_t>(at - pts.begin());
        double gap = 0;
        for (std::size_t j = iu + 1; j < pts.size(); ++j)
            if (pts[j].valid()) {
                gap = std::max(gap, pts[j].x - u);
                break;
            }
        for (std::size_t j = iu; j-- > 0;)
            if (pts[j].valid()) {
                gap = std::max(gap, u - pts[j].x);
                break;
            }
        const SweepPoint& own = user_rates(pts);
        double factor = 1;
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            if (!turns[k] || k >= own.rates.size() || !own.rates[k] || !own.values[k]) continue;
            const double range = value_range(values_of(pts, k));
            if (!(range > 0)) continue;
            const double moves = std::max(std::fabs(own.rates[k]->value) - own.rates[k]->noise, 0.0) * gap;
            if (moves > range / 4) factor = std::max(factor, std::ceil(8 * moves / range));
        }
        return std::isfinite(factor) ? factor : 1e300;
    };
    bool joined = true;  // whether neighbouring samples may be joined by a line
    // A parameter that takes every value between two samples (not a whole number, not the
    // few points a spent budget leaves) may be sampled again between them.
    const bool continuous = !c.integer && !c.explicit_points;
    bool filled = false;  // a stepped parameter sampled evenly between its steps

    std::vector<double> grid;
    if (c.walk) {
        points.push_back(point_from(fc.outputs, c, u));
        std::size_t evaluated = 0;
        const std::size_t most = 4 * std::max<std::size_t>(n, 24);
        bool stop = false;
        for (int k = 1; k <= 400 && !stop; ++k) {
            for (double v : {u - k, u + k}) {
                if (valid_count() >= 16 || sample_refused(ctx) || evaluated == most) {
                    stop = true;
                    break;
                }
                if ((c.lower && v < *c.lower) || (c.upper && v > *c.upper)) continue;
                evaluate(v);
                ++evaluated;
            }
        }
        sort_points(points);
    } else {
        grid = sample_grid(c, std::max<std::size_t>(n, 3));
    }

    auto pass = [&](const std::vector<double>& values) {
        for (std::size_t index : bisect_order(values.size())) {
            const double v = values[index];
            if (std::any_of(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == v; })) continue;
            if (std::find(too_long.begin(), too_long.end(), v) != too_long.end()) continue;
            if (std::fabs(v - u) <= tol) {
                if (std::none_of(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == u; }))
                    points.push_back(point_from(fc.outputs, c, u));
                continue;
            }
            if (sample_refused(ctx)) continue;
            evaluate(v);
        }
        sort_points(points);
    };
    // Where two neighbouring samples leave open how a plotted output runs between them (it
    // may have turned over once or many times, or jumped), and where the category changes
    // between them, the sweep is sampled again half way, round after round, until each such
    // place lies within a thousandth of the axis or the share of the budget given to it is
    // spent. A half-way value beyond the range the output had by four times that range has run
    // off towards a pole: no more samples are spent beside it.
    auto refine = [&] {
        const double tolerance = settled_width(points, c.log);
        if (!(tolerance > 0)) return;
        std::uint64_t share = std::min<std::uint64_t>(std::max<std::size_t>(n, 24), samples_left(ctx) / 2);
        std::vector<std::pair<double, double>> ranges;  // each series' range before
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            for (const SweepPoint& p : points)
                if (k < p.values.size() && p.values[k] && std::isfinite(*p.values[k])) {
                    lo = std::min(lo, *p.values[k]);
                    hi = std::max(hi, *p.values[k]);
                }
            ranges.emplace_back(lo, hi);
        }
        for (int round = 0; round < 32 && share > 0; ++round) {
            std::vector<std::pair<double, double>> halves;  // the width of the step on the axis, its half-way value
            auto split = [&](const SweepPoint& a, const SweepPoint& b) {
                const double width = axis_position(b.x, c.log) - axis_position(a.x, c.log);
                if (width <= tolerance || a.beyond || b.beyond) return;
                const double half = between(a.x, b.x, 0.5, c.log);
                if (half > a.x && half < b.x && std::fabs(half - u) > tol &&
                    std::find(too_long.begin(), too_long.end(), half) == too_long.end())
                    halves.emplace_back(width, half);
            };
            std::vector<std::string> seen;
            for (const SweepPoint& p : points)
                if (p.valid() && p.category && std::find(seen.begin(), seen.end(), *p.category) == seen.end())
                    seen.push_back(*p.category);
            if (seen.size() >= 2 && seen.size() <= 4)
                for (std::size_t i = 0; i + 1 < points.size(); ++i)
                    if (points[i].category && points[i + 1].category && *points[i].category != *points[i + 1].category)
                        split(points[i], points[i + 1]);
            if (joined)
                for (std::size_t k = 0; k < c.shown.size(); ++k) {
                    std::vector<double> at;
                    std::vector<std::optional<double>> ys;
                    std::vector<bool> beyond;
                    for (const SweepPoint& p : points) {
                        at.push_back(axis_position(p.x, c.log));
                        ys.push_back(k < p.values.size() ? p.values[k] : std::nullopt);
                        beyond.push_back(p.beyond);
                    }
                    const std::vector<Step> steps = read_steps(at, ys, tolerance, beyond);
                    for (std::size_t i = 0; i < steps.size(); ++i)
                        if (steps[i] == Step::open) split(points[i], points[i + 1]);
                }
            // The widest steps first, so that a share spent half way leaves the narrow ones.
            std::sort(halves.begin(), halves.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
            halves.erase(std::unique(halves.begin(), halves.end()), halves.end());
            if (halves.empty()) break;
            for (const auto& [width, half] : halves) {
                if (share == 0 || sample_refused(ctx)) break;
                --share;
                const std::size_t before = points.size();
                evaluate(half);
                if (points.size() == before) continue;
                SweepPoint& p = points.back();
                for (std::size_t k = 0; k < ranges.size() && k < p.values.size(); ++k) {
                    const auto [lo, hi] = ranges[k];
                    const double range = hi - lo;
                    if (p.values[k] && range > 0 && std::isfinite(range) &&
                        (*p.values[k] > hi + 4 * range || *p.values[k] < lo - 4 * range))
                        p.beyond = true;
                }
            }
            sort_points(points);
        }
    };

    // The plotted outputs whose steps are read from their rates, the read itself kept in each
    // sample's `next`.
    std::vector<bool> rate_read(c.shown.size(), false);
    // Where a plotted output turns over, or may, between the samples, the samples alone cannot
    // tell how often: spaced evenly across many turns they alias it. Such an output (one whose
    // samples show a wrap or leave a step open, or whose rate at the user's point or at either
    // end of the sweep carries it over a quarter of its range within a step) has its rate
    // measured at every sample and every step read from the rates (rate_steps). Where the
    // output does turn over, the steps nearest the user's point that the rates leave open are
    // sampled again half way, and the sweep is then drawn only over the samples around the
    // user's point that every step between them follows, so that the wraps its caption counts
    // are all the output makes there. Fewer than eight samples there, and the sweep is taken
    // again over a range narrow enough, at the user's own rate, for each step to move under an
    // eighth of the output's range; when even that cannot be followed, the samples are drawn
    // as points, not joined.
    auto follow_rates = [&] {
        auto user_index = [&]() -> std::optional<std::size_t> {
            const auto at = std::find_if(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == u; });
            if (at == points.end()) return std::nullopt;
            return static_cast<std::size_t>(at - points.begin());
        };
        if (c.shown.empty() || !user_index()) return;
        auto width = [&] { return points.empty() ? 0.0 : points.back().x - points.front().x; };
        auto own_rates = [&] {
            const SweepPoint& own = user_rates(points);
            if (auto iu = user_index()) {
                points[*iu].rated = true;
                points[*iu].rates = own.rates;
                points[*iu].rates.resize(c.shown.size());
            }
        };
        // The wider of the steps from a sample to its neighbours with answers.
        auto gap_beside = [&](std::size_t i) {
            double gap = 0;
            for (std::size_t j = i + 1; j < points.size(); ++j)
                if (points[j].valid()) {
                    gap = std::max(gap, points[j].x - points[i].x);
                    break;
                }
            for (std::size_t j = i; j-- > 0;)
                if (points[j].valid()) {
                    gap = std::max(gap, points[i].x - points[j].x);
                    break;
                }
            return gap;
        };

        // Only an output that turns over can be aliased so: one whose answer wraps by its
        // declaration, or whose samples show a wrap. Any other keeps to its samples and their
        // refinement, without the solves the rates cost.
        std::vector<bool> suspect(c.shown.size(), false), may_turn(c.shown.size(), false);
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            std::vector<double> xs;
            for (const SweepPoint& p : points) xs.push_back(axis_position(p.x, c.log));
            const std::vector<Step> steps = read_steps(xs, values_of(points, k));
            may_turn[k] = turns[k] || std::any_of(steps.begin(), steps.end(), [](Step s) { return s == Step::wraps; });
            suspect[k] = may_turn[k] &&
                         std::any_of(steps.begin(), steps.end(), [](Step s) { return s == Step::wraps || s == Step::open; });
        }
        if (std::none_of(may_turn.begin(), may_turn.end(), [](bool t) { return t; })) return;
        own_rates();
        {
            std::vector<double> spans = spans_of(points);
            std::vector<std::size_t> probed{*user_index()};
            for (std::size_t i = 0; i < points.size(); ++i)
                if (points[i].valid()) {
                    probed.push_back(i);
                    break;
                }
            for (std::size_t i = points.size(); i-- > 0;)
                if (points[i].valid()) {
                    probed.push_back(i);
                    break;
                }
            for (std::size_t i : probed) {
                measure_rate(points[i], spans, width());
                const double gap = gap_beside(i);
                for (std::size_t k = 0; k < c.shown.size(); ++k) {
                    const SweepPoint& p = points[i];
                    if (k >= p.rates.size() || !p.rates[k] || !p.values[k]) continue;
                    const double range = value_range(values_of(points, k));
                    if (may_turn[k] && range > 0 &&
                        std::max(std::fabs(p.rates[k]->value) - p.rates[k]->noise, 0.0) * gap > range / 4)
                        suspect[k] = true;
                }
            }
        }
        if (std::none_of(suspect.begin(), suspect.end(), [](bool s) { return s; })) return;

        std::vector<std::vector<Step>> steps(c.shown.size());
        std::vector<bool> wrapping(c.shown.size(), false);
        auto measure_all = [&] {
            const std::vector<double> spans = spans_of(points);
            const double w = width();
            for (SweepPoint& p : points) measure_rate(p, spans, w);
        };
        auto classify = [&] {
            std::vector<double> xs;
            std::vector<bool> beyond;
            for (const SweepPoint& p : points) {
                xs.push_back(p.x);
                beyond.push_back(p.beyond);
            }
            for (std::size_t k = 0; k < c.shown.size(); ++k) {
                if (!suspect[k]) continue;
                const std::vector<std::optional<double>> ys = values_of(points, k);
                std::vector<std::optional<Rate>> rates;
                for (const SweepPoint& p : points) rates.push_back(k < p.rates.size() ? p.rates[k] : std::nullopt);
                bool aliased = false;
                steps[k] = rate_steps(xs, ys, rates, beyond, value_range(ys), aliased);
                wrapping[k] = aliased || std::any_of(steps[k].begin(), steps[k].end(), [](Step s) { return s == Step::wraps; });
            }
        };
        auto settled_step = [](Step s) { return s != Step::open; };
        // The first step on each side of the user's point that some turning output leaves open.
        auto nearest_open = [&](std::size_t iu, int side) -> std::optional<std::size_t> {
            for (std::size_t i = side > 0 ? iu : iu - 1; side > 0 ? i + 1 < points.size() : i < iu; side > 0 ? ++i : --i)
                for (std::size_t k = 0; k < c.shown.size(); ++k)
                    if (wrapping[k] && i < steps[k].size() && !settled_step(steps[k][i])) return i;
            return std::nullopt;
        };
        auto bisect_near_user = [&] {
            std::uint64_t share = std::min<std::uint64_t>(std::max<std::size_t>(n, 24), samples_left(ctx) / 2);
            bool sides[2] = {true, true};
            while (share >= 2 && (sides[0] || sides[1]) && !sample_refused(ctx)) {
                for (int s = 0; s < 2 && share >= 2; ++s) {
                    const std::optional<std::size_t> iu = user_index();
                    if (!sides[s] || !iu) continue;
                    const std::optional<std::size_t> i = nearest_open(*iu, s == 0 ? 1 : -1);
                    if (!i) {
                        sides[s] = false;
                        continue;
                    }
                    const double a = points[*i].x, b = points[*i + 1].x;
                    const double half = between(a, b, 0.5, c.log);
                    const double w = width();
                    if (!(half > a && half < b) || !(b - a > 1e-9 * w) ||
                        std::find(too_long.begin(), too_long.end(), half) != too_long.end()) {
                        sides[s] = false;
                        continue;
                    }
                    const std::vector<double> spans = spans_of(points);
                    const std::size_t before = points.size();
                    evaluate(half);
                    share -= 1;
                    if (points.size() == before) {
                        sides[s] = false;
                        continue;
                    }
                    measure_rate(points.back(), spans, w);
                    share -= std::min<std::uint64_t>(share, 1);
                    sort_points(points);
                    classify();
                }
            }
        };
        // Drops every sample outside the stretch around the user's point that every turning
        // output follows; the samples left, with the steps between them kept in `next`.
        auto crop = [&] {
            const std::size_t iu = *user_index();
            auto followed = [&](std::size_t i) {
                for (std::size_t k = 0; k < c.shown.size(); ++k)
                    if (wrapping[k] && i < steps[k].size() && !settled_step(steps[k][i])) return false;
                return true;
            };
            std::size_t first = iu, last = iu;
            while (first > 0 && followed(first - 1)) --first;
            while (last + 1 < points.size() && followed(last)) ++last;
            for (std::size_t i = first; i <= last; ++i) {
                points[i].next.assign(c.shown.size(), Step::apart);
                for (std::size_t k = 0; k < c.shown.size(); ++k)
                    if (wrapping[k] && i < steps[k].size()) points[i].next[k] = steps[k][i];
            }
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(last + 1), points.end());
            points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
        };

        measure_all();
        classify();
        if (std::none_of(wrapping.begin(), wrapping.end(), [](bool w) { return w; })) return;
        bisect_near_user();
        const double swept = width();
        crop();
        if (valid_count() < 8) {
            // At the user's own rate, a range over which each of the grid's steps moves every
            // turning output under an eighth of the range it spans.
            const std::size_t m = std::max<std::size_t>(grid.size(), 3);
            const SweepPoint& own = user_rates(points);
            double span = std::numeric_limits<double>::infinity();
            const std::vector<double> spans = spans_of(points);
            for (std::size_t k = 0; k < c.shown.size(); ++k)
                if (wrapping[k] && k < own.rates.size() && own.rates[k] && std::fabs(own.rates[k]->value) > 0 && spans[k] > 0)
                    span = std::min(span, static_cast<double>(m - 1) * spans[k] / (8 * std::fabs(own.rates[k]->value)));
            // Narrower than the sweep was, at least by half.
            span = std::min(span, swept / 2);
            if (!std::isfinite(span)) span = swept / 2;
            double lo = u - span / 2, hi = u + span / 2;
            if (c.lower && lo < *c.lower) lo = *c.lower;
            if (c.upper && hi > *c.upper) hi = *c.upper;
            const std::vector<double> narrow = lo < hi ? narrowed_grid(lo, hi, m, c) : std::vector<double>{};
            if (!narrow.empty() && samples_left(ctx) >= 2 * narrow.size() + 2) {
                points.clear();
                too_long.clear();
                pass(narrow);
                own_rates();
                measure_all();
                std::fill(suspect.begin(), suspect.end(), false);
                for (std::size_t k = 0; k < c.shown.size(); ++k) suspect[k] = wrapping[k];
                classify();
                bisect_near_user();
                crop();
            }
        }
        if (valid_count() < 3) {
            joined = false;
            return;
        }
        for (std::size_t k = 0; k < c.shown.size(); ++k) rate_read[k] = wrapping[k];
    };

    if (!grid.empty()) {
        pass(grid);
        const std::size_t valid = valid_count();
        if (!c.step && !c.explicit_points && !c.integer && valid > 0 && 2 * valid < points.size() &&
            samples_left(ctx) >= 8) {
            std::size_t f = points.size(), l = 0;
            for (std::size_t i = 0; i < points.size(); ++i)
                if (points[i].valid()) {
                    f = std::min(f, i);
                    l = i;
                }
            const double lo = points[f > 0 ? f - 1 : 0].x;
            const double hi = points[std::min(l + 1, points.size() - 1)].x;
            const std::uint64_t s = samples_left(ctx);
            const std::uint64_t r = std::min<std::uint64_t>(std::max<std::uint64_t>(std::min<std::uint64_t>(s, 8), s / 2), 25);
            std::vector<double> zoom;
            for (std::uint64_t i = 1; i < r; ++i)
                zoom.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(r));
            pass(zoom);
        }
        // A number input is continuous even when a step of its value first showed its
        // effect: where the grid leaves fewer samples with answers than the curve needs, the
        // stretch that answers is sampled again evenly.
        if (continuous) {
            const std::size_t enough = std::min<std::size_t>(std::max<std::size_t>(n, 3), 16);
            const std::size_t had = valid_count();
            std::size_t f = points.size(), l = 0;
            for (std::size_t i = 0; i < points.size(); ++i)
                if (points[i].valid()) {
                    f = std::min(f, i);
                    l = i;
                }
            if (had > 0 && had < enough) {
                const double lo = points[f > 0 ? f - 1 : 0].x;
                const double hi = points[std::min(l + 1, points.size() - 1)].x;
                const std::uint64_t r = std::min<std::uint64_t>(std::max<std::size_t>(n, 3), samples_left(ctx));
                std::vector<double> fill;
                for (std::uint64_t i = 1; lo < hi && i < r; ++i)
                    fill.push_back(between(lo, hi, static_cast<double>(i) / static_cast<double>(r), c.log));
                pass(fill);
                filled = valid_count() > had;
            }
        }
        // An output the samples do not follow is swept again over a range thirty times
        // narrower around the user's value, until they follow it; one that wraps round more
        // often than every fourth sample is swept over a range narrow enough that each wrap
        // has several samples. A sweep that never gets there is drawn as points, not joined,
        // for a line between them would be made up.
        if (!c.step && !c.explicit_points) {
            double lo = grid.front(), hi = grid.back();
            const std::size_t m = std::max<std::size_t>(grid.size(), 3);
            // The user's own rates come first: samples taken across many turns of an output
            // can look as smooth as samples that follow it.
            double by_rate = rate_narrowing(points);
            bool followed = by_rate <= 1 && !unresolved(points, c.shown.size()) && follows_near_user(ctx, fc, c, points, levels);
            std::size_t wraps = followed ? most_wraps(points) : 0;
            auto dense = [&] { return valid_count() >= 4 * (wraps + 1); };
            for (int round = 0; round < 8 && !(followed && dense()); ++round) {
                double factor = 30;
                if (by_rate > 1) {
                    factor = by_rate;
                } else if (followed) {
                    const double room = static_cast<double>(valid_count()) / 4 - 1;
                    factor = room >= 1 ? std::max(2.0, std::ceil(1.5 * static_cast<double>(wraps) / room)) : 30;
                }
                const double half = (hi - lo) / (2 * factor);
                lo = u - half;
                hi = u + half;
                if (c.lower && lo < *c.lower) lo = *c.lower;
                if (c.upper && hi > *c.upper) hi = *c.upper;
                if (!(lo < hi) || (c.integer && hi - lo < 2)) break;
                const std::vector<double> narrow = narrowed_grid(lo, hi, m, c);
                if (samples_left(ctx) < narrow.size() + 2) break;
                points.clear();
                too_long.clear();
                pass(narrow);
                by_rate = rate_narrowing(points);
                followed = by_rate <= 1 && !unresolved(points, c.shown.size()) && follows_near_user(ctx, fc, c, points, levels);
                wraps = followed ? most_wraps(points) : 0;
            }
            joined = followed && dense();
        }
        if (continuous) refine();
        if (continuous && joined) follow_rates();
    }

    std::vector<const SweepPoint*> valid;
    for (const SweepPoint& p : points)
        if (p.valid()) valid.push_back(&p);
    if (valid.size() < ((c.step || c.integer) ? 2u : 3u)) return std::nullopt;

    std::vector<std::string> categories;
    for (const SweepPoint* p : valid)
        if (p->category && std::find(categories.begin(), categories.end(), *p->category) == categories.end())
            categories.push_back(*p->category);
    const bool shading = categories.size() >= 2 && categories.size() <= 4;

    // A plotted output whose samples all keep one value (to within the rounding of the
    // arithmetic, which the samples were read through) is drawn as that value: a flat line,
    // with its axis around it. Samples that are all the very same number show nothing the
    // answer does not (unless shaded); samples that differed only in their last digits are
    // drawn flat, for a curve of that rounding would pass for a shape.
    std::vector<std::optional<double>> flat_at(c.shown.size());
    std::vector<bool> noisy(c.shown.size(), false);  // drawn flat where its samples differed
    bool any_y = false, flat = true, rounded = false;
    for (std::size_t k = 0; k < c.shown.size(); ++k) {
        double lo_k = std::numeric_limits<double>::infinity(), hi_k = -lo_k;
        for (const SweepPoint* p : valid)
            if (k < p->values.size() && p->values[k] && !std::isnan(*p->values[k])) {
                lo_k = std::min(lo_k, *p->values[k]);
                hi_k = std::max(hi_k, *p->values[k]);
            }
        if (!(lo_k <= hi_k)) continue;
        any_y = true;
        if (std::max(std::fabs(lo_k), std::fabs(hi_k)) * 1e-12 >= hi_k - lo_k) {
            flat_at[k] = levels[k].value && within_rounding(lo_k, levels[k]) && within_rounding(hi_k, levels[k])
                             ? *levels[k].value
                             : lo_k;
            noisy[k] = levels[k].rounded || lo_k != hi_k;
            rounded = rounded || noisy[k];
        } else {
            flat = false;
        }
    }
    const bool drawn = any_y && (!flat || rounded);
    if (!drawn && !shading) return std::nullopt;

    double x_min = valid.front()->x, x_max = valid.front()->x;
    for (const SweepPoint* p : valid) {
        x_min = std::min(x_min, p->x);
        x_max = std::max(x_max, p->x);
    }
    double lo = x_min, hi = x_max;
    if (!std::isnan(u)) {
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    // A stretch narrower than the smallest normal double (values near 1e-300 swept within a
    // hair of each other) cannot be placed or labelled: its differences have lost their
    // digits, so no plot of it is drawn.
    if (hi > lo && hi - lo < std::numeric_limits<double>::min()) return std::nullopt;
    std::vector<const SweepPoint*> kept;
    for (const SweepPoint& p : points)
        if (p.x >= lo && p.x <= hi) kept.push_back(&p);

    // Each series is broken at its wraps by a gap between the two samples, or between every
    // two samples when they are not to be joined.
    std::vector<PlotSeries> series;
    std::string wrapping;
    std::size_t wrap_count = 0;
    std::vector<LineBreak> unjoined;
    const double settled = continuous ? settled_width(points, c.log) : 0;
    if (drawn)
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            PlotSeries s{shown_output_name(c.shown[k]), {}};
            std::vector<double> xs;
            std::vector<std::optional<double>> ys;
            std::vector<bool> beyond;
            for (const SweepPoint* p : kept) {
                xs.push_back(axis_position(p->x, c.log));
                std::optional<double> y = k < p->values.size() ? p->values[k] : std::nullopt;
                if (y && flat_at[k]) y = flat_at[k];
                ys.push_back(y);
                beyond.push_back(p->beyond);
            }
            std::vector<Step> steps;
            if (flat_at[k]) {
                steps.assign(kept.empty() ? 0 : kept.size() - 1, Step::follows);
            } else if (joined && rate_read[k]) {
                // Read from the rates; kept is a run of neighbouring samples.
                for (std::size_t i = 0; i + 1 < kept.size(); ++i)
                    steps.push_back(k < kept[i]->next.size() ? kept[i]->next[k] : Step::open);
            } else if (joined) {
                steps = read_steps(xs, ys, settled, beyond, true);
            }
            std::size_t present = 0, wraps = 0;
            std::vector<LineBreak> open;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                const auto& v = ys[i];
                s.points.push_back(PlotPoint{v.has_value(), kept[i]->x, v.value_or(0.0)});
                present += v ? 1 : 0;
                if (i + 1 >= kept.size()) continue;
                const Step step = joined || flat_at[k] ? steps[i] : Step::apart;
                wraps += step == Step::wraps;
                // Never joined across a wrap, nor where the samples cannot tell how the
                // output runs between them; the latter are counted with the jumps.
                if (step == Step::open) open.push_back(LineBreak{series.size(), s.points.size()});
                if (step == Step::apart || step == Step::wraps || step == Step::open)
                    s.points.push_back(PlotPoint{false, (kept[i]->x + kept[i + 1]->x) / 2, 0.0});
            }
            if (present >= 2) {
                if (wrapping.empty() && wraps > 0) {
                    wrapping = s.label;
                    wrap_count = wraps;
                }
                unjoined.insert(unjoined.end(), open.begin(), open.end());
                series.push_back(std::move(s));
            }
        }
    std::vector<ShadeMark> shades;
    if (shading)
        for (const SweepPoint* p : kept) shades.push_back(ShadeMark{p->x, p->category});

    std::optional<double> y_u;
    if (!c.shown.empty()) y_u = shown_output_value(fc.outputs, c.shown[0]);
    PlotMarker marker{drawn && y_u.has_value(), u, y_u.value_or(0.0)};
    const std::string label = param_label(c);
    const std::string first_name = c.shown.empty() ? std::string() : shown_output_name(c.shown[0]);

    // The values written beside the marker, in the heading and in the caption are read
    // against the axes: each carries the digits that put it within 1% of its axis.
    const bool discrete = (c.step.has_value() && !filled) || c.integer;
    const PlotAxes axes = plot_axes(series, marker, lo, hi, discrete || !joined, c.log, wrap_count > 0);
    const double x_tolerance = axis_usable(axes.x) ? reading_tolerance(axes.x, u) : 0;
    const double y_tolerance = marker.present && axes.y && axis_usable(*axes.y) ? reading_tolerance(*axes.y, *y_u) : 0;
    auto x_text = [&](double x) { return precise_text(x, x_tolerance); };
    // The user's own value is written as typed, with its unit and direction ("33.9 deg S"),
    // never rounded to the axis: a Julian date 2460676.4999999 read as 2460676.5 names
    // another day.
    const std::string user_text = user_value_text(fc, c, x_text(u));
    const std::string unit_part = unit_shown(c.display_unit) ? " " + c.display_unit : std::string();
    // The value the marker marks keeps to the side of every boundary it is on: a sidereal
    // time of 23.99999 h is not "24", a Julian date keeps to its day.
    const Turnover y_turn = c.shown.empty() || c.shown[0].entry ? Turnover{}
                                                                 : sample_turnover(fc.outputs, c.shown[0].symbol);
    const std::string y_text = y_u ? precise_text(*y_u, y_tolerance, y_turn) : std::string();
    const std::string heading = marker.present && !c.shown[0].entry
                                    ? figure_heading(fc, c.shown[0].symbol, y_tolerance)
                                    : fc.heading;
    const std::string marker_label = marker.present
                                         ? first_name + " = " + y_text + " at " + label + " = " + user_text + unit_part
                                         : your(label) + " = " + user_text + unit_part;

    auto base_unit = [&](const std::string& symbol) -> std::string {
        for (const SampleOutput& o : fc.outputs)
            if (o.symbol == symbol) return o.unit;
        return {};
    };
    std::string y_label;
    if (!series.empty()) {
        if (c.shown.size() == 1 || series.size() == 1) {
            y_label = series_label(fc.outputs, c.shown[0]);
            if (char_count(y_label) >= 35) {
                y_label = first_name;
                const std::string unit = base_unit(c.shown[0].symbol);
                if (unit_shown(unit)) y_label += " (" + unit + ")";
            }
        } else {
            const std::string unit = c.shown[0].entry ? std::string() : base_unit(c.shown[0].symbol);
            y_label = unit_shown(unit) ? "Value (" + unit + ")" : "Value";
        }
    }

    std::vector<LineBreak> breaks;
    std::string body = line_plot(series, shades, param_axis_label(c), lo, hi, y_label, marker, marker_label, heading,
                                 discrete || !joined, c.log, &breaks, wrap_count > 0);
    if (body.empty()) return std::nullopt;
    breaks.insert(breaks.begin(), unjoined.begin(), unjoined.end());

    // What is plotted, named in full: the title cuts it its own way, between words and
    // never inside a note; the caption keeps it whole.
    std::string name, name_unit;
    if (drawn && !c.shown.empty()) {
        name = strip_parenthetical(full_series_label(fc.outputs, c.shown[0]));
        if (!c.shown[0].entry) name_unit = output_unit(fc.outputs, c.shown[0].symbol);
    } else if (c.category) {
        name = strip_parenthetical(output_title(fc.outputs, *c.category));
    }
    const std::string title = capitalize_first(title_name(name, 60, name_unit)) + " as " +
                              lowercase_leading_word(title_name(input_name(c), 50, c.display_unit)) + " varies";

    // The range drawn: the samples with answers, and the user's own point when it is marked.
    const double from = marker.present ? std::min(x_min, u) : x_min;
    const double to = marker.present ? std::max(x_max, u) : x_max;
    const Turnover x_days = meaning_turnover(c.label);
    std::string caption = capitalize_first(name) + " as " + label + " runs from " +
                          range_end_text(from, x_tolerance, true, x_days) + " to " +
                          range_end_text(to, x_tolerance, false, x_days) + unit_part +
                          ", every other input as you entered it (" +
                          std::to_string(valid.size()) + " solutions).";
    const std::size_t invalid_kept =
        static_cast<std::size_t>(std::count_if(kept.begin(), kept.end(), [](const SweepPoint* p) { return !p->valid(); }));
    if (invalid_kept > 0)
        caption += " Values in this range where the inputs admit no answer (" + std::to_string(invalid_kept) + " of " +
                   std::to_string(kept.size()) + ") are left out.";
    const std::size_t long_in_range =
        static_cast<std::size_t>(std::count_if(too_long.begin(), too_long.end(), [&](double v) { return v >= lo && v <= hi; }));
    if (long_in_range > 0)
        caption += " " + std::to_string(long_in_range) + " value" + (long_in_range == 1 ? "" : "s") +
                   " that would take too long to compute here " + (long_in_range == 1 ? "is" : "are") + " left out.";
    caption += break_sentence(wrapping, wrap_count, series, breaks);
    if (!joined && !flat && !series.empty())
        caption += " The samples lie too far apart to follow " + first_name +
                   " from one to the next, so they are drawn as points, not joined.";
    // An output drawn flat where its samples differed says so, and by how little.
    for (std::size_t k = 0; k < c.shown.size() && drawn; ++k) {
        if (!flat_at[k] || !noisy[k]) continue;
        const Turnover turn = c.shown[k].entry ? Turnover{} : sample_turnover(fc.outputs, c.shown[k].symbol);
        const double tolerance = axes.y && axis_usable(*axes.y) ? reading_tolerance(*axes.y, *flat_at[k]) : 0;
        Level scale = levels[k];
        scale.turn = turn;
        caption += " " + shown_output_name(c.shown[k]) + " keeps the value " + precise_text(*flat_at[k], tolerance, turn) +
                   " over this range; its samples differ from it by no more than the arithmetic rounds values of its "
                   "scale (" + format_general(rounding_at(std::fabs(*flat_at[k]), scale), 2) + ").";
    }
    if (marker.present)
        caption += " Marked: " + your(label) + " = " + user_text + unit_part + " gives " + first_name + " = " + y_text + ".";
    if (shading) {
        std::string listed;
        for (std::size_t k = 0; k < categories.size() && k < 4; ++k) listed += (k ? ", " : "") + categories[k];
        caption += " Shaded by " + lowercase_leading_word(output_title(fc.outputs, *c.category)) + ": " + listed + ".";
    }
    return FigureParts{title, std::move(body), std::move(caption)};
}

}  // namespace vel

// Candidate parameters: the inputs worth varying (number and integer inputs, entries of
// list and matrix inputs, whole numbers written inside a text), each probed with a few
// nearby solves and kept only when it moves a plotted or a category output, strongest
// effect first.
#include "figures/figures.hpp"

#include "engine/units.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vel {
namespace {

// The smallest relative change that counts as movement. probe_candidate tests it twice: to accept
// a probe at all, and to decide which plotted outputs moved.
constexpr double effect_floor = 1e-9;

// Linear search by symbol; null when nothing matches, so callers must test the result. The pointer
// refers into the caller's vector and lasts no longer than its elements stay in place.
const InputInfo* info_of(const std::vector<InputInfo>& infos, std::string_view symbol) {
    for (const InputInfo& i : infos)
        if (i.symbol == symbol) return &i;
    return nullptr;
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Whole numbers of 1 to 6 digits written in a text, not parts of a decimal fraction.
void text_candidates(const std::string& text, const std::string& symbol, std::vector<CandidateParam>& out) {
    // Texts over 400 bytes, and texts that read as assignments or as a boolean formula, offer no
    // numbers to vary.
    if (text.size() > 400 || read_assignments(text) || read_boolean_formula(text)) return;
    std::size_t found = 0;
    std::size_t i = 0;
    // At most two numbers are taken from one text; a skipped run of digits does not count towards
    // the two.
    while (i < text.size() && found < 2) {
        if (!ascii_digit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && ascii_digit(text[i])) ++i;
        const std::size_t length = i - start;
        const bool after_point = start > 0 && text[start - 1] == '.';
        const bool before_fraction = i + 1 < text.size() && text[i] == '.' && ascii_digit(text[i + 1]);
        // The index already stands past the whole run of digits, so skipping cannot loop. In
        // "3.14" the 3 is refused because a point and a digit follow it, and the 14 because a
        // point precedes it. In "take 5." the 5 is kept, since no digit follows the point.
        if (length > 6 || after_point || before_fraction) continue;
        CandidateParam c;
        c.symbol = symbol;
        // Relies on the value of a fresh candidate being zero. With at most six digits the result
        // stays below 1,000,000 and is exact in a double; leading zeros are accepted, so "007"
        // gives 7.
        for (std::size_t k = start; k < i; ++k) c.value = c.value * 10 + (text[k] - '0');
        c.integer = true;
        c.lower = 0.0;
        c.text = text;
        // The span is a half-open byte range into the text, from the first digit to just past the
        // last.
        c.span_start = start;
        c.span_end = i;
        c.label = "the number " + text.substr(start, length) + " in " + symbol + " (" + cut_between_words(text, 24) + ")";
        out.push_back(std::move(c));
        ++found;
    }
}

// One turn in the unit text an input's value is written in, direction aside, when the input
// is an angle: 2 pi over the unit's scale in radians (hours of angle for an input that takes
// them). None for any other input.
std::optional<double> turn_in(const InputInfo& info, std::string_view unit_text) {
    const std::string_view unit = split_direction(unit_text).first;
    if (unit.empty()) return std::nullopt;
    // The hour reading applies when the declaration asks for hours and the text is an hour unit;
    // otherwise the same text goes through the ordinary unit parser.
    const auto read = info.decl && info.decl->hours && is_hour_unit_text(unit) ? std::expected<Unit, std::string>(hour_of_angle())
                                                                              : parse_unit_text(unit);
    // A unit with an offset cannot be turned into a length of turn by division alone. The negated
    // comparison also rejects a scale that is not a number.
    if (!read || read->offset != 0 || !(read->scale > 0)) return std::nullopt;
    // The unit must be an angle to the first power and nothing else, so an angle per time is
    // refused although it contains an angle.
    for (std::size_t slot = 0; slot < dimension_count; ++slot)
        if (read->dim[slot] != (slot == dim_angle ? Exponent{1, 1} : Exponent{0, 1})) return std::nullopt;
    // A unit whose scale is pi/180 gives 2 pi / (pi/180) = 360. A tiny scale could overflow to
    // infinity, hence the finite check before returning.
    const double turn = 2 * std::numbers::pi / read->scale;
    return std::isfinite(turn) ? std::optional<double>(turn) : std::nullopt;
}

// One group of points solved and judged together. The kind later sets the wide, log and walk flags
// of the candidate, and the step is copied to it unchanged, so a probe also decides how the
// candidate is described afterwards.
struct Probe {
    std::vector<double> points;
    int kind = 0;  // 0 plain, 1 wide, 2 decade, 3 walk
    std::optional<double> step;
};

// Builds the probes in order of preference. probe_candidate stops at the first one that moves an
// output, so reordering them changes the kind and step a candidate ends up with, not just the
// cost.
std::vector<Probe> probes_for(const CandidateParam& c) {
    std::vector<Probe> probes;
    const double v = c.value;
    const bool whole_input = !c.entry_form && !c.text;
    if (!c.integer) {
        if (v != 0) {
            // For a value of 10 the three pairs are 6 and 14, 9 and 11, then 9.9 and 10.1. The
            // closer pairs give a candidate another chance when the farther points admit no
            // answer.
            probes.push_back({{0.6 * v, 1.4 * v}, 0, {}});
            probes.push_back({{0.9 * v, 1.1 * v}, 0, {}});
            probes.push_back({{0.99 * v, 1.01 * v}, 0, {}});
        } else {
            // Zero cannot be scaled, so fixed distances stand in for the percentages.
            probes.push_back({{-0.5, 0.5}, 0, {}});
            probes.push_back({{-0.05, 0.05}, 0, {}});
        }
        // Whole inputs up to 50 in size that are multiples of one half also get steps of 0.5 and
        // 1. For 2.5, twice the value is 5, which has no fraction, so 2 and 3 are tried, then 1.5
        // and 3.5.
        if (std::fabs(v) <= 50 && std::trunc(2 * v) == 2 * v && whole_input) {
            probes.push_back({{v - 0.5, v + 0.5}, 0, 0.5});
            probes.push_back({{v - 1, v + 1}, 0, 1.0});
        }
        // The wide pair reaches past zero to the other sign: a value of 5 gives -5 and 15, and
        // zero gives -3 and 3.
        const double d = v == 0 ? 3 : 2 * std::fabs(v);
        probes.push_back({{v - d, v + d}, 1, {}});
        // A decade each way needs a positive value: 30 gives 3, 300, 10 and 90.
        if (v > 0 && !c.text && !c.matrix) probes.push_back({{v / 10, 10 * v, v / 3, 3 * v}, 2, {}});
    } else {
        // The first distance is 40% rounded, but at least 1, so that the points differ from a
        // small value: 12 gives 5 and the pair 7 and 17, while 0 gives 1.
        const double d = std::max(std::round(0.4 * std::fabs(v)), 1.0);
        for (double k : {d, 1.0, 2.0, 3.0, 4.0, 6.0}) probes.push_back({{v - k, v + k}, 0, {}});
        if (std::fabs(v) >= 10 && whole_input) {
            // The last resort for larger whole inputs goes outwards one unit at a time on both
            // sides, for inputs where few values near the user's admit an answer. It lists 80
            // points, but probe_candidate leaves the walk after eight answers.
            Probe walk{{}, 3, {}};
            for (int k = 1; k <= 40; ++k) {
                walk.points.push_back(v - k);
                walk.points.push_back(v + k);
            }
            probes.push_back(std::move(walk));
        }
    }
    return probes;
}

// What a probe is compared against. Each base list runs parallel to the list before it, holding
// the value from the user's own inputs at the same index, so the pairs must be filled in the same
// order.
struct Watch {
    std::vector<ShownOutput> numbers;
    std::vector<std::optional<double>> number_base;
    std::vector<std::string> categories;
    std::vector<std::optional<std::string>> category_base;
};

std::optional<std::string> category_value(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return short_value_text(o.value);
    return std::nullopt;
}

// Chooses what counts as an effect. When the first shown output is an entry, the shown list is
// watched as it stands; otherwise up to 12 numeric outputs are watched, so a candidate can qualify
// by moving an output that is not currently plotted.
Watch watched_outputs(const FigureContext& fc) {
    Watch w;
    if (!fc.shown.empty() && fc.shown[0].entry) {
        w.numbers = fc.shown;
    } else {
        for (const SampleOutput& o : fc.outputs)
            if (json_finite(o.value) && w.numbers.size() < 12) w.numbers.push_back(ShownOutput{o.symbol, {}});
    }
    for (const ShownOutput& s : w.numbers) w.number_base.push_back(shown_output_value(fc.outputs, s));
    // The chosen category goes in first because probe_candidate reports the first one that
    // changed. Up to three others follow, or four when none was chosen, without repeats.
    if (fc.category) w.categories.push_back(*fc.category);
    for (const SampleOutput& o : fc.outputs) {
        if (w.categories.size() >= 4) break;
        if (!short_value_text(o.value) || o.symbol.ends_with("_exact")) continue;
        if (std::find(w.categories.begin(), w.categories.end(), o.symbol) != w.categories.end()) continue;
        w.categories.push_back(o.symbol);
    }
    for (const std::string& s : w.categories) w.category_base.push_back(category_value(fc.outputs, s));
    return w;
}

// Probes one candidate; true when a probe moved something, with the fields set.
bool probe_candidate(SampleContext& ctx, const FigureContext& fc, const Watch& watch, CandidateParam& c) {
    const auto [range_lo, range_hi] = sweep_range(c);
    std::size_t solves = 0;
    for (const Probe& probe : probes_for(c)) {
        // The limit of 14 is tested between probes, so the last one may run past it: a value of
        // 2.5 uses 12 solves before the decade probe, whose four points bring it to 16. The walk
        // is exempt from this limit, but not from the need for three remaining samples.
        if (samples_left(ctx) < 3 || (probe.kind != 3 && solves >= 14)) return false;
        std::vector<SampleOutputs> rows;
        std::size_t answered = 0;
        for (double point : probe.points) {
            if (probe.kind == 3) {
                if (answered >= 8 || samples_left(ctx) < 3) break;
                // A walk is held to the declared limits, while other whole-number probes are held
                // to the sweep range. Points refused here cost no solve.
                if ((c.lower && point < *c.lower) || (c.upper && point > *c.upper)) continue;
            } else if (c.integer && (point < range_lo || point > range_hi || point == c.value)) {
                continue;
            }
            // Counts attempts, including those without an answer, whereas the walk's limit of
            // eight counts answers.
            ++solves;
            if (auto answer = eval_sample(ctx, sample_inputs(point, *fc.user_inputs, c))) {
                rows.push_back(sample_outputs(*ctx.model, ctx.key, *answer));
                ++answered;
            }
        }
        std::vector<double> effects(watch.numbers.size(), 0.0);
        double effect = 0;
        for (std::size_t k = 0; k < watch.numbers.size(); ++k) {
            const auto& b = watch.number_base[k];
            for (const SampleOutputs& row : rows) {
                const auto a = shown_output_value(row, watch.numbers[k]);
                if (!a || !b) continue;
                // A symmetric relative change between 0 and 1: 12 against 10 gives 2/22, about
                // 0.09, and 5 against -5 gives 1. The tiny addend turns zero against zero into 0
                // instead of a division by zero. Infinite values can give a result that is not a
                // number, which the next test drops.
                const double ratio = std::fabs(*a - *b) / (std::fabs(*a) + std::fabs(*b) + 1e-300);
                if (!std::isnan(ratio)) effects[k] = std::max(effects[k], ratio);
            }
            effect = std::max(effect, effects[k]);
        }
        std::optional<std::string> changed;
        for (std::size_t k = 0; k < watch.categories.size() && !changed; ++k)
            for (const SampleOutputs& row : rows)
                if (category_value(row, watch.categories[k]) != watch.category_base[k]) {
                    changed = watch.categories[k];
                    break;
                }
        // A numeric effect is at most 1, so this addition keeps a candidate that changes a
        // category from ranking below one that moves numbers alone.
        if (changed) effect += 1;
        if (!(effect > effect_floor)) continue;

        c.effect = effect;
        c.wide = probe.kind == 1;
        c.log = probe.kind == 2;
        // A decade each way that would span more than a turn of an angle gives way to the
        // plain range, held to one turn.
        if (c.log && c.turn && 10 * c.value - c.value / 10 > *c.turn) c.log = false;
        c.walk = probe.kind == 3;
        c.step = probe.step;
        c.shown.clear();
        // Keep the current plot if it consists of entries, or if its first output moved under this
        // probe. Otherwise the candidate gets the output that moved most.
        bool all = !fc.shown.empty() && fc.shown[0].entry;
        if (!all && !fc.shown.empty())
            for (std::size_t k = 0; k < watch.numbers.size(); ++k)
                if (watch.numbers[k].symbol == fc.shown[0].symbol) {
                    all = effects[k] > effect_floor;
                    break;
                }
        if (all) {
            c.shown = fc.shown;
        } else {
            std::optional<std::size_t> best;
            // On equal effects the later output wins. When only a category changed, no number
            // passes the floor and the shown list stays empty.
            for (std::size_t k = 0; k < effects.size(); ++k)
                if (effects[k] > effect_floor && (!best || effects[k] >= effects[*best])) best = k;
            if (best) c.shown.push_back(watch.numbers[*best]);
        }
        c.category = changed ? changed : fc.category;
        return true;
    }
    return false;
}

}  // namespace

// Decides whether a candidate could be mistaken for a node name: in a graph with a node "3", a
// number or vector entry equal to 3 is dropped, as varying it may mean naming another node. Inputs
// declared as integers are kept even when they match, and so are text and matrix candidates.
bool keep_candidate(const std::vector<std::string>& node_names, const std::vector<InputInfo>& infos,
                    const CandidateParam& c) {
    // Fractions cannot match the whole-number text built below. The size bound keeps the cast
    // inside the range of a 64-bit integer.
    if (!(c.value == std::trunc(c.value)) || std::fabs(c.value) >= 9.2e18) return true;
    const std::string text = std::to_string(static_cast<std::int64_t>(c.value));
    if (std::find(node_names.begin(), node_names.end(), text) == node_names.end()) return true;
    const InputInfo* info = info_of(infos, c.symbol);
    return !(info && (info->type == "number" || info->type == "vector"));
}

// Gathers candidates in three groups, joins them in order of preference, drops likely node names,
// cuts the list to the sample budget, then probes and sorts what remains. With fewer than ten
// samples it skips probing and returns the first candidate alone.
std::vector<CandidateParam> rank_candidates(SampleContext& ctx, const FigureContext& fc) {
    std::vector<CandidateParam> a, b, m;
    const InputList& inputs = *fc.user_inputs;
    for (const auto& [symbol, value] : inputs) {
        const InputInfo* info = info_of(fc.inputs_info, symbol);
        if (!info) continue;
        const std::string label = info->meaning.empty() ? symbol : figure_meaning(info->meaning);
        const std::string& type = info->type;
        if (type == "number" || type == "integer") {
            auto text = input_value_text(value);
            if (!text) continue;
            auto read = read_number_unit(*text);
            if (!read) continue;
            CandidateParam c;
            c.symbol = symbol;
            c.value = read->first;
            c.lower = info->lower;
            c.upper = info->upper;
            c.label = label;
            if (type == "number") {
                c.written_unit = read->second;
                // The unit the user wrote takes precedence over the declared one, and the turn is
                // worked out in that same unit, so value and turn can be compared directly.
                c.display_unit = read->second.empty() ? info->unit : read->second;
                c.turn = turn_in(*info, c.display_unit);
            } else {
                // An integer input must be free of units and fractions. The bound of 1e15 lies
                // below 2^53, so neighbouring whole numbers stay distinct in a double.
                if (!read->second.empty() || c.value != std::trunc(c.value) || std::fabs(c.value) > 1e15) continue;
                c.integer = true;
            }
            a.push_back(std::move(c));
        } else if (type == "text") {
            if (auto text = input_value_text(value)) text_candidates(*text, symbol, b);
        } else if ((type == "vector" || type == "matrix") && info->decl) {
            auto arg = coerce_input(*info->decl, value);
            if (!arg) continue;
            if (const auto* v = std::get_if<Arg::Vector>(&arg->value); v && type == "vector") {
                if (v->empty() || v->size() > 64) continue;
                for (std::size_t k = 0; k < v->size() && k < 6; ++k) {
                    CandidateParam c;
                    c.entry_form = true;
                    c.entry_index = k;
                    c.value = (*v)[k];
                    // Every entry candidate carries the full list, with the index marking the one
                    // number that varies.
                    c.list_values = *v;
                    c.symbol = symbol;
                    c.display_unit = info->unit;
                    c.label = label + ", entry " + std::to_string(k + 1);
                    b.push_back(std::move(c));
                }
            } else if (const auto* mx = std::get_if<Arg::Matrix>(&arg->value); mx && type == "matrix") {
                // The first row's length stands for all rows, both in this size test and in the
                // index arithmetic below, so rows must be equally long.
                if (mx->empty() || (*mx)[0].empty() || mx->size() * (*mx)[0].size() > 400) continue;
                const std::size_t columns = (*mx)[0].size();
                std::vector<double> cells;
                for (const auto& row : *mx) cells.insert(cells.end(), row.begin(), row.end());
                for (std::size_t k = 0; k < cells.size() && k < 4; ++k) {
                    CandidateParam c;
                    c.entry_form = true;
                    c.entry_index = k;
                    c.matrix = true;
                    c.columns = columns;
                    c.value = cells[k];
                    c.list_values = cells;
                    c.symbol = symbol;
                    c.display_unit = info->unit;
                    // Cells are flattened row by row, so with 3 columns index 3 is row 2, column
                    // 1.
                    c.label = label + ", row " + std::to_string(k / columns + 1) + " column " + std::to_string(k % columns + 1);
                    m.push_back(std::move(c));
                }
            }
        }
    }
    std::vector<CandidateParam> list = std::move(a);
    // Whole inputs come first; numbers in texts and vector entries fill up to ten places, eight at
    // most.
    for (std::size_t k = 0; k < b.size() && k < 8 && list.size() < 10; ++k) list.push_back(std::move(b[k]));
    // Matrix cells are used only when the other two groups gave nothing.
    if (list.empty()) list = std::move(m);
    if (list.size() > 10) list.resize(10);

    // Collects the distinct end names of up to 200 edges per edges input, for the node-name test
    // below.
    std::vector<std::string> nodes;
    for (const auto& [symbol, value] : inputs) {
        const InputInfo* info = info_of(fc.inputs_info, symbol);
        if (!info || info->type != "edges" || !info->decl) continue;
        auto arg = coerce_input(*info->decl, value);
        if (!arg) continue;
        if (const auto* edges = std::get_if<Arg::Edges>(&arg->value))
            for (std::size_t k = 0; k < edges->size() && k < 200; ++k)
                for (const std::string* name : {&(*edges)[k].u, &(*edges)[k].v})
                    if (std::find(nodes.begin(), nodes.end(), *name) == nodes.end()) nodes.push_back(*name);
    }
    if (!nodes.empty())
        std::erase_if(list, [&](const CandidateParam& c) { return !keep_candidate(nodes, fc.inputs_info, c); });

    const std::uint64_t left = samples_left(ctx);
    // One candidate per ten samples left, and at least one: 45 samples allow four. The minimum
    // with the current size keeps the resize from adding blank candidates.
    list.resize(std::min<std::size_t>(list.size(), std::max<std::uint64_t>(left / 10, 1)));
    if (list.empty()) return list;

    if (samples_left(ctx) < 10) {
        list.resize(1);
        CandidateParam& c = list[0];
        c.effect = 1;
        c.shown = fc.shown;
        c.category = fc.category;
        const std::uint64_t s = samples_left(ctx);
        // With at most two samples, a large whole number gets smaller points listed in order of
        // preference, halves first. For 16 they are 8, 4, 12, 2, 6, 1 and 14; the last fraction
        // rounds 0.5 up to 1, a duplicate, and is dropped.
        if (c.integer && !c.entry_form && !c.text && c.value >= 16 && s <= 2) {
            std::vector<double> points;
            const double floor_value = c.lower.value_or(0.0);
            for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
                const double p = std::round(f * c.value);
                if (p >= floor_value && p < c.value && std::find(points.begin(), points.end(), p) == points.end())
                    points.push_back(p);
            }
            c.explicit_points = std::move(points);
            c.log = true;
        } else if (!c.integer && c.value != 0 && s <= 5) {
            // Within a quarter turn each way for an angle.
            const double d = c.turn ? std::min(0.3 * std::fabs(c.value), *c.turn / 4) : 0.3 * std::fabs(c.value);
            c.explicit_points = std::vector<double>{c.value - d, c.value + d};
        }
        return list;
    }

    const Watch watch = watched_outputs(fc);
    std::vector<CandidateParam> kept;
    // Candidates share one sample budget, so earlier ones can use up what later ones need. The
    // order of the list therefore matters even though the result is sorted.
    for (CandidateParam& c : list)
        if (probe_candidate(ctx, fc, watch, c)) kept.push_back(std::move(c));
    // A stable sort keeps the gathering order among equal effects.
    std::stable_sort(kept.begin(), kept.end(), [](const CandidateParam& x, const CandidateParam& y) { return x.effect > y.effect; });
    return kept;
}

}  // namespace vel

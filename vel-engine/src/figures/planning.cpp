// Figure planning: the answer (cached or solved), the figure context every kind reads,
// the ranked candidate parameters, and the fixed order in which the figure kinds are
// tried until four figures exist.
#include "figures/kinds.hpp"

#include "runtime/runtime.hpp"

#include <cmath>
#include <cstdlib>

namespace vel {
namespace {

// Chooses the values that the plots follow. The primary output is preferred if it is a finite
// number, otherwise the first finite output stands in; a list is considered when no output is a
// finite number.
std::vector<ShownOutput> shown_outputs(const SampleOutputs& outputs, const std::string& primary) {
    std::vector<ShownOutput> shown;
    const SampleOutput* chosen = nullptr;
    for (const SampleOutput& o : outputs)
        if (json_finite(o.value)) {
            if (o.symbol == primary) {
                chosen = &o;
                break;
            }
            if (!chosen) chosen = &o;
        }
    if (chosen) {
        shown.push_back(ShownOutput{chosen->symbol, {}});
        // Without a real unit there is no ground for putting other outputs on the same axis, so
        // the chosen one stands alone.
        if (chosen->unit.empty() || chosen->unit == "1") return shown;
        const double a = std::fabs(*json_finite(chosen->value));
        for (const SampleOutput& o : outputs) {
            if (shown.size() >= 3) break;
            if (&o == chosen || o.unit != chosen->unit) continue;
            auto x = json_finite(o.value);
            if (!x) continue;
            const double b = std::fabs(*x);
            // Values that share an axis must lie within a factor of 30, or the smaller would be
            // flattened against zero: 10 and 300 go together, 10 and 301 do not. Zeros are
            // excluded before the division. At most three outputs are shown.
            if (a > 0 && b > 0 && std::max(a, b) / std::min(a, b) <= 30) shown.push_back(ShownOutput{o.symbol, {}});
        }
        return shown;
    }
    // A primary list qualifies with one to six numbers, of which the first four are shown. Here
    // the entry index is set, and that is how other code tells a list entry from a whole output.
    for (const SampleOutput& o : outputs) {
        if (o.symbol != primary || !o.value.is_array()) continue;
        const JsonArray& items = o.value.items();
        if (items.empty() || items.size() > 400) continue;
        auto numbers = finite_number_list(items);
        if (!numbers || numbers->empty() || numbers->size() > 6) continue;
        for (std::size_t i = 0; i < std::min<std::size_t>(4, numbers->size()); ++i) shown.push_back(ShownOutput{o.symbol, i});
        break;
    }
    return shown;
}

// The value of the last digit written in a number text: 1 for "2440419", 0.01 for
// "3.75", 100 for "4.2e+04".
double last_place(const std::string& text) {
    // The place is ten to the power of the exponent minus the count of decimals. "3.75" has two
    // decimals and no exponent, giving 0.01; "4.2e+04" has one decimal and exponent 4, giving 10^3
    // = 1000.
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    return std::pow(10.0, exponent - decimals);
}

std::vector<std::string> split_heading(const std::string& heading) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // The separator is a semicolon and two spaces, three characters, as heading_text writes it. A
    // text without it comes back as one piece, so the result is not empty even for an empty
    // heading.
    for (std::size_t at; (at = heading.find(";  ", from)) != std::string::npos; from = at + 3)
        pieces.push_back(heading.substr(from, at - from));
    pieces.push_back(heading.substr(from));
    return pieces;
}

// The heading; the output `precise` (when named) has its value written within `tolerance`.
std::string heading_text(const SampleOutputs& outputs, const std::string& primary, const std::vector<ShownOutput>& shown,
                         std::string_view precise = {}, double tolerance = 0) {
    if (outputs.empty()) return {};
    // Every value of the heading is written as closely as the one read against the axis is
    // written: beside JD = 2440419 (to half a day), MJD = 40418.56, not 4.042e+04.
    double relative = 0;
    // The relative error is half the last written place, or the tolerance if that is smaller, over
    // the size of the value. For 2440419 with tolerance 0.5 it is about 2e-7, which allows MJD =
    // 40418.56 an error of about 0.008 and so keeps its decimals. A zero value is passed over
    // because it cannot be divided by.
    for (const SampleOutput& o : outputs)
        if (o.symbol == precise && tolerance > 0)
            if (auto x = json_finite(o.value); x && *x != 0)
                relative = std::min(tolerance, last_place(axis_reading_text(*x, tolerance)) / 2) / std::fabs(*x);
    auto caption_of = [&](const SampleOutput& o) {
        double t = o.symbol == precise ? tolerance : 0;
        if (o.symbol != precise && relative > 0)
            if (auto x = json_finite(o.value)) t = relative * std::fabs(*x);
        return value_caption(o, t);
    };
    // The leading value is the primary output if it has a caption, then the first shown output if
    // that is a whole output, and finally the first output, which exists because the empty case
    // has returned.
    const SampleOutput* head = nullptr;
    for (const SampleOutput& o : outputs)
        if (o.symbol == primary && caption_of(o)) {
            head = &o;
            break;
        }
    if (!head && !shown.empty() && !shown[0].entry)
        for (const SampleOutput& o : outputs)
            if (o.symbol == shown[0].symbol) {
                head = &o;
                break;
            }
    if (!head) head = &outputs[0];
    std::string heading = caption_of(*head).value_or("");

    bool done = false;
    // When the leading value is a list or text, the first other finite number joins it. If the two
    // together reach 61 characters the number goes in front, since the fitting below drops pieces
    // from the end.
    if (!json_finite(head->value)) {
        for (const SampleOutput& o : outputs) {
            if (o.symbol == head->symbol || !json_finite(o.value)) continue;
            if (auto c = caption_of(o)) {
                heading = char_count(heading) + char_count(*c) >= 61 ? *c + ";  " + heading : heading + ";  " + *c;
                done = true;
            }
            break;
        }
    }
    // A short heading has space for one more value. The first other output with a caption is the
    // sole candidate: if it would exceed 55 characters, no later one is tried.
    if (!done && char_count(heading) <= 34)
        for (const SampleOutput& o : outputs) {
            if (o.symbol == head->symbol) continue;
            auto c = caption_of(o);
            if (!c) continue;
            if (char_count(heading) + char_count(*c) <= 55) heading += ";  " + *c;
            break;
        }
    // The heading runs from x = 96 to the canvas's right edge: values that do not fit are
    // left out whole, never cut.
    constexpr double room = 520 - 96 - 4;
    std::string fitted;
    for (const std::string& piece : split_heading(heading)) {
        const std::string next = fitted.empty() ? piece : fitted + ";  " + piece;
        // The first piece that does not fit ends the heading, even if a later one would. A first
        // piece too wide by itself is shortened at words, since the heading would otherwise be
        // empty.
        if (text_width(next, FigureFont::mono_bold, 15) <= room) {
            fitted = next;
        } else {
            if (fitted.empty()) fitted = fit_words(piece, room, FigureFont::mono_bold, 15);
            break;
        }
    }
    return fitted;
}

// An input as the user typed it, cut to 28 characters; a number typed with more digits
// than that is written with the fewest that read back to the same value, and keeps its unit
// and direction whole ("33.900000000000000000001 deg S" is "33.9 deg S", not "33.90...").
std::string typed_text(const std::string& text) {
    if (char_count(text) <= 28) return text;
    const auto read = read_number_unit(text);
    if (read && read->second.empty()) return float_text_short(read->first);
    // The unit is kept whole if it is short enough and can be parsed once a direction such as S is
    // split off. Text after the number that is not a unit falls through to the plain cut.
    if (read && char_count(read->second) <= 24 && parse_unit_text(split_direction(read->second).first))
        return float_text_short(read->first) + " " + read->second;
    return cut_between_words(text, 28);
}

// A procedure with this key takes precedence over a relation. Its inputs carry their declaration
// in decl, while those of a relation leave it unset; network_figure and plane_figure rely on that
// to skip inputs they cannot coerce.
std::vector<InputInfo> input_infos(const Model& model, std::string_view key) {
    std::vector<InputInfo> infos;
    if (const Procedure* p = find_capability(model.procedures, key)) {
        for (const InputSpec& spec : p->inputs) {
            InputInfo info;
            if (spec.min) info.lower = spec.min->value;
            if (spec.max) info.upper = spec.max->value;
            info.decl = spec;
            info.symbol = spec.symbol;
            info.meaning = spec.meaning;
            info.type = spec.type.empty() ? "number" : spec.type;
            info.unit = kind_unit_text(model, spec.kind);
            info.choices = spec.type == "boolean" ? std::vector<std::string>{"true", "false"} : spec.choices;
            infos.push_back(std::move(info));
        }
        return infos;
    }
    for (const Relation& r : model.relations) {
        if (r.key != key) continue;
        for (const RelationSymbol& s : r.symbols) {
            InputInfo info;
            // Both signs give the bound 0, so the bound alone does not tell whether 0 itself is
            // allowed.
            if (s.sign == "positive" || s.sign == "nonnegative") info.lower = 0.0;
            info.symbol = s.name;
            info.meaning = s.desc;
            info.type = "number";
            info.unit = kind_unit_text(model, s.kind);
            infos.push_back(std::move(info));
        }
        break;
    }
    return infos;
}

}  // namespace

// Lets the figure kinds rewrite the heading once they know how finely a value can be read from
// their axis; figure_context builds the first one without a tolerance.
std::string figure_heading(const FigureContext& fc, std::string_view symbol, double tolerance) {
    return heading_text(fc.outputs, fc.primary, fc.shown, symbol, tolerance);
}

// The sentence starts with a space so that it can follow a caption directly. It lists the first
// eight inputs, and one without a text form appears as "(list)".
std::string inputs_sentence(const InputList& inputs) {
    if (inputs.empty()) return {};
    std::string listed;
    for (std::size_t i = 0; i < inputs.size() && i < 8; ++i) {
        if (i) listed += ", ";
        auto text = input_value_text(inputs[i].second);
        listed += inputs[i].first + " = " + (text ? typed_text(*text) : std::string("(list)"));
    }
    return " Your inputs: " + listed + ".";
}

namespace {

// The figure kinds in their fixed order; each figure that draws goes to svg_document.
void run_kinds(SampleContext& ctx, const FigureContext& fc, std::vector<CandidateParam> ranked,
               const std::string& sentence, const std::string& id_base, std::vector<Figure>& figures) {
    auto add = [&](std::optional<FigureParts> parts) { svg_document(sentence, id_base, figures, std::move(parts)); };
    // With sampling refused, an empty candidate list turns off the sweeps and the category map,
    // while figures drawn from the answer are still tried.
    if (sample_refused(ctx)) ranked.clear();

    bool first_sweep = false;
    if (!ranked.empty()) {
        const std::uint64_t n = samples_left(ctx);
        // The first sweep takes 40 percent of the samples left, but at least 9 if there are that
        // many, and at most 41: 200 left gives 41, 50 gives 20, 12 gives 9 and 5 gives 5. The rest
        // is held back for later kinds.
        const std::uint64_t count = std::min<std::uint64_t>(std::max<std::uint64_t>(n * 4 / 10, std::min<std::uint64_t>(n, 9)), 41);
        auto parts = sweep_plot(ctx, fc, ranked[0], count);
        first_sweep = parts.has_value();
        add(std::move(parts));
    }
    if (!fc.shown.empty()) add(choice_bars_figure(ctx, fc));
    add(truth_table_figure(ctx, fc));
    for (FigureParts& parts : genotype_figures(ctx, fc)) add(std::move(parts));

    // The optional places, in their order; only the first two filled ones are kept.
    std::optional<FigureParts> places[7] = {
        network_figure(fc),
        plane_figure(fc),
        complex_roots_figure(ctx, fc, ranked),
        sequence_plot(fc),
        matrix_cells_figure(fc),
        object_output_bars(fc, 2),  // named numbers of an object output
        letter_shifts_figure(fc),
    };
    // The array has been filled in order by now, so the position in it is the priority: a network
    // comes before a plane, and both before the rest.
    int taken = 0;
    for (auto& place : places)
        if (place && taken < 2) {
            add(std::move(place));
            ++taken;
        }

    if (ranked.size() >= 2 && !ranked[0].entry_form && !ranked[1].entry_form && !ranked[0].text && !ranked[1].text &&
        ranked[0].category)
        add(category_map_figure(ctx, fc, ranked[0], ranked[1]));

    // If the first sweep drew, the second starts from the next candidate; otherwise it starts from
    // the first one again.
    const std::size_t k = first_sweep ? 1 : 0;
    if (ranked.size() > k) {
        if (figures.size() >= 3) return;
        // The count is taken afresh at each call because a sweep uses up samples, even one that
        // draws nothing. It is 60 percent of what is left: 20 gives 12 and 10 gives 9, while 4
        // gives 4, too few for the sweep, which needs 5.
        auto points = [&] {
            const std::uint64_t n = samples_left(ctx);
            return std::max<std::uint64_t>(n * 6 / 10, std::min<std::uint64_t>(n, 9));
        };
        std::uint64_t p = points();
        if (p >= 5) {
            auto parts = sweep_plot(ctx, fc, ranked[k], std::min<std::uint64_t>(p, 29));
            const bool drew = parts.has_value();
            add(std::move(parts));
            if (!drew && ranked.size() > k + 1) {
                if (figures.size() > 2) return;
                p = points();
                if (p >= 5) add(sweep_plot(ctx, fc, ranked[k + 1], std::min<std::uint64_t>(p, 29)));
            }
        }
    }
    // What follows is a fallback for answers with fewer than two figures. The last two calls are
    // tried only while there is none.
    if (figures.size() >= 2) return;
    if (!fc.shown.empty() && !fc.shown[0].entry) add(prefix_figure(ctx, fc));

    if (figures.size() < 2) add(side_by_side_bars(fc, 2));
    if (figures.empty()) add(object_output_bars(fc, 1));
    if (figures.empty()) add(side_by_side_bars(fc, 1));
}

}  // namespace

FigureContext figure_context(const Model& model, std::string_view key, const Answer& answer, const InputList& inputs) {
    FigureContext fc;
    fc.outputs = sample_outputs(model, key, answer);
    if (const Procedure* p = find_capability(model.procedures, key))
        fc.primary = p->primary;
    else
        fc.primary = answer.solved_for.value_or("");
    // The order matters: shown_outputs needs the primary symbol, and the heading needs both.
    fc.shown = shown_outputs(fc.outputs, fc.primary);
    // The first short text value serves as the category, passing over symbols that end in _exact
    // or contain "form".
    for (const SampleOutput& o : fc.outputs)
        if (short_value_text(o.value) && !o.symbol.ends_with("_exact") && o.symbol.find("form") == std::string::npos) {
            fc.category = o.symbol;
            break;
        }
    fc.heading = heading_text(fc.outputs, fc.primary, fc.shown);
    fc.inputs_info = input_infos(model, key);
    // The context keeps a pointer to the caller's list, so the inputs must outlive it; a temporary
    // must not be passed.
    fc.user_inputs = &inputs;
    return fc;
}

std::vector<Figure> build_figures(const Model& model, std::string_view key, const InputList& inputs,
                                  std::optional<double> ms, const std::optional<std::string>& target,
                                  std::optional<std::uint64_t> budget,
                                  std::optional<std::pair<Answer, std::uint64_t>> cached, const FigureClock& clock) {
    SampleContext ctx = open_sample_context(model, key, target, ms, budget, clock);
    std::optional<Answer> answer;
    // A cached answer is used if it was solved, and the context is marked as if its first
    // evaluation had run, with a cost of at least 2000. Any other cached outcome is discarded and
    // the inputs are evaluated here.
    if (cached && cached->first.outcome == "SOLVED") {
        ctx.first_done = true;
        ctx.first_cost = std::max<std::uint64_t>(cached->second, 2000);
        answer = std::move(cached->first);
    } else {
        answer = eval_sample(ctx, inputs);
    }
    if (!answer) return {};

    FigureContext fc = figure_context(model, key, *answer, inputs);
    if (fc.outputs.empty()) return {};

    // The key becomes the base of the figure ids with hyphens for underscores: a_b gives a-b.
    std::string id_base(key);
    for (char& c : id_base)
        if (c == '_') c = '-';
    std::vector<Figure> figures;
    std::vector<CandidateParam> ranked = rank_candidates(ctx, fc);
    run_kinds(ctx, fc, std::move(ranked), inputs_sentence(inputs), id_base, figures);
    return figures;
}

}  // namespace vel

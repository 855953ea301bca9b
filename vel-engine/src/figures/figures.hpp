// Figures and explanations: the SVG figures of a solved request, the explanation
// templates that the desktop fills after a computation, and the prose text of any
// answer value.
//
// The figure entry runs on the thread that computed the answer and reads that thread's
// answer cache; every sample it solves counts against one budget of samples, script
// steps and wall-clock time. The drawing functions below it are pure.
#pragma once

#include "engine/engine.hpp"
#include "json/json.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// ---- explanation templates -------------------------------------------------------------

// One placeholder "{kind:name}" as found in a template. `kind` and `name` point into the
// text handed to parse_placeholder; `length` counts the bytes after the "{", the "}"
// included.
struct Placeholder {
    std::string_view kind;  // "in", "out", "val" or "unit"
    std::string_view name;
    std::size_t length = 0;
};

// Recognises a placeholder in the text that follows a "{"; none when the text does not
// start with one (an unknown kind, an empty or malformed name, no closing brace).
std::optional<Placeholder> parse_placeholder(std::string_view after_brace);

// Fills every placeholder of `tmpl` from `values` = {"inputs": {symbol: {"value",
// "unit"}}, "outputs": {...}}. None when any placeholder cannot be filled; a template
// without placeholders comes back unchanged whatever `values` holds.
std::optional<std::string> fill_template(std::string_view tmpl, const Json& values);

// ---- the boundaries of an output's own value ---------------------------------------------

// Where the value of an output turns over to the next piece: a Julian date's day at every
// x.5, a modified Julian date's at every whole number, a number that wraps round at every
// multiple of its period. The pieces are [from + k every, from + (k + 1) every).
struct Turnover {
    double every = 0;  // 0: the output has no boundaries of its own
    double from = 0;
    bool wraps = false;  // reduced into [0, every), else a count of days
};
// The turnover of a declared output: a day count by its meaning (day_count), a wrapping
// number by its declared period. The one place where an answer and every text of it learn
// the output's boundaries.
Turnover output_turnover(const OutputSpec& output);
// Whether a and b lie in the same piece between t's boundaries; always true when t has none.
bool same_turn(double a, double b, const Turnover& t);

// The prose text of a value: "yes"/"no", integer texts as written, other numbers with six
// significant digits (more where six would carry them across a whole number, or across a
// boundary of `turn`, or for a day count every digit), strings as they are, lists and
// objects by their elements, complex numbers {"re", "im"} as "a + bi". None for null, or
// anything that holds a null. The answer card and the explanation print a value by it.
std::optional<std::string> value_text(const Json& value, const Turnover& turn = {});

// ---- figure entry ----------------------------------------------------------------------

// The monotonic clock of a figure request. Tests hand in a clock they drive; the entry
// reads the real one.
using FigureClock = std::function<std::chrono::nanoseconds()>;
// The process's steady clock as a FigureClock reading.
std::chrono::nanoseconds steady_now();

// One finished figure; the members of the reply in this order.
struct Figure {
    std::string slug;
    std::string title;  // plain text
    std::string svg;
    std::string caption;  // plain text, the inputs sentence appended
};

// What a figure kind hands to svg_document: a plain title, an SVG body already escaped
// where it holds user text ("CLIPID" stands for the figure's clip id), a plain caption.
struct FigureParts {
    std::string title;
    std::string body;
    std::string caption;
};

// The figure request is the compute request text with the optional members "budget" (a
// cap on sample solves) and "ms" (a time hint). Never fails: anything unusable gives
// "[]". Reuses the answer this thread's compute entry left for the same request.
std::string figures_json(const Model& model, std::string_view request);
std::string figures_json(const Model& model, std::string_view request, const FigureClock& clock);

// Up to four figures of one request. `cached` is an answer of this very request with the
// script steps its solve took.
std::vector<Figure> build_figures(const Model& model, std::string_view key, const InputList& inputs,
                                  std::optional<double> ms, const std::optional<std::string>& target,
                                  std::optional<std::uint64_t> budget,
                                  std::optional<std::pair<Answer, std::uint64_t>> cached,
                                  const FigureClock& clock = steady_now);

// ---- records ---------------------------------------------------------------------------

// One output of a solved sample.
struct SampleOutput {
    std::string symbol;
    std::string unit;
    std::string meaning;
    Json value;
    std::string kind = {};  // the declared kind ("length", "number", ...); empty when undeclared
    Turnover turn = {};     // the declared output's turnover (output_turnover)
};
using SampleOutputs = std::vector<SampleOutput>;

// An output plotted on a value axis: a whole output, or one entry of a list output.
struct ShownOutput {
    std::string symbol;
    std::optional<std::size_t> entry;
};
// The symbol, or "sym[i]" with the 1-based entry index.
std::string shown_output_name(const ShownOutput& shown);
// The finite number a ShownOutput reads in a list of outputs; none otherwise.
std::optional<double> shown_output_value(const SampleOutputs& outputs, const ShownOutput& shown);

struct InputInfo {
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<InputSpec> decl;  // absent for a relation's symbols
    std::string symbol;
    std::string meaning;
    std::string type;  // "number" when the declaration gives none
    std::string unit;
    std::vector<std::string> choices;
};

struct FigureContext {
    std::string primary;
    SampleOutputs outputs;
    std::vector<ShownOutput> shown;
    std::string heading;
    std::vector<InputInfo> inputs_info;
    std::optional<std::string> category;
    const InputList* user_inputs = nullptr;
};

struct CandidateParam {
    bool entry_form = false;  // an entry of a list input or a cell of a matrix input
    std::size_t entry_index = 0;
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<double> step;
    bool matrix = false;
    std::size_t columns = 0;
    std::string symbol;
    std::string written_unit;
    std::string label;
    std::string display_unit;
    std::vector<double> list_values;
    std::vector<ShownOutput> shown;
    std::optional<std::string> text;  // a number written inside this text input
    std::size_t span_start = 0;
    std::size_t span_end = 0;
    std::optional<std::string> category;
    std::optional<std::vector<double>> explicit_points;
    double value = 0.0;
    bool integer = false;
    bool wide = false;
    bool log = false;
    bool walk = false;
    double effect = 0.0;  // set by probing; orders the list
    // One turn in the unit the values are swept in (360 for degrees, 24 for hours of angle),
    // for an angle input: a sweep spans at most one, for the angle one more turn round is the
    // same direction again.
    std::optional<double> turn;
};

// What every figure kind reads of a solved answer: its outputs, the outputs plotted on a
// value axis, the category output, the heading, the declared inputs. Borrows `inputs`.
FigureContext figure_context(const Model& model, std::string_view key, const Answer& answer, const InputList& inputs);
// The heading of a figure that reads the output `symbol` against an axis: the context's
// heading with that output's value written within `tolerance` of it.
std::string figure_heading(const FigureContext& fc, std::string_view symbol, double tolerance);
// " Your inputs: a = 1, b = 2." over the first 8 inputs; empty without inputs.
std::string inputs_sentence(const InputList& inputs);

// ---- sampling within a budget ----------------------------------------------------------

// The budget of one figure request: a cap on samples, script steps scaled by the cost of
// the first sample, and 250 ms of wall clock from `start`.
struct SampleContext {
    std::optional<double> ms;
    bool first_done = false;
    std::uint64_t first_cost = 0;
    std::chrono::nanoseconds start{0};
    const Model* model = nullptr;
    std::string key;
    std::optional<std::string> target;
    std::uint64_t count = 0;
    std::uint64_t budget_count = 400;
    std::uint64_t limited_steps = 0;
    std::uint64_t limited_count = 0;
    std::uint64_t steps_used = 0;
    bool last_limit_hit = false;
    FigureClock clock = steady_now;
};

// A context for a request: the clock read now, the count cap from the raw "budget".
SampleContext open_sample_context(const Model& model, std::string_view key, const std::optional<std::string>& target,
                                  std::optional<double> ms, std::optional<std::uint64_t> budget,
                                  const FigureClock& clock);
// Whether eval_sample would refuse a sample now (count cap, step budget, wall clock).
bool sample_refused(const SampleContext& ctx);
// The solved answer of one sample, or none (not solved, over budget, stopped at its limit).
std::optional<Answer> eval_sample(SampleContext& ctx, const InputList& inputs);
std::uint64_t samples_left(const SampleContext& ctx);
SampleOutputs sample_outputs(const Model& model, std::string_view key, const Answer& answer);
InputList sample_inputs(double value, const InputList& user_inputs, const CandidateParam& candidate);
InputList inputs_with_text(const InputList& user_inputs, std::string_view symbol, std::string_view text);

// ---- SVG document ----------------------------------------------------------------------

// & < > " as entities; characters XML 1.0 forbids as U+FFFD.
std::string xml_escape(std::string_view text);
// The style sheet every document embeds.
std::string_view figure_style_sheet();
// Class names of series by position modulo 4.
struct PlotStyle {
    static std::string_view curve(std::size_t i);
    static std::string_view dot(std::size_t i);
    static std::string_view bar(std::size_t i);
    static std::string_view shade(std::size_t i);
};
// A computed coordinate: fixed notation, one decimal, ties to even.
std::string fixed1(double x);
// A number in its shortest text without a final ".0" (font sizes).
std::string short_number(double x);
// Turns parts into a Figure appended to `figures`, unless four are there already.
void svg_document(std::string_view inputs_sentence, std::string_view id_base, std::vector<Figure>& figures,
                  std::optional<FigureParts> parts);

// ---- text widths -----------------------------------------------------------------------

// The faces figure text is drawn with: the desktop resolves the sans-serif families to
// DejaVu Sans (weight 600 to Sans Bold) and the monospace ones to DejaVu Sans Mono
// (emboldened for weight 600, with the same advances).
enum class FigureFont { sans, bold, mono, mono_bold };
// The advance width of a text at `size` user units in that face, a run of blanks counted
// once as SVG text draws it (kerning left out).
double text_width(std::string_view text, FigureFont font, double size);

// The text as it fits in `width` units: whole, or cut after a word with "...", never
// inside a number.
std::string fit_words(std::string_view text, double width, FigureFont font, double size);

// The longest head of `text` that ends between two words (at a blank, or after the "_" or
// "-" that joins the parts of a symbol or of a compound word, which it keeps) and that,
// followed by "...", `fits`; none when no head does.
std::optional<std::string> head_between_words(std::string_view text, const std::function<bool(std::string_view)>& fits);
// `text` in at most `limit` characters: whole, or cut between words with "..."; a text whose
// first word alone is too long comes back whole, for a word is never cut.
std::string cut_between_words(std::string_view text, std::size_t limit);
// A label as it is drawn in `width` units: whole at `size`, else whole at a smaller size no
// smaller than `least`, else cut between words at `least`, else its first word (or part of a
// symbol) whole at the size that fits it. Never cut inside a word.
struct FittedLabel {
    std::string text;
    double size = 0;
};
FittedLabel fit_label(std::string_view text, double width, FigureFont font, double size, double least);

// ---- plot frame ------------------------------------------------------------------------

struct Axis {
    double min = 0.0;
    double max = 1.0;
    double pixel_start = 0.0;
    double pixel_end = 0.0;
    bool log = false;
};
double axis_coordinate(const Axis& axis, double v);
// Finite ends, min below max, a finite span (and both ends positive on a log axis).
bool axis_usable(const Axis& axis);
struct LegendEntry {
    std::string label;
    std::string cls;
};
std::vector<double> axis_ticks(const Axis& axis);
// Returns how far the row above the plot is taken by a y axis's base written there (0 when
// none is): a legend drawn in that row keeps right of it.
double draw_axes(std::string& body, const std::optional<Axis>& x, const std::optional<Axis>& y, std::string_view x_label,
                 std::string_view y_label, std::string_view heading);
void plot_heading(std::string& body, std::string_view heading);
// The legend row above the plot, laid out leftwards from `right`; returns where its
// leftmost entry begins. Entries that would leave the canvas are not drawn.
double draw_legend(std::string& body, const std::vector<LegendEntry>& entries, double right = 504, double left = 0);
// Whether every labelled entry (at most four) fits in the legend row left of `right` (and
// right of `left`).
bool legend_fits(const std::vector<LegendEntry>& entries, double right, double left = 0);

// ---- line plots ------------------------------------------------------------------------

struct PlotPoint {
    bool present = false;
    double x = 0.0;
    double y = 0.0;
};
struct PlotSeries {
    std::string label;
    std::vector<PlotPoint> points;
};
struct ShadeMark {
    double x = 0.0;
    std::optional<std::string> label;
};
struct PlotMarker {
    bool present = false;
    double x = 0.0;
    double y = 0.0;
};
// Where a series' line is not joined to the point before: the series and the point.
struct LineBreak {
    std::size_t series = 0;
    std::size_t point = 0;
};
// The body of a line plot; empty when the data give no finite range to draw on. `breaks`
// receives every place where two drawn neighbours are left unjoined.
std::string line_plot(const std::vector<PlotSeries>& series, const std::vector<ShadeMark>& shading,
                      std::string_view x_label, double x_min, double x_max, std::string_view y_label,
                      const PlotMarker& marker, std::string_view marker_label, std::string_view heading, bool points,
                      bool log_x, std::vector<LineBreak>* breaks = nullptr, bool linear_y = false);
// The axes line_plot draws for these data: the x axis over x_min..x_max, the value axis
// when there is a value.
struct PlotAxes {
    Axis x;
    std::optional<Axis> y;
};
// `linear_y` keeps the value axis linear (an output that wraps round its range).
PlotAxes plot_axes(const std::vector<PlotSeries>& series, const PlotMarker& marker, double x_min, double x_max,
                   bool points, bool log_x, bool linear_y = false);
// The path of a series. Neighbours are not joined across a gap, through a pole, or over a
// lone cliff (a rise of more than 35% of the plot between gentle neighbours: an output
// that wraps round or jumps between the samples); `breaks` receives the points after them.
std::string path_data(const std::vector<PlotPoint>& points, const Axis& x, const Axis& y,
                      std::vector<std::size_t>* breaks = nullptr);

// ---- bars and cells --------------------------------------------------------------------

struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;
    // The boundaries of each value's own output (its turnover), where the values are an
    // answer's: their labels keep to the side of them. Empty: none.
    std::vector<Turnover> turns = {};
};
std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                      std::string_view heading);
std::string bar_chart_single(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<std::size_t> highlighted, std::string_view x_label, std::string_view y_label,
                             std::string_view heading);
std::string cell_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                      const std::vector<std::string>& column_labels, std::string_view heading);
std::string truncate_front(std::string_view text, std::size_t n);
std::optional<FigureParts> side_by_side_bars(const FigureContext& fc, std::size_t minimum);
std::optional<FigureParts> object_output_bars(const FigureContext& fc, std::size_t minimum);

// ---- numbers of an answer --------------------------------------------------------------

// What a count of days turns over at: a Julian date at every half (its day begins at noon,
// so x.5 is midnight), a modified Julian date at every whole number.
enum class DayCount { none, julian, modified_julian };
// The day count a meaning names: "Julian date", "Julian day count" count from noon,
// "modified Julian date" from midnight; none for any other meaning.
DayCount day_count(std::string_view meaning);
// x with `digits` significant digits, or with as many more as keep the text on the side of
// every boundary x is on: the whole numbers, where `digits` leave room for decimals (a time
// of day of 23.99999 h is not "24", an angle of 359.994 not "360", 0.9999999 not "1"), and
// the turns of a wrapping output up to the double's own digits (23.999999999999996 h). A
// day count is written as the card writes it (day_count_text), with every digit of its
// day's fraction: 2460370.49999 is the evening of one day, and "2460370" its noon. The
// card, the explanations and every figure write an answer's numbers by this rule.
std::string answer_number(double x, unsigned digits, const Turnover& turn = {});
// `text`, x written with `digits` significant digits (perhaps trailing zeros dropped),
// given more digits where it crosses a boundary x does not; a day count's text is
// day_count_text.
std::string keep_sides(double x, std::string text, unsigned digits, const Turnover& turn);
// A day count as the answer card shows it: the fewest decimals that read back as x itself
// (2460370.49999, 2451545), none for a value that is not finite or beyond 1e15.
std::optional<std::string> day_count_text(double x);
// The turnover of an output of a sample: its declared one, else the day count its meaning
// names (an output of a relation); none for a symbol no output has.
Turnover sample_turnover(const SampleOutput& output);
// The turnover a meaning names: a Julian date's or a modified Julian date's days; none for
// any other meaning.
Turnover meaning_turnover(std::string_view meaning);
Turnover sample_turnover(const SampleOutputs& outputs, std::string_view symbol);


// ---- figure texts ----------------------------------------------------------------------

// "S = v unit"; a number is written within `tolerance` of its value (4 digits when 0), on
// the side of every boundary it is on (a Julian date on its day, a sidereal time below
// 24 h: the output's turnover).
std::optional<std::string> value_caption(const SampleOutput& output, double tolerance = 0);
// The text of x with the fewest significant digits, at least 4, that lies within
// `tolerance` of it (4 digits when the tolerance is 0 or not finite), and on the side of
// every boundary x is on (answer_number).
std::string precise_text(double x, double tolerance, const Turnover& turn = {});
// The same text as read against the axis alone, before any digits are added for a boundary:
// how closely the other values beside it are to be written.
std::string axis_reading_text(double x, double tolerance);
// An end of a drawn range, read against its axis (within `tolerance`), with as many more
// digits as keep it outside the values it bounds: at or below them for the `low` end, at or
// above them for the other, and for a count of days (`days`) on the end's own day.
std::string range_end_text(double x, double tolerance, bool low, const Turnover& days = {});
// How far a value written beside an axis may stray from itself: under 1% of the axis (of
// its decades on a logarithmic axis).
double reading_tolerance(const Axis& axis, double value);
std::optional<std::string> short_value_text(const Json& value);
std::optional<std::vector<double>> finite_number_list(const JsonArray& values);
std::optional<std::pair<double, double>> complex_parts(const Json& value);
std::string complex_text(double re, double im);
std::string shorten_text(std::string_view text, std::size_t n);
std::optional<std::string> input_value_text(const InputValue& value);
std::string series_label(const SampleOutputs& outputs, const ShownOutput& shown);
// The series label with the output's meaning whole, for titles and sentences that cut it
// their own way.
std::string full_series_label(const SampleOutputs& outputs, const ShownOutput& shown);
// The unit of the first output with that symbol; empty when there is none.
std::string output_unit(const SampleOutputs& outputs, std::string_view symbol);
// A name as a figure's title holds it in at most `limit` characters: without any
// parenthetical note that names a unit or scale other than `axis_unit` (the unit of the
// axis the name stands for), then whole when it fits; else without its notes, the last
// first; else cut after a whole word with "...". A note is dropped whole, never cut.
std::string title_name(std::string_view name, std::size_t limit, std::string_view axis_unit = {});
std::string capitalize_first(std::string_view text);
std::string lowercase_first(std::string_view text);
std::string strip_parenthetical(std::string_view text);
// Lower-cases a leading word that is a plain word (not an acronym, not a name such as
// Hubble or Julian) so that a label reads inside a sentence.
std::string lowercase_leading_word(std::string_view text);
// A meaning as figure titles and axes name it: the notes of its closing parenthetical that
// belong to the form (optional, default, needs, accepted units, allowed values) left out.
std::string figure_meaning(std::string_view meaning);
std::string computed_heading(std::string_view text);
std::vector<std::string> sample_labels(const std::vector<std::string>& names,
                                       const std::vector<std::optional<double>>& values, const Turnover& turn = {});
// The finite double a JSON number's text reads as.
std::optional<double> json_finite(const Json& value);
// Characters (Unicode scalar values) in UTF-8 text.
std::size_t char_count(std::string_view text);

// ---- readers ---------------------------------------------------------------------------

std::optional<std::pair<double, std::string>> read_number_unit(std::string_view text);
std::optional<std::vector<std::vector<double>>> read_number_rows(const Json& value);

struct Assignment {
    std::string name;
    std::size_t value_start = 0;
    std::size_t value_end = 0;
};
struct VariableOccurrence {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string name;
};
struct BooleanFormula {
    std::vector<std::string> variables;
    std::vector<VariableOccurrence> occurrences;
};
std::optional<std::vector<Assignment>> read_assignments(std::string_view text);
std::optional<BooleanFormula> read_boolean_formula(std::string_view text);
bool truth_of(std::string_view value);
std::string rewrite_assignments(std::string_view text, const std::vector<Assignment>& assignments,
                                const std::vector<int>& bits);
int variable_bit(const std::vector<std::string>& variables, const std::vector<int>& bits, std::string_view name);
std::string instantiate_formula(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                std::string_view true_text, std::string_view false_text,
                                const std::function<int(std::string_view)>& bit_of);

// ---- candidates, sweeps and the figure kinds -------------------------------------------

bool keep_candidate(const std::vector<std::string>& node_names, const std::vector<InputInfo>& infos,
                    const CandidateParam& candidate);
// The candidate parameters of the user's inputs, probed and ordered by effect.
std::vector<CandidateParam> rank_candidates(SampleContext& ctx, const FigureContext& fc);

std::pair<double, double> sweep_range(const CandidateParam& candidate);
std::vector<double> sample_grid(const CandidateParam& candidate, std::size_t n);
std::vector<std::size_t> bisect_order(std::size_t m);
std::string param_label(const CandidateParam& candidate);
// "your x", and "your number in n" for the label "the number in n".
std::string your(std::string_view label);
std::string param_axis_label(const CandidateParam& candidate);
// The input's meaning as titles name it, in the unit its values are drawn in.
std::string input_name(const CandidateParam& candidate);
std::string output_title(const SampleOutputs& outputs, std::string_view symbol);
std::optional<FigureParts> sweep_plot(SampleContext& ctx, const FigureContext& fc, const CandidateParam& candidate,
                                      std::size_t n);

std::optional<FigureParts> choice_bars_figure(SampleContext& ctx, const FigureContext& fc);
std::vector<double> thin_samples(const std::vector<double>& values, std::size_t k);
std::optional<std::string> user_category_text(const SampleOutputs& outputs, const std::optional<std::string>& symbol);
std::optional<FigureParts> category_map_figure(SampleContext& ctx, const FigureContext& fc,
                                               const CandidateParam& first, const CandidateParam& second);

}  // namespace vel

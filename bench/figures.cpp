// What the figures of one worked example cost: the request as the desktop writes it,
// computed and then drawn (probing, sampling, every figure, the reply text), on one
// thread, median over single requests per capability. In the same run matplotlib (SVG
// backend, 5.2 by 3.4 inches, the system's Python) draws each capability's first sweep
// from the same points, with the same title, axis labels and marker, into an in-memory
// SVG; our drawing alone (line_plot and svg_document over those points) is timed beside
// it. Goal: 20 times faster than matplotlib for the median capability end to end, and
// for the drawing alone on every capability.
#include "median_reporter.hpp"
#include "astronomy.hpp"
#include "figure_kinds_rows.hpp"
#include "figures/figures.hpp"
#include "num/num.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vel;

// The worked example's request, and the first sweep drawn from it.
struct Case {
    std::string key;
    std::string request;
    std::string title;
    std::string x_label, y_label, marker_label;
    // Parallel lists, filled together by first_sweep. With fewer than two points the drawing is
    // neither registered as a benchmark nor sent to matplotlib.
    std::vector<double> xs, ys;
    bool has_marker = false;
    // Meaningful only when has_marker is set; otherwise both stay 0.
    double marker_x = 0, marker_y = 0;
};

// A file that cannot be opened gives an empty string and no error, so the caller has to judge by
// the content.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each example value in the unit of its kind, with that unit unless it is empty or "1".
std::vector<Case> worked_examples(const Model& model) {
    std::vector<Case> cases;
    auto display = parse_json(read_file(VEL_DISPLAY_JSON));
    if (!display) {
        std::fprintf(stderr, "cannot read %s\n", VEL_DISPLAY_JSON);
        std::exit(1);
    }
    const Json* caps = display->find("caps");
    // Every procedure gets a case, even one without an example; its request then has an empty
    // inputs object.
    for (const Procedure& p : model.procedures) {
        const Json* cap = caps ? caps->find(p.key) : nullptr;
        const Json* example = cap ? cap->find("example") : nullptr;
        Json inputs = Json::object();
        for (const InputSpec& spec : p.inputs) {
            const Json* entry = example ? example->find(spec.symbol) : nullptr;
            // An entry is a pair of value and unit; inputs without such a pair are left out of the
            // request.
            if (!entry || !entry->is_array() || entry->items().size() < 2) continue;
            const std::string value = entry->items()[0].as_string();
            std::string unit = entry->items()[1].as_string();
            const std::string kind_unit = kind_unit_text(model, spec.kind);
            // An entry without a unit takes that of the input's kind. If the kind has none, or
            // "1", the number goes alone even when the entry names a unit: "5" with a kind unit of
            // "pc" becomes "5 pc", with "1" it stays "5".
            if (unit.empty()) unit = kind_unit;
            const bool plain = kind_unit.empty() || kind_unit == "1" || unit.empty();
            inputs.members().emplace_back(spec.symbol, Json::string(plain ? value : value + " " + unit));
        }
        Json request = Json::object({{"key", Json::string(p.key)}, {"inputs", std::move(inputs)}, {"target", Json()}});
        Case c;
        c.key = p.key;
        c.request = write_json(request);
        cases.push_back(std::move(c));
    }
    return cases;
}

// The first sweep of the request's figures, sampled as the figure request samples it.
void first_sweep(const Model& model, Case& c) {
    // The request was written by worked_examples and always has an "inputs" object, so neither the
    // parse nor the lookup is checked.
    auto parsed = parse_json(c.request);
    InputList inputs;
    for (const auto& [symbol, value] : parsed->find("inputs")->members()) inputs.emplace_back(symbol, json_to_input(value));
    SampleContext ctx = open_sample_context(model, c.key, std::nullopt, std::nullopt, std::nullopt, steady_now);
    auto answer = eval_sample(ctx, inputs);
    // Without an answer the lists stay empty: the request is still timed, but there is no drawing
    // to compare.
    if (!answer) return;
    FigureContext fc;
    fc.user_inputs = &inputs;
    fc.outputs = sample_outputs(model, c.key, *answer);
    const Procedure* p = find_capability(model.procedures, c.key);
    // Settles on the primary output if it is finite, and otherwise on the first finite one. The
    // first finite output is taken provisionally and replaced when the primary turns up, which
    // also ends the search.
    for (const SampleOutput& o : fc.outputs)
        if (json_finite(o.value)) {
            if (fc.shown.empty() || o.symbol == p->primary) fc.shown = {{o.symbol, {}}};
            if (o.symbol == p->primary) break;
        }
    for (const InputSpec& spec : p->inputs) {
        InputInfo info;
        info.decl = spec;
        info.symbol = spec.symbol;
        info.meaning = spec.meaning;
        // A spec without a type counts as a number.
        info.type = spec.type.empty() ? "number" : spec.type;
        if (spec.min) info.lower = spec.min->value;
        if (spec.max) info.upper = spec.max->value;
        info.unit = kind_unit_text(model, spec.kind);
        fc.inputs_info.push_back(info);
    }
    auto ranked = rank_candidates(ctx, fc);
    // With no input to vary, or no output to show for it, the case is left without a sweep.
    if (ranked.empty() || ranked[0].shown.empty()) return;
    const CandidateParam& param = ranked[0];
    const std::uint64_t n = samples_left(ctx);
    // Takes 40 % of the samples left, but no fewer than 9 (or all of them, if fewer remain) and no
    // more than 41: 200 left gives 41, 50 gives 20, 10 gives 9. The grid below is still asked for
    // at least 3 points.
    const std::size_t count = std::min<std::uint64_t>(std::max<std::uint64_t>(n * 4 / 10, std::min<std::uint64_t>(n, 9)), 41);
    for (double x : sample_grid(param, std::max<std::size_t>(count, 3))) {
        auto sample = eval_sample(ctx, sample_inputs(x, inputs, param));
        // A point that fails to compute, or has no value to show, is dropped from both lists, so
        // they stay paired and the line joins its neighbours.
        if (!sample) continue;
        if (auto y = shown_output_value(sample_outputs(model, c.key, *sample), param.shown[0])) {
            c.xs.push_back(x);
            c.ys.push_back(*y);
        }
    }
    const ShownOutput& shown = param.shown[0];
    const std::string name = series_label(fc.outputs, shown);
    // The title uses a shortened name without its parenthetical, while the y axis keeps the full
    // one.
    c.title = capitalize_first(shorten_text(strip_parenthetical(name), 60)) + " as " +
              lowercase_leading_word(shorten_text(param.label, 50)) + " varies";
    c.x_label = param_axis_label(param);
    c.y_label = name;
    // The marker is the example's own answer at the input's own value, taken from the first
    // evaluation and not from the grid, so it need not fall on a sampled point.
    if (auto y = shown_output_value(fc.outputs, shown)) {
        c.has_marker = true;
        c.marker_x = param.value;
        c.marker_y = *y;
        c.marker_label = shown.symbol + " = " + format_general(*y, 4) + " at " + param_label(param) + " = " +
                         format_general(param.value, 4);
    }
}

// Reorders the caller's vector and needs at least one element. For an even count it returns the
// upper of the two middle values.
double median(std::vector<double>& samples) {
    std::ranges::nth_element(samples, samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2));
    return samples[samples.size() / 2];
}

// One sample covers both calls, the computed answer and then its figures, each starting from the
// request text.
void run_request(benchmark::State& state, const Case& c) {
    const Model& model = astro::astronomy_model();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string answer = compute_json(model, c.request);
        std::string figures = figures_json(model, c.request);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(answer);
        benchmark::DoNotOptimize(figures);
        // Keeps the first 4096 iterations at most, which bounds the memory.
        if (samples.size() < 4096) samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    state.counters["median_ns"] = median(samples);
}

// Needs at least one point, as the minimum and maximum of an empty list are undefined; main
// registers it only for two or more. The points are put together before the loop, so that work is
// not timed.
void run_drawing(benchmark::State& state, const Case& c) {
    PlotSeries series{"", {}};
    for (std::size_t i = 0; i < c.xs.size(); ++i) series.points.push_back({true, c.xs[i], c.ys[i]});
    // Takes the axis range from the points that were computed, so dropped samples at either end
    // narrow it.
    const auto [lo, hi] = std::ranges::minmax(c.xs);
    const PlotMarker marker{c.has_marker, c.marker_x, c.marker_y};
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Starts empty in each iteration and is released after the clock has stopped.
        std::vector<Figure> figures;
        svg_document(" Your inputs.", "bench", figures,
                     FigureParts{c.title, line_plot({series}, {}, c.x_label, lo, hi, c.y_label, marker, c.marker_label, "", false, false), "caption"});
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(figures);
        if (samples.size() < 65536) samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    state.counters["median_ns"] = median(samples);
}


std::string py_text(const std::string& s) {
    std::string out = "'";
    // Escapes backslashes and single quotes for the Python literal and passes other bytes through,
    // so UTF-8 text survives. Python keeps the backslash of \$, and matplotlib then shows a plain
    // dollar sign.
    for (unsigned char ch : s) {
        if (ch == '\\' || ch == '\'') out += '\\';
        if (ch == '$') {
            out += "\\$";  // mathtext would read $...$
            continue;
        }
        out += static_cast<char>(ch);
    }
    return out + "'";
}

// Seventeen digits reproduce each double exactly in Python, and the trailing comma is allowed
// there.
std::string py_list(const std::vector<double>& v) {
    std::string out = "[";
    char buffer[40];
    for (double x : v) {
        std::snprintf(buffer, sizeof buffer, "%.17g,", x);
        out += buffer;
    }
    return out + "]";
}

// Median nanoseconds per capability for matplotlib's drawing of the same sweep, all in
// one process of the system's Python; stops the run when matplotlib is missing.
std::map<std::string, double> matplotlib_ns(const std::vector<Case>& cases) {
    // The cases follow as a list of dictionaries. Each is drawn once untimed, then 9 times with
    // the clock on, and the fifth smallest time is printed after its key.
    std::string script =
        "import io, time, statistics, matplotlib\n"
        "matplotlib.use('svg')\n"
        "import matplotlib.pyplot as plt\n"
        "def draw(c):\n"
        "    fig, ax = plt.subplots(figsize=(5.2, 3.4))\n"
        "    ax.plot(c['xs'], c['ys'], color='#e0306f', linewidth=2.6)\n"
        "    if c['marker']:\n"
        "        ax.plot([c['mx']], [c['my']], 'o', color='#18a874', markersize=8)\n"
        "        ax.annotate(c['ml'], (c['mx'], c['my']), textcoords='offset points', xytext=(10, 10))\n"
        "    ax.set_title(c['title'])\n"
        "    ax.set_xlabel(c['xl'])\n"
        "    ax.set_ylabel(c['yl'])\n"
        "    buf = io.StringIO()\n"
        "    fig.savefig(buf, format='svg')\n"
        "    plt.close(fig)\n"
        "    return buf.getvalue()\n"
        "cases = [\n";
    for (const Case& c : cases) {
        // The same limit as for the drawing benchmark in main, so a capability has both drawing
        // times or neither.
        if (c.xs.size() < 2) continue;
        // The marker's coordinates go through py_list as one-element lists and are picked out with
        // [0], which gives them the same exact digits as the points.
        script += "  {'key': " + py_text(c.key) + ", 'xs': " + py_list(c.xs) + ", 'ys': " + py_list(c.ys) +
                  ", 'marker': " + (c.has_marker ? "True" : "False") + ", 'mx': " + py_list({c.marker_x}) +
                  "[0], 'my': " + py_list({c.marker_y}) + "[0], 'ml': " + py_text(c.marker_label) +
                  ", 'title': " + py_text(c.title) + ", 'xl': " + py_text(c.x_label) + ", 'yl': " + py_text(c.y_label) +
                  "},\n";
    }
    script +=
        "]\n"
        "for c in cases:\n"
        "    draw(c)\n"
        "    times = []\n"
        "    for _ in range(9):\n"
        "        t = time.perf_counter_ns(); draw(c); times.append(time.perf_counter_ns() - t)\n"
        "    print(c['key'], statistics.median(times), flush=True)\n";
    char path[] = "/tmp/vel-bench-figures-XXXXXX";
    const int fd = mkstemp(path);
    // Stops on a short write as well, since a cut-off script could not be run.
    if (fd < 0 || write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
        std::fprintf(stderr, "cannot write the matplotlib script\n");
        std::exit(1);
    }
    close(fd);
    const std::string command = std::string("/usr/bin/python3 ") + path;
    FILE* pipe = popen(command.c_str(), "r");
    std::map<std::string, double> out;
    // The scan takes at most 127 characters and ends a key at white space, so keys must contain
    // none.
    char key[128];
    double ns = 0;
    while (pipe && std::fscanf(pipe, "%127s %lf", key, &ns) == 2) out[key] = ns;
    // Waits for Python to finish, so the script can be deleted afterwards; a pipe that did not
    // open counts as a failure.
    const int status = pipe ? pclose(pipe) : -1;
    std::remove(path);
    // One result is enough here; a capability missing from the output gets dashes in the table.
    if (status != 0 || out.empty()) {
        std::fprintf(stderr, "matplotlib in /usr/bin/python3 did not run (python3-matplotlib missing?)\n");
        std::exit(1);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const Model& model = astro::astronomy_model();
    // The lambdas registered below keep references to these cases, so the vector must not grow or
    // move after registration.
    static std::vector<Case> cases = worked_examples(model);
    // Comes before registration, because the number of points decides whether a capability gets a
    // drawing benchmark.
    for (Case& c : cases) first_sweep(model, c);
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(("BM_figures/" + c.key).c_str(), [&c](benchmark::State& s) { run_request(s, c); });
        if (c.xs.size() >= 2)
            benchmark::RegisterBenchmark(("BM_drawing/" + c.key).c_str(), [&c](benchmark::State& s) { run_drawing(s, c); });
    }
    kinds_rows::register_kind_rows();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistake on the command
    // line and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vel::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Starts only after our benchmarks are done, so the Python process does not compete with them
    // for the processor.
    const std::map<std::string, double> theirs = matplotlib_ns(cases);
    std::printf("\n%-38s %12s %12s %14s %10s %10s\n", "capability (median)", "us figures", "us drawing", "us matplotlib",
                "ratio", "ratio draw");
    std::vector<double> ratios, drawing_ratios;
    for (const Case& c : cases) {
        auto ours = reporter.median("BM_figures/" + c.key);
        auto drawing = reporter.median("BM_drawing/" + c.key);
        auto it = theirs.find(c.key);
        // A capability whose request was not run, for instance because of a filter, gets no row.
        if (!ours) continue;
        std::printf("%-38s %12.1f", c.key.c_str(), *ours / 1e3);
        // Without a drawing time on both sides the row still shows our request time, with dashes
        // for the rest, and stays out of the summary.
        if (!drawing || it == theirs.end()) {
            std::printf(" %12s %14s %10s %10s\n", "-", "-", "-", "-");
            continue;
        }
        // Both ratios divide matplotlib's time by ours, so larger is better for us: 30 ms against
        // a request of 1 ms gives 30, and against a drawing of 0.1 ms gives 300.
        const double ratio = it->second / *ours, drawing_ratio = it->second / *drawing;
        ratios.push_back(ratio);
        drawing_ratios.push_back(drawing_ratio);
        std::printf(" %12.1f %14.1f %10.1f %10.1f\n", *drawing / 1e3, it->second / 1e3, ratio, drawing_ratio);
    }
    // The two lists grow together, so this one check also covers drawing_ratios, whose smallest
    // element cannot be read from an empty list.
    if (!ratios.empty()) {
        const double worst_drawing = *std::ranges::min_element(drawing_ratios);
        std::printf("median ratio (matplotlib's sweep over our whole figure request): %.1f; goal at least 20\n",
                    median(ratios));
        std::printf("smallest drawing ratio (matplotlib over line_plot + svg_document): %.1f; goal at least 20\n",
                    worst_drawing);
    }
    // Has to follow the benchmark run, which fills the medians it prints.
    kinds_rows::print_kind_rows();
    benchmark::Shutdown();
    return 0;
}

// The figure kinds that take no samples, each drawn from one fixed answer (a graph, points
// with a separating line, a list of numbers, a table, a letter shift), against matplotlib
// drawing the same data into an in-memory SVG in the same run: lines and circles, a
// scatter with a line, bars, coloured cells with their numbers, bars. Goal: 20 times
// faster for each kind. The kinds that sample (truth table, genotypes, prefixes, complex
// roots) run against a small model of their own; each prints the solves it spent beside
// the rows or cells it shows.
#pragma once

#include "figures/kinds.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kinds_rows {

using namespace vel;

// Times each non-sampling figure kind against matplotlib and reports what the sampling kinds cost
// in solves. A case holds one fixed answer twice, as outputs and inputs for our drawing function
// and as a Python body for matplotlib. kind_cases builds the cases, register_kind_rows hands them
// to the benchmark library, and run_kind leaves each median in a shared map under the case's name.
// print_kind_rows joins that map with the times read back from a Python process, so it has to come
// after the benchmarks have run. It ends with the sampling kinds, whose solves are counted by the
// model's native function.
struct KindCase {
    std::string name;
    SampleOutputs outputs;
    // run_kind turns each pair into an InputInfo, so a drawing function can look up an input's
    // type by its symbol.
    std::vector<std::pair<std::string, std::string>> declared;  // symbol, type
    // run_kind lends the address of this list to the figure context, so the case must stay alive
    // while it is drawn.
    InputList inputs;
    // Runs through exec with only `math`, `ax` and `fig` defined, so the body can use no other
    // module.
    std::string python;  // matplotlib drawing the same data into `fig`
    std::optional<FigureParts> (*draw)(const FigureContext&) = nullptr;
};

// Median nanoseconds by case name. run_kind writes here and print_kind_rows reads; a
// function-local static gives both the same map.
inline std::map<std::string, double>& medians() {
    static std::map<std::string, double> m;
    return m;
}

inline Json number_list(const std::vector<double>& values) {
    JsonArray a;
    for (double v : values) a.push_back(Json::number(v));
    return Json::array(std::move(a));
}

// Seventeen significant digits carry a double to Python unchanged, so both sides draw the same
// data. The comma after the last number is legal in a Python list. The longest finite value takes
// 25 characters with its comma, which fits the buffer; values must be finite, since nan and inf
// are not names the script defines.
inline std::string py_numbers(const std::vector<double>& values) {
    std::string out = "[";
    char buffer[40];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, "%.17g,", v);
        out += buffer;
    }
    return out + "]";
}

// Every call builds the same data, as nothing here is random, so the cases timed in C++ and those
// written into the Python script agree. Names must be distinct and free of spaces: they are map
// keys, and the script's output is read back word by word.
inline std::vector<KindCase> kind_cases() {
    std::vector<KindCase> cases;
    {  // 12 nodes on a circle, 30 weighted edges given by the answer
        KindCase c{"network", {}, {}, {}, {}, network_figure};
        JsonArray edges;
        std::vector<double> us, vs;
        // Joins each node to every second later one until 30 edges exist: n0 gives 6 (n1, n3 to
        // n11), n1 and n2 give 5 each, n3 and n4 give 4, n5 and n6 give 3, which makes 30. `made`
        // lives in the outer loop, so the count runs on across nodes, and n0 to n6 already reach
        // all 12.
        for (int i = 0, made = 0; i < 12 && made < 30; ++i)
            for (int j = i + 1; j < 12 && made < 30; j += 2, ++made) {
                // The answer names its nodes as text, while the Python side gets the bare indices
                // and works out the circle positions from them.
                edges.push_back(Json::array({Json::string("n" + std::to_string(i)), Json::string("n" + std::to_string(j))}));
                us.push_back(i);
                vs.push_back(j);
            }
        c.outputs.push_back({"edges", "", "links", Json::array(std::move(edges))});
        c.outputs.push_back({"nearest", "", "", Json::string("n3")});
        c.python = "us, vs = " + py_numbers(us) + ", " + py_numbers(vs) +
                   "\n"
                   "xs = [math.cos(2*math.pi*i/12 - math.pi/2) for i in range(12)]\n"
                   "ys = [math.sin(2*math.pi*i/12 - math.pi/2) for i in range(12)]\n"
                   "for u, v in zip(us, vs): ax.plot([xs[int(u)], xs[int(v)]], [ys[int(u)], ys[int(v)]], color='#8a8794')\n"
                   "ax.scatter(xs, ys, s=300, color='#8a8794', zorder=3)\n"
                   "for i in range(12): ax.annotate('n%d' % i, (xs[i], ys[i]), ha='center', va='center')\n"
                   "ax.set_aspect('equal'); ax.set_axis_off(); ax.set_title('The computed edges as a graph')\n";
        cases.push_back(std::move(c));
    }
    {  // 100 points of a two-column matrix input, coloured by label, with the line w.x + b = 0
        KindCase c{"plane", {}, {{"X", "matrix"}, {"w", "vector"}, {"b", "text"}}, {}, {}, plane_figure};
        JsonArray rows, labels;
        std::vector<double> xs, ys;
        for (int i = 0; i < 100; ++i) {
            // Fixed sines and cosines scatter the points within 3 of zero in x and 2 in y, the
            // same on every run. With w = (1, 1) and b = 0 the line is x + y = 0, so the label
            // test below is the side of that line. The first point, (0, 2), is "up".
            const double x = std::sin(i * 1.7) * 3, y = std::cos(i * 2.3) * 2;
            rows.push_back(number_list({x, y}));
            labels.push_back(Json::string(x + y > 0 ? "up" : "down"));
            xs.push_back(x);
            ys.push_back(y);
        }
        c.inputs.emplace_back("X", InputValue::json(Json::array(std::move(rows))));
        c.inputs.emplace_back("w", InputValue::json(number_list({1, 1})));
        c.inputs.emplace_back("b", InputValue::text("0"));
        c.outputs.push_back({"side", "", "side of the line", Json::array(std::move(labels))});
        // Repeats the x + y > 0 test for the colours and draws the same line from (-4, 4) to (4,
        // -4).
        c.python = "xs, ys = " + py_numbers(xs) + ", " + py_numbers(ys) +
                   "\n"
                   "cs = ['#e0306f' if x + y > 0 else '#18a874' for x, y in zip(xs, ys)]\n"
                   "ax.scatter(xs, ys, c=cs, s=25)\n"
                   "ax.plot([-4, 4], [4, -4], '--', color='#8a8794')\n"
                   "ax.set_aspect('equal'); ax.set_xlabel('First column'); ax.set_ylabel('Second column')\n"
                   "ax.set_title('The points of X in the plane')\n";
        cases.push_back(std::move(c));
    }
    {  // one list of 30 numbers as bars over the entry number
        KindCase c{"sequence", {}, {}, {}, {}, sequence_plot};
        std::vector<double> p;
        // A rising line with a sine on top, so the bars are uneven and sometimes fall: i = 3 gives
        // about 3.89 and i = 4 about 3.74.
        for (int i = 0; i < 30; ++i) p.push_back(1.5 + i * 0.75 + std::sin(i));
        c.outputs.push_back({"P", "d", "orbital periods", number_list(p)});
        c.python = "p = " + py_numbers(p) +
                   "\n"
                   "ax.bar(range(1, len(p) + 1), p, color='#e0306f')\n"
                   "ax.set_xlabel('Entry'); ax.set_ylabel('Orbital periods (d)'); ax.set_title('The computed orbital periods')\n";
        cases.push_back(std::move(c));
    }
    {  // a 12 by 12 table with every number written in its cell
        KindCase c{"matrix_cells", {}, {}, {}, {}, matrix_cells_figure};
        JsonArray rows;
        std::vector<double> all;
        for (int i = 0; i < 12; ++i) {
            std::vector<double> row;
            // The factor i - 5.5 is never zero and changes sign between rows 5 and 6, so half the
            // cells are negative. The extremes are the last column's -24.42 in the first row and
            // 24.42 in the last.
            for (int j = 0; j < 12; ++j) row.push_back((i - 5.5) * (j + 1) * 0.37);
            // Keeps the cells row after row in one flat list, which the script cuts back into rows
            // of 12.
            all.insert(all.end(), row.begin(), row.end());
            rows.push_back(number_list(row));
        }
        c.outputs.push_back({"M", "", "the table", Json::array(std::move(rows))});
        c.python = "m = " + py_numbers(all) +
                   "\n"
                   "grid = [m[i*12:(i+1)*12] for i in range(12)]\n"
                   "ax.imshow(grid, cmap='coolwarm')\n"
                   "for i in range(12):\n"
                   "    for j in range(12): ax.text(j, i, '%.3g' % grid[i][j], ha='center', va='center', fontsize=6)\n"
                   "ax.set_title('The table, as computed (12 x 12)')\n";
        cases.push_back(std::move(c));
    }
    {  // 40 letters moved three places on
        KindCase c{"letter_shifts", {}, {{"text", "text"}}, {}, {}, letter_shifts_figure};
        std::string in, out;
        for (int i = 0; i < 40; ++i) {
            in += static_cast<char>('a' + (i * 7) % 26);
            // Steps of 7 visit all 26 letters before repeating, as 7 and 26 share no factor, so
            // the wrap past z is covered: i = 0 moves a to d, and i = 11 moves z (77 % 26 = 25) to
            // c (80 % 26 = 2).
            out += static_cast<char>('a' + (i * 7 + 3) % 26);
        }
        c.inputs.emplace_back("text", InputValue::text(in));
        c.outputs.push_back({"out", "", "shifted text", Json::string(out)});
        // Both strings hold only lower-case letters, so they can stand between Python quotes
        // without escaping.
        c.python = "labels = [a + b for a, b in zip('" + in + "', '" + out +
                   "')]\n"
                   "ax.bar(range(40), [3] * 40, color='#e0306f')\n"
                   "ax.set_xticks(range(0, 40, 3)); ax.set_xticklabels(labels[::3])\n"
                   "ax.set_xlabel('Letter (in, out)'); ax.set_ylabel('Shift in the alphabet')\n"
                   "ax.set_title('How far each letter of text moves')\n";
        cases.push_back(std::move(c));
    }
    return cases;
}

// Builds the context once, outside the loop, so a sample covers only the drawing function and
// svg_document. The case must have a drawing function set, since the pointer is called unchecked.
inline void run_kind(benchmark::State& state, const KindCase& c) {
    FigureContext fc;
    fc.outputs = c.outputs;
    fc.heading = "A fixed answer";
    for (const auto& [symbol, type] : c.declared) {
        InputInfo info;
        info.symbol = symbol;
        info.type = type;
        info.decl = InputSpec{symbol, "number", "", type, false, {}, {}, {}, {}, {}};
        fc.inputs_info.push_back(std::move(info));
    }
    fc.user_inputs = &c.inputs;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fresh vector for each iteration, so figures do not pile up from one drawing to the
        // next. It is destroyed after `stop` is read, which keeps its release out of the sample.
        std::vector<Figure> figures;
        svg_document(" Your inputs.", "bench", figures, c.draw(fc));
        const auto stop = std::chrono::steady_clock::now();
        // A kind that draws nothing would look very fast, so an empty result is reported as an
        // error. The check comes after the clock has stopped.
        if (figures.empty()) state.SkipWithError("the kind drew nothing");
        benchmark::DoNotOptimize(figures);
        // The cap bounds the memory for fast kinds; the median is then that of the first 65536
        // iterations.
        if (samples.size() < 65536) samples.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    // With no samples there is no middle element to select or read below.
    if (samples.empty()) return;
    // Puts only the middle element in its sorted place, which is cheaper than a full sort. For an
    // even count it is the upper of the two middle values: of 4 samples, the third smallest.
    std::ranges::nth_element(samples, samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2));
    // The library may call this function several times while it settles the iteration count; each
    // call overwrites the last, so the final run's median stays.
    medians()[c.name] = samples[samples.size() / 2];
}

inline void register_kind_rows() {
    // Static because the registered lambdas hold references to the cases and run only later, when
    // the benchmarks are started. The vector must not change after this.
    static const std::vector<KindCase> cases = kind_cases();
    for (const KindCase& c : cases)
        benchmark::RegisterBenchmark(("BM_kind/" + c.name).c_str(), [&c](benchmark::State& s) { run_kind(s, c); });
}

// Median nanoseconds of matplotlib drawing each case; stops the run when it cannot.
inline std::map<std::string, double> matplotlib_kind_ns() {
    // Each body is drawn once untimed, so first-use costs stay out, then 7 times with the clock
    // on; the fourth smallest time is printed after the name. A timed draw includes making the
    // figure, compiling the body in exec and writing the SVG.
    std::string script =
        "import io, math, time, statistics, matplotlib\n"
        "matplotlib.use('svg')\n"
        "import matplotlib.pyplot as plt\n"
        "def run(name, body):\n"
        "    def draw():\n"
        "        fig, ax = plt.subplots(figsize=(5.2, 3.4))\n"
        "        exec(body, {'math': math, 'ax': ax, 'fig': fig})\n"
        "        buf = io.StringIO(); fig.savefig(buf, format='svg'); plt.close(fig)\n"
        "        return buf.getvalue()\n"
        "    draw()\n"
        "    times = []\n"
        "    for _ in range(7):\n"
        "        t = time.perf_counter_ns(); draw(); times.append(time.perf_counter_ns() - t)\n"
        "    print(name, statistics.median(times), flush=True)\n";
    for (const KindCase& c : kind_cases()) {
        std::string quoted;
        // Makes the body a one-line Python literal in double quotes: backslashes and double quotes
        // get a backslash in front, and a line break becomes the two characters \n, since a real
        // one would end the literal.
        for (char ch : c.python) {
            if (ch == '\\' || ch == '"') quoted += '\\';
            if (ch == '\n') {
                quoted += "\\n";
                continue;
            }
            quoted += ch;
        }
        script += "run('" + c.name + "', \"" + quoted + "\")\n";
    }
    // mkstemp overwrites the six X's with the name it chose, so this must be a writable array.
    char path[] = "/tmp/vel-bench-kinds-XXXXXX";
    const int fd = mkstemp(path);
    // A short write counts as a failure too, as Python would otherwise run a truncated script.
    if (fd < 0 || write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
        std::fprintf(stderr, "cannot write the matplotlib script\n");
        std::exit(1);
    }
    close(fd);
    FILE* pipe = popen((std::string("/usr/bin/python3 ") + path).c_str(), "r");
    std::map<std::string, double> out;
    // The width 63 in the scan below leaves room for the closing zero. Reading stops at the end of
    // the output or at the first line that is not a name and a number.
    char key[64];
    double ns = 0;
    while (pipe && std::fscanf(pipe, "%63s %lf", key, &ns) == 2) out[key] = ns;
    // pclose waits for Python to end and returns its status, so the script file is removed only
    // after that. A pipe that never opened counts as failed.
    const int status = pipe ? pclose(pipe) : -1;
    std::remove(path);
    // The count also catches a script that printed fewer kinds than there are cases, even with
    // status 0.
    if (status != 0 || out.size() != kind_cases().size()) {
        std::fprintf(stderr, "matplotlib in /usr/bin/python3 did not draw every kind (python3-matplotlib missing?)\n");
        std::exit(1);
    }
    return out;
}

// ---- the sampling kinds ------------------------------------------------------------------

inline int& native_calls() {
    // sampling_native adds one per solve, and print_sampling_rows sets it to zero before each
    // request and reads it after. It is a plain int, so the count relies on solves not running at
    // the same time.
    static int n = 0;
    return n;
}

// A missing argument, or one that is not text, comes back as an empty string, over which the
// callers' loops add nothing.
inline std::string text_arg(const ArgMap& args, const char* symbol) {
    auto at = args.find(symbol);
    const auto* s = at == args.end() ? nullptr : std::get_if<std::string>(&at->second.value);
    return s ? *s : std::string();
}

// logic_rows: the row number of "name=bit" pairs; genes: capitals of g1 and 10 times those
// of g2; word_score: the letters' places in the alphabet summed; roots: z = a + (1 - a/2)i.
inline void sampling_native(NativeOutcome& result, std::string_view key, const ArgMap& args) {
    ++native_calls();
    // Wraps a single named value as the outcome; "roots" has two outputs and builds its own.
    auto one = [&](const char* symbol, Json value) {
        result = NativeOutcome{NativeOutcome::Outputs{{{symbol, std::move(value)}}, 0.0}};
    };
    if (key == "logic_rows") {
        // Reads every 0 and 1 in the text as binary digits, the first one highest, and skips all
        // else: "p=1, q=0" gives 2, and the six-variable request 101101 gives 45. Variable names
        // must therefore hold neither digit.
        double y = 0;
        for (char c : text_arg(args, "s"))
            if (c == '0' || c == '1') y = y * 2 + (c - '0');
        return one("y", Json::number(y));
    }
    if (key == "genes") {
        // The factor 10 keeps the two genotypes apart while g1 has fewer than ten capitals: "AaBb"
        // with "AABb" gives 2 + 30 = 32.
        double fit = 0;
        for (char c : text_arg(args, "g1")) fit += c >= 'A' && c <= 'Z';
        for (char c : text_arg(args, "g2")) fit += 10 * (c >= 'A' && c <= 'Z');
        return one("fit", Json::number(fit));
    }
    if (key == "word_score") {
        double score = 0;
        // Characters other than a to z add 0; "abcdefghijkl" gives 1 + 2 + ... + 12 = 78.
        for (char c : text_arg(args, "word")) score += c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0;
        return one("score", Json::number(score));
    }
    if (key == "roots") {
        auto at = args.find("a");
        // A missing `a` counts as 0, but one held as another type makes std::get throw. For a = 1
        // the root is 1 + 0.5i with modulus about 1.118; at a = 2 it crosses the real axis.
        const double a = at == args.end() ? 0 : std::get<double>(at->second.value);
        result = NativeOutcome{NativeOutcome::Outputs{
            {{"z", Json::object({{"re", Json::number(a)}, {"im", Json::number(1 - a / 2)}})},
             {"modulus", Json::number(std::hypot(a, 1 - a / 2))}},
            0.0}};
        return;
    }
    // A key that none of the branches handles gets no answer.
    result = NativeOutcome{NativeOutcome::NoAnswer{}};
}

// Loaded on the first call and shared by all later ones.
inline const Model& sampling_model() {
    static const Model model = [] {
        // The procedures have no expressions, only "native": true, so their values come from
        // sampling_native. Keys and symbols here must match the strings tested there, or a
        // procedure gets no answer or an empty argument.
        const char* pack = R"({"model": "kinds", "distribution": "kinds-bench", "version": "0.1",
          "kinds": {"length": {"dim": ["0", "1"], "unit": "m"}}, "relations": [],
          "procedures": [
            {"key": "logic_rows", "name": "Rows", "primary": "y", "native": true,
             "inputs": [{"symbol": "s", "kind": "number", "meaning": "truth values", "type": "text", "required": true, "choices": []}],
             "outputs": [{"expr": null, "symbol": "y", "kind": "number", "meaning": "row number"}]},
            {"key": "genes", "name": "Genes", "primary": "fit", "native": true,
             "inputs": [{"symbol": "g1", "kind": "number", "meaning": "first genotype", "type": "text", "required": true, "choices": []},
                        {"symbol": "g2", "kind": "number", "meaning": "second genotype", "type": "text", "required": true, "choices": []}],
             "outputs": [{"expr": null, "symbol": "fit", "kind": "length", "meaning": "dominance score"}]},
            {"key": "word_score", "name": "Word score", "primary": "score", "native": true,
             "inputs": [{"symbol": "word", "kind": "number", "meaning": "a word", "type": "text", "required": true, "choices": []}],
             "outputs": [{"expr": null, "symbol": "score", "kind": "number", "meaning": "letter score"}]},
            {"key": "roots", "name": "Roots", "primary": "modulus", "native": true,
             "inputs": [{"symbol": "a", "kind": "number", "meaning": "shift", "type": "number", "required": true, "choices": [], "min": 0, "max": 4}],
             "outputs": [{"expr": null, "symbol": "z", "kind": "number", "meaning": "the root"},
                         {"expr": null, "symbol": "modulus", "kind": "number", "meaning": "modulus"}]}]})";
        auto loaded = load_distribution(pack);
        if (!loaded) {
            std::fprintf(stderr, "the sampling kinds' model does not load: %s\n", loaded.error().c_str());
            std::exit(1);
        }
        Model m = std::move(*loaded);
        // The pack is only text and cannot carry a function, so the native one is attached after
        // loading, before the model becomes const.
        m.native = sampling_native;
        return m;
    }();
    return model;
}

// Each sampling kind's request, what its figure shows, and the solves that cost.
inline void print_sampling_rows() {
    // `kind` and `shows` are only printed; `title` is what the reply is searched for.
    struct Row {
        const char* kind;
        const char* request;
        const char* title;
        const char* shows;
    };
    // The shown sizes are written by hand and not checked against the reply. For the first two
    // they follow from the variables: 2 give 4 rows and 6 give 64 cells.
    const Row rows[] = {
        {"truth table (2 variables)", R"({"key":"logic_rows","inputs":{"s":"p=1, q=0"}})", "Truth table", "4 rows"},
        {"Karnaugh map (6 variables)", R"({"key":"logic_rows","inputs":{"s":"a=1,b=0,c=1,d=1,e=0,f=1"}})", "Truth table",
         "64 cells"},
        {"genotype bars and table", R"({"key":"genes","inputs":{"g1":"AaBb","g2":"AABb"}})", "Dominance score",
         "6 bars, 9 cells"},
        {"prefix line (12 letters)", R"({"key":"word_score","inputs":{"word":"abcdefghijkl"}})", "Letter score", "12 points"},
        {"complex roots with paths", R"({"key":"roots","inputs":{"a":1}})", "The roots", "1 root"},
    };
    std::printf("\n%-30s %-18s %8s %12s\n", "sampling kind", "shows", "solves", "us request");
    for (const Row& r : rows) {
        // Without this reset a row would also count the solves of the rows before it.
        native_calls() = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = figures_json(sampling_model(), r.request);
        const auto stop = std::chrono::steady_clock::now();
        // A plain text search that relies on JSON without a space after the colon. The closing
        // quote is left out, so a longer title that starts with these words matches too.
        const bool drawn = reply.find(std::string("\"title\":\"") + r.title) != std::string::npos;
        // The first solve is the answer itself; every other one is a sample.
        std::printf("%-30s %-18s %8d %12.1f%s\n", r.kind, r.shows, native_calls() - 1,
                    std::chrono::duration<double, std::micro>(stop - start).count(), drawn ? "" : "  (not drawn)");
    }
}

// Runs the whole matplotlib script before printing, and that call ends the process if Python
// fails, so no half-filled table appears.
inline void print_kind_rows() {
    const auto theirs = matplotlib_kind_ns();
    std::printf("\n%-38s %12s %14s %10s\n", "kind without samples (median)", "us ours", "us matplotlib", "ratio");
    for (const auto& [name, ns] : theirs) {
        auto ours = medians().find(name);
        // A kind whose benchmark did not run, for instance because a filter left it out, has no
        // median and gets no row.
        if (ours == medians().end()) continue;
        // Both times are in nanoseconds and printed in microseconds. The ratio is matplotlib's
        // time over ours: 40,000,000 against 200,000 gives 200.
        std::printf("%-38s %12.1f %14.1f %10.1f\n", name.c_str(), ours->second / 1e3, ns / 1e3, ns / ours->second);
    }
    std::printf("goal: matplotlib at least 20 times slower for each kind\n");
    print_sampling_rows();
}

}  // namespace kinds_rows

// Sweeps of the built-in model read back as a person reads them, against the capability
// itself solved again where the figure did not look: every wrap a caption counts is one the
// output makes in the drawn range, counted from samples twenty times as dense and located to
// the last digit; no drawn segment crosses one; a shading changes where the answer does; a
// continuous output has the samples to draw its curve. The figures are made with a clock
// that stands still, so that their samples follow from the sample and work budgets alone.
#include "astronomy.hpp"
#include "figures/figures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

// One sweep figure as its caption and drawing give it.
struct Sweep {
    std::string symbol, unit;  // the swept input and the unit its values are written in
    std::string output;        // the output whose value the marker states
    std::string wrapping;      // the output the caption says wraps round, if one does
    int wraps = 0;             // how often the caption says it wraps
    int solutions = 0;
    std::string caption, svg;
};

// The figures of a request, computed first on this thread as the window's worker does.
std::vector<Sweep> sweeps_of(const std::string& request) {
    compute_json(astronomy_model(), request);
    std::vector<Sweep> out;
    const auto reply = parse_json(figures_json(astronomy_model(), request, still_clock));
    if (!reply || !reply->is_array()) return out;
    static const std::regex range(
        R"( as (\S+) runs from \S+ to \S+?((?: \S+)?), every other input as you entered it \((\d+) solutions\))");
    static const std::regex marked(R"(Marked: your .*? gives (\S+) = )");
    static const std::regex wraps(R"( (\S+) wraps round (once|(\d+) times) in this range)");
    for (const Json& figure : reply->items()) {
        Sweep s;
        s.caption = figure.find("caption")->as_string();
        s.svg = figure.find("svg")->as_string();
        std::smatch m;
        if (!std::regex_search(s.caption, m, range)) continue;
        s.symbol = m[1];
        s.unit = m[2].str().empty() ? "" : m[2].str().substr(1);
        s.solutions = std::stoi(m[3]);
        if (std::regex_search(s.caption, m, marked)) s.output = m[1];
        if (std::regex_search(s.caption, m, wraps)) {
            s.wrapping = m[1];
            s.wraps = m[2] == "once" ? 1 : std::stoi(m[3]);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The x axis read back from its tick labels (and the base they are offsets from or
// multiples of), fitted through every tick.
struct XAxis {
    double p0 = 0, v0 = 0, per_pixel = 0;  // linear: v0 at p0; logarithmic: log10(v0) at p0
    bool log = false;
    bool usable = false;
    double value_at(double px) const {
        const double at = v0 + (px - p0) * per_pixel;
        return log ? std::pow(10.0, at) : at;
    }
    double position(double value) const { return log ? std::log10(value) : value; }
};

XAxis read_x_axis(const std::string& svg) {
    static const std::regex tick(
        R"re(<line class="velp-g" x1="([0-9.]+)" y1="44" x2="[0-9.]+" y2="278"/><text class="velp-t"[^>]*>([^<]*)</text>)re");
    static const std::regex base(R"re(<text class="velp-t" x="504" y="314" text-anchor="end">([^<]*)</text>)re");
    double offset = 0, scale = 1;
    std::smatch b;
    if (std::regex_search(svg, b, base)) {
        const std::string text = b[1];
        const std::string times = "\u00D7";
        if (text.starts_with(times))
            scale = std::stod(text.substr(times.size()));
        else
            offset = std::stod(text);
    }
    std::vector<std::pair<double, double>> ticks;  // pixel, value
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator(); ++it)
        ticks.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]) * scale + offset);
    XAxis axis;
    if (ticks.size() < 2) return axis;
    auto fit = [&](bool log, double& residual) {
        double sp = 0, sv = 0, spp = 0, spv = 0;
        const double n = static_cast<double>(ticks.size());
        for (const auto& [p, v] : ticks) {
            const double y = log ? std::log10(v) : v;
            sp += p, sv += y, spp += p * p, spv += p * y;
        }
        XAxis a;
        a.log = log;
        a.per_pixel = (n * spv - sp * sv) / (n * spp - sp * sp);
        a.p0 = sp / n;
        a.v0 = sv / n;
        residual = 0;
        for (const auto& [p, v] : ticks) residual += std::fabs((log ? std::log10(v) : v) - (a.v0 + (p - a.p0) * a.per_pixel));
        residual /= std::fabs(a.per_pixel) * 408;
        a.usable = std::isfinite(a.per_pixel) && a.per_pixel != 0;
        return a;
    };
    double linear = 0, logarithmic = 1e300;
    axis = fit(false, linear);
    if (ticks.size() >= 3 && std::all_of(ticks.begin(), ticks.end(), [](const auto& t) { return t.second > 0; })) {
        const XAxis l = fit(true, logarithmic);
        if (logarithmic < linear) axis = l;
    }
    return axis;
}

// The pieces of the first series' curve: runs of points joined by line segments.
std::vector<std::vector<double>> curve_pieces(const std::string& svg) {
    std::vector<std::vector<double>> pieces;
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(R"re(<path class="velp-c" d="([^"]*)")re"))) return pieces;
    std::stringstream d(m[1].str());
    for (std::string word; d >> word;) {
        if (word[0] == 'M' || pieces.empty()) pieces.emplace_back();
        pieces.back().push_back(std::stod(word.substr(1, word.find(',') - 1)));
    }
    return pieces;
}

// The capability solved with one input set to x (written in `unit`), read at `output`.
std::optional<double> solved_at(const Json& request, const Sweep& s, const std::string& output, double x) {
    Json r = request;
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", x);
    for (auto& [key, inputs] : r.members())
        if (key == "inputs")
            for (auto& [symbol, value] : inputs.members())
                if (symbol == s.symbol) value = Json::string(s.unit.empty() ? text : std::string(text) + " " + s.unit);
    const auto reply = parse_json(compute_json(astronomy_model(), write_json(r)));
    if (!reply || reply->find("outcome")->as_string() != "SOLVED") return std::nullopt;
    for (const Json& row : reply->find("values")->items())
        if (row.items()[0].as_string() == output && row.items()[1].is_number())
            return json_number_f64(row.items()[1].number_text());
    return std::nullopt;
}

// The wraps of `output` between a and b (on the axis's scale), read from samples twenty
// times as dense as the sweep's and each located by bisection: a step across half the
// output's range or more, at least four times either step beside it, against the way the
// output runs on both sides over the next twenty samples (as an angle that turns over runs
// on, where a jump between two levels or a pole does not).
std::vector<double> reference_wraps(const Json& request, const Sweep& s, const std::string& output, const XAxis& axis,
                                    double a, double b) {
    const int n = 20 * s.solutions;
    std::vector<double> xs;
    std::vector<std::optional<double>> ys;
    for (int i = 0; i <= n; ++i) {
        const double at = a + (b - a) * i / n;
        xs.push_back(axis.log ? std::pow(10.0, at) : at);
        ys.push_back(solved_at(request, s, output, xs.back()));
    }
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& y : ys)
        if (y) lo = std::min(lo, *y), hi = std::max(hi, *y);
    const double range = hi - lo;
    std::vector<double> wraps;
    if (!(range > 0)) return wraps;
    auto step = [&](int j) -> std::optional<double> {
        if (j < 0 || j >= n || !ys[j] || !ys[j + 1]) return std::nullopt;
        return *ys[j + 1] - *ys[j];
    };
    auto runs = [&](int from, int direction) {  // the change on one side, forwards
        double net = 0;
        for (int k = 0; k < 20; ++k) {
            const auto d = step(direction > 0 ? from + k : from - 1 - k);
            if (!d || std::fabs(*d) >= range / 2) break;
            net += *d;
        }
        return net;
    };
    for (int j = 0; j < n; ++j) {
        const auto d = step(j);
        if (!d || std::fabs(*d) < range / 2) continue;
        const auto before = step(j - 1), after = step(j + 1);
        if ((before && std::fabs(*before) > std::fabs(*d) / 4) || (after && std::fabs(*after) > std::fabs(*d) / 4)) continue;
        const double left = runs(j, -1), right = runs(j + 1, 1);
        if (left * *d > 0 || right * *d > 0 || (left == 0 && right == 0)) continue;
        double x0 = xs[j], x1 = xs[j + 1], y0 = *ys[j];
        for (int k = 0; k < 50; ++k) {
            const double mid = axis.log ? std::sqrt(x0 * x1) : (x0 + x1) / 2;
            const auto y = solved_at(request, s, output, mid);
            if (!y) break;
            if (std::fabs(*y - y0) < range / 2)
                x0 = mid, y0 = *y;
            else
                x1 = mid;
        }
        wraps.push_back(axis.position(axis.log ? std::sqrt(x0 * x1) : (x0 + x1) / 2));
    }
    return wraps;
}

// What the figure draws and says of the wraps, against the reference.
struct WrapReading {
    std::vector<double> reference;  // positions on the axis's scale
    std::size_t certain = 0;        // reference wraps clear of the ends of the drawn range
    std::vector<std::string> crossings;
};

WrapReading read_wraps(const Json& request, const Sweep& s) {
    WrapReading r;
    const XAxis axis = read_x_axis(s.svg);
    const auto pieces = curve_pieces(s.svg);
    if (!axis.usable || pieces.empty() || s.output.empty()) return r;
    double first = INFINITY, last = -INFINITY;
    for (const auto& piece : pieces)
        for (double px : piece) first = std::min(first, px), last = std::max(last, px);
    const double margin = 0.3 * std::fabs(axis.per_pixel);  // a pixel position is written to a tenth
    const double a = axis.v0 + (first - axis.p0) * axis.per_pixel, b = axis.v0 + (last - axis.p0) * axis.per_pixel;
    const std::string output = s.wrapping.empty() ? s.output : s.wrapping;
    r.reference = reference_wraps(request, s, output, axis, a, b);
    for (double w : r.reference) r.certain += w > a + margin && w < b - margin;
    if (output != s.output) return r;  // only the first series' curve is read
    for (const auto& piece : pieces)
        for (std::size_t k = 1; k < piece.size(); ++k) {
            const double x0 = axis.v0 + (piece[k - 1] - axis.p0) * axis.per_pixel;
            const double x1 = axis.v0 + (piece[k] - axis.p0) * axis.per_pixel;
            for (double w : r.reference)
                if (w > x0 + margin && w < x1 - margin)
                    r.crossings.push_back("a segment from " + std::to_string(axis.value_at(piece[k - 1])) + " to " +
                                          std::to_string(axis.value_at(piece[k])) + " crosses the wrap at " +
                                          std::to_string(axis.log ? std::pow(10.0, w) : w));
        }
    return r;
}

Json request_of(const std::string& text) {
    auto r = parse_json(text);
    EXPECT_TRUE(r.has_value()) << text;
    return r ? std::move(*r) : Json();
}

const Sweep* sweep_over(const std::vector<Sweep>& sweeps, std::string_view symbol) {
    for (const Sweep& s : sweeps)
        if (s.symbol == symbol) return &s;
    return nullptr;
}

// Every capability's worked example as the form sends it.
std::vector<std::string> worked_examples() {
    std::vector<std::string> out;
    for (const Procedure& p : astronomy_model().procedures) {
        std::ifstream in(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + p.key + ".json");
        std::stringstream text;
        text << in.rdbuf();
        const auto source = parse_json(text.str());
        EXPECT_TRUE(source.has_value()) << p.key;
        if (!source) continue;
        const Json* example = source->find("example");
        Json request = Json::object(
            {{"key", Json::string(p.key)}, {"inputs", example ? *example : Json::object()}, {"target", Json()}});
        out.push_back(write_json(request));
    }
    return out;
}

// ---- wraps ----------------------------------------------------------------------------------

// The true anomaly against the semi-major axis wraps where the time since periapsis is a
// whole number of periods: 100 d is two periods at a = 0.266 AU and one at 0.4225 AU (the
// third law with G M = 6.6743e-11 x 2e30 m^3/s^2), between the samples at 0.25 and 0.2875.
TEST(SweepWraps, EveryWrapBetweenTwoSamplesIsCountedAndNoneIsJoined) {
    struct Row {
        const char* request;
        const char* symbol;
        int wraps;
        std::vector<double> at;  // where the output wraps, in the sweep's unit
    };
    const double gm = 6.6743e-11 * 2e30, au = 1.495978707e11, t = 100 * 86400.0;
    auto periods = [&](double k) { return std::cbrt(gm * std::pow(t / (2 * std::numbers::pi * k), 2)) / au; };
    const Row rows[] = {
        {R"({"key":"kepler_position_at_time","inputs":{"M":"2 x 10^30 kg","a":"1 AU","e":"0.6","t":"100 d"},"target":null})",
         "a", 2, {periods(2), periods(1)}},
        {R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.6","t":"100 d"},"target":null})", "a",
         2, {periods(2), periods(1)}},
    };
    for (const Row& row : rows) {
        const auto sweeps = sweeps_of(row.request);
        const Sweep* s = sweep_over(sweeps, row.symbol);
        ASSERT_NE(s, nullptr) << row.request;
        EXPECT_EQ(s->wrapping, "nu") << s->caption;
        EXPECT_EQ(s->wraps, row.wraps) << s->caption;
        const XAxis axis = read_x_axis(s->svg);
        ASSERT_TRUE(axis.usable) << s->svg;
        for (double w : row.at)
            for (const auto& piece : curve_pieces(s->svg))
                for (std::size_t k = 1; k < piece.size(); ++k)
                    EXPECT_FALSE(axis.value_at(piece[k - 1]) < w && axis.value_at(piece[k]) > w)
                        << "a segment from " << axis.value_at(piece[k - 1]) << " to " << axis.value_at(piece[k])
                        << " AU is drawn through the wrap at " << w << " AU: " << s->caption;
        const WrapReading r = read_wraps(request_of(row.request), *s);
        EXPECT_EQ(r.reference.size(), row.at.size()) << s->caption;
    }
}

// Every sweep of every worked example, and requests that wrap several times, some of them
// faster than the first samples can follow: the wraps the caption counts are those that
// samples twenty times as dense find in the drawn range (a wrap within a third of a pixel of
// its ends may fall either way), and no segment of the curve is drawn across one.
TEST(SweepWraps, EveryWrappingSweepAgreesWithSamplesTwentyTimesAsDense) {
    std::vector<std::string> requests = worked_examples();
    for (const char* r : {
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.6","t":"100 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.6","t":"400 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"0.598e30 kg","a":"2.07 AU","e":"0.8","t":"1000 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"0.649e30 kg","a":"0.777 AU","e":"0.95","t":"1000 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"0.3 AU","e":"0.2","t":"300 d"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"5000000.5"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2460310.5","lon":"15 deg"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2305000.5"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2415020.3"},"target":null})",
             R"({"key":"position_angle","inputs":{"ra1":"10 deg","dec1":"0 deg","ra2":"9.9999 deg","dec2":"1 deg"},"target":null})",
             R"({"key":"time_of_flight","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.5","nu1":"10 deg","nu2":"350 deg"},"target":null})",
         })
        requests.push_back(r);
    std::size_t read = 0, wrapping = 0, several = 0;
    for (const std::string& text : requests) {
        const Json request = request_of(text);
        for (const Sweep& s : sweeps_of(text)) {
            if (s.output.empty()) continue;
            const WrapReading r = read_wraps(request, s);
            ++read;
            wrapping += !r.reference.empty();
            several += r.certain >= 2;
            EXPECT_TRUE(static_cast<std::size_t>(s.wraps) >= r.certain && static_cast<std::size_t>(s.wraps) <= r.reference.size())
                << text << "\n  " << s.caption << "\n  the caption counts " << s.wraps << ", samples twenty times as dense find "
                << r.reference.size() << " (" << r.certain << " clear of the ends)";
            for (const std::string& crossing : r.crossings) ADD_FAILURE() << text << ": " << crossing << "\n  " << s.caption;
        }
    }
    EXPECT_GE(read, 120u);
    EXPECT_GE(wrapping, 15u);
    EXPECT_GE(several, 10u);
}

// ---- shading and samples --------------------------------------------------------------------

// The left edge of the first band drawn in the shading that names `label`, in pixels.
std::optional<double> band_edge(const std::string& svg, const std::string& label) {
    std::smatch key;
    if (!std::regex_search(svg, key, std::regex(R"re(<rect class="(velp-s[0-9]?)" x="[0-9.]+" y="[0-9.]+" width="12" height="10"/><text class="velp-lt[^"]*" x="[0-9.]+" y="[0-9.]+">)re" + label + "</text>")))
        return std::nullopt;
    std::smatch band;
    if (!std::regex_search(svg, band, std::regex(R"re(<rect class=")re" + key[1].str() + R"re(" x="([0-9.]+)" y="44" width="[0-9.]+" height="234"/>)re")))
        return std::nullopt;
    return std::stod(band[1]);
}

// A yes-or-no shading starts where the answer changes, not half way between two samples
// that differ: a planet's disk crosses the stellar limb from b = 1 - Rp/Rs; a star of
// declination 70 deg never sets from latitude 20 deg. The sweep of the transit depth over b
// has the samples to draw its curve, though its effect first showed half a stellar radius away.
TEST(SweepShading, TheShadingChangesWhereTheAnswerDoesAndTheCurveHasItsSamples) {
    struct Row {
        const char* request;
        const char* symbol;
        const char* label;  // the shading's answer from the boundary on
        double boundary;    // in the sweep's unit
        int solutions;      // at least
    };
    const Row rows[] = {
        {R"({"key":"transit_depth","inputs":{"Rp":"69911 km","Rs":"695700 km","b":"0.5"},"target":null})", "b", "yes",
         1 - 69911.0 / 695700.0, 16},
        {R"({"key":"culmination_altitude","inputs":{"dec":"70 deg","lat":"30 deg"},"target":null})", "lat", "yes", 20, 16},
    };
    for (const Row& row : rows) {
        const auto sweeps = sweeps_of(row.request);
        const Sweep* s = sweep_over(sweeps, row.symbol);
        ASSERT_NE(s, nullptr) << row.request;
        EXPECT_GE(s->solutions, row.solutions) << s->caption;
        const XAxis axis = read_x_axis(s->svg);
        ASSERT_TRUE(axis.usable) << s->svg;
        const auto edge = band_edge(s->svg, row.label);
        ASSERT_TRUE(edge.has_value()) << s->svg;
        const double off = std::fabs(*edge - (axis.p0 + (axis.position(row.boundary) - axis.v0) / axis.per_pixel));
        EXPECT_LE(off, 1.0) << "the shading starts at " << axis.value_at(*edge) << ", the answer changes at " << row.boundary
                            << ": " << s->caption;
    }
}

// A sweep over a number input draws its curve from at least sixteen samples; a sweep over a
// whole number draws the whole numbers of its range, at least five.
TEST(SweepSamples, EverySweepOfAWorkedExampleHasTheSamplesToDrawIt) {
    int fewest = 1 << 30, fewest_whole = 1 << 30;
    std::string where, where_whole;
    for (const std::string& text : worked_examples()) {
        const Json request = request_of(text);
        const Procedure* p = nullptr;
        for (const Procedure& q : astronomy_model().procedures)
            if (q.key == request.find("key")->as_string()) p = &q;
        ASSERT_NE(p, nullptr) << text;
        for (const Sweep& s : sweeps_of(text)) {
            const auto spec = std::find_if(p->inputs.begin(), p->inputs.end(), [&](const InputSpec& i) { return i.symbol == s.symbol; });
            const bool whole = spec != p->inputs.end() && spec->type == "integer";
            int& least = whole ? fewest_whole : fewest;
            if (s.solutions < least) {
                least = s.solutions;
                (whole ? where_whole : where) = s.caption;
            }
        }
    }
    EXPECT_GE(fewest, 16) << where;
    EXPECT_GE(fewest_whole, 5) << where_whole;
    RecordProperty("fewest_samples_of_a_number_sweep", fewest);
    RecordProperty("fewest_samples_of_a_whole_number_sweep", fewest_whole);
    std::printf("fewest samples of a sweep: %d over a number input, %d over a whole number\n", fewest, fewest_whole);
}

}  // namespace
}  // namespace vel::astro

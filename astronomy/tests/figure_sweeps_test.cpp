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
#include <set>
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
    double from = 0, to = 0;  // the range the caption states
    std::string caption, svg, title;
};

// The figures of a request, computed first on this thread as the window's worker does.
std::vector<Sweep> sweeps_of(const std::string& request) {
    compute_json(astronomy_model(), request);
    std::vector<Sweep> out;
    const auto reply = parse_json(figures_json(astronomy_model(), request, still_clock));
    if (!reply || !reply->is_array()) return out;
    static const std::regex range(
        R"( as (\S+) runs from (\S+) to ([^ ,]+)((?: [^ ,]+)*), every other input as you entered it \((\d+) solutions\))");
    static const std::regex marked(R"(Marked: your .*? gives (\S+) = )");
    static const std::regex wraps(R"( (\S+) wraps round (once|(\d+) times) in this range)");
    for (const Json& figure : reply->items()) {
        Sweep s;
        s.caption = figure.find("caption")->as_string();
        s.svg = figure.find("svg")->as_string();
        s.title = figure.find("title")->as_string();
        std::smatch m;
        if (!std::regex_search(s.caption, m, range)) continue;
        s.symbol = m[1];
        s.from = std::stod(m[2]);
        s.to = std::stod(m[3]);
        s.unit = m[4].str().empty() ? "" : m[4].str().substr(1);
        s.solutions = std::stoi(m[5]);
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

// The output at x and how fast it changes there, as the capability gives them: the rate
// from the capability solved again a hair (2^-30 of |x| or of the drawn range) beyond x, or
// before x where the output jumps by an eighth of `range` within the hair.
struct Probe {
    double x = 0;
    std::optional<double> y, rate;
};

Probe probe_at(const Json& request, const Sweep& s, const std::string& output, double x, double width, double range) {
    Probe p{x, solved_at(request, s, output, x), std::nullopt};
    if (!p.y) return p;
    const double hair = std::ldexp(std::max(std::fabs(x), width), -30);
    for (double side : {1.0, -1.0}) {
        const auto y = solved_at(request, s, output, x + side * hair);
        if (!y || std::fabs(*y - *p.y) > range / 8) continue;
        p.rate = (*y - *p.y) / (side * hair);
        break;
    }
    return p;
}

// What the capability does between two samples, read at its own rate: the stretch is cut in
// halves until, at the larger of the rates at its ends, the output moves under an eighth of
// `range` across each piece (or a piece is a millionth of the drawn range wide, a feature
// the axis cannot show). A piece whose change is more than half the range against its rates
// is a turn of the output. `spent` counts solves; past `most` the stretch cannot be followed
// at the output's rate.
struct Stretch {
    std::vector<double> wraps;  // where the output turns over
    bool followed = true;
};

Stretch read_stretch(const Json& request, const Sweep& s, const std::string& output, const Probe& from, const Probe& to,
                     double width, double range, double trend, int& spent, int most) {
    Stretch out;
    std::vector<std::pair<Probe, Probe>> pieces{{from, to}};
    while (!pieces.empty()) {
        const auto [a, b] = pieces.back();
        pieces.pop_back();
        if (!a.y || !b.y) continue;  // no answer: nothing to follow there
        const double moves = a.rate && b.rate ? std::max(std::fabs(*a.rate), std::fabs(*b.rate)) * (b.x - a.x) : INFINITY;
        if (moves <= range / 8 || b.x - a.x <= 1e-6 * width) {
            const double change = *b.y - *a.y;
            // An output that moves in steps (a day of the month) has no rate between them: it
            // runs the way its changes run over the drawn range.
            const double runs = a.rate && b.rate && *a.rate + *b.rate != 0 ? *a.rate + *b.rate : trend;
            if (a.rate && b.rate && std::fabs(change) >= range / 2 && change * runs < 0) {
                // Located by bisection, as far as the capability tells the two sides apart.
                double x0 = a.x, x1 = b.x, y0 = *a.y;
                for (int k = 0; k < 50 && x1 - x0 > 1e-9 * width; ++k) {
                    const double mid = (x0 + x1) / 2;
                    const auto y = solved_at(request, s, output, mid);
                    ++spent;
                    if (!y) break;
                    if (std::fabs(*y - y0) < range / 2)
                        x0 = mid, y0 = *y;
                    else
                        x1 = mid;
                }
                out.wraps.push_back((x0 + x1) / 2);
            }
            continue;
        }
        if (spent >= most) {
            out.followed = false;
            return out;
        }
        spent += 3;
        const Probe mid = probe_at(request, s, output, (a.x + b.x) / 2, width, range);
        pieces.emplace_back(mid, b);
        pieces.emplace_back(a, mid);
    }
    return out;
}

// What the figure draws and says of the turns of an output, against the capability read at
// its own rate over the drawn range: between every two neighbouring samples of the curve,
// joined or not.
struct WrapReading {
    std::vector<double> reference;  // where the output turns over in the drawn range
    std::size_t certain = 0;        // those clear of the ends of the drawn range
    std::vector<std::string> crossings;  // drawn segments the output turns over within
    std::vector<std::string> unfollowed;  // drawn segments the samples cannot follow at the output's rate
    bool joined = false;
    double first = 0, last = 0;  // the drawn range
};

WrapReading read_wraps(const Json& request, const Sweep& s) {
    WrapReading r;
    const XAxis axis = read_x_axis(s.svg);
    const auto pieces = curve_pieces(s.svg);
    if (!axis.usable || pieces.empty() || s.output.empty()) return r;
    const std::string output = s.wrapping.empty() ? s.output : s.wrapping;
    // Every drawn sample in x order, each marked with whether a segment joins it to the next.
    std::vector<std::pair<double, bool>> drawn;
    for (const auto& piece : pieces)
        for (std::size_t k = 0; k < piece.size(); ++k) drawn.emplace_back(piece[k], k + 1 < piece.size());
    std::sort(drawn.begin(), drawn.end());
    r.joined = std::any_of(drawn.begin(), drawn.end(), [](const auto& d) { return d.second; });
    const double margin = 0.3 * std::fabs(axis.per_pixel);  // a pixel position is written to a tenth
    r.first = axis.value_at(drawn.front().first);
    r.last = axis.value_at(drawn.back().first);
    const double width = std::fabs(r.last - r.first);
    double lo = INFINITY, hi = -INFINITY;
    std::vector<std::optional<double>> ys;
    for (const auto& [px, joined] : drawn) {
        ys.push_back(solved_at(request, s, output, axis.value_at(px)));
        if (ys.back()) lo = std::min(lo, *ys.back()), hi = std::max(hi, *ys.back());
    }
    const double range = hi - lo;
    if (!(range > 0) || !std::isfinite(range)) return r;
    double trend = 0;
    for (std::size_t k = 1; k < ys.size(); ++k)
        if (ys[k] && ys[k - 1] && std::fabs(*ys[k] - *ys[k - 1]) < range / 2) trend += *ys[k] - *ys[k - 1];
    int spent = 0;
    std::optional<Probe> before;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        Probe here = probe_at(request, s, output, axis.value_at(drawn[k].first), width, range);
        if (before) {
            const bool segment = drawn[k - 1].second;
            const Stretch st = read_stretch(request, s, output, *before, here, width, range, trend, spent, spent + 600);
            const std::string where = "from " + std::to_string(before->x) + " to " + std::to_string(here.x);
            if (!st.followed) {
                if (segment) r.unfollowed.push_back("a segment " + where);
                else r.unfollowed.push_back("a break " + where);
                return r;  // one is enough
            }
            for (double w : st.wraps) {
                r.reference.push_back(w);
                const bool clear = axis.position(w) > axis.position(r.first) + margin && axis.position(w) < axis.position(r.last) - margin;
                r.certain += clear;
                if (segment && axis.position(w) > axis.position(before->x) + margin && axis.position(w) < axis.position(here.x) - margin)
                    r.crossings.push_back("a segment " + where + " crosses the turn at " + std::to_string(w));
            }
        }
        before = here;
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

// Every sweep of every worked example, and requests whose outputs turn over (angles, times
// of day, anomalies) at all paces, some far faster than an even grid over the first range
// can follow, one a hair past a turn: read at the capability's own rate between every two
// neighbouring samples, no segment of a curve joins samples the output may have turned over
// between, none is drawn across a turn, and the caption counts the turns the output makes
// in the drawn range (one within a third of a pixel of its ends may fall either way), or,
// drawing its samples as points, counts none.
TEST(SweepWraps, EverySweepFollowsItsOutputAtTheCapabilitysOwnRate) {
    std::vector<std::string> requests = worked_examples();
    for (const char* r : {
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.6","t":"100 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.6","t":"400 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"0.598e30 kg","a":"2.07 AU","e":"0.8","t":"1000 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"0.649e30 kg","a":"0.777 AU","e":"0.95","t":"1000 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"2e30 kg","a":"0.3 AU","e":"0.2","t":"300 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"1 AU","e":"0.5","t":"31558200 s"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"5.2 AU","e":"0.05","t":"40 yr"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Mearth","a":"26560 km","e":"0.74","t":"30 d"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"5000000.5"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2460310.5","lon":"15 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2460000.0717228623","lon":"10 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2299161.25","lon":"-120 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2451545.0","lon":"74 deg W"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2305000.5"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2415020.3"},"target":null})",
             R"({"key":"position_angle","inputs":{"ra1":"10 deg","dec1":"0 deg","ra2":"9.9999 deg","dec2":"1 deg"},"target":null})",
             R"({"key":"position_angle","inputs":{"ra1":"23 h","dec1":"20 deg","ra2":"23.5 h","dec2":"25 deg"},"target":null})",
             R"({"key":"time_of_flight","inputs":{"M":"2e30 kg","a":"1 AU","e":"0.5","nu1":"10 deg","nu2":"350 deg"},"target":null})",
             R"({"key":"time_of_flight","inputs":{"M":"1 Msun","a":"1 AU","e":"0.3","nu1":"150 deg","nu2":"300 deg"},"target":null})",
             R"({"key":"altaz_from_hadec","inputs":{"H":"11.9 h","dec":"-60 deg","lat":"-30 deg"},"target":null})",
             R"({"key":"angular_separation","inputs":{"ra1":"23 h","dec1":"20 deg","ra2":"23.5 h","dec2":"25 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"4000000.3"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2460500.25","lon":"162.82078136920279 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"2451544.9999999","lon":"-0.0001 deg"},"target":null})",
             R"({"key":"sidereal_time","inputs":{"jd":"5373484.5","lon":"179 deg"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"1 AU","e":"0.9","t":"400 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"1 AU","e":"0.5","t":"1 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"1 AU","e":"0.1","t":"3652.5 d"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"0.1 AU","e":"0.3","t":"10 yr"},"target":null})",
             R"({"key":"kepler_position_at_time","inputs":{"M":"5.97e24 kg","a":"6771 km","e":"0.001","t":"1 d"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2460000.99999"},"target":null})",
             R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"5000000.5"},"target":null})",
             R"({"key":"altaz_from_hadec","inputs":{"H":"0.001 h","dec":"45 deg","lat":"45 deg"},"target":null})",
             R"({"key":"altaz_from_hadec","inputs":{"H":"-11.99 h","dec":"80 deg","lat":"40 deg"},"target":null})",
             R"({"key":"position_angle","inputs":{"ra1":"0 deg","dec1":"89.9 deg","ra2":"180 deg","dec2":"89.9 deg"},"target":null})",
             R"({"key":"position_angle","inputs":{"ra1":"359.999 deg","dec1":"-30 deg","ra2":"0.001 deg","dec2":"-30 deg"},"target":null})",
             R"({"key":"time_of_flight","inputs":{"M":"1 Msun","a":"1 AU","e":"0.95","nu1":"179 deg","nu2":"181 deg"},"target":null})",
             R"({"key":"time_of_flight","inputs":{"M":"1 Msun","a":"1 AU","e":"0.7","nu1":"0 deg","nu2":"359.99 deg"},"target":null})",
             R"({"key":"rise_set_hour_angle","inputs":{"dec":"-20 deg","lat":"69.9 deg"},"target":null})",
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
            for (const std::string& u : r.unfollowed)
                ADD_FAILURE() << text << ": at the capability's own rate, " << u
                              << " leaves open how often the output turns over\n  " << s.caption;
            for (const std::string& crossing : r.crossings) ADD_FAILURE() << text << ": " << crossing << "\n  " << s.caption;
            if (!r.unfollowed.empty()) continue;
            if (!r.joined) {
                EXPECT_EQ(s.wraps, 0) << text << "\n  " << s.caption;
                continue;
            }
            EXPECT_TRUE(static_cast<std::size_t>(s.wraps) >= r.certain && static_cast<std::size_t>(s.wraps) <= r.reference.size())
                << text << "\n  " << s.caption << "\n  the caption counts " << s.wraps << ", the capability read at its own rate turns "
                << r.reference.size() << " times (" << r.certain << " clear of the ends)";
        }
    }
    EXPECT_GE(read, 120u);
    EXPECT_GE(wrapping, 15u);
    EXPECT_GE(several, 10u);
}

// The turns a caption counts are those the output makes between the ends of the drawn range,
// from a reference rate: the Greenwich mean sidereal time advances 24.0657098247 h per day of
// UT1 (erfa.gmst82 a day apart, with /usr/bin/python3; at jd = 2460000.0717228623 it is
// 3.0e-6 h); the true anomaly turns over wherever the time since periapsis is a whole number
// of periods, the period read from the capability's own P at each end. The samples of the
// first are an even grid across 106,000 days that once showed a curve with 2 turns; the
// second, 0.25 to 1.75 AU, once counted 3 of the 8 turns there, though t is a hair past one
// period at the user's own a.
TEST(SweepWraps, ACaptionCountsTheTurnsOverItsDrawnRange) {
    {
        const std::string text =
            R"({"key":"sidereal_time","inputs":{"jd":"2460000.0717228623","lon":"10 deg"},"target":null})";
        const auto sweeps = sweeps_of(text);
        const Sweep* s = sweep_over(sweeps, "jd");
        ASSERT_NE(s, nullptr) << text;
        const Json request = request_of(text);
        const WrapReading r = read_wraps(request, *s);
        EXPECT_TRUE(r.unfollowed.empty()) << s->caption;
        ASSERT_TRUE(r.joined) << s->caption;
        const auto start = solved_at(request, *s, "gmst_h", r.first);
        ASSERT_TRUE(start.has_value());
        const double turns = (*start + 24.0657098247 * (r.last - r.first)) / 24;
        EXPECT_EQ(s->wraps, static_cast<int>(std::floor(turns))) << s->caption << "\n  drawn from " << r.first << " to " << r.last;
        EXPECT_GE(s->wraps, 1) << s->caption;
    }
    {
        const std::string text =
            R"({"key":"kepler_position_at_time","inputs":{"M":"1 Msun","a":"1 AU","e":"0.5","t":"31558200 s"},"target":null})";
        const auto sweeps = sweeps_of(text);
        const Sweep* s = sweep_over(sweeps, "a");
        ASSERT_NE(s, nullptr) << text;
        const Json request = request_of(text);
        const WrapReading r = read_wraps(request, *s);
        EXPECT_TRUE(r.unfollowed.empty()) << s->caption;
        ASSERT_TRUE(r.joined) << s->caption;
        const auto p_first = solved_at(request, *s, "P", r.first), p_last = solved_at(request, *s, "P", r.last);
        ASSERT_TRUE(p_first && p_last);
        // P is in seconds, like t.
        const int whole = static_cast<int>(std::floor(31558200 / *p_first)) - static_cast<int>(std::floor(31558200 / *p_last));
        EXPECT_EQ(s->wraps, std::abs(whole)) << s->caption << "\n  drawn from " << r.first << " to " << r.last;
        // The user's own a lies a hair inside the first period: the turn beside it is drawn.
        const auto p_user = solved_at(request, *s, "P", 1.0);
        ASSERT_TRUE(p_user.has_value());
        const double turn = std::cbrt(std::pow(31558200 / *p_user, 2));
        EXPECT_GT(turn, 1.0);
        EXPECT_LT(r.first, 1.0) << s->caption;
        EXPECT_GT(r.last, turn) << s->caption;
        EXPECT_GE(s->wraps, 1) << s->caption;
    }
}

// ---- angles --------------------------------------------------------------------------------

// One turn in a unit an angle is written in, its direction aside; none for another unit.
std::optional<double> turn_in(std::string unit) {
    for (const char* letter : {" N", " S", " E", " W"})
        if (unit.ends_with(letter)) unit.resize(unit.size() - 2);
    const std::pair<const char*, double> turns[] = {{"deg", 360},          {"h", 24},           {"hours", 24},
                                                    {"rad", 2 * std::numbers::pi}, {"arcmin", 21600}, {"arcsec", 1296000}};
    for (const auto& [name, turn] : turns)
        if (unit == name) return turn;
    return std::nullopt;
}

// The worked example of a capability as a request, with one input written as `text`.
std::string example_with(const std::string& key, const std::string& symbol, const std::string& text) {
    for (const std::string& r : worked_examples()) {
        Json request = request_of(r);
        if (request.find("key")->as_string() != key) continue;
        for (auto& [k, inputs] : request.members())
            if (k == "inputs") {
                bool set = false;
                for (auto& [name, value] : inputs.members())
                    if (name == symbol) value = Json::string(text), set = true;
                if (!set) inputs.members().emplace_back(symbol, Json::string(text));
            }
        return write_json(request);
    }
    return {};
}

bool solves(const std::string& request) {
    const auto reply = parse_json(compute_json(astronomy_model(), request));
    return reply && reply->find("outcome")->as_string() == "SOLVED";
}

// Every angle input of every capability, written far from zero in degrees and in radians (and
// in hours where it takes them): a sweep over it spans one turn at most, for one more turn
// round draws the same sky or the same orbit again. Right ascensions of 23 h once ran from
// 5.875 to 41.12 h, a true anomaly of 300 deg from 75 to 525 deg.
TEST(SweepAngles, AnAngleIsSweptOverOneTurnAtMost) {
    std::vector<std::pair<std::string, std::string>> requests;  // the request, the angle swept
    for (const Procedure& p : astronomy_model().procedures)
        for (const InputSpec& in : p.inputs) {
            if (in.kind != "angle") continue;
            std::vector<std::string> texts = {"300 deg", "200 deg", "-250 deg", "5 rad", "1000 arcmin"};
            if (in.hours) texts.insert(texts.end(), {"23 h", "20 hours"});
            for (const std::string& t : texts) {
                const std::string r = example_with(p.key, in.symbol, t);
                if (!r.empty() && solves(r)) requests.emplace_back(r, in.symbol);
            }
        }
    requests.emplace_back(R"({"key":"angular_separation","inputs":{"ra1":"23 h","dec1":"20 deg","ra2":"23.5 h","dec2":"25 deg"},"target":null})", "ra1");
    requests.emplace_back(R"({"key":"time_of_flight","inputs":{"M":"1 Msun","a":"1 AU","e":"0.3","nu1":"150 deg","nu2":"300 deg"},"target":null})", "nu2");
    std::size_t swept = 0;
    std::set<std::string> reproduced;
    for (const auto& [text, symbol] : requests)
        for (const Sweep& s : sweeps_of(text)) {
            const auto turn = turn_in(s.unit);
            if (!turn) continue;
            ++swept;
            if (text.find("23.5 h") != std::string::npos || text.find("\"nu2\":\"300 deg\"") != std::string::npos)
                reproduced.insert(s.symbol);
            EXPECT_LE(s.to - s.from, *turn * 1.0001) << text << "\n  " << s.caption;
            const XAxis axis = read_x_axis(s.svg);
            ASSERT_TRUE(axis.usable) << s.svg;
            EXPECT_LE(std::fabs(axis.value_at(504) - axis.value_at(96)), *turn * 1.13) << text << ": the axis runs from "
                                                                                        << axis.value_at(96) << " to " << axis.value_at(504);
        }
    EXPECT_GE(swept, 40u);
    EXPECT_TRUE(reproduced.count("ra1") || reproduced.count("ra2"));
    // Far from zero each end is written to the axis, within a hundredth of it outwards, and
    // no further: the turn about 31471 rad was once captioned as running from 31467.
    for (const Sweep& s : sweeps_of(R"({"key":"parallax_distance","inputs":{"p":"31471.10816265344 rad"},"target":null})")) {
        EXPECT_LE(s.to - s.from, 2 * std::numbers::pi * 1.02) << s.caption;
        EXPECT_LE(s.from, 31471.10816265344 - std::numbers::pi) << s.caption;
    }
    EXPECT_TRUE(reproduced.count("nu2"));
}

// The x-axis title of a figure.
std::string x_title(const std::string& svg) {
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(R"re(<text class="velp-l" x="[0-9.]+" y="326"[^>]*>([^<]*)</text>)re")))
        return {};
    return m[1];
}

bool names_word(std::string text, const std::string& word) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const bool after = at + word.size() >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + word.size()]));
        if (before && after) return true;
    }
    return false;
}

// Every input that takes a direction after its value, written with each direction it takes:
// the axis of a sweep over it and the title name the direction its numbers count in, never
// the other one, and state no sign rule (its numbers carry no sign). A longitude typed in
// deg W was once drawn on an axis "East longitude (deg W)".
TEST(SweepAngles, AnAxisNamesTheDirectionItsNumbersCountIn) {
    const std::pair<char, const char*> words[] = {{'N', "north"}, {'S', "south"}, {'E', "east"}, {'W', "west"}};
    auto word_of = [&](char l) {
        for (const auto& [c, w] : words)
            if (c == l) return std::string(w);
        return std::string();
    };
    const std::pair<char, char> opposite[] = {{'N', 'S'}, {'S', 'N'}, {'E', 'W'}, {'W', 'E'}};
    std::size_t checked = 0;
    std::set<std::string> seen;
    for (const Procedure& p : astronomy_model().procedures)
        for (const InputSpec& in : p.inputs)
            for (const auto& [letter, other] : opposite)
                for (const std::string value : {"35 deg ", "2.5 h "}) {
                    if (value.starts_with("2.5") && !in.hours) continue;
                    const std::string text = example_with(p.key, in.symbol, value + letter);
                    if (text.empty() || !solves(text)) continue;
                    for (const Sweep& s : sweeps_of(text)) {
                        if (s.symbol != in.symbol) continue;
                        ++checked;
                        seen.insert(p.key + "." + in.symbol + " " + letter);
                        const std::string title = x_title(s.svg);
                        EXPECT_TRUE(title.ends_with(" " + std::string(1, letter) + ")") ||
                                    title.ends_with(" " + std::string(1, letter) + ", log scale)"))
                            << text << ": " << title;
                        for (const std::string& t : {title, s.title}) {
                            EXPECT_FALSE(names_word(t, word_of(other))) << text << ": " << t;
                            EXPECT_FALSE(names_word(t, "positive") || names_word(t, "negative")) << text << ": " << t;
                        }
                    }
                }
    EXPECT_TRUE(seen.count("sidereal_time.lon W")) << checked;
    EXPECT_GE(seen.size(), 8u);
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

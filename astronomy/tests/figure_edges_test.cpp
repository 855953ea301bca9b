// Answers and figures at the edges of what a value can be, as a new user meets them: a value
// a hair below its wrap keeps its side on the card and in every figure; the range a sweep's
// caption states holds the samples drawn and the user's own point, a date's end on its day;
// samples that differ only by the rounding of the arithmetic are drawn as the one value they
// are; long tick labels fit their margin; a number below the doubles is refused as such.
// Each table holds one rule. The references are erfa's (pas, hd2ae on Debian's
// python3-erfa); the drawings are read as the window draws them.
#include "astronomy.hpp"
#include "request_support.hpp"
#include "figures/figures.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vel::astro {
namespace {

using request_support::Inputs;
using request_support::request_text;

struct Reply {
    std::string outcome, message;
    std::map<std::string, double> values;
};

Reply compute(const std::string& request) {
    Reply r;
    const auto reply = parse_json(compute_json(astronomy_model(), request));
    if (!reply) return r;
    r.outcome = reply->find("outcome")->as_string();
    if (const Json* m = reply->find("message"); m && m->is_string()) r.message = m->as_string();
    if (const Json* rows = reply->find("values"))
        for (const Json& row : rows->items())
            if (row.items()[1].is_number())
                if (auto x = json_number_f64(row.items()[1].number_text())) r.values[row.items()[0].as_string()] = *x;
    return r;
}

std::string unescape(std::string s) {
    for (auto [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at; (at = s.find(entity)) != std::string::npos;) s.replace(at, std::string_view(entity).size(), c);
    return s;
}

// One drawn text: its class, anchor point, anchor, size, transform and characters.
struct Drawn {
    std::string cls, anchor, transform, text;
    double x = NAN, y = NAN, size = 0;
};

// A figure as the window shows it: its texts, its grid lines (each with the label drawn
// right after it, if any), its curves and its marker.
struct Shown {
    std::string title, caption;
    std::vector<Drawn> texts;
    std::vector<std::pair<double, std::string>> x_ticks, y_ticks;  // pixel, label
    std::vector<std::vector<std::pair<double, double>>> curves;
    std::optional<std::pair<double, double>> marker;
};

std::optional<double> attribute(const std::string& tag, const std::string& name) {
    const std::regex value(" " + name + R"re(="([^"]*)")re");
    std::smatch m;
    if (!std::regex_search(tag, m, value)) return std::nullopt;
    char* end = nullptr;
    const double x = std::strtod(m[1].str().c_str(), &end);
    return end && *end == 0 ? std::optional<double>(x) : std::nullopt;
}

std::string text_attribute(const std::string& tag, const std::string& name) {
    const std::regex value(" " + name + R"re(="([^"]*)")re");
    std::smatch m;
    return std::regex_search(tag, m, value) ? m[1].str() : std::string();
}

Shown read_figure(const Json& figure) {
    Shown f{figure.find("title")->as_string(), figure.find("caption")->as_string(), {}, {}, {}, {}, {}};
    const std::string svg = figure.find("svg")->as_string();
    static const std::regex element(R"re(<(text|line|path|circle)([^>]*?)(/>|>([^<]*)</text>))re");
    std::optional<std::pair<char, double>> grid;  // a grid line waiting for its label
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[1], tag = (*it)[2];
        const std::string cls = text_attribute(tag, "class");
        if (kind == "line" && cls == "velp-g") {
            const auto x1 = attribute(tag, "x1"), x2 = attribute(tag, "x2"), y1 = attribute(tag, "y1");
            grid = x1 && x2 && *x1 == *x2 ? std::optional(std::pair('x', *x1)) : std::optional(std::pair('y', y1.value_or(NAN)));
            continue;
        }
        if (kind == "text") {
            Drawn t{cls, text_attribute(tag, "text-anchor"), text_attribute(tag, "transform"), unescape((*it)[4]),
                    attribute(tag, "x").value_or(NAN), attribute(tag, "y").value_or(NAN), 0};
            std::smatch size;
            const std::string style = text_attribute(tag, "style");
            t.size = std::regex_search(style, size, std::regex(R"(font-size:([0-9.]+))")) ? std::stod(size[1]) : 0;
            if (grid && cls == "velp-t") (grid->first == 'x' ? f.x_ticks : f.y_ticks).emplace_back(grid->second, t.text);
            f.texts.push_back(std::move(t));
        } else if (kind == "path" && cls.starts_with("velp-c")) {
            std::vector<std::pair<double, double>> points;
            const std::string d = text_attribute(tag, "d");
            static const std::regex point(R"([ML](-?[0-9.]+),(-?[0-9.]+))");
            for (auto p = std::sregex_iterator(d.begin(), d.end(), point); p != std::sregex_iterator(); ++p)
                points.emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
            f.curves.push_back(std::move(points));
        } else if (kind == "circle" && cls == "velp-m") {
            f.marker = std::pair(attribute(tag, "cx").value_or(NAN), attribute(tag, "cy").value_or(NAN));
        }
        grid.reset();
    }
    return f;
}

// A clock that stands still: the figures' samples follow from the sample and work budgets
// alone, not from how busy the machine is when the 250 ms of sampling run.
std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

// The figures of a request, computed first on this thread as the window's worker does.
std::vector<Shown> figures_of(const std::string& request) {
    compute_json(astronomy_model(), request);
    std::vector<Shown> out;
    const auto reply = parse_json(figures_json(astronomy_model(), request, still_clock));
    if (reply && reply->is_array())
        for (const Json& figure : reply->items()) out.push_back(read_figure(figure));
    return out;
}

// The value at a pixel of a linear axis, read from its first and last labelled grid lines
// (with an offset or a factor written once, when there is one); none for fewer than two.
std::optional<double> value_at(const Shown& f, bool x_axis, double pixel) {
    const auto& ticks = x_axis ? f.x_ticks : f.y_ticks;
    if (ticks.size() < 2) return std::nullopt;
    double base = 0, factor = 1;
    for (const Drawn& t : f.texts)
        if (t.cls == "velp-t" && t.y == (x_axis ? 314 : 36)) {
            if (t.text.starts_with("\u00d71e")) factor = std::pow(10.0, std::stod(t.text.substr(4)));
            else base = std::stod(t.text);
        }
    const double v0 = std::stod(ticks.front().second) * factor + base, v1 = std::stod(ticks.back().second) * factor + base;
    const double p0 = ticks.front().first, p1 = ticks.back().first;
    return v0 + (pixel - p0) * (v1 - v0) / (p1 - p0);
}

// Every number written "symbol = n" in the title, caption and drawn texts but the ticks.
std::vector<double> stated(const Shown& f, const std::string& symbol) {
    std::vector<double> out;
    const std::regex pattern("(^|[^A-Za-z0-9_])" + symbol + R"( = (-?[0-9][0-9.]*(e[+-][0-9]+)?))");
    std::vector<std::string> texts{f.title, f.caption};
    for (const Drawn& t : f.texts)
        if (t.cls != "velp-t") texts.push_back(t.text);
    for (const std::string& t : texts)
        for (auto it = std::sregex_iterator(t.begin(), t.end(), pattern); it != std::sregex_iterator(); ++it)
            out.push_back(std::stod((*it)[2]));
    return out;
}

const Shown* captioned(const std::vector<Shown>& figures, std::string_view words) {
    for (const Shown& f : figures)
        if (f.caption.find(words) != std::string::npos) return &f;
    return nullptr;
}

// ---- rule 1: a value a hair below its wrap keeps its side -------------------------------------

TEST(EdgeSides, AValueAHairBelowItsWrapIsAnsweredOnItsSide) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double reference;  // erfa, by the double-precision formula
        const char* card;  // the card's text: six digits, or as many more as keep its side
    };
    const Case cases[] = {
        // degrees(erfa.pas(200 deg, -40 deg, 199.999999999999 deg, -39.5 deg)) % 360.
        {"position_angle", {{"ra1", "200 deg"}, {"dec1", "-40 deg"}, {"ra2", "199.999999999999 deg"}, {"dec2", "-39.5 deg"}},
         "pa_deg", 359.99999999991223, "359.9999999999"},
        // degrees(erfa.pas(10 deg, 0, 9.9999999999 deg, 1 deg)) % 360.
        {"position_angle", {{"ra1", "10 deg"}, {"dec1", "0 deg"}, {"ra2", "9.9999999999 deg"}, {"dec2", "1 deg"}},
         "pa_deg", 359.99999999427104, "359.99999999"},
        // erfa.hd2ae(1e-13, 60 deg, 45 deg): a star north of the zenith a hair west of the meridian.
        {"altaz_from_hadec", {{"H", "1e-13 rad"}, {"dec", "1.0471975511965976 rad"}, {"lat", "0.7853981633974483 rad"}},
         "az_deg", 359.9999999999889, "359.99999999999"},
    };
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        SCOPED_TRACE(request);
        const Reply r = compute(request);
        ASSERT_EQ(r.outcome, "SOLVED") << r.message;
        const double y = r.values.at(c.symbol);
        EXPECT_LT(y, 360.0);
        EXPECT_NEAR(y, c.reference, 5e-10);  // twelve digits, or more where they keep its side
        EXPECT_EQ(value_text(Json::number(y), Turnover{360, 0, true}), c.card);
        const std::vector<Shown> figures = figures_of(request);
        ASSERT_FALSE(figures.empty());
        for (const Shown& f : figures) {
            for (double n : stated(f, c.symbol)) EXPECT_TRUE(n >= 359 && n < 360) << c.symbol << " = " << n << " in " << f.title;
            // The marker stands where the answer is: at the top of a turn, not at its start.
            if (!f.marker || f.caption.find("gives " + std::string(c.symbol)) == std::string::npos) continue;
            const std::optional<double> marked = value_at(f, false, f.marker->second);
            ASSERT_TRUE(marked) << f.title;
            EXPECT_GT(*marked, 300) << f.title;
        }
    }
}

// ---- rule 2: a range holds what it draws and the user's point ----------------------------------

TEST(EdgeRanges, ARangeHoldsItsSamplesAndTheUsersPointOnTheirDays) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* swept;
        double user;
    };
    const Case cases[] = {
        // 2299160.6 is the first day of the Gregorian calendar, 15 October 1582, which began
        // at 2299160.5; the range once began at "2299161", the next day's noon.
        {"calendar_date_from_julian_date", {{"jd", "2299160.6"}}, "jd", 2299160.6},
        // A hair before midnight: the ends were written to a tenth of a day, inwards.
        {"sidereal_time", {{"jd", "2451545.4999999"}}, "jd", 2451545.4999999},
        {"sidereal_time", {{"jd", "2451545.500000001"}}, "jd", 2451545.500000001},
    };
    const std::regex range(R"( as (\S+) runs from (\S+) to (\S+?)[ ,])");
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        SCOPED_TRACE(request);
        const std::vector<Shown> figures = figures_of(request);
        const Shown* f = captioned(figures, std::string(" as ") + c.swept + " runs from");
        ASSERT_TRUE(f) << "no sweep over " << c.swept;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(f->caption, m, range)) << f->caption;
        const double from = std::stod(m[2]), to = std::stod(m[3]);
        EXPECT_LE(from, c.user) << f->caption;
        EXPECT_GE(to, c.user) << f->caption;
        // Every sample drawn lies within the range, to the tenth of a pixel it is drawn at.
        double lo = INFINITY, hi = -INFINITY;
        for (const auto& curve : f->curves)
            for (const auto& [px, py] : curve) {
                lo = std::min(lo, px);
                hi = std::max(hi, px);
            }
        ASSERT_TRUE(lo <= hi);
        const auto first = value_at(*f, true, lo - 0.05), last = value_at(*f, true, hi + 0.05);
        ASSERT_TRUE(first && last);
        EXPECT_LE(from, *last) << f->caption;
        EXPECT_LE(from, *first + (*last - *first) * 1e-3) << f->caption;
        EXPECT_GE(to, *last - (*last - *first) * 1e-3) << f->caption;
        // A Julian date's end names the day of the date it bounds: days begin at x.5.
        auto day = [](double jd) { return std::floor(jd - 0.5); };
        EXPECT_EQ(day(from), day(std::min(c.user, *first + (*last - *first) * 1e-3))) << f->caption;
    }
}

// ---- rule 3: rounding noise is drawn as the value it is ---------------------------------------

TEST(EdgeNoise, SamplesThatDifferOnlyByRoundingAreDrawnFlat) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* swept;
        const char* symbol;
        double value;
    };
    const Case cases[] = {
        // A star at the pole is due north at every hour angle; its samples came out 0 and
        // 3.6e-15 deg, the rounding of the pole's own angle, and were drawn as a curve with
        // ticks at 1e-15, 2e-15 and 3e-15.
        {"altaz_from_hadec", {{"H", "3 h"}, {"dec", "90 deg"}, {"lat", "45 deg"}}, "H", "az_deg", 0},
    };
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        SCOPED_TRACE(request);
        EXPECT_EQ(compute(request).values.at(c.symbol), c.value);
        const std::vector<Shown> figures = figures_of(request);
        const Shown* f = captioned(figures, std::string(" as ") + c.swept + " runs from");
        ASSERT_TRUE(f) << "no sweep over " << c.swept;
        ASSERT_EQ(f->curves.size(), 1u);
        for (const auto& [px, py] : f->curves.front()) EXPECT_EQ(py, f->curves.front().front().second) << "a curve, not a line";
        // The axis stands around the value: its ticks are no multiples of 1e-15.
        for (const auto& [pixel, label] : f->y_ticks) EXPECT_GE(std::fabs(std::stod(label)), 0.1 * (std::stod(label) != 0)) << label;
        EXPECT_NE(f->caption.find(std::string(c.symbol) + " keeps the value 0 over this range"), std::string::npos) << f->caption;
    }
}

// ---- rule 4: tick labels fit their margin -----------------------------------------------------

TEST(EdgeTicks, LongTickLabelsStayOnTheCanvasAndClearOfTheAxisTitle) {
    const std::pair<const char*, Inputs> cases[] = {
        // 647999.994 ... 647999.999 arcsec: written in full they began left of the canvas,
        // under the title "Angular diameter in arcseconds", in both figures.
        {"angular_size", {{"D", "4e6 km"}, {"d", "3 m"}}},
        {"camera_pixel_scale", {{"f", "0.5 m"}, {"p", "100000000.0 m"}, {"N", "1"}}},
        {"critical_density", {{"H0", "70"}, {"Om", "0.3"}, {"z", "1e-8"}}},
    };
    for (const auto& [key, inputs] : cases) {
        const std::string request = request_text(key, inputs);
        SCOPED_TRACE(request);
        const std::vector<Shown> figures = figures_of(request);
        ASSERT_FALSE(figures.empty());
        for (const Shown& f : figures) {
            // The rotated y title takes the column left of its baseline x (its ascent) and
            // 3.5 units right of it, over its length centred on its y.
            double title_right = 0, title_top = 0, title_bottom = 0;
            for (const Drawn& t : f.texts) {
                std::smatch m;
                if (t.cls == "velp-l" && std::regex_search(t.transform, m, std::regex(R"(translate\(([0-9.]+),([0-9.]+)\))"))) {
                    const double size = t.size > 0 ? t.size : 15;
                    const double length = text_width(t.text, FigureFont::bold, size);
                    title_right = std::stod(m[1]) + 3.5 * size / 15;
                    title_top = std::stod(m[2]) - length / 2;
                    title_bottom = std::stod(m[2]) + length / 2;
                }
            }
            for (const Drawn& t : f.texts) {
                if (t.cls != "velp-t") continue;
                const double w = text_width(t.text, FigureFont::mono, 14);
                const double left = t.anchor == "end" ? t.x - w : t.anchor == "middle" ? t.x - w / 2 : t.x;
                EXPECT_GE(left, 0) << t.text << " in " << f.title;
                EXPECT_LE(left + w, 520) << t.text << " in " << f.title;
                const bool beside_title = t.y - 11 < title_bottom && t.y + 1 > title_top;
                if (beside_title && left < title_right) ADD_FAILURE() << t.text << " under the title of " << f.title;
            }
        }
    }
}

// ---- rule 5: a number below the doubles is refused as one beyond them is ------------------------

TEST(EdgeInputs, ANumberBelowTheDoublesIsRefusedSayingSo) {
    const std::string below = " is nearer to zero than the smallest number this program can represent (about 1e-308).";
    const std::string beyond = " is beyond the largest number this program can represent (about 1e308).";
    const std::pair<Inputs, std::string> cases[] = {
        // It was "the parallax must be a positive number": the number typed is positive.
        {{{"p", "1e-330 mas"}}, "p='1e-330 mas'" + below},
        {{{"p", "1e-330 arcsec"}}, "p='1e-330 arcsec'" + below},
        {{{"p", "1e-320 rad"}}, "p='1e-320 rad'" + below},   // a subnormal keeps three of its digits
        {{{"p", "1e-300 mas"}}, "p='1e-300 mas'" + below},   // normal as typed, 4.8e-309 rad in SI
        {{{"p", "\u22121e-330 mas"}}, "p='\u22121e-330 mas'" + below},
        {{{"p", "1e330 mas"}}, "p='1e330 mas'" + beyond},
    };
    for (const auto& [inputs, message] : cases) {
        const std::string request = request_text("parallax_distance", inputs);
        const Reply r = compute(request);
        EXPECT_EQ(r.outcome, "INVALID_INPUT") << request;
        EXPECT_EQ(r.message, message) << request;
        EXPECT_TRUE(figures_of(request).empty()) << request;
    }
    // Zero is zero however it is written, and is refused by the capability's own rule.
    EXPECT_EQ(compute(request_text("parallax_distance", {{"p", "0e-400 mas"}})).message,
              "Distance from parallax: the parallax must be a positive number.");
}

}  // namespace
}  // namespace vel::astro

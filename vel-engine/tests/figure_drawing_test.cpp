// The drawing machinery of figures: the document around a body, tick values and the
// frame, line plots, bars and cell grids, sweep grids, and the short texts every figure
// writes. Pure functions: each case is the text or the numbers a figure would carry.
#include "figures/figures.hpp"

#include "figure_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace vel {
namespace {

using figure_tests::count_of;
using figure_tests::parse;

// ---- the document ------------------------------------------------------------------------

TEST(SvgDocument, NumbersFiguresOneToFourAndRefusesAFifth) {
    std::vector<Figure> figures;
    svg_document(" Your inputs: a = 1.", "transit-depth", figures, std::nullopt);  // takes no number
    for (int i = 0; i < 5; ++i) svg_document(" Your inputs: a = 1.", "transit-depth", figures, FigureParts{"T", "<g/>", "C."});
    ASSERT_EQ(figures.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(figures[i].slug, "transit-depth-live-" + std::to_string(i + 1));
        EXPECT_NE(figures[i].svg.find("aria-labelledby=\"velr-transit-depth-" + std::to_string(i + 1) + "-t\""), std::string::npos);
    }
    EXPECT_EQ(figures[1].caption, "C. Your inputs: a = 1.");
    EXPECT_EQ(figures[1].svg,
              std::string(R"(<svg class="velp" viewBox="0 0 520 340" role="img" aria-labelledby="velr-transit-depth-2-t" )"
                          R"(aria-describedby="velr-transit-depth-2-d" xmlns="http://www.w3.org/2000/svg" )"
                          R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)") +
                  std::string(figure_style_sheet()) +
                  R"(</style><title id="velr-transit-depth-2-t">T</title><desc id="velr-transit-depth-2-d">C. Your inputs: a = 1.</desc><g/></svg>)");
}

TEST(SvgDocument, EscapesTitleAndCaptionOnceAndReplacesEveryClipId) {
    std::vector<Figure> figures;
    svg_document("", "k", figures, FigureParts{"<&\"'", R"x(<clipPath id="CLIPID"/><g clip-path="url(#CLIPID)"/>)x", "&amp;"});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].title, "<&\"'");
    EXPECT_EQ(figures[0].caption, "&amp;");
    EXPECT_NE(figures[0].svg.find(R"(<title id="velr-k-1-t">&lt;&amp;&quot;'</title>)"), std::string::npos);
    EXPECT_NE(figures[0].svg.find(R"(<desc id="velr-k-1-d">&amp;amp;</desc>)"), std::string::npos);
    EXPECT_EQ(count_of(figures[0].svg, "velr-k-1-k"), 2);
    EXPECT_EQ(figures[0].svg.find("CLIPID"), std::string::npos);
}

TEST(SvgDocument, StyleSheetHasItsRulesAndTheInksLast) {
    const std::string_view sheet = figure_style_sheet();
    EXPECT_TRUE(sheet.starts_with(".velp-g{stroke:#8a879455;stroke-width:1}.velp-f{fill:none;stroke:#8a8794}"));
    // The inks of text on fills come after every text class, so that their fill wins.
    EXPECT_TRUE(sheet.ends_with(".velp-ht{fill:#65626f;font-family:ui-monospace,Menlo,Consolas,monospace}"
                                ".velp-ik{fill:#24222d}.velp-ib{fill:#000000}"));
    EXPECT_EQ(count_of(std::string(sheet), "}"), 32);
    EXPECT_EQ(PlotStyle::curve(4), "velp-c");
    EXPECT_EQ(PlotStyle::bar(3), "velp-b4");
    EXPECT_EQ(PlotStyle::shade(5), "velp-s2");
}

TEST(XmlEscape, EntitiesAndCharactersXmlForbids) {
    EXPECT_EQ(xml_escape("a<b & \"c\" > 'd'"), "a&lt;b &amp; &quot;c&quot; &gt; 'd'");
    EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
    EXPECT_EQ(xml_escape(std::string("x\x01y\x0Bz\tq\n", 8)), "x\xEF\xBF\xBDy\xEF\xBF\xBDz\tq\n");
    EXPECT_EQ(xml_escape(std::string("\0", 1)), "\xEF\xBF\xBD");
    EXPECT_EQ(xml_escape("\xEF\xBF\xBE\xEF\xBF\xBF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // U+FFFE, U+FFFF
    EXPECT_EQ(xml_escape("\xC3\xA9\xE2\x86\x92"), "\xC3\xA9\xE2\x86\x92");          // é →
}

TEST(NumberWriting, OneDecimalFromTheExactValueWithoutExponent) {
    EXPECT_EQ(fixed1(96), "96.0");
    EXPECT_EQ(fixed1(520.0 / 3), "173.3");
    EXPECT_EQ(fixed1(12.25), "12.2");
    EXPECT_EQ(fixed1(436.25), "436.2");
    EXPECT_EQ(fixed1(0.05), "0.1");  // 0.05 lies just above the tie
    EXPECT_EQ(fixed1(1e20), "100000000000000000000.0");
    EXPECT_EQ(fixed1(std::nan("")), "NaN");
    EXPECT_EQ(fixed1(-INFINITY), "-inf");
    EXPECT_EQ(short_number(12), "12");
    EXPECT_EQ(short_number(11.52), "11.52");
}

// ---- ticks, frame, legend -----------------------------------------------------------------

TEST(AxisTicks, LinearAndLogarithmic) {
    struct Case {
        Axis axis;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {{0, 10, 96, 504, false}, {0, 2, 4, 6, 8, 10}},
        {{3, 7.2, 96, 504, false}, {3, 4, 5, 6, 7}},
        {{5, 5, 96, 504, false}, {5}},
        {{0.5, 2e6, 278, 44, true}, {1, 100, 1e4, 1e6}},
        {{2, 8, 278, 44, true}, {4}},
    };
    for (const Case& c : cases) EXPECT_EQ(axis_ticks(c.axis), c.ticks) << c.axis.min << " " << c.axis.max;

    const auto a = axis_ticks({-0.7, 0.5, 96, 504, false});
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[3], 0.0);  // about -5.6e-17 as a running sum, listed as exactly 0
    EXPECT_NEAR(a[0], -0.6, 1e-15);
    const auto b = axis_ticks({-0.3, 0.3, 96, 504, false});
    ASSERT_EQ(b.size(), 6u);
    EXPECT_NEAR(b[0], -0.2, 1e-15);
    EXPECT_GT(b[5], 0.3);
}

TEST(DrawAxes, TickLabelsFrameLabelsAndHeading) {
    std::string body;
    draw_axes(body, Axis{0, 20000, 96, 504, false}, std::nullopt, std::string(70, 'x'), std::string(35, 'y'), "H & co");
    EXPECT_NE(body.find(R"(<line class="velp-g" x1="96.0" y1="44" x2="96.0" y2="278"/><text class="velp-t" x="96.0" y="298" text-anchor="middle">0</text>)"), std::string::npos);
    EXPECT_NE(body.find(">2e+04</text>"), std::string::npos);
    EXPECT_NE(body.find(R"(<rect class="velp-f" x="96" y="44" width="408" height="234"/>)"), std::string::npos);
    // An axis title of one word is never cut: 70 x's are written whole and smaller, inside
    // the canvas; so is a y title of 35 y's, 4 units of margin at each end.
    std::smatch x_title;
    ASSERT_TRUE(std::regex_search(body, x_title, std::regex(R"re(<text class="velp-l" x="([0-9.]+)" y="326" style="font-size:([0-9.]+)px" text-anchor="middle">(x+)</text>)re"))) << body;
    EXPECT_EQ(x_title[3].length(), 70u);
    const double half = text_width(x_title[3].str(), FigureFont::bold, std::stod(x_title[2])) / 2;
    EXPECT_LT(std::stod(x_title[2]), 15);
    EXPECT_LE(std::stod(x_title[1]) + half, 516.1);
    EXPECT_GE(std::stod(x_title[1]) - half, 3.9);
    std::smatch y_title;
    ASSERT_TRUE(std::regex_search(body, y_title, std::regex(R"re(transform="translate\(16,([0-9.]+)\) rotate\(-90\)" style="font-size:([0-9.]+)px" text-anchor="middle">(y+)</text>)re"))) << body;
    EXPECT_EQ(y_title[3].length(), 35u);
    const double y_half = text_width(y_title[3].str(), FigureFont::bold, std::stod(y_title[2])) / 2;
    EXPECT_GE(std::stod(y_title[1]) - y_half, 3.9);  // positions are written to a tenth
    EXPECT_LE(std::stod(y_title[1]) + y_half, 336.1);
    // A title of words is cut between them, to its characters (62) and to the canvas.
    std::string words;
    draw_axes(words, Axis{0, 1, 96, 504, false}, std::nullopt, "Wwwwww wwwwww wwwwww wwwwww wwwwww wwwwww wwwwww wwwwww wwwwww wwwwww", "", "");
    EXPECT_NE(words.find(R"(text-anchor="middle">Wwwwww wwwwww wwwwww wwwwww wwwwww...</text>)"), std::string::npos) << words;
    EXPECT_TRUE(body.ends_with(R"(<text class="velp-mt" x="96" y="20">H &amp; co</text>)"));

    std::string bare;
    draw_axes(bare, std::nullopt, std::nullopt, "", "", "");
    EXPECT_EQ(bare, R"(<rect class="velp-f" x="96" y="44" width="408" height="234"/>)");
}

// The tick labels of an axis, in order.
std::vector<std::string> tick_labels(const std::string& body, bool x_axis) {
    std::vector<std::string> out;
    const std::regex tick(x_axis ? R"(y2="278"/><text class="velp-t" x="[0-9.]+" y="298" text-anchor="middle">([^<]*)<)"
                                 : R"("/><text class="velp-t" x="90" y="[0-9.]+" text-anchor="end">([^<]*)<)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), tick); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

TEST(DrawAxes, TickLabelsThatDifferAndFit) {
    struct Case {
        Axis axis;
        bool x_axis;
        std::vector<std::string> labels;
        const char* base;  // the text written once at the axis end, or null
    };
    const Case cases[] = {
        // Days around a Julian date: seven digits tell them apart and fit beside the title.
        {{2440270, 2440560, 278, 44, false}, false, {"2440300", "2440350", "2440400", "2440450", "2440500", "2440550"}, nullptr},
        // Twenty days apart on 408 units: seven digits would touch, so offsets from a base.
        {{2459930, 2460070, 96, 504, false}, true, {"940", "960", "980", "1000", "1020", "1040", "1060"}, "+2459000"},
        // Nine digits do not fit beside the title; their base does, above the axis, where a
        // short title leaves it room.
        {{244000000, 244800000, 278, 44, false}, false, {"0", "200000", "400000", "600000", "800000"}, "+244000000"},
        // Ordinary values keep their four digits and no base.
        {{0, 20000, 96, 504, false}, true, {"0", "5000", "1e+04", "1.5e+04", "2e+04"}, nullptr},
        // A label reads back as its tick: 1.000005, not the "1.00001" that six digits make of it.
        {{0.9999908, 1.0000092, 96, 504, false}, true, {"0.999995", "1", "1.000005"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string body;
        draw_axes(body, c.x_axis ? std::optional(c.axis) : std::nullopt, c.x_axis ? std::nullopt : std::optional(c.axis), "",
                  "Julian date (days)", "");
        EXPECT_EQ(tick_labels(body, c.x_axis), c.labels) << c.axis.min;
        const std::string base_at = c.x_axis ? R"(<text class="velp-t" x="504" y="314" text-anchor="end">)"
                                             : R"(<text class="velp-t" x="90" y="36" text-anchor="end">)";
        if (c.base)
            EXPECT_NE(body.find(base_at + std::string(c.base) + "</text>"), std::string::npos) << body;
        else
            EXPECT_EQ(body.find(base_at), std::string::npos) << body;
    }
}

// Labels that need many digits are fitted to their room: never beyond the canvas, never
// under the axis's title. An offset is written once from the shortest round base whose text
// fits its corner; where none does, from the first tick, in the row above the plot.
TEST(DrawAxes, LongTickLabelsFitTheirMargin) {
    struct Case {
        Axis axis;
        bool x_axis;
        const char* base;     // the text written once
        const char* base_at;  // where: the start of its element
    };
    const char* corner = R"(<text class="velp-t" x="90" y="36" text-anchor="end">)";
    const char* row = R"(<text class="velp-t" x="23.5" y="36">)";
    const char* x_end = R"(<text class="velp-t" x="504" y="314" text-anchor="end">)";
    const Case cases[] = {
        // Angular diameters of 647999.994 to 647999.999 arcsec: written whole they began left
        // of the canvas; "+647999.99" is too wide for the corner beside a long title.
        {{647999.9935, 647999.9996, 278, 44, false}, false, "+647999", corner},
        // Fourteen digits tell these apart: no base of them fits the corner.
        {{1.2345678901234e20, 1.2345678901234e20 + 1e7, 278, 44, false}, false, "+1.2345678901234e+20", row},
        {{1.2345678901234e20, 1.2345678901234e20 + 1e7, 96, 504, false}, true, "+1.2345678901234e+20", x_end},
        {{-1.2345678901234e20 - 1e7, -1.2345678901234e20, 278, 44, false}, false, "-1.2345678901235e+20", row},
    };
    const std::string title = "Angular diameter in arcseconds";
    for (const Case& c : cases) {
        std::string body;
        draw_axes(body, c.x_axis ? std::optional(c.axis) : std::nullopt, c.x_axis ? std::nullopt : std::optional(c.axis),
                  c.x_axis ? title : "", c.x_axis ? "" : title, "");
        EXPECT_NE(body.find(std::string(c.base_at) + c.base + "</text>"), std::string::npos) << body;
        const std::vector<std::string> labels = tick_labels(body, c.x_axis);
        ASSERT_GE(std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return !l.empty(); }), 2) << body;
        for (const std::string& l : labels) {
            const double w = text_width(l, FigureFont::mono, 14);
            // Right of the rotated title's column (its baseline at 16, 3.5 units of descent),
            // or within the canvas under an x axis.
            EXPECT_LE(w, c.x_axis ? 408.0 / 4 : 90 - 16 - 3.5) << l;
        }
    }
    // A legend in the row keeps right of a base written there.
    std::string body;
    const double taken = draw_axes(body, std::nullopt, cases[1].axis, "", title, "");
    EXPECT_GT(taken, 23.5 + text_width("+1.2345678901234e+20", FigureFont::mono, 14));
    std::string legend;
    const double left = draw_legend(legend, {{std::string(40, 'w'), "velp-b"}, {std::string(40, 'v'), "velp-b2"}}, 504, taken);
    EXPECT_GE(left, taken);
}

TEST(DrawLegend, RightAlignedLastFourLabelledEntries) {
    std::string one;
    draw_legend(one, {{"Energy", "velp-b"}});
    // "Energy" is 45.7 wide in DejaVu Sans at 13: 504 - 45.7 - 22.
    EXPECT_EQ(one, R"(<rect class="velp-b" x="436.3" y="28" width="12" height="10"/><text class="velp-lt" x="452.3" y="37">Energy</text>)");
    std::string five;
    draw_legend(five, {{"a1", "velp-b"}, {"a2", "velp-b2"}, {"", "velp-b3"}, {"a3", "velp-b4"}, {"a4", "velp-b"}, {"a5", "velp-b2"}});
    EXPECT_EQ(five.find(">a1<"), std::string::npos);
    for (const char* label : {">a2<", ">a3<", ">a4<", ">a5<"}) EXPECT_NE(five.find(label), std::string::npos);
}

// ---- line plots ---------------------------------------------------------------------------

std::vector<PlotPoint> line(int n, double (*f)(int)) {
    std::vector<PlotPoint> points;
    for (int i = 0; i < n; ++i) points.push_back({true, static_cast<double>(i), f(i)});
    return points;
}

TEST(PathData, GapsStartNewPiecesAndPolesAreNotJoined) {
    const Axis x{0, 10, 96, 504, false}, y{0, 10, 278, 44, false};
    EXPECT_EQ(path_data({{true, 0, 0}, {true, 5, 5}, {false, 7, 0}, {true, 10, 10}}, x, y), "M96.0,278.0 L300.0,161.0 M504.0,44.0");
    EXPECT_EQ(path_data({{false, 1, 1}}, x, y), "");
    const Axis wide{-6000, 6000, 278, 44, false};
    EXPECT_EQ(path_data({{true, 1, 5000}, {true, 2, -5000}}, x, wide), "M136.8,63.5 M177.6,258.5");
    const Axis log_y{1, 100, 278, 44, true};
    EXPECT_EQ(path_data({{true, 1, 10}, {true, 2, -1}, {true, 3, 100}}, x, log_y), "M136.8,161.0 M218.4,44.0");
}

TEST(PathData, LoneCliffsBetweenGentleStepsAreNotJoined) {
    const Axis x{0, 10, 96, 504, false}, y{0, 24, 278, 44, false};
    // An hour of day that wraps twice: the two drops to the bottom start new pieces.
    std::vector<PlotPoint> wrapping;
    for (int i = 0; i <= 10; ++i) wrapping.push_back({true, static_cast<double>(i), std::fmod(5.0 * i, 24.0)});
    std::vector<std::size_t> breaks;
    const std::string d = path_data(wrapping, x, y, &breaks);
    EXPECT_EQ(breaks, (std::vector<std::size_t>{5, 10}));
    EXPECT_EQ(count_of(d, "M"), 3);
    // A steep but followed rise (every step as steep) stays one line.
    std::vector<PlotPoint> steep;
    for (int i = 0; i <= 4; ++i) steep.push_back({true, static_cast<double>(i), 6.0 * i});
    breaks.clear();
    EXPECT_EQ(count_of(path_data(steep, x, y, &breaks), "M"), 1);
    EXPECT_TRUE(breaks.empty());
}

TEST(LinePlot, DotsOnlyForSparseSeriesOrWhenAsked) {
    const auto thirteen = line(13, [](int i) { return i * 1.0; });
    const auto twelve = line(12, [](int i) { return i * 1.0; });
    EXPECT_EQ(count_of(line_plot({{"a", thirteen}}, {}, "x", 0, 12, "y", {}, "", "", false, false), "<circle"), 0);
    EXPECT_EQ(count_of(line_plot({{"a", twelve}}, {}, "x", 0, 11, "y", {}, "", "", false, false), "<circle"), 12);
    const auto hundred = line(100, [](int i) { return i * 1.0; });
    const std::string many = line_plot({{"a", hundred}}, {}, "x", 0, 99, "y", {}, "", "", true, false);
    EXPECT_EQ(count_of(many, "<circle class=\"velp-d\""), 64);
    // A 6% margin on each side of 0..99: the tick at 0 stands at 96 + 408 * 5.94 / 110.88.
    EXPECT_NE(many.find(R"(x1="117.9")"), std::string::npos);
}

TEST(LinePlot, FiveSeriesCycleTheirClassesAndTheLegendShowsTheLastFour) {
    std::vector<PlotSeries> series;
    for (int s = 0; s < 5; ++s) series.push_back({"s" + std::to_string(s + 1), {{true, 0, s * 1.0}, {true, 1, s + 1.0}}});
    const std::string body = line_plot(series, {}, "x", 0, 1, "y", {}, "", "", false, false);
    EXPECT_EQ(count_of(body, R"(<path class="velp-c")"), 2);
    EXPECT_EQ(body.find(">s1<"), std::string::npos);
    EXPECT_NE(body.find(">s5<"), std::string::npos);
}

TEST(LinePlot, ValueAxisRanges) {
    auto ticks_of = [](const std::string& body) { return count_of(body, R"(<text class="velp-t" x="90")"); };
    // 1, 10 and 5000: a logarithmic axis from 1/1.3 to 6500, ticks 1, 10, 100, 1000.
    const std::string log_body = line_plot({{"a", {{true, 0, 1}, {true, 1, 10}, {true, 2, 5000}}}}, {}, "x", 0, 2, "y", {}, "", "", false, false);
    EXPECT_EQ(ticks_of(log_body), 4);
    EXPECT_NE(log_body.find(">1000</text>"), std::string::npos);
    // All values 3: 2.664 .. 3.336, so a tick at 2.7 and none at 2.6.
    const std::string flat = line_plot({{"a", {{true, 0, 3}, {true, 1, 3}}}}, {}, "x", 0, 1, "y", {}, "", "", false, false);
    EXPECT_NE(flat.find(">2.7</text>"), std::string::npos);
    EXPECT_EQ(flat.find(">2.6</text>"), std::string::npos);
    // Twenty values 0..19 and one of 1000: cut to 0..34 before the margins; a marker at 50 widens it.
    std::vector<PlotPoint> points = line(20, [](int i) { return i * 1.0; });
    points.push_back({true, 20, 1000});
    const std::string cut = line_plot({{"a", points}}, {}, "x", 0, 20, "y", {}, "", "", false, false);
    EXPECT_NE(cut.find(">30</text>"), std::string::npos);
    EXPECT_EQ(cut.find(">1000</text>"), std::string::npos);
    const std::string widened = line_plot({{"a", points}}, {}, "x", 0, 20, "y", {true, 5, 50}, "m", "", false, false);
    EXPECT_NE(widened.find(">50</text>"), std::string::npos);
}

TEST(LinePlot, ShadedBandsAndTheirKey) {
    std::vector<ShadeMark> marks;
    for (int i = 0; i < 5; ++i) marks.push_back({static_cast<double>(i), std::string(i < 2 || i == 4 ? "A" : "B")});
    const std::string body = line_plot({}, marks, "x", 0, 4, "", {}, "", "", false, false);
    // x axis 0..4 over 408 units: 1.5 -> 249.0, 3.5 -> 453.0.
    EXPECT_NE(body.find(R"(<rect class="velp-s" x="96.0" y="44" width="153.0" height="234"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<rect class="velp-s2" x="249.0" y="44" width="204.0" height="234"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(<rect class="velp-s" x="453.0" y="44" width="51.0" height="234"/>)"), std::string::npos);
    // The key stands in the legend row above the plot, on the ground the bands lie on.
    EXPECT_NE(body.find(R"(<rect class="velp-s" x=")"), std::string::npos);
    const std::size_t a = body.find(R"(" y="28" width="12" height="10"/><text class="velp-lt" x=")");
    ASSERT_NE(a, std::string::npos) << body;
    EXPECT_NE(body.find(R"(<rect class="velp-s" x="442.2" y="28" width="12" height="10"/><text class="velp-lt" x="458.2" y="37">A</text>)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"(<rect class="velp-s2" x="473.1" y="28" width="12" height="10"/><text class="velp-lt" x="489.1" y="37">B</text>)"), std::string::npos) << body;
    EXPECT_EQ(body.find("<clipPath"), std::string::npos);  // no value axis
}

TEST(LinePlot, MarkerLabelPlacement) {
    // x axis 0..408 maps x to 96 + x: a marker at px 480 with a 10-character label.
    const std::string right = line_plot({}, {}, "x", 0, 408, "y", {true, 384, 5}, "abcdefghij", "", false, false);
    EXPECT_NE(right.find(R"(<circle class="velp-m" cx="480.0")"), std::string::npos);
    EXPECT_NE(right.find(R"(x="470.0" y="151.0" text-anchor="end">abcdefghij</text>)"), std::string::npos);
    const std::string left = line_plot({}, {}, "x", 0, 408, "y", {true, 4, 5}, "ab", "", false, false);
    EXPECT_NE(left.find(R"(x="110.0" y="151.0" text-anchor="start">ab</text>)"), std::string::npos);
    // Equal x ends widen by a tenth of the value whatever the points flag: 9 .. 11.
    const std::string single = line_plot({{"a", {{true, 10, 1}}}}, {}, "x", 10, 10, "y", {}, "", "", false, false);
    EXPECT_NE(single.find(">9</text>"), std::string::npos);
}

TEST(LinePlot, NonFiniteRangesGiveNoBody) {
    EXPECT_EQ(line_plot({{"a", {{true, 0, 1e308}, {true, 1, -1e308}}}}, {}, "x", 0, 1, "y", {}, "", "", false, false), "");
    EXPECT_EQ(line_plot({{"a", {{true, 0, 1}, {true, 1, 2}}}}, {}, "x", -1e308, 1e308, "y", {}, "", "", false, false), "");
    EXPECT_EQ(line_plot({{"a", {{true, 0, 1}}}}, {}, "x", 0, INFINITY, "y", {}, "", "", false, false), "");
}

// ---- bars and cells -----------------------------------------------------------------------

TEST(BarChart, ScaleBaselineAndLabels) {
    // 1, 5, 20000: logarithmic, every bar from the bottom edge.
    const std::string log_bars = bar_chart({"a", "b", "c"}, {{"", {1.0, 5.0, 20000.0}}}, {}, "", "", "");
    std::smatch m;
    std::string rest = log_bars;
    int from_bottom = 0;
    std::regex bar(R"re(<rect class="velp-b" x="[-0-9.]+" y="([-0-9.]+)" width="[-0-9.]+" height="([-0-9.]+)"/>)re");
    while (std::regex_search(rest, m, bar)) {
        from_bottom += std::abs(std::stod(m[1]) + std::stod(m[2]) - 278.0) < 0.11 ? 1 : 0;
        rest = m.suffix();
    }
    EXPECT_EQ(from_bottom, 3);
    EXPECT_NE(bar_chart({"a", "b", "c"}, {{"", {0.0, 5.0, 20000.0}}}, {}, "", "", "").find(R"(>0</text>)"), std::string::npos);

    // All zeros: the axis runs -1.12 .. 1.12 and each bar is 0.5 high at the baseline 161.
    const std::string zeros = bar_chart({"a", "b"}, {{"", {0.0, 0.0}}}, {}, "", "", "");
    EXPECT_EQ(count_of(zeros, R"(y="161.0" width="59.0" height="0.5"/>)"), 2);

    // A negative value hangs below the baseline with its label 13 below its end.
    const std::string negative = bar_chart({"a", "b"}, {{"", {-1.0, 1.0}}}, {}, "", "", "");
    EXPECT_NE(negative.find(R"(<text class="velp-bt" x="198.0" y="278.5" text-anchor="middle">-1</text>)"), std::string::npos);

    std::vector<std::string> nine(9, "c"), eight(8, "c");
    BarSeries s9{"one", std::vector<std::optional<double>>(9, 1.0)}, t9{"two", std::vector<std::optional<double>>(9, 2.0)};
    BarSeries s8{"one", std::vector<std::optional<double>>(8, 1.0)}, t8{"two", std::vector<std::optional<double>>(8, 2.0)};
    EXPECT_EQ(count_of(bar_chart(nine, {s9, t9}, {}, "", "", ""), "velp-bt"), 0);
    EXPECT_EQ(count_of(bar_chart(eight, {s8, t8}, {}, "", "", ""), "velp-bt"), 16);

    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back("category" + std::to_string(i));
    const std::string wide = bar_chart(thirty, {{"", std::vector<std::optional<double>>(30, 1.0)}}, {}, "", "", "");
    // A word is never cut: every fifth label, each whole in the 62 units its neighbours leave
    // it, written at 11 ("category0") or 10 ("category10") rather than 14.
    EXPECT_EQ(count_of(wide, R"(y="298" style="font-size:11px" text-anchor="middle">category)"), 2);
    EXPECT_EQ(count_of(wide, R"(y="298" style="font-size:10px" text-anchor="middle">category)"), 4);
    EXPECT_EQ(count_of(wide, "..."), 0);
    // In 96 units: whole at 14, whole and smaller, or at 10 cut between the parts of a symbol
    // or between words.
    const std::string symbols = bar_chart({"energy_density_of_field", "p_B", "most probable", "angular_distance"},
                                          {{"", {1.0, 2.0, 3.0, 4.0}}}, {}, "", "", "");
    EXPECT_NE(symbols.find(R"(style="font-size:10px" text-anchor="middle">energy_...</text>)"), std::string::npos) << symbols;
    EXPECT_NE(symbols.find(R"(y="298" text-anchor="middle">p_B</text>)"), std::string::npos);
    EXPECT_NE(symbols.find(R"(style="font-size:12px" text-anchor="middle">most probable</text>)"), std::string::npos) << symbols;
    EXPECT_NE(symbols.find(R"(style="font-size:10px" text-anchor="middle">angular_...</text>)"), std::string::npos) << symbols;

    EXPECT_EQ(bar_chart({}, {{"", {}}}, {}, "", "", ""), "");
    EXPECT_EQ(bar_chart({"a", "b"}, {{"", {1e308, -1e308}}}, {}, "", "", ""), "");  // no finite value axis
    EXPECT_EQ(bar_chart({"a"}, {{"", {std::nullopt}}}, {}, "", "", ""), "");
}

TEST(BarChart, HighlightOnlyWithOneSeries) {
    const std::string one = bar_chart_single({"a", "b", "c"}, {"", {1.0, 2.0, 3.0}}, 2, "", "", "");
    EXPECT_EQ(count_of(one, R"(<rect class="velp-b4")"), 2);
    EXPECT_EQ(count_of(one, R"(<rect class="velp-b")"), 1);
    const std::string two = bar_chart({"a", "b", "c"}, {{"s", {1.0, 2.0, 3.0}}, {"t", {1.0, 2.0, 3.0}}}, {2}, "", "", "");
    EXPECT_EQ(count_of(two, R"(<rect class="velp-b")"), 3 + 1);  // three bars and the legend swatch
    EXPECT_EQ(count_of(two, R"(<rect class="velp-b2")"), 3 + 1);
}

TEST(CellGrid, SizesTextsAndEmptyCells) {
    const std::string small = cell_grid({{1, -2}, {NAN, 0}}, {"r1", "r2"}, {"c1", "c2"}, "");
    EXPECT_NE(small.find(R"(<rect class="velp-hp" x="237.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.41"/>)"), std::string::npos);
    EXPECT_NE(small.find(R"(<rect class="velp-hn" x="307.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.70"/>)"), std::string::npos);
    EXPECT_NE(small.find(R"(<rect class="velp-f" x="237.0" y="122.0" width="70.0" height="70.0"/>)"), std::string::npos);
    EXPECT_NE(small.find(R"(fill-opacity="0.12"/>)"), std::string::npos);
    EXPECT_NE(small.find(R"(font-size="14">-2</text>)"), std::string::npos);
    std::vector<std::vector<double>> big(13, std::vector<double>(12, 1.0));
    EXPECT_EQ(count_of(cell_grid(big, {}, {}, ""), "velp-ht"), 0);
    EXPECT_EQ(truncate_front("Temperature", 5), "..ure");
    EXPECT_EQ(truncate_front("abc", 5), "abc");
}

FigureContext context_of(const char* outputs_json) {
    FigureContext fc;
    const Json outputs = parse(outputs_json);
    for (const Json& o : outputs.items())
        fc.outputs.push_back(SampleOutput{o.items()[0].as_string(), o.items()[1].as_string(), o.items()[2].as_string(), o.items()[3]});
    return fc;
}

TEST(ValueBars, OneUnitSideBySideAndObjectEntries) {
    const FigureContext fc = context_of(R"([["a", "m", "first", 1], ["t", "s", "", 2], ["b", "m", "", 3], ["ok", "", "", true]])");
    auto parts = side_by_side_bars(fc, 2);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->title, "The computed values side by side");
    EXPECT_EQ(parts->caption, "Every answer of one unit for your inputs: a (first) = 1; b (b) = 3.");
    EXPECT_NE(parts->body.find(">Value (m)</text>"), std::string::npos);
    EXPECT_FALSE(side_by_side_bars(context_of(R"([["a", "m", "", 1], ["t", "s", "", 2]])"), 2));
    auto single = side_by_side_bars(context_of(R"x([["L", "W", "luminosity (total)", 3.828e26]])x"), 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->title, "The computed luminosity (total)");
    EXPECT_EQ(single->caption, "The answer for your inputs: L (luminosity (total)) = 3.828e+26.");

    auto object = object_output_bars(context_of(R"([["z", "", "", {"re": 1, "im": 2}], ["f", "", "the fractions", {"a": 0.25, "b": "x", "c": 0.75}]])"), 2);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->title, "The fractions, as computed");
    EXPECT_EQ(object->caption, "The fractions for your inputs: a 0.25, c 0.75.");
    EXPECT_FALSE(object_output_bars(context_of(R"([["f", "", "", {"a": 1}]])"), 2));
}

// ---- sweep grids --------------------------------------------------------------------------

CandidateParam param(double v) {
    CandidateParam c;
    c.value = v;
    return c;
}

TEST(SweepGrid, RangesAndGridsAroundTheUsersValue) {
    auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i])));
    };
    near(sample_grid(param(2), 7), {0.5, 1, 1.5, 2, 2.5, 3, 3.5});
    near(sample_grid(param(2), 6), {0.5, 1.1, 1.7, 2, 2.3, 2.9, 3.5});
    EXPECT_EQ(sweep_range(param(-4)), std::pair(-7.0, -1.0));
    CandidateParam zero = param(0);
    EXPECT_EQ(sweep_range(zero), std::pair(-1.0, 1.0));
    zero.lower = 0.0;
    EXPECT_EQ(sweep_range(zero), std::pair(0.0, 1.0));
    CandidateParam capped = param(10);
    capped.upper = 2.0;
    EXPECT_EQ(sweep_range(capped), std::pair(2.5, 3.5));
    CandidateParam logged = param(5);
    logged.log = true;
    near(sample_grid(logged, 5), {0.5, 1.5811388300841898, 5, 15.811388300841896, 50});
    CandidateParam wide = param(-2);
    wide.wide = true;
    EXPECT_EQ(sweep_range(wide), std::pair(-6.0, 2.0));
    CandidateParam stepped = param(1);
    stepped.step = 0.5;
    stepped.lower = 0.0;
    near(sample_grid(stepped, 9), {0, 0.5, 1, 1.5, 2, 2.5, 3});
    CandidateParam integer = param(3);
    integer.integer = true;
    near(sample_grid(integer, 5), {0, 2, 3, 4, 6});
    near(sample_grid(integer, 9), {0, 1, 2, 3, 4, 5, 6, 7});
    integer.value = 50;
    near(sample_grid(integer, 9), {30, 35, 40, 45, 50, 55, 60, 65, 70});
    integer.value = -100;
    EXPECT_EQ(sweep_range(integer), std::pair(-175.0, -25.0));
    integer.value = 3;
    integer.lower = 1.0;
    integer.upper = 1.0;
    EXPECT_EQ(sweep_range(integer), std::pair(1.0, 5.0));
    CandidateParam points = param(10);
    points.explicit_points = std::vector<double>{7, 13};
    near(sample_grid(points, 5), {7, 10, 13});
    EXPECT_EQ(bisect_order(5), (std::vector<std::size_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(bisect_order(1), (std::vector<std::size_t>{0}));
    EXPECT_EQ(thin_samples({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 11),
              (std::vector<double>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12}));
}

TEST(SampleInputs, NumbersWrittenBackAsText) {
    const InputList user = {{"a", InputValue::text("AAB 12 and more")}, {"m", InputValue::text("[[1,2],[3,4]]")}};
    CandidateParam inside = param(12);
    inside.symbol = "a";
    inside.text = "AAB 12 and more";
    inside.span_start = 4;
    inside.span_end = 6;
    inside.integer = true;
    EXPECT_EQ(*sample_inputs(14.6, user, inside)[0].second.as_text(), "AAB 15 and more");
    EXPECT_EQ(*sample_inputs(14.6, user, inside)[1].second.as_text(), "[[1,2],[3,4]]");
    CandidateParam cell = param(4);
    cell.symbol = "m";
    cell.entry_form = true;
    cell.matrix = true;
    cell.columns = 2;
    cell.entry_index = 3;
    cell.list_values = {1, 2, 3, 4};
    EXPECT_EQ(*sample_inputs(5, user, cell)[1].second.as_text(), "1.0 2.0; 3.0 5.0");
    CandidateParam plain = param(1);
    plain.symbol = "a";
    plain.written_unit = "km";
    EXPECT_EQ(*sample_inputs(2.5, user, plain)[0].second.as_text(), "2.5 km");
}

// ---- texts --------------------------------------------------------------------------------

TEST(FigureTexts, CaptionsOfValues) {
    struct Case {
        const char* output;  // [symbol, unit, value]
        std::optional<std::string> caption;
    };
    std::string many = "[";
    for (int i = 0; i < 401; ++i) many += (i ? ",1" : "1");
    many += "]";
    const Case cases[] = {
        {R"(["L", "W", 3.828e26])", "L = 3.828e+26 W"},
        {R"(["n", "1", 42])", "n = 42"},
        {R"(["z", "m", {"re": 1, "im": -2}])", "z = 1 - 2i"},
        {R"(["z", "", {"re": 5, "im": 0}])", "z = 5"},
        {R"(["a", "AU", [1, 2.5, 3, 4]])", "a = [1, 2.5, 3, 4] AU"},
        {R"(["a", "AU", [1, 2, 3, 4, 5]])", "a = [1, 2, 3, 4, ...] AU"},
        {R"(["a", "", [1, "x"]])", std::nullopt},
        {R"(["a", "", []])", std::nullopt},
        {R"(["ok", "", true])", "ok = yes"},
        {R"(["ok", "", "bound"])", "ok = bound"},
        {R"(["s", "", "0123456789012345678901234567890123456789012345678"])", std::nullopt},
        {R"(["s", "", null])", std::nullopt},
        {R"(["s", "", {"im": 1}])", std::nullopt},
        {R"(["s", "", 1e400])", std::nullopt},
    };
    for (const Case& c : cases) {
        const Json o = parse(c.output);
        EXPECT_EQ(value_caption(SampleOutput{o.items()[0].as_string(), o.items()[1].as_string(), "", o.items()[2]}), c.caption) << c.output;
    }
    EXPECT_FALSE(value_caption(SampleOutput{"a", "", "", parse(many)}));
    EXPECT_EQ(complex_text(0, 1), "0 + 1i");
    EXPECT_EQ(complex_text(1.5, -2), "1.5 - 2i");
}

TEST(FigureTexts, ShorteningCaseAndLabels) {
    EXPECT_EQ(shorten_text("abcdef", 6), "abcdef");
    EXPECT_EQ(shorten_text("abcdef", 5), "ab...");
    EXPECT_EQ(shorten_text("abcdef", 4), "a...");
    EXPECT_EQ(shorten_text("ab cdef", 6), "ab...");
    EXPECT_EQ(shorten_text("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4), "\xC3\xA9...");  // cut by characters
    EXPECT_EQ(input_value_text(InputValue::integer(-5)), "-5");
    EXPECT_EQ(input_value_text(InputValue::floating(250)), "250.0");
    EXPECT_EQ(input_value_text(InputValue::json(Json::boolean(true))), "true");
    EXPECT_FALSE(input_value_text(InputValue::json(Json())));
    const SampleOutputs outputs = {{"P", "d", "orbital period", Json::number(1.0)},
                                   {"m", "kg", "", Json::array({Json::number(1.0), Json::number(2.0), Json::number(3.0)})},
                                   {"T", "K", std::string(60, 'w'), Json::number(1.0)}};
    EXPECT_EQ(series_label(outputs, {"P", {}}), "Orbital period (d)");
    EXPECT_EQ(series_label(outputs, {"m", 2}), "M, entry 3 (kg)");
    EXPECT_EQ(series_label(outputs, {"q", {}}), "Q");
    // One word is never cut, however long.
    EXPECT_EQ(series_label(outputs, {"T", {}}), "W" + std::string(59, 'w') + " (K)");
    EXPECT_EQ(shown_output_value(outputs, {"m", 2}), 3.0);
    EXPECT_EQ(shown_output_value(outputs, {"m", 3}), std::nullopt);
    EXPECT_EQ(strip_parenthetical(" (x)"), "");
    EXPECT_EQ(strip_parenthetical("Mass (kg) (total)"), "Mass (kg)");
    EXPECT_EQ(strip_parenthetical("f(x)"), "f(x)");
    EXPECT_EQ(capitalize_first("\xC3\x9F" "x"), "SSx");
    EXPECT_EQ(lowercase_leading_word("\xC3\x89" "clat"), "\xC3\xA9" "clat");
    EXPECT_EQ(lowercase_leading_word("\xC3\x89" "CLAT"), "\xC3\x89" "CLAT");
    for (const char* unchanged : {"AU per year", "X-ray flux", "I", "Hubble's constant"})
        EXPECT_EQ(lowercase_leading_word(unchanged), unchanged);
    EXPECT_EQ(lowercase_leading_word("Orbital period"), "orbital period");
    EXPECT_EQ(computed_heading("THE mass"), "THE mass, as computed");
    EXPECT_EQ(computed_heading("The orbital periods"), "The orbital periods, as computed");
    EXPECT_EQ(computed_heading("Theta"), "The computed theta");
    EXPECT_EQ(sample_labels({"a", "b"}, {1.5, std::nullopt}), (std::vector<std::string>{"a: 1.5", "b: no answer"}));
}

// ---- an answer's numbers and names in titles ---------------------------------------------

// A value is written with the digits that keep it on the side of every boundary it is on:
// the whole numbers where the digits leave room for decimals, and a day count's days.
TEST(AnswerNumbers, DigitsThatKeepToEveryBoundary) {
    struct Case {
        double x;
        unsigned digits;
        Turnover turn;
        const char* text;
    };
    constexpr Turnover plain{}, julian{1, 0.5, false}, modified{1, 0, false}, hours{24, 0, true}, turn{360, 0, true};
    const Case cases[] = {
        {23.9999899971, 4, plain, "23.99999"},  // a sidereal time before midnight is not 24 h
        {359.994271004, 4, plain, "359.99"},    // a position angle below 360 deg
        {359.994271004, 6, plain, "359.994"},   // the card's six digits
        {0.99999996, 4, plain, "0.99999996"},
        {-0.9999999, 4, plain, "-0.9999999"},
        {5.0000001, 4, plain, "5"},  // five o'clock is still five o'clock
        {24.0, 4, plain, "24"},
        {123456.7, 6, plain, "123457"},  // no room for decimals: the rounding is the text's own
        {9999.7, 4, plain, "1e+04"},
        {2.9999999999999996, 6, plain, "3"},  // that number but for units in the last place
        // A wrapping output's answer is below its period to the last digit of its double.
        {23.999999999999996, 4, hours, "23.999999999999996"},
        {23.999999999999996, 6, plain, "24"},
        {359.9999999999999, 3, turn, "359.9999999999999"},
        {359.99999, 3, plain, "360"},  // no room for decimals: the text's own rounding
        {0.0, 4, hours, "0"},
        // A day count keeps every digit of its day's fraction, as the card writes it: the
        // evening of 31 December is not "2460676", its noon, nor "2460676.5", midnight.
        {2460676.4999999, 4, julian, "2460676.4999999"},
        {2460676.5, 4, julian, "2460676.5"},  // midnight starts 1 January
        {2440419.0638, 4, julian, "2440419.0638"},
        {2451545.0, 6, julian, "2451545"},
        {60675.9999988, 4, modified, "60675.9999988"},  // 31 December, not MJD 60676 (1 January)
        {60676.2, 4, modified, "60676.2"},
        {std::nan(""), 4, plain, "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(answer_number(c.x, c.digits, c.turn), c.text) << c.x;

    EXPECT_EQ(day_count("Julian date (days)"), DayCount::julian);
    EXPECT_EQ(day_count("Julian day count (days)"), DayCount::julian);
    EXPECT_EQ(day_count("julian date"), DayCount::julian);
    EXPECT_EQ(day_count("modified Julian date JD - 2400000.5 (MJD)"), DayCount::modified_julian);
    EXPECT_EQ(day_count("Modified Julian Date"), DayCount::modified_julian);
    for (const char* other : {"time of day in decimal hours", "Julian calendar year", "day of the month", "Julian"})
        EXPECT_EQ(day_count(other), DayCount::none) << other;

    // The captions and labels of figures write their numbers by the same rule.
    const SampleOutputs outputs = {{"lmst_h", "", "local mean sidereal time (hours)", Json::number(23.9999899971)},
                                   {"JD", "", "Julian date (days)", Json::number(2460676.5)},
                                   {"MJD", "", "modified Julian date JD - 2400000.5 (MJD)", Json::number(60675.9999988)},
                                   {"pa", "deg", "", Json::array({Json::number(359.9996), Json::number(1.0)})}};
    EXPECT_EQ(value_caption(outputs[0]), "lmst_h = 23.99999");
    EXPECT_EQ(value_caption(outputs[1]), "JD = 2460676.5");
    EXPECT_EQ(value_caption(outputs[2]), "MJD = 60675.9999988");
    EXPECT_EQ(value_caption(outputs[3]), "pa = [359.9996, 1] deg");
    EXPECT_EQ(value_caption(outputs[0], 0.3), "lmst_h = 23.99999");  // read against an axis of hours
    // An output declared to wrap at 24 h is written below 24 however close it comes.
    const SampleOutput wrapping{"lmst_h", "", "local mean sidereal time (hours)", Json::number(23.999999999999996),
                                "number", Turnover{24, 0, true}};
    EXPECT_EQ(value_caption(wrapping), "lmst_h = 23.999999999999996");
    EXPECT_EQ(value_caption(wrapping, 0.3), "lmst_h = 23.999999999999996");
    EXPECT_EQ(value_text(Json::number(23.999999999999996), Turnover{24, 0, true}), "23.999999999999996");
    EXPECT_EQ(value_text(Json::number(23.999999999999996)), "24");
    EXPECT_EQ(sample_labels({"a"}, {359.9996}), std::vector<std::string>{"a: 359.9996"});
    EXPECT_EQ(complex_text(0.99999996, -23.9999999), "0.99999996 - 23.9999999i");
}

// The pieces between an output's own boundaries: a Julian date's day from x.5 to x.5, a
// modified Julian date's from whole to whole, a declared wrap's turn from 0 to its period.
TEST(AnswerNumbers, AnOutputsTurnoverAndItsPieces) {
    auto spec = [](const char* meaning, double wraps) {
        OutputSpec o;
        o.meaning = meaning;
        o.wraps = wraps;
        return o;
    };
    const Turnover jd = output_turnover(spec("Julian date (days)", 0));
    const Turnover mjd = output_turnover(spec("modified Julian date JD - 2400000.5 (MJD)", 0));
    const Turnover hours = output_turnover(spec("local mean sidereal time (hours)", 24));
    const Turnover none = output_turnover(spec("local mean sidereal time (hours)", 0));
    EXPECT_EQ(jd.every, 1.0);
    EXPECT_EQ(jd.from, 0.5);
    EXPECT_FALSE(jd.wraps);
    EXPECT_EQ(mjd.every, 1.0);
    EXPECT_EQ(mjd.from, 0.0);
    EXPECT_EQ(hours.every, 24.0);
    EXPECT_TRUE(hours.wraps);
    EXPECT_EQ(none.every, 0.0);  // a value alone, however close to 24, has no boundary

    struct Case {
        double a, b;
        Turnover turn;
        bool same;
    };
    const Case cases[] = {
        {2460370.4999999995, 2460370.5, jd, false},  // the last double of 29 February, and midnight
        {2460369.5, 2460370.4999999995, jd, true},   // the day runs from midnight to midnight
        {2460370.499999, 2460370.4999988424, jd, true},
        {60369.99999999999, 60370.0, mjd, false},
        {60370.0, 60370.99999999999, mjd, true},
        {-0.5, -0.4, jd, true},
        {-0.50000000000000011, -0.5, jd, false},
        {23.999999999999996, 24.0, hours, false},
        {0.0, 23.999999999999996, hours, true},
        {359.9999999999, 360.0, Turnover{360, 0, true}, false},
        {23.9, 24.1, none, true},
    };
    for (const Case& c : cases) EXPECT_EQ(same_turn(c.a, c.b, c.turn), c.same) << c.a << " " << c.b;
    EXPECT_EQ(day_count_text(2460370.4999999995), "2460370.4999999995");
    EXPECT_EQ(day_count_text(2451545.0), "2451545");
    EXPECT_EQ(day_count_text(1e15), std::nullopt);
    EXPECT_EQ(day_count_text(std::nan("")), std::nullopt);
}

TEST(FigureTexts, TitleNamesCutBetweenWordsAndDropNotesWhole) {
    struct Case {
        const char* name;
        std::size_t limit;
        const char* axis_unit;
        const char* title;
    };
    const Case cases[] = {
        {"Radial-velocity semi-amplitude of the star (its reflex wobble)", 60, "",
         "Radial-velocity semi-amplitude of the star"},
        {"Schwarzschild radius (radius of the event horizon)", 60, "m", "Schwarzschild radius (radius of the event horizon)"},
        {"Schwarzschild radius (radius of the event horizon)", 40, "m", "Schwarzschild radius"},
        {"periapsis distance from the centre of the central body", 50, "", "periapsis distance from the centre of the..."},
        // A note counting in radians does not stand over an axis in degrees, nor the reverse.
        {"orbital inclination (pi/2 = edge-on)", 50, "deg", "orbital inclination"},
        {"orbital inclination (pi/2 = edge-on)", 50, "rad", "orbital inclination (pi/2 = edge-on)"},
        {"zenith angle (90 degrees minus the altitude)", 50, "deg", "zenith angle (90 degrees minus the altitude)"},
        {"zenith angle (90 degrees minus the altitude)", 50, "rad", "zenith angle"},
        {"observer's latitude (degrees, south negative)", 50, "deg S", "observer's latitude (degrees, south negative)"},
        {"Light-gathering ratio (D1/D2)^2", 40, "", "Light-gathering ratio (D1/D2)^2"},  // a formula, not a note
        {"Light-gathering ratio (D1/D2)^2", 20, "", "Light-gathering..."},
        {"Supercalifragilisticexpialidocious", 10, "", "Supercalifragilisticexpialidocious"},  // a word is never cut
        {"magnetic energy_density of the field", 20, "", "magnetic energy_..."},  // between the parts of a symbol
        {"X-ray luminosity", 10, "", "X-ray..."},
        {"X-ray luminosity", 7, "", "X-..."},
    };
    for (const Case& c : cases) EXPECT_EQ(title_name(c.name, c.limit, c.axis_unit), c.title) << c.name;
    EXPECT_EQ(computed_heading("Speed of the star along the line of sight (its reflex wobble) over one whole orbit"),
              "The computed speed of the star along the line of sight over one whole orbit");
}

// ---- readers ------------------------------------------------------------------------------

TEST(Readers, NumbersWithUnitsAndTables) {
    EXPECT_EQ(read_number_unit("  \xE2\x88\x92" "1.5e3 km "), std::pair(-1500.0, std::string("km")));
    EXPECT_FALSE(read_number_unit("km"));
    EXPECT_FALSE(read_number_unit("2*3"));
    EXPECT_EQ(read_number_unit("5e"), std::pair(5.0, std::string("e")));
    EXPECT_EQ(read_number_unit("+.5"), std::pair(0.5, std::string()));
    EXPECT_FALSE(read_number_unit("1e999"));
    EXPECT_FALSE(read_number_unit("1.2.3"));
    EXPECT_FALSE(read_number_rows(parse("[[1, 2], [1, 2, 3]]")));
    std::string rows41 = "[";
    for (int i = 0; i < 41; ++i) rows41 += i ? ",[1]" : "[1]";
    EXPECT_FALSE(read_number_rows(parse(rows41 + "]")));
    EXPECT_EQ(read_number_rows(parse("[[1, 2]]")), (std::vector<std::vector<double>>{{1, 2}}));
}

TEST(Readers, AssignmentsAndFormulas) {
    auto a = read_assignments("p = t; Q = F");
    ASSERT_TRUE(a);
    EXPECT_EQ(rewrite_assignments("p = t; Q = F", *a, {0, 1}), "p = f; Q = T");
    auto b = read_assignments("p=True, q=FALSE");
    ASSERT_TRUE(b);
    EXPECT_EQ(rewrite_assignments("p=True, q=FALSE", *b, {0, 1}), "p=False, q=TRUE");
    EXPECT_EQ(read_assignments("q=0 p=1")->at(0).name, "q");
    for (const char* no : {"", "p=1, p=0", "p=2", "p=1.0", "p=yes", "p=1 and q=0", "a=1 b=1 c=1 d=1 e=1 f=1 g=1"})
        EXPECT_FALSE(read_assignments(no)) << no;
    EXPECT_TRUE(read_assignments("P=1, p=0"));
    EXPECT_TRUE(read_assignments(std::string(396, ' ') + "p=1"));
    EXPECT_FALSE(read_assignments(std::string(398, ' ') + "p=1"));

    auto f = read_boolean_formula("b or a or B");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->variables, (std::vector<std::string>{"B", "a", "b"}));
    ASSERT_EQ(f->occurrences.size(), 3u);
    EXPECT_EQ(f->occurrences[0].name, "b");
    for (const char* yes : {"not p", "p->q", "p=>q", "p and 1", "p \xE2\x8A\x95 q", "p \xE2\x86\x94 q",
                            "p\xC2\xA0\xE2\x86\x92\xC2\xA0q", "and p q", "((p or q"})
        EXPECT_TRUE(read_boolean_formula(yes)) << yes;
    for (const char* no : {"", "p", "true", "true or false", "p-q", "p=q", "p<q", "p <= q", "p and 10", "p and 1.0",
                           "p and 2", "p + q", "a and b and c and d and e and f and g"})
        EXPECT_FALSE(read_boolean_formula(no)) << no;
    auto g = read_boolean_formula("p or not p");
    ASSERT_TRUE(g);
    EXPECT_EQ(instantiate_formula("p or not p", g->occurrences, "true", "false",
                                  [&](std::string_view name) { return variable_bit(g->variables, {0}, name); }),
              "false or not false");
    EXPECT_EQ(variable_bit({"p"}, {1}, "zz"), 0);
}

}  // namespace
}  // namespace vel

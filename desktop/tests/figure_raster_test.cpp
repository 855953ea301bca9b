// Figure rasterising: geometry bounds, dark-theme greys, pixel sizes and straight alpha, the
// embedded fonts the figure families resolve to, and a reader that reads no file.
#include "raster/raster.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace vel::desk {
namespace {

// The viewBox stays at 520 by 340 whatever the size attributes say, so with the default size and
// scale 1 one drawing unit is one pixel, and the pixel positions sampled below can be read
// straight from the shapes. A test that passes another size changes only the raster's dimensions.
// The xlink namespace is declared because the image test uses xlink:href.
std::string doc(std::string_view body, std::string_view size = R"x(width="520" height="340")x") {
    return std::string(R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 520 340" )x") +
           std::string(size) + ">" + std::string(body) + "</svg>";
}

// Pixels are four bytes each, red, green, blue, alpha, in rows with no padding between them. For a
// 520 wide raster, (250, 50) starts at byte (50 * 520 + 250) * 4 = 105000. There is no bounds
// check, so x and y must lie inside the raster.
std::array<int, 4> pixel(const FigureRaster& r, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &r.pixels[(static_cast<std::size_t>(y) * r.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::size_t painted(const FigureRaster& r) {
    std::size_t n = 0;
    // Starting at 3 and stepping by 4 visits only the alpha bytes, so a pixel counts as painted
    // when it is at all opaque, even if its colour is black.
    for (std::size_t i = 3; i < r.pixels.size(); i += 4) n += r.pixels[i] != 0;
    return n;
}

// ---- numbers -------------------------------------------------------------------------------

TEST(FloatTextTrimmed, TwoDecimalsWithoutTrailingZeros) {
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. 2.675 is stored slightly below its decimal value and so gives 2.67. Only zeros
    // after the decimal point are trimmed, which is why 100 keeps its own, and a negative value
    // that rounds to zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {4520, "4520"}, {1.5, "1.5"},     {100, "100"},      {0, "0"},          {-4000, "-4000"},
        {0.125, "0.12"}, {0.375, "0.38"}, {2.675, "2.67"},   {-0.001, "-0"},    {12.3456, "12.35"},
        {100000, "100000"}, {-0.5, "-0.5"}, {1e-9, "0"},
    };
    for (auto [x, text] : cases) EXPECT_EQ(float_text_trimmed(x), text) << x;
}

TEST(ClampSvgNumber, OnlyReadableNumbersBeyondTheBoundChange) {
    // A run within the bound comes back exactly as written, so 007, .5 and 3.14159 are neither
    // normalised nor rounded. 100000.004 is just over the bound and is rewritten. A number too
    // large for a double becomes 0, not the bound, while one too small for a double is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"250000", "100000"},   {"-1e6", "-100000"},   {"-1E+6", "-100000"}, {"1e999", "0"},
        {"-1e999", "0"},        {"3.14159", "3.14159"}, {"100000", "100000"}, {"100000.004", "100000"},
        {"1.2.3", "1.2.3"},     {"007", "007"},         {".5", ".5"},         {"+250000.5", "100000"},
        {"1e-999", "1e-999"},   {"", ""},
    };
    for (auto [run, text] : cases) {
        // The leading character shows that the function appends to the string it is given and
        // keeps what is already there, also for an empty run.
        std::string out = "<";
        clamp_svg_number(run, out);
        EXPECT_EQ(out, "<" + std::string(text)) << run;
    }
}

TEST(ClampSvgNumbers, NumberRunsInsideAValue) {
    // A minus ends one number and starts the next without a separator. In the last case it has to
    // survive although both numbers become 0, since otherwise the two would merge into 00. 1e5
    // equals the bound and keeps its spelling, while 2e5 is over it and is written out as 100000.
    const std::pair<const char*, const char*> cases[] = {
        {"0,0 250000,5", "0,0 100000,5"},
        {"10-250000", "10-100000"},
        {"1e5 2e5", "1e5 100000"},
        {"translate(1e9)", "translate(100000)"},
        {"e5", "e5"},
        {"3.14159", "3.14159"},
        {"1e999-1e999", "0-0"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(clamp_svg_numbers(value), text) << value;
}

TEST(ClipPathData, FarLinesAreClippedToTheWidenedFigure) {
    // Lines are cut where they cross the limits, so their slope is kept: 0,0 to 1e5,-1e5 meets y =
    // -4000 at x = 4000. In the case that leaves and returns, the way back from 5000,0 to 0,10
    // crosses x = 4520 after 480/5000 = 0.096 of its length, at y = 0.96. A new M starts there,
    // because joining the two crossing points would draw a line that the figure does not have.
    const std::pair<const char*, const char*> cases[] = {
        {"M0,0 L100000,0", "M0,0 L4520,0"},
        {"M0,0 L3000,-3000 L-3000,3000", "M0,0 L3000,-3000 L-3000,3000"},  // within 3000: unchanged
        {"M 10 20 L 30 40", "M 10 20 L 30 40"},
        {"M9000,9000 L9500,9000", "M0,0"},  // wholly outside
        {"M-10000,100 L10000,100", "M-4000,100 L4520,100"},
        {"M0,0 L5000,0 L0,10", "M0,0 L4520,0 M4520,0.96 L0,10"},
        {"M0,0 L10,10 L5000,10 M1,1 L2,2", "M0,0 L10,10 L4520,10 M1,1 L2,2"},
        {"L0,0 100000,0", "M0,0 L4520,0"},  // a leading L moves
        {"M0 0 L1e5-1e5", "M0,0 L4000,-4000"},
        {"", ""},
    };
    for (auto [value, text] : cases) EXPECT_EQ(clip_path_data(value), text) << value;
}

TEST(ClipPathData, OtherPathsOnlyHaveTheirNumbersClamped) {
    // Cutting applies to paths made of absolute M and L with complete, readable pairs. Anything
    // else falls back to clamping each number on its own, which the results show: far values end
    // at 100000 here, not at 4520.
    const std::pair<const char*, const char*> cases[] = {
        {"M0,0 C1e6,0 0,0 5,5", "M0,0 C100000,0 0,0 5,5"},  // curve
        {"m0,0 l250000,0", "m0,0 l100000,0"},                // relative
        {"M0,0 A5,5 0 0 1 250000,0", "M0,0 A5,5 0 0 1 100000,0"},
        {"M0,0 L250000", "M0,0 L100000"},   // odd count
        {"5,5 M0,0 L250000,0", "5,5 M0,0 L100000,0"},  // a number before any command
        {"M0,0 L1.2.3,250000", "M0,0 L1.2.3,100000"},  // unreadable number
        {"M0,0 Z", "M0,0 Z"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(clip_path_data(value), text) << value;
}

TEST(BoundSvgGeometry, OnlyGeometryAttributesAfterASpace) {
    // The attribute decides the treatment: d is clipped as a path and ends at 4520, while points
    // and the plain coordinates and sizes are clamped to 100000. stroke-width, transform and
    // font-size pass through untouched. The x in data-x follows a hyphen, not a space, so it does
    // not match, and the stray quote in the text content changes nothing.
    const std::pair<const char*, const char*> cases[] = {
        {R"x(<rect x="250000" y="-1e6" width="1e999" height="5"/>)x", R"x(<rect x="100000" y="-100000" width="0" height="5"/>)x"},
        {R"x(<circle cx="3.14159" r="2"/>)x", R"x(<circle cx="3.14159" r="2"/>)x"},
        {R"x(<line stroke-width="1000000000" x1="0"/>)x", R"x(<line stroke-width="1000000000" x1="0"/>)x"},
        {R"x(<g transform="translate(1e9,0)"/>)x", R"x(<g transform="translate(1e9,0)"/>)x"},
        {R"x(<rect y="5"x="250000"/>)x", R"x(<rect y="5"x="250000"/>)x"},  // no space before the name
        {R"x(<path d="M0,0 L100000,0"/>)x", R"x(<path d="M0,0 L4520,0"/>)x"},
        {R"x(<polyline points="0,0 250000,1"/>)x", R"x(<polyline points="0,0 100000,1"/>)x"},
        {R"x(<text data-x="250000" font-size="1e9">a="b</text>)x", R"x(<text data-x="250000" font-size="1e9">a="b</text>)x"},
        {R"x(x="250000")x", R"x(x="250000")x"},  // nothing before the name
        {R"x(<rect x="250000)x", R"x(<rect x="250000)x"},  // no closing quote
        {R"x(<rect rx="2e5" ry="7" x2="-3e5" y2="1"/>)x", R"x(<rect rx="100000" ry="7" x2="-100000" y2="1"/>)x"},
    };
    for (auto [svg, text] : cases) EXPECT_EQ(bound_svg_geometry(svg), text) << svg;
}

TEST(DarkFigureText, ThreeGreysAreLightenedAndTheInkOnFillsTurnsLight) {
    // The replacement works on the text of the colour, so a following alpha pair stays in place:
    // #8a879455 becomes #a19eac55.
    EXPECT_EQ(dark_figure_text(".a{fill:#85828f}.b{fill:#7f7c8a}.g{stroke:#8a879455}#8a8794.k{fill:#24222d}"),
              ".a{fill:#b4b1bf}.b{fill:#b9b6c4}.g{stroke:#a19eac55}#a19eac.k{fill:#f0eef6}");
    EXPECT_EQ(dark_figure_text("#85828F #e0306f"), "#85828F #e0306f");  // exact lower-case text only
}

// ---- pixels ----------------------------------------------------------------------------------

TEST(RenderFigure, RefusedDocumentsGiveNoImage) {
    // An empty text, a text that is no XML and a document cut off inside a tag each give an empty
    // result, which callers have to test before using the raster.
    EXPECT_FALSE(render_figure("", false, 1.0f));
    EXPECT_FALSE(render_figure("not xml at all", false, 1.0f));
    EXPECT_FALSE(render_figure("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", false, 1.0f));
}

TEST(RenderFigure, PixelSizeFollowsTheDocumentAndTheScale) {
    const std::string figure = doc(R"x(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)x");
    const auto big = render_figure(figure, false, 2.0f);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 1040u);
    EXPECT_EQ(big->height, 680u);
    EXPECT_EQ(big->pixels.size(), 1040u * 680u * 4u);
    const auto small = render_figure(figure, false, 1.0f);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 520u);
    EXPECT_EQ(small->height, 340u);

    // Each side is capped by itself and the proportions are not kept: 3000 * 2 = 6000 is cut to
    // 4096, while the height stays at 340 * 2 = 680.
    const auto wide = render_figure(doc("", R"x(width="3000" height="340")x"), false, 2.0f);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 4096u);
    EXPECT_EQ(wide->height, 680u);
    const auto huge = render_figure(doc("", R"x(width="1e9" height="1e9")x"), false, 2.0f);
    ASSERT_TRUE(huge);  // the size clamp keeps the buffer at 100000 units, then 4096 pixels
    EXPECT_EQ(huge->width, 4096u);
    EXPECT_EQ(huge->height, 4096u);
}

TEST(RenderFigure, StraightAlphaAndEmptyPixels) {
    const auto r = render_figure(doc(R"x(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/>)x"
                                     R"x(<rect x="200" y="0" width="100" height="100" fill="#3366cc80"/>)x"),
                                 false, 1.0f);
    ASSERT_TRUE(r);
    EXPECT_EQ(pixel(*r, 50, 50), (std::array<int, 4>{255, 0, 0, 255}));
    // 0x80 is alpha 128. With straight alpha the red stays near 0x33 = 51, whereas premultiplied
    // bytes would hold about 51 * 128 / 255 = 26. The tolerance of 1 leaves room for rounding.
    const auto half = pixel(*r, 250, 50);
    EXPECT_EQ(half[3], 128);
    EXPECT_NEAR(half[0], 0x33, 1);
    EXPECT_NEAR(half[1], 0x66, 1);
    EXPECT_NEAR(half[2], 0xcc, 1);
    EXPECT_EQ(pixel(*r, 400, 300), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(RenderFigure, StyleSheetClassesAndTheDarkGreys) {
    const std::string figure =
        doc(R"x(<style>.velp-t{fill:#85828f}.velp-g{fill:#8a879480}</style>)x"
            R"x(<rect class="velp-t" x="0" y="0" width="50" height="50"/><rect class="velp-g" x="100" y="0" width="50" height="50"/>)x");
    const auto light = render_figure(figure, false, 1.0f);
    const auto dark = render_figure(figure, true, 1.0f);
    ASSERT_TRUE(light && dark);
    // The light render must keep the grey as written, so the recolouring depends on the flag
    // alone.
    EXPECT_EQ(pixel(*light, 25, 25), (std::array<int, 4>{0x85, 0x82, 0x8f, 255}));
    EXPECT_EQ(pixel(*dark, 25, 25), (std::array<int, 4>{0xb4, 0xb1, 0xbf, 255}));
    // #8a879480 turns into #a19eac80: the colour is swapped inside the style sheet and the half
    // alpha is still applied.
    const auto grid = pixel(*dark, 125, 25);
    EXPECT_EQ(grid[3], 128);
    EXPECT_NEAR(grid[0], 0xa1, 1);
    EXPECT_NEAR(grid[2], 0xac, 1);
}

TEST(RenderFigure, FarGeometryStillDrawsItsVisiblePart) {
    // The line is cut at 4520, far beyond the right edge, so it still crosses the whole view from
    // x = 10. Its 10 unit stroke covers y 95 to 105, which puts the sample at y = 100 in its
    // middle. The sample at x = 5 lies before the start and must stay empty.
    const auto r = render_figure(doc(R"x(<path d="M10,100 L1e12,100" stroke="#000000" stroke-width="10"/>)x"
                                     R"x(<rect x="-1e300" y="200" width="1e300" height="50" fill="#00ff00"/>)x"),
                                 false, 1.0f);
    ASSERT_TRUE(r);
    EXPECT_EQ(pixel(*r, 500, 100), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(*r, 5, 100)[3], 0);
}

TEST(RenderFigure, ReadsNoFile) {
    // A real PNG on disk: the reader has no base file, so neither a path nor a file URL reaches it.
    const std::string png = (std::filesystem::temp_directory_path() / ("velmor-raster-" + std::to_string(::getpid()) + ".png")).string();
    // The image is solid opaque red, so if it were loaded it would show up in the painted count.
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    // Each form of the address is tried through both href and xlink:href. An image that is not
    // loaded must not fail the document: a raster is still required, with nothing painted on it.
    for (const std::string& href : {png, "file://" + png}) {
        const auto r = render_figure(doc(R"x(<image x="0" y="0" width="100" height="100" href=")x" + href +
                                         R"x("/><image x="0" y="100" width="100" height="100" xlink:href=")x" + href + R"x("/>)x"),
                                     false, 1.0f);
        ASSERT_TRUE(r) << href;
        EXPECT_EQ(painted(*r), 0u) << href;
    }
    std::filesystem::remove(png);
}

// ---- fonts -----------------------------------------------------------------------------------

FigureRaster text_pixels(std::string_view attributes) {
    const auto r = render_figure(doc(std::string(R"x(<text x="10" y="60" font-size="40" )x") + std::string(attributes) +
                                     ">Hgx 0.5 Ωμ</text>"),
                                 false, 1.0f);
    // An ASSERT macro needs a function returning void, so a failed render is recorded with EXPECT
    // and an empty raster is returned in its place.
    EXPECT_TRUE(r);
    return r ? *r : FigureRaster{};
}

TEST(FigureFonts, FamiliesResolveToTheEmbeddedFaces) {
    ASSERT_TRUE(figure_font_database());
    const FigureRaster sans = text_pixels(R"x(font-family="DejaVu Sans")x");
    const FigureRaster mono = text_pixels(R"x(font-family="DejaVu Sans Mono")x");
    const FigureRaster bold = text_pixels(R"x(font-family="DejaVu Sans" font-weight="bold")x");
    // This and the two inequalities give the comparisons below their meaning: without them, blank
    // images or a single face used for everything would also compare equal.
    ASSERT_GT(painted(sans), 500u);
    EXPECT_NE(sans.pixels, mono.pixels);
    EXPECT_NE(sans.pixels, bold.pixels);

    // Generic and unknown families, serif ones included, end at the sans face, a list with
    // monospace in it ends at the mono face, and weight 600 picks the same face as bold.
    EXPECT_EQ(text_pixels(R"x(font-family="serif")x").pixels, sans.pixels);
    EXPECT_EQ(text_pixels(R"x(font-family="sans-serif")x").pixels, sans.pixels);
    EXPECT_EQ(text_pixels(R"x(font-family="system-ui, sans-serif")x").pixels, sans.pixels);
    EXPECT_EQ(text_pixels(R"x(font-family="Times New Roman")x").pixels, sans.pixels);
    EXPECT_EQ(text_pixels("").pixels, sans.pixels);  // the default family
    EXPECT_EQ(text_pixels(R"x(font-family="ui-monospace,Menlo,Consolas,monospace")x").pixels, mono.pixels);
    EXPECT_EQ(text_pixels(R"x(font-family="system-ui, sans-serif" font-weight="600")x").pixels, bold.pixels);
}

TEST(FigureFonts, ThreadsDrawTheSamePixels) {
    const std::string figure = doc(R"x(<text x="10" y="60" font-family="monospace" font-size="30">12.5 km</text>)x");
    const auto here = render_figure(figure, false, 2.0f);
    ASSERT_TRUE(here);
    std::vector<std::optional<FigureRaster>> there(3);
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts, so the references to its slots
    // stay valid, and each thread writes only its own slot. The slots are read after the joins.
    for (auto& slot : there) threads.emplace_back([&] { slot = render_figure(figure, false, 2.0f); });
    for (auto& t : threads) t.join();
    for (const auto& r : there) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->pixels, here->pixels);
    }
}

}  // namespace
}  // namespace vel::desk

namespace vel::desk {
namespace {

// The smallest text a figure draws: each text's own size, else its class's in the style
// sheet, else the document's.
TEST(SmallestTextSize, EachTextBySizeClassOrDocument) {
    // The .b,.c rule checks that a size given to a group of selectors reaches each class in it,
    // and .d is a class that sets no size.
    const std::string sheet = "<style>.a{fill:#fff;font-size:14px}.b,.c{font-size:13px;font-weight:600}.d{fill:#000}</style>";
    struct Case {
        const char* body;
        float expected;
    };
    // In the third case the unsized class falls back to the root's 12, which is then smaller than
    // the other text's 14. With class "d a" the size comes from the second class. A document
    // without texts gives 0.
    const Case cases[] = {
        {R"(<text class="a">x</text>)", 14},
        {R"(<text class="a">x</text><text class="c" x="1">y</text>)", 13},
        {R"(<text class="d">x</text><text class="a">y</text>)", 12},  // no size of its own: the document's
        {R"(<text class="d a">x</text>)", 14},
        {R"(<text class="a" font-size="9.5">x</text>)", 9.5},
        {R"(<rect class="b"/><text class="a">x</text>)", 14},  // only texts count
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" font-size="12" width="520" height="340">)") +
                                sheet + c.body + "</svg>";
        EXPECT_EQ(smallest_text_size(svg), c.expected) << c.body;
    }
    EXPECT_EQ(smallest_text_size(R"(<svg width="10"><text>x</text></svg>)"), 16);  // the reader's default
}

}  // namespace
}  // namespace vel::desk

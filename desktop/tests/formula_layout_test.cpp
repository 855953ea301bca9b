// Interface fonts and formula layout: the families resolve to the right faces, and trees
// lay out with the spacings, shifts and sizes of the typesetting rules (checked on worked
// examples to 0.01 pixel), and every tree of the display document passes the off-screen check.
#include "data/data.hpp"
#include "math/math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vel::desk {
namespace {

// Malformed text throws with the parser's message, so a mistyped tree stops the test at once
// instead of reaching the layout as some other node.
Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

const ImFontAtlas& fonts() {
    // Built on the first call and kept for the whole run, so the tests share one set of ImFont
    // objects. Checks that compare font pointers rely on this: a run's font equals family_font's
    // result only within the same atlas.
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas;
        install_fonts(*a);
        return a;
    }();
    return *atlas;
}

// Leaves the smallest size at its default; NoPartBelowTheSmallestSize sets min_size on a copy.
FormulaContext context() { return {&fonts(), IM_COL32_WHITE, IM_COL32_WHITE}; }

// The one size serves both as the current size and as the base size, so the tree is laid out as a
// whole formula and not as a script. Tests of script style pass their own style, such as {14.91,
// 21, false}, to layout_formula.
FormulaBox lay(std::string_view tree, float size, bool display = true) {
    return layout_formula(context(), parse(tree), {size, size, display});
}

// Measures with ImGui itself, which scales the advances from the baked size to the requested one.
// Expected widths therefore don't depend on the layout code under test. FLT_MAX and 0 turn off the
// width limit and wrapping.
float advance(std::string_view family, std::string_view text, float size) {
    ImFont* font = family_font(fonts(), family, math_bake_size);
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// The text items of a box in drawing order.
std::vector<FormulaText> texts(const FormulaBox& box) {
    std::vector<FormulaText> out;
    for (const FormulaItem& item : box.items)
        if (auto* t = std::get_if<FormulaText>(&item)) out.push_back(*t);
    return out;
}

// The same filter for whichever drawn item type is asked for, again in drawing order, so an index
// such as shapes<FormulaRect>(box)[1] means the second rectangle drawn.
template <class T>
std::vector<T> shapes(const FormulaBox& box) {
    std::vector<T> out;
    for (const FormulaItem& item : box.items)
        if (auto* t = std::get_if<T>(&item)) out.push_back(*t);
    return out;
}

// Where the baseline of a text item lies, relative to the box baseline.
float baseline_of(const FormulaText& t) {
    // pos.y is the top of the text, so the font's ascent, scaled from its baked size to the run's
    // size, leads down to the baseline. Y grows downwards: a raised script gives a negative
    // result, a subscript a positive one.
    return t.pos.y + t.run->font->Ascent * t.run->size / t.run->font->FontSize;
}

// In pixels. Checks that copy a position or advance without rounded constants use a tighter bound
// of their own.
constexpr float tol = 0.01f;

// ---- fonts -------------------------------------------------------------------------------

TEST(InterfaceFonts, SixFacesAreEmbeddedTrueTypeFiles) {
    const char* keys[] = {"sans", "bold", "mono", "serif", "serif-it", "serif-bf"};
    ASSERT_EQ(embedded_faces().size(), 6u);
    for (const char* key : keys) {
        const std::string_view data = face_data(key);
        ASSERT_GT(data.size(), 300000u) << key;
        // The explicit length is needed: the tag begins with a zero byte, so a view made from the
        // literal alone would be empty.
        EXPECT_EQ(data.substr(0, 4), std::string_view("\0\1\0\0", 4)) << key;
    }
    // Exact sizes pin the embedded files, so replacing a face means updating its number here.
    EXPECT_EQ(face_data("sans").size(), 759720u);
    EXPECT_EQ(face_data("bold").size(), 708920u);
    EXPECT_EQ(face_data("mono").size(), 343140u);
    // An unknown key gives an empty view, not an exception.
    EXPECT_TRUE(face_data("proggy").empty());
}

TEST(InterfaceFonts, FamiliesMergeTheirFacesInOrder) {
    using V = std::vector<std::string_view>;
    // The order is the precedence: a glyph is taken from the first face in the list that has it.
    // "sans" closes each of these lists, so it fills what the faces before it lack.
    EXPECT_EQ(family_faces("proportional"), (V{"sans"}));
    EXPECT_EQ(family_faces("monospace"), (V{"mono", "sans"}));
    EXPECT_EQ(family_faces("bold"), (V{"bold", "sans"}));
    EXPECT_EQ(family_faces("math"), (V{"serif", "sans"}));
    EXPECT_EQ(family_faces("math-it"), (V{"serif-it", "serif", "sans"}));
    EXPECT_EQ(family_faces("math-bf"), (V{"serif-bf", "serif", "sans"}));
}

TEST(InterfaceFonts, FamiliesExistOnlyAfterInstalling) {
    // An atlas that never went through install_fonts has no families, and the lookup answers with
    // null instead of building them.
    ImFontAtlas bare;
    for (const char* family : {"math", "math-it", "math-bf", "bold"}) {
        EXPECT_EQ(family_font(bare, family, 21), nullptr) << family;
        EXPECT_NE(family_font(fonts(), family, 21), nullptr) << family;
    }
    EXPECT_EQ(family_font(fonts(), "prose", 21), nullptr);  // prose asks for the proportional family
    // Interface families are baked at the sizes they are shown at, here 22 and 14.5. The formula
    // families have one bake: asking for 21 returns the font of math_bake_size, which is scaled
    // when measured or drawn.
    EXPECT_FLOAT_EQ(family_font(fonts(), "bold", 22)->FontSize, 22);
    EXPECT_FLOAT_EQ(family_font(fonts(), "proportional", 14.5f)->FontSize, 14.5f);
    EXPECT_FLOAT_EQ(family_font(fonts(), "math", 21)->FontSize, math_bake_size);
}

TEST(InterfaceFonts, EachGlyphComesFromTheFirstFaceThatHasIt) {
    // A lone DejaVu Serif Italic at the same size gives the reference advance of "x".
    ImFontAtlas lone;
    ImFontConfig cfg;
    // The face bytes are embedded in the program. With the default of true the atlas would take
    // ownership and try to free them when it is destroyed.
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = 1;  // as the formula families are baked
    const std::string_view it = face_data("serif-it");
    // Pairs of first and last character, closed by a zero. ImGui keeps only the pointer and reads
    // the ranges in Build(), so the array has to live at least until then.
    static const ImWchar latin[] = {0x20, 0x7E, 0};
    ImFont* serif_it = lone.AddFontFromMemoryTTF(const_cast<char*>(it.data()), static_cast<int>(it.size()),
                                                 math_bake_size, &cfg, latin);
    lone.Build();
    // Upright and italic letters advance alike in DejaVu Serif; their outlines differ (the
    // italic "f" descends below the baseline).
    for (ImWchar c : {U'x', U'f'}) {
        const ImFontGlyph* g = family_font(fonts(), "math-it", 21)->FindGlyphNoFallback(c);
        const ImFontGlyph* lone_g = serif_it->FindGlyphNoFallback(c);
        ASSERT_NE(g, nullptr);
        // All four edges must match exactly, not within a tolerance: the merged family has to hold
        // the very outline of the italic face. A glyph taken from "serif" or "sans" would show up
        // here.
        EXPECT_EQ(std::tie(g->X0, g->X1, g->Y0, g->Y1), std::tie(lone_g->X0, lone_g->X1, lone_g->Y0, lone_g->Y1));
    }
    // Y1 is the bottom edge. If "math-it" had silently fallen through to the upright serif, the
    // two values would be equal.
    EXPECT_NE(family_font(fonts(), "math-it", 21)->FindGlyphNoFallback(U'f')->Y1,
              family_font(fonts(), "math", 21)->FindGlyphNoFallback(U'f')->Y1);

    // DejaVu Serif has no "⋆": the formula families take DejaVu Sans's.
    const ImFontGlyph* star = family_font(fonts(), "math", 21)->FindGlyphNoFallback(0x22C6);
    ASSERT_NE(star, nullptr);
    // Compared with the proportional font at math_bake_size, not at an interface size, because
    // advances are only comparable at the same baked size.
    EXPECT_FLOAT_EQ(star->AdvanceX, family_font(fonts(), "proportional", math_bake_size)->FindGlyphNoFallback(0x22C6)->AdvanceX);
}

TEST(InterfaceFonts, EveryCharacterOfTheDocumentsIsBaked) {
    ImFont* math = family_font(fonts(), "math", 21);
    ImFont* sans = family_font(fonts(), "proportional", 14);
    // FindGlyphNoFallback matters here: FindGlyph would return the fallback glyph for a missing
    // character and the check would pass. The characters all lie below U+10000, so the cast to
    // ImWchar loses nothing even where it has 16 bits.
    for (std::u32string_view doc_chars : {U"°²³×ΔΛΩαβγδεθλμνπρσφχω′″⁴⁶⁻−√∞∫≈≠≤≥≪⊥⋆⌊⌋", U"•±"})
        for (char32_t c : doc_chars) {
            EXPECT_NE(math->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << int(c);
            EXPECT_NE(sans->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << int(c);
        }
}

TEST(InterfaceFonts, InstallingTwiceGivesTheSameFonts) {
    ImFontAtlas atlas;
    install_fonts(atlas);
    const int count = atlas.Fonts.Size;
    const float width = family_font(atlas, "math-it", 21)->CalcTextSizeA(21, FLT_MAX, 0, "Rs").x;
    // The second call must neither append a second set of fonts nor change the glyphs: the font
    // count and the measured width of "Rs" are both compared with those from before it.
    install_fonts(atlas);
    EXPECT_EQ(atlas.Fonts.Size, count);
    EXPECT_EQ(atlas.Fonts.Size, fonts().Fonts.Size);
    EXPECT_FLOAT_EQ(family_font(atlas, "math-it", 21)->CalcTextSizeA(21, FLT_MAX, 0, "Rs").x, width);
}

TEST(InterfaceFonts, InstallingOnAContextWritesNoSettingsFile) {
    ImGuiContext* ctx = ImGui::CreateContext();
    // Cleared before anything else uses the context, since ImGui saves its settings to this file
    // name, by default imgui.ini, when a context ends.
    ImGui::GetIO().IniFilename = nullptr;
    install_fonts(*ctx);
    // This overload takes the context, and the fonts must land in the atlas that context owns,
    // which is where ImGui looks when drawing.
    EXPECT_NE(family_font(*ImGui::GetIO().Fonts, "math", 21), nullptr);
    ImGui::DestroyContext(ctx);
}

// ---- text leaves ----------------------------------------------------------------------------

TEST(FormulaText, HeightsComeFromCharacterClasses) {
    // ascent and descent are fractions of the size, and single is the box's single_char flag.
    struct Case {
        const char* tree;
        float ascent, descent;
        bool single;
    };
    // Heights come from the kind of character, not from the glyph's outline: tall ones get 0.74
    // and others 0.54 above the baseline, descending ones 0.22 and others 0.02 below. At 21, "γ"
    // gives 11.34 and 4.62. It counts as a single character although it takes two bytes in UTF-8.
    // The j in the raw string delimiters lets a tree contain )" without ending the literal.
    const Case cases[] = {
        {R"j(["i", "x"])j", 0.54f, 0.02f, true},   {R"j(["i", "Rs"])j", 0.74f, 0.02f, false},
        {R"j(["i", "γ"])j", 0.54f, 0.22f, true},   {R"j(["n", "10"])j", 0.74f, 0.02f, false},
        {R"j(["i", "π"])j", 0.54f, 0.02f, true},   {R"j(["r", "("])j", 0.74f, 0.22f, false},
        {R"j(["i", "Ω"])j", 0.74f, 0.02f, true},   {R"j(["o", ""])j", 0.54f, 0.02f, false},
    };
    for (const Case& c : cases) {
        const FormulaBox box = lay(c.tree, 21);
        EXPECT_NEAR(box.ascent, c.ascent * 21, tol) << c.tree;
        EXPECT_NEAR(box.descent, c.descent * 21, tol) << c.tree;
        EXPECT_EQ(box.single_char, c.single) << c.tree;
    }
}

TEST(FormulaText, RunsSitOnTheBaselineInTheirFamily) {
    const FormulaBox x = lay(R"j(["i", "x"])j", 21);
    ASSERT_EQ(texts(x).size(), 1u);
    const FormulaText t = texts(x)[0];
    EXPECT_EQ(t.run->font, family_font(fonts(), "math-it", 21));
    EXPECT_NEAR(baseline_of(t), 0, 1e-4);
    EXPECT_NEAR(x.width, advance("math-it", "x", 21), 1e-4);

    const FormulaBox prose = lay(R"j(["t", " (small-angle)"])j", 20);
    // Prose uses the interface face, but from its bake at math_bake_size, and is set at 0.94 of
    // the surrounding size: 18.8 at 20.
    EXPECT_EQ(texts(prose)[0].run->font, family_font(fonts(), "proportional", math_bake_size));
    EXPECT_FLOAT_EQ(texts(prose)[0].run->size, 0.94f * 20);
    EXPECT_EQ(texts(lay(R"j(["k", "v"])j", 20))[0].run->font, family_font(fonts(), "math-bf", 20));

    // An empty run has no glyph: its baseline is taken at 0.93 of the size.
    const FormulaBox empty = lay(R"j(["n", ""])j", 20);
    // At 20 this puts the top of the run at -18.6. With no characters to measure, the width stays
    // exactly 0.
    EXPECT_FLOAT_EQ(texts(empty)[0].pos.y, -0.93f * 20);
    EXPECT_EQ(empty.width, 0);
}

TEST(FormulaText, SpacesAndEmptyRows) {
    // The argument of a space is in ems, so 1.0 at 21 is 21 pixels wide. It has no height and must
    // not raise the row it stands in.
    const FormulaBox space = lay(R"j(["s", 1.0])j", 21);
    EXPECT_FLOAT_EQ(space.width, 21);
    EXPECT_EQ(space.ascent, 0);
    EXPECT_EQ(space.descent, 0);
    const FormulaBox row = lay(R"j(["g", []])j", 21);
    EXPECT_TRUE(row.items.empty());
    EXPECT_EQ(row.width, 0);
    // An unknown node and a space with a non-numeric width both lay out as nothing instead of
    // throwing. check_formula is what reports such trees.
    EXPECT_TRUE(lay(R"j(["zz", 1])j", 21).items.empty());  // only an unvalidated tree gets here
    EXPECT_TRUE(lay(R"j(["s", "wide"])j", 21).width == 0);
}

// ---- rows --------------------------------------------------------------------------------

// The gap before the child at `index` of a row: its x minus the end of the child before it.
float gap_before(std::string_view row_tree, std::size_t index, float size, bool display = true) {
    // The index counts text runs, not tree children, so it fits only rows where each child before
    // it draws exactly one run. It must be at least 1, because runs[index - 1] is read.
    const FormulaBox box = lay(row_tree, size, display);
    const auto runs = texts(box);
    const float end_prev = runs[index - 1].pos.x + runs[index - 1].run->width;
    return runs[index].pos.x - end_prev;
}

TEST(FormulaRow, ConditionOfTheDocument) {
    // "d > 0" at 15.5: "d" and "0" are tall, ">" is not, and ">" takes 0.28 em on each side.
    const FormulaBox box = lay(R"j(["g", [["i", "d"], ["o", ">"], ["n", "0"]]])j", 15.5f);
    // The row takes the largest extents of its children: 0.74 * 15.5 = 11.47 from "d" and "0", and
    // 0.02 * 15.5 = 0.31 below. The ">" alone reaches only 0.54 * 15.5 = 8.37.
    EXPECT_NEAR(box.ascent, 11.47f, tol);
    EXPECT_NEAR(box.descent, 0.31f, tol);
    EXPECT_NEAR(lay(R"j(["o", ">"])j", 15.5f).ascent, 8.37f, tol);
    EXPECT_NEAR(gap_before(R"j(["g", [["i", "d"], ["o", ">"], ["n", "0"]]])j", 1, 15.5f), 4.34f, tol);
    EXPECT_NEAR(gap_before(R"j(["g", [["i", "d"], ["o", ">"], ["n", "0"]]])j", 2, 15.5f), 4.34f, tol);
    const float width = advance("math-it", "d", 15.5f) + advance("math", ">", 15.5f) + advance("math", "0", 15.5f);
    // Only the two inner gaps are added, so the row has no space before its first child or after
    // its last.
    EXPECT_NEAR(box.width, width + 2 * 4.34f, tol);
    // The off-screen check must report the same extents as the layout itself.
    const auto check = check_formula(fonts(), parse(R"j(["g", [["i", "d"], ["o", ">"], ["n", "0"]]])j"), 15.5f);
    ASSERT_TRUE(check.has_value());
    EXPECT_NEAR(check->ascent, 11.47f, tol);
    EXPECT_NEAR(check->descent, 0.31f, tol);
}

TEST(FormulaRow, OperatorSpacingDependsOnPosition) {
    struct Case {
        const char* row;
        std::size_t index;
        float gap;
        bool display;
    };
    // At 21, a relation takes 0.28 em = 5.88 and a binary sign 0.22 em = 4.62 on each side. A
    // minus with nothing, an opening bracket or a relation before it is a sign of its operand, so
    // no gap follows it. A relation keeps its gap even at the start of a row. After a comma the
    // gap is the comma's 0.17 em = 3.57.
    const Case cases[] = {
        {R"j(["g", [["i", "a"], ["o", "="], ["i", "b"]]])j", 1, 5.88f, true},
        {R"j(["g", [["i", "m"], ["o", "−"], ["i", "b"]]])j", 1, 4.62f, true},
        {R"j(["g", [["i", "m"], ["o", "−"], ["i", "b"]]])j", 2, 4.62f, true},
        {R"j(["g", [["o", "−"], ["i", "b"]]])j", 1, 0.0f, true},
        {R"j(["g", [["r", "("], ["o", "−"], ["i", "b"]]])j", 1, 0.0f, true},
        {R"j(["g", [["i", "a"], ["o", "="], ["o", "−"], ["i", "b"]]])j", 3, 0.0f, true},
        {R"j(["g", [["p", ","], ["o", "+"], ["i", "b"]]])j", 1, 0.17f * 21, true},
        {R"j(["g", [["o", "≤"], ["i", "b"]]])j", 1, 5.88f, true},
        {R"j(["g", [["i", "a"], ["o", "≤"], ["i", "b"]]])j", 1, 5.88f, false},  // full: size equals base
        {R"j(["g", [["i", "a"], ["o", "+="], ["i", "b"]]])j", 1, 5.88f, true},
    };
    for (const Case& c : cases) EXPECT_NEAR(gap_before(c.row, c.index, 21, c.display), c.gap, tol) << c.row;

    // Inside a script (F below the base size and not display style) gaps shrink to 0.6.
    const FormulaBox small = layout_formula(context(), parse(R"j(["g", [["i", "a"], ["o", "="], ["i", "b"]]])j"),
                                            {14.91f, 21, false});
    const auto runs = texts(small);
    // 0.28 * 14.91 * 0.6 = 2.50. The first run starts at 0, so subtracting its width alone gives
    // the gap.
    EXPECT_NEAR(runs[1].pos.x - runs[0].run->width, 0.28f * 14.91f * 0.6f, tol);
}

TEST(FormulaRow, WordsAreSpacedFromWhatTheyTouch) {
    // An upright run of several letters is a word and takes 0.2 em = 4.2 at 21 from a number, a
    // letter or a closing bracket. Before an opening bracket it takes none, so "log(" stays
    // together.
    EXPECT_NEAR(gap_before(R"j(["g", [["n", "5"], ["r", "log"]]])j", 1, 21), 0.2f * 21, tol);
    EXPECT_NEAR(gap_before(R"j(["g", [["r", "log"], ["i", "x"]]])j", 1, 21), 0.2f * 21, tol);
    EXPECT_NEAR(gap_before(R"j(["g", [["r", "log"], ["r", "("]]])j", 1, 21), 0, tol);
    EXPECT_NEAR(gap_before(R"j(["g", [["n", "5"], ["r", "K"]]])j", 1, 21), 0, tol);  // one letter: no word
    EXPECT_NEAR(gap_before(R"j(["g", [["r", ")"], ["r", "sin"]]])j", 1, 21), 0.2f * 21, tol);
    // A word as a subscript base followed by nothing: no space at all.
    const FormulaBox base = lay(R"j(["g", [["r", "log"]]])j", 21);
    EXPECT_NEAR(base.width, advance("math", "log", 21), tol);
}

// ---- fractions, roots, scripts -----------------------------------------------------------------

TEST(FormulaFraction, PartsShrinkWithDepth) {
    // The parts are drawn numerator first, so the runs come out as a, b, c, d, from the deepest
    // level to the outermost.
    const char* nested = R"j(["f", ["f", ["f", ["i", "a"], ["i", "b"]], ["i", "c"]], ["i", "d"]])j";
    const FormulaBox box = lay(nested, 21);
    std::vector<float> sizes;
    for (const auto& t : texts(box)) sizes.push_back(t.run->size);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_FLOAT_EQ(sizes[3], 21);                                   // d: display-style part
    EXPECT_FLOAT_EQ(sizes[2], 0.71f * 21);                           // c: second level
    // 0.71 * 0.71 * 21 = 10.59, just above the floor of 10.5 that half the base size sets. One
    // more level would be held at 10.5.
    EXPECT_FLOAT_EQ(sizes[0], std::fmax(0.71f * 0.71f * 21, 10.5f));  // a: never below half the base
}

// With a smallest size, no part is set smaller, and each part is placed for the size it has:
// a script on a script still clears its base, a fraction's parts still clear the bar.
TEST(FormulaFraction, NoPartBelowTheSmallestSize) {
    // A copy, so the floor does not leak into the plain context that the same trees are compared
    // with.
    FormulaContext floored = context();
    floored.min_size = 12;
    // The exponent of distance_from_distance_modulus and the small fraction of a condition,
    // with a subscript inside a fraction inside a script.
    const char* trees[] = {
        R"j(["^", ["n", "10"], ["g", [["f", ["g", [["i", "m"], ["o", "\u2212"], ["i", "M"]]], ["n", "5"]], ["o", "+"], ["n", "1"]]]])j",
        R"j(["g", [["i", "b"], ["o", "<"], ["n", "1"], ["o", "+"], ["f", ["_", ["i", "R"], ["i", "p"]], ["_", ["i", "R"], ["i", "s"]]]]])j",
        R"j(["q", ["f", ["g", [["n", "2"], ["i", "G"], ["i", "M"]]], ["i", "r"]], ["^", ["i", "x"], ["i", "y"]]])j",
        R"j(["L", "\u2211", ["_", ["i", "i"], ["i", "k"]], ["i", "n"]])j",
        R"j(["g", [["i", "x"], ["t", " (note)"]]])j",
    };
    for (const char* tree : trees)
        for (const bool display : {true, false}) {
            // The starting size of 10 already lies below the floor of 12, so the outermost runs
            // have to be raised as well as the scripts.
            const FormulaBox plain = layout_formula(context(), parse(tree), {10, 10, display});
            const FormulaBox box = layout_formula(floored, parse(tree), {10, 10, display});
            float smallest = 1e9f, plain_smallest = 1e9f;
            for (const FormulaText& t : texts(box)) smallest = std::fmin(smallest, t.run->size);
            for (const FormulaText& t : texts(plain)) plain_smallest = std::fmin(plain_smallest, t.run->size);
            // This includes prose: its factor of 0.94 must not take a run back below 12 after the
            // floor has been applied, which the last tree covers.
            EXPECT_GE(smallest, 12.0f) << tree;
            EXPECT_LT(plain_smallest, 12.0f) << tree;  // the case the smallest size changes
            // Raising sizes must not drop or split a run.
            EXPECT_EQ(texts(box).size(), texts(plain).size()) << tree;
        }
    // A script set at the smallest size is raised for that size: its bottom stays above the
    // middle of its base, as a script of its own size would.
    const FormulaBox sup = layout_formula(floored, parse(R"j(["^", ["i", "x"], ["^", ["i", "y"], ["i", "z"]]])j"), {12, 12, false});
    const std::vector<FormulaText> t = texts(sup);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_FLOAT_EQ(t[1].run->size, 12);
    EXPECT_FLOAT_EQ(t[2].run->size, 12);
    // Without the floor "y" would be set at 0.71 * 12 = 8.52. Both scripts are set at 12, so "z"
    // must rise at least 0.42 * 12 = 5.04 above the baseline of "y", not the smaller amount that
    // fits 8.52.
    EXPECT_LT(baseline_of(t[2]), baseline_of(t[1]) - 0.42f * 12 + tol);
}

TEST(FormulaFraction, GeometryAndBar) {
    const FormulaBox box = lay(R"j(["f", ["i", "x"], ["n", "2"]])j", 21);
    // In display style both parts keep the full size of 21. The wider one sets the width, with
    // 0.12 em = 2.52 added on each side.
    const float W = 2 * 0.12f * 21 + std::fmax(advance("math-it", "x", 21), advance("math", "2", 21));
    EXPECT_NEAR(box.width, W, tol);
    const auto rules = shapes<FormulaRect>(box);
    ASSERT_EQ(rules.size(), 1u);
    // t is the bar's thickness, 1.155, and a the height of the math axis above the baseline, 6.3.
    // The bar is centred on the axis, from -6.88 to -5.72, and stops 0.06 em short of the box at
    // each end.
    const float t = 0.055f * 21, a = 0.3f * 21;
    EXPECT_NEAR(rules[0].min.x, 0.06f * 21, tol);
    EXPECT_NEAR(rules[0].min.y, -a - t / 2, tol);
    EXPECT_NEAR(rules[0].max.x, W - 0.06f * 21, tol);
    EXPECT_NEAR(rules[0].max.y, -a + t / 2, tol);
    const auto runs = texts(box);
    // The gap of 0.16 em = 3.36 is measured from the bar's edge to the numerator's descent, not to
    // its baseline: -(6.3 + 0.58 + 3.36 + 0.42) = -10.66.
    EXPECT_NEAR(baseline_of(runs[0]), -(a + t / 2 + 0.16f * 21 + 0.02f * 21), tol);
    // The denominator mirrors this with its ascent: 3.36 + 0.58 - 6.3 + 15.54 = 13.18 below the
    // baseline.
    EXPECT_NEAR(baseline_of(runs[1]), 0.16f * 21 + t / 2 - a + 0.74f * 21, tol);

    // The integer 0 as third argument removes the bar but leaves the geometry alone. The floating
    // 0.0 further down does not remove it, so the parser must keep the two kinds of number apart.
    const FormulaBox no_bar = lay(R"j(["f", ["i", "x"], ["n", "2"], 0])j", 21);
    EXPECT_TRUE(shapes<FormulaRect>(no_bar).empty());
    EXPECT_FLOAT_EQ(no_bar.ascent, box.ascent);
    EXPECT_FLOAT_EQ(no_bar.descent, box.descent);
    EXPECT_EQ(shapes<FormulaRect>(lay(R"j(["f", ["i", "x"], ["n", "2"], 0.0])j", 21)).size(), 1u);
    // Outside display style the gap is 0.1 em and the rule at least one pixel thick.
    const FormulaBox inline_fraction = lay(R"j(["f", ["i", "x"], ["n", "2"]])j", 10, false);
    EXPECT_NEAR(shapes<FormulaRect>(inline_fraction)[0].max.y - shapes<FormulaRect>(inline_fraction)[0].min.y, 1, tol);
}

TEST(FormulaRoot, SignAndIndex) {
    const FormulaBox box = lay(R"j(["q", ["i", "x"]])j", 21);
    const auto lines = shapes<FormulaPolyline>(box);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 5u);
    // T is the height of the overline, body ascent plus 0.16 em: 0.70 * 21 = 14.7. s is the width
    // of the sign before the body: 13.02. Point 3 is where the rising stroke meets the overline
    // and point 4 is the overline's right end.
    const float T = 0.54f * 21 + 0.16f * 21, s = 0.62f * 21, xw = advance("math-it", "x", 21);
    EXPECT_NEAR(lines[0].points[0].x, 0, tol);
    EXPECT_NEAR(lines[0].points[3].y, -T, tol);
    EXPECT_NEAR(lines[0].points[4].x, s + xw + 0.1f * 21, tol);
    EXPECT_NEAR(lines[0].width, 0.06f * 21, tol);
    EXPECT_NEAR(box.width, s + xw + 0.16f * 21, tol);
    EXPECT_NEAR(box.ascent, T + 0.06f * 21, tol);
    EXPECT_NEAR(texts(box)[0].pos.x, s + 0.05f * 21, tol);

    // An index wider than 0.35 of the sign pushes the sign right by the excess.
    const FormulaBox indexed = lay(R"j(["q", ["i", "x"], ["n", "1000"]])j", 21);
    // The index shrinks twice, each step held at half the base: 21 to 14.91 to 10.59.
    const float index_size = std::fmax(0.71f * std::fmax(0.71f * 21, 10.5f), 10.5f);
    const float U = advance("math", "1000", index_size) - 0.35f * s;
    // Guards the example itself: if "1000" fitted into 0.35 * 13.02 = 4.56, nothing would be
    // pushed and the next check would mean nothing.
    ASSERT_GT(U, 0);
    EXPECT_NEAR(shapes<FormulaPolyline>(indexed)[0].points[0].x, U, tol);
    // The index is drawn before the body, so it is the first text run.
    EXPECT_FLOAT_EQ(texts(indexed)[0].run->size, index_size);
}

TEST(FormulaScripts, SuperscriptOfTheDocument) {
    // c² at 21: the "2" at 14.91, raised by 8.82 and starting 1.26 after the "c".
    const FormulaBox box = lay(R"j(["^", ["i", "c"], ["g", [["n", "2"]]]])j", 21);
    const auto runs = texts(box);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].run->size, 14.91f, tol);
    // 0.42 * 21 = 8.82 upwards, hence the minus sign. The horizontal start of 1.26 is 0.06 em, and
    // 0.04 em = 0.84 is left free after the script.
    EXPECT_NEAR(baseline_of(runs[1]), -8.82f, tol);
    EXPECT_NEAR(runs[1].pos.x - runs[0].run->width, 1.26f, tol);
    EXPECT_NEAR(box.width, runs[0].run->width + 1.26f + runs[1].run->width + 0.04f * 21, tol);
}

TEST(FormulaScripts, PrimeIsSetCloseAtNearlyFullSize) {
    const FormulaBox box = lay(R"j(["^", ["i", "z"], ["r", "′"]])j", 21);
    const auto runs = texts(box);
    ASSERT_EQ(runs.size(), 2u);
    // A prime is set at 0.92 of the size instead of 0.71, starts 0.17 em = 3.57 after its base and
    // is raised by only 0.06 em = 1.26, against 0.42 em for an ordinary exponent.
    EXPECT_NEAR(runs[1].run->size, 19.32f, tol);
    EXPECT_NEAR(runs[1].pos.x - runs[0].run->width, 3.57f, tol);
    EXPECT_NEAR(baseline_of(runs[1]), -1.26f, tol);
    EXPECT_NEAR(box.width, runs[0].run->width + 3.57f + runs[1].run->width, tol);  // nothing added
    EXPECT_FALSE(box.single_char);

    // A prime leading a group keeps the rest of the group as the superscript.
    const FormulaBox rest = lay(R"j(["^", ["i", "z"], ["g", [["r", "″"], ["n", "2"]]]])j", 21);
    const auto rr = texts(rest);
    ASSERT_EQ(rr.size(), 3u);
    // The rest of the group goes back to the ordinary script size and starts 0.02 em = 0.42 after
    // the prime.
    EXPECT_NEAR(rr[2].run->size, 14.91f, tol);
    EXPECT_NEAR(rr[2].pos.x, rr[1].pos.x + rr[1].run->width + 0.02f * 21, tol);
}

TEST(FormulaScripts, SubscriptAndBoth) {
    const FormulaBox sub = lay(R"j(["_", ["r", "log"], ["g", [["n", "10"]]]])j", 21);
    const auto runs = texts(sub);
    // drop = max(0.18 F, descent + 0.06 F, 0.74 S - 0.55 F); "log" descends by 0.22 F.
    const float S = 14.91f;
    // The three candidates are 3.78, 5.88 and 11.03 - 11.55 = -0.52, so the descent of "log"
    // decides and the drop is 5.88.
    EXPECT_NEAR(baseline_of(runs[1]), std::fmax(std::fmax(0.18f * 21, 0.22f * 21 + 0.06f * 21), 0.74f * S - 0.55f * 21), tol);
    EXPECT_NEAR(runs[1].pos.x - runs[0].run->width, 0.02f * 21, tol);

    const FormulaBox both = lay(R"j(["^_", ["i", "R"], ["g", [["o", "⋆"]]], ["g", [["n", "2"]]]])j", 21);
    const auto b = texts(both);
    ASSERT_EQ(b.size(), 3u);
    // The tree lists the subscript first, but the superscript is drawn first. The indices below
    // depend on this order.
    ASSERT_EQ(b[1].run->text, "2");
    const float sup_bottom = -baseline_of(b[1]) - 0.02f * S;  // above the baseline
    const float sub_top = baseline_of(b[2]) - 0.54f * S;       // "⋆" is not tall
    // sup_bottom counts upwards and sub_top downwards from the baseline, so their sum is the clear
    // space between the scripts. It must be at least 2.52.
    EXPECT_GE(sup_bottom + sub_top, 0.12f * 21);
    EXPECT_NEAR(baseline_of(b[2]), 0.25f * 21, tol);  // with both, the drop is at least 0.25 F

    // Tall scripts: the subscript drops until 0.12 F separate it from the superscript.
    const char* frac = R"j(["f", ["n", "1"], ["n", "2"]])j";
    // The script size together with the base of 21, outside display style: the style the scripts
    // get inside the "^_" node. The base matters because it sets the floor of 10.5 for the
    // fractions' parts.
    const FormulaStyle script{S, 21, false};
    const FormulaBox sp = layout_formula(context(), parse(frac), script);
    const FormulaBox sb = layout_formula(context(), parse(frac), script);
    // The rise is the largest of 8.82, 11.34 - 6.3 = 5.04 and the script's descent plus 5.25. The
    // last one wins as soon as the script descends by more than 3.57, which keeps a tall
    // superscript off the baseline.
    const float u = std::fmax(std::fmax(0.42f * 21, 0.54f * 21 - 0.3f * 21), sp.descent + 0.25f * 21);
    const FormulaBox tall = lay(std::string(R"j(["^_", ["i", "x"], )j") + frac + ", " + frac + "]", 21);
    const auto rule = shapes<FormulaRect>(tall);
    ASSERT_EQ(rule.size(), 2u);
    // A fraction's bar lies on its own math axis, 0.3 * S above its baseline, so the middle of
    // each bar gives away where that script was placed.
    const float sup_axis = (rule[0].min.y + rule[0].max.y) / 2, sub_axis = (rule[1].min.y + rule[1].max.y) / 2;
    EXPECT_NEAR(sup_axis, -u - 0.3f * S, tol);
    // Adding 0.3 * S to the axis gives the subscript's baseline, and subtracting its ascent gives
    // its top. The second bracket is the bottom of the superscript, so the difference is the gap
    // of 2.52.
    EXPECT_NEAR((sub_axis + 0.3f * S - sb.ascent) - (-u + sp.descent), 0.12f * 21, tol);
}

// ---- delimiters, big operators, accents, matrices ---------------------------------------------

TEST(FormulaDelimiters, GlyphsForShortBodiesArcsForTallOnes) {
    const FormulaBox plain = lay(R"j(["d", "(", ")", ["i", "x"]])j", 21);
    EXPECT_TRUE(shapes<FormulaPolyline>(plain).empty());
    const auto runs = texts(plain);
    ASSERT_EQ(runs.size(), 3u);
    // Round a short body the brackets are ordinary glyphs, separated from it by 0.04 em = 0.84.
    EXPECT_NEAR(runs[1].pos.x - runs[0].run->width, 0.04f * 21, tol);

    const FormulaBox tall = lay(R"j(["d", "(", ")", ["f", ["i", "a"], ["i", "b"]]])j", 21);
    const FormulaBox body = lay(R"j(["f", ["i", "a"], ["i", "b"]])j", 21);
    const auto arcs = shapes<FormulaPolyline>(tall);
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(arcs[0].points.size(), 17u);
    // The arc covers at least the extents of tall text, 0.74 em above and 0.22 em below, and
    // passes the body by 0.08 em at both ends.
    EXPECT_NEAR(arcs[0].points.front().y, -(std::fmax(body.ascent, 0.74f * 21) + 0.08f * 21), tol);
    EXPECT_NEAR(arcs[0].points.back().y, std::fmax(body.descent, 0.22f * 21) + 0.08f * 21, tol);
    EXPECT_NEAR(arcs[0].points[8].x, 0.25f * 0.45f * 21, tol);  // the bulge of "(" at the middle
    // The closing bracket is the mirror image: 0.75 of its width of 9.45, where the opening one
    // has 0.25. The bracketed sum is its left edge: the opening bracket, a gap of 0.1 em, the body
    // and another gap.
    EXPECT_NEAR(arcs[1].points[8].x - (0.45f * 21 + 0.1f * 21 + body.width + 0.1f * 21), 0.75f * 0.45f * 21, tol);
    EXPECT_NEAR(tall.width, 2 * 0.45f * 21 + 2 * 0.1f * 21 + body.width, tol);
    EXPECT_NEAR(arcs[0].width, std::fmax(0.075f * 21, 1.3f), tol);

    const FormulaBox open_less = lay(R"j(["d", "", ")", ["i", "x"]])j", 21);
    // An empty opening delimiter still reserves 0.05 em, so with the usual gap the body starts at
    // 1.05 + 0.84 = 1.89.
    EXPECT_NEAR(texts(open_less)[0].pos.x, 0.05f * 21 + 0.04f * 21, tol);

    // Outside the drawn set the glyphs stay, however tall; angle brackets are drawn.
    EXPECT_TRUE(shapes<FormulaPolyline>(lay(R"j(["d", "<", ">", ["f", ["i", "a"], ["i", "b"]]])j", 21)).empty());
    EXPECT_EQ(shapes<FormulaPolyline>(lay(R"j(["d", "⟨", "⟩", ["f", ["i", "a"], ["i", "b"]]])j", 21)).size(), 2u);
}

TEST(FormulaDelimiters, DrawnShapes) {
    const FormulaContext ctx = context();
    const float F = 20, w = 0.45f * F;
    struct Case {
        const char* text;
        std::size_t lines, points;
        FormulaPoint first;
    };
    // Called with 30 above and 10 below, each shape starts at its top, y = -30. Its x is a
    // fraction of the width w = 9; mirrored pairs add up to w, such as 7.2 for "[" and 1.8 for
    // "]". The column points counts those of the first line only, as "‖" has two lines.
    const Case cases[] = {
        {"[", 1, 4, {0.8f * w, -30}}, {"]", 1, 4, {0.2f * w, -30}},   {"⌈", 1, 3, {0.8f * w, -30}},
        {"⌊", 1, 3, {0.35f * w, -30}}, {"⌉", 1, 3, {0.2f * w, -30}},  {"⌋", 1, 3, {0.65f * w, -30}},
        {"‖", 2, 2, {0.35f * w, -30}}, {"|", 1, 2, {0.5f * w, -30}},  {"⟨", 1, 3, {0.8f * w, -30}},
        {"{", 1, 49, {0.82f * w, -30}}, {"}", 1, 49, {0.18f * w, -30}},
    };
    for (const Case& c : cases) {
        const FormulaBox box = stretch_delimiter(ctx, c.text, 30, 10, F);
        const auto lines = shapes<FormulaPolyline>(box);
        ASSERT_EQ(lines.size(), c.lines) << c.text;
        EXPECT_EQ(lines[0].points.size(), c.points) << c.text;
        EXPECT_NEAR(lines[0].points[0].x, c.first.x, tol) << c.text;
        EXPECT_NEAR(lines[0].points[0].y, c.first.y, tol) << c.text;
        EXPECT_FLOAT_EQ(box.width, w);
        EXPECT_FLOAT_EQ(box.ascent, 30);
        EXPECT_FLOAT_EQ(box.descent, 10);
    }
    // The brace's tip points left at 0.08 w at the middle; the angle's point is there too.
    const auto brace = shapes<FormulaPolyline>(stretch_delimiter(ctx, "{", 30, 10, F))[0].points;
    EXPECT_NEAR(brace[24].x, 0.08f * w, tol);
    // Halfway between the top at -30 and the bottom at 10. Point 24 is the middle one of the
    // brace's 49, as point 1 is for the angle's three.
    EXPECT_NEAR(brace[24].y, -10, tol);
    EXPECT_NEAR(shapes<FormulaPolyline>(stretch_delimiter(ctx, "⟩", 30, 10, F))[0].points[1].y, -10, tol);
    EXPECT_EQ(texts(stretch_delimiter(ctx, "<", 30, 10, F)).size(), 1u);
}

TEST(FormulaBigOperator, IntegralOfTheDocument) {
    const FormulaBox box = lay(R"j(["L", "∫", ["g", [["n", "0"]]], ["g", [["i", "z"]]]])j", 21);
    const auto runs = texts(box);
    ASSERT_EQ(runs.size(), 3u);
    // The integral sign is set at 1.75 times the size.
    EXPECT_NEAR(runs[0].run->size, 36.75f, tol);
    EXPECT_NEAR(runs[1].run->size, 14.91f, tol);  // upper limit first
    EXPECT_EQ(runs[1].run->text, "z");
    EXPECT_EQ(runs[2].run->text, "0");
    // The lower limit is tucked 0.18 em = 3.78 under the right end of the sign, while the upper
    // one starts at its full width.
    EXPECT_NEAR(runs[0].run->width - runs[2].pos.x, 3.78f, tol);
    EXPECT_NEAR(runs[1].pos.x, runs[0].run->width, tol);
    // The sign is centred on the math axis: its nominal box is moved by (A - D)/2 - 0.3 F.
    const float A = 0.93f * 36.75f, D = 0.26f * 36.75f, dy = (A - D) / 2 - 0.3f * 21;
    // With these numbers 34.18 - 9.56 is halved to 12.31, less 6.3 gives 6.01: the sign moves down
    // by that much, and its limits are placed beside it.
    EXPECT_NEAR(baseline_of(runs[0]), dy, tol);
    EXPECT_GE(box.ascent, A - dy - tol);
}

TEST(FormulaBigOperator, StackedOrAtTheSide) {
    const char* sum = R"j(["L", "∑", ["i", "k"], ["i", "n"]])j";
    const FormulaBox display = lay(sum, 21, true);
    const auto d = texts(display);
    EXPECT_NEAR(d[0].run->size, 1.45f * 21, tol);
    EXPECT_LT(baseline_of(d[1]), baseline_of(d[0]) - 10);  // upper limit above the sign
    EXPECT_GT(baseline_of(d[2]), 10);                      // lower limit below it

    const FormulaBox in_fraction = lay(R"j(["f", ["L", "∑", ["i", "k"], ["i", "n"]], ["n", "2"]])j", 21, false);
    const auto f = texts(in_fraction);
    // Outside display style the sign grows by only 1.1, from the numerator's own size of 14.91 to
    // 16.40, and the limits stand to its right with a gap of 0.04 em = 0.60.
    EXPECT_NEAR(f[0].run->size, 1.1f * 14.91f, tol);
    EXPECT_NEAR(f[1].pos.x - f[0].pos.x, f[0].run->width + 0.04f * 14.91f, tol);

    const FormulaBox lim = lay(R"j(["L", "lim", ["i", "x"], null])j", 21, false);
    const auto l = texts(lim);
    // "lim" is a word and keeps the plain size. Its upper limit is null and draws nothing, so run
    // 1 is the lower one.
    EXPECT_FLOAT_EQ(l[0].run->size, 21);
    EXPECT_GT(baseline_of(l[1]), 0.5f);  // stacked below in any style

    // A script put on a big operator becomes its limit, so both spellings of the same integral
    // must give the same box.
    const FormulaBox via_scripts = lay(R"j(["^", ["L", "∫", null, null], ["i", "b"]])j", 21);
    const FormulaBox direct = lay(R"j(["L", "∫", null, ["i", "b"]])j", 21);
    EXPECT_FLOAT_EQ(via_scripts.width, direct.width);
    EXPECT_FLOAT_EQ(via_scripts.ascent, direct.ascent);
    EXPECT_FLOAT_EQ(texts(via_scripts)[1].pos.y, texts(direct)[1].pos.y);
}

TEST(FormulaAccent, BarOfTheDocumentAndTheOthers) {
    const float F = 21;
    const FormulaBox group = lay(R"j(["a", "bar", ["g", [["i", "v"]]]])j", F);
    const auto bar = shapes<FormulaRect>(group);
    ASSERT_EQ(bar.size(), 1u);
    const float vw = advance("math-it", "v", F), T = 0.54f * F + 0.1f * F;
    // Y grows downwards, so max.y is the bar's lower edge. It clears the letter by 0.1 em: 0.64 *
    // 21 = 13.44.
    EXPECT_NEAR(bar[0].max.y, -T, tol);
    EXPECT_NEAR(bar[0].max.y - bar[0].min.y, std::fmax(0.05f * F, 1), tol);
    EXPECT_NEAR((bar[0].min.x + bar[0].max.x) / 2, vw / 2, tol);
    EXPECT_NEAR(group.width, vw, tol);
    EXPECT_NEAR(group.ascent, T + 0.22f * F, tol);
    const auto skewed = shapes<FormulaRect>(lay(R"j(["a", "bar", ["i", "v"]])j", F));
    // A single italic letter gets its accent shifted right by 0.08 em = 1.68 to follow its slant.
    // The group around the same letter in the first tree prevents that, so its bar stays centred.
    EXPECT_NEAR(skewed[0].min.x - bar[0].min.x, 0.08f * F, tol);

    EXPECT_EQ(shapes<FormulaPolyline>(lay(R"j(["a", "hat", ["i", "x"]])j", F))[0].points.size(), 3u);
    EXPECT_EQ(shapes<FormulaPolyline>(lay(R"j(["a", "vec", ["i", "x"]])j", F)).size(), 2u);
    EXPECT_EQ(shapes<FormulaDot>(lay(R"j(["a", "dot", ["i", "x"]])j", F)).size(), 1u);
    EXPECT_EQ(shapes<FormulaDot>(lay(R"j(["a", "ddot", ["i", "x"]])j", F)).size(), 2u);
    EXPECT_EQ(shapes<FormulaRing>(lay(R"j(["a", "ring", ["i", "x"]])j", F)).size(), 1u);
    const auto wave = shapes<FormulaPolyline>(lay(R"j(["a", "squiggle", ["i", "x"]])j", F));
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_EQ(wave[0].points.size(), 13u);
    EXPECT_LT(wave[0].points[3].y, wave[0].points[0].y);  // first hump upwards
}

TEST(FormulaMatrix, CellsColumnsAndDelimiters) {
    const float F = 20;
    // The second row has one cell fewer than the first. The missing cell counts for nothing, so
    // "333" sets the width of the first column and "22" that of the second.
    const FormulaBox m = lay(R"j(["m", [[["n", "1"], ["n", "22"]], [["n", "333"]]], "(", ")"])j", F);
    const auto runs = texts(m);
    ASSERT_EQ(runs.size(), 3u);
    const float w1 = advance("math", "333", F), w2 = advance("math", "22", F);
    // The bracket's width of 9 and a gap of 0.18 em = 3.6: the cells start at 12.6.
    const float block_x = 0.45f * F + 0.18f * F;
    EXPECT_NEAR(runs[0].pos.x, block_x + (w1 - advance("math", "1", F)) / 2, tol);  // centred
    EXPECT_NEAR(runs[1].pos.x, block_x + w1 + 0.8f * F, tol);
    EXPECT_NEAR(m.width, 2 * (0.45f * F + 0.18f * F) + w1 + 0.8f * F + w2, tol);
    EXPECT_EQ(shapes<FormulaPolyline>(m).size(), 2u);

    const FormulaBox left = lay(R"j(["m", [[["n", "1"]], [["n", "333"]]], "", "", "l"])j", F);
    // Empty delimiters in a matrix reserve no space, unlike the empty side of a "d" node, so the
    // first cell starts at 0.
    EXPECT_NEAR(texts(left)[0].pos.x, 0, tol);
    EXPECT_TRUE(shapes<FormulaPolyline>(left).empty());
    // Each letter aligns one column. With "rl" the gap between the two columns is a full em, 20,
    // instead of the usual 0.8 em.
    const FormulaBox rl = lay(R"j(["m", [[["n", "1"], ["n", "2"]], [["n", "333"], ["n", "4444"]]], "", "", "rl"])j", F);
    const auto r = texts(rl);
    EXPECT_NEAR(r[0].pos.x, w1 - advance("math", "1", F), tol);  // right-aligned even column
    EXPECT_NEAR(r[1].pos.x, w1 + F, tol);                       // left-aligned odd column

    const FormulaBox empty = lay(R"j(["m", [], "(", ")"])j", F);
    // Without rows the box keeps a small height of 7.2 above and 1.2 below the baseline, so the
    // brackets can still be drawn.
    EXPECT_NEAR(empty.ascent, 0.3f * F + 0.06f * F, tol);
    EXPECT_NEAR(empty.descent, 0.06f * F, tol);
    EXPECT_EQ(shapes<FormulaPolyline>(empty).size(), 2u);
}

// ---- the off-screen check ----------------------------------------------------------------------

TEST(CheckFormula, MessagesAndExtents) {
    auto check = [](std::string_view tree, float size) { return check_formula(fonts(), parse(tree), size); };
    // The message gives width x ascent+descent. The texts are compared in full, so changing their
    // wording means changing these lines.
    EXPECT_EQ(check(R"j(["g", []])j", 21).error(), "empty or not finite: 0 x 0+0");
    EXPECT_EQ(check(R"j(["q"])j", 21).error(), "unknown node q with 0 arguments");
    EXPECT_EQ(check(R"j(["s", -1])j", 21).error(), "empty or not finite: -21 x 0+0");
    // A positive width is enough to pass: a lone space has no height and is still accepted.
    const auto space = check(R"j(["g", [["s", 1.0]]])j", 17);
    ASSERT_TRUE(space.has_value());
    EXPECT_FLOAT_EQ(space->width, 17);
    EXPECT_EQ(space->ascent, 0);
    EXPECT_EQ(space->descent, 0);
    // 1e38 is a valid number in the tree, but 21 times it exceeds the largest float, so the width
    // becomes infinite and the check has to catch that.
    EXPECT_EQ(check(R"j(["s", 1e38])j", 21).error(), "empty or not finite: inf x 0+0");
}

TEST(CheckFormula, EveryTreeOfTheDisplayDocument) {
    std::size_t formulas = 0, conditions = 0;
    for (const auto& [key, cap] : model_doc().caps) {
        // A model without a formula ends the test here, as the tree is dereferenced on the next
        // line.
        ASSERT_TRUE(cap.math.has_value()) << key;
        const auto math = check_formula(fonts(), *cap.math, 21);
        EXPECT_TRUE(math.has_value()) << key << ": " << (math ? "" : math.error());
        ++formulas;
        for (const auto& tree : cap.cond_math) {
            // A condition may have no tree, or a null one. These are skipped and don't count
            // towards the total below.
            if (!tree || tree->is_null()) continue;
            const auto cond = check_formula(fonts(), *tree, 15.5f);
            EXPECT_TRUE(cond.has_value()) << key << " (condition): " << (cond ? "" : cond.error());
            ++conditions;
        }
    }
    // The totals make sure the loop really saw the document: with an empty one all the checks
    // above would pass. They change whenever a formula or condition is added or removed.
    EXPECT_EQ(formulas, 67u);
    EXPECT_EQ(conditions, 123u);
}

}  // namespace
}  // namespace vel::desk

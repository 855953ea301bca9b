// The baked font atlas: typed scripts have every glyph DejaVu has, the baked glyphs are
// those ImGui's builder makes from the same face, and the packed pixels unpack to the
// glyphs the records point at.
#include "math/baked_atlas.hpp"
#include "math/math.hpp"

#include <gtest/gtest.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace vel::desk {
namespace {

const ImFontAtlas& fonts() {
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas;
        install_fonts(*a);
        return a;
    }();
    return *atlas;
}

TEST(BakedAtlas, TypedTextHasEveryGlyphDejaVuSansHas) {
    const std::string_view sans = face_data("sans");
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(sans.data()), 0));
    const ImFont* typed[] = {family_font(fonts(), "proportional", 14.5f), family_font(fonts(), "proportional", 12.0f),
                             family_font(fonts(), "italic", 14.5f)};
    std::size_t checked = 0;
    for (auto [first, last] : font_set::typed_ranges)
        for (char32_t c = first; c <= last; ++c) {
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) continue;
            ++checked;
            for (const ImFont* font : typed)
                EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << font->GetDebugName() << " " << font->FontSize << " U+" << std::hex << int(c);
        }
    EXPECT_GT(checked, 2500u);
    // The question of a person who writes Russian, Greek and mathematics.
    for (char32_t c : std::u32string_view(U"звезда Ω ≤ ∞ ü ☀ ⟶ ⨁ ẞ ǅ"))
        EXPECT_NE(typed[0]->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << std::hex << int(c);
}

TEST(BakedAtlas, GlyphsAreThoseImGuiBuildsFromTheFace) {
    ImFontAtlas lone;
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = 2;  // as the interface sizes are baked
    static const ImWchar cyrillic[] = {0x0410, 0x044F, 0};
    const std::string_view sans = face_data("sans");
    const ImFont* runtime = lone.AddFontFromMemoryTTF(const_cast<char*>(sans.data()), static_cast<int>(sans.size()),
                                                      14.5f, &cfg, cyrillic);
    lone.Build();
    const ImFont* baked = family_font(fonts(), "proportional", 14.5f);
    EXPECT_FLOAT_EQ(baked->Ascent, runtime->Ascent);
    EXPECT_FLOAT_EQ(baked->Descent, runtime->Descent);
    for (ImWchar c = 0x0410; c <= 0x044F; ++c) {
        const ImFontGlyph* a = baked->FindGlyphNoFallback(c);
        const ImFontGlyph* b = runtime->FindGlyphNoFallback(c);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::tie(a->AdvanceX, a->X0, a->Y0, a->X1, a->Y1), std::tie(b->AdvanceX, b->X0, b->Y0, b->X1, b->Y1))
            << std::hex << int(c);
    }
}

TEST(BakedAtlas, PackedCoverageRoundTrips) {
    std::vector<unsigned char> pixels(300, 0);                     // runs of 128 zeros and a remainder
    for (int i = 0; i < 200; ++i) pixels.push_back(static_cast<unsigned char>(1 + i % 255));  // literal runs of 128
    pixels.push_back(0);
    pixels.push_back(255);
    const std::string packed = pack_coverage(pixels);
    std::vector<unsigned char> out(pixels.size());
    ASSERT_TRUE(unpack_coverage(packed, out));
    EXPECT_EQ(out, pixels);
    // A packed text that does not fill its strip exactly, or stops inside a literal run.
    std::vector<unsigned char> longer(pixels.size() + 1);
    EXPECT_FALSE(unpack_coverage(packed, longer));
    std::vector<unsigned char> shorter(pixels.size() - 1);
    EXPECT_FALSE(unpack_coverage(packed, shorter));
    EXPECT_FALSE(unpack_coverage(packed.substr(0, packed.size() - 1), out));
}

TEST(BakedAtlas, PixelsHoldTheGlyphsTheRecordsPointAt) {
    const BakedAtlas& baked = baked_atlas();
    std::vector<unsigned char> all(std::size_t{baked.width} * baked.height);
    std::vector<unsigned char> strip;
    std::size_t rows = 0;
    for (std::size_t i = 0; i * baked.strip_rows < baked.height; ++i) {
        ASSERT_TRUE(unpack_atlas_strip(baked, i, strip)) << i;
        std::copy(strip.begin(), strip.end(), all.begin() + static_cast<std::ptrdiff_t>(rows * baked.width));
        rows += strip.size() / baked.width;
    }
    EXPECT_EQ(rows, baked.height);
    EXPECT_FALSE(unpack_atlas_strip(baked, baked.strip_offsets.size(), strip));
    auto at = [&](float u, float v) {
        const auto x = static_cast<std::size_t>(u * static_cast<float>(baked.width));
        const auto y = static_cast<std::size_t>(v * static_cast<float>(baked.height));
        return all[y * baked.width + x];
    };
    EXPECT_EQ(at(baked.white_u, baked.white_v), 255);
    // Every visible glyph of a font has ink inside its rectangle, and none outside the atlas.
    for (const char* family : {"proportional", "italic", "math-it"}) {
        const ImFont* font = family_font(fonts(), family, 14.5f);
        for (ImWchar c : {ImWchar('A'), ImWchar(0x03A9), ImWchar('g')}) {
            const ImFontGlyph* g = font->FindGlyphNoFallback(c);
            ASSERT_NE(g, nullptr);
            ASSERT_LE(g->U1, 1.0f);
            ASSERT_LE(g->V1, 1.0f);
            int ink = 0;
            for (float v = g->V0; v < g->V1; v += 1.0f / static_cast<float>(baked.height))
                for (float u = g->U0; u < g->U1; u += 1.0f / static_cast<float>(baked.width)) ink += at(u, v) > 128;
            EXPECT_GT(ink, 5) << family << " U+" << std::hex << int(c);
        }
    }
}

TEST(BakedAtlas, InstallingMarksTheAtlasBuiltWithoutPixels) {
    ImFontAtlas atlas;
    install_fonts(atlas);
    EXPECT_TRUE(atlas.IsBuilt());
    EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr);
    EXPECT_EQ(atlas.TexPixelsRGBA32, nullptr);
    EXPECT_EQ(atlas.TexWidth, static_cast<int>(baked_atlas().width));
    EXPECT_EQ(atlas.Fonts.Size, static_cast<int>(baked_atlas().fonts.size()));
    // A character no font holds is drawn as the fallback, a question mark.
    const ImFont* font = family_font(atlas, "bold", 22);
    EXPECT_EQ(font->FindGlyph(0x4E00)->Codepoint, static_cast<unsigned>('?'));
}

}  // namespace
}  // namespace vel::desk

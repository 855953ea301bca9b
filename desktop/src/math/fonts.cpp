// The interface fonts: six DejaVu faces compiled into the program (the figure rasteriser
// draws with them), and the ImGui fonts of the window read back from the atlas the build
// baked from them and from DejaVu Sans Oblique (baked_atlas.hpp).
//
// ImGui has no font families of its own. A family here is an ImFont whose faces were merged
// in family order (ImGui keeps the glyph of the first face that has it) and whose config
// carries the family's name; family_font finds it again by that name.
#include "math/math.hpp"

#include "math/baked_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vel::desk {

// Generated from the installed DejaVu fonts at build time.
std::string_view font_sans();
std::string_view font_bold();
std::string_view font_mono();
std::string_view font_serif();
std::string_view font_serif_it();
std::string_view font_serif_bf();

namespace {

std::string_view config_name(const ImFont& font) {
    if (font.ConfigData == nullptr) return {};
    return {font.ConfigData->Name, ::strnlen(font.ConfigData->Name, sizeof font.ConfigData->Name)};
}

}  // namespace

std::span<const FontFace> embedded_faces() {
    static const FontFace faces[] = {
        {"sans", font_sans()},   {"bold", font_bold()},         {"mono", font_mono()},
        {"serif", font_serif()}, {"serif-it", font_serif_it()}, {"serif-bf", font_serif_bf()},
    };
    return faces;
}

std::string_view face_data(std::string_view key) {
    for (const FontFace& face : embedded_faces())
        if (face.key == key) return face.data;
    return {};
}

std::vector<std::string_view> family_faces(std::string_view name) {
    std::vector<std::string_view> faces;
    for (const font_set::Family& family : font_set::families)
        if (family.name == name)
            for (std::string_view key : family.faces)
                if (!key.empty()) faces.push_back(key);
    return faces;
}

void install_fonts(ImFontAtlas& atlas) {
    // Rebuilt from nothing every time, so a second call gives the same fonts as the first.
    const BakedAtlas& baked = baked_atlas();
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    // Every config first: fonts point into the vector, which must not move after.
    atlas.ConfigData.reserve(static_cast<int>(baked.fonts.size()));
    for (const BakedFont& font : baked.fonts) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;  // no font file: the glyphs are baked
        cfg.SizePixels = font.size;
        std::snprintf(cfg.Name, sizeof cfg.Name, "%.*s", static_cast<int>(font.family.size()), font.family.data());
        atlas.ConfigData.push_back(cfg);
    }
    for (std::size_t i = 0; i < baked.fonts.size(); ++i) {
        const BakedFont& source = baked.fonts[i];
        ImFont* font = IM_NEW(ImFont)();
        atlas.Fonts.push_back(font);
        ImFontConfig& cfg = atlas.ConfigData[static_cast<int>(i)];
        cfg.DstFont = font;
        font->ContainerAtlas = &atlas;
        font->ConfigData = &cfg;
        font->ConfigDataCount = 1;
        font->FontSize = source.size;
        font->Ascent = source.ascent;
        font->Descent = source.descent;
        font->FallbackChar = source.fallback_char;
        font->EllipsisChar = source.ellipsis_char;
        font->DotChar = source.dot_char;
        // One more for the tab glyph that BuildLookupTable adds, so the vector never regrows.
        font->Glyphs.reserve(static_cast<int>(source.glyph_count) + 1);
        font->Glyphs.resize(static_cast<int>(source.glyph_count));
        for (std::uint32_t k = 0; k < source.glyph_count; ++k) {
            const BakedGlyph g = baked_glyph(baked, source.first_glyph + k);
            ImFontGlyph& out = font->Glyphs[static_cast<int>(k)];
            out.Colored = 0;
            out.Visible = g.visible;
            out.Codepoint = g.codepoint;
            out.AdvanceX = g.advance_x;
            out.X0 = g.x0;
            out.Y0 = g.y0;
            out.X1 = g.x1;
            out.Y1 = g.y1;
            out.U0 = g.u0;
            out.V0 = g.v0;
            out.U1 = g.u1;
            out.V1 = g.v1;
        }
        font->BuildLookupTable();
    }
    atlas.TexWidth = static_cast<int>(baked.width);
    atlas.TexHeight = static_cast<int>(baked.height);
    atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(baked.width), 1.0f / static_cast<float>(baked.height));
    atlas.TexUvWhitePixel = ImVec2(baked.white_u, baked.white_v);
    for (std::size_t i = 0; i < std::size(atlas.TexUvLines) && 4 * i + 3 < baked.lines.size(); ++i)
        atlas.TexUvLines[i] = ImVec4(baked.lines[4 * i], baked.lines[4 * i + 1], baked.lines[4 * i + 2], baked.lines[4 * i + 3]);
    // The pixels stay in the program until the window uploads them (unpack_atlas_strip):
    // the atlas itself holds none.
    atlas.TexReady = true;
}

bool unpack_atlas_strip(const BakedAtlas& atlas, std::size_t strip, std::vector<unsigned char>& out) {
    if (strip + 1 >= atlas.strip_offsets.size()) return false;
    const std::size_t first_row = strip * atlas.strip_rows;
    if (first_row >= atlas.height) return false;
    const std::size_t rows = std::min<std::size_t>(atlas.strip_rows, atlas.height - first_row);
    out.resize(rows * atlas.width);
    const std::uint32_t begin = atlas.strip_offsets[strip];
    const std::uint32_t end = atlas.strip_offsets[strip + 1];
    if (begin > end || end > atlas.pixels.size()) return false;
    return unpack_coverage(atlas.pixels.substr(begin, end - begin), out);
}

void release_baked_atlas_pages(const BakedAtlas& atlas) {
#if defined(__linux__)
    // The data is read-only and file-backed: dropping its pages costs nothing but a read
    // from the file should anything look at it again.
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    for (std::string_view bytes : {atlas.glyphs, atlas.pixels}) {
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
        const std::uintptr_t first = (begin + static_cast<std::uintptr_t>(page) - 1) & ~(static_cast<std::uintptr_t>(page) - 1);
        const std::uintptr_t last = (begin + bytes.size()) & ~(static_cast<std::uintptr_t>(page) - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
#else
    (void)atlas;
#endif
}

void install_fonts(ImGuiContext& context) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&context);
    install_fonts(*ImGui::GetIO().Fonts);
    ImGui::SetCurrentContext(previous);
}

ImFont* family_font(const ImFontAtlas& atlas, std::string_view family, float size) {
    ImFont* best = nullptr;
    for (ImFont* font : atlas.Fonts) {
        if (config_name(*font) != family) continue;
        if (best == nullptr) {
            best = font;
            continue;
        }
        const float gap = std::fabs(font->FontSize - size);
        const float best_gap = std::fabs(best->FontSize - size);
        if (gap < best_gap || (gap == best_gap && font->FontSize > best->FontSize)) best = font;
    }
    return best;
}

}  // namespace vel::desk

// The interface's font atlas as the build baked it: every family and size of font_set.hpp
// rasterised by ImGui's own atlas builder from the DejaVu files, kept in the program as
// glyph records and 8-bit coverage pixels. Start-up reads it back instead of rasterising
// some sixty thousand glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk {

// One glyph exactly as ImGui's builder left it in its font.
struct BakedGlyph {
    std::uint32_t codepoint = 0;
    std::uint32_t visible = 0;
    float advance_x = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// One font of the atlas: a family at one size, its faces merged.
struct BakedFont {
    std::string_view family;
    float size = 0;
    float ascent = 0;
    float descent = 0;
    std::uint32_t first_glyph = 0;
    std::uint32_t glyph_count = 0;
    std::uint16_t fallback_char = 0;  // drawn for a character the font lacks
    std::uint16_t ellipsis_char = 0;
    std::uint16_t dot_char = 0;
};

// The texture is cut into strips of strip_rows rows, each packed on its own (see
// pack_coverage), so that it can be unpacked and uploaded a strip at a time.
struct BakedAtlas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float white_u = 0, white_v = 0;    // a white pixel's texture coordinates
    std::span<const float> lines;      // ImGui's baked line coordinates, four per width
    std::span<const BakedFont> fonts;  // in family order, then by size
    std::string_view glyphs;           // BakedGlyph records, byte for byte
    std::uint32_t strip_rows = 0;
    std::span<const std::uint32_t> strip_offsets;  // into pixels, one more than strips
    std::string_view pixels;                       // packed coverage
};

// Defined by the file the build generates.
const BakedAtlas& baked_atlas();

inline BakedGlyph baked_glyph(const BakedAtlas& atlas, std::size_t i) {
    BakedGlyph g;
    std::memcpy(&g, atlas.glyphs.data() + i * sizeof g, sizeof g);
    return g;
}

// Coverage pixels packed as runs: a byte n below 128 stands for n + 1 zeros; a byte n from
// 128 on is followed by n - 127 pixels as they are. Glyph atlases are half empty, and this
// unpacks at memory speed.
inline std::string pack_coverage(std::span<const unsigned char> pixels) {
    std::string out;
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t j = i;
        const bool zeros = pixels[i] == 0;
        while (j < pixels.size() && j - i < 128 && (pixels[j] == 0) == zeros) ++j;
        const std::size_t n = j - i;
        if (zeros) {
            out += static_cast<char>(n - 1);
        } else {
            out += static_cast<char>(127 + n);
            out.append(reinterpret_cast<const char*>(pixels.data() + i), n);
        }
        i = j;
    }
    return out;
}

// Unpacks into `out`; false when the packed text is damaged or does not fill `out` exactly.
inline bool unpack_coverage(std::string_view packed, std::span<unsigned char> out) {
    std::size_t o = 0;
    for (std::size_t k = 0; k < packed.size();) {
        const unsigned n = static_cast<unsigned char>(packed[k++]);
        if (n < 128) {
            if (out.size() - o < n + 1) return false;
            std::memset(out.data() + o, 0, n + 1);
            o += n + 1;
        } else {
            const std::size_t len = n - 127;
            if (out.size() - o < len || packed.size() - k < len) return false;
            std::memcpy(out.data() + o, packed.data() + k, len);
            o += len;
            k += len;
        }
    }
    return o == out.size();
}

// The rows of one strip, unpacked into `out` (resized to the strip); false when damaged.
bool unpack_atlas_strip(const BakedAtlas& atlas, std::size_t strip, std::vector<unsigned char>& out);

// Hands the pages of the baked data back to the system once they have been read into the
// fonts and the texture: they are file-backed and come back from the file if read again.
void release_baked_atlas_pages(const BakedAtlas& atlas);

}  // namespace vel::desk

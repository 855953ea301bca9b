// Bakes the interface's font atlas when the program is built, so that start-up reads glyph
// records and coverage pixels instead of rasterising some sixty thousand glyphs.
//
// usage: atlas_bake OUTPUT.cpp DISPLAY.json CATALOGUE.json KEY=FONT.ttf...
//
// Every family and size of font_set.hpp goes through ImGui's own atlas builder (the same
// stb_truetype rasteriser the program used to run at start-up), with the faces merged in
// family order; OUTPUT.cpp defines baked_atlas() with the result. The characters are the
// ranges of font_set.hpp and every character of the two documents the window shows and of
// its own texts.
#include "json/utf8.hpp"
#include "math/baked_atlas.hpp"
#include "math/font_set.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vel::desk;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "atlas_bake: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

void add_text(std::set<char32_t>& points, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (auto c = vel::decode_utf8(text, i)) {
            points.insert(*c);
            continue;
        }
        ++i;  // a stray byte stands for no character
    }
}

// JSON escapes "\uXXXX" in the documents stand for their characters too.
void add_escapes(std::set<char32_t>& points, std::string_view text) {
    for (std::size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
        if (at + 6 > text.size()) break;
        char32_t c = 0;
        bool ok = true;
        for (std::size_t k = at + 2; k < at + 6 && ok; ++k) {
            const char h = text[k];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            ok = digit >= 0;
            c = c * 16 + static_cast<char32_t>(digit);
        }
        if (ok) points.insert(c);
    }
}

// A zero-terminated ImGui range list. ImWchar is 16 bits: characters beyond the first plane
// cannot be baked. Controls are never drawn.
std::vector<ImWchar> range_list(std::span<const std::pair<char32_t, char32_t>> ranges,
                                const std::vector<std::string>& documents) {
    std::set<char32_t> points;
    for (auto [first, last] : ranges)
        for (char32_t c = first; c <= last; ++c) points.insert(c);
    for (const std::string& doc : documents) {
        add_text(points, doc);
        add_escapes(points, doc);
    }
    add_text(points, font_set::interface_texts);
    std::vector<ImWchar> list;
    for (char32_t c : points) {
        if (c < 0x20 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0x7F && c < 0xA0)) continue;
        if (!list.empty() && list.back() + 1u == c) list.back() = static_cast<ImWchar>(c);
        else {
            list.push_back(static_cast<ImWchar>(c));
            list.push_back(static_cast<ImWchar>(c));
        }
    }
    list.push_back(0);
    return list;
}

void add_family(ImFontAtlas& atlas, const font_set::Family& family, float size, bool formula,
                const std::map<std::string, std::string, std::less<>>& faces, const ImWchar* ranges) {
    bool merge = false;
    for (std::string_view key : family.faces) {
        if (key.empty()) break;
        const auto face = faces.find(key);
        if (face == faces.end()) {
            std::fprintf(stderr, "atlas_bake: no font file given for %.*s\n", static_cast<int>(key.size()), key.data());
            std::exit(1);
        }
        ImFontConfig cfg;
        cfg.FontData = const_cast<char*>(face->second.data());
        cfg.FontDataSize = static_cast<int>(face->second.size());
        cfg.FontDataOwnedByAtlas = false;
        cfg.FontNo = 0;
        cfg.SizePixels = size;
        // The large formula bake is drawn scaled down: horizontal oversampling would only
        // double its share of the atlas. Interface text is drawn at its baked size.
        cfg.OversampleH = formula ? 1 : 2;
        cfg.OversampleV = 1;
        cfg.MergeMode = merge;
        cfg.GlyphRanges = ranges;
        std::snprintf(cfg.Name, sizeof cfg.Name, "%.*s", static_cast<int>(family.name.size()), family.name.data());
        atlas.AddFont(&cfg);
        merge = true;
    }
}

// A float as an exact C++ literal.
std::string literal(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%af", static_cast<double>(v));
    return text;
}

// Bytes as C++ string literals of a hundred bytes each; a literal takes no time to compile
// where an initializer list of millions of numbers would.
void write_bytes(std::FILE* out, std::string_view bytes) {
    std::size_t column = 0;
    std::fputs("    \"", out);
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') std::fputc(b, out);
        else std::fprintf(out, "\\%03o", b);  // three digits: never joins the next character
        if (++column == 100) {
            std::fputs("\"\n    \"", out);
            column = 0;
        }
    }
    std::fputs("\"", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: atlas_bake OUTPUT.cpp DISPLAY.json CATALOGUE.json KEY=FONT.ttf...\n");
        return 2;
    }
    const std::vector<std::string> documents{read_file(argv[2]), read_file(argv[3])};
    std::map<std::string, std::string, std::less<>> faces;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "atlas_bake: not KEY=FONT.ttf: %s\n", arg.c_str());
            return 2;
        }
        faces[arg.substr(0, eq)] = read_file(arg.substr(eq + 1));
    }

    const std::vector<ImWchar> typed = range_list(font_set::typed_ranges, documents);
    const std::vector<ImWchar> shown = range_list(font_set::document_ranges, documents);
    const std::vector<ImWchar> formula = range_list(font_set::formula_ranges, documents);
    ImFontAtlas atlas;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    for (const font_set::Family& family : font_set::families) {
        for (float size : family.sizes) {
            const bool is_typed = std::ranges::find(family.typed_sizes, size) != family.typed_sizes.end();
            add_family(atlas, family, size, false, faces, is_typed ? typed.data() : shown.data());
        }
        if (family.formula) add_family(atlas, family, math_bake_size, true, faces, formula.data());
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        std::fprintf(stderr, "atlas_bake: ImGui did not build the atlas\n");
        return 1;
    }

    std::string glyphs;
    std::string fonts;
    std::uint32_t first = 0;
    for (const ImFont* font : atlas.Fonts) {
        std::uint32_t count = 0;
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Codepoint == '\t') continue;  // made again from the space by ImGui
            const BakedGlyph baked{g.Codepoint, g.Visible, g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1};
            glyphs.append(reinterpret_cast<const char*>(&baked), sizeof baked);
            ++count;
        }
        fonts += "    {\"" + std::string(font->ConfigData->Name) + "\", " + literal(font->FontSize) + ", " +
                 literal(font->Ascent) + ", " + literal(font->Descent) + ", " + std::to_string(first) + ", " +
                 std::to_string(count) + ", " + std::to_string(font->FallbackChar) + ", " +
                 std::to_string(font->EllipsisChar) + ", " + std::to_string(font->DotChar) + "},\n";
        first += count;
    }

    constexpr std::uint32_t strip_rows = 256;
    std::string packed;
    std::vector<std::uint32_t> offsets{0};
    for (int row = 0; row < height; row += static_cast<int>(strip_rows)) {
        const int rows = std::min(height - row, static_cast<int>(strip_rows));
        const std::span<const unsigned char> strip(pixels + static_cast<std::size_t>(row) * width,
                                                   static_cast<std::size_t>(rows) * width);
        const std::string p = pack_coverage(strip);
        std::vector<unsigned char> check(strip.size());
        if (!unpack_coverage(p, check) || !std::equal(check.begin(), check.end(), strip.begin())) {
            std::fprintf(stderr, "atlas_bake: the packed pixels do not unpack to the atlas\n");
            return 1;
        }
        packed += p;
        offsets.push_back(static_cast<std::uint32_t>(packed.size()));
    }

    const std::string output = argv[1];
    std::FILE* out = std::fopen((output + ".tmp").c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "atlas_bake: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(out, "// Generated by atlas_bake when the program was built; do not edit.\n"
                      "// %d x %d coverage pixels, %d fonts, %zu glyphs.\n"
                      "#include \"math/baked_atlas.hpp\"\n\nnamespace vel::desk {\nnamespace {\n\n",
                 width, height, atlas.Fonts.Size, glyphs.size() / sizeof(BakedGlyph));
    std::fputs("constexpr float lines[] = {\n", out);
    for (const ImVec4& l : atlas.TexUvLines)
        std::fprintf(out, "    %s, %s, %s, %s,\n", literal(l.x).c_str(), literal(l.y).c_str(), literal(l.z).c_str(),
                     literal(l.w).c_str());
    std::fputs("};\n\nconstexpr BakedFont fonts[] = {\n", out);
    std::fputs(fonts.c_str(), out);
    std::fputs("};\n\nconstexpr char glyph_bytes[] =\n", out);
    write_bytes(out, glyphs);
    std::fputs(";\n\nconstexpr std::uint32_t strip_offsets[] = {\n", out);
    for (std::size_t i = 0; i < offsets.size(); ++i) std::fprintf(out, "%s%u,%s", i % 8 ? " " : "    ", offsets[i], i % 8 == 7 ? "\n" : "");
    std::fputs("\n};\n\nconstexpr char pixel_bytes[] =\n", out);
    write_bytes(out, packed);
    std::fprintf(out, ";\n\n}  // namespace\n\nconst BakedAtlas& baked_atlas() {\n"
                      "    static const BakedAtlas atlas{%d, %d, %s, %s, lines, fonts,\n"
                      "        {glyph_bytes, sizeof glyph_bytes - 1}, %u, strip_offsets,\n"
                      "        {pixel_bytes, sizeof pixel_bytes - 1}};\n    return atlas;\n}\n\n}  // namespace vel::desk\n",
                 width, height, literal(atlas.TexUvWhitePixel.x).c_str(), literal(atlas.TexUvWhitePixel.y).c_str(),
                 strip_rows);
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename((output + ".tmp").c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "atlas_bake: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

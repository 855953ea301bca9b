// The interface fonts: six DejaVu faces compiled into the program, merged into one ImGui
// font per family and size.
//
// ImGui has no font families of its own. A family here is an ImFont whose faces are merged
// in family order (ImGui keeps the glyph of the first face that has it) and whose config
// carries the family's name; family_font finds it again by that name. ImGui bakes only the
// code points it is given (16-bit here), so the list below covers the scripts a scientific
// text needs plus every character of the documents the program shows.
#include "math/math.hpp"

#include "data/data.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace vel::desk {

// Generated from the installed DejaVu fonts at build time.
std::string_view font_sans();
std::string_view font_bold();
std::string_view font_mono();
std::string_view font_serif();
std::string_view font_serif_it();
std::string_view font_serif_bf();

namespace {

struct Family {
    std::string_view name;
    std::array<std::string_view, 4> faces;  // empty keys end the list
    bool interface;                         // baked at the interface sizes
    bool formula;                           // baked at math_bake_size
};

// ImGui's own ProggyClean face is left out: every list ends in DejaVu Sans, which has a
// glyph for everything the other faces lack that ProggyClean would have drawn.
constexpr Family families[] = {
    {"proportional", {"sans"}, true, true},
    {"monospace", {"mono", "sans"}, true, false},
    {"bold", {"bold", "sans"}, true, false},
    {"math", {"serif", "sans"}, false, true},
    {"math-it", {"serif-it", "serif", "sans"}, false, true},
    {"math-bf", {"serif-bf", "serif", "sans"}, false, true},
};

// The text sizes of the window (points). Each family is baked at these sizes only.
constexpr float proportional_sizes[] = {12.0f, 13.2f, 13.5f, 14.0f, 14.5f, 15.0f, 16.0f, 17.0f, 19.0f, 20.0f};
constexpr float monospace_sizes[] = {14.0f};
constexpr float bold_sizes[] = {11.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f};

std::span<const float> interface_sizes(std::string_view family) {
    if (family == "proportional") return proportional_sizes;
    if (family == "monospace") return monospace_sizes;
    if (family == "bold") return bold_sizes;
    return {};
}

// Characters the interface writes itself, beyond the ranges below and the documents.
constexpr std::string_view interface_texts = "•…—–“”‘’·✓✗▸▾▴▪○●☀☾↑↓";

constexpr std::pair<char32_t, char32_t> script_ranges[] = {
    {0x0020, 0x00FF},  // Basic Latin and Latin-1
    {0x0100, 0x017F},  // Latin Extended-A
    {0x0370, 0x03FF},  // Greek
    {0x2000, 0x206F},  // General Punctuation
    {0x2070, 0x209F},  // superscripts and subscripts
    {0x2190, 0x21FF},  // Arrows
    {0x2200, 0x22FF},  // Mathematical Operators
};

void add_text(std::set<char32_t>& points, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (auto c = decode_utf8(text, i)) {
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

std::vector<ImWchar> build_code_points() {
    std::set<char32_t> points;
    for (auto [first, last] : script_ranges)
        for (char32_t c = first; c <= last; ++c) points.insert(c);
    for (std::string_view doc : {display_document(), catalogue_document()}) {
        add_text(points, doc);
        add_escapes(points, doc);
    }
    add_text(points, interface_texts);

    // ImWchar is 16 bits: characters beyond the first plane cannot be baked. Controls are
    // never drawn.
    std::vector<ImWchar> ranges;
    for (char32_t c : points) {
        if (c < 0x20 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        if (!ranges.empty() && ranges.back() + 1u == c) ranges.back() = static_cast<ImWchar>(c);
        else {
            ranges.push_back(static_cast<ImWchar>(c));
            ranges.push_back(static_cast<ImWchar>(c));
        }
    }
    ranges.push_back(0);
    return ranges;
}

void add_family(ImFontAtlas& atlas, const Family& family, float size, bool formula) {
    bool merge = false;
    for (std::string_view key : family.faces) {
        if (key.empty()) break;
        const std::string_view data = face_data(key);
        ImFontConfig cfg;
        cfg.FontData = const_cast<char*>(data.data());
        cfg.FontDataSize = static_cast<int>(data.size());
        cfg.FontDataOwnedByAtlas = false;  // the bytes live in the program image
        cfg.FontNo = 0;
        cfg.SizePixels = size;
        // The large formula bake is drawn scaled down: horizontal oversampling would only
        // quadruple its share of the atlas. Interface text is drawn at its baked size.
        cfg.OversampleH = formula ? 1 : 2;
        cfg.OversampleV = 1;
        cfg.MergeMode = merge;
        cfg.GlyphRanges = baked_code_points().data();
        std::snprintf(cfg.Name, sizeof cfg.Name, "%.*s", static_cast<int>(family.name.size()), family.name.data());
        atlas.AddFont(&cfg);
        merge = true;
    }
}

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
    for (const Family& family : families)
        if (family.name == name)
            for (std::string_view key : family.faces)
                if (!key.empty()) faces.push_back(key);
    return faces;
}

std::span<const ImWchar> baked_code_points() {
    static const std::vector<ImWchar> points = build_code_points();
    return points;
}

void install_fonts(ImFontAtlas& atlas) {
    // Rebuilt from nothing every time, so a second call gives the same fonts as the first.
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (const Family& family : families) {
        if (family.interface)
            for (float size : interface_sizes(family.name)) add_family(atlas, family, size, false);
        if (family.formula) add_family(atlas, family, math_bake_size, true);
    }
    atlas.Build();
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

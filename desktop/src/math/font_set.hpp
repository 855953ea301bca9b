// What the interface's font atlas holds: the families with their faces in merge order, the
// sizes each family is baked at, and the characters baked into them.
//
// The atlas is baked once, when the program is built (src/bake), and read back at start-up
// by install_fonts; both sides read this table, so they cannot disagree.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace vel::desk {

// The size at which the formula families (and the proportional family for prose inside
// formulas) are baked once; formulas are measured and drawn scaled from it.
inline constexpr float math_bake_size = 42.0f;

}  // namespace vel::desk

namespace vel::desk::font_set {

struct Family {
    std::string_view name;
    std::array<std::string_view, 4> faces;  // merge order; empty keys end the list
    std::span<const float> sizes;           // interface sizes
    std::span<const float> typed_sizes;     // those of them that show text a person typed
    bool formula;                           // also baked at math_bake_size for formulas
};

// The text sizes of the window (points). Each family is baked at these sizes only.
inline constexpr float proportional_sizes[] = {12.0f, 13.2f, 13.5f, 14.0f, 14.5f, 15.0f, 16.0f, 17.0f, 19.0f, 20.0f};
inline constexpr float monospace_sizes[] = {14.0f};
inline constexpr float bold_sizes[] = {11.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f};
inline constexpr float italic_sizes[] = {14.5f};

// What a person typed reaches the screen in the text boxes and in the messages that quote
// it (body text), in the question's echo (italic) and in the inputs read from a question
// (small text). Every other text of the window comes from the program's own documents and
// texts, whose characters every font holds.
inline constexpr float proportional_typed_sizes[] = {12.0f, 14.5f};

// ImGui's own ProggyClean face is left out: every list ends in DejaVu Sans, which has a
// glyph for everything the other faces lack that ProggyClean would have drawn.
inline constexpr Family families[] = {
    {"proportional", {"sans"}, proportional_sizes, proportional_typed_sizes, true},
    {"monospace", {"mono", "sans"}, monospace_sizes, {}, false},
    {"bold", {"bold", "sans"}, bold_sizes, {}, false},
    {"italic", {"italic", "sans"}, italic_sizes, italic_sizes, false},
    {"math", {"serif", "sans"}, {}, {}, true},
    {"math-it", {"serif-it", "serif", "sans"}, {}, {}, true},
    {"math-bf", {"serif-bf", "serif", "sans"}, {}, {}, true},
};

// The scripts of text a person types: Latin with its extensions,
// Greek, Cyrillic, punctuation, letterlike and technical symbols, and the mathematical and
// arrow blocks, as far as ImGui's 16-bit characters reach. A face contributes only the
// glyphs it has. Hebrew and Arabic are left out: ImGui lays text out left to right
// without shaping, so their glyphs would stand in the wrong order and form.
inline constexpr std::pair<char32_t, char32_t> typed_ranges[] = {
    {0x0020, 0x007E},  // Basic Latin
    {0x00A0, 0x024F},  // Latin-1, Latin Extended-A and -B
    {0x0250, 0x02FF},  // IPA extensions, spacing modifier letters
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0370, 0x03FF},  // Greek and Coptic
    {0x0400, 0x052F},  // Cyrillic and its supplement
    {0x1D00, 0x1DFF},  // phonetic extensions, combining marks supplement
    {0x1E00, 0x1EFF},  // Latin Extended Additional
    {0x1F00, 0x1FFF},  // Greek Extended
    {0x2000, 0x23FF},  // punctuation, scripts, currency, letterlike, number forms, arrows,
                       // mathematical operators, miscellaneous technical
    {0x25A0, 0x27FF},  // geometric shapes, symbols, dingbats, mathematical symbols A,
                       // supplemental arrows A
    {0x2900, 0x2BFF},  // supplemental arrows B, mathematical symbols B, supplemental
                       // operators, symbols and arrows
    {0x2C60, 0x2C7F},  // Latin Extended-C
    {0x2DE0, 0x2DFF},  // Cyrillic Extended-A
};

// Every font holds the characters of the documents (added by the baker), of the texts the
// program and its engine write themselves, and these ranges.
inline constexpr std::pair<char32_t, char32_t> document_ranges[] = {
    {0x0020, 0x007E},  // Basic Latin
    {0x00A0, 0x00FF},  // Latin-1
    {0x0370, 0x03FF},  // Greek
};

// Formulas come from the display document alone: the formula fonts hold Basic Latin, the
// documents' characters and the program's own texts.
inline constexpr std::pair<char32_t, char32_t> formula_ranges[] = {
    {0x0020, 0x007E},
};

// Characters the window and the engine's messages, units and figure texts write, beyond
// the ranges and the documents.
inline constexpr std::string_view interface_texts = "•…—–“”‘’·✓✗▸▾▴▪○●☀☾↑↓−±≈≤≥×µ²³°";

}  // namespace vel::desk::font_set

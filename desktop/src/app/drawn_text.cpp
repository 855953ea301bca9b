// The texts of a frame as a person sees them, read back from what ImGui drew: every glyph
// quad of the font texture is matched to its glyph by its texture coordinates, and the
// glyphs are joined into runs of one line of one font. What was drawn, not what the code
// meant to draw: a label pushed over a card's edge or under another label shows here.
#include "app/widgets.hpp"

#include "json/utf8.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace vel::desk {
namespace {

struct GlyphRef {
    const ImFont* font;
    const ImFontGlyph* glyph;
};

std::uint64_t uv_key(float u, float v) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, &u, sizeof a);
    std::memcpy(&b, &v, sizeof b);
    return (std::uint64_t{a} << 32) | b;
}

bool is_formula_font(const ImFont& font) {
    const std::string_view name = font.GetDebugName();
    return name.starts_with("math") || font.FontSize >= math_bake_size;
}

}  // namespace

std::vector<DrawnText> drawn_texts(const ImDrawData& data, const ImFontAtlas& atlas) {
    std::unordered_map<std::uint64_t, GlyphRef> by_corner;
    for (const ImFont* font : atlas.Fonts)
        for (const ImFontGlyph& g : font->Glyphs)
            if (g.Visible) by_corner.emplace(uv_key(g.U0, g.V0), GlyphRef{font, &g});
    // A glyph cut by ImGui's own clipping has moved texture coordinates: the glyph whose
    // rectangle holds them.
    auto containing = [&](ImVec2 a, ImVec2 b) -> std::optional<GlyphRef> {
        for (const ImFont* font : atlas.Fonts)
            for (const ImFontGlyph& g : font->Glyphs)
                if (g.Visible && a.x >= g.U0 && a.y >= g.V0 && b.x <= g.U1 && b.y <= g.V1 && g.U1 > g.U0)
                    return GlyphRef{font, &g};
        return std::nullopt;
    };

    std::vector<DrawnText> texts;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        // The clip rectangle of every vertex, from the command that draws it.
        std::vector<const ImDrawCmd*> command(static_cast<std::size_t>(list.VtxBuffer.Size), nullptr);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.TextureId != atlas.TexID) continue;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const unsigned v = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
                if (v < command.size()) command[v] = &cmd;
            }
        }
        DrawnText* run = nullptr;
        const ImFont* run_font = nullptr;
        float pen_y = 0, pen_end = 0, scale = 1;
        const std::string owner = list._OwnerName != nullptr ? list._OwnerName : "";
        for (int i = 0; i + 3 < list.VtxBuffer.Size; ++i) {
            const ImDrawVert* q = &list.VtxBuffer[i];
            const ImDrawCmd* cmd = command[static_cast<std::size_t>(i)];
            // A glyph is four corners in order: top left, top right, bottom right, bottom left.
            const bool quad = cmd != nullptr && q[0].pos.y == q[1].pos.y && q[1].pos.x == q[2].pos.x &&
                              q[2].pos.y == q[3].pos.y && q[0].pos.x == q[3].pos.x && q[0].uv.y == q[1].uv.y &&
                              q[0].uv.x == q[3].uv.x && q[1].uv.x == q[2].uv.x && q[2].uv.y == q[3].uv.y &&
                              q[0].pos.x < q[1].pos.x && q[0].pos.y < q[2].pos.y;
            // Filled rectangles sample the atlas's one white pixel.
            if (!quad || (q[0].uv.x == q[2].uv.x && q[0].uv.y == q[2].uv.y)) continue;
            std::optional<GlyphRef> ref;
            bool cut = false;
            if (auto it = by_corner.find(uv_key(q[0].uv.x, q[0].uv.y)); it != by_corner.end() &&
                                                                        it->second.glyph->U1 == q[2].uv.x &&
                                                                        it->second.glyph->V1 == q[2].uv.y)
                ref = it->second;
            else if ((ref = containing(q[0].uv, q[2].uv)))
                cut = true;
            if (!ref) continue;
            const ImFontGlyph& g = *ref->glyph;
            const float s = cut ? scale : (q[2].pos.y - q[0].pos.y) / std::max(g.Y1 - g.Y0, 1e-6f);
            const float x = q[0].pos.x - g.X0 * s;
            const float y = q[0].pos.y - g.Y0 * s;
            const bool joins = run != nullptr && run_font == ref->font && std::fabs(y - pen_y) < 0.5f &&
                               x > pen_end - 1.0f && x < pen_end + 0.6f * ref->font->FontSize * s;
            if (!joins) {
                texts.push_back({});
                run = &texts.back();
                run->window = owner;
                run->formula = is_formula_font(*ref->font);
                char size[32];
                std::snprintf(size, sizeof size, " %g", static_cast<double>(ref->font->FontSize));
                run->font = std::string(ref->font->GetDebugName()) + size;
                run->min = q[0].pos;
                run->max = q[2].pos;
                run->size = ref->font->FontSize * s;
                run_font = ref->font;
                scale = s;
                pen_y = y;
            } else if (x - pen_end > 0.15f * ref->font->FontSize * s) {
                run->text += ' ';
            }
            append_utf8(run->text, static_cast<char32_t>(g.Codepoint));
            run->size = std::min(run->size, ref->font->FontSize * s);
            run->min = ImVec2(std::min(run->min.x, q[0].pos.x), std::min(run->min.y, q[0].pos.y));
            run->max = ImVec2(std::max(run->max.x, q[2].pos.x), std::max(run->max.y, q[2].pos.y));
            // Only the sides matter: a page that scrolls cuts texts at its top and bottom. A
            // glyph's box carries up to a pixel of empty border around its ink.
            const ImVec4& clip = cmd->ClipRect;
            const bool cut_at_side = cut && (q[0].uv.x != g.U0 || q[2].uv.x != g.U1);
            if (cut_at_side || q[0].pos.x < clip.x - 1.0f || q[2].pos.x > clip.z + 1.0f) run->clipped = true;
            pen_end = x + g.AdvanceX * s;
            i += 3;
        }
    }
    return texts;
}

std::vector<std::string> text_faults(const std::vector<DrawnText>& texts) {
    std::vector<std::string> faults;
    auto shown = [](const DrawnText& t) { return "\"" + t.text + "\""; };
    for (const DrawnText& t : texts)
        if (t.clipped) faults.push_back("clipped: " + shown(t));
    constexpr float slack = 1.5f;  // glyph boxes of neighbouring lines may touch
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const DrawnText& a = texts[i];
            const DrawnText& b = texts[j];
            // A formula places its own parts (scripts, limits) close together.
            if (a.window != b.window || (a.formula && b.formula)) continue;
            const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
            const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            if (w > slack && h > slack) faults.push_back("overlap: " + shown(a) + " and " + shown(b));
        }
    return faults;
}

}  // namespace vel::desk

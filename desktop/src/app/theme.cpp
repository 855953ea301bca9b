// The two themes: the page palette the program's own cards use, and the ImGui style the
// toolkit's widgets draw with. ImGui has no shadows, no widget expansion and no weak fill,
// so those settings of the look have nothing to map onto and are left out.
#include "app/window.hpp"

#include <cmath>

namespace vel::desk {

// Turns hex colours into the page palette and into a complete ImGui style for the dark or the
// light theme. apply_visuals makes the given context current, starts from ImGui's stock colours,
// lets write_look replace most of them and apply_text_styles set the spacing, and only then stores
// the style in the context. Colours are packed as ImU32 for the palette and converted to floats
// for the style. The selection colour alone arrives premultiplied and is converted back on the
// way.
ImU32 rgb(std::uint32_t hex) { return IM_COL32((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255); }

// The values are matched to Palette's fields by position, and all have the same type, so both
// lists must keep the same order: a swapped pair would still compile.
Palette make_palette(bool dark) {
    if (dark)
        return {rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b), rgb(0xe8e6ef),
                rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b), rgb(0xff8a7a), rgb(0x14131a)};
    return {rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8), rgb(0x1d1b26),
            rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e), rgb(0xb43a2a), rgb(0xfaf9fc)};
}

// Scales all four channels, alpha included, so an opaque accent becomes a premultiplied
// translucent one. At 45 percent, 0xff5c93 gives red 115, green 41, blue 66 and alpha 115.
ImU32 scaled_accent(ImU32 accent, double percent) {
    auto channel = [&](int shift) {
        const double c = static_cast<double>((accent >> shift) & 0xff);
        const double v = std::trunc(c * percent / 100.0 + 0.5);
        // The clamp keeps a result above 255 from spilling into the neighbouring channel when it
        // is shifted into place.
        return static_cast<ImU32>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return channel(IM_COL32_R_SHIFT) << IM_COL32_R_SHIFT | channel(IM_COL32_G_SHIFT) << IM_COL32_G_SHIFT |
           channel(IM_COL32_B_SHIFT) << IM_COL32_B_SHIFT | channel(IM_COL32_A_SHIFT) << IM_COL32_A_SHIFT;
}

ImFont* ui_font(std::string_view family, float size) {
    return family_font(*ImGui::GetIO().Fonts, family, size);
}

namespace {

// rgb() sets alpha to 255, so that alpha has to be masked out before the new one is put in; an OR
// alone could never lower it. `alpha` is expected within 0 to 1.
ImVec4 colour(std::uint32_t hex, float alpha = 1.0f) {
    return ImGui::ColorConvertU32ToFloat4((rgb(hex) & ~IM_COL32_A_MASK) |
                                          (static_cast<ImU32>(alpha * 255.0f + 0.5f) << IM_COL32_A_SHIFT));
}

// A premultiplied colour given as straight alpha for ImGui, which blends straight alpha.
ImVec4 unpremultiplied(ImU32 premultiplied) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(premultiplied);
    // Full transparency has no colour to recover, and dividing by its alpha would give infinities
    // or NaN. The dark selection (115, 41, 66, 115) comes out as about 1.0, 0.36, 0.57 with alpha
    // 0.45.
    if (c.w > 0) {
        c.x /= c.w;
        c.y /= c.w;
        c.z /= c.w;
    }
    return c;
}

struct Look {
    std::uint32_t text, faint_text, outline, noninteractive_fill, rest, hovered, pressed, open_fill, open_outline,
        extreme, window_fill, window_stroke, panel, accent, faint;
    // Premultiplied, unlike the opaque hex values above, so it must pass through unpremultiplied()
    // and not colour().
    ImU32 selection;
};

// Entries not named here keep the stock colours that the caller loaded into `style` beforehand.
void write_look(ImGuiStyle& style, const Look& look) {
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = colour(look.text);
    c[ImGuiCol_TextDisabled] = colour(look.faint_text);
    c[ImGuiCol_WindowBg] = colour(look.window_fill);
    // Transparent, so a child region shows the fill of the window it lies in.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = colour(look.window_fill);
    c[ImGuiCol_Border] = colour(look.window_stroke);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    // All three states share one fill, so a field does not change colour under the pointer.
    c[ImGuiCol_FrameBg] = colour(look.extreme);
    c[ImGuiCol_FrameBgHovered] = colour(look.extreme);
    c[ImGuiCol_FrameBgActive] = colour(look.extreme);
    c[ImGuiCol_TitleBg] = colour(look.window_fill);
    c[ImGuiCol_TitleBgActive] = colour(look.window_fill);
    c[ImGuiCol_TitleBgCollapsed] = colour(look.window_fill);
    c[ImGuiCol_MenuBarBg] = colour(look.panel);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = colour(look.rest);
    c[ImGuiCol_ScrollbarGrabHovered] = colour(look.hovered);
    c[ImGuiCol_ScrollbarGrabActive] = colour(look.pressed);
    c[ImGuiCol_CheckMark] = colour(look.accent);
    c[ImGuiCol_SliderGrab] = colour(look.rest);
    c[ImGuiCol_SliderGrabActive] = colour(look.pressed);
    c[ImGuiCol_Button] = colour(look.rest);
    c[ImGuiCol_ButtonHovered] = colour(look.hovered);
    c[ImGuiCol_ButtonActive] = colour(look.pressed);
    c[ImGuiCol_Header] = unpremultiplied(look.selection);
    c[ImGuiCol_HeaderHovered] = colour(look.hovered);
    c[ImGuiCol_HeaderActive] = colour(look.pressed);
    c[ImGuiCol_Separator] = colour(look.outline);
    c[ImGuiCol_SeparatorHovered] = colour(look.accent);
    c[ImGuiCol_SeparatorActive] = colour(look.accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = colour(look.hovered);
    c[ImGuiCol_ResizeGripActive] = colour(look.pressed);
    c[ImGuiCol_TextSelectedBg] = unpremultiplied(look.selection);
    c[ImGuiCol_NavHighlight] = colour(look.accent);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.35f);
    style.WindowRounding = 10;
    style.ChildRounding = 0;
    style.FrameRounding = 6;
    style.PopupRounding = 6;
    style.GrabRounding = 6;
    style.ScrollbarRounding = 6;
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 1;
    style.PopupBorderSize = 1;
    c[ImGuiCol_Border] = colour(look.outline);
}

}  // namespace

void apply_text_styles(ImGuiStyle& style) {
    style.ItemSpacing = ImVec2(8, 7);
    // Interactive widgets are 26 points high with body text: 14.5 + 2 x 5.75.
    style.FramePadding = ImVec2(10, 5.75f);
    style.ItemInnerSpacing = ImVec2(6, 4);
}

void apply_visuals(ImGuiContext& ctx, bool dark) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // GetIO, GetStyle and ui_font all work on the current context, so the switch comes first and
    // the caller's context is put back last.
    ImGui::SetCurrentContext(&ctx);
    ImGuiStyle style;
    if (dark) {
        ImGui::StyleColorsDark(&style);
        write_look(style, {0xe8e6ef, 0xa09dac, 0x302e3b, 0x1b1b1b, 0x3c3c3c, 0x464646, 0x373737, 0x1b1b1b, 0x3c3c3c,
                           0x14131a, 0x1d1c25, 0x3c3c3c, 0x121117, 0xff5c93, 0x17161d,
                           scaled_accent(rgb(0xff5c93), 45)});
    } else {
        ImGui::StyleColorsLight(&style);
        write_look(style, {0x1d1b26, 0x6b6878, 0xe0dee8, 0xf8f8f8, 0xe6e6e6, 0xdcdcdc, 0xa5a5a5, 0xdcdcdc, 0xa0a0a0,
                           0xfaf9fc, 0xffffff, 0xbebebe, 0xf5f4f8, 0xe0306f, 0xeeecf3,
                           scaled_accent(rgb(0xe0306f), 25)});
    }
    apply_text_styles(style);
    // Replaces the whole style, so any setting made on this context earlier is lost and must be
    // applied again after a theme switch.
    ImGui::GetStyle() = style;
    // Without a matching font the default stays as it was.
    if (ImFont* body = ui_font("proportional", body_size)) ImGui::GetIO().FontDefault = body;
    ImGui::SetCurrentContext(previous);
}

}  // namespace vel::desk

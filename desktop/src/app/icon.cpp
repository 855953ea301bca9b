// The window icon: a PNG compiled into the program (drawn from icon.svg beside it),
// decoded at start.
#include "app/app.hpp"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace vel::desk {

std::string_view icon_document();  // generated from icon.png at build time

std::string_view window_icon_png() { return icon_document(); }

std::optional<WindowIcon> decode_icon(std::string_view png) {
    if (png.empty() || png.size() > INT_MAX) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                                            &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    WindowIcon icon;
    icon.width = static_cast<std::uint32_t>(width);
    icon.height = static_cast<std::uint32_t>(height);
    icon.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return icon;
}

std::optional<WindowIcon> window_icon() { return decode_icon(window_icon_png()); }

}  // namespace vel::desk

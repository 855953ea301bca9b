// Drawing a figure with librsvg and cairo.
//
// librsvg lays text out with Pango, which finds fonts through fontconfig's current
// configuration. The program installs its own configuration, holding only the embedded
// faces, before the first figure is drawn: figures then look the same on every machine and
// no system font file is ever opened. Fontconfig reads faces only from files, so each face
// goes into an anonymous memory file that stays open for the life of the process.
#include "raster/raster.hpp"

#include "math/math.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <algorithm>

namespace vel::desk {
namespace {

// serif and sans-serif both mean DejaVu Sans (the figures carry no serif face); a family
// the configuration does not know ends in DejaVu Sans too, so nothing falls to whichever
// face happens to match best.
constexpr const char* figure_font_rules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last" binding="weak"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

bool add_face(FcConfig* config, std::string_view key, const char* name) {
    const std::string_view data = face_data(key);
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // The descriptor stays open: fontconfig and FreeType reopen the face by this path.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

bool build_font_configuration() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(figure_font_rules), FcTrue) ==
              FcTrue;
    ok = ok && add_face(config, "sans", "DejaVuSans.ttf");
    ok = ok && add_face(config, "bold", "DejaVuSans-Bold.ttf");
    ok = ok && add_face(config, "mono", "DejaVuSansMono.ttf");
    // Becoming current hands the configuration to fontconfig for the rest of the process;
    // worker threads may still draw at exit, so it is never destroyed.
    ok = ok && FcConfigSetCurrent(config) == FcTrue;
    return ok;
}

std::uint8_t unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
    const double value = std::floor(static_cast<double>(channel) / (static_cast<double>(alpha) / 255.0) + 0.5);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

std::uint32_t pixel_side(float length, float scale) {
    const float side = std::ceil(length * scale);
    std::uint32_t n = 0;
    if (side > 0) n = side >= 4096.0f ? 4096u : static_cast<std::uint32_t>(side);
    return std::clamp<std::uint32_t>(n, 1, 4096);
}

struct HandleGuard {
    RsvgHandle* handle = nullptr;
    ~HandleGuard() {
        if (handle != nullptr) g_object_unref(handle);
    }
};

}  // namespace

bool figure_font_database() {
    static const bool built = build_font_configuration();
    return built;
}

std::optional<FigureRaster> render_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    std::string text = bound_svg_geometry(svg);
    if (dark) text = dark_figure_text(text);

    figure_font_database();
    // From data: no base file or URL, so no href or @import can reach a file; the reader's
    // default limits stay in force.
    GError* error = nullptr;
    HandleGuard guard{rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error)};
    if (error != nullptr) g_error_free(error);
    if (guard.handle == nullptr) return std::nullopt;

    double tree_width = 0, tree_height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(guard.handle, &tree_width, &tree_height)) {
        gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
        RsvgLength w, h;
        RsvgRectangle viewbox;
        rsvg_handle_get_intrinsic_dimensions(guard.handle, &has_width, &w, &has_height, &h, &has_viewbox, &viewbox);
        tree_width = has_viewbox ? viewbox.width : 100;
        tree_height = has_viewbox ? viewbox.height : 100;
    }
    if (!(tree_width > 0) || !(tree_height > 0)) return std::nullopt;

    FigureRaster raster;
    raster.width = pixel_side(static_cast<float>(tree_width), scale);
    raster.height = pixel_side(static_cast<float>(tree_height), scale);

    // Cairo draws straight into the result's bytes (zeroed: fully transparent), which are
    // then converted in place; a figure costs one pixel buffer, not two.
    const int stride = static_cast<int>(raster.width) * 4;
    raster.pixels.assign(static_cast<std::size_t>(stride) * raster.height, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        raster.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(raster.width), static_cast<int>(raster.height), stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport{0, 0, tree_width, tree_height};
    const gboolean drawn = rsvg_handle_render_document(guard.handle, cr, &viewport, &error);
    if (error != nullptr) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return std::nullopt;

    // Cairo keeps premultiplied ARGB in native 32-bit words; the interface wants straight
    // RGBA bytes.
    std::uint8_t* p = raster.pixels.data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(raster.width) * raster.height; i < n; ++i, p += 4) {
        std::uint32_t argb;
        std::memcpy(&argb, p, 4);
        const auto a = static_cast<std::uint8_t>(argb >> 24);
        if (a == 0) {
            std::memset(p, 0, 4);
            continue;
        }
        const auto r = static_cast<std::uint8_t>(argb >> 16);
        const auto g = static_cast<std::uint8_t>(argb >> 8);
        const auto b = static_cast<std::uint8_t>(argb);
        if (a == 255) {
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        } else {
            p[0] = unpremultiply(r, a), p[1] = unpremultiply(g, a), p[2] = unpremultiply(b, a), p[3] = a;
        }
    }
    return raster;
}

}  // namespace vel::desk

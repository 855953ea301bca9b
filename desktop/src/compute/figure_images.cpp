// Reading the engine's figures reply and drawing each figure on the worker, so that the
// window only uploads finished images.
#include "compute/compute.hpp"

#include "figures/figures.hpp"

namespace vel::desk {
namespace {

// A missing member and one that is not a string both read as empty text, so one bad field does not
// cost the figure its other fields.
std::string text_member(const Json& element, std::string_view key) {
    const Json* v = element.find(key);
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

}  // namespace

std::vector<FigureImage> figure_images_from_reply(std::string_view reply, float scale, bool dark) {
    std::vector<FigureImage> figures;
    auto parsed = parse_json(reply);
    // Unreadable text, a non-array and an empty array all give the same empty list, so a caller
    // cannot tell them apart.
    if (!parsed || !parsed->is_array()) return figures;
    for (const Json& element : parsed->items()) {
        FigureImage figure;
        figure.svg = text_member(element, "svg");
        figure.slug = text_member(element, "slug");
        figure.title = text_member(element, "title");
        figure.caption = text_member(element, "caption");
        figure.scale = scale;
        // Drawing leaves the SVG text in the record, which refigure_thread needs later; the pixels
        // move into shared storage, so copying a FigureImage copies only the pointer to them.
        if (auto raster = render_figure(figure.svg, dark, scale))
            figure.image = std::make_shared<const FigureRaster>(std::move(*raster));
        figures.push_back(std::move(figure));
    }
    return figures;
}

std::vector<FigureImage> request_figures(const Model& (*model)(), std::string_view request, float scale, bool dark) {
    return figure_images_from_reply(figures_json(model(), request), scale, dark);
}

}  // namespace vel::desk

// Every figure a person can be shown, read as a person reads it: the figures of the worked
// example of every capability of the built-in model and the figures of the fixture models,
// each drawn to pixels in both window themes as the window draws it, then checked from the
// document itself. Tick labels of an axis all differ; no two texts overlap (their boxes
// measured by the SVG reader with the window's fonts); a text drawn on a filled shape stands
// out from it by 4.5:1 in both themes; the values written beside a marker, in the heading
// and in the caption are the ones the marker marks, to 1% of the axis; no line joins a
// wrap; no bar vanishes; sentences read; and the engine measures text as the reader draws it.
#include "app/window.hpp"
#include "compute/compute.hpp"
#include "data/data.hpp"
#include "figure_kinds_fixture.hpp"
#include "figures/figures.hpp"
#include "figures_fixture.hpp"
#include "raster/raster.hpp"

#include <gtest/gtest.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vel::desk {
namespace {

// ---- the document ------------------------------------------------------------------------

struct Node {
    std::string tag;
    std::map<std::string, std::string> attr;
    std::string text;   // the content of text, style, title and desc
    bool drawn = true;  // false inside a clip path's definition
    std::size_t text_index = 0;  // counts text elements from 0
};

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (auto [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            const std::string_view e = entity;
            if (s.substr(i, e.size()) == e) {
                out += c;
                i += e.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}

std::vector<Node> parse_svg(std::string_view svg) {
    std::vector<Node> nodes;
    bool in_clip = false;
    std::size_t texts = 0;
    for (std::size_t i = svg.find('<'); i != std::string_view::npos; i = svg.find('<', i)) {
        if (svg.substr(i, 2) == "</") {
            if (svg.substr(i, 11) == "</clipPath>") in_clip = false;
            i = svg.find('>', i);
            continue;
        }
        Node n;
        std::size_t j = i + 1;
        while (j < svg.size() && svg[j] != ' ' && svg[j] != '>' && svg[j] != '/') n.tag += svg[j++];
        while (j < svg.size() && svg[j] != '>') {
            if (svg[j] == ' ' || svg[j] == '/') {
                ++j;
                continue;
            }
            const std::size_t eq = svg.find('=', j);
            const std::size_t open = svg.find('"', eq);
            const std::size_t close = svg.find('"', open + 1);
            n.attr[std::string(svg.substr(j, eq - j))] = unescape(svg.substr(open + 1, close - open - 1));
            j = close + 1;
        }
        const bool self_closing = svg[j - 1] == '/';
        i = j + 1;
        if (!self_closing && (n.tag == "text" || n.tag == "style" || n.tag == "title" || n.tag == "desc")) {
            const std::size_t end = svg.find("</" + n.tag + ">", i);
            n.text = unescape(svg.substr(i, end - i));
            i = end;
        }
        if (n.tag == "clipPath") in_clip = true;
        n.drawn = !in_clip;
        if (n.tag == "text") n.text_index = texts++;
        nodes.push_back(std::move(n));
    }
    return nodes;
}

// The style sheet's rules in order: one class, its declarations.
using Rules = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

Rules parse_rules(std::string_view sheet) {
    Rules rules;
    for (std::size_t i = 0; i < sheet.size();) {
        const std::size_t open = sheet.find('{', i), close = sheet.find('}', open);
        std::map<std::string, std::string> decls;
        std::stringstream body(std::string(sheet.substr(open + 1, close - open - 1)));
        for (std::string d; std::getline(body, d, ';');)
            if (auto colon = d.find(':'); colon != std::string::npos) decls[d.substr(0, colon)] = d.substr(colon + 1);
        std::stringstream selectors(std::string(sheet.substr(i, open - i)));
        for (std::string s; std::getline(selectors, s, ',');) rules.emplace_back(s.substr(1), decls);
        i = close + 1;
    }
    return rules;
}

// A property as the reader resolves it: the class rules (in sheet order, the later rule
// winning) over the presentation attribute, an inline style over both.
std::string property(const Node& n, const Rules& rules, const std::string& name) {
    std::string value;
    if (auto a = n.attr.find(name); a != n.attr.end()) value = a->second;
    std::set<std::string> classes;
    if (auto c = n.attr.find("class"); c != n.attr.end()) {
        std::stringstream s(c->second);
        for (std::string k; s >> k;) classes.insert(k);
    }
    for (const auto& [cls, decls] : rules)
        if (classes.count(cls))
            if (auto d = decls.find(name); d != decls.end()) value = d->second;
    if (auto st = n.attr.find("style"); st != n.attr.end()) {
        std::stringstream s(st->second);
        for (std::string d; std::getline(s, d, ';');)
            if (auto colon = d.find(':'); colon != std::string::npos && d.substr(0, colon) == name) value = d.substr(colon + 1);
    }
    return value;
}

std::string attr(const Node& n, const std::string& name) {
    auto a = n.attr.find(name);
    return a == n.attr.end() ? std::string() : a->second;
}

double number(const Node& n, const std::string& name, double otherwise = 0) {
    auto a = n.attr.find(name);
    return a == n.attr.end() ? otherwise : std::atof(a->second.c_str());
}

// ---- colours -----------------------------------------------------------------------------

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

std::optional<Rgba> colour(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    auto byte = [&](std::size_t at) { return static_cast<double>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)); };
    return Rgba{byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) / 255 : 1};
}

double luminance(const Rgba& c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Rgba& x, const Rgba& y) {
    const double a = luminance(x) + 0.05, b = luminance(y) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

Rgba card(bool dark) {
    const ImU32 c = make_palette(dark).card;
    return Rgba{static_cast<double>(c & 0xff), static_cast<double>((c >> 8) & 0xff), static_cast<double>((c >> 16) & 0xff), 1};
}

// ---- text boxes measured by the reader ---------------------------------------------------

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// Gives every text element an id, in document order.
std::string with_text_ids(const std::string& svg) {
    std::string marked;
    std::size_t k = 0, from = 0;
    for (std::size_t at; (at = svg.find("<text ", from)) != std::string::npos; from = at + 6) {
        marked.append(svg, from, at - from);
        marked += "<text id=\"velr-q" + std::to_string(k++) + "\" ";
    }
    marked.append(svg, from, std::string::npos);
    return marked;
}

// The ink box of every text element of a document, in user units, from the SVG reader with
// the window's fonts; an empty box for an empty text.
std::vector<Box> ink_boxes(const std::string& svg, std::size_t count) {
    figure_font_database();
    const std::string marked = with_text_ids(svg);
    std::vector<Box> boxes(count);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(marked.data()), marked.size(), &error);
    if (error != nullptr) g_error_free(error);
    if (handle == nullptr) return boxes;
    const RsvgRectangle viewport{0, 0, 520, 340};
    for (std::size_t i = 0; i < count; ++i) {
        RsvgRectangle ink{}, logical{};
        const std::string id = "#velr-q" + std::to_string(i);
        if (rsvg_handle_get_geometry_for_layer(handle, id.c_str(), &viewport, &ink, &logical, nullptr))
            boxes[i] = Box{ink.x, ink.y, ink.x + ink.width, ink.y + ink.height};
    }
    g_object_unref(handle);
    return boxes;
}

// The advance width of every text element as the reader lays it out: the ink of "|text|"
// less the ink of "||" in the same place and font, so that the glyphs' bearings cancel.
std::vector<double> advances(const std::string& svg, std::size_t count) {
    std::string probe;
    std::size_t from = 0;
    for (std::size_t at; (at = svg.find("<text ", from)) != std::string::npos;) {
        const std::size_t open_end = svg.find('>', at);
        const std::size_t close = svg.find("</text>", open_end);
        probe.append(svg, from, at - from);
        const std::string tag = svg.substr(at, open_end + 1 - at);
        probe += tag + "|" + svg.substr(open_end + 1, close - open_end - 1) + "|</text>" + tag + "||</text>";
        from = close + 7;
    }
    probe.append(svg, from, std::string::npos);
    const std::vector<Box> boxes = ink_boxes(probe, 2 * count);
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(boxes[2 * i].width() - boxes[2 * i + 1].width());
    return out;
}

// ---- one figure --------------------------------------------------------------------------

struct Shown {
    std::string where;  // capability and figure title, for messages
    std::string svg;
    std::string caption;
    std::string title;
};

// What a reading found: the faults by kind (ticks, overlap, contrast, reading, wrap, bars,
// sentence, width, draw).
struct Reader {
    std::vector<std::pair<std::string, std::string>> faults;  // kind, description
    std::size_t figures = 0;
    std::size_t texts_on_fills = 0;

    void fault(const char* kind, const Shown& f, const std::string& what) { faults.emplace_back(kind, f.where + ": " + what); }
    std::vector<std::string> of(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& [k, what] : faults)
            if (k == kind) out.push_back(what);
        return out;
    }
};

double parse_value(std::string_view text, bool& ok) {
    std::string t(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    ok = end != t.c_str() && *end == '\0';
    return v;
}

// An axis read back from its tick labels: values against pixel positions.
struct ReadAxis {
    std::vector<std::pair<double, double>> ticks;  // value, pixel
    bool log = false;
    bool usable = false;
    double value_at(double pixel) const {
        const auto& [v0, p0] = ticks.front();
        const auto& [v1, p1] = ticks.back();
        const double f = (pixel - p0) / (p1 - p0);
        return log ? std::pow(10.0, std::log10(v0) + f * (std::log10(v1) - std::log10(v0))) : v0 + f * (v1 - v0);
    }
    // The axis's span in values: the plot box it runs along is 408 or 234 units long.
    double span(double pixels) const {
        const auto& [v0, p0] = ticks.front();
        const auto& [v1, p1] = ticks.back();
        return log ? pixels / std::fabs(p1 - p0) * std::fabs(std::log10(v1) - std::log10(v0))
                   : pixels / std::fabs(p1 - p0) * std::fabs(v1 - v0);
    }
};

void read_axis(ReadAxis& axis) {
    if (axis.ticks.size() < 2) return;
    const auto& [v0, p0] = axis.ticks.front();
    const auto& [v1, p1] = axis.ticks.back();
    if (p0 == p1 || v0 == v1) return;
    axis.usable = true;
    if (axis.ticks.size() >= 3 && v0 > 0) {
        // Logarithmic when the middle ticks sit where log10 puts them.
        double linear = 0, logarithmic = 0;
        for (const auto& [v, p] : axis.ticks) {
            const double f = (p - p0) / (p1 - p0);
            linear += std::fabs(v - (v0 + f * (v1 - v0))) / std::fabs(v1 - v0);
            logarithmic += std::fabs(std::log10(v) - (std::log10(v0) + f * (std::log10(v1) - std::log10(v0)))) /
                           std::fabs(std::log10(v1) - std::log10(v0));
        }
        axis.log = logarithmic < linear;
    }
}

// "S = v" pieces of a heading ("a = 1;  b = 2 m"): symbol and number text.
std::vector<std::pair<std::string, std::string>> stated_values(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    static const std::regex piece(R"(([A-Za-z_][A-Za-z0-9_\[\]]*) = (-?[0-9][0-9.e+\-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), piece); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1], (*it)[2]);
    return out;
}

void check_value(Reader& reader, const Shown& f, const std::string& where, const std::string& written, double marked,
                 const ReadAxis& axis, double pixels) {
    bool ok = false;
    const double v = parse_value(written, ok);
    if (!ok || !axis.usable) return;
    // The marker's own position is written to a tenth of a unit.
    const double slack = axis.span(pixels) * (0.01 + 0.06 / pixels);
    const double off = axis.log ? std::fabs(std::log10(v) - std::log10(marked)) : std::fabs(v - marked);
    if (!(off < slack))
        reader.fault("reading", f, where + " says " + written + " where the marker stands at " + std::to_string(marked));
}

// A figure as the checks read it: its elements as drawn in each theme, the style rules
// they resolve against, and the ink boxes and advances of its texts from the reader.
struct Document {
    std::vector<Node> nodes, dark_nodes;
    Rules rules, dark_rules;
    std::vector<const Node*> texts;
    std::vector<Box> boxes;
    std::vector<double> advances;
};

Document read_document(const Shown& f) {
    Document d;
    d.nodes = parse_svg(f.svg);
    d.dark_nodes = parse_svg(dark_figure_text(f.svg));
    for (const Node& n : d.nodes)
        if (n.tag == "style") d.rules = parse_rules(n.text);
    for (const Node& n : d.dark_nodes)
        if (n.tag == "style") d.dark_rules = parse_rules(n.text);
    for (const Node& n : d.nodes)
        if (n.tag == "text") d.texts.push_back(&n);
    d.boxes = ink_boxes(f.svg, d.texts.size());
    d.advances = advances(f.svg, d.texts.size());
    return d;
}

// Pixels, as the window draws them.
void check_drawing(Reader& reader, const Shown& f) {
    for (bool dark : {false, true})
        if (!render_figure(f.svg, dark, 2.0f)) reader.fault("draw", f, dark ? "does not draw in the dark theme" : "does not draw");
}

// Nothing is drawn off the canvas: the document drawn by the reader on a canvas 60 units
// larger on every side has no ink outside the figure's box.
void check_canvas(Reader& reader, const Shown& f) {
    std::string svg = f.svg;
    for (auto [from, to] : {std::pair<std::string, std::string>{R"(viewBox="0 0 520 340")", R"(viewBox="-60 -60 640 460")"},
                            {R"(width="520" height="340")", R"(width="640" height="460")"}}) {
        const std::size_t at = svg.find(from);
        if (at == std::string::npos) return reader.fault("canvas", f, "has no 520 by 340 canvas");
        svg.replace(at, from.size(), to);
    }
    figure_font_database();
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (error != nullptr) g_error_free(error);
    if (handle == nullptr) return reader.fault("canvas", f, "does not read");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 460);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, 640, 460};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint32_t argb;
            std::memcpy(&argb, data + y * stride + x * 4, 4);
            if ((argb >> 24) <= 40) continue;
            left = std::max(left, 60 - x);
            right = std::max(right, x - 579);
            top = std::max(top, 60 - y);
            bottom = std::max(bottom, y - 399);
        }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (left > 0 || right > 0 || top > 0 || bottom > 0)
        reader.fault("canvas", f, "draws off the canvas by " + std::to_string(left) + " left, " + std::to_string(right) +
                                      " right, " + std::to_string(top) + " top, " + std::to_string(bottom) + " bottom");
}

// Tick labels: a grid line followed by its label; vertical lines are x ticks. Returns the
// axes read back from them.
std::pair<ReadAxis, ReadAxis> check_ticks(Reader& reader, const Shown& f, const Document& d) {
    const std::vector<Node>& nodes = d.nodes;
    ReadAxis x_axis, y_axis;
    std::vector<std::string> x_labels, y_labels;
    std::optional<double> x_offset, y_offset, x_scale, y_scale;
    char last_axis = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Node& a = nodes[i];
        const Node& b = nodes[i + 1];
        const bool tick = a.tag == "line" && attr(a, "class") == "velp-g" && b.tag == "text" && attr(b, "class") == "velp-t";
        if (tick) {
            const bool vertical = number(a, "x1") == number(a, "x2");
            bool ok = false;
            const double v = parse_value(b.text, ok);
            (vertical ? x_labels : y_labels).push_back(b.text);
            if (ok) (vertical ? x_axis : y_axis).ticks.emplace_back(v, vertical ? number(a, "x1") : number(a, "y1"));
            last_axis = vertical ? 'x' : 'y';
            ++i;
            continue;
        }
        // A base written once after an axis's ticks: its labels are offsets from it, or
        // multiples of it ("×1e+06").
        if (last_axis && a.tag == "text" && attr(a, "class") == "velp-t") {
            bool ok = false;
            const std::string times = "\u00D7";
            if (a.text.starts_with("+") || a.text.starts_with("-")) {
                const double base = parse_value(a.text, ok);
                if (ok) (last_axis == 'x' ? x_offset : y_offset) = base;
            } else if (a.text.starts_with(times)) {
                const double scale = parse_value(a.text.substr(times.size()), ok);
                if (ok) (last_axis == 'x' ? x_scale : y_scale) = scale;
            }
        }
        last_axis = 0;
    }
    for (auto* labels : {&x_labels, &y_labels}) {
        std::set<std::string> seen;
        for (const std::string& l : *labels)
            if (!seen.insert(l).second) reader.fault("ticks", f, "two tick labels of one axis read " + l);
    }
    for (auto [axis, offset, scale] : {std::tuple{&x_axis, x_offset, x_scale}, std::tuple{&y_axis, y_offset, y_scale}}) {
        for (auto& [v, p] : axis->ticks) v = v * scale.value_or(1.0) + offset.value_or(0.0);
        std::sort(axis->ticks.begin(), axis->ticks.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        read_axis(*axis);
    }
    return {x_axis, y_axis};
}

// Texts whose boxes overlap.
void check_overlaps(Reader& reader, const Shown& f, const Document& d) {
    const auto& texts = d.texts;
    const auto& boxes = d.boxes;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i]->text.empty() || texts[j]->text.empty()) continue;
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (w > 0.5 && h > 0.5) reader.fault("overlap", f, "\"" + texts[i]->text + "\" overlaps \"" + texts[j]->text + "\"");
        }
}

// The engine measures text as the reader lays it out.
void check_widths(Reader& reader, const Shown& f, const Document& d) {
    const auto& texts = d.texts;
    const auto& rules = d.rules;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Node& n = *texts[i];
        if (n.text.empty() || n.attr.count("transform")) continue;
        const std::string family = property(n, rules, "font-family");
        const std::string weight = property(n, rules, "font-weight");
        std::string size_text = property(n, rules, "font-size");
        const double size = size_text.empty() ? 12.0 : std::atof(size_text.c_str());
        const bool mono = family.find("monospace") != std::string::npos;
        const bool bold = weight == "600" || weight == "bold";
        const FigureFont font = mono ? (bold ? FigureFont::mono_bold : FigureFont::mono) : bold ? FigureFont::bold : FigureFont::sans;
        const double measured = d.advances[i];
        const double estimate = text_width(n.text, font, size);
        if (std::fabs(measured - estimate) > std::max(1.0, 0.02 * measured))
            reader.fault("width", f, "\"" + n.text + "\" is " + std::to_string(measured) + " wide, measured by the engine as " +
                                std::to_string(estimate));
    }
}

// Contrast of text drawn on a filled shape, in both themes.
void check_contrast(Reader& reader, const Shown& f, const Document& d) {
    for (bool dark : {false, true}) {
        const std::vector<Node>& themed = dark ? d.dark_nodes : d.nodes;
        const Rules& themed_rules = dark ? d.dark_rules : d.rules;
        const Rgba background = card(dark);
        std::vector<std::pair<const Node*, std::size_t>> fills;  // drawn shapes with a fill, and their place
        for (std::size_t i = 0; i < themed.size(); ++i) {
            const Node& n = themed[i];
            if (!n.drawn || (n.tag != "rect" && n.tag != "circle")) continue;
            const std::string fill = property(n, themed_rules, "fill");
            if (fill.empty() || fill == "none") continue;
            fills.emplace_back(&n, i);
        }
        auto inside = [](const Node& s, double x, double y) {
            if (s.tag == "rect")
                return x >= number(s, "x") && x <= number(s, "x") + number(s, "width") && y >= number(s, "y") &&
                       y <= number(s, "y") + number(s, "height");
            return std::hypot(x - number(s, "cx"), y - number(s, "cy")) <= number(s, "r");
        };
        for (std::size_t i = 0, t = 0; i < themed.size(); ++i) {
            const Node& n = themed[i];
            if (n.tag != "text") continue;
            const Box box = d.boxes[t++];
            if (n.text.empty() || box.width() <= 0) continue;
            const auto ink = colour(property(n, themed_rules, "fill"));
            if (!ink) continue;
            const std::array<std::pair<double, double>, 5> points = {{
                {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2},
                {box.x0 + 0.2 * box.width(), box.y0 + 0.3 * box.height()},
                {box.x0 + 0.8 * box.width(), box.y0 + 0.3 * box.height()},
                {box.x0 + 0.2 * box.width(), box.y0 + 0.7 * box.height()},
                {box.x0 + 0.8 * box.width(), box.y0 + 0.7 * box.height()},
            }};
            bool on_fill = false;
            double worst = 1e9;
            for (const auto& [x, y] : points) {
                Rgba c = background;
                for (const auto& [s, place] : fills) {
                    if (place > i || !inside(*s, x, y)) continue;
                    on_fill = true;
                    auto fill = colour(property(*s, themed_rules, "fill"));
                    if (!fill) continue;
                    const std::string opacity = property(*s, themed_rules, "fill-opacity");
                    const double a = fill->a * (opacity.empty() ? 1.0 : std::atof(opacity.c_str()));
                    c = Rgba{a * fill->r + (1 - a) * c.r, a * fill->g + (1 - a) * c.g, a * fill->b + (1 - a) * c.b, 1};
                }
                worst = std::min(worst, contrast(c, *ink));
            }
            if (!on_fill) {
                // Text on the card itself (and on a white page, where a figure is shown alone).
                const double ground = contrast(background, *ink);
                if (ground < 4.5)
                    reader.fault("contrast", f, "\"" + n.text + "\" stands out from the card by only " + std::to_string(ground) +
                                        (dark ? ":1 in the dark theme" : ":1 in the light theme"));
                continue;
            }
            if (!dark) ++reader.texts_on_fills;
            if (worst < 4.5)
                reader.fault("contrast", f, "\"" + n.text + "\" stands out from its fill by only " + std::to_string(worst) +
                                    (dark ? ":1 in the dark theme" : ":1 in the light theme"));
        }
    }
}

// The marked point: its label, the heading and the caption state its values.
void check_marker(Reader& reader, const Shown& f, const Document& d, const ReadAxis& x_axis, const ReadAxis& y_axis) {
    const std::vector<Node>& nodes = d.nodes;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Node& m = nodes[i];
        const Node& label = nodes[i + 1];
        if (m.tag != "circle" || attr(m, "class") != "velp-m" || label.tag != "text") continue;
        // "y = 5.546 at lat = 33.9 deg S": the user's value with the unit and direction typed.
        static const std::regex marked(R"((\S+) = (\S+) at (.+?) = (\S+)(?: \S+){0,2})");
        std::smatch got;
        if (!std::regex_match(label.text, got, marked)) continue;
        const double mx = x_axis.usable ? x_axis.value_at(number(m, "cx")) : NAN;
        const double my = y_axis.usable ? y_axis.value_at(number(m, "cy")) : NAN;
        const std::string symbol = got[1], param = got[3];
        check_value(reader, f, "the marker label", got[2], my, y_axis, 234);
        check_value(reader, f, "the marker label", got[4], mx, x_axis, 408);
        for (const Node& h : nodes)
            if (h.tag == "text" && attr(h, "class") == "velp-mt" && attr(h, "y") == "20")
                for (const auto& [s, v] : stated_values(h.text))
                    if (s == symbol) check_value(reader, f, "the heading", v, my, y_axis, 234);
        static const std::regex sentence(R"(Marked: your (.+?) = (\S+?)(?: \S+)? gives (\S+) = (\S+?)\.(?: |$))");
        if (std::regex_search(f.caption, got, sentence)) {
            if (got[3] == symbol) check_value(reader, f, "the caption", got[4], my, y_axis, 234);
            check_value(reader, f, "the caption", got[2], mx, x_axis, 408);
        }
    }
}

// Lines: no lone cliff (a wrap or jump between neighbouring samples) is joined.
void check_lines(Reader& reader, const Shown& f, const Document& d) {
    const std::vector<Node>& nodes = d.nodes;
    for (const Node& n : nodes) {
        if (n.tag != "path" || !attr(n, "class").starts_with("velp-c")) continue;
        std::vector<std::vector<double>> pieces;
        std::stringstream d(n.attr.at("d"));
        for (std::string word; d >> word;) {
            if (word[0] == 'M') pieces.emplace_back();
            if (pieces.empty()) pieces.emplace_back();
            pieces.back().push_back(std::atof(word.substr(word.find(',') + 1).c_str()));
        }
        for (const auto& ys : pieces)
            for (std::size_t k = 1; k < ys.size(); ++k) {
                const double step = std::fabs(ys[k] - ys[k - 1]);
                if (step < 0.4 * 234) continue;
                const double before = k >= 2 ? std::fabs(ys[k - 1] - ys[k - 2]) : -1;
                const double after = k + 1 < ys.size() ? std::fabs(ys[k + 1] - ys[k]) : -1;
                if ((before >= 0 || after >= 0) && before <= 0.25 * step && after <= 0.25 * step)
                    reader.fault("wrap", f, "a line joins a jump of " + std::to_string(step) + " units between neighbouring samples");
            }
    }
}

// Bars: a bar with a value is a few units tall, a zero bar is the thin line at the base.
void check_bars(Reader& reader, const Shown& f, const Document& d) {
    const std::vector<Node>& nodes = d.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.tag != "rect" || !n.drawn || !attr(n, "class").starts_with("velp-b")) continue;
        const double h = number(n, "height");
        if (number(n, "y") == 28 && h == 10) continue;  // a legend swatch
        if (h >= 2.9 || h == 0) continue;
        const bool zero = i + 1 < nodes.size() && nodes[i + 1].tag == "text" && nodes[i + 1].text == "0";
        if (!(h == 0.5 && (zero || !(i + 1 < nodes.size() && attr(nodes[i + 1], "class") == "velp-bt"))))
            reader.fault("bars", f, "a bar is only " + std::to_string(h) + " units tall");
    }
}

// Sentences that read: no doubled article, no doubled unit, no two numbers running on.
void check_sentences(Reader& reader, const Shown& f, const Document& d) {
    const std::vector<Node>& nodes = d.nodes;
    static const std::regex doubled(R"(\b([Tt]he|[Aa]n?|[Yy]our) (the|your)\b)");
    static const std::regex two_units(R"(\([^()]*\) \([^()]*\)$)");
    static const std::regex run_on(R"((^|[ (])[0-9]+ [0-9]+ )");
    std::vector<std::string> sentences{f.caption};
    for (const Node& n : nodes)
        if (n.tag == "text" || n.tag == "title") sentences.push_back(n.text);
    for (const std::string& s : sentences) {
        if (std::regex_search(s, doubled)) reader.fault("sentence", f, "doubled article: " + s);
        if (std::regex_search(s, run_on)) reader.fault("sentence", f, "two numbers run on: " + s);
    }
    for (const Node& n : nodes)
        if (n.tag == "text" && attr(n, "class") == "velp-l" && std::regex_search(n.text, two_units))
            reader.fault("sentence", f, "axis label with two units: " + n.text);
    // Titles and axis titles name a quantity as a reader would: without the notes of the form
    // (what is optional, the default, the units or values it accepts), with one unit, and
    // with the capitals of names.
    static const std::regex form_note(
        R"re(\((optional|default|needs|[^()]* \.\.\.\)|[^()]*, default|[0-9]+ ?- ?[0-9]+\)|hours or degrees)|\bgreater than\b|\b1583 or later\b)re");
    static const std::regex named_unit(R"re(\bin (\S+) \(([^()\s]*[A-Za-z][^()\s]*)\)$)re");
    static const std::regex lowered(R"re(\b(hubble|julian|alfven|kepler|greenwich|gregorian|doppler|einstein|schwarzschild|debye|pogson)\b)re");
    std::vector<std::string> names{f.title};
    for (const Node& n : nodes)
        if (n.tag == "text" && attr(n, "class") == "velp-l") names.push_back(n.text);
    for (const std::string& name : names) {
        if (std::regex_search(name, form_note)) reader.fault("sentence", f, "a form note in a title: " + name);
        if (std::regex_search(name, lowered)) reader.fault("sentence", f, "a name without its capital: " + name);
        std::smatch m;
        if (std::regex_search(name, m, named_unit)) reader.fault("sentence", f, "a second unit after a named one: " + name);
    }
}

void read_figure(Reader& reader, const Shown& f) {
    ++reader.figures;
    const Document d = read_document(f);
    check_drawing(reader, f);
    check_canvas(reader, f);
    const auto [x_axis, y_axis] = check_ticks(reader, f, d);
    check_overlaps(reader, f, d);
    check_widths(reader, f, d);
    check_contrast(reader, f, d);
    check_marker(reader, f, d, x_axis, y_axis);
    check_lines(reader, f, d);
    check_bars(reader, f, d);
    check_sentences(reader, f, d);
}

void expect_readable(const Reader& reader) {
    std::string all;
    for (std::size_t i = 0; i < reader.faults.size() && i < 80; ++i) all += reader.faults[i].second + "\n";
    EXPECT_TRUE(reader.faults.empty()) << reader.faults.size() << " faults in " << reader.figures << " figures:\n" << all;
}

std::vector<Shown> shown_figures(const std::string& label, const std::string& reply) {
    std::vector<Shown> out;
    auto parsed = parse_json(reply);
    if (!parsed || !parsed->is_array()) return out;
    for (const Json& figure : parsed->items())
        out.push_back(Shown{label + " / " + figure.find("title")->as_string(), figure.find("svg")->as_string(),
                            figure.find("caption")->as_string(), figure.find("title")->as_string()});
    return out;
}

// ---- the figures a person is shown -------------------------------------------------------

// The built-in model's figures are drawn with a clock that stands still: their samples follow
// from the sample and work budgets alone, not from how busy the machine is when the 250 ms of
// sampling run.
std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

TEST(FigureLegibility, EveryWorkedExampleReads) {
    const BuiltinModel& entry = builtin_models()[0];
    Reader reader;
    std::size_t examples = 0;
    for (const Procedure& p : entry.model().procedures) {
        const std::optional<CapabilityForm> form = example_inputs(p.key);
        ASSERT_TRUE(form) << p.key;
        // The compute first, on this thread, as the window's worker does before the figures.
        const ComputeResult result = compute_request(entry, *form);
        if (!result.solved) continue;
        ++examples;
        for (const Shown& f : shown_figures(p.key, figures_json(entry.model(), result.request, still_clock)))
            read_figure(reader, f);
    }
    EXPECT_EQ(examples, 67u);
    EXPECT_GE(reader.figures, 120u);
    EXPECT_GE(reader.texts_on_fills, 1u);
    expect_readable(reader);
}

// The fixture models' figures: every kind that draws, over graphs, logic, genotypes, tables,
// words and a capability with every type of input, with the clock they are driven by.
TEST(FigureLegibility, EveryFixtureFigureReads) {
    Reader reader;
    const std::string kinds[][2] = {
        {"logic_rows", R"({"s":"p=1, q=0"})"},
        {"logic_rows", R"({"s":"a=0, b=1, c=0, d=1, e=1"})"},
        {"logic_words", R"({"f":"p and not q"})"},
        {"logic_pair", R"({"f1":"p and q","f2":"q and p"})"},
        {"logic_pair", R"({"f1":"p and q and r and s","f2":"t or u or v"})"},
        {"genes", R"({"g1":"AaBb","g2":"AABB"})"},
        {"graph", R"({"g":[["a","b"],["b","c"],["c","a"]]})"},
        {"graph", R"({"g":[["a","b"],["b","c"],["c","d"]],"start":"a"})"},
        {"graph", R"({"g":[["alpha","beta"],["beta","gamma"],["gamma","delta"],["delta","alpha"]]})"},
        {"graph", R"({"g":[["0","1"],["1","2"]],"pos":[[0,0],[1,0],[0,1]]})"},
        {"plane_points", R"({"X":[[0,0],[1,0],[0,1]],"w":[1,0],"b":"-2"})"},
        {"plane_points", R"({"X":[[0,0],[1,0],[0,1],[2,2]],"labelled":"yes"})"},
        {"vectors", R"({"u":[1,2],"v":[3,3]})"},
        {"vectors", R"({"u":[-1000,2000],"v":[3,3]})"},
        {"vectors", R"({"u":[-1000,2000],"v":[-1200,1900]})"},
        {"series", "{}"},
        {"periods", R"({"count":"5"})"},
        {"periods", R"({"count":"41"})"},
        {"roots", R"({"circle":"yes"})"},
        {"roots_moving", R"({"a":1})"},
        {"mixed", R"({"X":[[0,0],[1,0],[0,1]]})"},
        {"table", R"({"shape":"1x2"})"},
        {"table", R"({"shape":"4x5"})"},
        {"table", R"({"shape":"12x12"})"},
        {"shift", R"({"text":"Hello, World"})"},
        {"word_score", R"({"word":"abcdefghijkl"})"},
        {"word_score", R"({"word":"héllo wörld","other":"abcdé"})"},
        {"word_score", R"({"word":"abcdefghijklmnopqrstuvwxyz","other":"zyxwvutsrqponmlkjihg"})"},
    };
    for (const auto& [key, inputs] : kinds) {
        const std::string request = R"({"key":")" + key + R"(","inputs":)" + inputs + R"(,"target":null})";
        for (const Shown& f : shown_figures(key + " " + inputs, figures_json(test::kinds_model(), request, test::driven_clock)))
            read_figure(reader, f);
    }
    const std::string work_load[] = {
        R"({"key":"work_load","inputs":{"x":"2 m","mode":"slow"},"target":null})",
        R"({"key":"work_load","inputs":{"x":"0.5 m","mode":"slow","n":"20"},"target":null})",
        R"({"key":"work_load","inputs":{"x":"0.5 m","n":"2","note":"count = 5"},"target":null})",
        R"({"key":"plain_pair","inputs":{"a":"3"},"target":null})",
        R"({"key":"square","inputs":{"A":"4 m^2"},"target":"L"})",
    };
    for (const std::string& request : work_load) {
        compute_json(test::work_load_model(), request);
        for (const Shown& f : shown_figures(request, figures_json(test::work_load_model(), request, test::driven_now)))
            read_figure(reader, f);
    }
    EXPECT_GE(reader.figures, 40u);
    expect_readable(reader);
}

// ---- what a person saw, read again ---------------------------------------------------------

// The figures of a request, computed first on this thread as the window's worker does.
std::vector<Shown> figures_for(const Model& model, const std::string& request, const FigureClock& clock) {
    compute_json(model, request);
    return shown_figures(request, figures_json(model, request, clock));
}

std::vector<Shown> astronomy_figures(const std::string& request) {
    return figures_for(builtin_models()[0].model(), request, still_clock);
}

// The figure whose caption holds `words`: " as jd runs from" names a sweep by the symbol it
// varies, which stays when the model rewords its meanings.
const Shown* captioned(const std::vector<Shown>& figures, std::string_view words) {
    for (const Shown& f : figures)
        if (f.caption.find(words) != std::string::npos) return &f;
    return nullptr;
}

Reader read_all(const std::vector<Shown>& figures) {
    Reader reader;
    for (const Shown& f : figures) read_figure(reader, f);
    return reader;
}

// No fault of these kinds in the figures.
void expect_none(const std::vector<Shown>& figures, std::initializer_list<const char*> kinds) {
    const Reader r = read_all(figures);
    for (const char* kind : kinds) {
        std::string found;
        for (const std::string& l : r.of(kind)) found += l + "\n";
        EXPECT_TRUE(found.empty()) << kind << ":\n" << found;
    }
}

// The cells of a category map drawn in the colour its legend gives `label`.
int cells_saying(const std::string& svg, const std::string& label) {
    std::smatch swatch;
    if (!std::regex_search(svg, swatch, std::regex(R"re(<rect class="(velp-b[0-9]?)" x="[0-9.]+" y="28" width="12" height="10"/><text class="velp-lt" x="[0-9.]+" y="37">)re" + label + "</text>")))
        return -1;
    int cells = 0;
    const std::regex cell(R"re(<rect class="([a-z0-9-]+)" x="[0-9.]+" y="([0-9.]+)" width="[0-9.]+" height="([0-9.]+)"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator(); ++it)
        if ((*it)[1] == swatch[1].str() && !((*it)[2] == "28" && (*it)[3] == "10")) ++cells;
    return cells;
}

const std::string moon_landing =
    R"({"key":"julian_date","inputs":{"year":"1969","month":"7","day":"16","hour":"13","minute":"32"},"target":null})";

TEST(FigureReadings, TheJulianDateOfTheMoonLandingIsReadToTheDay) {
    const auto figures = astronomy_figures(moon_landing);
    const Shown* month = captioned(figures, " as month runs from ");
    ASSERT_NE(month, nullptr);
    expect_none({*month}, {"ticks", "reading"});
    // The card says JD = 2440419.06389, the afternoon of 16 July: the heading, the marker
    // and the caption say so too, not 2440419 (its noon).
    EXPECT_NE(month->svg.find(">JD = 2440419.06389;"), std::string::npos);
    EXPECT_NE(month->svg.find(">JD = 2440419.06389 at month = 7<"), std::string::npos);
    EXPECT_NE(month->caption.find("Marked: your month = 7 gives JD = 2440419.06389."), std::string::npos)
        << month->caption;
}

// The user's own value beside the marker and in the caption keeps its digits: a Julian date
// 2305000.5 (midnight) rounded to the axis as 2305000 (noon) names the day before.
TEST(FigureReadings, TheUsersOwnValueKeepsItsDigits) {
    const auto figures =
        astronomy_figures(R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2305000.5"},"target":null})");
    const Shown* day = captioned(figures, "Day of the month as jd runs from ");
    ASSERT_NE(day, nullptr);
    EXPECT_NE(day->caption.find("Marked: your jd = 2305000.5 gives day = 11."), std::string::npos) << day->caption;
    EXPECT_NE(day->svg.find(">day = 11 at jd = 2305000.5<"), std::string::npos);
    // A value typed in degrees comes back from radians with the noise of the conversion:
    // the caption shows the degrees the user typed.
    const auto rise = astronomy_figures(R"({"key":"rise_set_hour_angle","inputs":{"dec":"20 deg","lat":"-33.9 deg"},"target":null})");
    const Shown* dec = captioned(rise, " as dec runs from ");
    ASSERT_NE(dec, nullptr);
    EXPECT_NE(dec->caption.find("Marked: your dec = 20 deg gives"), std::string::npos) << dec->caption;
}

TEST(FigureReadings, WideTickLabelsStandClearOfTheAxisTitle) {
    const auto figures = astronomy_figures(moon_landing);
    const Shown* year = captioned(figures, " as year runs from ");
    ASSERT_NE(year, nullptr);
    expect_none({*year}, {"overlap", "ticks"});
}

TEST(FigureReadings, SiderealTimeIsSweptOverDaysAndBrokenAtEachWrap) {
    const auto figures = astronomy_figures(R"({"key":"sidereal_time","inputs":{"jd":"2460310.5","lon":"15 deg"},"target":null})");
    const Shown* sweep = captioned(figures, " as jd runs from ");
    ASSERT_NE(sweep, nullptr);
    expect_none({*sweep}, {"wrap"});
    // A sidereal day is 0.997 days: a sweep the samples follow spans days, not millennia.
    static const std::regex range(R"(runs from (\S+) to (\S+), every)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(sweep->caption, m, range)) << sweep->caption;
    const double span = std::stod(m[2]) - std::stod(m[1]);
    EXPECT_GT(span, 1.5);
    EXPECT_LT(span, 30);
    EXPECT_NE(sweep->caption.find("gmst_h wraps round"), std::string::npos) << sweep->caption;
    EXPECT_NE(sweep->caption.find("the line is broken at each wrap."), std::string::npos) << sweep->caption;
}

TEST(FigureReadings, OutputsOfDifferentQuantitiesShareNoBarAxis) {
    // Year, month, day and hour of day; a magnitude and a luminosity ratio.
    for (const char* request : {R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2460000.25"},"target":null})",
                                R"({"key":"bolometric_magnitude_from_luminosity","inputs":{"L":"3.0128e+28 W"},"target":null})"}) {
        const auto figures = astronomy_figures(request);
        EXPECT_FALSE(figures.empty()) << request;
        EXPECT_EQ(captioned(figures, "Every answer of one unit"), nullptr) << request;
    }
}

TEST(FigureReadings, TheElectronBarShowsBesideTheProtonBar) {
    const auto figures =
        astronomy_figures(R"({"key":"gyroradius","inputs":{"B":"1e-9 T","v_perp":"8e4 m/s","particle":"electron"},"target":null})");
    const Shown* bars = captioned(figures, " for every choice of particle");
    ASSERT_NE(bars, nullptr);
    EXPECT_NE(bars->caption.find("electron: 454.9; proton: 8.352e+05."), std::string::npos) << bars->caption;
    expect_none({*bars}, {"bars"});
    // 455 m beside 8.35e5 m: a logarithmic axis, with a tick at every power of ten between.
    EXPECT_NE(bars->svg.find(">1000</text>"), std::string::npos);
    EXPECT_NE(bars->svg.find(">1e+05</text>"), std::string::npos);
}

TEST(FigureReadings, NamesAndNumbersOnFillsStandOutInBothThemes) {
    const std::string requests[][2] = {
        {"graph", R"({"g":[["a","b"],["b","c"],["c","d"]],"start":"a"})"},  // a grey disc and a filled one
        {"genes", R"({"g1":"AaBb","g2":"AABB"})"},                          // the genotype table
        {"table", R"({"shape":"4x5"})"},                                    // matrix cells
        {"word_score", R"({"word":"héllo wörld","other":"abcdé"})"},        // the prefix grid
        {"logic_rows", R"({"s":"p=1, q=0"})"},                              // a truth table
        {"logic_rows", R"({"s":"a=0, b=1, c=0, d=1, e=1"})"},               // a Karnaugh map
    };
    for (const auto& [key, inputs] : requests) {
        const std::string request = R"({"key":")" + key + R"(","inputs":)" + inputs + R"(,"target":null})";
        const auto figures = figures_for(test::kinds_model(), request, test::driven_clock);
        EXPECT_GE(read_all(figures).texts_on_fills, 4u) << request;
        expect_none(figures, {"contrast"});
    }
}

TEST(FigureReadings, SentencesReadWithoutDoubledWords) {
    // A number written inside a text input: "your number in count", not "your the number in".
    const auto periods = figures_for(test::kinds_model(), R"({"key":"periods","inputs":{"count":"5"},"target":null})",
                                     test::driven_clock);
    const Shown* sweep = captioned(periods, " as the number in count runs from ");
    ASSERT_NE(sweep, nullptr);
    EXPECT_NE(sweep->caption.find("Marked: your number in count = 5 gives"), std::string::npos) << sweep->caption;
    // The count says how many cells say yes, beside those that say no: "63 of the 11 x 9
    // combinations ... (36 say no)", never the answered cells as if all said yes.
    test::calls.clear();
    const auto load = figures_for(test::work_load_model(),
                                  R"({"key":"work_load","inputs":{"x":"0.5 m","mode":"slow","n":"20"},"target":null})",
                                  test::driven_now);
    const Shown* map = captioned(load, " combinations of x and n ");
    ASSERT_NE(map, nullptr);
    std::smatch counted;
    ASSERT_TRUE(std::regex_search(map->caption, counted, std::regex(R"re(^Load above one for (\d+) of the 11 x 9 combinations of x and n \((\d+) say no\))re")))
        << map->caption;
    EXPECT_EQ(std::stoi(counted[1]), cells_saying(map->svg, "yes")) << map->caption;
    EXPECT_EQ(std::stoi(counted[2]), cells_saying(map->svg, "no")) << map->caption;
    EXPECT_EQ(std::stoi(counted[1]) + std::stoi(counted[2]), 99) << map->caption;
    // A meaning that lists the units it accepts gives way to the unit of the axis.
    const auto magnitude = astronomy_figures(R"({"key":"absolute_magnitude","inputs":{"m":"12","d":"1000 pc"},"target":null})");
    const Shown* distance = captioned(magnitude, " as d runs from ");
    ASSERT_NE(distance, nullptr);
    EXPECT_NE(distance->svg.find(">Distance (pc)</text>"), std::string::npos);
    for (const auto* figures : {&periods, &load, &magnitude}) expect_none(*figures, {"sentence"});
}

// Requests off the worked forms that once drew text off the canvas, cut a number, counted
// wrongly or named an input with its form notes or a second unit.
TEST(FigureReadings, EdgeRequestsStayOnTheirCanvasAndSayWhatIsSo) {
    const std::string requests[] = {
        R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2305000.5"},"target":null})",
        R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2299160.5"},"target":null})",
        R"({"key":"sidereal_time","inputs":{"jd":"5000000.5"},"target":null})",
        R"({"key":"culmination_altitude","inputs":{"dec":"70 deg","lat":"30 deg"},"target":null})",
        R"({"key":"recession_velocity_from_redshift","inputs":{"z":"10000"},"target":null})",
        R"({"key":"lookback_time","inputs":{"z":"1","H0":"67.7 km/s/Mpc","Om":"0.3"},"target":null})",
        R"({"key":"cosmological_distances","inputs":{"z":"1","H0":"2.2685e-18 1/s","Om":"0.3"},"target":null})",
        R"({"key":"critical_density","inputs":{"H0":"70 km/s/Mpc","Om":"0.3"},"target":null})",
        R"({"key":"camera_pixel_scale","inputs":{"f":"0.5 m","p":"3.2e-6 m","N":"4096"},"target":null})",
        moon_landing,
        // Values a hair before a wrap or a day, and inputs with a direction: the longer texts
        // they are written with still fit.
        R"({"key":"sidereal_time","inputs":{"jd":"2460001.0689919"},"target":null})",
        R"({"key":"sidereal_time","inputs":{"jd":"2460000.5","lon":"74 deg W"},"target":null})",
        R"({"key":"calendar_date_from_julian_date","inputs":{"jd":"2460676.4999999"},"target":null})",
        R"({"key":"rise_set_hour_angle","inputs":{"dec":"20 deg","lat":"33.9 deg S"},"target":null})",
        R"({"key":"position_angle","inputs":{"ra1":"10 deg","dec1":"0","ra2":"9.9999 deg","dec2":"1 deg"},"target":null})",
    };
    std::vector<Shown> all;
    for (const std::string& request : requests) {
        const auto figures = astronomy_figures(request);
        EXPECT_FALSE(figures.empty()) << request;
        all.insert(all.end(), figures.begin(), figures.end());
    }
    expect_none(all, {"canvas", "contrast", "sentence", "wrap", "overlap"});

    // A value typed in the unit its meaning names is shown once; typed in another unit, the
    // axis names that unit alone.
    const auto lookback = astronomy_figures(requests[5]);
    const Shown* h0 = captioned(lookback, " as H0 runs from ");
    ASSERT_NE(h0, nullptr);
    EXPECT_NE(h0->svg.find(">Hubble constant in km/s/Mpc</text>"), std::string::npos) << h0->svg;
    EXPECT_NE(h0->title.find(" as Hubble constant in km/s/Mpc varies"), std::string::npos) << h0->title;
    const auto distances = astronomy_figures(requests[6]);
    const Shown* per_second = captioned(distances, " as H0 runs from ");
    ASSERT_NE(per_second, nullptr);
    EXPECT_NE(per_second->svg.find(">Hubble constant (1/s)</text>"), std::string::npos) << per_second->svg;

    // Every value of a heading carries the digits it needs: MJD 40418.5638889 is not 4.042e+04.
    const auto landing = astronomy_figures(moon_landing);
    const Shown* month = captioned(landing, " as month runs from ");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->svg.find("MJD = 4.042e+04"), std::string::npos) << month->svg;
    EXPECT_NE(month->svg.find(">JD = 2440419.06389;  MJD = 40418.5638889<"), std::string::npos) << month->svg;

    // The yes-or-no map counts the cells that say yes.
    const auto culmination = astronomy_figures(requests[3]);
    const Shown* map = captioned(culmination, " combinations of dec and lat");
    ASSERT_NE(map, nullptr);
    std::smatch counted;
    ASSERT_TRUE(std::regex_search(map->caption, counted, std::regex(R"re(^Never sets for (\d+) of the (\d+) x (\d+) combinations)re")))
        << map->caption;
    EXPECT_EQ(std::stoi(counted[1]), cells_saying(map->svg, "yes")) << map->caption;

    // The shading's key stands above the plot, in the colours of the bands it names.
    const Shown* shaded = captioned(culmination, " Shaded by never sets: ");
    ASSERT_NE(shaded, nullptr);
    for (const char* label : {"no", "yes"}) {
        std::smatch key;
        ASSERT_TRUE(std::regex_search(shaded->svg, key, std::regex(std::string(R"re(<rect class="(velp-s[0-9]?)" x="[0-9.]+" y="28" width="12" height="10"/><text class="velp-lt" x="[0-9.]+" y="37">)re") + label + "</text>")))
            << shaded->svg;
        EXPECT_NE(shaded->svg.find(R"(<rect class=")" + key[1].str() + R"(" x=")"), std::string::npos);
        EXPECT_NE(shaded->svg.find(R"(<rect class=")" + key[1].str() + R"(" x=")" ), shaded->svg.find(key[0].str()));
    }

    // A logarithmic axis says so.
    const auto gyro =
        astronomy_figures(R"({"key":"gyroradius","inputs":{"B":"1e-9 T","v_perp":"8e4 m/s","particle":"electron"},"target":null})");
    const Shown* bars = captioned(gyro, " for every choice of particle");
    ASSERT_NE(bars, nullptr);
    EXPECT_NE(bars->svg.find("log scale"), std::string::npos) << bars->svg;
}

}  // namespace
}  // namespace vel::desk

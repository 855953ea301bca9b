// The SVG document around a figure's body: the fixed style sheet, the accessible title
// and description, ids unique within one reply, and the text escaping every figure uses.
#include "figures/figures.hpp"

#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <cmath>
#include <cstdio>

namespace vel {
namespace {

// Text stands out from the white card (and a page a standalone figure is put on) by at
// least 4.5:1; the desktop's dark theme swaps these inks for light ones.
constexpr std::string_view style_sheet =
    ".velp-g{stroke:#8a879455;stroke-width:1}"
    ".velp-f{fill:none;stroke:#8a8794}"
    ".velp-t{fill:#6b6878;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".velp-l{fill:#65626f;font-size:15px;font-weight:600}"
    ".velp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".velp-c2,.velp-c3,.velp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".velp-c2{stroke:#18a874}"
    ".velp-c3{stroke:#7a5cf0}"
    ".velp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".velp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".velp-mt{fill:#117f57;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".velp-d{fill:#e0306f}"
    ".velp-d2{fill:#18a874}"
    ".velp-d3{fill:#7a5cf0}"
    ".velp-d4{fill:#8a8794}"
    ".velp-b{fill:#e0306f99}"
    ".velp-b2{fill:#18a87499}"
    ".velp-b3{fill:#7a5cf099}"
    ".velp-b4{fill:#8a879473}"
    ".velp-s{fill:#e0306f40}"
    ".velp-s2{fill:#18a87440}"
    ".velp-s3{fill:#7a5cf040}"
    ".velp-s4{fill:#8a879440}"
    ".velp-bt{fill:#65626f;font-size:13px;font-weight:600}"
    ".velp-lt{fill:#65626f;font-size:13px}"
    ".velp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".velp-vt{fill:#117f57;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".velp-hp{fill:#e0306f}"
    ".velp-hn{fill:#7a5cf0}"
    ".velp-ht{fill:#65626f;font-family:ui-monospace,Menlo,Consolas,monospace}"
    // Inks for text on a filled shape, after the text classes so that their fill wins:
    // velp-ik on translucent fills (dark on the light theme; the desktop's dark theme
    // turns it light, as the fills then show dark), velp-ib on the opaque node discs.
    ".velp-ik{fill:#24222d}"
    ".velp-ib{fill:#000000}";

constexpr std::string_view curves[] = {"velp-c", "velp-c2", "velp-c3", "velp-c4"};
constexpr std::string_view dots[] = {"velp-d", "velp-d2", "velp-d3", "velp-d4"};
constexpr std::string_view bars[] = {"velp-b", "velp-b2", "velp-b3", "velp-b4"};
constexpr std::string_view shades[] = {"velp-s", "velp-s2", "velp-s3", "velp-s4"};

// Characters that XML 1.0 does not allow in a document; a rasteriser refuses the whole
// figure when one of them stands in a title or label.
bool forbidden_in_xml(char32_t c) {
    return (c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

std::string_view figure_style_sheet() { return style_sheet; }
std::string_view PlotStyle::curve(std::size_t i) { return curves[i % 4]; }
std::string_view PlotStyle::dot(std::size_t i) { return dots[i % 4]; }
std::string_view PlotStyle::bar(std::size_t i) { return bars[i % 4]; }
std::string_view PlotStyle::shade(std::size_t i) { return shades[i % 4]; }

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            switch (b) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:
                    if (forbidden_in_xml(b))
                        out += "\xEF\xBF\xBD";
                    else
                        out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t c = next_char(text, i);
        // A malformed byte comes back as U+FFFD too: the document must stay UTF-8.
        if (forbidden_in_xml(c) || (c == 0xFFFD && i == start + 1))
            out += "\xEF\xBF\xBD";
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

std::string fixed1(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // printf rounds the exact binary value, exact ties to even, and %f never writes an
    // exponent.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", x);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min(n, 399))) : std::string("NaN");
}

std::string short_number(double x) { return float_text_short(x); }

void svg_document(std::string_view inputs_sentence, std::string_view id_base, std::vector<Figure>& figures,
                  std::optional<FigureParts> parts) {
    if (!parts) return;
    const std::size_t n = figures.size();
    if (n >= 4) return;
    const std::string caption = parts->caption + std::string(inputs_sentence);
    const std::string number = std::to_string(n + 1);
    const std::string doc_id = "velr-" + std::string(id_base) + "-" + number;
    const std::string slug = std::string(id_base) + "-live-" + number;
    const std::string clip_id = doc_id + "-k";

    std::string body;
    body.reserve(parts->body.size() + 64);
    constexpr std::string_view placeholder = "CLIPID";
    std::size_t from = 0;
    while (true) {
        const std::size_t at = parts->body.find(placeholder, from);
        if (at == std::string::npos) break;
        body.append(parts->body, from, at - from);
        body += clip_id;
        from = at + placeholder.size();
    }
    body.append(parts->body, from, std::string::npos);

    std::string svg;
    svg.reserve(body.size() + style_sheet.size() + 512);
    svg += R"(<svg class="velp" viewBox="0 0 520 340" role="img" aria-labelledby=")";
    svg += doc_id;
    svg += R"(-t" aria-describedby=")";
    svg += doc_id;
    svg += R"(-d" xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)";
    svg += style_sheet;
    svg += "</style><title id=\"";
    svg += doc_id;
    svg += "-t\">";
    svg += xml_escape(parts->title);
    svg += "</title><desc id=\"";
    svg += doc_id;
    svg += "-d\">";
    svg += xml_escape(caption);
    svg += "</desc>";
    svg += body;
    svg += "</svg>";
    figures.push_back(Figure{slug, std::move(parts->title), std::move(svg), caption});
}

}  // namespace vel

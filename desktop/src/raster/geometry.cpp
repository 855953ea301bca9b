// Bounding the geometry of a figure before the SVG reader sees it. An engine figure plots
// whatever the user's inputs give: a coordinate of 1e300 is legal SVG, but it makes the
// rasteriser's arithmetic overflow or crawl. Numbers beyond 100000 are clamped, and lines
// that reach further than 3000 units are clipped to a box around the figure, which keeps
// every visible part of the drawing where it was.
#include "raster/raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace vel::desk {
namespace {

// Reads a number run the way a float parser does: the whole text or nothing. Overflow
// reads as an infinity, underflow as zero.
std::optional<double> read_float(std::string_view run) {
    // The cap of 512 keeps the later copy and its terminator inside the 520-byte buffer, so the
    // two sizes must change together.
    if (run.empty() || run.size() > 512) return std::nullopt;
    // A fixed "C" locale makes strtod_l expect a point as the decimal mark whatever locale the
    // process runs in. It is created once and shared by later calls.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    char buffer[520];
    std::string_view digits = run;
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || digits.front() == ' ') return std::nullopt;
    for (char c : digits)  // only the characters of a decimal number (no "inf", "nan", hex)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    // A string_view has no terminator, and strtod_l would read past its end, hence the copy.
    digits.copy(buffer, digits.size());
    buffer[digits.size()] = '\0';
    char* end = nullptr;
    const double value = strtod_l(buffer, &end, c_locale);
    // The parser stops at the first character it cannot use. "1.2.3" stops after "1.2", short of
    // the end, and so counts as unreadable rather than as 1.2.
    if (end != buffer + digits.size() || end == buffer) return std::nullopt;
    return value;
}

// The 520 by 340 figure widened by 4000 on each side: 520 + 4000 = 4520 and 340 + 4000 = 4340.
constexpr double box_left = -4000, box_right = 4520, box_top = -4000, box_bottom = 4340;

bool is_geometry_attribute(std::string_view name) {
    static constexpr std::array<std::string_view, 15> names = {"d",  "x",  "y",  "r",  "cx", "cy",    "x1",    "y1",
                                                               "x2", "y2", "rx", "ry", "width", "height", "points"};
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// The hyphen counts as part of a name, so "stroke-width" is collected whole and is not mistaken
// for "width". A colon does not count: "xlink:href" yields "href" with a colon before it.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// For M and L the numbers alternate x, y, and one letter may carry several pairs.
struct PathCommand {
    char letter;
    std::vector<double> numbers;
};

// Equality is exact, without tolerance. It tells clip_path_data whether a clipped segment starts
// at the very point where the last one ended.
struct Point {
    double x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

// Each point ends in a blank that separates it from the next; clip_path_data strips the last one.
void write_point(std::string& out, char command, Point p) {
    out += command;
    out += float_text_trimmed(p.x);
    out += ',';
    out += float_text_trimmed(p.y);
    out += ' ';
}

// The borders count as inside, in agreement with clip_segment, which rejects a parallel line only
// when it lies strictly beyond an edge.
bool inside_box(Point p) {
    return p.x >= box_left && p.x <= box_right && p.y >= box_top && p.y <= box_bottom;
}

// Liang-Barsky: the part of the segment inside the box, as parameters t0 <= t1 along it.
std::optional<std::pair<Point, Point>> clip_segment(Point a, Point b) {
    // A coordinate that overflowed to infinity gives no meaningful part; such a segment is
    // dropped instead of being written as "nan".
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return std::nullopt;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Two finite ends can still be too far apart: 1e308 minus -1e308 overflows, and the products
    // below would then yield nan.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
    double t0 = 0, t1 = 1;
    // For each edge a pair p, q such that the point at parameter t is on the inner side when t * p
    // <= q. The order is left, right, top, bottom.
    const std::array<std::pair<double, double>, 4> edges = {{
        {-dx, a.x - box_left},
        {dx, box_right - a.x},
        {-dy, a.y - box_top},
        {dy, box_bottom - a.y},
    }};
    for (auto [p, q] : edges) {
        // The segment runs parallel to this edge, so it is wholly on one side of it; skipping it
        // also avoids dividing by zero.
        if (p == 0) {
            if (q < 0) return std::nullopt;
            continue;
        }
        // A negative p means the line enters across this edge, a positive one that it leaves. From
        // (0,0) to (10000,0) the right edge gives 4520 / 10000 = 0.452, so t1 drops to 0.452 and
        // the far end becomes (4520,0).
        const double r = q / p;
        if (p < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return std::nullopt;
    }
    // With t0 at 0 the first point equals a exactly, which lets clip_path_data continue a polyline
    // without a new M.
    return std::pair{Point{a.x + t0 * dx, a.y + t0 * dy}, Point{a.x + t1 * dx, a.y + t1 * dy}};
}

}  // namespace

// The largest double prints with 309 digits before the point, so 400 bytes hold any finite value
// with its sign and decimals.
std::string float_text_trimmed(double x) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.2f", x);
    std::string text = buffer;
    // Stripping zeros stops at the point, so "4520.00" becomes "4520." and then "4520", never
    // "452".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text.empty() || text == "-") return "0";
    return text;
}

void clamp_svg_number(std::string_view run, std::string& out) {
    if (run.empty()) return;
    const std::optional<double> value = read_float(run);
    // Text that does not read is passed on as it stands, and so is a number in range, which keeps
    // its original spelling and precision.
    if (!value || std::fabs(*value) <= 100000) {
        out += run;
        return;
    }
    // This must come before the clamp, which would turn an infinity into 100000 instead of 0.
    if (std::isinf(*value)) {
        out += '0';
        return;
    }
    out += float_text_trimmed(std::clamp(*value, -100000.0, 100000.0));
}

// Collects characters into a run until one cannot belong to the number, then flushes it through
// clamp_svg_number; separators and letters are copied. "M1e300-5" becomes "M100000-5": the minus
// ends the first run and goes straight to the output, so the second run is just "5". Leaving the
// sign outside the run is harmless because the limits are symmetric.
std::string clamp_svg_numbers(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    std::string run;
    auto flush = [&] {
        clamp_svg_number(run, out);
        run.clear();
    };
    for (char c : value) {
        // A sign directly after the exponent letter belongs to the number, so "1e-5" stays one
        // run.
        const bool after_exponent = !run.empty() && (run.back() == 'e' || run.back() == 'E');
        if ((c >= '0' && c <= '9') || c == '.') run += c;
        else if (c == '+' || c == '-') {
            if (run.empty() || after_exponent) run += c;
            else {
                flush();
                out += c;
            }
        } else if (c == 'e' || c == 'E') {
            // An e cannot start a number. In "2em" it joins the run, but "2e" does not read and is
            // written back unchanged.
            if (!run.empty()) run += c;
            else out += c;
        } else {
            flush();
            out += c;
        }
    }
    // The last run has no following character to end it.
    flush();
    return out;
}

// Works in two stages: the value is parsed into commands, then rewritten from them if it is a
// plain M/L path that reaches far. The other two outcomes start again from the original text, so
// nothing parsed leaks into them.
std::string clip_path_data(std::string_view value) {
    std::vector<PathCommand> commands;
    bool irregular = false;
    std::string pending;
    // Closes the number being collected. Characters the loop below does not recognise, such as a
    // tab, a line break or a plus, end up in `pending` as well; "1+2" then fails to read and makes
    // the path irregular. A number ahead of the first letter does the same, as no command can hold
    // it.
    auto end_number = [&] {
        if (pending.empty()) return;
        const std::optional<double> number = read_float(pending);
        if (!number.has_value() || commands.empty()) irregular = true;
        else commands.back().numbers.push_back(number.value_or(0.0));
        pending.clear();
    };
    for (char c : value) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The letter e is left out because it marks an exponent here.
        if (letter && c != 'e' && c != 'E') {
            end_number();
            commands.push_back({c, {}});
        } else if (c == ' ' || c == ',') end_number();
        else if (c == '-') {
            // A minus also separates numbers: "10-5" is 10 and -5, while "1e-5" is one number.
            if (!pending.empty() && pending.back() != 'e' && pending.back() != 'E') end_number();
            pending += c;
        } else pending += c;
    }
    end_number();

    // Lower-case letters count as irregular too: their coordinates are relative, and the clipping
    // below treats each pair as absolute. An odd count would leave an x without its y.
    for (const PathCommand& command : commands)
        if ((command.letter != 'M' && command.letter != 'L') || command.numbers.size() % 2 != 0) irregular = true;
    if (irregular) return clamp_svg_numbers(value);

    // The limit of 3000 lies inside the box, so a path that passes this test needs no clipping and
    // returns byte for byte. An infinity fails the test and goes on to be clipped.
    bool far = false;
    for (const PathCommand& command : commands)
        for (double v : command.numbers)
            if (!(std::fabs(v) <= 3000)) far = true;
    if (!far) return std::string(value);

    std::string out;
    std::optional<Point> previous;  // the last pair read
    Point last_written{0, 0};       // the last point written, while `written` holds
    bool written = false;
    // "M0,0 L10000,0 L10000,10000 L0,0" becomes "M0,0 L4520,0 M4340,4340 L0,0". The first line is
    // cut at the right edge, the second lies wholly outside and is dropped, and the third enters
    // through the bottom edge, where a new M lifts the pen.
    for (const PathCommand& command : commands) {
        for (std::size_t i = 0; i + 1 < command.numbers.size(); i += 2) {
            const Point p{command.numbers[i], command.numbers[i + 1]};
            // In SVG further pairs after an M are lines, so only its first pair moves. A path that
            // opens with L has no point to draw from, and its first pair is taken as a move.
            const bool move = i == 0 && (command.letter == 'M' || !previous);
            if (move) {
                written = false;
                // A start outside the box writes nothing; the M comes later, where a line from it
                // enters the box.
                if (inside_box(p)) {
                    write_point(out, 'M', p);
                    last_written = p;
                    written = true;
                }
            } else if (auto part = clip_segment(*previous, p)) {
                if (!written || !(part->first == last_written)) write_point(out, 'M', part->first);
                write_point(out, 'L', part->second);
                last_written = part->second;
                written = true;
            }
            // Keeps the unclipped point, even when its segment was dropped, so that the next
            // segment has its true slope.
            previous = p;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    // When nothing is visible a lone move stands in: it draws nothing and keeps the attribute from
    // being empty.
    return out.empty() ? std::string("M0,0") : out;
}

// Scans for `="` as plain text rather than parsing XML, and copies everything except the values of
// geometry attributes unchanged. Throughout the loop, all text before `at` has already been
// written to `out`.
std::string bound_svg_geometry(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t eq = svg.find("=\"", at);
        if (eq == std::string_view::npos) {
            out += svg.substr(at);
            return out;
        }
        std::size_t name_start = eq;
        while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
        const std::string_view name = svg.substr(name_start, eq - name_start);
        const std::size_t value_start = eq + 2;
        const std::size_t close = svg.find('"', value_start);
        // Without a closing quote there is no value to bound, so the rest is copied as it is.
        if (close == std::string_view::npos) {
            out += svg.substr(at);
            return out;
        }
        out += svg.substr(at, value_start - at);
        const std::string_view value = svg.substr(value_start, close - value_start);
        // Requiring a blank before the name leaves out prefixed names, where a colon stands there.
        const bool spaced = name_start > 0 && svg[name_start - 1] == ' ';
        if (spaced && is_geometry_attribute(name)) out += name == "d" ? clip_path_data(value) : clamp_svg_numbers(value);
        else out += value;
        out += '"';
        // Continuing after the closing quote means that text inside a value is not searched for
        // attributes.
        at = close + 1;
    }
}

std::string dark_figure_text(std::string_view svg) {
    // The rows run one after another over the whole text. No colour on the right appears on the
    // left, so none is changed twice; a new row has to keep that. Matching is case-sensitive.
    static constexpr std::pair<std::string_view, std::string_view> greys[] = {
        {"#85828f", "#b4b1bf"},
        {"#7f7c8a", "#b9b6c4"},
        {"#8a8794", "#a19eac"},
        {"#24222d", "#f0eef6"},  // the ink of text on translucent fills, which show dark here
        {"#6b6878", "#b4b1bf"},  // tick labels
        {"#65626f", "#b9b6c4"},  // axis titles, legend and cell texts
        {"#117f57", "#18a874"},  // the heading and the marker's label
    };
    std::string text(svg);
    for (auto [from, to] : greys) {
        std::string next;
        next.reserve(text.size());
        std::size_t at = 0;
        for (std::size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, at)) {
            next.append(text, at, hit - at);
            next += to;
            at = hit + from.size();
        }
        next.append(text, at);
        text = std::move(next);
    }
    return text;
}

}  // namespace vel::desk

namespace vel::desk {

namespace {

// The number at the start of `text` ("13px" gives 13); 0 when there is none.
float leading_number(std::string_view text) {
    // Signs and exponents are not taken, so "-5" gives 0, which the callers treat as no size.
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    return n == 0 ? 0.0f : std::strtof(std::string(text.substr(0, n)).c_str(), nullptr);
}

// The value of attribute `name` within one start tag; empty when the tag has none.
std::string_view attribute(std::string_view tag, std::string_view name) {
    // Keeps searching after a failed match, because the name may first occur inside another name
    // or value.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n');
        const std::size_t quote = at + name.size() + 1;
        // The length test has to come before the two index reads, which could otherwise run past
        // the tag.
        if (!starts || quote >= tag.size() || tag[at + name.size()] != '=' || tag[quote] != '"') continue;
        const std::size_t end = tag.find('"', quote + 1);
        if (end != std::string_view::npos) return tag.substr(quote + 1, end - quote - 1);
    }
    return {};
}

}  // namespace

// A text's size comes from its own font-size attribute, else from its classes, else from the root
// element, else 16. The result is therefore 0 only when the document has no "<text" at all.
float smallest_text_size(std::string_view svg) {
    // The sizes the style sheet gives its classes: ".a,.b{...font-size:13px...}".
    std::vector<std::pair<std::string, float>> class_sizes;
    const std::size_t sheet = svg.find("<style>");
    const std::size_t sheet_end = svg.find("</style>");
    if (sheet != std::string_view::npos && sheet_end != std::string_view::npos && sheet < sheet_end) {
        const std::string_view rules = svg.substr(sheet + 7, sheet_end - sheet - 7);
        for (std::size_t at = 0; at < rules.size();) {
            const std::size_t open = rules.find('{', at), close = rules.find('}', at);
            if (open == std::string_view::npos || close == std::string_view::npos || close < open) break;
            const std::string_view body = rules.substr(open + 1, close - open - 1);
            const std::size_t size_at = body.find("font-size:");
            if (size_at != std::string_view::npos)
                if (const float size = leading_number(body.substr(size_at + 10)); size > 0) {
                    std::string_view selectors = rules.substr(at, open - at);
                    while (!selectors.empty()) {
                        const std::size_t comma = selectors.find(',');
                        std::string_view one = selectors.substr(0, comma);
                        // Keeps the name without its dot. A compound selector such as ".a .b" is
                        // stored as "a .b" and matches nothing, since class names are compared one
                        // at a time.
                        if (!one.empty() && one.front() == '.') class_sizes.emplace_back(std::string(one.substr(1)), size);
                        selectors = comma == std::string_view::npos ? std::string_view() : selectors.substr(comma + 1);
                    }
                }
            at = close + 1;
        }
    }
    const std::size_t root = svg.find("<svg");
    float inherited = 16.0f;  // the SVG reader's own default
    if (root != std::string_view::npos)
        if (const float size = leading_number(attribute(svg.substr(root, svg.find('>', root) - root), "font-size")); size > 0)
            inherited = size;
    float smallest = 0;
    for (std::size_t at = svg.find("<text"); at != std::string_view::npos; at = svg.find("<text", at + 5)) {
        const std::string_view tag = svg.substr(at, svg.find('>', at) - at);
        float size = leading_number(attribute(tag, "font-size"));
        // Stops at the first class that has a size; if several rules size that class, the last one
        // wins.
        for (std::string_view classes = attribute(tag, "class"); size == 0 && !classes.empty();) {
            const std::size_t blank = classes.find(' ');
            const std::string_view one = classes.substr(0, blank);
            for (const auto& [name, given] : class_sizes)
                if (name == one) size = given;
            classes = blank == std::string_view::npos ? std::string_view() : classes.substr(blank + 1);
        }
        if (size == 0) size = inherited;
        if (smallest == 0 || size < smallest) smallest = size;
    }
    return smallest;
}

}  // namespace vel::desk

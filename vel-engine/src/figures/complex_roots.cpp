// Complex roots in the plane of real and imaginary parts, on one scale both ways, with
// the path of each root as the strongest parameter runs over its sweep range.
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// Draws the complex-valued outputs of an answer as points in the plane. Up to four outputs are
// picked from the user's answer, then the first ranked parameter is swept by solving samples
// against the shared budget in ctx. Position in the list of picked names ties together a sample's
// roots, a path and its curve class. The window is fitted only after sampling, since it must hold
// each path point, and all drawing then goes through it.
struct RootSample {
    double parameter = 0;
    std::vector<std::optional<std::pair<double, double>>> roots;
};

// The first output with this symbol decides. A missing symbol and a value that complex_parts
// cannot read both give none.
std::optional<std::pair<double, double>> root_in(const SampleOutputs& outputs, std::string_view name) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == name) return complex_parts(o.value);
    return std::nullopt;
}

}  // namespace

std::optional<FigureParts> complex_roots_figure(SampleContext& ctx, const FigureContext& fc,
                                                const std::vector<CandidateParam>& ranked) {
    std::vector<std::string> names;
    for (const SampleOutput& o : fc.outputs) {
        if (names.size() == 4) break;
        // Only the presence of both members is tested here, so a picked name may still yield no
        // root below.
        if (o.value.is_object() && o.value.find("re") && o.value.find("im")) names.push_back(o.symbol);
    }
    if (names.empty()) return std::nullopt;
    struct UserRoot {
        std::string name;
        double re;
        double im;
    };
    std::vector<UserRoot> user_roots;
    for (const std::string& name : names)
        if (auto z = root_in(fc.outputs, name)) user_roots.push_back(UserRoot{name, z->first, z->second});

    // Without a ranked parameter nothing is sampled, and the figure shows the user's roots alone.
    const CandidateParam* param = ranked.empty() ? nullptr : &ranked[0];
    std::vector<std::vector<std::pair<double, double>>> paths(names.size());
    if (param && fc.user_inputs) {
        const std::uint64_t a = samples_left(ctx);
        // Takes three tenths of the samples left, but at least 9 where that many remain, and at
        // most 31: 400 left gives 120, cut to 31; 20 left gives 6, raised to 9. Below 3 the grid
        // asks for 2 points.
        std::uint64_t c = std::max<std::uint64_t>(std::min<std::uint64_t>(a, 9), a * 3 / 10);
        c = c < 3 ? 2 : std::min<std::uint64_t>(c, 31);
        const std::vector<double> grid = sample_grid(*param, c);
        std::vector<RootSample> samples;
        for (std::size_t i : bisect_order(grid.size())) {
            // A refusal ends the sweep but keeps the samples already solved, while a sample
            // without an answer is merely skipped.
            if (sample_refused(ctx)) break;
            auto answer = eval_sample(ctx, sample_inputs(grid[i], *fc.user_inputs, *param));
            if (!answer) continue;
            const SampleOutputs outputs = sample_outputs(*ctx.model, ctx.key, *answer);
            RootSample s{grid[i], {}};
            // Pushes an entry for each name, even an empty one, so that roots[k] stays the root of
            // names[k].
            for (const std::string& name : names) s.roots.push_back(root_in(outputs, name));
            samples.push_back(std::move(s));
        }
        // Samples were solved in bisect_order, and a path must join its points by rising
        // parameter.
        std::stable_sort(samples.begin(), samples.end(),
                         [](const RootSample& l, const RootSample& r) { return l.parameter < r.parameter; });
        for (const RootSample& s : samples)
            for (std::size_t k = 0; k < names.size(); ++k)
                if (s.roots[k]) paths[k].push_back(*s.roots[k]);
    }

    bool circle = false;
    for (const SampleOutput& o : fc.outputs)
        if (o.meaning.find("radius") != std::string::npos || o.symbol == "radius") circle = true;

    // Zero, and the unit circle when drawn, always lie inside the window.
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    if (circle) {
        // Two opposite corners are enough to bring the whole circle into the window.
        points.emplace_back(-1.0, -1.0);
        points.emplace_back(1.0, 1.0);
    }
    for (const auto& path : paths) points.insert(points.end(), path.begin(), path.end());
    for (const UserRoot& r : user_roots) points.emplace_back(r.re, r.im);
    const PlaneWindow w = plane_window(points);

    FigureParts parts;
    std::string& body = parts.body;
    draw_axes(body, w.x, w.y, "Real part", "Imaginary part", fc.heading);
    // Only the circle and paths are clipped; the user's markers and labels come after the group
    // closes.
    body += R"x(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)x";
    // The radius is the pixel distance from 0 to 1 on the real axis, which also holds vertically
    // because both axes share one scale.
    if (circle)
        body += "<circle class=\"velp-c4\" stroke-dasharray=\"5 4\" cx=\"" + fixed1(window_x(w, 0)) + "\" cy=\"" +
                fixed1(window_y(w, 0)) + "\" r=\"" + fixed1(window_x(w, 1) - window_x(w, 0)) + "\"/>";
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::vector<PlotPoint> points_k;
        for (const auto& [re, im] : paths[k]) points_k.push_back(PlotPoint{true, re, im});
        const std::string d = path_data(points_k, w.x, w.y);
        if (!d.empty()) body += "<path class=\"" + std::string(PlotStyle::curve(k)) + "\" d=\"" + d + "\"/>";
    }
    body += "</g>";
    std::string given;
    for (std::size_t i = 0; i < user_roots.size(); ++i) {
        const UserRoot& r = user_roots[i];
        const double px = window_x(w, r.re), py = window_y(w, r.im);
        const std::string text = r.name + " = " + complex_text(r.re, r.im);
        // Each later label sits 16 units lower relative to its marker, so coinciding roots stay
        // readable: at py 160 the first two labels fall at 152 and 168.
        body += "<circle class=\"velp-m\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) +
                "\" r=\"6\"/><text class=\"velp-mt\" x=\"" + fixed1(px + 9) + "\" y=\"" +
                fixed1(py - 8 + 16 * static_cast<double>(i)) + "\">" + xml_escape(text) + "</text>";
        if (i) given += ", ";
        given += text;
    }
    parts.title = param ? "The roots in the complex plane as " + param_label(*param) + " varies"
                        : std::string("The roots in the complex plane");
    parts.caption = "Your inputs give " + given + ".";
    if (param) {
        const auto [lo, hi] = sweep_range(*param);
        parts.caption += " The lines trace each root as " + param_label(*param) + " runs from " +
                         range_end_text(lo, 0, true) + " to " + range_end_text(hi, 0, false) +
                         " (the other inputs as entered).";
    }
    if (circle) parts.caption += " Dashed: the unit circle.";
    return parts;
}

}  // namespace vel

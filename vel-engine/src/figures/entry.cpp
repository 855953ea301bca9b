// The figure entry: the compute request text with "budget" and "ms", the answer this
// thread's compute entry left for the same request, and the figures as one JSON array.
// Every failure ends in "[]".
#include "figures/figures.hpp"

#include <cmath>

namespace vel {
namespace {

// The figure entry alone stops at 64 inputs: planning builds candidates from each.
constexpr std::size_t max_inputs = 64;

}  // namespace

std::string figures_json(const Model& model, std::string_view request) { return figures_json(model, request, steady_now); }

std::string figures_json(const Model& model, std::string_view request_text, const FigureClock& clock) {
    // Figures sample the model as the compute entry runs it, whatever precision the
    // calling thread had set.
    const DefaultPrecisionScope precision;
    auto parsed = parse_json(request_text);
    if (!parsed) return "[]";
    const Json& request = *parsed;
    if (!request.is_object()) return "[]";

    const InputList inputs = request_inputs(request.find("inputs"), max_inputs);
    std::optional<std::uint64_t> budget;
    if (const Json* b = request.find("budget"); b && b->is_number()) {
        const std::string& text = b->number_text();
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) budget = json_number_u64(text);
    }
    std::optional<double> ms;
    if (const Json* m = request.find("ms"); m && m->is_number())
        if (auto x = json_number_f64(m->number_text()); x && *x > 0) ms = *x;

    auto cached = answer_cache().lookup(request_signature(request));

    const Json* key_field = request.find("key");
    const std::string key = key_field && key_field->is_string() ? key_field->as_string() : std::string();
    std::optional<std::string> target;
    if (const Json* t = request.find("target"); t && t->is_string()) target = t->as_string();

    const std::vector<Figure> figures = build_figures(model, key, inputs, ms, target, budget, std::move(cached), clock);
    std::string out = "[";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        if (i) out += ',';
        out += "{\"slug\":";
        write_json_string(f.slug, out);
        out += ",\"title\":";
        write_json_string(f.title, out);
        out += ",\"svg\":";
        write_json_string(f.svg, out);
        out += ",\"caption\":";
        write_json_string(f.caption, out);
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace vel

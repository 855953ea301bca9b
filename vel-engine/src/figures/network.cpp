// The network figure: the graph of an edges input, or of the edges an answer computed,
// with its nodes on an ellipse or at the coordinates of a two-column matrix input; the
// nodes the answer names are filled, those other inputs name are ringed.
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace vel {
namespace {

// Both sources of edges are brought to this form, so node collection and drawing need not know
// which one supplied them. An edge taken from an answer has no weight; one taken from an input
// keeps whatever weight the input gave it.
struct GraphEdge {
    std::string u;
    std::string v;
    std::optional<double> weight;
};

bool contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// An optional "+" and decimal digits that fit in 64 bits.
std::optional<std::uint64_t> row_number(std::string_view name) {
    // The sign is removed first because std::from_chars does not accept a leading plus. "+3" gives
    // 3, while "+" alone becomes empty and gives nothing.
    if (!name.empty() && name[0] == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    for (char c : name)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t k = 0;
    // The digits are known to be good here, so what can still fail is the range:
    // 18446744073709551616 is one past the largest 64-bit value and gives nothing.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), k);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return k;
}

// The plain decimal text of a JSON number that is a signed 64-bit whole number.
std::optional<std::string> whole_number_text(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const std::string& text = value.number_text();
    // The test works on the number's own text, so 3.0 and 1e2 are refused although their values
    // are whole. Parsing and rewriting then normalises the text: -0 passes the digit test, is read
    // as 0 and comes back as "0".
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t k = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), k);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return std::to_string(k);
}

// A string gives its bare text, because its JSON form would carry quotes and no longer match a
// node name typed in an input.
std::string entry_text(const Json& entry) { return entry.is_string() ? entry.as_string() : write_json(entry); }

std::vector<std::string> tokens_of(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The index runs one past the last character so that the final token is closed as well;
    // testing i against the size first keeps text[i] in range. For "a, b" the piece between the
    // comma and the space is empty and is dropped, leaving "a" and "b".
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ',' || text[i] == ';' || text[i] == ' ') {
            const std::string_view piece = trim_white_space(text.substr(start, i - start));
            if (!piece.empty()) out.emplace_back(piece);
            start = i + 1;
        }
    return out;
}

}  // namespace

// Works in stages: gather edges, derive the nodes from them, place the nodes, work out which to
// fill or ring, then draw. Apart from missing user inputs, the reasons to give no figure lie in
// the first two stages; later stages merely leave a decoration out.
std::optional<FigureParts> network_figure(const FigureContext& fc) {
    if (!fc.user_inputs) return std::nullopt;
    const InputList& user = *fc.user_inputs;
    std::vector<GraphEdge> edges;
    std::string subject;
    bool given = false;
    for (const auto& [symbol, value] : user) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "edges" || !info->decl) continue;
        auto arg = coerced_input(*info, value);
        if (!arg) continue;
        const auto* list = std::get_if<Arg::Edges>(&arg->value);
        if (!list) continue;
        subject = symbol;
        // An empty edge list ends the search with given still false, so the outputs of the answer
        // are tried next.
        if (list->empty()) break;
        for (const Edge& e : *list) edges.push_back(GraphEdge{e.u, e.v, e.weight});
        given = true;
        break;
    }
    if (!given) {
        if (fc.outputs.empty()) return std::nullopt;
        for (const SampleOutput& o : fc.outputs) {
            // Outputs are recognised by "edge" in their symbol, and the edges of several such
            // arrays are pooled; the title then names the last of them. One element that is not an
            // array of at least two entries refuses the whole figure, while entries after the
            // second are ignored.
            if (o.symbol.find("edge") == std::string::npos || !o.value.is_array()) continue;
            for (const Json& element : o.value.items()) {
                if (!element.is_array() || element.items().size() < 2) return std::nullopt;
                if (edges.size() > 60) continue;  // already too many; the count check below refuses
                edges.push_back(GraphEdge{entry_text(element.items()[0]), entry_text(element.items()[1]), std::nullopt});
            }
            subject = o.symbol;
        }
    }
    if (edges.empty() || edges.size() > 60) return std::nullopt;

    // Nodes are kept in the order in which the edges first mention them: edges b-a and a-c give b,
    // a, c. That index ties together coordinates, position and node_values, so the order must not
    // change after this loop. The 33rd distinct name refuses the figure.
    std::vector<std::string> nodes;
    for (const GraphEdge& e : edges)
        for (const std::string* name : {&e.u, &e.v})
            if (!contains(nodes, *name)) {
                if (nodes.size() == 32) return std::nullopt;
                nodes.push_back(*name);
            }
    const std::size_t n = nodes.size();

    // A node name is read as a zero-based row number, so node "2" takes the third row of the
    // matrix. A matrix counts when it has a row for every node; if several do, the last one is
    // used.
    std::optional<std::vector<std::pair<double, double>>> coordinates;
    for (const auto& [symbol, value] : user) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "matrix" || !info->decl) continue;
        auto arg = coerced_input(*info, value);
        if (!arg) continue;
        const auto* m = std::get_if<Arg::Matrix>(&arg->value);
        if (!m || m->empty() || (*m)[0].size() != 2) continue;
        std::vector<std::pair<double, double>> at;
        for (const std::string& name : nodes) {
            auto k = row_number(name);
            // Leaving the loop here keeps the list shorter than n, which makes the size test below
            // reject this matrix as a whole rather than place some of the nodes.
            if (!k || *k >= m->size() || (*m)[*k].size() < 2) break;
            at.emplace_back((*m)[*k][0], (*m)[*k][1]);
        }
        if (at.size() == n) coordinates = std::move(at);
    }

    std::vector<std::pair<double, double>> position;
    if (coordinates) {
        const PlaneWindow w = plane_window(*coordinates);
        for (const auto& [x, y] : *coordinates) position.emplace_back(window_x(w, x), window_y(w, y));
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // Subtracting a quarter turn puts the first node at the top, and since y grows
            // downwards in SVG the others follow clockwise. Four nodes land at (300, 56), (436.25,
            // 165), (300, 274) and (163.75, 165).
            const double theta = (static_cast<double>(i) * 2 * std::numbers::pi) / static_cast<double>(n) - std::numbers::pi / 2;
            position.emplace_back(300 + 136.25 * std::cos(theta), 165 + 109 * std::sin(theta));
        }
    }
    // Used for the ends of edges, which were all entered in nodes above, so the search succeeds
    // and the result is a valid index into position.
    auto index_of = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) - nodes.begin());
    };

    std::vector<std::string> filled;
    std::optional<std::pair<std::string, std::vector<std::string>>> node_values;
    for (const SampleOutput& o : fc.outputs) {
        if (o.value.is_array()) {
            const JsonArray& items = o.value.items();
            if (items.empty() || items.size() > 64) continue;
            std::vector<std::optional<std::string>> names;
            bool all_name = true;
            for (const Json& e : items) {
                std::optional<std::string> t = e.is_string() ? std::optional(e.as_string()) : whole_number_text(e);
                // The test of t comes before its use, so an entry that is neither text nor a whole
                // number makes all_name false without being dereferenced.
                all_name = all_name && t && contains(nodes, *t);
                names.push_back(std::move(t));
            }
            // A list with one entry per node is read as values of the nodes unless its entries are
            // all node names. With nodes "0", "1" and "2", the list [0.2, 0.5, 0.3] is written
            // under the nodes, whereas [2, 0, 1] is not. The first list that qualifies is kept.
            if (items.size() == n && !node_values && !all_name) {
                std::vector<std::string> texts;
                for (const Json& e : items) {
                    auto x = json_finite(e);
                    if (!x) break;
                    texts.push_back(answer_number(*x, 3));
                }
                if (texts.size() == n) {
                    node_values.emplace(o.symbol, std::move(texts));
                    continue;
                }
            }
            // A list as long as the node list is left out, since filling every node would single
            // out none. Repeated names are entered once.
            if (all_name && items.size() < n)
                for (const auto& t : names)
                    if (!contains(filled, *t)) filled.push_back(*t);
        } else {
            std::optional<std::string> t = o.value.is_string() ? std::optional(o.value.as_string()) : whole_number_text(o.value);
            if (!t || !contains(nodes, *t)) continue;
            // A lone value such as 3 may be a count that happens to match a node name, so the
            // symbol must also suggest a node. The break keeps a symbol with two of the words,
            // such as best_node, from entering its node twice.
            for (std::string_view word : {"best", "most", "node", "nearest", "farthest"})
                if (o.symbol.find(word) != std::string::npos) {
                    filled.push_back(*t);
                    break;
                }
        }
    }

    std::vector<std::string> ringed;
    for (const auto& [symbol, value] : user) {
        // The input that supplied the edges mentions the nodes by nature, so it is no reason to
        // ring them.
        if (symbol == subject) continue;
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info) continue;
        const std::string text = input_value_text(value).value_or("");
        std::vector<std::string> tokens;
        if (info->type == "text" || info->type == "integer" || info->type == "vector") {
            tokens = tokens_of(text);
        } else if (info->type == "number") {
            if (n < 2) continue;
            tokens.emplace_back(trim_white_space(text));
        }
        // An input rings nodes if it has fewer tokens than there are nodes and all of its tokens
        // are node names. With nodes a, b and c, "a, b" rings two nodes and "a, z" rings none.
        if (tokens.size() >= n) continue;
        bool all = true;
        for (const std::string& t : tokens) all = all && contains(nodes, t);
        if (!all) continue;
        for (const std::string& t : tokens)
            if (!contains(ringed, t)) ringed.push_back(t);
    }

    const double radius = n <= 16 ? 13 : 9;
    const bool weight_texts = edges.size() <= 30;
    bool weights_written = false;
    FigureParts parts;
    std::string& body = parts.body;
    plot_heading(body, fc.heading);
    // Edges are written before the nodes because SVG paints in document order: the discs then
    // cover the line ends.
    for (const GraphEdge& e : edges) {
        const auto [x1, y1] = position[index_of(e.u)];
        const auto [x2, y2] = position[index_of(e.v)];
        body += "<line class=\"velp-k\" x1=\"" + fixed1(x1) + "\" y1=\"" + fixed1(y1) + "\" x2=\"" + fixed1(x2) +
                "\" y2=\"" + fixed1(y2) + "\"/>";
        if (weight_texts && e.weight) {
            body += "<text class=\"velp-vt\" x=\"" + fixed1((x1 + x2) * 0.5 + 4) + "\" y=\"" + fixed1((y1 + y2) * 0.5 - 4) +
                    "\" text-anchor=\"middle\">" + xml_escape(format_general(*e.weight, 4)) + "</text>";
            weights_written = true;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto [cx, cy] = position[i];
        if (contains(ringed, nodes[i]))
            body += "<circle class=\"velp-k\" cx=\"" + fixed1(cx) + "\" cy=\"" + fixed1(cy) + "\" r=\"" +
                    fixed1(radius + 5) + "\"/>";
        // The name stands inside its disc in black, which reads on both disc colours in
        // either theme; a name too wide for the disc is drawn smaller until it fits.
        const std::string name = shorten_text(nodes[i], 4);
        // The width available to the name is the chord of the disc 5 pixels above or below its
        // centre, less 2 pixels of margin: for radius 13 it is 2 * 12 - 2 = 22, for radius 9 about
        // 13.
        const double room = 2 * std::sqrt(radius * radius - 25) - 2;
        // The size shrinks in proportion to the excess width: a name 30 pixels wide at size 13,
        // with 22 of room, is drawn at about 9.5. The lower limit of 1 on the width avoids
        // dividing by zero for an empty name.
        const double size = std::min(13.0, 13.0 * room / std::max(text_width(name, FigureFont::bold, 13), 1.0));
        body += std::string("<circle class=\"") + (contains(filled, nodes[i]) ? "velp-d" : "velp-d4") + "\" cx=\"" +
                fixed1(cx) + "\" cy=\"" + fixed1(cy) + "\" r=\"" + short_number(radius) +
                "\"/><text class=\"velp-bt velp-ib\" x=\"" + fixed1(cx) + "\" y=\"" +
                fixed1(size < 13 ? cy + 0.35 * size : cy + 4.5) + "\" text-anchor=\"middle\"" +
                (size < 13 ? " style=\"font-size:" + fixed1(size) + "px\"" : std::string()) + ">" + xml_escape(name) +
                "</text>";
        if (node_values)
            body += "<text class=\"velp-vt\" x=\"" + fixed1(cx) + "\" y=\"" + fixed1(cy + radius + 15) +
                    "\" text-anchor=\"middle\">" + xml_escape(node_values->second[i]) + "</text>";
    }

    const std::string m = std::to_string(edges.size());
    parts.title = given ? "The network of " + subject + " (" + std::to_string(n) + " nodes, " + m + " edges)"
                        : "The computed " + subject + " as a graph";
    // The weights are only mentioned where they are written on the edges.
    parts.caption = "The " + m + " edges as given" + (weights_written ? " (weights written on them)" : "") + ", drawn " +
                    (coordinates ? "at the given coordinates" : "with the nodes on a circle") + ".";
    if (!filled.empty()) parts.caption += " Filled: nodes named by the answer (" + join_texts(filled, ", ") + ").";
    if (!ringed.empty()) parts.caption += " Ringed: nodes named in the inputs (" + join_texts(ringed, ", ") + ").";
    if (node_values) parts.caption += " Under each node: its " + node_values->first + ".";
    return parts;
}

}  // namespace vel

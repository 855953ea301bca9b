// Formula display trees are checked before anything lays them out, so that layout can
// index a node's items without looking: a tree that passes has every item where its tag
// says, of the kind its tag says.
#include "data/data.hpp"

#include <algorithm>

namespace vel::desk {
namespace {

using Check = std::expected<void, std::string>;

std::unexpected<std::string> unknown(std::string_view tag, std::size_t count) {
    return std::unexpected("unknown node " + std::string(tag) + " with " + std::to_string(count) + " arguments");
}

std::unexpected<std::string> needs_text(std::string_view tag) { return std::unexpected(std::string(tag) + ": text"); }

bool is_text(const JsonArray& node, std::size_t i) { return i < node.size() && node[i].is_string(); }

Check node(const Json& v);

Check node_unless_null(const Json& v) { return v.is_null() ? Check{} : node(v); }

Check node(const Json& v) {
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string())
        return std::unexpected("not a node: " + write_json(v));
    const JsonArray& n = v.items();
    const std::string& tag = n[0].as_string();
    const std::size_t args = n.size() - 1;

    if (tag == "^_") {
        if (args != 3) return unknown(tag, args);
        for (std::size_t i = 1; i <= 3; ++i)
            if (auto ok = node(n[i]); !ok) return ok;
        return {};
    }
    if (tag.size() != 1) return unknown(tag, args);
    switch (tag[0]) {
        case 'i':
        case 'k':
        case 'n':
        case 'o':
        case 'p':
        case 'r':
        case 't':
            if (!is_text(n, 1)) return needs_text(tag);
            return {};
        case 's': {
            // The width is read as a double; one that overflows to infinity is no width.
            if (args < 1 || !n[1].is_number() || !json_number_f64(n[1].number_text())) return std::unexpected("s: em");
            return {};
        }
        case 'g':
            if (args < 1 || !n[1].is_array()) return std::unexpected("g: row");
            for (const Json& item : n[1].items())
                if (auto ok = node(item); !ok) return ok;
            return {};
        case '_':
        case '^':
            if (args != 2) return unknown(tag, args);
            if (auto ok = node(n[1]); !ok) return ok;
            return node(n[2]);
        case 'f':
            if (args < 2) return unknown(tag, args);
            if (auto ok = node(n[1]); !ok) return ok;
            return node(n[2]);
        case 'q':
            if (args < 1) return unknown(tag, args);
            if (auto ok = node(n[1]); !ok) return ok;
            return args >= 2 ? node(n[2]) : Check{};
        case 'a':
            if (args != 2) return unknown(tag, args);
            if (!is_text(n, 1)) return needs_text(tag);
            return node(n[2]);
        case 'd':
            if (args != 3) return unknown(tag, args);
            if (!is_text(n, 1) || !is_text(n, 2)) return needs_text(tag);
            return node(n[3]);
        case 'L':
            if (args != 3) return unknown(tag, args);
            if (!is_text(n, 1)) return needs_text(tag);
            if (auto ok = node_unless_null(n[2]); !ok) return ok;
            return node_unless_null(n[3]);
        case 'm': {
            if (args < 3) return unknown(tag, args);
            if (!n[1].is_array()) return std::unexpected("m: rows");
            for (const Json& row : n[1].items()) {
                // A row is a list of cell nodes; a list of texts is a node given where a
                // row belongs, and is reported as a bad row rather than as bad cells.
                if (!row.is_array() || !std::ranges::all_of(row.items(), &Json::is_array))
                    return std::unexpected("m: row");
                for (const Json& cell : row.items())
                    if (auto ok = node(cell); !ok) return ok;
            }
            if (!is_text(n, 2) || !is_text(n, 3)) return needs_text(tag);
            return {};
        }
        default: return unknown(tag, args);
    }
}

}  // namespace

std::expected<void, std::string> read_formula(const Json& tree) { return node(tree); }

}  // namespace vel::desk

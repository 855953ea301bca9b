// The list-shaped input types: vectors, matrices and graph edges. Each arrives either as
// a JSON list from a program or as one line typed into a form ('1, 2, 3', '1 2; 3 4',
// 'A-B 4, B-C 2'); both roads end in the same checks.
#include "engine/engine.hpp"

#include "engine/coerce_private.hpp"
#include "engine/engine_private.hpp"
#include "lib/re.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

namespace vel {

using engine_detail::fill;

// Turns a list-shaped input into a vector, a matrix or graph edges in two stages. The first stage
// yields raw items or rows of items: typed text goes through the splitters and edge patterns, a
// JSON value through list_view and rows_of. The second reads the cells as numbers, or edge ends as
// names, and checks shape or count, so both sources meet the same refusals. A value that is no
// list at all ends in an error without a sentence, while a list with bad content gets one naming
// the input's symbol.
std::optional<std::vector<InputValue>> list_view(const InputValue& value) {
    const Json* j = value.as_json();
    if (!j) return std::nullopt;
    std::vector<InputValue> items;
    if (j->is_array()) {
        items.reserve(j->items().size());
        for (const Json& item : j->items()) items.push_back(json_to_input(item));
        return items;
    }
    // An object counts as the list of its keys, as when Python iterates over a dict; the values
    // are dropped, so {"a": 1, "b": 2} gives the texts 'a' and 'b'.
    if (j->is_object()) {
        items.reserve(j->members().size());
        for (const auto& member : j->members()) items.push_back(InputValue::text(member.first));
        return items;
    }
    // A scalar gives nullopt, which callers must keep apart from the empty vector that [] gives.
    return std::nullopt;
}

// Runs of separators count as one, so '1,, 2' gives '1' and '2' and no piece is ever empty. One
// enclosing pair of brackets is dropped: '[1, 2]' reads like '1, 2'.
std::vector<std::string> split_list_text(std::string_view text) {
    std::string_view s = trim_white_space(text);
    // The size test comes first because front() and back() are undefined on an empty view, and it
    // keeps size() - 2 from wrapping round.
    if (s.size() > 1 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        // next_char moves i past one whole character; `at` remembers where it began, so its bytes
        // are copied unchanged even when there are several.
        const char32_t c = engine_detail::next_char(s, i);
        if (c == ',' || c == ';' || engine_detail::is_white_space(c)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has unspecified content, so it is cleared before it collects the
            // next piece.
            piece.clear();
        } else {
            piece.append(s.substr(at, i - at));
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// Expects the outermost brackets to be gone already: '1, 2], [3, 4' gives the rows '1, 2' and '3,
// 4'. A ']' that no '[' follows is no boundary and stays in the row's text.
std::vector<std::string> split_bracket_rows(std::string_view text) {
    std::vector<std::string> rows;
    std::string row;
    // Returns the first position at or after k that is not white space, possibly text.size(), so
    // the result must be checked before it is used as an index.
    auto skip_white = [&](std::size_t k) {
        while (k < text.size()) {
            std::size_t next = k;
            if (!engine_detail::is_white_space(engine_detail::next_char(text, next))) break;
            k = next;
        }
        return k;
    };
    auto finish_row = [&] {
        // Blank rows vanish here, unlike in the semicolon form of coerce_matrix.
        if (!trim_white_space(row).empty()) rows.push_back(row);
        row.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ']') {
            // "]", optional blanks, an optional ",", optional blanks, "[": a row boundary.
            std::size_t k = skip_white(i + 1);
            if (k < text.size() && text[k] == ',') k = skip_white(k + 1);
            if (k < text.size() && text[k] == '[') {
                finish_row();
                // Reading resumes behind the '[', so neither the brackets nor the comma between
                // two rows reaches a row's text.
                i = k + 1;
                continue;
            }
        }
        row.push_back(text[i]);
        ++i;
    }
    finish_row();
    return rows;
}

std::string row_text(const std::vector<InputValue>& row) {
    std::string out = "[";
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out += ", ";
        out += input_shown(row[i]);
    }
    out += ']';
    return out;
}

namespace coerce_detail {

namespace {

// The missing message tells the caller that the value has the wrong kind; refuse is for a value of
// the right kind with unusable content.
CoerceResult mismatch() { return std::unexpected(CoerceError{std::nullopt}); }
CoerceResult refuse(std::string message) { return std::unexpected(CoerceError{std::move(message)}); }

std::vector<InputValue> text_items(const std::vector<std::string>& pieces) {
    std::vector<InputValue> items;
    items.reserve(pieces.size());
    for (const std::string& p : pieces) items.push_back(InputValue::text(p));
    return items;
}

// A text standing where a row is expected is read one character per item.
std::vector<InputValue> char_items(std::string_view text) {
    // Thus the JSON edge list ["AB", "BC"] reads as the edges A to B and B to C.
    std::vector<InputValue> items;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        engine_detail::next_char(text, i);
        items.push_back(InputValue::text(std::string(text.substr(at, i - at))));
    }
    return items;
}

// The rows of a matrix or an edge list given as a JSON value; none when it, or one of
// its rows, is not a list.
std::optional<std::vector<std::vector<InputValue>>> rows_of(const InputValue& value) {
    auto rows = list_view(value);
    if (!rows) return std::nullopt;
    std::vector<std::vector<InputValue>> out;
    out.reserve(rows->size());
    for (const InputValue& row : *rows) {
        if (const std::string* t = row.as_text()) {
            out.push_back(char_items(*t));
        } else {
            auto items = list_view(row);
            // One row that is not a list rejects the whole value, as the 3 in [[1, 2], 3] does.
            if (!items) return std::nullopt;
            out.push_back(std::move(*items));
        }
    }
    return out;
}

}  // namespace

// The first item that is not a number ends the reading with its own message. An empty list passes
// the loop, leaving count_message to decide whether zero numbers are acceptable.
CoerceResult coerce_vector(const InputSpec& decl, const InputValue& value) {
    std::vector<InputValue> items;
    if (const std::string* t = value.as_text()) {
        items = text_items(split_list_text(*t));
    } else {
        auto view = list_view(value);
        if (!view) return mismatch();
        items = std::move(*view);
    }
    Arg::Vector numbers;
    numbers.reserve(items.size());
    for (const InputValue& item : items) {
        auto x = read_number(item, decl.symbol);
        if (!x) return refuse(std::move(x.error()));
        numbers.push_back(*x);
    }
    bool failed = false;
    std::string message = count_message(decl.symbol, decl, numbers.size(), failed);
    if (failed) return refuse(std::move(message));
    return Arg::vector(std::move(numbers));
}

CoerceResult coerce_matrix(const InputSpec& decl, const InputValue& value) {
    std::vector<std::vector<InputValue>> rows;
    if (const std::string* t = value.as_text()) {
        std::string_view s = trim_white_space(*t);
        std::vector<std::string> row_texts;
        // Only text opening with two adjacent brackets takes the nested form. '[1, 2]' goes to the
        // semicolon branch, where split_list_text removes the brackets and one row of two cells
        // results.
        if (s.starts_with("[[")) {
            while (!s.empty() && (s.front() == '[' || s.front() == ']')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == '[' || s.back() == ']')) s.remove_suffix(1);
            row_texts = split_bracket_rows(s);
        } else {
            // Empty pieces stay, so '1 2; 3 4;' has an empty last row and is refused.
            std::size_t start = 0;
            // Text without a semicolon gives one row. Empty text gives one empty row, which the
            // rectangle check below refuses.
            while (true) {
                std::size_t semicolon = s.find(';', start);
                row_texts.emplace_back(s.substr(start, semicolon == std::string_view::npos ? s.npos : semicolon - start));
                if (semicolon == std::string_view::npos) break;
                start = semicolon + 1;
            }
        }
        rows.reserve(row_texts.size());
        for (const std::string& r : row_texts) rows.push_back(text_items(split_list_text(r)));
    } else {
        auto read = rows_of(value);
        if (!read) return mismatch();
        rows = std::move(*read);
    }

    Arg::Matrix matrix;
    matrix.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<double> cells;
        cells.reserve(row.size());
        for (const InputValue& cell : row) {
            auto x = read_number(cell, decl.symbol);
            if (!x) return refuse(std::move(x.error()));
            cells.push_back(*x);
        }
        matrix.push_back(std::move(cells));
    }
    // The emptiness tests must come first, since front() is undefined on an empty matrix. Rows of
    // 2 and 1 cells are refused, but only after every cell has been read, so a bad number is
    // reported before a bad shape.
    bool rectangular = !matrix.empty() && !matrix.front().empty();
    for (const auto& row : matrix) rectangular = rectangular && row.size() == matrix.front().size();
    if (!rectangular) return refuse(fill("{}: expected a rectangular matrix (rows of equal length)", {decl.symbol}));
    return Arg::matrix(std::move(matrix));
}

namespace {

constexpr std::string_view edge_separator = R"([;,]\s*)";
// A weight is a number, each of its signs "+", "-" or a typographic minus.
std::string weight_pattern() {
    // The hyphen stands first in the character class, where it is literal and not a range.
    const std::string sign = "[-+" + encode_text(typographic_minus_signs) + "]?";
    // The whole weight is optional and has a single capturing group. The digits part is loose:
    // '1.2.3' matches as well, and read_number later judges it.
    return R"((?:\s+()" + sign + R"([\d.]+(?:[eE])" + sign + R"(\d+)?))?\s*)";
}
// Names joined by a hyphen or an en dash ('A-B', 'A – B 4') ...
const std::string& dash_edge() {
    // Names here hold no white space, hyphen or en dash. 'A-B 4' gives A, B and 4, while 'A-B4'
    // gives A and B4 without a weight.
    static const std::string pattern = R"(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+))" + weight_pattern();
    return pattern;
}
// ... or by white space ('A B', 'A B 4'), tried second so that 'A-B 5' is A to B.
const std::string& blank_edge() {
    // These names may contain hyphens: 'x-1 y-2 4' fails the dash form and is read here as x-1 to
    // y-2 with weight 4. 'A 4' is an edge between nodes A and 4, not a weight.
    static const std::string pattern = R"(\s*(\S+)\s+(\S+))" + weight_pattern();
    return pattern;
}

// The groups of a full match of the piece that took part, as Text items; none when the
// pattern does not match; an error when the pattern services fail.
std::expected<std::optional<std::vector<InputValue>>, bool> edge_groups(std::string_view pattern, const std::string& piece) {
    auto compiled_pattern = compile_pattern(pattern);
    if (!compiled_pattern) return std::unexpected(false);
    auto match = pattern_match(compiled(*compiled_pattern), "fullmatch", new_str(piece), 0);
    if (!match) return std::unexpected(false);
    if (match->is(Tag::None)) return std::optional<std::vector<InputValue>>();
    auto groups = match_method(*match, "groups", {});
    if (!groups || !groups->is(Tag::Tuple)) return std::unexpected(false);
    std::vector<InputValue> row;
    // A group that took no part is not a Str and is skipped, so an edge without a weight yields
    // two items and one with a weight three.
    for (const PyValue& g : groups->as_seq().items)
        if (g.is(Tag::Str)) row.push_back(InputValue::text(g.as_str()));
    return std::optional(std::move(row));
}

// The rows of an edge list typed as text; a refusal for a piece neither form reads.
std::expected<std::vector<std::vector<InputValue>>, CoerceError> edge_rows_from_text(const InputSpec& decl,
                                                                                   std::string_view text) {
    auto separator = compile_pattern(edge_separator);
    if (!separator) return std::unexpected(CoerceError{});
    auto pieces = pattern_split(compiled(*separator), trim_white_space(text), 0);
    if (!pieces || !pieces->is(Tag::List)) return std::unexpected(CoerceError{});

    std::vector<std::vector<InputValue>> rows;
    for (const PyValue& p : pieces->as_seq().items) {
        if (!p.is(Tag::Str)) continue;
        std::string piece(trim_white_space(p.as_str()));
        // Skipping empty pieces lets a trailing comma pass, and makes empty text an edge list with
        // no rows.
        if (piece.empty()) continue;
        auto row = edge_groups(dash_edge(), piece);
        // The second form is tried only after a clean non-match; a failure of the pattern services
        // keeps its error and is returned below.
        if (row && !*row) row = edge_groups(blank_edge(), piece);
        if (!row) return std::unexpected(CoerceError{});
        if (!*row)
            return std::unexpected(CoerceError{
                fill("{}: cannot read the edge {}; write 'A-B 4' or 'A B 4'", {decl.symbol, repr_str(piece)})});
        rows.push_back(std::move(**row));
    }
    return rows;
}

}  // namespace

CoerceResult coerce_edges(const InputSpec& decl, const InputValue& value) {
    std::vector<std::vector<InputValue>> rows;
    if (const std::string* t = value.as_text()) {
        auto read = edge_rows_from_text(decl, *t);
        if (!read) return std::unexpected(std::move(read.error()));
        rows = std::move(*read);
    } else {
        auto read = rows_of(value);
        if (!read) return mismatch();
        rows = std::move(*read);
    }

    Arg::Edges edges;
    edges.reserve(rows.size());
    std::size_t weighted = 0;
    for (const auto& row : rows) {
        // Rows from typed text have two or three items by construction, so this check matters for
        // JSON rows.
        if (row.size() != 2 && row.size() != 3)
            return refuse(fill("{}: each edge is (u, v) or (u, v, weight); got {}", {decl.symbol, row_text(row)}));
        Edge e;
        // Trimming makes ' A ' and 'A' the same node, and must precede the emptiness test so that
        // a blank name is refused.
        e.u = std::string(trim_white_space(input_text(row[0])));
        e.v = std::string(trim_white_space(input_text(row[1])));
        if (e.u.empty() || e.v.empty())
            return refuse(fill("{}: an edge needs two node names; got {}", {decl.symbol, row_text(row)}));
        if (row.size() == 3) {
            auto w = read_number(row[2], decl.symbol);
            if (!w) return refuse(std::move(w.error()));
            e.weight = *w;
            ++weighted;
        }
        edges.push_back(std::move(e));
    }
    // Either no edge carries a weight or all do: 2 weights on 3 edges are refused. An empty list
    // passes, leaving its size to the count check.
    if (weighted != 0 && weighted != edges.size())
        return refuse(fill("{}: give a weight for every edge or for none", {decl.symbol}));
    bool failed = false;
    std::string message = count_message(decl.symbol, decl, edges.size(), failed);
    if (failed) return refuse(std::move(message));
    return Arg::edges(std::move(edges));
}

}  // namespace coerce_detail

}  // namespace vel

// Tables of numbers as shaded cells, letter-by-letter shifts between a text input and a
// text answer, and the answer over growing prefixes of one or two words.
#include "figures/kinds.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {
namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Drops everything but ASCII letters, so that spaces and punctuation do not shift the positions
// compared in letter_shifts_figure.
std::string letters_of(std::string_view text) {
    std::string out;
    for (char c : text)
        if (ascii_letter(c)) out += c;
    return out;
}

// The byte length of the first `n` characters.
std::size_t prefix_bytes(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    // Stepping by whole characters keeps a cut from splitting a multi-byte one. Asking for more
    // characters than there are gives the full byte length.
    for (std::size_t k = 0; k < n && i < text.size(); ++k) next_char(text, i);
    return i;
}

// Accepts texts of 3 to 400 characters made of letters and spaces, in any script. One digit or
// punctuation mark disqualifies the text, which keeps prefixes to inputs that read as words.
bool word_text(std::string_view text) {
    const std::size_t n = count_chars(text);
    if (n < 3 || n > 400) return false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = next_char(text, i);
        // ASCII is tested directly and the rest through ICU, starting at U+00AA, the first
        // alphabetic character beyond ASCII. The replacement character U+FFFD is refused.
        const bool ok = (c < 0x80 && (ascii_letter(static_cast<char>(c)) || c == U' ')) ||
                        (c >= 0xAA && c != 0xFFFD && u_isUAlphabetic(static_cast<UChar32>(c)));
        if (!ok) return false;
    }
    return true;
}

// Evaluates one set of inputs and reads the plotted output from it. A failed evaluation and a
// missing output both come back as no value.
std::optional<double> sample_shown(SampleContext& ctx, const InputList& inputs, const ShownOutput& shown) {
    auto answer = eval_sample(ctx, inputs);
    if (!answer) return std::nullopt;
    return shown_output_value(sample_outputs(*ctx.model, ctx.key, *answer), shown);
}

// Plots the output against prefix length, for a single word input. Shorter prefixes are solved by
// putting the cut text in place of the input, and the last point reuses the user's own answer.
std::optional<FigureParts> prefix_line(SampleContext& ctx, const FigureContext& fc, const TextInput& t,
                                       const ShownOutput& shown, const std::string& y_label) {
    const std::size_t n = count_chars(t.text);
    const std::optional<double> user = shown_output_value(fc.outputs, shown);
    // One length per remaining sample, at most 40. prefix_lengths ends on the full length, so the
    // user's point is on the line even when the others are thinned out.
    const auto lengths = prefix_lengths(n, std::min<std::uint64_t>(samples_left(ctx), 40));
    std::vector<PlotPoint> points;
    for (std::size_t length : lengths) {
        std::optional<double> v;
        if (length < n)
            v = sample_shown(ctx, inputs_with_text(*fc.user_inputs, t.symbol, t.text.substr(0, prefix_bytes(t.text, length))),
                             shown);
        else
            v = user;
        // A prefix without an answer keeps its place as an absent point; the 0.0 is a filler that
        // the range loop below ignores.
        points.push_back(PlotPoint{v.has_value(), static_cast<double>(length), v.value_or(0.0)});
    }
    std::size_t present = 0;
    double lo = 0, hi = 0;
    for (const PlotPoint& p : points)
        if (p.present) {
            lo = present ? std::min(lo, p.y) : p.y;
            hi = present ? std::max(hi, p.y) : p.y;
            ++present;
        }
    // A line needs three answers, a spread beyond rounding noise relative to the larger end, and
    // the user's own value for the marker. The negated comparison also refuses a spread that is
    // not a number.
    if (present < 3 || !(hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi))) || !user) return std::nullopt;
    FigureParts parts;
    parts.body = line_plot({PlotSeries{"", points}}, {}, "Length of the prefix of " + t.symbol, 1, static_cast<double>(n),
                           y_label, PlotMarker{true, static_cast<double>(n), *user}, "your full input", fc.heading, true,
                           false);
    if (parts.body.empty()) return std::nullopt;
    const std::string plain = strip_parenthetical(full_series_label(fc.outputs, shown));
    parts.title = title_name(plain, 50) + " for growing prefixes of " + t.symbol;
    parts.caption = capitalize_first(plain) + " for the first 1, 2, ... letters of " + t.symbol +
                    "; the last point is your full input (" + shown_output_name(shown) + " = " +
                    answer_number(*user, 4) + ").";
    return parts;
}

// The two-word counterpart of prefix_line: rows are prefixes of the first text, columns prefixes
// of the second, and each cell is solved with both cut at once.
std::optional<FigureParts> prefix_grid(SampleContext& ctx, const FigureContext& fc, const TextInput& t,
                                       const TextInput& u, const ShownOutput& shown) {
    // The side is the whole part of the square root, so the grid fits the budget: 50 samples give
    // 7, or 49 cells. Below nine samples there is no grid, and the side stops at 10.
    const std::size_t k = static_cast<std::size_t>(std::sqrt(static_cast<double>(samples_left(ctx))));
    if (k < 3) return std::nullopt;
    const std::size_t m = std::min<std::size_t>(k, 10);
    const std::size_t p = count_chars(t.text), q = count_chars(u.text);
    const auto row_lengths = prefix_lengths(p, m);
    const auto column_lengths = prefix_lengths(q, m);
    // Cells start as not-a-number, which marks a pair of prefixes without an answer when the grid
    // is drawn.
    std::vector<std::vector<double>> cells(row_lengths.size(),
                                           std::vector<double>(column_lengths.size(), std::numeric_limits<double>::quiet_NaN()));
    std::size_t finite = 0;
    for (std::size_t i = 0; i < row_lengths.size(); ++i)
        for (std::size_t j = 0; j < column_lengths.size(); ++j) {
            const std::size_t a = row_lengths[i], b = column_lengths[j];
            std::optional<double> v;
            // The corner with both full texts is the user's own input, so its known answer is used
            // and no sample is spent.
            if (a == p && b == q) {
                v = shown_output_value(fc.outputs, shown);
            } else {
                InputList inputs = inputs_with_text(*fc.user_inputs, t.symbol, t.text.substr(0, prefix_bytes(t.text, a)));
                // The second replacement starts from the result of the first. Starting from the
                // user's inputs again would lose the cut in the first text.
                inputs = inputs_with_text(inputs, u.symbol, u.text.substr(0, prefix_bytes(u.text, b)));
                v = sample_shown(ctx, inputs, shown);
            }
            if (v) {
                cells[i][j] = *v;
                ++finite;
            }
        }
    if (finite < 4) return std::nullopt;
    FigureParts parts;
    parts.body = cell_grid(cells, prefix_labels(row_lengths, t.text), prefix_labels(column_lengths, u.text), fc.heading);
    const std::string plain = strip_parenthetical(full_series_label(fc.outputs, shown));
    parts.title = title_name(plain, 50) + " for the prefixes of " + t.symbol + " and " + u.symbol;
    parts.caption = "Each cell: " + lowercase_leading_word(plain) + " for the first letters of " + t.symbol +
                    " (row, its last letters shown) and of " + u.symbol +
                    " (column); the bottom-right cell is your full input.";
    return parts;
}

}  // namespace

// Draws the first output that reads as rows of numbers with at least two cells in total. It solves
// nothing and needs no sample budget, since the values are already in the outputs.
std::optional<FigureParts> matrix_cells_figure(const FigureContext& fc) {
    for (const SampleOutput& o : fc.outputs) {
        // Outputs with "edge" in their symbol are passed over, even when their values would read
        // as rows of numbers.
        if (o.symbol.find("edge") != std::string::npos) continue;
        auto rows = read_number_rows(o.value);
        if (!rows) continue;
        // Reading the first row's size relies on a successful read holding at least one row.
        const std::size_t r = rows->size(), c = (*rows)[0].size();
        if (r * c < 2) continue;
        std::vector<std::string> row_labels, column_labels;
        for (std::size_t i = 1; i <= r; ++i) row_labels.push_back(std::to_string(i));
        for (std::size_t i = 1; i <= c; ++i) column_labels.push_back(std::to_string(i));
        FigureParts parts;
        parts.body = cell_grid(*rows, row_labels, column_labels, fc.heading);
        const std::string label = o.meaning.empty() ? o.symbol : o.meaning;
        parts.title = computed_heading(title_name(label, 60)) + " (" + std::to_string(r) + " x " + std::to_string(c) + ")";
        parts.caption = "Each cell is one entry of " + o.symbol +
                        " for your inputs (row by row; shade by size and sign).";
        return parts;
    }
    return std::nullopt;
}

// Pairs the first text input whose letters match a text output in number, position by position. An
// input that is not text is skipped, but a text input whose value cannot be read ends the search.
std::optional<FigureParts> letter_shifts_figure(const FigureContext& fc) {
    if (!fc.user_inputs) return std::nullopt;
    for (const auto& [symbol, value] : *fc.user_inputs) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "text") continue;
        const auto text = input_value_text(value);
        if (!text) return std::nullopt;
        const std::string in = letters_of(*text);
        const std::size_t n = in.size();
        for (const SampleOutput& o : fc.outputs) {
            if (!o.value.is_string()) continue;
            const std::string out = letters_of(o.value.as_string());
            // Equal letter counts are what makes the pairing by position possible; the counts
            // ignore spaces and punctuation on both sides.
            if (out.size() != n || n < 2 || n > 400) continue;
            std::vector<std::string> labels;
            BarSeries shifts;
            // At most 40 bars are drawn, and the caption says so when there are more letters.
            for (std::size_t i = 0; i < n && labels.size() < 40; ++i) {
                // The remainder taken into 0 to 25 whatever the sign of the difference.
                const int d = upper(out[i]) - upper(in[i]);
                shifts.values.emplace_back(static_cast<double>(((d % 26) + 26) % 26));
                labels.push_back(std::string{in[i], out[i]});
            }
            if (labels.size() < 2) continue;
            FigureParts parts;
            parts.body = bar_chart(labels, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet", fc.heading);
            parts.title = "How far each letter of " + symbol + " moves";
            parts.caption = "For each letter of " + symbol + " and the same position of " + o.symbol +
                            ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                            (n >= 41 ? " (first 40 letters)" : "") + ".";
            return parts;
        }
    }
    return std::nullopt;
}

// Gives up to k lengths from 1 to n, strictly increasing and ending at n. With fewer than two
// allowed, only the full length remains, and an n of zero gives an empty list.
std::vector<std::size_t> prefix_lengths(std::size_t n, std::uint64_t k) {
    std::vector<std::size_t> out;
    if (k >= n) {
        for (std::size_t i = 1; i <= n; ++i) out.push_back(i);
    } else if (k >= 2) {
        // Integer division spreads the lengths evenly: for n = 100 and k = 4 they are 1, 34, 67
        // and 100. As k is below n here, the step exceeds 1 and no length repeats.
        for (std::size_t j = 0; j < k; ++j) out.push_back(j * (n - 1) / (static_cast<std::size_t>(k) - 1) + 1);
    } else {
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths, std::string_view text) {
    std::vector<std::string> out;
    // Labels are shortened from the front, because prefixes of one text share their beginning and
    // differ at the end.
    for (std::size_t length : lengths) out.push_back(truncate_front(text.substr(0, prefix_bytes(text, length)), 6));
    return out;
}

// Returns the first n suitable texts in input order. That order decides which text becomes the
// rows and which the columns of the prefix grid.
std::vector<TextInput> word_text_inputs(const FigureContext& fc, std::size_t n) {
    std::vector<TextInput> out;
    if (!fc.user_inputs) return out;
    for (const auto& [symbol, value] : *fc.user_inputs) {
        if (out.size() >= n) break;
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "text") continue;
        auto text = input_value_text(value);
        if (!text || !word_text(*text)) continue;
        out.push_back(TextInput{symbol, std::move(*text)});
    }
    return out;
}

std::optional<FigureParts> prefix_figure(SampleContext& ctx, const FigureContext& fc) {
    // prefix_line and prefix_grid use the user's inputs without testing them, so this check has to
    // come before either call.
    if (fc.shown.empty() || !fc.user_inputs) return std::nullopt;
    const auto texts = word_text_inputs(fc, 2);
    if (texts.empty()) return std::nullopt;
    const ShownOutput& shown = fc.shown[0];
    const std::string y_label = series_label(fc.outputs, shown);
    // One word gives a line and two give a grid. The grid has no fallback: if it fails, no line is
    // tried for the first word.
    if (texts.size() == 1) return prefix_line(ctx, fc, texts[0], shown, y_label);
    return prefix_grid(ctx, fc, texts[0], texts[1], shown);
}

}  // namespace vel

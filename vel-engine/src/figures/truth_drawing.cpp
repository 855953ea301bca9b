// Drawing of truth tables (one line per assignment, every column) and Karnaugh maps (one
// column, cells in Gray-code order so that neighbours differ in one variable).
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// The text is escaped here because centred_text copies what it is given into the SVG as it stands.
std::string value_text(double v) { return xml_escape(answer_number(v, 4)); }

// Appends to body, so what is drawn later lies on top: a cell's box has to go in before its text.
void rect(std::string& body, std::string_view cls, double x, double y, double w, double h) {
    body += "<rect class=\"";
    body += cls;
    body += "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(w) + "\" height=\"" + fixed1(h) +
            "\"/>";
}

// x is the middle of the text and y its baseline. Nothing is escaped here, so a caller with text
// from outside, such as a label, must pass it through xml_escape first.
void centred_text(std::string& body, std::string_view cls, double x, double y, const std::string& font_size,
                  std::string_view text) {
    body += "<text class=\"";
    body += cls;
    body += "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" text-anchor=\"middle\" font-size=\"" + font_size + "\">";
    body += text;
    body += "</text>";
}

}  // namespace

// Writes bits a to b - 1 of value, the highest first: bit_text(6, 0, 3) is "110" and bit_text(6,
// 1, 3) is "11". p stands one above the bit it reads, so the unsigned counter can stop at a = 0
// without wrapping. Positions from 64 up are written as 0, since shifting a 64-bit value that far
// is undefined. The text is empty when b <= a.
std::string bit_text(std::uint64_t value, unsigned a, unsigned b) {
    std::string out;
    for (unsigned p = b; p > a; --p) out += (p - 1 < 64 && ((value >> (p - 1)) & 1U)) ? '1' : '0';
    return out;
}

// Row r of the table is the assignment whose binary digits are the variables' values, and the same
// r indexes each column's rows and is compared with ring.
std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             std::optional<std::size_t> ring, std::string_view heading) {
    // Variables after the sixth are left out, which keeps the table to 64 rows.
    const std::size_t n = std::min<std::size_t>(variables.size(), 6);
    const std::size_t rows = std::size_t{1} << n;
    const std::size_t k = n + columns.size();
    // The header line and the rows share a height of 300, with no line taller than 24. Three
    // variables make 9 lines of 24, 216 in all, so y0 is 42 + 34 = 76.
    const double h = std::min(300.0 / static_cast<double>(rows + 1), 24.0);
    const double y0 = (300.0 - h * static_cast<double>(rows + 1)) * 0.5 + 34.0;
    // The max keeps the division defined when there are neither variables nor columns. Five
    // columns would get 88 each and are held to 72, so x0 is 80.
    const double w = std::min(440.0 / static_cast<double>(std::max<std::size_t>(k, 1)), 72.0);
    const double x0 = (520.0 - w * static_cast<double>(k)) * 0.5;
    const std::string fs = short_number(std::clamp(0.72 * h, 8.0, 14.0));
    // Allows 6.8 units of width a character: a column 72 wide takes 10. The floor of 3 keeps
    // labels of up to three characters whole however narrow the column; a longer one then becomes
    // just "...".
    std::size_t limit = static_cast<std::size_t>(std::floor(w / 6.8));
    if (limit < 4) limit = 3;

    std::string body;
    plot_heading(body, heading);
    std::vector<std::string> labels(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(n));
    for (const TruthColumn& c : columns) labels.push_back(c.label);
    // Labels are shortened before they are escaped, so a cut can't fall inside an entity.
    for (std::size_t j = 0; j < labels.size(); ++j)
        centred_text(body, "velp-bt", x0 + (static_cast<double>(j) + 0.5) * w, y0 + 0.72 * h, fs,
                     xml_escape(shorten_text(labels[j], limit)));
    const double split = x0 + static_cast<double>(n) * w;
    body += "<line class=\"velp-g\" x1=\"" + fixed1(split) + "\" y1=\"" + fixed1(y0) + "\" x2=\"" + fixed1(split) +
            "\" y2=\"" + fixed1(y0 + h * static_cast<double>(rows + 1)) + "\"/>";
    body += "<line class=\"velp-g\" x1=\"" + fixed1(x0) + "\" y1=\"" + fixed1(y0 + h) + "\" x2=\"" +
            fixed1(x0 + static_cast<double>(k) * w) + "\" y2=\"" + fixed1(y0 + h) + "\"/>";
    for (std::size_t r = 0; r < rows; ++r) {
        const double yr = y0 + static_cast<double>(r + 1) * h;
        const double yt = yr + 0.72 * h;
        // The first variable is the most significant bit: with three variables, row 5 reads 1, 0,
        // 1.
        for (std::size_t i = 0; i < n; ++i)
            centred_text(body, "velp-t", x0 + (static_cast<double>(i) + 0.5) * w, yt, fs,
                         ((r >> (n - 1 - i)) & 1U) ? "1" : "0");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double xc = x0 + static_cast<double>(n + c) * w;
            const auto& cells = columns[c].rows;
            // A column may hold fewer rows than the table; a row past its end is written "-" like
            // one that is not present.
            if (r < cells.size() && cells[r].present) {
                rect(body, cells[r].value != 0 ? "velp-b" : "velp-b4", xc + 3, yr + 1, w - 6, h - 2);
                centred_text(body, "velp-bt velp-ik", xc + w / 2, yt, fs, value_text(cells[r].value));
            } else {
                centred_text(body, "velp-t", xc + w / 2, yt, fs, "-");
            }
        }
        // A ring index past the last row matches nothing, so no ring is drawn.
        if (ring && *ring == r) rect(body, "velp-k", x0 - 2, yr, static_cast<double>(k) * w + 4, h);
    }
    return body;
}

// The column is indexed by assignment in plain binary order, as in draw_truth_table; only the
// places of the cells follow Gray code.
std::string draw_karnaugh_map(const std::vector<std::string>& variables, const std::vector<RowValue>& column,
                              std::optional<std::size_t> ring, std::string_view heading) {
    const std::size_t n = std::min<std::size_t>(variables.size(), 6);
    // The first half of the variables label the rows and the rest the columns, which get the extra
    // one when n is odd: five variables give 4 rows by 8 columns.
    const std::size_t g = n / 2;
    const std::size_t c = n - g;
    const std::size_t map_rows = std::size_t{1} << g;
    const std::size_t map_columns = std::size_t{1} << c;
    // Cells are square, so the tighter direction decides: six variables make 8 by 8 cells of
    // min(47.5, 30, 48) = 30.
    const double s = std::min({380.0 / static_cast<double>(map_columns), 240.0 / static_cast<double>(map_rows), 48.0});
    const double font = std::clamp(0.4 * s, 8.0, 14.0);
    const std::string fs = short_number(font);
    const double x0 = (380.0 - static_cast<double>(map_columns) * s) * 0.5 + 120.0;

    std::string body;
    plot_heading(body, heading);
    const std::vector<std::string> row_vars(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(g));
    const std::vector<std::string> column_vars(variables.begin() + static_cast<std::ptrdiff_t>(g),
                                               variables.begin() + static_cast<std::ptrdiff_t>(n));
    body += "<text class=\"velp-l\" x=\"" + fixed1(x0 + static_cast<double>(map_columns) * s * 0.5) +
            "\" y=\"48\" text-anchor=\"middle\">" + xml_escape(join_texts(column_vars, " ")) + "</text>";
    body += "<text class=\"velp-l\" x=\"" + fixed1(x0 - 40) + "\" y=\"" + fixed1(68) + "\" text-anchor=\"end\">" +
            xml_escape(join_texts(row_vars, " ")) + "</text>";
    // j ^ (j >> 1) turns 0, 1, 2, 3 into 00, 01, 11, 10. The last code also differs from the first
    // in one bit, so opposite edges of the map are neighbours too.
    for (std::size_t j = 0; j < map_columns; ++j)
        body += "<text class=\"velp-lt\" x=\"" + fixed1(x0 + (static_cast<double>(j) + 0.5) * s) + "\" y=\"" +
                fixed1(68) + "\" text-anchor=\"middle\">" + bit_text(j ^ (j >> 1), 0, static_cast<unsigned>(c)) +
                "</text>";
    for (std::size_t e = 0; e < map_rows; ++e) {
        const double ye = 74.0 + static_cast<double>(e) * s;
        const std::size_t ge = e ^ (e >> 1);
        body += "<text class=\"velp-lt\" x=\"" + fixed1(x0 - 6) + "\" y=\"" + fixed1(ye + s / 2 + 4) +
                "\" text-anchor=\"end\">" + bit_text(ge, 0, static_cast<unsigned>(g)) + "</text>";
        for (std::size_t j = 0; j < map_columns; ++j) {
            const double xj = x0 + static_cast<double>(j) * s;
            // Puts the row's code above the column's c bits to get back the assignment's index.
            // With four variables, e = 1 and j = 2 give codes 01 and 11, so r = 4 + 3 = 7.
            const std::size_t r = (ge << c) | (j ^ (j >> 1));
            if (r < column.size() && column[r].present) {
                rect(body, column[r].value != 0 ? "velp-b" : "velp-b4", xj, ye, s - 2, s - 2);
                // The box is s - 2 wide, so its middle is at s / 2 - 1; the share of the font size
                // lowers the baseline to centre the digits by height.
                centred_text(body, "velp-bt velp-ik", xj + s / 2 - 1, ye + s / 2 + 0.35 * font, fs,
                             value_text(column[r].value));
            } else {
                rect(body, "velp-f", xj, ye, s - 2, s - 2);
            }
            // ring is an assignment index, so it is compared with r and not with the cell's place
            // in the map.
            if (ring && *ring == r) rect(body, "velp-k", xj - 2, ye - 2, s + 2, s + 2);
        }
    }
    return body;
}

}  // namespace vel

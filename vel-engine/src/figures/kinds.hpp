// The figure kinds for inputs and answers that are not single numbers: truth tables and
// Karnaugh maps of logic written as text, genotype crosses, graphs, points and vectors in
// the plane, complex roots, sequences, tables of numbers, letter shifts and prefixes.
// Planning calls the kinds in its fixed order; the helpers are here for the tests.
#pragma once

#include "figures/figures.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// The first InputInfo of a symbol; none when the capability declares no such input.
const InputInfo* input_info_of(const FigureContext& fc, std::string_view symbol);
// The input coerced to its declared type; none without a declaration or when it does not
// coerce (the figures never show why).
std::optional<Arg> coerced_input(const InputInfo& info, const InputValue& value);
// The parts with `separator` between them.
std::string join_texts(const std::vector<std::string>& parts, std::string_view separator);

// ---- truth tables and Karnaugh maps ------------------------------------------------------

struct RowValue {
    bool present = false;
    double value = 0.0;
};
// One column of a truth table; row r gives variable i the bit (r >> (n - 1 - i)) & 1.
struct TruthColumn {
    std::string label;
    std::vector<RowValue> rows;
};
// The bits of `value` from position b - 1 down to a as "0"/"1" characters.
std::string bit_text(std::uint64_t value, unsigned a, unsigned b);
// The table of 1 to 4 variables and every column, one line per row.
std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             std::optional<std::size_t> ring, std::string_view heading);
// The map of 5 or 6 variables, rows and columns in Gray-code order.
std::string draw_karnaugh_map(const std::vector<std::string>& variables, const std::vector<RowValue>& column,
                              std::optional<std::size_t> ring, std::string_view heading);

struct TextInput {
    std::string symbol;
    std::string text;
};
struct FormulaInput {
    std::string symbol;
    std::string text;
    std::vector<VariableOccurrence> occurrences;
};
std::vector<TextInput> text_inputs(const FigureContext& fc);
std::vector<FormulaInput> formula_inputs(const std::vector<TextInput>& texts);
InputList set_formula_inputs(const InputList& user_inputs, const std::vector<FormulaInput>& formulas,
                             std::string_view text);
std::optional<double> solve_with_formula_text(const InputList& user_inputs, const std::vector<FormulaInput>& formulas,
                                              std::string_view chosen, std::string_view text, SampleContext& ctx);
std::vector<int> row_bits(std::size_t n, std::size_t row);
bool has_two_values(const std::vector<TruthColumn>& columns);
std::optional<FigureParts> truth_table_figure(SampleContext& ctx, const FigureContext& fc);

// ---- genotypes ---------------------------------------------------------------------------

struct GenotypeInput {
    std::string symbol;
    std::string text;                // trimmed
    std::vector<std::string> genes;  // two allele characters each, as written
};
std::vector<GenotypeInput> genotype_inputs(const FigureContext& fc);
// AA, the heterozygote (as written, or Aa for a homozygous gene), aa.
std::array<std::string, 3> gene_genotypes(std::string_view gene);
std::string replace_gene(const std::vector<std::string>& genes, std::size_t k, std::string_view text);
std::vector<FigureParts> genotype_figures(SampleContext& ctx, const FigureContext& fc);

// ---- the plane ---------------------------------------------------------------------------

// The equal-scale window over points: one data unit as long across as up, the larger
// extent filling 1/1.16 of its side of the plot box, centred.
struct PlaneWindow {
    Axis x;
    Axis y;
};
PlaneWindow plane_window(const std::vector<std::pair<double, double>>& points);
double window_x(const PlaneWindow& w, double x);
double window_y(const PlaneWindow& w, double y);

std::optional<FigureParts> network_figure(const FigureContext& fc);
std::optional<FigureParts> plane_figure(const FigureContext& fc);
std::optional<FigureParts> complex_roots_figure(SampleContext& ctx, const FigureContext& fc,
                                                const std::vector<CandidateParam>& ranked);

// ---- sequences, tables, letters and prefixes ---------------------------------------------

std::optional<FigureParts> sequence_plot(const FigureContext& fc);
std::optional<FigureParts> matrix_cells_figure(const FigureContext& fc);
std::optional<FigureParts> letter_shifts_figure(const FigureContext& fc);
std::vector<std::size_t> prefix_lengths(std::size_t n, std::uint64_t k);
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths, std::string_view text);
std::vector<TextInput> word_text_inputs(const FigureContext& fc, std::size_t n);
std::optional<FigureParts> prefix_figure(SampleContext& ctx, const FigureContext& fc);

}  // namespace vel

// Genotype figures: the plotted output for each genotype of each gene of the last
// genotype input, and the 3 x 3 cross of the first genes of the first two. The user's own
// genotypes are read from the answer, never solved again.
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <cmath>
#include <limits>

namespace vel {
namespace {

// Finds the text inputs that spell genotypes and plots how the first shown output responds when
// single genes in them are swapped. genotype_figures needs at least two such inputs naming the
// same genes in the same order; it then takes the three genotypes of a gene from gene_genotypes,
// writes each into the full text with replace_gene, and solves the changed input list. The bar
// chart varies one gene at a time in the last input, while the grid varies the first gene of the
// first two inputs together. Each figure has its own sample check and can be left out without the
// other.
bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// 2 to 16 ASCII letters read in pairs of one letter each; none otherwise.
std::optional<std::vector<std::string>> read_genes(std::string_view text) {
    if (text.size() < 2 || text.size() > 16 || text.size() % 2 != 0) return std::nullopt;
    std::vector<std::string> genes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char a = text[i], b = text[i + 1];
        // The letter test has to stand beside the case-blind comparison, because lower leaves
        // other characters alone and "11" would otherwise pass as a gene. "AaBb" gives "Aa" and
        // "Bb"; "AB" is rejected because its two letters differ.
        if (!ascii_letter(a) || !ascii_letter(b) || lower(a) != lower(b)) return std::nullopt;
        genes.emplace_back(text.substr(i, 2));
    }
    return genes;
}

// Drops the case, so "AaBb" and "aaBB" both become "ab" and count as the same genes. Reading
// gene[0] relies on read_genes having stored two letters per gene.
std::string gene_letters(const GenotypeInput& g) {
    std::string out;
    for (const std::string& gene : g.genes) out += lower(gene[0]);
    return out;
}

}  // namespace

std::vector<GenotypeInput> genotype_inputs(const FigureContext& fc) {
    std::vector<GenotypeInput> out;
    // Returning empty here also covers genotype_figures, which dereferences fc.user_inputs only
    // after it has found two inputs.
    if (!fc.user_inputs) return out;
    for (const auto& [symbol, value] : *fc.user_inputs) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "text") continue;
        auto text = input_value_text(value);
        if (!text) continue;
        const std::string trimmed(trim_white_space(*text));
        // Inputs keep the order of user_inputs, and that order decides which are the first two and
        // which is the last in the figures.
        if (auto genes = read_genes(trimmed)) out.push_back(GenotypeInput{symbol, trimmed, std::move(*genes)});
    }
    return out;
}

std::array<std::string, 3> gene_genotypes(std::string_view gene) {
    const char x = gene.size() > 0 ? gene[0] : 'a';
    const char y = gene.size() > 1 ? gene[1] : x;
    const char u = upper(x), l = lower(x);
    // Keeping the written order matters because callers find the user's own genotype by exact
    // string comparison: "aA" yields AA, aA, aa, and "AA" yields AA, Aa, aa. Either way exactly
    // one of the three equals the gene.
    const std::string hetero = x != y ? std::string{x, y} : std::string{u, l};
    return {std::string{u, u}, hetero, std::string{l, l}};
}

// Joins the genes back into one text with gene k swapped: {"Aa", "Bb"} with k = 1 and "bb" gives
// "Aabb". A k past the end changes nothing.
std::string replace_gene(const std::vector<std::string>& genes, std::size_t k, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < genes.size(); ++i) out += i == k ? std::string(text) : genes[i];
    return out;
}

std::vector<FigureParts> genotype_figures(SampleContext& ctx, const FigureContext& fc) {
    std::vector<FigureParts> figures;
    if (fc.shown.empty()) return figures;
    const ShownOutput& plotted = fc.shown[0];
    const std::vector<GenotypeInput> inputs = genotype_inputs(fc);
    if (inputs.size() < 2) return figures;
    const std::string letters = gene_letters(inputs[0]);
    // The order of genes counts too: "AaBb" beside "BbAa" compares "ab" with "ba" and yields no
    // figures.
    for (const GenotypeInput& g : inputs)
        if (gene_letters(g) != letters) return figures;

    const std::optional<double> u = shown_output_value(fc.outputs, plotted);
    const std::string label = series_label(fc.outputs, plotted);
    const std::string short_label = strip_parenthetical(label);
    const std::string whole_name = strip_parenthetical(full_series_label(fc.outputs, plotted));
    const std::string name_unit = plotted.entry ? std::string() : output_unit(fc.outputs, plotted.symbol);
    const std::string u_text = u ? answer_number(*u, 4) : std::string();
    const std::string name = shown_output_name(plotted);
    auto value_of = [&](const InputList& sample) -> std::optional<double> {
        auto answer = eval_sample(ctx, sample);
        if (!answer) return std::nullopt;
        return shown_output_value(sample_outputs(*ctx.model, ctx.key, *answer), plotted);
    };

    const GenotypeInput& last = inputs.back();
    // Each gene has three genotypes and one is the user's, which leaves two solves per gene:
    // "AaBb" needs 4 solves for its 6 bars.
    if (samples_left(ctx) >= 2 * last.genes.size()) {
        std::vector<std::string> categories;
        BarSeries series;
        std::vector<std::size_t> highlighted;
        std::size_t with_value = 0;
        for (std::size_t g = 0; g < last.genes.size(); ++g)
            for (const std::string& t : gene_genotypes(last.genes[g])) {
                std::optional<double> v;
                if (t == last.genes[g]) {
                    v = u;
                    // Taken before the push below, the size is the index of the bar about to be
                    // added. Each gene highlights one bar.
                    highlighted.push_back(categories.size());
                } else {
                    v = value_of(inputs_with_text(*fc.user_inputs, last.symbol, replace_gene(last.genes, g, t)));
                }
                categories.push_back(t);
                // A failed solve is still pushed as an empty value, so values and categories stay
                // aligned.
                series.values.push_back(v);
                with_value += v.has_value();
            }
        if (with_value > 1) {
            FigureParts parts;
            parts.body = bar_chart(categories, {series}, highlighted, "Genotype of one gene of " + last.symbol, label,
                                   fc.heading);
            parts.title = title_name(capitalize_first(whole_name), 50, name_unit) + " for each genotype of each gene of " +
                          last.symbol;
            parts.caption = "Each bar: " + lowercase_leading_word(short_label) + " with one gene of " + last.symbol +
                            " changed to the genotype under it, every other gene and input as you entered them. "
                            "Highlighted: your " +
                            last.symbol + " = " + last.text + ", which gives " + name + " = " + u_text + ".";
            figures.push_back(std::move(parts));
        }
    }

    const GenotypeInput& a = inputs[0];
    const GenotypeInput& b = inputs[1];
    // Nine cells less the user's own leave eight solves. The count is read after the bar chart has
    // run its samples.
    if (samples_left(ctx) >= 8) {
        const auto row_types = gene_genotypes(a.genes[0]);
        const auto column_types = gene_genotypes(b.genes[0]);
        std::vector<std::vector<double>> cells(3, std::vector<double>(3, std::numeric_limits<double>::quiet_NaN()));
        std::size_t finite = 0;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                std::optional<double> v;
                if (row_types[i] == a.genes[0] && column_types[j] == b.genes[0]) {
                    v = u;
                } else {
                    InputList sample = inputs_with_text(*fc.user_inputs, a.symbol, replace_gene(a.genes, 0, row_types[i]));
                    // Builds on the list already changed for the row, so both genotypes apply in
                    // the same solve.
                    sample = inputs_with_text(sample, b.symbol, replace_gene(b.genes, 0, column_types[j]));
                    v = value_of(sample);
                }
                if (v) cells[i][j] = *v;
                // Cells without a value stay NaN and infinite ones are stored but not counted, so
                // the grid needs four finite cells out of nine.
                finite += v && std::isfinite(*v);
            }
        if (finite >= 4) {
            std::vector<std::string> row_labels, column_labels;
            for (const std::string& t : row_types) row_labels.push_back(a.symbol + " " + t);
            for (const std::string& t : column_types) column_labels.push_back(b.symbol + " " + t);
            FigureParts parts;
            parts.body = cell_grid(cells, row_labels, column_labels, fc.heading);
            parts.title = title_name(capitalize_first(whole_name), 40, name_unit) + " for every genotype of the first gene of " +
                          a.symbol + " and " + b.symbol;
            parts.caption = "Each cell: " + lowercase_leading_word(short_label) + " with the first gene of " + a.symbol +
                            " (row) and of " + b.symbol +
                            " (column) as labelled, every other gene and input as you entered them (your " + a.symbol +
                            " = " + a.text + ", " + b.symbol + " = " + b.text + "; " + name + " = " + u_text + ").";
            figures.push_back(std::move(parts));
        }
    }
    return figures;
}

}  // namespace vel

// The drawing and reading helpers of the figure kinds that take no samples, called
// directly: truth-table and Karnaugh-map geometry, prefix lengths and labels, genotype
// texts, the equal-scale window, letter shifts, sequences, networks and complex roots
// made from a hand-built answer.
#include "figures/kinds.hpp"

#include "figure_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel {
namespace {

using figure_tests::count_of;
using figure_tests::parse;

// An empty optional becomes a row marked absent whose number is 0.0, so the presence flag and not
// the number tells a missing value from a computed zero.
TruthColumn column(std::string label, std::vector<std::optional<double>> values) {
    TruthColumn c{std::move(label), {}};
    for (auto v : values) c.rows.push_back(RowValue{v.has_value(), v.value_or(0.0)});
    return c;
}

// Positions count from the lowest bit, the first included and the last excluded, and the highest
// is written first. 5 is 101, so positions 1 and 2 read "10". An empty or reversed range gives an
// empty text.
TEST(TruthDrawing, BitTextWritesTheRequestedPositions) {
    EXPECT_EQ(bit_text(19, 0, 5), "10011");
    EXPECT_EQ(bit_text(5, 1, 3), "10");
    EXPECT_EQ(bit_text(5, 3, 3), "");
    EXPECT_EQ(bit_text(5, 4, 2), "");
}

TEST(TruthDrawing, OneVariableTableGeometry) {
    // Two rows and a header make three lines of 24, from 148 to 220, which is the full height of
    // the split line.
    const std::string body = draw_truth_table({"p"}, {column("y", {0.0, 0.5})}, std::nullopt, "");
    // R = 2, h = 24, y0 = 148, w = 72, x0 = 188; the split line at x = 260.
    EXPECT_NE(body.find(R"(<line class="velp-g" x1="260.0" y1="148.0" x2="260.0" y2="220.0"/>)"), std::string::npos);
    // The header text is centred in the first column, 188 + 72 / 2 = 224.
    EXPECT_NE(body.find(R"(<text class="velp-bt" x="224.0" y="165.3" text-anchor="middle" font-size="14">p</text>)"),
              std::string::npos);
    // Row 0 starts one line below the header, at 148 + 24 = 172. Its box is inset by 3 across and
    // 1 down, hence 263, 173 and a size of 66 by 22.
    EXPECT_NE(body.find(R"(<rect class="velp-b4" x="263.0" y="173.0" width="66.0" height="22.0"/>)"), std::string::npos);
    EXPECT_NE(body.find(R"(font-size="14">0.5</text>)"), std::string::npos);
    // No row was named for the ring, so its class must not appear.
    EXPECT_EQ(body.find("velp-k"), std::string::npos);
}

// Sixteen rows and a header no longer fit at the height of 24 used for small tables. The test
// follows the shrunken row height into the font size, and covers label cutting, absent rows and a
// ring index out of range.
TEST(TruthDrawing, FourVariablesFourColumnsAbsentRowsAndLongLabels) {
    std::vector<std::optional<double>> values(16, 1.0);
    values[3] = std::nullopt;
    const std::string long_label = "abcdefghijk";
    std::vector<TruthColumn> columns{column(long_label, values), column("b", values), column("c", values),
                                     column("abcdefgh", values)};
    const std::string body = draw_truth_table({"p", "q", "r", "s"}, columns, 99, "Heading");
    // The 17 lines share a height of 300, about 17.6 each, which gives a font size of about 12.7.
    const double h = 300.0 / 17;
    const std::string fs = short_number(0.72 * h);
    // A fractional size shows that the font follows the row height. A whole number here could
    // match some fixed size by accident.
    EXPECT_NE(fs.find('.'), std::string::npos);
    // w = 55, x0 = 40: the first header label at 67.5, the long label cut to 8 characters.
    EXPECT_NE(body.find(R"(<text class="velp-bt" x="67.5" )"), std::string::npos);
    EXPECT_NE(body.find(">" + shorten_text(long_label, 8) + "</text>"), std::string::npos);
    // Exactly eight characters still fit, so this label stays whole while the one of eleven is
    // cut.
    EXPECT_NE(body.find(">abcdefgh</text>"), std::string::npos);
    EXPECT_NE(body.find("font-size=\"" + fs + "\""), std::string::npos);
    EXPECT_EQ(count_of(body, ">-</text>"), 4);  // row 3 in every column
    EXPECT_EQ(body.find("velp-k"), std::string::npos);  // a ring beyond the table draws nothing
    EXPECT_TRUE(body.starts_with(R"(<text class="velp-mt" x="96" y="20">Heading</text>)"));
}

// Six variables split into three for the rows and three for the columns, an 8 by 8 map. The upper
// three bits of a row number choose the map row and the lower three the map column, both in Gray
// order.
TEST(TruthDrawing, KarnaughMapsOfFiveAndSixVariables) {
    std::vector<RowValue> rows(64);
    // Each value equals its row number, so a text such as 63 identifies one cell. Row 5 alone is
    // absent.
    for (std::size_t r = 0; r < 64; ++r) rows[r] = RowValue{r != 5, static_cast<double>(r)};
    const std::string six = draw_karnaugh_map({"a", "b", "c", "d", "e", "f"}, rows, 63, "");
    EXPECT_NE(six.find(R"(<text class="velp-l" x="310.0" y="48" text-anchor="middle">d e f</text>)"), std::string::npos);
    EXPECT_NE(six.find(R"(<text class="velp-l" x="150.0" y="68.0" text-anchor="end">a b c</text>)"), std::string::npos);
    // Cells are 30 apart and drawn 28 wide from x = 190 and y = 74. Column 6 therefore starts at
    // 190 + 6 * 30 = 370, and a ring reaches 2 beyond its cell on each side.
    EXPECT_NE(six.find(R"(<rect class="velp-b4" x="190.0" y="74.0" width="28.0" height="28.0"/>)"), std::string::npos);
    EXPECT_NE(six.find(R"(font-size="12">)"), std::string::npos);
    for (const char* gray : {">000<", ">001<", ">011<", ">010<", ">110<", ">111<", ">101<", ">100<"})
        EXPECT_EQ(count_of(six, gray), 2) << gray;  // once as a row label, once as a column label
    // Row 5 is absent: column Gray 101 is map column 6 in map row 0.
    EXPECT_NE(six.find(R"(<rect class="velp-f" x="370.0" y="74.0" width="28.0" height="28.0"/>)"), std::string::npos);
    // Row 63 (111, 111): map row 5, column 5, ringed.
    EXPECT_NE(six.find(R"(>63</text><rect class="velp-k" x="338.0" y="222.0" width="32.0" height="32.0"/>)"),
              std::string::npos);
}

// The lengths rise without repeats and end with the full length, even when more are asked for than
// there are characters, or when the count is 0 or 1. In the labels, a prefix of more than six
// characters keeps its last four after two dots, so nine characters become "..efgh".
TEST(PrefixHelpers, LengthsAndLabels) {
    EXPECT_EQ(prefix_lengths(12, 5), (std::vector<std::size_t>{1, 3, 6, 9, 12}));
    EXPECT_EQ(prefix_lengths(4, 5), (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(prefix_lengths(12, 1), (std::vector<std::size_t>{12}));
    EXPECT_EQ(prefix_lengths(12, 0), (std::vector<std::size_t>{12}));
    EXPECT_EQ(prefix_lengths(3, 2), (std::vector<std::size_t>{1, 3}));
    // Characters, not bytes: é and ö count once.
    EXPECT_EQ(prefix_labels({9, 6, 2}, "éabcdefghö"), (std::vector<std::string>{"..efgh", "éabcde", "éa"}));
}

// The mixed genotype keeps the spelling it was given, so "aA" stays "aA". A pure one such as "aa"
// has no mixed spelling to keep and gets "Aa". Replacing a gene joins the whole list again with
// only the indexed entry changed.
TEST(GenotypeHelpers, GenotypesOfAGeneAndReplacement) {
    EXPECT_EQ(gene_genotypes("aA"), (std::array<std::string, 3>{"AA", "aA", "aa"}));
    EXPECT_EQ(gene_genotypes("aa"), (std::array<std::string, 3>{"AA", "Aa", "aa"}));
    EXPECT_EQ(gene_genotypes("Bb"), (std::array<std::string, 3>{"BB", "Bb", "bb"}));
    EXPECT_EQ(replace_gene({"Aa", "Bb"}, 1, "BB"), "AaBB");
    EXPECT_EQ(replace_gene({"Aa", "Bb"}, 0, "aa"), "aaBb");
}

TEST(PlaneWindowRule, EqualCoordinatesAndZeroSpanSitInTheMiddle) {
    for (double c : {5.0, 0.0, -3e10}) {
        // Two equal points have no span to derive a scale from, yet the point must land at the
        // centre, 300 across and 161 down, whatever its size or sign.
        const PlaneWindow w = plane_window({{c, c}, {c, c}});
        EXPECT_EQ(fixed1(window_x(w, c)), "300.0") << c;
        EXPECT_EQ(fixed1(window_y(w, c)), "161.0") << c;
    }
    // The centre of these points is 0.5, so 1 lies half a unit away, which is 100.9 on the page:
    // 300 + 100.9 across and 161 - 100.9 up, because y grows downwards in SVG.
    const PlaneWindow w = plane_window({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(fixed1(window_x(w, 1)), "400.9");
    EXPECT_EQ(fixed1(window_y(w, 1)), "60.1");
    // One unit is as long across as up.
    EXPECT_NEAR(window_x(w, 1) - window_x(w, 0), window_y(w, 0) - window_y(w, 1), 1e-9);
}

// A context over a hand-built answer; inputs are declared with their types.
struct Hand {
    InputList inputs;
    FigureContext fc;
    Hand(std::vector<SampleOutput> outputs, std::vector<std::pair<std::string, std::string>> declared = {}) {
        fc.outputs = std::move(outputs);
        for (auto& [symbol, type] : declared) {
            InputInfo info;
            info.symbol = symbol;
            info.type = type;
            info.decl = InputSpec{symbol, "number", "", type, false, {}, {}, {}, {}, {}};
            fc.inputs_info.push_back(info);
        }
        // The context keeps the address of this object's own list, so a test can add inputs after
        // construction. A copied or moved Hand would still point at the list of the old one.
        fc.user_inputs = &inputs;
    }
};

TEST(LetterShifts, TheShiftIsTheRemainderFromZeroTo25) {
    // Z to A is one step forward. B to A is one step back, which must show as 25 and not as -1.
    // The hyphen has no partner in "AA", so it must be skipped when letters are paired.
    Hand h({{"out", "", "", Json::string("AA")}}, {{"text", "text"}});
    h.inputs.emplace_back("text", InputValue::text("Z-B"));
    const auto parts = letter_shifts_figure(h.fc);
    ASSERT_TRUE(parts);
    EXPECT_NE(parts->body.find(R"(text-anchor="middle">1</text>)"), std::string::npos);
    EXPECT_NE(parts->body.find(R"(text-anchor="middle">25</text>)"), std::string::npos);
    EXPECT_NE(parts->body.find(">ZA</text>"), std::string::npos);
    // A text input without a text ends the search.
    Hand none({{"out", "", "", Json::string("AA")}}, {{"text", "text"}});
    none.inputs.emplace_back("text", InputValue::json(Json::array()));
    EXPECT_FALSE(letter_shifts_figure(none.fc));
}

TEST(SequenceForms, SimilarSymbolsShareTheEntryForm) {
    Hand pair({{"mass_a", "kg", "", parse("[1.5, 0.5, 2.5]")}, {"mass_b", "kg", "", parse("[1, 2.5, 0]")}});
    auto parts = sequence_plot(pair.fc);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->title, "The computed mass_a, mass_b");
    EXPECT_TRUE(parts->caption.starts_with("Every entry of mass_a, mass_b as computed for your inputs (3 entries, mass_a first: "));
    // The numbers and units are those of the pair above and only the symbols differ, so the
    // symbols alone decide whether the second list joins the first.
    Hand apart({{"m_1", "kg", "", parse("[1.5, 0.5, 2.5]")}, {"m_2", "kg", "", parse("[1, 2.5, 0]")}});
    parts = sequence_plot(apart.fc);
    ASSERT_TRUE(parts);
    EXPECT_TRUE(parts->caption.starts_with("Every entry of m_1 as computed")) << parts->caption;
    // A rising list of whole numbers next to whole numbers only: entry form.
    Hand whole({{"t", "", "", parse("[1, 2, 3, 4]")}, {"k", "", "", parse("[2, 4, 6, 8]")}});
    parts = sequence_plot(whole.fc);
    ASSERT_TRUE(parts);
    EXPECT_TRUE(parts->caption.starts_with("Every entry of t, k as computed")) << parts->caption;  // both symbols are short
    // Two partners: no unit on the value axis, a legend with both.
    Hand two({{"x", "s", "", parse("[0, 1, 2, 3]")}, {"a", "m", "", parse("[0.5, 1, 1, 1]")}, {"b", "m", "", parse("[1, 1.5, 1, 1]")}});
    // Here a and b contain fractions, unlike the case above, so the rising whole numbers of x
    // become the horizontal axis.
    parts = sequence_plot(two.fc);
    ASSERT_TRUE(parts);
    EXPECT_TRUE(parts->caption.starts_with("The computed a and b plotted against x (4 points"));
    EXPECT_NE(parts->body.find(">Value</text>"), std::string::npos);
    // A single entry is too short a list for a plot.
    Hand one({{"P", "", "", parse("[3]")}});
    EXPECT_FALSE(sequence_plot(one.fc));
}

TEST(NetworkAnswerEdges, AnElementThatIsNoEdgeDropsTheFigure) {
    // The first element is a valid edge, but the second has one end only. The whole figure goes,
    // rather than showing a graph with an edge silently left out.
    Hand bad({{"edges", "", "", parse(R"([["a", "b"], ["x"]])")}});
    EXPECT_FALSE(network_figure(bad.fc));
    // A third number in an edge is accepted, and the separate answer 2 matches a node name, which
    // fills that node.
    Hand good({{"edge_list", "", "", parse(R"([[1, 2, 5]])")}, {"best_node", "", "", parse("2")}});
    const auto parts = network_figure(good.fc);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->title, "The computed edge_list as a graph");
    EXPECT_EQ(parts->caption, "The 1 edges as given, drawn with the nodes on a circle. Filled: nodes named by the answer (2).");
    Hand long_name({{"edges", "", "", parse(R"([["abcdef", "b"]])")}});
    EXPECT_NE(network_figure(long_name.fc)->body.find(">a...</text>"), std::string::npos);
}

TEST(ComplexRoots, AtMostFourRootsAndLabelsStack) {
    std::vector<SampleOutput> outputs;
    // Five equal roots test two rules at once: the fifth must be left out of both drawing and
    // caption, and labels at one point must not overlap.
    for (int i = 0; i < 5; ++i) outputs.push_back({"z" + std::to_string(i), "", "", parse(R"({"re": 0, "im": 0})")});
    Hand h(outputs);
    SampleContext ctx;
    const auto parts = complex_roots_figure(ctx, h.fc, {});
    ASSERT_TRUE(parts);
    EXPECT_EQ(count_of(parts->body, R"(<circle class="velp-m")"), 4);
    EXPECT_NE(parts->body.find(R"(<circle class="velp-m" cx="300.0" cy="161.0" r="6"/><text class="velp-mt" x="309.0" y="153.0">)"),
              std::string::npos);
    // The second label sits 16 below the first, at 169 instead of 153.
    EXPECT_NE(parts->body.find(R"(x="309.0" y="169.0">z1 = 0</text>)"), std::string::npos);
    EXPECT_EQ(parts->caption, "Your inputs give z0 = 0, z1 = 0, z2 = 0, z3 = 0.");
}

}  // namespace
}  // namespace vel

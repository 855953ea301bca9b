// The figure kinds of inputs and answers that are not single numbers, through the figure
// entry with the fixture model and a clock that stands still: which figures a request
// gets, which samples they solve, and what their documents hold. Every document is
// checked to parse (xmllint) and to render to a picture that is not blank (rsvg-convert).
#include "figure_kinds_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel {
namespace {

using test::figures_of;
using test::occurrences;
using test::solved_texts;
using test::titled;

// Splices the pieces together without escaping, so inputs must already be the text of a JSON
// object and key must need no escapes. extra goes in before the closing brace and has to bring its
// own leading comma, as in ,"budget":20.
std::string request(const std::string& key, const std::string& inputs, const std::string& extra = "") {
    return R"({"key":")" + key + R"(","inputs":)" + inputs + extra + "}";
}

// ---- truth tables ------------------------------------------------------------------------

TEST(TruthTableFigure, AssignmentRowsAreSampledAndTheUsersRowComesFromTheAnswer) {
    // solved_texts is shared state filled while figures_of runs, with the answer's own inputs
    // first and the samples after it. It therefore has to be read before the next call to
    // figures_of.
    const auto figures = figures_of(request("logic_rows", R"({"s":"p=1, q=0"})"));
    const auto* f = titled(figures, "Truth table: y for every value of p, q");
    ASSERT_NE(f, nullptr);
    // The answer itself, then the three other rows; the user's row 2 is never solved again.
    EXPECT_EQ(solved_texts, (std::vector<std::string>{"s=p=1, q=0", "s=p=0, q=0", "s=p=0, q=1", "s=p=1, q=1"}));
    // The value is the row number with the first variable as the highest bit: p=1, q=0 is binary
    // 10, so y = 2. Rows 1, 2 and 3 are nonzero and row 0 is not, hence 3 of 4.
    EXPECT_EQ(f->caption,
              "Row number for each of the 4 assignments of 0 and 1 to p, q, each computed with that assignment as s and "
              "your other inputs as entered; 3 of 4 give a nonzero value. Ringed row: your s (p=1, q=0) gives y = 2."
              " Your inputs: s = p=1, q=0.");
    for (const char* label : {">p</text>", ">q</text>", ">y</text>"}) EXPECT_NE(f->svg.find(label), std::string::npos);
    // One variable column width of 440 / 3 capped at 72: the ring spans the table on row 2.
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-k" x="150.0")"), 1);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-b4")"), 1);  // row 0 gives 0
}

// A sampled row is written the way the user wrote the value at that place. P came in capitals, so
// its opposite is FALSE, while Q came as False and turns into True. A rewrite in one fixed style
// would send the capability a notation the user did not choose.
TEST(TruthTableFigure, RewrittenRowsKeepTheUsersNotationAndCase) {
    const auto figures = figures_of(request("logic_rows", R"({"s":"P=TRUE, Q=False"})"));
    ASSERT_NE(titled(figures, "Truth table: y"), nullptr);
    EXPECT_NE(std::find(solved_texts.begin(), solved_texts.end(), "s=P=FALSE, Q=True"), solved_texts.end());
    EXPECT_NE(std::find(solved_texts.begin(), solved_texts.end(), "s=P=TRUE, Q=True"), solved_texts.end());
}

// Two variables choose the map row and three the column, both in Gray order. Row 3 has Gray code
// 10 and column 2 has 011, so that cell shows binary 10011 = 19, at x = 120 + 2 * 47.5 = 215 and y
// = 74 + 3 * 47.5 = 216.5. A cell is drawn 2 narrower than its pitch, and the ring starts 2
// outside it, which makes 45.5 + 4 = 49.5.
TEST(TruthTableFigure, FiveAssignmentsMakeAKarnaughMapInGrayCodeOrder) {
    const auto figures = figures_of(request("logic_rows", R"({"s":"a=0, b=1, c=0, d=1, e=1"})"));
    const auto* f = titled(figures, "Truth table: y for every value of a, b, c, d, e");
    ASSERT_NE(f, nullptr);
    // All 2^5 = 32 assignments are solved exactly once, because the user's own row is taken from
    // the answer.
    EXPECT_EQ(solved_texts.size(), 32u);  // the answer and 31 rows
    EXPECT_NE(f->caption.find("to a, b, c, d, e (cells ordered as a Karnaugh map), each"), std::string::npos);
    // Read with a as the highest bit, 01011 is 8 + 2 + 1 = 11.
    EXPECT_NE(f->caption.find("Ringed cell: your s (a=0, b=1, c=0, d=1, e=1) gives y = 11."), std::string::npos);
    // Cells of 47.5 from x = 120: map row 0, column 0 is row 0 (value 0).
    EXPECT_NE(f->svg.find(R"(<rect class="velp-b4" x="120.0" y="74.0" width="45.5" height="45.5"/>)"), std::string::npos);
    // Map row 3 (Gray 10), column 2 (Gray 011) shows row 19.
    EXPECT_NE(f->svg.find(R"(<rect class="velp-b" x="215.0" y="216.5" width="45.5" height="45.5"/><text class="velp-bt velp-ik" )"
                          R"(x="237.8" y="245.2" text-anchor="middle" font-size="14">19</text>)"),
              std::string::npos);
    // The user's row 11 = (01 << 3) | 011: map row 1, column 2, ringed right after its cell.
    EXPECT_NE(f->svg.find(R"(>11</text><rect class="velp-k" x="213.0" y="119.5" width="49.5" height="49.5"/>)"),
              std::string::npos);
}

// A table is drawn whole or not at all. The budget counts the answer too, so the rows still
// missing have to fit in what remains after it.
TEST(TruthTableFigure, TooFewSamplesForEveryRowGiveNoTable) {
    // Five variables need 31 samples; a cap of 20 leaves 19.
    const auto figures = figures_of(request("logic_rows", R"({"s":"a=0, b=1, c=0, d=1, e=1"})", R"(,"budget":20)"));
    EXPECT_EQ(titled(figures, "Truth table"), nullptr);
    // Only the answer was solved: the shortage is noticed before the first row is sampled, so the
    // budget is left untouched for other figures.
    EXPECT_EQ(solved_texts.size(), 1u);
}

TEST(TruthTableFigure, AnAssignmentListNeverFallsBackToAFormulaBesideIt) {
    // The formula beside the list would be drawable, but the list is found first.
    const auto figures = figures_of(
        request("logic_rows", R"({"s":"a=0, b=1, c=0, d=1, e=1","note":"p and q"})", R"(,"budget":20)"));
    EXPECT_EQ(titled(figures, "Truth table"), nullptr);
    // No probe of the formula with constants, no row of the list: only the prefixes of the
    // words of the note are sampled after the answer.
    ASSERT_FALSE(solved_texts.empty());
    // Each solved text lists the inputs in name order, note before s, whatever their order in the
    // request. The answer itself passes both checks as well, since its note starts with p and its
    // s is the list as entered.
    for (const std::string& t : solved_texts) {
        // A probe or a row of the formula would put a constant where p stands, such as note=1, and
        // fail here. A sampled row of the assignment list would change s and fail the check below.
        EXPECT_TRUE(t.starts_with("note=p")) << t;
        EXPECT_TRUE(t.ends_with("; s=a=0, b=1, c=0, d=1, e=1")) << t;
    }
}

// The notation for the constants is found by trying: the formula is first replaced by a bare
// constant, and the first spelling the capability accepts is used for all rows of the table.
TEST(TruthTableFigure, ConstantsInWordsWhenTheCapabilityRefusesDigits) {
    const auto figures = figures_of(request("logic_words", R"({"f":"p and not q"})"));
    const auto* f = titled(figures, "Truth table of f over p, q");
    // Guards the fixed indexes below. Index 0 is the answer, and the probes follow it in the order
    // they were tried.
    ASSERT_NE(f, nullptr);
    // The probe with "1" is refused, the one with "true" answers; rows are written in words.
    ASSERT_GE(solved_texts.size(), 4u);
    EXPECT_EQ(solved_texts[1], "f=1");
    EXPECT_EQ(solved_texts[2], "f=true");
    EXPECT_EQ(solved_texts[3], "f=false");
    // Only the variables are replaced, while the words and and not stay as entered. The formula is
    // true for p true and q false alone, which is the 1 of 4 in the caption.
    for (const char* row : {"f=false and not false", "f=false and not true", "f=true and not false", "f=true and not true"})
        EXPECT_NE(std::find(solved_texts.begin(), solved_texts.end(), row), solved_texts.end()) << row;
    // One responsive formula and no answer column.
    EXPECT_NE(f->caption.find(" replaced by those values. Column f: the formula's value in that row; 1 of 4 rows make it true."),
              std::string::npos)
        << f->caption;
    EXPECT_EQ(occurrences(f->svg, ">holds</text>"), 0);
}

// With two formulas the table has a column for each and one for the answer, which is solved again
// for every row's values. The ring does not come from the inputs here, as formulas hold no
// assignment, but from the witness the answer names.
TEST(TruthTableFigure, TwoEquivalentFormulasGiveBothColumnsTheAnswerAndTheRing) {
    const auto figures = figures_of(request("logic_pair", R"({"f1":"p and q","f2":"q and p"})"));
    const auto* f = titled(figures, "Truth table of f1 and f2 over p, q");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(solved_texts[1], "f1=1; f2=1");  // the first probe writes "1" into both
    // Both formulas are p and q in a different order, so they agree in all four rows and the
    // column same counts 4 of 4, although each formula is true in only one row.
    EXPECT_EQ(f->caption,
              "Every assignment of true (1) and false (0) to p, q (4 rows), each computed with the variables of f1 and f2 "
              "replaced by those values. Columns f1, f2: each formula's value in that row; column same (whether the "
              "formulas agree): the answer for that row's values alone; 4 of 4 rows give true. Ringed: witness (p = 1, "
              "q = 0). Your inputs: f1 = p and q, f2 = q and p.");
    for (const char* label : {">f1</text>", ">f2</text>", ">same</text>"}) EXPECT_NE(f->svg.find(label), std::string::npos);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-k")"), 1);
}

// Variables are counted over both formulas together: p, q, r, s and t, u, v make seven, though
// neither formula has more than four by itself.
TEST(TruthTableFigure, SevenVariablesOverAllFormulasGiveNothing) {
    const auto figures = figures_of(request("logic_pair", R"({"f1":"p and q and r and s","f2":"t or u or v"})"));
    EXPECT_EQ(titled(figures, "Truth table"), nullptr);
    // Not even the probe for the notation of constants is run, because the variable count rules
    // the table out first.
    EXPECT_EQ(solved_texts.size(), 1u);
}

// ---- genotypes ---------------------------------------------------------------------------

TEST(GenotypeFigures, BarsOverTheLastGenotypeAndTheCrossOfTheFirstGenes) {
    // The bars vary one gene of g2 at a time: two genes with three genotypes each make 6 bars, of
    // which AA and BB are the user's. The table crosses the three genotypes of the first gene in
    // g1 and in g2, and of its 9 cells the one for Aa and AA is the user's.
    const auto figures = figures_of(request("genes", R"({"g1":"AaBb","g2":"AABB"})"));
    const auto* bars = titled(figures, "Dominance score for each genotype of each gene of g2");
    ASSERT_NE(bars, nullptr);
    // The closing quote in the searched text matters, since without it velp-b would also count the
    // velp-b4 bars.
    EXPECT_EQ(occurrences(bars->svg, R"(<rect class="velp-b" )"), 2);   // AA and BB, the user's
    EXPECT_EQ(occurrences(bars->svg, R"(<rect class="velp-b4" )"), 4);  // Aa, aa, Bb, bb
    for (const char* t : {">AA</text>", ">Aa</text>", ">aa</text>", ">BB</text>", ">Bb</text>", ">bb</text>"})
        EXPECT_NE(bars->svg.find(t), std::string::npos) << t;
    EXPECT_NE(bars->caption.find("Highlighted: your g2 = AABB, which gives fit = 42."), std::string::npos);
    const auto* table = titled(figures, "Dominance score for every genotype of the first gene of g1 and g2");
    ASSERT_NE(table, nullptr);
    for (const char* t : {">g1 AA</text>", ">g1 Aa</text>", ">g1 aa</text>", ">g2 AA</text>"})
        EXPECT_NE(table->svg.find(t), std::string::npos) << t;
    // Four bars and eight cells are sampled; the user's bars and cell come from the answer.
    EXPECT_EQ(solved_texts.size(), 1u + 4 + 8);
}

TEST(GenotypeFigures, TheTableIsTriedWhenTheBarsCannotBeAfforded) {
    // Eight genes need 16 samples for the bars; 10 are left, enough for the table's 8.
    const auto figures =
        figures_of(request("genes", R"({"g1":"AaBbCcDdEeFfGgHh","g2":"AABBCCDDEEFFGGHH"})", R"(,"budget":11)"));
    // The two titles differ only from the words each and every onwards, so the searched text has
    // to reach that far to tell the bars from the table.
    EXPECT_EQ(titled(figures, "Dominance score for each"), nullptr);
    EXPECT_NE(titled(figures, "Dominance score for every genotype of the first gene of g1 and g2"), nullptr);
    // Giving up the bars costs no sample. Had some of the 16 been solved first, too few of the 10
    // would be left for the table's 8.
    EXPECT_EQ(solved_texts.size(), 1u + 8);
}

TEST(GenotypeFigures, DifferentGenesOrMalformedGenotypesGiveNone) {
    // In order: genes that differ between the two inputs, nine genes where the test above still
    // gets a figure with eight, an odd number of letters, and a pair of two different letters.
    for (const char* inputs : {R"({"g1":"Aa","g2":"Bb"})", R"({"g1":"AaBbCcDdEeFfGgHhIi","g2":"AABBCCDDEEFFGGHHII"})",
                               R"({"g1":"AaB","g2":"AAB"})", R"({"g1":"Ab","g2":"AB"})"}) {
        const auto figures = figures_of(request("genes", inputs));
        EXPECT_EQ(titled(figures, "Dominance score for each"), nullptr) << inputs;
        EXPECT_EQ(titled(figures, "Dominance score for every"), nullptr) << inputs;
    }
}

// ---- networks ----------------------------------------------------------------------------

TEST(NetworkFigure, NodesOnTheEllipse) {
    // The nodes lie on an ellipse around (300, 165) with a half height of 109 and a half width of
    // about 136.2, starting at the top. For three nodes the second is 120 degrees on: x = 300 +
    // 136.2 * 0.866 = 418.0 and y = 165 + 109 * 0.5 = 219.5. The checks look for the places only,
    // not for which node stands at each.
    auto three = figures_of(request("graph", R"({"g":[["a","b"],["b","c"],["c","a"]]})"));
    const auto* f = titled(three, "The network of g (3 nodes, 3 edges)");
    ASSERT_NE(f, nullptr);
    for (const char* at : {R"(cx="300.0" cy="56.0")", R"(cx="418.0" cy="219.5")", R"(cx="182.0" cy="219.5")"})
        EXPECT_NE(f->svg.find(at), std::string::npos) << at;
    // The answer names node c nearest (filled) and gives one degree per node (written under them).
    EXPECT_EQ(f->caption,
              "The 3 edges as given, drawn with the nodes on a circle. Filled: nodes named by the answer (c). Under "
              "each node: its degree. Your inputs: g = (list).");
    // Of the three nodes only c is filled, so this class appears once.
    EXPECT_EQ(occurrences(f->svg, R"(<circle class="velp-d" )"), 1);

    // With four nodes the steps are 90 degrees, so the places fall on the ends of the axes, such
    // as 165 + 109 = 274 at the bottom.
    auto four = figures_of(request("graph", R"({"g":[["a","b"],["b","c"],["c","d"]]})"));
    f = titled(four, "The network of g (4 nodes, 3 edges)");
    ASSERT_NE(f, nullptr);
    for (const char* at : {R"(cx="436.2" cy="165.0")", R"(cx="300.0" cy="274.0")", R"(cx="163.8" cy="165.0")"})
        EXPECT_NE(f->svg.find(at), std::string::npos) << at;
}

// Writes the pairs i < j of a complete graph as JSON, row by row, until edges are made. The result
// is shorter when the nodes do not have that many pairs: 12 nodes have 66, enough for both 60 and
// 61. The first 11 edges already join n0 to all the others, so all 12 nodes appear.
std::string edge_list(int edges, int nodes_in_ring) {
    std::string out = "[";
    int made = 0;
    // made is the number of edges already written, so it both stops the loops and tells whether a
    // comma is due. It is not reset for a new i, as the separator runs across rows.
    for (int i = 0; i < nodes_in_ring && made < edges; ++i)
        for (int j = i + 1; j < nodes_in_ring && made < edges; ++j, ++made)
            out += std::string(made ? "," : "") + "[\"n" + std::to_string(i) + "\",\"n" + std::to_string(j) + "\"]";
    return out + "]";
}

// Chains n0, n1 and so on into a path, each edge with the weight 7 as its third element. A path of
// n nodes has n - 1 edges, and with fewer than two nodes the list is empty.
std::string path_list(int nodes) {
    std::string out = "[";
    for (int i = 0; i + 1 < nodes; ++i)
        out += std::string(i ? "," : "") + "[\"n" + std::to_string(i) + "\",\"n" + std::to_string(i + 1) + "\",7]";
    return out + "]";
}

// Each limit is crossed alone. Going from 60 to 61 edges keeps 12 nodes, and 33 nodes in a path
// have only 32 edges, so a missing figure can be put down to one limit.
TEST(NetworkFigure, EdgeAndNodeLimits) {
    EXPECT_NE(titled(figures_of(request("graph", R"({"g":)" + edge_list(60, 12) + "}")), "The network of g (12 nodes, 60 edges)"),
              nullptr);
    EXPECT_EQ(titled(figures_of(request("graph", R"({"g":)" + edge_list(61, 12) + "}")), "The network"), nullptr);
    // The vector is kept in a variable because f is dereferenced below. The calls that only
    // compare the result with nullptr can work on a temporary.
    const auto path32 = figures_of(request("graph", R"({"g":)" + path_list(32) + "}"));
    const auto* f = titled(path32, "The network of g (32 nodes, 31 edges)");
    ASSERT_NE(f, nullptr);
    // 31 weighted edges: no weight text, and the caption does not mention weights.
    EXPECT_EQ(occurrences(f->svg, R"(<text class="velp-vt" x=)") - 32, 0);
    EXPECT_EQ(f->caption.find("weights"), std::string::npos);
    // Nodes shrink in a crowded drawing: the radius is 9 with 32 nodes, against 13 in the small
    // graph of the escaping test.
    EXPECT_NE(f->svg.find(R"(r="9"/>)"), std::string::npos);
    EXPECT_EQ(titled(figures_of(request("graph", R"({"g":)" + path_list(33) + "}")), "The network"), nullptr);

    const auto weighted = figures_of(request("graph", R"({"g":)" + path_list(5) + "}"));
    f = titled(weighted, "The network of g (5 nodes, 4 edges)");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->caption.find("The 4 edges as given (weights written on them), drawn"), std::string::npos);
    // One weight text per edge. The node names n0 to n4 and the degrees of a path, 1 or 2, cannot
    // be mistaken for a 7.
    EXPECT_EQ(occurrences(f->svg, ">7</text>"), 4);
}

TEST(NetworkFigure, NodeNamesAreEscapedInTheDrawingAndWholeInTheCaption) {
    const auto figures = figures_of(request("graph", R"({"g":[["<a","b&c"],["b&c","\"q\u0001"]],"start":"<a"})"));
    const auto* f = titled(figures, "The network of g");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->svg.find(">&lt;a</text>"), std::string::npos);
    EXPECT_NE(f->svg.find(">b&amp;c</text>"), std::string::npos);
    // The caption is plain text and keeps the name as entered, while the SVG text has to escape
    // it. The ring comes from start, whose value equals a node name.
    EXPECT_NE(f->caption.find("Ringed: nodes named in the inputs (<a)."), std::string::npos);
    EXPECT_EQ(occurrences(f->svg, R"(r="18.0"/>)"), 1);  // one ring of radius 13 + 5
}

TEST(NetworkFigure, MatrixCoordinatesAndNoPlaneFigureBesideAnEdgesInput) {
    // Row i of pos places the node named i. The positions equal those in the first plane test
    // below, since the same three points go through the same scale.
    const auto figures = figures_of(request("graph", R"({"g":[["0","1"],["1","2"]],"pos":[[0,0],[1,0],[0,1]]})"));
    const auto* f = titled(figures, "The network of g (3 nodes, 2 edges)");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->caption.find("drawn at the given coordinates."), std::string::npos);
    for (const char* at : {R"(cx="199.1" cy="261.9")", R"(cx="400.9" cy="261.9")", R"(cx="199.1" cy="60.1")"})
        EXPECT_NE(f->svg.find(at), std::string::npos) << at;
    // The coordinates were already used to place the nodes, so the same matrix is not drawn a
    // second time as bare points.
    EXPECT_EQ(titled(figures, "The points of"), nullptr);
}

// ---- the plane ---------------------------------------------------------------------------

TEST(PlaneFigure, PointsAtEqualScaleAndTheSeparatingLine) {
    // The plot is 408 wide from x = 96 and 234 high from y = 44. Half the window height is 0.58 of
    // the span of the points, here 1, so one unit is 234 / 1.16 = 201.7 in both directions. Around
    // the centre (300, 161) the value 0 falls at x = 300 - 100.9 = 199.1 and the value 1 at 400.9,
    // with y growing upwards.
    auto figures = figures_of(request("plane_points", R"({"X":[[0,0],[1,0],[0,1]]})"));
    const auto* f = titled(figures, "The points of X in the plane");
    ASSERT_NE(f, nullptr);
    for (const char* dot : {R"(<circle class="velp-d" cx="199.1" cy="261.9" r="5"/>)",
                            R"(<circle class="velp-d" cx="400.9" cy="261.9" r="5"/>)",
                            R"(<circle class="velp-d" cx="199.1" cy="60.1" r="5"/>)"})
        EXPECT_NE(f->svg.find(dot), std::string::npos) << dot;
    EXPECT_EQ(f->svg.find("stroke-dasharray"), std::string::npos);
    EXPECT_EQ(f->caption.find("Line"), std::string::npos);

    // b arrives as text and is still used as a number: 1 * x + 0 * y - 2 = 0 gives the upright
    // line x = 2. f has to be looked up again after each assignment to figures, since the earlier
    // pointer belongs to the previous request.
    figures = figures_of(request("plane_points", R"({"X":[[0,0],[1,0],[0,1]],"w":[1,0],"b":"-2"})"));
    f = titled(figures, "The points of X in the plane");
    ASSERT_NE(f, nullptr);
    // x = 2 from the bottom of the window to its top; w is no star.
    const double x_of_2 = 96 + 408 * (2 - (0.5 - 0.58 * 408 / 234)) / (2 * 0.58 * 408 / 234);
    const std::string x = fixed1(x_of_2);
    EXPECT_NE(f->svg.find(R"(<line class="velp-c4" stroke-dasharray="6 4" x1=")" + x + R"(" y1="278.0" x2=")" + x +
                          R"(" y2="44.0"/>)"),
              std::string::npos);
    EXPECT_NE(f->caption.find("second up). Line: where w.x + b = 0."), std::string::npos);
    EXPECT_EQ(f->svg.find(R"(<path class="velp-m")"), std::string::npos);
    // The window is fitted to the points and not to the line. x = 2 is 1.5 units right of the
    // centre, at 300 + 1.5 * 201.7 = 602.6, beyond the plot's right edge at 504, so the document
    // is also expected to define a clip path.
    EXPECT_NE(f->svg.find(R"(<clipPath id="velr-plane-points-)"), std::string::npos);

    // w of zero length: no line, and the caption does not speak of one.
    figures = figures_of(request("plane_points", R"({"X":[[0,0],[1,0],[0,1]],"w":[0,0],"b":"1"})"));
    f = titled(figures, "The points of X in the plane");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->svg.find("stroke-dasharray"), std::string::npos);
    EXPECT_EQ(f->caption.find("Line"), std::string::npos);
}

TEST(PlaneFigure, LabelsColourTheDotsWithALegend) {
    const auto figures = figures_of(request("plane_points", R"({"X":[[0,0],[1,0],[0,1],[2,2]],"labelled":"yes"})"));
    const auto* f = titled(figures, "The points of X in the plane");
    ASSERT_NE(f, nullptr);
    // The quote after velp-d keeps the second label's dots, velp-d2, out of this count. The four
    // points split two and two.
    EXPECT_EQ(occurrences(f->svg, R"(<circle class="velp-d" )"), 2);
    EXPECT_EQ(occurrences(f->svg, R"(<circle class="velp-d2" )"), 2);
    EXPECT_NE(f->svg.find(">side down</text>"), std::string::npos);
    EXPECT_NE(f->caption.find("as points (first column across, second up), coloured by side."), std::string::npos);
}

TEST(PlaneFigure, VectorsFromTheOriginOfOneUnit) {
    const auto figures = figures_of(request("vectors", R"({"u":[1,2],"v":[3,3]})"));
    const auto* f = titled(figures, "The vectors in the plane");
    ASSERT_NE(f, nullptr);
    // v is in days, not metres: left out. nil is zero: listed, not drawn.
    EXPECT_EQ(f->caption,
              "Each vector drawn from the origin: u = (1, 2), s = (2, 2) (answers drawn bold). Zero (not drawn): nil."
              " Your inputs: u = (list), v = (list).");
    // The input vector in grey; the answer, second of the kept vectors, in the second colour.
    EXPECT_NE(f->svg.find(R"(<line class="velp-c4" )"), std::string::npos);
    EXPECT_NE(f->svg.find(R"(<circle class="velp-d2" )"), std::string::npos);
    EXPECT_NE(f->svg.find(">s (2, 2)</text>"), std::string::npos);
    // The class is left open on purpose so that lines of every colour are counted. Two lines mean
    // that u and s are drawn, and neither v nor the zero vector nil.
    EXPECT_EQ(occurrences(f->svg, "<line class=\"velp-c"), 2);
}

// ---- sequences ---------------------------------------------------------------------------

TEST(SequencePlot, PairFormAndEntryForm) {
    // An empty inputs object is enough here, and the answer still yields a pair of sequences to
    // plot against each other.
    auto figures = figures_of(request("series", "{}"));
    const auto* f = titled(figures, "Radial velocity against time");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->caption.starts_with("The computed v plotted against t (4 points, from your inputs)."));
    EXPECT_EQ(occurrences(f->svg, R"(<line class="velp-g" x1=)") >= 4, true);
    EXPECT_EQ(occurrences(f->svg, R"(r="3.5"/>)"), 4);

    // A short sequence without a partner is drawn as one bar per entry, numbered along the Entry
    // axis, and the caption lists all five values.
    figures = figures_of(request("periods", R"({"count":"5"})"));
    f = titled(figures, "The computed orbital periods");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->caption.starts_with(
        "Every entry of P as computed for your inputs (5 entries: 1.5, 2, 3, 4.25, 7)."));
    EXPECT_NE(f->svg.find(">Entry</text>"), std::string::npos);
    EXPECT_NE(f->svg.find(">Orbital periods (d)</text>"), std::string::npos);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-b" )"), 5);

    // With 41 entries the bars give way to a path, and the caption stops after the first eight
    // values while still giving the full count.
    figures = figures_of(request("periods", R"({"count":"41"})"));
    f = titled(figures, "The computed orbital periods");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-b" )"), 0);
    EXPECT_NE(f->svg.find("<path"), std::string::npos);
    EXPECT_NE(f->caption.find("(41 entries: 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, ...)."), std::string::npos);

    figures = figures_of(request("periods", R"({"count":"mixed"})"));
    EXPECT_EQ(titled(figures, "The computed orbital periods"), nullptr);
}

// ---- complex roots -----------------------------------------------------------------------

TEST(ComplexRootsFigure, OneRootWithoutAParameterAndTheUnitCircle) {
    auto figures = figures_of(request("roots", "{}"));
    const auto* f = titled(figures, "The roots in the complex plane");
    ASSERT_NE(f, nullptr);
    // titled is satisfied by the start of a title, so it would also accept one that goes on with a
    // parameter. The exact comparison rules that out.
    EXPECT_EQ(f->title, "The roots in the complex plane");
    EXPECT_EQ(f->caption, "Your inputs give z = 1 - 2i.");
    EXPECT_EQ(occurrences(f->svg, R"(<circle class="velp-m")"), 1);
    // With no parameter to vary there is no trace to draw, only the marker of the root itself.
    EXPECT_EQ(f->svg.find("<path"), std::string::npos);
    EXPECT_EQ(f->svg.find("stroke-dasharray"), std::string::npos);

    // The dashed circle is drawn only when the answer calls for it; the request before this one
    // had no dashes at all.
    figures = figures_of(request("roots", R"({"circle":"yes"})"));
    f = titled(figures, "The roots in the complex plane");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption, "Your inputs give z = 1 - 2i. Dashed: the unit circle. Your inputs: circle = yes.");
    EXPECT_NE(f->svg.find(R"(<circle class="velp-c4" stroke-dasharray="5 4")"), std::string::npos);
}

TEST(ComplexRootsFigure, PathsOfTheRootAsTheStrongestParameterRuns) {
    const auto figures = figures_of(request("roots_moving", R"({"a":1})"));
    // The trailing word as in the searched title singles out the form with a varied parameter,
    // which the plain title of the test above would not match.
    const auto* f = titled(figures, "The roots in the complex plane as ");
    ASSERT_NE(f, nullptr) << (figures.empty() ? "" : figures[0].title);
    // The one root leaves one trace, and a trace begins with the path command M.
    EXPECT_EQ(occurrences(f->svg, R"(<path class="velp-c" d="M)"), 1);
    EXPECT_NE(f->caption.find("Your inputs give z = 1 + 0.5i. The lines trace each root as "), std::string::npos);
    EXPECT_NE(f->caption.find(" (the other inputs as entered)."), std::string::npos);
    EXPECT_EQ(f->caption.find("Dashed"), std::string::npos);
}

TEST(OptionalPlaces, OnlyTheFirstTwoFilledPlacesAreKept) {
    const auto figures = figures_of(request("mixed", R"({"X":[[0,0],[1,0],[0,1]]})"));
    // Stops the test here if the count is wrong, because the lines below index both figures.
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].title, "The computed edges as a graph");
    EXPECT_EQ(figures[1].title, "The points of X in the plane");
    // The edges take their coordinates from X, and X still gets its own plane figure. This differs
    // from the network test with pos, where the edges were an input.
    EXPECT_TRUE(figures[0].caption.starts_with("The 2 edges as given, drawn at the given coordinates."));
}

// ---- matrix cells, letter shifts and prefixes --------------------------------------------

TEST(MatrixCellsFigure, TablesOfAtLeastTwoCells) {
    // A single cell is no table worth drawing, and rows of unequal length form none, so both
    // shapes give no figure.
    EXPECT_EQ(titled(figures_of(request("table", R"({"shape":"1x1"})")), "The table"), nullptr);
    EXPECT_EQ(titled(figures_of(request("table", R"({"shape":"ragged"})")), "The table"), nullptr);
    auto figures = figures_of(request("table", R"({"shape":"1x2"})"));
    const auto* f = titled(figures, "The table");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->title.ends_with("(1 x 2)")) << f->title;
    // The length 81 is that of the expected sentence. Changing the wording means changing the
    // number too, or the comparison fails.
    EXPECT_EQ(f->caption.substr(0, 81), "Each cell is one entry of M for your inputs (row by row; shade by size and sign).");
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-hn")"), 2);  // -2 and -1
}

TEST(LetterShiftsFigure, OneBarPerLetterUpToForty) {
    // The comma and the space have no place in the alphabet and get no bar, which leaves 10 of the
    // 12 characters. Each bar carries its distance, 3, and the letter before and after, as in HK
    // for H moved to K.
    auto figures = figures_of(request("shift", R"({"text":"Hello, World"})"));
    const auto* f = titled(figures, "How far each letter of text moves");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-b" )"), 10);
    EXPECT_EQ(occurrences(f->svg, R"(text-anchor="middle">3</text>)"), 10);
    EXPECT_NE(f->svg.find(">HK</text>"), std::string::npos);
    EXPECT_NE(f->svg.find(">dg</text>"), std::string::npos);
    EXPECT_EQ(f->caption,
              "For each letter of text and the same position of out: how many places along the alphabet (A to Z, "
              "wrapping round) it moved. Your inputs: text = Hello, World.");

    // A text somewhat too long is cut to its first 40 letters and the caption says so. The text of
    // 401 characters below is not cut but gets no figure.
    const std::string long_text(45, 'x');
    figures = figures_of(request("shift", R"({"text":")" + long_text + "\"}"));
    f = titled(figures, "How far each letter of text moves");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(occurrences(f->svg, R"(<rect class="velp-b" )"), 40);
    EXPECT_NE(f->caption.find(" it moved (first 40 letters)."), std::string::npos);

    figures = figures_of(request("shift", R"({"text":")" + std::string(401, 'x') + "\"}"));
    EXPECT_EQ(titled(figures, "How far each letter"), nullptr);
}

TEST(PrefixFigure, SampledLengthsFollowTheBudgetAndTheFullWordComesFromTheAnswer) {
    // The budget of 6 leaves 5 after the answer, so five lengths are spread evenly from 1 to 12 in
    // steps of 11 / 4 and rounded down: 1, 3, 6, 9, 12. The last is the full word, which the
    // answer already covers, so only four samples are solved.
    const auto figures = figures_of(request("word_score", R"({"word":"abcdefghijkl"})", R"(,"budget":6)"));
    const auto* f = titled(figures, "Letter score for growing prefixes of word");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(solved_texts,
              (std::vector<std::string>{"word=abcdefghijkl", "word=a", "word=abc", "word=abcdef", "word=abcdefghi"}));
    // 78 is 1 + 2 + ... + 12, the sum of the places of a to l in the alphabet.
    EXPECT_TRUE(f->caption.starts_with("Letter score for the first 1, 2, ... letters of word; the last point is your "
                                       "full input (score = 78)."));
}

TEST(PrefixFigure, TwoWordsMakeAGridOfPrefixes) {
    // Lengths are counted in characters and not in bytes: the accented letters take two bytes each
    // in UTF-8, and cutting at a byte could split one. The trailing space in the second prefix of
    // word counts as its sixth character.
    const auto figures = figures_of(request("word_score", R"({"word":"héllo wörld","other":"abcdé"})", R"(,"budget":10)"));
    const auto* f = titled(figures, "Letter score for the prefixes of word and other");
    ASSERT_NE(f, nullptr);
    // floor(sqrt(9)) = 3 prefixes of each: 1, 6 and 11 characters of word; 1, 3 and 5 of other.
    EXPECT_EQ(solved_texts.size(), 9u);
    EXPECT_NE(std::find(solved_texts.begin(), solved_texts.end(), "other=abc; word=héllo "), solved_texts.end());
    EXPECT_NE(f->svg.find(">héllo </text>"), std::string::npos);
    // A long prefix is labelled by its end, two dots and the last four characters, because the
    // prefixes of one word differ there and not at their start.
    EXPECT_NE(f->svg.find(">..örld</text>"), std::string::npos);
    EXPECT_EQ(f->caption.substr(0, 44), "Each cell: letter score for the first letter");
}

// ---- hostile input -----------------------------------------------------------------------

TEST(FigureKindsHostileInput, FewerFiguresNeverABrokenDocument) {
    const std::string long_name(5000, 'n');
    // Besides malformed lists, odd genotypes and conflicting assignments, these carry text that
    // XML treats specially, a lone surrogate and a formula of 199 + 5 + 197 = 401 characters. The
    // points at 1e308 and -1e308 are each valid doubles, but their distance of 2e308 exceeds the
    // largest double, about 1.8e308, and overflows to infinity.
    const std::vector<std::string> requests = {
        request("graph", R"({"g":"a-"})"),
        request("graph", R"({"g":[["a"]]})"),
        request("graph", R"({"g":[["a","b",1],["b","c"]]})"),
        request("graph", R"({"g":[[")" + long_name + R"(","\u0000\u0007<&>\"'\u00e9"]]})"),
        request("graph", R"({"g":[["\ud800x","]]>"],["<!--","?>"]],"start":"<!--, ?>"})"),
        request("logic_pair", R"({"f1":")" + std::string(199, 'p') + " and " + std::string(197, 'q') + R"(","f2":"p"})"),
        request("logic_rows", R"({"s":"p=1, p=0"})"),
        request("genes", R"({"g1":"AaBbCcDdEeFfGgHhI","g2":"AABBCCDDEEFFGGHHI"})"),
        request("genes", R"({"g1":"ÄäBb","g2":"ÄÄBB"})"),
        request("plane_points", R"({"X":[[0,0],[1],[0,1]]})"),
        request("plane_points", R"({"X":[[1e308,-1e308],[-1e308,1e308],[0,0]],"w":[0,0],"b":"x"})"),
        request("table", R"({"shape":"ragged"})"),
        request("periods", R"({"count":"mixed"})"),
        request("shift", R"({"text":"\u0000<&>"})"),
        request("word_score", R"({"word":"<script>"})"),
    };
    // No particular figure is demanded, so a request that yields none passes. What may not happen
    // is a figure with an empty document, and the request is printed when it does.
    for (const std::string& r : requests) {
        const auto figures = figures_of(r);
        for (const auto& f : figures) EXPECT_FALSE(f.svg.empty()) << r;
    }
}

}  // namespace
}  // namespace vel

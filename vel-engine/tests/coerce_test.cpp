/*
 * Checks how input values from a request become typed arguments, and how unusable ones are
 * refused, down to the exact wording. Most tests are tables: `in` turns JSON text into an input
 * value, coerce_input converts it for a declared type, and `describe` flattens the value or the
 * error into one text to compare. Plain numbers and quantities with units take other routes,
 * through read_number, split_value_unit and read_quantity_text, and have tables of their own. The
 * last part repeats such readings with typographic minus signs and holds each against its ASCII
 * twin.
 */
#include "engine/engine.hpp"

#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vel {
namespace {

// An input value from its JSON text, as the request reader makes it.
InputValue in(const std::string& json_text) {
    auto j = parse_json(json_text);
    // An EXPECT and not an ASSERT, since gtest's ASSERT macros can be used only in functions that
    // return void. After bad JSON the test is marked as failed and goes on with a default Json
    // value.
    EXPECT_TRUE(j.has_value()) << json_text;
    return json_to_input(j ? *j : Json());
}

// The symbol is fixed to "x", which is why the expected errors start with "x: ". Limits, bounds
// and choices are left for the test to set.
InputSpec declared(std::string type) {
    InputSpec s;
    s.symbol = "x";
    s.type = std::move(type);
    return s;
}

std::string number_text(double x) { return format_float(x); }

// A coercion result as one comparable text.
std::string describe(const CoerceResult& r) {
    // An error may carry no message. It then reads "mismatch", so the tables can tell a value of
    // the wrong shape from one refused with a reason.
    if (!r) return r.error().message ? "error: " + *r.error().message : "mismatch";
    // Each kind of value gets its own leading word, so the integer 3 ("int 3") and the double 3
    // ("number 3.0") do not compare as equal.
    struct Visitor {
        std::string operator()(double x) const { return "number " + number_text(x); }
        std::string operator()(std::int64_t i) const { return "int " + std::to_string(i); }
        std::string operator()(const std::string& s) const { return "text " + s; }
        std::string operator()(bool b) const { return b ? "bool true" : "bool false"; }
        std::string operator()(const Arg::Vector& v) const {
            std::string out = "vector";
            for (double x : v) out += " " + number_text(x);
            return out;
        }
        std::string operator()(const Arg::Matrix& m) const {
            std::string out = "matrix";
            for (const auto& row : m) {
                out += " [";
                for (std::size_t i = 0; i < row.size(); ++i) out += (i ? " " : "") + number_text(row[i]);
                out += "]";
            }
            return out;
        }
        std::string operator()(const Arg::Edges& edges) const {
            std::string out = "edges";
            for (const Edge& e : edges) {
                out += " " + e.u + ">" + e.v;
                // The weight is printed only if there is one, so an edge without a weight, "A>B",
                // differs from one with weight zero, "A>B:0.0".
                if (e.weight) out += ":" + number_text(*e.weight);
            }
            return out;
        }
    };
    return std::visit(Visitor{}, r->value);
}

struct Case {
    const char* input;  // JSON text
    const char* expected;
};

void check(const InputSpec& s, std::initializer_list<Case> cases) {
    // Each case is coerced on its own against the spec as it is at the time of the call, so a test
    // can change limits between two calls of `check`.
    for (const Case& c : cases) EXPECT_EQ(describe(coerce_input(s, in(c.input))), c.expected) << s.type << " " << c.input;
}

TEST(CoerceInput, UnknownTypesAreRefused) {
    // Even "number" is unknown here, as plain numbers go through read_number. Type names are also
    // case-sensitive, so "Text" is not "text".
    check(declared("number"), {{"1", "error: x: unknown input type 'number'"}});
    check(declared("Text"), {{"\"a\"", "error: x: unknown input type 'Text'"}});
    check(declared(""), {{"1", "error: x: unknown input type ''"}});
}

TEST(CoerceInput, Text) {
    InputSpec s = declared("text");
    s.max_length = 3;
    check(s, {
                 {R"("abc")", "text abc"},
                 {R"("äöü")", "text äöü"},  // three characters in six bytes
                 {R"("abcd")", "error: x: allows at most 3 entries, got 4"},
                 {"12", "error: x: expected text, got 12"},
                 {"2.5", "error: x: expected text, got 2.5"},
                 {"null", "error: x: expected text, got None"},
             });
    // The upper limit is cleared so that the next cases meet only the lower one. A length equal to
    // the limit is allowed on either side.
    s.max_length.reset();
    s.min_length = 2;
    check(s, {{R"("a")", "error: x: needs at least 2 entries, got 1"}, {R"("ab")", "text ab"}});
}

TEST(CoerceInput, Boolean) {
    // Text is trimmed and its case ignored, but only whole words count: "yes" is accepted and "y"
    // is not. Of the numbers only the integers 0 and 1 pass; the float 1.0 is refused although it
    // equals 1.
    check(declared("boolean"), {
                               {"true", "bool true"},
                               {"false", "bool false"},
                               {R"(" YES ")", "bool true"},
                               {R"("True")", "bool true"},
                               {R"("no")", "bool false"},
                               {"1", "bool true"},
                               {"0", "bool false"},
                               {R"("y")", "error: x: expected true or false, got 'y'"},
                               {R"("on")", "error: x: expected true or false, got 'on'"},
                               {"2", "error: x: expected true or false, got 2"},
                               {"1.0", "error: x: expected true or false, got 1.0"},
                               {"null", "error: x: expected true or false, got None"},
                           });
}

TEST(CoerceInput, ChoiceAnswersWithTheDeclaredSpelling) {
    InputSpec s = declared("choice");
    // Matching ignores case, beyond ASCII too, and outer spaces, and the answer is the spelling
    // from this list: "état" gives "ÉTAT". An accent makes a different word, and a first letter is
    // not enough.
    s.choices = {"electron", "Proton", "ÉTAT"};
    check(s, {
                 {R"("Proton ")", "text Proton"},
                 {R"("proton")", "text Proton"},
                 {R"("électron")", "error: x: one of electron, Proton, ÉTAT; got 'électron'"},
                 {R"("état")", "text ÉTAT"},
                 {R"("p")", "error: x: one of electron, Proton, ÉTAT; got 'p'"},
                 {"1", "error: x: one of electron, Proton, ÉTAT; got 1"},
             });
    // With no choices declared nothing can match, and the message shows an empty list.
    check(declared("choice"), {{R"("a")", "error: x: one of ; got 'a'"}});
}

TEST(CoerceInput, Integer) {
    InputSpec s = declared("integer");
    // A float passes if it is whole and at most 2**53 = 9007199254740992, beyond which doubles no
    // longer hold every integer; 9007199254740994.0 is therefore refused. Integers written without
    // a fraction are exact up to the 64-bit limit, from JSON as well as from text, and one more
    // than that limit is refused. 1e400 does not fit in a double and is reported as nan.
    check(s, {
                 {"12", "int 12"},
                 {R"("12,000")", "int 12000"},
                 {R"("1_000")", "int 1000"},
                 {R"(" −5 ")", "int -5"},
                 {R"("+5")", "int 5"},
                 {R"("3.0")", "int 3"},
                 {R"("1e3")", "int 1000"},
                 {"3.0", "int 3"},
                 {"9007199254740992.0", "int 9007199254740992"},
                 {"9223372036854775807", "int 9223372036854775807"},
                 {R"("9223372036854775807")", "int 9223372036854775807"},
                 {R"("3.5")", "error: x: expected a whole number written exactly, got '3.5'"},
                 {"3.5", "error: x: expected a whole number written exactly, got 3.5"},
                 {"1e300", "error: x: expected a whole number written exactly, got 1e+300"},
                 {"9007199254740994.0", "error: x: expected a whole number written exactly, got 9007199254740994.0"},
                 {R"("9223372036854775808")", "error: x: expected a whole number written exactly, got '9223372036854775808'"},
                 {R"("abc")", "error: x: 'abc' is not a number"},
                 {"true", "error: x: expected a whole number, got True"},
                 {"null", "error: x: None is not a number"},
                 {"[1]", "error: x: [1] is not a number"},
                 {"1e400", "error: x: nan is not a finite number"},
             });
    // A bound holds the number to compare with and the text to show in the message. Both ends are
    // inclusive, so 1 and 12 pass.
    s.min = InputBound{1.0, "1"};
    s.max = InputBound{12.0, "12"};
    check(s, {
                 {"0", "error: x: must be at least 1, got 0"},
                 {"13", "error: x: must be at most 12, got 13"},
                 {"1", "int 1"},
                 {"12", "int 12"},
                 {R"("12,000")", "error: x: must be at most 12, got 12000"},
             });
    s.min.reset();
    // The bound appears as it was declared, but the value is shortened to six significant digits:
    // 1234567 becomes 1.23457e+06.
    s.max = InputBound{2.5, "2.5"};
    check(s, {{"1234567", "error: x: must be at most 2.5, got 1.23457e+06"}});
}

TEST(CoerceInput, WholeNumberText) {
    // This judges the written form and not the value. One sign may stand directly before the
    // digits, and outer spaces do no harm.
    for (const char* t : {"12,345", "1_000", "−7", "+5", " 7 ", "0", "-1,000,000"}) EXPECT_TRUE(is_whole_number_text(t)) << t;
    // "1.0" and "1e3" fail here although the integer reading above accepts such text. "1,5" fails
    // while "12,345" passes, so a comma counts only as a thousands mark. Digits of other scripts
    // are refused.
    for (const char* t : {"1.0", ",5", "- 5", "", " ", "+", "−", "1e3", "١٢", "1,,", "1,5"}) EXPECT_FALSE(is_whole_number_text(t)) << t;
}

TEST(ReadNumber, ValuesAndRefusals) {
    struct NumberCase {
        const char* input;
        const char* expected;  // the number by format_float, or the error
    };
    // Commas and underscores are dropped wherever they stand between digits, so "2,5.5" is 25.5;
    // this is looser than is_whole_number_text. Booleans are refused and not read as 1 and 0.
    // "inf" and "NaN" are recognised but refused with a message of their own, unlike "abc" or
    // "0x10", which are no numbers at all.
    const NumberCase cases[] = {
        {"3", "3.0"},
        {"2.5", "2.5"},
        {R"("  -2.5e3 ")", "-2500.0"},
        {R"("−2")", "-2.0"},
        {R"("1,000")", "1000.0"},
        {R"("2,5.5")", "25.5"},
        {R"("1_0.25")", "10.25"},
        {"true", "x: expected a number, got True"},
        {"false", "x: expected a number, got False"},
        {R"("abc")", "x: 'abc' is not a number"},
        {R"("")", "x: '' is not a number"},
        {R"("0x10")", "x: '0x10' is not a number"},
        {"null", "x: None is not a number"},
        {R"({"a": 1})", "x: {'a': 1} is not a number"},
        {R"("inf")", "x: 'inf' is not a finite number"},
        {R"("NaN")", "x: 'NaN' is not a finite number"},
        {"1e400", "x: nan is not a finite number"},
    };
    for (const NumberCase& c : cases) {
        auto r = read_number(in(c.input), "x");
        // Success and refusal share one text column: the number printed by format_float, or the
        // error as it stands.
        EXPECT_EQ(r ? format_float(*r) : r.error(), c.expected) << c.input;
    }
}

TEST(InputShown, QuotesTextsOnly) {
    // Values are shown the way Python's repr shows them: single quotes unless the text holds one
    // itself, None and True for null and true, and 12 kept apart from 12.0. input_text gives the
    // bare text without quotes.
    EXPECT_EQ(input_shown(in(R"("abc")")), "'abc'");
    EXPECT_EQ(input_shown(in(R"("it's")")), "\"it's\"");
    EXPECT_EQ(input_text(in(R"("abc")")), "abc");
    EXPECT_EQ(input_shown(in("12")), "12");
    EXPECT_EQ(input_shown(in("12.0")), "12.0");
    EXPECT_EQ(input_shown(in(R"([1, 2.5, "a", null, true])")), "[1, 2.5, 'a', None, True]");
}

TEST(SplitValueUnit, NumberAndUnit) {
    struct SplitCase {
        const char* input;
        const char* expected;  // "number|unit" or "none"
    };
    // The longest valid number is taken from the front and the rest is the unit; with no rest the
    // default "m" is used. An exponent without digits is not part of the number, so "1e+" is 1.0
    // with the unit "e+". An infinite value is passed on here, where read_number would refuse it.
    // A power of ten needs the caret, so in "2 x 10 m" everything after the 2 is unit text.
    const SplitCase cases[] = {
        {R"("5 km")", "5.0|km"},
        {R"("2.5e3m/s")", "2500.0|m/s"},
        {R"(".5")", "0.5|m"},
        {R"("5.")", "5.0|m"},
        {R"("1e")", "1.0|e"},
        {R"("1e+")", "1.0|e+"},
        {R"("  +3 pc  ")", "3.0|pc"},
        {R"("-7.68 kg")", "-7.68|kg"},
        {R"("1e400 m")", "inf|m"},
        {"7", "7.0|m"},
        {"7.5", "7.5|m"},
        {R"("-")", "none"},
        {R"("km")", "none"},
        {R"(".")", "none"},
        {R"(".e5")", "none"},
        {R"("")", "none"},
        {R"("   ")", "none"},
        {"null", "none"},
        {"[1]", "none"},
        // A power of ten is part of the number, never of the unit.
        {R"("2 x 10^30 kg")", "2e+30|kg"},
        {R"("2 \u00d7 10^30 kg")", "2e+30|kg"},
        {R"("2\u00b710^30kg")", "2e+30|kg"},
        {R"("10^6 Msun")", "1000000.0|Msun"},
        {R"("10^-1")", "0.1|m"},
        {R"("10^2.5 m")", "10.0|^2.5 m"},
        {R"("2 x 10 m")", "2.0|x 10 m"},
    };
    for (const SplitCase& c : cases) {
        auto r = split_value_unit(in(c.input), "m");
        EXPECT_EQ(r ? format_float(r->first) + "|" + r->second : std::string("none"), c.expected) << c.input;
    }
}

// The sign a direction gives by the input's meaning; none where it does not apply.
TEST(DirectionSign, ByMeaning) {
    // Latitude and declination take N as plus and S as minus. For longitudes and hour angles the
    // wording decides which of E and W is positive: "west longitude" turns the signs of "east
    // longitude" round. Zenith angle and right ascension take no direction here.
    struct Case {
        const char* meaning;
        char letter;
        int sign;  // 0: none
    } cases[] = {
        {"observer's latitude", 'N', 1},       {"observer's latitude", 'S', -1}, {"observer's latitude", 'E', 0},
        {"declination of object 1", 'S', -1},  {"east longitude (default 0)", 'E', 1},
        {"east longitude (default 0)", 'W', -1}, {"west longitude", 'W', 1},     {"west longitude", 'E', -1},
        {"hour angle (hours or degrees; positive west of the meridian)", 'W', 1},
        {"hour angle (hours or degrees; positive west of the meridian)", 'E', -1},
        {"hour angle (hours or degrees; positive west of the meridian)", 'N', 0},
        {"zenith angle", 'S', 0},              {"right ascension of object 1", 'E', 0},
    };
    for (const Case& c : cases) {
        InputSpec decl;
        decl.symbol = "x";
        decl.kind = "angle";
        decl.meaning = c.meaning;
        auto sign = direction_sign(decl, c.letter);
        // No sign is mapped to 0 so that it fits in the table; a real sign is 1 or -1, so the two
        // cannot be confused.
        EXPECT_EQ(sign.value_or(0), c.sign) << c.meaning << " " << c.letter;
    }
}

TEST(SplitValueUnit, UnreadableQuantityAnswer) {
    // The message writes the kind with a space for the underscore and builds its example from the
    // given unit. The answer has neither a unit nor an SI value, as nothing could be read.
    Answer a = unreadable_quantity_answer("d", in(R"("three parsecs")"), "number_density", "1/m^3");
    EXPECT_EQ(a.outcome, "INVALID_INPUT");
    EXPECT_EQ(a.message, "cannot read d='three parsecs': give a number and a unit of number density (e.g. '3 1/m^3').");
    EXPECT_FALSE(a.unit.has_value());
    EXPECT_TRUE(a.si.empty());
}

TEST(ListText, SplittingHelpers) {
    using Pieces = std::vector<std::string>;
    // Commas, semicolons and white space all separate, and empty pieces are dropped, so ",," adds
    // nothing.
    EXPECT_EQ(split_list_text("[1, 2,,3]"), (Pieces{"1", "2", "3"}));
    EXPECT_EQ(split_list_text("1;2 3"), (Pieces{"1", "2", "3"}));
    EXPECT_EQ(split_list_text("1\u20032"), (Pieces{"1", "2"}));  // an em space separates too
    EXPECT_EQ(split_list_text(""), Pieces{});
    EXPECT_EQ(split_list_text("[]"), Pieces{});
    // Only the outermost pair of brackets is removed; the inner pair stays in the piece.
    EXPECT_EQ(split_list_text("[[1]]"), Pieces{"[1]"});
    // The text comes without its first "[" and its last "]", and is cut where a row closes and the
    // next one opens. A comma between the two is optional.
    EXPECT_EQ(split_bracket_rows("1, 2], [3, 4"), (Pieces{"1, 2", "3, 4"}));
    EXPECT_EQ(split_bracket_rows("1, 2]  ,  [3, 4][5"), (Pieces{"1, 2", "3, 4", "5"}));
    // Anything other than spaces and a comma between the brackets prevents the cut, so the whole
    // text comes back as one piece.
    EXPECT_EQ(split_bracket_rows("1, 2] x [3"), (Pieces{"1, 2] x [3"}));
    // The first piece is blank and dropped, while the second keeps its spaces.
    EXPECT_EQ(split_bracket_rows(" ], [ 1 "), (Pieces{" 1 "}));
    EXPECT_EQ(row_text({in(R"("A")"), in("1"), in("null")}), "['A', 1, None]");
}

TEST(CoerceInput, Vector) {
    InputSpec s = declared("vector");
    // In a list the comma separates, so "1,000" is the two numbers 1 and 0, where an integer input
    // would read one thousand. A JSON object gives its keys and not its values. Empty input is a
    // valid empty vector unless a minimum length is set. A bare number, a boolean or null is a
    // mismatch without a message.
    check(s, {
                 {R"("[1, 2.5, −3]")", "vector 1.0 2.5 -3.0"},
                 {R"("1 2 3")", "vector 1.0 2.0 3.0"},
                 {R"("1;2;3")", "vector 1.0 2.0 3.0"},
                 {R"("1,000")", "vector 1.0 0.0"},
                 {R"([1, "2", 3.5])", "vector 1.0 2.0 3.5"},
                 {R"({"4": 1, "5": 2})", "vector 4.0 5.0"},
                 {R"("")", "vector"},
                 {"[]", "vector"},
                 {"[true]", "error: x: expected a number, got True"},
                 {R"("1 two")", "error: x: 'two' is not a number"},
                 {"[[1]]", "error: x: [1] is not a number"},
                 {"5", "mismatch"},
                 {"true", "mismatch"},
                 {"null", "mismatch"},
             });
    s.min_length = 2;
    s.max_length = 3;
    // A text with a single number counts as a list of one entry, so "7" is refused for its length
    // and not as a mismatch.
    check(s, {
                 {R"("7")", "error: x: needs at least 2 entries, got 1"},
                 {"[1, 2, 3, 4]", "error: x: allows at most 3 entries, got 4"},
                 {"[1, true]", "error: x: expected a number, got True"},  // numbers are read before counting
             });
}

TEST(CoerceInput, Matrix) {
    const char* two_by_two = "matrix [1.0 2.0] [3.0 4.0]";
    const char* not_rectangular = "error: x: expected a rectangular matrix (rows of equal length)";
    // Rows come from brackets or from semicolons, and a flat list in brackets is one row. A string
    // used as a row is read character by character, so "12" is the row 1, 2. A trailing semicolon
    // opens an empty third row, which breaks the rule of equal lengths. Empty input is refused
    // here, unlike for a vector. JSON rows that are plain numbers are a mismatch.
    check(declared("matrix"), {
                              {R"("[[1, 2], [3, 4]]")", two_by_two},
                              {R"("1 2; 3 4")", two_by_two},
                              {R"("1,2;3,4")", two_by_two},
                              {"[[1, 2], [3, 4]]", two_by_two},
                              {R"(["12", "34"])", two_by_two},
                              {R"(" [[1, 2],[3, 4]]] ")", two_by_two},
                              {R"("[1, 2, 3]")", "matrix [1.0 2.0 3.0]"},
                              {R"("[[5]]")", "matrix [5.0]"},
                              {R"("1 2; 3")", not_rectangular},
                              {R"("1 2; 3 4;")", not_rectangular},
                              {R"("")", not_rectangular},
                              {R"("[]")", not_rectangular},
                              {"[]", not_rectangular},
                              {"[[]]", not_rectangular},
                              {R"("1 x; 3 4")", "error: x: 'x' is not a number"},
                              {R"("1 2; 3 x 5")", "error: x: 'x' is not a number"},  // numbers first, shape after
                              {"[[1, null]]", "error: x: None is not a number"},
                              {"[1, 2]", "mismatch"},
                              {"7", "mismatch"},
                          });
}

TEST(CoerceInput, EdgesFromText) {
    const char* bad_weights = "error: x: give a weight for every edge or for none";
    // An edge is two names joined by a dash or a space, with an optional weight at the end. In
    // "A-B C" the last word does not start like a number, so it is a node and "A-B" is the other
    // node. In "A-B 1.2.3" the last word does start like one, so it is read as a weight and
    // refused. Empty pieces between separators are skipped, and weights must be given for all
    // edges or for none.
    check(declared("edges"), {
                             {R"("A-B 4, B-C 2.5")", "edges A>B:4.0 B>C:2.5"},
                             {R"("A B")", "edges A>B"},
                             {R"("A B; B C")", "edges A>B B>C"},
                             {R"("A – B 4")", "edges A>B:4.0"},
                             {R"("A–B")", "edges A>B"},
                             {R"("A-B 1e3")", "edges A>B:1000.0"},
                             {R"("A-B −2")", "edges A>B:-2.0"},
                             {R"("A-B +2")", "edges A>B:2.0"},
                             {R"("A-B C")", "edges A-B>C"},
                             {R"("  A-B 4 ,, B-C 1;")", "edges A>B:4.0 B>C:1.0"},
                             {R"("")", "edges"},
                             {R"("A-B 4; B-C")", bad_weights},
                             {R"("A")", "error: x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'"},
                             {R"("A-B 4, it's")", "error: x: cannot read the edge \"it's\"; write 'A-B 4' or 'A B 4'"},
                             {R"("A B C D")", "error: x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
                             {R"("A-B 1.2.3")", "error: x: '1.2.3' is not a number"},
                         });
}

TEST(CoerceInput, EdgesFromJson) {
    InputSpec s = declared("edges");
    // A string stands for its characters, so "AB" is the edge from A to B and "ABCD" has two
    // entries too many. Names are trimmed and may be numbers, but not blank. A weight given as
    // text drops its commas, so "1,5" is 15. An edge from a node to itself is kept.
    check(s, {
                 {R"([["A", "B", 1], ["B", "C", 2]])", "edges A>B:1.0 B>C:2.0"},
                 {R"([["A", "B"], ["A", "A"]])", "edges A>B A>A"},
                 {R"(["AB", "BC"])", "edges A>B B>C"},
                 {R"([[" A ", 2]])", "edges A>2"},
                 {R"([["A", "B", "1,5"]])", "edges A>B:15.0"},
                 {R"([["A"]])", "error: x: each edge is (u, v) or (u, v, weight); got ['A']"},
                 {R"(["ABCD"])", "error: x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
                 {R"([[" ", "B"]])", "error: x: an edge needs two node names; got [' ', 'B']"},
                 {R"([["A", "B", true]])", "error: x: expected a number, got True"},
                 {R"([["A", "B", 1], ["B", "C"]])", "error: x: give a weight for every edge or for none"},
                 {"[]", "edges"},
                 {"[1]", "mismatch"},
                 {"7", "mismatch"},
             });
    // For edges the limits count edges, not nodes or entries within an edge.
    s.min_length = 2;
    s.max_length = 2;
    check(s, {
                 {R"("A B")", "error: x: needs at least 2 entries, got 1"},
                 {R"("A B, B C, C D")", "error: x: allows at most 2 entries, got 3"},
                 {R"("A B, B C")", "edges A>B B>C"},
             });
}


// ---- a minus sign pasted from a document ------------------------------------------------

// The minus sign and the dashes that the question reader reads as "-".
constexpr const char* typographic_minus[] = {"\u2212", "\u2013", "\u2014"};

// `pattern` with every "~" written as `minus`.
std::string written_with(std::string_view pattern, std::string_view minus) {
    std::string out;
    for (char c : pattern) out += c == '~' ? std::string(minus) : std::string(1, c);
    return out;
}

// A reading of the text with a typographic minus is the reading of its ASCII twin: the same
// value, or the same refusal, which quotes what was typed (the whole text or one item of a
// list) with its own minus signs.
::testing::AssertionResult reads_as_twin(const std::string& dashed, const std::string& twin, std::string_view minus,
                                         std::string_view dashed_text) {
    std::string folded = dashed;
    // Each typographic minus in the result is turned into "-" before the comparison. The search
    // starts again from the front each time and ends because "-" does not contain the sign
    // searched for.
    for (std::size_t at; (at = folded.find(minus)) != std::string::npos;) folded.replace(at, minus.size(), "-");
    // True when the twin's error has a "-" after its first quote mark, that is, in or after the
    // quoted text. The dashed reading must then still hold the typographic sign; without this
    // check an error that quotes a rewritten text would pass after the folding.
    const bool quotes_a_minus = twin.starts_with("error") && twin.find('\'') != std::string::npos &&
                                twin.find('-', twin.find('\'')) != std::string::npos;
    if (folded == twin && (!quotes_a_minus || dashed.find(minus) != std::string::npos))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << dashed_text << "' gives " << dashed << "; its twin gives " << twin;
}

TEST(TypographicMinus, EveryNumberReadFromTextReadsItAsItsSign) {
    struct TwinCase {
        const char* type;
        const char* pattern;  // "~" where the minus stands
    };
    // Signs of numbers, of exponents and of powers of ten, in every text reading of a
    // number; and refusals, which quote the text as typed.
    const TwinCase cases[] = {
        {"number", "~2.5"},       {"number", " ~2.5e3 "},   {"number", "1e~3"},       {"number", "~1.5E~3"},
        {"number", "10^~3"},      {"number", "2 x 10^~3"},  {"number", "~2 \u00d7 10^~3"},
        {"number", "~1,000"},     {"number", "~1_000.5"},   {"number", "~inf"},       {"number", "~"},
        {"number", "~~5"},        {"number", "5~"},         {"number", "1~2"},        {"number", "~ 5"},
        {"number", "1e~"},        {"number", "~x"},
        {"integer", "~5"},        {"integer", " ~12,000 "}, {"integer", "~1_000"},    {"integer", "~1e3"},
        {"integer", "1e~3"},      {"integer", "~3.5"},      {"integer", "~"},         {"integer", "~ 5"},
        {"integer", "~9223372036854775809"},                {"integer", "~13"},
        {"vector", "[1, ~2.5, 3e~1]"},                      {"vector", "~1 ~2;~3"},   {"vector", "1 ~x"},
        {"matrix", "1 ~2; ~3 4"},                           {"matrix", "[[1e~1, ~2], [3, ~4]]"},
        {"matrix", "1 2; ~"},
        {"edges", "A-B ~2"},      {"edges", "A B ~2.5, B C 1e~3"},                    {"edges", "A\u2013B ~4"},
        {"edges", "A-B ~x"},      {"edges", "A-B ~2; B-C"},
    };
    for (const TwinCase& c : cases) {
        InputSpec s = declared(c.type);
        // The bound of 12 makes a lost sign visible: "~13" must be read as -13 and pass, whereas a
        // plain 13 would be refused.
        if (s.type == "integer") s.max = InputBound{12.0, "12"};
        const std::string twin_text = written_with(c.pattern, "-");
        const InputValue twin_value = InputValue::text(twin_text);
        // "number" has to go through read_number because coerce_input does not know that type. The
        // dashed texts below take the same two routes, so both readings can be compared.
        const std::string twin = s.type == "number" ? [&] {
            auto x = read_number(twin_value, "x");
            return x ? format_float(*x) : x.error();
        }() : describe(coerce_input(s, twin_value));
        // The three typographic signs are tried one by one against a single twin result. Within
        // one text each "~" becomes the same sign; mixed signs are covered after the loop.
        for (const char* minus : typographic_minus) {
            const std::string text = written_with(c.pattern, minus);
            const InputValue value = InputValue::text(text);
            const std::string dashed = s.type == "number" ? [&] {
                auto x = read_number(value, "x");
                return x ? format_float(*x) : x.error();
            }() : describe(coerce_input(s, value));
            EXPECT_TRUE(reads_as_twin(dashed, twin, minus, text)) << c.type;
        }
    }
    // The twins are read as numbers, not refused alike.
    EXPECT_EQ(describe(coerce_input(declared("integer"), InputValue::text("\u20135"))), "int -5");
    // Two different dashes in one text, one as the sign of a number and one in an exponent: 3e-1
    // is 0.3.
    EXPECT_EQ(describe(coerce_input(declared("vector"), InputValue::text("[1, \u20142.5, 3e\u22121]"))),
              "vector 1.0 -2.5 0.3");
    EXPECT_EQ(describe(coerce_input(declared("edges"), InputValue::text("A B \u20132.5, B C 1e\u20143"))),
              "edges A>B:-2.5 B>C:0.001");
    EXPECT_TRUE(is_whole_number_text("\u20147"));
    // A dash without digits is no number, just like a lone ASCII "-".
    EXPECT_FALSE(is_whole_number_text("\u2013"));
}

TEST(TypographicMinus, QuantitiesSplitTheSignedNumberFromTheUnitAsTyped) {
    struct QuantityCase {
        const char* input;
        const char* expected;  // "number|unit|decimal"
    };
    // The third field is the number as decimal text, with ASCII signs and any power of ten written
    // as an exponent: "2 x 10^-30" becomes 2e-30, and a bare 10^-3 gets the leading digit 1 and
    // becomes 1e-3. A dash after the number belongs to the unit, which is not rewritten. A space
    // between the sign and its digits means that no quantity is read.
    const QuantityCase cases[] = {
        {"\u221220 deg", "-20.0|deg|-20"},
        {"\u20133.76e\u20132 km", "-0.0376|km|-3.76e-2"},
        {"\u201410^\u22123 pc", "-0.001|pc|-1e-3"},
        {"2 x 10^\u201330 kg", "2e-30|kg|2e-30"},
        {"5 m^\u20133", "5.0|m^\u20133|5"},   // the unit text stays as typed
        {"5\u2013m", "5.0|\u2013m|5"},
        {"\u2013 5 m", "none"},
    };
    for (const QuantityCase& c : cases) {
        auto q = read_quantity_text(InputValue::text(c.input), "m");
        EXPECT_EQ(q ? format_float(q->value) + "|" + q->unit + "|" + q->decimal : std::string("none"), c.expected)
            << c.input;
    }
}

}  // namespace
}  // namespace vel

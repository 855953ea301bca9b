// Request phrases, the unit after a stated number, and written number lists.
#include "search/search.hpp"

#include <gtest/gtest.h>

namespace vel {
namespace {

// The kept span's token texts joined by spaces.
std::string trimmed(std::string_view question) {
    // The question is cut into tokens first and trimmed on token indexes. The result therefore
    // shows tokens joined by single blanks, not the original spacing: "Please, what is x" keeps
    // the comma as a token of its own and gives ", what is x".
    auto tokens = tokenize_question(question);
    // start and end form a half-open range, so start == end means nothing is kept and the result
    // is an empty string.
    auto [start, end] = trim_request_words(tokens);
    std::string out;
    for (std::size_t k = start; k < end; ++k) out += (k > start ? " " : "") + tokens[k].text;
    return out;
}

TEST(TrimRequestWords, DropsOpeningPhrasesAndSentenceMarks) {
    // Opening words are dropped only while a token remains after them: "the the" gives "the", and
    // a lone "please" stays. Sentence marks at the end have no such limit, so "?!." gives an empty
    // text. A comma stops the dropping, which is why "what is" survives in "Please, what is x".
    const std::pair<const char*, const char*> cases[] = {
        {"please", "please"},
        {"please find", "find"},
        {"please can you tell me the distance", "distance"},
        {"What is the escape velocity?", "escape velocity"},
        {"Please, what is x", ", what is x"},
        {"what's the mass", "mass"},
        {"whats the mass", "mass"},
        {"what s the mass", "what s the mass"},
        {"mass?!", "mass"},
        {"mass...", "mass"},
        {"?!.", ""},
        {"", ""},
        {"work out the period", "period"},
        {"the the", "the"},
        {"Calculate me the", "the"},
    };
    for (const auto& [question, kept] : cases) EXPECT_EQ(trimmed(question), kept) << question;
}

TEST(UnitTextAfter, LongestParsedUnitWithinSevenTokens) {
    struct Case {
        const char* text;
        // Index of the number token; the unit is looked for from the next token on.
        std::size_t position;
        const char* unit;  // nullptr: nothing
        // Tokens read after the number, which is not counted itself: "cm^-3" is cm, ^, - and 3, so
        // 4.
        std::size_t used;
    };
    // Blanks decide how far a unit reaches. "km/s" is read whole, but in "5 km / s" the blank ends
    // the unit at "km". A factor after a blank is joined with "*", so "km s^-1" comes back as
    // "km*s^-1" and the text differs from what was typed. When the longer reading fails, as in "3
    // m/", the shorter one that parses is returned.
    const Case cases[] = {
        {"7.68 pc", 0, "pc", 1},
        {"400 km/s", 0, "km/s", 3},
        {"5 cm^-3", 0, "cm^-3", 4},
        {"5 km / s", 0, "km", 1},
        {"12 %", 0, "%", 1},
        {"20 \u00b0C", 0, "\u00b0C", 2},
        {"5 kg m", 0, "kg", 1},
        {"3 m/", 0, "m", 1},
        {"5 and 6", 0, nullptr, 0},
        {"5 [1]", 0, nullptr, 0},
        {"5", 0, nullptr, 0},
        {"x = 5 J/(mol*K) now", 2, "J/(mol*K)", 7},
        // A reciprocal opens with its "1"; the "1" alone, or before a number, is no unit.
        {"5 1/cm^3", 0, "1/cm^3", 5},
        {"5e6 1/m^3 and more", 0, "1/m^3", 5},
        {"5 1 /cm^3", 0, nullptr, 0},
        {"5 1/2", 0, nullptr, 0},
        {"5 1", 0, nullptr, 0},
        // After a blank, one more factor when it carries its power: "km s^-1" is a speed.
        {"300 km s^-1", 0, "km*s^-1", 5},
        {"1.4 g cm^-3", 0, "g*cm^-3", 5},
        {"2 m s^-2 later", 0, "m*s^-2", 5},
        {"5 km s", 0, "km", 1},
        {"5 km s^", 0, "km", 1},
        {"5 foo s^-1", 0, nullptr, 0},
        {"5 km s ^-1", 0, "km", 1},
    };
    for (const Case& c : cases) {
        auto tokens = tokenize_question(c.text);
        auto u = unit_text_after(tokens, tokens.size(), c.position);
        if (!c.unit) {
            EXPECT_FALSE(u.has_value()) << c.text;
            continue;
        }
        // The ASSERT leaves the test here, so an empty optional is not dereferenced below.
        ASSERT_TRUE(u.has_value()) << c.text;
        EXPECT_EQ(u->unit_text, c.unit) << c.text;
        EXPECT_EQ(u->tokens_used, c.used) << c.text;
    }
    // The count limits what is read: "km/s" cut after "km" gives "km".
    auto tokens = tokenize_question("400 km/s");
    auto u = unit_text_after(tokens, 2, 0);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->unit_text, "km");
    // The parsed unit has to match the shortened text: 1000 is the scale of km, not of km/s.
    EXPECT_EQ(u->unit.scale, 1000.0);
    // The tokens are 400, km, / and s, so index 3 is the last one and nothing follows it.
    EXPECT_FALSE(unit_text_after(tokens, tokens.size(), 3).has_value());
    // Adding 1 to this position wraps to 0, so a bounds check on the sum alone would let the
    // reading start at the first token. The answer has to be empty.
    EXPECT_FALSE(unit_text_after(tokens, tokens.size(), static_cast<std::size_t>(-1)).has_value());
}

// The tokens that belong to a unit or a power state no value: the whole unit after a
// number, an exponent with or without its sign, and the base (and a factor before it) of a
// power that is not read as one number.
TEST(QuestionUnits, TokensInsideAUnitOrAPower) {
    struct Case {
        const char* text;
        // The string needs exactly one mark per token, so count tokens and not characters when
        // adding a case. "n = 5 cm^-3" has seven: n, = and 5 are outside, while cm, ^, - and 3 are
        // inside. "2 x 10^30" is a single number token and gets one mark, but in "2 x 10^2.5" the
        // 2, the 10 and the 2.5 are separate tokens and all three are marked.
        const char* inside;  // one mark per token: "u" inside, "." not
    } cases[] = {
        {"n = 5 cm^-3", "...uuuu"},     {"5 1/cm^3 and 3", ".uuuuu.."}, {"300 km s^-1", ".uuuuu"},
        {"2^10", "u.u"},                {"2 ^ 10", "u.u"},              {"2 x 10^2.5", "u.u.u"},
        {"nan x 10^6 K", "..uu"},       {"nan x 1e6 K", "..uu"},        {"T = 2 x 10^6 K", "...u"},                {"10^-3 m", ".u"},              {"x^+2", "...u"},
        {"10^2.5 m", "u.u."},           {"2 x 10^30 kg", ".u"},
        {"5 m 3 kg", ".u.u"},           {"- 3", ".."},                  {"5 % of 7", ".u.."},
    };
    for (const Case& c : cases) {
        const auto tokens = tokenize_question(c.text);
        const QuestionUnits units = question_units(tokens);
        // A differing size would make the comparison of marks meaningless, so the test stops here.
        ASSERT_EQ(units.inside.size(), tokens.size()) << c.text;
        std::string marks;
        for (bool inside : units.inside) marks += inside ? 'u' : '.';
        EXPECT_EQ(marks, c.inside) << c.text;
        // The two functions have to agree token by token: an entry in after exists exactly where
        // the token is a number and unit_text_after finds a unit behind it. Changing the unit
        // rules in one place only would fail here.
        for (std::size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(units.after[i].has_value(), tokens[i].kind == 1 && unit_text_after(tokens, tokens.size(), i))
                << c.text << " token " << i;
    }
}

TEST(ParseNumberList, AcceptsNumberListsOfAtMostThreeLevels) {
    // nullptr stands for a refused text. Parentheses and brackets both come out as a JSON array,
    // and one trailing comma is allowed while an empty place between commas is not. Number forms
    // that JSON lacks are rewritten ("+1" to 1.0, ".5" to 0.5), whereas "-0" and "1e400" keep
    // their spelling.
    const std::pair<const char*, const char*> cases[] = {
        {"(1, 2)", "[1,2]"},
        {"[1, 2,]", "[1,2]"},
        {"[]", "[]"},
        {" [[1, 2], [3, 4]] ", "[[1,2],[3,4]]"},
        {"[[[1]]]", "[[[1]]]"},
        {"[+1, .5, 5., -0]", "[1.0,0.5,5.0,-0]"},
        {"[1e400]", "[1e400]"},
        {"[[[[1]]]]", nullptr},
        {"5", nullptr},
        {"[1, \"a\"]", nullptr},
        {"(1, 2", nullptr},
        {"[1 2]", nullptr},
        {"[1,,2]", nullptr},
        {"[null]", nullptr},
        {"[1e999x]", nullptr},
        {"", nullptr},
        {"()", "[]"},
    };
    for (const auto& [text, expected] : cases) {
        auto list = parse_number_list(text);
        if (!expected) {
            EXPECT_FALSE(list.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(list.has_value()) << text;
        EXPECT_EQ(write_json(*list), expected) << text;
    }
    // The loop adds 2001 numbers and the closing piece one more, so 2002 are refused. The second
    // text holds 1999 + 1 = 2000 and is accepted.
    std::string big = "[";
    for (int k = 0; k < 2001; ++k) big += "1,";
    big += "1]";
    EXPECT_FALSE(parse_number_list(big).has_value());
    big = "[";
    for (int k = 0; k < 1999; ++k) big += "1,";
    big += "1]";
    EXPECT_TRUE(parse_number_list(big).has_value());
}

TEST(ReadBracketList, ReadsFromAPositionAndStopsAtDepthFour) {
    const std::u32string text = U"x[1, [2]] tail";
    // The position is both input and output: it starts on the opening bracket at index 1 and ends
    // at 9, one past the closing bracket at index 8. It counts code points, since the text is
    // UTF-32.
    std::size_t position = 1;
    auto list = read_bracket_list(text, position, 0);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(write_json(*list), "[1,[2]]");
    EXPECT_EQ(position, 9u);
    // The successful call moved the position, so it is set anew before each further call. Index 0
    // holds "x", and the reader does not search ahead for a bracket.
    position = 0;
    EXPECT_FALSE(read_bracket_list(text, position, 0).has_value());
    // Five levels, one more than the depth in the test's name, counted from the 0 passed as the
    // third argument.
    const std::u32string deep = U"[[[[[1]]]]]";
    position = 0;
    EXPECT_FALSE(read_bracket_list(deep, position, 0).has_value());
    const std::u32string open = U"[1, 2";
    position = 0;
    EXPECT_FALSE(read_bracket_list(open, position, 0).has_value());
    // 1e999 overflows a double and is refused here, unlike the 1e400 that parse_number_list keeps
    // as written.
    const std::u32string inf = U"[1e999]";
    position = 0;
    EXPECT_FALSE(read_bracket_list(inf, position, 0).has_value());
}

}  // namespace
}  // namespace vel

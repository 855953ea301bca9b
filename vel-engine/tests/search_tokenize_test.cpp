// The question tokenizer: fold, scan rules, caps.
#include "search/search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vel {
namespace {

// "kind:text" per token, joined by "|", e.g. "0:a|1:3|0:kg".
std::string shape(std::string_view text) {
    std::string out;
    for (const QuestionToken& t : tokenize_question(text)) {
        if (!out.empty()) out += "|";
        out += std::to_string(t.kind) + ":" + t.text;
    }
    return out;
}

TEST(Tokenize, CutsTextIntoWordsNumbersListsAndSymbols) {
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"A 3 kg object", "0:A|1:3|0:kg|0:object"},
        {"m = 0.03, d = 7.68 pc", "0:m|3:=|1:0.03|3:,|0:d|3:=|1:7.68|0:pc"},
        {"\u22125", "1:-5"},
        {"x \u2264 3", "0:x|3:<|3:=|1:3"},
        {"(1, 2, 3)", "2:(1, 2, 3)"},
        {"(1,2)", "2:(1, 2)"},
        {"(1,2.5 , 3e2)", "2:(1, 2.5, 3e2)"},
        {"(5)", "3:(|1:5|3:)"},
        {"(a, b)", "3:(|0:a|3:,|0:b|3:)"},
        {"((1, 2))", "3:(|2:(1, 2)|3:)"},
        {"(1, 2 (3))", "3:(|1:1|3:,|1:2|3:(|1:3|3:)|3:)"},
        {"(1, , 2)", "3:(|1:1|3:,|3:,|1:2|3:)"},
        {"[1, [2, 3]]", "2:[1, [2, 3]]"},
        {"[1, 2", "3:[|1:1|3:,|1:2"},
        {".5", "1:.5"},
        {"+.5", "1:+.5"},
        {"x-2", "0:x|3:-|1:2"},
        {"5-3", "1:5|3:-|1:3"},
        {"x = -2", "0:x|3:=|1:-2"},
        {"(-2", "3:(|1:-2"},
        {"a=-2", "0:a|3:=|1:-2"},
        {"5.", "1:5|3:."},
        {"2e3 kg", "1:2e3|0:kg"},
        {"2e3kg", "1:2|0:e3kg"},
        {"1.2.3", "1:1.2|1:.3"},
        {"Earth's x-ray H2O m\u00b2", "0:Earth's|0:x-ray|0:H2O|0:m\u00b2"},
        {"dogs' x-", "0:dogs|3:'|0:x|3:-"},
        {"\u201cfast\u201d \u00b7 \u00b2", "3:\"|0:fast|3:\"|3:*|3:\u00b2"},
        {"_a1 20\u00b0C 12%", "0:_a1|1:20|3:\u00b0|0:C|1:12|3:%"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.text), c.tokens) << c.text;
}

// A power of ten, alone or times a decimal, is one number token whose value is the
// decimal it writes (no part of it is a value of its own); other powers stay apart.
TEST(Tokenize, PowersOfTenAreOneNumber) {
    struct Case {
        const char* text;
        const char* tokens;
        double number;  // of the first number token
    };
    const Case cases[] = {
        {"ratio of 10^4", "0:ratio|0:of|1:10^4", 1e4},
        {"z = 10^-1", "0:z|3:=|1:10^-1", 0.1},
        {"M = 2 x 10^30 kg", "0:M|3:=|1:2 x 10^30|0:kg", 2e30},
        {"2\u00d710^30 kg", "1:2*10^30|0:kg", 2e30},
        {"1.5 \u00b7 10^-3", "1:1.5 * 10^-3", 1.5e-3},
        {"3.76*10^-6 m", "1:3.76*10^-6|0:m", 3.76e-6},
        {"-10^2", "1:-10^2", -100.0},
        {"10^6Msun", "1:10^6|0:Msun", 1e6},
        {"2^10", "1:2|3:^|1:10", 2.0},
        {"10^2.5", "1:10|3:^|1:2.5", 10.0},
        {"2 x 10", "1:2|0:x|1:10", 2.0},
        {"2e3 x 10^2", "1:2e3|0:x|1:10^2", 2000.0},
        {"10^400", "1:10^400", INFINITY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(c.text), c.tokens) << c.text;
        for (const QuestionToken& t : tokenize_question(c.text))
            if (t.kind == 1) {
                EXPECT_EQ(t.number, c.number) << c.text;
                break;
            }
    }
    // Characters that show nothing are read as nothing: a byte-order mark amid a power, a zero-width
    // space before a word.
    EXPECT_EQ(shape("L = 3.2 \u00d7 10\u00b2\ufeff\u2077 W"), "0:L|3:=|1:3.2 * 10^27|0:W");
    EXPECT_EQ(shape("\ufeffL = 2\u200b0 K"), "0:L|3:=|1:20|0:K");
    // A long decimal before its power is one number too, however many digits it writes.
    const std::string longer = "0." + std::string(300, '0') + "1";
    EXPECT_EQ(shape(longer + " x 10^-17 kg"), "1:" + longer + " x 10^-17|0:kg");
}

TEST(Tokenize, FieldsOfEachToken) {
    auto t = tokenize_question("A 3 kg, x \u2264 3 \u03a3\u039f\u03a3 1e400 -0");
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[0].lower, "a");
    EXPECT_EQ(t[0].text, "A");
    EXPECT_TRUE(std::isnan(t[0].number));
    EXPECT_EQ(t[1].number, 3.0);
    EXPECT_EQ(t[1].spaced, 1);
    EXPECT_EQ(t[3].text, ",");
    EXPECT_EQ(t[3].spaced, 0);
    EXPECT_EQ(t[6].text, "=");
    EXPECT_EQ(t[6].spaced, 0);  // "<=" from one character: the "=" follows "<" directly
    EXPECT_EQ(t[8].lower, "\u03c3\u03bf\u03c2");  // final sigma
    EXPECT_TRUE(std::isinf(t[9].number));
    EXPECT_EQ(t[10].number, 0.0);
    EXPECT_TRUE(std::signbit(t[10].number));
    for (const auto& token : t)
        if (token.kind != token_number) EXPECT_TRUE(std::isnan(token.number)) << token.text;

    auto earth = tokenize_question("Earth's");
    ASSERT_EQ(earth.size(), 1u);
    EXPECT_EQ(earth[0].lower, "earth's");
    EXPECT_EQ(earth[0].kind, token_word);

    auto lists = tokenize_question("[A, B] (1, 2)");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].lower, "[a, b]");
    EXPECT_EQ(lists[1].kind, token_list);
    EXPECT_TRUE(std::isnan(lists[1].number));
    EXPECT_EQ(tokenize_question("+.5")[0].number, 0.5);
}

TEST(Tokenize, CapsCharactersAndTokens) {
    // 2100 characters: the 2001st starts a word that must not appear.
    std::string text(1999, ' ');
    text += "ab";
    text += std::string(99, 'z');
    auto t = tokenize_question(text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "a");

    std::string words;
    for (int k = 0; k < 500; ++k) words += "w ";
    EXPECT_EQ(tokenize_question(words).size(), 400u);

    // The cap counts characters, not bytes: 2000 two-byte letters are all read.
    std::string greek;
    for (int k = 0; k < 2100; ++k) greek += "\u03b1";
    auto g = tokenize_question(greek);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].text.size(), 4000u);
}

TEST(Tokenize, MalformedUtf8ReadsAsReplacementCharacter) {
    auto t = tokenize_question(std::string("ab\xff" "cd \xe2\x82 5 \xed\xa0\x80"));
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0].text, "ab");
    EXPECT_EQ(t[1].text, "\ufffd");
    // Every text is well-formed UTF-8 again: the JSON reader accepts it as a string.
    for (const auto& token : t) EXPECT_TRUE(parse_json("\"" + token.text + "\"").has_value()) << token.text;
}

TEST(Tokenize, HostileBracketsStayBounded) {
    // Unclosed brackets and parentheses everywhere: each is a symbol, nothing hangs.
    EXPECT_EQ(tokenize_question(std::string(3000, '[')).size(), 400u);
    EXPECT_EQ(tokenize_question(std::string(3000, '(')).size(), 400u);
    std::string many = "(";
    for (int k = 0; k < 2100; ++k) many += "1,";
    many += "1)";
    // 2101 pieces exceed the list cap, so the "(" is a symbol.
    EXPECT_EQ(tokenize_question(many)[0].kind, token_symbol);
}

}  // namespace
}  // namespace vel

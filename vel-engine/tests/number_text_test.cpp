#include "num/num.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vel {
namespace {

TEST(FormatGeneral, Table) {
    struct Case {
        double x;
        unsigned digits;
        const char* text;
    } cases[] = {
        {0.0, 6, "0"},
        {-0.0, 6, "-0"},
        {1.0, 6, "1"},
        {123.0, 3, "123"},
        {125.0, 2, "1.2e+02"},
        {999.5, 3, "1e+03"},
        {0.0001, 6, "0.0001"},
        {1.25e-5, 6, "1.25e-05"},
        {3.14159265358979, 6, "3.14159"},
        {299792458.0, 6, "2.99792e+08"},
        {6.02214076e23, 4, "6.022e+23"},
        {1e100, 6, "1e+100"},
        {1.5e-300, 4, "1.5e-300"},
        {9.96, 2, "10"},
        {100.0, 3, "100"},
        {0.5, 0, "0.5"},
        {-2.5, 1, "-2"},
        {0.1, 17, "0.10000000000000001"},
        {1e16, 17, "10000000000000000"},
        // ties to even on the exact binary value
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 1, "2"},
        {0.35, 1, "0.3"},
        {0.25, 1, "0.2"},
        // boundaries of the positional form
        {1234.0, 3, "1.23e+03"},
        {0.00001, 6, "1e-05"},
        {0.0, 0, "0"},
        {5e-324, 6, "4.94066e-324"},
        {1.7976931348623157e308, 17, "1.7976931348623157e+308"},
        {-123456.0, 6, "-123456"},
        {0.00012345, 3, "0.000123"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_general(c.x, c.digits), c.text) << c.x << " @" << c.digits;
}

TEST(FormatGeneral, NonFiniteValues) {
    EXPECT_EQ(format_general(std::numeric_limits<double>::quiet_NaN(), 6), "nan");
    EXPECT_EQ(format_general(-std::numeric_limits<double>::quiet_NaN(), 6), "nan");
    EXPECT_EQ(format_general(std::numeric_limits<double>::infinity(), 6), "inf");
    EXPECT_EQ(format_general(-std::numeric_limits<double>::infinity(), 6), "-inf");
}

TEST(FormatGeneral, LargeDigitCounts) {
    // 0.1 holds 55 significant digits exactly; beyond that the text stops, never pads.
    EXPECT_EQ(format_general(0.1, 65536), "0.1000000000000000055511151231257827021181583404541015625");
    std::string tiny = format_general(5e-324, 65536);
    EXPECT_EQ(tiny.substr(0, 12), "4.9406564584");
    EXPECT_EQ(tiny.substr(tiny.size() - 5), "e-324");
    EXPECT_EQ(format_general(1e300, 65536).size(), format_general(1e300, 1000).size());
    EXPECT_EQ(format_general(2.0, 4000000000u), "2");  // a count beyond the range does not size a buffer
}

TEST(ParseNumberText, Accepts) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  -2.5e3 ", -2500.0}, {"1_0.25", 10.25}, {"1_000", 1000.0}, {"1.", 1.0},
        {".5", 0.5},           {"1e5", 1e5},      {"2.5E-3", 2.5e-3}, {"+7", 7.0},
        {"0.1", 0.1},          {"007", 7.0},      {"1e400", INFINITY}, {"-1e-400", -0.0},
        {"\xC2\xA0" "3\xE2\x80\x83", 3.0},  // no-break space, em space
        {"9007199254740993", 9007199254740992.0},
    };
    for (const auto& c : cases) {
        auto v = parse_number_text(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
        EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.text;
    }
}

TEST(ParseNumberText, SpecialWords) {
    EXPECT_EQ(parse_number_text("+INF"), INFINITY);
    EXPECT_EQ(parse_number_text("-Infinity"), -INFINITY);
    EXPECT_TRUE(std::isnan(*parse_number_text("NaN")));
    EXPECT_TRUE(std::isnan(*parse_number_text("-nan")));
}

TEST(ParseNumberText, Refuses) {
    for (const char* text : {"", "   ", "0x10", "1,000", "1__0", "_1", "1_", "1_.5", "--5", "+-5", "e5", "1e",
                             ".", "1.2.3", "1e5.5", "infinit", "nan1", "1 2", "١", "- 5", "5-", "1e+",
                             // The script's float() reads with it and, as CPython's, takes no
                             // typographic minus: the compute entry reads those before it.
                             "\u22125", "\u20135", "\u20145", "1e\u22125"})
        EXPECT_EQ(parse_number_text(text), std::nullopt) << text;
}

// The number at the start of a quantity: its decimal text, its correctly rounded value and
// what it takes of the text. Values are the doubles Python's float() gives for the decimal.
TEST(ReadLeadingNumber, DecimalsAndPowersOfTen) {
    struct Case {
        const char* text;
        const char* decimal;  // "none" when no number starts the text
        double value;
        std::size_t length;
    } cases[] = {
        {"5 km", "5", 5.0, 1},
        {"-3.76 um", "-3.76", -3.76, 5},
        {"+.5", ".5", 0.5, 3},
        {"5.", "5.", 5.0, 2},
        {"2.5e3m/s", "2.5e3", 2500.0, 5},
        {"1e", "1", 1.0, 1},
        {"10^6 Msun", "1e6", 1e6, 4},
        {"10^-1", "1e-1", 0.1, 5},
        {"10^+3", "1e3", 1000.0, 5},
        {"-10^2", "-1e2", -100.0, 5},
        {"2 x 10^30 kg", "2e30", 2e30, 9},
        {"2x10^30", "2e30", 2e30, 7},
        {"2 \u00d7 10^30", "2e30", 2e30, 10},
        {"1.5\u00b710^-3", "1.5e-3", 1.5e-3, 10},
        {"1.5 \u22c5 10^-3", "1.5e-3", 1.5e-3, 13},
        {"3.76*10^-6", "3.76e-6", 3.76e-6, 10},
        // Not powers of ten: the number stops before them.
        {"10^2.5", "10", 10.0, 2},
        {"2^10", "2", 2.0, 1},
        {"2 x 10", "2", 2.0, 1},
        {"2e3 x 10^2", "2e3", 2000.0, 3},
        {"2 x 10^", "2", 2.0, 1},
        // Beyond the doubles.
        {"10^400", "1e400", INFINITY, 6},
        {"10^-400", "1e-400", 0.0, 7},
        {"2 x 10^99999999999999999999", "2e99999999999999999999", INFINITY, 27},
        {"km", "none", 0.0, 0},
        {"-", "none", 0.0, 0},
        {".e5", "none", 0.0, 0},
        // A sign pasted as a typographic minus (three bytes each) is read as "-".
        {"\u22123.76 um", "-3.76", -3.76, 7},
        {"\u20132.5e\u20143m", "-2.5e-3", -2.5e-3, 11},
        {"1E\u22125", "1E-5", 1e-5, 6},
        {"\u201410^\u22121", "-1e-1", -0.1, 10},
        {"2 x 10^\u201330 kg", "2e-30", 2e-30, 12},
        {"+\u22125", "none", 0.0, 0},
        {"\u2212", "none", 0.0, 0},
        {"\u2012 5", "none", 0.0, 0},  // a figure dash is no minus
        {"5\u2013", "5", 5.0, 1},
    };
    for (const auto& c : cases) {
        auto r = read_leading_number(c.text);
        if (std::string_view(c.decimal) == "none") {
            EXPECT_FALSE(r.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.text;
        EXPECT_EQ(r->decimal, c.decimal) << c.text;
        EXPECT_EQ(r->value, c.value) << c.text;
        EXPECT_EQ(r->length, c.length) << c.text;
    }
}

}  // namespace
}  // namespace vel

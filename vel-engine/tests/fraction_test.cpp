// Fraction(x), Fraction(n, d) and the reading of fraction text.
//
// Where this runtime reads fraction text differently from CPython 3.11, on purpose:
// | text          | CPython          | here            | why                                      |
// |---------------|------------------|-----------------|------------------------------------------|
// | '1_000'       | 1000             | invalid literal | fraction text is plain ASCII digits, as  |
// | Arabic digits | accepted (\d)    | invalid literal | the typed-math reader that shares it     |
// |               |                  |                 | expects of a number literal              |
// | '1e100001'    | 10**100001       | Unsupported     | the power of ten is bounded: no text can |
// |               |                  |                 | ask for gigabytes of digits              |
// | '3/0'         | "Fraction(3, 0)" | ZeroDivision    | ZeroDivision carries no text here        |
#include "lib/lib.hpp"

#include "runtime_values.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vel {
namespace {

using namespace test;

const std::string beyond_exponent = "a decimal exponent beyond 100000";

Rational ratio(const char* num, const char* den) { return new_ratio(mpz_class(num), mpz_class(den)); }

std::string invalid(const std::string& repr) { return "Invalid literal for Fraction: " + repr; }

// ---- parse_fraction: accepted texts ---------------------------------------------------------

TEST(ParseFraction, AcceptsTheSlashAndDecimalForms) {
    struct Case {
        std::string text;
        const char* num;
        const char* den;
    };
    const Case cases[] = {
        {"3/4", "3", "4"},
        {" -6/8 ", "-3", "4"},
        {"+1/3", "1", "3"},
        {"0/5", "0", "1"},
        {"-0/5", "0", "1"},
        {"013/02", "13", "2"},
        {" \n  +3/2", "3", "2"},
        {"-3/2  ", "-3", "2"},
        {"1.25", "5", "4"},
        {"-.5", "-1", "2"},
        {"5.", "5", "1"},
        {"5", "5", "1"},
        {"1e3", "1000", "1"},
        {"2.5E-3", "1", "400"},
        {"1E+06", "1000000", "1"},
        {"-1.23e4", "-12300", "1"},
        {"32.e-5", "1", "3125"},
        {" .0e+0\t", "0", "1"},
        {"-0.000e0", "0", "1"},
        {"0001.0100", "101", "100"},
        {"1e-0", "1", "1"},
        // The digits are exact however many there are.
        {"123456789012345678901234567890/10", "12345678901234567890123456789", "1"},
        {"0.1234567890123456789", "1234567890123456789", "10000000000000000000"},
        // Unicode white space around the number goes, as str.strip() would have it.
        {"\u00a03/4\u3000", "3", "4"},
        {"\u2028-1.5\u0085", "-3", "2"},
    };
    for (const Case& c : cases) {
        auto q = parse_fraction(c.text);
        ASSERT_TRUE(q) << repr_str(c.text) << ": " << q.error().diagnostic();
        EXPECT_EQ(*q, ratio(c.num, c.den)) << repr_str(c.text);
    }
}

// ---- parse_fraction: refused texts ------------------------------------------------------

TEST(ParseFraction, RefusesTextOutsideTheGrammarQuotingTheWholeText) {
    const std::string cases[] = {
        // slash form: digits on both sides and nothing else
        "1/-2", "1 / 2", "3 /2", "3/+2", "1.5/2", "3/7.2", "/2", "1/", "3/", "1/2/3", "/", "+ 3/2", "- 1",
        // decimal form
        ".", "", "   ", "+", "-", "e5", ".e5", "1e", "1e+", "1e-", "1e+-2", "1.2.3", "1..2", "1e2.5",
        "1e2e3", "3a2", "0x10", "1,5", "1_000", "1/1_0", "1._111", "inf", "nan", "-infinity", "++1", "+-1",
        "1 2", "\u0661", "1\u200b",  // Arabic-Indic one; a zero-width space, which is no white space
        // an exponent that does not fit in 64 bits is no exponent
        "1e99999999999999999999", "1e9223372036854775808", "1e-9223372036854775809",
    };
    for (const std::string& text : cases)
        EXPECT_TRUE(is_error(parse_fraction(text), ErrorKind::Value, invalid(repr_str(text)))) << repr_str(text);

    // The message shows the text as given, white space and quotes included.
    EXPECT_TRUE(is_error(parse_fraction("  x "), ErrorKind::Value, "Invalid literal for Fraction: '  x '"));
    EXPECT_TRUE(is_error(parse_fraction("it's"), ErrorKind::Value, "Invalid literal for Fraction: \"it's\""));
    EXPECT_TRUE(is_error(parse_fraction("a\tb"), ErrorKind::Value, "Invalid literal for Fraction: 'a\\tb'"));
}

TEST(ParseFraction, ZeroDenominatorIsZeroDivision) {
    for (const char* text : {"1/0", "-3/000", "0/0"})
        EXPECT_TRUE(is_error(parse_fraction(text), ErrorKind::ZeroDivision)) << text;
    // The grammar is checked first: a bad numerator over zero is an invalid literal.
    EXPECT_TRUE(is_error(parse_fraction("x/0"), ErrorKind::Value, invalid("'x/0'")));
}

// The effective power of ten (exponent minus fraction digits) is bounded at 100000 both
// ways, whatever the digits' value, and the bound is checked before any power is made.
TEST(ParseFraction, DecimalExponentIsBoundedAt100000) {
    auto q = parse_fraction("1e100000");
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, Rational(mpz_pow(10, 100000)));
    q = parse_fraction("1.5e-99999");  // p = -100000
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, new_ratio(15, mpz_pow(10, 100000)));
    q = parse_fraction("0.00001e100005");  // p = 100000 through the fraction digits
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, Rational(mpz_pow(10, 100000)));

    const std::string zeros(100001, '0');
    const std::string refused[] = {
        "1e100001", "1.5e-100000", "-1e-100001", "0e100001", "0." + zeros, "1." + zeros + "e-0",
        // exponents at the ends of 64 bits: the difference must not wrap around
        "1e9223372036854775807", "1e-9223372036854775808", "1.5e-9223372036854775808",
        "0.1e9223372036854775807",
    };
    for (const std::string& text : refused)
        EXPECT_TRUE(is_error(parse_fraction(text), ErrorKind::Unsupported, beyond_exponent)) << text.substr(0, 40);
    // A huge power the digits would cancel is refused as well: the bound is on p alone.
    EXPECT_TRUE(is_error(parse_fraction("1" + zeros + "e-100001"), ErrorKind::Unsupported, beyond_exponent));
}

// ---- make_fraction ----------------------------------------------------------------------

TEST(MakeFraction, OneArgumentByKind) {
    struct Case {
        PyValue x;
        const char* num;
        const char* den;
    };
    const Case cases[] = {
        {F(1.5), "3", "2"},
        {F(0.1), "3602879701896397", "36028797018963968"},
        {F(-0.0), "0", "1"},
        {F(3.2), "3602879701896397", "1125899906842624"},
        {F(1e23), "99999999999999991611392", "1"},
        {F(0x1p-1022), "1", "44942328371557897693232629769725618340449424473557664318357520289433168951375240783177119330601884005280028469967848339414697442203604155623211857659868531094441973356216371319075554900311523529863270738021251442209537670585615720368478277635206809290837627671146574559986811484619929076208839082406056034304"},
        {S("7/3"), "7", "3"},
        {S(" -2.5e-1 "), "-1", "4"},
        {B(true), "1", "1"},
        {B(false), "0", "1"},
        {I(-7), "-7", "1"},
        {I(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "1"},
        {N("100000000000000000000000"), "100000000000000000000000", "1"},
        {Q(7, 3), "7", "3"},
    };
    for (const Case& c : cases) {
        const PyValue args[] = {c.x};
        auto r = make_fraction(args);
        ASSERT_TRUE(r) << repr_value(c.x) << ": " << r.error().diagnostic();
        ASSERT_TRUE(r->is(Tag::Fraction)) << repr_value(c.x);
        EXPECT_EQ(r->as_fraction(), ratio(c.num, c.den)) << repr_value(c.x);
    }
}

TEST(MakeFraction, TwoArgumentsAreTheExactQuotient) {
    struct Case {
        PyValue n, d;
        const char* num;
        const char* den;
    };
    const Case cases[] = {
        {I(3), I(6), "1", "2"},
        {I(1), I(-2), "-1", "2"},
        {I(-2), I(-2), "1", "1"},
        {I(0), I(-5), "0", "1"},
        {Q(1, 2), I(3), "1", "6"},
        {Q(3, 7), I(11), "3", "77"},
        {I(2), Q(-10, 9), "-9", "5"},
        {Q(22, 7), Q(355, 113), "2486", "2485"},
        {B(true), B(true), "1", "1"},
        {N("200000000000000000000"), I(8), "25000000000000000000", "1"},
    };
    for (const Case& c : cases) {
        const PyValue args[] = {c.n, c.d};
        auto r = make_fraction(args);
        ASSERT_TRUE(r) << repr_value(c.n) << ", " << repr_value(c.d) << ": " << r.error().diagnostic();
        EXPECT_EQ(r->as_fraction(), ratio(c.num, c.den)) << repr_value(c.n) << ", " << repr_value(c.d);
        // The value stays a Fraction even when it is whole.
        EXPECT_TRUE(r->is(Tag::Fraction));
    }
}

TEST(MakeFraction, Errors) {
    const std::string not_rational = "argument should be a string or a Rational instance";
    const std::string bad_operand = "unsupported operand for Fraction";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<PyValue> args;
        ErrorKind kind;
        std::string message;
    };
    const Case cases[] = {
        {{C(2, 0)}, ErrorKind::Type, not_rational},
        {{C(1.5, 3)}, ErrorKind::Type, not_rational},
        {{None()}, ErrorKind::Type, not_rational},
        {{test::L({I(1)})}, ErrorKind::Type, not_rational},
        {{F(nan)}, ErrorKind::Value, "cannot convert NaN to integer ratio"},
        {{F(inf)}, ErrorKind::Overflow, ""},
        {{F(-inf)}, ErrorKind::Overflow, ""},
        {{S("1/0")}, ErrorKind::ZeroDivision, ""},
        {{S("abc")}, ErrorKind::Value, invalid("'abc'")},
        {{S("1e100001")}, ErrorKind::Unsupported, beyond_exponent},
        {{I(1), I(0)}, ErrorKind::ZeroDivision, ""},
        {{Q(1, 2), B(false)}, ErrorKind::ZeroDivision, ""},
        {{F(1.5), I(2)}, ErrorKind::Type, bad_operand},
        {{I(3), F(2.0)}, ErrorKind::Type, bad_operand},
        {{S("3/2"), I(3)}, ErrorKind::Type, bad_operand},
        {{I(3), C(0, 1)}, ErrorKind::Type, bad_operand},
        // the operand check comes before the zero check
        {{F(1.0), I(0)}, ErrorKind::Type, bad_operand},
    };
    for (const Case& c : cases) {
        auto r = make_fraction(c.args);
        EXPECT_TRUE(is_error(r, c.kind, c.message)) << repr_value(c.args[0]) << " -> " << outcome(r);
    }
}

TEST(MakeFraction, ArgumentCountsOtherThanOneOrTwo) {
    // Fraction() is zero, as in Python; a third argument is never read.
    auto zero = make_fraction({});
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->as_fraction(), Rational(0));
    const PyValue three[] = {I(6), I(4), S("not read")};
    auto r = make_fraction(three);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_fraction(), Rational(6));
}

// What the procedures do with a fraction once it is made: exact arithmetic and its text.
TEST(MakeFraction, ParsedFractionsWorkInArithmetic) {
    const PyValue text[] = {S("1/3")};
    auto third = make_fraction(text);
    ASSERT_TRUE(third);
    auto sum = op_add(*third, I(1));
    ASSERT_TRUE(sum) << sum.error().diagnostic();
    EXPECT_EQ(display_value(*sum), "4/3");
    EXPECT_EQ(repr_value(*sum), "Fraction(4, 3)");
}

}  // namespace
}  // namespace vel

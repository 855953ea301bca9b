/*
 * Checks JSON text going in through `parse_json` and out through `write_json`, and the conversions
 * between number texts and C++ numbers. The reading tests go through two helpers, one for text
 * that must parse and one for text that must be refused, or take the parsed value apart directly.
 * Numbers stay as text inside a parsed value, so conversion to double or 64-bit integers is tested
 * separately, on plain strings. The tests share no state and can run in any order.
 */
#include "json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vel {
namespace {

// A refused text records a non-fatal failure with the parser's message and yields an empty string,
// so the error is never dereferenced as a value and the caller's remaining checks still run.
std::string round_trip(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v.has_value()) << text << ": " << (v ? "" : v.error().message());
    return v ? write_json(*v) : std::string();
}

// The mirror of `round_trip`: text that parses unexpectedly yields an empty string, which matches
// none of the expected messages, so the caller's comparison fails too.
std::string fault(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_FALSE(v.has_value()) << text;
    return v ? std::string() : v.error().message();
}

TEST(JsonReadWrite, KeepsOrderDuplicatesAndNumberTexts) {
    EXPECT_EQ(round_trip(R"({"z":1,"a":2,"z":3})"), R"({"z":1,"a":2,"z":3})");
    // 1e400 is beyond the double range and the 30-digit integer beyond 64 bits; both survive only
    // because the text is kept and no conversion happens. The spaces after the commas are dropped.
    EXPECT_EQ(round_trip("[1, 1.0, 1e400, -0, 0.5E-3, 123456789012345678901234567890]"),
              "[1,1.0,1e400,-0,0.5E-3,123456789012345678901234567890]");
    EXPECT_EQ(round_trip(" \t\r\n{ \"a\" : [ true , false , null ] , \"b\" : { } , \"c\" : [ ] } \n"),
              R"({"a":[true,false,null],"b":{},"c":[]})");

    auto v = parse_json(R"({"k":1,"k":2})");
    // ASSERT rather than EXPECT: the lines below dereference `v`, so the test must stop here if
    // parsing failed.
    ASSERT_TRUE(v);
    ASSERT_EQ(v->members().size(), 2u);
    EXPECT_EQ(v->find("k")->number_text(), "1");  // lookup finds the first of duplicates
    EXPECT_EQ(v->find("missing"), nullptr);
}

TEST(JsonReadWrite, StringsAreUnescapedAndEscapedMinimally) {
    auto v = parse_json(R"("a\"b\\c\/d\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude00\u0000")");
    ASSERT_TRUE(v);
    static constexpr char expected[] = "a\"b\\c/d\b\f\n\r\tA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(v->as_string(), std::string(expected, sizeof expected));  // the final NUL is the \u0000
    // Only quotation mark, backslash and control characters are escaped; "/" and non-ASCII stay.
    EXPECT_EQ(write_json(*v), std::string("\"a\\\"b\\\\c/d\\b\\f\\n\\r\\tA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\u0000\""));
    // 0x1F is the last control character that must be escaped; 0x7F lies outside that range and is
    // written raw.
    EXPECT_EQ(write_json(Json::string("\x1f\x7f")), "\"\\u001f\x7f\"");
}

TEST(JsonReadWrite, ValuesReadAsTheirTypes) {
    auto v = parse_json(R"([null,true,false,"s",-12,{"a":[]}])");
    ASSERT_TRUE(v);
    const auto& it = v->items();
    EXPECT_TRUE(it[0].is_null());
    EXPECT_TRUE(it[1].as_bool());
    EXPECT_FALSE(it[2].as_bool());
    EXPECT_EQ(it[3].as_string(), "s");
    EXPECT_EQ(it[4].number_text(), "-12");
    EXPECT_TRUE(it[5].find("a")->is_array());
    // Writing and reading again must give an equal value, nested containers included.
    EXPECT_EQ(*v, *parse_json(write_json(*v)));
}

// Fault descriptions carry the line and the column where the fault was found. The texts
// and positions were checked against serde_json 1.0.87 (the JSON reader many tools share);
// where this reader differs, it does so on purpose:
//   - columns count characters, serde_json counts bytes ({"éé":1 x} is column 9, not 11);
//   - duplicate member names are all kept in order, serde_json keeps the last value;
//   - number texts stay verbatim ("-0" stays "-0"; serde_json writes 0).
TEST(JsonFaults, DescribeTheFaultAndWhereItIs) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"{}x", "trailing characters at line 1 column 3"},
        {"{}\f", "trailing characters at line 1 column 3"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\u00\"", "EOF while parsing a string at line 1 column 6"},
        {"\"\\", "EOF while parsing a string at line 1 column 2"},
        {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"x", "expected value at line 1 column 1"},
        {"]", "expected value at line 1 column 1"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"+1", "expected value at line 1 column 1"},
        {"[\n  1,\n  x]", "expected value at line 3 column 3"},
        {"{\"\xc3\xa9\xc3\xa9\":1 x}", "expected `,` or `}` at line 1 column 9"},
    };
    // Input that ends early reports the last column read ("[1" gives 2), while other faults point
    // at the offending character ("[1 2]" gives 4). The texts are C strings, so a case holding a
    // NUL byte would be cut short there.
    for (const auto& c : cases) EXPECT_EQ(fault(c.text), c.message) << c.text;
}

TEST(JsonFaults, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string deep(100000, '[');
    // The 128th bracket is the one refused, so the parser stops there and never descends through
    // the other 99,872.
    EXPECT_EQ(fault(deep), "recursion limit exceeded at line 1 column 128");
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    // Each level takes five characters, so the 128th brace is at 127 * 5 + 1 = 636.
    EXPECT_EQ(fault(objects), "recursion limit exceeded at line 1 column 636");

    // Nesting exactly at the limit must still be accepted.
    std::string ok = std::string(json_max_depth, '[') + std::string(json_max_depth, ']');
    EXPECT_EQ(round_trip(ok), ok);
}

TEST(JsonNumbers, WriterUsesShortestRoundTripText) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},       {-0.0, "-0.0"},        {1.0, "1.0"},           {-2.5, "-2.5"},
        {0.1, "0.1"},       {1e15, "1000000000000000.0"}, {1e16, "1e16"},  {1.5e16, "1.5e16"},
        {123.456, "123.456"}, {1e-5, "0.00001"},   {1.5e-5, "0.000015"},  {1e-6, "1e-6"},
        {2.5e-7, "2.5e-7"}, {1.7976931348623157e308, "1.7976931348623157e308"},
        {5e-324, "5e-324"}, {0.30000000000000004, "0.30000000000000004"},
    };
    // The cases bracket the change of notation: 1e15 and 1e-5 are written out in full, 1e16 and
    // 1e-6 with an exponent. Whole values keep ".0" and negative zero keeps its sign.
    for (const auto& c : cases) EXPECT_EQ(json_number_text(c.x), c.text) << c.x;
    // JSON has no text for infinity or NaN, so both become null.
    EXPECT_TRUE(Json::number(std::numeric_limits<double>::infinity()).is_null());
    EXPECT_TRUE(Json::number(std::nan("")).is_null());
    // An integer is written without the ".0" that a double would get.
    EXPECT_EQ(write_json(Json::number(std::int64_t{-7})), "-7");
}

TEST(JsonNumbers, ReadingsOfANumberText) {
    EXPECT_EQ(json_number_f64("1e3"), 1000.0);
    EXPECT_EQ(json_number_f64("1e400"), std::nullopt);  // only finite values read
    // Underflow is not a failure: it reads as zero, unlike the overflow above.
    EXPECT_EQ(json_number_f64("1e-400"), 0.0);
    EXPECT_EQ(json_number_f64("0.1"), 0.1);
    EXPECT_EQ(json_number_i64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(json_number_i64("9223372036854775808"), std::nullopt);
    // These readers accept a leading plus, although `parse_json` refuses "+1".
    EXPECT_EQ(json_number_i64("+5"), 5);
    // A fraction part rules out an integer reading even when the value is whole.
    EXPECT_EQ(json_number_i64("1.0"), std::nullopt);
    EXPECT_EQ(json_number_u64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(json_number_u64("-1"), std::nullopt);
    EXPECT_EQ(json_number_u64("+1"), 1u);
}

TEST(JsonNumbers, DecimalOutOfRangeRoundsToZeroOrInfinity) {
    // Unlike `json_number_f64`, which gives no value here, overflow yields a signed infinity.
    EXPECT_EQ(decimal_to_f64("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimal_to_f64("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimal_to_f64("0.000001e-400"), 0.0);
    // This is 1e-324, less than half the smallest subnormal (about 4.9e-324), so it rounds to
    // zero.
    EXPECT_EQ(decimal_to_f64("1000e-327"), 0.0);
    // The range is judged on the whole value, not the written exponent: 0.01e310 is 1e308, which
    // is finite.
    EXPECT_EQ(decimal_to_f64("0.01e310"), 1e308);
    EXPECT_EQ(decimal_to_f64("100e306"), 1e308);
    // The exponent itself does not fit in 64 bits, yet the result must still be infinity.
    EXPECT_EQ(decimal_to_f64("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decimal_to_f64("5e-324"), 5e-324);
    EXPECT_EQ(decimal_to_f64("abc"), std::nullopt);
    // Negative zero compares equal to 0.0, so only the sign bit can show that the sign survived
    // underflow.
    EXPECT_TRUE(std::signbit(*decimal_to_f64("-1e-999")));
}

}  // namespace
}  // namespace vel

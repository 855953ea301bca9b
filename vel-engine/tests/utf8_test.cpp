// The one UTF-8 codec and every place that reads text by character: the same malformed
// text gives the same characters to each of them, as CPython's decode(errors="replace")
// reads it.
#include "json/utf8.hpp"

#include "engine/units.hpp"
#include "json/json.hpp"
#include "lib/lib.hpp"
#include "lib/re.hpp"
#include "num/num.hpp"
#include "runtime_values.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel {
namespace {

using namespace vel::test;

// A cut-off three-byte sequence, a byte that never starts one, an overlong form, a cut-off
// four-byte sequence and an encoded surrogate, among ASCII letters.
const std::string malformed = "a\xE2\x82" "b\xFF\xC0\xAF" "c\xF0\x9F\x98 \xED\xA0\x80" "d";

// b"a\xe2\x82b\xff\xc0\xafc\xf0\x9f\x98 \xed\xa0\x80d".decode("utf-8", "replace") in CPython
// 3.11: each maximal ill-formed subpart is one U+FFFD.
const std::u32string as_cpython_reads_it = U"a\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD \uFFFD\uFFFD\uFFFDd";

TEST(Utf8, MalformedPartsReadAsOneReplacementCharacterEach) {
    EXPECT_EQ(decode_text(malformed), as_cpython_reads_it);
    EXPECT_EQ(count_chars(malformed), as_cpython_reads_it.size());
    std::u32string walked;
    for (std::size_t i = 0; i < malformed.size();) walked.push_back(next_char(malformed, i));
    EXPECT_EQ(walked, as_cpython_reads_it);
    EXPECT_EQ(byte_offset_of_char(malformed, 2), 3u);  // 'b', after the two bytes of the cut sequence
    EXPECT_EQ(byte_offset_of_char(malformed, 6), 7u);  // 'c'
    EXPECT_EQ(byte_offset_of_char(malformed, 99), malformed.size());
}

TEST(Utf8, WellFormedTextRoundTripsAndStrictDecodingRefusesTheRest) {
    const std::u32string text = U"\u00e9\u20ac\U0001F600x\U0010FFFF\uFFFD";
    const std::string bytes = encode_text(text);
    EXPECT_EQ(bytes, std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x\xF4\x8F\xBF\xBF\xEF\xBF\xBD", 17));
    EXPECT_EQ(decode_text(bytes), text);
    EXPECT_EQ(count_chars(bytes), text.size());
    for (const char* bad : {"\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5", "\xE2\x82"}) {
        std::size_t i = 0;
        EXPECT_FALSE(decode_utf8(bad, i)) << bad;
        EXPECT_EQ(i, 0u);
    }
    // What is not a scalar value is written as U+FFFD.
    EXPECT_EQ(encode_text(U"\xD800"), "\xEF\xBF\xBD");
    EXPECT_EQ(encode_text(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

// Each user of the codec counts the same thirteen characters in the malformed text.
TEST(Utf8, EveryReaderCountsTheSameCharacters) {
    const PyValue text = S(malformed);
    // str methods: the positions of 'c' and 'd', and the empty text at each of the 14
    // boundaries.
    EXPECT_EQ(method_outcome(text, "find", {S("c")}), "6");
    EXPECT_EQ(method_outcome(text, "find", {S("d")}), "12");
    EXPECT_EQ(method_outcome(text, "count", {S("")}), "14");
    // A format spec: a cut-off sequence before the alignment is one fill character, U+FFFD.
    auto padded = format_value(F(1.5), "\xE2\x82>6");
    ASSERT_TRUE(padded) << padded.error().diagnostic();
    EXPECT_EQ(*padded, "\uFFFD\uFFFD\uFFFD" "1.5");
    // The regular expressions' positions.
    const std::string valid_tail = "\xC3\xA9" "c\xE2\x82\xAC" "d";
    EXPECT_EQ(char_count(valid_tail, valid_tail.find('d')), 3u);
    EXPECT_EQ(char_count(malformed, malformed.find('d')), 12u);
    EXPECT_EQ(byte_offset(malformed, 12), malformed.find('d'));
    // Number text and fraction text: the white space around a number goes, a malformed
    // part is never white space.
    EXPECT_EQ(trim_white_space("\u2003 12 \u3000"), "12");
    EXPECT_EQ(trim_white_space(" \xE2\x82 1 "), "\xE2\x82 1");
    EXPECT_FALSE(parse_number_text(" \xE2\x82 1 "));
    const PyValue spaced[] = {S("\u2003 3/4\u3000")};
    EXPECT_EQ(outcome(make_fraction(spaced)), "Fraction(3, 4)");
    const PyValue cut[] = {S("\xE2\x82 3/4")};
    EXPECT_FALSE(make_fraction(cut));
    // A unit symbol: the malformed part is one character no unit has.
    EXPECT_FALSE(parse_unit("k\xE2\x82m"));
    EXPECT_FALSE(parse_unit("\xFF"));
    // A JSON fault's column counts characters: the euro sign is one, the stray byte after
    // it the fourth.
    auto json = parse_json("[\"\xE2\x82\xAC\xFF\"]");
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message(), "invalid unicode code point at line 1 column 4");
    // The value's text shows each malformed part as one escaped replacement character.
    EXPECT_EQ(debug_quoted("a\xE2\x82" "b\xFF"), "\"a\\u{fffd}b\\u{fffd}\"");
}

}  // namespace
}  // namespace vel

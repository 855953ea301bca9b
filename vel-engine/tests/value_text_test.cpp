/*
 * These tests pin down the exact text the runtime produces for its values, byte for byte, mostly
 * against what CPython prints. Most tests are tables: each row pairs an input with its expected
 * text, and one loop feeds the rows to the formatter and names the failing row. They build up from
 * floats, complex numbers, strings and integers to containers, whose texts are made from the reprs
 * of their elements. The container tests also cover cycles, shared elements, the size bound and
 * reads during a write. Tests that tie a value into a cycle must untie it before they end, or the
 * value is never released.
 */
#include "runtime/runtime.hpp"

#include "runtime_values.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace vel {
namespace {

using test::int_digits_limit;
using test::mpf_from;
using test::mpz_pow;
using test::Q;

// Negating this sets the sign bit of the NaN, which lets the tables check that the sign never
// reaches the text.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// ---- format_float ---------------------------------------------------------------------

TEST(FormatFloat, LayoutAtTheSwitchPoints) {
    struct Case {
        double x;
        const char* text;
    };
    // Plain digits give way to an exponent at 1e16 and below 0.0001. 9999999999999998.0 is the
    // last double before 1e16, as doubles there are 2 apart. 9007199254740993.0 is 2^53 + 1, which
    // no double holds, so the literal itself rounds to the even neighbour ending in 992. The rows
    // near 1.8e+308, 2.2e-308 and 5e-324 are the largest double, the smallest normal one and the
    // smallest subnormal.
    const Case cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1.5e16, "1.5e+16"},
        {123.456, "123.456"},
        {0.0001, "0.0001"},
        {0.00123, "0.00123"},
        {0.00001, "1e-05"},
        {-2.5e-07, "-2.5e-07"},
        {1e300, "1e+300"},
        {1e100, "1e+100"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {0.1 + 0.2, "0.30000000000000004"},
        {9007199254740993.0, "9007199254740992.0"},
        {1e22, "1e+22"},
        {1e23, "1e+23"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {nan, "nan"},
        {-nan, "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_float(c.x), c.text) << c.text;
}

// Every double in the fixture with the text CPython 3.11 gives for repr(): random bit
// patterns, random decimal literals, powers of ten, the layout boundaries, subnormals.
// Regenerate with tests/data/make_float_repr.py.
TEST(FormatFloat, MatchesCPythonReprOnSampleDoubles) {
    // VEL_TEST_DATA_DIR has to expand to a string literal, because it is joined to the literal
    // beside it at compile time.
    std::ifstream in(VEL_TEST_DATA_DIR "/float_repr.txt");
    ASSERT_TRUE(in) << "missing " VEL_TEST_DATA_DIR "/float_repr.txt";
    std::string line;
    int read = 0, wrong = 0;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        // A fixture line is 16 hex digits, one space, then the expected text. This check has to
        // come first: it guarantees that the 16 characters read below exist and that substr(17)
        // starts within the line or at its end.
        ASSERT_EQ(space, 16u) << line;
        std::uint64_t bits = 0;
        ASSERT_EQ(std::from_chars(line.data(), line.data() + 16, bits, 16).ec, std::errc()) << line;
        const std::string expected = line.substr(17);
        // The double is rebuilt from its bits, so no decimal parser can round the input on the
        // way: 3ff0000000000000 becomes exactly 1.0.
        const std::string got = format_float(std::bit_cast<double>(bits));
        ++read;
        // The order of the conditions matters: wrong goes up on each mismatch and on nothing else,
        // while only the first 20 are printed, so a broad failure does not flood the log.
        if (got != expected && ++wrong <= 20) ADD_FAILURE() << line.substr(0, 16) << ": " << got << " != " << expected;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(read, 4000);  // the whole fixture was read, not a truncated copy
}

TEST(FormatFloat, ShortFormDropsOnlyAFinalPointZero) {
    struct Case {
        double x;
        const char* text;
    };
    // Only a ".0" at the very end goes. 100.0 gives "100" with its own zeros kept, 10.01 keeps the
    // ".0" in its middle, and -0.0 gives "-0" with its sign. Texts with an exponent have no such
    // ending and stay as they are.
    const Case cases[] = {
        {2.0, "2"},     {2.5, "2.5"},      {-0.0, "-0"},       {0.0, "0"},     {1e15, "1000000000000000"},
        {1e16, "1e+16"}, {100.0, "100"},   {1e-05, "1e-05"},   {nan, "nan"},   {-inf, "-inf"},
        {inf, "inf"},   {10.01, "10.01"},
    };
    for (const Case& c : cases) EXPECT_EQ(float_text_short(c.x), c.text) << c.text;
}

// ---- complex --------------------------------------------------------------------------

TEST(ReprComplex, MatchesCPython) {
    struct Case {
        double re, im;
        const char* text;  // repr(complex(re, im)) in CPython 3.11
    };
    // A real part of positive zero is left out together with the parentheses, so (0, 1) gives
    // "1j". Negative zero is kept, so (-0.0, 1) gives "(-0+1j)"; a plain comparison with zero
    // could not tell the two apart. Both parts use the short float form, and a NaN imaginary part
    // takes a plus whatever its sign bit.
    const Case cases[] = {
        {1, 2, "(1+2j)"},
        {0, 1, "1j"},
        {0, -1, "-1j"},
        {-0.0, 1, "(-0+1j)"},
        {1.5, -0.0, "(1.5-0j)"},
        {0, 0, "0j"},
        {0.0, -0.0, "-0j"},
        {-0.0, -0.0, "(-0-0j)"},
        {2.0, -3.0, "(2-3j)"},
        {nan, 1, "(nan+1j)"},
        {1, nan, "(1+nanj)"},
        {1, -nan, "(1+nanj)"},
        {0, nan, "nanj"},
        {-0.0, nan, "(-0+nanj)"},
        {inf, -inf, "(inf-infj)"},
        {0, inf, "infj"},
        {-inf, 0, "(-inf+0j)"},
        {1e16, 1e-5, "(1e+16+1e-05j)"},
        {0.1, 1e22, "(0.1+1e+22j)"},
        {-2.5e-7, 123456789.0, "(-2.5e-07+123456789j)"},
        {1e300, 5e-324, "(1e+300+5e-324j)"},
    };
    for (const Case& c : cases) EXPECT_EQ(repr_value(PyValue::from_complex(c.re, c.im)), c.text) << c.text;
}

// ---- strings ----------------------------------------------------------------------------

TEST(ReprStr, MatchesCPythonOnAwkwardTexts) {
    struct Case {
        // This is a std::string because one row contains a NUL byte. That row passes its length,
        // 4, since a bare literal would end at the first zero.
        std::string text;
        const char* repr;  // CPython 3.11's repr of the same text
    };
    // Single quotes are the default. Double quotes are used when the text has a single quote and
    // no double quote; with both present, single quotes return and the inner single quote is
    // escaped. The " ~" row holds the first and last printable ASCII characters, which must stay
    // unescaped.
    const Case cases[] = {
        {"", "''"},
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"both ' and \"", "'both \\' and \"'"},
        {"'", "\"'\""},
        {"\"", "'\"'"},
        {"\\'", "\"\\\\'\""},
        {"tab\there", "'tab\\there'"},
        {"a\nb\r\n", "'a\\nb\\r\\n'"},
        {"back\\slash", "'back\\\\slash'"},
        {"\x1b[0m", "'\\x1b[0m'"},
        {std::string("\x00\x01\x1f\x7f", 4), "'\\x00\\x01\\x1f\\x7f'"},
        {" ~", "' ~'"},
        {"caf\u00e9 \u03c0 \u2264 \U0001F600", "'caf\u00e9 \u03c0 \u2264 \U0001F600'"},
    };
    for (const Case& c : cases) EXPECT_EQ(repr_str(c.text), c.repr) << c.repr;
}

// Characters that do not print are escaped as Python escapes them, so that a message
// shows the no-break space or the zero-width space that broke an input; the letters of
// every script stay as they are.
TEST(ReprStr, CharactersThatDoNotPrintAreEscaped) {
    struct Case {
        const char* text;
        const char* repr;
    } cases[] = {
        {"x\u00a0+1", R"('x\xa0+1')"},
        {"\u200b\u00ad\u0085", R"('\u200b\xad\x85')"},
        {"a\u2028b\u2029", R"('a\u2028b\u2029')"},
        {"\u3000\u202f \u202e\ufeff", R"('\u3000\u202f \u202e\ufeff')"},
        {"\U000e0001\ue000\U000f0000", R"('\U000e0001\ue000\U000f0000')"},
        {"\u0378", R"('\u0378')"},  // unassigned
        {"caf\u00e9 \u65e5\u672c \u0440\u0443\u0441 \u05e2\u05d1 \u0939\u093f\u0903 e\u0301 \U0001f600 \u00b5",
         "'caf\u00e9 \u65e5\u672c \u0440\u0443\u0441 \u05e2\u05d1 \u0939\u093f\u0903 e\u0301 \U0001f600 \u00b5'"},
        {"\U0001f468\u200d\U0001f469", "'\U0001f468\\u200d\U0001f469'"},  // the joiner is a format character
        {"it's\u00a0", R"("it's\xa0")"},
        {"\xff\xfe", "'\xff\xfe'"},  // bytes that are no UTF-8 pass through
    };
    for (const Case& c : cases) EXPECT_EQ(repr_str(c.text), c.repr) << c.repr;
}

// The two forms differ for a string at the top level, where display_value returns the raw text.
// Inside a container the element is written with its repr, so the quotes come back.
TEST(DisplayValue, StrIsItsOwnTextAndQuotedInsideContainers) {
    const PyValue s = new_str("it's\n");
    EXPECT_EQ(display_value(s), "it's\n");
    EXPECT_EQ(repr_value(s), "\"it's\\n\"");
    EXPECT_EQ(display_value(new_list({new_str("a"), PyValue::from_int(1)})), "['a', 1]");
}

// ---- numbers -----------------------------------------------------------------------------

TEST(ReprNumbers, ScalarsFractionsAndMpf) {
    EXPECT_EQ(repr_value(PyValue()), "None");
    EXPECT_EQ(repr_value(PyValue::from_bool(true)), "True");
    EXPECT_EQ(repr_value(PyValue::from_bool(false)), "False");
    // The smallest 64-bit integer has no positive counterpart, so code that negated it before
    // writing digits would overflow.
    EXPECT_EQ(repr_value(PyValue::from_int(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(repr_value(PyValue::from_float(1e16)), "1e+16");
    EXPECT_EQ(repr_value(new_bigint(-mpz_pow(2, 100))), "-1267650600228229401496703205376");

    EXPECT_EQ(repr_value(Q(3, 4)), "Fraction(3, 4)");
    EXPECT_EQ(display_value(Q(3, 4)), "3/4");
    EXPECT_EQ(repr_value(Q(-3, 4)), "Fraction(-3, 4)");
    EXPECT_EQ(display_value(Q(-3, 4)), "-3/4");
    // With a denominator of 1 the repr still shows both parts, while the display text shrinks to
    // the integer.
    EXPECT_EQ(repr_value(Q(4, 1)), "Fraction(4, 1)");
    EXPECT_EQ(display_value(Q(4, 1)), "4");
    // Fractions have no digit limit, in either text.
    const PyValue huge = new_fraction(Rational(mpz_pow(10, 5000), 3));
    // 10^5000 leaves remainder 1 when divided by 3, so nothing cancels: 5001 digits for the
    // numerator, then two characters for "/3". That is well past the limit that applies to plain
    // integers.
    EXPECT_EQ(display_value(huge).size(), 5001u + 2u);
    EXPECT_TRUE(repr_value(huge).ends_with("0, 3)"));
    // Inside a container a Fraction shows its repr, as Python's str of a list does.
    EXPECT_EQ(display_value(new_list({Q(1, 2)})), "[Fraction(1, 2)]");

    // The expected text is the short decimal, not the long expansion that the double 0.1 really
    // has.
    EXPECT_EQ(repr_value(mpf_from(0.1, 200)), "mpf('0.1')");
    EXPECT_EQ(repr_value(mpf_from(-2.5e-7, 100)), "mpf('-2.5e-07')");
    // The display text keeps the mpf('...') wrapper, whereas a Fraction's display text drops its
    // own.
    EXPECT_EQ(display_value(mpf_from(1e16, 64)), "mpf('1e+16')");
}

TEST(IntToDecimal, DigitLimitAtEveryBitLength) {
    struct Case {
        mpz_class n;
        bool ok;
        std::size_t length;  // of the text, sign included
    };
    // The limit is 4300 digits, and 10^4300 is about 2^14284.3. An integer of up to 14284 bits
    // therefore always fits, and one of 14286 bits or more never does. At 14285 bits the length
    // alone cannot decide: 10^4300 - 1 fits and 10^4300 does not, so the rows take both sides of
    // that step, with both signs.
    const Case cases[] = {
        {mpz_pow(10, 4299), true, 4300},      // 4300 digits, 14281 bits
        {-mpz_pow(10, 4299), true, 4301},     // the sign is not a digit
        {mpz_pow(2, 14284) - 1, true, 4300},  // the largest integer that skips the count
        {mpz_pow(10, 4300) - 1, true, 4300},  // 14285 bits yet only 4300 digits
        {-(mpz_pow(10, 4300) - 1), true, 4301},
        {mpz_pow(10, 4300), false, 0},        // 4301 digits, 14285 bits
        {-mpz_pow(10, 4300), false, 0},
        {mpz_pow(2, 14287), false, 0},        // 14288 bits
        {mpz_pow(2, 14288), false, 0},        // 14289 bits: refused before conversion
        {mpz_pow(2, 20000), false, 0},
        {mpz_class(0), true, 1},
        {mpz_class(-7), true, 2},
    };
    for (const Case& c : cases) {
        auto text = int_to_decimal(c.n);
        // GMP gives an exact count for base 2 and ignores the sign. It is used here only to label
        // failures, since printing the number itself would be unreadable.
        const auto bits = mpz_sizeinbase(c.n.get_mpz_t(), 2);
        // This must stop the test on a mismatch, because the branches below read the text or the
        // error according to the expected outcome.
        ASSERT_EQ(text.has_value(), c.ok) << bits << " bits";
        if (c.ok) {
            EXPECT_EQ(text->size(), c.length) << bits << " bits";
            // GMP's own conversion has no digit limit and serves as the independent reference for
            // the digits.
            EXPECT_EQ(*text, c.n.get_str());
        } else {
            EXPECT_EQ(text.error(), (PyError{ErrorKind::Value, int_digits_limit})) << bits << " bits";
        }
    }
}

// A repr has no way to report an error here, so an integer over the limit prints a placeholder,
// also inside a list. The count is of the magnitude: -2^20000 gives 20001 bits and no sign. One
// below 10^4300 is still written out, as 4300 nines.
TEST(IntToDecimal, ReprOfAnIntBeyondTheLimitNamesItsBits) {
    EXPECT_EQ(repr_value(new_bigint(mpz_pow(10, 4300))), "<int of 14285 bits>");
    EXPECT_EQ(repr_value(new_bigint(-mpz_pow(2, 20000))), "<int of 20001 bits>");
    EXPECT_EQ(display_value(new_list({new_bigint(mpz_pow(10, 4300))})), "[<int of 14285 bits>]");
    EXPECT_EQ(repr_value(new_bigint(mpz_pow(10, 4300) - 1)), std::string(4300, '9'));
}

// ---- containers ----------------------------------------------------------------------------

TEST(ReprContainers, PythonLayouts) {
    const PyValue one = PyValue::from_int(1);
    const PyValue a = new_str("a");
    struct Case {
        PyValue v;
        const char* text;
    };
    // Two layouts need special handling: a tuple of one element keeps a trailing comma, and an
    // empty set prints as set() because {} is the empty dict.
    const Case cases[] = {
        {new_list({}), "[]"},
        {new_list({one, a, PyValue()}), "[1, 'a', None]"},
        {new_tuple({}), "()"},
        {new_tuple({one}), "(1,)"},
        {new_tuple({one, a}), "(1, 'a')"},
        {new_tuple({new_tuple({})}), "((),)"},
        {new_set({}), "set()"},
        {new_set({one, a}), "{1, 'a'}"},
        {new_dict({}), "{}"},
        {new_dict({{a, one}, {one, new_list({PyValue::from_float(2.0)})}}), "{'a': 1, 1: [2.0]}"},
        {new_dict({{new_tuple({one, one}), new_set({})}}), "{(1, 1): set()}"},
        {new_list({PyValue::from_complex(0, 1), Q(1, 3)}), "[1j, Fraction(1, 3)]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repr_value(c.v), c.text);
        // The display text of a container equals its repr; only some values outside a container
        // have two different texts.
        EXPECT_EQ(display_value(c.v), c.text);
    }
}

TEST(ReprContainers, ReprEachKeepsOrder) {
    const std::vector<PyValue> values{new_str("x"), PyValue::from_float(0.5), new_tuple({PyValue()})};
    EXPECT_EQ(repr_each(values), (std::vector<std::string>{"'x'", "0.5", "(None,)"}));
    EXPECT_TRUE(repr_each({}).empty());
}

// The "[...]" marker belongs to a container that is still open on the current path. Marking each
// container already seen would wrongly print the second and third uses of inner as cycles.
TEST(ReprContainers, SharedButNotCyclicElementsPrintInFull) {
    const PyValue inner = new_list({PyValue::from_int(1)});
    const PyValue outer = new_list({inner, inner, new_tuple({inner})});
    EXPECT_EQ(repr_value(outer), "[[1], [1], ([1],)]");
}

TEST(ReprContainers, AContainerHoldingItselfPrintsAsPythonDoes) {
    const PyValue list = new_list({PyValue::from_int(1)});
    // The const handle still gives access to the shared object, so the list becomes its own second
    // element.
    list.as_seq().items.push_back(list);
    EXPECT_EQ(repr_value(list), "[1, [...]]");

    const PyValue dict = new_dict({});
    dict.as_dict().entries.emplace_back(new_str("me"), dict);
    EXPECT_EQ(repr_value(dict), "{'me': {...}}");

    // Break the cycles so that the values are released.
    list.as_seq().items.pop_back();
    dict.as_dict().entries.clear();
}

// A container met again in one walk is copied from its first text; one whose text holds
// a cycle's stand-in is walked again, since the stand-in depends on where the walk is.
TEST(ReprContainers, SharedContainersAroundACycleStillPrintAsPythonDoes) {
    const std::string u = "'" + std::string(70, 'u') + "'", v = "'" + std::string(70, 'v') + "'";
    const PyValue a = new_list({new_str(std::string(70, 'u'))});
    const PyValue l = new_list({a, new_str(std::string(70, 'v'))});
    // This closes the cycle: a holds l, and l holds a.
    a.as_seq().items.push_back(l);
    const PyValue shared_tuple = new_tuple({new_str(std::string(70, 'u'))});
    const PyValue r = new_list({a, l, l, a, shared_tuple, shared_tuple});
    // The text of l depends on where the walk enters. Reached through a, it is cut at a and reads
    // "[[...], v]"; reached directly from r, it opens a and is cut at l instead, as in l_text.
    // Reusing the first text for the second place would give the wrong output.
    const std::string a_text = "[" + u + ", [[...], " + v + "]]";
    const std::string l_text = "[[" + u + ", [...]], " + v + "]";
    EXPECT_EQ(repr_value(r),
              "[" + a_text + ", " + l_text + ", " + l_text + ", " + a_text + ", (" + u + ",), (" + u + ",)]");
    a.as_seq().items.pop_back();  // break the cycle so that the values are released
}

// Sharing makes a value cheap whose text is not: its text is refused while it grows.
TEST(ReprContainers, TheTextOfAValueIsBounded) {
    auto ones = op_mul(new_list({PyValue::from_int(1)}), PyValue::from_int(100));
    ASSERT_TRUE(ones);
    // The outer list holds one million references to a single list of 100 ones. The inner text has
    // 300 characters, so the whole would take 302,000,000 with separators and brackets, far over
    // the bound of 16,777,216, though the value itself stays small.
    auto shared = op_mul(new_list({*ones}), PyValue::from_int(1000000));
    ASSERT_TRUE(shared);
    const std::string message = "the text of this value is longer than 16777216 characters";
    for (const auto& text : {repr_bounded(*shared), display_bounded(*shared)}) {
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, ErrorKind::Overflow);
        EXPECT_EQ(text.error().message, message);
    }
    const auto json = value_to_json_bounded(*shared);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message, message);
    // The plain JSON form has no error to return, so a value over the bound becomes null.
    EXPECT_TRUE(value_to_json(*shared).is_null());
    // The plain forms, for messages, stop at the bound and say so.
    const std::string cut = repr_value(*shared);
    // The 3 extra characters are the closing dots, which are added on top of the bound.
    EXPECT_LE(cut.size(), max_text_size + 3);
    EXPECT_TRUE(cut.starts_with("[[1, 1, ") && cut.ends_with("..."));
    // Just under the bound a text is built whole.
    auto long_text = op_mul(new_str("x"), PyValue::from_int(max_text_size - 2));
    ASSERT_TRUE(long_text);
    EXPECT_EQ(repr_bounded(*long_text)->size(), max_text_size);
    EXPECT_EQ(display_bounded(*long_text)->size(), max_text_size - 2);
    EXPECT_FALSE(repr_bounded(new_list({*long_text})));
}

TEST(ReprContainers, ReadingAContainerBeingWrittenStops) {
    const PyValue list = new_list({PyValue::from_int(1)});
    const PyValue dict = new_dict({{PyValue::from_int(1), PyValue()}});
    {
        // The guard marks the list as being written until the end of this block, so both reads
        // below have to meet it.
        WriteBorrow writing(list.as_seq().borrow);
        EXPECT_THROW(repr_value(list), AbnormalStop);
        // The tuple itself is free. The walk must also check the borrow of each container it
        // descends into, here the list inside.
        EXPECT_THROW(display_value(new_tuple({list})), AbnormalStop);
    }
    {
        WriteBorrow writing(dict.as_dict().borrow);
        EXPECT_THROW(repr_value(dict), AbnormalStop);
    }
    // The failed reads left no reader behind: writing is possible again.
    EXPECT_NO_THROW(WriteBorrow(list.as_seq().borrow));
    EXPECT_NO_THROW(WriteBorrow(dict.as_dict().borrow));
    // The temporary write guards above ended with their own statements, so reading works again.
    EXPECT_EQ(repr_value(list), "[1]");
}

// ---- functions, patterns, matches, symbolic values ------------------------------------------

TEST(ReprOthers, FunctionsPatternsAndMatches) {
    EXPECT_EQ(repr_value(make_function([](std::span<const PyValue>) -> PyResult { return PyValue(); })),
              "<function>");

    auto* pattern = new PatternObject;
    // The pattern text goes through the string repr: the single quote selects double quotes, the
    // backslash is doubled and the tab becomes \t.
    pattern->pattern = "\\d+'s\t";
    EXPECT_EQ(repr_value(PyValue::adopt(Tag::Pattern, pattern)), "re.compile(\"\\\\d+'s\\t\")");

    // re.search('w.rld', 'héllo wörld') in Python: span=(6, 11), match='wörld'. The match
    // holds byte offsets 7 and 13; the text counts characters.
    auto* match = new MatchObject;
    match->subject = new_str("h\u00e9llo w\u00f6rld");
    // The two-byte é lies before the start, so byte 7 is character 6. The two-byte ö lies inside
    // the match, so byte 13 is character 11.
    match->spans.push_back(std::pair<std::size_t, std::size_t>{7, 13});
    EXPECT_EQ(repr_value(PyValue::adopt(Tag::Match, match)), "<re.Match object; span=(6, 11), match='w\u00f6rld'>");

    auto* empty = new MatchObject;
    empty->subject = new_str("\U0001F600x");
    // The emoji takes four bytes but counts as one character, so byte 4 becomes position 1. An
    // empty span prints an empty match text.
    empty->spans.push_back(std::pair<std::size_t, std::size_t>{4, 4});
    EXPECT_EQ(repr_value(PyValue::adopt(Tag::Match, empty)), "<re.Match object; span=(1, 1), match=''>");
}

TEST(ReprOthers, ExpressionsAndPolynomials) {
    const Expr x = Expr::symbol("x");
    EXPECT_EQ(repr_value(value_from_expr(x)), "x");
    EXPECT_EQ(repr_value(value_from_expr(Expr::add_node({x, Expr::integer(1)}))), "x + 1");
    EXPECT_EQ(display_value(value_from_expr(Expr::pi())), "pi");
    EXPECT_EQ(repr_value(new_list({value_from_expr(x)})), "[x]");

    // The zero coefficient in the middle must leave no term in the text.
    Poly p{{Rational(1), Rational(0), Rational(1)}, Rc<std::string>::make("x"), std::nullopt};
    EXPECT_EQ(repr_value(value_from_poly(p)), "Poly(x**2 + 1, x, domain='QQ')");
    // The zero polynomial has no coefficients at all, yet it must print 0 and still name its
    // variable.
    Poly zero{{}, Rc<std::string>::make("t"), std::nullopt};
    EXPECT_EQ(display_value(value_from_poly(zero)), "Poly(0, t, domain='QQ')");
}

}  // namespace
}  // namespace vel

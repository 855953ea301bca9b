// The format function: spec reading, integers, floats, complex numbers, fractions, the
// other kinds, and the size limits on width and precision.
//
// Where the format function deliberately writes something other than CPython 3.11:
// | value, spec          | CPython           | here              | why                                  |
// |----------------------|-------------------|-------------------|--------------------------------------|
// | 1.0, 'E' (F, G)      | 1.000000E+00, INF | 1.000000e+00, inf | one spelling of every float text, so |
// |                      |                   |                   | a formatted result always reads back |
// | 1.5, 'd' (s, x, c..) | ValueError        | 1.5 (shortest)    | procedures format numbers without    |
// | 5, 's'; 5, 'ff'      | ValueError        | 5.0               | knowing their kind: a spec that does |
// |                      |                   |                   | not fit the kind still gives a number|
// | 1.0, '+'; 1234567.0  | +1.0; 1,234,567.0 | +1; 1,234,567     | an empty type with any option is the |
// |   with ','           |                   |                   | 12-digit general form results use    |
// | 1.0, '#.2f'          | 1.00              | 1.000000          | the plain float reading takes '#',   |
// | 2.5, '-.2f'          | 2.50              | 2.500000          | '-', 'z' and '_' as text, not as     |
// | 1.0, 'z.1f'          | 1.0               | 1.0 (shortest)    | options: only '+' and ',' lead a     |
// | 1234.5, '_.1f'       | 1_234.5           | 1234.500000       | plain spec; floats group with ','    |
// | 5, '>05'             | 00005             | '    5'           | '0' sets the fill only when no       |
// |                      |                   |                   | alignment is written                 |
// | 1234, '010,'         | 00,001,234        | 000001,234        | zero fill is padding, never grouped  |
// | 1234, ',n'           | ValueError        | 1,234             | 'n' is 'd' (no locale)               |
// | 65, '+c' '#c' ',c'   | ValueError        | A                 | 'c' looks at fill, align, width only |
// | 65, '3c'             | '  A'             | 'A  '             | a character aligns left, as text     |
// | 1+2j, '>8'           | '  (1+2j)'        | '     1.0+     2.0j' | each part takes the whole spec;   |
// | 1+2j, ' .1f'         | ' 1.0+2.0j'       | ' 1.0+ 2.0j'      | a part not led by a sign gets '+'    |
// | 'abc', '>5'          | 'abc  '           | Unsupported       | strings are not padded by format     |
// | Fraction(1, 3), '.2f'| TypeError (3.11)  | 0.33 (exact)      | fractions print exactly              |
// | 1.0, '2000000.2f'    | 2000000 wide      | Value error       | width at most 1048576; precision at  |
// | 1.0, '.70000f'       | 70000 digits      | Value error       | most 65535 (65536 significant digits)|
#include "lib/format_private.hpp"

#include "runtime_values.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>

namespace vel {
namespace {

using namespace test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const std::string too_many_digits = "Too many decimal digits in format string";
// The text, or the error in words, so a failure reads as a wrong text.
std::string formatted(const PyValue& value, std::string_view spec) {
    auto r = format_value(value, spec);
    return r ? *r : "error " + r.error().diagnostic();
}

struct Case {
    PyValue value;
    std::string spec;
    std::string text;
};

void expect_texts(std::span<const Case> cases) {
    for (const Case& c : cases) {
        auto r = format_value(c.value, c.spec);
        if (!r) {
            ADD_FAILURE() << repr_value(c.value) << " with " << repr_str(c.spec) << ": " << r.error().diagnostic();
            continue;
        }
        EXPECT_EQ(*r, c.text) << repr_value(c.value) << " with " << repr_str(c.spec);
    }
}

// ---- the spec reader ------------------------------------------------------------------------

TEST(ParseFormatSpec, ReadsEachFieldInOrder) {
    struct Row {
        std::string spec;
        char32_t fill;
        std::optional<char> align;
        char sign;
        bool alternate, zero;
        std::uint64_t width;
        std::optional<char> grouping;
        std::optional<std::uint64_t> precision;
        std::string type;
    };
    const std::optional<char> none;
    const std::optional<std::uint64_t> no_precision;
    const Row rows[] = {
        {"", U' ', none, '-', false, false, 0, none, no_precision, ""},
        {"*<+z#012,.3f", U'*', '<', '+', true, true, 12, ',', 3, "f"},
        {"<", U' ', '<', '-', false, false, 0, none, no_precision, ""},
        {"<<", U'<', '<', '-', false, false, 0, none, no_precision, ""},
        {"0=", U'0', '=', '-', false, false, 0, none, no_precision, ""},
        {"^^^", U'^', '^', '-', false, false, 0, none, no_precision, "^"},  // the third '^' is the type
        {"05d", U'0', '=', '-', false, true, 5, none, no_precision, "d"},    // '0' with no alignment
        {">05", U' ', '>', '-', false, true, 5, none, no_precision, ""},    // an alignment wins over '0'
        {"00", U'0', '=', '-', false, true, 0, none, no_precision, ""},
        {" ", U' ', none, ' ', false, false, 0, none, no_precision, ""},
        {"_x", U' ', none, '-', false, false, 0, '_', no_precision, "x"},
        {".0", U' ', none, '-', false, false, 0, none, 0, ""},
        {"1048576", U' ', none, '-', false, false, 1048576, none, no_precision, ""},
        {".18446744073709551615", U' ', none, '-', false, false, 0, none, UINT64_MAX, ""},
        {"\u2007>6", U'\u2007', '>', '-', false, false, 6, none, no_precision, ""},
        {"\U0001F5A4^3", U'\U0001F5A4', '^', '-', false, false, 3, none, no_precision, ""},
        {"\u00e9", U' ', none, '-', false, false, 0, none, no_precision, "\u00e9"},  // one character, two bytes
        {"z", U' ', none, '-', false, false, 0, none, no_precision, ""},
    };
    for (const Row& r : rows) {
        auto spec = parse_format_spec(r.spec);
        ASSERT_TRUE(spec) << repr_str(r.spec);
        EXPECT_EQ(spec->fill, r.fill) << repr_str(r.spec);
        EXPECT_EQ(spec->align, r.align) << repr_str(r.spec);
        EXPECT_EQ(spec->sign, r.sign) << repr_str(r.spec);
        EXPECT_EQ(spec->alternate, r.alternate) << repr_str(r.spec);
        EXPECT_EQ(spec->zero, r.zero) << repr_str(r.spec);
        EXPECT_EQ(spec->width, r.width) << repr_str(r.spec);
        EXPECT_EQ(spec->grouping, r.grouping) << repr_str(r.spec);
        EXPECT_EQ(spec->precision, r.precision) << repr_str(r.spec);
        EXPECT_EQ(spec->type, r.type) << repr_str(r.spec);
    }
}

TEST(ParseFormatSpec, RejectsWhatTheGrammarDoesNotAllow) {
    const std::string rejected[] = {
        ".", "5.", ".f", "ff", ",,d", ",_d", "+-d", "z+f", "fz", "%M", "1048577", "18446744073709551616",
        ".18446744073709551616f", std::string(10000, '1') + "d", "." + std::string(10000, '1') + "d",
    };
    for (const std::string& spec : rejected) EXPECT_FALSE(parse_format_spec(spec)) << repr_str(spec.substr(0, 30));
}

// ---- values CPython formats the same way ---------------------------------------------------
// CPython 3.11's own texts for these (from test_types.py, test_format.py and this runtime's
// edge cases); the rows were written by running format() there.

TEST(FormatValue, FloatsAsCPythonWritesThem) {
    const Case cases[] = {
        {F(0.0), "f", "0.000000"},
        {F(0.0), "", "0.0"},
        {F(0.01), "", "0.01"},
        {F(0.01), "g", "0.01"},
        {F(1.23), "1", "1.23"},
        {F(-1.23), "1", "-1.23"},
        {F(1.23), "1g", "1.23"},
        {F(-1.23), "1g", "-1.23"},
        {F(1.0), " g", " 1"},
        {F(-1.0), " g", "-1"},
        {F(1.0), "+g", "+1"},
        {F(-1.0), "+g", "-1"},
        {F(1.1234e+200), "g", "1.1234e+200"},
        {F(1.0), "f", "1.000000"},
        {F(-1.0), "f", "-1.000000"},
        {F(1.0), " f", " 1.000000"},
        {F(-1.0), " f", "-1.000000"},
        {F(1.0), "+f", "+1.000000"},
        {F(-1.0), "+f", "-1.000000"},
        {F(1.0), "e", "1.000000e+00"},
        {F(-1.0), "e", "-1.000000e+00"},
        {F(1.1234e+20), "e", "1.123400e+20"},
        {F(1e+200), "+g", "+1e+200"},
        {F(1e+200), "+", "+1e+200"},
        {F(1.1e+200), "+g", "+1.1e+200"},
        {F(1.1e+200), "+", "+1.1e+200"},
        {F(1234.0), "010f", "1234.000000"},
        {F(1234.0), "011f", "1234.000000"},
        {F(1234.0), "012f", "01234.000000"},
        {F(-1234.0), "011f", "-1234.000000"},
        {F(-1234.0), "012f", "-1234.000000"},
        {F(-1234.0), "013f", "-01234.000000"},
        {F(-1234.12341234), "013f", "-01234.123412"},
        {F(-123456.12341234), "011.2f", "-0123456.12"},
        {F(1234.0), "011,f", "1,234.000000"},
        {F(1234.0), "012,f", "1,234.000000"},
        {F(1234.0), "013,f", "01,234.000000"},
        {F(-1234.0), "012,f", "-1,234.000000"},
        {F(-1234.0), "013,f", "-1,234.000000"},
        {F(-1234.0), "014,f", "-01,234.000000"},
        {F(-12345.0), "015,f", "-012,345.000000"},
        {F(-1.0), "%", "-100.000000%"},
        {F(1.0), ".0e", "1e+00"},
        {F(1.0), ".0f", "1"},
        {F(1.1), "g", "1.1"},
        {F(1.0), ".0%", "100%"},
        {F(1.0), "0e", "1.000000e+00"},
        {F(1.0), "#0e", "1.000000e+00"},
        {F(1.0), "0f", "1.000000"},
        {F(1.0), "#0f", "1.000000"},
        {F(1.0), ".1e", "1.0e+00"},
        {F(1.0), ".1f", "1.0"},
        {F(1.0), ".1%", "100.0%"},
        {F(12345.6), "0<20", "12345.60000000000000"},
        {F(12345.6), "1<20", "12345.61111111111111"},
        {F(12345.6), "*<20", "12345.6*************"},
        {F(12345.6), "0>20", "000000000000012345.6"},
        {F(12345.6), "1>20", "111111111111112345.6"},
        {F(12345.6), "*>20", "*************12345.6"},
        {F(12345.6), "0=20", "000000000000012345.6"},
        {F(12345.6), "1=20", "111111111111112345.6"},
        {F(12345.6), "*=20", "*************12345.6"},
        {F(1.2), ".0f", "1"},
        {F(1.2), ".3f", "1.200"},
        {F(1505.0), ".3g", "1.5e+03"},
        {F(12300050.0), ".6g", "1.23e+07"},
        {F(-0.0), ".1f", "-0.0"},
        {F(-0.01), ".1f", "-0.0"},
        {F(12.3), "\u2007<6", "12.3\u2007\u2007"},
        {F(12.3), "\u2007>6", "\u2007\u200712.3"},
        {F(12.3), "\u2007^6", "\u200712.3\u2007"},
        {F(2.5), ".0f", "2"},
        {F(0.125), ".2f", "0.12"},
        {F(-0.001), ".2f", "-0.00"},
        {F(1234.5), ",.2f", "1,234.50"},
        {F(0.5), ".1%", "50.0%"},
        {F(12345.678), ".3e", "1.235e+04"},
        {F(inf), "+e", "+inf"},
        {F(1.5), "", "1.5"},
        {F(3.14159), "10.2f", "      3.14"},
        {F(3.14159), "<10.2f", "3.14      "},
        {F(3.14159), "^10.2f", "   3.14   "},
        {F(3.14159), "=+10.2f", "+     3.14"},
        {F(3.14159), " .2f", " 3.14"},
        {F(0.12345), ".2%", "12.35%"},
        {F(3.14159), "*^11.3e", "*3.142e+00*"},
        {F(1234567.0), ",g", "1.23457e+06"},
        {F(-1234.5), ",.2f", "-1,234.50"},
        {F(2.5), ".0%", "250%"},
        {F(1e+300), ".2%", "100000000000000007629703079084894925347346855150656811701601734206211380288125794484142188964691784076639747577138548761372210387844799938291815611350519830750167649856488981626536368095414607314235151058373458986890825155659063617715863205282622390509284183439858617103083735673849899204570498157510656.00%"},
        {F(-0.0), "g", "-0"},
        {F(-0.0), "e", "-0.000000e+00"},
        {F(-0.0), "", "-0.0"},
        {F(-0.0), ".0f", "-0"},
        {F(nan), ">5", "  nan"},
        {F(inf), " f", " inf"},
        {F(-inf), ".2f", "-inf"},
        {F(nan), "f", "nan"},
        {F(nan), "+", "+nan"},
        {F(-inf), "e", "-inf"},
        {F(inf), "%", "inf%"},
        {F(5e-324), ".3e", "4.941e-324"},
        {F(1.7976931348623157e+308), ".0f", "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
        {F(0.5), ".0f", "0"},
        {F(1.5), ".0f", "2"},
        {F(-1.5), ".0e", "-2e+00"},
        {F(123456789.0), ".0f", "123456789"},
        {F(1e+22), "f", "10000000000000000000000.000000"},
        {F(9.995), ".2f", "9.99"},
        {F(1e-07), "%", "0.000010%"},
        {F(0.1), ".30f", "0.100000000000000005551115123126"},
        {F(0.1), ".20e", "1.00000000000000005551e-01"},
        {F(12345.678), ",.1f", "12,345.7"},
        {F(999.9996), ".3f", "1000.000"},
        {F(-999.9996), ",.3f", "-1,000.000"},
        {F(9.5), ".0e", "1e+01"},
        {F(1e-05), "g", "1e-05"},
        {F(123456.0), "g", "123456"},
        {F(1234567.0), "g", "1.23457e+06"},
        {F(1e+16), "", "1e+16"},
        {F(1000000000000000.0), "", "1000000000000000.0"},
        {F(0.30000000000000004), "", "0.30000000000000004"},
        {F(-2.5), "^+9.1f", "  -2.5   "},
        {F(2.5), "x<+8.1f", "+2.5xxxx"},
        {F(1.5), "+.0f", "+2"},
        {F(-1e-300), ".3f", "-0.000"},
        {F(1e+100), ".3g", "1e+100"},
        {F(0.0001), ".1g", "0.0001"},
        {F(1e-05), ".1g", "1e-05"},
        {F(100.0), ".2g", "1e+02"},
        {F(1e-05), ".0%", "0%"},
        {F(9007199254740992.0), ".0f", "9007199254740992"},
        {F(123.456), ".0e", "1e+02"},
        {F(9.9999), ".3e", "1.000e+01"},
        {F(0.000123456), "e", "1.234560e-04"},
        {F(1e-310), "e", "1.000000e-310"},
    };
    expect_texts(cases);
}

TEST(FormatValue, IntegersAsCPythonWritesThem) {
    const Case cases[] = {
        {I(123456789), "d", "123456789"},
        {I(1), "c", "\x01"""},
        {I(1), "-", "1"},
        {I(-1), "-", "-1"},
        {I(1), "-3", "  1"},
        {I(-1), "-3", " -1"},
        {I(1), "+3", " +1"},
        {I(-1), "+3", " -1"},
        {I(1), " 3", "  1"},
        {I(-1), " 3", " -1"},
        {I(1), " ", " 1"},
        {I(-1), " ", "-1"},
        {I(3), "x", "3"},
        {I(3), "X", "3"},
        {I(1234), "x", "4d2"},
        {I(-1234), "x", "-4d2"},
        {I(1234), "8x", "     4d2"},
        {I(-1234), "8x", "    -4d2"},
        {I(-3), "x", "-3"},
        {I(-3), "X", "-3"},
        {I(190), "x", "be"},
        {I(190), "X", "BE"},
        {I(-190), "x", "-be"},
        {I(-190), "X", "-BE"},
        {I(3), "o", "3"},
        {I(-3), "o", "-3"},
        {I(65), "o", "101"},
        {I(-65), "o", "-101"},
        {I(1234), "o", "2322"},
        {I(-1234), "o", "-2322"},
        {I(1234), "-o", "2322"},
        {I(-1234), "-o", "-2322"},
        {I(1234), " o", " 2322"},
        {I(-1234), " o", "-2322"},
        {I(1234), "+o", "+2322"},
        {I(-1234), "+o", "-2322"},
        {I(3), "b", "11"},
        {I(-3), "b", "-11"},
        {I(1234), "b", "10011010010"},
        {I(-1234), "b", "-10011010010"},
        {I(1234), "-b", "10011010010"},
        {I(-1234), "-b", "-10011010010"},
        {I(1234), " b", " 10011010010"},
        {I(-1234), " b", "-10011010010"},
        {I(1234), "+b", "+10011010010"},
        {I(-1234), "+b", "-10011010010"},
        {I(0), "#b", "0b0"},
        {I(0), "-#b", "0b0"},
        {I(1), "-#b", "0b1"},
        {I(-1), "-#b", "-0b1"},
        {I(-1), "-#5b", " -0b1"},
        {I(1), "+#5b", " +0b1"},
        {I(100), "+#b", "+0b1100100"},
        {I(100), "#012b", "0b0001100100"},
        {I(-100), "#012b", "-0b001100100"},
        {I(0), "#o", "0o0"},
        {I(0), "-#o", "0o0"},
        {I(1), "-#o", "0o1"},
        {I(-1), "-#o", "-0o1"},
        {I(-1), "-#5o", " -0o1"},
        {I(1), "+#5o", " +0o1"},
        {I(100), "+#o", "+0o144"},
        {I(100), "#012o", "0o0000000144"},
        {I(-100), "#012o", "-0o000000144"},
        {I(0), "#x", "0x0"},
        {I(0), "-#x", "0x0"},
        {I(1), "-#x", "0x1"},
        {I(-1), "-#x", "-0x1"},
        {I(-1), "-#5x", " -0x1"},
        {I(1), "+#5x", " +0x1"},
        {I(100), "+#x", "+0x64"},
        {I(100), "#012x", "0x0000000064"},
        {I(-100), "#012x", "-0x000000064"},
        {I(123456), "#012x", "0x000001e240"},
        {I(-123456), "#012x", "-0x00001e240"},
        {I(0), "#X", "0X0"},
        {I(0), "-#X", "0X0"},
        {I(1), "-#X", "0X1"},
        {I(-1), "-#X", "-0X1"},
        {I(-1), "-#5X", " -0X1"},
        {I(1), "+#5X", " +0X1"},
        {I(100), "+#X", "+0X64"},
        {I(100), "#012X", "0X0000000064"},
        {I(-100), "#012X", "-0X000000064"},
        {I(123456), "#012X", "0X000001E240"},
        {I(-123456), "#012X", "-0X00001E240"},
        {I(123), ",", "123"},
        {I(-123), ",", "-123"},
        {I(1234), ",", "1,234"},
        {I(-1234), ",", "-1,234"},
        {I(123456), ",", "123,456"},
        {I(-123456), ",", "-123,456"},
        {I(1234567), ",", "1,234,567"},
        {I(-1234567), ",", "-1,234,567"},
        {N("10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"), "d", "10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
        {N("10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000100"), "d", "10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000100"},
        {I(123456), "0<20", "12345600000000000000"},
        {I(123456), "1<20", "12345611111111111111"},
        {I(123456), "*<20", "123456**************"},
        {I(123456), "0>20", "00000000000000123456"},
        {I(123456), "1>20", "11111111111111123456"},
        {I(123456), "*>20", "**************123456"},
        {I(123456), "0=20", "00000000000000123456"},
        {I(123456), "1=20", "11111111111111123456"},
        {I(123456), "*=20", "**************123456"},
        {I(0), "e", "0.000000e+00"},
        {I(1), "e", "1.000000e+00"},
        {I(-1), "e", "-1.000000e+00"},
        {I(100), "f", "100.000000"},
        {I(-100), "g", "-100"},
        {I(1234567890), "e", "1.234568e+09"},
        {I(-1234567890), "%", "-123456789000.000000%"},
        {I(1234567890), "f", "1234567890.000000"},
        {I(123), "\u2007<5", "123\u2007\u2007"},
        {I(123), "\u2007>5", "\u2007\u2007123"},
        {I(123), "\u2007^5", "\u2007123\u2007"},
        {B(true), "", "True"},
        {B(true), "d", "1"},
        {B(true), ">3", "  1"},
        {I(-5), "05d", "-0005"},
        {I(5), "x<5d", "5xxxx"},
        {I(5), "^4", " 5  "},
        {I(255), "#x", "0xff"},
        {I(255), "#X", "0XFF"},
        {I(255), "#o", "0o377"},
        {I(255), "#b", "0b11111111"},
        {I(255), "_b", "1111_1111"},
        {I(1234567), ",", "1,234,567"},
        {I(1234567), "_", "1_234_567"},
        {I(5), ".2f", "5.00"},
        {I(65), "c", "A"},
        {N("-9223372036854775808"), "x", "-8000000000000000"},
        {N("-9223372036854775808"), "d", "-9223372036854775808"},
        {N("9223372036854775808"), "d", "9223372036854775808"},
        {N("18446744073709551616"), "_x", "1_0000_0000_0000_0000"},
        {N("-18446744073709551616"), ",", "-18,446,744,073,709,551,616"},
        {N("1000000000000000000000000000000"), ",d", "1,000,000,000,000,000,000,000,000,000,000"},
        {N("-1000000000000000000000000000000"), ",", "-1,000,000,000,000,000,000,000,000,000,000"},
        {N("1000000000000000000000000000000"), "_", "1_000_000_000_000_000_000_000_000_000_000"},
        {N("1000000000000000000000000000000"), "+,", "+1,000,000,000,000,000,000,000,000,000,000"},
        {I(12345678), "_o", "5706_0516"},
        {I(0), "d", "0"},
        {I(0), "+d", "+0"},
        {I(0), " x", " 0"},
        {I(-42), "=+8", "-     42"},
        {I(42), "*^9,", "***42****"},
        {I(-7), "^6", "  -7  "},
        {I(7), "<+4", "+7  "},
        {I(233), "c", "\u00e9"},
        {I(128512), "^5c", "  \U0001F600  "},
        {I(65), ">3c", "  A"},
        {N("100000000000000000000"), "e", "1.000000e+20"},
        {N("1208925819614629174706176"), ".3%", "120892581961462917470617600.000%"},
        {N("-100000000000000000000"), "g", "-1e+20"},
        {I(5), "n", "5"},
        {I(-1234567), "n", "-1234567"},
        {B(false), "x", "0"},
        {B(true), "f", "1.000000"},
        {I(255), "#_b", "0b1111_1111"},
        {I(255), "#_x", "0xff"},
        {I(-255), "#010_b", "-0b1111_1111"},
        {I(1), "010", "0000000001"},
        {I(-1), "=4", "-  1"},
    };
    expect_texts(cases);
}

// Python's float formatting test vectors, less the alternate-form cases (see the table at
// the top): fixed, exponent, general and shortest forms with their rounding edges.
TEST(FormatValue, CPythonFloatFormatVectors) {
    std::ifstream in(VEL_TEST_DATA_DIR "/formatfloat_testcases.txt");
    ASSERT_TRUE(in) << "missing " VEL_TEST_DATA_DIR "/formatfloat_testcases.txt";
    std::string line;
    int read = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("--")) continue;
        // %<spec> <value> -> <text>
        const auto space = line.find(' ');
        const auto arrow = line.find(" -> ");
        ASSERT_TRUE(line.starts_with('%') && space != std::string::npos && arrow != std::string::npos) << line;
        std::string spec = line.substr(1, space - 1);
        if (spec == "r") spec.clear();
        const std::string number = line.substr(space + 1, arrow - space - 1);
        double x = 0;
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), x).ec, std::errc()) << line;
        auto r = format_value(F(x), spec);
        ASSERT_TRUE(r) << line;
        EXPECT_EQ(*r, line.substr(arrow + 4)) << line;
        ++read;
    }
    EXPECT_GT(read, 200);  // the file was read, not skipped
}

// The procedures' output rounding, '.12g', where this runtime's own layout decides: the
// switch between fixed and exponent form after rounding (a carry to 1e+12, 1e-05 against
// 0.0001), subnormals, signed zero, exact binary ties (halves go to even), trailing zeros
// and the special values. Each text is CPython 3.11's format(x, '.12g').
TEST(FormatValue, TwelveSignificantDigitsWhereTheLayoutDecides) {
    const Case cases[] = {
        {F(999999999999.4), ".12g", "999999999999"},
        {F(999999999999.5), ".12g", "1e+12"},  // rounds up into the exponent form
        {F(999999999999.75), ".12g", "1e+12"},
        {F(1e12), ".12g", "1e+12"},
        {F(9999999999995.0), ".12g", "1e+13"},
        {F(1e11), ".12g", "100000000000"},
        {F(123456789012.0), ".12g", "123456789012"},
        {F(0.99999999999995), ".12g", "1"},
        {F(99999.9999999999), ".12g", "100000"},
        {F(0.0001), ".12g", "0.0001"},
        {F(0.00001), ".12g", "1e-05"},
        {F(9.9999999999996e-05), ".12g", "0.0001"},  // rounds up out of the exponent form
        {F(9.99999999999951e-05), ".12g", "0.0001"},
        {F(9.999999999995e-05), ".12g", "9.99999999999e-05"},  // just below the tie in binary
        {F(9.9999999999e-05), ".12g", "9.9999999999e-05"},
        {F(9.999999999999901e-06), ".12g", "1e-05"},
        {F(0.00099999999999996), ".12g", "0.001"},
        {F(0.000123456789012345), ".12g", "0.000123456789012"},
        {F(5e-324), ".12g", "4.94065645841e-324"},
        {F(2.225073858507201e-308), ".12g", "2.22507385851e-308"},
        {F(2.2250738585072014e-308), ".12g", "2.22507385851e-308"},
        {F(1.23456789012346e-310), ".12g", "1.23456789012e-310"},
        {F(1.7976931348623157e308), ".12g", "1.79769313486e+308"},
        {F(0.0), ".12g", "0"},
        {F(-0.0), ".12g", "-0"},
        {F(1234567890125.0), ".12g", "1.23456789012e+12"},  // exact ties go to the even digit
        {F(1234567890135.0), ".12g", "1.23456789014e+12"},
        {F(1234567890115.0), ".12g", "1.23456789012e+12"},
        {F(-1234567890125.0), ".12g", "-1.23456789012e+12"},
        {F(12345678901.25), ".12g", "12345678901.2"},
        {F(12345678901.75), ".12g", "12345678901.8"},
        {F(0.1 + 0.2), ".12g", "0.3"},
        {F(100.0), ".12g", "100"},
        {F(1.5), ".12g", "1.5"},
        {F(2.5e-05), ".12g", "2.5e-05"},
        {F(1e16), ".12g", "1e+16"},
        {F(1e100), ".12g", "1e+100"},
        {F(-1e-100), ".12g", "-1e-100"},
        {F(inf), ".12g", "inf"},
        {F(-inf), ".12g", "-inf"},
        {F(nan), ".12g", "nan"},
        {F(-nan), ".12g", "nan"},
    };
    expect_texts(cases);
}

// The same rounding on a seeded sweep of doubles against the C library's "%.12g", which
// lays a finite double out exactly as CPython's '.12g' does (a NaN's sign aside). Four kinds
// take turns: any 64-bit pattern (every exponent, subnormals, infinities and NaNs); doubles
// of either sign between 2^-40 and 2^41, the sizes results have; 13-digit decimals ending
// in 5 times 10^-20..10^20, halfway between two 12-digit texts in decimal so the exact
// binary value decides; and 1- to 17-digit decimals times 10^-30..10^30.
std::uint64_t splitmix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double from_decimal(const std::string& text) {
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x;
}

double draw_g12_double(std::uint64_t& state, int i) {
    switch (i % 4) {
    case 0: return std::bit_cast<double>(splitmix64(state));
    case 1: {
        const std::uint64_t r = splitmix64(state);
        const std::uint64_t exponent = 1023 - 40 + (r >> 52) % 81;
        return std::bit_cast<double>((r & (1ull << 63)) | (exponent << 52) | (splitmix64(state) & ((1ull << 52) - 1)));
    }
    case 2: {
        const std::uint64_t r = splitmix64(state);
        const std::uint64_t digits = 100000000000ull + r % 900000000000ull;
        const std::int64_t e = static_cast<std::int64_t>(splitmix64(state) % 41) - 20;
        return from_decimal(std::string(r >> 63 ? "-" : "") + std::to_string(digits) + "5e" + std::to_string(e));
    }
    default: {
        const std::uint64_t r = splitmix64(state);
        const int n = static_cast<int>(1 + r % 17);
        std::uint64_t ten_n = 1;
        for (int k = 0; k < n; ++k) ten_n *= 10;
        const std::uint64_t digits = splitmix64(state) % ten_n;
        const std::int64_t e = static_cast<std::int64_t>(splitmix64(state) % 61) - 30;
        return from_decimal(std::to_string(digits) + "e" + std::to_string(e));
    }
    }
}

TEST(FormatValue, TwelveSignificantDigitsMatchTheCLibraryOnASeededSweep) {
    std::uint64_t state = 0x5EEDF0E712ABCDEFull;
    int wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = draw_g12_double(state, i);
        char reference[40];
        std::snprintf(reference, sizeof reference, "%.12g", x);
        const std::string expected = std::isnan(x) ? "nan" : reference;
        auto r = format_value(F(x), ".12g");
        ASSERT_TRUE(r);
        if (*r != expected && ++wrong <= 10)
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint64_t>(x) << std::dec << ": got " << *r
                          << ", the C library " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

// ---- where this runtime writes something else (see the table at the top) -----------------------

TEST(FormatValue, DeliberateDifferencesFromCPython) {
    const Case cases[] = {
        // upper-case float types print lower case
        {F(1.0), "E", "1.000000e+00"},
        {F(1.1234e200), "G", "1.1234e+200"},
        {F(inf), "F", "inf"},
        {F(nan), "E", "nan"},
        {F(-inf), ">6F", "  -inf"},
        {I(10), "E", "1.000000e+01"},
        // a type the kind has no use for gives the shortest text of the number
        {F(1.5), "d", "1.5"},
        {F(1.5), "x", "1.5"},
        {F(2.0), "s", "2.0"},
        {F(1.5), ".2d", "1.5"},
        {F(-2.0), "+c", "-2.0"},
        {I(5), "s", "5.0"},
        {I(5), "ff", "5.0"},
        {I(5), "%M", "5.0"},  // type text of two characters
        {I(1), ",,", "1"},    // grouped, then no precision and an empty type
        // an empty type with any option is the 12-digit general form
        {F(1.0), "+", "+1"},
        {F(0.1 + 0.2), "+", "+0.3"},
        {F(1234567.0), ",", "1,234,567"},
        {F(1.0), ".3", "1"},
        {F(0.1 + 0.2), ">5", "0.30000000000000004"},  // but the padded path with nothing inside is the shortest text
        // '#', 'z' and '_' in a float spec
        {F(1.0), "#.0f", "1.000000"},
        {F(1.0), "#.2f", "1.000000"},
        {F(1.0), "#.1e", "1.000000e+00"},
        {F(1.1), "#g", "1.1"},
        {F(1.0), "#10.2f", "      1.00"},  // padded: '#' is dropped and the precision kept
        {F(-0.0), "z.1f", "-0.0"},
        {F(-0.0), "z6.1f", "  -0.0"},
        {F(1234.5), "_.1f", "1234.500000"},
        {F(1234.5), "10_.1f", "1234.500000"},
        {F(2.5), "-.2f", "2.500000"},
        {F(1234.5), "-,.1f", "1234.500000"},
        // '0' with a written alignment keeps the fill
        {I(5), ">05", "    5"},
        {I(-5), "<05d", "-5   "},
        {F(1e-05), ">011f", "   0.000010"},
        // zero fill is padding and never grouped
        {I(1234), "010,", "000001,234"},
        {F(1.2), "010,.2", "00000001.2"},
        {F(-123456.0), "016,f", "-0123,456.000000"},
        // 'n' is 'd'; 'c' ignores sign, '#', grouping and precision
        {I(1234), ",n", "1,234"},
        {I(65), "+c", "A"},
        {I(65), "#c", "A"},
        {I(65), ",c", "A"},
        {I(65), ".3c", "A"},
        {I(65), "3c", "A  "},  // a character aligns left, as text does
        // complex numbers: each part under the whole spec
        {C(1, 2), ">8", "     1.0+     2.0j"},
        {C(0, 0), "\u2007<4", "0.0\u2007+0.0\u2007j"},
    };
    expect_texts(cases);
}

// ---- integers -----------------------------------------------------------------------------

TEST(FormatValue, IntegerCharacterPresentation) {
    const Case cases[] = {
        {I(65), "c", "A"},
        {I(0), "c", std::string(1, '\0')},
        {I(0xE9), "^5c", "  \u00e9  "},  // one character, however many bytes
        {I(0x10FFFF), "c", "\U0010FFFF"},
        {I(0xD7FF), "c", "\uD7FF"},
        {I(0xE000), "c", "\uE000"},
        {B(true), "c", "\x01"},
        {I(65), "05c", "0000A"},  // '0' gives the '=' alignment: fills after the (empty) sign
    };
    expect_texts(cases);

    const PyValue out_of_range[] = {I(-1), I(0x110000), I(0xD800), I(0xDFFF), N("100000000000000000000000"),
                                    N("-100000000000000000000000")};
    for (const PyValue& v : out_of_range)
        EXPECT_TRUE(is_error(format_value(v, "c"), ErrorKind::Value, "%c arg not in range(0x110000)")) << repr_value(v);
}

TEST(FormatValue, IntegerErrors) {
    struct Row {
        PyValue value;
        std::string spec;
        std::string message;
    };
    const Row rows[] = {
        {I(5), ".2d", "Precision not allowed in integer format specifier"},
        {I(3), "1.3", "Precision not allowed in integer format specifier"},
        {I(5), ".0", "Precision not allowed in integer format specifier"},
        {I(5), ".2x", "Precision not allowed in integer format specifier"},
        {B(true), ".1d", "Precision not allowed in integer format specifier"},
        {N("100000000000000000000000"), ".1n", "Precision not allowed in integer format specifier"},
        {I(255), ",x", "Cannot specify ',' with 'x'."},
        {I(255), ",X", "Cannot specify ',' with 'X'."},
        {I(255), ",o", "Cannot specify ',' with 'o'."},
        {I(255), ",b", "Cannot specify ',' with 'b'."},
        {N("100000000000000000000000"), "#,b", "Cannot specify ',' with 'b'."},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(is_error(format_value(r.value, r.spec), ErrorKind::Value, r.message))
            << repr_value(r.value) << " with " << r.spec;
}

// Base 10 has the 4300-digit limit, through every door; the other bases do not.
TEST(FormatValue, BigIntegersAndTheDigitLimit) {
    const PyValue at_limit = int_from_bigint(mpz_pow(10, 4299));    // 4300 digits
    const PyValue past_limit = int_from_bigint(mpz_pow(10, 4300));  // 4301 digits, 14285 bits
    const PyValue far_past = int_from_bigint(-mpz_pow(10, 20000));
    for (const char* spec : {"", "d", ",", ",d", "n", "_", ">5000", "+d"}) {
        auto ok = format_value(at_limit, spec);
        ASSERT_TRUE(ok) << spec << ": " << ok.error().diagnostic();
        std::string digits = *ok;
        std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
        EXPECT_EQ(digits, "1" + std::string(4299, '0')) << spec;
        EXPECT_TRUE(is_error(format_value(past_limit, spec), ErrorKind::Value, int_digits_limit)) << spec;
        EXPECT_TRUE(is_error(format_value(far_past, spec), ErrorKind::Value, int_digits_limit)) << spec;
    }
    EXPECT_EQ(formatted(at_limit, ",").size(), 4300u + 1433u);

    auto hex = format_value(past_limit, "x");
    ASSERT_TRUE(hex);
    EXPECT_EQ(*hex, mpz_pow(10, 4300).get_str(16));
    auto octal = format_value(far_past, "#o");
    ASSERT_TRUE(octal);
    EXPECT_EQ(*octal, "-0o" + mpz_class(mpz_pow(10, 20000)).get_str(8));

    // A float presentation converts to the nearest float, which may be infinite.
    EXPECT_TRUE(is_error(format_value(int_from_bigint(mpz_pow(10, 400)), "e"), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(format_value(int_from_bigint(-mpz_pow(10, 400)), ".2f"), ErrorKind::Overflow));
    EXPECT_EQ(formatted(int_from_bigint(mpz_pow(10, 300)), ".3e"), "1.000e+300");
    EXPECT_EQ(formatted(int_from_bigint(mpz_pow(10, 30) + 1), "%"), "100000000000000005366162204393472.000000%");
}

// ---- fractions --------------------------------------------------------------------------------

TEST(FormatValue, FractionsPrintExactlyUnderPointDigitsF) {
    const Case cases[] = {
        {Q(1, 8), ".2f", "0.12"},
        {Q(-1, 8), ".2f", "-0.12"},
        {Q(3, 8), ".2f", "0.38"},
        {Q(-1, 1000), ".2f", "-0.00"},
        {Q(1, 3), ".5f", "0.33333"},
        {Q(2, 3), ".+3f", "0.667"},
        {Q(5, 2), ".0f", "2"},
        {Q(7, 2), ".0f", "4"},
        {Q(-5, 2), ".0f", "-2"},
        {Q(-1, 2), ".0f", "-0"},
        {Q(-3, 2), ".0f", "-2"},
        {Q(0, 1), ".3f", "0.000"},
        {Q(123, 1), ".1f", "123.0"},
        {Q(-7, 1), ".0f", "-7"},
        {Q(1, 200), ".2f", "0.00"},  // 0.005: a tie, to the even 0
        {Q(3, 200), ".2f", "0.02"},  // 0.015: a tie, to the even 2
        {Q(1, 3), ".00002f", "0.33"},
        {Q(1, 3), ".20f", "0.33333333333333333333"},
        // every digit of a long precision counts
        {Q(1, 3), ".123f", "0." + std::string(123, '3')},
        // anything but '.' digits 'f' goes the float way
        {Q(1, 3), ".3g", "0.333"},
        {Q(1, 3), "f", "0.333333"},
        {Q(1, 3), ".f", "0.333333"},
        {Q(1, 3), ".-2f", "0.333333"},
        {Q(1, 3), "10.2f", "      0.33"},
        {Q(1, 3), "+.2f", "+0.33"},
        {Q(1, 3), ".2e", "3.33e-01"},
        {Q(1, 3), ".2%", "33.33%"},
        {Q(4, 1), "", "4"},
        {Q(-3, 4), "", "-3/4"},
    };
    expect_texts(cases);

    // Exact where a float could not be: past 2**53 and past the float range.
    const PyValue big = new_fraction(new_ratio(mpz_pow(10, 30) + 1, mpz_class(10)));
    EXPECT_EQ(formatted(big, ".1f"), "100000000000000000000000000000.1");
    const PyValue huge = new_fraction(new_ratio(mpz_pow(10, 400), mpz_class(3)));
    EXPECT_EQ(formatted(huge, ".2f"), std::string(400, '3') + ".33");
    EXPECT_EQ(formatted(huge, ".2e"), "inf");  // through the float, which overflows
}

// For a fraction that is exactly a double the exact and the float fixed forms must agree,
// ties included: both round the exact value half to even.
TEST(FormatValue, FractionFixedAgreesWithFloatFixedOnDyadicValues) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t num = static_cast<std::int64_t>(rng() % 2000001) - 1000000;
        const unsigned shift = static_cast<unsigned>(rng() % 24);
        const std::uint64_t digits = rng() % 12;
        mpz_class den;
        mpz_ui_pow_ui(den.get_mpz_t(), 2, shift);
        const Rational q = new_ratio(mpz_class(static_cast<long>(num)), den);
        const double x = std::ldexp(static_cast<double>(num), -static_cast<int>(shift));
        const std::string spec = "." + std::to_string(digits) + "f";
        auto exact = fraction_fixed(q, spec);
        ASSERT_TRUE(exact) << spec;
        // A negative fraction that rounds to zero keeps its sign in both; the float keeps
        // the sign of -0.0 only, which a fraction cannot be.
        EXPECT_EQ(*exact, format_fixed(x == 0 ? 0.0 : x, digits, false)) << num << "/2^" << shift << " " << spec;
    }
}

// ---- complex numbers, strings and the other kinds ------------------------------------------------

TEST(FormatValue, ComplexNumbersFormatEachPart) {
    const Case cases[] = {
        {C(1, 2), ".1f", "1.0+2.0j"},
        {C(1, -2), ".1f", "1.0-2.0j"},
        {C(1, 2), "+.1f", "+1.0+2.0j"},
        {C(1.2, 0), ".0f", "1+0j"},
        {C(1.2, 0), ".3f", "1.200+0.000j"},
        {C(1, 2), "", "(1+2j)"},
        {C(0, -1), "", "-1j"},
        {C(1, 2), "e", "1.000000e+00+2.000000e+00j"},
        {C(nan, -inf), ".1f", "nan-infj"},
        {C(-0.0, -0.0), ".1f", "-0.0-0.0j"},
        {C(1, 2), " .1f", " 1.0+ 2.0j"},  // the imaginary text begins with neither sign
    };
    expect_texts(cases);
}

TEST(FormatValue, OtherKindsTakeOnlyTheEmptySpec) {
    const Case cases[] = {
        {S("abc"), "", "abc"},
        {S("it's"), "", "it's"},
        {None(), "", "None"},
        {test::L({I(1), S("a")}), "", "[1, 'a']"},
        {test::T({I(1)}), "", "(1,)"},
        {B(false), "", "False"},
    };
    expect_texts(cases);

    const PyValue others[] = {S("abc"), None(), test::L({I(1)}), test::T({}), test::D({}), test::Set({})};
    for (const PyValue& v : others) {
        for (const std::string spec : {">5", "s", "d", "2000000", ".99999999999999999999f"})
            EXPECT_TRUE(
                is_error(format_value(v, spec), ErrorKind::Unsupported, "format spec " + spec + " for this value"))
                << repr_value(v) << " with " << spec;
    }
}

// ---- the size limits ------------------------------------------------------------------------------
// Width at most 1048576, precision at most 65535 after the point and 65536 significant
// digits. Beyond them format_value refuses before it makes any text, so even absurd
// numbers cost nothing.

TEST(FormatLimits, LargestWidthAndPrecisionsAreServed) {
    auto wide = format_value(I(5), "1048576");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), 1048576u);
    EXPECT_TRUE(wide->ends_with(" 5"));
    auto wide_float = format_value(F(-1.5), "^1048576.1f");
    ASSERT_TRUE(wide_float);
    EXPECT_EQ(wide_float->size(), 1048576u);

    auto fixed = format_value(F(1e308), ".65535f");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->size(), 309u + 1 + 65535);
    auto tiny = format_value(F(5e-324), ".65535f");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->substr(0, 330), "0." + std::string(323, '0') + "49406");
    auto expo = format_value(F(-1.0 / 3), ".65535e");
    ASSERT_TRUE(expo);
    EXPECT_EQ(expo->size(), 1u + 2 + 65535 + 4);
    auto percent = format_value(F(0.5), ".65535%");
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->size(), 2u + 1 + 65535 + 1);
    auto general = format_value(F(0.1), ".65536g");
    ASSERT_TRUE(general);
    EXPECT_EQ(*general, "0.1000000000000000055511151231257827021181583404541015625");
    auto fraction = format_value(Q(2, 3), ".65535f");
    ASSERT_TRUE(fraction);
    EXPECT_EQ(*fraction, "0." + std::string(65534, '6') + "7");
}

TEST(FormatLimits, BeyondTheLimitsIsRefused) {
    const std::string overflowing = "99999999999999999999";
    struct Row {
        PyValue value;
        std::string spec;
    };
    const Row rows[] = {
        // widths
        {I(5), "1048577"},
        {I(5), "2000000d"},
        {I(5), "x>1048577"},
        {I(5), std::string(10000, '1') + "d"},
        {B(true), "1048577"},
        {N("100000000000000000000000"), "1048577x"},
        {F(1.0), "1048577"},
        {F(1.0), "2000000.2f"},
        {F(1.0), "1048577zzz"},  // the width trips before the type is looked at
        {C(1, 2), "1048577.1f"},
        {Q(1, 3), "1048577.2f"},
        {I(5), overflowing},
        // precisions after the point
        {F(1.0), ".65536f"},
        {F(1.0), ".65536e"},
        {F(1.0), ".65536%"},
        {F(1.0), ".65536E"},
        {F(1.0), ".70000f"},
        {F(1.0), ".1000000000000000000f"},
        {F(1.0), ".9223372036854775808f"},  // sys.maxsize + 1, as CPython tests
        {F(1.0), "+,.65536f"},
        {F(1.0), "20.65536f"},  // through the padded path
        {F(nan), ".65536f"},    // refused by the numbers alone, not by the value
        // significant digits
        {F(1.0), ".65537g"},
        {F(1.0), ".65537"},
        {F(1.0), ".65537G"},
        // a precision no type could use
        {F(1.0), ".70000d"},
        // a precision beyond 64 bits, read by the reader or by the plain reading
        {F(1.0), "." + overflowing + "f"},
        {F(1.0), "10." + overflowing + "f"},
        {F(1.0), "#." + overflowing + "f"},
        {F(1.0), ".+" + overflowing + "f"},
        {F(1.0), "." + overflowing + "#f"},
        {I(5), "." + overflowing + "d"},
        {I(0), "." + std::string(10000, '1') + "d"},
        {I(0), std::string(1000, '1') + "." + std::string(10000, '1') + "d"},
        // the float presentations of other kinds
        {I(5), ".70000f"},
        {N("100000000000000000000000"), ".65536e"},
        {C(1, 2), ".70000f"},
        {Q(1, 3), ".65536f"},
        {Q(1, 3), ".00000000000000000000000000000065536f"},
        {Q(1, 3), ".100000g"},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(is_error(format_value(r.value, r.spec), ErrorKind::Value, too_many_digits))
            << repr_value(r.value) << " with " << r.spec.substr(0, 40);
}

TEST(FormatLimits, PrecisionIgnoredByTheTypeIsNotRefusedBelowTheLimits) {
    // The shortest-text types never use the precision, so one within the limits is harmless.
    EXPECT_EQ(formatted(F(1.5), ".65536d"), "1.5");
    EXPECT_EQ(formatted(F(1.0), ".65536g"), "1");
    // An integer's precision is the integer formatter's error, whatever its size.
    EXPECT_TRUE(is_error(format_value(I(5), ".70000d"), ErrorKind::Value,
                         "Precision not allowed in integer format specifier"));
}

// format_float_spec cannot fail: it reads an over-wide spec as a plain float spec and writes
// at most the limits' digits for an over-long precision.
TEST(FormatLimits, FormatFloatSpecNeverFailsAndStaysBounded) {
    EXPECT_EQ(format_float_spec(1.5, "1048577"), "1.5");
    EXPECT_EQ(format_float_spec(3.14159, "2000000.2f"), "3.141590");
    EXPECT_EQ(format_float_spec(1.0, ".99999999999999999999f"), "1.000000");
    EXPECT_EQ(format_float_spec(1.0, ".99999999999999999999#f"), "1.000000");
    EXPECT_EQ(format_float_spec(1.0, ".70000f"), "1." + std::string(65535, '0'));
    EXPECT_EQ(format_float_spec(1.0, ".1000000000000000000e"), "1." + std::string(65535, '0') + "e+00");
    EXPECT_EQ(format_float_spec(1.0, "5.1000000000000000000f").size(), 2u + 65535);
    EXPECT_EQ(format_float_spec(0.5, ".12g"), "0.5");
    EXPECT_EQ(format_float_spec(0.5, ""), "0.5");
}

}  // namespace
}  // namespace vel

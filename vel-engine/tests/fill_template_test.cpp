// Explanation templates: which braces are placeholders, where each kind looks its name
// up, when a template gives no text at all, and the prose text of every kind of value.
#include "figures/figures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vel {
namespace {

Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

// One radius in, a luminosity and two dimensionless numbers out ("1" and "" units).
const Json& values() {
    static const Json v = parse(R"({"inputs": {"R": {"value": 2, "unit": "R_sun"}},
        "outputs": {"L": {"value": 3.8e26, "unit": "W"}, "x": {"value": 1, "unit": "1"}, "y": {"value": 1, "unit": ""}}})");
    return v;
}

TEST(FillTemplate, FillsEachKindFromItsOwnSide) {
    struct Case {
        const char* tmpl;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Radius {in:R} gives {out:L}.", "Radius 2 R_sun gives 3.8e+26 W."},
        // val looks among the outputs first, then the inputs.
        {"{val:L} and {val:R}", "3.8e+26 W and 2 R_sun"},
        {"{out:R}", std::nullopt},
        {"{in:L}", std::nullopt},
        {"{unit:L}", "W"},
        {"{unit:R}", "R_sun"},
        {"{out:x} / {out:y}", "1 / 1"},
        {"{unit:x}", std::nullopt},
        {"{unit:y}", std::nullopt},
        // One placeholder that fails spoils the whole text, wherever it stands.
        {"{out:L} {out:Z}", std::nullopt},
        {"{out:Z} {out:L}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fill_template(c.tmpl, values()), c.expected) << c.tmpl;
}

TEST(FillTemplate, BracesThatAreNotPlaceholdersStayText) {
    for (const char* tmpl : {"{}", "{ out:L}", "{out:L", "{out:L-2}", "{OUT:L}", "{In:R}", "{out:}", "{out:2x}",
                             "{out:a b}", "{out:L:2}", "{val:\xc3\xa9}", "}{", "no braces at all", ""})
        EXPECT_EQ(fill_template(tmpl, values()), std::string(tmpl)) << tmpl;
    // A placeholder can begin right after a brace that did not open one.
    EXPECT_EQ(fill_template("{{out:L}}", values()), "{3.8e+26 W}");
    EXPECT_EQ(fill_template("{out:L, {out:L}", values()), "{out:L, 3.8e+26 W");
}

TEST(FillTemplate, ValuesOfTheWrongShapeCountAsEmpty) {
    for (const char* v : {"{}", "[]", "null", R"({"inputs": [], "outputs": 5})"}) {
        const Json bad = parse(v);
        EXPECT_EQ(fill_template("plain words", bad), "plain words") << v;
        EXPECT_EQ(fill_template("{val:R}", bad), std::nullopt) << v;
    }
}

TEST(FillTemplate, EntriesAndUnitsOfEveryShape) {
    const Json v = parse(R"({"inputs": {"n": {"value": 3}, "f": {"value": 2, "unit": 5}, "z": {"value": null},
        "w": {"unit": "m"}, "s": "3 m", "b": {"value": true, "unit": null}},
        "outputs": {"R": {"value": [1, 2.5], "unit": "m"}}})");
    EXPECT_EQ(fill_template("{in:n}", v), "3");             // no unit member: no unit
    EXPECT_EQ(fill_template("{in:f}", v), "2 5");           // a unit that is not text prints as JSON
    EXPECT_EQ(fill_template("{in:b}", v), "yes");
    EXPECT_EQ(fill_template("{val:R}", v), "[1, 2.5] m");
    EXPECT_EQ(fill_template("{unit:w}", v), "m");           // unit needs no value
    EXPECT_EQ(fill_template("{in:w}", v), std::nullopt);    // a value needs its member
    EXPECT_EQ(fill_template("{in:z}", v), std::nullopt);    // null has no text
    EXPECT_EQ(fill_template("{in:s}", v), std::nullopt);    // an entry must be an object
    EXPECT_EQ(fill_template("{unit:n}", v), std::nullopt);
}

TEST(FillTemplate, AnOutputShadowsAnInputOfTheSameName) {
    const Json v = parse(R"({"inputs": {"T": {"value": 300, "unit": "K"}}, "outputs": {"T": {"value": 5, "unit": "s"}}})");
    EXPECT_EQ(fill_template("{val:T} {unit:T} {in:T}", v), "5 s s 300 K");
}

// An input is shown with the digits it was given; a unit the template writes right after a
// placeholder is not written twice.
TEST(FillTemplate, InputsKeepTheirDigitsAndUnitsStandOnce) {
    const Json v = parse(R"({"inputs": {"jd": {"value": 2460000.25, "unit": ""}, "T": {"value": 1000000.0, "unit": "K"},
        "d": {"value": 3.085677581491367e+19, "unit": "m"}, "n": {"value": 0.3}, "k": {"value": 12},
        "H0": {"value": 67.7, "unit": "km/s/Mpc"}, "H0s": {"value": 2.27e-18, "unit": "s^-1"},
        "lat": {"value": 33.9, "unit": "deg S"}, "M": {"value": 2, "unit": "kg"}},
        "outputs": {"L": {"value": 3.8e26, "unit": "W"}, "h": {"value": 23.9999975972, "unit": "1"}}})");
    struct Case {
        const char* tmpl;
        const char* expected;
    };
    const Case cases[] = {
        {"At the Julian date {in:jd}.", "At the Julian date 2460000.25."},
        {"{val:jd}", "2460000.25"},  // found among the inputs: still an input
        {"{in:T}, {in:n}, {in:k}", "1e+06 K, 0.3, 12"},
        {"{in:d}", "3.085677581491367e+19 m"},
        // Outputs keep six digits, unless six would carry them to the next whole number.
        {"{out:L} and {out:h} hours", "3.8e+26 W and 23.999998 hours"},
        {"H0 = {in:H0} km/s/Mpc, then", "H0 = 67.7 km/s/Mpc, then"},
        {"H0 = {in:H0} km/s/Mpc.", "H0 = 67.7 km/s/Mpc."},
        {"H0 = {in:H0} km/s/Mpc", "H0 = 67.7 km/s/Mpc"},
        {"{out:L} W is all", "3.8e+26 W is all"},
        // A unit of the value's dimension written after it is a second unit for the one
        // number: the value keeps its own, in which its digits count.
        {"H0 = {in:H0s} km/s/Mpc, then", "H0 = 2.27e-18 s^-1, then"},
        {"H0 = {in:H0s} km/s/Mpc.", "H0 = 2.27e-18 s^-1."},
        {"({in:H0s} km/s/Mpc)", "(2.27e-18 s^-1)"},
        {"{in:d} mm", "3.085677581491367e+19 m"},
        {"{in:lat} deg north", "33.9 deg S north"},
        // Only a whole word read as a unit of that dimension counts as written; words of the
        // sentence stay.
        {"{in:H0} km/s/Mpcx", "67.7 km/s/Mpc km/s/Mpcx"},
        {"{in:H0} km/s/Mpc/s", "67.7 km/s/Mpc km/s/Mpc/s"},
        {"{in:H0s} Gyr", "2.27e-18 s^-1 Gyr"},
        {"{in:d} m.s", "3.085677581491367e+19 m m.s"},
        {"{in:d}  m", "3.085677581491367e+19 m  m"},
        {"{in:d} at 5", "3.085677581491367e+19 m at 5"},
        {"{in:M} at rest", "2 kg at rest"},
    };
    for (const Case& c : cases) EXPECT_EQ(fill_template(c.tmpl, v), c.expected) << c.tmpl;
}

// An input's text has the fewest significant digits, six at least, that read back as its
// double. The expected texts are Python's "%.{n}g" with that n, found by trying n = 6, 7,
// ... up to 17 with float() reading each back.
TEST(FillTemplate, InputsReadBackWithTheFewestDigits) {
    struct Case {
        const char* number;
        const char* expected;
    };
    const Case cases[] = {
        {"0.30000000000000004", "0.30000000000000004"},
        {"2460676.4999999", "2460676.4999999"},
        {"0.3333333333333333", "0.3333333333333333"},
        {"5e-324", "4.94066e-324"},  // six digits already read back as the least subnormal
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"2.2250738585072014e-308", "2.2250738585072014e-308"},
        {"9007199254740993.0", "9007199254740992"},
        {"123456.7", "123456.7"},
        {"1e23", "1e+23"},
        {"8.41e21", "8.41e+21"},
        {"1.5", "1.5"},
        {"-0.0", "-0"},
        {"100000000.5", "100000000.5"},
        {"4.35e-07", "4.35e-07"},
        {"2.9999999999999996", "2.9999999999999996"},
        {"1.2345678e-5", "1.2345678e-05"},
        {"-1e400", "-inf"},
    };
    for (const Case& c : cases) {
        const Json v = parse(std::string(R"({"inputs": {"x": {"value": )") + c.number + "}}}");
        EXPECT_EQ(fill_template("{in:x}", v), c.expected) << c.number;
    }
}

TEST(ParsePlaceholder, ReportsKindNameAndLength) {
    auto p = parse_placeholder("out:T_eff} rest");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, "out");
    EXPECT_EQ(p->name, "T_eff");
    EXPECT_EQ(p->length, 10u);
    p = parse_placeholder("unit:_x9}");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->length, 9u);
    for (const char* t : {"", "in", "in:", "in:x", "ins:x}", ":x}", "in:9}", "in:x.y}", "in: x}", "in:x }"})
        EXPECT_FALSE(parse_placeholder(t)) << t;
}

TEST(ValueText, EveryKindOfValue) {
    struct Case {
        const char* json;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"true", "yes"},
        {"false", "no"},
        {"null", std::nullopt},
        {"42", "42"},
        {"-0", "0"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1.0", "1"},
        {"0.5", "0.5"},
        {"-0.0", "-0"},
        {"3.8e26", "3.8e+26"},
        {"1.5e6", "1.5e+06"},
        {"1E2", "100"},
        {"123456.7", "123457"},
        {"0.0001", "0.0001"},
        {"0.00001234", "1.234e-05"},
        {"1e400", "inf"},
        {"-1e400", "-inf"},
        {R"("a b")", "a b"},
        {R"([1.5, 2, "a"])", "[1.5, 2, a]"},
        {"[]", "[]"},
        {"[1, null]", std::nullopt},
        {"[[1, [true]]]", "[[1, [yes]]]"},
        {"{}", "{}"},
        {R"({"a": 1, "b": [true]})", "{a: 1, b: [yes]}"},
        {R"({"a": null})", std::nullopt},
        {R"({"re": 1, "im": 2})", "1 + 2i"},
        {R"({"re": 3, "im": 0})", "3 + 0i"},
        {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
        {R"({"im": -0.0, "re": 1})", "1 - 0i"},
        {R"({"re": 0.1234567, "im": 1e7})", "0.123457 + 1e+07i"},
        {R"({"re": "1", "im": 2})", std::nullopt},
        {R"({"re": 1})", "{re: 1}"},
        {R"({"re": 1, "im": 2, "k": 3})", "{re: 1, im: 2, k: 3}"},
        {R"([{"re": 1, "im": 2}, {"re": 0, "im": -1}])", "[1 + 2i, 0 - 1i]"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_text(parse(c.json)), c.expected) << c.json;
}

// Six digits never carry a value that has room for decimals up to a whole number it does
// not reach: 23.9999976 hours would read as the next day. The expected texts are Python's
// "%.{n}g" of each value with the fewest n (from 6) whose whole part is the value's own,
// n at most 15.
TEST(ValueText, NoCarryAcrossAWholeNumber) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"23.9999975972", "23.999998"},
        {"0.9999999", "0.9999999"},
        {"-2.99999999", "-2.99999999"},
        {"99999.96", "99999.96"},
        {"60675.9999999884", "60675.99999999"},
        {"59.9999996", "59.9999996"},
        // No carry: six digits as ever.
        {"23.99999", "23.99999"},
        {"24.0000001", "24"},
        {"12.3456789", "12.3457"},
        // Six digits show no decimals from 100000 on, for any value: the rounding stays.
        {"123456.7", "123457"},
        {"999999.7", "1e+06"},
        // A carry past fifteen digits is the double's own noise.
        {"2.9999999999999996", "3"},
        {R"({"re": 23.9999975972, "im": -0.99999999})", "23.999998 - 0.99999999i"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_text(parse(c.json)), c.expected) << c.json;
}

}  // namespace
}  // namespace vel

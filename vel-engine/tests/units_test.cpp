#include "engine/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace vel {
namespace {

// Exponents in the order mass, length, time, current, temperature, amount, luminous
// intensity, angle; whole numbers unless given as {num, den}.
Dimension dims(std::initializer_list<Exponent> e) {
    Dimension d{};
    std::size_t i = 0;
    for (const Exponent& x : e) d[i++] = x;
    return d;
}
Dimension dims_int(std::initializer_list<std::int64_t> e) {
    Dimension d{};
    std::size_t i = 0;
    for (std::int64_t x : e) d[i++] = Exponent{x, 1};
    return d;
}

const Dimension none = dims_int({});
const Dimension length = dims_int({0, 1});
const Dimension mass = dims_int({1});
const Dimension time_ = dims_int({0, 0, 1});
const Dimension angle = dims_int({0, 0, 0, 0, 0, 0, 0, 1});
const Dimension energy = dims_int({1, 2, -2});
const Dimension power = dims_int({1, 2, -3});
const Dimension pressure = dims_int({1, -1, -2});
const Dimension resistance = dims_int({1, 2, -3, -2});
const Dimension flux_density = dims_int({1, 0, -2, -1});

std::string dim_text(const Dimension& d) {
    std::string out;
    for (const Exponent& e : d) out += std::to_string(e.num) + "/" + std::to_string(e.den) + " ";
    return out;
}

std::string unit_error(std::string_view text) {
    auto u = parse_unit(text);
    EXPECT_FALSE(u.has_value()) << text;
    return u ? std::string("(read)") : u.error();
}

// ---- reading units -----------------------------------------------------------------------

struct UnitCase {
    std::string text;
    Dimension dim;
    double scale;
};

// Scales are the exact doubles expected: a decimal scale is the double nearest to the
// exact decimal ('cm^3' is 1e-6 itself, where pow(0.01, 3) lands one rounding above).
TEST(ParseUnit, ReadsSymbolsPrefixesProductsAndPowers) {
    const UnitCase cases[] = {
        {"m", length, 1.0},
        {"km", length, 1000.0},
        {"mg", mass, 1e-6},
        {"kg", mass, 1.0},
        {"t", mass, 1000.0},
        {"kWh", energy, 3.6e6},
        {"\u00b5s", time_, 1e-6},  // micro sign
        {"us", time_, 1e-6},
        {"\u03bcs", time_, 1e-6},  // Greek small mu
        {"M\u03a9", resistance, 1e6},
        {"kohm", resistance, 1000.0},
        {"mbar", pressure, 100.0},
        {"mcal", energy, 0.004184},
        // Table rows that look like milli-prefixed units are read whole.
        {"min", time_, 60.0},
        {"mi", length, 1609.344},
        {"mph", dims_int({0, 1, -1}), 0.44704},
        {"mmHg", pressure, 133.322387415},
        {"mol", dims_int({0, 0, 0, 0, 0, 1}), 1.0},
        {"mho", dims_int({-1, -2, 3, 2}), 1.0},
        {"ms", time_, 0.001},
        {"mm", length, 0.001},
        {"mA", dims_int({0, 0, 0, 1}), 0.001},
        {"cd", dims_int({0, 0, 0, 0, 0, 0, 1}), 1.0},
        {"%", none, 0.01},
        {"1", none, 1.0},
        {"1/s", dims_int({0, 0, -1}), 1.0},
        // Kind units of the model.
        {"m/s^2", dims_int({0, 1, -2}), 1.0},
        {"kg*m^2/s", dims_int({1, 2, -1}), 1.0},
        {"J/(mol*K)", dims_int({1, 2, -2, 0, -1, -1}), 1.0},
        {"N*m^2/C^2", dims_int({1, 3, -4, -2}), 1.0},
        {"C^2/(N*m^2)", dims_int({-1, -3, 4, 2}), 1.0},
        {"1/m^3", dims_int({0, -3}), 1.0},
        {"T*m/A", dims_int({1, 1, -2, -2}), 1.0},
        {"ohm*m", dims_int({1, 3, -3, -2}), 1.0},
        {"(m/s)^2", dims_int({0, 2, -2}), 1.0},
        // Left association: (J/mol)/K and (kg/m)*s.
        {"J/mol/K", dims_int({1, 2, -2, 0, -1, -1}), 1.0},
        {"kg/m*s", dims_int({1, -1, 1}), 1.0},
        {"km/h", dims_int({0, 1, -1}), 0.2777777777777778},
        // Rational and zero powers, both exponent spellings.
        {"m^(1/2)", dims({{0, 1}, {1, 2}}), 1.0},
        {"m^( 2 / 3 )", dims({{0, 1}, {2, 3}}), 1.0},
        {"s^(-3)", dims_int({0, 0, -3}), 1.0},
        {"m^2.5", dims({{0, 1}, {5, 2}}), 1.0},
        {"m^-0.5", dims({{0, 1}, {-1, 2}}), 1.0},
        {"m^0", none, 1.0},
        {"cm^3", dims_int({0, 3}), 1e-06},
        {"cm^-3", dims_int({0, -3}), 1e6},
        {"g/cm^3", dims_int({1, -3}), 1000.0},
        {"km^2", dims_int({0, 2}), 1e6},
        {"kg^(1/2)*m^(1/2)/s^(1/2)", dims({{1, 2}, {1, 2}, {-1, 2}}), 1.0},
        // Angles: a dimension of their own.
        {"\u00b0", angle, 0.017453292519943295},
        {"deg", angle, 0.017453292519943295},
        {"rev", angle, 6.283185307179586},
        {"rad/s", dims_int({0, 0, -1, 0, 0, 0, 0, 1}), 1.0},
        {"rpm", dims_int({0, 0, -1, 0, 0, 0, 0, 1}), 0.10471975511965977},
        // Typographic spellings and "**".
        {"m\u00b2", dims_int({0, 2}), 1.0},
        {"s\u00b3", dims_int({0, 0, 3}), 1.0},
        {"kg\u00b7m", dims_int({1, 1}), 1.0},
        {"kg\u22c5m", dims_int({1, 1}), 1.0},
        {"m^\u22121", dims_int({0, -1}), 1.0},
        {"cm^\u20133", dims_int({0, -3}), 1e6},  // an en dash, and an em dash, as the minus sign
        {"s^(\u20141/2)", dims({{0, 1}, {0, 1}, {-1, 2}}), 1.0},
        {"m**3", dims_int({0, 3}), 1.0},
        // A run of superscripts is one power, signs included.
        {"s\u207b\u00b9", dims_int({0, 0, -1}), 1.0},
        {"km\u00b7s\u207b\u00b9", dims_int({0, 1, -1}), 1000.0},
        {"m\u00b2\u00b2", dims_int({0, 22}), 1.0},
        {"  km \t", length, 1000.0},
        {"m / s", dims_int({0, 1, -1}), 1.0},
    };
    for (const auto& c : cases) {
        auto u = parse_unit(c.text);
        ASSERT_TRUE(u.has_value()) << c.text << ": " << u.error();
        EXPECT_EQ(dim_text(u->dim), dim_text(c.dim)) << c.text;
        EXPECT_EQ(u->scale, c.scale) << c.text;
        EXPECT_EQ(u->offset, 0.0) << c.text;
    }
}

// The astronomical rows that the built-in model's questions use. Scales agree with
// astropy's units (IAU 2015 nominal values, Julian years).
TEST(ParseUnit, ReadsAstronomicalUnits) {
    const UnitCase cases[] = {
        {"pc", length, 3.085677581491367e16},
        {"kpc", length, 3.085677581491367e19},
        {"Mpc", length, 3.085677581491367e22},
        {"Gpc", length, 3.0856775814913673e25},
        {"ly", length, 9460730472580800.0},
        {"au", length, 149597870700.0},
        {"AU", length, 149597870700.0},
        {"Rsun", length, 695700000.0},
        {"Rearth", length, 6378100.0},
        {"Rjup", length, 71492000.0},
        {"Msun", mass, 1.988409870698051e30},
        {"Mearth", mass, 5.972167867791379e24},
        {"Mjup", mass, 1.8981245973360505e27},
        {"Lsun", power, 3.828e26},
        {"d", time_, 86400.0},
        {"Myr", time_, 3.15576e13},
        {"Gyr", time_, 3.15576e16},
        {"arcsec", angle, 4.84813681109536e-06},
        {"arcmin", angle, 0.0002908882086657216},
        {"mas", angle, 4.84813681109536e-09},
        {"G", flux_density, 1e-4},
        {"gauss", flux_density, 1e-4},
        {"Msun/yr", dims_int({1, 0, -1}), 6.300890659296179e22},
        {"km/s/Mpc", dims_int({0, 0, -1}), 3.240779289444365e-20},
        // Exact symbols come before prefixes: these new rows must not disturb the old
        // prefixed readings next to them.
        {"Gs", time_, 1e9},
        {"GW", power, 1e9},
        {"mpc", length, 30856775814913.67},
        {"cd", dims_int({0, 0, 0, 0, 0, 0, 1}), 1.0},
        {"day", time_, 86400.0},
    };
    for (const auto& c : cases) {
        auto u = parse_unit(c.text);
        ASSERT_TRUE(u.has_value()) << c.text << ": " << u.error();
        EXPECT_EQ(dim_text(u->dim), dim_text(c.dim)) << c.text;
        EXPECT_EQ(u->scale, c.scale) << c.text;
    }
    // The astronomical rows take no prefixes (except pc), and 'G' as a unit of its own
    // takes none either; 'd' is never the deci prefix.
    for (const char* text : {"kG", "mG", "kly", "kau", "mMsun", "kd", "dm", "Gd", "kGyr", "mmas", "kmas"})
        EXPECT_EQ(unit_error(text), std::string("unknown unit: ") + text) << text;
}

TEST(ParseUnit, DegreeCelsiusKeepsItsOffsetOnlyAlone) {
    for (const char* text : {"\u00b0C", "degC", "(\u00b0C)", " \u00b0C "}) {
        auto u = parse_unit(text);
        ASSERT_TRUE(u.has_value()) << text;
        EXPECT_EQ(dim_text(u->dim), dim_text(dims_int({0, 0, 0, 0, 1}))) << text;
        EXPECT_EQ(u->scale, 1.0);
        EXPECT_EQ(u->offset, 273.15) << text;
    }
    auto k = parse_unit("K");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->offset, 0.0);
}

// ---- refusals ----------------------------------------------------------------------------

struct ErrorCase {
    std::string text;
    std::string message;
};

TEST(ParseUnit, RefusalsCarryTheirExactText) {
    const std::string sixty_one = "m*" + std::string(58, ' ') + "s";
    const ErrorCase cases[] = {
        {"", "empty or oversized unit"},
        {"   \t ", "empty or oversized unit"},
        {sixty_one, "empty or oversized unit"},
        // Unknown symbols: the token after the rewrites is quoted.
        {"kkg", "unknown unit: kkg"},
        {"kt", "unknown unit: kt"},
        {"kCal", "unknown unit: kCal"},
        {"kmho", "unknown unit: kmho"},
        {"Mmin", "unknown unit: Mmin"},
        {"kkm", "unknown unit: kkm"},
        {"k\u00b0C", "unknown unit: k\u00b0C"},
        {"mdeg", "unknown unit: mdeg"},
        {"\u00b0F", "unknown unit: \u00b0F"},
        {"Ohm", "unknown unit: Ohm"},
        {"sec", "unknown unit: sec"},
        {"hrs", "unknown unit: hrs"},
        {"Tm", "unknown unit: Tm"},      // no tera prefix
        {"kg*foo", "unknown unit: foo"},
        {"Ohm\u00b2", "unknown unit: Ohm"},
        // Not a unit: the text exactly as given, blanks and all.
        {"N m", "not a unit: N m"},
        {"  N m ", "not a unit:   N m "},
        {"m m", "not a unit: m m"},
        {"m)", "not a unit: m)"},
        {"()", "not a unit: ()"},
        {"10/s", "not a unit: 10/s"},
        {"2 m", "not a unit: 2 m"},
        {"1m", "not a unit: 1m"},
        {"1.5", "not a unit: 1.5"},
        {"1_", "not a unit: 1_"},
        {"m2", "not a unit: m2"},
        {"m.s", "not a unit: m.s"},
        {"m_s", "not a unit: m_s"},
        {"m-s", "not a unit: m-s"},
        {"s\u207a\u00b9", "not a unit: s\u207a\u00b9"},  // no superscript plus
        {"*m", "not a unit: *m"},
        {"/m", "not a unit: /m"},
        {"^2", "not a unit: ^2"},
        {"m/", "not a unit: m/"},
        {"m*", "not a unit: m*"},
        {"m^2^3", "not a unit: m^2^3"},
        {"m^+2", "not a unit: m^+2"},
        {"m^ 2", "not a unit: m^ 2"},
        {"m^", "not a unit: m^"},
        {"m^2.", "not a unit: m^2."},
        {"m^(0.5)", "not a unit: m^(0.5)"},
        {"m^(1/-2)", "not a unit: m^(1/-2)"},
        {"m^(+1)", "not a unit: m^(+1)"},
        {"m^(1/)", "not a unit: m^(1/)"},
        {"m^(1 2)", "not a unit: m^(1 2)"},
        {"m^(", "not a unit: m^("},
        {"m^(1/0)", "not a unit: m^(1/0)"},
        {"m^0.1234567890123456789", "not a unit: m^0.1234567890123456789"},
        {"m\u00b2^2", "not a unit: m\u00b2^2"},        // two powers after the rewrite
        {"m\xff", "not a unit: m\xff"},                  // not UTF-8
        // Groups.
        {"(m", "unbalanced parenthesis"},
        {"(m/s", "unbalanced parenthesis"},
        {"((m)", "unbalanced parenthesis"},
        // Offset units.
        {"\u00b0C/s", "an offset unit cannot be combined with another unit"},
        {"K*\u00b0C", "an offset unit cannot be combined with another unit"},
        {"(\u00b0C)/s", "an offset unit cannot be combined with another unit"},
        {"degC*1", "an offset unit cannot be combined with another unit"},
        {"\u00b0C^2", "an offset unit cannot be raised to a power"},
        {"(\u00b0C)^1", "an offset unit cannot be raised to a power"},
        // The first failure met wins: an unreadable exponent or a missing factor before
        // the offset is looked at, an unknown factor before the missing ")".
        {"\u00b0C^x", "not a unit: \u00b0C^x"},
        {"\u00b0C*", "not a unit: \u00b0C*"},
        {"(m*foo", "unknown unit: foo"},
    };
    for (const auto& c : cases) EXPECT_EQ(unit_error(c.text), c.message) << c.text;
}

// The limit counts characters after the typographic rewrites and "**", not bytes, and
// not the blanks trimmed from the ends.
TEST(ParseUnit, LengthLimitCountsRewrittenCharacters) {
    auto accepted = [](const std::string& text) {
        auto u = parse_unit(text);
        EXPECT_TRUE(u.has_value()) << '"' << text << "\": " << (u ? "" : u.error());
    };
    const std::string sixty = "m*" + std::string(57, ' ') + "s";
    accepted(sixty);
    accepted(std::string(20, ' ') + sixty + std::string(20, ' '));
    accepted("\u00b5s*" + std::string(55, ' ') + "\u00b5s");  // 60 characters in 62 bytes
    accepted("m**2*" + std::string(55, ' ') + "s");          // 61 written, 60 after "**"
    accepted("m*" + std::string(55, ' ') + "s\u00b2");       // 59 written, 60 after "²"
    EXPECT_EQ(unit_error("m*" + std::string(56, ' ') + "s\u00b2"), "empty or oversized unit");
    EXPECT_EQ(unit_error("\u00b5s*" + std::string(56, ' ') + "\u00b5s"), "empty or oversized unit");
}

// Written exponents near the 64-bit range must be refused, not wrap around.
TEST(ParseUnit, ExponentOverflowIsRefused) {
    EXPECT_EQ(unit_error("m^9223372036854775807*m"), "not a unit: m^9223372036854775807*m");
    EXPECT_EQ(unit_error("m^-9223372036854775808/m"), "not a unit: m^-9223372036854775808/m");
    EXPECT_EQ(unit_error("(m^-9223372036854775808)^-1"), "not a unit: (m^-9223372036854775808)^-1");
    EXPECT_EQ(unit_error("m^99999999999999999999"), "not a unit: m^99999999999999999999");
    auto big = parse_unit("m^-9223372036854775808");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->dim[1], (Exponent{INT64_MIN, 1}));
    // Denominators multiply; their product beyond 64 bits is refused too.
    EXPECT_EQ(unit_error("(m^(1/4294967296))^(1/4294967296)"), "not a unit: (m^(1/4294967296))^(1/4294967296)");
    auto reduced = parse_unit("(m^(1/4294967296))^(4294967296/1)");
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->dim[1], (Exponent{1, 1}));
}

// ---- dimensions and conversion -------------------------------------------------------------

TEST(Units, SameDimensionComparesExactExponents) {
    auto rpm = parse_unit("rpm");
    ASSERT_TRUE(rpm);
    EXPECT_TRUE(same_dimension(*rpm, parse_unit("rad/s")->dim));
    EXPECT_FALSE(same_dimension(*rpm, parse_unit("Hz")->dim));
    EXPECT_TRUE(same_dimension(*parse_unit("N*m"), energy));
    EXPECT_TRUE(same_dimension(*parse_unit("m^(2/4)"), dims({{0, 1}, {1, 2}})));
    EXPECT_FALSE(same_dimension(*parse_unit("m^(1/3)"), dims({{0, 1}, {1, 2}})));
    EXPECT_TRUE(same_dimension(*parse_unit("G"), parse_unit("T")->dim));
    EXPECT_FALSE(same_dimension(*parse_unit("Lsun"), energy));
}

TEST(Units, ToSiAppliesTheOffsetOnlyForNonDifferenceKinds) {
    auto celsius = parse_unit("\u00b0C");
    auto km = parse_unit("km");
    ASSERT_TRUE(celsius && km);
    EXPECT_EQ(to_si(25.0, *celsius, false), 298.15);
    EXPECT_EQ(to_si(5.0, *celsius, true), 5.0);
    EXPECT_EQ(to_si(20.0, *celsius, true), 20.0);
    EXPECT_EQ(to_si(3.0, *km, false), 3000.0);
    EXPECT_EQ(to_si(3.0, *km, true), 3000.0);
}

// The worked values of the built-in model, cross-checked with astropy.
TEST(Units, AstronomicalConversionsMatchReferenceValues) {
    const double pc = to_si(7.68, *parse_unit("pc"), false);
    const double expected = 2.36980038258537e+17;
    EXPECT_LE(std::fabs(pc - expected), std::nextafter(expected, INFINITY) - expected);
    EXPECT_EQ(to_si(1.0, *parse_unit("Msun"), false), 1.988409870698051e30);
    EXPECT_EQ(to_si(365.25, *parse_unit("d"), false), 31557600.0);
    EXPECT_EQ(to_si(1.0, *parse_unit("Rearth"), false), 6378100.0);
    EXPECT_EQ(to_si(2.5, *parse_unit("kpc"), false), 7.714193953728417e19);
    EXPECT_EQ(to_si(70.0, *parse_unit("km/s/Mpc"), false), 2.2685455026110553e-18);
    EXPECT_EQ(to_si(1.0, *parse_unit("mas"), false), to_si(1e-3, *parse_unit("arcsec"), false));
}

// Hours of angle are only the four spellings (the words in any case), and one of them is
// 15 degrees.
TEST(Units, HoursOfAngle) {
    for (const char* hours : {"h", "hr", "hour", "hours", "Hours", "HOUR"}) EXPECT_TRUE(is_hour_unit_text(hours)) << hours;
    for (const char* other : {"H", "hrs", "HR", "min", "s", "h ", "kh", ""}) EXPECT_FALSE(is_hour_unit_text(other)) << other;
    const Unit hour = hour_of_angle();
    EXPECT_TRUE(same_dimension(hour, dims_int({0, 0, 0, 0, 0, 0, 0, 1})));
    EXPECT_EQ(to_si(6.0, hour, false), to_si(90.0, *parse_unit("deg"), false));
    EXPECT_EQ(to_si(24.0, hour, false), 2 * 3.141592653589793);
}

// ---- the building blocks ---------------------------------------------------------------------

TEST(Units, UnitSymbolFindsOnlyExactTableRows) {
    auto kg = unit_symbol("kg");
    ASSERT_TRUE(kg);
    EXPECT_FALSE(kg->prefixes);
    EXPECT_EQ(kg->scale, 1.0);
    auto g = unit_symbol("g");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->prefixes);
    EXPECT_EQ(g->scale, 0.001);
    EXPECT_EQ(g->exponents[0], 1);
    auto omega = unit_symbol("\u03a9");
    ASSERT_TRUE(omega);
    EXPECT_TRUE(omega->prefixes);
    auto pc = unit_symbol("pc");
    ASSERT_TRUE(pc);
    EXPECT_TRUE(pc->prefixes);
    // Special symbols, prefixed symbols and near misses are not rows.
    for (const char* s : {"\u00b0", "deg", "degC", "rev", "km", "KG", "", "mm"}) EXPECT_FALSE(unit_symbol(s)) << s;
}

TEST(Units, RewriteUnitChar) {
    EXPECT_EQ(rewrite_unit_char(U'\u00b2'), "^2");
    EXPECT_EQ(rewrite_unit_char(U'\u00b3'), "^3");
    EXPECT_EQ(rewrite_unit_char(U'\u00b7'), "*");
    EXPECT_EQ(rewrite_unit_char(U'\u22c5'), "*");
    EXPECT_EQ(rewrite_unit_char(U'\u2212'), "-");
    EXPECT_EQ(rewrite_unit_char(U'\u2013'), "-");
    EXPECT_EQ(rewrite_unit_char(U'\u2014'), "-");
    EXPECT_EQ(rewrite_unit_char(U'\u2012'), "\u2012");  // a figure dash stands for nothing
    EXPECT_EQ(rewrite_unit_char(U'\u00b9'), "\u00b9");
    EXPECT_EQ(rewrite_unit_char(U'\u03a9'), "\u03a9");
    EXPECT_EQ(rewrite_unit_char(U'm'), "m");
}

TEST(Units, ParseRational) {
    struct Case {
        const char* text;
        std::optional<Exponent> expected;
    };
    const Case cases[] = {
        {"1/2", Exponent{1, 2}},
        {"-6/4", Exponent{-3, 2}},
        {"4/-2", Exponent{-2, 1}},
        {"2/4", Exponent{1, 2}},
        {"0/5", Exponent{0, 1}},
        {"0/-5", Exponent{0, 1}},
        {" 1 / 2 ", Exponent{1, 2}},
        {"+3/+6", Exponent{1, 2}},
        {"2.50", Exponent{5, 2}},
        {"0.125", Exponent{1, 8}},
        {"2.5", Exponent{5, 2}},
        {"-0.5", Exponent{-1, 2}},
        {".5", Exponent{1, 2}},
        {"-.5", Exponent{-1, 2}},
        {"5.", Exponent{5, 1}},
        {"--5.5", Exponent{-11, 2}},  // every leading sign of the whole part is dropped
        {"0.0", Exponent{0, 1}},
        {"0.123456789012345678", Exponent{61728394506172839, 500000000000000000}},
        {"3", Exponent{3, 1}},
        {" +7 ", Exponent{7, 1}},
        {"-0", Exponent{0, 1}},
        {"9223372036854775807", Exponent{INT64_MAX, 1}},
        {"-9223372036854775808", Exponent{INT64_MIN, 1}},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"a", std::nullopt},
        {"1/0", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5/2", std::nullopt},
        {"1/2/3", std::nullopt},
        {"/2", std::nullopt},
        {"++1", std::nullopt},
        {"1 2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0.1234567890123456789", std::nullopt},  // 10^19 leaves 64 bits
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808/-1", std::nullopt},
        {"99999999999999999999/99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = parse_rational(c.text);
        EXPECT_EQ(r.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (r && c.expected) {
            EXPECT_EQ(*r, *c.expected) << '"' << c.text << "\" gave " << r->num << "/" << r->den;
        }
    }
}

TEST(Units, UnitPowerMultipliesAndReduces) {
    auto u = parse_unit("kg*m^(1/2)/s^2");
    ASSERT_TRUE(u);
    auto p = unit_power(*u, -2, 3);
    ASSERT_TRUE(p);
    EXPECT_EQ(dim_text(*p), dim_text(dims({{-2, 3}, {-1, 3}, {4, 3}})));
    auto zero = unit_power(*u, 0, 7);
    ASSERT_TRUE(zero);
    EXPECT_EQ(dim_text(*zero), dim_text(none));
    EXPECT_FALSE(unit_power(*u, INT64_MAX, 1));  // 2 * INT64_MAX for the time slot
}

// ---- exact scaling, the unit at the start of a text, directions --------------------------

// A decimal value is scaled with one rounding. Expected values: Python's
// float(Fraction(decimal) * Fraction(scale)), with the parsec and the solar mass taken as
// their doubles and prefixes and decimal rows as their decimals.
TEST(Units, DecimalValuesScaleWithOneRounding) {
    struct Case {
        const char* decimal;
        const char* unit;
        double si;
    } cases[] = {
        {"5", "cm^-3", 5e6},
        {"7", "cm^-3", 7e6},
        {"5", "1/cm^3", 5e6},
        {"3.76", "um", 3.76e-06},
        {"9", "mm", 0.009},
        {"0.07", "km", 70.0},  // 0.07 * 1000 is 70.00000000000001 in doubles
        {"1e5", "Lsun", 3.828e31},
        {"5.5", "g/cm^3", 5500.0},
        {"10", "kpc", 3.0856775814913674e+20},
        {"2.5", "kpc", 7.714193953728419e+19},
        {"0.3", "Msun", 5.965229612094153e+29},
        {"-7.68", "pc", -2.36980038258537e+17},
    };
    for (const Case& c : cases) {
        auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << c.unit;
        const double si = to_si_decimal(c.decimal, std::stod(c.decimal), *unit, false);
        EXPECT_EQ(si, c.si) << c.decimal << " " << c.unit;
    }
    // Offsets still apply after the exact part, and only for a temperature, not a difference.
    EXPECT_EQ(to_si_decimal("25", 25.0, *parse_unit("\u00b0C"), false), 298.15);
    EXPECT_EQ(to_si_decimal("5", 5.0, *parse_unit("\u00b0C"), true), 5.0);
    // A scale without exact parts (a root of a prefixed unit) falls back to the double one.
    auto root = parse_unit("km^(1/2)");
    ASSERT_TRUE(root.has_value());
    EXPECT_FALSE(root->exact.known);
    EXPECT_EQ(to_si_decimal("4", 4.0, *root, false), 4.0 * root->scale);
}

// The same angle in any unit lands on the same double, so a bound written in degrees holds
// for it: 90 degrees is 5400 arcmin, 324000 arcsec, 324000000 mas, a quarter turn, 6 hours.
TEST(Units, AnglesInAnyUnitLandOnTheDegreeDouble) {
    const double right = to_si_decimal("90", 90.0, *parse_unit("deg"), false);
    EXPECT_EQ(right, 1.5707963267948966);
    const std::pair<const char*, const char*> same[] = {
        {"5400", "arcmin"}, {"324000", "arcsec"}, {"324000000", "mas"}, {"0.25", "rev"}, {"90", "DEGREES"},
        {"90", "\u00b0"},  {"90", "degree"},
    };
    for (const auto& [decimal, text] : same) {
        auto unit = parse_unit(text);
        ASSERT_TRUE(unit.has_value()) << text;
        EXPECT_EQ(to_si_decimal(decimal, std::stod(decimal), *unit, false), right) << decimal << " " << text;
    }
    EXPECT_EQ(to_si_decimal("6", 6.0, hour_of_angle(), false), right);
    // The plain product lands one rounding past the bound, which the exact path avoids.
    EXPECT_GT(to_si(324000000.0, *parse_unit("mas"), false), right);
}

// The longest unit at the start of a text, with blank-separated factors that carry their
// own power, superscripts, and names that are never cut.
TEST(ReadUnitPrefix, LongestUnitAtTheStart) {
    struct Case {
        const char* text;
        const char* unit;  // "none" when no unit starts the text
        std::size_t length;
        double scale;
    } cases[] = {
        {"km/s and more", "km/s", 4, 1000.0},
        {" cm^-3, and", "cm^-3", 6, 1e6},
        {"km s^-1 Mpc^-1", "km*s^-1*Mpc^-1", 14, 1000.0 / 3.085677581491367e22},
        {"km s^\u20131 Mpc^\u22121 and", "km*s^\u20131*Mpc^\u22121", 18, 1000.0 / 3.085677581491367e22},
        {"km s^-1 in", "km*s^-1", 7, 1000.0},
        {"g cm^-3", "g*cm^-3", 7, 1000.0},
        {"km\u00b7s\u207b\u00b9", "km\u00b7s\u207b\u00b9", 10, 1000.0},
        {"1/cm^3", "1/cm^3", 6, 1e6},
        {"Hours", "none", 0, 0.0},  // hours are an angle only where an input takes them
        {"DEGREES north", "DEGREES", 7, 0.017453292519943295},
        {"deg S", "deg", 3, 0.017453292519943295},
        {"\u00b0S", "\u00b0", 2, 0.017453292519943295},
        {"mS", "mS", 2, 0.001},
        {"Ms", "Ms", 2, 1e6},
        {"kgm", "none", 0, 0.0},
        {"N m", "N", 1, 1.0},
        {"km / s", "km", 2, 1000.0},
        {"m/", "m", 1, 1.0},
        {"1 kg", "none", 0, 0.0},
        {"and", "none", 0, 0.0},
        {"12 km", "none", 0, 0.0},
    };
    for (const Case& c : cases) {
        auto u = read_unit_prefix(c.text);
        if (std::string_view(c.unit) == "none") {
            EXPECT_FALSE(u.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(u.has_value()) << c.text;
        EXPECT_EQ(u->text, c.unit) << c.text;
        EXPECT_EQ(u->length, c.length) << c.text;
        EXPECT_DOUBLE_EQ(u->unit.scale, c.scale) << c.text;
    }
    // A reader of tokens lets the unit end only where a token ends.
    const std::size_t ends[] = {2, 4};
    auto cut = read_unit_prefix("kmsx", ends);
    EXPECT_FALSE(cut.has_value());
    const std::size_t word_ends[] = {2, 5};
    auto whole = read_unit_prefix("km/s", word_ends);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->text, "km");
    // No text makes the reader run long: the unit reader's own limit bounds it.
    const std::string long_text(100000, 'm');
    EXPECT_FALSE(read_unit_prefix(long_text).has_value());
}

TEST(Units, DirectionsAfterAUnit) {
    struct Case {
        const char* text;
        const char* unit;
        const char* direction;
    } cases[] = {
        {"deg S", "deg", "S"},     {"\u00b0S", "\u00b0", "S"}, {"deg  north", "deg", "north"},
        {"h W", "h", "W"},         {"DEG East", "DEG", "East"}, {"S", "S", ""},
        {"mS", "mS", ""},          {"km/s", "km/s", ""},         {"deg s", "deg s", ""},
        {"deg Sx", "deg Sx", ""},
    };
    for (const Case& c : cases) {
        auto [unit, direction] = split_direction(c.text);
        EXPECT_EQ(unit, c.unit) << c.text;
        EXPECT_EQ(direction, c.direction) << c.text;
    }
    EXPECT_EQ(direction_letter("south"), 'S');
    EXPECT_EQ(direction_letter("WEST"), 'W');
    EXPECT_EQ(direction_letter("n"), 0);
    EXPECT_EQ(parse_unit_text("km s^-1 Mpc^-1")->scale, parse_unit("km/s/Mpc")->scale);
    EXPECT_FALSE(parse_unit_text("N m").has_value());
}

}  // namespace
}  // namespace vel

#include "engine/unit_table.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vel {

namespace {

using Exps = std::array<std::int64_t, dimension_count>;

// Exponent order: mass, length, time, current, temperature, amount, luminous intensity,
// angle.
constexpr Exps none{};
constexpr Exps mass{1, 0, 0, 0, 0, 0, 0, 0};
constexpr Exps length{0, 1, 0, 0, 0, 0, 0, 0};
constexpr Exps volume{0, 3, 0, 0, 0, 0, 0, 0};
constexpr Exps time_{0, 0, 1, 0, 0, 0, 0, 0};
constexpr Exps frequency{0, 0, -1, 0, 0, 0, 0, 0};
constexpr Exps current{0, 0, 0, 1, 0, 0, 0, 0};
constexpr Exps temperature{0, 0, 0, 0, 1, 0, 0, 0};
constexpr Exps amount{0, 0, 0, 0, 0, 1, 0, 0};
constexpr Exps luminous{0, 0, 0, 0, 0, 0, 1, 0};
constexpr Exps angle{0, 0, 0, 0, 0, 0, 0, 1};
constexpr Exps charge{0, 0, 1, 1, 0, 0, 0, 0};
constexpr Exps capacitance{-1, -2, 4, 2, 0, 0, 0, 0};
constexpr Exps inductance{1, 2, -2, -2, 0, 0, 0, 0};
constexpr Exps energy{1, 2, -2, 0, 0, 0, 0, 0};
constexpr Exps force{1, 1, -2, 0, 0, 0, 0, 0};
constexpr Exps conductance{-1, -2, 3, 2, 0, 0, 0, 0};
constexpr Exps flux_density{1, 0, -2, -1, 0, 0, 0, 0};
constexpr Exps voltage{1, 2, -3, -1, 0, 0, 0, 0};
constexpr Exps power{1, 2, -3, 0, 0, 0, 0, 0};
constexpr Exps pressure{1, -1, -2, 0, 0, 0, 0, 0};
constexpr Exps resistance{1, 2, -3, -2, 0, 0, 0, 0};
constexpr Exps magnetic_flux{1, 2, -2, -1, 0, 0, 0, 0};
constexpr Exps speed{0, 1, -1, 0, 0, 0, 0, 0};
constexpr Exps angular_speed{0, 0, -1, 0, 0, 0, 0, 1};

struct Row {
    std::string_view symbol;
    UnitDef def;
};

constexpr Row row(std::string_view symbol, const Exps& e, double scale, bool prefixes) {
    return Row{symbol, UnitDef{e, scale, prefixes}};
}

// Sorted by the bytes of the symbol, for the binary search in unit_symbol. The
// astronomical rows (pc, ly, au, Msun, arcsec, G, ...) are here because the built-in
// model's own questions and worked examples are written in them ('7.68 pc', '1 Msun').
// Exact symbols are looked up before any prefix is split off, so 'd' is the day (there
// is no deci prefix anyway), 'mas' the milliarcsecond, 'G' the gauss and 'Gyr' its own
// row, while 'Gpc' still reads as giga-parsec through the prefix rule.
constexpr std::array unit_rows{
    row("%", none, 0.01, false),
    row("A", current, 1.0, true),
    row("AU", length, 149597870700.0, false),
    row("C", charge, 1.0, true),
    row("Cal", energy, 4184.0, false),
    row("F", capacitance, 1.0, true),
    row("G", flux_density, 1e-4, false),
    row("Gyr", time_, 3.15576e16, false),
    row("H", inductance, 1.0, true),
    row("Hz", frequency, 1.0, true),
    row("J", energy, 1.0, true),
    row("K", temperature, 1.0, true),
    row("L", volume, 0.001, true),
    row("Lsun", power, 3.828e26, false),
    row("Mearth", mass, 5.972167867791379e24, false),
    row("Mjup", mass, 1.8981245973360505e27, false),
    row("Msun", mass, 1.988409870698051e30, false),
    row("Myr", time_, 3.15576e13, false),
    row("N", force, 1.0, true),
    row("Nm", energy, 1.0, false),
    row("Pa", pressure, 1.0, true),
    row("Rearth", length, 6378100.0, false),
    row("Rjup", length, 71492000.0, false),
    row("Rsun", length, 695700000.0, false),
    row("S", conductance, 1.0, true),
    row("T", flux_density, 1.0, true),
    row("V", voltage, 1.0, true),
    row("VA", power, 1.0, true),
    row("VAr", power, 1.0, true),
    row("W", power, 1.0, true),
    row("Wb", magnetic_flux, 1.0, true),
    row("Wh", energy, 3600.0, true),
    row("arcmin", angle, 0.0002908882086657216, false),
    row("arcsec", angle, 4.84813681109536e-06, false),
    row("atm", pressure, 101325.0, false),
    row("au", length, 149597870700.0, false),
    row("bar", pressure, 100000.0, true),
    row("cal", energy, 4.184, true),
    row("cd", luminous, 1.0, false),
    row("d", time_, 86400.0, false),
    row("day", time_, 86400.0, false),
    row("eV", energy, 1.602176634e-19, true),
    row("ft", length, 0.3048, false),
    row("g", mass, 0.001, true),
    row("gauss", flux_density, 1e-4, false),
    row("h", time_, 3600.0, false),
    row("hp", power, 745.6998715822702, false),
    row("hr", time_, 3600.0, false),
    row("kg", mass, 1.0, false),
    row("ly", length, 9460730472580800.0, false),
    row("m", length, 1.0, true),
    row("mas", angle, 4.84813681109536e-09, false),
    row("mho", conductance, 1.0, false),
    row("mi", length, 1609.344, false),
    row("min", time_, 60.0, false),
    row("mmHg", pressure, 133.322387415, false),
    row("mol", amount, 1.0, true),
    row("mph", speed, 0.44704, false),
    row("ohm", resistance, 1.0, true),
    row("pc", length, 3.085677581491367e16, true),
    row("rad", angle, 1.0, true),
    row("rpm", angular_speed, 0.10471975511965977, false),
    row("s", time_, 1.0, true),
    row("t", mass, 1000.0, false),
    row("var", power, 1.0, true),
    row("yd", length, 0.9144, false),
    row("yr", time_, 31557600.0, false),
    row("\u03a9", resistance, 1.0, true),  // Ω
};
static_assert(std::ranges::is_sorted(unit_rows, {}, &Row::symbol));
static_assert(std::ranges::adjacent_find(unit_rows, {}, &Row::symbol) == unit_rows.end());
static_assert(unit_rows.size() == 49 + 19);

struct Special {
    std::string_view symbol;
    Unit unit;
};

// `degrees` counts in whole degrees: a revolution is exactly 360 of them.
constexpr Unit special(const Exps& e, double scale, double offset, std::int64_t degrees = 0) {
    Unit u;
    for (std::size_t i = 0; i < dimension_count; ++i) u.dim[i] = Exponent{e[i], 1};
    u.scale = scale;
    u.offset = offset;
    if (degrees != 0) u.exact = ExactScale{degrees, 1, 0, 1, true};
    return u;
}

// Sorted by bytes. These take no prefix ('k°C', 'mdeg' are unknown).
constexpr std::array special_units{
    Special{"deg", special(angle, 0.017453292519943295, 0.0, 1)},
    Special{"degC", special(temperature, 1.0, 273.15)},
    Special{"degree", special(angle, 0.017453292519943295, 0.0, 1)},
    Special{"degrees", special(angle, 0.017453292519943295, 0.0, 1)},
    Special{"rev", special(angle, 6.283185307179586, 0.0, 360)},
    Special{"\u00b0", special(angle, 0.017453292519943295, 0.0, 1)},       // °
    Special{"\u00b0C", special(temperature, 1.0, 273.15)},              // °C
};
static_assert(std::ranges::is_sorted(special_units, {}, &Special::symbol));

struct Prefix {
    char32_t c;
    double factor;
};

// Sorted by code point. Deliberately no T, P, h, da, d or a: 'T' is the tesla, 'h' the
// hour and 'd' the day.
constexpr std::array prefixes{
    Prefix{U'G', 1e9},    Prefix{U'M', 1e6},     Prefix{U'c', 1e-2},    Prefix{U'f', 1e-15},
    Prefix{U'k', 1e3},    Prefix{U'm', 1e-3},    Prefix{U'n', 1e-9},    Prefix{U'p', 1e-12},
    Prefix{U'u', 1e-6},   Prefix{U'\u00b5', 1e-6}, Prefix{U'\u03bc', 1e-6},
};
static_assert(std::ranges::is_sorted(prefixes, {}, &Prefix::c));

}  // namespace

std::optional<UnitDef> unit_symbol(std::string_view symbol) {
    auto it = std::ranges::lower_bound(unit_rows, symbol, {}, &Row::symbol);
    if (it == unit_rows.end() || it->symbol != symbol) return std::nullopt;
    return it->def;
}

std::optional<Unit> special_unit(std::string_view symbol) {
    auto it = std::ranges::lower_bound(special_units, symbol, {}, &Special::symbol);
    if (it == special_units.end() || it->symbol != symbol) return std::nullopt;
    return it->unit;
}

std::optional<double> prefix_factor(char32_t c) {
    auto it = std::ranges::lower_bound(prefixes, c, {}, &Prefix::c);
    if (it == prefixes.end() || it->c != c) return std::nullopt;
    return it->factor;
}

}  // namespace vel

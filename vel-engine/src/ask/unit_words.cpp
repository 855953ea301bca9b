// Units written out in words ("in watts", "in kilometres per second", "in solar masses"),
// as the engine's unit symbols. The engine reads symbols ("W", "km/s", "Msun"); a question
// names the unit it wants its answer in as often in words.
#include "ask/ask.hpp"

#include <array>

namespace vel {
namespace {

// Looks up a phrase of one to three word tokens in a fixed table and gives back the engine's
// symbol, or the unit parsed from it. Both functions start at a given token, add one word at a
// time to the phrase and compare it with the whole table after each word, so the longest match
// wins. Each returns the count of tokens used along with its result, so that a caller can step
// past the unit. The constant table is all they share, and neither needs the other called first.
struct UnitWords {
    std::string_view words;  // lower case, one space between words
    std::string_view symbol;
};

// Keys are compared whole, so row order is free unless a key is repeated, when the later row wins.
// A key of more than three words would need the limit of 3 raised in both functions below.
constexpr auto unit_words = std::to_array<UnitWords>({
    {"watt", "W"}, {"watts", "W"}, {"joule", "J"}, {"joules", "J"}, {"kelvin", "K"}, {"kelvins", "K"},
    {"metre", "m"}, {"metres", "m"}, {"meter", "m"}, {"meters", "m"}, {"kilometre", "km"}, {"kilometres", "km"},
    {"kilometer", "km"}, {"kilometers", "km"}, {"centimetre", "cm"}, {"centimetres", "cm"}, {"centimeter", "cm"},
    {"centimeters", "cm"}, {"millimetre", "mm"}, {"millimetres", "mm"}, {"millimeter", "mm"}, {"millimeters", "mm"},
    {"micrometre", "um"}, {"micrometres", "um"}, {"micrometer", "um"}, {"micrometers", "um"}, {"micron", "um"},
    {"microns", "um"}, {"nanometre", "nm"}, {"nanometres", "nm"}, {"nanometer", "nm"}, {"nanometers", "nm"},
    {"second", "s"}, {"seconds", "s"}, {"minute", "min"}, {"minutes", "min"}, {"hour", "h"}, {"hours", "h"},
    {"day", "d"}, {"days", "d"}, {"year", "yr"}, {"years", "yr"}, {"parsec", "pc"}, {"parsecs", "pc"},
    {"kiloparsec", "kpc"}, {"kiloparsecs", "kpc"}, {"megaparsec", "Mpc"}, {"megaparsecs", "Mpc"},
    {"light-year", "ly"}, {"light-years", "ly"}, {"light year", "ly"}, {"light years", "ly"},
    {"lightyear", "ly"}, {"lightyears", "ly"}, {"astronomical unit", "au"}, {"astronomical units", "au"},
    {"degree", "deg"}, {"degrees", "deg"}, {"radian", "rad"}, {"radians", "rad"}, {"arcsecond", "arcsec"},
    {"arcseconds", "arcsec"}, {"milliarcsecond", "mas"}, {"milliarcseconds", "mas"}, {"arcminute", "arcmin"}, {"arcminutes", "arcmin"}, {"tesla", "T"}, {"teslas", "T"},
    {"gauss", "G"}, {"nanotesla", "nT"}, {"nanoteslas", "nT"}, {"pascal", "Pa"}, {"pascals", "Pa"},
    {"nanopascal", "nPa"}, {"nanopascals", "nPa"}, {"hertz", "Hz"}, {"kilohertz", "kHz"}, {"megahertz", "MHz"},
    {"gigahertz", "GHz"}, {"kilogram", "kg"}, {"kilograms", "kg"}, {"gram", "g"}, {"grams", "g"},
    {"solar mass", "Msun"}, {"solar masses", "Msun"}, {"solar radius", "Rsun"}, {"solar radii", "Rsun"},
    {"solar luminosity", "Lsun"}, {"solar luminosities", "Lsun"}, {"earth mass", "Mearth"},
    {"earth masses", "Mearth"}, {"jupiter mass", "Mjup"}, {"jupiter masses", "Mjup"}, {"earth radius", "Rearth"},
    {"earth radii", "Rearth"}, {"jupiter radius", "Rjup"}, {"jupiter radii", "Rjup"},
    // ("a 1 solar-mass star", "a 2 Earth-radius planet": the unit joined to its thing.)
    {"solar-mass", "Msun"}, {"earth-mass", "Mearth"}, {"jupiter-mass", "Mjup"}, {"solar-radius", "Rsun"},
    {"earth-radius", "Rearth"}, {"jupiter-radius", "Rjup"}, {"solar-luminosity", "Lsun"},
    {"kilometres per second", "km/s"}, {"kilometers per second", "km/s"}, {"metres per second", "m/s"},
    {"meters per second", "m/s"}, {"gigayears", "Gyr"}, {"megayears", "Myr"},
});

}  // namespace

// "kilometres per second" gives {1, "km"} at the first word, nothing new at "kilometres per", then
// {3, "km/s"}. The view points at a literal of the table and so stays valid.
std::optional<std::pair<std::size_t, std::string_view>> unit_symbol_in_words(Tokens tokens, std::size_t first) {
    std::optional<std::pair<std::size_t, std::string_view>> best;
    std::string said;
    // A number, a symbol or the end of the tokens stops the phrase; the size test must come before
    // the indexing.
    for (std::size_t n = 0; n < 3 && first + n < tokens.size() && tokens[first + n].kind == token_word; ++n) {
        said += (n ? " " : "") + tokens[first + n].lower;
        for (const UnitWords& u : unit_words)
            if (u.words == said) best = std::pair{n + 1, u.symbol};
    }
    return best;
}

// The first of the pair is a count of tokens, not an index: value_end adds it to its own position.
std::optional<std::pair<std::size_t, Unit>> unit_in_words(Tokens tokens, std::size_t first) {
    std::optional<std::pair<std::size_t, Unit>> best;
    std::string said;
    for (std::size_t n = 0; n < 3 && first + n < tokens.size() && tokens[first + n].kind == token_word; ++n) {
        said += (n ? " " : "") + tokens[first + n].lower;
        // A row counts only if parse_unit accepts its symbol; otherwise a shorter match found
        // earlier stands.
        for (const UnitWords& u : unit_words)
            if (u.words == said)
                if (auto unit = parse_unit(u.symbol)) best = std::pair{n + 1, *unit};
    }
    // Empty where no phrase from this token matched.
    return best;
}

}  // namespace vel

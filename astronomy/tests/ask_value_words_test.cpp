// A number goes on an input only through words this reader holds as stating its value: the
// quantity's own names and symbols, the links that state a value ("is", "=", "of", "measured"),
// neutral words and units. A word of its tie that it does not hold, one it knows in another role
// ("limit", "went down", "disregard") or one it does not know at all ("blorfed"), leaves the number
// off the form, in its own reading and in a reading as the capability, and the reply says so
// truly; the same question with the value said plainly keeps its reply.
#include "ask_support.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

struct Tied {
    const char* question;
    const char* capability;
    const char* symbol;  // the input the number would stand on
    const char* number;  // the number as written, listed as not placed
    const char* said;    // what the message says of it
    const char* holds;   // what the form holds on the input: "<none>", or the value the question means
    const char* twin;    // the question with the value said plainly
    const char* twin_outcome;
    const char* twin_value;
};

// Numbers tried as a new user would, and their plain twins.
const Tied tied[] = {
    {"The magnetic field blorfed 6 nT. Magnetic pressure?", "magnetic_pressure", "B", "6",
     "'blorfed 6 nT': this reader does not read 'blorfed' as giving a value of B", "<none>",
     "The magnetic field is 6 nT. Magnetic pressure?", "SOLVED", "6 nT"},
    {"Frobic parallax: 0.9 mas. Distance?", "parallax_distance", "p", "0.9",
     "this reader does not read 'Frobic' as giving a value of p", "<none>", "Parallax: 0.9 mas. Distance?", "SOLVED",
     "0.9 mas"},
    {"Parallax upper limit: 0.9 mas. Distance?", "parallax_distance", "p", "0.9",
     "'upper limit: 0.9 mas' is a bound, not a value of p", "<none>", "Parallax measurement: 0.9 mas. Distance?", "SOLVED",
     "0.9 mas"},
    {"Upper bound on the electron density: 1e12 m^-3. Plasma frequency?", "plasma_frequency", "n", "1e12",
     "is a bound, not a value of n", "<none>", "Electron density: 1e12 m^-3. Plasma frequency?", "SOLVED", "1e12 m^-3"},
    {"The lower bound on the black hole's mass is 8 Msun. Schwarzschild radius?", "schwarzschild_radius", "M", "8",
     "is a bound, not a value of M", "<none>", "The black hole's mass is 8 Msun. Schwarzschild radius?", "SOLVED",
     "8 Msun"},
    {"The field went down 6 nT. Magnetic pressure?", "magnetic_pressure", "B", "6",
     "'went down 6 nT' is a change, not a value of B", "<none>", "The field went down to 6 nT. Magnetic pressure?",
     "SOLVED", "6 nT"},
    {"The star's temperature rose 300 K; its radius is 1 Rsun. Luminosity?", "stellar_luminosity", "T", "300",
     "'rose 300 K' is a change, not a value of T", "<none>",
     "The star's temperature rose to 300 K; its radius is 1 Rsun. Luminosity?", "SOLVED", "300 K"},
    {"Parallax shifted 0.3 mas between epochs. Distance?", "parallax_distance", "p", "0.3",
     "'shifted 0.3 mas between epochs' is a change, not a value of p", "<none>", "Parallax measured 0.3 mas. Distance?",
     "SOLVED", "0.3 mas"},
    {"For the black hole, $M \\lesssim 12\\,M_\\odot$. Schwarzschild radius?", "schwarzschild_radius", "M", "12",
     "is a bound, not a value of M", "<none>", "For the black hole, $M = 12\\,M_\\odot$. Schwarzschild radius?", "SOLVED",
     "12 Msun"},
    {"The electron density tops out at 3e18 m^-3. Plasma frequency?", "plasma_frequency", "n", "3e18",
     "'tops out at 3e18 m^-3' is a bound, not a value of n", "<none>",
     "The electron density is 3e18 m^-3. Plasma frequency?", "SOLVED", "3e18 m^-3"},
    {"The field swung by 20 nT. Magnetic pressure?", "magnetic_pressure", "B", "20",
     "'swung by 20 nT' is a change, not a value of B", "<none>", "The field is 20 nT. Magnetic pressure?", "SOLVED",
     "20 nT"},
    {"~~p = 3 mas~~ (struck out). Distance?", "parallax_distance", "p", "3",
     "(struck out)' is a value the question rejects, not a value of p", "<none>", "p = 3 mas. Distance?", "SOLVED",
     "3 mas"},
    {"Please disregard the 4 mas parallax I sent. Distance?", "parallax_distance", "p", "4",
     "'disregard the 4 mas parallax' is a value the question rejects, not a value of p", "<none>",
     "Please use the 4 mas parallax I sent. Distance?", "SOLVED", "4 mas"},
    {"Models predict T = 6000 K, but our spectra do not confirm it. Radius 1 Rsun: luminosity?", "stellar_luminosity",
     "T", "6000", "this reader does not read 'predict' as giving a value of T", "<none>",
     "Our spectra give T = 6000 K. Radius 1 Rsun: luminosity?", "NEEDS_INPUT", "6000 K"},
    {"The star's mean apparent magnitude is 8.0 and it varies by 0.5 mag; it is 200 pc away. Absolute magnitude?",
     "absolute_magnitude", "A", "0.5", "'varies by 0.5 mag' is a change", "<none>",
     "The star's mean apparent magnitude is 8.0 and its extinction is 0.5 mag; it is 200 pc away. Absolute magnitude?",
     "NEEDS_INPUT", "0.5 mag"},
    {"Spectrum 311: redshift not yet measured. Recession velocity?", "recession_velocity_from_redshift", "z", "311",
     "'Spectrum 311': this reader does not read 'Spectrum' as giving a value of z", "<none>",
     "Spectrum 311 has a redshift of 0.5. What is the radial velocity?", "NEEDS_INPUT", "0.5"},
    {"The pair's total mass is 3 Msun. Schwarzschild radius of the smaller one?", "schwarzschild_radius", "M", "3",
     "is of both of the pair, not of the one asked about", "<none>", "The star's mass is 3 Msun. Schwarzschild radius?",
     "SOLVED", "3 Msun"},
    {"Electron density (10^18 m^-3): 4. Plasma frequency?", "plasma_frequency", "n", "4",
     "'density (10^18 m^-3): 4' is counted in units of 10^18 m^-3", "<none>", "Electron density: 4e18 m^-3. Plasma frequency?", "SOLVED",
     "4e18 m^-3"},
    // The head of the phrase the quantity's name is the complement of.
    {"The peak-to-peak amplitude of the field is 20 nT. Magnetic pressure?", "magnetic_pressure", "B", "20",
     "this reader does not read 'amplitude' as giving a value of B", "<none>",
     "The strength of the field is 20 nT. Magnetic pressure?", "SOLVED", "20 nT"},
    // A bound's words belong to the number beside them in their own clause; the asked part of a
    // yes/no question keeps its value.
    {"Our best parallax is 2.5 mas (upper limit was 3 mas). Distance?", "parallax_distance", "p", "3",
     "'upper limit was 3 mas' is a bound, not a value of p", "2.5 mas", "Our best parallax is 2.5 mas. Distance?",
     "SOLVED", "2.5 mas"},
    {"Is a star with parallax 2 mas more than 400 pc away?", "parallax_distance", "p", "400",
     "'more than 400 pc' is the bound the question asks about", "2 mas",
     "A star has parallax 2 mas. How far away is it?", "SOLVED", "2 mas"},
};

TEST(AskValueWords, ANumberGoesOnAnInputOnlyThroughWordsThatStateAValue) {
    for (const Tied& c : tied) {
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << label;
            EXPECT_EQ(input(r, c.symbol), c.holds) << label;
            if (as || std::string_view(c.capability) != "stellar_luminosity") {
                EXPECT_EQ(text(r, "capability"), c.capability) << label;
            }
            const std::vector<std::string> listed = unplaced_of(r);
            EXPECT_NE(std::ranges::find(listed, std::string(c.number)), listed.end()) << label;
            EXPECT_NE(text(r, "message").find(c.said), std::string::npos) << label;
        }
        const Json twin = ask(c.twin);
        EXPECT_EQ(text(twin, "outcome"), c.twin_outcome) << c.twin << ": " << write_json(twin);
        EXPECT_EQ(input(twin, c.symbol), c.twin_value) << c.twin << ": " << write_json(twin);
    }
}

// A word no dictionary has, in each place of a number's tie, over several capabilities: the number
// is on no form and the message names the word; the sentence said plainly is answered.
TEST(AskValueWords, AnInventedWordInAnyPlaceOfTheTieLeavesTheNumberOff) {
    struct Quantity {
        const char* name;  // as the sentence says it
        const char* value;
        const char* asked;
        const char* capability;
        const char* symbol;
        const char* number;
    };
    const Quantity quantities[] = {
        {"magnetic field", "6 nT", "Magnetic pressure?", "magnetic_pressure", "B", "6"},
        {"parallax", "0.9 mas", "Distance in parsecs?", "parallax_distance", "p", "0.9"},
        {"electron density", "1e12 m^-3", "Plasma frequency?", "plasma_frequency", "n", "1e12"},
        {"redshift", "0.5", "Radial velocity?", "recession_velocity_from_redshift", "z", "0.5"},
    };
    struct Place {
        const char* sentence;  // {q} the quantity's name, {v} its value
        const char* word;      // the invented word the message names
    };
    const Place places[] = {
        {"The {q} blorfed {v}.", "blorfed"},                // a verb between the quantity and the number
        {"The {q} skelled by {v}.", "skelled"},             // a verb with "by"
        {"Our frobic {q}: {v}.", "frobic"},                 // a word before the quantity's name
        {"The {q} zintch is {v}.", "zintch"},               // a word after it
        {"The {q} (quimbish) is {v}.", "quimbish"},         // a word in brackets after it
        {"The {q} is zarbwise {v}.", "zarbwise"},           // an adverb after "is"
        {"We glorped a {q} of {v}.", "glorped"},            // a verb that governs the value's phrase
        {"The {q} is {v} (plimmed).", "plimmed"},           // a remark after the number
    };
    auto fill = [](std::string s, const Quantity& q) {
        for (const auto& [key, with] : {std::pair<std::string, std::string>{"{q}", q.name}, {"{v}", q.value}})
            s.replace(s.find(key), key.size(), with);
        return s;
    };
    for (const Quantity& q : quantities) {
        for (const Place& p : places) {
            const std::string question = fill(p.sentence, q) + " " + q.asked;
            for (bool as : {false, true}) {
                const Json r = as ? ask_as(question, q.capability) : ask(question);
                const std::string label = question + (as ? " as the capability: " : ": ") + write_json(r);
                EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << label;
                EXPECT_EQ(input(r, q.symbol), "<none>") << label;
                const std::vector<std::string> listed = unplaced_of(r);
                EXPECT_NE(std::ranges::find(listed, std::string(q.number)), listed.end()) << label;
                EXPECT_NE(text(r, "message").find(std::string("does not read '") + p.word + "' as giving a value"),
                          std::string::npos)
                    << label;
            }
        }
        const std::string twin = fill("The {q} is {v}.", q) + " " + q.asked;
        const Json r = ask(twin);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << twin << ": " << write_json(r);
        EXPECT_EQ(input(r, q.symbol), q.value) << twin << ": " << write_json(r);
    }
}

// Where the input is optional, its default does not stand in the place of the number set aside.
TEST(AskValueWords, NoDefaultStandsForANumberSetAside) {
    for (const char* q : {"m = 8, M = 2, and the extinction is nominally 0.5 mag. Distance?",
                          "Absolute magnitude of a star at m = 12, 100 pc away, behind a frobic 0.3 mag of extinction?"}) {
        const Json r = ask(q);
        EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << q << ": " << write_json(r);
        EXPECT_EQ(input(r, "A"), "<none>") << q << ": " << write_json(r);
        EXPECT_NE(text(r, "message").find("as giving a value of A"), std::string::npos) << q << ": " << write_json(r);
    }
}

// The words that do state a value keep their reading, wherever they stand: a change to a new value,
// a source or an instrument, a thing and the words that say which, a symbol of the field, a sign,
// a time of day, and a value said again where its words say what it is.
TEST(AskValueWords, WordsThatStateAValueKeepTheirReading) {
    struct Kept {
        const char* question;
        const char* outcome;
        const char* symbol;
        const char* value;
    };
    const Kept kept[] = {
        {"The field went up to 6 nT. Magnetic pressure?", "SOLVED", "B", "6 nT"},
        {"The field has risen to 6 nT. Magnetic pressure?", "SOLVED", "B", "6 nT"},
        {"Gaia parallax 12.3 mas: distance in light-years?", "SOLVED", "p", "12.3 mas"},
        {"The annual parallax is 0.768 arcsec. Distance in parsecs?", "SOLVED", "p", "0.768 arcsec"},
        {"A supermassive black hole of 6.5e9 Msun. Schwarzschild radius?", "SOLVED", "M", "6.5e9 Msun"},
        {"Protons gyrate in a 10 nT field. Proton gyrofrequency?", "SOLVED", "B", "10 nT"},
        {"Satellite 7000 km from Earth's centre moving at 8.0 km/s horizontally (Earth 5.972e24 kg). Semi-major axis of its "
         "orbit?",
         "SOLVED", "v", "8.0 km/s"},
        {"A star at declination south 20 deg, latitude 45 deg: upper culmination altitude?", "SOLVED", "dec",
         "20 deg south"},
        {"The ionosphere's maximum electron density is 1e12 m^-3. What is the electron plasma frequency at that maximum?",
         "SOLVED", "n", "1e12 m^-3"},
        {"Comoving volume within z = 0.5 for H0 = 70 and Om = 0.3?", "SOLVED", "z", "0.5"},
        {"Hubble parameter at z = 0.5 for H0 = 68 and Om = 0.3; suppose instead Om = 0.35", "NEEDS_INPUT", "Om", "<none>"},
    };
    for (const Kept& c : kept) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "outcome"), c.outcome) << c.question << ": " << write_json(r);
        EXPECT_EQ(input(r, c.symbol), c.value) << c.question << ": " << write_json(r);
    }
}

// A value taken back or set aside where it is said a second time is off the form where it was first
// stated too; a label is no rival of the value said of the thing it labels.
TEST(AskValueWords, AValueSaidAgainAsNoValueLeavesTheForm) {
    const LeftOpen cases[] = {
        {"Star radius 0.9 Rsun, planet radius 1.4 Rjup. Careful: 1.4 Rjup is the 3-sigma ceiling, not a measured radius. "
         "Transit depth?",
         "transit_depth", "Rp", "ceiling"},
        {"My reduction gives a parallax of 7.9 mas. UPDATE: scratch that, the 7.9 mas came from a frame with a tracking "
         "error. How far away is the star?",
         "parallax_distance", "p", "rejects"},
        {"The runaway white dwarf has a parallax of 4.9 mas. No, that 4.9 mas is the astrometric error bar. Distance?",
         "parallax_distance", "p", "uncertainty"},
        // (The value as the reader wrote it, with its thousands separator or its direction; what the
        // words say of it is said once, of the input it leaves.)
        {"A star at a distance of 1,200 pc has apparent magnitude 12. What is its absolute magnitude? The 1,200 pc is "
         "only an upper limit.",
         "absolute_magnitude", "d", "placed; '1,200 pc is only an upper limit' is a bound, not a value of d)"},
        {"An observer at latitude 40 deg S sees a star at declination -20 deg. What is its altitude at upper transit? "
         "40 deg S is the upper bound.",
         "culmination_altitude", "lat", "placed; '40 deg S is the upper bound' is a bound, not a value of lat)"},
    };
    for (const LeftOpen& c : cases) EXPECT_TRUE(leaves_open(c)) << c.question;
    const Json r = ask("Spectrum 311 has a redshift of 0.5. What is the radial velocity?");
    EXPECT_EQ(input(r, "z"), "0.5") << write_json(r);
}

// A fraction glued to the word before it ("inf.5") is a piece of a word that is no number: the
// list of numbers not placed does not hold it, nor does it take the place of the value another
// input holds ("b = 0.5").
TEST(AskValueWords, APieceOfAWordIsNoNumberNotPlaced) {
    const Json r = ask("Transit depth: Rp = inf.5-Rearth, Rs = 0.8 Rsun, b = 0.5");
    EXPECT_EQ(input(r, "b"), "0.5") << write_json(r);
    EXPECT_TRUE(unplaced_of(r).empty()) << write_json(r);
    // ("v_perp = 1 × 10⁵ m/s" holds the whole number, not the "1" of "B = 1" said without its unit.)
    const Json g = ask("Gyroradius: B = 1 in the V band, G, v_perp = 1 × 10⁵ m/s");
    EXPECT_EQ(unplaced_of(g), std::vector<std::string>{"1"}) << write_json(g);
}

}  // namespace
}  // namespace vel::astro

// Every word of a question is accounted for before it is answered: a word the reader does not
// read, or a word of a role attached to no number, keeps the reply short of solved and quotes the
// word, and the numbers it is said of (its sentence, a remark beside a number, a footnote, a
// heading, a later sentence that holds no number) leave the form. Each question is read as a
// person would write it and as the capability; its twin says the same values plainly.
#include "ask_support.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace vel::astro {
namespace {

struct Accounted {
    const char* question;
    const char* capability;
    const char* placed;  // "sym=value; ..." the form (or the answer) holds
    bool solved;
    const char* says;  // a part of the message, where the reply is not solved
    const char* twin;  // the same values said plainly, solved
};

const Accounted accounted[] = {
    // A word the reader does not read, in the number's own sentence, before it, after it or in
    // the asking sentence that holds it.
    {"Erroneously, the electron density is listed as 1e18 m^-3. Plasma frequency?", "plasma_frequency",
     "particle=electron", false, "'Erroneously'", "The electron density is listed as 1e18 m^-3. Plasma frequency?"},
    {"The electron density is 1e18 m^-3 and it is zorbled. Plasma frequency?", "plasma_frequency", "particle=electron",
     false, "this reader does not read 'zorbled'", "The electron density is 1e18 m^-3. Plasma frequency?"},
    {"Zorblingly, the field is 30 nT. Magnetic pressure?", "magnetic_pressure", "", false, "'Zorblingly'",
     "The field is 30 nT. Magnetic pressure?"},
    {"What is the Schwarzschild radius of a 10 Msun flimbed black hole?", "schwarzschild_radius", "", false,
     "'flimbed'", "What is the Schwarzschild radius of a 10 Msun black hole near Sirius?"},
    {"The density is 1e18 m^-3 in our dreams. Plasma frequency?", "plasma_frequency", "", false, "'dreams'",
     "The density is 1e18 m^-3. Plasma frequency?"},
    {"What is the magnetic pressure of a 30 nT field, roughly speaking, zibbed?", "magnetic_pressure", "", false,
     "'zibbed'", "What is the magnetic pressure of a 30 nT field, roughly speaking?"},
    {"What is the apparent bolometric magnitude of a star with a luminosity of 5 Lsun zorbled at a distance of 10 pc?",
     "apparent_bolometric_magnitude", "", false, "'zorbled'",
     "What is the apparent bolometric magnitude of a star with a luminosity of 5 Lsun at a distance of 10 pc?"},
    // A later sentence, however it opens, may speak of any stated number.
    {"The density is 1e18 m^-3; zorbled, of course. Plasma frequency?", "plasma_frequency", "", false, "'zorbled'",
     "The density is 1e18 m^-3; of course. Plasma frequency?"},
    {"The density is 1e18 m^-3. Of course, that figure is zorbled. Plasma frequency?", "plasma_frequency", "", false,
     "'zorbled'", "The density is 1e18 m^-3. Plasma frequency?"},
    {"The field is 30 nT. The magnetometer zorbled it. Magnetic pressure?", "magnetic_pressure", "", false,
     "'zorbled'", "The field is 30 nT. Magnetic pressure?"},
    {"The parallax is 4 mas. Someone mistyped it. Distance?", "parallax_distance", "", false, "mistyped",
     "The parallax is 4 mas. Distance?"},
    {"The field reads 30 nT. The gauge was broken. Magnetic pressure?", "magnetic_pressure", "", false, "'broken'",
     "The field reads 30 nT. Magnetic pressure?"},
    {"A field of 30 nT was logged. The logger was misconfigured. Magnetic pressure?", "magnetic_pressure", "", false,
     "'misconfigured'", "A field of 30 nT was logged. Magnetic pressure?"},
    // A footnote, a heading and a remark in dashes are said of the numbers they mark, head or
    // stand beside; the others stay.
    {"T = 12000 K\u2021\nR = 2 Rsun\n\u2021 an upper limit from the spectrum\nWhat is the star's luminosity?",
     "stellar_luminosity", "R=2 Rsun", false, "'upper'", "T = 12000 K\nR = 2 Rsun\nWhat is the star's luminosity?"},
    {"Guesses:\nB = 30 nT\nMagnetic pressure?", "magnetic_pressure", "", false, "'Guesses'", "B = 30 nT\nMagnetic pressure?"},
    {"The declination is 20 degrees and the latitude is - a typo - 45 degrees. At what hour angle does the star set?",
     "rise_set_hour_angle", "dec=20 degrees", false, "'typo'",
     "The declination is 20 degrees and the latitude is 45 degrees. At what hour angle does the star set?"},
    // A value said to be another thing's.
    {"The secondary's temperature, 5000 K, is really the primary's; the secondary's luminosity is 0.5 Lsun. What is "
     "the secondary's radius?",
     "stellar_radius", "L=0.5 Lsun", false, "primary's",
     "The secondary's temperature is 5000 K; the secondary's luminosity is 0.5 Lsun. What is the secondary's radius?"},
    // Labels, things named as context, and words that say nothing of a value are read.
    {"See eq. 7: the electron density is 1e18 m^-3. Plasma frequency?", "plasma_frequency",
     "n=1e18 m^-3; particle=electron", true, "", "The electron density is 1e18 m^-3. Plasma frequency?"},
    {"Section 3: the field is 30 nT. Magnetic pressure?", "magnetic_pressure", "B=30 nT", true, "",
     "The field is 30 nT. Magnetic pressure?"},
    {"Table 2, row 5: B = 30 nT. Magnetic pressure?", "magnetic_pressure", "B=30 nT", true, "", "B = 30 nT. Magnetic pressure?"},
    {"Like the Sun, this star has a temperature of 5800 K; its luminosity is 2 Lsun. What is its radius?",
     "stellar_radius", "L=2 Lsun; T=5800 K", true, "", "This star has a temperature of 5800 K; its luminosity is 2 Lsun. What is its radius?"},
    {"Honestly, what is the Schwarzschild radius of a 10 Msun black hole?", "schwarzschild_radius", "M=10 Msun", true,
     "", "What is the Schwarzschild radius of a 10 Msun black hole?"},
    {"My son asked me this out of interest: what is the Schwarzschild radius of a 10 Msun black hole?",
     "schwarzschild_radius", "M=10 Msun", true, "", "What is the Schwarzschild radius of a 10 Msun black hole?"},
    {"Good evening! What is the Schwarzschild radius of a 10 Msun black hole? Cheers.", "schwarzschild_radius",
     "M=10 Msun", true, "", "What is the Schwarzschild radius of a 10 Msun black hole?"},
    {"I'm not sure how to do this one. What is the plasma frequency for an electron density of 1e18 m^-3?",
     "plasma_frequency", "n=1e18 m^-3; particle=electron", true, "",
     "What is the plasma frequency for an electron density of 1e18 m^-3?"},
    {"I don't know where to start. What is the plasma frequency for an electron density of 1e18 m^-3?",
     "plasma_frequency", "n=1e18 m^-3; particle=electron", true, "",
     "What is the plasma frequency for an electron density of 1e18 m^-3?"},
};

TEST(AskAccounting, EveryWordOfTheQuestionIsReadBeforeItIsAnswered) {
    for (const Accounted& c : accounted) {
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "outcome") == "SOLVED", c.solved) << label;
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            EXPECT_EQ(placed_of(r), listed(c.placed)) << label;
            if (!c.solved) EXPECT_NE(text(r, "message").find(c.says), std::string::npos) << label;
        }
        for (bool as : {false, true}) {
            const Json twin = as ? ask_as(c.twin, c.capability) : ask(c.twin);
            EXPECT_EQ(text(twin, "capability"), c.capability) << c.twin << ": " << write_json(twin);
            EXPECT_EQ(text(twin, "outcome"), "SOLVED") << c.twin << ": " << write_json(twin);
        }
    }
}

// "I don't need M, only its distance modulus": a "not" that says what is asked is no remark of
// the asker's.
TEST(AskAccounting, ANotOfWhatIsAskedStaysRead) {
    const Json r = ask("A star 48 parsecs away shines at apparent magnitude +5.3. I don't need M, only its distance modulus.");
    EXPECT_NE(text(r, "outcome"), "SOLVED") << write_json(r);
}

// The words held as linking a quantity to its value or as saying nothing of it are never words
// of a role that makes a number no value.
TEST(AskAccounting, HeldWordsAreNoRoleWords) {
    std::set<std::string_view> held;
    for (std::string_view w : link_word_list()) held.insert(w);
    for (std::string_view w : neutral_word_list()) held.insert(w);
    for (std::string_view w : known_word_list()) held.insert(w);
    std::vector<std::string_view> shared;
    for (std::string_view w : no_value_word_lists())
        if (held.contains(w)) shared.push_back(w);
    std::string said;
    for (std::string_view w : shared) said += std::string(said.empty() ? "" : ", ") + std::string(w);
    EXPECT_TRUE(shared.empty()) << said;
    // (Nor the determiners and prepositions every reading passes over.)
    for (std::string_view w : no_value_word_lists()) EXPECT_FALSE(held_word(w)) << w;
}

}  // namespace
}  // namespace vel::astro

// Every word and mark said of a figure is read or takes it off: tense, a time it held up to, a
// condition of a statement, a scale, a later word that the quantity is unknown, strike-through,
// crosses, sarcasm and doubt; emphasis says nothing. Words after a thing's noun name which thing it
// is. The asker's lines about the message say nothing of a figure. The asked result is the one
// named. A correction keeps the value its words give. Each question is read as a person would
// write it and as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

TEST(AskMarksAndLines, GrammarSaidOfAFigureTakesItOff) {
    const SaidOf cases[] = {
        // A time it held up to; "since" says it holds from then.
        {"The parallax was 5 mas till lately. How far away is the star?", "parallax_distance", "p", "",
         "'5 mas till lately' is a value of another time"},
        {"Until the recalibration, the field was 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'Until"},
        {"The parallax has been 5 mas since 2015. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        // A plan that did not come about.
        {"The black hole's mass was to have been 10 solar masses. What is its Schwarzschild radius in km?",
         "schwarzschild_radius", "M", "", "is an unreal case"},
        {"The field was going to be 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "'going"},
        {"The parallax is 5 mas on paper. How far away is the star?", "parallax_distance", "p", "", "'5 mas on paper'"},
        // A condition of a statement; one whose consequence is the question is the case it asks of.
        {"We packed a second eyepiece in case the parallax is 5 mas. How far away is the star?", "parallax_distance", "p",
         "", "'in case the parallax is 5 mas' is a supposed case"},
        {"The survey would finish early were the parallax 5 mas. How far away is the star?", "parallax_distance", "p", "",
         "'were the parallax 5 mas' is a supposed case"},
        {"Were the field 30 nT, what would the magnetic pressure be in nPa?", "magnetic_pressure", "B", "30 nT", ""},
        {"What would the magnetic pressure be if the field were 30 nT?", "magnetic_pressure", "B", "30 nT", ""},
        {"Should the parallax be 5 mas, how far away would the star be?", "parallax_distance", "p", "5 mas", ""},
        {"What if the lens mass were 0.8 Msun? Lens at 4 kpc, source at 7 kpc. Einstein angle?", "einstein_radius", "M",
         "0.8 Msun", ""},
        // A scale that governs the figure; a scale word of a thing's name is none.
        {"The field is double 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'double 20 nT' is the figure scaled by 'double'"},
        {"The field is half of 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "'half of 20 nT'"},
        {"The double star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        // A later sentence that the quantity is unknown, or scales it.
        {"Email 1: the field is 20 nT. Email 2: correction to email 1, the field is unknown. What is the magnetic pressure in "
         "nPa?",
         "magnetic_pressure", "B", "", "'unknown'"},
        {"The central mass is 1 Mearth. In fact it is ten times that. What is the perigee speed for rp = 6778 km and ra = "
         "7200 km?",
         "apsis_speeds", "M", "", "'ten times that'"},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskMarksAndLines, MarksSaidOfAFigureAreRead) {
    const SaidOf cases[] = {
        {"The star's temperature: ~~5800 K~~. Its radius is 1.1 solar radii. What is its luminosity in solar luminosities?",
         "stellar_luminosity", "T", "", "'5800 K' is struck through"},
        {"The star's temperature: <s>5800 K</s>. Its radius is 1.1 solar radii. What is its luminosity in solar "
         "luminosities?",
         "stellar_luminosity", "T", "", "is struck through"},
        {"The field is 20 nT \u274c. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'20 nT \u274c' is crossed out"},
        {"The field is 20 nT \U0001F44E. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "is crossed out"},
        {"The field is 20 nT /s. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'20 nT /s' is said in sarcasm"},
        {"The field strength is 20 nT?? What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'20 nT??' is said in doubt"},
        {"The parallax is 5 mas (?). How far away is the star?", "parallax_distance", "p", "", "'5 mas (?)' is said in doubt"},
        {"luminosity 1e5 Lsun?? whats its absolute bolometric magnitude", "bolometric_magnitude_from_luminosity", "L", "",
         "said in doubt"},
        // (The sentence that asks ends with its own doubled marks, but not where it goes on to state a figure.)
        {"Find the absolute bolometric magnitude of a star with L = 1e30 W??.", "bolometric_magnitude_from_luminosity", "L",
         "1e30 W", ""},
        {"Find the apparent bolometric magnitude of a star with L = 1e30 W?? at d = 10 pc.", "apparent_bolometric_magnitude", "L",
         "", "'1e30 W??' is said in doubt"},
        {"Find the lookback time to z = 1.5?? Take H0 = 70 km/s/Mpc and Om = 0.3.", "lookback_time", "z", "1.5", ""},
        // About so much, emphasis and a chat question's one mark state the figure.
        {"The star's temperature is ~5800 K. Its radius is 1.1 solar radii. What is its luminosity in solar luminosities?",
         "stellar_luminosity", "T", "5800 K", ""},
        {"The parallax is **5 mas**. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        {"Temperature `8000 K`, radius 2 Rsun: what is the luminosity of the star?", "stellar_luminosity", "T", "8000 K", ""},
        // (One question mark: a chat question's own mark states the figure; a statement said with one, a
        // question after it, doubts it.)
        {"parallax 5 mas? how far away is the star", "parallax_distance", "p", "5 mas", ""},
        {"The field strength is 20 nT? What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'20 nT?' is said in doubt"},
        {"Cepheid in the LMC: m = 18.5, M = ~\u22124.2, extinction A = 0.35. Distance in parsecs?",
         "distance_from_distance_modulus", "M", "-4.2", ""},
        // Emphasis around "not" is "not".
        {"The field is *not* 20 nT but 30 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "30 nT", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskMarksAndLines, WordsAfterAThingsNounNameWhichThing) {
    const SaidOf cases[] = {
        {"The cloud next door has a density of 1e-18 kg/m^3. What is the free-fall time of our cloud in years?",
         "free_fall_time", "rho", "", "stated of the cloud next door"},
        {"The cloud next door has a density of 1e-18 kg/m^3. What is its free-fall time in years?", "free_fall_time", "rho",
         "1e-18 kg/m^3", ""},
        {"The star across the valley has a parallax of 5 mas. How far away is this star?", "parallax_distance", "p", "",
         "stated of the star across the valley"},
        {"The star behind the Moon has a parallax of 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        // A figure said after another thing's quantity it is compared with is that thing's.
        {"The magnetic field is comparable to the solar wind's field of 5 nT. What is its magnetic pressure in nPa?",
         "magnetic_pressure", "B", "", "is a value of another thing"},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

// The asker's lines about the message (its title, forum, edits, a repost, homework or not, the
// asker's hurry) say nothing of a figure; the same words said of a figure still do.
TEST(AskMarksAndLines, TheAskersLinesAboutTheMessageSayNothingOfAFigure) {
    const SaidOf cases[] = {
        {"EDIT: fixed a typo in the title. The parallax of the star is 5 mas. How far away is it?", "parallax_distance", "p",
         "5 mas", ""},
        {"Sorry if this is the wrong subforum! A star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p",
         "5 mas", ""},
        {"Reposting because my first post was deleted. A star has a parallax of 5 mas. How far away is it?",
         "parallax_distance", "p", "5 mas", ""},
        {"Mods, delete if this is a duplicate. A star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p",
         "5 mas", ""},
        {"Apologies for the wrong attachment yesterday. A star has a parallax of 5 mas. How far away is it?",
         "parallax_distance", "p", "5 mas", ""},
        {"Not homework, just curious. A star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p", "5 mas",
         ""},
        {"need the answer by tonight pls: a star's parallax is 5 mas, how far away is it?", "parallax_distance", "p", "5 mas",
         ""},
        {"Title: Distance from parallax (fixed a typo in the title)\nA star has a parallax of 5 mas. How far away is it?",
         "parallax_distance", "p", "5 mas", ""},
        {"A star has a parallax of 5 mas. That figure is wrong. How far away is it?", "parallax_distance", "p", "", "'wrong'"},
        {"The parallax is 5 mas. EDIT: that was a typo. How far away is the star?", "parallax_distance", "p", "", "'typo'"},
        {"A star has a parallax of 5 mas. The instrument was broken that night. How far away is it?", "parallax_distance", "p",
         "", "'broken'"},
        {"A star has a parallax of 5 mas. Sorry, wrong number. How far away is it?", "parallax_distance", "p", "", "wrong"},
        // (A remark in brackets said of the figure before it is no line about the message.)
        {"Transit: P = 3.5 d, a = 0.045 au, Rs = 1.1 Rsun, Rp = 1.3 Rjup, i = 86 deg (superseded, see erratum, not "
         "attached). Total duration in hours?",
         "transit_duration", "i", "", "superseded"},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskMarksAndLines, TheAskedResultIsTheOneNamed) {
    const Answered cases[] = {
        {"Orbit radius 7000 km, central mass 1 Mearth. What is the delta-v needed to escape?", "escape_delta_v", "dv",
         3125.67745126},
        {"Orbit radius 7000 km, central mass 1 Mearth. What is the delta v needed to escape?", "escape_delta_v", "dv",
         3125.67745126},
        {"Orbit radius 7000 km, central mass 1 Mearth. What is the dv required to escape?", "escape_delta_v", "dv",
         3125.67745126},
        {"Orbit radius 7000 km, central mass 1 Mearth. What is the speed needed just after the burn?", "escape_delta_v",
         "v_depart", 10671.7303457},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;
}

// A correction keeps the value its words give; the one they say was given earlier is dropped.
TEST(AskMarksAndLines, ACorrectionKeepsTheValueItGives) {
    const SaidOf cases[] = {
        {"The field is 20 nT. Forget what I said about the field: it is 30 nT. What is the magnetic pressure in nPa?",
         "magnetic_pressure", "B", "30 nT", ""},
        {"The field is 30 nT; I wrote 20 nT before. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "30 nT",
         ""},
        {"The field is 20 nT, a typo for 30 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "30 nT", ""},
        {"The field is 20 nT. Scratch that: it is 30 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B",
         "30 nT", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
    // "a previous edition gave 6 mas": never answered with the edition's figure.
    for (bool as : {false, true}) {
        const char* q = "The parallax is 4 mas, says the team. Correction: a previous edition of this newsletter gave 6 mas. "
                        "How far away is the star?";
        const Json r = as ? ask_as(q, "parallax_distance") : ask(q);
        EXPECT_NE(input(r, "p"), "6 mas") << write_json(r);
        if (text(r, "outcome") == "SOLVED") EXPECT_EQ(input(r, "p"), "4 mas") << write_json(r);
    }
}

}  // namespace
}  // namespace vel::astro

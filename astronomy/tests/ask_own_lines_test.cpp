// Lines people write around a question: a title, a lead-in or a greeting on a line of its own with no
// full stop, emoticons typed in letters and marks, the heading lines of an observer's log, and the
// particle or grain whose orbit the question is about. None of them says anything of the figures,
// and none of their numbers is the central body's. Each question is read as a person writes it and
// as its capability.
#include "ask_support.hpp"

#include <algorithm>

namespace vel::astro {
namespace {

constexpr const char* star = "A star has a parallax of 5 mas. What is its distance?";

std::string after_line(const char* line, const char* rest = star) { return std::string(line) + "\n" + rest; }

TEST(AskOwnLines, ALineBreakEndsItsSentenceOnlyBeforeANewOneAfterALineWithNoFigure) {
    struct Case {
        const char* line;
        const char* next;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {"From the encyclopedia, a free resource", "A star has a parallax of 5 mas.", line_break_sentence},
        {"Thank you so much \u2764", "A star has ...", line_break_sentence},
        {"Observing notes", "Site: the hill behind the farm", line_break_sentence},
        {"observing notes", "site: the hill", line_break_sentence},
        {"Hi all", "- parallax 5 mas", line_break_sentence},
        {"Hi all", "@skyhelp how far is it?", line_break_sentence},
        {"Hi all", "\U0001F52D what is ...", line_break_sentence},
        // Wrapped text: a joining word at its end, a small letter after it, a name the next line goes on with.
        {"What is the distance to a star", "with a parallax of 5 mas?", line_break_mark},
        {"a total density of", "1e20 m^-3?", line_break_mark},
        {"What is the luminosity of a star with", "R = 2 Rsun?", line_break_mark},
        {"Type: How-to", "M_bol = -5: luminosity in watts?", line_break_sentence},
        {"Type: question", "Rayleigh resolution of a 0.2 m aperture?", line_break_sentence},
        {"Long day at school \U0001F606", "altitude? HA = -45 deg", line_break_sentence},
        {"How far away is the bright star", "Vega if its parallax is 130 mas?", line_break_joins},
        {"How far away is the bright star", "Vega, whose parallax is 130 mas?", line_break_joins},
        {"My favourite star", "Betelgeuse has a radius of 764 Rsun.", line_break_sentence},
        {"My favourite star", "Sirius B: m = 8.4", line_break_sentence},
        // A line with a figure keeps its break as a statement's; one that says what the figures are heads them.
        {"The field is 5 nT", "What is the magnetic pressure?", line_break_mark},
        {"Rough guesses", "The parallax is 5 mas.", line_break_mark},
        {"Old figures from my notebook", "Deneb: parallax 3 mas", line_break_mark},
        {"Upper limits", "The parallax is 5 mas.", line_break_mark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_break_kind(c.line, c.next), c.kind) << c.line << " / " << c.next;
}

TEST(AskOwnLines, ATitleOrAGreetingOnALineOfItsOwnSaysNothingOfTheFiguresUnderIt) {
    const ReadBoth cases[] = {
        {"From the encyclopedia, a free resource\nA star has a parallax of 5 mas. What is its distance?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"Night of clear skies and good company\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"Greetings from a cold backyard\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "",
         ""},
        // Wrapped text reads as one sentence.
        {"What is the distance to a star\nwith a parallax of 5 mas?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"How far away is the bright star\nVega if its parallax is 130 mas?", "parallax_distance", "d_pc", "p=130 mas", "", ""},
        // A line that says what the figures are still heads them.
        {"Rough guesses\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "", "", "p", "'Rough'"},
        {"Old figures from my notebook\nDeneb: parallax 3 mas\nHow far away is Deneb?", "parallax_distance", "", "", "p", "'Old'"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask("From the encyclopedia, a free resource\nA star has a parallax of 5 mas. What is its distance?"),
                        "parallax_distance", "d_pc", 200.0));
}

TEST(AskOwnLines, AnEmoticonIsReadAsThePictographItDraws) {
    const ReadBoth cases[] = {
        // At the end of a line or of the question it ends its sentence; its colon heads nothing.
        {"Last night of the holidays :)\nA star has a parallax of 5 mas. What is its distance?", "parallax_distance", "d_pc", "p=5 mas",
         "", ""},
        {"Long day at school xD\nA star has a parallax of 5 mas. What is its distance?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"clouded out again :(\nA star has a parallax of 5 mas. What is its distance?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"A star has a parallax of 5 mas. What is its distance? Thanks <3", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"Thank you so much <3\nA star has a parallax of 5 mas. How far is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"A star has a parallax of 5 mas. What is its distance? ^_^", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        // After a figure, the reading of its pictograph: a smile says nothing against it, a tear or a laugh takes it off.
        {"A star has a parallax of 5 mas :) How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"A star has a parallax of 5 mas :'( How far away is it?", "parallax_distance", "", "", "p", "marked with a pictograph"},
        {"A star has a parallax of 5 mas xD How far away is it?", "parallax_distance", "", "", "p", "marked with a pictograph"},
        // Not where a unit or "=" follows, nor glued to a word: a bound, a symbol.
        {"A star has a parallax <3 mas. What is its distance?", "parallax_distance", "", "", "p", "'<3 mas' is a bound"},
        {"Given:D = 5 m, d = 2 km. What is the angular size?", "angular_size", "theta_arcsec", "D=5 m; d=2 km", "", ""},
        {"period:P = 3 d, star 1 Msun, planet 1 Mjup. Semi-amplitude K?", "radial_velocity_semi_amplitude", "K",
         "P=3 d; M_star=1 Msun; m_p=1 Mjup", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    // (The bound's 3 is a number of the question, listed as not placed; a heart's is none.)
    EXPECT_EQ(joined(unplaced_of(ask("A star has a parallax <3 mas. What is its distance?"))), "3");
    EXPECT_EQ(joined(unplaced_of(ask_as("Thanks <3\nOne last thing: what is the plasma frequency for n = 5e11 m^-3?", "debye_length"))),
              "");
}

TEST(AskOwnLines, OnlyAWholeEmoticonIsRead) {
    const auto index = question_index(astronomy_model());
    struct Case {
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {"Hi :) what is it?", "Hi \U0001F642 what is it?"},
        {"Long day xD\nA star", "Long day \U0001F606\nA star"},
        {"exam tomorrow :'(", "exam tomorrow \U0001F622"},
        {"Thanks <3", "Thanks \u2764"},
        {"my fav star Deneb <3 parallax 2.3 mas", "my fav star Deneb \u2764 parallax 2.3 mas"},
        {"so far? <3", "so far? \u2764"},
        // Glued to a word, before "=" or a unit, or after a quantity: its marks as written.
        {"Given:D = 5 m", "Given:D = 5 m"},
        {":D = 5 m", ":D = 5 m"},
        {"a parallax <3 mas", "a parallax <3 mas"},
        {"the parallax <3", "the parallax <3"},
        {"p <3", "p <3"},
        {"n<3 cm^-3", "n<3 cm^-3"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_emoticons(c.text, *index), c.read) << c.text;
}

TEST(AskOwnLines, AHeadingLineOfAnObserversLogWhoseValueIsWordsSaysNothingOfTheFigures) {
    const ReadBoth cases[] = {
        {"Observing notes\nSite: the hill behind the farm\nSky: crisp, no cloud\nA star has a parallax of 5 mas. What is its distance?",
         "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"Equipment: a borrowed reflector\nA star has a parallax of 5 mas. What is its distance?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"Equipment: a borrowed reflector\nA star has a parallax of 5 mas. What is the distance to the star?", "parallax_distance",
         "d_pc", "p=5 mas", "", ""},
        {"Conditions: good\nLocation: the club's dark site\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance",
         "d_pc", "p=5 mas", "", ""},
        {"Observer: a keen amateur\nWeather: clear and calm\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance",
         "d_pc", "p=5 mas", "", ""},
        // An "Object:" line still names the thing asked about.
        {"Object: Vega\nIts parallax is 130 mas. What is its distance?", "parallax_distance", "d_pc", "p=130 mas", "", ""},
        // A value with a figure is read as a statement; one that says figures are no values is read as words over them.
        {"Equipment: a borrowed reflector\nAperture: 0.2 m\nWavelength: 550 nm\nRayleigh resolution in arcseconds?",
         "rayleigh_resolution", "theta_arcsec", "D=0.2 m; lam=550 nm", "", ""},
        {"Scope: 200 mm aperture\nWhat is its Rayleigh resolution at 550 nm, in arcseconds?", "rayleigh_resolution", "theta_arcsec",
         "D=200 mm; lam=550 nm", "", ""},
        {"Conditions: values outdated\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance", "", "", "p",
         "'outdated'"},
        // A log's temperature line is the air's, in degrees Celsius; a star's, in kelvins, outside a log, is the star's.
        {"Session log\nTemperature: 12 \u00b0C\nObject: Betelgeuse, radius 764 Rsun\nWhat's its luminosity from the Stefan-Boltzmann law?",
         "stellar_luminosity", "", "R=764 Rsun", "T", "'12 \u00b0C' is a value of the air at the site"},
        {"Temperature: 5800 K\nRadius: 1 Rsun\nWhat is the star's luminosity?", "stellar_luminosity", "L", "T=5800 K; R=1 Rsun", "",
         ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask("Object: Vega\nIts parallax is 130 mas. What is its distance?"), "parallax_distance", "d_pc",
                        7.69230769231));
}

TEST(AskOwnLines, TheMassOfTheThingThatMovesIsNoCentralBodysMass) {
    const ReadBoth cases[] = {
        {"An electron of mass 9.1e-31 kg moves at 7e6 m/s in a circle of radius 0.5 m. What is its orbital period?", "orbit_from_state",
         "", "", "M", "9.1e-31 is stated of the electron, which M is not a quantity of"},
        {"A proton of mass 1.67e-27 kg orbits at r = 1e-10 m with speed 2e6 m/s. What is the orbital period?", "orbit_from_state", "",
         "r=1e-10 m; v=2e6 m/s", "M", "1.67e-27 is stated of the proton, which M is not a quantity of"},
        {"A 2.7 g pebble orbits at r = 2000 m with speed 0.35 m/s. What is its orbital period?", "orbit_from_state", "",
         "r=2000 m; v=0.35 m/s", "M", ""},
        {"An ion, mass 6.6e-26 kg, circles at r = 1 m with speed 1 m/s. Orbital period?", "orbit_from_state", "", "r=1 m; v=1 m/s", "M",
         "6.6e-26 is stated of the ion"},
        // The body it goes around keeps its mass, whatever the thing that moves is.
        {"A dust grain of mass 1e-9 kg orbits a star of mass 2e30 kg at r = 1e11 m with speed 30 km/s. What is its orbital period?",
         "orbit_from_state", "", "M=2e30 kg; r=1e11 m; v=30 km/s", "", "1e-9 is stated of the grain"},
        {"A body orbits a neutron star of mass 2.8e30 kg at r = 1e9 m with speed 300 km/s. What is its orbital period?",
         "orbit_from_state", "P", "M=2.8e30 kg; r=1e9 m; v=300 km/s", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask("A body orbits a neutron star of mass 2.8e30 kg at r = 1e9 m with speed 300 km/s. What is its orbital period?"),
                        "orbit_from_state", "P", 7768.10386151));
    // (The proton it goes around is the centre: its mass is M, and the orbit is then no bound one.)
    const Json r = ask("An electron orbits a proton at r = 5.3e-11 m. The proton has mass 1.67e-27 kg. The electron moves at 2.2e6 m/s. "
                       "What is its orbital period?");
    EXPECT_EQ(input(r, "M"), "1.67e-27 kg") << write_json(r);
}

TEST(AskOwnLines, AGuessOfTheAnswerAskedBackReplacesNoStatedValue) {
    const ReadBoth cases[] = {
        {"what's M_bol for L = 3.828e26 W? should be about 4.74 right? :)", "bolometric_magnitude_from_luminosity", "",
         "L=3.828e26 W", "", ""},
        {"What's M_bol for L = 3.828e26 W? It should be around 4.7, right?", "bolometric_magnitude_from_luminosity", "",
         "L=3.828e26 W", "", ""},
        // A correction still puts its value in the place of the one it corrects.
        {"What is the distance for a parallax of 5 mas? Sorry, the parallax should be 4 mas.", "parallax_distance", "d_pc", "p=4 mas",
         "", ""},
        {"What is the distance for a parallax of 5 mas? The parallax should be 4 mas, right?", "parallax_distance", "d_pc", "p=4 mas",
         "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
}

TEST(AskOwnLines, AValueSetAgainstAnotherByWhereasMayBeEitherThings) {
    const ReadBoth cases[] = {
        {"beta in the corona, T 1.5e6 K whereas n 1e15 m^-3 B 5 G", "plasma_beta", "", "n=1e15 m^-3; B=5 G", "T", "'whereas'"},
        {"The corona has T = 1.5e6 K whereas the chromosphere has 1e4 K. Plasma beta for n = 1e15 m^-3 and B = 5 G?", "plasma_beta",
         "", "n=1e15 m^-3; B=5 G", "T", "'whereas'"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
}

TEST(AskOwnLines, AFractionWrittenWithASlashIsListedWhole) {
    const Json r = ask("Observer: J. Mbeki\nConditions: transparency 4/5, some haze\nTarget: M13, zenith distance 35\u00b0\n"
                       "Extinction coefficient: 0.2 mag per airmass\nWhat's the airmass?");
    const std::vector<std::string> unplaced = unplaced_of(r);
    EXPECT_NE(std::ranges::find(unplaced, "4/5"), unplaced.end()) << write_json(r);
    EXPECT_EQ(std::ranges::find(unplaced, "4"), unplaced.end()) << write_json(r);
}

}  // namespace
}  // namespace vel::astro

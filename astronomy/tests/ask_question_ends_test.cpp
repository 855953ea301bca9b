// What a question says of itself rather than of its figures: a pictograph at the end of the sentence
// that asks, the fields of a ticket, an address, the person and the book the data come from; and the
// shapes that name which figure and which result: where a star rises, a telescope's wavelength,
// degrees typeset in TeX, a figure of an earlier version or stage where the question asks of now.
// Each question is read as a person writes it and as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

TEST(AskQuestionEnds, APictographThatEndsTheAskingSentenceSpeaksOfTheQuestion) {
    const ReadBoth cases[] = {
        {"What is the Debye length of a plasma with a temperature of 20000 K and a density of 1e12 m^-3 \U0001F914", "debye_length",
         "lambda_D", "T=20000 K; n=1e12 m^-3", "", ""},
        {"How far away is a star with a parallax of 8 mas \U0001F605", "parallax_distance", "d_pc", "p=8 mas", "", ""},
        {"How far away is a star with a parallax of 8 mas \U0001F605?", "parallax_distance", "d_pc", "p=8 mas", "", ""},
        {"How far away is a star with a parallax of 8 mas? \U0001F937\u200D\u2640\uFE0F\U0001F605", "parallax_distance", "d_pc",
         "p=8 mas", "", ""},
        {"What is the gyrofrequency of an electron in a field of 3e-5 T \u2753", "gyrofrequency", "f_c", "B=3e-5 T", "", ""},
        {"Magnetic pressure for a field of 60 nT \U0001F440", "magnetic_pressure", "p_B", "B=60 nT", "", ""},
        {"Magnetic pressure in nPa for a field of 60 nT? :)", "magnetic_pressure", "p_B_nPa", "B=60 nT", "", ""},
        // "‼️" reads as "!": the statement it ends states its figure.
        {"The star's parallax is 5 mas\u203C\uFE0F How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        // A statement's own pictograph, and crosses and mocking faces anywhere, take the figure off.
        {"The star's parallax is 5 mas \U0001F644. How far away is it?", "parallax_distance", "", "", "p", "marked with a pictograph"},
        {"The field is 20 nT \U0001F914 What is the magnetic pressure in nPa?", "magnetic_pressure", "", "", "B",
         "'20 nT \U0001F914' is marked with a pictograph"},
        {"How far away is a star with a parallax of 5 mas \u274C", "parallax_distance", "", "", "p", "crossed out"},
        {"How far away is a star with a parallax of 5 mas \U0001F921", "parallax_distance", "", "", "p", "marked with a pictograph"},
        {"Luminosity in watts of a star of absolute bolometric magnitude 10.2 \U0001F923", "luminosity_from_bolometric_magnitude", "",
         "", "M_bol", "marked with a pictograph"},
        // ("=" states a figure: a sentence with no word of asking that states one is no question.)
        {"Magnetic pressure: B = 60 nT \U0001F914", "magnetic_pressure", "", "", "B", "marked with a pictograph"},
        // "⁉️" reads as "?!": a doubled mark after a statement's figure doubts it.
        {"The field is 20 nT\u2049\uFE0F What is the magnetic pressure in nPa?", "magnetic_pressure", "", "", "B", "said in doubt"},
        {"The star's parallax is 5 mas \u2705. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
}

TEST(AskQuestionEnds, WhereAStarRisesOrSetsIsItsAzimuthWhereverTheAskingWordStands) {
    // (acos(sin(dec) / cos(lat)) from north through east: 102.2387 deg for dec -10 deg at latitude 35 S.)
    for (const char* q : {"From latitude 35 S, where on the horizon does a star at declination -10 deg rise?",
                          "From latitude 35 S, where does a star at declination -10 deg rise on the horizon?",
                          "From latitude 35 S: where on the horizon does a star at declination -10 deg rise?",
                          "Seen from latitude 35 S, at which point of the horizon does a star of declination -10 deg rise?"}) {
        expect_read_both({q, "rise_set_hour_angle", "az_rise_deg", "dec=-10 deg; lat=35 deg S", "", ""});
        EXPECT_TRUE(answers(ask(q), "rise_set_hour_angle", "az_rise_deg", 102.238720304)) << q;
    }
    EXPECT_TRUE(answers(ask("A star has declination -10 deg and I am at latitude 35 S. Where does it set?"), "rise_set_hour_angle",
                        "az_set_deg", 257.761279696));
    EXPECT_TRUE(answers(ask("At which point on the horizon does a star of declination -10 deg set, seen from latitude 35 S?"),
                        "rise_set_hour_angle", "az_set_deg", 257.761279696));
}

TEST(AskQuestionEnds, LinesAboutTheMessageSayNothingOfAFigure) {
    const ReadBoth cases[] = {
        {"@skyhelp a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"Hey @skyhelp, a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        // (After the few words that open the line, as after a greeting.)
        {"Out of curiosity, @skyhelp what is the distance of a star with a parallax of 5 mas?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"Ticket: astronomy help\nPriority: high\nStatus: open\nA star has a parallax of 5 mas. How far away is it?",
         "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"Requester: physics lab\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "",
         ""},
        {"Requester: K. Lindqvist\nSeverity: 3\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"Description: The star's parallax is 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"My nephew's homework says a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas",
         "", ""},
        {"My little brother's problem set says a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc",
         "p=5 mas", "", ""},
        {"My textbook states that a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "",
         ""},
        {"The textbook gives a star with a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
        {"According to the worksheet, a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas",
         "", ""},
        {"The textbook gives a star's luminosity as 40 Lsun. My daughter needs its absolute bolometric magnitude.",
         "bolometric_magnitude_from_luminosity", "M_bol", "L=40 Lsun", "", ""},
        // Two sources that disagree, a figure rejected, a status that rejects it: no value.
        {"My textbook says the parallax is 5 mas, but the new catalogue gives 4 mas. How far away is the star?", "parallax_distance",
         "", "", "p", "cannot tell which of 5 and 4"},
        {"A star has a parallax of 5 mas. That figure is wrong. How far away is it?", "parallax_distance", "", "", "p", "wrong"},
        {"Status: rejected\nA star has a parallax of 5 mas. How far away is it?", "parallax_distance", "", "", "p", "rejected"},
        {"The worksheet says a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "d_pc", "p=5 mas", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    // A ticket's numbers are its labels, listed beside the answer as such.
    const Json r = ask("Ticket #4521\nPriority: 2\nA star has a parallax of 5 mas. How far away is it?");
    EXPECT_EQ(text(r, "outcome"), "SOLVED") << write_json(r);
    const Json* aside = r.find("set_aside");
    ASSERT_TRUE(aside && aside->is_array() && aside->items().size() == 2) << write_json(r);
    for (const Json& item : aside->items()) EXPECT_EQ(text(item, "is"), "a label") << write_json(r);
}

TEST(AskQuestionEnds, AnInstrumentObservesAtItsWavelength) {
    const ReadBoth cases[] = {
        {"A telescope with a 120 mm aperture observes at 600 nm. What is its resolution limit?", "rayleigh_resolution", "theta_arcsec",
         "D=120 mm; lam=600 nm", "", ""},
        // Not where it operates, nor a figure of another kind.
        {"A telescope with a 1 m aperture operates at 2400 m. What is its resolution limit?", "rayleigh_resolution", "", "", "lam",
         "operates"},
        {"A telescope with a 1 m aperture observes at 2400 m. What is its resolution limit?", "rayleigh_resolution", "", "", "lam",
         "observes"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    // The passive is the wavelength a line is seen at.
    EXPECT_TRUE(answers(ask("The H-alpha line is observed at 700 nm. Its rest wavelength is 656.3 nm. What is the redshift?"),
                        "redshift_from_wavelengths", "z", 0.0665854030169));
}

TEST(AskQuestionEnds, DegreesTypesetAsASuperscriptAreDegrees) {
    const ReadBoth cases[] = {
        {"A star has a declination of $40^\\circ$ and is seen from latitude $30^{\\circ}$ N. What is its altitude at upper "
         "culmination?",
         "culmination_altitude", "alt_upper_deg", "dec=40 \u00b0; lat=30 \u00b0 N", "", ""},
        {"An object at hour angle $2\\ \\mathrm{h}$ and declination $-5^\\circ$ is seen from latitude $45^\\circ$. What is its altitude?",
         "altaz_from_hadec", "alt_deg", "H=2 h; dec=-5 \u00b0; lat=45 \u00b0", "", ""},
        {"A star at \\(\\delta = +45^\\circ{}\\) is observed from latitude $$\\phi = 30^{\\circ}$$. What is its altitude at hour angle "
         "$H = 3^\\mathrm{h}$?",
         "altaz_from_hadec", "alt_deg", "H=3 h; dec=+45 \u00b0; lat=30 \u00b0", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
}

TEST(AskQuestionEnds, AFigureOfAnEarlierVersionOrStageIsNoValueNow) {
    const ReadBoth cases[] = {
        {"In v2 the star's parallax was 4 mas. How far away is the star now?", "parallax_distance", "", "", "p",
         "'In v2 the star's parallax was 4 mas' is a value of another time than the one the question asks about"},
        {"In rc1 the field was 40 nT. What is the magnetic pressure in nPa now?", "magnetic_pressure", "", "", "B", "another time"},
        {"Pre-refit, the field was 40 nT. What is the magnetic pressure in nPa now?", "magnetic_pressure", "", "", "B",
         "'Pre-refit, the field was 40 nT' is a value of another time"},
        {"At its peak, the field was 40 nT. What is the magnetic pressure in nPa now?", "magnetic_pressure", "", "", "B",
         "another time"},
        {"In v2 the star had a parallax of 4 mas. How far away is the star now?", "parallax_distance", "", "", "p", "another time"},
        {"In build 12 the field was 40 nT. What is the magnetic pressure in nPa today?", "magnetic_pressure", "", "", "B",
         "another time"},
        {"As of 2019 the field was 40 nT. What is the magnetic pressure in nPa at present?", "magnetic_pressure", "", "", "B",
         "another time"},
        {"In DR2 the star's parallax was 2.9 mas. What distance does the current catalogue give?", "parallax_distance", "", "", "p",
         "another time"},
        // No time asked, the same stage asked, the figure carried on to now, or holding from then on.
        {"In v2 the star's parallax is 4 mas. How far away is the star?", "parallax_distance", "d_pc", "p=4 mas", "", ""},
        {"At its peak the field was 40 nT. What was the magnetic pressure at its peak, in nPa?", "magnetic_pressure", "p_B_nPa",
         "B=40 nT", "", ""},
        {"In v2 the parallax was revised to 4 mas. How far away is the star now?", "parallax_distance", "d_pc", "p=4 mas", "", ""},
        {"In v2 the field was 40 nT and it still is. What is the magnetic pressure in nPa now?", "magnetic_pressure", "p_B_nPa",
         "B=40 nT", "", ""},
        {"After the refit, the field was 40 nT. What is the magnetic pressure in nPa now?", "magnetic_pressure", "p_B_nPa",
         "B=40 nT", "", ""},
        {"Post-refit, the field was 40 nT. What is the magnetic pressure in nPa now?", "magnetic_pressure", "p_B_nPa", "B=40 nT", "",
         ""},
        {"The field was 12 nT, now 15 nT after the calibration. What is the magnetic pressure in nPa?", "magnetic_pressure",
         "p_B_nPa", "B=15 nT", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
}

}  // namespace
}  // namespace vel::astro

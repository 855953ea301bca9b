// A number is read whole, as the field writes it, or it goes on no input: a minus sign after a blank,
// a fraction after its whole, two apostrophes for seconds of arc, a telescope's inches, degree signs
// that look alike, the decimal after the unit's mark, a unit of the bodies in a spelling of its own,
// thousands parted by blanks before a decimal comma, and the value of a difference of two symbols.
// Each question is read plainly and as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

// A value the form must never hold: "symbol=value" as input() writes it.
void expect_never(const char* question, const char* key, const char* symbol, const char* value) {
    for (bool as : {false, true}) {
        const Json r = as ? ask_as(question, key) : ask(question);
        EXPECT_NE(input(r, symbol), value) << question << (as ? " as the capability: " : ": ") << write_json(r);
    }
}

TEST(AskWholeNumbers, MinusSignAfterABlankIsTheNumbersSign) {
    const ReadBoth cases[] = {
        {"A star has an apparent magnitude of 8 and an absolute magnitude of \u2212 3. How far away is it?",
         "distance_from_distance_modulus", "d_pc", "m=8.0; M=-3.0", "", ""},
        {"A star at declination \u2212 35\u00b0 is seen from latitude 50\u00b0. What is its altitude at upper culmination?",
         "culmination_altitude", "alt_upper_deg", "dec=-35 \u00b0; lat=50 \u00b0", "", ""},
        {"The star's absolute bolometric magnitude is - 2.5. What is its luminosity in solar luminosities?",
         "luminosity_from_bolometric_magnitude", "L_Lsun", "M_bol=-2.5", "", ""},
        {"Hour angle \u2212 30\u00b0, declination +20\u00b0, latitude 50\u00b0 N. What's the star's altitude?", "altaz_from_hadec",
         "alt_deg", "H=-30 \u00b0; dec=+20 \u00b0", "", ""},
        {"A Cepheid with M = \u2212 3: how far away is it?", "distance_from_distance_modulus", "", "M=-3.0", "m", ""},
        // (Where the sign goes with no value to read, the number goes on no input without it either.)
        {"The globular cluster has dec = - 35\u00b0. What altitude does it reach when it culminates?", "culmination_altitude",
         "", "dec=-35 \u00b0", "lat", "lat"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask(cases[0].question), "distance_from_distance_modulus", "d_pc", 1584.89319246));
    EXPECT_TRUE(answers(ask(cases[1].question), "culmination_altitude", "alt_upper_deg", 5.0));
}

TEST(AskWholeNumbers, DashThatIsPunctuationStaysOne) {
    // After a name written with an en dash, an em dash, a bullet that opens a line, and between two
    // numbers (a range), a dash is no sign.
    const ReadBoth cases[] = {
        {"Apparent magnitude \u2013 8.2\nDistance \u2013 350 pc\nWhat's the absolute magnitude?", "absolute_magnitude", "M",
         "m=8.2; d=350 pc", "", ""},
        {"Parallax \u2014 0.1 arcsec. Distance?", "parallax_distance", "d_pc", "p=0.1 arcsec", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    expect_never("My setup:\n- 8\" Dobsonian, 1200 mm focal length\n- 9 mm eyepiece\nWhat magnification does that give?",
                 "telescope_magnification", "f_eye", "-9 mm");
    expect_never("Target for tonight:\n- 5 mas (its Gaia parallax)\nHow far away is it in light years?", "parallax_distance", "p",
                 "-5 mas");
    const Json range = ask("The field in the magnetosheath is 30 - 50 nT and the proton density about 20 cm^-3. What's the "
                           "Alfv\u00e9n speed?");
    EXPECT_NE(text(range, "outcome"), "SOLVED") << write_json(range);
    EXPECT_EQ(input(range, "B"), "<none>") << write_json(range);
}

TEST(AskWholeNumbers, FractionAfterTheWholeIsOneNumber) {
    const char* const key = "luminosity_from_bolometric_magnitude";
    const ReadBoth cases[] = {
        {"What is the luminosity of a star with absolute bolometric magnitude 3\u00bd?", key, "L_Lsun", "M_bol=3.5", "", ""},
        {"What is the luminosity of a star with absolute bolometric magnitude 3 1/2?", key, "L_Lsun", "M_bol=3.5", "", ""},
        {"What is the luminosity of a star with absolute bolometric magnitude \u22121\u00be?", key, "L_Lsun", "M_bol=-1.75", "",
         ""},
        {"Textbook exercise: at latitude 51 1/2\u00b0 N, what is the altitude of a star of declination 23 1/2\u00b0 at upper "
         "culmination?",
         "culmination_altitude", "alt_upper_deg", "dec=23.5 \u00b0; lat=51.5 \u00b0 N", "", ""},
        {"What is the distance in parsecs of a star with a parallax of 1/4 arcsec?", "parallax_distance", "d_pc",
         "p=0.25 arcsec", "", ""},
        // An improper fraction after a whole, or a slash between blanks, is no number this reader is sure of.
        {"What is the luminosity of a star with absolute bolometric magnitude 3 5/2?", key, "", "", "M_bol",
         "'3 5/2' is written in a way this reader does not read as one number"},
        {"What is the luminosity of a star with absolute bolometric magnitude 3 1 / 2?", key, "", "", "M_bol",
         "'3 1 / 2' is written in a way this reader does not read as one number"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_EQ(unplaced_of(ask(cases[5].question)), std::vector<std::string>{"3 5/2"});
}

TEST(AskWholeNumbers, TwoApostrophesAreSecondsOfArc) {
    const ReadBoth cases[] = {
        {"A star has a parallax of 0.5''. How far away is it?", "parallax_distance", "d_pc", "p=0.5 arcsec", "", ""},
        {"How far is a star whose parallax is 0.125\u2019\u2019?", "parallax_distance", "d_pc", "p=0.125 arcsec", "", ""},
        {"Parallax 0.2\u2032\u2032. Distance in parsecs?", "parallax_distance", "d_pc", "p=0.2 arcsec", "", ""},
        {"The angular size is 30'' at a distance of 1000 pc. What is the linear size?", "linear_size_from_angle", "D",
         "theta=30 arcsec; d=1000 pc", "", ""},
        // One mark stays minutes of arc; the double quotation mark stays seconds.
        {"What is the distance of a star with a parallax of 0.01'?", "parallax_distance", "d_pc", "p=0.01 arcmin", "", ""},
        {"A star has a parallax of 0.5\". How far away is it?", "parallax_distance", "d_pc", "p=0.5 arcsec", "", ""},
        // A quotation opened before the number and closed by another pair after it: the first pair is the mark.
        {"My exercise sheet reads: ``A star has parallax p = 0.5''. How far away is it?'' What's the answer in parsecs?",
         "parallax_distance", "", "p=0.5 arcsec", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask(cases[0].question), "parallax_distance", "d_pc", 2.0));
    EXPECT_TRUE(answers(ask(cases[3].question), "linear_size_from_angle", "D", 4.4879361289e15));
    // A pair that closes a quotation opened before the number is a quotation mark, never seconds of arc.
    expect_never("The book gives ``p = 0.5''. How far away is the star?", "parallax_distance", "p", "0.5 arcsec");
    expect_never("The book gives ``p = 0.5''. How far away is the star?", "parallax_distance", "p", "0.5 arcmin");
}

TEST(AskWholeNumbers, TelescopeInInchesIsItsAperture) {
    // (Both stop at the form for words of their own, the result asked and the focal ratio.)
    const ReadBoth cases[] = {
        {"Rayleigh criterion for a 4 in. refractor at 500 nm, in arcsec?", "rayleigh_resolution", "",
         "D=101.6 mm; lam=500 nm", "", ""},
        {"What's the Rayleigh limit of my 6\" f/8 reflector at 550 nm?", "rayleigh_resolution", "", "D=152.4 mm; lam=550 nm",
         "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    expect_never("What's the Rayleigh limit of my 10'' SCT at 550 nm, in arcseconds?", "rayleigh_resolution", "D", "10 arcsec");
    // Beside a capability that takes no aperture, the size is the instrument's, never an angle.
    for (const char* q : {"My 8\" Dobsonian shows a star with a parallax of 0.1 arcsec. What is its distance?",
                          "Telescope: 8'' Dobsonian\nA star has a parallax of 0.1''. What is its distance?"}) {
        expect_never(q, "parallax_distance", "p", "8 arcsec");
        expect_never(q, "parallax_distance", "p", "203.2 mm");
        const Json r = ask(q);
        EXPECT_TRUE(text(r, "outcome") != "SOLVED" || answers(r, "parallax_distance", "d_pc", 10.0)) << write_json(r);
        // ("Its" may be the star's as well as the telescope's: the reply says it cannot tell, not that the
        // question asks about the telescope.)
        if (text(r, "outcome") != "SOLVED")
            EXPECT_NE(text(r, "message").find("0.1 is stated of the star, and this reader cannot tell whether the question asks about"),
                      std::string::npos)
                << write_json(r);
    }
    // Listed beside the answer as the question writes the size: "8 mm" would be another instrument.
    const struct {
        const char* question;
        const char* quoted;
    } sizes[] = {
        {"Telescope: 8'' Dobsonian.\nA star has a parallax of 0.1''. What is the star's distance?", "8''"},
        {"With my 8\" Dobsonian I measured a star's parallax as 0.1 arcsec. What is the star's distance?", "8\""},
        {"With my 8 inch Dobsonian I measured a star's parallax as 0.1 arcsec. What is the star's distance?", "8 inch"},
        {"With my 8-inch scope I measured a star's parallax as 0.1 arcsec. What is the star's distance?", "8-inch"},
        {"With a 4 in. refractor I measured a star's parallax as 0.1 arcsec. What is the star's distance?", "4 in."},
    };
    for (const auto& c : sizes) {
        const Json r = ask(c.question);
        ASSERT_TRUE(answers(r, "parallax_distance", "d_pc", 10.0)) << write_json(r);
        const Json* aside = r.find("set_aside");
        ASSERT_TRUE(aside && aside->is_array() && aside->items().size() == 1) << write_json(r);
        EXPECT_EQ(text(aside->items()[0], "value"), c.quoted) << write_json(r);
        EXPECT_EQ(text(aside->items()[0], "is"), "the instrument's size") << write_json(r);
    }
    // "in" before "my" is a preposition: the magnitude keeps its value.
    expect_never("A star shows magnitude 6.2 in my 8 inch Dob, and Vega is 0.03. How many times fainter than Vega is the star?",
                 "flux_ratio_from_magnitudes", "m2", "6.2 in");
}

TEST(AskWholeNumbers, DegreeSignsThatLookAlikeAreDegrees) {
    for (const char* mark : {"\u2070", "\u02da", "\u00ba"}) {
        const std::string q = std::string("A star at declination 25") + mark + " is seen from latitude 40" + mark +
                              ". What is its altitude at upper culmination?";
        expect_read_both({q.c_str(), "culmination_altitude", "alt_upper_deg", "dec=25 \u00b0; lat=40 \u00b0", "", ""});
        EXPECT_TRUE(answers(ask(q), "culmination_altitude", "alt_upper_deg", 75.0)) << q;
    }
    // A superscript zero after a power of ten is its exponent; alone before no unit it is no 1.
    expect_read_both({"Bolometric magnitude of a star of 10\u2070 Lsun?", "bolometric_magnitude_from_luminosity", "M_bol",
                      "L=10^0 Lsun", "", ""});
    expect_never("Culmination altitude of a star at declination 10\u2070 from latitude 40\u00b0?", "culmination_altitude", "dec",
                 "1");
    // "the 2º star" is an ordinal: no value.
    expect_never("Two stars in the field: the 1\u00ba star has magnitude 3.2 and the 2\u00ba has magnitude 5.7. How many times "
                 "brighter is the first one?",
                 "flux_ratio_from_magnitudes", "m1", "1 \u00b0");
}

TEST(AskWholeNumbers, DecimalAfterTheMarkIsOneNumberOfThatUnit) {
    const ReadBoth cases[] = {
        {"A star at declination 25\u00b0.5 is seen from latitude 40\u00b0. What is its altitude at upper culmination?",
         "culmination_altitude", "alt_upper_deg", "dec=25.5 \u00b0; lat=40 \u00b0", "", ""},
        {"What is the distance of a star with parallax 0''.25?", "parallax_distance", "d_pc", "p=0.25 arcsec", "", ""},
        {"What is the distance of a star with parallax 0\u2033.25?", "parallax_distance", "d_pc", "p=0.25 arcsec", "", ""},
        {"Hour angle 2h.5, declination +10\u00b0, latitude 40\u00b0 N. What's the altitude?", "altaz_from_hadec", "alt_deg",
         "H=2.5 h", "", ""},
        {"Dec: +18\u00b0.25\nLat: \u2212 33\u00b0.9\nUpper culmination altitude?", "culmination_altitude", "alt_upper_deg",
         "dec=+18.25 \u00b0; lat=-33.9 \u00b0", "", ""},
        // An angle in base sixty written with these marks is unread whole; the latitude after it keeps its place.
        {"A star at declination +40\u00b030'36'' is seen from latitude 52\u00b0. What is its altitude at culmination?",
         "culmination_altitude", "", "lat=52 \u00b0", "dec", "+40\u00b030'36\u2033 is written in a base of sixty"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask(cases[0].question), "culmination_altitude", "alt_upper_deg", 75.5));
    EXPECT_EQ(unplaced_of(ask(cases[5].question)), std::vector<std::string>{"+40\u00b030'36''"});
    // Minutes of arc and their seconds written with marks are one angle, listed whole.
    const Json sixty = ask("Two stars 3' 20\" apart in the sky, both 150 pc away. Their projected separation in au?");
    EXPECT_EQ(unplaced_of(sixty), (std::vector<std::string>{"3' 20\"", "150"})) << write_json(sixty);
}

TEST(AskWholeNumbers, BodyUnitSpelledOtherwiseIsThatUnitOrNoValue) {
    const ReadBoth cases[] = {
        {"A transiting planet of 0.1 Rsun crosses a star of 0.9 R_sol. What is the transit depth?", "transit_depth", "depth",
         "Rs=0.9 Rsun", "", ""},
        // (The planet's mass named "m" is no input's symbol: the form waits for it.)
        {"51 Peg b: M_star = 1.11 M_sol, m = 0.46 M_J, P = 4.23 d. Radial-velocity semi-amplitude?",
         "radial_velocity_semi_amplitude", "", "M_star=1.11 Msun; P=4.23 d", "e", ""},
        // A unit this reader does not read keeps its number off every input, and the message quotes it.
        {"A planet orbits a star of 1.2 M_foo with a period of 10 d. What is its radial-velocity semi-amplitude?",
         "radial_velocity_semi_amplitude", "", "P=10 d", "e", "1.2 is written in 'M_foo', a unit this reader does not read"},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    for (const char* q : {"A planet orbits a star of 1.2 M_sol with a period of 10 d. What is the semi-major axis?",
                          "A planet orbits a star of 1.2 M_foo with a period of 10 d. What is the semi-major axis?"}) {
        const Json r = ask(q);
        for (const char* pure : {"e", "b", "z", "m_p"}) EXPECT_EQ(input(r, pure), "<none>") << q << ": " << write_json(r);
    }
    // A planet's letter after its star's name is no unit.
    const Json letter = ask("TRAPPIST-1 e has a radius of 0.92 Earth radii and its star 0.119 R\u2609. Transit depth in ppm?");
    EXPECT_EQ(input(letter, "e"), "<none>") << write_json(letter);
}

TEST(AskWholeNumbers, DigitGroupsBeforeADecimalCommaAreNoNumber) {
    const char* const comma =
        "An asteroid with a diameter of 1 234,5 km is at a distance of 250 000 km. What is its angular size?";
    expect_read_both({comma, "angular_size", "", "d=250000 km", "D", "'1 234,5' is written in a way this reader does not read"});
    EXPECT_EQ(unplaced_of(ask(comma)), std::vector<std::string>{"1 234,5"});
    EXPECT_EQ(unplaced_of(ask_as(comma, "angular_size")), std::vector<std::string>{"1 234,5"});
    // (A decimal comma alone, and after thousands parted by points, is listed whole too.)
    EXPECT_EQ(unplaced_of(ask("Hello, the distance is 1234,5 ly. How much is this in parsec?")),
              std::vector<std::string>{"1234,5"});
    EXPECT_EQ(unplaced_of(ask("Distance 1.234,5 pc (German catalogue). In light-years?")), std::vector<std::string>{"1.234,5"});
    const char* const point =
        "An asteroid with a diameter of 1 234.5 km is at a distance of 250 000 km. What is its angular size?";
    EXPECT_TRUE(answers(ask(point), "angular_size", "theta_arcsec", 1018.5335436));
}

TEST(AskWholeNumbers, DigitGroupsOnTwoLinesAreTwoNumbers) {
    // Whatever mark ends the line, the number at the next line's start is no thousands of the last.
    for (const char* br : {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        const std::string q = std::string("Periapsis and apoapsis speeds: rp = 6678 km, ra = 42") + br + "164 km, M = 1 Mearth";
        const Json r = ask(q);
        EXPECT_NE(text(r, "outcome"), "SOLVED") << write_json(r);
        EXPECT_EQ(input(r, "ra"), "<none>") << write_json(r);
        EXPECT_EQ(unplaced_of(r), (std::vector<std::string>{"42", "164"})) << write_json(r);
    }
    // (A line separator between sentences parts them as a line break does.)
    EXPECT_TRUE(answers(ask("A star has a parallax of 0.1 arcsec.\u2028How far away is it?"), "parallax_distance", "d_pc", 10.0));
}

TEST(AskWholeNumbers, ValueOfADifferenceGoesOnNeitherTerm) {
    const ReadBoth cases[] = {
        {"The distance modulus m \u2212 M = 5. How far away is the star?", "distance_from_distance_modulus", "", "", "M",
         "5 is stated of the difference m \u2212 M"},
        {"For a distance modulus m - M = 10, what's the distance in light-years?", "distance_from_distance_modulus", "", "", "M",
         "10 is stated of the difference m - M"},
        {"m1 \u2212 m2 = \u22122.5. What's the flux ratio F1/F2?", "flux_ratio_from_magnitudes", "", "", "m2",
         "\u22122.5 is stated of the difference m1 \u2212 m2"},
    };
    for (const ReadBoth& c : cases) {
        expect_read_both(c);
        expect_never(c.question, c.key, "m", "5.0");
        expect_never(c.question, c.key, "m1", "-2.5");
    }
    // A formula stated with the difference is no value of it: the values said after it keep their places.
    expect_read_both({"Using m \u2212 M = 5 log10(d) \u2212 5, find the absolute magnitude of a star with m = 9.4 at d = 63 pc.",
                      "absolute_magnitude", "", "m=9.4; d=63 pc", "M", ""});
}

}  // namespace
}  // namespace vel::astro

// Which result and which figures a question means where its words name them apart from the figure: the
// unit a conversion asks for names the result, wherever the figure stands; the wavelengths of two
// different lines are no pair; an update a later note takes back is on no input; and a message quotes a
// figure as the question wrote it. Each question is read as a person writes it and as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

TEST(AskConvertedAndTakenBack, AConversionAsksForTheResultInTheUnitItNames) {
    const ReadBoth cases[] = {
        {"The distance to the probe is 3.3e12 m. Convert it to au.", "distance_unit_conversion", "d_au", "d=3.3e12 m", "", ""},
        {"The star is 3e17 m away. Convert it to parsecs.", "distance_unit_conversion", "d_pc", "d=3e17 m", "", ""},
        {"The star is 3e17 m away. Convert it to light-years.", "distance_unit_conversion", "d_ly", "d=3e17 m", "", ""},
        {"The star is 3e17 m away. Express that in astronomical units.", "distance_unit_conversion", "d_au", "d=3e17 m", "", ""},
        {"Convert 3e17 m to parsecs.", "distance_unit_conversion", "d_pc", "d=3e17 m", "", ""},
        {"What is 3e13 km in parsecs?", "distance_unit_conversion", "d_pc", "d=3e13 km", "", ""},
        {"A distance of 3e13 km: how many light-years is that?", "distance_unit_conversion", "d_ly", "d=3e13 km", "", ""},
        {"A luminous blue variable has M_bol = -6.2. Express its luminosity in watts.", "luminosity_from_bolometric_magnitude", "L",
         "M_bol=-6.2", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    // (3.3e12 m / 149597870700 m; 3e17 m / 3.0856775814913673e16 m, and / 9460730472580800 m.)
    EXPECT_TRUE(answers(ask("The distance to the probe is 3.3e12 m. Convert it to au."), "distance_unit_conversion", "d_au",
                        22.0591375035));
    EXPECT_TRUE(answers(ask("The star is 3e17 m away. Convert it to parsecs."), "distance_unit_conversion", "d_pc", 9.72233786833));
    EXPECT_TRUE(answers(ask("The star is 3e17 m away. Convert it to light-years."), "distance_unit_conversion", "d_ly", 31.7100250207));
    // A unit no result is given in is asked of none: never the primary in its place.
    for (const char* q : {"The probe is 3.3e12 m from the Sun. Convert that to au, please.",
                          "Absolute magnitude of a star with m = 10 at 100 pc: convert it to au."}) {
        const Json r = ask(q);
        EXPECT_TRUE(text(r, "outcome") != "SOLVED" || text(r, "target") == "d_au") << q << ": " << write_json(r);
    }
    const Json r = ask_as("A star has apparent magnitude 10 at a distance of 100 pc. Convert it to au.", "absolute_magnitude");
    EXPECT_NE(text(r, "outcome"), "SOLVED") << write_json(r);
    EXPECT_NE(text(r, "message").find("the question asks for the result in au, which none of the results M, mu and d_pc is given in"),
              std::string::npos)
        << write_json(r);
}

TEST(AskConvertedAndTakenBack, TheWavelengthsOfTwoDifferentLinesAreNoPair) {
    const ReadBoth cases[] = {
        {"A galaxy's H-alpha line is observed at 705 nm. The rest wavelength of H-gamma is 434.0 nm. What is the redshift?",
         "redshift_from_wavelengths", "", "lam_obs=705 nm", "lam_rest",
         "705 is of H-alpha and 434.0 of H-gamma: the two wavelengths are of different lines"},
        {"In a quasar's spectrum the Lyman-alpha line is seen at 450 nm. The rest wavelength of C IV is 154.9 nm. What is the "
         "quasar's redshift?",
         "redshift_from_wavelengths", "", "", "lam_rest", ""},
        {"The Mg II line is observed at 420 nm; the rest wavelength of [O III] is 500.7 nm. What is the redshift?",
         "redshift_from_wavelengths", "", "", "lam_rest", ""},
        // The same line named twice, or one line named once, is the pair.
        {"A star's H-beta line is observed at 487.0 nm. H-beta's rest wavelength is 486.1 nm. What is the star's radial velocity?",
         "redshift_from_wavelengths", "v", "lam_obs=487.0 nm; lam_rest=486.1 nm", "", ""},
        {"A galaxy's H-alpha line is observed at 705 nm. The rest wavelength of H\u03b1 is 656.3 nm. What is the redshift?",
         "redshift_from_wavelengths", "z", "lam_obs=705 nm; lam_rest=656.3 nm", "", ""},
        {"The H-alpha line, rest wavelength 656.3 nm, is observed at 661 nm in a galaxy. What is its redshift?",
         "redshift_from_wavelengths", "z", "lam_obs=661 nm; lam_rest=656.3 nm", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    EXPECT_TRUE(answers(ask("The H-alpha line, rest wavelength 656.3 nm, is observed at 661 nm in a galaxy. What is its redshift?"),
                        "redshift_from_wavelengths", "z", 0.00716135913454));
    EXPECT_TRUE(answers(ask("A galaxy's H-alpha line is observed at 705 nm. The rest wavelength of H-alpha is 656.3 nm. What is the "
                            "redshift?"),
                        "redshift_from_wavelengths", "z", 0.0742038701813));
}

TEST(AskConvertedAndTakenBack, AnUpdateANoteTakesBackIsOnNoInput) {
    const ReadBoth cases[] = {
        {"- e: 0.1\n+ e: 0.25\n(reverted: 0.25 was a typo; e unknown)\n  a: 2 au\n  M: 1 Msun\n  t: 50 d\nWhat's the true anomaly?",
         "kepler_position_at_time", "", "", "e", "'0.25' is taken back"},
        {"p: 4.1 mas \u2192 4.6 mas\n(update reverted this morning)\nDistance in pc?", "parallax_distance", "", "", "p",
         "'4.6 mas' is taken back"},
        {"Mass updated 10 Msun \u2192 12 Msun. The new value is wrong and nobody has the right one yet. Schwarzschild radius?",
         "schwarzschild_radius", "", "", "M", "taken back"},
        {"The field was 12 nT, now 15 nT; that was a typo. What is the magnetic pressure in nPa?", "magnetic_pressure", "", "", "B",
         "'15 nT' is taken back"},
        {"Latitude: 52.1\u00b0 \u2192 51.5\u00b0? I'm not sure which one is right for the site. Where on the horizon does a star of dec "
         "+10\u00b0 rise?",
         "rise_set_hour_angle", "", "dec=+10 \u00b0", "lat", ""},
        // Where the note says the value before stands, it is the value.
        {"- e: 0.1\n+ e: 0.25\n(reverted; the old 0.1 stands)\n  a: 2 au\n  M: 1 Msun\n  t: 50 d\nWhat's the true anomaly?",
         "kepler_position_at_time", "nu", "e=0.1; a=2 au", "", ""},
        {"The parallax: 4 mas \u2192 5 mas (reverted, the old value stands). How far away is the star?", "parallax_distance", "d_pc",
         "p=4 mas", "", ""},
        // With no note, the update stands.
        {"- e: 0.1\n+ e: 0.25\n  a: 2 au\n  M: 1 Msun\n  t: 50 d\nWhat's the true anomaly?", "kepler_position_at_time", "nu",
         "e=0.25", "", ""},
    };
    for (const ReadBoth& c : cases) expect_read_both(c);
    // What the question replaces or takes back is listed beside the answer, as what it is.
    const Json r = ask("The parallax: 4 mas \u2192 5 mas (reverted, the old value stands). How far away is the star?");
    const Json* aside = r.find("set_aside");
    ASSERT_TRUE(aside && aside->is_array() && aside->items().size() == 1) << write_json(r);
    EXPECT_EQ(text(aside->items()[0], "is"), "a value the question takes back") << write_json(r);
}

TEST(AskConvertedAndTakenBack, AMessageQuotesAFigureAsTheQuestionWroteIt) {
    // (A change put its new value in the old one's place; the message quotes the place as written, and no
    // number the form holds is one it says is no value.)
    const struct {
        const char* question;
        const char* symbol;
        const char* held;
        const char* quoted;
    } cases[] = {
        {"Cepheid on Monday: m = 4.1 at 270 pc. The next day it had faded to 4.6. What was its absolute magnitude the next day?", "m",
         "4.6", "'Monday: m = 4.1 at 270 pc'"},
        {"Orbit solution of 3 May: periapsis radius 6800 km, apoapsis radius 12000 km, central mass 5.97e24 kg. On 9 May a burn at "
         "periapsis moved the apoapsis out to 15000 km. Periapsis speed after 9 May?",
         "ra", "15000 km", "apoapsis radius 12000 km"},
    };
    for (const auto& c : cases) {
        const Json r = ask(c.question);
        EXPECT_EQ(input(r, c.symbol), c.held) << write_json(r);
        EXPECT_NE(text(r, "message").find(c.quoted), std::string::npos) << write_json(r);
    }
}

}  // namespace
}  // namespace vel::astro

// What a figure is said of, read by the words that say it: the head of its noun phrase (a moon of
// Jupiter is no Jupiter), the occasion it was taken on, a change to a new or an unknown value,
// contractions typed with other marks, pictographs, a figure asked back and answered, speaker and
// notebook headings and the asker's purpose, a power of ten pasted from a typeset page; and the
// asked result, which the reply's answer is. Each question is read as a person would write it and
// as its capability.
#include "ask_support.hpp"

namespace vel::astro {
namespace {

TEST(AskHeadsAndOccasions, TheThingAFigureIsSaidOfIsTheHeadOfItsPhrase) {
    const SaidOf cases[] = {
        // A part or a companion is a thing of its own: its figure is no figure of the whole.
        {"The largest moon of Jupiter has a mass of 1.48e23 kg. What is the Schwarzschild radius of Jupiter?",
         "schwarzschild_radius", "M", "", "1.48e23 is stated of the largest moon, not of Jupiter"},
        {"Jupiter's largest moon has a mass of 1.48e23 kg. What is the Schwarzschild radius of Jupiter?",
         "schwarzschild_radius", "M", "", "stated of the largest moon"},
        {"The galaxy's halo has a mass of 1e12 Msun. What is the Schwarzschild radius of the galaxy?", "schwarzschild_radius",
         "M", "", "stated of the halo, not of the galaxy"},
        {"The nucleus of the comet has a density of 500 kg/m^3. What is the free-fall time of the comet's coma?",
         "free_fall_time", "rho", "", "stated of the nucleus, not of the coma"},
        // A question about the part asks of the part.
        {"The largest moon of Jupiter has a mass of 1.48e23 kg. What is the Schwarzschild radius of the largest moon of "
         "Jupiter?",
         "schwarzschild_radius", "M", "1.48e23 kg", ""},
        {"The largest moon of Jupiter has a mass of 1.48e23 kg. What is the Schwarzschild radius of that moon?",
         "schwarzschild_radius", "M", "1.48e23 kg", ""},
        // In apposition, the name is the thing.
        {"Jupiter's moon Io has a mass of 8.9e22 kg. What is the Schwarzschild radius of Io?", "schwarzschild_radius", "M",
         "8.9e22 kg", ""},
        // A quantity of a thing: the name ends at "of" before a body.
        {"The density of the cloud core is 1e-15 kg/m^3. What is the free-fall time of the cloud core?", "free_fall_time",
         "rho", "1e-15 kg/m^3", ""},
        {"The mass of Jupiter is 1.9e27 kg. What is the Schwarzschild radius of Jupiter?", "schwarzschild_radius", "M",
         "1.9e27 kg", ""},
        // A part whose quantity is the capability's own input gives the whole thing's value.
        {"The star's surface has a temperature of 5800 K. Its radius is 1 solar radius. What is the luminosity of the star?",
         "stellar_luminosity", "T", "5800 K", ""},
        {"The telescope's mirror has a diameter of 2.4 m. What is its angular resolution at 550 nm?", "rayleigh_resolution",
         "D", "2.4 m", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
    const Json r = ask("The telescope's mirror has a diameter of 2.4 m. What is its angular resolution at 550 nm?");
    EXPECT_EQ(input(r, "lam"), "550 nm") << write_json(r);
}

TEST(AskHeadsAndOccasions, AChangeGivesItsNewValue) {
    const SaidOf cases[] = {
        {"The field was 12 nT, now 15 nT after the calibration. What is the magnetic pressure in nPa?", "magnetic_pressure",
         "B", "15 nT", ""},
        {"The star's parallax is 3 mas, now 2.5 mas. How far away is it?", "parallax_distance", "p", "2.5 mas", ""},
        {"The parallax: 4 mas \u2192 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        {"The parallax: 4 mas -> 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        {"The parallax is 5 mas (was 4 mas). How far away is the star?", "parallax_distance", "p", "5 mas", ""},
        {"- parallax: 4 mas\n+ parallax: 5 mas\nHow far away is the star?", "parallax_distance", "p", "5 mas", ""},
        {"The field went from 12 nT to 15 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "15 nT", ""},
        {"The field is now 15 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "15 nT", ""},
        // A change to nothing known leaves no value, and says so.
        {"The parallax: 4 mas \u2192 ?. How far away is the star?", "parallax_distance", "p", "",
         "'4 mas' is replaced by an unknown value"},
        {"The parallax is unknown (was 4 mas). How far away is the star?", "parallax_distance", "p", "",
         "replaced by an unknown value"},
        {"The parallax is 4 mas, now unknown. How far away is the star?", "parallax_distance", "p", "",
         "replaced by an unknown value"},
        {"- parallax: 4 mas\n+ parallax: removed\nHow far away is the star?", "parallax_distance", "p", "",
         "replaced by an unknown value"},
        // A range keeps its reading.
        {"The field is 10-20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "is a range"},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
    // The old value is set aside as the one replaced.
    for (const char* q : {"The parallax: 4 mas \u2192 5 mas. How far away is the star?",
                          "The parallax is 5 mas (was 4 mas). How far away is the star?",
                          "The field was 12 nT, now 15 nT after the calibration. What is the magnetic pressure in nPa?"}) {
        const Json r = ask(q);
        const Json* aside = r.find("set_aside");
        ASSERT_TRUE(aside && aside->is_array() && aside->items().size() == 1) << q << ": " << write_json(r);
        EXPECT_EQ(text(aside->items()[0], "is"), "a value the question replaces") << write_json(r);
    }
}

TEST(AskHeadsAndOccasions, AFigureOfAnotherOccasionIsNoValueNow) {
    const SaidOf cases[] = {
        {"During the flare the star's temperature was 9000 K. Its radius is 2 solar radii. What is its luminosity now?",
         "stellar_luminosity", "T", "", "'During the flare the star's temperature was 9000 K' is a value of another time"},
        {"During the eclipse the field was 20 nT. What is the magnetic pressure now, in nPa?", "magnetic_pressure", "B", "",
         "is a value of another time"},
        {"At the last opposition the parallax was 5 mas. How far away is the star today?", "parallax_distance", "p", "",
         "is a value of another time"},
        {"During the eclipse the field was 20 nT. What was the magnetic pressure during the flare, in nPa?",
         "magnetic_pressure", "B", "", "is a value of another time"},
        // The same occasion; no time asked; the present; a coordinate epoch; "since".
        {"During the eclipse the field was 20 nT. What was the magnetic pressure during the eclipse, in nPa?",
         "magnetic_pressure", "B", "20 nT", ""},
        {"During the eclipse the field was 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT",
         ""},
        {"At the moment the field is 20 nT. What is the magnetic pressure now, in nPa?", "magnetic_pressure", "B", "20 nT",
         ""},
        {"The star's temperature is 9000 K. Its radius is 2 solar radii. What is its luminosity now?", "stellar_luminosity",
         "T", "9000 K", ""},
        {"The parallax was 4 mas. How far away is the star?", "parallax_distance", "p", "4 mas", ""},
        {"The parallax has been 5 mas since 2015. How far away is the star now?", "parallax_distance", "p", "5 mas", ""},
        {"Since 2015 the parallax has been 5 mas. How far away is the star now?", "parallax_distance", "p", "5 mas", ""},
        {"Since the upgrade the parallax has been 5 mas. How far away is the star now?", "parallax_distance", "p", "5 mas",
         ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskHeadsAndOccasions, ContractionsAndPictographsAreReadAsWords) {
    const SaidOf cases[] = {
        // "not" whatever mark joins it.
        {"The field isn\u00b4t 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", ""},
        {"The field isn`t 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", ""},
        {"The field isn;t 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", ""},
        {"The field isn\u2019t 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", ""},
        {"The field isn't 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", ""},
        {"It\u00b4s a field of 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        // Pictographs: a mocking or doubting one takes the figure off; an approving, friendly or
        // decorative one, or one outside every figure's words, says nothing against it.
        {"The field is 20 nT \U0001F644. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "'20 nT \U0001F644' is marked with a pictograph"},
        {"The parallax is 5 mas \U0001F921. How far away is the star?", "parallax_distance", "p", "", "marked with a pictograph"},
        {"The parallax is 5 mas for the star \U0001F914. How far away is it?", "parallax_distance", "p", "",
         "marked with a pictograph"},
        {"The field is 20 nT \u274c. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "is crossed out"},
        {"The field is 20 nT \u2705. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT \U0001F44D. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT \U0001F44D\U0001F3FD. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT \u2714\ufe0f. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT \U0001F52D. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"Hi! \U0001F60A The field is 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"A black hole of 10 M\u2609. What is its Schwarzschild radius?", "schwarzschild_radius", "M", "10 Msun", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskHeadsAndOccasions, AFigureAskedBackIsReadByItsAnswer) {
    const SaidOf cases[] = {
        {"The field is 20 nT? Yes. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT? That's right. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"5 mas for the parallax? Laughable. How far away is the star?", "parallax_distance", "p", "",
         "'5 mas for the parallax? Laughable.' is asked back and answered"},
        {"The field is 20 nT? Hardly. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "",
         "asked back and answered"},
        // A courtesy answers nothing: the figure is read as it is without it.
        {"20 nT for the field? Thanks! What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "20 nT", ""},
        {"The field is 20 nT? Thanks! What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "said in doubt"},
        {"parallax 5 mas? how far away is the star", "parallax_distance", "p", "5 mas", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskHeadsAndOccasions, SpeakerAndNotebookHeadingsAndThePurposeSayNothing) {
    const SaidOf cases[] = {
        {"System: Be brief.\nUser: A star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        {"SYSTEM: Answer briefly.\nUSER: A star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p",
         "5 mas", ""},
        {"Notebook: RT, clear sky.\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        {"My observing log:\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        {"For my school science project I have a star with a parallax of 5 mas. How far away is it?", "parallax_distance", "p",
         "5 mas", ""},
        {"It's for a science fair: a star has a parallax of 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        {"A star has a parallax of 5 mas for my class. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        // A heading of another word keeps its reading.
        {"Old log:\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "p", "5 mas", ""},
        {"Superseded numbers:\nThe star's parallax is 5 mas. How far away is it?", "parallax_distance", "p", "", ""},
        // A figure's own words still speak of it.
        {"A star has a parallax of 5 mas. That figure is wrong. How far away is it?", "parallax_distance", "p", "", ""},
        {"The parallax is 5 mas. EDIT: that was a typo. How far away is the star?", "parallax_distance", "p", "", ""},
    };
    for (const SaidOf& c : cases) expect_said_of(c);
}

TEST(AskHeadsAndOccasions, APowerOfTenPastedWithoutItsSuperscriptReadsWhole) {
    for (const char* q : {"A proton moves in a magnetic field of 2.5 \u00d7 10\u22125 T. What is its gyrofrequency?",
                          "A proton moves in a magnetic field of 2.5 x 10-5 T. What is its gyrofrequency?",
                          "A proton moves in a magnetic field of 2.5 \u00d7 10\u20135 T. What is its gyrofrequency?"})
        EXPECT_TRUE(answers(ask(q), "gyrofrequency", "f_c", 381.12966094)) << q;
}

// The asked result is the reply's target, and the answer is that result's: its value, unit and
// phrase, whatever the capability gives first.
TEST(AskHeadsAndOccasions, TheAnswerIsTheAskedResult) {
    struct Asked {
        const char* question;
        const char* key;
        const char* target;
        double value;
        const char* unit;
    };
    const Asked cases[] = {
        {"A star of declination +30 deg is seen from latitude 50 N. Where on the horizon does it rise?", "rise_set_hour_angle",
         "az_rise_deg", 38.9347710777, ""},
        {"A star of declination +30 deg is seen from latitude 50 N. Where on the horizon does it set?", "rise_set_hour_angle",
         "az_set_deg", 321.065228922, ""},
        {"A star of declination +30 deg is seen from latitude 50 N. At what azimuth does it rise?", "rise_set_hour_angle",
         "az_rise_deg", 38.9347710777, ""},
        {"A distance of 3e13 km: how many light-years is that?", "distance_unit_conversion", "d_ly", 3.17100250207, ""},
        {"parallax 5 mas", "parallax_distance", "d_pc", 200.0, ""},
        {"Convert 3e13 km to parsecs.", "distance_unit_conversion", "d_pc", 0.972233786833, ""},
        // (B^2 / 2 mu0, with CODATA 2022's mu0.)
        {"The field is 20 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "p_B_nPa", 0.159154943113, ""},
        {"The field is 20 nT. What is the magnetic pressure?", "magnetic_pressure", "p_B", 1.59154943113e-10, "Pa"},
    };
    for (const Asked& c : cases) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << c.question << ": " << write_json(r);
        EXPECT_EQ(text(r, "capability"), c.key) << write_json(r);
        EXPECT_EQ(text(r, "target"), c.target) << write_json(r);
        const Json* answer = r.find("answer");
        ASSERT_TRUE(answer) << write_json(r);
        EXPECT_EQ(text(*answer, "solved_for"), c.target) << write_json(r);
        EXPECT_EQ(text(*answer, "target"), c.target) << write_json(r);
        EXPECT_EQ(text(*answer, "unit"), c.unit) << write_json(r);
        const Json* value = answer->find("value");
        ASSERT_TRUE(value && value->is_number()) << write_json(r);
        EXPECT_NEAR(*json_number_f64(value->number_text()), c.value, 1e-9 * c.value) << c.question;
        EXPECT_NEAR(output_value(r, c.target), c.value, 1e-9 * c.value) << c.question;
    }
    // A compute request keeps the capability's own answer.
    const auto reply = parse_json(compute_json(astronomy_model(), R"({"key":"magnetic_pressure","inputs":{"B":"20 nT"}})"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(text(*reply, "solved_for"), "p_B") << write_json(*reply);
}

}  // namespace
}  // namespace vel::astro

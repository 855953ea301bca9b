// Reading a question against one capability: explicit statements, numbers by the words
// around them, lists, choices, the asked output and the judging doubts.
#include "ask/ask.hpp"
#include "ask_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vel {
namespace {

using test::test_model;

Reading read(const std::string& key, const std::string& question) {
    const Model& m = test_model();
    auto index = question_index(m);
    auto tokens = tokenize_question(question);
    const Procedure* p = find_capability(m.procedures, key);
    EXPECT_NE(p, nullptr) << key;
    return read_for_capability(m, *index, *p, tokens);
}

const InputValue* value_of(const Reading& r, const std::string& symbol) {
    for (const auto& [s, v] : r.inputs)
        if (s == symbol) return &v;
    return nullptr;
}

bool has_doubt(const Reading& r, const std::string& doubt) {
    return std::find(r.doubts.begin(), r.doubts.end(), doubt) != r.doubts.end();
}

std::string doubts_text(const Reading& r) {
    std::string out;
    for (const auto& d : r.doubts) out += "[" + d + "] ";
    return out;
}

TEST(AskStatements, ValuesWithUnitsAndDoubts) {
    Reading r = read("absolute_magnitude", "Absolute magnitude: m = 8, d = 100 pc");
    ASSERT_NE(value_of(r, "m"), nullptr);
    EXPECT_EQ(*value_of(r, "m")->as_float(), 8.0);
    EXPECT_EQ(*value_of(r, "d")->as_text(), "100 pc");
    EXPECT_TRUE(r.complete()) << doubts_text(r) << r.unread << r.needs.size();
    EXPECT_EQ(r.target, "M");

    Reading unitless = read("absolute_magnitude", "Absolute magnitude: m = 8, d = 100");
    EXPECT_TRUE(has_doubt(unitless, "d needs a unit of its kind")) << doubts_text(unitless);
    EXPECT_EQ(unitless.needs, (std::vector<std::string>{"d"}));

    Reading unit_on_number = read("absolute_magnitude", "Absolute magnitude: m = 8 kg, d = 100 pc");
    EXPECT_TRUE(has_doubt(unit_on_number, "m is a pure number, but a unit is written after it"));

    // Two values of one input: neither is sure; the same value twice is.
    Reading twice = read("absolute_magnitude", "Absolute magnitude: m = 1, m = 2, d = 5 pc");
    EXPECT_TRUE(has_doubt(twice, "m is given twice"));
    EXPECT_EQ(value_of(twice, "m"), nullptr);
    Reading again = read("absolute_magnitude", "Absolute magnitude: m = 2, m = 2, d = 5 pc");
    EXPECT_EQ(*value_of(again, "m")->as_float(), 2.0);
}

TEST(AskStatements, AValueThatIsNoNumberIsADoubtNotADefault) {
    // An optional input stated as no number must not be answered with its default.
    for (const char* stated : {"A = nan", "A = inf", "A = -inf", "A = foo", "A = [1, 2]"}) {
        Reading r = read("absolute_magnitude", std::string("Absolute magnitude: m = 8, d = 100 pc, ") + stated);
        EXPECT_TRUE(has_doubt(r, "A is written as an expression this reader does not read")) << stated << doubts_text(r);
        EXPECT_FALSE(r.complete()) << stated;
    }
    // A number past the doubles keeps its text for the refusal that quotes it.
    Reading beyond = read("absolute_magnitude", "Absolute magnitude: m = 1e400, d = 100 pc");
    ASSERT_NE(value_of(beyond, "m"), nullptr);
    EXPECT_EQ(*value_of(beyond, "m")->as_text(), "1e400");
    // After a colon a word is a heading, not a value.
    Reading heading = read("absolute_magnitude", "Absolute magnitude: m = 8, d = 100 pc");
    EXPECT_TRUE(heading.complete()) << doubts_text(heading);
}

TEST(AskStatements, ExactSymbolBeforeCaseFold) {
    // Symbols that differ in case only: each statement goes to its own input.
    Reading r = read("absolute_magnitude", "Absolute magnitude: m = 10, A = 0.5, d = 10 pc");
    EXPECT_EQ(*value_of(r, "A")->as_float(), 0.5);
    EXPECT_EQ(*value_of(r, "m")->as_float(), 10.0);
    // Without an exact symbol the case-insensitive match applies.
    Reading upper = read("absolute_magnitude", "Absolute magnitude: D = 10 pc, m = 3");
    ASSERT_NE(value_of(upper, "d"), nullptr);
    EXPECT_EQ(*value_of(upper, "d")->as_text(), "10 pc");
}

TEST(AskStatements, OtherCapabilitiesSymbolCountsUnread) {
    // "x" is an input of another capability: its value is used up and unread here.
    Reading r = read("absolute_magnitude", "Absolute magnitude: m = 8, d = 10 pc, x = 5");
    EXPECT_EQ(r.unread, 1u);
}

TEST(AskStatements, ChoicesAndPercent) {
    Reading r = read("gyroradius", "Gyroradius: particle = electron, v = 300 km/s, eta = 50 %");
    EXPECT_EQ(*value_of(r, "particle")->as_text(), "electron");
    EXPECT_EQ(*value_of(r, "v")->as_text(), "300 km/s");
    EXPECT_EQ(*value_of(r, "eta")->as_float(), 0.5);

    Reading expr = read("gyroradius", "Gyroradius: particle = electron beam, v = 300 km/s");
    EXPECT_TRUE(has_doubt(expr, "particle is written as an expression this reader does not read"));
}

TEST(AskNumbers, ContextPlacesNumbers) {
    Reading r = read("absolute_magnitude", "A star with apparent magnitude 8 lies at 100 pc. What is its absolute magnitude?");
    EXPECT_EQ(*value_of(r, "m")->as_float(), 8.0);
    EXPECT_EQ(value_of(r, "d"), nullptr);  // a unit alone never places a number
    EXPECT_EQ(r.unread, 1u);
    EXPECT_EQ(r.needs, (std::vector<std::string>{"d"}));

    Reading named = read("absolute_magnitude",
                         "A star with apparent magnitude 8 at a distance of 100 pc. What is its absolute magnitude?");
    EXPECT_EQ(*value_of(named, "d")->as_text(), "100 pc");
    EXPECT_EQ(named.unread, 0u);
}

TEST(AskNumbers, LoneNumberAndIntegers) {
    // Nothing points to the lone required input, whose meaning is generic.
    Reading lone = read("counting", "What is the total for 42?");
    ASSERT_NE(value_of(lone, "N"), nullptr) << doubts_text(lone) << lone.unread;
    EXPECT_EQ(*value_of(lone, "N")->as_int(), 42);
    Reading fraction = read("counting", "What is the total for 2.5?");
    EXPECT_EQ(fraction.unread, 1u);
    EXPECT_EQ(fraction.needs, (std::vector<std::string>{"N"}));
    // An exponent is no stated number, nor is the base of a power: 2^10 is not 2.
    Reading power = read("counting", "What is the total for 2^10?");
    EXPECT_EQ(value_of(power, "N"), nullptr);
    EXPECT_EQ(power.needs, (std::vector<std::string>{"N"}));
}

TEST(AskNumbers, ResultWordsBeforeANumber) {
    Reading r = read("gyroradius", "What is the gyroradius of an electron with final speed 300 km/s?");
    // The words it is stated as name the result: the reading says so.
    EXPECT_TRUE(has_doubt(r, "300 is stated as the 'final speed', which is not v")) << doubts_text(r);
    // A value stated as a result is not the input's, not even in the form the reading opens.
    EXPECT_EQ(value_of(r, "v"), nullptr);
    EXPECT_EQ(r.unread, 1u);
}

TEST(AskLists, ListsGoToListInputs) {
    Reading r = read("vector_stats", "What is the weighted mean of the samples [1, 2, 3]?");
    ASSERT_NE(value_of(r, "x"), nullptr) << doubts_text(r) << r.unread;
    EXPECT_EQ(write_json(*value_of(r, "x")->as_json()), "[1,2,3]");

    Reading run = read("vector_stats", "What is the weighted mean of the samples 1, 2, 3 and 4?");
    ASSERT_NE(value_of(run, "x"), nullptr);
    EXPECT_EQ(value_of(run, "x")->as_json()->items().size(), 4u);

    Reading pairs = read("vector_stats", "What is the weighted mean of the points (1, 2) (3, 4)?");
    EXPECT_EQ(std::count(pairs.doubts.begin(), pairs.doubts.end(),
                         "points written as pairs are read only by a documented form"),
              2);

    Reading bad = read("vector_stats", "What is the weighted mean of [1, x]?");
    EXPECT_TRUE(has_doubt(bad, "a list that is not a list of numbers"));

    Reading two = read("vector_stats", "What is the weighted mean with weights [1, 2] of the samples [3, 4]?");
    EXPECT_EQ(write_json(*value_of(two, "w")->as_json()), "[1,2]");
    EXPECT_EQ(write_json(*value_of(two, "x")->as_json()), "[3,4]");

    Reading nested = read("vector_stats", "What is the weighted mean of [[0, 1], [1, 2]]?");
    EXPECT_EQ(nested.unread, 1u);  // the required vector stops the walk
    EXPECT_EQ(nested.needs, (std::vector<std::string>{"x"}));
}

TEST(AskChoices, ChoiceWords) {
    Reading one = read("gyroradius", "What is the gyroradius of a proton at 300 km/s perpendicular speed?");
    EXPECT_EQ(*value_of(one, "particle")->as_text(), "proton");
    Reading both = read("gyroradius", "What is the gyroradius of a proton or electron at 300 km/s perpendicular speed?");
    EXPECT_TRUE(has_doubt(both, "several values of particle are written"));
    Reading underscore = read("gyroradius", "What is the gyroradius for the most probable particle?");
    EXPECT_EQ(*value_of(underscore, "particle")->as_text(), "most_probable");

    // Any form of a choice's words names it, and a statement takes the declared choice.
    const std::pair<const char*, const char*> forms[] = {
        {"What is the gyroradius of protons at 300 km/s perpendicular speed?", "proton"},
        {"What is the gyroradius of the Electron's orbit at 300 km/s perpendicular speed?", "electron"},
        {"What is the gyroradius for the most-probable particle?", "most_probable"},
        {"What is the gyroradius for most_probable particles?", "most_probable"},
        {"Gyroradius: v = 300 km/s, particle = protons", "proton"},
        {"Gyroradius: v = 300 km/s, particle = most_probable", "most_probable"},
    };
    for (const auto& [question, choice] : forms) {
        Reading r = read("gyroradius", question);
        const InputValue* v = value_of(r, "particle");
        ASSERT_NE(v, nullptr) << question;
        EXPECT_EQ(*v->as_text(), choice) << question;
    }
    // A word that is no form of a choice stays as written, for the engine to refuse.
    EXPECT_EQ(*value_of(read("gyroradius", "Gyroradius: v = 300 km/s, particle = alpha"), "particle")->as_text(), "alpha");

    // A choice set by its symbol against the species the question asks of leaves neither sure.
    Reading other = read("gyroradius", "What is the gyroradius of protons: v = 300 km/s, particle = electron");
    EXPECT_EQ(value_of(other, "particle"), nullptr);
    EXPECT_TRUE(has_doubt(other, "the question asks of the proton, and particle = electron is written"))
        << doubts_text(other);
    Reading same = read("gyroradius", "What is the gyroradius of protons: v = 300 km/s, particle = proton");
    EXPECT_FALSE(std::ranges::any_of(same.doubts, [](const std::string& d) { return d.starts_with("the question names"); }))
        << doubts_text(same);
}

// The words that state an input ("B = 50 nT", "particle = proton", a choice's words) are no
// words of what the question asks for.
TEST(AskStatedInputs, StatedInputsAreNoAskedWords) {
    const Procedure& gyro = *find_capability(test_model().procedures, "gyroradius");
    auto stated = [&](const std::string& q) {
        const auto tokens = tokenize_question(q);
        const std::vector<bool> marks = stated_input_tokens(gyro, tokens);
        std::string out;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (marks[i]) out += (out.empty() ? "" : " ") + tokens[i].text;
        return out;
    };
    EXPECT_EQ(stated("gyroradius of protons for v = 300 km/s"), "protons v");
    EXPECT_EQ(stated("gyroradius: particle = Electron, v = [1, 2]"), "particle Electron v");
    EXPECT_EQ(stated("the most-probable speed"), "most-probable");
    EXPECT_EQ(stated("the most probable speed"), "most probable");
    EXPECT_EQ(stated("v = , x"), "");

    auto head = [](const std::string& q, const std::vector<bool>& passed) {
        const auto tokens = tokenize_question(q);
        PhraseWords p = phrase_words(tokens, 0, tokens.size(), &passed);
        std::string out;
        for (const auto& w : p.head) out += w + " ";
        out += "|";
        for (const auto& w : p.qualifier) out += " " + w;
        return out;
    };
    // "rms thermal speed of electrons": rms and electrons passed over.
    EXPECT_EQ(head("rms thermal speed of electrons", {true, false, false, false, true}), "thermal speed |");
    // "pressure of a field B = 5": B passed over, the "=" ends the qualifier, and "field"
    // names the value stated for B, not what is asked.
    EXPECT_EQ(head("pressure of a field B = 5", {false, false, false, false, true, false, false}), "pressure |");
    EXPECT_EQ(head("pressure of a field of a plasma B = 5", {false, false, false, false, false, false, false, true, false, false}),
              "pressure | field");

    Reading protons = read("gyroradius", "What is the gyroradius of protons for v = 300 km/s?");
    EXPECT_TRUE(protons.complete()) << doubts_text(protons);
    EXPECT_EQ(protons.target, "r_L");
}

TEST(AskAskedOutput, FindsOneOutput) {
    const Model& m = test_model();
    auto target = [&](const std::string& key, const std::string& q) {
        return find_asked_output(*find_capability(m.procedures, key), tokenize_question(q));
    };
    EXPECT_EQ(target("absolute_magnitude", "What is the distance modulus?"), "mu");
    EXPECT_EQ(target("absolute_magnitude", "What is the distance in parsecs?"), "d_pc");
    EXPECT_EQ(target("absolute_magnitude", "Absolute magnitude: m = 1, d = 2 pc"), "M");
    // The same quantity in two units: the primary.
    EXPECT_EQ(target("schwarzschild_radius", "What is the Schwarzschild radius of 3 Msun?"), "rs");
    EXPECT_EQ(target("absolute_magnitude", "What is the distance?"), "d_pc");
    // Tied outputs of different quantities: the distance modulus has a word of its own
    // ("modulus") that the question does not say; the distance in parsecs has none.
    EXPECT_EQ(target("absolute_magnitude", "Verify the distance"), "d_pc");
    EXPECT_EQ(target("absolute_magnitude", "Verify the distance modulus"), "mu");
    // Nothing asked: the sentence path.
    EXPECT_EQ(target("gyroradius", "Verify the gyroradius"), "r_L");
    Procedure empty;
    EXPECT_EQ(find_asked_output(empty, tokenize_question("What is the radius?")), std::nullopt);
}

// Outputs named alike are one result only when their meanings differ by a unit; otherwise
// the words that tell them apart decide, or nothing is chosen and the reading names the
// outputs it could not choose between.
TEST(AskAskedOutput, TiesAreSettledByWhatTheQuestionSays) {
    const Procedure culmination = test::procedure(
        "culmination", "Altitude of a star at culmination", "positional", "alt_upper",
        {test::input("dec", "angle", "declination"), test::input("lat", "angle", "latitude")},
        {test::output("alt_upper", "number", "altitude at upper culmination (degrees)"),
         test::output("alt_lower", "number", "altitude at lower culmination (degrees)"),
         test::output("alt_upper_rad", "angle", "altitude at upper culmination in radians")});
    const Procedure apsis = test::procedure(
        "apsis", "Speeds at periapsis and apoapsis", "orbits", "vp", {test::input("rp", "length", "periapsis distance")},
        {test::output("vp", "speed", "speed at periapsis (vis-viva equation)"), test::output("va", "speed", "speed at apoapsis"),
         test::output("vp_km_s", "number", "speed at periapsis in km/s")});
    const Procedure age = test::procedure(
        "age", "Age of the universe at a redshift", "cosmology", "age_Gyr", {test::input("z", "number", "redshift")},
        {test::output("age", "time", "age of the universe at z"), test::output("age_Gyr", "number", "age of the universe at z in Gyr"),
         test::output("age_now_Gyr", "number", "age of the universe today in Gyr")});
    const Procedure saha = test::procedure(
        "saha", "Ionization fraction of hydrogen", "stars", "x", {test::input("T", "temperature", "temperature")},
        {test::output("x", "number", "ionization (ionized fraction n_II / n)"),
         test::output("neutral", "number", "neutral fraction n_I / n")});
    struct Case {
        const Procedure* procedure;
        const char* question;
        const char* symbol;     // "" for none
        const char* undecided;  // the outputs named when none is chosen
    };
    const Case cases[] = {
        {&culmination, "What is the altitude at lower culmination for dec = 60 deg?", "alt_lower", ""},
        {&culmination, "altitude at upper culmination?", "alt_upper", ""},
        // Neither said: the two quantities (the upper one in two units) are named.
        {&culmination, "What is the altitude for dec = 60 deg and lat = 50 deg?", "", "alt_upper or alt_lower"},
        // The capability's own name asks for what it computes: its primary.
        {&culmination, "Altitude of a star at culmination: dec = 60 deg", "alt_upper", ""},
        {&apsis, "speed at apoapsis for rp = 7000 km", "va", ""},
        // One quantity in several units: the unit named after "in" picks one of them.
        {&apsis, "speed at periapsis in km/s", "vp_km_s", ""},
        {&apsis, "speed at periapsis", "vp", ""},
        {&apsis, "What is the speed for rp = 7000 km?", "", "vp or va"},
        {&apsis, "Speeds at periapsis and apoapsis: rp = 7000 km", "vp", ""},
        // "at z" names the input, so the two ages at z are one quantity; "today" tells the
        // present age apart.
        {&age, "What is the age of the universe at z = 3?", "age_Gyr", ""},
        {&age, "What is the age of the universe today?", "age_now_Gyr", ""},
        // "fraction" stands in both meanings (the ionized one in its note), so it tells
        // neither apart; "neutral" does.
        {&saha, "What fraction is neutral?", "neutral", ""},
        {&saha, "What fraction of hydrogen is ionized?", "", "x or neutral"},
    };
    for (const Case& c : cases) {
        const auto tokens = tokenize_question(c.question);
        AskedOutput got = asked_output(*c.procedure, tokens, stated_input_tokens(*c.procedure, tokens));
        EXPECT_EQ(got.symbol.value_or(""), c.symbol) << c.question;
        std::string undecided;
        for (std::size_t i = 0; i < got.undecided.size(); ++i)
            undecided += (i == 0 ? "" : i + 1 == got.undecided.size() ? " or " : ", ") + got.undecided[i];
        EXPECT_EQ(undecided, c.undecided) << c.question;
    }
}

TEST(AskJudging, Doubts) {
    Reading sibling = read("schwarzschild_radius", "What is the radius for M = 3 kg?");
    EXPECT_TRUE(has_doubt(sibling, "the question does not say 'schwarzschild', which tells this capability from "
                                   "Photon sphere radius"))
        << doubts_text(sibling);

    Reading slash = read("absolute_magnitude", "What is a / b?");
    EXPECT_TRUE(has_doubt(slash, "the question asks about '/', which this reader does not find among the words of this capability's inputs, results and name"));

    // The "/" of a unit is no operator.
    Reading unit = read("gyroradius", "What is the gyroradius of an electron at 300 km/s perpendicular speed?");
    EXPECT_FALSE(has_doubt(unit, "the question asks about '/', which this reader does not find among the words of this capability's inputs, results and name"))
        << doubts_text(unit);

    // A result's own symbol names it; a symbol of no result is still said to be one.
    Reading symbol = read("absolute_magnitude", "What is M for m = 1, d = 2 pc?");
    EXPECT_EQ(symbol.target.value_or(""), "M");
    EXPECT_FALSE(has_doubt(symbol, "this reader reads the asked 'm' as a symbol of no result")) << doubts_text(symbol);
    Reading other_symbol = read("absolute_magnitude", "What is Q for m = 1, d = 2 pc?");
    EXPECT_TRUE(has_doubt(other_symbol, "this reader reads the asked 'q' as a symbol of no result")) << doubts_text(other_symbol);

    Reading optional = read("absolute_magnitude", "What is the absolute magnitude for m = 1, d = 2 pc with extinction?");
    EXPECT_TRUE(has_doubt(optional, "the question says 'extinction', a word of the optional input A, which is not read"))
        << doubts_text(optional);

    Reading asked_input = read("absolute_magnitude", "What is the apparent magnitude for d = 2 pc?");
    EXPECT_TRUE(has_doubt(asked_input, "this reader reads the asked quantity as the input m")) << doubts_text(asked_input);

    Reading none = read("absolute_magnitude", "Verify m = 1, d = 2 pc");
    EXPECT_TRUE(has_doubt(none, "this reader does not find the quantity the question asks for"));

    Reading primary = read("absolute_magnitude", "What is the absolute magnitude for m = 1, d = 2 pc?");
    EXPECT_TRUE(primary.complete()) << doubts_text(primary) << primary.unread << primary.needs.size();
    EXPECT_GE(primary.read_score, 2.5f);
}

}  // namespace
}  // namespace vel

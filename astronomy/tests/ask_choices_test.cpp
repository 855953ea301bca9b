// A choice input is answered only with what the question says: its default is no answer
// while words of the question, wherever they stand, may name another value ("For
// deuterons, ..."), and a choice is read only from whole words that spell it ("rms" from
// "root-mean-square", never "mean" from inside it, nor "proton" from "anti-proton").
//
// Expected values: mpmath at 30 digits from the capabilities' formulas with the CODATA 2022
// constants the model states (e = 1.602176634e-19 C, m_p = 1.67262192595e-27 kg,
// m_e = 9.1093837139e-31 kg, eps0 = 8.8541878188e-12 F/m, k = 1.380649e-23 J/K,
// c = 299792458 m/s): f_c = e B / (2 pi m), f_p = sqrt(n e^2 / (eps0 m)) / (2 pi),
// r_L = m v / (e B), v_th = sqrt(c k T / m) with c = 2 (most probable) or 3 (rms).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

// Not answered, the choice left open, and the message quoting what the question names.
::testing::AssertionResult refused_naming(const Json& r, std::string_view key, std::string_view symbol,
                                          const std::string& doubt) {
    if (text(r, "capability") != key || text(r, "outcome") == "SOLVED" || r.find("answer") != nullptr ||
        input(r, symbol) != "<none>")
        return ::testing::AssertionFailure() << write_json(r);
    if (text(r, "message").find(doubt) == std::string::npos)
        return ::testing::AssertionFailure() << "no '" << doubt << "' in: " << text(r, "message");
    return ::testing::AssertionSuccess();
}

std::string none_of(const InputSpec& input) {
    std::string out;
    for (const std::string& c : input.choices) out += (out.empty() ? "" : ", ") + c;
    return "which is none of " + out;
}

struct Refused {
    const char* question;
    const char* key;
    const char* named;
};

// Questions that name a particle the model does not have, outside the asked phrase; each
// was answered with the electron's value.
TEST(AskChoiceDefaults, AnotherValueNamedAnywhereIsNoDefault) {
    const Refused cases[] = {
        {"For hydrogen ions in a field of B = 0.5 T, what is the gyrofrequency?", "gyrofrequency", "hydrogen ions"},
        {"For the ions, what is the inertial length at n = 5 cm^-3?", "inertial_length", "ions"},
        {"For an alpha particle in B = 2 T, what is the gyrofrequency?", "gyrofrequency", "alpha"},
        {"For deuterons at T = 1e6 K, what is the rms thermal speed?", "thermal_speed", "deuterons"},
        {"For singly ionized oxygen in B = 5 nT with v_perp = 400 km/s, what is the gyroradius?", "gyroradius",
         "singly ionized oxygen"},
        // Before the question, after it, or as the subject of a sentence of its own.
        {"Hydrogen ions in a field of B = 0.5 T: what is the gyrofrequency?", "gyrofrequency", "Hydrogen ions"},
        {"The particles are deuterons. What is the gyrofrequency in B = 1 T?", "gyrofrequency", "deuterons"},
        // Words of the model, but of another field than the capability's.
        {"Hydrogen nuclei have T = 1e6 K. What is the rms thermal speed?", "thermal_speed", "Hydrogen nuclei"},
        {"What is the gyrofrequency in B = 2 T of a deuteron?", "gyrofrequency", "deuteron"},
        {"Gyroradius: B = 5 nT, v_perp = 400 km/s for oxygen ions", "gyroradius", "oxygen ions"},
        {"Thermal speed: T = 1e6 K, convention = rms, for deuterons", "thermal_speed", "deuterons"},
        // A place that the model's own terms name beside electron and proton, or that the
        // model knows nothing of: "a deuterium plasma" may ask about its deuterons.
        {"In an ion beam, n = 1e15 m^-3. What is the plasma frequency?", "plasma_frequency", "ion"},
        {"In a deuterium plasma with B = 2 T, what is the gyrofrequency?", "gyrofrequency", "deuterium"},
        // The words quoted are those that may name the value, not the first left over.
        {"Considering a heavy ion such as iron in B = 1 T, what is the gyrofrequency?", "gyrofrequency", "heavy ion"},
    };
    for (const Refused& c : cases)
        EXPECT_TRUE(refused_naming(ask(c.question), c.key, "particle",
                                   "the question names '" + std::string(c.named) + "', which is none of electron, proton"))
            << c.question;
}

// A setting that names no particle (a place, how the thing is seen or moves) leaves the
// particle at its default, the electron: e B / (2 pi m_e) and sqrt(n e^2 / (eps0 m_e)) / 2 pi
// as the compute entry gives them for the explicit request.
TEST(AskChoiceDefaults, ASettingThatNamesNoParticleKeepsTheDefault) {
    const Answered cases[] = {
        {"In the Earth's magnetosphere B = 100 nT. What is the gyrofrequency?", "gyrofrequency", "f_c", 2799.24898342},
        {"In the ionosphere n = 1e12 m^-3. What is the plasma frequency?", "plasma_frequency", "f_p", 8978662.81133},
        {"What is the plasma frequency for a number density of 1e12 m^-3, seen from far away?", "plasma_frequency",
         "f_p", 8978662.81133},
        {"Moving through a field of B = 100 nT, what is the gyrofrequency?", "gyrofrequency", "f_c", 2799.24898342},
    };
    for (const Answered& c : cases) EXPECT_TRUE(answers(c)) << c.question;
}

// Every capability with a choice input that has a default, against preface clauses naming
// things outside its choices: each refuses, naming them; the same question without the
// clause solves with the default.
TEST(AskChoiceDefaults, EveryDefaultAgainstAPrefaceOutsideItsChoices) {
    // What the question says, and the words its doubt quotes ("particle" is a word of the
    // capability, "the" of every question).
    struct Outside {
        std::string said;
        std::string named;
    };
    const Outside outside[] = {{"deuterons", "deuterons"},         {"alpha particles", "alpha"},
                               {"hydrogen ions", "hydrogen ions"}, {"singly ionized oxygen", "singly ionized oxygen"},
                               {"the ions", "ions"},               {"positrons", "positrons"},
                               {"helium nuclei", "helium nuclei"}, {"hydrogen nuclei", "hydrogen nuclei"}};
    auto capital = [](std::string s) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    };
    std::size_t inputs = 0;
    for (const Procedure& p : astronomy_model().procedures) {
        for (const InputSpec& choice_input : p.inputs) {
            if (choice_input.type != "choice" || choice_input.required) continue;
            ++inputs;
            const Json source = content_source(p.key);
            std::string statements;
            for (const auto& [symbol, value] : source.find("templates")->items()[0].find("reading")->members()) {
                if (symbol == choice_input.symbol) continue;
                statements += (statements.empty() ? "" : " and ") + symbol + " = " + value.as_string();
            }
            std::string name = p.name.substr(0, p.name.find(" ("));
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));

            const std::string plain = "What is the " + name + " with " + statements + "?";
            const Json r = ask(plain);
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << plain << "\n" << text(r, "message");
            EXPECT_EQ(input(r, choice_input.symbol), "<none>") << plain;

            for (const Outside& o : outside) {
                for (const std::string& choice : choice_input.choices)
                    ASSERT_EQ(o.said.find(choice), std::string::npos) << o.said << " names " << choice;
                const std::pair<std::string, std::string> forms[] = {
                    {"For " + o.said + ", what is the " + name + " with " + statements + "?", o.named},
                    {capital(o.said) + " with " + statements + ": what is the " + name + "?",
                     o.said.starts_with("the ") ? o.named : capital(o.named)},
                };
                for (const auto& [q, named] : forms)
                    EXPECT_TRUE(refused_naming(ask(q), p.key, choice_input.symbol,
                                               "the question names '" + named + "', " + none_of(choice_input)))
                        << q;
            }
        }
    }
    EXPECT_EQ(inputs, 5u);
}

// Words of the capability's field that set the scene ("corona", "solar wind"), the model's
// words written as an owner ("A star's"), places the model knows ("near the Sun"), words of
// degree ("a hot plasma") and what happens there are not values of the choice: the default
// is still the answer (the electron's values).
TEST(AskChoiceDefaults, TheSettingOfAQuestionKeepsTheDefault) {
    const Answered cases[] = {
        {"For a plasma in the solar wind with B = 5 nT, what is the gyrofrequency?", "gyrofrequency", "f_c",
         139.962449171143604943719062023},
        {"The solar corona has B = 10 G. What is the gyrofrequency?", "gyrofrequency", "f_c",
         27992489.8342287209887438124046},
        {"In the corona, B = 10 G. What is the gyrofrequency?", "gyrofrequency", "f_c", 27992489.8342287209887438124046},
        {"A star's corona has n = 1e9 cm^-3. What is the plasma frequency?", "plasma_frequency", "f_p",
         283930248.264668539524580033917},
        {"Near the Sun, n = 1e8 cm^-3. What is the plasma frequency?", "plasma_frequency", "f_p",
         89786628.1133423075380491353819},
        {"A particle moves with v_perp = 400 km/s in B = 5 nT. What is its gyroradius?", "gyroradius", "r_L",
         454.850408904415466590807864696},
        {"A star's corona is at T = 2e6 K. What is the most probable thermal speed?", "thermal_speed", "v_th",
         7786228.39642459629950857167559},
        {"In a hot plasma at T = 1e7 K, what is the rms thermal speed?", "thermal_speed", "v_th",
         21323464.6530451414018484011547},
    };
    for (const Answered& c : cases) {
        const Json r = ask(c.question);
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
        EXPECT_EQ(input(r, "particle"), "<none>") << c.question;
    }
}

// "root-mean-square" and "root mean square" are rms, and the "mean" inside them is no
// choice of its own; a compound that holds a choice but spells another thing ("anti-proton",
// "mean-square") selects nothing and is no default either.
TEST(AskChoiceWords, AChoiceIsReadOnlyFromWholeWordsThatSpellIt) {
    const Answered rms[] = {
        {"What is the root-mean-square thermal speed of protons at T = 1e6 K?", "thermal_speed", "v_th",
         157363.271562065293056426896645},
        {"What is the root mean square thermal speed of electrons at T = 1e6 K?", "thermal_speed", "v_th",
         6743071.59097147323607880408871},
        {"For T = 1e6 K, what is the root mean square thermal speed?", "thermal_speed", "v_th",
         6743071.59097147323607880408871},
        {"Thermal speed: T = 1e6 K, convention = root-mean-square, particle = proton", "thermal_speed", "v_th",
         157363.271562065293056426896645},
    };
    for (const Answered& c : rms) {
        const Json r = ask(c.question);
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
        EXPECT_EQ(input(r, "convention"), "rms") << c.question;
    }

    const Refused compounds[] = {
        {"What is the gyrofrequency of an anti-proton in B = 1 T?", "gyrofrequency", "anti-proton"},
        {"What is the non-electron gyrofrequency in B = 1 T?", "gyrofrequency", "non-electron"},
        {"What is the gyrofrequency of a proton-like particle in B = 1 T?", "gyrofrequency", "proton-like"},
    };
    for (const Refused& c : compounds)
        EXPECT_TRUE(refused_naming(ask(c.question), c.key, "particle",
                                   "the question names '" + std::string(c.named) + "', which is none of electron, proton"))
            << c.question;
    const char* mean_square = "What is the mean-square thermal speed of protons at T = 1e6 K?";
    EXPECT_TRUE(refused_naming(ask(mean_square), "thermal_speed", "convention",
                               "the question names 'mean-square', which is none of most_probable, rms, mean"))
        << mean_square;
}

}  // namespace
}  // namespace vel::astro

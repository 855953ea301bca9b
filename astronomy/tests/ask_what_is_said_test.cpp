// The question reader answers only with what a question says: a documented question with
// other numbers or units reads as that question.
//
// Expected values: mpmath at 30 digits from the capability's formula, with the CODATA 2022
// constants the model states (e = 1.602176634e-19 C, m_p = 1.67262192595e-27 kg,
// m_e = 9.1093837139e-31 kg, eps0 = 8.8541878188e-12 F/m, mu0 = 1.25663706127e-6 N/A^2,
// k = 1.380649e-23 J/K, G = 6.6743e-11, c = 299792458 m/s, Msun = 1.3271244e20 / G); the
// azimuth of setting from erfa.hd2ae at the hour angle where cos H = -tan(lat) tan(dec).
#include "ask/ask.hpp"
#include "astronomy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

Json ask(std::string_view q) { return ask_question(astronomy_model(), q); }

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

std::string input(const Json& reply, std::string_view symbol) {
    const Json* inputs = reply.find("inputs");
    const Json* v = inputs ? inputs->find(symbol) : nullptr;
    return v ? (v->is_string() ? v->as_string() : write_json(*v)) : std::string("<none>");
}

// The value of one output in the solved answer; NaN when it is not there.
double output_value(const Json& reply, std::string_view symbol) {
    const Json* answer = reply.find("answer");
    const Json* values = answer ? answer->find("values") : nullptr;
    if (!values) return NAN;
    for (const Json& row : values->items())
        if (row.items()[0].as_string() == symbol && row.items()[1].is_number())
            return *json_number_f64(row.items()[1].number_text());
    return NAN;
}

::testing::AssertionResult answers(const Json& r, std::string_view key, std::string_view target, double value) {
    if (text(r, "outcome") != "SOLVED" || text(r, "capability") != key || text(r, "target") != target)
        return ::testing::AssertionFailure() << write_json(r);
    const double got = output_value(r, target);
    if (!(std::abs(got - value) <= 1e-9 * std::abs(value)))
        return ::testing::AssertionFailure() << target << " = " << got << ", expected " << value;
    return ::testing::AssertionSuccess();
}

struct Answered {
    const char* question;
    const char* key;
    const char* target;
    double value;
};

Json content_source(const std::string& key) {
    std::ifstream in(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + key + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return *parse_json(s.str());
}

// The window's own example question with other numbers, and documented questions whose
// value is written whole or in another unit than the pack's SI text.
TEST(AskWhatIsSaid, DocumentedQuestionsWithOtherNumbers) {
    const Answered cases[] = {
        {"What is the Schwarzschild radius of a black hole with M = 4.3e6 Msun?", "schwarzschild_radius", "rs",
         12698975327.2310727},
        {"What is the Schwarzschild radius of a black hole with M = 5e6 Msun?", "schwarzschild_radius", "rs",
         14766250380.5012473},
        {"What is the Schwarzschild radius of a black hole with M = 10 Msun?", "schwarzschild_radius", "rs",
         29532.5007610024946},
        {"What is the Schwarzschild radius of a black hole with M = 1e8 Msun?", "schwarzschild_radius", "rs",
         295325007610.024946},
        {"What is the Schwarzschild radius of a black hole with M = 6.5e9 Msun?", "schwarzschild_radius", "rs",
         19196125494651.6215},
        // 10 - 5 log10(100 / 10) with m = 5.5: the documented "m = 8" does not make m whole.
        {"What is the absolute magnitude of a star with m = 5.5 at 100 pc?", "absolute_magnitude", "M", 0.5},
    };
    for (const Answered& c : cases) {
        const Json r = ask(c.question);
        EXPECT_EQ(text(r, "reading"), "form") << c.question;
        EXPECT_TRUE(answers(r, c.key, c.target, c.value)) << c.question;
    }
    // "1 au" documented as "149597870700 m": "5.2 au" reads as itself.
    const Json sun = ask("How large does the Sun, D = 1391400 km, look from a distance d = 5.2 au?");
    EXPECT_EQ(text(sun, "reading"), "form");
    EXPECT_EQ(text(sun, "outcome"), "SOLVED") << text(sun, "message");
    EXPECT_EQ(input(sun, "d"), "5.2 au");
}

}  // namespace
}  // namespace vel::astro

// A question that names two things (a star and its planet, a primary and its companion,
// electrons and protons, a lens and the quasar behind it) asks about one of them: a value
// stated of the other goes on no input of the asked one, in an answer or in the form the
// reading opens, and a value whose thing is not sure goes nowhere. A result is picked by the
// words that qualify its symbol, a quantity qualified as another kind is not the input, a
// condition against the capability's assumptions is not answered as if they held, and the
// messages say only what the question holds.
//
// Expected values: the compute entry's answer to the explicit request each question means
// (the proton's most probable thermal speed sqrt(2 k T / m_p), the first and second burns of
// the Hohmann transfer, the luminosity distance of flat Lambda-CDM at the quasar's redshift,
// the magnification f_obj / f_eye, the area ratio (D1 / D2)^2, the inverse-square distance
// of the Sun's worked example, the vis-viva speed at periapsis).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vel::astro {
namespace {

// A question not solved, read as the capability with exactly these values placed ("" for
// none; "sym=value" parted by "; "), and a part of the message saying why ("" for any).
struct FormOf {
    const char* question;
    const char* key;
    const char* placed;
    const char* says;
};

std::map<std::string, std::string> placed_of(const Json& reply) {
    std::map<std::string, std::string> out;
    const Json* inputs = reply.find("inputs");
    if (!inputs || !inputs->is_object()) return out;
    for (const auto& [symbol, value] : inputs->members())
        out[symbol] = value.is_string() ? value.as_string() : write_json(value);
    return out;
}

std::map<std::string, std::string> listed(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const std::size_t end = text.find("; ");
        const std::string_view item = text.substr(0, end);
        const std::size_t eq = item.find('=');
        out[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return out;
}

::testing::AssertionResult opens(const FormOf& c) {
    const Json r = ask(c.question);
    if (text(r, "outcome") == "SOLVED" || r.find("answer") || text(r, "capability") != c.key ||
        placed_of(r) != listed(c.placed) || text(r, "message").find(c.says) == std::string::npos)
        return ::testing::AssertionFailure() << write_json(r);
    return ::testing::AssertionSuccess();
}

// A value of another thing is placed on no input of the thing asked about; where the
// question names two things and a value's thing is not sure, it is placed nowhere.
TEST(AskThings, AValueOfAnotherThingIsNotTheAskedThings) {
    const FormOf forms[] = {
        {"A 0.5 Rsun M dwarf orbits a 5000 K giant. What is the luminosity of the giant?", "stellar_luminosity",
         "T=5000 K", "0.5 is stated of the dwarf, not of the giant the question asks about"},
        {"effective temperature of a star of 2 Lsun whose planet has R = 1.2 Rjup", "effective_temperature",
         "L=2 Lsun", "1.2 is stated of the planet, which R is not a quantity of"},
        {"radius of the companion star, given the primary's L = 20 Lsun and T = 9000 K", "stellar_radius", "",
         "20 is stated of the primary, not of the companion the question asks about"},
        {"A 3 Msun star is orbited by a 1 Msun star at 2 AU. Schwarzschild radius of the lighter star?",
         "schwarzschild_radius", "", "this reader read no value for: M"},
        {"Transit depth of a 0.7 Rsun star's planet whose moon is 3.9 Rearth", "transit_depth", "Rs=0.7 Rsun",
         "3.9 is stated of the moon, which Rp or Rs are not a quantity of"},
        {"For object A, m = 12. For object B, d = 1000 pc. Absolute magnitude?", "absolute_magnitude", "",
         "this reader cannot tell"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;

    const Answered answered[] = {
        // The value of the thing asked about is its own, the other thing's goes elsewhere.
        {"luminosity distance to the lensed quasar at z = 1.7 behind a lens at z = 0.3; H0=70, \xce\xa9m=0.3",
         "cosmological_distances", "D_L_Mpc", 12729.3171161},
        {"radial velocity semi-amplitude of the secondary star: primary 1.2 Msun, secondary 0.4 Msun, P = 5 d",
         "radial_velocity_semi_amplitude", "K", 109220.420137},
        // One thing of each kind: nothing to tell apart.
        {"A 2 Rjup planet crosses a 1 Rsun star. Depth in ppm?", "transit_depth", "depth_ppm", 42240.6777674},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}
}  // namespace
}  // namespace vel::astro

// Inputs written the way the capabilities' own labels ask for them, through the compute
// entry and the question reader: a pure number in the unit its meaning names ("Hubble
// constant in km/s/Mpc"), a right ascension or an hour angle in hours, densities and
// speeds with negative exponents, reciprocals and factors after a blank, and the
// refusals of everything else, worded with their article.
#include "ask/ask.hpp"
#include "astronomy.hpp"
#include "figures/figures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>

namespace vel::astro {
namespace {

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

Json compute(std::string_view key, std::string_view inputs) {
    auto reply = parse_json(compute_json(astronomy_model(), R"({"key": ")" + std::string(key) + R"(", "inputs": )" +
                                                                std::string(inputs) + "}"));
    EXPECT_TRUE(reply.has_value()) << inputs;
    return reply ? std::move(*reply) : Json();
}

// A number of a row [symbol, value, ...] in the reply's "si" or "values" list.
double number_in(const Json& rows, std::string_view symbol) {
    for (const Json& row : rows.items())
        if (row.items()[0].as_string() == symbol && row.items()[1].is_number())
            return *json_number_f64(row.items()[1].number_text());
    return std::nan("");
}
double si_of(const Json& reply, std::string_view symbol) {
    const Json* si = reply.find("si");
    return si ? number_in(*si, symbol) : std::nan("");
}
double output_of(const Json& reply, std::string_view symbol) {
    const Json* values = reply.find("values");
    return values ? number_in(*values, symbol) : std::nan("");
}

bool close(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::fabs(b); }

// A request the compute entry refuses, with its message.
struct Refusal {
    const char* key;
    const char* inputs;
    const char* message;
};

void expect_refused(std::initializer_list<Refusal> refusals) {
    for (const Refusal& c : refusals) {
        Json r = compute(c.key, c.inputs);
        EXPECT_EQ(text(r, "outcome"), "INVALID_INPUT") << c.inputs;
        EXPECT_EQ(text(r, "message"), c.message) << c.inputs;
    }
}

// ---- the compute entry -------------------------------------------------------------------

TEST(InputUnits, PureNumbersTakeTheUnitTheirMeaningNames) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* symbol;
        double si;
    } cases[] = {
        {"age_at_redshift", R"({"z": "1", "H0": "70 km/s/Mpc", "Om": "0.3"})", "H0", 70.0},
        {"age_at_redshift", R"({"z": "1", "H0": "70km/s/Mpc", "Om": "0.3"})", "H0", 70.0},
        {"age_at_redshift", R"J({"z": "1", "H0": "70 km/(s*Mpc)", "Om": "0.3"})J", "H0", 70.0},
        {"age_at_redshift", R"({"z": "1", "H0": "2.2685455026110553e-18 1/s", "Om": "0.3"})", "H0", 70.0},
        {"age_at_redshift", R"({"z": "1", "H0": "2.2685455026110553e-18 Hz", "Om": "0.3"})", "H0", 70.0},
        {"age_at_redshift", R"({"z": "1", "H0": "70", "Om": "0.3"})", "H0", 70.0},
        {"absolute_magnitude", R"({"m": "8", "d": "100 pc", "A": "0.5 mag"})", "A", 0.5},
        {"airmass_extinction", R"({"zen": "30 deg", "k": "0.2 mag", "m": "5"})", "k", 0.2},
        {"calendar_date_from_julian_date", R"({"jd": "2451545 d"})", "jd", 2451545.0},
        {"calendar_date_from_julian_date", R"({"jd": "2451545 day"})", "jd", 2451545.0},
    };
    for (const Case& c : cases) {
        Json r = compute(c.key, c.inputs);
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << c.inputs << " " << text(r, "message");
        EXPECT_TRUE(close(si_of(r, c.symbol), c.si, 1e-15)) << c.inputs << " " << si_of(r, c.symbol);
    }
    // The same age as astropy's FlatLambdaCDM(H0=70, Om0=0.3, Tcmb0=0).age(1) in Gyr.
    Json age = compute("age_at_redshift", R"({"z": "1", "H0": "70 km/s/Mpc", "Om": "0.3"})");
    EXPECT_TRUE(close(output_of(age, "age_Gyr"), 5.751646943448283, 1e-11)) << output_of(age, "age_Gyr");
}

TEST(InputUnits, RefusalsNameTheExpectedUnit) {
    expect_refused({
        {"age_at_redshift", R"({"z": "1", "H0": "70 m", "Om": "0.3"})",
         "H0 is a number in km/s/Mpc; '70 m' is not a speed per distance."},
        {"age_at_redshift", R"({"z": "1", "H0": "70 km/s", "Om": "0.3"})",
         "H0 is a number in km/s/Mpc; '70 km/s' is not a speed per distance."},
        {"age_at_redshift", R"({"z": "1", "H0": "70 furlongs", "Om": "0.3"})",
         "cannot read H0='70 furlongs': give a number and a unit of speed per distance (e.g. '3 km/s/Mpc')."},
        {"age_at_redshift", R"({"z": "1", "H0": "abc", "Om": "0.3"})", "H0='abc' is not a number."},
        {"age_at_redshift", R"({"z": "1", "H0": "1e999 km/s/Mpc", "Om": "0.3"})",
         "H0='1e999 km/s/Mpc' is beyond the largest number this program can represent (about 1e308)."},
        {"age_at_redshift", R"({"z": "1 km/s/Mpc", "H0": "70", "Om": "0.3"})", "z='1 km/s/Mpc' is not a number."},
        {"absolute_magnitude", R"({"m": "8", "d": "100 pc", "A": "0.5 m"})",
         "A is a number in mag; '0.5 m' is not a magnitude."},
        {"absolute_magnitude", R"({"m": "8 km", "d": "100 pc"})", "m is a number in mag; '8 km' is not a magnitude."},
        {"calendar_date_from_julian_date", R"({"jd": "2451545 K"})", "jd is a number in d; '2451545 K' is not a time."},
    });
}

// A blank inside a pure number: a mixed number is its value and answers as that value typed
// plainly; thousands apart, a quotient with blanks and a power of ten read as always; any
// other blank is refused, never read as the digits run together ("0 5" is not 5).
TEST(InputUnits, BlanksInsideAPureNumber) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* plain;  // the same request with the number typed plainly
        const char* symbol;
        double si;
    } cases[] = {
        {"lookback_time", R"({"z": "1 1/2", "H0": "70", "Om": "0.3"})", R"({"z": "1.5", "H0": "70", "Om": "0.3"})", "z",
         1.5},
        {"lookback_time", R"({"z": "1", "H0": "70 1/2", "Om": "0.3"})", R"({"z": "1", "H0": "70.5", "Om": "0.3"})", "H0",
         70.5},
        {"luminosity_from_bolometric_magnitude", R"({"M_bol": "4 3/4"})", R"({"M_bol": "4.75"})", "M_bol", 4.75},
        {"luminosity_from_bolometric_magnitude", R"({"M_bol": "-4 3/4"})", R"({"M_bol": "-4.75"})", "M_bol", -4.75},
        {"luminosity_from_bolometric_magnitude", R"({"M_bol": "- 3"})", R"({"M_bol": "-3"})", "M_bol", -3.0},
        {"magnitude_difference_from_flux_ratio", R"({"ratio": "12 500"})", R"({"ratio": "12500"})", "ratio", 12500.0},
        {"magnitude_difference_from_flux_ratio", R"({"ratio": "1 / 2"})", R"({"ratio": "0.5"})", "ratio", 0.5},
        {"magnitude_difference_from_flux_ratio", R"({"ratio": "0.000 001"})", R"({"ratio": "1e-6"})", "ratio", 1e-6},
        {"magnitude_difference_from_flux_ratio", R"({"ratio": "2 x 10^30"})", R"({"ratio": "2e30"})", "ratio", 2e30},
    };
    for (const Case& c : cases) {
        Json r = compute(c.key, c.inputs);
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << c.inputs << " " << text(r, "message");
        EXPECT_EQ(si_of(r, c.symbol), c.si) << c.inputs;
        EXPECT_EQ(write_json(r), write_json(compute(c.key, c.plain))) << c.inputs;
    }
    expect_refused({
        {"lookback_time", R"({"z": "0 5", "H0": "70", "Om": "0.3"})", "z='0 5' is not a number."},
        {"lookback_time", R"({"z": "1.5 2", "H0": "70", "Om": "0.3"})", "z='1.5 2' is not a number."},
        {"lookback_time", R"({"z": "3 5/2", "H0": "70", "Om": "0.3"})", "z='3 5/2' is not a number."},
        {"lookback_time", R"({"z": "1", "H0": "70", "Om": "0.3 1"})", "Om='0.3 1' is not a number."},
        {"lookback_time", R"({"z": "1", "H0": "70 2", "Om": "0.3"})",
         "cannot read H0='70 2': give a number and a unit of speed per distance (e.g. '3 km/s/Mpc')."},
        {"absolute_magnitude", R"({"m": "2 3 4", "d": "10 pc"})",
         "cannot read m='2 3 4': give a number and a unit of magnitude (e.g. '3 mag')."},
    });
}

// A right ascension and an hour angle in hours, checked against astropy and erfa; any
// other angle, or another time unit, is still refused.
TEST(InputUnits, RightAscensionsAndHourAnglesTakeHours) {
    for (const char* hours : {"6 h", "6 hr", "6h", "6 hours", "6 hour", "90 deg"}) {
        const std::string inputs = R"({"ra1": ")" + std::string(hours) + R"(", "dec1": "0 deg", "ra2": "0 h", "dec2": "0 deg"})";
        Json r = compute("angular_separation", inputs);
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << hours << " " << text(r, "message");
        EXPECT_EQ(si_of(r, "ra1"), 3.141592653589793 / 2) << hours;
        EXPECT_EQ(output_of(r, "sep_deg"), 90.0) << hours;
    }
    const char* sky = R"({"ra1": "5.5 h", "dec1": "20 deg", "ra2": "14.25 h", "dec2": "-30 deg"})";
    EXPECT_TRUE(close(output_of(compute("angular_separation", sky), "sep_deg"), 135.03869492675014, 1e-11));
    EXPECT_TRUE(close(output_of(compute("position_angle", sky), "pa_deg"), 112.8633017216086, 1e-11));
    Json altaz = compute("altaz_from_hadec", R"({"H": "2 h", "dec": "20 deg", "lat": "50 deg"})");
    EXPECT_TRUE(close(output_of(altaz, "alt_deg"), 51.73008493129322, 1e-11)) << write_json(altaz);
    EXPECT_TRUE(close(output_of(altaz, "az_deg"), 229.34016511596312, 1e-11)) << write_json(altaz);

    expect_refused({
        {"angular_separation", R"({"ra1": "0 h", "dec1": "6 h", "ra2": "0 h", "dec2": "0 deg"})",
         "dec1 is an angle: its unit must be like rad, not 'h'."},
        {"angular_separation", R"({"ra1": "6 min", "dec1": "0 deg", "ra2": "0 h", "dec2": "0 deg"})",
         "ra1 is an angle: its unit must be like rad, not 'min'."},
        {"angular_separation", R"({"ra1": "6 hrs", "dec1": "0 deg", "ra2": "0 h", "dec2": "0 deg"})",
         "cannot read ra1='6 hrs': give a number and a unit of angle (e.g. '3 rad')."},
        {"altaz_from_hadec", R"({"H": "2 h", "dec": "20 deg", "lat": "3 hours"})",
         "cannot read lat='3 hours': give a number and a unit of angle (e.g. '3 rad')."},
        {"sidereal_time", R"({"jd": "2451545", "lon": "2 h"})", "lon is an angle: its unit must be like rad, not 'h'."},
    });
}

TEST(InputUnits, KindMessagesTakeTheirArticle) {
    expect_refused({
        {"atmospheric_scale_height", R"({"T": "250 K", "mu": "28.97 g/mol", "g": "9.81 m"})",
         "g is an acceleration: its unit must be like m/s^2, not 'm'."},
        {"gyroradius", R"({"B": "5 nT", "v_perp": "300 km"})", "v_perp is a speed: its unit must be like m/s, not 'km'."},
        {"plasma_frequency", R"({"n": "5 cm"})", "n is a number density: its unit must be like 1/m^3, not 'cm'."},
    });
}

// The phrase beside a value in Hz says what that value is, not the rad/s one.
TEST(InputUnits, PhraseDescribesTheValueItStandsBeside) {
    Json r = compute("plasma_frequency", R"({"n": "1e18 1/m^3"})");
    EXPECT_EQ(text(r, "unit"), "Hz");
    EXPECT_EQ(text(r, "phrase"), "plasma frequency");
}

// ---- the question reader -------------------------------------------------------------------

struct Asked {
    const char* question;
    const char* key;
    const char* symbol;  // an input the reading must give ...
    const char* value;   // ... as this value
    const char* same;    // the inputs of a request, in the units of their kinds, that it equals
};

// The question is read as the capability, the input as written, and the answer is the
// one the compute entry gives for the same inputs in plain units.
Json expect_solved(const Asked& a) {
    Json r = ask_question(astronomy_model(), a.question);
    EXPECT_EQ(text(r, "capability"), a.key) << a.question;
    EXPECT_EQ(text(r, "outcome"), "SOLVED") << a.question << " " << text(r, "message");
    if (text(r, "outcome") != "SOLVED") return Json();
    const Json* value = r.find("inputs")->find(a.symbol);
    EXPECT_NE(value, nullptr) << a.question;
    if (value) {
        EXPECT_EQ(value->is_string() ? value->as_string() : write_json(*value), a.value) << a.question;
    }
    const Json same = compute(a.key, a.same);
    EXPECT_EQ(write_json(*r.find("answer")->find("values")), write_json(*same.find("values"))) << a.question;
    return *r.find("answer");
}

// Densities with negative exponents and reciprocals, speeds in km/s and km s^-1, stated
// explicitly and placed by the words around them: the numbers of a unit are no values.
TEST(InputUnits, UnitsWithExponentsReadInEveryPath) {
    const char* alfven = R"({"B": "5e-9 T", "n": "5e6 1/m^3"})";
    const char* larmor = R"({"B": "5e-9 T", "v_perp": "300000 m/s", "particle": "proton"})";
    const Asked cases[] = {
        {"What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5 cm^-3?", "alfven_speed", "n",
         "5 cm^-3", alfven},
        {"What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5e6 m^-3?", "alfven_speed", "n",
         "5e6 m^-3", alfven},
        {"What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5 1/cm^3?", "alfven_speed", "n",
         "5 1/cm^3", alfven},
        {"Alfven speed: B = 5 nT, n = 5 cm^-3", "alfven_speed", "n", "5 cm^-3", alfven},
        {"Alfven speed: B = 5 nT, n = 5e6 1/m^3", "alfven_speed", "n", "5e6 1/m^3", alfven},
        {"Alfven speed: B = 5 nT, n = 5 1/cm^3", "alfven_speed", "n", "5 1/cm^3", alfven},
        {"What is the Debye length for an electron temperature of 1e5 K and a density of 5 cm^-3?", "debye_length", "n",
         "5 cm^-3", R"({"T": "1e5 K", "n": "5e6 1/m^3"})"},
        {"What is the gyroradius of a proton with a perpendicular speed of 300 km/s in a magnetic field of 5 nT?",
         "gyroradius", "v_perp", "300 km/s", larmor},
        {"What is the gyroradius of a proton with a perpendicular speed of 300 km s^-1 in a magnetic field of 5 nT?",
         "gyroradius", "v_perp", "300 km*s^-1", larmor},
        {"Gyroradius: B = 5 nT, v_perp = 300 km s^-1, particle = proton", "gyroradius", "v_perp", "300 km*s^-1", larmor},
        // (A blank after the "^" parts nothing.)
        {"What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5 cm^ -3?", "alfven_speed", "n",
         "5 cm^-3", alfven},
        {"What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5e6 1/m^ 3?", "alfven_speed", "n",
         "5e6 1/m^3", alfven},
    };
    for (const Asked& a : cases) expect_solved(a);
    // sqrt(eps0 k T / (n e^2)) with astropy's constants; the model's CODATA edition
    // differs in the tenth digit.
    Json debye = expect_solved(cases[6]);
    EXPECT_TRUE(close(output_of(debye, "lambda_D"), 9.759343639960651, 1e-9)) << output_of(debye, "lambda_D");
}

TEST(InputUnits, QuestionsTakeNamedUnitsAndHours) {
    const char* cosmology = R"({"z": "1", "H0": "70", "Om": "0.3"})";
    const char* sky = R"({"ra1": "82.5 deg", "dec1": "20 deg", "ra2": "213.75 deg", "dec2": "-30 deg"})";
    const Asked cases[] = {
        {"What is the age of the universe at z = 1 with H0 = 70 km/s/Mpc and Om = 0.3?", "age_at_redshift", "H0",
         "70 km/s/Mpc", cosmology},
        {"Age of the universe: z = 1, H0 = 2.2685455026110553e-18 1/s, Om = 0.3", "age_at_redshift", "H0",
         "2.2685455026110553e-18 1/s", cosmology},
        {"Absolute magnitude: m = 8, d = 100 pc, A = 1 mag", "absolute_magnitude", "A", "1 mag",
         R"({"m": "8", "d": "100 pc", "A": "1"})"},
        {"Angular separation: ra1 = 0 h, dec1 = 10 deg, ra2 = 6 h, dec2 = 0 deg", "angular_separation", "ra2", "6 h",
         R"({"ra1": "0 deg", "dec1": "10 deg", "ra2": "90 deg", "dec2": "0 deg"})"},
        // A unit written out in words is placed as the unit's symbol.
        {"Angular separation: ra1 = 5.5 hours, dec1 = 20 deg, ra2 = 14.25 hr, dec2 = -30 deg", "angular_separation",
         "ra1", "5.5 h", sky},
        {"Altitude and azimuth from the hour angle: H = 2 h, dec = 20 deg, lat = 50 deg", "altaz_from_hadec", "H", "2 h",
         R"({"H": "30 deg", "dec": "20 deg", "lat": "50 deg"})"},
    };
    for (const Asked& a : cases) expect_solved(a);
    EXPECT_EQ(output_of(expect_solved(cases[3]), "sep_deg"), 90.0);
    EXPECT_TRUE(close(output_of(expect_solved(cases[0]), "age_Gyr"), 5.751646943448283, 1e-11));

    // A unit of another dimension, or hours on another angle, still keeps the reading
    // from being answered, and says why.
    struct Doubt {
        const char* question;
        const char* doubt;
    } doubts[] = {
        {"Age of the universe: z = 1, H0 = 70 km, Om = 0.3", "H0 is a pure number, but a unit is written after it"},
        {"Angular separation: ra1 = 0 h, dec1 = 2 h, ra2 = 6 h, dec2 = 0 deg", "dec1 needs a unit of its kind"},
    };
    for (const Doubt& d : doubts) {
        Json r = ask_question(astronomy_model(), d.question);
        EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << d.question;
        EXPECT_NE(text(r, "message").find(d.doubt), std::string::npos) << d.question << " " << text(r, "message");
    }
}

// ---- directions, powers of ten, one unit reader, bounds and decimal scaling -------------

// The inputs a question was read with, as its reply gives them.
const Json* asked_inputs(const Json& reply) { return reply.find("inputs"); }
std::string asked_input(const Json& reply, std::string_view symbol) {
    const Json* inputs = asked_inputs(reply);
    const Json* v = inputs ? inputs->find(symbol) : nullptr;
    if (!v) return "<none>";
    return v->is_string() ? v->as_string() : write_json(*v);
}

// The request a reading sends, solved through the compute entry.
Json compute_reading(const Json& reply) {
    const Json* request = reply.find("request");
    EXPECT_NE(request, nullptr) << write_json(reply);
    if (!request) return Json();
    auto r = parse_json(compute_json(astronomy_model(), write_json(*request)));
    return r ? std::move(*r) : Json();
}

// A hemisphere or direction written after an angle gives its sign as the input's meaning
// counts it. References: cos H = -tan(lat) tan(dec) for the setting hour angle, erfa.gmst82
// less 74/15 h for the local sidereal time at 74 degrees west, and the altitude of
// sin(alt) = sin(dec) sin(lat) + cos(dec) cos(lat) cos(H), all with /usr/bin/python3.
TEST(InputUnits, DirectionLettersGiveTheSign) {
    struct Case {
        const char* key;
        const char* inputs;
        const char* output;
        double value;
    } cases[] = {
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "33.9 deg S"})", "H_set_h", 5.056207519948901},
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "33.9\u00b0S"})", "H_set_h", 5.056207519948901},
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "33.9 deg south"})", "H_set_h", 5.056207519948901},
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "33.9 deg N"})", "H_set_h", 24.0 / 2 - 5.056207519948901},
        {"rise_set_hour_angle", R"({"dec": "20 deg S", "lat": "33.9 deg N"})", "H_set_h", 5.056207519948901},
        {"sidereal_time", R"({"jd": "2460000.5", "lon": "74 deg W"})", "lmst_h", 5.373462986587179},
        {"sidereal_time", R"({"jd": "2460000.5", "lon": "74 deg west"})", "lmst_h", 5.373462986587179},
        {"altaz_from_hadec", R"({"H": "2 h W", "dec": "20 deg", "lat": "50 deg N"})", "alt_deg", 51.73008493129322},
        {"altaz_from_hadec", R"({"H": "2 h E", "dec": "20 deg", "lat": "50 deg"})", "alt_deg", 51.73008493129322},
    };
    for (const Case& c : cases) {
        Json r = compute(c.key, c.inputs);
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << c.inputs << " " << text(r, "message");
        EXPECT_TRUE(close(output_of(r, c.output), c.value, 1e-10)) << c.inputs << " " << output_of(r, c.output);
    }
    // East of the meridian is the negative hour angle: the star is rising, not setting.
    EXPECT_EQ(write_json(*compute("altaz_from_hadec", R"({"H": "2 h E", "dec": "20 deg", "lat": "50 deg"})").find("si")),
              write_json(*compute("altaz_from_hadec", R"({"H": "-30 deg", "dec": "20 deg", "lat": "50 deg"})").find("si")));
    expect_refused({
        {"airmass_extinction", R"({"zen": "70 deg S"})",
         "cannot read zen='70 deg S': give a number and a unit of angle (e.g. '3 rad')."},
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "-33.9 deg S"})",
         "cannot read lat='-33.9 deg S': give a number and a unit of angle (e.g. '3 rad')."},
        {"rise_set_hour_angle", R"({"dec": "20 deg", "lat": "33.9 deg E"})",
         "cannot read lat='33.9 deg E': give a number and a unit of angle (e.g. '3 rad')."},
    });

    // The question reader keeps the letter with the value, and the answer is the one
    // the compute entry gives for the signed angle.
    expect_solved({"hour angle at setting for dec = 20 deg at lat = 33.9 deg S", "rise_set_hour_angle", "lat",
                   "33.9 deg S", R"({"dec": "20 deg", "lat": "-33.9 deg"})"});
    expect_solved({"Altitude and azimuth: H = 30 deg, dec = 20 deg, lat = 52 deg S", "altaz_from_hadec", "lat",
                   "52 deg S", R"({"H": "30 deg", "dec": "20 deg", "lat": "-52 deg"})"});
    // Hours of angle keep their direction too: east of the meridian is negative.
    expect_solved({"Altitude and azimuth from the hour angle: H = 2 hours E, dec = 20 deg, lat = 50 deg",
                   "altaz_from_hadec", "H", "2 h E", R"({"H": "-30 deg", "dec": "20 deg", "lat": "50 deg"})"});
    expect_solved({"Altitude and azimuth from the hour angle: H = 2 h W, dec = 20 deg, lat = 50 deg", "altaz_from_hadec",
                   "H", "2 h W", R"({"H": "30 deg", "dec": "20 deg", "lat": "50 deg"})"});
    Json lst = ask_question(astronomy_model(), "local sidereal time at jd = 2460000.5 for lon = 74 deg W");
    EXPECT_EQ(asked_input(lst, "lon"), "74 deg W");
    EXPECT_TRUE(close(output_of(compute_reading(lst), "lmst_h"), 5.373462986587179, 1e-10));
    // After an input that takes no direction the letter is named, never dropped.
    Json zen = ask_question(astronomy_model(), "What is the airmass at a zenith angle zen = 70 deg S?");
    EXPECT_NE(text(zen, "outcome"), "SOLVED");
    EXPECT_NE(text(zen, "message").find("zen takes no direction, but 'S' is written after its value"),
              std::string::npos)
        << text(zen, "message");
}

// A power of ten is one number in questions and requests alike.
TEST(InputUnits, PowersOfTenAreOneNumber) {
    struct Case {
        const char* question;
        const char* symbol;
        const char* value;  // as the reading gives it
    } cases[] = {
        {"magnitude difference for a flux ratio of 10^4", "ratio", "10000.0"},
        {"recession velocity at z = 10^-1", "z", "0.1"},
        {"Schwarzschild radius for M = 2 x 10^30 kg", "M", "2 x 10^30 kg"},
        {"Schwarzschild radius for M = 10^6 Msun", "M", "10^6 Msun"},
        {"Schwarzschild radius for M = 2 \u00d7 10^30 kg", "M", "2 * 10^30 kg"},
    };
    for (const Case& c : cases) {
        Json r = ask_question(astronomy_model(), c.question);
        EXPECT_EQ(asked_input(r, c.symbol), c.value) << c.question << " " << write_json(r);
    }
    // A power that is no power of ten by whole exponent gives no value at all, never its 10.
    Json partial = ask_question(astronomy_model(), "magnitude difference for a flux ratio of 10^2.5");
    EXPECT_EQ(asked_input(partial, "ratio"), "<none>") << write_json(partial);
    // Nor is any other power read as its base, stated with "=" or not.
    for (const char* q : {"What is the magnitude difference for ratio = 2^10?",
                          "What is the magnitude difference for ratio = 2 ^ 10?",
                          "What is the magnitude difference for ratio = 10^2.5?",
                          "What is the magnitude difference for ratio = 2 x 10^2.5?",
                          "What is the magnitude difference for a flux ratio 2^10?",
                          "What is the mean thermal speed of protons at a temperature of nan x 10^6 K?",
                          "What is the mean thermal speed of protons at a temperature of nan x 1e6 K?"}) {
        Json r = ask_question(astronomy_model(), q);
        EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << q << " " << write_json(r);
        EXPECT_EQ(asked_input(r, "ratio"), "<none>") << q << " " << write_json(r);
        EXPECT_EQ(asked_input(r, "T"), "<none>") << q << " " << write_json(r);
    }
    Json stated = ask_question(astronomy_model(), "What is the magnitude difference for ratio = 2^10?");
    EXPECT_NE(text(stated, "message").find("ratio is written as an expression this reader does not read"),
              std::string::npos)
        << text(stated, "message");

    // 2e30 kg and 1e6 solar masses, the same in every spelling.
    for (const char* mass : {"2 x 10^30 kg", "2 \u00d7 10^30 kg", "2*10^30 kg", "2\u00b710^30 kg", "2e30 kg"}) {
        Json r = compute("schwarzschild_radius", std::string(R"({"M": ")") + mass + R"("})");
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << mass << " " << text(r, "message");
        EXPECT_EQ(si_of(r, "M"), 2e30) << mass;
    }
    EXPECT_EQ(si_of(compute("schwarzschild_radius", R"({"M": "10^6 Msun"})"), "M"), 1e6 * 1.988409870698051e30);
    EXPECT_EQ(si_of(compute("recession_velocity_from_redshift", R"({"z": "10^-1"})"), "z"), 0.1);
}

// One unit reader for requests, forms and questions: factors after blanks, superscripts,
// unit words in any case, and the unit a magnitude or a Julian date names.
TEST(InputUnits, OneUnitReaderForEveryPath) {
    struct Same {
        const char* key;
        const char* inputs;
        const char* plain;  // the same request in plain units
    } same[] = {
        {"lookback_time", R"({"z": "1", "H0": "70 km s^-1 Mpc^-1", "Om": "0.3"})", R"({"z": "1", "H0": "70", "Om": "0.3"})"},
        {"critical_density", R"({"H0": "70 km s^-1 Mpc^-1", "Om": "0.3"})", R"({"H0": "70", "Om": "0.3"})"},
        {"cosmological_distances", R"({"z": "1", "H0": "70 km s^-1 Mpc^-1", "Om": "0.3"})",
         R"({"z": "1", "H0": "70", "Om": "0.3"})"},
        {"lookback_time", R"({"z": "1", "H0": "70 km\u00b7s\u207b\u00b9\u00b7Mpc\u207b\u00b9", "Om": "0.3"})",
         R"({"z": "1", "H0": "70", "Om": "0.3"})"},
        {"gyroradius", R"({"B": "5 nT", "v_perp": "80 km s^-1"})", R"({"B": "5 nT", "v_perp": "80000 m/s"})"},
        {"angular_separation", R"({"ra1": "0 h", "dec1": "0 deg", "ra2": "6 Hours", "dec2": "0 deg"})",
         R"({"ra1": "0 deg", "dec1": "0 deg", "ra2": "90 deg", "dec2": "0 deg"})"},
        {"airmass_extinction", R"({"zen": "45 DEGREES"})", R"({"zen": "45 deg"})"},
        {"absolute_magnitude", R"({"m": "11.2 mag", "d": "100 pc"})", R"({"m": "11.2", "d": "100 pc"})"},
        {"sidereal_time", R"({"jd": "2460000.5 d", "lon": "0 deg"})", R"({"jd": "2460000.5", "lon": "0 deg"})"},
    };
    for (const Same& c : same) {
        Json r = compute(c.key, c.inputs);
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << c.inputs << " " << text(r, "message");
        Json plain = compute(c.key, c.plain);
        EXPECT_EQ(write_json(*r.find("si")), write_json(*plain.find("si"))) << c.inputs;
        EXPECT_EQ(write_json(*r.find("values")), write_json(*plain.find("values"))) << c.inputs;
    }
    // The question reader reads the same unit, however many tokens it spans.
    Json q = ask_question(astronomy_model(), "Lookback time for z = 1, H0 = 70 km s^-1 Mpc^-1, Om = 0.3");
    EXPECT_EQ(asked_input(q, "H0"), "70 km*s^-1*Mpc^-1") << write_json(q);
    EXPECT_EQ(text(q, "message").find("could not be placed"), std::string::npos) << text(q, "message");
    expect_solved({"Absolute magnitude: m = 11.2 MAG, d = 100 pc", "absolute_magnitude", "m", "11.2 mag",
                   R"({"m": "11.2", "d": "100 pc"})"});
    expect_solved({"Airmass: zen = 45 DEGREES", "airmass_extinction", "zen", "45 DEGREES", R"({"zen": "45 deg"})"});
    Json v = ask_question(astronomy_model(), "Gyroradius: B = 5 nT, v_perp = 80 km\u00b7s\u207b\u00b9, particle = proton");
    EXPECT_EQ(asked_input(v, "v_perp"), "80 km*s\u207b\u00b9") << write_json(v);
    EXPECT_EQ(si_of(compute_reading(v), "v_perp"), 80000.0);
}

// A bound written in degrees holds for the same angle in any unit.
TEST(InputUnits, BoundsHoldInEveryAngleUnit) {
    const Json degrees = compute("altaz_from_hadec", R"({"H": "0 deg", "dec": "90 deg", "lat": "40 deg"})");
    ASSERT_EQ(text(degrees, "outcome"), "SOLVED");
    for (const char* dec : {"324000000 mas", "324000 arcsec", "5400 arcmin", "0.25 rev", "90 DEG"}) {
        Json r = compute("altaz_from_hadec", std::string(R"({"H": "0 deg", "dec": ")") + dec + R"(", "lat": "40 deg"})");
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << dec << " " << text(r, "message");
        EXPECT_EQ(write_json(*r.find("values")), write_json(*degrees.find("values"))) << dec;
    }
    Json beyond = compute("altaz_from_hadec", R"({"H": "0 deg", "dec": "324000001 mas", "lat": "40 deg"})");
    EXPECT_EQ(text(beyond, "outcome"), "INVALID_INPUT");
    EXPECT_NE(text(beyond, "message").find("between -90 and 90 degrees"), std::string::npos) << text(beyond, "message");
}

// Decimal values scaled by decimal units are the doubles of the decimals (Python's float of
// the decimal product), in answers, worked forms and figure captions alike.
TEST(InputUnits, DecimalScalingCarriesNoFloatNoise) {
    EXPECT_EQ(si_of(compute("alfven_speed", R"({"B": "5 nT", "n": "5 cm^-3"})"), "n"), 5e6);
    EXPECT_EQ(si_of(compute("alfven_speed", R"({"B": "5 nT", "n": "7 cm^-3"})"), "n"), 7e6);
    EXPECT_EQ(si_of(compute("camera_pixel_scale", R"({"p": "3.76 um", "f": "1000 mm"})"), "p"), 3.76e-06);
    std::size_t forms = 0;
    for (const Json& form : astronomy_model().forms) {
        const Json* inputs = form.find("inputs");
        if (!inputs || text(form, "outcome") != "SOLVED") continue;
        ++forms;
        const std::string key = text(form, "key");
        if (key == "alfven_speed" && text(form, "q") == "Alfven speed: B = 5 nT, n = 7 cm^-3")
            EXPECT_EQ(text(*inputs, "n"), "7000000 1/m^3");
        if (key == "camera_pixel_scale" && text(*inputs, "f") == "1 m") EXPECT_EQ(text(*inputs, "p"), "3.76e-06 m");
        // The worked form's request, as the window sends it, draws captions without noise. The
        // clock stands still, so that the samples drawn do not depend on how busy the machine is.
        if (key == "alfven_speed" || key == "camera_pixel_scale") {
            const std::string request = R"({"key": ")" + key + R"(", "inputs": )" + write_json(*inputs) + "}";
            const std::string figures =
                figures_json(astronomy_model(), request, [] { return std::chrono::nanoseconds(0); });
            EXPECT_EQ(figures.find("99999999"), std::string::npos) << request;
            EXPECT_EQ(figures.find("00000001 "), std::string::npos) << request;
        }
    }
    EXPECT_GT(forms, 0u);
}

}  // namespace
}  // namespace vel::astro

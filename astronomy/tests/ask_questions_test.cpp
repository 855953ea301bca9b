// The built-in model's questions through the question reader: every documented form
// reads as itself with its recorded inputs, every test question and check of the
// content sources names its own capability, worked questions read and solve, and the
// reader's own readings solve the examples that match no documented form.
#include "ask/ask.hpp"
#include "astronomy.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

std::string text(const Json& reply, std::string_view key) {
    const Json* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string("<none>");
}

Json ask(std::string_view q) { return ask_question(astronomy_model(), q); }

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.members()) keys.push_back(k);
    return keys;
}

// "1e18 m^-3" and "1e+18 1/m^3", or "1 Rsun" and "695700000 m": the SI value of a
// number followed by a unit.
std::optional<double> si_amount(const std::string& t) {
    const std::size_t space = t.find(' ');
    if (space == std::string::npos) return std::nullopt;
    auto x = decimal_to_f64(t.substr(0, t[0] == '+' ? space - 1 : space));
    auto unit = parse_unit(t.substr(space + 1));
    if (!x || !unit) return std::nullopt;
    return *x * unit->scale + unit->offset;
}

// Two value texts state the same thing: token by token, numbers within 1e-6, or the
// same SI value of a number with its unit.
bool same_text_value(const std::string& a, const std::string& b) {
    auto sa = si_amount(a), sb = si_amount(b);
    if (sa && sb) return std::abs(*sa - *sb) <= 1e-6 * std::max({std::abs(*sa), std::abs(*sb), 1e-300});
    auto ta = tokenize_question(a), tb = tokenize_question(b);
    if (ta.size() != tb.size()) return false;
    for (std::size_t i = 0; i < ta.size(); ++i) {
        if (ta[i].kind == 1 && tb[i].kind == 1) {
            const double x = ta[i].number, y = tb[i].number;
            if (!(std::abs(x - y) <= 1e-6 * std::max({std::abs(x), std::abs(y), 1e-300}))) return false;
        } else if (ta[i].text != tb[i].text) {
            return false;
        }
    }
    return true;
}

std::string value_text(const Json& v) {
    if (v.is_string()) return v.as_string();
    return write_json(v);
}

// The reply's inputs equal the recorded ones, symbol by symbol.
::testing::AssertionResult same_inputs(const Json& reply, const Json& recorded) {
    const Json* inputs = reply.find("inputs");
    if (!inputs || !recorded.is_object()) return ::testing::AssertionFailure() << "no inputs";
    if (inputs->members().size() != recorded.members().size())
        return ::testing::AssertionFailure() << write_json(*inputs) << " vs " << write_json(recorded);
    for (const auto& [symbol, value] : recorded.members()) {
        const Json* got = inputs->find(symbol);
        if (!got || !same_text_value(value_text(*got), value_text(value)))
            return ::testing::AssertionFailure() << symbol << ": " << write_json(*inputs) << " vs " << write_json(recorded);
    }
    return ::testing::AssertionSuccess();
}

std::vector<Json> content_sources() {
    std::vector<Json> out;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(std::string(VEL_ASTRONOMY_DIR) + "/content/caps"))
        paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        auto j = parse_json(s.str());
        EXPECT_TRUE(j.has_value()) << p;
        if (j) out.push_back(std::move(*j));
    }
    return out;
}

// The reader's limits and refusals, row by row from the table that vel-probe's ask cases
// read too: a row's question (a text, or {repeat, times} for a long one), the members its
// reply holds (with "exact", the whole reply in its key order) and those it must not hold.
TEST(AskAstronomy, LimitsAndRefusals) {
    const std::string path = std::string(VEL_ASTRONOMY_DIR) + "/tests/data/ask_replies.json";
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    auto table = parse_json(s.str());
    ASSERT_TRUE(table && table->find("rows") && table->find("rows")->is_array()) << path;
    const JsonArray& rows = table->find("rows")->items();
    ASSERT_FALSE(rows.empty()) << path;
    for (const Json& row : rows) {
        const Json& question = *row.find("question");
        std::string q;
        if (question.is_string()) {
            q = question.as_string();
        } else {
            const std::string piece = question.find("repeat")->as_string();
            for (auto n = *json_number_i64(question.find("times")->number_text()); n > 0; --n) q += piece;
        }
        const std::string shown = write_json(question);
        const Json r = ask(q);
        if (const Json* want = row.find("reply")) {
            if (const Json* exact = row.find("exact"); exact && exact->as_bool()) {
                EXPECT_EQ(write_json(r), write_json(*want)) << shown;
            } else {
                for (const auto& [key, value] : want->members()) {
                    const Json* got = r.find(key);
                    EXPECT_EQ(got ? write_json(*got) : "<absent>", write_json(value)) << shown << ": " << key;
                }
            }
        }
        if (const Json* unwanted = row.find("not"))
            for (const auto& [key, value] : unwanted->members()) {
                const Json* got = r.find(key);
                EXPECT_FALSE(got && write_json(*got) == write_json(value)) << shown << ": " << key;
            }
    }
    // Invalid UTF-8 reads as U+FFFD and still gets a reply.
    EXPECT_TRUE(ask("\xff\xfe mass \xc3").find("outcome") != nullptr);
}

TEST(AskAstronomy, SolvedFormsReadAsThemselves) {
    const Model& model = astronomy_model();
    std::size_t solved = 0;
    for (const Json& form : model.forms) {
        if (text(form, "outcome") != "SOLVED") continue;
        ++solved;
        const std::string q = text(form, "q");
        Json r = ask(q);
        EXPECT_EQ(text(r, "reading"), "form") << q << " " << write_json(r);
        EXPECT_EQ(text(r, "capability"), text(form, "key")) << q;
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << q << " " << text(r, "message");
        EXPECT_TRUE(same_inputs(r, *form.find("inputs"))) << q;
        const Json* checks = form.find("checks");
        if (!checks) continue;
        for (const Json& check : checks->items()) {
            Json c = ask(text(check, "q"));
            EXPECT_EQ(text(c, "capability"), text(form, "key")) << text(check, "q") << " " << text(c, "message");
        }
    }
    EXPECT_EQ(solved, 203u);

    Json m8 = ask("What is the absolute magnitude of a star with m = 8 at 100 pc?");
    EXPECT_EQ(text(m8, "message"), "Absolute magnitude.");
    EXPECT_EQ(write_json(*m8.find("answer")->find("value")), "3.0");
}

// Every check of a documented form (the form's question with one stated value changed) is
// read as that form with the inputs its entry records: the same capability, solved, every
// input stating the same value as the entry's. A value read in the unit the question
// writes agrees with the entry's SI text ("10.622 pc" with "3.27760672706013e+17 m").
TEST(AskAstronomy, CheckQuestionsReadAsTheirEntries) {
    std::size_t checks = 0;
    for (const Json& form : astronomy_model().forms) {
        const Json* entries = form.find("checks");
        if (!entries) continue;
        for (const Json& check : entries->items()) {
            ++checks;
            const std::string q = text(check, "q");
            const Json r = ask(q);
            EXPECT_EQ(text(r, "capability"), text(form, "key")) << q << " " << text(r, "message");
            EXPECT_EQ(text(r, "outcome"), "SOLVED") << q << " " << text(r, "message");
            const Json* got = r.find("inputs");
            const Json& want = *check.find("inputs");
            ASSERT_TRUE(got && got->is_object()) << q;
            EXPECT_EQ(got->members().size(), want.members().size()) << q << " " << write_json(*got);
            for (const auto& [symbol, value] : want.members()) {
                const Json* read = got->find(symbol);
                EXPECT_TRUE(read && values_agree(*read, value, false))
                    << q << ": " << symbol << " read " << (read ? write_json(*read) : "nothing") << ", entry "
                    << write_json(value);
            }
        }
    }
    EXPECT_EQ(checks, 408u);
}

TEST(AskAstronomy, UnsolvedQuestionsNameTheirCapability) {
    std::size_t seen = 0;
    for (const Json& source : content_sources()) {
        const std::string key = text(source, "key");
        for (const Json& q : source.find("questions")->items()) {
            const std::string outcome = text(q, "outcome");
            if (outcome == "SOLVED") continue;
            ++seen;
            const std::string question = text(q, "q");
            Json r = ask(question);
            EXPECT_EQ(text(r, "capability"), key) << question << " " << write_json(r);
            EXPECT_NE(text(r, "outcome"), "SOLVED") << question;
            if (const Json* reading = q.find("reading")) {
                EXPECT_TRUE(same_inputs(r, *reading)) << question;
                EXPECT_EQ(text(r, "outcome"), outcome) << question << " " << text(r, "message");
            }
        }
    }
    EXPECT_EQ(seen, 135u);

    Json invalid = ask("Absolute magnitude: m = 6.5, d = 0 pc");
    EXPECT_EQ(text(invalid, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text(invalid, "message"), "Absolute magnitude: the distance must be a positive number.");
    Json needs = ask("Absolute magnitude: m = 6.5");
    EXPECT_EQ(text(needs, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(write_json(*needs.find("needs")), R"(["d"])");
    EXPECT_EQ(text(needs, "message"),
              "This looks like Absolute magnitude, but the question could not be read completely (this reader read no "
              "value for: d). Check the inputs and solve it from the form.");
    Json field = ask("Magnetic pressure: B = -1 T");
    EXPECT_EQ(text(field, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text(field, "message"), "Magnetic pressure: the field must be a positive number.");
    Json unit = ask("Distance conversion: d = 5");
    EXPECT_EQ(text(unit, "capability"), "distance_unit_conversion");
    EXPECT_NE(text(unit, "message").find("d needs a unit of its kind"), std::string::npos);
    EXPECT_EQ(unit.find("answer"), nullptr);
}

TEST(AskAstronomy, WorkedQuestionsReadAsTheirOwn) {
    for (const Json& source : content_sources()) {
        const Json* display = source.find("display");
        if (!display) continue;
        const std::string q = text(*display, "question");
        Json r = ask(q);
        EXPECT_EQ(text(r, "capability"), text(source, "key")) << q << " " << text(r, "message");
        EXPECT_EQ(text(r, "outcome"), "SOLVED") << q << " " << text(r, "message");
    }
}

// Questions that no documented form writes in these words are read by the reader itself;
// a documented form with other numbers (or units) is read as that form.
TEST(AskAstronomy, ReaderSolvesUndocumentedQuestions) {
    struct Case {
        const char* question;
        const char* reading;
        const char* key;
        const char* symbol;
        double value;
    } cases[] = {
        {"Distance from the distance modulus: m = 10, M = 5", "form", "distance_from_distance_modulus", "d_pc", 100.0},
        {"Angular size: D = 3474 km, d = 384400 km", "form", "angular_size", "theta_arcsec", 1864.09745007},
        {"Gyroradius: B = 5 nT, v_perp = 300 km/s, particle = proton", "form", "gyroradius", "r_L", 626381.095738},
        {"Schwarzschild radius: M = 3 Msun", "form", "schwarzschild_radius", "rs", 8859.7502283},
        {"Distance from the distance modulus for m = 10 and M = 5", "reader", "distance_from_distance_modulus", "d_pc", 100.0},
        {"Angular size for D = 3474 km and d = 384400 km", "reader", "angular_size", "theta_arcsec", 1864.09745007},
        {"Gyroradius of a proton with B = 5 nT and v_perp = 300 km/s", "reader", "gyroradius", "r_L", 626381.095738},
        {"Schwarzschild radius for M = 3 Msun", "reader", "schwarzschild_radius", "rs", 8859.7502283},
    };
    for (const Case& c : cases) {
        Json r = ask(c.question);
        EXPECT_EQ(text(r, "reading"), c.reading) << c.question;
        EXPECT_EQ(text(r, "capability"), c.key) << c.question << " " << text(r, "message");
        ASSERT_EQ(text(r, "outcome"), "SOLVED") << c.question << " " << text(r, "message");
        bool found = false;
        for (const Json& row : r.find("answer")->find("values")->items()) {
            if (row.items()[0].as_string() != c.symbol) continue;
            found = true;
            const double x = *json_number_f64(row.items()[1].number_text());
            EXPECT_NEAR(x, c.value, 1e-9 * std::abs(c.value)) << c.question;
        }
        EXPECT_TRUE(found) << c.question;
    }
}

// A reading's value with its unit in another symbol of its kind: pc as ly, au as AU, T as
// G, Msun as kg, km as m.
std::string other_unit(const std::string& value) {
    struct Swap {
        const char* from;
        double factor;
        const char* to;
    } swaps[] = {{"pc", 3.26156, "ly"}, {"au", 1.0, "AU"}, {"T", 1e4, "G"}, {"Msun", 1.98847e30, "kg"}, {"km", 1000.0, "m"}};
    const std::size_t space = value.find(' ');
    if (space == std::string::npos) return value;
    auto x = decimal_to_f64(value.substr(0, space));
    if (!x) return value;
    for (const Swap& w : swaps)
        if (value.substr(space + 1) == w.from) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6g %s", *x * w.factor, w.to);
            return buf;
        }
    return value;
}

// A question with the capability it is asked of.
struct Asked {
    std::string key;
    std::string q;
};

// Questions in no pack text: each capability's first template reading in other words,
// other orders and other units, two per capability.
std::vector<Asked> reworded_questions() {
    std::vector<Asked> out;
    for (const Json& source : content_sources()) {
        const std::string key = text(source, "key");
        const Json& reading = *source.find("templates")->items()[0].find("reading");
        std::vector<std::string> statements;
        for (const auto& [symbol, value] : reading.members()) statements.push_back(symbol + " = " + other_unit(value_text(value)));
        std::string name = text(source, "name");
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        std::string given;
        for (std::size_t i = 0; i < statements.size(); ++i)
            given += (i == 0 ? "" : i + 1 == statements.size() ? " and " : ", ") + statements[i];
        out.push_back({key, "Please calculate the " + name + " given " + given + "."});
        out.push_back({key, given + ": what is the " + name + "?"});
    }
    return out;
}

// The test questions of the content sources that are answered, in their own words.
std::vector<Asked> natural_questions() {
    std::vector<Asked> out;
    for (const Json& source : content_sources())
        for (const Json& q : source.find("questions")->items())
            if (text(q, "outcome") == "SOLVED") out.push_back({text(source, "key"), text(q, "q")});
    return out;
}

// The questions the model itself documents: each capability's worked question, every
// solved form of the pack and every check of a form (its question with one value changed).
std::vector<Asked> documented_questions() {
    std::vector<Asked> out;
    for (const Json& source : content_sources())
        if (const Json* display = source.find("display")) out.push_back({text(source, "key"), text(*display, "question")});
    for (const Json& form : astronomy_model().forms) {
        if (text(form, "outcome") != "SOLVED") continue;
        out.push_back({text(form, "key"), text(form, "q")});
        if (const Json* checks = form.find("checks"))
            for (const Json& check : checks->items()) out.push_back({text(form, "key"), text(check, "q")});
    }
    return out;
}

// Every question whose answer the reader keeps, in the table's order.
std::vector<Asked> recorded_questions() {
    std::vector<Asked> out;
    for (const auto& questions : {reworded_questions(), natural_questions(), documented_questions()})
        out.insert(out.end(), questions.begin(), questions.end());
    return out;
}

// The reader names the capability asked about for at least 90% of the reworded questions
// (97% with its alternatives) and never solves another one.
TEST(AskAstronomy, QuestionsInOtherWords) {
    std::size_t total = 0, first = 0, offered = 0, wrong_solved = 0;
    std::string misses;
    for (const Asked& asked : reworded_questions()) {
        Json r = ask(asked.q);
        ++total;
        const std::string cap = text(r, "capability");
        bool in_alternatives = false;
        if (const Json* alts = r.find("alternatives"))
            for (const Json& a : alts->items()) in_alternatives = in_alternatives || text(a, "capability") == asked.key;
        first += cap == asked.key;
        offered += cap == asked.key || in_alternatives;
        wrong_solved += text(r, "outcome") == "SOLVED" && cap != asked.key;
        if (cap != asked.key) misses += asked.q + " -> " + cap + "\n";
    }
    EXPECT_EQ(total, 134u);
    EXPECT_GE(static_cast<double>(first), 0.90 * static_cast<double>(total)) << misses;
    EXPECT_GE(static_cast<double>(offered), 0.97 * static_cast<double>(total)) << misses;
    EXPECT_EQ(wrong_solved, 0u) << misses;
}

// What the reader answered to one question: the outcome, the output it names as asked (or
// null), and for a solved one the capability, the inputs it read and the values it computed.
Json answer_record(const std::string& q) {
    Json r = ask(q);
    JsonObject record{{"q", Json::string(q)}, {"outcome", Json::string(text(r, "outcome"))}};
    const Json* target = r.find("target");
    record.emplace_back("target", target ? *target : Json());
    if (text(r, "outcome") == "SOLVED") {
        record.emplace_back("capability", Json::string(text(r, "capability")));
        record.emplace_back("inputs", *r.find("inputs"));
        record.emplace_back("values", *r.find("answer")->find("values"));
    }
    return Json::object(std::move(record));
}

// Two value rows [symbol, value, unit] hold the same values: numbers within 1e-9.
bool same_values(const Json& a, const Json& b) {
    if (!a.is_array() || !b.is_array() || a.items().size() != b.items().size()) return false;
    for (std::size_t i = 0; i < a.items().size(); ++i) {
        const JsonArray& x = a.items()[i].items();
        const JsonArray& y = b.items()[i].items();
        if (x.size() != 3 || y.size() != 3 || write_json(x[0]) != write_json(y[0]) || write_json(x[2]) != write_json(y[2]))
            return false;
        if (x[1].is_number() && y[1].is_number()) {
            const double u = *json_number_f64(x[1].number_text()), v = *json_number_f64(y[1].number_text());
            if (!(std::abs(u - v) <= 1e-9 * std::max({std::abs(u), std::abs(v), 1e-300}))) return false;
        } else if (write_json(x[1]) != write_json(y[1])) {
            return false;
        }
    }
    return true;
}

// A question whose recorded answer a change of the reader mends: what it answers now, and why.
struct Mended {
    const char* q;
    const char* outcome;
    const char* target;  // "" for none
    const char* why;
};

// The answers that the reader's mends change, each with its reason. Every other question
// of the tables answers as recorded.
const std::vector<Mended> mended_answers = {
    // The capability's whole name asks for its primary result; the question still does not
    // say which distance, so the reading stays incomplete (its doubt now names the
    // luminosity distance instead of saying that no result is named).
    {"Please calculate the cosmological distances at a redshift given z = 1, H0 = 70 and Om = 0.3.", "NEEDS_INPUT",
     "D_L_Mpc", "the whole name of the capability names its primary result"},
    {"z = 1, H0 = 70 and Om = 0.3: what is the cosmological distances at a redshift?", "NEEDS_INPUT", "D_L_Mpc",
     "the whole name of the capability names its primary result"},
    // "radius" names the stellar radius and the radius in solar radii alike; the one without
    // a word of its own that the question does not say is the radius asked for.
    {"Please calculate the radius of a star from luminosity and temperature given L = 1 Lsun and T = 5772 K.", "SOLVED",
     "R_Rsun", "the radius is the radius in solar radii, not the 'stellar' one the question does not say"},
    {"L = 1 Lsun and T = 5772 K: what is the radius of a star from luminosity and temperature?", "SOLVED", "R_Rsun",
     "the radius is the radius in solar radii, not the 'stellar' one the question does not say"},
    {"What is the radius of a white dwarf with L = 0.01 Lsun and T = 25000 K?", "SOLVED", "R_Rsun",
     "the radius is the radius in solar radii, not the 'stellar' one the question does not say"},
    // Upper and lower culmination are two results: a question that says neither names no one of
    // them, and the documented reading answers what the capability gives first, the upper one,
    // which the reply names as its target.
    {"At what altitude does Polaris, dec = 89.26 deg, culminate at latitude lat = 48.86 deg?", "SOLVED", "alt_upper_deg",
     "the question says neither upper nor lower culmination"},
    {"Culmination altitude: dec = -62.68 deg, lat = -33.87 deg", "SOLVED", "alt_upper_deg",
     "the question says neither upper nor lower culmination"},
    // One quantity in several units: the question names the unit it wants after "in".
    {"Gaia measures a parallax of 1.5 mas. What is the distance in light-years?", "SOLVED", "d_ly",
     "the question asks for the distance in light-years"},
    // A word that every result of the asked name has ("semi-major" of the one semi-major
    // axis, "angular" of both angular resolutions, "angular" of the one magnification) tells
    // none of them apart: the capability's whole name asks for its primary result.
    {"Please calculate the orbital elements from position and velocity given M = 1 Mearth, r = 6.778e+06 m and v = 8 "
     "km/s.",
     "SOLVED", "a", "no word of the semi-major axis is one the question must say"},
    {"M = 1 Mearth, r = 6.778e+06 m and v = 8 km/s: what is the orbital elements from position and velocity?", "SOLVED",
     "a", "no word of the semi-major axis is one the question must say"},
    {"Please calculate the diffraction limit of a telescope (Rayleigh criterion) given lam = 550 nm and D = 2.4 m.",
     "SOLVED", "theta_arcsec", "both angular resolutions are angular"},
    {"lam = 550 nm and D = 2.4 m: what is the diffraction limit of a telescope (Rayleigh criterion)?", "SOLVED",
     "theta_arcsec", "both angular resolutions are angular"},
    {"Please calculate the telescope magnification, exit pupil and true field given f_obj = 2000 mm, f_eye = 10 mm, D = "
     "203 mm and afov = 68 deg.",
     "SOLVED", "M", "the one magnification is the angular one"},
    {"f_obj = 2000 mm, f_eye = 10 mm, D = 203 mm and afov = 68 deg: what is the telescope magnification, exit pupil and "
     "true field?",
     "SOLVED", "M", "the one magnification is the angular one"},
    // A choice written as a statement ends at a colon as it does at a comma.
    {"B = 5 nT, v_perp = 400 km/s and particle = proton: what is the gyroradius (Larmor radius)?", "SOLVED", "r_L",
     "'particle = proton:' states the choice"},
    {"T = 1e6 K and convention = rms: what is the thermal speed of plasma particles?", "SOLVED", "v_th",
     "'convention = rms:' states the choice"},
    // The subject of the clause that asks names the result: the transit's duration is T14.
    {"How long does the transit of an Earth-sized planet last with P = 365.25 d, a = 1 au, Rs = 1 Rsun, Rp = 1 Rearth "
     "and i = 90 deg?",
     "SOLVED", "T14", "'does the transit ... last' asks the transit's own duration"},
    {"How long does the transit of an Earth-sized planet last with P = 365.25 d, a = 1 au, Rs = 1 Rsun, Rp = 1 Rearth "
     "and i = 89.95 deg?",
     "SOLVED", "T14", "'does the transit ... last' asks the transit's own duration"},
    {"How long does the transit of an Earth-sized planet last with P = 365.25 d, a = 1 au, Rs = 1 Rsun, Rp = 2 Rearth "
     "and i = 90 deg?",
     "SOLVED", "T14", "'does the transit ... last' asks the transit's own duration"},
    // "delta-v", the whole head word of the capability's name, names its one result.
    {"Please calculate the delta-v of a combined plane change given v1 = 1.6 km/s, v2 = 3.07 km/s and di = 28.5 deg.",
     "SOLVED", "dv", "'delta-v' is the head of the capability's name"},
    {"v1 = 1.6 km/s, v2 = 3.07 km/s and di = 28.5 deg: what is the delta-v of a combined plane change?", "SOLVED", "dv",
     "'delta-v' is the head of the capability's name"},
    {"Delta-v of a combined plane change: v1 = 3000 m/s, v2 = 4000 m/s, di = 90 deg", "SOLVED", "dv",
     "'delta-v' is the head of the capability's name"},
    {"Delta-v of a combined plane change: v1 = 3000 m/s, v2 = 4000 m/s, di = 0 deg", "SOLVED", "dv",
     "'delta-v' is the head of the capability's name"},
    {"Delta-v of a combined plane change: v1 = 3000 m/s, v2 = 4000 m/s, di = 180 deg", "SOLVED", "dv",
     "'delta-v' is the head of the capability's name"},
    // The species a capability is for is its particle, no word a result must hold: "how many
    // electrons are there in a Debye sphere" asks the number of particles in it.
    {"How many electrons are there in a Debye sphere of the solar wind at T = 1e5 K and n = 5 cm^-3?", "SOLVED", "N_D",
     "the species asked of is the capability's particle"},
    {"How many electrons are there in a Debye sphere of the solar wind at T = 1e5 K and n = 10 cm^-3?", "SOLVED", "N_D",
     "the species asked of is the capability's particle"},
    {"How many electrons are there in a Debye sphere of the solar wind at T = 2e5 K and n = 5 cm^-3?", "SOLVED", "N_D",
     "the species asked of is the capability's particle"},
};

// The reworded and the natural questions, the worked questions, the solved forms and their
// checks keep their recorded answers: the same outcome, the same asked output, and for a
// solved one the same capability, inputs stating the same values (in any unit) and the
// same computed values. Only the questions listed as mended answer otherwise, and they
// answer as listed. VEL_RECORD_ANSWERS=1 records the table anew, for a change of the
// reader that is reviewed in the table's difference.
TEST(AskAstronomy, QuestionTablesKeepTheirAnswers) {
    const std::string path = std::string(VEL_ASTRONOMY_DIR) + "/tests/data/reader_answers.json";
    if (std::getenv("VEL_RECORD_ANSWERS")) {
        JsonArray table;
        for (const Asked& asked : recorded_questions()) table.push_back(answer_record(asked.q));
        std::ofstream out(path);
        out << "[\n";
        for (std::size_t i = 0; i < table.size(); ++i) out << write_json(table[i]) << (i + 1 < table.size() ? ",\n" : "\n");
        out << "]\n";
        GTEST_SKIP() << "recorded " << table.size() << " answers in " << path;
    }
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    auto table = parse_json(s.str());
    ASSERT_TRUE(table && table->is_array()) << path;
    std::size_t solved = 0;
    std::set<std::string> listed;
    for (const Json& recorded : table->items()) {
        const std::string q = text(recorded, "q");
        const Json now = answer_record(q);
        solved += text(recorded, "outcome") == "SOLVED";
        const Mended* mend = nullptr;
        for (const Mended& m : mended_answers)
            if (q == m.q) mend = &m;
        const std::string target = now.find("target")->is_string() ? now.find("target")->as_string() : "";
        if (mend) {
            listed.insert(mend->q);
            EXPECT_EQ(text(now, "outcome"), mend->outcome) << q << " (" << mend->why << ")";
            EXPECT_EQ(target, mend->target) << q << " (" << mend->why << ")";
        } else {
            EXPECT_EQ(text(now, "outcome"), text(recorded, "outcome")) << q;
            EXPECT_EQ(write_json(*now.find("target")), write_json(*recorded.find("target"))) << q;
        }
        if (text(now, "outcome") != "SOLVED" || text(recorded, "outcome") != "SOLVED") continue;
        EXPECT_EQ(text(now, "capability"), text(recorded, "capability")) << q;
        EXPECT_TRUE(same_inputs(now, *recorded.find("inputs"))) << q;
        EXPECT_TRUE(same_values(*now.find("values"), *recorded.find("values")))
            << q << ": " << write_json(*now.find("values")) << " vs " << write_json(*recorded.find("values"));
    }
    // The table holds exactly the questions asked today: a question added to the content
    // (or one taken out) is recorded anew rather than passed over.
    const std::vector<Asked> asked = recorded_questions();
    ASSERT_EQ(table->items().size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(text(table->items()[i], "q"), asked[i].q);
    // A mend whose question left the table would pass unseen: every one is asked.
    for (const Mended& m : mended_answers) EXPECT_TRUE(listed.contains(m.q)) << m.q;
    EXPECT_GT(solved, 0u);
}

TEST(AskAstronomy, NegationDoubt) {
    Json r = ask("What is the absolute magnitude of a star with m = 8 at 100 pc if we don't count extinction?");
    EXPECT_NE(text(r, "message").find("the word 'dont' changes the meaning in a way this reader does not read"),
              std::string::npos)
        << write_json(r);
    EXPECT_NE(text(r, "outcome"), "SOLVED");
}

// Token soup, broken UTF-8, unclosed brackets and very long runs: every text gets a reply
// with an outcome, never a stop.
TEST(AskAstronomy, HostileTextAlwaysGetsAReply) {
    const char* pieces[] = {"what", "is", "the", "mass", "radius", "of", "m", "=", "d", "M", ":", "8", "100", "pc",
                            "km/s", "-3", "1e400", "[1, 2, 3]", "(1, 2)", "(3, 4)", "[[1,2],[3,4]]", "[1, x]", "%", "^",
                            "and", ",", "?", "don't", "x-ray", "electron", "T", "nT", "cm^-3", "Msun", "\xc2\xb0C",
                            "\xe2\x88\x925", "1.2.3", "((1, 2))", "[", "(", "\"", "'", "\xcf\x83", "\xff\xfe", "nan",
                            "inf", "v_perp", "B", "/", "*", "|", "+", "z", "H0", "Om"};
    std::mt19937 rng(7);
    std::vector<std::string> questions;
    for (int i = 0; i < 300; ++i) {
        std::string q;
        const int n = static_cast<int>(rng() % 50);
        for (int k = 0; k < n; ++k) q += std::string(pieces[rng() % std::size(pieces)]) + " ";
        questions.push_back(q);
    }
    std::string ones;
    for (int i = 0; i < 399; ++i) ones += "1 ";
    questions.push_back(ones);
    questions.push_back(std::string(1999, '['));
    std::string pairs = "(";
    for (int i = 0; i < 900; ++i) pairs += "1,";
    questions.push_back(pairs + "1)");
    for (const std::string& q : questions) {
        Json r = ask(q);
        EXPECT_NE(text(r, "outcome"), "<none>") << q;
        EXPECT_NE(text(r, "message"), "<none>") << q;
    }
}

TEST(AskAstronomy, OutcomeReplyKeyOrder) {
    EXPECT_EQ(keys_of(ask("")), (std::vector<std::string>{"outcome", "capability", "inputs", "target", "message"}));
}

}  // namespace
}  // namespace vel::astro

// A question read as a capability the user chose among its readings: the reading holds what
// the question states for that capability, and names what it could not place.
#include "ask_support.hpp"

#include <filesystem>
#include <set>

namespace vel::astro {
namespace {


std::vector<std::string> texts(const Json& reply, std::string_view key) {
    std::vector<std::string> out;
    if (const Json* v = reply.find(key); v && v->is_array())
        for (const Json& item : v->items()) out.push_back(item.is_string() ? item.as_string() : write_json(item));
    return out;
}

constexpr std::string_view calendar_question = "What calendar date corresponds to JD 2460000.75?";

TEST(AskReadAs, TheChosenCapabilityReadsTheQuestionsOwnValues) {
    // Its doubts are about the words ("corresponds" names no result of it), not the value.
    const Json r = ask_as(calendar_question, "calendar_date_from_julian_date");
    EXPECT_EQ(text(r, "capability"), "calendar_date_from_julian_date");
    EXPECT_EQ(input(r, "jd"), "2460000.75");
    EXPECT_TRUE(texts(r, "needs").empty());
    EXPECT_TRUE(texts(r, "unplaced").empty());
    // Asked so that it reads completely, it is answered: erfa.jd2cal(2460000.75, 0) is
    // 2023-02-25 and a quarter of a day.
    const Json solved = ask_as("What is the calendar date of JD 2460000.75?", "calendar_date_from_julian_date");
    ASSERT_EQ(text(solved, "outcome"), "SOLVED") << write_json(solved);
    EXPECT_EQ(output_value(solved, "year"), 2023);
    EXPECT_EQ(output_value(solved, "month"), 2);
    EXPECT_EQ(output_value(solved, "day"), 25);
    EXPECT_NEAR(output_value(solved, "hours"), 6.0, 1e-9);
    EXPECT_EQ(solved.find("unplaced"), nullptr);
}

TEST(AskReadAs, ValuesTheCapabilityCannotTakeAreNamedNotAnswered) {
    const Json r = ask_as(calendar_question, "julian_date");
    EXPECT_EQ(text(r, "capability"), "julian_date");
    EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << write_json(r);
    EXPECT_EQ(r.find("answer"), nullptr);
    const std::vector<std::string> needs = texts(r, "needs");
    for (const char* symbol : {"year", "month", "day"})
        EXPECT_NE(std::find(needs.begin(), needs.end(), symbol), needs.end()) << symbol;
    EXPECT_EQ(texts(r, "unplaced"), std::vector<std::string>{"2460000.75"});
    EXPECT_NE(text(r, "message").find("could not be placed"), std::string::npos) << text(r, "message");
}

TEST(AskReadAs, RefusalsAreTheReadersOwn) {
    const Json unknown = ask_as(calendar_question, "no_such_capability");
    EXPECT_EQ(text(unknown, "outcome"), "OUT_OF_SCOPE");
    EXPECT_TRUE(unknown.find("capability")->is_null());
    EXPECT_EQ(text(ask_as("   ", "julian_date"), "outcome"), "UNRECOGNIZED_FORMAT");
    EXPECT_EQ(text(ask_as(std::string(2001, 'x'), "julian_date"), "outcome"), "INVALID_INPUT");
    // The same doubts as any reading: a negation is not read past.
    const Json negated = ask_as("What calendar date does not correspond to JD 2460000.75?", "calendar_date_from_julian_date");
    EXPECT_EQ(text(negated, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text(negated, "message").find("the word 'not'"), std::string::npos) << text(negated, "message");
}

// A reading that stops at the form lists the numbers of the question that no input holds:
// one item per number the reader reads, as the question writes it (its thousands, its power
// of ten, its sign, its words), never one the form holds, and an empty list when the form
// holds them all. The main reading ("as" empty) and a reading as a chosen capability alike.
TEST(AskUnplaced, OneItemPerNumberAsWrittenNeverOneTheFormHolds) {
    const std::string solar_wind =
        "In the solar wind near Earth the proton temperature is about 100,000 K, the density 5 per cm^3 and the field "
        "6 nT. What is the plasma beta?";
    const std::string orbit =
        "What are the perigee and apogee speeds of a satellite in an orbit from 6700 km to 42,000 km around the Earth?";
    const std::string given = "Given: L = 3.9\u00d710^26 W, R = 7.0\u00d710^8 m. Find: T_eff.";
    struct Case {
        std::string question;
        std::string as;  // empty: the reader's own reading
        std::string capability;
        std::vector<std::string> unplaced;
    };
    const Case cases[] = {
        // "100,000" is one number, and the form holds it as T; only the density is not placed.
        {solar_wind, "", "plasma_beta", {"5"}},
        {solar_wind, "alfven_speed", "alfven_speed", {"100,000", "5"}},
        {orbit, "", "apsis_speeds", {"6700", "42,000"}},
        // The form holds both values written with a times sign and a power of ten.
        {given, "", "effective_temperature", {}},
        {given, "effective_temperature", "effective_temperature", {}},
        {given, "stellar_radius", "stellar_radius", {"7.0\u00d710^8"}},
        // Superscripts, a signed number with a Unicode minus and a number in words, as written.
        {"What is the plasma beta for T = 10\u2076 K and B = 5 nT in a loop 12,500 km long?", "alfven_speed",
         "alfven_speed", {"10\u2076", "12,500"}},
        {"A star at dec \u221230\u00b0 is seen from a site at latitude 52 N. How high does it culminate, and what is "
         "its altitude at an hour angle of \u22122 h?",
         "culmination_altitude", "culmination_altitude", {"\u22122"}},
        {"A planet orbits one hundred fifty million km from a star. What is its orbital period?", "", "orbit_from_state",
         {"one hundred fifty million"}},
        {"A planet orbits one hundred fifty million km from a star. What is its orbital period?", "time_of_flight",
         "time_of_flight", {}},
        // A number stated twice and held once is listed once; "6th" is the one not held.
        {"A pair of identical 6th-magnitude stars (6.0 each) unresolved: total magnitude?",
         "luminosity_from_bolometric_magnitude", "luminosity_from_bolometric_magnitude", {"6"}},
    };
    for (const Case& c : cases) {
        const Json r = c.as.empty() ? ask(c.question) : ask_as(c.question, c.as);
        const std::string label = c.question + (c.as.empty() ? "" : " as " + c.as) + ": " + write_json(r);
        EXPECT_EQ(text(r, "capability"), c.capability) << label;
        EXPECT_EQ(text(r, "outcome"), "NEEDS_INPUT") << label;
        const Json* listed = r.find("unplaced");
        EXPECT_TRUE(listed != nullptr && listed->is_array()) << label;
        EXPECT_EQ(texts(r, "unplaced"), c.unplaced) << label;
    }
}

// The numbers a question states, by their size (the reader keeps a sign a word gives);
// the "3" of "cm^-3" is part of a unit.
std::multiset<double> stated_numbers(std::string_view question) {
    const std::vector<QuestionToken> tokens = tokenize_question(question);
    const QuestionUnits units = question_units(tokens);
    std::multiset<double> out;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == token_number && std::isfinite(tokens[k].number) && !units.inside[k])
            out.insert(std::fabs(tokens[k].number));
    return out;
}

bool stated(const std::multiset<double>& numbers, double x) {
    for (double n : numbers)
        if (std::fabs(n - std::fabs(x)) <= 1e-12 * std::max(n, 1.0) || std::fabs(n - 100 * std::fabs(x)) <= 1e-10 * n)
            return true;
    return false;
}

// Every capability's first documented question, read as every capability of the model: the
// reading holds no number the question does not state (no value of a worked example or of
// another question), and one that stops at the form names each stated number it left out.
TEST(AskReadAs, EveryQuestionAsEveryCapabilityHoldsOnlyWhatItStates) {
    std::vector<std::string> questions;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VEL_ASTRONOMY_DIR) + "/content/caps")) {
        const Json source = content_source(entry.path().stem().string());
        const Json* qs = source.find("questions");
        if (qs && qs->is_array() && !qs->items().empty())
            if (const Json* q = qs->items()[0].find("q"); q && q->is_string()) questions.push_back(q->as_string());
    }
    ASSERT_EQ(questions.size(), astronomy_model().procedures.size());
    std::size_t unplaced_named = 0;
    for (const std::string& q : questions) {
        const std::multiset<double> numbers = stated_numbers(q);
        for (const Procedure& p : astronomy_model().procedures) {
            const Json r = ask_as(q, p.key);
            ASSERT_EQ(text(r, "capability"), p.key) << q;
            std::size_t placed_numbers = 0;
            for (const auto& [symbol, value] : r.find("inputs")->members()) {
                double x = NAN;
                if (value.is_number()) x = *json_number_f64(value.number_text());
                else if (value.is_string()) x = std::strtod(value.as_string().c_str(), nullptr);
                else continue;
                if (value.is_string() && !std::isdigit(static_cast<unsigned char>(value.as_string().front())) &&
                    value.as_string().front() != '-' && value.as_string().front() != '.')
                    continue;  // a choice or a word
                EXPECT_TRUE(stated(numbers, x)) << p.key << " " << symbol << " = " << write_json(value) << " from " << q;
                ++placed_numbers;
            }
            if (text(r, "outcome") == "NEEDS_INPUT") {
                const std::size_t unplaced = texts(r, "unplaced").size();
                EXPECT_GE(placed_numbers + unplaced, numbers.size()) << p.key << " from " << q << ": " << write_json(r);
                unplaced_named += unplaced;
            }
        }
    }
    EXPECT_GT(unplaced_named, 0u);
}

}  // namespace
}  // namespace vel::astro

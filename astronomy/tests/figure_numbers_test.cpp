// The numbers and names the figures of the built-in model write, read as a person reads
// them beside the answer card: a value is never written across a boundary it does not
// reach (a time of day of 23.99999 h is not "24", a position angle of 359.994 deg is not
// "360", a Julian date keeps to its calendar day, with every digit of its day's fraction
// that the card shows); the outputs that have such boundaries of their own, and the card's
// text of them; the user's own value is written as they
// typed it, with its unit and direction; a title is cut between words and never inside a
// note, and drops a note that counts in another unit than its axis. The reference values
// are erfa's (gmst82, pas, dtf2d, jd2cal on Debian's python3-erfa) and the compute entry's.
#include "astronomy.hpp"
#include "request_support.hpp"
#include "figures/figures.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vel::astro {
namespace {

// ---- what a person reads ------------------------------------------------------------------

struct Shown {
    std::string title, caption, svg;
    std::vector<std::string> texts;  // the title, the caption and every drawn text but the tick labels
};

std::string unescape(std::string s) {
    for (auto [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at; (at = s.find(entity)) != std::string::npos;) s.replace(at, std::string_view(entity).size(), c);
    return s;
}

using request_support::Inputs;
using request_support::request_text;

// The answer's finite numbers by symbol, from the compute entry; none when not solved.
std::optional<std::map<std::string, double>> answer_of(const std::string& request) {
    const auto reply = parse_json(compute_json(astronomy_model(), request));
    if (!reply || !reply->find("outcome") || reply->find("outcome")->as_string() != "SOLVED") return std::nullopt;
    std::map<std::string, double> values;
    if (const Json* rows = reply->find("values"))
        for (const Json& row : rows->items())
            if (row.items()[1].is_number())
                if (auto x = json_number_f64(row.items()[1].number_text())) values[row.items()[0].as_string()] = *x;
    return values;
}

// A clock that stands still: the figures' samples follow from the sample and work budgets
// alone, not from how busy the machine is when the 250 ms of sampling run.
std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

// The figures of a request, computed first on this thread as the window's worker does.
std::vector<Shown> figures_of(const std::string& request) {
    compute_json(astronomy_model(), request);
    std::vector<Shown> out;
    const auto reply = parse_json(figures_json(astronomy_model(), request, still_clock));
    if (!reply || !reply->is_array()) return out;
    static const std::regex text(R"re(<text class="([^"]*)"[^>]*>([^<]*)</text>)re");
    for (const Json& figure : reply->items()) {
        Shown f{figure.find("title")->as_string(), figure.find("caption")->as_string(), figure.find("svg")->as_string(), {}};
        f.texts = {f.title, f.caption};
        for (auto it = std::sregex_iterator(f.svg.begin(), f.svg.end(), text); it != std::sregex_iterator(); ++it)
            if ((*it)[1] != "velp-t") f.texts.push_back(unescape((*it)[2]));
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<Shown> figures_of(std::string_view key, const Inputs& inputs) { return figures_of(request_text(key, inputs)); }

// The figure whose caption holds `words`.
const Shown* captioned(const std::vector<Shown>& figures, std::string_view words) {
    for (const Shown& f : figures)
        if (f.caption.find(words) != std::string::npos) return &f;
    return nullptr;
}

// Every number written as "S = n" for the symbol S in any text of the figures.
std::vector<std::string> written(const std::vector<Shown>& figures, const std::string& symbol) {
    std::string quoted;
    for (char c : symbol) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') quoted += '\\';
        quoted += c;
    }
    const std::regex stated("(^|[^A-Za-z0-9_\\[\\]])" + quoted + R"( = (-?[0-9][0-9.]*(e[+-][0-9]+)?))");
    std::vector<std::string> out;
    for (const Shown& f : figures)
        for (const std::string& t : f.texts)
            for (auto it = std::sregex_iterator(t.begin(), t.end(), stated); it != std::sregex_iterator(); ++it)
                out.push_back((*it)[2]);
    return out;
}

// The piece between boundaries a value lies in: a calendar day of a Julian date (from x.5 to
// the next x.5), a day of a modified Julian date, else the whole number towards zero, so
// that 23.99999 h and 24 h, 359.994 deg and 360 deg, 0.9999999 and 1 lie in different
// pieces.
enum class Days { none, julian, modified };

double piece(double v, Days days) {
    switch (days) {
        case Days::julian: return std::floor(v + 0.5);
        case Days::modified: return std::floor(v);
        case Days::none: break;
    }
    return std::trunc(v);
}

// What a meaning counts: Julian dates and days from noon, modified Julian dates from midnight.
Days days_of(std::string_view meaning) {
    if (meaning.find("modified Julian") != std::string_view::npos) return Days::modified;
    if (meaning.find("Julian date") != std::string_view::npos || meaning.find("Julian day") != std::string_view::npos)
        return Days::julian;
    return Days::none;
}

// Every "S = n" the figures write lies in the piece of `value`; a plain value is held to it
// where four digits leave room for decimals (below 1000), a day count at any size.
void expect_same_pieces(const std::vector<Shown>& figures, const std::string& symbol, double value, Days days,
                        const std::string& what) {
    if (days == Days::none && !(std::fabs(value) < 1000)) return;
    for (const std::string& n : written(figures, symbol)) {
        const double shown = std::strtod(n.c_str(), nullptr);
        EXPECT_EQ(piece(shown, days), piece(value, days))
            << what << ": " << symbol << " = " << n << " is written for " << format_float(value);
    }
}

const Procedure& capability(std::string_view key) {
    const Procedure* p = find_capability(astronomy_model().procedures, key);
    if (!p) throw std::runtime_error("no capability " + std::string(key));
    return *p;
}

Days output_days(std::string_view key, const std::string& symbol) {
    for (const OutputSpec& o : capability(key).outputs)
        if (o.symbol == symbol) return days_of(o.meaning);
    return Days::none;
}

Days input_days(std::string_view key, const std::string& symbol) {
    for (const InputSpec& i : capability(key).inputs)
        if (i.symbol == symbol) return days_of(i.meaning);
    return Days::none;
}

// ---- an answer's numbers keep to their side of every boundary --------------------------

TEST(FigureNumbers, ValuesNearAWrapOrADayKeepToTheirSide) {
    constexpr double from_answer = NAN;  // the compute entry's value (the answer's own)
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        double reference;
        const char* never;  // a text once written, on the wrong side
    };
    const Case cases[] = {
        // erfa.gmst82(2460000.25, 0) = 4.290368863733811 h; less 64.355683 deg / 15.
        {"sidereal_time", {{"jd", "2460000.25"}, {"lon", "-64.355683 deg"}}, "lmst_h", 23.999989997067143, "lmst_h = 24"},
        {"sidereal_time", {{"jd", "2460001.0689919"}}, "gmst_h", 23.999990276893612, "gmst_h = 24"},
        {"sidereal_time", {{"jd", "2460001.0689919"}}, "lmst_h", 23.999990276893612, "lmst_h = 24"},
        // erfa.pas(10 deg, 0, 9.9999 deg, 1 deg) = 359.99427100385606 deg.
        {"position_angle", {{"ra1", "10 deg"}, {"dec1", "0"}, {"ra2", "9.9999 deg"}, {"dec2", "1 deg"}}, "pa_deg",
         359.99427100385606, "pa_deg = 360"},
        // erfa.jd2cal(2460676.4999999) = 2024-12-31 and 0.9999998998828232 of a day.
        {"calendar_date_from_julian_date", {{"jd", "2460676.4999999"}}, "jd", 2460676.4999999, "jd = 2460676.5"},
        // erfa.dtf2d: 2024-12-31 23:59:59.9 is MJD 60675.99999884259, a day before MJD 60676.
        {"julian_date",
         {{"year", "2024"}, {"month", "12"}, {"day", "31"}, {"hour", "23"}, {"minute", "59"}, {"second", "59.9"}},
         "MJD", 60675.99999884259, "MJD = 60676"},
        // The answer's JD is its twelve digits, 2460676.5; the figures write that value, not
        // the noon before it.
        {"julian_date",
         {{"year", "2024"}, {"month", "12"}, {"day", "31"}, {"hour", "23"}, {"minute", "59"}, {"second", "59.9"}},
         "JD", from_answer, "JD = 2460676;"},
    };
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        const auto answer = answer_of(request);
        ASSERT_TRUE(answer) << request;
        const auto figures = figures_of(request);
        ASSERT_FALSE(figures.empty()) << request;
        double reference = c.reference;
        Days days = output_days(c.key, c.symbol);
        if (std::isnan(reference)) {
            reference = answer->at(c.symbol);
        } else if (answer->count(c.symbol)) {
            EXPECT_NEAR(answer->at(c.symbol), reference, 1e-9 * std::max(1.0, std::fabs(reference))) << request;
        } else {
            days = input_days(c.key, c.symbol);
        }
        EXPECT_FALSE(written(figures, c.symbol).empty()) << request << " writes no " << c.symbol;
        expect_same_pieces(figures, c.symbol, reference, days, request);
        for (const Shown& f : figures)
            for (const std::string& t : f.texts) EXPECT_EQ((t + " ").find(std::string(c.never) + " "), std::string::npos) << t;
    }
}

// ---- the outputs with boundaries of their own, and their texts ------------------------------

// Worked out from the model's outputs: the two day counts of julian_date, and every number a
// procedure reduces into one turn. The azimuths of rising and setting, an hour angle at
// setting and a time above the horizon have ranges but do not wrap: a star rising due
// north sets at 360 deg.
TEST(AnswerTurnovers, TheOutputsWithBoundariesOfTheirOwn) {
    struct Expected {
        const char* key;
        const char* symbol;
        double every, from;
        bool wraps;
    };
    const Expected expected[] = {
        {"julian_date", "JD", 1, 0.5, false},
        {"julian_date", "MJD", 1, 0, false},
        {"calendar_date_from_julian_date", "hours", 24, 0, true},
        {"sidereal_time", "gmst_h", 24, 0, true},
        {"sidereal_time", "lmst_h", 24, 0, true},
        {"altaz_from_hadec", "az_deg", 360, 0, true},
        {"position_angle", "pa_deg", 360, 0, true},
        {"kepler_position_at_time", "mean_anomaly", 360, 0, true},
        {"kepler_position_at_time", "E", 360, 0, true},
        {"kepler_position_at_time", "nu", 360, 0, true},
    };
    std::size_t found = 0;
    for (const Procedure& p : astronomy_model().procedures)
        for (const OutputSpec& o : p.outputs) {
            const Turnover turn = output_turnover(o);
            const Expected* e = nullptr;
            for (const Expected& x : expected)
                if (p.key == x.key && o.symbol == x.symbol) e = &x;
            if (!e) {
                EXPECT_EQ(turn.every, 0.0) << p.key << " " << o.symbol;
                continue;
            }
            ++found;
            EXPECT_EQ(turn.every, e->every) << p.key << " " << o.symbol;
            EXPECT_EQ(turn.from, e->from) << p.key << " " << o.symbol;
            EXPECT_EQ(turn.wraps, e->wraps) << p.key << " " << o.symbol;
        }
    EXPECT_EQ(found, std::size(expected));
}

Inputs date_inputs(int year, int month, int day, int hour, int minute, double second) {
    return {{"year", std::to_string(year)}, {"month", std::to_string(month)}, {"day", std::to_string(day)},
            {"hour", std::to_string(hour)}, {"minute", std::to_string(minute)}, {"second", format_float(second)}};
}

// An answer kept on its side of a boundary by more than twelve digits is stated so by the
// card and the explanation (value_text with the output's turnover, or a day count's every
// digit) and by every figure; a figure writes a day count with the card's digits of its
// day's fraction, not "JD = 2460370" (the noon) for the card's 2460370.49999.
TEST(AnswerTurnovers, TheCardTheExplanationAndTheFiguresStateTheAnswer) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* symbol;
        const char* card;  // null: any text on the answer's side
    };
    const Inputs kepler = {{"M", "1 Msun"}, {"a", "1 au"}, {"e", "0.5"}, {"t", "31558196.02038121 s"}};
    const Case cases[] = {
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.5), "JD", "2460370.49999"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.5), "MJD", "60369.9999942"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.9), "JD", "2460370.499999"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.99999), "JD", "2460370.4999999995"},
        {"julian_date", date_inputs(2024, 2, 29, 23, 59, 59.9999999), "MJD", "60369.99999999999"},
        {"sidereal_time", {{"jd", "2460500.25"}, {"lon", "162.82078136920279 deg"}}, "lmst_h", "23.99999999998"},
        {"sidereal_time", {{"jd", "2460000.5"}, {"lon", "-2.6983129667257426 rad"}}, "lmst_h", "23.999999999999996"},
        {"kepler_position_at_time", kepler, "nu", nullptr},
        {"kepler_position_at_time", kepler, "E", nullptr},
        {"position_angle", {{"ra1", "0 rad"}, {"dec1", "0 rad"}, {"ra2", "-3e-13 rad"}, {"dec2", "0.1 rad"}}, "pa_deg",
         "359.9999999998"},
    };
    for (const Case& c : cases) {
        const std::string request = request_text(c.key, c.inputs);
        const auto answer = answer_of(request);
        ASSERT_TRUE(answer) << request;
        const double y = answer->at(c.symbol);
        Turnover turn;
        for (const OutputSpec& o : capability(c.key).outputs)
            if (o.symbol == c.symbol) turn = output_turnover(o);
        ASSERT_GT(turn.every, 0) << c.key << " " << c.symbol;
        const std::string card = turn.wraps ? *value_text(Json::number(y), turn) : *day_count_text(y);
        if (c.card) EXPECT_EQ(card, c.card) << request;
        EXPECT_TRUE(same_turn(std::strtod(card.c_str(), nullptr), y, turn)) << request << ": the card says " << card;
        if (turn.wraps) EXPECT_LT(std::strtod(card.c_str(), nullptr), turn.every) << request << ": " << card;

        const auto figures = figures_of(request);
        const auto texts = written(figures, c.symbol);
        // A heading leaves out what does not fit; the primary output is always written.
        if (capability(c.key).primary == c.symbol) EXPECT_FALSE(texts.empty()) << request << " writes no " << c.symbol;
        for (std::string n : texts) {
            if (n.ends_with('.')) n.pop_back();  // a sentence's full stop
            const double x = std::strtod(n.c_str(), nullptr);
            EXPECT_TRUE(same_turn(x, y, turn)) << request << ": " << c.symbol << " = " << n;
            if (turn.wraps) EXPECT_LT(x, turn.every) << request << ": " << c.symbol << " = " << n;
            else EXPECT_EQ(n, card) << request;
        }
    }
}

// ---- the user's own value, as typed -------------------------------------------------------

TEST(FigureNumbers, TheUsersValueIsWrittenAsTyped) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* swept;   // the sweep's caption names the swept symbol
        const char* marker;  // the marker's label ends so
        const char* marked;  // the caption's marker sentence begins so
    };
    const Case cases[] = {
        {"rise_set_hour_angle", {{"dec", "20 deg"}, {"lat", "33.9 deg S"}}, " as lat runs from ", " at lat = 33.9 deg S",
         "Marked: your lat = 33.9 deg S gives H_set_h = 5.056"},
        {"sidereal_time", {{"jd", "2460000.5"}, {"lon", "74 deg W"}}, " as lon runs from ", " at lon = 74 deg W",
         "Marked: your lon = 74 deg W gives lmst_h = "},
        {"sidereal_time", {{"jd", "2460001.0689919"}}, " as jd runs from ", "gmst_h = 23.99999",
         "Marked: your jd = 2460001.0689919 gives gmst_h = 23.99999."},
        {"calendar_date_from_julian_date", {{"jd", "2460676.4999999"}}, "Day of the month as jd runs from ",
         "day = 31 at jd = 2460676.4999999", "Marked: your jd = 2460676.4999999 gives day = 31."},
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.86 yr"}, {"i", "60 deg"}},
         " as i runs from ", " at i = 60 deg", "Marked: your i = 60 deg gives K = "},
        // More digits than a figure has room for: the fewest that read back, and the direction.
        {"rise_set_hour_angle", {{"dec", "20 deg"}, {"lat", "33.900000000000000000000001 deg S"}}, " as lat runs from ",
         " at lat = 33.9 deg S", "Marked: your lat = 33.9 deg S gives H_set_h = 5.056"},
    };
    for (const Case& c : cases) {
        const auto figures = figures_of(c.key, c.inputs);
        const Shown* sweep = captioned(figures, c.swept);
        ASSERT_NE(sweep, nullptr) << c.key << " " << c.swept;
        EXPECT_NE(sweep->svg.find(std::string(c.marker) + "</text>"), std::string::npos) << sweep->svg;
        EXPECT_NE(sweep->caption.find(c.marked), std::string::npos) << sweep->caption;
    }
    // The inputs sentence keeps an input's direction however many digits it was typed with.
    const auto figures = figures_of("rise_set_hour_angle", {{"dec", "20 deg"}, {"lat", "33.900000000000000000000001 deg S"}});
    ASSERT_FALSE(figures.empty());
    for (const Shown& f : figures) EXPECT_TRUE(f.caption.ends_with(" Your inputs: dec = 20 deg, lat = 33.9 deg S.")) << f.caption;
}

// ---- titles -----------------------------------------------------------------------------

// Whether every "..." of a title follows a whole word of one of the names it was cut from,
// and its parentheses close.
::testing::AssertionResult cut_between_words(const std::string& title, const std::vector<std::string>& names) {
    if (std::count(title.begin(), title.end(), '(') != std::count(title.begin(), title.end(), ')'))
        return ::testing::AssertionFailure() << "a note is cut: " << title;
    for (std::size_t dots = title.find("..."); dots != std::string::npos; dots = title.find("...", dots + 3)) {
        // The cut text runs back to the title's start or to " as ", " for ", " over ".
        std::size_t start = 0;
        for (const char* joint : {" as ", " for ", " over ", " against "}) {
            const std::size_t at = title.rfind(joint, dots);
            if (at != std::string::npos) start = std::max(start, at + std::string_view(joint).size());
        }
        const std::string head = title.substr(start, dots - start);
        bool whole = false;
        for (const std::string& name : names) {
            if (name.size() <= head.size()) continue;
            const bool same = std::equal(head.begin() + 1, head.end(), name.begin() + 1) &&
                              std::tolower(static_cast<unsigned char>(head[0])) == std::tolower(static_cast<unsigned char>(name[0]));
            whole = whole || (same && (name[head.size()] == ' ' || name[head.size()] == ','));
        }
        if (!whole) return ::testing::AssertionFailure() << "cut inside a word: " << title;
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> meanings_of(std::string_view key) {
    std::vector<std::string> names;
    for (const InputSpec& i : capability(key).inputs) names.push_back(figure_meaning(i.meaning));
    for (const OutputSpec& o : capability(key).outputs) names.push_back(o.meaning);
    return names;
}

TEST(FigureTitles, CutBetweenWordsAndNeverInsideANote) {
    struct Case {
        const char* key;
        Inputs inputs;
        const char* swept;
        const char* title;
    };
    const Case cases[] = {
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.86 yr"}, {"i", "60 deg"}},
         " as m_p runs from ", "Radial-velocity semi-amplitude of the star as mass of the planet or companion varies"},
        // Inclination counted from pi/2 is radians: over an axis in degrees the note goes.
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.86 yr"}, {"i", "60 deg"}},
         " as i runs from ", "Radial-velocity semi-amplitude of the star as orbital inclination varies"},
        {"radial_velocity_semi_amplitude", {{"M_star", "1 Msun"}, {"m_p", "1 Mjup"}, {"P", "11.86 yr"}, {"i", "1.2 rad"}},
         " as i runs from ", "Radial-velocity semi-amplitude of the star as orbital inclination (pi/2 = edge-on) varies"},
        {"schwarzschild_radius", {{"M", "10 Msun"}}, " as M runs from ",
         "Schwarzschild radius (radius of the event horizon) as the mass varies"},
        {"debye_number", {{"T", "1e4 K"}, {"n", "1e18 m^-3"}}, " as T runs from ",
         "Particles per Debye sphere as electron temperature varies"},
        {"airmass_extinction", {{"zen", "60 deg"}}, " as zen runs from ",
         "Airmass as zenith angle (90 degrees minus the altitude) varies"},
        {"airmass_extinction", {{"zen", "1 rad"}}, " as zen runs from ", "Airmass as zenith angle varies"},
    };
    for (const Case& c : cases) {
        const auto figures = figures_of(c.key, c.inputs);
        const Shown* sweep = captioned(figures, c.swept);
        ASSERT_NE(sweep, nullptr) << c.key << " " << c.swept;
        EXPECT_EQ(sweep->title, c.title);
    }

    // Every figure of every worked form: titles whole or cut after a word of a name.
    std::set<std::string> done;
    std::size_t titles = 0;
    for (const Json& form : astronomy_model().forms) {
        const Json* key = form.find("key");
        const Json* inputs = form.find("inputs");
        const Json* outcome = form.find("outcome");
        if (!key || !inputs || !outcome || outcome->as_string() != "SOLVED" || !done.insert(key->as_string()).second)
            continue;
        const std::string request = R"({"key":")" + key->as_string() + R"(","inputs":)" + write_json(*inputs) + "}";
        for (const Shown& f : figures_of(request)) {
            ++titles;
            EXPECT_TRUE(cut_between_words(f.title, meanings_of(key->as_string()))) << request;
        }
    }
    EXPECT_EQ(done.size(), 67u);
    EXPECT_GE(titles, 100u);
}

// ---- every wrap and day boundary of the model, found by bisection ------------------------

// One input of a worked form varied: its number and the unit it was written in.
struct Varied {
    Inputs inputs;
    std::size_t index = 0;
    std::string unit;
    std::string text(double x) const { return unit.empty() ? format_float(x) : format_float(x) + " " + unit; }
    std::string request(std::string_view key, double x) const {
        Inputs changed = inputs;
        changed[index].second = text(x);
        return request_text(key, changed);
    }
};

struct NearBoundary {
    std::string key;
    std::string request;
    std::string output;
    double boundary = 0;
};

// Requests whose `output` lies within 1e-6 of a whole number it jumps from or to (a wrap at
// 24 h or 360 deg, the midnight of a time of day), found between two samples of a scan of
// one input: the jump is bisected down to neighbouring doubles, then each side is followed
// back from the jump to where the output lies 5e-7 from the boundary.
class BoundaryFinder {
public:
    BoundaryFinder(std::string key, Varied varied) : key_(std::move(key)), varied_(std::move(varied)) {}

    std::optional<double> at(double x, const std::string& output) {
        const auto answer = answer_of(varied_.request(key_, x));
        if (!answer || !answer->count(output)) return std::nullopt;
        return answer->at(output);
    }

    // The jump between samples a and b, bisected: the last x on a's side and the first on
    // b's. None where the change between them shrinks as they close in: the output runs
    // there, it does not jump.
    std::optional<std::pair<double, double>> jump(double a, double ya, double b, double yb, const std::string& output) {
        const double mid = (ya + yb) / 2, step = std::fabs(yb - ya);
        const bool high_a = ya >= mid;
        for (int k = 0; k < 80; ++k) {
            const double c = a + (b - a) / 2;
            if (c == a || c == b) break;
            const auto yc = at(c, output);
            if (!yc) return std::nullopt;
            if ((*yc >= mid) == high_a) {
                a = c;
                ya = *yc;
            } else {
                b = c;
                yb = *yc;
            }
            if (std::fabs(yb - ya) < step / 4) return std::nullopt;
        }
        return std::pair(a, b);
    }

    // Between `near` (within `gap` of the boundary, or on it) and `far` (further away), a
    // value within `gap` of it on far's side.
    std::optional<double> approach(double near, double far, double boundary, double gap, const std::string& output) {
        const auto y_far = at(far, output);
        if (!y_far) return std::nullopt;
        const double side = *y_far - boundary;
        auto inside = [&](double y) { return std::fabs(y - boundary) <= gap; };
        if (inside(*y_far)) return std::nullopt;
        for (int k = 0; k < 80; ++k) {
            const double c = near + (far - near) / 2;
            if (c == near || c == far) break;
            const auto yc = at(c, output);
            if (!yc) return std::nullopt;
            (inside(*yc) ? near : far) = c;
        }
        const auto y = at(near, output);
        if (!y || !inside(*y) || (*y - boundary) * side <= 0) return std::nullopt;
        return near;
    }

    const std::string& key() const { return key_; }
    const Varied& varied() const { return varied_; }

private:
    std::string key_;
    Varied varied_;
};

std::vector<NearBoundary> near_boundaries(std::string_view key, const Json& form_inputs) {
    std::vector<NearBoundary> found;
    Inputs inputs;
    for (const auto& [symbol, value] : form_inputs.members())
        inputs.emplace_back(symbol, value.is_string() ? value.as_string() : write_json(value));
    const auto base = answer_of(request_text(key, inputs));
    if (!base) return found;
    for (std::size_t index = 0; index < inputs.size(); ++index) {
        const InputSpec* spec = nullptr;
        for (const InputSpec& i : capability(key).inputs)
            if (i.symbol == inputs[index].first) spec = &i;
        if (!spec || spec->type != "number") continue;
        const auto read = read_number_unit(inputs[index].second);
        if (!read) continue;
        BoundaryFinder finder(std::string(key), Varied{inputs, index, read->second});
        // Scans over ranges thirty times narrower each, round the form's value: an output
        // that turns over within a day of a Julian date shows its wraps only on the last.
        const double v = read->first;
        std::map<std::string, int> jumps;
        for (int level = 0; level < 5; ++level) {
            const double d = (v == 0 ? 3 : 2 * std::fabs(v)) / std::pow(30.0, level);
            constexpr int samples = 17;
            std::vector<double> xs;
            std::vector<std::optional<std::map<std::string, double>>> ys;
            for (int i = 0; i < samples; ++i) {
                xs.push_back(v - d + 2 * d * i / (samples - 1));
                ys.push_back(answer_of(finder.varied().request(key, xs.back())));
            }
            for (const auto& entry : *base) {
                const std::string& output = entry.first;
                double lo = INFINITY, hi = -INFINITY;
                for (const auto& y : ys)
                    if (y && y->count(output)) {
                        lo = std::min(lo, y->at(output));
                        hi = std::max(hi, y->at(output));
                    }
                if (!(hi > lo) || !std::isfinite(hi - lo)) continue;
                for (int i = 0; i + 1 < samples && jumps[output] < 3; ++i) {
                    if (!ys[i] || !ys[i + 1] || !ys[i]->count(output) || !ys[i + 1]->count(output)) continue;
                    const double ya = ys[i]->at(output), yb = ys[i + 1]->at(output);
                    if (std::fabs(yb - ya) < 0.4 * (hi - lo)) continue;
                    const auto edge = finder.jump(xs[i], ya, xs[i + 1], yb, output);
                    if (!edge) continue;
                    ++jumps[output];
                    const std::pair<double, double> sides[] = {{edge->first, xs[i]}, {edge->second, xs[i + 1]}};
                    for (const auto& [near, far] : sides) {
                        const auto y = finder.at(near, output);
                        if (!y) continue;
                        const double boundary = std::round(*y);
                        if (std::fabs(*y - boundary) > 1e-6) continue;
                        for (double gap : {1e-6, 5e-7}) {
                            const auto x = finder.approach(near, far, boundary, gap, output);
                            if (x) found.push_back({std::string(key), finder.varied().request(key, *x), output, boundary});
                        }
                    }
                }
            }
        }
    }
    return found;
}

TEST(FigureNumbers, NoWrittenNumberCrossesAWrapOrADayBoundary) {
    std::set<std::string> done, reached;
    std::size_t checked = 0;
    for (const Json& form : astronomy_model().forms) {
        const Json* key = form.find("key");
        const Json* inputs = form.find("inputs");
        const Json* outcome = form.find("outcome");
        if (!key || !inputs || !inputs->is_object() || !outcome || outcome->as_string() != "SOLVED") continue;
        done.insert(key->as_string());
        for (const NearBoundary& near : near_boundaries(key->as_string(), *inputs)) {
            const auto answer = answer_of(near.request);
            if (!answer) continue;
            const double y = answer->at(near.output);
            if (!(std::fabs(y - near.boundary) <= 1e-6) || y == near.boundary) continue;
            const auto figures = figures_of(near.request);
            ++checked;
            reached.insert(near.key + " " + near.output);
            // Every output the figures write, and every input they write back.
            for (const auto& [symbol, value] : *answer)
                expect_same_pieces(figures, symbol, value, output_days(near.key, symbol), near.request);
            const auto request = parse_json(near.request);
            for (const auto& [symbol, text] : request->find("inputs")->members())
                if (!answer->count(symbol))
                    if (auto read = read_number_unit(text.as_string()))
                        expect_same_pieces(figures, symbol, read->first, input_days(near.key, symbol), near.request);
        }
    }
    EXPECT_EQ(done.size(), 67u);
    // The scan reaches the outputs that wrap: times of day and sidereal times at 24 h, angles
    // at 360 deg.
    for (const char* wrapping : {"sidereal_time gmst_h", "calendar_date_from_julian_date hours", "position_angle pa_deg",
                                 "altaz_from_hadec az_deg", "kepler_position_at_time nu"})
        EXPECT_TRUE(reached.count(wrapping)) << wrapping;
    EXPECT_GE(checked, 20u);
}

}  // namespace
}  // namespace vel::astro

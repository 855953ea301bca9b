// Capability search: query reading, bonuses, ordering, snippets and the hits JSON.
#include "search/search.hpp"

#include "engine_fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace vel {
namespace {

// Takes the five fields by value and moves them in, so table rows can pass literals and
// temporaries directly. Whatever else a Procedure holds keeps its default-constructed state.
Procedure procedure(std::string key, std::string name, std::string topic, std::vector<std::string> templates,
                    std::string method) {
    Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.topic = std::move(topic);
    p.templates = std::move(templates);
    p.method = std::move(method);
    return p;
}

// Longer than the 160 characters a snippet keeps, with the 160th falling inside the run of "x", so
// a cut snippet loses " tail" and gains the ellipsis.
const std::string long_text = "Thermal speed of a very long template " + std::string(130, 'x') + " tail";  // 174 chars
// 17 characters of words plus 143 of "y" land exactly on the snippet limit, the longest text that
// must come back uncut.
const std::string text_160 = "Plasma frequency " + std::string(143, 'y');                               // 160 chars

// Built once on the first call and then shared read-only by the tests. The entries depend on each
// other: two carry the name "Escape speed" under different keys, so that only the key can separate
// them, and zeta_speed has no templates, so its snippet has to come from the method. Adding an
// entry that mentions "thermal" or "speed" would change the key lists expected below.
const Model& search_model() {
    static const Model model = [] {
        Model m;
        m.model = "search-test";
        m.procedures.push_back(procedure("thermal_speed", "Thermal speed", "plasma", {long_text}, "v = sqrt(k T / m)"));
        m.procedures.push_back(procedure("plasma_frequency", "Plasma frequency", "plasma", {text_160}, "w = sqrt(n e^2)"));
        m.procedures.push_back(procedure("escape_speed", "Escape speed", "", {"Escape: M = 1 Msun"}, "v = sqrt(2 G M / r)"));
        m.procedures.push_back(procedure("zeta_speed", "Escape speed", "", {}, "zeta"));
        m.procedures.push_back(procedure("\u00e9toile", "\u00c9toile double", "", {"\u00e9toile: \u03c3 = 1"}, "none"));
        return m;
    }();
    return model;
}

std::string search(std::string_view query, std::size_t limit = 60) { return search_capabilities(search_model(), query, limit); }

// Keys in reply order, so a comparison also checks the ranking. Each hit must have a "key",
// because the result of find is dereferenced unchecked.
std::vector<std::string> keys(const std::string& hits) {
    auto j = parse_json(hits);
    EXPECT_TRUE(j && j->is_array()) << hits;
    std::vector<std::string> out;
    if (j)
        for (const Json& hit : j->items()) out.push_back(hit.find("key")->as_string());
    return out;
}

// Returns a copy, since the parsed reply dies with this function. An empty or malformed reply is
// recorded as a failure and yields a default Json.
Json first_hit(const std::string& hits) {
    auto j = parse_json(hits);
    EXPECT_TRUE(j && j->is_array() && !j->items().empty()) << hits;
    return j && j->is_array() && !j->items().empty() ? j->items()[0] : Json();
}

// Scores are compared as printed, so two scores that differ only beyond the printed decimals count
// as equal.
std::string score_text(const std::string& hits) { return write_json(*first_hit(hits).find("score")); }

TEST(SearchCapabilities, NothingToReadGivesAnEmptyArray) {
    for (const char* query : {"", "   ", "42", "?!", "the ", "the of and ", "zzzzqqqq", "[1, 2] (3, 4)"})
        EXPECT_EQ(search(query), "[]") << query;
    // The limit of 0 empties even a query that matches; the next line shows that the same query
    // has a hit at 1.
    EXPECT_EQ(search("thermal", 0), "[]");
    EXPECT_NE(search("thermal", 1), "[]");
}

TEST(SearchCapabilities, HitObjectsInOrder) {
    const std::string hits = search("thermal speed", 2);
    // Matched against the raw text because parsing would hide the member order and the absence of
    // spaces, both of which are part of the format checked here.
    std::regex shape(R"(^\[\{"key":"thermal_speed","name":"Thermal speed","kind":"procedure","topic":"plasma","score":[0-9]+\.[0-9]{1,3},"snippet":"[^"]*"\},\{"key":"escape_speed",.*\}\]$)");
    EXPECT_TRUE(std::regex_match(hits, shape)) << hits;
    EXPECT_EQ(keys(hits).size(), 2u);
    // A limit above the number of candidates returns them all.
    auto all = keys(search("speed", 100));
    // Sorting drops the ranking, so this checks only which entries match "speed".
    std::ranges::sort(all);
    EXPECT_EQ(all, (std::vector<std::string>{"escape_speed", "thermal_speed", "zeta_speed"}));
}

TEST(SearchCapabilities, StillTypingWidensTheLastWord) {
    // "the" is a stop word; still typing it, it is a prefix of "thermal".
    EXPECT_EQ(keys(search("the")), std::vector<std::string>{"thermal_speed"});
    // The trailing space finishes the word, so it is read as the stop word and nothing is left to
    // search for.
    EXPECT_EQ(search("the "), "[]");
    // "therm" typed on: prefix weight 0.85; with a space after it, 0.7.
    EXPECT_NE(score_text(search("therm")), score_text(search("therm ")));
    // Only the first 200 characters: the space at 201 does not end the typing.
    const std::string cut = std::string(195, ' ') + "therm" + " zzz";
    // 195 spaces and 5 letters fill the 200 characters exactly, so "therm" is still the word being
    // typed and "zzz" is never seen. Leading spaces use up the allowance too.
    EXPECT_EQ(search(cut), search("therm"));
    // A word past the 200th character is not read.
    EXPECT_EQ(search(std::string(200, ' ') + "thermal"), "[]");
}

TEST(SearchCapabilities, OnlyTheFirstTwelveWordsCount) {
    std::string eleven;
    for (int k = 0; k < 11; ++k) eleven += "of ";
    // Stop words take up places although they match nothing: eleven of them leave "thermal" as
    // word twelve. One more "of" in the next check makes it word thirteen, which is ignored.
    EXPECT_EQ(keys(search(eleven + "thermal")), std::vector<std::string>{"thermal_speed"});
    EXPECT_EQ(search(eleven + "of thermal"), "[]");
    // The twelfth word, still being typed, is the last word even when a stop word.
    EXPECT_EQ(keys(search(eleven + "the")), std::vector<std::string>{"thermal_speed"});
}

TEST(SearchCapabilities, KeyAndNameBonuses) {
    // The whole query equal to the key (case ignored, spaces as "_") adds 10, else a
    // name containing the query adds 3; the pieces of "thermal_speed" score its words.
    const std::string spaced = score_text(search("Thermal Speed"));
    EXPECT_EQ(spaced, score_text(search("thermal_speed")));
    EXPECT_EQ(spaced, score_text(search("thermal speed")));
    // "escape speed" is the name of two entries; only escape_speed's key matches.
    EXPECT_EQ(keys(search("escape speed", 2)), (std::vector<std::string>{"escape_speed", "zeta_speed"}));
    Json escape = first_hit(search("escape speed", 1));
    // Copied into a Json because the parsed reply is a temporary that ends with this statement; a
    // reference into it would dangle.
    Json zeta = parse_json(search("escape speed", 2))->items()[1];
    auto value = [](const Json& hit) { return *json_number_f64(hit.find("score")->number_text()); };
    // The key bonus replaces the name bonus instead of adding to it, so the gap is 10 - 3 = 7. The
    // margin of 0.01 leaves room for both scores being rounded to three decimals.
    EXPECT_GT(value(escape) - value(zeta), 6.99);
    EXPECT_LT(value(escape) - value(zeta), 7.01);
    // Non-ASCII keys and names compare after full lower-casing.
    EXPECT_EQ(keys(search("\u00c9TOILE", 1)), std::vector<std::string>{"\u00e9toile"});
}

TEST(SearchCapabilities, Snippets) {
    const Json thermal = first_hit(search("thermal template"));
    const std::string snippet = thermal.find("snippet")->as_string();
    // The ellipsis comes on top of the 160 characters. The text is ASCII, so substr, which counts
    // bytes, cuts at the same place.
    EXPECT_EQ(snippet, long_text.substr(0, 160) + "\u2026");
    EXPECT_EQ(first_hit(search("plasma frequency")).find("snippet")->as_string(), text_160);
    // No snippet text holds a matched word: the method. Here "sqrt" is only in the method.
    EXPECT_EQ(first_hit(search("escape")).find("snippet")->as_string(), "Escape: M = 1 Msun");
    EXPECT_EQ(first_hit(search("escape speed", 2)).find("snippet")->as_string(), "Escape: M = 1 Msun");
    EXPECT_EQ(parse_json(search("escape speed", 2))->items()[1].find("snippet")->as_string(), "zeta");
    // A cut snippet never splits a character: 160 letters "é" then the ellipsis.
    Model m;
    // The template has 7 + 200 = 207 characters, but each "é" takes two bytes in UTF-8, so a limit
    // counted in bytes would give a different snippet.
    m.procedures.push_back(procedure("accent", "Accent", "", {"accent " + [] {
                                                                  std::string s;
                                                                  for (int k = 0; k < 200; ++k) s += "\u00e9";
                                                                  return s;
                                                              }()},
                                     ""));
    const std::string cut = first_hit(search_capabilities(m, "accent", 5)).find("snippet")->as_string();
    std::string expected = "accent ";
    // 160 characters less the 7 of "accent " leave 153 letters.
    for (int k = 0; k < 153; ++k) expected += "\u00e9";
    EXPECT_EQ(cut, expected + "\u2026");
}

TEST(SearchCapabilities, RelationsComeFirstAsFormulas) {
    static const Model model = test::load_fixture_model("search_pack.json");
    const Json hit = first_hit(search_capabilities(model, "kinetic energy", 5));
    EXPECT_EQ(hit.find("key")->as_string(), "kinetic_energy_relation");
    // Relations report the kind "formula", where the procedures of the shared model report
    // "procedure".
    EXPECT_EQ(hit.find("kind")->as_string(), "formula");
    EXPECT_EQ(hit.find("topic")->as_string(), "classical mechanics");
    const Json square = first_hit(search_capabilities(model, "square", 5));
    EXPECT_EQ(square.find("topic")->as_string(), "formulas");
    EXPECT_EQ(square.find("snippet")->as_string(), "A = L**2");
}

TEST(SearchCapabilities, HostileQueriesStayBoundedAndAnswerAnArray) {
    std::string huge(1 << 20, 'a');
    // Blanks at 0, 7, 14 and so on turn the megabyte into about 150,000 words of six letters, far
    // beyond both the character and the word limit.
    for (std::size_t k = 0; k < huge.size(); k += 7) huge[k] = ' ';
    // The string starting with a NUL needs its explicit length of 8, as construction from the bare
    // literal would stop at once and give an empty string. The "\xff", "\xfe" and lone "\xc3"
    // bytes are not valid UTF-8.
    const std::string hostile[] = {
        huge,
        std::string(100000, '-'),
        "thermal\xff\xfe speed\xc3",
        std::string("\0thermal", 8),
        "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q-r-s-t-u-v-w-x-y-z_aa_bb_cc_dd_ee_ff",
        std::string(300, '[') + "thermal",
        "\u0130STANBUL \u03a3\u0391\u03a3",
    };
    for (const std::string& q : hostile) {
        auto reply = parse_json(search(q, 1000000));
        // Only the form of the reply matters here, not its hits. The message shows 40 bytes of the
        // query, as some are very long.
        ASSERT_TRUE(reply && reply->is_array()) << q.substr(0, 40);
    }
    // An invalid byte after a word must not keep that word from matching.
    EXPECT_EQ(keys(search("thermal\xff")), std::vector<std::string>{"thermal_speed"});
}

TEST(SearchCapabilities, ScoresPrintWithAtMostThreeDecimals) {
    const std::regex score(R"("score":(\d+)\.(\d{1,3})[,}])");
    for (const char* q : {"thermal", "speed", "escape speed", "plasma", "therm", "frequency", "zeta"}) {
        const std::string hits = search(q);
        for (auto it = std::sregex_iterator(hits.begin(), hits.end(), score); it != std::sregex_iterator(); ++it) {
            const std::string decimals = (*it)[2];
            // A lone "0" is allowed, so "3.0" passes, while a padded "3.50" does not.
            EXPECT_TRUE(decimals == "0" || decimals.back() != '0') << hits;
        }
        // The loop sees only scores that fit the pattern. One with four decimals or no decimal
        // point would be skipped silently, so the number of matches must equal the number of hits.
        EXPECT_EQ(std::distance(std::sregex_iterator(hits.begin(), hits.end(), score), std::sregex_iterator()),
                  static_cast<std::ptrdiff_t>(keys(hits).size()))
            << hits;
    }
}

}  // namespace
}  // namespace vel

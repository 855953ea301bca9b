// Query-word expansion and capability scoring.
#include "search/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vel {
namespace {

// Lists the variants as "word:weight" in the order they are returned, so the comparisons below
// check the order as well as the weights.
std::string expanded(const std::vector<std::string>& vocabulary, std::string_view word, bool last) {
    std::string out;
    for (const QueryVariant& v : expand_query_word(vocabulary, word, last)) {
        char weight[16];
        // Two decimals hide the rounding of float weights such as 0.65f.
        std::snprintf(weight, sizeof weight, "%.2f", static_cast<double>(v.weight));
        out += (out.empty() ? "" : " ") + v.word + ":" + weight;
    }
    return out;
}

TEST(ExpandQueryWord, SameLongerAndNearWords) {
    // Kept in sorted order, like the vocabularies that the tests below sort by hand; put a new
    // word in its place.
    const std::vector<std::string> vocabulary = {"flu",     "flux",    "magnitude", "mass",  "massive", "mast",
                                                 "orbit",   "orbital", "pa",        "pc",    "pcs",     "z",
                                                 "zeta"};
    struct Case {
        const char* word;
        // True for the last word of a question: longer words then weigh 0.85 instead of 0.70, and
        // a two-letter word such as "pc" also reaches "pcs".
        bool last;
        const char* variants;
    };
    // The same word weighs 1.00, one edit 0.65 and two edits 0.50. A longer word that starts with
    // the typed one takes the prefix weight, so "magnitud" gives 0.70 although it is also one edit
    // away. Short words get less: "fle" does not find "flu", and "orbtl", two edits from "orbit",
    // finds nothing while the seven-letter "orbitla" does. A single letter matches only itself, so
    // "z" does not reach "zeta".
    const Case cases[] = {
        {"mass", false, "mass:1.00 massive:0.70 mast:0.65"},
        {"mass", true, "mass:1.00 massive:0.85 mast:0.65"},
        {"magnitud", false, "magnitude:0.70"},
        {"magnitide", false, "magnitude:0.65"},
        {"magnitde", false, "magnitude:0.65"},
        {"orbt", false, "orbit:0.65"},
        {"orbtl", false, ""},
        {"orbitl", false, "orbit:0.65 orbital:0.65"},
        {"orbitla", false, "orbit:0.50 orbital:0.50"},
        {"orbitall", false, "orbital:0.65"},
        {"pc", false, "pc:1.00"},
        {"pc", true, "pc:1.00 pcs:0.85"},
        {"pb", true, ""},
        {"flu", false, "flu:1.00 flux:0.70"},
        {"fle", true, ""},
        {"z", true, "z:1.00"},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(expanded(vocabulary, c.word, c.last), c.variants) << c.word;
    EXPECT_TRUE(expand_query_word({}, "mass", true).empty());
}

TEST(ExpandQueryWord, AtMostFortyExactFirst) {
    std::vector<std::string> vocabulary = {"star"};
    // The letter repeats after 26 words; the number behind it keeps them distinct, as in "stara0"
    // and "stara26".
    for (int k = 0; k < 50; ++k) vocabulary.push_back("star" + std::string(1, static_cast<char>('a' + k % 26)) +
                                                      std::to_string(k));
    vocabulary.push_back("stbr");  // one edit away, dropped behind the prefixes
    // The words were added out of order ("starz25" before "stara26"), so they are sorted before
    // the call.
    std::ranges::sort(vocabulary);
    auto variants = expand_query_word(vocabulary, "star", false);
    // There are 52 candidates: the word itself, 50 longer ones and "stbr". The cap leaves "star"
    // and 39 longer words.
    ASSERT_EQ(variants.size(), 40u);
    EXPECT_EQ(variants[0].word, "star");
    EXPECT_EQ(variants[0].weight, 1.0f);
    // Starting at 2 makes k - 1 the first longer word, so the alphabetical order is checked
    // without the exact match at 0.
    for (std::size_t k = 2; k < variants.size(); ++k) {
        EXPECT_EQ(variants[k].weight, 0.7f);
        EXPECT_LT(variants[k - 1].word, variants[k].word);
    }
    // Long words compare on their first 40 characters.
    const std::string long_a(45, 'a');
    // In full the two words are seven edits apart. Their first 40 letters are equal, yet the match
    // counts as near, with 0.65, and not as exact.
    auto near = expand_query_word({std::string(40, 'a') + "bbbbbbb"}, long_a, false);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].weight, 0.65f);
}

QuestionIndex tiny_index() {
    // Three entries with round idf values, so that the scores can be worked out by hand. "unknown"
    // stands in a word set but has no idf and thus is not in the vocabulary either.
    QuestionIndex index;
    auto entry = [](std::string key, std::vector<std::pair<float, WordSet>> sets) {
        CapabilityEntry e;
        e.key = std::move(key);
        e.word_sets = std::move(sets);
        return e;
    };
    index.entries.push_back(entry("combined_magnitude", {{4.0f, {"combined", "magnitude"}}, {1.0f, {"star"}}}));
    index.entries.push_back(entry("absolute_magnitude", {{4.0f, {"absolute", "magnitude"}}, {1.0f, {"star"}}}));
    index.entries.push_back(entry("distance", {{4.0f, {"distance"}}, {0.7f, {"magnitude", "unknown"}}}));
    index.idf = {{"combined", 1.5f}, {"absolute", 1.5f}, {"magnitude", 0.5f}, {"distance", 2.0f}, {"star", 0.25f}};
    // Matched to entries by position, so both lists need the same order. The number is the sum of
    // the name words' idf, for example 1.5 + 0.5 = 2 for "combined magnitude".
    index.name_words = {{{"combined", "magnitude"}, 2.0f}, {{"absolute", "magnitude"}, 2.0f}, {{"distance"}, 2.0f}};
    for (const auto& [w, idf] : index.idf) index.vocabulary.push_back(w);
    std::ranges::sort(index.vocabulary);
    return index;
}

TEST(ScoreCapabilities, BestMatchPerWordTimesIdfPlusNameBonus) {
    const QuestionIndex index = tiny_index();
    using L = std::vector<std::vector<QueryVariant>>;
    EXPECT_TRUE(score_capabilities(index, L{}).empty());
    EXPECT_TRUE(score_capabilities(index, L{{}, {}}).empty());
    EXPECT_TRUE(score_capabilities(QuestionIndex{}, L{{{"magnitude", 1.0f}}}).empty());
    // A word without idf adds nothing, so nothing is a candidate.
    EXPECT_TRUE(score_capabilities(index, L{{{"unknown", 1.0f}}}).empty());

    // "magnitude" typed exactly: 4 x 1 x 0.5 = 2 in both magnitude entries, 0.7 x 0.5 in
    // "distance"; the name bonus 4 x 0.5 / 2 = 1. Equal scores come out in key order.
    auto hits = score_capabilities(index, L{{{"magnitude", 1.0f}}});
    // The indexing below needs three hits, so the test stops if there are fewer. The entry of a
    // hit is an index into index.entries.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(index.entries[hits[0].entry].key, "absolute_magnitude");
    EXPECT_EQ(index.entries[hits[1].entry].key, "combined_magnitude");
    EXPECT_EQ(hits[0].score, 3.0f);
    EXPECT_EQ(hits[1].score, 3.0f);
    // No bonus here, since "magnitude" is not in the name "distance". The comparison is exact, so
    // the expected value is built from the same float factors.
    EXPECT_EQ(hits[2].score, 0.7f * 1.0f * 0.5f);

    // Both name words typed: bonus 4.0; a prefix-only match adds no bonus.
    auto both = score_capabilities(index, L{{{"absolute", 1.0f}}, {{"magnitude", 1.0f}}});
    EXPECT_EQ(index.entries[both[0].entry].key, "absolute_magnitude");
    // "absolute" gives 4 x 1.5 = 6 and "magnitude" 4 x 0.5 = 2. The bonus is 4 x (1.5 + 0.5) / 2 =
    // 4, which makes 12.
    EXPECT_EQ(both[0].score, 6.0f + 2.0f + 4.0f);
    auto prefix = score_capabilities(index, L{{{"magnitude", 0.85f}}});
    EXPECT_EQ(prefix[0].score, 4.0f * 0.85f * 0.5f);

    // A repeated word counts twice in the total, once in the bonus.
    auto twice = score_capabilities(index, L{{{"magnitude", 1.0f}}, {{"magnitude", 1.0f}}});
    EXPECT_EQ(twice[0].score, 2.0f + 2.0f + 1.0f);

    // The best weighted match of a list wins, not the sum of its variants.
    auto best = score_capabilities(index, L{{{"star", 1.0f}, {"magnitude", 0.65f}}});
    // "star" reaches only 1 x 1 x 0.25 = 0.25 against 4 x 0.65 x 0.5 = 1.3 for "magnitude". At
    // weight 0.65 the name word earns no bonus.
    EXPECT_EQ(best[0].score, 4.0f * 0.65f * 0.5f);
}

TEST(ScoreCapabilities, NoNameBonusWithoutNameIdf) {
    QuestionIndex index = tiny_index();
    // Index 1 is "absolute_magnitude". The bonus divides by this number, so at zero it has to be
    // left out: the score stays 4 x 1.5 = 6, where a name idf of 2 would add 3.
    index.name_words[1].name_idf = 0.0f;
    auto hits = score_capabilities(index, {{{"absolute", 1.0f}}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].score, 4.0f * 1.5f);
}

}  // namespace
}  // namespace vel

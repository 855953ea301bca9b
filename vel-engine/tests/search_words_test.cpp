// The word normaliser, stop words, content words and word sets.
#include "search/search.hpp"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(NormalizeWord, GreekLettersAndPlurals) {
    // A Greek letter is spelled out only when it is the whole word and has a known name, so a
    // doubled sigma stays. Plural endings go by spelling alone: "ies" becomes "y" in "densities"
    // but "ties" only loses its "s", and endings such as "ss", "us" and "is" stay. The result need
    // not be an English word, as "sery" and "masse" show.
    const std::pair<const char*, const char*> cases[] = {
        {"\u03c3", "sigma"}, {"\u03a3", "\u03a3"}, {"\u00b5", "mu"},   {"\u03bc", "mu"},   {"\u03c0", "pi"},
        {"\u0394", "delta"}, {"\u03b3", "\u03b3"}, {"\u03c3\u03c3", "\u03c3\u03c3"},     {"series", "sery"},
        {"species", "specy"}, {"class", "class"},  {"gas", "gas"},     {"this", "this"},   {"times", "times"},
        {"lens", "len"},     {"flux", "flux"},     {"ties", "tie"},    {"densities", "density"},
        {"bodies", "body"},  {"stars", "star"},    {"masses", "masse"}, {"mass", "mass"},  {"radius", "radius"},
        {"basis", "basis"},  {"analysis", "analysis"}, {"", ""},       {"is", "is"},
    };
    for (const auto& [word, normal] : cases) EXPECT_EQ(normalize_word(word), normal) << word;
}

TEST(StopWords, ExactBytesOnly) {
    for (const char* w : {"a", "the", "what", "what's", "whats", "answer", "result", "per", "i", "evaluate"})
        EXPECT_TRUE(is_stop_word(w)) << w;
    // Case is not folded and a typographic apostrophe is not matched, so callers have to
    // lower-case and normalise a word first.
    for (const char* w : {"The", "", "mass", "thee", "answers", "what’s"}) EXPECT_FALSE(is_stop_word(w)) << w;
}

TEST(ContentWords, TextToNormalisedWords) {
    using W = std::vector<std::string>;
    EXPECT_EQ(content_words(""), W{});
    EXPECT_EQ(content_words("what is it"), W{});
    EXPECT_EQ(content_words("Earth's radii"), (W{"earth", "radii"}));
    // A hyphenated word gives itself and then its parts, so either spelling can match.
    EXPECT_EQ(content_words("the x-ray flux"), (W{"x-ray", "x", "ray", "flux"}));
    EXPECT_EQ(content_words("what is the mass of stars"), (W{"mass", "star"}));
    EXPECT_EQ(content_words("Given 3 kg"), W{"kg"});
    EXPECT_EQ(content_words("x-ray"), (W{"x-ray", "x", "ray"}));
    // Stop words are dropped among the parts, but the joined word is not a stop word itself and
    // stays.
    EXPECT_EQ(content_words("the-of"), W{"the-of"});
    EXPECT_EQ(content_words("Earth's mass"), (W{"earth", "mass"}));
    // Repeats are kept here; a WordSet is what removes them.
    EXPECT_EQ(content_words("mass mass"), (W{"mass", "mass"}));
    // "What's" loses its apostrophe and is then the stop word "whats".
    EXPECT_EQ(content_words("What's \u03c3 [1, 2] 5 ?"), W{"sigma"});
    // A stop word normalised from a longer word ("answers" -> "answer") is dropped too.
    EXPECT_EQ(content_words("answers stars-s"), (W{"stars-", "star", "s"}));
}

TEST(WordSets, InsertKeepsOneCopy) {
    WordSet set;
    // The return value tells whether the word was new.
    EXPECT_TRUE(insert_word(set, "mass"));
    EXPECT_FALSE(insert_word(set, "mass"));
    extend_word_set(set, {"a", "mass", "b", "a"});
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(std::string_view("b")));

    std::vector<std::string> texts = {"b", "a", "B", "a", "\u00e9", "b"};
    sort_strings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "a", "b", "b", "\u00e9"}));
    dedup_strings(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "b", "\u00e9"}));
}

}  // namespace
}  // namespace vel

// The question reader's word classes, phrase readers, context scoring and pairing.
#include "ask/ask.hpp"
#include "ask_models.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vel {
namespace {

using Words = std::vector<std::string>;

// Reads from token `from` to the end of the text without the sentence cut of asking_sentence, so a
// "?" or a second sentence would be part of what phrase_words sees.
PhraseWords phrase_of(const std::string& text, std::size_t from = 0) {
    auto t = tokenize_question(text);
    return phrase_words(t, from, t.size());
}

Words asked_of(const std::string& text) { return asked_phrase(tokenize_question(text)); }

TEST(AskPhrases, HeadAndQualifier) {
    auto t = tokenize_question("How much energy is released?");
    auto [s, e] = asking_sentence(t);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, t.size() - 1);  // the "?" ends it
    // Starting at token 1 skips the asking word, and `e` keeps the "?" out. "much" adds nothing to
    // the head and "released" lands in neither part, so only "energy" is left.
    auto p = phrase_words(t, 1, e);
    EXPECT_EQ(p.head, (Words{"energy"}));
    EXPECT_TRUE(p.qualifier.empty());

    // "of" ends the head and opens the qualifier; the articles on both sides are dropped.
    auto mass = tokenize_question("What is the mass of the star?");
    auto m = phrase_words(mass, 1, asking_sentence(mass).second);
    EXPECT_EQ(m.head, (Words{"mass"}));
    EXPECT_EQ(m.qualifier, (Words{"star"}));
}

TEST(AskPhrases, AskedPhraseCases) {
    // An empty `asked` means that no phrase was found. Some results are only what the rules yield:
    // "Find the value of x" passes over "value" but keeps "of" as a word. With two questions in
    // one sentence the later one counts, so "density" is the answer and not "radius".
    struct Case {
        const char* question;
        Words asked;
    } cases[] = {
        {"Find the value of x", {"of", "x"}},
        {"What is the energy of the state n = 2?", {"n"}},
        {"Find the radius, then what is the density?", {"density"}},
        {"Is the orbit stable?", {}},
        {"3 stars have a mass", {}},
        {"Mass of the Sun", {"mass"}},
        {"What is 5 % more?", {"more"}},
        {"What's the mass?", {"mass"}},
        {"What is the escape velocity", {"escape", "velocity"}},
        {"Compute", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(asked_of(c.question), c.asked) << c.question;
}

TEST(AskPhrases, HeadStopsAtEightWords) {
    // The eighth word fills the head and the next token is "of", so the qualifier is still read.
    // With "nine" in that place, as in the second text, reading ends there and the later "of star"
    // is lost.
    auto p = phrase_of("one two three four five six seven eight of star nine");
    EXPECT_EQ(p.head.size(), 8u);
    EXPECT_EQ(p.qualifier, (Words{"star", "nine"}));
    auto q = phrase_of("one two three four five six seven eight nine of star");
    EXPECT_EQ(q.head.size(), 8u);
    EXPECT_TRUE(q.qualifier.empty());  // the token after the 8th word is no lead word
}

TEST(AskWords, PiecesAndTextWords) {
    // An apostrophe is removed and its word stays whole ("dont"), a hyphen splits a word in two,
    // and the number 5 gives no piece.
    EXPECT_EQ(word_pieces(tokenize_question("Don't use counter-clockwise 5 x")),
              (Words{"dont", "use", "counter", "clockwise", "x"}));
    EXPECT_EQ(text_words("Main-Sequence_Star"), (Words{"main", "sequence", "star"}));
    // Two adjacent hyphens make three parts, so the gap between them counts as a part. The next
    // check shows that parts are also brought to the singular: "rays" becomes "ray".
    EXPECT_EQ(hyphen_parts("a--b").size(), 3u);
    EXPECT_EQ(hyphen_parts("x-rays"), (Words{"x", "ray"}));
}

TEST(AskWords, Tables) {
    EXPECT_TRUE(is_asking_word("determine"));
    EXPECT_TRUE(is_asking_word("what's"));
    EXPECT_TRUE(is_check_word("three"));
    EXPECT_TRUE(is_clause_word("through"));
    EXPECT_TRUE(is_data_noun("measurement"));
    EXPECT_FALSE(is_data_noun("sery"));
    EXPECT_TRUE(is_negation_word("counterclockwise"));
    EXPECT_TRUE(is_operator_word("combined"));
}

TEST(AskWords, DistinctiveWords) {
    // The first three words are passed over even with nothing excluded. Excluding "schwarzschild"
    // moves the answer on to "radius", and a list with no distinctive word gives an empty result.
    Words w{"pc", "dataset", "the", "schwarzschild", "radius"};
    EXPECT_EQ(first_distinctive_word(w, WordSet{}), "schwarzschild");
    WordSet excluded;
    insert_word(excluded, "schwarzschild");
    EXPECT_EQ(first_distinctive_word(w, excluded), "radius");
    EXPECT_FALSE(first_distinctive_word(Words{"pc", "the"}, WordSet{}));

    WordSet set = distinctive_word_set("Photon sphere radius of an x-ray data set");
    EXPECT_TRUE(set.contains("photon"));
    EXPECT_TRUE(set.contains("radius"));
    EXPECT_FALSE(set.contains("x-ray"));
    EXPECT_FALSE(set.contains("data"));
    // "values" adds nothing and "stars" is stored as "star", hence a size of one after two calls.
    WordSet added;
    add_distinctive_word(added, "values");
    add_distinctive_word(added, "stars");
    EXPECT_EQ(added.size(), 1u);
    EXPECT_TRUE(added.contains("star"));
}

TEST(AskContext, WordsAroundWalkRules) {
    // The number is token 5, and the last argument says that one token after it, "km", belongs to
    // the quantity, so the walk to the right starts at "wide". Words before the number come first
    // in the result, the nearest first, and weights fall with distance on each side.
    auto t = tokenize_question("radius of the star = 5 km wide today");
    auto w = words_around(t, 5, 1);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].word, "star");
    EXPECT_FLOAT_EQ(w[0].weight, 1.0f);
    EXPECT_EQ(w[1].word, "radius");
    EXPECT_FLOAT_EQ(w[1].weight, 0.8f);  // "the" and "of" were taken and gave nothing
    EXPECT_EQ(w[2].word, "wide");
    EXPECT_FLOAT_EQ(w[2].weight, 1.5f);
    EXPECT_EQ(w[3].word, "today");
    EXPECT_FLOAT_EQ(w[3].weight, 0.5f);

    // "and" ends the walk to the left before it reaches "mass", and nothing follows the unit. In
    // the next text the comma and bracket keep "mass" out as well.
    auto stop = tokenize_question("the mass and 5 kg");
    EXPECT_TRUE(words_around(stop, 3, 1).empty());
    auto comma = tokenize_question("mass, (5");
    EXPECT_TRUE(words_around(comma, 3, 0).empty());
    auto hyphen = tokenize_question("x-ray 5");
    auto xr = words_around(hyphen, 1, 0);
    ASSERT_EQ(xr.size(), 2u);
    EXPECT_EQ(xr[0].word, "x");
    EXPECT_EQ(xr[1].word, "ray");
}

TEST(AskContext, ContextScore) {
    WordSet set;
    insert_word(set, "mass");
    insert_word(set, "star");
    WordWeights weights{{"mass", 0.2f}, {"star", 2.0f}};
    // The second "mass" weighs more, yet the first one is the one that counts. "other" and "x" add
    // nothing because they are not in the set, so the sum is 0.5 + 1.6 = 2.1.
    std::vector<WeightedWord> words{{"mass", 1.0f}, {"mass", 1.5f}, {"star", 0.8f}, {"other", 1.0f}, {"x", 1.0f}};
    // mass counts once at 1.0 x 0.5 (floor), star 0.8 x 2.0.
    EXPECT_FLOAT_EQ(context_score(words, set, weights), 0.5f + 1.6f);
    insert_word(set, "x");
    EXPECT_FLOAT_EQ(context_score(words, set, weights), 0.5f + 1.6f + 1.0f);  // no weight: 1.0
    EXPECT_EQ(context_score({}, set, weights), 0.0f);
    EXPECT_EQ(context_score(words, WordSet{}, weights), 0.0f);
}

TEST(AskContext, AssignByMargin) {
    // Pairs are (row, column) and come strongest first: 3.0 at (1, 1) is well over 1.5 times its
    // rivals of 1.0, then 2.0 at (0, 0) follows.
    auto a = assign_by_margin({{2.0f, 1.0f}, {1.0f, 3.0f}}, 1.5f);
    ASSERT_EQ(a.pairs.size(), 2u);
    EXPECT_EQ(a.pairs[0], (std::pair<std::size_t, std::size_t>{1, 1}));
    EXPECT_EQ(a.pairs[1], (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_TRUE(a.open_rows.empty());

    // The margin is a factor on the rival's score. Here 1.0 would have to reach 1.25 x 1.0, so the
    // row and both columns stay open.
    auto tie = assign_by_margin({{1.0f, 1.0f}}, 1.25f);
    EXPECT_TRUE(tie.pairs.empty());
    EXPECT_EQ(tie.open_rows, (std::vector<std::size_t>{0}));
    EXPECT_EQ(tie.open_columns, (std::vector<std::size_t>{0, 1}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto none = assign_by_margin({{0.0f, nan}, {nan, 0.0f}}, 1.5f);
    EXPECT_TRUE(none.pairs.empty());
    EXPECT_EQ(none.open_rows.size(), 2u);

    // A NaN rival is ignored; equal scores pair (no strict loss).
    auto rival = assign_by_margin({{2.0f, nan}, {1.0f, 0.0f}}, 2.0f);
    // In row 0 the score 2.0 just meets 2.0 x 1.0, its rival in the same column. Row 1 is then
    // left with 0.0, and a zero score does not pair.
    ASSERT_EQ(rival.pairs.size(), 1u);
    EXPECT_EQ(rival.open_rows, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(assign_by_margin({}, 1.5f).pairs.empty());
}

TEST(AskContext, InputsAndWordSets) {
    InputSpec in = test::input("v_Perp", "speed", "perpendicular speeds", "");
    WordSet s = input_word_set(in);
    EXPECT_TRUE(s.contains("perpendicular"));
    EXPECT_TRUE(s.contains("speed"));
    EXPECT_TRUE(s.contains("v"));
    EXPECT_TRUE(s.contains("perp"));

    std::vector<InputSpec> inputs{test::input("a", "", "", ""), test::input("b", "", "", "integer"),
                                  test::input("c", "", "", "choice"), test::input("d", "", "", "vector"),
                                  test::input("e", "", "", "number")};
    // "e" is already placed, so it is no longer open. The two open number inputs are "a" and "b",
    // which shows that an empty type counts as a number.
    PlacedValues placed{{"e", InputValue::floating(1.0)}};
    EXPECT_EQ(open_number_inputs(inputs, placed).size(), 2u);
    EXPECT_EQ(open_choice_inputs(inputs, placed).size(), 1u);
    EXPECT_EQ(open_list_inputs(inputs, placed).size(), 1u);

    std::string z = "Z", a = "a", ab = "ab", abc = "abc";
    // The list holds pointers, so sorting moves only these and the strings must outlive it. Upper
    // case "Z" comes before "a", and a shorter slot before a longer one that starts with it.
    std::vector<const std::string*> refs{&abc, &a, &z, &ab};
    sort_slot_refs(refs);
    EXPECT_EQ(*refs[0], "Z");
    EXPECT_EQ(*refs[1], "a");
    EXPECT_EQ(*refs[2], "ab");
    EXPECT_EQ(*refs[3], "abc");

    // The repeated "a" is one entry in the set, and only "b" is on both sides.
    EXPECT_EQ(shared_word_count(word_set_of({"a", "b", "a"}), word_set_of({"b", "c"})), 1u);
    EXPECT_EQ(shared_word_count(word_set_of({"a"}), WordSet{}), 0u);
}

}  // namespace
}  // namespace vel

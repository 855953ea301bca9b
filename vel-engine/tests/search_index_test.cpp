// The shared question index of a model and its process-wide cache.
#include "search/search.hpp"

#include "engine_fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace vel {
namespace {

std::vector<std::string> sorted(const WordSet& set) {
    std::vector<std::string> words(set.begin(), set.end());
    std::ranges::sort(words);
    return words;
}

std::vector<float> weights(const CapabilityEntry& e) {
    std::vector<float> out;
    for (const auto& [w, set] : e.word_sets) out.push_back(w);
    return out;
}

class SearchIndex : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!model_) model_ = &kept(test::load_fixture_model("search_pack.json"));
    }
    static const Model& model() { return *model_; }
    // A model that lives as long as the process: the cache keys its records by the model's
    // address, so no model it has seen may be freed. A test that changes or counts models
    // takes new ones on every run, so a repeated run (--gtest_repeat) starts from models
    // the cache has not seen, as the first did.
    static Model& kept(Model m) {
        static std::deque<Model> models;  // adding never moves the models already kept
        return models.emplace_back(std::move(m));
    }
    static inline const Model* model_ = nullptr;
};

TEST_F(SearchIndex, EntriesRelationsFirstWithTheirWordSets) {
    const QuestionIndex index = build_question_index(model());
    ASSERT_EQ(index.entries.size(), 5u);
    const char* keys[] = {"kinetic_energy_relation", "square_area", "orbital_period", "mass_from_orbit", "noop"};
    const char* topics[] = {"classical mechanics", "formulas", "orbits and gravity", "other", "misc"};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(index.entries[k].key, keys[k]);
        EXPECT_EQ(index.entries[k].topic, topics[k]);
        EXPECT_EQ(index.entries[k].kind, k < 2 ? "formula" : "procedure");
    }
    EXPECT_EQ(weights(index.entries[0]), (std::vector<float>{4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f}));
    EXPECT_EQ(weights(index.entries[2]), (std::vector<float>{4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f}));

    const CapabilityEntry& relation = index.entries[0];
    using W = std::vector<std::string>;
    EXPECT_EQ(sorted(relation.word_sets[1].second), (W{"energy", "kinetic", "relation"}));
    EXPECT_EQ(sorted(relation.word_sets[2].second), (W{"classical", "mechanic"}));
    // "kinetic energy" + "energy", "mass of the body" + "mass", and only the kind of v.
    EXPECT_EQ(sorted(relation.word_sets[3].second), (W{"body", "energy", "kinetic", "mass", "speed"}));
    EXPECT_EQ(sorted(relation.word_sets[5].second), (W{"non", "non-relativistic", "relativistic", "speed"}));
    EXPECT_EQ(relation.snippet_texts,
              (W{"A 3 kg object moves at 4 m/s. What is its kinetic energy?", "E = m v**2 / 2"}));
    EXPECT_EQ(relation.default_snippet, "E = m v**2 / 2");

    const CapabilityEntry& period = index.entries[2];
    EXPECT_EQ(sorted(period.word_sets[1].second), (W{"orbital", "period"}));
    EXPECT_EQ(sorted(period.word_sets[2].second), W{"kepler"});
    EXPECT_EQ(sorted(period.word_sets[4].second),
              (W{"axis", "central", "major", "mass", "number", "orbit", "period", "semi", "semi-major"}));
    EXPECT_EQ(period.snippet_texts, (W{"Orbital period: a = 1 au, M = 1 Msun", "How long is the year of a planet at 5 au?",
                                       "P = 2 pi sqrt(a^3 / (G M))"}));
    ASSERT_EQ(period.snippet_words.size(), 3u);
    EXPECT_EQ(period.snippet_words[0], (W{"au", "m", "msun", "orbital", "period"}));
    // Empty sets stay in place: the orbit mass has no keywords, noop no name or inputs.
    EXPECT_TRUE(index.entries[3].word_sets[2].second.empty());
    EXPECT_TRUE(index.entries[4].word_sets[0].second.empty());
}

TEST_F(SearchIndex, VocabularyIdfAndNameWords) {
    const QuestionIndex index = build_question_index(model());
    EXPECT_TRUE(std::ranges::is_sorted(index.vocabulary));
    EXPECT_EQ(std::ranges::adjacent_find(index.vocabulary), index.vocabulary.end());
    WordSet all;
    for (const auto& e : index.entries)
        for (const auto& [w, set] : e.word_sets) all.insert(set.begin(), set.end());
    EXPECT_EQ(index.vocabulary.size(), all.size());
    EXPECT_EQ(index.idf.size(), all.size());

    // N = 5. "kepler" is in one entry, "mass" in three (the kinetic relation and both
    // orbit procedures), "semi" in the two orbit procedures.
    EXPECT_EQ(index.idf.at("kepler"), static_cast<float>(std::log(6.0)));
    EXPECT_EQ(index.idf.at("mass"), static_cast<float>(std::log(static_cast<double>(5.0f / 3.0f + 1.0f))));
    EXPECT_EQ(index.idf.at("semi"), static_cast<float>(std::log(3.5)));

    ASSERT_EQ(index.name_words.size(), 5u);
    EXPECT_EQ(index.name_words[2].words, (std::vector<std::string>{"orbital", "period"}));
    EXPECT_EQ(index.name_words[2].name_idf, index.idf.at("orbital") + index.idf.at("period"));
    EXPECT_TRUE(index.name_words[4].words.empty());
    EXPECT_EQ(index.name_words[4].name_idf, 0.0f);

    const std::vector<std::string> symbols = sorted(index.input_symbols);
    EXPECT_EQ(symbols, (std::vector<std::string>{"a", "e", "l", "m", "n", "v"}));
    // The unreadable form ("q" not a text) is left out; the others keep their order.
    ASSERT_EQ(index.documented_questions.size(), 3u);
    EXPECT_EQ(index.documented_questions[0].key, "orbital_period");
    EXPECT_EQ(index.documented_questions[1].outcome, "NEEDS_INPUT");
    EXPECT_EQ(index.documented_questions[2].target, "E");
}

TEST(SearchIndexWords, AWordInEveryEntryHasIdfLn2) {
    Model m;
    for (const char* key : {"mass_one", "mass_two", "mass_three"}) {
        Procedure p;
        p.key = key;
        p.name = "Mass";
        m.procedures.push_back(p);
    }
    const QuestionIndex index = build_question_index(m);
    EXPECT_EQ(index.idf.at("mass"), static_cast<float>(std::log(2.0)));
    EXPECT_EQ(index.idf.at("two"), static_cast<float>(std::log(4.0)));
    EXPECT_EQ(build_question_index(Model{}).entries.size(), 0u);
    EXPECT_TRUE(build_question_index(Model{}).vocabulary.empty());
}

TEST_F(SearchIndex, InputSignatures) {
    const QuestionIndex index = build_question_index(model());
    using S = InputSignature;
    using K = std::vector<std::string>;
    const S required = {{"number", "length"}, {"number", "mass"}};
    EXPECT_EQ(index.input_signatures.at(required), (K{"orbital_period", "mass_from_orbit"}));
    EXPECT_EQ(index.input_signatures.at(S{{"integer", "number"}, {"number", "length"}, {"number", "mass"}, {"*", "all"}}),
              K{"orbital_period"});
    EXPECT_EQ(index.input_signatures.at(S{{"number", "length"}, {"number", "mass"}, {"*", "all"}}), K{"mass_from_orbit"});
    EXPECT_EQ(index.input_signatures.at(S{}), K{"noop"});
    EXPECT_EQ(index.input_signatures.at(S{{"*", "all"}}), K{"noop"});
    EXPECT_EQ(index.input_signatures.size(), 5u);

    std::vector<InputSpec> inputs(3);
    inputs[0] = {.symbol = "x", .kind = "number", .type = "number", .required = true};
    inputs[1] = {.symbol = "y", .kind = "length", .type = "", .required = true};
    inputs[2] = {.symbol = "z", .kind = "number", .type = "number", .required = false};
    EXPECT_EQ(input_kind_pairs(inputs, true), (S{{"number", "length"}, {"number", "number"}}));
    EXPECT_EQ(input_kind_pairs(inputs, false), (S{{"number", "length"}, {"number", "number"}, {"number", "number"}}));
}

TEST_F(SearchIndex, CacheHandsOutOneIndexPerModel) {
    auto first = question_index(model());
    auto second = question_index(model());
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->entries.size(), 5u);

    // Another model record with the same content is another model.
    const Model& copy = kept(model());
    auto other = question_index(copy);
    EXPECT_NE(other.get(), first.get());
    EXPECT_EQ(question_index(copy).get(), other.get());

    // A changed model at the same address (a new fingerprint) gets a new index.
    Model& changing = kept(model());
    auto before = question_index(changing);
    changing.procedures.pop_back();
    auto after = question_index(changing);
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(after->entries.size(), 4u);
    EXPECT_EQ(before->entries.size(), 5u);  // a handed-out index never changes
}

TEST_F(SearchIndex, CacheKeepsTheNewest64) {
    std::vector<const Model*> models;
    for (std::size_t k = 0; k < 65; ++k) {
        Model m;
        m.model = "m" + std::to_string(k);
        models.push_back(&kept(std::move(m)));
    }
    auto oldest = question_index(*models[0]);
    for (std::size_t k = 1; k < models.size(); ++k) question_index(*models[k]);
    // 64 newer records pushed the first out; the caller's reference still holds it.
    auto rebuilt = question_index(*models[0]);
    EXPECT_NE(rebuilt.get(), oldest.get());
    EXPECT_TRUE(oldest->entries.empty());
    EXPECT_TRUE(oldest->vocabulary.empty());
    EXPECT_EQ(question_index(*models[64]).get(), question_index(*models[64]).get());
}

}  // namespace
}  // namespace vel

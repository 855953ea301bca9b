// Capability search and the question index over the built-in model.
#include "astronomy.hpp"
#include "search/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace vel::astro {
namespace {

// Checks capability search and the question index over the built-in model, from the JSON reply
// down to word expansion, scoring and the reading of documented questions. The reply tests send a
// query through search_capabilities, parse the text and compare keys, scores or whole arrays; a
// reply that does not parse is recorded as a failure and stands as an empty array. The other tests
// take the index from question_index and call expansion and scoring on it directly, or run the
// model's forms through the question reader. The expected counts are tied to the model's content,
// so adding a procedure or a form means updating them.
Json hits(std::string_view query, std::size_t limit) {
    auto reply = parse_json(search_capabilities(astronomy_model(), query, limit));
    EXPECT_TRUE(reply && reply->is_array()) << query;
    return reply ? *reply : Json::array();
}

std::vector<std::string> keys(std::string_view query, std::size_t limit) {
    std::vector<std::string> out;
    // The reply needs a name: until C++23, a temporary inside the range expression is destroyed
    // before the loop body runs, and references into it would dangle.
    const Json found = hits(query, limit);
    for (const Json& hit : found.items()) out.push_back(hit.find("key")->as_string());
    return out;
}

// Scores are compared as the reply's own text, so a tie means the same written digits and the
// decimals can be counted without a conversion to double.
std::string score_of(const Json& hit) { return hit.find("score")->number_text(); }

TEST(SearchModel, IndexCountsComeFromThePack) {
    const Model& model = astronomy_model();
    auto index = question_index(model);
    // Fatal on a mismatch, because the checks below read entries by position.
    ASSERT_EQ(index->entries.size(), model.procedures.size());
    EXPECT_EQ(index->entries.size(), 67u);
    for (const CapabilityEntry& e : index->entries) {
        // Sets 1, 2 and 3 are read by index, so a wrong count has to stop the test first.
        ASSERT_EQ(e.word_sets.size(), 7u) << e.key;
        EXPECT_EQ(e.word_sets[2].first, 3.0f);
        EXPECT_TRUE(e.word_sets[2].second.empty()) << e.key;  // no procedure has keywords
        EXPECT_EQ(e.kind, "procedure");
    }
    EXPECT_EQ(model.forms.size(), 338u);
    // Each comparison adds 0 or 1. The four expected tallies, 203 + 67 + 67 + 1, come to the full
    // 338, so no question can have a fifth outcome unnoticed.
    std::size_t solved = 0, invalid = 0, needs = 0, unrecognised = 0;
    for (const DocumentedQuestion& q : index->documented_questions) {
        solved += q.outcome == "SOLVED";
        invalid += q.outcome == "INVALID_INPUT";
        needs += q.outcome == "NEEDS_INPUT";
        unrecognised += q.outcome == "UNRECOGNIZED_FORMAT";
    }
    EXPECT_EQ(index->documented_questions.size(), 338u);
    EXPECT_EQ(solved, 203u);
    EXPECT_EQ(invalid, 67u);
    EXPECT_EQ(needs, 67u);
    EXPECT_EQ(unrecognised, 1u);

    // The key words and topic words of absolute_magnitude are in their own sets.
    const CapabilityEntry& absolute = index->entries[0];
    EXPECT_EQ(absolute.key, "absolute_magnitude");
    EXPECT_TRUE(absolute.word_sets[1].second.contains(std::string_view("absolute")));
    EXPECT_TRUE(absolute.word_sets[1].second.contains(std::string_view("magnitude")));
    EXPECT_TRUE(absolute.word_sets[3].second.contains(std::string_view("distance")));
    EXPECT_EQ(index->name_words[0].words, (std::vector<std::string>{"absolute", "magnitude"}));
    // Document frequencies counted by hand over the 67 procedures' names, keys, topics, input
    // and output meanings, templates, questions and methods, a plural with its singular:
    // idf = ln(1 + 67/df), written out.
    struct Counted {
        const char* word;
        // The number of entries whose words include this one, which must also be the length of the
        // word's posting list.
        std::size_t df;
        // Nine significant digits are enough to pick out a single float, which is why the
        // comparison below can be exact. For "absolute", 1 + 67/5 = 14.4 and ln 14.4 = 2.66722822.
        float idf;
    } counted[] = {
        {"resolution", 1, 4.21950769f},  // rayleigh_resolution alone
        {"energy", 2, 3.54095936f},      // magnetic_pressure, orbit_from_state
        {"frequency", 4, 2.87638545f},   // gyro-, plasma, lower and upper hybrid frequency
        {"absolute", 5, 2.66722822f},
        {"hubble", 7, 2.35815501f},
        {"redshift", 9, 2.13350868f},
        {"magnitude", 16, 1.64625192f},  // "magnitudes" in the distances topic and units
        {"distance", 18, 1.55227947f},
    };
    for (const Counted& c : counted) {
        EXPECT_EQ(index->idf.at(c.word), c.idf) << c.word;
        const auto posting = index->postings.find(c.word);
        // Stops before the end iterator would be dereferenced.
        ASSERT_NE(posting, index->postings.end()) << c.word;
        // Ties the two structures together: the idf was worked out from df, and the posting list
        // must hold that same number of entries.
        EXPECT_EQ(posting->second.entries.size(), c.df) << c.word;
    }
    // The name's words' idfs summed: ln 14.4 + ln 5.1875.
    EXPECT_FLOAT_EQ(index->name_words[0].name_idf, 4.3134799f);
    // No word is rarer than in one entry, none commoner than in all of them.
    float lowest = 100.0f, highest = 0.0f;
    // The starting values 100 and 0 lie outside the possible range, ln 2 to ln 68, so the first
    // word replaces both.
    for (const auto& [word, idf] : index->idf) {
        lowest = std::min(lowest, idf);
        highest = std::max(highest, idf);
    }
    // A word in a single entry has the highest idf there can be, ln(1 + 67/1) = ln 68.
    EXPECT_EQ(highest, 4.21950769f);
    // A word in all 67 entries would have ln(1 + 67/67) = ln 2. This is a bound and not an
    // equality, since no word has to be that common.
    EXPECT_GE(lowest, 0.693147182f);
    // Compares addresses, not contents: a second call for the same model must hand back the index
    // already built.
    EXPECT_EQ(question_index(model).get(), index.get());
}

TEST(SearchModel, AbsoluteMagnitude) {
    const Json first = hits("absolute magnitude", 5).items().at(0);
    EXPECT_EQ(first.find("key")->as_string(), "absolute_magnitude");
    EXPECT_EQ(first.find("kind")->as_string(), "procedure");
    EXPECT_EQ(first.find("topic")->as_string(), "distances and magnitudes / absolute magnitude");
    EXPECT_EQ(first.find("snippet")->as_string(), "Absolute magnitude: m = 0.03, d = 7.68 pc");
    // Neither capitals nor an underscore in place of the space may change the score, down to its
    // last written digit.
    EXPECT_EQ(score_of(hits("Absolute Magnitude", 5).items().at(0)), score_of(first));
    EXPECT_EQ(score_of(hits("absolute_magnitude", 5).items().at(0)), score_of(first));
    EXPECT_EQ(hits("absolute_magnitude", 5).items().at(0).find("key")->as_string(), "absolute_magnitude");

    // Equal scores in key order.
    const auto k = keys("absolute magnitude", 5);
    // A second search with the same words, for the scores that keys() drops; the positions in k
    // and in this reply are taken to correspond.
    const Json all = hits("absolute magnitude", 5);
    ASSERT_GE(k.size(), 3u);
    EXPECT_EQ(k[1], "bolometric_magnitude_from_luminosity");
    EXPECT_EQ(k[2], "luminosity_from_bolometric_magnitude");
    // With the scores tied, only the key decides, and "bolometric..." sorts before
    // "luminosity...".
    EXPECT_EQ(score_of(all.items()[1]), score_of(all.items()[2]));
}

TEST(SearchModel, TypingAndTypingErrors) {
    // An unfinished last word finds its completion, and in the next check a word with one wrong
    // letter still finds the intended one.
    EXPECT_EQ(keys("schwarzs", 3).at(0), "schwarzschild_radius");
    EXPECT_EQ(keys("magnitide", 3).at(0), "absolute_magnitude");
    // Without a space after it, "the" counts as a word still being typed and may grow into longer
    // ones. The trailing space in the next check closes the word, and then it finds nothing.
    EXPECT_FALSE(keys("the", 60).empty());
    EXPECT_EQ(write_json(hits("the ", 60)), "[]");
    // Queries with nothing to search for, whether empty, blank, digits or punctuation, give an
    // empty array and not an error.
    for (const char* q : {"", "   ", "42", "?!"}) EXPECT_EQ(write_json(hits(q, 60)), "[]") << q;
    // A limit of 0 means no hits; it does not mean unlimited.
    EXPECT_EQ(write_json(hits("absolute magnitude", 0)), "[]");
}

TEST(SearchModel, PcAloneUnlessStillTyping) {
    auto index = question_index(astronomy_model());
    // "pc" not last matches only "pc"; as the word being typed it also takes longer words.
    auto exact = expand_query_word(index->vocabulary, "pc", false);
    // Exactly one variant also shows that a short finished word is not widened to near spellings.
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].word, "pc");
    auto typing = expand_query_word(index->vocabulary, "pc", true);
    for (const QueryVariant& v : typing) EXPECT_TRUE(v.word.starts_with("pc")) << v.word;
    EXPECT_EQ(typing[0].word, "pc");
    // Every variant starts with "pc", so equal counts mean that no such vocabulary word was left
    // out, provided the variants do not repeat.
    EXPECT_EQ(std::ranges::count_if(index->vocabulary, [](const std::string& w) { return w.starts_with("pc"); }),
              static_cast<std::ptrdiff_t>(typing.size()));
}

TEST(SearchModel, ScoresAreStableTextWithThreeDecimalsAtMost) {
    for (const char* q : {"energy", "mass", "orbit speed", "magnitude", "temperature of a star", "redshift"}) {
        const Json found = hits(q, 60);
        for (const Json& hit : found.items()) {
            const std::string s = score_of(hit);
            const auto dot = s.find('.');
            // A whole score must still be written with a decimal point. The check is fatal because
            // npos would wrap around in the subtraction below.
            ASSERT_NE(dot, std::string::npos) << s;
            // Counts the characters after the point: "12.345" has size 6 with the point at 2, and
            // 6 - 2 - 1 = 3.
            EXPECT_LE(s.size() - dot - 1, 3u) << s;
        }
    }
}

// The words a scientist types for a quantity (a synonym, a textbook term, the quantity
// rather than the capability's title) find its capability among the first three.
TEST(SearchModel, ScientistsWordsFindTheirCapability) {
    struct Case {
        const char* query;
        // Any one of these among the first three hits is enough.
        std::vector<const char*> accepted;
    };
    const Case cases[] = {
        {"event horizon", {"schwarzschild_radius"}},
        {"black hole radius", {"schwarzschild_radius"}},
        {"distance modulus", {"distance_from_distance_modulus", "absolute_magnitude"}},
        {"larmor radius", {"gyroradius"}},
        {"cyclotron frequency", {"gyrofrequency"}},
        {"skin depth", {"inertial_length"}},
        {"stefan-boltzmann law", {"stellar_luminosity"}},
        {"inverse square law", {"distance_from_flux"}},
        {"hubble constant", {"critical_density"}},
        {"rayleigh criterion", {"rayleigh_resolution"}},
        {"angular resolution", {"rayleigh_resolution"}},
        {"diffraction limit", {"rayleigh_resolution"}},
        {"resolving power", {"rayleigh_resolution"}},
        {"plate scale", {"camera_pixel_scale"}},
        {"field of view", {"camera_pixel_scale", "telescope_magnification"}},
        {"local sidereal time", {"sidereal_time"}},
        {"julian day", {"julian_date"}},
        {"mjd", {"julian_date"}},
        {"doppler shift", {"redshift_from_wavelengths", "recession_velocity_from_redshift"}},
        {"recession velocity", {"recession_velocity_from_redshift"}},
        {"saha equation", {"saha_hydrogen_ionization"}},
        {"albedo", {"planet_equilibrium_temperature"}},
        {"airmass", {"airmass_extinction"}},
        {"exit pupil", {"telescope_magnification"}},
        {"microlensing", {"einstein_radius"}},
        {"reflex wobble", {"radial_velocity_semi_amplitude"}},
        {"age of the universe", {"age_at_redshift"}},
        {"luminosity distance", {"cosmological_distances"}},
        {"angular diameter distance", {"cosmological_distances", "angular_size_at_redshift"}},
        {"alfv\u00e9n velocity", {"alfven_speed"}},
        {"langmuir frequency", {"plasma_frequency"}},
        {"vis-viva", {"apsis_speeds"}},
        {"perihelion speed", {"apsis_speeds"}},
        {"eccentric anomaly", {"kepler_position_at_time"}},
        {"orbital elements", {"orbit_from_state"}},
        {"great circle distance", {"angular_separation"}},
        {"sunrise", {"rise_set_hour_angle"}},
        {"inclination change", {"plane_change_delta_v"}},
        {"pogson", {"magnitude_difference_from_flux_ratio", "flux_ratio_from_magnitudes"}},
        {"kepler's third law", {"binary_star_masses", "apsis_speeds"}},
        {"blackbody", {"stellar_luminosity"}},
        {"surface temperature", {"effective_temperature"}},
        {"debye shielding", {"debye_length"}},
        {"escape velocity", {"escape_delta_v"}},
        {"delta v", {"hohmann_transfer", "escape_delta_v", "plane_change_delta_v"}},
    };
    for (const Case& c : cases) {
        // Each query runs twice, with its last word still being typed and with that word closed by
        // a space, so a match cannot depend on prefix completion alone.
        for (const char* typed : {"", " "}) {
            const std::string query = std::string(c.query) + typed;
            const auto top = keys(query, 3);
            // The hits are std::string, so comparing them with these pointers compares the text
            // and not the addresses.
            const bool found = std::ranges::any_of(
                c.accepted, [&](const char* key) { return std::ranges::find(top, key) != top.end(); });
            // The quotes make a trailing space visible in the message. The operands streamed here
            // are evaluated only on failure, so a passing case costs no second search.
            EXPECT_TRUE(found) << "'" << query << "' gave " << write_json(hits(query, 3));
        }
    }
}

TEST(SearchModel, SolvedDocumentedQuestionsReadBackTheirInputs) {
    const Model& model = astronomy_model();
    auto index = question_index(model);
    // Both counters are checked at the end, so that the skips in the loops cannot leave the test
    // passing with little or nothing examined.
    std::size_t solved = 0, checks_read = 0;
    for (const Json& form : model.forms) {
        auto question = index_documented_questions(form, model);
        ASSERT_TRUE(question.has_value()) << write_json(form);
        if (question->outcome != "SOLVED") continue;
        ++solved;
        const Json& recorded = *form.find("inputs");
        // The question is matched against its own tokens, the simplest case: it must give back the
        // inputs recorded with it.
        auto read = match_documented_question(*question, question->tokens);
        ASSERT_TRUE(read.has_value()) << form.find("q")->as_string();
        // With equal sizes and each symbol looked up in the record below, an input that was
        // dropped cannot go unnoticed.
        ASSERT_EQ(read->size(), recorded.members().size());
        for (const auto& [symbol, value] : *read)
            EXPECT_TRUE(values_agree(input_to_json(value), *recorded.find(symbol), false))
                << form.find("q")->as_string() << ": " << symbol;

        // Every check whose one changed token carries a slot reads the check's inputs.
        const Json* checks = form.find("checks");
        if (!checks) continue;
        // The token positions that a slot reads. An input whose source is not a slot adds no
        // position, so a change at such a token is not followed up below.
        std::set<std::size_t> slot_tokens;
        for (const DocumentedInput& input : question->inputs)
            if (const auto* slot = std::get_if<DocumentedInput::Slot>(&input.source)) slot_tokens.insert(slot->token);
        for (const Json& check : checks->items()) {
            auto tokens = tokenize_question(check.find("q")->as_string());
            // The result is a half-open range, start included and end excluded. Words trimmed at
            // the front would otherwise shift every position in the comparison with the question's
            // tokens.
            auto [start, end] = trim_request_words(tokens);
            std::vector<QuestionToken> kept(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                                            tokens.begin() + static_cast<std::ptrdiff_t>(end));
            // Tokens are compared position by position, which only makes sense for equal counts.
            if (kept.size() != question->tokens.size()) continue;
            std::vector<std::size_t> differing;
            for (std::size_t k = 0; k < kept.size(); ++k)
                if (kept[k].text != question->tokens[k].text) differing.push_back(k);
            // Leaves out a check that repeats the question, changes several tokens, or changes a
            // word no slot reads; the documented question makes no promise about those here.
            if (differing.size() != 1 || !slot_tokens.contains(differing[0])) continue;
            ++checks_read;
            // The values must come from the check's changed token, so handing back the question's
            // recorded inputs would fail below.
            auto values = match_documented_question(*question, kept);
            ASSERT_TRUE(values.has_value()) << check.find("q")->as_string();
            const Json& expected = *check.find("inputs");
            for (const auto& [symbol, value] : *values)
                EXPECT_TRUE(values_agree(input_to_json(value), *expected.find(symbol), false))
                    << check.find("q")->as_string() << ": " << symbol;
        }
    }
    // The same 203 that the index counts, reached here by reading the forms one at a time.
    EXPECT_EQ(solved, 203u);
    EXPECT_GT(checks_read, 150u);
}

// Scoring through the per-word postings gives exactly what reading every set of every
// entry gives: the same candidates, bits and order.
TEST(SearchModel, PostingsScoreLikeTheWordSets) {
    auto index = question_index(astronomy_model());
    // A copy, because question_index returns the same index to later callers, who still need its
    // postings.
    QuestionIndex plain = *index;
    plain.postings.clear();
    for (const char* query : {"absolute magnitude", "mass of the star", "orbit", "magnitide", "pc", "the",
                              "temperature density plasma", "x-ray", "delta v", "sidereal time", "frequency"}) {
        std::vector<std::vector<QueryVariant>> lists;
        const auto tokens = tokenize_question(query);
        // Only the last word is expanded as still being typed: in "mass of the star" that is k =
        // 3, where k + 1 equals the 4 tokens.
        for (std::size_t k = 0; k < tokens.size(); ++k)
            lists.push_back(expand_query_word(index->vocabulary, normalize_word(tokens[k].lower), k + 1 == tokens.size()));
        // A hand-built list added to every query, so that variants carrying a negative number and
        // a zero go through both ways of scoring as well.
        lists.push_back({{"mass", -1.0f}, {"orbit", 0.0f}, {"unknownword", 1.0f}});
        const auto fast = score_capabilities(*index, lists);
        const auto slow = score_capabilities(plain, lists);
        // Fatal, because the loop uses one index for both results.
        ASSERT_EQ(fast.size(), slow.size()) << query;
        for (std::size_t k = 0; k < fast.size(); ++k) {
            EXPECT_EQ(fast[k].entry, slow[k].entry) << query;
            // No tolerance: float addition depends on its order, so both ways must add the same
            // terms in the same order to agree to the last bit.
            EXPECT_EQ(fast[k].score, slow[k].score) << query;
        }
    }
}

TEST(SearchModel, AbsoluteMagnitudeSlotTable) {
    const Model& model = astronomy_model();
    // Depends on the model's first form being the absolute magnitude question; reordering the
    // forms would break the checks that follow.
    auto question = index_documented_questions(model.forms.at(0), model);
    ASSERT_TRUE(question.has_value());
    ASSERT_EQ(question->inputs.size(), 2u);
    EXPECT_EQ(question->inputs[0].symbol, "d");
    // "7.68 pc" states the documented "2.36980038258537e+17 m": a slot of any length unit.
    const auto* d = std::get_if<DocumentedInput::Slot>(&question->inputs[0].source);
    // get_if gives null when the input comes from some other source, and the next line
    // dereferences the pointer.
    ASSERT_NE(d, nullptr);
    // The slot points at the number's token alone. The unit is a token of its own, counted in
    // unit_tokens below.
    EXPECT_EQ(question->tokens[d->token].text, "7.68");
    const auto* with_unit = std::get_if<SlotReading::WithUnit>(&d->reading.value);
    ASSERT_NE(with_unit, nullptr);
    EXPECT_EQ(with_unit->unit_text, "pc");
    EXPECT_EQ(with_unit->unit_tokens, 1u);
    EXPECT_EQ(question->inputs[1].symbol, "m");
    const auto* slot = std::get_if<DocumentedInput::Slot>(&question->inputs[1].source);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(question->tokens[slot->token].text, "0.03");
    // A number read without a unit takes the other alternative of the reading, which instead
    // records whether it must be an integer; 0.03 must not.
    const auto* plain = std::get_if<SlotReading::Plain>(&slot->reading.value);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->integer);
}

}  // namespace
}  // namespace vel::astro

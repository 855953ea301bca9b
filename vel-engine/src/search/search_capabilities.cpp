// Capability search: the search box's text against the shared index, written as the
// hits JSON with a score and a snippet per hit.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

using namespace search_detail;

// The query words (lowered, apostrophes removed) of the cut query, at most 12.
std::vector<std::string> query_words(std::string_view cut) {
    std::vector<std::string> words;
    for (const QuestionToken& token : tokenize_question(cut)) {
        // Numbers, lists and symbols in the query are passed over here, so they add no search
        // terms.
        if (token.kind != token_word) continue;
        std::string w;
        for (char c : token.lower)
            if (c != '\'') w.push_back(c);
        words.push_back(std::move(w));
        // Tested after the push, so the twelfth word is kept. Stop words count towards the limit
        // because they are dropped later, in search_capabilities.
        if (words.size() == search_query_word_limit) break;
    }
    return words;
}

// A word split at "-" and "_": the pieces of two bytes or more. Keys and topics are
// indexed with "_" read as a space, so "absolute_magnitude" scores as its two words.
std::vector<std::string_view> word_pieces(std::string_view w) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // k runs one past the end, so the end of the word closes the last piece as a separator would.
    // "x-ray_flux" gives "ray" and "flux"; the one-byte "x" is dropped. The pieces are views into
    // w, which must outlive them.
    for (std::size_t k = 0; k <= w.size(); ++k) {
        if (k < w.size() && w[k] != '-' && w[k] != '_') continue;
        if (k - start >= 2) pieces.push_back(w.substr(start, k - start));
        start = k + 1;
    }
    return pieces;
}

// Takes the first text whose word list shares a word with the query's variants, or the default
// snippet when none does. Text k belongs to word list k, so the order of the entry's texts decides
// between several matches.
std::string snippet_of(const CapabilityEntry& entry, const WordSet& matched) {
    const std::string* source = &entry.default_snippet;
    if (!matched.empty()) {
        for (std::size_t k = 0; k < entry.snippet_texts.size() && k < entry.snippet_words.size(); ++k) {
            const auto& words = entry.snippet_words[k];
            if (std::ranges::any_of(words, [&](const std::string& w) { return matched.contains(std::string_view(w)); })) {
                source = &entry.snippet_texts[k];
                break;
            }
        }
    }
    // The limit counts characters while the cut is in bytes, so a multi-byte character is never
    // split. A shortened snippet is one character longer than the limit, for the ellipsis.
    const std::size_t cut = prefix_bytes(*source, snippet_char_limit);
    if (cut == source->size()) return *source;
    return source->substr(0, cut) + "\u2026";
}

// Three decimals for display: 4.33333 becomes 4333.33, then 4333, then 4.333. Sorting uses the
// unrounded score, so hits that show the same number may still differ in rank.
double rounded_score(float s) {
    const double x = static_cast<double>(s);
    return std::round(x * 1000.0) / 1000.0;
}

}  // namespace

std::string search_capabilities(const Model& model, std::string_view query, std::size_t limit) {
    // The index is read by reference below, so this pointer has to stay alive until the hits are
    // written.
    const std::shared_ptr<const QuestionIndex> shared = question_index(model);
    const QuestionIndex& index = *shared;

    const std::string_view cut = query.substr(0, prefix_bytes(query, search_query_char_limit));
    bool still_typing = true;
    if (!cut.empty()) {
        // The last character decides; a malformed last byte is U+FFFD, not white space.
        const std::u32string last = decode_text(cut.substr(cut.size() > 4 ? cut.size() - 4 : 0));
        // "mas" leaves its last word open, while "mas " with a space after it closes the word.
        // Four bytes hold the longest UTF-8 character, so the tail always includes the whole last
        // one.
        still_typing = last.empty() || !is_white_space(last.back());
    }
    const std::vector<std::string> words = query_words(cut);

    std::vector<std::vector<QueryVariant>> lists;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool last = i + 1 == words.size() && still_typing;
        // A stop word at the very end may be the start of a longer word, as "in" is of
        // "inclination", so it is kept while still being typed.
        if (is_stop_word(w) && !last) continue;
        lists.push_back(expand_query_word(index.vocabulary, normalize_word(w), last));
        if (w.find_first_of("-_") == std::string::npos) continue;
        // A compound is looked up whole and then by its pieces: "absolute_magnitude" adds three
        // lists. Pieces count as finished words even when the compound is the one being typed.
        for (std::string_view piece : word_pieces(w))
            lists.push_back(expand_query_word(index.vocabulary, normalize_word(piece), false));
    }

    const std::string lowered = lower_case(trim_white_space(cut));
    std::vector<ScoredEntry> candidates = score_capabilities(index, lists);
    // The bonuses below only raise entries that are already candidates; they never add one.
    if (candidates.empty() || limit == 0) return "[]";

    std::string key_form = lowered;
    std::ranges::replace(key_form, ' ', '_');
    // Counted in characters, not bytes: "ωλ" is four bytes but only two characters, too short for
    // the name test below.
    const bool long_query = decode_text(lowered).size() >= 3;
    for (ScoredEntry& c : candidates) {
        const CapabilityEntry& entry = index.entries[c.entry];
        const NameWords& name = index.name_words[c.entry];
        if (!name.words.empty()) {
            float sum = 0.0f;
            for (const std::string& u : name.words) {
                // Each word of the name takes the best weight of an equal variant from any list,
                // or 0 without one. The average is then tripled: a two-word name with one word
                // matched at weight 1 gains 3 * 1 / 2 = 1.5.
                float best = 0.0f;
                for (const auto& list : lists)
                    for (const QueryVariant& v : list)
                        if (v.word == u) best = std::max(best, v.weight);
                sum = sum + best;
            }
            const float coverage = 3.0f * sum;
            c.score = c.score + coverage / static_cast<float>(name.words.size());
        }
        if (lowered.empty()) continue;
        // The bonuses exclude each other: the full key earns 10, and only otherwise can a part of
        // the name earn 3. With spaces read as "_", "absolute magnitude" equals the key
        // "absolute_magnitude".
        if (lower_case(entry.key) == key_form) {
            c.score = c.score + 10.0f;
        } else if (long_query && lower_case(entry.name).find(lowered) != std::string::npos) {
            c.score = c.score + 3.0f;
        }
    }
    // Equal scores fall back to the key, which keeps the order of hits the same from one call to
    // the next.
    std::ranges::stable_sort(candidates, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.entries[a.entry].key < index.entries[b.entry].key;
    });

    WordSet matched;
    for (const auto& list : lists)
        for (const QueryVariant& v : list) matched.insert(v.word);

    JsonArray hits;
    const std::size_t m = std::min(limit, candidates.size());
    hits.reserve(m);
    for (std::size_t k = 0; k < m; ++k) {
        const CapabilityEntry& entry = index.entries[candidates[k].entry];
        hits.push_back(Json::object({
            {"key", Json::string(entry.key)},
            {"name", Json::string(entry.name)},
            {"kind", Json::string(entry.kind)},
            {"topic", Json::string(entry.topic)},
            {"score", Json::number(rounded_score(candidates[k].score))},
            {"snippet", Json::string(snippet_of(entry, matched))},
        }));
    }
    return write_json(Json::array(std::move(hits)));
}

}  // namespace vel

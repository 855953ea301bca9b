// Query-word expansion (the word itself, longer words it begins, near words) and the
// scoring of every capability of the index against the expanded words.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include <algorithm>

namespace vel {
namespace {

using namespace search_detail;

// Turns one query word into weighted vocabulary words and ranks index entries against such lists.
// expand_query_word makes the list for one word, using bounded_distance for near matches;
// score_capabilities takes one list per query word, sums the best match of each, then adds a bonus
// for name words matched exactly. Both only read the vocabulary and the index, and they meet in
// the weight, where 1.0 marks an exact word.
constexpr std::size_t edit_char_limit = 40;

// The Levenshtein distance when it is at most `limit`, else limit + 1; rows stop early
// once every value of a row is beyond the limit.
std::size_t bounded_distance(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    // Two rows are enough: `row` holds the distances for the first i - 1 characters of `a` against
    // every prefix of `b`, and `next` those for i.
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        std::size_t smallest = next[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitute = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, substitute});
            smallest = std::min(smallest, next[j]);
        }
        // The smallest value of a row never falls in later rows, so the result is already settled.
        // "mass" against "flux" with limit 1 reaches a minimum of 2 at the second letter and
        // returns 2.
        if (smallest > limit) return limit + 1;
        std::swap(row, next);
    }
    return std::min(row[b.size()], limit + 1);
}

bool starts_with_longer(std::string_view v, std::string_view q) { return v.size() > q.size() && v.starts_with(q); }

}  // namespace

std::vector<QueryVariant> expand_query_word(const std::vector<std::string>& vocabulary, std::string_view word,
                                            bool last_typed) {
    std::vector<QueryVariant> out;
    if (vocabulary.empty()) return out;
    const std::u32string q = decode_text(word);
    const std::size_t n = q.size();
    const float prefix = last_typed ? 0.85f : 0.7f;

    // Short words get no near matches. One character matches only itself, two also begin longer
    // words while still being typed, and three always do.
    if (n <= 3) {
        for (const std::string& v : vocabulary) {
            if (v == word) out.push_back({v, 1.0f});
            else if (n >= 2 && (n == 3 || last_typed) && starts_with_longer(v, word)) out.push_back({v, prefix});
        }
    } else {
        const std::size_t limit = n <= 6 ? 1 : 2;
        // Only the first 40 characters are compared, so two longer words that differ later have
        // distance 0 and still count as near.
        const std::u32string_view q40 = std::u32string_view(q).substr(0, edit_char_limit);
        std::u32string v_chars;
        for (const std::string& v : vocabulary) {
            if (v == word) {
                out.push_back({v, 1.0f});
                continue;
            }
            if (starts_with_longer(v, word)) {
                out.push_back({v, prefix});
                continue;
            }
            // Byte length bounds the character count from above (and from below by a
            // quarter), which skips most of the vocabulary without decoding it.
            if (v.size() + limit < q40.size()) continue;
            // With 5 characters and limit 1, a 25-byte word has at least 7 characters and is
            // skipped, while 24 bytes may be 6 and is decoded. A query that fills all 40
            // characters skips this test, because a longer word is cut to 40 as well.
            if (q40.size() < edit_char_limit && (v.size() + 3) / 4 > q40.size() + limit) continue;
            v_chars = decode_text(v);
            const std::u32string_view v40 = std::u32string_view(v_chars).substr(0, edit_char_limit);
            const std::size_t gap = v40.size() > q40.size() ? v40.size() - q40.size() : q40.size() - v40.size();
            // The distance is at least the difference in length, so this spares the table.
            if (gap > limit) continue;
            const std::size_t d = bounded_distance(q40, v40, limit);
            if (d <= limit) out.push_back({v, d <= 1 ? 0.65f : 0.5f});
        }
    }
    // Sorting comes before the cut, so the weakest variants are the ones dropped; equal weights go
    // by word.
    if (out.size() > 1)
        std::ranges::stable_sort(out, [](const QueryVariant& a, const QueryVariant& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.word < b.word;
        });
    if (out.size() > query_variant_limit) out.resize(query_variant_limit);
    return out;
}

std::vector<ScoredEntry> score_capabilities(const QuestionIndex& index,
                                            const std::vector<std::vector<QueryVariant>>& variant_lists) {
    std::vector<ScoredEntry> candidates;
    if (index.entries.empty() || variant_lists.empty()) return candidates;

    // The idf of each variant, looked up once rather than once per entry.
    std::vector<std::vector<float>> idfs;
    idfs.reserve(variant_lists.size());
    for (const auto& list : variant_lists) {
        std::vector<float>& row = idfs.emplace_back();
        for (const QueryVariant& v : list) {
            auto found = index.idf.find(v.word);
            // An unknown word still gets a 0, which keeps idfs[j][k] in step with
            // variant_lists[j][k].
            row.push_back(found == index.idf.end() ? 0.0f : found->second);
        }
    }

    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        const CapabilityEntry& entry = index.entries[e];
        float total = 0.0f;
        for (std::size_t j = 0; j < variant_lists.size(); ++j) {
            float best = 0.0f;
            for (std::size_t k = 0; k < variant_lists[j].size(); ++k) {
                const QueryVariant& v = variant_lists[j][k];
                for (const auto& [field_weight, set] : entry.word_sets) {
                    if (set.empty() || !set.contains(std::string_view(v.word))) continue;
                    // The grouping is part of the result: float products can round differently
                    // when regrouped, which could reorder close scores. Field weight 2, variant
                    // weight 0.85 and idf 3 give about 5.1.
                    const float product = field_weight * v.weight;
                    const float value = product * idfs[j][k];
                    // The maximum, not a sum, so a query word found in several fields or through
                    // several variants counts once.
                    best = std::max(best, value);
                }
            }
            total = total + best;
        }
        if (total > 0.0f) candidates.push_back({e, total});
    }

    WordSet exact;
    for (const auto& list : variant_lists)
        for (const QueryVariant& v : list)
            if (v.weight >= 1.0f) exact.insert(v.word);

    for (ScoredEntry& c : candidates) {
        if (c.entry >= index.name_words.size()) continue;
        const NameWords& name = index.name_words[c.entry];
        // Written as a negation so that NaN is skipped along with zero, before the division below.
        if (!(name.name_idf > 0.0f)) continue;
        float sum = 0.0f;
        for (const std::string& word : name.words) {
            if (!exact.contains(std::string_view(word))) continue;
            if (auto idf = index.idf.find(word); idf != index.idf.end()) sum = sum + idf->second;
        }
        // Matched idf 3 against a name_idf of 6 adds 4 * 3 / 6 = 2.
        const float bonus = 4.0f * sum;
        c.score = c.score + bonus / name.name_idf;
    }

    // Must follow the bonus, which changes the scores.
    std::ranges::stable_sort(candidates, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.entries[a.entry].key < index.entries[b.entry].key;
    });
    return candidates;
}

}  // namespace vel

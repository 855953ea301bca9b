// Query-word expansion (the word itself, longer words it begins, near words) and the
// scoring of every capability of the index against the expanded words.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/text.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

using namespace search_detail;

constexpr std::size_t edit_char_limit = 40;

// The first 40 characters of a word, decoded into a fixed buffer (no allocation: the
// expansion runs on every keystroke against the whole vocabulary).
struct Head {
    std::array<char32_t, edit_char_limit> chars;  // only the first `size` are set
    std::size_t size = 0;
    explicit Head(std::string_view word) {
        for (std::size_t i = 0; i < word.size() && size < edit_char_limit;) {
            const auto byte = static_cast<unsigned char>(word[i]);
            chars[size++] = byte < 0x80 ? (++i, char32_t{byte}) : next_char(word, i);
        }
    }
};

// The Levenshtein distance when it is at most `limit`, else limit + 1. Only the band of
// cells within `limit` of the diagonal can hold such a value, and the rows stop early
// once every value of a row is beyond the limit.
std::size_t bounded_distance(const Head& a, const Head& b, std::size_t limit) {
    constexpr std::size_t far = edit_char_limit * 4;
    std::array<std::size_t, edit_char_limit + 2> row, next;
    row.fill(far);
    for (std::size_t j = 0; j <= b.size && j <= limit; ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size; ++i) {
        next.fill(far);
        const std::size_t lo = i > limit ? i - limit : 1;
        const std::size_t hi = std::min(b.size, i + limit);
        if (lo == 1) next[0] = i;
        std::size_t smallest = lo == 1 ? next[0] : far;
        for (std::size_t j = lo; j <= hi; ++j) {
            const std::size_t substitute = row[j - 1] + (a.chars[i - 1] == b.chars[j - 1] ? 0 : 1);
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, substitute});
            smallest = std::min(smallest, next[j]);
        }
        if (smallest > limit) return limit + 1;
        row = next;
    }
    return std::min(row[b.size], limit + 1);
}

// The ASCII characters of a word as bits (folded onto 64). Each character of one word
// absent from the other costs at least one edit, so the missing bits bound the distance
// from below; a fold only merges bits and so only weakens the bound.
std::uint64_t ascii_mask(const Head& head) {
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < head.size; ++k)
        if (head.chars[k] < 0x80) mask |= std::uint64_t{1} << (head.chars[k] & 63);
    return mask;
}

// Whether more than `limit` bits are set (limit is 1 or 2: a few steps, no popcount call).
bool more_bits_than(std::uint64_t bits, std::size_t limit) {
    for (std::size_t k = 0; k < limit && bits != 0; ++k) bits &= bits - 1;
    return bits != 0;
}

// The same totals as reading every set of every entry: rounding is monotonic, so the
// best of fw x vw x idf over an entry's sets is the value at its largest fw (for vw > 0;
// otherwise no value beats the starting 0 either way).
std::vector<ScoredEntry> score_by_postings(const QuestionIndex& index,
                                           const std::vector<std::vector<QueryVariant>>& variant_lists) {
    const std::size_t count = index.entries.size();
    std::vector<float> total(count, 0.0f), best(count, 0.0f);
    for (const auto& list : variant_lists) {
        std::ranges::fill(best, 0.0f);
        for (const QueryVariant& v : list) {
            auto found = index.postings.find(v.word);
            if (found == index.postings.end()) continue;
            const float idf = found->second.idf;
            for (const auto& [e, field_weight] : found->second.entries) {
                if (e >= count) continue;
                const float product = field_weight * v.weight;
                const float value = product * idf;
                best[e] = std::max(best[e], value);
            }
        }
        for (std::size_t e = 0; e < count; ++e) total[e] = total[e] + best[e];
    }
    std::vector<ScoredEntry> candidates;
    for (std::size_t e = 0; e < count; ++e)
        if (total[e] > 0.0f) candidates.push_back({e, total[e]});
    return candidates;
}

}  // namespace

std::vector<QueryVariant> expand_query_word(const std::vector<std::string>& vocabulary, std::string_view word,
                                            bool last_typed) {
    std::vector<QueryVariant> out;
    if (vocabulary.empty() || word.empty()) return out;
    const std::size_t n = count_chars(word);
    const float prefix = last_typed ? 0.85f : 0.7f;

    // The vocabulary is sorted, so the word itself and the longer words that begin with
    // it form one run starting where the word would stand.
    auto first = std::lower_bound(vocabulary.begin(), vocabulary.end(), word,
                                  [](const std::string& v, std::string_view w) { return std::string_view(v) < w; });
    auto last = first;
    const bool prefixes = n >= 4 || n == 3 || (n == 2 && last_typed);
    for (; last != vocabulary.end() && std::string_view(*last).starts_with(word); ++last) {
        if (*last == word) out.push_back({*last, 1.0f});
        else if (prefixes) out.push_back({*last, prefix});
    }

    // Near words: four characters or more, and only while fewer than 40 better matches
    // are in hand, since near words sort after every exact and prefix match.
    if (n >= 4 && out.size() < query_variant_limit) {
        const std::size_t limit = n <= 6 ? 1 : 2;
        const Head q40(word);
        const std::uint64_t q_mask = ascii_mask(q40);
        for (auto it = vocabulary.begin(); it != vocabulary.end(); ++it) {
            if (it == first) {
                it = last;
                if (it == vocabulary.end()) break;
            }
            const std::string& v = *it;
            if (v.size() + limit < q40.size) continue;  // fewer characters than bytes
            // One pass for the character count and the ASCII characters of the first 40
            // (vocabulary words are well-formed UTF-8: the tokenizer wrote them).
            std::size_t v_chars = 0;
            std::uint64_t v_mask = 0;
            for (char c : v) {
                const auto byte = static_cast<unsigned char>(c);
                if ((byte & 0xC0) == 0x80) continue;
                if (++v_chars <= edit_char_limit && byte < 0x80) v_mask |= std::uint64_t{1} << (byte & 63);
            }
            v_chars = std::min(v_chars, edit_char_limit);
            const std::size_t gap = v_chars > q40.size ? v_chars - q40.size : q40.size - v_chars;
            if (gap > limit) continue;
            if (more_bits_than(q_mask & ~v_mask, limit) || more_bits_than(v_mask & ~q_mask, limit)) continue;
            const std::size_t d = bounded_distance(q40, Head(v), limit);
            if (d <= limit) out.push_back({v, d <= 1 ? 0.65f : 0.5f});
        }
    }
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

    if (!index.postings.empty()) {
        candidates = score_by_postings(index, variant_lists);
    } else {
        for (std::size_t e = 0; e < index.entries.size(); ++e) {
            const CapabilityEntry& entry = index.entries[e];
            float total = 0.0f;
            for (const auto& list : variant_lists) {
                float best = 0.0f;
                for (const QueryVariant& v : list) {
                    auto found = index.idf.find(v.word);
                    const float idf = found == index.idf.end() ? 0.0f : found->second;
                    for (const auto& [field_weight, set] : entry.word_sets) {
                        if (set.empty() || !set.contains(std::string_view(v.word))) continue;
                        const float product = field_weight * v.weight;
                        const float value = product * idf;
                        best = std::max(best, value);
                    }
                }
                total = total + best;
            }
            if (total > 0.0f) candidates.push_back({e, total});
        }
    }

    WordSet exact;
    for (const auto& list : variant_lists)
        for (const QueryVariant& v : list)
            if (v.weight >= 1.0f) exact.insert(v.word);

    for (ScoredEntry& c : candidates) {
        if (c.entry >= index.name_words.size()) continue;
        const NameWords& name = index.name_words[c.entry];
        if (!(name.name_idf > 0.0f)) continue;
        float sum = 0.0f;
        for (const std::string& word : name.words) {
            if (!exact.contains(std::string_view(word))) continue;
            if (auto idf = index.idf.find(word); idf != index.idf.end()) sum = sum + idf->second;
        }
        const float bonus = 4.0f * sum;
        c.score = c.score + bonus / name.name_idf;
    }

    std::ranges::stable_sort(candidates, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.entries[a.entry].key < index.entries[b.entry].key;
    });
    return candidates;
}

}  // namespace vel

// How well the words around a stated value describe an input, and the one-to-one
// pairing of values with inputs that refuses pairs not clearly better than their rivals.
#include "ask/ask.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// A number or list, a sentence or list separator, or "and" ends the walk for context.
bool ends_context(const QuestionToken& t) {
    if (t.kind == 1 || t.kind == 2) return true;
    if (t.kind == 3 && t.text.size() == 1 && std::string_view(".?!;,").find(t.text[0]) != std::string_view::npos)
        return true;
    return t.lower == "and";
}

// Each piece of a hyphenated word gets the token's full weight, so one token can add several
// entries, or none when its pieces are all stop words.
void append_pieces(const QuestionToken& t, float weight, std::vector<WeightedWord>& out) {
    for (std::string_view piece : split_at(t.lower, '-')) {
        std::string n = normalize_word(without_apostrophes(piece));
        if (is_stop_word(n)) continue;
        out.push_back({std::move(n), weight});
    }
}

bool open_input(const InputSpec& input, const PlacedValues& placed) {
    return std::none_of(placed.begin(), placed.end(), [&](const auto& p) { return p.first == input.symbol; });
}

// The result keeps the order of `inputs` and points into it, so that vector must outlive the
// pointers and must not be resized while they are in use.
template <class Accept>
std::vector<const InputSpec*> open_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed,
                                          Accept accept) {
    std::vector<const InputSpec*> out;
    for (const InputSpec& input : inputs)
        if (accept(input.type) && open_input(input, placed)) out.push_back(&input);
    return out;
}

}  // namespace

// With the value at token 5 and one unit token, the walk back starts at 4 and the walk on at 7,
// past the unit.
std::vector<WeightedWord> words_around(Tokens tokens, std::size_t position, std::size_t unit_tokens) {
    std::vector<WeightedWord> out;
    std::size_t taken = 0;
    // The test comes before the decrement, so a value at position 0 has no words before it and the
    // unsigned index is never used after wrapping.
    for (std::size_t i = position; i-- > 0 && taken < 6;) {
        const QuestionToken& t = tokens[i];
        if (ends_context(t)) break;
        if (t.kind != 0) continue;
        // The place is counted before stop words are dropped: in "angle of the 30", "the" and "of"
        // take both places of full weight and "angle" gets 0.8.
        ++taken;
        append_pieces(t, taken <= 2 ? 1.0f : 0.8f, out);
    }
    taken = 0;
    for (std::size_t i = position + unit_tokens + 1; i < tokens.size() && taken < 3; ++i) {
        const QuestionToken& t = tokens[i];
        if (ends_context(t)) break;
        if (t.kind != 0) continue;
        ++taken;
        append_pieces(t, taken == 1 ? 1.5f : 0.5f, out);
    }
    return out;
}

// Sums weight times factor over the words found in `set`, each distinct word once, at its first
// entry. As words_around lists the words before the value first, "angle 30 angle" counts "angle"
// at 1.0, not at 1.5.
float context_score(const std::vector<WeightedWord>& words, const WordSet& set, const WordWeights& weights) {
    if (words.empty() || set.empty()) return 0.0f;
    float score = 0.0f;
    WordSet counted;
    for (const WeightedWord& w : words) {
        if (!set.contains(w.word)) continue;
        if (!insert_word(counted, w.word)) continue;
        float f = 1.0f;
        // A word with no listed weight keeps the factor 1, and a listed one never falls below 0.5:
        // a weight of 0.1 counts as 0.5.
        if (auto found = weights.find(w.word); found != weights.end()) f = std::max(found->second, 0.5f);
        score = score + w.weight * f;
    }
    return score;
}

WordSet input_word_set(const InputSpec& input) {
    WordSet set;
    for (const std::string& w : model_text_words(input.meaning)) insert_word(set, w);
    const std::string lower = engine_detail::lower_text(input.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    return set;
}

WordSet word_set_of(std::vector<std::string> words) {
    WordSet set;
    for (std::string& w : words) insert_word(set, std::move(w));
    return set;
}

// Words match only when spelled identically, so both sets must be normalized in the same way.
std::size_t shared_word_count(const WordSet& first, const WordSet& second) {
    if (second.empty()) return 0;
    std::size_t n = 0;
    for (const std::string& w : first)
        if (second.contains(w)) ++n;
    return n;
}

bool entry_has_word(const std::vector<CapabilityEntry>& entries, std::size_t position, std::string_view word) {
    if (position >= entries.size()) return false;
    std::string w(word);
    for (const auto& [weight, set] : entries[position].word_sets)
        if (set.contains(w)) return true;
    return false;
}

MarginAssignment assign_by_margin(const std::vector<std::vector<float>>& matrix, float margin) {
    MarginAssignment out;
    const std::size_t rows = matrix.size();
    // Each row must be at least as long as the first, whose width is used for all of them.
    const std::size_t cols = rows ? matrix[0].size() : 0;
    std::vector<bool> row_closed(rows, false), col_closed(cols, false);
    std::vector<bool> row_paired(rows, false), col_paired(cols, false);
    if (rows && cols) {
        // A round that finds a score closes at least one row or column, so this bound is enough.
        for (std::size_t round = 0; round < rows + cols; ++round) {
            bool found = false;
            std::size_t br = 0, bc = 0;
            float best = 0.0f;
            for (std::size_t r = 0; r < rows; ++r) {
                if (row_closed[r]) continue;
                for (std::size_t c = 0; c < cols; ++c) {
                    if (col_closed[c]) continue;
                    const float s = matrix[r][c];
                    if (s > 0.0f && (!found || s > best)) {  // NaN never compares greater
                        found = true;
                        best = s;
                        br = r;
                        bc = c;
                    }
                }
            }
            if (!found) break;
            // Rivals are sought in closed rows and columns too. With rows {5, 4} and {0, 3} at
            // margin 1.2, 5 is paired first; then 3 still meets the 4 above it (rival 4.8) and is
            // refused.
            float row_other = 0.0f, col_other = 0.0f;
            for (std::size_t c = 0; c < cols; ++c)
                if (c != bc && matrix[br][c] > row_other) row_other = matrix[br][c];
            for (std::size_t r = 0; r < rows; ++r)
                if (r != br && matrix[r][bc] > col_other) col_other = matrix[r][bc];
            const float row_rival = margin * row_other;
            const float col_rival = margin * col_other;
            // A score equal to its rival passes. A failed row test closes only the row, leaving
            // the column to other rows.
            if (best < row_rival) {
                row_closed[br] = true;
            } else if (best < col_rival) {
                col_closed[bc] = true;
            } else {
                out.pairs.emplace_back(br, bc);
                row_closed[br] = col_closed[bc] = true;
                row_paired[br] = col_paired[bc] = true;
            }
        }
    }
    // Refused rows and rows with no positive score are reported alike.
    for (std::size_t r = 0; r < rows; ++r)
        if (!row_paired[r]) out.open_rows.push_back(r);
    for (std::size_t c = 0; c < cols; ++c)
        if (!col_paired[c]) out.open_columns.push_back(c);
    return out;
}

// Compares the texts, not the addresses, so no pointer may be null.
void sort_slot_refs(std::vector<const std::string*>& words) {
    std::stable_sort(words.begin(), words.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
}

std::vector<const InputSpec*> open_list_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed) {
    return open_inputs(inputs, placed,
                       [](std::string_view t) { return t == "edges" || t == "vector" || t == "matrix"; });
}

// An input that states no type counts as a number.
std::vector<const InputSpec*> open_number_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed) {
    return open_inputs(inputs, placed,
                       [](std::string_view t) { return t.empty() || t == "number" || t == "integer"; });
}

std::vector<const InputSpec*> open_choice_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed) {
    return open_inputs(inputs, placed, [](std::string_view t) { return t == "choice"; });
}

}  // namespace vel

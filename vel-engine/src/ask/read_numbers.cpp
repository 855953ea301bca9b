// Placing the stated numbers that explicit statements and lists left over on the number
// inputs of a capability, by the words written around each number.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <cmath>
#include <limits>

namespace vel {
namespace {

struct StatedNumber {
    std::size_t token = 0;
    std::optional<UnitText> unit;
    bool percent = false;
    std::vector<WeightedWord> context;
};

bool whole(double x) { return std::isfinite(x) && x - std::trunc(x) == 0.0; }

bool fits(const ReadState& s, const StatedNumber& n, double x, const InputSpec& input) {
    if (kind_dimensioned(s.model, input.kind) || (n.unit && !unit_dimensionless(n.unit->unit)))
        if (!input_unit_after(s.model, input, s.tokens, s.units, n.token)) return false;
    if (input.type == "integer" && (!whole(x) || n.percent)) return false;
    return true;
}

std::int64_t saturating_int(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

WordSet output_word_set(const OutputSpec& output) {
    WordSet set = word_set_of(content_words(output.meaning));
    const std::string lower = engine_detail::lower_text(output.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    return set;
}

bool generic_meaning(const InputSpec& input) {
    for (const std::string& w : content_words(input.meaning))
        if (!is_data_noun(w) && count_chars(w) >= 2) return false;
    return true;
}

}  // namespace

void check_direction(ReadState& s, const InputSpec& input, const UnitText& unit) {
    if (unit.direction.empty() || direction_sign(input, direction_letter(unit.direction))) return;
    s.reading.doubts.push_back(input.symbol + " takes no direction, but '" + unit.direction + "' is written after its value");
}

void read_numbers(ReadState& s) {
    const Tokens t = s.tokens;
    const Pack& pack = s.model;
    const WordWeights& idf = s.index.idf;

    std::vector<StatedNumber> numbers;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A number inside a unit or a power ("5 cm^-3", "2^10") states no value.
        if (t[i].kind != 1 || s.used[i] || s.units.inside[i]) continue;
        StatedNumber n;
        n.token = i;
        n.unit = s.units.after[i];
        n.percent = i + 1 < t.size() && t[i + 1].text == "%";
        const std::size_t span = n.percent ? 1 : n.unit ? n.unit->tokens_used : 0;
        n.context = words_around(t, i, span);
        numbers.push_back(std::move(n));
    }
    if (numbers.empty()) return;

    const std::vector<const InputSpec*> inputs = open_number_inputs(s.procedure.inputs, s.placed);
    std::vector<WordSet> input_words;
    for (const InputSpec* input : inputs) input_words.push_back(input_word_set(*input));

    std::vector<std::vector<float>> matrix(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
    for (std::size_t r = 0; r < numbers.size(); ++r)
        for (std::size_t c = 0; c < inputs.size(); ++c)
            if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c]))
                matrix[r][c] = context_score(numbers[r].context, input_words[c], idf);

    MarginAssignment a = assign_by_margin(matrix, 1.5f);

    // A lone number goes to the lone required input when nothing points elsewhere and
    // that input's meaning is generic ("number of values").
    if (a.open_rows.size() == 1) {
        std::vector<std::size_t> required;
        for (std::size_t c : a.open_columns)
            if (inputs[c]->required) required.push_back(c);
        if (required.size() == 1) {
            const std::size_t r = a.open_rows[0];
            const std::size_t c = required[0];
            const StatedNumber& n = numbers[r];
            const double x = t[n.token].number;
            bool ok = true;
            for (float v : matrix[r])
                if (!(v == 0.0f)) ok = false;
            const InputSpec& input = *inputs[c];
            if (kind_dimensioned(pack, input.kind)) ok = false;
            if (n.unit && !unit_dimensionless(n.unit->unit)) ok = false;
            if (input.type == "integer" && !whole(x)) ok = false;
            if (ok && !generic_meaning(input)) ok = false;
            if (ok)
                for (const OutputSpec& o : s.procedure.outputs)
                    if (context_score(n.context, word_set_of(content_words(o.meaning)), idf) > 0.0f) {
                        ok = false;
                        break;
                    }
            if (ok) {
                a.pairs.emplace_back(r, c);
                a.open_rows.clear();
            }
        }
    }

    std::vector<WordSet> output_words;
    for (const OutputSpec& o : s.procedure.outputs) output_words.push_back(output_word_set(o));

    for (const auto& [r, c] : a.pairs) {
        const StatedNumber& n = numbers[r];
        const InputSpec& input = *inputs[c];
        const QuestionToken& tok = t[n.token];
        const float own = context_score(n.context, input_words[c], idf);
        // "JD 2451545.0": the input's own symbol written right before the number says
        // whose value it is, whatever words of a result stand before it.
        const bool symbol_before = n.token > 0 && t[n.token - 1].kind == 0 &&
                                   t[n.token - 1].lower == engine_detail::lower_text(input.symbol);
        for (std::size_t o = 0; o < output_words.size() && !symbol_before; ++o)
            if (context_score(n.context, output_words[o], idf) > own) {
                s.reading.doubts.push_back("the words before " + tok.text + " describe a result, not " + input.symbol);
                break;
            }
        // A number past the doubles keeps its text, so that the refusal quotes it as written.
        InputValue value = std::isfinite(tok.number) ? InputValue::floating(tok.number) : InputValue::text(tok.text);
        if (auto unit = input_unit_after(pack, input, t, s.units, n.token)) {
            check_direction(s, input, *unit);
            value = InputValue::text(tok.text + " " + unit->unit_text);
            for (std::size_t k = 1; k <= unit->tokens_used && n.token + k < t.size(); ++k) s.unit_words[n.token + k] = true;
        } else if (n.percent && engine_detail::lower_text(input.meaning).find("percent") == std::string::npos) {
            value = InputValue::floating(tok.number / 100.0);
        } else if (input.type == "integer") {
            value = InputValue::integer(saturating_int(tok.number));
        }
        s.place(input.symbol, std::move(value));
    }
    s.reading.unread += static_cast<std::uint32_t>(a.open_rows.size());
}

}  // namespace vel

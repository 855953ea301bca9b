// Matching a user's question against one documented question, and the JSON helpers that
// the matching and the documented-question index share.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

namespace vel {
namespace {

using namespace search_detail;

// A whole number small enough that its double is exact and its Int is safe.
bool whole_and_small(double x) { return std::isfinite(x) && x == std::trunc(x) && std::fabs(x) <= 9e15; }

// Levels met by following first elements: [1, 2] has depth 1, [[1], [2]] depth 2.
std::size_t list_depth(const Json& value) {
    // An empty list still counts as one level, so [] has depth 1, and a value that is no array has
    // depth 0.
    std::size_t depth = 0;
    const Json* v = &value;
    while (v->is_array()) {
        ++depth;
        if (v->items().empty()) break;
        v = &v->items().front();
    }
    return depth;
}

// next_char moves i past the character it returns, so the bytes from start to i are kept or
// dropped together and a multi-byte character is never split.
std::string strip_white_space(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (!is_white_space(next_char(text, i))) out.append(text.substr(start, i - start));
    }
    return out;
}

// Decides whether a token that no slot covers says the same in both questions. Unit tokens and
// symbols must match in their exact case, because case changes the meaning there: mW is not MW.
// Other tokens need the same kind and the same lower-cased text.
bool agree_outside_slot(const DocumentedQuestion& question, std::size_t i, const QuestionToken& d,
                        const QuestionToken& u) {
    // The mask may be shorter than the token list; a position past its end counts as no unit. A
    // symbol on either side is enough to ask for the exact text.
    if ((i < question.unit_mask.size() && question.unit_mask[i]) || looks_like_symbol(d) || looks_like_symbol(u)) {
        if (d.text == u.text) return true;
    } else if (d.kind == u.kind && d.lower == u.lower) {
        return true;
    }
    // Lists get a second chance without their white space, as "[1, 2]" and "[1,2]" state the same
    // numbers.
    return d.kind == token_list && u.kind == token_list && strip_white_space(d.lower) == strip_white_space(u.lower);
}

// The ListItem slots at one list position leave their elements free; every other element
// must stay what the documented question says.
bool list_items_agree(const QuestionToken& d, const QuestionToken& u, const std::vector<const SlotReading*>& readings) {
    auto documented = parse_number_list(d.text);
    auto user = parse_number_list(u.text);
    if (!documented || !user || documented->items().size() != user->items().size()) return false;
    for (std::size_t k = 0; k < user->items().size(); ++k) {
        // This comes before the test for free elements, so even a free element must be a number
        // and a nested list is refused.
        if (!user->items()[k].is_number()) return false;
        // Several inputs can read different elements of one list. If the only reading is of
        // element 1 in a documented [2, 5, 9], the user's [2, 7, 9] agrees and [3, 7, 9] does not.
        const bool free = std::ranges::any_of(readings, [&](const SlotReading* r) {
            const auto* item = std::get_if<SlotReading::ListItem>(&r->value);
            return item && item->element == k;
        });
        if (!free && !json_close(documented->items()[k], user->items()[k])) return false;
    }
    return true;
}

// Turns the user's token at position into the value that the documented reading asks for. The
// branch is chosen by the type the variant holds; an empty result makes match_documented_question
// reject the whole question.
std::optional<InputValue> read_slot(const QuestionToken& d, std::span<const QuestionToken> tokens,
                                    std::size_t position, const SlotReading& reading) {
    const QuestionToken& u = tokens[position];
    const double x = u.number;
    return std::visit(
        [&](const auto& r) -> std::optional<InputValue> {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, SlotReading::Plain>) {
                if (!std::isfinite(x)) return std::nullopt;
                if (!r.integer) return InputValue::floating(x);
                // The bound is tested before the cast, since casting a double outside the
                // integer's range is undefined. 5.0 gives the integer 5, while 5.5 and 1e16 give
                // no match.
                if (!whole_and_small(x)) return std::nullopt;
                return InputValue::integer(static_cast<std::int64_t>(x));
            } else if constexpr (std::is_same_v<R, SlotReading::Percent>) {
                // A stated value that overflows has no JSON form: no match, as for Plain.
                if (!std::isfinite(x / 100)) return std::nullopt;
                return InputValue::floating(x / 100);
            } else if constexpr (std::is_same_v<R, SlotReading::WithUnit>) {
                std::string s = u.text;
                // The sign is turned in the text itself, so the digits stay as the user wrote
                // them: "5" and "+5" become "-5", while "-5" becomes "--5", which the loop below
                // reduces to "5".
                if (r.negated) {
                    const std::size_t digits = s.find_first_not_of('+');
                    s = "-" + (digits == std::string::npos ? std::string() : s.substr(digits));
                }
                // Two minus signs cancel. Each pass shortens the text by two characters, so the
                // loop ends.
                for (std::size_t at; (at = s.find("--")) != std::string::npos;) s.erase(at, 2);
                if (r.unit_tokens > 0) {
                    // The unit the user writes, of the documented value's dimension and in as
                    // many tokens as the documented question's.
                    auto unit = unit_text_after(tokens, tokens.size(), position);
                    // The token count must agree because match_documented_question leaves that
                    // many positions after the slot unchecked and relies on this reading to cover
                    // them.
                    if (!unit || unit->tokens_used != r.unit_tokens || unit->unit.dim != r.dimension) return std::nullopt;
                    return InputValue::text(s + " " + unit->unit_text);
                }
                return InputValue::text(r.unit_text.empty() ? s : s + " " + r.unit_text);
            } else if constexpr (std::is_same_v<R, SlotReading::Converted>) {
                auto unit = parse_unit(r.unit_text);
                if (!unit) return std::nullopt;
                // Scale is applied before offset: with a scale of 1 and an offset of 273.15, 20
                // becomes 293.15. The result can overflow even for a finite x, hence the test that
                // follows.
                const double si = x * unit->scale + unit->offset;
                if (!std::isfinite(si)) return std::nullopt;
                return InputValue::floating(si);
            } else if constexpr (std::is_same_v<R, SlotReading::ListItem>) {
                auto list = parse_number_list(u.text);
                // list_items_agree compares the lengths of the two lists but never tests element
                // against them, so the bound is needed here.
                if (!list || r.element >= list->items().size()) return std::nullopt;
                const Json& item = list->items()[r.element];
                if (!item.is_number()) return std::nullopt;
                auto value = json_number_f64(item.number_text());
                if (!value) return std::nullopt;
                if (!r.integer) return InputValue::floating(*value);
                if (!whole_and_small(*value)) return std::nullopt;
                return InputValue::integer(static_cast<std::int64_t>(*value));
            } else if constexpr (std::is_same_v<R, SlotReading::List>) {
                auto user = parse_number_list(u.text);
                if (!user || d.kind != token_list) return std::nullopt;
                auto documented = parse_number_list(d.text);
                // The user's list may have another length but must be nested as deep: a documented
                // [1, 2] takes [3, 4, 5] and refuses [[3, 4]].
                if (!documented || list_depth(*user) != list_depth(*documented)) return std::nullopt;
                return InputValue::json(std::move(*user));
            } else {
                auto user = parse_number_list(u.text);
                auto documented = parse_number_list(d.text);
                if (!user || !documented || list_depth(*user) != list_depth(*documented)) return std::nullopt;
                const std::string_view trimmed = trim_white_space(u.text);
                // The first and last characters are dropped after decoding, so a bracket of
                // several bytes would go as a whole. The rest keeps the user's spelling: "[1, 2]"
                // gives "1, 2", or "[1, 2]" again for a bracketed reading.
                const std::u32string chars = decode_text(trimmed);
                const std::string inner =
                    chars.size() >= 2 ? encode_text(std::u32string_view(chars).substr(1, chars.size() - 2)) : std::string();
                return InputValue::text(r.bracketed ? "[" + inner + "]" : inner);
            }
        },
        reading.value);
}

}  // namespace

// Picks out words whose case matters: those of one or two characters, or with a capital after the
// first character. "vp" and "kWh" count, "Mass" does not, since a leading capital may only open a
// sentence. Stop words are ruled out first, or the short ones would count as symbols.
bool looks_like_symbol(const QuestionToken& token) {
    if (token.kind != token_word || is_stop_word(token.lower)) return false;
    // (Most words are plain ASCII: read without decoding.)
    if (std::ranges::all_of(token.text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (token.text.size() < 3) return true;
        return std::any_of(token.text.begin() + 1, token.text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    }
    const std::u32string chars = decode_text(token.text);
    // The length is in characters, not bytes: "Δx" takes three bytes but has two characters.
    if (chars.size() < 3) return true;
    for (std::size_t k = 1; k < chars.size(); ++k)
        if ((chars[k] >= 'A' && chars[k] <= 'Z') || u_isUUppercase(static_cast<UChar32>(chars[k]))) return true;
    return false;
}

// Text, integer and float are tried in turn. A value that is none of these must hold JSON, which
// the last line relies on when it dereferences the pointer.
Json input_to_json(const InputValue& value) {
    if (const auto* text = value.as_text()) return Json::string(*text);
    if (const auto* i = value.as_int()) return Json::number(*i);
    if (const auto* x = value.as_float()) return Json::number(*x);
    return *value.as_json();
}

// Numbers are compared by their text, so "1" and "1.0" differ, unlike in json_close's use on list
// elements above. The order of array items counts; object members are looked up by name, so their
// order does not.
bool json_equal(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case JsonType::Null: return true;
        case JsonType::Bool: return a.as_bool() == b.as_bool();
        case JsonType::Number: return a.number_text() == b.number_text();
        case JsonType::String: return a.as_string() == b.as_string();
        case JsonType::Array:
            if (a.items().size() != b.items().size()) return false;
            for (std::size_t k = 0; k < a.items().size(); ++k)
                if (!json_equal(a.items()[k], b.items()[k])) return false;
            return true;
        case JsonType::Object:
            if (a.members().size() != b.members().size()) return false;
            for (const auto& [name, value] : a.members()) {
                const Json* other = b.find(name);
                if (!other || !json_equal(value, *other)) return false;
            }
            return true;
    }
    return false;
}

// Marks the slots and their unit tokens, checks the user's tokens one by one, then reads the
// values. One disagreement or unreadable value gives no match, never a partial list. The values
// come out in the order of question.inputs.
std::optional<InputList> match_documented_question(const DocumentedQuestion& question,
                                                   std::span<const QuestionToken> tokens) {
    const std::size_t n = question.tokens.size();
    if (tokens.size() != n) return std::nullopt;

    // Slot positions with the readings that sit on them (several list items may share one).
    std::vector<std::vector<const SlotReading*>> slots(n);
    // The unit tokens of a slot that takes any unit of its dimension: its reading checks them.
    std::vector<bool> slot_unit(n, false);
    // Slots past the last token are left out to keep the indexing in range; the final loop turns
    // them into no match. A slot at token 3 with two unit tokens marks tokens 4 and 5.
    for (const DocumentedInput& input : question.inputs)
        if (const auto* slot = std::get_if<DocumentedInput::Slot>(&input.source); slot && slot->token < n) {
            slots[slot->token].push_back(&slot->reading);
            if (const auto* w = std::get_if<SlotReading::WithUnit>(&slot->reading.value))
                for (std::size_t k = 1; k <= w->unit_tokens && slot->token + k < n; ++k) slot_unit[slot->token + k] = true;
        }

    for (std::size_t i = 0; i < n; ++i) {
        const QuestionToken& d = question.tokens[i];
        const QuestionToken& u = tokens[i];
        // A position that is itself a slot is still checked below, even when the unit of another
        // slot covers it.
        if (slot_unit[i] && slots[i].empty()) continue;
        if (slots[i].empty()) {
            if (!agree_outside_slot(question, i, d, u)) return std::nullopt;
            continue;
        }
        // At a slot only the kind has to agree, because the value is what the user may change.
        if (d.kind != u.kind) return std::nullopt;
        const bool has_item = std::ranges::any_of(
            slots[i], [](const SlotReading* r) { return std::holds_alternative<SlotReading::ListItem>(r->value); });
        if (has_item && !list_items_agree(d, u, slots[i])) return std::nullopt;
    }

    InputList values;
    values.reserve(question.inputs.size());
    for (const DocumentedInput& input : question.inputs) {
        // A fixed input has no place in the wording, so its value comes from the documented
        // question.
        if (const auto* fixed = std::get_if<DocumentedInput::Fixed>(&input.source)) {
            values.emplace_back(input.symbol, json_to_input(fixed->value));
            continue;
        }
        const auto& slot = std::get<DocumentedInput::Slot>(input.source);
        if (slot.token >= n) return std::nullopt;
        auto value = read_slot(question.tokens[slot.token], tokens, slot.token, slot.reading);
        if (!value) return std::nullopt;
        values.emplace_back(input.symbol, std::move(*value));
    }
    return values;
}

}  // namespace vel

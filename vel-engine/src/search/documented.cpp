// The documented-question index: a form of the pack becomes a template that says which
// token of its question carries which input, learnt from the form and its checks alone.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace vel {
namespace {

using namespace search_detail;

constexpr std::size_t checks_examined = 32;

bool close_within(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= tolerance * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

std::optional<double> finite_number(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return json_number_f64(value->number_text());
}

// A slot reads whole numbers only for an input declared as an integer: an example that
// writes a number whole ("m = 8") says nothing about the numbers the input takes.
bool integer_input(const Pack& pack, std::string_view key, std::string_view symbol) {
    const Procedure* procedure = find_capability(pack.procedures, key);
    if (!procedure) return false;
    for (const InputSpec& input : procedure->inputs)
        if (input.symbol == symbol) return input.type == "integer";
    return false;
}

// A number followed by a unit ("1 Rsun", "6.957e+08 m"): its SI amount and the unit's
// dimension.
struct Amount {
    double si = 0.0;
    Dimension dim{};
};
std::optional<Amount> text_amount(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    double number = 0.0;
    std::string_view unit_text;
    // The pack's texts ("2.36980038258537e+17 m") are a plain number, a blank and the unit:
    // read without the tokenizer, which the index would otherwise run on every value of
    // every check.
    const std::size_t blank = trimmed.find(' ');
    const std::string_view head = trimmed.substr(0, blank);
    if (blank != std::string_view::npos && !head.empty() && head.find_first_not_of("0123456789.eE+-") == std::string_view::npos) {
        auto x = parse_number_text(head);
        if (!x) return std::nullopt;
        number = *x;
        unit_text = trim_white_space(trimmed.substr(blank));
    } else {
        const std::vector<QuestionToken> tokens = tokenize_question(trimmed);
        if (tokens.empty() || tokens[0].kind != token_number) return std::nullopt;
        // The tokenizer may have folded a character of the number (a minus sign), so the
        // number is cut off by its character count.
        const std::size_t cut = prefix_bytes(trimmed, decode_text(tokens[0].text).size());
        number = tokens[0].number;
        unit_text = trim_white_space(trimmed.substr(cut));
    }
    if (unit_text.empty()) return std::nullopt;
    auto unit = parse_unit(unit_text);
    if (!unit) return std::nullopt;
    const double si = number * unit->scale + unit->offset;
    if (!std::isfinite(si)) return std::nullopt;
    return Amount{si, unit->dim};
}

// A string as a list: itself, or wrapped in brackets ("1, 2" reads as [1, 2]).
std::optional<Json> string_as_list(const std::string& text) {
    if (auto list = parse_number_list(text)) return list;
    return parse_number_list("[" + text + "]");
}

std::vector<QuestionToken> trimmed_tokens(std::string_view text) {
    std::vector<QuestionToken> tokens = tokenize_question(text);
    const auto [start, end] = trim_request_words(tokens);
    return std::vector<QuestionToken>(std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(start)),
                                      std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(end)));
}

const Kind* symbol_kind(const Pack& pack, const Relation& relation, std::string_view symbol) {
    for (const RelationSymbol& s : relation.symbols)
        if (s.name == symbol) {
            auto kind = pack.kinds.find(s.kind);
            return kind == pack.kinds.end() ? nullptr : &kind->second;
        }
    return nullptr;
}

bool dimensionless(const Dimension& dim) {
    return std::ranges::all_of(dim, [](const Exponent& e) { return e.num == 0; });
}

struct Candidate {
    std::string symbol;
    std::size_t token = 0;
    std::optional<std::size_t> element;
    SlotReading reading;
};

struct SlotEntry {
    std::size_t token = 0;
    SlotReading reading;
};

// A documented input as the candidates compare it, read once per form: whether its slot
// reads whole numbers only, and for a string value its number, unit text and SI amount.
struct DocumentedValue {
    bool integer = false;
    std::optional<double> number;
    std::string unit;
    std::optional<Amount> amount;
};

DocumentedValue documented_value(const Json& value, const Pack& pack, std::string_view key, std::string_view symbol) {
    DocumentedValue out;
    out.integer = integer_input(pack, key, symbol);
    if (!value.is_string()) return out;
    const std::vector<QuestionToken> value_tokens = tokenize_question(value.as_string());
    if (value_tokens.empty() || value_tokens[0].kind != token_number) return out;
    out.number = value_tokens[0].number;
    // The tokenizer may have folded a character of the number (a minus sign), so the
    // number is cut off by its character count.
    const std::string_view trimmed = trim_white_space(value.as_string());
    const std::size_t cut = prefix_bytes(trimmed, decode_text(value_tokens[0].text).size());
    out.unit = std::string(trim_white_space(trimmed.substr(cut)));
    out.amount = text_amount(value.as_string());
    return out;
}

// The slot readings that one (number or list token, documented input) pair allows.
void add_candidates(std::vector<Candidate>& out, const std::vector<QuestionToken>& tokens, std::size_t i,
                    const std::optional<UnitText>& unit_after, const std::string& symbol, const Json& value,
                    const Pack& pack, const Relation* relation, const DocumentedValue& documented) {
    const bool integer = documented.integer;
    const QuestionToken& token = tokens[i];
    const double x = token.number;
    if (relation) {
        if (token.kind != token_number) return;
        const Kind* kind = symbol_kind(pack, *relation, symbol);
        auto si = value.is_object() ? finite_number(value.find("si")) : std::nullopt;
        if (!kind || !si) return;
        double c = x;
        std::string unit_text;
        if (const auto& u = unit_after) {
            if (same_dimension(u->unit, kind->dim)) {
                c = x * u->unit.scale + (kind->difference ? 0.0 : u->unit.offset);
                unit_text = u->unit_text;
            } else if (!dimensionless(kind->dim)) {
                return;
            }
        } else if (!dimensionless(kind->dim)) {
            return;
        }
        if (close_within(c, *si, 1e-9)) out.push_back({symbol, i, std::nullopt, {SlotReading::WithUnit{unit_text, false}}});
        else if (close_within(-c, *si, 1e-9))
            out.push_back({symbol, i, std::nullopt, {SlotReading::WithUnit{unit_text, true}}});
        return;
    }
    if (token.kind == token_list) {
        if (value.is_array()) {
            auto list = parse_number_list(token.text);
            if (list && json_close(*list, value)) out.push_back({symbol, i, std::nullopt, {SlotReading::List{}}});
        } else if (value.is_string()) {
            auto l1 = parse_number_list(token.text);
            const std::string trimmed(trim_white_space(value.as_string()));
            const bool bracketed = !trimmed.empty() && trimmed[0] == '[';
            auto l2 = parse_number_list(bracketed ? trimmed : "[" + trimmed + "]");
            if (l1 && l2 && json_close(*l1, *l2))
                out.push_back({symbol, i, std::nullopt, {SlotReading::ListText{bracketed}}});
        } else if (value.is_number()) {
            auto v = finite_number(&value);
            auto list = parse_number_list(token.text);
            if (!v || !list) return;
            for (std::size_t k = 0; k < list->items().size(); ++k) {
                const Json& item = list->items()[k];
                auto element = finite_number(&item);
                if (element && close_within(*element, *v, 1e-9))
                    out.push_back({symbol, i, k, {SlotReading::ListItem{k, integer}}});
            }
        }
        return;
    }
    if (value.is_number()) {
        auto v = finite_number(&value);
        if (!v) return;
        if (close_within(x, *v, 1e-9)) {
            out.push_back({symbol, i, std::nullopt, {SlotReading::Plain{integer}}});
        } else if (i + 1 < tokens.size() && tokens[i + 1].text == "%" && close_within(x / 100, *v, 1e-9)) {
            out.push_back({symbol, i, std::nullopt, {SlotReading::Percent{}}});
        } else if (const auto& u = unit_after; u && close_within(x * u->unit.scale + u->unit.offset, *v, 1e-9)) {
            out.push_back({symbol, i, std::nullopt, {SlotReading::Converted{u->unit_text}}});
        }
    } else if (value.is_string()) {
        if (!documented.number) return;
        const auto& u = unit_after;
        if (close_within(*documented.number, x, 1e-9)) {
            if (documented.unit.empty()) return;
            if (u && u->unit_text == documented.unit) {
                out.push_back({symbol, i, std::nullopt, {SlotReading::WithUnit{documented.unit, false}}});
                return;
            }
        }
        // The documented value in another unit of the same dimension, as the pack writes
        // it in SI ("d = 1 au" documented as "149597870700 m"): the same amount is the same
        // value, and the slot reads the user's number in the unit the question writes.
        const std::optional<Amount>& amount = documented.amount;
        if (u && amount && same_dimension(u->unit, amount->dim) &&
            close_within(x * u->unit.scale + u->unit.offset, amount->si, 1e-9))
            out.push_back({symbol, i, std::nullopt,
                           {SlotReading::WithUnit{u->unit_text, false, u->tokens_used, u->unit.dim}}});
    }
}

// The unit text a slot's reading names after its number, if any.
const std::string* slot_unit_text(const SlotReading& reading) {
    if (const auto* w = std::get_if<SlotReading::WithUnit>(&reading.value); w && !w->unit_text.empty())
        return &w->unit_text;
    if (const auto* c = std::get_if<SlotReading::Converted>(&reading.value)) return &c->unit_text;
    return nullptr;
}

bool overlaps(const Candidate& a, const Candidate& b) {
    return a.token == b.token && (!a.element || !b.element || *a.element == *b.element);
}

// The read test of one slot against a check: the check's question, read through the
// slot alone, must give the check's value of that input.
bool slot_reads_check(const std::string& symbol, const SlotEntry& slot, const std::vector<QuestionToken>& tokens,
                      const Json& check_inputs, const std::string& key, const Pack& pack, const Relation* relation) {
    DocumentedQuestion single;
    single.tokens = tokens;
    single.unit_mask.assign(tokens.size(), false);
    single.outcome = "SOLVED";
    single.key = key;
    single.inputs.push_back({symbol, DocumentedInput::Slot{slot.token, slot.reading}});
    auto read = match_documented_question(single, tokens);
    if (!read || read->size() != 1) return false;
    const InputValue& value = read->front().second;
    Json r;
    if (relation) {
        const Kind* kind = symbol_kind(pack, *relation, symbol);
        const std::string* text = value.as_text();
        if (!kind || !text) return false;
        const std::vector<QuestionToken> value_tokens = tokenize_question(*text);
        if (value_tokens.empty() || value_tokens[0].kind != token_number) return false;
        double n = value_tokens[0].number;
        if (auto u = unit_text_after(value_tokens, value_tokens.size(), 0))
            n = n * u->unit.scale + (kind->difference ? 0.0 : u->unit.offset);
        if (!std::isfinite(n)) return false;
        r = Json::object({{"si", Json::number(n)}});
    } else {
        r = input_to_json(value);
    }
    const Json* expected = check_inputs.find(symbol);
    return expected && values_agree(r, *expected, relation != nullptr);
}

}  // namespace

bool json_close(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        auto x = finite_number(&a), y = finite_number(&b);
        return x && y && close_within(*x, *y, 1e-9);
    }
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t k = 0; k < a.items().size(); ++k)
            if (!json_close(a.items()[k], b.items()[k])) return false;
        return true;
    }
    return false;
}

bool values_agree(const Json& a, const Json& b, bool relation) {
    if (relation) {
        auto x = a.is_object() ? finite_number(a.find("si")) : std::nullopt;
        auto y = b.is_object() ? finite_number(b.find("si")) : std::nullopt;
        return x && y && close_within(*x, *y, 1e-6);
    }
    if (a.is_number()) {
        if (!b.is_number()) return false;
        auto x = finite_number(&a), y = finite_number(&b);
        return x && y && close_within(*x, *y, 1e-6);
    }
    if (a.is_string() && b.is_string()) {
        // "7.68 pc" and "2.36980038258537e+17 m" state one length. A number with a unit is
        // never a list, so only texts that are no such amount are read as lists.
        auto sa = text_amount(a.as_string());
        auto sb = text_amount(b.as_string());
        if (sa && sb && sa->dim == sb->dim) return close_within(sa->si, sb->si, 1e-6);
        if (!sa && !sb) {
            auto la = string_as_list(a.as_string());
            auto lb = string_as_list(b.as_string());
            if (la && lb) return values_agree(*la, *lb, false);
        }
        const auto ta = tokenize_question(a.as_string());
        const auto tb = tokenize_question(b.as_string());
        return ta.size() == tb.size() && tokens_agree(ta, tb);
    }
    if ((a.is_string() && b.is_array()) || (a.is_array() && b.is_string())) {
        const Json& text = a.is_string() ? a : b;
        const Json& array = a.is_string() ? b : a;
        auto list = string_as_list(text.as_string());
        return list && values_agree(*list, array, false);
    }
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t k = 0; k < a.items().size(); ++k)
            if (!values_agree(a.items()[k], b.items()[k], false)) return false;
        return true;
    }
    return json_equal(a, b);
}

bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].kind == token_number && b[k].kind == token_number) {
            if (!close_within(a[k].number, b[k].number, 1e-9)) return false;
        } else if (a[k].text != b[k].text) {
            return false;
        }
    }
    return true;
}

std::optional<DocumentedQuestion> index_documented_questions(const Json& form, const Pack& pack) {
    const Json* q = form.find("q");
    if (!q || !q->is_string()) return std::nullopt;
    DocumentedQuestion out;
    out.tokens = trimmed_tokens(q->as_string());
    const std::size_t n = out.tokens.size();
    out.unit_mask.assign(n, false);
    const Json* outcome = form.find("outcome");
    if (outcome && outcome->is_string()) out.outcome = outcome->as_string();
    if (out.outcome != "SOLVED") return out;

    const Json* key = form.find("key");
    const Json* inputs = form.find("inputs");
    if (!key || !key->is_string() || key->as_string().empty() || !inputs || !inputs->is_object()) return std::nullopt;
    out.key = key->as_string();
    const Relation* relation = find_capability(pack.relations, out.key);

    // Candidates: every number or list token (not one inside a unit or a power) against
    // every input.
    const QuestionUnits units = question_units(out.tokens);
    std::vector<DocumentedValue> documented;
    for (const auto& [symbol, value] : inputs->members())
        documented.push_back(documented_value(value, pack, out.key, symbol));
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < n; ++i) {
        const QuestionToken& token = out.tokens[i];
        if (token.kind != token_number && token.kind != token_list) continue;
        if (units.inside[i]) continue;
        std::size_t k = 0;
        for (const auto& [symbol, value] : inputs->members())
            add_candidates(candidates, out.tokens, i, units.after[i], symbol, value, pack, relation, documented[k++]);
    }

    // A slot must be unambiguous: alone on its token, alone for its symbol, and on a
    // number or list written only once in the question.
    std::vector<std::pair<std::string, SlotEntry>> table;
    for (const Candidate& c : candidates) {
        bool alone = true;
        for (const Candidate& other : candidates) {
            if (&other == &c) continue;
            if (overlaps(c, other) || other.symbol == c.symbol) alone = false;
        }
        // A number with a unit is written twice only with the same unit: in "m_p = 1 Mearth
        // ... M_star = 1 Msun" each 1 says which input it is.
        const std::string* unit = slot_unit_text(c.reading);
        for (std::size_t k = 0; k < n && alone; ++k) {
            if (k == c.token || units.inside[k]) continue;
            if (out.tokens[k].kind != out.tokens[c.token].kind || out.tokens[k].lower != out.tokens[c.token].lower)
                continue;
            if (unit && (!units.after[k] || units.after[k]->unit_text != *unit)) continue;
            alone = false;
        }
        if (alone) table.emplace_back(c.symbol, SlotEntry{c.token, c.reading});
    }

    // Checks: each changes one stated value; the slots on that token must read it back.
    if (const Json* checks = form.find("checks"); checks && checks->is_array()) {
        std::set<std::string> confirmed, refuted;
        const std::size_t examined = std::min(checks->items().size(), checks_examined);
        for (std::size_t e = 0; e < examined; ++e) {
            const Json& check = checks->items()[e];
            const Json* check_q = check.find("q");
            const Json* check_inputs = check.find("inputs");
            if (!check_q || !check_q->is_string() || !check_inputs || !check_inputs->is_object()) continue;
            const std::vector<QuestionToken> check_tokens = trimmed_tokens(check_q->as_string());
            if (check_tokens.size() != n) continue;
            std::vector<std::size_t> differing;
            for (std::size_t k = 0; k < n; ++k)
                if (check_tokens[k].text != out.tokens[k].text) differing.push_back(k);
            if (differing.empty()) continue;
            // One stated value changed: one token, or a number and the unit after it when
            // the slot takes any unit of its dimension ("8.1 kpc" to "0.78 Mpc").
            std::size_t p = differing[0];
            bool one_value = differing.size() == 1;
            for (const auto& entry : table) {
                const auto* w = std::get_if<SlotReading::WithUnit>(&entry.second.reading.value);
                if (!w || w->unit_tokens == 0) continue;
                const std::size_t t = entry.second.token;
                if (std::ranges::all_of(differing, [&](std::size_t k) { return k >= t && k <= t + w->unit_tokens; })) {
                    p = t;
                    one_value = true;
                }
            }
            if (!one_value) continue;
            std::vector<const std::pair<std::string, SlotEntry>*> on_token;
            for (const auto& entry : table)
                if (entry.second.token == p) on_token.push_back(&entry);
            if (on_token.empty()) continue;
            std::set<std::string> changed;
            for (const auto& [symbol, value] : inputs->members()) {
                const Json* now = check_inputs->find(symbol);
                if (!now || !values_agree(*now, value, relation != nullptr)) changed.insert(symbol);
            }
            for (const auto& [symbol, value] : check_inputs->members())
                if (!inputs->find(symbol)) changed.insert(symbol);
            bool pass = on_token.size() == changed.size();
            for (const auto* entry : on_token)
                pass = pass && changed.contains(entry->first) &&
                       slot_reads_check(entry->first, entry->second, check_tokens, *check_inputs, out.key, pack, relation);
            for (const auto* entry : on_token) (pass ? confirmed : refuted).insert(entry->first);
        }
        std::erase_if(table, [&](const auto& entry) {
            return !confirmed.contains(entry.first) || refuted.contains(entry.first);
        });
    }

    for (const auto& [symbol, value] : inputs->members()) {
        auto slot = std::ranges::find_if(table, [&](const auto& entry) { return entry.first == symbol; });
        if (slot != table.end()) {
            const SlotEntry& s = slot->second;
            const std::string* unit_text = slot_unit_text(s.reading);
            const auto* with_unit = std::get_if<SlotReading::WithUnit>(&s.reading.value);
            if (with_unit && with_unit->unit_tokens > 0) unit_text = nullptr;  // compared by its reading
            if (unit_text && !unit_text->empty())
                if (auto u = unit_text_after(out.tokens, n, s.token))
                    for (std::size_t k = 1; k <= u->tokens_used && s.token + k < n; ++k) out.unit_mask[s.token + k] = true;
            out.inputs.push_back({symbol, DocumentedInput::Slot{s.token, s.reading}});
        } else if (relation) {
            const Json* si = value.is_object() ? value.find("si") : nullptr;
            if (!si || !si->is_number()) return std::nullopt;
            out.inputs.push_back({symbol, DocumentedInput::Fixed{*si}});
        } else {
            out.inputs.push_back({symbol, DocumentedInput::Fixed{value}});
        }
    }
    if (const Json* target = form.find("target"); target && target->is_string()) out.target = target->as_string();
    return out;
}

}  // namespace vel

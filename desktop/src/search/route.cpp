// Question routing: the question reader's reply becomes either a capability to open, with
// the inputs it placed as form texts, or a notice with capabilities to try instead.
#include "search/model_search.hpp"

#include "ask/ask.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "search/search.hpp"

#include <algorithm>
#include <cmath>

namespace vel::desk {
namespace {

constexpr std::string_view empty_question = "Type a question, e.g. one of the worked examples.";
constexpr std::string_view unread_question =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
// The limit for a routed question's alternatives and for a notice's hits, and also the number
// asked of the search that fills a notice when the reader offers nothing.
constexpr std::size_t shown_alternatives = 6;

// A missing member and one of another type both read as an empty string, so callers only test for
// emptiness.
std::string text_member(const Json& object, std::string_view key) {
    const Json* v = object.find(key);
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

// ASCII digits only, whatever the locale, and defined for negative `char` values, which
// `std::isdigit` is not.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The score the engine's search gives the routed capability among its 20 best hits.
float routed_score(std::string_view question, std::string_view key) {
    // A reply that does not parse, or a capability below the first 20 hits, ends as score 0, the
    // same as an unranked one.
    auto reply = parse_json(search_capabilities(builtin_models()[0].model(), question, 20));
    if (!reply || !reply->is_array()) return 0;
    for (const Json& element : reply->items()) {
        const Json* k = element.find("key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        const Json* s = element.find("score");
        // The first element with the key decides: a missing or non-numeric score gives 0 without
        // looking further.
        if (s == nullptr || !s->is_number()) return 0;
        auto value = json_number_f64(s->number_text());
        // Infinity and NaN become 0 here, because a NaN would break the ordering when hits are
        // sorted by score.
        return value && std::isfinite(*value) ? static_cast<float>(*value) : 0.0f;
    }
    return 0;
}

// "3 kg" gives value 3 and unit kg; a number glued to its unit, or with nothing after it,
// stays whole as the value.
void split_text(std::string_view text, RoutedInput& out) {
    const std::string_view t = trim_white_space(text);
    // Blank text leaves both value and unit empty.
    if (t.empty()) return;
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    const std::size_t run_start = i;
    // Records that the run holds at least one digit, so a lone sign or point is not taken for a
    // number and the text stays whole.
    bool digit = false;
    while (i < t.size() && (is_digit(t[i]) || t[i] == '.')) digit |= is_digit(t[i++]);
    // The exponent belongs to the number only when digits follow it. "2e5 Pa" moves `i` past
    // "2e5"; in "5eV" no digit follows the e, so `i` stays after the 5 and the glued text is kept
    // whole below.
    if (i > run_start && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const std::size_t exponent_digits = j;
        while (j < t.size() && is_digit(t[j])) ++j;
        if (j > exponent_digits) i = j;
    }
    if (digit && i < t.size()) {
        // `next_char` gets its own copy of the position, so `i` still marks the end of the number
        // for both `substr` calls.
        std::size_t at = i;
        const char32_t next = next_char(t, at);
        const std::string_view rest = trim_white_space(t.substr(i));
        // Both conditions are needed to split: "3 kg" has a space at `i` and "kg" after it, while
        // "3kg" has a letter there and "3, 4" a comma, so those two stay whole as the value.
        if (is_white_space(next) && !rest.empty()) {
            out.value = std::string(t.substr(0, i));
            out.unit = std::string(rest);
            return;
        }
    }
    out.value = std::string(t);
}

// Keeps the reply's order and passes over entries without a capability string. Repeats and the
// routed capability itself are still in the list and its length is not limited; the callers filter
// and cut it as they need.
std::vector<SearchHit> reader_alternatives(const Json& reply, std::string_view model_id) {
    std::vector<SearchHit> hits;
    const Json* alternatives = reply.find("alternatives");
    if (alternatives == nullptr || !alternatives->is_array()) return hits;
    for (const Json& element : alternatives->items()) {
        const Json* capability = element.find("capability");
        if (capability == nullptr || !capability->is_string()) continue;
        hits.push_back(hit_from_engine(model_id, capability->as_string(), text_member(element, "name"), 0, ""));
    }
    return hits;
}

// Shared by `route_reply` and `reading_as_reply`, which differ in the score they pass. `question`
// is left empty here; both callers set it afterwards.
RoutedQuestion routed(const Json& reply, std::string_view model_id, const std::string& key, float score) {
    RoutedQuestion q;
    const Json* request = reply.find("request");
    const Json* inputs = request != nullptr ? request->find("inputs") : nullptr;
    // The inputs inside "request" take precedence; those at the top of the reply serve when there
    // is no request or its inputs are not an object.
    if (inputs == nullptr || !inputs->is_object()) inputs = reply.find("inputs");
    if (inputs != nullptr && inputs->is_object())
        for (const auto& [symbol, value] : inputs->members()) q.inputs.push_back(routed_input(symbol, value));

    // The reader names the asked quantity at the top of its reply; a procedure's request
    // leaves its own "target" null.
    if (const Json* target = reply.find("target"); target != nullptr && target->is_string()) q.target = target->as_string();

    // Filtering comes before the cut so that dropped entries use up no place: of 8 alternatives
    // with one repeat and one equal to the routed key, all 6 others remain.
    for (SearchHit& hit : reader_alternatives(reply, model_id)) {
        if (hit.model == model_id && hit.key == key) continue;
        if (std::ranges::any_of(q.alternatives, [&](const SearchHit& h) { return h.model == hit.model && h.key == hit.key; }))
            continue;
        q.alternatives.push_back(std::move(hit));
    }
    if (q.alternatives.size() > shown_alternatives) q.alternatives.resize(shown_alternatives);

    q.outcome = text_member(reply, "outcome");
    const Json* answer = reply.find("answer");
    // An ambiguous reply does not count as solved even when it carries an answer; a null answer
    // counts as none.
    q.solved = q.outcome != "AMBIGUOUS" && answer != nullptr && !answer->is_null();
    // The reply's name is handed over as the fallback title for a capability the catalogue does
    // not list.
    q.hit = hit_from_engine(model_id, key, text_member(reply, "name"), score, "");
    q.message = text_member(reply, "message");
    if (const Json* needs = reply.find("needs"); needs != nullptr && needs->is_array())
        for (const Json& n : needs->items())
            if (n.is_string()) q.needs.push_back(n.as_string());
    // Elements that are not strings are dropped one by one; the rest of the list is kept.
    if (const Json* unplaced = reply.find("unplaced"); unplaced != nullptr && unplaced->is_array())
        for (const Json& v : unplaced->items())
            if (v.is_string()) q.unplaced.push_back(v.as_string());
    // Each entry is an object: value "30 nT" with is "a supposed case" becomes "30 nT (a supposed
    // case)". Without a string under "is" the fixed phrase takes its place; without a string value
    // the entry is skipped.
    if (const Json* aside = reply.find("set_aside"); aside != nullptr && aside->is_array())
        for (const Json& v : aside->items()) {
            const Json* value = v.is_object() ? v.find("value") : nullptr;
            if (value == nullptr || !value->is_string()) continue;
            const Json* what = v.find("is");
            q.set_aside.push_back(value->as_string() + " (" + (what != nullptr && what->is_string() ? what->as_string() : "this reader cannot tell what it is") + ")");
        }
    return q;
}

}  // namespace

RoutedInput routed_input(std::string symbol, const Json& value) {
    RoutedInput input;
    input.symbol = std::move(symbol);
    switch (value.type()) {
        // Null leaves the value empty, so the input still appears in the list under its symbol.
        case JsonType::Null: break;
        case JsonType::Bool: input.value = value.as_bool() ? "true" : "false"; break;
        case JsonType::Number: input.value = value.number_text(); break;
        case JsonType::String: split_text(value.as_string(), input); break;
        case JsonType::Array: {
            // Only a flat list can be joined with commas: [1, 2, 3] gives "1, 2, 3". In [[1, 2],
            // [3, 4]] the join would lose the row boundaries, so a nested value is written as
            // JSON.
            const bool flat = std::ranges::none_of(value.items(), [](const Json& v) { return v.is_array() || v.is_object(); });
            if (!flat) {
                input.value = write_json(value);
                break;
            }
            for (std::size_t i = 0; i < value.items().size(); ++i) {
                const Json& item = value.items()[i];
                if (i > 0) input.value += ", ";
                // Strings go in without quotes and with their units: "3 kg" and "4 kg" give the
                // value "3 kg, 4 kg" and an empty unit, since list items do not pass through
                // `split_text`.
                input.value += item.is_string() ? item.as_string() : write_json(item);
            }
            break;
        }
        case JsonType::Object: input.value = write_json(value); break;
    }
    return input;
}

RouteResult route_reply(const Json& reply, std::string_view question) {
    const std::string_view model_id = builtin_models()[0].id;
    // A capability name alone decides for a routed question, whatever the outcome: an unsolved or
    // ambiguous reading still opens its form, with `outcome`, `message` and `needs` telling the
    // rest.
    if (const Json* capability = reply.find("capability"); capability != nullptr && capability->is_string()) {
        const std::string& key = capability->as_string();
        RoutedQuestion q = routed(reply, model_id, key, routed_score(question, key));
        q.question = std::string(question);
        return q;
    }
    HomeNotice notice;
    std::vector<SearchHit> alternatives = reader_alternatives(reply, model_id);
    // Only the message of an ambiguous reply reaches the notice; for other outcomes, or when that
    // message is empty, the general text is filled in below.
    if (text_member(reply, "outcome") == "AMBIGUOUS") notice.message = text_member(reply, "message");
    // The engine's search runs only when the reader names no alternatives of its own.
    notice.hits = alternatives.empty() ? search_model(question, shown_alternatives) : std::move(alternatives);
    if (notice.hits.size() > shown_alternatives) notice.hits.resize(shown_alternatives);
    if (notice.message.empty()) notice.message = std::string(unread_question);
    return notice;
}

RouteResult route_question(std::string_view question) {
    // The same trimmed text goes to the reader, to the search and into `RoutedQuestion::question`,
    // so a later reading as another capability starts from identical words.
    const std::string_view trimmed = trim_white_space(question);
    if (trimmed.empty()) return HomeNotice{std::string(empty_question), {}};
    const Model& model = builtin_models()[0].model();
    const AskReply reply = ask_question(model, trimmed);
    return route_reply(reply, trimmed);
}

RoutedQuestion reading_as_reply(const Json& reply, std::string_view question, std::string_view key) {
    const std::string_view model_id = builtin_models()[0].id;
    const std::string chosen(key);
    RoutedQuestion q;
    // The reply must name exactly the chosen key; a reply for another capability is handled like a
    // refusal, so its inputs cannot end up in the chosen form.
    if (const Json* capability = reply.find("capability");
        capability != nullptr && capability->is_string() && capability->as_string() == chosen) {
        // Score 0, because the user picked this capability and no ranking is run for it.
        q = routed(reply, model_id, chosen, 0);
    } else {
        // Not read at all (a key the model lacks, a question too long): nothing is placed,
        // and the reader's message says why.
        q.hit = hit_from_engine(model_id, chosen, "", 0, "");
        q.outcome = text_member(reply, "outcome");
        q.message = text_member(reply, "message");
    }
    q.question = std::string(question);
    return q;
}

RoutedQuestion read_question_as(std::string_view question, std::string_view key) {
    const std::string_view trimmed = trim_white_space(question);
    const Model& model = builtin_models()[0].model();
    return reading_as_reply(ask_question_as(model, trimmed, key), trimmed, key);
}

std::string example_question(const std::vector<IndexModel>& catalogue, const Pack& pack, const ModelDoc& doc) {
    // Set once, by the first topic that has capabilities; the `key.empty()` test keeps later
    // topics from replacing it. It views an id inside `catalogue`, which outlives the call.
    std::string_view key;
    for (const IndexModel& model : catalogue)
        if (model.id == builtin_models()[0].id)
            for (const IndexTopic& topic : model.topics)
                if (key.empty() && !topic.caps.empty()) key = topic.caps.front().id;
    if (key.empty()) return {};
    for (const Json& form : pack.forms) {
        const Json* form_key = form.find("key");
        const Json* outcome = form.find("outcome");
        const Json* q = form.find("q");
        if (form_key == nullptr || !form_key->is_string() || form_key->as_string() != key) continue;
        if (outcome == nullptr || !outcome->is_string() || outcome->as_string() != "SOLVED") continue;
        // The question mark must be the last character. A solved form without it is passed over
        // and the loop goes on to the next one.
        if (q != nullptr && q->is_string() && q->as_string().ends_with('?')) return q->as_string();
    }
    if (auto it = doc.caps.find(key); it != doc.caps.end()) return it->second.question;
    return {};
}

const std::string& example_question() {
    // Built on the first call, with initialisation that is thread-safe by the language's rule;
    // later calls return a reference to the same string.
    static const std::string question = example_question(catalogue(), builtin_models()[0].model(), model_doc());
    return question;
}

}  // namespace vel::desk

// A question read against one capability the user chose, rather than the one the ranking
// settles on: the desktop's "Or read as:" opens that capability with what the question
// states for it, never with another question's values.
#include "ask/ask.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vel {
namespace {

bool same_number(double stated, double placed) {
    if (!std::isfinite(stated) || !std::isfinite(placed)) return false;
    const double a = std::fabs(stated), b = std::fabs(placed);
    return std::fabs(a - b) <= 1e-12 * std::max(a, b);
}

// The number a placed text value begins with ("-118.3 deg W" gives 118.3 in size).
std::optional<double> leading_number(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double x = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    return x;
}

// Whether the placed value is the stated number token: the number itself, with the sign a
// word or a direction gave it, as a percentage, as a whole number, or leading a text with
// its unit.
bool states(const QuestionToken& token, const InputValue& value) {
    const double x = token.number;
    if (const double* f = value.as_float()) return same_number(x, *f) || same_number(x, *f * 100.0);
    if (const std::int64_t* i = value.as_int()) return std::isfinite(x) && std::trunc(std::fabs(x)) == std::fabs(static_cast<double>(*i));
    if (const std::string* text = value.as_text()) {
        // A number past the doubles keeps its text as written.
        if (*text == token.text || (text->starts_with('-') && text->substr(1) == token.text)) return true;
        const std::optional<double> lead = leading_number(*text);
        return lead && same_number(x, *lead);
    }
    return false;
}

bool states_list(const QuestionToken& token, const InputValue& value) {
    const Json* json = value.as_json();
    if (json == nullptr) return false;
    const std::optional<Json> list = parse_number_list(token.text);
    return list && json_equal(*list, *json);
}

}  // namespace

std::vector<std::string> unplaced_values(Tokens tokens, const Reading& reading) {
    const QuestionUnits units = question_units(tokens);
    std::vector<bool> taken(reading.inputs.size(), false);
    std::vector<std::string> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (t.kind != token_number && t.kind != token_list) continue;
        // The "3" of "cm^-3" spells a unit, not a value.
        if (k < units.inside.size() && units.inside[k]) continue;
        bool found = false;
        for (std::size_t i = 0; i < reading.inputs.size() && !found; ++i) {
            if (taken[i]) continue;
            const InputValue& value = reading.inputs[i].second;
            if (t.kind == token_number ? states(t, value) : states_list(t, value)) taken[i] = found = true;
        }
        if (!found) out.push_back(t.text);
    }
    return out;
}

AskReply ask_question_as(const Model& model, std::string_view question, std::string_view key) {
    const DefaultPrecisionScope precision;
    // The same limits as ask_question: one question, however it is read.
    auto read = question_tokens(model, question);
    if (AskReply* refused = std::get_if<AskReply>(&read)) return std::move(*refused);
    const std::vector<QuestionToken>& all = std::get<std::vector<QuestionToken>>(read);
    const Procedure* procedure = find_capability(model.procedures, key);
    if (procedure == nullptr)
        return ask_outcome_reply("OUT_OF_SCOPE", "This model has no such capability to read the question as.");
    // The question as the reader reads it ("how far" asks a distance), as for ask_question.
    std::optional<std::vector<QuestionToken>> idioms = read_asking_idioms(Tokens(all));
    const Tokens tokens = idioms ? Tokens(*idioms) : Tokens(all);

    const std::shared_ptr<const QuestionIndex> index = question_index(model);
    Reading reading = read_for_capability(model, *index, *procedure, tokens);
    // A negation changes what every reading of the question means, this one too.
    for (const std::string& piece : word_pieces(tokens))
        if (is_negation_word(piece)) {
            reading.doubts.push_back("the word '" + piece + "' changes the meaning in a way this reader does not read");
            break;
        }

    // A reading that stops at the form says which of the question's values the form lacks.
    const std::vector<std::string> unplaced =
        reading.complete() ? std::vector<std::string>() : unplaced_values(tokens, reading);
    AskReply reply = reading_result(model, reading, "reader", {});
    if (!unplaced.empty()) {
        JsonArray values;
        for (const std::string& v : unplaced) values.push_back(Json::string(v));
        // Before the answer, which is the reply's last member when there is one.
        JsonObject& members = reply.members();
        auto at = std::find_if(members.begin(), members.end(), [](const JsonMember& m) { return m.first == "answer"; });
        members.emplace(at, std::string("unplaced"), Json::array(std::move(values)));
    }
    return reply;
}

}  // namespace vel

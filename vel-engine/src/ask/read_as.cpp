// A question read against one capability the user chose, rather than the one the ranking
// settles on: the desktop's "Or read as:" opens that capability with what the question
// states for it, never with another question's values.
#include "ask/ask.hpp"

namespace vel {

AskReply ask_question_as(const Model& model, std::string_view question, std::string_view key) {
    const DefaultPrecisionScope precision;
    // The same limits as ask_question: one question, however it is read.
    const std::shared_ptr<const QuestionIndex> index = question_index(model);
    auto read = question_tokens(model, *index, question);
    if (AskReply* refused = std::get_if<AskReply>(&read)) return std::move(*refused);
    const std::vector<QuestionToken>& all = std::get<std::vector<QuestionToken>>(read);
    const Procedure* procedure = find_capability(model.procedures, key);
    if (procedure == nullptr)
        return ask_outcome_reply("OUT_OF_SCOPE", "This model has no such capability to read the question as.");
    // The question as the reader reads it ("how far" asks a distance), as for ask_question.
    std::optional<std::vector<QuestionToken>> idioms = read_asking_idioms(Tokens(all));
    const Tokens tokens = idioms ? Tokens(*idioms) : Tokens(all);

    const QuestionUnits units = question_units(tokens);
    const NumberRoles roles = number_roles(model, tokens, units);
    Reading reading = read_for_capability(model, *index, *procedure, tokens, units, roles);
    // A negation changes what every reading of the question means, this one too.
    if (const std::optional<std::string> piece = negation_piece(tokens, roles))
        reading.doubts.push_back("the word '" + *piece + "' changes the meaning in a way this reader does not read");
    return reading_result(model, reading, "reader", {}, tokens, index.get(), &units);
}

}  // namespace vel

// Quantities a question may state a value as that no capability of the model takes.
#include "ask/ask.hpp"

#include <array>

namespace vel {
namespace {

constexpr std::array<OtherQuantity, 10> table = {{
    {"elevation", "angle"},
    {"elevation angle", "angle"},
    {"ion temperature", "temperature"},
    {"dark energy density", "number"},
    {"dark-energy density", "number"},
    {"vacuum density", "number"},
    {"vacuum energy density", "number"},
    {"Omega_Lambda", "number"},
    {"escape speed", "speed"},
    {"orbit altitude", "length"},
}};

// Names of one quantity: each group's words, read as the same quantity wherever one of
// them names an input.
constexpr std::array<std::string_view, 1> same_names = {
    "julian date day count number jd",
};

}  // namespace

std::span<const OtherQuantity> other_quantities() { return table; }

std::span<const WordSet> same_quantity_words() {
    static const std::vector<WordSet> groups = [] {
        std::vector<WordSet> out;
        for (std::string_view names : same_names) {
            WordSet words;
            for (const QuestionToken& t : tokenize_question(names))
                if (t.kind == token_word) add_name_pieces(words, t.lower);
            out.push_back(std::move(words));
        }
        return out;
    }();
    return groups;
}

}  // namespace vel

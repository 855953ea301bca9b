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

// Names of one quantity, a group a line: an input named by one of them is named by all.
constexpr std::array<std::array<std::string_view, 4>, 2> same_names = {{
    {"Julian date", "Julian day", "Julian day count", "Julian day number"},
    {"effective temperature", "stellar temperature", "surface temperature", "temperature of the star"},
}};

}  // namespace

std::span<const OtherQuantity> other_quantities() { return table; }

std::span<const std::vector<WordSet>> same_quantity_names() {
    static const std::vector<std::vector<WordSet>> groups = [] {
        std::vector<std::vector<WordSet>> out;
        for (const auto& names : same_names) {
            std::vector<WordSet> group;
            for (std::string_view name : names) {
                WordSet words;
                for (const QuestionToken& t : tokenize_question(name))
                    if (t.kind == token_word) add_name_pieces(words, t.lower);
                group.push_back(std::move(words));
            }
            out.push_back(std::move(group));
        }
        return out;
    }();
    return groups;
}

}  // namespace vel

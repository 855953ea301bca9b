// Request phrases, the unit after a stated number, and written number lists.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vel {
namespace {

using namespace search_detail;

struct RequestPhrase {
    std::array<std::string_view, 2> words;
    std::size_t count;
};
constexpr RequestPhrase request_phrases[] = {
    {{"please"}, 1},  {{"can", "you"}, 2}, {{"could", "you"}, 2}, {{"what", "is"}, 2},  {{"what", "are"}, 2},
    {{"what's"}, 1},  {{"whats"}, 1},      {{"find"}, 1},         {{"compute"}, 1},     {{"calculate"}, 1},
    {{"determine"}, 1}, {{"evaluate"}, 1}, {{"give"}, 1},         {{"get"}, 1},         {{"obtain"}, 1},
    {{"tell", "me"}, 2}, {{"work", "out"}, 2}, {{"me"}, 1},       {{"the"}, 1},
};

bool is_unit_char(std::string_view text) {
    return text == "/" || text == "^" || text == "*" || text == "(" || text == ")" || text == "°" || text == "%" ||
           text == "-";
}

bool is_number_list(const Json& value, int level) {
    if (!value.is_array() || value.items().size() > number_list_limit) return false;
    for (const Json& item : value.items()) {
        if (item.is_number()) continue;
        if (level >= 2 || !is_number_list(item, level + 1)) return false;
    }
    return true;
}

std::string_view trim_text(std::string_view s) { return trim_white_space(s); }

}  // namespace

std::pair<std::size_t, std::size_t> trim_request_words(std::span<const QuestionToken> tokens) {
    std::size_t start = 0;
    bool matched = true;
    while (matched) {
        matched = false;
        for (const RequestPhrase& phrase : request_phrases) {
            if (phrase.count >= tokens.size() - start) continue;
            bool all = true;
            for (std::size_t k = 0; k < phrase.count && all; ++k) {
                const QuestionToken& token = tokens[start + k];
                all = token.kind == token_word && token.lower == phrase.words[k];
            }
            if (all) {
                start += phrase.count;
                matched = true;
                break;
            }
        }
    }
    std::size_t end = tokens.size();
    while (end > start && tokens[end - 1].kind == token_symbol && tokens[end - 1].text.size() == 1 &&
           std::string_view(".?!").find(tokens[end - 1].text[0]) != std::string_view::npos)
        --end;
    return {start, end};
}

std::optional<UnitText> unit_text_after(std::span<const QuestionToken> tokens, std::size_t count,
                                        std::size_t position) {
    count = std::min(count, tokens.size());
    std::optional<UnitText> best;
    if (position >= count) return best;
    std::string buffer;
    std::size_t factor_at = std::string::npos;  // where a factor written after a blank starts
    for (std::size_t i = 1; i <= 7 && position + i < count; ++i) {
        const QuestionToken& token = tokens[position + i];
        if (i == 1) {
            // "5 1/cm^3": a unit may open with the "1" of a reciprocal, written close to
            // its "/" and the unit after it. The "1" alone is no unit.
            if (token.kind == token_number && token.text == "1" && position + 3 < count &&
                tokens[position + 2].text == "/" && !tokens[position + 2].spaced &&
                tokens[position + 3].kind == token_word && !tokens[position + 3].spaced) {
                buffer += token.text;
                continue;
            }
            if (token.kind != token_word && token.text != "%" && token.text != "°") break;
        } else if (token.spaced) {
            // "300 km s^-1", "5 g cm^-3": after a whole unit, a blank may start one more
            // factor when that factor carries its own power. It is joined with "*", which
            // the unit reader takes for the product the blank means.
            const bool power_follows = position + i + 1 < count && tokens[position + i + 1].text == "^" &&
                                       !tokens[position + i + 1].spaced;
            if (token.kind != token_word || !power_follows || !best || best->tokens_used != i - 1) break;
            buffer += '*';
            factor_at = buffer.size();
        } else {
            if (token.kind == token_list) break;
            if (token.kind == token_symbol && !is_unit_char(token.text)) break;
        }
        buffer += token.text;
        const char last = buffer.back();
        if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
        if (factor_at != std::string::npos && buffer.find('^', factor_at) == std::string::npos) continue;
        if (auto unit = parse_unit(buffer)) best = UnitText{buffer, i, *unit};
    }
    return best;
}

QuestionUnits question_units(std::span<const QuestionToken> tokens) {
    QuestionUnits out{std::vector<std::optional<UnitText>>(tokens.size()), std::vector<bool>(tokens.size(), false)};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != token_number) continue;
        // An exponent: the number right after "^", or after "^" and a sign.
        if ((i > 0 && tokens[i - 1].text == "^") ||
            (i > 1 && (tokens[i - 1].text == "-" || tokens[i - 1].text == "+") && tokens[i - 2].text == "^"))
            out.inside[i] = true;
        out.after[i] = unit_text_after(tokens, tokens.size(), i);
        if (out.inside[i] || !out.after[i]) continue;
        for (std::size_t k = 1; k <= out.after[i]->tokens_used && i + k < tokens.size(); ++k) out.inside[i + k] = true;
    }
    return out;
}

std::optional<Json> read_bracket_list(std::span<const char32_t> text, std::size_t& position, int depth) {
    if (depth > 3 || position >= text.size() || text[position] != '[') return std::nullopt;
    ++position;
    JsonArray items;
    auto skip_space = [&] {
        while (position < text.size() && is_white_space(text[position])) ++position;
    };
    while (true) {
        skip_space();
        if (position >= text.size()) return std::nullopt;
        const char32_t c = text[position];
        if (c == ']') {
            ++position;
            return Json::array(std::move(items));
        }
        if (c == '[') {
            auto nested = read_bracket_list(text, position, depth + 1);
            if (!nested) return std::nullopt;
            items.push_back(std::move(*nested));
        } else {
            std::string run;
            while (position < text.size()) {
                const char32_t d = text[position];
                if (!(is_ascii_digit(d) || d == '+' || d == '-' || d == '.' || d == 'e' || d == 'E')) break;
                run.push_back(static_cast<char>(d));
                ++position;
                if (run.size() > 400) return std::nullopt;  // no float is written that long
            }
            auto x = parse_number_text(run);
            if (run.empty() || !x || !std::isfinite(*x)) return std::nullopt;
            // A number written as JSON writes it keeps its text, so "[1, 2,]" reads 1 and
            // 2 as the integers they are; "+1", ".5" or "5." get the writer's text.
            auto as_json = parse_json(run);
            items.push_back(as_json && as_json->is_number() ? std::move(*as_json) : Json::number(*x));
        }
        if (items.size() > number_list_limit) return std::nullopt;
        skip_space();
        if (position >= text.size()) return std::nullopt;
        if (text[position] == ',') ++position;
        else if (text[position] != ']') return std::nullopt;
    }
}

std::optional<Json> parse_number_list(std::string_view input) {
    std::string text(trim_text(input));
    if (count_chars(text) >= 2 && text.front() == '(' && text.back() == ')')
        text = "[" + text.substr(1, text.size() - 2) + "]";
    std::optional<Json> value;
    if (auto parsed = parse_json(text)) {
        value = std::move(*parsed);
    } else {
        const std::u32string chars = decode_text(trim_text(text));
        std::size_t position = 0;
        value = read_bracket_list(chars, position, 0);
        if (!value || position != chars.size()) return std::nullopt;
    }
    if (!is_number_list(*value, 0)) return std::nullopt;
    return value;
}

}  // namespace vel

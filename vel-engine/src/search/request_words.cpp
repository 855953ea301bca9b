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
    if (position >= count || position + 1 >= count) return std::nullopt;
    // The tokens after the number as the question wrote them, a blank where one stood,
    // and the end of each token: the unit reader may stop only there. No unit is longer
    // than the reader's limit, so a few dozen tokens are enough to look at.
    std::string text;
    std::vector<std::size_t> ends;
    auto starts_power = [&](std::size_t k) {
        if (k >= count || tokens[k].spaced) return false;
        const std::string& t = tokens[k].text;
        return t.starts_with('^') || t.starts_with("\u207b") || t.starts_with("\u00b9") || t.starts_with("\u00b2") ||
               t.starts_with("\u00b3");
    };
    for (std::size_t k = position + 1; k < count && ends.size() < 40; ++k) {
        const QuestionToken& token = tokens[k];
        if (token.kind == token_list) break;
        // After a blank only a factor with its own power, or a direction, can follow.
        // ("kg/m^ 3": a blank after the "^" parts nothing; the power is the unit's.)
        const bool exponent = k > position + 1 && tokens[k - 1].text == "^" && !tokens[k - 1].spaced &&
                              (token.kind == token_number ||
                               ((token.text == "-" || token.text == "+") && k + 1 < count && tokens[k + 1].kind == token_number &&
                                !tokens[k + 1].spaced));
        if (k > position + 1 && token.spaced && !exponent && !(token.kind == token_word && starts_power(k + 1))) break;
        if (k > position + 1 && token.spaced && !exponent) text.push_back(' ');
        // "a 3-day orbit", "a 2.4-m telescope": a hyphen joins the number to its unit.
        if (k == position + 1 && token.kind == token_symbol && token.text == "-" && !token.spaced && k + 1 < count &&
            tokens[k + 1].kind == token_word && !tokens[k + 1].spaced) {
            ends.push_back(text.size());
            continue;
        }
        // "cm-3", "km s-1": a signed power written right after a unit's letters, as people
        // type it without the "^".
        if (token.kind == token_symbol && (token.text == "-" || token.text == "+") && !token.spaced &&
            k > position + 1 && tokens[k - 1].kind == token_word && k + 1 < count && !tokens[k + 1].spaced &&
            tokens[k + 1].kind == token_number &&
            std::all_of(tokens[k + 1].text.begin(), tokens[k + 1].text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            text.push_back('^');
        // "W/m2", "5 cm3": a square or a cube written as a digit right after a unit's letters.
        if (token.kind == token_word && token.text.size() >= 2 && (token.text.back() == '2' || token.text.back() == '3') &&
            std::all_of(token.text.begin(), token.text.end() - 1, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }) &&
            (!token.spaced || k == position + 1) &&
            [&] {
                const std::string_view letters = std::string_view(token.text).substr(0, token.text.size() - 1);
                const auto read = read_unit_prefix(letters);
                return read && read->length == letters.size();
            }()) {
            text += std::string_view(token.text).substr(0, token.text.size() - 1);
            text.push_back('^');
            text.push_back(token.text.back());
            ends.push_back(text.size());
            if (text.size() > 256) break;
            continue;
        }
        text += token.text;
        ends.push_back(text.size());
        if (text.size() > 256) break;
    }
    auto prefix = read_unit_prefix(text, ends);
    if (!prefix) return std::nullopt;
    UnitText out{prefix->text, 0, prefix->unit, {}};
    while (out.tokens_used < ends.size() && ends[out.tokens_used] <= prefix->length) ++out.tokens_used;
    // A direction after the unit ('33.9 deg S', '12°W') belongs to the value.
    const std::size_t next = position + 1 + out.tokens_used;
    if (next < count && is_direction_token(tokens, next)) {
        out.direction = tokens[next].text;
        out.unit_text += " " + tokens[next].text;
        ++out.tokens_used;
    }
    return out;
}

bool is_direction_token(std::span<const QuestionToken> tokens, std::size_t k) {
    return k > 0 && k < tokens.size() && tokens[k].kind == token_word && direction_letter(tokens[k].text) != 0 &&
           (tokens[k].spaced || tokens[k - 1].text == "\u00b0");
}

bool times_sign(std::string_view text) {
    return text == "x" || text == "X" || text == "*" || text == "\u00d7" || text == "\u00b7" || text == "\u22c5";
}

bool opening_mark(std::string_view text) {
    return text == "\"" || text == "'" || text == "(" || text == "[" || text == "\u201c" || text == "\u2018";
}

QuestionUnits question_units(std::span<const QuestionToken> tokens) {
    QuestionUnits out{std::vector<std::optional<UnitText>>(tokens.size()), std::vector<bool>(tokens.size(), false)};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != token_number) continue;
        // An exponent: the number right after "^", or after "^" and a sign.
        if ((i > 0 && tokens[i - 1].text == "^") ||
            (i > 1 && (tokens[i - 1].text == "-" || tokens[i - 1].text == "+") && tokens[i - 2].text == "^"))
            out.inside[i] = true;
        // The base of a power that is not read as one number ('10^2.5', '10^(3)', '2^10',
        // '2 ^ 10'): it is no value either, or the question would be answered for its base.
        if (i + 1 < tokens.size() && tokens[i + 1].text == "^") out.inside[i] = true;
        out.after[i] = unit_text_after(tokens, tokens.size(), i);
        if (out.inside[i] || !out.after[i]) continue;
        for (std::size_t k = 1; k <= out.after[i]->tokens_used && i + k < tokens.size(); ++k) out.inside[i + k] = true;
    }
    auto times = [&](std::size_t k) { return times_sign(tokens[k].text); };
    for (std::size_t i = tokens.size(); i-- > 0;) {
        if (tokens[i].kind != token_number) continue;
        // '2 x 10^2.5': the factor of such a power is no value of its own either; nor with a mark
        // that opens before the power, '2 x "10^2.5', '2 x (10^2.5)'.
        const std::size_t power = i + 2 < tokens.size() && opening_mark(tokens[i + 2].text) ? i + 3 : i + 2;
        if (power + 1 < tokens.size() && times(i + 1) && tokens[power].kind == token_number && out.inside[power] &&
            tokens[power + 1].text == "^")
            out.inside[i] = true;
        // 'nan x 10^6', 'inf x 1e6', 'about x 10^6': a number whose factor is no number is
        // not the value either.
        if (i >= 2 && times(i - 1) && tokens[i - 2].kind != token_number) {
            out.inside[i] = true;
            if (out.after[i])
                for (std::size_t k = 1; k <= out.after[i]->tokens_used && i + k < tokens.size(); ++k) out.inside[i + k] = true;
        }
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

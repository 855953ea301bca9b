// Signs and directions said in words: "minus 50 degrees" is -50 degrees, and "west
// longitude 118.3 deg" is the longitude 118.3 deg west, read as a direction written after
// the value is. A value read without the sign its words give is another value, so a sign
// or direction word that belongs to no one value ("a southern star") leaves the reading in
// doubt, unless the value it stands nearest to in its sentence states that very sign.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

struct DirectionName {
    std::string_view word;
    char letter;
};
constexpr std::array<DirectionName, 8> direction_names = {{{"north", 'N'},
                                                           {"northern", 'N'},
                                                           {"south", 'S'},
                                                           {"southern", 'S'},
                                                           {"east", 'E'},
                                                           {"eastern", 'E'},
                                                           {"west", 'W'},
                                                           {"western", 'W'}}};

std::string_view direction_text(char letter) {
    switch (letter) {
        case 'N': return "north";
        case 'S': return "south";
        case 'E': return "east";
        default: return "west";
    }
}

std::string word_of(const QuestionToken& t) { return normalize_word(without_apostrophes(t.lower)); }

// A number or list, a sentence or list separator, or "and": the words before a value
// that name it stop there.
bool ends_clause(const QuestionToken& t) {
    if (t.kind == token_number || t.kind == token_list) return true;
    if (t.kind == token_symbol && t.text.size() == 1)
        return std::string_view(".?!;,").find(t.text[0]) != std::string_view::npos;
    return t.kind == token_word && t.lower == "and";
}

// The token at `k` is the end of a stated value: a number, a list, the "%" after a number,
// or a token of the unit written after a number ("5 deg minus 2 deg").
bool ends_value(const ReadState& s, std::size_t k) {
    const Tokens t = s.tokens;
    if (t[k].kind == token_number || t[k].kind == token_list) return true;
    for (std::size_t p = k; p-- > 0;) {
        if (t[p].kind != token_number || s.units.inside[p]) continue;
        const std::optional<UnitText>& unit = s.units.after[p];
        const std::size_t span = unit ? unit->tokens_used : t[p + 1].text == "%" ? 1 : 0;
        return p + span >= k;
    }
    return false;
}

// Latitudes and declinations take north and south, longitudes and hour angles east and
// west: one letter of each pair tells.
bool takes_direction(const InputSpec& input) {
    return direction_sign(input, 'N').has_value() || direction_sign(input, 'E').has_value();
}

// The words that name an input: the head of its meaning ("east longitude", "observer's
// latitude", "hour angle"), normalised.
std::vector<std::string> name_words(const InputSpec& input) {
    const std::vector<QuestionToken>& tokens = model_text_tokens(input.meaning);
    std::vector<std::string> out;
    for (const std::string& w : phrase_words(tokens, 0, tokens.size()).head) out.push_back(normalize_word(w));
    return out;
}

// The input's name written so that it ends at word token `at`: the longest tail of its
// head words ("longitude", "east longitude") or its symbol. The tokens it spans; 0 when
// no name ends there.
std::size_t name_ending_at(const InputSpec& input, const std::vector<std::string>& head, Tokens t, std::size_t at) {
    if (t[at].kind != token_word) return 0;
    if (t[at].text == input.symbol ||
        (count_chars(input.symbol) >= 3 && t[at].lower == engine_detail::lower_text(input.symbol)))
        return 1;
    std::size_t best = 0;
    for (std::size_t len = 1; len <= head.size() && len <= at + 1; ++len) {
        const QuestionToken& tok = t[at + 1 - len];
        if (tok.kind != token_word || word_of(tok) != head[head.size() - len]) break;
        best = len;
    }
    return best;
}

// The direction word at `k` is a word of an input's own name, as "east" of "east
// longitude" when the input is the east longitude: it names the quantity, not a sign.
bool names_input(const ReadState& s, std::size_t k) {
    const Tokens t = s.tokens;
    const std::string w = word_of(t[k]);
    for (const InputSpec& input : s.procedure.inputs) {
        if (!takes_direction(input)) continue;
        const std::vector<std::string> head = name_words(input);
        for (std::size_t h = 0; h + 1 < head.size(); ++h) {
            if (head[h] != w) continue;
            const std::size_t end = k + (head.size() - 1 - h);
            if (end < t.size() && name_ending_at(input, head, t, end) >= head.size() - h) return true;
        }
    }
    return false;
}

// The direction words written right before or after the input's name among the words
// that lead to the value at `from` ("west longitude 118.3 deg", "latitude south 33.9 deg").
std::vector<std::size_t> directions_by_name(const ReadState& s, const InputSpec& input, std::size_t from) {
    std::vector<std::size_t> out;
    const Tokens t = s.tokens;
    const std::vector<std::string> head = name_words(input);
    auto add = [&](std::size_t k) {
        if (direction_word(t[k], true) && std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    };
    std::size_t words = 0;
    for (std::size_t k = from; k-- > 0 && words < 12;) {
        if (ends_clause(t[k])) break;
        if (t[k].kind != token_word) continue;
        ++words;
        const std::size_t span = name_ending_at(input, head, t, k);
        if (span == 0) continue;
        const std::size_t first = k + 1 - span;
        if (first > 0) add(first - 1);
        if (k + 1 < from) add(k + 1);
    }
    return out;
}

void set_stated_sign(ReadState& s, const std::string& symbol, int sign, std::size_t position) {
    for (ReadState::StatedSign& stated : s.stated_signs)
        if (stated.symbol == symbol) {
            stated.sign = sign;
            stated.position = position;
            return;
        }
    s.stated_signs.push_back({symbol, sign, position});
}

// A token that ends a sentence: what a loose sign word says belongs to its own sentence.
bool ends_sentence(const QuestionToken& t) {
    return t.kind == token_symbol && t.text.size() == 1 && std::string_view(".?!;").find(t.text[0]) != std::string_view::npos;
}

struct ReadSign {
    int word = 0;         // the sign a word before the number gives
    char direction = 0;   // the direction written beside the input's name, when the value takes it
    bool twice = false;   // stated twice, or by a direction the input does not take: nothing applied
};

ReadSign read_sign(ReadState& s, const InputSpec& input, std::size_t position, const UnitText* unit) {
    const Tokens t = s.tokens;
    const QuestionToken& number = t[position];
    ReadSign out;
    // What states the sign, as the question writes it, by position.
    std::vector<std::pair<std::size_t, std::string>> said;
    const char written = number.text.empty() ? 0 : number.text[0];
    if (written == '-' || written == '+') said.emplace_back(position, number.text);
    std::size_t from = position;
    if (auto at = sign_word_before(s, position)) {
        out.word = sign_word(t[*at].lower);
        said.emplace_back(*at, t[*at].text);
        s.unit_words[*at] = s.stated[*at] = true;
        from = *at;
    }
    const char after = unit && !unit->direction.empty() ? direction_letter(unit->direction) : 0;
    if (unit && takes_direction(input)) {
        for (std::size_t k : directions_by_name(s, input, from)) {
            const char letter = direction_word(t[k], true);
            s.unit_words[k] = s.stated[k] = true;
            if (!direction_sign(input, letter)) {
                s.reading.doubts.push_back(input.symbol + " takes no direction, but '" + t[k].text +
                                           "' is written beside its name");
                out.twice = true;
                continue;
            }
            if (letter == after || letter == out.direction) continue;
            if (!out.direction) out.direction = letter;
            said.emplace_back(k, t[k].text);
        }
    }
    if (after) said.emplace_back(position + unit->tokens_used, unit->direction);
    // A sign written on a number with a direction after it ('-33.9 deg S') is the engine's
    // to refuse, as in a request; every other pair is the reader's doubt.
    const bool signed_number = written == '-' || written == '+';
    const bool engine_refuses = said.size() == 2 && signed_number && after && !out.word && !out.direction;
    if (said.size() >= 2 && !engine_refuses) {
        std::sort(said.begin(), said.end());
        s.reading.doubts.push_back("the sign of " + input.symbol + " is written twice ('" + said[0].second + "' and '" +
                                   said[1].second + "')");
        out.twice = true;
    }
    int sign = signed_number ? (written == '-' ? -1 : 1) : out.word;
    if (const char letter = out.direction ? out.direction : after)
        if (auto d = direction_sign(input, letter)) sign = *d;
    set_stated_sign(s, input.symbol, said.size() == 1 ? sign : 0, position);
    return out;
}

}  // namespace

int sign_word(std::string_view lower) {
    if (lower == "minus" || lower == "negative") return -1;
    if (lower == "plus" || lower == "positive") return 1;
    return 0;
}

char direction_word(const QuestionToken& token, bool letters) {
    if (token.kind != token_word) return 0;
    if (letters && token.text.size() == 1 && std::string_view("NSEW").find(token.text[0]) != std::string_view::npos)
        return token.text[0];
    for (const DirectionName& d : direction_names)
        if (token.lower == d.word) return d.letter;
    return 0;
}

std::optional<std::size_t> sign_word_before(const ReadState& s, std::size_t position) {
    if (position == 0 || !sign_word(s.tokens[position - 1].lower) || s.tokens[position - 1].kind != token_word)
        return std::nullopt;
    if (position >= 2 && ends_value(s, position - 2)) return std::nullopt;
    return position - 1;
}

std::string stated_number_text(ReadState& s, const InputSpec& input, std::size_t position, const UnitText* unit) {
    const QuestionToken& number = s.tokens[position];
    const ReadSign sign = read_sign(s, input, position, unit);
    std::string text = number.text;
    if (!sign.twice && sign.word < 0) text = "-" + text;
    if (!unit) return text;
    text += " " + unit->unit_text;
    if (!sign.twice && sign.direction) text += " " + std::string(direction_text(sign.direction));
    return text;
}

double stated_number(ReadState& s, const InputSpec& input, std::size_t position) {
    const ReadSign sign = read_sign(s, input, position, nullptr);
    const double x = s.tokens[position].number;
    return !sign.twice && sign.word < 0 ? -x : x;
}

void check_sign_words(ReadState& s) {
    const Tokens t = s.tokens;
    // The capability's own words for its quantities ("azimuth from north through east",
    // "positive west of the meridian") say how a result is counted, not a value's sign.
    WordSet own;
    auto add = [&](const std::string& meaning) {
        for (std::string& w : content_words(meaning)) insert_word(own, std::move(w));
    };
    std::vector<std::string> named;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != token_word || s.unit_words[k]) continue;
        const int sign = sign_word(t[k].lower);
        const char letter = direction_word(t[k], false);
        if (!sign && !letter) continue;
        if (own.empty()) {
            for (const InputSpec& input : s.procedure.inputs) add(input.meaning);
            for (const OutputSpec& output : s.procedure.outputs) add(output.meaning);
        }
        if (own.contains(word_of(t[k]))) continue;
        if (letter && names_input(s, k)) continue;
        // The sign each placed value of its sentence would take from the word: a sign word
        // any value, a direction only the values of the inputs that take it.
        std::size_t first = k, last = k;
        while (first > 0 && !ends_sentence(t[first - 1])) --first;
        while (last + 1 < t.size() && !ends_sentence(t[last])) ++last;
        // The value after the word comes first ("a southern star has a declination of minus
        // 50"), then the nearest before it.
        const auto rank = [&](std::size_t p) { return p > k ? p - k : t.size() + (k - p); };
        bool applies = sign != 0;
        const ReadState::StatedSign* nearest = nullptr;
        int wanted = sign;
        for (const InputSpec& input : s.procedure.inputs) {
            std::optional<int> d = sign ? std::optional<int>(sign) : direction_sign(input, letter);
            if (!d) continue;
            applies = true;
            for (const ReadState::StatedSign& stated : s.stated_signs) {
                if (stated.symbol != input.symbol || !s.has_value(input.symbol)) continue;
                if (stated.position < first || stated.position > last) continue;
                if (!nearest || rank(stated.position) < rank(nearest->position)) {
                    nearest = &stated;
                    wanted = *d;
                }
            }
        }
        // A direction no input of this capability takes is no sign of its values.
        if (!applies) continue;
        // The word is the sign of one value only when the value it stands nearest to in its
        // sentence has that very sign as read (a bare number is positive: "a northern star at
        // dec = 20 deg"); "a southern star at dec = 20 deg" says two things of one
        // declination, and "in the southern hemisphere at lat = 35 deg" of a latitude read
        // as north.
        if (nearest && (nearest->sign ? nearest->sign : 1) == wanted) {
            // Then it says what the value says, and is no word of what the question asks.
            s.stated[k] = s.unit_words[k] = true;
            continue;
        }
        // The value it stands nearest to may have the sign the word says or the one read:
        // the form the reading opens holds neither ("in the southern hemisphere at latitude
        // 30 deg" leaves the latitude for the user to write).
        if (nearest) {
            const std::string symbol = nearest->symbol;
            const auto before = s.placed.size();
            std::erase_if(s.placed, [&](const auto& pv) { return pv.first == symbol; });
            if (s.placed.size() < before) ++s.reading.unread;
        }
        if (std::find(named.begin(), named.end(), t[k].lower) != named.end()) continue;
        named.push_back(t[k].lower);
        s.reading.doubts.push_back("the word '" + t[k].text +
                                   "' gives a sign that this reader cannot attach to one value");
    }
}

}  // namespace vel

// Numbers written with a comma between groups of digits. "12,500 km" and "2,460,000" are
// one number each, as the person who typed them means: the tokenizer, which also reads
// lists ("3,5,7" of a list input), cuts them at the commas, and each piece would be placed
// as a value of its own ("500 km" for a distance of 12,500 km). A comma read as a decimal
// point ("12,5 km") or any other run of digits and commas is no number this reader can be
// sure of: it becomes one number token whose value is not a number, so that no piece of it
// is ever placed and the engine refuses it as written.
#include "ask/ask.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vel {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A following group: three digits, the last one with a decimal fraction ("12,500.5").
bool following_group(const QuestionToken& t, bool& fraction) {
    std::string_view s = t.text;
    const std::size_t point = s.find('.');
    fraction = point != std::string_view::npos;
    if (fraction) return point == 3 && all_digits(s.substr(0, 3)) && all_digits(s.substr(4));
    return s.size() == 3 && all_digits(s);
}

// A number written with commas between its thousands ("12,500", "-2,460,000.5"), as a whole
// number input takes them, with an optional fraction after the last group: its text without
// the commas. None for any other run of digits and commas ("12,5", "1,2,3").
std::optional<std::string> comma_grouped_number(std::string_view written) {
    std::string plain;
    if (!written.empty() && (written[0] == '+' || written[0] == '-')) {
        plain.push_back(written[0]);
        written.remove_prefix(1);
    }
    const std::size_t point = written.find('.');
    const std::optional<std::string> digits = ungrouped_digits(written.substr(0, point));
    if (!digits || (point != std::string_view::npos && !all_digits(written.substr(point + 1)))) return std::nullopt;
    plain += *digits;
    if (point != std::string_view::npos) plain += written.substr(point);
    return plain;
}

bool comma_joined(const std::vector<QuestionToken>& t, std::size_t comma) {
    return comma + 1 < t.size() && t[comma].kind == token_symbol && t[comma].text == "," && !t[comma].spaced &&
           t[comma + 1].kind == token_number && !t[comma + 1].spaced;
}

bool plain_digits(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    const std::size_t point = s.find('.');
    return all_digits(s.substr(0, point)) && (point == std::string_view::npos || all_digits(s.substr(point + 1)));
}
bool plain_digits(const QuestionToken& t) { return plain_digits(std::string_view(t.text)); }

// A power of ten ("500 x 10^6", "5×10⁶", "10^6", "500e6"): where the digits it starts with end
// in its text, and whether the power is written with a sign of times. None for any other token.
struct PowerStart {
    std::size_t mantissa_end;
    bool times;
};
std::optional<PowerStart> power_start(const QuestionToken& t) {
    if (t.kind != token_number) return std::nullopt;
    std::string_view s = t.text;
    std::size_t m = 0;
    while (m < s.size() && ((s[m] >= '0' && s[m] <= '9') || s[m] == '.')) ++m;
    if (m == 0 || !plain_digits(s.substr(0, m))) return std::nullopt;
    std::size_t k = m;
    while (k < s.size() && s[k] == ' ') ++k;
    if (k == s.size()) return std::nullopt;
    if (k == m && (s[k] == '^' || s[k] == 'e' || s[k] == 'E')) return PowerStart{m, false};
    if ((s[k] != '*' && s[k] != 'x' && s[k] != 'X') || s.find('^') == std::string_view::npos) return std::nullopt;
    return PowerStart{m, true};
}

// The token's value read from its text, the sign written before the digits included; NaN
// where the text is no number.
void read_value(QuestionToken& number) {
    const std::string& text = number.text;
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    number.number = read_float_notation(sign ? text.substr(1) : text).value_or(std::numeric_limits<double>::quiet_NaN());
    if (sign && text[0] == '-') number.number = -number.number;
}

// "12,500", "2,460,000.5", "2,500 x 10^6": a run of digits and commas written without a space
// is one number token, its value none where it is no thousands.
void join_comma_groups(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& first = tokens[i];
        // "1_000", "2_460_000": digits grouped by underscores, as programs write them, which the
        // tokenizer cuts into a number and a word; one number, none where the groups are no
        // thousands ("1_00").
        const bool glued = first.kind == token_number && all_digits(first.text) && i + 1 < tokens.size() &&
                           tokens[i + 1].kind == token_word && !tokens[i + 1].spaced && tokens[i + 1].text.starts_with('_');
        if (glued || (first.kind == token_number && first.text.find('_') != std::string::npos)) {
            const std::string whole = first.text + (glued ? tokens[i + 1].text : std::string());
            const std::size_t cut = whole.find('_');
            const std::string_view lead = std::string_view(whole).substr(0, cut), rest = std::string_view(whole).substr(cut);
            std::string digits(lead);
            bool thousands = all_digits(lead) && lead.size() <= 3 && lead[0] != '0';
            for (std::size_t at = 0; at < rest.size(); at += 4) {
                const std::string_view group = rest.substr(at, 4);
                thousands = thousands && group.size() == 4 && group[0] == '_' && all_digits(group.substr(1));
                if (group.size() > 1) digits += group.substr(1);
            }
            QuestionToken number = first;
            number.written = glued ? written_text(first) + tokens[i + 1].text : written_text(first);
            number.text = thousands ? digits : whole;
            number.lower = number.text;
            if (thousands) read_value(number);
            else number.number = std::numeric_limits<double>::quiet_NaN();
            out.push_back(std::move(number));
            if (glued) ++i;
            continue;
        }
        if (first.kind != token_number || !plain_digits(first) || !comma_joined(tokens, i + 1)) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        // The whole run of digits and commas written without a space.
        std::size_t last = i;
        while (comma_joined(tokens, last + 1) && plain_digits(tokens[last + 2])) last += 2;
        std::string written = first.text;
        std::string shown = written_text(first);
        for (std::size_t k = i + 2; k <= last; k += 2) {
            written += "," + tokens[k].text;
            shown += "," + written_text(tokens[k]);
        }
        // A power of ten after the run: its decimal is the run's last group where that makes
        // thousands ("2,500 x 10^6", "12,345.5e3"); where the power is written with a sign of
        // times, any other run is one number none can be sure of, as it is without the power
        // ("1,5 x 10^6" as "1,5"). Otherwise the commas part a list ("1500,1e12" of a table's row).
        std::string power;
        if (comma_joined(tokens, last + 1))
            if (const std::optional<PowerStart> p = power_start(tokens[last + 2])) {
                const std::string& text = tokens[last + 2].text;
                const std::string joined = written + "," + text.substr(0, p->mantissa_end);
                if (p->times || comma_grouped_number(joined)) {
                    written = joined;
                    power = text.substr(p->mantissa_end);
                    shown += "," + written_text(tokens[last + 2]);
                    last += 2;
                }
            }
        QuestionToken number = std::move(tokens[i]);
        if (std::optional<std::string> plain = comma_grouped_number(written)) {
            number.text = number.lower = std::move(*plain) + power;
            if (power.empty()) {
                read_value(number);
            } else {
                const std::optional<LeadingNumber> read = read_leading_number(number.text);
                number.number = read && read->length == number.text.size() ? read->value
                                                                          : std::numeric_limits<double>::quiet_NaN();
            }
        } else {
            number.text = number.lower = written + power;
            number.number = std::numeric_limits<double>::quiet_NaN();
        }
        number.written = shown != number.text ? std::move(shown) : std::string();
        out.push_back(std::move(number));
        i = last;
    }
    tokens = std::move(out);
}

// A last group of three digits with a decimal comma after it ("234,5" of "1 234,5"), which the
// commas' reading left as no number.
bool decimal_comma_group(const QuestionToken& t) {
    const std::string_view s = t.text;
    return t.kind == token_number && t.spaced && std::isnan(t.number) && s.size() > 4 && s[3] == ',' &&
           all_digits(s.substr(0, 3)) && all_digits(s.substr(4));
}

// "2 460 310.5", "12 500 km": groups of three digits after a space are one number too, as the
// SI writes thousands; the first group has one to three digits.
void join_space_groups(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        out.push_back(std::move(tokens[i]));
        QuestionToken& number = out.back();
        if (number.kind != token_number || number.text.empty() || number.text[0] == '+' || number.text[0] == '-')
            continue;
        std::size_t last = i;
        bool fraction = false;
        // Read as the same groups parted by commas, so that one rule says what thousands are.
        std::string written = number.text;
        std::string shown = written_text(number);
        while (!fraction && last + 1 < tokens.size() && tokens[last + 1].kind == token_number && tokens[last + 1].spaced &&
               following_group(tokens[last + 1], fraction)) {
            written += "," + tokens[++last].text;
            shown += " " + written_text(tokens[last]);
        }
        // ("1 234,5": thousands parted by blanks before a decimal comma are no number this reader is
        // sure of, as "1234,5" is none: one token, no piece of it a value.)
        if (!fraction && last + 1 < tokens.size() && decimal_comma_group(tokens[last + 1])) {
            shown += " " + written_text(tokens[++last]);
            number.text = number.lower = shown;
            number.written.clear();
            number.number = std::numeric_limits<double>::quiet_NaN();
            i = last;
            continue;
        }
        if (last == i) continue;
        std::optional<std::string> plain = comma_grouped_number(written);
        if (!plain) continue;
        number.text = number.lower = std::move(*plain);
        number.written = std::move(shown);
        read_value(number);
        i = last;
    }
    tokens = std::move(out);
}

}  // namespace

void read_grouped_numbers(std::vector<QuestionToken>& tokens) {
    // (Most questions write no such number: their tokens are not copied.)
    bool commas = false, spaces = false;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != token_number) continue;
        // ("1_000": grouped by an underscore, read with the commas.)
        commas = commas || comma_joined(tokens, i + 1) || tokens[i].text.find('_') != std::string::npos ||
                 (tokens[i + 1].kind == token_word && !tokens[i + 1].spaced && tokens[i + 1].text.starts_with('_'));
        bool fraction = false;
        spaces = spaces ||
                 (tokens[i + 1].kind == token_number && tokens[i + 1].spaced && following_group(tokens[i + 1], fraction));
    }
    if (commas) {
        join_comma_groups(tokens);
        for (std::size_t i = 0; i + 1 < tokens.size() && !spaces; ++i)
            spaces = tokens[i].kind == token_number && decimal_comma_group(tokens[i + 1]);
    }
    if (spaces) join_space_groups(tokens);
    read_number_words(tokens);
}

}  // namespace vel

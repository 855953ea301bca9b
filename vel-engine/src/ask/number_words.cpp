// Numbers said in words. "one hundred fifty million solar masses" is one number, 1.5e8, and
// so are "a quarter of a million", "half a million", "three point two billion", "seven
// thousand eight hundred" and "2.5 million": a run of number words is read as a whole or not
// at all. Reading a piece of one ("fifty million" of "one hundred fifty million") would give
// a value the question never states, so a run that cannot be read whole ("a few hundred
// thousand", "several million", "one hundred and two hundred") becomes one number token that
// holds no number and says it was said in words: none of it is placed, and the reading says
// why. A run without a word of a power ("twenty five", "three") stays words: said alone, a
// small number in words is as often a count or a label as a value.
#include "ask/ask.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace vel {
namespace {

enum class Part : std::uint8_t { none, small, tens, hundred, dozen, scale, fraction, point, article, join, of, vague, digits };

struct WordPart {
    Part part = Part::none;
    double value = 0.0;
};

WordPart word_part(std::string_view w) {
    // ("oh": a zero said digit by digit, "two four six oh five oh".)
    static constexpr std::pair<std::string_view, int> small[] = {
        {"zero", 0},     {"oh", 0},        {"nought", 0},    {"one", 1},       {"two", 2},       {"three", 3},     {"four", 4},
        {"five", 5},     {"six", 6},       {"seven", 7},     {"eight", 8},     {"nine", 9},
        {"ten", 10},     {"eleven", 11},   {"twelve", 12},   {"thirteen", 13}, {"fourteen", 14},
        {"fifteen", 15}, {"sixteen", 16},  {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}};
    static constexpr std::pair<std::string_view, int> tens[] = {{"twenty", 20}, {"thirty", 30}, {"forty", 40},
                                                                {"fifty", 50},  {"sixty", 60},  {"seventy", 70},
                                                                {"eighty", 80}, {"ninety", 90}};
    static constexpr std::pair<std::string_view, double> scales[] = {
        {"thousand", 1e3}, {"million", 1e6}, {"billion", 1e9}, {"trillion", 1e12}};
    static constexpr std::pair<std::string_view, double> fractions[] = {
        {"half", 0.5},        {"halves", 0.5},      {"quarter", 0.25}, {"quarters", 0.25},
        {"third", 1.0 / 3.0}, {"thirds", 1.0 / 3.0}};
    // Words that count roughly: a run with one of them is no one number. (Those that count in
    // powers, "thousands", have the value 1: said with another, they say a number was meant.)
    static constexpr std::pair<std::string_view, double> vague[] = {
        {"few", 0.0},      {"several", 0.0},   {"many", 0.0},     {"couple", 0.0},    {"umpteen", 0.0},
        {"dozens", 1.0},   {"scores", 1.0},    {"tens", 1.0},     {"hundreds", 1.0},  {"thousands", 1.0},
        {"millions", 1.0}, {"billions", 1.0},  {"trillions", 1.0}};
    for (const auto& [word, n] : small)
        if (w == word) return {Part::small, static_cast<double>(n)};
    for (const auto& [word, n] : tens)
        if (w == word) return {Part::tens, static_cast<double>(n)};
    for (const auto& [word, x] : scales)
        if (w == word) return {Part::scale, x};
    for (const auto& [word, x] : fractions)
        if (w == word) return {Part::fraction, x};
    for (const auto& [word, x] : vague)
        if (w == word) return {Part::vague, x};
    if (w == "hundred") return {Part::hundred, 100.0};
    if (w == "dozen") return {Part::dozen, 12.0};
    if (w == "point") return {Part::point, 0.0};
    if (w == "a" || w == "an") return {Part::article, 1.0};
    if (w == "and") return {Part::join, 0.0};
    if (w == "of") return {Part::of, 0.0};
    return {};
}

bool plain_number(const QuestionToken& t) {
    std::string_view s = t.text;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit && std::isfinite(t.number);
}

// The parts of one token: a word, or a word of number words joined by hyphens ("twenty-five",
// "one-hundred"); none where any piece is no number word.
std::vector<WordPart> token_parts(const QuestionToken& t) {
    if (t.kind == token_number) {
        if (!plain_number(t)) return {};
        return {{Part::digits, t.number}};
    }
    if (t.kind != token_word) return {};
    std::vector<WordPart> out;
    std::string_view w = t.lower;
    while (true) {
        const std::size_t dash = w.find('-');
        const WordPart p = word_part(w.substr(0, dash));
        // (Only the words of a number join by hyphens: "a-million" is no spelling.)
        if (p.part == Part::none || ((dash != std::string_view::npos || !out.empty()) &&
                                     (p.part == Part::article || p.part == Part::join || p.part == Part::of)))
            return {};
        out.push_back(p);
        if (dash == std::string_view::npos) break;
        w.remove_prefix(dash + 1);
    }
    return out;
}

bool multiplier(Part p) { return p == Part::hundred || p == Part::dozen || p == Part::scale; }
bool counting(Part p) { return p == Part::small || p == Part::tens; }

// The value of a whole run of parts, or none where any part of it does not fit how numbers
// are said.
std::optional<double> run_value(const std::vector<WordPart>& p) {
    const std::size_t n = p.size();
    double total = 0.0, group = 0.0;
    double below_hundred = 0.0;  // the part of the group said after its hundreds
    bool have = false, hundreds = false, fraction = false, decimal = false;
    double last_scale = std::numeric_limits<double>::infinity();
    auto next_is = [&](std::size_t k, auto pred) { return k < n && pred(p[k].part); };
    for (std::size_t i = 0; i < n; ++i) {
        const WordPart& w = p[i];
        switch (w.part) {
        case Part::digits:
            if (i != 0) return std::nullopt;
            group = w.value;
            have = true;
            decimal = w.value != std::trunc(w.value);
            if (!next_is(i + 1, multiplier)) return std::nullopt;
            break;
        case Part::article:
            // "a hundred", "a million", "a quarter of ...", "a dozen": one of what follows.
            if (have || !next_is(i + 1, [](Part q) { return multiplier(q) || q == Part::fraction; })) return std::nullopt;
            group = 1.0;
            have = true;
            break;
        case Part::small:
        case Part::tens: {
            if (fraction || decimal) return std::nullopt;
            if (w.part == Part::tens && below_hundred != 0.0) return std::nullopt;
            if (w.part == Part::small && below_hundred != 0.0 && (w.value >= 10.0 || std::fmod(below_hundred, 10.0) != 0.0 ||
                                                                   below_hundred < 20.0))
                return std::nullopt;
            if (have && !hundreds && below_hundred == 0.0) return std::nullopt;  // "five twenty"
            group += w.value;
            below_hundred += w.value;
            have = true;
            break;
        }
        case Part::hundred:
            // "one hundred", "twelve hundred", "a hundred": once a group, after 1 to 99 of them.
            if (!have || hundreds || fraction || decimal || group < 1.0 || group > 99.0 || group != std::trunc(group))
                return std::nullopt;
            group *= 100.0;
            below_hundred = 0.0;
            hundreds = true;
            break;
        case Part::dozen:
            if (!have || hundreds || decimal) return std::nullopt;
            group *= 12.0;
            below_hundred = 0.0;
            hundreds = true;
            fraction = false;
            break;
        case Part::scale:
            if (!have || w.value >= last_scale) return std::nullopt;
            total += group * w.value;
            group = below_hundred = 0.0;
            have = hundreds = fraction = decimal = false;
            last_scale = w.value;
            break;
        case Part::point: {
            // "three point two", "point five", "five hundred point five": the digits said one by
            // one after it.
            if (decimal || fraction || group != std::trunc(group)) return std::nullopt;
            have = true;
            std::string digits = std::to_string(static_cast<long long>(group)) + ".";
            std::size_t k = i + 1;
            for (; k < n && p[k].part == Part::small && p[k].value < 10.0; ++k)
                digits += static_cast<char>('0' + static_cast<int>(p[k].value));
            if (k == i + 1) return std::nullopt;
            group = std::strtod(digits.c_str(), nullptr);
            decimal = true;
            i = k - 1;
            break;
        }
        case Part::fraction: {
            // "half a million", "a quarter of a million", "three quarters of a billion", "half a dozen".
            if (fraction || decimal || hundreds || (have && (group < 1.0 || group > 9.0))) return std::nullopt;
            group = (have ? group : 1.0) * w.value;
            have = fraction = true;
            std::size_t k = i + 1;
            if (k < n && p[k].part == Part::of) ++k;
            if (k < n && p[k].part == Part::article) ++k;
            if (!next_is(k, multiplier)) return std::nullopt;
            i = k - 1;
            break;
        }
        case Part::join: {
            // "one hundred and fifty", "one and a half million", "a million and a half".
            const bool half = i + 2 < n && (p[i + 1].part == Part::article || (p[i + 1].part == Part::small && p[i + 1].value == 1.0)) &&
                              p[i + 2].part == Part::fraction;
            if (half) {
                const double part = p[i + 2].value;
                if (have && !fraction && !decimal && !hundreds && group >= 1.0 && group == std::trunc(group)) {
                    group += part;  // "one and a half million"
                    decimal = true;
                    if (i + 3 < n && !multiplier(p[i + 3].part)) return std::nullopt;
                } else if (!have && last_scale != std::numeric_limits<double>::infinity() && i + 3 == n) {
                    total += part * last_scale;  // "a million and a half"
                } else {
                    return std::nullopt;
                }
                i += 2;
                break;
            }
            const Part before = i > 0 ? p[i - 1].part : Part::none;
            if ((before != Part::hundred && before != Part::scale) || !next_is(i + 1, counting)) return std::nullopt;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (!have && total == 0.0) return std::nullopt;
    return total + group;
}

// A number said in groups of digits, as people say years and figures aloud: "two eighty eight"
// (288), "nineteen fifty" (1950), "thirty eight fifty" (3850), "seven fifty" (750), "five oh oh oh"
// (5000); every group after the first is two digits, or the digits are said one by one. None where
// the words fit no such shape.
std::optional<std::string> spoken_digits(const std::vector<WordPart>& run) {
    if (run.size() < 2 || !std::ranges::all_of(run, [](const WordPart& w) { return counting(w.part); })) return std::nullopt;
    const auto digit = [](const WordPart& w) { return w.part == Part::small && w.value < 10.0; };
    const auto text_of = [](double v) { return std::to_string(static_cast<int>(v)); };
    if (std::ranges::all_of(run, digit)) {
        std::string out;
        for (const WordPart& w : run) out += text_of(w.value);
        return out.front() == '0' ? std::nullopt : std::optional(out);
    }
    std::string out;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < run.size(); ++groups) {
        const WordPart& w = run[i];
        if (w.part == Part::tens) {
            double g = w.value;
            if (i + 1 < run.size() && digit(run[i + 1]) && run[i + 1].value >= 1.0) {
                g += run[i + 1].value;
                ++i;
            }
            out += text_of(g);
            ++i;
        } else if (w.part == Part::small && w.value >= 10.0) {
            out += text_of(w.value);
            ++i;
        } else if (digit(w) && w.value == 0.0 && groups > 0 && i + 1 < run.size() && digit(run[i + 1])) {
            // ("nineteen oh five": 1905.)
            out += "0" + text_of(run[i + 1].value);
            i += 2;
        } else if (digit(w) && w.value >= 1.0 && groups == 0) {
            out += text_of(w.value);
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return groups >= 2 ? std::optional(out) : std::nullopt;
}

// The shortest text that reads back as the number: "7800", "2460100", "3.2", "1.5e8".
std::string number_text(double x) {
    char buffer[64];
    const bool integer = x == std::trunc(x);
    if (integer && std::fabs(x) < 1e6) {
        std::snprintf(buffer, sizeof buffer, "%.0f", x);
        return buffer;
    }
    if (integer && std::fabs(x) < 1e10 && std::fmod(x, 1e5) != 0.0) {
        std::snprintf(buffer, sizeof buffer, "%.0f", x);
        return buffer;
    }
    if (std::fabs(x) < 1e6) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*f", digits, x);
            if (std::strtod(buffer, nullptr) == x) return buffer;
        }
        return buffer;
    }
    for (int digits = 0; digits <= 16; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits, x);
        if (std::strtod(buffer, nullptr) == x) break;
    }
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    return text.substr(0, e) + "e" + std::to_string(std::atoi(text.c_str() + e + 1));
}

// "ten to the power of 30", "10 to the 18th", "3 times ten raised to 5": a number whose power of ten is
// said in words is one number, which this reader does not read; reading its pieces would give
// values the question never states (30 W for 1e30 W), so all of it becomes one number that holds
// no number, as a run of number words not read whole does.
void read_powers_in_words(std::vector<QuestionToken>& tokens) {
    auto number_at = [&](std::size_t k) {
        if (k >= tokens.size()) return false;
        if (tokens[k].kind == token_number) return true;
        const std::vector<WordPart> parts = token_parts(tokens[k]);
        return !parts.empty() && (counting(parts.front().part) || multiplier(parts.front().part));
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // (Of ten only: "from 5 to the 8 K reading", "n 5e18 raised to 6e18" are no powers.)
        if (!(tokens[i].kind == token_number ? tokens[i].text == "10" : tokens[i].lower == "ten")) continue;
        // The words of the power: "to the power of", "to the power", "to the", "raised to (the power of)".
        std::size_t k = i + 1;
        const bool raised = k < tokens.size() && word_in(tokens[k], {"raised"});
        if (raised) ++k;
        if (!(k < tokens.size() && word_in(tokens[k], {"to"}))) continue;
        ++k;
        const bool the = k < tokens.size() && word_in(tokens[k], {"the"});
        if (the) ++k;
        // ("ten to minus nineteen": a signed power needs no "the".)
        const bool signed_power = k + 1 < tokens.size() && word_in(tokens[k], {"minus", "negative"}) && number_at(k + 1);
        if (!the && !raised && !signed_power) continue;
        if (k < tokens.size() && word_in(tokens[k], {"power"})) {
            ++k;
            if (k < tokens.size() && word_in(tokens[k], {"of"})) ++k;
        }
        // ("ten to the minus eighteen", "to the power of -19": the sign of the power is part of it.)
        if (k + 1 < tokens.size() && (word_in(tokens[k], {"minus", "negative", "plus"}) ||
                                      (tokens[k].kind == token_symbol && (tokens[k].text == "-" || tokens[k].text == "+"))) &&
            number_at(k + 1))
            ++k;
        if (!number_at(k)) continue;
        std::size_t end = k + 1;
        // ("the 18th": the ending of an ordinal.)
        if (end < tokens.size() && !tokens[end].spaced && word_in(tokens[end], {"th", "st", "nd", "rd"})) ++end;
        // ("3 times ten to the 18": the number it multiplies is part of it.)
        std::size_t first = i;
        if (first >= 2 && (word_in(tokens[first - 1], {"times", "x"}) || tokens[first - 1].text == "×" ||
                           tokens[first - 1].text == "*") &&
            number_at(first - 2))
            first -= 2;
        QuestionToken number;
        number.kind = token_number;
        number.spaced = tokens[first].spaced;
        for (std::size_t j = first; j < end; ++j) {
            number.text += (j > first && tokens[j].spaced ? " " : "") + tokens[j].text;
            number.written += (j > first && tokens[j].spaced ? " " : "") + written_text(tokens[j]);
        }
        if (number.written == number.text) number.written.clear();
        number.lower = number.text;
        number.number = std::numeric_limits<double>::quiet_NaN();
        number.in_words = 1;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.begin() + static_cast<std::ptrdiff_t>(end));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(first), std::move(number));
        i = first;
    }
}

}  // namespace

void read_number_words(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    const std::size_t n = tokens.size();
    // Whether the token may go on a run that has `parts` so far; joining words only where a
    // number word follows them.
    auto parts_of = [&](std::size_t k) { return k < n ? token_parts(tokens[k]) : std::vector<WordPart>{}; };
    const auto whole_digits = [&](std::size_t k) {
        return k < n && tokens[k].kind == token_number && !tokens[k].text.empty() &&
               std::ranges::all_of(tokens[k].text, [](char c) { return c >= '0' && c <= '9'; });
    };
    for (std::size_t i = 0; i < n; ++i) {
        // ("5 point 97", "minus 2 point 5": a decimal point said between digits, as dictation writes it.)
        if (whole_digits(i) && i + 2 < n && tokens[i + 1].kind == token_word && tokens[i + 1].lower == "point" &&
            whole_digits(i + 2)) {
            QuestionToken number = tokens[i];
            number.written = written_text(tokens[i]) + " point " + written_text(tokens[i + 2]);
            number.text = tokens[i].text + "." + tokens[i + 2].text;
            number.lower = number.text;
            number.number = std::stod(number.text);
            out.push_back(std::move(number));
            i += 2;
            continue;
        }
        // ("omega matter is point 3": 0.3; not "at this point 3 stars".)
        if (tokens[i].kind == token_word && tokens[i].lower == "point" && whole_digits(i + 1) &&
            !(!out.empty() && (out.back().kind == token_number ||
                        word_in(out.back(), {"this", "that", "the", "a", "one", "some", "any", "which", "what", "each",
                                                "every", "no", "its", "their"})))) {
            QuestionToken number = tokens[i + 1];
            number.spaced = tokens[i].spaced;
            number.written = "point " + written_text(tokens[i + 1]);
            number.text = "0." + tokens[i + 1].text;
            number.lower = number.text;
            number.number = std::stod(number.text);
            out.push_back(std::move(number));
            i += 1;
            continue;
        }
        std::vector<WordPart> first = parts_of(i);
        // A run starts with a number word, a number in digits before the word of a power ("2.5
        // million"), "a" before a power or a share ("a million", "a quarter"), or a word that
        // counts roughly ("a few", "several").
        bool start = !first.empty() && first.front().part != Part::join && first.front().part != Part::of;
        // ("point three": the digits said after the point, as people say 0.3.)
        if (start && first.front().part == Part::point) {
            const std::vector<WordPart> next = parts_of(i + 1);
            // (Not the noun: "at this point three stars"; nor a point after a number no run took,
            // which the number and its point are said as one with or not at all.)
            start = !next.empty() && next.front().part == Part::small && next.front().value < 10.0 &&
                    // (The word before, as the run so far has kept it: the tokens read are moved on.)
                    !(!out.empty() && word_in(out.back(), {"this", "that", "the", "a", "one", "some", "any", "which", "what",
                                                       "each", "every", "no", "its", "their"})) &&
                    !(!out.empty() && out.back().kind == token_number);
        }
        if (start && (first.front().part == Part::digits || first.front().part == Part::article)) {
            const std::vector<WordPart> next = parts_of(i + 1);
            start = !next.empty() && (multiplier(next.front().part) || next.front().part == Part::fraction ||
                                      next.front().part == Part::vague || next.front().part == Part::hundred);
            if (first.front().part == Part::digits && !next.empty() && !multiplier(next.front().part)) start = false;
            // ("Thanks a million", "thanks a bunch": a way of thanking, no number.)
            if (first.front().part == Part::article && !out.empty() && word_in(out.back(), {"thanks", "thank", "ta", "cheers"}))
                start = false;
        }
        if (!start) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        std::vector<WordPart> run = std::move(first);
        std::size_t end = i + 1;
        while (end < n) {
            // ("five thousand, eight hundred": a comma after a power, as some write thousands.)
            if (tokens[end].kind == token_symbol && tokens[end].text == "," && !tokens[end].spaced &&
                run.back().part == Part::scale && end + 1 < n) {
                const std::vector<WordPart> after = parts_of(end + 1);
                if (!after.empty() && counting(after.front().part)) {
                    ++end;
                    continue;
                }
            }
            const QuestionToken& t = tokens[end];
            if (t.kind != token_word) break;
            std::vector<WordPart> more = token_parts(t);
            if (more.empty()) break;
            const Part p = more.front().part;
            const Part last = run.back().part;
            const std::vector<WordPart> after = parts_of(end + 1);
            const Part next = after.empty() ? Part::none : after.front().part;
            // The joining words belong to a run only between its number words: "one hundred and
            // fifty", "one and a half", "a quarter of a million", "tens of thousands"; not "one
            // of a hundred", "half of the sky".
            if (p == Part::point && (!(counting(last) || last == Part::hundred || last == Part::scale) ||
                                     !(next == Part::small && after.front().value < 10.0)))
                break;
            if (p == Part::join) {
                const bool number_after = next == Part::small || next == Part::tens;
                const bool share_after = (next == Part::article || (next == Part::small && after.front().value == 1.0)) &&
                                         end + 2 < n && !token_parts(tokens[end + 2]).empty() &&
                                         token_parts(tokens[end + 2]).front().part == Part::fraction;
                if (!(number_after || share_after) ||
                    !(last == Part::hundred || last == Part::scale || last == Part::dozen || counting(last)))
                    break;
            }
            if (p == Part::of && !((last == Part::fraction || last == Part::vague) &&
                                   (next == Part::article || multiplier(next) || next == Part::vague)))
                break;
            if (p == Part::article && !((last == Part::fraction || last == Part::of || last == Part::join) &&
                                        (multiplier(next) || next == Part::fraction)))
                break;
            run.insert(run.end(), more.begin(), more.end());
            ++end;
        }
        // ("millions of years", "a few", "thousand": a word that counts roughly, or a power said
        // alone, says no number.)
        const bool powers = std::ranges::any_of(run, [](const WordPart& w) {
            return multiplier(w.part) || w.part == Part::point || (w.part == Part::vague && w.value > 0.0);
        });
        const bool vague = std::ranges::any_of(run, [](const WordPart& w) { return w.part == Part::vague; });
        // ("sixty seven", "twenty-five": tens and ones are one number too, when they are all the run.)
        // A lone word from eleven to ninety is a number too ("h naught seventy"); one to ten, said
        // alone, are as often counts, labels or "one" of the things.
        const bool tens_and_ones = (run.size() == 2 && run[0].part == Part::tens && run[1].part == Part::small &&
                                    run[1].value >= 1.0 && run[1].value < 10.0) ||
                                   (run.size() == 1 && end == i + 1 && counting(run[0].part) && run[0].value > 10.0);
        // ("two eighty eight kelvin", "nineteen fifty": counting words said as groups of digits are
        // one number; any other run of them, "three two", is one that holds no number, never a
        // piece read alone.)
        // (Not a run that opens with a zero: "H nought seventy" names H0.)
        const bool said_in_groups = !powers && !tens_and_ones && run.size() >= 2 && run.front().value != 0.0 &&
                                    std::ranges::all_of(run, [](const WordPart& w) { return counting(w.part); });
        if (!said_in_groups && ((!powers && !tens_and_ones) || (run.size() < 2 && !tens_and_ones))) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        QuestionToken number;
        number.kind = token_number;
        number.spaced = tokens[i].spaced;
        std::optional<double> value;
        if (said_in_groups) {
            if (const std::optional<std::string> digits = spoken_digits(run)) value = std::stod(*digits);
        } else if (!vague) {
            value = run_value(run);
            // ("forty two thousand one sixty four": the hundreds after a thousand said as groups of
            // digits, 42164.)
            if (!value) {
                std::size_t cut = run.size();
                while (cut > 0 && counting(run[cut - 1].part)) --cut;
                if (cut > 0 && cut < run.size() && run[cut - 1].part == Part::scale && run[cut - 1].value == 1000.0) {
                    const std::vector<WordPart> head(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(cut)),
                        tail(run.begin() + static_cast<std::ptrdiff_t>(cut), run.end());
                    const std::optional<double> thousands = run_value(head);
                    const std::optional<std::string> rest = spoken_digits(tail);
                    if (thousands && rest && rest->size() == 3) value = *thousands + std::stod(*rest);
                }
            }
        }
        // ("one point two e five", "four point five e minus three": the power of ten after "e", as a
        // calculator shows it, is part of the number; one not read leaves the whole no number.)
        if (!vague && end + 1 < n && tokens[end].kind == token_word && tokens[end].lower == "e") {
            std::size_t x = end + 1;
            double sign = 1.0;
            if (word_in(tokens[x], {"minus", "negative"})) {
                sign = -1.0;
                ++x;
            } else if (word_in(tokens[x], {"plus"})) {
                ++x;
            }
            std::vector<WordPart> power;
            std::size_t y = x;
            for (; y < n && tokens[y].kind == token_word; ++y) {
                const std::vector<WordPart> p = token_parts(tokens[y]);
                if (p.empty() || !counting(p.front().part)) break;
                power.insert(power.end(), p.begin(), p.end());
            }
            if (y > x) {
                const std::optional<double> e = power.size() == 1 ? std::optional(power.front().value) : run_value(power);
                // (Read as the digits say it, "1.2e5", not as a product that rounds.)
                if (value && e && *e == std::trunc(*e) && *e <= 300)
                    value = std::stod(number_text(*value) + "e" + std::to_string(static_cast<int>(sign * *e)));
                else value.reset();
                end = y;
            }
        }
        for (std::size_t k = i; k < end; ++k) number.written += (k > i && tokens[k].spaced ? " " : "") + written_text(tokens[k]);
        if (value && std::isfinite(*value)) {
            number.text = number_text(*value);
            number.number = *value;
        } else {
            for (std::size_t k = i; k < end; ++k) number.text += (k > i ? " " : "") + tokens[k].text;
            number.number = std::numeric_limits<double>::quiet_NaN();
            number.in_words = 1;
        }
        number.lower = number.text;
        if (number.written == number.text) number.written.clear();
        out.push_back(std::move(number));
        i = end - 1;
    }
    tokens = std::move(out);
    read_powers_in_words(tokens);
}

}  // namespace vel

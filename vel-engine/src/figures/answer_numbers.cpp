// The digits of an answer's number in any text that states it: the answer card, the
// explanation and every figure write a value with a few significant digits, and with as
// many more as keep the text on the side of every boundary the value is on. A time of day
// of 23.99999 h written "24" is the next day, an angle of 359.994 deg written "360" is out
// of its range, a Julian date of 2460676.4999999 written "2460676.5" is the next calendar
// day: each of those texts states a value the answer does not have.
//
// The boundaries of an output's own value (its turnover) are told here too, from its
// declaration: the answer itself is rounded so as never to cross them, and its texts then
// keep the digits that say so.
#include "figures/figures.hpp"

#include "json/json.hpp"
#include "num/num.hpp"

#include <cmath>
#include <cstdio>

namespace vel {
namespace {

// Whether the value shown lies on the same side of every whole number as x. Whole numbers
// cut towards zero, as a value's integer part does: 23.99999 and 24 differ, 5.0000001 and
// 5 do not (five o'clock is still five o'clock), and -0.9999999 and -1 differ as 0.9999999
// and 1 do.
bool same_whole(double shown, double x) { return std::trunc(shown) == std::trunc(x); }

bool ends_with_word(std::string_view text, std::string_view word) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.ends_with(word)) return false;
    const std::size_t at = text.size() - word.size();
    return at == 0 || text[at - 1] == ' ' || text[at - 1] == '(';
}

// The boundary that begins x's piece. The quotient may round onto the next whole number
// near a boundary; the boundaries themselves (whole multiples of 1, 24 or 360, plus a half)
// are exact, so the comparisons settle it.
double piece_start(double x, const Turnover& t) {
    double start = t.from + std::floor((x - t.from) / t.every) * t.every;
    if (x < start) start -= t.every;
    else if (x >= start + t.every) start += t.every;
    return start;
}

bool counts_days(const Turnover& t) { return t.every > 0 && !t.wraps; }

}  // namespace

DayCount day_count(std::string_view meaning) {
    for (std::size_t at = meaning.find("ulian "); at != std::string_view::npos; at = meaning.find("ulian ", at + 1)) {
        if (at == 0 || (meaning[at - 1] != 'J' && meaning[at - 1] != 'j')) continue;
        const std::string_view rest = meaning.substr(at + 6);
        bool names_days = false;
        for (const char* word : {"date", "day", "Date", "Day"}) names_days = names_days || rest.starts_with(word);
        if (!names_days) continue;
        const std::string_view before = meaning.substr(0, at - 1);
        return ends_with_word(before, "modified") || ends_with_word(before, "Modified") ? DayCount::modified_julian
                                                                                          : DayCount::julian;
    }
    return DayCount::none;
}

Turnover meaning_turnover(std::string_view meaning) {
    switch (day_count(meaning)) {
        case DayCount::julian: return Turnover{1, 0.5, false};
        case DayCount::modified_julian: return Turnover{1, 0, false};
        case DayCount::none: break;
    }
    return Turnover{};
}

Turnover output_turnover(const OutputSpec& output) {
    const Turnover days = meaning_turnover(output.meaning);
    if (days.every > 0) return days;
    if (output.wraps > 0) return Turnover{output.wraps, 0, true};
    return Turnover{};
}

Turnover sample_turnover(const SampleOutput& output) {
    return output.turn.every > 0 ? output.turn : meaning_turnover(output.meaning);
}

Turnover sample_turnover(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return sample_turnover(o);
    return Turnover{};
}

bool same_turn(double a, double b, const Turnover& t) {
    if (!(t.every > 0) || a == b) return true;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return piece_start(a, t) == piece_start(b, t);
}

std::optional<std::string> day_count_text(double x) {
    if (!std::isfinite(x) || std::fabs(x) >= 1e15) return std::nullopt;
    for (int decimals = 0; decimals <= 17; ++decimals) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, x);
        if (decimal_to_f64(text) == x) return std::string(text);
    }
    return std::nullopt;
}

std::string keep_sides(double x, std::string text, unsigned digits, const Turnover& turn) {
    if (!std::isfinite(x)) return text;
    // A day count names its day and the time in it: every digit the card shows, so that a
    // figure never writes the noon of a day whose evening the answer is.
    if (counts_days(turn)) {
        if (auto whole = day_count_text(x)) return std::move(*whole);
        return text;
    }
    auto read = [&] { return decimal_to_f64(text); };
    // Where `digits` leave no room for decimals (123456.7 with six), every text rounds across
    // whole numbers and the rounding is the text's own. Fifteen digits at most: a value that
    // still crosses there (2.9999999999999996) is that number but for a few units in the
    // last place of its double.
    if (std::fabs(x) < std::pow(10.0, static_cast<double>(digits) - 1)) {
        for (unsigned d = digits + 1; d <= 16; ++d) {
            const std::optional<double> shown = read();
            if ((shown && same_whole(*shown, x)) || d > 15) break;
            text = format_general(x, d);
        }
    }
    // A wrapping output's answer lies within its turn, to the last digit of its double if
    // need be (a sidereal time of 23.999999999999996 h): its text says so too. Seventeen
    // digits always read back as x itself.
    if (turn.wraps)
        for (unsigned d = digits + 1; d <= 17; ++d) {
            const std::optional<double> shown = read();
            if (shown && same_turn(*shown, x, turn)) break;
            text = format_general(x, d);
        }
    return text;
}

std::string answer_number(double x, unsigned digits, const Turnover& turn) {
    return keep_sides(x, format_general(x, digits), digits, turn);
}

}  // namespace vel

// The digits of an answer's number in any text that states it: the answer card, the
// explanation and every figure write a value with a few significant digits, and with as
// many more as keep the text on the side of every boundary the value is on. A time of day
// of 23.99999 h written "24" is the next day, an angle of 359.994 deg written "360" is out
// of its range, a Julian date of 2460676.4999999 written "2460676.5" is the next calendar
// day: each of those texts states a value the answer does not have.
#include "figures/figures.hpp"

#include "json/json.hpp"
#include "num/num.hpp"

#include <cmath>

namespace vel {
namespace {

// Whether the value shown lies in the same piece between boundaries as x. Whole numbers cut
// towards zero, as a value's integer part does: 23.99999 and 24 differ, 5.0000001 and 5 do
// not (five o'clock is still five o'clock), and -0.9999999 and -1 differ as 0.9999999 and 1
// do. A Julian date's day runs from x.5 to the next x.5; a modified Julian date's from one
// whole number to the next.
bool same_piece(double shown, double x, DayCount days) {
    switch (days) {
        case DayCount::julian: return std::floor(shown + 0.5) == std::floor(x + 0.5);
        case DayCount::modified_julian: return std::floor(shown) == std::floor(x);
        case DayCount::none: break;
    }
    return std::trunc(shown) == std::trunc(x);
}

bool ends_with_word(std::string_view text, std::string_view word) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.ends_with(word)) return false;
    const std::size_t at = text.size() - word.size();
    return at == 0 || text[at - 1] == ' ' || text[at - 1] == '(';
}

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

std::string keep_sides(double x, std::string text, unsigned digits, DayCount days) {
    if (!std::isfinite(x)) return text;
    // Where `digits` leave no room for decimals (123456.7 with six), every text rounds across
    // whole numbers and the rounding is the text's own; a day count keeps to its day at any
    // size. Fifteen digits at most for a plain value: one that still crosses there
    // (2.9999999999999996) is that number but for a few units in the last place of its
    // double. A day count may take all seventeen, which always read back as x itself.
    if (days == DayCount::none && !(std::fabs(x) < std::pow(10.0, static_cast<double>(digits) - 1))) return text;
    const unsigned most = days == DayCount::none ? 15 : 17;
    for (unsigned d = digits + 1; d <= most + 1; ++d) {
        const std::optional<double> shown = decimal_to_f64(text);
        if (shown && same_piece(*shown, x, days)) break;
        if (d > most) break;
        text = format_general(x, d);
    }
    return text;
}

std::string answer_number(double x, unsigned digits, DayCount days) {
    return keep_sides(x, format_general(x, digits), digits, days);
}

}  // namespace vel

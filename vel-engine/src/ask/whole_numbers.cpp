// Numbers read whole, with everything the text writes as part of them. People who type a figure
// as their field writes it put a blank after its minus sign ("of − 3"), a fraction after its whole
// ("3½", "3 1/2"), two apostrophes for the seconds of arc ("0.5''"), a decimal after its unit's
// mark ("20°.5", "2h.5", "4ᵐ.74"), a degree sign that only looks like one ("25⁰", "34˚", "45º"),
// inches for the size of a telescope ("an 8\" Dob") and a body's unit in a spelling of their own
// ("1.2 M_sol"). Read piece by piece, each would put a piece of the number, or the number without
// its sign, on an input, or put it in another unit or on another quantity: an answer that looks
// right and is not. So each figure is made one token here, as the number it writes, or one token
// that holds no number, which no input takes.
#include "ask/ask.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {
namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

bool symbol_is(const QuestionToken& t, std::string_view s) { return t.kind == token_symbol && t.text == s; }

bool digits_only(std::string_view s) {
    return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number as written, its sign included ("3", "-1", "+40").
bool whole_text(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    return digits_only(s);
}

// The text the engine reads back as x, in as few digits as that takes. With `decimal`, x is a
// product of decimals whose exact value has few digits: its text within twelve ("88.9" of three and
// a half inches at 25.4 mm, not the binary neighbour of that product).
std::string number_text(double x, bool decimal = false) {
    for (unsigned digits = 1; digits <= 17; ++digits) {
        std::string s = format_general(x, digits);
        if (const std::optional<double> back = read_float_notation(s.starts_with('-') ? s.substr(1) : s)) {
            const double y = s.starts_with('-') ? -*back : *back;
            if (y == x || (decimal && digits <= 12 && std::abs(y - x) <= 1e-13 * std::abs(x))) return s;
        }
    }
    return format_general(x, 17);
}

QuestionToken symbol_token(std::string text, std::uint8_t spaced) {
    QuestionToken t;
    t.kind = token_symbol;
    t.lower = text;
    t.text = std::move(text);
    t.spaced = spaced;
    return t;
}

QuestionToken word_token(std::string text, std::uint8_t spaced) {
    QuestionToken t;
    t.kind = token_word;
    t.lower = engine_detail::lower_text(text);
    t.text = std::move(text);
    t.spaced = spaced;
    return t;
}

void erase_at(std::vector<QuestionToken>& t, std::size_t k, std::size_t count = 1) {
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(k), t.begin() + static_cast<std::ptrdiff_t>(k + count));
}

// The number takes the value written `text` ("3.5"), and is quoted as the question writes it.
void set_number(QuestionToken& number, const std::string& text, std::string written) {
    number.text = number.lower = text;
    const bool minus = text.starts_with('-');
    const std::string_view digits = std::string_view(text).substr(text.starts_with('-') || text.starts_with('+') ? 1 : 0);
    const std::optional<double> x = read_float_notation(digits);
    number.number = x ? (minus ? -*x : *x) : nan_value;
    number.written = written != number.text ? std::move(written) : std::string();
}

// The number holds no value: a figure this reader cannot read whole, quoted as written.
void set_unread(QuestionToken& number, std::string written) {
    number.text = number.lower = written;
    number.number = nan_value;
    number.written.clear();
}

bool sentence_mark(const QuestionToken& t) {
    return t.kind == token_symbol && listed(t.text, {".", "?", "!", ";"});
}

// ---- degrees that look alike, and the letters of hours, minutes and magnitudes --------------

bool determiner(const QuestionToken& t) {
    return t.kind == token_word && listed(t.lower, {"the", "a", "an", "my", "our", "your", "his", "her", "its", "their",
                                                    "this", "that", "each", "every"});
}

// "25⁰", "34˚", "45º", "15 ºC": a degree sign that looks like one, right after a number, is one;
// "the 2º star" is the second star, no value; "12ʰ 00ᵐ 00ˢ" writes hours, minutes and seconds, and
// "4ᵐ.74" (a magnitude's letter, where no hours come before it) a magnitude.
void read_look_alike_marks(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        QuestionToken& number = t[i];
        if (number.kind != token_number) continue;
        QuestionToken& mark = t[i + 1];
        // ("10⁰", "310⁰": a superscript zero read as a power of ten; only "10⁰" before a unit is one.)
        if (!number.written.empty() && number.written.ends_with("\u2070") && number.text.ends_with("^0") &&
            digits_only(std::string_view(number.text).substr(0, number.text.size() - 2))) {
            const std::string base = number.text.substr(0, number.text.size() - 2);
            const bool unit_after = base == "10" && mark.kind == token_word && mark.spaced &&
                                    !(mark.text.size() == 1 && std::string_view("NSEW").find(mark.text[0]) != std::string_view::npos) &&
                                    (parse_unit(mark.text) || mark.text.find('_') != std::string::npos);
            if (!unit_after) {
                set_number(number, base, base + "\u2070");
                t.insert(t.begin() + static_cast<std::ptrdiff_t>(i + 1), symbol_token("\u00b0", 0));
            }
            continue;
        }
        if (mark.kind == token_symbol && ((mark.text == "\u2070" && !mark.spaced) || mark.text == "\u02da")) {
            mark.written = mark.text;
            mark.text = mark.lower = "\u00b0";
            continue;
        }
        if (mark.kind != token_word) continue;
        if (mark.text.starts_with("\u00ba")) {
            const std::string rest = mark.text.substr(2);
            if (rest.empty() && !mark.spaced) {
                const bool noun_after = i + 2 < t.size() && t[i + 2].kind == token_word && t[i + 2].spaced &&
                                        thing_word(normalize_word(t[i + 2].lower));
                if (whole_text(number.text) && number.text.size() <= 3 && ((i > 0 && determiner(t[i - 1])) || noun_after)) {
                    // (An ordinal, "the 2º": a word, no number.)
                    number.kind = token_word;
                    number.text = number.lower = written_text(number) + "\u00ba";
                    number.written.clear();
                    number.number = nan_value;
                    erase_at(t, i + 1);
                    continue;
                }
                mark.kind = token_symbol;
                mark.written = mark.text;
                mark.text = mark.lower = "\u00b0";
                continue;
            }
            if (rest.size() == 1 && std::string_view("CFK").find(rest[0]) != std::string_view::npos) {
                // ("15 ºC": a temperature's degree.)
                const std::uint8_t spaced = mark.spaced;
                mark = word_token(rest, 0);
                t.insert(t.begin() + static_cast<std::ptrdiff_t>(i + 1), symbol_token("\u00b0", spaced));
                continue;
            }
            continue;
        }
        if (mark.spaced) continue;
        std::string_view letter;
        if (mark.text == "\u02b0") letter = "h";
        else if (mark.text == "\u02e2") letter = "s";
        else if (mark.text == "\u1d48") letter = "d";
        else if (mark.text == "\u1d50") {
            // (Minutes after hours, "12ʰ 00ᵐ"; else a magnitude, "6ᵐ.5".)
            bool hours = false;
            for (std::size_t k = i; k-- > 0 && i - k <= 3;)
                hours = hours || (t[k].kind == token_word && (t[k].text == "h" || t[k].text == "\u02b0"));
            letter = hours ? "m" : "mag";
        }
        if (letter.empty()) continue;
        mark.written = mark.text;
        mark.text = mark.lower = std::string(letter);
    }
}

// ---- fractions ------------------------------------------------------------------------

double vulgar_fraction(std::string_view s) {
    static constexpr std::pair<std::string_view, double> fractions[] = {
        {"\u00bd", 0.5},       {"\u00bc", 0.25},      {"\u00be", 0.75},  {"\u2153", 1.0 / 3.0}, {"\u2154", 2.0 / 3.0},
        {"\u215b", 0.125},     {"\u215c", 0.375},     {"\u215d", 0.625}, {"\u215e", 0.875},     {"\u2155", 0.2},
        {"\u2156", 0.4},       {"\u2157", 0.6},       {"\u2158", 0.8},
    };
    for (const auto& [text, value] : fractions)
        if (s == text) return value;
    return 0.0;
}

// A token glued to the figure before it or after it that makes it part of a longer expression
// ("2/3/4", "x/2", "1/2^3").
bool operator_mark(const QuestionToken& t) {
    return t.kind == token_symbol && listed(t.text, {"/", "^", "*", "."});
}

// "3½", "−1¾", "3 ½", "½′", "3 1/2", "1/4 arcsec": one number each. A whole with an improper
// fraction after it ("3 5/2") or a slash between blanks ("3 1 / 2") is no number this reader is
// sure of: one token, no value, so that no piece of it goes on an input.
void read_fractions(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        QuestionToken& first = t[i];
        if (first.kind == token_symbol) {
            const double f = vulgar_fraction(first.text);
            const bool alone = f > 0 && (i == 0 || first.spaced || t[i - 1].kind == token_symbol) &&
                               !(i > 0 && !first.spaced && (t[i - 1].kind == token_number || operator_mark(t[i - 1])));
            if (alone) {
                const std::string written = first.text;
                first.kind = token_number;
                set_number(first, number_text(f), written);
            }
            continue;
        }
        if (first.kind != token_number || !whole_text(first.text)) continue;
        if (i > 0 && !first.spaced && operator_mark(t[i - 1])) continue;
        const bool minus = first.text.starts_with('-');
        if (i + 1 < t.size() && t[i + 1].kind == token_symbol) {
            const double f = vulgar_fraction(t[i + 1].text);
            if (f > 0) {
                const double x = std::abs(first.number) + f;
                set_number(first, number_text(minus ? -x : x),
                           written_text(first) + (t[i + 1].spaced ? " " : "") + t[i + 1].text);
                erase_at(t, i + 1);
                continue;
            }
        }
        // "1/2", "3 1/2": a numerator, a slash and a denominator written with no blank.
        const auto proper = [&](std::size_t k, bool& improper) {
            improper = false;
            if (k + 2 >= t.size() || t[k].kind != token_number || !digits_only(t[k].text) || !symbol_is(t[k + 1], "/") ||
                t[k + 2].kind != token_number || !digits_only(t[k + 2].text))
                return false;
            // (A point after it ends the sentence: "the correct one is 7 1/2.")
            if (k + 3 < t.size() && !t[k + 3].spaced &&
                ((operator_mark(t[k + 3]) && t[k + 3].text != ".") || t[k + 3].kind == token_number))
                return false;
            if (t[k + 2].text.size() > 3 || t[k + 2].number == 0) return false;
            improper = t[k].number >= t[k + 2].number;
            return true;
        };
        bool improper = false;
        // The whole and its fraction: "3 1/2".
        if (i + 1 < t.size() && t[i + 1].spaced && digits_only(t[i + 1].text) && t[i + 1].kind == token_number) {
            if (proper(i + 1, improper) && !t[i + 2].spaced && !t[i + 3].spaced) {
                const std::string written = written_text(first) + " " + t[i + 1].text + "/" + t[i + 3].text;
                if (improper) {
                    set_unread(first, written);
                } else {
                    const double x = std::abs(first.number) + t[i + 1].number / t[i + 3].number;
                    set_number(first, number_text(minus ? -x : x), written);
                }
                erase_at(t, i + 1, 3);
                continue;
            }
            // ("1 1/2×10⁻⁴": a fraction whose denominator is no whole number is none this reader reads;
            // nor is its whole a value.)
            if (i + 3 < t.size() && symbol_is(t[i + 2], "/") && !t[i + 2].spaced && t[i + 3].kind == token_number &&
                !t[i + 3].spaced && !digits_only(t[i + 3].text)) {
                set_unread(first, written_text(first) + " " + t[i + 1].text + "/" + written_text(t[i + 3]));
                erase_at(t, i + 1, 3);
                continue;
            }
            if (proper(i + 1, improper) && t[i + 2].spaced && t[i + 3].spaced) {
                // ("3 1 / 2": a sum, a ratio or a fraction, which this reader cannot tell.)
                set_unread(first, written_text(first) + " " + t[i + 1].text + " / " + t[i + 3].text);
                erase_at(t, i + 1, 3);
                continue;
            }
        }
        // A fraction alone: "1/2°", "a parallax of 1/4 arcsec" (not a ratio of a name: "F1/F2"; nor one
        // after a number or a word of no number, "NaN 1/2", whose whole is none).
        const bool after_number = i > 0 && (t[i - 1].kind == token_number ||
                                            (t[i - 1].kind == token_word && listed(t[i - 1].lower, {"nan", "inf", "infinity"})));
        if (!minus && !after_number && proper(i, improper) && !improper && !t[i + 1].spaced && !t[i + 2].spaced &&
            (i == 0 || first.spaced || t[i - 1].kind == token_symbol)) {
            const std::string written = first.text + "/" + t[i + 2].text;
            set_number(first, number_text(first.number / t[i + 2].number), written);
            erase_at(t, i + 1, 2);
        }
    }
}

// ---- two apostrophes --------------------------------------------------------------------

bool single_mark(const QuestionToken& t) { return t.kind == token_symbol && (t.text == "'" || t.text == "\u2032"); }

bool apostrophe_pair(const std::vector<QuestionToken>& t, std::size_t k) {
    return k + 1 < t.size() && t[k].kind == token_symbol && t[k].text == "'" && t[k + 1].kind == token_symbol &&
           t[k + 1].text == "'" && !t[k + 1].spaced;
}
bool backquote_pair(const std::vector<QuestionToken>& t, std::size_t k) {
    return k + 1 < t.size() && symbol_is(t[k], "`") && symbol_is(t[k + 1], "`") && !t[k + 1].spaced;
}

// "0.5''", "0.125’’", "0.2′′": two single marks right after a number are one double mark, the
// seconds of arc, as ″ is. Two apostrophes that close a quotation opened before the number in its
// sentence ("``p = 0.5''") are quotation marks, unless another pair after them closes it.
void read_doubled_marks(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != token_number || !single_mark(t[i + 1]) || t[i + 1].spaced || !single_mark(t[i + 2]) ||
            t[i + 2].spaced)
            continue;
        // (Four marks: a pair for the seconds and a pair that closes a quotation opened before the
        // number. Any other run of three or more makes none of them sure, and the number no value.)
        std::size_t marks = 2;
        while (i + 1 + marks < t.size() && single_mark(t[i + 1 + marks]) && !t[i + 1 + marks].spaced) ++marks;
        if (marks > 2) {
            bool opened = false;
            for (std::size_t k = i; k-- > 0 && !sentence_mark(t[k]);) opened = opened || backquote_pair(t, k);
            std::string written = written_text(t[i]);
            for (std::size_t k = i + 1; k < i + 1 + marks; ++k) written += t[k].text;
            if (marks == 4 && opened && apostrophe_pair(t, i + 3)) {
                t[i + 1].written = t[i + 1].text + t[i + 2].text;
                t[i + 1].text = t[i + 1].lower = "\u2033";
                erase_at(t, i + 2, 3);
            } else {
                set_unread(t[i], written);
                erase_at(t, i + 1, marks);
            }
            continue;
        }
        if (t[i + 1].text == "'" && t[i + 2].text == "'") {
            bool opened = false;
            for (std::size_t k = i; k-- > 0 && !sentence_mark(t[k]);)
                opened = opened || backquote_pair(t, k) || (t[k].kind == token_symbol && t[k].text == "'" && t[k].spaced &&
                                                            k + 1 < t.size() && !t[k + 1].spaced);
            if (opened) {
                bool closed_later = false;
                for (std::size_t k = i + 3; k < t.size() && !closed_later && !backquote_pair(t, k); ++k)
                    closed_later = apostrophe_pair(t, k);
                if (!closed_later) {
                    erase_at(t, i + 1, 2);
                    continue;
                }
            }
        }
        t[i + 1].written = t[i + 1].text + t[i + 2].text;
        t[i + 1].text = t[i + 1].lower = "\u2033";
        erase_at(t, i + 2);
    }
}

// ---- the decimal after the mark --------------------------------------------------------

// The mark of a unit that a decimal may follow ("20°.5", "12'.5", "0″.25", "2h.5", "4ᵐ.74").
bool decimal_mark(const std::vector<QuestionToken>& t, std::size_t k) {
    const QuestionToken& m = t[k];
    if (m.spaced) return false;
    if (m.kind == token_symbol) return listed(m.text, {"\u00b0", "'", "\u2032", "\u2033", "\""});
    if (m.kind != token_word) return false;
    if (listed(m.text, {"h", "d", "mag"})) return true;
    if (m.text != "m" && m.text != "s") return false;
    // (Minutes and seconds of time after hours: "5h 30m.5".)
    for (std::size_t j = k; j-- > 0 && k - j <= 4;)
        if (t[j].kind == token_word && (t[j].text == "h" || t[j].text == "m")) return true;
    return false;
}

void read_decimals_after_marks(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        QuestionToken& whole = t[i];
        const QuestionToken& fraction = t[i + 2];
        if (whole.kind != token_number || fraction.kind != token_number || fraction.spaced ||
            !fraction.text.starts_with('.') || !digits_only(std::string_view(fraction.text).substr(1)) ||
            !decimal_mark(t, i + 1))
            continue;
        const std::string written = written_text(whole) + written_text(t[i + 1]) + fraction.text;
        if (whole_text(whole.text)) set_number(whole, whole.text + fraction.text, written);
        else set_unread(whole, written);
        erase_at(t, i + 2);
    }
}

// ---- inches ----------------------------------------------------------------------------

bool instrument_noun(const QuestionToken& t) {
    return t.kind == token_word &&
           listed(t.lower, {"telescope", "telescopes", "scope", "scopes", "reflector", "reflectors", "refractor", "refractors",
                            "newtonian", "newtonians", "dobsonian", "dobsonians", "dob", "dobs", "sct", "scts", "maksutov",
                            "maksutovs", "mak", "maks", "mirror", "mirrors", "objective", "objectives", "finder", "finders",
                            "binoculars", "binocular", "aperture"});
}

// The tokens of an inch's mark at k ('"', '″', "inch", "inches", "-inch", "in."), or 0.
std::size_t inch_mark(const std::vector<QuestionToken>& t, std::size_t k) {
    if (k >= t.size()) return 0;
    const QuestionToken& m = t[k];
    if (m.kind == token_symbol && !m.spaced && (m.text == "\"" || m.text == "\u2033")) return 1;
    if (m.kind == token_word && listed(m.lower, {"inch", "inches"})) return 1;
    if (symbol_is(m, "-") && !m.spaced && k + 1 < t.size() && t[k + 1].kind == token_word && !t[k + 1].spaced &&
        listed(t[k + 1].lower, {"inch", "inches"}))
        return 2;
    if (m.kind == token_word && m.lower == "in" && k + 1 < t.size() && symbol_is(t[k + 1], ".") && !t[k + 1].spaced) return 2;
    return 0;
}

// "an 8\" Dobsonian", "a 10'' SCT", "my 6\" f/8 reflector", "an 8-inch scope", "a 4 in. refractor",
// "aperture 8\"": the size of an instrument in inches, never an angle. It is that many millimetres
// times 25.4, an aperture the capabilities of telescopes take (marked `number_instrument`, which
// any other capability sets aside as the instrument's size).
void read_inches(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        QuestionToken& number = t[i];
        if (number.kind != token_number || !std::isfinite(number.number) || number.number <= 0) continue;
        const std::size_t mark = inch_mark(t, i + 1);
        if (mark == 0) continue;
        std::size_t k = i + 1 + mark;
        // ("f/8" between the size and the noun.)
        if (k + 2 < t.size() && t[k].kind == token_word && t[k].lower == "f" && symbol_is(t[k + 1], "/") &&
            t[k + 2].kind == token_number)
            k += 3;
        const bool noun_after = k < t.size() && instrument_noun(t[k]);
        const bool aperture_before =
            (i > 0 && t[i - 1].kind == token_word && t[i - 1].lower == "aperture") ||
            (i > 1 && t[i - 2].kind == token_word && t[i - 2].lower == "aperture" &&
             (listed(t[i - 1].text, {":", "="}) || listed(t[i - 1].lower, {"of", "is"})));
        if (!noun_after && !aperture_before) continue;
        const std::string written = written_text(number);
        set_number(number, number_text(number.number * 25.4, true), written);
        number.written = written;
        number.apart = number_instrument;
        // (Quoted as the question writes it, 8" and not 8 mm, where a message names it.)
        std::string mark_written = written_text(t[i + 1]);
        if (mark == 2) mark_written += (t[i + 2].spaced ? " " : "") + written_text(t[i + 2]);
        QuestionToken mm = word_token("mm", t[i + 1].spaced);
        mm.written = std::move(mark_written);
        t[i + 1] = std::move(mm);
        if (mark == 2) erase_at(t, i + 2);
    }
}

// ---- a sign after a blank ---------------------------------------------------------------

// "an absolute magnitude of − 3", "dec = - 35°", "Sirius (- 1.46)": a minus sign parted from its
// number by a blank, after a word or a mark that a value follows, is the number's sign. After a
// name ("Apparent magnitude – 8.2"), at the start of a line, as an em dash, or between two numbers
// (a range) a dash is none; the minus sign "−" is a sign after a name too.
void read_spaced_signs(std::vector<QuestionToken>& t) {
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        const QuestionToken& sign = t[i];
        QuestionToken& number = t[i + 1];
        if (!symbol_is(sign, "-") || sign.written == "\u2014" || sign.line_start || number.kind != token_number ||
            !number.spaced || number.text.empty() || number.text[0] == '-' || number.text[0] == '+')
            continue;
        const QuestionToken& before = t[i - 1];
        // (The minus sign itself, "−", is no dash: after a name too it is a sign, "Hour angle − 30°".)
        const bool opens = (before.kind == token_symbol && listed(before.text, {"=", ":", ",", "("})) ||
                           (before.kind == token_word && listed(before.lower, {"of", "is", "at", "to", "and", "or"})) ||
                           (before.kind == token_word && sign.written == "\u2212");
        if (!opens) continue;
        const std::string written = written_text(sign) + " " + written_text(number);
        if (std::isnan(number.number)) set_unread(number, written);
        else set_number(number, "-" + number.text, written);
        number.spaced = sign.spaced;
        erase_at(t, i);
    }
}

// ---- the value of a difference ------------------------------------------------------------

bool symbol_like(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    std::size_t letters = 0;
    while (letters < s.size() && ((s[letters] >= 'a' && s[letters] <= 'z') || (s[letters] >= 'A' && s[letters] <= 'Z'))) ++letters;
    if (letters == 0 || letters > 2) return false;
    return letters == s.size() || (letters + 1 == s.size() && s.back() >= '0' && s.back() <= '9');
}

// "m − M = 5", "B−V = 0.65", "m1 − m2 = −2.5": a value stated of a difference of two symbols is
// the difference's, neither term's. The difference becomes one word, and its value is marked
// `number_of_difference` (not where it starts a formula: "m − M = 5 log10(d) − 5").
void read_differences(std::vector<QuestionToken>& t) {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != token_word) continue;
        std::size_t eq = 0;
        const std::size_t dash = t[i].text.find('-');
        if (dash != std::string::npos) {
            if (!symbol_like(std::string_view(t[i].text).substr(0, dash)) ||
                !symbol_like(std::string_view(t[i].text).substr(dash + 1)) || !symbol_is(t[i + 1], "="))
                continue;
            eq = i + 1;
        } else {
            if (i + 3 >= t.size() || !symbol_like(t[i].text) || !symbol_is(t[i + 1], "-") || t[i + 2].kind != token_word ||
                !symbol_like(t[i + 2].text) || t[i + 2].text == t[i].text || !symbol_is(t[i + 3], "=") ||
                t[i + 1].written == "\u2014")
                continue;
            t[i].written = t[i].text + (t[i + 1].spaced ? " " : "") + written_text(t[i + 1]) + (t[i + 2].spaced ? " " : "") +
                           t[i + 2].text;
            t[i].text += "-" + t[i + 2].text;
            t[i].lower = engine_detail::lower_text(t[i].text);
            erase_at(t, i + 1, 2);
            eq = i + 1;
        }
        if (eq + 1 >= t.size() || t[eq + 1].kind != token_number) continue;
        const std::size_t v = eq + 1;
        // (A formula goes on after its first term.)
        const bool formula = v + 1 < t.size() &&
                             ((t[v + 1].kind == token_word && t[v + 1].lower.starts_with("log")) ||
                              (t[v + 1].kind == token_symbol && listed(t[v + 1].text, {"*", "/", "^", "+", "-"}) &&
                               v + 2 < t.size() && t[v + 2].kind != token_symbol));
        if (!formula) t[v].apart = number_of_difference;
    }
}

// ---- units of the bodies in spellings of their own --------------------------------------

// "M_sol", "R_Sun", "MSUN", "M_Jupiter": a body's unit with "_" put in or left out, a case changed or
// "sol" for "sun", in the spelling the engine reads; empty for any other word.
std::string_view body_unit(std::string_view word) {
    std::string key;
    for (char c : word)
        if (c != '_') key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const bool underscore = word.find('_') != std::string_view::npos;
    static constexpr std::pair<std::string_view, std::string_view> units[] = {
        {"msun", "Msun"},      {"msol", "Msun"},      {"rsun", "Rsun"},   {"rsol", "Rsun"},   {"lsun", "Lsun"},
        {"lsol", "Lsun"},      {"mjup", "Mjup"},      {"rjup", "Rjup"},   {"mjupiter", "Mjup"}, {"rjupiter", "Rjup"},
        {"mearth", "Mearth"},  {"rearth", "Rearth"},
    };
    for (const auto& [k, unit] : units)
        if (key == k) return unit;
    if (underscore) {
        if (key == "mj") return "Mjup";
        if (key == "rj") return "Rjup";
    }
    return {};
}

// A body's unit spelled as the engine does not read it is read as the engine's; a word shaped as
// one ("1.2 M_foo") that is none keeps its number off every input (`number_in_unread_unit`).
void read_body_units(std::vector<QuestionToken>& t) {
    for (std::size_t i = 1; i < t.size(); ++i) {
        QuestionToken& w = t[i];
        if (w.kind != token_word || (t[i - 1].kind != token_number && t[i - 1].lower != "in")) continue;
        const std::string_view unit = body_unit(w.text);
        if (!unit.empty()) {
            if (w.text != unit) w.text = w.lower = std::string(unit);
            continue;
        }
        const std::size_t underscore = w.text.find('_');
        if (t[i - 1].kind == token_number && w.spaced && underscore == 1 && std::string_view("MRL").find(w.text[0]) != std::string_view::npos &&
            w.text.size() > 2 && !parse_unit(w.text))
            t[i - 1].apart = number_in_unread_unit;
    }
}

}  // namespace

void read_whole_numbers(std::vector<QuestionToken>& tokens) {
    // (Most questions write none of these figures: a look at their characters first.)
    bool any = false;
    for (const QuestionToken& x : tokens) {
        // ("10\u2070": a superscript zero read as a power.)
        if (x.kind == token_number && x.written.find('\xe2') != std::string::npos) {
            any = true;
            break;
        }
        if (x.kind == token_number || x.kind == token_list) continue;
        const std::string& s = x.text;
        any = any || s == "-" || s == "'" || s == "\u2032" || s == "\"" || s == "\u2033" || s == "/" || s.find('_') != std::string::npos ||
              s.find('\xc2') != std::string::npos || s.find('\xcb') != std::string::npos || s.find('\xe1') != std::string::npos ||
              s.find('\xe2') != std::string::npos || s == "\u00b0" || s == "h" || s == "d" || s == "inch" || s == "inches" ||
              s == "in" || (x.kind == token_word && !body_unit(s).empty()) || s.find('-') != std::string::npos;
        if (any) break;
    }
    if (!any) return;
    read_look_alike_marks(tokens);
    read_fractions(tokens);
    read_doubled_marks(tokens);
    read_decimals_after_marks(tokens);
    read_inches(tokens);
    read_spaced_signs(tokens);
    read_differences(tokens);
    read_body_units(tokens);
}

void set_aside_whole_numbers(ReadState& s) {
    const Tokens t = s.tokens;
    bool aperture = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const QuestionToken& w = t[k];
        if (w.kind != token_number || s.used[k] || (k < s.units.inside.size() && s.units.inside[k]) || w.in_words) continue;
        if (w.apart == number_instrument) {
            // (The capabilities of a telescope take its aperture; no other takes the instrument's size.)
            if (!aperture)
                aperture = std::ranges::any_of(s.procedure.inputs, [](const InputSpec& in) {
                    return std::ranges::any_of(model_text_words(in.meaning), [](const std::string& x) { return x == "aperture"; });
                });
            if (aperture) continue;
            s.used[k] = true;
            s.reading.accounted.emplace_back(k, "the instrument's size");
            continue;
        }
        std::string doubt;
        if (w.apart == number_of_difference) {
            const std::string& of = k >= 2 ? written_text(t[k - 2]) : std::string();
            doubt = written_text(w) + " is stated of the difference " + of + ", which is no input of this capability";
        } else if (w.apart == number_in_unread_unit && k + 1 < t.size()) {
            doubt = written_text(w) + " is written in '" + t[k + 1].text + "', a unit this reader does not read";
        } else if (std::isnan(w.number)) {
            doubt = "'" + written_text(w) + "' is written in a way this reader does not read as one number";
        } else {
            continue;
        }
        s.used[k] = true;
        ++s.reading.unread;
        if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
    }
}

}  // namespace vel

// The short texts every figure writes: value captions, labels of plotted series, cut
// texts and the case changes that put a label into running text. None escapes anything:
// whoever puts a result into SVG passes it through xml_escape.
#include "figures/figures.hpp"

#include "engine/units.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vel {
namespace {

// Names that keep their capital wherever they stand in running text.
constexpr std::string_view proper_nouns[] = {
    "Airy",      "Alfven",     "Alfv\u00e9n", "Ampere",   "Avogadro",  "Balmer",   "Bessel",     "Bohr",
    "Boltzmann", "Bond",       "Bragg",       "Brackett", "Celsius",   "Cepheid",  "Chandrasekhar", "Compton",
    "Coulomb",   "Curie",      "Debye",       "Dirac",    "Doppler",   "Earth",    "Eddington",  "Einstein",
    "Euler",     "Fahrenheit", "Faraday",     "Fermi",    "Fourier",   "Friedmann", "Galileo",   "Gauss",
    "Greenwich", "Gregorian",  "Hawking",     "Hill",     "Hohmann",   "Hubble",   "Jeans",      "Jovian",
    "Julian",    "Jupiter",    "Kelvin",      "Kepler",   "Lagrange",  "Laplace",  "Larmor",     "Lorentz",
    "Lyman",     "Mars",       "Maxwell",     "Mercury",  "Milky",     "Moon",     "Neptune",    "Newton",
    "Ohm",       "Paschen",    "Planck",      "Pluto",    "Pogson",    "Rayleigh", "Roche",      "Rydberg",
    "Saha",      "Saturn",     "Schwarzschild", "Stefan", "Sun",       "Uranus",   "Venus",      "Wien",
};

// A word that is a name: "Hubble constant" stays as it is inside a sentence.
bool proper_noun(std::string_view word) {
    return std::find(std::begin(proper_nouns), std::end(proper_nouns), word) != std::end(proper_nouns);
}

std::string trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

std::vector<std::string> split_on(std::string_view s, std::string_view by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(by, from)) != std::string_view::npos; from = at + by.size())
        out.emplace_back(s.substr(from, at - from));
    out.emplace_back(s.substr(from));
    return out;
}

bool has_digit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One item of a parenthetical that belongs to the form rather than to the meaning: what is
// optional or assumed by default, what the input needs, the units it accepts ("T, nT,
// gauss", "pc, ly, m ...", "hours or degrees") and the values it takes ("1-12", "0 <= s <
// 60", "greater than -1", "1583 or later").
bool form_note(std::string_view raw) {
    const std::string item = trimmed(raw);
    if (item.empty()) return true;
    std::string lower;
    for (char c : item) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"optional", "default", "needs ", "or later", "or earlier", "greater than", "less than",
                                  "at least", "at most", "...", "\u2026"})
        if (lower.find(word) != std::string::npos) return true;
    if (has_digit(item) && (item.find('<') != std::string::npos || item.find('>') != std::string::npos)) return true;
    // A range of numbers: "1-12", "0 - 23", "0 to 59".
    {
        std::size_t i = 0;
        auto number = [&] {
            const std::size_t start = i;
            if (i < item.size() && (item[i] == '-' || item[i] == '+')) ++i;
            while (i < item.size() && (std::isdigit(static_cast<unsigned char>(item[i])) || item[i] == '.')) ++i;
            return i > start && std::isdigit(static_cast<unsigned char>(item[i - 1]));
        };
        auto blanks = [&] {
            while (i < item.size() && item[i] == ' ') ++i;
        };
        if (number()) {
            blanks();
            bool joined = false;
            if (item.compare(i, 1, "-") == 0 || item.compare(i, 3, "\u2013") == 0) {
                i += item[i] == '-' ? 1 : 3;
                joined = true;
            } else if (item.compare(i, 2, "to") == 0) {
                i += 2;
                joined = true;
            }
            blanks();
            if (joined && number() && i == item.size()) return true;
        }
    }
    // Units: every word of "T", "W or Lsun", "hours or degrees" reads as a unit.
    for (const std::string& word : split_on(item, " or ")) {
        const std::string w = trimmed(word);
        static constexpr std::string_view unit_words[] = {"degrees", "degree", "hours", "hour", "days", "day",
                                                          "minutes", "seconds", "radians", "years"};
        if (std::find(std::begin(unit_words), std::end(unit_words), w) != std::end(unit_words)) continue;
        if (w.empty() || w.find(' ') != std::string::npos || !parse_unit(w)) return false;
    }
    return true;
}

// Every number these texts write is a value of an answer (or of a sample's answer).
std::string fg(double x) { return answer_number(x, 4); }

bool unit_shown(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The first character's byte length (a malformed byte counts as one character).
std::size_t first_char_bytes(std::string_view text) {
    std::size_t i = 0;
    if (!text.empty()) next_char(text, i);
    return i;
}

std::string map_case(std::string_view one_char, bool upper) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(one_char.data(), static_cast<int32_t>(one_char.size())));
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string change_first(std::string_view text, bool upper) {
    if (text.empty()) return {};
    const std::size_t n = first_char_bytes(text);
    return map_case(text.substr(0, n), upper) + std::string(text.substr(n));
}

}  // namespace

std::size_t char_count(std::string_view text) { return count_chars(text); }

std::optional<double> json_finite(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    return json_number_f64(value.number_text());
}

std::optional<std::string> short_value_text(const Json& value) {
    if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
    if (value.is_string()) {
        const std::size_t n = char_count(value.as_string());
        if (n >= 1 && n <= 48) return value.as_string();
    }
    return std::nullopt;
}

std::optional<std::vector<double>> finite_number_list(const JsonArray& values) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const Json& v : values) {
        auto x = json_finite(v);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

std::optional<std::pair<double, double>> complex_parts(const Json& value) {
    if (value.is_object()) {
        const Json* re = value.find("re");
        const Json* im = value.find("im");
        if (!re || !im) return std::nullopt;
        auto r = json_finite(*re);
        auto i = json_finite(*im);
        if (!r || !i) return std::nullopt;
        return std::pair(*r, *i);
    }
    if (auto x = json_finite(value)) return std::pair(*x, 0.0);
    return std::nullopt;
}

std::string complex_text(double re, double im) {
    if (im == 0.0) return fg(re);
    return fg(re) + (im < 0 ? " - " : " + ") + fg(std::fabs(im)) + "i";
}

namespace {

// The fewest significant digits, at least 4, that write x within `tolerance` of itself, and
// that text; 4 digits when the tolerance is 0 or not finite.
std::pair<std::string, unsigned> reading_text(double x, double tolerance) {
    if (!(tolerance > 0) || !std::isfinite(tolerance) || !std::isfinite(x) || x == 0) return {format_general(x, 4), 4};
    auto within = [&](const std::string& text) { return std::fabs(std::strtod(text.c_str(), nullptr) - x) < tolerance; };
    // A large value read against a narrow axis (a Julian date on an axis of days) is written
    // out in full, 2440419 rather than 2.44e+06 or 2.4404e+06: its last digits are the ones
    // the axis shows.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (exponent >= 4 && exponent <= 12 && tolerance < std::pow(10.0, exponent - 3))
        for (int digits = exponent + 1; digits < 17; ++digits) {
            std::string text = format_general(x, digits);
            if (within(text)) return {std::move(text), static_cast<unsigned>(digits)};
        }
    for (int digits = 4; digits < 17; ++digits) {
        std::string text = format_general(x, digits);
        if (within(text)) return {std::move(text), static_cast<unsigned>(digits)};
    }
    return {format_general(x, 17), 17};
}

}  // namespace

std::string precise_text(double x, double tolerance, const Turnover& turn) {
    auto [text, digits] = reading_text(x, tolerance);
    return keep_sides(x, std::move(text), digits, turn);
}

std::string axis_reading_text(double x, double tolerance) { return reading_text(x, tolerance).first; }

std::string range_end_text(double x, double tolerance, bool low, const Turnover& days) {
    auto [text, digits] = reading_text(x, tolerance);
    // An end read to the axis may round inwards, past the values it bounds: "2299161" for
    // a range that begins at 2299160.6. It is rounded outwards instead (down for the low end,
    // up for the other), and given more digits where that is not enough: until the text
    // bounds the values (at or below the least, at or above the greatest) and a count of days
    // names the end's own day. Seventeen digits read back as x itself.
    auto bounds = [&](const std::string& t) {
        const std::optional<double> read = decimal_to_f64(t);
        if (!read || (low ? *read > x : *read < x)) return false;
        return same_turn(*read, x, days);
    };
    if (!std::isfinite(x) || bounds(text)) return text;
    // One more digit is nearer the value than the outward rounding, which may claim a range
    // wider than the one drawn by a unit of the last digit: it is taken first when it bounds.
    for (unsigned d = digits; d <= 17; ++d) {
        if (std::string nearer = format_general(x, d + 1); bounds(nearer)) return nearer;
        // Half a unit of the last digit outwards rounds to the next text outwards.
        const double unit = x == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::fabs(x))) - static_cast<double>(d) + 1);
        // Outwards by no more than the axis is read to: "31467" for a range that begins at
        // 31467.97 on an axis 7 wide claims a seventh more than is drawn; "31467.9" does not.
        if (std::string outwards = format_general(low ? x - unit / 2 : x + unit / 2, d);
            bounds(outwards) && !(tolerance > 0 && std::fabs(*decimal_to_f64(outwards) - x) > tolerance))
            return outwards;
    }
    return format_general(x, 17);
}

double reading_tolerance(const Axis& axis, double value) {
    constexpr double share = 0.0099;
    if (!axis.log) return share * std::fabs(axis.max - axis.min);
    return std::fabs(value) * (1 - std::pow(10.0, -share * std::fabs(std::log10(axis.max) - std::log10(axis.min))));
}

std::optional<std::string> value_caption(const SampleOutput& o, double tolerance) {
    const std::string unit = unit_shown(o.unit) ? " " + o.unit : std::string();
    if (auto x = json_finite(o.value)) return o.symbol + " = " + precise_text(*x, tolerance, sample_turnover(o)) + unit;
    if (auto c = complex_parts(o.value)) return o.symbol + " = " + complex_text(c->first, c->second);
    if (o.value.is_array() && !o.value.items().empty() && o.value.items().size() <= 400) {
        if (auto numbers = finite_number_list(o.value.items())) {
            std::string text = o.symbol + " = [";
            for (std::size_t i = 0; i < std::min<std::size_t>(numbers->size(), 4); ++i) {
                if (i) text += ", ";
                text += answer_number((*numbers)[i], 4, sample_turnover(o));
            }
            if (numbers->size() >= 5) text += ", ...";
            return text + "]" + unit;
        }
    }
    if (auto t = short_value_text(o.value)) return o.symbol + " = " + *t;
    return std::nullopt;
}

std::string shorten_text(std::string_view text, std::size_t n) {
    if (char_count(text) <= n) return std::string(text);
    const std::size_t keep = n >= 3 ? n - 3 : 0;
    std::size_t i = 0;
    for (std::size_t k = 0; k < keep && i < text.size(); ++k) next_char(text, i);
    std::string_view head = text.substr(0, i);
    // Trailing white space goes, so the dots never follow a blank.
    while (!head.empty()) {
        std::size_t start = head.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(head[start]) & 0xC0) == 0x80) --start;
        std::size_t j = start;
        const char32_t c = next_char(head, j);
        if (j != head.size() || !is_white_space(c)) break;
        head = head.substr(0, start);
    }
    return std::string(head) + "...";
}

std::optional<std::string> input_value_text(const InputValue& value) {
    if (const std::string* t = value.as_text()) return *t;
    if (const std::int64_t* i = value.as_int()) return std::to_string(*i);
    if (const double* x = value.as_float()) return format_float(*x);
    if (const Json* j = value.as_json()) {
        if (j->is_bool()) return std::string(j->as_bool() ? "true" : "false");
        if (j->is_string()) return j->as_string();
    }
    return std::nullopt;
}

namespace {

std::string labelled(const SampleOutputs& outputs, const ShownOutput& shown, std::size_t limit) {
    const std::string entry = shown.entry ? ", entry " + std::to_string(*shown.entry + 1) : std::string();
    std::string source = shown.symbol;
    std::string unit;
    for (const SampleOutput& o : outputs) {
        if (o.symbol != shown.symbol) continue;
        if (!o.meaning.empty()) source = o.meaning;
        if (unit_shown(o.unit)) unit = " (" + o.unit + ")";
        break;
    }
    // A label is cut as a title is: after a word, a note dropped whole.
    const std::string name = capitalize_first(source);
    return (limit == std::string::npos ? name : title_name(name, limit)) + entry + unit;
}

}  // namespace

std::string series_label(const SampleOutputs& outputs, const ShownOutput& shown) { return labelled(outputs, shown, 48); }

std::string full_series_label(const SampleOutputs& outputs, const ShownOutput& shown) {
    return labelled(outputs, shown, std::string::npos);
}

std::string output_unit(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return o.unit;
    return {};
}

std::string capitalize_first(std::string_view text) { return change_first(text, true); }
std::string lowercase_first(std::string_view text) { return change_first(text, false); }

std::string strip_parenthetical(std::string_view text) {
    if (!text.ends_with(')')) return std::string(text);
    const std::size_t at = text.rfind(" (");
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at));
}

std::string lowercase_leading_word(std::string_view text) {
    std::size_t i = 0;
    // Skip leading white space to find the first word.
    while (i < text.size()) {
        std::size_t j = i;
        if (!is_white_space(next_char(text, j))) break;
        i = j;
    }
    if (i >= text.size()) return std::string(text);
    const std::size_t start = i;
    std::size_t count = 0;
    bool qualifies = true;
    while (i < text.size()) {
        std::size_t j = i;
        const char32_t c = next_char(text, j);
        if (is_white_space(c)) break;
        if (count == 0)
            qualifies = qualifies && u_isUUppercase(static_cast<UChar32>(c));
        else
            qualifies = qualifies && u_isULowercase(static_cast<UChar32>(c));
        ++count;
        i = j;
    }
    if (qualifies && count >= 2 && !proper_noun(text.substr(start, i - start))) return lowercase_first(text);
    return std::string(text);
}

std::string figure_meaning(std::string_view meaning) {
    std::string text(meaning);
    // The parenthetical at the end, and its items separated by ";" and ",".
    if (!text.ends_with(')')) return text;
    int depth = 0;
    std::size_t open = std::string::npos;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ')') ++depth;
        if (text[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || open == 0 || text[open - 1] != ' ') return text;
    const std::string inner = text.substr(open + 1, text.size() - open - 2);
    std::string kept;
    for (const std::string& part : split_on(inner, ";")) {
        std::string items;
        for (const std::string& item : split_on(part, ","))
            if (!form_note(item)) items += (items.empty() ? "" : ", ") + trimmed(item);
        if (!items.empty()) kept += (kept.empty() ? "" : "; ") + items;
    }
    const std::string head = text.substr(0, open - 1);
    return kept.empty() ? head : head + " (" + kept + ")";
}

namespace {

// A parenthetical note of a name: from the blank before its "(" to just after the ")" that
// closes it, where the name ends or goes on after a blank or a punctuation mark ("(D1/D2)^2"
// is a formula, not a note).
struct Note {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::vector<Note> notes_of(std::string_view t) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != ' ' || t[i + 1] != '(') continue;
        int depth = 0;
        std::size_t j = i + 1;
        for (; j < t.size(); ++j) {
            if (t[j] == '(') ++depth;
            if (t[j] == ')' && --depth == 0) break;
        }
        if (j >= t.size()) break;
        const std::size_t end = j + 1;
        if (end < t.size() && std::string_view(" ,;:.").find(t[end]) == std::string_view::npos) continue;
        notes.push_back(Note{i, end});
        i = end - 1;
    }
    return notes;
}

// The unit a word of a note names by itself ("degrees", "pi" as in pi/2), as a unit text.
std::string_view unit_named(std::string_view word) {
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"degrees", "deg"},   {"degree", "deg"},       {"deg", "deg"},           {"radians", "rad"},
        {"radian", "rad"},    {"rad", "rad"},          {"pi", "rad"},            {"\u03c0", "rad"},
        {"hours", "h"},       {"hour", "h"},           {"arcseconds", "arcsec"}, {"arcsecond", "arcsec"},
        {"arcsec", "arcsec"}, {"arcminutes", "arcmin"}, {"arcminute", "arcmin"}, {"arcmin", "arcmin"},
    };
    for (const auto& [name, unit] : names)
        if (word == name) return unit;
    return {};
}

// Whether a note names a unit or scale other than the one the axis is drawn in: "(pi/2 =
// edge-on)" counts an inclination in radians, which an axis in degrees contradicts.
bool note_contradicts(std::string_view note, std::string_view axis_unit) {
    if (!unit_shown(axis_unit)) return false;
    const auto axis = parse_unit_text(split_direction(axis_unit).first);
    if (!axis) return false;
    std::size_t i = 0;
    while (i < note.size()) {
        const auto letter = [&](std::size_t k) {
            const unsigned char c = static_cast<unsigned char>(note[k]);
            return std::isalpha(c) || c >= 0x80;
        };
        if (!letter(i)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < note.size() && letter(i)) ++i;
        const std::string_view named = unit_named(note.substr(start, i - start));
        if (named.empty()) continue;
        const auto unit = parse_unit(named);
        if (unit && (unit->dim != axis->dim || std::fabs(unit->scale / axis->scale - 1) > 1e-9)) return true;
    }
    return false;
}

// The first `limit` characters of t, ending between whole words, then "..."; a text that is
// one long word stays whole.
std::string cut_after_word(std::string_view t, std::size_t limit) { return cut_between_words(t, limit); }

}  // namespace

std::string title_name(std::string_view name, std::size_t limit, std::string_view axis_unit) {
    std::string text(name);
    std::vector<Note> notes = notes_of(text);
    for (std::size_t k = notes.size(); k-- > 0;)
        if (note_contradicts(std::string_view(text).substr(notes[k].start, notes[k].end - notes[k].start), axis_unit))
            text.erase(notes[k].start, notes[k].end - notes[k].start);
    // Notes go whole, the last first, before a cut would fall inside one.
    notes = notes_of(text);
    while (char_count(text) > limit && !notes.empty()) {
        text.erase(notes.back().start, notes.back().end - notes.back().start);
        notes.pop_back();
    }
    return cut_after_word(text, limit);
}

std::string computed_heading(std::string_view text) {
    const std::string c = title_name(text, 70);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(c.data(), static_cast<int32_t>(c.size())));
    u.toLower(icu::Locale::getRoot());
    std::string lower;
    u.toUTF8String(lower);
    if (lower.size() > 3 && lower.starts_with("the ")) return capitalize_first(c) + ", as computed";
    return "The computed " + lowercase_leading_word(c);
}

std::vector<std::string> sample_labels(const std::vector<std::string>& names,
                                       const std::vector<std::optional<double>>& values, const Turnover& turn) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        out.push_back(names[i] + ": " + (values[i] ? answer_number(*values[i], 4, turn) : std::string("no answer")));
    return out;
}

std::string shown_output_name(const ShownOutput& shown) {
    return shown.entry ? shown.symbol + "[" + std::to_string(*shown.entry + 1) + "]" : shown.symbol;
}

std::optional<double> shown_output_value(const SampleOutputs& outputs, const ShownOutput& shown) {
    for (const SampleOutput& o : outputs) {
        if (o.symbol != shown.symbol) continue;
        if (!shown.entry) return json_finite(o.value);
        if (!o.value.is_array() || *shown.entry >= o.value.items().size()) return std::nullopt;
        return json_finite(o.value.items()[*shown.entry]);
    }
    return std::nullopt;
}

}  // namespace vel

namespace vel {

namespace {

// Every head of `text` that ends between two words, shortest first, each followed by "...":
// before a blank (the punctuation or sign before the blank left out with it), or after the
// "_" or "-" that joins two parts of a symbol or of a compound word ("energy_" of
// energy_density, "X-" of X-ray), which the head keeps.
std::vector<std::string> heads_between_words(std::string_view text) {
    std::vector<std::string> heads;
    auto letter = [&](std::size_t k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        return std::isalpha(c) || c >= 0x80;
    };
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        std::string head;
        const char c = text[at];
        if (c == ' ') {
            head = std::string(text.substr(0, at));
            while (!head.empty() && std::string_view(" ;,:=(-").find(head.back()) != std::string_view::npos) head.pop_back();
        } else if ((c == '_' || c == '-') && letter(at - 1) && letter(at + 1)) {
            head = std::string(text.substr(0, at + 1));
        }
        if (!head.empty() && (heads.empty() || heads.back() != head + "...")) heads.push_back(head + "...");
    }
    return heads;
}

}  // namespace

std::optional<std::string> head_between_words(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    const std::vector<std::string> heads = heads_between_words(text);
    for (std::size_t k = heads.size(); k-- > 0;)
        if (fits(heads[k])) return heads[k];
    return std::nullopt;
}

std::string cut_between_words(std::string_view text, std::size_t limit) {
    if (char_count(text) <= limit) return std::string(text);
    if (auto head = head_between_words(text, [&](std::string_view h) { return char_count(h) <= limit; })) return *head;
    return std::string(text);
}

FittedLabel fit_label(std::string_view text, double width, FigureFont font, double size, double least) {
    const double whole = text_width(text, font, size);
    if (whole <= width) return {std::string(text), size};
    // Smaller by half units, as far as `least`.
    const double smaller = std::floor(size * width / whole * 2) / 2;
    if (smaller >= least) return {std::string(text), smaller};
    if (auto head = head_between_words(text, [&](std::string_view h) { return text_width(h, font, least) <= width; }))
        return {*head, least};
    // Not even the first word fits at `least`: it is written whole, as large as fits.
    const std::vector<std::string> heads = heads_between_words(text);
    std::string first = heads.empty() ? std::string(text) : heads.front();
    const double per_unit = text_width(first, font, 1);
    const double fitting = per_unit > 0 ? std::floor(width / per_unit * 2) / 2 : least;
    return {std::move(first), std::clamp(fitting, 1.0, least)};
}

std::string fit_words(std::string_view text, double width, FigureFont font, double size) {
    if (text_width(text, font, size) <= width) return std::string(text);
    // Cut between words where that leaves room for the dots; a number is never cut, so a
    // text without such a place is cut before the number it would have split.
    if (auto head = head_between_words(text, [&](std::string_view h) { return text_width(h, font, size) <= width; }))
        return *head;
    std::size_t keep = 0, i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        next_char(text, j);
        if (text_width(std::string(text.substr(0, j)) + "...", font, size) > width) break;
        keep = i = j;
    }
    auto numeric = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e'; };
    if (keep < text.size() && numeric(text[keep]))
        while (keep > 0 && numeric(text[keep - 1])) --keep;
    return std::string(text.substr(0, keep)) + "...";
}

}  // namespace vel

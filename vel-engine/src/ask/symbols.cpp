// Symbols as people type them. The model writes its symbols in ASCII ("Om", "lam_rest",
// "omega_c", "M_star", "di"); a question may write the same symbol with Greek letters or
// their names, with or without an underscore, with a subscript digit or a star: "Ω_m",
// "Ωm" and "Omega_m" are Om, "λ_rest" is lam_rest, "ω_c" is omega_c, "M_*" and "M*" are
// M_star, "Δi" is di, "H₀" is H0. A written symbol names a quantity of a capability only
// when exactly one of its symbols (or a symbol its meaning writes, "Omega_m") is spelled
// so; anything else is left to the words around the value.
#include "ask/ask.hpp"

#include "engine/engine_private.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

// How a Greek letter's name is shortened in a symbol: not at all ("omega_c"), to three
// letters ("lam_rest"), or to its first letter before a subscript ("Om" of Ω_m, "di" of Δi).
enum class Short { none, three, one };

bool ascii_alnum(char32_t c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// The symbol in ASCII, lower case, with no "_" or "-": Greek letters by their names
// (shortened as asked), subscript digits as digits and "*" as "star" ("M_*" is mstar).
// Empty when something else is written in it.
std::string spelled(std::string_view written, Short shortened) {
    std::u32string chars;
    for (std::size_t i = 0; i < written.size();) {
        auto c = decode_utf8(written, i);
        if (!c) return {};
        chars.push_back(*c);
    }
    std::string out;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        if (auto name = greek_letter_name(c)) {
            // A subscript follows when the next character is a letter, a digit or "_".
            const bool subscript = k + 1 < chars.size() && (ascii_alnum(chars[k + 1]) || chars[k + 1] == '_' ||
                                                            greek_letter_name(chars[k + 1]));
            if (shortened == Short::one && subscript)
                out += name->substr(0, 1);
            else if (shortened == Short::three)
                out += name->substr(0, 3);
            else
                out += *name;
            continue;
        }
        if (c >= U'\u2080' && c <= U'\u2089') {
            out.push_back(static_cast<char>('0' + (c - U'\u2080')));
            continue;
        }
        if (c == '_' || c == '-') continue;
        if (c == '*') {
            out += "star";
            continue;
        }
        if (!ascii_alnum(c)) return {};
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return out;
}

// A Greek letter's name written in ASCII at the start of a piece of the symbol, with at
// most two characters after it ("Omega_m", "OmegaM", "lambda", "nu1"), as the letter.
std::string greek_names_as_letters(std::string_view written) {
    std::string out;
    for (std::string_view piece : split_at(written, '_')) {
        if (!out.empty()) out.push_back('_');
        std::string converted(piece);
        for (char32_t c : std::u32string_view(U"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8\u03ba\u03bb\u03bc\u03bd\u03be\u03c0\u03c1\u03c3\u03c4\u03c6\u03c7\u03c8\u03c9")) {
            const std::string_view name = *greek_letter_name(c);
            if (piece.size() < name.size() || piece.size() > name.size() + 2) continue;
            if (engine_detail::lower_text(piece.substr(0, name.size())) != name) continue;
            std::string letter;
            append_utf8(letter, c);
            converted = letter + std::string(piece.substr(name.size()));
            break;
        }
        out += converted;
    }
    return out;
}

// What `read` makes of a text, read once per thread: a question asks for the same few
// symbols and words many times. The store is emptied when it grows large.
template <typename Value, typename Read>
const Value& remembered(TextMap<Value>& seen, std::string_view text, Read read) {
    if (auto found = seen.find(text); found != seen.end()) return found->second;
    if (seen.size() > 4096) seen.clear();
    return seen.emplace(std::string(text), read(text)).first->second;
}

// The symbol's written forms: with the Greek letters' names whole, in three letters and,
// before a subscript, in one (an ASCII symbol has one form).
std::vector<std::string> written_forms_of(std::string_view typed);
const std::vector<std::string>& written_forms(std::string_view typed) {
    thread_local TextMap<std::vector<std::string>> seen;
    return remembered(seen, typed, written_forms_of);
}

std::vector<std::string> written_forms_of(std::string_view typed) {
    std::vector<std::string> out;
    const std::string written = greek_names_as_letters(typed);
    for (Short s : {Short::none, Short::three, Short::one}) {
        std::string form = spelled(written, s);
        if (!form.empty() && std::ranges::find(out, form) == out.end()) out.push_back(std::move(form));
    }
    return out;
}

// The symbol-like words a meaning writes before its notes ("Omega_m" of "matter density
// parameter Omega_m (flat universe: ...)").
std::vector<std::string> meaning_symbols_of(std::string_view meaning);
const std::vector<std::string>& meaning_symbols(std::string_view meaning) {
    thread_local TextMap<std::vector<std::string>> seen;
    return remembered(seen, meaning, meaning_symbols_of);
}

const std::string& spelled_symbol(std::string_view symbol) {
    thread_local TextMap<std::string> seen;
    return remembered(seen, symbol, [](std::string_view s) { return spelled(s, Short::none); });
}

std::vector<std::string> meaning_symbols_of(std::string_view meaning) {
    std::vector<std::string> out;
    for (const QuestionToken& t : model_text_tokens(meaning)) {
        if (t.text == "(" || t.text == ":" || t.text == "=") break;
        if (t.kind == token_word && t.text.find('_') != std::string::npos) out.push_back(spelled(t.text, Short::none));
    }
    return out;
}

template <typename Spec>
const Spec* spelled_among(const std::vector<Spec>& specs, std::string_view written, bool with_meanings) {
    const std::vector<std::string>& forms = written_forms(written);
    if (forms.empty()) return nullptr;
    const Spec* found = nullptr;
    for (const Spec& spec : specs) {
        bool named = std::ranges::find(forms, spelled_symbol(spec.symbol)) != forms.end();
        if (!named && with_meanings)
            for (const std::string& symbol : meaning_symbols(spec.meaning))
                named = named || std::ranges::find(forms, symbol) != forms.end();
        if (!named) continue;
        if (found) return nullptr;
        found = &spec;
    }
    return found;
}

}  // namespace

std::optional<std::string_view> conventional_name(std::string_view written, bool angle) {
    struct Convention {
        std::string_view symbol;  // spelled: lower case, Greek letters by name, no "_"
        std::string_view name;
    };
    static constexpr Convention conventions[] = {
        {"delta", "declination"},       {"dec", "declination"},        {"alpha", "right ascension"},
        {"ra", "right ascension"},      {"phi", "latitude"},           {"lat", "latitude"},
        {"lon", "longitude"},           {"long", "longitude"},         {"nu", "true anomaly"},
        {"ha", "hour angle"},           {"ne", "electron density"},    {"te", "electron temperature"},
        {"ni", "ion density"},          {"ti", "ion temperature"},     {"np", "proton density"},
        {"nh", "hydrogen density"},     {"teff", "effective temperature"}, {"mstar", "mass of the star"},
        {"rstar", "stellar radius"},    {"tstar", "stellar temperature"}, {"lstar", "stellar luminosity"},
        {"omegam", "matter density"},   {"omegamatter", "matter density"}, {"omegalambda", "dark energy density"},
        {"omegal", "dark energy density"}, {"omegade", "dark energy density"}, {"omegav", "vacuum density"},
        {"omegab", "baryon density"},   {"omegar", "radiation density"}, {"omegak", "curvature density"},
        {"h0", "Hubble constant"},      {"mu", "mean molar mass"},     {"rho", "density"},
        {"teq", "equilibrium temperature"}, {"rv", "radial velocity"},
    };
    // "Hα (656.28 nm)", "Lyman-alpha": a spectral line names its rest wavelength.
    {
        const std::string lower = greek_names_as_letters(written);
        static constexpr std::string_view lines[] = {"h\u03b1", "halpha", "h-alpha", "h\u03b2", "hbeta", "h-beta",
                                                     "ly\u03b1", "lyalpha", "lyman-alpha", "lya", "h\u03b3", "hgamma"};
        std::string folded;
        for (char c : lower) folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (std::ranges::find(lines, std::string_view(folded)) != std::end(lines)) return std::string_view("rest wavelength");
    }
    const std::string key = spelled(greek_names_as_letters(written), Short::none);
    if (key.empty()) return std::nullopt;
    // λ is a wavelength, or a longitude where an angle is stated.
    if (key == "lambda") return angle ? std::string_view("longitude") : std::string_view("wavelength");
    for (const Convention& c : conventions)
        if (c.symbol == key) return c.name;
    return std::nullopt;
}

void read_unit_spellings(std::vector<QuestionToken>& tokens) {
    // The units of the bodies as astronomers write them: "M☉", "R⊙", "M⊕", "M_sun", "Rjup".
    struct Spelling {
        std::string_view written;  // lower case
        std::string_view unit;
    };
    static constexpr Spelling spellings[] = {
        {"m_sun", "Msun"},     {"r_sun", "Rsun"},     {"l_sun", "Lsun"},     {"msol", "Msun"},  {"rsol", "Rsun"},
        {"lsol", "Lsun"},      {"m_earth", "Mearth"}, {"r_earth", "Rearth"}, {"m_jup", "Mjup"}, {"r_jup", "Rjup"},
        {"m_e", "Mearth"},     {"r_e", "Rearth"},     {"m_j", "Mjup"},       {"r_j", "Rjup"},   {"mjupiter", "Mjup"},
        {"rjupiter", "Rjup"},  {"mearth", "Mearth"},  {"rearth", "Rearth"},  {"msun", "Msun"},  {"rsun", "Rsun"},
        {"lsun", "Lsun"},      {"mjup", "Mjup"},      {"rjup", "Rjup"},
    };
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        QuestionToken& tok = tokens[i];
        // ("in lsun": the unit a result is asked in, spelled as after a number.)
        const bool after_number = i > 0 && (tokens[i - 1].kind == token_number || tokens[i - 1].lower == "in");
        // ("1.1 M_⊙": the mark written as a subscript.)
        const bool marked = tok.text.size() == 1 || (tok.text.size() == 2 && tok.text[1] == '_');
        if (after_number && tok.kind == token_word && marked && i + 1 < tokens.size() && !tokens[i + 1].spaced &&
            (tok.text[0] == 'M' || tok.text[0] == 'R' || tok.text[0] == 'L')) {
            const std::string& sign = tokens[i + 1].text;
            const char letter = tok.text[0];
            std::string_view body;
            if (sign == "\u2609" || sign == "\u2299") body = "sun";
            else if (sign == "\u2295" && letter != 'L') body = "earth";
            else if (sign == "\u2643" && letter != 'L') body = "jup";
            if (!body.empty()) {
                tok.text = std::string(1, letter) + std::string(body);
                tok.lower = tok.text;
                out.push_back(std::move(tok));
                ++i;
                continue;
            }
        }
        // "a 254 mm-aperture telescope": a unit hyphened to the name after it is the number's unit.
        if (after_number && tok.kind == token_word && tok.text.find('-') != std::string::npos) {
            const std::size_t cut = tok.text.find('-');
            const std::string unit = tok.text.substr(0, cut);
            const std::string rest = tok.text.substr(cut + 1);
            const auto read = read_unit_prefix(unit);
            if (cut > 0 && !rest.empty() && read && read->length == unit.size() &&
                std::ranges::all_of(rest, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); })) {
                QuestionToken first = tok, dash = tok, name = tok;
                first.text = unit;
                first.lower = engine_detail::lower_text(unit);
                dash.text = dash.lower = "-";
                dash.kind = token_symbol;
                dash.spaced = false;
                name.text = rest;
                name.lower = engine_detail::lower_text(rest);
                name.spaced = false;
                out.push_back(std::move(first));
                out.push_back(std::move(dash));
                out.push_back(std::move(name));
                continue;
            }
        }
        // "12 years", "300 kelvin", "5 solar masses": a unit written out in words after a number
        // is that unit, in the engine's symbol.
        if (after_number && tok.kind == token_word && !unit_text_after(tokens, tokens.size(), i - 1))
            if (const auto words = unit_symbol_in_words(tokens, i)) {
                tok.text = std::string(words->second);
                tok.lower = engine_detail::lower_text(tok.text);
                out.push_back(std::move(tok));
                i += words->first - 1;
                continue;
            }
        if (after_number && tok.kind == token_word)
            for (const Spelling& sp : spellings)
                if (tok.lower == sp.written && tok.text != sp.unit) {
                    // "m_e" and "r_e" are Earth's only right after a number, as a unit.
                    tok.text = std::string(sp.unit);
                    tok.lower = tok.text;
                    break;
                }
        out.push_back(std::move(tok));
    }
    tokens = std::move(out);
}

void read_starred_symbols(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool starred = tokens[i].kind == token_word && i + 1 < tokens.size() && tokens[i + 1].text == "*" &&
                             !tokens[i + 1].spaced &&
                             (i + 2 == tokens.size() || tokens[i + 2].spaced || tokens[i + 2].kind == token_symbol);
        out.push_back(std::move(tokens[i]));
        if (starred) {
            out.back().text += "*";
            out.back().lower += "*";
            ++i;
        }
    }
    tokens = std::move(out);
}

const InputSpec* input_spelled(const Procedure& procedure, std::string_view written) {
    return spelled_among(procedure.inputs, written, true);
}

const OutputSpec* output_spelled(const Procedure& procedure, std::string_view written) {
    return spelled_among(procedure.outputs, written, false);
}

bool initials_of(const OutputSpec& output, std::string_view written) {
    if (written.size() < 3 || !std::ranges::all_of(written, [](char c) { return c >= 'A' && c <= 'Z'; })) return false;
    const std::vector<std::string>& words = model_text_words(output.meaning);
    auto initial = [](const std::string& w, char c) { return !w.empty() && w[0] == c; };
    if (words.empty() || !initial(words[0], static_cast<char>(written[0] - 'A' + 'a'))) return false;
    std::size_t at = 0;
    for (char c : written) {
        const char lower = static_cast<char>(c - 'A' + 'a');
        while (at < words.size() && !initial(words[at], lower)) ++at;
        if (at == words.size()) return false;
        ++at;
    }
    return true;
}

// "2.1' and 0.4' across", "12″": an arcminute or arcsecond mark right after a number that
// opens no value in a base of sixty is that unit, as astronomers write it.
void read_angle_marks(std::vector<QuestionToken>& tokens) {
    auto mark = [&](std::size_t k) -> std::string_view {
        if (k >= tokens.size() || tokens[k].kind != token_symbol || tokens[k].spaced) return {};
        const std::string& m = tokens[k].text;
        if (m == "'" || m == "\u2032") return "arcmin";
        if (m == "\"" || m == "\u2033") return "arcsec";
        return {};
    };
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != token_number) continue;
        const std::string_view unit = mark(i + 1);
        if (unit.empty()) continue;
        // ("38° 47′ 24″", "5h 30' 12"": minutes and seconds after degrees or hours are read whole.)
        bool sixty = false;
        for (std::size_t k = i; k-- > 0 && i - k <= 3;)
            if (tokens[k].kind == token_symbol && (tokens[k].text == "\u00b0" || mark(k + 0).size())) sixty = true;
            else if (tokens[k].kind == token_word && (tokens[k].lower == "deg" || tokens[k].lower == "h" || tokens[k].lower == "d" ||
                                                      tokens[k].lower == "m"))
                sixty = true;
        if (sixty || (i + 2 < tokens.size() && tokens[i + 2].kind == token_number)) continue;
        // ("'z = 3'": a quote opened before the number in its sentence closes after it.)
        bool quoted = false;
        for (std::size_t k = i; k-- > 0;) {
            if (tokens[k].kind == token_symbol && (tokens[k].text == "." || tokens[k].text == "?" || tokens[k].text == "!")) break;
            if (tokens[k].kind == token_symbol && tokens[k].text == tokens[i + 1].text) quoted = !quoted;
        }
        if (quoted) continue;
        tokens[i + 1].kind = token_word;
        tokens[i + 1].text = tokens[i + 1].lower = std::string(unit);
        tokens[i + 1].spaced = 1;
    }
}

}  // namespace vel

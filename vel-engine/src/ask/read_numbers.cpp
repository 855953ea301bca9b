// Placing the stated numbers that explicit statements and lists left over on the number
// inputs of a capability, by the words written around each number.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <cmath>
#include <limits>


namespace vel {
namespace {

struct StatedNumber {
    std::size_t token = 0;
    std::optional<UnitText> unit;
    bool percent = false;
    std::vector<WeightedWord> context;
    // The words of the name it is stated as ("Omega_Lambda = 0.7", "an altitude of 30
    // degrees"), as words_around gives them; empty when it is stated as no name.
    std::vector<std::string> name;
    // The noun phrase it is stated as ("an elevation angle of 40 degrees").
    StatedName named;
    // Its words without the species the capability may be for ("density" of "electron
    // density"), for the inputs whose meanings name no species; empty when it names none.
    WordSet of_context;
    // The thing it is a distance from ("2 kpc from the source", "in front of a source");
    // empty when none is said, or the observer ("from us", "from Earth").
    std::string relative_to;
};

// "a 1200 mm telescope", "main mirror 150 mm": a length stated of the optics with no name,
// which may be its aperture or its focal length where the capability takes both. ("a 530 mm
// focal-length refractor" says which.)
bool bare_optics_length(const ReadState& s, const StatedNumber& n, std::string_view owner_word) {
    Tokens t = s.tokens;
    // (Up to the next number: "my 130 mm, 900 mm focal-length reflector" says it of the 900.)
    bool focal_said = false;
    for (std::size_t k = n.token + 1; k < t.size() && k < n.token + 5 && t[k].kind != token_number; ++k)
        focal_said = focal_said || t[k].lower.find("focal") != std::string::npos;
    const std::string_view owner = thing_class(owner_word);
    if (!n.named.words.empty() || !n.unit || focal_said || (owner != "telescope" && owner != "objective") ||
        !unit_fits_kind(s.model, "length", n.unit->unit))
        return false;
    bool focal = false, aperture = false;
    for (const InputSpec& in : s.procedure.inputs)
        for (const std::string& w : model_text_words(in.meaning)) {
            focal = focal || w == "focal";
            aperture = aperture || w == "aperture" || w == "diameter";
        }
    return focal && aperture;
}

// "the lens is 2 kpc from the source", "2 kpc in front of a source": the thing a distance is
// measured from, after the value's unit and the name written after it.
std::string distance_from(Tokens t, const StatedNumber& n) {
    std::size_t k = n.token + 1 + (n.unit ? n.unit->tokens_used : 0);
    if (n.named.after_end > k) k = n.named.after_end;
    auto word = [&](std::size_t at, std::string_view w) { return at < t.size() && t[at].kind == token_word && t[at].lower == w; };
    // ("a lens at 2 kpc in front of a source": where the lens is, at 2 kpc from us, and that it
    // stands before the source; "at 2 kpc from the source" is measured from the source.)
    const bool placed_at = n.token > 0 && word(n.token - 1, "at");
    if (word(k, "from") || (!placed_at && (word(k, "behind") || word(k, "beyond"))))
        ++k;
    else if (!placed_at && word(k, "in") && word(k + 1, "front") && word(k + 2, "of"))
        k += 3;
    else
        return {};
    while (k < t.size() && t[k].kind == token_word &&
           (t[k].lower == "the" || t[k].lower == "a" || t[k].lower == "an" || t[k].lower == "its" || t[k].lower == "their"))
        ++k;
    // ("0.05 au from a 0.9 Rsun star": the thing after its own value.)
    if (k < t.size() && t[k].kind == token_number && word(n.token + 1 + (n.unit ? n.unit->tokens_used : 0), "from"))
        for (std::size_t j = k + 1; j < t.size() && j < k + 4; ++j)
            if (t[j].kind == token_word && !thing_class(normalize_word(without_apostrophes(t[j].lower))).empty()) {
                k = j;
                break;
            }
    if (k >= t.size() || t[k].kind != token_word) return {};
    // "2 kpc behind it": the thing named before.
    if (t[k].lower == "it" || t[k].lower == "them") {
        for (std::size_t b = n.token; b-- > 0;)
            if (t[b].kind == token_word)
                if (const std::string w = normalize_word(without_apostrophes(t[b].lower)); !thing_class(w).empty())
                    return w == "earth" || w == "sun" ? std::string() : w;
        return "it";
    }
    const std::string w = normalize_word(without_apostrophes(t[k].lower));
    // From us: the Earth, the Sun, or the observer's own instrument ("100 m from the camera").
    const std::string_view thing = thing_class(w);
    if (w == "earth" || w == "sun" || w == "observer" || thing.empty() || thing == "telescope" || thing == "camera" ||
        thing == "eyepiece" || thing == "objective")
        return {};
    return w;
}

// A month's name ("may" and "march" only with a capital).
bool month_name(const QuestionToken& t) {
    static constexpr std::string_view months[] = {
        "january", "february", "march", "april", "may", "june", "july", "august", "september", "october",
        "november", "december", "jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec"};
    if (t.kind != token_word || std::ranges::find(months, t.lower) == std::end(months)) return false;
    // "may" and "march" are words too; as months they are written with a capital.
    return (t.lower != "may" && t.lower != "march" && t.lower != "mar") || (t.text[0] >= 'A' && t.text[0] <= 'Z');
}

// "3 spiral arms", "12 sunspots", "we were 9 students", "a 1 Jupiter-like planet": a number
// written with no unit, after no name (at a clause's start, after "with", "of", "the"), right
// before the words of a thing: their last a noun in the number's number ("arms", "planet"),
// none a unit or a name of the capability's inputs. The number is said of those words, a count
// of the things or a part of their name, and no value.
bool belongs_to_word_after(const ReadState& s, std::size_t i) {
    const Tokens t = s.tokens;
    const std::size_t k = i + 1;
    if (s.units.after[i] || k >= t.size() || t[k].kind != token_word || !t[k].spaced ||
        (k < s.units.inside.size() && s.units.inside[k]))
        return false;
    auto names_input = [&](const QuestionToken& w) {
        for (std::string_view piece : split_at(w.lower, '-')) {
            const std::string n = normalize_word(without_apostrophes(piece));
            // (A unit known only by its name, "mag", is the value's too.)
            for (const InputSpec& in : s.procedure.inputs)
                if (engine_detail::lower_text(in.symbol) == w.lower || input_name_words(in).contains(n) ||
                    input_word_set(in).contains(n) ||
                    (in.named_unit && normalize_word(engine_detail::lower_text(in.named_unit->text)) == n))
                    return true;
        }
        return false;
    };
    // Nothing before it names it: "JD 2500000 falls", "M ~ -4.0 appears", "z: 3" state values.
    std::size_t b = i;
    if (b > 0 && t[b - 1].kind == token_symbol && (t[b - 1].text == "-" || t[b - 1].text == "+")) --b;
    if (b > 0) {
        const QuestionToken& before = t[b - 1];
        const bool bare = before.kind == token_symbol
                              ? std::string_view(",;(.!?").find(before.text) != std::string_view::npos
                              : before.kind == token_word &&
                                    (is_stop_word(before.lower) || is_clause_word(before.lower) ||
                                     word_in(before, {"beside", "besides", "among", "amid", "across", "near", "along",
                                                      "behind", "alongside", "past", "over", "under", "around"})) &&
                                    !names_input(before) && sign_word(before.lower) == 0;
        if (!bare) return false;
    }
    const bool one = t[i].number == 1.0;
    const bool whole = std::ranges::all_of(t[i].text, [](char c) { return c >= '0' && c <= '9'; });
    for (std::size_t j = k; j < t.size() && j < k + 3 && t[j].kind == token_word; ++j) {
        const QuestionToken& w = t[j];
        const std::string& x = w.lower;
        // (A direction, a sign, a month, a share or a factor says what the number is, not of what.)
        if (count_chars(x) < 2 || is_stop_word(x) || is_clause_word(x) || is_asking_word(x) || month_name(w) ||
            word_in(w, {"percent", "per", "times", "fold", "sigma", "th", "st", "nd", "rd", "respectively"}) ||
            sign_word(x) != 0 || direction_word(w, false) != 0 || comparative_word(w) || unit_symbol_in_words(t, j) ||
            parse_unit(w.text) || names_input(w) || x.ends_with("ly"))
            return false;
        const std::string single = normalize_word(without_apostrophes(x));
        const bool plural = single != x || x == "spectra" || x == "data" || x == "nuclei" || x == "criteria";
        // The noun that ends the words, in the number's number: "arms" of 3, "planet" of 1; a
        // number that is not whole only before a word joined by a hyphen ("a 0.8 Jupiter-like planet").
        if (whole ? (one ? !plural : plural) : (j > k && t[k].lower.find('-') != std::string::npos && !plural)) {
            const bool closes = j + 1 >= t.size() || t[j + 1].kind != token_word || is_stop_word(t[j + 1].lower) ||
                                is_clause_word(t[j + 1].lower);
            if (closes) return true;
        }
    }
    return false;
}

// "Apollo 17", "HD 189733 b", "NGC 6397", "Messier 13": a number after a catalogue's or a
// mission's name; "page 112", "night 3", "Problem 4.2": a label; "14 times", "300,000 stars",
// "0.25 orbits per day", "the 2nd of 5": a count; "a 67-year-old observer": an age. What the number
// is, or nothing where it may be a value.
std::string_view no_value_number(const ReadState& s, std::size_t i) {
    const Tokens t = s.tokens;
    auto word = [&](std::size_t k) { return k < t.size() && t[k].kind == token_word; };
    const bool whole = std::ranges::all_of(t[i].text, [](char c) { return c >= '0' && c <= '9'; });
    // (Asked only of a number that may be a year: the inputs' words are read for each.)
    const auto takes_year = [&] {
        return std::ranges::any_of(s.procedure.inputs, [](const InputSpec& in) {
            return std::ranges::any_of(model_text_words(in.meaning), [](const std::string& w) { return w == "year"; });
        });
    };
    // "since the 1970s", "my 1960s handbook", "the '80s": a decade.
    if (decade_at(t, i) && !takes_year()) return "a decade";
    if (s.units.after[i]) return {};
    if (word(i - 1) && i > 0) {
        const std::string& before = t[i - 1].lower;
        static constexpr std::string_view catalogues[] = {
            "hd",    "hip",   "hr",     "ngc",    "ic",     "messier", "kepler", "k2",     "koi",   "toi",
            "wasp",  "hat",   "trappist", "gj",   "gliese", "lhs",     "psr",    "sdss",   "kic",   "tic",
            "epic",  "ogle",  "apollo", "voyager", "pioneer", "mariner", "viking", "luna",  "sts",   "corot",
            "lp",    "ross",  "wolf",   "barnard", "lacaille", "lalande", "groombridge", "ugc", "pgc", "abell",
            "tyc",   "bd",    "ltt",    "gaia",    "2mass",   "wise",    "ucac",   "usno",   "cd",    "cpd",
            "sao",   "hat-p", "xo",     "tres",    "qatar",   "kelt",    "ngts",   "mascara", "hats", "ckp",
            "sn",    "grb",   "frb",    "sgr"};
        static constexpr std::string_view labels[] = {
            "page",  "pages",  "plate",  "problem", "exercise", "figure", "fig",      "table", "chapter", "section",
            "step",  "run",    "night",  "exposure", "frame",   "image",  "question", "case",  "example", "trial",
            "attempt", "session", "group", "team",   "lab",     "part",   "item",     "eq",    "equation", "volume",
            "issue", "row",    "column", "slide",   "week",     "exam",   "test",     "quiz",  "homework", "room",
            "seat",  "sector", "campaign", "quarter", "visit", "cycle", "tile", "pointing", "order",
            "epoch", "chip", "ccd", "channel", "fiber", "fibre", "slit", "camera", "detector", "amplifier"};
        if (std::ranges::find(catalogues, std::string_view(before)) != std::end(catalogues)) return "a label";
        if (whole && std::ranges::find(labels, std::string_view(before)) != std::end(labels)) return "a label";
        // A capitalised name that is no symbol or thing of the model ("Apollo 17", "Gliese 581").
        const std::string& written = t[i - 1].text;
        if (whole && written.size() >= 3 && written[0] >= 'A' && written[0] <= 'Z' &&
            std::all_of(written.begin() + 1, written.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
            i >= 2 && !(t[i - 2].kind == token_symbol && std::string_view(".?!:").find(t[i - 2].text) != std::string_view::npos) &&
            thing_class(normalize_word(t[i - 1].lower)).empty() && !thing_word(normalize_word(t[i - 1].lower)) &&
            !quantity_noun(s.model, normalize_word(t[i - 1].lower)) && !parse_unit(written) && !month_name(t[i - 1]))
            return "a label";
    }
    // "J0100+2802", "PSR J1719-1438", "3C 273": a number joined by its sign to a code of letters
    // and digits, or right after such a code, is part of a catalogue's name.
    {
        auto code = [&](std::size_t k) {
            if (t[k].kind != token_word) return false;
            const std::string& w = t[k].text;
            const bool digits = std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; });
            const bool letters = std::ranges::any_of(w, [](char c) { return c >= 'A' && c <= 'Z'; });
            // ("3C": capitals glued to the number before them.)
            const bool glued = k > 0 && t[k - 1].kind == token_number && !t[k].spaced &&
                               std::ranges::all_of(w, [](char c) { return c >= 'A' && c <= 'Z'; });
            return (digits && letters && w.find('_') == std::string::npos) || glued;
        };
        if (i >= 2 && !t[i].spaced && (t[i - 1].text == "+" || t[i - 1].text == "-") && !t[i - 1].spaced && code(i - 2))
            return "a label";
        if (i >= 1 && !t[i].spaced && (t[i].text.starts_with('+') || t[i].text.starts_with('-')) && code(i - 1)) return "a label";
        if (i >= 1 && whole && code(i - 1) && !input_spelled(s.procedure, t[i - 1].text) &&
            std::ranges::none_of(s.procedure.inputs, [&](const InputSpec& in) {
                return engine_detail::lower_text(in.symbol) == t[i - 1].lower;
            }))
            return "a label";
    }
    // "Observed in 2019", "since 1995": a year, where the capability takes none.
    // ("Gaia DR3 (2022) gives", "Smith et al. (2019)": a year in brackets of its own.)
    if (whole && t[i].text.size() == 4 && t[i].number >= 1000 && t[i].number < 3000 && i > 0 &&
        ((word(i - 1) && listed(t[i - 1].lower, {"in", "since", "during", "until", "till", "by", "year"})) ||
         (t[i - 1].text == "(" && i + 1 < t.size() && t[i + 1].text == ")")) && !takes_year())
        return "a year";
    // "In the 2019 catalogue", "our 2022 spectra", "its 2024 release": a year said before a noun
    // as part of the name of a thing.
    if (whole && t[i].text.size() == 4 && t[i].number >= 1900 && t[i].number < 2100 && i > 0 && word(i - 1) &&
        listed(t[i - 1].lower, {"the", "our", "my", "its", "their", "this", "that", "his", "her", "a"}) && word(i + 1) &&
        !is_stop_word(t[i + 1].lower) && !parse_unit(t[i + 1].text) && !unit_symbol_in_words(t, i + 1) &&
        !(t[i + 1].lower.size() > 3 && t[i + 1].lower.back() == 's') && !takes_year())
        return "a year";
    // "an f/6 refractor": a focal ratio, which no capability takes.
    if (i >= 2 && t[i - 1].text == "/" && !t[i - 1].spaced && !t[i].spaced && t[i - 2].lower == "f") return "a focal ratio";
    // "the 2nd of 5", "1st": an ordinal, and the count after "of" it is of.
    if (i + 1 < t.size() && word(i + 1) && !t[i + 1].spaced &&
        (t[i + 1].lower == "st" || t[i + 1].lower == "nd" || t[i + 1].lower == "rd" || t[i + 1].lower == "th"))
        return "an ordinal";
    if (whole && i >= 3 && t[i - 1].lower == "of" && !t[i - 2].spaced &&
        (t[i - 2].lower == "st" || t[i - 2].lower == "nd" || t[i - 2].lower == "rd" || t[i - 2].lower == "th"))
        return "a count";
    // "a 67-year-old observer", "67 years old".
    std::size_t k = i + 1;
    if (k < t.size() && t[k].text == "-" && !t[k].spaced) ++k;
    if (word(k) && (t[k].lower == "year" || t[k].lower == "years" || t[k].lower == "year-old" || t[k].lower == "years-old")) {
        std::size_t m = k + 1;
        if (m < t.size() && t[m].text == "-" && !t[m].spaced) ++m;
        if (t[k].lower.ends_with("-old") || (word(m) && t[m].lower == "old")) return "an age";
    }
    // "14 times", "300,000 stars", "0.25 orbits per day", "12 students": a number of things,
    // where the things are no unit and no quantity of the capability (and the number is named
    // by nothing before it: "JD 2460676.5 falls in").
    if (i + 1 < t.size() && word(i + 1) && t[i + 1].lower == "times") return "a count";
    // "0.25 orbits per day": a rate of things, which no capability takes.
    if (i + 2 < t.size() && word(i + 1) && word(i + 2) && t[i + 2].lower == "per" && t[i + 1].lower.size() > 3 &&
        t[i + 1].lower.back() == 's' && !parse_unit(t[i + 1].text) && !unit_symbol_in_words(t, i + 1))
        return "a rate";
    const bool unnamed =
        i == 0 || !word(i - 1) ||
        std::ranges::none_of(s.procedure.inputs, [&](const InputSpec& in) {
            const std::string w = normalize_word(without_apostrophes(t[i - 1].lower));
            return engine_detail::lower_text(in.symbol) == t[i - 1].lower || input_name_words(in).contains(w);
        });
    // "3 spiral arms", "12 sunspots", "6 craters", "9 students": a whole number right before the
    // words of a thing that are no unit and name no input counts those things.
    if (whole && unnamed && belongs_to_word_after(s, i)) return "a count";
    if (unnamed && i + 1 < t.size() && word(i + 1) && !unit_symbol_in_words(t, i + 1)) {
        auto plural_at = [&](std::size_t k) {
            const std::string& next = t[k].lower;
            const std::string single = normalize_word(without_apostrophes(next));
            // ("from 2 spectra": plurals of the sciences' own Latin too.)
            static constexpr std::string_view latin[] = {"spectra", "data", "nuclei", "criteria", "maxima", "minima", "media"};
            const bool plural = (next.size() > 3 && next.back() == 's' && single != next && !parse_unit(t[k].text)) ||
                                std::ranges::find(latin, std::string_view(next)) != std::end(latin);
            // (Things are counted, whatever an input says of one: "for each of 4 telescopes".)
            const bool thing = thing_word(single) || (!thing_class(single).empty() && thing_class(single) != "orbit");
            return plural && (thing || std::ranges::none_of(s.procedure.inputs, [&](const InputSpec& in) {
                                  return input_name_words(in).contains(single) || input_word_set(in).contains(single);
                              }));
        };
        // (A count is whole; "0.25 orbits per day" is a rate of them.)
        const bool per = i + 2 < t.size() && word(i + 2) && t[i + 2].lower == "per";
        if (plural_at(i + 1) && (whole || per)) return per ? "a rate" : "a count";
        // "a galaxy with 4 satellite galaxies", "3 known planets": a word may describe the things.
        if (whole && i + 2 < t.size() && word(i + 2) && !is_stop_word(t[i + 1].lower) && !quantity_noun(s.model, normalize_word(t[i + 1].lower)) &&
            !unit_symbol_in_words(t, i + 2) && plural_at(i + 2) && (thing_word(normalize_word(t[i + 2].lower)) || !thing_class(normalize_word(t[i + 2].lower)).empty()))
            return "a count";
    }
    return {};
}

// "an hour ago my galaxy was at zenith angle 30 degrees ... What airmass am I looking through
// now?": a value said of an earlier time than the one the question asks of.
std::optional<std::string> earlier_time(const ReadState& s, std::size_t at) {
    const Tokens t = s.tokens;
    const auto [ask_start, ask_end] = s.asking;
    if (at >= ask_start && at < ask_end) return std::nullopt;
    const bool now = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(ask_start),
                                 t.begin() + static_cast<std::ptrdiff_t>(std::min(ask_end, t.size())),
                                 [](const QuestionToken& w) { return word_in(w, {"now", "currently", "presently"}); });
    if (!now) return std::nullopt;
    auto sentence_end = [&](std::size_t k) {
        return t[k].kind == token_symbol && std::string_view(".;?!").find(t[k].text) != std::string_view::npos;
    };
    std::size_t first = at, last = at;
    while (first > 0 && !sentence_end(first - 1)) --first;
    while (last < t.size() && !sentence_end(last)) ++last;
    for (std::size_t k = first; k < last; ++k) {
        std::string said;
        if (word_in(t[k], {"ago"}) && k > first)
            said = (k >= first + 2 && word_in(t[k - 2], {"an", "a", "one", "two", "few"}) ? t[k - 2].text + " " : "") +
                   t[k - 1].text + " ago";
        else if (word_in(t[k], {"earlier", "yesterday", "previously", "originally"}))
            said = t[k].text;
        else if (word_in(t[k], {"last"}) && k + 1 < last && word_in(t[k + 1], {"night", "week", "month", "year", "time"}))
            said = t[k].text + " " + t[k + 1].text;
        if (!said.empty())
            return t[at].text + " is stated of an earlier time ('" + said + "') than the one the question asks about";
    }
    return std::nullopt;
}

// The input is a distance from the observer to its thing ("distance to the lens").
bool distance_to_thing(const InputSpec& input) {
    const std::vector<QuestionToken>& tokens = model_text_tokens(input.meaning);
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
        if (tokens[k].lower == "distance" && tokens[k + 1].lower == "to") return true;
    return false;
}

// "an electron density of 1e12 m^-3" for the n of a plasma frequency: the electron is the
// capability's own particle (its default, or the one the question chooses, which the
// reading of choices then holds to), so the name is that of its number density. The
// species the capability may be for are no words of the name; any other species is.
WordSet without_context_species(const StatedName& named, const Procedure& p, std::optional<SpeciesContext>& context) {
    if (named.words.size() < 2 || std::ranges::none_of(named.words, [](const std::string& w) { return species_word(w); }))
        return {};
    if (!context) context = species_context(p);
    WordSet kept;
    for (const std::string& w : named.words)
        if (!species_word(w) || !(context->any || context->species.contains(w))) insert_word(kept, w);
    if (kept.empty() || kept.size() == named.words.size()) return {};
    return kept;
}

// The input's meaning names no species ("number density", "temperature of the species"):
// the species of the capability is the one it is of.
bool species_free(const InputSpec& input) {
    const std::vector<QuestionToken>& tokens = model_text_tokens(input.meaning);
    for (const QuestionToken& t : tokens) {
        if (t.text == "(") break;
        if (t.kind == token_word && species_word(normalize_word(without_apostrophes(t.lower)))) return false;
    }
    return true;
}

// The words the value's name names this input by.
const WordSet& name_for(const StatedNumber& n, const InputSpec& input) {
    return !n.of_context.empty() && species_free(input) ? n.of_context : n.named.words;
}

// The name a number is stated as: the word right before "=" or "of" that leads to it,
// a sign word between them passed over ("a declination of minus 50 degrees").
std::vector<std::string> stated_name(const ReadState& s, std::size_t position) {
    const Tokens t = s.tokens;
    std::size_t k = position;
    if (auto sign = sign_word_before(s, k)) k = *sign;
    std::vector<std::string> out;
    if (k < 2 || t[k - 2].kind != 0 || (t[k - 1].text != "=" && t[k - 1].lower != "of")) return out;
    for (std::string_view piece : split_at(t[k - 2].lower, '-')) {
        std::string n = normalize_word(without_apostrophes(piece));
        if (!is_stop_word(n) && !is_data_noun(n)) out.push_back(std::move(n));
    }
    return out;
}

// The words of an input's meaning outside its notes and formulas: a text in parentheses,
// or after a colon or an equals sign, mentions other quantities ("matter density
// parameter Omega_m (flat universe: Omega_Lambda = 1 - Omega_m)"), it does not name this one.
WordSet own_word_set(const InputSpec& input) {
    std::string own;
    int depth = 0;
    // ("aperture of the second telescope (or the eye's pupil)": a note that names the input
    // otherwise names it too.)
    bool other_name = false;
    for (std::size_t i = 0; i < input.meaning.size(); ++i) {
        const char c = input.meaning[i];
        if (c == '(') {
            ++depth;
            other_name = depth == 1 && input.meaning.compare(i + 1, 3, "or ") == 0;
        }
        if (depth == 0 && (c == ':' || c == '=')) break;
        if (depth == 0 || other_name) own += c == '(' || c == ')' ? ' ' : c;
        if (c == ')' && depth > 0 && --depth == 0) other_name = false;
    }
    WordSet set = word_set_of(content_words(own));
    const std::string lower = engine_detail::lower_text(input.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    return set;
}

// A value stated as a name that the input's meaning only mentions in a note or formula
// is stated as another quantity: it is not this input's value.
bool named_in_note_only(const std::vector<std::string>& name, const WordSet& all, const InputSpec& input,
                        std::optional<WordSet>& own) {
    if (std::none_of(name.begin(), name.end(), [&](const std::string& w) { return all.contains(w); })) return false;
    if (!own) own = own_word_set(input);
    return std::none_of(name.begin(), name.end(), [&](const std::string& w) { return own->contains(w); });
}

// The value is stated as another quantity than the input: its name names another
// quantity of the model or of the reader's list and not the input's own ("an elevation
// angle of 40 degrees" for the zenith angle), or it is written after the symbol that the
// model gives, in that case, to another quantity of the input's kind ("M 4.8" for m).
// The band a magnitude or a flux is of, where a word says it.
std::string_view band_word(std::string_view w) {
    static constexpr std::string_view bands[] = {"bolometric", "visual", "photographic", "blue",
                                                 "infrared",   "ultraviolet", "optical", "radio"};
    const auto found = std::ranges::find(bands, w);
    return found == std::end(bands) ? std::string_view() : *found;
}

bool named_as_another(const ReadState& s, const StatedNumber& n, const InputSpec& input, std::optional<WordSet>& own) {
    if (n.named.words.empty()) return false;
    // "a magnitude 5 star": a magnitude said plainly is the apparent one, no absolute magnitude;
    // and an absolute one is no apparent one.
    {
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        auto says = [&](std::string_view w) { return std::ranges::find(meaning, w) != meaning.end(); };
        if (says("magnitude") && n.named.words.contains("magnitude")) {
            const bool absolute = n.named.words.contains("absolute");
            if (says("absolute") != absolute && (absolute || !says("apparent"))) return true;
        }
    }
    // "an absolute visual magnitude of 1.4", "an absolute V magnitude of 0", "M_V = 0" is no
    // bolometric magnitude.
    for (const std::string& mine : model_text_words(input.meaning))
        if (const std::string_view band = band_word(mine); !band.empty()) {
            for (const std::string& w : n.named.words)
                if (const std::string_view said = band_word(w); !said.empty() && said != band) return true;
            for (const QuestionToken& w : tokenize_question(n.named.text))
                if (w.kind == token_word && w.text.size() == 1 && std::string_view("UBVRIJHK").find(w.text[0]) != std::string_view::npos &&
                    n.named.words.contains("magnitude"))
                    return true;
        }
    if (n.named.text.find(' ') == std::string::npos && symbol_of_another_case(s.index, n.named.text, input))
        return true;
    if (!own) own = input_name_words(input);
    const WordSet& name = name_for(n, input);
    if (name_names(name, *own)) return false;
    // "Omega lambda = 0.7", "T eff 5800 K": a symbol written as a letter and its subscript in
    // two words is that symbol, whose usual name says whose value it is.
    if (const std::size_t space = n.named.text.find(' ');
        space != std::string::npos && n.named.text.find(' ', space + 1) == std::string::npos)
        if (const auto conventional = conventional_name(n.named.text.substr(0, space) + "_" + n.named.text.substr(space + 1), false)) {
            const WordSet words = word_set_of(content_words(*conventional));
            if (!words.empty() && !name_names(words, *own)) return true;
        }
    // ("M_* = 1.1 Msun" of the star a comet goes around: the symbol of the star's mass names the
    // central body's.)
    if (n.named.text.find(' ') == std::string::npos)
        if (const auto conventional = conventional_name(n.named.text, false)) {
            const WordSet words = word_set_of(content_words(*conventional));
            WordSet said = words;
            std::erase_if(said, [](const std::string& w) { return thing_word(w) || !thing_class(w).empty(); });
            if (!said.empty() && said.size() != words.size() && name_names(said, *own) && central_body_named(s, words, input))
                return false;
        }
    {
        // ("Planet mass 6e24 kg" of the planet the craft go around: the central body's mass.)
        WordSet said = name;
        std::erase_if(said, [](const std::string& w) { return thing_word(w) || !thing_class(w).empty(); });
        if (!said.empty() && said.size() != name.size() && name_names(said, *own) && central_body_named(s, name, input))
            return false;
    }
    if (other_quantity_named(s.index, name, s.procedure.key, input.symbol)) return true;
    // "planet diameter 25000 km": the thing is its owner; what is said of it names the quantity.
    WordSet said = name;
    std::erase_if(said, [](const std::string& w) { return thing_word(w) || !thing_class(w).empty(); });
    if (!said.empty() && said.size() != name.size() && !name_names(said, *own) &&
        other_quantity_named(s.index, said, s.procedure.key, input.symbol))
        return true;
    // "a perigee radius of 7000 km" for a semi-major axis: a name that shares no word with the
    // input's names some other quantity, known to this reader or not.
    // (Only a name that ends in the noun of a quantity: "the bulge", "an Earth twin" are no
    // quantities.)
    if (said.empty()) return false;
    const std::vector<QuestionToken> written = tokenize_question(n.named.text);
    if (written.empty() || written.back().kind != token_word ||
        !quantity_noun(s.model, normalize_word(without_apostrophes(written.back().lower))))
        return false;
    WordSet all = *own;
    for (const std::string& w : model_text_words(input.meaning)) insert_word(all, w);
    return std::ranges::none_of(said, [&](const std::string& w) { return all.contains(w); }) &&
           std::ranges::none_of(said, [](const std::string& w) { return count_chars(w) < 3; });
}

bool whole(double x) { return std::isfinite(x) && x - std::trunc(x) == 0.0; }

}  // namespace

// "9:15 pm EST", "at 22:00 local time", "UTC+2": the clock the question's date is on, where
// it is none of universal time.
std::string local_zone(Tokens t) {
    static constexpr std::string_view zones[] = {"EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT", "AKST", "AKDT", "HST",
                                                 "CET", "CEST", "EET", "EEST", "WET", "WEST", "BST", "IST", "JST", "KST",
                                                 "AEST", "AEDT", "AWST", "NZST", "NZDT", "MSK", "SAST", "HKT", "SGT"};
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != token_word) continue;
        if (t[k].stamp == stamp_zone) return t[k].text;
        if (std::ranges::find(zones, std::string_view(t[k].text)) != std::end(zones)) return t[k].text;
        if (t[k].lower == "local" && k + 1 < t.size() && t[k + 1].lower == "time") return "local time";
        if ((t[k].text == "UTC" || t[k].text == "UT" || t[k].text == "GMT") && k + 2 < t.size() && !t[k + 1].spaced &&
            (t[k + 1].text == "+" || t[k + 1].text == "-") && t[k + 2].kind == token_number)
            return t[k].text + t[k + 1].text + t[k + 2].text;
    }
    return {};
}

namespace {

// "31 December 2016", "March 3", "2025 March": a number written beside a month's name is a
// day of that month or a year, whatever words stand before it ("the leap second of 31
// December").
std::optional<bool> date_part(Tokens t, const StatedNumber& n) {
    if (n.unit || n.percent) return std::nullopt;
    const std::size_t i = n.token;
    const bool beside = (i > 0 && month_name(t[i - 1])) || (i + 1 < t.size() && month_name(t[i + 1])) ||
                        (i + 2 < t.size() && t[i + 1].text == "," && month_name(t[i + 2]));
    if (!beside) return std::nullopt;
    const double x = t[i].number;
    return whole(x) && x >= 1 && x <= 31;  // a day; else a year
}

}  // namespace

bool date_number(Tokens t, const QuestionUnits& units, std::size_t k) {
    if (k >= t.size() || t[k].kind != token_number || (k < units.after.size() && units.after[k]) ||
        (k + 1 < t.size() && t[k + 1].text == "%"))
        return false;
    // (A month written whole: "dec 20" is as often a declination.)
    const auto month = [&](std::size_t m) { return m < t.size() && month_word(t[m]); };
    const double x = t[k].number;
    const bool day = whole(x) && x >= 1 && x <= 31, year = whole(x) && x >= 1000 && x <= 3000;
    if (day && (month(k + 1) || (k > 0 && month(k - 1)))) return true;
    // ("15 March 2024", "March 15, 2024", "March 2024": the year of it.)
    return year && ((k > 0 && month(k - 1)) || (k > 1 && month(k - 2) && t[k - 1].kind == token_number) ||
                    (k > 2 && t[k - 1].text == "," && month(k - 3) && t[k - 2].kind == token_number));
}

namespace {

bool fits(const ReadState& s, const StatedNumber& n, double x, const InputSpec& input) {
    if (kind_dimensioned(s.model, input.kind) || (n.unit && !unit_dimensionless(n.unit->unit)))
        if (!input_unit_after(s.model, input, s.tokens, s.units, n.token)) return false;
    // "a star at 0.047 au": a value a thing is at is where it is, no size of it.
    if (n.token > 0 && s.tokens[n.token - 1].kind == token_word && s.tokens[n.token - 1].lower == "at" &&
        n.named.words.empty()) {
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        auto says = [&](std::string_view w) { return std::ranges::find(meaning, w) != meaning.end(); };
        if ((says("radius") || says("radiu") || says("diameter")) && !says("orbit") && !says("orbital") &&
            !says("distance") && !says("separation"))
            return false;
    }
    if (const std::optional<bool> day = date_part(s.tokens, n)) {
        // A date on a local clock is another day in universal time for some hours of it, and 24:00
        // is the next day's start.
        if (!local_zone(s.tokens).empty() || clock_moves_date(s.tokens)) return false;
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        const std::string_view part = *day ? "day" : "year";
        if (meaning.empty() || meaning.front() != normalize_word(part)) return false;
    }
    // "a 1.2 Rjup planet", "a super-Earth of radius 1.8 Rearth": a length in radii of a body,
    // stated as nothing else or as a radius, is a size, not a distance, a separation or an orbit's
    // radius.
    const bool orbit_said = n.named.words.contains("orbit") || n.named.words.contains("orbital") ||
                            n.named.words.contains("distance") || n.named.words.contains("separation") ||
                            n.named.words.contains("axis") || n.named.words.contains("semi");
    if (n.unit && (n.unit->unit_text == "Rsun" || n.unit->unit_text == "Rjup" || n.unit->unit_text == "Rearth") &&
        !orbit_said && (n.named.words.empty() || n.named.words.contains("radius") || n.named.words.contains("radiu"))) {
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        if (std::ranges::any_of(meaning, [](const std::string& w) { return w == "orbit" || w == "orbital" || w == "semi"; }))
            return false;
    }
    if (n.named.words.empty() && n.unit &&
        (n.unit->unit_text == "Rsun" || n.unit->unit_text == "Rjup" || n.unit->unit_text == "Rearth")) {
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        if (std::ranges::none_of(meaning, [](const std::string& w) {
                return w == "radius" || w == "radiu" || w == "radii" || w == "diameter" || w == "size";
            }))
            return false;
    }
    // "a 1000 mm lens": a camera's lens is named by its focal length (a lens of the sky is
    // none: the capability takes no focal length then).
    auto optics = [&] {
        return std::ranges::any_of(s.procedure.inputs, [](const InputSpec& in) {
            return std::ranges::any_of(model_text_words(in.meaning), [](const std::string& w) { return w == "focal"; });
        });
    };
    if (n.named.words.empty() && n.unit && thing_class(n.named.owner) == "lens" &&
        unit_fits_kind(s.model, "length", n.unit->unit) && optics()) {
        const std::vector<std::string>& meaning = model_text_words(input.meaning);
        if (std::ranges::none_of(meaning, [](const std::string& w) { return w == "focal"; })) return false;
    }
    // "a 200 mm telescope", "a 102 mm objective", "a 1200 mm scope": a telescope named by a
    // length alone is named by its aperture or by its focal length. Which, only the capability
    // can tell: where it takes an aperture and no focal length of the telescope, the aperture;
    // where it takes both, the focal length if the question names the aperture apart ("a 1200
    // mm scope with 254 mm aperture"), else neither.
    if (n.named.words.empty() && n.unit &&
        (thing_class(n.named.owner) == "telescope" || thing_class(n.named.owner) == "objective") &&
        unit_fits_kind(s.model, "length", n.unit->unit)) {
        auto says = [](const InputSpec& in, std::initializer_list<std::string_view> words) {
            return std::ranges::any_of(model_text_words(in.meaning), [&](const std::string& w) {
                return std::ranges::find(words, std::string_view(w)) != words.end();
            });
        };
        const bool apertures = std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) { return says(in, {"aperture"}); });
        const bool focal = std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
            return says(in, {"focal"}) && !says(in, {"eyepiece"});
        });
        // (Not a finder's aperture, nor an eyepiece's focal length: "finder aperture 50 mm",
        // "a 25 mm focal-length eyepiece".)
        const Tokens t = s.tokens;
        auto apart = [&](std::initializer_list<std::string_view> words, std::initializer_list<std::string_view> others) {
            for (std::size_t k = 0; k < t.size(); ++k) {
                if (t[k].kind != token_word || std::ranges::none_of(words, [&](std::string_view w) {
                        return t[k].lower == w || t[k].lower.starts_with(std::string(w) + "-");
                    }))
                    continue;
                bool another = false;
                for (std::size_t j = k > 2 ? k - 2 : 0; j <= k + 2 && j < t.size() && !another; ++j)
                    another = std::ranges::any_of(others, [&](std::string_view o) { return t[j].lower.find(o) != std::string::npos; });
                if (!another) return true;
            }
            return false;
        };
        const bool aperture_apart = apart({"aperture", "diameter"}, {"finder", "guide"});
        const bool focal_apart = apart({"focal"}, {"eyepiece", "finder", "guide"}) && !aperture_apart;
        // ("900 mm focal-length reflector": its own words, up to the next number, say it is the
        // focal length.)
        bool own_focal = false;
        for (std::size_t k = n.token + 1; k < t.size() && k < n.token + 5 && t[k].kind != token_number; ++k)
            own_focal = own_focal || t[k].lower.find("focal") != std::string::npos;
        if (own_focal) {
            if (!says(input, {"focal"}) || says(input, {"eyepiece"})) return false;
        } else if (apertures && !focal) {
            if (!says(input, {"aperture", "diameter", "pupil"})) return false;
        } else if (apertures && focal && aperture_apart) {
            if (!says(input, {"focal"}) || says(input, {"eyepiece"})) return false;
        } else if (apertures && focal && focal_apart) {
            // ("my 130 mm, 900 mm focal-length reflector": the focal length named apart, the
            // length alone is the aperture.)
            if (!says(input, {"aperture", "diameter"})) return false;
        } else {
            return false;
        }
    }
    if (input.type == "integer" && (!whole(x) || n.percent)) return false;
    // "a 1.5 Earth-mass planet", "with 3 spiral arms": a bare number said of the word after it is
    // no pure number of the capability's, unless the words before it name the input ("redshift
    // 3 galaxy", "JD 2451545 noon").
    if (!n.unit && !n.percent && !kind_dimensioned(s.model, input.kind) && belongs_to_word_after(s, n.token)) {
        const Tokens t = s.tokens;
        const bool symbol_before = n.token > 0 && t[n.token - 1].kind == token_word &&
                                   t[n.token - 1].lower == engine_detail::lower_text(input.symbol);
        const bool named_before = !n.named.words.empty() && n.named.last < n.token &&
                                  name_names(name_for(n, input), input_name_words(input));
        if (!symbol_before && !named_before) return false;
    }
    return true;
}

// The body the orbits of the question go around and its radius, where that body is one of
// the Sun's planets, the Moon or the Sun: the one named as the centre ("around Mars"), else
// the one such body the question names.
std::optional<std::pair<std::string, double>> centre_body(const ReadState& s) {
    static constexpr std::pair<std::string_view, double> radii[] = {
        {"earth", 6378.1e3}, {"moon", 1737.4e3},  {"mars", 3396.2e3},   {"venus", 6051.8e3},  {"mercury", 2440.5e3},
        {"jupiter", 71492e3}, {"saturn", 60268e3}, {"uranus", 25559e3}, {"neptune", 24764e3}, {"sun", 695700e3}};
    auto radius_of = [&](std::string_view written) -> std::optional<std::pair<std::string, double>> {
        std::string word = engine_detail::lower_text(written);
        if (word.ends_with("'s")) word.resize(word.size() - 2);
        word = without_apostrophes(word);
        for (const auto& [name, radius] : radii)
            if (word == name || word == "the " + std::string(name)) {
                std::string shown(name);
                shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
                return std::pair{(name == "moon" || name == "sun" ? "the " : "") + shown, radius};
            }
        return std::nullopt;
    };
    if (s.things.centre) return radius_of(s.things.instances[*s.things.centre].written);
    // (Not a body the craft goes to or is bound for: "we need 3.6 km/s for Mars". A body's
    // radius or mass written as its sign names it: "R⊕ = 6378 km".)
    std::optional<std::pair<std::string, double>> found;
    const Tokens t = s.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::optional<std::pair<std::string, double>> body;
        if (t[i].kind == token_word) {
            if (i > 0 && t[i - 1].kind == token_word &&
                (t[i - 1].lower == "to" || t[i - 1].lower == "for" || t[i - 1].lower == "towards" || t[i - 1].lower == "toward"))
                continue;
            body = radius_of(t[i].lower);
        } else if (t[i].kind == token_symbol && i > 0 && !t[i].spaced && t[i - 1].kind == token_word &&
                   (t[i - 1].text == "R" || t[i - 1].text == "M")) {
            body = t[i].text == "\u2295" ? radius_of("earth") : radius_of("");
        }
        if (!body) continue;
        if (found && found->first != body->first) return std::nullopt;
        found = body;
    }
    return found;
}

std::int64_t saturating_int(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

WordSet output_word_set(const OutputSpec& output) {
    WordSet set = word_set_of(model_text_words(output.meaning));
    const std::string lower = engine_detail::lower_text(output.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    return set;
}

// The words of the phrase that says what the question asks for: head, qualifier and the
// groups after the head ("at upper culmination of a star").
WordSet asked_phrase_words(const ReadState& s) {
    const Tokens t = s.tokens;
    WordSet out = asked_group_words(t, s.stated);
    if (asked_phrase(t, &s.stated).empty()) return out;
    const auto [start, end] = s.asking;
    const std::size_t k = start < t.size() && t[start].kind == 0 && is_asking_word(t[start].lower) ? 1 : 0;
    const PhraseWords phrase = phrase_words(t, start + k, end, &s.stated);
    for (const auto* words : {&phrase.head, &phrase.qualifier})
        for (const std::string& w : *words)
            for (std::string_view piece : split_at(w, '-')) insert_word(out, normalize_word(piece));
    return out;
}

bool generic_meaning(const InputSpec& input) {
    for (const std::string& w : model_text_words(input.meaning))
        if (!is_data_noun(w) && count_chars(w) >= 2) return false;
    return true;
}

}  // namespace

void check_direction(ReadState& s, const InputSpec& input, const UnitText& unit) {
    if (unit.direction.empty() || direction_sign(input, direction_letter(unit.direction))) return;
    s.reading.doubts.push_back(input.symbol + " takes no direction, but '" + unit.direction + "' is written after its value");
}

void check_asked_today(ReadState& s) {
    const Tokens t = s.tokens;
    // "critical density today ...; cluster at z 0.5": what is asked of today is asked at no
    // redshift but 0, whatever thing another redshift is stated of.
    {
        const auto [start, end] = s.asking;
        const bool today = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(start), t.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](const QuestionToken& w) {
                                           return w.kind == token_word && (w.lower == "today" || w.lower == "present-day");
                                       });
        // (Unless a result of the capability is today's itself: "the age of the universe now".)
        const bool results_today = std::ranges::any_of(s.procedure.outputs, [](const OutputSpec& o) {
            return std::ranges::any_of(model_text_words(o.meaning),
                                       [](const std::string& w) { return w == "today" || w == "now" || w == "present"; });
        });
        for (const InputSpec& in : s.procedure.inputs) {
            if (!today || results_today ||
                std::ranges::none_of(model_text_words(in.meaning), [](const std::string& w) { return w == "redshift"; }))
                continue;
            const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == in.symbol; });
            if (held == s.placed.end()) continue;
            if (const double* z = held->second.as_float(); z && *z == 0.0) continue;
            s.reading.doubts.push_back("the question asks of today, and the " + in.symbol + " it states is of another time");
            ++s.reading.unread;
            s.placed.erase(held);
        }
    }
}

namespace {
}  // namespace

void check_relative_values(ReadState& s) {
    const Tokens t = s.tokens;
    auto counted = [&](const QuestionToken& w) {
        static constexpr std::string_view words[] = {"two",  "three", "four", "five",   "six",     "seven", "eight",
                                                     "nine", "ten",   "twenty", "hundred", "thousand", "few", "several"};
        return w.kind == token_number ||
               (w.kind == token_word && listed(w.lower, words));
    };
    auto comparative = [&](const QuestionToken& w) {
        static constexpr std::string_view words[] = {"more", "less", "fewer", "further", "farther", "larger", "smaller",
                                                     "lower", "higher", "faster", "slower", "bigger", "brighter",
                                                     "fainter", "hotter", "cooler", "colder", "heavier", "lighter",
                                                     "denser", "stronger", "weaker", "closer", "nearer", "wider",
                                                     "longer", "shorter", "greater", "as"};
        return w.kind == token_word && listed(w.lower, words);
    };
    for (std::size_t k = 1; k + 1 < t.size(); ++k) {
        // (A change relative to a value the question names is read as such.)
        if (k < s.relative_words.size() && s.relative_words[k]) continue;
        // "the other 10 times faster", "ten times lower than last week's", "twice as far".
        const bool times = t[k].kind == token_word && t[k].lower == "times" && counted(t[k - 1]) &&
                           !(k >= 2 && t[k - 2].lower == "how") && comparative(t[k + 1]);
        const bool twice = t[k].kind == token_word &&
                           (t[k].lower == "twice" || t[k].lower == "thrice" || t[k].lower == "half") &&
                           (t[k + 1].lower == "as" || t[k + 1].lower == "that" ||
                            (t[k + 1].lower == "of" && k + 2 < t.size() && t[k + 2].lower == "that"));
        // "10 calendar days later", "3 hours earlier": a time after another one said.
        const bool later = t[k].kind == token_number && !s.units.inside[k] && [&] {
            for (std::size_t j = k + 1; j < t.size() && j <= k + 3; ++j) {
                if (word_in(t[j], {"later", "earlier", "sooner", "afterwards"})) return true;
                if (t[j].kind != token_word) return false;
            }
            return false;
        }();
        if (later) {
            std::string said;
            for (std::size_t j = k; j < t.size() && j <= k + 3; ++j) {
                said += (said.empty() ? "" : " ") + t[j].text;
                if (word_in(t[j], {"later", "earlier", "sooner", "afterwards"})) break;
            }
            s.reading.doubts.push_back("the question gives a value relative to another ('" + said +
                                       "'), which this reader does not read");
            ++s.reading.unread;
            s.placed.clear();
            return;
        }
        if (!times && !twice) continue;
        const std::size_t from = times ? k - 1 : k;
        std::string said;
        for (std::size_t j = from; j < t.size() && j <= k + 2 && t[j].kind != token_symbol; ++j)
            said += (said.empty() ? "" : " ") + t[j].text;
        s.reading.doubts.push_back("the question gives a value relative to another ('" + said +
                                   "'), which this reader does not read");
        ++s.reading.unread;
        s.placed.clear();
        return;
    }
}

void read_numbers(ReadState& s) {
    const Tokens t = s.tokens;
    const Pack& pack = s.model;
    const WordWeights& idf = s.index.idf;

    std::vector<StatedNumber> numbers;
    std::optional<SpeciesContext> context;
    // The numbers of a unit the answer is asked in ("in km s-1") are no values.
    std::vector<bool> asked_unit(t.size(), false);
    for (const UnitAfterIn& u : units_after_in(t))
        for (std::size_t k = u.first; k < u.first + u.count && k < t.size(); ++k) asked_unit[k] = true;
    // The token after the asked phrase's head.
    std::size_t asked_head_end = 0;
    {
        const std::vector<std::string> head = asked_phrase(t, &s.stated);
        if (!head.empty()) {
            const auto [start, end] = s.asking;
            const PhraseWords words = phrase_words(t, start, end, &s.stated);
            std::size_t k = start, seen = 0;
            while (k < end && seen < words.head.size() + 1) {
                if (t[k].kind == token_word && without_apostrophes(t[k].lower) == words.head[std::min(seen, words.head.size() - 1)])
                    ++seen;
                ++k;
                if (seen == words.head.size()) break;
            }
            if (seen == words.head.size()) asked_head_end = k;
        }
    }
    const auto sign = [&](std::size_t k) { return k < t.size() && listed(t[k].text, {"-", "+", "\u2212"}); };
    const auto exponent = [&](std::size_t k) {
        return k < t.size() && (t[k].kind == token_number || t[k].text == "(" || (sign(k) && k + 1 < t.size() && t[k + 1].kind == token_number));
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A power this reader does not read as one number ("2^10", "10^2.5", "2 x 10^2.5") is no
        // value; where no statement of a symbol reads it ("z = 10^2.5" says so itself), it is still
        // a figure the question states: "z = 2 x \"10^2.5" is not z = 2.
        // (Not the exponent of a unit, "m^-3", nor a face, "m^-3 ^_^".)
        if (t[i].kind == token_number && !s.used[i] && i + 1 < t.size() && t[i + 1].text == "^" && exponent(i + 2) &&
            !asked_unit[i] && !(i > 0 && t[i - 1].text == "^") && !(i > 1 && sign(i - 1) && t[i - 2].text == "^")) {
            const std::size_t mark = i > 0 && opening_mark(t[i - 1].text) ? 1 : 0;
            const std::size_t from =
                i >= 2 + mark && t[i - 2 - mark].kind == token_number && s.units.inside[i - 2 - mark] && times_sign(t[i - 1 - mark].text)
                    ? i - 2 - mark
                    : i;
            const bool stated = from > 0 && listed(t[from - 1].text, {"=", "\u2248", "~"});
            if (!stated) {
                std::size_t end = i + 2;
                if (sign(end)) ++end;
                if (end < t.size() && t[end].text == "(") {
                    // (To its ")", where it closes near; else the "(" alone.)
                    std::size_t close = end;
                    while (close < t.size() && close < i + 12 && t[close].text != ")") ++close;
                    end = close < t.size() && t[close].text == ")" ? close + 1 : end + 1;
                } else if (end < t.size() && t[end].kind == token_number) {
                    ++end;
                    if (mark && end < t.size() && listed(t[end].text, {")", "]", "\"", "'", "\u201d", "\u2019"})) ++end;
                }
                std::string written;
                for (std::size_t k = from; k < end && k < t.size(); ++k) {
                    written += (k > from && t[k].spaced ? " " : "") + t[k].text;
                    s.used[k] = true;
                }
                ++s.reading.unread;
                s.reading.doubts.push_back("'" + written + "' is written as an expression this reader does not read");
                continue;
            }
        }
        // A number inside a unit or a power ("5 cm^-3", "2^10") states no value; nor does a
        // part of an expression ("2**10", "3*10"), which is refused as such.
        if (t[i].kind != 1 || s.used[i] || s.units.inside[i] || asked_unit[i]) continue;
        // (A label is no stated number either: the list of those not placed leaves it out.)
        const auto no_value = [&] { s.reading.no_values.push_back(i); };
        // ("T = 12100 K (1) ... (1) value from ...": a footnote's mark.)
        if (footnote_number(t, i)) {
            no_value();
            continue;
        }
        if (s.labels[i]) {
            // (Not "an object 1 Mpc across", which states a size, whatever it labels.)
            if (!s.units.after[i]) no_value();
            continue;
        }
        // ("See eq. 7: ...", "Table 2, row 5: ...": a place in a document.)
        if (reference_label(t, s.units, i)) {
            no_value();
            continue;
        }
        // ("Observations at 08:00 and 09:30 gave 40 nT": a time of day, where no input takes one.)
        if (clock_part(t, i) && !s.reading.takes_clock) continue;
        // ("Orbit solution of 3 May: ...": the day of a date, where no input takes one.)
        if (!s.reading.takes_date && date_number(t, s.units, i)) continue;
        // "star 1", "object 2": a small number after a thing labels it, whatever the
        // capability calls its things.
        // The label goes on to what is said of the thing ("star 1 (mag 3.2)", "star 1 at
        // (ra1, dec1) = ...", "star 1 and star 2"); "the first object 1," states its value.
        if (i > 0 && i + 1 < t.size() && thing_word(normalize_word(without_apostrophes(t[i - 1].lower))) &&
            t[i].text.size() <= 2 && !s.units.after[i] &&
            std::ranges::all_of(t[i].text, [](char c) { return c >= '0' && c <= '9'; }) &&
            (t[i + 1].text == "(" ||
             (t[i + 1].kind == token_word &&
              (t[i + 1].lower == "at" || t[i + 1].lower == "with" || t[i + 1].lower == "has" ||
               t[i + 1].lower == "is" || t[i + 1].lower == "and" || t[i + 1].lower == "to" ||
               t[i + 1].lower == "from")))) {
            bool said_of = false;  // a value follows within the clause
            for (std::size_t k = i + 1; k < t.size() && k < i + 12; ++k) {
                if (t[k].kind == token_symbol && std::string_view(".;?!").find(t[k].text) != std::string_view::npos) break;
                if (t[k].kind == token_number || t[k].kind == token_list) said_of = true;
            }
            if (said_of) {
                no_value();
                continue;
            }
        }
        // ("the absolute magnitude of star 2?", "Star 2: m = 11.5": at a clause's end too; but
        // "magnitude of the first object 1," states its value.)
        // ("Observation 1 at JD ...", "Layer 2:": a part of the story labels so too.)
        auto labelled = [&](const QuestionToken& w) {
            const std::string n = normalize_word(without_apostrophes(w.lower));
            return thing_word(n) || case_word(n) || listed(n, {"layer", "component", "run", "shot", "row", "trial"});
        };
        if (i > 0 && i + 1 < t.size() && labelled(t[i - 1]) &&
            (i < 2 || (t[i - 2].lower != "first" && t[i - 2].lower != "second" && t[i - 2].lower != "third" &&
                       t[i - 2].lower != "other")) &&
            t[i].text.size() <= 2 && !s.units.after[i] && t[i].spaced &&
            std::ranges::all_of(t[i].text, [](char c) { return c >= '0' && c <= '9'; }) && t[i + 1].kind == token_symbol &&
            std::string_view("?.!,:;").find(t[i + 1].text) != std::string_view::npos) {
            no_value();
            continue;
        }
        // "a density of a few times 10^18 m^-3": a number said to be so many times over, roughly, is
        // no one value.
        if (i >= 2 && word_in(t[i - 1], {"times"}) &&
            (word_in(t[i - 2], {"few", "several", "many", "couple", "some"}) ||
             (t[i - 2].kind == token_number && t[i - 2].in_words && !std::isfinite(t[i - 2].number)))) {
            std::string said;
            std::size_t from = i - 2;
            if (from > 0 && word_in(t[from - 1], {"a"})) --from;
            for (std::size_t k = from; k <= i; ++k) said += (k > from ? " " : "") + t[k].text;
            ++s.reading.unread;
            s.reading.doubts.push_back("'" + said + "' is no one value, and this reader does not read it");
            continue;
        }
        // "Apollo 17", "HD 189733", "page 112", "14 times", "a 67-year-old observer": a number of a
        // name, a label or a count, no value.
        // "100 BC": a year before the era, never one of ours; the capabilities here take the years of
        // the Gregorian calendar, none before it.
        if (year_before_era(t, i)) {
            if (s.reading.takes_date) {
                ++s.reading.unread;
                s.reading.doubts.push_back("'" + written_text(t[i]) + " " + t[i + 1].text +
                                           "' is a year before the era, which this capability does not take");
            } else {
                s.reading.accounted.emplace_back(i, "a year");
            }
            continue;
        }
        if (const std::string_view what = no_value_number(s, i); !what.empty()) {
            s.reading.accounted.emplace_back(i, std::string(what));
            continue;
        }
        // "Kepler-22b", "TRAPPIST-1e": a number joined to the word before it by a hyphen is part
        // of a name.
        if (i >= 2 && t[i - 1].kind == token_symbol && t[i - 1].text == "-" && !t[i - 1].spaced && !t[i].spaced &&
            t[i - 2].kind == token_word) {
            s.reading.accounted.emplace_back(i, "a label");
            continue;
        }
        // "NaN.1", "Fig.3": a fraction glued to the word before it is no number of its own.
        if (i > 0 && !t[i].spaced && t[i].text.starts_with('.') && t[i - 1].kind == token_word) {
            ++s.reading.unread;
            s.reading.doubts.push_back(t[i - 1].text + t[i].text + " is written as no number this reader reads");
            continue;
        }
        if (const std::size_t end = sexagesimal_end(t, i)) {
            std::string written;
            for (std::size_t k = i; k < end; ++k) {
                written += (k > i && t[k].spaced ? " " : "") + t[k].text;
                if (t[k].kind == token_number) s.used[k] = true;
            }
            ++s.reading.unread;
            s.reading.doubts.push_back(written + " is written in a base of sixty, which this reader does not read");
            continue;
        }
        if (in_expression(t, i)) {
            if (i < 2 || !in_expression(t, i - 2)) {
                ++s.reading.unread;
                s.reading.doubts.push_back(t[i].text + " is part of an expression this reader does not read");
            }
            continue;
        }
        StatedNumber n;
        n.token = i;
        n.unit = s.units.after[i];
        n.percent = i + 1 < t.size() && t[i + 1].text == "%";
        const std::size_t span = n.percent ? 1 : n.unit ? n.unit->tokens_used : 0;
        // A sign word before the number ("minus 50") is part of the value, not of its context.
        if (sign_word_before(s, i))
            n.context = words_around(t, i - 1, span + 1);
        else
            n.context = words_around(t, i, span);
        n.name = stated_name(s, i);
        // "Free-fall time of a molecular cloud core of density 1e-18 kg/m^3": the words of
        // the asked phrase are no part of a value's name after it.
        n.named = stated_name_of(s, i, i > asked_head_end ? asked_head_end : 0);
        // "the leap second of 31 December": a day or a year of a date is named by its month.
        if (date_part(t, n)) n.named = StatedName{};
        n.of_context = without_context_species(n.named, s.procedure, context);
        if (!n.named.words.empty())
            for (std::size_t k = n.named.first; k <= n.named.last && k < t.size(); ++k) s.value_words[k] = true;
        for (std::size_t k = n.named.after_first; k < n.named.after_end && k < t.size(); ++k) s.value_words[k] = true;
        n.relative_to = distance_from(t, n);
        numbers.push_back(std::move(n));
    }
    // "the host 1.2 Rsun — sorry, 1.16 Rsun": a value the question corrects is withdrawn, and
    // the value that corrects it is stated as it was.
    for (std::size_t r = 0; r + 1 < numbers.size(); ++r) {
        StatedNumber& before = numbers[r];
        StatedNumber& after = numbers[r + 1];
        if (!before.unit || !after.unit || before.unit->unit.dim != after.unit->unit.dim) continue;
        bool correcting = false, other = false;
        for (std::size_t k = before.token + 1 + before.unit->tokens_used; k < after.token && !other; ++k) {
            if (t[k].kind == token_word) {
                const std::string& w = t[k].lower;
                if (w == "sorry" || w == "correction" || w == "rather" || w == "actually" || w == "oops" || w == "make" ||
                    w == "that" || w == "i" || w == "mean" || w == "or" || w == "no" || w == "typo")
                    correcting = correcting || w == "sorry" || w == "correction" || w == "rather" || w == "actually" ||
                                 w == "oops" || w == "mean" || w == "typo" || w == "make";
                else
                    other = true;
            } else if (t[k].kind != token_symbol) {
                other = true;
            }
        }
        if (!correcting || other) continue;
        if (after.named.words.empty() && after.named.owner.empty()) {
            after.named = before.named;
            after.named.after_first = after.named.after_end = 0;
        }
        numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(r));
        --r;
    }
    // "... of density 1.41 g/cm^3 take... no, I mean: how long does a cloud take ... if its
    // density is ...": what the question says again after "I mean" or "scratch that" withdraws
    // the values of the same kinds said before.
    for (std::size_t k = 1; k < t.size(); ++k) {
        const bool restart = (t[k].lower == "mean" && t[k - 1].lower == "i") ||
                             (t[k].lower == "that" && t[k - 1].lower == "scratch");
        if (!restart) continue;
        std::erase_if(numbers, [&](const StatedNumber& before) {
            return before.token < k && before.unit &&
                   std::ranges::any_of(numbers, [&](const StatedNumber& after) {
                       return after.token > k && after.unit && after.unit->unit.dim == before.unit->unit.dim;
                   });
        });
    }
    if (numbers.empty()) return;
    // "What is the Julian date of 2024 ...": the name before a value that is the asked
    // quantity itself is what the question asks of it, not what the value is.
    {
        WordSet head;
        for (const std::string& w : asked_phrase(t, &s.stated)) add_name_pieces(head, w);
        const auto [start, end] = s.asking;
        // "hohmann dv 7000 km": a result's symbol before a value of another kind than the
        // result is what the question asks, not the value's name.
        auto result_of_other_kind = [&](const StatedNumber& n) {
            if (!n.unit || n.named.text.empty() || n.named.text.find(' ') != std::string::npos) return false;
            const OutputSpec* o = output_spelled(s.procedure, n.named.text);
            return o && kind_dimensioned(s.model, o->kind) && !unit_fits_kind(s.model, o->kind, n.unit->unit) &&
                   !input_spelled(s.procedure, n.named.text);
        };
        for (StatedNumber& n : numbers)
            if ((result_of_other_kind(n) || (n.named.first >= start && n.named.last < end && name_names(n.named.words, head))) &&
                // ("line shift obs 21.2 cm": a name of an input is the value's, not the question's.)
                std::ranges::none_of(s.procedure.inputs, [&](const InputSpec& in) {
                    const std::string lower = engine_detail::lower_text(in.symbol);
                    const std::vector<std::string_view> pieces = split_at(lower, '_');
                    const bool piece = pieces.size() > 1 &&
                                       std::ranges::find(pieces, engine_detail::lower_text(n.named.text)) != pieces.end();
                    return name_names(n.named.words, input_name_words(in)) &&
                           (piece || std::ranges::none_of(s.procedure.outputs, [&](const OutputSpec& o) {
                               WordSet words = quantity_name_words(o.meaning, WordSet{});
                               add_name_pieces(words, engine_detail::lower_text(o.symbol));
                               return name_names(n.named.words, words);
                           }));
                })) {
                // What follows the value still says what it is ("magnification 1200 mm telescope").
                StatedName after;
                name_after(s, n.token, after);
                if (!n.named.words.empty())
                    for (std::size_t k = n.named.first; k <= n.named.last && k < t.size(); ++k) s.value_words[k] = false;
                n.named = std::move(after);
                for (std::size_t k = n.named.after_first; k < n.named.after_end && k < t.size(); ++k) s.value_words[k] = true;
                n.of_context.clear();
            }
    }

    const std::vector<const InputSpec*> inputs = open_number_inputs(s.procedure.inputs, s.placed);
    std::vector<WordSet> input_words;
    // The words around a value that point at an input: its meaning's and its symbol's, but
    // not a thing its symbol only abbreviates ("star" of R_star): that a value stands near
    // a star makes it no stellar radius ("a 5500 K star at 0.04 au"); the thing a value is
    // stated of is its owner.
    for (const InputSpec* input : inputs) {
        WordSet words = input_word_set(*input);
        const std::vector<std::string>& meaning = model_text_words(input->meaning);
        std::erase_if(words, [&](const std::string& w) {
            return !thing_class(w).empty() && std::ranges::find(meaning, w) == meaning.end();
        });
        input_words.push_back(std::move(words));
    }

    std::vector<std::optional<WordSet>> own_words(inputs.size());

    std::vector<std::optional<WordSet>> name_words(inputs.size());
    std::vector<std::vector<float>> matrix(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
    std::vector<bool> named_elsewhere(numbers.size(), false);
    // The value fits the input and is not stated as another quantity.
    std::vector<std::vector<bool>> fitting(numbers.size(), std::vector<bool>(inputs.size(), false));
    // The inputs a value fits but is named otherwise than: it is stated as another quantity.
    std::vector<std::vector<const InputSpec*>> named_away(numbers.size());
    // The inputs a value fits but that are quantities of another thing than its owner.
    std::vector<std::vector<const InputSpec*>> owned_away(numbers.size());
    // The distances from us a value fits but that it is not, being a distance from a thing.
    std::vector<std::vector<const InputSpec*>> relative_away(numbers.size());
    // The thing each value is of, and where the question names two things, whether it may
    // be the thing each input is of: "the Schwarzschild radius (or the luminosity) of a star
    // with a 5 Msun (or a 0.5 Rsun) companion" asks of the star, not of the companion.
    std::vector<std::optional<std::size_t>> owners(numbers.size());
    std::vector<std::string> linked_owner(numbers.size());
    // The owner is the thing a list or a clause is said of, not one a value is joined to.
    std::vector<bool> listed_owner(numbers.size(), false);
    // The thing a name before the value holds: the token of its mention, SIZE_MAX where the
    // thing is no mention of the question ("orbit"), none where the name holds no thing.
    auto name_thing = [&](std::size_t r) -> std::optional<std::size_t> {
        // (Or the name right after the value and its unit: "a 2 m stellar radius".)
        const StatedName& named = numbers[r].named;
        if (named.words.empty()) return std::nullopt;
        std::size_t from = named.first, to = named.last + 1;
        if (named.first > named.last || named.last >= numbers[r].token) {
            const std::size_t next = numbers[r].token + 1 + (numbers[r].unit ? numbers[r].unit->tokens_used : 0);
            if (named.after_first != next || named.after_end <= next) return std::nullopt;
            from = named.after_first;
            to = named.after_end;
        }
        bool thing = false, orbit_only = true;
        for (std::size_t k = from; k < to && k < t.size(); ++k) {
            if (t[k].kind != token_word) continue;
            if (s.things.instance_of(k)) {
                // ("Its distance from Earth": the far end of a distance is not whose it is; but "the
                // distance to the source" names which distance it is.)
                const ThingMention& m = s.things.mentions[static_cast<std::size_t>(s.things.mention_at[k])];
                if (m.first > from && t[m.first - 1].kind == token_word && t[m.first - 1].lower == "from") {
                    k = m.end - 1;
                    continue;
                }
                return k;
            }
            const std::string_view c = thing_class(normalize_word(without_apostrophes(t[k].lower)));
            thing = thing || !c.empty();
            orbit_only = orbit_only && (c.empty() || c == "orbit");
        }
        // ("Planet c's orbital distance": an orbit is its owner's, the thing of the possessive.)
        // ("planet c's semi-major axis of the orbit is 1.25 m": back over the words of the name.)
        if (thing && orbit_only && from > 0 && from == named.first)
            for (std::size_t k = from; k-- > 0 && k + 7 >= from;) {
                if (t[k].kind != token_word) break;
                if (t[k].lower.ends_with("'s")) {
                    if (const auto m = s.things.instance_of(k)) return k;
                    break;
                }
                if (is_clause_word(t[k].lower) && t[k].lower != "of") break;
            }
        return thing ? std::optional<std::size_t>(SIZE_MAX) : std::nullopt;
    };
    for (std::size_t r = 0; r < numbers.size(); ++r)
        if (numbers[r].named.owner_at) {
            owners[r] = numbers[r].named.owner_at;
        } else if (const std::optional<std::size_t> named_thing = name_thing(r)) {
            // "the radius of the circular orbit equal to 6678 km", "Sun mass 1 Msun": the name
            // before the value says whose it is, whatever thing the sentence is about.
            if (*named_thing != SIZE_MAX) owners[r] = *named_thing;
        } else if (auto owner = statement_owner(s, numbers[r].token, false)) {
            owners[r] = owner->token;
            listed_owner[r] = owner->link != OwnerLink::direct && !owner->strong;
            // "My refractor has ... a 714 mm focal length": the thing's word says what it is of.
            linked_owner[r] = normalize_word(without_apostrophes(t[owner->token].lower));
        } else if (numbers[r].token > 0 && t[numbers[r].token - 1].kind == token_word && t[numbers[r].token - 1].lower == "at" &&
                   numbers[r].named.words.empty() && numbers[r].unit && unit_fits_kind(s.model, "length", numbers[r].unit->unit)) {
            // "Lens star of 0.6 Msun at 5.5 kpc": the distance a thing is at is that thing's.
            for (std::size_t b = numbers[r].token - 1; b-- > 0;) {
                if (t[b].kind == token_symbol && t[b].text != "-" && t[b].text != "/" && t[b].text != "^") break;
                if (t[b].kind == token_word && (is_clause_word(t[b].lower) && t[b].lower != "of")) break;
                if (s.things.instance_of(b)) {
                    const ThingMention& m = s.things.mentions[static_cast<std::size_t>(s.things.mention_at[b])];
                    owners[r] = m.head;
                    linked_owner[r] = m.word;
                    break;
                }
            }
        }
    // ("Comet nucleus (m ≈ 2e14 kg) around a star": a value in a parenthesis right after a thing
    // is that thing's.)
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        if (owners[r]) continue;
        std::size_t open = numbers[r].token;
        while (open > 0 && numbers[r].token - open < 5 && t[open - 1].text != "(" && t[open - 1].text != ")" &&
               !(t[open - 1].kind == token_symbol && std::string_view(",;.:?!").find(t[open - 1].text) != std::string_view::npos))
            --open;
        // ("Comet nucleus (...)": the thing's word may stand a word or two before it.)
        for (std::size_t b = open - 1; open >= 2 && t[open - 1].text == "(" && b-- > 0 && open - 1 - b <= 2 && t[b].kind == token_word;)
            if (s.things.instance_of(b)) {
                owners[r] = b;
                break;
            }
    }
    // The thing a value's own name says its orbit is of ("e for earth orbit", "the Earth's orbital
    // eccentricity").
    std::vector<std::optional<std::size_t>> orbit_named(numbers.size());
    for (std::size_t r = 0; r < numbers.size(); ++r)
        if ((numbers[r].named.words.contains("orbit") || numbers[r].named.words.contains("orbital")) && owners[r])
            if (const std::optional<std::size_t> named = name_thing(r); named && *named == *owners[r])
                orbit_named[r] = s.things.instance_of(*named);
    // The word of a value's owner: the word its name holds, or the thing's its statement is of;
    // the part a thing plays where its mention says one ("the lens star (0.3 Msun)" is the lens's).
    auto owner_word_of = [&](std::size_t r) {
        std::string word = numbers[r].named.owner.empty() ? linked_owner[r] : numbers[r].named.owner;
        if (owners[r] && *owners[r] < s.things.mention_at.size() && s.things.mention_at[*owners[r]] >= 0) {
            const ThingMention& m = s.things.mentions[static_cast<std::size_t>(s.things.mention_at[*owners[r]])];
            if (!word.empty() && !m.word.empty() && thing_class(m.word) == m.cls && m.cls != thing_class(word)) word = m.word;
            // ("A 0.3 Msun star at 4 kpc lenses a source": the star plays the lens.)
            const std::string_view played = s.things.instances[m.instance].cls;
            if (!word.empty() && (played == "lens" || played == "source") && thing_class(word) != played) word = std::string(played);
        }
        return word;
    };
    // The inputs a value fits but that are another thing's than its own, or that it may or
    // may not be of.
    std::vector<std::vector<std::pair<const InputSpec*, OwnerVerdict>>> things_away(numbers.size());
    // The inputs the things say a value is of outright, whatever its owner's word is.
    std::vector<std::vector<bool>> surely(numbers.size(), std::vector<bool>(inputs.size(), false));
    // Why a value named with a species is of none of the inputs it fits ("an electron
    // temperature" where the question asks of protons).
    std::vector<std::optional<std::string>> species_away(numbers.size());
    // The input a value fits but is tied to through a word that does not state a value, and what
    // that word says it is.
    std::vector<std::optional<NumberRoleSpan>> tie_away(numbers.size());
    std::vector<std::vector<const InputSpec*>> tie_inputs(numbers.size());
    // The body an orbit named by a length is shorter than the radius of.
    std::vector<std::optional<std::string>> below_surface(numbers.size());
    // The body a value is the own size of ("Moon ..., radius 1737.4 km", "R⊕ = 6378 km").
    std::vector<std::optional<std::string>> body_away(numbers.size());
    // "In the other loop the field is 50 G": a value its clause says is another thing's.
    std::vector<std::optional<std::string>> other_away(numbers.size());
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        other_away[r] = other_thing_clause(s, numbers[r].token);
        if (!other_away[r]) other_away[r] = other_place_clause(s, numbers[r].token);
        if (!other_away[r]) other_away[r] = earlier_time(s, numbers[r].token);
        // "a planet twice the size of a 1.5 Rearth one": the value of the thing the asked one is
        // measured against.
        std::size_t j = numbers[r].token;
        if (j > 0 && word_in(t[j - 1], {"a", "an", "the"})) --j;
        if (!other_away[r] && j >= 4 && word_in(t[j - 1], {"of"}) && t[j - 2].kind == token_word && word_in(t[j - 3], {"the"}) &&
            word_in(t[j - 4], {"twice", "thrice", "half", "times", "double", "triple", "quadruple"}))
            other_away[r] = t[numbers[r].token].text + " is stated of the thing the question measures another against ('" +
                            t[j - 4].text + " the " + t[j - 2].text + " of')";
    }
    // Whether the question tells an orbit by its height over the surface.
    // (So does "from a 100 km circular orbit" around the Moon: an orbit named by a length shorter
    // than the radius of the body it goes around.)
    const bool height_told = [&] {
        if (std::ranges::any_of(t, [](const QuestionToken& w) { return word_in(w, {"above", "altitude", "height"}); }))
            return true;
        std::optional<std::optional<std::pair<std::string, double>>> centre;  // read only where an orbit is named by a length
        for (std::size_t r = 0; r < numbers.size(); ++r) {
            const StatedNumber& n = numbers[r];
            if (!n.named.words.empty() || !n.unit || !unit_fits_kind(s.model, "length", n.unit->unit) ||
                thing_class(owner_word_of(r)) != "orbit")
                continue;
            if (!centre) centre = centre_body(s);
            if (*centre && t[n.token].number * n.unit->unit.scale < (*centre)->second) return true;
        }
        return false;
    }();
    for (std::size_t r = 0; r < numbers.size(); ++r)
        for (std::size_t c = 0; c < inputs.size(); ++c) {
            if (other_away[r] && !paired_input(*inputs[c]))
                continue;
            // "angular diameter from 7.8e7 km": a length a thing is seen from is no size of it.
            if (numbers[r].token > 0 && t[numbers[r].token - 1].kind == token_word && t[numbers[r].token - 1].lower == "from" &&
                std::ranges::any_of(model_text_words(inputs[c]->meaning), [](const std::string& w) {
                    return w == "diameter" || w == "size" || w == "width" || w == "aperture";
                }))
                continue;
            // "main mirror 150 mm" where the capability takes both the objective's focal length
            // and its aperture: a length of the optics alone may be either.
            // ("a 1200 mm scope with 254 mm aperture": another value named as the one says it is
            // the other; the finder's aperture is not the telescope's.)
            if (bare_optics_length(s, numbers[r], owner_word_of(r))) {
                auto named_other = [&](std::initializer_list<std::string_view> words) {
                    for (std::size_t o = 0; o < numbers.size(); ++o) {
                        // ("900 mm focal-length": a word joined to another.)
                        if (o == r || !std::ranges::any_of(words, [&](std::string_view w) {
                                return std::ranges::any_of(numbers[o].named.words, [&](const std::string& x) {
                                    return x == w || x.starts_with(std::string(w) + "-");
                                });
                            }))
                            continue;
                        const std::string_view of = thing_class(owner_word_of(o));
                        const std::optional<std::size_t> thing = owners[o] ? s.things.instance_of(*owners[o]) : std::nullopt;
                        if (of == "eyepiece" || of == "camera" || of == "eye" ||
                            (thing && finder_scope(s.things.instances[*thing])))
                            continue;
                        return true;
                    }
                    return false;
                };
                const std::vector<std::string>& meaning = model_text_words(inputs[c]->meaning);
                auto says = [&](std::string_view w) { return std::ranges::find(meaning, w) != meaning.end(); };
                if ((says("focal") && !named_other({"aperture", "diameter"})) || (says("aperture") && !named_other({"focal"}))) {
                    named_elsewhere[r] = true;
                    continue;
                }
            }
            // The owner's word says what it is of ("the planet's radius" is no stellar radius).
            OwnerVerdict verdict = owner_fit(s, owners[r], *inputs[c]);
            // "position of the moon ... e for earth orbit 0.0167": a value its own name says is of the
            // orbit of the body the asked one goes around is that body's orbit's.
            if (verdict.fit == OwnerFit::fits && orbit_named[r] && s.things.asked && s.things.centre &&
                *orbit_named[r] == *s.things.centre && *s.things.asked != *s.things.centre &&
                std::ranges::any_of(model_text_words(inputs[c]->meaning), [](const std::string& w) {
                    return w == "orbit" || w == "orbital" || w == "eccentricity" || w == "semi";
                }))
                verdict = {OwnerFit::another_thing, *s.things.asked, 0};
            surely[r][c] = verdict.sure;
            const std::string owner_word = owner_word_of(r);
            // ("planet b: Rp 0.9 Rjup, Rs 1.3 Rsun": the input's own symbol says whose the value is,
            // whatever thing the list is said of.)
            const bool by_symbol = numbers[r].named.text == inputs[c]->symbol && !numbers[r].named.owner_at &&
                                   !(owners[r] && *owners[r] + 1 == numbers[r].named.first);
            if (by_symbol && listed_owner[r] && verdict.fit == OwnerFit::not_its) verdict = {};
            if (!owner_word.empty() && !verdict.sure && !by_symbol && owner_conflicts(owner_word, *inputs[c])) {
                if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) owned_away[r].push_back(inputs[c]);
                named_elsewhere[r] = true;
                continue;
            }
            if (verdict.fit != OwnerFit::fits) {
                if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c]))
                    things_away[r].emplace_back(inputs[c], verdict);
                named_elsewhere[r] = true;
                continue;
            }
            // "a planet of radius 6371 km", "Moon radius 1737 km", "Earth (radius 6371 km)": a
            // body's own size is no radius of an orbit around it.
            // ("a circular orbit of radius 1 au", "an orbit with a radius of 1 au": the orbit's.)
            auto orbit_before = [&] {
                const StatedName& named = numbers[r].named;
                if (named.words.contains("orbit") || named.words.contains("orbital")) return true;
                if (named.first > named.last || named.first >= t.size()) return false;
                for (std::size_t k = named.first; k-- > 0 && k + 4 >= named.first;) {
                    if (t[k].kind != token_word) return false;
                    if (t[k].lower == "orbit" || t[k].lower == "orbits") return true;
                    if (t[k].lower != "of" && t[k].lower != "with" && t[k].lower != "a" && t[k].lower != "an" &&
                        t[k].lower != "the" && t[k].lower != "its")
                        return false;
                }
                return false;
            };
            // (A craft's "3800 km radius" is that of its orbit.)
            // ("the ship parks in a circular orbit 2000 km above a planet of 3 Earth masses and
            // radius 9000 km": where the orbit is told by its height, a radius named alone is
            // the body's.)
            const bool radius_named = numbers[r].named.words.contains("radius") || numbers[r].named.words.contains("radiu") ||
                                      numbers[r].named.words.contains("diameter");
            const bool body_size =
                radius_named && !orbit_before() && !craft_word(owner_word) &&
                (!owner_word.empty() ? thing_class(owner_word) != "orbit"
                                     : std::ranges::any_of(numbers[r].named.words, [](const std::string& w) {
                                           return !thing_class(w).empty() && thing_class(w) != "orbit";
                                       }) || (height_told && !numbers[r].named.words.contains("orbit") &&
                                              !numbers[r].named.words.contains("orbital")));
            // "perigee height 300 km": a height over a surface is no distance from a centre either.
            // ("a satellite at 800 km altitude moving 7.45 km/s": the word right after the unit is
            // the value's, though the words after it read as the next value's name.)
            const std::size_t past_unit = numbers[r].token + 1 + (numbers[r].unit ? numbers[r].unit->tokens_used : 0);
            const bool height = numbers[r].named.words.contains("height") || numbers[r].named.words.contains("altitude") ||
                                (numbers[r].unit && past_unit < t.size() && t[past_unit].kind == token_word &&
                                 (t[past_unit].lower == "altitude" || t[past_unit].lower == "height"));
            const std::vector<std::string>& meaning = model_text_words(inputs[c]->meaning);
            const bool from_centre = std::ranges::any_of(meaning, [](const std::string& w) {
                return w == "orbit" || w == "centre" || w == "center";
            }) && std::ranges::none_of(meaning, [](const std::string& w) { return w == "height" || w == "altitude"; });
            if ((body_size || height) && from_centre) {
                if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) {
                    if (height && numbers[r].named.text.empty())
                        s.reading.doubts.push_back(t[numbers[r].token].text + " is stated as the " + t[past_unit].lower +
                                                   ", a height above the surface, which " + inputs[c]->symbol + " is not");
                    else if (height)
                        named_away[r].push_back(inputs[c]);
                    else
                        body_away[r] = owner_word.empty() ? std::string("body") : owner_word;
                }
                named_elsewhere[r] = true;
                continue;
            }
            // "a 200 km parking orbit" around the Earth: an orbit named by a length shorter than
            // the radius of the body it goes around is named by its height above the surface.
            if (from_centre && numbers[r].named.words.empty() && thing_class(owner_word) == "orbit" && numbers[r].unit &&
                unit_fits_kind(s.model, "length", numbers[r].unit->unit)) {
                const double metres = t[numbers[r].token].number * numbers[r].unit->unit.scale;
                if (auto body = centre_body(s); body && metres < body->second) {
                    if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c]) && !below_surface[r])
                        below_surface[r] = body->first;
                    named_elsewhere[r] = true;
                    continue;
                }
            }
            // "at pitch angle 30 deg": a speed not said to be across the field is not the speed
            // across it.
            if (std::ranges::any_of(model_text_words(inputs[c]->meaning), [](const std::string& w) { return w == "perpendicular"; }) &&
                std::ranges::any_of(t, [](const QuestionToken& w) { return w.kind == token_word && w.lower == "pitch"; }) &&
                !numbers[r].named.words.contains("perpendicular")) {
                if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) named_away[r].push_back(inputs[c]);
                named_elsewhere[r] = true;
                continue;
            }
            // "Its companion is 2 arcsec away": how far apart two things are is no angle or length
            // of one of them, only a separation or a distance.
            {
                const std::size_t past = numbers[r].token + 1 + (numbers[r].unit ? numbers[r].unit->tokens_used : 0);
                const std::vector<std::string>& meaning = model_text_words(inputs[c]->meaning);
                auto says = [&](std::string_view w) { return std::ranges::find(meaning, w) != meaning.end(); };
                if (numbers[r].unit && past < t.size() && word_in(t[past], {"away", "apart", "off"}) &&
                    numbers[r].relative_to.empty() && !says("separation") && !says("distance") && !says("apart") &&
                    !says("axis") && !says("orbit")) {
                    if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) {
                        const std::string doubt = t[numbers[r].token].text + " is stated as how far " + t[past].lower +
                                                  " two things are, which " + inputs[c]->symbol + " is not";
                        if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
                    }
                    named_elsewhere[r] = true;
                    continue;
                }
            }
            // "A planet orbits 0.05 au from a 0.9 Rsun star": a distance from another thing is no
            // body's own size.
            if (!numbers[r].relative_to.empty()) {
                const std::vector<std::string>& meaning = model_text_words(inputs[c]->meaning);
                auto says = [&](std::string_view w) { return std::ranges::find(meaning, w) != meaning.end(); };
                if ((says("radius") || says("diameter") || says("size")) && !says("orbit") && !says("distance") &&
                    !says("separation") && !says("axis") && !says("centre") && !says("center")) {
                    if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) relative_away[r].push_back(inputs[c]);
                    named_elsewhere[r] = true;
                    continue;
                }
            }
            // A distance from another thing of the question is no distance from us to anything.
            if (!numbers[r].relative_to.empty() && distance_to_thing(*inputs[c])) {
                if (fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) relative_away[r].push_back(inputs[c]);
                named_elsewhere[r] = true;
                continue;
            }
            if (named_in_note_only(numbers[r].name, input_words[c], *inputs[c], own_words[c])) {
                named_elsewhere[r] = true;
                continue;
            }
            if (!fits(s, numbers[r], t[numbers[r].token].number, *inputs[c])) continue;
            if (named_as_another(s, numbers[r], *inputs[c], name_words[c])) {
                named_elsewhere[r] = true;
                named_away[r].push_back(inputs[c]);
                continue;
            }
            WordSet species = value_species(numbers[r].named.words);
            if (species.empty()) species = clause_species(s, numbers[r].token, *inputs[c]);
            if (!species.empty())
                if (auto why = species_conflict(s, species, *inputs[c], t[numbers[r].token].text)) {
                    if (!species_away[r]) species_away[r] = std::move(why);
                    named_elsewhere[r] = true;
                    continue;
                }
            // "The field blorfed 6 nT", "parallax upper limit: 0.9 mas": a word of its tie that does
            // not state a value.
            if (std::optional<NumberRoleSpan> tie = tie_fault(s, numbers[r].token, *inputs[c])) {
                if (!tie_away[r]) tie_away[r] = std::move(*tie);
                tie_inputs[r].push_back(inputs[c]);
                named_elsewhere[r] = true;
                continue;
            }
            matrix[r][c] = context_score(numbers[r].context, input_words[c], idf);
            // A day or a year beside a month's name is that input's by the month, not by words.
            if (date_part(t, numbers[r])) matrix[r][c] = std::max(matrix[r][c], 2.0f);
            // "a 1.5 Rsun star": the thing it is stated of says as much as a word of the name.
            if (!numbers[r].named.owner.empty() && owner_agrees(numbers[r].named.owner, *inputs[c]))
                matrix[r][c] += 1.0f;
            fitting[r][c] = true;
        }
    // A value stated as an input's own name ("month 1, day 1") goes there before any likeness
    // of the words around it to another input, and not on an input whose name only mentions
    // that word ("day of the month").
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        if (numbers[r].named.words.empty()) continue;
        std::vector<bool> headed(inputs.size(), false);
        for (std::size_t c = 0; c < inputs.size(); ++c) {
            if (!fitting[r][c]) continue;
            const WordSet& named = name_for(numbers[r], *inputs[c]);
            if (!name_words[c]) name_words[c] = input_name_words(*inputs[c]);
            if (!name_names(named, *name_words[c])) continue;
            // "z 1.5": the input's own symbol, in any spelling, names it as its head word does.
            const std::string& written = numbers[r].named.text;
            headed[c] = named.contains(input_head_word(*inputs[c])) || written == inputs[c]->symbol ||
                        (!written.empty() && written.find(' ') == std::string::npos &&
                         input_spelled(s.procedure, written) == inputs[c]);
        }
        if (std::ranges::none_of(headed, [](bool b) { return b; })) continue;
        // The name decides even where the words around the value are another input's ("the
        // right ascension of object 1 is 0 deg, the declination ...").
        // and nowhere else: "the semi-major axis of star 2 ... is 0.75 m" is no value of
        // star 1's, whatever the words around it share with it.
        for (std::size_t c = 0; c < inputs.size(); ++c)
            matrix[r][c] = headed[c] ? std::max(matrix[r][c], 1.0f) + 2.0f : 0.0f;
    }

    // "diffraction limit 550 nm 2.4 m": values named by nothing and of no thing, each of which
    // may be either of the same inputs, are not told apart by the words around them.
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        auto bare = [&](std::size_t k) { return numbers[k].named.words.empty() && !owners[k] && !numbers[k].named.owner_at; };
        if (!bare(r)) continue;
        const auto fit_count = std::ranges::count(fitting[r], true);
        if (fit_count < 2) continue;
        // (Words around each that point at one input apiece do tell them apart: "a lens at 4 kpc
        // in front of a source at 8 kpc".)
        auto best = [&](std::size_t k) {
            std::size_t top = 0;
            float first = -1.0f, second = -1.0f;
            for (std::size_t c = 0; c < inputs.size(); ++c) {
                if (!fitting[k][c]) continue;
                if (matrix[k][c] > first) {
                    second = first;
                    first = matrix[k][c];
                    top = c;
                } else if (matrix[k][c] > second) {
                    second = matrix[k][c];
                }
            }
            return std::pair{top, first - second >= 1.5f};
        };
        for (std::size_t q = 0; q < numbers.size(); ++q) {
            if (q == r || !bare(q) || fitting[q] != fitting[r]) continue;
            const auto [top_r, clear_r] = best(r);
            const auto [top_q, clear_q] = best(q);
            if (clear_r && clear_q && top_r != top_q) continue;
            std::string which;
            std::size_t n = 0;
            for (std::size_t c = 0; c < inputs.size(); ++c)
                if (fitting[r][c]) which += (n++ == 0 ? "" : n == static_cast<std::size_t>(fit_count) ? " and " : ", ") + inputs[c]->symbol;
            const std::string doubt = "this reader cannot tell which of " + which + " " + t[numbers[std::min(r, q)].token].text +
                                      " and " + t[numbers[std::max(r, q)].token].text + " are";
            if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
            std::ranges::fill(matrix[r], 0.0f);
            std::ranges::fill(matrix[q], 0.0f);
            named_elsewhere[r] = named_elsewhere[q] = true;
        }
    }
    MarginAssignment a = assign_by_margin(matrix, 1.5f);

    // "Convert 3e17 m to parsecs", "What is 3e13 km in parsecs?": the figure a conversion converts is the
    // value of the one open input it fits.
    const std::optional<Conversion> conversion = conversion_asked(t);
    if (conversion)
        for (auto row = a.open_rows.begin(); row != a.open_rows.end();) {
            const StatedNumber& n = numbers[*row];
            std::size_t fitted = 0, column = 0;
            if (n.token > conversion->first && n.token < conversion->unit.first && n.unit)
                for (std::size_t c : a.open_columns)
                    if (fitting[*row][c]) {
                        ++fitted;
                        column = c;
                    }
            if (fitted != 1) {
                ++row;
                continue;
            }
            a.pairs.emplace_back(*row, column);
            a.open_columns.erase(std::ranges::find(a.open_columns, column));
            row = a.open_rows.erase(row);
        }

    // "a 3300 K star", "a 10 Msun black hole": a value named only by the thing it is of is
    // that thing's quantity of its unit's kind, where the capability has just one input the
    // value fits that is no other thing's.
    for (auto row = a.open_rows.begin(); row != a.open_rows.end();) {
        const StatedNumber& n = numbers[*row];
        const bool by_thing = !n.named.owner.empty() && thing_class(n.named.owner) != "orbit" && n.unit &&
                              !unit_dimensionless(n.unit->unit) &&
                              std::ranges::none_of(n.named.words, [&](const std::string& w) {
                                  return quantity_noun(s.model, w);
                              });
        std::size_t fitted = 0, column = 0;
        for (std::size_t c = 0; by_thing && c < inputs.size(); ++c)
            if (fitting[*row][c] && (surely[*row][c] || owner_fits_capability(owner_word_of(*row), s.procedure, *inputs[c]))) {
                ++fitted;
                column = c;
            }
        const auto open = std::ranges::find(a.open_columns, column);
        if (fitted != 1 || open == a.open_columns.end()) {
            ++row;
            continue;
        }
        a.pairs.emplace_back(*row, column);
        a.open_columns.erase(open);
        row = a.open_rows.erase(row);
    }

    // "What is its angular resolution at 550 nm?", "A telescope ... observes at 600 nm.": a value named by
    // nothing, said after "at", is the wavelength where the capability takes one that no other open value
    // fits: light is seen at a wavelength.
    for (auto row = a.open_rows.begin(); row != a.open_rows.end();) {
        const StatedNumber& n = numbers[*row];
        // (In the sentence that asks, after what it asks: "we see H-beta at 600 nm" is a line's. Or after an
        // instrument's verb of observing, active: "observes at 600 nm", "observing at 2.2 um"; not "is
        // observed at 700 nm", the wavelength a line is seen at.)
        const bool at = n.token > 0 && t[n.token - 1].kind == token_word && t[n.token - 1].lower == "at" &&
                        n.named.words.empty() && n.unit && !named_elsewhere[*row] &&
                        ((n.token >= s.asking.first && n.token < s.asking.second) ||
                         // (In a unit light is measured in, smaller than the metre: "observes at 2400 m" is
                         // where, not what.)
                         (observing_at(t, n.token - 1) && n.unit->unit.scale < 1.0));
        std::size_t fitted = 0, column = 0;
        for (std::size_t c : a.open_columns)
            if (at && fitting[*row][c] && std::ranges::any_of(model_text_words(inputs[c]->meaning), [](const std::string& w) {
                    return w == "wavelength";
                })) {
                ++fitted;
                column = c;
            }
        const bool shared = fitted == 1 && std::ranges::any_of(a.open_rows, [&](std::size_t other) {
            return other != *row && fitting[other][column];
        });
        if (fitted != 1 || shared) {
            ++row;
            continue;
        }
        a.pairs.emplace_back(*row, column);
        a.open_columns.erase(std::ranges::find(a.open_columns, column));
        row = a.open_rows.erase(row);
    }

    // "star measured at 12.46 mag": a value in the unit one open input is counted in, which no
    // other open value has, is that input's.
    for (auto row = a.open_rows.begin(); row != a.open_rows.end();) {
        const StatedNumber& n = numbers[*row];
        // (The unit as written after the number: "mag" is no unit of the engine's.)
        auto unit_of = [&](const StatedNumber& m) -> std::string {
            if (m.unit) return m.unit->unit_text;
            return m.token + 1 < t.size() && t[m.token + 1].kind == token_word ? t[m.token + 1].lower : std::string();
        };
        const std::string unit = unit_of(n);
        std::size_t fitted = 0, column = 0;
        for (std::size_t c : a.open_columns)
            if (!unit.empty() && n.named.words.empty() && fitting[*row][c] && inputs[c]->named_unit &&
                engine_detail::lower_text(inputs[c]->named_unit->text) == engine_detail::lower_text(unit)) {
                ++fitted;
                column = c;
            }
        const bool shared = fitted == 1 && std::ranges::any_of(a.open_rows, [&](std::size_t other) {
            return other != *row && fitting[other][column] && engine_detail::lower_text(unit_of(numbers[other])) == engine_detail::lower_text(unit);
        });
        if (fitted != 1 || shared) {
            ++row;
            continue;
        }
        a.pairs.emplace_back(*row, column);
        a.open_columns.erase(std::ranges::find(a.open_columns, column));
        row = a.open_rows.erase(row);
    }

    // "a star at 0.047 au", "a planet at 5.2 AU": where a thing is, where the capability takes
    // one distance of its unit that no other value takes, is that distance.
    for (auto row = a.open_rows.begin(); row != a.open_rows.end();) {
        const StatedNumber& n = numbers[*row];
        std::size_t fitted = 0, column = 0;
        // (Words after it that name no input are the story's: "a star at 4 kpc lenses ...".)
        const bool unnamed = n.named.words.empty() || (n.named.first > n.token && std::ranges::none_of(inputs, [&](const InputSpec* in) {
                                                          return name_names(n.named.words, input_name_words(*in));
                                                      }));
        const bool at = n.token >= 2 && t[n.token - 1].kind == token_word && t[n.token - 1].lower == "at" &&
                        s.things.instance_of(n.token - 2) && n.unit && unnamed &&
                        unit_fits_kind(s.model, "length", n.unit->unit);
        for (std::size_t c : a.open_columns)
            if (at && fitting[*row][c]) {
                ++fitted;
                column = c;
            }
        const bool distance = fitted == 1 && std::ranges::any_of(model_text_words(inputs[column]->meaning), [](const std::string& w) {
            return w == "distance" || w == "separation" || w == "semi" || w == "orbital";
        });
        const bool shared = std::ranges::any_of(a.open_rows, [&](std::size_t other) {
            return other != *row && fitted == 1 && fitting[other][column];
        });
        if (!distance || shared) {
            ++row;
            continue;
        }
        a.pairs.emplace_back(*row, column);
        a.open_columns.erase(std::ranges::find(a.open_columns, column));
        row = a.open_rows.erase(row);
    }

    // A lone number goes to the lone required input when nothing points elsewhere and
    // that input's meaning is generic ("number of values").
    std::optional<std::size_t> lone;
    if (a.open_rows.size() == 1) {
        std::vector<std::size_t> required;
        for (std::size_t c : a.open_columns)
            if (inputs[c]->required) required.push_back(c);
        if (required.size() == 1) {
            const std::size_t r = a.open_rows[0];
            const std::size_t c = required[0];
            const StatedNumber& n = numbers[r];
            const double x = t[n.token].number;
            bool ok = !named_elsewhere[r];
            for (float v : matrix[r])
                if (!(v == 0.0f)) ok = false;
            const InputSpec& input = *inputs[c];
            if (kind_dimensioned(pack, input.kind)) ok = false;
            if (n.unit && !unit_dimensionless(n.unit->unit)) ok = false;
            if (input.type == "integer" && !whole(x)) ok = false;
            if (ok && !generic_meaning(input)) ok = false;
            if (ok)
                for (const OutputSpec& o : s.procedure.outputs)
                    if (context_score(n.context, word_set_of(model_text_words(o.meaning)), idf) > 0.0f) {
                        ok = false;
                        break;
                    }
            if (ok) {
                lone = r;
                a.pairs.emplace_back(r, c);
                a.open_rows.clear();
            }
        }
    }

    // "eyepieces of 25 mm and 9 mm", "two stars of 0.9 and 1.2 Rsun", "at longitudes 17.9° E
    // and 18.0° E": values listed together that fit the same places, one of them placed and
    // the other not, are of several things; nothing says which of them the question means.
    for (std::size_t r = 0; r + 1 < numbers.size(); ++r) {
        const std::size_t q = r + 1;
        auto placed = [&](std::size_t k) {
            return std::ranges::find_if(a.pairs, [&](const auto& pair) { return pair.first == k; });
        };
        const auto placed_r = placed(r), placed_q = placed(q);
        if ((placed_r == a.pairs.end()) == (placed_q == a.pairs.end())) continue;
        {
            const std::size_t held = placed_r != a.pairs.end() ? r : q, other = held == r ? q : r;
            const std::size_t column = (placed_r != a.pairs.end() ? placed_r : placed_q)->second;
            const bool alike = numbers[held].unit && numbers[other].unit &&
                               numbers[held].unit->unit.dim == numbers[other].unit->unit.dim;
            if (!fitting[other][column] && !alike) continue;
        }
        std::size_t k = numbers[r].token + 1 + (numbers[r].unit ? numbers[r].unit->tokens_used : 0);
        bool listed = k < numbers[q].token, joined = false;
        for (; listed && k < numbers[q].token; ++k) {
            const QuestionToken& between = t[k];
            const bool compass = between.kind == token_word && between.text.size() == 1 &&
                                 std::string_view("NSEW").find(between.text[0]) != std::string_view::npos;
            if (between.kind == token_word && (between.lower == "and" || between.lower == "or"))
                joined = true;
            // ("a 10 mm and a 25 mm eyepiece": each with its article.)
            else if (between.kind == token_word && (between.lower == "a" || between.lower == "an") && joined)
                continue;
            else if (!(between.kind == token_symbol && between.text == ",") && !compass)
                listed = false;
        }
        if (!listed || !joined) continue;
        const auto pair = placed_r != a.pairs.end() ? placed_r : placed_q;
        const std::string doubt = "this reader cannot tell which of " + t[numbers[r].token].text + " and " +
                                  t[numbers[q].token].text + " the question means for " + inputs[pair->second]->symbol;
        if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
        a.open_rows.push_back(pair->first);
        a.open_columns.push_back(pair->second);
        named_elsewhere[pair->first] = true;
        a.pairs.erase(pair);
    }

    // "Sirius has a parallax of 379 mas and Procyon 285 mas", "the standard star is at zenith
    // angle 30°, our target at 55°": where another value of the same kind that may be the same
    // input's is left unplaced, the one placed is no surer of its place; the form holds neither.
    // (A value stated of the very thing the input is of, "a 1 Rsun star" for the stellar
    // radius, is sure of its place.)
    for (auto pair = a.pairs.begin(); pair != a.pairs.end();) {
        const auto [held, column] = *pair;
        auto owned = [&](std::size_t r) {
            const std::string owner = owner_word_of(r);
            return surely[r][column] || (!owner.empty() && owner_agrees(owner, *inputs[column]));
        };
        // (Unless the other is stated of such a thing too: "Binoculars are 50 mm, ..., and my
        // telescope 254 mm".)
        // (A value stated by the input's own symbol is sure of its place: "Rs 1.3 Rsun; companion
        // star 0.6 Rsun".)
        const bool held_by_symbol = numbers[held].named.text == inputs[column]->symbol;
        const auto rival = std::ranges::find_if(a.open_rows, [&](std::size_t other) {
            // (Of another thing than the held one's: "Rs 1.3 Rsun; companion star 0.6 Rsun".)
            if (held_by_symbol && owners[other] && (!owners[held] || *owners[other] != *owners[held])) return false;
            // (Nor where the other is named by the input's own symbol: "Rs 1.3 Rsun; companion star 0.6 Rsun".)
            const bool symbol_named = numbers[other].named.text == inputs[column]->symbol;
            return other != held && fitting[other][column] && numbers[held].unit && numbers[other].unit &&
                   numbers[held].unit->unit.dim == numbers[other].unit->unit.dim &&
                   (!owned(held) || owned(other) || symbol_named);
        });
        if (rival == a.open_rows.end()) {
            ++pair;
            continue;
        }
        const std::size_t first = std::min(held, *rival), second = std::max(held, *rival);
        const std::string doubt = "this reader cannot tell which of " + t[numbers[first].token].text + " and " +
                                  t[numbers[second].token].text + " the question means for " + inputs[column]->symbol;
        if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
        a.open_rows.push_back(held);
        a.open_columns.push_back(column);
        named_elsewhere[held] = true;
        pair = a.pairs.erase(pair);
    }

    // "My 200 mm scope and the club's 100 mm: Rayleigh limit of the 100 mm?": what the question
    // asks names a thing by a value said before; which thing each value of that kind is, this
    // reader does not read.
    {
        const auto [ask_start, ask_end] = s.asking;
        for (std::size_t k = ask_start; k < ask_end && k < t.size(); ++k) {
            if (t[k].kind != token_number || k >= s.units.after.size() || !s.units.after[k]) continue;
            // (After "of the" or "the", as a thing is named: "the 100 mm".)
            if (k == 0 || t[k - 1].kind != token_word || t[k - 1].lower != "the") continue;
            const auto said = std::ranges::find_if(numbers, [&](const StatedNumber& n) {
                return n.token < k && n.unit && t[n.token].text == t[k].text && n.unit->unit_text == s.units.after[k]->unit_text;
            });
            if (said == numbers.end()) continue;
            for (auto pair = a.pairs.begin(); pair != a.pairs.end();) {
                const std::size_t held = pair->first;
                if (!numbers[held].unit || numbers[held].unit->unit.dim != s.units.after[k]->unit.dim) {
                    ++pair;
                    continue;
                }
                s.reading.doubts.push_back("the question names a thing by its value " + t[k].text +
                                           ", which this reader does not read as the thing it asks about");
                a.open_rows.push_back(held);
                a.open_columns.push_back(pair->second);
                named_elsewhere[held] = true;
                pair = a.pairs.erase(pair);
            }
        }
    }

    std::vector<WordSet> output_words;
    for (const OutputSpec& o : s.procedure.outputs) output_words.push_back(output_word_set(o));
    std::optional<WordSet> asked_words;

    for (const auto& [r, c] : a.pairs) {
        const StatedNumber& n = numbers[r];
        const InputSpec& input = *inputs[c];
        const QuestionToken& tok = t[n.token];
        // "JD 2451545.0": the input's own symbol written right before the number says
        // whose value it is, whatever words of a result stand before it.
        const bool symbol_before = n.token > 0 && t[n.token - 1].kind == 0 &&
                                   t[n.token - 1].lower == engine_detail::lower_text(input.symbol) &&
                                   !symbol_of_another_case(s.index, t[n.token - 1].text, input);
        // The words of the asked phrase name what is asked, not the value ("What is the
        // gyrofrequency of an electron in a 1 gauss field?", "What is the magnitude
        // difference for a flux ratio of 10^4?"), so only the others tell which quantity the
        // value is stated as. A value stated as a result is not this input's, not even in the
        // form the reading opens (a lone number is placed only when no result's meaning is
        // among its words).
        bool result = false;
        // A value stated as the input's own name ("Hubble constant 70 km/s/Mpc") is the
        // input's, whatever result shares a word of that name.
        const bool named_so = !n.named.words.empty() && name_words[c] && name_names(name_for(n, input), *name_words[c]);
        // "a 1 Rsun star" for the stellar radius: the thing it is stated of says whose it is.
        const bool owned = !n.named.owner.empty() && owner_agrees(owner_word_of(r), input);
        // (The figure a conversion converts: the unit it is converted to names the result, not it.)
        const bool converted = conversion && n.token > conversion->first && n.token < conversion->unit.first;
        if (!symbol_before && !named_so && !owned && !converted) {
            if (!asked_words) asked_words = asked_phrase_words(s);
            std::vector<WeightedWord> said;
            for (const WeightedWord& w : n.context)
                if (!asked_words->contains(w.word)) said.push_back(w);
            const float said_own = context_score(said, input_words[c], idf);
            for (std::size_t o = 0; o < output_words.size() && !result; ++o)
                result = context_score(said, output_words[o], idf) > said_own;
        }
        if (result) {
            s.reading.doubts.push_back("this reader reads the words before " + tok.text + " as a result's, not " +
                                       input.symbol + "'s");
            if (r != lone) {
                ++s.reading.unread;
                continue;
            }
        }
        InputValue value = InputValue::floating(0.0);
        if (auto unit = input_unit_after(pack, input, t, s.units, n.token)) {
            check_direction(s, input, *unit);
            value = InputValue::text(stated_number_text(s, input, n.token, &*unit));
            for (std::size_t k = 1; k <= unit->tokens_used && n.token + k < t.size(); ++k) s.unit_words[n.token + k] = true;
        } else {
            const double x = stated_number(s, input, n.token);
            if (n.percent && engine_detail::lower_text(input.meaning).find("percent") == std::string::npos)
                value = InputValue::floating(x / 100.0);
            else if (input.type == "integer")
                value = InputValue::integer(saturating_int(x));
            else if (std::isfinite(x))
                value = InputValue::floating(x);
            else  // a number past the doubles keeps its text, so that the refusal quotes it as written
                value = InputValue::text(std::signbit(x) && !tok.text.starts_with('-') ? "-" + tok.text : tok.text);
        }
        s.place(input.symbol, std::move(value));
        // The name it is stated as after it is no word of the asked result ("the speed right
        // after the departure burn from a 7000 km circular orbit").
        for (std::size_t k = n.named.after_first; k < n.named.after_end && k < s.value_names.size(); ++k)
            s.value_names[k] = true;
        // ("parallax 5 mas": the name said before a value names what is given; a question that
        // asks of nothing else asks the capability's own result.)
        if (!n.named.text.empty() && n.named.last < n.token) {
            for (std::size_t k = n.named.first; k <= n.named.last && k < s.given_names.size(); ++k) s.given_names[k] = true;
        } else {
            const WordSet own = input_name_words(input);
            for (std::size_t k = n.token; k > 0 && t[k - 1].kind == token_word &&
                                          own.contains(normalize_word(without_apostrophes(t[k - 1].lower)));
                 --k)
                s.given_names[k - 1] = true;
        }
        // "obs 21.2 cm": a symbol written right before the value is its name, no asked word.
        if (n.named.first == n.named.last && n.named.last + 1 == n.token && n.named.first < s.value_names.size() &&
            !n.named.text.empty() && n.named.text.find(' ') == std::string::npos)
            s.value_names[n.named.first] = true;
        if (!n.named.words.empty() && name_words[c] && name_names(name_for(n, input), *name_words[c]))
            s.named_inputs.emplace_back(input.symbol, name_for(n, input));
    }
    // "go to z = 0.5 and 1.0": a value left over that is listed right after one stated by its
    // symbol may be that input's as well; nothing says which the question means.
    for (std::size_t r : a.open_rows) {
        std::size_t k = numbers[r].token;
        if (k < 2 || t[k - 1].kind != token_word || (t[k - 1].lower != "and" && t[k - 1].lower != "or")) continue;
        std::size_t j = k - 1;
        while (j > 0 && (s.units.inside[j - 1] || (j - 1 < s.unit_words.size() && s.unit_words[j - 1]))) --j;
        if (j < 3 || t[j - 1].kind != token_number || !s.used[j - 1] || t[j - 2].text != "=") continue;
        const std::string& symbol = t[j - 3].text;
        const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == symbol; });
        if (held == s.placed.end()) continue;
        s.reading.doubts.push_back("this reader cannot tell which of " + t[j - 1].text + " and " + t[k].text +
                                   " the question means for " + symbol);
        s.placed.erase(held);
    }
    // "B = 6 nT and n = 5 cm^-3. Near Mercury the field is 30 nT": a value left over that is
    // named as an input a statement already gave another value leaves that input unsure.
    for (std::size_t r : a.open_rows) {
        // (Not a value set aside as another thing's or place's.)
        if (numbers[r].named.words.empty() || !numbers[r].unit || named_elsewhere[r] || !things_away[r].empty() ||
            !owned_away[r].empty() || other_away[r])
            continue;
        for (const InputSpec& in : s.procedure.inputs) {
            const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == in.symbol; });
            if (held == s.placed.end() || !name_names(numbers[r].named.words, input_name_words(in)) ||
                !fits(s, numbers[r], t[numbers[r].token].number, in))
                continue;
            s.reading.doubts.push_back(t[numbers[r].token].text + " is stated as the '" + numbers[r].named.text +
                                       "' beside another value of " + in.symbol +
                                       ", and this reader cannot tell which of the two the question means");
            s.placed.erase(held);
            s.reading.withheld.push_back(in.symbol);
            break;
        }
    }
    // "Three galaxies: z = 0.1, 0.5 and 2.0": values listed after the one a statement gives an
    // input leave it unsure which the question means.
    for (std::size_t r : a.open_rows) {
        std::size_t k = numbers[r].token;
        while (k >= 2 && (t[k - 1].text == "," || word_in(t[k - 1], {"and", "or"})) && t[k - 2].kind == token_number) k -= 2;
        if (k == numbers[r].token || k < 2 || t[k - 1].text != "=") continue;
        const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == t[k - 2].text; });
        if (held == s.placed.end()) continue;
        s.reading.doubts.push_back(held->first + " is given several values (" + t[k].text + " and more), and this reader "
                                   "cannot tell which the question means");
        s.reading.withheld.push_back(held->first);
        s.placed.erase(held);
    }
    s.reading.unread += static_cast<std::uint32_t>(a.open_rows.size());
    for (std::size_t r : a.open_rows) {
        if (tie_away[r] && std::ranges::none_of(fitting[r], [](bool b) { return b; })) {
            // (A value taken back or of another case, where the question states the value itself
            // beside it: "used to be 4 mas; now the parallax is 5 mas".)
            if (set_aside_beside_values(s, tie_inputs[r], *tie_away[r])) {
                s.reading.accounted.emplace_back(numbers[r].token, role_kind(*tie_away[r]));
                --s.reading.unread;
                continue;
            }
            say_unheld(s, numbers[r].token, tie_inputs[r], std::move(*tie_away[r]));
            continue;
        }
        // "a 1.1 RJ planet": a short word written as a unit right after a bare number, where an
        // input of a dimension waits for a value, is a unit this reader does not read.
        if (!numbers[r].unit && !numbers[r].percent && numbers[r].token + 1 < t.size()) {
            const QuestionToken& after = t[numbers[r].token + 1];
            // ("RJ", "MJ": capitals, not a name such as "Peg" of "51 Peg" or a month.)
            const bool unit_like = after.kind == token_word && after.spaced && count_chars(after.text) <= 4 &&
                                   count_chars(after.text) >= 2 &&
                                   std::ranges::all_of(after.text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }) &&
                                   !month_name(after) && after.text != "UT" && after.text != "UTC" &&
                                   // ("80\nSCT,280": the name of a table's next row.)
                                   !(numbers[r].token + 2 < t.size() && t[numbers[r].token + 2].text == ",") &&
                                   !is_stop_word(after.lower) && thing_class(normalize_word(after.lower)).empty() &&
                                   !input_spelled(s.procedure, after.text) && !output_spelled(s.procedure, after.text);
            const bool waiting = std::ranges::any_of(inputs, [&](const InputSpec* in) {
                return kind_dimensioned(s.model, in->kind) && std::ranges::none_of(s.placed, [&](const auto& held) { return held.first == in->symbol; });
            });
            const bool said = std::ranges::any_of(s.reading.doubts, [&](const std::string& d) {
                return d.find("is written in '" + after.text + "'") != std::string::npos;
            });
            if (unit_like && waiting && !said) {
                s.reading.doubts.push_back(t[numbers[r].token].text + " is written in '" + after.text +
                                           "', a unit this reader does not read");
                continue;
            }
        }
        if (date_part(t, numbers[r]) && !local_zone(t).empty()) {
            s.reading.doubts.push_back(t[numbers[r].token].text + " is of a date in " + local_zone(t) +
                                       ", which this reader does not turn into universal time");
            continue;
        }
        if (body_away[r] && named_away[r].empty()) {
            s.reading.doubts.push_back(t[numbers[r].token].text + " is the " + owner_written(*body_away[r]) +
                                       "'s own size, not the radius of an orbit around it");
            continue;
        }
        if (below_surface[r]) {
            s.reading.doubts.push_back(t[numbers[r].token].text + " is shorter than the radius of " + *below_surface[r] +
                                       ", so the orbit is named by its height above the surface, not by its radius");
            continue;
        }
        if (!relative_away[r].empty()) {
            std::string inputs_named;
            for (std::size_t k = 0; k < relative_away[r].size(); ++k)
                inputs_named += (k == 0 ? "" : k + 1 == relative_away[r].size() ? " or " : ", ") +
                                relative_away[r][k]->symbol;
            s.reading.doubts.push_back(t[numbers[r].token].text + " is stated as a distance from the " +
                                       owner_written(numbers[r].relative_to) + ", which " + inputs_named +
                                       (relative_away[r].size() > 1 ? " are" : " is") + " not");
            continue;
        }
        if (other_away[r]) {
            if (std::ranges::find(s.reading.doubts, *other_away[r]) == s.reading.doubts.end())
                s.reading.doubts.push_back(*other_away[r]);
            continue;
        }
        if (named_away[r].empty() && owned_away[r].empty() && species_away[r]) {
            s.reading.doubts.push_back(*species_away[r]);
            continue;
        }
        if (named_away[r].empty() && owned_away[r].empty() && !things_away[r].empty()) {
            const std::string doubt = owner_doubt(s, things_away[r][0].second, t[numbers[r].token].text, owners[r], *things_away[r][0].first);
            // Surely another thing's than the asked one, it is no value the answer lacks.
            if (std::ranges::all_of(things_away[r],
                                    [&](const auto& away) {
                                        return away.second.fit == OwnerFit::another_thing && s.things.asked &&
                                               away.second.thing == *s.things.asked;
                                    }) &&
                owners[r] && s.things.instance_of(*owners[r])) {
                --s.reading.unread;
                s.asides.push_back(doubt);
                s.reading.accounted.emplace_back(numbers[r].token, "another thing's value");
            } else {
                s.reading.doubts.push_back(doubt);
            }
            continue;
        }
        if (named_away[r].empty() && !owned_away[r].empty()) {
            std::string inputs_named;
            for (std::size_t k = 0; k < owned_away[r].size(); ++k)
                inputs_named += (k == 0 ? "" : k + 1 == owned_away[r].size() ? " or " : ", ") + owned_away[r][k]->symbol;
            std::string owner_word = owner_word_of(r);
            // "Earth radius 6378 km": the thing its name says it is of.
            if (owner_word.empty())
                for (const std::string& w : numbers[r].named.words)
                    if (!thing_class(w).empty()) owner_word = w;
            s.reading.doubts.push_back(t[numbers[r].token].text + " is stated of the " + owner_written(owner_word) +
                                       ", which " + inputs_named + (owned_away[r].size() > 1 ? " are" : " is") +
                                       " not a quantity of");
            continue;
        }
        if (named_away[r].empty() && std::ranges::none_of(fitting[r], [](bool b) { return b; }) &&
            bare_optics_length(s, numbers[r], owner_word_of(r))) {
            s.reading.doubts.push_back(t[numbers[r].token].text + " is stated of the " + owner_written(numbers[r].named.owner) +
                                       " by its length alone, which may be its aperture or its focal length");
            continue;
        }
        if (named_away[r].empty()) continue;
        std::string inputs_named;
        for (std::size_t k = 0; k < named_away[r].size(); ++k)
            inputs_named += (k == 0 ? "" : k + 1 == named_away[r].size() ? " or " : ", ") + named_away[r][k]->symbol;
        // "20 degrees above the horizon": the words as written, and the quantity they say.
        const StatedName& named = numbers[r].named;
        // "rp 1.5 rearth" for Rp: a symbol in another case is the model's symbol of another
        // quantity, which this reader says, not that the words are no Rp.
        const auto cased = std::ranges::find_if(named_away[r], [&](const InputSpec* in) {
            return named.text != in->symbol && engine_detail::lower_text(named.text) == engine_detail::lower_text(in->symbol);
        });
        if (named.written.empty() && cased != named_away[r].end()) {
            s.reading.doubts.push_back(t[numbers[r].token].text + " is written after '" + named.text +
                                       "', which this model writes for another quantity than " + (*cased)->symbol);
            continue;
        }
        // The question states the value as the name only where words join them ("the
        // declination is 30 deg", "T_e = 2e6 K", "a distance of 5 pc"); words that merely stand
        // beside it ("abs mag 8.2", "1000mm focal") are this reader's reading of them.
        const std::size_t at = numbers[r].token;
        bool joined = false;
        if (named.last < at)
            for (std::size_t k = named.last + 1; k < at; ++k)
                joined = joined || t[k].text == "=" || t[k].text == ":" ||
                         (t[k].kind == token_word && (t[k].lower == "of" || t[k].lower == "is" || t[k].lower == "was" ||
                                                      t[k].lower == "are" || t[k].lower == "equals" || t[k].lower == "equal"));
        // (A name written right beside the value names it too, except the first words of a
        // query, which may be what it asks, and a short word after the value, which may be a
        // unit or a mark of the next.)
        const bool after = named.first > at;
        const bool unsure = !joined && (named.first == 0 || (after && (count_chars(named.text) <= 3 || parse_unit(named.text))));
        const std::string value = t[at].text;
        // ("parallax 3.7 mas distance": words after the value that end the question may be what
        // it asks.)
        const bool closing = after && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(std::min(named.last + 1, t.size())), t.end(),
                                                  [](const QuestionToken& w) { return w.kind == token_symbol; });
        std::string doubt;
        // (Only words that stand in the question are quoted; and words beside the value name it
        // only where they end in a quantity's noun: "a magnitude 5 star", "12 deg altitude", not
        // "a 0.9 Rjup planet transits", "an eccentric 100-day orbit", "star B +5".)
        auto names_quantity = [&](const std::string& text) {
            const std::vector<QuestionToken> words = tokenize_question(text);
            return !words.empty() && words.back().kind == token_word &&
                   quantity_noun(s.model, normalize_word(without_apostrophes(words.back().lower)));
        };
        const bool standing = std::ranges::all_of(tokenize_question(named.text), [&](const QuestionToken& w) {
            return w.kind != token_word || std::ranges::any_of(t, [&](const QuestionToken& q) { return q.lower == w.lower; });
        });
        // ("star B is 2 Lsun", "Hubble is 13.2 m long": a thing's name is whose the value is, not
        // what it is.)
        auto names_thing = [&](const std::string& text) {
            const std::vector<QuestionToken> words = tokenize_question(text);
            if (words.empty() || words.front().kind != token_word) return false;
            const std::string first = normalize_word(without_apostrophes(words.front().lower));
            const bool proper = words.front().text[0] >= 'A' && words.front().text[0] <= 'Z' &&
                                !quantity_noun(s.model, first) && words.front().text.find('_') == std::string::npos &&
                                count_chars(words.front().text) > 2 &&
                                std::ranges::any_of(words.front().text.substr(1), [](char c) { return c >= 'a' && c <= 'z'; });
            return thing_word(first) || !thing_class(first).empty() || proper;
        };
        if (!named.written.empty())
            doubt = value + " is stated '" + named.written + "', which is the " + named.text + ", not " + inputs_named;
        else if (!standing)
            doubt = "this reader reads the words beside " + value + " as the name of another quantity than " + inputs_named;
        else if (!unsure && !closing && (names_quantity(named.text) || (joined && !names_thing(named.text))))
            doubt = value + " is stated as the '" + named.text + "', which is not " + inputs_named;
        else
            doubt = "this reader reads '" + named.text + "' beside " + value + " as its name, which is not " + inputs_named;
        s.reading.doubts.push_back(std::move(doubt));
    }
}

}  // namespace vel

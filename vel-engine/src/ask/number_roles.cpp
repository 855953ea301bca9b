// What each stated number is, decided once for a question before any reading places a value:
// the value of a quantity, or a bound ("at most 5 mas"), a range ("2-3 mas"), alternatives
// ("0.1, or maybe 0.2"), a rate ("10 nT per second"), a change ("increases by 4 nT"), a
// comparison ("3 deg higher than yesterday"), an uncertainty ("to within 1e15 m^-3"), a total or
// an average of several things ("a total mass of 2.5 Msun"), another thing's value ("unlike the
// Sun (5772 K)"), a value the question rejects ("turned out to be wrong") or the scale of a unit
// ("in units of 10^20 m^-3") and what is counted in it. Every reading asks this one place; a
// number that is no value is placed on no input, and the reading says what it is.
#include "ask/ask.hpp"

#include "engine/engine_private.hpp"
#include "json/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace vel {
namespace {

inline bool symbol_is(const QuestionToken& t, std::string_view s) {
    return t.kind == token_symbol && t.text.size() == s.size() && std::string_view(t.text) == s;
}

inline bool clause_mark(const QuestionToken& t) {
    if (t.kind != token_symbol || t.text.size() != 1) return false;
    const char c = t.text[0];
    return c == '.' || c == ';' || c == '?' || c == '!';
}

// ---- the words ------------------------------------------------------------------------------

// Forms of a verb from its stem: "increase" gives increase, increases, increased, increasing;
// "drop" drops, dropped, dropping.
bool verb_form_of(std::string_view w, std::string_view stem) {
    if (w == stem) return true;
    const bool e = stem.ends_with('e');
    const std::string_view bare = e ? stem.substr(0, stem.size() - 1) : stem;
    if (bare.empty() || !w.starts_with(bare)) return false;
    const std::string_view rest = w.substr(bare.size());
    if (rest == "es" || rest == "ed" || rest == "ing") return true;
    if (e) return false;
    if (rest == "s") return true;
    // (A last consonant said twice: "dropped", "dimming".)
    return rest.size() >= 3 && rest[0] == bare.back() && (rest.substr(1) == "ed" || rest.substr(1) == "ing");
}

// Verbs that say a quantity went up or down ("increases", "was raised", "fades", "drifts").
constexpr std::string_view change_stems[] = {
    "increase", "decrease", "rise", "fall", "drop", "grow", "shrink", "lengthen", "shorten", "fade", "brighten",
    "dim", "drift", "shift", "move", "climb", "sink", "jump", "change", "vary", "raise", "lower", "reduce",
    "boost", "heat", "cool", "warm", "expand", "contract", "compress", "decline", "decay", "weaken", "strengthen",
    "swell", "deepen", "widen", "narrow", "thicken", "thin", "slow", "speed", "accelerate", "decelerate",
    "diminish", "augment", "climb", "plunge", "plummet", "soar", "surge", "dip", "slip", "slide", "creep",
    "bump", "up", "ramp", "step", "tick", "inch", "edge", "go", "come", "recede", "advance", "precess", "spin",
    "dip", "sag", "fluctuate", "oscillate", "swing", "alter", "adjust", "modify", "correct", "revise"};
constexpr std::string_view change_irregular[] = {"rose",  "risen", "fell",  "fallen", "grew",  "grown", "shrank",
                                                 "shrunk", "sank",  "sunk",  "went",   "gone",  "came",  "dimmed",
                                                 "dimming", "slowed", "sped",  "spun",   "cut",   "cuts",  "dipped",
                                                 "dipping", "slipped", "stepped", "bumped", "upped", "edged", "inched"};

bool change_verb_lower(std::string_view w) {
    // (Asked of many words of every question, and each answer takes a pass over every stem: kept
    // per thread, and bounded.)
    thread_local std::unordered_map<std::string, bool, TextHash, std::equal_to<>> seen;
    if (const auto it = seen.find(w); it != seen.end()) return it->second;
    const bool out = [&] {
        for (std::string_view s : change_irregular)
            if (w == s) return true;
        for (std::string_view s : change_stems)
            if (verb_form_of(w, s)) return true;
        return false;
    }();
    if (seen.size() >= 4096) seen.clear();
    seen.emplace(std::string(w), out);
    return out;
}

// Verbs that say a quantity went up or down and nothing else: said right before a number
// ("the field rises 4 nT", "fell 3 mag") the number is by how much.
bool plain_change_verb(std::string_view w) {
    // (Not "rising 30 deg", "climbing 12 degrees": the rising of a star, the climb of a craft.)
    static constexpr std::string_view stems[] = {"increase", "decrease", "fall", "drop", "grow", "shrink",
                                                 "lengthen", "shorten",  "fade",  "brighten", "dim", "drift",
                                                 "jump", "decline", "plunge", "plummet", "soar",
                                                 "surge", "weaken", "strengthen", "swell"};
    static constexpr std::string_view irregular[] = {"fell", "fallen", "grew", "grown", "shrank",
                                                     "shrunk", "dimmed"};
    for (std::string_view s : irregular)
        if (w == s) return true;
    for (std::string_view s : stems)
        if (verb_form_of(w, s)) return true;
    return false;
}

// Gaining or losing so much ("gains 2 Msun", "lost 0.1 Msun", "accretes another 0.2 Msun").
bool gain_verb(std::string_view w) {
    // (Inflected only: "gains 2 Msun", "lost 0.1 Msun"; "gain" and "add" are nouns as often.)
    static constexpr std::string_view stems[] = {"gain", "lose", "accrete", "add", "acquire", "absorb", "eject"};
    if (w == "lost" || w == "sheds" || w == "losing") return true;
    for (std::string_view s : stems)
        if (w != s && verb_form_of(w, s)) return true;
    return false;
}

// Nouns of a change ("an increase of", "a drop of", "a temperature change of").
bool change_noun(std::string_view w) {
    static constexpr std::string_view words[] = {
        "increase", "increases", "decrease", "decreases", "rise", "rises", "drop", "drops", "fall", "falls",
        "change", "changes", "shift", "shifts", "jump", "jumps", "gain", "gains", "loss", "losses", "growth",
        "decline", "reduction", "boost", "increment", "decrement", "drift", "dip", "surge", "delta", "deficit",
        "difference", "differences", "variation", "brightening", "dimming", "fading",
        "cooling", "heating", "contraction", "expansion"};
    return listed(w, words);
}

// Words that say a value is an uncertainty ("an uncertainty of", "σ =", "error bar").
constexpr std::string_view uncertainty_words[] = {
    "uncertainty", "uncertainties", "uncertain", "error", "errors", "err", "deviation", "stdev", "stddev",
    "precision", "accuracy", "accurate", "tolerance", "scatter", "sigma", "unc", "errorbar", "errorbars",
    "imprecision", "inaccuracy", "σ", "dev"};
bool uncertainty_word(const QuestionToken& t) {
    if (t.kind != token_word) return false;
    const std::string_view w = t.lower;
    if (listed(w, uncertainty_words)) return true;
    // "σ_p", "sigma_T", "σB", "err_p", "1σ".
    return w.starts_with("\u03c3") || w.starts_with("sigma_") || w.starts_with("err_") || w.starts_with("unc_");
}

// A word that says a value was wrong ("turned out to be wrong", "is outdated", "a typo").
constexpr std::string_view rejecting_words[] = {
        "wrong", "incorrect", "erroneous", "false", "bogus", "mistaken", "invalid", "spurious", "typo", "mistake",
        "outdated", "obsolete", "retracted", "superseded", "discarded", "withdrawn", "discredited", "misprint",
        "misprinted", "mistyped", "unreliable", "untrue", "debunked", "refuted", "disproven", "disproved",
        "misidentification", "misidentified", "misreading", "misread", "miscalculated", "miscalculation", "misquoted",
        "misreported", "misrecorded", "mismeasured", "mismeasurement", "blunder", "garbage", "nonsense", "wrongly",
        "mixup", "mix-up", "glitch", "artefact", "artifact", "untrustworthy", "disputed", "disputes", "dispute", "contested",
        "contests", "contest", "contentious", "controversial", "dubious", "questionable",
        "incorrectly", "mistakenly", "erroneously", "falsely"};
bool rejecting_word(std::string_view w) { return listed(w, rejecting_words); }

// Adverbs that say a value was given wrongly ("wrongly lists ... as 4 mas").
constexpr std::string_view rejecting_adverbs[] = {"wrongly", "incorrectly", "mistakenly", "erroneously", "falsely",
                                                 "wrong", "incorrect", "erroneous", "bogus", "mistaken", "outdated",
                                                 "obsolete", "retracted", "superseded", "discredited", "misprinted",
                                                 "mistyped", "spurious", "typo", "misquoted", "misreported",
                                                 "misidentified", "misread", "miscalculated", "misrecorded",
                                                 "mismeasured", "bad", "faulty", "flawed", "corrupt", "corrupted"};
bool rejecting_adverb(std::string_view w) { return listed(w, rejecting_adverbs); }

// Words that open a clause about another thing than the one asked ("unlike the Sun (5772 K)").
constexpr std::string_view contrast_words[] = {"unlike", "compared", "comparison", "versus", "vs", "whereas", "contrast", "opposed"};
bool contrast_word(const QuestionToken& t) { return t.kind == token_word && listed(t.lower, contrast_words); }

// Words of a total or an average ("total", "combined", "mean", "add up to").
constexpr std::string_view total_words[] = {
    "total", "sum", "combined", "joint", "aggregate", "collective", "cumulative", "summed", "together",
    "altogether", "integrated", "mean", "average", "averaged", "median", "typical", "peak", "p2p",
    "peak-to-peak", "add", "adds", "added", "adding", "sums", "amount", "amounts", "amounting",
    "totals", "totalling", "totaling", "totalled", "totaled", "between", "in", "jointly"};

// A contrast at token w: "unlike", "versus", "whereas", and "compared with", "in comparison to",
// "in contrast to", "as opposed to" ("a comparison star" is no contrast).
bool contrast_at(Tokens t, std::size_t w) {
    if (w >= t.size() || !contrast_word(t[w])) return false;
    if (word_in(t[w], {"compared", "comparison", "contrast", "opposed"}))
        return w + 1 < t.size() && word_in(t[w + 1], {"with", "to", "against"});
    return true;
}

// Words that say a number is of several things at once.
bool several_word(std::string_view w) {
    static constexpr std::string_view words[] = {"both",  "two",    "three", "four",    "five",  "several", "all",
                                                 "each",  "their",  "they",  "them",    "pair",  "binary",  "system",
                                                 "systems", "together", "combined", "members", "components", "twins",
                                                 "cluster", "group", "either", "trio", "triple", "population"};
    return listed(w, words);
}

}  // namespace

bool out_of_date_at(Tokens t, std::size_t k) {
    return k + 2 < t.size() && t[k].kind == token_word && t[k].lower == "out" && word_in(t[k + 1], {"of"}) &&
           word_in(t[k + 2], {"date"});
}

bool month_word(const QuestionToken& t) {
    return word_in(t, {"january", "february", "march", "april", "may", "june", "july", "august", "september",
                       "october", "november", "december"}) &&
           t.text[0] >= 'A' && t.text[0] <= 'Z';
}

namespace {

// The Sun and the bodies of its family, whose values a question may give to compare with:
// "jupiter radius 71492 km", "Earth's field is 50000 nT".
bool reference_body(std::string_view w) {
    static constexpr std::string_view words[] = {"sun", "earth", "moon", "mercury", "venus", "mars", "jupiter", "saturn",
                                                 "uranus", "neptune", "pluto"};
    return listed(w, words);
}

// A kind of thing named after a body of the Sun's family: "sub-Neptune", "super-Earth",
// "mini-neptune", "hot-jupiter".
bool body_kind(std::string_view w) {
    const std::size_t dash = w.rfind('-');
    return dash != std::string_view::npos && dash > 0 && reference_body(w.substr(dash + 1));
}

// "x100", "×1e20": a times sign and the number after it, written as one word.
bool times_number(std::string_view w) {
    if (w.starts_with("\u00d7")) w.remove_prefix(2);
    else if (w.starts_with('x')) w.remove_prefix(1);
    else return false;
    return !w.empty() && w[0] >= '0' && w[0] <= '9' &&
           std::ranges::all_of(w, [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == '^' || c == '-' || c == '+'; });
}

// The places of space and plasma a value may be said of ("the solar wind", "the corona").
bool place_word_of_sky(std::string_view w) {
    static constexpr std::string_view words[] = {
        "wind", "corona", "chromosphere", "photosphere", "ionosphere", "magnetosphere", "magnetosheath",
        "magnetopause", "nebula", "cloud", "disk", "disc", "halo", "bulge", "core", "envelope", "atmosphere",
        "plasma", "tokamak", "sunspot", "flare", "loop", "jet", "shock", "lab", "laboratory", "discharge",
        "region", "cluster", "galaxy", "quasar", "telescope", "scope", "eye", "camera", "detector", "instrument",
        "target", "reference", "standard", "comparison", "model", "sample", "epoch", "night", "site", "observatory"};
    return listed(w, words);
}

bool time_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "s", "sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes", "h", "hr", "hrs", "hour",
        "hours", "d", "day", "days", "night", "nights", "week", "weeks", "month", "months", "yr", "yrs", "year",
        "years", "decade", "decades", "century", "centuries", "millennium", "millennia", "kyr", "myr", "gyr",
        "orbit", "orbits", "rotation", "rotations", "revolution", "revolutions", "cycle", "cycles", "pulse",
        "pulses", "transit", "transits", "period", "periods", "exposure", "exposures", "step", "steps", "epoch"};
    return listed(w, words);
}

// A comparative that says how one value stands to another, or "more"/"less".
bool comparing_word(const QuestionToken& t) {
    return comparative_word(t) || word_in(t, {"fewer", "greater", "bigger", "earlier", "later", "sooner", "deeper",
                                              "shallower", "wider", "taller", "lower", "hotter", "cooler", "brighter"});
}

// A dimension some input of the model takes, as its kind (one with a dimension) or as the unit
// it is counted in; `inverse`: also its reciprocal ("per cm^3" of a density).
bool dimension_taken(const Model& model, Dimension dim, bool inverse = false) {
    if (inverse)
        for (Exponent& d : dim) d.num = -d.num;
    if (std::ranges::none_of(dim, [](const Exponent& x) { return x.num != 0; })) return false;
    const Pack& pack = model;
    for (const Procedure& p : model.procedures)
        for (const InputSpec& in : p.inputs) {
            if (in.named_unit && in.named_unit->unit && in.named_unit->unit->dim == dim) return true;
            auto kind = pack.kinds.find(in.kind);
            if (kind != pack.kinds.end() && kind->second.dim == dim) return true;
        }
    return false;
}

Dimension over(const Dimension& a, const Dimension& b) {
    Dimension dim{};
    for (std::size_t d = 0; d < dimension_count; ++d) {
        std::int64_t num = a[d].num * b[d].den - b[d].num * a[d].den, den = a[d].den * b[d].den;
        const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
        dim[d] = num == 0 ? Exponent{} : Exponent{num, den};
    }
    return dim;
}

// The unit written after "per" at token x: "second", "cm^3", "cubic centimetre", "cc", "mole",
// "m3"; its tokens' end and the engine's spelling of it.
struct PerUnit {
    Unit unit;
    std::size_t end = 0;
    std::string text;
};
std::optional<PerUnit> per_unit_at(Tokens t, std::size_t x) {
    if (x >= t.size() || t[x].kind != token_word) return std::nullopt;
    auto parsed = [](const std::string& text) -> std::optional<Unit> {
        if (auto unit = parse_unit(text)) return *unit;
        return std::nullopt;
    };
    const bool cubic = word_in(t[x], {"cubic"}), square = word_in(t[x], {"square", "sq"});
    if ((cubic || square) && x + 1 < t.size() && t[x + 1].kind == token_word) {
        std::string base;
        if (auto words = unit_symbol_in_words(t, x + 1); words && words->first == 1) base = std::string(words->second);
        else if (parsed(t[x + 1].text)) base = t[x + 1].text;
        if (!base.empty())
            if (auto unit = parsed(base + (cubic ? "^3" : "^2"))) return PerUnit{*unit, x + 2, base + (cubic ? "^3" : "^2")};
        return std::nullopt;
    }
    if (word_in(t[x], {"cc", "ccm"}))
        if (auto unit = parsed("cm^3")) return PerUnit{*unit, x + 1, "cm^3"};
    if (word_in(t[x], {"mole", "moles", "mol"}))
        if (auto unit = parsed("mol")) return PerUnit{*unit, x + 1, "mol"};
    if (auto words = unit_symbol_in_words(t, x))
        if (auto unit = parsed(std::string(words->second))) return PerUnit{*unit, x + words->first, std::string(words->second)};
    // "per cm^3", "per km", "per Mpc", "per m3": a unit written as the engine writes it.
    std::optional<PerUnit> best;
    std::string text;
    for (std::size_t j = x; j < t.size() && j < x + 4; ++j) {
        if (j > x && t[j].spaced) break;
        if (t[j].kind == token_list) break;
        text += t[j].text;
        if (auto unit = parsed(text)) {
            best = PerUnit{*unit, j + 1, text};
        } else if (text.size() >= 2 && (text.back() == '2' || text.back() == '3') && text[text.size() - 2] >= 'a' &&
                   text[text.size() - 2] <= 'z') {
            // ("per cm3": a power written without its caret.)
            const std::string powered = text.substr(0, text.size() - 1) + "^" + text.back();
            if (auto unit = parsed(powered)) best = PerUnit{*unit, j + 1, powered};
        }
    }
    return best;
}

}  // namespace

bool contrasting_word(const QuestionToken& t) { return contrast_word(t); }

bool no_value_role_word(const QuestionToken& t) {
    if (t.kind != token_word) return false;
    const std::string w = without_apostrophes(t.lower);
    // (Asked of every word of every question: one look-up where the word is in no list.)
    static const WordSet words = [] {
        WordSet out;
        for (std::string_view x : no_value_word_lists()) insert_word(out, std::string(x));
        return out;
    }();
    // (Without apostrophes the word is the same where it has none.)
    if (!words.contains(w) && (w.size() == t.lower.size() || !words.contains(t.lower)) && !w.starts_with("\u03c3") &&
        !w.starts_with("sigma_") && !w.starts_with("err_") && !w.starts_with("unc_"))
        return false;
    return uncertainty_word(t) || rejecting_word(w) || rejecting_adverb(w) || contrast_word(t) || no_value_word(w);
}

std::vector<std::string_view> no_value_word_lists() {
    std::vector<std::string_view> out;
    for (auto list : {std::span<const std::string_view>(uncertainty_words), std::span<const std::string_view>(rejecting_words),
                      std::span<const std::string_view>(rejecting_adverbs), std::span<const std::string_view>(contrast_words),
                      bound_word_list(), rejecting_verb_list(),
                      other_case_word_list()})
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

bool change_verb_word(const QuestionToken& t) { return t.kind == token_word && change_verb_lower(t.lower); }

bool rejects_value(const QuestionToken& t) { return t.kind == token_word && rejecting_word(without_apostrophes(t.lower)); }

std::optional<NumberRole> word_role(const QuestionToken& t) {
    if (t.kind != token_word) return std::nullopt;
    const std::string w = without_apostrophes(t.lower);
    if (uncertainty_word(t)) return NumberRole::uncertainty;
    if (rejecting_word(w) || rejecting_adverb(w)) return NumberRole::rejected;
    if (change_verb_lower(w) || change_noun(w) || gain_verb(w)) return NumberRole::change;
    if (const std::optional<NumberRole> role = aggregate_role(w)) return role;
    if (contrast_word(t)) return NumberRole::other_thing;
    return std::nullopt;
}

std::optional<NumberRole> aggregate_role(std::string_view w) {
    if (listed(w, {"total", "sum", "combined", "joint", "aggregate", "collective", "cumulative", "summed", "together",
                   "altogether", "integrated", "totals", "totalling", "totaling", "totalled", "totaled"}))
        return NumberRole::total;
    if (listed(w, {"mean", "average", "averaged", "median", "typical"})) return NumberRole::average;
    return std::nullopt;
}

void drop_rejected_values(std::vector<QuestionToken>& t, const Model& model) {
    // (Most questions say none of it: their units are not read for this.)
    // ("not 5", "(not 210 K)", "rather than 5", "instead of 0.3": a number right after the words;
    // "but the correct period is 40 yr".)
    bool said = false;
    for (std::size_t k = 1; k < t.size() && !said; ++k)
        said = (t[k].kind == token_number &&
                (word_in(t[k - 1], {"not"}) || (k >= 2 && word_in(t[k - 2], {"not", "rather", "instead"})))) ||
               (word_in(t[k], {"correct", "actual", "right", "real", "corrected", "true", "published", "final", "revised",
                               "updated", "latest", "refined"}) &&
                word_in(t[k - 1], {"the"}));
    if (!said) return;
    const QuestionUnits units = question_units(t);
    auto number = [&](std::size_t k) { return k < t.size() && t[k].kind == token_number && !units.inside[k]; };
    auto end_of = [&](std::size_t k) { return k + 1 + (units.after[k] ? units.after[k]->tokens_used : 0); };
    // Two numbers of one kind: the same dimension, or the second without a unit of its own.
    auto alike = [&](std::size_t a, std::size_t b) {
        if (units.after[a] && units.after[b]) return units.after[a]->unit.dim == units.after[b]->unit.dim;
        return true;
    };
    auto drop = [&](std::size_t from, std::size_t to) {
        const std::uint8_t spaced = t[from].spaced;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to));
        if (from < t.size()) t[from].spaced = spaced ? spaced : 1;
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!number(k)) continue;
        const std::size_t e = end_of(k);
        // "not 5 but 8", "was not +18.5° but +21.0°": the one rejected for the other.
        if (k > 0 && word_in(t[k - 1], {"not"}) && e < t.size() && word_in(t[e], {"but"}) && number(e + 1) && alike(k, e + 1) &&
            !(k > 1 && word_in(t[k - 2], {"if", "whether"}))) {
            // ("not 10 but 12 Msun (typo in my notes)": the words in brackets after say why the first
            // was wrong, and go with it.)
            const std::size_t after = end_of(e + 1);
            if (after + 1 < t.size() && t[after].kind == token_symbol && t[after].text == "(" &&
                (rejects_value(t[after + 1]) || (after + 2 < t.size() && rejects_value(t[after + 2])))) {
                std::size_t close = after;
                while (close < t.size() && t[close].text != ")" && close < after + 10) ++close;
                if (close < t.size() && t[close].text == ")") drop(after, close + 1);
            }
            drop(k - 1, e + 1);
            return drop_rejected_values(t, model);
        }
        // "215 K (not 210 K)", "135 pc, not 120 pc", "51.5, not 52": the second rejected for the first.
        std::size_t n = e;
        const bool open = n < t.size() && t[n].kind == token_symbol && t[n].text == "(";
        const bool comma = n < t.size() && t[n].kind == token_symbol && t[n].text == ",";
        if ((open || comma) && n + 2 < t.size() && word_in(t[n + 1], {"not"}) && number(n + 2) && alike(k, n + 2)) {
            std::size_t to = end_of(n + 2);
            if (open) {
                if (to >= t.size() || t[to].text != ")") continue;
                ++to;
            }
            drop(n, to);
            return drop_rejected_values(t, model);
        }
        // "8 rather than 5", "0.8 Msun instead of 0.3".
        if (n + 2 < t.size() && ((word_in(t[n], {"rather"}) && word_in(t[n + 1], {"than"})) ||
                                 (word_in(t[n], {"instead"}) && word_in(t[n + 1], {"of"}))) &&
            number(n + 2) && alike(k, n + 2)) {
            drop(n, end_of(n + 2));
            return drop_rejected_values(t, model);
        }
    }
    // "The sheet says P = 30 yr, but the correct period is 40 yr", "The preprint had z = 0.8; the
    // published redshift is 0.85": the value corrected, the nearest before of the corrected one's
    // kind, for the one after.
    auto mark = [&](std::size_t x) {
        return t[x].kind == token_symbol && t[x].text.size() == 1 && std::string_view(".;?!").find(t[x].text[0]) != std::string_view::npos;
    };
    for (std::size_t k = 1; k + 2 < t.size(); ++k) {
        if (!word_in(t[k], {"correct", "actual", "right", "real", "corrected", "true", "published", "final", "revised",
                            "updated", "latest", "refined"}) ||
            !word_in(t[k - 1], {"the"}) || word_in(t[k + 1], {"ascension", "anomaly"}))
            continue;
        // After "but" ("..., but the correct period is"), or opening a sentence of its own.
        std::size_t but = k >= 3 && t[k - 2].kind == token_symbol && t[k - 2].text == "," ? k - 3 : k >= 2 ? k - 2 : 0;
        const bool opens = k == 1 || mark(k - 2);
        if (!opens && !word_in(t[but], {"but", "however"})) continue;
        if (opens) but = k - 1;
        std::size_t v = k + 1;
        while (v < t.size() && v < k + 9 && !number(v) && !mark(v)) ++v;
        if (v >= t.size() || !number(v)) continue;
        // Of one kind: alike units, or, without units, named alike ("z = 0.8" and "the published redshift").
        auto named_alike = [&](std::size_t j) {
            std::vector<std::string> words;
            for (std::size_t x = k + 1; x < v; ++x)
                if (t[x].kind == token_word && !is_stop_word(t[x].lower)) words.push_back(normalize_word(t[x].lower));
            for (std::size_t x = j; x-- > 0 && j - x <= 4;) {
                if (t[x].kind != token_word && !(t[x].kind == token_symbol && t[x].text == "=")) break;
                if (t[x].kind != token_word) continue;
                if (std::ranges::find(words, normalize_word(t[x].lower)) != words.end()) return true;
                if (x + 1 < t.size() && t[x + 1].kind == token_symbol && t[x + 1].text == "=")
                    for (const Procedure& p : model.procedures)
                        for (const InputSpec& in : p.inputs)
                            if (in.symbol == t[x].text)
                                for (const std::string& w : model_text_words(in.meaning))
                                    if (std::ranges::find(words, w) != words.end()) return true;
            }
            return false;
        };
        for (std::size_t j = but; j-- > 0;) {
            if (!number(j)) continue;
            const bool alike_units = units.after[j] && units.after[v] && units.after[j]->unit.dim == units.after[v]->unit.dim;
            if (!alike_units && !(!units.after[j] && !units.after[v] && named_alike(j))) continue;
            // The words that said it go with it ("the sheet says the distance is 1 m, but"), up to
            // the values said before it.
            std::size_t from = j;
            while (from > 0 && (t[from - 1].kind == token_word || (t[from - 1].kind == token_symbol && t[from - 1].text == "=")))
                --from;
            bool between = false;
            for (std::size_t x = end_of(j); x < but; ++x) between = between || t[x].kind == token_number || t[x].kind == token_list;
            // (A sentence of its own ends at its mark, which stays.) One correction is read: the
            // words left would read as one again.
            drop(from, between ? end_of(j) : opens ? but - 1 : but + 1);
            return;
        }
    }
}

void read_units_per(std::vector<QuestionToken>& t, const Model& model) {
    // (Only where such a word follows a number closely.)
    bool said = false;
    for (std::size_t k = 0; k < t.size() && !said; ++k)
        if (t[k].kind == token_number)
            for (std::size_t j = k + 1; j < t.size() && j < k + 5 && !said;) said = word_in(t[j++], {"per", "a", "an", "each", "every"});
    if (!said) return;
    const QuestionUnits units = question_units(t);
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != token_number || units.inside[k] || !units.after[k] || unit_dimensionless(units.after[k]->unit)) continue;
        const Unit& own = units.after[k]->unit;
        const std::size_t e = k + 1 + units.after[k]->tokens_used;
        if (e + 1 >= t.size() || t[e].kind != token_word) continue;
        // "7.5 km per second", "1361 W per m^2", "70 km/s per Mpc": a unit of a quantity the model
        // takes, written with "per"; "300 km a second": a speed.
        const bool per = word_in(t[e], {"per"});
        const bool each = word_in(t[e], {"a", "an", "each", "every"});
        if (!per && !each) continue;
        const std::optional<PerUnit> unit = per_unit_at(Tokens(t), e + 1);
        if (!unit) continue;
        const Dimension dim = over(own.dim, unit->unit.dim);
        const bool length_per_time = own.dim[dim_length] == Exponent{1, 1} &&
                                     std::ranges::count_if(own.dim, [](const Exponent& x) { return x.num != 0; }) == 1 &&
                                     unit->unit.dim[dim_time] == Exponent{1, 1} &&
                                     std::ranges::count_if(unit->unit.dim, [](const Exponent& x) { return x.num != 0; }) == 1;
        if ((each && !length_per_time) || !dimension_taken(model, dim)) continue;
        // (A message still quotes the words as written: "7.5 km per second".)
        QuestionToken slash = t[e];
        slash.kind = token_symbol;
        slash.text = slash.lower = "/";
        slash.spaced = 0;
        slash.written = " " + t[e].text + " ";
        QuestionToken symbol = t[e + 1];
        symbol.kind = token_word;
        symbol.text = unit->text;
        symbol.lower = engine_detail::lower_text(unit->text);
        symbol.spaced = 0;
        symbol.written.clear();
        for (std::size_t j = e + 1; j < unit->end; ++j) symbol.written += (j > e + 1 && t[j].spaced ? " " : "") + t[j].text;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(e), t.begin() + static_cast<std::ptrdiff_t>(unit->end));
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(e), {slash, symbol});
        return read_units_per(t, model);
    }
}

const NumberRoleSpan* NumberRoles::at(std::size_t k) const {
    if (k >= of.size() || of[k].role == NumberRole::value) return nullptr;
    return &of[k];
}

namespace {

struct RoleReader {
    const Model& model;
    Tokens t;
    const QuestionUnits& u;
    NumberRoles roles;
    std::optional<std::vector<std::string>> per_phrases{};  // "per airmass" of the model's inputs
    std::optional<std::vector<std::string>> asked_head{};   // the words the question asks for (asked_phrase), read when needed
    std::pair<std::size_t, std::size_t> ask{0, 0};          // the asking sentence, read once
    std::optional<bool> whole{};                             // asks_whole, read once
    std::optional<std::size_t> asked_limit{};                // a word of a limit in the asking sentence, read once
    std::vector<std::int8_t> several_in{};                   // per sentence start: several things named (-1 unread)
    std::vector<std::size_t> sentence_first{}, sentence_end{}, clause_first{};

    std::size_t size() const { return t.size(); }
    bool word(std::size_t k) const { return k < t.size() && t[k].kind == token_word; }
    bool is(std::size_t k, std::initializer_list<std::string_view> words) const { return k < t.size() && word_in(t[k], words); }
    bool number(std::size_t k) const {
        return k < t.size() && t[k].kind == token_number && !u.inside[k] && !t[k].in_words && !t[k].doubted;
    }

    // One past the value's unit: a unit the engine reads, a "%", a unit known only by its name
    // ("6 mag"), or a unit in words ("solar masses").
    std::size_t value_end(std::size_t k) const {
        std::size_t e = k + 1;
        if (u.after[k]) return e + u.after[k]->tokens_used;
        if (e < t.size() && t[e].text == "%") return e + 1;
        if (is(e, {"mag", "mags", "magnitude", "magnitudes", "dex", "percent"})) return e + 1;
        if (word(e))
            if (auto words = unit_in_words(t, e)) return e + words->first;
        // (Read through the point written on it, where the rules are asked so: see `read`.)
        if (k == through_point) return e + 1;
        return e;
    }
    // "5. per decade", "5. or more", "0.3. to 0.5": a point written on a number with no unit,
    // with the sentence going on in small letters, may be the number's own ("5." as 5.0) or the
    // end of its sentence ("z is 0.5. what is v?"). Where no rule finds a role for the number
    // read the first way, the rules read it through the point.
    std::size_t through_point = SIZE_MAX;
    bool point_goes_on(std::size_t k) const {
        return k + 2 < t.size() && !u.after[k] && symbol_is(t[k + 1], ".") && !t[k + 1].spaced && t[k + 2].spaced &&
               word(k + 2) && t[k + 2].text == t[k + 2].lower && value_end(k) == k + 1;
    }
    // The first token of the value: its sign, where one is written apart ("- 5", "minus 5").
    std::size_t value_start(std::size_t k) const {
        if (k > 0 && t[k - 1].kind == token_symbol && (t[k - 1].text == "-" || t[k - 1].text == "+") && !t[k].spaced &&
            (k < 2 || t[k - 2].kind != token_number))
            return k - 1;
        if (k > 0 && is(k - 1, {"minus", "negative", "plus"})) return k - 1;
        return k;
    }
    // The unit of the value, as far as the engine reads one.
    const Unit* unit_of(std::size_t k) const { return u.after[k] ? &u.after[k]->unit : nullptr; }

    void set(std::size_t k, NumberRole role, std::size_t first, std::size_t end, std::string trigger = {},
             std::string about = {}, std::optional<std::size_t> group = std::nullopt) {
        NumberRoleSpan& span = roles.of[k];
        span.role = role;
        span.first = first;
        span.end = std::min(end, t.size());
        span.trigger = std::move(trigger);
        span.about = std::move(about);
        span.group = group.value_or(k);
        roles.any = true;
        for (std::size_t j = first; j < span.end; ++j) roles.words[j] = true;
    }

    // The sentence of token k: (first, end).
    std::pair<std::size_t, std::size_t> sentence(std::size_t k) const {
        if (k >= t.size()) return {t.size(), t.size()};
        return {sentence_first[k], sentence_end[k]};
    }
    // The clause of token k: its sentence cut at commas and colons.
    std::size_t clause_start(std::size_t k) const { return k < t.size() ? clause_first[k] : t.size(); }
    // Where each token's sentence and clause start and its sentence ends, read once.
    void read_sentences() {
        sentence_first.assign(t.size(), 0);
        sentence_end.assign(t.size(), t.size());
        clause_first.assign(t.size(), 0);
        for (std::size_t k = 1; k < t.size(); ++k) {
            const QuestionToken& before = t[k - 1];
            const bool mark = clause_mark(before);
            sentence_first[k] = mark ? k : sentence_first[k - 1];
            clause_first[k] = mark || symbol_is(before, ",") || symbol_is(before, ":") ? k : clause_first[k - 1];
        }
        for (std::size_t k = t.size(); k-- > 0;)
            sentence_end[k] = clause_mark(t[k]) ? k : k + 1 < t.size() ? sentence_end[k + 1] : t.size();
    }

    // A question asked yes or no ("Is it more than 100 pc away?"): the sentence of k opens with
    // a verb and ends in "?".
    bool yes_no_sentence(std::size_t k) const {
        const auto [first, end] = sentence(k);
        if (end >= t.size() || t[end].text != "?") return false;
        return is(first, {"is", "are", "was", "were", "does", "do", "did", "will", "would", "can", "could", "should",
                          "has", "have", "had", "isn't", "aren't"});
    }

    // A number of a name or a label ("Apollo 17", "HD 189733", "run 2", "star 1"): no value at all.
    bool name_number(std::size_t k) const {
        // ("H-1", "Kepler-22": the number of a name joined to it by a hyphen.)
        if (k >= 2 && symbol_is(t[k - 1], "-") && !t[k - 1].spaced && !t[k].spaced && word(k - 2)) return true;
        // ("minimum 2", "maximum 1": the numbers of the minima and maxima of a light curve.)
        if (k > 0 && is(k - 1, {"minimum", "maximum", "min", "max"}) && !u.after[k] && value_end(k) == k + 1 &&
            t[k].text.size() <= 2 && std::ranges::all_of(t[k].text, [](char c) { return c >= '0' && c <= '9'; }) &&
            (k + 1 >= t.size() || t[k + 1].kind == token_word || symbol_is(t[k + 1], "?") || symbol_is(t[k + 1], ":")))
            return true;
        // ("in our 2019 data", "since 1995": a year.)
        if (!u.after[k] && t[k].text.size() == 4 && std::ranges::all_of(t[k].text, [](char c) { return c >= '0' && c <= '9'; }) &&
            t[k].number >= 1000 && t[k].number < 3000 && k > 0 &&
            (is(k - 1, {"in", "since", "from", "until", "till", "by", "our", "year", "circa", "before", "after"}) ||
             month_word(t[k - 1])))
            return true;
        if (u.after[k] || k == 0 || !word(k - 1) || (k + 1 < t.size() && symbol_is(t[k + 1], "="))) return false;
        const std::string& before = t[k - 1].text;
        const std::string lower = normalize_word(without_apostrophes(t[k - 1].lower));
        if (thing_word(lower) || case_word(lower) ||
            is(k - 1, {"run", "sample", "row", "line", "model", "region", "set", "test", "trial", "problem", "question",
                       "part", "page", "fig", "figure", "table", "step", "no", "number", "target", "field", "source",
                       "plasma", "case", "site", "station", "tokamak", "shot", "probe", "pair", "option", "leg", "segment",
                       "exercise", "night", "epoch", "star", "planet", "object", "system", "component", "member"}))
            return std::ranges::all_of(t[k].text, [](char c) { return c >= '0' && c <= '9'; }) &&
                   (t[k].text.size() <= 3 || !t[k].spaced);
        // A catalogue's or a mission's name: a capitalised word that does not open its sentence.
        const bool capital = before.size() >= 2 && before[0] >= 'A' && before[0] <= 'Z';
        const bool opens = k == 1 || clause_mark(t[k - 2]);
        const bool all_capitals = std::ranges::count_if(before, [](char c) { return c >= 'A' && c <= 'Z'; }) >= 2;
        return capital && (!opens || all_capitals) && std::isfinite(t[k].number) && t[k].number == std::trunc(t[k].number) &&
               !t[k].text.starts_with('-') && !t[k].text.starts_with('+');
    }
    // One past "1-sigma", "3σ", "2 sigma" after the number k; 0 where it is no level of an uncertainty.
    std::size_t sigma_level(std::size_t k) const {
        if (u.after[k] || t[k].text.size() > 2) return 0;
        std::size_t n = k + 1;
        if (n < t.size() && symbol_is(t[n], "-") && !t[n].spaced) ++n;
        if (n < t.size() && word(n) && (is(n, {"sigma", "sig", "\u03c3"}) || t[n].lower.starts_with("\u03c3"))) return n + 1;
        return 0;
    }
    // A part of a time of day ("17:00", "09:30 UT").
    bool clock_part(std::size_t k) const {
        return (k + 2 < t.size() && symbol_is(t[k + 1], ":") && !t[k + 1].spaced && t[k + 2].kind == token_number && !t[k + 2].spaced) ||
               (k >= 2 && symbol_is(t[k - 1], ":") && !t[k].spaced && !t[k - 1].spaced && t[k - 2].kind == token_number);
    }
    // A whole number that counts the things named after it ("over 3 nights", "2 spectra").
    bool counts_things(std::size_t k) const {
        if (u.after[k] || k + 1 >= t.size() || !word(k + 1)) return false;
        if (is(k + 1, {"mag", "mags", "magnitude", "magnitudes", "dex", "percent", "per", "each", "every", "and", "or",
                       "but", "to", "times", "sigma"}))
            return false;
        if (is_stop_word(t[k + 1].lower) || is_clause_word(t[k + 1].lower) || unit_in_words(t, k + 1)) return false;
        return std::isfinite(t[k].number) && t[k].number == std::trunc(t[k].number) && t[k].number >= 0;
    }

    // ---- each role ----------------------------------------------------------------------------

    bool read_scale(std::size_t k) {
        // "in units of 10^20 m^-3", "in 10^6 K units".
        const std::size_t b = value_start(k);
        // "n [10^18 m^-3] = 4", "| B [x1e-9 T] | 4 |", "B [x1e-9 T]   4": a header's unit in brackets,
        // with the scale its values are counted in.
        if (b >= 1 && !u.after[k]) {
            std::size_t h = b - 1;
            if (h >= 1 && (symbol_is(t[h], ":") || symbol_is(t[h], "=") || (symbol_is(t[h], ";") && t[h].written == "|"))) --h;
            else if (!t[b].spaced) h = t.size();
            if (h < t.size() && t[h].kind == token_list)
                if (const std::optional<std::string> header = header_unit(t, h); header && !header->empty()) {
                    const std::size_t first = h > 0 && word(h - 1) ? h - 1 : h;
                    set(h, NumberRole::scale, first, h + 1);
                    set(k, NumberRole::scaled, first, value_end(k), {}, *header, h);
                    return true;
                }
        }
        if (b >= 2 && is(b - 1, {"of"}) && is(b - 2, {"units", "unit"})) {
            std::size_t first = b - 2;
            if (first > 0 && is(first - 1, {"in"})) --first;
            set(k, NumberRole::scale, first, value_end(k));
            return true;
        }
        const std::size_t e = value_end(k);
        if (b >= 1 && is(b - 1, {"in"}) && is(e, {"units", "unit"})) {
            set(k, NumberRole::scale, b - 1, e + 1);
            return true;
        }
        // "the luminosity column is in 10^26 W", "values are given in 1e20 m^-3": a bare power of ten
        // that values are said in.
        if (b >= 2 && is(b - 1, {"in"}) && u.after[k] && (t[k].text.starts_with("10^") || t[k].text.starts_with("1e")) &&
            is(b - 2, {"is", "are", "was", "were", "given", "quoted", "listed", "expressed", "written", "tabulated"})) {
            set(k, NumberRole::scale, b - 1, e);
            return true;
        }
        // "L/10^4 Lsun = 3.2": a quantity in the scale's units, as a table's header writes it.
        if (b >= 2 && symbol_is(t[b - 1], "/") && word(b - 2) && u.after[k] && !t[b - 1].spaced == !t[b].spaced) {
            const std::size_t eq = e;
            if (eq + 1 < t.size() && symbol_is(t[eq], "=") && number(eq + 1) && !u.after[eq + 1]) {
                std::string scale;
                for (std::size_t j = k; j < eq; ++j) scale += (j > k && t[j].spaced ? " " : "") + written_text(t[j]);
                set(k, NumberRole::scale, b - 2, eq);
                set(eq + 1, NumberRole::scaled, b - 2, value_end(eq + 1), {}, scale, k);
                return true;
            }
            // ("#   L / Lsun   T / 10^3 K": a column's header, its cells on the lines below.)
            if (eq >= t.size() || clause_mark(t[eq]) || (word(eq) && !is_stop_word(t[eq].lower)) ||
                (symbol_is(t[eq], ";") && t[eq].written.empty())) {
                set(k, NumberRole::scale, b - 2, eq);
                return true;
            }
        }
        // "Electron density (10^18 m^-3): 4", "n [1e18 m^-3] = 4": a table's header that writes the
        // scale its values are counted in, in brackets after the name.
        // ("| T_eff (10^3 K) | 6.1 |": a cell of a pasted table, the bar read as a stop, counts so too;
        // and a header's scale with no value beside it is none either.)
        // ("n / (10^3 m^-3)", "density (in 1e3 m^-3)", "L (x 10^27 W)": the same header, said so.)
        std::size_t open = b;
        while (open > 0 && open + 2 > b && (is(open - 1, {"in", "x"}) || symbol_is(t[open - 1], "\u00d7") || symbol_is(t[open - 1], "*")))
            --open;
        const bool header_scale = open >= 2 && (symbol_is(t[open - 1], "(") || symbol_is(t[open - 1], "[")) &&
                                  (word(open - 2) || (symbol_is(t[open - 2], "/") && open >= 3 && word(open - 3))) && u.after[k] &&
                                  (t[k].text.starts_with("10^") || t[k].text.starts_with("1e") || t[k].text.starts_with("1E")) &&
                                  e < t.size() && (symbol_is(t[e], ")") || symbol_is(t[e], "]"));
        // ("Rp (in 1e3 m)   0.001": a fixed-width row's cell right after it.)
        const std::size_t cell = e + 1 < t.size() && number(e + 1) && t[e + 1].spaced ? e + 1 : e + 2;
        if (header_scale && cell < t.size() &&
            (cell == e + 1 || symbol_is(t[e + 1], ":") || symbol_is(t[e + 1], "=") ||
             (symbol_is(t[e + 1], ";") && t[e + 1].written == "|")) &&
            number(cell) && !u.after[cell]) {
            std::string scale;
            for (std::size_t j = k; j < e; ++j) scale += (j > k && t[j].spaced ? " " : "") + written_text(t[j]);
            set(k, NumberRole::scale, open - 1, e + 1);
            set(cell, NumberRole::scaled, open - 2, value_end(cell), {}, scale, k);
            return true;
        }
        if (header_scale && (e + 1 >= t.size() || !number(e + 1))) {
            set(k, NumberRole::scale, open - 1, e + 1);
            return true;
        }
        // "0.68 (x100 km/s/Mpc)", "2.5 (×10^12 m^-3)": a value counted in the scale after it.
        if (e + 1 < t.size() && symbol_is(t[e], "(") && !u.after[k] && value_end(k) == k + 1) {
            std::size_t x = e + 1;
            std::string scale;
            if (word(x) && times_number(t[x].lower)) {
                scale = t[x].text.substr(t[x].text.starts_with("\u00d7") ? 2 : 1);
                ++x;
            } else if ((is(x, {"x"}) || symbol_is(t[x], "\u00d7") || symbol_is(t[x], "*")) && x + 1 < t.size() &&
                       t[x + 1].kind == token_number) {
                scale = t[x + 1].text;
                x += 2;
            } else {
                return false;
            }
            std::size_t end = x;
            while (end < t.size() && end < x + 8 && !symbol_is(t[end], ")") && !clause_mark(t[end])) {
                scale += (t[end].spaced ? " " : "") + t[end].text;
                ++end;
            }
            if (end >= t.size() || !symbol_is(t[end], ")")) return false;
            set(k, NumberRole::scaled, k, end + 1, {}, scale);
            return true;
        }
        return false;
    }

    // The words before the number that say it is an uncertainty, or none.
    std::optional<std::size_t> uncertainty_before(std::size_t b) const {
        if (b == 0) return std::nullopt;
        std::size_t j = b - 1;
        // "±0.3 mas", "+/- 2 nT", "plus or minus 2".
        if (symbol_is(t[j], "\u00b1")) return j;
        if (j >= 2 && symbol_is(t[j], "-") && symbol_is(t[j - 1], "/") && symbol_is(t[j - 2], "+")) return j - 2;
        if (j >= 1 && symbol_is(t[j], "-") && symbol_is(t[j - 1], "+") && !t[j].spaced) return j - 1;
        if (j >= 2 && is(j, {"minus"}) && is(j - 1, {"or"}) && is(j - 2, {"plus"})) return j - 2;
        // "give or take 2 nT".
        if (j >= 2 && is(j, {"take"}) && is(j - 1, {"or"}) && is(j - 2, {"give"})) return j - 2;
        // "known to within", "accurate to within", "to within 1e15 m^-3".
        if (is(j, {"within"}) && j >= 1 &&
            is(j - 1, {"to", "known", "accurate", "good", "correct", "precise", "measured", "determined", "constrained"}))
            return j - 1;
        // "off by 3 mas".
        if (is(j, {"by"}) && j >= 1 && is(j - 1, {"off", "uncertain"})) return j - 1;
        // "accurate to 0.1 mas", "good to 2 nT".
        if (is(j, {"to"}) && j >= 1 && is(j - 1, {"accurate", "good", "precise", "known", "uncertain", "correct"})) return j - 1;
        // "an uncertainty of 0.3 mas", "σ = 3 nT", "the error in the parallax is 0.3 mas",
        // "1-sigma error 0.3 mas": a word of uncertainty a few words before, with only the
        // words of what it is of between.
        for (std::size_t back = 0; back < 7 && j + 1 > back; ++back) {
            const std::size_t w = j - back;
            const QuestionToken& x = t[w];
            if (x.kind == token_number || x.kind == token_list || clause_mark(x) || symbol_is(x, ",")) return std::nullopt;
            if (x.kind == token_word &&
                word_in(x, {"and", "but", "with", "while", "when", "where", "which", "whose", "if", "than", "at", "per"}))
                return std::nullopt;
            if (uncertainty_word(x)) {
                // ("a velocity dispersion σ = 1000 km/s": a spread of the thing's own, no error.)
                const bool sigma = x.lower.starts_with("\u03c3") || x.lower.starts_with("sigma");
                bool dispersion = false;
                for (std::size_t d = w; d-- > 0 && d + 4 > w;)
                    dispersion = dispersion || is(d, {"dispersion", "width", "broadening"});
                // ("σ = 1000 km/s" of a cluster is its velocity dispersion.)
                const std::size_t num = t[b].kind == token_number ? b : b + 1;
                const Unit* unit = num < t.size() && t[num].kind == token_number ? unit_of(num) : nullptr;
                const bool speed = unit && unit->dim[dim_length] == Exponent{1, 1} && unit->dim[dim_time] == Exponent{-1, 1};
                if (sigma && (dispersion || speed)) return std::nullopt;
                std::size_t first = w;
                // "a standard deviation", "an rms error", "the 1-sigma error".
                while (first > 0 && (uncertainty_word(t[first - 1]) ||
                                     is(first - 1, {"standard", "rms", "typical", "formal", "measurement", "statistical",
                                                    "systematic", "random", "relative", "absolute", "quoted", "stated",
                                                    "estimated", "one", "two", "three"}) ||
                                     (t[first - 1].kind == token_symbol && t[first - 1].text == "-" && first >= 2 &&
                                      t[first - 2].kind == token_number) ||
                                     (t[first - 1].kind == token_number && !t[first - 1].spaced == false && first >= 1 &&
                                      t[first - 1].text.size() <= 2 && u.after[first - 1] == std::nullopt)))
                    --first;
                if (first > 0 && is(first - 1, {"a", "an", "the", "its", "their"})) --first;
                return first;
            }
        }
        return std::nullopt;
    }

    bool read_uncertainty(std::size_t k) {
        const std::size_t b = value_start(k);
        if (const auto first = uncertainty_before(b)) {
            set(k, NumberRole::uncertainty, *first, value_end(k));
            // ("1-sigma error of 0.3 mas", "the 1σ uncertainty is ..."): the number of sigmas is no value either.
            for (std::size_t j = *first; j < k; ++j)
                if (number(j) && roles.of[j].role == NumberRole::value)
                    set(j, NumberRole::uncertainty, *first, value_end(k), {}, {}, k);
            return true;
        }
        // "0.3 mas (1σ)", "2 nT rms error".
        const std::size_t e = value_end(k);
        if (e + 2 < t.size() && symbol_is(t[e], "(") && t[e + 1].kind == token_number &&
            (uncertainty_word(t[e + 2]) || (symbol_is(t[e + 2], "-") && e + 3 < t.size() && uncertainty_word(t[e + 3])))) {
            std::size_t end = e + 2;
            while (end < t.size() && !symbol_is(t[end], ")") && end < e + 6) ++end;
            set(k, NumberRole::uncertainty, k, end + 1);
            set(e + 1, NumberRole::uncertainty, k, end + 1, {}, {}, k);
            return true;
        }
        // "uncertain at the 0.1 Rjup level", "known at the 5% level".
        if (b >= 2 && is(b - 1, {"the"}) && is(b - 2, {"at"}) && is(e, {"level"}))
            for (std::size_t w = b - 2; w-- > clause_start(k) && w + 8 > b;)
                if (uncertainty_word(t[w]) || is(w, {"uncertain", "known", "precise", "accurate", "good", "constrained"})) {
                    set(k, NumberRole::uncertainty, b - 2, e + 1);
                    return true;
                }
        return false;
    }

    // "10 nT per second", "1e6 m^-3 each second", "3 mas a year", "at a rate of 10 nT".
    bool read_rate(std::size_t k) {
        const std::size_t e = value_end(k);
        const std::size_t b = value_start(k);
        if (b >= 2 && is(b - 1, {"of", "is"}) && is(b - 2, {"rate", "rates"})) {
            std::size_t first = b - 2;
            while (first > 0 && is(first - 1, {"a", "an", "the", "at", "its", "growth", "cooling", "heating", "decay",
                                               "change", "drift", "accretion", "loss"}))
                --first;
            set(k, NumberRole::rate, first, rate_end(k, e).value_or(e));
            return true;
        }
        if (const auto end = rate_end(k, e)) {
            set(k, NumberRole::rate, k, *end);
            return true;
        }
        return false;
    }

    // Where "per ..." after the value ends, when it makes the value a rate.
    std::optional<std::size_t> rate_end(std::size_t k, std::size_t e) const {
        if (e + 1 >= t.size()) return std::nullopt;
        const QuestionToken& link = t[e];
        const std::size_t x = e + 1;
        if (word_in(link, {"each", "every", "a", "an"})) {
            if (!word(x) || !time_word(t[x].lower)) return std::nullopt;
            return x + 1;
        }
        if (!word_in(link, {"per"})) return std::nullopt;
        if (!word(x) || is(x, {"cent", "centum", "mille"})) return std::nullopt;
        // The words of the thing or unit it goes on with.
        if (const std::optional<PerUnit> per = per_unit_at(t, x)) {
            // "5 per cm^3": with no unit of its own, the number counts per that unit, a density.
            const Unit* own = unit_of(k);
            // (Not "8 per hour": so many in a time is a rate.)
            const bool time = per->unit.dim[dim_time].num != 0 &&
                              std::ranges::count_if(per->unit.dim, [](const Exponent& x) { return x.num != 0; }) == 1;
            if (!own && !time && dimension_taken(model, per->unit.dim, true)) return std::nullopt;
            return per->end;
        }
        // "0.2 mag per airmass": the words a quantity of the model is counted in.
        std::size_t named = x;
        while (word(named + 1) && is(named, {"unit", "of", "a", "an", "one"})) ++named;
        const std::vector<std::string>& phrases = model_per_phrases();
        if (std::ranges::find(phrases, "per " + normalize_word(t[named].lower)) != phrases.end()) return std::nullopt;
        if (word(named + 1) && std::ranges::find(phrases, "per " + normalize_word(t[named].lower + t[named + 1].lower)) != phrases.end())
            return std::nullopt;
        if (is_stop_word(t[x].lower)) return std::nullopt;
        return x + 1;
    }

    const std::vector<std::string>& model_per_phrases() const {
        if (!per_phrases) {
            auto& phrases = const_cast<std::optional<std::vector<std::string>>&>(per_phrases);
            phrases.emplace();
            for (const Procedure& p : model.procedures)
                for (const InputSpec& in : p.inputs) {
                    const std::vector<QuestionToken>& words = model_text_tokens(in.meaning);
                    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                        // ("magnitudes per unit of airmass")
                        std::size_t w = i + 1;
                        while (w + 1 < words.size() && word_in(words[w], {"unit", "of", "a", "an", "one"})) ++w;
                        // ("air mass" is "airmass" too.)
                        if (words[i].lower == "per" && words[w].kind == token_word) {
                            phrases->push_back("per " + normalize_word(words[w].lower));
                            if (w + 1 < words.size() && words[w + 1].kind == token_word)
                                phrases->push_back("per " + normalize_word(words[w].lower + words[w + 1].lower));
                        }
                    }
                }
        }
        return *per_phrases;
    }

    // A total or an average of several things ("a total mass of 2.5 Msun", "the mean
    // temperature of the two stars is 5500 K", "together they weigh 3 Msun", "add up to 12 Lsun").
    // Some word of a total or an average stands in the number's clause or right after it.
    bool total_words_near(std::size_t k) const {
        const std::size_t first = sentence_first[k];
        const std::size_t end = std::min(t.size(), value_end(k) + 3);
        for (std::size_t j = first; j < end; ++j)
            if (word(j) && listed(t[j].lower, total_words)) return true;
        return false;
    }

    // The question asks of the several things as one ("If all of it collapsed into a single black
    // hole, what would its Schwarzschild radius be?"), not of one of them.
    bool asks_whole() {
        if (!whole) whole = asks_whole_now();
        return *whole;
    }
    bool asks_whole_now() const {
        const auto [ask_first, ask_end] = ask;
        const auto [first, end] = sentence(std::min(ask_first, t.size() - 1));
        bool whole = false;
        for (std::size_t j = first; j < std::max(end, ask_end) && j < t.size(); ++j) {
            if (is(j, {"lighter", "heavier", "smaller", "larger", "brighter", "fainter", "hotter", "cooler", "primary",
                       "secondary", "one", "each", "either", "first", "second", "other", "companion", "former", "latter",
                       "alone", "component", "individual", "individually", "separately"}))
                return false;
            whole = whole || is(j, {"all", "whole", "entire", "merged", "merger", "merge", "merges", "single", "combined", "total",
                                    "together", "system", "pair", "binary", "both"});
        }
        return whole;
    }

    bool read_total(std::size_t k) {
        if (counts_things(k)) return false;
        // "a_1 + a_2 = 20 au", "M1 + M2 = 2.5 Msun": a sum written out.
        if (const std::size_t b = value_start(k); b >= 4 && symbol_is(t[b - 1], "=") && word(b - 2) && symbol_is(t[b - 3], "+") &&
                                                  word(b - 4) && !asks_whole()) {
            set(k, NumberRole::total, b - 4, value_end(k), "total", several_things(k));
            return true;
        }
        if (read_span_average(k)) return true;
        // (A total of what the question asks of as one is its value: checked where a total is found.)
        if (!total_words_near(k)) return false;
        if (asks_whole()) return false;
        const std::size_t b = value_start(k);
        const std::size_t e = value_end(k);
        const auto [sentence_first, sentence_end] = sentence(k);
        auto several = [&] {
            std::int8_t& known = several_in[sentence_first];
            if (known < 0) known = several_things_named(sentence_first, sentence_end) ? 1 : 0;
            return known == 1;
        };
        // After the value: "3 Msun in total", "12 Lsun combined", "3 Msun between them". (Not of a
        // value a symbol names, "m2 = 1.3 in total?", nor "B = 0.45 G total", the field's strength.)
        const bool symbol_stated = b >= 2 && symbol_is(t[b - 1], "=") && word(b - 2);
        if (!symbol_stated &&
            ((is(e, {"between"}) && is(e + 1, {"them", "both"})) ||
             ((is(e, {"combined", "altogether", "together", "total"}) || (is(e, {"in"}) && is(e + 1, {"total", "all"}))) &&
              several()))) {
            const std::size_t end = is(e, {"in", "between"}) ? e + 2 : e + 1;
            set(k, NumberRole::total, k, end, t[is(e, {"in", "between"}) ? e + 1 : e].lower, several_things(k));
            return true;
        }
        // "add up to 12 Lsun", "sum to", "total 3 Msun", "together weigh 3 Msun".
        if (b >= 2 && is(b - 1, {"to"}) && is(b - 2, {"up"}) && b >= 3 && is(b - 3, {"add", "adds", "added", "adding", "sum", "sums", "summed", "summing", "come", "comes", "add"})) {
            set(k, NumberRole::total, b - 3, e, "total", several_things(k));
            return true;
        }
        if (b >= 2 && is(b - 1, {"to"}) && is(b - 2, {"sum", "sums", "summed", "summing", "amount", "amounts", "amounting", "totalling", "totaling"})) {
            set(k, NumberRole::total, b - 2, e, "total", several_things(k));
            return true;
        }
        if (b >= 1 && is(b - 1, {"total", "totals", "totalling", "totaling", "totalled", "totaled"}) && several()) {
            set(k, NumberRole::total, b - 1, e, "total", several_things(k));
            return true;
        }
        // Before the value, in the words that name it: "a total mass of", "the sum of the two
        // stars' luminosities is", "their combined light is", "the mean temperature of both is".
        std::size_t j = b;
        std::optional<std::size_t> equals;
        for (std::size_t steps = 0; j > 0 && steps < 10; ++steps) {
            const std::size_t w = j - 1;
            const QuestionToken& x = t[w];
            // (A colon ends the words that name a value, unless the value follows it: "Combined
            // luminosity of the pair: 12 Lsun", not "Combined magnitude of two stars: m1 = 2.1".)
            if (x.kind == token_number || x.kind == token_list || clause_mark(x) || symbol_is(x, ",") || symbol_is(x, "(") ||
                symbol_is(x, ")") || (symbol_is(x, ":") && w + 1 != b))
                break;
            // ("total mass M = 2.5 Msun"; not "Combined magnitude of two stars with m1 = 2.1", whose
            // symbol names the value.)
            if (symbol_is(x, "=")) {
                if (equals) break;
                equals = w;
            }
            if (equals && *equals > w + 3) break;
            if (x.kind == token_word && word_in(x, {"with", "for", "if", "when", "where", "which", "whose", "while", "but",
                                                   "and", "at", "than", "given", "what", "how", "has", "have", "had"}) &&
                !(word_in(x, {"and"}) && w + 1 < t.size() && t[w + 1].kind == token_word))
                break;
            const std::string lw = without_apostrophes(x.lower);
            const bool total_word = word_in(x, {"total", "sum", "combined", "joint", "aggregate", "collective",
                                                "cumulative", "summed", "together", "altogether", "integrated"});
            const bool mean_word = word_in(x, {"mean", "average", "averaged", "median", "typical"});
            if (total_word || mean_word) {
                // (Not the words of what the question asks: "Combined magnitude of a mag 5 star and
                // ...", "combined mag 2.1 3.8".)
                if (!asked_head) asked_head = asked_phrase(t);
                if (std::ranges::find(*asked_head, without_apostrophes(x.lower)) != asked_head->end()) {
                    const auto [ask_first, ask_end] = ask;
                    if (w >= ask_first && w < ask_end) return false;
                }
                // (A total needs the things it is of; "together" and "combined" say so.)
                const bool of_several = word_in(x, {"together", "sum", "summed", "altogether"}) || several();
                if (!of_several) return false;
                // The words from it to the value name the total: "total mass of", "sum of the two
                // stars' luminosities is", "combined apparent magnitude of"; not "total mass period 80
                // yr", where the last words name the value, nor "combined magnitude of three stars of
                // magnitudes 3".
                std::size_t names = 0, links = 0;
                for (std::size_t m = w + 1; m < b; ++m) {
                    if (is(m, {"of", "is", "was", "are", "were", "equals", "equal", "to", "for", "=", ":"}) ||
                        symbol_is(t[m], "=") || symbol_is(t[m], ":")) {
                        if (is(m, {"of"})) ++links;
                        if (links > 1) return false;
                        names = 0;
                        if (!is(m, {"of"})) links = 2;
                        continue;
                    }
                    if (word(m) && !is_stop_word(t[m].lower) && !plural_thing(m) && !several_word(t[m].lower) &&
                        !thing_word(normalize_word(without_apostrophes(t[m].lower))))
                        ++names;
                }
                if (names >= 2) return false;
                std::size_t first = w;
                if (first > 0 && is(first - 1, {"a", "an", "the", "their", "its"})) --first;
                set(k, mean_word ? NumberRole::average : NumberRole::total, first, e, lw == "average" || lw == "mean" || lw == "median" || lw == "averaged" || lw == "typical" ? "mean" : "total",
                    several_things(k));
                return true;
            }
            j = w;
        }
        // "together they weigh 3 Msun": a clause that opens with "together" or "combined".
        const std::size_t c = clause_start(k);
        for (std::size_t w = c; w < b && w < c + 3; ++w)
            if (is(w, {"together", "altogether", "jointly"}) &&
                std::ranges::none_of(t.begin() + static_cast<std::ptrdiff_t>(w), t.begin() + static_cast<std::ptrdiff_t>(b),
                                     [](const QuestionToken& x) { return x.kind == token_number || word_in(x, {"and", "but"}); })) {
                set(k, NumberRole::total, w, e, "total", several_things(k));
                return true;
            }
        // "Peak-to-peak 0.4 mag".
        for (std::size_t w = b; w > 0 && w + 4 > b; --w)
            if (is(w - 1, {"peak-to-peak", "p2p"}) ||
                (is(w - 1, {"peak"}) && w >= 3 && is(w - 2, {"to"}) && is(w - 3, {"peak"}))) {
                set(k, NumberRole::total, w >= 3 && is(w - 2, {"to"}) ? w - 3 : w - 1, e, "peak", "peak-to-peak");
                return true;
            }
        return false;
    }

    // "Averaged over the orbit, the field is 30 nT. What is the gyrofrequency at perigee?", "Mean B
    // over the flyby was 25 nT ... at closest approach?", "orbit-mean |B| ... at perigee?", "the
    // yearly mean extinction ... tonight?": an average over a span is no value at one point of it.
    bool read_span_average(std::size_t k) {
        const auto [first, end] = sentence(k);
        auto mean_at = [&](std::size_t j) {
            if (!word(j)) return false;
            const std::string_view w = t[j].lower;
            // ("orbit-averaged", "flyby-mean", "seasonal-average".)
            if (w.find('-') != std::string_view::npos &&
                (w.ends_with("-averaged") || w.ends_with("-average") || w.ends_with("-mean") || w.ends_with("-integrated")))
                return true;
            // (Not the names of quantities: "mean anomaly", "Greenwich mean sidereal time", "mean molar mass".)
            return is(j, {"averaged", "average", "mean", "time-averaged"}) &&
                   !is(j + 1, {"anomaly", "motion", "sidereal", "solar", "molar", "molecular", "longitude", "free"}) &&
                   !(j > 0 && is(j - 1, {"greenwich", "local"}));
        };
        std::optional<std::size_t> mean;
        bool span = false;
        for (std::size_t j = first; j < end; ++j) {
            if (!mean_at(j)) continue;
            mean = j;
            span = span || t[j].lower.find('-') != std::string::npos ||
                   (j > 0 && is(j - 1, {"yearly", "annual", "monthly", "daily", "nightly", "seasonal", "long-term", "cycle",
                                        "orbital", "line-of-sight"}));
        }
        if (!mean) return false;
        for (std::size_t j = first; j < end && !span; ++j) span = is(j, {"over", "across", "throughout", "along", "during"});
        if (!span) return false;
        // The point the question asks at: "at perigee", "at the peak", "at this solar minimum", "right
        // now", "tonight", "at the start of the run".
        // (Said after the value's sentence: "...; right now it's at r = 12000 km. Orbital elements?")
        bool point = false;
        for (std::size_t a = value_end(k); a < t.size() && !point; ++a) {
            if (is(a, {"now", "tonight", "today", "currently", "instantaneous", "instantaneously"})) {
                point = true;
                break;
            }
            // "when the shutter closed".
            if (is(a, {"when"}) && is(a + 1, {"the", "it", "its"}))
                for (std::size_t v = a + 2; v < t.size() && v < a + 5 && word(v) && !point; ++v)
                    point = t[v].lower.ends_with("ed") && !is(v, {"need", "needed", "used", "assumed", "given"});
            if (!is(a, {"at", "near"})) continue;
            for (std::size_t p = a + 1; p < a + 4 && p < t.size() && word(p) && !point; ++p)
                point = is(p, {"perigee", "apogee", "perihelion", "aphelion", "periapsis", "apoapsis", "periastron", "apastron",
                               "pericentre", "pericenter", "apocentre", "apocenter", "perijove", "apojove", "peak", "maximum",
                               "minimum", "closest", "noon", "midnight", "pole", "poles", "equator", "start", "end", "beginning",
                               "moment", "instant", "crossing", "position", "location", "spot", "hottest", "coldest",
                               "brightest", "faintest", "onset"});
        }
        if (!point) return false;
        std::string about = "over";
        std::size_t o = first;
        while (o < end && !is(o, {"over", "across", "throughout", "along", "during"})) ++o;
        if (o < end) {
            for (std::size_t j = o + 1; j < end && j < o + 5 && word(j) && !is_clause_word(t[j].lower) && !mean_at(j); ++j)
                about += " " + t[j].text;
        } else {
            about = "over its span";
        }
        set(k, NumberRole::average, value_start(k), value_end(k), "span", about == "over" ? "over its span" : about);
        return true;
    }

    // A plural thing of the sky ("stars", "the components"), not of instruments or craft.
    bool plural_thing(std::size_t j) const {
        if (!word(j)) return false;
        // ("the Sun's": a possessive, not a plural; "the stars'" is both.)
        if (t[j].lower.ends_with("'s") || t[j].lower.ends_with("\u2019s")) return false;
        const std::string w = without_apostrophes(t[j].lower);
        const std::string n = normalize_word(w);
        // ("Mars", "Venus": names, not plurals.)
        if (n == w || !w.ends_with('s') || !thing_word(n) || craft_word(n) || !thing_class(w).empty() || thing_word(w)) return false;
        const std::string_view c = thing_class(n);
        return c != "telescope" && c != "camera" && c != "eyepiece" && c != "objective" && c != "eye" && c != "orbit";
    }
    // The words of a sentence say its values are of several things at once: "both", "the pair",
    // "their", "two stars", "the components".
    bool several_things_named(std::size_t first, std::size_t end) const {
        for (std::size_t j = first; j < end; ++j) {
            if (!word(j)) continue;
            // ("The pair's total mass": the possessive of such a thing too.)
            std::string_view w = t[j].lower;
            if (w.ends_with("'s") || w.ends_with("\u2019s")) w.remove_suffix(w.ends_with("'s") ? 2 : 4);
            if (listed(w, {"both", "pair", "binary", "trio", "twins", "their", "they", "them", "components", "members",
                           "together", "altogether"}))
                return true;
            // ("two emission lines", "three probes").
            // (Not "6 exposures over two years": how often it was measured.)
            if (is(j, {"two", "three", "four", "five", "several", "many", "multiple"}))
                for (std::size_t n = j + 1; n < j + 3 && word(n); ++n)
                    if (plural_thing(n) || is(n, {"lines", "components", "clumps", "regions", "sources", "members", "spots",
                                                  "features", "knots", "blobs", "clouds", "cores", "objects", "bodies"}))
                        return true;
            if (plural_thing(j)) return true;
        }
        return false;
    }

    // Whose a total is, as a message says it: "both stars", "all three stars", "several things".
    std::string several_things(std::size_t k) const {
        const auto [first, end] = sentence(k);
        std::string noun;
        int count = 0;
        for (std::size_t j = first; j < end; ++j) {
            if (!word(j)) continue;
            std::string w = without_apostrophes(t[j].lower);
            if ((w == "pairs" || w == "binarys") && t[j].lower.find('\'') != std::string::npos) w.pop_back();
            if (w == "both" || w == "two" || w == "pair" || w == "binary" || w == "twins") count = count ? count : 2;
            if (w == "three" || w == "trio" || w == "triple") count = 3;
            if (w == "four") count = 4;
            if (noun.empty() && plural_thing(j)) noun = w;
        }
        if (noun.empty()) {
            for (std::size_t j = 0; j < t.size(); ++j)
                if (plural_thing(j)) {
                    noun = without_apostrophes(t[j].lower);
                    break;
                }
        }
        if (noun.empty()) return count == 2 ? "both of the pair" : "several things";
        if (count == 2) return "both " + noun;
        if (count > 2) return "all " + std::string(count == 3 ? "three " : "four ") + noun;
        return "all the " + noun;
    }

    // A bound: the words before the value ("at most", "less than", "<=", "an upper limit of",
    // "max"), or after it ("or less", "at most", "max").
    bool read_bound(std::size_t k) {
        // ("Comoving volume out to sample 2's limit?": the bound is what the question asks of.)
        {
            if (!asked_limit) {
                asked_limit = SIZE_MAX;
                // (Not "(upper limit)": the words of a bound.)
                for (std::size_t a = ask.first; a < ask.second && a < t.size(); ++a)
                    if (is(a, {"limit", "limits", "cutoff", "cut-off", "threshold", "edge"}) && !(a > 0 && is(a - 1, {"upper", "lower"}))) {
                        asked_limit = a;
                        break;
                    }
            }
            if (*asked_limit != SIZE_MAX && !(*asked_limit <= k && k < ask.second)) return false;
        }
        const std::size_t b = value_start(k);
        const std::size_t e = value_end(k);
        if (auto first = bound_before(k, b)) {
            // "no later than 1 March 2025", "before March 1, 2025": the whole date is the bound.
            std::size_t end = e;
            std::vector<std::size_t> date;
            if (end + 1 < t.size() && month_word(t[end]) && number(end + 1)) {
                date.push_back(end + 1);
                end += 2;
            } else if (k > 0 && month_word(t[k - 1])) {
                std::size_t y = end < t.size() && symbol_is(t[end], ",") ? end + 1 : end;
                if (number(y) && t[y].text.size() == 4) {
                    date.push_back(y);
                    end = y + 1;
                }
            }
            set(k, NumberRole::bound, *first, end);
            for (std::size_t d : date) set(d, NumberRole::bound, *first, end, {}, {}, k);
            return true;
        }
        if (auto end = bound_after(e)) {
            set(k, NumberRole::bound, b, *end);
            return true;
        }
        return false;
    }

    std::optional<std::size_t> bound_before(std::size_t k, std::size_t b) const {
        if (b == 0) return std::nullopt;
        std::size_t j = b - 1;
        // ("less than about 1 mas", "at most ~5 mas")
        while (j > 0 && (is(j, {"about", "around", "roughly", "approximately", "approx", "some", "just", "only", "ca",
                                "circa", "nearly", "almost", "slightly"}) ||
                         symbol_is(t[j], "~") || symbol_is(t[j], "\u2248")))
            --j;
        // ("no later than March 1, 2025": the day of a month.)
        if (j > 0 && month_word(t[j])) --j;
        auto negated = [&](std::size_t first) {
            while (first > 0 && is(first - 1, {"no", "not", "never", "nothing"})) --first;
            return first;
        };
        // Symbols: "<", ">", "<=", ">=", "=<", "≤" (read as "<" "="), "≲", "≪".
        if (t[j].kind == token_symbol) {
            static constexpr std::string_view marks[] = {"<", ">", "\u2264", "\u2265", "\u2272", "\u2273", "\u226a",
                                                         "\u226b", "\u2a7d", "\u2a7e", "\u2266", "\u2267"};
            auto mark = [&](std::size_t m) {
                return t[m].kind == token_symbol && std::ranges::find(marks, std::string_view(t[m].text)) != std::end(marks);
            };
            std::size_t m = t[j].text == "=" && j > 0 && mark(j - 1) ? j - 1 : j;
            if (!mark(m)) return std::nullopt;
            // ("7000 km -> 42164 km", "=>": an arrow; "<V> = 13.52": a mean written in brackets.)
            if (t[m].text == ">" && m > 0 && !t[m].spaced && (symbol_is(t[m - 1], "-") || symbol_is(t[m - 1], "="))) return std::nullopt;
            if (t[m].text == ">" && m >= 2 && (symbol_is(t[m - 2], "<") || (m >= 3 && symbol_is(t[m - 3], "<"))) &&
                t[m - 1].kind == token_word)
                return std::nullopt;
            if (m > 0 && t[m - 1].text == "=" && !t[m].spaced) return m - 1;
            return m;
        }
        if (t[j].kind != token_word) return std::nullopt;
        // ("fainter than mag 18": the unit before its number.)
        if (j > 0 && is(j, {"mag", "magnitude", "mags"}) && is(j - 1, {"than"})) --j;
        const std::string& w = t[j].lower;
        // "less than", "more than", "brighter than", "no later than".
        if (w == "than" && j >= 1 && comparing_word(t[j - 1])) return negated(j - 1);
        // "greater than or equal to".
        if (w == "to" && j >= 4 && is(j - 1, {"equal"}) && is(j - 2, {"or"}) && is(j - 3, {"than"})) return negated(j - 4);
        // "at most", "at least", "at the most", "at maximum".
        if (word_in(t[j], {"most", "least", "maximum", "minimum", "max", "min", "best", "worst"}) && j >= 1 &&
            (is(j - 1, {"at"}) || (is(j - 1, {"the"}) && j >= 2 && is(j - 2, {"at"}))))
            return is(j - 1, {"at"}) ? j - 1 : j - 2;
        // "up to" (not "adds up to").
        if (w == "to" && j >= 1 && is(j - 1, {"up"}) &&
            !(j >= 2 && (is(j - 2, {"add", "adds", "added", "adding", "sum", "sums", "summed", "come", "comes", "goes", "went", "go",
                                    "gone", "moved", "moves"}) ||
                         change_verb_word(t[j - 2]) || t[j - 2].lower.ends_with("ed")))) {
            // ("from 6678 km up to 42164 km": the two ends of a transfer.)
            for (std::size_t f = j; f-- > 0 && f + 8 > j;) {
                if (clause_mark(t[f])) break;
                if (is(f, {"from"})) return std::nullopt;
            }
            return j - 1;
        }
        // "as much as", "as little as", "as high as".
        if (w == "as" && j >= 2 && is(j - 2, {"as"}) &&
            is(j - 1, {"much", "many", "little", "few", "high", "low", "large", "small", "bright", "faint", "far", "close",
                       "great", "long", "short", "hot", "cool", "big", "heavy", "massive", "near", "strong", "weak"}))
            return negated(j - 2);
        // "in excess of", "upwards of", "a maximum of", "an upper limit of", "the limit of".
        if (w == "of" && j >= 1) {
            if (is(j - 1, {"excess"}) && j >= 2 && is(j - 2, {"in"})) return j - 2;
            // ("north of 60 Msun", "south of 2 mas": above and below, as some say it.)
            if (is(j - 1, {"north", "south"})) return negated(j - 1);
            if (is(j - 1, {"upwards", "upward"})) return j - 1;
            if (is(j - 1, {"maximum", "minimum", "max", "min", "ceiling", "floor", "cap", "cutoff", "cut-off", "threshold"})) {
                // ("its maximum of 23.44 deg", "the minimum of 3.1": the value of a maximum, named.)
                if (j >= 2 && is(j - 2, {"its", "the", "their", "his", "her", "this", "that"})) return std::nullopt;
                return article(j - 1);
            }
            // "a lower limit on its distance of 3 kpc", "an upper bound for the parallax of".
            for (std::size_t n = j - 1; n > 0 && n + 6 > j; --n) {
                if (!word(n) || is(n, {"with", "and", "but", "if", "when", "which", "whose"})) break;
                if (is(n, {"on", "for", "to"}) && n >= 1 && is(n - 1, {"limit", "bound", "limits", "bounds", "constraint"})) {
                    if (n >= 2 && is(n - 2, {"upper", "lower"})) return article(n - 2);
                    if (n >= 2 && t[n - 2].kind == token_word && !is(n - 2, {"a", "an", "the", "its", "their", "this", "that", "our", "my", "firm", "strict", "hard"}))
                        break;
                    return article(n - 1);
                }
            }
            if (is(j - 1, {"limit", "bound"})) {
                if (j >= 2 && is(j - 2, {"upper", "lower", "detection"})) return article(j - 2);
                // ("the Chandrasekhar limit of 1.4 Msun" names a value.)
                if (j >= 2 && t[j - 2].kind == token_word && !is(j - 2, {"a", "an", "the", "its", "their", "this", "that", "our", "my"}))
                    return std::nullopt;
                return article(j - 1);
            }
            return std::nullopt;
        }
        // "upper limit 5 mas", "upper limit: 5", "max 5 mas", "maximum = 5".
        std::size_t m = j;
        if ((w == "=" || w == ":" || w == "is" || w == "of") && m > 0) --m;
        if (word_in(t[m], {"max", "max.", "maximum", "minimum", "min.", "mx"}) && !(m + 1 < t.size() && m + 1 < b && word(m + 1) && !is(m + 1, {"is", "of"})))
            return article(m);
        if (word_in(t[m], {"limit", "bound"}) && m >= 1 && is(m - 1, {"upper", "lower"})) return article(m - 1);
        if (word_in(t[m], {"limited", "capped", "bounded"})) return m;
        if (w == "to" && j >= 1 && is(j - 1, {"limited", "capped", "bounded", "restricted"})) return j - 1;
        if (w == "at" && j >= 1 && is(j - 1, {"capped", "limited"})) return j - 1;
        // "exceeding 5", "not exceeding 5", "beyond 10 kpc".
        if (word_in(t[j], {"exceeding", "exceeds", "exceed", "exceeded", "surpassing", "beyond", "topping"})) return negated(j);
        // "above 1e6 K", "below 10 deg", "under 2 m", "over 5 Msun", "within 10 pc": bounds, but
        // for a time a duration ("drifts 3 arcsec over 10 years").
        // ("within 8 kpc" is as often a region, "comes within 363,300 km" the nearest point: no bound.)
        if (word_in(t[j], {"above", "below", "under", "over", "beneath", "underneath"})) {
            // ("over 3 nights": how many, not how much.)
            if (counts_things(k)) return std::nullopt;
            if (j >= 1 && is(j - 1, {"averaged", "integrated", "summed", "spread", "observed", "measured", "taken",
                                     "recorded", "monitored", "watched", "followed", "tracked", "sampled", "collected",
                                     "accumulated", "stacked", "exposed"}))
                return std::nullopt;
            // (A duration where nothing before it says the value is the thing's own.)
            const Unit* unit = unit_of(k);
            const bool time = unit && unit->dim[dim_time] == Exponent{1, 1} &&
                              std::ranges::count_if(unit->dim, [](const Exponent& x) { return x.num != 0; }) == 1;
            if (time && !(j >= 1 && (is(j - 1, {"of", "is", "was", "are", "were", "be", "been", "being", "lasting",
                                                "lasts", "lasted", "last", "takes", "took", "take", "taking", "period",
                                                "age", "aged", "lifetime", "duration", "time", "orbit", "periods"}) ||
                                      symbol_is(t[j - 1], "=") || symbol_is(t[j - 1], ":"))))
                return std::nullopt;
            return negated(j);
        }
        return std::nullopt;
    }

    // An article right before token m belongs to the phrase ("a maximum of", "an upper limit").
    std::size_t article(std::size_t m) const {
        if (m > 0 && is(m - 1, {"a", "an", "the"})) return m - 1;
        return m;
    }

    std::optional<std::size_t> bound_after(std::size_t e) const {
        if (e >= t.size()) return std::nullopt;
        auto closes = [&](std::size_t x) {
            return x >= t.size() || (t[x].kind == token_symbol && t[x].text != "-" && t[x].text != "/") ||
                   is(x, {"and", "or", "but", "while", "for", "with"});
        };
        if (is(e, {"or"}) && e + 1 < t.size() &&
            (is(e + 1, {"less", "more", "fewer", "lower", "higher", "greater", "larger", "smaller", "bigger", "below",
                        "above", "under", "over", "brighter", "fainter", "closer", "farther", "further", "nearer",
                        "longer", "shorter", "hotter", "cooler", "colder", "warmer", "heavier", "lighter", "better",
                        "worse", "beyond", "stronger", "weaker", "denser", "later", "earlier", "so-less", "greater"})))
            return e + 2;
        if (is(e, {"and"}) && is(e + 1, {"above", "below", "up", "under", "over", "higher", "lower", "more", "less", "beyond"}) &&
            closes(e + 2))
            return e + 2;
        if (is(e, {"at"}) && is(e + 1, {"most", "least", "maximum", "minimum", "max", "min", "best"})) return e + 2;
        if (is(e, {"at"}) && is(e + 1, {"the"}) && is(e + 2, {"most", "least"})) return e + 3;
        if (is(e, {"at"}) && is(e + 1, {"the"}) && is(e + 2, {"very"}) && is(e + 3, {"most", "least"})) return e + 4;
        if (is(e, {"max", "max.", "maximum", "tops", "minimum"}) && closes(e + 1)) return e + 1;
        if (is(e, {"upper", "lower"}) && is(e + 1, {"limit", "bound"})) return e + 2;
        if (symbol_is(t[e], "(") && is(e + 1, {"upper", "lower"}) && is(e + 2, {"limit", "bound"}))
            // (Not "2.5 mas (upper limit was 3 mas)": the words go on to a bound of their own.)
            return e + 3 >= t.size() || symbol_is(t[e + 3], ")") ? std::optional<std::size_t>(e + 4 < t.size() ? e + 4 : t.size())
                   : symbol_is(t[e + 3], ",") || symbol_is(t[e + 3], ";") ? std::optional<std::size_t>(e + 3) : std::nullopt;
        if (symbol_is(t[e], "(") && is(e + 1, {"max", "maximum", "min", "minimum", "limit"}) && e + 2 < t.size() &&
            symbol_is(t[e + 2], ")"))
            return e + 3;
        return std::nullopt;
    }

    // Two numbers said of one quantity as a range or as alternatives.
    bool read_range(std::size_t k) {
        const std::size_t e = value_end(k);
        const std::size_t b = value_start(k);
        // ("86 deg with one limb-darkening law and 88 deg with the other": two values, neither chosen.)
        if (e + 1 < t.size() && is(e, {"with", "for", "in", "from", "by"}) && is(e + 1, {"one"})) {
            for (std::size_t q = e + 2; q < t.size() && q < e + 10 && !clause_mark(t[q]); ++q) {
                if (!number(q)) continue;
                const std::size_t qe = value_end(q);
                const Unit* a = unit_of(k);
                const Unit* c = unit_of(q);
                if (a && c && a->dim == c->dim && qe + 2 < t.size() && is(qe, {"with", "for", "in", "from", "by"}) &&
                    is(qe + 1, {"the"}) && is(qe + 2, {"other"})) {
                    set(k, NumberRole::alternatives, b, qe + 3);
                    set(q, NumberRole::alternatives, b, qe + 3, {}, {}, k);
                    return true;
                }
                break;
            }
        }
        // ("field five or was it fifteen nanotesla", "six or maybe 7 mag": the other said in words that
        // are no number; unsure which, neither is the value.)
        if (b >= 2 && ((is(b - 2, {"or"}) && is(b - 1, {"maybe", "perhaps", "possibly"})) ||
                       (b >= 3 && is(b - 3, {"or"}) && is(b - 2, {"was", "is"}) && is(b - 1, {"it"})))) {
            std::size_t first = is(b - 2, {"or"}) ? b - 2 : b - 3;
            if (first > 0 && t[first - 1].kind == token_word) --first;
            set(k, NumberRole::alternatives, first, e);
            return true;
        }
        // The next number, and the words between the two.
        std::size_t q = e;
        std::vector<std::size_t> between;
        while (q < t.size() && between.size() < 4 && !number(q)) {
            if (t[q].kind == token_number || t[q].kind == token_list || (clause_mark(t[q]) && t[q].text != "?")) return false;
            if (!(symbol_is(t[q], ",") || clause_dash(t, q))) between.push_back(q);
            ++q;
        }
        if (q >= t.size() || !number(q) || roles.of[q].role != NumberRole::value) return false;
        // (Of one kind: the first may take the second's unit.)
        const Unit* a = unit_of(k);
        const Unit* c = unit_of(q);
        if (a && c && a->dim != c->dim) return false;
        if (a && !c && value_end(q) == q + 1 && !(q + 1 < t.size() && t[q + 1].text == "%")) {
            // ("5 mas to 6": a bare second value is of the first's unit only where nothing follows.)
            if (q + 1 < t.size() && t[q + 1].kind == token_word && !is(q + 1, {"and", "or", "but"})) return false;
        }
        auto text_at = [&](std::size_t i) -> std::string_view {
            return t[i].kind == token_word ? std::string_view(t[i].lower) : std::string_view(t[i].text);
        };
        const bool from_between = b >= 1 && is(b - 1, {"between"});
        std::size_t first = from_between ? b - 1 : b;
        NumberRole role = NumberRole::range;
        bool found = false;
        // ("15 up to 16", "0.5 through 1.5": the same as "to".)
        const bool up_to = between.size() == 2 && text_at(between[0]) == "up" && text_at(between[1]) == "to";
        if (between.size() == 1 || up_to) {
            std::string_view w = up_to ? "to" : text_at(between[0]);
            // (Through as a way, not a span: "at magnitude 13.5 through 1.0 mag of dust". Its ends
            // are written alike.)
            if ((w == "through" || w == "thru") && (a == nullptr) == (c == nullptr) && !is(value_end(q), {"of"})) w = "to";
            if (w == "and" && from_between) found = true;
            if (w == "to") {
                // "from 1 au to 1.52 au" names two values (a transfer's two radii), unless the
                // words before say they are a range of one ("ranging from", "varies from").
                std::optional<std::size_t> from;
                for (std::size_t j = b; j-- > 0 && j + 4 >= b;) {
                    if (clause_mark(t[j]) || symbol_is(t[j], ",")) break;
                    if (is(j, {"from"})) {
                        from = j;
                        break;
                    }
                }
                if (!from) {
                    found = true;
                } else {
                    std::size_t r = *from;
                    while (r > 0 && is(r - 1, {"anywhere", "somewhere", "roughly", "about", "approximately", "typically"})) --r;
                    if (r > 0 && is(r - 1, {"ranging", "ranges", "range", "ranged", "varies", "varying", "vary", "varied",
                                            "spanning", "spans", "span", "spanned", "anywhere", "somewhere", "extends",
                                            "extending", "fluctuates", "fluctuating", "oscillates", "oscillating",
                                            "scatter", "scatters", "scattered", "distributed", "spread"})) {
                        found = true;
                        first = r - 1;
                    } else if (r > 0 && is(r - 1, {"is", "are", "was", "were", "be"}) && r >= 2 &&
                               is(r - 2, {"values", "range", "estimates", "measurements"})) {
                        found = true;
                        first = r;
                    }
                }
            }
            if (w == "-" && !clause_dash(t, between[0])) {
                // "2-3 mas", "2.0–2.4", "5000 - 6000 K": a dash between two numbers, written
                // alike on both sides; not the parts of a date ("2024-03-15") or a name.
                const bool alike = t[between[0]].spaced == t[q].spaced;
                const bool glued = b > 0 && !t[b].spaced && t[b - 1].kind == token_word;
                // ("2024-05": a year and its month.)
                const bool dated = (q + 2 < t.size() && symbol_is(t[q + 1], "-") && !t[q + 1].spaced && t[q + 2].kind == token_number) ||
                                   (b >= 2 && symbol_is(t[b - 1], "-") && !t[b].spaced && t[b - 2].kind == token_number) ||
                                   (t[k].text.size() == 4 && t[q].text.size() == 2 && t[q].text[0] == '0');
                if (alike && !glued && !dated && !(t[q].text.starts_with('-') || t[q].text.starts_with('+'))) found = true;
            }
            if (w == "or" || w == "?") {
                found = true;
                role = NumberRole::alternatives;
            }
        } else if ((between.size() == 2 && text_at(between[0]) == "or" &&
                    word_in(t[between[1]], {"maybe", "perhaps", "possibly", "even"})) ||
                   (between.size() == 3 && text_at(between[0]) == "or" && word_in(t[between[1]], {"was", "is"}) &&
                    word_in(t[between[2]], {"it"}))) {
            // ("5 or was it 15 nT": unsure which.)
            found = true;
            role = NumberRole::alternatives;
        }
        if (!found) return false;
        // (Nor "1 or 2 more", "5 or less": a bound or a count after the second.)
        const std::size_t end = value_end(q);
        if (bound_after(end)) return false;
        // (A whole number that counts the things after it, "2 or 3 stars", is no value either way.)
        if (value_end(q) == q + 1 && q + 1 < t.size() && t[q + 1].kind == token_word && !is(q + 1, {"mag", "mags", "magnitude", "magnitudes", "dex", "and", "or", "but", "percent"}) &&
            !unit_in_words(t, q + 1) && !is_stop_word(t[q + 1].lower) && thing_word(normalize_word(t[q + 1].lower)))
            return false;
        // ("somewhere between 660 and 662 nm", "ranging from 0.3 to 0.5": said as a range of one
        // quantity; "orbits between 0.5 au and 9.5 au" may give an orbit's two ends.)
        // ("the radius is 1 to 1.2 au", "m 15-18.75", "a parallax between 2 and 3 mas": of the one
        // quantity named right before.)
        std::size_t before = first;
        while (before > 0 && is(before - 1, {"somewhere", "anywhere", "roughly", "about", "approximately", "around",
                                             "between", "some", "typically"}))
            --before;
        bool named_one = before < first && !is(before, {"between"});
        if (before > 0) {
            const QuestionToken& p = t[before - 1];
            named_one = named_one || symbol_is(p, "=") || symbol_is(p, ":") ||
                        word_in(p, {"is", "was", "are", "were", "be", "of", "range", "ranges", "ranging", "varies", "varying",
                                    "vary", "spans", "spanning"}) ||
                        (p.kind == token_word && (quantity_noun(model, normalize_word(without_apostrophes(p.lower))) ||
                                                  model_input_symbol(p.text)));
        }
        const std::string said = named_one || (first < b && !from_between) ? "one" : "";
        set(k, role, first, end, said);
        set(q, role, first, end, said, {}, k);
        return true;
    }

    // A change with no new value: "increases by 4 nT", "an increase of 300 K", "another 2 Msun",
    // "ΔT = 300 K", "3 deg higher than yesterday", "a 300 K rise".
    bool read_change(std::size_t k) {
        const std::size_t b = value_start(k);
        const std::size_t e = value_end(k);
        if (b >= 1) {
            std::size_t j = b - 1;
            // "by a factor of 10".
            if (is(j, {"of"}) && j >= 2 && is(j - 1, {"factor"}) && (is(j - 2, {"by"}) || (is(j - 2, {"a"}) && j >= 3 && is(j - 3, {"by"})))) {
                const std::size_t by = is(j - 2, {"by"}) ? j - 2 : j - 3;
                // ("differ in flux by a factor of 2.512" is a ratio of two things, not a change.)
                if (verb_before(by) == by) return false;
                set(k, NumberRole::change, verb_before(by), e, "factor");
                return true;
            }
            // ("is decreased with 5 nT", as some write it.)
            if (is(j, {"by"}) || (is(j, {"with"}) && j >= 1 && t[j - 1].kind == token_word && t[j - 1].lower.ends_with("ed") &&
                                  change_verb_word(t[j - 1]))) {
                std::size_t v = j;
                while (v > 0 && is(v - 1, {"further", "only", "just", "roughly", "about", "approximately", "some",
                                           "another", "exactly", "slightly", "nearly", "almost", "up", "down", "sharply",
                                           "quickly", "slowly", "suddenly", "gradually", "steadily", "then", "since",
                                           "now", "also", "again", "significantly", "abruptly", "later", "overnight", "upward", "upwards",
                                           "downward", "downwards", "considerably", "dramatically", "markedly"}))
                    --v;
                if (v > 0 && t[v - 1].kind == token_word &&
                    (change_verb_word(t[v - 1]) || comparing_word(t[v - 1]) || is(v - 1, {"up", "down"}) || is(j - 1, {"up", "down"}))) {
                    set(k, NumberRole::change, v - 1, e, t[v - 1].lower);
                    return true;
                }
                // "raised the field by 4 nT", "revised the parallax upward by 0.4 mas": the verb
                // before what it changes.
                for (std::size_t w = v; w-- > 0 && w + 6 > v;) {
                    if (t[w].kind != token_word) break;
                    if (change_verb_word(t[w]) && !is(w, {"set", "moved", "moves", "move"})) {
                        set(k, NumberRole::change, w, e, t[w].lower);
                        return true;
                    }
                    if (is_clause_word(t[w].lower) || is(w, {"what", "how", "if"})) break;
                }
                return false;
            }
            // "an increase of 300 K", "a change in temperature of 300 K", "a temperature drop of".
            if (is(j, {"of", "is", "was", "amounts", "amounting"}) || symbol_is(t[j], "=") || symbol_is(t[j], ":")) {
                for (std::size_t back = 1; back < 6 && j >= back; ++back) {
                    const std::size_t w = j - back;
                    if (!word(w) || (is_clause_word(t[w].lower) && !is(w, {"in", "of"})) || is(w, {"what", "how", "which"}))
                        break;
                    // ("a Doppler shift of 1.2e-4", "the red shift": the name of a quantity.)
                    // (The noun heads what is said: "an increase of", "a change in temperature of";
                    // not "its cooling age is", where another noun does.)
                    const bool heads = w + 1 == j || is(w + 1, {"in", "of"});
                    if (heads && change_noun(t[w].lower) && !(is(w, {"shift", "shifts"}) && w >= 1 && word(w - 1) &&
                                                     !is(w - 1, {"a", "an", "the", "its", "their", "this", "that"}))) {
                        std::size_t first = w;
                        while (first > 0 && word(first - 1) && !is_stop_word(t[first - 1].lower) && first + 3 > w &&
                               !is(first - 1, {"with", "for", "and", "the", "a", "an"}))
                            --first;
                        if (first > 0 && is(first - 1, {"a", "an", "the", "its"})) --first;
                        set(k, is(w, {"difference", "differences"}) ? NumberRole::difference : NumberRole::change, first, e,
                            t[w].lower);
                        return true;
                    }
                }
            }
            // "ΔT = 300 K", "delta m = 0.5", "Δ = 2 nT".
            {
                std::size_t s = j;
                if ((symbol_is(t[s], "=") || symbol_is(t[s], ":") || is(s, {"of", "is"})) && s > 0) --s;
                if (word(s)) {
                    const std::string& x = t[s].text;
                    const bool delta = x.starts_with("\u0394") || (s >= 1 && is(s - 1, {"delta", "\u0394"})) ||
                                       t[s].lower.starts_with("delta") || (s >= 1 && symbol_is(t[s - 1], "\u0394"));
                    // ("Δv = 9.4 km/s": the delta-v of a burn, a quantity of its own.)
                    const std::string& base = t[s].lower;
                    if (delta && !(base == "\u03b4v" || base == "v" || base == "deltav" || base == "delta-v" || (base.ends_with("v") && base.size() <= 3))) {
                        const std::size_t first = s >= 1 && (is(s - 1, {"delta", "\u0394"}) || symbol_is(t[s - 1], "\u0394")) ? s - 1 : s;
                        std::string trigger;
                        for (std::size_t m = first; m <= s; ++m) trigger += t[m].text;
                        set(k, NumberRole::change, first, e, trigger);
                        return true;
                    }
                }
            }
            // "another 2 Msun", "an additional 0.5 mag", "a further 300 K", "gains 2 Msun".
            // (Not "to another 7000 km circular orbit": a thing named by its value.)
            const bool named_thing = word(e) && !is_stop_word(t[e].lower) && !is_clause_word(t[e].lower) &&
                                     !is(e, {"behind", "beyond", "farther", "further", "away", "out", "ahead", "more", "closer",
                                             "nearer", "deeper", "higher", "lower", "below", "above", "in", "on", "to"});
            if (is(j, {"another", "additional", "extra", "further"}) && !(j >= 1 && is(j - 1, {"the"})) && !named_thing) {
                set(k, NumberRole::change, article(j), e, t[j].lower);
                return true;
            }
            // (Not a time: "fading 3 weeks after peak".)
            const Unit* unit = unit_of(k);
            const bool time = (unit && unit->dim[dim_time].num != 0) || (word(e) && time_word(t[e].lower));
            // (Nor a place: "climbing 12 degrees above the local horizontal".)
            if (t[j].kind == token_word && (gain_verb(t[j].lower) || plain_change_verb(t[j].lower)) && !time &&
                !is(e, {"to", "from", "per", "each", "every", "above", "below", "over", "under", "off", "away", "beyond",
                        "behind", "ahead", "across", "high", "deep", "up", "down", "into", "toward", "towards"})) {
                set(k, NumberRole::change, j, e, t[j].lower);
                return true;
            }
        }
        // After the value: "a 300 K rise", "3 deg higher than yesterday", "40% higher", "3 times stronger".
        if (e < t.size()) {
            if (word(e) && change_noun(t[e].lower) && !is(e, {"excess", "offset", "difference", "differences"}) &&
                b >= 1 && is(b - 1, {"a", "an", "the"})) {
                set(k, NumberRole::change, b - 1, e + 1, t[e].lower);
                return true;
            }
            std::size_t c = e;
            if (is(c, {"times"})) ++c;
            const bool measured = u.after[k] || (e > k + 1) || is(e, {"times"});
            // (Not "3 h later", "5 cm^-3 earlier": when, not how much; nor "40 G higher up": where.)
            if (c < t.size() && comparing_word(t[c]) && !is(c, {"more", "less", "fewer", "later", "earlier", "sooner"}) && measured &&
                !is(c + 1, {"up", "down", "out", "in", "inside", "outside"}) &&
                !(c + 1 < t.size() && t[c + 1].kind == token_word && !is(c + 1, {"than", "and", "or", "but", "now", "today",
                                                                                 "tonight", "then", "there", "still", "again"}) &&
                  !is_stop_word(t[c + 1].lower))) {
                std::size_t end = c + 1;
                if (is(end, {"than"})) {
                    ++end;
                    while (end < t.size() && t[end].kind == token_word && end < c + 6 && !is(end, {"and", "but", "what", "how"}))
                        ++end;
                    if (end < t.size() && symbol_is(t[end], "(")) {
                        while (end < t.size() && !symbol_is(t[end], ")")) ++end;
                        if (end < t.size()) ++end;
                    }
                }
                set(k, NumberRole::difference, value_start(k), end, "compares");
                return true;
            }
            // "as much again"? no. "2 Msun more", "0.1 mag less" at a clause's end.
            // (Not "with parallax 2 mas more than 400 pc away": "more than" says the bound of the number
            // after it.)
            const bool than_number = is(e + 1, {"than"}) && e + 2 < t.size() &&
                                     (number(e + 2) || (is(e + 2, {"about", "roughly", "approximately", "some"}) && number(e + 3)));
            if (is(e, {"more", "less"}) && u.after[k] && !than_number &&
                (e + 1 >= t.size() || t[e + 1].kind == token_symbol || is(e + 1, {"than", "and", "but"}))) {
                set(k, NumberRole::change, b, e + 1, "more");
                return true;
            }
        }
        return false;
    }

    // The verb a "by" phrase hangs on, where one stands right before it.
    std::size_t verb_before(std::size_t by) const {
        std::size_t v = by;
        while (v > 0 && is(v - 1, {"up", "down", "further", "only", "roughly", "about"})) --v;
        if (v > 0 && t[v - 1].kind == token_word && (change_verb_word(t[v - 1]) || comparing_word(t[v - 1]))) return v - 1;
        return by;
    }

    // A value the question rejects: "4 mas turned out to be wrong", "the catalogue wrongly lists
    // it as 4 mas", "not 5 but 8", "8 rather than 5", "instead of 5".
    bool read_rejected(std::size_t k) {
        const std::size_t b = value_start(k);
        const std::size_t e = value_end(k);
        if (b >= 1 && is(b - 1, {"not", "nor"})) {
            set(k, NumberRole::rejected, b - 1, e);
            return true;
        }
        if (b >= 2 && ((is(b - 1, {"than"}) && is(b - 2, {"rather"})) || (is(b - 1, {"of"}) && is(b - 2, {"instead"})))) {
            set(k, NumberRole::rejected, b - 2, e);
            return true;
        }
        // After the value: "turned out to be wrong", "was a typo", "is outdated", "has since been
        // retracted", "but that was a typo", "that the student used is incorrect", "was mistakenly
        // copied".
        std::size_t j = e;
        if (j < t.size() && symbol_is(t[j], "(")) {
            // "n = 1e17 m^-3 (withdrawn - bad probe calibration)".
            for (std::size_t x = j + 1; x < t.size() && x < j + 3 && t[x].kind == token_word; ++x)
                if (rejecting_word(without_apostrophes(t[x].lower)) || rejecting_adverb(without_apostrophes(t[x].lower))) {
                    std::size_t end = x;
                    while (end < t.size() && !symbol_is(t[end], ")") && end < j + 10) ++end;
                    set(k, NumberRole::rejected, b, std::min(end + 1, t.size()));
                    return true;
                }
            while (j < t.size() && !symbol_is(t[j], ")") && j < e + 8) ++j;
            if (j < t.size() && symbol_is(t[j], ")")) ++j;
        }
        // ("1e-18 kg/m^3 in the paper was a typo", "4 mas from the old catalogue is wrong": where it
        // was given.)
        if (j < t.size() && word_in(t[j], {"in", "from", "on", "by", "at", "for"})) {
            std::size_t g = j + 1;
            // ("in Table 2": a label's number is part of the name.)
            while (g < t.size() && g < j + 5 &&
                   (t[g].kind == token_word || (t[g].kind == token_number && t[g - 1].kind == token_word &&
                                                t[g - 1].text[0] >= 'A' && t[g - 1].text[0] <= 'Z')) &&
                   !word_in(t[g], {"is", "was", "were", "are", "has", "had", "turned", "turns", "proved", "proves", "seems",
                                   "seemed", "appears", "looks"}))
                ++g;
            if (g < t.size() && g > j + 1 && t[g].kind == token_word) j = g;
        }
        // ("..., but that was wrong", "- that's a typo")
        std::size_t lead = j;
        while (lead < t.size() && lead < j + 2 && (symbol_is(t[lead], ",") || symbol_is(t[lead], "-") || is(lead, {"but", "and", "although", "though"})))
            ++lead;
        // ("..., which we now know was a calibration glitch": past the words of who says so.)
        auto past_clause = [&](std::size_t from) {
            std::size_t v = from + 1;
            while (v < t.size() && v < from + 7 && t[v].kind == token_word && !is(v, {"is", "was", "were", "are", "has", "had"})) ++v;
            return v < t.size() && is(v, {"is", "was", "were", "are", "has", "had"}) ? v : from + 1;
        };
        if (lead < t.size() && is(lead, {"that", "this", "it", "which", "that's", "thats", "it's", "its", "this's"}) &&
            (lead > j || is(lead, {"that's", "thats", "it's"})))
            j = is(lead, {"which", "that"}) ? past_clause(lead) : lead + 1;
        else if (lead > j)
            j = e + 100;  // nothing after a comma but a pronoun speaks of the value
        else if (is(j, {"that", "which"}))
            // "the field value of 3 gauss that the student used is incorrect": past its clause.
            j = past_clause(j) == j + 1 ? j : past_clause(j);
        // ("the z = 2.1 photo-z got ruled out": the name of the estimate after its value; "the 2.3 kpc
        // distance quoted in the press release is wrong": and where it was said.)
        if (j == e && word(j) && !is_clause_word(t[j].lower) && !is_stop_word(t[j].lower)) {
            if (is(j + 1, {"got", "gets", "was", "is", "has", "had", "were", "are"})) {
                ++j;
            } else if (is(j + 1, {"quoted", "given", "listed", "reported", "stated", "cited", "published", "used", "found"})) {
                std::size_t g = j + 2;
                if (is(g, {"in", "from", "on", "by", "at", "for"}))
                    while (g < t.size() && g < j + 8 && t[g].kind == token_word &&
                           !is(g, {"is", "was", "were", "are", "has", "had", "turned", "turns", "proved", "seems", "looks"}))
                        ++g;
                if (g < t.size() && is(g, {"is", "was", "were", "are", "has", "had", "turned", "turns", "proved", "seems", "looks"}))
                    j = g;
            }
        }
        const std::size_t after = j;
        for (std::size_t steps = 0; j < t.size() && steps < 9; ++steps, ++j) {
            if (t[j].kind != token_word) break;
            const std::string w = without_apostrophes(t[j].lower);
            // "ruled out", "thrown out".
            if (is(j, {"ruled", "thrown", "crossed", "struck"}) && is(j + 1, {"out"}) && j > e) {
                set(k, NumberRole::rejected, b, j + 2);
                return true;
            }
            if (rejecting_word(w) || rejecting_adverb(w) || (w == "error" && j > after && is(j - 1, {"an", "in"})) ||
                (w == "right" && j > after && is(j - 1, {"not", "isnt", "wasnt"})) ||
                (w == "valid" && j > after && is(j - 1, {"longer"}))) {
                if (j == after && after == e) break;  // "4 mas wrong" alone says little
                set(k, NumberRole::rejected, b, j + 1);
                return true;
            }
            if (!word_in(t[j], {"turned", "turns", "out", "to", "be", "is", "was", "were", "are", "has", "have", "had",
                                "got", "gets", "been", "proved", "proves", "proven", "appears", "appeared", "seems", "seemed", "looks",
                                "looked", "found", "shown", "known", "later", "since", "now", "probably", "clearly",
                                "actually", "definitely", "completely", "totally", "simply", "just", "quite", "a",
                                "an", "in", "not", "no", "longer", "isn't", "wasn't", "entirely", "obviously",
                                "certainly", "apparently", "itself", "reported", "claimed", "said", "all", "plain",
                                "badly", "way", "far", "evidently", "surely", "likely", "almost", "long"})) {
                // ("was a calibration glitch": a word or two before the word that says so.)
                bool said_wrong = false;
                for (std::size_t x = j + 1; x < t.size() && x < j + 3 && t[x].kind == token_word && !said_wrong; ++x)
                    said_wrong = j > after && is(j - 1, {"a", "an"}) && rejecting_word(without_apostrophes(t[x].lower));
                if (!said_wrong) break;
            }
        }
        // Before the value, in its clause: "wrongly lists its parallax as", "an outdated parallax of".
        const std::size_t c = clause_start(k);
        for (std::size_t w = b; w > c && w + 7 > b;) {
            --w;
            if (t[w].kind == token_number || t[w].kind == token_list) break;
            // (Only the words that lead to the value: "wrongly lists it as", "an outdated value of".)
            if ((t[w].kind == token_symbol && !symbol_is(t[w], "=") && !symbol_is(t[w], "(")) ||
                (word(w) && is_clause_word(t[w].lower) && !is(w, {"as", "of", "at", "to", "is", "was"})) ||
                is(w, {"sorry", "i", "we", "meant", "mean"}))
                break;
            if (word(w) && rejecting_adverb(without_apostrophes(t[w].lower))) {
                // ("what's wrong", "is this wrong?": asked, not said of the value.)
                if (w > 0 && is(w - 1, {"whats", "what's", "anything", "something", "nothing"})) break;
                set(k, NumberRole::rejected, w, e);
                return true;
            }
        }
        return false;
    }

    // Another thing's value: "unlike the Sun (5772 K)", "compared with Vega (m = 0.03)",
    // "cooler than the Sun (5772 K)".
    bool read_other_thing(std::size_t k) {
        const std::size_t b = value_start(k);
        const std::size_t e = value_end(k);
        const std::size_t c = clause_start(k);
        // "Earth's eccentricity is 0.0167, unlike this comet's": the thing asked about is the one
        // the value is set against.
        {
            std::size_t j = e;
            if (j < t.size() && symbol_is(t[j], ")")) ++j;
            if (j < t.size() && symbol_is(t[j], ",")) ++j;
            if (j + 1 < t.size() && is(j, {"unlike", "whereas"}) && is(j + 1, {"this", "our", "my", "these", "that"})) {
                set(k, NumberRole::other_thing, b, e, {}, subject_of(c, b));
                return true;
            }
            // "Earth's surface field is ~50000 nT whereas out in the solar wind it's tiny. What's the
            // magnetic pressure out there?", "...; by contrast the field in the quiet solar wind is
            // tiny. Magnetic pressure of the solar wind?": the place set against is the one asked of.
            if (j < t.size() && symbol_is(t[j], ";")) ++j;
            if (is(j, {"by", "in"}) && is(j + 1, {"contrast", "comparison"})) j += 1;
            if (is(j, {"whereas", "unlike", "contrast", "comparison"})) {
                const auto [ask_first, ask_end] = ask;
                for (std::size_t p = j + 1; p < t.size() && p < j + 10 && !clause_mark(t[p]); ++p) {
                    if (!word(p) || !place_word_of_sky(normalize_word(t[p].lower))) continue;
                    bool asked = false;
                    for (std::size_t a = ask_first; a < ask_end && a < t.size() && !asked; ++a)
                        asked = (a < j || a > p) && (is(a, {"there"}) || (word(a) && t[a].lower == t[p].lower));
                    if (!asked) break;
                    set(k, NumberRole::other_thing, b, e, {}, subject_of(c, b));
                    return true;
                }
            }
        }
        // "Unlike the Sun, whose temperature is 5772 K, this star ...": the clause after the
        // contrasted thing's name, up to the next comma.
        if (c >= 2 && symbol_is(t[c - 1], ",")) {
            const std::size_t prev = clause_start(c - 1);
            if (prev < c - 1 && contrast_at(t, prev) && is(c, {"whose", "which", "with", "at", "of", "where"})) {
                std::string about;
                for (std::size_t j = prev + 1; j < c - 1 && t[j].kind == token_word; ++j)
                    if (!is(j, {"with", "to", "in", "as"})) about += (about.empty() ? "" : " ") + t[j].text;
                set(k, NumberRole::other_thing, b, e, {}, about);
                return true;
            }
        }
        return false;
    }

    // "Unlike the Sun (5772 K)", "compared with Vega (m = 0.03)", "versus the ionosphere (T_e 1000 K,
    // n_e 1e11 m^-3)", "cooler than the Sun (5772 K)": the values said with a thing set against
    // the one asked about, in the parenthesis after it or up to the end of their clause; not
    // where the question asks of that very thing.
    void read_contrasts() {
        const auto [ask_first, ask_end] = ask;
        for (std::size_t w = 0; w < t.size(); ++w) {
            const bool than = is(w, {"than"});
            if (!contrast_at(t, w) && !(is(w, {"relative"}) && is(w + 1, {"to"})) && !than) continue;
            std::size_t thing = w + 1;
            while (thing < t.size() && is(thing, {"with", "to", "in", "as", "of", "at", "on", "against"})) ++thing;
            // The thing set against, by its name: "the Sun", "Vega", "the solar wind", "the ionosphere";
            // up to the first word that says something of it ("the companion gives ...").
            std::size_t j = thing;
            std::string about;
            bool named = false;
            while (j < t.size() && t[j].kind == token_word && j < thing + 4 &&
                   !is(j, {"and", "but", "which", "whose", "with", "is", "was", "has", "had", "have", "gives", "shows", "at",
                           "of", "where", "that"})) {
                const std::string n = normalize_word(without_apostrophes(t[j].lower));
                named = named || thing_word(n) || !thing_class(n).empty() || (t[j].text[0] >= 'A' && t[j].text[0] <= 'Z') ||
                        place_word_of_sky(n) || species_word(n);
                about += (about.empty() ? "" : " ") + t[j].text;
                ++j;
                if (named && j < t.size() && t[j].kind == token_word && !(t[j].text[0] >= 'A' && t[j].text[0] <= 'Z') &&
                    !thing_word(normalize_word(without_apostrophes(t[j].lower))) && !place_word_of_sky(normalize_word(t[j].lower)))
                    break;
            }
            // (Not "obs 502.4 nm vs rest 500.7 nm": a word of a quantity, not a thing.)
            if (!named) {
                const std::size_t after = j;
                if (after < t.size() && number(after) && (about.empty() || is(thing, {"a", "an", "the"}))) {
                    about = "another thing";
                } else {
                    continue;
                }
            }
            // (A possessive after the name: "Earth's 0.6 G".)
            std::size_t end;
            if (j < t.size() && symbol_is(t[j], "(")) {
                end = j;
                while (end < t.size() && !symbol_is(t[end], ")")) ++end;
                if (end < t.size()) ++end;
            } else if (than || about.empty()) {
                continue;
            } else {
                end = j;
                while (end < t.size() && !clause_mark(t[end]) && !symbol_is(t[end], ",") && !symbol_is(t[end], ":") &&
                       !clause_dash(t, end))
                    ++end;
            }
            // (Not "versus T = 10^6 K ... for the corona": a symbol, not a thing.)
            if (about.empty() || (j < t.size() && (symbol_is(t[j], "=") || symbol_is(t[j], ":")))) continue;
            // (Where the question asks of the thing set against, its values are the asked ones.)
            bool asked = false;
            for (const QuestionToken& q : tokenize_question(about)) {
                if (q.kind != token_word || is_stop_word(q.lower) || q.lower == "the") continue;
                for (std::size_t a = ask_first; a < ask_end && a < t.size(); ++a)
                    if ((a < w || a >= end) && t[a].kind == token_word &&
                        normalize_word(without_apostrophes(t[a].lower)) == normalize_word(without_apostrophes(q.lower)))
                        asked = true;
            }
            if (asked) continue;
            for (std::size_t k = j; k < end; ++k)
                if (number(k) && roles.of[k].role == NumberRole::value && !name_number(k))
                    set(k, NumberRole::other_thing, value_start(k), std::min(end, value_end(k)), {}, about);
        }
    }

    bool model_input_symbol(std::string_view text) const {
        for (const Procedure& p : model.procedures)
            for (const InputSpec& in : p.inputs)
                if (in.symbol == text) return true;
        return false;
    }

    // The thing a clause is said of, as it names it at its start ("Earth's" of "Earth's
    // eccentricity is", "Proxima Centauri" of "Proxima Centauri has"); empty where none is named.
    std::string subject_of(std::size_t c, std::size_t b) const {
        std::string about;
        std::size_t capitals = 0;
        std::size_t j = c;
        auto possessive_at = [&](std::size_t i) {
            return word(i) && (t[i].text.ends_with("'s") || t[i].text.ends_with("\u2019s"));
        };
        // "My friend's Dobsonian", "our neighbour's scope": a thing of someone's.
        if (j + 2 < b && is(j, {"my", "our", "his", "her", "your"}) && possessive_at(j + 1) && word(j + 2) &&
            !is_stop_word(t[j + 2].lower))
            return t[j].lower + " " + t[j + 1].text + " " + t[j + 2].text;
        if (j < b && is(j, {"the"})) ++j;
        for (; j < b && j < c + 4 && word(j); ++j) {
            const std::string& x = t[j].text;
            const bool possessive = x.ends_with("'s") || x.ends_with("\u2019s");
            const std::string bare = possessive ? x.substr(0, x.size() - (x.ends_with("'s") ? 2 : 4)) : x;
            // ("jupiter radius 71492 km": the bodies of the Sun's family, however written.)
            const bool capital = (bare.size() >= 2 && bare[0] >= 'A' && bare[0] <= 'Z' &&
                                  std::ranges::any_of(bare.substr(1), [](char ch) { return ch >= 'a' && ch <= 'z'; })) ||
                                 reference_body(engine_detail::lower_text(bare));
            const bool thing = thing_word(normalize_word(engine_detail::lower_text(bare)));
            if (possessive && (capital || thing)) return about + (about.empty() ? "" : " ") + bare;
            if (!capital) break;
            about += (about.empty() ? "" : " ") + bare;
            ++capitals;
        }
        // (One capitalised word that opens a sentence may be any word: "Magnetic field is 5 nT".)
        if (capitals == 1 && !thing_word(normalize_word(engine_detail::lower_text(about))) &&
            !reference_body(engine_detail::lower_text(about)) && (c == 0 || clause_mark(t[c - 1])))
            return {};
        return capitals ? about : std::string();
    }

    // "Proxima Centauri has a parallax of 768 mas. What about Barnard's Star?", "Jupiter's radius is
    // 71492 km, but what about this planet?": a question that turns to another thing leaves the
    // values said of the named thing before it with that thing.
    void read_turned_things() {
        for (std::size_t w = 0; w + 2 < t.size(); ++w) {
            if (!is(w, {"what", "how"}) || !is(w + 1, {"about"})) continue;
            std::size_t x = w + 2;
            while (x < t.size() && is(x, {"for", "with", "the", "a", "an"})) ++x;
            // ("What about with A = 0.5?": the same thing in another case.)
            if (x >= t.size() || !word(x) || is(w + 2, {"with", "if", "when", "at", "for"})) continue;
            // (Only a thing: "what about this planet", "what about Vega", not "what about the pressure".)
            const bool named = t[x].text[0] >= 'A' && t[x].text[0] <= 'Z';
            if (!named && !is(x, {"this", "that", "another", "other", "our", "my"}) &&
                !thing_word(normalize_word(without_apostrophes(t[x].lower))))
                continue;
            std::string turned;
            for (std::size_t j = x; j < t.size() && word(j) && j < x + 3; ++j) turned += " " + normalize_word(without_apostrophes(t[j].lower));
            for (std::size_t k = 0; k < w; ++k) {
                if (!number(k) || roles.of[k].role != NumberRole::value) continue;
                const std::size_t c = clause_start(k);
                std::size_t first = c;
                while (first < k && symbol_is(t[first], "(")) ++first;
                const std::string about = subject_of(first, value_start(k));
                if (about.empty()) continue;
                // (The thing turned to is the one named: "What about Proxima?" after "Proxima's ...".)
                bool same = false;
                for (const QuestionToken& q : tokenize_question(about))
                    if (q.kind == token_word && turned.find(" " + normalize_word(without_apostrophes(q.lower))) != std::string::npos)
                        same = true;
                if (same) continue;
                set(k, NumberRole::other_thing, value_start(k), value_end(k), {}, about);
            }
        }
    }

    // "The Sun's absolute bolometric magnitude is 4.74; this supergiant is far brighter": a value
    // said of a named thing, and then another thing said to compare with it, which the question
    // goes on about.
    void read_compared_things() {
        // Where the next clause starts, from each token on (read once from the end: a question
        // of many values and no clause mark is not read again for each value).
        std::vector<std::size_t> next_clause(t.size() + 1, t.size());
        for (std::size_t j = t.size(); j-- > 0;)
            next_clause[j] = clause_mark(t[j]) || symbol_is(t[j], ",") || is(j, {"but", "whereas", "however", "yet"})
                                 ? j
                                 : next_clause[j + 1];
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (!number(k) || roles.of[k].role != NumberRole::value) continue;
            // The next clause, after the value's.
            std::size_t j = next_clause[std::min(value_end(k), t.size())];
            if (j >= t.size()) continue;
            if (!word(j)) ++j;
            // ("Cepheids over there have M around -4 but this star is an RR Lyrae": set against.)
            const bool contrast = is(j, {"but", "whereas", "however", "yet"});
            while (j < t.size() && is(j, {"but", "while", "whereas", "and", "yet", "however"})) ++j;
            if (j + 1 >= t.size() || !is(j, {"this", "that", "our", "my", "another", "its"})) continue;
            std::size_t w = j + 1;
            if (is(w, {"other"})) ++w;
            while (w < t.size() && word(w) && !thing_word(normalize_word(without_apostrophes(t[w].lower))) && w < j + 4 &&
                   !is_clause_word(t[w].lower))
                ++w;
            if (w >= t.size() || !word(w)) continue;
            const std::string other = normalize_word(without_apostrophes(t[w].lower));
            if (!thing_word(other)) continue;
            // The thing the value is said of: by its name, or a kind of things ("cepheids").
            const std::size_t c = clause_start(k);
            std::string about = subject_of(c, value_start(k));
            const std::size_t kind = c < t.size() && is(c, {"the"}) ? c + 1 : c;
            const bool kind_of_things = kind < value_start(k) && plural_thing(kind);
            if (kind_of_things && about.empty()) about = t[kind].text;
            bool compares = contrast && kind_of_things;
            for (std::size_t x = w + 1; x < t.size() && !clause_mark(t[x]) && x < w + 8; ++x)
                compares = compares || comparing_word(t[x]) || is(x, {"unlike", "different", "differs", "twice", "times", "half"});
            if (!compares) continue;
            if (about.empty()) continue;
            const std::vector<QuestionToken> named = tokenize_question(about);
            if (named.empty() || other == normalize_word(named.back().lower)) continue;
            set(k, NumberRole::other_thing, value_start(k), value_end(k), {}, about);
        }
    }

    // "Hubble's mirror is 2.4 m across. What is the diffraction limit of the telescope we are
    // proposing?", "jupiter radius 71492 km ... how deep is the transit of this mini-neptune?",
    // "Proxima Centauri is 1.30 pc away. How many light-years is it to Barnard's Star?": the
    // question asks of another thing than the one a value before it is said of.
    void read_asked_other_things() {
        auto [ask_first, ask_end] = ask;
        if (ask_first >= t.size()) return;
        // (Where the question mark comes before more values, "... angular size? H0 = 70, Om = 0.3",
        // the sentence it ends is asked.)
        if (std::none_of(t.begin() + static_cast<std::ptrdiff_t>(ask_first),
                         t.begin() + static_cast<std::ptrdiff_t>(std::min(ask_end + 1, t.size())),
                         [](const QuestionToken& x) { return x.kind == token_symbol && x.text == "?"; }) &&
            std::none_of(t.begin() + static_cast<std::ptrdiff_t>(ask_first), t.begin() + static_cast<std::ptrdiff_t>(std::min(ask_end, t.size())),
                         [](const QuestionToken& x) { return x.kind == token_word && is_asking_word(x.lower); }))
            for (std::size_t q = t.size(); q-- > ask_end;)
                if (symbol_is(t[q], "?")) {
                    ask_end = q;
                    ask_first = sentence_first[q];
                    break;
                }
        const std::size_t from = sentence_first[ask_first];
        auto thing_at = [&](std::size_t a) {
            if (!word(a)) return false;
            const std::string n = normalize_word(without_apostrophes(t[a].lower));
            return thing_word(n) || !thing_class(n).empty() || body_kind(n) ||
                   listed(n, {"galaxy", "cluster", "quasar", "nebula", "cloud", "asteroid", "comet"});
        };
        auto capital_at = [&](std::size_t a) {
            return word(a) && a > from && t[a].text.size() >= 2 && t[a].text[0] >= 'A' && t[a].text[0] <= 'Z' &&
                   std::ranges::any_of(std::string_view(t[a].text).substr(1), [](char ch) { return ch >= 'a' && ch <= 'z'; });
        };
        // The words a thing asked of may be, near the words that say it is another. (Most questions
        // say none of it.)
        const std::size_t last = std::min(ask_end, t.size());
        std::vector<bool> near(last + 1, false);
        bool marked = false;
        auto mark_span = [&](std::size_t first, std::size_t end) {
            for (std::size_t x = std::max(first, from); x < std::min(end, last); ++x) near[x] = true;
            marked = true;
        };
        for (std::size_t a = from; a < last; ++a) {
            if (!word(a)) continue;
            if (is(a, {"another", "other", "own", "this", "these", "foreground", "background", "inner", "outer"}))
                mark_span(a + 1, a + 5);
            else if (is(a, {"next", "near", "beside", "nearby"}) || (is(a, {"from"}) && is(a + 1, {"it", "them"})) ||
                     (is(a, {"we", "i"}) && a > from && word(a - 1)))
                mark_span(a >= 5 ? a - 5 : 0, a);
            else if (body_kind(t[a].lower) || (capital_at(a) && t[a].text.ends_with("'s") && capital_at(a + 1)))
                mark_span(a, a + 2);
        }
        if (!marked) return;
        // The thing asked of, said to be another: "another star", "my own telescope", "the faint
        // star next to it", "the telescope we are proposing", "Barnard's Star" (sure); "this
        // mini-neptune", "a sub-Neptune" (another only than a body of the Sun's family that is no
        // such thing).
        std::optional<std::size_t> asked;
        bool sure = false, own = false;
        // ("The foreground galaxy sits at z = 0.8. The lensed background galaxy spans 20 kpc —
        // angular size?": two things of one kind told apart by their places.)
        std::string_view apart;
        for (std::size_t a = from; a < last && !asked; ++a) {
            if (!near[a] || !thing_at(a)) continue;
            for (std::size_t d = a; d-- > from && d + 3 > a && word(d) && apart.empty();)
                apart = is(d, {"background"}) ? "foreground" : is(d, {"foreground"}) ? "background"
                        : is(d, {"outer"})    ? "inner"      : is(d, {"inner"})      ? "outer" : "";
            if (!apart.empty()) {
                asked = a;
                sure = true;
                break;
            }
            // ("Barnard's Star": a thing by its own name.)
            if (a > from && capital_at(a - 1) && t[a - 1].text.ends_with("'s") && capital_at(a)) {
                asked = a;
                sure = true;
                break;
            }
            for (std::size_t d = a; d-- > from && d + 4 > a;) {
                if (!word(d)) break;
                if (is(d, {"another", "other", "own"})) {
                    asked = a;
                    sure = true;
                    own = is(d, {"own"});
                    break;
                }
                if (is(d, {"this", "these"}) || (body_kind(normalize_word(t[a].lower)) && is(d, {"a", "an", "the"}))) {
                    asked = a;
                    break;
                }
                if (is_clause_word(t[d].lower) || is_stop_word(t[d].lower)) break;
            }
            if (!asked && ((is(a + 1, {"next"}) && is(a + 2, {"to"}) && is(a + 3, {"it", "them"})) ||
                           (is(a + 1, {"near", "beside"}) && is(a + 2, {"it", "them"})) || is(a + 1, {"nearby"}) ||
                           (is(a + 1, {"we", "i"}) && word(a + 2)))) {
                asked = a;
                sure = true;
            }
            // ("the faint background star 2 arcmin from it")
            if (!asked)
                for (std::size_t f = a + 1; f < t.size() && f < a + 5 && !asked; ++f)
                    if (is(f, {"from"}) && is(f + 1, {"it", "them"})) {
                        asked = a;
                        sure = true;
                    }
        }
        if (!asked) return;
        const std::string noun = normalize_word(without_apostrophes(t[*asked].lower));
        std::vector<std::string> asked_words{noun};
        if (*asked > from && capital_at(*asked - 1)) asked_words.push_back(normalize_word(without_apostrophes(t[*asked - 1].lower)));
        for (std::size_t k = 0; k < std::min(ask_first, *asked) && k < t.size(); ++k) {
            if (!number(k) || roles.of[k].role != NumberRole::value) continue;
            const std::size_t c = clause_start(k);
            std::string about = subject_of(c, value_start(k));
            // (Where the question is sure of it, any thing the clause opens with: "The neighbouring star has".)
            if (about.empty() && sure) {
                std::size_t x = c < t.size() && is(c, {"the"}) ? c + 1 : c;
                std::string named;
                for (; x < value_start(k) && x < c + 4 && word(x) && !is_clause_word(t[x].lower); ++x) {
                    named += (named.empty() ? "" : " ") + t[x].text;
                    if (thing_at(x)) {
                        about = (is(c, {"the"}) ? "the " : "") + named;
                        break;
                    }
                }
            }
            if (about.empty()) continue;
            bool same = false, body = false, owned = false, told_apart = false;
            for (const QuestionToken& q : tokenize_question(about)) {
                if (q.kind != token_word) continue;
                told_apart = told_apart || (!apart.empty() && q.lower == apart);
                owned = owned || q.lower.ends_with("'s") || q.lower.ends_with("\u2019s");
                const std::string n = normalize_word(without_apostrophes(q.lower));
                same = same || std::ranges::find(asked_words, n) != asked_words.end();
                body = body || reference_body(n);
                // ("Jupiter's radius ... this planet": the same thing, by its kind.)
                same = same || (!sure && !thing_class(n).empty() && thing_class(n) == noun);
            }
            // ("my brother's eyepiece ... my own eyepiece": another's.)
            if ((own && owned) || told_apart) same = false;
            if (same || (!sure && !body) || (!apart.empty() && !told_apart)) continue;
            set(k, NumberRole::other_thing, value_start(k), value_end(k), "asked", about);
        }
    }

    // "Combined flux from both components is 4e-10 W/m^2; the primary emits 2 Lsun. How far is the
    // system?": a value of one part where the question asks of the whole.
    void read_parts_of_whole() {
        // (Only beside a total of the whole said apart from the question: "Combined flux from both
        // components is ...; the primary emits 2 Lsun"; not "what magnitude do the primary and
        // secondary show together?", which asks of the parts' values.)
        if (!said.total) return;
        bool total = false, part = false;
        for (std::size_t j = 0; j < ask.first && j < t.size(); ++j) {
            total = total || is(j, {"combined", "total", "sum", "together", "altogether", "joint"});
            part = part || is(j, {"primary", "secondary", "companion", "brighter", "fainter", "heavier", "lighter"});
        }
        if (!total || !part || !asks_whole()) return;
        for (std::size_t k = 0; k < ask.first && k < t.size(); ++k) {
            if (!number(k) || roles.of[k].role != NumberRole::value) continue;
            const std::size_t c = clause_start(k);
            const std::size_t x = is(c, {"the"}) ? c + 1 : c;
            if (x >= value_start(k) || !is(x, {"primary", "secondary", "companion", "brighter", "fainter", "heavier", "lighter"}))
                continue;
            set(k, NumberRole::other_thing, value_start(k), value_end(k), "part", "the " + t[x].lower);
        }
    }

    // "T 1.5e6 K whereas n 1e15 m^-3": a value set against another of its sentence, where the question
    // does not say of what each is, may be either thing's; this reader does not read which.
    void read_whereas() {
        const auto stop = [&](std::size_t j) { return t[j].kind == token_symbol && listed(t[j].text, {".", "?", "!", ";"}); };
        for (std::size_t k = 1; k + 1 < t.size(); ++k) {
            if (!is(k, {"whereas"})) continue;
            std::size_t e = k;
            if (t[e - 1].kind == token_symbol && t[e - 1].text == ",") --e;
            std::optional<std::size_t> before;
            for (std::size_t j = e; j-- > 0 && !stop(j) && e - j <= 4;)
                if (number(j)) {
                    if (value_end(j) == e) before = j;
                    break;
                }
            bool after = false;
            for (std::size_t j = k + 1; j < t.size() && !stop(j) && !after; ++j) after = number(j);
            if (before && after && roles.of[*before].role == NumberRole::value)
                set(*before, NumberRole::unread, value_start(*before), k + 1, "whereas");
        }
    }

    // "Session log\nTemperature: 12 °C\nObject: Betelgeuse ...": the air's temperature at the site, no
    // temperature of the thing observed.
    void read_air_readings() {
        for (std::size_t k = 0; k < t.size(); ++k)
            if (number(k) && roles.of[k].role == NumberRole::value && air_reading(t, k))
                set(k, NumberRole::other_thing, k, value_end(k), {}, "the air at the site");
    }

    // "In the slow wind we had B = 4 nT. In the fast stream: n = 3 per cc, T = 2e5 K. Plasma beta in
    // the fast stream?": the values of a sentence that opens with another place than the one asked.
    void read_other_places() {
        const auto [ask_first, ask_end] = ask;
        if (ask_first >= t.size()) return;
        // The words of a place after "in the", "at the": "slow wind", "fast stream".
        auto place_at = [&](std::size_t a) {
            std::vector<std::string> out;
            if (!is(a, {"in", "at", "inside", "within"})) return out;
            std::size_t w = is(a + 1, {"the"}) ? a + 2 : a + 1;
            for (; w < t.size() && w < a + 5 && word(w) && !is_clause_word(t[w].lower) && !is_stop_word(t[w].lower); ++w)
                out.push_back(normalize_word(t[w].lower));
            return out;
        };
        const std::size_t from = sentence_first[ask_first];
        // (Only where a sentence before opens with a place: "In the slow wind ...".)
        bool opens = false;
        for (std::size_t k = 0; k < from && !opens; ++k) opens = (k == 0 || clause_mark(t[k - 1])) && is(k, {"in", "at", "inside", "within"});
        if (!opens) return;
        std::vector<std::string> asked;
        for (std::size_t a = from; a < ask_end && a < t.size() && asked.empty(); ++a) asked = place_at(a);
        if (asked.empty()) return;
        auto shares = [&](const std::vector<std::string>& p) {
            return std::ranges::any_of(p, [&](const std::string& w) { return std::ranges::find(asked, w) != asked.end(); });
        };
        // (Only where another sentence opens with the place asked: the question tells places apart.)
        bool told = false;
        for (std::size_t k = 0; k < from; ++k)
            if ((k == 0 || clause_mark(t[k - 1])) && shares(place_at(k))) told = true;
        if (!told) return;
        for (std::size_t k = 0; k < from; ++k) {
            if (!(k == 0 || clause_mark(t[k - 1]))) continue;
            const std::vector<std::string> p = place_at(k);
            if (p.empty() || shares(p)) continue;
            std::string about = "the";
            for (const std::string& w : p) about += " " + w;
            for (std::size_t j = k; j < sentence_end[k]; ++j)
                if (number(j) && roles.of[j].role == NumberRole::value)
                    set(j, NumberRole::other_thing, value_start(j), value_end(j), "place", about);
        }
    }

    // "the faint star 2 arcmin from it": an angle from another thing is how far apart the two are,
    // no value of either.
    bool read_separation(std::size_t k) {
        const std::size_t e = value_end(k);
        const Unit* unit = unit_of(k);
        if (!unit || unit->dim[dim_angle].num != 1 || !is(e, {"from", "away"})) return false;
        const std::size_t f = is(e, {"away"}) && is(e + 1, {"from"}) ? e + 1 : e;
        // (Not "20 degrees from the zenith": an angle from a point of the sky is a value.)
        if (!is(f, {"from"}) || !is(f + 1, {"it", "them"})) return false;
        const std::size_t end = f + 2;
        set(k, NumberRole::difference, value_start(k), end, "apart");
        return true;
    }

    // The numbers counted in a scale's units: "In units of 10^20 m^-3 the density is 4".
    void read_scaled() {
        std::vector<std::size_t> scales;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (roles.of[k].role == NumberRole::scale) scales.push_back(k);
        for (std::size_t s : scales) {
            const auto [first, end] = sentence(s);
            std::string scale;
            for (std::size_t j = s; j < roles.of[s].end; ++j) scale += (j > s && t[j].spaced ? " " : "") + written_text(t[j]);
            for (std::size_t k = first; k < end; ++k)
                if (number(k) && roles.of[k].role == NumberRole::value && !u.after[k] &&
                    !(k + 1 < t.size() && t[k + 1].kind == token_word && !is_stop_word(t[k + 1].lower) &&
                      !is(k + 1, {"in", "and", "or"})))
                    set(k, NumberRole::scaled, k, k + 1, {}, scale);
        }
    }

    // The words each kind of role needs somewhere in the question, read once: a question without
    // any of them is not searched for that kind.
    struct Said {
        bool scale = false, uncertainty = false, total = false, rejection = false, contrast = false;
    } said{};
    void read_said() {
        enum : std::uint8_t { scale = 1, uncertainty = 2, total = 4, rejection = 8, contrast = 16 };
        // (Asked of every word of every question: one table, built once.)
        static const std::unordered_map<std::string_view, std::uint8_t> table = [] {
            std::unordered_map<std::string_view, std::uint8_t> out;
            auto add = [&](const auto& words, std::uint8_t bit) {
                for (std::string_view w : words) out[w] |= bit;
            };
            using Words = std::initializer_list<std::string_view>;
            add(Words{"units", "unit"}, scale);
            add(uncertainty_words, uncertainty);
            add(Words{"within", "off", "take", "minus", "good", "precise", "known", "level"}, uncertainty);
            add(total_words, total);
            add(rejecting_words, rejection);
            add(rejecting_adverbs, rejection);
            add(Words{"not", "nor", "rather", "instead", "right", "valid", "ruled", "thrown", "crossed", "struck"}, rejection);
            add(contrast_words, contrast);
            add(Words{"relative", "than", "about"}, contrast);
            return out;
        }();
        std::uint8_t found = 0;
        for (const QuestionToken& x : t) {
            // ("in 10^26 W": a bare power of ten values are said in.)
            if (x.kind == token_number && (x.text.starts_with("10^") || x.text.starts_with("1e"))) found |= scale;
            // ("n [10^18 m^-3]", "[x1e-9 T]": a header's scale in brackets.)
            if (x.kind == token_list && x.text.starts_with("[") &&
                (x.text.find("10") != std::string::npos || x.text.find("1e") != std::string::npos))
                found |= scale;
            if (x.kind == token_symbol) {
                if (x.text == "\u00b1") found |= uncertainty;
                if (x.text == "/") found |= scale;
                if (x.text == "+") found |= uncertainty | total;
                continue;
            }
            if (x.kind != token_word) continue;
            const std::string_view w = x.lower;
            if (w.empty()) continue;
            if (auto it = table.find(w); it != table.end()) {
                found |= it->second;
                continue;
            }
            // (The first byte before the rest: "x100", "×1e20" a scale; "σ_p", "sigma_T", "err_B" an
            // uncertainty's symbol; "orbit-averaged" an average.)
            const char c = w[0];
            if ((c == 'x' || c == '\xc3') && times_number(w)) found |= scale;
            if ((c == '\xcf' || c == 's' || c == 'e' || c == 'u') &&
                (w.starts_with("\u03c3") || w.starts_with("sigma_") || w.starts_with("err_") || w.starts_with("unc_")))
                found |= uncertainty;
            if (w.find('-') != std::string_view::npos && (w.ends_with("-averaged") || w.ends_with("-average") || w.ends_with("-mean")))
                found |= total;
        }
        said.scale = found & scale;
        said.uncertainty = found & uncertainty;
        said.total = found & total;
        said.rejection = found & rejection;
        said.contrast = found & contrast;
    }

    void read() {
        read_said();
        ask = asking_sentence(t);
        several_in.assign(t.size() + 1, -1);
        read_sentences();
        roles.of.assign(t.size(), NumberRoleSpan{});
        roles.words.assign(t.size(), false);
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k].kind == token_list) {
                // "in the range [0.3, 0.5]", "between (2, 3)".
                if (k >= 1 && is(k - 1, {"range", "interval", "between", "within", "span"})) {
                    std::size_t first = k - 1;
                    if (first > 0 && is(first - 1, {"the", "a"})) --first;
                    if (first > 0 && is(first - 1, {"in"})) --first;
                    set(k, NumberRole::range, first, k + 1);
                }
                continue;
            }
            if (!number(k) || roles.of[k].role != NumberRole::value || clock_part(k)) continue;
            // ("1-sigma", "3σ": the level of an uncertainty, no value.)
            if (const std::size_t level = sigma_level(k)) {
                set(k, NumberRole::uncertainty, k, level);
                continue;
            }
            if (name_number(k)) continue;
            auto read_number = [&] {
                return (said.scale && read_scale(k)) || (said.uncertainty && read_uncertainty(k)) || read_rate(k) ||
                       read_separation(k) || (said.total && read_total(k)) || read_bound(k) || read_range(k) ||
                       read_change(k) || (said.rejection && read_rejected(k)) || (said.contrast && read_other_thing(k));
            };
            if (read_number() || !point_goes_on(k)) continue;
            through_point = k;
            read_number();
            through_point = SIZE_MAX;
        }
        if (said.contrast) read_contrasts();
        read_turned_things();
        read_compared_things();
        read_asked_other_things();
        read_parts_of_whole();
        read_other_places();
        read_air_readings();
        read_whereas();
        read_scaled();
        for (std::size_t k = 0; k < t.size(); ++k)
            if (roles.of[k].role != NumberRole::value && yes_no_sentence(k)) roles.of[k].asked = true;
    }
};

}  // namespace

NumberRoles number_roles(const Model& model, Tokens tokens, const QuestionUnits& units) {
    RoleReader reader{model, tokens, units, {}};
    reader.read();
    return std::move(reader.roles);
}

std::string role_quote(Tokens tokens, const NumberRoleSpan& span) {
    std::string out;
    std::size_t open = 0;
    for (std::size_t j = span.first; j < span.end && j < tokens.size(); ++j) {
        const QuestionToken& x = tokens[j];
        if (x.text == "(") ++open;
        if (x.text == ")") {
            if (open == 0) continue;
            --open;
        }
        if (j > span.first && x.spaced) out += ' ';
        // (A value a change put in the place of another is quoted as the question wrote that place.)
        if (x.restated && !x.replaced.empty()) {
            out += x.replaced;
            j += x.restated - 1;
            continue;
        }
        out += written_text(x);
    }
    while (open-- > 0) out += ')';
    return out;
}

std::string role_doubt(Tokens tokens, const NumberRoleSpan& span, const std::string* symbol) {
    const std::string quote = "'" + role_quote(tokens, span) + "'";
    const std::string of = symbol ? " of " + *symbol : std::string();
    switch (span.role) {
        case NumberRole::bound:
            return quote + (span.asked ? " is the bound the question asks about, not a value" + of
                                       : " is a bound, not a value" + of);
        case NumberRole::range:
            return quote + " is a range, not a value" + of;
        case NumberRole::alternatives:
            return quote + " are alternatives, not one value" + of;
        case NumberRole::rate:
            return quote + " is a rate, not a value" + of;
        case NumberRole::change:
            return quote + " is a change, not a value" + of;
        case NumberRole::difference:
            if (span.trigger == "apart") return quote + " is how far apart two things are, not a value" + of;
            return quote + " says how a value compares with another, not a value" + of;
        case NumberRole::uncertainty:
            return quote + " is an uncertainty, not a value" + of;
        case NumberRole::total:
            if (span.about == "peak-to-peak") return quote + " is a peak-to-peak value, not a value" + of;
            return quote + " is of " + span.about + ", not of the one asked about";
        case NumberRole::average:
            if (span.trigger == "span") return quote + " is an average " + span.about + ", not a value at the point asked about";
            return quote + " is an average of " + span.about + ", not a value of the one asked about";
        case NumberRole::other_thing:
            if (span.about == "another time")
                return quote + " is a value of another time than the one the question asks about";
            if (span.about == "another quantity")
                return quote + " is a new value of another quantity, not of the one it would stand for";
            if (span.about == "another case")
                return quote + " is a value of another case than the one the question asks about";
            if (span.about == "another person's")
                return quote + " is another person's value, not the one the question asks about";
            return quote + " is a value of " + (span.about.empty() ? std::string("another thing") : span.about) +
                   ", not of the thing asked about";
        case NumberRole::rejected:
            if (span.about == "negated") return quote + " is said not to hold, not as a value" + of;
            if (span.about == "unreal") return quote + " is an unreal case, not a value" + of;
            if (span.about == "supposed") return quote + " is a supposed case, not a value" + of;
            if (span.about == "earlier") return quote + " is an earlier value, not a value" + of + " now";
            if (span.about == "case") return quote + " is a value of another case than the one asked, not a value" + of;
            if (span.about == "scaled") return quote + " is the figure scaled by '" + span.trigger + "', not a value" + of;
            if (figure_mark_about(span.about)) return quote + " is " + span.about + ", not a value" + of;
            return quote + " is a value the question rejects, not a value" + of;
        case NumberRole::scale:
            return quote + " is the scale of a unit, not a value" + of;
        case NumberRole::scaled:
            return quote + " is counted in units of " + span.about + ", which this reader does not read";
        case NumberRole::unread:
            return quote + ": this reader does not read '" + span.trigger + "' as giving a value" + of;
        case NumberRole::value:
            break;
    }
    return {};
}

std::string role_kind(const NumberRoleSpan& span) {
    switch (span.role) {
        case NumberRole::bound: return "a bound";
        case NumberRole::range: return "a range";
        case NumberRole::alternatives: return "one of alternatives";
        case NumberRole::rate: return "a rate";
        case NumberRole::change: return "a change";
        case NumberRole::difference: return "a difference";
        case NumberRole::uncertainty: return "an uncertainty";
        case NumberRole::total: return "a total";
        case NumberRole::average: return "an average";
        case NumberRole::other_thing:
            if (span.about == "another time") return "a value of another time";
            if (span.about == "another case") return "a value of another case";
            if (span.about == "another person's") return "another person's value";
            if (span.about == "label") return "a label";
            return "another thing's value";
        case NumberRole::rejected:
            if (span.about == "supposed" || span.about == "unreal") return "a supposed case";
            if (span.about == "earlier") return "an earlier value";
            if (span.about == "case") return "a value of another case";
            if (span.about == "negated") return "a value said not to hold";
            if (span.about == "scaled") return "a figure scaled";
            if (figure_mark_about(span.about)) return "a value " + std::string(span.about);
            return "a rejected value";
        case NumberRole::scale: return "the scale of a unit";
        case NumberRole::scaled: return "a value in units this reader does not read";
        case NumberRole::unread:
        case NumberRole::value: break;
    }
    return {};
}

bool asker_negation(Tokens tokens, std::size_t k) {
    // "I'm not sure how to do this one", "I don't know where to start": what the asker does not
    // know or cannot do, in a sentence that states no number, says nothing of any value.
    // "No rush", "if you don't mind", "I'm no expert": said to the one who answers.
    const auto said_to_the_answerer = [&](std::size_t k) {
        std::size_t next = k + 1;
        if (next < tokens.size() && word_in(tokens[next], {"a", "an"})) ++next;
        return next < tokens.size() &&
               word_in(tokens[next], {"rush", "worries", "problem", "problems", "hurry", "pressure", "mind", "bother",
                                      "expert", "scientist", "astronomer", "physicist", "mathematician", "idea", "clue",
                                      "my"});
    };
    const auto of_the_asker = [&](std::size_t k) {
        const bool polite = said_to_the_answerer(k);
        bool first_person = polite;
        for (std::size_t j = k; j-- > 0 && j + 4 > k;) {
            if (clause_mark(tokens[j])) break;
            first_person = first_person || word_in(tokens[j], {"i", "i'm", "im", "we", "we're", "i've", "we've"});
        }
        if (!first_person) return false;
        // (Not "I don't need M, only its distance modulus": what is asked.)
        std::size_t next = k + 1;
        while (next < tokens.size() && word_in(tokens[next], {"really", "quite", "totally", "entirely", "even", "fully"})) ++next;
        if (!polite && (next >= tokens.size() ||
                        !word_in(tokens[next], {"sure", "know", "understand", "get", "remember", "recall", "follow", "see",
                                                "certain", "figure", "grasp", "work", "do", "solve", "find", "tell",
                                                "manage", "crack", "quite"})))
            return false;
        // ("if you don't mind", "no rush": nothing a number could be, whatever the sentence states.)
        if (polite && k + 1 < tokens.size() && word_in(tokens[k + 1], {"mind", "rush", "hurry", "worries"})) return true;
        for (std::size_t j = k; j-- > 0 && !clause_mark(tokens[j]);)
            if (tokens[j].kind == token_number || tokens[j].kind == token_list) return false;
        for (std::size_t j = k; j < tokens.size() && !clause_mark(tokens[j]); ++j)
            if (tokens[j].kind == token_number || tokens[j].kind == token_list) return false;
        return true;
    };
    return k < tokens.size() && of_the_asker(k);
}

std::optional<std::string> negation_piece(Tokens tokens, const NumberRoles& roles) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != token_word || (k < roles.words.size() && roles.words[k])) continue;
        if (asker_negation(tokens, k)) continue;
        for (std::string_view piece : split_at(tokens[k].lower, '-'))
            if (!piece.empty())
                if (std::string w = without_apostrophes(piece); is_negation_word(w)) return w;
    }
    return std::nullopt;
}

void drop_attached_uncertainties(std::vector<QuestionToken>& t) {
    auto sym = [&](std::size_t k, std::string_view s) { return k < t.size() && t[k].kind == token_symbol && t[k].text == s; };
    // The tokens of a "±" at k: "±", "+/-", "+-"; 0 where none.
    auto plus_minus = [&](std::size_t k) -> std::size_t {
        if (sym(k, "\u00b1")) return 1;
        if (sym(k, "+") && sym(k + 1, "/") && sym(k + 2, "-") && !t[k + 1].spaced && !t[k + 2].spaced) return 3;
        if (sym(k, "+") && sym(k + 1, "-") && !t[k + 1].spaced) return 2;
        return 0;
    };
    if (std::ranges::none_of(t, [](const QuestionToken& x) {
            return (x.kind == token_symbol && (x.text == "\u00b1" || x.text == "+")) || (x.kind == token_number && x.text.starts_with('+'));
        }))
        return;
    const QuestionUnits units = question_units(t);
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != token_number || units.inside[k]) continue;
        std::size_t j = k + 1;
        // "2.1 mas ± 0.1 mas": the value's own unit first.
        const std::size_t unit_tokens = units.after[k] ? units.after[k]->tokens_used : 0;
        j += unit_tokens;
        // "(2.1 ± 0.1) mas", "2.1 (±0.1) mas".
        const bool opened_before = k > 0 && sym(k - 1, "(");
        const bool opened = sym(j, "(");
        const std::size_t pm_at = opened ? j + 1 : j;
        const std::size_t pm = plus_minus(pm_at);
        std::size_t erase_from = j, erase_to = 0;
        if (pm) {
            std::size_t y = pm_at + pm;
            if (y >= t.size() || t[y].kind != token_number || t[y].text.starts_with('-') || t[y].text.starts_with('+')) continue;
            std::size_t end = y + 1;
            // The uncertainty's own unit, when it is the value's ("2.1 mas ± 0.1 mas").
            if (units.after[y]) {
                if (unit_tokens && units.after[k]->unit.dim != units.after[y]->unit.dim) continue;
                if (unit_tokens || opened || opened_before) end += units.after[y]->tokens_used;
            }
            if (opened) {
                if (!sym(end, ")")) continue;
                ++end;
            }
            erase_to = end;
            if (opened_before && !opened && sym(end, ")")) {
                // "(2.1 ± 0.1) mas": the parentheses go with it.
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(end));
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(erase_from), t.begin() + static_cast<std::ptrdiff_t>(end));
                t.erase(t.begin() + static_cast<std::ptrdiff_t>(k - 1));
                if (k < t.size()) t[k - 1 < t.size() ? k - 1 : 0].spaced = t[k - 1].spaced;
                return drop_attached_uncertainties(t);
            }
        } else if (sym(j, "/") == false && j + 2 < t.size() && t[j].kind == token_number && t[j].text.starts_with('+') &&
                   sym(j + 1, "/") && j + 2 < t.size()) {
            // "2.1 +0.2/-0.1 mas": an uncertainty above and below.
            std::size_t y = j + 2;
            if (sym(y, "-") && y + 1 < t.size() && t[y + 1].kind == token_number) ++y;
            if (t[y].kind != token_number) continue;
            erase_to = y + 1;
        } else {
            continue;
        }
        if (erase_to <= erase_from) continue;
        // The unit after the uncertainty is the value's, where the value has none of its own.
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(erase_from), t.begin() + static_cast<std::ptrdiff_t>(erase_to));
        if (erase_from < t.size()) t[erase_from].spaced = 1;
        return drop_attached_uncertainties(t);
    }
}

}  // namespace vel

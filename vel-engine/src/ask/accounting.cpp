// What the reader has read of a question, decided once for the reading that answers it.
//
// A reply is solved only when every word of the question is accounted for: a word of a
// number, a unit, a symbol or a list the reading read; a word of the capability read or of the
// model's texts; a word the reader holds as saying nothing of a value or as linking a quantity
// to its value; a thing, a place, a name, a time, a label; or a word of a no-value role that the
// reading attached to a number it left off the form, or to the asked result. Any other word (one
// the reader does not know, or a role word attached to nothing) keeps the reply short of solved,
// and the message quotes it.
//
// A number stays on the form only when every word said of it is accounted for: the words of its
// own sentence; a remark in brackets or dashes beside it; a footnote mark after it and its note;
// a heading above it; and a sentence that holds no number but a word not accounted for, which may
// speak of any stated number ("The gauge was broken."). A number said in the asking sentence goes
// by the asking sentence's words.
#include "ask/ask.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace vel {
namespace {

// A symbol written with a subscript ("T_eff", "lam_obs", "M_sun", "R_star", "n_e"): each part after a "_" a
// short mark or a word; not a word no dictionary has glued on, "λ_snorbly", which may say anything.
bool subscripted_symbol(std::string_view text) {
    const std::size_t first = text.find('_');
    if (first == std::string_view::npos) return false;
    for (std::string_view part : split_at(text.substr(first + 1), '_'))
        if (part.size() > 4 && !english_word(part) && !parse_unit(std::string(part))) {
            std::string lower(part);
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (!english_word(lower)) return false;
        }
    return true;
}

// Words that name a place in a document rather than a quantity: the number after one is a label
// ("eq. 7", "Section 3", "Table 2, row 5"), no stated value.
constexpr std::string_view reference_nouns[] = {
    "section", "sec", "sect", "table", "tab", "row", "column", "col", "figure", "fig", "equation", "eq", "eqn",
    "step", "item", "page", "pg", "pp", "line", "chapter", "ch", "chap", "appendix", "problem", "exercise",
    "question", "homework", "hw", "example", "task", "part", "paragraph", "para", "slide", "lecture", "lesson",
    "worksheet", "assignment", "no", "number", "entry", "note", "footnote", "box", "panel", "unit", "week",
    "module", "case", "q", "email", "e-mail", "mail", "message", "msg", "post", "reply", "comment", "letter", "update",
    "edit", "draft", "attempt", "version", "revision", "attachment"};

// Units said in words that the unit reader leaves to the words around them.
constexpr std::string_view unit_words[] = {
    "watt", "watts", "joule", "joules", "pascal", "pascals", "newton", "newtons", "ppm", "ppb", "ppt", "percent",
    "parsec", "parsecs", "kiloparsec", "kiloparsecs", "megaparsec", "megaparsecs", "gigaparsec", "gigaparsecs",
    "lightyear", "lightyears", "light-year", "light-years", "metre", "metres", "meter", "meters", "kilometre",
    "kilometres", "kilometer", "kilometers", "centimetre", "centimetres", "centimeter", "centimeters", "millimetre",
    "millimetres", "millimeter", "millimeters", "micron", "microns", "nanometre", "nanometres", "nanometer",
    "nanometers", "angstrom", "angstroms", "arcseconds", "arcsecond", "arcminutes", "arcminute", "milliarcseconds",
    "milliarcsecond", "radians", "radian", "steradian", "steradians", "kelvins", "gauss", "tesla", "teslas",
    "nanotesla", "nanoteslas", "microtesla", "hertz", "kilohertz", "megahertz", "gigahertz", "electronvolt",
    "electronvolts", "ev", "kev", "mev", "gev", "tev", "erg", "ergs", "jansky", "janskys", "mag", "mags", "dex",
    "grams", "gram", "kilograms", "kilogram", "tonnes", "tons", "amu", "daltons", "au", "aus", "ly", "pc", "kpc",
    "mpc", "gpc", "sec", "secs", "mins", "hrs", "yrs", "days", "weeks", "months", "years", "decades", "centuries",
    "seconds", "minutes", "hours", "sols", "sol"};

// Words the reader knows that say nothing of a value, beside the held words: names of things,
// kinds of object, places and records of the field, and the abbreviations people write them with.
// None of them makes a number no value; a number tied to a thing that is not the one asked about
// is the thing reader's to leave off.
constexpr std::string_view known_words[] = {
    "hd", "hip", "ngc", "ic", "sn", "snia", "toi", "koi", "kic", "tic", "wasp", "hat", "kepler", "trappist", "gj",
    "psr", "frb", "grb", "agn", "qso", "lbg", "smg", "hii", "h-alpha", "halpha", "ha", "lyman", "rv", "cz", "teff",
    "te", "ne", "ni", "ti", "tp", "mbol", "plx", "px", "lst", "gmst", "fov", "dist", "obj", "ra", "dec", "jd",
    "mjd", "ut", "utc", "tt", "tdb", "ii", "iii", "iv", "cme", "icme", "ecrh", "rr", "wr", "lenses", "lensing",
    "torus", "sub-neptune", "prestellar", "protostar", "protostars", "protoplanetary", "periastron", "apastron",
    "molniya", "migration", "last-scattering", "fusion", "filter", "filters", "bok", "x-ray", "gamma-ray",
    "supermassive", "sunlight", "spiral", "solstice", "equinox", "sheath", "plage", "photo-z", "main-belt",
    "outer-belt", "main-sequence", "pre-main-sequence", "post-agb", "microquasar", "magnetogram", "magnetograms",
    "afterglow", "active-region", "dayside", "nightside", "daylight", "starless", "switchback", "rarefaction",
    "hubble-flow", "fossil-record", "dark-adapted", "halley-like", "pure-hydrogen", "laser-produced", "aliens",
    "window", "chart", "diagram", "map", "maps", "spreadsheet", "notebook", "pipeline", "profile", "cell",
    "computer", "calculator", "balloon", "expedition", "crater", "race", "horizontally", "vertically", "back",
    "nd", "rd", "th", "st", "ground", "ground-based", "enclose", "encloses", "brightest", "closest", "largest",
    "strongest", "faintest", "nearest", "farthest", "zwo", "yesterday", "tomorrow", "xx", "worth", "weakly",
    "wake", "varpi", "treating", "treated", "treat", "thread", "teaching", "studied", "sked", "sent", "selects",
    "segments", "science", "sat", "round", "rf", "resolve", "req", "relation", "quote", "queue", "public", "prep",
    "pole", "pointing", "photometry", "passing", "party", "parallaxes", "open", "nose", "message", "mauna", "kea",
    "luminous", "lh", "isr", "intro", "instant", "induce", "induces", "imply", "implies", "imaged", "identical",
    "happened", "gyro", "groups", "greets", "fuelling", "fueling", "formed", "flown", "fills", "fifth", "ff",
    "feasibility", "exert", "exerts", "einstein-de", "dynamical", "dusty", "discusses", "discovery", "digits",
    "depletion", "demo", "damped", "coupled", "confirms", "concerns", "comments", "co-added", "centrally",
    "candles", "candle", "blueshifted", "redshifted", "begun", "assigned", "apply", "apo", "announced",
    "alongside", "agrees", "afterwards", "collapsed", "radio", "razor-sharp", "suffer", "suffers", "stay",
    "spend", "spends", "splitting", "squeeze", "justification", "improve", "improves", "extend", "extends", "differ",
    "differs", "few", "settles", "settle", "meeting", "telecon", "subgroup", "journal", "minutes", "import",
    "feat", "fix", "chore", "lgtm", "nit", "reproduce", "formatting", "entered", "handover", "physical",
    "properties", "probed", "analysis", "astrometry", "heliophysics", "habitability", "interferometric", "style",
    "rich", "hand", "present", "absent", "apologies", "agenda", "action", "actions", "repeats", "repeat",
    "repetitions", "constellation", "passes", "passed", "apollo", "tilt", "crater", "craters", "outburst", "guide",
    "messier", "slit", "cygnus", "mission", "missions", "flight", "launch", "launched", "correction", "corrections",
    "typed", "press", "release", "clock", "clocks", "began", "according", "dark", "hemisphere",
    "forum", "leaving", "leave", "unidentified", "sketch", "sweep", "somewhere", "inserted", "root-mean-square",
    "rms", "highly", "unrelated", "unknown", "undetermined", "unmeasured", "undecided", "yet", "factor", "doubled",
    "halved", "tripled", "quadrupled", "blend", "blended", "together", "hasn", "haven", "hadn", "wasn", "weren",
    "isn", "aren", "doesn", "didn", "couldn", "wouldn", "shouldn", "won", "inf", "infinity", "nan", "monitored",
    "parks", "park", "parked", "lock", "locked", "tidal-lock", "lensed", "supported", "pending", "left", "mid",
    "middle", "decided", "modelling", "modeling", "spectro", "interferometry", "classical", "commit", "phone", "marking", "comment",
    "caption", "online", "ladder", "post", "author", "scribble", "scribbled", "pencil", "margin",
    "garden", "backyard", "balcony", "photometric", "re-fit", "puff", "correctly", "preprint", "published", "squeezed", "calculation", "computation", "repeated", "wait", "oops", "whoops", "redo", "redone", "redid", "switch", "switched", "exponent", "spectroscopy",
    "recomputed", "recalibrated", "recalibration", "re-reduction", "re-reduced", "reanalysis", "update", "edit",
    "spring", "summer", "autumn", "winter", "freshly", "fresh", "favourite", "favorite", "fair", "heaps", "lot",
    "lots", "bear", "brochure", "word", "words", "anywhere", "calibrated", "recently", "mine", "yours", "ours"};

}  // namespace

bool prose_list(std::string_view text) {
    // Two words of three letters or more: a remark in brackets, not a list of numbers or a unit.
    std::size_t words = 0, run = 0;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) ++run;
        else {
            if (run >= 3) ++words;
            run = 0;
        }
    }
    if (run >= 3) ++words;
    return words >= 2;
}

namespace {

// Marks that tie a number to a note below it ("12000 K‡ ... ‡ an upper limit").

bool sentence_end(const QuestionToken& t, const QuestionToken* next, const QuestionToken* prev) {
    if (t.kind != token_symbol) return false;
    // ("n = 1e20 m^-3 ... from pure vibes": the dots of a pause that goes on in small letters end no
    // sentence; "... hmm, let me redo that" starts another thought.)
    if (t.text == "." && next != nullptr && next->text == ".") return false;
    if (t.text == "." && prev != nullptr && prev->text == "." && !t.spaced && next != nullptr &&
        next->kind == token_word && !next->text.empty() && next->text[0] >= 'a' && next->text[0] <= 'z' &&
        !listed(next->lower, {"hmm", "oh", "um", "uh", "er", "erm", "ah", "wait", "ok", "okay", "well", "no", "actually",
                              "so", "anyway", "sorry", "oops", "lol", "and", "but"}))
        return false;
    // (Not the dot of "k.lindqvist" or "v1.2", with no blank on either side; nor the dot of a short
    // form before a comma, "e.g.,", "approx.,". But a word's dot before a comma ends its sentence:
    // "month = 7. It is a median., day = 16".)
    if (t.text == "." && !t.spaced && next != nullptr && !next->spaced &&
        !(next->kind == token_symbol && next->text == "," && prev != nullptr && prev->kind == token_word &&
          prev->lower.size() >= 3 &&
          !listed(prev->lower, {"etc", "approx", "est", "incl", "esp", "resp", "ref", "refs", "fig", "figs", "vol", "eqn", "eqs",
                                "avg", "max", "min", "sec", "deg", "hrs", "yrs", "obs", "temp", "dist", "mag", "lum"})))
        return false;
    if (listed(t.text, {".", "?", "!", ";"})) return true;
    // (A colon that opens what follows, not the one of a time of day, "21:40".)
    return t.text == ":" && (next == nullptr || next->spaced);
}

bool opening_bracket(std::string_view s) { return listed(s, {"(", "[", "{"}); }
bool closing_bracket(std::string_view s) { return listed(s, {")", "]", "}"}); }
bool dash(const QuestionToken& t) {
    return t.kind == token_symbol && (t.text == "\u2014" || t.text == "\u2013" || (t.text == "-" && t.spaced));
}

struct Sentence {
    std::size_t start = 0, end = 0;  // [start, end), its closing mark left out
    bool heading = false;            // closed by a colon
    bool line = false;               // closed by the end of its line, with no mark
    bool note = false;               // opens with a footnote mark
    bool asking = false;
    bool numbers = false;
};

bool link_only_word(std::string_view lower);

struct CapabilityWords {
    WordSet words;    // the words of its texts and documented questions
    WordSet results;  // the words of its results' meanings that name no input
    WordSet names;    // the words of its inputs' own names and symbols
    WordSet asked;    // the words of its name, keywords and results' meanings and symbols: what is asked
    WordSet asked_roles;  // and of them, the words of a role ("the diffraction limit", "limiting magnitude")
    WordSet assumed;  // the words of its assumptions: the case it computes ("one impulsive burn")
};

// Read once per capability and thread: the same question asks it again and again.
const CapabilityWords& capability_words_of(const Model& model, const QuestionIndex& index, const std::string& key) {
    thread_local const QuestionIndex* cached_index = nullptr;
    thread_local std::unordered_map<std::string, CapabilityWords> cache;
    if (cached_index != &index) {
        cache.clear();
        cached_index = &index;
    }
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    CapabilityWords out;
    auto add_text = [&](std::string_view text) {
        for (const QuestionToken& w : model_text_tokens(text))
            if (w.kind == token_word) {
                insert_word(out.words, normalize_word(without_apostrophes(w.lower)));
                for (const std::string& piece : hyphen_parts(w.lower)) insert_word(out.words, normalize_word(piece));
            }
    };
    if (const Procedure* p = find_capability(model.procedures, key)) {
        const auto add_asked = [&](std::string_view text) {
            for (const QuestionToken& w : model_text_tokens(text)) {
                if (w.kind != token_word || is_stop_word(w.lower) || link_only_word(w.lower)) continue;
                WordSet& into = no_value_role_word(w) ? out.asked_roles : out.asked;
                insert_word(into, normalize_word(without_apostrophes(w.lower)));
                insert_word(into, without_apostrophes(w.lower));
            }
        };
        for (const std::string& assumption : p->assumptions)
            for (const QuestionToken& w : model_text_tokens(assumption))
                if (w.kind == token_word && !is_stop_word(w.lower) && !link_only_word(w.lower)) {
                    insert_word(out.assumed, normalize_word(without_apostrophes(w.lower)));
                    insert_word(out.assumed, without_apostrophes(w.lower));
                }
        add_asked(p->name);
        for (const std::string& k : p->keywords) add_asked(k);
        for (std::string_view piece : split_at(key, '_')) add_asked(piece);
        add_asked(p->topic);
        for (const OutputSpec& o : p->outputs) {
            add_asked(o.meaning.substr(0, o.meaning.find_first_of("(:=")));
            add_asked(o.symbol);
        }
        add_text(p->name);
        for (const InputSpec& in : p->inputs) {
            add_text(in.meaning);
            add_text(in.symbol);
            for (const std::string& choice : in.choices) add_text(choice);
        }
        for (const OutputSpec& o : p->outputs) {
            add_text(o.meaning);
            add_text(o.symbol);
        }
        for (const InputSpec& in : p->inputs)
            for (const std::string& w : input_name_words(in)) insert_word(out.names, w);
        WordSet input_words;
        for (const InputSpec& in : p->inputs)
            for (const QuestionToken& w : model_text_tokens(in.meaning))
                if (w.kind == token_word) insert_word(input_words, normalize_word(w.lower));
        for (const OutputSpec& o : p->outputs)
            for (const QuestionToken& w : model_text_tokens(o.meaning))
                if (w.kind == token_word && !input_words.contains(normalize_word(w.lower)) && !is_stop_word(w.lower) &&
                    !held_word(w.lower))
                    insert_word(out.results, normalize_word(w.lower));
    }
    for (const Relation& r : model.relations)
        if (r.key == key) add_text(r.name);
    for (const DocumentedQuestion& dq : index.documented_questions)
        if (dq.key == key)
            for (const QuestionToken& w : dq.tokens)
                if (w.kind == token_word) insert_word(out.words, normalize_word(without_apostrophes(w.lower)));
    return cache.emplace(key, std::move(out)).first->second;
}

struct Accountant {
    const Model& model;
    const QuestionIndex& index;
    Reading& reading;
    Tokens t;
    const QuestionUnits& units;
    const CapabilityWords* cap = nullptr;
    std::vector<bool> unit_token;
    std::vector<bool> label_number;
    std::pair<std::size_t, std::size_t> asking;

    bool number(std::size_t k) const {
        // (A date or a time stamp whose parts the form holds: "2026-03-04T21:15Z".)
        if (t[k].stamp)
            return std::ranges::any_of(reading.stamp_inputs, [&](const auto& held) { return held.first == k; });
        // ("[O III]", "[pencil: see lecture 9]": brackets around words hold no number.)
        if (t[k].kind == token_list)
            return !prose_list(t[k].text) && std::ranges::any_of(t[k].text, [](char c) { return c >= '0' && c <= '9'; });
        return t[k].kind == token_number && k < units.inside.size() && !units.inside[k] && !label_number[k];
    }

    void find_labels() {
        label_number.assign(t.size(), false);
        for (std::size_t k = 1; k < t.size(); ++k) label_number[k] = reference_label(t, units, k);
        // (And the reading's own labels, "object 1", "star 2": no figure of the question.)
        for (std::size_t k : reading.no_values)
            if (k < t.size() && t[k].kind == token_number && !footnote_number(t, k)) label_number[k] = true;
    }

    // Whether the word at k is one the reader reads, whatever the role it plays.
    bool known(std::size_t k, bool opens) const {
        const QuestionToken& x = t[k];
        const std::string lower = without_apostrophes(x.lower);
        if (lower.empty()) return true;
        // An English word, as the dictionary spells it, or a word of chat.
        if (english_word(x.text) || english_word(x.lower) || chat_word(lower)) return true;
        if (cap->words.contains(lower)) return true;
        // (The held and known words looked up at once: asked of every word of every question.)
        static const WordSet lexicon = [] {
            WordSet out;
            for (auto list : {link_word_list(), neutral_word_list(), std::span<const std::string_view>(known_words),
                              std::span<const std::string_view>(unit_words), std::span<const std::string_view>(reference_nouns)})
                for (std::string_view w : list) insert_word(out, std::string(w));
            return out;
        }();
        if (lexicon.contains(x.lower) || lexicon.contains(lower) || index.text_words.contains(lower)) return true;
        const std::string n = normalize_word(lower);
        if (cap->words.contains(n) || lexicon.contains(n) || index.text_words.contains(n)) return true;
        if (held_word(lower) || is_stop_word(lower) || is_stop_word(n)) return true;
        if (index.idf.contains(n) || index.naming_words.contains(n)) return true;
        // A unit said in words ("in watts", "in ppm"), a word of a change the change reader reads
        // ("rose to", "was revised").
        if (unit_in_words(t, k) || change_verb_word(x) || word_role(x) == NumberRole::change)
            return true;
        // ("rose fivefold", "a tenfold drop": a change the change reader reads.)
        if (lower.size() > 4 && lower.ends_with("fold")) return true;

        if (index.input_symbols.contains(x.lower)) return true;
        if (sign_word(lower) != 0 || direction_word(x, true) != 0) return true;
        if (thing_word(n) || !thing_class(n).empty() || species_word(n) || case_word(n) || owner_word(lower) ||
            owner_word(n) || place_word(lower))
            return true;
        if (is_asking_word(lower) || is_check_word(lower) || is_clause_word(lower) || is_head_filler_word(lower) ||
            is_qualifier_lead_word(lower) || is_qualifier_filler_word(lower) || is_data_noun(lower) ||
            is_operator_word(lower))
            return true;
        if (listed(lower, reference_nouns) || month_word(x) || comparative_word(x)) return true;
        // A possessive ("the star's", "Vega's").
        if (x.lower.ends_with("'s") || x.lower.ends_with("s'") || x.lower.ends_with("\u2019s")) return true;
        const std::string& text = x.text;
        // A name written with a capital where no sentence opens ("Tokyo", "Barnard"), a letter
        // ("star B"), a name in capitals ("LMC"), a symbol of the field ("T_e", "M_V", "H0").
        if (!opens && text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z') return true;
        // (After a title, "Dr. Felix Brandt", a name goes on.)
        if (opens && k >= 2 && t[k - 1].text == "." && t[k - 2].kind == token_word &&
            listed(t[k - 2].lower, {"dr", "mr", "mrs", "ms", "prof", "st"}) && text[0] >= 'A' && text[0] <= 'Z')
            return true;
        // A name in a list of names ("Present: Okafor, Lindqvist, Reyes"), a handle ("k.lindqvist"),
        // a tag ("#plasmaphysics").
        if (opens && text[0] >= 'A' && text[0] <= 'Z' && k + 2 < t.size() && t[k + 1].text == "," &&
            t[k + 2].kind == token_word && !t[k + 2].text.empty() && t[k + 2].text[0] >= 'A' && t[k + 2].text[0] <= 'Z')
            return true;
        if (k >= 2 && !x.spaced && t[k - 1].text == "." && !t[k - 1].spaced && t[k - 2].kind == token_word &&
            t[k - 2].text.size() == 1 && t[k - 2].text[0] >= 'a' && t[k - 2].text[0] <= 'z' && t[k - 2].spaced &&
            (k < 3 || t[k - 3].kind != token_number))
            return true;
        if (k >= 1 && !x.spaced && t[k - 1].text == "#") return true;
        // An acronym or a name in capitals ("EME", "HJ", "LGTM").
        if (text.size() >= 2 && std::ranges::all_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; }))
            return true;
        if (text.size() == 1) return true;
        if (std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; }) || subscripted_symbol(text)) return true;
        if (text.find('_') == std::string::npos &&
            std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '*'; }))
            return true;
        // A word glued to a number names it ("SN 2025abc", "2MASS J0523").
        if (k > 0 && !x.spaced && t[k - 1].kind == token_number) return true;
        if (parse_unit(text) || parse_unit(lower)) return true;
        if (text[0] >= 'a' && text[0] <= 'z') {
            std::string capital = text;
            capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            if (parse_unit(capital)) return true;
        }
        // "A-type", "sun-like", "dark-adapted": each piece for itself.
        if (lower.find('-') != std::string::npos) {
            bool all = true, any = false;
            for (std::string_view piece : split_at(lower, '-')) {
                if (piece.empty()) continue;
                any = true;
                const std::string p(piece);
                const std::string pn = normalize_word(p);
                all = all && (cap->words.contains(pn) || held_word(p) || is_stop_word(p) || index.idf.contains(pn) ||
                              index.text_words.contains(pn) || listed(p, known_words) ||
                              thing_word(pn) || owner_word(p) || parse_unit(p) || sign_word(p) != 0);
            }
            if (any && all) return true;
        }
        return false;
    }

    // "Hope you can help", "No rush", "if you don't mind", "I'm no expert": a word of a role or a
    // negation said to the one who answers, in a sentence that states no number.
    bool politeness(std::size_t k, const Sentence& s) const {
        if (s.numbers || k + 1 >= s.end) return false;
        std::size_t next = k + 1;
        if (word_in(t[next], {"a", "an", "the"}) && next + 1 < s.end) ++next;
        return word_in(t[next], {"you", "someone", "somebody", "anyone", "anybody", "rush", "worries", "problem",
                                 "problems", "hurry", "pressure", "mind", "bother", "idea", "clue", "expert", "scientist",
                                 "astronomer", "physicist", "mathematician", "good", "great", "strong", "this", "that", "that's",
                                 "thats", "it", "it's", "its", "so"});
    }

    bool no_value_said(std::size_t k) const {
        static constexpr std::string_view said[] = {"measured", "given", "known", "recorded", "available", "stated",
                                                    "taken", "decided", "determined", "fixed", "logged", "reported",
                                                    "observed", "done", "made", "quoted", "listed"};
        const auto bound = [&](std::size_t j, bool opening) {
            return (t[j].kind == token_symbol && listed(t[j].text, {",", ";", ".", ":", "?", "!", opening ? "(" : ")"})) ||
                   word_in(t[j], {"but", "and", "while", "whereas"});
        };
        std::size_t from = k, to = k + 1;
        while (from > 0 && !bound(from - 1, true)) --from;
        while (to < t.size() && !bound(to, false)) ++to;
        bool participle = false;
        for (std::size_t j = from; j < to; ++j) {
            if (number(j)) return false;
            participle = participle || (j > k && j <= k + 5 && t[j].kind == token_word && listed(t[j].lower, said));
        }
        return participle;
    }

    std::vector<Sentence> sentences() const {
        // (A mark inside brackets that close ends no sentence: "(?? no idea where this came from)".)
        std::vector<bool> bracketed(t.size(), false);
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k].kind != token_symbol) continue;
            if (opening_bracket(t[k].text)) open.push_back(k);
            else if (closing_bracket(t[k].text) && !open.empty()) {
                for (std::size_t j = open.back() + 1; j < k; ++j) bracketed[j] = true;
                open.pop_back();
            }
        }
        std::vector<Sentence> out;
        std::size_t start = 0;
        for (std::size_t k = 0; k <= t.size(); ++k) {
            const bool last = k == t.size();
            if (!last && (bracketed[k] || !sentence_end(t[k], k + 1 < t.size() ? &t[k + 1] : nullptr, k > 0 ? &t[k - 1] : nullptr))) continue;
            if (k > start) {
                Sentence s{start, k};
                s.heading = !last && t[k].text == ":";
                s.line = !last && t[k].line_end;
                s.note = footnote_symbol(t[start].text) && t[start].kind == token_symbol;
                // (The sentence its asking word is in; asking_sentence may run on past its mark.)
                s.asking = asking.second > asking.first && start <= asking.first && k > asking.first;
                for (std::size_t j = start; j < k; ++j) s.numbers = s.numbers || number(j);
                out.push_back(s);
            }
            start = k + 1;
        }
        return out;
    }

    // The number a remark in brackets or dashes from `open` to `close` is said of: the one right
    // after it, else the nearest before it in its sentence.
    std::optional<std::size_t> remark_number(const Sentence& s, std::size_t open, std::size_t close) const {
        for (std::size_t j = close + 1; j < s.end && j <= close + 2; ++j)
            if (number(j)) return j;
        for (std::size_t j = open; j-- > s.start;)
            if (number(j)) return j;
        for (std::size_t j = close + 1; j < s.end; ++j)
            if (number(j)) return j;
        return std::nullopt;
    }
};

// ---- the words said of a stated number ---------------------------------------------------------
//
// A number stays on the form only when every word said of it states that it is the value, now, of
// the thing asked about. The words said of it (its slots): the words before it in its clause that
// qualify it or its quantity ("the precise parallax", "the parallax wobble", "the rival's"); the
// frame its clause opens with ("In the last century, ..."); the words after it to the end of its
// clause ("and rising", ", an old figure", "(superseded)", ", which is dependable"); a heading over
// it and a footnote on it; and a later sentence whose subject or object is the figure ("That was
// the neighbour's figure.", "I measured it last night."). Each content word there must be one of
// the list below, a word of an input's own name, a unit, or a word of the thing, place and time
// asked about; any other, English or not, known to the model's texts or not, takes the number off.

// What says that a figure IS the value, now, of the thing asked about. Kept small: a word that can
// make a figure another case's, time's or thing's (old, previous, normal, average, total, limit,
// target, default, superseded) never joins it.
constexpr std::string_view value_words[] = {
    // How it was had: measured, checked, published, adopted.
    "measured", "measurement", "measurements", "remeasured", "observed", "recorded", "determined", "derived",
    "obtained", "fitted", "best-fit", "computed", "calculated", "reported", "published", "quoted", "listed",
    "catalogued", "cataloged", "tabulated", "given", "stated", "known", "adopted", "accepted", "official", "confirmed",
    "verified", "checked", "double-checked", "rechecked", "re-checked", "triple-checked", "corrected", "final",
    "definitive", "current", "currently", "latest", "present", "presently", "now", "today", "tonight", "real",
    "actual", "actually", "true", "exact", "exactly", "correct", "right", "precise", "precisely",
    "dependable", "reliable", "solid", "trusted", "trustworthy", "best", "estimate", "annual", "trigonometric",
    "direct", "directly", "own", "independent", "independently", "careful", "carefully", "dynamical", "thought",
    "believed", "keep", "keeps", "kept", "keeping", "confirm", "confirms", "list", "freshly", "up-to-date", "unchanged", "fixed",
    "became", "becomes", "become", "settled", "settles", "same", "sent", "posted", "shared", "provided", "supplied",
    "attached",
    "according", "based", "straight", "verified", "validated", "vetted",
    // About so much.
    "about", "approximately", "approx", "roughly", "around", "circa", "ca", "nearly", "almost", "some", "just",
    "only", "ish", "or", "so", "mere", "merely",
    // The figure itself, named as a figure.
    "value", "values", "figure", "figures", "number", "numbers", "data", "datum", "reading", "readings", "result",
    "results", "quantity", "quantities", "parameter", "parameters", "input", "inputs", "info", "information",
    "details", "observation", "observations", "givens", "knowns", "fact", "facts",
    // The links and verbs that state a value (a phrase of a name ends at one).
    "equals", "equal", "equalled", "equaled", "reads", "read", "gives", "give", "gave", "giving", "shows", "show",
    "showed", "shown", "comes", "come", "came", "measures", "measure", "measuring", "gets", "get", "got", "getting",
    "find", "finds", "found", "says", "say", "said", "states", "logged", "registers", "registered", "indicates",
    "indicated", "yields", "yielded", "returns", "returned", "weighs", "weigh", "weighed", "spans", "span",
    "shines", "shine", "orbits", "orbit", "orbiting", "circles", "moves", "moving", "travels", "travelling",
    "traveling", "sits", "lies", "located", "emits", "radiates", "receives", "received", "contains", "rotates",
    "spins", "transits", "crosses", "streams", "flows", "has", "have", "had", "having", "with", "use", "uses",
    "using", "used", "take", "takes", "taking", "taken", "assume", "assumes", "assuming", "assumed", "adopt",
    "adopting", "let", "consider", "considering", "call", "called", "named", "labelled", "labeled", "out",
    "works", "worked", "amounts", "corresponds", "across", "wide", "long", "deep", "high", "tall", "far", "away", "distant",
    "put", "puts", "places", "make", "makes", "means", "imaged", "photographed", "took", "bought", "purchased", "noted", "note", "seen", "see", "sees", "saw", "appears", "appear",
    "appeared", "lying", "lie", "sitting", "standing", "located", "situated", "front", "meridian", "zenith", "centre",
    "center", "ecliptic", "pole", "sky"};

// The words that link the parts of a clause and say nothing of a value by themselves: articles,
// pronouns, prepositions of what and where, conjunctions, the verbs "be", "have" and "do", and the
// words of meaning ("not", "if", "were", "before", "than") that the readers of roles read.
constexpr std::string_view link_only_words[] = {
    "the", "a", "an", "this", "that", "these", "those", "its", "it", "it's", "our", "my", "your", "their", "his",
    "her", "we", "i", "you", "they", "he", "she", "me", "us", "them", "him", "one", "each", "every", "both",
    "either", "is", "was", "are", "were", "be", "been", "being", "am", "'s", "s", "of", "at", "in", "on", "for",
    "from", "by", "to", "into", "onto", "as", "via", "per", "and", "nor", "but", "then", "than", "which", "who",
    "whom", "whose", "what", "where", "when", "while", "how", "why", "whether", "do", "does", "did", "can", "could",
    "will", "would", "shall", "should", "may", "might", "must", "not", "no", "if", "before", "after", "until",
    "till", "since", "there", "here", "also", "too", "very", "quite", "please", "kindly", "thus", "hence",
    "therefore", "i'm", "im", "we're", "i've", "ive", "we've", "that's", "thats", "there's", "here's", "what's",
    "whats", "let's", "ok", "okay", "yes", "oh", "well", "again", "still", "already", "even", "suppose", "supposing",
    "imagine", "whereas", "although", "though", "because", "hi", "hello", "hey", "dear", "sir", "madam", "folks",
    "guys", "everyone", "anyone", "someone", "somebody", "everybody", "thanks", "thank", "cheers", "honestly",
    "basically", "anyway", "anyways", "btw", "fyi", "pls", "plz", "respected", "greetings", "regards", "that'd", "all",
    "back",
    // (Scots and other dialects' "with", "to", "from": "a supergiant wi' an absolute magnitude of -9.2".)
    "wi", "wiv", "tae", "fae", "frae"};

// Words of the case a value is of that say nothing against it: how a thing moves or lies ("moving
// horizontally", "perpendicular to the field"), where ("in the wake", "along the line of sight"), the
// model of a universe ("flat"), and the reader's own abbreviations and chat words.
constexpr std::string_view said_of_case_words[] = {
    "horizontally", "vertically", "perpendicular", "perpendicularly", "parallel", "radially", "tangentially", "inward",
    "inwards", "outward", "outwards", "sideways", "head-on", "edge-on", "face-on", "straight", "overhead", "prograde",
    "retrograde", "wake", "sight", "cusp", "limb", "flat", "sunlight", "starlight", "moonlight", "stayed", "stays",
    "remained", "remains", "unchanged", "steady", "constant", "holds", "held", "sure", "certain", "certainly",
    "definitely", "surely", "indeed", "hmm", "lol", "haha", "omg", "imo", "tbh", "ty", "thx", "nd", "rd", "th", "st",
    "hd", "hip", "ngc", "ic", "sn", "snia", "toi", "koi", "kic", "tic", "wasp", "hat", "trappist", "gj", "psr", "frb",
    "grb", "agn", "qso", "lbg", "smg", "hii", "h-alpha", "halpha", "ha", "lyman", "rv", "cz", "teff", "te", "ne", "ni",
    "ti", "tp", "mbol", "plx", "px", "lst", "gmst", "fov", "dist", "obj", "ra", "dec", "jd", "mjd", "ut", "utc", "tt",
    "tdb", "ii", "iii", "iv", "cme", "icme", "ecrh", "rr", "wr", "lit", "spectro", "photo-z", "spec-z", "varpi",
    "new", "newest", "updated", "revised", "flown", "interest", "nose", "perigee", "apogee", "perihelion", "aphelion",
    "periapsis", "apoapsis", "periastron", "apastron", "pericentre", "pericenter", "apocentre", "apocenter", "motion",
    "pixel", "pixels", "window", "chamber", "doppler", "leap"};

// A word of a time a figure held up to ("till lately", "until the recalibration"): no value now.
bool time_bound_word(std::string_view lower) { return listed(lower, {"until", "till", "til", "untill"}); }

bool value_word(std::string_view lower) {
    static const WordSet words = [] {
        WordSet out;
        for (std::string_view w : value_words) insert_word(out, std::string(w));
        return out;
    }();
    return words.contains(lower);
}

bool link_only_word(std::string_view lower) {
    static const WordSet words = [] {
        WordSet out;
        for (std::string_view w : link_only_words) insert_word(out, std::string(w));
        return out;
    }();
    return words.contains(lower);
}

// A long list, to be looked up at once (asked of most words said of a number).
WordSet word_set(std::span<const std::string_view> list) {
    WordSet out;
    for (std::string_view w : list) insert_word(out, std::string(w));
    return out;
}
bool said_of_case_word(std::string_view lower) {
    static const WordSet words = word_set(said_of_case_words);
    return words.contains(lower);
}
bool known_word(std::string_view lower) {
    static const WordSet words = word_set(known_words);
    return words.contains(lower);
}
bool unit_word(std::string_view lower) {
    static const WordSet words = word_set(unit_words);
    return words.contains(lower);
}

// Times a measurement is said at that are the asked one's, the present ("today", "last night", "this
// morning"), not another's ("last century", "in 1995", "ages ago").
// (Asked of most words of a question: no word below, no time.)
bool present_time_word(std::string_view w) {
    static constexpr std::string_view times[] = {"today", "tonight", "now", "yesterday", "recently", "lately", "currently",
                                                 "presently", "last", "this", "morning", "evening", "afternoon", "night",
                                                 "week", "earlier", "moment", "nowadays", "present", "right", "days"};
    return listed(w, times);
}

bool present_time_at(Tokens t, std::size_t k) {
    const std::string& w = t[k].lower;
    if (!present_time_word(w)) return false;
    if (listed(w, {"today", "tonight", "now", "yesterday", "recently", "lately", "currently", "presently"})) return true;
    const auto next = [&](std::size_t d) { return k + d < t.size() && t[k + d].kind == token_word ? std::string_view(t[k + d].lower) : std::string_view(); };
    const auto prev = [&]() { return k > 0 && t[k - 1].kind == token_word ? std::string_view(t[k - 1].lower) : std::string_view(); };
    static constexpr std::string_view parts[] = {"morning", "evening", "afternoon", "night", "week"};
    if (w == "last" && next(1) == "night") return true;
    if (w == "this" && listed(next(1), parts)) return true;
    if (listed(w, parts) && (prev() == "this" || (w == "night" && prev() == "last"))) return true;
    if (w == "earlier" && next(1) == "today") return true;
    // ("at the moment", "at present", "right now", "these days", "nowadays")
    if (w == "moment" && prev() == "the" && k >= 2 && t[k - 2].lower == "at") return true;
    if (listed(w, {"nowadays", "present"}) || (w == "right" && next(1) == "now")) return true;
    if (w == "days" && prev() == "these") return true;
    return false;
}

struct Slots {
    const Accountant& a;
    Tokens t;
    const std::vector<bool>& on_form;
    const std::vector<std::pair<std::size_t, std::size_t>>& placed;
    const std::vector<Sentence>& sentences;
    std::pair<std::size_t, std::size_t> asking_bounds{0, 0};  // the sentence that asks, [first, end)
    std::size_t asking_clause = 0;  // the first token of the clause of its asking word
    // What is asked of a word alone, whatever the question (of its small letters as the question
    // writes them): worked out once per thread and word, and kept; -1 while not yet. (Bounded: a
    // thread that reads many questions forgets them, between two questions, and starts again.)
    struct Lexeme {
        std::int8_t link = -1, thing = -1, source = -1, plain = -1, other = -1, frame = -1, runs = -1, no_value_role = -1,
                    value = -1, time = -1, of_case = -1, asking = -1, agent = -1, change = -1, preposition = -1, quantity = -1;
        std::int8_t aggregate = -1;  // its aggregate_role, 0 for none, else the role and 1
        std::int8_t meaning = -1;    // the kinds of meaning_fault it may open (meaning_kinds)
        std::int16_t quiet = -1;     // what quiet reads of the word alone (quiet_word)
        std::string bare, norm;
    };
    static std::unordered_map<std::string, Lexeme, TextHash, std::equal_to<>>& lexicon() {
        thread_local std::unordered_map<std::string, Lexeme, TextHash, std::equal_to<>> words;
        return words;
    }
    // (And where the model or its index is another: a noun of a quantity, an input's symbol, are the
    // model's.)
    static void forget_words(const Model& model, const QuestionIndex& index) {
        thread_local const Model* read_for = nullptr;
        thread_local const QuestionIndex* index_for = nullptr;
        thread_local const Procedure* procedures = nullptr;
        thread_local std::size_t count = 0;
        if (lexicon().size() >= 8192 || read_for != &model || index_for != &index || procedures != model.procedures.data() ||
            count != model.procedures.size()) {
            lexicon().clear();
            read_for = &model;
            index_for = &index;
            procedures = model.procedures.data();
            count = model.procedures.size();
        }
    }
    // What is asked of one word alone, whatever the number it is asked for, is worked out once: -1
    // while not yet. And what each token is (prepare): its word's lexeme, found where it is first
    // asked for (lex), whether it is held, and where the marks before it are.
    struct Facts {
        Lexeme* lexeme = nullptr;
        std::size_t mark_before = 0;  // one past the last bracket, comma or semicolon before it
        bool held = false;
        std::int8_t role = -1, aggregate = -1, run_word = -1, agent = -1, other_thing = -1, name = -1;
        std::int8_t may_say[2] = {-1, -1};  // for no number, opening a clause or not (may_say)
        std::int8_t of_thing = -1;          // of_thing before the words in front of it are read
        std::int8_t after_value = -1;       // of_thing of a verb right after a value's owner (owner_after)
    };
    mutable std::vector<Facts> facts{};
    void prepare() {
        forget_words(a.model, a.index);
        facts.assign(t.size(), Facts{});
        std::size_t mark = 0;
        for (std::size_t k = 0; k < t.size(); ++k) {
            facts[k].held = on_form[k] && a.number(k);
            facts[k].mark_before = mark;
            if (t[k].kind == token_symbol && listed(t[k].text, {"(", ")", ",", ";"})) mark = k + 1;
        }
        for (const auto& p : placed)
            if (p.second < t.size()) facts[p.second].held = true;
    }
    // The word in small letters without apostrophes, and that normalised.
    const std::string& bare(std::size_t k) const { return lex(k).bare; }
    const std::string& norm(std::size_t k) const { return lex(k).norm; }

    Lexeme& lex(std::size_t k) const {
        if (facts[k].lexeme == nullptr) {
            auto [it, added] = lexicon().try_emplace(t[k].lower);
            if (added) {
                it->second.bare = without_apostrophes(t[k].lower);
                it->second.norm = normalize_word(it->second.bare);
            }
            facts[k].lexeme = &it->second;
        }
        return *facts[k].lexeme;
    }
    template <class F>
    bool lexical(std::int8_t Lexeme::*field, std::size_t k, F&& f) const {
        Lexeme& x = lex(k);
        if (x.*field < 0) x.*field = f(x) ? 1 : 0;
        return x.*field == 1;
    }
    // The word alone as a word token: what the readers of roles and changes read of it.
    static QuestionToken word_token(const std::string& lower) {
        QuestionToken w;
        w.kind = token_word;
        w.text = w.lower = lower;
        return w;
    }

    bool word(std::size_t k) const { return k < t.size() && t[k].kind == token_word && !t[k].stamp; }
    // A number the form holds, or a value put in the place of one it changes ("rose to 40 nT"): what
    // a heading, a frame or a later sentence says is said of it too.
    bool held(std::size_t k) const { return facts[k].held; }
    bool symbol(std::size_t k, std::string_view s) const { return k < t.size() && t[k].kind == token_symbol && t[k].text == s; }
    bool in_asking(std::size_t k) const { return k >= asking_bounds.first && k < asking_bounds.second; }
    // Whether the sentence that asks asks of now ("today", "tonight", "at present").
    mutable int asks_now_seen = -1;
    bool asks_now() const {
        if (asks_now_seen < 0) {
            asks_now_seen = 0;
            for (std::size_t j = asking_bounds.first; j < asking_bounds.second && asks_now_seen == 0; ++j)
                if (word(j) && (listed(t[j].lower, {"today", "now", "currently", "presently", "tonight", "nowadays", "present", "current"}) ||
                                present_time_at(t, j)))
                    asks_now_seen = 1;
        }
        return asks_now_seen == 1;
    }
    // A year said of the values a heading or a sentence speaks of ("from my 1998 notes:", "Those figures
    // are from 1987."), where the question asks of now: of another time.
    bool dated_year(std::size_t j, std::size_t from) const {
        return year_said(j, from) && asks_now() && !asked_word(t[j].lower);
    }
    // A year said as a time of the words around it ("from 1987", "my 1998 notes"), on no input of a date.
    bool year_said(std::size_t j, std::size_t from) const {
        return t[j].kind == token_number && year_at(j) && !dated(j) &&
               ((j > from && word(j - 1) && listed(t[j - 1].lower, year_words)) || word(j + 1));
    }
    bool any_number(std::size_t k) const {
        return t[k].kind == token_number || t[k].kind == token_list || t[k].stamp;
    }
    bool capital(std::size_t k) const { return !t[k].text.empty() && t[k].text[0] >= 'A' && t[k].text[0] <= 'Z'; }
    // Whether the sentence of the word at k is written all in capitals ("MADE-UP PRACTICE NUMBERS - NOT
    // THE REAL PLANET"): its English words are words, not names or acronyms.
    bool shouted(std::size_t k) const {
        const auto ends = [&](std::size_t j) {
            return sentence_end(t[j], j + 1 < t.size() ? &t[j + 1] : nullptr, j > 0 ? &t[j - 1] : nullptr);
        };
        std::size_t from = k, to = k + 1;
        while (from > 0 && !ends(from - 1)) --from;
        while (to < t.size() && !ends(to)) ++to;
        std::size_t loud = 0;
        for (std::size_t j = from; j < to; ++j) {
            if (t[j].kind != token_word) continue;
            std::size_t letters = 0;
            for (char c : t[j].text) {
                if (c >= 'a' && c <= 'z') return false;
                letters += c >= 'A' && c <= 'Z' ? 1 : 0;
            }
            loud += letters >= 2 ? 1 : 0;
        }
        return loud >= 3;
    }

    std::size_t value_end(std::size_t k) const {
        std::size_t e = k + 1;
        while (e < t.size() && (a.unit_token[e] || a.units.inside[e])) ++e;
        if (e < t.size() && t[e].text == "%") ++e;
        if (e < t.size() && t[e].kind == token_word && direction_word(t[e], true)) ++e;
        return e;
    }
    std::size_t value_start(std::size_t k) const {
        if (k > 0 && t[k - 1].kind == token_symbol && (t[k - 1].text == "-" || t[k - 1].text == "+") && !t[k].spaced) return k - 1;
        return k;
    }

    // A word of the thing asked about, said in the sentence that asks ("the star" of "How far away is
    // the star?"), elsewhere than at the given word.
    bool asked_word(std::string_view w, std::size_t except = SIZE_MAX) const {
        const auto bare = [](std::string x) {
            if (x.ends_with("'s")) x.resize(x.size() - 2);
            else if (x.ends_with("\u2019s")) x.resize(x.size() - 4);
            return without_apostrophes(x);
        };
        const std::string& want = bare(std::string(w));
        for (std::size_t j = asking_bounds.first; j < asking_bounds.second; ++j)
            if (j != except && word(j) && bare(t[j].lower) == want) return true;
        return false;
    }
    bool asking_names_thing() const {
        for (std::size_t j = asking_bounds.first; j < asking_bounds.second; ++j)
            if (word(j) && thing_at(j)) return true;
        return false;
    }
    template <class F>
    bool per_token(std::int8_t Facts::*field, std::size_t k, F&& f) const {
        if (k >= facts.size()) return f();
        if (facts[k].*field < 0) facts[k].*field = f() ? 1 : 0;
        return facts[k].*field == 1;
    }
    // Of the word at k, in small letters and normalised: a word of an input's own name, a thing, a
    // quantity's noun, a source; and whether it only links.
    bool name_at(std::size_t k) const { return per_token(&Facts::name, k, [&] { return name_word(bare(k), norm(k)); }); }
    bool thing_at(std::size_t k) const { return lexical(&Lexeme::thing, k, [](const Lexeme& x) { return thing_ish(x.norm); }); }
    bool quantity_at(std::size_t k) const {
        return lexical(&Lexeme::quantity, k, [&](const Lexeme& x) { return quantity_noun(a.model, x.norm); });
    }
    bool source_at(std::size_t k) const {
        return lexical(&Lexeme::source, k, [](const Lexeme& x) { return source_noun(x.norm); });
    }
    bool plain_at(std::size_t k) const {
        return lexical(&Lexeme::plain, k, [](const Lexeme& x) { return plain_source(x.norm); });
    }
    bool link_at(std::size_t k) const {
        return lexical(&Lexeme::link, k, [&](const Lexeme&) { return link_only_word(t[k].lower); });
    }
    // And a word that states a value, one of a time (present_time_at reads more), of a case said of
    // it, of asking.
    bool value_at(std::size_t k) const { return lexical(&Lexeme::value, k, [](const Lexeme& x) { return value_word(x.bare); }); }
    bool time_word_at(std::size_t k) const {
        return lexical(&Lexeme::time, k, [&](const Lexeme&) { return present_time_word(t[k].lower); });
    }
    bool of_case_at(std::size_t k) const {
        return lexical(&Lexeme::of_case, k, [](const Lexeme& x) { return said_of_case_word(x.bare); });
    }
    bool asking_at(std::size_t k) const {
        return lexical(&Lexeme::asking, k, [](const Lexeme& x) { return is_asking_word(x.bare); });
    }
    static bool thing_ish(const std::string& n) {
        // (Kept per thread, and bounded: a thread that reads many questions forgets and starts again.)
        thread_local std::unordered_map<std::string, bool, TextHash, std::equal_to<>> seen;
        if (const auto it = seen.find(n); it != seen.end()) return it->second;
        const bool out = thing_ish_here(n);
        if (seen.size() >= 4096) seen.clear();
        seen.emplace(n, out);
        return out;
    }
    static bool thing_ish_here(const std::string& n) {
        // (Not a record a value is read from, "catalogue", "paper", "log": a source, said of the value;
        // nor a case, "a made-up example"; nor a verb that names a satellite in capitals, "GOES".)
        if (source_noun(n)) return false;
        if (listed(n, {"example", "case", "scenario", "exercise", "problem", "question", "homework", "test", "trial",
                       "experiment", "simulation", "fit", "refit", "peak", "type", "class", "kind", "sample", "population",
                       "goe", "goes", "exercise", "version", "option", "alternative"}))
            return false;
        return thing_word(n) || !thing_class(n).empty() || species_word(n) || craft_word(n) || thing_noun_word(n) ||
               listed(n, {"wake", "sight", "cusp", "limb", "pixel", "window", "chamber", "segment", "segments", "radar",
                          "photometer", "lobe", "switchback", "plage", "umbra", "loop", "layer", "sheath", "candidate",
                       "clock", "gauge", "meter", "logger", "sensor", "aliens", "alien", "dayside", "nightside"});
    }
    bool name_word(const std::string& lower, const std::string& n) const {
        const WordSet& names = a.cap->names;
        if (names.contains(n) || names.contains(lower) || (lower.ends_with("es") && names.contains(lower.substr(0, lower.size() - 2))))
            return true;
        // (The same name in other words: "radii", "axes", an "average" density of a mean density, the
        // "factor" of a ratio, a blueshift or a Doppler shift of a redshift.)
        const std::string_view w = lower, m = n;
        return (w == "radii" && names.contains("radius")) || (w == "axes" && names.contains("axis")) ||
               (w == "average" && names.contains("mean")) || (w == "factor" && names.contains("ratio")) ||
               (w == "gravity" && (names.contains("gravitational") || names.contains("acceleration"))) ||
               ((m == "blueshift" || m == "shift") && names.contains("redshift"));
    }

    // A word of a total or an average ("the whole cluster combined", "averaged over the sample"),
    // where the capability computes no such thing.
    std::optional<NumberRole> role_at(std::size_t k) const {
        std::int8_t& seen = facts[k].role;
        if (seen < 0) {
            const std::optional<NumberRole> role = word_role(t[k]);
            seen = role ? static_cast<std::int8_t>(static_cast<int>(*role) + 1) : 0;
        }
        return seen == 0 ? std::nullopt : std::optional<NumberRole>(static_cast<NumberRole>(seen - 1));
    }
    bool no_value_role_at(std::size_t k) const {
        return t[k].kind == token_word &&
               (lexical(&Lexeme::no_value_role, k, [&](const Lexeme&) { return no_value_role_word(word_token(t[k].lower)); }) ||
                out_of_date_at(t, k));
    }
    bool aggregate_word(std::size_t k) const {
        return per_token(&Facts::aggregate, k, [&] { return aggregate_word_here(k); });
    }
    // The second word of "all told", "at most", "or less", "and counting": a total, a bound or a change
    // said right after a value.
    bool bound_or_total_tail(std::size_t j) const {
        return j > 0 && word(j) && word(j - 1) && listed(t[j - 1].lower, {"all", "at", "or", "and", "no"}) &&
               listed(t[j].lower, {"told", "best", "least", "most", "under", "below", "above", "over", "more", "less", "fewer",
                                   "counting", "max", "min"});
    }
    bool aggregate_word_here(std::size_t k) const {
        if (!word(k)) return false;
        const std::string& lower = bare(k);
        Lexeme& x = lex(k);
        if (x.aggregate < 0) {
            const std::optional<NumberRole> role = aggregate_role(lower);
            x.aggregate = role ? static_cast<std::int8_t>(static_cast<int>(*role) + 1) : 0;
        }
        if (x.aggregate == 0 || role_at(k) != std::optional<NumberRole>(static_cast<NumberRole>(x.aggregate - 1))) return false;
        return !a.cap->words.contains(lower) && !a.cap->words.contains(norm(k)) && !a.cap->names.contains(lower);
    }

    // Whether the word at k may be said of the stated value at `number`.
    // Whether one of the model's quantities is named by both words ("bolometric" and "flux").
    bool named_together(const std::string& n, const std::string& next) const {
        const auto a_of = a.index.quantities_named_by.find(n), b_of = a.index.quantities_named_by.find(next);
        if (a_of == a.index.quantities_named_by.end() || b_of == a.index.quantities_named_by.end()) return false;
        const std::vector<std::uint32_t>&x = a_of->second, &y = b_of->second;
        for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
            if (x[i] == y[j]) return true;
            if (x[i] < y[j]) ++i;
            else ++j;
        }
        return false;
    }
    // (Asked of the same words by several passes, and of each number of a clause: the answer for no
    // number is kept, with how far down it read; it is the answer for a number too, but where it read
    // as far as a test below that looks at the number, and that test may say otherwise.)
    bool may_say(std::size_t k, bool opens, std::size_t number = SIZE_MAX) const {
        // ("dec = 20 deg and rising", "67 and climbing": the way the value goes, said of it, though the
        // word names what this capability computes.)
        if (number != SIZE_MAX && k > number && trend_after(k) && value_end(number) + 1 == k) return false;
        std::int8_t& seen = facts[k].may_say[opens ? 1 : 0];
        if (seen < 0) {
            int read = 0;
            const bool out = may_say_here(k, opens, SIZE_MAX, &read);
            seen = static_cast<std::int8_t>((out ? 1 : 0) | read << 1);
        }
        const int read = seen >> 1;
        if (number != SIZE_MAX && ((read >= 1 && k < number && change_word(k)) ||
                                   (read >= 2 && k > number && aggregate_word(k) && in_asking(k)) ||
                                   (read >= 3 && k > number && ratio_of(k))))
            return may_say_here(k, opens, number, nullptr);
        return (seen & 1) != 0;
    }
    // A verb of going on, right after "and" or "but" ("and rising", "but falling").
    bool trend_after(std::size_t k) const {
        return k >= 1 && word(k - 1) && listed(t[k - 1].lower, {"and", "but", "yet", "still"}) && bare(k).ends_with("ing") &&
               english_word(bare(k));
    }
    // A word of a change before the value it puts in place ("rose to 40 nT").
    bool change_word(std::size_t k) const {
        return lexical(&Lexeme::change, k, [&](const Lexeme& x) {
            return change_verb_word(word_token(t[k].lower)) || word_role(word_token(t[k].lower)) == NumberRole::change ||
                   listed(x.bare, {"went", "raised", "revised", "lowered", "increased", "decreased", "changed", "updated", "set",
                                   "up", "down"});
        });
    }
    // ("dropped to 0.99 of normal": what a ratio is of.)
    bool ratio_of(std::size_t k) const {
        return k >= 1 && word(k - 1) && t[k - 1].lower == "of" && a.cap->names.contains("ratio");
    }
    // `read`, where given, is how far down the tests that look at the number it read: 1 to the change,
    // 2 to the total or average, 3 to the ratio.
    // (quiet reads the tests below that may say no, up to a thing's own word: one added there is one
    // quiet must know.)
    bool may_say_here(std::size_t k, bool opens, std::size_t number, int* read) const {
        const QuestionToken& x = t[k];
        if (x.kind != token_word || x.stamp) return true;
        if (a.unit_token[k] || a.units.inside[k]) return true;
        const std::string_view lower = bare(k);
        if (lower.empty()) return true;
        // ("A telescope ... observes at 600 nm": the instrument's verb of what it observes at.)
        if (observing_at(t, k + 1) && k + 2 < t.size() && a.units.after[k + 2] && a.units.after[k + 2]->unit.scale < 1.0) return true;
        // ("According to the worksheet, ...", "My lab manual states that ...": where the question's own
        // data come from.)
        if (question_source_at(t, k)) return true;
        // ("H-beta's rest wavelength": the line a wavelength is of.)
        if (x.lower.ends_with("'s") && line_word(std::string_view(x.lower).substr(0, x.lower.size() - 2))) return true;
        if (line_word(x.lower)) return true;
        const std::string& n = norm(k);
        // ("0.045 au, say": a value supposed for the sake of it; "(to be determined)", "yet to be measured":
        // one not had yet.)
        if (lower == "say" && k >= 1 && symbol(k - 1, ",") && (k + 1 >= t.size() || t[k + 1].kind == token_symbol)) return false;
        // ("now out of date": no longer the value.)
        if (out_of_date_at(t, k)) return false;
        // ("Until the recalibration:", "That was true until recently.", "Values up to last year:": a time it
        // held up to, not now.)
        if (time_bound_word(lower)) return false;
        if (lower == "up" && word(k + 1) && listed(t[k + 1].lower, {"to", "until", "till"}) && k + 2 < t.size() && !any_number(k + 2))
            return false;
        if (k >= 2 && word(k - 1) && t[k - 1].lower == "be" && word(k - 2) && t[k - 2].lower == "to" &&
            (value_word(lower) || lower.ends_with("ed")) &&
            !listed(lower, {"precise", "exact", "sure", "honest", "fair", "clear", "used", "applied", "considered"}))
            return false;
        // ("since revised", "later corrected", "back then": a value set right after it was given, or of
        // a time gone by.)
        if (k >= 1 && word(k - 1) && listed(t[k - 1].lower, since_words) &&
            (value_word(lower) || listed(lower, {"revised", "updated", "corrected", "remeasured", "recalibrated", "refined"})))
            return false;
        if (lower == "then" && k >= 1 && word(k - 1) && t[k - 1].lower == "back") return false;
        // ("has been revised since", "updated later": set right after it was given.)
        if (listed(lower, {"revised", "updated", "corrected", "remeasured", "recalibrated", "refined", "changed", "superseded"}) &&
            word(k + 1) && listed(t[k + 1].lower, {"since", "later", "afterwards", "afterward"}))
            return false;
        // ("Before the flare, ...", "Prior to the upgrade, ...": a frame of an earlier time, where the
        // question does not ask of it; not "Before I forget, ...".)
        // (Of a past told in the clause, "the loop had", "the field was"; "Before its escape burn, a
        // spacecraft circles Mars at r = 3,800 km" is of the orbit now.)
        const auto past_after = [&] {
            std::size_t j = k + 1;
            while (j < t.size() && !(t[j].kind == token_number || t[j].kind == token_list || symbol(j, ".") || symbol(j, "?") ||
                                     symbol(j, ";") || t[j].line_end))
                if (word(j++) && listed(t[j - 1].lower, {"was", "were", "had", "used"})) return true;
            return false;
        };
        // (Where the question tells what changed since, "during the flare the temperature rose fivefold",
        // the change reader reads which values go on.)
        if (opens && listed(lower, {"before", "prior"}) && word(k + 1) &&
            !listed(t[k + 1].lower, {"i", "you", "we", "he", "she", "they", "it", "i'm", "im", "anything", "that"}) && past_after()) {
            bool asked = false;
            for (std::size_t j = 0; j < t.size() && !asked; ++j)
                asked = j != k && word(j) && ((t[j].lower == lower && in_asking(j)) || (j > k && change_word(j)));
            if (!asked) return false;
        }
        // ("The lunar distance is 384,400 km. How big does the Sun look?": the adjective of a body the
        // question does not ask of, where it asks of another body.)
        if (const std::string_view body = body_of_adjective(lower); !body.empty()) {
            bool other = false, same = false;
            for (std::size_t j = asking_bounds.first; j < asking_bounds.second && j < t.size(); ++j) {
                if (!word(j)) continue;
                const std::string& w = t[j].lower;
                same = same || w == body || body_of_adjective(w) == body;
                other = other || (body_noun(w) && w != body);
            }
            if (other && !same) return false;
        }
        // ("Earth's field at the surface is about 50,000 nT. ... out at the magnetopause?": the place in
        // or about a body a figure is of, where the question asks at another.)
        // (Said of the figure as its subject, too, "The umbra of this sunspot has a field of 3000 G"; not
        // as the word of a quantity's name, "the surface temperature".)
        if (place_in_body(n) && (place_phrase_at(k) || !(word(k + 1) && (quantity_at(k + 1) || name_at(k + 1))))) {
            bool other = false, same = false;
            for (std::size_t j = asking_bounds.first; j < asking_bounds.second && j < t.size(); ++j)
                if (j != k && word(j) && place_in_body(norm(j)) && place_phrase_at(j)) (norm(j) == n ? same : other) = true;
            if (other && !same) return false;
        }
        // (The word in small letters is the same as without apostrophes where it has none.)
        if (link_at(k) || value_at(k) || (lower.size() != x.lower.size() && (link_only_word(lower) || value_word(x.lower))))
            return true;
        if ((time_word_at(k) && present_time_at(t, k)) || of_case_at(k) || listed(lower, {"tonights", "todays"})) return true;
        if (question_source_at(t, k) || (source_subject_word(lower) && question_source_at(t, k + 1))) return true;
        // (The imperative that asks: "Convert JD = 2451545.25 to a calendar date", "Find the ...".)
        if ((asking_at(k) && lower != "predict") || listed(lower, {"convert", "converting", "work", "tell"})) return true;
        // ("out of date" is no date, "up to date" says the value holds.)
        if (lower == "date" && k >= 2 && word(k - 1) && t[k - 1].lower == "of" && word(k - 2) && t[k - 2].lower == "out") return false;
        if (lower == "date" && k >= 2 && word(k - 1) && t[k - 1].lower == "to" && word(k - 2) && t[k - 2].lower == "up") return true;
        // ("400 days past perihelion": the time since the orbit's point.)
        if (listed(lower, {"past", "after", "since", "before", "from"}) && word(k + 1) &&
            listed(t[k + 1].lower, {"perihelion", "periapsis", "perigee", "periastron", "pericentre", "pericenter",
                                    "aphelion", "apoapsis", "apogee", "apastron", "epoch", "launch", "departure"}))
            return true;
        // ("Year on year", "month by month", "night after night": a value that changes from one to the
        // next; "at the outside": a bound.)
        if (k >= 2 && word(k - 2) && t[k - 2].lower == x.lower && word(k - 1) &&
            listed(t[k - 1].lower, {"on", "by", "after", "to", "over"}) &&
            listed(normalize_word(lower), span_words))
            return false;
        if (lower == "outside" && k >= 2 && word(k - 1) && t[k - 1].lower == "the" && word(k - 2) && t[k - 2].lower == "at")
            return false;
        // ("of course", "first light", "for sure": idioms.)
        if ((lower == "course" && k > 0 && word(k - 1) && t[k - 1].lower == "of") ||
            (lower == "first" && word(k + 1) && t[k + 1].lower == "light"))
            return true;
        // ("The ionosphere's maximum electron density ... at that maximum?": the extreme the question asks at.)
        // (Or the time or place a value is of, "at the peak of the run", "at maximum".)
        if (listed(lower, {"maximum", "peak", "minimum"}) && k >= 1 &&
            ((word(k - 1) && t[k - 1].lower == "at") ||
             (k >= 2 && word(k - 2) && t[k - 2].lower == "at" && word(k - 1) && listed(t[k - 1].lower, {"the", "its", "their"}))))
            return true;
        if (listed(lower, {"maximum", "max", "peak", "peaked", "minimum", "min"}))
            for (std::size_t j = 0; j < t.size(); ++j)
                if (j != k && word(j) && listed(t[j].lower, {"maximum", "max", "peak", "peaks", "peaked", "minimum", "min"}) && (in_asking(j) || of_thing(j, 0)) &&
                    (t[j].lower.starts_with("m") ? t[j].lower.substr(0, 2) == lower.substr(0, 2) : lower.starts_with("peak")))
                    return true;
        // A preposition of where or what: what it opens is read word by word.
        if (lexical(&Lexeme::preposition, k, [](const Lexeme& x) { return preposition_word(x.bare); }) &&
            !listed(lower, not_prepositions))
            return true;
        // ("rose to 40 nT", "went up to 1.8 Rsun", "was raised to 2.5 Msun": the value a change puts in
        // place, which the change reader reads.)
        if (read != nullptr) *read = 1;
        if (number != SIZE_MAX && k < number && change_word(k)) {
            std::size_t to = k + 1;
            while (to < number && to <= k + 4 && !(word(to) && listed(t[to].lower, {"to", "at"}))) ++to;
            if (to < number && to <= k + 4) return true;
        }
        // (Whose the value is, "for the companion", "of its twin", "Neighbours:": another thing's, and
        // no doer. But the ordinal that tells this capability's own two inputs apart, "of the first
        // star"; a word of a baseline or a source, "of normal", "from the model", is read below.)
        // (Nor a kind's own word, "the white-dwarf companion".)
        const auto kind_before = [&] {
            return k > 0 && word(k - 1) && !listed(t[k - 1].lower, {"the", "a", "an", "its", "their", "our", "my", "this", "that"}) &&
                   (thing_adjective_word(bare(k - 1)) || t[k - 1].lower.find('-') != std::string::npos ||
                    (capital(k - 1) && !english_word(t[k - 1].lower)));
        };
        const bool another = other_thing_word(k) && !asked_word(lower, of_figure(k) ? k : SIZE_MAX) && !a.cap->words.contains(lower) && !kind_before() &&
                             !listed(n, baseline_words);
        if (another) {
            std::size_t p = k;
            while (p > 0 && word(p - 1) && listed(t[p - 1].lower, {"the", "a", "an", "its", "their", "his", "her", "our", "my", "this", "that"})) --p;
            if (p > 0 && word(p - 1) && listed(t[p - 1].lower, {"for", "of", "from", "to"})) return false;
        }
        // (A total or an average of many where this capability computes none: "the combined figure".)
        // (Not a total said as an input's own name: "the binary's total mass", "an average density".)
        // (In the sentence that asks, only after a stated value: "M = 1.9e27 kg, averaged over the sample?";
        // before it, "the average density", it may name what is asked.)
        if (read != nullptr) *read = 2;
        if (aggregate_word(k) && (!in_asking(k) || (number != SIZE_MAX && k > number)) &&
            !(word(k + 1) && quantity_at(k + 1)))
            return false;
        // (Another thing is a doer only where it does something: "its companion is at dec +10°".)
        const bool does = word(k + 1) && listed(t[k + 1].lower, {"is", "was", "are", "were", "has", "had", "lies", "sits", "orbits",
                                                                 "shows", "gives", "gave", "measured", "moves", "shines"});
        if (agent_at(k) && !possessive(k) && (!another || does)) return true;
        // (A noun of the model's names or of this capability's texts before a source: "the moment
        // analysis", "the interferometry fit".)
        if (word(k + 1) && plain_at(k + 1) && !other_thing_word(k) &&
            !no_value_role_at(k) &&
            (a.index.naming_words.contains(n) || a.cap->words.contains(n) || source_at(k) ||
             (lower.ends_with("ing") && english_word(lower)) ||
             listed(lower, {"discovery", "research", "review", "conference", "journal", "mission", "team", "project",
                            "spectral", "photometric", "astrometric", "interferometric", "radar", "archival", "space"})))
            return true;
        if (quantity_at(k) || plain_at(k) || contrasting_word(x) ||
            listed(n, {"case", "scenario", "option", "version", "trial", "refit", "ladder", "dome", "test"}))
            return true;
        // A word that says which thing, right before the thing ("the upper troposphere", "the
        // strongest pixel"), or a kind of quantity the model names so ("bolometric flux").
        if (!possessive(k) && word(k + 1) && (!no_value_role_at(k) || listed(lower, {"upper", "lower", "inner", "outer"}))) {
            const std::string& next = norm(k + 1);
            const bool wordlike = english_word(x.text) || english_word(lower) || known_word(lower) ||
                                  (lower.find('-') != std::string::npos && std::ranges::all_of(split_at(lower, '-'), [](std::string_view p) {
                                       return p.size() <= 1 || english_word(p);
                                   }));
            if (thing_head_after(k) && !other_thing_word(k) && wordlike) return true;
            if (word(k + 1) && (name_word(t[k + 1].lower, next) || quantity_at(k + 1)) &&
                named_together(n, next))
                return true;
        }
        // ("dropped to 0.99 of normal": what a ratio is of.)
        if (read != nullptr) *read = 3;
        if (number != SIZE_MAX && k > number && ratio_of(k) && value_end(number) == k - 1) return true;
        if (name_at(k) || a.cap->results.contains(n) || a.cap->asked.contains(n) || a.cap->asked.contains(lower)) return true;
        // (The case the capability computes, as its assumptions say it: "with one impulsive burn",
        // "for a Maxwellian distribution", "with no extinction".)
        if ((a.cap->assumed.contains(n) || a.cap->assumed.contains(lower)) && !no_value_role_at(k)) return true;
        if (spelled_out(lower) != lower || listed(lower, {"zero", "one", "two", "three", "four", "five", "six", "seven",
                                                        "eight", "nine", "ten", "eleven", "twelve", "hundred", "thousand",
                                                        "million", "billion", "half", "quarter", "third", "twice", "thrice",
                                                        "single", "pair", "dozen"}))
            return true;
        if (a.index.input_symbols.contains(x.lower)) return true;
        if (sign_word(lower) != 0 || direction_word(x, true) != 0 || month_word(x)) return true;
        if (unit_word(lower) || parse_unit(x.text) || unit_in_words(t, k)) return true;
        // ("in lsun", "in rsun": a unit written in small letters.)
        if (!lower.empty() && lower[0] >= 'a' && lower[0] <= 'z') {
            std::string capital_first(lower);
            capital_first[0] = static_cast<char>(capital_first[0] - 'a' + 'A');
            if (parse_unit(capital_first)) return true;
        }
        // A possessive: of the thing asked about, of a source or a name ("Gaia's", "Vega's"), or of a
        // thing an input is of ("the star's radius" of a planet's question); not another thing's
        // ("the rival's", "its parent's", "the neighbour's").
        if (x.lower.ends_with("'s") || x.lower.ends_with("\u2019s") || x.lower.ends_with("s'")) {
            std::string base = x.lower.substr(0, x.lower.size() - (x.lower.ends_with("\u2019s") ? 4 : 2));
            if (x.lower.ends_with("s'")) base = x.lower.substr(0, x.lower.size() - 1);
            // ("the orbital distance I put is Venus's": said to be another body's, not a source's.)
            if (k >= 1 && word(k - 1) && listed(t[k - 1].lower, {"is", "was", "are", "were", "actually", "really"}) &&
                thing_word(normalize_word(base)) && !asked_word(base, of_figure(k) ? k : SIZE_MAX))
                return false;
            if (capital(k) && !(opens && english_word(base)) && !(english_word(base) && shouted(k))) return true;
            if (listed(base, {"today", "tonight", "yesterday", "this morning"})) return true;
            // ("(someone else's)": another person's, even in the sentence that asks.)
            if (base == "else") return false;
            const std::string bn = normalize_word(base);
            if (a.cap->names.contains(bn) || a.cap->names.contains(base)) return true;
            // (The thing asked about, named in the question's asking sentence, "the lens star's" of "How
            // far away is the lens?"; or a thing the thing reader judges, but another's: "the
            // neighbour's", "the rival's", "its parent's".)
            for (std::size_t m = k; m > 0 && m + 3 > k && (m == k || run_word(m)); --m)
                if (asked_word(m == k ? base : bare(m), of_figure(k) ? k : SIZE_MAX)) return true;
            // (Nor a thing said to be another: "the foreground star's", "the other planet's".)
            for (std::size_t m = k; m > 0 && m + 4 > k && run_word(m - 1); --m)
                if (other_thing_word(m - 1) || listed(t[m - 1].lower, {"foreground", "background", "sister", "reference",
                                                                        "comparison", "nearest", "nearby", "secondary"}))
                    return false;
            if (listed(base, {"team", "group", "lab", "club", "observatory", "survey", "mission", "our", "my"})) return true;
            const std::size_t at = k;
            return thing_ish(bn) && !other_thing_word(at) && !listed(base, {"neighbour", "neighbor", "rival", "sibling", "twin",
                                                                           "parent", "cousin", "friend", "sister", "brother",
                                                                           "counterpart", "partner", "companion", "else"}) &&
                   !(base == "primary" && !a.cap->words.contains("primary"));
        }
        // (Said of a figure, "1.2, an old figure", the word is said of the value, never of the thing the
        // question asks about, though it stands in the sentence that asks.)
        if (other_thing_word(k) && !asked_word(lower, of_figure(k) ? k : SIZE_MAX)) return false;
        if (thing_at(k) || thing_ish(bare(k)) || thing_adjective_word(lower)) return true;
        // A name: a capital where no sentence opens ("Tokyo", "Barnard"), or one no dictionary has in
        // small letters ("Hipparcos gives ..."); a name in capitals, a letter, a symbol with digits.
        // (Or a word of a role in capitals for emphasis: "NOT MEASURED, just what the sim assumed".)
        const bool loud = capital(k) && english_word(lower) &&
                          (shouted(k) || (x.text.size() >= 3 && (no_value_role_word(x) || is_negation_word(lower))));
        if (capital(k) && (!opens || !english_word(lower)) && !loud) return true;
        if (x.text.size() >= 2 && std::ranges::all_of(x.text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; }) && !loud)
            return true;
        if (x.text.size() == 1) return true;
        if (std::ranges::any_of(x.text, [](char c) { return c >= '0' && c <= '9'; }) || subscripted_symbol(x.text) ||
            (x.text.find('_') == std::string::npos &&
             std::ranges::any_of(x.text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })))
            return true;
        // (In the sentence that asks, its words are read as the asking sentence reads them: the words
        // of what is asked and how, and of this capability's own texts; a word of a role only where it
        // names the asked result, "the diffraction limit".)
        if (in_asking(k) && !other_thing_word(k)) {
            if (a.cap->asked_roles.contains(n) || a.cap->asked_roles.contains(lower)) return true;
            if (!no_value_role_at(k) && asking_reads(k)) return true;
        }
        // ("then-current", "then-accepted": of a time gone by.)
        if (lower.starts_with("then-")) return false;
        if (lower.find('-') != std::string::npos) {
            bool all = true, any = false;
            for (std::string_view piece : split_at(lower, '-')) {
                if (piece.empty()) continue;
                any = true;
                const std::string p(piece);
                const std::string pn = normalize_word(p);
                all = all && (link_only_word(p) || value_word(p) || name_word(p, pn) || thing_ish(pn) ||
                              thing_adjective_word(p) || parse_unit(p) || sign_word(p) != 0);
            }
            if (any && all) return true;
        }
        return false;
    }

    // A word the sentence that asks reads as its own: of what is asked and how, and of this capability's
    // own texts.
    bool asking_reads(std::size_t k) const {
        const std::string_view lower = bare(k);
        const std::string& n = norm(k);
        return is_asking_word(lower) || a.cap->words.contains(n) || a.cap->words.contains(lower) || is_check_word(lower) ||
               is_head_filler_word(lower) || held_word(lower) || is_clause_word(lower) || is_qualifier_lead_word(lower) ||
               is_qualifier_filler_word(lower) || is_data_noun(lower) || known_word(lower) || listed(lower, reference_nouns) ||
               comparative_word(t[k]) || thing_adjective_word(lower);
    }
    // A token said of a number that says nothing against it, whatever the words around it and the
    // number it is said of: no word, or one the tests of may_say say yes of by its own word before
    // any that may say no can (none of those may, for it); no word that counts a date from another;
    // and after a value, no word of a role, a total or an average. (A word before every value of its
    // sentence is said of none as what follows it: of it, only the tests of may_say are read.)
    bool quiet(std::size_t j, bool after_value) const {
        if (!word(j)) return true;
        if (after_value && bound_or_total_tail(j)) return false;
        if (after_value && trend_after(j)) return false;
        if (after_value && listed(t[j].lower, {"would", "could", "might"}) && word(j + 1) && listed(t[j + 1].lower, {"be", "have", "become"}))
            return false;
        const Lexeme& x = lex(j);
        const int q = quiet_word(j);
        if ((q & quiet_dated) || (after_value && (q & quiet_role))) return false;
        if (a.unit_token[j] || a.units.inside[j]) return true;
        if (x.bare.empty()) return true;
        if (q & (quiet_no | quiet_another)) return false;
        // (A body's adjective, "lunar", may be of another body than the one asked.)
        if (!body_of_adjective(x.bare).empty()) return false;
        // (And a place in a body, "at the surface", may be another than the one asked at.)
        if (place_in_body(x.norm)) return false;
        if ((q & quiet_stated) && j >= 1 && word(j - 1) && (t[j - 1].lower == "be" || listed(t[j - 1].lower, since_words)))
            return false;
        if ((q & quiet_span) && j >= 2 && t[j - 2].lower == t[j].lower) return false;
        if ((q & quiet_role) && aggregate_word(j) && !(word(j + 1) && quantity_at(j + 1))) return false;
        if (q & quiet_yes) return true;
        const std::string& n = x.norm;
        const std::string& lower = x.bare;
        if (name_at(j) || a.cap->results.contains(n) || a.cap->asked.contains(n) || a.cap->asked.contains(lower) ||
            ((a.cap->assumed.contains(n) || a.cap->assumed.contains(lower)) && !no_value_role_at(j)))
            return true;
        // (A possessive is read on its own before a thing's word, and another thing's word is no thing's.)
        if (possessive(j) || (q & quiet_other)) return false;
        const std::string& text = t[j].text;
        if ((q & quiet_thing) || (text.size() >= 2 && std::ranges::all_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; })) ||
            text.size() == 1 ||
            std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; }) || subscripted_symbol(text) ||
            (text.find('_') == std::string::npos && std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })))
            return true;
        return in_asking(j) && (a.cap->asked_roles.contains(n) || a.cap->asked_roles.contains(lower) || (!no_value_role_at(j) && asking_reads(j)));
    }
    // What quiet reads of the word alone, once per word: a word of a role, a total or an average
    // (quiet_role); one that counts a date from another (quiet_dated); one of the tests that may say
    // no ("say", "back then", "out of date", "at the outside": quiet_no; another thing's: quiet_other,
    // and but for a baseline, quiet_another; where the words before it are such, a word of a value or
    // one in -ed, "to be measured", "since revised": quiet_stated, and a span of time, "year on year":
    // quiet_span); one they say yes of (quiet_yes); a thing's word, said yes of where no possessive is
    // (quiet_thing).
    static constexpr int quiet_role = 1, quiet_no = 2, quiet_yes = 4, quiet_thing = 8, quiet_dated = 16, quiet_other = 32,
                         quiet_another = 64, quiet_stated = 128, quiet_span = 256;
    int quiet_word(std::size_t j) const {
        Lexeme& x = lex(j);
        if (x.quiet < 0) {
            const std::string_view lower = x.bare;
            const QuestionToken w = word_token(t[j].lower);
            int q = 0;
            if (no_value_role_word(w) || aggregate_role(lower)) q |= quiet_role;
            if (listed(w.lower, dated_words)) q |= quiet_dated;
            if (lower == "say" || lower == "then" || lower == "date" || lower == "outside" || lower == "target") q |= quiet_no;
            if (value_word(lower) || lower.ends_with("ed")) q |= quiet_stated;
            if (listed(x.norm, span_words)) q |= quiet_span;
            if (lexical(&Lexeme::other, j, other_listed)) q |= quiet_other | (listed(x.norm, baseline_words) ? 0 : quiet_another);
            if (link_only_word(w.lower) || value_word(lower) || said_of_case_word(lower) || (is_asking_word(lower) && lower != "predict") ||
                (preposition_word(lower) && !listed(lower, not_prepositions)) || quantity_noun(a.model, x.norm) ||
                plain_source(x.norm) || contrasting_word(w) || a.index.input_symbols.contains(w.lower) || unit_word(lower))
                q |= quiet_yes;
            if (thing_ish(x.norm) || thing_ish(x.bare) || thing_adjective_word(lower)) q |= quiet_thing;
            x.quiet = static_cast<std::int16_t>(q);
        }
        return x.quiet;
    }
    // A sentence of quiet tokens, where no year is said after a value: no number of it has a word said
    // of it that says no value.
    bool quiet_sentence(const Sentence& s) const {
        bool after_value = false;
        for (std::size_t j = s.start; j < s.end; ++j) {
            after_value = after_value || any_number(j);
            if (!quiet(j, after_value) || other_catalogue_entry(j)) return false;
            // (A change right before a number, "went down 0.5 G", unless it leads to the value it puts in place.)
            if (word(j) && change_word(j))
                for (std::size_t m = j + 1; m < s.end && m <= j + 2; ++m)
                    if (any_number(m)) {
                        if (!may_say(j, false, m)) return false;
                        break;
                    }
            if (t[j].kind == token_number && !held(j) && year_at(j) &&
                ((j > 0 && word(j - 1) && listed(t[j - 1].lower, year_words)) || (j + 1 < s.end && word(j + 1))))
                return false;
        }
        return true;
    }

    // Whether the word at j ends a run of words it is in; the run: words to a link, a mark or a
    // possessive (which ends its own run: "the black hole's | mass").
    bool possessive(std::size_t j) const {
        return word(j) && (t[j].lower.ends_with("'s") || t[j].lower.ends_with("\u2019s") || t[j].lower.ends_with("s'"));
    }
    bool run_word(std::size_t j) const {
        return per_token(&Facts::run_word, j, [&] { return run_word_here(j); });
    }
    bool run_word_here(std::size_t j) const {
        return word(j) && lexical(&Lexeme::runs, j, [&](const Lexeme&) {
                   return !link_only_word(t[j].lower) && !preposition_word(t[j].lower) && !link_verb(t[j].lower);
               }) &&
               !a.unit_token[j] && !a.units.inside[j];
    }
    static constexpr std::string_view link_verbs[] = {
        "has", "have", "had", "having", "gives", "give", "gave", "giving", "shows", "showed", "reads", "measures",
        "equals", "lists", "says", "said", "yields", "returns", "weighs", "spans", "shines", "orbits", "moves", "travels",
        "sits", "lies", "emits", "receives", "contains", "rotates", "with", "using", "use", "take", "assume", "let",
        "consider", "call", "called", "named", "puts", "makes", "means", "seen", "appears", "comes", "came", "gets", "got",
        "finds", "found", "keep", "keeps", "reaches", "produces", "holds", "shows"};
    // The thing a value is of, said before it ("a star of 40 Lsun", "a telescope with D = 0.5 m",
    // "Protons with a perpendicular speed of 400 km/s"): a verb after the value is that thing's.
    bool owner_before(std::size_t value_first, std::size_t from) const {
        for (std::size_t j = value_first; j > from && j + 8 > value_first;) {
            --j;
            if (t[j].kind == token_symbol && listed(t[j].text, {"=", ":", "(", "~"})) continue;
            if (!word(j)) return false;
            if (agent_at(j) && !quantity_noun(a.model, norm(j))) return true;
            // (Over the words of the value's own phrase: not a "was" that says it of another subject,
            // "The field in the lobe was 40 nT ages ago".)
            if (!(listed(t[j].lower, {"of", "with", "at", "a", "an", "the", "its", "their", "having", "whose"}) || run_word(j) ||
                  a.index.input_symbols.contains(t[j].lower)))
                return false;
        }
        return false;
    }
    static constexpr std::string_view preposition_words[] = {
        "under", "over", "above", "below", "beneath", "beyond", "within", "without", "along", "across", "around",
        "through", "throughout", "toward", "towards", "against", "between", "among", "amid", "during", "near",
        "inside", "outside", "behind", "beside", "upon", "off", "up", "down", "past", "like", "unlike", "vs", "versus"};
    static constexpr std::string_view not_prepositions[] = {"up", "down", "off", "past", "like", "unlike", "vs", "versus"};
    // (A word of a baseline or a source, "of normal", "from the model", is no other thing's.)
    static constexpr std::string_view baseline_words[] = {"normal", "model", "reference", "standard", "default", "mean", "average",
                                                          "median", "typical", "nominal", "usual", "expected", "predicted",
                                                          "theoretical", "simulated", "ideal", "test", "example"};
    static constexpr std::string_view since_words[] = {"since", "later", "subsequently", "afterwards"};
    static constexpr std::string_view span_words[] = {"year", "month", "week", "day", "night", "hour", "minute", "decade", "century",
                                                      "orbit", "cycle", "season", "epoch", "run", "step", "pass", "scan", "frame"};
    // (A date or a time counted from the one written, "the day before 2024-01-10"; a year said after a
    // value, "40 nT in 1995".)
    static constexpr std::string_view dated_words[] = {"before", "after", "since", "until", "till", "prior", "following"};
    // ("since 2015" says the figure holds from then up to now: no other time.)
    static constexpr std::string_view year_words[] = {"in", "during", "from", "of", "by", "around"};
    static bool preposition_word(std::string_view w) {
        static const WordSet words = word_set(preposition_words);
        return words.contains(w);
    }
    static bool link_verb(std::string_view w) {
        static const WordSet words = word_set(link_verbs);
        return words.contains(w);
    }
    // Someone or something that does what a verb after it says ("we receive", "protons gyrate",
    // "the team said").
    bool agent_at(std::size_t j) const {
        return per_token(&Facts::agent, j, [&] { return agent_at_here(j); });
    }
    bool agent_at_here(std::size_t j) const {
        if (!word(j)) return false;
        const std::string& lower = bare(j);
        if (lexical(&Lexeme::agent, j, [](const Lexeme& x) {
                return listed(x.bare, {"i", "we", "you", "they", "he", "she", "it", "someone", "somebody", "everyone",
                                       "team", "authors", "author", "astronomers", "astronomer", "observers", "observer",
                                       "students", "student", "teacher", "friend", "friends", "colleague", "colleagues",
                                       "group", "people", "scientists", "researchers", "club", "class", "who", "which",
                                       "that"});
            }))
            return true;
        if (name_at(j) && !thing_at(j)) return false;
        return thing_at(j) || (capital(j) && !english_word(lower)) || possessive(j);
    }
    // The word at j is said of a thing, not of a value: a word of a noun phrase whose head is a
    // thing ("a supermassive black hole", "a starless core"), or a verb right after a thing that does
    // it ("protons gyrate under", "the asteroid follows", "the star is transited by").
    // (What the word alone tells is worked out once; the words before it are read back to `from`.)
    bool of_thing(std::size_t j, std::size_t from) const {
        if (j >= facts.size()) return false;
        if (facts[j].of_thing < 0) facts[j].of_thing = of_thing_here(j);
        if (facts[j].of_thing != 2) return facts[j].of_thing == 1;
        // (A verb: the word before it, over "is", "was" and "has", is a thing or someone.)
        std::size_t p = j;
        while (p > from && word(p - 1) && listed(t[p - 1].lower, {"is", "was", "are", "were", "be", "been", "being", "has", "have",
                                                                  "had", "still", "also", "then", "now", "just", "probably"}))
            --p;
        if (p > from && agent_at(p - 1) && !possessive(p - 1) && p - 1 != j) return true;
        return per_token(&Facts::after_value, p, [&] { return owner_after(p); });
    }
    // 1 where the word alone is said of a thing, 0 where it is not, 2 where the words before it tell.
    std::int8_t of_thing_here(std::size_t j) const {
        if (!word(j) || other_thing_word(j) || link_at(j)) return 0;
        std::size_t m = j;
        while (run_word(m) && !possessive(m)) ++m;
        if (!possessive(m) || !run_word(m)) --m;  // the run's head
        if (run_word(j) && m >= j && m != j) {
            const bool name = name_at(m);
            if (!name && (thing_at(m) || possessive(m) || (capital(m) && !english_word(t[m].lower)))) return 1;
        }
        // (A verb: no noun of a quantity or a thing, "electron density", "the rival's parallax", nor a
        // possessive.)
        if (possessive(j)) return 0;
        if (name_at(j) || quantity_at(j) || a.index.input_symbols.contains(t[j].lower) || thing_at(j) || source_at(j)) return 0;
        return 2;
    }
    // (Right after a value of a thing: "a star of 40 Lsun produces", "A telescope with D = 0.5 m
    // observes at".)
    bool owner_after(std::size_t p) const {
        if (p >= 1 && (a.unit_token[p - 1] || a.units.inside[p - 1] || t[p - 1].kind == token_number ||
                                   (t[p - 1].kind == token_symbol && t[p - 1].text == ")"))) {
            std::size_t v = p - 1;
            while (v > 0 && (a.unit_token[v] || a.units.inside[v] || t[v].kind == token_symbol)) --v;
            if (t[v].kind == token_number) {
                std::size_t first = v;
                if (first > 0 && t[first - 1].kind == token_symbol && listed(t[first - 1].text, {"-", "+"}) && !t[first].spaced) --first;
                return owner_before(first, first >= 10 ? first - 10 : 0);
            }
        }
        return false;
    }

    // A word that makes a thing another than the one asked about, or of another case or time ("a
    // different loop", "the rival star", "the old telescope"'s figure): said of a thing a value is of,
    // it is said of the value.
    bool other_thing_word(std::size_t j) const {
        return per_token(&Facts::other_thing, j, [&] { return other_thing_word_here(j); });
    }
    static bool other_listed(const Lexeme& x) {
        static constexpr std::string_view words[] = {
            "different", "other", "another", "separate", "rival", "rivals", "neighbouring", "neighboring", "alternative",
            "comparison", "reference", "previous", "former", "old", "older", "earlier", "last", "past", "prior",
            "original", "first", "fake", "hypothetical", "imaginary", "fictional", "fictitious", "pretend", "typical",
            "average", "normal", "mean", "median", "usual", "standard", "default", "nominal", "model", "simulated",
            "example", "test", "dummy", "placeholder", "future", "planned", "proposed", "intended", "target",
            "wrong", "unrelated", "similar", "comparable", "twin", "sister", "cousin", "parent", "neighbour", "neighbor",
            "next", "nearby", "adjacent", "companion", "second", "third", "generic", "ideal", "idealised", "idealized",
            "theoretical", "predicted", "expected", "assumed", "hoped", "dream", "imagined", "notional", "virtual", "what-if",
            "whatif"};
        static const WordSet set = word_set(words);
        return set.contains(x.bare) || (x.bare.size() > 3 && x.bare.ends_with("s") && set.contains(x.norm));
    }
    bool other_thing_word_here(std::size_t j) const {
        if (!word(j)) return false;
        const std::string& lower = bare(j);
        // ("for our target", "this target": the thing observed; "the target temperature" is a value
        // wanted.)
        if (lower == "target" && j > 0 && word(j - 1) && listed(t[j - 1].lower, {"our", "my", "the", "this", "their", "your"}) &&
            !word(j + 1))
            return false;
        return lexical(&Lexeme::other, j, other_listed);
    }

    // The words after k to the head of their phrase name a thing or a source ("the upper |
    // troposphere", "the strongest | pixel", "the supermassive | black hole's"), not a quantity ("the
    // normal | electron density").
    bool thing_head_after(std::size_t k) const {
        std::size_t m = k + 1;
        // (To the first thing that is no species of a quantity's name: "the heating pulse | T".)
        while (run_word(m) && !possessive(m) && run_word(m + 1) &&
               !(thing_at(m) && !species_word(normalize_word(t[m].lower)) &&
                 !name_word(t[m].lower, normalize_word(t[m].lower))))
            ++m;
        if (!run_word(m)) return false;
        const std::string& lower = bare(m);
        if (!(possessive(m) && lower.ends_with('s'))) {
            if (quantity_at(m) || (name_at(m) && !thing_at(m))) return false;
            return thing_at(m) || (capital(m) && !english_word(lower));
        }
        const std::string n = normalize_word(lower.substr(0, lower.size() - 1));
        if (quantity_noun(a.model, n) || (name_word(lower, n) && !thing_ish(n))) return false;
        return thing_ish(n) || (capital(m) && !english_word(lower));
    }
    // Whether the word at k is said of a figure: the run of words it is in ends in one ("an old
    // figure", "the previous best estimate", "the neighbour's figure").
    bool of_figure(std::size_t k) const {
        std::size_t m = k;
        while (m + 1 < t.size() && m < k + 4 && run_word(m + 1) && (m == k || !possessive(m))) ++m;
        return m > k && value_noun(norm(m));
    }
    static bool value_noun(std::string_view n) {
        return listed(n, {"estimate", "value", "figure", "number", "measurement", "reading", "result", "guess", "data",
                          "determination", "entry", "solution", "calculation", "prediction"});
    }

    // A source a value may come from as it is ("the catalogue", "our photometry"): a word of its own
    // that says nothing against the value; what is said of it is read word by word.
    static bool plain_source(std::string_view n) {
        return source_noun(n) && !listed(n, {"guess", "simulation", "prediction", "version", "edition"});
    }

    // A noun that names where a value comes from or what it is ("the old catalogue lists ...", "our
    // best estimate of ..."): the words said of it are said of the value.
    static bool source_noun(std::string_view n) {
        static constexpr std::string_view nouns[] = {
            "catalogue", "catalog", "paper", "release", "survey", "table", "map", "chart", "log", "logbook", "database",
            "textbook", "book", "article", "website", "wiki", "wikipedia", "report", "record", "reference", "preprint",
            "study", "analysis", "literature", "estimate", "value", "figure", "number", "measurement", "reading",
            "result", "guess", "model", "simulation", "prediction", "fit", "solution", "determination", "source",
            "data", "entry", "version", "edition", "run", "chart", "relation", "photometry", "spectroscopy",
            "astrometry", "pipeline", "reanalysis", "project", "caption", "notes", "note", "spreadsheet", "sheet",
            "header", "archive", "calculation", "interferometry", "spectrum", "spectra", "website", "site", "post",
            "forum", "book", "thread", "press", "story", "newsletter", "magazine", "article", "query", "lookup", "download"};
        static const WordSet set = word_set(nouns);
        return set.contains(n);
    }

    // Which words before the number at k, from b, are said of the value rather than of a thing: the
    // phrase of its quantity's name and the words from it to the number ("The parallax wobble of
    // this star is"), the frame of its clause, and the words of a source said of it ("The old
    // catalogue lists"); not the subject and the verb of a clause about a thing ("Protons gyrate
    // under a field of", "A star of 4.5 Lsun produces a flux of").
    // (Read into the same place for each number.)
    mutable std::vector<bool> said{};
    const std::vector<bool>& said_before(std::size_t k, std::size_t b) const {
        const std::size_t vs = value_start(k);
        std::vector<bool>& out = said;
        out.assign(vs > b ? vs - b : 0, false);
        if (out.empty()) return out;
        std::optional<std::size_t> p;
        // (The quantity's own word, not a thing the input is of: "the average temperature for such stars",
        // whose name is "temperature", not "stars".)
        // (In the clause that asks, a quantity no input names is the asked result: "Lower hybrid angular
        // frequency ... with a 100 nT field".)
        const bool asked_clause = k >= asking_clause && k < asking_bounds.second;
        for (std::size_t j = b; j < vs; ++j)
            if (word(j) && !link_at(j) && (name_at(j) || (quantity_at(j) && !asked_clause)) &&
                (!thing_at(j) || quantity_at(j) || !p) && !of_thing(j, b))
                p = j;
        std::size_t q = vs;
        if (p) {
            // The phrase of the name: its qualifiers back to a link word.
            q = *p;
            while (q > b && run_word(q - 1) &&
                   !(thing_at(q - 1) && !species_word(normalize_word(t[q - 1].lower)) &&
                     !name_word(t[q - 1].lower, normalize_word(t[q - 1].lower)) && !possessive(q - 1)))
                --q;
            // ("our best estimate of the parallax": the value's own noun before it.)
            std::size_t r = q;
            while (r > b && word(r - 1) && listed(t[r - 1].lower, {"the", "a", "an", "this", "its", "our", "my", "their"})) --r;
            if (r > b && word(r - 1) && listed(t[r - 1].lower, {"of", "for"}) && r - 1 > b && word(r - 2) &&
                source_noun(normalize_word(t[r - 2].lower))) {
                q = r - 2;
                while (q > b && run_word(q - 1)) --q;
            }
        } else if (k >= asking_clause && k < asking_bounds.second) {
            // (In the clause that asks, its own words are read as it reads them: only what qualifies
            // the number right before it, "a whopping 5 mas", is said of it.)
            while (q > b && run_word(q - 1)) --q;
        } else {
            // No name: the words right before the number that are no thing nor its verb.
            while (q > b && !(word(q - 1) && (of_thing(q - 1, b) || thing_at(q - 1) || agent_at(q - 1))))
                --q;
        }
        for (std::size_t j = q; j < vs; ++j) out[j - b] = !of_thing(j, b);
        // (The owner the value is said as, with what qualifies it: "A crank website's distance of 12 pc".)
        if (p)
            for (std::size_t o = *p; o-- > q;)
                if (possessive(o)) {
                    for (std::size_t j = q; j <= o; ++j) out[j - b] = true;
                    break;
                }
        // (Whose the thing is that the value is of: "The rival team's planet has a radius of".)
        for (std::size_t j = b; j < q; ++j)
            if (possessive(j)) out[j - b] = true;
        // The words before that phrase: a frame ("In the last century the field was") is said of the
        // value, and so is a source of it with what qualifies it ("The old catalogue lists").
        const bool frame = word(b) && frame_opener(b);
        // ("During an ice age", "During the quiet interval": the time the value is of, which the question
        // asks at; but not "during the last century".)
        const bool during = frame && t[b].lower == "during";
        for (std::size_t j = b; j < q; ++j) {
            if (frame) out[j - b] = during ? (word(j) && (other_thing_word(j) || no_value_role_word(t[j])))
                                           : !of_thing(j, b) || source_noun(normalize_word(t[j].lower));
            if (word(j) && source_at(j))
                for (std::size_t m = j + 1; m-- > b && (m == j || run_word(m));) out[m - b] = true;
        }
        return out;
    }

    // A sentence that asks with its own words: a word of asking or of the asked result.
    bool asks(const Sentence& s) const {
        for (std::size_t j = s.start; j < s.end; ++j)
            if (word(j) && (is_asking_word(t[j].lower) || a.cap->results.contains(norm(j))))
                return true;
        return false;
    }
    // A heading that asks: with a word of asking, or naming a result ("Transit depth:"); not by the
    // word of a thing a result is of ("MADE-UP NUMBERS - NOT THE REAL PLANET").
    bool heading_asks(const Sentence& s) const {
        for (std::size_t j = s.start; j < s.end; ++j) {
            // (Not a "what" that says what something is: "just what the sim assumed", "here's what I have".)
            // (Nor a "which" or "where" that opens a relative clause: "my textbook, which Gaia has since
            // revised:", "the table where I found it:".)
            const bool relative = (j > s.start && word(j - 1) &&
                                   listed(t[j - 1].lower, {"just", "exactly", "only", "here's", "heres", "that's", "thats", "is", "was"})) ||
                                  (j > s.start && word(j) && listed(t[j].lower, {"which", "who", "whose", "whom", "where", "when"}) &&
                                   (symbol(j - 1, ",") ||
                                    (word(j - 1) && !preposition_word(t[j - 1].lower) &&
                                     !listed(t[j - 1].lower, {"in", "on", "at", "for", "of", "from", "to", "by", "with", "and", "or", "but"}))));
            // (Nor the name of a stated input that a result shares: "Below is the parallax I found in my
            // textbook:" over "p = 3.2 mas", where a result is the parallax in arcseconds.)
            if (word(j) && ((is_asking_word(t[j].lower) && !relative) ||
                            (a.cap->results.contains(norm(j)) && !thing_at(j) && figures_named(j, sentences.size()).empty())))
                return true;
        }
        return false;
    }
    // A heading that labels the question, not the values under it ("Homework help needed:", "Quick
    // question:", "Hi all:").
    bool question_label(const Sentence& s) const {
        // ("Title: Diffraction limit of my SCT", "Subject: Quick cosmology question": the message's title,
        // which names what it asks, no heading over its values.)
        const Sentence* before = nullptr;
        for (const Sentence& x : sentences)
            if (x.end <= s.start) before = &x;
        if (before && before->heading && before->end == before->start + 1 && word(before->start) &&
            listed(t[before->start].lower, {"title", "subject", "re", "fwd", "topic", "thread"}))
            return true;
        // (Not one that dates what is under it: "from my 1998 notes:".)
        for (std::size_t j = s.start; j < s.end; ++j)
            if (year_said(j, s.start)) return false;
        for (std::size_t j = s.start; j < s.end; ++j)
            if (word(j) && !question_label_word(t[j].lower) && !(capital(j) && !english_word(t[j].lower))) return false;
        return true;
    }
    // A word of a heading that names what the text under it is ("Marking comment:", "pointing check:",
    // "commit a1b2c3:", "Item 3 on my list:"), or says which one: no word of the values under it.
    static bool label_noun(std::string_view w) {
        return listed(w, {"check", "checks", "comment", "comments", "note", "notes", "justification", "cell", "item",
                          "items", "list", "slide", "message", "post", "thread", "email", "mail", "letter", "reply",
                          "answer", "remark", "reminder", "correction", "update", "commit", "feat", "fix", "chore",
                          "telecon", "meeting", "minutes", "agenda", "log", "entry", "summary", "context", "background",
                          "setup", "set-up", "case", "part", "step", "section", "chapter", "page", "table", "row", "column",
                          "workings", "working", "attempt", "attempts",
                          "figure", "fig", "exercise", "problem", "question", "task", "assignment", "homework", "lab",
                          "report", "draft", "review", "proposal", "request", "ticket", "issue", "cosmology", "parameters",
                          "params", "inputs", "givens", "knowns", "observation", "observations", "observing", "session",
                          "night", "run", "plan", "memo", "brief", "abstract", "appendix", "caption", "footnote", "reading",
                          "readings", "specs", "info", "details", "re", "subject", "topic", "scenario", "feasibility",
                          "motivation", "rationale", "purpose", "scope", "methods", "method", "aside", "status",
                          "progress", "journal", "diary", "recap", "sketch", "outline", "sked", "schedule", "story",
                          "puzzle", "riddle", "challenge", "quiz", "sent", "posted", "received", "date", "time", "from",
                          "to", "cc", "fwd", "attachment", "attached"});
    }
    bool label_word(std::size_t j, const Sentence& s) const {
        const std::string& lower = bare(j);
        if (label_noun(lower) || label_noun(normalize_word(lower)) || listed(lower, reference_nouns) ||
            a.cap->asked.contains(normalize_word(lower)))
            return true;
        // (Words that say which label: "Marking comment", "sanity check for the intro slide"; not
        // which values, "Disputed figures", "Old readings": those are said of the values.)
        // (Nor a plan that did not come about: "Abandoned plans:", "Scrapped design values:".)
        for (std::size_t m = j + 1; m < s.end && m <= j + 3 && word(m); ++m)
            if (label_noun(bare(m)) || label_noun(norm(m)))
                return !no_value_role_word(t[j]) && !is_data_noun(norm(m)) &&
                       !listed(lower, {"abandoned", "cancelled", "canceled", "scrapped", "shelved", "aborted", "unrealised",
                                       "unrealized", "unbuilt", "would-be", "hoped-for", "failed", "discarded"}) &&
                       !listed(norm(m),
                               {"parameter", "param", "input", "given", "known", "reading", "observation", "spec", "detail", "info"}) &&
                       (english_word(t[j].text) || english_word(t[j].lower) ||
                        std::ranges::all_of(split_at(t[j].lower, '-'), [](std::string_view p) { return english_word(p); }));
        return false;
    }

    // A heading that is a value's own name or a thing's ("- parallax:", "Star A:", "Region 2:").
    bool field_label(const Sentence& s) const {
        bool named = false, other = false, kind = false;
        for (std::size_t j = s.start; j < s.end; ++j) {
            if (!word(j) || link_at(j)) continue;
            const std::string& lower = bare(j);
            const std::string& n = norm(j);
            const bool name = name_at(j) || a.index.input_symbols.contains(t[j].lower) || quantity_at(j) ||
                              thing_at(j) || (capital(j) && !english_word(lower)) || t[j].text.size() == 1 ||
                              thing_adjective_word(lower) || species_word(n);
            // (Every word of it names: "electron density", "Star A", "Region 2"; not "Numbers that
            // turned out to be mistakes", nor another thing than the one asked, "Targets", "Neighbours".)
            if (!name) return false;
            other = other || (other_thing_word(j) && !asked_word(n) && !asked_word(lower));
            kind = kind || (!other_thing_word(j) && !listed(lower, {"values", "value", "figures", "numbers", "data"}));
            named = true;
        }
        // (A thing of its own kind names, "White-dwarf companion"; "Companion values", "Neighbours" say
        // whose the values are.)
        return named && (!other || kind);
    }

    // The numbers on the form of the nearest sentence before sentence i that states any.
    // The figures stated before sentence i on an input whose own name holds the word at j ("the
    // redshift" of z, "the orbital distance" of a).
    std::vector<std::size_t> figures_named(std::size_t j, std::size_t i) const {
        std::vector<std::size_t> out;
        const std::string& w = norm(j);
        for (const NamedFigure& f : named_figures())
            if (f.sentence < i && (t[j].lower == f.input->symbol || std::ranges::find(f.forms, w) != f.forms.end()))
                out.push_back(f.token);
        return out;
    }
    // The figures on the form with their inputs' names, in order: found once.
    struct NamedFigure {
        std::size_t token = 0, sentence = 0;
        const InputSpec* input = nullptr;
        std::vector<std::string> forms;  // the words of its name
    };
    mutable std::optional<std::vector<NamedFigure>> named_figures_seen{};
    const std::vector<NamedFigure>& named_figures() const {
        if (named_figures_seen) return *named_figures_seen;
        named_figures_seen.emplace();
        const Procedure* p = find_capability(a.model.procedures, a.reading.key);
        if (p == nullptr) return *named_figures_seen;
        for (std::size_t h = 0; h < sentences.size(); ++h)
            for (std::size_t k = sentences[h].start; k < sentences[h].end; ++k) {
                if (!held(k)) continue;
                const std::optional<std::string> symbol = symbol_of(k);
                if (!symbol) continue;
                for (const InputSpec& in : p->inputs)
                    if (in.symbol == *symbol) named_figures_seen->push_back({k, h, &in, model_text_forms(in.meaning)});
            }
        return *named_figures_seen;
    }
    std::vector<std::size_t> figures_before(std::size_t i) const {
        for (std::size_t h = i; h-- > 0;) {
            std::vector<std::size_t> out;
            for (std::size_t k = sentences[h].start; k < sentences[h].end; ++k)
                if (held(k)) out.push_back(k);
            if (!out.empty()) return out;
            if (sentences[h].numbers) return {};
        }
        return {};
    }
    // Whether a sentence that asks stands between sentence i and the figures stated before it: after
    // "How far away is the star?", "it" may be the star or the question ("Please keep it simple.").
    bool asked_since_figures(std::size_t i) const {
        for (std::size_t h = i; h-- > 0;) {
            for (std::size_t k = sentences[h].start; k < sentences[h].end; ++k)
                if (held(k)) return false;
            if (sentences[h].asking) return true;
        }
        return false;
    }
    // Whether sentence i speaks of the figure stated before it, and which of its words are said of it:
    // a subject "that figure", "this number", "that", "it" (where the sentence before stated one
    // figure of its quantity's name), or the quantity's name; or an object ("someone made that number
    // up", "I measured it last night"). Said of it: its clause's verb and what follows, and the
    // sentence's other clauses, but for the words of where, with what or by whom ("with my old
    // school telescope") and the subject of a clause that has the figure as its object.
    // `other`, where given, is set to the word that makes the figure spoken of another than the one
    // stated ("I need a better value."): said of that one, it says the stated one is not the value.
    // The body an adjective is of ("lunar": the Moon), or none.
    static constexpr std::pair<std::string_view, std::string_view> bodies[] = {
        {"lunar", "moon"},     {"solar", "sun"},         {"terrestrial", "earth"}, {"jovian", "jupiter"},
        {"martian", "mars"},   {"venusian", "venus"},    {"saturnian", "saturn"},  {"neptunian", "neptune"},
        {"uranian", "uranus"}, {"mercurian", "mercury"}, {"plutonian", "pluto"}};
    static std::string_view body_of_adjective(std::string_view w) {
        for (const auto& [adjective, body] : bodies)
            if (w == adjective) return body;
        return {};
    }
    static bool body_noun(std::string_view w) {
        return std::ranges::any_of(bodies, [&](const auto& b) { return b.second == w; });
    }
    // A place in or about a body, whose values differ from place to place (of the word normalised).
    static bool place_in_body(std::string_view n) {
        return listed(n, {"surface", "magnetopause", "equator", "pole", "core", "centre", "center", "photosphere",
                          "chromosphere", "corona", "ionosphere", "magnetosphere", "magnetosheath", "magnetotail", "lobe",
                          "cusp", "limb", "rim", "edge", "outskirt", "interior", "exosphere", "thermosphere", "stratosphere",
                          "troposphere", "mesosphere", "heliopause", "footpoint", "apex", "cloudtop", "bowshock", "umbra",
                          "penumbra"});
    }
    // The word ends a phrase of where: "at the surface", "in its outer corona", "near the poles".
    bool place_phrase_at(std::size_t k) const {
        for (std::size_t j = k; j-- > 0 && j + 4 > k;) {
            if (!word(j)) return false;
            if (listed(t[j].lower, {"at", "in", "on", "near", "inside", "within", "around", "across", "above", "below"})) return true;
            if (!listed(t[j].lower, {"the", "its", "their", "our", "this", "that", "upper", "lower", "inner", "outer", "north",
                                     "south", "polar", "solar", "planet's", "star's", "earth's", "sun's", "very", "high", "low"}))
                return false;
        }
        return false;
    }
    // Whether the word before j says what someone did to a figure ("I just picked that", "I made it
    // up", "I pencilled the albedo in").
    bool did_to(std::size_t j) const {
        return j > 0 && word(j - 1) &&
               listed(t[j - 1].lower, {"picked", "chose", "made", "invented", "guessed", "assumed", "plucked", "eyeballed",
                                       "copied", "borrowed", "estimated", "rounded", "fudged", "fiddled", "tweaked", "adjusted",
                                       "changed", "altered", "pencilled", "penciled", "plugged", "bunged", "chucked", "stuck",
                                       "threw", "typed", "faked", "approximated"});
    }
    std::vector<bool> figure_said_of(std::size_t i, std::vector<std::size_t>* of = nullptr, bool* weak = nullptr,
                                     std::size_t* other = nullptr) const {
        const Sentence& s = sentences[i];
        std::vector<std::size_t> figures = figures_before(i);
        // A sentence before every figure that speaks of those to come ("The figures below are rough
        // guesses.", "These values are averages.", "Old figures from my notebook."): said of each.
        // (A heading is read as one, above.)
        // (A year in it is no figure: "Old figures from my 1985 notebook."; nor is the number of a name,
        // "so it's for HD 189733".)
        const auto holds = [&](const Sentence& x) {
            for (std::size_t k = x.start; k < x.end; ++k)
                if (held(k) || (a.number(k) && !year_at(k) && !name_number(k))) return true;
            return false;
        };
        const bool ahead = figures.empty() && !s.asking && !s.heading &&
                           std::none_of(sentences.begin(), sentences.begin() + static_cast<std::ptrdiff_t>(i + 1), holds);
        if (ahead)
            for (std::size_t h = i + 1; h < sentences.size(); ++h)
                for (std::size_t k = sentences[h].start; k < sentences[h].end; ++k)
                    if (held(k)) figures.push_back(k);
        if (figures.empty()) return {};
        if (of != nullptr) *of = figures;
        static constexpr std::string_view figure_nouns[] = {"figure", "figures", "number", "numbers", "value", "values",
                                                            "measurement", "estimate", "reading", "result", "datum", "data",
                                                            "one", "quote"};
        const auto one_figure_of_quantity = [&] {
            if (figures.size() != 1) return false;
            for (std::size_t h = i; h-- > 0;) {
                if (!sentences[h].numbers) continue;
                for (std::size_t j = sentences[h].start; j < sentences[h].end; ++j) {
                    if (!word(j)) break;
                    if (listed(t[j].lower, {"is", "was", "are", "were", "equals", "reads"})) break;
                    if (name_at(j) || a.index.input_symbols.contains(t[j].lower)) return true;
                }
                return false;
            }
            return false;
        };
        std::optional<std::size_t> ref;
        std::size_t ref_end = 0;
        std::size_t said_from = s.start;  // words before it, "Oops,", say nothing of the figure
        bool named_ref = false;  // the figure named by its quantity: only its own clause is said of it
        std::optional<std::vector<std::size_t>> named_of;  // the figures an "it" after their name speaks of
        if (ahead) {
            // ("These are upper limits.", "The following are estimates.")
            // ("Fair warning, these are from an old textbook.")
            for (std::size_t j = s.start; j + 1 < s.end && !ref; ++j)
                if (figures_pronoun_at(t, j, s.start)) {
                    ref = j;
                    ref_end = j + 1;
                    said_from = j;
                }
            for (std::size_t j = s.start; j < s.end && !ref; ++j) {
                if (!figures_ahead_word(t, j, s.start)) continue;
                // (Not in a phrase a preposition opens, "I need help with some numbers.", "Per the newest
                // data release"; nor a noun's modifier, "a data release".)
                bool governed = false;
                // (But "All of the following", "Each of these numbers".)
                for (std::size_t m = j; m > s.start && !governed && !symbol(m - 1, ","); --m)
                    governed = word(m - 1) && (preposition_word(t[m - 1].lower) ||
                                               listed(t[m - 1].lower, {"for", "to", "with", "at", "in", "on", "by", "about", "per", "of"})) &&
                               !(t[m - 1].lower == "of" && m >= 2 && word(m - 2) &&
                                 listed(t[m - 2].lower, {"all", "each", "both", "some", "none", "most", "any", "many", "several", "one"}));
                if (governed || (bare(j) == "data" && word(j + 1) && !link_at(j + 1))) continue;
                ref = j;
                ref_end = j + 1;
                while (ref_end < s.end && word(ref_end) && listed(t[ref_end].lower, {"below", "following", "above", "here", "given"}))
                    ++ref_end;
                // ("I copied the next line from the wrong row": one line is the figures of the next line
                // that states any, not those after it.)
                if (listed(bare(j), {"line", "row"})) {
                    if (j > s.start && word(j - 1) && listed(t[j - 1].lower, {"next", "following"})) ref = j - 1;
                    std::erase_if(figures, [&](std::size_t k) {
                        for (std::size_t h = i + 1; h < sentences.size(); ++h) {
                            if (!holds(sentences[h])) continue;
                            return k < sentences[h].start || k >= sentences[h].end;
                        }
                        return true;
                    });
                    if (of != nullptr) *of = figures;
                }
            }
            if (!ref) return {};
        }
        for (std::size_t j = s.start; j < s.end && !ref; ++j) {
            if (!word(j)) continue;
            const std::string& w = t[j].lower;
            // (Not the object of a preposition: "The chromosphere above it is hotter".)
            if (j > s.start && word(j - 1) && (preposition_word(t[j - 1].lower) ||
                                               listed(t[j - 1].lower, {"for", "to", "from", "with", "at", "in", "on", "by"})))
                continue;
            // ("I just pulled that luminosity out of thin air.": the figure by its quantity's name.)
            const bool named_figure = listed(w, {"that", "this", "those", "these"}) && word(j + 1) && !link_at(j + 1) && name_at(j + 1);
            // ("the star figure", "that radius number": a figure noun after the word of its thing or quantity.)
            const bool modified = listed(w, {"that", "this", "the", "those", "these"}) && word(j + 1) && word(j + 2) &&
                                  !link_at(j + 1) && listed(t[j + 2].lower, figure_nouns) && t[j + 2].lower != "one" &&
                                  (thing_at(j + 1) || name_at(j + 1));
            const bool figure = (listed(w, {"that", "this", "the", "those", "these"}) && word(j + 1) && listed(t[j + 1].lower, figure_nouns)) ||
                                named_figure || modified;
            const bool pronoun = (listed(w, {"that's", "thats"}) && j == s.start) ||
                                 (listed(w, {"that", "this"}) && j == s.start && word(j + 1) &&
                                  listed(t[j + 1].lower, {"is", "was", "'s", "came", "comes", "must", "seems", "sounds", "looks"})) ||
                                 (listed(w, {"it", "it's"}) && !s.asking && !asked_since_figures(i) && one_figure_of_quantity() &&
                                  // (Not the answer or the question: "I need it for my coursework.", "I can't
                                  // work it out.")
                                  !(j > s.start && word(j - 1) &&
                                    listed(t[j - 1].lower, {"need", "needs", "needed", "want", "wants", "wanted", "understand",
                                                            "explain", "solve", "solving", "work", "working", "figure", "get",
                                                            "getting", "answer", "check", "crack"}))) ||
                                 // ("I just picked that, to be honest.", "I made it up.": what someone did to
                                 // the figure right before.)
                                 (listed(w, {"that", "it", "this"}) && !s.asking && j > s.start && did_to(j) && i > 0 &&
                                  sentences[i - 1].numbers);
            // ("I just pencilled the albedo in, no idea really.": what someone did to a stated figure, by its
            // quantity's name.)
            if (w == "the" && !s.asking && !ahead && j > s.start && did_to(j) && word(j + 1) && !link_at(j + 1) && name_at(j + 1)) {
                std::vector<std::size_t> named = figures_named(j + 1, i);
                if (!named.empty()) {
                    ref = j;
                    ref_end = j + 2;
                    while (ref_end < s.end && word(ref_end) && !link_at(ref_end) && name_at(ref_end)) ++ref_end;
                    named_of = std::move(named);
                    break;
                }
            }
            // ("But the 10 is for the whole group together.": the figure by its number.)
            if (!ahead && listed(w, {"the", "that", "this"}) && j + 1 < s.end && t[j + 1].kind == token_number) {
                std::optional<std::size_t> same;
                for (std::size_t f : figures)
                    if (t[f].text == t[j + 1].text) same = f;
                if (same) {
                    ref = j;
                    ref_end = j + 2;
                    while (ref_end < s.end && (a.unit_token[ref_end] || a.units.inside[ref_end])) ++ref_end;
                    if (of != nullptr) *of = {*same};
                    break;
                }
            }
            // ("I need a better value.", "A more accurate figure would help.": a figure compared with the
            // one stated, which is then not good enough.)
            if (!ahead && listed(w, {"a", "an", "any", "some"})) {
                std::size_t m = j + 1;
                if (word(m) && listed(t[m].lower, {"more", "less", "much", "far", "bit"})) ++m;
                if (word(m) && listed(t[m].lower, {"more", "less"})) ++m;
                const std::string_view c = word(m) ? std::string_view(t[m].lower) : std::string_view();
                const bool compared = (m > j + 1 && listed(t[m - 1].lower, {"more", "less"}) && !c.empty()) ||
                                      listed(c, {"better", "worse", "different", "other", "newer", "updated", "revised",
                                                 "corrected", "fresher", "closer", "truer", "alternative"}) ||
                                      (c.size() >= 5 && c.ends_with("er") && english_word(c) && !listed(c, {"number", "after", "other"}));
                if (compared && word(m + 1) && listed(t[m + 1].lower, figure_nouns) && t[m + 1].lower != "one") {
                    ref = m + 1;
                    ref_end = m + 2;
                    if (other != nullptr) *other = m;
                    break;
                }
            }
            const bool statement = !s.asking || !(s.end < t.size() && t[s.end].text == "?");
            // (After a word said before it, "Oops, the orbital distance I put is Venus's.")
            std::size_t lead = s.start;
            for (std::size_t m = s.start; m < s.end && m < s.start + 3; ++m)
                if (symbol(m + 1, ",") && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(s.start), t.begin() + static_cast<std::ptrdiff_t>(m + 1),
                                                      [](const QuestionToken& x) {
                                                          return x.kind == token_word &&
                                                                 listed(x.lower, {"oops", "sorry", "also", "btw", "ps", "p.s", "actually",
                                                                                  "ok", "okay", "well", "wait", "oh", "hmm", "note", "and",
                                                                                  "but", "so", "update", "edit", "correction", "fyi"});
                                                      })) {
                    lead = m + 2;
                    break;
                }
            const bool name = statement && j == lead + (word(lead) && listed(t[lead].lower, {"the", "this", "that", "our", "my"}) ? 1 : 0) &&
                              !link_at(j) && name_at(j);
            // ("De apparent magnitude dere is jus' de average, it keep changin'.": an "it" after the name
            // of a quantity stated before, in its own sentence, is that quantity's figure.)
            // (Of the words of that name, each that names some of the figures narrows them: "apparent
            // magnitude" is m's, not M's.)
            if (pronoun && listed(w, {"it", "it's"}))
                for (std::size_t m = s.start; m < j && !ref; ++m) {
                    if (!word(m) || link_at(m) || !name_at(m) || figures_named(m, i).empty()) continue;
                    std::size_t from = m, to = m + 1;
                    while (from > s.start && word(from - 1) && !link_at(from - 1) && !figures_named(from - 1, i).empty()) --from;
                    while (to < j && word(to) && !link_at(to) && name_at(to)) ++to;
                    std::vector<std::size_t> named = figures_named(from, i);
                    for (std::size_t x = from + 1; x < to; ++x) {
                        const std::vector<std::size_t> more = figures_named(x, i);
                        if (more.empty()) continue;
                        std::erase_if(named, [&](std::size_t f) { return std::ranges::find(more, f) == more.end(); });
                    }
                    if (named.empty()) continue;
                    said_from = lead;
                    ref = from;
                    ref_end = to;
                    named_of = std::move(named);
                }
            if (ref) break;
            if (figure || pronoun || name) {
                said_from = lead;
                ref = j;
                ref_end = j + (modified ? 3 : figure ? 2 : 1);
                // (Of the figures of that quantity or thing, where its word names some: "the star figure".)
                if (modified)
                    if (std::vector<std::size_t> named = figures_named(j + 1, i); !named.empty()) named_of = std::move(named);
                named_ref = named_figure || modified;
                while (named_figure && ref_end < s.end && word(ref_end) && !link_at(ref_end) && name_at(ref_end)) ++ref_end;
            }
        }
        // ("4 au?? autocorrect did something weird there, it's definitely not that 🙄 how big ...": a
        // clause of its own that says "it" or "that" of the figure stated last, right before the sentence.)
        if (!ref && !ahead && i > 0 && sentences[i - 1].numbers)
            for (std::size_t j = s.start + 1; j + 1 < s.end && !ref; ++j) {
                // (Or after a verb that says whose word it is: "my brother reckons that's from an old book".)
                const auto saying = [&](std::size_t m) {
                    return word(m) && listed(t[m].lower, {"reckons", "reckon", "reckoned", "thinks", "think", "thought", "says", "said",
                                                          "believes", "believe", "suspects", "suspect", "claims", "claimed", "swears",
                                                          "feels", "guess", "bet", "tells", "told", "insists", "reckoning"});
                };
                // (Or after a word of chat: "idk that's just what a typical Cepheid has".)
                if (!(symbol(j - 1, ",") || symbol(j - 1, ";") || (word(j - 1) && listed(t[j - 1].lower, {"but", "so", "and"})) ||
                      saying(j - 1) || (j >= s.start + 2 && word(j - 1) && t[j - 1].lower == "that" && saying(j - 2)) ||
                      (word(j - 1) && chat_word(t[j - 1].lower))))
                    continue;
                if (!(word(j) && (listed(t[j].lower, {"it's", "that's", "thats"}) ||
                                  (listed(t[j].lower, {"it", "that"}) && word(j + 1) && listed(t[j + 1].lower, {"is", "was", "'s"})))))
                    continue;
                std::size_t end = j + 1;
                // (A "what" that says what the figure is goes on: "that's just what a typical Cepheid has".)
                const auto relative_what = [&](std::size_t m) {
                    return t[m].lower == "what" && m > j && word(m - 1) &&
                           listed(t[m - 1].lower, {"just", "exactly", "only", "is", "was", "that's", "thats", "it's"});
                };
                while (end < s.end && !(t[end].kind == token_symbol && listed(t[end].text, {",", ";", "-", "\u2014"})) &&
                       !(!t[end].text.empty() && static_cast<unsigned char>(t[end].text[0]) >= 0x80) &&
                       !(word(end) && ((is_asking_word(t[end].lower) && !relative_what(end)) ||
                                       listed(t[end].lower, {"and", "but", "so", "because"}))))
                    ++end;
                if (end < t.size() && symbol(end, "?")) continue;
                std::vector<bool> out(s.end - s.start, false);
                for (std::size_t m = j + 1; m < end; ++m) out[m - s.start] = true;
                if (of != nullptr) *of = {figures.back()};
                return out;
            }
        // ("It is a median.", "They are averages." after several figures, or "It keeps changing." after
        // the question: "it" may be the thing or any of them; only a word of a role says something of a
        // figure then, and of each.)
        if (!ref && !s.asking && word(s.start) && listed(t[s.start].lower, {"it", "it's", "they", "they're", "these", "those", "both", "all"}) &&
            s.start + 1 < s.end) {
            if (weak != nullptr) *weak = true;
            std::vector<bool> out(s.end - s.start, true);
            out[0] = false;
            return out;
        }
        if (!ref) return {};
        std::vector<bool> out(s.end - s.start, true);
        for (std::size_t j = *ref; j < ref_end; ++j) out[j - s.start] = false;
        for (std::size_t j = s.start; j < said_from; ++j) out[j - s.start] = false;
        // ("z = 11.1\nH0 = 70\nOmega_m = 0.3\nThe redshift is the old photometric one.": the figure of
        // the quantity it names, in whichever sentence before it stated it.)
        if (of != nullptr && !ahead && word(*ref) && name_at(*ref) && !link_at(*ref)) {
            std::vector<std::size_t> named = figures_named(*ref, i);
            if (!named.empty()) *of = std::move(named);
        }
        if (of != nullptr && named_of) *of = *named_of;
        // The clause of the reference; as an object, its subject is not said of it.
        std::size_t clause = *ref;
        while (clause > s.start && !(t[clause - 1].kind == token_symbol && listed(t[clause - 1].text, {",", ";", "-", "\u2014"})) &&
               !(word(clause - 1) && listed(t[clause - 1].lower, {"and", "but", "so", "because", "while"})))
            --clause;
        if (*ref > clause + 1 || (*ref == clause + 1 && !listed(t[clause].lower, {"the", "this", "that", "our", "my"}))) {
            std::size_t verb = *ref;
            while (verb > clause && word(verb - 1) && listed(t[verb - 1].lower, {"the", "that", "this"})) --verb;
            if (verb > clause) --verb;
            for (std::size_t j = clause; j < verb; ++j) out[j - s.start] = false;
        }
        // ("I checked the calculator twice, that luminosity is right": the clause of the figure's name;
        // "Grand so, here's the figures I have.": the clause that speaks of those to come.)
        if (named_ref || ahead)
            for (std::size_t j = s.start; j < clause; ++j) out[j - s.start] = false;
        // Where, with what or by whom: a phrase of its own; but not an extreme the figure is at ("the
        // field strength at solar maximum").
        for (std::size_t j = s.start; j < s.end; ++j) {
            if (!(word(j) && listed(t[j].lower, {"with", "through", "using", "via", "at", "in", "on", "near", "by", "during"})))
                continue;
            out[j - s.start] = false;
            while (j + 1 < s.end && t[j + 1].kind != token_symbol &&
                   !(word(j + 1) && listed(t[j + 1].lower, {"and", "but", "so", "which", "that", "because", "who"}))) {
                ++j;
                if (!(word(j) && listed(t[j].lower, {"maximum", "minimum", "peak", "max", "min"}))) out[j - s.start] = false;
            }
        }
        return out;
    }

    // A verb after a value whose doer is a person ("5 mas, just a number I picked"): what someone did
    // with the figure is said of it.
    bool after_person(std::size_t j, std::size_t from) const {
        std::size_t p = j;
        while (p > from && word(p - 1) && listed(t[p - 1].lower, {"is", "was", "has", "have", "had", "just", "only", "then"})) --p;
        return p > from && word(p - 1) && listed(t[p - 1].lower, {"i", "we", "you", "they", "he", "she", "someone", "somebody",
                                                                   "everyone", "people", "nobody"});
    }

    // The first token of the words before the number at k that are said of it: back to its clause's
    // start, and over the frames its sentence opens with ("In the last century, ...").
    // The number of a name ("NGC 4258", "HD 209458", "Apollo 12"): whole, without a unit, after a word
    // in capitals, and no value on the form.
    bool name_number(std::size_t m) const {
        if (m == 0 || t[m].kind != token_number || held(m) || a.units.after[m] || !word(m - 1)) return false;
        const std::string& name = t[m - 1].text;
        return !name.empty() && name[0] >= 'A' && name[0] <= 'Z' && !t[m].text.empty() &&
               std::ranges::all_of(t[m].text, [](char c) { return c >= '0' && c <= '9'; });
    }
    // The word at j is a word of the own name of the input the figure at k is on.
    bool names_input_of(std::size_t j, std::size_t k) const {
        for (const NamedFigure& f : named_figures())
            if (f.token == k) return std::ranges::find(f.forms, norm(j)) != f.forms.end();
        return false;
    }
    // The number of a catalogue's name ("NGC 4472") where the question asks of another of that
    // catalogue ("the lookback time to NGC 3310"): another object's.
    bool other_catalogue_entry(std::size_t m) const {
        if (!name_number(m) || in_asking(m) || !std::ranges::all_of(t[m - 1].text, [](char c) { return c >= 'A' && c <= 'Z'; }))
            return false;
        bool other = false;
        for (std::size_t j = asking_bounds.first + 1; j < asking_bounds.second && j < t.size(); ++j)
            if (name_number(j) && t[j - 1].text == t[m - 1].text) {
                if (t[j].text == t[m].text) return false;
                other = true;
            }
        return other;
    }
    std::size_t before_start(std::size_t k, const Sentence& s) const {
        std::size_t j = value_start(k);
        while (j > s.start) {
            const QuestionToken& x = t[j - 1];
            // (Nor a year the figure is of, before its name: "The 1997 catalogue's parallax".)
            if (any_number(j - 1) && !a.units.inside[j - 1] && !name_number(j - 1) && !(year_at(j - 1) && !held(j - 1))) break;
            if (x.kind == token_symbol && listed(x.text, {";", ",", "\u2014", "(", ")"})) break;
            if (x.kind == token_symbol && x.text == "-" && x.spaced && !t[j].spaced == false) break;
            if (x.kind == token_word && listed(x.lower, {"and", "but", "while", "whereas", "although", "though",
                                                          "because", "yet", "so"}))
                break;
            --j;
        }
        // Frames before it, each closed by a comma: each opens with a preposition, a word of when or
        // a word in -ly, and holds no number.
        while (j > s.start && symbol(j - 1, ",")) {
            std::size_t f = j - 1;
            while (f > s.start && !symbol(f - 1, ",") && !symbol(f - 1, ";")) --f;
            bool numbers = false;
            // (A year or a decade is no figure there: "In my 1960s handbook,".)
            for (std::size_t m = f; m < j - 1; ++m) numbers = numbers || (any_number(m) && !a.units.inside[m] && !(year_at(m) && !held(m)));
            if (numbers || !word(f) || vocative(f, j - 1)) break;
            j = f;
        }
        return j;
    }
    // The word at j is in the frame its sentence opens with: before the sentence's first number and
    // the phrase of its name, where the sentence opens with a preposition or a word of when.
    bool in_frame(std::size_t j, const Sentence& s) const {
        if (!word(s.start) || !frame_opener(s.start)) return false;
        for (std::size_t m = s.start; m <= j; ++m) {
            if (any_number(m) && !a.units.inside[m]) return false;
            if (word(m) && !link_at(m) && name_at(m)) return false;
        }
        return true;
    }

    // What a word of meaning around a figure makes it, where it makes it no value now: a time it held
    // up to ("till lately", "until the upgrade", "up to last year"), a plan that did not come about
    // ("was to have been", "was going to be", "would have been"), a condition of a statement ("We
    // packed a spare in case the parallax is 5 mas.", "The survey would finish early were the parallax
    // 5 mas.", "The parallax is 5 mas if the survey is funded."), a scale ("double 20 nT", "half of
    // 20 nT", "three times 20 nT"). A condition whose consequence is the question is the case it asks
    // of ("Were the field 30 nT, what would ..."); "since 2015" says the figure holds from then.
    static constexpr int meaning_compared = 1, meaning_time = 2, meaning_plan = 4, meaning_condition = 8;
    int meaning_kinds(std::size_t j) const {
        Lexeme& x = lex(j);
        if (x.meaning < 0) {
            const std::string_view w = t[j].lower;
            int m = 0;
            if (listed(w, {"comparable", "similar", "like", "akin", "resembling", "equivalent", "identical", "close", "matching",
                           "matches", "rivals", "rivalling", "rivaling"}))
                m |= meaning_compared;
            if (time_bound_word(w) || w == "up") m |= meaning_time;
            if (listed(w, {"been", "going", "supposed", "meant", "planned", "intended", "scheduled", "due", "be", "have", "reach",
                           "become", "plan", "plans", "idea", "intention", "goal", "aim", "hope", "paper"}))
                m |= meaning_plan;
            if (listed(w, {"if", "unless", "provided", "providing", "lest", "case", "so", "condition", "long", "were", "had", "should"}))
                m |= meaning_condition;
            x.meaning = static_cast<std::int8_t>(m);
        }
        return x.meaning;
    }
    struct Meaning {
        std::size_t word;
        NumberRole role;
        std::string_view about;
    };
    std::optional<Meaning> meaning_fault(std::size_t k, const Sentence& s, std::size_t vs, std::size_t e) const {
        const auto w = [&](std::size_t j, std::initializer_list<std::string_view> words) { return word(j) && listed(t[j].lower, words); };
        // The clause chain of the figure: to a ";" or ":" or the sentence's ends.
        std::size_t first = vs, last = e;
        while (first > s.start && !symbol(first - 1, ";") && !symbol(first - 1, ":")) --first;
        while (last < s.end && !symbol(last, ";") && !symbol(last, ":")) ++last;
        // (Which rules below may apply, read once per word: most clauses hold no word of them.)
        int kinds = 0;
        for (std::size_t j = first; j < last; ++j)
            if (word(j)) kinds |= meaning_kinds(j);
        // A scale right before the figure.
        if (vs > first) {
            std::size_t p = vs - 1;
            if (w(p, {"double", "doubled", "twice", "thrice", "triple", "tripled", "treble", "quadruple", "halved"}))
                return Meaning{p, NumberRole::rejected, "scaled"};
            if (w(p, {"of"}) && p > first &&
                (w(p - 1, {"half", "third", "thirds", "quarter", "quarters", "tenth", "tenths", "fifth", "fifths", "hundredth",
                           "thousandth", "fraction", "multiple", "twice", "double"}) ||
                 symbol(p - 1, "%")))
                return Meaning{p - 1, NumberRole::rejected, "scaled"};
            if (w(p, {"times"}) && p > first &&
                (w(p - 1, {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "hundred", "thousand",
                           "several", "many", "few"}) ||
                 (t[p - 1].kind == token_number && !t[k].text.starts_with("10"))))
                return Meaning{p, NumberRole::rejected, "scaled"};
            if (w(p, {"the"}) && p > first && w(p - 1, {"double", "twice", "triple", "thrice", "half"}))
                return Meaning{p - 1, NumberRole::rejected, "scaled"};
        }
        // A figure said after "comparable to", "similar to", "like" another thing's quantity is that
        // thing's: "comparable to the solar wind's field of 5 nT", "similar to that of the Sun, 5800 K".
        for (std::size_t j = first; j < vs && (kinds & meaning_compared); ++j) {
            if (!word(j) || !(meaning_kinds(j) & meaning_compared)) continue;
            bool owner = false, broken = false;
            for (std::size_t m = j + 1; m < vs && !broken; ++m) {
                broken = symbol(m, ",") || symbol(m, ";") || symbol(m, "(") ||
                         w(m, {"has", "have", "had", "is", "are", "was", "were", "with", "and", "but", "its", "it's"});
                owner = owner || possessive(m) || (w(m, {"that", "those"}) && w(m + 1, {"of"}));
            }
            if (owner && !broken) return Meaning{j, NumberRole::other_thing, ""};
        }
        // A time it held up to, said anywhere in its clause chain ("Until last year, ...", "... till
        // lately"); "up to" or "up until" a time, not a figure ("up to 5 mas" is a bound).
        for (std::size_t j = first; j < last && (kinds & meaning_time); ++j) {
            if (j >= vs && j < e) continue;
            if (word(j) && time_bound_word(t[j].lower)) return Meaning{j, NumberRole::other_thing, "another time"};
            if (w(j, {"up"}) && w(j + 1, {"to"}) && j + 2 < last && !any_number(j + 2) &&
                (w(j + 2, {"last", "recently", "then", "now", "the", "a", "that", "this", "our"}) ||
                 (j + 3 < last && t[j + 2].kind == token_number && year_at(j + 2))))
                return Meaning{j, NumberRole::other_thing, "another time"};
        }
        // A plan that did not come about, before the figure in its clause or after it.
        for (std::size_t j = first; j < last && (kinds & meaning_plan); ++j) {
            if (j >= vs && j < e) continue;
            if (w(j, {"have"}) && w(j + 1, {"been"}) && j > first && w(j - 1, {"to", "would", "should", "could", "might", "must", "would've"}))
                return Meaning{j - 1, NumberRole::rejected, "unreal"};
            if (w(j, {"was", "were"}) && w(j + 1, {"going", "supposed", "meant", "planned", "intended", "scheduled", "due"}) &&
                w(j + 2, {"to"}))
                return Meaning{j + 1, NumberRole::rejected, "unreal"};
            if (w(j, {"was", "were"}) && w(j + 1, {"to"}) && w(j + 2, {"be", "have", "reach", "become"}))
                return Meaning{j + 1, NumberRole::rejected, "unreal"};
            // ("5 mas on paper": in theory, not as it is.)
            if (j >= e && w(j, {"on"}) && w(j + 1, {"paper"}) && !w(j + 2, {"by", "from", "in", "of"}))
                return Meaning{j, NumberRole::rejected, "unreal"};
            // ("The plan was for the probe to be 1.2 au from the Sun": what was planned, before the figure.)
            if (j < vs && w(j, {"plan", "plans", "idea", "intention", "goal", "aim", "hope"}) && w(j + 1, {"was", "were"}) &&
                !(j > first && w(j - 1, {"new", "current", "revised"})))
                return Meaning{j, NumberRole::rejected, "unreal"};
        }
        // A condition, in a sentence that does not ask ("What if the lens mass were 0.8 Msun?" asks of it).
        if (s.asking || (s.end < t.size() && symbol(s.end, "?")) || !(kinds & meaning_condition)) return std::nullopt;
        bool modal = false;
        for (std::size_t j = first; j < last && !modal; ++j)
            modal = w(j, {"would", "could", "might"}) || (word(j) && (t[j].lower.ends_with("'d") || t[j].lower.ends_with("\u2019d")));
        for (std::size_t j = first; j < last; ++j) {
            if (j >= vs && j < e) continue;
            const bool opens = j == first || symbol(j - 1, ",") || w(j - 1, {"and", "but", "yet"});
            // ("were the parallax 5 mas", "Had it been 8 mas", "Should the field be 20 nT": a condition
            // said the other way round, before the figure.)
            if (j < vs && w(j, {"were", "had", "should"}) && (opens || modal) &&
                w(j + 1, {"the", "it", "its", "their", "our", "this", "that", "his", "her", "a", "an", "they", "he", "she", "my", "your"}))
                return Meaning{j, NumberRole::rejected, "supposed"};
            std::size_t opener = SIZE_MAX;
            if (w(j, {"if", "unless", "provided", "providing", "lest"})) opener = j;
            // ("in case the parallax is 5 mas"; not "in case of", "in this case")
            if (w(j, {"case"}) && j > first && w(j - 1, {"in"}) && !w(j + 1, {"of"}) && word(j + 1)) opener = j - 1;
            // ("so that the field is 20 nT", "on condition that")
            if (w(j, {"that"}) && j > first && w(j - 1, {"so", "condition"})) opener = j - 1;
            if (w(j, {"as"}) && w(j + 1, {"long"}) && w(j + 2, {"as"})) opener = j;
            if (opener == SIZE_MAX) continue;
            // (A courtesy: "if it helps", "if needed", "if you need it", "if that matters".)
            const std::size_t next = opener + 1 + (w(opener + 1, {"at"}) ? 1 : 0);
            if (w(opener, {"if"}) && w(next, {"it", "that", "this", "you", "needed", "necessary", "relevant", "useful", "important",
                                               "required", "any", "so", "possible", "anyone", "anybody", "helpful", "wanted",
                                               "interested", "not"}))
                continue;
            return Meaning{opener, NumberRole::rejected, "supposed"};
        }
        return std::nullopt;
    }

    // A date or a time the form holds: a stamp, or a number on an input of a date or a time.
    bool dated(std::size_t k) const {
        if (t[k].stamp) return true;
        const std::optional<std::string> symbol = symbol_of(k);
        return symbol && listed(*symbol, {"year", "month", "day", "hour", "minute", "second", "jd", "mjd", "JD"});
    }

    // A year written in digits ("1995", "2024"), with no unit.
    bool year_at(std::size_t j) const {
        if (t[j].kind != token_number) return false;
        // (A decade is one too: "the 1970s", "the '80s".)
        if (decade_at(t, j)) return true;
        const std::string& x = t[j].text;
        return x.size() == 4 && std::ranges::all_of(x, [](char c) { return c >= '0' && c <= '9'; }) && x >= "1000" && x <= "2199" &&
               !a.units.after[j];
    }

    // A unit's word with no number before it ("Year on year", "month by month"): a span of time.
    bool bare_unit(std::size_t j) const {
        if (!word(j) || a.unit_token[j] || a.units.inside[j]) return false;
        const std::string& lower = bare(j);
        if (j > 0 && word(j - 1) && listed(t[j - 1].lower, {"in", "per"})) return false;
        return !name_at(j) && (parse_unit(lower) || unit_word(lower));
    }

    // Words said to the one who answers, not of a value: "Madam,", "Hi Bob,", "Well,", "OK so,".
    bool vocative(std::size_t from, std::size_t to) const {
        for (std::size_t j = from; j < to; ++j)
            if (word(j) && !(listed(t[j].lower, {"hi", "hello", "hey", "dear", "sir", "madam", "ma'am", "maam", "mate",
                                                  "folks", "guys", "all", "everyone", "well", "ok", "okay", "so", "right",
                                                  "yes", "no", "oh", "now", "thanks", "thank", "you", "please", "respected",
                                                  "greetings", "friends", "team", "anyway", "honestly", "basically", "um",
                                                  "uh", "hmm", "alright", "cheers", "professor", "prof", "dr", "doctor",
                                                  "teacher", "miss", "mr", "mrs", "ms", "good", "morning", "afternoon",
                                                  "evening", "there", "again", "first", "firstly", "also", "btw"}) ||
                             (capital(j) && !english_word(t[j].lower))))
                return false;
        return true;
    }
    // A word that opens a frame set apart by a comma: a preposition or a word of when, a word in -ly,
    // -ing or -ed ("Hypothetically speaking,", "Just guessing,", "Averaged over the survey,", "Taken
    // together,"), a span of time ("Year on year,", "Decades ago,").
    bool comma_frame_opener(std::size_t f) const {
        if (frame_opener(f)) return true;
        const std::string& w = t[f].lower;
        if (listed(w, {"just", "purely", "year", "years", "month", "months", "decades", "decade", "day", "days", "amid", "across",
                       "among", "amongst", "week", "weeks", "night", "nights", "orbit", "season",
                       "regarding", "concerning", "considering", "speaking", "counting", "taken", "averaged", "summed",
                       "hypothetically", "theoretically", "supposedly", "due", "owing", "thanks", "pending"}))
            return true;
        return w.size() >= 5 && (w.ends_with("ing") || w.ends_with("ed")) && english_word(w);
    }
    bool frame_opener(std::size_t f) const {
        return lexical(&Lexeme::frame, f, [&](const Lexeme&) { return frame_opener_here(f); });
    }
    bool frame_opener_here(std::size_t f) const {
        const std::string& w = t[f].lower;
        if (listed(w, {"in", "on", "at", "for", "from", "with", "by", "during", "before", "after", "since", "until",
                       "till", "prior", "following", "according", "as", "under", "over", "within", "throughout",
                       "back", "long", "years", "ages", "once", "when", "while", "whereas", "although", "though",
                       "because", "unless", "yesterday", "today", "tonight", "now", "nowadays", "previously",
                       "formerly", "originally", "initially", "earlier", "later", "recently", "lately", "last",
                       "next", "this", "that", "these", "those", "until", "per", "without", "despite", "given",
                       "assuming", "if", "besides", "apart", "aside", "except"}))
            return true;
        return w.size() > 4 && w.ends_with("ly") && !listed(w, {"kindly", "only", "early"});
    }

    // One past the last token of the words after the number at k that are said of it: to its
    // clause's end, but not into another clause with a subject of its own ("..., and the density is
    // 5", "..., and I photographed it") nor past the next number.
    std::size_t after_end(std::size_t k, const Sentence& s) const {
        const std::size_t ve = value_end(k), vs = value_start(k);
        std::size_t j = ve;
        // ("the redshift at a lookback time of 10 Gyr was first computed with ...": a value in a phrase
        // of its subject; what the verb says is said of the subject.)
        if (word(j) && listed(t[j].lower, {"was", "is", "were", "are", "has", "had", "will"}) && vs > 0 && word(vs - 1) &&
            listed(t[vs - 1].lower, {"of", "at", "with"}) && vs >= 2 && word(vs - 2) && !link_at(vs - 2))
            return j;
        // (A value in brackets: its words end with them, "(6.0 each) unresolved".)
        const std::size_t open = std::max(s.start, facts[vs].mark_before);
        const bool bracketed = open > s.start && symbol(open - 1, "(");
        const auto subject = [&](std::size_t m) {
            return word(m) && listed(t[m].lower, {"i", "we", "you", "he", "she", "they", "it", "there", "i'm", "we're",
                                                    "it's", "there's", "its", "this", "these", "those", "my", "our",
                                                    "their", "his", "her", "your", "the", "a", "an", "what", "how", "which",
                                                    "who", "where", "when", "why", "can", "could", "would", "will",
                                                    "please", "what's", "whats", "how's"});
        };
        bool in_brackets = false;  // in brackets opened after the value: said of it ("(for a different star)")
        while (j < s.end) {
            const QuestionToken& x = t[j];
            if (bracketed && symbol(j, ")")) break;
            if (symbol(j, "(")) in_brackets = true;
            if (symbol(j, ")")) in_brackets = false;
            // (A year no input holds is a word of the slot: "a figure from a 1970s textbook that has long
            // been superseded", "the 2009 value, superseded by the 2021 refit".)
            // (Nor a time of day or a date it is said at: "20 nT was logged at 03:00 and withdrawn at
            // 05:00".)
            if (any_number(j) && !a.units.inside[j] && !held(j) &&
                (year_at(j) || t[j].stamp || (t[j].kind == token_number && (clock_part(t, j) || date_number(t, a.units, j))))) {
                ++j;
                while (j < s.end && symbol(j, ":") && !t[j].spaced && j + 1 < s.end && t[j + 1].kind == token_number &&
                       clock_part(t, j + 1))
                    j += 2;
                continue;
            }
            // (Nor the number of a catalogue's name: "that was for NGC 4472, a different galaxy".)
            if (name_number(j) && std::ranges::all_of(t[j - 1].text, [](char c) { return c >= 'A' && c <= 'Z'; })) {
                ++j;
                continue;
            }
            if (any_number(j) && !a.units.inside[j]) {
                // (The words of the next number's own phrase are its own, from the last mark before it:
                // "3800 km radius, the other one at 9000 km", "2.5 mas (upper limit was 3 mas)".)
                // (Or from the word that joins it on: "T = 4800 K, up from before and R = 0.7 Rsun".)
                bool marked = false;
                for (std::size_t m = j; m > ve; --m)
                    if ((t[m - 1].kind == token_symbol && listed(t[m - 1].text, {",", "(", ";", "\u2014"})) ||
                        (m - 1 > ve + 1 && word(m - 1) && listed(t[m - 1].lower, {"and", "but", "while", "whereas"}))) {
                        j = m - 1;
                        marked = true;
                        break;
                    }
                // (The words right before the next number that say what it is are its own: "5 nT
                // growing 1 nT per hour", "4 mas not 5 mas"; past a mark they are this one's: "H0=67
                // and rising, Ωm=0.32".)
                while (!marked && j > ve && word(j - 1) &&
                       (change_verb_word(t[j - 1]) || word_role(t[j - 1]) || no_value_role_word(t[j - 1]) ||
                        is_negation_word(t[j - 1].lower) || listed(t[j - 1].lower, {"by", "to", "at", "up", "down", "of"})))
                    --j;
                break;
            }
            // ("1 T field - scratch that, I want the electron": a correction of something else.)
            if (word(j) && word(j + 1) && listed(t[j + 1].lower, {"that", "this", "it"}) && j + 2 < t.size() &&
                t[j + 2].kind == token_symbol && rejecting_verb_word(t[j].lower))
                break;
            if (x.kind == token_symbol && listed(x.text, {";", "?", "!"})) break;
            // ("A telescope with a 120 mm aperture observes at 600 nm": the verb of the instrument the figure's
            // phrase is said of, with what it observes at, is no word of the figure.)
            if (j > ve && word(j) && observing_at(t, j + 1) && j + 2 < t.size() && a.units.after[j + 2] &&
                a.units.after[j + 2]->unit.scale < 1.0)
                break;
            // ("correction: it's 2.5 kpc Thanks so much in advance!": thanks that open a sentence of their
            // own, with no mark before them.)
            if (word(j) && j > ve && capital(j) && listed(x.lower, {"thanks", "thank", "cheers", "many", "regards", "ta"})) break;
            // ("n = 1e20 m^-3 from pure vibes what fraction ...": a clause that asks, run on without a
            // mark; not "falls in which year".)
            if (word(j) && j > ve && listed(x.lower, {"what", "how", "which", "where", "when", "why", "what's", "whats", "how's"})) {
                std::size_t p = j - 1;  // (over emoji: "from pure vibes 🔮✨ what")
                while (p > ve && !t[p].text.empty() && static_cast<unsigned char>(t[p].text[0]) >= 0x80) --p;
                if (p > ve && word(p) && !a.unit_token[p] && !a.units.inside[p] && !preposition_word(t[p].lower) &&
                    !link_at(p) && !link_verb(t[p].lower) && english_word(t[p].lower) &&
                    !listed(t[p].lower, {"is", "was", "are", "were", "be", "falls", "fall", "lies", "sits", "know", "tell", "me", "us",
                                         "calculate", "find", "compute", "determine", "estimate", "out", "say", "and", "or"}))
                    break;
            }
            // (Not into the clause that asks, nor into the phrase of another value's name: "4.5 au, the
            // period was first quoted as 40 years", "... 500 nm, rayleigh limit in arcsec?")
            if (k < asking_clause && j >= asking_clause && j < asking_bounds.second && j > k + 1) break;
            if (word(j) && j > ve && !in_brackets) {
                // (The figure's own name again is an apposition said of it: "R = 0.154 Rsun, a radius the
                // interferometry group contests".)
                if (!link_at(j) && name_at(j) && !of_thing(j, k) && !(symbol(ve, ",") && j <= ve + 3 && names_input_of(j, k))) {
                    // (But the value's own name, "0.3 mag of extinction back then": its words go on.)
                    if (j == ve + 2 && word(j - 1) && t[j - 1].lower == "of") {
                        ++j;  // (always on: the name's first word may be no word of a run)
                        while (j < s.end && run_word(j)) ++j;
                        continue;
                    }
                    std::size_t q = j;
                    while (q > ve && run_word(q - 1)) --q;
                    j = q;
                    break;
                }
            }
            // (A clause whose subject is the value goes on being said of it: ", but that is another
            // star's", "and it keeps drifting".)
            const auto of_value = [&](std::size_t m) {
                return word(m) && listed(t[m].lower, {"that", "this", "it", "which", "that's", "it's", "thats", "its"}) &&
                       !(word(m + 1) && listed(t[m + 1].lower, {"star", "planet", "one"}));
            };
            // ("when we ramped the power", "by upping the power": a clause of how or when.)
            // (Not "as a median", "as a default": what the value is taken as; nor "as it stood years
            // ago", "since it was revised": a clause of the value itself.)
            if (x.kind == token_word && listed(x.lower, {"when", "after", "before", "since", "until", "once", "as", "where"}) &&
                subject(j + 1) && !of_value(j + 1) &&
                !(x.lower == "as" && word(j + 1) && listed(t[j + 1].lower, {"a", "an", "the", "its", "my", "our"})))
                break;
            if (x.kind == token_word && x.lower == "by" && word(j + 1) && t[j + 1].lower.ends_with("ing")) break;
            if (x.kind == token_word && listed(x.lower, {"and", "but", "while", "whereas", "although", "though",
                                                          "so", "yet", "or"}) &&
                subject(j + 1) && !of_value(j + 1) && !(x.lower == "or" && word(j + 1) && t[j + 1].lower == "so"))
                break;
            // (", and the density is ...", ", how far away ...": another clause; ", an old figure" is
            // said of the value.)
            if (symbol(j, ",") && word(j + 1) &&
                !(listed(t[j + 1].lower, {"and", "but", "so", "though", "although", "while", "whereas"}) &&
                  (of_value(j + 2) || !subject(j + 2))) &&
                (listed(t[j + 1].lower, {"answer", "reply", "give", "respond", "and", "but", "while", "whereas", "so",
                                         "although", "though", "i", "we",
                                         "you", "he", "she", "they", "it", "there", "what", "how", "which", "where",
                                         "when", "why", "can", "could", "would", "will", "please", "what's", "whats",
                                         "it's", "i'm", "we're", "there's"}) &&
                 !(t[j + 1].lower == "which" && !in_asking(j)) &&
                 // (", give or take a factor of two": how far off the value may be.)
                 !(t[j + 1].lower == "give" && word(j + 2) && t[j + 2].lower == "or" && word(j + 3) && t[j + 3].lower == "take")))
                break;
            ++j;
        }
        return j;
    }

    // The input a number on the form is placed on.
    std::optional<std::string> symbol_of(std::size_t k) const {
        for (const auto& [input, token] : placed)
            if (token == k) return a.reading.inputs[input].first;
        return std::nullopt;
    }
};

// A word said of a number that does not state it is its value: the number, and what to quote.
struct SlotFault {
    std::size_t number = 0;
    std::size_t first = 0, end = 0;  // the words the message quotes
    std::size_t word = 0;            // the word it names
    // What the word or mark makes the figure, where it tells ("another time", "a supposed case", a
    // figure struck through); a word not read as giving a value otherwise.
    NumberRole role = NumberRole::unread;
    std::string_view about{};
    bool mark = false;  // a mark after the figure, said of it alone
};

// The words said of each number on the form, and the first of them that says no value of it.
// (With `debug`, each number's slots and what each sentence says of a figure are written to stderr.)
std::vector<SlotFault> slot_faults(const Slots& sl, bool debug) {
    const Tokens t = sl.t;
    std::vector<SlotFault> out;
    std::vector<std::int8_t> quiet(sl.sentences.size(), -1);  // each sentence quiet, once asked
    std::vector<SlotFault> listed_off;  // faults after numbers the reading left off
    const auto sentence_of = [&](std::size_t k) -> const Sentence* {
        for (const Sentence& s : sl.sentences)
            if (k >= s.start && k < s.end) return &s;
        return nullptr;
    };
    const auto opens = [&](std::size_t j, const Sentence& s) {
        if (j == s.start) return true;
        return j > 0 && t[j - 1].kind == token_symbol && listed(t[j - 1].text, {",", ";", ":", "-", "(", "\u2014"});
    };
    // Whether the question asks of the present ("today", "now", "at the moment").
    // (Read where a year is said after a value, once.)
        // The first word of the clause that asks that makes a verb ask ("In which year does JD 2500000 fall?"),
    // read where a value is in that clause, once.
    std::optional<std::size_t> asking_do_seen;
    const auto asking_do = [&] {
        if (!asking_do_seen) {
            asking_do_seen = sl.asking_bounds.second;
            for (std::size_t j = sl.asking_clause; j < sl.asking_bounds.second && *asking_do_seen == sl.asking_bounds.second; ++j)
                if (sl.word(j) && listed(t[j].lower, {"do", "does", "did", "will", "would", "can", "could", "should", "shall"}))
                    asking_do_seen = j;
        }
        return *asking_do_seen;
    };
    // ("for its twin", "of the rival": a word of another thing after "for", "of", "from" or "to"; not the
    // asker's own, "for my target".)
    const auto whose_after = [&](std::size_t j) {
        std::size_t p = j;
        while (p > 0 && sl.word(p - 1) && listed(t[p - 1].lower, {"the", "a", "an", "its", "their", "his", "her"})) --p;
        return p > 0 && sl.word(p - 1) && listed(t[p - 1].lower, {"for", "of", "from", "to"});
    };
    const auto said_before_in_asking = [&](std::size_t j, std::size_t before) {
        for (std::size_t m = sl.asking_bounds.first; m < before; ++m)
            if (sl.word(m) && sl.norm(m) == sl.norm(j)) return true;
        return false;
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        // (A value the change reader put in the place of another is not what the words there say.)
        if (!sl.a.number(k) || t[k].restated) continue;
        // (A number the reading left off: what is said after it may still be said of a list it ends.)
        const bool off = !sl.on_form[k];
        // (A piece of a word, "inf.5", is no number said of anything.)
        if (k > 0 && !t[k].spaced && t[k - 1].kind == token_word) continue;
        const Sentence* s = sentence_of(k);
        if (s == nullptr) continue;
        // A mark said of the figure, or a word of meaning around it: what it makes the figure.
        if (!off) {
            const std::size_t v0 = sl.value_start(k), e0 = sl.value_end(k);
            if (t[k].marked) {
                // (A figure asked back is quoted with the answer: "5 mas for the parallax? Laughable.")
                const std::size_t end = t[k].marked == figure_answered ? answer_end(t, e0) : e0;
                if (t[k].marked == figure_other_time) {
                    // (Quoted with the occasion it is said of: "1.6 during the Great Dimming".)
                    const auto occasion = occasion_near(t, k);
                    const std::size_t from = occasion ? std::min(v0, occasion->first) : v0;
                    const std::size_t to = occasion ? std::max(end, occasion->second) : end;
                    out.push_back({k, from, to, k, NumberRole::other_thing, "another time", true});
                } else
                    out.push_back({k, v0, end, k, NumberRole::rejected, figure_mark_name(t[k].marked), true});
                continue;
            }
            // (The sentence that asks ends with its own marks, "lookback time to z = 1.5??"; but not one a later
            // sentence asks after: "luminosity 1e5 Lsun?? whats its absolute bolometric magnitude".)
            // (Read only where a question mark follows the figure's sentence.)
            bool asks_later = false;
            if (s->end < t.size() && listed(t[s->end].text, {"?", "!"}))
                for (std::size_t j = s->end + 2; j < t.size() && !asks_later; ++j)
                    asks_later = (sl.word(j) && (is_asking_word(t[j].lower) || listed(without_apostrophes(t[j].lower), {"whats", "hows", "wheres", "whens"}))) ||
                                 sl.symbol(j, "?");
            // (Or at the end of the words of its phrase after it, before any other figure: "200 mm
            // aperture???", "25 km/s perpendicular to the radius ✗", "1200 mm focal length (?)".)
            std::size_t at = e0;
            std::uint8_t mark = mark_after(t, e0, s->asking && !asks_later);
            if (!mark) {
                std::size_t pe = e0;
                while (pe < s->end && pe < e0 + 8 && sl.word(pe) && !sl.any_number(pe) &&
                       !listed(t[pe].lower, {"and", "but", "while", "which", "who", "that", "so", "because", "with"}))
                    ++pe;
                if (pe > e0 && (mark = mark_after(t, pe, s->asking && !asks_later))) at = pe;
            }
            // ("What is the Debye length ... of 1e12 m^-3 🤔", "Magnetic pressure for a field of 60 nT 👀": a
            // picture at the end of the sentence that asks speaks of the question. That sentence has a word
            // of asking or ends in "?"; or, with neither, it is the last one and states no figure.)
            if (mark == figure_pictured && ends_question(t, at, s->end)) {
                bool question = sl.symbol(s->end, "?");
                for (std::size_t j = s->start; j < s->end && !question; ++j)
                    question = sl.word(j) && (is_asking_word(t[j].lower) ||
                                              listed(without_apostrophes(t[j].lower), {"whats", "hows", "wheres", "whens", "where", "when",
                                                                                       "who", "why", "whys"}));
                if (!question) {
                    question = true;
                    for (std::size_t j = s->end; j < t.size() && question; ++j) question = !sl.word(j);
                    for (std::size_t j = s->start; j < s->end && question; ++j)
                        question = !(sl.symbol(j, "=") ||
                                     (sl.word(j) && listed(t[j].lower, {"is", "was", "has", "had", "are", "were", "equals", "measures"})));
                }
                if (question) mark = 0;
            }
            // ("The field strength is 20 nT? What is the magnetic pressure?": a statement said with a
            // question mark, a question after it, doubts the figure it ends on; a chat question's own mark,
            // "parallax 5 mas? how far away is the star", states nothing with a verb and is read as asked.)
            if (!mark && asks_later && sl.symbol(s->end, "?") && s->end == e0 &&
                !(s->end + 1 < t.size() && listed(t[s->end + 1].text, {"?", "!"}))) {
                bool stated = false, asks = false;
                for (std::size_t j = s->start; j < s->end; ++j) {
                    stated = stated || (j < v0 && sl.word(j) && listed(t[j].lower, {"is", "was", "are", "were", "equals", "has", "had", "measures"}));
                    asks = asks || (sl.word(j) && (is_asking_word(t[j].lower) || listed(t[j].lower, {"if", "whether"})));
                }
                stated = stated && !asks;
                if (stated) {
                    mark = figure_doubt;
                    at = s->end;
                }
            }
            if (mark) {
                std::size_t end = at + 1;
                while (end < t.size() && t[end].kind == token_symbol && !t[end].spaced && !listed(t[end].text, {".", ",", ";"})) ++end;
                if (mark == figure_sarcasm) end = at + (sl.symbol(at, "(") ? 4 : 2);
                out.push_back({k, v0, end, at, NumberRole::rejected, figure_mark_name(mark), true});
                continue;
            }
            if (const std::uint8_t mark = cross_before(t, v0)) {
                out.push_back({k, v0 - 1, e0, v0 - 1, NumberRole::rejected, figure_mark_name(mark), true});
                continue;
            }
            if (const auto meaning = sl.meaning_fault(k, *s, v0, e0)) {
                // (Quoted to the end of the phrase said after the figure: "5 mas till lately".)
                std::size_t end = std::max(meaning->word + 1, e0);
                if (meaning->word >= e0)
                    while (end < s->end && !(t[end].kind == token_symbol && listed(t[end].text, {",", ";", ":", ")", "(", "\u2014"})) &&
                           !sl.any_number(end))
                        ++end;
                out.push_back({k, std::min(meaning->word, v0), end, meaning->word, meaning->role, meaning->about});
                continue;
            }
        }
        // (The numbers of a quiet sentence have no word said of them that says no value.)
        if (!debug) {
            std::int8_t& seen = quiet[static_cast<std::size_t>(s - sl.sentences.data())];
            if (seen < 0) seen = sl.quiet_sentence(*s) ? 1 : 0;
            if (seen == 1) continue;
        }
        const std::size_t b = sl.before_start(k, *s), vs = sl.value_start(k);
        // (Read only where they are judged: not before a number the reading left off.)
        static const std::vector<bool> unread;
        const std::vector<bool>& before = off && !debug ? unread : sl.said_before(k, b);
        std::optional<std::size_t> bad;
        // ("the day before 2024-01-10", "some time after 22:00 UT", "three days after JD 2460310.25": a
        // date or a time counted from the one written, which is not the one asked of.)
        if (sl.dated(k) && !off) {
            // (From the first part of the date the number is of: "after 5 March 2024", "before the 31st
            // of December, 2023".)
            std::size_t date_first = vs;
            while (date_first > s->start) {
                const std::size_t j = date_first - 1;
                const bool part = (t[j].kind == token_number && t[j].number >= 0 && t[j].number <= 31) ||
                                  (t[j].kind == token_symbol && t[j].text == ",") ||
                                  (sl.word(j) && (month_word(t[j]) || listed(t[j].lower, {"of", "the"}) ||
                                                  listed(t[j].lower, {"st", "nd", "rd", "th"})));
                if (!part) break;
                date_first = j;
            }
            for (std::size_t j = date_first; j-- > s->start && j + 5 > date_first && !bad;)
                if (sl.word(j) && listed(t[j].lower, Slots::dated_words)) bad = j;
        }
        for (std::size_t j = b; j < vs && !bad && !off; ++j)
            // (The place or the object the figure is of, as the subject it is said of too: "The umbra of
            // this sunspot has a field of 3000 G", where the question asks in the penumbra.)
            // (And a change right before it, "in a went down 0.5 G field", even in the clause that asks: a
            // change by so much.)
            if ((before[j - b] && sl.word(j) && !sl.may_say(j, opens(j, *s), k)) || sl.other_catalogue_entry(j) ||
                (sl.word(j) && Slots::place_in_body(sl.norm(j)) && !sl.may_say(j, opens(j, *s), k)) ||
                (j + 2 >= vs && sl.word(j) && sl.change_word(j) && !sl.may_say(j, opens(j, *s), k)))
                bad = j;
        const std::size_t e = sl.value_end(k);
        if (bad) {
            out.push_back({k, b, e, *bad});
            continue;
        }
        // ("Before the flare, the loop had n = 1e15 m^-3 and B = 100 G.", "Last time in the 1990s our
        // textbook say Hubble constant 50 and Omega_m 1."): what the sentence opens with, before its
        // first value, is said of each value of its clause, not only of the first.
        if (!off && b > s->start && b >= 1 && sl.word(b - 1) && listed(t[b - 1].lower, {"and", "while", "but"})) {
            std::size_t first = b;  // the first value of the sentence
            for (std::size_t j = s->start; j < b && first == b; ++j)
                if ((sl.held(j) || sl.a.number(j)) && !sl.year_at(j) && !sl.name_number(j)) first = sl.value_start(j);
            bool clause = first < b;
            for (std::size_t j = first; j < k && clause; ++j) clause = !sl.symbol(j, ";") && !sl.symbol(j, ":");
            // (The frame closed by a comma: "Before the flare,".)
            std::size_t frame = s->start;
            if (clause && sl.word(s->start) && sl.frame_opener(s->start))
                for (std::size_t j = s->start; j < first; ++j)
                    if (sl.symbol(j, ",")) {
                        frame = j;
                        break;
                    }
            for (std::size_t j = s->start; j < first && clause && !bad; ++j)
                if ((j < frame && sl.word(j) && !sl.may_say(j, opens(j, *s), k)) ||
                    (t[j].kind == token_number && !sl.held(j) && sl.year_at(j) && sl.asks_now() && !sl.asked_word(t[j].lower)))
                    bad = j;
            if (bad) {
                out.push_back({k, s->start, e, *bad});
                continue;
            }
        }
        const std::size_t after = sl.after_end(k, *s);
        // ("Some people say H0 = 67, others say 73": a rival figure others give in the same breath;
        // which one the question means is not sure.)
        // (Others who say, not other things: "the other one at 9000 km".)
        const auto others_say = [&](std::size_t j) {
            if (!sl.word(j)) return false;
            if (t[j].lower == "others") return !(j > 0 && sl.word(j - 1) && listed(t[j - 1].lower, {"the", "its", "their", "two", "three"}));
            return t[j].lower == "other" && sl.word(j + 1) &&
                   listed(t[j + 1].lower, {"people", "folks", "sources", "source", "catalogues", "catalogs", "catalogue", "catalog",
                                           "papers", "paper", "studies", "study", "authors", "surveys", "survey", "groups", "teams",
                                           "books", "sites", "websites", "textbooks", "references", "estimates", "measurements",
                                           "observers", "astronomers", "researchers", "tables", "apps"});
        };
        for (std::size_t j = e; !off && !bad && j < s->end && !sl.any_number(j); ++j)
            if (others_say(j))
                for (std::size_t m = j + 1; m < s->end && m <= j + 4; ++m)
                    if (sl.any_number(m)) {
                        // (Of the figure's kind: not the count of "like the other 3 stars".)
                        const auto& u = sl.a.units.after;
                        const bool kind = m < u.size() && k < u.size() && u[m].has_value() == u[k].has_value() &&
                                          (u[k].has_value() ? u[k]->unit.dim == u[m]->unit.dim : !sl.word(m + 1));
                        if (t[m].kind == token_number && kind && !sl.held(m) && !sl.year_at(m)) bad = j;
                        break;
                    }
        // ("40 nT in 1995": a year the figure is of, which no input holds; the question asks of
        // another time unless it asks of that year.)
        for (std::size_t y = e; !off && !bad && y < s->end && y <= after + 1; ++y)
            // ("in the 1990s")
            if (t[y].kind == token_number && y > e && sl.word(y - 1) &&
                (listed(t[y - 1].lower, Slots::year_words) || month_word(t[y - 1]) ||
                 (t[y - 1].lower == "the" && y - 1 > e && sl.word(y - 2) && listed(t[y - 2].lower, Slots::year_words))) &&
                !sl.held(y) && sl.year_at(y) &&
                sl.asks_now() && !sl.asked_word(t[y].lower))
                bad = y;
        // ("The 1997 catalogue's parallax ... present distance": a year said before the figure's name.)
        for (std::size_t y = b; !off && !bad && y < vs; ++y)
            if (t[y].kind == token_number && y + 1 < vs && sl.word(y + 1) && !sl.held(y) && sl.year_at(y) && sl.asks_now() &&
                !sl.asked_word(t[y].lower))
                bad = y;
        // ("In which year does JD 2500000 fall?": the verb the question asks with.)
        const bool asking_verb = k >= sl.asking_clause && k < sl.asking_bounds.second && [&] {
            if (asking_do() < k) return true;
            // ("JD 2460676.5 falls in which year?": the verb of a question that asks after the value.)
            for (std::size_t j = e; j < after; ++j)
                if (sl.word(j) && listed(t[j].lower, {"which", "what", "how", "when", "where"})) return true;
            return false;
        }();
        // (What the question asks with runs on after the value; but a phrase set off after it, "does a
        // star of magnitude 1.2, an old figure, emit": said of the value.)
        std::size_t set_off = e;
        if (asking_verb) {
            while (set_off < after && !(t[set_off].kind == token_symbol && listed(t[set_off].text, {",", "(", "\u2014", "-", ";"})))
                ++set_off;
            // (But a total or a bound right after the value is said of it: "than one of D2 = 8.2 m all told?",
            // "... 8.2 m at most?"; not the verb that asks, "around M = 1 Msun need?".)
            for (std::size_t j = e; j < set_off && j < e + 4 && !bad; ++j)
                // (And the way it goes, "of absolute bolometric magnitude 1.2 and shrinking emit?".)
                if ((sl.word(j) && sl.aggregate_word(j)) || (j > e && sl.bound_or_total_tail(j)) || (j == e + 1 && sl.trend_after(j)))
                    bad = j;
        }
        for (std::size_t j = set_off; j < after && !bad; ++j)
            // (A possessive there says whose the figure is: "L = 4e29 W, the neighbour's figure".)
            if (sl.other_catalogue_entry(j)) bad = j;
            // ("D_l = 2 kpc, or so it would be if the star were nearer": the figure of a case supposed.)
            else if (sl.word(j) && listed(t[j].lower, {"would", "could", "might"}) && sl.word(j + 1) &&
                     listed(t[j + 1].lower, {"be", "have", "become"}))
                bad = j;
            // ("What is the airmass at zen = 30 deg, the figure for its twin": another thing's, said after the
            // value in the sentence that asks, where the words before the value do not ask of that thing.)
            else if (sl.in_asking(j) && sl.other_thing_word(j) && whose_after(j) && !said_before_in_asking(j, vs))
                bad = j;
            else if (sl.word(j) && (sl.of_thing(j, e) && !sl.after_person(j, e)
                                   ? ((sl.no_value_role_at(j) || sl.aggregate_word(j)) && !contrasting_word(t[j])) ||
                                         (sl.possessive(j) && !sl.may_say(j, false, k))
                                   : !sl.may_say(j, false, k)))
                bad = j;
        if (debug) {
            std::string line = "slots of " + t[k].text + ":";
            for (std::size_t j = b; j < vs; ++j)
                line += " " + t[j].text + (before[j - b] ? "[v]" : "") + (sl.word(j) && !sl.may_say(j, opens(j, *s), k) ? "[x]" : "");
            line += " |";
            for (std::size_t j = e; j < after; ++j) line += " " + t[j].text + (sl.word(j) && sl.of_thing(j, e) ? "[thing]" : "");
            line += "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (bad && off) {
            // (Only where a predicate follows it: "dec2 = 20.3 deg, comes from a plate ..."; not "the 2
            // moons Phobos and Deimos we ignore", whose number counts what follows it.)
            std::size_t v = e;
            while (v < t.size() && t[v].kind == token_symbol && listed(t[v].text, {",", "\u2014", "-"})) ++v;
            if (sl.word(v) && listed(t[v].lower, {"is", "are", "was", "were", "comes", "come", "came", "both", "all", "each",
                                                  "seem", "seems", "seemed", "look", "looks", "looked", "have", "has", "had"}))
                listed_off.push_back({k, vs, std::max(*bad + 1, after), *bad});
            continue;
        }
        if (bad) {
            out.push_back({k, vs, std::max(*bad + 1, after), *bad});
            // (", both typical of red dwarfs": said of every value before it in the sentence.)
            for (std::size_t j = e; j < *bad; ++j)
                if (sl.word(j) && listed(t[j].lower, {"both", "all", "each", "either"}))
                    for (std::size_t m = s->start; m < k; ++m)
                        if (sl.held(m)) out.push_back({m, vs, std::max(*bad + 1, after), *bad});
        }
    }
    // A list of values said with one predicate ("Its position, ra2 = 10.5 deg, dec2 = 20.3 deg, comes
    // from a plate whose astrometry was botched"): what is said after the last is said of each.
    // A figure said again in a later sentence ("Star temperature: 12 K. ... the 12 K was a mistake"):
    // what is said of it there is said of the figure on the form.
    for (const SlotFault& f : listed_off) {
        const std::size_t k = f.number;
        const Sentence* at = sentence_of(k);
        if (at == nullptr || k + 1 >= t.size()) continue;
        for (std::size_t m = 0; m < at->start; ++m)
            if (sl.held(m) && t[m].text == t[k].text && t[m + 1].text == t[k + 1].text) out.push_back({m, f.first, f.end, f.word});
    }
    const std::size_t found = out.size();
    out.insert(out.end(), listed_off.begin(), listed_off.end());
    for (std::size_t f = 0; f < out.size(); ++f) {
        const std::size_t last = out[f].number;
        if (out[f].word <= last) continue;
        // (A mark is said of the figure it follows alone: "L = 3.8e26 W, F = 1e-8 W/m^2 (/s)".)
        if (out[f].mark) continue;
        // (", which is the primary's value", "- it's a typo", "(for a different star)": said in the
        // singular, or in brackets on it, of the last one.)
        bool singular = false;
        for (std::size_t j = last + 1; j < out[f].word && !singular; ++j)
            singular = sl.symbol(j, "(") || (sl.word(j) && (listed(t[j].lower, {"it's", "that's", "its", "thats"}) ||
                                      (listed(t[j].lower, {"which", "that", "it"}) && sl.word(j + 1) && listed(t[j + 1].lower, {"is", "was"}))));
        if (singular) continue;
        for (std::size_t k = last; k-- > 0;) {
            if (!sl.held(k)) {
                if (t[k].kind == token_symbol && listed(t[k].text, {",", "=", ":"})) continue;
                if (sl.word(k) && (sl.a.unit_token[k] || sl.a.units.inside[k] || listed(t[k].lower, {"and"}) ||
                                   (t[k].text.size() <= 4 && !listed(t[k].lower, {"with", "at", "of", "in", "on", "for", "from", "by", "to", "near", "over", "under"}))))
                    continue;
                break;
            }
            out.push_back({k, out[f].first, out[f].end, out[f].word});
        }
    }
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(found), out.begin() + static_cast<std::ptrdiff_t>(found + listed_off.size()));
    // A clause that says the thing is another than the one the values before it are of ("e = 0.967 is
    // Halley's eccentricity, but the comet in this problem is a different one"): no value before it is
    // of the thing asked.
    for (const Sentence& s : sl.sentences) {
        if (!s.numbers) continue;
        for (std::size_t j = s.start + 1; j + 1 < s.end; ++j) {
            if (!(sl.word(j) && listed(t[j].lower, {"is", "was", "'s"}))) continue;
            std::size_t m = j + 1;
            if (sl.word(m) && listed(t[m].lower, {"a", "an", "quite", "actually", "really", "entirely", "completely"})) ++m;
            if (sl.word(m) && listed(t[m].lower, {"a", "an"})) ++m;
            if (!(sl.word(m) && listed(t[m].lower, {"different", "another", "separate", "unrelated"}))) continue;
            // (Its subject a thing: "the comet in this problem", "this star".)
            bool thing = false;
            for (std::size_t q = j; q-- > s.start && !(t[q].kind == token_symbol) && !sl.any_number(q);)
                thing = thing || (sl.word(q) && Slots::thing_ish(sl.norm(q)));
            if (!thing) continue;
            for (std::size_t k = s.start; k < j; ++k)
                if (sl.held(k)) out.push_back({k, s.start, s.end, m});
            break;
        }
    }
    // The frame a sentence opens with ("By mistake, rp = 6,778 km, ra = 7,200 km", "In the last century
    // the field was 40 nT and the density 5 cm^-3") is said of every number of it.
    for (const Sentence& s : sl.sentences) {
        if (!s.numbers) continue;
        std::optional<SlotFault> frame;
        for (const SlotFault& f : out)
            if (f.number >= s.start && f.number < s.end && f.word >= s.start && sl.in_frame(f.word, s)) frame = f;
        if (!frame) {
            // Its segments before its first number, each closed by a comma and opened by a word of a
            // frame ("By mistake,", "Year on year,", "Just guessing,"); not one said to the one who
            // answers ("Madam,"), nor one that asks ("What time of day, in decimal hours UT, is ..."),
            // nor the unit the answer is asked in ("In km/s, what is ...").
            std::size_t from = s.start;
            while (!frame && from < s.end) {
                std::size_t end = from;
                while (end < s.end && !sl.symbol(end, ",")) ++end;
                if (end >= s.end) break;
                bool stop = false;
                for (std::size_t j = from; j < end && !stop; ++j) {
                    stop = (sl.any_number(j) && !sl.a.units.inside[j]) || (sl.word(j) && (is_asking_word(t[j].lower) || sl.name_at(j)));
                }
                if (stop) break;
                const bool unit_asked = sl.word(from) && listed(t[from].lower, {"in", "per"}) && end > from + 1 &&
                                        std::all_of(t.begin() + static_cast<std::ptrdiff_t>(from + 1), t.begin() + static_cast<std::ptrdiff_t>(end),
                                                    [&](const QuestionToken& x) { return x.kind != token_word || parse_unit(x.text) || unit_word(x.lower) || listed(x.lower, {"decimal", "cubic", "square", "units", "of"}); });
                const bool during = sl.word(from) && t[from].lower == "during";
                if (!sl.vocative(from, end) && !unit_asked && sl.word(from) && sl.comma_frame_opener(from))
                    for (std::size_t j = from; j < end && !frame; ++j)
                        if (sl.word(j) && (during ? sl.other_thing_word(j) || no_value_role_word(t[j])
                                                  : !sl.may_say(j, j == from) || (sl.bare_unit(j) && !present_time_at(t, j))))
                            frame = SlotFault{0, from, end, j};
                from = end + 1;
            }
        }
        if (!frame) continue;
        for (std::size_t k = s.start; k < s.end; ++k)
            if (sl.held(k)) out.push_back({k, frame->first, frame->end, frame->word});
    }
    for (std::size_t i = 0; i < sl.sentences.size(); ++i) {
        const Sentence& s = sl.sentences[i];
        // A footnote ("[1] typical value, not today's", "** long-term average", "(1) value from the 1970s"):
        // said of the numbers its mark follows.
        if (const std::size_t mark = footnote_mark_length(t, s.start); mark > 0 && s.start + mark < s.end) {
            const std::string text = footnote_mark_text(t, s.start);
            std::vector<std::size_t> marked;
            for (std::size_t p = 0; p < t.size(); ++p) {
                if (p == s.start || footnote_mark_length(t, p) != mark || footnote_mark_text(t, p) != text) continue;
                for (std::size_t q = p; q-- > 0 && q + 8 > p;) {
                    if (sl.a.number(q) && !sl.a.units.inside[q]) {
                        if (sl.held(q)) marked.push_back(q);
                        break;
                    }
                    if (t[q].kind == token_symbol && listed(t[q].text, {".", ";", "?", "!", ","})) break;
                }
            }
            if (!marked.empty()) {
                std::optional<std::size_t> bad;
                for (std::size_t j = s.start + mark; j < s.end && !bad; ++j)
                    if ((sl.word(j) && (!sl.may_say(j, j == s.start + mark) || is_negation_word(sl.bare(j)))) ||
                        sl.dated_year(j, s.start + mark))
                        bad = j;
                if (bad)
                    for (std::size_t k : marked) out.push_back({k, s.start, s.end, *bad});
                continue;
            }
        }
        // (A year or a label in it, "Old values (from the 1990s catalogue):", "in my 1985 encyclopaedia",
        // "so it's for HD 189733", holds no value: the sentence says things of the values around it.)
        bool holds = false;
        // (Nor a figure said again by its number: "But the 10 is for the whole group together.")
        const auto again = [&](std::size_t k) {
            if (k == 0 || !sl.word(k - 1) || !listed(t[k - 1].lower, {"the", "that", "this"}) || sl.held(k)) return false;
            for (std::size_t m = 0; m < s.start; ++m)
                if (sl.held(m) && t[m].text == t[k].text) return true;
            return false;
        };
        for (std::size_t k = s.start; k < s.end && !holds; ++k)
            holds = (sl.held(k) && !sl.year_said(k, s.start)) || (sl.a.number(k) && !sl.year_at(k) && !again(k) && !sl.name_number(k));
        if (holds) continue;
        // A heading over values ("Superseded numbers:", "Figures from the first catalogue:"): said of
        // every value it heads, to the next heading or the question; not a label of the question
        // ("Homework help needed:") nor a value's own name ("- parallax: 5 mas").
        // (A heading right before the sentence that asks leads to the question: "See eq. 7:", "My son
        // asked me this out of interest:".)
        // (Nor a heading that dates what follows: "Sent: 2026-03-04 09:12", "Log 2026-03-04:".)
        const bool dated = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(s.start), t.begin() + static_cast<std::ptrdiff_t>(s.end),
                                       [](const QuestionToken& x) { return x.stamp != 0; });
        const bool lead_in = dated || (i + 1 < sl.sentences.size() && sl.sentences[i + 1].asking);
        // (A heading is short; a clause that ends with a colon, "The passing shock wave compressed the
        // cloud:", says what follows.)
        const std::size_t heading_words = static_cast<std::size_t>(std::count_if(
            t.begin() + static_cast<std::ptrdiff_t>(s.start), t.begin() + static_cast<std::ptrdiff_t>(s.end),
            [](const QuestionToken& x) { return x.kind == token_word; }));
        // (Over a list, any heading: its next line an item, "- field: 5 nT", or a name and a number.)
        const bool over_list = i + 1 < sl.sentences.size() && [&] {
            const Sentence& n = sl.sentences[i + 1];
            if (t[n.start].kind == token_symbol && listed(t[n.start].text, {"-", "*", "\u2022"})) return true;
            for (std::size_t j = n.start; j < n.end && j < n.start + 4; ++j)
                if (sl.a.number(j)) return true;
            // ("Deneb: parallax 3 mas": a label, and the values under it.)
            if (n.heading && n.end - n.start <= 3 && i + 2 < sl.sentences.size())
                for (std::size_t j = sl.sentences[i + 2].start; j < sl.sentences[i + 2].end && j < sl.sentences[i + 2].start + 4; ++j)
                    if (sl.a.number(j)) return true;
            return false;
        }();
        // (A short line of its own with no mark, over a line that states a number, heads it as one
        // with a colon does: "Old figures from my notebook\nDeneb: parallax 3 mas".)
        // (Not a line that says something of its own, with a subject and a verb: "hi im doing a project
        // on stars for school".)
        const bool line_heading = s.line && !s.heading && heads_next_line(t, s.start, s.end);
        if (((s.heading && (heading_words <= 6 || over_list)) || line_heading) && !lead_in && !sl.heading_asks(s) && !sl.question_label(s) &&
            !sl.field_label(s)) {
            std::optional<std::size_t> bad;
            for (std::size_t j = s.start; j < s.end && !bad; ++j) {
                // ("field stars, unrelated:": said of the things before it.)
                std::size_t before = j;
                while (before > s.start && sl.symbol(before - 1, ",")) --before;
                const bool of_things = before > s.start && sl.word(before - 1) &&
                                       Slots::thing_ish(sl.norm(before - 1)) &&
                                       !no_value_role_word(t[j]);
                // ("the following properties", "the values below": words that point at them say nothing of them.)
                if (sl.word(j) && !of_things && (!sl.may_say(j, j == s.start) || is_negation_word(sl.bare(j))) && !sl.label_word(j, s) &&
                    !listed(sl.bare(j), {"following", "below", "these", "those", "properties", "characteristics", "parameters",
                                         "values", "figures", "numbers", "data"}))
                    bad = j;
            }
            for (std::size_t j = s.start; j < s.end && !bad; ++j)
                if (sl.dated_year(j, s.start)) bad = j;
            if (!bad) continue;
            for (std::size_t h = i + 1; h < sl.sentences.size(); ++h) {
                const Sentence& x = sl.sentences[h];
                if (x.heading && !sl.field_label(x) && !x.numbers) break;
                for (std::size_t k = x.start; k < x.end; ++k)
                    if (sl.held(k)) out.push_back({k, s.start, s.end, *bad});
            }
            continue;
        }
        // A later sentence about a stated figure ("That was the neighbour's figure.", "Someone made
        // that number up.", "It was measured with my old school telescope."): the words said of it.
        std::vector<std::size_t> of;
        bool weak = false;
        std::size_t other = SIZE_MAX;
        const std::vector<bool> said = sl.figure_said_of(i, &of, &weak, &other);
        if (debug) {
            std::string line = "sentence " + std::to_string(i) + (said.empty() ? " says nothing of a figure" : " says of a figure:");
            for (std::size_t j = s.start; j < s.end && !said.empty(); ++j) line += " " + t[j].text + (said[j - s.start] ? "[v]" : "");
            line += "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (said.empty()) continue;
        std::optional<std::size_t> bad;
        if (other != SIZE_MAX) bad = other;
        for (std::size_t j = s.start; j < s.end && !bad && !weak; ++j)
            if (said[j - s.start] && sl.dated_year(j, s.start)) bad = j;
        for (std::size_t j = s.start; j < s.end && !bad; ++j)
            if (said[j - s.start] && sl.word(j) &&
                (weak ? sl.no_value_role_at(j) || sl.aggregate_word(j) || word_role(t[j]).has_value()
                      : !sl.may_say(j, j == s.start) || is_negation_word(sl.bare(j))))
                bad = j;
        if (!bad) continue;
        for (std::size_t k : of) out.push_back({k, s.start, s.end, *bad});
    }
    return out;
}

// The words the readers of changes and corrections took out of the question last read on this
// thread, with the tokens they left, which tell whether a reading is of that question.
struct TakenWords {
    std::vector<std::string> words;
    std::vector<bool> with_number;  // a number was taken out right beside it
    std::vector<std::string> left;
    // A word of a role said right after a value put in the place of another, where the question
    // said it ("later changed to 73 km/s/Mpc (disputed)", "I meant M = 5.8 or under").
    std::string restated_role;
};
thread_local TakenWords taken_words;

// The words of a reading's tokens are those left by the readers of changes, but for a few the
// asking idioms read otherwise or take out ("how far away" asks a distance).
bool same_question(const std::vector<std::string>& left, Tokens tokens) {
    std::vector<const std::string*> texts;
    for (const QuestionToken& t : tokens)
        if (t.kind == token_word) texts.push_back(&t.text);
    if (texts.size() > left.size() || texts.size() + 4 < left.size()) return false;
    std::size_t j = 0;
    for (std::size_t i = 0; i < left.size() && j < texts.size(); ++i)
        if (left[i] == *texts[j]) ++j;
    return j == texts.size();
}

}  // namespace

void note_taken_words(const std::vector<QuestionToken>& before, const std::vector<QuestionToken>& after) {
    taken_words.words.clear();
    taken_words.with_number.clear();
    taken_words.left.clear();
    taken_words.restated_role.clear();
    for (const QuestionToken& t : after)
        if (t.kind == token_word) taken_words.left.push_back(t.text);
    // (Most questions have nothing taken out: the same tokens, in the same order.)
    if (before.size() == after.size() &&
        std::ranges::equal(before, after, [](const QuestionToken& a, const QuestionToken& b) { return a.text == b.text; }))
        return;
    // Which tokens of the question are gone: those the tokens left do not go on with, in order.
    // (A value put in the place of the one it changes stands for none of the question's own tokens.)
    // A token left that none of the next ones of the question spells is one a reader made ("Earth
    // masses" read as "Mearth"): it takes the place of none.
    const auto same = [&](std::size_t i, std::size_t j) {
        return before[i].text == after[j].text || (before[i].kind == token_word && before[i].lower == after[j].lower);
    };
    std::vector<bool> gone(before.size(), true);
    for (std::size_t i = 0, j = 0; i < before.size() && j < after.size();) {
        if (after[j].restated) {
            ++j;
            continue;
        }
        if (same(i, j)) {
            gone[i] = false;
            ++i;
            ++j;
            continue;
        }
        bool ahead = false;
        for (std::size_t m = i + 1; m < before.size() && m <= i + 12 && !ahead; ++m) ahead = same(m, j);
        if (ahead) ++i;
        else ++j;
    }
    // The words the question said right after the value put in place, to the end of its clause: a word
    // of a role there is said of it (not one that leads to another number: "I meant 5.8, not 4.8").
    for (std::size_t j = 0; j < before.size() && taken_words.restated_role.empty(); ++j) {
        if (!gone[j] || !(before[j].kind == token_number || before[j].kind == token_list) ||
            !std::ranges::any_of(after, [&](const QuestionToken& x) { return x.restated && x.text == before[j].text; }))
            continue;
        for (std::size_t m = j + 1; m < before.size() && m <= j + 10; ++m) {
            // (Past a comma, a clause or a phrase set off after it is its too: "I meant M = 5.8, which is
            // the ceiling".)
            if (before[m].kind == token_symbol && before[m].text == "," && m + 1 < before.size() &&
                before[m + 1].kind == token_word && listed(before[m + 1].lower, {"which", "now"}))
                continue;
            if (before[m].kind == token_word && is_asking_word(before[m].lower) &&
                !(before[m].lower == "which" && before[m - 1].text == ","))
                break;
            if (before[m].kind == token_symbol && listed(before[m].text, {",", ";", ".", "?", "!", "\u2014", ":"})) break;
            if (before[m].kind == token_number || before[m].kind == token_list) break;
            const bool bound = m > j + 1 && before[m - 1].kind == token_word && listed(before[m - 1].lower, {"or", "at", "and"}) &&
                               listed(before[m].lower, {"under", "over", "above", "below", "less", "more", "fewer", "lower", "higher",
                                                        "least", "most", "so", "thereabouts"});
            // (Not a word of a slip, which says why the old value was put right: "not 5 but 8 nT (typo in
            // the log)".)
            // (And a time it held up to: "oops I mean 1.4 mag until the recalibration".)
            const bool until = before[m].kind == token_word && time_bound_word(before[m].lower);
            if (!(no_value_role_word(before[m]) || word_role(before[m]) || bound || until) || is_negation_word(without_apostrophes(before[m].lower)) ||
                rejects_value(before[m]) || word_role(before[m]) == NumberRole::rejected)
                continue;
            bool leads = false;
            for (std::size_t q = m + 1; q < before.size() && q <= m + 3 && !leads; ++q)
                leads = before[q].kind == token_number || before[q].kind == token_list;
            if (!leads) taken_words.restated_role = before[m].text;
            break;
        }
    }
    // (And only a word the question holds more often than the tokens left do.)
    const auto count = [](const std::vector<QuestionToken>& tokens, const std::string& lower) {
        return std::ranges::count_if(tokens, [&](const QuestionToken& x) { return x.kind == token_word && x.lower == lower; });
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!gone[i] || before[i].kind != token_word || count(before, before[i].lower) <= count(after, before[i].lower))
            continue;
        // (Not where a number left in the question stands right beside it as well: "1.8 Rsun wrong
        // and temperature 6500 K, correction: ...".)
        // (Nor where the number taken out is the new value put in the place of the old one.)
        bool number = false, kept = false;
        for (std::size_t j = i >= 6 ? i - 6 : 0; j < before.size() && j <= i + 6; ++j) {
            const bool is_number = before[j].kind == token_number || before[j].kind == token_list;
            const bool moved = std::ranges::any_of(after, [&](const QuestionToken& x) {
                return x.restated && x.text == before[j].text;
            });
            number = number || (gone[j] && is_number && !moved);
            kept = kept || (!gone[j] && is_number && j + 2 >= i && j <= i + 2);
        }
        number = number && !kept;
        // (The verb that put a value in the place of another is read with it: "replaced on Thursday
        // by 3e16 m^-3".)
        // (With the word that leads to the new value, "by", "with" or "for": "an 8.2 m superseded telescope at
        // 2.2 microns; actually use 500 nm" says "superseded" of the telescope.)
        if (listed(before[i].lower, {"replaced", "swapped", "exchanged", "traded", "superseded"})) {
            bool by = false;
            for (std::size_t j = i + 1; j < before.size() && j <= i + 8 && !number; ++j) {
                by = by || (before[j].kind == token_word && listed(before[j].lower, {"by", "with", "for"}));
                number = by && gone[j] &&
                         std::ranges::any_of(after, [&](const QuestionToken& x) { return x.restated && x.text == before[j].text; });
            }
        }
        taken_words.words.push_back(before[i].text);
        taken_words.with_number.push_back(number);
    }
}

std::span<const std::string_view> known_word_list() { return known_words; }
std::span<const std::string_view> value_word_list() { return value_words; }
bool stating_word(std::string_view lower) { return value_word(lower); }

bool reference_label(Tokens t, const QuestionUnits& units, std::size_t k) {
    if (k == 0 || k >= t.size() || t[k].kind != token_number || units.after[k]) return false;
    std::size_t w = k - 1;
    if (t[w].kind == token_symbol && (t[w].text == "." || t[w].text == "#") && w > 0) --w;
    if (t[w].kind != token_word || !listed(without_apostrophes(t[w].lower), reference_nouns)) return false;
    // ("number 5" of a count is no label: only a number that opens what it labels.)
    if (listed(t[w].lower, {"no", "number", "case", "unit", "part", "note", "q"}) &&
        (!(k + 1 >= t.size() || (t[k + 1].kind == token_symbol && listed(t[k + 1].text, {":", ",", ".", ";", ")"}))) ||
         (w > 0 && t[w - 1].kind == token_word)))
        return false;
    // (A small whole number or a numbered section, "3.2": never a measured one.)
    const std::string& x = t[k].text;
    return x.size() <= 5 && std::ranges::all_of(x, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

namespace {

std::string quote_words(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? ", '" : "'") + words[i] + "'";
    return out;
}

}  // namespace

void account_for_words(const Model& model, const QuestionIndex& index, Reading& reading, Tokens t,
                       const QuestionUnits& units) {
    if (t.empty()) return;
    Accountant a{model, index, reading, t, units, nullptr, std::vector<bool>(t.size(), false), {}, asking_sentence(t)};
    for (std::size_t k = 0; k < t.size(); ++k)
        if (units.after[k])
            for (std::size_t j = k + 1; j <= k + units.after[k]->tokens_used && j < t.size(); ++j) a.unit_token[j] = true;
    a.find_labels();
    a.cap = &capability_words_of(model, index, reading.key);
    const std::vector<Sentence> sentences = a.sentences();

    // The numbers on the form.
    std::vector<bool> on_form(t.size(), false);
    // (A value put in the place of the one it changes is not the number the words there were said
    // of: "Omega_m was 0.3 in the draft; switched to 0.315".)
    std::vector<std::pair<std::size_t, std::size_t>> placed =
        placed_numbers(t, reading, units, find_capability(model.procedures, reading.key));
    // (The parts of a date or a time are held as the token they are read from.)
    for (const auto& [token, symbol] : reading.stamp_inputs)
        for (std::size_t i = 0; i < reading.inputs.size(); ++i)
            if (reading.inputs[i].first == symbol && std::ranges::none_of(placed, [&](const auto& p) { return p.first == i; }))
                placed.emplace_back(i, token);
    for (const auto& [input, token] : placed) on_form[token] = !t[token].restated;

    // Each word: accounted for, or not; and of those not, the ones the reader does not know at all,
    // which no remark keeps to the number beside it.
    std::vector<bool> unread(t.size(), false), unknown(t.size(), false);
    // The words of a role read as said of a number left off, another thing or a place, rather than
    // attached by the reading: which number they are said of is the nearest guess only.
    std::vector<bool> loose(t.size(), false);
    std::vector<bool> asked_word(t.size(), false);  // a word of a role read as the asked result's
    const auto capital = [&](std::size_t k) { return !t[k].text.empty() && t[k].text[0] >= 'A' && t[k].text[0] <= 'Z'; };
    for (const Sentence& s : sentences) {
        // A name signed after the question ("... Kofi", "D. Kowalczyk").
        const bool signature = a.asking.second > 0 && s.start >= a.asking.second && !s.numbers && [&] {
            bool words = false;
            for (std::size_t k = s.start; k < s.end; ++k) {
                if (t[k].kind == token_list || (t[k].kind == token_word && !capital(k))) return false;
                words = words || t[k].kind == token_word;
            }
            return words;
        }();
        if (signature) continue;
        // (A name signed before a word of thanks: "Kofi Thanks, ...", "D. Kowalczyk Best wishes.")
        std::size_t signed_to = s.start;
        if (a.asking.second > 0 && s.start >= a.asking.second && !s.numbers)
            while (signed_to < s.end && t[signed_to].kind == token_word && capital(signed_to) &&
                   !held_word(t[signed_to].lower) && !no_value_role_word(t[signed_to]) &&
                   !is_negation_word(without_apostrophes(t[signed_to].lower)))
                ++signed_to;
        bool first = true;
        for (std::size_t k = s.start; k < s.end; ++k) {
            const QuestionToken& x = t[k];
            // ("[O III]": brackets around words read as a name; every word in them is read.)
            if (x.kind == token_list && x.text.size() > 2 &&
                (prose_list(x.text) || std::ranges::none_of(x.text, [](char c) { return c >= '0' && c <= '9'; }))) {
                std::vector<QuestionToken> inner = tokenize_question(std::string_view(x.text).substr(1, x.text.size() - 2));
                Accountant within{model, index, reading, Tokens(inner), units, nullptr,
                                  std::vector<bool>(inner.size(), false), std::vector<bool>(inner.size(), false), {0, 0}};
                within.cap = a.cap;
                // (A word of a role inside, "[... this density is a misprint ...]", is said of the numbers
                // around it as an unknown word is.)
                for (std::size_t j = 0; j < inner.size(); ++j)
                    if (inner[j].kind == token_word && (!within.known(j, false) || no_value_role_word(inner[j])))
                        unread[k] = unknown[k] = true;
                first = false;
                continue;
            }
            if (x.kind != token_word) {
                if (x.kind != token_symbol) first = false;
                continue;
            }
            const bool opens = first;
            first = false;
            if (k < signed_to) continue;
            // (A date or a time stamp, "2026-03-04T21:15:30Z", is read as one.)
            if (x.stamp) continue;
            if (a.unit_token[k] || units.inside[k]) continue;
            // (A word the reading read as a condition of the question's own: "the question says
            // 'pressure-supported', but this capability assumes ...".)
            if (std::ranges::any_of(reading.doubts,
                                    [&](const std::string& d) { return d.starts_with("the question says '" + x.text + "'"); }))
                continue;
            const std::string lower = without_apostrophes(x.lower);
            // A word of the capability's own texts names what it computes with ("the
            // diffraction limit"), whatever role it has elsewhere.
            if (a.cap->words.contains(lower) || a.cap->words.contains(normalize_word(lower))) continue;
            // A negation is a frame of no value where the reading attached it to nothing ("(no idea
            // where this number came from)"), but where it says what the asker does not know ("I'm
            // not sure how to do this").
            const bool negation = listed(lower, {"no", "not", "nor", "never", "neither", "cannot", "cant", "dont",
                                                 "doesnt", "isnt", "arent", "wasnt", "werent", "didnt", "wont",
                                                 "hasnt", "havent", "hadnt", "couldnt", "wouldnt", "shouldnt"});
            if (negation) {
                if (asker_negation(t, k) || a.politeness(k, s) || (k < reading.read_words.size() && reading.read_words[k]))
                    continue;
                // ("field not measured", "its mean was not recorded", "no T sweep was taken": a
                // quantity said to have no value, in a clause that states none.)
                if (a.no_value_said(k)) continue;
                unread[k] = true;
                continue;
            }
            // ("when we stopped", "when I started": a time the reader reads.)
            if (k >= 2 && word_in(t[k - 2], {"when", "after", "before", "since", "until"}) &&
                word_in(t[k - 1], {"we", "i", "they", "you"}) &&
                listed(lower, {"started", "stopped", "began", "finished", "arrived", "ended", "packed", "opened",
                               "closed", "came", "got", "set", "woke", "landed", "launched"}))
                continue;
            // ("Hope you can help.", "Hope that makes sense.")
            if (listed(lower, {"hope", "hoping"}) && a.politeness(k, s)) continue;
            if (no_value_role_word(x) || out_of_date_at(t, k)) {
                // A role word the reading attached to a number it left off the form, or one in an
                // asking sentence that states no number, which says what is asked ("the expected
                // distance").
                if ((k < reading.read_words.size() && reading.read_words[k]) || (s.asking && !s.numbers)) continue;
                // One that names a thing or a place with the thing's own word ("the upper
                // troposphere", "eclipse minimum"), or what the asker wants ("I need the
                // Debye length"): no word of a value.
                const auto thing_at = [&](std::size_t j) {
                    if (j >= t.size() || t[j].kind != token_word) return false;
                    const std::string w = normalize_word(without_apostrophes(t[j].lower));
                    return thing_word(w) || owner_word(w) || owner_word(t[j].lower) || !thing_class(w).empty();
                };
                if (bound_word_list().size() && listed(lower, bound_word_list()) &&
                    (thing_at(k + 1) || (k > s.start && thing_at(k - 1) && !(k + 1 < s.end && t[k + 1].kind == token_number)))) {
                    loose[k] = true;
                    continue;
                }
                // ("compared with the eye", "vs the Moon": another thing named, whose values the
                // thing reader tells from the asked one's.)
                // ("compared with the eye", "vs the Moon": another thing named, whose values the thing
                // reader tells from the asked one's.)
                if (contrasting_word(x) && !(k >= 1 && a.number(k - 1)) && !(k >= 2 && a.number(k - 2))) {
                    std::size_t j = k + 1;
                    if (j < s.end && word_in(t[j], {"with", "to", "against"})) ++j;
                    const bool determined =
                        j < s.end && (word_in(t[j], {"the", "a", "an", "my", "our", "your", "their", "its"}) ||
                                      (t[j].kind == token_word && capital(j)));
                    if (j < s.end && word_in(t[j], {"the", "a", "an", "my", "our", "your", "their", "its"})) ++j;
                    bool named = false;
                    for (std::size_t m = j; determined && m < s.end && m <= j + 2 && !named && t[m].kind == token_word; ++m)
                        named = thing_at(m) || (m == j && capital(m));
                    if (named) {
                        loose[k] = true;
                        continue;
                    }
                }
                // Attached to the number nearest it, which the reading left off the form ("not
                // +18.5 but +21.0", "a1 was 4.1 au ... after the re-reduction a1 is now 4.3 au").
                std::optional<std::size_t> nearest;
                for (std::size_t j = s.start; j < s.end; ++j)
                    if (a.number(j) && (!nearest || (j > k ? j - k : k - j) < (*nearest > k ? *nearest - k : k - *nearest)))
                        nearest = j;
                if (nearest && !on_form[*nearest]) {
                    loose[k] = true;
                    continue;
                }
                // ("What is the maximum altitude ...?", "What delta-v does the burn require?": a
                // word of the asked result.)
                if ((s.asking || s.heading) && ((k + 1 < s.end && t[k + 1].kind == token_word &&
                                  a.cap->results.contains(normalize_word(without_apostrophes(t[k + 1].lower)))) ||
                                 (listed(lower, {"require", "requires", "need", "needs"}) && k + 1 < t.size() &&
                                  t[k + 1].kind == token_symbol && t[k + 1].text == "?"))) {
                    asked_word[k] = true;
                    continue;
                }
                // ("scratch that, I want the electron", "ignore that, it's 30 nT": a correction said
                // with what it corrects to.)
                if (rejecting_verb_word(lower) && k + 2 < s.end && word_in(t[k + 1], {"that", "this", "it"}) &&
                    t[k + 2].kind == token_symbol && listed(t[k + 2].text, {",", "\u2014", "-", ":"}))
                    continue;
                if (listed(lower, {"need", "needs", "needed", "require", "requires"}) && k > s.start &&
                    (word_in(t[k - 1], {"i", "we", "you"}) || (k > s.start + 1 && word_in(t[k - 2], {"i", "we", "you"}))))
                    continue;
                // ("Homework help needed:", "Need help!": the asker's need.)
                if (listed(lower, {"need", "needs", "needed"}) && ((k > 0 && word_in(t[k - 1], {"help"})) ||
                                                                   (k + 1 < t.size() && word_in(t[k + 1], {"help"}))))
                    continue;
                unread[k] = true;
                continue;
            }
            if (!a.known(k, opens)) unread[k] = unknown[k] = true;
        }
    }

    const char* debug_env = std::getenv("VEL_ASK_ACCOUNTING");
    const bool debug = debug_env && std::string_view(debug_env) == "1";
    if (debug) {
        std::string line = "sentences:";
        for (const Sentence& s : sentences)
            line += " [" + std::to_string(s.start) + "," + std::to_string(s.end) + (s.asking ? " asks" : "") +
                    (s.heading ? " heading" : "") + (s.numbers ? " numbers" : "") + "]";
        line += "\naccounting " + reading.key + ":";
        for (std::size_t k = 0; k < t.size(); ++k)
            line += " " + t[k].text + (unread[k] ? (unknown[k] ? "[?]" : "[role]") : "") +
                    (k < reading.read_words.size() && reading.read_words[k] ? "[read]" : "");
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Which numbers the words not accounted for are said of.
    std::vector<bool> tainted(t.size(), false);
    std::vector<std::string> quoted;
    // A word the readers of changes took out with the change ("... oops zorbled I mean 1.4 mag")
    // may be said of any number.
    bool taken_unknown = false;
    if (same_question(taken_words.left, t))
        for (std::size_t i = 0; i < taken_words.words.size(); ++i) {
            const std::string& w = taken_words.words[i];
            std::vector<QuestionToken> one(1);
            one[0].text = w;
            one[0].lower = w;
            for (char& c : one[0].lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            one[0].spaced = 1;
            Accountant alone{model, index, reading, Tokens(one), units, nullptr, {false}, {false}, {1, 1}};
            alone.cap = a.cap;
            // (A word of a role taken out with the number it is said of was read with it: "not 5
            // but 8", "the 5 mas was wrong, it's 6 mas".)
            const bool role = no_value_role_word(one[0]);
            if ((role && taken_words.with_number[i]) || (!role && (alone.known(0, true) ||
                                                                   is_negation_word(without_apostrophes(one[0].lower)))))
                continue;
            taken_unknown = true;
            if (std::ranges::find(quoted, one[0].text) == quoted.end()) quoted.push_back(one[0].text);
        }
    bool named = false;  // a word not accounted for that a doubt of the reading quotes already
    auto quote = [&](std::size_t k) {
        const std::string& w = t[k].text;
        if (std::ranges::any_of(reading.doubts, [&](const std::string& d) { return d.find("'" + w) != std::string::npos; })) {
            named = true;
            return;
        }
        if (std::ranges::find(quoted, w) == quoted.end()) quoted.push_back(w);
    };
    auto taint_sentence = [&](const Sentence& s) {
        for (std::size_t j = s.start; j < s.end; ++j)
            if (a.number(j)) tainted[j] = true;
    };
    auto taint_all = [&] {
        for (std::size_t j = 0; j < t.size(); ++j)
            if (a.number(j)) tainted[j] = true;
    };
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const Sentence& s = sentences[i];
        // Remarks in brackets or dashes: a word of a role there is said of the number beside them.
        std::vector<bool> in_remark(t.size(), false);
        bool remark_unknown = false;
        for (std::size_t k = s.start; k < s.end; ++k) {
            std::optional<std::size_t> close;
            if (t[k].kind == token_symbol && opening_bracket(t[k].text)) {
                int depth = 0;
                for (std::size_t j = k; j < s.end; ++j) {
                    if (t[j].kind == token_symbol && opening_bracket(t[j].text)) ++depth;
                    if (t[j].kind == token_symbol && closing_bracket(t[j].text) && --depth == 0) {
                        close = j;
                        break;
                    }
                }
            } else if (dash(t[k])) {
                for (std::size_t j = k + 1; j < s.end; ++j)
                    if (dash(t[j])) {
                        close = j;
                        break;
                    }
            }
            if (!close) continue;
            bool remark_unread = false, remark_number = false;
            for (std::size_t j = k + 1; j < *close; ++j) {
                in_remark[j] = true;
                remark_unread = remark_unread || unread[j];
                remark_unknown = remark_unknown || unknown[j];
                remark_number = remark_number || a.number(j);
            }
            if (remark_unread) {
                for (std::size_t j = k + 1; j < *close; ++j)
                    if (unread[j]) quote(j);
                if (remark_number) {
                    for (std::size_t j = k + 1; j < *close; ++j)
                        if (a.number(j)) tainted[j] = true;
                } else if (const auto n = a.remark_number(s, k, *close)) {
                    tainted[*n] = true;
                } else if (!s.asking) {
                    taint_all();
                }
            }
            k = *close;
        }
        bool sentence_unread = remark_unknown;
        for (std::size_t k = s.start; k < s.end; ++k)
            if (unread[k] && !in_remark[k]) {
                sentence_unread = true;
                quote(k);
            }
        if (!sentence_unread) continue;
        if (s.note) {
            // A note is said of the numbers its mark follows.
            const std::string& mark = t[s.start].text;
            bool marked = false;
            for (std::size_t k = 1; k < t.size(); ++k)
                if (k != s.start && t[k].kind == token_symbol && t[k].text == mark && !t[k].spaced)
                    for (std::size_t j = k; j-- > 0 && !sentence_end(t[j], &t[j + 1], j > 0 ? &t[j - 1] : nullptr);)
                        if (a.number(j)) {
                            tainted[j] = marked = true;
                            break;
                        }
            if (!marked) taint_all();
        } else if (s.heading) {
            // A heading is said of what it heads, up to the next heading.
            for (std::size_t j = i + 1; j < sentences.size() && !sentences[j].heading; ++j) taint_sentence(sentences[j]);
            taint_sentence(s);
        } else if (s.numbers) {
            taint_sentence(s);
        } else {
            // A sentence that holds no number speaks of the numbers said just before it ("The
            // field is 30 nT. The gauge was broken."), or of those after it where none is.
            // (A number the form holds: "Post #2" labels no value a later remark could speak of.)
            const auto holds = [&](const Sentence& x) {
                for (std::size_t m = x.start; m < x.end; ++m)
                    if (a.number(m) && on_form[m]) return true;
                return false;
            };
            std::optional<std::size_t> spoken;
            for (std::size_t j = i; j-- > 0 && !spoken;)
                if (holds(sentences[j])) spoken = j;
            for (std::size_t j = i + 1; j < sentences.size() && !spoken; ++j)
                if (holds(sentences[j])) spoken = j;
            if (spoken) taint_sentence(sentences[*spoken]);
        }
    }

    if (!taken_words.restated_role.empty() && same_question(taken_words.left, t)) {
        bool any = false;
        for (std::size_t j = 0; j < t.size(); ++j)
            if (t[j].restated && a.number(j)) tainted[j] = any = true;
        if (any && std::ranges::find(quoted, taken_words.restated_role) == quoted.end()) quoted.push_back(taken_words.restated_role);
    }
    if (taken_unknown) {
        // (Said in the clauses the change was read from: of the value it put in place, or of any.)
        const bool restated = std::ranges::any_of(t, [](const QuestionToken& x) { return x.restated != 0; });
        for (const Sentence& s : sentences) {
            const bool holds = !restated || std::any_of(t.begin() + static_cast<std::ptrdiff_t>(s.start),
                                                        t.begin() + static_cast<std::ptrdiff_t>(s.end),
                                                        [](const QuestionToken& x) { return x.restated != 0; });
            if (holds) taint_sentence(s);
        }
    }
    // A value put in the place of the one it changes was said later, where its own words are: with
    // a word the reader does not know anywhere after it, it is not sure.
    for (std::size_t j = 0; j < t.size(); ++j)
        if (t[j].restated && a.number(j))
            for (std::size_t w = j + 1; w < t.size() && !tainted[j]; ++w) tainted[j] = unknown[w];

    // A word of a role right beside a number on the form ("1.8 Rsun wrong", "z = 0.0523 ± mistakenly
    // 0.0004") may be said of it, whatever number the reading gave it to: which one is not sure.
    // (What each word says alone is read once, here and for the slots below.)
    Slots sl{a, t, on_form, placed, sentences, {}};
    sl.prepare();
    std::vector<std::string> beside;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (asked_word[k] || (!loose[k] && !(sl.no_value_role_at(k) && !a.cap->words.contains(sl.norm(k))))) continue;
        for (std::size_t j = 0; j < t.size(); ++j) {
            if (!a.number(j) || !on_form[j] || tainted[j]) continue;
            std::size_t end = j + 1 + (units.after[j] ? units.after[j]->tokens_used : 0);
            // (A word the reading gave to another number stands beside this one only right after it,
            // or after a "±": "2.5 mas (upper limit was 3 mas)" says the bound of the 3.)
            const bool after = k == end || (k == end + 1 && t[end].kind == token_symbol && t[end].text != "." &&
                                            t[end].text != ";" && t[end].text != "?" &&
                                            (loose[k] || t[end].text == "\u00b1"));
            const bool before = loose[k] && (k + 1 == j || (k + 2 == j && t[k + 1].kind == token_symbol &&
                                                            listed(t[k + 1].text, {"=", ":", "~", "\u2248"})));
            if (!after && !before) continue;
            tainted[j] = true;
            if (std::ranges::find(beside, t[k].text) == beside.end()) beside.push_back(t[k].text);
        }
    }

    // "The secondary's temperature, 5000 K, is really the primary's": a possessive with no noun
    // after it says whose the values of its sentence are; one of another thing than the asking
    // sentence names leaves them off the form.
    std::vector<std::string> owners;
    for (const Sentence& s : sentences) {
        if (s.asking || !s.numbers) continue;
        for (std::size_t k = s.start; k < s.end; ++k) {
            const std::string& w = t[k].lower;
            if (t[k].kind != token_word || !(w.ends_with("'s") || w.ends_with("\u2019s"))) continue;
            const bool dangling = k + 1 == s.end || (t[k + 1].kind == token_symbol && listed(t[k + 1].text, {",", ")", "\u2014"}));
            if (!dangling) continue;
            const bool asked = std::ranges::any_of(t.subspan(a.asking.first, a.asking.second - a.asking.first),
                                                   [&](const QuestionToken& x) { return x.lower == w; });
            if (asked) continue;
            taint_sentence(s);
            owners.push_back(t[k].text);
        }
    }

    // The words said of each number on the form: each must state that it is the value.
    std::vector<std::string> slot_doubts;
    {
        for (const Sentence& s : sentences)
            if (s.asking) sl.asking_bounds = {s.start, s.end};
        sl.asking_clause = sl.asking_bounds.second;
        if (sl.asking_bounds.second > sl.asking_bounds.first) {
            std::size_t c = std::clamp(a.asking.first, sl.asking_bounds.first, sl.asking_bounds.second);
            while (c > sl.asking_bounds.first && !(t[c - 1].kind == token_symbol && listed(t[c - 1].text, {",", ";", ":", "\u2014"})) &&
                   !(t[c - 1].kind == token_word && listed(t[c - 1].lower, {"so", "and", "but", "then"})))
                --c;
            sl.asking_clause = c;
        }
        for (const SlotFault& f : slot_faults(sl, debug)) {
            if (tainted[f.number]) continue;
            tainted[f.number] = true;
            NumberRoleSpan span;
            span.role = f.role;
            span.about = f.about;
            span.first = f.first;
            span.end = f.end;
            span.trigger = t[f.word].text;
            // ("NGC 4472": a catalogue's name, quoted whole.)
            if (sl.name_number(f.word)) span.trigger = t[f.word - 1].text + " " + t[f.word].text;
            // ("the 1970s", "the '80s": a decade, quoted whole.)
            if (decade_at(t, f.word))
                span.trigger = (f.word > 0 && t[f.word - 1].kind == token_symbol && !t[f.word].spaced ? t[f.word - 1].text : "") +
                               t[f.word].text + "s";
            const std::optional<std::string> symbol = sl.symbol_of(f.number);
            std::string doubt = role_doubt(t, span, symbol ? &*symbol : nullptr);
            if (std::ranges::find(slot_doubts, doubt) == slot_doubts.end()) slot_doubts.push_back(std::move(doubt));
        }
    }

    if (quoted.empty() && !named && owners.empty() && beside.empty() && slot_doubts.empty()) return;
    // The numbers said of with words the reader does not read leave the form.
    const Procedure* procedure = find_capability(model.procedures, reading.key);
    std::vector<std::size_t> tainted_tokens;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (tainted[k]) tainted_tokens.push_back(k);
    for (const auto& [input, token] : placed)
        if (std::ranges::find(tainted_tokens, token) != tainted_tokens.end()) {
            const std::string symbol = reading.inputs[input].first;
            reading.inputs[input].first.clear();
            // (A date or time stamp taken off is listed whole, once, as one value not placed.)
            if (t[token].stamp) {
                if (std::ranges::find(reading.unplaced_stamps, token) == reading.unplaced_stamps.end()) {
                    reading.unplaced_stamps.push_back(token);
                    ++reading.unread;
                }
            } else {
                ++reading.unread;
            }
            const bool required =
                procedure == nullptr || std::ranges::any_of(procedure->inputs, [&](const InputSpec& in) {
                    return in.symbol == symbol && in.required;
                });
            if (required && std::ranges::find(reading.needs, symbol) == reading.needs.end()) reading.needs.push_back(symbol);
        }
    std::erase_if(reading.inputs, [](const auto& held) { return held.first.empty(); });
    if (quoted.size() > 3) quoted.resize(3);
    if (!quoted.empty()) reading.doubts.push_back("this reader does not read " + quote_words(quoted));
    for (std::string& doubt : slot_doubts) reading.doubts.push_back(std::move(doubt));
    for (const std::string& word : beside)
        reading.doubts.push_back("this reader cannot tell which stated number '" + word + "' is said of");
    for (const std::string& owner : owners)
        reading.doubts.push_back("the question says values are " + owner + ", which this reader does not read as the asked thing's");
}

}  // namespace vel

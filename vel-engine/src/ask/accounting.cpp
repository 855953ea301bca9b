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
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace vel {
namespace {

// Words that name a place in a document rather than a quantity: the number after one is a label
// ("eq. 7", "Section 3", "Table 2, row 5"), no stated value.
constexpr std::string_view reference_nouns[] = {
    "section", "sec", "sect", "table", "tab", "row", "column", "col", "figure", "fig", "equation", "eq", "eqn",
    "step", "item", "page", "pg", "pp", "line", "chapter", "ch", "chap", "appendix", "problem", "exercise",
    "question", "homework", "hw", "example", "task", "part", "paragraph", "para", "slide", "lecture", "lesson",
    "worksheet", "assignment", "no", "number", "entry", "note", "footnote", "box", "panel", "unit", "week",
    "module", "case", "q"};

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
bool footnote_mark(std::string_view text) {
    return listed(text, {"\u2021", "\u2020", "\u00a7", "\u00b6", "*", "**", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"});
}

bool sentence_end(const QuestionToken& t, const QuestionToken* next) {
    if (t.kind != token_symbol) return false;
    // (Not the dot of "k.lindqvist" or "v1.2", with no blank on either side.)
    if (t.text == "." && !t.spaced && next != nullptr && !next->spaced) return false;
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
    bool note = false;               // opens with a footnote mark
    bool asking = false;
    bool numbers = false;
};

struct CapabilityWords {
    WordSet words;    // the words of its texts and documented questions
    WordSet results;  // the words of its results' meanings that name no input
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
    }

    // Whether the word at k is one the reader reads, whatever the role it plays.
    bool known(std::size_t k, bool opens) const {
        const QuestionToken& x = t[k];
        const std::string lower = without_apostrophes(x.lower);
        if (lower.empty()) return true;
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
        if (std::ranges::any_of(text, [](char c) { return (c >= '0' && c <= '9') || c == '_'; })) return true;
        if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '*'; })) return true;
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
            if (!last && (bracketed[k] || !sentence_end(t[k], k + 1 < t.size() ? &t[k + 1] : nullptr))) continue;
            if (k > start) {
                Sentence s{start, k};
                s.heading = !last && t[k].text == ":";
                s.note = footnote_mark(t[start].text) && t[start].kind == token_symbol;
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

// The words the readers of changes and corrections took out of the question last read on this
// thread, with the tokens they left, which tell whether a reading is of that question.
struct TakenWords {
    std::vector<std::string> words;
    std::vector<bool> with_number;  // a number was taken out right beside it
    std::vector<std::string> left;
};
thread_local TakenWords taken_words;

// The words of a reading's tokens are those left by the readers of changes, but for a few the
// asking idioms read otherwise or take out ("how far away" asks a distance).
bool same_question(const std::vector<std::string>& left, Tokens tokens) {
    std::vector<std::string> texts;
    for (const QuestionToken& t : tokens)
        if (t.kind == token_word) texts.push_back(t.text);
    if (texts.size() > left.size() || texts.size() + 4 < left.size()) return false;
    std::size_t j = 0;
    for (std::size_t i = 0; i < left.size() && j < texts.size(); ++i)
        if (left[i] == texts[j]) ++j;
    return j == texts.size();
}

}  // namespace

void note_taken_words(const std::vector<QuestionToken>& before, const std::vector<QuestionToken>& after) {
    taken_words.words.clear();
    taken_words.with_number.clear();
    taken_words.left.clear();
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
        taken_words.words.push_back(before[i].text);
        taken_words.with_number.push_back(number);
    }
}

std::span<const std::string_view> known_word_list() { return known_words; }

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
    std::vector<std::pair<std::size_t, std::size_t>> placed = placed_numbers(t, reading, units);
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
                for (std::size_t j = 0; j < inner.size(); ++j)
                    if (inner[j].kind == token_word && !within.known(j, false)) unread[k] = unknown[k] = true;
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
            if (no_value_role_word(x)) {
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
                unread[k] = true;
                continue;
            }
            if (!a.known(k, opens)) unread[k] = unknown[k] = true;
        }
    }

    if (const char* debug = std::getenv("VEL_ASK_ACCOUNTING"); debug && std::string_view(debug) == "1") {
        std::string line = "accounting " + reading.key + ":";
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
                    for (std::size_t j = k; j-- > 0 && !sentence_end(t[j], &t[j + 1]);)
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
    std::vector<std::string> beside;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const bool role = t[k].kind == token_word && no_value_role_word(t[k]) &&
                          !a.cap->words.contains(normalize_word(without_apostrophes(t[k].lower)));
        if ((!loose[k] && !role) || asked_word[k]) continue;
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

    if (quoted.empty() && !named && owners.empty() && beside.empty()) return;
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
    for (const std::string& word : beside)
        reading.doubts.push_back("this reader cannot tell which stated number '" + word + "' is said of");
    for (const std::string& owner : owners)
        reading.doubts.push_back("the question says values are " + owner + ", which this reader does not read as the asked thing's");
}

}  // namespace vel

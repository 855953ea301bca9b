// The words that tie a stated number to its quantity, and which of them state a value. A number
// goes on an input only where every word of its tie is one this reader holds as saying "this is
// the value": the quantity's own names and symbols, the links that state a value ("is", "=",
// "of", "measured"), neutral words ("the", "our", "about"), the things a value is of and units.
// Any other word, one the reader knows in another role ("limit", "went down", "nominal") or one it
// does not know at all, makes the number no value, whatever else the reading would do with it.
//
// The tie of a number: the words between the quantity's name and the number; the words that
// qualify the name within its phrase, before it, after it and in brackets; the verb and the
// preposition that govern the phrase holding the number; and the words after the number that
// qualify it ("(upper limit)", "at worst", "between epochs").
#include "ask/ask.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace vel {
namespace {

inline bool symbol_at(Tokens t, std::size_t k, std::string_view s) {
    return k < t.size() && t[k].kind == token_symbol && t[k].text == s;
}

// ---- the held words ----------------------------------------------------------------------------

// Words that join a quantity to its value, as they are written ("is", "of", "equals", "measured",
// "reads", "has", "comes out at"), and the verbs a value is said with ("a star shines at magnitude
// 6", "moves at 8 km/s", "we receive a flux of").
constexpr std::string_view link_words[] = {
    "is", "was", "are", "were", "be", "been", "being", "'s", "s", "equals", "equal", "equalled", "equaled",
    "equalling", "equaling", "of", "at", "with", "has", "have", "had", "having", "as", "to", "for", "from", "in",
    "on", "into", "by", "per", "via", "whose", "which", "that", "where", "when", "while", "if", "and", "or", "then",
    "wi", "wiv", "tae", "fae", "frae",  // (the dialects' "with", "to", "from")
    "now", "measured", "measures", "measure", "measuring", "reads", "read", "reading", "gives", "give", "gave",
    "given", "giving", "shows", "show", "showed", "shown", "showing", "comes", "come", "came", "coming", "out",
    "logged", "recorded", "quoted", "listed", "lists", "list", "reported", "reports", "found", "finds", "find",
    "determined", "derived", "estimated", "inferred", "obtained", "obtain", "got", "get", "gets", "getting",
    "observed", "observes", "observe", "observing", "live", "lives", "living", "detected", "fitted", "fits", "says",
    "say", "said", "states", "stated", "known", "know", "knows", "thought", "believed", "taken", "assume", "assumes",
    "assumed", "assuming", "take", "takes", "taking", "use", "uses", "used", "using", "adopt", "adopted", "adopting",
    "let", "suppose", "supposing", "consider", "considering", "set", "put", "call", "called", "named", "labelled",
    "labeled", "becomes", "became", "become", "appears", "appear", "appeared", "shines", "shine", "shining", "sits",
    "sit", "sitting", "lies", "lie", "lying", "lay", "stands", "stand", "standing", "located", "placed", "orbits",
    "orbit", "orbiting", "orbited", "circles", "circling", "moves", "move", "moving", "moved", "travels", "travel",
    "travelling", "traveling", "flies", "flying", "streams", "streaming", "rotates", "rotating", "spins", "spinning",
    "gyrates", "gyrate", "gyrating", "transits", "transit", "transiting", "crosses", "cross", "crossing", "emits",
    "emit", "emitting", "radiates", "radiating", "receive", "receives", "received", "receiving", "collects",
    "collect", "weighs", "weigh", "weighing", "weighed", "spans", "span", "spanning", "spanned", "across", "wide",
    "long", "tall", "high", "deep", "far", "away", "distant", "old", "thick", "holds", "hold", "holding", "carries",
    "carry", "carrying", "contains", "contain", "reach", "reaches", "reaching", "built", "made", "seen", "see",
    "sees", "fixed", "sampled", "computed", "calculated", "worked", "evaluated", "gauged", "clocked", "registered",
    "registers", "indicates", "indicated", "yields", "yielded", "yield", "returns", "returned", "puts", "places",
    "tells", "told", "means", "makes", "make", "equivalent", "corresponds", "corresponding", "amounts", "amounting",
    "totals", "counting", "counts", "mounted", "equipped", "through", "behind", "operating", "operates",
    "works", "working", "within", "rotate", "rotated", "goes", "go", "going", "went", "gone", "but", "averages",
    "averaging", "held", "stays", "stayed", "remains", "remained", "unchanged", "still", "keeps", "kept", "keep",
    "keeping", "saw", "produces", "produce", "produced", "producing", "circle", "meant", "think", "thinks", "believe",
    "believes", "reckon", "dated", "transited", "convert", "converts", "compute", "calculate", "evaluate", "solve",
    "plug", "enter", "input", "type", "feed", "work", "tonight", "tonight's", "today's", "prefers", "prefer",
    "favours", "favors", "favoured", "favored", "lit", "ref", "est", "obs", "meas", "calc", "i.e", "e.g", "ie", "eg"};

// Words that say nothing of the value: articles, pronouns, approximations, "now".
constexpr std::string_view neutral_words[] = {
    "the", "a", "an", "this", "these", "those", "its", "it's", "our", "my", "your", "their", "his", "her", "we", "i",
    "you", "they", "it", "he", "she", "one", "ones", "each", "every", "both", "same", "about", "around",
    "approximately", "approx", "roughly", "nearly", "almost", "some", "only", "just", "exactly", "precisely", "ca",
    "circa", "like", "currently", "presently", "today", "still", "also", "here", "there", "actually", "indeed",
    "already", "so", "please", "apparent", "actual", "true", "real", "current", "present", "new", "certain", "steady",
    "usual", "typical", "typically", "correct", "corrected", "right", "proper", "revised", "updated", "published",
    "final", "latest", "adopted", "accepted", "preferred", "official", "catalogue", "catalog", "cataloged",
    "catalogued", "tabulated", "standard", "nice", "good", "well", "exact", "precise", "best", "mean",
    "average", "averaged", "median", "total", "combined", "overall", "net", "whole", "full", "entire", "own", "other",
    "another", "first", "second", "third", "fourth", "last", "next", "previous", "former", "latter", "main",
    "primary", "secondary", "i'm", "we're", "we've", "i've", "you're", "they're", "that's", "there's", "here's",
    "he's", "she's", "let's", "what's", "whats", "what", "which", "how", "why", "who", "do", "does", "did", "can",
    "could", "would", "should", "will", "shall", "may", "might", "must", "ok", "okay", "yes", "hi", "hello", "thanks",
    "thank", "um", "uh", "er", "hmm", "oh", "basically", "really", "quite", "very", "pretty", "fairly", "locally",
    "value", "values", "number", "figure", "amount", "size", "level", "strength", "magnitude", "measurement",
    "reading", "estimate", "result", "data", "datum", "quantity", "parameter", "parameters", "many", "much",
    "trigonometric", "annual", "ish", "zero", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "hundred", "thousand", "million", "billion", "half", "quarter",
    // Greetings, thanks, politeness and fillers, and who asks and why: words of the asker, none of a value.
    "hey", "hiya", "greetings", "morning", "evening", "afternoon", "cheers", "thx", "thanx", "ty", "sorry", "sry",
    "pls", "plz", "dear", "lol", "haha", "kind", "kindly", "regards", "appreciated", "appreciate", "advance",
    "help", "helping", "helps", "curious", "curiosity", "interest", "interested", "interesting", "wondering",
    "wonder", "wondered", "quick", "sure", "idea", "start", "started", "starting", "begin", "honestly", "anyway",
    "anyways", "btw", "fyi", "guys", "folks", "everyone", "anyone", "someone", "somebody", "anybody", "people",
    "son", "daughter", "kids", "kid", "child", "children", "grandson", "granddaughter", "nephew", "niece", "friend",
    "friends", "partner", "wife", "husband", "dad", "mum", "mom", "father", "mother", "brother", "sister",
    "teacher", "students", "student", "pupils", "class", "school", "university", "uni", "college", "exam",
    "exams", "revising", "revision", "studying", "study", "course", "coursework", "assignment", "project", "essay",
    "club", "society", "talk", "outreach", "newsletter", "hobby", "amateur", "beginner", "novice", "fun", "story",
    "pub", "quiz", "again", "bother", "mind", "asked", "asks", "asking", "ask", "want", "wants", "wanted",
    "wanting", "looking", "trying", "tried", "try", "me", "him", "them", "us", "am", "im", "i'd", "i'll", "tell",
    "explain", "done", "doing", "learn", "learning", "understand", "obvious", "silly", "simple", "easy", "tricky",
    "confused", "stuck", "alright", "cool", "great", "awesome", "lovely", "brilliant", "fine", "retired",
    "engineer", "scientist", "physicist", "astronomer", "astronomers", "team", "authors", "moment", "checked",
    "confirmed", "noted", "gather", "took", "sight", "candidate", "sanity", "speaking", "honest", "welcome",
    "clear", "skies", "rush", "pointers", "ta", "thankyou", "everybody", "chance", "obliged", "sense", "grateful",
    "wishes", "waiting", "hear", "bugging", "bit", "basic", "hobbyist", "excuse", "writing", "random", "preparing",
    "hopeless", "stargazing", "sci-fi", "discussing", "badge", "always", "g'day", "gday", "worries", "hurry",
    "bedtime", "mate", "heya", "yo", "ignorance", "putting", "puzzled", "astrophotography", "lesson", "forgive", "pardon", "something", "point",
    "forte", "maths", "math", "strong"};

bool determiner(std::string_view w) {
    return listed(w, {"the", "a", "an", "this", "that", "these", "those", "its", "our", "my", "your", "their", "his",
                      "her", "each", "every", "some", "any", "whose"});
}

bool preposition(std::string_view w) {
    return listed(w, {"of", "on", "for", "in", "at", "from", "with", "to", "about", "over", "under", "by", "into",
                      "onto", "upon", "near", "within", "behind", "across", "around", "through", "via", "per",
                      "inside", "outside", "beyond", "above", "below", "along", "toward", "towards", "against", "between",
                      "among", "during", "after", "before"});
}

// Things, places and records a value is said of ("the supernova at z = 0.45", "a 20 nT magnetotail
// field", "the F layer", "the log says"): its owner, no word of what the value is.
constexpr std::string_view owner_nouns[] = {
    "wind", "corona", "chromosphere", "photosphere", "ionosphere", "magnetosphere", "magnetosheath", "magnetopause",
    "magnetotail", "plasmasphere", "plasmasheet", "sheet", "lobe", "lobes", "cusp", "bow", "tail", "ring", "nebula",
    "cloud", "disk", "disc", "halo", "bulge", "core", "envelope", "atmosphere", "troposphere", "stratosphere",
    "mesosphere", "thermosphere", "exosphere", "air", "plasma", "tokamak", "stellarator", "sunspot", "spot", "umbra",
    "penumbra", "flare", "loop", "rope", "jet", "knot", "blob", "shock", "lab", "laboratory", "discharge", "chamber",
    "device", "machine", "rig", "setup", "bench", "magnet", "coil", "region", "layer", "zone", "interior", "surface",
    "edge", "top", "bottom", "base", "centre", "center", "barycentre", "barycenter", "field", "stream", "filament",
    "prominence", "cluster", "galaxy", "quasar", "blazar", "agn", "nucleus", "supernova", "nova", "remnant", "pulsar",
    "magnetar", "bh", "hole", "star", "sun", "planet", "moon", "satellite", "spacecraft", "craft", "probe", "rover",
    "lander", "mission", "station", "iss", "orbit", "orbiter", "rocket", "vehicle", "ship", "beacon", "source",
    "lens", "lensing", "absorber", "emitter", "host", "target", "object", "system", "binary", "pair", "component",
    "member", "companion", "primary", "secondary", "twin", "analog", "analogue", "telescope", "scope", "refractor",
    "reflector", "dobsonian", "dob", "newtonian", "cassegrain", "mirror", "objective", "eyepiece", "ep", "ocular",
    "barlow", "camera", "cam", "dish", "antenna", "array", "sensor", "ccd", "cmos", "chip", "detector", "instrument",
    "spectrograph", "spectrometer", "photometer", "interferometer", "ionosonde", "magnetometer", "radar", "spectrum",
    "spectra", "line", "lines", "eye", "pupil", "observer", "observatory", "site", "city", "town", "location",
    "place", "universe", "cosmos", "sky", "horizon", "equator", "exoplanet", "world", "comet", "asteroid", "meteor",
    "dwarf", "giant", "supergiant", "subgiant", "cepheid", "variable", "globule", "gas", "dust", "beam", "ion",
    "ions", "electrons", "protons", "particle", "particles", "species", "population", "survey", "catalogue",
    "catalog", "sample", "run", "shot", "pass", "flyby", "encounter", "approach", "event", "burst", "storm",
    "substorm", "interval", "pulse", "epoch", "night", "session", "exposure", "frame", "image", "plate",
    "observation", "campaign", "fit", "refit", "model", "simulation", "case", "scenario", "exercise", "problem",
    "question", "homework", "example", "test", "trial", "experiment", "tracking", "log", "logbook", "header", "table",
    "report", "paper", "record", "database", "notes", "summary", "peak", "crossing", "transit", "eclipse",
    "occultation", "noon", "midnight", "dawn", "dusk", "type", "class", "kind"};

// Words that say which thing or place, said before its noun ("solar wind", "a hot jupiter", "the
// upstream plasma", "a circ orbit").
constexpr std::string_view owner_adjectives[] = {
    "upstream", "downstream", "foreground", "background", "inner", "outer", "central", "local", "solar", "stellar",
    "planetary", "lunar", "galactic", "interstellar", "intergalactic", "interplanetary", "coronal", "ionospheric",
    "magnetospheric", "geomagnetic", "heliospheric", "cosmic", "earth", "terrestrial", "jovian", "martian", "black",
    "white", "brown", "red", "blue", "yellow", "orange", "hot", "cool", "warm", "cold", "young", "massive", "bright",
    "faint", "distant", "nearby", "close", "far", "big", "small", "large", "tiny", "huge", "low", "high", "thin",
    "dense", "diffuse", "quiet", "fast", "slow", "molecular", "neutral", "ionized", "ionised", "magnetized",
    "magnetised", "eclipsing", "spectroscopic", "visual", "triple", "double", "single", "new", "old", "like", "sized",
    "sun-like", "jupiter-like", "earth-like", "geostationary", "geosynchronous", "sun-synchronous", "polar",
    "equatorial", "parking", "circular", "circ", "elliptical", "transfer", "initial"};

bool owner_noun(std::string_view w) { return listed(w, owner_nouns) || listed(w, owner_adjectives); }
bool thing_noun(std::string_view w) { return listed(w, owner_nouns); }

// A word of the names of the quantities no capability takes ("secular" of "secular parallax",
// "elevation"): a name the reading judges as another quantity's.
bool other_quantity_word(const std::string& w) {
    static const WordSet words = [] {
        WordSet out;
        for (const OtherQuantity& q : other_quantities())
            for (const std::string& piece : text_words(q.name)) insert_word(out, normalize_word(piece));
        return out;
    }();
    return words.contains(w);
}

// Missions and instruments a value is measured by ("Gaia's parallax", "the Hipparcos parallax").
bool instrument_name(std::string_view w) {
    return listed(w, {"gaia", "hipparcos", "hubble", "hst", "jwst", "webb", "kepler", "tess", "spitzer", "chandra",
                      "xmm", "sdss", "2mass", "wise", "keck", "vlt", "alma", "vla", "lsst", "rubin", "euclid",
                      "planck", "wmap", "cobe", "ace", "wind", "themis", "mms", "cluster", "voyager", "cassini",
                      "juno", "parker", "psp", "soho", "sdo", "stereo", "goes", "iss", "jpl", "horizons", "simbad",
                      "ned", "vizier", "nist", "iers", "usno", "mpc"});
}

// Words of a bound said as a noun or an idiom ("upper limit", "caps at", "tops out at", "shy of",
// "at worst"): the comparisons said before or after a number are read where they stand.
constexpr std::string_view bound_words[] = {"limit", "limits", "limiting", "bound", "bounds", "upper", "lower", "max", "maximum", "maxes",
                      "maxed", "maximal", "maximally", "min", "minimum", "minimal", "minimally", "ceiling",
                      "ceilings", "floor", "floors", "cap", "caps", "capped", "capping", "tops", "topped", "topping",
                      "bottoms", "bottomed", "bottoming", "shy", "worst", "threshold", "thresholds", "cutoff",
                      "cut-off", "exceeds", "exceeding", "exceeded", "peaks", "peaked", "peaking", "plateaus",
                      "plateaued", "saturates", "saturated", "saturating", "clipped", "reached", "hits", "hit",
                      "<", ">", "\u2264", "\u2265", "\u2272", "\u2273", "\u226a", "\u226b", "\u2a86", "\u2a85", "\u2a7e",
                      "\u2a7d", "\u2267", "\u2266", "\u227b", "\u227a", "\u2a8a", "\u2a89"};
bool bound_word(std::string_view w) { return listed(w, bound_words); }

// Words that take a stated value back or say it was never right ("disregard", "struck out").
constexpr std::string_view rejecting_verbs[] = {"disregard", "disregarded", "disregarding", "ignore", "ignored", "ignoring", "retract",
                      "retracts", "retracting", "withdraw", "withdraws", "withdrew", "struck", "strike", "strikes",
                      "crossed", "cross-out", "scratch", "scratched", "discard", "discarding", "delete", "deleted",
                      "deleting", "reject", "rejected", "rejects", "rejecting", "forget", "obsolete", "void", "voided", "invalidated", "erratum",
                      "errata", "bogus", "placeholder", "dummy", "tbd", "tbc", "buggy", "recalled", "wrong",
                      "incorrect", "erroneous", "mistaken", "invalid", "retracted", "withdrawn", "excluded", "exclude",
                      "excludes", "discarded", "superseded", "refuted", "debunked", "spurious", "mistake", "blunder",
                      "artefact", "artifact", "disproved", "disproven", "overturned", "scrapped", "replaced", "outdated",
                      // The instrument or record a value came from was at fault ("The gauge was broken.").
                      "broken", "broke", "faulty", "misconfigured", "malfunctioning", "malfunctioned", "miscalibrated",
                      "uncalibrated", "defective", "damaged", "glitchy", "corrupted", "corrupt", "unreliable", "dodgy",
                      "flawed", "botched", "contaminated", "crashed", "miscopied", "mistyped", "misread", "misprint",
                      "misprinted", "mismeasured", "erratic", "imprecise", "untrustworthy", "dubious", "doubtful",
                      "questionable", "unverified", "unconfirmed", "garbled", "fudged", "fabricated", "misreported",
                      // A value not known but guessed, or doubted ("I guessed.", "I doubt it.").
                      "guessed", "guessing", "guesstimated", "doubt", "doubts", "doubted"};
bool rejecting_verb(std::string_view w) { return listed(w, rejecting_verbs); }

// Words that say the value is one of another case than the measured one asked about: intended,
// designed, predicted, hoped for ("the design aperture", "the model predicts", "aiming for").
constexpr std::string_view other_case_words[] = {"nominal", "nominally", "design", "designed", "predicted", "predict", "predicts",
                      "prediction", "expected", "expect", "expects", "planned", "plan", "targeted",
                      "aim", "aimed", "aiming", "hoped", "hoping", "hope", "intended", "goal", "required",
                      "requirement", "spec", "specified", "theoretical", "simulated", "modelled", "modeled",
                      "projected", "forecast", "would-be", "supposed", "ideal", "idealised",
                      "idealized", "rated", "draft", "provisional", "tentative", "need", "needs", "needed",
                      "requires", "require", "proposal", "proposed", "commanded", "requested", "calls", "ultimately",
                      "eventually"};
bool other_case_word(std::string_view w) { return listed(w, other_case_words); }

// ---- what the words around a number are ----------------------------------------------------

enum class Tie : std::uint8_t {
    held,    // a word that states a value, or says nothing of it
    name,    // a word of the input's own name, or of its capability's texts, its symbol
    owner,   // a thing, species, place or label the value is of
    other,   // a word that names another quantity (the reading judges it as a name)
    stop,    // not a word of this number's tie
    unheld,  // a word that does not state a value
};

// The words of a labelled case of a thing ("the old paper", "the current mirror", "the replacement").
constexpr std::string_view case_words[] = {"old", "new", "previous", "current", "simulated", "real", "draft",
                                           "published", "revised", "original", "replacement", "present"};

// "one" to "twelve", said as an hour.
std::optional<double> small_number_word(std::string_view w) {
    static constexpr std::string_view words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                                 "ten", "eleven", "twelve"};
    for (std::size_t i = 0; i < std::size(words); ++i)
        if (words[i] == w) return static_cast<double>(i + 1);
    return std::nullopt;
}

struct TieReader {
    const ReadState& s;
    Tokens t;
    const InputSpec& in;
    const WordSet& own;
    const WordSet& inputs;   // the words of the capability's inputs' meanings
    const WordSet& results;  // the words of its name and its outputs' meanings
    std::vector<std::size_t>* found = nullptr;  // every word not held, nearest the number first
    // One past the last token a message quotes: the end of a remark, the name after the value.
    mutable std::size_t quote_end = 0;
    // The number is the label of a thing or a record ("Spectrum 311"), not a value said otherwise.
    mutable bool label = false;
    // The word that names another day or person than the one asked ("on Monday", "my friend uses
    // ..."): the number is that day's or that person's, `other_of` says which.
    mutable std::size_t other_at = SIZE_MAX;
    mutable std::optional<std::pair<std::size_t, std::size_t>> asking_bounds{};
    mutable std::string other_of{};

    bool word(std::size_t k) const { return k < t.size() && t[k].kind == token_word; }
    std::string norm(std::string_view lower) const { return normalize_word(without_apostrophes(lower)); }

    std::size_t value_start(std::size_t k) const {
        if (k > 0 && t[k - 1].kind == token_symbol && (t[k - 1].text == "-" || t[k - 1].text == "+") && !t[k].spaced)
            return k - 1;
        if (k > 0 && word(k - 1) && sign_word(t[k - 1].lower)) return k - 1;
        return k;
    }
    std::size_t value_end(std::size_t k) const {
        std::size_t e = k + 1;
        if (s.units.after[k]) e += s.units.after[k]->tokens_used;
        else if (e < t.size() && t[e].text == "%") ++e;
        else if (word(e) && listed(t[e].lower, {"mag", "mags", "magnitude", "magnitudes", "dex", "percent", "h", "hr",
                                                 "hrs", "hours", "hour"}))
            ++e;
        else if (word(e))
            if (auto words = unit_in_words(t, e)) e += words->first;
        // A direction after an angle ("33.9 deg S", "118.3 deg west").
        if (e < t.size() && direction_word(t[e], true)) ++e;
        return e;
    }

    // What one word (or one piece of a hyphenated word) is.
    Tie piece_class(std::string_view lower, std::string_view text, bool opens) const {
        const std::string n = norm(lower);
        if (own.contains(n) || own.contains(lower) || own.contains(spelled_out(n))) return Tie::name;
        // ("parallaxes", "axes", "radii": plurals the normaliser keeps.)
        if (lower.ends_with("es") && own.contains(lower.substr(0, lower.size() - 2))) return Tie::name;
        if ((lower == "axes" && own.contains("axis")) || (lower == "radii" && own.contains("radius"))) return Tie::name;
        // (A blueshift is a redshift below zero, a Doppler shift the redshift itself.)
        if ((n == "blueshift" || n == "shift") && own.contains("redshift")) return Tie::name;
        if (inputs.contains(n)) return Tie::name;
        // (The words of what the question asks for: "GMST at JD ...", "the diffraction limit of a
        // 2.4 m telescope".)
        if (results.contains(n)) return Tie::other;
        if (bound_word(lower) || rejecting_verb(lower) || other_case_word(lower)) return Tie::unheld;
        // ("went up 6 nT", "is down 3 K on yesterday": a change.)
        if (lower == "up" || lower == "down") return Tie::unheld;
        // ("suppose instead Om = 0.35": the case the question turns to; "instead of 5" rejects 5.)
        if (lower == "instead") return Tie::held;
        if (listed(lower, link_words) || listed(lower, neutral_words) || stating_word(lower)) return Tie::held;
        if (thing_word(n) || !thing_class(n).empty() || species_word(n) || case_word(n) || owner_noun(lower) ||
            owner_noun(n) || instrument_name(lower))
            return Tie::owner;
        // A possessive ("the star's", "Vega's").
        if (lower.ends_with("'s") || lower.ends_with("s'") || lower.ends_with("\u2019s")) return Tie::owner;
        // A name written with a capital where no sentence opens ("Tokyo", "Barnard").
        if (!opens && text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z') return Tie::owner;
        // A label ("star B", "planet c") or a name in capitals ("RR Lyrae", "SN Ia", "LMC").
        if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) return Tie::owner;
        if (text.size() >= 2 && std::ranges::all_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }) &&
            std::ranges::count_if(text, [](char c) { return c >= 'A' && c <= 'Z'; }) >= 2)
            return Tie::owner;
        if (quantity_noun(s.model, n) || other_quantity_word(n) || s.index.input_symbols.contains(lower) ||
            conventional_name(text, false) ||
            conventional_name(text, true))
            return Tie::other;
        if (parse_unit(text).has_value() || unit_in_words_text(lower)) return Tie::held;
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
            std::string capital(text);
            capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            if (parse_unit(capital).has_value()) return Tie::held;
        }
        if (is_stop_word(lower) || is_stop_word(n)) return Tie::held;
        return Tie::unheld;
    }

    static bool unit_in_words_text(std::string_view lower) {
        return listed(lower, {"mag", "mags", "magnitudes", "ppm", "percent", "dex", "arcsec", "arcmin", "mas",
                              "degrees", "degree", "deg", "au", "pc", "kpc", "mpc", "gpc", "ly", "km", "nm", "um",
                              "mm", "cm", "hz", "khz", "mhz", "ghz", "gauss", "tesla", "kelvin", "watts", "watt",
                              "hours", "hour", "days", "day", "years", "year", "seconds", "minutes", "cubic",
                              "square", "per", "squared", "cubed"});
    }

    bool opens_sentence(std::size_t k) const {
        return k == 0 || (t[k - 1].kind == token_symbol && listed(t[k - 1].text, {".", "?", "!", ":", ";", "\n"})) ||
               (t[k - 1].kind == token_word && listed(t[k - 1].lower, {"q", "a"}) && k >= 2 && symbol_at(t, k - 2, ":"));
    }

    // A word that names a thing or a place, whatever class the capability's texts give it.
    bool thing_at(std::size_t k) const {
        if (!word(k)) return false;
        const std::string n = norm(t[k].lower);
        return thing_word(n) || species_word(n) || thing_noun(t[k].lower) || thing_noun(n) || instrument_name(t[k].lower) ||
               t[k].lower.ends_with("'s");
    }

    // The class of the token at k.
    Tie word_class(std::size_t k) const {
        const QuestionToken& x = t[k];
        // (A date or time stamp, "[2026-03-04 21:15:30] zenith angle 35 deg", ends the words of a tie as a
        // number does.)
        if (x.kind == token_number || x.kind == token_list || x.stamp || s.units.inside[k] || s.unit_words[k]) return Tie::stop;
        if (x.kind == token_symbol) {
            if (listed(x.text, {"=", ":", "~", "\u2248", "\u2243", "\u2245", "'", "\u2019", "\"", "_", "*", "$", "#",
                                "@", "&", "|", "\u2032", "\u2033"}))
                return Tie::held;
            // ("R first 40 Rsun, revised -> R = 44 Rsun": an arrow.)
            if (x.text == ">" && k > 0 && !x.spaced && (symbol_at(t, k - 1, "-") || symbol_at(t, k - 1, "="))) return Tie::held;
            if (bound_word(x.text)) return Tie::unheld;
            return Tie::stop;
        }
        const std::string& lower = x.lower;
        // ("declination south 20 deg", "a positive declination of 20 deg": its sign.)
        if (sign_word(lower) != 0 || direction_word(x, false) != 0) return Tie::held;
        if (const InputSpec* spelled = input_spelled(s.procedure, x.text)) return spelled == &in ? Tie::name : Tie::other;
        if (engine_detail::lower_text(in.symbol) == lower) return Tie::name;
        for (const InputSpec& other : s.procedure.inputs)
            if (engine_detail::lower_text(other.symbol) == lower) return Tie::other;
        std::string upper = x.text;
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        for (const OutputSpec& o : s.procedure.outputs)
            if (engine_detail::lower_text(o.symbol) == lower || initials_of(o, upper)) return Tie::other;
        if (output_spelled(s.procedure, x.text)) return Tie::other;
        // A symbol of the field's own ("ϖ", "T_e", "M_V"): a name the reading judges.
        if (lower.find('_') != std::string::npos || greek_letter(lower) ||
            (x.text.size() <= 3 && std::ranges::any_of(x.text, [](char c) { return c >= '0' && c <= '9'; })))
            return Tie::other;
        const bool opens = opens_sentence(k);
        // ("H-beta's rest wavelength": the line a wavelength is of.)
        if (line_word(lower.ends_with("'s") ? std::string_view(lower).substr(0, lower.size() - 2) : std::string_view(lower)))
            return Tie::held;
        Tie whole = piece_class(lower, x.text, opens);
        if (whole != Tie::unheld || lower.find('-') == std::string::npos) return whole;
        // "A-type", "sun-like", "dark-adapted": each piece for itself.
        Tie worst = Tie::held;
        for (std::string_view piece : split_at(lower, '-')) {
            if (piece.empty()) continue;
            const Tie c = piece_class(piece, piece, false);
            if (c == Tie::unheld) return Tie::unheld;
            if (c != Tie::held) worst = c;
        }
        return worst;
    }

    static bool greek_letter(std::string_view w) {
        if (w.starts_with("var")) w.remove_prefix(3);
        return listed(w, {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda",
                          "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi", "chi", "psi",
                          "omega"});
    }

    bool boundary(std::size_t k) const {
        const QuestionToken& x = t[k];
        if (x.kind == token_word)
            return listed(x.lower, {"but", "and", "or", "where", "when", "which", "that", "if", "because", "while",
                                    "whereas", "although", "though", "unless", "so", "then", "since", "after",
                                    "before", "until"});
        if (x.kind != token_symbol) return false;
        if (listed(x.text, {".", ";", "?", "!", ",", "(", ")", "[", "]", "{", "}", "\u2014", "\u2013", "\n"})) return true;
        // A dash between blanks sets a clause apart.
        return x.text == "-" && x.spaced && k + 1 < t.size() && t[k + 1].spaced;
    }

    // A word that reads as a verb: a form in -ed or -ing, or one the reader knows as one.
    bool verb_like(std::size_t k) const {
        const std::string& w = t[k].lower;
        return (w.size() > 4 && (w.ends_with("ed") || w.ends_with("ing"))) || bound_word(w) || rejecting_verb(w) ||
               other_case_word(w) || change_verb_word(t[k]);
    }

    // An adjective of the thing named right after it ("black hole", "upper troposphere", "hot
    // jupiter"), which says which thing, not what the value is.
    bool thing_adjective(std::size_t k) const {
        // (Before the noun of a thing, over other words that say which: "a supermassive black hole";
        // not before a noun that is a part of a quantity's name, "snorvy detector width".)
        if (!word(k) || !adjective_of_thing(k)) return false;
        std::size_t n = k + 1;
        while (word(n) && listed(t[n].lower, owner_adjectives)) ++n;
        if (!thing_at(n)) return false;
        return !(word_class(n) == Tie::name && word(n + 1) && word_class(n + 1) == Tie::name);
    }
    // A word that may say which thing ("hot", "unresolved", "heating"), not one that says what the
    // value is ("upper limit", "nominal", "retracted", "rose").
    bool adjective_of_thing(std::size_t k) const {
        const std::string& w = t[k].lower;
        if (listed(w, {"upper", "lower", "inner", "outer"})) return true;
        if (bound_word(w) || rejecting_verb(w) || other_case_word(w)) return false;
        const std::optional<NumberRole> role = word_role(t[k]);
        return !role || (role == NumberRole::change && w.ends_with("ing"));
    }

    // The family of a bound said as the extreme of a thing ("peaked", "maximum"), where the
    // question asks at that extreme itself ("... at that peak?"): then it is the case asked.
    static std::string_view extreme(std::string_view w) {
        if (w.starts_with("peak") || w.starts_with("max")) return "max";
        if (w.starts_with("min") || w.starts_with("bottom")) return "min";
        return {};
    }
    bool asked_extreme(std::size_t k) const {
        const std::string_view family = extreme(t[k].lower);
        if (family.empty()) return false;
        for (std::size_t a = s.asking.first; a < s.asking.second && a < t.size(); ++a)
            if (a != k && word(a) && extreme(t[a].lower) == family) return true;
        return false;
    }

    // A noun a place is named by ("at the launcher", "in the sheath"): where, not what.
    bool place_noun(std::size_t k) const {
        const auto place_preposition = [&](std::size_t p) {
            return word(p) && listed(t[p].lower, {"at", "in", "on", "near", "inside", "within", "around", "behind",
                                                   "beyond", "above", "below", "across", "along", "through"});
        };
        // (Not a word right before a number: "behind a frobic 0.3 mag of extinction".)
        if (!adjective_of_thing(k) || verb_like(k) || (k + 1 < t.size() && t[k + 1].kind == token_number)) return false;
        std::size_t p = k;
        // ("at closest approach", "in the quiet corona": a word that says which before it.)
        if (p >= 1 && word(p - 1) && (listed(t[p - 1].lower, neutral_words) || comparative_word(t[p - 1]) ||
                                      t[p - 1].lower.ends_with("est") || owner_noun(t[p - 1].lower)))
            --p;
        return (p >= 1 && place_preposition(p - 1)) || (p >= 2 && determiner(t[p - 1].lower) && place_preposition(p - 2));
    }

    // The words of a remark in square brackets, which the tokens hold as one: any not held.
    bool remark_says(std::string_view text) const {
        // (A list of numbers is none: "[0.3, 0.5]".)
        if (text.size() < 2) return false;
        text = text.substr(1, text.size() - 2);
        for (const QuestionToken& w : tokenize_question(text))
            if (w.kind == token_word && piece_class(w.lower, w.text, false) == Tie::unheld) return true;
        return false;
    }

    bool asked_word(std::string_view w) const {
        for (std::size_t a = s.asking.first; a < s.asking.second && a < t.size(); ++a)
            if (word(a) && t[a].lower == w) return true;
        return false;
    }

    // An abbreviation in capitals that qualifies a quantity's name or its value ("Parallax (UL)", "B
    // (TARGET)", "Parallax UL:"): held only where it names the source a value is of ("(HST)",
    // "(DR3)"), never as what kind of value it is.
    bool capital_qualifier(std::size_t k) const {
        if (!word(k)) return false;
        const std::string& x = t[k].text;
        if (x.size() < 2 || x.size() > 8 || !std::ranges::all_of(x, [](char c) { return c >= 'A' && c <= 'Z'; })) return false;
        if (instrument_name(t[k].lower) || word_class(k) != Tie::owner) return false;
        // (Read in small letters, a word that says the value is the one measured, "(BEST FIT)", is
        // held; one that names another case or no word at all, "(TARGET)", "(UL)", "(NOM)", is not.)
        const std::string& w = t[k].lower;
        if (listed(w, {"target", "targets", "goal", "tgt", "req", "spec", "model", "sim", "exp", "pred", "nom"}) ||
            bound_word(w) || rejecting_verb(w) || other_case_word(w))
            return true;
        return piece_class(w, w, false) == Tie::unheld;
    }

    // The words of a remark said of the value ("(upper limit)", "[withdrawn]", "# no wait, ..."),
    // tokens [from, to): each must be held, a thing or a name ("(Gaia DR3)", "(measured)").
    void remark(std::size_t from, std::size_t to) const {
        for (std::size_t w = from; w < to; ++w)
            // (Capitals in brackets between a name and its "=" or ":" say what kind of value it is.)
            if (word(w) && ((capital_qualifier(w) && to + 1 < t.size() && listed(t[to + 1].text, {"=", ":"})) ||
                            (word_class(w) == Tie::unheld && !thing_adjective(w) && !place_noun(w))) &&
                !std::ranges::any_of(t[w].text, [](char ch) { return ch >= '0' && ch <= '9'; })) {
                fault(w);
                quote_end = std::max(quote_end, to < t.size() && t[to].kind == token_symbol ? to + 1 : to);
            }
    }

    // "sank to a zenith angle of 65 deg", "moved up to lat 48 N": a change to the value it states.
    bool changes_to(std::size_t to) const {
        if (!word(to) || t[to].lower != "to" || to == 0 || !word(to - 1)) return false;
        const std::size_t v = to - 1;
        return listed(t[v].lower, {"up", "down"}) || change_verb_word(t[v]) || word_role(t[v]) == NumberRole::change;
    }

    void fault(std::size_t k) const {
        if (asked_extreme(k)) return;
        if (found && std::ranges::find(*found, k) == found->end()) found->push_back(k);
    }

    // ---- the clause around the tie, its frame and the sentences after it ----------------------

    // A word that makes the clause it stands in negated, unreal or of an earlier case than the one
    // asked ("nobody believes", "far from", "if only ... were", "would have been", "used to be",
    // "had been", "the former parallax"): no value said in that clause is a value of the asked case.
    std::string_view frame_word(std::size_t j) const {
        if (!word(j)) return {};
        const std::string& w = t[j].lower;
        const auto next = [&](std::size_t d) -> std::string_view {
            return word(j + d) ? std::string_view(t[j + d].lower) : std::string_view();
        };
        const std::string_view before = j > 0 && word(j - 1) ? std::string_view(t[j - 1].lower) : std::string_view();
        // Negation, in any of its words.
        if (listed(w, {"not", "never", "nobody", "noone", "none", "neither", "nor", "hardly", "scarcely", "nowhere",
                       "isn't", "wasn't", "aren't", "weren't", "doesn't", "didn't", "don't", "isnt", "wasnt", "arent",
                       "werent", "doesnt", "didnt", "dont", "cannot", "can't", "cant", "won't", "wont", "n't",
                       "disbelieve", "disbelieves", "deny", "denies", "denied", "untrue", "false"}))
            return "negated";
        if (w == "no" && listed(next(1), {"one", "longer", "way"})) return next(1) == "longer" ? "earlier" : "negated";
        if ((w == "far" && next(1) == "from") || (w == "anything" && next(1) == "but") ||
            (w == "nowhere" && next(1) == "near"))
            return "negated";
        // An unreal case: a wish, a counterfactual, a case imagined.
        if (listed(w, {"wish", "wished", "wishes", "wishing", "dreamed", "dreamt"}))
            return "unreal";
        if (w == "only" && before == "if") return "unreal";
        if (supposed_aside(t, j)) return "supposed";
        if (listed(w, {"would", "could", "might", "should", "must"}) && next(1) == "have") return "unreal";
        // ("Had it been at 32 Mpc", "had the parallax been 5 mas": an inverted condition.)
        if (w == "had" && listed(next(1), {"it", "they", "the", "its", "our"}) && (opens_sentence(j) || before == "if"))
            return "unreal";
        if (w == "were" && listed(next(1), {"it", "they"})) return "unreal";
        // Another case of the same thing: "the textbook example", "the default value" (not "for
        // example", nor a heading "Example 3:").
        // (A textbook the figure is from is a source, "from the textbook", "in my textbook".)
        if ((w == "textbook" && !question_source_at(t, j)) || listed(w, {"default", "defaults", "fiducial", "best-case", "worst-case"}) ||
            (listed(w, {"example", "examples"}) && before != "for" && !(j + 1 < t.size() && (t[j + 1].text == ":" ||
                                                                                         t[j + 1].kind == token_number))))
            return "case";
        // ("The 10 mm eyepiece is only on order": one to come.)
        if (w == "order" && before == "on") return "case";
        // An earlier case.
        if ((w == "used" && next(1) == "to" && listed(next(2), {"be", "have", "read", "show", "give", "measure"})) ||
            (w == "had" && next(1) == "been") || w == "once")
            return "earlier";
        // ("I wrote 20 nT before", "we said 5 mas earlier": the asker's own earlier figure.)
        if (listed(w, {"wrote", "typed", "said", "gave", "posted", "put", "quoted"}) && listed(before, {"i", "we", "i've", "ive", "you"}))
            for (std::size_t d = 1; d <= 6 && j + d < t.size() && !(t[j + d].kind == token_symbol && listed(t[j + d].text, {".", ";", "?", "!"})); ++d)
                if (word(j + d) && listed(t[j + d].lower, {"before", "earlier", "previously", "originally", "above", "first"}))
                    return "earlier";
        if (listed(w, {"formerly", "previously", "originally", "erstwhile", "outdated", "superseded", "obsolete",
                       "bygone", "earlier"}))
            return w == "earlier" && listed(next(1), {"today", "tonight", "this"}) ? "" : "earlier";
        // ("the former parallax", "the previous estimate", "the old value": a qualifier of the name
        // or of the value.)
        if (listed(w, {"former", "previous", "prior", "original", "old", "older", "last", "initial"})) {
            for (std::size_t d = 1; d <= 3 && word(j + d); ++d) {
                const Tie c = word_class(j + d);
                if (c == Tie::name || listed(t[j + d].lower, {"value", "values", "estimate", "estimates", "figure",
                                                              "number", "measurement", "measurements", "reading",
                                                              "result", "determination", "fit", "solution"}))
                    return listed(w, {"last", "initial"}) && c == Tie::name ? "" : "earlier";
                if (c != Tie::held && c != Tie::owner) break;
            }
        }
        return {};
    }

    // The first token of the clause that holds the tie, walking back from `from`: past a stop, a
    // clause's own conjunction or another value's number. (A heading before a colon, "Hard cap:
    // zenith angle 70 deg", is the clause's too.)
    std::size_t clause_start(std::size_t from) const {
        std::size_t j = from;
        bool colon = false;
        while (j > 0 && j + 40 > from) {
            const QuestionToken& x = t[j - 1];
            if (x.kind == token_symbol && listed(x.text, {".", ";", "?", "!", "\n", "(", ")", "[", "]", "|", "\u2014"})) break;
            if (x.kind == token_symbol && x.text == ",") break;
            if (x.kind == token_symbol && x.text == ":") {
                if (colon) break;
                colon = true;
            }
            // (A label goes on: "declination of object 1".)
            const bool label = x.kind == token_number && x.text.size() <= 2 && j > 1 && thing_at(j - 2) && !s.units.after[j - 1];
            if ((x.kind == token_number || x.kind == token_list) && !label && !(colon && j > 1 && word(j - 2))) break;
            if (x.kind == token_word && listed(x.lower, {"but", "and", "while", "whereas", "although", "though",
                                                         "because", "so", "then", "yet"}) &&
                !(x.lower == "but" && j > 1 && word(j - 2) && listed(t[j - 2].lower, {"anything", "all", "nothing"})))
                break;
            --j;
        }
        return j;
    }

    bool in_asking(std::size_t k) const { return k >= s.asking.first && k < s.asking.second; }
    // The whole sentence that asks, the words before its asking word included.
    bool in_asking_sentence(std::size_t k) const {
        const auto [first, end] = asking_sentence_bounds();
        return in_asking(k) || (k >= first && k < end);
    }
    std::pair<std::size_t, std::size_t> asking_sentence_bounds() const {
        if (!asking_bounds) asking_bounds = sentence_of(std::min(s.asking.first, t.size() - 1));
        return *asking_bounds;
    }

    // "40 nT above the background", "below its usual level": a difference from another value, not
    // "above the surface", "below the horizon", which say where.
    bool difference_after(std::size_t x) const {
        if (!word(x) || !listed(t[x].lower, {"above", "below", "beneath"})) return false;
        std::size_t n = x + 1;
        while (word(n) && (determiner(t[n].lower) || listed(t[n].lower, owner_adjectives)) && !thing_noun(t[n].lower)) ++n;
        return !(word(n) && (thing_noun(t[n].lower) || thing_word(norm(t[n].lower)) || t[n].text[0] < 'a' ||
                             listed(t[n].lower, {"horizontal", "vertical", "zenith", "meridian", "ecliptic", "plane",
                                                 "sea", "ground", "cloud", "clouds", "photosphere"})));
    }

    // A word after the number that says where, when, by what or of which thing the value is ("in
    // the lobe", "near the pole", "today", "as measured", "from the spectrum", "or so").
    bool held_after(std::size_t x) const {
        if (!word(x)) return true;
        const std::string& w = t[x].lower;
        if (!frame_word(x).empty()) return false;
        if (listed(w, {"above", "below", "beneath"})) return !difference_after(x);
        if (listed(w, {"plus", "outside", "excess", "short", "tops", "max", "min"})) return false;
        // ("twelve solar masses no wait hang on I have to check the mass again": taken back.)
        if ((w == "wait" && x > 0 && word(x - 1) && listed(t[x - 1].lower, {"no", "oh"})) ||
            (listed(w, {"hang", "hold"}) && word(x + 1) && t[x + 1].lower == "on"))
            return false;
        // ("40 nT higher", "5 mas more than that"; not "at lower culmination".)
        if (listed(w, {"more", "less", "higher", "lower", "greater", "fewer", "larger", "smaller", "bigger"}))
            return word(x + 1) && t[x + 1].lower != "than";
        // Where and when: "near the probe", "along the line of sight", "over the whole sky"; how:
        // "moving horizontally", "crossing centrally".
        if (listed(w, {"near", "inside", "around", "behind", "across", "along", "toward", "towards", "through",
                       "throughout", "beside", "over", "under", "beyond", "past", "off", "onto", "upon", "amid",
                       "during", "after", "since", "until", "till", "ago", "later", "earlier", "away", "apart"}))
            return true;
        if (w.size() > 4 && w.ends_with("ly") && !bound_word(w) && !rejecting_verb(w) && !other_case_word(w) &&
            !listed(w, {"supposedly", "allegedly", "hypothetically", "theoretically", "ideally", "maximally",
                        "minimally", "reportedly", "purportedly", "ostensibly", "provisionally", "tentatively"}))
            return true;
        // ("12000 km, or so they said before the correction": a value of the time before, where the
        // question does not ask of that time.)
        // ("-2.5 h as before" says it is unchanged.)
        if (listed(w, {"before", "previously", "formerly", "beforehand"}))
            return asked_word(w) || (x > 0 && word(x - 1) && t[x - 1].lower == "as") || word_class(x) == Tie::name;
        // ("JD 2460676.5 falls in which year?": a verb of where it lies.)
        if (change_verb_word(t[x]) && word(x + 1) && listed(t[x + 1].lower, {"in", "on", "into", "within", "at"}))
            return true;
        // A comparative said of the value ("stronger than before", "glenter than that").
        if (word(x + 1) && t[x + 1].lower == "than") return false;
        if (listed(w, {"today", "tonight", "now", "currently", "presently", "recently", "lately", "nowadays",
                       "meanwhile", "overall", "thereabouts", "apiece", "each", "respectively", "exactly", "flat",
                       "afterwards", "afterward", "then", "there", "here", "normal", "px", "pix", "pixels", "light",
                       "fills", "fill", "filled", "filling", "assigned", "improve", "improves", "improved", "contracted",
                       "heated", "cooled", "settles", "settled", "week", "weekend", "month", "morning", "evening",
                       "afternoon", "season", "flown", "launched", "installed", "delivered", "operated", "confirmed",
                       "tracked"}))
            return true;
        // ("z = 2.1 photo-z", "spec-z": a kind of the quantity by its own name.)
        if (const std::size_t dash = w.rfind('-'); dash != std::string::npos && own.contains(norm(w.substr(dash + 1))))
            return true;
        const Tie c = word_class(x);
        // ("A galaxy at z = 0.5 lenses a quasar": a verb between two things says nothing of the value;
        // "was brundled by" is said of it.)
        if (c == Tie::unheld && x > 0 && !(word(x - 1) && listed(t[x - 1].lower, {"is", "was", "are", "were", "be", "been"})) &&
            word(x + 1) && determiner(t[x + 1].lower) && thing_at(x + 2))
            return true;
        if (c == Tie::unheld) return thing_adjective(x) || place_noun(x);
        return true;
    }

    // The words after the value to its clause's end (its relative clause and "or so" included):
    // each must say where, when, by what or of which thing it is. `from` is the first token after
    // what the tie has read; in the sentence that asks, only the words of another role count.
    void clause_after(std::size_t from, std::size_t k) const {
        if (t[k].text.ends_with('.')) return;
        const bool asking = in_asking(k);
        bool in_phrase = false;
        for (std::size_t x = from; x < t.size() && x < from + 24; ++x) {
            const QuestionToken& y = t[x];
            if (y.kind == token_number || y.kind == token_list) break;
            if (y.kind == token_symbol) {
                if (y.text == "," && word(x + 1) && listed(t[x + 1].lower, {"which", "that"})) continue;
                if (y.text == "," && word(x + 1) && t[x + 1].lower == "or" && word(x + 2) && t[x + 2].lower == "so") continue;
                // ("The aperture is 0.2 m, tops.", "5 mas, at most.": a word or two after a comma that
                // end the sentence are said of the value.)
                if (y.text == "," && closing_words(x + 1)) continue;
                // ("0.05 au was the discovery paper's, superseded by the refit": a participle with no
                // subject of its own is said of the value.)
                if (y.text == "," && word(x + 1) && verb_like(x + 1) && !change_verb_word(t[x + 1])) continue;
                // ("B = 5 T, since replaced, and ...": so too after a word of when.)
                if (y.text == "," && word(x + 1) && listed(t[x + 1].lower, {"since", "later", "subsequently", "now"}) &&
                    word(x + 2) && verb_like(x + 2) && !change_verb_word(t[x + 2]))
                    continue;
                // ("40 nT-wix": a word glued to the unit.)
                if (y.text == "-" && !y.spaced && word(x + 1) && !t[x + 1].spaced) continue;
                if (listed(y.text, {"'", "\u2019", "\"", "*", "_", "~"})) continue;
                // ("70 KM/S/MPC at the outside": a unit's pieces the units do not read, glued together.)
                if (listed(y.text, {"/", "^"}) && !y.spaced && x + 1 < t.size() && !t[x + 1].spaced) continue;
                if (bound_word(y.text)) fault(x);
                break;
            }
            if (s.units.inside[x] || s.unit_words[x]) continue;
            // (A time said after the value is of it: "12000 km, or so they said before the correction".)
            if (boundary(x) && !listed(y.lower, {"which", "that", "before", "after", "since", "until"}) &&
                !(y.lower == "or" && word(x + 1) && t[x + 1].lower == "so") && !(y.lower == "so" && t[x - 1].lower == "or"))
                break;
            // (A comparison with another thing, "203 mm telescope vs the eye", and a clause with a
            // subject of its own, "6.3, not 3.6 as I typed", go on about something else; but "or
            // so they claimed" is said of this value.)
            const bool or_so = x >= 2 && t[x - 2].lower == "or" && t[x - 1].lower == "so";
            if (listed(y.lower, {"vs", "versus", "against", "compared", "unlike"}) ||
                (!or_so && listed(y.lower, {"i", "we", "you", "they", "he", "she"})))
                break;
            if (y.lower == "as" && word(x + 1) && listed(t[x + 1].lower, {"it", "i", "we", "you", "they", "he", "she"})) break;
            // A phrase of where, when, by what or of which thing ("from the P-L relation", "over the
            // window", "for my target"): its words say which, but for a word of another role.
            if (listed(y.lower, {"from", "by", "via", "using", "with", "in", "on", "for", "at", "of", "per", "near",
                                 "over", "under", "inside", "around", "behind", "across", "along", "toward", "towards",
                                 "through", "throughout", "during", "after", "into", "onto", "according"}))
                in_phrase = true;
            if (asking && !in_phrase && x == from && closes_after(x, k) && !held_after(x)) {
                // (In the sentence that asks, a word that ends the value's phrase is still said of
                // it: "n = 1e22 m^-3 quorled", "m1 = 2.1 quorled, m2 = 6".)
                fault(x);
            } else if (in_phrase || asking) {
                // (In the sentence that asks, a word of needing asks: "around M = ... require?")
                if (role_after(x) && !(asking && listed(y.lower, {"require", "requires", "required", "need", "needs",
                                                                   "needed", "expect", "expects"})))
                    fault(x);
            } else if (!held_after(x)) {
                fault(x);
            }
        }
    }

    // The word at x ends the phrase of the value at k: a stop, a comma or "and" follows, and no
    // "does" or "will" before the value makes it the verb the question asks with ("In which year
    // does JD 2500000 fall?").
    bool closes_after(std::size_t x, std::size_t k) const {
        const bool ends = x + 1 >= t.size() || (t[x + 1].kind == token_symbol && listed(t[x + 1].text, {".", ",", "?", "!", ";"})) ||
                          (word(x + 1) && t[x + 1].lower == "and");
        if (!ends) return false;
        for (std::size_t j = std::min(clause_start(value_start(k)), s.asking.first); j < k; ++j)
            if (word(j) && listed(t[j].lower, {"do", "does", "did", "will", "would", "can", "could", "should", "shall"}))
                return false;
        return true;
    }

    // One or two words from `x` to the end of the sentence that name no quantity ("0.2 m, tops.", "5
    // mas, at most."): said of the value before them, not a clause of their own ("density unknown").
    bool closing_words(std::size_t x) const {
        const auto names_none = [&](std::size_t j) {
            const Tie c = word_class(j);
            return c != Tie::name && c != Tie::other;
        };
        const auto ends = [&](std::size_t j) { return j >= t.size() || (t[j].kind == token_symbol && listed(t[j].text, {".", "!", ";"})); };
        if (!word(x) || !names_none(x)) return false;
        return ends(x + 1) || (word(x + 1) && names_none(x + 1) && ends(x + 2));
    }

    // A word after the value that says it is a bound, a value taken back, of another case or of a
    // negated, unreal or earlier frame, wherever it stands ("at lower culmination" names a place).
    bool role_after(std::size_t x) const {
        const std::string& w = t[x].lower;
        if (!frame_word(x).empty() && !listed(w, {"after", "earlier", "later"})) return true;
        if (listed(w, {"upper", "lower", "inner", "outer"}) && word(x + 1)) return false;
        if (listed(w, {"excess", "outside"}) || difference_after(x)) return true;
        // ("twelve solar masses no wait hang on I have to check the mass again": taken back.)
        if ((w == "wait" && x > 0 && word(x - 1) && listed(t[x - 1].lower, {"no", "oh"})) ||
            (listed(w, {"hang", "hold"}) && word(x + 1) && t[x + 1].lower == "on"))
            return true;
        // ("12000 km or so they said before the correction": a value of the time before, where the
        // question asks of no such time.)
        // (Not a word of the quantity's own name: "a 1.6 km/s speed before the burn".)
        if (listed(w, {"before", "previously", "formerly", "beforehand"}) && !(x > 0 && word(x - 1) && t[x - 1].lower == "as") &&
            word_class(x) != Tie::name) {
            for (std::size_t a = s.asking.first; a < s.asking.second && a < t.size(); ++a)
                if (a != x && word(a) && t[a].lower == w) return false;
            return true;
        }
        return word_class(x) == Tie::unheld && (bound_word(w) || rejecting_verb(w) || other_case_word(w));
    }

    // The clause before the tie, from its start to the first token the tie read: every word held
    // (but in the sentence that asks, whose words name what it asks), and no word of a negated,
    // unreal or earlier frame anywhere in it, the tie included.
    void clause_before(std::size_t stopped, std::size_t b, std::size_t k) const {
        const std::size_t start = clause_start(b);
        // (The sentence that asks supposes its own case: "had it been at 32 Mpc, what would ...".)
        const bool asking = in_asking_sentence(k);
        // The part of the clause that governs the value's own: a heading before a colon ("Hard cap:
        // zenith angle 70 deg") and a clause that takes it as "that ..." ("nobody snibs that the
        // parallax is 5 mas"): each of its words must be held. Elsewhere a verb before the value's
        // phrase names a thing it is of ("lenses a bulge source at 8 kpc"), which the tie has read.
        std::size_t governs = start;
        bool heading = false, heading_thing = false;
        for (std::size_t j = start; j < stopped && j < b; ++j) {
            const bool colon = symbol_at(t, j, ":");
            if (colon || (word(j) && listed(t[j].lower, {"that", "whether"}) && j + 1 < b && word(j + 1) &&
                          (determiner(t[j + 1].lower) || word_class(j + 1) == Tie::name))) {
                governs = j + 1;
                heading = colon;
            }
        }
        for (std::size_t j = start; heading && j < governs; ++j)
            if (word(j) && (thing_at(j) || word_class(j) == Tie::other || word_class(j) == Tie::owner)) heading_thing = true;
        for (std::size_t j = start; j < b; ++j) {
            if (!word(j)) {
                // ("Aperture ⪆ 200 mm": a relation sign this reader does not read.)
                if (j + 1 == b && t[j].kind == token_symbol && sign_not_read(t[j].text)) fault(j);
                // ("⟨n⟩ = 1e12 m^-3", "M′ = 3 Msun", "M' = 3 Msun": a decoration of the symbol makes
                // it an average or another thing's.)
                // (Not a mark of minutes or seconds after a number: "+40°30'36″ is seen from latitude 52°".)
                if (t[j].kind == token_symbol &&
                    (listed(t[j].text, {"\u27e8", "\u27e9"}) ||
                     (listed(t[j].text, {"\u2032", "\u2033"}) && !(j > 0 && t[j - 1].kind == token_number && !t[j].spaced)) ||
                     (t[j].text == "'" && !t[j].spaced && j > 0 && word(j - 1) && count_chars(t[j - 1].text) <= 3 &&
                      (symbol_at(t, j + 1, "=") || symbol_at(t, j + 1, ":")))))
                    fault(j);
                continue;
            }
            // ("weaker than Jupiter's 4e-4 T", "about as strong as Jupiter's": the value of the thing
            // compared with.)
            if (!asking && (t[j].lower == "than" || (t[j].lower == "as" && j >= 2 && word(j - 2) && t[j - 2].lower == "as"))) {
                fault(j);
                if (word(j - 1)) fault(j - 1);
                continue;
            }
            // (A negation holds in the sentence that asks too: "whose magnitude is anything but -7.5".)
            if (const std::string_view frame = frame_word(j); !frame.empty() && (!asking || frame == "negated")) {
                fault(j);
                continue;
            }
            // ("desing value for the orbit radius was 6800 km", "the nominel figure": a word that says
            // what kind of value it is.)
            if (!asking && word(j + 1) && j + 1 < b &&
                listed(t[j + 1].lower, {"value", "values", "figure", "estimate", "number", "measurement", "reading", "result"}) &&
                word_class(j) == Tie::unheld && !thing_adjective(j) && !place_noun(j)) {
                fault(j);
                continue;
            }
            if (j >= governs || s.units.inside[j] || s.unit_words[j]) continue;
            if (word_class(j) != Tie::unheld || thing_adjective(j) || place_noun(j) || thing_at(j + 1)) continue;
            // ("My textbook states that ...": where the question's own data come from.)
            if (question_source_at(t, j)) continue;
            if (heading) {
                // A heading names the topic in words of its own; its words of a bound, of a value
                // taken back or (with no thing named, where it asks nothing) of another case say what
                // the value is.
                const std::string& w = t[j].lower;
                const bool last = symbol_at(t, j + 1, ":") || (word(j + 1) && bound_word(t[j + 1].lower));
                if ((bound_word(w) && last) || rejecting_verb(w) || (other_case_word(w) && !heading_thing && !asking)) fault(j);
            } else if (!asking) {
                fault(j);
            }
        }
    }

    // A sign between a name and its value that this reader does not read as "is" ("⪆", "∝", "→").
    static bool sign_not_read(std::string_view s) {
        return !s.empty() && static_cast<unsigned char>(s[0]) >= 0x80 &&
               !listed(s, {"\u2248", "\u2243", "\u2245", "\u2019", "\u2032", "\u2033", "\u2014", "\u2013", "\u00b1",
                           "\u00b0", "\u00d7", "\u2212", "\u00b5", "\u03bc"});
    }

    // Where each token's sentence starts and ends and where its clause that may speak of an earlier
    // value ends (later_stop), read once per reading: a long question asks for them of every number.
    const std::vector<std::uint32_t>& spans() const {
        std::vector<std::uint32_t>& out = s.tie_spans;
        const std::size_t n = t.size();
        if (out.size() == 4 * n + 1) return out;
        out.assign(4 * n + 1, static_cast<std::uint32_t>(n));
        const auto stop = [&](std::size_t j) { return t[j].kind == token_symbol && listed(t[j].text, {".", "?", "!", "\n"}); };
        // ("The apparent magnitude is 12. Treat that as a floor.": a point written on the number
        // that ends its sentence.)
        const auto ends = [&](std::size_t j) { return t[j].kind == token_number && t[j].text.ends_with('.'); };
        const auto spaced_after = [&](std::size_t j) { return j + 1 < n && t[j + 1].spaced; };
        for (std::size_t j = 0; j < n; ++j)
            out[j] = j == 0 || stop(j - 1) || ends(j - 1) ? static_cast<std::uint32_t>(j) : out[j - 1];
        for (std::size_t j = n; j-- > 0;) {
            out[n + j] = stop(j) || (ends(j) && spaced_after(j)) ? static_cast<std::uint32_t>(j)
                                                                  : (j + 1 < n ? out[n + j + 1] : static_cast<std::uint32_t>(n));
            const QuestionToken& x = t[j];
            const bool clause = (x.kind == token_symbol && (listed(x.text, {".", "?", "!", "\n", ";", "\u2014"}) ||
                                                            (x.text == "-" && x.spaced))) ||
                                (ends(j) && spaced_after(j)) ||
                                (word(j) && x.lower == "but" &&
                                 !(j > 0 && word(j - 1) && listed(t[j - 1].lower, {"anything", "all", "nothing"})));
            out[2 * n + j] = clause ? static_cast<std::uint32_t>(j) : out[2 * n + j + 1];
            out[3 * n + j] = word(j) && listed(x.lower, case_words) ? static_cast<std::uint32_t>(j) : out[3 * n + j + 1];
        }
        return out;
    }
    // The first word of a labelled case ("old", "current", "replacement") at or after token j.
    std::size_t next_case(std::size_t j) const { return j >= t.size() ? t.size() : spans()[3 * t.size() + j]; }

    // The tokens [first, end) of the sentence holding token k.
    std::pair<std::size_t, std::size_t> sentence_of(std::size_t k) const {
        const std::vector<std::uint32_t>& at = spans();
        return {at[k], at[t.size() + k]};
    }

    // A word of the input's own name (not of another input's, which the capability's texts hold too).
    bool own_word(std::size_t j) const { return word(j) && (own.contains(norm(t[j].lower)) || own.contains(t[j].lower)); }

    // The end of a sentence, or of a clause that may speak of an earlier one on its own: after ";",
    // a dash or "but" ("JD 2460400.5 but it's hardly to be trusted", "0.05 T but this is only the
    // planned one", "40 deg N -- n.b. that's the guard value").
    std::size_t later_stop(std::size_t from) const { return from >= t.size() ? t.size() : spans()[2 * t.size() + from]; }

    // A sentence after the number's own that speaks of it again ("That number is only an upper
    // limit.", "Sadly this turned out to be a reduction error.", "Treat that as a floor.") is part of
    // its tie: each of its words must be held. It speaks of the value through a word that points
    // back ("that", "this", "it", "the figure", "the value") or the quantity's own name; where it
    // names another quantity only, it speaks of that one. The sentences read are those up to the
    // next that states a number of its own, and never the one that asks.
    void later_sentences(std::size_t k) const {
        std::size_t end = t[k].text.ends_with('.') ? k : later_stop(k + 1);
        for (int n = 0; n < 4 && end < t.size(); ++n) {
            const std::size_t first = end + 1;
            if (first >= t.size()) break;
            const std::size_t last = later_stop(first);
            if (first < s.asking.second && last > s.asking.first) break;
            bool number = false, points_back = false;
            for (std::size_t j = first; j < last && !number; ++j) {
                // (A label is no number of its own: "Email 2: correction to email 1, the field is unknown.")
                if ((t[j].kind == token_number && !reference_label(t, s.units, j)) || t[j].kind == token_list) number = true;
                if (!word(j)) continue;
                const std::string& w = t[j].lower;
                if (listed(w, {"that", "this", "it", "these", "those", "which", "it's", "that's"})) {
                    const bool of_thing = word(j + 1) && (thing_noun(t[j + 1].lower) || thing_word(norm(t[j + 1].lower)));
                    if (!of_thing && (j == first || !word(j - 1) || !listed(t[j - 1].lower, {"so", "such"})))
                        points_back = true;
                }
                if (listed(w, {"figure", "value", "number", "estimate", "assumption", "measurement", "reading",
                               "result", "above", "quote", "quoted"}))
                    points_back = true;
            }
            if (number) break;
            // Its own words count where it opens with what it speaks of ("That number is ...", "Sadly
            // this turned out ...", "Treat that as ...", "The parallax was ..."); elsewhere ("I
            // misread it") its words of a role do, unless it names only another quantity.
            std::size_t opener = first;
            // ("Email 2: ...", "EDIT: ...": a label of its own before what it says, which says nothing of it.)
            for (std::size_t j = first; j < last && j < first + 4; ++j)
                if (t[j].kind == token_symbol && t[j].text == ":") {
                    opener = j + 1;
                    break;
                }
            std::size_t said_from = opener;
            while (opener < last && (!word(opener) || (t[opener].lower.size() > 4 && t[opener].lower.ends_with("ly")) ||
                                     listed(t[opener].lower, {"but", "and", "so", "also", "however", "note", "ok", "oh",
                                                              "no", "nope", "wait", "hmm",
                                                              "well", "treat", "take", "consider", "regard", "n.b", "nb",
                                                              "ps", "btw", "sadly", "alas", "yes", "yeah", "yep"})))
                ++opener;
            // ("Correction to email 1, the field is unknown.", "Update, the parallax was withdrawn.": what a
            // correction's own frame names is the message; the clause after it says what it corrects.)
            if (opener < last && listed(t[opener].lower, {"correction", "corrections", "update", "edit", "erratum", "addendum",
                                                          "clarification", "amendment"}))
                for (std::size_t j = opener + 1; j < last && j < opener + 8; ++j)
                    if (t[j].kind == token_symbol && t[j].text == ",") {
                        opener = said_from = j + 1;
                        break;
                    }
            const bool pointer = opener < last &&
                                 listed(t[opener].lower, {"that", "this", "it", "these", "those", "it's", "that's"}) &&
                                 !(word(opener + 1) && (thing_noun(t[opener + 1].lower) || thing_word(norm(t[opener + 1].lower))));
            // ("the true value", "the real figure": the value named with a word of which one.)
            const std::size_t noun_at =
                opener + 1 + (word(opener + 1) && listed(t[opener + 1].lower, {"true", "real", "actual", "correct", "exact", "right"}) ? 1 : 0);
            const bool value_noun = opener < last && determiner(t[opener].lower) && word(noun_at) &&
                                    listed(t[noun_at].lower, {"figure", "value", "number", "estimate", "assumption",
                                                              "measurement", "reading", "result", "last", "above"});
            const std::size_t head = opener < last && determiner(t[opener].lower) ? opener + 1 : opener;
            // (A unit is no name: "... 1.4 mag... mag, sorry.")
            const Tie named = head < last && word(head) && !s.units.inside[head] && !s.unit_words[head] &&
                                      !unit_in_words_text(t[head].lower)
                                  ? word_class(head)
                                  : Tie::stop;
            // (The input's own name, not a word of another input's: "its period is still being
            // monitored" speaks of the period, not of a2.)
            const bool own_named = named == Tie::name && own_word(head);
            const bool about_it = pointer || value_noun || own_named;
            // (A sentence that names another quantity and not this one speaks of that one; not a word
            // of a role a result's name holds too, "upper" of "upper culmination".)
            const auto names_another = [&] {
                bool own_named = false, other_named = false;
                for (std::size_t j = first; j < last; ++j) {
                    if (!word(j)) continue;
                    const std::string& w = t[j].lower;
                    const Tie c = word_class(j);
                    if (c == Tie::name && own_word(j)) own_named = true;
                    else if ((c == Tie::other || c == Tie::name) && !bound_word(w) && !rejecting_verb(w) && !other_case_word(w))
                        other_named = true;
                }
                return other_named && !own_named;
            };
            if (about_it || (points_back && named != Tie::other && named != Tie::name && !names_another()))
                for (std::size_t j = about_it ? said_from : first; j < last; ++j) {
                    if (!word(j)) continue;
                    const std::string& w = t[j].lower;
                    // ("18 nT - no wait, that was yesterday's reading; today's is 24 nT": another day's.)
                    const std::size_t asked_day = first_day(asking_sentence_bounds().first, asking_sentence_bounds().second);
                    const bool other_day = points_back && !day_of(j).empty() && asked_day != SIZE_MAX && day_of(j) != day_of(asked_day);
                    const bool role = !frame_word(j).empty() || bound_word(w) || rejecting_verb(w) || other_day ||
                                      (about_it && other_case_word(w)) || listed(w, {"error", "mistake", "typo", "glitch"});
                    if (role || (about_it && word_class(j) == Tie::unheld && !thing_adjective(j) && !place_noun(j) &&
                                 !question_source_at(t, j)))
                        fault(j);
                }
            end = last;
        }
    }

    // The day or time of day token j names, one spelling each ("tonight's" is tonight, "last night"
    // the night before, "21:00" that hour): empty where it names none.
    std::string day_of(std::size_t j) const {
        if (j >= t.size()) return {};
        // ("two hours later", "the next day": a time counted from another, which is none written out.)
        if (std::string relative = relative_time_label(t, j); !relative.empty()) return relative;
        if (t[j].kind == token_number && j + 2 < t.size() && t[j + 1].text == ":" && !t[j + 1].spaced &&
            t[j + 2].kind == token_number && !t[j + 2].spaced)
            return t[j].text + ":" + t[j + 2].text;
        // ("on 3 May", "May 9": a day of a month.)
        const auto month = [&](std::size_t m) { return m < t.size() && month_word(t[m]); };
        const auto day = [&](std::size_t d) {
            return d < t.size() && t[d].kind == token_number && !s.units.after[d] && t[d].number >= 1 && t[d].number <= 31 &&
                   t[d].number == std::trunc(t[d].number);
        };
        if (day(j) && month(j + 1)) return t[j].text + " " + t[j + 1].lower.substr(0, 3);
        if (month(j) && day(j + 1)) return t[j + 1].text + " " + t[j].lower.substr(0, 3);
        // ("in January", "in March": a month.)
        if (month(j) && j > 0 && word(j - 1) && listed(t[j - 1].lower, {"in", "during", "through", "throughout"}))
            return t[j].lower.substr(0, 3);
        // ("two pm", "2 pm", "11am": an hour of the clock.)
        if (word(j + 1) && listed(t[j + 1].lower, {"pm", "am", "p.m", "a.m", "p.m.", "a.m."})) {
            const std::optional<double> hour = t[j].kind == token_number ? std::optional(t[j].number) : small_number_word(t[j].lower);
            if (hour && *hour >= 1 && *hour <= 12) return std::to_string(static_cast<int>(*hour)) + " " + t[j + 1].lower.substr(0, 1);
        }
        // ("when we started", "when it stopped": the start or the end of what was done.)
        if (word(j) && j >= 2 && word(j - 2) && t[j - 2].lower == "when" && word(j - 1) &&
            listed(t[j - 1].lower, {"we", "i", "it", "they", "you"})) {
            if (listed(t[j].lower, {"started", "start", "began", "begin", "begun", "opened"})) return "start";
            if (listed(t[j].lower, {"stopped", "stop", "ended", "end", "finished", "finish", "closed"})) return "stop";
        }
        if (!word(j)) return {};
        std::string w = t[j].lower;
        if (w.ends_with("'s")) w.resize(w.size() - 2);
        if (listed(w, {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "yesterday", "today",
                       "tonight", "tomorrow", "noon", "midday", "midnight"}))
            return w;
        if (listed(w, {"night", "week", "month", "year"}) && j > 0 && word(j - 1) && listed(t[j - 1].lower, {"last", "next", "this"}))
            return t[j - 1].lower + " " + w;
        return {};
    }
    std::size_t first_day(std::size_t from, std::size_t to) const {
        for (std::size_t j = from; j < to && j < t.size(); ++j)
            if (!day_of(j).empty()) return j;
        return SIZE_MAX;
    }

    // A value said on another day or at another time than the asking sentence names ("3e17 m^-3
    // on Monday ... on Wednesday?", "At 21:00 the zenith angle was 60 deg ... Airmass at 23:00?").
    // (Another place is the reading's own rule: "0.3 is stated of the lab".)
    void day_apart(std::size_t k) const {
        auto [first, last] = sentence_of(k);
        auto [ask_first, ask_end] = asking_sentence_bounds();
        // (In the sentence that asks, as dictation writes it, the asked time is said from the asking
        // word on: "field was thirty nT at noon then forty five by two pm what is the magnetic
        // pressure at two pm".)
        if (in_asking_sentence(k)) {
            if (k >= s.asking.first) return;
            last = s.asking.first;
            ask_first = s.asking.first;
        }
        // (The value's own clause: "662.0 nm last night and has moved since; tonight's spectrum ...";
        // else the nearest before it: "At noon B was 30 nT; by 14:00 it had risen to 45 nT".)
        std::size_t mine = SIZE_MAX;
        for (std::size_t j = k + 1; mine == SIZE_MAX && j < std::min(last, later_stop(k + 1)); ++j) {
            // (Not the next clause's: "was 3e17 m^-3 and on Wednesday it was 5e17 m^-3".)
            if ((word(j) && listed(t[j].lower, {"and", "but", "while", "whereas", "then"})) ||
                (t[j].kind == token_symbol && listed(t[j].text, {",", ";"})))
                break;
            if (!day_of(j).empty()) mine = j;
        }
        for (std::size_t j = k; mine == SIZE_MAX && j > first;)
            if (!day_of(--j).empty()) mine = j;
        // (The asked time itself is no time of the value.)
        if (mine != SIZE_MAX && mine >= ask_first && mine < ask_end) return;
        const std::size_t asked = first_day(ask_first, ask_end);
        if (mine != SIZE_MAX && asked != SIZE_MAX && day_of(mine) != day_of(asked)) {
            other_at = mine;
            other_of = "another time";
            fault(mine);
            // (The time of day whole: "12 nT at 09:15".)
            if (t[mine].kind == token_number && t[mine + 1].text == ":") fault(mine + 2);
            else if (!day_of(mine).empty() && day_of(mine).find(' ') != std::string::npos) fault(mine + 1);
        }
    }

    // A change's new value is of the quantity its subject names: "the planet's orbit grew to 0.1 au"
    // gives no planet radius, "the aperture rose to 0.2 m" no wavelength.
    void change_subject_apart(std::size_t k) const {
        const std::size_t b = value_start(k);
        if (b < 3 || !word(b - 1) || t[b - 1].lower != "to") return;
        std::size_t verb = b - 2;
        if (word(verb) && listed(t[verb].lower, {"up", "down", "back"})) --verb;
        if (!word(verb) || !(change_verb_word(t[verb]) || word_role(t[verb]) == NumberRole::change)) return;
        std::size_t j = verb;
        while (j > 0 && word(j - 1) && listed(t[j - 1].lower, {"has", "had", "have", "was", "were", "is", "been", "then",
                                                               "later", "now", "also", "suddenly", "slowly"}))
            --j;
        if (j == 0 || !word(j - 1)) return;
        const std::size_t subject = j - 1;
        const std::string n = norm(t[subject].lower);
        if (own_word(subject) || listed(n, {"it", "this", "that", "which", "value", "figure", "number"})) return;
        const Tie c = word_class(subject);
        if (c == Tie::other || (c == Tie::name && !own_word(subject)) || thing_noun(t[subject].lower) || thing_word(n)) {
            other_at = subject;
            other_of = "another quantity";
            fault(subject);
        }
    }

    // A value said with another thing's possessive than any the input is of ("the planet's
    // temperature rose to 300 K" of a star's temperature).
    void possessive_apart(std::size_t k) const {
        for (std::size_t j = clause_start(value_start(k)); j < k; ++j) {
            if (!word(j) || !(t[j].lower.ends_with("'s") || t[j].lower.ends_with("\u2019s"))) continue;
            // (Not the owner of the result asked: "the planet's equilibrium temperature for T_star = ...".)
            if (word(j + 1) && results.contains(norm(t[j + 1].lower))) continue;
            std::string owner = without_apostrophes(t[j].lower);
            if (owner.ends_with("\u2019s")) owner.resize(owner.size() - 4);
            else owner.resize(owner.size() - 1);
            owner = norm(owner);
            if (owner_disagrees(owner, in, s.procedure)) {
                other_at = j;
                other_of = "the " + owner;
                fault(j);
                return;
            }
        }
    }

    // A value of another labelled case of the same thing than the asked one ("in our old paper the
    // Hubble constant was 70 ... for the new paper?", "the simulated cloud" against "the real
    // cloud"), or of a thing the sentence opens with where the question asks of the writer's own
    // ("For Sirius the period is 50 years. ... Total mass of our binary?").
    void case_apart(std::size_t k) const {
        const auto [first, last] = sentence_of(k);
        // (Where the value stands in the sentence that asks, as a dictated question's do, what is
        // asked is said after the value's clause.)
        auto [ask_first, ask_end] = asking_sentence_bounds();
        if (in_asking_sentence(k)) {
            ask_first = later_stop(k + 1);
            ask_end = std::max(ask_first, std::min(s.asking.second, t.size()));
        }
        const std::size_t stated_end = std::min(last, later_stop(k + 1));
        for (std::size_t j = next_case(first); j + 1 < stated_end; j = next_case(j + 1)) {
            if (!word(j + 1)) continue;
            // (Or the case asked of by its word alone: "The current mirror is 0.25 m; ... with the
            // replacement?", "... for the new one?".)
            if (is_stop_word(t[j + 1].lower) || is_clause_word(t[j + 1].lower)) continue;
            for (std::size_t a = next_case(ask_first); a < ask_end; a = next_case(a + 1))
                if (t[a].lower != t[j].lower && a > 0 && word(a - 1) &&
                    determiner(t[a - 1].lower) &&
                    (!word(a + 1) || listed(t[a + 1].lower, {"one", "ones"}) || norm(t[a + 1].lower) == norm(t[j + 1].lower))) {
                    other_at = j;
                    other_of = "another case";
                    fault(j);
                    return;
                }
        }
        if (!in_asking_sentence(k) && first + 1 < k && word(first) && t[first].lower == "for" && word(first + 1) && t[first + 1].text[0] >= 'A' &&
            t[first + 1].text[0] <= 'Z') {
            bool named = false, own = false;
            for (std::size_t a = ask_first; a < ask_end; ++a) {
                named = named || (word(a) && t[a].lower == t[first + 1].lower);
                own = own || (word(a) && listed(t[a].lower, {"our", "my"}));
            }
            if (own && !named) {
                other_at = first + 1;
                other_of = "the " + t[first + 1].text;
                fault(first + 1);
            }
        }
    }

    // A value of another person's thing, where the question asks of the writer's own ("my friend uses
    // a 25 mm eyepiece but I use my own ... what magnification do I get").
    void person_apart(std::size_t k) const {
        const std::size_t start = clause_start(value_start(k));
        std::size_t person = SIZE_MAX;
        for (std::size_t j = start; j < k; ++j) {
            if (!word(j)) continue;
            if (listed(t[j].lower, {"i", "my", "me", "we", "our", "mine", "ours"}) &&
                !(t[j].lower == "my" && word(j + 1) && person_noun(t[j + 1].lower)))
                return;
            if (person_noun(t[j].lower) || listed(t[j].lower, {"he", "she"})) person = j;
        }
        if (person == SIZE_MAX) return;
        for (std::size_t a = s.asking.first; a < s.asking.second && a < t.size(); ++a)
            if (word(a) && listed(t[a].lower, {"i", "my", "me", "we", "our", "mine", "ours"})) {
                other_at = person;
                other_of = "another person's";
                fault(person);
                return;
            }
    }
    static bool person_noun(std::string_view w) {
        return listed(w, {"friend", "brother", "sister", "colleague", "neighbour", "neighbor", "dad", "mum", "mom",
                          "father", "mother", "teacher", "classmate", "partner", "wife", "husband", "son", "daughter",
                          "uncle", "aunt", "cousin", "roommate", "flatmate", "supervisor", "student"});
    }

    // A part of a date or a time of day is named by its month and its colons, not by words: only its
    // sentence's frame and words of another case ("First light was planned for 12 May 2031") and a
    // later sentence about it ("That date slipped.") say it is none.
    void check_date(std::size_t k) const {
        const bool asking = in_asking_sentence(k);
        for (std::size_t j = sentence_of(k).first; j < k && !asking; ++j)
            if (word(j) && (!frame_word(j).empty() || other_case_word(t[j].lower) || rejecting_verb(t[j].lower))) fault(j);
        later_sentences(k);
    }

    // Reads the tie of the number at k; every word not held goes into `found`.
    void check(std::size_t k) const {
        const std::size_t b = value_start(k), e = value_end(k);
        // The name after the value ("a 4 mas parallax", "a 5500 K star"), read first: a phrase that
        // names a thing by its value ("a 1 Rsun star") is governed by a verb between two things.
        std::size_t after = e;
        while (after < t.size() && t[after].kind == token_symbol && listed(t[after].text, {"~", "*", "_", "\""})) ++after;
        bool thing_named = false;
        for (std::size_t j = after; word(j) && !preposition(t[j].lower) && !is_clause_word(t[j].lower); ++j) {
            if (thing_at(j) && !word_role(t[j])) thing_named = true;
            if (word_class(j) == Tie::held) break;
        }
        // "Spectrum 311:", "frame 5772", "exposure 300 of the series": a whole number with no unit
        // right after the noun of a thing or a record, with nothing between, is its label.
        if (b > 0 && e == k + 1 && word(b - 1) && std::isfinite(t[k].number) && t[k].number == std::trunc(t[k].number) &&
            t[k].number >= 0 && word_class(b - 1) == Tie::owner && !t[b - 1].lower.ends_with("'s") && thing_at(b - 1)) {
            fault(b - 1);
            label = true;
        }
        // Before the number: the words between its name and it, the name's qualifiers and the
        // word that governs its phrase.
        enum { between, name, governor } phase = between;
        bool to_first = false;  // the number comes right after "to" ("rose to 6 nT")
        std::size_t links = 0;
        std::size_t stopped = b;  // the first token the walk read
        for (std::size_t j = b; j-- > 0; stopped = j) {
            // "simulations forecast that the giant would have a radius of 180 Rsun": a clause said as
            // what a word of another case says.
            if (word(j) && listed(t[j].lower, {"that", "which", "whether"}) && j > 0 && word(j - 1) &&
                (other_case_word(t[j - 1].lower) || rejecting_verb(t[j - 1].lower) ||
                 listed(t[j - 1].lower, {"forecasts", "predicted", "predicts", "claims", "claimed", "hoped", "hopes", "suggests",
                                         "suggested", "speculate", "speculated", "guessed"})))
                fault(j - 1);
            // "z (lower limit): 6.2", "Parallax (upper limit) 3 mas": a remark in brackets after the name.
            if (phase == between && (symbol_at(t, j, ")") || symbol_at(t, j, "]")) && j > 0) {
                const std::string open = t[j].text == ")" ? "(" : "[";
                std::size_t o = j;
                bool number = false;
                while (o > 0 && o + 10 > j && t[o - 1].text != open) {
                    --o;
                    number = number || t[o].kind == token_number || t[o].kind == token_list;
                }
                if (o > 0 && t[o - 1].text == open && !number && o > 1 && word(o - 2)) {
                    remark(o, j);
                    j = o - 1;
                    continue;
                }
            }
            if (boundary(j)) break;
            const QuestionToken& x = t[j];
            Tie c = word_class(j);
            // ("the right ascension of object 1 of 0 deg": the label of a thing.)
            if (c == Tie::stop && x.kind == token_number && j > 0 && thing_at(j - 1) && !s.units.after[j] &&
                x.text.size() <= 2 && std::ranges::all_of(x.text, [](char ch) { return ch >= '0' && ch <= '9'; }))
                continue;
            if (c == Tie::stop) break;
            if (x.kind == token_symbol) {
                if (c == Tie::unheld) fault(j);
                if (phase != between && (x.text == ":" || x.text == "=")) break;
                continue;
            }
            if (phase == between && links == 0 && x.lower == "to") to_first = true;
            // ("The mass is within 8 Msun": a bound; "the volume within z = 1" names what it holds.)
            if (phase == between && links == 0 && x.lower == "within") c = Tie::unheld;
            // "rose to 6 nT", "went up to 6 nT", "dropped the flux to 0.99": a change to a new value
            // states it.
            if (c == Tie::unheld && to_first && (change_verb_word(x) || word_role(x) == NumberRole::change ||
                                                 listed(x.lower, {"up", "down"})))
                c = Tie::held;
            if (c == Tie::unheld && (thing_adjective(j) || place_noun(j))) c = Tie::owner;
            // "my dark-adapted 7 mm eye": a word before a value that names its thing after it.
            if (c == Tie::unheld && phase == between && links == 0 && thing_named && adjective_of_thing(j)) c = Tie::owner;
            if (phase == between) {
                ++links;
                // ("Parallax UL: 5 mas".)
                if (c == Tie::owner && capital_qualifier(j) && j > 0 && word(j - 1) && word_class(j - 1) == Tie::name) c = Tie::unheld;
                if (c == Tie::unheld) fault(j);
                else if (c == Tie::name || c == Tie::other) {
                    phase = name;
                    // ("lenses a bulge source at 8 kpc": a thing the input's name holds.)
                    thing_named = thing_named || thing_word(norm(x.lower)) || !thing_class(norm(x.lower)).empty();
                } else if (c == Tie::owner) {
                    phase = name;
                    thing_named = true;
                } else if (determiner(x.lower)) phase = governor;
                continue;
            }
            if (phase == name) {
                if (c == Tie::unheld) {
                    fault(j);
                    continue;
                }
                // ("a diameter of the object of 2 m": the thing is the name's, and the name heads the phrase.)
                if (c == Tie::name && !thing_word(norm(x.lower)) && thing_class(norm(x.lower)).empty()) thing_named = false;
                if (determiner(x.lower)) {
                    phase = governor;
                    continue;
                }
                if (c == Tie::held && preposition(x.lower)) {
                    // "the upper limit on the density", "the nominal value of the parallax": a head
                    // the name is the complement of; "a star with T", "the supernova at z": the
                    // preposition links the name to its thing.
                    for (std::size_t h = j; listed(x.lower, {"of", "on", "for", "to", "upon"}) && !changes_to(j) && h > 0 && word(h - 1) && !determiner(t[h - 1].lower) && !boundary(h - 1); --h) {
                        const Tie hc = word_class(h - 1);
                        if (hc == Tie::unheld && (word_role(t[h - 1]) || bound_word(t[h - 1].lower) ||
                                                  other_case_word(t[h - 1].lower) || rejecting_verb(t[h - 1].lower) ||
                                                  (verb_like(h - 1) && x.lower != "of")))
                            fault(h - 1);
                        else if (hc != Tie::held || preposition(t[h - 1].lower) || !listed(t[h - 1].lower, neutral_words))
                            break;
                    }
                    break;
                }
                // The verb the phrase is said with ("has", "measured", "shows").
                if (c == Tie::held && !listed(x.lower, neutral_words)) break;
                continue;
            }
            // "diameter of the object: 2 m", "a magnitude of the first of 2.1": the thing is a part of the
            // name's phrase, which goes on before it.
            if (c == Tie::held && preposition(x.lower) && j > 0 && word(j - 1) && word_class(j - 1) == Tie::name) {
                phase = name;
                thing_named = false;
                continue;
            }
            // The word that governs the phrase, where the phrase names the quantity ("disregard the 4
            // mas parallax", "designed for a density of"); a verb between two things ("crossing a 1
            // Rsun star", "drifting under a field of") says nothing of the value.
            if (c == Tie::unheld && !thing_named) {
                if (!(to_first && change_verb_word(x))) fault(j);
            } else if (c == Tie::held && listed(x.lower, {"for", "on", "upon", "to", "towards", "toward"}) && j > 0 &&
                       word(j - 1) && !thing_named && word_class(j - 1) == Tie::unheld && verb_like(j - 1) && !changes_to(j)) {
                fault(j - 1);
            } else if (c == Tie::held && x.lower == "of" && j > 0 && word(j - 1) && !thing_named &&
                       word_class(j - 1) == Tie::unheld && !verb_like(j - 1) && !thing_adjective(j - 1) && !place_noun(j - 1)) {
                // "the peak-to-peak amplitude of the field is 20 nT": the head of the phrase the name
                // is the complement of, and the words before it that say which.
                fault(j - 1);
                for (std::size_t h = j - 1; h > 0 && word(h - 1) && !determiner(t[h - 1].lower) && !boundary(h - 1); --h)
                    if (word_class(h - 1) == Tie::unheld) fault(h - 1);
            }
            break;
        }
        // The rest of its clause before the tie: a verb of another case that governs the clause the
        // number is said in ("simulations forecast that the giant would have a radius of 180 Rsun",
        // "the survey will ultimately map galaxies out to z = 3"). (Not in the sentence that asks:
        // "what would the predicted luminosity be for T = 6000 K?" names its result so.)
        if (!(k >= s.asking.first && k < s.asking.second))
            for (std::size_t j = stopped; j-- > 0 && j + 18 > stopped;) {
                if (t[j].kind == token_symbol && listed(t[j].text, {".", ";", "?", "!", ":", "(", ")", "\n"})) break;
                if (t[j].kind == token_number || t[j].kind == token_list) break;
                if (word(j) && listed(t[j].lower, {"but", "and", "while", "whereas", "although", "though"})) break;
                // (Not a word of the thing: "a planned survey", "the design team".)
                if (word(j) && word_class(j) == Tie::unheld && !thing_at(j + 1) &&
                    (other_case_word(t[j].lower) || rejecting_verb(t[j].lower) ||
                     listed(t[j].lower, {"forecasts", "predicted", "predicts", "claims", "claimed", "hoped", "hopes",
                                         "suggests", "suggested", "speculate", "speculated", "guessed"})))
                    fault(j);
            }
        // After it: a remark in brackets, the name after the value, and the words that qualify it.
        std::size_t j = after;
        // "3 mas [withdrawn, see erratum]", "p = 3 mas. [retracted]": a remark in square brackets, right
        // after the value or right after the end of its sentence.
        {
            std::size_t r = j;
            if (r + 1 < t.size() && t[r].kind == token_symbol && listed(t[r].text, {".", ";"}) && t[r + 1].kind == token_list)
                ++r;
            if (r < t.size() && t[r].kind == token_list && remark_says(t[r].text)) {
                fault(r);
                quote_end = std::max(quote_end, r + 1);
            }
        }
        if (symbol_at(t, j, "(") || symbol_at(t, j, "[")) {
            const std::string close = t[j].text == "(" ? ")" : "]";
            std::size_t c = j + 1;
            bool number = false;
            for (; c < t.size() && t[c].text != close && c < j + 24; ++c)
                number = number || t[c].kind == token_number || t[c].kind == token_list;
            if (c < t.size() && t[c].text == close && !number) {
                remark(j + 1, c);
                j = c + 1;
            }
        }
        // "z = 0.42  # no wait, that's the photo-z": a remark after a mark of one.
        if (symbol_at(t, j, "#")) {
            std::size_t c = j + 1;
            while (c < t.size() && c < j + 12 && t[c].kind != token_number && t[c].kind != token_list &&
                   !(t[c].kind == token_symbol && listed(t[c].text, {".", ";", "?", "!", "#"})))
                ++c;
            remark(j + 1, c);
        }
        // The name after it; an unheld word inside it ("a 4 mas frobic parallax"), not a verb after it
        // ("2451545 fall in").
        bool named_after = false;
        while (word(j) && !preposition(t[j].lower) && !is_clause_word(t[j].lower) && !place_word(t[j].lower)) {
            const Tie c = word_class(j);
            if (c == Tie::unheld) {
                // ("a 0.3 G quorled magnetic field": a word in -ed right before the quantity's own name
                // qualifies it as much as any other.)
                if (word(j + 1) && !thing_adjective(j) &&
                    ((word_class(j + 1) == Tie::name && own_word(j + 1) && !change_verb_word(t[j])) ||
                     ((word_class(j + 1) == Tie::name || thing_at(j + 1)) && !verb_like(j))))
                    fault(j);
                else if (bound_word(t[j].lower) || rejecting_verb(t[j].lower))
                    fault(j);
                break;
            }
            if (c == Tie::held) break;
            named_after = true;
            ++j;
        }
        if (named_after) quote_end = j;
        // "R was 5 Rsun before it puffed up", "6 nT yesterday": a value of another time than the one
        // asked, unless the question asks of that time.
        if (!named_after && word(j) && listed(t[j].lower, {"before", "earlier", "previously", "formerly",
                                                           "originally", "initially", "yesterday", "beforehand"}) &&
            !asked_word(t[j].lower))
            fault(j);
        // "the 0.3 Msun lens mass in the draft", "6.2 mas, from the buggy pipeline release that got
        // recalled", "H0 = 70 as a placeholder", "1.4 Rjup is the 3-sigma ceiling", "'m = 0.4' in your
        // working is wrong": what the words after the value say of it, to the end of its clause.
        {
            std::size_t w = j;
            while (w < t.size() && t[w].kind == token_symbol && listed(t[w].text, {",", "'", "\"", "\u2019"})) ++w;
            if (word(w) && listed(t[w].lower, {"in", "from", "of", "per", "as", "is", "was", "are", "were", "according",
                                               "came", "comes", "taken", "quoted"})) {
                for (std::size_t x = w + 1; x < t.size() && x < w + 14; ++x) {
                    // ("the 3-sigma ceiling": the level of a bound or an uncertainty.)
                    if (t[x].kind == token_number && x + 1 < t.size() &&
                        (word(x + 1) ? t[x + 1].lower.starts_with("sigma") || t[x + 1].lower.starts_with("\u03c3")
                                     : symbol_at(t, x + 1, "-")))
                        continue;
                    if (t[x].kind == token_number || t[x].kind == token_list) break;
                    if (t[x].kind == token_symbol && listed(t[x].text, {".", ";", "?", "!", ",", "(", ")"})) break;
                    // (A clause of its own: "not 73 as I wrongly assumed" said of another value.)
                    if (!word(x) || listed(t[x].lower, {"but", "and", "while", "whereas", "so", "because", "i", "we", "you",
                                                        "they", "he", "she"})) {
                        if (word(x)) break;
                        continue;
                    }
                    const std::string& v = t[x].lower;
                    if (rejecting_verb(v) || other_case_word(v) || listed(v, {"ceiling", "floor", "limit", "bound",
                                                                                 "cap", "threshold", "cutoff"}) ||
                        ((word_role(t[x]) == NumberRole::rejected || word_role(t[x]) == NumberRole::uncertainty) &&
                         !listed(v, {"correct", "corrected", "revised"})))
                        fault(x);
                }
            }
        }
        // "0.3 mas between epochs", "at worst", "at best".
        if (!named_after && word(j) && t[j].lower == "between") {
            std::size_t w = j + 1;
            while (word(w) && determiner(t[w].lower)) ++w;
            if (word(w) && (listed(t[w].lower, {"epochs", "epoch", "observations", "measurements", "nights", "runs",
                                                "passes", "visits", "scans", "frames", "exposures", "dates", "years",
                                                "days", "releases", "orbits", "seasons", "sessions"}))) {
                fault(j);
                quote_end = std::max(quote_end, w + 1);
            }
        }
        if (word(j) && t[j].lower == "at") {
            std::size_t w = j + 1;
            if (word(w) && determiner(t[w].lower)) ++w;
            if (word(w) && (listed(t[w].lower, {"best", "worst", "most", "least", "maximum", "minimum", "max", "min"}) ||
                            (word_class(w) == Tie::unheld && (rejecting_verb(t[w].lower) || other_case_word(t[w].lower)))))
                fault(w);
        }
        // The rest of the clause after the value, the clause's frame before it and the sentences
        // after it that speak of it again.
        clause_after(j, k);
        clause_before(stopped, b, k);
        later_sentences(k);
        day_apart(k);
        person_apart(k);
        possessive_apart(k);
        case_apart(k);
        change_subject_apart(k);
    }
};

// The words of a capability's inputs, and of its name and results, read once per capability and
// thread. (A fixture pack may put another capability where a freed one stood: the texts the words
// come from are kept beside them and compared, not the address alone.)
struct CapabilityWords {
    const Procedure* procedure = nullptr;
    std::vector<std::string> texts;
    WordSet inputs, results;
};
const CapabilityWords& capability_words(const Procedure& p) {
    thread_local CapabilityWords cached;
    auto same = [&] {
        if (cached.procedure != &p || cached.texts.size() != p.inputs.size() + p.outputs.size() + 1) return false;
        std::size_t i = 0;
        if (cached.texts[i++] != p.name) return false;
        for (const InputSpec& in : p.inputs)
            if (cached.texts[i++] != in.meaning) return false;
        for (const OutputSpec& o : p.outputs)
            if (cached.texts[i++] != o.meaning) return false;
        return true;
    };
    if (same()) return cached;
    cached = CapabilityWords{&p, {p.name}, {}, {}};
    for (const InputSpec& in : p.inputs) {
        cached.texts.push_back(in.meaning);
        for (const std::string& w : model_text_words(in.meaning)) insert_word(cached.inputs, w);
    }
    for (const std::string& w : model_text_words(p.name)) insert_word(cached.results, w);
    for (const OutputSpec& o : p.outputs) {
        cached.texts.push_back(o.meaning);
        for (const std::string& w : model_text_words(o.meaning)) insert_word(cached.results, w);
    }
    return cached;
}

// The words of an input's own name (input_name_words), read once per input and thread, kept with
// the symbol and meaning they come from.
const WordSet& own_name_words(const InputSpec& in) {
    struct Entry {
        std::string symbol, meaning;
        WordSet words;
    };
    thread_local std::unordered_map<const InputSpec*, Entry> cache;
    if (const auto found = cache.find(&in); found != cache.end() && found->second.symbol == in.symbol &&
                                            found->second.meaning == in.meaning)
        return found->second.words;
    // (Bounded: fixture packs come and go.)
    if (cache.size() >= 4096) cache.clear();
    Entry& e = cache[&in];
    e = Entry{in.symbol, in.meaning, input_name_words(in)};
    return e.words;
}

}  // namespace

std::optional<NumberRoleSpan> unheld_tie(const ReadState& s, std::size_t k, const InputSpec& in) {
    const Tokens t = s.tokens;
    // (A value a change put in the place of the old one: the change's own words stated it.)
    if (k >= t.size() || t[k].kind != token_number || t[k].restated) return std::nullopt;
    // (A part of a date or of a time of day: "on 2026 April 3", "31 December 2016", "at 23:59:60" are
    // named by their month and their colons.)
    const auto month = [&](std::size_t j) {
        return j < t.size() && word_in(t[j], {"january", "february", "march", "april", "may", "june", "july", "august",
                                              "september", "october", "november", "december", "jan", "feb", "mar", "apr",
                                              "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec"}) &&
               t[j].text[0] >= 'A' && t[j].text[0] <= 'Z';
    };
    const bool date = (k > 0 && month(k - 1)) || month(k + 1) || (k > 1 && month(k - 2) && t[k - 1].text == ",") ||
                      (k + 1 < t.size() && t[k + 1].text == ":" && !t[k + 1].spaced && k + 2 < t.size() &&
                       t[k + 2].kind == token_number) ||
                      (k > 1 && t[k - 1].text == ":" && !t[k].spaced && t[k - 2].kind == token_number);
    const WordSet& own = own_name_words(in);
    std::vector<std::size_t> found;
    const CapabilityWords& words = capability_words(s.procedure);
    const TieReader r{s, t, in, own, words.inputs, words.results, &found};
    if (date) r.check_date(k);
    else r.check(k);
    if (found.empty()) return std::nullopt;
    // (With VEL_ASK_DEBUG=1: the capability, the input, the number and the words of its tie not held, a
    // line each, so that the held words can be read against the questions a reader answers.)
    if (const char* debug = std::getenv("VEL_ASK_DEBUG"); debug && std::string_view(debug) == "1") {
        std::string w;
        for (std::size_t f : found) w += " " + t[f].text;
        std::fprintf(stderr, "tie %s %s %s:%s\n", s.procedure.key.c_str(), in.symbol.c_str(), t[k].text.c_str(), w.c_str());
    }
    const std::size_t b = r.value_start(k), e = r.value_end(k);
    NumberRoleSpan span;
    span.first = b;
    span.end = e;
    for (std::size_t f : found) {
        span.first = std::min(span.first, f);
        span.end = std::max(span.end, f + 1);
    }
    // (The name after the value and the remark it stands in: "disregard the 4 mas parallax", "3 mas
    // (struck out)".)
    if (!found.empty() && r.quote_end > span.end) span.end = std::min(r.quote_end, t.size());
    // ("went down 6 nT", "is up 6 nT": the verb the change is said with.)
    if (span.first > 0 && t[span.first - 1].kind == token_word &&
        listed(t[span.first - 1].lower, {"went", "goes", "gone", "is", "was", "are", "were", "has", "had", "have"}) &&
        listed(t[span.first].lower, {"up", "down"}))
        --span.first;
    span.group = k;
    // The word the message names: the first that says a role, else the first not read. A clause
    // negated, unreal or of an earlier case says so first.
    std::sort(found.begin(), found.end());
    span.role = NumberRole::unread;
    span.trigger = t[found.front()].text;
    // ("replaced on Wednesday by 1.15 Rjup", "superseded by 5 mas": the value put in the place of
    // the one taken back is the new one, not one rejected.)
    const auto replaces = [&](std::size_t f) {
        return f < k && t[f].kind == token_word &&
               listed(t[f].lower, {"replaced", "superseded", "supplanted", "overridden", "overwritten"}) &&
               std::any_of(t.begin() + static_cast<std::ptrdiff_t>(f + 1), t.begin() + static_cast<std::ptrdiff_t>(k),
                           [](const QuestionToken& x) { return x.kind == token_word && listed(x.lower, {"by", "with"}); });
    };
    for (std::size_t f : found)
        if (const std::string_view frame = r.frame_word(f); !frame.empty() && !replaces(f)) {
            span.role = NumberRole::rejected;
            span.trigger = t[f].text;
            span.about = std::string(frame);
            break;
        }
    // (A value said to be a mistake, "this turned out to be a reduction error", whatever else the
    // sentence says; a difference said after the value, "40 nT above the background".)
    for (std::size_t f : found) {
        if (span.role != NumberRole::unread || t[f].kind != token_word) break;
        // ("which was a typing slip", "a slip of the pen": a slip made, not one a value makes.)
        const bool slip = listed(t[f].lower, {"slip", "slips"}) && f > 0 &&
                          listed(t[f - 1].lower, {"a", "typing", "typographical", "my", "the", "clerical", "copying"});
        const bool mistake = (rejecting_verb(t[f].lower) && !replaces(f)) || slip ||
                             (listed(t[f].lower, {"error", "errors", "glitch", "bug"}) && f > 1 &&
                              (listed(t[f - 1].lower, {"a", "an"}) || listed(t[f - 2].lower, {"a", "an"})));
        const bool difference = listed(t[f].lower, {"above", "below", "over", "under", "beneath", "beyond", "excess"}) &&
                                f > k;
        if (mistake || difference) {
            span.role = mistake ? NumberRole::rejected : NumberRole::difference;
            span.trigger = t[f].text;
        }
    }
    for (std::size_t f : found) {
        if (span.role != NumberRole::unread) break;
        const QuestionToken& w = t[f];
        std::optional<NumberRole> role;
        if (w.kind == token_list) {
            // ("[withdrawn, see erratum]": the role its words say.)
            for (const QuestionToken& x : tokenize_question(std::string_view(w.text).substr(1, w.text.size() - 2))) {
                if (x.kind != token_word) continue;
                if (bound_word(x.lower)) role = NumberRole::bound;
                else if (rejecting_verb(x.lower)) role = NumberRole::rejected;
                else role = word_role(x);
                if (role) break;
            }
            if (role) {
                span.role = *role;
                span.trigger = w.text;
                break;
            }
            continue;
        }
        const bool put_in_place = replaces(f);
        if (bound_word(w.kind == token_word ? w.lower : w.text) || w.lower == "within") role = NumberRole::bound;
        else if (rejecting_verb(w.lower) && !put_in_place) role = NumberRole::rejected;
        else if (put_in_place) role = NumberRole::change;
        else if (listed(w.lower, {"up", "down", "varies", "vary", "varied", "varying", "swung", "swing", "swings",
                                  "swinging", "fluctuates", "fluctuated", "fluctuating", "oscillates", "oscillated"}))
            role = NumberRole::change;
        else role = word_role(w);
        if (role) {
            span.role = *role;
            span.trigger = w.text;
            break;
        }
    }
    if (span.role == NumberRole::total || span.role == NumberRole::average) span.about = "several things";
    if (r.label && found.size() == 1) span.about = "label";
    if (span.role == NumberRole::unread && r.other_at != SIZE_MAX) {
        span.role = NumberRole::other_thing;
        span.trigger = t[r.other_at].text;
        span.about = std::string(r.other_of);
    }
    if (span.role == NumberRole::other_thing && span.about.empty()) span.about = "another thing";
    return span;
}

std::span<const std::string_view> link_word_list() { return link_words; }
std::span<const std::string_view> neutral_word_list() { return neutral_words; }
bool held_word(std::string_view lower) {
    return listed(lower, link_words) || listed(lower, neutral_words) || determiner(lower) || preposition(lower);
}
bool no_value_word(std::string_view lower) {
    return bound_word(lower) || rejecting_verb(lower) || other_case_word(lower);
}
std::span<const std::string_view> bound_word_list() { return bound_words; }
std::span<const std::string_view> rejecting_verb_list() { return rejecting_verbs; }
std::span<const std::string_view> other_case_word_list() { return other_case_words; }
bool rejecting_verb_word(std::string_view lower) { return rejecting_verb(lower); }
bool owner_word(std::string_view lower) { return owner_noun(lower) || instrument_name(lower) || listed(lower, case_words); }
bool thing_noun_word(std::string_view lower) { return thing_noun(lower) || instrument_name(lower); }
bool thing_adjective_word(std::string_view lower) {
    // (Not the words of a case or a time: "old", "new", "initial".)
    return listed(lower, owner_adjectives) && !listed(lower, {"old", "new", "initial", "like", "sized"});
}

}  // namespace vel

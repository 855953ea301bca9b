// The things a question names and the one it asks about. "A 0.5 Rsun M dwarf orbits a 5000 K
// giant. What is the luminosity of the giant?" names two stars: the dwarf's radius is no
// radius of the giant, though both are stars. Things are told apart by their words ("giant",
// "dwarf", "companion", "primary"), their marks ("star A", "the lighter star") and their
// articles: "a 3 Msun star ... a 1 Msun star" are two stars, "a giant ... the giant" one.
#include "ask/ask.hpp"
#include "engine/engine_private.hpp"
#include "num/text.hpp"

#include <cctype>
#include <algorithm>

namespace vel {

// What people fly: it orbits a body, it is no body a capability's centre may be.
bool craft_word(std::string_view w) {
    static constexpr std::string_view words[] = {"satellite", "spacecraft", "probe",  "rocket",   "orbiter", "station",
                                                 "craft",     "ship",       "vehicle", "iss",     "lander",  "rover",
                                                 "impactor",  "capsule",    "module"};
    return listed(w, words);
}

// What a question's story is told in parts of, each with its own values: "Exercise 3 used JD
// ...", "on night 3", "One observatory lies at ..., the other at ...".
bool case_word(std::string_view w) {
    static constexpr std::string_view words[] = {"exercise", "problem", "example", "night", "exposure", "observation",
                                                 "epoch",    "plate",   "frame",   "session", "observatory", "site"};
    return listed(w, words);
}

// A dash between blanks, as the tokenizer writes a text's dashes, which sets a clause apart.
bool clause_dash(Tokens t, std::size_t k) {
    return k < t.size() && t[k].kind == token_symbol && t[k].text == "-" && t[k].spaced && k + 1 < t.size() &&
           t[k + 1].spaced;
}

// Things of no class that a question may still ask about or state values of.
bool body_word(std::string_view w) {
    // (And the parts of things that are things of their own: "the galaxy's halo", "the nucleus of the
    // comet", "its envelope".)
    static constexpr std::string_view words[] = {"galaxy", "cluster", "nebula", "comet",    "asteroid", "quasar",
                                                 "blazar", "agn",     "remnant", "absorber", "core",     "cloud",
                                                 "clump",  "globule", "filament", "arc",     "knot",     "jet",
                                                 "halo",   "nucleus", "coma",    "envelope", "bulge",    "disk",
                                                 "disc"};
    return listed(w, words);
}

namespace {

// ("Mars's" is Mars: the possessive comes off before the normaliser takes a plural's "s".)
std::string normal(const QuestionToken& t) {
    std::string_view w = t.lower;
    if (w.ends_with("'s")) w.remove_suffix(2);
    else if (w.size() > 2 && w.ends_with("s'")) w.remove_suffix(1);
    return normalize_word(without_apostrophes(w));
}

bool possessive(const QuestionToken& t) {
    return t.kind == token_word && (t.lower.ends_with("'s") || (t.lower.size() > 2 && t.lower.ends_with("s'")));
}


// A part of a thing that is a thing of its own ("the galaxy's halo", "the nucleus of the comet").
bool part_word(std::string_view w) { return listed(w, {"halo", "nucleus", "coma", "envelope", "bulge", "disk", "disc", "core"}); }

// The class of a word that names a thing of the question; empty for any other word. An
// orbit is no thing of its own: every body has one.
std::string_view mention_class(const QuestionToken& t) {
    if (t.kind != token_word) return {};
    const std::string w = normal(t);
    const std::string_view c = thing_class(w);
    if (!c.empty()) return c == "orbit" ? std::string_view() : c;
    if (craft_word(w)) return "craft";
    if (case_word(w)) return "case";
    return body_word(w) ? std::string_view("body") : std::string_view();
}

// Words before a thing that tell it from another of its kind ("the lighter star", "the
// inner planet", "the first telescope").
bool mark_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "first",   "second",  "third",    "inner",   "outer",    "lighter", "heavier", "smaller", "larger",
        "bigger",  "brighter", "fainter", "hotter",  "cooler",   "older",   "younger", "nearer",  "farther",
        "further", "closer",  "other",    "heaviest", "lightest", "biggest", "largest", "smallest", "brightest",
        "faintest", "hottest", "coolest", "nearest", "farthest", "massive", "denser",  "distant", "target",
        "comparison", "reference", "check", "guide", "background", "foreground", "finder", "main"};
    return listed(w, words);
}

// Words whose thing is a part it plays: they tell the thing from the others whatever it is.
bool role_word(std::string_view w) {
    static constexpr std::string_view words[] = {"companion", "primary",  "secondary", "host",      "lens",
                                                 "len",       "source",   "eyepiece",  "objective", "telescope",
                                                 "camera",    "eye",      "neighbour", "neighbor",  "sibling"};
    return listed(w, words);
}

// Words of what things do, which end the words before a thing ("a moon circles Earth").
bool doing_word(std::string_view w) {
    static constexpr std::string_view words[] = {"orbits", "orbit",   "orbiting", "circles", "circling", "circle",
                                                 "crosses", "transits", "passes",  "hosts",   "eclipses", "occults",
                                                 "lenses", "gathers", "gather",   "give",    "gives",    "see",
                                                 "sees",   "uses",    "using",    "round",   "towards",  "toward",
                                                 "behind", "beyond",  "orbited",  "seen"};
    return listed(w, words);
}

bool determiner(const QuestionToken& t) {
    return word_in(t, {"a", "an", "the", "its", "their", "this", "that", "another", "one", "each", "our", "his", "her"});
}

// Words after a thing's noun that say where it is against another ("the cloud next door", "the star
// across the valley", "the telescope in the dome beside ours", "the faint star just north of Vega",
// "the galaxy behind the cluster"): they name which thing it is, one of its own. From k, the end of
// the phrase, or k where there is none.
std::size_t where_after(Tokens t, std::size_t k) {
    const auto w = [&](std::size_t j, std::initializer_list<std::string_view> words) { return j < t.size() && word_in(t[j], words); };
    std::size_t j = k;
    // (Over a place it is in first: "in the dome beside ours", "at the site next door".)
    if (w(j, {"in", "at", "on"}) && w(j + 1, {"the", "a", "our", "my"}) && j + 2 < t.size() && t[j + 2].kind == token_word &&
        !w(j + 2, {"sky", "west", "east", "north", "south", "morning", "evening", "night", "field", "centre", "center", "middle"}))
        j += 3;
    if (w(j, {"just", "right", "directly", "immediately", "slightly", "far"})) ++j;
    std::size_t end = k;
    if (w(j, {"next"}) && w(j + 1, {"door"})) end = j + 2;
    else if (w(j, {"next"}) && w(j + 1, {"to"})) end = j + 2;
    else if (w(j, {"beside", "besides", "behind", "opposite", "alongside", "beyond"})) end = j + 1;
    // ("across the valley", "across the street"; not "a planet across a star", which transits it.)
    else if (w(j, {"across"}) && w(j + 1, {"the"}) && j + 2 < t.size() && t[j + 2].kind == token_word &&
             !thing_word(normalize_word(t[j + 2].lower)) && thing_class(normalize_word(t[j + 2].lower)).empty())
        end = j + 1;
    else if (w(j, {"north", "south", "east", "west", "left", "right", "northeast", "northwest", "southeast", "southwest"}) && w(j + 1, {"of"}))
        end = j + 2;
    else if (w(j, {"down", "up", "over", "along"}) && w(j + 1, {"the"}) &&
             w(j + 2, {"road", "street", "hall", "corridor", "lane", "way", "valley", "river", "hill"}))
        return j + 3;
    else if (w(j, {"over"}) && w(j + 1, {"there", "yonder"}))
        return j + 2;
    if (end == k) return k;
    if (w(end - 1, {"door"})) return end;
    // What it is said against: "ours", "the valley", "Vega", "the cluster".
    if (w(end, {"ours", "mine", "yours", "theirs", "it", "us", "there"})) return end + 1;
    std::size_t m = end;
    if (w(m, {"the", "a", "an", "our", "my", "your", "their", "its", "this", "that"})) ++m;
    std::size_t last = m;
    while (last < t.size() && last < m + 3 && t[last].kind == token_word && !is_stop_word(t[last].lower) &&
           !is_clause_word(t[last].lower) && !word_in(t[last], {"has", "have", "had", "is", "was", "are", "were", "with", "at", "of"}))
        ++last;
    return last > m ? last : k;
}

// What a question may send moving around a body that is neither a body of the sky nor a craft: a
// particle, a grain, a pebble ("An electron of mass 9.1e-31 kg moves in a circle", "A 1 µg dust grain
// orbits a white dwarf"). Not every species: a nucleus, hydrogen or iron is what a body is made of.
bool moving_word(std::string_view w) {
    return listed(w, {"electron", "proton", "positron", "neutron", "ion", "muon", "deuteron", "alpha", "particle", "charge",
                      "grain", "pebble", "rock", "boulder", "stone", "meteoroid", "planetesimal", "pellet", "mass", "ball",
                      "bead", "fragment", "speck", "mote", "particulate"});
}

// "An electron of mass 9.1e-31 kg moves at 7e6 m/s", "A 50 g pebble drifts around asteroid ...", "A
// proton (m = 1.67e-27 kg) orbits at r = 1e-10 m": the thing a sentence opens with, where it is the
// subject of a verb of motion, goes around a body as a craft does, and is none itself: its mass is no
// central body's. Each is added to `out` as a mention, in the order of the question.
void add_moving_things(Tokens t, QuestionThings& out, const std::vector<bool>& unit_tokens) {
    const auto in_unit = [&](std::size_t k) { return k < unit_tokens.size() && unit_tokens[k]; };
    const auto motion = [&](std::size_t k) {
        return word_in(t[k], {"moves", "moving", "orbits", "orbiting", "circles", "circling", "revolves", "revolving", "travels",
                              "travelling", "traveling", "drifts", "drifting", "gyrates", "gyrating", "spirals", "spiralling",
                              "spiraling", "goes", "swings", "whirls", "loops"});
    };
    const auto stop = [&](std::size_t k) {
        return t[k].kind == token_symbol && (t[k].line_end || listed(t[k].text, {".", "?", "!", ";", ":"}));
    };
    for (std::size_t v = 1; v < t.size(); ++v) {
        if (!motion(v)) continue;
        std::size_t c = v;
        while (c > 0 && !stop(c - 1)) --c;
        // The phrase the clause opens with: an article, a figure and its unit, the words of the thing.
        std::size_t j = c;
        if (j < v && determiner(t[j])) ++j;
        while (j < v && (t[j].kind == token_number || in_unit(j) || (t[j].kind == token_symbol && t[j].text == "-" && !t[j].spaced)))
            ++j;
        std::size_t head = j;
        while (head + 1 < v && t[head + 1].kind == token_word && !in_unit(head + 1) && !is_stop_word(t[head + 1].lower) &&
               !is_clause_word(t[head + 1].lower) && !possessive(t[head + 1]) && !motion(head + 1))
            ++head;
        if (head >= v || t[head].kind != token_word || out.mention_at[head] >= 0) continue;
        // (Its words run to the verb, or to what is said of it before the verb: "of mass ...", "(m = ...)", ", mass ...,".)
        const std::size_t after = head + 1;
        if (after != v && !(t[after].kind == token_symbol && listed(t[after].text, {"(", ","})) && !word_in(t[after], {"of", "with"}))
            continue;
        const std::string word = normal(t[head]);
        if (!moving_word(word) || (word == "mass" && !(head > c && word_in(t[head - 1], {"test", "point"})))) continue;
        ThingMention m;
        m.first = c;
        m.start = head > c && word_in(t[head - 1], {"test", "point", "dust", "ice", "charged", "test-particle"}) ? head - 1 : head;
        m.head = head;
        m.end = head + 1;
        m.word = word;
        m.key = word;
        m.written = without_apostrophes(t[head].lower);
        m.cls = m.kind = "craft";
        m.indefinite = word_in(t[c], {"a", "an", "one"});
        const auto at = std::ranges::find_if(out.mentions, [&](const ThingMention& x) { return x.first > head; });
        const std::size_t place = static_cast<std::size_t>(at - out.mentions.begin());
        out.mentions.insert(at, std::move(m));
        for (int& x : out.mention_at)
            if (x >= static_cast<int>(place)) ++x;
        for (ThingMention& x : out.mentions)
            if (x.owner_mention && *x.owner_mention >= place && &x != &out.mentions[place]) ++*x.owner_mention;
        for (std::size_t r = out.mentions[place].start; r <= head; ++r) out.mention_at[r] = static_cast<int>(place);
    }
}

}  // namespace

bool moving_thing(const QuestionThings& things, std::size_t token) {
    if (token >= things.mention_at.size() || things.mention_at[token] < 0) return false;
    const ThingMention& m = things.mentions[static_cast<std::size_t>(things.mention_at[token])];
    return m.cls == "craft" && moving_word(m.word);
}

std::string thing_named(const QuestionThing& thing) { return thing.proper ? thing.written : "the " + thing.written; }

std::optional<std::size_t> QuestionThings::instance_of(std::size_t token) const {
    if (token >= mention_at.size() || mention_at[token] < 0) return std::nullopt;
    return mentions[static_cast<std::size_t>(mention_at[token])].instance;
}


QuestionThings question_things(Tokens t, const std::vector<bool>& unit_tokens) {
    QuestionThings out;
    out.mention_at.assign(t.size(), -1);
    auto in_unit = [&](std::size_t k) { return k < unit_tokens.size() && unit_tokens[k]; };
    for (std::size_t i = 0; i < t.size(); ++i) {
        // "the other at longitude 70.4 deg W", "at the second": the thing of the last kind
        // named, told by its order.
        // ("from one side to the other": no thing.)
        const bool side = i > 0 && word_in(t[i - 1], {"to"}) && i + 2 < t.size() && t[i + 2].kind == token_symbol;
        if (i + 1 < t.size() && !side && word_in(t[i], {"the"}) && word_in(t[i + 1], {"other", "second", "first", "latter", "former"}) &&
            !out.mentions.empty() && (i + 2 >= t.size() || t[i + 2].kind != token_word || is_stop_word(t[i + 2].lower) ||
                                      is_clause_word(t[i + 2].lower) || place_word(t[i + 2].lower))) {
            const ThingMention& last = out.mentions.back();
            ThingMention m;
            m.first = i;
            m.start = m.head = i + 1;
            m.end = i + 2;
            m.word = last.word;
            const std::string order = t[i + 1].lower == "first" || t[i + 1].lower == "former" ? "first" : "second";
            m.key = last.word + "#" + order;
            m.written = order + " " + last.word;
            m.cls = last.cls;
            m.kind = last.kind;
            // "Component A ... component B ... of the latter", "Star 1 ... star 2 ... of the second",
            // "The Andromeda galaxy ... and M33 ... the former": the things named, in their order.
            if (t[i + 1].lower != "other") {
                std::vector<const ThingMention*> named;
                for (const ThingMention& before : out.mentions)
                    if (before.cls != "case" &&
                        std::ranges::none_of(named, [&](const ThingMention* n) { return n->key == before.key; }))
                        named.push_back(&before);
                const ThingMention* meant = nullptr;
                if (order == "first" && named.size() >= 2) meant = named.front();
                if (order == "second" && named.size() >= 2)
                    meant = t[i + 1].lower == "latter" ? named.back() : named[1];
                if (meant) {
                    m.word = meant->word;
                    m.key = meant->key;
                    m.written = meant->written;
                    m.cls = meant->cls;
                    m.kind = meant->kind;
                }
            }
            out.mention_at[i] = out.mention_at[i + 1] = static_cast<int>(out.mentions.size());
            out.mentions.push_back(std::move(m));
            ++i;
            continue;
        }
        // "Star A's parallax is 0.1 arcsec, and B's is half of that. Distance to B?": a capital
        // letter by itself, after a thing named with a letter, is the thing of that kind and letter.
        {
            const bool owning = t[i].kind == token_word && t[i].text.size() == 3 && t[i].lower.ends_with("'s");
            const bool bare = t[i].kind == token_word && t[i].text.size() == 1;
            const char letter = (owning || bare) ? t[i].text[0] : '\0';
            const bool before_ok = i == 0 || !(t[i - 1].kind == token_word && !mention_class(t[i - 1]).empty());
            // ("A L 5 Lsun d 30 pc; B d 45 pc", "A m=5.5": a letter before a short symbol and its
            // value labels the thing the values are of.)
            const bool symbol_after = bare && i + 2 < t.size() && t[i + 1].kind == token_word &&
                                      count_chars(t[i + 1].text) <= 3 && mention_class(t[i + 1]).empty() &&
                                      !word_in(t[i + 1], {"a", "an", "the", "is", "of", "in", "at", "to", "and", "or"}) &&
                                      (t[i + 2].text == "=" || t[i + 2].kind == token_number);
            const bool after_ok = owning || i + 1 >= t.size() || symbol_after ||
                                  (t[i + 1].kind == token_symbol && std::string_view("?.!,;:)").find(t[i + 1].text) != std::string_view::npos) ||
                                  word_in(t[i + 1], {"is", "has", "have", "was", "with", "and", "lies", "sits", "shows"});
            const ThingMention* lettered = nullptr;
            for (const ThingMention& m : out.mentions)
                if (m.key.size() == m.word.size() + 2 && m.key[m.word.size()] == '#' &&
                    std::isalpha(static_cast<unsigned char>(m.key.back())))
                    lettered = &m;
            // (Where no thing was named with a letter, the letters of such a list name objects of
            // their own: "of B: A L 5 Lsun ...; B d 45 pc".)
            bool listing = false;
            for (std::size_t j = 0; j + 2 < t.size() && !listing; ++j)
                listing = j != i && t[j].kind == token_word && t[j].text.size() == 1 && t[j].text[0] >= 'A' &&
                          t[j].text[0] <= 'H' && t[j].text[0] != letter && t[j + 1].kind == token_word &&
                          count_chars(t[j + 1].text) <= 3 && mention_class(t[j + 1]).empty() &&
                          (t[j + 2].text == "=" || t[j + 2].kind == token_number);
            const bool article = letter == 'A' && bare && i + 1 < t.size() && t[i + 1].kind == token_word && !symbol_after &&
                                 !word_in(t[i + 1], {"is", "has", "have", "was", "with", "and"});
            if (letter >= 'A' && letter <= 'H' && before_ok && after_ok && !in_unit(i) && (lettered || listing) && !article) {
                ThingMention m;
                m.first = m.start = m.head = i;
                m.end = i + 1;
                const std::string kind_word = lettered ? lettered->word : std::string("object");
                m.word = kind_word;
                m.key = kind_word + "#" + std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
                m.written = lettered ? lettered->written.substr(0, lettered->written.size() - 1) + std::string(1, letter)
                                     : "object " + std::string(1, letter);
                m.cls = lettered ? lettered->cls : std::string_view("body");
                m.kind = lettered ? lettered->kind : std::string_view("body");
                m.possessive = owning;
                out.mention_at[i] = static_cast<int>(out.mentions.size());
                out.mentions.push_back(std::move(m));
                continue;
            }
        }
        // "two planets: b (0.5 Mjup, P = 4.0 d) and c (...)": a letter that opens a parenthesis
        // after things of a kind were named is one of them.
        if (t[i].kind == token_word && t[i].text.size() == 1 && std::isalpha(static_cast<unsigned char>(t[i].text[0])) &&
            t[i].text != "I" && t[i].text != "a" && i + 1 < t.size() && t[i + 1].text == "(" && i > 0 &&
            (t[i - 1].text == ":" || t[i - 1].text == "," || t[i - 1].text == ";" || word_in(t[i - 1], {"and"})) &&
            !out.mentions.empty() && out.mentions.back().head < t.size() &&
            (t[out.mentions.back().head].lower.ends_with("s") || t[out.mentions.back().head].text.size() == 1)) {
            const ThingMention& kind = out.mentions.back();
            ThingMention m;
            m.first = m.start = m.head = i;
            m.end = i + 1;
            m.word = kind.word;
            m.key = kind.word + "#" + t[i].lower;
            m.written = kind.word + " " + t[i].text;
            m.cls = kind.cls;
            m.kind = kind.kind;
            out.mention_at[i] = static_cast<int>(out.mentions.size());
            out.mentions.push_back(std::move(m));
            continue;
        }
        if (in_unit(i) || mention_class(t[i]).empty()) continue;
        // "a Jupiter-mass planet", "rv amplitude earth mass ...": a body's name before "mass" or
        // "radius" is a unit in words, no thing of the question.
        // ("Sun mass 1 Msun" names the Sun's mass: the value's unit is of the same body.)
        if (i + 1 < t.size() && word_in(t[i + 1], {"mass", "masses", "radius", "radii", "luminosity", "luminosities"}) &&
            word_in(t[i], {"earth", "jupiter", "sun", "solar", "neptune", "saturn", "lunar", "jovian"})) {
            // ("earth mass 5.97e24 kg", "Sun mass 1 Msun" state that body's mass; "earth mass 1
            // msun" is an Earth-mass thing beside a star.)
            // ("Jupiter mass is 1.898e27 kg", "earth mass = 5.97e24 kg" too.)
            std::size_t at = i + 2;
            if (at < t.size() && (word_in(t[at], {"is", "of"}) || t[at].text == "=" || t[at].text == ":")) ++at;
            const bool valued = at + 1 < t.size() && t[at].kind == token_number && t[at + 1].kind == token_word;
            std::string body = t[i].lower == "solar" ? "sun" : t[i].lower == "jovian" ? "jup" : t[i].lower;
            if (body == "jupiter") body = "jup";
            const bool own_unit = valued && (t[at + 1].lower.find(body) != std::string::npos ||
                                             word_in(t[at + 1], {"kg", "g", "t", "km", "m"}));
            if (!own_unit) continue;
        }
        if (t[i].lower.find('-') != std::string::npos &&
            (t[i].lower.ends_with("-mass") || t[i].lower.ends_with("-radius") || t[i].lower.ends_with("-sized") ||
             t[i].lower.ends_with("-size") || t[i].lower.ends_with("-like")))
            continue;
        ThingMention m;
        m.start = i;
        std::size_t k = i;
        // "companion star", "M dwarf star", "lens galaxy": one thing, its first word its role.
        while (k + 1 < t.size() && !in_unit(k + 1) && !possessive(t[k]) && !mention_class(t[k + 1]).empty()) ++k;
        m.head = k;
        m.possessive = possessive(t[k]);
        std::size_t key_at = i;
        for (std::size_t r = i; r <= k; ++r)
            if (role_word(normal(t[r]))) {
                key_at = r;
                break;
            }
        // "a galaxy cluster", "a star cluster": a group of things is the group, its last word; so is
        // a thing named by a part of another it lies in, "a halo star", "a disk galaxy".
        if (key_at == i && k > i && !role_word(normal(t[i])) && (body_word(normal(t[k])) || part_word(normal(t[i])))) key_at = k;
        // ("Jupiter's moon Io", "the planet Mars": in apposition, the name is the thing.)
        const auto name_token = [&](std::size_t r) {
            const QuestionToken& x = t[r];
            const bool opens = r == 0 || (t[r - 1].kind == token_symbol && listed(t[r - 1].text, {".", "?", "!", ";", ":", "\""}));
            return !x.text.empty() && x.text[0] >= 'A' && x.text[0] <= 'Z' && (!opens || !english_word(x.lower)) &&
                   x.text.size() > 1;
        };
        if (k > i && key_at != k && name_token(k) && !name_token(i) && !role_word(normal(t[k])) && !possessive(t[k - 1])) key_at = k;
        m.word = normal(t[key_at]);
        // As a message writes it: the word as the question does, without its possessive.
        std::string written_word = without_apostrophes(t[key_at].lower);
        if (t[key_at].lower.ends_with("'s")) written_word.pop_back();
        // (A name of its own as the question writes it: "Jupiter", "Io".)
        if (name_token(key_at) && !role_word(normal(t[key_at])) && thing_class(normal(t[key_at])) != normal(t[key_at]) &&
            !listed(normal(t[key_at]), {"sun", "moon", "galaxy", "universe"})) {
            written_word = without_apostrophes(t[key_at].text);
            if (t[key_at].lower.ends_with("'s")) written_word.pop_back();
            m.proper = true;
        }
        // ("Jupiter's largest moon", "the telescope's mirror": the possessive right before it says whose
        // part or companion it is.)
        if (!out.mentions.empty() && out.mentions.back().possessive && out.mentions.back().end <= i) {
            bool joined = true;
            for (std::size_t r = out.mentions.back().end; r < i && joined; ++r)
                joined = t[r].kind == token_word && !determiner(t[r]) && !is_clause_word(t[r].lower) && !doing_word(t[r].lower);
            if (joined) m.owner_mention = out.mentions.size() - 1;
        }
        m.cls = mention_class(t[key_at]);
        m.kind = mention_class(t[k]);
        // The noun phrase back to its article: "a 0.5 Rsun M dwarf", "the lighter star".
        std::size_t first = i;
        std::string mark;
        while (first > 0 && i - first < 8) {
            const QuestionToken& w = t[first - 1];
            if (determiner(w)) {
                --first;
                break;
            }
            const bool value = w.kind == token_number || in_unit(first - 1) ||
                               (w.kind == token_symbol && w.text == "-" && !w.spaced);
            const std::string bare = w.kind == token_word ? without_apostrophes(w.lower) : std::string();
            const bool adjective = w.kind == token_word && !possessive(w) && !is_stop_word(bare) &&
                                   !is_clause_word(bare) && !is_asking_word(bare) && mention_class(w).empty() &&
                                   !doing_word(bare);
            if (!value && !adjective) break;
            if (adjective && mark_word(normal(w)) && mark.empty()) mark = normal(w);
            --first;
        }
        // "the more massive star": the word a comparison turns on.
        m.first = first;
        m.indefinite = word_in(t[first], {"a", "an", "another", "one"});
        // "a stellar temperature", "its planetary radius": a thing said as an adjective is the
        // one of its kind the question is about, named by its noun; the article is the
        // quantity's.
        if (key_at == k && (m.word == "stellar" || m.word == "planetary")) {
            m.word = written_word = m.word == "stellar" ? "star" : "planet";
            m.indefinite = false;
        }
        // "a lens mass of ...", "a source distance of ...": so with a thing's word before a
        // quantity of it.
        if (m.indefinite && k + 1 < t.size() &&
            word_in(t[k + 1], {"mass", "radius", "distance", "temperature", "luminosity", "diameter", "redshift",
                               "magnitude", "flux", "speed", "velocity", "density", "period", "parallax", "albedo",
                               "aperture", "size", "width", "height", "gravity"}))
            m.indefinite = false;
        // "One observatory ..., the other ...": the first of two.
        if (word_in(t[first], {"one"}) && mark.empty()) mark = "first";
        // "star A", "object 2", "Sirius B": a letter or a small number after it.
        if (k + 1 < t.size() && !t[k].lower.ends_with("'s")) {
            // ("Star A's distance": the letter with the possessive.)
            QuestionToken after = t[k + 1];
            const bool owning = after.kind == token_word && after.text.size() == 3 && after.lower.ends_with("'s");
            if (owning) {
                after.text.resize(1);
                after.lower.resize(1);
            }
            // ("planet c": a small letter too, where no value follows it as its symbol.)
            const bool small_letter = after.kind == token_word && after.text.size() == 1 && after.text[0] >= 'b' &&
                                      after.text[0] <= 'z' &&
                                      (k + 2 >= t.size() || (t[k + 2].text != "=" && t[k + 2].kind != token_number));
            // ("a star T = 5000 K": a capital before "=" is a symbol.)
            // ("companion L 0.2 Lsun": a capital past the first few letters before a number is
            // one too.)
            const bool symbol_next = k + 2 < t.size() &&
                                     (t[k + 2].text == "=" || (t[k + 2].kind == token_number && after.text.size() == 1 &&
                                                               after.text[0] > 'F'));
            const bool letter = (after.kind == token_word && after.text.size() == 1 && after.text[0] >= 'A' &&
                                 after.text[0] <= 'Z' && after.text != "I" && !symbol_next) ||
                                small_letter;
            const bool label = after.kind == token_number && after.text.size() <= 2 && !in_unit(k + 1) &&
                               std::ranges::all_of(after.text, [](char c) { return c >= '0' && c <= '9'; }) &&
                               !unit_text_after(t, t.size(), k + 1);
            if (letter || label) {
                mark = after.text;
                ++k;
                if (owning) m.possessive = true;
                // ("the companion B star": the thing's noun after its letter is the same thing.)
                if (!owning && k + 1 < t.size() && !in_unit(k + 1) && !mention_class(t[k + 1]).empty() &&
                    !possessive(t[k])) {
                    ++k;
                    m.head = k;
                    m.kind = mention_class(t[k]);
                    m.possessive = possessive(t[k]);
                }
            }
        }
        // ("Barnard's Star", "Kapteyn's Star": a name, one star of its own, not "the star" named before.)
        if (mark.empty() && key_at == k && key_at > 0 && t[key_at].text == "Star" &&
            t[key_at - 1].kind == token_word && possessive(t[key_at - 1]) && t[key_at - 1].text[0] >= 'A' &&
            t[key_at - 1].text[0] <= 'Z') {
            mark = t[key_at - 1].text;
            m.indefinite = false;
            m.named_by_owner = true;
        }
        // ("the cloud next door", "the star across the valley": where it is names which one.)
        bool placed_mark = false;
        if (mark.empty() && !m.possessive && k + 1 < t.size()) {
            const std::size_t where = where_after(t, k + 1);
            if (where > k + 1) {
                for (std::size_t j = k + 1; j < where; ++j) mark += (mark.empty() ? "" : " ") + without_apostrophes(t[j].lower);
                placed_mark = true;
            }
        }
        std::string key_mark = mark;
        if (key_mark.size() == 1) key_mark[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key_mark[0])));
        m.key = m.word + (key_mark.empty() ? "" : "#" + key_mark);
        // (A place said against "it" names nothing a message could: "the quasar behind it" is written
        // as "the quasar".)
        const bool against_pronoun = placed_mark && (mark.ends_with(" it") || mark.ends_with(" them"));
        m.written = mark.empty() || against_pronoun ? written_word
                    : mark.size() <= 2 || placed_mark  ? written_word + " " + mark
                                                       : mark + " " + written_word;
        m.placed_mark = placed_mark;
        // (What it is placed against is part of its name: "Vega" of "the star just north of Vega" is
        // none of the question's things.)
        if (placed_mark) k = where_after(t, k + 1) - 1;
        // ("The largest moon of Jupiter", "the nucleus of the comet", "the companion of the star": the
        // thing after "of" says whose part or companion the head of the phrase is; the phrase names
        // the head, and the words after "of" are its own, no thing of the question.)
        // (Not what flies or goes in a group, "two satellites of the same planet": a thing around another.)
        if (!placed_mark && !m.possessive && m.cls != "case" && m.cls != "craft" && !craft_word(m.word) && k + 2 < t.size() &&
            word_in(t[k + 1], {"of"})) {
            std::size_t j = k + 2;
            while (j < t.size() && j < k + 6 && t[j].kind == token_word && mention_class(t[j]).empty() &&
                   (determiner(t[j]) || (!is_stop_word(without_apostrophes(t[j].lower)) && !is_clause_word(t[j].lower) &&
                                         !doing_word(t[j].lower) && !possessive(t[j]))))
                ++j;
            if (j < t.size() && !in_unit(j) && !mention_class(t[j]).empty() && mention_class(t[j]) != "case" &&
                !craft_word(normal(t[j]))) {
                std::size_t e = j;
                while (e + 1 < t.size() && !in_unit(e + 1) && !possessive(t[e]) && !mention_class(t[e + 1]).empty()) ++e;
                // (Not a thing said with a value of its own: "the moon of a 2 Mjup planet".)
                if (!possessive(t[e])) {
                    m.of_word = normal(t[e]);
                    k = e;
                }
            }
        }
        for (std::size_t r = m.start; r <= k; ++r) out.mention_at[r] = static_cast<int>(out.mentions.size());
        m.end = k + 1;
        out.mentions.push_back(std::move(m));
        i = k;
    }
    add_moving_things(t, out, unit_tokens);
    // Which thing each mention is. A thing named again ("the giant", "its planet") is the one
    // named before it; "a ..." names a new one; "the lighter star" among two stars is one of
    // them, not known which.
    // "A 0.5 Msun star at 4 kpc lenses a star at 8 kpc", "a quasar lensed by a galaxy": what
    // lenses is the lens, what it lenses the source, whatever each is ("the lens" after it is
    // that thing).
    std::vector<std::string_view> role(out.mentions.size());
    std::vector<bool> played;  // per thing: its part is the one it plays in the story
    for (std::size_t k = 0; k < t.size(); ++k) {
        const bool active = word_in(t[k], {"lenses", "lensing"});
        const bool passive = word_in(t[k], {"lensed"}) && k + 1 < t.size() && word_in(t[k + 1], {"by"});
        if (!active && !passive) continue;
        std::optional<std::size_t> before, after;
        for (std::size_t n = 0; n < out.mentions.size(); ++n) {
            const ThingMention& m = out.mentions[n];
            bool broken = false;
            if (m.end <= k) {
                for (std::size_t j = m.end; j < k && !broken; ++j)
                    broken = t[j].kind == token_symbol && std::string_view(";.?!").find(t[j].text) != std::string_view::npos;
                if (!broken) before = n;
            } else if (m.first > k && !after) {
                for (std::size_t j = k + 1; j < m.first && !broken; ++j)
                    broken = (t[j].kind == token_symbol && std::string_view(",;.?!").find(t[j].text) != std::string_view::npos) ||
                             t[j].kind == token_number;
                if (!broken) after = n;
            }
        }
        // (Both or neither: a thing is the lens only where the story says what it lenses.)
        if (!before || !after) continue;
        auto set = [&](std::size_t n, std::string_view r) {
            const std::string_view c = out.mentions[n].cls;
            if (c == "star" || c == "body" || c == "planet") role[n] = r;
        };
        set(*before, active ? "lens" : "source");
        set(*after, active ? "source" : "lens");
    }
    for (std::size_t n = 0; n < out.mentions.size(); ++n) {
        ThingMention& m = out.mentions[n];
        std::optional<std::size_t> same;
        // "the companion, a 0.4 Msun M dwarf,": a thing said again in other words.
        if (n > 0 && m.indefinite && m.first >= 2 && t[m.first - 1].text == "," &&
            out.mentions[n - 1].end == m.first - 1 && !out.mentions[n - 1].indefinite)
            same = out.mentions[n - 1].instance;
        // "the planet, Mars,", "the planet (Mars)", "the planet for Mars": a name said of the
        // thing just named by its kind.
        if (!same && n > 0 && m.word != m.cls && thing_class(m.word) == m.cls) {
            const ThingMention& before = out.mentions[n - 1];
            if (!before.indefinite && before.word == before.cls && before.cls == m.cls && before.end + 1 == m.first &&
                (t[before.end].text == "," || t[before.end].text == "(" || word_in(t[before.end], {"for", "called", "named"})))
                same = before.instance;
        }
        if (!same && !m.indefinite) {
            // (The nearest named before it by its word: "the M dwarf next to it ... the M dwarf's
            // luminosity", "The star behind the Moon ... the star"; not "our cloud" or "this star" after
            // "the cloud next door", which the asker names as another.)
            const bool asker_named = word_in(t[m.first], {"my", "our", "your", "this", "these", "his", "her", "their"});
            for (std::size_t p = n; p-- > 0;) {
                const ThingMention& before = out.mentions[p];
                if (before.key == m.key ||
                    (before.placed_mark && before.word == m.word && m.key == m.word && !m.placed_mark && !asker_named)) {
                    same = before.instance;
                    break;
                }
            }
            // "the star" after "the Sun": the one thing of its class named before (but "Jupiter"
            // after "the Earth" is another planet: a name is a thing of its own; so is "the
            // quasar" after "an absorber", things of no class alike but their word).
            if (!same && (m.cls == "lens" || m.cls == "source") && m.key == m.word) {
                std::optional<std::size_t> alike;
                for (std::size_t p = 0; p < out.instances.size(); ++p)
                    if (out.instances[p].cls == m.cls) {
                        if (alike) {
                            alike.reset();
                            break;
                        }
                        alike = p;
                    }
                if (alike && played[*alike]) same = alike;
            }
            // ("Red dwarf: ... What's the luminosity of Barnard's Star?": a star's name, where the one star
            // named before had none, names that one.)
            if (!same && m.named_by_owner) {
                std::optional<std::size_t> alike;
                bool one = true;
                for (std::size_t p = 0; p < n; ++p) {
                    const ThingMention& before = out.mentions[p];
                    if (before.cls != m.cls) continue;
                    // (A name of its own, "Procyon", is another star.)
                    const QuestionToken& h = t[before.head];
                    const bool opens = before.head == 0 || (t[before.head - 1].kind == token_symbol &&
                                                             listed(t[before.head - 1].text, {".", "?", "!", ";", ":"}));
                    const bool name = !h.text.empty() && h.text[0] >= 'A' && h.text[0] <= 'Z' &&
                                      (!opens || !english_word(h.lower));
                    if (before.key != before.word || name || (alike && *alike != before.instance)) one = false;
                    alike = before.instance;
                }
                if (one && alike) same = alike;
            }
            // ("my telescope" after "Binoculars": whose it is says it is another one.)
            const bool owned_by_someone = word_in(t[m.first], {"my", "our", "your", "his", "her", "their"});
            // ("this star" after "the star across the valley": the asker's own, another one.)
            const bool this_one = word_in(t[m.first], {"this", "these"});
            if (!same && m.key == m.word && !role_word(m.word) && !owned_by_someone &&
                (thing_class(m.word) == m.word || m.word == "object" || m.word == "body" || m.word == "world")) {
                std::vector<std::size_t> alike;
                for (std::size_t p = 0; p < out.instances.size(); ++p)
                    if (out.instances[p].cls == m.cls && std::ranges::find(alike, p) == alike.end() &&
                        !(this_one && std::ranges::any_of(out.mentions, [&](const ThingMention& x) {
                              return &x != &m && x.instance == p && x.placed_mark;
                          })))
                        alike.push_back(p);
                if (alike.size() == 1) same = alike[0];
            }
        }
        if (same) {
            m.instance = *same;
        } else {
            m.instance = out.instances.size();
            out.instances.push_back({m.written, m.cls, m.kind});
            out.instances.back().proper = m.proper;
            // ("Two stars", "both plasmas", "each planet": a plural of its kind, or a word that
            // says each of them.)
            const std::string& head = t[m.head].lower;
            const bool plural = head.size() > 3 && head.back() == 's' && !head.ends_with("'s") &&
                                normalize_word(head) != head && thing_class(normalize_word(head)) == m.cls &&
                                t[m.head].text[0] >= 'a' && t[m.head].text[0] <= 'z';
            const bool each = m.first > 0 && word_in(t[m.first > 0 ? m.first - 1 : 0], {"both", "each", "all", "every"});
            out.instances.back().several = (plural || each) && m.word == m.cls;
        }
        played.resize(out.instances.size());
        if (!role[n].empty()) {
            QuestionThing& thing = out.instances[m.instance];
            if (thing.cls == "star" || thing.cls == "body" || thing.cls == "planet") {
                thing.cls = role[n];
                played[m.instance] = true;
            }
        }
    }
    // Whose part or companion each thing is, where the question names that one too.
    for (const ThingMention& m : out.mentions) {
        std::optional<std::size_t> whole;
        if (m.owner_mention) whole = out.mentions[*m.owner_mention].instance;
        if (!whole && !m.of_word.empty())
            for (const ThingMention& x : out.mentions)
                if (&x != &m && x.instance != m.instance && (x.word == m.of_word || x.key == m.of_word)) {
                    whole = x.instance;
                    break;
                }
        if (whole && *whole != m.instance && !out.instances[m.instance].part_of) out.instances[m.instance].part_of = whole;
    }
    // ("The Moon ... orbits the Earth .... My orbiter around the Moon has periselene altitude
    // 100 km": the body a craft goes around is the centre its orbit's values are of.)
    for (const ThingMention& m : out.mentions) {
        if (m.first < 2 || m.cls == "craft" || !word_in(t[m.first - 1], {"around", "orbiting", "round"})) continue;
        const int before = out.mention_at[m.first - 2];
        if (before >= 0 && out.mentions[static_cast<std::size_t>(before)].cls == "craft") {
            out.centre = m.instance;
            break;
        }
    }
    // The thing the others go around: "an orbit around Earth", "The Moon circles Earth", "from
    // the centre of a 6.4e23 kg planet".
    for (const ThingMention& m : out.mentions) {
        if (out.centre) break;
        if (m.first == 0 || m.cls == "craft") continue;
        std::size_t b = m.first;
        if (b >= 2 && t[b - 1].kind == token_word && t[b - 1].lower == "of" && t[b - 2].kind == token_word &&
            (t[b - 2].lower == "centre" || t[b - 2].lower == "center"))
            b = b - 2;
        // "from Mars's centre".
        // ("from Europa centre": so without the possessive.)
        if (m.end < t.size() && word_in(t[m.end], {"centre", "center"})) {
            out.centre = m.instance;
            break;
        }
        // ("from the moon orbit", "a low Earth orbit": a body's name before "orbit", not its
        // possessive, names what the orbit goes around.)
        // (Not the verb: "A comet orbits the Sun" goes around the Sun.)
        const bool verb = m.end + 1 < t.size() && word_in(t[m.end], {"orbits"}) &&
                          (word_in(t[m.end + 1], {"the", "a", "an", "its", "around", "round", "at"}) ||
                           (m.end + 1 < out.mention_at.size() && out.mention_at[m.end + 1] >= 0));
        if (!m.possessive && m.end < t.size() && word_in(t[m.end], {"orbit", "orbits"}) && !verb && m.end == m.head + 1 &&
            m.cls != "craft" && m.cls != "case") {
            out.centre = m.instance;
            break;
        }
        // ("A moon 1.5e5 km from its planet": what a thing's distance is from is its centre.)
        // ("the distance from the planet of a moon", "how far from Mars": the same said before
        // the thing that goes around.)
        const bool distance_from = word_in(t[b - 1], {"from"}) && b >= 2 &&
                                   (in_unit(b - 2) || word_in(t[b - 2], {"distance", "far", "away"}));
        // ("an orbit ... about a moon of Saturn": "about" after an orbit or a craft's words.)
        const bool about = word_in(t[b - 1], {"about"}) && [&] {
            for (std::size_t k = b - 1; k-- > 0 && b - k < 12;) {
                if (t[k].kind == token_symbol && std::string_view(".;?!").find(t[k].text) != std::string_view::npos) return false;
                if (word_in(t[k], {"orbit", "orbits", "orbiting", "circling", "revolves", "revolving"})) return true;
            }
            return false;
        }();
        if (word_in(t[b - 1], {"around", "orbiting", "orbits", "orbit", "circles", "circling", "circle", "round"}) || about ||
            b != m.first || (distance_from && m.cls != "craft")) {
            out.centre = m.instance;
            break;
        }
    }
    // The things that go around another: the subject of "orbits", "circles", "follows an
    // orbit" in its clause; the owner of "'s orbit" or "'s orbital radius"; a craft.
    for (const ThingMention& m : out.mentions) {
        QuestionThing& thing = out.instances[m.instance];
        if (m.cls == "craft") thing.orbiter = true;
        if (m.possessive && m.end < t.size() && word_in(t[m.end], {"orbit", "orbital"})) thing.orbiter = true;
        for (std::size_t k = m.end; k < t.size() && k < m.end + 8; ++k) {
            if (t[k].kind == token_symbol && std::string_view(",;.?!").find(t[k].text) != std::string_view::npos) break;
            if (k < out.mention_at.size() && out.mention_at[k] >= 0) break;
            if (word_in(t[k], {"orbits", "circles", "revolves", "follows", "orbited", "circled"})) {
                thing.orbiter = true;
                break;
            }
        }
    }
    if (out.centre && out.instances[*out.centre].orbiter && out.instances[*out.centre].cls == "craft") out.centre.reset();
    // The thing asked about: the first one named in what the question asks, before any value
    // or clause of its own ("the luminosity of the giant", "radius of the companion star,
    // given ...", "Transit depth of a 0.7 Rsun star's planet"). "How far is the Earth from the
    // Sun" asks of two things at once.
    // "rs earth 5.97e24 kg moon 7.35e22 kg, for the moon": a thing named last, after "for", is
    // the one a terse question asks about.
    if (!out.mentions.empty()) {
        const ThingMention& last = out.mentions.back();
        std::size_t after = last.end;
        while (after < t.size() && t[after].kind == token_symbol) ++after;
        // (Or after a dash that sets what it asks apart: "... — exit pupil on B", "... — camera B".)
        bool dashed = false;
        for (std::size_t k = last.first; k-- > 0 && k + 5 >= last.first && !dashed;) {
            if (t[k].kind == token_number || (t[k].kind == token_symbol && t[k].text != "-")) break;
            dashed = clause_dash(t, k);
        }
        if (after == t.size() && last.first > 0 && (word_in(t[last.first - 1], {"for"}) || dashed) && last.cls != "case") {
            out.asked = last.instance;
            return out;
        }
    }
    const auto [start, end] = asking_sentence(t);
    std::size_t k = start;
    if (k < end && t[k].kind == token_word && is_asking_word(t[k].lower)) {
        if (k + 1 < end && word_in(t[k + 1], {"far", "distant", "close", "near"})) return out;
        ++k;
    }
    // Where what it asks names no thing before its values, the thing of a possessive in it ("at
    // the absorber's redshift", "the magnetic energy density at Jupiter's surface"), a part of
    // the story it names ("in exercise 4", "at the second"), or what "its" stands for (the
    // question's first thing).
    auto fallback = [&] {
        // ("a transfer from Earth's orbit to Mars's orbit": what it asks is of both.)
        {
            std::optional<std::size_t> from, to;
            for (const ThingMention& m : out.mentions)
                if (m.first >= start && m.end <= end && m.first > 0) {
                    if (word_in(t[m.first - 1], {"from", "between"})) from = m.instance;
                    if (word_in(t[m.first - 1], {"to", "and"}) && from && *from != m.instance) to = m.instance;
                }
            if (from && to) return;
        }
        // ("Apogee distance from Earth's centre": what a distance is measured from is no owner.)
        for (const ThingMention& m : out.mentions)
            if (m.first >= start && m.end <= end && m.possessive && m.end < end && t[m.end].kind == token_word &&
                mention_class(t[m.end]).empty() &&
                !(m.first > 0 && word_in(t[m.first - 1], {"from", "above", "below", "beyond", "behind"}))) {
                out.asked = m.instance;
                return;
            }
        for (const ThingMention& m : out.mentions)
            if (m.first >= start && m.end <= end && m.cls == "case") {
                out.asked = m.instance;
                return;
            }
        for (std::size_t j = start; j < end; ++j) {
            if (t[j].kind == token_number || t[j].text == "=") break;
            // ("On night 3 a star at 100 pc was observed. What is its ...": a part of the story is
            // no "it".)
            if (word_in(t[j], {"its"})) {
                // ("If you squeezed the Moon into a black hole, how big would its horizon be?": the
                // thing named last before it in its sentence, where it names one.)
                std::size_t sentence = j;
                while (sentence > 0 && !(t[sentence - 1].kind == token_symbol &&
                                         std::string_view(".?!;").find(t[sentence - 1].text) != std::string_view::npos))
                    --sentence;
                // (What a thing is said to become is that thing: "If Earth were a black hole",
                // "squeezed the Moon into a black hole".)
                auto becoming = [&](const ThingMention& m) {
                    std::size_t b = m.first;
                    if (b > 0 && word_in(t[b], {"a", "an"})) {
                    } else if (b > 0 && word_in(t[b - 1], {"a", "an"})) {
                        --b;
                    }
                    return b > 0 && word_in(t[b - 1], {"were", "was", "into", "become", "became", "becomes", "as", "is"});
                };
                const ThingMention* last = nullptr;
                for (const ThingMention& m : out.mentions)
                    if (m.first >= sentence && m.end <= j && m.cls != "case" && !becoming(m)) last = &m;
                if (last) {
                    out.asked = last->instance;
                    return;
                }
                for (const ThingMention& m : out.mentions)
                    if (m.first < start && m.cls != "case") {
                        out.asked = m.instance;
                        out.asked_unsure = std::ranges::any_of(out.mentions, [&](const ThingMention& n) {
                            return n.first < start && n.cls != "case" && n.instance != m.instance;
                        });
                        return;
                    }
            }
        }
    };
    for (; k < end; ++k) {
        const auto found = std::ranges::find_if(out.mentions, [&](const ThingMention& m) { return m.first == k || m.start == k; });
        if (found != out.mentions.end()) {
            auto m = found;
            // "a star's planet": the thing is the planet.
            while (m->possessive && m + 1 != out.mentions.end() && (m + 1)->first <= m->end + 1) ++m;
            // "how far is the Earth from the Sun": a distance between two things is of neither.
            if (m->end + 1 < t.size() && word_in(t[m->end], {"from", "to", "and"}) && m + 1 != out.mentions.end() &&
                (m + 1)->first <= m->end + 2)
                return out;
            // "a transfer from Earth's orbit to Mars's orbit", "between the Earth and the Moon": of
            // both.
            if (m->first > 0 && word_in(t[m->first - 1], {"from", "between"}))
                for (auto n = m + 1; n != out.mentions.end() && n->first < end; ++n)
                    if (n->first > 0 && word_in(t[n->first - 1], {"to", "and"}) && n->instance != m->instance) return out;
            out.asked = m->instance;
            return out;
        }
        const QuestionToken& w = t[k];
        if (w.kind == token_number || w.kind == token_list) break;
        // ("would the, the companion have": a word said twice is said once.)
        if (w.kind == token_symbol && w.text == "," && k > start && k + 1 < end && t[k + 1].lower == t[k - 1].lower) continue;
        if (w.kind == token_symbol && (w.text == "=" || w.text == "," || w.text == ";")) break;
        // "the altitude at upper culmination of the companion": a group of when, in the name of
        // the quantity, before the thing it is of.
        if (word_in(w, {"at"})) {
            std::size_t of = k + 1;
            while (of < end && of < k + 5 && t[of].kind == token_word && !word_in(t[of], {"of"})) ++of;
            std::size_t thing = of + 1;
            while (thing < end && word_in(t[thing], {"the", "a", "an"})) ++thing;
            if (of < end && word_in(t[of], {"of"}) && thing < end && thing < out.mention_at.size() && out.mention_at[thing] >= 0) {
                k = of;
                continue;
            }
        }
        if (word_in(w, {"with", "given", "whose", "where", "when", "if", "that", "which", "orbiting", "around", "using",
                        "assuming", "and", "has", "have", "had", "between", "from", "by", "at", "in", "on", "near",
                        "through", "over", "under", "behind", "beyond", "into", "onto", "across", "along", "inside",
                        "within", "past", "toward", "towards", "than"}))
            break;
    }
    fallback();
    // "Scale height on Titan?": a question of no value that names one thing after "on" or
    // "at" asks of that thing.
    if (!out.asked && std::none_of(t.begin() + static_cast<std::ptrdiff_t>(start), t.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](const QuestionToken& w) { return w.kind == token_number || w.kind == token_list; })) {
        const ThingMention* only = nullptr;
        bool several = false;
        for (const ThingMention& m : out.mentions)
            if (m.start >= start && m.start < end && m.cls != "case") {
                several = several || (only && only->instance != m.instance);
                only = &m;
            }
        if (only && !several && only->first > start && word_in(t[only->first - 1], {"on", "at"})) out.asked = only->instance;
    }
    return out;
}

}  // namespace vel

namespace vel {

std::string_view subscript_species(std::string_view piece) {
    if (piece == "e") return "electron";
    if (piece == "p") return "proton";
    if (piece == "i" || piece == "ion") return "ion";
    if (piece == "h") return "hydrogen";
    return {};
}

std::optional<std::string> asked_species(const Procedure& p, Tokens t) {
    const auto [start, end] = asking_sentence(t);
    std::size_t k = start;
    if (k < end && t[k].kind == token_word && is_asking_word(t[k].lower)) ++k;
    auto species_of_symbol = [&](std::string_view written) -> std::string_view {
        // "omega_pi", "f_pe", "ω_ce": a result's symbol with the letter of a species after it.
        for (std::size_t cut : {std::size_t{1}, std::size_t{2}}) {
            if (written.size() <= cut + 1) continue;
            std::string_view base = written.substr(0, written.size() - cut);
            std::string_view letter = written.substr(written.size() - cut);
            if (cut == 2) {
                if (letter[0] != '_' && letter[0] != ',') continue;
                letter.remove_prefix(1);
            }
            if (base.ends_with('_')) continue;
            const std::string_view species = subscript_species(letter);
            if (species.empty()) continue;
            if (std::ranges::any_of(p.outputs, [&](const OutputSpec& o) { return o.symbol == base; }) ||
                output_spelled(p, base))
                return species;
        }
        return {};
    };
    for (; k < end; ++k) {
        const QuestionToken& w = t[k];
        if (w.kind == token_number || w.kind == token_list) break;
        if (w.kind == token_symbol && (w.text == "=" || w.text == ";" || w.text == ":")) break;
        if (w.kind != token_word) continue;
        // "v_th,p", "r_L,e": the letter after a comma written close.
        if (k + 2 < t.size() && t[k + 1].text == "," && !t[k + 1].spaced && !t[k + 2].spaced &&
            t[k + 2].kind == token_word)
            if (const std::string_view species = subscript_species(t[k + 2].lower); !species.empty())
                return std::string(species);
        if (const std::string_view species = species_of_symbol(w.text); !species.empty()) return std::string(species);
        // "anti-proton", "proton-like": a compound that holds a species word names another thing.
        if (w.lower.find('-') == std::string::npos) {
            const std::string n = normalize_word(without_apostrophes(w.lower));
            if (species_word(n)) {
                // "of a proton or electron": several species asked of are none of them alone.
                std::size_t next = k + 1;
                if (next < end && (t[next].lower == "or" || t[next].lower == "and" || t[next].text == ",")) {
                    ++next;
                    while (next < end && t[next].kind == token_word && (t[next].lower == "a" || t[next].lower == "an" || t[next].lower == "the"))
                        ++next;
                    if (next < end && t[next].kind == token_word && species_word(normalize_word(without_apostrophes(t[next].lower))))
                        return std::nullopt;
                }
                // "the ion plasma frequency of a hydrogen plasma", "ion inertial length (protons)":
                // the ions of hydrogen are its protons.
                if (n == "ion" || n == "hydrogen" || n == "nucleus" || n == "nuclei")
                    if (std::ranges::any_of(t, [](const QuestionToken& w) {
                            return w.kind == token_word && (w.lower == "proton" || w.lower == "protons" || w.lower == "hydrogen" ||
                                                            w.text == "H+" || w.text == "H");
                        }))
                        return std::string("proton");
                return n == "nuclei" || n == "nucleus" ? std::string("nucleus") : n;
            }
        }
        static constexpr std::string_view stops[] = {"with", "for", "at", "in", "given", "when", "where", "if",
                                                     "assuming", "using", "whose", "whose", "and", "from", "by"};
        if (std::ranges::find(stops, std::string_view(w.lower)) != std::end(stops)) break;
    }
    return std::nullopt;
}

WordSet value_species(const WordSet& name_words) {
    WordSet out;
    for (const std::string& w : name_words)
        if (species_word(w)) insert_word(out, w == "nuclei" ? std::string("nucleus") : w);
    return out;
}

bool paired_input(const InputSpec& input) {
    if (!input.symbol.empty() && (input.symbol.back() == '1' || input.symbol.back() == '2')) return true;
    return std::ranges::any_of(model_text_words(input.meaning),
                               [](const std::string& w) { return w == "first" || w == "second" || w == "other"; });
}

std::optional<std::string> other_thing_clause(const ReadState& s, std::size_t at) {
    const Tokens t = s.tokens;
    // ("main scope f = 1200 mm, 25 mm eyepiece. finder ... finder magnification?": the main
    // instrument is another than the finder or guide scope the question asks of.)
    const bool asks_finder = s.things.asked && finder_scope(s.things.instances[*s.things.asked]);
    auto marker = [&](std::size_t k) {
        if (asks_finder && word_in(t[k], {"main", "primary"}) && k + 1 < t.size() &&
            word_in(t[k + 1], {"scope", "telescope", "instrument", "mirror", "objective", "refractor", "reflector"}))
            return true;
        // ("the old mirror", "the next one"; not "how old is the universe".)
        if (t[k].kind == token_word && (t[k].lower == "old" || t[k].lower == "next"))
            return k > 0 && word_in(t[k - 1], {"the", "our", "my", "an", "a", "that", "their", "his", "her"}) &&
                   k + 1 < t.size() && t[k + 1].kind == token_word && !word_in(t[k + 1], {"is", "was", "are", "were"});
        if (t[k].kind != token_word || t[k].lower.size() < 5) return false;
        const std::string& w = t[k].lower;
        if (w == "other") {
            // ("in other words", "on the other hand", "each other", "from one side to the other")
            if (k + 1 < t.size() && word_in(t[k + 1], {"hand", "words", "way"})) return false;
            if (k > 0 && word_in(t[k - 1], {"each", "no"})) return false;
            if (k + 1 >= t.size() || t[k + 1].kind == token_symbol) return false;
            return true;
        }
        // ("our earlier estimate", "the old mirror", "last week's plume": another time's value.)
        // ("the calibrator is at HA 3.2 h", "the next one's 2026", "the target orbit's e".)
        if (w == "calibrator" || w == "next" ||
            (w == "target" && k + 1 < t.size() && word_in(t[k + 1], {"orbit", "orbit's"})))
            return true;
        if (w == "earlier" || w == "previous" || w == "withdrawn" || w == "outdated" ||
            ((w == "week's" || w == "year's" || w == "night's" || w == "month's") && k > 0 && t[k - 1].lower == "last"))
            return true;
        return w == "neighbour" || w == "neighbor" || w == "neighbours" || w == "neighbors" || w == "neighbouring" ||
               w == "neighboring" || w == "sibling" || w == "siblings" || w == "sibling's" || w == "comparison" ||
               w == "friend's" || w == "friends'" || w == "club's" || w == "colleague's" || w == "neighbour's" ||
               w == "neighbor's";
    };
    auto dash = [&](std::size_t k) { return clause_dash(t, k); };
    auto stop = [&](std::size_t k) {
        const QuestionToken& w = t[k];
        if (w.kind == token_symbol)
            return w.text == "." || w.text == ";" || w.text == "?" || w.text == "!" || w.text == "(" || w.text == ")" ||
                   w.text == ":" || dash(k);
        return word_in(w, {"and", "but", "while", "whereas"});
    };
    // (A clause is some words long: the search stops there, so a long question costs no more per value.)
    std::optional<std::size_t> found;
    for (std::size_t k = at; k-- > 0 && k + 16 > at && !stop(k);)
        if (marker(k)) found = k;
    // (After the value, only up to a comma: "One observatory lies at 20.8°, the other at ...".)
    for (std::size_t k = at + 1; !found && k < t.size() && k < at + 10 && !stop(k) && t[k].text != ","; ++k)
        if (marker(k)) found = k;
    if (!found) return std::nullopt;
    // What the question asks, up to its first value: "the other" there is the thing asked.
    const auto [start, end] = s.asking;
    for (std::size_t k = start; k < end; ++k) {
        if (t[k].kind == token_number || t[k].text == "=" || t[k].text == "(" || dash(k)) break;
        if (marker(k) || word_in(t[k], {"second", "latter"})) return std::nullopt;
    }
    // ("at my friend's site?", "of the fainter one?", "Rayleigh limit of the 100 mm?": what it
    // asks names the marked thing again, tells one of two by a comparison, or names a thing by
    // this value.)
    for (std::size_t k = start; k < end; ++k) {
        if (k >= std::min(*found, at) && k <= std::max(*found, at + 3)) continue;
        if (marker(k) && t[k].lower == t[*found].lower) return std::nullopt;
        if (word_in(t[k], {"one", "ones"}) && k > 0 && t[k - 1].kind == token_word &&
            (t[k - 1].lower.ends_with("er") || t[k - 1].lower.ends_with("est")))
            return std::nullopt;
        if (t[k].kind == token_number && t[k].text == t[at].text && k != at) return std::nullopt;
    }
    return t[at].text + " is stated beside '" + t[*found].text +
           "', which this reader reads as another thing than the one the question asks about";
}

namespace {

// The region of space or of a plasma a word names ("corona", "tail", "solar-wind"); empty for
// any other word.
std::string region_word(Tokens t, std::size_t k) {
    if (t[k].kind != token_word) return {};
    static constexpr std::string_view words[] = {
        "magnetopause", "magnetosheath", "magnetosphere", "magnetotail", "ionosphere", "plasmasphere",
        "corona",       "photosphere",   "chromosphere",  "wind",        "core",       "edge",
        "sheath",       "loop",          "tail",          "lobe",        "cusp",       "footpoint",
        "footpoints",   "interior",      "plasmapause",   "sheet",       "plume",      "chamber",
        "rope",         "upstream",      "downstream",    "inside",      "outside",   "coma",
        "lab",          "laboratory",    "tokamak",       "stellarator"};
    // (The words as written, and without a plural's "s": "footpoints", "lobes"; the last
    // part of a joined word: "solar-wind".)
    std::string_view w = t[k].lower;
    if (const std::size_t hyphen = w.rfind('-'); hyphen != std::string_view::npos) w.remove_prefix(hyphen + 1);
    if (w.ends_with("'s")) w.remove_suffix(2);
    if (w.size() < 4 && w != "lab") return {};
    // ("the photospheric density", "coronal loops": the region's adjective.)
    static constexpr std::pair<std::string_view, std::string_view> adjectives[] = {
        {"photospheric", "photosphere"}, {"chromospheric", "chromosphere"}, {"coronal", "corona"},
        {"ionospheric", "ionosphere"},   {"magnetospheric", "magnetosphere"}, {"magnetosheath", "magnetosheath"}};
    for (const auto& [adjective, region] : adjectives)
        if (w == adjective) return std::string(region);
    if (listed(w, words)) return std::string(w);
    if (w.ends_with('s')) w.remove_suffix(1);
    return listed(w, words) ? std::string(w) : std::string();
}

}  // namespace

namespace {

// A word for a person other than the writer: whose place or instrument it is.
bool person_word(std::string_view w) {
    static constexpr std::string_view words[] = {"friend",    "mum",    "mom",     "mother", "dad",     "father",   "brother",
                                                 "sister",    "cousin", "uncle",   "aunt",   "colleague", "partner", "wife",
                                                 "husband",   "son",    "daughter", "neighbour", "neighbor", "buddy", "pal",
                                                 "companero", "compañero", "teacher", "student", "classmate", "grandpa", "grandma"};
    return listed(w, words);
}

}  // namespace

// A place of the question's story named at token k (before `end`): "near Mercury", "at 1 au",
// "in the corona", "in the comet's tail"; what it is compared by, and how the question writes it.
NamedPlace named_place(Tokens t, std::size_t k, std::size_t end) {
    // Whose: "my dark site", "MY Dob", "my mum's place", "My friend's refractor".
    if (word_in(t[k], {"my", "our"}) && k + 1 < end && t[k + 1].kind == token_word) {
        const std::string& next = t[k + 1].lower;
        if (next.size() > 3 && next.ends_with("'s") && next != "it's" && next != "that's")
            return {next.substr(0, next.size() - 2), "of " + t[k].lower + " " + t[k + 1].text, false, true};
        static constexpr std::string_view own[] = {"site", "station", "place", "town", "home", "backyard", "garden",
                                                   "observatory", "location", "city", "village", "house"};
        // (An adjective or two may stand between: "my dark site"; a person named between makes it
        // theirs: "My friend town".)
        for (std::size_t j = k + 1; j < end && j < k + 4 && t[j].kind == token_word; ++j) {
            const std::string n = normalize_word(without_apostrophes(t[j].lower));
            if (person_word(n)) return {n, "of " + t[k].lower + " " + t[j].text, false, true};
            if (!thing_class(n).empty() || std::ranges::find(own, std::string_view(n)) != std::end(own))
                return {"my", "of the writer's own", false, true};
        }
        return {};
    }
    // "How much more light does mine gather than my friend's?": the writer's own, said alone.
    if (word_in(t[k], {"mine", "ours"})) return {"my", t[k].lower, false, true};
    // "JD 2460800.25 for me, and one hour more late for him": whose case it is, by a pronoun.
    if (word_in(t[k], {"for"}) && k + 1 < end) {
        if (word_in(t[k + 1], {"me", "us", "myself"})) return {"my", "for " + t[k + 1].lower, false, true};
        if (word_in(t[k + 1], {"him", "her", "them"})) return {"their", "for " + t[k + 1].lower, false, true};
    }
    if (!word_in(t[k], {"near", "at", "around", "in", "inside", "within"}) || k + 1 >= end) return {};
    // ("in the northern region", "at the southern site": a place told by the word before its noun.)
    {
        std::size_t j = k + 1;
        if (word_in(t[j], {"the", "a", "an"})) ++j;
        // (Words of where: "a rarefaction region" is a kind of region, which a change may make.)
        if (j + 1 < end &&
            word_in(t[j], {"northern", "southern", "eastern", "western", "north", "south", "east", "west", "inner",
                           "outer", "upper", "lower", "central", "polar", "equatorial", "left", "right", "near",
                           "far", "leading", "trailing", "dayside", "nightside"}) &&
            word_in(t[j + 1], {"region", "site", "zone", "area", "layer", "part", "side", "hemisphere", "sector", "arm",
                               "lobe", "station", "patch"}))
            return {t[j].lower, t[k].lower + " the " + t[j].lower + " " + t[j + 1].lower};
    }
    const QuestionToken& next = t[k + 1];
    if (!word_in(t[k], {"in", "inside", "within"}) && next.kind == token_word && next.text.size() >= 3 &&
        next.text[0] >= 'A' && next.text[0] <= 'Z' &&
        std::ranges::any_of(next.text.substr(1), [](char c) { return c >= 'a' && c <= 'z'; }) && !is_stop_word(next.lower))
        return {next.lower, t[k].lower + " " + next.text};
    if (next.kind == token_number && k + 2 < end && word_in(t[k + 2], {"au", "rsun", "re", "rj"}))
        return {next.text + " " + t[k + 2].lower, t[k].lower + " " + next.text + " " + t[k + 2].text};
    for (std::size_t j = k + 1; j < end && j < k + 5; ++j) {
        if (t[j].kind != token_word) break;
        if (std::string r = region_word(t, j); !r.empty()) return {r, t[k].lower + " the " + r, true};
    }
    return {};
}

// "At 1 au the solar wind has B = 6 nT ... Closer in, near Mercury, the field is 30 nT. What is
// the Alfven speed near Mercury?": the place the sentence of token `at` names (the last before
// it, or else the first after it) and the one the asking sentence names, where they differ.
std::optional<std::pair<NamedPlace, NamedPlace>> place_apart(Tokens t, std::size_t at,
                                                            std::pair<std::size_t, std::size_t> asking) {
    auto sentence_end = [&](std::size_t k) {
        return t[k].kind == token_symbol && (t[k].text == "." || t[k].text == "?" || t[k].text == "!" || t[k].text == ";");
    };
    const auto [ask_start, ask_end] = asking;
    if (at >= ask_start && at < ask_end) return std::nullopt;
    std::size_t first = at, last = at;
    while (first > 0 && !sentence_end(first - 1)) --first;
    while (last < t.size() && !sentence_end(last)) ++last;
    // A place and an owner are each compared with their like only.
    for (const bool whose : {false, true}) {
        NamedPlace asked;
        bool several = false;  // ("mine ... than my friend's": the question asks of both)
        for (std::size_t k = ask_start; k < ask_end && k < t.size(); ++k)
            if (NamedPlace p = named_place(t, k, ask_end); !p.key.empty() && p.owner == whose) {
                if (asked.key.empty()) asked = p;
                else if (p.key != asked.key) several = true;
            }
        if (asked.key.empty() || several) continue;
        NamedPlace mine;
        for (std::size_t k = first; k < at; ++k)
            if (NamedPlace p = named_place(t, k, last); !p.key.empty() && p.owner == whose) mine = p;
        for (std::size_t k = at + 1; k < last && mine.key.empty(); ++k)
            if (NamedPlace p = named_place(t, k, last); p.owner == whose) mine = p;
        if (!mine.key.empty() && mine.key != asked.key) return std::pair{mine, asked};
    }
    return std::nullopt;
}

std::optional<std::string> other_place_clause(const ReadState& s, std::size_t at) {
    const Tokens t = s.tokens;
    auto region = [&](std::size_t k) { return region_word(t, k); };
    // (Two regions are told apart below, as the question words them.)
    if (const auto apart = place_apart(t, at, s.asking); apart && !(apart->first.region && apart->second.region))
        return t[at].text + " is stated " + apart->first.written + ", not " + apart->second.written + ", where the question asks";
    auto dash = [&](std::size_t k) { return clause_dash(t, k); };
    auto stop = [&](std::size_t k, bool comma) {
        const QuestionToken& w = t[k];
        if (w.kind == token_symbol)
            return w.text == "." || w.text == ";" || w.text == "?" || w.text == "!" || w.text == "(" || w.text == ")" ||
                   (comma && w.text == ",") || w.text == ":" || dash(k);
        return word_in(w, {"and", "but", "while", "whereas"});
    };
    // The place the value's clause names, before it ("core 1.2e8 K, n = 1e20 m^-3") or right
    // after it, or the place a part of the question opens with ("Edge: B = 0.3 T").
    std::string mine;
    std::size_t mine_at = 0;
    std::size_t k = at;
    while (k-- > 0 && k + 16 > at && !stop(k, false) && mine.empty()) mine = region(mine_at = k);
    if (mine.empty() && k < at && t[k].text == ":")
        for (std::size_t j = k; j-- > 0 && j + 4 > k && t[j].kind == token_word && mine.empty();) mine = region(mine_at = j);
    for (std::size_t j = at + 1; j < t.size() && j < at + 10 && !stop(j, true) && mine.empty(); ++j) mine = region(mine_at = j);
    if (mine.empty()) return std::nullopt;
    // The place what the question asks names, up to its first value.
    const auto [start, end] = s.asking;
    std::string asked;
    for (std::size_t k = start; k < end && asked.empty(); ++k) {
        if (t[k].kind == token_number || t[k].text == "=") break;
        asked = region(k);
    }
    // ("the magnetotail lobes ... at the magnetotail": one place in two words.)
    for (std::size_t k = mine_at; k-- > 0 && k + 2 >= mine_at && t[k].kind == token_word;)
        if (!asked.empty() && region(k) == asked) return std::nullopt;
    for (std::size_t k = mine_at + 1; k < t.size() && k <= mine_at + 2 && t[k].kind == token_word; ++k)
        if (!asked.empty() && region(k) == asked) return std::nullopt;
    if (!asked.empty()) {
        if (asked == mine) return std::nullopt;
        return t[at].text + " is stated of the " + mine + ", not of the " + asked + " the question asks about";
    }
    // Where it names none, another place the question names leaves the value's place unsure.
    // (Not one of the same words: "the magnetotail lobes".)
    for (std::size_t k = 0; k < t.size(); ++k)
        if (const std::string other = region(k); !other.empty() && other != mine && (k + 2 < mine_at || k > mine_at + 2))
            return t[at].text + " is stated of the " + mine + ", and the question names the " + other +
                   " too, which this reader cannot tell apart from it";
    return std::nullopt;
}

std::optional<std::string> species_conflict(const ReadState& s, const WordSet& species, const InputSpec& input,
                                            std::string_view value) {
    if (species.empty()) return std::nullopt;
    auto said = [&] {
        std::string out;
        for (const std::string& w : species) out += (out.empty() ? "" : " ") + w;
        return out;
    };
    // The species the input's meaning names, notes included ("density (electrons = protons)").
    WordSet own;
    bool any = false;
    for (const std::string& w : model_text_words(input.meaning)) {
        if (w == "specy" || w == "species") any = true;
        if (species_word(w)) insert_word(own, w == "nuclei" ? std::string("nucleus") : w);
    }
    const std::optional<std::string> asked = asked_species(s.procedure, s.tokens);
    // (In a hydrogen plasma, "the ion density" is the protons' where the question asks of them.)
    WordSet own_species = species;
    if (asked && *asked == "proton" && (own_species.contains("ion") || own_species.contains("hydrogen"))) {
        own_species.erase("ion");
        own_species.erase("hydrogen");
        insert_word(own_species, "proton");
    }
    const WordSet& species_said = own_species;
    // "of the species": the species the question asks of, where it says one ("the proton beta").
    if (any) {
        // ("Electrons and protons both move at 400 km/s": stated of each one named.)
        if (asked && !species_said.contains(*asked))
            return std::string(value) + " is stated of the " + said() + ", not of the " + *asked + " the question asks about";
        return std::nullopt;
    }
    auto within = [&](const WordSet& allowed) {
        return std::ranges::all_of(species, [&](const std::string& w) { return allowed.contains(w); });
    };
    const std::string why = std::string(value) + " is stated of the " + said() + ", which " + input.symbol + " is not a quantity of";
    if (!own.empty()) return within(own) ? std::nullopt : std::optional<std::string>(why);
    const InputSpec* particle = nullptr;
    for (const InputSpec& in : s.procedure.inputs)
        if (in.type == "choice" && std::ranges::any_of(in.choices, [](const std::string& c) { return species_word(c); }))
            particle = &in;
    // ("T_e = 1e6 K, particle = proton": the particle the question sets by its symbol.)
    std::optional<std::string> set;
    if (particle && !asked)
        for (std::size_t i = 0; i + 2 < s.tokens.size(); ++i)
            if (s.tokens[i].text == particle->symbol && s.tokens[i + 1].text == "=" &&
                std::ranges::find(particle->choices, s.tokens[i + 2].lower) != particle->choices.end())
                set = s.tokens[i + 2].lower;
    if (particle && set && !(species.size() == 1 && species.contains(*set)))
        return std::string(value) + " is stated of the " + said() + ", not of the " + *set + " the question sets";
    if (particle) {
        if (asked) {
            if (species_said.contains(*asked)) return std::nullopt;
            return std::string(value) + " is stated of the " + said() + ", not of the " + *asked +
                   " the question asks about";
        }
        WordSet choices;
        for (const std::string& c : particle->choices) insert_word(choices, c);
        return within(choices) ? std::nullopt : std::optional<std::string>(why);
    }
    WordSet context = assumed_species(s.procedure);
    if (context.empty()) return std::nullopt;
    // A hydrogen plasma is the plasma of electrons and protons these capabilities assume.
    if (context.contains("electron") || context.contains("proton")) insert_word(context, "hydrogen");
    if (context.contains("nuclei")) insert_word(context, "nucleus");
    return within(context) ? std::nullopt : std::optional<std::string>(why);
}

}  // namespace vel

namespace vel {

WordSet clause_species(const ReadState& s, std::size_t at, const InputSpec& input) {
    WordSet out;
    // Only a quantity each species has its own of: a speed, a temperature, a density.
    if (input.kind != "speed" && input.kind != "temperature" && input.kind != "number_density") return out;
    const Tokens t = s.tokens;
    std::size_t open = at;
    while (open > 0 && !(t[open - 1].kind == token_symbol && std::string_view(".;?!").find(t[open - 1].text) != std::string_view::npos))
        --open;
    // ("Proton in a 10 nT field, electrons there have 3000 km/s": a clause after a comma that
    // opens with a species is that species'.)
    for (std::size_t k = at; k-- > open;)
        if (t[k].kind == token_symbol && t[k].text == ",") {
            std::size_t c = k + 1;
            while (c < at && word_in(t[c], {"the", "a", "an", "some", "while", "and", "but"})) ++c;
            if (c < at && species_word(normalize_word(without_apostrophes(t[c].lower)))) open = c;
            break;
        }
    while (open < at && t[open].kind == token_word &&
           (t[open].lower == "the" || t[open].lower == "a" || t[open].lower == "an" || t[open].lower == "some"))
        ++open;
    // "Electrons and protons both move at 400 km/s": the value is each one's named.
    std::size_t k = open;
    while (k < at && t[k].kind == token_word && t[k].lower.find('-') == std::string::npos) {
        const std::string w = normalize_word(without_apostrophes(t[k].lower));
        if (!species_word(w)) break;
        insert_word(out, w == "nuclei" ? std::string("nucleus") : w);
        ++k;
        if (k < at && (word_in(t[k], {"and", "or"}) || (t[k].kind == token_symbol && (t[k].text == "," || t[k].text == "&"))))
            ++k;
        else
            break;
    }
    // ("A hydrogen plasma ... has a temperature of 10000 K": species before the noun of a plasma
    // say what it is made of; the value is the plasma's.)
    if (k < at && word_in(t[k], {"plasma", "plasmas", "gas", "discharge", "wind", "medium", "cloud", "beam"})) out.clear();
    return out;
}

}  // namespace vel

namespace vel {
namespace {

// The Greek letters a line of a hydrogen series is named by, as written out or as the letter.
std::string_view greek_of(std::string_view w) {
    struct Letter {
        std::string_view name, letter;
    };
    static constexpr Letter letters[] = {{"alpha", "\u03b1"}, {"beta", "\u03b2"}, {"gamma", "\u03b3"}, {"delta", "\u03b4"},
                                         {"epsilon", "\u03b5"}};
    for (const Letter& l : letters)
        if (w == l.name || w == l.letter) return l.name;
    return {};
}

// The series of hydrogen a line belongs to, by the word or letters that name it: "h" Balmer, "ly"
// Lyman, "pa" Paschen, "br" Brackett.
std::string_view series_of(std::string_view w) {
    if (listed(w, {"h", "balmer"})) return "h";
    if (listed(w, {"ly", "lyman", "lya"})) return "ly";
    if (listed(w, {"pa", "paschen"})) return "pa";
    if (listed(w, {"br", "brackett"})) return "br";
    return {};
}

// An element's symbol or name, as lines of its atoms and ions are named ("O", "Mg", "calcium").
std::string_view element_of(std::string_view w) {
    struct Element {
        std::string_view name, symbol;
    };
    static constexpr Element elements[] = {{"hydrogen", "h"}, {"helium", "he"},  {"carbon", "c"},    {"nitrogen", "n"},
                                           {"oxygen", "o"},   {"neon", "ne"},    {"sodium", "na"},   {"magnesium", "mg"},
                                           {"silicon", "si"}, {"sulfur", "s"},   {"sulphur", "s"},   {"argon", "ar"},
                                           {"calcium", "ca"}, {"iron", "fe"},    {"titanium", "ti"}, {"nickel", "ni"}};
    for (const Element& e : elements)
        if (w == e.name || w == e.symbol) return e.symbol;
    return {};
}

bool roman_numeral(std::string_view w) { return listed(w, {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"}); }

}  // namespace

bool line_word(std::string_view w) {
    // ("h-beta", "hβ", "lyα", "lyman-alpha"; "oiii", "civ", "mgii": a line named in one word.)
    const std::size_t dash = w.find('-');
    if (dash != std::string_view::npos) return !series_of(w.substr(0, dash)).empty() && !greek_of(w.substr(dash + 1)).empty();
    for (std::size_t cut = 1; cut + 1 < w.size() && cut <= 7; ++cut) {
        if (!series_of(w.substr(0, cut)).empty() && !greek_of(w.substr(cut)).empty()) return true;
        if (cut <= 2 && w.size() - cut >= 2 && !element_of(w.substr(0, cut)).empty() && roman_numeral(w.substr(cut))) return true;
    }
    return false;
}

std::optional<LineName> spectral_line_at(Tokens t, std::size_t k) {
    if (k >= t.size()) return std::nullopt;
    const auto word = [&](std::size_t j) { return j < t.size() && t[j].kind == token_word; };
    const auto written = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t j = from; j < to; ++j) out += (j > from && t[j].spaced ? " " : "") + t[j].text;
        return out;
    };
    const auto line = [&](std::size_t end, std::string key) {
        std::string name = written(k, end);
        // ("the sodium D line": with its word "line".)
        if (word(end) && listed(t[end].lower, {"line", "lines"})) ++end;
        return std::optional<LineName>(LineName{end, std::move(key), std::move(name)});
    };
    // "[O III]": an ion's forbidden line, as a list of its letters.
    if (t[k].kind == token_list && t[k].text.size() > 3 && t[k].text.front() == '[' && t[k].text.back() == ']') {
        const std::string inner = engine_detail::lower_text(std::string_view(t[k].text).substr(1, t[k].text.size() - 2));
        const std::size_t cut = inner.find(' ');
        if (cut != std::string::npos && !element_of(inner.substr(0, cut)).empty() && roman_numeral(inner.substr(cut + 1)))
            return line(k + 1, std::string(element_of(inner.substr(0, cut))) + " " + inner.substr(cut + 1));
        return std::nullopt;
    }
    // "the 21 cm line"
    if (t[k].kind == token_number && t[k].text == "21" && word(k + 1) && t[k + 1].lower == "cm" && word(k + 2) &&
        listed(t[k + 2].lower, {"line", "emission", "hydrogen"}))
        return line(k + 2, "21 cm");
    if (!word(k)) return std::nullopt;
    const std::string& w = t[k].lower;
    // "H-alpha", "Hα", "Lyman-alpha", "Lyα", "Pa-beta", "Brγ"; "H alpha", "Lyman alpha".
    {
        std::string_view series, letter;
        const std::size_t dash = w.find('-');
        if (dash != std::string::npos) {
            series = series_of(std::string_view(w).substr(0, dash));
            letter = greek_of(std::string_view(w).substr(dash + 1));
        } else {
            for (std::size_t cut = 1; cut < w.size() && letter.empty(); ++cut)
                if (!series_of(std::string_view(w).substr(0, cut)).empty() && !greek_of(std::string_view(w).substr(cut)).empty()) {
                    series = series_of(std::string_view(w).substr(0, cut));
                    letter = greek_of(std::string_view(w).substr(cut));
                }
        }
        if (!series.empty() && !letter.empty()) return line(k + 1, std::string(series) + "-" + std::string(letter));
        if (!series_of(w).empty() && w.size() > 1 && word(k + 1) && !greek_of(t[k + 1].lower).empty() && t[k + 1].spaced)
            return line(k + 2, std::string(series_of(w)) + "-" + std::string(greek_of(t[k + 1].lower)));
        // ("H alpha": a capital H and the letter's name, no other H.)
        if (t[k].text == "H" && word(k + 1) && !greek_of(t[k + 1].lower).empty())
            return line(k + 2, "h-" + std::string(greek_of(t[k + 1].lower)));
    }
    // ("the neutral helium line", "ionised helium": He I and He II by the state of the atom.)
    if (listed(w, {"neutral", "ionized", "ionised", "singly", "doubly"}) && word(k + 1) && !element_of(t[k + 1].lower).empty() &&
        t[k + 1].lower.size() > 2) {
        const std::string numeral = w == "neutral" ? "i" : w == "doubly" ? "iii" : "ii";
        return line(k + 2, std::string(element_of(t[k + 1].lower)) + " " + numeral);
    }
    // "O III", "C IV", "Mg II", "He I", "Fe II"; "OIII", "CIV", "MgII"; "Ca II K".
    const std::string_view element = element_of(w);
    const bool symbol_written = !element.empty() && t[k].text.size() <= 2 && t[k].text[0] >= 'A' && t[k].text[0] <= 'Z';
    if (symbol_written && word(k + 1) && roman_numeral(t[k + 1].lower) && t[k + 1].text[0] >= 'I' && t[k + 1].text[0] <= 'X') {
        std::string key = std::string(element) + " " + t[k + 1].lower;
        // ("Ca II K", "Ca II H": the calcium lines by their letters.)
        if (word(k + 2) && listed(t[k + 2].text, {"K", "H"}) && element == "ca") return line(k + 3, "ca " + t[k + 2].lower);
        return line(k + 2, std::move(key));
    }
    for (std::size_t cut = 1; cut <= 2 && cut < w.size(); ++cut)
        if (t[k].text[0] >= 'A' && t[k].text[0] <= 'Z' && !element_of(std::string_view(w).substr(0, cut)).empty() &&
            roman_numeral(std::string_view(w).substr(cut)) && std::string_view(t[k].text).substr(cut).find_first_not_of("IVX") == std::string::npos)
            return line(k + 1, std::string(element_of(std::string_view(w).substr(0, cut))) + " " + std::string(w.substr(cut)));
    // "Ca K", "Ca H", "Na D", "the sodium D line", "the calcium K line".
    if (!element.empty() && (symbol_written || w.size() > 2) && word(k + 1) && t[k + 1].text.size() == 1 &&
        ((element == "ca" && listed(t[k + 1].text, {"K", "H"})) || (element == "na" && t[k + 1].text == "D")))
        return line(k + 2, std::string(element) + " " + t[k + 1].lower);
    return std::nullopt;
}

std::optional<LineName> line_of_figure(Tokens t, std::size_t k) {
    const auto nearest_in = [&](std::size_t first, std::size_t end) {
        std::optional<LineName> nearest;
        std::size_t distance = 0;
        for (std::size_t j = first; j < end; ++j)
            if (const std::optional<LineName> line = spectral_line_at(t, j)) {
                const std::size_t d = j < k ? k - j : j - k;
                if (!nearest || d < distance) {
                    nearest = line;
                    distance = d;
                }
                j = line->end - 1;
            }
        return nearest;
    };
    // ("500.7 nm (Hβ)", "656.3 nm for H-gamma", "700 nm of the calcium K line": named right after it.)
    {
        std::size_t j = k + 1;
        while (j < t.size() && j < k + 4 && t[j].kind == token_word && !listed(t[j].lower, {"for", "of", "the"}) &&
               !spectral_line_at(t, j))
            ++j;
        if (j < t.size() && ((t[j].kind == token_symbol && t[j].text == "(") || listed(t[j].lower, {"for", "of"}))) {
            ++j;
            if (j < t.size() && t[j].lower == "the") ++j;
            if (std::optional<LineName> line = spectral_line_at(t, j)) return line;
        }
    }
    for (const auto& [first, end] : sentence_spans(t, true)) {
        if (k < first || k >= end) continue;
        // (In its own clause first: "rest 500.7 nm for H-alpha, observed 520.2 nm of C IV".)
        const auto parts = [&](std::size_t j) { return t[j].kind == token_symbol && listed(t[j].text, {",", ";", "(", ")", "—"}); };
        std::size_t from = k, to = k + 1;
        while (from > first && !parts(from - 1)) --from;
        while (to < end && !parts(to)) ++to;
        if (std::optional<LineName> own = nearest_in(from, to)) return own;
        return nearest_in(first, end);
    }
    return std::nullopt;
}

}  // namespace vel

// The quantity a stated value is named as. "an elevation angle of 40 degrees", "an ion
// temperature of 1e4 K" and "the escape speed is 11.2 km/s" state values of quantities
// that share a unit, and often a word, with an input (the zenith angle, the electron
// temperature, the hyperbolic excess speed): such a value belongs to the input only when
// the words it is stated as name that input, never merely because its unit fits and one
// word is alike. Symbols that differ only in case are held to the same rule: M is the
// absolute magnitude where the model writes m for the apparent one.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace vel {
namespace {

// Words between the name and its value that say neither ("a distance of about 100 pc",
// "the temperature is roughly 5000 K").
bool approximation_word(std::string_view w) {
    static constexpr std::string_view words[] = {"about", "around", "approximately", "roughly", "nearly", "almost",
                                                 "some",  "only",   "just",          "exactly", "precisely", "ca",
                                                 "like"};
    return std::ranges::find(words, w) != std::end(words);
}

// Words that join a name to its value: "of", "=", "is", "equals", "equal to".
bool link_word(const QuestionToken& t) {
    if (t.kind == token_symbol) return t.text == "=" || t.text == ":";
    if (t.kind != token_word) return false;
    return t.lower == "of" || t.lower == "is" || t.lower == "was" || t.lower == "are" || t.lower == "were" ||
           t.lower == "equals" || t.lower == "be" || t.lower == "as";
}

bool direction_or_sign(const QuestionToken& t) { return direction_word(t, false) != 0 || sign_word(t.lower) != 0; }

// Words that say how a value came about or how usual it is, not what it is ("a measured
// parallax of", "a typical temperature of").
bool no_name_word(std::string_view w) {
    static constexpr std::string_view words[] = {"typical", "certain", "same",     "new",    "different", "measured",
                                                 "given",   "known",   "usual",    "assumed", "steady"};
    return std::ranges::find(words, w) != std::end(words);
}

}  // namespace

// Things a question is about, not quantities: bodies of the sky and what they are made
// of or seen with, normalised.
bool thing_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "star",    "planet",  "moon",     "sun",      "earth",     "galaxy",   "cluster",   "nebula",
        "comet",   "asteroid", "satellite", "spacecraft", "probe",  "rocket",   "object",    "body",
        "binary",  "system",  "pulsar",   "quasar",   "dwarf",     "giant",    "supergiant", "exoplanet",
        "world",   "cloud",   "disk",     "disc",     "companion", "mars",     "jupiter",   "saturn",
        "venus",   "mercury", "uranus",   "neptune",  "pluto",     "titan",    "europa",    "io",
        "ganymede", "callisto", "sirius", "vega",     "polaris",   "betelgeuse", "rigel",   "proxima",
        "centauri", "andromeda", "cepheid", "blazar", "agn",       "remnant",  "halo",      "atmosphere",
        "gas",     "plasma",  "corona",   "wind",     "beam",      "observer", "telescope", "camera",
        "lens",    "source",  "target",   "orbiter",  "station",   "craft",    "ship",      "vehicle",
        "hole",    "neighbour", "neighbor", "sibling"};
    if (std::ranges::find(words, w) != std::end(words)) return true;
    // The normaliser takes the "s" of "lens" and "Mars" as a plural's.
    return (w == "len" || w == "mar");
}

std::vector<bool> number_labels(const Procedure& p, Tokens t) {
    std::vector<bool> out(t.size(), false);
    std::vector<const std::vector<QuestionToken>*> meanings;
    auto written = [&](const std::string& number) {
        const auto in = [&](const std::string& meaning) { return meaning.find(" " + number) != std::string::npos; };
        return std::ranges::any_of(p.inputs, [&](const InputSpec& input) { return in(input.meaning); }) ||
               std::ranges::any_of(p.outputs, [&](const OutputSpec& output) { return in(output.meaning); });
    };
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].kind != token_number || t[i - 1].kind != token_word || !written(t[i].text)) continue;
        if (meanings.empty()) {
            for (const InputSpec& input : p.inputs) meanings.push_back(&model_text_tokens(input.meaning));
            for (const OutputSpec& output : p.outputs) meanings.push_back(&model_text_tokens(output.meaning));
        }
        for (const std::vector<QuestionToken>* mp : meanings) {
            const std::vector<QuestionToken>& m = *mp;
            for (std::size_t k = 1; k < m.size() && !out[i]; ++k)
                out[i] = m[k].kind == token_number && m[k].text == t[i].text && m[k - 1].kind == token_word &&
                         m[k - 1].lower == t[i - 1].lower;
        }
    }
    return out;
}

// Words that name a species of particle, ion or atom.
bool species_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "electron", "proton",   "neutron",   "positron", "muon",     "pion",      "deuteron",  "triton",
        "alpha",    "ion",      "cation",    "anion",    "nucleus",  "nuclei",    "hydrogen",  "deuterium",
        "tritium",  "helium",   "lithium",   "carbon",   "nitrogen", "oxygen",    "neon",      "sodium",
        "magnesium", "aluminium", "aluminum", "silicon", "sulfur",   "sulphur",   "argon",     "calcium",
        "iron",     "nickel",   "krypton",   "xenon",    "antiproton", "antielectron", "positronium"};
    return std::ranges::find(words, w) != std::end(words);
}

std::string_view thing_class(std::string_view w) {
    struct Class {
        std::string_view word;
        std::string_view thing;
    };
    static constexpr Class classes[] = {
        {"star", "star"},         {"stellar", "star"},       {"sun", "star"},          {"host", "star"},
        {"dwarf", "star"},        {"giant", "star"},         {"supergiant", "star"},   {"pulsar", "star"},
        {"sirius", "star"},       {"vega", "star"},          {"polaris", "star"},      {"betelgeuse", "star"},
        {"rigel", "star"},        {"proxima", "star"},       {"centauri", "star"},     {"cepheid", "star"},
        {"primary", "star"},      {"secondary", "star"},     {"canopus", "star"},      {"achernar", "star"},
        {"arcturus", "star"},     {"aldebaran", "star"},     {"antares", "star"},      {"capella", "star"},
        {"deneb", "star"},        {"altair", "star"},        {"spica", "star"},        {"pollux", "star"},
        {"castor", "star"},       {"regulus", "star"},       {"fomalhaut", "star"},    {"procyon", "star"},
        {"algol", "star"},        {"mira", "star"},          {"bellatrix", "star"},    {"mizar", "star"},
        {"albireo", "star"},      {"thuban", "star"},        {"kochab", "star"},       {"hadar", "star"},
        {"planet", "planet"},     {"planetary", "planet"},   {"exoplanet", "planet"},  {"world", "planet"},
        {"earth", "planet"},      {"mars", "planet"},        {"mar", "planet"},        {"jupiter", "planet"},    {"saturn", "planet"},
        {"venus", "planet"},      {"mercury", "planet"},     {"uranus", "planet"},     {"neptune", "planet"},
        {"pluto", "planet"},      {"companion", "companion"}, {"neighbour", "companion"}, {"neighbor", "companion"},
        {"sibling", "companion"},
        {"moon", "moon"},         {"exomoon", "moon"},       {"titan", "moon"},         {"europa", "moon"},       {"io", "moon"},
        {"ganymede", "moon"},     {"callisto", "moon"},      {"phobos", "moon"},       {"deimos", "moon"},
        {"triton", "moon"},       {"enceladus", "moon"},     {"charon", "moon"},       {"miranda", "moon"},
        {"titania", "moon"},      {"oberon", "moon"},        {"rhea", "moon"},         {"iapetus", "moon"},
        {"lens", "lens"},         {"source", "source"},
        {"eyepiece", "eyepiece"}, {"ep", "eyepiece"},     {"objective", "objective"}, {"telescope", "telescope"},
        {"mirror", "objective"},
        {"refractor", "telescope"}, {"reflector", "telescope"}, {"dobsonian", "telescope"}, {"newtonian", "telescope"},
        {"scope", "telescope"},   {"finder", "telescope"},   {"finderscope", "telescope"}, {"guidescope", "telescope"},   {"astrograph", "telescope"}, {"binocular", "telescope"}, {"cassegrain", "telescope"},
        {"camera", "camera"},     {"detector", "camera"},    {"cam", "camera"},        {"eye", "eye"},
        {"body", "body"},         {"object", "body"},
        {"hole", "body"},
        {"orbit", "orbit"},       {"orbital", "orbit"},
    };
    // (Asked of most words of every question for every capability read: a table, built once.)
    static const std::unordered_map<std::string_view, std::string_view> table = [] {
        std::unordered_map<std::string_view, std::string_view> out;
        for (const Class& c : classes) out.emplace(c.word, c.thing);
        return out;
    }();
    if (const auto found = table.find(w); found != table.end()) return found->second;
    // The normaliser takes the "s" of "lens" and "Mars" as a plural's.
    if (!w.empty() && w.back() != 's' && w.size() < 32) {
        char spelled[33];
        std::ranges::copy(w, spelled);
        spelled[w.size()] = 's';
        if (const auto found = table.find(std::string_view(spelled, w.size() + 1)); found != table.end()) return found->second;
    }
    return {};
}

bool finder_scope(const QuestionThing& t) {
    return t.written.find("finder") != std::string::npos || t.written.find("guide") != std::string::npos;
}

namespace {

bool things_agree(std::string_view owner, std::string_view thing) {
    // An orbit is any body's: "a 12 d orbit" of a planet, "the orbit radius" of a star.
    if (owner == thing || owner == "body" || thing == "body" || owner == "orbit" || thing == "orbit") return true;
    // A companion may be a star or a planet (but the star of a planet or companion is its
    // host); a telescope's focal length is its objective's.
    auto pair = [&](std::string_view a, std::string_view b) {
        return (owner == a && thing == b) || (owner == b && thing == a);
    };
    // A lens of a camera or a telescope is its objective; a lens of the sky is no optics,
    // but the two are never quantities of one capability. The central body is any body that
    // is not flown.
    // An eye gathers light through an aperture as a telescope does.
    return (owner == "companion" && (thing == "star" || thing == "planet")) || pair("telescope", "objective") ||
           pair("eye", "telescope") || pair("telescope", "camera") || pair("lens", "objective") || pair("lens", "telescope") ||
           pair("lens", "camera") || (thing == "centre" && owner != "craft") || (owner == "centre" && thing != "craft");
}

// The things an input's meaning names before a note or the unit it is given in, and in a
// note that names it otherwise ("aperture of the second telescope (or the eye's pupil)").
std::vector<std::string_view> input_things(const InputSpec& input) {
    std::vector<std::string_view> things;
    const std::vector<QuestionToken>& m = model_text_tokens(input.meaning);
    for (std::size_t k = 0; k < m.size(); ++k) {
        const QuestionToken& t = m[k];
        if (t.text == "(") {
            if (k + 1 < m.size() && m[k + 1].lower == "or") {
                for (k += 2; k < m.size() && m[k].text != ")"; ++k)
                    if (m[k].kind == token_word)
                        if (const std::string_view thing = thing_class(normalize_word(without_apostrophes(m[k].lower)));
                            !thing.empty())
                            things.push_back(thing);
                continue;
            }
            break;
        }
        if (t.kind == token_word && t.lower == "in" && !things.empty()) break;
        if (t.kind != token_word) continue;
        // "distance from the centre of the central body": what follows "from" is where it is
        // counted from, not whose it is.
        if (t.lower == "from") break;
        // "the central body": the thing the others go around, whatever it is.
        if (t.lower == "central" && k + 1 < m.size() && (m[k + 1].lower == "body" || m[k + 1].lower == "mass")) {
            things.push_back("centre");
            ++k;
            continue;
        }
        const std::string_view thing = thing_class(normalize_word(without_apostrophes(t.lower)));
        if (!thing.empty()) things.push_back(thing);
    }
    return things;
}

// Two things of the question that one value may as well be of: things of one kind ("a 3
// Msun star ... a 1 Msun star", "the primary ... the companion star", "object A ... object B").
bool rival_things(const QuestionThing& a, const QuestionThing& b) {
    // The parts of one instrument ("a telescope camera" and its detector) are rivals only
    // where they play one part: two telescopes, two eyepieces.
    auto optics = [](std::string_view c) {
        return c == "telescope" || c == "camera" || c == "objective" || c == "eyepiece" || c == "eye";
    };
    // A finder or a guide scope is a telescope of its own beside the main one: none of its
    // values is the main mirror's, the eyepiece's or the camera's.
    if (optics(a.cls) && optics(b.cls) && finder_scope(a) != finder_scope(b)) return true;
    if (optics(a.cls) || optics(b.cls)) return a.cls == b.cls;
    return a.kind == b.kind || (a.cls == b.cls && a.cls != "companion");
}

// The input is told from its likes by a label or an order ("object 1", "the second
// telescope"): whose it is, the label says.
bool labelled_input(const InputSpec& input) {
    const std::vector<QuestionToken>& m = model_text_tokens(input.meaning);
    for (std::size_t k = 0; k < m.size(); ++k) {
        if (m[k].kind == token_word && (m[k].lower == "first" || m[k].lower == "second")) return true;
        // "of object 1", "star 2" (not "greater than -1", "default 0").
        if (k > 0 && m[k].kind == token_number && m[k - 1].kind == token_word && m[k].text.size() == 1 &&
            m[k].text[0] >= '1' && m[k].text[0] <= '9' && !is_stop_word(m[k - 1].lower) &&
            !is_clause_word(m[k - 1].lower) && m[k - 1].lower != "default")
            return true;
    }
    return false;
}

// The things a note of the input's meaning names it by otherwise ("(or the eye's pupil)").
std::vector<std::string_view> alternative_things(const InputSpec& input) {
    std::vector<std::string_view> out;
    const std::vector<QuestionToken>& m = model_text_tokens(input.meaning);
    for (std::size_t k = 0; k + 1 < m.size(); ++k)
        if (m[k].text == "(" && m[k + 1].lower == "or")
            for (std::size_t j = k + 2; j < m.size() && m[j].text != ")"; ++j)
                if (m[j].kind == token_word)
                    if (const std::string_view c = thing_class(normalize_word(without_apostrophes(m[j].lower))); !c.empty())
                        out.push_back(c);
    return out;
}

}  // namespace

std::string owner_written(std::string_view owner) {
    // The normaliser took the "s" of "lens" and "Mars" for a plural's.
    for (const char* word : {"len", "mar"})
        if (owner == word) return std::string(owner) + "s";
    return std::string(owner);
}

bool owner_conflicts(std::string_view owner, const InputSpec& input) {
    const std::string_view mine = thing_class(owner);
    if (mine.empty()) return false;
    const std::vector<std::string_view> things = input_things(input);
    if (things.empty()) return false;
    return std::ranges::none_of(things, [&](std::string_view thing) { return things_agree(mine, thing); });
}

bool owner_is_inputs_thing(std::string_view owner, const InputSpec& input) {
    const std::string_view mine = thing_class(owner);
    const std::vector<std::string_view> things = input_things(input);
    return !mine.empty() && std::ranges::find(things, mine) != things.end();
}

bool owner_fits_capability(std::string_view owner, const Procedure& p, const InputSpec& input) {
    const std::string_view mine = thing_class(owner);
    if (mine.empty()) return true;
    std::vector<std::string_view> things = input_things(input);
    if (things.empty())
        for (const QuestionToken& t : model_text_tokens(p.name))
            if (t.kind == token_word)
                if (const std::string_view thing = thing_class(normalize_word(t.lower)); !thing.empty())
                    things.push_back(thing);
    return things.empty() ||
           std::ranges::any_of(things, [&](std::string_view thing) { return things_agree(mine, thing); });
}

bool owner_agrees(std::string_view owner, const InputSpec& input) {
    const std::string_view mine = thing_class(owner);
    if (mine.empty() || mine == "body") return false;
    // The very thing the input is of, not one any thing may have (a body, an orbit).
    return std::ranges::any_of(input_things(input), [&](std::string_view thing) {
        return thing != "body" && (thing != "orbit" || mine == "orbit") && (mine != "orbit" || thing == "orbit") &&
               things_agree(mine, thing);
    });
}

bool owner_disagrees(std::string_view owner, const InputSpec& input, const Procedure& procedure) {
    const std::string_view mine = thing_class(owner);
    if (mine.empty() || mine == "body" || mine == "orbit") return false;
    const auto named = [](std::string_view thing) { return thing != "body" && thing != "orbit"; };
    const std::vector<std::string_view> things = input_things(input);
    if (std::ranges::any_of(things, named)) return !owner_agrees(owner, input);
    // (An input whose meaning names no thing, "effective temperature", is of the thing its
    // capability names, "Luminosity of a star", where it names one.)
    if (!things.empty()) return false;
    std::vector<std::string_view> of_capability;
    for (const QuestionToken& t : model_text_tokens(procedure.name))
        if (t.kind == token_word)
            if (const std::string_view thing = thing_class(normalize_word(without_apostrophes(t.lower))); !thing.empty())
                of_capability.push_back(thing);
    if (of_capability.size() != 1 || !named(of_capability[0])) return false;
    return !things_agree(mine, of_capability[0]);
}

bool central_body_named(const ReadState& s, const WordSet& name, const InputSpec& input) {
    const std::vector<std::string_view> own = input_things(input);
    if (std::ranges::find(own, std::string_view("centre")) == own.end()) return false;
    // The thing the question names of that class is the centre it names, or, where craft go
    // around one body, that body.
    const bool craft = std::ranges::any_of(s.things.instances, [](const QuestionThing& i) { return i.cls == "craft"; });
    bool any = false;
    for (const std::string& w : name) {
        const std::string_view c = thing_class(w);
        if (c.empty()) continue;
        if (c != "planet" && c != "star" && c != "moon" && c != "body") return false;
        for (std::size_t i = 0; i < s.things.instances.size(); ++i) {
            const QuestionThing& thing = s.things.instances[i];
            if (thing.cls != c && thing.kind != c) continue;
            if (s.things.centre ? *s.things.centre != i : (!craft || thing.orbiter)) return false;
            any = true;
        }
    }
    // (And, where the question names no centre, no other body it may be.)
    return any && (s.things.centre || std::ranges::all_of(s.things.instances, [&](const QuestionThing& i) {
               return i.cls == "craft" || std::ranges::any_of(name, [&](const std::string& w) { return thing_class(w) == i.cls; });
           }));
}

// The part's quantity is the input itself: the diameter of a telescope's mirror, objective or lens
// is its aperture.
bool part_gives_input(const QuestionThing& part, const InputSpec& input) {
    if (part.cls != "objective" && part.cls != "lens") return false;
    const std::vector<std::string>& m = model_text_words(input.meaning);
    return std::ranges::find(m, "aperture") != m.end() || std::ranges::find(m, "diameter") != m.end();
}

OwnerVerdict owner_fit(const ReadState& s, std::optional<std::size_t> owner, const InputSpec& input) {
    const QuestionThings& q = s.things;
    // A thing that goes around is no central body ("A planet of 2 Mjup follows an orbit").
    {
        const std::vector<std::string_view> own = input_things(input);
        const std::optional<std::size_t> mine = owner ? q.instance_of(*owner) : std::nullopt;
        if (mine && q.instances[*mine].orbiter && std::ranges::find(own, std::string_view("centre")) != own.end() &&
            (!q.centre || *mine != *q.centre))
            return {OwnerFit::not_its, *mine, 0};
    }
    // The universe's parameters are no thing's ("H0 = 68", "Omega_m = 0.3" beside a lens and a
    // quasar).
    {
        const std::vector<std::string>& m = model_text_words(input.meaning);
        auto says = [&](std::string_view w) { return std::ranges::find(m, w) != m.end(); };
        if ((says("hubble") && says("constant")) || (says("density") && says("parameter"))) return {};
        // Nor is where the observer stands ("the observer's latitude" beside two stars), where
        // the value is stated of no thing.
        if ((says("observer") || says("latitude") || says("longitude")) && !(owner && q.instance_of(*owner))) return {};
    }
    // "aperture of the second telescope (or the eye's pupil)": where the question names the
    // eye, the input is the eye's, and only the eye's value goes on it.
    // (Where the question asks of it: "than the eye", not "mine than my friend's" beside the
    // eye's pupil.)
    // (The clause that compares: "... — keck over hubble" beside "7 mm eye" asks of no eye.)
    if (!s.comparison) {
        ReadState::Comparison c{false, s.asking.first, s.asking.second};
        std::size_t& ask_start = c.start;
        std::size_t& ask_end = c.end;
        bool& compared = c.compared;
        const Tokens t = s.tokens;
        std::optional<std::size_t> word;
        for (std::size_t k = t.size(); k-- > 0 && !word;)
            if (word_in(t[k], {"than", "over", "vs", "versus"})) word = k;
        if (word) {
            auto boundary = [&](std::size_t k) {
                return t[k].kind == token_symbol && std::string_view(".;:!?-").find(t[k].text) != std::string_view::npos &&
                       (t[k].text != "-" || t[k].spaced);
            };
            const bool than = t[*word].lower == "than";
            if (!than || (*word >= ask_start && *word < ask_end)) {
                compared = true;
                if (!than) {
                    ask_start = *word;
                    while (ask_start > 0 && !boundary(ask_start - 1)) --ask_start;
                    ask_end = *word;
                    while (ask_end < t.size() && !boundary(ask_end)) ++ask_end;
                }
            }
        }
        s.comparison = c;
    }
    const auto [compared, ask_start, ask_end] = *s.comparison;
    auto asked_of = [&](std::size_t i) {
        return !compared || std::ranges::any_of(q.mentions, [&](const ThingMention& m) {
                   return m.instance == i && m.start >= ask_start && m.start < ask_end;
               });
    };
    for (std::string_view alternative : alternative_things(input))
        for (std::size_t i = 0; i < q.instances.size(); ++i) {
            if (q.instances[i].cls != alternative && q.instances[i].kind != alternative) continue;
            const std::optional<std::size_t> mine = owner ? q.instance_of(*owner) : std::nullopt;
            if (asked_of(i)) {
                if (mine && *mine == i) return {};
                return mine ? OwnerVerdict{OwnerFit::not_its, *mine, 0} : OwnerVerdict{OwnerFit::not_stated_of, i, 0};
            }
            // ("10 m keck vs 2.4 m hubble vs 7 mm eye - keck over hubble": the eye compared with
            // nothing asked.)
            if (mine && *mine == i) return {OwnerFit::not_its, *mine, 0};
        }
    // The thing another input is of by its note is not this one's ("a 7 mm dark-adapted eye" is
    // no first telescope).
    if (const std::optional<std::size_t> mine = owner ? q.instance_of(*owner) : std::nullopt)
        for (const InputSpec& other : s.procedure.inputs)
            if (&other != &input)
                for (std::string_view alternative : alternative_things(other))
                    if (q.instances[*mine].cls == alternative || q.instances[*mine].kind == alternative)
                        return {OwnerFit::not_its, *mine, 0};
    if (q.instances.size() < 2) return {};
    if (labelled_input(input)) return {};
    std::vector<std::string_view> classes = input_things(input);
    std::erase(classes, std::string_view("body"));
    // A quantity of no thing in particular is the capability's own thing's ("aperture
    // diameter" of Telescope magnification is the telescope's).
    if (classes.empty())
        for (const QuestionToken& w : model_text_tokens(s.procedure.name))
            if (w.kind == token_word)
                if (const std::string_view c = thing_class(normalize_word(w.lower)); !c.empty() && c != "orbit" && c != "body")
                    classes.push_back(c);
    // An orbit is the orbiting thing's and its centre's alike.
    const std::optional<std::size_t> mine = owner ? q.instance_of(*owner) : std::nullopt;
    const std::optional<std::size_t> asked = q.asked;
    auto rival_anywhere = [&](std::size_t of) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < q.instances.size(); ++i)
            if (i != of && rival_things(q.instances[of], q.instances[i])) return i;
        return std::nullopt;
    };
    if (!classes.empty() && std::ranges::all_of(classes, [](std::string_view c) { return c == "orbit"; })) {
        // Whose orbit a value is of matters only where another thing of its kind has one too,
        // or another thing goes around ("Deimos orbits 23,460 km from Mars's centre" is no orbit
        // of the spacecraft's).
        if (!mine || (asked && *mine == *asked)) return {};
        // ("Parking orbit at 200 km altitude around Earth ...; the Moon is 384,400 km away": a
        // moon that is not the centre keeps to its own orbit, where a craft's or a parking
        // orbit is the question's.)
        if (q.instances[*mine].cls == "moon" && q.centre && *q.centre != *mine &&
            (std::ranges::any_of(q.instances, [](const QuestionThing& i) { return i.cls == "craft"; }) ||
             std::ranges::any_of(s.tokens, [](const QuestionToken& w) { return word_in(w, {"parking"}); })))
            return {OwnerFit::not_its, *mine, 0};
        if (q.instances[*mine].orbiter) {
            std::optional<std::size_t> orbiter = asked && q.instances[*asked].orbiter ? asked : std::nullopt;
            for (std::size_t i = 0; !orbiter && i < q.instances.size(); ++i)
                if (q.instances[i].orbiter) orbiter = i;
            // ("to the Moon's orbital radius": where the craft goes, the orbit is its own.)
            const ThingMention& named = q.mentions[static_cast<std::size_t>(q.mention_at[*owner])];
            const bool target = named.first > 0 && s.tokens[named.first - 1].kind == token_word &&
                                (s.tokens[named.first - 1].lower == "to" || s.tokens[named.first - 1].lower == "into");
            if (orbiter && *orbiter != *mine && !target) return {OwnerFit::another_thing, *orbiter, 0};
        }
        if (auto rival = rival_anywhere(*mine)) {
            if (asked && rival_things(q.instances[*asked], q.instances[*mine])) return {OwnerFit::another_thing, *asked, 0};
            if (!asked) return {OwnerFit::unsure, *mine, *rival};
        }
        return {};
    }
    std::erase(classes, std::string_view("orbit"));
    // "the central body": the thing the question says the others go around, where it says one.
    if (std::ranges::find(classes, std::string_view("centre")) != classes.end()) {
        // ("a heliocentric orbit ... (Mars: 0.107 Mearth)": the word of the orbit says its centre.)
        if (!s.centred_body) {
            static constexpr std::pair<std::string_view, std::string_view> centred[] = {
                {"heliocentric", "sun"}, {"geocentric", "earth"}, {"selenocentric", "moon"}, {"areocentric", "mars"}};
            s.centred_body = std::string_view();
            for (const QuestionToken& w : s.tokens)
                for (const auto& [word, body] : centred)
                    if (w.kind == token_word && w.lower == word) s.centred_body = body;
        }
        if (mine && !s.centred_body->empty()) {
            std::string written = q.instances[*mine].written;
            for (char& ch : written) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (written.find(*s.centred_body) == std::string::npos) return {OwnerFit::not_its, *mine, 0};
        }
        // A thing that goes around is no central body ("A planet of 2 Mjup follows an orbit",
        // "the Moon's mass" of a transfer around the Earth).
        if (mine && q.instances[*mine].orbiter && (!q.centre || *mine != *q.centre)) return {OwnerFit::not_its, *mine, 0};
        if (q.centre) {
            if (!mine || *mine == *q.centre) return {};
            return {OwnerFit::not_its, *mine, 0};
        }
    }
    auto agrees = [](const QuestionThing& thing, std::string_view c) {
        return things_agree(thing.cls, c) || things_agree(thing.kind, c);
    };
    auto may_have = [&](const QuestionThing& thing) {
        return classes.empty() || std::ranges::any_of(classes, [&](std::string_view c) { return agrees(thing, c); });
    };
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < q.instances.size(); ++i)
        if (may_have(q.instances[i])) candidates.push_back(i);
    // The input is the asked thing's: a quantity of no thing in particular (the capability's
    // own, which the question asks of), or of its kind. A companion's quantity is the other
    // thing's, whatever the asked one is.
    // ("transit depth of an exomoon ...; its planet is 1 Rjup": the moon asked about plays the
    // part the capability gives a planet, where no input is a moon's; its planet's values are
    // another body's.)
    const bool moon_for_planet =
        asked && q.instances[*asked].cls == "moon" && std::ranges::find(classes, std::string_view("planet")) != classes.end() &&
        std::ranges::none_of(s.procedure.inputs, [](const InputSpec& in) {
            const std::vector<std::string_view> things = input_things(in);
            return std::ranges::find(things, std::string_view("moon")) != things.end();
        });
    const bool asked_input =
        moon_for_planet ||
        (asked && (classes.empty() || std::ranges::any_of(classes, [&](std::string_view c) {
                       return c != "companion" && agrees(q.instances[*asked], c);
                   })));
    auto rival_of = [&](std::size_t of, std::optional<std::size_t> besides) -> std::optional<std::size_t> {
        for (std::size_t i : candidates)
            if (i != of && i != besides && rival_things(q.instances[of], q.instances[i])) return i;
        return std::nullopt;
    };
    // The thing the input's words name outright ("the star" for a stellar temperature, beside
    // a companion that is only like one).
    auto exact = [&](std::size_t i) {
        return std::ranges::any_of(classes, [&](std::string_view c) {
            return c == q.instances[i].cls || c == q.instances[i].kind;
        });
    };
    if (mine) {
        // ("The telescope's mirror has a diameter of 2.4 m", "the objective of my refractor": a part
        // whose quantity is the capability's own input, the aperture of a telescope, gives the whole
        // thing's value.)
        if (asked && *mine != *asked && q.instances[*mine].part_of == asked && part_gives_input(q.instances[*mine], input))
            return {};
        // ("same camera (3.76 um, 6248 px across), on the 2000 mm scope": a value of one part of an
        // instrument is no input its words give to another part.)
        {
            auto part = [](std::string_view c) -> std::string_view {
                if (c == "objective" || c == "lens") return "telescope";
                return c;
            };
            auto optic = [](std::string_view c) {
                return c == "telescope" || c == "camera" || c == "objective" || c == "eyepiece" || c == "eye";
            };
            const std::string_view own = part(q.instances[*mine].cls);
            const std::vector<std::string_view> alternatives = alternative_things(input);
            if (optic(own) && !classes.empty() && std::ranges::find(alternatives, own) == alternatives.end() &&
                !(asked && (*asked == *mine || rival_things(q.instances[*asked], q.instances[*mine]))) &&
                std::ranges::all_of(classes, [&](std::string_view c) {
                    return optic(c) && part(c) != own;
                }))
                return {OwnerFit::not_its, *mine, 0};
        }
        // ("Two stars have the same luminosity, 5 Lsun; ... the radius of star B": what is said of
        // several things of the asked one's kind is said of it too.)
        if (asked && *mine != *asked && q.instances[*mine].several &&
            (q.instances[*mine].cls == q.instances[*asked].cls || q.instances[*mine].kind == q.instances[*asked].kind))
            return {OwnerFit::fits, 0, 0, true};
        // ("finder aperture 50 mm, main mirror 150 mm": the finder's aperture is not the
        // telescope's, unless the question asks of the finder.)
        if (finder_scope(q.instances[*mine]) && !(asked && *mine == *asked) && rival_anywhere(*mine))
            return asked ? OwnerVerdict{OwnerFit::another_thing, *asked, 0} : OwnerVerdict{OwnerFit::not_its, *mine, 0};
        // The asked thing's own value goes on no input of another thing ("secondary 0.4 Msun"
        // is the star's mass, not its companion's).
        if (asked && *mine == *asked && moon_for_planet) return {OwnerFit::fits, 0, 0, true};
        if (asked && *mine == *asked)
            return asked_input || classes.empty() ? OwnerVerdict{} : OwnerVerdict{OwnerFit::not_its, *mine, 0};
        // ("Eccentric anomaly of an asteroid ..., Sun mass 1.989e30 kg": the central body of a
        // thing that goes around is the star or planet named beside it.)
        if (asked_input && std::ranges::find(classes, std::string_view("centre")) != classes.end()) {
            const QuestionThing& a = q.instances[*asked];
            const QuestionThing& m = q.instances[*mine];
            const bool goes_around = a.orbiter || a.cls == "body" || a.cls == "craft" || a.cls == "moon";
            if (goes_around && !m.orbiter && (m.cls == "star" || m.cls == "planet")) return {};
        }
        // ("the pixel scale of a camera ... on a telescope of 530 mm focal length": the input's
        // words name the value's thing outright, and it is no rival of the asked one.)
        // (Parts of an instrument only: an exomoon plays its planet's part.)
        auto optics = [](std::string_view c) {
            return c == "telescope" || c == "camera" || c == "objective" || c == "eyepiece" || c == "eye";
        };
        if (asked_input && exact(*mine) && !exact(*asked) && optics(q.instances[*mine].cls) && optics(q.instances[*asked].cls) &&
            !rival_things(q.instances[*asked], q.instances[*mine]))
            return {};
        if (asked_input) return {OwnerFit::another_thing, *asked, 0};
        // A companion that is only like a star, beside the star the input names outright.
        if (!exact(*mine))
            for (std::size_t i : candidates)
                if (i != *mine && exact(i) &&
                    (q.instances[*mine].cls == "companion" || rival_things(q.instances[*mine], q.instances[i])))
                    return {OwnerFit::another_thing, i, 0};
        // A star that is not the one asked about is its companion.
        // (Of two planets, which one is the companion the question means is not sure.)
        if (asked && std::ranges::find(classes, std::string_view("companion")) != classes.end() &&
            (q.instances[*mine].kind == "star" || q.instances[*mine].kind == "planet") && !rival_of(*mine, asked))
            return {OwnerFit::fits, 0, 0, true};
        // "focal length of the telescope" beside a detector: the one thing the input's words
        // name outright.
        if (exact(*mine) && std::ranges::none_of(candidates, [&](std::size_t i) { return i != *mine && exact(i); }))
            return {};
        if (auto rival = rival_of(*mine, asked)) return {OwnerFit::unsure, *mine, *rival};
        if (asked) return {};
        if (auto rival = rival_of(*mine, std::nullopt)) return {OwnerFit::unsure, *mine, *rival};
        return {};
    }
    if (asked_input) {
        if (auto rival = rival_of(*asked, std::nullopt)) return {OwnerFit::unsure, *asked, *rival};
        return {};
    }
    for (std::size_t i : candidates)
        if (i != asked)
            if (auto rival = rival_of(i, asked)) return {OwnerFit::unsure, i, *rival};
    return {};
}

std::string owner_doubt(const ReadState& s, const OwnerVerdict& v, std::string_view value,
                        std::optional<std::size_t> owner, const InputSpec& input) {
    const QuestionThings& q = s.things;
    const std::optional<std::size_t> mine = owner ? q.instance_of(*owner) : std::nullopt;
    // Two things the question names by one name ("a star ... its companion, a star"): the value is
    // said to be of one of them, never of "the star, not of the star".
    auto one_of = [&](const std::string& name) {
        const bool vowel = !name.empty() && std::string_view("aeiou").find(name[0]) != std::string_view::npos;
        return std::string(value) + " is stated of " + (vowel ? "an " : "a ") + name + ", and this reader cannot tell ";
    };
    if (mine && (v.fit == OwnerFit::another_thing || v.fit == OwnerFit::unsure)) {
        const std::string& said = q.instances[*mine].written;
        const std::size_t other = v.fit == OwnerFit::another_thing ? v.thing : v.other;
        if (said == q.instances[other].written) {
            if (q.asked && q.instances[*q.asked].written == said)
                return one_of(said) + "whether it is the " + said + " the question asks about";
            return one_of(said) + "which " + said + " of the question it is";
        }
    }
    // ("Telescope: 8'' Dobsonian / A star has a parallax of 0.1''. What is its distance?": "its" was
    // read as the telescope, which the question need not mean.)
    if (v.fit == OwnerFit::another_thing && mine && q.asked && *q.asked == v.thing && q.asked_unsure)
        return std::string(value) + " is stated of " + thing_named(q.instances[*mine]) +
               ", and this reader cannot tell whether the question asks about " + thing_named(q.instances[*q.asked]) + " or " +
               thing_named(q.instances[*mine]);
    if (v.fit == OwnerFit::another_thing && mine)
        return std::string(value) + " is stated of " + thing_named(q.instances[*mine]) + ", not of " +
               thing_named(q.instances[v.thing]) + (q.asked && *q.asked == v.thing ? " the question asks about" : "");
    if (v.fit == OwnerFit::not_stated_of)
        return std::string(value) + " is not stated of " + thing_named(q.instances[v.thing]) + ", whose " + input.symbol +
               " this is";
    if (v.fit == OwnerFit::not_its)
        return std::string(value) + " is stated of " + thing_named(q.instances[v.thing]) + ", which " + input.symbol +
               " is not a quantity of";
    if (mine)
        return std::string(value) + " is stated of " + thing_named(q.instances[*mine]) +
               ", and this reader cannot tell whether the question asks about " + thing_named(q.instances[*mine]) + " or " +
               thing_named(q.instances[v.other]);
    if (q.instances[v.thing].written == q.instances[v.other].written)
        return "this reader cannot tell which " + q.instances[v.thing].written + " " + std::string(value) + " is of";
    return "this reader cannot tell whether " + std::string(value) + " is of " + thing_named(q.instances[v.thing]) + " or " +
           thing_named(q.instances[v.other]);
}

std::optional<StatementOwner> statement_owner(const ReadState& s, std::size_t symbol, bool symbol_written) {
    const Tokens t = s.tokens;
    const QuestionThings& q = s.things;
    // Every owner is a thing the question names.
    if (q.mentions.empty()) return std::nullopt;
    auto mention_at = [&](std::size_t k) -> const ThingMention* {
        if (k >= q.mention_at.size() || q.mention_at[k] < 0) return nullptr;
        return &q.mentions[static_cast<std::size_t>(q.mention_at[k])];
    };
    // ("the lens star (0.3 Msun)", "the source galaxy": the part a thing plays in a lensing is
    // what its values are of.)
    auto owner_of = [&](const ThingMention& m) {
        for (std::size_t k = m.start; k < m.head && k < t.size(); ++k) {
            const std::string_view c = thing_class(normalize_word(without_apostrophes(t[k].lower)));
            if (c == "lens" || c == "source") return k;
        }
        return m.head;
    };
    // "25 mm eyepiece 200 mm aperture": a thing right after a value and its unit is that value's.
    auto after_value = [&](const ThingMention& m) {
        return m.start > 0 && (s.unit_words[m.start - 1] || t[m.start - 1].kind == token_number);
    };
    auto stop = [&](const QuestionToken& w) {
        return w.kind == token_symbol && std::string_view(".;?!").find(w.text) != std::string_view::npos;
    };
    auto its_thing = [&](std::size_t at) -> std::optional<StatementOwner> {
        for (std::size_t b = at; b-- > 0;) {
            if (stop(t[b])) break;
            if (const ThingMention* m = mention_at(b); m && m->cls != "case") return StatementOwner{owner_of(*m), false, OwnerLink::direct};
        }
        if (q.asked)
            for (const ThingMention& m : q.mentions)
                if (m.instance == *q.asked) return StatementOwner{owner_of(m), false, OwnerLink::direct};
        return std::nullopt;
    };
    // "the primary's L", "whose planet has R", "a lens at z", "the star with T", "Saturn (g =
    // 10.4 m/s^2)": the thing the words right before the value join it to. "A star at 0.04 au"
    // is where something else is, not the star's value.
    std::size_t k = symbol;
    while (k > 0) {
        const QuestionToken& w = t[k - 1];
        if (const ThingMention* m = mention_at(k - 1)) {
            if (k == symbol && after_value(*m)) break;
            // ("Its distance from Earth is 1.2 au": the thing a distance is measured from is its far
            // end; whose it is stands before its name.)
            if (m->first >= 2 && word_in(t[m->first - 1], {"from"}) && t[m->first - 2].kind == token_word &&
                quantity_noun(s.model, normalize_word(without_apostrophes(t[m->first - 2].lower)))) {
                std::size_t b = m->first - 1;
                while (b > 0 && t[b - 1].kind == token_word && !is_stop_word(without_apostrophes(t[b - 1].lower)) &&
                       mention_at(b - 1) == nullptr)
                    --b;
                if (b > 0) {
                    if (const ThingMention* whose = mention_at(b - 1); whose && whose->possessive)
                        return StatementOwner{owner_of(*whose), true, OwnerLink::direct};
                    if (t[b - 1].lower == "its" || t[b - 1].lower == "their")
                        if (auto it = its_thing(b - 1)) return *it;
                }
            }
            return StatementOwner{owner_of(*m), k == symbol && possessive_before_word(t, k - 1, t.size()), OwnerLink::direct};
        }
        // "its moon's orbit has e = 0.05": the thing whose orbit it is.
        if (w.kind == token_word && (w.lower == "orbit" || w.lower == "orbital") && k >= 2)
            if (const ThingMention* m = mention_at(k - 2); m && m->possessive)
                return StatementOwner{owner_of(*m), false, OwnerLink::direct};
        // "(Its actual mean surface temperature is 288 K.)": what "its" stands for, the thing
        // named last before it in its sentence ("star A's magnitude is 12 and its distance"),
        // else the thing the question asks about.
        if (w.kind == token_word && (w.lower == "its" || w.lower == "their") && k < symbol)
            if (auto it = its_thing(k - 1)) return *it;
        if (w.kind == token_symbol && w.text == "(" && k == symbol) {
            if (const ThingMention* m = k >= 2 ? mention_at(k - 2) : nullptr) return StatementOwner{owner_of(*m), true, OwnerLink::direct};
            break;
        }
        if (w.kind != token_word) {
            break;
        }
        static constexpr std::string_view links[] = {"at", "with", "of", "has", "have", "having", "whose", "where",
                                                     "is", "was", "the", "a", "an", "its", "their", "had", "actual",
                                                     "mean", "surface"};
        // ("a star with R = 2 Rsun and T = 5000 K": "and" joins two values, not a thing.)
        if (std::ranges::find(links, std::string_view(w.lower)) == std::end(links)) {
            // "The primary's Doppler shift is z = ...", "(Its actual mean surface temperature is
            // 288 K.)": the value's name, and the possessive it opens with.
            std::size_t b = k;
            while (b > 0 && k - b < 5 && t[b - 1].kind == token_word && !is_stop_word(without_apostrophes(t[b - 1].lower)) &&
                   mention_at(b - 1) == nullptr)
                --b;
            if (b > 0 && b < k) {
                if (const ThingMention* m = mention_at(b - 1); m && m->possessive)
                    return StatementOwner{owner_of(*m), true, OwnerLink::direct};
                if (t[b - 1].lower == "its" || t[b - 1].lower == "their")
                    if (auto it = its_thing(b - 1)) return *it;
            }
            break;
        }
        if (w.lower == "at" && !symbol_written) break;
        --k;
    }
    // "z 6.5 (quasar) vs z 0.5 (cluster)": a thing in a parenthesis right after the value is
    // whose it is.
    {
        std::size_t v = symbol;
        if (symbol_written) {
            v = symbol + 1;
            if (v < t.size() && t[v].text == "=") ++v;
        }
        if (v < t.size() && t[v].kind == token_number) {
            std::size_t p = v + 1;
            if (v < s.units.after.size() && s.units.after[v]) p += s.units.after[v]->tokens_used;
            if (p + 2 < t.size() && t[p].text == "(")
                if (const ThingMention* m = mention_at(p + 1); m && m->start == p + 1 && m->end < t.size() && t[m->end].text == ")")
                    return StatementOwner{owner_of(*m), true, OwnerLink::direct};
        }
    }
    // "A m=5.5 d=20 pc; B m=8.0", "star: T_star = 1000 K, R_star = 2 m": a record of the
    // capability's symbols and their values after a thing is that thing's, value by value.
    if (symbol_written)
        for (std::size_t b = symbol; b > 0 && symbol - b < 24; --b) {
            const QuestionToken& w = t[b - 1];
            if (stop(w)) break;
            if (const ThingMention* m = mention_at(b - 1)) {
                if (b < symbol && !after_value(*m)) return StatementOwner{owner_of(*m), false, OwnerLink::direct};
                break;
            }
            // (A comma only between two values: "For object A, M_star = ..." is a clause's thing.)
            const bool between_values = w.text == "," && b >= 2 &&
                                        (t[b - 2].kind == token_number || s.unit_words[b - 2] || s.units.inside[b - 2]);
            const bool part = w.kind == token_number || s.unit_words[b - 1] || s.units.inside[b - 1] || w.text == "=" ||
                              between_values ||
                              (w.kind == token_word && (input_spelled(s.procedure, w.text) || output_spelled(s.procedure, w.text)));
            if (!part) break;
        }
    // "b (0.5 Mjup, P = 4.0 d)": what stands in a parenthesis opened right after a thing is
    // that thing's.
    auto is_symbol = [](const QuestionToken& w, char c) { return w.kind == token_symbol && w.text.size() == 1 && w.text[0] == c; };
    for (std::size_t b = symbol; b > 0 && symbol - b < 24; --b) {
        const QuestionToken& w = t[b - 1];
        if (is_symbol(w, ')') || stop(w)) break;
        if (is_symbol(w, '(')) {
            if (const ThingMention* m = b >= 2 ? mention_at(b - 2) : nullptr) return StatementOwner{owner_of(*m), true, OwnerLink::direct};
            break;
        }
    }
    // "A star has R = 2 Rsun and T = 5000 K", "My refractor has a 102 mm objective and a 714 mm
    // focal length": values joined to one that a thing has are that thing's too.
    for (std::size_t b = symbol; b > 0; --b) {
        const QuestionToken& w = t[b - 1];
        if (stop(w) || w.text == ":") break;
        if (const ThingMention* m = mention_at(b - 1)) {
            if (after_value(*m)) continue;
            break;
        }
        if (w.kind == token_word && (w.lower == "has" || w.lower == "have" || w.lower == "had" || w.lower == "having" ||
                                     w.lower == "with")) {
            if (const ThingMention* m = b >= 2 ? mention_at(b - 2) : nullptr) return StatementOwner{owner_of(*m), false, OwnerLink::joined};
            // ("eyepiece 9 mm with 68° apparent field": over the thing's own value.)
            std::size_t before = b - 1;
            while (before > 0 && b - before < 5 &&
                   (t[before - 1].kind == token_number || s.unit_words[before - 1] || s.units.inside[before - 1]))
                --before;
            if (before < b - 1 && before > 0)
                if (const ThingMention* m = mention_at(before - 1)) return StatementOwner{owner_of(*m), false, OwnerLink::joined};
            break;
        }
        if (w.kind == token_word && (is_asking_word(w.lower) || w.lower == "which" || w.lower == "that" || w.lower == "whose"))
            break;
    }
    // The clause the value stands in: "For object A, m = 12", "Star B: M = 3" (the thing the
    // clause is about, outright); "Titan, whose atmosphere ... sits at 94 K" (the thing "whose"
    // is of); "Protons move at ...", "the quasar behind it shows C IV at 545.2 nm" (the clause's
    // subject).
    std::size_t open = symbol;
    while (open > 0 && !stop(t[open - 1])) --open;
    std::size_t m = open;
    if (m < t.size() && t[m].kind == token_word && (t[m].lower == "for" || t[m].lower == "of")) ++m;
    while (m < t.size() && t[m].kind == token_word && (t[m].lower == "the" || t[m].lower == "a" || t[m].lower == "an")) ++m;
    if (m < symbol)
        if (const ThingMention* mention = mention_at(m);
            mention && mention->end < symbol && (t[mention->end].text == "," || t[mention->end].text == ":"))
            return StatementOwner{owner_of(*mention), true, OwnerLink::clause};
    // "In the photosphere of the primary, T = 8,000 K and ...": a sentence that opens with a
    // group of where, ending in a thing before its first comma, is about that thing.
    if (open < symbol && t[open].kind == token_word &&
        (t[open].lower == "in" || t[open].lower == "at" || t[open].lower == "for" || t[open].lower == "inside" ||
         t[open].lower == "within" || t[open].lower == "on")) {
        std::size_t comma = open;
        while (comma < symbol && !is_symbol(t[comma], ',')) ++comma;
        if (comma < symbol && comma > open)
            if (const ThingMention* mention = mention_at(comma - 1);
                mention && std::none_of(t.begin() + static_cast<std::ptrdiff_t>(comma), t.begin() + static_cast<std::ptrdiff_t>(symbol),
                                        [&](const QuestionToken& w) { return mention_at(static_cast<std::size_t>(&w - &t[0])) != nullptr; }))
                return StatementOwner{owner_of(*mention), true, OwnerLink::clause};
    }
    // "just escaping: Moon 7.342e22 kg, radius 1737.4 km": a list after a colon that opens with
    // a thing and its value is that thing's.
    {
        std::size_t colon = symbol;
        while (colon > open && symbol - colon < 24 && !is_symbol(t[colon - 1], ':')) --colon;
        if (colon > open && !is_symbol(t[colon - 1], ':')) colon = open;
        std::size_t first = colon;
        while (first < symbol && t[first].kind == token_word && (t[first].lower == "the" || t[first].lower == "a")) ++first;
        if (colon > open && first < symbol)
            if (const ThingMention* mention = mention_at(first);
                mention && mention->start == first && mention->end < symbol && t[mention->end].kind == token_number &&
                std::none_of(t.begin() + static_cast<std::ptrdiff_t>(mention->end), t.begin() + static_cast<std::ptrdiff_t>(symbol),
                             [&](const QuestionToken& w) { return mention_at(static_cast<std::size_t>(&w - &t[0])) != nullptr; }))
                return StatementOwner{owner_of(*mention), false, OwnerLink::clause};
    }
    for (std::size_t b = symbol; b > open; --b)
        if (t[b - 1].kind == token_word && t[b - 1].lower == "whose") {
            std::size_t before = b - 1;
            if (before > 0 && t[before - 1].text == ",") --before;
            if (const ThingMention* mention = before > 0 ? mention_at(before - 1) : nullptr)
                return StatementOwner{owner_of(*mention), false, OwnerLink::clause};
            break;
        }
    // The subject: the clause opens with a thing, after the sentence's start, a ";", or "and"
    // and a thing ("The source is 8 kpc from us and the lens, of mass 0.3 Msun, is ...").
    std::size_t clause = symbol;
    while (clause > open) {
        const QuestionToken& w = t[clause - 1];
        if (w.kind == token_word && (w.lower == "and" || w.lower == "but" || w.lower == "while" || w.lower == "whereas")) {
            std::size_t next = clause;
            while (next < symbol && t[next].kind == token_word &&
                   (t[next].lower == "the" || t[next].lower == "a" || t[next].lower == "an" || t[next].lower == "its"))
                ++next;
            if ((clause >= 2 && t[clause - 2].text == ",") || mention_at(next)) break;
        }
        // "seen from latitude 35° N — its companion is at dec +10°": a dash sets a clause apart.
        if (clause < symbol && clause_dash(t, clause - 1)) break;
        // ", the other at longitude 70.4 deg W": a thing after a comma opens a clause of its own.
        if (w.text == "," && clause < symbol && mention_at(clause)) {
            const ThingMention* m = mention_at(clause);
            if (m->first == clause && m->end < symbol && !after_value(*m)) return StatementOwner{owner_of(*m), false, OwnerLink::clause};
        }
        --clause;
    }
    std::size_t subject = clause;
    while (subject < symbol && t[subject].kind == token_word &&
           (t[subject].lower == "the" || t[subject].lower == "a" || t[subject].lower == "an" || t[subject].lower == "its" ||
            t[subject].lower == "their" || t[subject].lower == "our" || t[subject].lower == "my" || t[subject].lower == "one"))
        ++subject;
    // (The thing whose words open there: "The target star shows", "its comparison star is".)
    const ThingMention* opening = nullptr;
    for (const ThingMention& m : q.mentions)
        if (m.first <= subject && subject <= m.start && m.first >= clause) opening = &m;
    if (subject < symbol)
        if (const ThingMention* mention = opening; mention && !after_value(*mention)) {
            // Only a thing that does something in the clause ("Protons move", "the quasar ...
            // shows"), not one whose quantity a name says ("Planet radius 2.5 Rearth").
            static constexpr std::string_view doing[] = {
                "is",     "are",    "was",     "were",   "has",    "have",    "had",      "shows",  "show",
                "moves",  "move",   "orbits",  "lies",   "lie",    "sits",    "sit",      "emits",  "shines",
                "shine",  "spirals", "spiral", "travels", "travel", "follows", "circles", "reaches", "gives",
                "radiates", "rotates", "spins", "appears", "receives", "measures", "hosts", "streams", "stream",
                "drifts", "gyrates", "flows",  "glows",  "burns",  "sees",    "observes", "takes",  "uses",
                "used",   "lists",  "prints",  "gave",   "states", "quotes",  "follows", "completes", "sits",
                "lenses"};
            std::size_t next = mention->end;
            // "the lens, of mass 0.3 Msun, is ...": what stands between its commas is said of it.
            if (next < symbol && t[next].text == ",") {
                std::size_t close = next + 1;
                while (close < t.size() && t[close].text != "," && !stop(t[close])) ++close;
                if (symbol < close) return StatementOwner{owner_of(*mention), false, OwnerLink::clause};
            }
            // "the quasar behind it shows": a group of place may stand between.
            while (next < symbol && t[next].kind == token_word && (place_word(t[next].lower) || t[next].lower == "it"))
                ++next;
            // ("A planet transited on 2026 April 3": a verb in the past does as much.)
            if (next < symbol && t[next].kind == token_word &&
                (std::ranges::find(doing, std::string_view(t[next].lower)) != std::end(doing) ||
                 t[next].lower == "transits" || t[next].lower == "passes" || t[next].lower == "crosses" ||
                 (t[next].lower.size() > 4 && t[next].lower.ends_with("ed") && t[next].lower.find('-') == std::string::npos)))
                return StatementOwner{owner_of(*mention), false, OwnerLink::clause};
            // "An absorber's Ca II K line (rest 393.4 nm)": what the thing's words own.
            if (mention->possessive) return StatementOwner{owner_of(*mention), false, OwnerLink::clause};
            // "companion L 0.2 Lsun": a thing and a symbol of the capability before the value.
            if (next + 1 == symbol && t[next].kind == token_word &&
                (input_spelled(s.procedure, t[next].text) || output_spelled(s.procedure, t[next].text)))
                return StatementOwner{owner_of(*mention), false, OwnerLink::direct};
        }
    // "the luminosity of the giant if R = 10 Rsun": a value in what the question asks, after the
    // thing it asks of and with no other thing between, is that thing's.
    if (q.asked) {
        const auto [asking_start, asking_end] = asking_sentence(t);
        std::optional<std::size_t> head;
        for (const ThingMention& m : q.mentions)
            if (m.end <= symbol && m.first >= asking_start) head = m.instance == *q.asked ? std::optional<std::size_t>(m.head) : std::nullopt;
        if (head && symbol >= asking_start && symbol < asking_end) return StatementOwner{*head, false, OwnerLink::clause};
    }
    // "around Mars (mass 6.417e23 kg)": what a parenthesis after a thing says is that thing's.
    for (std::size_t b = symbol; b > open; --b) {
        if (t[b - 1].text == ")") break;
        if (t[b - 1].text == "(") {
            if (const ThingMention* mention = b >= 2 ? mention_at(b - 2) : nullptr)
                return StatementOwner{owner_of(*mention), true, OwnerLink::direct};
            break;
        }
    }
    return std::nullopt;
}

namespace {
// Words that tell one of several things from the others ("the first telescope", "the other
// star"): part of what a quantity is named by, where the capability takes one of each.
bool ordering_word(std::string_view w) {
    static constexpr std::string_view words[] = {"first", "second", "third", "other", "another", "main", "primary",
                                                 "secondary", "inner", "outer", "former", "latter"};
    return std::ranges::find(words, w) != std::end(words);
}
}  // namespace

StatedName name_ending_at(const ReadState& s, std::size_t k, bool groups_before, std::size_t floor) {
    const Tokens t = s.tokens;
    StatedName out;
    // The words of the noun phrase that ends at `end`: at most four, back to a word that is
    // no name's.
    auto phrase_start = [&](std::size_t end) {
        std::size_t first = end;
        while (first > floor && end - first < 4) {
            const QuestionToken& w = t[first - 1];
            if (!s.part_labels.empty() && s.part_labels[first - 1]) break;
            if (s.labels[first - 1]) {
                --first;
                continue;
            }
            if (w.kind != token_word || s.unit_words[first - 1]) break;
            // "the star's parallax": the owner is what the value belongs to, not its name.
            if (w.lower.ends_with("'s") || w.lower.ends_with("s'")) break;
            const std::string bare = without_apostrophes(w.lower);
            if (is_stop_word(bare) || is_clause_word(bare) || is_asking_word(bare) || is_check_word(bare) ||
                is_head_filler_word(bare) || direction_or_sign(w) || no_name_word(bare))
                break;
            --first;
        }
        return first;
    };
    auto article = [&](std::size_t i) {
        return t[i].kind == token_word && (t[i].lower == "the" || t[i].lower == "a" || t[i].lower == "an");
    };
    std::size_t first = phrase_start(k);
    // "a 6.2 magnitude star is 2,300 ly away": a phrase that ends in a thing is the owner the
    // words before it describe, not the name of the value.
    if (k >= first + 2 && t[k - 1].kind == token_word) {
        const std::string last = normalize_word(without_apostrophes(t[k - 1].lower));
        const std::string_view thing = thing_class(last);
        // Not the end of a group of the name ("the mass of the central body equal to").
        std::size_t before = first;
        if (before > 0 && t[before - 1].kind == token_word &&
            (t[before - 1].lower == "the" || t[before - 1].lower == "a" || t[before - 1].lower == "an"))
            --before;
        const bool group_end = before > 0 && t[before - 1].kind == token_word && is_stop_word(t[before - 1].lower) &&
                               t[before - 1].lower != "the" && t[before - 1].lower != "a" && t[before - 1].lower != "an";
        if (!thing.empty() && thing != "orbit" && thing != "body" && !group_end) {
            out.owner = last;
            out.owner_at = k - 1;
            // "a 0.5 Msun lens star": the role of the thing says whose the value is.
            for (std::size_t i = first; i + 1 < k; ++i) {
                const std::string w = normalize_word(without_apostrophes(t[i].lower));
                const std::string_view c = thing_class(w);
                if (c == "companion" || c == "lens" || c == "source" || c == "eyepiece" || c == "objective") {
                    out.owner = w;
                    out.owner_at = i;
                }
            }
            return out;
        }
    }
    // "the planet's radius": the owner says whose it is.
    auto possessive_owner = [&](std::size_t at) {
        if (at == 0 || t[at - 1].kind != token_word) return;
        const std::string& w = t[at - 1].lower;
        if (!w.ends_with("'s") && !w.ends_with("s'")) return;
        const std::string bare = normalize_word(without_apostrophes(w.substr(0, w.size() - (w.ends_with("'s") ? 2 : 1))));
        // ("The planet's star is 1 Msun": the thing after the possessive is whose it is.)
        if (at < t.size() && t[at].kind == token_word) {
            const std::string next = normalize_word(without_apostrophes(t[at].lower));
            if (const std::string_view c = thing_class(next); !c.empty() && c != "orbit") {
                out.owner = next;
                out.owner_at = at;
                return;
            }
        }
        if (!thing_class(bare).empty()) {
            out.owner = bare;
            out.owner_at = at - 1;
        }
    };
    possessive_owner(first);
    // "the focal length of the eyepiece is 20 mm", "the speed at apoapsis is", "speed of
    // sound 300 m/s", "the temperature of the atmosphere 288 K": a group after the head is
    // part of the name, which tells the eyepiece's focal length from the telescope's, where
    // the whole name opens a statement of its own (after a stop, a comma, "and" or "with").
    // Inside a sentence the group belongs to what comes before: "the altitude of a star at
    // hour angle 2 h" states an hour angle.
    std::size_t extended = first;
    std::size_t name_end = k;
    bool measured_name = false;
    for (int groups = 0; groups < 4 && extended < k && extended >= floor + 2; ++groups) {
        std::size_t g = extended;
        if (article(g - 1)) --g;
        if (g < 2 || t[g - 1].kind != token_word) break;
        const std::string& lead = t[g - 1].lower;
        if (lead != "of" && lead != "at" && lead != "to" && lead != "on" && lead != "near" && lead != "from" &&
            lead != "above" && lead != "below" && lead != "about" && lead != "around" && lead != "before" &&
            lead != "after")
            break;
        const std::size_t before = phrase_start(g - 1);
        // ("a distance to the object of 1 m": a quantity's noun measured to or from a thing names
        // the value, wherever it stands.)
        // (Only to a thing: "above the horizon from φ = +35°" names no distance.)
        const bool to_thing = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(g), t.begin() + static_cast<std::ptrdiff_t>(k),
                                          [](const QuestionToken& w) {
                                              return w.kind == token_word && (thing_word(normalize_word(without_apostrophes(w.lower))) ||
                                                                              !thing_class(normalize_word(without_apostrophes(w.lower))).empty());
                                          });
        const bool measured = (lead == "to" || lead == "from") && before < g - 1 && to_thing &&
                              std::all_of(t.begin() + static_cast<std::ptrdiff_t>(before), t.begin() + static_cast<std::ptrdiff_t>(g - 1),
                                          [&](const QuestionToken& w) {
                                              return w.kind == token_word &&
                                                     quantity_noun(s.model, normalize_word(without_apostrophes(w.lower)));
                                          });
        if (!groups_before && lead != "of" && !measured) break;
        if (before == g - 1 || k - before > 16) break;
        // "a star of magnitude 6", "for electrons at n = ...": the thing whose value it is,
        // not a part of its name.
        bool things = true;
        std::string last_thing;
        std::size_t last_at = 0;
        for (std::size_t i = before; i < g - 1; ++i) {
            const std::string w = normalize_word(without_apostrophes(t[i].lower));
            // ("a hot Jupiter of radius 1.3 Rjup": a word that says what kind of thing it is.)
            const bool describing = i + 2 < g && t[i].kind == token_word && !quantity_noun(s.model, w) &&
                                    !is_stop_word(t[i].lower) && !parse_unit(t[i].text) && !ordering_word(t[i].lower);
            things = things && (describing || thing_word(w) || (!thing_class(w).empty() && thing_class(w) != "orbit") ||
                                species_word(w) || moving_thing(s.things, i));
            // ("An electron of mass 9.1e-31 kg moves ...": a particle that moves is a thing of the question.)
            if (!thing_class(w).empty() || thing_word(w) || moving_thing(s.things, i)) {
                last_thing = w;
                last_at = i;
            }
        }
        measured_name = measured_name || (measured && !things);
        // ("The density of the cloud core is ...", "the mass of Jupiter is ...": where the words after
        // "of" name a body, the quantity's name ends at "of" and the body is whose it is; not before a
        // species, "the number density of electrons", nor the rest of a name, "time of flight".)
        if (lead == "of" && !things && name_end == k) {
            bool bodies = true;
            std::optional<std::size_t> body;
            for (std::size_t i = g; i < k && bodies; ++i) {
                if (t[i].kind != token_word) {
                    bodies = false;
                    break;
                }
                if (article(i)) continue;
                const std::string w = normalize_word(without_apostrophes(t[i].lower));
                // ("the magnitude of the first star": which of two is the input's own name.)
                if (ordering_word(t[i].lower) || (i < s.labels.size() && s.labels[i])) {
                    bodies = false;
                    break;
                }
                const std::string_view c = thing_class(w);
                if (listed(c, {"star", "planet", "moon", "companion"}) || body_word(w)) body = i;
                else if (species_word(w) || quantity_noun(s.model, w) || is_stop_word(t[i].lower) || parse_unit(t[i].text) ||
                         i + 1 == k)
                    bodies = false;
            }
            if (bodies && body) {
                name_end = g - 1;
                out.owner = normalize_word(without_apostrophes(t[*body].lower));
                out.owner_at = *body;
                extended = before;
                break;
            }
        }
        if (things) {
            if (lead == "of" && out.owner.empty() && !last_thing.empty()) {
                out.owner = last_thing;
                out.owner_at = last_at;
            }
            break;
        }
        extended = before;
    }
    if (extended < first) {
        std::size_t opening = extended;
        // "the total density of hydrogen nuclei": a word that only says how much is no opening.
        while (opening > 0 && t[opening - 1].kind == token_word && !article(opening - 1) &&
               is_head_filler_word(t[opening - 1].lower) && t[opening - 1].lower != "is" && t[opening - 1].lower != "was")
            --opening;
        if (opening > 0 && article(opening - 1)) --opening;
        const bool opens = opening == 0 || (t[opening - 1].kind == token_symbol &&
                                            std::string_view(",:;.!?").find(t[opening - 1].text) != std::string_view::npos) ||
                           (t[opening - 1].kind == token_word &&
                            (t[opening - 1].lower == "and" || t[opening - 1].lower == "with" ||
                             t[opening - 1].lower == "for"));
        if (opens || measured_name) first = extended;
    }
    for (std::size_t i = first; i < name_end; ++i) {
        if (t[i].kind == token_word) add_name_pieces(out.words, t[i].lower);
        // "object 1": the number labels the word before it.
        if (s.labels[i] && i > first) insert_word(out.words, label_word(t[i - 1], t[i]));
        out.text += (i > first && t[i].spaced ? " " : "") + t[i].text;
    }
    out.first = first;
    out.last = name_end > first ? name_end - 1 : first;
    std::erase_if(out.words, [](const std::string& w) { return is_data_noun(w); });
    // "its planet has a radius of 1 Rjup", "a star with a radius of 2 Rsun": the thing that
    // has the quantity is its owner.
    // ("a telescope with an eyepiece of 25 mm": the thing named there is the owner, below.)
    const bool quantity_named = std::ranges::any_of(out.words, [](const std::string& w) {
        return !thing_word(w) && (thing_class(w).empty() || thing_class(w) == "orbit");
    });
    if (out.owner.empty() && first < k && quantity_named) {
        std::size_t g = first;
        if (g > 0 && article(g - 1)) --g;
        if (g >= 2 && t[g - 1].kind == token_word &&
            (t[g - 1].lower == "has" || t[g - 1].lower == "have" || t[g - 1].lower == "had" || t[g - 1].lower == "with") &&
            t[g - 2].kind == token_word)
            if (const std::string w = normalize_word(without_apostrophes(t[g - 2].lower)); !thing_class(w).empty()) {
                out.owner = w;
                out.owner_at = g - 2;
            }
    }
    // "source star mass 0.8 Msun", "the lens star mass": a thing's words right before the
    // quantity's noun say whose it is, its part in a lensing first.
    if (out.owner.empty() && k >= first + 2 && t[k - 1].kind == token_word &&
        quantity_noun(s.model, normalize_word(without_apostrophes(t[k - 1].lower))))
        for (std::size_t i = k - 1; i-- > first;) {
            if (t[i].kind != token_word) break;
            const std::string w = normalize_word(without_apostrophes(t[i].lower));
            const std::string_view c = thing_class(w);
            if (c.empty() || c == "orbit" || c == "body") break;
            if (out.owner.empty() || c == "lens" || c == "source") {
                out.owner = w;
                out.owner_at = i;
            }
        }
    // "gyrofreq electrons 100 G": a species alone names no quantity of it.
    if (!out.words.empty() && std::ranges::all_of(out.words, [](const std::string& w) { return species_word(w); })) {
        out.words.clear();
        out.text.clear();
        return out;
    }
    // "A star 50 pc away": a thing alone names no quantity of it; "a star of 1.2 Rsun", "the
    // planet is 2 Rjup": it is the owner.
    // ("a black hole of 5e6 Msun", "a hot Jupiter of 1.3 Rjup": words that say what kind of thing
    // it is, before the thing's own word.)
    auto thing_alone = [&] {
        std::optional<std::size_t> last;
        for (std::size_t i = first; i < k; ++i)
            if (t[i].kind == token_word) last = i;
        if (!last) return false;
        const std::string lw = normalize_word(without_apostrophes(t[*last].lower));
        if (!(thing_word(lw) || (!thing_class(lw).empty() && thing_class(lw) != "orbit"))) return false;
        for (std::size_t i = first; i < *last; ++i)
            if (t[i].kind == token_word && (quantity_noun(s.model, normalize_word(without_apostrophes(t[i].lower))) ||
                                            parse_unit(t[i].text) || s.labels[i] || ordering_word(t[i].lower)))
                return false;
        return true;
    };
    if (std::ranges::all_of(out.words, [](const std::string& w) {
            return thing_word(w) || (!thing_class(w).empty() && thing_class(w) != "orbit");
        }) || (!out.words.empty() && thing_alone())) {
        for (std::size_t i = first; i < k; ++i)
            if (t[i].kind == token_word) {
                const std::string w = normalize_word(without_apostrophes(t[i].lower));
                if (!thing_class(w).empty() && out.owner.empty()) {
                    out.owner = w;
                    out.owner_at = i;
                }
            }
        out.words.clear();
    }
    if (out.words.empty()) out.text.clear();
    return out;
}

namespace {

// "20 degrees above the horizon", "30 degrees from the zenith": the words say the quantity.
std::optional<std::pair<std::string_view, std::size_t>> idiom_after(Tokens t, std::size_t j) {
    auto word = [&](std::size_t k, std::string_view w) { return k < t.size() && t[k].kind == token_word && t[k].lower == w; };
    std::size_t k = j + 1;
    if (word(k, "the")) ++k;
    if ((word(j, "above") || word(j, "below")) && word(k, "horizon")) return std::pair{"altitude", k};
    // "400 km above the Moon's surface", "300 km above the Earth": a height over a body, not
    // a radius from its centre.
    if (word(j, "above") || word(j, "over")) {
        for (std::size_t m = k; m < t.size() && m <= k + 2 && t[m].kind == token_word; ++m) {
            const std::string w = normalize_word(without_apostrophes(t[m].lower));
            if (w == "surface" || w == "ground" || w == "sea" || thing_word(w) || !thing_class(w).empty())
                return std::pair{"altitude above the surface", m};
        }
    }
    if ((word(j, "from") || word(j, "off")) && word(k, "zenith")) return std::pair{"zenith angle", k};
    // "40 degrees from the horizon" is its altitude, never its angle from the zenith.
    if ((word(j, "from") || word(j, "off")) && word(k, "horizon")) return std::pair{"altitude", k};
    // "0.6 AU at perihelion", "35 AU at aphelion": the point of the orbit names the value.
    if (word(j, "at") && k < t.size() && t[k].kind == token_word) {
        const std::string word = normalize_word(without_apostrophes(t[k].lower));
        if (std::ranges::find(apsis_words(true), word) != apsis_words(true).end()) return std::pair{"periapsis", k};
        if (std::ranges::find(apsis_words(false), word) != apsis_words(false).end()) return std::pair{"apoapsis", k};
    }
    // "500 km/s along the field", "300 km/s across it": which way a speed is said.
    if ((word(j, "along") || (word(j, "parallel") && word(j + 1, "to"))) ) {
        std::size_t m = word(j, "parallel") ? j + 2 : j + 1;
        if (word(m, "the")) ++m;
        if (word(m, "field") || word(m, "it") || word(m, "b")) return std::pair{"parallel speed", word(m + 1, "line") ? m + 1 : m};
    }
    if (word(j, "across") || (word(j, "perpendicular") && word(j + 1, "to"))) {
        std::size_t m = word(j, "perpendicular") ? j + 2 : j + 1;
        if (word(m, "the")) ++m;
        if (word(m, "field") || word(m, "it") || word(m, "b")) return std::pair{"perpendicular speed", m};
    }
    // "1,000,000 km in diameter", "2 Rsun in radius", "109 m across" (but "at 5 km/s across a
    // field" is where it moves).
    if (word(j, "in") && (word(j + 1, "diameter") || word(j + 1, "radius") || word(j + 1, "size")))
        return std::pair{t[j + 1].lower == "diameter" ? "diameter" : t[j + 1].lower == "radius" ? "radius" : "size",
                         j + 1};
    if (word(j, "across") && !word(j + 1, "the") && !word(j + 1, "a") && !word(j + 1, "an") && !word(j + 1, "its") &&
        !word(j + 1, "their"))
        return std::pair{"diameter", j};
    return std::nullopt;
}

}  // namespace

// Words of where, not of what: a name after a value ends before them ("35,786 km altitude
// above the Earth", "5 pc away").
bool place_word(std::string_view w) {
    static constexpr std::string_view words[] = {"above", "below",  "beyond",  "behind", "across", "around",
                                                 "near",  "past",   "toward",  "towards", "along", "beside",
                                                 "inside", "outside", "within", "away",   "ago",   "later"};
    return std::ranges::find(words, w) != std::end(words);
}

// The word is the noun a quantity of the model is named by ("speed" of the Alfvén speed,
// "temperature" of the equilibrium temperature).
bool quantity_noun(const Model& model, const std::string& w) {
    // The nouns the model's quantities are named by, read once per model and thread: the test
    // runs for many words of every question.
    struct Nouns {
        const Model* model = nullptr;
        const Procedure* procedures = nullptr;
        std::size_t count = 0;
        WordSet words;
    };
    thread_local Nouns nouns;
    if (nouns.model != &model || nouns.procedures != model.procedures.data() || nouns.count != model.procedures.size()) {
        nouns.model = &model;
        nouns.procedures = model.procedures.data();
        nouns.count = model.procedures.size();
        nouns.words.clear();
        auto add = [&](const std::string& meaning) {
            const std::vector<QuestionToken>& tokens = model_text_tokens(meaning);
            const std::vector<std::string> head = phrase_words(tokens, 0, tokens.size()).head;
            if (!head.empty()) insert_word(nouns.words, normalize_word(head.back()));
        };
        for (const Procedure& p : model.procedures) {
            for (const InputSpec& in : p.inputs) add(in.meaning);
            for (const OutputSpec& o : p.outputs) add(o.meaning);
        }
    }
    return nouns.words.contains(w);
}

// The name written after a value and its unit ("12 deg altitude", "a 7000 km circular
// orbit"), and the thing it ends in ("a 2 Rjup planet", "a 5500 K star"), which is the
// owner. A word that opens a clause or a group ends it.
void name_after(const ReadState& s, std::size_t position, StatedName& out) {
    const Tokens t = s.tokens;
    std::size_t j = position + 1;
    if (position < s.units.after.size() && s.units.after[position]) j += s.units.after[position]->tokens_used;
    else if (j < t.size() && s.unit_words.size() > j && s.unit_words[j]) ++j;
    if (j < t.size() && t[j].text == "%") return;
    // "a 3-sigma detection": a hyphen joins the number to the name after it.
    if (j + 1 < t.size() && j == position + 1 && t[j].kind == token_symbol && t[j].text == "-" && !t[j].spaced &&
        t[j + 1].kind == token_word && !t[j + 1].spaced)
        ++j;
    // "a 6100 K, 1.2 Rsun star", "a 1.2 Rsun and 6100 K star", "a 1.2 Rsun 6100 K star":
    // values of different kinds listed before a thing are all that thing's (but "1 Rjup, 1 Rsun
    // star" are the radii of two things).
    if (out.owner.empty() && position < s.units.after.size() && s.units.after[position]) {
        std::vector<Dimension> kinds{s.units.after[position]->unit.dim};
        std::size_t k = j;
        while (k < t.size()) {
            std::size_t n = k;
            if (t[n].text == "," || t[n].text == "/" || (t[n].kind == token_word && t[n].lower == "and")) ++n;
            if (n >= t.size() || t[n].kind != token_number || n >= s.units.after.size() || !s.units.after[n]) break;
            const Dimension dim = s.units.after[n]->unit.dim;
            if (std::ranges::find(kinds, dim) != kinds.end()) {
                kinds.clear();
                break;
            }
            kinds.push_back(dim);
            k = n + 1 + s.units.after[n]->tokens_used;
        }
        if (kinds.size() >= 2 && k < t.size() && t[k].kind == token_word) {
            const std::string w = normalize_word(without_apostrophes(t[k].lower));
            if (!thing_class(w).empty() && thing_class(w) != "orbit") {
                out.owner = w;
                out.owner_at = k;
                out.shared = true;
                return;
            }
        }
    }
    if (auto idiom = idiom_after(t, j)) {
        // A height over a body is that whatever names it before ("an orbit 400 km above the
        // surface" is at that altitude, not of that radius).
        const bool height = idiom->first == "altitude above the surface";
        if (!out.words.empty() && !height) return;
        if (height) out.words.clear();
        for (const QuestionToken& w : tokenize_question(idiom->first)) add_name_pieces(out.words, w.lower);
        out.text = std::string(idiom->first);
        out.written.clear();
        for (std::size_t k = j; k <= idiom->second && k < t.size(); ++k)
            out.written += (k > j && t[k].spaced ? " " : "") + t[k].text;
        out.first = j;
        out.last = idiom->second;
        return;
    }
    // "a 0.7 Rsun star's planet": the thing written with a possessive right after the value
    // is its owner; what follows is that thing's.
    if (j < t.size() && t[j].kind == token_word && (t[j].lower.ends_with("'s") || t[j].lower.ends_with("s'"))) {
        const std::string w = normalize_word(without_apostrophes(t[j].lower));
        if (!thing_class(w).empty() && thing_class(w) != "orbit" && out.owner.empty()) {
            out.owner = w;
            out.owner_at = j;
        }
        return;
    }
    // "a 254 mm-aperture telescope": a hyphen joins the name to the unit.
    if (j + 1 < t.size() && j > position + 1 && t[j].kind == token_symbol && t[j].text == "-" && !t[j].spaced &&
        t[j + 1].kind == token_word && !t[j + 1].spaced)
        ++j;
    // "0.06 mag": a unit the capability names after a number is no name of it.
    if (j == position + 1 && j < t.size() && t[j].kind == token_word &&
        std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
            return in.named_unit && !in.named_unit->unit &&
                   (t[j].text == in.named_unit->text || t[j].lower == engine_detail::lower_text(in.named_unit->text));
        }))
        return;
    std::vector<std::size_t> words;
    for (std::size_t k = j; k < t.size() && words.size() < 4; ++k) {
        if (t[k].kind != token_word || s.labels[k]) break;
        const std::string bare = without_apostrophes(t[k].lower);
        if (is_stop_word(bare) || is_clause_word(bare) || is_asking_word(bare) || is_check_word(bare) ||
            direction_or_sign(t[k]) || t[k].lower == "and" || t[k].lower.ends_with("'s") || place_word(bare))
            break;
        // ("a super-Earth of radius 1.8 Rearth orbits a star": a verb of what the thing does.)
        if (word_in(t[k], {"orbits", "circles", "transits", "lenses", "crosses", "hosts", "revolves"}) && k + 1 < t.size() &&
            word_in(t[k + 1], {"a", "an", "the", "its", "around", "round", "every", "about"}))
            break;
        // "a 200 mm f/5 Newtonian": a focal ratio written with "/" is no name; the thing after
        // it is the value's.
        if (k + 1 < t.size() && t[k + 1].text == "/" && !t[k + 1].spaced) {
            if (t[k].lower == "f" && words.empty() && k + 3 < t.size() && t[k + 2].kind == token_number &&
                !t[k + 2].spaced && t[k + 3].kind == token_word) {
                k += 2;
                continue;
            }
            break;
        }
        words.push_back(k);
    }
    // "42164 km earth mass 5.972e24 kg", "obs 21.2 cm rest 21.106 cm": words that run on to the
    // next value name that value, not this one, where the list names its values before them
    // or the words end in the noun of a quantity.
    // ("lens 5.5 kpc source 8.5 kpc": so too a thing, in a list that names its values before them.)
    if (!words.empty() && words.back() + 1 < t.size() && t[words.back() + 1].kind == token_number &&
        (!s.names_follow || quantity_noun(s.model, normalize_word(without_apostrophes(t[words.back()].lower)))) &&
        (!s.names_follow || std::ranges::none_of(words, [&](std::size_t k) {
            const std::string w = normalize_word(without_apostrophes(t[k].lower));
            return thing_word(w) || (!thing_class(w).empty() && thing_class(w) != "orbit");
        })) &&
        // (Not "a 1 Msun star 11.86 yr" in a sentence: only in a terse list, with no article.)
        !(position > 0 && t[position - 1].kind == token_word &&
          (t[position - 1].lower == "a" || t[position - 1].lower == "an" || t[position - 1].lower == "the")))
        words.clear();
    // "a 1 au e 0.0167": a symbol of an input right before the next value is that value's name.
    if (words.size() == 1 && words[0] + 1 < t.size() && t[words[0] + 1].kind == token_number &&
        (input_spelled(s.procedure, t[words[0]].text) ||
         (count_chars(t[words[0]].text) == 1 && t[words[0]].text != "I" && t[words[0]].lower != "a")))
        words.clear();
    // "a 200 mm aperture images onto ...": a word after the noun of a quantity that no name of
    // the model holds is what the thing does, no word of the name.
    while (words.size() > 1 && quantity_noun(s.model, normalize_word(without_apostrophes(t[words[words.size() - 2]].lower)))) {
        const std::string last = normalize_word(without_apostrophes(t[words.back()].lower));
        // (A verb of what the thing does ends in "s": "images", "shows"; "parallel" stays.)
        const bool named = !t[words.back()].lower.ends_with("s") || thing_word(last) || !thing_class(last).empty() ||
                           std::ranges::any_of(s.index.quantities, [&](const QuantityName& q) { return q.words.contains(last); });
        if (named) break;
        words.pop_back();
    }
    if (words.empty()) return;
    out.after_first = words.front();
    out.after_end = words.back() + 1;
    // "the 2.4 m Hubble", "a 39 m ELT": a proper name is a thing of its own (but "a 0.5 m
    // Jeans length" is a length).
    if (const QuestionToken& last = t[words.back()]; last.text[0] >= 'A' && last.text[0] <= 'Z' &&
                                                     !parse_unit(last.text) &&
                                                     std::ranges::none_of(s.procedure.inputs, [&](const InputSpec& in) {
                                                         return in.symbol == last.text;
                                                     }))
        return;
    // The thing it ends in is the owner; the words before it describe the thing ("a 1 Msun
    // main-sequence star"). Ending in a word of a quantity, it is a name ("a 400 km/s wind
    // speed").
    // The first thing ends the phrase ("a 1.2 Rjup planet orbits ...": what follows it is
    // what it does).
    auto is_thing = [&](std::size_t at) {
        const std::string w = normalize_word(without_apostrophes(t[at].lower));
        return thing_word(w) || !thing_class(w).empty();
    };
    for (std::size_t n = 0; n < words.size(); ++n) {
        const std::string w = normalize_word(without_apostrophes(t[words[n]].lower));
        // "100 G electrons": a species after a value is what it is said of, but "a 1 m^-3
        // helium density" names the value.
        if (species_word(w)) {
            if (n + 1 < words.size() &&
                quantity_noun(s.model, normalize_word(without_apostrophes(t[words[n + 1]].lower))))
                continue;
            return;
        }
        if (!is_thing(words[n])) continue;
        // "a 1 m/s wind speed": a thing before the noun of a quantity is part of its name;
        // any other word is what the thing does ("a 2 Rjup planet crosses ...").
        if (n + 1 < words.size() && !is_thing(words[n + 1]) &&
            quantity_noun(s.model, normalize_word(without_apostrophes(t[words[n + 1]].lower))))
            break;
        // "a 0.1 Msun companion star" is the companion's, "a 0.5 Msun lens star" the lens's:
        // the thing's role says more than what it is.
        std::string owner = thing_class(w).empty() ? std::string() : w;
        std::size_t owner_at = words[n];
        if (n + 1 < words.size()) {
            const std::string next = normalize_word(without_apostrophes(t[words[n + 1]].lower));
            const std::string_view c = thing_class(w);
            // "a 2 Rjup planet orbits ...": the orbit is what the planet does, not its owner.
            if (!thing_class(next).empty() && thing_class(next) != "orbit" &&
                !(c == "companion" || c == "lens" || c == "source" || c == "eyepiece" || c == "objective")) {
                owner = next;
                owner_at = words[n + 1];
            }
        }
        words.resize(n + (owner.empty() || n + 1 >= words.size() || !is_thing(words[n + 1]) ? 1 : 2));
        if (out.owner.empty() && !owner.empty()) {
            out.owner = owner;
            out.owner_at = owner_at;
        }
        // "a 900 mm focal length telescope": the words before the thing that end in the noun
        // of a quantity name the value; the thing is its owner.
        // ("a 500 km altitude circular orbit": the noun may stand before an adjective of the thing.)
        if (out.words.empty() && n > 0 && std::any_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n), [&](std::size_t at) {
                return count_chars(t[at].lower) >= 3 && quantity_noun(s.model, normalize_word(without_apostrophes(t[at].lower)));
            })) {
            for (std::size_t m = 0; m < n; ++m) {
                add_name_pieces(out.words, t[words[m]].lower);
                out.text += (m > 0 && t[words[m]].spaced ? " " : "") + t[words[m]].text;
            }
            std::erase_if(out.words, [](const std::string& w) { return is_data_noun(w); });
            if (out.words.empty()) out.text.clear();
            else {
                out.first = words.front();
                out.last = words[n - 1];
            }
        }
        out.after_first = words.front();
        out.after_end = words.back() + 1;
        return;
    }
    // "a 6678 km radius of the central body": the groups "of" joins to it are its name too,
    // unless they are the thing it is of ("a 2 m radius of the mirror").
    for (std::size_t k = words.back() + 1; k + 1 < t.size() && t[k].kind == token_word && t[k].lower == "of";) {
        std::size_t g = k + 1;
        if (t[g].kind == token_word && (t[g].lower == "the" || t[g].lower == "a" || t[g].lower == "an")) ++g;
        std::vector<std::size_t> group;
        for (; g < t.size() && group.size() < 4; ++g) {
            if (t[g].kind != token_word || s.labels[g]) break;
            const std::string bare = without_apostrophes(t[g].lower);
            if (is_stop_word(bare) || is_clause_word(bare) || is_asking_word(bare) || t[g].lower == "and") break;
            group.push_back(g);
        }
        if (group.empty()) break;
        const std::string last = normalize_word(without_apostrophes(t[group.back()].lower));
        const bool thing = std::ranges::all_of(group, [&](std::size_t at) {
            const std::string w = normalize_word(without_apostrophes(t[at].lower));
            return thing_word(w) || !thing_class(w).empty() || species_word(w);
        });
        if (thing) {
            if (out.owner.empty() && !thing_class(last).empty()) {
                out.owner = last;
                out.owner_at = group.back();
            }
            break;
        }
        words.insert(words.end(), group.begin(), group.end());
        k = group.back() + 1;
    }
    if (!out.words.empty()) return;
    for (std::size_t k : words) add_name_pieces(out.words, t[k].lower);
    // The name as written, the words of its groups joined with theirs ("radius of the
    // central body").
    for (std::size_t k = words.front(); k <= words.back(); ++k)
        out.text += (k > words.front() && t[k].spaced ? " " : "") + t[k].text;
    std::erase_if(out.words, [](const std::string& w) { return is_data_noun(w); });
    if (out.words.empty()) {
        out.text.clear();
        return;
    }
    out.first = words.front();
    out.last = words.back();
}

namespace {

// The name read as the quantity it says: a symbol the capability does not write by the
// convention it follows ("δ = 10°" is a declination), short words whole ("mag" a
// magnitude); a unit is no name ("in arcmin: 1600 mm").
void read_name(const ReadState& s, std::size_t position, StatedName& out) {
    if (out.words.empty()) return;
    const Tokens t = s.tokens;
    if (out.first == out.last && out.first < t.size() && t[out.first].kind == token_word) {
        const QuestionToken& w = t[out.first];
        const bool own = std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
            return engine_detail::lower_text(in.symbol) == w.lower;
        }) || input_spelled(s.procedure, w.text);
        const bool angle = position < s.units.after.size() && s.units.after[position] &&
                           unit_fits_kind(s.model, "angle", s.units.after[position]->unit);
        if (!own)
            if (auto name = conventional_name(w.text, angle)) {
                out.words.clear();
                for (const QuestionToken& piece : tokenize_question(*name)) add_name_pieces(out.words, piece.lower);
                return;
            }
        if (parse_unit(w.text) && !thing_word(normalize_word(w.lower))) {
            out.words.clear();
            out.text.clear();
            return;
        }
    }
    WordSet whole;
    bool changed = false;
    for (const std::string& w : out.words) {
        const std::string_view full = spelled_out(w);
        changed = changed || full != w;
        insert_word(whole, std::string(full));
    }
    if (changed) out.words = std::move(whole);
}

}  // namespace

// Short words people write for the words of names ("abs mag", "temp", "dist").
std::string_view spelled_out(std::string_view w) {
    struct Short {
        std::string_view word;
        std::string_view whole;
    };
    static constexpr Short shorts[] = {{"mag", "magnitude"},   {"abs", "absolute"},  {"app", "apparent"},
                                       {"temp", "temperature"}, {"dist", "distance"}, {"freq", "frequency"},
                                       {"lum", "luminosity"},   {"dens", "density"},  {"vel", "velocity"},
                                       {"lumin", "luminosity"}, {"rad", "radius"},    {"sep", "separation"},
                                       {"alt", "altitude"},     {"az", "azimuth"}};
    for (const Short& sh : shorts)
        if (sh.word == w) return sh.whole;
    return w;
}

std::string american_spelling(std::string_view word) {
    std::string out(word);
    for (std::string_view ending : {"isation", "ised", "ising", "ise"}) {
        const std::size_t at = out.rfind(ending);
        if (at != std::string::npos && at > 2 && at + ending.size() == out.size()) {
            out[at + 1] = 'z';
            break;
        }
    }
    return out;
}

StatedName stated_name_of(const ReadState& s, std::size_t position, std::size_t floor) {
    StatedName out = stated_name_before(s, position, floor);
    // "HD 209458 b is 1.38 Rjup": a planet's letter after its star's catalogue number is a part
    // of its name, no name of the value.
    if (out.text.size() == 1 && out.text[0] >= 'b' && out.text[0] <= 'z' && out.first > 0 && out.last + 1 < position &&
        s.tokens[out.first - 1].kind == token_number &&
        std::ranges::all_of(s.tokens[out.first - 1].text, [](char c) { return c >= '0' && c <= '9'; }))
        out = StatedName{};
    // "a 0.8 Rsun star", "a 12 apparent magnitude": "a" before a value that words after it name
    // is the article, not the symbol a (or A) of an input ("kepler a 1 au e 0.0167" is).
    // (Nor where the value cannot be a's: "around a 6100 K, 1.2 Rsun star".)
    if ((out.text == "a" || out.text == "A") && out.first + 1 == position && s.units.after[position])
        if (const InputSpec* a = [&]() -> const InputSpec* {
                for (const InputSpec& in : s.procedure.inputs)
                    if (in.symbol == out.text) return &in;
                return input_spelled(s.procedure, out.text);
            }();
            a && kind_dimensioned(s.model, a->kind) && !unit_fits_kind(s.model, a->kind, s.units.after[position]->unit)) {
            StatedName after;
            name_after(s, position, after);
            read_name(s, position, after);
            return after;
        }
    if (out.text == "a" && out.first + 1 == position) {
        StatedName after;
        name_after(s, position, after);
        if (!after.words.empty() || !after.owner.empty()) {
            read_name(s, position, after);
            return after;
        }
    }
    // "Hα (656.28 nm)": a value in parentheses right after a name is what that name names.
    if (out.words.empty() && out.owner.empty() && position >= 2 && s.tokens[position - 1].text == "(" &&
        s.tokens[position - 2].kind == token_word && !s.things.instance_of(position - 2)) {
        StatedName named = name_ending_at(s, position - 1, false, floor);
        read_name(s, position, named);
        if (!named.words.empty() && named.owner.empty()) out = std::move(named);
    }
    // "around the Earth (5.972e24 kg)", "Sirius (-1.46)": a value in parentheses right after
    // a thing is that thing's.
    if (out.owner.empty() && out.words.empty() && position >= 2 && s.tokens[position - 1].text == "(" &&
        s.tokens[position - 2].kind == token_word) {
        if (const std::string w = normalize_word(without_apostrophes(s.tokens[position - 2].lower));
            !thing_class(w).empty()) {
            out.owner = w;
            out.owner_at = position - 2;
        } else if (const std::optional<std::size_t> thing = s.things.instance_of(position - 2)) {
            // ("b (0.5 Mjup, ...)": a thing named by its letter.)
            out.owner = s.things.mentions[static_cast<std::size_t>(s.things.mention_at[position - 2])].word;
            out.owner_at = position - 2;
        }
    }
    read_name(s, position, out);
    if (out.words.empty() || out.owner.empty()) {
        const bool had = !out.words.empty();
        if (out.shared) {
            // "1200 mm telescope 25 mm eyepiece": the thing before is the value's before it, where
            // this one has a name or a thing of its own after it; "a 40 Lsun star 25 ly away" is
            // the star's both.
            StatedName after;
            name_after(s, position, after);
            if (!after.words.empty() || !after.owner.empty()) {
                out = std::move(after);
                read_name(s, position, out);
                return out;
            }
            return out;
        }
        name_after(s, position, out);
        if (!had) read_name(s, position, out);
    }
    return out;
}

StatedName stated_name_before(const ReadState& s, std::size_t position, std::size_t floor) {
    const Tokens t = s.tokens;
    std::size_t k = position;
    if (auto sign = sign_word_before(s, k)) k = *sign;
    while (k > 0 && t[k - 1].kind == token_word && approximation_word(t[k - 1].lower)) --k;
    // (Where the value's words begin, past its sign and how near it is: "moving at about 6 km/s".)
    const std::size_t said_at = k;
    // ("A telescope with a 120 mm aperture observes at 600 nm": the words before the instrument's verb
    // are the instrument's; what it observes at is named by nothing before it.)
    if (k >= 1 && observing_at(t, k - 1) && s.units.after[position] && s.units.after[position]->unit.scale < 1.0) return StatedName{};
    // ("the parallax is now 5 mas", "B is currently 6 nT": when, not what.)
    while (k > 1 && t[k - 1].kind == token_word && listed(t[k - 1].lower, {"now", "currently", "presently", "still"}) &&
           t[k - 2].kind == token_word && listed(t[k - 2].lower, {"is", "was", "are", "were", "stands", "sits", "reads"}))
        --k;
    if (k > 1 && t[k - 1].kind == token_word && t[k - 1].lower == "to" && t[k - 2].lower == "equal") k -= 2;
    // "(R⊕ = 6378 km)", "R☉ = 696000 km": a body's radius written as its sign is that body's.
    if (k >= 3 && k == position && t[k - 1].text == "=" && t[k - 2].kind == token_symbol && !t[k - 2].spaced &&
        t[k - 3].kind == token_word && t[k - 3].text == "R") {
        const std::string& sign = t[k - 2].text;
        const std::string_view body = sign == "\u2295" ? "earth" : (sign == "\u2609" || sign == "\u2299") ? "sun"
                                      : sign == "\u2643" ? "jupiter" : "";
        if (!body.empty()) {
            StatedName out;
            insert_word(out.words, std::string(body));
            insert_word(out.words, "radius");
            out.text = t[k - 3].text + sign;
            out.first = k - 3;
            out.last = k - 2;
            out.owner = std::string(body);
            return out;
        }
    }
    // "at a constant 3.07 km/s": an adjective of how it stays is no name.
    if (k >= 2 && k == position && t[k - 1].kind == token_word &&
        (t[k - 1].lower == "constant" || t[k - 1].lower == "steady" || t[k - 1].lower == "fixed" ||
         t[k - 1].lower == "uniform") &&
        (t[k - 2].lower == "a" || t[k - 2].lower == "an" || t[k - 2].lower == "the"))
        return StatedName{};
    // "Magnification and exit pupil: 2032 mm focal-length ...": words before a colon that
    // name a result of the capability are the question's title, not the value's name.
    if (k > 0 && t[k - 1].text == ":" && k == position) {
        StatedName title = name_ending_at(s, k - 1, false, floor);
        if (!title.words.empty() && std::ranges::any_of(s.procedure.outputs, [&](const OutputSpec& o) {
                WordSet words = quantity_name_words(o.meaning, WordSet{});
                add_name_pieces(words, engine_detail::lower_text(o.symbol));
                return name_names(title.words, words);
            }))
            return StatedName{};
    }
    // "Two stars have the same luminosity, 5 Lsun": a value set after a comma beside the name of
    // an input that takes its unit is named by it.
    // (Not the name after a value listed before it: "200 mm aperture, 1000 mm focal length".)
    auto listed_after_value = [&] {
        for (std::size_t b = k - 1; b-- > 0;) {
            if (t[b].kind == token_number) return true;
            if (t[b].kind == token_symbol && std::string_view(",;.:?!").find(t[b].text) != std::string_view::npos) return false;
        }
        return false;
    };
    if (k > 1 && k == position && t[k - 1].text == "," && t[k - 2].kind == token_word && s.units.after[position] &&
        quantity_noun(s.model, normalize_word(without_apostrophes(t[k - 2].lower))) && !listed_after_value()) {
        StatedName apposed = name_ending_at(s, k - 1, false, floor);
        const std::string noun = normalize_word(without_apostrophes(t[k - 2].lower));
        if (!apposed.words.empty() && std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
                return input_name_words(in).contains(noun) && kind_dimensioned(s.model, in.kind) &&
                       unit_fits_kind(s.model, in.kind, s.units.after[position]->unit);
            })) {
            // ("planet b's inclination, 88°": whose the name is, the value is.)
            if (apposed.first > 0 && !apposed.owner_at) {
                const std::size_t j = apposed.first - 1;
                if (t[j].kind == token_word && (t[j].lower.ends_with("'s") || t[j].lower.ends_with("\u2019s")) &&
                    s.things.instance_of(j)) {
                    apposed.owner_at = j;
                    apposed.owner = s.things.mentions[static_cast<std::size_t>(s.things.mention_at[j])].word;
                }
            }
            return apposed;
        }
    }
    // "rv amplitude earth mass 1 msun": a body's unit written out before a value whose unit
    // names another body is no name of it ("earth mass" is the planet's, "1 msun" the star's).
    if (k == position && k >= 2 && t[k - 1].kind == token_word && s.units.after[position]) {
        auto body_of = [](std::string_view w) -> std::string_view {
            if (w.find("sun") != std::string_view::npos || w == "solar") return "sun";
            if (w.find("earth") != std::string_view::npos) return "earth";
            if (w.find("jup") != std::string_view::npos) return "jupiter";
            return {};
        };
        const std::string_view mine = body_of(engine_detail::lower_text(s.units.after[position]->unit_text));
        std::size_t b = k;
        while (b > 0 && k - b < 3 && t[b - 1].kind == token_word) {
            const std::string_view named = body_of(t[b - 1].lower);
            if (!mine.empty() && !named.empty() && named != mine && (t[b].lower == "mass" || t[b].lower == "masses" ||
                                                                     t[b].lower == "radius" || t[b].lower == "radii"))
                return StatedName{};
            --b;
        }
    }
    // "1.2 mag 0.8 mag": the unit a capability names after a number is that number's, no name
    // of the next one.
    if (k == position && k >= 2 && t[k - 1].kind == token_word && t[k - 2].kind == token_number &&
        std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
            return in.named_unit && (t[k - 1].text == in.named_unit->text ||
                                     t[k - 1].lower == engine_detail::lower_text(in.named_unit->text));
        }))
        return StatedName{};
    if (k > 0 && link_word(t[k - 1])) {
        --k;
        // "the temperature is equal to", "the distance was".
        while (k > 0 && t[k - 1].kind == token_word && (t[k - 1].lower == "is" || t[k - 1].lower == "was")) --k;
    }
    // "angular diameter distance z 1.5": an input's own symbol right before the value is its
    // whole name; the words before it are the question's.
    // "moving at 6 km/s", "travelling at 3 km/s": the speed it moves at.
    if (k == said_at && k >= 2 && t[k - 1].kind == token_word && t[k - 1].lower == "at" && t[k - 2].kind == token_word) {
        static constexpr std::string_view moving[] = {"moving",    "travelling", "traveling", "going", "flying",
                                                      "orbiting",  "coasting",   "receding",  "moves", "travels",
                                                      "approaching", "running"};
        if (std::ranges::find(moving, t[k - 2].lower) != std::end(moving)) {
            StatedName out;
            insert_word(out.words, "speed");
            out.text = "speed";
            out.first = k - 2;
            out.last = k - 1;
            return out;
        }
    }
    // A symbol that is a word ("ratio", "year") may end a longer name ("mass ratio 100").
    auto word_like = [&](const std::string& w) {
        return count_chars(w) >= 4 && std::ranges::all_of(w, [](char c) { return c >= 'a' && c <= 'z'; });
    };
    if (k > 0 && k == position && t[k - 1].kind == token_word &&
        (!word_like(t[k - 1].text) || k < 2 || t[k - 2].kind != token_word) &&
        (std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) { return in.symbol == t[k - 1].text; }) ||
         input_spelled(s.procedure, t[k - 1].text) ||
         // "obs 21.2 cm rest 21.106 cm": the piece of one input's symbol that tells it apart.
         (count_chars(t[k - 1].lower) >= 3 && std::ranges::count_if(s.procedure.inputs, [&](const InputSpec& in) {
              const std::string lower = engine_detail::lower_text(in.symbol);
              const std::vector<std::string_view> pieces = split_at(lower, '_');
              return pieces.size() > 1 && std::ranges::find(pieces, std::string_view(t[k - 1].lower)) != pieces.end();
          }) == 1))) {
        StatedName out;
        add_name_pieces(out.words, engine_detail::lower_text(t[k - 1].text));
        // ("a 1 au": the symbol a is a name, however like a stop word.)
        if (out.words.empty()) insert_word(out.words, engine_detail::lower_text(t[k - 1].text));
        out.text = t[k - 1].text;
        out.first = out.last = k - 1;
        return out;
    }
    // "1000mm focal 9 um pixels 3000 wide": in a list that names its values after them, the
    // words right after another value are that value's name.
    if (k == position && s.names_follow && k > 0 && t[k - 1].kind == token_word) {
        std::size_t first = k;
        while (first > 0 && t[first - 1].kind == token_word && !s.unit_words[first - 1] &&
               !is_stop_word(without_apostrophes(t[first - 1].lower)))
            --first;
        const bool things = std::all_of(t.begin() + static_cast<std::ptrdiff_t>(first), t.begin() + static_cast<std::ptrdiff_t>(k),
                                        [](const QuestionToken& w) {
                                            const std::string n = normalize_word(without_apostrophes(w.lower));
                                            return thing_word(n) || (!thing_class(n).empty() && thing_class(n) != "orbit");
                                        });
        if (!things && first > 0 && (s.unit_words[first - 1] || t[first - 1].kind == token_number) &&
            !quantity_noun(s.model, normalize_word(without_apostrophes(t[k - 1].lower))))
            return StatedName{};
    }
    // "1200 mm telescope 25 mm eyepiece": things right before the value that stand right after
    // another value and its unit are that value's ("a 1200 mm telescope"), not a name or an
    // owner of this one (but "a 3300 K star of 0.2 Rsun" is the star's).
    if (k == position && k > 0) {
        std::size_t first = k;
        while (first > 0 && t[first - 1].kind == token_word && !s.unit_words[first - 1]) {
            const std::string n = normalize_word(without_apostrophes(t[first - 1].lower));
            if (!(thing_word(n) || (!thing_class(n).empty() && thing_class(n) != "orbit"))) break;
            --first;
        }
        if (first < k && first > 0 && (s.unit_words[first - 1] || t[first - 1].kind == token_number)) {
            // Only where nothing but those things stands between.
            std::size_t start = k;
            while (start > 0 && t[start - 1].kind == token_word && !s.unit_words[start - 1] &&
                   !is_stop_word(without_apostrophes(t[start - 1].lower)))
                --start;
            if (start == first) {
                StatedName shared = name_ending_at(s, k, true, floor);
                shared.shared = true;
                return shared;
            }
        }
    }
    return name_ending_at(s, k, true, floor);
}

std::string label_word(const QuestionToken& word, const QuestionToken& number) {
    return normalize_word(without_apostrophes(word.lower)) + "#" + number.text;
}

WordSet input_name_words(const InputSpec& input) {
    WordSet set = quantity_name_words(input.meaning, WordSet{});
    // "(or the eye's pupil)": a note that names the input otherwise.
    {
        const std::vector<QuestionToken>& m = model_text_tokens(input.meaning);
        for (std::size_t k = 0; k + 1 < m.size(); ++k)
            if (m[k].text == "(" && m[k + 1].lower == "or")
                for (std::size_t j = k + 2; j < m.size() && m[j].text != ")"; ++j)
                    if (m[j].kind == token_word && !is_stop_word(m[j].lower)) add_name_pieces(set, m[j].lower);
    }
    {
        std::vector<std::string> words(set.begin(), set.end());
        add_apsis_words(words);
        for (std::string& w : words) insert_word(set, std::move(w));
    }
    // "right ascension of object 1": the label tells object 1's from object 2's.
    const std::vector<QuestionToken>& m = model_text_tokens(input.meaning);
    for (std::size_t k = 1; k < m.size(); ++k) {
        if (m[k].text == "(") break;
        if (m[k].kind == token_number && m[k - 1].kind == token_word) insert_word(set, label_word(m[k - 1], m[k]));
    }
    // A size or a width is what a thing measures across: its diameter ("30 kpc across" of a
    // proper size, "4096 across" of a detector's width).
    if (set.contains("size") || set.contains("width")) insert_word(set, "diameter");
    add_name_pieces(set, engine_detail::lower_text(input.symbol));
    // ("a", "i": a symbol however like a stop word is its own name.)
    insert_word(set, engine_detail::lower_text(input.symbol));
    // "stellar radius" is the star's radius, "orbital period" the orbit's period.
    {
        std::vector<std::string> things;
        for (const std::string& w : set) {
            const std::string_view thing = thing_class(w);
            if (!thing.empty() && thing != "body" && thing != w) things.emplace_back(thing);
        }
        for (std::string& w : things) insert_word(set, std::move(w));
    }
    // Names the reader lists as this same quantity ("Julian date" of a Julian day count).
    for (const std::vector<WordSet>& group : same_quantity_names())
        if (std::ranges::any_of(group, [&](const WordSet& name) { return name_names(name, set); }))
            for (const WordSet& name : group)
                for (const std::string& w : name) insert_word(set, w);
    return set;
}

std::string input_head_word(const InputSpec& input) {
    const std::vector<QuestionToken>& tokens = model_text_tokens(input.meaning);
    const std::vector<std::string> head = phrase_words(tokens, 0, tokens.size()).head;
    if (head.empty()) return engine_detail::lower_text(input.symbol);
    return normalize_word(head.back());
}

bool name_names(const WordSet& name, const WordSet& words) {
    return !name.empty() && std::ranges::all_of(name, [&](const std::string& w) { return words.contains(w); });
}

std::optional<std::string> other_quantity_named(const QuestionIndex& index, const WordSet& name, std::string_view key,
                                                std::string_view symbol) {
    if (name.empty()) return std::nullopt;
    for (const QuantityName& q : index.quantities) {
        if (q.key == key && q.symbol == symbol) continue;
        if (name_names(name, q.words)) return q.symbol;
    }
    // The list's names in name pieces, read once for the process.
    static const std::vector<WordSet> listed = [] {
        std::vector<WordSet> out;
        for (const OtherQuantity& other : other_quantities()) {
            WordSet words;
            for (const QuestionToken& t : tokenize_question(other.name))
                if (t.kind == token_word) add_name_pieces(words, t.lower);
            out.push_back(std::move(words));
        }
        return out;
    }();
    for (std::size_t k = 0; k < listed.size(); ++k)
        if (name_names(listed[k], name)) return std::string(other_quantities()[k].name);
    return std::nullopt;
}

bool symbol_of_another_case(const QuestionIndex& index, std::string_view written, const InputSpec& input) {
    if (written == input.symbol || engine_detail::lower_text(written) != engine_detail::lower_text(input.symbol))
        return false;
    // A subscript's case tells no quantity from another ("D_L" of the lens is D_l): the letter's
    // case does ("M", the absolute magnitude, beside m).
    const std::size_t bar = written.find('_');
    if (bar != std::string_view::npos && bar > 0 && written.substr(0, bar) == std::string_view(input.symbol).substr(0, bar))
        return false;
    // The same quantity under either case ("JD" and "jd", both the Julian date) is no other.
    std::optional<WordSet> own;
    return std::ranges::any_of(index.quantities, [&](const QuantityName& q) {
        if (q.symbol != written || q.kind != input.kind) return false;
        if (!own) own = input_name_words(input);
        return !name_names(q.words, *own);
    });
}

}  // namespace vel

// Choice inputs read from the question's words: a choice is taken only where whole words
// of the question write it, a choice the question names but the reading does not take
// leaves it incomplete, and so does a default that the question's other words may deny.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>

namespace vel {
namespace {

// Words that open a phrase saying where something is ("in the corona", "near Earth"): an
// "of" inside it goes on saying where ("in the corona of a star").
bool is_place_word(std::string_view w) {
    static constexpr std::string_view words[] = {"in",     "at",     "near",  "inside", "within", "throughout",
                                                 "around", "across", "on",    "along",  "above",  "below",
                                                 "beneath", "beyond", "outside", "into", "through", "over"};
    return listed(w, words);
}

// Words that tell what happens in a question ("A particle moves ...", "a spacecraft
// measures ...", "is applied"), normalised: no value of anything.
bool happening_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "move",      "moving",    "moved",    "travel",   "travelling", "traveling", "travelled", "traveled",
        "spiral",    "spiralling", "spiraling", "gyrate", "gyrating",  "circle",    "circling",  "measure",
        "measured",  "measuring", "observe",  "observed", "observing",  "detect",    "detected",  "apply",
        "applied",   "enter",     "entering", "cross",    "crosse",     "crossing",  "pass",      "passe",
        "passing",   "reach",     "reache",   "reaching", "sit",        "sitting",   "take",      "taking",
        "say",       "said",      "know",     "known"};
    return listed(w, words);
}

// Words that say how much or what like ("a hot plasma", "a typical field"), normalised: a
// degree of something, never a value of a choice.
bool degree_word(std::string_view w) {
    static constexpr std::string_view words[] = {
        "hot",    "hotter", "cold",   "colder", "cool",    "cooler",  "warm",    "dense",   "denser", "tenuous",
        "thin",   "thick",  "strong", "weak",   "typical", "uniform", "steady",  "large",   "small",  "big",
        "high",   "low",    "fast",   "slow",   "bright",  "faint",   "nearby",  "distant", "far",    "close",
        "young",  "old",    "new",    "certain", "some",   "such",    "same",    "different"};
    return listed(w, words);
}

// The question's own words of asking, joining and telling: no value of anything.
bool reader_word(std::string_view w) {
    return is_stop_word(w) || is_asking_word(w) || is_check_word(w) || is_clause_word(w) || is_head_filler_word(w) ||
           is_qualifier_lead_word(w) || is_qualifier_filler_word(w) || is_data_noun(w) || is_negation_word(w) ||
           is_place_word(w) || happening_word(w) || degree_word(w) || w == "please" || w == "tell" || w == "me" || w == "work";
}

std::optional<std::size_t> entry_position(const QuestionIndex& index, std::string_view key) {
    for (std::size_t i = 0; i < index.entries.size(); ++i)
        if (index.entries[i].key == key) return i;
    return std::nullopt;
}

// The pieces of a word token, as the index holds words: split at "-" and "_", without
// apostrophes, normalised.
std::vector<std::string> token_pieces(const QuestionToken& t) {
    std::string spaced = t.lower;
    std::ranges::replace(spaced, '_', '-');
    std::vector<std::string> out;
    for (std::string_view piece : split_at(spaced, '-'))
        if (!piece.empty()) out.push_back(normalize_word(without_apostrophes(piece)));
    return out;
}

enum class Role { other, place, subject };

// What each word of the question does: it says where ("in the corona", "near Earth", and
// an "of" inside it: "in the corona of a star"), or what the question is about, where a
// value of a choice is written (a phrase opened by "for" or "of": "For deuterons at
// T = 1e6 K", "of hydrogen nuclei"; and the head of the asked phrase: "the ion
// gyrofrequency"), or neither.
std::vector<Role> word_roles(Tokens t) {
    std::vector<Role> roles(t.size(), Role::other);
    Role role = Role::other;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != 0) {
            if (t[i].text != "'") role = Role::other;
            continue;
        }
        const std::string w = without_apostrophes(t[i].lower);
        if (is_place_word(w)) {
            role = Role::place;
        } else if (w == "for" || w == "of") {
            if (!(role == Role::place && w == "of")) role = Role::subject;
        } else if (is_clause_word(w) || is_asking_word(w)) {
            role = Role::other;
        } else {
            roles[i] = role;
        }
    }
    const auto [start, end] = asking_sentence(t);
    if (start < t.size() && t[start].kind == 0 && is_asking_word(t[start].lower)) {
        std::size_t i = start + 1;
        while (i < end && t[i].kind == 0 && is_head_filler_word(without_apostrophes(t[i].lower))) ++i;
        for (; i < end && t[i].kind == 0; ++i) {
            const std::string w = without_apostrophes(t[i].lower);
            if (is_clause_word(w) || is_place_word(w)) break;
            roles[i] = Role::subject;
        }
    }
    return roles;
}

// The tokens that write a thing the model's own terms name beside the input's choices
// (a phrase sharing a tag with "electron" or "proton": "deuteron", "alpha particle",
// "ion"): another value of the input, wherever it stands.
std::vector<bool> kin_tokens(const Model& model, const InputSpec& input, const std::vector<ChoicePiece>& pieces,
                             std::size_t count) {
    std::vector<bool> kin(count, false);
    const Json* context = model.terms.is_object() ? model.terms.find("context") : nullptr;
    if (!context || !context->is_array()) return kin;
    auto phrase_of = [](const Json& item) -> const std::string* {
        const Json* p = item.is_object() ? item.find("phrase") : nullptr;
        return p && p->is_string() ? &p->as_string() : nullptr;
    };
    auto tag_of = [](const Json& item) -> const std::string* {
        const Json* t = item.is_object() ? item.find("tag") : nullptr;
        return t && t->is_string() ? &t->as_string() : nullptr;
    };
    std::vector<std::vector<std::string>> choices;
    for (const std::string& c : input.choices) choices.push_back(choice_words(c));
    auto is_choice = [&](const std::vector<std::string>& words) { return std::ranges::find(choices, words) != choices.end(); };
    std::vector<std::string> tags;
    for (const Json& item : context->items()) {
        const std::string* phrase = phrase_of(item);
        const std::string* tag = tag_of(item);
        if (phrase && tag && is_choice(choice_words(*phrase))) tags.push_back(*tag);
    }
    if (tags.empty()) return kin;
    for (const Json& item : context->items()) {
        const std::string* phrase = phrase_of(item);
        const std::string* tag = tag_of(item);
        if (!phrase || !tag || std::ranges::find(tags, *tag) == tags.end()) continue;
        const std::vector<std::string> words = choice_words(*phrase);
        if (is_choice(words)) continue;
        for (std::size_t at : choice_places(words, pieces))
            for (std::size_t k = 0; k < words.size(); ++k) kin[pieces[at + k].token] = true;
    }
    return kin;
}

std::string either_choice(const std::vector<std::string>& choices) {
    std::string out;
    for (const std::string& c : choices) out += (out.empty() ? "" : ", ") + c;
    return out;
}

// Each choice input left at its default: every word of the question must be accounted for
// by the reader's own word lists, the capability's texts (name, topic, keywords, inputs'
// and outputs' meanings, its questions and method), its symbols and choices, the units
// and the stated values. A word left over denies the default where it may name the value:
// where the question says what it is about ("for hydrogen nuclei", "the ion
// gyrofrequency"), wherever the model's terms name it beside the choices ("in an ion
// beam"), and outside a phrase of place unless the capabilities of its field use it
// ("Deuterons at T = 1e6 K: ...", "Consider hydrogen nuclei."), and inside a phrase of
// place when the model uses it nowhere ("in a deuterium plasma"). Those words ("The solar
// corona has ..."), the model's words written as an owner ("A star's corona") and places
// the model knows ("near the Sun", "in a hot plasma") are the setting of the question, not
// a value of the input.
void check_defaults(ReadState& s, const std::vector<ChoicePiece>& pieces, const std::vector<std::string>& doubted) {
    std::vector<const InputSpec*> defaulted;
    for (const InputSpec& input : s.procedure.inputs)
        if (input.type == "choice" && !input.required && !s.has_value(input.symbol) &&
            std::ranges::find(doubted, input.symbol) == doubted.end())
            defaulted.push_back(&input);
    if (defaulted.empty()) return;

    const Tokens t = s.tokens;
    const std::optional<std::size_t> entry = entry_position(s.index, s.procedure.key);
    WordSet own;
    auto add_symbol = [&](const std::string& symbol) {
        std::string lower = symbol;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        insert_word(own, normalize_word(lower));
        for (std::string_view piece : split_at(lower, '_'))
            if (!piece.empty()) insert_word(own, normalize_word(piece));
    };
    for (const InputSpec& input : s.procedure.inputs) {
        add_symbol(input.symbol);
        for (const std::string& choice : input.choices)
            for (std::string& w : choice_words(choice)) insert_word(own, std::move(w));
    }
    for (const OutputSpec& output : s.procedure.outputs) add_symbol(output.symbol);
    auto accounted = [&](const std::string& w) {
        return count_chars(w) < 2 || reader_word(w) || own.contains(w) ||
               (entry && entry_has_word(s.index.entries, *entry, w));
    };

    // The capabilities of the same field ("plasma physics"): the words they use ("corona",
    // "solar wind", "tokamak") are the settings of a question of this kind.
    std::vector<std::size_t> field;
    if (entry) {
        const std::string& own_topic = s.index.entries[*entry].topic;
        const std::string_view own_field = std::string_view(own_topic).substr(0, own_topic.find(" / "));
        for (std::size_t e = 0; e < s.index.entries.size(); ++e)
            if (std::string_view(s.index.entries[e].topic).substr(0, s.index.entries[e].topic.find(" / ")) == own_field)
                field.push_back(e);
    }
    auto setting = [&](const std::string& w) {
        return std::ranges::any_of(field, [&](std::size_t e) { return entry_has_word(s.index.entries, e, w); });
    };

    // The words left over, and whether each is no setting of the question: no word of the
    // field, nor a word of the model written as an owner ("A star's corona", "Earth's
    // field").
    // A word the model uses nowhere ("deuterium", "magnetosphere") is no setting it knows,
    // even inside a phrase of place: "in a deuterium plasma" may well ask about deuterons.
    std::vector<bool> left(t.size(), false), unknown(t.size(), false), foreign(t.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != 0 || s.used[i] || s.unit_words[i] || s.stated[i]) continue;
        const bool owner = t[i].lower.ends_with("'s") || t[i].lower.ends_with("s'");
        for (const std::string& w : token_pieces(t[i])) {
            if (accounted(w)) continue;
            left[i] = any = true;
            unknown[i] = unknown[i] || !(setting(w) || (owner && s.index.idf.contains(w)));
            foreign[i] = foreign[i] || !s.index.idf.contains(w);
        }
    }
    if (!any) return;
    const std::vector<Role> roles = word_roles(t);
    for (const InputSpec* input : defaulted) {
        const std::vector<bool> kin = kin_tokens(s.model, *input, pieces, t.size());
        std::vector<bool> denying(t.size(), false);
        // The word quoted is the one likeliest to name the value: a kin of the choices
        // ("a heavy ion such as iron"), else one where the question says what it is about,
        // else the first left over ("Considering" names nothing).
        std::optional<std::size_t> denies;
        int rank = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!left[i]) continue;
            if (roles[i] == Role::place)
                denying[i] = kin[i] || foreign[i];
            else
                denying[i] = kin[i] || roles[i] == Role::subject || unknown[i];
            // Only a word that may name a particle denies the particle ("deuterons", "a heavy
            // ion", "in an ion beam"); one that says how the thing is seen or moves ("seen
            // from far away", "moving") names none.
            const std::vector<std::string> pieces_of = token_pieces(t[i]);
            denying[i] = denying[i] && (kin[i] || std::ranges::any_of(pieces_of, [](const std::string& w) {
                                            return species_word(w);
                                        }));
            if (!denying[i]) continue;
            const int r = kin[i] ? 3 : roles[i] == Role::subject ? 2 : 1;
            if (r > rank) {
                rank = r;
                denies = i;
            }
        }
        if (!denies) continue;
        // The words left over around the first one that denies the default, as written, up
        // to the last that denies it ("hydrogen ion", not "hydrogen ion moves").
        std::size_t from = *denies, to = *denies + 1;
        while (from > 0 && left[from - 1]) --from;
        for (std::size_t k = to; k < t.size() && left[k]; ++k)
            if (denying[k]) to = k + 1;
        std::string named;
        for (std::size_t i = from; i < to; ++i) named += (named.empty() ? "" : " ") + t[i].text;
        s.reading.doubts.push_back("the question names '" + named + "', which is none of " +
                                   either_choice(input->choices));
    }
}

}  // namespace

WordSet assumed_species(const Procedure& p) {
    // The species its texts say it is for: "proton number density", "electron screening
    // only", "pure hydrogen".
    WordSet assumed;
    auto read = [&](std::string_view text) {
        for (const std::string& piece : text_words(text))
            if (std::string w = normalize_word(piece); species_word(w)) insert_word(assumed, std::move(w));
        // ("n (m_p + m_e)": the masses of a proton and an electron, by their subscripts.)
        for (const QuestionToken& tok : model_text_tokens(text))
            if (const std::size_t bar = tok.text.rfind('_'); tok.kind == token_word && bar != std::string::npos && bar > 0)
                if (const std::string_view species = subscript_species(std::string_view(tok.lower).substr(bar + 1));
                    !species.empty() && (tok.lower[0] == 'm' || tok.lower[0] == 'n'))
                    insert_word(assumed, std::string(species));
    };
    read(p.name);
    read(p.method);
    for (const std::string& a : p.assumptions) read(a);
    for (const std::string& k : p.keywords) read(k);
    for (const InputSpec& input : p.inputs) read(input.meaning);
    for (const OutputSpec& output : p.outputs) read(output.meaning);
    return assumed;
}

SpeciesContext species_context(const Procedure& p) {
    SpeciesContext out;
    bool choice = false;
    for (const InputSpec& input : p.inputs) {
        if (input.type == "choice") {
            for (const std::string& c : input.choices)
                if (std::string w = normalize_word(c); species_word(w)) {
                    insert_word(out.species, std::move(w));
                    choice = true;
                }
            continue;
        }
        // "temperature of the species": any species the question names is the one.
        for (const std::string& w : model_text_words(input.meaning))
            if (w == "specy" || w == "species") out.any = true;
    }
    if (!choice) out.species = assumed_species(p);
    return out;
}

namespace {
}  // namespace

void check_assumed_species(ReadState& s) {
    const Procedure& p = s.procedure;
    const Tokens t = s.tokens;
    // "hydrogen molecules", "helium atoms", "molecular hydrogen": no ion or electron of a plasma,
    // whatever the element; no particle of a capability's choice of them is the one asked of.
    const bool particle_choice = std::ranges::any_of(p.inputs, [](const InputSpec& input) {
        return input.type == "choice" &&
               std::ranges::any_of(input.choices, [](const std::string& c) { return species_word(normalize_word(c)); });
    });
    // (The particle goes unplaced, its default with it.)
    auto withhold_particle = [&] {
        for (const InputSpec& input : p.inputs)
            if (input.type == "choice" &&
                std::ranges::any_of(input.choices, [](const std::string& c) { return species_word(normalize_word(c)); })) {
                std::erase_if(s.placed, [&](const auto& placed) { return placed.first == input.symbol; });
                s.reading.withheld.push_back(input.symbol);
            }
    };
    for (std::size_t i = 0; particle_choice && i + 1 < t.size(); ++i) {
        const bool element = t[i].kind == token_word && species_word(normalize_word(without_apostrophes(t[i].lower)));
        const bool bound = element && t[i + 1].kind == token_word &&
                           (t[i + 1].lower == "molecule" || t[i + 1].lower == "molecules" || t[i + 1].lower == "atom" ||
                            t[i + 1].lower == "atoms");
        const bool molecular = t[i].kind == token_word && (t[i].lower == "molecular" || t[i].lower == "neutral") &&
                               t[i + 1].kind == token_word && species_word(normalize_word(without_apostrophes(t[i + 1].lower)));
        // ("H2 molecules", "H_2 at 80 K": a molecule's formula.)
        static constexpr std::string_view formulas[] = {"h2", "h_2", "h\u2082", "o2", "o_2", "n2", "n_2", "co", "co2", "co_2", "h2o", "h_2o"};
        const bool formula = t[i].kind == token_word && std::ranges::find(formulas, std::string_view(t[i].lower)) != std::end(formulas) &&
                             (word_in(t[i + 1], {"molecule", "molecules", "gas", "at", "in"}) || i + 2 >= t.size());
        if (formula) {
            s.reading.doubts.push_back("the question asks of " + t[i].text + ", which is no particle of a plasma this capability computes for");
            withhold_particle();
            return;
        }
        if (!bound && !molecular) continue;
        const std::string named = t[i].text + " " + t[i + 1].text;
        s.reading.doubts.push_back("the question asks of " + named + ", which are no particles of a plasma this capability computes for");
        withhold_particle();
        return;
    }
    // Most questions name no species at all: nothing to read then.
    if (std::ranges::none_of(t, [](const QuestionToken& tok) {
            if (tok.kind != token_word) return false;
            return std::ranges::any_of(split_at(tok.lower, '-'), [](std::string_view piece) {
                return species_word(normalize_word(without_apostrophes(piece)));
            });
        }))
        return;
    // A capability with a choice of species reads it from the question (read_choices).
    for (const InputSpec& input : p.inputs)
        if (input.type == "choice" &&
            std::ranges::any_of(input.choices, [](const std::string& c) { return species_word(normalize_word(c)); }))
            return;
    WordSet assumed = assumed_species(p);
    if (assumed.empty()) return;
    // A hydrogen plasma is the plasma of electrons and protons these capabilities assume; its
    // nuclei are the protons.
    const bool hydrogen = assumed.contains("electron") || assumed.contains("proton");
    if (assumed.contains("hydrogen") && (assumed.contains("nucleus") || assumed.contains("nuclei"))) insert_word(assumed, "proton");
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != token_word || s.unit_words[i]) continue;
        const std::vector<std::string_view> written = split_at(t[i].text, '-');
        std::vector<std::string> pieces;
        for (std::string_view piece : written) pieces.push_back(normalize_word(without_apostrophes(engine_detail::lower_text(piece))));
        const bool any_species = std::ranges::any_of(pieces, [](const std::string& w) { return species_word(w); });
        if (!any_species) continue;
        // "anti-proton", "proton-like": a compound that holds a species word but spells
        // another thing is no species this capability assumes ("pure-hydrogen", "helium-rich"
        // are that species).
        std::vector<std::string_view> kept;
        {
            std::vector<std::string> species_pieces;
            for (std::size_t k = 0; k < pieces.size(); ++k)
                if (pieces[k] != "pure" && pieces[k] != "rich" && pieces[k] != "only") {
                    species_pieces.push_back(pieces[k]);
                    kept.push_back(written[k]);
                }
            pieces = std::move(species_pieces);
        }
        const bool compound = pieces.size() > 1 && !std::ranges::all_of(pieces, [](const std::string& w) {
            return species_word(w);
        });
        // ("a plasma of electrons and protons", "an electron-proton plasma": the species listed
        // with one the capability assumes make up the plasma it is for.)
        auto listed_with_assumed = [&] {
            auto assumed_at = [&](std::size_t j) {
                return j < t.size() && t[j].kind == token_word &&
                       std::ranges::any_of(split_at(t[j].lower, '-'), [&](std::string_view piece) {
                           return assumed.contains(normalize_word(without_apostrophes(piece)));
                       });
            };
            auto joint = [&](std::size_t j) { return j < t.size() && (word_in(t[j], {"and", "&"}) || t[j].text == ","); };
            if (compound && std::ranges::any_of(pieces, [&](const std::string& w) { return assumed.contains(w); }) &&
                std::ranges::all_of(pieces, [](const std::string& w) { return species_word(w); }))
                return true;
            return (i >= 2 && joint(i - 1) && assumed_at(i - 2)) || (joint(i + 1) && assumed_at(i + 2));
        };
        // (Of a plasma of electrons and protons only: "electrons and positrons" is a pair plasma.)
        if (hydrogen && std::ranges::all_of(pieces, [](const std::string& w) {
                return w == "electron" || w == "proton" || w == "hydrogen";
            }) && listed_with_assumed())
            continue;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (!compound && (!species_word(pieces[k]) || assumed.contains(pieces[k]) ||
                              (hydrogen && pieces[k] == "hydrogen")))
                continue;
            std::string named = compound || kept.size() != written.size() ? t[i].text : std::string(kept[k]);
            std::string list;
            std::vector<std::string> sorted(assumed.begin(), assumed.end());
            std::ranges::sort(sorted);
            for (const std::string& a : sorted) list += (list.empty() ? "" : ", ") + a;
            s.reading.doubts.push_back("the question names '" + named + "', which is none of the species this capability assumes (" +
                                       list + ")");
            // ("the ionization fraction of helium at 20000 K": where the question names none of
            // the species assumed, every value it states is the other species'.)
            const bool names_assumed = std::ranges::any_of(t, [&](const QuestionToken& tok) {
                if (tok.kind != token_word) return false;
                return std::ranges::any_of(split_at(tok.lower, '-'), [&](std::string_view piece) {
                    const std::string w = normalize_word(without_apostrophes(piece));
                    return assumed.contains(w) || (hydrogen && w == "hydrogen");
                });
            });
            if (!names_assumed && !compound) {
                for (const auto& [symbol, value] : s.placed) s.reading.withheld.push_back(symbol);
                s.placed.clear();
            }
            return;
        }
    }
}

void read_choices(ReadState& s) {
    if (std::ranges::none_of(s.procedure.inputs, [](const InputSpec& input) { return input.type == "choice"; })) return;
    std::vector<ChoicePiece> pieces = choice_pieces(s.tokens);
    std::vector<std::string> doubted;
    // The species the question asks a result of ("the proton thermal speed", "v_th,p") is the
    // particle; a species that only names a value ("an electron temperature of 1e6 K") is that
    // value's, which the reading of numbers has judged.
    const std::optional<std::string> asked = asked_species(s.procedure, s.tokens);
    if (asked) {
        const auto [start, end] = asking_sentence(s.tokens);
        std::erase_if(pieces, [&](const ChoicePiece& piece) {
            return species_word(piece.word) && piece.word != *asked &&
                   (piece.token < start || piece.token >= end || s.value_words[piece.token]);
        });
    }
    // "particle = electron; v_th,p?": a particle set by its symbol against the species the
    // question asks of leaves neither sure.
    if (asked)
        for (const InputSpec& input : s.procedure.inputs) {
            if (input.type != "choice" || std::ranges::find(input.choices, *asked) == input.choices.end()) continue;
            const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == input.symbol; });
            if (held == s.placed.end() || !held->second.as_text() || *held->second.as_text() == *asked) continue;
            s.reading.doubts.push_back("the question asks of the " + *asked + ", and " + input.symbol + " = " +
                                       *held->second.as_text() + " is written");
            s.placed.erase(held);
            s.reading.withheld.push_back(input.symbol);
            doubted.push_back(input.symbol);
        }
    for (const InputSpec* input : open_choice_inputs(s.procedure.inputs, s.placed)) {
        if (std::ranges::find(doubted, input->symbol) != doubted.end()) continue;
        // "the gyrofrequency of O+ ions": the species asked of is none of the choices; the
        // others the question names ("compared with the electrons") are not what it asks of.
        if (asked && std::ranges::any_of(input->choices, [](const std::string& c) { return species_word(c); }) &&
            std::ranges::find(input->choices, *asked) == input->choices.end()) {
            s.reading.doubts.push_back("the question asks of the " + *asked + ", which is none of " +
                                       either_choice(input->choices));
            doubted.push_back(input->symbol);
            continue;
        }
        std::vector<std::size_t> selected;
        for (const ChoiceMatch& m : choice_matches(*input, pieces))
            if (m.whole && std::ranges::find(selected, m.choice) == selected.end()) selected.push_back(m.choice);
        if (asked && selected.size() != 1)
            for (std::size_t c = 0; c < input->choices.size(); ++c)
                if (input->choices[c] == *asked) selected.assign(1, c);
        if (selected.size() == 1) {
            s.place(input->symbol, InputValue::text(input->choices[selected[0]]));
        } else if (selected.size() > 1) {
            s.reading.doubts.push_back("several values of " + input->symbol + " are written");
            doubted.push_back(input->symbol);
        }
    }
    // A choice the question names but the reading does not take ("particle = electron"
    // in a question about protons, or "proton-cyclotron" where no choice is read) leaves
    // the reading incomplete: solving it would answer with another value than the one the
    // question names.
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != "choice" || std::ranges::find(doubted, input.symbol) != doubted.end()) continue;
        const InputValue* placed = nullptr;
        for (const auto& [symbol, value] : s.placed)
            if (symbol == input.symbol) placed = &value;
        const std::string* taken = placed ? placed->as_text() : nullptr;
        std::vector<ChoiceMatch> matches = choice_matches(input, pieces);
        std::ranges::stable_sort(matches, {}, &ChoiceMatch::choice);
        for (const ChoiceMatch& m : matches) {
            const std::string& choice = input.choices[m.choice];
            if (taken && (*taken == choice || spells_choice(choice_words(*taken), choice))) continue;
            std::string named;
            for (std::size_t k = 0; k < m.count; ++k) {
                const std::size_t token = pieces[m.first + k].token;
                if (k > 0 && token == pieces[m.first + k - 1].token) continue;
                named += (named.empty() ? "" : " ") + s.tokens[token].text;
            }
            // A compound that holds a choice spells another thing ("anti-proton").
            if (m.whole)
                s.reading.doubts.push_back("the question names '" + named + "' of " + input.symbol +
                                           ", which is not the value read");
            else
                s.reading.doubts.push_back("the question names '" + named + "', which is none of " +
                                           either_choice(input.choices));
            doubted.push_back(input.symbol);
            break;
        }
    }
    check_defaults(s, pieces, doubted);
}

}  // namespace vel

// Which output of a capability a question asks for: by the words with which the question
// names what it wants, else by the words of its asking sentence. Outputs that score alike
// are settled only by what the question says: one quantity in several units is that
// quantity, and different quantities are told apart by their own words or not at all.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "engine/engine_private.hpp"

#include <algorithm>

namespace vel {
namespace {

using Outputs = std::vector<const OutputSpec*>;

AskedOutput answer(std::string symbol) {
    AskedOutput out;
    out.symbol = std::move(symbol);
    return out;
}

// ("more" and "less" say that a ratio is asked, "how much more light": no word of a result; nor
// do the words around a result's name that say it is wanted, "the delta-v needed to escape",
// whatever result's meaning holds them too, "speed needed just after the burn".)
bool filtered(const std::string& n) {
    return is_stop_word(n) || is_data_noun(n) || n == "more" || n == "less" ||
           listed(n, {"need", "needed", "require", "required", "want", "wanted", "necessary", "requisite"});
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
    std::vector<std::string> out;
    const std::string lower = engine_detail::lower_text(symbol);
    for (std::string_view piece : split_at(lower, '_')) out.push_back(normalize_word(piece));
    return out;
}

// The words of every output's meaning, read once for a call.
struct Meanings {
    const Procedure& p;
    std::vector<std::vector<QuestionToken>> tokens;
    std::vector<WordSet> words;  // content words, and the words labelled by a number ("star#1")

    explicit Meanings(const Procedure& procedure) : p(procedure) {
        for (const OutputSpec& o : p.outputs) {
            tokens.push_back(model_text_tokens(o.meaning));
            const std::vector<QuestionToken>& m = tokens.back();
            words.push_back(word_set_of(model_text_words(o.meaning)));
            for (std::size_t k = 1; k < m.size(); ++k)
                if (m[k].kind == 1 && m[k - 1].kind == 0) insert_word(words.back(), label_word(m[k - 1], m[k]));
            // ("azimuth of rising" is asked as "the azimuth at which it rises": the verb of a noun
            // in -ing.)
            std::vector<std::string> verbs;
            for (const std::string& w : words.back())
                if (w.size() > 5 && w.ends_with("ing")) {
                    const std::string base = w.substr(0, w.size() - 3);
                    verbs.push_back(base + "e");
                    if (base.size() > 2 && base[base.size() - 1] == base[base.size() - 2])
                        verbs.push_back(base.substr(0, base.size() - 1));
                    else
                        verbs.push_back(base);
                }
            for (std::string& v : verbs) insert_word(words.back(), std::move(v));
        }
    }
    std::size_t at(const OutputSpec& o) const { return static_cast<std::size_t>(&o - p.outputs.data()); }
};

WordSet full_word_set(const Meanings& m, const OutputSpec& output) {
    WordSet set = m.words[m.at(output)];
    const std::string lower = engine_detail::lower_text(output.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    insert_word(set, normalize_word(lower));
    return set;
}

WordSet plain_word_set(const Meanings& m, const OutputSpec& output) {
    WordSet set = m.words[m.at(output)];
    insert_word(set, normalize_word(engine_detail::lower_text(output.symbol)));
    return set;
}

std::optional<std::string> last_head_word(Tokens tokens, const Procedure* symbols_of = nullptr) {
    auto head = phrase_words(tokens, 0, tokens.size()).head;
    // "thermal pressure n k T": the formula after the name is none of its words.
    if (symbols_of)
        while (head.size() > 1 && (count_chars(head.back()) < 2 || std::ranges::any_of(symbols_of->inputs, [&](const InputSpec& in) {
                                       return engine_detail::lower_text(in.symbol) == head.back();
                                   })))
            head.pop_back();
    // "speed needed just after the burn": the noun, not the words that say how it is meant.
    while (head.size() > 1 && (is_stop_word(head.back()) || (head.back().size() > 5 && head.back().ends_with("ed"))))
        head.pop_back();
    if (head.empty()) return std::nullopt;
    return normalize_word(head.back());
}

const OutputSpec* output_named(const Procedure& p, std::string_view symbol) {
    for (const OutputSpec& o : p.outputs)
        if (o.symbol == symbol) return &o;
    return nullptr;
}

// The quantity an output's meaning names, without the unit it is given in: the words
// before a note in parentheses and before "in" or "as" ("Alfven speed in km/s", "depth as
// a fractional flux drop"), normalised, without stop words and without the capability's
// input symbols ("age of the universe at z"). Numbers stay ("mass of star 1").
std::vector<std::string> quantity_key(const Procedure& p, const OutputSpec& o) {
    std::string_view meaning = o.meaning;
    meaning = meaning.substr(0, meaning.find('('));
    std::vector<std::string> key;
    for (const QuestionToken& t : model_text_tokens(meaning)) {
        if (t.kind == 1) key.push_back(t.text);
        if (t.kind != 0) continue;
        if (!key.empty() && (t.lower == "in" || t.lower == "as")) break;
        std::string n = normalize_word(without_apostrophes(t.lower));
        if (is_stop_word(n)) continue;
        const bool input_symbol = std::ranges::any_of(
            p.inputs, [&](const InputSpec& input) { return engine_detail::lower_text(input.symbol) == t.lower; });
        if (!input_symbol) key.push_back(std::move(n));
    }
    return key;
}

// The words of the unit an output's meaning gives it in, after "in" and before a note in
// parentheses ("separation in degrees (great-circle)": degree), hyphenated words in their
// parts; none when the meaning names no unit.
std::vector<std::string> unit_words(const OutputSpec& o) {
    std::string_view meaning = o.meaning;
    meaning = meaning.substr(0, meaning.find('('));
    std::vector<std::string> words;
    bool after_in = false;
    for (const QuestionToken& t : model_text_tokens(meaning)) {
        if (t.kind != 0) continue;
        if (!after_in) {
            after_in = t.lower == "in";
            continue;
        }
        // "in the lens plane": a place, not a unit.
        if (words.empty() && (t.lower == "the" || t.lower == "a" || t.lower == "an")) return {};
        for (std::string_view piece : split_at(t.lower, '-'))
            if (!piece.empty()) words.push_back(normalize_word(piece));
    }
    return words;
}

// The question says "in" and then the words of the output's unit, and nothing but
// punctuation between them.
bool unit_named(const OutputSpec& o, Tokens tokens) {
    const std::vector<std::string> unit = unit_words(o);
    if (unit.empty()) return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != 0 || tokens[i].lower != "in") continue;
        std::vector<std::string> said;
        for (std::size_t k = i + 1; k < tokens.size() && said.size() < unit.size(); ++k) {
            if (tokens[k].kind != 0) {
                if (tokens[k].kind == 1 || tokens[k].kind == 2) break;
                continue;  // "/" of "km/s"
            }
            for (std::string_view piece : split_at(tokens[k].lower, '-'))
                if (!piece.empty()) said.push_back(normalize_word(piece));
        }
        if (said.size() >= unit.size() && std::equal(unit.begin(), unit.end(), said.begin())) return true;
        // ("in hours" of "in decimal hours": the unit's noun said without its adjective.)
        if (unit.size() > 1 && !said.empty() && said[0] == unit.back() && count_chars(said[0]) > 2) return true;
    }
    return false;
}

// Outputs that score alike are one result only when they are one quantity in several units
// ("Alfven speed" and "Alfven speed in km/s"): the primary when it is among them, else the
// first. Between different quantities the words that tell them apart decide ("lower",
// "apoapsis", "setting"): the quantity whose own words the question says most, or, when the
// question says none, the one quantity that has no words of its own ("critical density"
// beside "critical density as hydrogen atoms per cubic metre"). Otherwise nothing, and the
// quantities it could not choose between are named.
AskedOutput settle_tie(const Meanings& m, const std::vector<const OutputSpec*>& tied, Tokens tokens,
                       const std::vector<bool>& stated) {
    const Procedure& p = m.p;
    struct Quantity {
        std::vector<std::string> key;
        std::vector<const OutputSpec*> outputs;
    };
    std::vector<Quantity> quantities;
    for (const OutputSpec* o : tied) {
        std::vector<std::string> key = quantity_key(p, *o);
        auto same = std::ranges::find_if(quantities, [&](const Quantity& q) { return q.key == key; });
        if (same != quantities.end())
            same->outputs.push_back(o);
        else
            quantities.push_back({std::move(key), {o}});
    }
    auto chosen = [&](const Quantity& q) {
        // The one output whose unit the question names after "in" ("separation in
        // arcseconds", "Alfven speed in km/s"), else the primary, else the first.
        const OutputSpec* named = nullptr;
        std::size_t naming = 0;
        for (const OutputSpec* o : q.outputs)
            if (unit_named(*o, tokens)) {
                named = o;
                ++naming;
            }
        if (naming == 1) return named->symbol;
        for (const OutputSpec* o : q.outputs)
            if (o->symbol == p.primary) return o->symbol;
        return q.outputs[0]->symbol;
    };
    if (quantities.size() == 1) return answer(chosen(quantities[0]));

    WordSet said;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != 0 || (i < stated.size() && stated[i])) continue;
        for (std::string_view piece : split_at(tokens[i].lower, '-'))
            if (!piece.empty()) {
                const std::string w = normalize_word(without_apostrophes(piece));
                // "does it rise" says "of rising", "when does it set" says "at setting".
                if (count_chars(w) >= 3 && !is_stop_word(w) && !w.ends_with("ing")) {
                    const bool doubled = w.size() == 3 && std::string_view("aeiou").find(w[1]) != std::string_view::npos &&
                                         std::string_view("aeiouwy").find(w[2]) == std::string_view::npos;
                    insert_word(said, w.ends_with('e') ? w.substr(0, w.size() - 1) + "ing"
                                                       : doubled ? w + w.back() + "ing" : w + "ing");
                }
                insert_word(said, w);
            }
    }
    // A quantity's own words are those of its key that no output of another quantity has
    // anywhere in its meaning or symbol: "ionized fraction" in a note does not let
    // "fraction" tell the neutral fraction apart.
    std::vector<WordSet> words(quantities.size());
    for (std::size_t q = 0; q < quantities.size(); ++q)
        for (const OutputSpec* o : quantities[q].outputs)
            for (const std::string& w : full_word_set(m, *o)) insert_word(words[q], w);
    std::vector<std::size_t> own(quantities.size(), 0), score(quantities.size(), 0);
    for (std::size_t q = 0; q < quantities.size(); ++q)
        for (const std::string& w : quantities[q].key) {
            if (w.empty() || (w[0] >= '0' && w[0] <= '9') || is_data_noun(w)) continue;
            bool shared = false;
            for (std::size_t other = 0; other < quantities.size() && !shared; ++other)
                shared = other != q && words[other].contains(w);
            if (shared) continue;
            ++own[q];
            if (said.contains(w)) ++score[q];
        }
    const std::size_t best = *std::ranges::max_element(score);
    std::vector<std::size_t> winners;
    for (std::size_t q = 0; q < quantities.size(); ++q)
        if (best > 0 ? score[q] == best : own[q] == 0) winners.push_back(q);
    if (winners.size() == 1) return answer(chosen(quantities[winners[0]]));
    if (winners.empty())
        for (std::size_t q = 0; q < quantities.size(); ++q) winners.push_back(q);
    AskedOutput out;
    for (std::size_t q : winners) out.undecided.push_back(chosen(quantities[q]));
    return out;
}

// Every content word of the capability's name stands in the question.
bool says_whole_name(const Procedure& p, Tokens tokens) {
    WordSet said;
    for (const std::string& piece : word_pieces(tokens)) insert_word(said, normalize_word(piece));
    const std::vector<std::string>& name = model_text_words(p.name);
    return !name.empty() && std::ranges::all_of(name, [&](const std::string& w) { return said.contains(w); });
}

AskedOutput sentence_path(const Meanings& m, const Outputs& outputs, Tokens tokens, const std::vector<bool>& stated) {
    auto [start, end] = asking_sentence(tokens);
    WordSet question;
    for (std::size_t i = start; i < end; ++i) {
        if (tokens[i].kind != 0 || (i < stated.size() && stated[i])) continue;
        std::string n = normalize_word(without_apostrophes(tokens[i].lower));
        if (!filtered(n)) insert_word(question, std::move(n));
    }
    if (outputs.empty()) return {};
    std::size_t best = 0;
    std::vector<const OutputSpec*> tied;
    for (const OutputSpec* o : outputs) {
        const std::size_t count = shared_word_count(question, plain_word_set(m, *o));
        if (count > best) {
            best = count;
            tied.assign(1, o);
        } else if (count == best && count > 0) {
            tied.push_back(o);
        }
    }
    if (best == 0) return {};
    if (tied.size() == 1) return answer(tied[0]->symbol);
    return settle_tie(m, tied, tokens, stated);
}

// A word of the question that is written like a symbol rather than a word of a meaning:
// one of fewer than three characters ("dv", "jd", "au") or one with a part of one letter
// ("delta-v"). Such words tell outputs apart only after the words of their meanings have
// done so, by the reading of the asked words that follows.
bool symbol_like(std::string_view lower) {
    const std::string w = without_apostrophes(lower);
    if (count_chars(normalize_word(w)) < 3) return true;
    return std::ranges::any_of(split_at(w, '-'), [](std::string_view piece) { return count_chars(piece) == 1; });
}

// The auxiliary that opens a question's clause after its asked quantity: "What delta-v
// does the burn need?".
bool auxiliary_word(std::string_view w) {
    return w == "does" || w == "do" || w == "did" || w == "will" || w == "would" || w == "should" || w == "must" ||
           w == "can" || w == "could";
}

bool group_lead(std::string_view w) {
    // "as hydrogen atoms per cubic metre", "as a fraction of the speed of light": the form a
    // result is given in, which tells it from the same quantity given otherwise.
    return w == "of" || w == "at" || w == "in" || w == "for" || w == "about" || w == "around" || w == "as";
}

// Groups that say which one of a quantity is meant: "at setting", "of rising", "for the
// second burn" and "of the star" fill one slot; "in km" names a unit, "about the axis" a
// place.
int group_class(std::string_view lead) {
    if (lead == "of" || lead == "at" || lead == "for") return 0;
    if (lead == "in") return 1;
    return 2;
}

// The groups of an output's meaning ("at setting" of "hour angle at setting (hours)"),
// each as its class and its words, notes included; groups of no words are left out.
std::vector<std::pair<int, std::vector<std::string>>> meaning_groups(const std::vector<QuestionToken>& t) {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    bool open = false;
    for (const QuestionToken& tok : t) {
        if (tok.kind == 0 && group_lead(tok.lower)) {
            out.emplace_back(group_class(tok.lower), std::vector<std::string>{});
            open = true;
            continue;
        }
        if (!open) continue;
        if (tok.kind != 0) {
            open = false;
            continue;
        }
        const std::string n = normalize_word(without_apostrophes(tok.lower));
        if (!filtered(n) && !symbol_like(tok.lower)) out.back().second.push_back(n);
    }
    std::erase_if(out, [](const auto& g) { return g.second.empty(); });
    return out;
}

// One group of the asked phrase: its words of meanings (normalised, without stop words,
// data nouns and symbol-like words), the tokens it spans, the word that opens it ("at",
// "of"; none for the head) and whether an article "a" or "an" follows that word.
struct AskedGroup {
    std::vector<std::string> words;
    std::size_t first = 0;
    std::size_t last = 0;
    std::string lead;
    bool indefinite = false;
    // The subject of the clause that asks ("does the arrival burn need"): its last word
    // may be the clause's verb.
    bool clause = false;
};

// The asked phrase in groups: its head ("hour angle", "delta-v") and each group after it
// that "of", "at", "in", "for", "about" or "around" opens ("at rising", "of the second
// burn"), up to a word that opens a clause. A group that ends at a stated value ("for a
// parallax of 0.1 arcsec", "of angular size theta = 0.5 arcsec") names a given, not the
// result, and the phrase ends before it.
std::vector<AskedGroup> asked_groups(Tokens t, const std::vector<bool>& stated, const std::vector<bool>* labels = nullptr) {
    std::vector<AskedGroup> out;
    const auto [start, end] = asking_sentence(t);
    std::size_t i = 0;
    if (start < t.size() && t[start].kind == 0 && is_asking_word(t[start].lower))
        i = start + 1;
    else if (start > 0)
        i = start;  // a last fragment that asks ("...: total delta-v?")
    else if (t.empty() || t[0].kind != 0 || is_check_word(t[0].lower))
        return out;
    auto passed = [&](std::size_t k) { return k < stated.size() && stated[k] && t[k].kind == 0; };
    auto stated_symbol = [&](std::size_t k) { return passed(k) && k + 1 < end && t[k + 1].text == "="; };
    auto number_at = [&](std::size_t k) { return k < end && (t[k].kind == 1 || t[k].kind == 2); };
    auto add = [&](AskedGroup& g, std::size_t k, bool& any) {
        if (!any) g.first = k;
        any = true;
        g.last = k;
        const std::string n = normalize_word(without_apostrophes(t[k].lower));
        if (!filtered(n) && !symbol_like(t[k].lower)) g.words.push_back(n);
    };

    AskedGroup head;
    bool any = false;
    std::size_t taken = 0;
    for (; i < end && taken < 8; ++i) {
        if (passed(i)) continue;
        const QuestionToken& tok = t[i];
        if (tok.kind != 0) {
            if (!any && (tok.kind == 1 || tok.text == "'" || tok.text == "%")) continue;
            break;
        }
        const std::string w = without_apostrophes(tok.lower);
        if (!any && is_head_filler_word(w)) continue;
        if (lettered_owner(t, i, end)) {
            ++i;
            continue;
        }
        if (possessive_before_word(t, i, end) || intensifier_before_clause(t, i, end)) continue;
        if (any && is_clause_word(w)) break;
        add(head, i, any);
        ++taken;
    }
    if (!any) return out;
    out.push_back(std::move(head));

    // "What delta-v does the departure burn ... require?", "How much delta-v does the
    // arrival burn need?": the subject of the clause that asks says whose quantity it is,
    // as "the delta-v of the departure burn" does. Its last word before the end of the
    // sentence is the clause's verb.
    if (i < end && t[i].kind == 0 && auxiliary_word(t[i].lower)) {
        AskedGroup g;
        g.lead = "of";
        g.indefinite = i + 1 < end && (t[i + 1].lower == "a" || t[i + 1].lower == "an");
        std::size_t k = i + 1;
        bool has = false;
        for (taken = 0; k < end && taken < 8; ++k) {
            if (passed(k)) break;
            const QuestionToken& tok = t[k];
            if (tok.kind != 0) break;
            const std::string w = without_apostrophes(tok.lower);
            if (group_lead(w) || is_clause_word(w)) break;
            if (is_qualifier_filler_word(w)) continue;
            add(g, k, has);
            ++taken;
        }
        g.clause = true;
        if (has && !g.words.empty()) out.push_back(std::move(g));
        i = k;
    }

    while (i < end && out.size() < 4 && t[i].kind == 0 && group_lead(t[i].lower)) {
        AskedGroup g;
        g.lead = t[i].lower;
        // "of a star" says what the question is about; "as a fraction of c" says the form
        // of the result, whatever its article.
        g.indefinite = g.lead != "as" && i + 1 < end && (t[i + 1].lower == "a" || t[i + 1].lower == "an");
        bool has = false, statement = false, stop = false;
        std::size_t k = i + 1;
        for (taken = 0; k < end; ++k) {
            if (stated_symbol(k)) {
                statement = true;
                break;
            }
            if (passed(k)) continue;
            const QuestionToken& tok = t[k];
            // "of star 1": the number labels the star, as the capability's meanings do.
            if (labels && k < labels->size() && (*labels)[k] && has) {
                g.words.push_back(label_word(t[k - 1], tok));
                continue;
            }
            if (tok.kind != 0) {
                statement = tok.kind == 1 || tok.kind == 2;
                stop = true;
                break;
            }
            const std::string w = without_apostrophes(tok.lower);
            // "for the magnitude of the first star equal to 2.1": the group states a value.
            if ((w == "equal" || w == "equals") &&
                (number_at(k + 1) || (k + 2 < end && t[k + 1].lower == "to" && number_at(k + 2)))) {
                statement = true;
                break;
            }
            if (group_lead(w)) break;
            if (is_qualifier_filler_word(w)) continue;
            if (is_clause_word(w) || taken == 8) {
                stop = true;
                break;
            }
            add(g, k, has);
            ++taken;
        }
        // "for a parallax of 0.1 arcsec": the group names the number written after it ("at
        // setting for dec = 20 deg" states dec by its symbol).
        if (!stop && k < end && number_at(k + 1)) statement = true;
        // "for the periapsis distance from the centre of the central body equal to 0.98 au":
        // the words that go on from the group, up to the value, name it with the group.
        if (stop && !statement) {
            for (std::size_t j = k; j < end && t[j].kind == 0 && t[j].lower != "and"; ++j) {
                const bool link = t[j].lower == "equal" || t[j].lower == "equals" || t[j].lower == "of" ||
                                  t[j].lower == "is";
                if (link && (number_at(j + 1) || (j + 2 < end && t[j + 1].lower == "to" && number_at(j + 2)))) {
                    statement = true;
                    break;
                }
            }
        }
        if (statement) {
            // "for the radius of the initial circular orbit equal to 1 au": the groups that
            // "of" joins to the one stating the value name that value too.
            std::string lead = g.lead;
            while (lead == "of" && out.size() > 1) {
                lead = out.back().lead;
                out.pop_back();
            }
            break;
        }
        if (has) out.push_back(std::move(g));
        if (stop) break;
        i = k;
    }
    // "... for z = 0.8, as a fraction of c": the form of the result, said after the values.
    for (std::size_t k = end; k-- > i + 1;) {
        if (t[k].kind != token_word || t[k].lower != "as" || t[k - 1].text != ",") continue;
        AskedGroup g;
        g.lead = "as";
        bool has = false;
        for (std::size_t j = k + 1; j < end && t[j].kind == token_word && g.words.size() < 6; ++j) {
            if (passed(j)) break;
            const std::string w = without_apostrophes(t[j].lower);
            if (is_clause_word(w)) break;
            add(g, j, has);
        }
        if (has && !g.words.empty()) out.push_back(std::move(g));
        break;
    }
    return out;
}

// What the words of the asked phrase say about the outputs, by the words of their meanings,
// notes in parentheses included. The head names the asked quantity: the words of it that
// some meanings hold and others do not leave the outputs that hold them all, and its last
// word must be held too ("stellar luminosity" is no stellar radius). A head of words of
// the capability's name that no one meaning holds ("orbital elements", "transit depth of
// the planet") names the capability, whose results it asks for alike. Each group after
// the head that some meaning holds whole ("at rising", "of the second burn", "in
// light-years") then leaves those of the remaining outputs that hold it. When none of
// them does, the group names another result only where a remaining output's meaning has
// a group of that kind itself ("hour angle at setting" against "at rising"), or one of its
// like that the question leaves unsaid ("of rising"; "of the planet", the capability's own
// words, against "of the star"); otherwise, and when "a" or "an" opens it ("of a planet"),
// it names what the question is about, not which result it wants.
struct Told {
    Outputs outputs;       // every output when the words tell nothing apart
    bool decided = false;  // the words tell outputs apart
    std::string phrase;    // with no output left: the asked words as written
};

Told told_outputs(const Meanings& m, Tokens tokens, const std::vector<bool>& stated, const TextMap<float>* vocabulary,
                  const std::vector<AskedGroup>& groups) {
    const Procedure& p = m.p;
    Told told;
    for (const OutputSpec& o : p.outputs) told.outputs.push_back(&o);
    if (groups.empty() || p.outputs.size() < 2) return told;
    const std::vector<WordSet>& held = m.words;
    auto holds_all = [](const WordSet& set, const std::vector<std::string>& words) {
        return std::ranges::all_of(words, [&](const std::string& w) { return set.contains(w); });
    };
    std::vector<std::size_t> left(p.outputs.size());
    for (std::size_t o = 0; o < left.size(); ++o) left[o] = o;
    auto none_left = [&](std::size_t last) {
        told.outputs.clear();
        told.decided = true;
        for (std::size_t k = groups[0].first; k <= last; ++k)
            told.phrase += (k > groups[0].first && tokens[k].spaced ? " " : "") + tokens[k].text;
        return told;
    };

    const AskedGroup& head = groups[0];
    if (!head.words.empty() &&
        std::ranges::none_of(held, [&](const WordSet& set) { return holds_all(set, head.words); }) &&
        holds_all(word_set_of(model_text_words(p.name)), head.words))
        return told;
    // A word of the head that the model names quantities with but that no result of this
    // capability holds, nor its name ("plasma frequency" of an upper hybrid frequency, "time
    // of day" of a Julian date), names a result it does not give. After "how" the first word
    // says what is asked ("how long", "how fast"), not which result.
    if (vocabulary && !head.words.empty()) {
        const auto [start, end] = asking_sentence(tokens);
        const bool how = start < tokens.size() && tokens[start].kind == 0 && tokens[start].lower == "how";
        // The capability's own words: its name's and its inputs' ("stellar" of the stellar
        // radius a luminosity is computed from; an input asked for is the reading's doubt).
        std::optional<WordSet> own;
        for (std::size_t k = how ? 1 : 0; k < head.words.size(); ++k) {
            const std::string& w = head.words[k];
            if (!vocabulary->contains(w) || std::ranges::any_of(held, [&](const WordSet& set) { return set.contains(w); }))
                continue;
            if (!own) {
                own = word_set_of(model_text_words(p.name));
                for (const InputSpec& input : p.inputs)
                    for (const std::string& iw : model_text_words(input.meaning)) insert_word(*own, iw);
            }
            if (!own->contains(w)) return none_left(head.last);
        }
    }
    if (!head.words.empty()) {
        // "the perihelion and aphelion speeds": both ends of the orbit asked, which tells no one
        // of the two results.
        const std::vector<std::string>& peri = apsis_words(true);
        const std::vector<std::string>& apo = apsis_words(false);
        auto among = [&](const std::vector<std::string>& list) {
            return std::ranges::any_of(head.words, [&](const std::string& w) { return std::ranges::find(list, w) != list.end(); });
        };
        const bool both_ends = among(peri) && among(apo);
        std::vector<std::string> telling;
        for (const std::string& w : head.words) {
            if (both_ends && (std::ranges::find(peri, w) != peri.end() || std::ranges::find(apo, w) != apo.end())) continue;
            const auto holders = std::ranges::count_if(held, [&](const WordSet& set) { return set.contains(w); });
            if (holders > 0 && holders < static_cast<std::ptrdiff_t>(held.size())) telling.push_back(w);
        }
        if (!telling.empty()) {
            telling.push_back(head.words.back());
            std::erase_if(left, [&](std::size_t o) { return !holds_all(held[o], telling); });
            told.decided = true;
            if (left.empty()) return none_left(head.last);
        }
    }

    // Every word the question's groups and head say: a slot of an output's meaning whose
    // words are all said is the question's own.
    WordSet said;
    for (const AskedGroup& group : groups)
        for (const std::string& w : group.words) insert_word(said, w);
    // The words the capability writes anywhere, its inputs' meanings included ("the planet"
    // of a planet's mass): a group of them names one of its own things.
    std::optional<WordSet> own;
    auto capability_words = [&](const std::vector<std::string>& words) {
        if (!own) {
            own.emplace();
            for (const WordSet& set : held)
                for (const std::string& w : set) insert_word(*own, w);
            for (const InputSpec& input : p.inputs)
                for (const std::string& w : model_text_words(input.meaning)) insert_word(*own, w);
        }
        return holds_all(*own, words);
    };

    std::vector<std::string> leads;  // the kinds of group that chose among the outputs
    for (std::size_t g = 1; g < groups.size(); ++g) {
        AskedGroup group = groups[g];
        // "does the arrival burn need": a last word that no meaning holds is the verb.
        if (group.clause && group.words.size() >= 2 &&
            std::ranges::none_of(held, [&](const WordSet& set) { return set.contains(group.words.back()); }))
            group.words.pop_back();
        if (group.words.empty() || group.indefinite) continue;
        const bool some_hold = std::ranges::any_of(held, [&](const WordSet& set) { return holds_all(set, group.words); });
        if (some_hold) {
            std::vector<std::size_t> holding;
            for (std::size_t o : left)
                if (holds_all(held[o], group.words)) holding.push_back(o);
            if (!holding.empty()) {
                if (holding.size() < left.size()) told.decided = true;
                left = std::move(holding);
                leads.push_back(group.lead);
                continue;
            }
        }
        // "radial velocity as a fraction of the speed of light": the form the result is
        // given in picks the one output of the same quantity in that form.
        if (group.lead == "as" && some_hold) {
            std::vector<std::size_t> formed;
            for (std::size_t o = 0; o < p.outputs.size(); ++o)
                if (holds_all(held[o], group.words) &&
                    std::ranges::any_of(left, [&](std::size_t l) {
                        return quantity_key(p, p.outputs[l]) == quantity_key(p, p.outputs[o]);
                    }))
                    formed.push_back(o);
            if (formed.size() == 1) {
                left = std::move(formed);
                told.decided = true;
                leads.push_back(group.lead);
                continue;
            }
        }
        if (std::ranges::find(leads, group.lead) != leads.end()) continue;
        if (!some_hold && !capability_words(group.words)) continue;
        // The group fills a slot that a remaining output fills otherwise: one its meaning
        // opens with the same word ("hour angle at rising" against "hour angle at setting"),
        // or one of its like that the question does not say ("hour angle of rising",
        // "semi-amplitude of the planet" against "semi-amplitude of the star"; a slot the
        // question says already is no other one: "speed at periapsis of the orbit").
        const int kind = group_class(group.lead);
        const bool other_slot = std::ranges::any_of(left, [&](std::size_t o) {
            if (some_hold && std::ranges::any_of(m.tokens[o], [&](const QuestionToken& t) {
                    return t.kind == 0 && t.lower == group.lead;
                }))
                return true;
            return std::ranges::any_of(meaning_groups(m.tokens[o]), [&](const auto& slot) {
                return slot.first == kind && !holds_all(said, slot.second);
            });
        });
        if (other_slot) return none_left(group.last);
    }
    if (!told.decided) return told;
    told.outputs.clear();
    for (std::size_t o : left) told.outputs.push_back(&p.outputs[o]);
    return told;
}

bool same_unit(const Unit& a, const Unit& b) {
    return a.dim == b.dim && std::abs(a.scale - b.scale) <= 1e-9 * std::max(std::abs(a.scale), std::abs(b.scale));
}

// The output is given in a unit that the question names after "in": by the words of its
// meaning ("in light-years") or by a part of its symbol after the first ("au" of D_au,
// "arcsec" of theta_arcsec, read as units).
bool in_named_unit(const OutputSpec& o, Tokens tokens, const std::vector<UnitAfterIn>& units) {
    if (unit_named(o, tokens)) return true;
    // "in ppm" of depth_ppm: the unit as the symbol writes it, a unit or not; "in lsun" of
    // L_Lsun: the symbol's unit in another case, where the word as written is no unit.
    {
        const std::vector<std::string_view> pieces = split_at(o.symbol, '_');
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i].kind == token_word && tokens[i].lower == "in" && tokens[i + 1].kind == token_word)
                for (std::size_t k = 1; k < pieces.size(); ++k)
                    if (pieces[k].size() >= 2 && engine_detail::lower_text(pieces[k]) == tokens[i + 1].lower &&
                        (!parse_unit(pieces[k]) || !parse_unit(tokens[i + 1].text)))
                        return true;
    }
    if (units.empty()) return false;
    const std::vector<std::string_view> pieces = split_at(o.symbol, '_');
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        if (pieces[k].empty()) continue;
        auto unit = parse_unit(pieces[k]);
        // "Gpc3" of V_Gpc3: a power written without its "^".
        if (!unit) {
            std::string text(pieces[k]);
            const std::size_t digits = text.find_last_not_of("0123456789");
            if (digits != std::string::npos && digits + 1 < text.size()) {
                text.insert(digits + 1, "^");
                unit = parse_unit(text);
            }
        }
        if (!unit) continue;
        for (const UnitAfterIn& u : units)
            if (same_unit(*unit, u.unit)) return true;
    }
    return false;
}

// Of one quantity in several units, the one in the unit the question names after "in"
// ("the linear size in AU" is D_au, not D): the asked output itself when it is in that
// unit, else the one other output of its quantity that is.
// Two outputs are one quantity in two units: the same words, or the words of one all among
// the other's where both have two at least ("total transit duration" and "total duration
// in hours").
bool same_quantity_key(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a == b) return true;
    if (a.size() < 2 || b.size() < 2) return false;
    auto within = [](const std::vector<std::string>& x, const std::vector<std::string>& y) {
        return std::ranges::all_of(x, [&](const std::string& w) { return std::ranges::find(y, w) != y.end(); });
    };
    return within(a, b) || within(b, a);
}

// The output is of a kind whose SI unit is the named unit ("luminosity" in watts): shown in
// its own unit, it is that quantity in the unit asked for. In any other unit of the
// dimension ("distance in AU" of a distance shown in metres) the number shown would not
// be the one asked for.
bool kind_in_unit(const Pack& pack, const OutputSpec& o, const std::vector<UnitAfterIn>& units) {
    return kind_dimensioned(pack, o.kind) && std::ranges::any_of(units, [&](const UnitAfterIn& u) {
               return u.unit.scale == 1.0 && u.unit.offset == 0.0 && unit_fits_kind(pack, o.kind, u.unit);
           });
}

std::string in_asked_unit(const Procedure& p, std::string symbol, Tokens tokens, const Pack* pack) {
    // Only a question that says "in" (or writes the unit in parentheses) names a unit so.
    const std::vector<UnitAfterIn> units = units_after_in(tokens);
    if (units.empty() &&
        std::ranges::none_of(tokens, [](const QuestionToken& t) { return t.kind == 0 && t.lower == "in"; }))
        return symbol;
    const OutputSpec* asked = output_named(p, symbol);
    if (!asked || in_named_unit(*asked, tokens, units)) return symbol;
    const std::vector<std::string> key = quantity_key(p, *asked);
    const OutputSpec* named = nullptr;
    std::size_t naming = 0;
    // ("stellar radius" and "radius in solar radii": a one-word key that is the other's head
    // names the same quantity, where the unit asked tells the two apart.)
    auto same = [&](const std::vector<std::string>& other) {
        if (same_quantity_key(other, key)) return true;
        const std::vector<std::string>& shorter = other.size() < key.size() ? other : key;
        const std::vector<std::string>& longer = other.size() < key.size() ? key : other;
        return shorter.size() == 1 && longer.size() >= 2 && shorter[0] == longer.back();
    };
    for (const OutputSpec& o : p.outputs)
        if (&o != asked && same(quantity_key(p, o)) && in_named_unit(o, tokens, units)) {
            named = &o;
            ++naming;
        }
    if (naming == 1) return named->symbol;
    if (naming > 1 || !pack || units.empty() || kind_in_unit(*pack, *asked, units)) return symbol;
    for (const OutputSpec& o : p.outputs)
        if (&o != asked && same_quantity_key(quantity_key(p, o), key) && kind_in_unit(*pack, o, units)) {
            named = &o;
            ++naming;
        }
    return naming == 1 ? named->symbol : symbol;
}

AskedOutput by_asked_words(const Meanings& m, const Outputs& outputs, Tokens tokens,
                           const std::vector<bool>& stated) {
    const Procedure& procedure = m.p;
    std::vector<std::string> asked;
    // The asked phrase's last word whole, hyphen and all ("delta-v").
    std::string last_whole;
    for (const std::string& w : asked_phrase(tokens, &stated)) {
        std::string n = normalize_word(w);
        last_whole = n;
        if (!filtered(n)) asked.push_back(std::move(n));
        if (w.find('-') != std::string::npos)
            for (std::string_view piece : split_at(w, '-')) {
                if (piece.empty()) continue;
                std::string pn = normalize_word(piece);
                if (!filtered(pn)) asked.push_back(std::move(pn));
            }
    }

    std::optional<std::string> chosen;
    if (asked.size() == 1) {
        chosen = asked[0];
    } else {
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (count_chars(*it) >= 2) {
                chosen = *it;
                break;
            }
    }
    if (!chosen) return sentence_path(m, outputs, tokens, stated);
    const std::string& c = *chosen;

    Outputs candidates;
    for (const OutputSpec* o : outputs) {
        bool named = last_head_word(m.tokens[m.at(*o)], &procedure) == c;
        if (!named) {
            auto pieces = symbol_pieces(o->symbol);
            named = std::find(pieces.begin(), pieces.end(), c) != pieces.end();
        }
        if (named) candidates.push_back(o);
    }
    if (candidates.empty()) candidates = outputs;

    std::size_t best = 0;
    Outputs tied;
    for (const OutputSpec* o : candidates) {
        const WordSet set = full_word_set(m, *o);
        if (!set.contains(c)) continue;
        std::size_t score = 0;
        for (const std::string& w : asked)
            if (set.contains(w)) ++score;
        if (score > best) {
            best = score;
            tied.assign(1, o);
        } else if (score == best) {
            tied.push_back(o);
        }
    }
    if (best > 0) {
        if (tied.size() == 1) return answer(tied[0]->symbol);
        AskedOutput settled = settle_tie(m, tied, tokens, stated);
        // Outputs it names alike and does not tell apart, in a question that says the
        // capability's whole name ("Speeds at periapsis and apoapsis: ..."): it asks for
        // what the capability computes, its primary result first.
        if (!settled.symbol && says_whole_name(procedure, tokens) &&
            std::ranges::any_of(tied, [&](const OutputSpec* o) { return o->symbol == procedure.primary; }))
            return answer(procedure.primary);
        return settled;
    }

    // Name fallback: the question names the capability itself.
    const auto& name_tokens = model_text_tokens(procedure.name);
    auto name_word = last_head_word(name_tokens);
    if (!name_word || (*name_word != c && *name_word != last_whole) || outputs.empty()) return {};
    for (const OutputSpec* o : outputs)
        if (o->symbol == procedure.primary) return answer(procedure.primary);
    if (outputs.size() == 1) return answer(outputs[0]->symbol);
    return {};
}

// The word is one the capability's meanings write: a word, not a piece of a symbol.
bool index_word_of_meanings(const Procedure& p, std::string_view lower) {
    // Words of no meaning are symbol-like ("T_eq", "f_LH"): most tokens are plain words.
    const std::string n = normalize_word(lower);
    auto in = [&](const std::string& meaning) {
        const std::vector<std::string>& words = model_text_words(meaning);
        return std::ranges::find(words, n) != words.end();
    };
    return std::ranges::any_of(p.inputs, [&](const InputSpec& i) { return in(i.meaning); }) ||
           std::ranges::any_of(p.outputs, [&](const OutputSpec& o) { return in(o.meaning); });
}

// An output named by its symbol among the words that ask ("T_eq for T_star = 5800 K ...",
// "What is lambda_D for ...", "Find f_p for ..."): the symbol as the model writes it, else
// the one output written so in another case or spelling ("f_LH", "ω_UH") when no input of
// the capability is written so too.
std::optional<std::string> output_by_symbol(const Procedure& p, Tokens tokens, const std::vector<bool>& stated,
                                            const std::vector<AskedGroup>& groups) {
    // "What is a for rp = ...?": the article the asked phrase passes over may be the symbol.
    {
        const auto [start, end] = asking_sentence(tokens);
        std::size_t k = start;
        while (k < end && tokens[k].kind == token_word &&
               (is_asking_word(tokens[k].lower) || tokens[k].lower == "is" || tokens[k].lower == "are"))
            ++k;
        if (k < end && k + 1 < tokens.size() && tokens[k].kind == token_word && is_stop_word(tokens[k].lower) &&
            tokens[k + 1].kind == token_word &&
            (tokens[k + 1].lower == "for" || tokens[k + 1].lower == "of" || tokens[k + 1].lower == "given" ||
             tokens[k + 1].lower == "when"))
            for (const OutputSpec& o : p.outputs)
                if (o.symbol == tokens[k].text) return o.symbol;
    }
    if (groups.empty()) return std::nullopt;
    // A word the capability's meanings write ("age", "energy") is read as a word, by them.
    // A stop word is a symbol only where no noun can follow it: "What is a for rp = ...?".
    auto symbol_place = [&](std::size_t k) {
        if (k + 1 >= tokens.size() || tokens[k + 1].kind != token_word) return true;
        const std::string& next = tokens[k + 1].lower;
        return next == "for" || next == "of" || next == "at" || next == "with" || next == "when" || next == "if" ||
               next == "given" || next == "in";
    };
    std::vector<signed char> candidates(tokens.size(), -1);
    auto candidate = [&](std::size_t k) {
        if (candidates[k] < 0)
            candidates[k] = tokens[k].kind == token_word && !(k < stated.size() && stated[k]) &&
                            (!is_stop_word(tokens[k].lower) || symbol_place(k)) &&
                            !index_word_of_meanings(p, tokens[k].lower);
        return candidates[k] == 1;
    };
    for (std::size_t k = groups[0].first; k <= groups[0].last && k < tokens.size(); ++k)
        if (candidate(k))
            for (const OutputSpec& o : p.outputs)
                if (o.symbol == tokens[k].text) return o.symbol;
    for (std::size_t k = groups[0].first; k <= groups[0].last && k < tokens.size(); ++k) {
        if (!candidate(k)) continue;
        const std::string& written = tokens[k].text;
        if (std::ranges::any_of(p.inputs, [&](const InputSpec& in) {
                return engine_detail::lower_text(in.symbol) == tokens[k].lower;
            }) ||
            input_spelled(p, written))
            continue;
        const OutputSpec* found = nullptr;
        std::size_t alike = 0;
        for (const OutputSpec& o : p.outputs)
            if (engine_detail::lower_text(o.symbol) == tokens[k].lower) {
                found = &o;
                ++alike;
            }
        if (alike == 1) return found->symbol;
        if (alike == 0)
            if (const OutputSpec* o = output_spelled(p, written)) return o->symbol;
    }
    // "GMST" of gmst_h: the name a symbol gives its quantity before the unit it is in, of
    // three letters at least and the one output's so.
    for (std::size_t k = groups[0].first; k <= groups[0].last && k < tokens.size(); ++k) {
        if (!candidate(k) || count_chars(tokens[k].lower) < 3) continue;
        const OutputSpec* found = nullptr;
        std::size_t alike = 0;
        for (const OutputSpec& o : p.outputs) {
            const std::string lower = engine_detail::lower_text(o.symbol);
            const std::size_t cut = lower.find('_');
            if (cut != std::string::npos && lower.substr(0, cut) == tokens[k].lower) {
                found = &o;
                ++alike;
            }
        }
        if (alike == 1) return found->symbol;
    }
    // "LST" of local mean sidereal time: the initials of the one output's meaning.
    for (std::size_t k = groups[0].first; k <= groups[0].last && k < tokens.size(); ++k) {
        if (!candidate(k)) continue;
        const OutputSpec* found = nullptr;
        std::size_t alike = 0;
        for (const OutputSpec& o : p.outputs)
            if (initials_of(o, tokens[k].text)) {
                found = &o;
                ++alike;
            }
        if (alike == 1) return found->symbol;
    }
    return std::nullopt;
}

}  // namespace

std::vector<UnitAfterIn> units_after_in(Tokens tokens) {
    std::vector<UnitAfterIn> out;
    // "comoving distance z = 2 ... (Mpc)", "Einstein radius (arcsec) of ...": a unit alone in
    // parentheses after the values at the end, or after the words that ask, names the unit
    // of the answer as "in Mpc" does. A unit in parentheses after a number is that number's.
    for (std::size_t open = 1; open + 2 < tokens.size(); ++open) {
        if (tokens[open].text != "(") continue;
        std::size_t close = open + 1;
        while (close < tokens.size() && tokens[close].text != ")" && close - open < 6) ++close;
        if (close >= tokens.size() || tokens[close].text != ")" || close == open + 1) continue;
        std::size_t after = close + 1;
        while (after < tokens.size() && tokens[after].kind == token_symbol &&
               std::string_view("?.!").find(tokens[after].text) != std::string_view::npos)
            ++after;
        // At the end, after "Om = 0.31", it is no unit of a pure number.
        const bool at_end = after == tokens.size() &&
                            (tokens[open - 1].kind != token_number || (open >= 2 && tokens[open - 2].text == "="));
        const bool after_words = tokens[open - 1].kind == token_word;
        if (!at_end && !after_words) continue;
        std::string text;
        for (std::size_t k = open + 1; k < close; ++k) text += (k > open + 1 && tokens[k].spaced ? " " : "") + tokens[k].text;
        if (auto unit = parse_unit(text)) out.push_back({open + 1, close - open - 1, *unit});
    }
    // "the angular frequency", "the angular plasma frequency": a frequency in radians per second.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != token_word || tokens[i].lower != "angular") continue;
        for (std::size_t k = i + 1; k < tokens.size() && k <= i + 3 && tokens[k].kind == token_word; ++k)
            if (tokens[k].lower.find("frequenc") != std::string::npos) {
                if (auto unit = parse_unit("rad/s")) out.push_back({i, 1, *unit});
                break;
            }
    }
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != 0 || tokens[i].lower != "in") continue;
        auto unit = unit_text_after(tokens, tokens.size(), i);
        if (!unit || unit->tokens_used == 0) {
            // "in watts", "in solar masses".
            if (auto words = unit_in_words(tokens, i + 1)) out.push_back({i + 1, words->first, words->second});
            continue;
        }
        // "in a cloud": an article is no unit of years.
        if (unit->tokens_used == 1 && is_stop_word(tokens[i + 1].lower)) continue;
        out.push_back({i + 1, unit->tokens_used, unit->unit});
    }
    return out;
}

bool one_quantity(const Procedure& p, const OutputSpec& a, const OutputSpec& b) {
    return same_quantity_key(quantity_key(p, a), quantity_key(p, b));
}

bool output_in_named_unit(const OutputSpec& output, Tokens tokens, const std::vector<UnitAfterIn>& units) {
    return in_named_unit(output, tokens, units);
}

std::optional<Conversion> conversion_asked(Tokens t) {
    const auto word = [&](std::size_t k, std::initializer_list<std::string_view> words) {
        return k < t.size() && t[k].kind == token_word && listed(t[k].lower, words);
    };
    // (The unit after the word at k - 1, as units_after_in reads one after "in".)
    const auto unit_at = [&](std::size_t k) -> std::optional<std::pair<std::size_t, Unit>> {
        if (k == 0 || k >= t.size() || t[k].kind != token_word || is_stop_word(t[k].lower)) return std::nullopt;
        if (auto unit = unit_text_after(t, t.size(), k - 1); unit && unit->tokens_used > 0) return std::pair{unit->tokens_used, unit->unit};
        return unit_in_words(t, k);
    };
    const auto ends_sentence = [&](std::size_t k) { return t[k].kind == token_symbol && listed(t[k].text, {".", "?", "!", ";"}); };
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        // "Convert it to au", "convert that into light-years", "Express the distance in parsecs", "turn it into km".
        if (word(k, {"convert", "converted", "converting", "express", "expressed", "turn", "change", "rewrite", "translate"})) {
            for (std::size_t j = k + 1; j < t.size() && j <= k + 6 && !ends_sentence(j); ++j) {
                if (!word(j, {"to", "into", "in"})) continue;
                if (const auto unit = unit_at(j + 1)) return Conversion{k, j + 1 + unit->first, {j + 1, unit->first, unit->second}};
                break;
            }
        }
        // "How many parsecs is that?", "how many light-years is 1 parsec" (not "how many hours does it
        // take", "how many solar radii is Rigel", which ask a quantity of their own in that unit)
        if (word(k, {"how"}) && word(k + 1, {"many"}))
            if (const auto unit = unit_at(k + 2); unit && word(k + 2 + unit->first, {"is", "are", "was", "were", "makes", "make"})) {
                const std::size_t object = k + 3 + unit->first;
                if (word(object, {"that", "it", "this", "those", "these"}) || (object < t.size() && t[object].kind == token_number))
                    return Conversion{k, object, {k + 2, unit->first, unit->second}};
            }
        // "What is that in au?", "what's it in light-years", "What is 3e17 m in parsecs?"
        if (word(k, {"what", "what's", "whats"})) {
            std::size_t j = k + 1;
            if (word(j, {"is", "was", "would"})) ++j;
            std::size_t in = 0;
            if (word(j, {"that", "it", "this", "those", "these"})) in = j + 1;
            else if (j < t.size() && t[j].kind == token_number)
                if (const auto unit = unit_text_after(t, t.size(), j); unit && unit->tokens_used > 0) in = j + 1 + unit->tokens_used;
            if (in && word(in, {"in"}))
                if (const auto unit = unit_at(in + 1)) return Conversion{k, in + 1 + unit->first, {in + 1, unit->first, unit->second}};
        }
    }
    return std::nullopt;
}

std::vector<std::string> outputs_in_unit(const Procedure& procedure, Tokens tokens, const Conversion& conversion) {
    // (Its unit read as one named after "in": "to au" as "in au".)
    std::vector<QuestionToken> as_in(tokens.begin(), tokens.end());
    if (conversion.unit.first > 0) as_in[conversion.unit.first - 1].lower = "in";
    const Tokens read(as_in);
    std::vector<std::string> out;
    for (const OutputSpec& o : procedure.outputs)
        if (in_named_unit(o, read, {conversion.unit})) out.push_back(o.symbol);
    return out;
}

std::optional<std::string> output_in_converted_unit(const Procedure& procedure, Tokens tokens) {
    // ("Convert 3e13 km to parsecs", "turn it into light-years": the unit converted to is the one
    // asked for, as "in parsecs" says it.)
    std::vector<QuestionToken> as_in(tokens.begin(), tokens.end());
    for (std::size_t i = 1; i + 1 < as_in.size(); ++i)
        if (as_in[i].kind == token_word && listed(as_in[i].lower, {"to", "into"})) as_in[i].lower = "in";
    const Tokens read(as_in);
    const std::vector<UnitAfterIn> units = units_after_in(read);
    const OutputSpec* found = nullptr;
    for (const OutputSpec& o : procedure.outputs)
        if (in_named_unit(o, read, units)) {
            if (found) return std::nullopt;
            found = &o;
        }
    if (!found) return std::nullopt;
    return found->symbol;
}

WordSet asked_group_words(Tokens tokens, const std::vector<bool>& stated) {
    WordSet out;
    for (const AskedGroup& group : asked_groups(tokens, stated))
        for (const std::string& w : group.words) insert_word(out, w);
    return out;
}

std::optional<std::string> find_asked_output(const Procedure& procedure, Tokens tokens) {
    return asked_output(procedure, tokens, stated_input_tokens(procedure, tokens)).symbol;
}

AskedOutput asked_output(const Procedure& procedure, Tokens tokens, const std::vector<bool>& stated) {
    return asked_output(procedure, tokens, stated, nullptr);
}

AskedOutput asked_output(const Procedure& procedure, Tokens tokens, const std::vector<bool>& given_stated,
                         std::vector<WordSet>* meaning_words, const TextMap<float>* vocabulary, const Pack* pack) {
    // "the perihelion and aphelion speeds": both ends of the orbit asked, which tells no one of
    // the results at the ends apart; the words are passed over.
    std::vector<bool> both_ends = given_stated;
    // Each word as the meanings write it, read once.
    std::vector<std::string> plain(tokens.size());
    {
        std::vector<std::size_t> peri, apo;
        const std::vector<std::string>& as_peri = apsis_words(true);
        const std::vector<std::string>& as_apo = apsis_words(false);
        const std::string& periapsis = as_peri[0];
        const std::string& apoapsis = as_apo[0];
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != token_word) continue;
            const std::string& w = plain[k] = normalize_word(without_apostrophes(tokens[k].lower));
            // (The model's own words read as they always did.)
            if (w == periapsis || w == apoapsis) continue;
            if (std::ranges::find(as_peri, w) != as_peri.end()) peri.push_back(k);
            if (std::ranges::find(as_apo, w) != as_apo.end()) apo.push_back(k);
        }
        if (!peri.empty() && !apo.empty()) {
            both_ends.resize(tokens.size(), false);
            for (std::size_t k : peri) both_ends[k] = true;
            for (std::size_t k : apo) both_ends[k] = true;
        }
    }
    // "the proton beta", "the electron gyroradius": where the capability is for a species, the
    // species asked of is its particle, no word of a result.
    bool species = false;
    for (std::size_t k = 0; k < tokens.size() && !species; ++k)
        species = tokens[k].kind == token_word && species_word(plain[k]);
    if (species) {
        const SpeciesContext context = species_context(procedure);
        if (context.any || !context.species.empty())
            for (std::size_t k = 0; k < tokens.size(); ++k)
                if (tokens[k].kind == token_word && tokens[k].lower.find('-') == std::string::npos &&
                    species_word(plain[k]) && !std::ranges::any_of(procedure.outputs, [&](const OutputSpec& o) {
                        return std::ranges::find(model_text_words(o.meaning), plain[k]) != model_text_words(o.meaning).end();
                    })) {
                    both_ends.resize(tokens.size(), false);
                    both_ends[k] = true;
                }
    }
    // ("Local sidereal time pls", "distance please": the asker's please is no word of a result.)
    for (std::size_t k = 0; k < tokens.size(); ++k)
        // (Nor the "right" of "right now".)
        if (tokens[k].kind == token_word &&
            (listed(tokens[k].lower, {"pls", "plz", "please", "kindly"}) ||
             (tokens[k].lower == "right" && k + 1 < tokens.size() && tokens[k + 1].kind == token_word &&
              listed(tokens[k + 1].lower, {"now", "away"})) ||
             (listed(tokens[k].lower, {"now", "away"}) && k > 0 && tokens[k - 1].lower == "right") ||
             listed(tokens[k].lower, {"now", "nowadays", "currently"}))) {
            both_ends.resize(tokens.size(), false);
            both_ends[k] = true;
        }
    const std::vector<bool>& stated = both_ends;
    // The words of meanings decide first; the reading by the chosen word, its likeness to
    // a symbol and the sentence then choose among the outputs they leave.
    Meanings meanings(procedure);
    AskedOutput out;
    const std::vector<bool> labels = number_labels(procedure, tokens);
    const std::vector<AskedGroup> groups = asked_groups(tokens, stated, &labels);
    if (std::optional<std::string> symbol = output_by_symbol(procedure, tokens, stated, groups)) {
        // "the Δv of the first burn": where the symbol names a family of results (dv of dv1 and
        // dv2), the words that qualify it pick one of them.
        const bool family = std::ranges::any_of(procedure.outputs, [&](const OutputSpec& o) {
            return o.symbol.size() > symbol->size() && o.symbol.starts_with(*symbol) &&
                   o.symbol[symbol->size()] >= '0' && o.symbol[symbol->size()] <= '9';
        });
        if (family) {
            Told told = told_outputs(meanings, tokens, stated, vocabulary, groups);
            if (told.decided && told.outputs.size() == 1 && told.outputs[0]->symbol.starts_with(*symbol))
                *symbol = told.outputs[0]->symbol;
        }
        out.symbol = in_asked_unit(procedure, std::move(*symbol), tokens, pack);
        if (meaning_words) *meaning_words = std::move(meanings.words);
        return out;
    }
    Told told = told_outputs(meanings, tokens, stated, vocabulary, groups);
    if (told.outputs.empty())
        out.unheld = std::move(told.phrase);
    else
        out = told.decided && told.outputs.size() == 1 ? answer(told.outputs[0]->symbol)
                                                       : by_asked_words(meanings, told.outputs, tokens, stated);
    if (out.symbol) out.symbol = in_asked_unit(procedure, std::move(*out.symbol), tokens, pack);
    if (meaning_words) *meaning_words = std::move(meanings.words);
    return out;
}

}  // namespace vel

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

bool filtered(const std::string& n) { return is_stop_word(n) || is_data_noun(n); }

std::vector<std::string> symbol_pieces(std::string_view symbol) {
    std::vector<std::string> out;
    const std::string lower = engine_detail::lower_text(symbol);
    for (std::string_view piece : split_at(lower, '_')) out.push_back(normalize_word(piece));
    return out;
}

WordSet full_word_set(const OutputSpec& output) {
    WordSet set = word_set_of(content_words(output.meaning));
    const std::string lower = engine_detail::lower_text(output.symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) insert_word(set, normalize_word(piece));
    insert_word(set, normalize_word(lower));
    return set;
}

WordSet plain_word_set(const OutputSpec& output) {
    WordSet set = word_set_of(content_words(output.meaning));
    insert_word(set, normalize_word(engine_detail::lower_text(output.symbol)));
    return set;
}

std::optional<std::string> last_head_word(std::string_view text) {
    auto tokens = tokenize_question(text);
    auto head = phrase_words(tokens, 0, tokens.size()).head;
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
    for (const QuestionToken& t : tokenize_question(meaning)) {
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
    for (const QuestionToken& t : tokenize_question(meaning)) {
        if (t.kind != 0) continue;
        if (!after_in) {
            after_in = t.lower == "in";
            continue;
        }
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
AskedOutput settle_tie(const Procedure& p, const std::vector<const OutputSpec*>& tied, Tokens tokens,
                       const std::vector<bool>& stated) {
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
    if (quantities.size() == 1) return {chosen(quantities[0]), {}};

    WordSet said;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != 0 || (i < stated.size() && stated[i])) continue;
        for (std::string_view piece : split_at(tokens[i].lower, '-'))
            if (!piece.empty()) insert_word(said, normalize_word(without_apostrophes(piece)));
    }
    // A quantity's own words are those of its key that no output of another quantity has
    // anywhere in its meaning or symbol: "ionized fraction" in a note does not let
    // "fraction" tell the neutral fraction apart.
    std::vector<WordSet> words(quantities.size());
    for (std::size_t q = 0; q < quantities.size(); ++q)
        for (const OutputSpec* o : quantities[q].outputs)
            for (const std::string& w : full_word_set(*o)) insert_word(words[q], w);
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
    if (winners.size() == 1) return {chosen(quantities[winners[0]]), {}};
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
    const std::vector<std::string> name = content_words(p.name);
    return !name.empty() && std::ranges::all_of(name, [&](const std::string& w) { return said.contains(w); });
}

AskedOutput sentence_path(const Procedure& p, Tokens tokens, const std::vector<bool>& stated) {
    auto [start, end] = asking_sentence(tokens);
    WordSet question;
    for (std::size_t i = start; i < end; ++i) {
        if (tokens[i].kind != 0 || (i < stated.size() && stated[i])) continue;
        std::string n = normalize_word(without_apostrophes(tokens[i].lower));
        if (!filtered(n)) insert_word(question, std::move(n));
    }
    if (p.outputs.empty()) return {};
    std::size_t best = 0;
    std::vector<const OutputSpec*> tied;
    for (const OutputSpec& o : p.outputs) {
        const std::size_t count = shared_word_count(question, plain_word_set(o));
        if (count > best) {
            best = count;
            tied.assign(1, &o);
        } else if (count == best && count > 0) {
            tied.push_back(&o);
        }
    }
    if (best == 0) return {};
    if (tied.size() == 1) return {tied[0]->symbol, {}};
    return settle_tie(p, tied, tokens, stated);
}

}  // namespace

std::optional<std::string> find_asked_output(const Procedure& procedure, Tokens tokens) {
    return asked_output(procedure, tokens, stated_input_tokens(procedure, tokens)).symbol;
}

AskedOutput asked_output(const Procedure& procedure, Tokens tokens, const std::vector<bool>& stated) {
    std::vector<std::string> asked;
    for (const std::string& w : asked_phrase(tokens, &stated)) {
        std::string n = normalize_word(w);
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
    if (!chosen) return sentence_path(procedure, tokens, stated);
    const std::string& c = *chosen;

    std::vector<const OutputSpec*> candidates;
    for (const OutputSpec& o : procedure.outputs) {
        bool named = last_head_word(o.meaning) == c;
        if (!named) {
            auto pieces = symbol_pieces(o.symbol);
            named = std::find(pieces.begin(), pieces.end(), c) != pieces.end();
        }
        if (named) candidates.push_back(&o);
    }
    if (candidates.empty())
        for (const OutputSpec& o : procedure.outputs) candidates.push_back(&o);

    std::size_t best = 0;
    std::vector<const OutputSpec*> tied;
    for (const OutputSpec* o : candidates) {
        const WordSet set = full_word_set(*o);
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
        if (tied.size() == 1) return {tied[0]->symbol, {}};
        AskedOutput settled = settle_tie(procedure, tied, tokens, stated);
        // Outputs it names alike and does not tell apart, in a question that says the
        // capability's whole name ("Speeds at periapsis and apoapsis: ..."): it asks for
        // what the capability computes, its primary result first.
        if (!settled.symbol && says_whole_name(procedure, tokens) &&
            std::ranges::any_of(tied, [&](const OutputSpec* o) { return o->symbol == procedure.primary; }))
            return {procedure.primary, {}};
        return settled;
    }

    // Name fallback: the question names the capability itself.
    auto name_word = last_head_word(procedure.name);
    if (!name_word || *name_word != c || procedure.outputs.empty()) return {};
    if (output_named(procedure, procedure.primary)) return {procedure.primary, {}};
    if (procedure.outputs.size() == 1) return {procedure.outputs[0].symbol, {}};
    return {};
}

}  // namespace vel

// Which output of a capability a question asks for: by the words with which the question
// names what it wants, else by the words of its asking sentence. It never picks between
// outputs that score alike, with one exception: outputs that are the primary result in
// other units count as the primary.
#include "ask/ask.hpp"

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

// The head words of a meaning, normalised: "Alfven speed in km/s" -> alfven, speed.
std::vector<std::string> quantity_words(std::string_view meaning) {
    auto tokens = tokenize_question(meaning);
    std::vector<std::string> out;
    for (const std::string& w : phrase_words(tokens, 0, tokens.size()).head) out.push_back(normalize_word(w));
    return out;
}

// Tied outputs that all name one quantity (its value in several units: "Alfven speed"
// and "Alfven speed in km/s") are one result: the primary when it is among them, else
// the first of them. The pack writes such unit variants with the kind "number", so the
// quantity is told by the head words of the meaning, not by the kind. Ties between
// different quantities still give nothing.
std::optional<std::string> one_quantity(const Procedure& p, const std::vector<const OutputSpec*>& tied) {
    const auto words = quantity_words(tied[0]->meaning);
    if (words.empty()) return std::nullopt;
    for (const OutputSpec* o : tied)
        if (quantity_words(o->meaning) != words) return std::nullopt;
    for (const OutputSpec* o : tied)
        if (o->symbol == p.primary) return o->symbol;
    return tied[0]->symbol;
}

std::optional<std::string> sentence_path(const Procedure& p, Tokens tokens) {
    auto [start, end] = asking_sentence(tokens);
    WordSet question;
    for (std::size_t i = start; i < end; ++i) {
        if (tokens[i].kind != 0) continue;
        std::string n = normalize_word(without_apostrophes(tokens[i].lower));
        if (!filtered(n)) insert_word(question, std::move(n));
    }
    if (p.outputs.empty()) return std::nullopt;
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
    if (best == 0) return std::nullopt;
    if (tied.size() == 1) return tied[0]->symbol;
    return one_quantity(p, tied);
}

}  // namespace

std::optional<std::string> find_asked_output(const Procedure& procedure, Tokens tokens) {
    std::vector<std::string> asked;
    for (const std::string& w : asked_phrase(tokens)) {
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
            if (char_count(*it) >= 2) {
                chosen = *it;
                break;
            }
    }
    if (!chosen) return sentence_path(procedure, tokens);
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
        if (tied.size() == 1) return tied[0]->symbol;
        return one_quantity(procedure, tied);
    }

    // Name fallback: the question names the capability itself.
    auto name_word = last_head_word(procedure.name);
    if (!name_word || *name_word != c || procedure.outputs.empty()) return std::nullopt;
    if (output_named(procedure, procedure.primary)) return procedure.primary;
    if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
    return std::nullopt;
}

}  // namespace vel

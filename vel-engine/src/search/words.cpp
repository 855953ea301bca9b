// The word normaliser, the stop words and content words: the one way in which the index,
// the search and the question reader reduce texts to comparable words.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include "json/utf8.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

constexpr std::array<std::string_view, 110> stop_words = {
    "a",        "an",      "the",     "of",       "in",       "on",      "at",      "to",     "for",    "and",
    "or",       "is",      "are",     "was",      "were",     "be",      "been",    "by",     "with",   "from",
    "as",       "that",    "this",    "these",    "those",    "it",      "its",     "what",   "which",  "who",
    "whom",     "find",    "compute", "calculate", "determine", "given", "give",    "using",  "use",    "how",
    "does",     "do",      "if",      "when",     "where",    "there",   "then",    "than",   "into",   "per",
    "has",      "have",    "had",     "will",     "would",    "can",     "could",   "should", "must",   "we",
    "you",      "your",    "our",     "i",        "me",       "my",      "they",    "their",  "he",     "she",
    "his",      "her",     "them",    "so",       "such",     "each",    "any",     "all",    "some",   "about",
    "after",    "before",  "over",    "under",    "between",  "through", "during",  "out",    "up",     "down",
    "off",      "not",     "no",      "only",     "also",     "very",    "just",    "please", "evaluate", "obtain",
    "get",      "whats",   "what's",  "let",      "suppose",  "assume",  "consider", "value", "result", "answer",
};

// Exactly 110 entries: a short initializer list would leave empty words in the table. Each
// is lower case and shorter than ten letters (is_stop_word's table).
static_assert(std::ranges::none_of(stop_words, [](std::string_view w) { return w.empty(); }));
static_assert(std::ranges::all_of(stop_words, [](std::string_view w) { return w.size() < 10 && w[0] >= 'a' && w[0] <= 'z'; }));

struct GreekName {
    std::string_view letter;
    std::string_view name;
};
// The letters a word of their own is read as by name, as the index reads them.
constexpr GreekName greek_names[] = {
    {"σ", "sigma"}, {"μ", "mu"},    {"µ", "mu"},     {"λ", "lambda"}, {"α", "alpha"}, {"β", "beta"},
    {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"},  {"δ", "delta"},  {"Δ", "delta"}, {"π", "pi"},
};

struct Letter {
    char32_t lower;
    char32_t upper;
    std::string_view name;
};
constexpr std::array<Letter, 24> letters{{
    {U'\u03b1', U'\u0391', "alpha"},   {U'\u03b2', U'\u0392', "beta"},    {U'\u03b3', U'\u0393', "gamma"},
    {U'\u03b4', U'\u0394', "delta"},   {U'\u03b5', U'\u0395', "epsilon"}, {U'\u03b6', U'\u0396', "zeta"},
    {U'\u03b7', U'\u0397', "eta"},     {U'\u03b8', U'\u0398', "theta"},   {U'\u03b9', U'\u0399', "iota"},
    {U'\u03ba', U'\u039a', "kappa"},   {U'\u03bb', U'\u039b', "lambda"},  {U'\u03bc', U'\u039c', "mu"},
    {U'\u03bd', U'\u039d', "nu"},      {U'\u03be', U'\u039e', "xi"},      {U'\u03bf', U'\u039f', "omicron"},
    {U'\u03c0', U'\u03a0', "pi"},      {U'\u03c1', U'\u03a1', "rho"},     {U'\u03c3', U'\u03a3', "sigma"},
    {U'\u03c4', U'\u03a4', "tau"},     {U'\u03c5', U'\u03a5', "upsilon"}, {U'\u03c6', U'\u03a6', "phi"},
    {U'\u03c7', U'\u03a7', "chi"},     {U'\u03c8', U'\u03a8', "psi"},     {U'\u03c9', U'\u03a9', "omega"},
}};

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string_view> greek_letter_name(char32_t c) {
    if (c < U'\u00b5') return std::nullopt;
    if (c == U'\u00b5') return "mu";     // the micro sign
    if (c == U'\u03c2') return "sigma";  // final sigma
    if (c == U'\u03d5') return "phi";    // the phi symbol
    // The alphabet in order, capitals (without the gap at U+03A2) and small letters alike.
    if (c >= U'\u0391' && c <= U'\u03a9' && c != U'\u03a2')
        return letters[c - U'\u0391' - (c > U'\u03a2' ? 1 : 0)].name;
    if (c >= U'\u03b1' && c <= U'\u03c9' && c != U'\u03c2')
        return letters[c - U'\u03b1' - (c > U'\u03c2' ? 1 : 0)].name;
    return std::nullopt;
}

std::string greek_letters_named(std::string_view word) {
    // Greek letters are never ASCII: most words have none.
    if (std::ranges::none_of(word, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::string(word);
    std::string out;
    bool changed = false;
    bool after_name = false;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t at = i;
        auto c = decode_utf8(word, i);
        if (!c) return std::string(word);
        if (auto name = greek_letter_name(*c)) {
            if (!out.empty() && out.back() != '_' && out.back() != '-') out.push_back('_');
            out += *name;
            changed = after_name = true;
            continue;
        }
        if (*c >= U'\u2080' && *c <= U'\u2089') {
            if (!out.empty() && out.back() != '_') out.push_back('_');
            out.push_back(static_cast<char>('0' + (*c - U'\u2080')));
            changed = true;
            after_name = false;
            continue;
        }
        if (after_name && *c != '_' && *c != '-') out.push_back('_');
        after_name = false;
        out.append(word.substr(at, i - at));
    }
    return changed ? out : std::string(word);
}

bool is_stop_word(std::string_view word) {
    // Asked of nearly every word read: the table by length and first letter.
    static const auto buckets = [] {
        std::array<std::array<std::vector<std::string_view>, 26>, 10> out;
        for (std::string_view stop : stop_words) out[stop.size()][static_cast<std::size_t>(stop[0] - 'a')].push_back(stop);
        return out;
    }();
    if (word.empty() || word.size() >= buckets.size() || word[0] < 'a' || word[0] > 'z') return false;
    for (std::string_view stop : buckets[word.size()][static_cast<std::size_t>(word[0] - 'a')])
        if (stop == word) return true;
    return false;
}

std::string normalize_word(std::string_view original) {
    // Marks over letters are taken off words that have any ("Alfvén"); most have none.
    std::string folded;
    std::string_view word = original;
    if (std::ranges::any_of(original, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        folded = search_detail::without_marks(original);
        word = folded;
    }
    for (const GreekName& g : greek_names)
        if (word == g.letter) {
            word = g.name;
            break;
        }
    if (word == "times") return std::string(word);
    const std::size_t chars = count_chars(word);
    if (chars < 4) return std::string(word);
    if (chars > 4 && ends_with(word, "ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
    if (ends_with(word, "s") && !ends_with(word, "ss") && !ends_with(word, "us") && !ends_with(word, "is"))
        return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

std::vector<std::string> content_words(std::string_view text) { return content_words(tokenize_question(text)); }

std::vector<std::string> content_words(std::span<const QuestionToken> tokens) {
    std::vector<std::string> out;
    for (const QuestionToken& token : tokens) {
        if (token.kind != token_word) continue;
        std::string w;
        w.reserve(token.lower.size());
        for (char c : token.lower)
            if (c != '\'') w.push_back(c);
        std::string n = normalize_word(w);
        if (!is_stop_word(w) && !is_stop_word(n)) out.push_back(std::move(n));
        if (w.find('-') == std::string::npos) continue;
        std::string_view rest = w;
        while (true) {
            const std::size_t dash = rest.find('-');
            const std::string_view piece = rest.substr(0, dash);
            if (!piece.empty() && !is_stop_word(piece)) out.push_back(normalize_word(piece));
            if (dash == std::string_view::npos) break;
            rest.remove_prefix(dash + 1);
        }
    }
    return out;
}

void add_name_pieces(WordSet& set, std::string_view lower_word) {
    // "ω_λ" and "ωλ" are omega_lambda, as "Omega_Lambda" is.
    const std::string named = greek_letters_named(lower_word);
    std::string w;
    for (char c : named)
        if (c != '\'') w.push_back(c);
    const std::string whole = normalize_word(w);
    // "speed before the burn" and "speed after the burn": the moment tells the one quantity
    // from the other, though neither word names anything alone.
    const bool moment = whole == "before" || whole == "after";
    if (moment || (!is_stop_word(w) && !is_stop_word(whole))) insert_word(set, whole);
    if (w.find_first_of("-_") == std::string::npos) return;
    std::string_view rest = w;
    while (true) {
        const std::size_t cut = rest.find_first_of("-_");
        const std::string_view piece = rest.substr(0, cut);
        if (!piece.empty() && !is_stop_word(piece)) insert_word(set, normalize_word(piece));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

WordSet quantity_name_words(std::string_view meaning, const WordSet& skipped) {
    WordSet words;
    const std::vector<QuestionToken> tokens = tokenize_question(meaning.substr(0, meaning.find_first_of("(:=")));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        // "semi-major axis of star 1 about the centre of mass": a small whole number after
        // a word labels it, and the name goes on.
        if (t.kind == token_number && i > 0 && tokens[i - 1].kind == token_word && i + 1 < tokens.size() &&
            tokens[i + 1].kind == token_word && t.text.size() <= 2 &&
            std::ranges::all_of(t.text, [](char c) { return c >= '0' && c <= '9'; }) &&
            !is_stop_word(tokens[i - 1].lower) && !unit_text_after(tokens, tokens.size(), i))
            continue;
        if (t.kind != token_word) break;
        // "altitude in degrees", "depth as a fractional flux drop": the unit or the form
        // it is given in, not what it is.
        if (!words.empty() && (t.lower == "in" || t.lower == "as")) break;
        if (skipped.contains(t.lower)) continue;
        add_name_pieces(words, t.lower);
    }
    return words;
}

bool insert_word(WordSet& set, std::string word) { return set.insert(std::move(word)).second; }

void extend_word_set(WordSet& set, std::vector<std::string> words) {
    for (std::string& word : words) set.insert(std::move(word));
}

void sort_strings(std::vector<std::string>& texts) { std::stable_sort(texts.begin(), texts.end()); }

void dedup_strings(std::vector<std::string>& texts) {
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace vel

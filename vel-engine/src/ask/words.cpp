// The reader's word tables and the phrase readers over a question's tokens: where the
// question asks for something, the head words of a noun phrase and its qualifier, word
// pieces, and the words that tell capabilities apart.
#include "ask/ask.hpp"
#include "num/text.hpp"

#include "json/utf8.hpp"

#include <cctype>
#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

namespace vel {
namespace {

template <std::size_t N>
bool in_table(const std::array<std::string_view, N>& table, std::string_view w) {
    return listed(w, table);
}

constexpr std::array<std::string_view, 14> asking_words = {
    "how", "what", "find", "give", "which", "state", "obtain", "compute", "express", "predict",
    "estimate", "evaluate", "calculate", "determine"};

constexpr std::array<std::string_view, 50> check_words = {
    "verify", "check", "show", "prove", "decide", "test", "confirm", "is", "are", "does", "do", "can", "will",
    "would", "should", "could", "if", "given", "suppose", "assume", "consider", "let", "use", "using", "with",
    "for", "in", "a", "an", "there", "we", "i", "you", "they", "it", "here", "this", "that", "these", "those",
    "imagine", "assess", "tell", "say", "on", "at", "after", "when", "two", "three"};

constexpr std::array<std::string_view, 56> clause_words = {
    "given", "with", "when", "if", "where", "using", "that", "which", "whose", "assuming", "for", "from", "of",
    "in", "at", "to", "by", "on", "after", "before", "during", "under", "between", "while", "as", "than", "and", "or",
    "is", "are", "was", "were", "be", "will", "does", "do", "would", "should", "can", "could", "must", "has",
    "have", "had", "about", "around", "over", "across", "among", "within", "per", "versus", "vs", "into",
    "onto", "through"};

constexpr std::array<std::string_view, 29> head_filler_words = {
    "a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this", "that", "will", "much", "many",
    "their", "these", "would", "value", "exact", "total", "values", "needed", "required", "expected",
    "resulting", "numerical", "approximate", "corresponding"};

constexpr std::array<std::string_view, 5> qualifier_lead_words = {"of", "in", "for", "about", "around"};

constexpr std::array<std::string_view, 10> qualifier_filler_words = {"a",    "an",   "of",    "the",   "its",
                                                                     "for",  "this", "each",  "these", "their"};

constexpr std::array<std::string_view, 26> data_nouns = {
    "set", "data", "list", "item", "value", "given", "score", "point", "these", "those", "above", "below",
    "entry", "group", "sample", "number", "series", "result", "figure", "record", "dataset", "reading",
    "following", "collection", "observation", "measurement"};

// The words of a heading that labels the question, not the values under it ("Homework help needed:",
// "Quick question:", "Question for the experts:").
constexpr std::array<std::string_view, 121> question_label_words = {
    "homework", "help", "needed", "need", "question", "questions", "problem", "exercise", "task",
    "assignment", "query", "doubt", "quick", "urgent", "please", "hi", "hello", "hey", "dear", "re", "fwd",
    "subject", "q", "hw", "part", "kindly", "sir", "madam", "all", "everyone", "folks", "team", "my", "our",
    "a", "the", "simple", "easy", "small", "tricky", "physics", "astronomy", "maths", "math", "class",
    "school", "revision", "exam", "practice", "sheet", "worksheet", "update", "note", "notes", "ps", "edit",
    "here", "is", "goes", "bear", "with", "me", "hoping", "someone", "anyone", "can", "puzzle", "from",
    "club", "for", "experts", "expert", "brain", "hurts", "this", "prep", "textbook", "helper", "friend",
    "friends", "stuck", "on", "i'm", "im", "what", "i", "one", "riddle", "asking", "wondering", "curious",
    "ok", "okay", "so", "right", "well", "greetings", "good", "morning", "evening", "afternoon", "sanity",
    "check", "thanks", "advance", "teacher", "respected", "here's", "heres",
    "lecture", "set", "manual", "book", "handout", "workbook", "coursebook", "lab", "course", "tutorial", "source", "project"};

constexpr std::array<std::string_view, 27> negation_words = {
    "no", "not", "nor", "cant", "dont", "isnt", "wont", "omit", "never", "arent", "except", "ignore", "rather",
    "cannot", "doesnt", "without", "neither", "instead", "neglect", "ignoring", "shouldnt", "omitting",
    "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise"};

constexpr std::array<std::string_view, 30> operator_words = {
    "divided", "divide", "ratio", "times", "plus", "minus", "multiplied", "multiply", "product", "squared",
    "square", "root", "twice", "double", "triple", "half", "adding", "add", "subtract", "subtracting",
    "difference", "quotient", "reciprocal", "inverse", "percent", "percentage", "fraction", "proportion",
    "total", "combined"};

bool is_word(const QuestionToken& t) { return t.kind == 0; }

}  // namespace

// ("what's", "how's": the asking word and "is".)
bool word_in(const QuestionToken& t, std::initializer_list<std::string_view> words) {
    // (Asked from everywhere, with any list: read in one loop here, not written out where it is asked.)
    return t.kind == token_word && listed<std::initializer_list<std::string_view>>(t.lower, words);
}
bool is_asking_word(std::string_view w) {
    if (w.size() > 2 && w.ends_with("'s")) w.remove_suffix(2);
    return in_table(asking_words, w);
}
bool is_check_word(std::string_view w) { return in_table(check_words, w); }
bool comparative_word(const QuestionToken& t) {
    return word_in(t, {"larger", "bigger", "higher", "smaller", "lower", "more", "less", "farther", "further", "closer",
                       "nearer", "brighter", "fainter", "dimmer", "hotter", "cooler", "colder", "warmer", "denser",
                       "stronger", "weaker", "longer", "shorter", "faster", "slower", "heavier", "lighter", "greater",
                       "wider", "narrower", "thicker", "thinner", "older", "younger", "bluer", "redder"});
}
bool is_clause_word(std::string_view w) { return in_table(clause_words, w); }
bool is_head_filler_word(std::string_view w) { return in_table(head_filler_words, w); }
bool is_qualifier_lead_word(std::string_view w) { return in_table(qualifier_lead_words, w); }
bool is_qualifier_filler_word(std::string_view w) { return in_table(qualifier_filler_words, w); }
bool is_data_noun(std::string_view w) { return in_table(data_nouns, w); }
bool clause_line(Tokens t, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < t.size(); ++k)
        if (t[k].kind == token_word &&
            listed(without_apostrophes(t[k].lower), {"i", "im", "ive", "id", "ill", "we", "were", "weve", "you", "youre", "he", "hes",
                                                     "she", "shes", "they", "theyre", "it", "its", "is", "are", "was", "am", "do",
                                                     "does", "doing", "did", "have", "has", "had", "can", "could", "would",
                                                     "will", "should", "must", "thats", "theres", "heres", "there", "here"}))
            return true;
    return false;
}
// Words of chat and of the greetings, thanks and weather of English as it is spoken around the world,
// which no dictionary lists: the asker's, never a value's. (Read as words by the reader; none
// of them ever says a figure is the value.)
constexpr std::string_view chat_words[] = {
    // chat
    "pls", "plz", "thx", "thanx", "ty", "tysm", "lol", "btw", "fyi", "imo", "imho", "tbh", "omg", "haha", "hehe", "xx",
    "xxx", "x", "asap", "cheers", "hiya", "heya", "ta", "mornin", "evenin", "gday", "g'day", "ello", "ahoy", "ngl", "irl",
    "idk", "tmr", "tmrw", "smh", "teh", "astro", "olympiad", "tho", "kinda", "sorta", "gonna", "wanna", "tonights", "todays",
    // forums and mail
    "repost", "reposts", "reposting", "reposted", "crosspost", "crossposting", "crossposted", "subforum", "subforums",
    "subreddit", "subreddits", "mods", "lurker", "nvm", "sry", "tldr", "dm", "dms", "pm", "msg", "msgs", "upvote",
    "downvote", "bump", "bumping", "autocorrect",
    // the Caribbean
    "wah", "gwaan", "wagwan", "bredren", "bredda", "sistren", "steups", "irie", "likkle", "yuh", "nuh", "respek",
    "dere", "dese", "dem", "fi", "inna", "seh", "wha", "wid",
    // Australia and New Zealand
    "onya", "arvo", "kia", "ora", "chur", "hooning",
    // Scotland, Ireland and Wales
    "dreich", "braw", "och", "awright", "cannae", "dinnae", "didnae", "wisnae", "haar", "slainte", "sláinte", "raibh",
    "maith", "agat", "agaibh", "dia", "duit", "grma", "eejit", "diolch", "iawn", "shwmae", "cariad", "yn", "fawr",
    "fae", "twa", "guid", "auld", "gies", "tae", "wi",
    // southern Africa
    "lekker", "howzit", "eish", "bru", "boet", "baie", "dankie", "yebo", "sho", "ngiyabonga", "siyabonga",
    // India
    "yaar", "ji", "namaste", "namaskar", "achha", "accha", "shukriya", "dhanyavad", "dhanyavaad", "bhai", "arre",
    // West and East Africa
    "abeg", "oga", "wahala", "biko", "ehn", "jare", "asante", "sana", "jambo", "habari", "karibu", "wetin", "dey",
    // South-East Asia
    "lah", "leh", "lor", "shiok", "alamak", "walao", "salamat", "terima", "kasih",
    // Hawaii
    "mahalo"};
bool chat_word(std::string_view lower) { return listed(lower, chat_words); }


bool source_subject_word(std::string_view w) {
    return listed(w, {"astronomy", "astrophysics", "physics", "science", "maths", "math", "school", "college", "university",
                      "uni", "class", "course", "geography", "gcse", "a-level", "intro"});
}
bool question_source_word(std::string_view lower) {
    return listed(lower, {"homework", "worksheet", "assignment", "coursework", "exercise", "exam", "textbook", "lecture",
                          "tutorial", "handout", "problem", "question", "handbook", "guidebook", "book", "almanac", "notes",
                          "notebook", "sheet", "quiz", "manual", "coursebook", "workbook", "project"});
}
std::size_t question_source_phrase(Tokens t, std::size_t k) {
    const auto word = [&](std::size_t j) { return j < t.size() && t[j].kind == token_word; };
    // (Of a subject, a course or a kind of sheet: "physics assignment", "lecture notes", "lab manual",
    // "problem set", "exam paper": the longest run of such words before a noun of a source.)
    std::size_t end = k;
    for (std::size_t j = k; j < k + 3 && word(j); ++j) {
        if (question_source_word(t[j].lower) || (j > k && listed(t[j].lower, {"set", "paper", "pack"}))) end = j + 1;
        if (!(source_subject_word(t[j].lower) || question_source_word(t[j].lower) ||
              listed(t[j].lower, {"lecture", "lab", "course", "science", "problem", "exam", "practice", "revision", "class"})))
            break;
    }
    return end;
}
bool question_source_at(Tokens t, std::size_t k) {
    if (k >= t.size() || t[k].kind != token_word || !question_source_word(t[k].lower)) return false;
    std::size_t p = k;
    // (Of a subject or a school: "my astronomy textbook", "the physics handout".)
    if (p >= 1 && t[p - 1].kind == token_word && source_subject_word(t[p - 1].lower)) --p;
    // (Of a year or a decade: "in my 1960s handbook", "from the 2019 textbook".)
    if (p >= 2 && t[p - 1].kind == token_word && t[p - 1].lower == "s" && decade_at(t, p - 2)) p -= 2;
    else if (p >= 1 && t[p - 1].kind == token_number && t[p - 1].text.size() == 4 && t[p - 1].number >= 1000 && t[p - 1].number < 2200)
        --p;
    if (p >= 1 && word_in(t[p - 1], {"my", "our", "the", "this", "a", "his", "her", "their", "your"})) --p;
    if (p >= 1 && (word_in(t[p - 1], {"from", "in", "on", "of", "for"}) ||
                   // ("According to the worksheet, ...")
                   (word_in(t[p - 1], {"to"}) && p >= 2 && word_in(t[p - 2], {"according"}))))
        return true;
    // ("My textbook states that a star has ...", "The textbook gives a star with ...", "Our lecture notes say
    // ...": the source, as the subject of what it says, opening its sentence.)
    std::size_t first = k;
    while (first > 0 && first + 2 > k && question_source_phrase(t, first - 1) > k) --first;
    const std::size_t end = question_source_phrase(t, first);
    if (end <= k) return false;
    std::size_t open = first;
    if (open >= 1 && word_in(t[open - 1], {"my", "our", "the", "this", "his", "her", "their", "your"})) --open;
    return end < t.size() &&
           word_in(t[end], {"says", "say", "said", "states", "state", "stated", "gives", "give", "gave", "lists", "list", "listed",
                            "has", "have", "had", "tells", "tell", "told", "quotes", "quoted", "shows", "show", "showed", "asks",
                            "ask", "asked", "reads", "provides", "uses", "describes", "mentions"}) &&
           (open == 0 || (t[open - 1].kind == token_symbol && listed(t[open - 1].text, {".", "!", "?", ";", ":", ",", "("})));
}

bool observing_at(Tokens t, std::size_t k) {
    if (k < 2 || k >= t.size() || !word_in(t[k], {"at"}) || !word_in(t[k - 1], {"observes", "observing", "observe", "images", "imaging"}))
        return false;
    // (Active: "is observed at 700 nm" is the wavelength a line is seen at.)
    if (word_in(t[k - 2], {"is", "was", "are", "were", "be", "been", "being"})) return false;
    // (Said of an instrument named before it in its sentence.)
    for (std::size_t j = k - 1; j-- > 0;) {
        if (t[j].kind == token_symbol && listed(t[j].text, {".", "!", "?", ";"})) break;
        if (t[j].kind != token_word) continue;
        const std::string n = normalize_word(without_apostrophes(t[j].lower));
        if (listed(thing_class(n), {"telescope", "camera", "objective"}) ||
            listed(n, {"instrument", "spectrograph", "imager", "receiver", "photometer", "radiometer", "interferometer", "dish",
                       "antenna", "observatory", "satellite", "spectrometer", "polarimeter", "survey"}))
            return true;
    }
    return false;
}
bool heads_next_line(Tokens t, std::size_t from, std::size_t end) {
    // (A line of its own is a sentence of its own: "From the encyclopedia, a free resource\nA star has ...".)
    if (end >= t.size() || !t[end].line_end || t[end].line_end == line_break_sentence || clause_line(t, from, end)) return false;
    std::size_t words = 0;
    for (std::size_t k = from; k < end; ++k) words += t[k].kind == token_word ? 1 : 0;
    if (words > 12) return false;
    for (std::size_t k = end + 1; k < t.size() && !t[k].line_end; ++k)
        if (t[k].kind == token_number || t[k].kind == token_list) return true;
    return false;
}
bool figures_pronoun_at(Tokens t, std::size_t k, std::size_t start) {
    return k + 1 < t.size() && (k == start || (k > start && t[k - 1].kind == token_symbol && t[k - 1].text == ",")) &&
           word_in(t[k], {"these", "those", "they"}) && word_in(t[k + 1], {"are", "were", "'re"});
}
bool footnote_symbol(std::string_view text) {
    return listed(text, {"\u2021", "\u2020", "\u00a7", "\u00b6", "*", "**", "***", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"});
}
std::size_t footnote_mark_length(Tokens t, std::size_t k) {
    if (k >= t.size()) return 0;
    const auto small = [](std::string_view x) {
        return !x.empty() && x.size() <= 2 && std::ranges::all_of(x, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
    };
    if (t[k].kind == token_symbol && footnote_symbol(t[k].text)) return 1;
    if (t[k].kind == token_list && t[k].text.size() >= 3 && t[k].text.front() == '[' && t[k].text.back() == ']' &&
        small(std::string_view(t[k].text).substr(1, t[k].text.size() - 2)))
        return 1;
    if (k + 2 < t.size() && t[k].kind == token_symbol && t[k].text == "(" && t[k + 2].kind == token_symbol && t[k + 2].text == ")" &&
        t[k + 1].kind != token_symbol && small(t[k + 1].lower) && !t[k + 1].spaced && !t[k + 2].spaced)
        return 3;
    return 0;
}
std::string footnote_mark_text(Tokens t, std::size_t k) {
    const std::size_t n = footnote_mark_length(t, k);
    std::string out;
    for (std::size_t j = k; j < k + n; ++j) out += t[j].lower;
    return out;
}
bool footnote_number(Tokens t, std::size_t k) {
    for (std::size_t at : {k, k >= 1 ? k - 1 : k}) {
        const std::size_t n = footnote_mark_length(t, at);
        if (n == 0 || at + n <= k || (at != k && n != 3)) continue;
        const std::string mark = footnote_mark_text(t, at);
        for (std::size_t j = 0; j < t.size(); ++j)
            if ((j < at || j >= at + n) && footnote_mark_length(t, j) == n && footnote_mark_text(t, j) == mark) return true;
    }
    return false;
}
bool decade_at(Tokens t, std::size_t k) {
    if (k + 1 >= t.size() || t[k].kind != token_number || t[k + 1].kind != token_word || t[k + 1].spaced || t[k + 1].lower != "s")
        return false;
    const std::string& x = t[k].text;
    if (x.empty() || x.back() != '0' || !std::ranges::all_of(x, [](char c) { return c >= '0' && c <= '9'; })) return false;
    return (x.size() == 4 && x >= "1000" && x < "2200") ||
           (x.size() == 2 && k > 0 &&
            ((!t[k].spaced && (t[k - 1].text == "'" || t[k - 1].text == "\u2019" || t[k - 1].text == "\u2018")) ||
             // ("back in the 70s", "the early 80s")
             (t[k - 1].kind == token_word && listed(t[k - 1].lower, {"the", "early", "late", "mid"}))));
}
bool figures_ahead_word(Tokens t, std::size_t k, std::size_t start) {
    if (k >= t.size() || t[k].kind != token_word) return false;
    const std::string w = without_apostrophes(t[k].lower);
    const bool after_the = k > start && t[k - 1].kind == token_word && t[k - 1].lower == "the";
    // ("reading" only as a noun: "the reading below", not "I've been reading a book".)
    const bool determined = k > start && t[k - 1].kind == token_word &&
                            listed(t[k - 1].lower, {"the", "this", "that", "my", "our", "each", "every", "one", "next"});
    return figures_noun(w) ||
           listed(w, {"figure", "number", "value", "measurement", "estimate", "line", "lines", "row", "rows", "everything"}) ||
           (w == "reading" && determined) ||
           (w == "below" && k == start) || (w == "following" && after_the);
}
bool figures_noun(std::string_view w) {
    return listed(w, {"figures", "numbers", "values", "measurements", "estimates", "readings", "results", "data", "stats",
                      "quantities", "parameters", "params", "givens", "inputs", "nums", "vals"});
}
bool is_negation_word(std::string_view w) { return in_table(negation_words, w); }
bool question_label_word(std::string_view w) { return in_table(question_label_words, w); }
bool is_operator_word(std::string_view w) { return in_table(operator_words, w); }

std::string without_apostrophes(std::string_view w) {
    std::string out;
    out.reserve(w.size());
    for (char c : w)
        if (c != '\'') out += c;
    return out;
}

std::vector<std::string_view> split_at(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<std::size_t> trailing_fragment(Tokens tokens) {
    // (Ended by a run of marks, "luminosity in watts??", "... orbital period !?": the run is one mark.)
    std::size_t n = tokens.size();
    bool asks = false;
    while (n >= 2 && tokens[n - 1].kind == token_symbol && listed(tokens[n - 1].text, {"?", "!"}) &&
           tokens[n - 2].kind == token_symbol && listed(tokens[n - 2].text, {"?", "!"})) {
        asks = asks || tokens[n - 1].text == "?";
        --n;
    }
    // ("Free-fall time of core 2 in years.": a last fragment of words asks, whatever ends it.)
    if (n < 3 || (tokens[n - 1].text != "?" && tokens[n - 1].text != "." && !asks)) return std::nullopt;
    // Words, and the unit the result is asked in ("Alfven speed in km/s?").
    auto in_fragment = [&](std::size_t i) {
        if (is_word(tokens[i])) return true;
        // ("Magnetic pressure at 10:40 please.": the time of day it asks of.)
        if (clock_part(tokens, i) || (i > 0 && tokens[i].text == ":" && clock_part(tokens, i - 1))) return true;
        if (tokens[i].kind == 3) return std::string_view("/^*-").find(tokens[i].text) != std::string_view::npos;
        if (tokens[i].kind != 1 || i == 0) return false;
        if (tokens[i - 1].kind == 3) return std::string_view("/^-").find(tokens[i - 1].text) != std::string_view::npos;
        // "mass of star 1 in solar masses".
        return label_like_number(tokens, i);
    };
    std::size_t k = n - 1;
    while (k > 0 && in_fragment(k - 1)) --k;
    while (k < n - 1 && !is_word(tokens[k])) ++k;
    if (k == 0 || k == n - 1 || n - 1 - k > 12) return std::nullopt;
    const std::string& before = tokens[k - 1].text;
    // "HA = -45 deg, dec = 60 deg, lat = 35 deg -> altitude?": an arrow leads to what is asked.
    const bool arrow = before == "\u2192" || before == "\u21d2" ||
                       (before == ">" && k >= 2 && (tokens[k - 2].text == "-" || tokens[k - 2].text == "="));
    if (before != "." && before != ":" && before != ";" && before != "!" && before != "," && !arrow)
        return std::nullopt;
    // (A fragment that ends in a stop is a sentence of its own only after another: "..., just
    // Earth's." adds to what was asked.)
    if (tokens[n - 1].text == "." && before != "." && before != ";" && before != "!") return std::nullopt;
    // "Is it circumpolar?", "What is it?": a sentence, not the name of a result.
    if (is_check_word(tokens[k].lower) || is_asking_word(tokens[k].lower)) return std::nullopt;
    for (std::size_t i = k; i + 1 < n; ++i) {
        const std::string& w = tokens[i].lower;
        if (w == "is" || w == "are" || w == "was" || w == "were" || w == "be" || w == "does" || w == "do" ||
            w == "did" || w == "can" || w == "will" || w == "would" || w == "should" || w == "could" ||
            w == "must" || w == "has" || w == "have" || w == "had" || is_asking_word(w))
            return std::nullopt;
    }
    return k;
}

bool label_like_number(Tokens tokens, std::size_t i) {
    if (i == 0 || i + 1 >= tokens.size() || tokens[i].kind != 1 || !is_word(tokens[i - 1]) || !is_word(tokens[i + 1]))
        return false;
    const std::string& text = tokens[i].text;
    if (text.size() > 2 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return false;
    // A label follows the noun it labels ("star 1"), not a word that leads to a value ("of
    // 15 and", "is 3 in").
    const std::string before = without_apostrophes(tokens[i - 1].lower);
    if (is_stop_word(before) || is_clause_word(before) || sign_word(before) != 0) return false;
    // "5 nT", "3 days": a number with its unit is a value.
    return !unit_text_after(tokens, tokens.size(), i).has_value();
}

std::pair<std::size_t, std::size_t> asking_sentence(Tokens tokens) {
    const std::size_t n = tokens.size();
    std::size_t start = 0;
    bool asking = false;
    // ("what if the density were doubled" supposes a case; it asks nothing of its own.)
    auto supposing = [&](std::size_t i) { return i + 1 < n && (tokens[i + 1].lower == "if" || tokens[i + 1].lower == "about"); };
    // ("That was the old estimate.", "The mass estimate was revised": a word of asking that is as often
    // a noun asks only where it opens what is said, or after a word that leads to an imperative.)
    auto noun = [&](std::size_t i) {
        return i > 0 && is_word(tokens[i - 1]) &&
               !listed(tokens[i - 1].lower, {"please", "pls", "plz", "to", "and", "then", "now", "you", "kindly", "also",
                                             "just", "so", "ok", "okay"});
    };
    // (", which was superseded", ", which is an upper limit": a relative clause asks nothing where a
    // later sentence asks: "...; the field is now 5 nT. Gyrofrequency?")
    auto relative = [&](std::size_t i) {
        if (!(i > 0 && i + 1 < n && tokens[i - 1].text == "," && listed(tokens[i].lower, {"which", "who", "whose"}) &&
              listed(tokens[i + 1].lower, {"was", "is", "were", "are", "has", "had", "have", "will", "would", "may", "might"})))
            return false;
        std::size_t end = i;
        while (end < n && !(tokens[end].kind == token_symbol && listed(tokens[end].text, {".", ";", "!", "?"}))) ++end;
        if (end >= n || tokens[end].text == "?") return false;
        for (std::size_t j = end + 1; j < n; ++j)
            if (tokens[j].text == "?" || (is_word(tokens[j]) && is_asking_word(tokens[j].lower))) return true;
        return false;
    };
    for (std::size_t i = 0; i < n; ++i)
        if (is_word(tokens[i]) && is_asking_word(tokens[i].lower) && !supposing(i) && !relative(i) &&
            !(noun(i) && listed(tokens[i].lower, {"estimate", "calculation", "computation", "guess", "determination"}))) {
            start = i;
            asking = true;
        }
    // ("Region 1 has ...; region 2 has .... I need the Debye length in region 2.": with no
    // asking word, what the writer says they need or want is what is asked.)
    // (Or what the one the asker writes for needs, or the question set asks for: "My son needs the
    // luminosity in watts.", "The question asks for its effective temperature.")
    if (!asking)
        for (std::size_t i = 0; i + 2 < n; ++i) {
            if (!is_word(tokens[i])) continue;
            const std::string& w = tokens[i].lower;
            const std::string& v = tokens[i + 1].lower;
            std::size_t object = 0;
            if ((w == "i" || w == "we") && (v == "need" || v == "want")) object = i + 2;
            else if (listed(v, {"needs", "wants"}) && i > 0 && listed(tokens[i - 1].lower, {"my", "our", "his", "her", "their"}) &&
                     listed(w, {"son", "daughter", "kid", "child", "student", "students", "nephew", "niece", "brother", "sister",
                                "cousin", "grandson", "granddaughter", "pupil", "class", "friend", "teacher", "tutor"}))
                object = i + 2;
            else if (listed(v, {"asks", "wants"}) && i + 3 < n && (v == "wants" || tokens[i + 2].lower == "for") &&
                     i > 0 && listed(tokens[i - 1].lower, {"the", "this", "my", "our"}) &&
                     listed(w, {"question", "problem", "exercise", "worksheet", "homework", "assignment", "task", "sheet"}))
                object = i + (v == "wants" ? 2 : 3);
            if (object && object < n && is_word(tokens[object])) {
                start = object;
                asking = true;
            }
        }
    // "Titan: T = 94 K, mu = 28 g/mol. Scale height?": the words of a last fragment ask.
    if (!asking)
        if (auto fragment = trailing_fragment(tokens)) return {*fragment, n - 1};
    // "Primary: R = 1.1 Rsun. Luminosity of the secondary, whose T_eff is 4500 K?": with no
    // asking word, the sentence that ends in the question mark asks, where it opens with words.
    if (!asking && n >= 2 && tokens[n - 1].text == "?") {
        std::size_t open = n - 1;
        while (open > 0 && !(tokens[open - 1].kind == 3 && tokens[open - 1].text.size() == 1 &&
                             std::string_view(".!;").find(tokens[open - 1].text[0]) != std::string_view::npos))
            --open;
        const bool supposed = tokens[open].lower == "if" || tokens[open].lower == "suppose" || supposing(open);
        if (open > 0 && open + 1 < n && is_word(tokens[open]) && !supposed) return {open, n - 1};
    }
    if (start + 1 >= n) return {start, n};
    for (std::size_t i = start + 1; i < n; ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == 3 && t.text.size() == 1 && std::string_view(".?!;").find(t.text[0]) != std::string_view::npos)
            return {start, i};
    }
    return {start, n};
}

bool intensifier_before_clause(Tokens tokens, std::size_t i, std::size_t end) {
    static constexpr std::string_view words[] = {"right", "just", "immediately", "directly", "shortly", "soon",
                                                 "straight", "exactly", "precisely"};
    if (tokens[i].kind != token_word || std::ranges::find(words, tokens[i].lower) == std::end(words)) return false;
    if (i + 1 >= std::min(end, tokens.size()) || tokens[i + 1].kind != token_word) return false;
    const std::string& next = tokens[i + 1].lower;
    return next == "after" || next == "before" || next == "at" || next == "when" || next == "as" || next == "on" ||
           next == "upon";
}

bool lettered_owner(Tokens tokens, std::size_t i, std::size_t end) {
    end = std::min(end, tokens.size());
    return i + 2 < end && is_word(tokens[i]) && is_word(tokens[i + 1]) && tokens[i + 1].text.size() == 3 &&
           tokens[i + 1].lower.ends_with("'s") && std::isalpha(static_cast<unsigned char>(tokens[i + 1].text[0])) &&
           is_word(tokens[i + 2]);
}

bool possessive_before_word(Tokens tokens, std::size_t i, std::size_t end) {
    const std::string& w = tokens[i].lower;
    if (tokens[i].kind != token_word || !(w.ends_with("'s") || (w.size() > 2 && w.ends_with("s'")))) return false;
    // "what's", "it's", "that's": a word and "is", no owner.
    if (w.ends_with("'s") && is_stop_word(std::string_view(w).substr(0, w.size() - 2))) return false;
    return i + 1 < std::min(end, tokens.size()) && tokens[i + 1].kind == token_word;
}

PhraseWords phrase_words(Tokens tokens, std::size_t from, std::size_t limit, const std::vector<bool>* passed) {
    PhraseWords out;
    const std::size_t end = std::min(limit, tokens.size());
    // A word the caller marks (a stated input's symbol or value) is no word of the phrase:
    // it is passed over wherever it stands, as if it were not written.
    auto passed_over = [&](std::size_t i) { return passed && i < passed->size() && (*passed)[i] && is_word(tokens[i]); };
    std::size_t i = from;
    while (i < end) {
        const QuestionToken& t = tokens[i];
        if (passed_over(i)) {
            ++i;
            continue;
        }
        if (!is_word(t)) {
            if (!out.head.empty()) break;
            if (t.kind == 1 || t.text == "'" || t.text == "%") {
                ++i;
                continue;
            }
            break;
        }
        // "star B's absolute magnitude": a thing with its letter and a possessive is the owner.
        if (lettered_owner(tokens, i, end)) {
            i += 2;
            continue;
        }
        // "the orbit's eccentricity", "the Sun's Schwarzschild radius": the owner, not a
        // word of the quantity; "the speed right after the burn": "right" says when.
        if (possessive_before_word(tokens, i, end) || intensifier_before_clause(tokens, i, end)) {
            ++i;
            continue;
        }
        std::string w = without_apostrophes(t.lower);
        // ("the combined magnitude now", "the pixel scale then": when, no word of what.)
        if (!out.head.empty() && (w == "now" || w == "then" || w == "afterwards" || w == "instead")) break;
        if (out.head.empty()) {
            if (!is_head_filler_word(w)) out.head.push_back(std::move(w));
        } else {
            if (is_clause_word(w)) break;
            out.head.push_back(std::move(w));
        }
        ++i;
        if (out.head.size() == 8) break;
    }
    if (i < end && is_qualifier_lead_word(tokens[i].lower)) {
        ++i;
        // The words of the qualifier since its last "of" or "for" that end at a stated
        // value ("of angular size theta = 0.5 arcsec", "of angular size 0.5 arcsec") name
        // that value, not the asked quantity; so do those of the group before, when an "of"
        // leads straight to the value ("for a field strength of 0.3 G").
        std::vector<std::size_t> groups{0};
        std::vector<bool> joined{false};  // the group opens with "of": one name with the one before
        bool cut = false;                 // the qualifier ended at a clause word
        const auto named_value = [&] {
            std::size_t g = groups.size() - 1;
            if (groups[g] == out.qualifier.size() && g >= 1) --g;
            // "for the right ascension of object 1 equal to 0 deg": the groups "of" joins
            // name the value together.
            while (g >= 1 && joined[g]) --g;
            out.qualifier.resize(groups[g]);
        };
        while (i < end && out.qualifier.size() < 6) {
            const QuestionToken& t = tokens[i];
            if (passed_over(i)) {
                if (i + 1 < end && tokens[i + 1].text == "=") {
                    out.qualifier.resize(groups.back());
                    break;
                }
                ++i;
                continue;
            }
            // "of object 1": a small whole number between words labels what they name.
            if (label_like_number(tokens, i) && i + 1 < end) {
                ++i;
                continue;
            }
            if (!is_word(t)) {
                if (t.kind == 1 || t.kind == 2) named_value();
                break;
            }
            std::string w = without_apostrophes(t.lower);
            // "of the first star equal to 2.1" names the value stated.
            if ((w == "equal" || w == "equals") && i + 1 < end &&
                (tokens[i + 1].kind == 1 || (tokens[i + 1].lower == "to" && i + 2 < end && tokens[i + 2].kind == 1))) {
                named_value();
                break;
            }
            ++i;
            if (w == "of" || w == "for") {
                groups.push_back(out.qualifier.size());
                joined.push_back(w == "of");
            }
            if (is_qualifier_filler_word(w)) continue;
            if (is_clause_word(w)) {
                cut = true;
                break;
            }
            out.qualifier.push_back(std::move(w));
        }
        // A qualifier cut at its sixth word or at a clause word that goes on to a stated
        // value ("for the radius of the initial circular orbit equal to 1 au", "for the
        // periapsis distance from the centre of the central body equal to 1 au") names that
        // value all the same.
        if (out.qualifier.size() == 6 || cut)
            for (std::size_t j = i; j < end && is_word(tokens[j]) && tokens[j].lower != "and"; ++j) {
                const std::string& w = tokens[j].lower;
                if (w == "of" || w == "for") {
                    groups.push_back(out.qualifier.size());
                    joined.push_back(w == "of");
                }
                if ((w == "equal" || w == "equals") && j + 1 < end &&
                    (tokens[j + 1].kind == 1 || (tokens[j + 1].lower == "to" && j + 2 < end && tokens[j + 2].kind == 1))) {
                    named_value();
                    break;
                }
            }
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> sentence_spans(Tokens t, bool colon) {
    const auto mark = [&](std::size_t k) {
        return t[k].kind == token_symbol && (listed(t[k].text, {".", "!", "?", ";"}) || (colon && t[k].text == ":")) &&
               !(t[k].text == "." && k + 1 < t.size() && !t[k + 1].spaced && t[k + 1].kind == token_number);
    };
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t k = 0, start = 0; k < t.size(); ++k)
        if ((mark(k) && (k + 1 == t.size() || !mark(k + 1) || t[k + 1].spaced)) || k + 1 == t.size()) {
            out.emplace_back(start, k + 1);
            start = k + 1;
        }
    return out;
}

std::vector<std::string> asked_phrase(Tokens tokens, const std::vector<bool>* passed) {
    auto [start, end] = asking_sentence(tokens);
    if (start < tokens.size() && is_word(tokens[start]) && is_asking_word(tokens[start].lower))
        return phrase_words(tokens, start + 1, end, passed).head;
    if (start > 0) return phrase_words(tokens, start, end, passed).head;
    if (!tokens.empty() && is_word(tokens[0]) && !is_check_word(tokens[0].lower))
        return phrase_words(tokens, 0, end, passed).head;
    return {};
}

namespace {

// The model's own texts (meanings, names, topics) are read again and again, by every
// reading of every question; their tokens and content words are kept per thread, keyed by
// the text. The texts are the model's, so the store stays small; it is emptied should a
// model with very many texts fill it.
struct ReadText {
    std::vector<QuestionToken> tokens;
    std::vector<std::string> words;
    std::vector<std::string> forms;
};

const ReadText& read_text(std::string_view text) {
    constexpr std::size_t kept_texts = 8192;
    using Store = std::unordered_map<std::string, std::unique_ptr<const ReadText>, TextHash, std::equal_to<>>;
    thread_local Store store;
    // The store emptied last stays alive until the next is: a reading holds the meanings of its
    // capability while it reads others.
    thread_local Store previous;
    // A text asked for again from the same place is found by where it lies, its letters
    // compared, without hashing it again.
    struct Recent {
        const char* at = nullptr;
        std::string_view key;
        const ReadText* read = nullptr;
    };
    constexpr std::size_t recent_size = 512;
    thread_local std::array<Recent, recent_size> recent{};
    Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(text.data()) >> 3 ^ text.size()) % recent_size];
    if (slot.read != nullptr && slot.at == text.data() && slot.key == text) return *slot.read;
    const ReadText* read = nullptr;
    std::string_view key;
    if (auto found = store.find(text); found != store.end()) {
        read = found->second.get();
        key = found->first;
    } else {
        if (store.size() >= kept_texts) {
            previous = std::move(store);
            store.clear();
            recent.fill(Recent{});
        }
        auto fresh = std::make_unique<ReadText>();
        fresh->tokens = tokenize_question(text);
        fresh->words = content_words(Tokens(fresh->tokens));
        add_apsis_words(fresh->words);
        for (const QuestionToken& t : fresh->tokens)
            if (t.kind == token_word) fresh->forms.push_back(normalize_word(without_apostrophes(t.lower)));
        read = fresh.get();
        key = store.emplace(std::string(text), std::move(fresh)).first->first;
    }
    slot = Recent{text.data(), key, read};
    return *read;
}

}  // namespace

const std::vector<std::string>& apsis_words(bool near) {
    static const std::vector<std::string> peri = [] {
        std::vector<std::string> w{normalize_word("periapsis")};
        add_apsis_words(w);
        return w;
    }();
    static const std::vector<std::string> apo = [] {
        std::vector<std::string> w{normalize_word("apoapsis")};
        add_apsis_words(w);
        return w;
    }();
    return near ? peri : apo;
}

// "periapsis" is the perihelion, perigee or periastron of an orbit around the Sun, the Earth
// or a star: a text of the model that says it says those words too.
void add_apsis_words(std::vector<std::string>& words) {
    static const std::vector<std::string> peri = [] {
        std::vector<std::string> out;
        for (const char* w : {"perihelion", "perigee", "periastron", "perijove", "pericentre", "pericenter", "perilune", "periapse"})
            out.push_back(normalize_word(w));
        return out;
    }();
    static const std::vector<std::string> apo = [] {
        std::vector<std::string> out;
        for (const char* w : {"aphelion", "apogee", "apastron", "apojove", "apocentre", "apocenter", "apolune", "apoapse"})
            out.push_back(normalize_word(w));
        return out;
    }();
    static const std::string periapsis = normalize_word("periapsis"), apoapsis = normalize_word("apoapsis");
    const bool has_peri = std::ranges::find(words, periapsis) != words.end();
    const bool has_apo = std::ranges::find(words, apoapsis) != words.end();
    if (!has_peri && !has_apo) return;
    if (has_peri) words.insert(words.end(), peri.begin(), peri.end());
    if (has_apo) words.insert(words.end(), apo.begin(), apo.end());
}

const std::vector<QuestionToken>& model_text_tokens(std::string_view text) { return read_text(text).tokens; }

const std::vector<std::string>& model_text_words(std::string_view text) { return read_text(text).words; }

const std::vector<std::string>& model_text_forms(std::string_view text) { return read_text(text).forms; }

std::vector<std::string> word_pieces(Tokens tokens) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokens) {
        if (!is_word(t)) continue;
        for (std::string_view piece : split_at(t.lower, '-'))
            if (!piece.empty()) out.push_back(without_apostrophes(piece));
    }
    return out;
}

std::vector<std::string> text_words(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced)
        if (c == '-' || c == '_') c = ' ';
    return word_pieces(tokenize_question(spaced));
}

std::vector<std::string> choice_words(std::string_view choice) {
    std::vector<std::string> out;
    for (const std::string& w : text_words(choice)) out.push_back(normalize_word(w));
    return out;
}

std::vector<ChoicePiece> choice_pieces(Tokens tokens) {
    std::vector<ChoicePiece> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!is_word(tokens[i])) continue;
        std::string spaced = tokens[i].lower;
        for (char& c : spaced)
            if (c == '_') c = '-';
        for (std::string_view piece : split_at(spaced, '-'))
            if (!piece.empty()) out.push_back({normalize_word(without_apostrophes(piece)), i});
    }
    return out;
}

std::vector<std::size_t> choice_places(const std::vector<std::string>& words, const std::vector<ChoicePiece>& pieces) {
    std::vector<std::size_t> out;
    if (words.empty() || words.size() > pieces.size()) return out;
    for (std::size_t at = 0; at + words.size() <= pieces.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < words.size() && same; ++k) same = pieces[at + k].word == words[k];
        if (same) out.push_back(at);
    }
    return out;
}

namespace {

// The piece starts (ends) a word token of the question: a choice spelled from there is not
// a part of a compound that spells another thing ("mean" in "root-mean-square").
bool starts_token(const std::vector<ChoicePiece>& pieces, std::size_t at) {
    return at == 0 || pieces[at - 1].token != pieces[at].token;
}
bool ends_token(const std::vector<ChoicePiece>& pieces, std::size_t last) {
    return last + 1 == pieces.size() || pieces[last + 1].token != pieces[last].token;
}

// A choice of one short word of letters ("rms") may be written as the words its letters
// stand for ("root mean square", "root-mean-square"); the words are no stop words, and
// a one-letter piece ("x" of "x-ray") stands for nothing.
bool initialism_choice(const std::vector<std::string>& words) {
    if (words.size() != 1 || words[0].size() < 2 || words[0].size() > 5) return false;
    return std::ranges::all_of(words[0], [](char c) { return c >= 'a' && c <= 'z'; });
}

// The word stands for the letter: it begins with it and is a word of its own.
bool stands_for(const std::string& word, char letter) {
    return count_chars(word) >= 2 && word[0] == letter && !is_stop_word(word);
}

std::optional<std::size_t> initials_at(const std::string& letters, const std::vector<ChoicePiece>& pieces,
                                       std::size_t at) {
    if (at + letters.size() > pieces.size()) return std::nullopt;
    for (std::size_t k = 0; k < letters.size(); ++k)
        if (!stands_for(pieces[at + k].word, letters[k])) return std::nullopt;
    return letters.size();
}

}  // namespace

bool spells_choice(const std::vector<std::string>& words, std::string_view choice) {
    const std::vector<std::string> own = choice_words(choice);
    if (own == words) return true;
    if (!initialism_choice(own) || words.size() != own[0].size()) return false;
    for (std::size_t k = 0; k < words.size(); ++k)
        if (!stands_for(words[k], own[0][k])) return false;
    return true;
}

std::vector<ChoiceMatch> choice_matches(const InputSpec& input, const std::vector<ChoicePiece>& pieces) {
    std::vector<ChoiceMatch> found;
    for (std::size_t c = 0; c < input.choices.size(); ++c) {
        const std::vector<std::string> words = choice_words(input.choices[c]);
        for (std::size_t at : choice_places(words, pieces)) {
            const std::size_t last = at + words.size() - 1;
            found.push_back({c, at, words.size(), starts_token(pieces, at) && ends_token(pieces, last)});
        }
        if (!initialism_choice(words)) continue;
        for (std::size_t at = 0; at < pieces.size(); ++at) {
            if (!starts_token(pieces, at)) continue;
            const auto count = initials_at(words[0], pieces, at);
            if (count && ends_token(pieces, at + *count - 1)) found.push_back({c, at, *count, true});
        }
    }
    // A choice written inside the words of a longer one is no choice of its own: "mean" in
    // "root mean square" is part of rms.
    std::vector<ChoiceMatch> out;
    for (const ChoiceMatch& m : found) {
        const bool inside = std::ranges::any_of(found, [&](const ChoiceMatch& other) {
            return other.whole && other.count > m.count && other.first <= m.first &&
                   m.first + m.count <= other.first + other.count;
        });
        if (!inside) out.push_back(m);
    }
    return out;
}

std::vector<bool> stated_input_tokens(const Procedure& procedure, Tokens tokens) {
    std::vector<bool> stated = stated_input_tokens(tokens, choice_tokens(procedure, tokens));
    unmark_asked_results(procedure, tokens, stated);
    return stated;
}

// "hohmann dv 7000 km": a result's symbol, of no input, before a number asks for that result;
// it states no value.
void unmark_asked_results(const Procedure& procedure, Tokens tokens, std::vector<bool>& stated) {
    for (std::size_t i = 0; i + 1 < tokens.size() && i < stated.size(); ++i)
        if (stated[i] && is_word(tokens[i]) && tokens[i + 1].kind == 1 && output_spelled(procedure, tokens[i].text) &&
            !input_spelled(procedure, tokens[i].text))
            stated[i] = false;
}

std::vector<bool> stated_input_tokens(Tokens tokens, const std::vector<bool>& named) {
    std::vector<bool> stated(tokens.size(), false);
    // "B = 50 nT", "particle = proton": the symbol, and a value that is a word.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!is_word(tokens[i]) || tokens[i + 1].text != "=") continue;
        const int value = tokens[i + 2].kind;
        if (value != 0 && value != 1 && value != 2) continue;
        stated[i] = true;
        if (value == 0) stated[i + 2] = true;
    }
    // "z 1.5 H0 70 Om 0.3": a word like a symbol written right before a number states it; so
    // does one that opens its clause before "is" and a number ("m is 12, distance if M = 2?").
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!is_word(tokens[i])) continue;
        const bool opens = i == 0 || (tokens[i - 1].kind == token_symbol && tokens[i - 1].text != "-") || word_in(tokens[i - 1], {"and"});
        const std::size_t v = opens && i + 2 < tokens.size() && word_in(tokens[i + 1], {"is", "was", "equals"}) ? i + 2 : i + 1;
        if (tokens[v].kind != 1 || !tokens[v].spaced) continue;
        const std::string& w = tokens[i].lower;
        const bool symbol_like = w.find('_') != std::string::npos ||
                                 std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; }) ||
                                 count_chars(w) <= 2;
        if (symbol_like && !is_stop_word(w)) stated[i] = true;
    }
    // "protons", "the rms": a value of one of the capability's choice inputs.
    for (std::size_t i = 0; i < tokens.size(); ++i) stated[i] = stated[i] || named[i];
    return stated;
}

std::vector<bool> choice_tokens(const Procedure& procedure, Tokens tokens) {
    std::vector<bool> named(tokens.size(), false);
    std::vector<ChoicePiece> pieces;
    for (const InputSpec& input : procedure.inputs) {
        if (input.type != "choice") continue;
        if (pieces.empty()) pieces = choice_pieces(tokens);
        for (const ChoiceMatch& m : choice_matches(input, pieces))
            for (std::size_t k = 0; k < m.count; ++k) named[pieces[m.first + k].token] = true;
    }
    return named;
}

std::vector<std::string> hyphen_parts(std::string_view word) {
    std::vector<std::string> out;
    for (std::string_view piece : split_at(word, '-')) out.push_back(normalize_word(piece));
    return out;
}

std::optional<std::string> first_distinctive_word(std::span<const std::string> words, const WordSet& excluded) {
    for (const std::string& w : words) {
        if (count_chars(w) < 3 || is_stop_word(w) || is_data_noun(w) || excluded.contains(w)) continue;
        return w;
    }
    return std::nullopt;
}

WordSet distinctive_word_set(std::string_view text) {
    WordSet set;
    for (std::string& w : content_words(text))
        if (count_chars(w) >= 3 && w.find('-') == std::string::npos && !is_data_noun(w)) insert_word(set, std::move(w));
    return set;
}

void add_distinctive_word(WordSet& set, std::string_view word) {
    std::string n = normalize_word(word);
    if (!is_stop_word(n) && !is_data_noun(n)) insert_word(set, std::move(n));
}

}  // namespace vel

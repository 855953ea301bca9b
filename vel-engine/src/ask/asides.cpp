// Sentences said aside: greetings, thanks, who asks and why, what the weather is like ("Madam,",
// "My daughter wants to know because she adores astronomy.", "Awaiting your early response.").
// They say nothing of the question, so the reader reads the question without them; a sentence
// that may say anything of it stays: one with a number, a word of a quantity, a thing, a symbol or
// a unit of the model, a word of asking, a word of a role or a negation, a word no dictionary
// has, or, after a stated number, anything that may speak of it ("That figure is old.").
#include "ask/ask.hpp"

#include <algorithm>

namespace vel {
namespace {

bool sentence_mark(const QuestionToken& t, const QuestionToken* next) {
    if (t.kind != token_symbol) return false;
    if (listed(t.text, {".", "!", "?", ";"})) return !(t.text == "." && !t.spaced && next != nullptr && !next->spaced);
    return t.text == ":" && (next == nullptr || next->spaced);
}

bool capital(const QuestionToken& t) { return !t.text.empty() && t.text[0] >= 'A' && t.text[0] <= 'Z'; }

// A word that names the question or its answer ("this stuff", "my query").
bool question_noun(const QuestionToken& t) {
    return t.kind == token_word && listed(t.lower, {"question", "questions", "query", "problem", "puzzle", "riddle", "homework",
                                                    "assignment", "exercise", "stuff", "topic", "answer", "explanation"});
}

// Words that may say something of a question, whatever sentence they are in.
// `after_figure`: a number was stated before; `it_figure`: and no sentence that asks stands between,
// so that "it" can mean the figure; `of_value`: the sentence says something it can be a change of
// (a figure, "it", "that", "the value").
bool telling_word(const QuestionIndex& index, const QuestionToken& t, bool opens, bool after_figure, bool it_figure,
                  bool of_value, bool of_asker, bool courtesy) {
    if (t.kind != token_word) return true;
    if (t.stamp || t.in_words) return true;
    const std::string lower = without_apostrophes(t.lower);
    if (lower.empty()) return false;
    const std::string n = normalize_word(lower);
    // (Words of the asker and of chat, which no dictionary lists.)
    if (chat_word(lower)) return false;
    const bool english = english_word(t.text) || english_word(t.lower);
    // A name in capitals where no sentence opens ("Pune", "Mrs Okafor"): the place or the person who asks.
    const bool name = capital(t) && (!opens || !english) && !english_word(t.lower);
    if (!english && !name) return true;
    // (A word of how much, "Much obliged.", "Thanks so very much!", says it of the word it goes with,
    // which is read on its own.)
    if (!listed(lower, {"much", "many", "very", "so", "too"}) && (index.naming_words.contains(n) || index.naming_words.contains(lower)))
        return true;
    if (thing_word(n) || !thing_class(n).empty() || species_word(n) || craft_word(n)) return true;
    if (!english_word(t.lower) && (index.input_symbols.contains(t.lower) || parse_unit(t.text))) return true;
    // (In a courtesy, "Hope you're well.", "No worries if not.", "Many thanks in advance.", "It's for a
    // pub quiz.", no other word says anything of a value.)
    if (courtesy) return false;
    if (no_value_role_word(t)) return true;
    // ("We went camping.", "I came across this in a magazine.", "Keep looking up!": a verb of change
    // says a change of a value only where the value is what changes.)
    if (const std::optional<NumberRole> role = word_role(t); role && (*role != NumberRole::change || of_value)) return true;
    if (change_verb_word(t) && of_value) return true;
    const bool negation = is_negation_word(lower) || listed(lower, {"not", "no", "never", "nor", "none", "nobody", "nothing", "neither", "without", "dont",
                                         "doesnt", "didnt", "isnt", "wasnt", "arent", "werent", "cant", "cannot", "wont",
                                         "wouldnt", "couldnt", "shouldnt", "hasnt", "havent", "hadnt", "aint"}) ||
                          t.lower.find("n't") != std::string::npos || t.lower.find("n\u2019t") != std::string::npos;
    if (negation && !of_asker) return true;
    if (is_asking_word(lower) || month_word(t) || sign_word(lower) != 0) return true;
    // ("Tripled.", "It halved overnight.": a change of a stated value.)
    if (listed(lower, {"doubled", "tripled", "halved", "quadrupled", "quartered", "doubles", "triples", "halves", "doubling",
                       "tripling", "halving", "increased", "decreased", "rose", "fell", "dropped", "grew", "shrank", "changed"}) ||
        (lower.size() > 4 && lower.ends_with("fold")))
        return true;
    if (listed(lower, {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                       "twelve", "twenty", "thirty", "forty", "fifty", "hundred", "thousand", "million", "billion", "half",
                       "twice", "double", "triple", "first", "second", "third", "last", "once", "dozen"}))
        return true;
    // (After a stated number, a sentence that may speak of it: "That figure is old.", "It was a typo.")
    // (After the question that follows it, "it" may be the thing asked of or the question itself:
    // "How far away is the star? Please keep it simple.")
    if (it_figure && listed(lower, {"it", "its", "they", "them"})) return true;
    if (after_figure && listed(lower, {"that", "thats", "this", "those", "these", "figure", "figures", "number", "numbers", "value",
                                       "values", "measurement", "measurements", "estimate", "reading", "result", "data",
                                       "datum"}))
        return true;
    return false;
}

// A sentence that opens as a courtesy or says what the question is for: "Hope you're well.", "No
// worries if not.", "Many thanks in advance.", "Thanks for reading.", "It's for a pub quiz.", "This is
// purely for fun."
// (Not one that may speak of a figure after it: "Thanks, but that figure is wrong.", "Hope that's right.")
bool courtesy_at(const std::vector<QuestionToken>& tokens, std::size_t s, std::size_t e) {
    std::size_t k = s;
    const auto at = [&](std::size_t j, std::initializer_list<std::string_view> words) {
        return j < e && tokens[j].kind == token_word && listed(tokens[j].lower, words);
    };
    // (In one that names the question, "I hope this isn't a daft question.", its "this" is the question.)
    bool names_question = false;
    for (std::size_t j = s; j < e; ++j) names_question = names_question || question_noun(tokens[j]);
    const auto rest_says_nothing = [&](std::size_t from) {
        for (std::size_t j = from; j < e; ++j)
            if (at(j, {"but", "though", "however", "although", "except", "yet", "wrong", "typo", "mistake", "error", "incorrect",
                       "guess", "they", "figure", "figures", "number", "numbers", "value", "values", "measurement", "estimate",
                       "result", "data"}) ||
                (!names_question && at(j, {"that", "this", "it", "its", "it's", "that's", "thats", "these", "those"})) ||
                (at(j, {"reading", "readings"}) && j > s && at(j - 1, {"that", "this", "the", "my", "our"})))
                return false;
        return true;
    };
    if (at(k, {"i", "we"})) ++k;
    if (at(k, {"hope", "hoping", "thanks", "thank", "cheers"})) return rest_says_nothing(k + 1);
    if (at(k, {"many", "much", "big", "huge"}) && at(k + 1, {"thanks"})) return rest_says_nothing(k + 2);
    if (at(k, {"no", "not"}) && at(k + 1, {"worries", "rush", "problem", "pressure", "hurry", "bother", "stress", "urgency"}))
        return rest_says_nothing(k + 2);
    // ("It's for a pub quiz.", "This is purely for fun.", "That's just for my notes.")
    if (at(k, {"it's", "its", "that's", "thats"})) ++k;
    else if (at(k, {"it", "this", "that"}) && at(k + 1, {"is", "'s", "was"})) k += 2;
    else return false;
    if (at(k, {"just", "only", "purely", "simply", "all", "mostly", "really"})) ++k;
    return at(k, {"for"}) && rest_says_nothing(k + 1);
}

bool quote_mark(const QuestionToken& x) {
    return x.kind == token_symbol && listed(x.text, {"'", "\"", "`", "\u2018", "\u2019", "\u201c", "\u201d"});
}

// The words of [s, e) between quotation marks that close ("the title said 'Homann', fixed"); a mark
// that never closes (a plural's apostrophe, "the students' post") quotes nothing.
std::vector<bool> quoted_words(const std::vector<QuestionToken>& t, std::size_t s, std::size_t e) {
    std::vector<bool> out(e - s, false);
    for (std::size_t k = s; k < e; ++k) {
        if (!quote_mark(t[k])) continue;
        for (std::size_t j = k + 1; j < e && j < k + 12; ++j)
            if (quote_mark(t[j])) {
                for (std::size_t m = k + 1; m < j; ++m) out[m - s] = true;
                k = j;
                break;
            }
    }
    return out;
}

// The nouns of the message itself and of where and why it is sent: its title, post, thread, forum,
// attachment, edits, a repost or a duplicate, the homework it is or is not, the answer the asker needs.
bool message_noun(const QuestionToken& t) {
    // (A set, looked up at once: asked of every word of every sentence.)
    static const WordSet nouns = [] {
        WordSet out;
        for (std::string_view w : std::initializer_list<std::string_view>{"title", "titles", "subject", "heading", "post", "posts", "posting", "thread", "threads", "forum", "forums",
                   "subforum", "subreddit", "channel", "chat", "group", "server", "section", "category",
                   "attachment", "attachments", "file", "files", "link", "links", "message", "messages", "msg", "email", "emails",
                   "e-mail", "mail", "question", "questions", "query", "homework", "hw", "assignment", "coursework", "exam",
                   "quiz", "answers", "reply", "replies", "response", "comment", "comments", "spam", "duplicate", "dupe",
                   "repost", "reposting", "reposted", "crosspost", "crossposted", "edit", "edits", "formatting", "spelling",
                   "grammar", "english", "wording", "phrasing", "paragraph", "keyboard", "autocorrect", "mods", "mod",
                   "moderators", "admins", "flair", "list", "slides", "problem", "problems", "exercise", "worksheet",
                   "practice", "rules", "bot", "troll", "punctuation", "lowercase", "uppercase",
                   "ping", "disclaimer", "write-up", "writeup", "walkthrough", "signature", "inbox", "reddit",
                   "discord", "stackexchange", "key"}) insert_word(out, std::string(w));
        return out;
    }();
    if (t.kind != token_word) return false;
    if (t.lower.find('\'') == std::string::npos) return nouns.contains(t.lower);
    return nouns.contains(without_apostrophes(t.lower));
}

// A line the asker says of the message itself ("EDIT: fixed a typo in the title.", "Sorry if this is the
// wrong subforum!", "Reposting because my first post was deleted.", "Mods, delete if this is a
// duplicate.", "Not homework, just curious.", "need the answer by tonight pls"): it names the message
// and no figure, value, quantity or thing, and each "it", "that" or "this" in it is the message's (a noun
// of the message follows, or it is what the asker needs: "need it by friday"). Its words of a role, its
// negations and what it quotes ("I had written 'volumn'") are the message's, said of no figure.
bool message_line(const std::vector<QuestionToken>& t, const QuestionIndex& index, const Model& model, std::size_t s, std::size_t e) {
    bool noun = false, need = false;
    // (What it quotes it mentions: "I had written 'comoving volumn'", "a typo in 'luminosity'".)
    const std::vector<bool> quoted = quoted_words(t, s, e);
    const auto word = [&](std::size_t k) { return k < e && t[k].kind == token_word; };
    // (A verb of what is done with the message: "Reposting", "Bumping this", "Sorry if I tagged this wrong".)
    const auto message_verb = [&](std::size_t k) {
        return word(k) && listed(without_apostrophes(t[k].lower),
                                 {"repost", "reposts", "reposting", "reposted", "crosspost", "crossposting", "crossposted",
                                  "cross-post", "cross-posting", "cross-posted", "bump", "bumping", "bumped", "tag", "tagged",
                                  "tagging", "upload", "uploaded", "uploading", "posted", "posting", "ping", "pinged", "pinging",
                                  "attached", "attaching", "resent", "resending", "forwarded", "forwarding"});
    };
    const auto message_word = [&](std::size_t k) {
        // ("the right place to ask", "the wrong board": where the message is posted; "hit send too soon".)
        return word(k) && (message_noun(t[k]) || message_verb(k) ||
                           (listed(t[k].lower, {"place", "board"}) && k > s &&
                            listed(t[k - 1].lower, {"right", "wrong", "correct", "proper", "this", "other"})) ||
                           (listed(t[k].lower, {"hit", "pressed", "clicked"}) && word(k + 1) &&
                            listed(t[k + 1].lower, {"send", "enter", "post", "submit", "reply", "return"})));
    };
    // The clause of token k: to a comma, a semicolon, a dash or a word that joins clauses.
    const auto clause_has_message_word = [&](std::size_t k) {
        const auto stop = [&](std::size_t j) {
            return (t[j].kind == token_symbol && listed(t[j].text, {",", ";", ":", "-", "\u2014", "(", ")"})) ||
                   (t[j].kind == token_word && listed(t[j].lower, {"and", "but", "so", "because", "though", "although"}));
        };
        std::size_t from = k, to = k + 1;
        while (from > s && !stop(from - 1)) --from;
        while (to < e && !stop(to)) ++to;
        for (std::size_t j = from; j < to; ++j)
            if (!quoted[j - s] && message_word(j)) return true;
        return false;
    };
    // (Most sentences name no message at all: they are passed over at once.)
    {
        bool any = false;
        for (std::size_t k = s; k < e && !any; ++k)
            any = t[k].kind == token_word && (message_noun(t[k]) || message_verb(k) || listed(t[k].lower, {"need", "needs", "needed", "want", "wanted", "place", "board", "hit", "pressed", "clicked"}));
        if (!any) return false;
    }
    bool before = false;  // a word of the message said before
    const auto before_any = [&](std::size_t k) {
        for (std::size_t j = s; j < k; ++j)
            if (!quoted[j - s] && message_word(j)) return true;
        return false;
    };
    // A word of a role or a negation is the message's only where it is said of a word of the message:
    // near it in its clause ("the wrong subforum", "a typo in the title", "my first post was deleted",
    // "not homework", "Sorry if I tagged this wrong"); one said of nothing there ("(superseded -- see
    // erratum, not attached)") is said of a figure.
    const auto said_of_message = [&](std::size_t k) {
        // ("Not sure if ...", "no idea whether ...": what the asker does not know.)
        if (word(k + 1) && listed(t[k + 1].lower, {"sure", "certain", "idea", "clue", "expert"})) return true;
        const auto stop = [&](std::size_t j) {
            return (t[j].kind == token_symbol && listed(t[j].text, {";", ":", "-", "\u2014", "(", ")"})) ||
                   (t[j].kind == token_word && listed(t[j].lower, {"and", "but", "so", "because", "though", "although"}));
        };
        // (Or of what it quotes: "a typo in 'luminosity'".)
        for (std::size_t j = k + 1, n = 0; j < e && n < 5 && !stop(j); ++j, ++n)
            if (message_word(j) || quoted[j - s]) return true;
        for (std::size_t j = k, n = 0; j-- > s && n < 5 && !stop(j); ++n)
            if (message_word(j)) return true;
        // ("... posted this unfinished and deleted it": the message named before, and the word said of it
        // as its pronoun.)
        return before_any(k) && word(k + 1) && listed(t[k + 1].lower, {"it", "this", "them"});
    };
    for (std::size_t k = s; k < e; ++k) {
        const QuestionToken& x = t[k];
        if (x.kind == token_number || x.stamp) return false;
        // ("[end of transcript]": words in brackets are read as words; a list of numbers is a figure.)
        if (x.kind == token_list && std::ranges::any_of(x.text, [](char c) { return c >= '0' && c <= '9'; })) return false;
        // (Nor one that asks: "or below?", "How high does it culminate at my friend's place?")
        if (x.kind == token_symbol && x.text == "?") return false;
        if (x.kind != token_word || quoted[k - s]) continue;
        const std::string lower = without_apostrophes(x.lower);
        // (Nor one that opens with a word of asking: "What is the answer"; "Not sure which tag to use" says
        // what the asker does not know.)
        if (is_asking_word(lower) && (k == s || !listed(t[k - 1].lower, {"sure", "know", "wonder", "wondering", "unsure", "idea", "clue",
                                                                          "been", "was", "already", "get", "gets"})))
            return false;
        // (A word no dictionary has, which it does not quote, may say anything.)
        if (!english_word(x.text) && !english_word(x.lower) && !chat_word(lower) && !message_word(k) && !is_negation_word(lower) &&
            !(k > s && !x.text.empty() && x.text[0] >= 'A' && x.text[0] <= 'Z'))
            return false;
        // (Nor the unit the answer is asked in: "Answer in degrees.", "in km pls".)
        if (k > s && listed(t[k - 1].lower, {"in", "into", "per"}) && (parse_unit(x.text) || parse_unit(lower))) return false;
        if (message_word(k)) {
            noun = before = true;
            continue;
        }
        if (listed(lower, {"need", "needs", "needed", "want", "wanted"})) {
            need = true;
            continue;
        }
        if ((no_value_role_word(x) || is_negation_word(lower) || listed(lower, {"typo", "typos", "mistake", "error", "broken", "missing"})) &&
            !said_of_message(k))
            return false;
        const std::string n = normalize_word(lower);
        if (thing_word(n) || !thing_class(n).empty() || species_word(n) || craft_word(n) ||
            (index.input_symbols.contains(x.lower) && !english_word(x.lower)))
            return false;
        // (A word said of a noun of the message is the message's: "my first post", "the wrong title".)
        if (message_word(k + 1) || (word(k + 1) && message_word(k + 2))) continue;
        if (listed(lower, {"figure", "figures", "number", "numbers", "value", "values", "reading", "readings", "measurement",
                           "measurements", "estimate", "estimates", "data", "datum", "result", "results", "unit", "units",
                           "instrument", "sensor", "gauge", "run", "observation", "observations"}))
            return false;
        if ((quantity_noun(model, n) && n.size() > 2 && !is_stop_word(lower)) || (parse_unit(x.text) && !english_word(x.lower))) return false;
        if (listed(lower, {"it", "its", "that", "thats", "this", "these", "those", "they", "them", "one"})) {
            // It is the message's where a word of the message is in its clause ("That was my first post
            // here", "if this is a duplicate"), where it is what is done with the message or what the
            // asker needs ("Bumping this", "I uploaded it by accident", "need it by friday"), or where
            // the message was named before it in a clause that says nothing against anything ("Ignore the
            // attachment, I uploaded it by accident", "I searched the forum and found nothing, so here it is").
            if (k > s && (message_verb(k - 1) || listed(t[k - 1].lower, {"need", "needs", "want", "get", "send", "move", "merge",
                                                                         "close", "lock", "delete"})))
                continue;
            if (clause_has_message_word(k)) continue;
            bool role = false;
            for (std::size_t j = k + 1; j < e && !role && !(t[j].kind == token_symbol && listed(t[j].text, {",", ";"})); ++j)
                role = word(j) && (no_value_role_word(t[j]) || is_negation_word(without_apostrophes(t[j].lower)));
            if (before && !role) continue;
            return false;
        }
    }
    return noun || need;
}

}  // namespace

namespace {

// A speaker's or a document's name that labels the text after it ("User:", "Assistant:", "Q:",
// "Notebook:", "Observing log:"): the tokens it takes, its colon included; 0 where none opens at k.
std::size_t speaker_label_at(const std::vector<QuestionToken>& t, std::size_t k) {
    const auto word = [&](std::size_t j, std::initializer_list<std::string_view> words) {
        return j < t.size() && t[j].kind == token_word && listed(t[j].lower, words);
    };
    std::size_t j = k;
    // (With at most a determiner or a possessive: "My notebook:", "The log:".)
    if (word(j, {"the", "a", "an", "my", "our", "your", "his", "her", "their", "this"})) ++j;
    std::size_t noun = 0;
    if (word(j, {"lab"}) && word(j + 1, {"book"})) noun = 2;
    else if (word(j, {"observing"}) && word(j + 1, {"log"})) noun = 2;
    else if (word(j, {"system", "user", "assistant", "human", "ai", "bot", "me", "student", "teacher", "tutor", "q", "question",
                      "notebook", "log", "journal", "diary", "note", "notes", "memo", "prompt", "input",
                      // (The fields of a ticket, a post or a form whose value is the message's own text.)
                      "subject", "summary", "description", "details", "tags"}))
        noun = 1;
    if (noun == 0) return 0;
    j += noun;
    // ("Me:" and "AI:" as written, not "me" of a sentence.)
    if (j >= t.size() || t[j].kind != token_symbol || t[j].text != ":") return 0;
    return j + 1 - k;
}

// A field of a ticket, a post or a form with its value, which labels the message ("Priority: high",
// "Status: open", "Requester: physics lab", "Ticket: #4521"): the tokens of the label, its value to the
// end of its line and the mark that ends it; 0 where none opens at k. A value that says a figure is no
// value ("Status: rejected", "Status: superseded") is no label: it is read as any words over a figure
// are. The numbers of a value taken are labels, written to `labels`.
std::size_t field_at(const std::vector<QuestionToken>& t, std::size_t k, std::vector<std::string>& labels) {
    if (k + 2 >= t.size() || t[k].kind != token_word ||
        !listed(t[k].lower, {"priority", "status", "requester", "reporter", "assignee", "category", "component", "severity",
                             "type", "ticket", "source"}))
        return 0;
    // (A ticket's number may follow its label with no colon: "Ticket #1207", "TICKET 88213".)
    const bool colon = t[k + 1].kind == token_symbol && t[k + 1].text == ":";
    if (!colon && !(t[k].lower == "ticket" && (t[k + 1].text == "#" || t[k + 1].kind == token_number))) return 0;
    const std::size_t from = k + (colon ? 2 : 1);
    // (To the end of its line, where the question has lines: "Requester: K. Lindqvist".)
    const std::size_t end = field_value_end(t, from, 10);
    // (A value that runs on past the end of its line, or is the whole rest of the question, is no field's.)
    if (end == 0 || end == from) return 0;
    std::vector<std::string> numbers;
    for (std::size_t j = from; j < end; ++j) {
        const QuestionToken& x = t[j];
        if (x.kind == token_number) {
            // ("Priority: 2", "Ticket: #4521"; not a figure with its unit.)
            if (j + 1 < end && t[j + 1].kind == token_word) return 0;
            numbers.push_back(written_text(x));
            continue;
        }
        if (x.kind == token_list || x.stamp) return 0;
        if (x.kind != token_word) continue;
        const std::string lower = without_apostrophes(x.lower);
        // (A person's field may hold any name or handle, "Requester: j.okafor"; any other holds words, names,
        // numbers and ids: a word no dictionary has may say anything.)
        if (!listed(t[k].lower, {"requester", "reporter", "assignee"}) && !english_word(x.lower) && !chat_word(lower) &&
            !(x.text[0] >= 'A' && x.text[0] <= 'Z') &&
            std::ranges::none_of(x.text, [](char c) { return (c >= '0' && c <= '9') || c == '_' || c == '-'; }))
            return 0;
        if (rejects_value(x) || no_value_role_word(x) || word_role(x) || is_negation_word(lower) ||
            listed(lower, {"rejected", "superseded", "obsolete", "withdrawn", "retracted", "invalid", "void", "deprecated",
                           "reverted", "disputed", "outdated", "old", "stale", "wontfix", "wrong", "incorrect", "erroneous"}))
            return 0;
    }
    labels.insert(labels.end(), numbers.begin(), numbers.end());
    return end + 1 - k;
}

// "@skyhelp", "@help_desk @mods", "Hey @astro_bot,": the account a message is addressed to, at the start of
// a line, with the greeting it is said in; the tokens it takes (with a comma or colon after the last), or 0.
std::size_t address_at(const std::vector<QuestionToken>& t, std::size_t k) {
    std::size_t j = k;
    // (With the greeting it is said in: "Hey @astro_bot,", "Good evening @observatory_desk,".)
    // ("Well, hey @planetbot,": with the words that lead in to it, and their commas.)
    while (j < t.size() && j < k + 5 &&
           ((t[j].kind == token_word &&
             listed(t[j].lower, {"hey", "hi", "hello", "dear", "yo", "hiya", "morning", "evening", "afternoon", "good", "greetings",
                                 "thanks", "thank", "you", "ok", "okay", "so", "cc", "attn", "re", "well", "right", "um", "oh", "alright",
                                 "anyway"})) ||
            (j > k && t[j].kind == token_symbol && t[j].text == "," && t[j - 1].kind == token_word)))
        ++j;
    const std::size_t at = j;
    while (j + 1 < t.size() && t[j].kind == token_symbol && t[j].text == "@" && t[j + 1].kind == token_word && !t[j + 1].spaced)
        j += 2;
    if (j == at) return 0;
    if (j < t.size() && t[j].kind == token_symbol && listed(t[j].text, {",", ":"})) ++j;
    return j - k;
}

// A person whose homework or sheet the asker writes from ("My nephew's homework says", "my daughter's
// worksheet gives", "Our students' assignment asks"): the tokens of that person's possessive, before a
// noun of where the question comes from and a verb of what it says; 0 elsewhere.
std::size_t on_behalf_at(const std::vector<QuestionToken>& t, std::size_t k) {
    if (t[k].kind != token_word) return 0;
    // ("my little brother's", "our eldest daughter's")
    const std::size_t said = k;
    if (k + 1 < t.size() && listed(t[k].lower, {"little", "big", "older", "younger", "elder", "eldest", "youngest", "oldest", "baby",
                                                "teenage", "kid", "twin"}))
        ++k;
    if (t[k].kind != token_word) return 0;
    std::string person = without_apostrophes(t[k].lower);
    std::size_t taken = 1 + (k - said);
    // ("students' assignment": the plural's apostrophe, a mark of its own.)
    if (k + 1 < t.size() && t[k + 1].kind == token_symbol && listed(t[k + 1].text, {"'", "\u2019"}) && !t[k + 1].spaced) ++taken;
    else if (!(t[k].lower.ends_with("'s") || t[k].lower.ends_with("\u2019s"))) return 0;
    else person = person.substr(0, person.size() - 1);
    if (!listed(person, {"nephew", "niece", "son", "daughter", "kid", "kids", "child", "childs", "children", "student", "students",
                         "pupil", "pupils", "brother", "sister", "cousin", "grandson", "granddaughter", "grandchild", "grandkid",
                         "boy", "girl", "stepson", "stepdaughter", "classmate", "roommate", "tutee", "friend", "teen",
                         "teenager", "mentee"}))
        return 0;
    const std::size_t noun = said + taken;
    const std::size_t verb = question_source_phrase(Tokens(t), noun);
    if (verb == noun || verb >= t.size() ||
        !((t[verb].kind == token_word && listed(t[verb].lower, {"says", "said", "gives", "gave", "asks", "asked", "states", "stated",
                                                                "has", "had", "reads", "lists", "tells", "shows", "wants", "uses"})) ||
          // ("My son's physics project:", a heading over the question.)
          (t[verb].kind == token_symbol && t[verb].text == ":")))
        return 0;
    return taken;
}

bool determiner_word(std::string_view w) {
    return listed(w, {"my", "our", "a", "an", "the", "his", "her", "their", "your", "some", "this", "that"});
}

// A word that names what the asker wants the answer for ("project", "class", "homework", "fair").
bool purpose_noun(const QuestionToken& t) {
    return t.kind == token_word &&
           listed(t.lower, {"project", "projects", "class", "classes", "course", "coursework", "homework", "hw", "assignment",
                            "assignments", "lesson", "lessons", "lecture", "talk", "presentation", "report", "essay", "thesis",
                            "dissertation", "fair", "club", "newsletter", "blog", "vlog", "video", "exam", "exams", "test", "quiz",
                            "worksheet", "module", "seminar", "workshop", "outreach", "poster", "article", "novel", "story",
                            "game", "podcast", "channel", "revision", "studies", "school", "college", "uni", "university",
                            "tutorial", "practical", "portfolio", "curiosity", "interest"});
}

// "for my school science project", "for a science fair", "for my class": the asker's purpose, from
// "for" at k; the tokens it takes, or 0.
std::size_t purpose_at(const std::vector<QuestionToken>& t, std::size_t k) {
    if (t[k].kind != token_word || t[k].lower != "for") return 0;
    // (Said of the asker's own sentence, "It's for a pub quiz.", "I need it for my homework.": the
    // sentence is a courtesy, read whole as one.)
    if (k > 0 && t[k - 1].kind == token_word &&
        listed(t[k - 1].lower, {"it's", "its", "it", "is", "was", "that's", "thats", "this", "just", "only", "purely", "simply",
                                "mostly", "really", "all", "mainly", "partly", "need", "needed", "want", "wanted", "them"}))
        return 0;
    std::size_t j = k + 1;
    if (j < t.size() && t[j].kind == token_word && determiner_word(t[j].lower)) ++j;
    // (Up to three words that say which, "school science", before its noun; the phrase ends at its
    // last noun, "for my science fair project". Each an English word: "for my quaxing course" says
    // something this reader does not read.)
    std::size_t taken = 0;
    for (std::size_t m = 0; m < 4 && j + m < t.size() && t[j + m].kind == token_word; ++m) {
        if (!purpose_noun(t[j + m])) {
            if (!english_word(t[j + m].lower) || determiner_word(t[j + m].lower)) break;
            continue;
        }
        const std::size_t end = j + m + 1;
        // (Said whole: what follows it opens another clause or ends the sentence, "For my class I
        // have ...", "... for a science fair.", not "for the class of stars with ...".)
        const bool whole =
            end >= t.size() ||
            (t[end].kind == token_word &&
             listed(t[end].lower, {"i", "we", "i'm", "im", "i've", "ive", "we're", "a", "an", "the", "my", "our", "there",
                                   "what", "how", "which", "where", "when", "can", "could", "please", "pls", "and", "but", "so"})) ||
            (t[end].kind == token_symbol && listed(t[end].text, {",", ".", "!", "?", ";", ":", ")"}));
        if (whole) taken = end - k;
    }
    return taken;
}

}  // namespace

void read_spoken_marks(std::vector<QuestionToken>& tokens) {
    // (Most questions are typed: look for a word of one first.)
    if (std::ranges::none_of(tokens, [](const QuestionToken& x) {
            return x.kind == token_word && listed(x.lower, {"stop", "comma", "mark", "point"});
        }))
        return;
    const auto word = [&](std::size_t k, std::initializer_list<std::string_view> words) {
        return k < tokens.size() && tokens[k].kind == token_word && listed(tokens[k].lower, words);
    };
    const auto number = [&](std::size_t k) {
        return k < tokens.size() && (tokens[k].kind == token_number || tokens[k].in_words);
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        std::string_view mark;
        std::size_t said = 0;
        if (word(k, {"full"}) && word(k + 1, {"stop"})) mark = ".", said = 2;
        else if (word(k, {"question"}) && word(k + 1, {"mark"})) mark = "?", said = 2;
        else if (word(k, {"exclamation"}) && word(k + 1, {"mark", "point"})) mark = "!", said = 2;
        // ("two comma five" may be a decimal comma said aloud: no mark between two numbers.)
        else if (word(k, {"comma"}) && !(k > 0 && number(k - 1) && number(k + 1))) mark = ",", said = 1;
        if (said == 0) continue;
        tokens[k].kind = token_symbol;
        tokens[k].text = tokens[k].lower = std::string(mark);
        tokens[k].spaced = 0;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k + 1), tokens.begin() + static_cast<std::ptrdiff_t>(k + said));
    }
}

std::vector<std::string> set_aside_speaker_lines(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> kept;
    std::vector<std::string> labels;
    bool changed = false;
    // A label at the start of the question, a line or a sentence.
    bool opens = true;
    // (After a determiner, "My nephew's homework says": the person whose homework it is.)
    bool determined = false;
    bool interjected = false;
    // ("Out of curiosity, @skyhelp what's ...": the few words that open a line, and their comma, lead in to
    // an address as a greeting does.)
    std::size_t opening_words = 0;
    bool after_opening = false;
    for (std::size_t k = 0; k < tokens.size();) {
        std::size_t skip = opens ? speaker_label_at(tokens, k) : 0;
        if (skip == 0 && opens) skip = field_at(tokens, k, labels);
        if (skip == 0 && opens) skip = log_field_at(tokens, k);
        if (skip == 0 && (opens || after_opening)) skip = address_at(tokens, k);
        if (skip == 0 && (opens || determined)) skip = on_behalf_at(tokens, k);
        if (skip == 0) {
            skip = purpose_at(tokens, k);
            // (With the comma that sets it apart, "For my class, what is ...", or the mark that ends it
            // where it is a sentence of its own, "For my school science project.".)
            if (skip > 0 && k + skip < tokens.size() && tokens[k + skip].kind == token_symbol && opens &&
                listed(tokens[k + skip].text, {",", ".", "!", ":", ";"}))
                ++skip;
        }
        if (skip == 0) {
            determined = opens && tokens[k].kind == token_word && listed(tokens[k].lower, {"my", "our", "the", "his", "her", "their"});
            // ("So, Assignee: ...", "Right, @skyhelp ...": a word that only leads in keeps the line open.)
            const bool lead_in = tokens[k].kind == token_symbol && tokens[k].text == "," && interjected;
            interjected = opens && tokens[k].kind == token_word &&
                          listed(tokens[k].lower, {"so", "right", "well", "ok", "okay", "hi", "hey", "hello", "um", "uh", "oh", "yes",
                                                   "hmm", "alright", "anyway", "now", "then", "also", "ps", "btw"});
            const bool word = tokens[k].kind == token_word;
            after_opening = tokens[k].kind == token_symbol && tokens[k].text == "," && opening_words >= 1 && opening_words <= 4;
            opening_words = word && (opens || opening_words > 0) ? opening_words + 1 : 0;
            opens = lead_in || (tokens[k].kind == token_symbol && listed(tokens[k].text, {".", "!", "?", ";", ")"}));
            if (changed) kept.push_back(std::move(tokens[k]));
            ++k;
            continue;
        }
        if (!changed) {
            kept.reserve(tokens.size());
            for (std::size_t j = 0; j < k; ++j) kept.push_back(std::move(tokens[j]));
            changed = true;
        }
        after_opening = false;
        opening_words = 0;
        const std::uint8_t spaced = tokens[k].spaced;
        k += skip;
        if (k < tokens.size()) tokens[k].spaced = spaced ? spaced : tokens[k].spaced;
    }
    if (!changed) return {};
    // (A label alone says nothing, and the question it stood over stays whole.)
    if (kept.empty()) return {};
    tokens = std::move(kept);
    return labels;
}

void set_aside_plain_sentences(std::vector<QuestionToken>& tokens, const QuestionIndex& index, const Model& model) {
    // A remark in brackets about the message ("Title: Distance to a star (fixed a typo in the title)",
    // "(not homework)", "(reposting to the group chat because the first message got lost)") goes, as a
    // line of its own about the message would.
    for (std::size_t open = 0; open < tokens.size(); ++open) {
        if (tokens[open].kind != token_symbol || tokens[open].text != "(") continue;
        std::size_t close = open + 1;
        while (close < tokens.size() && close < open + 30 && !(tokens[close].kind == token_symbol && listed(tokens[close].text, {"(", ")"})))
            ++close;
        if (close >= tokens.size() || tokens[close].text != ")" || close == open + 1) continue;
        if (!message_line(tokens, index, model, open + 1, close)) continue;
        const std::uint8_t spaced = tokens[open].spaced;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(open), tokens.begin() + static_cast<std::ptrdiff_t>(close + 1));
        if (open < tokens.size()) tokens[open].spaced = spaced ? spaced : tokens[open].spaced;
        --open;
    }
    const std::size_t n = tokens.size();
    if (n == 0) return;
    std::vector<std::pair<std::size_t, std::size_t>> sentences;  // [start, end), its mark included
    std::size_t start = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // ("... 2.5 kpc Thanks so much in advance!": thanks that open a sentence with no mark before them.)
        if (k > start && tokens[k].kind == token_word && tokens[k - 1].kind != token_symbol &&
            (listed(tokens[k].text, {"Thanks", "Thank", "Cheers"}) ||
             (tokens[k].text == "Many" && k + 1 < n && tokens[k + 1].lower == "thanks"))) {
            sentences.emplace_back(start, k);
            start = k;
        }
        if (sentence_mark(tokens[k], k + 1 < n ? &tokens[k + 1] : nullptr)) {
            sentences.emplace_back(start, k + 1);
            start = k + 1;
        }
    }
    if (start < n) sentences.emplace_back(start, n);
    // A salutation that opens the question before a comma ("Madam,", "Dear Sir,", "Hi Bob,", "Dear
    // helper,"), and the words of address after it ("Hello, friends,").
    for (std::size_t part = 0; part < sentences.size() && part < 2; ++part) {
        const auto [s0, e0] = sentences[part];
        bool split = false;
        for (std::size_t k = s0; k < e0 && k < s0 + 5; ++k) {
            if (tokens[k].kind == token_symbol && tokens[k].text == "," && k > s0) {
                const auto addressed = [](const QuestionToken& t) {
                    return t.kind == token_word &&
                           (listed(t.lower, {"dear", "sir", "madam", "ma'am", "maam", "hi", "hello", "hey", "respected",
                                             "greetings", "good", "morning", "afternoon", "evening", "mate", "folks", "all",
                                             "everyone", "friends", "team", "professor", "prof", "dr", "doctor", "teacher",
                                             "miss", "mr", "mrs", "ms", "and", "or", "gentlemen", "ladies", "colleagues",
                                             "experts", "there"}) ||
                            (capital(t) && !english_word(t.lower)));
                };
                const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(s0);
                const auto last = tokens.begin() + static_cast<std::ptrdiff_t>(k);
                // (A greeting and whom it greets in words that say nothing else: "Dear helper,".)
                const bool greeted = part == 0 && tokens[s0].kind == token_word &&
                                     listed(tokens[s0].lower, {"dear", "hi", "hello", "hey", "greetings", "respected", "howdy"}) &&
                                     std::all_of(first + 1, last, [&](const QuestionToken& t) {
                                         return t.kind == token_word && (addressed(t) || !telling_word(index, t, false, false, false, false, false, false));
                                     });
                const bool salutation = greeted || std::all_of(first, last, addressed);
                // (A greeting, or a name alone: "Madam,", "Hi Bob,", "Kofi,"; not a word no dictionary
                // has that says how, "Zorblingly,".)
                const bool greeting = std::any_of(first, last, [](const QuestionToken& t) {
                    return t.kind == token_word && !(capital(t) && !english_word(t.lower));
                }) || (k == s0 + 1 && !tokens[s0].lower.ends_with("ly"));
                if (salutation && greeting && k + 1 < e0) {
                    sentences[part].second = k + 1;
                    sentences.insert(sentences.begin() + static_cast<std::ptrdiff_t>(part) + 1, {k + 1, e0});
                    split = true;
                }
                break;
            }
        }
        if (!split) break;
    }
    if (sentences.size() < 2) return;
    std::vector<bool> aside(sentences.size(), false);
    // (A question that asks with no word of asking and no question mark, "Mean speed of protons, T =
    // 2e5 K.", states its figures in what it asks: "it" after them may be the question.)
    const bool bare = std::none_of(tokens.begin(), tokens.end(), [](const QuestionToken& t) {
        return (t.kind == token_symbol && t.text == "?") || (t.kind == token_word && is_asking_word(t.lower));
    });
    bool figure = false;     // a number stated before
    bool it_figure = false;  // and no sentence that asks since
    std::vector<bool> message(sentences.size(), false);
    for (std::size_t i = 0; i < sentences.size(); ++i) message[i] = message_line(tokens, index, model, sentences[i].first, sentences[i].second);
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto [s, e] = sentences[i];
        // A line of the asker's about the message says nothing of any figure, whatever role words it
        // holds.
        if (message[i]) {
            aside[i] = true;
            // (And the label it is said under: "EDIT: fixed a typo in the title.")
            if (i > 0 && !aside[i - 1]) {
                const auto [ls, le] = sentences[i - 1];
                const bool label = le - 1 > ls && tokens[le - 1].kind == token_symbol && tokens[le - 1].text == ":" &&
                                   std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(ls),
                                               tokens.begin() + static_cast<std::ptrdiff_t>(le - 1), [](const QuestionToken& x) {
                                                   return x.kind == token_word &&
                                                          listed(x.lower, {"edit", "edited", "update", "updated", "ps", "eta", "note",
                                                                           "nb", "addendum", "later"});
                                               });
                if (label) aside[i - 1] = true;
            }
            continue;
        }
        bool numbers = false, telling = false, words = false;
        for (std::size_t k = s; k < e; ++k) {
            const QuestionToken& t = tokens[k];
            if (t.kind == token_number || t.kind == token_list || t.stamp) numbers = true;
            if (t.kind == token_symbol && listed(t.text, {"?", "=", "<", ">", "%", "\u00b1", "~", "$", "^"})) telling = true;
            if (t.kind == token_word) words = true;
        }
        // (A label that opens a part, "Model I:", "Case (a):", stays, and so does any heading but one
        // that labels the question itself, "Homework help needed:", "Question for the experts:": what a
        // heading says of the values under it is the accounting's to read.)
        // (Not a clause that says something before what follows it, "This is driving me mad:", "I'm
        // stuck on this one:": a sentence, read as one.)
        // (So does a short line with no mark over a line that states a number: "Old figures from my
        // notebook\nDeneb: parallax 3 mas".)
        // (Not a remark of the asker's sent on a line of its own: "pls dont judge me", "no rush tho",
        // "sorry my speech to text doesnt do punctuation".)
        const bool remark = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(s), tokens.begin() + static_cast<std::ptrdiff_t>(e),
                                        [](const QuestionToken& t) {
                                            return t.kind == token_word &&
                                                   (chat_word(without_apostrophes(t.lower)) ||
                                                    listed(without_apostrophes(t.lower), {"sorry", "please", "thanks", "dont", "doesnt", "cant",
                                                                                          "wont", "isnt", "me", "i", "im", "you", "we"}));
                                        });
        const bool line_heading = !remark && heads_next_line(tokens, s, e - 1);
        const bool heading = ((tokens[e - 1].kind == token_symbol && tokens[e - 1].text == ":") || line_heading) &&
                             std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(s), tokens.begin() + static_cast<std::ptrdiff_t>(e),
                                          [](const QuestionToken& t) {
                                              return t.kind == token_word &&
                                                     listed(t.lower, {"is", "are", "was", "were", "am", "i'm", "im", "it's", "that's",
                                                                      "i\u2019m", "it\u2019s", "that\u2019s"});
                                          });
        // ("Tutorial problem:", "Straight from the worksheet:", "A puzzle from astronomy club:": a heading
        // that names the question as a problem, a query or a puzzle, in words that say nothing else.)
        const bool of_question = heading && e - 1 > s && [&] {
            bool named = false, only_labels = true;
            for (std::size_t k = s; k + 1 < e; ++k) {
                const QuestionToken& t = tokens[k];
                if (t.kind != token_word) return false;
                // (Not a label of a part: "Tokamak A:", "Model I:"; the article that opens one is none.)
                if (t.text.size() == 1 && capital(t) && !(k == s && k + 2 < e && listed(t.text, {"A", "I"}))) return false;
                if (question_label_word(t.lower)) {
                    named = named || listed(t.lower, {"homework", "hw", "question", "questions", "problem", "exercise", "task",
                                                      "assignment", "query", "puzzle", "riddle", "worksheet", "sheet"});
                    continue;
                }
                if (telling_word(index, t, k == s, false, false, false, false, false)) return false;
                only_labels = false;
            }
            // ("Kindly do the needful:", "Please help:": a request of the asker's over the question.)
            const bool request = tokens[s].kind == token_word && listed(tokens[s].lower, {"please", "pls", "plz", "kindly"});
            return only_labels || named || request;
        }();
        const bool label = heading && !of_question;
        // (A fragment right after a stated number may be said of it: "z = 2. At least.")
        std::size_t count = 0;
        for (std::size_t k = s; k < e; ++k) count += tokens[k].kind == token_word ? 1 : 0;
        const bool fragment = i > 0 && count <= 3 && tokens[e - 1].text != "!" && [&] {
            bool number = false;
            for (std::size_t k = sentences[i - 1].first; k < sentences[i - 1].second; ++k)
                number = number || tokens[k].kind == token_number || tokens[k].kind == token_list;
            if (!number) return false;
            // (Not a word of thanks or leave: "Thanks.", "Cheers, Abe."; nor one of the question, "That's my query.";
            // nor what the asker says of themselves, "I need it.", whose words are read one by one.)
            for (std::size_t k = s; k < e; ++k)
                if (question_noun(tokens[k]) || (tokens[k].kind == token_word &&
                    listed(tokens[k].lower, {"thanks", "thank", "cheers", "ta", "regards", "bye", "best", "please", "pls",
                                             "thx", "ty", "love", "kind", "warm", "many", "much", "so", "very", "you", "i",
                                             "i'm", "im", "we", "we're", "me", "us"})))
                    return false;
            return true;
        }();
        // (Before any figure, a sentence that speaks of the figures to come, "The numbers below are
        // rough guesses.", "Old figures from my notebook.": what it says of them is the accounting's to read.)
        const bool ahead = !figure && !numbers && [&] {
            bool names = false;
            for (std::size_t k = s; k < e && !names; ++k)
                names = figures_ahead_word(tokens, k, s) || (k + 1 < e && figures_pronoun_at(tokens, k, s));
            if (!names) return false;
            for (std::size_t k = e; k < tokens.size(); ++k)
                if (tokens[k].kind == token_number || tokens[k].kind == token_list) return true;
            return false;
        }();
        // (A word alone on its line is a label or a cell, "row", "Data".)
        const bool mark = tokens[e - 1].kind == token_symbol && listed(tokens[e - 1].text, {"!", ".", ","});
        // ("Convert it to au.": a sentence that asks for a conversion is the question's.)
        const bool converts = conversion_asked(Tokens(tokens).subspan(s, e - s)).has_value();
        const bool stays = !words || !(count > 1 || mark || of_question) || numbers || label || fragment || ahead || converts;
        // (Its words are read only where nothing else keeps it, nor sets it aside: no number, no mark
        // that tells, no label.)
        if (!stays && !telling && !of_question) {
            // (What the asker says of themselves, "I teach geography, not astronomy.", "I hope this isn't
            // a daft question.": a negation there says nothing of a value.)
            bool asker = false;
            for (std::size_t k = s; k < e; ++k)
                asker = asker || (tokens[k].kind == token_word &&
                                  listed(tokens[k].lower, {"i", "i'm", "im", "i've", "we", "we're", "my", "our", "me", "us"}));
            const bool courtesy = courtesy_at(tokens, s, e);
            // (A sentence that names the question or the answer, "I'm fascinated by this stuff.", "That's my
            // query.": its "this" and "that" point there; and a request or thanks, "No jargon, please.",
            // says nothing of a value by its negation.)
            bool names_question = false, courteous = false;
            for (std::size_t k = s; k < e; ++k)
                if (tokens[k].kind == token_word) {
                    names_question = names_question || question_noun(tokens[k]);
                    courteous = courteous || listed(tokens[k].lower, {"please", "pls", "plz", "kindly", "thanks", "thank", "cheers"});
                }
            // (What a verb of change may be said of: a figure stated before, or a value the sentence names.)
            bool of_value = false;
            for (std::size_t k = s; k < e && !of_value; ++k)
                of_value = tokens[k].kind == token_word &&
                           ((figure && !names_question && listed(without_apostrophes(tokens[k].lower), {"that", "thats", "this", "those", "these"})) ||
                            (figure && listed(without_apostrophes(tokens[k].lower), {"figure", "figures",
                                                                                     "number", "numbers", "value", "values", "measurement",
                                                                                     "estimate", "reading", "result", "data"})) ||
                            (figure && listed(without_apostrophes(tokens[k].lower), {"it", "its", "they", "theyre"})));
            for (std::size_t k = s; k < e && !telling; ++k) {
                const QuestionToken& t = tokens[k];
                if (t.kind != token_word) continue;
                if (names_question && listed(without_apostrophes(t.lower), {"this", "that", "these", "those", "thats"})) continue;
                const bool opens = k == s || (tokens[k - 1].kind == token_symbol && listed(tokens[k - 1].text, {",", "(", "\"", "'"}));
                // ("Homework help needed:", "Need help!", "I need your help.", "I need it for my coursework.": the
                // asker's need, no case of a value.)
                const bool help = listed(t.lower, {"need", "needs", "needed"}) &&
                                  ((k > s && tokens[k - 1].lower == "help") ||
                                   (k > s && listed(tokens[k - 1].lower, {"i", "we", "really", "just", "urgently", "badly"})) ||
                                   k == s || (k + 1 < e && tokens[k + 1].lower == "help") ||
                                   (k + 2 < e && tokens[k + 2].lower == "help"));
                // ("Fingers crossed!": an idiom of hope, no value crossed out; "Clear skies!": an observer's
                // farewell, no sky of the question.)
                const bool idiom = (t.lower == "crossed" && k > s && tokens[k - 1].lower == "fingers") ||
                                   (t.lower == "skies" && k > s && tokens[k - 1].lower == "clear" &&
                                    (k + 1 == e || tokens[k + 1].kind == token_symbol));
                // ("Here's what I'm stuck on:": what the asker says, no question asked.)
                const bool relative = t.lower == "what" && k > s &&
                                      (listed(tokens[k - 1].lower, {"here's", "heres", "here\u2019s", "that's", "thats", "that\u2019s"}) ||
                                       (k > s + 1 && tokens[k - 1].lower == "is" && listed(tokens[k - 2].lower, {"here", "this", "that"})));
                // ("May your skies be clear.": a wish, no month.)
                const bool wish = t.lower == "may" && k + 1 < e &&
                                  listed(tokens[k + 1].lower, {"your", "you", "all", "the", "we", "i", "it", "god", "this"});
                // ("My granddad used to grind his own mirrors.", "My telescope arrived in the post.": before any
                // figure, a thing of the asker's, or of whom they speak of, is none the question is about.)
                const bool owned = !figure && (asker || courteous) && [&] {
                    for (std::size_t j = k; j > s && j + 3 > k; --j) {
                        const std::string_view w = tokens[j - 1].lower;
                        if (listed(w, {"my", "our", "his", "her", "own"})) return true;
                        if (tokens[j - 1].kind != token_word || !english_word(w) || thing_word(normalize_word(w))) return false;
                    }
                    return false;
                }();
                // (After a question that asks with no word of asking, "it" that opens a sentence may still be
                // the figure: "It is just an assumption.")
                telling = !help && !idiom && !relative && !wish && !owned && telling_word(index, t, opens, figure, it_figure || (bare && figure && opens), of_value,
                                                asker || (courteous && !of_value), courtesy);
                // ("Figures from my notebook, long out of date.": outdated, in three words.)
                telling = telling || (k + 2 < e && out_of_date_at(tokens, k));
            }
        }
        figure = figure || numbers;
        bool asks = false;
        for (std::size_t k = s; k < e && !asks; ++k)
            asks = (tokens[k].kind == token_symbol && tokens[k].text == "?") ||
                   (tokens[k].kind == token_word && is_asking_word(tokens[k].lower));
        it_figure = !bare && (numbers || (it_figure && !asks));
        if (of_question) telling = false;
        aside[i] = !stays && !telling;
        // (A sentence that may answer a figure asked back, "5 mas for the parallax? Laughable.", stays
        // for read_asked_back to read; not a courtesy, "Thanks!", which answers nothing.)
        if (aside[i] && i > 0 && i + 1 < sentences.size() && !courtesy_at(tokens, s, e) && !answers_nothing(tokens, s, e)) {
            // (After a statement said with one question mark, not after the question itself; and a short
            // answer, not a remark of the asker's, "end of voice note sorry its messy".)
            const auto [ps, pe] = sentences[i - 1];
            bool figure_before = false, asking_before = false;
            for (std::size_t k = ps; k < pe; ++k) {
                figure_before = figure_before || tokens[k].kind == token_number || tokens[k].kind == token_list;
                asking_before = asking_before || (tokens[k].kind == token_word && is_asking_word(tokens[k].lower));
            }
            const bool one_mark = pe - ps >= 2 && tokens[pe - 1].kind == token_symbol && tokens[pe - 1].text == "?" &&
                                  tokens[pe - 2].kind != token_symbol;
            if (figure_before && one_mark && !asking_before && !remark && count <= 6) aside[i] = false;
        }
    }
    // (The question itself stays, whatever it is made of.)
    if (std::ranges::all_of(aside, [](bool a) { return a; })) return;
    // (Where none is set aside, the tokens stay as they are.)
    if (std::ranges::none_of(aside, [](bool a) { return a; })) {
        tokens.front().spaced = 1;
        return;
    }
    std::vector<QuestionToken> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < sentences.size(); ++i)
        if (!aside[i])
            for (std::size_t k = sentences[i].first; k < sentences[i].second; ++k) kept.push_back(std::move(tokens[k]));
    if (!kept.empty()) kept.front().spaced = 1;
    tokens = std::move(kept);
}

}  // namespace vel

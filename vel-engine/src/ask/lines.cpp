// How a line break with no mark before it parts a question. People write a title, a lead-in or a
// greeting on a line of their own and leave its full stop off ("From the encyclopedia, a free
// resource\nA star has ..."): such a line is a sentence of its own, whose words say nothing of the
// figures on the next line. A line that is wrapped text goes on in the next one ("What is the
// distance to a star\nwith a parallax of 5 mas?", "How far away is the bright star\nVega if its
// parallax is 130 mas?").
#include "ask/ask.hpp"
#include "json/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>

namespace vel {
namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of a text, letters and apostrophes, in order, as written.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        if (!ascii_letter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && (ascii_letter(text[i]) || text[i] == '\'')) ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A word a sentence cannot end in: it joins what comes before it to what follows ("of", "the", "with",
// "and", a preposition).
bool joining_word(std::string_view lower) {
    return listed(lower, {"and", "or", "nor", "but", "of", "the", "a", "an", "with", "to", "for", "in", "on", "at", "by", "from",
                          "into", "onto", "than", "as", "about", "around", "between", "under", "over", "near", "toward",
                          "towards", "via", "per", "through", "across", "within", "without", "whose", "which", "that", "its",
                          "their", "his", "her", "my", "our", "your", "is", "are", "was", "were", "be", "has", "have", "if",
                          "when", "where", "while", "because", "since", "after", "before", "during", "using", "given",
                          "assuming", "like", "plus", "minus", "times"});
}

// A word that says what a thing does or is ("has", "orbits", "lies"): where one follows a name before
// anything else, the name opens a sentence of its own.
bool verb_like(std::string_view lower) {
    if (listed(lower, {"is", "are", "was", "were", "be", "has", "have", "had", "does", "do", "did", "can", "could", "will", "would",
                       "shall", "should", "may", "might", "must", "'s"}))
        return true;
    // ("orbits", "lies", "shines", "moved", "reached": a verb of the third person or of the past.)
    return lower.size() > 3 && (lower.ends_with("s") || lower.ends_with("ed")) && !lower.ends_with("ss") && !lower.ends_with("us");
}

// Where a word ends a name's phrase before its verb: a clause word, "if", "whose", a mark.
bool name_phrase_end(std::string_view lower) {
    return is_clause_word(lower) || listed(lower, {"whose", "which", "who", "if", "when", "where", "and", "or", "but"});
}

}  // namespace

std::uint8_t line_break_kind(std::string_view line, std::string_view next) {
    // (Trailing blanks of the line and leading ones of the next are not written.)
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    while (!next.empty() && blank(next.front())) next.remove_prefix(1);
    if (line.empty() || next.empty()) return line_break_mark;
    // A line that ends in a word that joins it to the next ends no sentence: it keeps the break it has
    // always had ("... a total density of\n1e20 m^-3?").
    {
        std::size_t start = line.size();
        while (start > 0 && (ascii_letter(line[start - 1]) || line[start - 1] == '\'')) --start;
        // (A word of its own: not the end of "How-to".)
        if (start < line.size() && (start == 0 || blank(line[start - 1])) && joining_word(lower_ascii(line.substr(start))))
            return line_break_mark;
    }
    // A line with a figure keeps the break it has always had: a list, a table or a statement.
    for (char c : line)
        if (c >= '0' && c <= '9') return line_break_mark;
    // So does a line that says what the figures under it are ("Rough guesses", "Upper limits", "Old
    // figures from my notebook"): it heads them.
    for (std::string_view w : words_of(line)) {
        QuestionToken x;
        x.kind = token_word;
        x.text = std::string(w);
        x.lower = lower_ascii(w);
        const std::string bare = without_apostrophes(x.lower);
        const std::string n = normalize_word(bare);
        if (no_value_word(bare) || no_value_word(n) || no_value_role_word(x) || word_role(x).has_value() || rejects_value(x) ||
            figures_noun(bare) || listed(n, {"guess", "estimate", "approximation", "figure", "number", "value", "reading"}) ||
            listed(bare, {"guesses", "guessed", "estimates", "estimated", "rough", "approximate", "approximately", "approx"}))
            return line_break_mark;
    }
    // A line that ends in a pictograph (an emoticon is one by now) ends its sentence: "Long day xD".
    {
        std::size_t at = line.size();
        // (Past a variation selector, to the picture it selects.)
        for (int n = 0; n < 2 && at > 0; ++n) {
            std::size_t from = at - 1;
            while (from > 0 && (static_cast<unsigned char>(line[from]) & 0xC0) == 0x80) --from;
            std::size_t k = from;
            const char32_t c = next_char(line, k);
            if (c == 0xFE0F || c == 0xFE0E) {
                at = from;
                continue;
            }
            if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC)) return line_break_sentence;
            break;
        }
    }
    // The next line begins a new sentence: a bullet, an address, a pictograph, a field's label, a capital.
    const char first = next.front();
    if (listed(std::string_view(&first, 1), {"-", "*", "@", ">", "#"})) return line_break_sentence;
    if (static_cast<unsigned char>(first) >= 0x80) {
        std::size_t at = 0;
        const char32_t c = next_char(next, at);
        if (c == U'\u2022' || c == U'\u2013' || c == U'\u2014' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC))
            return line_break_sentence;
        return line_break_mark;
    }
    const std::vector<std::string_view> words = words_of(next.substr(0, std::min<std::size_t>(next.size(), 200)));
    if (words.empty() || words.front().data() != next.data()) return line_break_mark;
    // ("site: the hill behind the farm": a label and its colon.)
    {
        const std::size_t after = words.front().size();
        if (after < next.size() && next[after] == ':') return line_break_sentence;
    }
    if (!(first >= 'A' && first <= 'Z')) return line_break_mark;
    // A capital that begins a name the next line goes on with, before any verb of its own ("the bright
    // star\nVega if its parallax is 130 mas?"), starts no sentence: a name is a word no dictionary has
    // in lower case, or a letter and a number ("M31", "HD 209458").
    // (A name is a word with a capital and small letters after it, "Vega", "Betelgeuse"; not a symbol or
    // initials, "M_bol", "JD", "GMST".)
    const std::string_view first_word = words.front();
    const std::string head = lower_ascii(first_word);
    const bool shaped = first_word.size() >= 3 &&
                        std::all_of(first_word.begin() + 1, first_word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const bool name = shaped && !is_stop_word(head) && !is_asking_word(head) && !english_word(head);
    // (And only after a line that asks and has not ended: "How far away is the bright star"; a title or a
    // field before "Rayleigh resolution of ..." is a line of its own.)
    bool asking = false;
    for (std::string_view w : words_of(line)) asking = asking || is_asking_word(lower_ascii(w));
    if (!name || !asking || line.find(':') != std::string_view::npos) return line_break_sentence;
    // (Up to where the name's phrase ends, no figure, symbol or verb of its own: "Gaia parallax 0.772
    // mas", "Vega has a parallax of 130 mas" open sentences; "Sirius B: m = 8.4" is a label.)
    for (std::size_t j = first_word.size(); j < next.size(); ++j) {
        const char c = next[j];
        if ((c >= '0' && c <= '9') || listed(std::string_view(&next[j], 1), {"=", "_", "^", "/", ":"})) return line_break_sentence;
        if (listed(std::string_view(&next[j], 1), {",", ";", ".", "?", "!", "("})) return line_break_joins;
        if (!ascii_letter(c) || ascii_letter(next[j - 1])) continue;
        std::size_t e = j;
        while (e < next.size() && (ascii_letter(next[e]) || next[e] == '\'')) ++e;
        const std::string w = lower_ascii(next.substr(j, e - j));
        if (verb_like(w)) return line_break_sentence;
        if (name_phrase_end(w)) return line_break_joins;
        j = e - 1;
    }
    return line_break_mark;
}

}  // namespace vel

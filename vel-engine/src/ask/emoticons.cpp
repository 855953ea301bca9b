// Emoticons typed in letters and marks (":)", "xD", ":'(", "<3"): each is read as the pictograph it
// draws, so that the rules for pictographs decide what it says ("Long day at school xD" says nothing
// of the figures on the next line, "10^100 kg xD" takes that figure back, "Thanks <3" is no bound).
// Only a whole one is, between blanks or at a line's end, and never where "=" or a unit follows it:
// "Given:D = 5 m", "period:P = 3 d" and "a parallax <3 mas" keep their marks.
#include "ask/ask.hpp"

namespace vel {
namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool line_break(char c) { return c == '\n' || c == '\r'; }
bool closing_mark(char c) { return c == '.' || c == ',' || c == '!' || c == '?'; }

// The pictograph an emoticon draws, in UTF-8; empty for any other text.
std::string_view drawn_pictograph(std::string_view e) {
    static constexpr std::pair<std::string_view, std::string_view> faces[] = {
        {":)", "\U0001F642"},  {":-)", "\U0001F642"}, {":(", "\U0001F641"},  {":-(", "\U0001F641"}, {":D", "\U0001F603"},
        {":-D", "\U0001F603"}, {";)", "\U0001F609"},  {";-)", "\U0001F609"}, {":P", "\U0001F61B"},  {":-P", "\U0001F61B"},
        {":p", "\U0001F61B"},  {"xD", "\U0001F606"},  {"XD", "\U0001F606"},  {"^^", "\U0001F60A"},  {"^_^", "\U0001F60A"},
        {"<3", "\u2764"},      {"o_O", "\U0001F633"}, {"O_o", "\U0001F633"}, {":'(", "\U0001F622"}};
    for (const auto& [face, picture] : faces)
        if (face == e) return picture;
    return {};
}

// A piece of text between blanks, without the marks that close it ("thanks!" is "thanks").
struct Piece {
    std::size_t start = 0, core_end = 0, end = 0;
};

}  // namespace

std::string read_emoticons(std::string_view text, const QuestionIndex& index) {
    // (Most questions have none: the characters every emoticon holds are looked for first.)
    if (text.find_first_of(":;^<_D") == std::string_view::npos) return std::string(text);
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i >= text.size()) break;
        Piece p;
        p.start = i;
        while (i < text.size() && !blank(text[i])) ++i;
        p.end = p.core_end = i;
        while (p.core_end > p.start + 1 && closing_mark(text[p.core_end - 1])) --p.core_end;
        pieces.push_back(p);
    }
    const auto core = [&](const Piece& p) { return text.substr(p.start, p.core_end - p.start); };
    // Whether a line break stands between two pieces.
    const auto broken = [&](const Piece& a, const Piece& b) {
        for (std::size_t k = a.end; k < b.start; ++k)
            if (line_break(text[k])) return true;
        return false;
    };
    std::string out;
    std::size_t copied = 0;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Piece& p = pieces[n];
        const std::string_view face = core(p);
        const std::string_view picture = drawn_pictograph(face);
        if (picture.empty()) continue;
        // What follows on its line: no "=" nor a unit ("<3 mas"), nor a number ("<3 5").
        const Piece* next = n + 1 < pieces.size() && !broken(p, pieces[n + 1]) && p.core_end == p.end ? &pieces[n + 1] : nullptr;
        if (next) {
            const std::string_view after = core(*next);
            if (after.starts_with("=")) continue;
            const bool number = !after.empty() && ((after[0] >= '0' && after[0] <= '9') || after[0] == '.');
            const bool unit = parse_unit(after).has_value();
            if (face == "<3" ? number || unit : unit && !english_word(after)) continue;
        }
        // A heart, not a bound, where no quantity is said before it ("Thanks <3", "my fav star Deneb <3",
        // "... for exactly 3 mas? <3"); "the parallax <3" and "p <3" bound it.
        if (face == "<3" && n > 0 && !broken(pieces[n - 1], p) && pieces[n - 1].core_end == pieces[n - 1].end) {
            const std::string before = lower_ascii(core(pieces[n - 1]));
            const std::string word = normalize_word(before);
            // (After a word of courtesy or a greeting, whatever the model names by it: "so much <3".)
            const bool courtesy = listed(before, {"thanks", "thank", "thx", "ty", "tysm", "you", "u", "much", "lot", "love", "cheers",
                                                  "all", "everyone", "guys", "hi", "hello", "hey", "bye", "lol", "haha", "xx", "xoxo",
                                                  "again", "advance", "help", "please", "pls", "plz", "so", "very", "friends", "night"});
            const bool quantity = !courtesy && (index.input_symbols.contains(before) ||
                                  (index.naming_words.contains(word) && thing_class(word).empty() && !thing_word(word)) ||
                                  listed(before, {"is", "are", "was", "were", "be", "of", "at", "than", "with", "to", "about",
                                                  "around", "below", "under", "by", "from", "and", "or", "=", "~", "its", "it's"}));
            if (quantity) continue;
        }
        if (out.empty()) out.reserve(text.size() + 16);
        out.append(text.substr(copied, p.start - copied));
        out.append(picture);
        copied = p.core_end;
    }
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace vel

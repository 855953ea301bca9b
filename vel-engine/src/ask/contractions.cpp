// Contractions typed with another mark than the apostrophe: "isn´t", "isn`t", "itʼs", or a
// semicolon a phone's keyboard put in its place ("isn;t", "don;t"). The reader reads them as the
// contraction, so that the "not" they hold is read. (Only here, for the words of a question: in
// the shared table of typographic marks a prime stays the arcminute sign and a symbol's prime.)
#include "ask/ask.hpp"
#include "json/utf8.hpp"

#include <cctype>

namespace vel {
namespace {

bool ascii_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The marks read as an apostrophe between the two parts of a contraction.
bool apostrophe_like(char32_t c) {
    return c == U'\u2019' || c == U'\u2018' || c == U'\u00B4' || c == U'`' || c == U'\u02BC' || c == U'\uFF07';
}

// The end (a byte offset) of the second part of a contraction written from `at`: "t", "s", "re",
// "ve", "ll", "d" or "m", with no letter after it; npos where none is written there.
std::size_t second_part_end(std::string_view text, std::size_t at, bool after_n) {
    for (std::string_view part : {"t", "s", "re", "ve", "ll", "d", "m"}) {
        if (part == "t" && !after_n) continue;
        if (text.size() - at < part.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < part.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[at + k])) == part[k];
        if (!same) continue;
        const std::size_t end = at + part.size();
        if (end < text.size() && (ascii_letter(text[end]) || static_cast<unsigned char>(text[end]) >= 0x80)) continue;
        return end;
    }
    return std::string_view::npos;
}

// The word that ends at byte `end` (ASCII letters), lower-cased.
std::string word_before(std::string_view text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && ascii_letter(text[start - 1])) --start;
    std::string w(text.substr(start, end - start));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

}  // namespace

std::string read_contractions(std::string_view text) {
    std::string out;
    bool changed = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t c = next_char(text, i);
        const bool mark = apostrophe_like(c);
        if ((mark || c == U';') && at > 0 && ascii_letter(text[at - 1]) && i < text.size() && ascii_letter(text[i])) {
            const bool after_n = text[at - 1] == 'n' || text[at - 1] == 'N';
            bool contraction = false;
            if (mark) {
                contraction = second_part_end(text, i, after_n) != std::string_view::npos;
            } else {
                // ("isn;t", "it;s": a semicolon only after the first parts a contraction has.)
                const std::string first = word_before(text, at);
                const bool negated = listed(first, {"isn", "aren", "wasn", "weren", "don", "doesn", "didn", "can", "couldn",
                                                    "won", "wouldn", "shouldn", "haven", "hasn", "hadn"});
                const bool pronoun = listed(first, {"it", "that", "there", "i", "you", "we", "they", "he", "she"});
                if (negated || pronoun) {
                    const std::size_t end = second_part_end(text, i, negated);
                    contraction = end != std::string_view::npos && (negated ? end == i + 1 && (text[i] | 0x20) == 't'
                                                                            : !((text[i] | 0x20) == 't'));
                }
            }
            if (contraction) {
                if (!changed) {
                    out.reserve(text.size());
                    out.assign(text.substr(0, at));
                    changed = true;
                }
                out += '\'';
                continue;
            }
        }
        if (changed) out.append(text.substr(at, i - at));
    }
    return changed ? out : std::string(text);
}

}  // namespace vel

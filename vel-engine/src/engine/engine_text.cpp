#include "engine/engine_private.hpp"

#include "json/json.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <limits>

namespace vel::engine_detail {

std::string lower_text(std::string_view s) {
    bool ascii = true;
    for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // The whole text goes through ICU so that context-dependent mappings (a final
    // sigma, the dotted capital I) come out as the full lower-case mapping gives them.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string kind_words(std::string_view kind) {
    std::string out(kind);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

std::string with_article(std::string_view words) {
    // Spelling decides but for a few beginnings: a vowel letter that sounds as a
    // consonant ("unit", "usual", "European") and a silent h ("hour", "honest").
    static constexpr std::string_view consonant_sounds[] = {"uni", "use", "usu", "uti", "eu"};
    static constexpr std::string_view silent_h[] = {"hour", "honest", "honour", "honor", "heir"};
    std::string lower(words.substr(0, 8));
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    bool vowel = !lower.empty() && std::string_view("aeiou").find(lower[0]) != std::string_view::npos;
    for (std::string_view start : consonant_sounds)
        if (lower.starts_with(start)) vowel = false;
    for (std::string_view start : silent_h)
        if (lower.starts_with(start)) vowel = true;
    return (vowel ? "an " : "a ") + std::string(words);
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

}  // namespace vel::engine_detail

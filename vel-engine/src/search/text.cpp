// Lower-casing, character classes and UTF-8 walking for the search layer.
#include "search/search_private.hpp"

#include "json/utf8.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vel::search_detail {

std::string lower_case(std::string_view text) {
    bool ascii = true;
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass as ASCII.
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // The whole text at once, so a final sigma sees its neighbours. Malformed bytes come
    // out as U+FFFD, as everywhere else in this layer.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the machine's language settings; Turkish
    // rules, for one, lower "I" to a dotless letter. The byte length can change, so offsets into
    // the result don't carry over to the input.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Decomposes each letter into its base and marks, then leaves the marks out: "é" becomes "e" and
// U+0301, and "e" stays. If ICU reports a failure, the text comes back unchanged.
std::string without_marks(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return std::string(text);
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = nfd->normalize(u, status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString kept;
    bool dropped = false;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // A character takes one or two UTF-16 units, so the index moves by its length and never
        // lands inside a surrogate pair.
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK) {
            dropped = true;
            continue;
        }
        kept.append(c);
    }
    // With no mark dropped, the original bytes are returned rather than the decomposed form, so a
    // Hangul syllable, for one, is not left split into its parts.
    if (!dropped) return std::string(text);
    std::string out;
    kept.toUTF8String(out);
    return out;
}

float log_f32(float x) { return static_cast<float>(log_f64(static_cast<double>(x))); }

bool is_alphabetic(char32_t c) {
    // Setting bit 0x20 maps "A" to "Z" onto "a" to "z", so one range test covers both cases; "@"
    // and "[" land just outside it.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 9 && c <= 13);
    return is_white_space(c);
}

// Steps character by character, so the result is a character boundary: "ωλx" with limit 2 gives 4.
// A limit of 0 or an empty text gives 0.
std::size_t prefix_bytes(std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < limit && i < text.size(); ++n) next_char(text, i);
    return i;
}

}  // namespace vel::search_detail

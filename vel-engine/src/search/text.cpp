// Lower-casing, character classes and UTF-8 walking for the search layer.
#include "search/search_private.hpp"

#include "json/utf8.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vel::search_detail {

std::string lower_case(std::string_view text) {
    bool ascii = true;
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
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

float log_f32(float x) { return static_cast<float>(log_f64(static_cast<double>(x))); }

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_numeric(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::u32string decode_text(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = next_char(text, i);
        // Overlong-free but still ill-formed values (a surrogate, beyond U+10FFFF) would
        // not encode back to UTF-8; they read as U+FFFD like any malformed byte.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        out.push_back(c);
    }
    return out;
}

std::string encode_text(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::size_t prefix_bytes(std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < limit && i < text.size(); ++n) next_char(text, i);
    return i;
}

}  // namespace vel::search_detail

#include "json/utf8.hpp"

namespace vel {

namespace {

// The range a sequence's second byte must lie in, by its lead byte (Table 3-7 of the
// Unicode Standard: it excludes overlong forms, surrogates and values above U+10FFFF);
// every later byte lies in 80..BF.
struct Lead {
    std::size_t extra;  // continuation bytes; 0 for a byte that cannot start a sequence
    unsigned char low, high;
    char32_t bits;
};

Lead lead_of(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF, b & 0x1Fu};
    if (b == 0xE0) return {2, 0xA0, 0xBF, b & 0x0Fu};
    if (b == 0xED) return {2, 0x80, 0x9F, b & 0x0Fu};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF, b & 0x0Fu};
    if (b == 0xF0) return {3, 0x90, 0xBF, b & 0x07u};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF, b & 0x07u};
    if (b == 0xF4) return {3, 0x80, 0x8F, b & 0x07u};
    return {0, 0, 0, 0};
}

// The sequence at `i`: its value and length, or no value with the length of the maximal
// ill-formed subpart (at least one byte).
struct Decoded {
    std::optional<char32_t> value;
    std::size_t length;
};

Decoded decode_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    const Lead lead = lead_of(b0);
    if (lead.extra == 0) return {std::nullopt, 1};
    char32_t c = lead.bits;
    for (std::size_t k = 1; k <= lead.extra; ++k) {
        if (i + k >= s.size()) return {std::nullopt, k};
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
        if (b < low || b > high) return {std::nullopt, k};
        c = (c << 6) | (b & 0x3Fu);
    }
    return {c, lead.extra + 1};
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i) {
    const Decoded d = decode_at(s, i);
    if (d.value) i += d.length;
    return d.value;
}

char32_t next_char(std::string_view s, std::size_t& i) {
    // (Most text is ASCII, a byte a character.)
    if (const auto b = static_cast<unsigned char>(s[i]); b < 0x80) {
        ++i;
        return b;
    }
    const Decoded d = decode_at(s, i);
    i += d.length;
    return d.value.value_or(U'\uFFFD');
}

std::size_t count_chars(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode_at(s, i).length;
    return n;
}

std::size_t byte_offset_of_char(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) i += decode_at(s, i).length;
    return i;
}

std::u32string decode_text(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(next_char(s, i));
    return out;
}

std::string encode_text(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

}  // namespace vel

// Reading a format spec, [[fill]align][sign][z][#][0][width][grouping][.precision][type],
// and the padding step that every formatter ends with.
#include "lib/format_private.hpp"

#include "json/utf8.hpp"

namespace vel {
namespace {

bool is_align(char32_t c) { return c == U'<' || c == U'=' || c == U'>' || c == U'^'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character that starts at byte `at` and its length in bytes. A malformed part reads
// as U+FFFD, as everywhere in the engine, so a spec is always read to its end.
struct Char {
    char32_t code;
    std::size_t bytes;
};

Char char_at(std::string_view s, std::size_t at) {
    std::size_t i = at;
    const char32_t c = next_char(s, i);
    return {c, i - at};
}

// Reads the run of ASCII digits at `i` as an unsigned 64-bit number; false when it does
// not fit.
bool read_digits(std::string_view s, std::size_t& i, std::uint64_t& value) {
    value = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        const std::uint64_t d = static_cast<std::uint64_t>(s[i] - '0');
        if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, d, &value)) {
            while (i < s.size() && is_digit(s[i])) ++i;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string utf8_of(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::expected<FormatSpec, SpecRejection> read_format_spec(std::string_view s) {
    FormatSpec spec;
    std::size_t i = 0;

    if (!s.empty()) {
        const Char first = char_at(s, 0);
        if (first.bytes < s.size() && is_align(char_at(s, first.bytes).code)) {
            spec.fill = first.code;
            spec.align = static_cast<char>(s[first.bytes]);
            i = first.bytes + 1;
        } else if (is_align(first.code)) {
            spec.align = s[0];
            i = 1;
        }
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) spec.sign = s[i++];
    if (i < s.size() && s[i] == 'z') ++i;  // negative-zero coercion: accepted, without effect
    if (i < s.size() && s[i] == '#') {
        spec.alternate = true;
        ++i;
    }
    if (i < s.size() && s[i] == '0') {
        spec.zero = true;
        ++i;
    }
    if (i < s.size() && is_digit(s[i])) {
        if (!read_digits(s, i, spec.width) || spec.width > max_format_width)
            return std::unexpected(SpecRejection::WidthBeyondLimit);
    }
    if (i < s.size() && (s[i] == ',' || s[i] == '_')) spec.grouping = s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (i >= s.size() || !is_digit(s[i])) return std::unexpected(SpecRejection::Grammar);
        std::uint64_t precision;
        if (!read_digits(s, i, precision)) return std::unexpected(SpecRejection::PrecisionBeyondLimit);
        spec.precision = precision;
    }
    if (i < s.size()) {
        if (char_at(s, i).bytes != s.size() - i) return std::unexpected(SpecRejection::Grammar);
        spec.type = std::string(s.substr(i));
    }
    if (spec.zero && !spec.align) {
        spec.fill = U'0';
        spec.align = '=';
    }
    return spec;
}

std::optional<FormatSpec> parse_format_spec(std::string_view spec) {
    auto r = read_format_spec(spec);
    if (!r) return std::nullopt;
    return *std::move(r);
}

std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align) {
    std::string out;
    const std::size_t count = count_chars(sign) + count_chars(prefix) + count_chars(body);
    // The reader holds the width to max_format_width, but a FormatSpec can be built by
    // hand; the clamp keeps the fill below a few megabytes whatever it says.
    const std::uint64_t width = std::min(spec.width, max_format_width);
    if (count >= width) {
        out.reserve(sign.size() + prefix.size() + body.size());
        out.append(sign).append(prefix).append(body);
        return out;
    }
    const std::size_t pad = static_cast<std::size_t>(width) - count;
    const std::string fill = utf8_of(spec.fill);
    auto fills = [&](std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) out += fill;
    };
    out.reserve(sign.size() + prefix.size() + body.size() + pad * fill.size());
    switch (spec.align.value_or(default_align)) {
    case '<':
        out.append(sign).append(prefix).append(body);
        fills(pad);
        break;
    case '=':
        out.append(sign).append(prefix);
        fills(pad);
        out.append(body);
        break;
    case '^':
        fills(pad / 2);
        out.append(sign).append(prefix).append(body);
        fills(pad - pad / 2);
        break;
    default:
        fills(pad);
        out.append(sign).append(prefix).append(body);
        break;
    }
    return out;
}

}  // namespace vel

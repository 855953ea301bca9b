// The methods of str.
//
// Every position and length a method reads or reports is counted in characters: a
// search runs on the UTF-8 bytes (UTF-8 never matches inside a character) and only the
// position it reports is converted, by counting the lead bytes before it. Case mapping
// and white space come from ICU.
//
// Where these methods part from Python's on purpose:
//   split(), strip()        white space is Unicode White_Space, so U+001C..U+001F are not
//                           white space (Python counts them)
//   split(None), strip(None) refused, "a str is required" (Python: the no-argument form)
//   split('')               cuts at every character boundary, both ends included
//                           (Python: ValueError "empty separator")
//   title()                 words are separated by U+0020 alone; the first character of a
//                           word takes its upper-case mapping, not its title-case one, so
//                           'hello-world' -> 'Hello-world' and 'ßa' -> 'SSa'
//   ljust/rjust fill        the first character of any text, a space for ''; Python
//                           wants exactly one character
//   find/index/count, split no end argument and no limit of pieces: the extra arguments
//                           are ignored, as any argument beyond those a method reads
//   padding widths          beyond 16 Mi characters the call fails with Overflow
#include "runtime/method_handlers.hpp"

#include "num/text.hpp"

#include "num/num.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>

namespace vel {

namespace {

// A padded result is built in memory, so its width is bounded first: 16 Mi characters,
// the same bound as repetition, and far beyond any text a computation here builds.
constexpr std::int64_t max_padded_chars = std::int64_t{1} << 24;


// ICU indexes text with 32 bits; no text of this program comes near 2 GiB, but one that
// did is refused rather than cut short. Callers of unicode_of have checked the size.
icu::UnicodeString unicode_of(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

bool too_long_for_icu(std::string_view s) { return s.size() > static_cast<std::size_t>(INT32_MAX); }

std::expected<icu::UnicodeString, PyError> to_unicode(std::string_view s) {
    if (too_long_for_icu(s)) return fail(ErrorKind::Overflow);
    return unicode_of(s);
}

std::string to_utf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// Root-locale full case mappings: one character may become several (ß -> SS), and the
// lower-case mapping applies the final-sigma rule in the context of the whole text.
std::expected<std::string, PyError> map_upper(std::string_view s) {
    auto u = to_unicode(s);
    if (!u) return std::unexpected(u.error());
    return to_utf8(u->toUpper(icu::Locale::getRoot()));
}

std::expected<std::string, PyError> map_lower(std::string_view s) {
    auto u = to_unicode(s);
    if (!u) return std::unexpected(u.error());
    return to_utf8(u->toLower(icu::Locale::getRoot()));
}

// One word of title(): the first character upper-cased, the rest lower-cased. The rest is
// lowered together with the first character, so that a sigma right after it sees its
// real neighbour; the first character's own lowering never depends on context (nothing
// precedes it), so it is the prefix to drop.
std::string title_word(std::string_view word) {
    std::size_t first_end = 0;
    next_char(word, first_end);
    const icu::Locale& root = icu::Locale::getRoot();
    icu::UnicodeString first = unicode_of(word.substr(0, first_end));
    icu::UnicodeString whole = unicode_of(word);
    icu::UnicodeString first_lower(first);
    first_lower.toLower(root);
    whole.toLower(root);
    icu::UnicodeString rest;
    if (whole.startsWith(first_lower)) {
        rest = whole.tempSubString(first_lower.length());
    } else {
        rest = unicode_of(word.substr(first_end));
        rest.toLower(root);
    }
    return to_utf8(first.toUpper(root)) + to_utf8(rest);
}

// The start and the found byte offset of a search, as a character position of the text.
std::int64_t char_position(std::string_view text, const SearchStart& start, std::size_t found) {
    return static_cast<std::int64_t>(start.chars + count_chars(text.substr(start.bytes, found - start.bytes)));
}

// The character position of the first occurrence of argument 0 at or after the start;
// none when there is none.
std::expected<std::optional<std::int64_t>, PyError> search(const PyValue& s, MethodArgs args) {
    auto sub = str_arg(args, 0);  // checked before the start
    if (!sub) return std::unexpected(sub.error());
    const std::string_view text = s.as_str();
    auto start = apply_start(text, args);
    if (!start) return std::unexpected(start.error());
    if (!*start) return std::optional<std::int64_t>();
    const std::size_t found = text.find(*sub, (*start)->bytes);
    if (found == std::string_view::npos) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(char_position(text, **start, found));
}

// The fill width of zfill, ljust and rjust: none when the text stays as it is.
std::expected<std::optional<std::size_t>, PyError> pad_count(const PyValue& width_arg, std::string_view text) {
    auto width = to_i64(width_arg);
    if (!width) return std::unexpected(width.error());
    const auto n = static_cast<std::int64_t>(count_chars(text));
    if (*width <= n) return std::optional<std::size_t>();
    if (*width > max_padded_chars) return fail(ErrorKind::Overflow);
    return std::optional<std::size_t>(static_cast<std::size_t>(*width - n));
}

std::string repeated(std::string_view unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

std::expected<std::pair<std::size_t, std::string_view>, PyError> justify_args(const PyValue& s, MethodArgs args) {
    if (args.empty()) return fail(ErrorKind::Type, "width");
    std::string_view fill = " ";
    if (args.size() >= 2) {
        auto given = str_arg(args, 1);
        if (!given) return std::unexpected(given.error());
        if (!given->empty()) {
            std::size_t end = 0;
            next_char(*given, end);
            fill = given->substr(0, end);
        }
    }
    auto count = pad_count(args[0], s.as_str());
    if (!count) return std::unexpected(count.error());
    return std::pair{count->value_or(0), fill};
}

}  // namespace

PyResult str_upper(const PyValue& s, MethodArgs) {
    auto out = map_upper(s.as_str());
    if (!out) return std::unexpected(out.error());
    return new_str(std::move(*out));
}

PyResult str_lower(const PyValue& s, MethodArgs) {
    auto out = map_lower(s.as_str());
    if (!out) return std::unexpected(out.error());
    return new_str(std::move(*out));
}

PyResult str_title(const PyValue& s, MethodArgs) {
    const std::string_view text = s.as_str();
    if (too_long_for_icu(text)) return fail(ErrorKind::Overflow);
    std::string out;
    out.reserve(text.size());
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find(' ', begin);
        const std::string_view word =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (!word.empty()) out += title_word(word);
        if (end == std::string_view::npos) break;
        out += ' ';
        begin = end + 1;
    }
    return new_str(std::move(out));
}

PyResult str_strip(const PyValue& s, MethodArgs args) {
    const std::string_view text = s.as_str();
    if (args.empty()) return new_str(std::string(trim_white_space(text)));
    auto chars = str_arg(args, 0);
    if (!chars) return std::unexpected(chars.error());
    std::vector<char32_t> set;
    for (std::size_t i = 0; i < chars->size();) set.push_back(next_char(*chars, i));
    std::sort(set.begin(), set.end());
    auto stripped = [&](char32_t c) { return std::binary_search(set.begin(), set.end(), c); };
    return new_str(std::string(trim_chars(text, stripped)));
}

PyResult str_split(const PyValue& s, MethodArgs args) {
    const std::string_view text = s.as_str();
    std::vector<PyValue> pieces;
    if (args.empty()) {
        // Runs of white space separate the pieces; none is ever empty.
        std::size_t i = 0;
        std::optional<std::size_t> piece_start;
        while (i < text.size()) {
            const std::size_t at = i;
            const bool white = is_white_space(next_char(text, i));
            if (white && piece_start) {
                pieces.push_back(new_str(std::string(text.substr(*piece_start, at - *piece_start))));
                piece_start.reset();
            } else if (!white && !piece_start) {
                piece_start = at;
            }
        }
        if (piece_start) pieces.push_back(new_str(std::string(text.substr(*piece_start))));
        return new_list(std::move(pieces));
    }
    auto sep = str_arg(args, 0);
    if (!sep) return std::unexpected(sep.error());
    if (sep->empty()) {
        // An empty separator matches at every character boundary, both ends included.
        pieces.push_back(new_str({}));
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t at = i;
            next_char(text, i);
            pieces.push_back(new_str(std::string(text.substr(at, i - at))));
        }
        pieces.push_back(new_str({}));
        return new_list(std::move(pieces));
    }
    std::size_t begin = 0;
    for (std::size_t found; (found = text.find(*sep, begin)) != std::string_view::npos; begin = found + sep->size())
        pieces.push_back(new_str(std::string(text.substr(begin, found - begin))));
    pieces.push_back(new_str(std::string(text.substr(begin))));
    return new_list(std::move(pieces));
}

PyResult str_find(const PyValue& s, MethodArgs args) {
    auto at = search(s, args);
    if (!at) return std::unexpected(at.error());
    return PyValue::from_int(at->value_or(-1));
}

PyResult str_index(const PyValue& s, MethodArgs args) {
    auto at = search(s, args);
    if (!at) return std::unexpected(at.error());
    if (!*at) return fail(ErrorKind::Value, "substring not found");
    return PyValue::from_int(**at);
}

PyResult str_count(const PyValue& s, MethodArgs args) {
    auto sub = str_arg(args, 0);
    if (!sub) return std::unexpected(sub.error());
    const std::string_view text = s.as_str();
    auto start = apply_start(text, args);
    if (!start) return std::unexpected(start.error());
    if (!*start) return PyValue::from_int(0);
    const std::string_view tail = text.substr((*start)->bytes);
    // The empty text occurs at every boundary of the tail: one more than its characters.
    if (sub->empty()) return PyValue::from_int(static_cast<std::int64_t>(count_chars(tail)) + 1);
    std::int64_t n = 0;
    for (std::size_t at = tail.find(*sub); at != std::string_view::npos; at = tail.find(*sub, at + sub->size())) ++n;
    return PyValue::from_int(n);
}

PyResult str_zfill(const PyValue& s, MethodArgs args) {
    if (args.empty()) return fail(ErrorKind::Type, "zfill");
    const std::string& text = s.as_str();
    auto count = pad_count(args[0], text);
    if (!count) return std::unexpected(count.error());
    if (!*count) return s;
    // The zeros go after a leading sign, so '-42' becomes '-0042'.
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::string out;
    out.reserve(text.size() + **count);
    out.append(text, 0, sign);
    out.append(**count, '0');
    out.append(text, sign);
    return new_str(std::move(out));
}

PyResult str_ljust(const PyValue& s, MethodArgs args) {
    auto pad = justify_args(s, args);
    if (!pad) return std::unexpected(pad.error());
    if (pad->first == 0) return s;
    return new_str(s.as_str() + repeated(pad->second, pad->first));
}

PyResult str_rjust(const PyValue& s, MethodArgs args) {
    auto pad = justify_args(s, args);
    if (!pad) return std::unexpected(pad.error());
    if (pad->first == 0) return s;
    return new_str(repeated(pad->second, pad->first) + s.as_str());
}

PyResult str_join(const PyValue& s, MethodArgs args) {
    if (args.empty()) return fail(ErrorKind::Type, "join");
    auto items = iter_items(args[0]);
    if (!items) return std::unexpected(items.error());
    // Every item is checked before anything is built.
    std::size_t size = 0;
    for (const PyValue& item : *items) {
        if (!item.is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
        size += item.as_str().size() + s.as_str().size();
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < items->size(); ++i) {
        if (i > 0) out += s.as_str();
        out += (*items)[i].as_str();
    }
    return new_str(std::move(out));
}

}  // namespace vel

// Compiling patterns: Python's notation translated for PCRE2, the four compiled forms of
// a pattern, and the per-thread cache that makes every later compile a hash look-up.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "lib/re.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace vel {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the repetition "{m}", "{m,}", "{m,n}" or "{,n}" that starts at p[at], or 0
// when the brace is not one (Python then reads it as a literal '{').
std::size_t repetition_length(std::string_view p, std::size_t at) {
    std::size_t i = at + 1;
    const std::size_t first_digits = i;
    while (i < p.size() && is_digit(p[i])) ++i;
    const bool has_min = i > first_digits;
    if (i < p.size() && p[i] == ',') {
        ++i;
        const std::size_t second_digits = i;
        while (i < p.size() && is_digit(p[i])) ++i;
        if (!has_min && i == second_digits) return 0;  // "{,}" or "{,x"
    } else if (!has_min) {
        return 0;
    }
    if (i >= p.size() || p[i] != '}') return 0;
    return i + 1 - at;
}

// The end of the text, or the position before a newline that ends it: Python's '$'
// without the multi-line flag.
constexpr std::string_view end_of_text = "(?:\\z|(?=\\n\\z))";

struct CompileContextDeleter {
    void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};

std::expected<pcre2_code*, PyError> compile_form(const std::string& text, pcre2_compile_context* context) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // \C could split a character and leave spans that are not character boundaries;
    // Python has no such escape anyway.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C, &error, &offset, context);
    if (!code) return re_error(pcre2_message(error));
    return code;
}

// The names of the groups of a compiled form, in group order (PCRE2 keeps them by name).
std::vector<std::pair<std::string, std::size_t>> group_names(const pcre2_code* code) {
    std::uint32_t count = 0, entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    std::vector<std::pair<std::string, std::size_t>> names;
    names.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PCRE2_SPTR entry = table + static_cast<std::size_t>(i) * entry_size;
        const std::size_t group = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
        names.emplace_back(reinterpret_cast<const char*>(entry + 2), group);
    }
    std::ranges::sort(names, {}, &std::pair<std::string, std::size_t>::second);
    return names;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Patterns compiled on this thread, by their text. Never cleared: the callers compile a
// handful of fixed patterns on every use. Released with the thread.
thread_local std::unordered_map<std::string, PyValue, TextHash, std::equal_to<>> pattern_cache;

}  // namespace

std::string pcre2_message(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return "PCRE2 error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

CompiledPattern::~CompiledPattern() {
    pcre2_code_free(search_form);
    pcre2_code_free(match_form);
    pcre2_code_free(full_form);
    pcre2_code_free(tail_form);
}

std::unexpected<PyError> re_error(std::string_view message) {
    std::string text = "re.error: ";
    text += message;
    return fail(ErrorKind::Other, std::move(text));
}

std::expected<std::string, PyError> translate_pattern(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 16);
    bool in_class = false;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 == p.size()) return re_error("bad escape (end of pattern)");
            // The escaped character is never special: \[ \] \{ \} \$ stay literals.
            if (p[i + 1] == 'Z' && !in_class) {
                out += "\\z";
            } else {
                out += '\\';
                out += p[i + 1];
            }
            i += 2;
            continue;
        }
        if (in_class) {
            // PCRE2 would read "[:" as the start of a POSIX class; in Python it is text.
            if (c == '[') out += "\\[";
            else out += c;
            if (c == ']') in_class = false;
            ++i;
            continue;
        }
        switch (c) {
        case '$': out += end_of_text; ++i; break;
        case '[':
            out += '[';
            in_class = true;
            ++i;
            if (i < p.size() && p[i] == '^') out += p[i++];
            if (i < p.size() && p[i] == ']') {
                out += "\\]";
                ++i;
            }
            break;
        case '{':
            if (std::size_t n = repetition_length(p, i)) {
                out += '{';
                if (p[i + 1] == ',') out += '0';  // PCRE2 10.42 reads {,n} as text
                out.append(p.substr(i + 1, n - 1));
                i += n;
            } else {
                out += "\\{";
                ++i;
            }
            break;
        case '}': out += "\\}"; ++i; break;
        default: out += c; ++i; break;
        }
    }
    return out;
}

PyResult compile_pattern(std::string_view pattern) {
    if (auto hit = pattern_cache.find(pattern); hit != pattern_cache.end()) return hit->second;

    auto translated = translate_pattern(pattern);
    if (!translated) return std::unexpected(std::move(translated.error()));

    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    if (!context) return re_error("out of memory");
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);

    // Owned by the value from here on, so a failed form frees the ones before it.
    auto* compiled = new CompiledPattern;
    PyValue value = PyValue::adopt(Tag::Pattern, compiled);
    const std::string& t = *translated;
    pcre2_code** forms[] = {&compiled->search_form, &compiled->match_form, &compiled->full_form,
                            &compiled->tail_form};
    const std::string texts[] = {t, "\\A(?:" + t + ")", "\\A(?:" + t + ")\\z", "(?:" + t + ")\\z"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto code = compile_form(texts[i], context.get());
        if (!code) return std::unexpected(std::move(code.error()));
        *forms[i] = *code;
    }
    // The tail form is only ever run anchored at a position, which PCRE2's JIT does not
    // take, so only the other three are worth machine code. A form the JIT refuses runs
    // in the interpreter.
    for (pcre2_code* code : {compiled->search_form, compiled->match_form, compiled->full_form})
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);

    std::uint32_t captures = 0;
    pcre2_pattern_info(compiled->search_form, PCRE2_INFO_CAPTURECOUNT, &captures);  // group 0 not counted
    compiled->group_count = captures;
    compiled->names = group_names(compiled->search_form);
    compiled->pattern = std::string(pattern);

    pattern_cache.emplace(std::string(pattern), value);
    return value;
}

}  // namespace vel

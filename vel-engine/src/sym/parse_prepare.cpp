// parse_expr: typed math as people type it (2x^2 + 3xy, sin²(x), 4·π·r) becomes an exact
// expression or a message. A few text rewrites turn the notation people use into Python
// expression syntax; then the tokenizer, the parser, a size limit and the conversion.
#include "sym/typed_math.hpp"

#include "lib/re.hpp"
#include "num/num.hpp"

#include <unicode/utf8.h>

namespace vel {

namespace {

// Typed text passes through an ordered chain of rewrites, each working on the notation the earlier
// ones left behind, and only the final text is tokenized and parsed. The rewrites never report an
// error: where one finds nothing it can handle, the text goes on as it was and the later stages
// judge it. Tree weight is checked before conversion, and the converted expression is then walked
// for undefined values and oversized powers. Failures in parse_expr come back as messages, while a
// fixed pattern that does not compile throws.
constexpr std::size_t max_input_chars = 300;
constexpr std::uint64_t max_tree_weight = 159;
constexpr int max_function_powers = 4;

// The returned reference is obtained from holder, so the caller must keep holder alive for as long
// as it uses the pattern.
const CompiledPattern& fixed_pattern(std::string_view pattern, PyValue& holder) {
    auto compiled_value = compile_pattern(pattern);
    if (!compiled_value) throw AbnormalStop("a fixed pattern");
    holder = std::move(*compiled_value);
    return compiled(holder);
}

// The search resumes after each match in the old text, so inserted text is never scanned again. An
// empty `from` would match without advancing and loop forever.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(from, at)) != std::string::npos; at = next + from.size()) {
        out.append(text, at, next - at);
        out.append(to);
    }
    out.append(text, at);
    text = std::move(out);
}

// sin**2(x) is the square of sin(x): (sin(x))**2, at most four times per text.
std::string rewrite_function_powers(std::string text) {
    static const std::string pattern = [] {
        std::string names;
        for (const MathFunction& f : math_functions) {
            if (!names.empty()) names += '|';
            names += f.name;
        }
        return "\\b(" + names + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
    }();
    PyValue holder;
    const CompiledPattern& re = fixed_pattern(pattern, holder);
    // Each round rewrites only the first match, because the edit shifts all later positions.
    // Nested powers therefore take one round each: sin**2(cos**2(x)) first becomes
    // (sin(cos**2(x)))**2, and the next round handles cos.
    for (int round = 0; round < max_function_powers; ++round) {
        auto matches = collect_matches(re, text);
        if (!matches || matches->size() == 0) break;
        const auto whole = *matches->span(0, 0);
        const auto name = *matches->span(0, 1);
        const auto digits = *matches->span(0, 2);
        // The pattern ends with the opening parenthesis, so it is the last character of the match.
        const std::size_t open = whole.second - 1;
        std::int64_t count = 0;
        std::size_t close = std::string::npos;
        // Counting depth finds the parenthesis that closes the argument even when the argument has
        // its own, as in sin**2((x+1)*y).
        for (std::size_t k = open; k < text.size(); ++k) {
            if (text[k] == '(') ++count;
            if (text[k] == ')' && --count == 0) {
                close = k;
                break;
            }
        }
        // An argument that is never closed is left as typed for the parser.
        if (close == std::string::npos) break;
        text = text.substr(0, whole.first) + "(" + text.substr(name.first, name.second - name.first) +
               text.substr(open, close + 1 - open) + ")**" + text.substr(digits.first, digits.second - digits.first) +
               text.substr(close + 1);
    }
    return text;
}

bool is_function_name(std::string_view w) {
    for (const MathFunction& f : math_functions)
        if (f.name == w) return true;
    return false;
}

// Runs of letters: xy is x*y, ex is e*x, x(y) is x*(y); names typed math does not know
// stay whole, for the conversion to refuse by name.
std::string rewrite_letter_runs(const std::string& text) {
    PyValue holder;
    const CompiledPattern& re = fixed_pattern("[A-Za-z_]+", holder);
    auto matches = collect_matches(re, text);
    if (!matches) return text;
    std::string out;
    std::size_t at = 0;
    for (std::size_t m = 0; m < matches->size(); ++m) {
        const auto [from, to] = *matches->span(m);
        out.append(text, at, from - at);
        at = to;
        const std::string_view w = std::string_view(text).substr(from, to - from);
        // A name directly before a parenthesis would read as a call, so variables and pi get an
        // explicit star there.
        const std::string_view suffix = to < text.size() && text[to] == '(' ? "*" : "";
        // A lone e also occurs inside numbers such as 2e3, so it must pass through unchanged.
        if (w == "e" || is_function_name(w)) {
            out += w;
        } else if (w == "x" || w == "y" || w == "z" || w == "t" || w == "pi") {
            out += w;
            out += suffix;
        } else if (w.find_first_not_of("xyzte") == std::string_view::npos) {
            for (std::size_t k = 0; k < w.size(); ++k) {
                if (k != 0) out += '*';
                out += w[k];
            }
            out += suffix;
        } else {
            out += w;
        }
    }
    out.append(text, at);
    return out;
}

// Counts code points rather than bytes, so π is one character although it takes two bytes. U8_NEXT
// advances i itself, also over malformed bytes.
std::size_t char_length(std::string_view text) {
    std::size_t n = 0;
    for (std::int32_t i = 0, size = static_cast<std::int32_t>(text.size()); i < size; ++n) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, size, c);
    }
    return n;
}

// A number raised to an integer power that the exact arithmetic left unevaluated, its
// value being beyond the exact-number bound.
bool has_unevaluated_number_power(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::Pow:
        // Roots such as 2**(1/2) pass because their exponent is not an integer. By contrast,
        // expr_pow leaves 2**4194305 as a Pow node: power_too_large compares 1 with 4194304 /
        // 4194305, which is 0 in integer division.
        if (x.base().is_number() && x.exponent().is_number() && rational_is_integer(x.exponent().as_number())) return true;
        return has_unevaluated_number_power(x.base()) || has_unevaluated_number_power(x.exponent());
    case ExprKind::Function: return has_unevaluated_number_power(x.argument());
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const Expr& m : x.members())
            if (has_unevaluated_number_power(m)) return true;
        return false;
    default: return false;
    }
}

}  // namespace

// If the substitution fails, the text comes back unchanged.
std::string rewrite_fixed_pattern(std::string_view pattern, std::string_view replacement, std::string_view text) {
    PyValue holder;
    const CompiledPattern& re = fixed_pattern(pattern, holder);
    auto replaced = re_sub_template(re, new_str(std::string(replacement)), new_str(std::string(text)));
    if (!replaced || !replaced->is(Tag::Str)) return std::string(text);
    return replaced->as_str();
}

// Searches the whole tree, since an undefined value can sit inside a function argument or an
// exponent. For example, 0**(-1) evaluates to ComplexInfinity.
bool has_undefined(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return true;
    case ExprKind::Pow: return has_undefined(x.base()) || has_undefined(x.exponent());
    case ExprKind::Function: return has_undefined(x.argument());
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const Expr& m : x.members())
            if (has_undefined(m)) return true;
        return false;
    default: return false;
    }
}

std::expected<Expr, std::string> parse_expr(std::string_view input) {
    const std::string_view trimmed = trim_white_space(input);
    // The length is taken from the untrimmed input, so surrounding white space counts towards the
    // limit.
    if (trimmed.empty() || char_length(input) > max_input_chars)
        return std::unexpected(std::string("the expression is missing or too long"));
    std::string text(trimmed);
    replace_all(text, "^", "**");
    replace_all(text, "\u2212", "-");
    replace_all(text, "\u00B7", "*");
    replace_all(text, "\u00D7", "*");
    replace_all(text, "\u03C0", "pi");
    replace_all(text, "\u00B2", "**2");
    replace_all(text, "\u00B3", "**3");
    replace_all(text, "\u03B8", "theta");
    // Other brackets become round ones before the function powers are rewritten, because that
    // pattern and the depth count know only round ones.
    replace_all(text, "{", "(");
    replace_all(text, "}", ")");
    replace_all(text, "[", "(");
    replace_all(text, "]", ")");
    // This must come after ² has become **2 and before stars are inserted between digits and
    // parentheses; otherwise sin**2(x) would turn into sin**2*(x) and no longer match.
    text = rewrite_function_powers(std::move(text));
    text = rewrite_letter_runs(text);
    // The lookahead keeps 2e3 a single number, while 3x*y, left by the letter step from 3xy,
    // becomes 3*x*y.
    text = rewrite_fixed_pattern("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", text);
    // A closing parenthesis followed by an operand is a product: (x+1)(x-1) becomes (x+1)*(x-1).
    text = rewrite_fixed_pattern("\\)\\s*([A-Za-z0-9(])", ")*\\1", text);

    // The message quotes the input as typed, not the rewritten text.
    const auto unreadable = [&] { return std::unexpected("cannot read the expression " + repr_str(input)); };
    auto tokens = tokenize(text);
    if (!tokens) return unreadable();
    auto tree = parse_math(*tokens);
    if (!tree) return unreadable();
    // A weight of exactly 159 is still accepted. Checking here bounds the work of the conversion
    // that follows.
    if (node_weight(**tree) > max_tree_weight) return std::unexpected(std::string("the expression is too complex"));
    auto x = ast_to_expr(**tree, input);
    if (!x) return x;
    if (has_undefined(*x)) return std::unexpected(std::string("the expression is undefined"));
    if (has_unevaluated_number_power(*x)) return std::unexpected(std::string("the expression is too complex"));
    return x;
}

}  // namespace vel

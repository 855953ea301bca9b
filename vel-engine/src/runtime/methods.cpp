// Method calls: the dispatch by receiver kind and name, and the argument routines that
// every handler shares.
//
// Each kind of receiver has a table of its method names, sorted so that a name is found
// by binary search; a name the table lacks is refused with the kind's own message, which
// quotes the name exactly as it was passed.
#include "runtime/method_handlers.hpp"

#include "json/utf8.hpp"

#include <algorithm>
#include <array>

namespace vel {

namespace {

using Handler = PyResult (*)(const PyValue& receiver, MethodArgs args);

// One row of a table. The name is a view, so it has to point at text that outlives the table, as
// the string literals below do.
struct MethodEntry {
    std::string_view name;
    Handler run;
};

// Checked at compile time for each table. The comparison is strict, so a name entered twice fails
// as well as one out of order; a table of one row passes without a comparison.
template <std::size_t N>
constexpr bool sorted_by_name(const std::array<MethodEntry, N>& table) {
    for (std::size_t i = 1; i < N; ++i)
        if (!(table[i - 1].name < table[i].name)) return false;
    return true;
}

// Rows go in byte order of the name, not grouped by purpose; a row put in the wrong place stops
// the build at the static_assert below.
constexpr std::array<MethodEntry, 12> str_methods{{
    {"count", str_count},
    {"find", str_find},
    {"index", str_index},
    {"join", str_join},
    {"ljust", str_ljust},
    {"lower", str_lower},
    {"rjust", str_rjust},
    {"split", str_split},
    {"strip", str_strip},
    {"title", str_title},
    {"upper", str_upper},
    {"zfill", str_zfill},
}};

// count and index share their handlers with the tuple table; the other rows are for lists alone.
constexpr std::array<MethodEntry, 6> list_methods{{
    {"add", list_add},
    {"clear", list_clear},
    {"copy", list_copy},
    {"count", seq_count},
    {"index", seq_index},
    {"pop", list_pop},
}};

// Only the two handlers that lists and tuples share, because a tuple is never changed after
// construction.
constexpr std::array<MethodEntry, 2> tuple_methods{{
    {"count", seq_count},
    {"index", seq_index},
}};

constexpr std::array<MethodEntry, 6> dict_methods{{
    {"clear", dict_clear},
    {"copy", dict_copy},
    {"get", dict_get},
    {"items", dict_items},
    {"keys", dict_keys},
    {"pop", dict_pop},
}};

// An underscore sorts after the end of a shorter name, so "difference" comes before
// "difference_update", and "isdisjoint" before "issubset" because d is less than s.
constexpr std::array<MethodEntry, 16> set_methods{{
    {"add", set_add},
    {"clear", set_clear},
    {"copy", set_copy},
    {"difference", set_difference},
    {"difference_update", set_difference_update},
    {"discard", set_discard},
    {"intersection", set_intersection},
    {"intersection_update", set_intersection_update},
    {"isdisjoint", set_isdisjoint},
    {"issubset", set_issubset},
    {"issuperset", set_issuperset},
    {"pop", set_pop},
    {"remove", set_remove},
    {"symmetric_difference", set_symmetric_difference},
    {"union", set_union},
    {"update", set_update},
}};

// A pattern's three methods; their argument checks belong to the regular-expression module.
constexpr std::array<MethodEntry, 3> pattern_methods{{
    {"match", [](const PyValue& p, MethodArgs a) { return pattern_method(p, "match", a); }},
    {"split", [](const PyValue& p, MethodArgs a) { return pattern_method(p, "split", a); }},
    {"sub", [](const PyValue& p, MethodArgs a) { return pattern_method(p, "sub", a); }},
}};

// The lambdas capture nothing, which lets them convert to plain Handler pointers. Each passes its
// own name on, so the literal inside must agree with the row's name.
constexpr std::array<MethodEntry, 4> expr_methods{{
    {"diff", [](const PyValue& e, MethodArgs a) { return symbolic_method(e, "diff", a); }},
    {"evalf", [](const PyValue& e, MethodArgs a) { return symbolic_method(e, "evalf", a); }},
    {"has", [](const PyValue& e, MethodArgs a) { return symbolic_method(e, "has", a); }},
    {"subs", [](const PyValue& e, MethodArgs a) { return symbolic_method(e, "subs", a); }},
}};

// Expressions and polynomials end in the same symbolic_method, but the tables decide which names
// get there: eval is accepted for a polynomial only, evalf for an expression only.
constexpr std::array<MethodEntry, 3> poly_methods{{
    {"diff", [](const PyValue& p, MethodArgs a) { return symbolic_method(p, "diff", a); }},
    {"eval", [](const PyValue& p, MethodArgs a) { return symbolic_method(p, "eval", a); }},
    {"monic", [](const PyValue& p, MethodArgs a) { return symbolic_method(p, "monic", a); }},
}};

// find_method's binary search relies on this order: in an unsorted table it could miss a name that
// is there. A new table has to be added to this check too.
static_assert(sorted_by_name(str_methods) && sorted_by_name(list_methods) && sorted_by_name(tuple_methods) &&
              sorted_by_name(dict_methods) && sorted_by_name(set_methods) && sorted_by_name(pattern_methods) &&
              sorted_by_name(expr_methods) && sorted_by_name(poly_methods));

// Returns null for a name the table lacks, which dispatch turns into the refusal.
template <std::size_t N>
Handler find_method(const std::array<MethodEntry, N>& table, std::string_view name) {
    // Finds the first row not less than the name, which need not be a match: "counts" in the str
    // table lands on "find", and "zoo" runs past the last row. Hence both tests below.
    auto at = std::lower_bound(table.begin(), table.end(), name,
                               [](const MethodEntry& entry, std::string_view n) { return entry.name < n; });
    return at != table.end() && at->name == name ? at->run : nullptr;
}

template <std::size_t N>
PyResult dispatch(const std::array<MethodEntry, N>& table, const PyValue& receiver, std::string_view name,
                  MethodArgs args, std::string_view unknown_prefix) {
    // The handler's result, errors included, is passed on unchanged.
    if (Handler run = find_method(table, name)) return run(receiver, args);
    // The prefix carries its own punctuation, so an unknown name foo reads "str.foo" on a string
    // and "method set.foo" on a set.
    std::string message(unknown_prefix);
    message += name;
    return fail(ErrorKind::Unsupported, std::move(message));
}

}  // namespace

// The receiver's tag alone picks the table, so the same name can mean different handlers for
// different kinds. The switch has no default branch, which lets a compiler warn when a new tag is
// not placed here.
PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    switch (receiver.tag()) {
    case Tag::Str: return dispatch(str_methods, receiver, name, args, "str.");
    case Tag::List: return dispatch(list_methods, receiver, name, args, "method .");
    case Tag::Tuple: return dispatch(tuple_methods, receiver, name, args, "method .");
    case Tag::Dict: return dispatch(dict_methods, receiver, name, args, "method .");
    case Tag::Set: return dispatch(set_methods, receiver, name, args, "method set.");
    case Tag::Pattern: return dispatch(pattern_methods, receiver, name, args, "re.");
    // A match answers every name itself, unknown ones included.
    case Tag::Match: return match_method(receiver, name, args);
    case Tag::Expr: return dispatch(expr_methods, receiver, name, args, "expression method .");
    case Tag::Poly:
        // Such a polynomial has no method at all, so the refusal comes before the name.
        if (receiver.as_poly().exprs)
            return fail(ErrorKind::Unsupported,
                        "method ." + std::string(name) + " of a polynomial with irrational coefficients");
        return dispatch(poly_methods, receiver, name, args, "polynomial method .");
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Function:
    case Tag::Mpf: break;
    }
    // The kinds that break out of the switch have no methods, so every name is refused, whatever
    // the arguments.
    return fail(ErrorKind::Unsupported, "method ." + std::string(name));
}

// Gives the caller its own value made from the first argument. Further arguments are ignored here,
// and the name serves only for the error text, as in "pop() missing an argument".
PyResult first_arg(std::span<const PyValue> args, std::string_view name) {
    if (args.empty()) return fail(ErrorKind::Type, std::string(name) + "() missing an argument");
    return clone_value(args[0]);
}

// The view owns no text, so the argument it was taken from must outlive it. An index past the end
// is an error rather than a default, so an optional argument needs its own size check first.
std::expected<std::string_view, PyError> str_arg(std::span<const PyValue> args, std::size_t i) {
    if (args.size() <= i) return fail(ErrorKind::Type, "missing argument");
    if (!args[i].is(Tag::Str)) return fail(ErrorKind::Type, "a str is required");
    return std::string_view(args[i].as_str());
}

// Reads the optional start position from the second argument and turns it into both a character
// and a byte offset. There are three outcomes: an error for a bad argument, an empty optional when
// the start lies past the end, and otherwise a position.
std::expected<std::optional<SearchStart>, PyError> apply_start(std::string_view text, std::span<const PyValue> args) {
    if (args.size() < 2 || args[1].is(Tag::None)) return SearchStart{};
    const PyValue& arg = args[1];
    if (!arg.is(Tag::Bool) && !arg.is(Tag::Int)) {
        if (arg.is(Tag::BigInt)) return beyond_64_bits();
        return fail(ErrorKind::Type, "an integer is required");
    }
    // Dereferenced without a check because only Bool and Int get this far, and to_i64 cannot fail
    // for those. True counts as 1.
    std::int64_t start = *to_i64(arg);
    if (start < 0) {
        // Counted from the end: only here is the length of the whole text needed.
        const auto n = static_cast<std::int64_t>(count_chars(text));
        // With five characters, -2 becomes 3 and -9 becomes -4, which is raised to 0. The sum
        // cannot overflow, as n is not negative and start is.
        start = std::max<std::int64_t>(n + start, 0);
    }
    // Walk to the start character; running out of text first means it lies past the end.
    SearchStart at;
    // Characters may take several bytes, so the byte offset has to be found by stepping: start 3
    // in "héllo" is byte 4.
    while (at.chars < static_cast<std::uint64_t>(start)) {
        // Tested only while characters are still owed, so a start equal to the length succeeds
        // with the position at the very end, and one more gives the empty result.
        if (at.bytes == text.size()) return std::optional<SearchStart>();
        next_char(text, at.bytes);
        ++at.chars;
    }
    return std::optional<SearchStart>(at);
}

}  // namespace vel

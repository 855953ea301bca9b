/*
 * Supplies the out-of-line half of the runtime's values: the builders that put a payload on the
 * heap and tag it, the truth test, the type names, and the quoting used for error text. Each
 * builder pairs a tag with the payload class that the accessors for that tag read, so the two must
 * change together. Debug quoting decides character by character what can be shown as it is, and an
 * error's diagnostic passes its message through it.
 */
#include "runtime/value.hpp"

#include "json/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace vel {

void borrow_conflict(bool while_writing) {
    // Throws in both cases, so control never returns to the code that asked for the conflicting
    // access.
    throw AbnormalStop(while_writing ? "a container was changed while it was being read"
                                     : "a container was read while it was being changed");
}

SeqObject::SeqObject(std::vector<PyValue> v) : items(std::move(v)) {}
SeqObject::~SeqObject() = default;
DictObject::DictObject(std::vector<std::pair<PyValue, PyValue>> e) : entries(std::move(e)) {}
DictObject::~DictObject() = default;

namespace {

// Characters a debug text writes as \u{..}: the ones that do not print and the combining
// marks, which would otherwise attach to the quote before them.
bool needs_code_point_escape(UChar32 c) {
    // The second test is needed because prints_as_is accepts marks: U+0301 has a mark category,
    // which its switch does not list.
    return !prints_as_is(static_cast<char32_t>(c)) || u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
}

}  // namespace

bool prints_as_is(char32_t c) {
    // U+0020 is itself a U_SPACE_SEPARATOR, so it must be let through before the switch; other
    // spaces, such as U+00A0, are refused there.
    if (c == ' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return false;
    default: return true;
    }
}

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> well_formed = decode_utf8(text, i);
        if (!well_formed) next_char(text, i);
        // U+FFFD matches no case below, so a malformed part reaches default, where well_formed
        // tells it from a real U+FFFD in the text, which is copied unchanged.
        const char32_t c = well_formed.value_or(0xFFFD);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\0': out += "\\0"; break;
        default:
            if (!well_formed) {
                out += "\\u{fffd}";  // a malformed part stands for the replacement character
            } else if (needs_code_point_escape(static_cast<UChar32>(c))) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
                out += hex;
            } else {
                out.append(text.substr(start, i - start));
            }
        }
    }
    out += "\"";
    return out;
}

std::string PyError::diagnostic() const {
    // Indexed by the numeric value of kind, so the order must follow ErrorKind.
    static constexpr const char* names[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                            "Key",   "Index",        "Unsupported", "Other"};
    std::string out = names[static_cast<int>(kind)];
    // These kinds show their name alone and drop any message; the others give, for example,
    // Value("substring not found").
    if (kind == ErrorKind::ZeroDivision || kind == ErrorKind::Overflow || kind == ErrorKind::Index) return out;
    return out + "(" + debug_quoted(message) + ")";
}

PyValue new_str(std::string text) { return PyValue::adopt(Tag::Str, new StrObject(std::move(text))); }
// Lists, tuples and sets share SeqObject and differ only in the tag. Values are stored as given,
// so new_set removes no duplicates itself.
PyValue new_list(std::vector<PyValue> values) { return PyValue::adopt(Tag::List, new SeqObject(std::move(values))); }
PyValue new_tuple(std::vector<PyValue> values) { return PyValue::adopt(Tag::Tuple, new SeqObject(std::move(values))); }
PyValue new_set(std::vector<PyValue> values) { return PyValue::adopt(Tag::Set, new SeqObject(std::move(values))); }

PyValue new_dict(std::vector<std::pair<PyValue, PyValue>> pairs) {
    return PyValue::adopt(Tag::Dict, new DictObject(std::move(pairs)));
}

PyValue new_float_list(std::span<const double> numbers) {
    std::vector<PyValue> items;
    items.reserve(numbers.size());
    for (double x : numbers) items.push_back(PyValue::from_float(x));
    return new_list(std::move(items));
}

// The value is not checked here: truthy counts every BigInt as true, so a zero has to be made as
// an Int instead.
PyValue new_bigint(mpz_class v) { return PyValue::adopt(Tag::BigInt, new BigIntObject(std::move(v))); }
PyValue new_fraction(Rational q) { return PyValue::adopt(Tag::Fraction, new FractionObject(std::move(q))); }
PyValue value_from_expr(Expr e) { return PyValue::adopt(Tag::Expr, new ExprObject(std::move(e))); }
PyValue value_from_poly(Poly p) { return PyValue::adopt(Tag::Poly, new PolyObject(std::move(p))); }
// Unlike its neighbours, it takes an object already allocated by the caller.
PyValue new_mpf(MpfObject* object) { return PyValue::adopt(Tag::Mpf, object); }

bool truthy(const PyValue& v) {
    switch (v.tag()) {
    case Tag::None: return false;
    case Tag::Bool: return v.as_bool();
    case Tag::Int: return v.as_int() != 0;
    case Tag::BigInt: return true;  // a big int is never zero
    case Tag::Float: return v.as_float() != 0.0;  // NaN is true, -0.0 false
    case Tag::Complex: {
        auto c = v.as_complex();
        return c.re != 0.0 || c.im != 0.0;  // NaN compares unequal to zero
    }
    case Tag::Fraction: return sgn(v.as_fraction()) != 0;
    case Tag::Str: return !v.as_str().empty();
    case Tag::List:
    case Tag::Set: {
        // The borrow is held while emptiness is read. Tuples below need none, as their items never
        // change.
        ReadBorrow read(v.as_seq().borrow);
        return !v.as_seq().items.empty();
    }
    case Tag::Tuple: return !v.as_seq().items.empty();
    case Tag::Dict: {
        ReadBorrow read(v.as_dict().borrow);
        return !v.as_dict().entries.empty();
    }
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: return true;
    // Only the plain number 0 is false. Nothing is simplified here, so an expression in symbols is
    // true even if it would reduce to zero.
    case Tag::Expr: return !(v.as_expr().is_number() && sgn(v.as_expr().as_number()) == 0);
    // A polynomial with irrational coefficients is never the zero polynomial.
    case Tag::Poly: return !v.as_poly().coeffs.empty() || v.as_poly().exprs.has_value();
    case Tag::Mpf: return !mpfr_zero_p(v.as_mpf());  // NaN and the infinities are true
    }
    return false;
}

const char* type_name(Tag t) {
    // Indexed by the numeric value of the tag, so a new Tag needs its name at the same position.
    // Int and BigInt both read "int", which hides the storage split from scripts.
    static constexpr const char* names[] = {"NoneType", "bool",     "int",      "int",   "float",      "complex",
                                            "Fraction", "str",      "list",     "tuple", "dict",       "set",
                                            "function", "re.Pattern", "re.Match", "Expr", "Poly",      "mpf"};
    return names[static_cast<int>(t)];
}

const char* type_name(const PyValue& v) { return type_name(v.tag()); }

}  // namespace vel

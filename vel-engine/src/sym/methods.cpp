// The methods of Expr and Poly values, which call_method hands over by name. The
// dispatch has already refused unknown names and every method of a polynomial with
// irrational coefficients.
#include "sym/sym.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vel {

namespace {

using Args = std::span<const PyValue>;

// True as soon as one argument occurs in the expression. Arguments that are not expressions are
// passed over, and an empty list gives false.
PyResult expr_has(const Expr& e, Args args) {
    for (const PyValue& a : args)
        if (a.is(Tag::Expr) && expr_contains(e, a.as_expr())) return PyValue::from_bool(true);
    return PyValue::from_bool(false);
}

// Accepts either one dict of replacements or a variable and its value. Both forms are brought to
// the same list of pairs, so expr_subs runs once over the complete set.
PyResult expr_subs_method(const Expr& e, Args args) {
    if (args.empty()) return fail(ErrorKind::Type, ".subs() missing an argument");
    Substitution pairs;
    if (args.size() == 1) {
        if (!args[0].is(Tag::Dict)) return fail(ErrorKind::Type, "subs() arguments");
        auto built = subs_pairs(args[0].as_dict());
        if (!built) return std::unexpected(built.error());
        pairs = std::move(*built);
    } else {
        // Neither zero nor one argument reaches this branch, so args[1] exists. The first argument
        // has to convert to a variable, and a failed conversion returns its own error.
        auto name = value_as_variable(args[0]);
        if (!name) return std::unexpected(name.error());
        auto value = to_expr(args[1]);
        if (!value) return std::unexpected(value.error());
        pairs.emplace_back(std::move(*name), std::move(*value));
    }
    return value_from_expr(expr_subs(e, pairs));
}

// Evaluates exactly when the point is a rational number and in floating point otherwise. A Float
// point skips the exact path even if its value is whole.
PyResult poly_eval_method(const Poly& p, Args args) {
    if (args.empty()) return fail(ErrorKind::Type, "eval() needs a point");
    const PyValue& point = args[0];
    if (!point.is(Tag::Float)) {
        if (auto x = to_rational(point); x && x->is_number()) {
            // The exact value has about degree times the point's size in bits; past the
            // exact-number bound it is refused like any other too large exact result.
            const Rational& q = x->as_number();
            const std::uint64_t point_bits = std::max(bit_length(q.get_num()), bit_length(q.get_den()));
            // An empty coefficient list counts as degree 0, which also avoids wrapping the
            // unsigned subtraction.
            const std::uint64_t degree = p.coeffs.empty() ? 0 : p.coeffs.size() - 1;
            // Dividing the remaining room by the degree avoids a product that could overflow. If
            // the room were 900 bits at degree 3, a point of 300 bits would pass and one of 301
            // would not. Degree 0 is tested first to prevent division by zero, and one-bit points
            // such as 1 and -1 pass because their powers do not grow.
            if (degree != 0 && point_bits > 1 && point_bits > (max_exact_bits - coefficient_bits(p.coeffs)) / degree)
                return fail(ErrorKind::Unsupported, "an integer beyond 64 bits");
            return value_from_expr(Expr::number(poly_eval(p.coeffs, q)));
        }
    }
    // Reached by Float points and by those with no rational value. If the point has no float value
    // either, that error becomes the result.
    auto x = to_float(point);
    if (!x) return std::unexpected(x.error());
    return PyValue::from_float(poly_eval_f64(p.coeffs, *x));
}

// Views the receiver as a list of one value without copying it, so the receiver must live until
// the call returns.
PyResult expr_evalf(const PyValue& receiver, Args) { return sympy_call("N", std::span<const PyValue>(&receiver, 1)); }

// Puts the receiver in front of the arguments, so the method form e.diff(x) runs as the function
// call diff(e, x).
PyResult expr_diff_method(const PyValue& receiver, Args args) {
    std::vector<PyValue> all;
    all.reserve(args.size() + 1);
    all.push_back(receiver);
    all.insert(all.end(), args.begin(), args.end());
    return sympy_call("diff", all);
}

// A plain function pointer lets the tables be compile-time constants. Lambdas fit in it as long as
// they capture nothing.
struct MethodEntry {
    std::string_view name;
    PyResult (*run)(const PyValue& receiver, Args args);
};

// Sorted by name for binary search.
constexpr std::array<MethodEntry, 4> expression_methods{{
    {"diff", expr_diff_method},
    {"evalf", expr_evalf},
    {"has", [](const PyValue& r, Args a) { return expr_has(r.as_expr(), a); }},
    {"subs", [](const PyValue& r, Args a) { return expr_subs_method(r.as_expr(), a); }},
}};

// The explicit PyResult gives each lambda the exact return type that run requires; a lambda with
// another return type would not convert to the pointer.
constexpr std::array<MethodEntry, 3> polynomial_methods{{
    {"diff", [](const PyValue& r, Args) { return PyResult(value_from_poly(poly_diff(r.as_poly()))); }},
    {"eval", [](const PyValue& r, Args a) { return poly_eval_method(r.as_poly(), a); }},
    {"monic", [](const PyValue& r, Args) { return PyResult(value_from_poly(poly_monic(r.as_poly()))); }},
}};

// The comparison is strict, so a duplicate name fails just as a misplaced one does.
constexpr bool sorted_by_name(std::span<const MethodEntry> table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (!(table[i - 1].name < table[i].name)) return false;
    return true;
}
// A new entry in the wrong place stops the build, where the binary search in dispatch could
// otherwise miss names that are in the table.
static_assert(sorted_by_name(expression_methods) && sorted_by_name(polynomial_methods));

template <std::size_t N>
PyResult dispatch(const std::array<MethodEntry, N>& table, const PyValue& receiver, std::string_view name, Args args,
                  std::string_view unknown_prefix) {
    auto at = std::lower_bound(table.begin(), table.end(), name,
                               [](const MethodEntry& entry, std::string_view n) { return entry.name < n; });
    // lower_bound gives the first name that is not smaller, which need not be equal. Looking up
    // "foo" among the expression methods lands on "has", so the equality test is what refuses it.
    if (at != table.end() && at->name == name) return at->run(receiver, args);
    return fail(ErrorKind::Unsupported, std::string(unknown_prefix) + std::string(name));
}

}  // namespace

// Chooses the table by the receiver's tag. Everything that is not a Poly goes to the expression
// methods, some of which read it with as_expr(), so callers must pass only Expr or Poly values.
PyResult symbolic_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    if (receiver.is(Tag::Poly)) {
        // Tested before the lookup, so such a polynomial gets this message for any name, even one
        // that is in no table.
        if (receiver.as_poly().exprs)
            return fail(ErrorKind::Unsupported,
                        "method ." + std::string(name) + " of a polynomial with irrational coefficients");
        return dispatch(polynomial_methods, receiver, name, args, "polynomial method .");
    }
    return dispatch(expression_methods, receiver, name, args, "expression method .");
}

}  // namespace vel

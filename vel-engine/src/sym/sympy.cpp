// The sympy-like module: one dispatcher over a sorted table of functions, and the
// substitution and occurrence walks that the expression methods use.
#include "sym/sympy_module.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace vel {

namespace {

using Args = std::span<const PyValue>;
using ModuleFn = PyResult (*)(Args);

// ---- repeated differentiation ---------------------------------------------------------------

// The work of one differentiation step grows with the expression and, for products, with
// their factor counts times their size (the product rule copies the other factors into
// every term). A count of 10**19 derivatives must neither hang nor fill memory, so the
// steps share one budget of this work.
constexpr std::uint64_t diff_budget = std::uint64_t(1) << 20;
// Every step also costs its fixed overhead, whatever the size.
constexpr std::uint64_t diff_step_work = 64;

// Adds the work of differentiating x to `used`; stops counting once it passes the budget.
void add_diff_work(const Expr& x, std::uint64_t& used) {
    if (used > diff_budget) return;
    used += 1;
    switch (x.kind()) {
    case ExprKind::Number:
        used += (mpz_size(x.as_number().get_num_mpz_t()) + mpz_size(x.as_number().get_den_mpz_t()));
        return;
    case ExprKind::Mul: {
        // The product rule writes the product out once per factor: its derivative is about
        // as many times its own size as it has factors, which the next step must work on.
        const std::uint64_t n = x.members().size();
        const std::uint64_t before = used;
        for (const Expr& m : x.members()) add_diff_work(m, used);
        used += (n - 1) * (used - before) + n * n;
        return;
    }
    case ExprKind::Add:
        for (const Expr& m : x.members()) add_diff_work(m, used);
        return;
    case ExprKind::Pow:
        add_diff_work(x.base(), used);
        add_diff_work(x.exponent(), used);
        return;
    case ExprKind::Function: add_diff_work(x.argument(), used); return;
    default: return;
    }
}

// x differentiated `count` times in v. The derivatives are watched for repetition: once
// one equals an earlier one (a fixed point such as 0, nan or exp(x), or the cycle of
// sin(x)), the rest of the count is a whole number of turns and is skipped.
std::expected<Expr, PyError> differentiate(Expr x, std::string_view v, std::uint64_t count, std::uint64_t& used) {
    constexpr std::size_t remembered = 8;
    std::vector<Expr> recent{x};  // the last few derivatives, oldest first
    for (std::uint64_t done = 0; done < count;) {
        used += diff_step_work;
        add_diff_work(recent.back(), used);
        if (used > diff_budget) return std::unexpected(PyError{ErrorKind::Unsupported, "diff() result too large"});
        Expr next = expr_diff(recent.back(), v);
        ++done;
        for (std::size_t back = 0; back < recent.size(); ++back) {
            const Expr& earlier = recent[recent.size() - 1 - back];
            if (!expr_eq(next, earlier)) continue;
            // next repeats the derivative `period` steps before it.
            const std::uint64_t period = back + 1;
            const std::uint64_t rest = (count - done) % period;
            // The result lies `rest` steps further along the cycle that starts at `earlier`.
            if (rest == 0) return next;
            return recent[recent.size() - 1 - back + rest];
        }
        recent.push_back(std::move(next));
        if (recent.size() > remembered) recent.erase(recent.begin());
    }
    return std::move(recent.back());
}

// A count argument: the float value truncated toward zero as an unsigned 64-bit number,
// negative values and nan giving 0 and larger values the largest count.
std::uint64_t count_of(const PyValue& v) {
    if (v.is(Tag::Int)) return v.as_int() < 0 ? 0 : static_cast<std::uint64_t>(v.as_int());
    if (v.is(Tag::BigInt)) {
        const mpz_class& n = v.as_bigint();
        if (sgn(n) < 0) return 0;
        if (mpz_fits_ulong_p(n.get_mpz_t())) return mpz_get_ui(n.get_mpz_t());
        return std::numeric_limits<std::uint64_t>::max();
    }
    const double d = v.as_float();
    if (std::isnan(d) || d <= 0.0) return 0;
    if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::trunc(d));
}

bool is_count(const PyValue& v) { return v.is(Tag::Int) || v.is(Tag::BigInt) || v.is(Tag::Float); }

PyResult sympy_diff(Args args) {
    auto x = to_expr(args[0]);
    if (!x) return std::unexpected(x.error());
    if (args.size() < 2) return fail(ErrorKind::Type, "diff() needs a variable");
    Expr e = std::move(*x);
    std::uint64_t used = 0;
    for (std::size_t i = 1; i < args.size();) {
        auto variable = value_as_variable(args[i]);
        if (!variable) return std::unexpected(variable.error());
        std::uint64_t count = 1;
        if (i + 1 < args.size() && is_count(args[i + 1])) {
            count = count_of(args[i + 1]);
            i += 2;
        } else {
            i += 1;
        }
        auto d = differentiate(std::move(e), **variable, count, used);
        if (!d) return std::unexpected(d.error());
        e = std::move(*d);
    }
    return value_from_expr(std::move(e));
}

struct ModuleEntry {
    std::string_view name;
    ModuleFn run;
};

// Sorted by name for binary search.
template <ExprFunction kind>
PyResult function_of(Args args) { return sympy_function(kind, args); }

constexpr std::array<ModuleEntry, 22> module_functions{{
    {"Abs", function_of<ExprFunction::Abs>},
    {"N", sympy_N},
    {"Poly", sympy_Poly},
    {"S", sympy_S},
    {"acos", function_of<ExprFunction::Acos>},
    {"asin", function_of<ExprFunction::Asin>},
    {"atan", function_of<ExprFunction::Atan>},
    {"cos", function_of<ExprFunction::Cos>},
    {"cosh", function_of<ExprFunction::Cosh>},
    {"cot", function_of<ExprFunction::Cot>},
    {"csc", function_of<ExprFunction::Csc>},
    {"diff", sympy_diff},
    {"exp", function_of<ExprFunction::Exp>},
    {"log", function_of<ExprFunction::Log>},
    {"prod", sympy_prod},
    {"sec", function_of<ExprFunction::Sec>},
    {"sign", sympy_sign},
    {"sin", function_of<ExprFunction::Sin>},
    {"sinh", function_of<ExprFunction::Sinh>},
    {"sqrt", sympy_sqrt},
    {"tan", function_of<ExprFunction::Tan>},
    {"tanh", function_of<ExprFunction::Tanh>},
}};

static_assert(std::is_sorted(module_functions.begin(), module_functions.end(),
                             [](const ModuleEntry& a, const ModuleEntry& b) { return a.name < b.name; }));

}  // namespace

PyResult sympy_call(std::string_view name, std::span<const PyValue> args) {
    auto at = std::lower_bound(module_functions.begin(), module_functions.end(), name,
                               [](const ModuleEntry& entry, std::string_view n) { return entry.name < n; });
    if (at == module_functions.end() || at->name != name)
        return fail(ErrorKind::Unsupported, "sympy." + std::string(name));
    if (args.empty()) return fail(ErrorKind::Type, "sympy." + std::string(name) + "() missing an argument");
    return at->run(args);
}

std::expected<Rc<std::string>, PyError> value_as_variable(const PyValue& v) {
    if (v.is(Tag::Str)) return Rc<std::string>::make(v.as_str());
    if (v.is(Tag::Expr) && v.as_expr().kind() == ExprKind::Symbol)
        return std::get<Expr::SymbolNode>(v.as_expr().node()).name;
    return fail(ErrorKind::Type, "a variable is expected");
}

std::expected<Substitution, PyError> subs_pairs(const DictObject& dict) {
    std::vector<std::pair<PyValue, PyValue>> entries;
    {
        ReadBorrow reading(dict.borrow);
        entries = dict.entries;
    }
    Substitution pairs;
    pairs.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        auto name = value_as_variable(key);
        if (!name) return std::unexpected(name.error());
        auto x = to_expr(value);
        if (!x) return std::unexpected(x.error());
        pairs.emplace_back(std::move(*name), std::move(*x));
    }
    return pairs;
}

namespace {

using SubsMemo = std::unordered_map<const void*, Expr>;

Expr subs_walk(const Expr& x, const Substitution& pairs, SubsMemo& memo) {
    const void* id = node_identity(x);
    if (id) {
        if (auto at = memo.find(id); at != memo.end()) return at->second;
    }
    Expr out;
    switch (x.kind()) {
    case ExprKind::Symbol:
        for (const auto& [name, value] : pairs)
            if (*name == x.symbol_name()) return value;
        return x;
    case ExprKind::Add:
    case ExprKind::Mul: {
        ExprList members;
        members.reserve(x.members().size());
        for (const Expr& m : x.members()) members.push_back(subs_walk(m, pairs, memo));
        out = x.kind() == ExprKind::Add ? make_add(std::move(members)) : make_mul(std::move(members));
        break;
    }
    case ExprKind::Pow: out = expr_pow(subs_walk(x.base(), pairs, memo), subs_walk(x.exponent(), pairs, memo)); break;
    case ExprKind::Function: out = simplify_call(x.function(), subs_walk(x.argument(), pairs, memo)); break;
    default: return x;
    }
    memo.emplace(id, out);
    return out;
}

bool contains_walk(const Expr& x, const Expr& t, std::unordered_set<const void*>& searched) {
    if (expr_eq(x, t)) return true;
    const void* id = node_identity(x);
    if (!id || !searched.insert(id).second) return false;  // a leaf, or searched in vain before
    switch (x.kind()) {
    case ExprKind::Pow: return contains_walk(x.base(), t, searched) || contains_walk(x.exponent(), t, searched);
    case ExprKind::Function: return contains_walk(x.argument(), t, searched);
    default:
        return std::any_of(x.members().begin(), x.members().end(),
                           [&](const Expr& m) { return contains_walk(m, t, searched); });
    }
}

}  // namespace

// Rebuilds every node, so the result is canonical and simplified again; an inserted
// expression is not walked again, which makes the substitution simultaneous.
Expr expr_subs(const Expr& x, const Substitution& pairs) {
    SubsMemo memo;
    return subs_walk(x, pairs, memo);
}

bool expr_contains(const Expr& x, const Expr& t) {
    std::unordered_set<const void*> searched;
    return contains_walk(x, t, searched);
}

}  // namespace vel

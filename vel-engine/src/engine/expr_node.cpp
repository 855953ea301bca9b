/*
 * Builds expression trees from JSON objects and computes their values as complex doubles, with
 * variables looked up by name in the map the caller passes. Reading and evaluation both recurse
 * through the tree, and the first child that fails ends the work with its message. A second set of
 * walkers finds the decimal exponent and the sign of a node from its structure, so that a value
 * such as 10^400, which overflows a double, still has a known size and sign. These walkers rely on
 * evaluation for leaves, exponents and ordinary sums. Nothing is cached or shared between calls,
 * so a result depends on the node and the variables alone.
 */
#include "engine/expr_node.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace vel {

// ---- NodeBox --------------------------------------------------------------------------

NodeBox::NodeBox() : p_(std::make_unique<ExprNode>()) {}
// A box owns one node on the heap, which is how a Power can hold two children of the very type it
// is part of.
NodeBox::NodeBox(ExprNode node) : p_(std::make_unique<ExprNode>(std::move(node))) {}
// Copies the whole subtree, so two trees share no nodes. The other box must hold a node, because
// its pointer is dereferenced without a test.
NodeBox::NodeBox(const NodeBox& other) : p_(std::make_unique<ExprNode>(*other.p_)) {}
NodeBox& NodeBox::operator=(const NodeBox& other) {
    // The new node is complete before the old one is released. A source that sits inside this
    // box's own subtree is thus still alive while it is copied, and a copy that throws leaves the
    // box as it was.
    if (this != &other) p_ = std::make_unique<ExprNode>(*other.p_);
    return *this;
}
// The deleter of unique_ptr needs ExprNode to be a complete type where it is instantiated, as it
// is here.
NodeBox::~NodeBox() = default;

namespace {

using NodeResult = std::expected<ExprNode, std::string>;

// ---- reading ----------------------------------------------------------------------------

struct FunctionName {
    // The spelling expected under "f" in a call node, and the key the table is sorted by.
    std::string_view name;
    // For "LambertW" this is only the starting choice; read_call replaces it when the branch
    // argument is -1.
    NodeFunction function;
};

// Sorted by bytes (capitals first). "LambertW" stands for both branches; the branch
// argument picks the code.
constexpr std::array function_names{
    FunctionName{"Abs", NodeFunction::Abs},     FunctionName{"LambertW", NodeFunction::LambertW0},
    FunctionName{"acos", NodeFunction::Acos},   FunctionName{"asin", NodeFunction::Asin},
    FunctionName{"atan", NodeFunction::Atan},   FunctionName{"cos", NodeFunction::Cos},
    FunctionName{"cosh", NodeFunction::Cosh},   FunctionName{"exp", NodeFunction::Exp},
    FunctionName{"expm1", NodeFunction::Expm1}, FunctionName{"log", NodeFunction::Log},
    FunctionName{"log1p", NodeFunction::Log1p}, FunctionName{"sin", NodeFunction::Sin},
    FunctionName{"sinh", NodeFunction::Sinh},   FunctionName{"tan", NodeFunction::Tan},
    FunctionName{"tanh", NodeFunction::Tanh},
};
// function_by_name does a binary search, so an entry added out of order would make some names
// unfindable; this stops the build instead.
static_assert(std::ranges::is_sorted(function_names, {}, &FunctionName::name));

// lower_bound yields the first name not below the one asked for, hence the equality test: "cot"
// lands on "exp" and is refused, and a name after "tanh" lands on the end.
std::optional<NodeFunction> function_by_name(std::string_view name) {
    auto it = std::ranges::lower_bound(function_names, name, {}, &FunctionName::name);
    if (it == function_names.end() || it->name != name) return std::nullopt;
    return it->function;
}

// A JSON number that reads as a finite double.
std::optional<double> finite_number(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    return json_number_f64(v.number_text());
}

// A pair of "q" or "c": a finite number, or the fallback for anything else.
double item_or(const JsonArray& items, std::size_t i, double fallback) {
    // The index is used without a test here; both callers have already refused lists shorter than
    // two.
    return finite_number(items[i]).value_or(fallback);
}

// Reads a list of child nodes, calling expr_from_json for each, which in turn calls back here for
// nested lists. The pointer must not be null. An empty array is accepted: a sum of nothing later
// evaluates to 0 and a product of nothing to 1.
std::expected<std::vector<ExprNode>, std::string> read_items(const Json* list) {
    if (!list->is_array()) return std::unexpected("bad list");
    std::vector<ExprNode> nodes;
    nodes.reserve(list->items().size());
    for (const Json& item : list->items()) {
        auto node = expr_from_json(item);
        if (!node) return std::unexpected(std::move(node).error());
        nodes.push_back(*std::move(node));
    }
    return nodes;
}

// The shortest plain decimal that reads back as x, never with an exponent: 2, 0.5, -3.
std::string plain_decimal(double x) {
    // Fixed notation of a finite double takes at most 309 digits before the point or about 324
    // after it, plus sign and "0.", so the buffer is large enough and the error code in r needs no
    // test.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// Resolves the name first, then settles the Lambert branch from the second argument: a single
// argument or {"n":0} keeps LambertW0, {"n":-1} gives LambertWm1, and any other number is an
// error.
NodeResult read_call(const Json& f, const Json& a) {
    const std::string name = f.is_string() ? f.as_string() : std::string();
    auto function = function_by_name(name);
    if (!function) return std::unexpected("unsupported function " + name);
    if (*function == NodeFunction::LambertW0) {
        if (!a.is_array() || a.items().empty() || a.items().size() > 2)
            return std::unexpected("bad LambertW arguments");
        if (a.items().size() == 2) {
            const Json& branch = a.items()[1];
            // The branch has to be a literal number node, since it selects the function code now,
            // before variables have values. A symbol such as {"s":"k"} is refused.
            const Json* n = branch.is_object() ? branch.find("n") : nullptr;
            auto k = n ? finite_number(*n) : std::nullopt;
            if (!k) return std::unexpected("bad LambertW branch");
            if (*k == -1.0)
                function = NodeFunction::LambertWm1;
            else if (*k != 0.0)
                return std::unexpected("unsupported LambertW branch " + plain_decimal(*k));
        }
    }
    // The branch node is read along with the rest and stays as the second argument, which
    // evaluation ignores. An empty list for another function passes here and is reported by
    // eval_call.
    auto args = read_items(&a);
    if (!args) return std::unexpected(std::move(args).error());
    return ExprNode{ExprNode::Call{*function, *std::move(args)}};
}

}  // namespace

// Keys are tried in a fixed order and the first that applies decides the kind of node. A malformed
// "n", "c", "s", "+", "*" or "^" ends in an error, while a "k" that is no string or a "q" that is
// no array is passed over and later keys are still tried.
std::expected<ExprNode, std::string> expr_from_json(const Json& value) {
    if (!value.is_object()) return std::unexpected("an expression node must be an object");

    if (const Json* n = value.find("n")) {
        auto x = finite_number(*n);
        if (!x) return std::unexpected("bad number");
        return ExprNode{ExprNode::Const{*x}};
    }
    if (const Json* k = value.find("k"); k && k->is_string()) {
        if (k->as_string() == "e") return ExprNode{ExprNode::Const{2.718281828459045}};
        if (k->as_string() == "pi") return ExprNode{ExprNode::Const{3.141592653589793}};
        return std::unexpected("unknown constant " + k->as_string());
    }
    if (const Json* q = value.find("q"); q && q->is_array()) {
        // Documents always give two items; a shorter list is refused rather than guessed.
        if (q->items().size() < 2) return std::unexpected("bad ratio");
        // The two numbers are kept apart instead of being divided, because eval_node recognises an
        // exponent of exactly 1/3 or -1/3 by its numerator and denominator.
        return ExprNode{ExprNode::Ratio{item_or(q->items(), 0, 0.0), item_or(q->items(), 1, 1.0)}};
    }
    if (const Json* c = value.find("c")) {
        if (!c->is_array() || c->items().size() < 2) return std::unexpected("bad complex");
        return ExprNode{ExprNode::ComplexConst{item_or(c->items(), 0, 0.0), item_or(c->items(), 1, 0.0)}};
    }
    if (const Json* s = value.find("s")) {
        if (!s->is_string()) return std::unexpected("bad symbol");
        return ExprNode{ExprNode::Var{s->as_string()}};
    }
    if (const Json* sum = value.find("+")) {
        auto items = read_items(sum);
        if (!items) return std::unexpected(std::move(items).error());
        return ExprNode{ExprNode::Sum{*std::move(items)}};
    }
    if (const Json* product = value.find("*")) {
        auto items = read_items(product);
        if (!items) return std::unexpected(std::move(items).error());
        return ExprNode{ExprNode::Product{*std::move(items)}};
    }
    if (const Json* power = value.find("^")) {
        auto items = read_items(power);
        if (!items) return std::unexpected(std::move(items).error());
        if (items->size() < 2) return std::unexpected("bad power");
        const std::size_t last = items->size() - 1;
        // The base comes before the exponent: {"^":[{"n":2},{"n":3}]} is 2^3.
        return ExprNode{ExprNode::Power{NodeBox(std::move((*items)[last - 1])), NodeBox(std::move((*items)[last]))}};
    }
    const Json* f = value.find("f");
    const Json* a = value.find("a");
    // A call needs both keys; with only one of them the object counts as unknown.
    if (f && a) return read_call(*f, *a);
    return std::unexpected("unknown expression node");
}

// ---- evaluation -----------------------------------------------------------------------

namespace {

using Eval = std::expected<Complex, std::string>;

// Exact on purpose: -0.0 counts as real, but a tiny rounding residue or a NaN in the imaginary
// part does not.
bool is_real(Complex z) { return z.im == 0.0; }

// Gathers lambdas into one visitor, with overload resolution choosing by node type. A visitor
// without an auto lambda, like the one in eval_node, fails to compile when a node type has no
// handler.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};

// Evaluates the first argument and applies the function to it. bounded_call takes its values from
// here through eval_node, so a change to a formula may also call for a change in its scale_factor.
Eval eval_call(const ExprNode::Call& call, const VarMap& vars) {
    if (call.args.empty()) return std::unexpected("a function call without arguments");
    const ExprNode& arg = call.args.front();

    // log of a power: take the logarithm of the parts, so that log(10^400) is
    // 400 ln 10 although 10^400 itself overflows.
    if (call.function == NodeFunction::Log) {
        if (const auto* power = std::get_if<ExprNode::Power>(&arg.node)) {
            auto b = eval_node(*power->base, vars);
            if (!b) return b;
            auto e = eval_node(*power->exponent, vars);
            if (!e) return e;
            // The identity log(b^e) = e·log(b) holds for a positive real base and a real exponent.
            // With b = -1 and e = 2 it would give 2πi, while log(1) is 0, so other cases compute
            // the power first.
            if (b->re > 0.0 && is_real(*b) && is_real(*e)) return Complex{e->re * log_f64(b->re), 0.0};
            return node_log(node_pow(*b, *e));
        }
    }

    auto value = eval_node(arg, vars);
    if (!value) return value;
    const Complex z = *value;
    switch (call.function) {
    case NodeFunction::Sin: return node_sin(z);
    case NodeFunction::Cos: return node_cos(z);
    case NodeFunction::Tan: {
        // The quotient s / c, written as s times the conjugate of c over |c|², with d as |c|².
        const Complex s = node_sin(z), c = node_cos(z);
        const double d = c.re * c.re + c.im * c.im;
        return Complex{(s.re * c.re + s.im * c.im) / d, (s.im * c.re - s.re * c.im) / d};
    }
    case NodeFunction::Asin: return node_asin(z);
    case NodeFunction::Acos: return node_acos(z);
    case NodeFunction::Atan:
        if (!(z.im == 0.0)) return std::unexpected("complex atan");
        return Complex{std::atan(z.re), 0.0};
    case NodeFunction::Exp: return node_exp(z);
    case NodeFunction::Expm1:
        // Near zero, exp(x) - 1 loses its digits: for x = 1e-20 it gives 0, where expm1 gives
        // 1e-20. The complex route below does subtract, from the real part only.
        if (is_real(z)) return Complex{expm1_f64(z.re), 0.0};
        {
            Complex e = node_exp(z);
            e.re -= 1.0;
            return e;
        }
    case NodeFunction::Log: return node_log(z);
    case NodeFunction::Log1p:
        // The real logarithm exists only above -1. At z = -3 the call becomes node_log(-2), which
        // is left to the complex logarithm.
        if (z.re > -1.0 && is_real(z)) return Complex{log1p_f64(z.re), 0.0};
        return node_log(Complex{z.re + 1.0, z.im});
    case NodeFunction::Abs: return Complex{node_abs(z), 0.0};
    case NodeFunction::Sinh: return Complex{sinh_f64(z.re), 0.0};
    case NodeFunction::Cosh: return Complex{cosh_f64(z.re), 0.0};
    case NodeFunction::Tanh: return Complex{tanh_f64(z.re), 0.0};
    case NodeFunction::LambertW0:
    case NodeFunction::LambertWm1: {
        // An imaginary part this small is taken as rounding noise and dropped. The limit is
        // relative to the real part but never below 1e-12: a real part of 1000 allows 1e-9.
        if (std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * 1e-12)
            return std::unexpected("LambertW of a complex number");
        auto w = lambert_w(z.re, call.function == NodeFunction::LambertWm1);
        if (!w) return std::unexpected(std::move(w).error());
        return Complex{*w, 0.0};
    }
    }
    return std::unexpected("a function call without arguments");  // not reached: every code is handled
}

}  // namespace

// Fails for a missing variable or a call that cannot be computed, but not for overflow or division
// by zero: inf and NaN come back as ordinary values, and callers that need a finite number must
// test for it.
std::expected<Complex, std::string> eval_node(const ExprNode& node, const VarMap& vars) {
    return std::visit(
        Overload{
            [](const ExprNode::Const& c) -> Eval { return Complex{c.value, 0.0}; },
            [](const ExprNode::Ratio& r) -> Eval { return Complex{r.numerator / r.denominator, 0.0}; },
            [](const ExprNode::ComplexConst& c) -> Eval { return Complex{c.re, c.im}; },
            [&](const ExprNode::Var& v) -> Eval {
                auto it = vars.find(v.name);
                if (it == vars.end()) return std::unexpected("no value for " + v.name);
                return Complex{it->second, 0.0};
            },
            [&](const ExprNode::Sum& s) -> Eval {
                Complex total{0.0, 0.0};
                for (const ExprNode& item : s.items) {
                    auto v = eval_node(item, vars);
                    if (!v) return v;
                    total.re += v->re;
                    total.im += v->im;
                }
                return total;
            },
            [&](const ExprNode::Product& p) -> Eval {
                // An empty product is 1. bounded_product repeats these multiplication steps and
                // must give the same bits, so the two have to change together.
                Complex total{1.0, 0.0};
                for (const ExprNode& item : p.items) {
                    auto v = eval_node(item, vars);
                    if (!v) return v;
                    const double a = total.re, b = total.im, c = v->re, d = v->im;
                    // Real factors stay real: no 0 * inf = NaN creeping into im.
                    if (b == 0.0 && d == 0.0)
                        total = Complex{a * c, 0.0};
                    else
                        total = Complex{a * c - b * d, a * d + c * b};
                }
                return total;
            },
            [&](const ExprNode::Power& p) -> Eval {
                // x^(1/3) and x^(-1/3): cbrt is exact where pow(x, 0.333...) is not, and a
                // negative base still gets the principal complex root.
                if (const auto* r = std::get_if<ExprNode::Ratio>(&p.exponent->node);
                    r && r->denominator == 3.0 && (r->numerator == 1.0 || r->numerator == -1.0)) {
                    // Only a Ratio node of 1/3 or -1/3 comes this way; 2/3, or a Const holding
                    // 0.333..., takes the general route below.
                    auto base = eval_node(*p.base, vars);
                    if (!base) return base;
                    if (is_real(*base) && base->re >= 0.0) {
                        const double root = std::cbrt(base->re);
                        // 8^(-1/3) is 1 / cbrt(8) = 0.5, and a base of 0 with -1/3 gives an
                        // infinity.
                        return Complex{r->numerator == 1.0 ? root : 1.0 / root, 0.0};
                    }
                    // For -8 and 1/3 this is the principal root, about 1 + 1.732i, and not the
                    // real root -2.
                    return node_pow(*base, Complex{r->numerator / 3.0, 0.0});
                }
                auto base = eval_node(*p.base, vars);
                if (!base) return base;
                auto exponent = eval_node(*p.exponent, vars);
                if (!exponent) return exponent;
                return node_pow(*base, *exponent);
            },
            [&](const ExprNode::Call& c) -> Eval { return eval_call(c, vars); },
        },
        node.node);
}

// ---- walkers -------------------------------------------------------------------------------

namespace {

// A successful evaluation with a finite real value (im exactly 0).
std::optional<double> finite_real(const ExprNode& node, const VarMap& vars) {
    auto v = eval_node(node, vars);
    if (!v || v->im != 0.0 || !std::isfinite(v->re)) return std::nullopt;
    return v->re;
}

bool is_exp_call(const ExprNode& node) {
    const auto* call = std::get_if<ExprNode::Call>(&node.node);
    return call && call->function == NodeFunction::Exp;
}

// A value of 0 yields no sign, because it may be a nonzero result that underflowed or cancelled.
std::optional<int> sign_of_value(const ExprNode& node, const VarMap& vars) {
    auto re = finite_real(node, vars);
    if (!re || *re == 0.0) return std::nullopt;
    return *re > 0.0 ? 1 : -1;
}

}  // namespace

// The base-10 logarithm of the modulus, so 1000 and -1000 both give 3. Zero has no logarithm and
// gives nullopt, as does a value that is not finite.
std::optional<double> node_magnitude_direct(const ExprNode& node, const VarMap& vars) {
    auto v = eval_node(node, vars);
    if (!v || !std::isfinite(v->re) || !std::isfinite(v->im)) return std::nullopt;
    const double m = node_abs(*v);
    if (!(m > 0.0)) return std::nullopt;
    return log10_f64(m);
}

// The same logarithm found through the structure: factors add their magnitudes, a power multiplies
// by its exponent, and exp divides by ln 10. Only sums try the direct value first, since the size
// of a sum depends on how its terms cancel.
std::optional<double> node_magnitude(const ExprNode& node, const VarMap& vars) {
    if (const auto* sum = std::get_if<ExprNode::Sum>(&node.node)) {
        if (auto direct = node_magnitude_direct(node, vars)) return direct;
        // A sum that overflows or underflows still has a magnitude when one term
        // dominates all the others by more than the 17 digits a double can carry.
        if (sum->items.empty()) return std::nullopt;
        std::vector<double> estimates;
        estimates.reserve(sum->items.size());
        for (const ExprNode& item : sum->items) {
            auto m = node_magnitude(item, vars);
            // A term of unknown size might be the largest, so the whole sum has no magnitude then.
            // A term that is exactly 0 counts as unknown too.
            if (!m) return std::nullopt;
            estimates.push_back(*m);
        }
        const double g = *std::ranges::max_element(estimates);
        // Becomes the largest estimate strictly below g. It stays at minus infinity for a sum of
        // one term, which then passes the gap test.
        double s = -std::numeric_limits<double>::infinity();
        int at_g = 0;
        for (double m : estimates) {
            if (m == g)
                ++at_g;
            else if (m > s)
                s = m;
        }
        // Two terms that tie for largest might cancel, so the largest must be alone. 10^400 +
        // 10^380 has a gap of 20 and gives 400; 10^400 + 10^390 has a gap of 10 and gives nothing.
        if (at_g == 1 && g - s > 17.0) return g;
        return std::nullopt;
    }
    if (const auto* product = std::get_if<ExprNode::Product>(&node.node)) {
        // Adding to -0.0 leaves every number unchanged, even -0.0 itself, so a single factor's
        // magnitude comes through bit for bit.
        double total = -0.0;
        for (const ExprNode& item : product->items) {
            auto m = node_magnitude(item, vars);
            if (!m) return std::nullopt;
            total += *m;
        }
        return total;
    }
    if (const auto* power = std::get_if<ExprNode::Power>(&node.node)) {
        // The exponent has to be evaluated as a finite real number, but the base only needs a
        // magnitude: (10^200)^3 gives 3 · 200 = 600 although the result overflows.
        auto p = finite_real(*power->exponent, vars);
        if (!p) return std::nullopt;
        auto base = node_magnitude(*power->base, vars);
        if (!base) return std::nullopt;
        return *p * *base;
    }
    if (is_exp_call(node)) {
        const auto& call = std::get<ExprNode::Call>(node.node);
        if (call.args.empty()) return std::nullopt;
        auto x = finite_real(call.args.front(), vars);
        if (!x) return std::nullopt;
        // exp(x) is 10^(x / ln 10), so exp(1000) has a magnitude of about 434.29.
        return *x / 2.302585092994046;
    }
    return node_magnitude_direct(node, vars);
}

// Gives 1 or -1, or nullopt when the sign cannot be told, as for a zero.
std::optional<int> node_sign(const ExprNode& node, const VarMap& vars) {
    // With a real argument exp is positive, even where its double overflows or underflows to 0, so
    // no value is computed.
    if (is_exp_call(node)) return 1;
    if (const auto* sum = std::get_if<ExprNode::Sum>(&node.node)) {
        if (auto s = sign_of_value(node, vars)) return s;
        // Too large or too small to evaluate: the dominant term decides.
        auto m = node_magnitude(node, vars);
        if (!m) return std::nullopt;
        for (const ExprNode& item : sum->items) {
            auto im = node_magnitude(item, vars);
            // When the sum's magnitude came from its dominant term, it is that term's own
            // estimate, unchanged, so computing it again matches under exact equality. For
            // -1·10^400 + 1 both are 400, and the product's sign, -1, is the answer.
            if (im && *im == *m) return node_sign(item, vars);
        }
        return std::nullopt;
    }
    if (const auto* product = std::get_if<ExprNode::Product>(&node.node)) {
        int sign = 1;
        for (const ExprNode& item : product->items) {
            auto s = node_sign(item, vars);
            // One factor of unknown sign, a zero included, leaves the product's sign unknown.
            if (!s) return std::nullopt;
            sign *= *s;
        }
        return sign;
    }
    if (const auto* power = std::get_if<ExprNode::Power>(&node.node)) {
        auto base = node_sign(*power->base, vars);
        if (!base) return std::nullopt;
        // A positive base stays positive under any real exponent, so the exponent need not be
        // evaluated.
        if (*base == 1) return 1;
        auto e = eval_node(*power->exponent, vars);
        // A negative base has a real power only for whole exponents; with 0.5 the result is
        // complex and has no sign.
        if (!e || e->re != std::trunc(e->re) || e->im != 0.0) return std::nullopt;
        // fmod keeps the sign of its first operand, so -3 leaves -1 and counts as odd, while -4
        // leaves -0.0, which equals 0 and counts as even.
        return std::fmod(e->re, 2.0) == 0.0 ? 1 : -1;
    }
    return sign_of_value(node, vars);
}

// Searches the tree depth first and stops at the first Log1p call. The arguments of other calls
// are searched as well, and leaves fall to the auto lambda.
bool uses_log1p(const ExprNode& node) {
    auto any = [](const std::vector<ExprNode>& nodes) { return std::ranges::any_of(nodes, uses_log1p); };
    return std::visit(Overload{
                          [&](const ExprNode::Sum& s) { return any(s.items); },
                          [&](const ExprNode::Product& p) { return any(p.items); },
                          [](const ExprNode::Power& p) { return uses_log1p(*p.base) || uses_log1p(*p.exponent); },
                          [&](const ExprNode::Call& c) { return c.function == NodeFunction::Log1p || any(c.args); },
                          [](const auto&) { return false; },
                      },
                      node.node);
}

}  // namespace vel

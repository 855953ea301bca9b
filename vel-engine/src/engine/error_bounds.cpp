// Expression trees evaluated with a running bound on their absolute error, and the two
// judgements built on it: whether a value is known to be non-zero (decided) and whether
// its decimal exponent is known (certain).
//
// The bound is first-order propagation of one rounding unit per operation and per
// leaf. It is an estimate, not a proof: it only has to tell a result that cancellation
// has ruined from one that is good to many digits, so being generous by a small factor
// is harmless.
#include "engine/engine.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {

namespace {

using Bounded = std::expected<BoundedValue, std::string>;

constexpr double unit_roundoff = 2.220446049250313e-16;  // 2^-52
constexpr double two_units = 4.440892098500626e-16;      // 2^-51
constexpr double smallest_normal = 2.2250738585072014e-308;
constexpr double two_e = 5.43656365691809;
constexpr double ln10 = 2.302585092994046;
constexpr double inf = std::numeric_limits<double>::infinity();

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

BoundedValue leaf(Complex z) { return BoundedValue{z, node_abs(z) * unit_roundoff}; }

Bounded bounded_sum(const ExprNode::Sum& s, const VarMap& vars) {
    Complex total{0.0, 0.0};
    double bounds = 0.0, moduli = 0.0;
    for (const ExprNode& item : s.items) {
        auto v = eval_node_bounded(item, vars);
        if (!v) return v;
        total.re += v->value.re;
        total.im += v->value.im;
        bounds += v->error;
        moduli += node_abs(v->value);
    }
    return BoundedValue{total, bounds + unit_roundoff * moduli};
}

Bounded bounded_product(const ExprNode::Product& p, const VarMap& vars) {
    std::vector<BoundedValue> items;
    items.reserve(p.items.size());
    Complex total{1.0, 0.0};
    for (const ExprNode& item : p.items) {
        auto v = eval_node_bounded(item, vars);
        if (!v) return v;
        const double a = total.re, b = total.im, c = v->value.re, d = v->value.im;
        // The same steps as eval_node, so that both give the same bits.
        if (b == 0.0 && d == 0.0)
            total = Complex{a * c, 0.0};
        else
            total = Complex{a * c - b * d, a * d + c * b};
        items.push_back(*v);
    }
    // Relative errors add up through a product; a zero factor has no relative error,
    // so its absolute error is carried by the size of everything else.
    double relative = 0.0, absolute = 0.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double m = node_abs(items[i].value);
        if (m > 0.0) {
            relative += items[i].error / m;
        } else {
            double others = 1.0;
            for (std::size_t j = 0; j < items.size(); ++j)
                if (j != i) others *= node_abs(items[j].value);
            absolute += items[i].error * others;
        }
    }
    return BoundedValue{total, absolute + (relative + unit_roundoff) * node_abs(total)};
}

Bounded bounded_power(const ExprNode::Power& p, const VarMap& vars) {
    auto base = eval_node_bounded(*p.base, vars);
    if (!base) return base;
    auto exponent = eval_node_bounded(*p.exponent, vars);
    if (!exponent) return exponent;
    const Complex z = base->value, w = exponent->value;
    const Complex value = node_pow(z, w);
    const double v = node_abs(value), zm = node_abs(z);
    const double eb = base->error, ew = exponent->error;
    double error;
    if (w.re < 0.0 && eb >= zm) {
        // A negative power of a base that may be zero: no bound at all.
        error = inf;
    } else if (zm > 0.0) {
        error = v * unit_roundoff + v * (eb * node_abs(w) / zm + ew * std::fabs(log_f64(zm)));
    } else {
        error = v * unit_roundoff;
        if (eb > 0.0) error += pow_f64(eb, std::max(w.re, 0.0));
    }
    return BoundedValue{value, error};
}

// The factor by which a function magnifies the absolute error of its argument.
double scale_factor(NodeFunction f, Complex z, Complex value) {
    switch (f) {
    case NodeFunction::Sin:
    case NodeFunction::Cos:
    case NodeFunction::Tanh:
    case NodeFunction::Abs: return 1.0;
    case NodeFunction::Tan: {
        const double m = node_abs(value);
        return m * m + 1.0;
    }
    case NodeFunction::Asin:
    case NodeFunction::Acos: return 1.0 / std::max(std::sqrt(std::fabs(1.0 - z.re * z.re)), smallest_normal);
    case NodeFunction::Atan: return 1.0 / (z.re * z.re + 1.0);
    case NodeFunction::Exp: return node_abs(value);
    case NodeFunction::Expm1: {
        const double e = exp_f64(z.re);
        const double m = node_abs(value) + 1.0;
        return std::isnan(e) ? m : std::max(m, e);
    }
    case NodeFunction::Log: return 1.0 / node_abs(z);
    case NodeFunction::Log1p: return 1.0 / std::max(std::fabs(z.re + 1.0), smallest_normal);
    case NodeFunction::Sinh:
    case NodeFunction::Cosh: return cosh_f64(z.re);
    case NodeFunction::LambertW0:
    case NodeFunction::LambertWm1: {
        const double w = value.re;
        return 1.0 / std::max(std::fabs((w + 1.0) * exp_f64(w)), smallest_normal);
    }
    }
    return 1.0;  // not reached: every code is handled
}

Bounded bounded_call(const ExprNode& node, const ExprNode::Call& call, const VarMap& vars) {
    if (call.args.empty()) return std::unexpected("a function call without arguments");
    auto arg = eval_node_bounded(call.args.front(), vars);
    if (!arg) return arg;
    // The value itself is eval_node's, shortcuts included (log of a power that overflows).
    auto value = eval_node(node, vars);
    if (!value) return std::unexpected(std::move(value).error());
    const double k = scale_factor(call.function, arg->value, *value);
    const double ea = arg->error;
    double propagated = k * ea;
    // Near a branch point (asin at ±1, W at -1/e) the derivative is unbounded but the
    // function still only moves by about the square root of the disturbance.
    if (call.function == NodeFunction::Asin || call.function == NodeFunction::Acos) {
        const double root = std::sqrt(2.0 * ea);
        if (!std::isnan(root)) propagated = std::min(propagated, root);
    } else if (call.function == NodeFunction::LambertW0 || call.function == NodeFunction::LambertWm1) {
        const double root = std::sqrt(two_e * ea);
        if (!std::isnan(root)) propagated = std::min(propagated, root);
    }
    return BoundedValue{*value, propagated + two_units * node_abs(*value)};
}

}  // namespace

std::expected<BoundedValue, std::string> eval_node_bounded(const ExprNode& node, const VarMap& vars) {
    return std::visit(Overload{
                          [](const ExprNode::Const& c) -> Bounded { return leaf(Complex{c.value, 0.0}); },
                          [](const ExprNode::Ratio& r) -> Bounded {
                              return leaf(Complex{r.numerator / r.denominator, 0.0});
                          },
                          [](const ExprNode::ComplexConst& c) -> Bounded { return leaf(Complex{c.re, c.im}); },
                          [&](const ExprNode::Var& v) -> Bounded {
                              auto it = vars.find(v.name);
                              if (it == vars.end()) return std::unexpected("no value for " + v.name);
                              return leaf(Complex{it->second, 0.0});
                          },
                          [&](const ExprNode::Sum& s) { return bounded_sum(s, vars); },
                          [&](const ExprNode::Product& p) { return bounded_product(p, vars); },
                          [&](const ExprNode::Power& p) { return bounded_power(p, vars); },
                          [&](const ExprNode::Call& c) { return bounded_call(node, c, vars); },
                      },
                      node.node);
}

bool node_decided(const ExprNode& node, const VarMap& vars) {
    auto v = eval_node_bounded(node, vars);
    if (!v || !finite(v->value) || !std::isfinite(v->error)) return false;
    return v->error <= node_abs(v->value) / 2.0;
}

bool node_certain(const ExprNode& node, const VarMap& vars) {
    return std::visit(
        Overload{
            [&](const ExprNode::Sum& s) {
                if (node_decided(node, vars)) return true;
                // A sum too large or too small to evaluate still has a known exponent
                // when one certain term dominates the rest.
                if (!node_magnitude(node, vars)) return false;
                return std::ranges::all_of(s.items, [&](const ExprNode& item) { return node_certain(item, vars); });
            },
            [&](const ExprNode::Product& p) {
                return std::ranges::all_of(p.items, [&](const ExprNode& item) { return node_certain(item, vars); });
            },
            [&](const ExprNode::Power& p) {
                auto e = eval_node_bounded(*p.exponent, vars);
                if (!e || e->value.im != 0.0 || !std::isfinite(e->value.re) || !std::isfinite(e->error)) return false;
                if (!node_certain(*p.base, vars)) return false;
                const double exponent = e->value.re;
                const double base = node_magnitude(*p.base, vars).value_or(0.0);
                // The exponent of p·L is off by e_p·|L|: half a decade absolute, or a
                // part in 1e9 of a huge exponent, still names the right size.
                return e->error * std::fabs(base) <= std::max(std::fabs(exponent * base) * 1e-9, 0.5);
            },
            [&](const ExprNode::Call& c) {
                if (c.function != NodeFunction::Exp) return node_decided(node, vars);
                if (c.args.empty()) return false;
                auto x = eval_node_bounded(c.args.front(), vars);
                if (!x || x->value.im != 0.0 || !std::isfinite(x->value.re) || !std::isfinite(x->error)) return false;
                return x->error / ln10 <= std::max(std::fabs(x->value.re / ln10) * 1e-9, 0.5);
            },
            [&](const auto&) { return node_decided(node, vars); },
        },
        node.node);
}

}  // namespace vel

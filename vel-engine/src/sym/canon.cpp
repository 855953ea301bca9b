// Canonical sums and products.
//
// Every sum and product is built here, and built canonical: nested sums and products are
// flattened, numbers fold into one constant or coefficient, like terms are collected
// (x + x is 2*x), powers of one base are combined (x*x is x**2, exp(x)*exp(y) is
// exp(x + y)), and members are stored in expression order. Two sums with the same
// members in any order therefore come out structurally equal, which is what lets like
// terms meet later and lets == on expressions work.
#include "sym/sym.hpp"

#include <algorithm>
#include <map>

namespace vel {

namespace {

struct ExprLess {
    bool operator()(const Expr& a, const Expr& b) const { return expr_cmp(a, b) < 0; }
};

void sort_members(ExprList& members) { std::stable_sort(members.begin(), members.end(), ExprLess{}); }

bool is_kind(const Expr& x, ExprKind k) { return x.kind() == k; }

// The rest of a term (the term without its leading number), seen in place: either one
// expression, or the factors after the coefficient when two or more remain, which stand
// for the product of them. Like-term collection compares rests without building them.
struct RestRef {
    const Expr* single = nullptr;
    const Expr* factors = nullptr;
    std::size_t count = 0;
};

RestRef rest_of(const Expr& t) {
    if (t.kind() == ExprKind::Mul && t.members().front().is_number()) {
        const ExprList& f = t.members();
        if (f.size() == 2) return RestRef{&f[1], nullptr, 0};
        return RestRef{nullptr, f.data() + 1, f.size() - 1};
    }
    return RestRef{&t, nullptr, 0};
}

const Rational& coefficient_of(const Expr& t) {
    static const Rational one(1);
    if (t.kind() == ExprKind::Mul && t.members().front().is_number()) return t.members().front().as_number();
    return one;
}

int lexicographic(const Expr* a, std::size_t na, const Expr* b, std::size_t nb) {
    for (std::size_t i = 0; i < na && i < nb; ++i) {
        auto c = expr_cmp(a[i], b[i]);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}

// expr_cmp of the two rests as if they were built.
int rest_cmp(const RestRef& a, const RestRef& b) {
    if (a.single && b.single) {
        auto c = expr_cmp(*a.single, *b.single);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (!a.single && !b.single) return lexicographic(a.factors, a.count, b.factors, b.count);
    // One side is a product of its factors in place.
    const bool a_product = !a.single;
    const Expr& other = a_product ? *b.single : *a.single;
    const RestRef& product = a_product ? a : b;
    int c;
    if (other.kind() == ExprKind::Mul) {
        c = lexicographic(product.factors, product.count, other.members().data(), other.members().size());
    } else {
        c = static_cast<int>(ExprKind::Mul) < static_cast<int>(other.kind()) ? -1 : 1;
    }
    return a_product ? c : -c;
}

struct RestLess {
    bool operator()(const RestRef& a, const RestRef& b) const { return rest_cmp(a, b) < 0; }
};

Expr materialize(const RestRef& r) {
    if (r.single) return *r.single;
    return Expr::mul_node(ExprList(r.factors, r.factors + r.count));
}

struct Collected {
    Rational coefficient;
    std::size_t count;
    const Expr* only;  // the term itself while it is the only one with its rest
};

}  // namespace

std::pair<Rational, Expr> split_coefficient(const Expr& t) {
    if (t.is_number()) return {t.as_number(), Expr::integer(1)};
    if (t.kind() == ExprKind::Mul) {
        const ExprList& factors = t.members();
        if (!factors.empty() && factors.front().is_number()) {
            if (factors.size() == 2) return {factors.front().as_number(), factors[1]};
            // The remaining factors of a canonical product are canonical as they stand, so
            // they form a product node directly.
            return {factors.front().as_number(), Expr::mul_node(ExprList(factors.begin() + 1, factors.end()))};
        }
    }
    return {Rational(1), t};
}

Expr scale_term(Rational c, Expr r) {
    if (sgn(c) == 0) return Expr::integer(0);
    if (r.is_number() && r.as_number() == 1) return Expr::number(std::move(c));
    if (c == 1) return r;
    if (r.kind() == ExprKind::Add) {
        ExprList terms;
        terms.reserve(r.members().size());
        for (const Expr& t : r.members()) terms.push_back(make_mul({Expr::number(c), t}));
        return make_add(std::move(terms));
    }
    if (r.kind() == ExprKind::Mul) {
        ExprList factors;
        factors.reserve(r.members().size() + 1);
        factors.push_back(Expr::number(std::move(c)));
        factors.insert(factors.end(), r.members().begin(), r.members().end());
        return Expr::mul_node(std::move(factors));
    }
    return Expr::mul_node({Expr::number(std::move(c)), std::move(r)});
}

Expr make_add(ExprList members) {
    ExprList flat;
    flat.reserve(members.size());
    for (Expr& m : members) {
        if (m.kind() == ExprKind::Add) {
            flat.insert(flat.end(), m.members().begin(), m.members().end());
        } else {
            flat.push_back(std::move(m));
        }
    }
    std::size_t infinities = 0;
    for (const Expr& t : flat) {
        if (is_kind(t, ExprKind::NaN)) return Expr::nan();
        if (is_kind(t, ExprKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return Expr::nan();
    if (infinities == 1) return Expr::complex_infinity();

    Rational constant(0);
    std::map<RestRef, Collected, RestLess> terms;
    for (const Expr& t : flat) {
        if (t.is_number()) {
            constant += t.as_number();
            continue;
        }
        auto [at, fresh] = terms.try_emplace(rest_of(t), Collected{coefficient_of(t), 1, &t});
        if (!fresh) {
            at->second.coefficient += coefficient_of(t);
            ++at->second.count;
        }
    }
    ExprList out;
    out.reserve(terms.size() + 1);
    if (sgn(constant) != 0) out.push_back(Expr::number(std::move(constant)));
    for (auto& [rest, collected] : terms) {
        // A term that met no like term is already in canonical shape.
        if (collected.count == 1 && sgn(collected.coefficient) != 0) {
            out.push_back(*collected.only);
            continue;
        }
        if (sgn(collected.coefficient) == 0) continue;
        out.push_back(scale_term(std::move(collected.coefficient), materialize(rest)));
    }
    if (out.empty()) return Expr::integer(0);
    if (out.size() == 1) return std::move(out.front());
    sort_members(out);
    return Expr::add_node(std::move(out));
}

namespace {

// The base under which a product gathers a factor: exp(a) under E, a power under its base,
// anything else under itself.
const Expr& base_of(const Expr& f) {
    static const Expr e = Expr::e();
    if (f.kind() == ExprKind::Function && f.function() == ExprFunction::Exp) return e;
    if (f.kind() == ExprKind::Pow) return f.base();
    return f;
}

// Whether two of the factors are filed under one base.
bool shares_a_base(const ExprList& factors) {
    std::vector<const Expr*> bases;
    bases.reserve(factors.size());
    for (const Expr& f : factors) bases.push_back(&base_of(f));
    std::sort(bases.begin(), bases.end(), [](const Expr* a, const Expr* b) { return expr_cmp(*a, *b) < 0; });
    for (std::size_t i = 1; i < bases.size(); ++i)
        if (expr_cmp(*bases[i - 1], *bases[i]) == 0) return true;
    return false;
}

// Rounds of merging a product may take before it is left as it stands. Each round works
// on the multiset of factors alone, so every order of the members still gives one form;
// real products settle in two or three rounds.
constexpr int merge_rounds = 16;

Expr make_mul_rounds(ExprList members, int round);

}  // namespace

Expr make_mul(ExprList members) { return make_mul_rounds(std::move(members), 0); }

namespace {

Expr make_mul_rounds(ExprList members, int round) {
    ExprList flat;
    flat.reserve(members.size());
    for (Expr& m : members) {
        if (m.kind() == ExprKind::Mul) {
            flat.insert(flat.end(), m.members().begin(), m.members().end());
        } else {
            flat.push_back(std::move(m));
        }
    }
    bool zero = false, infinity = false;
    for (const Expr& f : flat) {
        if (is_kind(f, ExprKind::NaN)) return Expr::nan();
        if (is_kind(f, ExprKind::ComplexInfinity)) infinity = true;
        if (f.is_number() && sgn(f.as_number()) == 0) zero = true;
    }
    if (infinity) return zero ? Expr::nan() : Expr::complex_infinity();
    if (zero) return Expr::integer(0);

    Rational coefficient(1);
    std::map<Expr, ExprList, ExprLess> bases;
    for (const Expr& f : flat) {
        switch (f.kind()) {
        case ExprKind::Number:
            coefficient *= f.as_number();
            continue;
        case ExprKind::Function:
            if (f.function() == ExprFunction::Exp) {
                bases[Expr::e()].push_back(f.argument());
                continue;
            }
            break;
        case ExprKind::Pow:
            bases[f.base()].push_back(f.exponent());
            continue;
        default:
            break;
        }
        bases[f].push_back(Expr::integer(1));
    }

    ExprList factors;
    factors.reserve(bases.size());
    // Whether a combined power came out as something filed under another base (a root
    // that splits, 12**(1/2) = 2*3**(1/2), or Abs(x)**2 = x**2): it may then meet a factor
    // of that base, and the product is merged again until no two factors share a base.
    bool reshaped = false;
    for (auto& [base, exponents] : bases) {
        Expr e = exponents.size() == 1 ? std::move(exponents.front()) : make_add(std::move(exponents));
        Expr p = expr_pow(base, std::move(e));
        switch (p.kind()) {
        case ExprKind::Number:
            coefficient *= p.as_number();
            break;
        case ExprKind::Mul:
            reshaped = true;
            for (const Expr& g : p.members()) {
                if (g.is_number()) {
                    coefficient *= g.as_number();
                } else {
                    factors.push_back(g);
                }
            }
            break;
        case ExprKind::ComplexInfinity:
            return Expr::complex_infinity();
        case ExprKind::NaN:
            // A combined power that is undefined makes the whole product undefined, as a
            // nan among the members does.
            return Expr::nan();
        default:
            if (expr_cmp(base_of(p), base) != 0) reshaped = true;
            factors.push_back(std::move(p));
            break;
        }
    }
    if (sgn(coefficient) == 0) return Expr::integer(0);
    if (reshaped && round < merge_rounds && factors.size() >= 2 && shares_a_base(factors)) {
        factors.push_back(Expr::number(std::move(coefficient)));
        return make_mul_rounds(std::move(factors), round + 1);
    }
    if (factors.empty()) return Expr::number(std::move(coefficient));
    if (factors.size() == 1) {
        if (coefficient == 1) return std::move(factors.front());
        if (factors.front().kind() == ExprKind::Add) {
            ExprList terms;
            terms.reserve(factors.front().members().size());
            for (const Expr& t : factors.front().members()) terms.push_back(make_mul({Expr::number(coefficient), t}));
            return make_add(std::move(terms));
        }
        return Expr::mul_node({Expr::number(std::move(coefficient)), std::move(factors.front())});
    }
    sort_members(factors);
    if (coefficient != 1) factors.insert(factors.begin(), Expr::number(std::move(coefficient)));
    return Expr::mul_node(std::move(factors));
}

}  // namespace

Expr expr_add(Expr a, Expr b) { return make_add({std::move(a), std::move(b)}); }

Expr expr_sub(Expr a, Expr b) { return make_add({std::move(a), expr_neg(std::move(b))}); }

Expr expr_mul(Expr a, Expr b) { return make_mul({std::move(a), std::move(b)}); }

Expr expr_div(Expr a, Expr b) { return make_mul({std::move(a), expr_pow(std::move(b), Expr::integer(-1))}); }

Expr expr_neg(const Expr& x) { return make_mul({Expr::integer(-1), x}); }

}  // namespace vel

// The expression node, its exact rationals, the total order and structural equality.
//
// Everything here is read-only walking of immutable trees. Both walks stop at the first
// difference and never look inside a part that both sides share: canonical sums and
// products are built by sharing children, so equal subtrees are very often the same box.
#include "runtime/expr.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vel {

namespace {

// memcmp and mpq_cmp promise only the sign of their result, not its size, so the sign alone is
// read.
std::strong_ordering sign_to_ordering(int c) {
    if (c < 0) return std::strong_ordering::less;
    if (c > 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

// Byte order on names: unsigned bytes over the shorter length, then the shorter first.
std::strong_ordering name_cmp(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    if (n != 0) {
        if (int c = std::memcmp(a.data(), b.data(), n); c != 0) return sign_to_ordering(c);
    }
    // Reached when the shared prefix ties, so "x" comes before "x1". Digits have no numeric
    // meaning here: "x10" comes before "x2" because the byte 1 is below the byte 2.
    return a.size() <=> b.size();
}

}  // namespace

// ---- rationals ----------------------------------------------------------------------

Rational make_rational(mpz_class n, mpz_class d) {
    // The check disappears when NDEBUG is defined, so the caller carries the duty of passing a
    // nonzero denominator.
    assert(d != 0 && "make_rational: zero denominator");
    // The constructor stores the pair as given; 6 over -4 becomes -3/2 only through the
    // canonicalize call that follows. Comparison and the integer test depend on that form.
    Rational q(std::move(n), std::move(d));
    q.canonicalize();  // lowest terms, and the sign moves to the numerator
    return q;
}

std::strong_ordering rational_cmp(const Rational& a, const Rational& b) {
    return sign_to_ordering(mpq_cmp(a.get_mpq_t(), b.get_mpq_t()));
}

// Valid only in lowest terms: an unreduced 4/2 would have denominator 2 and be taken for a
// fraction.
bool rational_is_integer(const Rational& q) { return mpz_cmp_ui(q.get_den_mpz_t(), 1) == 0; }

// ---- function kinds -----------------------------------------------------------------

const char* expr_function_name(ExprFunction f) {
    // Indexed by the enum's value, so the entries must stay in the order of ExprFunction. A kind
    // added there needs its name at the same position here.
    static constexpr const char* names[] = {"sin",  "cos",  "tan",  "sec", "csc", "cot", "asin", "acos",
                                            "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
    auto i = static_cast<std::size_t>(f);
    return i < std::size(names) ? names[i] : "?";
}

// ---- node builders ------------------------------------------------------------------

Expr Expr::number(Rational q) { return Expr(std::move(q)); }

// Allocates a new name box, so two symbols built this way from equal text do not share it and are
// later compared by their bytes.
Expr Expr::symbol(std::string name) { return Expr(SymbolNode{Rc<std::string>::make(std::move(name))}); }

// Sharing the box lets expr_cmp and expr_eq settle two such symbols by identity, without reading
// the text.
Expr Expr::symbol(Rc<std::string> name) { return Expr(SymbolNode{std::move(name)}); }

// No sorting, flattening or merging happens here. Since both comparisons go member by member, the
// same terms stored in another order make a different expression.
Expr Expr::add_node(ExprList terms) { return Expr(AddNode{Rc<ExprList>::make(std::move(terms))}); }

Expr Expr::mul_node(ExprList factors) { return Expr(MulNode{Rc<ExprList>::make(std::move(factors))}); }

Expr Expr::pow_node(Expr base, Expr exponent) {
    return Expr(PowNode{Rc<Expr>::make(std::move(base)), Rc<Expr>::make(std::move(exponent))});
}

Expr Expr::function_node(ExprFunction kind, Expr argument) {
    return Expr(FunctionNode{kind, Rc<Expr>::make(std::move(argument))});
}

// Returns a reference into the shared list, valid while some node still holds that list.
const ExprList& Expr::members() const {
    if (const auto* s = std::get_if<AddNode>(&v_)) return *s->terms;
    if (const auto* p = std::get_if<MulNode>(&v_)) return *p->factors;
    // Every other node has no members; an empty list keeps callers free of a kind test.
    static const ExprList none;
    return none;
}

// ---- order --------------------------------------------------------------------------

std::strong_ordering expr_cmp(const Expr& a0, const Expr& b0) {
    // Pointers rather than references, because the loop moves them down the trees and a reference
    // cannot be rebound.
    const Expr* a = &a0;
    const Expr* b = &b0;
    // The right-most child (a power's exponent, a function's argument, the last member of
    // equally long lists) is compared by going round the loop again, not by recursion.
    for (;;) {
        // Also catches shared right-most children: after a step down, two nodes holding the same
        // exponent or argument box arrive here with equal addresses.
        if (a == b) return std::strong_ordering::equal;
        // The kind decides before any value does, so the number 100 sorts before pi, and pi before
        // every symbol. Reordering ExprKind would change the order of expressions.
        if (a->kind() != b->kind()) return static_cast<int>(a->kind()) <=> static_cast<int>(b->kind());
        const auto& na = a->node();
        const auto& nb = b->node();
        switch (a->kind()) {
        case ExprKind::Number:
            return rational_cmp(a->as_number(), b->as_number());
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN:
            // These kinds carry no data, so equal kinds mean equal nodes. NaN therefore equals NaN
            // here, unlike in floating-point comparison, which an order used for sorting needs.
            return std::strong_ordering::equal;
        case ExprKind::Symbol: {
            const auto& sa = std::get<Expr::SymbolNode>(na).name;
            const auto& sb = std::get<Expr::SymbolNode>(nb).name;
            if (sa.same(sb)) return std::strong_ordering::equal;
            return name_cmp(*sa, *sb);
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const Rc<ExprList>& la = a->kind() == ExprKind::Add ? std::get<Expr::AddNode>(na).terms
                                                                : std::get<Expr::MulNode>(na).factors;
            const Rc<ExprList>& lb = b->kind() == ExprKind::Add ? std::get<Expr::AddNode>(nb).terms
                                                                : std::get<Expr::MulNode>(nb).factors;
            if (la.same(lb)) return std::strong_ordering::equal;
            std::size_t n = std::min(la->size(), lb->size());
            // Lists of unequal length cannot finish in the loop, since a tie over the common part
            // must still be broken by length. So x + y comes before x + y + z, while a first
            // member that differs decides regardless of length. Two empty lists compare equal
            // here, which also keeps n - 1 below from wrapping.
            if (n == 0 || la->size() != lb->size()) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (auto c = expr_cmp((*la)[i], (*lb)[i]); c != 0) return c;
                }
                return la->size() <=> lb->size();
            }
            // Stops one short of the end; the last pair is left to the next round. With three
            // members, indices 0 and 1 recurse and index 2 continues the loop.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                if (auto c = expr_cmp((*la)[i], (*lb)[i]); c != 0) return c;
            }
            a = &(*la)[n - 1];
            b = &(*lb)[n - 1];
            continue;
        }
        case ExprKind::Pow: {
            const auto& pa = std::get<Expr::PowNode>(na);
            const auto& pb = std::get<Expr::PowNode>(nb);
            // The base takes precedence over the exponent, so x**9 comes before y**2. Bases are
            // compared by recursion, so only nesting in the exponent is free of stack growth.
            if (!pa.base.same(pb.base)) {
                if (auto c = expr_cmp(*pa.base, *pb.base); c != 0) return c;
            }
            a = pa.exponent.get();
            b = pb.exponent.get();
            continue;
        }
        case ExprKind::Function: {
            const auto& fa = std::get<Expr::FunctionNode>(na);
            const auto& fb = std::get<Expr::FunctionNode>(nb);
            // The function kind outranks the argument: sin(y) comes before cos(x), because Sin
            // precedes Cos in the enum.
            if (fa.kind != fb.kind) return static_cast<int>(fa.kind) <=> static_cast<int>(fb.kind);
            a = fa.argument.get();
            b = fb.argument.get();
            continue;
        }
        }
        return std::strong_ordering::equal;  // not reached: every kind returns or loops above
    }
}

// ---- equality -----------------------------------------------------------------------

bool expr_eq(const Expr& a0, const Expr& b0) {
    // Takes the same walk as expr_cmp but only asks whether a difference exists. The two must
    // agree, so a new kind or field has to be handled in both.
    const Expr* a = &a0;
    const Expr* b = &b0;
    for (;;) {
        if (a == b) return true;
        if (a->kind() != b->kind()) return false;
        const auto& na = a->node();
        const auto& nb = b->node();
        switch (a->kind()) {
        case ExprKind::Number:
            // mpq_equal compares numerators and denominators as stored, so it relies on both sides
            // being in lowest terms.
            return mpq_equal(a->as_number().get_mpq_t(), b->as_number().get_mpq_t()) != 0;
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN:
            return true;
        case ExprKind::Symbol: {
            const auto& sa = std::get<Expr::SymbolNode>(na).name;
            const auto& sb = std::get<Expr::SymbolNode>(nb).name;
            // Separate boxes may hold the same text, so different identity alone does not make the
            // symbols differ.
            return sa.same(sb) || *sa == *sb;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const Rc<ExprList>& la = a->kind() == ExprKind::Add ? std::get<Expr::AddNode>(na).terms
                                                                : std::get<Expr::MulNode>(na).factors;
            const Rc<ExprList>& lb = b->kind() == ExprKind::Add ? std::get<Expr::AddNode>(nb).terms
                                                                : std::get<Expr::MulNode>(nb).factors;
            if (la.same(lb)) return true;
            // Unlike in expr_cmp, a length mismatch settles the answer at once, without comparing
            // any member.
            if (la->size() != lb->size()) return false;
            std::size_t n = la->size();
            // Needed before the step below, where n - 1 on an unsigned zero would index far
            // outside the list.
            if (n == 0) return true;
            for (std::size_t i = 0; i + 1 < n; ++i) {
                if (!expr_eq((*la)[i], (*lb)[i])) return false;
            }
            a = &(*la)[n - 1];
            b = &(*lb)[n - 1];
            continue;
        }
        case ExprKind::Pow: {
            const auto& pa = std::get<Expr::PowNode>(na);
            const auto& pb = std::get<Expr::PowNode>(nb);
            // The identity test comes first so that a shared base is never walked.
            if (!pa.base.same(pb.base) && !expr_eq(*pa.base, *pb.base)) return false;
            if (pa.exponent.same(pb.exponent)) return true;
            a = pa.exponent.get();
            b = pb.exponent.get();
            continue;
        }
        case ExprKind::Function: {
            const auto& fa = std::get<Expr::FunctionNode>(na);
            const auto& fb = std::get<Expr::FunctionNode>(nb);
            if (fa.kind != fb.kind) return false;
            if (fa.argument.same(fb.argument)) return true;
            a = fa.argument.get();
            b = fb.argument.get();
            continue;
        }
        }
        return true;  // not reached
    }
}

// ---- symbols ------------------------------------------------------------------------

void collect_symbols(const Expr& x0, std::vector<std::string>& names) {
    // Only a power's exponent and a function's argument are followed by the loop; sum and product
    // members and a power's base recurse.
    const Expr* x = &x0;
    for (;;) {
        switch (x->kind()) {
        case ExprKind::Symbol: {
            const std::string& name = x->symbol_name();
            // The search covers names the caller put in beforehand as well, so one vector can
            // gather the symbols of several expressions without repeats. It is linear in the names
            // found so far.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            return;
        }
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& m : x->members()) collect_symbols(m, names);
            return;
        case ExprKind::Pow:
            // The base goes before the exponent, which fixes the order of first appearance:
            // x**(y*x) adds x, then y, and skips the second x.
            collect_symbols(x->base(), names);
            x = &x->exponent();
            continue;
        case ExprKind::Function:
            x = &x->argument();
            continue;
        case ExprKind::Number:
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN:
            return;
        }
        return;
    }
}

}  // namespace vel

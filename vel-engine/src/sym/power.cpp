// Powers and exact roots.
//
// expr_pow is the one constructor of powers. Exact numeric powers are evaluated, perfect
// q-th powers come out of roots of rationals (12**(1/2) is 2*3**(1/2)), powers of powers,
// of products and of exp are flattened, and whatever cannot be simplified is a Pow node.
//
// Exact results are bounded like the runtime's integers: a power whose exact value would
// pass the exact-number bound (4194304 bits) stays an unevaluated power rather than
// filling memory, so 2**(2**40) is answered at once as the power it is.
#include "sym/sym.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace vel {

namespace {

// Whether b**n (or (1/b)**n) could pass the exact-number bound. A number of L bits is at
// least 2**(L-1), so its n-th power has more than (L-1)*n bits.
bool power_too_large(const Rational& b, std::uint64_t n) {
    std::uint64_t length = std::max(bit_length(b.get_num()), bit_length(b.get_den()));
    if (length <= 1 || n == 0) return false;
    return length - 1 > max_exact_bits / n;
}

// b**n for n >= 0, or (1/b)**|n| when `negative`; b is not zero when negative.
Rational rational_power(const Rational& b, std::uint64_t n, bool negative) {
    mpz_class num, den;
    mpz_pow_ui(num.get_mpz_t(), b.get_num_mpz_t(), n);
    mpz_pow_ui(den.get_mpz_t(), b.get_den_mpz_t(), n);
    if (negative) std::swap(num, den);
    // Powers of coprime numbers stay coprime; only the sign may need to move.
    return make_rational(std::move(num), std::move(den));
}

// |n| of a signed 64-bit integer, also for the minimum.
std::uint64_t magnitude(std::int64_t n) { return n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n); }

std::optional<std::int64_t> to_int64(const mpz_class& n) {
    if (!mpz_fits_slong_p(n.get_mpz_t())) return std::nullopt;
    return static_cast<std::int64_t>(mpz_get_si(n.get_mpz_t()));
}

bool is_integer_number(const Expr& x) { return x.is_number() && rational_is_integer(x.as_number()); }

bool has_any_symbol(const Expr& x) {
    switch (x.kind()) {
    case ExprKind::Symbol: return true;
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const Expr& m : x.members())
            if (has_any_symbol(m)) return true;
        return false;
    case ExprKind::Pow: return has_any_symbol(x.base()) || has_any_symbol(x.exponent());
    case ExprKind::Function: return has_any_symbol(x.argument());
    default: return false;
    }
}

}  // namespace

Expr expr_from_int(std::int64_t n, std::uint64_t d) {
    mpz_class num, den;
    mpz_set_si(num.get_mpz_t(), static_cast<long>(n));
    mpz_set_ui(den.get_mpz_t(), static_cast<unsigned long>(d));
    return Expr::number(make_rational(std::move(num), std::move(den)));
}

bool is_symbol_free(const Expr& x) { return !has_any_symbol(x); }

namespace {

constexpr unsigned long largest_trial_divisor = 99999;

// The product of the primes up to the largest trial divisor (about 144000 bits), built
// once: one gcd with it tells which trial divisors can divide a large number at all.
const mpz_class& trial_primes_product() {
    static const mpz_class product = [] {
        std::vector<bool> composite(largest_trial_divisor + 1, false);
        mpz_class p = 1;
        for (unsigned long i = 2; i <= largest_trial_divisor; ++i) {
            if (composite[i]) continue;
            p *= i;
            for (unsigned long j = i * i; j <= largest_trial_divisor; j += i) composite[j] = true;
        }
        return p;
    }();
    return product;
}

}  // namespace

std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& n, std::uint32_t q) {
    mpz_class outside = 1, x = n;
    // For a large n the divisibility tests run against the part of it made of small
    // primes, which a trial divisor divides exactly when it divides n.
    mpz_class small_part;
    const bool large = bit_length(x) > 4096;
    if (large) mpz_gcd(small_part.get_mpz_t(), x.get_mpz_t(), trial_primes_product().get_mpz_t());
    const mpz_class& tested = large ? small_part : x;
    mpz_class rest;
    for (unsigned long t = 2; t <= largest_trial_divisor; ++t) {
        if (mpz_cmp_ui(x.get_mpz_t(), t * t) < 0) break;
        // t**q is at least 2**(q*(bits(t)-1)); once that passes x, so does every larger t,
        // and t**q is never formed (q may be near 2**32).
        const std::uint64_t t_bits = 64 - static_cast<std::uint64_t>(__builtin_clzl(t));
        if (std::uint64_t(q) * (t_bits - 1) >= bit_length(x)) break;
        if (mpz_divisible_ui_p(tested.get_mpz_t(), t) == 0) continue;
        // Every factor t comes out at once; whole q-th powers go outside, the remainder of
        // the multiplicity goes back in (what dividing by t**q while it divides leaves).
        const mpz_class tz(t);
        const unsigned long m = mpz_remove(x.get_mpz_t(), x.get_mpz_t(), tz.get_mpz_t());
        if (m / q != 0) {
            mpz_pow_ui(rest.get_mpz_t(), tz.get_mpz_t(), m / q);
            outside *= rest;
        }
        if (m % q != 0) {
            mpz_pow_ui(rest.get_mpz_t(), tz.get_mpz_t(), m % q);
            x *= rest;
        }
    }
    mpz_class s;
    const bool exact = mpz_root(s.get_mpz_t(), x.get_mpz_t(), q) != 0;
    if (exact) return {outside * s, mpz_class(1)};
    return {std::move(outside), std::move(x)};
}

namespace {

// The pieces of a root of a rational: a rational coefficient and at most two powers of
// integers with exponents between 0 and 1.
struct RootFactors {
    Rational coefficient{1};
    ExprList powers;
};

// Largest integer sizes whose perfect-power form is looked for: past it a root keeps the
// base it was given.
constexpr std::uint64_t perfect_power_search_bits = 4096;

// m = s**j with j as large as it goes, or none when m is no perfect power (or too large
// to look).
std::optional<std::pair<mpz_class, unsigned long>> as_perfect_power(const mpz_class& m) {
    const std::uint64_t bits = bit_length(m);
    if (bits > perfect_power_search_bits || mpz_perfect_power_p(m.get_mpz_t()) == 0 || m < 2) return std::nullopt;
    mpz_class s;
    for (unsigned long j = bits; j >= 2; --j)
        if (mpz_root(s.get_mpz_t(), m.get_mpz_t(), j) != 0) return std::pair{s, j};
    return std::nullopt;
}

// Adds m**a (m >= 2 with no q-th power of a small factor left in it, 0 < a < 1) to the
// pieces. A base that is itself a perfect power gives its root instead, so 4**(1/4) is
// sqrt(2) and 4**(1/3) is 2**(2/3), as 2**(1/2) and 2**(2/3) are written directly.
void add_integer_root(RootFactors& out, const mpz_class& m, const Rational& a) {
    if (auto power = as_perfect_power(m)) {
        std::optional<Expr> root = exact_rational_power(Rational(power->first), a * Rational(power->second));
        if (root) {
            auto take = [&](const Expr& f) {
                if (f.is_number()) {
                    out.coefficient *= f.as_number();
                } else {
                    out.powers.push_back(f);
                }
            };
            if (root->kind() == ExprKind::Mul) {
                for (const Expr& f : root->members()) take(f);
            } else {
                take(*root);
            }
            return;
        }
    }
    out.powers.push_back(Expr::pow_node(Expr::number(Rational(m)), Expr::number(a)));
}

}  // namespace

std::optional<Expr> exact_rational_power(const Rational& b, const Rational& e) {
    const bool zero_base = sgn(b) == 0;
    if (rational_is_integer(e)) {
        auto n = to_int64(e.get_num());
        if (!n) return std::nullopt;
        if (zero_base) return *n > 0 ? Expr::integer(0) : Expr::complex_infinity();
        if (power_too_large(b, magnitude(*n))) return std::nullopt;
        return Expr::number(rational_power(b, magnitude(*n), *n < 0));
    }
    if (sgn(b) < 0) return std::nullopt;
    const mpz_class& p = e.get_num();
    if (zero_base) return sgn(p) > 0 ? Expr::integer(0) : Expr::complex_infinity();
    const mpz_class& qz = e.get_den();
    if (!mpz_fits_ulong_p(qz.get_mpz_t()) || mpz_get_ui(qz.get_mpz_t()) > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const auto q = static_cast<std::uint32_t>(mpz_get_ui(qz.get_mpz_t()));
    mpz_class kz, rz;
    mpz_fdiv_qr(kz.get_mpz_t(), rz.get_mpz_t(), p.get_mpz_t(), qz.get_mpz_t());
    auto k = to_int64(kz);
    if (!k) return std::nullopt;
    if (power_too_large(b, magnitude(*k))) return std::nullopt;
    const auto r = static_cast<unsigned long>(mpz_get_ui(rz.get_mpz_t()));

    Rational c = rational_power(b, magnitude(*k), *k < 0);
    // (n/d)**(r/q) = n**(r/q) * d**((q-r)/q) / d: the root of a rational has one form,
    // a rational times roots of integers with positive exponents (sqrt(1/2) and
    // 1/sqrt(2) are both sqrt(2)/2), whichever way it was written.
    auto [on, in] = split_perfect_power(b.get_num(), q);
    auto [od, id] = split_perfect_power(b.get_den(), q);
    mpz_class onr, odr;
    mpz_pow_ui(onr.get_mpz_t(), on.get_mpz_t(), r);
    mpz_pow_ui(odr.get_mpz_t(), od.get_mpz_t(), r);
    c = make_rational(c.get_num() * onr, c.get_den() * odr * id);
    if (in == 1 && id == 1) return Expr::number(std::move(c));

    RootFactors roots;
    if (in != 1) add_integer_root(roots, in, make_rational(rz, qz));
    if (id != 1) add_integer_root(roots, id, make_rational(qz - rz, qz));
    c *= roots.coefficient;
    if (roots.powers.empty()) return Expr::number(std::move(c));
    // Roots of the numerator and the denominator under one exponent are one root
    // (sqrt(2/3) is sqrt(6)/3); their bases are coprime, so the product needs no split.
    if (roots.powers.size() == 2 && expr_eq(roots.powers[0].exponent(), roots.powers[1].exponent())) {
        Rational joined = roots.powers[0].base().as_number() * roots.powers[1].base().as_number();
        Expr exponent = roots.powers[0].exponent();
        roots.powers = {Expr::pow_node(Expr::number(std::move(joined)), std::move(exponent))};
    }
    std::stable_sort(roots.powers.begin(), roots.powers.end(),
                     [](const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; });
    Expr rest = roots.powers.size() == 1 ? std::move(roots.powers.front()) : Expr::mul_node(std::move(roots.powers));
    return scale_term(std::move(c), std::move(rest));
}

ExprList pow_each_factor(const ExprList& factors, const Expr& n) {
    ExprList out;
    out.reserve(factors.size());
    for (const Expr& f : factors) out.push_back(expr_pow(f, n));
    return out;
}

Expr expr_sqrt(Expr x) { return expr_pow(std::move(x), expr_from_int(1, 2)); }

Expr expr_pow(Expr base, Expr exponent) {
    if (base.kind() == ExprKind::NaN || exponent.kind() == ExprKind::NaN) return Expr::nan();
    if (exponent.is_number()) {
        const Rational& e = exponent.as_number();
        if (sgn(e) == 0) return Expr::integer(1);
        if (e == 1) return base;
    }
    if (base.is_number() && base.as_number() == 1) return Expr::integer(1);
    if (base.kind() == ExprKind::E) return simplify_call(ExprFunction::Exp, std::move(exponent));
    if (base.kind() == ExprKind::ComplexInfinity) {
        if (!exponent.is_number()) return Expr::nan();
        return sgn(exponent.as_number()) > 0 ? Expr::complex_infinity() : Expr::integer(0);
    }
    if (base.kind() == ExprKind::Function && base.function() == ExprFunction::Abs && is_integer_number(exponent) &&
        mpz_even_p(exponent.as_number().get_num_mpz_t()))
        return expr_pow(base.argument(), std::move(exponent));
    if (base.kind() == ExprKind::Pow && exponent.is_number() && exponent.as_number() == Rational(1, 2)) {
        const Expr& m = base.exponent();
        if (is_integer_number(m) && sgn(m.as_number()) > 0 && mpz_even_p(m.as_number().get_num_mpz_t()) &&
            !is_symbol_free(base.base())) {
            mpz_class half = m.as_number().get_num() / 2;
            return expr_pow(simplify_call(ExprFunction::Abs, base.base()), Expr::number(Rational(half)));
        }
    }
    if (base.is_number() && exponent.is_number()) {
        if (auto exact = exact_rational_power(base.as_number(), exponent.as_number())) return std::move(*exact);
        if (sgn(base.as_number()) == 0)
            return sgn(exponent.as_number()) < 0 ? Expr::complex_infinity() : Expr::integer(0);
    }
    if (is_integer_number(exponent)) {
        if (base.kind() == ExprKind::Function && base.function() == ExprFunction::Exp)
            return simplify_call(ExprFunction::Exp, expr_mul(base.argument(), std::move(exponent)));
        if (base.kind() == ExprKind::Pow) return expr_pow(base.base(), expr_mul(base.exponent(), std::move(exponent)));
        if (base.kind() == ExprKind::Mul) return make_mul(pow_each_factor(base.members(), exponent));
    }
    return Expr::pow_node(std::move(base), std::move(exponent));
}

}  // namespace vel

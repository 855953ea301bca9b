// Polynomials in one generator with exact rational coefficients, lowest degree first.
// Every operation builds a new record whose top coefficient is not zero.
#include "sym/sym.hpp"

#include <algorithm>
#include <cmath>

namespace vel {

namespace {

void drop_top_zeros(std::vector<Rational>& c) {
    while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

std::uint64_t bit_length(std::uint64_t n) {
    std::uint64_t bits = 0;
    for (; n != 0; n >>= 1) ++bits;
    return bits;
}

}  // namespace

Poly poly_from_coefficients(std::vector<Rational> coefficients, Rc<std::string> generator) {
    drop_top_zeros(coefficients);
    return Poly{std::move(coefficients), std::move(generator), std::nullopt};
}

std::uint64_t coefficient_bits(const std::vector<Rational>& coefficients) {
    std::uint64_t bits = 0;
    for (const Rational& c : coefficients) bits = std::max(bits, bit_length(c.get_num()) + bit_length(c.get_den()));
    return bits;
}

bool product_too_large(std::size_t p, std::uint64_t p_bits, std::size_t q, std::uint64_t q_bits) {
    if (p == 0 || q == 0) return false;
    // Each coefficient of the product sums at most min(p, q) products of one coefficient
    // of each side.
    const std::uint64_t count = std::uint64_t(p) + q - 1;
    const std::uint64_t bits = p_bits + q_bits + bit_length(std::uint64_t(std::min(p, q))) + 1;
    return count > max_exact_bits / bits;
}

bool poly_power_too_large(std::size_t p, std::uint64_t p_bits, std::uint32_t n) {
    if (p <= 1 || n == 0) return p == 1 && n != 0 && p_bits > max_exact_bits / n;
    // (p - 1)*n + 1 coefficients, each a sum of products of n coefficients.
    const std::uint64_t count = std::uint64_t(p - 1) * n + 1;
    const std::uint64_t bits = std::uint64_t(n) * (p_bits + bit_length(std::uint64_t(p))) + 1;
    return count > max_exact_bits / bits;
}

Poly poly_add(const Poly& a, const Poly& b) {
    std::vector<Rational> c(std::max(a.coeffs.size(), b.coeffs.size()));
    for (std::size_t k = 0; k < a.coeffs.size(); ++k) c[k] = a.coeffs[k];
    for (std::size_t k = 0; k < b.coeffs.size(); ++k) c[k] += b.coeffs[k];
    return poly_from_coefficients(std::move(c), a.generator);
}

// The coefficients as integers over one common denominator, which the product then needs
// only once: integer multiply-adds instead of a reduced fraction at every step.
std::vector<mpz_class> over_common_denominator(const std::vector<Rational>& c, mpz_class& denominator) {
    denominator = 1;
    for (const Rational& k : c) mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), k.get_den_mpz_t());
    std::vector<mpz_class> out(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (mpz_cmp_ui(c[i].get_den_mpz_t(), 1) == 0) {
            out[i] = c[i].get_num() * denominator;
        } else {
            mpz_divexact(out[i].get_mpz_t(), denominator.get_mpz_t(), c[i].get_den_mpz_t());
            out[i] *= c[i].get_num();
        }
    }
    return out;
}

Poly poly_mul(const Poly& a, const Poly& b) {
    if (a.coeffs.empty() || b.coeffs.empty()) return poly_from_coefficients({}, a.generator);
    mpz_class da, db;
    const std::vector<mpz_class> x = over_common_denominator(a.coeffs, da);
    const std::vector<mpz_class> y = &a == &b ? x : over_common_denominator(b.coeffs, db);
    if (&a == &b) db = da;
    std::vector<mpz_class> z(x.size() + y.size() - 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (sgn(x[i]) == 0) continue;
        for (std::size_t j = 0; j < y.size(); ++j) mpz_addmul(z[i + j].get_mpz_t(), x[i].get_mpz_t(), y[j].get_mpz_t());
    }
    const mpz_class denominator = da * db;
    std::vector<Rational> c(z.size());
    for (std::size_t k = 0; k < z.size(); ++k) {
        if (denominator == 1) {
            c[k] = Rational(z[k]);
        } else {
            c[k] = make_rational(std::move(z[k]), denominator);
        }
    }
    return poly_from_coefficients(std::move(c), a.generator);
}

Poly poly_neg(const Poly& p) {
    Poly r = p;
    for (Rational& c : r.coeffs) c = -c;
    // A polynomial with irrational coefficients negates them too, so that it stays the
    // negation of what it shows.
    if (p.exprs) {
        ExprList negated;
        negated.reserve((*p.exprs)->size());
        for (const Expr& e : **p.exprs) negated.push_back(expr_neg(e));
        r.exprs = Rc<ExprList>::make(std::move(negated));
    }
    return r;
}

Poly poly_pow(const Poly& a, std::uint32_t n) {
    // Squaring and multiplying gives the same exact coefficients as n plain
    // multiplications, in far fewer steps.
    Poly result = poly_from_coefficients({Rational(1)}, a.generator);
    Poly square = poly_from_coefficients(a.coeffs, a.generator);
    for (std::uint32_t k = n; k != 0; k >>= 1) {
        if (k & 1) result = poly_mul(result, square);
        if (k > 1) square = poly_mul(square, square);
    }
    return result;
}

Poly poly_monic(const Poly& a) {
    if (a.coeffs.empty()) {
        Poly zero = poly_from_coefficients({}, a.generator);
        zero.exprs = a.exprs;
        return zero;
    }
    Rational inverse = 1 / a.coeffs.back();
    std::vector<Rational> c;
    c.reserve(a.coeffs.size());
    for (const Rational& k : a.coeffs) c.push_back(k * inverse);
    return poly_from_coefficients(std::move(c), a.generator);
}

Poly poly_diff(const Poly& a) {
    if (a.coeffs.size() < 2) return poly_from_coefficients({}, a.generator);
    std::vector<Rational> c;
    c.reserve(a.coeffs.size() - 1);
    for (std::size_t i = 0; i + 1 < a.coeffs.size(); ++i) c.push_back(a.coeffs[i + 1] * Rational(mpz_class(i + 1)));
    return poly_from_coefficients(std::move(c), a.generator);
}

Rational poly_eval(const std::vector<Rational>& coefficients, const Rational& x) {
    Rational acc(0);
    for (std::size_t k = coefficients.size(); k-- > 0;) acc = acc * x + coefficients[k];
    return acc;
}

double poly_eval_f64(const std::vector<Rational>& coefficients, double x) {
    double acc = 0.0;
    for (std::size_t k = coefficients.size(); k-- > 0;) {
        double c = rational_to_f64(coefficients[k]);
        if (!std::isfinite(c)) c = std::nan("");
        const double product = acc * x;
        acc = product + c;
    }
    return acc;
}

}  // namespace vel

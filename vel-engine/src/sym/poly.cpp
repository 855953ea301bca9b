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

CoefficientShape coefficient_shape(const std::vector<Rational>& coefficients) {
    CoefficientShape shape;
    shape.slots = coefficients.size();
    std::uint64_t numerator_bits = 0;
    mpz_class denominator = 1;
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        const Rational& c = coefficients[k];
        if (sgn(c) == 0) continue;
        shape.support.push_back(k);
        numerator_bits = std::max(numerator_bits, bit_length(c.get_num()));
        // A common denominator already past the bound needs no more growing.
        if (mpz_cmp_ui(c.get_den_mpz_t(), 1) != 0 && bit_length(denominator) <= max_exact_bits)
            mpz_lcm(denominator.get_mpz_t(), denominator.get_mpz_t(), c.get_den_mpz_t());
    }
    // Over the common denominator D every numerator grows by at most D's size, and D
    // itself is kept beside it.
    const std::uint64_t denominator_bits = std::min<std::uint64_t>(bit_length(denominator), max_exact_bits + 1);
    shape.bits = std::min<std::uint64_t>(numerator_bits, max_exact_bits + 1) + 2 * denominator_bits;
    return shape;
}

bool product_too_large(const CoefficientShape& a, const CoefficientShape& b) {
    if (a.support.empty() || b.support.empty()) return false;
    const std::uint64_t pairs = std::uint64_t(a.support.size()) * b.support.size();
    if (pairs > max_product_pairs) return true;
    // Every position costs a few bytes even when it holds zero.
    const std::size_t slots = a.slots + b.slots - 1;
    const std::uint64_t fixed = std::uint64_t(slots) * bits_per_slot;
    if (fixed > max_exact_bits) return true;
    // Where the product can be nonzero: every sum of a position of each side. A sparse
    // power such as (x**4 + 1)**512 fills only a quarter of its positions.
    std::vector<unsigned char> reached(slots, 0);
    for (std::size_t i : a.support)
        for (std::size_t j : b.support) reached[i + j] = 1;
    const std::uint64_t nonzero = static_cast<std::uint64_t>(std::count(reached.begin(), reached.end(), 1));
    // Each coefficient sums at most min(|a|, |b|) products of one coefficient of each side.
    const std::uint64_t bits =
        a.bits + b.bits + bit_length(std::uint64_t(std::min(a.support.size(), b.support.size()))) + 1;
    return nonzero > (max_exact_bits - fixed) / bits;
}

std::optional<Poly> poly_pow_bounded(const Poly& a, std::uint32_t n) {
    // The powers by squaring of poly_pow, each product checked against the bound with
    // the real sizes of its two factors as they come out.
    Poly result = poly_from_coefficients({Rational(1)}, a.generator);
    Poly square = poly_from_coefficients(a.coeffs, a.generator);
    for (std::uint32_t k = n; k != 0; k >>= 1) {
        if (k & 1) {
            if (product_too_large(coefficient_shape(result.coeffs), coefficient_shape(square.coeffs)))
                return std::nullopt;
            result = poly_mul(result, square);
        }
        if (k > 1) {
            const CoefficientShape shape = coefficient_shape(square.coeffs);
            if (product_too_large(shape, shape)) return std::nullopt;
            square = poly_mul(square, square);
        }
    }
    return result;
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
    // Only the nonzero coefficients of each side take part, so a sparse product costs
    // its terms rather than its positions.
    std::vector<std::size_t> ys;
    for (std::size_t j = 0; j < y.size(); ++j)
        if (sgn(y[j]) != 0) ys.push_back(j);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (sgn(x[i]) == 0) continue;
        for (std::size_t j : ys) mpz_addmul(z[i + j].get_mpz_t(), x[i].get_mpz_t(), y[j].get_mpz_t());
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

// The power operator and its helpers: float, complex, big-integer and Fraction powers.
#include "runtime/runtime.hpp"

#include "num/num.hpp"

#include <cmath>

namespace vel {

namespace {

PyResult refuse_pow() { return fail(ErrorKind::Type, "unsupported operand for **"); }

ComplexParts complex_mul(ComplexParts x, ComplexParts y) {
    return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// The Euclidean length of (a, b) without overflow or underflow in the squares.
double complex_length(double a, double b) { return std::hypot(a, b); }

bool small_int(const PyValue& v) { return v.is(Tag::Bool) || v.is(Tag::Int); }

// Reads the int payload unless the tag is Bool, so it may be called only after small_int has
// accepted the value.
std::int64_t small_value(const PyValue& v) { return v.is(Tag::Bool) ? (v.as_bool() ? 1 : 0) : v.as_int(); }

PyResult float_pow_of(const PyValue& a, const PyValue& b) {
    auto x = to_float(a);
    if (!x) return std::unexpected(x.error());
    auto y = to_float(b);
    if (!y) return std::unexpected(y.error());
    return float_pow(*x, *y);
}

// The small-int rule: both operands bool or int.
PyResult small_int_pow(std::int64_t a, std::int64_t b) {
    // A negative exponent leaves the integers: 2 ** -1 is the float 0.5. Zero is caught first
    // because it has no inverse.
    if (b < 0) {
        if (a == 0) return fail(ErrorKind::ZeroDivision);
        return float_pow(static_cast<double>(a), static_cast<double>(b));
    }
    // Bases 1, 0 and -1 stay small for any exponent, so they are answered before the bound on b.
    // Since b is not negative here, b % 2 is 0 or 1.
    if (a == 1) return PyValue::from_int(1);
    if (a == 0) return PyValue::from_int(b == 0 ? 1 : 0);
    if (a == -1) return PyValue::from_int(b % 2 ? -1 : 1);
    // From here |a| is at least 2, so the power would need more than 2^32 bits, far past
    // max_exact_bits.
    if (b >= (std::int64_t{1} << 32)) return beyond_64_bits();
    std::int64_t result = 1, base = a;
    for (std::int64_t e = b;;) {
        // For 3 ** 5, e runs 5, 2, 1 while base runs 3, 9, 81; the odd steps multiply result to 3
        // and then 243.
        if (e & 1) {
            // The wrapped product is dropped and the power starts over from a and b, which the
            // loop leaves unchanged.
            if (__builtin_mul_overflow(result, base, &result)) return big_pow(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(b));
        }
        e >>= 1;
        // Leaving before the next squaring matters: 2 ** 32 ends with base at 2^32, whose unneeded
        // square would overflow and force the big-integer path.
        if (e == 0) break;
        if (__builtin_mul_overflow(base, base, &base)) return big_pow(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(b));
    }
    return PyValue::from_int(result);
}

}  // namespace

std::expected<std::int64_t, PyError> bigint_to_i64(const mpz_class& b) {
    if (!mpz_fits_slong_p(b.get_mpz_t())) return beyond_64_bits();
    return mpz_get_si(b.get_mpz_t());
}

PyResult big_pow(const mpz_class& base, std::uint64_t e) {
    // A base of n bits is at least 2^(n-1), so its power has more than (n-1) * e bits. For 1000,
    // with 10 bits, exponents up to 466033 pass. One bit means 0, 1 or -1, which never grow;
    // skipping them also avoids dividing by zero.
    const std::uint64_t bits = mpz_sizeinbase(base.get_mpz_t(), 2);
    // (bits - 1) * e > bound, without overflowing the product.
    if (bits > 1 && e > max_exact_bits / (bits - 1)) return beyond_64_bits();
    if (bits > 1 && (bits - 1) * e > max_exact_bits) return beyond_64_bits();
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), e);
    return int_from_bigint(r);
}

PyResult fraction_pow(const Rational& q, std::int64_t n) {
    // This range also keeps -n and the product (bits - 1) * m below from overflowing.
    if (n < -100000 || n > 100000) return fail(ErrorKind::Unsupported, "an exact power beyond 100000");
    if (n < 0 && sgn(q) == 0) return fail(ErrorKind::ZeroDivision);
    // The result's numerator and denominator are each bounded like any exact integer, and
    // that is decided before the power is made.
    const std::uint64_t m = static_cast<std::uint64_t>(n < 0 ? -n : n);
    for (const mpz_class* part : {&q.get_num(), &q.get_den()}) {
        const std::uint64_t bits = mpz_sizeinbase(part->get_mpz_t(), 2);
        if (bits > 1 && (bits - 1) * m > max_exact_bits) return beyond_64_bits();
    }
    mpz_class num, den;
    mpz_pow_ui(num.get_mpz_t(), q.get_num_mpz_t(), m);
    mpz_pow_ui(den.get_mpz_t(), q.get_den_mpz_t(), m);
    // (2/3) ** -2 makes 4 and 9, then swaps them to 9/4. With a negative q and an odd n, the minus
    // sign moves into den and goes to new_ratio there.
    if (n < 0) std::swap(num, den);
    return new_fraction(new_ratio(num, den));
}

PyResult float_pow(double x, double y) {
    // The order of these tests decides the NaN cases: nan ** 0 is 1.0, 1.0 ** nan is 1.0, and
    // other powers with a NaN give NaN.
    if (y == 0.0) return PyValue::from_float(1.0);
    if (std::isnan(x)) return PyValue::from_float(x);
    if (std::isnan(y)) return PyValue::from_float(x == 1.0 ? 1.0 : y);
    if (x == 0.0 && y < 0 && std::isfinite(y)) return fail(ErrorKind::ZeroDivision);
    // A negative base has no real fractional power, so the result changes kind: -8.0 ** (1/3),
    // with the base negative, gives roughly 1+1.732j. Callers must expect a Complex from this
    // function.
    if (x < 0 && std::isfinite(y) && std::trunc(y) != y) {
        auto c = complex_pow({x, 0.0}, {y, 0.0});
        if (!c) return std::unexpected(c.error());
        return PyValue::from_complex(c->re, c->im);
    }
    const double r = pow_f64(x, y);
    // An infinity counts as overflow only when both operands were finite; an infinite operand may
    // rightly give one.
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) return fail(ErrorKind::Overflow);
    return PyValue::from_float(r);
}

std::expected<ComplexParts, PyError> complex_pow(ComplexParts z, ComplexParts w) {
    const double a = z.re, b = z.im, c = w.re, d = w.im;
    ComplexParts r;
    // The bound makes the cast to int valid, and a NaN exponent fails the comparison with its
    // truncation. Zero to the power zero is settled here as 1.
    if (d == 0.0 && c == std::trunc(c) && std::fabs(c) <= 100) {
        const auto n = static_cast<int>(c);
        if (n == 0) {
            r = {1.0, 0.0};
        } else {
            // Square-and-multiply over the bits of |n| from the lowest, starting from 1
            // (which decides the signs of zero parts, as Python's does).
            ComplexParts result{1.0, 0.0}, square = z;
            // For (1+1j) ** 3, result becomes 1+1j, square becomes 2j, and their product is -2+2j.
            // The square made after the last bit is never read.
            for (int e = n < 0 ? -n : n; e > 0; e >>= 1) {
                if (e & 1) result = complex_mul(result, square);
                square = {square.re * square.re - square.im * square.im, 2.0 * square.re * square.im};
            }
            if (n < 0) {
                // Inverting last means a zero base with a negative exponent surfaces as the
                // ZeroDivision of complex_divide.
                auto inv = complex_divide({1.0, 0.0}, result);
                if (!inv) return inv;
                result = *inv;
            }
            r = result;
        }
    } else if (a == 0.0 && b == 0.0) {
        if (c < 0 || d != 0.0) return std::unexpected(PyError{ErrorKind::ZeroDivision, {}});
        r = {0.0, 0.0};
    } else {
        // Polar form: the length is m^c / e^(t*d) and the angle t*c + d*log(m). For 1j ** 1j, m is
        // 1 and t is pi/2, giving about 0.2079. The base is nonzero here, which the logarithm
        // needs.
        const double m = complex_length(a, b);
        double len = pow_f64(m, c);
        const double t = std::atan2(b, a);
        double phase = t * c;
        if (d != 0.0) {
            len = len / exp_f64(t * d);
            phase = phase + d * log_f64(m);
        }
        r = {len * std::cos(phase), len * std::sin(phase)};
    }
    if ((!std::isfinite(r.re) || !std::isfinite(r.im)) && std::isfinite(a) && std::isfinite(b) && std::isfinite(c) &&
        std::isfinite(d))
        return std::unexpected(PyError{ErrorKind::Overflow, {}});
    return r;
}

PyResult op_pow(const PyValue& a, const PyValue& b) {
    // An engaged optional means the operands were taken, and it may hold an error, which is
    // returned as it is.
    if (auto r = mpf_arith(a, b, "**")) return *r;
    if (auto r = sym_arith(a, b, "**")) return *r;

    if (a.is(Tag::Complex) || b.is(Tag::Complex)) {
        auto z = to_complex(a);
        auto w = to_complex(b);
        if (z && w) {
            auto r = complex_pow(*z, *w);
            if (!r) return std::unexpected(r.error());
            return PyValue::from_complex(r->re, r->im);
        }
    }

    if (a.is(Tag::Fraction) || b.is(Tag::Fraction)) {
        // Set only for an integral exponent: a bool, an int, or a Fraction with denominator 1.
        // Otherwise, as in 2 ** Fraction(1, 2), numeric bases go through floats.
        std::optional<std::int64_t> n;
        if (small_int(b)) {
            n = small_value(b);
        } else if (b.is(Tag::Fraction) && b.as_fraction().get_den() == 1) {
            auto k = bigint_to_i64(b.as_fraction().get_num());
            if (!k) return std::unexpected(k.error());
            n = *k;
        }
        if (!n) {
            switch (a.tag()) {
            case Tag::Bool:
            case Tag::Int:
            case Tag::BigInt:
            case Tag::Float:
            case Tag::Fraction:
            case Tag::Mpf: return float_pow_of(a, b);
            default: return refuse_pow();
            }
        }
        switch (a.tag()) {
        case Tag::Bool:
        case Tag::Int:
        case Tag::BigInt:
            // The exponent is now an Int and the base no Fraction, so the second call cannot come
            // back to this branch. Thus 2 ** Fraction(3) is the int 8, while 2 ** Fraction(-3)
            // stays exact as 1/8.
            if (*n >= 0) return op_pow(a, PyValue::from_int(*n));
            return fraction_pow(*to_fraction(a), *n);
        case Tag::Float: return float_pow(a.as_float(), static_cast<double>(*n));
        case Tag::Fraction: return fraction_pow(a.as_fraction(), *n);
        default: return refuse_pow();
        }
    }

    if (small_int(a) && small_int(b)) return small_int_pow(small_value(a), small_value(b));

    if (a.is(Tag::BigInt) || b.is(Tag::BigInt)) {
        auto x = to_bigint(a);
        auto y = to_bigint(b);
        if (x && y) {
            // The sign is tested before the special bases, so a negative exponent gives a float
            // even for base 1.
            if (sgn(*y) < 0) return float_pow_of(a, b);
            if (*x == 0) return PyValue::from_int(0);
            if (*x == 1) return PyValue::from_int(1);
            if (*x == -1) return PyValue::from_int(mpz_odd_p(y->get_mpz_t()) ? -1 : 1);
            // The bases left have a magnitude of at least 2, so an exponent this large could never
            // pass the bound in big_pow.
            if (!mpz_fits_slong_p(y->get_mpz_t())) return beyond_64_bits();
            return big_pow(*x, static_cast<std::uint64_t>(mpz_get_si(y->get_mpz_t())));
        }
    }

    // Fraction is absent because its branch above always returns; a Complex whose partner would
    // not convert ends in the refusal.
    auto float_operand = [](const PyValue& v) {
        return v.is(Tag::Bool) || v.is(Tag::Int) || v.is(Tag::BigInt) || v.is(Tag::Float) || v.is(Tag::Mpf);
    };
    if (float_operand(a) && float_operand(b)) return float_pow_of(a, b);
    return refuse_pow();
}

}  // namespace vel

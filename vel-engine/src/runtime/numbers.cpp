// The numeric tower: conversions between the number kinds, integer normalisation and the
// three-way ordering that < and <= rest on.
#include "runtime/runtime.hpp"

#include "runtime/compare_depth.hpp"

#include <climits>
#include <cmath>
#include <cstring>

namespace vel {

namespace {

// A bool counts as an integer throughout the tower, with the value 0 or 1.
bool is_small_int(const PyValue& v) { return v.is(Tag::Bool) || v.is(Tag::Int); }

// The caller must have checked is_small_int first; any tag but Bool is read as an Int.
std::int64_t small_int(const PyValue& v) { return v.is(Tag::Bool) ? (v.as_bool() ? 1 : 0) : v.as_int(); }

bool is_real_number(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float: return true;
    default: return false;
    }
}

// The double nearest to an MPFR value, rounded once even in the subnormal range. MPFR
// alone would round to 53 bits and then again into the subnormals.
double mpfr_to_double_once(auto&& set_value) {
    // The exponent range belongs to the whole thread and other MPFR work depends on it, so it is
    // saved here and must be put back before returning.
    const mpfr_exp_t saved_min = mpfr_get_emin(), saved_max = mpfr_get_emax();
    // MPFR writes a value as 0.m x 2^e. The smallest subnormal double, 2^-1074, is 0.1 (binary) x
    // 2^-1073, and the largest double lies just below 2^1024, which gives these two limits.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t t;
    mpfr_init2(t, 53);
    // The return value tells on which side of the exact value the rounding fell. The next two
    // calls need it: without it a subnormal result could be rounded twice in the same direction.
    int inexact = set_value(t);
    inexact = mpfr_check_range(t, inexact, MPFR_RNDN);
    mpfr_subnormalize(t, inexact, MPFR_RNDN);
    // The value already fits a double at this point, so this conversion does not round.
    double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_set_emin(saved_min);
    mpfr_set_emax(saved_max);
    return d;
}

Ordering order_of(int c) { return c < 0 ? Ordering::Less : (c > 0 ? Ordering::Greater : Ordering::Equal); }

// A NaN on either side makes all three comparisons false and so ends as Unordered.
Ordering order_doubles(double x, double y) {
    if (x < y) return Ordering::Less;
    if (x > y) return Ordering::Greater;
    if (x == y) return Ordering::Equal;
    return Ordering::Unordered;
}

}  // namespace

// Keeps integers in their smallest form: whatever fits a long becomes an Int, so a BigInt made
// here always lies outside that range. With a 64-bit long, 2^63 - 1 becomes an Int and 2^63 a
// BigInt.
PyValue int_from_bigint(const mpz_class& b) {
    if (mpz_fits_slong_p(b.get_mpz_t())) return PyValue::from_int(mpz_get_si(b.get_mpz_t()));
    return new_bigint(b);
}

// Limits the size of the result by its bit length, with the sign left out; a number of exactly
// max_exact_bits bits still passes.
PyResult bounded_bigint(const mpz_class& b) {
    if (mpz_sizeinbase(b.get_mpz_t(), 2) > max_exact_bits) return beyond_64_bits();
    return int_from_bigint(b);
}

// Empty when the nearest double would be infinite, as for 2^1024; to_float reports that as
// Overflow.
std::optional<double> bigint_to_f64(const mpz_class& b) {
    double d = mpfr_to_double_once([&](mpfr_ptr t) { return mpfr_set_z(t, b.get_mpz_t(), MPFR_RNDN); });
    if (std::isinf(d)) return std::nullopt;
    return d;
}

// The quotient is rounded as a whole, so a numerator and denominator that are each too large for a
// double can still give a finite result: 3 x 10^400 over 2 x 10^400 - 1 comes out near 1.5.
double rational_to_f64(const Rational& q) {
    return mpfr_to_double_once([&](mpfr_ptr t) { return mpfr_set_q(t, q.get_mpq_t(), MPFR_RNDN); });
}

std::expected<double, PyError> to_float(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Bool: return v.as_bool() ? 1.0 : 0.0;
    case Tag::Int: return static_cast<double>(v.as_int());
    case Tag::BigInt: {
        auto d = bigint_to_f64(v.as_bigint());
        if (!d) return fail(ErrorKind::Overflow);
        return *d;
    }
    case Tag::Float: return v.as_float();
    case Tag::Fraction: return rational_to_f64(v.as_fraction());
    case Tag::Expr: {
        // The callback has no value for any name it is asked about, so symbols are not given
        // numbers here.
        auto d = expr_to_f64(v.as_expr(), [](const std::string&) { return std::optional<double>(); });
        if (!d) return fail(ErrorKind::Type, "Cannot convert expression to float");
        return *d;
    }
    case Tag::Mpf: return mpf_to_float(v.as_mpf());
    default: return fail(ErrorKind::Type, "a number is required");
    }
}

// A real number gets a zero imaginary part. The reason for a failure is lost: a BigInt too large
// for a double gives none, just as a string does.
std::optional<ComplexParts> to_complex(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Complex: return v.as_complex();
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Fraction:
    case Tag::Expr:
    case Tag::Mpf: {
        auto d = to_float(v);
        if (!d) return std::nullopt;
        return ComplexParts{*d, 0.0};
    }
    default: return std::nullopt;
    }
}

// Accepts integers only; a float is refused even when it holds a whole number.
std::optional<mpz_class> to_bigint(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return mpz_class(static_cast<long>(small_int(v)));
    case Tag::BigInt: return v.as_bigint();
    default: return std::nullopt;
    }
}

// Floats are left out on purpose of the exact path here; callers that want one converted use
// float_to_ratio.
std::optional<Rational> to_fraction(const PyValue& v) {
    if (v.is(Tag::Fraction)) return v.as_fraction();
    if (auto b = to_bigint(v)) return Rational(*b);
    return std::nullopt;
}

// Takes the double apart into an integer mantissa and a power of two, so nothing is rounded.
std::expected<Rational, PyError> float_to_ratio(double x) {
    if (std::isnan(x)) return fail(ErrorKind::Value, "cannot convert NaN to integer ratio");
    if (std::isinf(x)) return fail(ErrorKind::Overflow);
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    // A normal number has a hidden top bit, a subnormal has none. Doubling the subnormal's
    // fraction lets both follow one formula, mantissa x 2^(exponent - 1075).
    const std::uint64_t mantissa = exponent == 0 ? 2 * fraction : fraction + (std::uint64_t{1} << 52);
    mpz_class m;
    mpz_set_ui(m.get_mpz_t(), mantissa);
    if (bits >> 63) m = -m;
    // From here on the power of two is not negative, so the value is whole: 2^53 has exponent
    // field 1076 and mantissa 2^52, shifted left by 1.
    if (exponent > 1074) {
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), exponent - 1075);
        return Rational(m);
    }
    mpz_class d;
    // The remaining powers go into the denominator: 0.5 has exponent field 1022, which gives 2^52
    // over 2^53.
    mpz_ui_pow_ui(d.get_mpz_t(), 2, 1075 - exponent);
    return new_ratio(m, d);
}

// An expression is returned as a copy whatever it contains, so the result need not be a plain
// number. NaN and infinite floats give none.
std::optional<Expr> to_rational(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt: return Expr::number(Rational(*to_bigint(v)));
    case Tag::Float: {
        auto q = float_to_ratio(v.as_float());
        if (!q) return std::nullopt;
        return Expr::number(std::move(*q));
    }
    case Tag::Fraction: return Expr::number(v.as_fraction());
    case Tag::Expr: return clone_expr(v.as_expr());
    default: return std::nullopt;
    }
}

Rational new_ratio(const mpz_class& n, const mpz_class& d) { return make_rational(n, d); }

// Present only when both sides are Bool or Int; a single BigInt makes it empty, and the caller
// then takes a slower route.
std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b) {
    if (!is_small_int(a) || !is_small_int(b)) return std::nullopt;
    return std::pair{small_int(a), small_int(b)};
}

std::expected<std::int64_t, PyError> to_i64(const PyValue& v) {
    if (is_small_int(v)) return small_int(v);
    if (v.is(Tag::BigInt)) return beyond_64_bits();
    return fail(ErrorKind::Type, "an integer is required");
}

PyResult float_to_int(double x) {
    // The limit lies a little below 2^63 (about 9.223e18), so the cast cannot overflow; it cuts
    // toward zero, -2.7 to -2. A NaN fails this test and is caught by the next one.
    if (std::fabs(x) < 9.2e18) return PyValue::from_int(static_cast<std::int64_t>(x));
    if (!std::isfinite(x)) return beyond_64_bits();
    mpz_class b;
    mpz_set_d(b.get_mpz_t(), std::trunc(x));  // exact: a double this large is a whole number
    return int_from_bigint(b);
}

// Unordered covers two cases, a NaN and a value that is no real number; compare_values tells them
// apart. Anything but an mpf is first rounded to the working precision or 64 bits, whichever is
// more.
Ordering mpf_compare(const PyValue& a, const PyValue& b) {
    auto x = value_to_mpf(a);
    auto y = value_to_mpf(b);
    if (!x || !y || mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return Ordering::Unordered;
    return order_of(mpfr_cmp(x->get(), y->get()));
}

// Going through doubles would lose digits: the fraction (2^54 + 1)/2 rounds to 2^53 and would seem
// equal to the float 2^53, but as rationals it is greater. Infinities are settled first because
// they have no ratio.
std::expected<Ordering, PyError> exact_compare(const PyValue& a, const PyValue& b) {
    if (b.is(Tag::Float) && std::isinf(b.as_float())) return b.as_float() > 0 ? Ordering::Less : Ordering::Greater;
    if (a.is(Tag::Float) && std::isinf(a.as_float())) return a.as_float() > 0 ? Ordering::Greater : Ordering::Less;

    // Each side as an exact rational; a NaN float makes the pair unordered.
    auto exact = [](const PyValue& v, bool& unordered) -> std::expected<Rational, PyError> {
        if (v.is(Tag::Float)) {
            if (std::isnan(v.as_float())) {
                unordered = true;
                return Rational(0);
            }
            return float_to_ratio(v.as_float());
        }
        if (auto q = to_fraction(v)) return std::move(*q);
        return fail(ErrorKind::Type, "unsupported operand for <");
    };
    bool unordered = false;
    auto x = exact(a, unordered);
    if (!x) return std::unexpected(x.error());
    auto y = exact(b, unordered);
    if (!y) return std::unexpected(y.error());
    // Asked only after both sides were converted, so a NaN next to a value of the wrong kind is
    // still an error.
    if (unordered) return Ordering::Unordered;
    return order_of(cmp(*x, *y));
}

// The order of the tests matters: each branch relies on the kinds that earlier ones took away. Mpf
// comes before Expr, and both before the exact comparison, which can read neither.
std::expected<Ordering, PyError> compare_values(const PyValue& a, const PyValue& b) {
    if (auto p = int_pair(a, b)) return p->first < p->second ? Ordering::Less
                                      : p->first > p->second ? Ordering::Greater
                                                             : Ordering::Equal;
    auto as_doubles = [&]() -> std::expected<Ordering, PyError> {
        auto x = to_float(a);
        if (!x) return std::unexpected(x.error());
        auto y = to_float(b);
        if (!y) return std::unexpected(y.error());
        return order_doubles(*x, *y);
    };
    if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) {
        Ordering o = mpf_compare(a, b);
        // Unordered is a NaN's answer; a value that is no number at all is refused.
        if (o == Ordering::Unordered && !(value_to_mpf(a) && value_to_mpf(b)))
            return fail(ErrorKind::Unsupported, "nan or not a number");
        return o;
    }
    if (a.is(Tag::Expr) || b.is(Tag::Expr)) {
        // The symbolic NaN has no double to compare; like a NaN float it is unordered.
        auto is_nan = [](const PyValue& v) { return v.is(Tag::Expr) && v.as_expr().kind() == ExprKind::NaN; };
        if (is_nan(a) || is_nan(b)) {
            // The other side is still converted, so that a NaN beside something that is not a
            // number is refused; two NaNs need no such check.
            auto other = to_float(is_nan(a) ? b : a);
            if (!other && !is_nan(is_nan(a) ? b : a)) return std::unexpected(other.error());
            return Ordering::Unordered;
        }
        return as_doubles();
    }
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt) || a.is(Tag::Fraction) || b.is(Tag::Fraction)) return exact_compare(a, b);
    // Integer pairs and BigInt are already dealt with, so at least one side is a Float here.
    if (is_real_number(a) && is_real_number(b)) return as_doubles();
    if (a.is(Tag::Str) && b.is(Tag::Str)) {
        const std::string& x = a.as_str();
        const std::string& y = b.as_str();
        // Compares unsigned bytes over the shared length, which for UTF-8 is also code point
        // order. If those agree the shorter text comes first, so "ab" is less than "abc".
        int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        if (c != 0) return order_of(c);
        return order_of(x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    if ((a.is(Tag::List) && b.is(Tag::List)) || (a.is(Tag::Tuple) && b.is(Tag::Tuple))) {
        auto xs = iter_items(a);
        if (!xs) return std::unexpected(xs.error());
        auto ys = iter_items(b);
        if (!ys) return std::unexpected(ys.error());
        // The first items that differ decide, as Python's sequences are ordered.
        ComparisonDepth depth;
        // Items can be sequences themselves and lead back into this function; nesting that goes
        // too deep ends in an error instead of using up the stack.
        if (!depth.ok()) return comparison_too_deep();
        const std::size_t n = std::min(xs->size(), ys->size());
        for (std::size_t i = 0; i < n; ++i) {
            // Equality is asked first, so only the first differing pair needs an order: (1, "a")
            // and (1, "b") are decided by the strings alone.
            auto same = equal_items((*xs)[i], (*ys)[i]);
            if (!same) return std::unexpected(std::move(same.error()));
            if (!*same) return compare_values((*xs)[i], (*ys)[i]);
        }
        // One sequence is a prefix of the other, so the shorter is less: [1, 2] comes before [1,
        // 2, 0].
        return order_of(xs->size() < ys->size() ? -1 : (xs->size() > ys->size() ? 1 : 0));
    }
    return fail(ErrorKind::Type, "'<' not supported");
}

}  // namespace vel

// The builtin conversions abs, float and int, the number attributes, and the accurate
// Euclidean norm that complex moduli and hypot share.
#include "runtime/runtime.hpp"

#include "num/num.hpp"

#include <cmath>

namespace vel {

namespace {

// Builds the Type failure that the attribute readers below return for kinds lacking the attribute.
PyResult no_attribute(const char* name) { return fail(ErrorKind::Type, std::string("object has no attribute '") + name + "'"); }

// NaN and the infinities have no integer value, so each fails with its own error before
// std::trunc. Truncation drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
PyResult int_of_float(double x) {
    if (std::isnan(x)) return fail(ErrorKind::Value, "cannot convert float NaN to integer");
    if (std::isinf(x)) return fail(ErrorKind::Overflow);
    return float_to_int(std::trunc(x));
}

// Trims white space, takes at most one sign, checks the digits and only then hands them to GMP.
// The untrimmed text is kept for the error message.
PyResult int_of_text(const std::string& whole) {
    std::string_view t = trim_white_space(whole);
    bool negative = false;
    std::string_view digits = t;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    auto invalid = [&] { return fail(ErrorKind::Value, "invalid literal for int() with base 10: " + repr_str(whole)); };
    // An underscore may stand only between two digits: "1_000" is read as 1000, while "_1", "1_"
    // and "1__0" are refused. The sign is already gone, so "+_1" is refused too, and a lone "-"
    // leaves nothing and fails here.
    if (digits.empty() || digits.front() == '_' || digits.back() == '_' || digits.find("__") != std::string_view::npos)
        return invalid();
    std::string plain;
    plain.reserve(digits.size());
    for (char c : digits) {
        if (c == '_') continue;
        if (c < '0' || c > '9') return invalid();
        plain.push_back(c);
    }
    // The limit counts digits alone, without sign or underscores, but leading zeros do count. A
    // bad character anywhere has already failed as an invalid literal, whatever the length.
    if (plain.size() > static_cast<std::size_t>(max_str_digits))
        return fail(ErrorKind::Value, "Exceeds the limit (" + std::to_string(max_str_digits) +
                                          " digits) for integer string conversion: value has " +
                                          std::to_string(plain.size()) +
                                          " digits; use sys.set_int_max_str_digits() to increase the limit");
    // The base is given because mpz_class would otherwise guess it from the prefix and read "010"
    // as octal. The loop above has left digits only, so the constructor cannot throw for malformed
    // text.
    mpz_class v(plain, 10);
    if (negative) v = -v;
    return int_from_bigint(v);
}

}  // namespace

// Scales the elements by a power of two, sums their squares with the rounding errors kept apart,
// then corrects the square root once. The caller must pass the largest absolute value as
// `largest`. An infinity wins over a NaN, so it is tested first.
double vector_norm(std::span<const double> v, double largest, bool nan_seen) {
    if (std::isinf(largest)) return largest;
    if (nan_seen) return NAN;
    if (v.size() <= 1 || largest == 0.0) return largest;
    int e;
    std::frexp(largest, &e);
    // At e = -1024 the scale below would be 2^1024, which is infinite as a double. Multiplying by
    // 2^1022 first lifts even the smallest subnormal, 2^-1074, to 2^-52, so the recursion goes one
    // level deep.
    if (e < -1023) {
        // Subnormal: scale everything into the normal range first.
        std::vector<double> scaled(v.begin(), v.end());
        for (double& x : scaled) x *= 0x1p1022;
        return vector_norm(scaled, largest * 0x1p1022, false) * 0x1p-1022;
    }
    // A power of two scales without rounding and brings the largest element into [0.5, 1), so no
    // square can overflow. For 3 and 4, e is 3 and s is 0.125, giving 0.375 and 0.5.
    const double s = std::ldexp(1.0, -e);
    // Starting at 1.0 keeps csum at least as large as any square added to it, which is what makes
    // (csum - sum) + hi the exact rounding error of the addition. The 1.0 is taken off again
    // before the root.
    double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
    for (double element : v) {
        const double x = element * s;
        const double hi = x * x;
        const double lo = std::fma(x, x, -hi);  // the exact rounding error of the square
        const double sum = csum + hi;
        frac1 = frac1 + ((csum - sum) + hi);
        frac2 = frac2 + lo;
        csum = sum;
    }
    // For 3 and 4, csum is 1.390625, so h is the root of 0.390625, which is 0.625, and h / s is 5.
    double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
    // Subtracts h squared from the sum, again keeping the rounding errors. The small remainder x
    // then refines h by one Newton step, x / (2h).
    const double pr = -h * h;
    const double sum = csum + pr;
    frac1 = frac1 + ((csum - sum) + pr);
    frac2 = frac2 + std::fma(-h, h, -pr);
    const double x = (sum - 1.0) + (frac1 + frac2);
    h = h + x / (2.0 * h);
    return h / s;
}

PyResult builtin_abs(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case Tag::Int:
        // Negating INT64_MIN does not fit in 64 bits, so this one value is negated as an
        // mpz_class.
        if (x.as_int() == INT64_MIN) return int_from_bigint(-mpz_class(static_cast<long>(x.as_int())));
        return PyValue::from_int(x.as_int() < 0 ? -x.as_int() : x.as_int());
    case Tag::BigInt: return int_from_bigint(abs(x.as_bigint()));
    case Tag::Float: return PyValue::from_float(std::fabs(x.as_float()));
    case Tag::Complex: {
        const auto [re, im] = x.as_complex();
        // An infinite part makes the modulus infinite even when the other part is NaN.
        if ((std::isinf(re) && std::isnan(im)) || (std::isnan(re) && std::isinf(im))) return PyValue::from_float(INFINITY);
        const double parts[2] = {std::fabs(re), std::fabs(im)};
        // std::max keeps its first argument when a comparison with NaN is false, so a NaN
        // imaginary part is left out by hand. If `largest` is still NaN, vector_norm returns on
        // nan_seen before using it.
        const double largest = std::isnan(im) ? parts[0] : std::max(parts[0], parts[1]);
        const double r = vector_norm(parts, largest, std::isnan(re) || std::isnan(im));
        // Finite parts can have a modulus beyond the double range, as with 1.5e308 in both; that
        // is an error, while an infinite part gives infinity.
        if (std::isinf(r) && std::isfinite(re) && std::isfinite(im)) return fail(ErrorKind::Overflow);
        return PyValue::from_float(r);
    }
    case Tag::Fraction:
        if (sgn(x.as_fraction()) < 0) return new_fraction(Rational(-x.as_fraction()));
        return x;
    case Tag::Mpf: {
        // With the operand's own precision the absolute value is held without rounding.
        Mpfr r(mpfr_get_prec(x.as_mpf()));
        mpfr_abs(r.get(), x.as_mpf(), MPFR_RNDN);
        return mpf_to_value(std::move(r));
    }
    default: return fail(ErrorKind::Type, "unsupported operand for abs");
    }
}

// Text goes through parse_number_text and its failure quotes the original value; every other kind
// is left to to_float, whose error is passed on.
PyResult builtin_float(const PyValue& x) {
    if (x.is(Tag::Str)) {
        auto d = parse_number_text(x.as_str());
        if (!d) return fail(ErrorKind::Value, "could not convert string to float: " + repr_value(x));
        return PyValue::from_float(*d);
    }
    auto d = to_float(x);
    if (!d) return std::unexpected(d.error());
    return PyValue::from_float(*d);
}

// Integers come back unchanged, and the other numeric kinds are cut toward zero.
PyResult builtin_int(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case Tag::Int:
    case Tag::BigInt: return x;
    case Tag::Float: return int_of_float(x.as_float());
    case Tag::Fraction: {
        mpz_class q;
        // mpz_tdiv_q truncates where a floor would not: -7/2 gives -3, not -4.
        mpz_tdiv_q(q.get_mpz_t(), x.as_fraction().get_num_mpz_t(), x.as_fraction().get_den_mpz_t());
        return int_from_bigint(q);
    }
    case Tag::Str: return int_of_text(x.as_str());
    case Tag::Expr:
        // A plain number is divided exactly as a rational. Any other expression falls through to
        // to_float, so its value passes the NaN and infinity checks of int_of_float.
        if (x.as_expr().is_number()) {
            const Rational& q = x.as_expr().as_number();
            mpz_class t;
            mpz_tdiv_q(t.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return int_from_bigint(t);
        }
        [[fallthrough]];
    case Tag::Mpf: {
        auto d = to_float(x);
        if (!d) return std::unexpected(d.error());
        return int_of_float(*d);
    }
    default: return fail(ErrorKind::Type, "unsupported operand for int");
    }
}

// A bool answers with an int, so True gives 1 rather than True.
PyResult attr_real(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float: return x;
    case Tag::Complex: return PyValue::from_float(x.as_complex().re);
    default: return no_attribute("real");
    }
}

// The zero follows the kind of the operand: int 0 for integers, 0.0 for a float.
PyResult attr_imag(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt: return PyValue::from_int(0);
    case Tag::Float: return PyValue::from_float(0.0);
    case Tag::Complex: return PyValue::from_float(x.as_complex().im);
    default: return no_attribute("imag");
    }
}

// An integer is its own numerator, matching the denominator of 1 given below; floats have neither
// attribute.
PyResult attr_numerator(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case Tag::Int:
    case Tag::BigInt: return x;
    case Tag::Fraction: return int_from_bigint(x.as_fraction().get_num());
    default: return no_attribute("numerator");
    }
}

PyResult attr_denominator(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt: return PyValue::from_int(1);
    case Tag::Fraction: return int_from_bigint(x.as_fraction().get_den());
    default: return no_attribute("denominator");
    }
}

}  // namespace vel

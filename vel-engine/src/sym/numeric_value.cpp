// The double value of an expression without free symbols.
//
// Float conversion, JSON output and the parser's check of constant exponents all ask
// one question: what finite double does this expression stand for, if any? Anything
// that is not a real finite number on the way (a free symbol, zoo, a negative base under
// a root, log of zero, an overflowing intermediate) simply answers "none".
#include "num/num.hpp"
#include "runtime/expr.hpp"

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vel {

namespace {

constexpr double pi_f64 = 3.141592653589793;
constexpr double e_f64 = 2.718281828459045;

// The double nearest to q, ties to even, subnormals included. mpq_get_d truncates, and a
// plain 53-bit MPFR rounding would round twice below the normal range, so the exponent
// range is narrowed to a double's for the one conversion and the result subnormalized.
double rational_nearest_f64(const Rational& q) {
    mpfr_exp_t old_emin = mpfr_get_emin();
    mpfr_exp_t old_emax = mpfr_get_emax();
    mpfr_flags_t old_flags = mpfr_flags_save();
    mpfr_set_emin(-1073);  // 2^-1074 is 0.5 * 2^-1073 in MPFR's convention
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    int inexact = mpfr_set_q(v, q.get_mpq_t(), MPFR_RNDN);
    mpfr_subnormalize(v, inexact, MPFR_RNDN);
    double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    mpfr_flags_restore(old_flags, MPFR_FLAGS_ALL);
    return d;
}

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// v to an integer power by squaring, lowest bit first. The result is deliberately not
// tested for finiteness: pi**1000 is positive infinity, and a caller that goes on
// computing with it meets the test of the operation that consumes it.
double integer_power(double v, std::int64_t e) {
    std::uint64_t n = e < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(e) : static_cast<std::uint64_t>(e);
    double result = (n & 1) ? v : 1.0;
    double square = v;
    for (n >>= 1; n != 0; n >>= 1) {
        square = square * square;
        if (n & 1) result = result * square;
    }
    return e < 0 ? 1.0 / result : result;
}

std::optional<double> value_of(const Expr& x, const SymbolLookup& lookup);

std::optional<double> power_value(const Expr& base, const Expr& exponent, const SymbolLookup& lookup) {
    auto v = value_of(base, lookup);
    if (!v) return std::nullopt;
    if (exponent.is_number()) {
        const Rational& e = exponent.as_number();
        if (rational_is_integer(e)) {
            const mpz_class& n = e.get_num();
            if (!n.fits_sint_p()) return std::nullopt;
            long k = n.get_si();
            if (k < INT32_MIN || k > INT32_MAX) return std::nullopt;
            if (*v == 0.0 && k < 0) return std::nullopt;
            return integer_power(*v, k);
        }
        if (e == Rational(1, 2)) {
            if (*v < 0.0) return std::nullopt;
            return std::sqrt(*v);
        }
    }
    auto w = value_of(exponent, lookup);
    if (!w) return std::nullopt;
    if (*v < 0.0 && *w != std::trunc(*w)) return std::nullopt;  // not a real number
    if (*v == 0.0 && *w < 0.0) return std::nullopt;
    return finite(pow_f64(*v, *w));
}

std::optional<double> function_value(ExprFunction kind, double v) {
    switch (kind) {
    case ExprFunction::Sin: return finite(std::sin(v));
    case ExprFunction::Cos: return finite(std::cos(v));
    case ExprFunction::Tan: return finite(std::tan(v));
    case ExprFunction::Sec: return finite(1.0 / std::cos(v));
    case ExprFunction::Csc: return finite(1.0 / std::sin(v));
    case ExprFunction::Cot: return finite(std::cos(v) / std::sin(v));
    case ExprFunction::Asin:
        if (std::fabs(v) > 1.0) return std::nullopt;
        return finite(std::asin(v));
    case ExprFunction::Acos:
        if (std::fabs(v) > 1.0) return std::nullopt;
        return finite(std::acos(v));
    case ExprFunction::Atan: return finite(std::atan(v));
    case ExprFunction::Sinh: return finite(sinh_f64(v));
    case ExprFunction::Cosh: return finite(cosh_f64(v));
    case ExprFunction::Tanh: return finite(tanh_f64(v));
    case ExprFunction::Exp: return finite(exp_f64(v));
    case ExprFunction::Log:
        if (v <= 0.0) return std::nullopt;
        return finite(log_f64(v));
    case ExprFunction::Abs: return finite(std::fabs(v));
    }
    return std::nullopt;
}

std::optional<double> value_of(const Expr& x, const SymbolLookup& lookup) {
    switch (x.kind()) {
    case ExprKind::Number:
        return finite(rational_nearest_f64(x.as_number()));
    case ExprKind::Pi:
        return pi_f64;
    case ExprKind::E:
        return e_f64;
    case ExprKind::Symbol:
        if (!lookup) return std::nullopt;
        if (auto v = lookup(x.symbol_name())) return finite(*v);
        return std::nullopt;
    case ExprKind::Add: {
        double sum = 0.0;
        for (const Expr& t : x.members()) {
            auto v = value_of(t, lookup);
            if (!v) return std::nullopt;
            sum = sum + *v;
        }
        return finite(sum);
    }
    case ExprKind::Mul: {
        double product = 1.0;
        for (const Expr& f : x.members()) {
            auto v = value_of(f, lookup);
            if (!v) return std::nullopt;
            product = product * *v;
        }
        return finite(product);
    }
    case ExprKind::Pow:
        return power_value(x.base(), x.exponent(), lookup);
    case ExprKind::Function: {
        auto v = value_of(x.argument(), lookup);
        if (!v) return std::nullopt;
        return function_value(x.function(), *v);
    }
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> expr_to_f64(const Expr& x, const SymbolLookup& lookup) { return value_of(x, lookup); }

}  // namespace vel

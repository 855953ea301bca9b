// The procedures' tools for keeping a result's digits at the edges of its inputs: sums that
// carry their rounding error, a logarithm of a ratio that neither cancels near 1 nor fails
// when the ratio leaves the doubles, a product of powers that leaves the range of the
// doubles only when its value does, and the refusals of an answer beyond the doubles or of
// a speed that a formula for slow motion cannot give.
#include "procedures/helpers.hpp"

#include "lib/lib.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

namespace vel::astro {

namespace {

constexpr int range_flags = FE_UNDERFLOW | FE_OVERFLOW;

// ln(10) as the double nearest to it.
constexpr double ln_10 = 2.302585092994046;

}  // namespace

std::optional<PyError> count_steps(int n) {
    for (int i = 0; i < n; ++i)
        if (auto limit = count_step()) return limit;
    return std::nullopt;
}

// ---- within_range ------------------------------------------------------------------------------

RangeAttempt::RangeAttempt() : before_(std::fetestexcept(range_flags)) { std::feclearexcept(range_flags); }

RangeAttempt::~RangeAttempt() {
    if (before_) std::feraiseexcept(before_);
}

bool RangeAttempt::left() const { return std::fetestexcept(range_flags) != 0; }

void RangeAttempt::forget() { std::feclearexcept(range_flags); }

// ---- sums and refusals -------------------------------------------------------------------------

std::expected<ExactSum, PyError> exact_sum(double a, double b) {
    // Knuth's two-sum: six operations, no branch, exact for any finite a and b.
    if (auto limit = count_steps(6)) return std::unexpected(*limit);
    const double s = a + b;
    const double b_part = s - a;
    const double a_part = s - b_part;
    const double error = (a - a_part) + (b - b_part);
    return ExactSum{s, error};
}

std::expected<ExactSum, PyError> exact_sum(const PyValue& a, const PyValue& b) {
    auto x = to_float(a);
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = to_float(b);
    if (!y) return std::unexpected(std::move(y.error()));
    return exact_sum(*x, *y);
}

std::expected<SineCosine, PyError> difference_through_each(const PyValue& a, const PyValue& b) {
    // sin(b - a) = sin b cos a - cos b sin a, cos(b - a) = cos b cos a + sin b sin a.
    VEL_LET(sin_a, math1("sin", a));
    VEL_LET(cos_a, math1("cos", a));
    VEL_LET(sin_b, math1("sin", b));
    VEL_LET(cos_b, math1("cos", b));
    VEL_LET(s_1, op_mul(sin_b, cos_a));
    VEL_LET(s_2, op_mul(cos_b, sin_a));
    VEL_LET(s, op_sub(s_1, s_2));
    VEL_LET(c_1, op_mul(cos_b, cos_a));
    VEL_LET(c_2, op_mul(sin_b, sin_a));
    VEL_LET(c, op_add(c_1, c_2));
    return SineCosine{std::move(s), std::move(c)};
}

PyResult power_of_one_plus_less_one(const PyValue& x, const PyValue& p) {
    VEL_LET(log_base, math1("log1p", x));
    VEL_LET(scaled, op_mul(p, log_base));
    return math1("expm1", scaled);
}

std::unexpected<PyError> beyond_range() { return fail(ErrorKind::Overflow); }

PyResult require_below_light(const PyValue& speed, std::string_view what, std::string_view assumption) {
    VEL_LET(c, get_c_light());
    VEL_LET(below, op_lt(speed, c));
    if (is_true(below)) return PyValue();
    auto v = to_float(speed);
    if (!v) return std::unexpected(std::move(v.error()));
    // A speed that overflowed is above c all the same; its digits are not known.
    const std::string value = std::isfinite(*v) ? format_general(*v, 6) : "more than 1e308";
    return refuse(std::string(what) + " comes out at " + value + " m/s, at or above the speed of light c: " +
                  std::string(assumption));
}

PyResult log10_ratio(const PyValue& x, const PyValue& y) {
    VEL_LET(ratio, op_truediv(x, y));
    auto r = to_float(ratio);
    if (!r) return std::unexpected(std::move(r.error()));
    if (std::isnormal(*r)) {
        // Near 1 the rounded ratio would carry an error as large as the logarithm itself;
        // x - y is exact there (each lies within a factor 2 of the other).
        if (0.5 < *r && *r < 2.0) {
            VEL_LET(difference, op_sub(x, y));
            VEL_LET(relative, op_truediv(difference, y));
            VEL_LET(natural, math1("log1p", relative));
            return op_truediv(natural, float_v(ln_10));
        }
        return math1("log10", ratio);
    }
    // The ratio left the doubles, though both terms are within them.
    auto a = to_float(x);
    if (!a) return std::unexpected(std::move(a.error()));
    if (*a == 0.0) return beyond_range();  // x itself underflowed on its way here
    VEL_LET(log_x, math1("log10", x));
    VEL_LET(log_y, math1("log10", y));
    return op_sub(log_x, log_y);
}

PyResult product_of_powers(double coefficient, std::initializer_list<Power> factors) {
    // Each x = m 2^e with m in [0.5, 1): x^(n/d) = m^(n/d) 2^(r/d) 2^q with e n = q d + r,
    // 0 <= r < d. The mantissas stay near 1 and the exponents add up as integers.
    int coefficient_exponent = 0;
    double mantissa = std::frexp(coefficient, &coefficient_exponent);
    long long exponent = coefficient_exponent;
    for (const Power& p : factors) {
        auto x = to_float(p.x);
        if (!x) return std::unexpected(std::move(x.error()));
        if (auto limit = count_steps(3)) return std::unexpected(*limit);
        int e = 0;
        const double m = std::frexp(*x, &e);
        const long long total = static_cast<long long>(e) * p.num;
        long long q = total / p.den;
        long long rest = total % p.den;
        if (rest < 0) {
            rest += p.den;
            q -= 1;
        }
        const double share = static_cast<double>(p.num) / p.den;
        double part = pow_f64(m, share);
        if (rest != 0) part *= pow_f64(2.0, static_cast<double>(rest) / p.den);
        int renormalised = 0;
        mantissa = std::frexp(mantissa * part, &renormalised);
        exponent += q + renormalised;
    }
    // Only this last step can leave the doubles, and then the value itself does.
    const long long clamped = std::clamp<long long>(exponent, -4000, 4000);
    return float_v(std::ldexp(mantissa, static_cast<int>(clamped)));
}

}  // namespace vel::astro

// The gamma function and its logarithm on doubles, by Lanczos' approximation with the
// coefficient set Python's math module uses (g = 6.024680040776729583740234375, N = 13),
// so our values agree with Python's to within the last bits our own exp, log and pow
// give. math.gamma and math.lgamma and the float paths of the mpmath module share them.
#include "lib/lib.hpp"
#include "num/num.hpp"

#include <cmath>

namespace vel {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double log_pi = 1.1447298858494002;
constexpr double lanczos_g = 6.024680040776729583740234375;
constexpr double lanczos_g_minus_half = 5.524680040776729583740234375;

constexpr double lanczos_num[13] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567, 17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};

// x(x+1)...(x+11) by rising power of x.
constexpr double lanczos_den[13] = {
    0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// (x - 1)! for the integers 1..23, all exact in a double.
constexpr double factorials[23] = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

}  // namespace

double lanczos_sum(double x) {
    double num = 0.0, den = 0.0;
    // Horner's rule in x below 5 and in 1/x above, so neither sum overflows for large x.
    if (x < 5.0) {
        for (int i = 12; i >= 0; --i) {
            num = num * x + lanczos_num[i];
            den = den * x + lanczos_den[i];
        }
    } else {
        for (int i = 0; i <= 12; ++i) {
            num = num / x + lanczos_num[i];
            den = den / x + lanczos_den[i];
        }
    }
    return num / den;
}

double sinpi_f64(double x) {
    // Reducing modulo 2 is exact (fmod is), so sin(pi x) stays accurate for large x where
    // sin(pi * x) would first round pi * x.
    const double y = std::fmod(std::fabs(x), 2.0);
    const int n = static_cast<int>(std::round(2.0 * y));
    double r = 0.0;
    switch (n) {
    case 0: r = std::sin(pi * y); break;
    case 1: r = std::cos(pi * (y - 0.5)); break;
    case 2: r = std::sin(pi * (1.0 - y)); break;
    case 3: r = -std::cos(pi * (y - 1.5)); break;
    default: r = std::sin(pi * (y - 2.0)); break;
    }
    // sin is odd: the value for |x| turned by the sign of x (not r's magnitude with x's
    // sign, which would be wrong wherever r itself is negative).
    return std::copysign(1.0, x) * r;
}

std::expected<double, GammaFailure> gamma_f64(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x) || x > 0.0) return x;
        return std::unexpected(GammaFailure::Domain);
    }
    if (x == 0.0) return std::unexpected(GammaFailure::Domain);
    if (std::floor(x) == x) {
        if (x < 0.0) return std::unexpected(GammaFailure::Domain);
        if (x <= 23.0) return factorials[static_cast<int>(x) - 1];
    }
    const double a = std::fabs(x);
    if (a < 1e-20) {
        const double r = 1.0 / x;
        if (std::isinf(r)) return std::unexpected(GammaFailure::Overflow);
        return r;
    }
    // Beyond 200 the value overflows for positive x and underflows to a signed zero for
    // negative x; only the sign needs computing.
    if (a > 200.0) {
        if (x < 0.0) return 0.0 / sinpi_f64(x);
        return std::unexpected(GammaFailure::Overflow);
    }
    const double y = a + lanczos_g_minus_half;
    // z is the rounding error of y, recovered exactly whichever addend is larger, and
    // scaled into the correction of the power below.
    double z;
    if (a > lanczos_g_minus_half) {
        const double q = y - a;
        z = q - lanczos_g_minus_half;
    } else {
        const double q = y - lanczos_g_minus_half;
        z = q - a;
    }
    z = z * lanczos_g / y;
    double r;
    if (x < 0.0) {
        r = -pi / sinpi_f64(a) / a * exp_f64(y) / lanczos_sum(a);
        r -= z * r;
        // Above 140 the power alone would overflow although the quotient does not: it is
        // split into two square roots.
        if (a < 140.0) {
            r /= pow_f64(y, a - 0.5);
        } else {
            const double s = pow_f64(y, a / 2.0 - 0.25);
            r /= s;
            r /= s;
        }
    } else {
        r = lanczos_sum(a) / exp_f64(y);
        r += z * r;
        if (a < 140.0) {
            r *= pow_f64(y, a - 0.5);
        } else {
            const double s = pow_f64(y, a / 2.0 - 0.25);
            r *= s;
            r *= s;
        }
    }
    if (std::isinf(r)) return std::unexpected(GammaFailure::Overflow);
    return r;
}

std::expected<double, GammaFailure> lgamma_f64(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return HUGE_VAL;
    if (std::floor(x) == x && x <= 2.0) {
        if (x <= 0.0) return std::unexpected(GammaFailure::Domain);
        return 0.0;  // lgamma(1) = lgamma(2) = 0 exactly
    }
    const double a = std::fabs(x);
    if (a < 1e-20) return -log_f64(a);
    double r = log_f64(lanczos_sum(a)) - lanczos_g;
    r += (a - 0.5) * (log_f64(a + lanczos_g - 0.5) - 1.0);
    // Reflection for negative x: lgamma(x) = log(pi / |sin(pi x)|) - log|x| - lgamma(|x|).
    if (x < 0.0) r = log_pi - log_f64(std::fabs(sinpi_f64(a))) - log_f64(a) - r;
    if (std::isinf(r)) return std::unexpected(GammaFailure::Overflow);
    return r;
}

}  // namespace vel

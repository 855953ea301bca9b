// Numerical integration of a function value over consecutive intervals, in doubles.
//
// Finite intervals use tanh-sinh quadrature: levels of halved step size, each reusing the
// sum of the one before, with the extrapolated error estimate that mpmath uses, so our
// results follow mpmath's quad closely. An interval with an infinite end is mapped onto
// [0, 1] and integrated by adaptive Gauss-Kronrod, whose bisection copes with whatever
// the substitution leaves near t = 0.
//
// The integrand is never evaluated at an end of an interval, before or after the change of
// variable: a tanh-sinh node that rounds onto an end is taken at the nearest float inside,
// and a Gauss-Kronrod node whose x rounds onto the finite end (or past the doubles) counts
// as zero. A singularity at an end shows itself by values that keep growing towards it:
// tanh-sinh then takes nodes past its usual last one for as long as they still add to the
// integral, and an infinite interval that met its finite end is integrated again, its first
// stretch by tanh-sinh. A result that is not finite is refused.
//
// Each rule gives its value with an error estimate: tanh-sinh the extrapolation of its
// last levels, relative to the integral, and the share of the integral that a singular end
// keeps closer to the end than its nodes reach (from the power law of its growth); the
// adaptive rule the sum of its Gauss-Kronrod differences when it stops short of its
// tolerance, and the tail past the doubles when its nodes ran beyond them. A value is
// returned only when that estimate is below 2^-30 of the integral's scale, the larger of
// its value and the integral of |f| (which both rules sum beside it): an integral that
// cancels to 0 is answered within that of 0, while an oscillating integrand over an
// infinite interval, an end barely integrable and a tail that decays too slowly for the
// nodes are refused. Before refusing, tanh-sinh takes levels past its last while they
// narrow the estimate, and asks f again with more digits where its values' rounding is
// what keeps the levels apart; the adaptive rule takes rounds of bisections while they
// halve its error. Each within a bounded number of calls of f.
//
// Integrand values are complex pairs throughout; the result is a complex only when the
// summed imaginary part is not zero.
#include "lib/calculus_private.hpp"
#include "lib/mpmath.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vel {

namespace {

constexpr double half_pi = 1.5707963267948966;
constexpr double inf = std::numeric_limits<double>::infinity();

}  // namespace

bool quad_supported(const QuadEstimate& q) {
    // 2^-30 of the integral's scale, the rule diff's estimates are held to: the larger of
    // its value and the integral of |f|. An integral that cancels to nothing (sin over a
    // whole period, log(x) / (1 + x^2) over [0, inf]) is settled when its estimate is small
    // against what it cancelled, and its value, zero or a rounding of it, is that close to
    // the truth.
    return q.error <= 0x1p-30 * std::max(quad_hypot(q.value.re, q.value.im), q.abs);
}

namespace {

// Python's max and min: the first argument unless a later one is strictly greater
// (smaller), so a NaN in first place survives and a NaN later is passed over. The error
// estimate relies on this order.
double py_max(double a, double b) { return b > a ? b : a; }
double py_min(double a, double b) { return b < a ? b : a; }

// Exact square of a double as hi + lo, by Dekker's split (no fused multiply-add).
void exact_square(double x, double& hi, double& lo) {
    const double t = 134217729.0 * x;
    const double xh = t - (t - x);
    const double xl = x - xh;
    hi = x * x;
    lo = ((xh * xh - hi) + 2.0 * xh * xl) + xl * xl;
}

// Compensated sum of one component (Knuth's two-sum): the level sums add hundreds of
// weighted values whose sizes span many orders of magnitude.
struct CompensatedSum {
    double sum = 0.0;
    double carry = 0.0;
    void add(double x) {
        const double t = sum + x;
        const double bp = t - sum;
        carry += (sum - (t - bp)) + (x - bp);
        sum = t;
    }
    double value() const { return sum + carry; }
};

ComplexParts scaled(ComplexParts z, double s) { return {z.re * s, z.im * s}; }

double modulus(ComplexParts z) { return quad_hypot(z.re, z.im); }

// The nearest float strictly between min(a, b) and max(a, b) to x: x itself when it lies
// inside, else the float next to the end it rounded onto or past. The caller has made sure
// that the interval has a float inside.
double inside(double x, double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (x <= lo) return std::nextafter(lo, hi);
    if (x >= hi) return std::nextafter(hi, lo);
    return x;
}

bool strictly_inside(double x, double a, double b) { return std::min(a, b) < x && x < std::max(a, b); }

// Two integrals added: values in order, errors and integrals of |f| summed.
QuadEstimate sum_of(const QuadEstimate& x, const QuadEstimate& y) {
    return {{x.value.re + y.value.re, x.value.im + y.value.im}, x.error + y.error, x.abs + y.abs};
}

// An end of the interval as a level walks towards it. The integrand is singular there
// when it keeps growing towards it by more than growth_factor from node to node: a
// bounded integrand changes by far less between nodes that close to the end (the last
// ones are within 2^-50 of the interval's width of it at 53 bits), so its nodes and values
// are the usual ones. At a
// singular end the integrand goes as C dist^-k near it, k the exponent of its growth
// between the last two nodes, and
// - the level goes on past its last node (w <= wmin) while the nodes still add to the
//   integral, whose share there the usual last node would cut off;
// - a node's value is carried by that power law from where the node landed to the
//   distance it was meant at: near an end other than 0 the floats are 2^-53 of the end
//   apart, so a node lands up to half of that away from where its weight belongs, or on
//   the end itself, where the last node's value is carried instead.
constexpr double growth_factor = 1.0 + 1.0 / 16.0;

class EndWalk {
public:
    explicit EndWalk(double end) : end_(end) {}

    // f at the node x, meant at distance dist from this end, of the interval [a, b].
    QuadValue value(const PyValue& f, double x, double dist, double a, double b) {
        reached_ = std::min(reached_, dist);
        if (!strictly_inside(x, a, b)) {
            if (singular()) return carried(last_y_, last_dist_, dist);
            return call_at_node(f, x, a, b);
        }
        QuadValue y = call_at(f, x);
        if (!y) return y;
        const double actual = std::fabs(end_ - x);  // exact this close to the end
        const ComplexParts at_x = *y;
        if (singular() && actual != dist) *y = carried(at_x, actual, dist);
        // The growth is measured between nodes that landed on different floats.
        if (actual != last_dist_) {
            previous_ = last_;
            previous_dist_ = last_dist_;
            last_ = std::fabs(at_x.re) + std::fabs(at_x.im);  // a size to compare growth by
            last_dist_ = actual;
            last_y_ = at_x;
        }
        return y;
    }
    bool singular() const { return previous_ > 0.0 && last_ > growth_factor * previous_ && previous_dist_ > last_dist_; }
    bool going = false;  // still taking nodes past the level's last one

    // At a singular end, the integral between the end and the nearest node taken, by the
    // power law: C d^-k integrates to C d^(1-k) / (1 - k), which a k near 1 leaves large
    // however close the nodes come, and no k of 1 or more leaves finite.
    double tail() const {
        if (!singular()) return 0.0;
        const double k = exponent();
        if (!(k < 1.0)) return inf;
        return last_ * last_dist_ * pow_f64(reached_ / last_dist_, 1.0 - k) / (1.0 - k);
    }

private:
    // The exponent k of the growth between the last two nodes inside, |f| ~ dist^-k.
    double exponent() const { return log_f64(last_ / previous_) / log_f64(previous_dist_ / last_dist_); }

    // y, the value at distance from, carried to distance to by the power law.
    ComplexParts carried(ComplexParts y, double from, double to) const {
        const double factor = pow_f64(from / to, exponent());
        return {y.re * factor, y.im * factor};
    }

    double end_;
    double reached_ = inf;  // the nearest distance a node stood for
    double previous_ = -1.0, last_ = -1.0;  // |f| at the last two nodes inside, -1 before
    double previous_dist_ = 0.0, last_dist_ = 0.0;
    ComplexParts last_y_{0.0, 0.0};
};

// The error of the last of the levels: the extrapolation above, made on the differences
// relative to the integral's size so that it means the same for an integral of 1e-30 as
// for one of 1 (the levels themselves stop on the absolute differences, as mpmath's do).
// Its rounding comes on top: 2^-52 of the integral of |f| (each weighted value rounded
// once, the compensated sum once more), which levels that agree to the last bit do not
// show and no further level removes. Only a sum that is exactly 0 at three levels (an odd
// integrand over an interval symmetric about 0) is taken as exact.
struct LevelError {
    double convergence = 0.0;  // what the levels still disagree by
    double rounding = 0.0;
    double total() const { return convergence + rounding; }
};

LevelError level_error(const std::vector<ComplexParts>& levels, double abs_last) {
    const std::size_t n = levels.size();
    const ComplexParts& s1 = levels[n - 1];
    const ComplexParts& s2 = levels[n - 2];
    const double rounding = 0x1p-52 * abs_last + 0x1p-1070;  // subnormals are spaced absolutely
    const double d1 = quad_hypot(s1.re - s2.re, s1.im - s2.im);
    if (n == 2) return {d1, rounding};
    const ComplexParts& s3 = levels[n - 3];
    if (s1.re == s2.re && s2.re == s3.re && s1.im == s2.im && s2.im == s3.im)
        return {0.0, s1.re == 0.0 && s1.im == 0.0 ? 0.0 : rounding};
    const double d2 = quad_hypot(s1.re - s3.re, s1.im - s3.im);
    const double size = py_max(py_max(modulus(s1), abs_last), 2.2250738585072014e-308);
    if (d1 <= 1e-14 * size && d2 <= 1e-13 * size) return {d1, rounding};
    const double l1 = d1 == 0.0 ? -inf : log10_f64(d1 / size);
    const double l2 = d2 == 0.0 ? -inf : log10_f64(d2 / size);
    const double e = py_min(py_max(l1 * l1 / l2, 2.0 * l1), 0.0);
    return {size * pow_f64(10.0, e), rounding};
}

// The larger of a level's estimate and its difference from the level before.
double plain(const LevelError& estimate, const std::vector<ComplexParts>& levels) {
    const ComplexParts& s1 = levels[levels.size() - 1];
    const ComplexParts& s2 = levels[levels.size() - 2];
    return py_max(estimate.convergence, quad_hypot(s1.re - s2.re, s1.im - s2.im));
}

// The working precision for a scope, put back when it ends.
class WorkingPrecision {
public:
    explicit WorkingPrecision(std::uint64_t bits) : saved_(script_thread_state.working_precision) {
        script_thread_state.working_precision = bits;
    }
    ~WorkingPrecision() { script_thread_state.working_precision = saved_; }
    WorkingPrecision(const WorkingPrecision&) = delete;
    WorkingPrecision& operator=(const WorkingPrecision&) = delete;

private:
    std::uint64_t saved_;
};

// The precision f is evaluated at when its values as floats do not settle the integral.
constexpr std::uint64_t wider_integrand_bits = 128;

// Whether f, at the present working precision, answers at the interval's centre with an mpf
// (so with more digits than a float).
bool answers_with_more_digits(const PyValue& f, double a, double b) {
    if (!f.is(Tag::Function)) return false;
    const PyValue arg = PyValue::from_float(inside(a / 2.0 + b / 2.0, a, b));
    PyResult r = f.as_function().call(std::span<const PyValue>(&arg, 1));
    return r && r->is(Tag::Mpf);
}

// The tanh-sinh integral over the finite interval [a, b] (a > b allowed: the formula
// gives the negated value directly), with f at the working precision; `grew` tells whether
// the levels ended on an estimate larger than the one before.
QuadResult tanh_sinh_levels(const PyValue& f, double a, double b, std::uint64_t p, std::uint64_t last_level,
                            bool& grew) {
    grew = false;
    if (!(std::nextafter(std::min(a, b), std::max(a, b)) < std::max(a, b)))
        return std::unexpected(PyError{ErrorKind::Value, "quad needs a float strictly between the ends of each interval"});
    double half = (b - a) / 2.0;
    double mid = (a + b) / 2.0;
    if (!std::isfinite(b - a)) {
        // Ends of opposite signs near the largest doubles: halved first, exactly.
        half = b / 2.0 - a / 2.0;
        mid = a / 2.0 + b / 2.0;
    }
    mid = inside(mid, a, b);
    const double c = half * half_pi;
    // Beyond the double range both underflow to zero, which only makes the node loop run
    // until w itself underflows; the level cap keeps that bounded.
    const int pe = static_cast<int>(std::min<std::uint64_t>(p, 4000));
    const double eps = std::ldexp(1.0, -2 - pe);
    const double wmin = std::ldexp(1.0, -10 - pe);
    const double precision_exponent = -static_cast<double>(p);

    std::vector<ComplexParts> levels;
    levels.reserve(quad_level_cap);
    double abs_previous = 0.0;
    double tails = 0.0;  // the singular ends' share beyond the last level's nodes
    double previous_estimate = inf;
    double result_error = inf;
    for (std::uint64_t k = 1; k <= quad_level_cap; ++k) {
        const double h = std::ldexp(1.0, -static_cast<int>(k));
        CompensatedSum sum_re, sum_im;
        double abs_sum = 0.0;
        std::uint64_t first = 1, stride = 2;
        if (k == 1) {
            const QuadValue centre = call_at(f, mid);
            if (!centre) return std::unexpected(centre.error());
            sum_re.sum = c * centre->re;
            sum_im.sum = c * centre->im;
            abs_sum = modulus(*centre) * std::fabs(c);
            stride = 1;
        }
        const std::uint64_t max_nodes = 20 * (std::uint64_t{1} << k) + 1;
        EndWalk at_a(a), at_b(b);
        std::uint64_t j = 0;
        for (; j < max_nodes; ++j) {
            const double t = h * static_cast<double>(first + j * stride);
            const double u = half_pi * sinh_f64(t);
            const double w = 2.0 / (exp_f64(2.0 * u) + 1.0);
            if (w <= wmin) break;
            const double d = w * half;
            const double cosh_u = cosh_f64(u);
            const double weight = c * cosh_f64(t) / (cosh_u * cosh_u);
            const QuadValue y1 = at_b.value(f, b - d, std::fabs(d), a, b);
            if (!y1) return std::unexpected(y1.error());
            const QuadValue y2 = at_a.value(f, a + d, std::fabs(d), a, b);
            if (!y2) return std::unexpected(y2.error());
            sum_re.add(weight * (y1->re + y2->re));
            sum_im.add(weight * (y1->im + y2->im));
            abs_sum += std::fabs(weight) * (modulus(*y1) + modulus(*y2));
        }
        // Past the last node, at an end where the integrand grows without bound, while the
        // nodes add to the integral.
        at_a.going = at_a.singular();
        at_b.going = at_b.singular();
        for (; j < max_nodes && (at_a.going || at_b.going); ++j) {
            const double t = h * static_cast<double>(first + j * stride);
            const double u = half_pi * sinh_f64(t);
            const double w = 2.0 / (exp_f64(2.0 * u) + 1.0);
            const double d = w * half;
            const double cosh_u = cosh_f64(u);
            const double weight = c * cosh_f64(t) / (cosh_u * cosh_u);
            const double scale = eps * (h * abs_sum + abs_previous / 2.0);
            for (EndWalk* end : {&at_b, &at_a}) {
                if (!end->going) continue;
                // The nodes' distance underflowed; or an integrand that fails or is not finite
                // out here: the walk ends, and the usual nodes stand without it.
                if (d == 0.0) {
                    end->going = false;
                    continue;
                }
                const QuadValue y = end->value(f, end == &at_b ? b - d : a + d, std::fabs(d), a, b);
                if (!y || !std::isfinite(y->re) || !std::isfinite(y->im)) {
                    end->going = false;
                    continue;
                }
                const double share = std::fabs(weight) * modulus(*y);
                sum_re.add(weight * y->re);
                sum_im.add(weight * y->im);
                abs_sum += share;
                end->going = end->singular() && h * share > scale;
            }
        }

        tails = at_a.tail() + at_b.tail();
        ComplexParts level = scaled({sum_re.value(), sum_im.value()}, h);
        double abs_level = h * abs_sum;
        if (k > 1) {
            level.re += levels.back().re / 2.0;
            level.im += levels.back().im / 2.0;
            abs_level += abs_previous / 2.0;
        }
        levels.push_back(level);
        abs_previous = abs_level;
        if (k == 1) continue;

        const ComplexParts& s1 = levels[k - 1];
        const ComplexParts& s2 = levels[k - 2];
        const double d1 = quad_hypot(s1.re - s2.re, s1.im - s2.im);
        double err;
        if (k == 2) {
            err = d1;
        } else {
            const ComplexParts& s3 = levels[k - 3];
            if (s1.re == s2.re && s2.re == s3.re && s1.im == s2.im && s2.im == s3.im) {
                err = 0.0;
            } else {
                const double d2 = quad_hypot(s1.re - s3.re, s1.im - s3.im);
                const double l1 = d1 == 0.0 ? -inf : log10_f64(d1);
                const double l2 = d2 == 0.0 ? -inf : log10_f64(d2);
                // Each level roughly doubles the correct digits: extrapolate the next
                // difference from the last two (Borwein, Bailey and Girgensohn).
                double e = py_max(l1 * l1 / l2, 2.0 * l1);
                e = py_max(e, precision_exponent);
                e = py_min(e, 0.0);
                int n = 0;
                if (!std::isnan(e)) {
                    const double tr = std::trunc(e);
                    n = tr <= static_cast<double>(INT32_MIN) ? INT32_MIN : static_cast<int>(tr);
                }
                err = pow_f64(10.0, static_cast<double>(n));
                const double size = py_max(py_max(modulus(s1), abs_level), 2.2250738585072014e-308);
                if (d1 <= 1e-14 * size && d2 <= 1e-13 * size) err = py_min(err, eps);
            }
        }
        // mpmath's stop, on the absolute differences, is kept for the values it gives. An
        // integral far below 1 may stop there before its levels agree relatively: they go
        // on while its own estimate does not support it.
        const LevelError estimate = level_error(levels, abs_previous);
        const double size = modulus(levels.back());
        result_error = estimate.total() + tails;
        if (k < last_level) {
            if (err <= eps && result_error <= 0x1p-30 * size) break;
            if (k + 1 == last_level) previous_estimate = plain(estimate, levels) + estimate.rounding + tails;
            continue;
        }
        // Past the last level, an integral whose levels do not yet agree relatively (an
        // integrand that oscillates faster than the last level's nodes resolve, sin(50 x)^2
        // over [0, pi]) takes further levels, each as costly as all before it, up to a
        // step of 2^-10, while they narrow its estimate and until they disagree by no more
        // than their rounding, which no level removes. There the estimate is no less than
        // the last two levels' difference: a sum that is not converging may happen to
        // continue the trend of the level before. Values that carry more than their rounding
        // (1 - cos(x) near 0) show as differences that grow from level to level and end the
        // levels at once: further ones would only converge on the integral of those values.
        const double now = plain(estimate, levels);
        const double whole = now + estimate.rounding + tails;
        if (k > last_level) result_error = whole;
        if (result_error <= 0x1p-30 * size || now <= estimate.rounding) break;
        if (!(whole < previous_estimate)) {
            grew = true;
            break;
        }
        previous_estimate = whole;
    }
    return QuadEstimate{levels.back(), result_error, abs_previous};
}

// The tanh-sinh integral with f evaluated as floats, and again with f at 128 bits when its
// levels ended, unsettled, on differences that grew while they were already small against
// the integral, and f computes at the working precision (a compiled expression, a function
// of mpf values): values that cancel inside f, as 1 - cos(x) near 0 does, carry their
// rounding to the integral (1e-8 of that of (1 - cos(x)) / x^2 over [0, 1]), and no level
// takes it out again. Levels that narrowed the estimate up to the cap, or that disagree in
// their leading digits, need more nodes, not more digits; a function that answers in
// floats at any precision is not asked twice.
QuadResult tanh_sinh(const PyValue& f, double a, double b, std::uint64_t p, std::uint64_t last_level) {
    bool grew = false;
    QuadResult floats = tanh_sinh_levels(f, a, b, p, last_level, grew);
    if (!floats || quad_supported(*floats) || !grew) return floats;
    if (!(floats->error <= 0x1p-10 * std::max(modulus(floats->value), floats->abs))) return floats;
    const WorkingPrecision wider(wider_integrand_bits);
    if (!answers_with_more_digits(f, a, b)) return floats;
    QuadResult wide = tanh_sinh_levels(f, a, b, p, last_level, grew);
    return wide ? wide : floats;
}

}  // namespace

double quad_hypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (std::isinf(x) || std::isinf(y)) return inf;
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    double big = std::max(x, y), small = std::min(x, y);
    if (small == 0.0) return big;
    int eb = 0, es = 0;
    std::frexp(big, &eb);
    std::frexp(small, &es);
    // The smaller one cannot change the rounded result.
    if (eb - es > 64) return big + small;
    double scale = 1.0;
    if (big > 0x1p300) {
        big *= 0x1p-700;
        small *= 0x1p-700;
        scale = 0x1p700;
    } else if (big < 0x1p-300) {
        big *= 0x1p700;
        small *= 0x1p700;
        scale = 0x1p-700;
    }
    double bh, bl, sh, sl;
    exact_square(big, bh, bl);
    exact_square(small, sh, sl);
    // bh dominates: adding the small parts first keeps the sum within one rounding.
    return std::sqrt(bh + (sh + (bl + sl))) * scale;
}

std::uint64_t quad_last_level(std::uint64_t p) {
    // Every node is a double, so levels past a step of 1/256 cannot add digits; without a
    // cap a precision of a million bits would ask for 21 levels and some 25 million calls.
    // With it no finite interval costs more than about 3100 calls at any precision (about
    // 6.1 * 2^8 nodes, where the weights underflow).
    const double extra = std::max(0.0, log2_f64(static_cast<double>(p) / 30.0));
    const double m = std::floor(4.0 + extra);
    if (!(m < static_cast<double>(quad_max_level - 2))) return quad_max_level;
    return static_cast<std::uint64_t>(m) + 2;
}

QuadValue call_at(const PyValue& f, double x) {
    if (!f.is(Tag::Function)) return std::unexpected(PyError{ErrorKind::Type, "object is not callable"});
    const PyValue arg = PyValue::from_float(x);
    PyResult r = f.as_function().call(std::span<const PyValue>(&arg, 1));
    if (!r) return std::unexpected(std::move(r.error()));
    if (r->is(Tag::Float)) return ComplexParts{r->as_float(), 0.0};
    if (r->is(Tag::Complex)) return r->as_complex();
    auto v = to_float(*r);
    if (!v) return std::unexpected(std::move(v.error()));
    return ComplexParts{*v, 0.0};
}

QuadValue call_at_node(const PyValue& f, double x, double a, double b) {
    // A node that rounded onto or past an end stands for a vanishing weight: it is taken at
    // the float next to that end, inside, where an integrand with a singularity or a
    // domain edge exactly at the end is still defined.
    return call_at(f, inside(x, a, b));
}

std::expected<Gk15Result, PyError> gk15_rule(IntegrandRef integrand, double a, double b) {
    static constexpr double xk[7] = {0.9914553711208126, 0.9491079123427585, 0.8648644233597691, 0.7415311855993945,
                                     0.5860872354676911, 0.4058451513773972, 0.20778495500789848};
    static constexpr double wk[7] = {0.022935322010529224, 0.06309209262997856, 0.10479001032225019,
                                     0.14065325971552592,  0.1690047266392679,  0.19035057806478542,
                                     0.20443294007529889};
    // Gauss weights of the 2nd, 4th and 6th abscissae.
    static constexpr double wg[3] = {0.1294849661688697, 0.27970539148927664, 0.3818300505051189};
    constexpr double wk_centre = 0.20948214108472782;
    constexpr double wg_centre = 0.4179591836734694;

    const double c = (a + b) / 2.0;
    const double h = (b - a) / 2.0;
    const QuadValue fc = integrand(c);
    if (!fc) return std::unexpected(fc.error());
    ComplexParts k{wk_centre * fc->re, wk_centre * fc->im};
    ComplexParts g{wg_centre * fc->re, wg_centre * fc->im};
    double k_abs = wk_centre * modulus(*fc);
    for (int i = 0; i < 7; ++i) {
        const QuadValue lo = integrand(c - h * xk[i]);
        if (!lo) return std::unexpected(lo.error());
        const QuadValue hi = integrand(c + h * xk[i]);
        if (!hi) return std::unexpected(hi.error());
        const ComplexParts pair{lo->re + hi->re, lo->im + hi->im};
        k.re += wk[i] * pair.re;
        k.im += wk[i] * pair.im;
        k_abs += wk[i] * (modulus(*lo) + modulus(*hi));
        if (i % 2 == 1) {
            g.re += wg[i / 2] * pair.re;
            g.im += wg[i / 2] * pair.im;
        }
    }
    const double error = std::fabs(h * (k.re - g.re)) + std::fabs(h * (k.im - g.im));
    return Gk15Result{{h * k.re, h * k.im}, error, std::fabs(h) * k_abs};
}

QuadResult adaptive_gk15(IntegrandRef integrand, double a, double b) {
    struct Piece {
        double a, b;
        ComplexParts value;
        double error;
        double abs;
    };
    std::vector<Piece> pieces;
    auto first = gk15_rule(integrand, a, b);
    if (!first) return std::unexpected(std::move(first.error()));
    pieces.push_back({a, b, first->value, first->error, first->abs});

    // The sum of the pieces' values, errors and integrals of |f|, in the list's order.
    auto total = [&] {
        QuadEstimate sum;
        for (const Piece& piece : pieces) {
            sum.value.re += piece.value.re;
            sum.value.im += piece.value.im;
            sum.error += piece.error;
            sum.abs += piece.abs;
        }
        return sum;
    };
    // The result: the pieces' sum, its error with the rounding of the Kronrod sums on top
    // (2^-52 of the integral of |f|), which a rule exact on each piece does not show.
    auto result = [&] {
        QuadEstimate sum = total();
        sum.error += 0x1p-52 * sum.abs + 0x1p-1070;
        return sum;
    };
    // Settled when the error is below 1e-14 of the integral's scale, the larger of its value
    // and the integral of |f|: an integral that cancels to 0 (x e^(-x^2) over the whole
    // line, log(x) / (1 + x^2) over [0, inf]) stops there, as one of the same size would.
    auto settled = [](const QuadEstimate& sum) {
        return sum.error <= std::max(1e-14 * std::max(modulus(sum.value), sum.abs), 1e-300);
    };
    // The piece with the largest error is split in two; none when it cannot be (adjacent
    // doubles, a NaN end), and it stays as it is.
    auto split = [&](const Piece& piece) -> std::expected<bool, PyError> {
        const double mid = (piece.a + piece.b) / 2.0;
        if (!(piece.a < mid && mid < piece.b)) return false;
        auto left = gk15_rule(integrand, piece.a, mid);
        if (!left) return std::unexpected(std::move(left.error()));
        auto right = gk15_rule(integrand, mid, piece.b);
        if (!right) return std::unexpected(std::move(right.error()));
        pieces.push_back({piece.a, mid, left->value, left->error, left->abs});
        pieces.push_back({mid, piece.b, right->value, right->error, right->abs});
        return true;
    };

    // The first bisections scan the list for the worst piece and sum it whole each time,
    // which every integral the model takes (a few dozen bisections) settles within, value
    // for value as ever.
    constexpr int scanned_bisections = 256;
    int bisections = 0;
    for (; bisections < scanned_bisections; ++bisections) {
        if (settled(total())) return result();
        std::size_t worst = 0;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (pieces[i].error >= pieces[worst].error) worst = i;
        const Piece piece = pieces[worst];
        pieces[worst] = pieces.back();
        pieces.pop_back();
        auto done = split(piece);
        if (!done) return std::unexpected(std::move(done.error()));
        if (!*done) {
            pieces.push_back(piece);
            return result();
        }
    }

    // Past them the pieces are kept as a heap by their error and summed as they change
    // (the whole sum taken again before it is trusted, and at each round), so that a
    // bisection costs its 30 calls of f rather than a pass over thousands of pieces. After
    // 4000 bisections, rounds of 1000 more are taken while each halves the error, up to
    // 8000: an integral that is still converging settles, one that is not (an oscillation
    // that never ends) is refused at a bounded cost.
    constexpr int max_bisections = 4000, round_bisections = 1000, most_bisections = 8000;
    auto worse = [](const Piece& x, const Piece& y) {
        const auto key = [](double e) { return std::isnan(e) ? inf : e; };  // keeps the order strict
        return key(x.error) < key(y.error);
    };
    std::make_heap(pieces.begin(), pieces.end(), worse);
    QuadEstimate running = total();
    double round_error = inf;
    for (int next_round = max_bisections;; ++bisections) {
        if (settled(running)) {
            running = total();
            if (settled(running)) return result();
        }
        if (bisections >= next_round) {
            running = total();
            if (bisections >= most_bisections || !(running.error <= 0.5 * round_error)) return result();
            round_error = running.error;
            next_round += round_bisections;
        }
        std::pop_heap(pieces.begin(), pieces.end(), worse);
        const Piece piece = pieces.back();
        pieces.pop_back();
        auto done = split(piece);
        if (!done) return std::unexpected(std::move(done.error()));
        if (!*done) {
            pieces.push_back(piece);
            return result();
        }
        for (std::size_t i = pieces.size() - 2; i < pieces.size(); ++i) {
            std::push_heap(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, worse);
            running.value.re += pieces[i].value.re;
            running.value.im += pieces[i].value.im;
            running.error += pieces[i].error;
            running.abs += pieces[i].abs;
        }
        running.value.re -= piece.value.re;
        running.value.im -= piece.value.im;
        running.error -= piece.error;
        running.abs -= piece.abs;
    }
}

namespace {

// The integral over [a, +inf) (direction 1) or (-inf, a] (direction -1), a finite, by the
// substitution x = a + direction (1 - t) / t over t in [0, 1]: f(x) / t^2. A node whose x
// rounds onto a, or past the doubles, counts as zero and f is not called there. When the
// rule wanted f at a itself (its bisection closing in on a singularity there, where t
// cannot come closer to 1 than the doubles allow), the stretch from a to a + direction
// max(1, |a|) is integrated again by tanh-sinh, which reaches as close to a as the floats
// do, and only the rest by the substitution.
QuadResult half_line(const PyValue& f, double a, double direction, std::uint64_t p, bool split_allowed) {
    bool met_end = false;
    // Nodes whose x ran past the doubles, or where f's own value had vanished (1/(x ln^2 x)
    // overflows its denominator past 1e305), leave out the integral beyond the farthest x
    // at which f was still seen: about x |f(x)| there for an integrand falling as a power of
    // x (and far more for one falling as slowly as 1/x). That is its share of the error; an
    // f that falls to nothing on the way (e^-x) leaves none.
    double seen_x = 0.0, seen_f = 0.0;  // the farthest |x| with f(x) not zero, and |f| there
    double vanished_x = 0.0;            // the farthest |x| where f was zero or x past the doubles
    auto integrand = [&](double t) -> QuadValue {
        const double x = a + direction * ((1.0 - t) / t);
        if (x == a || !std::isfinite(x)) {
            met_end = met_end || x == a;
            if (!std::isfinite(x)) vanished_x = inf;
            return ComplexParts{0.0, 0.0};
        }
        QuadValue y = call_at(f, x);
        if (y) {
            const double size = modulus(*y);
            if (size == 0.0) {
                vanished_x = std::max(vanished_x, std::fabs(x));
            } else if (std::fabs(x) > seen_x) {
                seen_x = std::fabs(x);
                seen_f = size;
            }
        }
        if (y) {
            const double tt = t * t;
            if (tt >= std::numeric_limits<double>::min()) {
                *y = {y->re / tt, y->im / tt};
            } else {
                *y = {y->re / t / t, y->im / t / t};  // t^2 would underflow
            }
        }
        return y;
    };
    QuadResult r = adaptive_gk15(integrand, 0.0, 1.0);
    if (!r) return r;
    if (vanished_x > seen_x) r->error += seen_x * seen_f;
    const double split = a + direction * std::max(1.0, std::fabs(a));
    if (!met_end || !split_allowed || !std::isfinite(split)) return r;
    QuadResult near = direction > 0.0 ? tanh_sinh(f, a, split, p, quad_last_level(p))
                                      : tanh_sinh(f, split, a, p, quad_last_level(p));
    if (!near) return near;
    QuadResult far = half_line(f, split, direction, p, false);
    if (!far) return far;
    return sum_of(*near, *far);
}

}  // namespace

QuadResult quad_infinite(const PyValue& f, double a, double b, std::uint64_t p) {
    if (std::isnan(a) || std::isnan(b))
        return std::unexpected(PyError{ErrorKind::Value, "quad of an interval with a nan end"});
    if (a == b) return QuadEstimate{};
    if (a > b) {
        QuadResult r = quad_infinite(f, b, a, p);
        if (r) r->value = {-r->value.re, -r->value.im};
        return r;
    }
    if (a == -inf && b == inf) {
        // Split at 0 so that each half keeps the substitution's resolution near the origin.
        QuadResult left = half_line(f, 0.0, -1.0, p, true);
        if (!left) return left;
        QuadResult right = half_line(f, 0.0, 1.0, p, true);
        if (!right) return right;
        return sum_of(*left, *right);
    }
    if (a == -inf) return half_line(f, b, -1.0, p, true);
    return half_line(f, a, 1.0, p, true);
}

PyResult quad_float(const PyValue& f, const PyValue& points) {
    auto items = iter_items(points);
    if (!items) return std::unexpected(std::move(items.error()));
    std::vector<double> xs;
    xs.reserve(items->size());
    for (const PyValue& item : *items) {
        auto x = to_float(item);
        if (!x) return std::unexpected(std::move(x.error()));
        xs.push_back(*x);
    }
    if (xs.size() < 2) return fail(ErrorKind::Type, "quad needs at least two points");

    const std::uint64_t p = script_thread_state.working_precision;
    const std::uint64_t last_level = quad_last_level(p);
    // The integrand's values are taken as floats: it runs at 53 bits at most, so that a
    // function computing on multi-precision floats does not spend a precision the sum
    // cannot keep at each of its thousands of calls. The levels still follow p.
    struct FloatPrecision {
        std::uint64_t saved = script_thread_state.working_precision;
        FloatPrecision() { script_thread_state.working_precision = std::min<std::uint64_t>(saved, 53); }
        ~FloatPrecision() { script_thread_state.working_precision = saved; }
    } float_precision;
    QuadEstimate total;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double a = xs[i], b = xs[i + 1];
        if (a == b) continue;
        QuadResult part = std::isfinite(a) && std::isfinite(b) ? tanh_sinh(f, a, b, p, last_level)
                                                              : quad_infinite(f, a, b, p);
        if (!part) return std::unexpected(std::move(part.error()));
        total = sum_of(total, *part);
    }
    // An integrand that is infinite or NaN somewhere inside, or a sum past the doubles.
    if (!std::isfinite(total.value.re) || !std::isfinite(total.value.im))
        return fail(ErrorKind::Value, "quad found no finite value of the integral");
    // An integrand zero at every node (a spike narrower than their spacing, such as
    // exp(-x^2 / 1e-20)) shows nothing of its integral.
    if (total.abs == 0.0 && std::any_of(xs.begin() + 1, xs.end(), [&](double x) { return x != xs.front(); }))
        return fail(ErrorKind::Value, "quad found the integrand 0 at every node, which does not show that its integral is 0");
    if (!quad_supported(total))
        return fail(ErrorKind::Value, "quad could not settle the integral: its error estimate is not small against the integral of |f|");
    if (total.value.im != 0.0) return PyValue::from_complex(total.value.re, total.value.im);
    return PyValue::from_float(total.value.re);
}

}  // namespace vel

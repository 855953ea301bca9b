// Numerical helpers of the orbit and exoplanet procedures: Kepler's equation, the overlap
// of a planet's disk with its star's, and the mean anomaly of a true anomaly.
#include "procedures/helpers.hpp"

#include "lib/lib.hpp"

#include <algorithm>
#include <cmath>

namespace vel::astro {

namespace {

// The sine or cosine of a float as math_call gives it: an infinite argument is refused,
// a NaN passes through.
std::expected<double, PyError> math_float(double (*fn)(double), double x) {
    if (std::isinf(x)) return std::unexpected(PyError{ErrorKind::Value, "math domain error"});
    return fn(x);
}

// theta - sin(theta) cos(theta) = (phi - sin(phi)) / 2 with phi = 2 theta: twice the area
// of a circular segment of half-angle theta in a unit circle. Below phi = 1 by its series,
// whose terms fall fast and which keeps the digits that phi - sin(phi) would cancel.
std::expected<double, PyError> segment(double theta) {
    const double phi = 2 * theta;
    if (phi >= 1.0) {
        if (auto limit = count_steps(3)) return std::unexpected(*limit);
        return (phi - std::sin(phi)) / 2;
    }
    // phi^3/3! - phi^5/5! + ..., each term from the last; eleven terms reach below 1e-20
    // of the first at phi = 1.
    const double phi2 = phi * phi;
    double term = phi * phi2 / 6;
    double sum = term;
    for (int n = 2; n <= 11; ++n) {
        if (auto limit = count_steps(4)) return std::unexpected(*limit);
        term *= -phi2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum / 2;
}

// The overlap of the unit disk and a disk of radius k whose centres lie b apart, where the
// two circles cross (1 - k < b < 1 + k). The gaps to the two contacts, 1 + k - b and
// b + k - 1, are formed from exact sums: at a contact everything else is a multiple of
// them. With sq = sqrt((1 + k - b)(b + k - 1)(b - k + 1)(b + k + 1)), four times the area
// of the triangle of the two centres and a crossing point, the half-angles of the two arcs
// are atan2(sq, b^2 + k^2 - 1) at the planet and atan2(sq, b^2 + 1 - k^2) at the star, and
// the overlap is k^2 segment(theta_planet) + segment(theta_star).
PyResult lens_area(const PyValue& k_value, const PyValue& b_value) {
    auto k_float = to_float(k_value);
    if (!k_float) return std::unexpected(k_float.error());
    auto b_float = to_float(b_value);
    if (!b_float) return std::unexpected(b_float.error());
    const double k = *k_float, b = *b_float;
    auto outer_sum = exact_sum(1.0, k);
    if (!outer_sum) return std::unexpected(outer_sum.error());
    auto inner_sum = exact_sum(b, k);
    if (!inner_sum) return std::unexpected(inner_sum.error());
    if (auto limit = count_steps(24)) return std::unexpected(*limit);
    // Rounding can only bring a gap to 0 at its contact, never below.
    const double outer_gap = std::max(0.0, (outer_sum->sum - b) + outer_sum->error);
    const double inner_gap = std::max(0.0, (inner_sum->sum - 1.0) + inner_sum->error);
    const double far_side = b + (1.0 - k);
    const double span = (b + k) + 1.0;
    const double sq = std::sqrt(outer_gap) * std::sqrt(inner_gap) * std::sqrt(far_side) * std::sqrt(span);
    const double theta_planet = std::atan2(sq, (b - 1.0) * (b + 1.0) + k * k);
    const double theta_star = std::atan2(sq, b * b + (1.0 - k) * (1.0 + k));
    auto planet_part = segment(theta_planet);
    if (!planet_part) return std::unexpected(planet_part.error());
    auto star_part = segment(theta_star);
    if (!star_part) return std::unexpected(star_part.error());
    return float_v(k * k * *planet_part + *star_part);
}

}  // namespace

PyResult solve_kepler_equation(const PyValue& M_value, const PyValue& e_value) {
    // Newton's method inside a bracket that every evaluation narrows: a step that leaves
    // the bracket is replaced by its midpoint, so convergence never depends on the
    // starting value. The iteration runs on plain doubles (it can take dozens of steps,
    // twice per request with the self-check), with every operation in the order the
    // script form would make it and every + - * / < <= counted against the work limit as
    // the runtime's operators count it, so results and step counts are the same.
#define VEL_STEP()                                                   \
    do {                                                             \
        if (auto limit = count_step()) return std::unexpected(*limit); \
    } while (false)
    auto M_float = to_float(M_value);
    if (!M_float) return std::unexpected(M_float.error());
    auto e_float = to_float(e_value);
    if (!e_float) return std::unexpected(e_float.error());
    const double M = *M_float, e = *e_float;

    double lo = 0.0;
    VEL_STEP();
    double hi = 2 * pi_value;
    double E;
    VEL_STEP();
    if (e < 0.8) {
        auto sin_m = math_float(std::sin, M);
        if (!sin_m) return std::unexpected(sin_m.error());
        VEL_STEP();
        const double lift = e * *sin_m;
        VEL_STEP();
        E = M + lift;
    } else {
        E = pi_value;
    }
    for (int step = 0; step < 200; ++step) {
        auto sin_e = math_float(std::sin, E);
        if (!sin_e) return std::unexpected(sin_e.error());
        VEL_STEP();
        const double e_sin = e * *sin_e;
        VEL_STEP();
        const double mean = E - e_sin;
        VEL_STEP();
        const double f = mean - M;
        // An iterate that solves the equation exactly is the answer: the bracket would
        // otherwise move it by the tolerance (M = 0 would not give E = 0).
        if (f == 0.0) return float_v(E);
        VEL_STEP();
        if (0 < f)
            hi = E;
        else
            lo = E;
        auto cos_e = math_float(std::cos, E);
        if (!cos_e) return std::unexpected(cos_e.error());
        VEL_STEP();
        const double e_cos = e * *cos_e;
        VEL_STEP();
        const double slope = 1 - e_cos;
        VEL_STEP();
        if (slope == 0.0) return fail(ErrorKind::ZeroDivision);
        const double delta = f / slope;
        VEL_STEP();
        double next = E - delta;
        VEL_STEP();
        bool inside = lo < next;
        if (inside) {
            VEL_STEP();
            inside = next < hi;
        }
        if (!inside) {
            VEL_STEP();
            const double sum = lo + hi;
            VEL_STEP();
            next = sum / 2;
        }
        // abs(next - E) <= 4e-16 * max(1.0, abs(E))
        VEL_STEP();
        const double size = std::fabs(next - E);
        const double magnitude = std::fabs(E);
        VEL_STEP();
        const double scale = 1.0 < magnitude ? magnitude : 1.0;
        VEL_STEP();
        const double tolerance = 4e-16 * scale;
        VEL_STEP();
        if (size <= tolerance) return float_v(next);
        E = next;
    }
#undef VEL_STEP
    // No message for non-convergence: the last iterate is as good as the bracket allows.
    return float_v(E);
}

PyResult disk_overlap_area(const PyValue& k, const PyValue& b) {
    VEL_LET(outer, op_add(int_v(1), k));
    VEL_LET(apart, op_le(outer, b));
    if (is_true(apart)) return float_v(0.0);  // touching from outside counts as no overlap
    VEL_LET(inner, op_sub(int_v(1), k));
    VEL_LET(inside, op_le(b, inner));
    if (is_true(inside)) {  // an internal tangency counts as a full transit
        VEL_LET(pk, op_mul(float_v(pi_value), k));
        return op_mul(pk, k);
    }
    // The grazing case: two circular segments, worked on plain doubles.
    return lens_area(k, b);
}

PyResult axis_ratio(const PyValue& e) {
    VEL_LET(ee, op_mul(e, e));
    VEL_LET(one_less, op_sub(int_v(1), ee));
    return math1("sqrt", one_less);
}

PyResult true_to_mean_anomaly(const PyValue& e, const PyValue& nu) {
    // y = sqrt(1 - e*e) * sin(nu); x = e + cos(nu)
    VEL_LET(root, axis_ratio(e));
    VEL_LET(sin_nu, math1("sin", nu));
    VEL_LET(y, op_mul(root, sin_nu));
    VEL_LET(cos_nu, math1("cos", nu));
    VEL_LET(x, op_add(e, cos_nu));
    // E = atan2(y, x) % (2 * pi), floored so that E lies in [0, 2 pi)
    VEL_LET(angle, math_atan2(y, x));
    VEL_LET(turn, op_mul(int_v(2), float_v(pi_value)));
    VEL_LET(E, op_mod(angle, turn));
    VEL_LET(sin_e, math1("sin", E));
    VEL_LET(e_sin, op_mul(e, sin_e));
    return op_sub(E, e_sin);
}

PyValue make_true_to_mean_anomaly(PyValue e) {
    return make_function([e = std::move(e)](std::span<const PyValue> args) {
        // Called without an argument, nu is None and the math functions refuse it.
        return true_to_mean_anomaly(e, args.empty() ? PyValue() : args[0]);
    });
}

}  // namespace vel::astro

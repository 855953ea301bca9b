// Numerical helpers of the orbit and exoplanet procedures: Kepler's equation, the overlap
// of a planet's disk with its star's, and the mean anomaly of a true anomaly.
#include "procedures/helpers.hpp"

#include "lib/lib.hpp"

#include <cmath>

namespace vel::astro {

namespace {

// The sine or cosine of a float as math_call gives it: an infinite argument is refused,
// a NaN passes through.
std::expected<double, PyError> math_float(double (*fn)(double), double x) {
    if (std::isinf(x)) return std::unexpected(PyError{ErrorKind::Value, "math domain error"});
    return fn(x);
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
    // The grazing case: two circular segments. The clamps keep rounding from pushing the
    // cosines outside [-1, 1] and the product under the root below zero.
    VEL_LET(minus_one, op_neg(float_v(1.0)));
    // c0 = ((b*b + k*k) - 1) / ((2*b) * k)
    VEL_LET(bb, op_mul(b, b));
    VEL_LET(kk, op_mul(k, k));
    VEL_LET(bb_kk, op_add(bb, kk));
    VEL_LET(n0, op_sub(bb_kk, int_v(1)));
    VEL_LET(two_b, op_mul(int_v(2), b));
    VEL_LET(d0, op_mul(two_b, k));
    VEL_LET(q0, op_truediv(n0, d0));
    VEL_LET(min0, min_max(float_v(1.0), q0, false));
    VEL_LET(c0, min_max(minus_one, min0, true));
    VEL_LET(a0, math1("acos", c0));
    // c1 = ((b*b + 1) - k*k) / (2*b)
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(minus_one_for_c1, op_neg(float_v(1.0)));
    VEL_LET(bb1, op_mul(b, b));
    VEL_LET(bb_1, op_add(bb1, int_v(1)));
    VEL_LET(kk1, op_mul(k, k));
    VEL_LET(n1, op_sub(bb_1, kk1));
    VEL_LET(d1, op_mul(int_v(2), b));
    VEL_LET(q1, op_truediv(n1, d1));
    VEL_LET(min1, min_max(float_v(1.0), q1, false));
    VEL_LET(c1, min_max(minus_one_for_c1, min1, true));
    VEL_LET(a1, math1("acos", c1));
    // s = max(0.0, ((((-b + k) + 1) * ((b + k) - 1)) * ((b - k) + 1)) * ((b + k) + 1))
    VEL_LET(neg_b, op_neg(b));
    VEL_LET(f1a, op_add(neg_b, k));
    VEL_LET(f1, op_add(f1a, int_v(1)));
    VEL_LET(f2a, op_add(b, k));
    VEL_LET(f2, op_sub(f2a, int_v(1)));
    VEL_LET(p12, op_mul(f1, f2));
    VEL_LET(f3a, op_sub(b, k));
    VEL_LET(f3, op_add(f3a, int_v(1)));
    VEL_LET(p123, op_mul(p12, f3));
    VEL_LET(f4a, op_add(b, k));
    VEL_LET(f4, op_add(f4a, int_v(1)));
    VEL_LET(p1234, op_mul(p123, f4));
    VEL_LET(s, min_max(float_v(0.0), p1234, true));
    // ((k*k) * a0 + a1) - 0.5 * sqrt(s)
    VEL_LET(kk2, op_mul(k, k));
    VEL_LET(t0, op_mul(kk2, a0));
    VEL_LET(t01, op_add(t0, a1));
    VEL_LET(root, math1("sqrt", s));
    VEL_LET(half_root, op_mul(float_v(0.5), root));
    return op_sub(t01, half_root);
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

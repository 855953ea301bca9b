// The flat universe of matter and a cosmological constant that every cosmology procedure
// works in: the parameter check with H0 in SI units, the integrands handed to the
// quadrature as function values, the comoving-distance integral and the Doppler speed.
#include "procedures/helpers.hpp"

#include "lib/mpmath.hpp"

namespace vel::astro {

PyResult cosmology_params(const PyValue& H0, const PyValue& Om, const PyValue& z) {
    // Each range is a chained comparison, so a NaN fails at its lower bound.
    VEL_LET(h_ok, chained(int_v(1), op_le, H0, op_le, int_v(1000)));
    if (!is_true(h_ok)) return refuse("H0 must lie between 1 and 1000 km/s/Mpc");

    VEL_LET(om_ok, chained(float_v(0.01), op_le, Om, op_le, int_v(1)));
    if (!is_true(om_ok))
        return refuse("Omega_m must lie between 0.01 and 1 (flat universe: Omega_Lambda = 1 - Omega_m)");

    if (!op_is(z, PyValue())) {
        VEL_LET(z_ok, chained(int_v(0), op_le, z, op_le, int_v(1100)));
        if (!is_true(z_ok)) return refuse("the redshift must lie between 0 and 1100");
    }

    VEL_LET(scaled, op_mul(H0, float_v(1000.0)));
    VEL_LET(mpc, get_mpc());
    return op_truediv(scaled, mpc);
}

namespace {

// 1 / sqrt(Om (1 + x)^3 + (1 - Om)); an empty argument list leaves x None, which the
// first addition refuses.
PyResult inv_e(const PyValue& Om, std::span<const PyValue> args) {
    const PyValue x = args.empty() ? PyValue() : args[0];
    VEL_LET(a, op_add(int_v(1), x));
    VEL_LET(b, op_pow(a, int_v(3)));
    VEL_LET(c, op_mul(Om, b));
    VEL_LET(d, op_sub(int_v(1), Om));
    VEL_LET(e, op_add(c, d));
    VEL_LET(r, mp_sqrt(e));
    return op_truediv(int_v(1), r);
}

PyResult lookback(const PyValue& f, std::span<const PyValue> args) {
    const PyValue x = args.empty() ? PyValue() : args[0];
    const PyValue call_args[] = {x};
    VEL_LET(y, call_value(f, call_args));
    VEL_LET(a, op_add(int_v(1), x));
    return op_truediv(y, a);
}

}  // namespace

PyValue make_inv_e_integrand(PyValue Om) {
    return make_function([Om = std::move(Om)](std::span<const PyValue> args) { return inv_e(Om, args); });
}

PyValue make_lookback_integrand(PyValue f) {
    return make_function([f = std::move(f)](std::span<const PyValue> args) { return lookback(f, args); });
}

PyResult comoving_distance(const PyValue& z, const PyValue& Om) {
    VEL_LET(ahead, op_lt(int_v(0), z));
    if (!is_true(ahead)) return float_v(0.0);
    PyValue f = make_inv_e_integrand(Om);
    const PyValue quad_args[] = {f, new_list({int_v(0), z})};
    VEL_LET(r, mpmath_call("quad", quad_args));
    return builtin_float(r);
}

PyResult doppler_beta(const PyValue& z) {
    // ((1 + z)^2 - 1) / ((1 + z)^2 + 1) without forming (1 + z)^2 - 1, which loses every
    // digit of a small z: below z = 1 as w / (w + 2) with w = z (2 + z) (a blueshift whose
    // ratio of wavelengths rounded 1 + z to 0 gives -1); from z = 1 on through
    // q = 1 / (1 + z), as (1 - q)(1 + q) / (1 + q^2), which no large z overflows.
    VEL_LET(small, op_lt(z, int_v(1)));
    if (is_true(small)) {
        VEL_LET(two_plus, op_add(int_v(2), z));
        VEL_LET(w, op_mul(z, two_plus));
        VEL_LET(d, op_add(w, int_v(2)));
        return op_truediv(w, d);
    }
    VEL_LET(a, op_add(int_v(1), z));
    VEL_LET(q, op_truediv(int_v(1), a));
    VEL_LET(minus, op_sub(int_v(1), q));
    VEL_LET(plus, op_add(int_v(1), q));
    VEL_LET(n, op_mul(minus, plus));
    VEL_LET(qq, op_mul(q, q));
    VEL_LET(d, op_add(int_v(1), qq));
    return op_truediv(n, d);
}

}  // namespace vel::astro

// An expression evaluated on multi-precision floats, for the calls of compiled expressions
// at 54 bits and more. Failures are codes (the caller words them); the first one in
// evaluation order wins.
#include "lib/mpf_lib.hpp"

namespace vel {

namespace {

using Outcome = MpfOutcome;

std::unexpected<MpfFailure> failure(MpfFailure f) { return std::unexpected(f); }

Mpfr integer_at(long v, std::uint64_t p) {
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_set_si(r.get(), v, MPFR_RNDN);
    return r;
}

// base ** n at p bits; a negative n is one divided by base ** |n|.
Mpfr integer_power(mpfr_srcptr base, std::int64_t n, std::uint64_t p) {
    Mpfr r(static_cast<mpfr_prec_t>(p));
    const std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    mpfr_pow_ui(r.get(), base, magnitude, MPFR_RNDN);
    if (n < 0) mpfr_ui_div(r.get(), 1, r.get(), MPFR_RNDN);
    return r;
}

// A double's integer value, saturating to 64 bits; NaN gives 0.
std::int64_t saturate_i64(double v) {
    if (v != v) return 0;
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

bool negative_nonzero(mpfr_srcptr x) { return !mpfr_nan_p(x) && !mpfr_zero_p(x) && mpfr_signbit(x); }

struct Evaluator {
    std::span<const std::string> names;
    std::span<const Mpfr> values;
    std::uint64_t q;  // the precision the expression was compiled at: numbers are rounded to it
    std::uint64_t p;  // the working precision, read once: every operation runs at it

    Outcome eval(const Expr& x) const {
        switch (x.kind()) {
        case ExprKind::Number: return number(x.as_number());
        case ExprKind::Pi: return round_to_precision(mp_pi(p), p);
        case ExprKind::E: return round_to_precision(mp_e(p), p);
        case ExprKind::Symbol: {
            const std::string& name = x.symbol_name();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] != name) continue;
                if (i >= values.size()) return failure(MpfFailure::Value);
                return copy_mpf(values[i].get());
            }
            return failure(MpfFailure::Value);
        }
        case ExprKind::Add: return fold(x.members(), mpfr_add);
        case ExprKind::Mul: return fold(x.members(), mpfr_mul);
        case ExprKind::Pow: return power(x.base(), x.exponent());
        case ExprKind::Function: {
            auto argument = eval(x.argument());
            if (!argument) return argument;
            auto r = mp_function(x.function(), argument->get(), p);
            if (!r) return r;
            return round_to_precision(std::move(*r), p);
        }
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return failure(MpfFailure::Value);
        }
        return failure(MpfFailure::Value);
    }

    Outcome number(const Rational& v) const {
        const std::uint64_t q1 = std::max<std::uint64_t>(q, 1);
        Mpfr n = round_to_precision(bigint_to_mpf(v.get_num(), p), q1);
        if (v.get_den() == 1) return n;
        Mpfr d = round_to_precision(bigint_to_mpf(v.get_den(), p), q1);
        Mpfr r(static_cast<mpfr_prec_t>(precision_plus(q1, 64)));
        mpfr_div(r.get(), n.get(), d.get(), MPFR_RNDN);
        return round_to_precision(std::move(r), q1);
    }

    template <class Op>
    Outcome fold(const ExprList& members, Op op) const {
        if (members.empty()) return failure(MpfFailure::Value);  // never built by the algebra
        auto acc = eval(members.front());
        if (!acc) return acc;
        for (std::size_t i = 1; i < members.size(); ++i) {
            auto next = eval(members[i]);
            if (!next) return next;
            Mpfr r(static_cast<mpfr_prec_t>(p));
            op(r.get(), acc->get(), next->get(), MPFR_RNDN);
            acc = std::move(r);
        }
        return acc;
    }

    Outcome power(const Expr& base_expr, const Expr& exponent) const {
        auto base = eval(base_expr);
        if (!base) return base;
        mpfr_srcptr b = base->get();
        if (exponent.is_number()) {
            const Rational& e = exponent.as_number();
            if (e.get_den() == 1) {
                if (!mpz_fits_slong_p(e.get_num_mpz_t())) return failure(MpfFailure::Overflow);
                const std::int64_t n = mpz_get_si(e.get_num_mpz_t());
                if (mpfr_zero_p(b) && n < 0) return failure(MpfFailure::ZeroDivision);
                return integer_power(b, n, p);
            }
            if (rational_cmp(e, Rational(1, 2)) == std::strong_ordering::equal) {
                if (negative_nonzero(b)) return failure(MpfFailure::NotReal);
                Mpfr r(static_cast<mpfr_prec_t>(p));
                mpfr_sqrt(r.get(), b, MPFR_RNDN);
                return r;
            }
            // 1/sqrt(x), as typed math writes it: the square root and its reciprocal with 32
            // guard bits, then rounded. The general power's logarithm and exponential (and
            // MPFR's own reciprocal square root, next to 1) take seconds at 200000 bits.
            if (rational_cmp(e, Rational(-1, 2)) == std::strong_ordering::equal && !mpfr_zero_p(b)) {
                if (negative_nonzero(b)) return failure(MpfFailure::NotReal);
                Mpfr r(static_cast<mpfr_prec_t>(precision_plus(p, 32)));
                mpfr_sqrt(r.get(), b, MPFR_RNDN);
                mpfr_ui_div(r.get(), 1, r.get(), MPFR_RNDN);
                return round_to_precision(std::move(r), p);
            }
        }
        auto y = eval(exponent);
        if (!y) return y;
        if (!mpfr_zero_p(b)) {
            if (!negative_nonzero(b)) return round_to_precision(mp_pow(b, y->get(), p), p);
            // A negative base has a real power only at an integer exponent.
            if (!mpfr_integer_p(y->get())) return failure(MpfFailure::NotReal);
            return integer_power(b, saturate_i64(mpf_to_float(y->get())), p);
        }
        mpfr_srcptr e = y->get();
        if (!mpfr_nan_p(e) && !mpfr_zero_p(e) && mpfr_signbit(e)) return failure(MpfFailure::ZeroDivision);
        return integer_at(mpfr_zero_p(e) ? 1 : 0, p);
    }
};

}  // namespace

MpfOutcome eval_expr_mpf(const Expr& x, std::span<const std::string> names, std::span<const Mpfr> values,
                         std::uint64_t q) {
    const Evaluator evaluator{names, values, q, script_thread_state.working_precision};
    return evaluator.eval(x);
}

}  // namespace vel

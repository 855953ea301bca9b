// mpmath's diff and taylor over the symbolic algebra. A callable compiled from an
// expression is differentiated symbolically, and the derivative evaluated at rising
// precision until it settles (in doubles the Taylor series first says where the expression
// is defined). Any other function is differentiated numerically, which gives first
// derivatives only, and only those its steps and its values' noise can support.
#include "lib/mpmath.hpp"
#include "runtime/mpf.hpp"
#include "sym/sym.hpp"

#include <mpfr.h>

#include <cmath>

namespace vel {

namespace {

using Args = std::span<const PyValue>;

constexpr std::uint64_t max_order = 100;
constexpr std::size_t max_derivative_nodes = 100000;

std::uint64_t working_bits() { return script_thread_state.working_precision; }

// Counts the nodes of x, stopping once the count passes `limit`.
std::size_t count_nodes(const Expr& x, std::size_t limit, std::size_t counted = 0) {
    if (counted > limit) return counted;
    ++counted;
    switch (x.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const Expr& m : x.members()) {
            counted = count_nodes(m, limit, counted);
            if (counted > limit) return counted;
        }
        return counted;
    case ExprKind::Pow: return count_nodes(x.exponent(), limit, count_nodes(x.base(), limit, counted));
    case ExprKind::Function: return count_nodes(x.argument(), limit, counted);
    default: return counted;
    }
}

// x differentiated `order` times in `name`; none once a derivative grows past the node bound.
std::optional<Expr> derivative(Expr x, const std::string& name, std::uint64_t order) {
    for (std::uint64_t k = 0; k < order; ++k) {
        Expr next = expr_diff(x, name);
        if (count_nodes(next, max_derivative_nodes) > max_derivative_nodes) return std::nullopt;
        const bool settled = expr_eq(next, x) || (next.is_number() && sgn(next.as_number()) == 0);
        x = std::move(next);
        if (settled) break;
    }
    return x;
}

std::optional<std::uint64_t> small_order(const PyValue& v) {
    if (v.is(Tag::Int) && v.as_int() >= 0 && std::uint64_t(v.as_int()) <= max_order) return std::uint64_t(v.as_int());
    if (v.is(Tag::Bool)) return v.as_bool() ? 1 : 0;
    return std::nullopt;
}

// The orders per coordinate: an int for the first coordinate, or one int per coordinate;
// none when they are not that or add up to more than 100.
std::optional<std::vector<std::uint64_t>> read_orders(Args a, std::size_t k) {
    std::vector<std::uint64_t> orders(k, 0);
    if (a.size() < 3) {
        orders[0] = 1;
        return orders;
    }
    if (auto n = small_order(a[2])) {
        orders[0] = *n;
        return orders;
    }
    if (!a[2].is(Tag::List) && !a[2].is(Tag::Tuple)) return std::nullopt;
    auto items = iter_items(a[2]);
    if (!items || items->size() != k) return std::nullopt;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < k; ++i) {
        auto n = small_order((*items)[i]);
        if (!n) return std::nullopt;
        orders[i] = *n;
        total += *n;
    }
    if (total > max_order) return std::nullopt;
    return orders;
}

// Whether v is a real number equal to zero.
bool is_zero_number(const PyValue& v) {
    auto m = value_to_mpf(v);
    return m && mpfr_zero_p(m->get());
}

// A derivative's value as the series or the symbolic path gives it, refused when it is not
// finite: an evaluation that overflowed on the way (tanh's series at 1e102 divides
// infinities), or a derivative beyond the floats.
PyResult finite_derivative(PyResult r) {
    if (!r) return r;
    const bool finite = r->is(Tag::Float)   ? std::isfinite(r->as_float())
                        : r->is(Tag::Mpf)   ? mpfr_number_p(r->as_mpf()) != 0
                        : r->is(Tag::Complex) ? std::isfinite(r->as_complex().re) && std::isfinite(r->as_complex().im)
                                              : true;
    if (!finite) return fail(ErrorKind::Value, "the expression is not defined there (OverflowError)");
    return r;
}

// The working precision for a scope, put back when it ends.
class PrecisionFor {
public:
    explicit PrecisionFor(std::uint64_t bits) : saved_(working_bits()) {
        script_thread_state.working_precision = bits;
    }
    ~PrecisionFor() { script_thread_state.working_precision = saved_; }
    PrecisionFor(const PrecisionFor&) = delete;
    PrecisionFor& operator=(const PrecisionFor&) = delete;

private:
    std::uint64_t saved_;
};

// Whether a and b agree to `bits` bits of b (both zero included).
bool agree(mpfr_srcptr a, mpfr_srcptr b, std::uint64_t bits) {
    if (mpfr_zero_p(b)) return mpfr_zero_p(a) != 0;
    if (mpfr_equal_p(a, b)) return true;
    Mpfr gap(std::max(mpfr_get_prec(a), mpfr_get_prec(b)));
    mpfr_sub(gap.get(), a, b, MPFR_RNDN);
    return mpfr_get_exp(gap.get()) <= mpfr_get_exp(b) - static_cast<mpfr_exp_t>(bits);
}

// The derivative expression d at the point, evaluated at rising precision until two
// evaluations agree to 8 bits beyond the working precision (53 below it), and delivered
// rounded to it; a zero only when it is still zero at the last precision. An expression that cancels keeps its digits so: 1 - tanh(x)^2 at x = 15
// loses 43 bits, and cos(1e6 x) at x = 1e135 needs the product to 470 bits before the
// cosine means anything; evaluated once at the working precision, both gave values off in
// their leading digits. Refused when two evaluations do not agree by max(16384, 4 p) bits.
PyResult settled_derivative(const Expr& d, const std::vector<std::string>& names, const std::vector<PyValue>& point) {
    const std::uint64_t p = working_bits();
    const std::uint64_t target = std::max<std::uint64_t>(p, 53);
    auto f = compile_expr(d, names);
    if (!f) return f;
    const std::uint64_t cap = std::min(max_working_precision, std::max<std::uint64_t>(16384, 4 * target));
    std::optional<Mpfr> previous;
    for (std::uint64_t w = precision_plus(target, 64);; w = std::min(2 * w, cap)) {
        PyResult r = [&] {
            const PrecisionFor at(w);
            return call_value(*f, point);
        }();
        if (!r) return r;
        auto m = r->is(Tag::Mpf) ? std::optional<Mpfr>(copy_mpf(r->as_mpf())) : value_to_mpf(*r);
        if (!m) return finite_derivative(std::move(r));  // a complex value: as it comes
        if (!mpfr_number_p(m->get())) return finite_derivative(std::move(r));
        // Two zeros agree only at the last precision: 1 - tanh(x)^2 at -199 is 0 to 570 bits.
        if (previous && agree(previous->get(), m->get(), target + 8) && (!mpfr_zero_p(m->get()) || w >= cap)) {
            if (p >= 54) return mpf_to_value(std::move(*m));
            const double v = mpf_to_float(m->get());
            if (!std::isfinite(v)) return fail(ErrorKind::Overflow);  // a derivative beyond the floats
            return PyValue::from_float(v);
        }
        previous = std::move(m);
        if (w >= cap) break;
    }
    return fail(ErrorKind::Value, "diff could not settle the value of the derivative: it cancels past " +
                                      std::to_string(cap) + " bits");
}

// |a| 2^k <= |b| for a real number a and a number b; none when a is not one.
std::optional<bool> small_against(const PyValue& a, mpfr_srcptr b, long k) {
    auto m = value_to_mpf(a);
    if (!m || !mpfr_number_p(m->get()) || !mpfr_number_p(b)) return std::nullopt;
    mpfr_mul_2si(m->get(), m->get(), k, MPFR_RNDN);
    return mpfr_cmpabs(m->get(), b) <= 0;
}

std::optional<bool> small_against(const PyValue& a, const PyValue& b, long k) {
    auto r = value_to_mpf(b);
    if (!r) return std::nullopt;
    return small_against(a, r->get(), k);
}

// Central differences at 2p + 40 bits. The step is 2^(e-p-10), e the exponent of x (|x| in
// [2^(e-1), 2^e), e = 0 for x = 0): relative to x, so that x +- h stays exact and inside
// the domain of a function defined near x, and the difference keeps p + 30 bits of f's
// change wherever f varies on the scale of x. The quotient is checked by f's second
// difference, (f(x+h) - 2 f(x) + f(x-h)) / h, the gap between the one-sided quotients,
// which must be below 2^-(p/2) of it (f smooth at the step's scale); where f(x) itself has
// no value, by the quotient at h/2, which must agree with it as closely. A step at which f
// fails, or the check does not hold, is tried again 2^-16 smaller, three times at most. A
// function that answers in doubles is differentiated as the doubles allow (Ridders'
// method).
//
// Where the gap is not small against the quotient (a stationary point, where the quotient
// is the step's own h^2 term, or exactly 0 by symmetry), it is held to the scale of f's
// change on x's own scale instead, |f(x +- H) - f(x)| / H at H = 2^(e-4): a gap small
// against that is a derivative known to p/2 bits of it, and a quotient below 2^-p of it
// is 0 to the working precision.
PyResult high_precision_difference(const PyValue& f, const PyValue& given) {
    const std::uint64_t p = working_bits();
    // The point as an mpf, as mpmath makes it: f(x) is then of the same kind as f at the
    // nodes about it, where a function computing on its argument's kind gave a float at a
    // float x beside mpf values at x +- h, and its second difference kept only the float's
    // digits.
    const PyValue x = given.is(Tag::Mpf) ? given : make_mpf(given).value_or(given);
    long e = 0;
    bool x_is_zero = false;
    if (auto m = value_to_mpf(x)) {
        if (mpfr_nan_p(m->get()) || mpfr_inf_p(m->get())) return fail(ErrorKind::Value, "diff needs a finite point");
        if (mpfr_regular_p(m->get())) e = mpfr_get_exp(m->get());
        x_is_zero = mpfr_zero_p(m->get()) != 0;
    }
    // The precision f is evaluated at: 2p + 40 bits, more where f's change over the step is
    // too small against its value to keep p/2 + 8 bits there (atan at 4e26 changes by 2^-162
    // of itself).
    const std::uint64_t first_bits = precision_plus(2 * p, 40);
    const std::uint64_t most_bits = std::min<std::uint64_t>(max_working_precision, 16 * first_bits);
    std::uint64_t bits = first_bits;
    auto raised = set_working_precision(PyValue::from_int(std::int64_t(bits)));
    if (!raised) return std::unexpected(raised.error());
    auto restore = [&] { set_working_precision(PyValue::from_int(std::int64_t(p))); };
    auto step = [](long k) {
        auto* h_object = new MpfObject(64);
        mpfr_set_ui_2exp(h_object->value, 1, k, MPFR_RNDN);
        return new_mpf(h_object);
    };
    auto at = [&](const PyValue& v) { return call_value(f, std::span<const PyValue>(&v, 1)); };
    // (f(x + h) - f(x - h)) / (2 h) for h = 2^k, and the sum f(x + h) + f(x - h); whether the
    // difference keeps p/2 + 8 bits above the rounding of f's values.
    bool doubles_only = false;
    bool resolved = true;
    auto quotient = [&](long k, PyValue* sum) -> PyResult {
        const PyValue h = step(k);
        auto xp = op_add(x, h);
        if (!xp) return xp;
        auto xm = op_sub(x, h);
        if (!xm) return xm;
        auto fp = at(*xp);
        if (!fp) return fp;
        auto fm = at(*xm);
        if (!fm) return fm;
        doubles_only = fp->is(Tag::Float) && fm->is(Tag::Float);
        resolved = true;
        if (auto a = value_to_mpf(*fp), b = value_to_mpf(*fm); a && b && mpfr_number_p(a->get()) && mpfr_number_p(b->get())) {
            if (mpfr_equal_p(a->get(), b->get())) {
                // No change at all: below the precision (cos at 1e-100), or f even about 0.
                resolved = x_is_zero || mpfr_zero_p(a->get());
            } else {
                Mpfr change(static_cast<mpfr_prec_t>(bits) + 2);
                mpfr_sub(change.get(), a->get(), b->get(), MPFR_RNDN);
                mpfr_srcptr larger = mpfr_cmpabs(a->get(), b->get()) >= 0 ? a->get() : b->get();
                resolved = mpfr_get_exp(change.get()) >= mpfr_get_exp(larger) - static_cast<mpfr_exp_t>(bits - p / 2 - 8);
            }
        }
        if (sum) {
            auto both = op_add(*fp, *fm);
            if (!both) return both;
            *sum = *both;
        }
        auto numerator = op_sub(*fp, *fm);
        if (!numerator) return numerator;
        auto two_h = op_add(h, h);
        if (!two_h) return two_h;
        return op_truediv(*numerator, *two_h);
    };
    // The gap that checks the quotient q at h = 2^k.
    auto gap_of = [&](long k, const PyValue& q, const PyValue& sum) -> PyResult {
        if (auto fx = at(x)) {
            auto twice = op_add(*fx, *fx);
            if (!twice) return twice;
            auto second = op_sub(sum, *twice);
            if (!second) return second;
            return op_truediv(*second, step(k));
        }
        auto half = quotient(k - 1, nullptr);
        if (!half) return half;
        return op_sub(*half, q);
    };
    // The scale of f's change near x, taken once: the larger one-sided quotient at H, or the
    // central one where f(x) has no value; none where f has no values there.
    std::optional<std::optional<Mpfr>> scale;
    auto scale_of_change = [&]() -> std::optional<Mpfr> {
        const PyValue wide = step(e - 4);
        auto xp = op_add(x, wide), xm = op_sub(x, wide);
        if (!xp || !xm) return std::nullopt;
        auto fp = at(*xp), fm = at(*xm), fx = at(x);
        std::optional<Mpfr> largest;
        auto consider = [&](const PyResult& a, const PyResult& b, const PyValue& width) {
            if (!a || !b) return;
            auto change = op_sub(*a, *b);
            if (!change) return;
            auto slope = op_truediv(*change, width);
            if (!slope) return;
            auto size = value_to_mpf(*slope);
            if (!size || !mpfr_number_p(size->get())) return;
            if (!largest || mpfr_cmpabs(size->get(), largest->get()) > 0) largest = std::move(*size);
        };
        consider(fp, fx, wide);
        consider(fx, fm, wide);
        if (!largest) {
            auto both = op_add(wide, wide);
            if (both) consider(fp, fm, *both);
        }
        return largest;
    };
    std::optional<PyError> failure;
    bool estimated = false;
    std::optional<PyValue> settled;
    for (int attempt = 0; attempt < 4 && !settled; ++attempt) {
        const long k = e - static_cast<long>(p) - 10 - 16 * attempt;
        PyValue sum;
        PyResult q = quotient(k, &sum);
        while (q && !resolved && !doubles_only && bits < most_bits) {
            bits = std::min(2 * bits, most_bits);
            set_working_precision(PyValue::from_int(std::int64_t(bits)));
            q = quotient(k, &sum);
        }
        if (!q) {
            failure = q.error();
            continue;
        }
        if (doubles_only) break;
        auto gap = gap_of(k, *q, sum);
        if (!gap) {
            if (resolved) failure = gap.error();
            continue;
        }
        // A complex derivative has no order to check it by: taken as the step gives it. A
        // quotient of exactly 0 at 0 is f even about 0 to the last bit (1/sqrt(1 - x^2)),
        // whose derivative there is 0; away from 0 it says only that f's change is below
        // its precision over the step, as is a difference that keeps no p/2 + 8 bits at
        // the most bits f is given (f symmetric about a stationary point, (x - 1)^2 at 1):
        // those stand only against the scale.
        if (resolved) {
            estimated = true;
            const std::optional<bool> check = small_against(*gap, *q, static_cast<long>(p / 2));
            if (x_is_zero && is_zero_number(*q)) {
                settled = *q;
                continue;
            }
            if (!is_zero_number(*q) && ((!check && q->is(Tag::Complex)) || (check && *check))) {
                settled = *q;
                continue;
            }
        }
        if (!scale) scale = scale_of_change();
        if (*scale && small_against(*gap, (*scale)->get(), static_cast<long>(p / 2)).value_or(false)) {
            const bool zero = small_against(*q, (*scale)->get(), static_cast<long>(p)).value_or(false);
            settled = zero ? PyValue::from_int(0) : *q;
        }
    }
    restore();
    if (doubles_only) {
        // f answers in doubles whatever the precision: at a step this small its two values
        // differ by their rounding alone. Its derivative is the one its doubles can give.
        auto point = to_float(x);
        if (!point) return std::unexpected(point.error());
        auto d = ridders_derivative(f, *point);
        if (!d) return std::unexpected(d.error());
        return make_mpf(PyValue::from_float(*d));
    }
    if (!settled) {
        if (failure && !estimated) return std::unexpected(*failure);
        return fail(ErrorKind::Value, "diff found no step at which the derivative settles");
    }
    auto zero = make_mpf(PyValue::from_int(0));
    if (!zero) return zero;
    return op_add(*settled, *zero);
}

}  // namespace

PyResult mp_diff_taylor(Args a) {
    if (a.size() < 2) return fail(ErrorKind::Type, "diff() needs a point");
    const PyValue& f = a[0];
    std::vector<PyValue> point_values;
    if (a[1].is(Tag::List) || a[1].is(Tag::Tuple)) {
        auto items = iter_items(a[1]);
        if (!items) return std::unexpected(items.error());
        point_values = std::move(*items);
    } else {
        point_values.push_back(a[1]);
    }
    std::vector<double> point;
    for (const PyValue& v : point_values) {
        auto d = to_float(v);
        if (!d) return std::unexpected(d.error());
        point.push_back(*d);
    }
    const std::size_t k = point.size();
    if (k == 0) return fail(ErrorKind::Unsupported, "mpmath.diff of this order");
    auto orders = read_orders(a, k);
    if (!orders) return fail(ErrorKind::Unsupported, "mpmath.diff of this order");
    std::uint64_t total = 0, active = 0;
    std::size_t first_active = 0;
    for (std::size_t i = 0; i < k; ++i) {
        total += (*orders)[i];
        if ((*orders)[i] != 0 && active++ == 0) first_active = i;
    }

    if (const CompiledExpr* compiled = compiled_expressions(f); compiled && compiled->names.size() == k) {
        const Expr& x = compiled->expr;
        const std::vector<std::string>& names = compiled->names;
        if (working_bits() < 54 && active == 1) {
            // The series in doubles decides where the derivative is defined (a pole, a
            // domain edge, Abs at 0); its value is not kept, since it carries the doubles'
            // cancellations (1 - tanh^2): the settled evaluation below gives it.
            std::vector<double> direction(k, 0.0);
            direction[first_active] = 1.0;
            auto series = directional_derivative(x, names, point, direction, static_cast<std::uint32_t>(total));
            if (!series) return std::unexpected(series.error());
        }
        Expr d = x;
        for (std::size_t i = 0; i < k; ++i) {
            auto next = derivative(std::move(d), names[i], (*orders)[i]);
            if (!next) return fail(ErrorKind::Unsupported, "mpmath.diff of this order");
            d = std::move(*next);
        }
        return settled_derivative(d, names, point_values);
    }

    if (total == 0 && k == 1) return call_value(f, std::span<const PyValue>(point_values));
    if (k != 1 || total != 1)
        return fail(ErrorKind::Unsupported, "mpmath.diff of higher order of a function with no expression");
    if (working_bits() < 54) {
        auto d = ridders_derivative(f, point[0]);
        if (!d) return std::unexpected(d.error());
        return PyValue::from_float(*d);
    }
    return high_precision_difference(f, point_values[0]);
}

PyResult mp_taylor(Args a) {
    if (a.size() < 3) return fail(ErrorKind::Type, "taylor() missing an argument");
    const CompiledExpr* compiled = compiled_expressions(a[0]);
    if (!compiled || compiled->names.size() != 1) return fail(ErrorKind::Unsupported, "mpmath.taylor");
    auto n = small_order(a[2]);
    if (!n || a[2].is(Tag::Bool)) return fail(ErrorKind::Unsupported, "mpmath.taylor of this order");
    const Expr& x = compiled->expr;
    const std::vector<std::string>& names = compiled->names;
    auto point = to_float(a[1]);
    if (!point) return std::unexpected(point.error());
    std::vector<PyValue> out;
    if (working_bits() < 54) {
        const SeriesLookup lookup = [&](const std::string& name) -> std::optional<std::pair<double, double>> {
            if (name == names[0]) return std::pair{*point, 1.0};
            return std::nullopt;
        };
        auto series = taylor_series(x, lookup, static_cast<std::uint32_t>(*n));
        if (!series) {
            switch (series.error()) {
            case EvalFailure::ZeroDivision: return fail(ErrorKind::ZeroDivision);
            case EvalFailure::NotReal: return fail(ErrorKind::Value, "the expression is not real there");
            default:
                return fail(ErrorKind::Value, std::string("the expression is not defined there (") +
                                                  eval_failure_name(series.error()) + ")");
            }
        }
    }
    // The series in doubles decides where the expression is defined; each coefficient is the
    // k-th derivative settled at rising precision, over k!, since the series (and one
    // evaluation at the working precision) carry the cancellations of the arithmetic: tanh's
    // first coefficient at -15.7 came out 0.5% off.
    Expr d = x;
    mpz_class factorial = 1;
    const std::vector<PyValue> at{a[1]};
    for (std::uint64_t k = 0; k <= *n; ++k) {
        if (k != 0) {
            auto next = derivative(d, names[0], 1);
            if (!next) return fail(ErrorKind::Unsupported, "mpmath.taylor of this order");
            d = std::move(*next);
            factorial *= static_cast<unsigned long>(k);
        }
        auto v = settled_derivative(d, names, at);
        if (!v) return v;
        auto scaled = op_truediv(*v, new_bigint(factorial));
        if (!scaled) return scaled;
        out.push_back(std::move(*scaled));
    }
    return new_list(std::move(out));
}

}  // namespace vel

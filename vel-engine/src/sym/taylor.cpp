// Truncated Taylor arithmetic over an expression, derivatives along a direction, and
// Ridders' extrapolated differences for functions that carry no expression.
#include "sym/sym.hpp"

#include "num/num.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace vel {

namespace {

// A series of a few coefficients lives inline: the common first and second derivatives
// then allocate nothing per node.
class Series {
public:
    Series(std::size_t n, double fill) : n_(n) {
        if (n_ > inline_size) heap_.assign(n_, fill);
        else inline_.fill(fill);
    }
    std::size_t size() const { return n_; }
    double& operator[](std::size_t i) { return data()[i]; }
    double operator[](std::size_t i) const { return data()[i]; }
    double* begin() { return data(); }
    double* end() { return data() + n_; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + n_; }

private:
    static constexpr std::size_t inline_size = 6;
    std::size_t n_;
    std::array<double, inline_size> inline_;
    std::vector<double> heap_;
    double* data() { return n_ > inline_size ? heap_.data() : inline_.data(); }
    const double* data() const { return n_ > inline_size ? heap_.data() : inline_.data(); }
};

using SeriesOutcome = std::expected<Series, EvalFailure>;

constexpr double pi_f64 = 3.141592653589793;
constexpr double e_f64 = 2.718281828459045;

Series constant(double v, std::size_t n) {
    Series s(n, 0.0);
    s[0] = v;
    return s;
}

Series product(const Series& a, const Series& b) {
    Series r(a.size(), 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) {
        double sum = 0.0;
        for (std::size_t i = 0; i <= k; ++i) sum = sum + a[i] * b[k - i];
        r[k] = sum;
    }
    return r;
}

SeriesOutcome reciprocal(const Series& a) {
    if (a[0] == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
    Series r(a.size(), 0.0);
    r[0] = 1.0 / a[0];
    for (std::size_t i = 1; i < a.size(); ++i) {
        double sum = 0.0;
        for (std::size_t k = 1; k <= i; ++k) sum = sum + a[k] * r[i - k];
        r[i] = -sum / a[0];
    }
    return r;
}

SeriesOutcome real_power(const Series& a, double e) {
    if (a[0] == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
    Series r(a.size(), 0.0);
    r[0] = pow_f64(a[0], e);
    for (std::size_t i = 1; i < a.size(); ++i) {
        double sum = 0.0;
        for (std::size_t k = 1; k <= i; ++k) sum = sum + (double(k) * e - double(i - k)) * a[k] * r[i - k];
        r[i] = sum / (double(i) * a[0]);
    }
    return r;
}

Series integral_form(const Series& a, const Series& b, double r0) {
    Series r(a.size(), 0.0);
    r[0] = r0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        double sum = 0.0;
        for (std::size_t k = 1; k <= i; ++k) sum = sum + double(k) * a[k] * b[i - k];
        r[i] = sum / double(i);
    }
    return r;
}

std::pair<Series, Series> sin_cos_pair(const Series& a, bool hyperbolic) {
    Series s(a.size(), 0.0), c(a.size(), 0.0);
    s[0] = hyperbolic ? sinh_f64(a[0]) : std::sin(a[0]);
    c[0] = hyperbolic ? cosh_f64(a[0]) : std::cos(a[0]);
    for (std::size_t i = 1; i < a.size(); ++i) {
        double ss = 0.0, cs = 0.0;
        for (std::size_t k = 1; k <= i; ++k) {
            ss = ss + double(k) * a[k] * c[i - k];
            cs = cs + double(k) * a[k] * s[i - k];
        }
        s[i] = ss / double(i);
        c[i] = (hyperbolic ? cs : -cs) / double(i);
    }
    return {std::move(s), std::move(c)};
}

// a**n by squaring and multiplying: an exponent of 2**30 takes 60 products, not 2**30.
Series integer_power(const Series& a, std::uint64_t n) {
    Series r = constant(1.0, a.size());
    Series square = a;
    for (; n != 0; n >>= 1) {
        if (n & 1) r = product(r, square);
        if (n > 1) square = product(square, square);
    }
    return r;
}

class SeriesWalk {
public:
    SeriesWalk(const SeriesLookup& lookup, std::size_t n) : lookup_(lookup), n_(n) {}

    SeriesOutcome walk(const Expr& x) {
        switch (x.kind()) {
        case ExprKind::Number: return constant(number_value(x), n_);
        case ExprKind::Pi: return constant(pi_f64, n_);
        case ExprKind::E: return constant(e_f64, n_);
        case ExprKind::Symbol: {
            auto v = lookup_(x.symbol_name());
            if (!v) return std::unexpected(EvalFailure::Value);
            Series s(n_, 0.0);
            s[0] = v->first;
            if (n_ > 1) s[1] = v->second;
            return s;
        }
        case ExprKind::Add: {
            Series r(n_, 0.0);
            for (const Expr& m : x.members()) {
                auto t = walk(m);
                if (!t) return t;
                for (std::size_t k = 0; k < n_; ++k) r[k] = r[k] + (*t)[k];
            }
            return r;
        }
        case ExprKind::Mul: {
            Series r = constant(1.0, n_);
            for (const Expr& m : x.members()) {
                auto t = walk(m);
                if (!t) return t;
                r = product(r, *t);
            }
            return r;
        }
        case ExprKind::Pow: return power(x);
        case ExprKind::Function: return function(x.function(), x.argument());
        default: return std::unexpected(EvalFailure::Value);
        }
    }

private:
    const SeriesLookup& lookup_;
    std::size_t n_;

    static double number_value(const Expr& x) {
        // Small integers are exact doubles; only other numbers need the rounding below.
        const Rational& q = x.as_number();
        if (q.get_den() == 1 && mpz_sizeinbase(q.get_num_mpz_t(), 2) <= 53) return q.get_num().get_d();
        auto v = expr_to_f64(x, [](const std::string&) { return std::optional<double>(); });
        return v ? *v : std::numeric_limits<double>::quiet_NaN();
    }

    SeriesOutcome power(const Expr& x) {
        auto a = walk(x.base());
        if (!a) return a;
        const Expr& e = x.exponent();
        if (e.is_number() && rational_is_integer(e.as_number())) {
            const mpz_class& n = e.as_number().get_num();
            if (mpz_sizeinbase(n.get_mpz_t(), 2) > 32) return std::unexpected(EvalFailure::Overflow);
            const Series r = integer_power(*a, mpz_get_ui(n.get_mpz_t()));
            if (sgn(n) >= 0) return r;
            return reciprocal(r);
        }
        if (e.is_number()) {
            if ((*a)[0] < 0.0) return std::unexpected(EvalFailure::NotReal);
            return real_power(*a, e.as_number().get_d());
        }
        auto log_base = function(ExprFunction::Log, x.base());
        if (!log_base) return log_base;
        auto b = walk(e);
        if (!b) return b;
        return exp_of(product(*b, *log_base));
    }

    static Series exp_of(const Series& a) {
        Series r(a.size(), 0.0);
        r[0] = exp_f64(a[0]);
        for (std::size_t i = 1; i < a.size(); ++i) {
            double sum = 0.0;
            for (std::size_t k = 1; k <= i; ++k) sum = sum + double(k) * a[k] * r[i - k];
            r[i] = sum / double(i);
        }
        return r;
    }

    SeriesOutcome function(ExprFunction kind, const Expr& argument) {
        auto a_outcome = walk(argument);
        if (!a_outcome) return a_outcome;
        const Series& a = *a_outcome;
        switch (kind) {
        case ExprFunction::Sin: return sin_cos_pair(a, false).first;
        case ExprFunction::Cos: return sin_cos_pair(a, false).second;
        case ExprFunction::Sinh: return sin_cos_pair(a, true).first;
        case ExprFunction::Cosh: return sin_cos_pair(a, true).second;
        case ExprFunction::Tan:
        case ExprFunction::Tanh: {
            auto [s, c] = sin_cos_pair(a, kind == ExprFunction::Tanh);
            auto rc = reciprocal(c);
            if (!rc) return rc;
            return product(s, *rc);
        }
        case ExprFunction::Sec: return reciprocal(sin_cos_pair(a, false).second);
        case ExprFunction::Csc: return reciprocal(sin_cos_pair(a, false).first);
        case ExprFunction::Cot: {
            auto [s, c] = sin_cos_pair(a, false);
            auto rs = reciprocal(s);
            if (!rs) return rs;
            return product(c, *rs);
        }
        case ExprFunction::Exp: return exp_of(a);
        case ExprFunction::Log: {
            if (a[0] == 0.0) return std::unexpected(EvalFailure::ZeroDivision);
            if (a[0] < 0.0) return std::unexpected(EvalFailure::NotReal);
            auto b = reciprocal(a);
            if (!b) return b;
            return integral_form(a, *b, log_f64(a[0]));
        }
        case ExprFunction::Atan: {
            Series d = product(a, a);
            d[0] = d[0] + 1.0;
            auto b = reciprocal(d);
            if (!b) return b;
            return integral_form(a, *b, std::atan(a[0]));
        }
        case ExprFunction::Asin:
        case ExprFunction::Acos: {
            if (std::abs(a[0]) >= 1.0) return std::unexpected(EvalFailure::NotReal);
            Series d = product(a, a);
            for (double& v : d) v = -v;
            d[0] = d[0] + 1.0;
            auto b = real_power(d, -0.5);
            if (!b) return b;
            if (kind == ExprFunction::Asin) return integral_form(a, *b, std::asin(a[0]));
            for (double& v : *b) v = -v;
            return integral_form(a, *b, std::acos(a[0]));
        }
        case ExprFunction::Abs: {
            if (a[0] == 0.0) return std::unexpected(EvalFailure::Value);
            const double sign = std::isnan(a[0]) ? std::numeric_limits<double>::quiet_NaN() : a[0] > 0.0 ? 1.0 : -1.0;
            Series r = a;
            for (double& v : r) v = v * sign;
            return r;
        }
        }
        return std::unexpected(EvalFailure::Value);
    }
};

}  // namespace

std::expected<std::vector<double>, EvalFailure> taylor_series(const Expr& x, const SeriesLookup& lookup, std::uint32_t order) {
    auto s = SeriesWalk(lookup, std::size_t(order) + 1).walk(x);
    if (!s) return std::unexpected(s.error());
    return std::vector<double>(s->begin(), s->end());
}

std::expected<double, PyError> directional_derivative(const Expr& x, std::span<const std::string> names,
                                                      std::span<const double> point, std::span<const double> direction,
                                                      std::uint32_t order) {
    const SeriesLookup lookup = [&](const std::string& name) -> std::optional<std::pair<double, double>> {
        for (std::size_t j = 0; j < names.size(); ++j)
            if (names[j] == name && j < point.size()) return std::pair{point[j], j < direction.size() ? direction[j] : 0.0};
        return std::nullopt;
    };
    auto series = SeriesWalk(lookup, std::size_t(order) + 1).walk(x);
    if (!series) {
        switch (series.error()) {
        case EvalFailure::ZeroDivision: return std::unexpected(PyError{ErrorKind::ZeroDivision, {}});
        case EvalFailure::NotReal: return std::unexpected(PyError{ErrorKind::Value, "the expression is not real there"});
        default:
            return std::unexpected(PyError{ErrorKind::Value, std::string("the expression is not defined there (") +
                                                                 eval_failure_name(series.error()) + ")"});
        }
    }
    double factorial = 1.0;
    for (std::uint32_t k = 2; k <= order; ++k) factorial = factorial * double(k);
    return (*series)[order] * factorial;
}

namespace {

// One Ridders tableau from the first step h: the estimate with the smallest error among
// its extrapolations and that error, the rounding noise of its smallest difference,
// max(2^-50 max |f|, 2^-1072) / h, which the extrapolation's own estimate does not see,
// the error that the centre's shift from x may carry, the narrowest step the estimate
// used, whether f took one and the same value at every step, and the scale of f's change
// over the steps: the spread of its values over the width of the first.
//
// Each step is made exact where it can resolve x: a step no wider than |x| is taken as the
// distance from x to the float x + h away from zero, which x - h then matches exactly, so
// that the two nodes are symmetric about x itself and the quotient divides by their true
// distance. A step wider than |x| cannot keep x's digits in x +- h: its nodes are centred
// on a point up to half an ulp of the step away from x, and the estimate is f' there. That
// shift is charged to the table as |f''| times it, f'' from the second difference about x
// at the smallest step.
struct RiddersTable {
    double value;
    double error;
    double noise;
    double shift;  // |f''| times the largest shift of the nodes' centre from x
    bool flat;
    double step;  // the narrowest step the value was extrapolated from
    double scale;  // (max f - min f) over the nodes, over the first step's width
};

template <class At>
std::expected<RiddersTable, PyError> ridders_table(At& at, double x, double h) {
    double largest = 0.0;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    std::optional<double> first_value;
    bool flat = true;
    double centre_shift = 0.0;
    double last_plus = 0.0, last_minus = 0.0, last_step = 0.0;
    // The quotient at the step h, and the half-distance of the nodes it was taken at.
    auto difference = [&](double step, double& taken) -> std::expected<double, PyError> {
        double plus, minus;
        if (step <= std::abs(x)) {
            const double away = x + std::copysign(step, x);  // within [x, 2x]: away - x is exact
            const double exact_step = away - x;
            const double toward = x - exact_step;  // a multiple of x's ulp below |x|: exact
            plus = x >= 0.0 ? away : toward;
            minus = x >= 0.0 ? toward : away;
        } else {
            plus = x + step;
            minus = x - step;
            centre_shift = std::max(centre_shift, std::abs((plus - x) + (minus - x)) / 2.0);
        }
        taken = (plus - minus) / 2.0;
        auto f_plus = at(plus);
        if (!f_plus) return f_plus;
        auto f_minus = at(minus);
        if (!f_minus) return f_minus;
        largest = std::max({largest, std::abs(*f_plus), std::abs(*f_minus)});
        lowest = std::min({lowest, *f_plus, *f_minus});
        highest = std::max({highest, *f_plus, *f_minus});
        if (!first_value) first_value = *f_plus;
        flat = flat && *f_plus == *first_value && *f_minus == *first_value;
        last_plus = *f_plus;
        last_minus = *f_minus;
        last_step = taken;
        return (*f_plus - *f_minus) / (plus - minus);
    };
    constexpr int size = 12;
    double a[size][size] = {};
    double steps[size] = {};  // the steps as taken
    bool nominal[size] = {};  // taken as asked for
    auto first = difference(h, steps[0]);
    if (!first) return std::unexpected(first.error());
    nominal[0] = steps[0] == h;
    a[0][0] = *first;
    double answer = a[0][0], err = std::numeric_limits<double>::infinity();
    double answer_step = steps[0];
    for (int i = 1; i < size; ++i) {
        h = h / 1.4;
        auto d = difference(h, steps[i]);
        if (!d) return std::unexpected(d.error());
        nominal[i] = steps[i] == h;
        a[0][i] = *d;
        double fac = 1.96;
        for (int j = 1; j <= i; ++j, fac *= 1.96) {
            // Richardson's elimination of the h^2j term: by 1.96^j for steps 1.4^j apart, by
            // their true ratio where making them exact moved them.
            const double ratio = steps[i - j] / steps[i];
            const double factor = nominal[i - j] && nominal[i] ? fac : ratio * ratio;
            a[j][i] = (a[j - 1][i] * factor - a[j - 1][i - 1]) / (factor - 1.0);
            const double e = std::max(std::abs(a[j][i] - a[j - 1][i]), std::abs(a[j][i] - a[j - 1][i - 1]));
            if (e <= err) {
                err = e;
                answer = a[j][i];
                answer_step = steps[i];
            }
        }
        if (std::abs(a[i][i] - a[i - 1][i - 1]) >= 2.0 * err) break;
    }
    double shift = 0.0;
    if (centre_shift > 0.0) {
        auto at_x = at(x);
        if (!at_x) return std::unexpected(at_x.error());
        const double second = (last_plus + last_minus - 2.0 * *at_x) / (last_step * last_step);
        shift = std::abs(second) * centre_shift;
        if (std::isnan(shift)) shift = std::numeric_limits<double>::infinity();
    }
    // The rounding of f's values: 2^-50 of the largest, and never less than a few of the
    // smallest subnormals, whose spacing is absolute (x^2 near 1e-163 has no digits left).
    return RiddersTable{answer, err, std::max(0x1p-50 * largest, 0x1p-1072) / h, shift, flat, answer_step,
                        (highest - lowest) / (2.0 * steps[0])};
}

// The noise of f's values near x, on a scale well below the step h: the largest of the
// fourth differences of f at nine points 2^-13 h apart (multiples of a power of two, so
// exact, centred on the nearest of them to x), and at nine 3/4 of that apart, divided by 8. Five differences, since the
// rounding inside f follows the lattice of the points and one alone may cancel by it. A smooth f leaves it at its fourth derivative times
// the spacing^4, far below its own rounding; an f whose values carry more than their last
// bit (an argument rounded inside it, as 1e6 x in sin(1e6 x), or x^2 rounded in
// sqrt(1 - x^2) near 1) shows that error whole, which the table's differences, taken on
// one scale, may hide. None when the points would not fit well inside the step, or f
// fails at one of them.
template <class At>
std::optional<double> value_noise(At& at, double x, double h) {
    int e = 0;
    std::frexp(std::max(std::abs(x), 0x1p-1000), &e);
    const double unit = std::max(std::ldexp(1.0, std::ilogb(h) - 13), std::ldexp(1.0, e - 50));
    if (!(4.0 * unit <= h)) return std::nullopt;
    double largest = 0.0;
    // (On two lattices, a power of two and three quarters of it: on one alone the rounding inside
    // f can repeat every four points, which no fourth difference sees; sin(1e6 x) at -9.07 did.)
    for (const double spacing : {unit, 0.75 * unit}) {
        const double centre = std::nearbyint(x / spacing) * spacing;
        double y[9];
        for (int k = -4; k <= 4; ++k) {
            auto v = at(centre + k * spacing);
            if (!v || !std::isfinite(*v)) return std::nullopt;
            y[k + 4] = *v;
        }
        for (int j = 0; j + 4 < 9; ++j)
            largest = std::max(largest, std::abs(y[j] - 4.0 * y[j + 1] + 6.0 * y[j + 2] - 4.0 * y[j + 3] + y[j + 4]));
    }
    return largest / 8.0;
}

// An estimate is taken when its error (the extrapolation's estimate plus the rounding
// noise and the centre's shift) is below 2^-30 of its size: the larger of the estimate and
// the scale of f's change over the table's steps, so that a derivative of 0 (at a
// stationary point, where the estimate is the rounding of f's values) is measured against
// what f does nearby, not against itself.
constexpr double settled_error = 0x1p-30;
// A derivative settled only against the scale of f's change is taken where it is at most
// this share of that scale: near a stationary point, where no step can settle it relatively.
constexpr double near_stationary = 0x1p-20;
// Each table after the first starts from a tenth of the step before.
constexpr double step_shrink = 0.1;
// A settled table is confirmed by one from steps this much wider (or narrower).
constexpr double confirm_shrink = 0.7;
// The first step over the smallest of a table: 1.4^11.
constexpr double table_span = 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4 * 1.4;

}  // namespace

std::expected<double, PyError> ridders_derivative(const PyValue& f, double x) {
    auto at = [&](double v) -> std::expected<double, PyError> {
        const PyValue arg = PyValue::from_float(v);
        auto r = call_value(f, std::span<const PyValue>(&arg, 1));
        if (!r) return std::unexpected(r.error());
        return to_float(*r);
    };
    // The first table starts from 0.1 max(|x|, 1), the scale of a function that changes on
    // the scale of x or of 1. A step wider than the function allows (past a pole, out of
    // its domain, where it overflows, or too wide for the extrapolation) gives no estimate,
    // or one with a large error: the next table starts from a tenth of it, down to steps
    // whose smallest (1/1.4^11 of the first) still moves x by 2^-46 of it or more, and none
    // below the doubles' normal range (2^-1000). Near a tiny x the tables so reach steps on
    // x's own scale, which resolve it (x^3 at 1e-100), after those on the function's.
    if (!std::isfinite(x)) return std::unexpected(PyError{ErrorKind::Value, "diff needs a finite point"});
    const double floor = std::max(std::fabs(x) * 0x1p-46 * table_span, 0x1p-1000);
    std::optional<PyError> failure;
    bool flat = false, estimated = false;
    // A value settled only against the scale of f's change, taken when no table settles it
    // relatively: the wide tables see f's change on the scale of 1 or of x, which leaves a
    // derivative far below it (x^3 at 1e-100) no digits, the narrow ones f near x.
    std::optional<double> against_scale;
    for (double h = 0.1 * std::max(std::abs(x), 1.0); h >= floor; h *= step_shrink) {
        auto table = ridders_table(at, x, h);
        if (!table) {
            failure = table.error();
            continue;
        }
        if (!std::isfinite(table->value) || !std::isfinite(table->error) || !std::isfinite(table->noise)) continue;
        // One value at every step: a change of f, if any, is below the rounding of its
        // values (tanh near 30), which says nothing of its size.
        if (table->flat) {
            flat = true;
            continue;
        }
        // The first table at 0 whose differences are all exactly zero while f's values
        // change from step to step: f is even bit for bit (cosh, x^3's quotient), and its
        // derivative there is zero. Later, exact zeros only mean steps too small for f.
        // Elsewhere a symmetry to the last bit says that f' is below the rounding of f's
        // values over the step (sin at the float nearest pi/2 has f' = 6e-17): it stands
        // only against the scale.
        if (x == 0.0 && !estimated && table->value == 0.0 && table->error == 0.0) return 0.0;
        estimated = true;
        // Settled relatively, or else against the scale of f's change over the table's
        // steps; f's own noise, measured, carried to the value through the narrowest step
        // it used (a factor 4 for the extrapolation's weights).
        const double size = std::max(std::abs(table->value), table->scale);
        double error = table->error + table->noise + table->shift;
        if (!(size > 0.0 && error <= settled_error * size)) continue;
        if (const auto noise = value_noise(at, x, table->step))
            error = std::max(error, table->error + 4.0 * *noise / table->step + table->shift);
        const bool relative = error <= settled_error * std::abs(table->value);
        // (Only a value far below f's change may stand against it, as one near a stationary
        // point does: sin(1e6 x), whose 1e6 x is rounded before its sine, has a derivative of
        // the size of its change, and the rounding leaves it 8 digits at best.)
        const bool far_below = std::abs(table->value) <= near_stationary * size;
        if (!relative && (against_scale || !far_below || !(error <= settled_error * size))) continue;
        // The best of a table's extrapolations may agree with its neighbours by luck where
        // f's values carry more than their rounding (sin(1e6 x) rounds 1e6 x to 2e-9 first):
        // a table from steps interleaved with these, wider by 1/0.7 (or narrower by 0.7
        // where the wider steps leave f's domain), must give the same value, within the two
        // tables' 2^-30 each.
        const double agreed = relative ? std::abs(table->value) : size;
        auto again = ridders_table(at, x, h / confirm_shrink);
        if (!again) again = ridders_table(at, x, h * confirm_shrink);
        if (!again || !(std::abs(again->value - table->value) <= 2.0 * settled_error * agreed)) continue;
        if (relative) return table->value;
        // A value within its own error of 0 is 0: at a stationary point the table has
        // nothing but f's rounding to give.
        against_scale = std::abs(table->value) <= error ? 0.0 : table->value;
    }
    if (against_scale) return *against_scale;
    // No step gave an estimate whose error is small against it: the function's own failure
    // when it gave no values at all, else the plain fact.
    if (failure && !estimated && !flat) return std::unexpected(*failure);
    if (flat && !estimated)
        return std::unexpected(PyError{ErrorKind::Value, "diff found no step at which the function changes"});
    return std::unexpected(PyError{ErrorKind::Value, "diff found no step at which the derivative settles"});
}

}  // namespace vel

// The binary arithmetic operators. Each tries a fixed ladder of rules, and the first that
// applies to the pair answers:
//   the multi-precision rule, the symbolic rule, the small-int rule, the big-int rule, the
//   complex rule, the Fraction rule, the Fraction-with-float rule (redone on two floats),
//   the float rule and the sequence rule.
#include "runtime/runtime.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace vel {

namespace {

bool is_float_rule_operand(const PyValue& v) {
    switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Mpf: return true;
    default: return false;
    }
}

PyResult refuse(std::string_view op) { return fail(ErrorKind::Type, "unsupported operand for " + std::string(op)); }

// The multi-precision and symbolic rules, which every binary operator but // and % tries first.
std::optional<PyResult> special_rules(const PyValue& a, const PyValue& b, std::string_view op) {
    if (auto r = mpf_arith(a, b, op)) return r;
    return sym_arith(a, b, op);
}

bool fraction_with_float(const PyValue& a, const PyValue& b) {
    return (a.is(Tag::Fraction) && b.is(Tag::Float)) || (a.is(Tag::Float) && b.is(Tag::Fraction));
}

// Both operands as doubles, first one first.
std::expected<std::pair<double, double>, PyError> float_pair(const PyValue& a, const PyValue& b) {
    auto x = to_float(a);
    if (!x) return std::unexpected(x.error());
    auto y = to_float(b);
    if (!y) return std::unexpected(y.error());
    return std::pair{*x, *y};
}

PyValue from_complex(ComplexParts c) { return PyValue::from_complex(c.re, c.im); }

}  // namespace

std::expected<ComplexParts, PyError> complex_divide(ComplexParts n, ComplexParts d) {
    const double a = n.re, b = n.im, c = d.re, e = d.im;
    if (std::fabs(c) >= std::fabs(e)) {
        if (c == 0.0) return std::unexpected(PyError{ErrorKind::ZeroDivision, {}});
        const double r = e / c;
        const double den = c + e * r;
        return ComplexParts{(a + b * r) / den, (b - a * r) / den};
    }
    if (std::fabs(e) > std::fabs(c)) {
        const double r = c / e;
        const double den = c * r + e;
        return ComplexParts{(a * r + b) / den, (b * r - a) / den};
    }
    return ComplexParts{NAN, NAN};
}

namespace {

// A lookup of values by the runtime's equality that does not compare every pair. Values
// whose equality is exact equality of rationals (None, str, bool, ints within 2**53, big
// ints, finite floats, Fractions), and lists and tuples of them, go into buckets by a
// hash of that rational (of each item), so equal values always share a bucket; so do the
// infinities and complexes off the real axis, which equal only their own kind. A NaN
// equals nothing and is never looked for. An int beyond 2**53 (equal to a float it does
// not equal exactly), a complex on the real axis, an mpf, a dict or a set is kept aside
// and compared with everything, as before. The answers are exactly equal_items's.
class EqualValues {
public:
    void add(const PyValue& v) {
        const Key key = key_of(v);
        if (key.hashed) {
            // (A bucket is a chain through hashed_, in the order added: no allocation of its own.)
            const std::size_t index = hashed_.size();
            const auto [at, fresh] = chains_.try_emplace(key.hash, Chain{index, index});
            if (!fresh) next_[std::exchange(at->second.last, index)] = index;
            next_.push_back(none);
            hashed_.push_back(v);
        } else if (!key.equals_nothing) {
            others_.push_back(v);
        }
    }

    Equality contains(const PyValue& v) const {
        const Key key = key_of(v);
        if (key.equals_nothing) return false;
        if (key.hashed) {
            if (auto at = chains_.find(key.hash); at != chains_.end()) {
                for (std::size_t i = at->second.first; i != none; i = next_[i]) {
                    auto found = contains_equal(std::span(&hashed_[i], 1), v);
                    if (!found || *found) return found;
                }
            }
            return contains_equal(others_, v);
        }
        auto found = contains_equal(others_, v);
        if (!found || *found) return found;
        return contains_equal(hashed_, v);
    }

private:
    struct Key {
        bool hashed;
        bool equals_nothing;
        std::size_t hash;
    };
    static Key hashed(std::size_t h) { return {true, false, h}; }
    static constexpr Key aside{false, false, 0};
    static constexpr Key nothing{false, true, 0};

    static constexpr unsigned long modulus = 4294967291UL;  // the largest prime below 2**32
    static constexpr std::int64_t exact_int_limit = std::int64_t{1} << 53;

    static std::size_t mix(std::uint64_t a, std::uint64_t b, std::size_t kind) {
        return std::hash<std::uint64_t>{}((a * 0x9E3779B97F4A7C15ULL) ^ b ^ (static_cast<std::uint64_t>(kind) << 59));
    }
    static std::size_t hash_int(std::int64_t i) {
        const std::int64_t m = static_cast<std::int64_t>(modulus);
        return mix(static_cast<std::uint64_t>(((i % m) + m) % m), 1, 1);
    }
    static std::size_t hash_rational(const mpz_class& num, const mpz_class& den) {
        return mix(mpz_fdiv_ui(num.get_mpz_t(), modulus), mpz_fdiv_ui(den.get_mpz_t(), modulus), 1);
    }
    static std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x + 0.0); }  // -0.0 as 0.0

    static Key key_of(const PyValue& v, int depth = 0) {
        switch (v.tag()) {
        case Tag::None: return hashed(mix(0, 0, 2));
        case Tag::Str: return hashed(std::hash<std::string>{}(v.as_str()));
        case Tag::Bool: return hashed(hash_int(v.as_bool() ? 1 : 0));
        case Tag::Int: {
            const std::int64_t i = v.as_int();
            if (i > exact_int_limit || i < -exact_int_limit) return aside;
            return hashed(hash_int(i));
        }
        case Tag::BigInt: return hashed(hash_rational(v.as_bigint(), mpz_class(1)));
        case Tag::Fraction: return hashed(hash_rational(v.as_fraction().get_num(), v.as_fraction().get_den()));
        case Tag::Float: {
            const double x = v.as_float();
            if (std::isnan(x)) return nothing;
            if (std::isinf(x)) return hashed(mix(x > 0, 0, 5));
            if (x == std::trunc(x) && std::fabs(x) < 9.2e18) return hashed(hash_int(static_cast<std::int64_t>(x)));
            const mpq_class q(x);  // exact: a double is a dyadic rational
            return hashed(hash_rational(q.get_num(), q.get_den()));
        }
        case Tag::Complex: {
            const ComplexParts c = v.as_complex();
            if (std::isnan(c.re) || std::isnan(c.im)) return nothing;
            if (c.im == 0.0) return aside;  // equal to real numbers, some only after rounding
            return hashed(mix(bits(c.re), bits(c.im), 6));
        }
        case Tag::List:
        case Tag::Tuple: {
            // Equal item by item, so hashed item by item; a deep or self-holding one is
            // kept aside instead, and one holding a NaN is still compared.
            if (depth >= 4) return aside;
            std::size_t h = v.is(Tag::List) ? 3 : 4;
            for (const PyValue& item : v.as_seq().items) {
                const Key k = key_of(item, depth + 1);
                if (!k.hashed) return aside;
                h = h * 1000003 ^ k.hash;
            }
            return hashed(h);
        }
        default: return aside;
        }
    }

    static constexpr std::size_t none = ~std::size_t{0};
    struct Chain {
        std::size_t first, last;  // in hashed_
    };
    std::unordered_map<std::size_t, Chain> chains_;
    std::vector<PyValue> hashed_;
    std::vector<std::size_t> next_;  // the next value added with the same hash, or none
    std::vector<PyValue> others_;
};

// SEQ of "-": the items of a that equal no item of b, without later duplicates, as a set.
std::optional<PyResult> set_difference(const PyValue& a, const PyValue& b) {
    auto listish = [](const PyValue& v) { return v.is(Tag::List) || v.is(Tag::Set); };
    if (!listish(a) || !listish(b)) return std::nullopt;
    auto xs = iter_items(a);
    auto ys = iter_items(b);
    EqualValues removed;
    for (const PyValue& y : *ys) removed.add(y);
    std::vector<PyValue> kept;
    for (const PyValue& x : *xs) {
        auto found = removed.contains(x);
        if (!found) return std::unexpected(std::move(found.error()));
        if (!*found) kept.push_back(x);
    }
    auto unique = dedupe_values(kept);
    if (!unique) return PyResult(std::unexpected(std::move(unique.error())));
    return new_set(std::move(*unique));
}

// Result sizes of repetition are bounded before anything is allocated: 16 MiB of text or
// 16 Mi list elements, far beyond what any computation here builds.
constexpr std::uint64_t max_repeat_size = std::uint64_t{1} << 24;

// SEQ of "*": a str or list repeated by an int count (in either order).
std::optional<PyResult> repeat(const PyValue& a, const PyValue& b) {
    const PyValue* seq = nullptr;
    const PyValue* count = nullptr;
    if ((a.is(Tag::Str) || a.is(Tag::List)) && b.is(Tag::Int)) seq = &a, count = &b;
    else if (a.is(Tag::Int) && (b.is(Tag::Str) || b.is(Tag::List))) seq = &b, count = &a;
    else return std::nullopt;
    const std::int64_t n = std::max<std::int64_t>(*to_i64(*count), 0);
    if (seq->is(Tag::Str)) {
        const std::string& s = seq->as_str();
        // An empty text repeated any number of times is empty: answered at once, since
        // the count itself may be near 2**63.
        if (s.empty()) return new_str(std::string());
        if (static_cast<std::uint64_t>(n) > max_repeat_size / s.size())
            return fail(ErrorKind::Overflow);
        // By doubling: a few large copies instead of n small ones.
        const std::size_t size = s.size() * static_cast<std::size_t>(n);
        std::string out;
        out.reserve(size);
        if (n > 0) out = s;
        while (out.size() < size) out.append(out, 0, std::min(out.size(), size - out.size()));
        return new_str(std::move(out));
    }
    auto items = iter_items(*seq);
    if (items->empty()) return new_list({});
    if (static_cast<std::uint64_t>(n) > max_repeat_size / items->size())
        return fail(ErrorKind::Overflow);
    if (items->size() == 1) return new_list(std::vector<PyValue>(static_cast<std::size_t>(n), items->front()));
    std::vector<PyValue> out;
    out.reserve(items->size() * static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) out.insert(out.end(), items->begin(), items->end());
    return new_list(std::move(out));
}

PyResult concatenate(const PyValue& a, const PyValue& b) {
    if (a.is(Tag::Str) && b.is(Tag::Str)) return new_str(a.as_str() + b.as_str());
    if ((a.is(Tag::List) && b.is(Tag::List)) || (a.is(Tag::Tuple) && b.is(Tag::Tuple))) {
        auto xs = iter_items(a);
        auto ys = iter_items(b);
        xs->insert(xs->end(), ys->begin(), ys->end());
        return a.is(Tag::List) ? new_list(std::move(*xs)) : new_tuple(std::move(*xs));
    }
    return refuse("+");
}

// A product of two big integers is refused before it is made when it would be far over
// the bound; one just at the edge is made and then checked.
PyResult bigint_product(const mpz_class& x, const mpz_class& y) {
    if (x != 0 && y != 0 &&
        mpz_sizeinbase(x.get_mpz_t(), 2) + mpz_sizeinbase(y.get_mpz_t(), 2) > max_exact_bits + 1)
        return beyond_64_bits();
    return bounded_bigint(x * y);
}

enum class Op { Add, Sub, Mul };

// The small-int, big-int, complex and Fraction rules of + - *, then the Fraction-with-float and float rules.
std::optional<PyResult> numeric_sum_rules(const PyValue& a, const PyValue& b, Op op) {
    if (auto p = int_pair(a, b)) {
        std::int64_t r;
        bool overflow = op == Op::Add   ? __builtin_add_overflow(p->first, p->second, &r)
                        : op == Op::Sub ? __builtin_sub_overflow(p->first, p->second, &r)
                                        : __builtin_mul_overflow(p->first, p->second, &r);
        if (!overflow) return PyValue::from_int(r);
        mpz_class x(static_cast<long>(p->first)), y(static_cast<long>(p->second));
        return int_from_bigint(op == Op::Add ? mpz_class(x + y) : op == Op::Sub ? mpz_class(x - y) : mpz_class(x * y));
    }
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt)) {
        auto x = to_bigint(a);
        auto y = to_bigint(b);
        if (x && y) {
            if (op == Op::Mul) return bigint_product(*x, *y);
            return int_from_bigint(op == Op::Add ? mpz_class(*x + *y) : mpz_class(*x - *y));
        }
    }
    if (a.is(Tag::Complex) || b.is(Tag::Complex)) {
        auto x = to_complex(a);
        auto y = to_complex(b);
        if (x && y) {
            if (op == Op::Add) return PyValue::from_complex(x->re + y->re, x->im + y->im);
            if (op == Op::Sub) return PyValue::from_complex(x->re - y->re, x->im - y->im);
            return PyValue::from_complex(x->re * y->re - x->im * y->im, x->im * y->re + x->re * y->im);
        }
    }
    if (a.is(Tag::Fraction) || b.is(Tag::Fraction)) {
        auto x = to_fraction(a);
        auto y = to_fraction(b);
        if (x && y)
            return new_fraction(op == Op::Add ? Rational(*x + *y) : op == Op::Sub ? Rational(*x - *y) : Rational(*x * *y));
    }
    if (fraction_with_float(a, b)) {
        auto xy = float_pair(a, b);
        if (xy) {
            PyValue x = PyValue::from_float(xy->first), y = PyValue::from_float(xy->second);
            return op == Op::Add ? op_add(x, y) : op == Op::Sub ? op_sub(x, y) : op_mul(x, y);
        }
    }
    return std::nullopt;
}

std::optional<PyResult> float_rule(const PyValue& a, const PyValue& b, Op op) {
    if (!is_float_rule_operand(a) || !is_float_rule_operand(b)) return std::nullopt;
    auto xy = float_pair(a, b);
    if (!xy) return std::unexpected(xy.error());
    const auto [x, y] = *xy;
    return PyValue::from_float(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
}

}  // namespace

PyResult op_add(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Int) && b.is(Tag::Int)) {  // the common case, without the ladder
        std::int64_t r;
        if (!__builtin_add_overflow(a.as_int(), b.as_int(), &r)) return PyValue::from_int(r);
    } else if (a.is(Tag::Float) && b.is(Tag::Float)) {
        return PyValue::from_float(a.as_float() + b.as_float());
    }
    if (auto r = special_rules(a, b, "+")) return *r;
    if (auto r = numeric_sum_rules(a, b, Op::Add)) return *r;
    if (auto r = float_rule(a, b, Op::Add)) return *r;
    return concatenate(a, b);
}

PyResult op_sub(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Float) && b.is(Tag::Float)) return PyValue::from_float(a.as_float() - b.as_float());
    if (auto r = special_rules(a, b, "-")) return *r;
    if (auto r = set_difference(a, b)) return *r;
    if (auto r = numeric_sum_rules(a, b, Op::Sub)) return *r;
    if (auto r = float_rule(a, b, Op::Sub)) return *r;
    return refuse("-");
}

PyResult op_mul(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Float) && b.is(Tag::Float)) return PyValue::from_float(a.as_float() * b.as_float());
    if (auto r = special_rules(a, b, "*")) return *r;
    if (auto r = numeric_sum_rules(a, b, Op::Mul)) return *r;
    if (auto r = repeat(a, b)) return *r;
    if (auto r = float_rule(a, b, Op::Mul)) return *r;
    return refuse("*");
}

PyResult op_truediv(const PyValue& a, const PyValue& b) {
    if (auto e = count_step()) return std::unexpected(*e);
    if (a.is(Tag::Float) && b.is(Tag::Float) && b.as_float() != 0.0) return PyValue::from_float(a.as_float() / b.as_float());
    if (auto r = special_rules(a, b, "/")) return *r;
    if (a.is(Tag::Complex) || b.is(Tag::Complex)) {
        auto x = to_complex(a);
        auto y = to_complex(b);
        if (x && y) {
            auto q = complex_divide(*x, *y);
            if (!q) return std::unexpected(q.error());
            return from_complex(*q);
        }
    }
    if (a.is(Tag::Fraction) || b.is(Tag::Fraction)) {
        auto x = to_fraction(a);
        auto y = to_fraction(b);
        if (x && y) {
            if (sgn(*y) == 0) return fail(ErrorKind::ZeroDivision);
            return new_fraction(Rational(*x / *y));
        }
    }
    if (fraction_with_float(a, b)) {
        if (auto xy = float_pair(a, b)) return op_truediv(PyValue::from_float(xy->first), PyValue::from_float(xy->second));
    }
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt)) {
        auto x = to_bigint(a);
        auto y = to_bigint(b);
        if (x && y) {
            if (*y == 0) return fail(ErrorKind::ZeroDivision);
            double q = rational_to_f64(new_ratio(*x, *y));
            if (!std::isfinite(q)) return fail(ErrorKind::Overflow);
            return PyValue::from_float(q);
        }
    }
    if (is_float_rule_operand(a) && is_float_rule_operand(b)) {
        auto y = to_float(b);  // the divisor first
        if (!y) return std::unexpected(y.error());
        if (*y == 0.0) return fail(ErrorKind::ZeroDivision);
        auto x = to_float(a);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(*x / *y);
    }
    return refuse("/");
}

std::expected<std::pair<double, double>, PyError> float_divmod(double x, double y) {
    if (y == 0.0) return std::unexpected(PyError{ErrorKind::ZeroDivision, {}});
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0) != (mod < 0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, y);
    }
    double q;
    if (div != 0.0) {
        q = std::floor(div);
        if (div - q > 0.5) q += 1.0;
    } else {
        q = std::copysign(0.0, x / y);
    }
    return std::pair{q, mod};
}

namespace {

// // and % share their ladder: small-int, big-int, Fraction, Fraction-with-float, float.
PyResult floor_divmod(const PyValue& a, const PyValue& b, bool want_remainder) {
    const char* text = want_remainder ? "%" : "//";
    if (auto p = int_pair(a, b)) {
        const auto [x, y] = *p;
        if (y == 0) return fail(ErrorKind::ZeroDivision);
        if (x == INT64_MIN && y == -1) return want_remainder ? PyValue::from_int(0) : int_from_bigint(-mpz_class(static_cast<long>(x)));
        std::int64_t q = x / y, r = x % y;
        if (r != 0 && ((r < 0) != (y < 0))) {
            q -= 1;
            r += y;
        }
        return PyValue::from_int(want_remainder ? r : q);
    }
    if (a.is(Tag::BigInt) || b.is(Tag::BigInt)) {
        auto x = to_bigint(a);
        auto y = to_bigint(b);
        if (x && y) {
            if (*y == 0) return fail(ErrorKind::ZeroDivision);
            mpz_class q, r;
            mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x->get_mpz_t(), y->get_mpz_t());
            return int_from_bigint(want_remainder ? r : q);
        }
    }
    if (a.is(Tag::Fraction) || b.is(Tag::Fraction)) {
        auto x = to_fraction(a);
        auto y = to_fraction(b);
        if (x && y) {
            if (sgn(*y) == 0) return fail(ErrorKind::ZeroDivision);
            Rational quotient = *x / *y;
            mpz_class floor_q;
            mpz_fdiv_q(floor_q.get_mpz_t(), quotient.get_num_mpz_t(), quotient.get_den_mpz_t());
            if (!want_remainder) return int_from_bigint(floor_q);
            return new_fraction(Rational(*x - *y * Rational(floor_q)));
        }
    }
    if (fraction_with_float(a, b)) {
        if (auto xy = float_pair(a, b)) return floor_divmod(PyValue::from_float(xy->first), PyValue::from_float(xy->second), want_remainder);
    }
    if (is_float_rule_operand(a) && is_float_rule_operand(b)) {
        auto xy = float_pair(a, b);
        if (!xy) return std::unexpected(xy.error());
        auto qr = float_divmod(xy->first, xy->second);
        if (!qr) return std::unexpected(qr.error());
        return PyValue::from_float(want_remainder ? qr->second : qr->first);
    }
    return refuse(text);
}

}  // namespace

PyResult op_floordiv(const PyValue& a, const PyValue& b) { return floor_divmod(a, b, false); }
PyResult op_mod(const PyValue& a, const PyValue& b) { return floor_divmod(a, b, true); }

PyResult op_neg(const PyValue& x) {
    switch (x.tag()) {
    case Tag::Bool: return PyValue::from_int(x.as_bool() ? -1 : 0);
    case Tag::Int:
        if (x.as_int() == INT64_MIN) return int_from_bigint(-mpz_class(static_cast<long>(x.as_int())));
        return PyValue::from_int(-x.as_int());
    case Tag::BigInt: return int_from_bigint(-x.as_bigint());
    case Tag::Float: return PyValue::from_float(-x.as_float());
    case Tag::Complex: return PyValue::from_complex(-x.as_complex().re, -x.as_complex().im);
    case Tag::Fraction: return new_fraction(Rational(-x.as_fraction()));
    case Tag::Expr: return value_from_expr(expr_neg(x.as_expr()));
    case Tag::Poly: return value_from_poly(poly_neg(x.as_poly()));
    case Tag::Mpf: {
        Mpfr r(mpfr_get_prec(x.as_mpf()));
        mpfr_neg(r.get(), x.as_mpf(), MPFR_RNDN);
        return mpf_to_value(std::move(r));
    }
    default: return refuse("unary -");
    }
}

PyResult op_iadd(const PyValue& target, const PyValue& v) {
    if (target.is(Tag::List) && (v.is(Tag::List) || v.is(Tag::Tuple))) {
        auto items = iter_items(v);  // taken first, so a list extended by itself doubles
        SeqObject& list = target.as_seq();
        WriteBorrow write(list.borrow);
        list.items.insert(list.items.end(), items->begin(), items->end());
        return target;
    }
    return op_add(target, v);
}

std::expected<std::vector<PyValue>, PyError> dedupe_values(std::span<const PyValue> items) {
    std::vector<PyValue> kept;
    EqualValues seen;
    for (const PyValue& item : items) {
        auto found = seen.contains(item);
        if (!found) return std::unexpected(std::move(found.error()));
        if (*found) continue;
        seen.add(item);
        kept.push_back(item);
    }
    return kept;
}

}  // namespace vel

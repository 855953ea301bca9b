// The mpf payload and its conversions, on MPFR.
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include "num/text.hpp"

#include <climits>
#include <cmath>

namespace vel {

namespace {

mpfr_prec_t clamp_precision(std::uint64_t bits) {
    if (bits < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    return static_cast<mpfr_prec_t>(std::min(bits, max_mpf_precision));
}

// ---- the constants cache cell ----
// The state lives in trivially destructible thread-locals, so that it can still be read
// while the thread's exit handlers run: a use after the store was freed is then caught
// instead of silently building a new store that nobody frees.
enum class CellState : std::uint8_t { Unused, Live, Gone };
thread_local CellState consts_state = CellState::Unused;
thread_local bool consts_borrowed = false;

struct ConstsStore {
    ~ConstsStore() {
        // Only this thread's part: MPFR's shared caches (if it was built with them)
        // belong to every thread.
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
        consts_state = CellState::Gone;
    }
};

}  // namespace

MpConstsBorrow::MpConstsBorrow() {
    if (consts_state != CellState::Live) [[unlikely]] {
        if (consts_state == CellState::Gone) throw AbnormalStop("mpmath constants used after the thread ended");
        // Constructed on the thread's first borrow, which registers its destructor for
        // the thread's exit.
        static thread_local ConstsStore store;
        (void)store;
        consts_state = CellState::Live;
    }
    if (consts_borrowed) [[unlikely]]
        throw AbnormalStop("mpmath constants borrowed twice");
    consts_borrowed = true;
    mpf_thread_setup();
}

MpConstsBorrow::~MpConstsBorrow() { consts_borrowed = false; }

Mpfr::Mpfr(mpfr_prec_t prec) {
    mpf_thread_setup();
    mpfr_init2(v_, clamp_precision(prec < 0 ? 0 : static_cast<std::uint64_t>(prec)));
}

Mpfr::Mpfr(Mpfr&& o) noexcept {
    *v_ = *o.v_;  // take over the limbs
    o.live_ = false;
}

Mpfr& Mpfr::operator=(Mpfr&& o) noexcept {
    if (this != &o) {
        if (live_) mpfr_clear(v_);
        *v_ = *o.v_;
        live_ = o.live_;
        o.live_ = false;
    }
    return *this;
}

Mpfr::~Mpfr() {
    if (live_) mpfr_clear(v_);
}

Mpfr copy_mpf(mpfr_srcptr x) {
    Mpfr r(mpfr_get_prec(x));
    mpfr_set(r.get(), x, MPFR_RNDN);  // exact: same precision
    return r;
}

void mpf_thread_setup() {
    // The exponent of 0.m x 2^e is a signed 32-bit number; MPFR's range is per thread.
    thread_local bool done = [] {
        mpfr_set_emin(INT32_MIN);
        mpfr_set_emax(INT32_MAX);
        return true;
    }();
    (void)done;
}

std::expected<std::uint64_t, PyError> set_working_precision(const PyValue& v) {
    auto x = to_float(v);
    if (!x) return std::unexpected(x.error());
    std::uint64_t count;
    if (std::isnan(*x) || *x < 0) {
        count = 0;
    } else if (*x >= static_cast<double>(max_working_precision) + 1.0) {
        // Refused rather than clamped: a computation that asks for more would silently
        // get less than it asked for.
        return std::unexpected(PyError{ErrorKind::Value, "precision beyond " + std::to_string(max_working_precision) + " bits"});
    } else {
        count = static_cast<std::uint64_t>(*x);
    }
    std::uint64_t previous = script_thread_state.working_precision;
    script_thread_state.working_precision = std::max<std::uint64_t>(count, 1);
    return previous;
}

Mpfr parse_mpf(std::string_view text, mpfr_prec_t p) {
    MpConstsBorrow consts;
    Mpfr r(p);
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (equals_ascii_lower(s, "inf")) {
        mpfr_set_inf(r.get(), negative ? -1 : 1);
    } else if (is_decimal_literal(s)) {
        // MPFR's reader is correctly rounded: its intermediate steps are exact and the
        // result is rounded once, to nearest even (the sign is applied exactly after).
        std::string digits(s);
        mpfr_set_str(r.get(), digits.c_str(), 10, MPFR_RNDN);
        if (negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
    } else {
        mpfr_set_nan(r.get());  // "nan" and every text that is not read
    }
    return r;
}

PyResult make_mpf(const PyValue& v) {
    const std::uint64_t wp = script_thread_state.working_precision;
    if (wp <= 53) {
        auto f = to_float(v);
        if (!f) return std::unexpected(f.error());
        return PyValue::from_float(*f);
    }
    if (v.is(Tag::Str)) {
        Mpfr r = parse_mpf(trim_white_space(v.as_str()), clamp_precision(wp));
        if (mpfr_nan_p(r.get())) return fail(ErrorKind::Value, "cannot create mpf from " + repr_value(v));
        return mpf_to_value(std::move(r));
    }
    auto m = value_to_mpf(v);
    if (!m) return fail(ErrorKind::Type, "cannot create mpf from this value");
    return mpf_to_value(std::move(*m));
}

std::optional<Mpfr> value_to_mpf(const PyValue& v) {
    const mpfr_prec_t f = clamp_precision(std::max<std::uint64_t>(script_thread_state.working_precision, 64));
    switch (v.tag()) {
    case Tag::Bool: {
        Mpfr r(f);
        mpfr_set_ui(r.get(), v.as_bool() ? 1 : 0, MPFR_RNDN);
        return r;
    }
    case Tag::Int: {
        Mpfr r(f);
        mpfr_set_si(r.get(), v.as_int(), MPFR_RNDN);  // exact at 64 bits and more
        return r;
    }
    case Tag::BigInt: {
        // The same value as reading its decimal text: rounded once, to nearest even.
        Mpfr r(f);
        mpfr_set_z(r.get(), v.as_bigint().get_mpz_t(), MPFR_RNDN);
        return r;
    }
    case Tag::Float: {
        Mpfr r(f);
        mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN);  // exact: f is at least 64
        return r;
    }
    case Tag::Fraction: {
        // Numerator and denominator are each rounded to f bits, then divided.
        Mpfr n(f), d(f);
        mpfr_set_z(n.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
        mpfr_set_z(d.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
        mpfr_div(n.get(), n.get(), d.get(), MPFR_RNDN);
        return n;
    }
    case Tag::Mpf: return copy_mpf(v.as_mpf());
    default: return std::nullopt;
    }
}

Mpfr round_to_precision(const Mpfr& x, std::uint64_t bits) {
    const bool unchanged = !mpfr_regular_p(x.get()) || bits == 0 || static_cast<std::uint64_t>(x.precision()) <= bits;
    Mpfr r(unchanged ? x.precision() : clamp_precision(bits));
    mpfr_set(r.get(), x.get(), MPFR_RNDN);  // exact when unchanged; one rounding otherwise
    return r;
}

Mpfr round_to_precision(Mpfr&& x, std::uint64_t bits) {
    if (mpfr_regular_p(x.get()) && bits != 0 && static_cast<std::uint64_t>(x.precision()) > bits)
        mpfr_prec_round(x.get(), clamp_precision(bits), MPFR_RNDN);  // a carry past emax gives an infinity
    return std::move(x);
}

PyValue mpf_to_value(Mpfr x) {
    const std::uint64_t wp = script_thread_state.working_precision;
    if (wp < 54) return PyValue::from_float(mpf_to_float(x.get()));
    Mpfr rounded = round_to_precision(std::move(x), wp);
    auto* object = new MpfObject(rounded.precision());
    mpfr_swap(object->value, rounded.get());
    return new_mpf(object);
}

double mpf_to_float(mpfr_srcptr x) {
    if (mpfr_nan_p(x)) return std::nan("");
    if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
    if (mpfr_zero_p(x)) return 0.0;  // a zero mantissa gives +0.0 whatever its sign
    // Read straight from the mantissa words (most significant last, top bit set, unused
    // low bits zero): round the top word to 53 bits, half to even with the lower words as
    // sticky bits, then let scalbn scale into the double range, so a subnormal result is
    // rounded a second time: the value computations expect, and no allocation.
    static_assert(GMP_NUMB_BITS == 64);
    const auto* words = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
    const std::size_t n = static_cast<std::size_t>((mpfr_get_prec(x) + 63) / 64);
    const std::uint64_t top = words[n - 1];
    std::uint64_t candidate = top >> 11;
    const std::uint64_t low = top & 0x7ff;
    bool lower_nonzero = false;
    for (std::size_t i = 0; i + 1 < n && !lower_nonzero; ++i) lower_nonzero = words[i] != 0;
    if (low > 1024 || (low == 1024 && (lower_nonzero || (candidate & 1) != 0))) ++candidate;  // may reach 2^53: exact
    const long e = std::clamp<long>(mpfr_get_exp(x), -100000, 100000);  // beyond, scalbn saturates anyway
    const double r = std::scalbn(static_cast<double>(candidate), static_cast<int>(e - 53));
    return mpfr_signbit(x) ? -r : r;
}

}  // namespace vel

namespace vel {

namespace {

// Whether a finite mpf holds a whole number (zero included). MPFR answers from the
// mantissa bits below the binary point, as the integer test of the power needs.
bool mpf_is_integer(mpfr_srcptr x) { return mpfr_zero_p(x) || (mpfr_number_p(x) && mpfr_integer_p(x)); }

// An operand of mpf_arith: an mpf payload is used in place, anything else converted.
struct Operand {
    std::optional<Mpfr> converted;
    mpfr_srcptr value = nullptr;
};

bool take_operand(const PyValue& v, Operand& out) {
    if (v.is(Tag::Mpf)) {
        out.value = v.as_mpf();
        return true;
    }
    out.converted = value_to_mpf(v);
    if (!out.converted) return false;
    out.value = out.converted->get();
    return true;
}

}  // namespace

std::optional<PyResult> mpf_arith(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!(a.is(Tag::Mpf) || b.is(Tag::Mpf)) || a.is(Tag::Complex) || b.is(Tag::Complex)) return std::nullopt;
    Operand x, y;
    if (!take_operand(a, x) || !take_operand(b, y))
        return fail(ErrorKind::Type, "unsupported operand type(s) for " + std::string(op));

    const std::uint64_t wp = script_thread_state.working_precision;
    const auto p = clamp_precision(wp < 54 ? 117 : precision_plus(wp, 64));
    Mpfr r(p);
    if (op == "+") {
        mpfr_add(r.get(), x.value, y.value, MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(r.get(), x.value, y.value, MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(r.get(), x.value, y.value, MPFR_RNDN);
    } else if (op == "/") {
        if (mpfr_zero_p(y.value)) return fail(ErrorKind::ZeroDivision);
        mpfr_div(r.get(), x.value, y.value, MPFR_RNDN);
    } else {
        mpfr_srcptr base = x.value;
        mpfr_srcptr exponent = y.value;
        const bool integral = mpf_is_integer(exponent);
        const double k = integral ? mpf_to_float(exponent) : NAN;
        if (integral && std::fabs(k) < 1e9) {
            const auto n = static_cast<long>(k);
            if (mpfr_zero_p(base) && n < 0) return fail(ErrorKind::ZeroDivision);
            if (n >= 0) {
                mpfr_pow_si(r.get(), base, n, MPFR_RNDN);
            } else {
                Mpfr positive(p);
                mpfr_pow_si(positive.get(), base, -n, MPFR_RNDN);
                mpfr_ui_div(r.get(), 1, positive.get(), MPFR_RNDN);
            }
        } else if (mpfr_signbit(base) && !mpfr_nan_p(base) && !mpfr_zero_p(base)) {
            return fail(ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf");
        } else if (mpfr_zero_p(base)) {
            // 0 ** b, of either sign (minus zero is not negative: CPython's (-0.0) ** 0.5 is
            // 0.0): -inf and finite negative b divide by zero; NaN, +inf and positive b give 0.
            if (mpfr_signbit(exponent) && !mpfr_nan_p(exponent)) return fail(ErrorKind::ZeroDivision);
            mpfr_set_ui(r.get(), 0, MPFR_RNDN);
        } else {
            MpConstsBorrow consts;
            mpfr_pow(r.get(), base, exponent, MPFR_RNDN);
        }
    }
    return mpf_to_value(std::move(r));
}

}  // namespace vel

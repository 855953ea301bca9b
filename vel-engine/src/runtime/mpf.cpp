// The mpf payload and its conversions, on MPFR.
#include "runtime/runtime.hpp"

#include <climits>
#include <cmath>

namespace vel {

namespace {

// Precision requests beyond this are clamped: the working precision is a plain number a
// computation may set, and it must never size an allocation unchecked. 2^24 bits are
// about five million decimal digits, far beyond any computation here.
constexpr std::uint64_t max_mpf_precision = std::uint64_t{1} << 24;

mpfr_prec_t clamp_precision(std::uint64_t bits) {
    if (bits < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    return static_cast<mpfr_prec_t>(std::min(bits, max_mpf_precision));
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// digits [. digits] [(e|E) [+|-] digits], at least one mantissa digit.
bool is_decimal(std::string_view s) {
    std::size_t i = 0, digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

Mpfr::Mpfr(mpfr_prec_t prec) {
    mpf_thread_setup();
    mpfr_init2(v_, clamp_precision(static_cast<std::uint64_t>(prec)));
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
    if (std::isnan(*x) || *x < 0) count = 0;
    else if (*x >= 18446744073709551616.0) count = UINT64_MAX;
    else count = static_cast<std::uint64_t>(*x);
    std::uint64_t previous = script_thread_state.working_precision;
    script_thread_state.working_precision = std::max<std::uint64_t>(count, 1);
    return previous;
}

Mpfr parse_mpf(std::string_view text, mpfr_prec_t p) {
    Mpfr r(p);
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (equals_ignoring_case(s, "inf")) {
        mpfr_set_inf(r.get(), negative ? -1 : 1);
    } else if (is_decimal(s)) {
        std::string digits(s);
        mpfr_set_str(r.get(), digits.c_str(), 10, MPFR_RNDN);
        if (negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
    } else {
        mpfr_set_nan(r.get());  // "nan" and every text that is not read
    }
    return r;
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
        // The same rounding as reading its decimal text: once, to nearest even.
        Mpfr r(f);
        mpfr_set_z(r.get(), v.as_bigint().get_mpz_t(), MPFR_RNDN);
        return r;
    }
    case Tag::Float: {
        Mpfr r(f);
        mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN);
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
    case Tag::Mpf: {
        Mpfr r(mpfr_get_prec(v.as_mpf()));
        mpfr_set(r.get(), v.as_mpf(), MPFR_RNDN);
        return r;
    }
    default: return std::nullopt;
    }
}

Mpfr round_to_precision(const Mpfr& x, std::uint64_t bits) {
    const bool unchanged = !mpfr_regular_p(x.get()) || bits == 0 || static_cast<std::uint64_t>(x.precision()) <= bits;
    Mpfr r(unchanged ? x.precision() : clamp_precision(bits));
    mpfr_set(r.get(), x.get(), MPFR_RNDN);  // exact when unchanged; one rounding otherwise
    return r;
}

PyValue mpf_to_value(Mpfr x) {
    const std::uint64_t wp = script_thread_state.working_precision;
    if (wp < 54) return PyValue::from_float(mpf_to_float(x.get()));
    Mpfr rounded = round_to_precision(x, wp);
    auto* object = new MpfObject(rounded.precision());
    mpfr_swap(object->value, rounded.get());
    return new_mpf(object);
}

double mpf_to_float(mpfr_srcptr x) {
    if (mpfr_nan_p(x)) return std::nan("");
    if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
    if (mpfr_zero_p(x)) return 0.0;  // a zero mantissa gives +0.0 whatever its sign
    // Round to 53 bits first, then let scalbn scale into the double range: a subnormal
    // result is rounded a second time, and the value is the one computations expect.
    mpf_thread_setup();
    mpfr_t t;
    mpfr_init2(t, 53);
    mpfr_set(t, x, MPFR_RNDN);
    if (mpfr_inf_p(t)) {  // rounding carried past the largest exponent
        mpfr_clear(t);
        return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
    }
    mpz_class m;
    mpfr_exp_t e = mpfr_get_z_2exp(m.get_mpz_t(), t);
    mpfr_clear(t);
    double candidate = std::fabs(mpz_get_d(m.get_mpz_t()));  // at most 53 bits: exact
    double r = std::scalbn(candidate, static_cast<int>(std::clamp<mpfr_exp_t>(e, INT_MIN / 2, INT_MAX / 2)));
    return mpfr_signbit(x) ? -r : r;
}

}  // namespace vel

namespace vel {

namespace {

// Whether a finite mpf holds a whole number (zero included).
bool mpf_is_integer(mpfr_srcptr x) { return mpfr_zero_p(x) || (mpfr_number_p(x) && mpfr_integer_p(x)); }

}  // namespace

std::optional<PyResult> mpf_arith(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!(a.is(Tag::Mpf) || b.is(Tag::Mpf)) || a.is(Tag::Complex) || b.is(Tag::Complex)) return std::nullopt;
    auto x = value_to_mpf(a);
    auto y = value_to_mpf(b);
    if (!x || !y) return fail(ErrorKind::Type, "unsupported operand type(s) for " + std::string(op));

    const std::uint64_t wp = script_thread_state.working_precision;
    const auto p = static_cast<mpfr_prec_t>(wp < 54 ? 117 : std::min<std::uint64_t>(wp + 64, std::uint64_t{1} << 24));
    Mpfr r(p);
    if (op == "+") {
        mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op == "/") {
        if (mpfr_zero_p(y->get())) return fail(ErrorKind::ZeroDivision);
        mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else {
        mpfr_srcptr base = x->get();
        mpfr_srcptr exponent = y->get();
        const double k = mpf_is_integer(exponent) ? mpf_to_float(exponent) : NAN;
        if (mpf_is_integer(exponent) && std::fabs(k) < 1e9) {
            const auto n = static_cast<long>(k);
            if (mpfr_zero_p(base) && n < 0) return fail(ErrorKind::ZeroDivision);
            if (n >= 0) {
                mpfr_pow_si(r.get(), base, n, MPFR_RNDN);
            } else {
                Mpfr positive(p);
                mpfr_pow_si(positive.get(), base, -n, MPFR_RNDN);
                mpfr_ui_div(r.get(), 1, positive.get(), MPFR_RNDN);
            }
        } else if (mpfr_signbit(base) && !mpfr_nan_p(base)) {
            return fail(ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf");
        } else if (mpfr_zero_p(base)) {
            if (mpfr_inf_p(exponent) ? mpfr_signbit(exponent) : (mpfr_number_p(exponent) && mpfr_signbit(exponent)))
                return fail(ErrorKind::ZeroDivision);
            mpfr_set_ui(r.get(), 0, MPFR_RNDN);
        } else {
            mpfr_pow(r.get(), base, exponent, MPFR_RNDN);
        }
    }
    return mpf_to_value(std::move(r));
}

}  // namespace vel

// exp, sin and cos of a multi-precision float.
//
// Up to 1024 bits and for moderate arguments they are computed here, in fixed point on
// integers: exp by ln 2 reduction, division by 1024, a Taylor series and ten squarings;
// sin and cos by reduction with the nearest multiple of pi/2 and one Taylor series (with
// a second, wider reduction when the remainder cancels). Below about 200 bits the integers
// are the 256-bit stack type, above it GMP's; both round every step alike, so they give
// identical integers. Anything else, and every case where a fast path declines, is MPFR's.
#include "lib/fixed256.hpp"
#include "lib/mpf_lib.hpp"

#include <cmath>

namespace vel {

namespace {

constexpr std::uint64_t fast_path_max_precision = 1024;
constexpr std::uint64_t series_max_terms = 399;
constexpr std::uint64_t exp_squarings = 10;  // the argument is divided by 2^10 first

// The nearest integer to v, halves away from zero, saturating; NaN gives 0.
std::int64_t round_saturating(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 9223372036854775808.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

std::uint64_t bit_length(const mpz_class& v) { return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2); }

// v / 2^k rounded toward negative infinity, in place.
void floor_shift(mpz_class& v, std::uint64_t k) { mpz_fdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), k); }

// ---- the series, once for each integer type ----

struct BigOps {
    using Num = mpz_class;
    static std::optional<Num> from(const mpz_class& v) { return v; }
    static std::optional<Num> one(std::uint64_t W) {
        Num r;
        mpz_setbit(r.get_mpz_t(), W);
        return r;
    }
    static bool mul_shift(Num& dst, const Num& a, const Num& b, std::uint64_t W) {
        mpz_mul(dst.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        floor_shift(dst, W);
        return true;
    }
    static void div_small(Num& a, std::uint64_t d) { mpz_tdiv_q_ui(a.get_mpz_t(), a.get_mpz_t(), d); }
    static bool is_zero(const Num& a) { return sgn(a) == 0; }
    static bool is_negative(const Num& a) { return sgn(a) < 0; }
    static void set_negative(Num& a, bool negative) {
        if ((sgn(a) < 0) != negative) mpz_neg(a.get_mpz_t(), a.get_mpz_t());
    }
    static void add_to(Num& s, const Num& t) { mpz_add(s.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t()); }
};

struct SmallOps {
    using Num = Fixed256;
    static std::optional<Num> from(const mpz_class& v) { return fixed256_from_bigint(v); }
    static std::optional<Num> one(std::uint64_t W) {
        if (W >= 256) return std::nullopt;
        return fixed256_power_of_two(static_cast<unsigned>(W));
    }
    static bool mul_shift(Num& dst, const Num& a, const Num& b, std::uint64_t W) {
        return fixed256_mul_into(dst, a, b, static_cast<unsigned>(W));
    }
    static void div_small(Num& a, std::uint64_t d) { fixed256_div_small(a, d); }
    static bool is_zero(const Num& a) { return a.is_zero(); }
    static bool is_negative(const Num& a) { return a.negative; }
    static void set_negative(Num& a, bool negative) { a.negative = negative && !a.is_zero(); }
    static void add_to(Num& s, const Num& t) { s = fixed256_add(s, t); }
};

// The series leave their result in `sum` (the type's own integer); false when they give up.
template <class Ops>
bool run_exp_series(typename Ops::Num& sum, const mpz_class& r_in, std::uint64_t W) {
    auto one = Ops::one(W);
    auto r = Ops::from(r_in);
    if (!one || !r) return false;
    typename Ops::Num term = *one;
    sum = *one;
    bool ended = false;
    for (std::uint64_t i = 1; i <= series_max_terms; ++i) {
        if (!Ops::mul_shift(term, term, *r, W)) return false;
        Ops::div_small(term, i);
        if (Ops::is_zero(term)) {
            ended = true;
            break;
        }
        Ops::add_to(sum, term);
    }
    if (!ended) return false;
    for (std::uint64_t k = 0; k < exp_squarings; ++k)
        if (!Ops::mul_shift(sum, sum, sum, W)) return false;
    return true;
}

template <class Ops>
bool run_sin_cos_series(typename Ops::Num& sum, const mpz_class& r_in, std::uint64_t W, bool cosine) {
    auto r = Ops::from(r_in);
    auto one = Ops::one(W);
    if (!r || !one) return false;
    typename Ops::Num r2;
    if (!Ops::mul_shift(r2, *r, *r, W)) return false;
    typename Ops::Num term = cosine ? *one : *r;
    sum = term;
    bool ended = false;
    for (std::uint64_t j = 1; j <= series_max_terms; ++j) {
        const bool previous_negative = Ops::is_negative(term);
        if (!Ops::mul_shift(term, term, r2, W)) return false;
        Ops::div_small(term, cosine ? (2 * j - 1) * (2 * j) : (2 * j + 1) * (2 * j));
        if (Ops::is_zero(term)) {
            ended = true;
            break;
        }
        // Signs alternate by rule, not by the product: the magnitude alone carries the term.
        Ops::set_negative(term, !previous_negative);
        Ops::add_to(sum, term);
    }
    return ended;
}

bool fits_fixed256(const mpz_class& v) { return mpz_size(v.get_mpz_t()) <= 4; }

// A read-only GMP view of a 256-bit value's words, without a copy.
struct Fixed256View {
    explicit Fixed256View(const Fixed256& f) {
        mp_size_t n = 4;
        while (n > 0 && f.magnitude[n - 1] == 0) --n;
        mpz_roinit_n(z, f.magnitude.data(), f.negative ? -n : n);
    }
    mpz_srcptr get() const { return z; }
    mpz_t z;
};

// Integers the fast paths reuse from call to call on a thread, so that the reduction
// allocates nothing once they have grown to the precision in use.
struct Scratch {
    mpz_class x, k, r;
};

// Trivially destructible, so still readable while the thread's exit handlers run.
thread_local bool scratch_gone = false;

struct ScratchCell {
    Scratch s;
    ~ScratchCell() { scratch_gone = true; }
};

Scratch& scratch() {
    if (scratch_gone) [[unlikely]]
        throw AbnormalStop("fixed-point work after the thread ended");
    static thread_local ScratchCell cell;
    return cell.s;
}

bool mpf_to_fixed_into(mpz_class& out, mpfr_srcptr x, std::uint64_t W) {
    if (mpfr_nan_p(x) || mpfr_inf_p(x) || W > max_mpf_precision) return false;
    if (mpfr_zero_p(x)) {
        out = 0;
        return true;
    }
    // The mantissa words as an integer M (value = M * 2^(e - 64m)), read in place.
    static_assert(GMP_NUMB_BITS == 64);
    const auto m = static_cast<mp_size_t>((mpfr_get_prec(x) + 63) / 64);
    mpz_t M;
    mpz_roinit_n(M, static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x)), m);
    const std::int64_t e = mpfr_get_exp(x);
    const std::int64_t h = e + static_cast<std::int64_t>(W) - 64 * static_cast<std::int64_t>(m);
    if (h >= 0) {
        // Bounded like any exact integer the runtime makes: callers pass values of a few
        // dozen integer bits, and a huge exponent must not size an allocation.
        if (static_cast<std::uint64_t>(h) + 64 * static_cast<std::uint64_t>(m) > max_exact_bits) return false;
        mpz_mul_2exp(out.get_mpz_t(), M, static_cast<mp_bitcnt_t>(h));
    } else {
        mpz_tdiv_q_2exp(out.get_mpz_t(), M, static_cast<mp_bitcnt_t>(-h));
    }
    if (mpfr_signbit(x)) mpz_neg(out.get_mpz_t(), out.get_mpz_t());  // a zero magnitude stays unsigned
    return true;
}

std::optional<Mpfr> fixed_to_mpf_of(mpz_srcptr S, std::uint64_t W, std::int64_t n, std::uint64_t P) {
    Mpfr r(static_cast<mpfr_prec_t>(P));
    if (mpz_sgn(S) == 0) {
        mpfr_set_zero(r.get(), 1);
        return r;
    }
    using i128 = __int128;
    const i128 shift = static_cast<i128>(n) - static_cast<i128>(W);
    const i128 b = shift + 64 * static_cast<i128>(mpz_size(S));
    if (b > (i128{1} << 28) || b < -(i128{1} << 28)) return std::nullopt;
    // One rounding, to nearest even; the exponent is far inside MPFR's range here.
    mpfr_set_z_2exp(r.get(), S, static_cast<mpfr_exp_t>(shift), MPFR_RNDN);
    return r;
}

// x - q*pi/2 with W fraction bits into out (which is not scratch().x or .k).
bool reduce_half_pi_into(mpz_class& out, mpfr_srcptr x, std::int64_t q, bool wide, std::uint64_t W,
                         const MpConstsBorrow& consts) {
    Scratch& s = scratch();
    if (!mpf_to_fixed_into(s.x, x, W)) return false;
    const mpz_class* K = fixed_constant_ref(wide ? FixedConst::HalfPiWide : FixedConst::HalfPi, W, consts);
    if (!K) return false;
    mpz_mul_si(s.k.get_mpz_t(), K->get_mpz_t(), q);
    floor_shift(s.k, wide ? 96 : 32);
    mpz_sub(out.get_mpz_t(), s.x.get_mpz_t(), s.k.get_mpz_t());
    return true;
}

}  // namespace

std::optional<mpz_class> exp_series(const mpz_class& r, std::uint64_t W, FixedPath path) {
    if (path == FixedPath::Fixed256) {
        Fixed256 sum;
        if (!run_exp_series<SmallOps>(sum, r, W)) return std::nullopt;
        return fixed256_to_bigint(sum);
    }
    mpz_class sum;
    if (!run_exp_series<BigOps>(sum, r, W)) return std::nullopt;
    return sum;
}

std::optional<mpz_class> sin_cos_series(const mpz_class& r, std::uint64_t W, bool cosine, FixedPath path) {
    if (path == FixedPath::Fixed256) {
        Fixed256 sum;
        if (!run_sin_cos_series<SmallOps>(sum, r, W, cosine)) return std::nullopt;
        return fixed256_to_bigint(sum);
    }
    mpz_class sum;
    if (!run_sin_cos_series<BigOps>(sum, r, W, cosine)) return std::nullopt;
    return sum;
}

std::optional<mpz_class> mpf_to_fixed(mpfr_srcptr x, std::uint64_t W) {
    mpz_class r;
    if (!mpf_to_fixed_into(r, x, W)) return std::nullopt;
    return r;
}

std::optional<Mpfr> fixed_to_mpf(const mpz_class& S, std::uint64_t W, std::int64_t n, std::uint64_t P) {
    return fixed_to_mpf_of(S.get_mpz_t(), W, n, P);
}

mpz_class bigint_mul_i64(const mpz_class& B, std::int64_t k) {
    mpz_class r;
    mpz_mul_si(r.get_mpz_t(), B.get_mpz_t(), k);
    return r;
}

std::optional<mpz_class> reduce_half_pi(mpfr_srcptr x, std::int64_t q, bool wide, std::uint64_t W,
                                        const MpConstsBorrow& consts) {
    mpz_class r;
    if (!reduce_half_pi_into(r, x, q, wide, W, consts)) return std::nullopt;
    return r;
}

std::optional<Mpfr> mp_exp_fast(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts) {
    const double y = mpf_to_float(x);
    if (!(P <= fast_path_max_precision && std::fabs(y) < 1e6) || mpfr_zero_p(x)) return std::nullopt;
    const std::uint64_t W = P + 48;
    Scratch& s = scratch();
    if (!mpf_to_fixed_into(s.x, x, W)) return std::nullopt;
    const std::int64_t n = round_saturating(y / 0.6931471805599453);
    const mpz_class* L = fixed_constant_ref(FixedConst::Ln2, W, consts);  // W + 32 fraction bits
    if (!L) return std::nullopt;
    mpz_mul_si(s.k.get_mpz_t(), L->get_mpz_t(), n);
    floor_shift(s.k, 32);
    mpz_sub(s.r.get_mpz_t(), s.x.get_mpz_t(), s.k.get_mpz_t());
    floor_shift(s.r, exp_squarings);  // r / 1024
    if (P < 203 && fits_fixed256(s.r)) {
        Fixed256 sum;
        if (!run_exp_series<SmallOps>(sum, s.r, W)) return std::nullopt;
        return fixed_to_mpf_of(Fixed256View(sum).get(), W, n, P);
    }
    mpz_class sum;
    if (!run_exp_series<BigOps>(sum, s.r, W)) return std::nullopt;
    return fixed_to_mpf_of(sum.get_mpz_t(), W, n, P);
}

std::optional<Mpfr> mp_sin_cos(mpfr_srcptr x, std::uint64_t P, int which, const MpConstsBorrow& consts) {
    const double y = mpf_to_float(x);
    if (!(P <= fast_path_max_precision && std::fabs(y) < 1e15) || mpfr_zero_p(x)) return std::nullopt;
    const std::int64_t q = round_saturating(y / 1.5707963267948966);
    // Far from zero the product q * pi/2 needs more correct bits than W + 32.
    const bool wide = q >= 1048576 || q <= -1048576;
    std::uint64_t W = P + 64;
    mpz_class& R = scratch().r;
    if (!reduce_half_pi_into(R, x, q, wide, W, consts)) return std::nullopt;
    std::uint64_t b = bit_length(R);
    if (b + 24 < W) {
        // x lies within 2^-24 of a multiple of pi/2: the remainder lost its leading bits
        // to cancellation. Reduce again with enough bits for P + 72 significant ones.
        const std::uint64_t U = P + 72 - b;
        if (U > 2048) return std::nullopt;
        const std::uint64_t Z = (P + U + 127) & ~std::uint64_t{63};
        if (!reduce_half_pi_into(R, x, q, wide, Z, consts) || sgn(R) == 0) return std::nullopt;
        b = bit_length(R);
        if (b + 24 < P + 64) return std::nullopt;
        W = Z;
    }
    const unsigned k = static_cast<unsigned>((static_cast<std::uint64_t>(q) & 3) + static_cast<unsigned>(which)) & 3;
    const bool cosine = (k & 1) != 0;
    if (W < 251 && fits_fixed256(R)) {
        Fixed256 sum;
        if (!run_sin_cos_series<SmallOps>(sum, R, W, cosine)) return std::nullopt;
        if (k >= 2) sum.negative = !sum.negative && !sum.is_zero();
        return fixed_to_mpf_of(Fixed256View(sum).get(), W, 0, P);
    }
    mpz_class sum;
    if (!run_sin_cos_series<BigOps>(sum, R, W, cosine)) return std::nullopt;
    if (k >= 2) mpz_neg(sum.get_mpz_t(), sum.get_mpz_t());
    return fixed_to_mpf_of(sum.get_mpz_t(), W, 0, P);
}

namespace {

// The fixed-point value where the fast path gives one, MPFR's own otherwise (NaN stays
// NaN, exp(-inf) is +0, a result beyond the exponent range an infinity).
Mpfr or_mpfr(std::optional<Mpfr> fast, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), mpfr_srcptr x, std::uint64_t P) {
    if (fast) return std::move(*fast);
    Mpfr r(static_cast<mpfr_prec_t>(P));
    f(r.get(), x, MPFR_RNDN);
    return r;
}

}  // namespace

Mpfr mp_exp(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts) {
    return or_mpfr(mp_exp_fast(x, P, consts), mpfr_exp, x, P);
}

Mpfr mp_sin(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts) {
    return or_mpfr(mp_sin_cos(x, P, 0, consts), mpfr_sin, x, P);
}

Mpfr mp_cos(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts) {
    return or_mpfr(mp_sin_cos(x, P, 1, consts), mpfr_cos, x, P);
}

Mpfr mp_exp(mpfr_srcptr x, std::uint64_t P) { return mp_exp(x, P, MpConstsBorrow()); }
Mpfr mp_sin(mpfr_srcptr x, std::uint64_t P) { return mp_sin(x, P, MpConstsBorrow()); }
Mpfr mp_cos(mpfr_srcptr x, std::uint64_t P) { return mp_cos(x, P, MpConstsBorrow()); }

}  // namespace vel

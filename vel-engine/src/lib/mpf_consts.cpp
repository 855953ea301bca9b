// Multi-precision constants and the helpers that turn an expression's leaves and nodes
// into multi-precision floats: pi, e, the fixed-point constants of the fast paths (with
// their per-thread cache), exact integers, real powers and the fifteen functions an
// expression can hold.
#include "lib/mpf_lib.hpp"

#include <cmath>
#include <vector>

namespace vel {

namespace {

// ---- the fixed-constant cache ----
// Keyed by (fraction bits, selector), searched in insertion order. It is small and
// emptied whenever a 65th key is needed: a computation works at one or two precisions
// at a time, so a full cache means the old keys are stale, and a scan of 64 entries
// costs less than any bookkeeping of which ones are.
constexpr std::size_t fixed_cache_capacity = 64;

struct FixedEntry {
    std::uint64_t precision;
    FixedConst which;
    mpz_class value;
};

enum class CellState : std::uint8_t { Unused, Live, Gone };
// Trivially destructible, so still readable while the thread's exit handlers run.
thread_local CellState fixed_cache_state = CellState::Unused;

struct FixedConstCache {
    BorrowState borrow;
    std::vector<FixedEntry> entries;
    ~FixedConstCache() { fixed_cache_state = CellState::Gone; }
};

FixedConstCache& fixed_cache() {
    if (fixed_cache_state == CellState::Gone) [[unlikely]]
        throw AbnormalStop("fixed-point constants used after the thread ended");
    static thread_local FixedConstCache cache;  // built on first use; freed at thread exit
    fixed_cache_state = CellState::Live;
    return cache;
}

Mpfr nan_at(std::uint64_t p) {
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_set_nan(r.get());
    return r;
}

}  // namespace

Mpfr mp_pi(std::uint64_t p) {
    MpConstsBorrow consts;
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_const_pi(r.get(), MPFR_RNDN);
    return r;
}

Mpfr mp_e(std::uint64_t p) {
    MpConstsBorrow consts;
    // MPFR has no stored e; exp(1) is correctly rounded all the same.
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_set_ui(r.get(), 1, MPFR_RNDN);
    mpfr_exp(r.get(), r.get(), MPFR_RNDN);
    return r;
}

const mpz_class* fixed_constant_ref(FixedConst which, std::uint64_t p, const MpConstsBorrow&) {
    FixedConstCache& cache = fixed_cache();
    {
        ReadBorrow reading(cache.borrow);
        for (const FixedEntry& e : cache.entries)
            if (e.precision == p && e.which == which) return &e.value;
    }
    const std::uint64_t bits = precision_plus(p, which == FixedConst::HalfPiWide ? 96 : 32);
    Mpfr c(static_cast<mpfr_prec_t>(bits));
    if (which == FixedConst::Ln2) mpfr_const_log2(c.get(), MPFR_RNDN);
    else mpfr_const_pi(c.get(), MPFR_RNDN);
    auto value = mpf_to_fixed(c.get(), bits);
    if (!value) return nullptr;
    if (which != FixedConst::Ln2) mpz_fdiv_q_2exp(value->get_mpz_t(), value->get_mpz_t(), 1);  // pi to pi/2

    WriteBorrow writing(cache.borrow);
    if (cache.entries.size() >= fixed_cache_capacity) cache.entries.clear();
    cache.entries.push_back(FixedEntry{p, which, std::move(*value)});
    return &cache.entries.back().value;
}

std::optional<mpz_class> fixed_constant(FixedConst which, std::uint64_t p, const MpConstsBorrow& consts) {
    const mpz_class* value = fixed_constant_ref(which, p, consts);
    if (!value) return std::nullopt;
    return *value;
}

std::size_t fixed_const_cache_size() {
    FixedConstCache& cache = fixed_cache();
    ReadBorrow reading(cache.borrow);
    return cache.entries.size();
}

Mpfr bigint_to_mpf(const mpz_class& n, std::uint64_t p) {
    if (mpz_fits_slong_p(n.get_mpz_t())) {
        // Exact, even below 64 bits: the caller rounds once, to the precision it needs.
        Mpfr r(static_cast<mpfr_prec_t>(std::max<std::uint64_t>(p, 64)));
        mpfr_set_si(r.get(), mpz_get_si(n.get_mpz_t()), MPFR_RNDN);
        return r;
    }
    // The value of its decimal text read at p bits (rounded once), without the text.
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_set_z(r.get(), n.get_mpz_t(), MPFR_RNDN);
    return r;
}

Mpfr mp_pow(mpfr_srcptr base, mpfr_srcptr exponent, std::uint64_t p) {
    MpConstsBorrow consts;
    Mpfr r(static_cast<mpfr_prec_t>(p));
    mpfr_pow(r.get(), base, exponent, MPFR_RNDN);
    return r;
}

MpfOutcome mp_function(ExprFunction kind, mpfr_srcptr x, std::uint64_t p) {
    MpConstsBorrow consts;
    const auto prec = static_cast<mpfr_prec_t>(p);
    Mpfr r(prec);
    switch (kind) {
    case ExprFunction::Sin: return mp_sin(x, p, consts);
    case ExprFunction::Cos: return mp_cos(x, p, consts);
    case ExprFunction::Tan: mpfr_tan(r.get(), x, MPFR_RNDN); return r;
    case ExprFunction::Sec: {
        // A zero cosine gives an infinity here: no multiple of pi/2 is exactly representable.
        Mpfr c = mp_cos(x, p, consts);
        mpfr_ui_div(r.get(), 1, c.get(), MPFR_RNDN);
        return r;
    }
    case ExprFunction::Csc: {
        Mpfr s = mp_sin(x, p, consts);
        if (mpfr_zero_p(s.get())) return std::unexpected(MpfFailure::ZeroDivision);
        mpfr_ui_div(r.get(), 1, s.get(), MPFR_RNDN);
        return r;
    }
    case ExprFunction::Cot: {
        Mpfr s = mp_sin(x, p, consts);
        if (mpfr_zero_p(s.get())) return std::unexpected(MpfFailure::ZeroDivision);
        Mpfr c = mp_cos(x, p, consts);
        mpfr_div(r.get(), c.get(), s.get(), MPFR_RNDN);
        return r;
    }
    case ExprFunction::Asin:
    case ExprFunction::Acos: {
        // Judged on the double: a value a hair above 1 that rounds to 1.0 reaches MPFR,
        // which answers NaN.
        if (std::fabs(mpf_to_float(x)) > 1.0) return std::unexpected(MpfFailure::NotReal);
        if (kind == ExprFunction::Asin) mpfr_asin(r.get(), x, MPFR_RNDN);
        else mpfr_acos(r.get(), x, MPFR_RNDN);
        return r;
    }
    case ExprFunction::Atan: mpfr_atan(r.get(), x, MPFR_RNDN); return r;
    case ExprFunction::Sinh: mpfr_sinh(r.get(), x, MPFR_RNDN); return r;
    case ExprFunction::Cosh: mpfr_cosh(r.get(), x, MPFR_RNDN); return r;
    case ExprFunction::Tanh: mpfr_tanh(r.get(), x, MPFR_RNDN); return r;
    case ExprFunction::Exp: return mp_exp(x, p, consts);
    case ExprFunction::Log:
        if (mpfr_nan_p(x)) return nan_at(p);
        if (mpfr_zero_p(x)) {
            if (mpfr_signbit(x)) return std::unexpected(MpfFailure::NotReal);
            mpfr_set_inf(r.get(), -1);
            return r;
        }
        if (mpfr_signbit(x)) return std::unexpected(MpfFailure::NotReal);  // -inf and negative numbers
        mpfr_log(r.get(), x, MPFR_RNDN);  // +inf gives +inf
        return r;
    case ExprFunction::Abs: mpfr_abs(r.get(), x, MPFR_RNDN); return r;
    }
    return nan_at(p);
}

}  // namespace vel

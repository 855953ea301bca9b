// The multi-precision library beneath the mpmath-like module: constants, exp, sin and cos
// with fixed-point fast paths, and the evaluation of expressions on multi-precision floats.
//
// Everything works at an explicit precision in bits and rounds to nearest with ties to
// even. Functions that need MPFR's constants store either borrow the thread's store
// themselves or take the borrow their caller already holds (the overloads with an
// MpConstsBorrow argument); a borrow is never nested.
#pragma once

#include "runtime/runtime.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

namespace vel {

// ---- constants (mpf_consts.cpp) -----------------------------------------------------------

// pi and e at p bits; NaN when MPFR cannot give them.
Mpfr mp_pi(std::uint64_t p);
Mpfr mp_e(std::uint64_t p);

// The fixed-point constants of the fast paths, keyed by (p, selector) in the thread's
// fixed-constant cache: ln 2 and pi/2 with p + 32 fraction bits, pi/2 with p + 96.
enum class FixedConst : std::uint8_t { Ln2 = 0, HalfPi = 1, HalfPiWide = 2 };
// The constant as an integer S standing for S / 2^(p + extra bits); none when MPFR's
// constant cannot be converted. The cache holds at most 64 entries: a 65th key empties it.
std::optional<mpz_class> fixed_constant(FixedConst which, std::uint64_t p, const MpConstsBorrow& consts);
// The cached integer itself, without a copy: valid until the next fixed-constant request
// on this thread. The fast paths read it at once.
const mpz_class* fixed_constant_ref(FixedConst which, std::uint64_t p, const MpConstsBorrow& consts);
// How many entries the thread's fixed-constant cache holds now (for diagnostics).
std::size_t fixed_const_cache_size();

// The integer at p bits: exact when it fits 64 bits (the precision is raised to 64 for
// that), else rounded once to p bits.
Mpfr bigint_to_mpf(const mpz_class& n, std::uint64_t p);
// base ** exponent at p bits (MPFR's real power).
Mpfr mp_pow(mpfr_srcptr base, mpfr_srcptr exponent, std::uint64_t p);

// Why a multi-precision evaluation has no value; the numbers are the codes its callers
// report (ZeroDivisionError, OverflowError, ValueError, "not real there").
enum class MpfFailure : std::uint8_t { ZeroDivision = 0, Overflow = 1, Value = 2, NotReal = 3 };
using MpfOutcome = std::expected<Mpfr, MpfFailure>;

// The function of an expression's Function node applied at p bits: csc and cot of a zero
// sine are ZeroDivision; asin and acos beyond [-1, 1] and log of a negative number (or -0,
// or -inf) are NotReal; log of +0 is -inf.
MpfOutcome mp_function(ExprFunction kind, mpfr_srcptr x, std::uint64_t p);

// ---- exp, sin, cos (mpf_elementary.cpp) ---------------------------------------------------
// Up to 1024 bits and for moderate arguments these run on fixed-point integers (a 256-bit
// type on the stack below about 200 bits, GMP integers above); the rest goes to MPFR.

Mpfr mp_exp(mpfr_srcptr x, std::uint64_t P);
// The fixed-point exponential alone; none when it declines (mp_exp then asks MPFR).
std::optional<Mpfr> mp_exp_fast(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts);
Mpfr mp_exp(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts);
// sin (which = 0) or cos (which = 1) by the fixed-point path; none when it declines.
std::optional<Mpfr> mp_sin_cos(mpfr_srcptr x, std::uint64_t P, int which, const MpConstsBorrow& consts);
Mpfr mp_sin(mpfr_srcptr x, std::uint64_t P);
Mpfr mp_sin(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts);
Mpfr mp_cos(mpfr_srcptr x, std::uint64_t P);
Mpfr mp_cos(mpfr_srcptr x, std::uint64_t P, const MpConstsBorrow& consts);

// x - q*pi/2 with W fraction bits (pi/2 carried with 96 extra bits when `wide`, else 32).
std::optional<mpz_class> reduce_half_pi(mpfr_srcptr x, std::int64_t q, bool wide, std::uint64_t W,
                                        const MpConstsBorrow& consts);
// x with W fraction bits, the magnitude truncated; none for NaN and infinities.
std::optional<mpz_class> mpf_to_fixed(mpfr_srcptr x, std::uint64_t W);
// S * 2^(n - W) rounded to P bits; none when the exponent is beyond 2^28.
std::optional<Mpfr> fixed_to_mpf(const mpz_class& S, std::uint64_t W, std::int64_t n, std::uint64_t P);
mpz_class bigint_mul_i64(const mpz_class& B, std::int64_t k);

// The series of the fast paths on either integer type. They give the very same integers;
// they are public so that this can be checked. exp_series takes the reduced argument
// already divided by 1024 and gives exp of 1024 times it; sin_cos_series gives sin (or
// cos) of r; all with W fraction bits. None when the series does not end within 399 terms
// or (on the 256-bit type) a value does not fit.
enum class FixedPath : std::uint8_t { Fixed256, BigInt };
std::optional<mpz_class> exp_series(const mpz_class& r, std::uint64_t W, FixedPath path);
std::optional<mpz_class> sin_cos_series(const mpz_class& r, std::uint64_t W, bool cosine, FixedPath path);

// ---- expressions (mpf_eval.cpp) -----------------------------------------------------------

// The value of an expression with its variables bound by position (names[i] has
// values[i]) at the current working precision; numbers are rounded to q, the precision
// the expression was compiled at. The first failure in evaluation order wins.
MpfOutcome eval_expr_mpf(const Expr& x, std::span<const std::string> names, std::span<const Mpfr> values,
                         std::uint64_t q);

}  // namespace vel

// The multi-precision float of the runtime: an MPFR value with its own precision.
//
// Below 54 bits of working precision no mpf is ever produced: results become plain
// floats. From 54 bits on, results are rounded to the working precision, to nearest
// with ties to even. MPFR's exponent range is set per thread to that of a signed 32-bit
// exponent (value = 0.m x 2^e).
#pragma once

#include "runtime/value.hpp"

#include <mpfr.h>

#include <cstdint>
#include <memory>

namespace vel {

// The largest working precision a computation may set. Every precision the engine derives
// from it (guard bits, extra fraction bits of a fixed-point constant) adds at most a few
// thousand bits, and saturates at max_mpf_precision instead of wrapping: MPFR aborts on a
// precision it cannot represent, and a user's number must never get that far.
inline constexpr std::uint64_t max_working_precision = 1000000;
inline constexpr std::uint64_t max_mpf_precision = max_working_precision + 65536;

// base + extra bits, saturating at max_mpf_precision.
constexpr std::uint64_t precision_plus(std::uint64_t base, std::uint64_t extra) {
    if (base >= max_mpf_precision || extra >= max_mpf_precision - base) return max_mpf_precision;
    return base + extra;
}

// An owned MPFR value (the working form between conversions and results). A requested
// precision outside [MPFR_PREC_MIN, max_mpf_precision] is saturated to that range; through
// set_working_precision no computation gets near the top.
class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t prec);
    Mpfr(Mpfr&& o) noexcept;
    Mpfr& operator=(Mpfr&& o) noexcept;
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    ~Mpfr();
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    mpfr_prec_t precision() const { return mpfr_get_prec(v_); }

private:
    mpfr_t v_;
    bool live_ = true;
};

// A copy of x at x's own precision.
Mpfr copy_mpf(mpfr_srcptr x);

// Makes sure this thread's MPFR exponent range is the runtime's; cheap after the first call.
void mpf_thread_setup();

// ---- the thread's constants cache ---------------------------------------------------------
// MPFR keeps pi, ln 2 and the other constants it has computed in a per-thread store that
// grows as higher precisions are asked for. An operation that lets MPFR use it (decimal
// reading, real powers, logarithms, exponentials, trigonometric functions) holds this
// borrow for its duration and hands it to the helpers it calls, which do not borrow again.
// The store is freed when the thread ends.
class MpConstsBorrow {
public:
    // A nested borrow, or a borrow after the thread's exit handlers ran, is a defect and
    // stops the computation (AbnormalStop).
    MpConstsBorrow();
    ~MpConstsBorrow();
    MpConstsBorrow(const MpConstsBorrow&) = delete;
    MpConstsBorrow& operator=(const MpConstsBorrow&) = delete;
};

// ---- precision, conversion, arithmetic ----------------------------------------------------

// Stores a new working precision (truncated to an unsigned count, at least 1) and returns
// the previous one. to_float's error leaves the precision unchanged, and so does a count
// above max_working_precision: Value "precision beyond 1000000 bits".
std::expected<std::uint64_t, PyError> set_working_precision(const PyValue& v);
// mpf(x): a float at 53 bits and below (to_float's errors unchanged); from 54 bits a str is
// read as decimal text and every other number converted exactly, rounded to the working
// precision.
PyResult make_mpf(const PyValue& v);
// The value as a multi-precision float at max(working precision, 64) bits; none for
// values that are not real numbers.
std::optional<Mpfr> value_to_mpf(const PyValue& v);
// A float below 54 bits of working precision, else an mpf rounded to the working precision.
PyValue mpf_to_value(Mpfr x);
// Round to nearest even at `bits` bits; returned unchanged when it already fits (and for
// NaN, infinities, zeros and bits = 0). The second form rounds in place.
Mpfr round_to_precision(const Mpfr& x, std::uint64_t bits);
Mpfr round_to_precision(Mpfr&& x, std::uint64_t bits);
// Rounded to 53 bits first, then scaled into the double range (a subnormal result is
// rounded a second time). A zero gives +0.0.
double mpf_to_float(mpfr_srcptr x);
// + - * / ** when an operand is an mpf and neither is a complex; none otherwise.
std::optional<PyResult> mpf_arith(const PyValue& a, const PyValue& b, std::string_view op);

// Reads a decimal text at precision p: optional sign, then inf, nan, or digits with an
// optional point and exponent, rounded once; NaN when the text is not read.
Mpfr parse_mpf(std::string_view text, mpfr_prec_t p);

}  // namespace vel

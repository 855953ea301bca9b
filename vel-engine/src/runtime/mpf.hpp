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

// An owned MPFR value (the working form between conversions and results).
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

// Makes sure this thread's MPFR exponent range is the runtime's; cheap after the first call.
void mpf_thread_setup();

// Stores a new working precision (truncated to an unsigned count, at least 1) and
// returns the previous one; to_float's error leaves the precision unchanged.
std::expected<std::uint64_t, PyError> set_working_precision(const PyValue& v);
// The value as a multi-precision float at max(working precision, 64) bits; none for
// values that are not real numbers.
std::optional<Mpfr> value_to_mpf(const PyValue& v);
// A float below 54 bits of working precision, else an mpf rounded to the working precision.
PyValue mpf_to_value(Mpfr x);
// Round to nearest even at `bits` bits; returned unchanged when it already fits.
Mpfr round_to_precision(const Mpfr& x, std::uint64_t bits);
// Rounded to 53 bits first, then scaled into the double range (a subnormal result is
// rounded a second time).
double mpf_to_float(mpfr_srcptr x);
// + - * / ** when an operand is an mpf and neither is a complex; none otherwise.
std::optional<PyResult> mpf_arith(const PyValue& a, const PyValue& b, std::string_view op);

// Reads a decimal text at precision p: optional sign, then inf, nan, or digits with an
// optional point and exponent; NaN when the text is not read.
Mpfr parse_mpf(std::string_view text, mpfr_prec_t p);

}  // namespace vel

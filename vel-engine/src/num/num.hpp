// Number text and the double-precision kernels.
//
// The exponential, logarithm, power and hyperbolic kernels are the engine's own: no
// caller anywhere uses the platform's exp, log or pow, so results never depend on
// the C library or on whether the processor has a fused multiply-add instruction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

// ---- kernels ---------------------------------------------------------------------
// Pure functions: none fails, sets errno or allocates. Domain checks belong to callers.
// A result that leaves the range of the doubles raises the floating-point underflow or
// overflow status flag, as a hardware operation would (FloatRangeWatch reads them).
double exp_f64(double x);
double log_f64(double x);
double log2_f64(double x);
double pow_f64(double x, double y);
double expm1_f64(double x);
double sinh_f64(double x);
double cosh_f64(double x);
double tanh_f64(double x);
double log1p_f64(double x);
double log10_f64(double x);

// ---- the float range ---------------------------------------------------------------
// Watches the thread's floating-point status while a computation runs: whether a result
// came out below the normal doubles and was rounded (to a subnormal or to zero), or came
// out beyond them, since the watch began. An exact result never raises either, so a zero
// that is a difference of equal values is told apart from one that underflowed. Flags the
// thread had raised before the watch stay raised after it.
class FloatRangeWatch {
public:
    FloatRangeWatch();
    ~FloatRangeWatch();
    FloatRangeWatch(const FloatRangeWatch&) = delete;
    FloatRangeWatch& operator=(const FloatRangeWatch&) = delete;

    bool underflowed() const;
    bool overflowed() const;

private:
    int before_;
};

// ---- number text -----------------------------------------------------------------
// %g-style text of x with `digits` significant digits (0 counts as 1; at most 65536),
// rounded from the exact binary value with ties to even.
std::string format_general(double x, unsigned digits);

// The text without Unicode White_Space at either end.
std::string_view trim_white_space(std::string_view text);

// Reads a decimal number the way users type one: surrounding white space, one sign,
// inf/infinity/nan in any case, single underscores between digits. None when the
// text is not such a number.
std::optional<double> parse_number_text(std::string_view text);

// The number at the start of a quantity as users write one: a decimal literal with an
// optional sign ('-3.76', '.5', '2.5e3'), a power of ten ('10^6', '10^-1') or a decimal
// times one ('2 x 10^30', '2 × 10^30', '2*10^30', '2·10^30'), always as one number:
// no caller takes a value from part of such a text. `decimal` is the same number as one
// decimal literal ('2e30', '-3.76'), so that scaling it to other units stays exact;
// `value` is its correctly rounded double (an infinity or a zero beyond the doubles);
// `length` the bytes read. None when the text does not start with a digit, a point and
// a digit, or a sign and one of these.
struct LeadingNumber {
    double value = 0.0;
    std::string decimal;
    std::size_t length = 0;
};
std::optional<LeadingNumber> read_leading_number(std::string_view text);

}  // namespace vel

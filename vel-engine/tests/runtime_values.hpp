// Short builders for runtime values in tests.
#pragma once

#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vel::test {

inline PyValue I(std::int64_t i) { return PyValue::from_int(i); }
inline PyValue B(bool b) { return PyValue::from_bool(b); }
inline PyValue F(double x) { return PyValue::from_float(x); }
inline PyValue C(double re, double im) { return PyValue::from_complex(re, im); }
inline PyValue S(std::string s) { return new_str(std::move(s)); }
inline PyValue None() { return PyValue(); }
// An integer from decimal text, normalised (an int when it fits in 64 bits).
inline PyValue N(const char* decimal) { return int_from_bigint(mpz_class(decimal)); }
// base**k as a big integer.
inline mpz_class mpz_pow(unsigned long base, unsigned long k) {
    mpz_class v;
    mpz_ui_pow_ui(v.get_mpz_t(), base, k);
    return v;
}
// 2**k + add, normalised.
inline PyValue Pow2(unsigned long k, long add = 0) { return int_from_bigint(mpz_pow(2, k) + add); }
inline PyValue Q(long n, long d) { return new_fraction(new_ratio(mpz_class(n), mpz_class(d))); }
inline PyValue L(std::initializer_list<PyValue> v) { return new_list(std::vector<PyValue>(v)); }
inline PyValue T(std::initializer_list<PyValue> v) { return new_tuple(std::vector<PyValue>(v)); }
inline PyValue Set(std::initializer_list<PyValue> v) { return new_set(std::vector<PyValue>(v)); }
inline PyValue D(std::initializer_list<std::pair<PyValue, PyValue>> v) {
    return new_dict(std::vector<std::pair<PyValue, PyValue>>(v));
}

template <class T>
testing::AssertionResult is_error(const std::expected<T, PyError>& r, ErrorKind kind, const std::string& message = {}) {
    if (r) return testing::AssertionFailure() << "succeeded";
    if (r.error().kind != kind || r.error().message != message)
        return testing::AssertionFailure() << "got " << r.error().diagnostic();
    return testing::AssertionSuccess();
}

// The same for a runtime result, so that arguments converting to one are taken too.
inline testing::AssertionResult is_error(const PyResult& r, ErrorKind kind, const std::string& message = {}) {
    return is_error<PyValue>(r, kind, message);
}

inline bool same_double(double a, double b) {
    return (a != a && b != b) || (a == b && std::signbit(a) == std::signbit(b));
}

// The message of a decimal text beyond Python's 4300 digits.
inline const std::string int_digits_limit =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
    "the limit";

// ---- results as text ------------------------------------------------------------------

// The outcome of a call as one text: the repr of the value, or the error's diagnostic,
// so that a table row can state either.
inline std::string outcome(const PyResult& r) { return r ? repr_value(*r) : r.error().diagnostic(); }

inline std::string method_outcome(const PyValue& receiver, std::string_view name, std::vector<PyValue> args = {}) {
    return outcome(call_method(receiver, name, args));
}

// "receiver.name(arg, ...)" in reprs, to say which call of a table failed.
inline std::string method_label(const PyValue& receiver, std::string_view name, const std::vector<PyValue>& args) {
    std::string label = repr_value(receiver) + "." + std::string(name) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) label += (i ? ", " : "") + repr_value(args[i]);
    return label + ")";
}

// ---- floats and complex numbers -------------------------------------------------------

// A float with exactly these bits (NaN matches any NaN).
inline testing::AssertionResult is_float(const PyResult& r, double expected) {
    if (!r) return testing::AssertionFailure() << "failed: " << r.error().diagnostic();
    if (!r->is(Tag::Float)) return testing::AssertionFailure() << "not a float: " << repr_value(*r);
    if (!same_double(r->as_float(), expected))
        return testing::AssertionFailure() << "got " << repr_value(*r) << ", expected " << format_float(expected);
    return testing::AssertionSuccess();
}

// A complex whose parts have exactly these bits.
inline testing::AssertionResult is_complex(const PyResult& r, double re, double im) {
    if (!r) return testing::AssertionFailure() << "failed: " << r.error().diagnostic();
    if (!r->is(Tag::Complex)) return testing::AssertionFailure() << "not a complex: " << repr_value(*r);
    const ComplexParts z = r->as_complex();
    if (!same_double(z.re, re) || !same_double(z.im, im))
        return testing::AssertionFailure() << "got (" << format_float(z.re) << ", " << format_float(z.im) << ")";
    return testing::AssertionSuccess();
}

// A float within `relative` of want, relative to |want| (an exact match always passes).
inline testing::AssertionResult near_float(const PyResult& r, double want, double relative) {
    if (!r) return testing::AssertionFailure() << r.error().diagnostic();
    if (!r->is(Tag::Float)) return testing::AssertionFailure() << "not a float: " << repr_value(*r);
    const double got = r->as_float();
    if (got == want || std::fabs(got - want) <= relative * std::fabs(want)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << repr_value(*r) << ", want " << want << " (relative error "
                                       << std::fabs(got - want) / std::fabs(want) << ")";
}

// ---- multi-precision floats -----------------------------------------------------------

// Sets the working precision for one test and puts the default back.
struct AtPrecision {
    explicit AtPrecision(std::uint64_t bits) { script_thread_state.working_precision = bits; }
    ~AtPrecision() { script_thread_state.working_precision = 53; }
    AtPrecision(const AtPrecision&) = delete;
    AtPrecision& operator=(const AtPrecision&) = delete;
};

// The decimal text read at precision p.
inline Mpfr decimal(const char* text, std::uint64_t p) { return parse_mpf(text, static_cast<mpfr_prec_t>(p)); }

// A value man * 2^exp (man in hexadecimal, "0x..." with an optional "-") at precision p,
// which must hold it exactly.
inline Mpfr binary(const char* man, long exp, std::uint64_t p) {
    const bool negative = man[0] == '-';
    mpz_class m(negative ? man + 3 : man + 2, 16);
    if (negative) m = -m;
    Mpfr r(static_cast<mpfr_prec_t>(p));
    EXPECT_EQ(mpfr_set_z_2exp(r.get(), m.get_mpz_t(), exp, MPFR_RNDN), 0) << man;
    return r;
}

// An mpf value of the double x at the given precision.
inline PyValue mpf_from(double x, mpfr_prec_t bits) {
    auto* object = new MpfObject(bits);
    mpfr_set_d(object->value, x, MPFR_RNDN);
    return new_mpf(object);
}

// An mpf at precision p within `ulps` steps of the decimal reference read at p.
inline testing::AssertionResult mpf_near(const PyResult& r, const char* want, std::uint64_t p, int ulps = 1) {
    if (!r) return testing::AssertionFailure() << r.error().diagnostic();
    if (!r->is(Tag::Mpf)) return testing::AssertionFailure() << "not an mpf: " << repr_value(*r);
    if (static_cast<std::uint64_t>(mpfr_get_prec(r->as_mpf())) != p)
        return testing::AssertionFailure() << "precision " << mpfr_get_prec(r->as_mpf());
    Mpfr lo = decimal(want, p);
    Mpfr hi = copy_mpf(lo.get());
    for (int i = 0; i < ulps; ++i) {
        mpfr_nextbelow(lo.get());
        mpfr_nextabove(hi.get());
    }
    if (mpfr_cmp(r->as_mpf(), lo.get()) >= 0 && mpfr_cmp(r->as_mpf(), hi.get()) <= 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << repr_value(*r) << ", want " << want;
}

}  // namespace vel::test

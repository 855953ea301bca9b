// Short builders for runtime values in tests.
#pragma once

#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace vel::test {

inline PyValue I(std::int64_t i) { return PyValue::from_int(i); }
inline PyValue B(bool b) { return PyValue::from_bool(b); }
inline PyValue F(double x) { return PyValue::from_float(x); }
inline PyValue C(double re, double im) { return PyValue::from_complex(re, im); }
inline PyValue S(std::string s) { return new_str(std::move(s)); }
inline PyValue None() { return PyValue(); }
// An integer from decimal text, normalised (an int when it fits in 64 bits).
inline PyValue N(const char* decimal) { return int_from_bigint(mpz_class(decimal)); }
inline mpz_class mpz_pow2(unsigned long k) {
    mpz_class v;
    mpz_ui_pow_ui(v.get_mpz_t(), 2, k);
    return v;
}
// 2**k + add, normalised.
inline PyValue Pow2(unsigned long k, long add = 0) { return int_from_bigint(mpz_pow2(k) + add); }
inline PyValue Q(long n, long d) { return new_fraction(new_ratio(mpz_class(n), mpz_class(d))); }
inline PyValue L(std::initializer_list<PyValue> v) { return new_list(std::vector<PyValue>(v)); }
inline PyValue T(std::initializer_list<PyValue> v) { return new_tuple(std::vector<PyValue>(v)); }
inline PyValue Set(std::initializer_list<PyValue> v) { return new_set(std::vector<PyValue>(v)); }
inline PyValue D(std::initializer_list<std::pair<PyValue, PyValue>> v) {
    return new_dict(std::vector<std::pair<PyValue, PyValue>>(v));
}

inline testing::AssertionResult is_error(const PyResult& r, ErrorKind kind, const std::string& message = {}) {
    if (r) return testing::AssertionFailure() << "succeeded";
    if (r.error().kind != kind || r.error().message != message)
        return testing::AssertionFailure() << "got " << r.error().diagnostic();
    return testing::AssertionSuccess();
}

template <class T>
testing::AssertionResult is_error(const std::expected<T, PyError>& r, ErrorKind kind, const std::string& message = {}) {
    if (r) return testing::AssertionFailure() << "succeeded";
    if (r.error().kind != kind || r.error().message != message)
        return testing::AssertionFailure() << "got " << r.error().diagnostic();
    return testing::AssertionSuccess();
}

inline bool same_double(double a, double b) {
    return (a != a && b != b) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace vel::test

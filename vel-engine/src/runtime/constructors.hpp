// Making values: the constructors of the heap kinds, functions from callables, and the
// truth and type name of any value.
#pragma once

#include "runtime/py_value.hpp"

#include <gmpxx.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vel {

PyValue new_str(std::string text);
PyValue new_list(std::vector<PyValue> values);
PyValue new_tuple(std::vector<PyValue> values);
PyValue new_set(std::vector<PyValue> values);  // members as given; callers pass distinct ones
PyValue new_dict(std::vector<std::pair<PyValue, PyValue>> pairs);  // no duplicate check
PyValue new_float_list(std::span<const double> numbers);
PyValue new_bigint(mpz_class v);  // kept as a big int even when small: see int_from_bigint
PyValue new_fraction(Rational q);
PyValue value_from_expr(Expr e);
PyValue value_from_poly(Poly p);
PyValue new_mpf(MpfObject* object);  // takes over an initialised mpf payload

template <class F>
PyValue make_function(F f) {
    struct Closure final : PyFunction {
        explicit Closure(F fn) : fn(std::move(fn)) {}
        PyResult call(std::span<const PyValue> args) override { return fn(args); }
        F fn;
    };
    return PyValue::adopt(Tag::Function, new Closure(std::move(f)));
}

bool truthy(const PyValue& v);
const char* type_name(const PyValue& v);
const char* type_name(Tag t);

}  // namespace vel

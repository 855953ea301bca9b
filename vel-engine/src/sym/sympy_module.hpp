// The functions of the sympy module, each taking its (non-empty) argument list.
#pragma once

#include "sym/sym.hpp"

namespace vel {

using SympyArgs = std::span<const PyValue>;

PyResult sympy_N(SympyArgs args);
PyResult sympy_S(SympyArgs args);
PyResult sympy_function(ExprFunction kind, SympyArgs args);
PyResult sympy_sqrt(SympyArgs args);
PyResult sympy_Poly(SympyArgs args);
PyResult sympy_sign(SympyArgs args);
PyResult sympy_prod(SympyArgs args);

}  // namespace vel

#!/usr/bin/python3
"""Drives vel-probe with a table of symbolic cases and compares every reply with what
python3-sympy computes from the same operands: our repr, read back by sympy's sympify
with every symbol real, must equal sympy's own result. Where the symbolic algebra differs
from sympy on purpose, the case says so, the algebra's own reply is checked, and the
difference is printed.

Runs with the system's interpreter (Debian's python3-sympy lives there).

usage: compare_sympy.py path/to/vel-probe
"""
import math
import sys

try:
    import mpmath
    import sympy
except ImportError:
    raise SystemExit("compare_sympy.py needs python3-sympy and python3-mpmath for /usr/bin/python3 "
                     "(scripts/setup installs them)")

from probe_session import exact_value, hexf, report, run_probe

NAMES = ["x", "y", "z", "t"]
REAL = {n: sympy.Symbol(n, real=True) for n in NAMES}
FUNCTIONS = ["sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan", "sinh", "cosh", "tanh", "exp", "log",
             "Abs"]


def to_sympy(t):
    """The sympy value of an expression tree as the probe's {"expr": T} reads it."""
    if isinstance(t, bool) or isinstance(t, int):
        return sympy.Integer(int(t))
    if isinstance(t, float):
        return sympy.Rational(t)  # the float's exact binary value
    if isinstance(t, dict):
        if "q" in t:
            return sympy.Rational(t["q"])
        if "f" in t:
            return sympy.Rational(float.fromhex(t["f"]))
        raise ValueError(t)
    if isinstance(t, str):
        return {"pi": sympy.pi, "E": sympy.E, "zoo": sympy.zoo, "nan": sympy.nan}.get(t) or REAL.setdefault(
            t, sympy.Symbol(t, real=True))
    head, *ops = t
    v = [to_sympy(o) for o in ops]
    if head == "+":
        return sympy.Add(*v)
    if head == "*":
        return sympy.Mul(*v)
    if head == "-":
        return -v[0] if len(v) == 1 else v[0] - v[1]
    if head == "/":
        return v[0] / v[1]
    if head == "**":
        return v[0] ** v[1]
    if head == "sqrt":
        return sympy.sqrt(v[0])
    return getattr(sympy, head)(v[0])


def E(t):
    return {"expr": t}


def P(t, g="x"):
    return {"poly": [t, g]}


MATH_PY = {}  # typed-math text -> the same value in Python notation


def M(text, python=None):
    """{"math": text}: what S reads; `python` is the sympy notation of the same value."""
    MATH_PY[text] = python or text.replace("^", "**")
    return {"math": text}


def from_python(text):
    return sympy.sympify(text, locals=dict(REAL, E=sympy.E, Abs=sympy.Abs))


def sympy_arg(a):
    """The sympy side of one probe argument."""
    if isinstance(a, dict) and "expr" in a:
        return to_sympy(a["expr"])
    if isinstance(a, dict) and "math" in a:
        return from_python(MATH_PY[a["math"]])
    if isinstance(a, dict) and "poly" in a:
        t, g = a["poly"]
        try:
            return sympy.Poly(to_sympy(t), REAL[g], domain="QQ")
        except sympy.polys.polyerrors.CoercionFailed:
            return sympy.Poly(to_sympy(t), REAL[g])  # irrational coefficients: sympy's own domain
    if isinstance(a, dict) and "d" in a:
        return {k: sympy_arg(v) for k, v in a["d"]}
    if isinstance(a, dict) and "q" in a:
        return sympy.Rational(a["q"])
    if isinstance(a, dict) and "f" in a:
        return sympy.Rational(float.fromhex(a["f"]))  # floats enter exactly (see the differences)
    if isinstance(a, bool):
        return sympy.Integer(int(a))
    if isinstance(a, int):
        return sympy.Integer(a)
    return a


cases = []  # (request, thunk on the sympy arguments)
differences = []  # (request, expected repr or (kind, message), why)

OPS = {"op_add": lambda a, b: a + b, "op_sub": lambda a, b: a - b, "op_mul": lambda a, b: a * b,
       "op_truediv": lambda a, b: a / b, "op_pow": lambda a, b: a ** b, "op_neg": lambda a: -a}


def op(name, *args):
    cases.append(({"op": name, "args": list(args)}, OPS[name]))


def built(t):
    """A value made only by the constructors, read back through repr_value."""
    cases.append(({"op": "repr_value", "args": [E(t)]}, lambda a: a))


def method(name, receiver, *args, thunk):
    cases.append(({"op": "call_method", "name": name, "args": [receiver, *args]}, thunk))


def diff(*args):
    cases.append(({"op": "sympy_call", "name": "diff", "args": list(args)},
                  lambda e, *rest: sympy.diff(e, *[REAL[r] if isinstance(r, str) else r for r in rest])))


def differs(request, expected, why):
    differences.append((request, expected, why))


# ---- construction: sums, products, powers, roots, functions ----
for t in [["+", 1, "x", 2], ["+", "x", ["-", "x"]], ["*", "x", "y", "x"], ["*", 2, ["+", "x", 1]],
          ["*", 2, "y", ["+", "x", 1]], ["*", ["+", "x", 1], ["+", "x", 1]], ["*", "E", ["exp", "x"]],
          ["*", ["exp", "x"], ["exp", ["-", "x"]]], ["+", ["*", 2, "x", "y"], ["*", "x", "y"]],
          ["-", ["-", "x", "y"]], ["**", {"q": "1/12"}, {"q": "1/2"}], ["**", 12, {"q": "1/2"}],
          ["**", 8, {"q": "1/3"}], ["**", 4, {"q": "3/2"}], ["**", {"q": "9/4"}, {"q": "1/2"}], ["**", 2, -3],
          ["**", {"q": "2/3"}, -2], ["**", -2, 3], ["**", 18, {"q": "1/2"}], ["**", 72, {"q": "1/3"}],
          ["**", 0, 0], ["**", "x", 0], ["**", 1, "x"], ["**", 0, -2], ["**", "zoo", 2],
          ["**", "zoo", -1], ["**", ["exp", "x"], 3], ["**", ["*", 2, "x"], 3], ["**", ["**", "x", {"q": "1/2"}], 2],
          ["**", ["Abs", "x"], 2], ["sqrt", ["**", "x", 2]], ["sqrt", ["**", "x", 4]],
          ["sin", ["/", ["-", "pi"], 6]], ["sin", ["/", "pi", 3]], ["cos", ["/", ["*", 2, "pi"], 3]],
          ["tan", ["/", "pi", 4]], ["tan", ["/", "pi", 2]], ["cos", "pi"], ["sin", ["-", 1, "x"]],
          ["sin", ["-", "x"]], ["cos", ["-", "x"]], ["cosh", -2], ["sinh", ["-", "x"]], ["exp", ["log", "x"]],
          ["log", ["exp", "x"]], ["log", "E"], ["log", 0], ["Abs", {"q": "-3/4"}], ["Abs", ["-", "x"]],
          ["Abs", ["Abs", "x"]], ["Abs", ["**", "x", 2]], ["asin", 1], ["acos", -1], ["atan", -1], ["sin", "zoo"],
          ["log", "zoo"], ["+", "zoo", 1], ["+", "zoo", "zoo"], ["*", 0, "zoo"], ["/", 0, 0], ["sin", ["/", "pi", 5]],
          ["**", 2, 200], ["**", "pi", 1000]]:
    built(t)

# ---- the runtime's operators ----
X, Y = E("x"), E("y")
op("op_add", 1, X)
op("op_add", X, hexf(0.5))
op("op_add", X, True)
op("op_sub", X, X)
op("op_truediv", X, X)
op("op_mul", X, X)
op("op_pow", 2, X)
op("op_pow", X, 0)
op("op_pow", E(12), {"q": "1/2"})
op("op_neg", E(["*", "x", "y"]))
op("op_truediv", E(["+", "x", 1]), E(["-", "x", 1]))
op("op_mul", E(["+", "x", 1]), E(["**", ["+", "x", 1], -1]))
op("op_add", P(["+", ["**", "x", 2], 1]), 1)
op("op_mul", P(["+", "x", 1]), X)
op("op_mul", P(["+", "x", 1]), P(["-", "x", 1]))
op("op_pow", P(["+", "x", 1]), 5)
op("op_sub", P(["+", "x", 1]), P(["+", "x", 1]))
op("op_truediv", P(["+", "x", 1]), 2)
op("op_neg", P(["+", ["**", "x", 3], ["*", 2, "x"]]))


def equal(a, b):
    """values_equal of two operands against sympy's structural ==: equal values built in
    any order or spelling must come out as one form."""
    cases.append(({"op": "values_equal", "args": [a, b]}, lambda p, q: p == q))


# ---- one form for every order and spelling ----
equal(M("12^(1/4)*sqrt(3)*12^(1/4)"), 6)
equal(M("sqrt(3)*12^(1/4)*12^(1/4)"), 6)
equal(M("sqrt(x^2)*x*sqrt(x^2)"), M("x^3"))
equal(M("x*sqrt(x^2)*sqrt(x^2)"), M("x^3"))
equal(M("sqrt(1/2) - 1/sqrt(2)"), 0)
equal(M("(1/12)^(1/2)"), M("12^(-1/2)"))
equal(M("(2/3)^(1/2)"), M("(3/2)^(-1/2)"))
equal(E(["**", 4, {"q": "1/4"}]), E(["sqrt", 2]))

# ---- polynomials: sparse powers, irrational coefficients ----
op("op_pow", P(["+", ["**", "x", 4], 1]), 512)
cases.append(({"op": "sympy_call", "name": "Poly", "args": [E(["**", ["+", ["**", "x", 4], 1], 512]), "x"]},
              lambda e, g: sympy.Poly(e, REAL[g])))
cases.append(({"op": "sympy_call", "name": "Poly", "args": [P(["*", "x", "y"]), "x"]},
              lambda p, g: sympy.Poly(p, REAL[g])))

# ---- differentiation ----
for t in [["**", "x", 2], ["**", "x", -1], ["**", "y", 2], ["**", "x", "x"], ["**", 2, "x"], ["exp", "x"],
          ["sin", ["*", 3, "x"]], ["log", "x"], ["atan", "x"], ["asin", "x"], ["acos", "x"], ["tan", "x"],
          ["cot", "x"], ["sec", "x"], ["csc", "x"], ["sinh", "x"], ["cosh", "x"], ["tanh", "x"],
          ["*", "x", "y", ["sin", "x"]], ["exp", ["**", "x", 2]], ["log", ["+", ["**", "x", 2], 1]],
          ["sqrt", ["+", "x", 1]], ["/", ["sin", "x"], "x"]]:
    diff(E(t), "x")
diff(E(["**", "x", 5]), "x", 3)
diff(E(["*", ["**", "x", 2], ["**", "y", 3]]), "x", 2, "y")
diff(E(["*", ["**", "x", 2], ["**", "y", 3]]), "x", "y")
# sympy would take all 10**19 + 1 steps; the derivatives of sin repeat every four.
cases.append(({"op": "sympy_call", "name": "diff", "args": [E(["sin", "x"]), "x", 10**19 + 1]},
              lambda e, v, k: sympy.diff(e, REAL[v], int(k) % 4)))
diff(E(["**", "x", 3]), "x", 0)

# ---- methods ----
method("subs", E(["+", "x", 1]), {"d": [["x", 2]]}, thunk=lambda e, d: e.subs({REAL[k]: v for k, v in d.items()}))
method("subs", E(["+", "x", 1]), "x", 2, thunk=lambda e, k, v: e.subs(REAL[k], v))
method("subs", E(["-", "x", "y"]), {"d": [["x", Y], ["y", X]]},
       thunk=lambda e, d: e.subs({REAL[k]: v for k, v in d.items()}, simultaneous=True))
method("subs", E(["+", "x", "y"]), "y", E(["-", "x"]), thunk=lambda e, k, v: e.subs(REAL[k], v))
method("subs", E(["sin", "x"]), "x", E("pi"), thunk=lambda e, k, v: e.subs(REAL[k], v))
method("has", E(["+", "x", "y"]), X, thunk=lambda e, t: e.has(t))
method("has", E(["sin", ["+", "x", 1]]), E(["+", "x", 1]), thunk=lambda e, t: e.has(t))
method("eval", P(["+", ["**", "x", 2], 1]), 2, thunk=lambda p, v: p.eval(v))
method("eval", P(["+", ["**", "x", 2], 1]), {"q": "1/2"}, thunk=lambda p, v: p.eval(v))
method("monic", P(["+", ["*", 2, "x"], 4]), thunk=lambda p: p.monic())
method("diff", P(["+", ["**", "x", 3], ["*", 2, "x"]]), thunk=lambda p: p.diff())

# ---- typed math: S compared as values with the same math in Python notation ----
def typed(text, python):
    cases.append(({"op": "sympy_call", "name": "S", "args": [text]}, lambda _s, p=python: from_python(p)))


for text, python in [("2x²+sin²(x)", "2*x**2 + sin(x)**2"), ("[x+1]{2}", "2*(x + 1)"), ("0.1 + 0.2", "Rational(3, 10)"),
                     ("2e5", "200000"), ("2ex", "2*E*x"), ("3xy", "3*x*y"), ("π·t", "pi*t"), ("x^2+1", "x**2 + 1"),
                     ("(x+1)(x-1)", "(x + 1)*(x - 1)"), ("sqrt(8)", "sqrt(8)"), ("arctan(1)", "atan(1)"),
                     ("ln(x) + 2", "log(x) + 2"), ("e^(2x)", "exp(2*x)"), ("2**64", "2**64"), ("x**-2", "x**(-2)"),
                     ("−x·y×z", "-x*y*z"), ("sin**2(x) + cos**2(x)", "sin(x)**2 + cos(x)**2"), ("2 (x+1)", "2*(x + 1)"),
                     ("x(y+1)", "x*(y + 1)"), ("1.5e-3 x", "Rational(3, 2000)*x"), ("tz", "t*z"),
                     ("sinh(x)/cosh(x)", "sinh(x)/cosh(x)"), ("sqrt(x^2)", "Abs(x)"), ("asin(1/2)", "pi/6"),
                     ("10**(1/999999999)", "10**Rational(1, 999999999)"), ("+".join(["x"] * 40), "40*x")]:
    typed(text, python)

# ---- N, diff and subs of typed math ----
for text in ["pi", "E", "sqrt(2)", "exp(1/3)", "sin(1) + cos(2)", "atan(3)/pi", "log(10)", "2**(1/3)", "1/7",
             "cosh(2)/sinh(2)", "tan(1)", "acos(-1/3)"]:
    cases.append(({"op": "sympy_call", "name": "N", "args": [M(text.replace("E", "e"), text)]}, lambda e: sympy.N(e)))
for text, rest in [("x^3", ["x", 2]), ("sin(x)*exp(x)", ["x"]), ("x^2 y^3", ["x", "y", 2]), ("log(x^2+1)", ["x", 3]),
                   ("atan(xt)", ["t"]), ("exp(x)", ["x", 10 ** 20]), ("x^2", ["x", 10 ** 20])]:
    if rest[-1] == 10 ** 20:
        cases.append(({"op": "sympy_call", "name": "diff", "args": [M(text), *rest]},
                      lambda e, v, k: e if e.func == sympy.exp else sympy.Integer(0)))
    else:
        diff(M(text, text.replace("x y", "x*y").replace("xt", "x*t").replace(" y", "*y")), *rest)
method("subs", M("x^2 + 1"), "x", 1, thunk=lambda e, k, v: e.subs(REAL[k], v))
method("subs", M("xy + z"), {"d": [["x", 2], ["z", M("t^2")]]}, thunk=lambda e, d: e.subs(
    {REAL[k]: v for k, v in d.items()}, simultaneous=True))
MATH_PY["xy + z"] = "x*y + z"
method("evalf", M("sqrt(3)"), thunk=lambda e: sympy.N(e))

# ---- compiled calls, mpmath diff and taylor: numbers against lambdify and mpmath ----
numeric = []  # (request, reference value (float or mpf), relative tolerance, label)


def lambdified(python, names, module):
    return sympy.lambdify([REAL[n] for n in names], from_python(python), module)


for python, names, points in [("2*x**2 + sin(x)**2 + exp(-x)/x", ["x"], [[0.5], [3.0], [-2.25]]),
                              ("x**2 + y", ["y", "x"], [[3.0, 2.0]]), ("sqrt(x)*log(x)", ["x"], [[2.0], [0.125]]),
                              ("atan(x*y)/(1 + z**2)", ["x", "y", "z"], [[0.5, 1.5, -2.0]]),
                              ("cosh(x) - x**7", ["x"], [[1.75]]), ("tan(t)**3", ["t"], [[0.3]])]:
    reference = lambdified(python, names, "math")
    for point in points:
        request = {"op": "call_value", "args": [{"fn": [python, names]}, *[hexf(v) for v in point]]}
        numeric.append((request, reference(*point), 4 * 2.0 ** -52, "lambdify"))

for python, point in [("x**3", 2.0), ("sin(x)*exp(x)", 0.7), ("log(x)", 3.0), ("atan(x)**2", -1.3), ("sqrt(x + 1)", 2.5),
                      ("x**x", 1.5), ("tanh(x)/x", 0.9)]:
    for bits in (53, 100):
        mpmath.mp.prec = bits
        f = lambdified(python, ["x"], "mpmath")
        want = mpmath.diff(f, mpmath.mpf(point))
        request = {"op": "mpmath_call", "name": "diff", "args": [{"fn": [python, ["x"]]}, hexf(point)], "prec": bits}
        numeric.append((request, want, 16 * 2.0 ** -bits, f"mpmath.diff at {bits} bits"))
        if bits == 100:
            want2 = mpmath.diff(f, mpmath.mpf(point), 2)
            request2 = {"op": "mpmath_call", "name": "diff", "args": [{"fn": [python, ["x"]]}, hexf(point), 2],
                        "prec": bits}
            numeric.append((request2, want2, 64 * 2.0 ** -bits, "mpmath.diff of order 2 at 100 bits"))
        for k, c in enumerate(mpmath.taylor(f, mpmath.mpf(point), 4)):
            request = {"op": "mpmath_call", "name": "taylor", "args": [{"fn": [python, ["x"]]}, hexf(point), 4],
                       "prec": bits, "item": k}
            # A list prints its mpf items only to double precision: compared there, against the
            # size of the leading coefficients (the series sums cancel in small ones).
            numeric.append((request, c, 64 * 2.0 ** -53, f"mpmath.taylor at {bits} bits"))
        mpmath.mp.prec = 53
        # A plain function carries no expression: Ridders' differences, within 1e-10 of the exact derivative.
        if bits == 53:
            exact = float(sympy.diff(from_python(python), REAL["x"]).subs(REAL["x"], sympy.Rational(point)).evalf(30))
            request = {"op": "mpmath_call", "name": "diff", "args": [{"opaque_fn": [python, ["x"]]}, hexf(point)]}
            numeric.append((request, exact, 1e-10, "numeric diff of a plain function"))
xy = {"op": "mpmath_call", "name": "diff", "args": [{"fn": ["x**2*y**3 + sin(x*y)", ["x", "y"]]}, [hexf(0.5), hexf(1.25)],
                                                    [1, 2]]}
numeric.append((xy, float(sympy.diff(from_python("x**2*y**3 + sin(x*y)"), REAL["x"], 1, REAL["y"], 2).subs(
    {REAL["x"]: sympy.Rational(1, 2), REAL["y"]: sympy.Rational(5, 4)}).evalf(30)), 8 * 2.0 ** -52, "mixed partial"))


def check_numeric(request, want, tol, reply):
    if "item" in request:
        if not reply.get("ok"):
            return f"{reply}"
        items = reply["items"][request["item"]]
        reply = items
    if not reply.get("ok"):
        return f"{reply}"
    mpmath.mp.prec = 300
    got = exact_value(reply)
    want = mpmath.mpf(want)
    scale = max(abs(want), 1) if "item" in request else max(abs(want), mpmath.mpf(2) ** -1000)
    error = abs(got - want) / scale
    mpmath.mp.prec = 53
    return None if error <= tol else f"ours {reply.get('m', reply['repr'])}, reference {want} (error {float(error):.3g})"


# ---- deliberate differences, checked against the algebra's own rules ----
def S(text):
    return {"op": "sympy_call", "name": "S", "args": [text]}


differs(S("0.1"), "1/10", "decimals are exact: 0.1 is 1/10, sympy's parse_expr gives the Float 0.1")
differs(S("sqrt(x^2)"), "Abs(x)", "variables are real: sqrt(x**2) is Abs(x)")
differs({"op": "sympy_call", "name": "N", "args": [M("log(-1)")]}, "(nan+nanj)",
        "no complex values: N(log(-1)) has nan parts, sympy gives 3.14159265358979*I")
differs(S("1/0"), ("Value", "division by zero in the expression"), "1/0 is refused, sympy gives zoo")
differs(S("0**-1"), ("Value", "the expression is undefined"), "undefined results are refused, sympy gives zoo")
differs(S("1-x"), "-x + 1", "terms print degree first: -x + 1, sympy prints 1 - x")
differs(S("E"), ("Value", "unknown name 'E' (this capability uses x, y, z, t)"),
        "E and Abs print but are no names of typed math (e and sqrt(x^2) are)")
differs({"op": "sympy_call", "name": "N", "args": [{"math": "x +"}]}, ("Value", "cannot read the expression 'x +'"),
        "typed math that does not read is refused with its reason (sympy raises SyntaxError)")
differs({"op": "call_value", "args": [{"fn": ["x*y", ["x"]]}, 1]}, ("Value", "unexpected variable y"),
        "compiling refuses a variable outside the names; lambdify compiles and fails at the call")
differs({"op": "call_value", "args": [{"fn": ["log(x)", ["x"]]}, 0]}, "-inf",
        "compiled log(0) is -inf; lambdify's math.log raises ValueError")

differs({"op": "sympy_call", "name": "diff", "args": [E(["Abs", "x"]), "x"]}, "x/Abs(x)",
        "d/dx Abs(x) is x/Abs(x), sympy's sign(x)")
differs({"op": "repr_value", "args": [E(["**", -8, {"q": "1/3"}])]}, "(-8)**(1/3)",
        "no imaginary unit: (-8)**(1/3) stays, sympy gives 2*(-1)**(1/3)")
differs({"op": "repr_value", "args": [E(["log", -1])]}, "log(-1)", "no imaginary unit: log(-1) stays, sympy gives I*pi")
differs({"op": "repr_value", "args": [E(["sin", ["/", "pi", 12]])]}, "sin(pi/12)",
        "exact trigonometry only at multiples of pi/6 and pi/4; sympy knows pi/12")
differs({"op": "repr_value", "args": [E(["*", ["sqrt", 2], ["sqrt", 3]])]}, "sqrt(2)*sqrt(3)",
        "sqrt(2)*sqrt(3) stays, sympy gives sqrt(6)")
differs({"op": "repr_value", "args": [E(["sqrt", ["*", 4, "x"]])]}, "sqrt(4*x)", "sqrt(4*x) stays, sympy gives 2*sqrt(x)")
differs({"op": "repr_value", "args": [E(["sqrt", ["**", "pi", 2]])]}, "sqrt(pi**2)", "sqrt(pi**2) stays, sympy gives pi")
differs({"op": "repr_value", "args": [E(["exp", ["*", 2, ["log", "x"]]])]}, "exp(2*log(x))",
        "exp(2*log(x)) stays, sympy gives x**2")
differs({"op": "repr_value", "args": [E(["Abs", "pi"])]}, "Abs(pi)", "Abs(pi) stays, sympy gives pi")
differs({"op": "repr_value", "args": [E(["**", ["Abs", "x"], 3])]}, "Abs(x)**3", "odd powers of Abs stay")
differs({"op": "repr_value", "args": [E(["*", ["exp", "x"], ["exp", "y"]])]}, "exp(x + y)",
        "exp(x)*exp(y) merges into exp(x + y); sympy keeps the product")
differs({"op": "repr_value", "args": [E(["+", "x", "zoo"])]}, "zoo", "zoo absorbs: x + zoo is zoo")
differs({"op": "repr_value", "args": [E(["*", "x", "zoo"])]}, "zoo", "zoo absorbs: x*zoo is zoo")
differs({"op": "op_truediv", "args": [X, 0]}, "zoo", "x/0 is zoo")
differs({"op": "op_truediv", "args": [E(0), 0]}, "zoo", "the operator's 0/0 is zoo")
differs({"op": "repr_value", "args": [E(["**", "zoo", "x"])]}, "nan", "zoo**x is nan")
differs({"op": "repr_value", "args": [E(["**", "nan", 0])]}, "nan", "nan**0 is nan, sympy gives 1")
differs({"op": "op_add", "args": [P(["+", "x", 1]), Y]}, "x + y + 1",
        "a Poly plus another symbol becomes an expression; sympy makes a Poly over QQ[y]")
differs({"op": "repr_value", "args": [E(["**", 1, "zoo"])]}, "1", "1**zoo is 1, sympy gives nan")
differs({"op": "repr_value", "args": [E(["Abs", "zoo"])]}, "zoo", "Abs(zoo) is zoo, sympy gives oo")
differs({"op": "sympy_call", "name": "diff", "args": [E("zoo"), "x"]}, "nan", "d/dx zoo is nan, sympy gives 0")
differs({"op": "op_add", "args": [X, hexf(0.1)]}, "x + 3602879701896397/36028797018963968",
        "floats enter exactly: x + 0.1 holds the float's binary value, sympy a Float")
differs({"op": "call_method", "name": "has", "args": [E(["+", "x", 3]), 3]}, "False",
        "has() skips arguments that are not expressions; sympy's has(3) is True")
differs({"op": "op_add", "args": [P(["+", "x", 1]), P("y", "y")]}, "x + y + 1",
        "a Poly plus a Poly in another generator becomes an expression; sympy unifies the generators")
differs({"op": "op_mul", "args": [P(["+", "x", 1]), E("y")]}, "y*(x + 1)",
        "a Poly times another symbol becomes an expression; sympy makes a Poly in x over ZZ[y]")
differs({"op": "op_pow", "args": [P(["+", "x", 1]), -1]}, "1/(x + 1)", "a Poly to a negative power becomes an expression")
differs({"op": "op_pow", "args": [P(["+", "x", 1]), 513]}, "(x + 1)**513",
        "a Poly to a power above 512 stays an unexpanded expression")
differs({"op": "repr_value", "args": [P(["+", ["**", "x", 2], 1])]}, "Poly(x**2 + 1, x, domain='QQ')",
        "a Poly always prints domain='QQ'; sympy prints ZZ for integer coefficients")


def taylor_items(request, reply):
    """The items of a taylor reply, each as a reply of its own (floats exact, mpfs by repr)."""
    import re
    items = []
    for text in re.findall(r"mpf\('([^']*)'\)|(-?[0-9.e+-]+|nan|-?inf)", reply["repr"]):
        items.append(text[0] or text[1])
    return [{"ok": True, "type": "float", "f": float(t).hex(), "repr": t} for t in items]


def ours_as_sympy(reply):
    text = reply.get("text") if reply.get("type") == "str" else reply["repr"]
    if reply["type"] == "bool":
        return reply["repr"] == "True"
    if reply["type"] == "float":
        return float.fromhex(reply["f"])
    try:
        return sympy.sympify(text, locals=dict(REAL, Poly=sympy.Poly))
    except sympy.polys.polyerrors.CoercionFailed:
        # A polynomial with irrational coefficients prints domain='QQ' as every Poly does;
        # it is read in sympy's own domain for them.
        return sympy.sympify(text.replace(", domain='QQ')", ")"), locals=dict(REAL, Poly=sympy.Poly))


def same(ours, theirs):
    if isinstance(theirs, bool) or isinstance(ours, bool):
        return ours is theirs or ours == theirs
    if isinstance(ours, float):
        want = float(theirs)
        return abs(ours - want) <= 4 * math.ulp(want)
    if ours == theirs:
        return True
    if isinstance(ours, sympy.Poly) or isinstance(theirs, sympy.Poly):
        try:
            return ours.as_expr() == theirs.as_expr() and ours.gens == theirs.gens
        except AttributeError:
            return False
    if theirs is sympy.nan or ours is sympy.nan:
        return False
    try:
        return sympy.simplify(ours - theirs) == 0
    except TypeError:
        return False


def main():
    import json
    probe = sys.argv[1]
    wire = lambda r: {k: v for k, v in r.items() if k != "item"}
    requests = [c[0] for c in cases] + [d[0] for d in differences] + [wire(n[0]) for n in numeric]
    replies = [json.loads(r) for r in run_probe(probe, requests)]
    failures = []
    for (request, thunk), reply in zip(cases, replies):
        label = json.dumps(request)
        if not reply.get("ok"):
            failures.append(f"{label}: {reply}")
            continue
        theirs = thunk(*[sympy_arg(a) for a in request["args"]])
        ours = ours_as_sympy(reply)
        if not same(ours, theirs):
            failures.append(f"{label}: ours {reply.get('text', reply['repr'])} sympy {theirs}")
    notes = []
    for (request, expected, why), reply in zip(differences, replies[len(cases):]):
        label = json.dumps(request)
        got = reply.get("text") if reply.get("type") == "str" else reply.get("repr")
        if isinstance(expected, tuple):
            if reply.get("ok") or (reply.get("kind"), reply.get("message")) != expected:
                failures.append(f"{label}: expected {expected}, got {reply}")
        elif not reply.get("ok") or got != expected:
            failures.append(f"{label}: expected {expected}, got {reply}")
        notes.append(why)
    for (request, want, tol, what), reply in zip(numeric, replies[len(cases) + len(differences):]):
        if "item" in request and reply.get("ok"):
            reply = dict(reply, items=taylor_items(request, reply))
        why = check_numeric(request, want, tol, reply)
        if why:
            failures.append(f"{json.dumps(request)} ({what}): {why}")
    return report(len(requests), f"python3-sympy {sympy.__version__}", notes, failures)


if __name__ == "__main__":
    sys.exit(main())

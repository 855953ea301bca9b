#!/usr/bin/python3
"""Drives vel-probe with the mpmath module's fsum, gammainc, besselj, quad and diff at
ordinary and hard arguments (large and tiny, near poles and domain edges, at both ends of
each precision; long lists at high precision; the functions' further arguments) and
compares every reply with mpmath at 50 digits: the exact sum for fsum, the closed form or
mpmath's quad at 50 digits for quad, sympy's exact derivative for diff. A case whose true
value is complex, beyond the floats, or out of the module's reach expects the module's
refusal, word for word; a case where the doubles may or may not settle accepts any refusal
but holds a value it returns to the reference.

Runs with the system's interpreter (Debian's python3-mpmath and python3-sympy live there).

usage: compare_mpmath_hard.py path/to/vel-probe
"""
import json
import math
import random
import sys
from fractions import Fraction

try:
    import mpmath
    import sympy
except ImportError:
    raise SystemExit("compare_mpmath_hard.py needs python3-mpmath and python3-sympy for /usr/bin/python3")

from probe_session import exact_value, hexf, report, run_probe

mpmath.mp.dps = 50
inf = math.inf

cases = []


# refusal=ANY_REFUSAL: the module may refuse (whatever its words), but a value it gives must
# be the reference's.
ANY_REFUSAL = ("any", "")


def case(group, name, args, want, prec=53, tol=0.0, refusal=None, scale=None):
    """want: a thunk giving the true value (an mpf, at 50 digits or exact), or None when
    the module must refuse with `refusal` = (kind, message). scale: a thunk giving the size
    the error is measured against instead of the value (the integral of |f| for an integral
    that cancels, the size of f's change near x for a derivative at a stationary point)."""
    cases.append(dict(group=group, name=name, args=args, want=want, prec=prec, tol=tol, refusal=refusal, scale=scale))


def F(x):
    return hexf(x)


def refused(kind, message=""):
    return kind, message


# ---- fsum: exact before its one rounding, at every precision ----
# The exact sum of the items (floats, ints and mpf decimals read at p bits), rounded once
# to p bits; at 53 bits that is what math.fsum gives.

def mpf_at(text, prec):
    with mpmath.workprec(prec):
        return mpmath.mpf(text)


def exact(item, prec):
    if isinstance(item, dict) and "mpf" in item:
        sign, man, exp, _ = mpf_at(item["mpf"], prec)._mpf_
        return (-1) ** sign * Fraction(int(man)) * Fraction(2) ** int(exp)
    if isinstance(item, dict):
        return Fraction(float.fromhex(item["f"]))
    return Fraction(item)


def rounded(values, prec):
    """The exact sum of exact values, rounded once to prec bits."""
    total = sum(values, Fraction(0))
    with mpmath.workprec(prec):
        return mpmath.mpf(total.numerator) / total.denominator if total else mpmath.mpf(0)


def rounded_sum(items, prec):
    return rounded([exact(i, prec) for i in items], prec)


FSUM = [
    ([F(1e45), F(1.0), F(-1e45)], [53, 54, 64, 100]),
    ([F(1e300), F(1e-300), F(-1e300)], [54, 64, 1000]),
    ([F(2.0 ** 600), F(2.0 ** -600), F(-2.0 ** 600), F(2.0 ** -601)], [64, 100]),
    ([F(5e-324), F(1.0), F(-1.0)], [54, 200]),
    ([F(1.0), F(2.0 ** -200), F(-1.0), F(2.0 ** -400)], [64, 1000]),
    ([F(1e308), F(1e308), F(-1e308)], [53, 64]),
    ([10 ** 30 + 1, -10 ** 30], [64, 100]),
    ([{"mpf": "1e100000"}, 1, {"mpf": "-1e100000"}], [64, 200]),
    ([F(0.1)] * 10, [54, 64, 100]),
    ([F(1e16), F(1.0), F(-1e16), F(1e-16)], [53, 54]),
]
for items, precs in FSUM:
    for prec in precs:
        case("fsum", "fsum", [items], lambda items=items, prec=prec: rounded_sum(items, prec), prec=prec)

# Long lists at high precision, each term exact at its own length: counting numbers, floats
# of every exponent, mpf values, big ints; and the absolute values or squares of the terms
# (mpmath's fsum(terms, absolute, squared)).
_rng = random.Random(59)
SPREAD_VALUES = [_rng.choice([-1, 1]) * _rng.uniform(1, 2) * 2.0 ** _rng.randint(-1070, 1020) for _ in range(3000)]
SPREAD = [F(x) for x in SPREAD_VALUES]
MPFS = [{"mpf": f"{_rng.choice(['-', ''])}{_rng.randint(1, 10 ** 30)}e{_rng.randint(-400, 400)}"} for _ in range(300)]
BIGS = [_rng.choice([-1, 1]) * _rng.randint(1, 10 ** _rng.randint(1, 400)) for _ in range(300)]
LONG = [
    (list(range(100000)), [100000, 64]),
    (SPREAD, [53, 64, 2500]),
    (SPREAD + [F(-x) for x in SPREAD_VALUES[:1500]], [53, 200]),
    (MPFS + SPREAD[:300] + [7], [64, 1000]),
    (BIGS + [-b for b in BIGS[:299]] + [F(2.0 ** -1074)], [64, 3000]),
]
for items, precs in LONG:
    for prec in precs:
        case("fsum", "fsum", [items], lambda items=items, prec=prec: rounded_sum(items, prec), prec=prec)


def transformed(items, how, prec):
    """The items as exact values after mpmath's absolute or squared."""
    values = [exact(i, prec) for i in items]
    return [abs(v) if how == "absolute" else v * v for v in values]


for items, precs in [([F(0.1), F(-0.3), 7, {"mpf": "-2.5e-30"}, F(-1e-300)], [53, 100]), (SPREAD[:500], [53, 64, 2500]),
                     (BIGS[:50] + [F(-1.5)], [64, 400])]:
    for prec in precs:
        for how, flags in [("absolute", [True]), ("squared", [False, True]), ("squared", [True, True])]:
            case("fsum", "fsum", [items] + flags,
                 lambda items=items, how=how, prec=prec: rounded(transformed(items, how, prec), prec), prec=prec)

# ---- gammainc: negative limits of whole orders, tiny and huge orders, both forms ----
GAMMAINC = [
    (3, -1.5), (1, -2), (2, -0.5), (5, -10), (10, -3.7), (20, -20), (50, -14), (171, -5), (2, -700), (4, -1e-300),
    (6, -2.5), (13, -3.5), (30, -8.5), (2000, -100), (1, -1e-10), (200, 1000), (0.5, 1e-300), (100, 100), (1e-5, 1),
    (1e-300, 0.5), (60, 58), (3.5, 2.5), (172, 200), (2, 1e-20), (0.25, 0.75), (30, 1e3), (5, 0), (2.5, 2.5),
    (3, -1.5, 2), (4, -2, -1), (2, -3, inf), (5, -1.5, 0), (2, 0, 1e-10), (200, 0, 1), (1e-5, 1, 2), (2.5, 0.5, 3),
    (7, 3, 1), (3, -2, -2.5), (0.5, 0, inf), (50.5, 1000), (171, 0, 0.5), (2, -1), (2, -1, inf), (12, -7.25),
]
for args in GAMMAINC:
    case("gammainc", "gammainc", [F(a) for a in args], lambda args=args: mpmath.gammainc(*args), tol=1e-13)
COMPLEX_ORDER = refused("Unsupported", "mpmath.gammainc of a non-integer order below zero (complex)")
# A short interval away from zero, where both pairs of tails cancel: to a few units in the
# last place.
SHORT = [
    (5, 2.0, 2.000001), (10, 9, 9.0000001), (2.5, 2.5, 2.5 + 1e-9), (0.5, 1e-3, 1.0000001e-3), (100, 120, 120.001),
    (3, 50, 50.001), (1, 1, 1 + 2 ** -40), (7, 3.000001, 3), (30, 29.9999, 30.0001), (170.5, 171, 171.0000001),
]
for args in SHORT:
    case("gammainc", "gammainc", [F(a) for a in args], lambda args=args: mpmath.gammainc(*args), tol=1e-15)
# The fourth argument divides by Gamma(z) (mpmath's regularized); None as the upper limit is
# infinity. Orders whose Gamma is far past the doubles have regularised values inside them.
REGULARIZED = [
    (3, 1.0, inf), (2.5, 0.0, 2.0), (0.5, 2, None), (200, 250, None), (1e5, 1e5, inf), (172, 171, inf), (3, -1.5, inf),
    (4, -2, -1), (1e-5, 1, 2), (30, 0, 40), (5, 2, 2.000001), (1000, 999, 999.001), (250, 260, 260.0001), (2, 0, 1e-10),
    (0.25, 1e-300, None), (50.5, 1000, None), (1e6, 1e6 - 1000, 1e6 + 1000), (3, 0, 0), (5, 7, 2),
]
for args in REGULARIZED:
    case("gammainc", "gammainc", [F(a) if a is not None else None for a in args] + [True],
         lambda args=args: mpmath.gammainc(*args, regularized=True), tol=1e-14)
case("gammainc", "gammainc", [F(3), F(1), None], lambda: mpmath.gammainc(3, 1), tol=1e-15)
case("gammainc", "gammainc", [F(3), F(1), F(inf), False], lambda: mpmath.gammainc(3, 1), tol=1e-15)
for args, why in [((2.5, -1), COMPLEX_ORDER), ((2.5, -1, 1), COMPLEX_ORDER), ((0.5, 1, -0.25), COMPLEX_ORDER),
                  ((2, -800), refused("Overflow")), ((2001, -3), refused("Overflow")), ((172, 171), refused("Overflow")),
                  ((3, -2100, 1), refused("Overflow")),
                  ((0, -1), refused("Unsupported", "mpmath.gammainc of an order <= 0"))]:
    case("gammainc", "gammainc", [F(a) for a in args], None, refusal=why)
for args, why in [((1e9, 1e9, None), refused("Unsupported", "mpmath.gammainc of an order and limit whose series needs over 10000 terms")),
                  ((2001, -3, inf), refused("Unsupported", "mpmath.gammainc of a whole order above 2000 with a negative limit")),
                  ((3, -2100, inf), refused("Overflow"))]:
    case("gammainc", "gammainc", [F(a) if a is not None else None for a in args] + [True], None, refusal=why)

# ---- besselj: every order up to 5000, negative non-integer orders at x > 0 ----
BESSELJ = [
    (0, 1), (1, 2.5), (1500, 1600), (5000, 5000), (-1500, 1600), (3, -2), (2, 1e300), (100, 1e-3), (0, 1e-300),
    (0, 2.404825557695773), (-1.5, 2), (0.5, 1), (-0.5, 1e-300), (1500.5, 1600), (2.5, 1e300), (-2.5, 1e6),
    (4999.5, 3000), (0.3, 50), (10.7, 64.5), (-7.3, 63.9), (1.5, 0), (0.25, 1e-10), (100.5, 100.5), (-100.5, 99),
    (20, 5), (1, 1e6), (7, 1e15), (-4999.7, 4999), (2500.3, 2600), (-0.5, 5e-324), (-3, 2.5), (-4, -7.5), (0, -64),
]
for n, x in BESSELJ:
    case("besselj", "besselj", [F(n), F(x)], lambda n=n, x=x: mpmath.besselj(n, x, maxprec=40000), tol=1e-14)
case("besselj", "besselj", [F(5000), F(1e4)], lambda: mpmath.besselj(5000, 10000, maxprec=40000), tol=1e-14)
for args, why in [((1.5, -2), refused("Unsupported", "mpmath.besselj of a negative argument and a non-integer order (complex)")),
                  ((-1.5, 0), refused("Value", "besselj of a negative non-integer order at 0 is a pole")),
                  ((-1000.5, 1e-3), refused("Overflow")), ((5000.5, 1), refused("Unsupported", "mpmath.besselj of this order"))]:
    case("besselj", "besselj", [F(a) for a in args], None, refusal=why)

# ---- quad: integrable singularities at an end, before and after a change of variable ----
NS = {k: getattr(mpmath, k) for k in ["sqrt", "exp", "log", "sin", "cos", "tan", "atan", "cosh", "sinh", "tanh", "pi"]}


def integrand(text):
    return eval("lambda x: " + text, dict(NS))


QUAD = [
    ("1/(sqrt(x)*(1+x))", [0, inf], lambda: mpmath.pi), ("1/sqrt(x)", [0, 1], lambda: 2), ("log(x)", [0, 1], lambda: -1),
    ("x**-0.9", [0, 1], lambda: 10), ("exp(-x)/sqrt(x)", [0, inf], lambda: mpmath.sqrt(mpmath.pi)),
    ("1/(1+x**2)", [-inf, inf], lambda: mpmath.pi), ("exp(-x**2)", [-inf, inf], lambda: mpmath.sqrt(mpmath.pi)),
    ("1/x**2", [1, inf], lambda: 1), ("x*log(x)", [0, 1], lambda: -0.25), ("sin(x)", [0, math.pi], None),
    ("1/sqrt(x*(1-x))", [0, 1], lambda: mpmath.pi), ("1/sqrt(1-x**2)", [-1, 1], lambda: mpmath.pi),
    ("log(1-x)", [0, 1], lambda: -1), ("(1-x)**-0.9", [0, 1], lambda: 10), ("1/sqrt(3-x)", [2, 3], lambda: 2),
    ("(x-1)**-0.5*exp(-x)", [1, inf], lambda: mpmath.sqrt(mpmath.pi) / mpmath.e),
    ("exp(-x)*log(x)", [0, inf], lambda: -mpmath.euler), ("1/sqrt(x)", [1, 0], lambda: -2),
    ("1/sqrt(-x)", [-1, 0], lambda: 2), ("1/sqrt(x)", [0, 1, 4], lambda: 4), ("x**-0.5*exp(-x)", [1e-300, 1], None),
    ("1/(1+x)**1.5", [0, inf], lambda: 2), ("log(x)*log(1-x)", [0, 1], lambda: 2 - mpmath.pi ** 2 / 6),
    ("1/sqrt(1e10-x)", [0, 1e10], lambda: 2e5), ("exp(-x**2)/sqrt(sqrt(x**2))", [-inf, 0, inf], lambda: mpmath.gamma(0.25)),
]


def quad_reference(text, points, closed):
    if closed is not None:
        return lambda: mpmath.mpf(closed())
    return lambda: mpmath.quad(integrand(text), [mpmath.mpf(p) for p in points])


for text, points, closed in QUAD:
    case("quad", "quad", [{"opaque_fn": [text, ["x"]]}, [F(p) for p in points]], quad_reference(text, points, closed),
         tol=2e-14)
# Integrals whose error estimate does not support the value the doubles reach: an
# oscillating integrand over an infinite interval, an end barely integrable (most of the
# integral of x^-0.999 lies below the smallest float), a tail decaying as 1/(x ln^2 x),
# whose share past the largest float is 1/710; and integrals that cancel to their rounding
# (log(x)/(1+x^2) is 0 over [0, inf], exp(-x^2) cos(50 x) is 1.8e-54 over the line).
UNSETTLED = refused("Value", "quad could not settle the integral: its error estimate is not small against the integral of |f|")
for text, points in [("sin(x)/x", [0, inf]), ("x**(-0.999)*exp(-x)", [0, inf]), ("1/(x*log(x)**2)", [math.e, inf]),
                     ("cos(x)/(1+x**2)", [0, inf]), ("sin(x)**2/x**2", [0, inf]),
                     ("1/(x*(1+log(x)**2))", [0, 1]), ("x**-0.99", [0, 1]), ("1/x**1.01", [1, inf]), ("sin(1/x)", [0, 1]),
                     ("sin(1/x)/x", [0, 1]), ("exp(-x)/(x*log(x)**2)", [0, 0.5]), ("cos(x)*exp(-x/1e6)", [0, inf])]:
    case("quad", "quad", [{"opaque_fn": [text, ["x"]]}, [F(p) for p in points]], None, refusal=UNSETTLED)
# Integrals that cancel to 0 (or nearly): settled against the integral of |f|, their value
# within 1e-13 of it of the truth, whatever their own size; at 53 bits and above. The
# integral of |f| by mpmath at 50 digits, split where f changes sign.


def integral_of_size(text, points, zeros=()):
    """The integral of |f| to 20 digits (a scale needs no more), split at f's zeros."""
    f = integrand(text)

    def size():
        with mpmath.workdps(20):
            return mpmath.quad(lambda x: abs(f(x)), sorted(set(mpmath.mpf(p) for p in list(points) + list(zeros))))
    return size


PI = mpmath.pi
for text, points, closed, zeros, precs in [
    ("sin(x)", [0, 2 * math.pi], lambda: 0, [PI], [53]), ("cos(x)", [0, math.pi], lambda: 0, [PI / 2], [53]),
    ("x*exp(-x**2)", [-inf, inf], lambda: 0, [0], [53]), ("sin(x)*exp(-x**2)", [-inf, inf], lambda: 0, [-PI, 0, PI], [53]),
    ("log(x)/(1+x**2)", [0, inf], lambda: 0, [1], [53]), ("log(x)/(1+x)**2", [0, inf], lambda: 0, [1], [53]),
    ("x - 0.5", [0, 1], lambda: 0, [0.5], [53]),
    ("x - 0.5", [0, 1.0000001], lambda: mpmath.mpf(1.0000001) * (mpmath.mpf(1.0000001) - 1) / 2, [0.5], [53]),
    ("sin(3*x)", [0, 2 * math.pi], lambda: 0, [k * PI / 3 for k in range(1, 6)], [53]),
    ("sin(50*x)", [0, math.pi], lambda: 0, [k * PI / 50 for k in range(1, 50)], [53, 100, 1000]),
    ("exp(-x**2)*cos(50*x)", [-inf, inf], lambda: mpmath.sqrt(mpmath.pi) * mpmath.exp(-625),
     [(2 * k + 1) * PI / 100 for k in range(-200, 200)], [53]),
]:
    for prec in precs:
        case("quad", "quad", [{"opaque_fn": [text, ["x"]]}, [F(p) for p in points]], closed, prec=prec, tol=1e-13,
             scale=integral_of_size(text, points, zeros))
# Integrals that settle past the last level: an integrand oscillating faster than its nodes
# resolve, and one whose values cancel in doubles (1 - cos(x) near 0), asked again with more
# digits. Within 1e-13 of mpmath at 50 digits.
for text, points, closed in [("sin(50*x)**2", [0, math.pi], lambda: mpmath.pi / 2), ("x*sin(200*x)", [0, 1], None),
                             ("(1 - cos(x))/x**2", [0, 1], None)]:
    for tag in ["opaque_fn", "fn"]:
        case("quad", "quad", [{tag: [text, ["x"]]}, [F(p) for p in points]], quad_reference(text, points, closed), tol=1e-13)
# Hard but settled in the doubles, or refused: never a value off the closed form.
for text, points, closed in [
    ("exp(-x)*x**-0.9", [0, inf], lambda: mpmath.gamma(0.1)), ("sin(x)/x", [0, 100], lambda: mpmath.si(100)),
    ("exp(-1/x)/x**2", [0, inf], lambda: 1), ("x**-0.5*log(x)", [0, 1], lambda: -4), ("log(x)**2", [0, 1], lambda: 2),
    ("1/(1+x**4)", [0, inf], lambda: mpmath.pi / mpmath.sqrt(8)), ("sin(x)*exp(-x)", [0, inf], lambda: mpmath.mpf(1) / 2),
    ("(x-1)**-0.3", [1, 2], lambda: mpmath.mpf(10) / 7), ("x**-0.99*exp(-x)", [1e-300, 1], lambda: mpmath.gammainc(0.01, 1e-300, 1)),
    ("exp(-x**2)", [-inf, 0, 0, inf], lambda: mpmath.sqrt(mpmath.pi)), ("x**3*exp(-x)", [0, 10, inf], lambda: 6),
    ("1/sqrt(x)/(1+x)", [0, 1e-300, inf], lambda: mpmath.pi), ("exp(-x)*cos(x)", [0, inf], lambda: mpmath.mpf(1) / 2),
    ("1/(x**2+1e-20)", [-1, 1], lambda: 2e10 * mpmath.atan(1e10)), ("sqrt(x)*log(x)", [0, 1], lambda: mpmath.mpf(-4) / 9),
]:
    case("quad", "quad", [{"opaque_fn": [text, ["x"]]}, [F(p) for p in points]], quad_reference(text, points, closed),
         tol=2e-14, refusal=ANY_REFUSAL)
NO_FINITE = refused("Value", "quad found no finite value of the integral")
for text, points, why in [("1/x", [1, inf], NO_FINITE), ("exp(x)", [0, 800], NO_FINITE),
                          ("exp(-x**2/1e-20)", [-inf, inf],
                           refused("Value", "quad found the integrand 0 at every node, which does not show that its integral is 0")),
                          ("x", [0, math.nan], refused("Value", "quad of an interval with a nan end")),
                          ("x", [1, 1 + 2 ** -52], refused("Value", "quad needs a float strictly between the ends of each interval"))]:
    case("quad", "quad", [{"opaque_fn": [text, ["x"]]}, [F(p) for p in points]], None, refusal=why)

# ---- diff of a plain function: steps that stay where the function is defined ----
X = sympy.Symbol("x", real=True)


def derivative(text, x, prec=53):
    expr = sympy.sympify(text, locals={"x": X}, rational=True)
    digits = max(60, prec * 31 // 100 + 20)
    return lambda: mpmath.mpf(str(sympy.diff(expr, X).subs(X, sympy.Rational(x)).evalf(digits)))


DIFF = [
    ("exp(x)", 80.0), ("tan(x)", 1.55), ("sqrt(x)", 0.02), ("sqrt(x)", 1e-10), ("sqrt(x)", 1e-300), ("log(x)", 1e-5),
    ("sin(x)", 1e5), ("exp(x)", -700.0), ("1/x", 1e-8), ("tan(x)", 1.5707), ("sin(1/x)", 0.01), ("exp(x)", 700.0),
    ("log(x)", 1e300), ("x**1.5", 1e-200), ("cosh(x)", 0.0), ("log(x)", 1.0), ("x**2 + x", 1.0), ("exp(-x**2)", 3.0),
    ("1/(1+x**2)", 1e-3), ("x**10", 2.0), ("sin(x)", 0.0), ("log(1+x)", 1e-12), ("sqrt(x)", 1e5), ("atan(x)", 0.0),
    ("sqrt(1-x**2)", 0.999999), ("1/(x-3)", 3.001), ("x**3", 0.0), ("tanh(x)", -5.0),
]
for text, x in DIFF:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x), tol=1e-8)
# Steps scaled to x as well as to the function, made exact about x: sin far from 0 (the
# rounding of x + h once passed for a settled estimate 2.3e-5 off at 1e10), powers at a tiny
# x (steps far wider than x gave 0 for x^3 at 1e-100).
for text, x in [("sin(x)", 1e8), ("sin(x)", 1e9), ("sin(x)", 1e10), ("sin(x)", 1e11), ("cos(x)", 3e9), ("exp(x)", 1e-100),
                ("x**3", 1e-100), ("x**2", 1e-150), ("x**3 + x**2", 1e-80), ("sin(x)", 1e-200), ("x**4", -1e-70),
                ("1/(x-3)", 3.0000001), ("log(x)", 1e-300), ("x**2", 12345.678)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x), tol=1e-8)
# Hard for the doubles: a settled value or a refusal, never a value off sympy's.
for text, x in [("sin(x)", 1e12), ("tan(x)", 1.5707963), ("exp(x)", 709.0), ("x**5", 1e-60),
                ("sin(x)*x**2", 1e-90), ("1/x", 1e-305), ("atan(x)", 1e8), ("x*exp(-x)", 1.0), ("sin(1e6*x)", 1.0),
                ("log(1+x)", 1e-200), ("sqrt(x)", 1e-320)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x), tol=1e-8, refusal=ANY_REFUSAL)


def change_near(text, x, prec=53):
    """The size of f's change near x: the larger of |f(x +- H) - f(x)| / H, H = max(|x|, 1) / 10
    (a side where f is not real left out), from sympy at 60 digits."""
    expr = sympy.sympify(text, locals={"x": X}, rational=True)
    at = sympy.Rational(x)
    h = sympy.Rational(max(abs(at), 1)) / 10
    here = expr.subs(X, at)

    def size():
        sizes = []
        for side in (at + h, at - h):
            change = (expr.subs(X, side) - here).evalf(60)
            if change.is_real:
                sizes.append(abs(mpmath.mpf(str(change))) / mpmath.mpf(str(h.evalf(60))))
        return max(sizes)
    return size


# Derivatives at a stationary point, or far below f's change near x where no step resolves
# them relatively: settled against that change, within 1e-13 of it of sympy's; a derivative
# at a stationary point is 0. The same of a compiled expression, whose derivative is its own.
for text, x, prec in [("cos(x)", math.pi, 53), ("exp(-(x-2)**2)", 2.0, 53), ("(x-1)**2", 1.0, 53), ("x**3 - 3*x", 1.0, 53),
                      ("(x-1)**2", 1.0, 100), ("x**3 - 3*x", 1.0, 100), ("(x-2)**2", 2.0, 53), ("(x-1)**4", 1.0, 53),
                      ("(x-1)**4", 1.0, 64), ("x**2 - 2*x", 1.0, 53), ("(x-3)**2", 3.0, 100)]:
    point = {"mpf": repr(x)} if prec > 53 else F(x)
    for tag in ["opaque_fn", "fn"]:
        case("diff", "diff", [{tag: [text, ["x"]]}, point], derivative(text, x, prec), prec=prec, tol=1e-13,
             scale=change_near(text, x, prec))
for text, x in [("cos(x)", 1e-100), ("cosh(x)", 1e-150), ("sin(x)", math.pi / 2), ("cos(x)", 1e-8),
                ("x**3 + x**2", -1.6657149662093108e-163)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x), tol=1e-13, scale=change_near(text, x))
for text, x, prec in [("x**2", 1e60, 100), ("log(x)", 1e-40, 100), ("sqrt(x)", 1e-200, 64), ("exp(x)", 1.0, 1100),
                      ("x**3", 1e300, 200), ("sin(x)", 1e10, 64), ("1/x", 1e-300, 54), ("sqrt(x - 1)", 1 + 2 ** -40, 100)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x, prec), prec=prec,
         tol=mpmath.mpf(2) ** -(prec - 8))
# Compiled expressions: the derivative's own expression evaluated at rising precision until
# two evaluations agree (1 - tanh^2 cancels 43 bits at 15.7, 3x^2 - 3 cancels at 1.0000001,
# cos(1e6 x) at 4e135 needs its argument to 470 bits); past the floats an overflow.
for text, x, prec in [("tanh(x)", -15.74384382657437, 53), ("tanh(x)", 15.397007652219287, 64),
                      ("x**3 - 3*x", 1.0000001, 53), ("sin(1e6*x)", 3.804493263814098e+135, 100),
                      ("exp(-x**2)", 30.0, 53), ("log(x)", 1e-300, 200)]:
    case("diff", "diff", [{"fn": [text, ["x"]]}, F(x)], derivative(text, x, prec), prec=prec,
         tol=4e-16 if prec == 53 else mpmath.mpf(2) ** -(prec - 2))
for text, x in [("x**5", 1e114), ("exp(x)", 1e8)]:
    case("diff", "diff", [{"fn": [text, ["x"]]}, F(x)], None, refusal=refused("Overflow"))
# At high precision a plain function is evaluated with more bits where its change over the
# step is too small against its value (atan at 4e26), and a quotient of exactly 0 away from 0
# is no value (cos at 1e-100 changes by 2^-660 of itself).
for text, x, prec in [("atan(x)", -3.907170525301728e+26, 64), ("cos(x)", 1e-100, 100)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x, prec), prec=prec, tol=1e-15)
# Values that carry more than their rounding (1e6 x rounded inside sin): refused or right.
# (At -9.06889238568156 the rounding of 1e6 x repeats every four points of a power-of-two lattice.)
for text, x in [("sin(1e6*x)", -18.70513522318284), ("sin(1e6*x)", -11.587840100614546),
                ("sin(1e6*x)", -9.06889238568156)]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], derivative(text, x), tol=1e-8, refusal=ANY_REFUSAL)
# Where no float step can resolve the derivative: a slope of 1e-20 on values near pi/2, a
# period far below the spacing of the floats near x, a pole 3e-8 of x away, a slope below
# the rounding of tanh's values, a slope of 1e-8 on values near 1.
NO_STEP = refused("Value", "diff found no step at which the derivative settles")
for text, x, why in [("atan(x)", 1e10, NO_STEP), ("sin(x)", 1e15, NO_STEP), ("tanh(x)", 20.0, NO_STEP),
                     ("x**2", 1e200, NO_STEP), ("sqrt(x)", 0.0, refused("Value", "the expression is not real there")),
                     ("tanh(x)", 30.0, refused("Value", "diff found no step at which the function changes")),
                     ("log(x)", -1.0, refused("Value", "the expression is not real there"))]:
    case("diff", "diff", [{"opaque_fn": [text, ["x"]]}, F(x)], None, refusal=why)

# ---- run ---------------------------------------------------------------------------------


def check(k, reply):
    with mpmath.workprec(max(k["prec"], 166) + 64):
        return check_at_precision(k, reply)


def check_at_precision(k, reply):
    if k["refusal"] == ANY_REFUSAL:
        if not reply.get("ok"):
            return None
    elif k["refusal"] is not None:
        kind, message = k["refusal"]
        if reply.get("ok") or reply.get("kind") != kind or reply.get("message", "") != message:
            return f"expected the refusal {kind} {message!r}, module {reply}"
        return None
    want = mpmath.mpf(k["want"]())
    if k["prec"] == 53 and abs(want) > mpmath.mpf(sys.float_info.max):
        # Past the largest float: refused as an overflow.
        if reply.get("ok") or reply.get("kind") != "Overflow":
            return f"mpmath {mpmath.nstr(want, 20)} is past the floats, module {reply}"
        return None
    if not reply.get("ok") or reply.get("type") not in ("float", "mpf"):
        return f"module {reply}"
    got = exact_value(reply)
    if k["prec"] == 53 and want != 0 and float(want) == 0.0:
        # Below the smallest float: zero.
        return None if got == 0 else f"mpmath {mpmath.nstr(want, 20)} rounds to 0.0, module {reply}"
    if k["tol"] == 0:
        return None if got == want else f"module {mpmath.nstr(got, 25)}, exact {mpmath.nstr(want, 25)}"
    if k["scale"] is not None:
        scale = mpmath.mpf(k["scale"]())
        error = abs(got - want) / scale
        if error <= k["tol"]:
            return None
        return f"module {mpmath.nstr(got, 20)}, reference {mpmath.nstr(want, 20)}: {mpmath.nstr(error, 3)} of {mpmath.nstr(scale, 8)}"
    # A zero value is compared absolutely.
    scale = abs(want) if want != 0 else 1
    error = abs(got - want) / scale
    if error <= k["tol"]:
        return None
    return f"module {mpmath.nstr(got, 20)}, mpmath {mpmath.nstr(want, 20)} (relative error {mpmath.nstr(error, 3)})"


def main():
    probe = sys.argv[1]
    requests = []
    for k in cases:
        r = {"op": "mpmath_call", "name": k["name"], "args": k["args"]}
        if k["prec"] != 53:
            r["prec"] = k["prec"]
        requests.append(r)
    replies = [json.loads(line) for line in run_probe(probe, requests)]
    failures = []
    for k, reply, r in zip(cases, replies, requests):
        why = check(k, reply)
        if why:
            line = json.dumps(r)
            failures.append(f"{k['group']}: {line if len(line) <= 140 else line[:137] + '...'}: {why}")
    return report(len(cases), f"mpmath {mpmath.__version__} at 50 digits, sympy {sympy.__version__}", DIFFERENCES, failures)


# Where the module answers otherwise than mpmath on purpose.
DIFFERENCES = [
    "quad of an integral its error estimate does not support (sin(x)/x and cos(x)/(1+x**2) over [0, inf], "
    "x**(-0.999)*exp(-x) over [0, inf], 1/(x*log(x)**2) over [e, inf], ...): refused, where mpmath returns its sum",
    "quad of an integral that cancels to 0: the sum's rounding (2.4e-16 for log(x)/(1+x**2) over [0, inf]), "
    "within 1e-13 of the integral of |f|, where mpmath at 50 digits gives 1e-50 or less",
    "diff of a plain function at a stationary point: 0, where mpmath gives the rounding of its differences",
    "diff of a plain function whose derivative no step resolves relatively (cos at 1e-8): settled against f's change "
    "near x, to 1e-13 of it rather than to its own digits",
]


if __name__ == "__main__":
    sys.exit(main())

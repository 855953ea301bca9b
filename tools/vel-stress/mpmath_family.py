"""The judged lines of vel-stress's mpmath family: fsum over long lists at high precision,
quad of integrands with closed forms that the doubles find hard (oscillating, barely
integrable, slowly decaying, cancelling to almost nothing or to 0), diff of functions whose
exact derivative sympy gives, at x far from 1, near poles and at stationary points, gammainc
over short intervals and regularised, and asin and acos of an mpf a hair from 1. Each line
comes with its check: the value the module returns must be the reference's (the exact sum
rounded once, the closed form or mpmath at 50 digits, sympy's derivative), relatively or,
for an integral that cancels or a derivative far below f's change near x, within the same
tolerance of the integral of |f| or of that change; a refusal is not judged here.

Needs mpmath and sympy (Debian's python3-mpmath and python3-sympy, on /usr/bin/python3)."""
import math
import os
import random
import sys
from fractions import Fraction
from typing import Callable, Optional

try:
    import mpmath
    import sympy
except ImportError:
    raise SystemExit("the mpmath family of vel-stress needs python3-mpmath and python3-sympy for /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "vel-probe", "tests"))
from probe_session import exact_value, hexf  # noqa: E402

inf = math.inf
DIGITS = 50
# A value the module returns is held to this relative error: its own estimates accept
# 2^-30 (quad, diff), so a value off by more than ten times that is one they did not support.
TOLERANCE = 1e-8
# gammainc computes in doubles: a few units in the last place, 1e-13 for large orders.
GAMMAINC_TOLERANCE = 1e-11

Check = Callable[[dict], Optional[str]]


def settled(evaluate, what):
    """evaluate() at 120, 240, ... 1920 digits until two values agree to 40 digits; two zeros
    agree only at the last (1 - tanh(x)^2 at 259.6 is 0 to 225 digits). A value that is not
    real is returned as its text."""
    previous = None
    steps = (120, 240, 480, 960, 1920)
    for digits in steps:
        with mpmath.workdps(digits):
            value = evaluate()
            if isinstance(value, mpmath.mpc):
                if value.imag != 0:
                    return f"{what} is not real ({mpmath.nstr(value, 8)})"
                value = value.real
            value = +value
        if previous is not None and (value != 0 or digits == steps[-1]) and \
                (value == previous or abs(value - previous) <= abs(value) * mpmath.mpf(10) ** -40):
            return value
        previous = value
    raise ValueError(f"no settled value of {what}")


def returned(reply):
    """The exact value of a float or mpf reply (NaN and the infinities included), or None for
    a refusal or another kind."""
    if not isinstance(reply, dict) or not reply.get("ok") or reply.get("type") not in ("float", "mpf"):
        return None
    special = {"nan": mpmath.nan, "-nan": mpmath.nan, "inf": mpmath.inf, "-inf": -mpmath.inf}
    if reply["type"] == "mpf" and reply.get("m") in special:
        return special[reply["m"]]
    return exact_value(reply)


def held_to(reference, tolerance, what, scale=None):
    """A check of a reply against a reference value (a thunk, so that a line the module
    refuses costs no reference): the relative error within tolerance, or, given a scale (a
    thunk: the integral of |f|, the size of f's change near x), the error within tolerance of
    that; a reference beyond the floats must be refused, one below them may be met by any
    subnormal near it."""
    def check(reply):
        got = returned(reply)
        if got is None:
            return None
        with mpmath.workdps(DIGITS):
            try:
                want = reference()
            except Exception:  # mpmath or sympy without a value here (or failing at it)
                return None  # no reference to hold the value to

            if isinstance(want, str):
                return f"{what}: a value {mpmath.nstr(got, 17)} where the reference has none ({want})"
            want = mpmath.mpf(want)
            if not mpmath.isfinite(want) or not mpmath.isfinite(got):
                return f"{what}: {mpmath.nstr(got, 17)}, the reference {mpmath.nstr(want, 17)}"
            if reply["type"] == "float" and abs(want) < mpmath.mpf(2.2250738585072014e-308):
                # Below the floats: zero or a subnormal near it.
                if abs(got - want) <= mpmath.ldexp(1, -1070):
                    return None
            elif got == 0 and want != 0 and abs(mpmath.log(abs(want), 2)) > 2 ** 30:
                return None  # below even the exponents of the multi-precision floats
            elif want == 0:
                if got == 0:
                    return None
            elif abs(got - want) <= tolerance * abs(want):
                return None
            if scale is not None:
                try:
                    size = mpmath.mpf(scale())
                except Exception:  # no scale to be had: the value is held to itself
                    size = None
                if size is not None and mpmath.isfinite(size) and abs(got - want) <= tolerance * size:
                    return None
            return f"{what}: {mpmath.nstr(got, 17)}, the reference {mpmath.nstr(want, 17)}"
    return check


# ---- fsum: long lists at high precision, exact before one rounding ----------------------------

def exact_terms(items, prec):
    """The items as exact (mantissa, exponent) pairs: ints and floats as they are (ints as
    floats at 53 bits, where fsum sums floats as math.fsum does), mpf texts read at prec
    bits as the probe reads them."""
    out = []
    for item in items:
        if isinstance(item, int) and prec == 53:
            n, d = float(item).as_integer_ratio()
            out.append((n, -(d.bit_length() - 1)))
        elif isinstance(item, int):
            out.append((item, 0))
        elif "f" in item:
            n, d = float.fromhex(item["f"]).as_integer_ratio()
            out.append((n, -(d.bit_length() - 1)))
        else:
            # The decimal text rounded once to prec bits, as MPFR reads it (mpmath's own
            # reading of a long exponent is not always the nearest).
            digits, _, power = item["mpf"].partition("e")
            ratio = Fraction(int(digits)) * Fraction(10) ** int(power or 0)
            sign, man, exp, _ = mpmath.libmp.from_rational(ratio.numerator, ratio.denominator, prec, "n")
            out.append(((-1) ** sign * int(man), int(exp)))
    return out


def exact_sum(items, prec, how):
    """The exact sum of the items (their absolute values, their squares) rounded once to prec
    bits, as an mpf at prec bits (53: the float, None when it is past the floats)."""
    try:
        terms = exact_terms(items, prec)
    except OverflowError:
        return None  # an int past the floats, at 53 bits
    if how == "absolute":
        terms = [(abs(m), e) for m, e in terms]
    elif how == "squared":
        terms = [(m * m, 2 * e) for m, e in terms]
    low = min((e for m, e in terms if m), default=0)
    total = sum(m << (e - low) for m, e in terms)
    if prec == 53:
        # The float the sum rounds to, subnormals included; none past the floats.
        try:
            return mpmath.mpf(float(Fraction(total) * Fraction(2) ** low))
        except OverflowError:
            return None
    with mpmath.workprec(prec):
        return mpmath.ldexp(mpmath.mpf(total), low)


def fsum_check(items, prec, how):
    def check(reply):
        got = returned(reply)
        want = exact_sum(items, prec, how)
        if got is None:
            if want is None and not reply.get("ok") and reply.get("kind") == "Overflow":
                return None
            return None if not reply.get("ok") else f"fsum: a reply of type {reply.get('type')}"
        if want is None:
            return f"fsum: {mpmath.nstr(got, 17)} for a sum past the floats"
        if got != want:
            with mpmath.workprec(prec):
                return f"fsum at {prec} bits ({how}): {mpmath.nstr(got, 25)}, the exact sum {mpmath.nstr(want, 25)}"
        return None
    return check


def spread_float(rng):
    return rng.choice([-1, 1]) * rng.uniform(1, 2) * 2.0 ** rng.randint(-1074, 1020)


def fsum_line(rng):
    prec = rng.choice([53, 54, 64, 200, 1000, 20000, 100000, 100000])
    shape = rng.choice(["counting", "floats", "mpf", "big", "mixed"])
    if shape == "counting":
        n = rng.choice([1000, 50000, 100000])
        items = list(range(n)) if rng.random() < 0.7 else [rng.randint(-2 ** 62, 2 ** 62) for _ in range(n)]
    elif shape == "floats":
        items = [hexf(spread_float(rng)) for _ in range(rng.choice([100, 5000, 20000]))]
        items += [hexf(-float.fromhex(x["f"])) for x in rng.sample(items, len(items) // 3)]
    elif shape == "mpf":
        items = [{"mpf": f"{rng.choice(['-', ''])}{rng.randint(1, 10 ** 40)}e{rng.randint(-2000, 2000)}"}
                 for _ in range(rng.choice([10, 500, 2000]))]
    elif shape == "big":
        items = [rng.choice([-1, 1]) * rng.randint(1, 10 ** rng.randint(1, 1000)) for _ in range(rng.choice([10, 500]))]
    else:
        items = ([hexf(spread_float(rng)) for _ in range(300)] + [rng.randint(-10 ** 30, 10 ** 30) for _ in range(300)]
                 + [{"mpf": f"{rng.randint(1, 999)}e{rng.randint(-500, 500)}"} for _ in range(100)])
    rng.shuffle(items)
    if prec == 53 and shape in ("mpf", "mixed"):
        prec = 64  # an mpf is read at the line's precision, and none is made below 54 bits
    how, flags = rng.choice([("plain", []), ("plain", []), ("plain", []), ("absolute", [True]), ("squared", [False, True])])
    return {"op": "mpmath_call", "name": "fsum", "args": [items] + flags, "prec": prec}, fsum_check(items, prec, how)


# ---- quad: hard integrals with closed forms ------------------------------------------------

def size_between(f, a, b, zeros):
    """The integral of |f| over [a, b] to 15 digits, split at f's zeros inside."""
    with mpmath.workdps(15):
        cuts = [a] + [z for z in zeros if a < z < b] + [b]
        return mpmath.quad(lambda x: abs(f(x)), [mpmath.mpf(c) for c in cuts])


def quad_case(rng):
    """(integrand text, points, closed form thunk, integral of |f| thunk or None where f
    keeps its sign) of one hard integral."""
    case = quad_case_of(rng)
    return case if len(case) == 4 else case + (None,)


# Integrals that cancel to 0: (text, points, the integral of |f|).
CANCELLING = [
    ("sin(x)", [0, 2 * math.pi], lambda: 4), ("sin(3*x)", [0, 2 * math.pi], lambda: 4), ("cos(x)", [0, math.pi], lambda: 2),
    ("sin(50*x)", [0, math.pi], lambda: 2), ("x*exp(-x**2)", [-inf, inf], lambda: 1),
    ("log(x)/(1+x**2)", [0, inf], lambda: 2 * mpmath.catalan), ("log(x)/(1+x)**2", [0, inf], lambda: 2 * mpmath.log(2)),
    ("x - 0.5", [0, 1], lambda: mpmath.mpf(1) / 4), ("x**3 - x + 0.25", [0, 1], lambda: size_between(
        lambda x: x ** 3 - x + mpmath.mpf(1) / 4, 0, 1, mpmath.polyroots([1, 0, -1, mpmath.mpf(1) / 4])))]


def quad_case_of(rng):
    pick = rng.randrange(15)
    if pick == 0:
        a = rng.choice([-0.999, -0.99, -0.9, -0.5, 0.0, 0.5, 2.7])
        return f"x**({a})*exp(-x)", [0, inf], lambda: mpmath.gamma(a + 1)
    if pick == 1:
        k = rng.choice([1, 3, 0.1])
        return f"sin({k}*x)/x", [0, inf], lambda: mpmath.pi / 2
    if pick == 2:
        k = rng.choice([1, 10, 100])
        return (f"cos({k}*x)*exp(-x)", [0, inf], lambda: mpmath.mpf(1) / (1 + mpmath.mpf(k) ** 2),
                lambda: size_between(lambda x: mpmath.cos(k * x) * mpmath.exp(-x), 0, 50,
                                     [(j + mpmath.mpf(1) / 2) * mpmath.pi / k for j in range(int(50 * k / math.pi) + 1)]))
    if pick == 3:
        a = rng.choice([math.e, 10.0, 1e10])
        return "1/(x*log(x)**2)", [a, inf], lambda: 1 / mpmath.log(a)
    if pick == 4:
        a, b = sorted(rng.sample([-inf, -1e10, -1.0, 0.0, 0.5, 3.0, 1e8, inf], 2))
        return "1/(1+x**2)", [a, b], lambda: mpmath.atan(b) - mpmath.atan(a)
    if pick == 5:
        p, b = rng.choice([-0.999, -0.99, -0.5, 0.3, 3.0]), rng.choice([1.0, 1e-10, 1e10])
        return f"x**({p})", [0, b], lambda: mpmath.mpf(b) ** (p + 1) / (p + 1)
    if pick == 6:
        n = rng.randint(1, 6)
        return f"log(x)**{n}", [0, 1], lambda: (-1) ** n * mpmath.factorial(n)
    if pick == 7:
        c = rng.choice([1e-3, 1.0, 1e3])
        return f"exp(-{c}*x)", [0, inf], lambda: 1 / mpmath.mpf(c)
    if pick == 8:
        return "1/sqrt(1-x**2)", [-1, 1], lambda: mpmath.pi
    if pick == 9:
        p = rng.choice([-0.99, -0.5, 0.0, 2.0])
        return f"x**({p})*log(x)", [0, 1], lambda: -1 / (mpmath.mpf(p) + 1) ** 2
    if pick == 10:
        return "sin(x)**2/x**2", [0, inf], lambda: mpmath.pi / 2
    if pick == 11:
        e = rng.choice([1e-2, 1e-10, 1e-20])
        return f"1/(x**2+{e})", [-1, 1], lambda: 2 * mpmath.atan(1 / mpmath.sqrt(e)) / mpmath.sqrt(e)
    if pick == 12:
        w = rng.choice([1e-2, 1e-10, 1e-20])  # a spike that may fall between every node
        return f"exp(-x**2/{w})", rng.choice([[-inf, inf], [-1, 1], [-1, 2]]), lambda: mpmath.sqrt(mpmath.pi * w)
    if pick == 13:
        text, points, size = rng.choice(CANCELLING)
        return text, points, lambda: 0, size
    k = rng.choice([1, 10, 50])
    return (f"exp(-x**2)*cos({k}*x)", [-inf, inf], lambda: mpmath.sqrt(mpmath.pi) * mpmath.exp(-mpmath.mpf(k) ** 2 / 4),
            lambda: 2 * size_between(lambda x: mpmath.exp(-x * x) * mpmath.cos(k * x), 0, 9,
                                     [(j + mpmath.mpf(1) / 2) * mpmath.pi / k for j in range(int(9 * k / math.pi) + 1)]))


def quad_line(rng):
    text, points, closed, size = quad_case(rng)
    line = {"op": "mpmath_call", "name": "quad", "args": [{rng.choice(["opaque_fn", "fn"]): [text, ["x"]]},
                                                           [hexf(p) for p in points]]}
    if rng.random() < 0.2:
        line["prec"] = rng.choice([64, 200])
    return line, held_to(closed, TOLERANCE, f"quad of {text} over {points}", size)


# ---- diff: sympy's exact derivatives at hard points ---------------------------------------

DIFF_TEXTS = ["sin(x)", "cos(x)", "exp(x)", "log(x)", "sqrt(x)", "x**3", "x**2 + x", "1/(x-3)", "atan(x)", "tanh(x)",
              "x**5", "sin(x)*x**2", "exp(-x**2)", "1/x", "x*log(x)", "cosh(x)", "x**3 + x**2", "sin(1e6*x)"]
X = sympy.Symbol("x", real=True)


def sympy_derivative(text, x):
    """sympy's exact derivative at the float x, evaluated by mpmath at rising precision until
    it settles (sympy's own evalf gives 1 - tanh(x)^2 at 259.6 as 0): an mpf, or the text of
    what was found instead (not real, infinite)."""
    expr = sympy.sympify(text, locals={"x": X}, rational=True)  # 1e6 exactly, as the module reads it
    derivative = sympy.lambdify(X, sympy.diff(expr, X), "mpmath")
    try:
        return settled(lambda: derivative(mpmath.mpf(x)), "the derivative")
    except (ZeroDivisionError, ValueError) as e:
        return f"{type(e).__name__} {e}".strip()


def change_near(text, x):
    """The size of f's change near x, which a derivative settled against it is held to: the
    largest |f(s) - f(x)| / |s - x| over s = x +- H 2^-k, H = max(|x|, 1) / 10, k = 0 to 12
    (points where f is not real left out), at 50 digits."""
    expr = sympy.sympify(text, locals={"x": X}, rational=True)
    f = sympy.lambdify(X, expr, "mpmath")

    def size():
        with mpmath.workdps(DIGITS):
            at = mpmath.mpf(x)
            here = f(at)
            sizes = []
            for k in range(13):
                step = max(abs(at), 1) / 10 / mpmath.mpf(2) ** k
                for s in (at + step, at - step):
                    try:
                        v = f(s)
                    except (ZeroDivisionError, ValueError):
                        continue
                    if isinstance(v, mpmath.mpc) or isinstance(here, mpmath.mpc):
                        continue
                    sizes.append(abs(v - here) / step)
            return max(sizes)
    return size


# Derivatives at stationary points (0), whose plain-function differences are f's rounding.
STATIONARY = [("cos(x)", math.pi), ("exp(-(x-2)**2)", 2.0), ("(x-1)**2", 1.0), ("x**3 - 3*x", 1.0), ("(x-1)**4", 1.0),
              ("x**2 - 2*x", 1.0), ("sin(x)", math.pi / 2), ("cosh(x)", 0.0), ("x**3 - 3*x", -1.0), ("cos(x)", 0.0)]


def diff_point(rng):
    r = rng.random()
    if r < 0.4:
        return rng.choice([-1, 1]) * 10.0 ** rng.uniform(-300, 300)
    if r < 0.6:
        return rng.choice([1e8, 1e9, 1e10, 1e11, 1e12, 1e-100, 1e-200, 3.0000001, 2.9999999, 1.5707963267948966])
    return rng.uniform(-20, 20)


def diff_line(rng):
    if rng.random() < 0.1:
        text, x = rng.choice(STATIONARY)
    else:
        text, x = rng.choice(DIFF_TEXTS), diff_point(rng)
    line = {"op": "mpmath_call", "name": "diff",
            "args": [{rng.choice(["opaque_fn", "opaque_fn", "fn"]): [text, ["x"]]}, hexf(x)]}
    if rng.random() < 0.2:
        line["prec"] = rng.choice([64, 100, 200])
    return line, held_to(lambda: sympy_derivative(text, x), TOLERANCE, f"diff of {text} at {x!r}", change_near(text, x))


# ---- asin and acos by an mpf a hair from 1: refused past it, never NaN -----------------------

def arc_line(rng):
    prec = rng.choice([64, 100, 200, 1000])
    k = rng.choice([1, 30, prec - 10, prec - 1, prec, prec + 5])
    with mpmath.workprec(prec + 64):
        x = rng.choice([1, -1]) * (1 + rng.choice([1, -1]) * mpmath.mpf(2) ** -k)
        text = mpmath.nstr(x, prec // 3 + 30, strip_zeros=False)
    name = rng.choice(["asin", "acos"])

    def reference():
        with mpmath.workprec(prec):
            value = getattr(mpmath, name)(mpmath.mpf(text))
        return "complex" if isinstance(value, mpmath.mpc) else value

    return ({"op": "mpmath_call", "name": name, "args": [{"mpf": text}], "prec": prec},
            held_to(reference, max(2.0 ** -(prec - 4), 1e-45), f"{name}({text}) at {prec} bits"))  # held at 50 digits


# ---- gammainc: short intervals, regularised values ----------------------------------------

def gammainc_line(rng):
    z = rng.choice([0.5, 1.0, 2.5, 5.0, 30.0, 100.0, 170.5, 250.0, 1e4])
    a = rng.choice([z, z / 2, 2 * z, rng.uniform(0, 3 * z), 1e-3])
    b = a + rng.choice([1e-9, 1e-6, 1e-3, 1.0]) * max(a, 1.0) * rng.choice([1, -1])
    if rng.random() < 0.3:
        b = rng.choice([inf, None])
    regularized = rng.random() < 0.5
    args = [hexf(z), hexf(a), None if b is None else hexf(b)] + ([True] if regularized else [])

    def reference():
        # mpmath's difference of two tails over a short interval loses digits (at 50 digits
        # gammainc(250, 539.5437, 539.5442, regularized=True) is off in the 8th, at 240
        # gammainc(1e4, 14230.82044, 14230.82043, regularized=True) is 0 for -3e-313): the
        # value at rising precision, once two agree.
        return settled(lambda: mpmath.gammainc(z, a, inf if b is None else b, regularized=regularized), "gammainc")

    return ({"op": "mpmath_call", "name": "gammainc", "args": args},
            held_to(reference, GAMMAINC_TOLERANCE, f"gammainc({z!r}, {a!r}, {b!r}, {regularized})"))


def judged_line(rng):
    """One mpmath_call line (a dict) and the check of its reply."""
    return rng.choice([fsum_line, quad_line, quad_line, diff_line, diff_line, gammainc_line, arc_line])(rng)


if __name__ == "__main__":
    # A look at the lines: python3 mpmath_family.py [count]
    rng = random.Random(1)
    for _ in range(int(sys.argv[1]) if len(sys.argv) > 1 else 10):
        line, _ = judged_line(rng)
        text = repr(line)
        print(text if len(text) < 200 else text[:197] + "...")

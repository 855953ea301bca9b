#!/usr/bin/python3
"""Drives vel-probe with a table of mpmath_call cases and compares every reply with what
python3-mpmath computes at the same working precision, within the tolerance each case
states. Where the module differs from mpmath on purpose, the case says so, the module's
own reply is checked, and the difference is printed.

Runs with the system's interpreter (Debian's python3-mpmath lives there).

usage: compare_mpmath.py path/to/vel-probe
"""
import json
import math
import re
import sys

try:
    import mpmath
except ImportError:
    raise SystemExit("compare_mpmath.py needs python3-mpmath for /usr/bin/python3 (scripts/setup installs it)")

from probe_session import hexf, report, run_probe

# ---- values: each argument gives the probe's tagged form and a maker of the mpmath value --


class V:
    """An argument: its vel-probe request form and its mpmath value (made at the case's
    precision, so that an mpf is read at the same number of bits on both sides)."""

    def __init__(self, probe, make):
        self.probe, self.make = probe, make


def i(n): return V(n, lambda: n)
def f(x): return V(hexf(x), lambda: float(x))
def c(re_, im): return V({"c": [hexf(re_), hexf(im)]}, lambda: complex(re_, im))
def s(t): return V({"s": t}, lambda: t)
def mp(text): return V({"mpf": text}, lambda: mpmath.mpf(text))
def lst(*vs): return V([v.probe for v in vs], lambda: [v.make() for v in vs])


# Relative tolerances. Elementary functions: two units in the last place of a double (the
# platform's sine and mpmath's own 53-bit result may each be a unit off). The special
# functions as their tests state them: zeta, E1 and gamma to double precision, the
# incomplete gamma function and beta through exp(lgamma) to 1e-13.
ULP2 = 4.5e-16
SPECIAL = 1e-15
LOOSE = 1e-13

cases = []


def case(name, args, prec=53, tol=ULP2, kind=None, differs=None, expected=None, thunk=None, op=None):
    """kind: the reply type when the module deliberately answers in doubles above 53 bits.
    differs/expected: a deliberate difference and the module's own reply (ok, kind, message
    or repr). op: a runtime operation of the probe in place of an mpmath_call (its thunk the
    same operation on mpmath's values)."""
    cases.append(dict(name=name, args=args, prec=prec, tol=tol, kind=kind, differs=differs, expected=expected,
                      thunk=thunk or (lambda *a, name=name: getattr(mpmath, name)(*a)), op=op))


# ---- at 53 bits: doubles, and cmath's complex results ----
for name in ["exp", "log", "ln", "sin", "cos", "tan", "sec", "csc", "cot", "sqrt", "asin", "acos", "atan", "sinh",
             "cosh", "tanh", "fabs", "expm1", "log1p", "log10", "erf", "erfc", "floor", "ceil"]:
    for x in [f(0.75), f(2.5), i(3), f(1e-10)]:
        if name in ("asin", "acos") and x.make() > 1:
            # cmath takes a real argument beyond 1 as approached from above the cut.
            case(name, [x], tol=SPECIAL, differs="beyond 1: cmath's side of the branch cut, mpmath's conjugate",
                 thunk=lambda x, name=name: mpmath.conj(getattr(mpmath, name)(x)))
        else:
            case(name, [x])
for name, x in [("log", f(-0.3)), ("sqrt", f(-0.3)), ("sqrt", i(-4)), ("log", i(-1))]:
    case(name, [x], tol=SPECIAL)
for name in ["sqrt", "exp", "log", "sin", "cos", "tan", "atan", "sinh", "tanh"]:
    case(name, [c(1.5, -0.5)], tol=SPECIAL)
case("log", [i(0)])
case("sec", [f(0.0)])
case("csc", [f(0.0)])
case("cot", [i(0)])

# ---- the special functions, at 53 bits ----
for x in [1.0001, 1.5, 2, 3, 10, 59.9, 61]:
    case("zeta", [f(x)], tol=SPECIAL)
for x in [0.5, 5, 10.3, 33.7]:
    case("gammainc", [f(x)], tol=SPECIAL)
case("gammainc", [i(2), i(1)], tol=LOOSE)
case("gammainc", [f(0.5), i(2)], tol=LOOSE)
case("gammainc", [i(4), i(40)], tol=LOOSE)
case("gammainc", [i(2), i(0), i(1)], tol=LOOSE)
for x in [1e-10, 0.5, 1, 19.99, 20, 100, 700]:
    case("e1", [f(x)], tol=SPECIAL)
for a, b in [(2, 3), (-0.5, 1), (0.5, 0.5), (10, 20), (-1.5, 0.7)]:
    case("beta", [f(a), f(b)], tol=LOOSE)
for x in [0.5, 4.5, -1.5, 20]:
    case("gamma", [f(x)], tol=SPECIAL)
case("factorial", [i(5)])
case("factorial", [f(0.5)], tol=SPECIAL)
case("zeta", [i(1)])
case("gamma", [i(0)])
case("factorial", [i(-2)])

# ---- construction, parts, sums, roots and the functions of two arguments ----
case("mpf", [i(3)])
case("mpf", [s("1.5")])
case("mpc", [i(1), i(2)])
case("mpc", [f(0.5)])
case("re", [c(3, 4)])
case("im", [c(3, 4)])
case("fsum", [lst(*[f(0.1)] * 10)])
case("fsum", [lst(f(1e30), f(1.0), f(-1e30))])
for items in [[f(math.inf), f(1.0)], [f(math.inf), f(-math.inf)], [f(1.0), f(-math.inf), f(1e308), f(-math.inf)],
              [f(math.nan), f(math.inf)]]:
    case("fsum", [lst(*items)])
    case("fsum", [lst(*items)], prec=100)
case("polyroots", [lst(i(1), i(-3), i(2))])
case("polyroots", [lst(i(1), i(0), i(1))], tol=SPECIAL)
case("polyroots", [lst(i(2), i(4))])
case("chebyt", [i(3), f(0.5)])
case("legendre", [i(4), f(0.3)])
case("atan2", [i(1), i(2)])
case("power", [i(2), f(0.5)])
case("polyval", [lst(i(1), i(-3), i(2)), i(3)])
case("linspace", [i(0), i(1), i(5)])
case("besselj", [i(0), i(1)], tol=LOOSE)
case("besselj", [i(1), f(2.5)], tol=LOOSE)
case("log", [i(8), i(2)])

# ---- above 53 bits: the extended stage answers with an mpf (compared as doubles here;
#      the engine's own tests compare every bit) ----
for prec in [64, 100, 200]:
    for name in ["exp", "log", "ln", "sin", "cos", "tan", "sec", "csc", "cot", "sqrt", "asin", "acos", "atan",
                 "sinh", "cosh", "tanh", "fabs", "expm1", "log1p"]:
        for x in [mp("0.75"), mp("1e-20"), i(2)]:
            if name in ("asin", "acos") and x.make() > 1:
                continue
            case(name, [x], prec=prec)
case("expm1", [f(1e-300)], prec=64)
case("log1p", [mp("-0.999")], prec=100)
case("sqrt", [c(-4, 0)], prec=64)  # a complex goes on to cmath
case("e1", [mp("1")], prec=100, tol=SPECIAL)
case("e1", [mp("25")], prec=100, tol=SPECIAL)
case("e1", [mp("3")], prec=300, tol=SPECIAL)
case("fsum", [lst(*[f(0.1)] * 10)], prec=100)
case("polyroots", [lst(i(1), i(-3), i(2))], prec=100)
case("mpf", [s(" 0.1 ")], prec=100)
case("atan2", [i(1), i(2)], prec=100)
case("power", [i(2), f(0.5)], prec=100)

# ---- the power of an mpf: minus zero is not negative ----
for exponent in [f(0.5), f(2.5), f(-0.5), i(3)]:
    case("**", [mp("-0.0"), exponent], prec=100, op="op_pow", thunk=lambda a, b: a ** b)

# ---- deliberate differences ----
MPC = {"ok": False, "kind": "Unsupported", "message": "mpc"}
NOT_REAL = "no complex mpf: a real function outside its domain is refused above 53 bits"
case("sqrt", [i(-4)], prec=64, differs=NOT_REAL, expected=MPC)
case("log", [i(-1)], prec=100, differs=NOT_REAL, expected=MPC)
case("asin", [i(2)], prec=100, differs=NOT_REAL, expected=MPC)
case("log1p", [i(-2)], prec=64, differs=NOT_REAL, expected=MPC)
case("zeta", [f(0.5)], differs="zeta is not continued below 1",
     expected={"ok": False, "kind": "Unsupported", "message": "mpmath.zeta for s <= 1"})
case("gammainc", [f(-0.5)], differs="gammainc of an order <= 0 is refused",
     expected={"ok": False, "kind": "Unsupported", "message": "mpmath.gammainc of an order <= 0"})
case("e1", [i(-1)], differs="E1 of a negative argument (a complex) is refused",
     expected={"ok": False, "kind": "Unsupported", "message": "mpmath.e1 of a negative argument (complex)"})
case("e1", [i(1)], prec=400, differs="E1 is refused above 300 bits",
     expected={"ok": False, "kind": "Unsupported", "message": "mpmath.e1 above 300 bits"})
case("beta", [i(-1), i(2)], differs="beta at a pole of log-gamma is refused",
     expected={"ok": False, "kind": "Value", "message": "beta"})
# Past 1 by less than a float's last place: the float is 1.0, the mpf is not.
ONE_PAST = "1.0000000000000000000000000000007888609052210118054117285652827862296732064351090230047702789306640625"
for name in ["asin", "acos"]:
    for text in [ONE_PAST, "-" + ONE_PAST]:
        case(name, [mp(text)], prec=200, differs=NOT_REAL, expected=MPC)
case("sqrt", [s("2")], prec=64, differs="a str is not a number (only mpf() reads one)",
     expected={"ok": False, "kind": "Type", "message": "a number is required"})
case("e1", [s("2.5")], differs="a str is not a number (only mpf() reads one)",
     expected={"ok": False, "kind": "Type", "message": "e1 of a non-number"})
case("mpc", [c(0, 1), c(0, 1)], differs="mpc(a, b) is a + b*1j, as complex(a, b)",
     expected={"ok": True, "type": "complex", "repr": "(-1+1j)"})
case("polyroots", [lst(i(0), i(1), i(2))], differs="a zero leading coefficient is refused by name at 53 bits",
     expected={"ok": False, "kind": "Value", "message": "Input to polyroots must not be the zero polynomial"})
case("cbrt", [i(8)], differs="not a function of the module",
     expected={"ok": False, "kind": "Unsupported", "message": "mpmath.cbrt"})
case("diff", [i(1), i(2)], differs="a value that is not a function is refused by type",
     expected={"ok": False, "kind": "Type", "message": "object is not callable"})
for name, x in [("zeta", f(2.0)), ("gamma", f(0.5)), ("erf", f(0.5)), ("gammainc", i(3))]:
    case(name, [x], prec=100, tol=SPECIAL, kind="float", differs="computed in doubles at every precision")

# ---- run -------------------------------------------------------------------------------

KINDS = {ValueError: "Value", ZeroDivisionError: "ZeroDivision", OverflowError: "Overflow", TypeError: "Type"}


def number_of(text):
    """A number of a reply's repr: mpf('x') and plain floats as floats, complexes as complex."""
    return eval(text, {"__builtins__": {}}, {"mpf": float, "inf": math.inf, "nan": math.nan})


def ours(reply):
    """The reply as a Python number (or list of numbers) and its type, or None for an error."""
    if not reply.get("ok"):
        return None
    t = reply["type"]
    if t == "float":
        return t, float.fromhex(reply["f"])
    if t == "complex":
        return t, complex(*(float.fromhex(p) for p in reply["c"]))
    return t, number_of(reply["repr"])


def theirs(k):
    """mpmath's outcome for case k at its precision: ('error', kind) or (type, value)."""
    with mpmath.workprec(max(k["prec"], 53)):
        try:
            v = k["thunk"](*[a.make() for a in k["args"]])
        except tuple(KINDS) as e:
            return "error", KINDS[type(e)]

        def plain(x):
            if isinstance(x, mpmath.mpc):
                return "complex", complex(x)
            if isinstance(x, mpmath.mpf):
                return ("mpf" if k["prec"] > 53 else "float"), float(x)
            if isinstance(x, complex):
                return "complex", x
            return "float", float(x)

        if isinstance(v, list):
            return "list", [plain(x) for x in v]
        return plain(v)


def close(a, b, tol):
    if isinstance(a, complex) or isinstance(b, complex):
        a, b = complex(a), complex(b)
        return abs(a - b) <= tol * max(abs(b), 1e-300)
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= tol * max(abs(b), 1e-300)


def compare(k, reply):
    """None when the reply agrees with mpmath, else the reason."""
    want = theirs(k)
    got = ours(reply)
    if want[0] == "error":
        if got is not None or reply["kind"] != want[1]:
            return f"mpmath raises {want[1]}, module {reply}"
        return None
    if got is None:
        return f"mpmath gives {want}, module {reply}"
    if want[0] == "list":
        # A list repr: each item an mpf(...) or a float or a complex.
        items = number_of(reply["repr"]) if got[0] == "list" else None
        if items is None or len(items) != len(want[1]):
            return f"mpmath gives {want}, module {reply}"
        key = lambda z: (complex(z).imag, complex(z).real)
        theirs_sorted = sorted((x for _, x in want[1]), key=key)
        ours_sorted = sorted(items, key=key)
        if not all(close(a, b, k["tol"]) for a, b in zip(ours_sorted, theirs_sorted)):
            return f"mpmath gives {theirs_sorted}, module {reply['repr']}"
        mpf_items = re.findall(r"mpf\(", reply["repr"])
        reals = [x for _, x in want[1] if not isinstance(x, complex)]
        if k["prec"] > 53 and len(mpf_items) != len(reals):
            return f"real roots should be mpf values: {reply['repr']}"
        return None
    kind = k["kind"] or want[0]
    if got[0] != kind:
        return f"type {got[0]}, expected {kind} ({reply})"
    if not close(got[1], want[1], k["tol"]):
        return f"module {got[1]!r}, mpmath {want[1]!r} (tolerance {k['tol']})"
    return None


def matches_expected(reply, expected):
    return all(reply.get(key) == value for key, value in expected.items())


def main():
    probe = sys.argv[1]
    requests = []
    for k in cases:
        r = {"op": "mpmath_call", "name": k["name"], "args": [a.probe for a in k["args"]]}
        if k["op"]:
            r = {"op": k["op"], "args": [a.probe for a in k["args"]]}
        if k["prec"] != 53:
            r["prec"] = k["prec"]
        requests.append(r)
    lines = [json.dumps(r) for r in requests]
    replies = [json.loads(line) for line in run_probe(probe, requests)]

    failures, differences = [], []
    for k, reply, line in zip(cases, replies, lines):
        label = line if len(line) <= 110 else line[:107] + "..."
        if k["expected"] is not None:
            if not matches_expected(reply, k["expected"]):
                failures.append(f"{label}: module {reply}, expected {k['expected']}")
            differences.append(f"{label}: {k['differs']} (mpmath: {theirs(k)})")
            continue
        why = compare(k, reply)
        if why:
            failures.append(f"{label}: {why}")
        if k["differs"]:
            differences.append(f"{label}: {k['differs']}")
    return report(len(cases), f"mpmath {mpmath.__version__}", differences, failures)


if __name__ == "__main__":
    sys.exit(main())

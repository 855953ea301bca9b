#!/usr/bin/env python3
"""Drives vel-probe with a table of runtime operations and compares every reply with what
CPython 3.11 computes for the same values. Where the runtime differs from Python on
purpose, the case says so and the difference itself is checked.

usage: compare_cpython.py path/to/vel-probe
"""
import json
import math
import subprocess
import sys

sys.set_int_max_str_digits(0)  # the probe is sent integers beyond the default limit
from fractions import Fraction

# ---- values: each case gives the probe's tagged form and the Python value together ----


def hexf(x):
    return {"f": float(x).hex() if math.isfinite(x) else repr(float(x))}


class V:
    """A value with its vel-probe request form and its Python object."""

    def __init__(self, probe, py):
        self.probe, self.py = probe, py


def i(n): return V(n, n)
def f(x): return V(hexf(x), float(x))
def s(t): return V({"s": t}, t)
def q(n, d): return V({"q": f"{n}/{d}"}, Fraction(n, d))
def c(re, im): return V({"c": [hexf(re), hexf(im)]}, complex(re, im))
def lst(*vs): return V([v.probe for v in vs], [v.py for v in vs])
def tup(*vs): return V({"t": [v.probe for v in vs]}, tuple(v.py for v in vs))
def dct(*kvs): return V({"d": [[k.probe, v.probe] for k, v in kvs]}, {k.py: v.py for k, v in kvs})
def st(*vs): return V({"set": [v.probe for v in vs]}, {v.py for v in vs})


NONE = V(None, None)
T, F = V(True, True), V(False, False)
NAN, INF = f(math.nan), f(math.inf)

# ---- what Python says, in the probe's reply vocabulary --------------------------------

KINDS = {ValueError: "Value", ZeroDivisionError: "ZeroDivision", OverflowError: "Overflow",
         TypeError: "Type", KeyError: "Key", IndexError: "Index"}


def py_reply(thunk):
    sys.set_int_max_str_digits(4300)  # CPython's default, which the runtime follows
    try:
        value = thunk()
        if isinstance(value, str) and getattr(thunk, "raw_text", False):
            return {"ok": True, "text": value}
        return {"ok": True, "type": type(value).__name__, "repr": repr(value)}
    except tuple(KINDS) as e:
        return {"ok": False, "kind": KINDS[type(e)]}
    finally:
        sys.set_int_max_str_digits(0)


def ordering(a, b):
    if a < b:
        return "Less"
    if a == b:
        return "Equal"
    if a > b:
        return "Greater"
    raise TypeError("unordered")


def text(fn):
    fn.raw_text = True
    return fn


# ---- the table -------------------------------------------------------------------------
# (op, args, python thunk, difference) -- difference is None when the runtime follows
# Python, else the reason, and then the runtime's own reply is given as the expectation.

BIG = 2**64
cases = []


def case(op, args, thunk, differs=None, expected=None):
    cases.append((op, args, thunk, differs, expected))


# Equality
for a, b in [(i(1), f(1.0)), (T, i(1)), (q(1, 2), f(0.5)), (i(BIG), f(2.0**64)), (i(BIG + 1), f(2.0**64)),
             (NAN, NAN), (f(-0.0), f(0.0)), (c(1, 0), i(1)), (c(1, 2), c(1, 2)), (lst(i(1), i(2)), tup(i(1), i(2))),
             (dct((i(1), i(2))), dct((i(1), f(2.0)))), (st(i(1), i(2)), st(i(2), i(1))), (NONE, NONE), (NONE, i(0)),
             (s("a"), s("a")), (s("1"), i(1)), (q(1, 3), f(1 / 3)), (lst(NAN), lst(f(1.0))), (i(-5), f(-5.0))]:
    case("values_equal", [a, b], lambda a=a, b=b: a.py == b.py)
case("values_equal", [i(2**53 + 1), f(2.0**53)], lambda: (2**53 + 1) == 2.0**53,
     differs="an int and a float compare as doubles (only big ints and Fractions compare exactly)",
     expected={"ok": True, "type": "bool", "repr": "True"})

# Ordering
for a, b in [(i(1), f(2.5)), (i(3), i(3)), (i(BIG + 1), f(2.0**64)), (f(2.0**64), i(BIG + 1)), (s("ab"), s("abc")),
             (s("b"), s("abc")), (lst(i(1), i(2)), lst(i(1), i(3))), (lst(i(1)), lst(i(1), i(0))), (q(1, 2), INF),
             (q(1, 3), f(1 / 3)), (i(-2**63), i(2**63 - 1)), (tup(i(1), f(2.0)), tup(i(1), i(2)))]:
    case("op_lt", [a, b], lambda a=a, b=b: a.py < b.py)
    case("op_le", [a, b], lambda a=a, b=b: a.py <= b.py)
    case("compare_values", [a, b], text(lambda a=a, b=b: ordering(a.py, b.py)))
for a, b in [(i(1), NAN), (NAN, f(1.0)), (st(i(1)), st(i(1), i(2))), (st(i(1), i(2)), st(i(1), i(2)))]:
    case("op_lt", [a, b], lambda a=a, b=b: a.py < b.py)
    case("op_le", [a, b], lambda a=a, b=b: a.py <= b.py)
for a, b in [(s("a"), i(1)), (lst(i(1)), tup(i(1))), (c(1, 0), c(2, 0)), (NONE, i(1))]:
    case("op_lt", [a, b], lambda a=a, b=b: a.py < b.py)
case("op_lt", [i(BIG), NAN], lambda: BIG < math.nan,
     differs="a big int against NaN goes through the exact comparison, which refuses NaN",
     expected={"ok": False, "kind": "Unsupported"})
case("op_lt", [q(1, 2), NAN], lambda: Fraction(1, 2) < math.nan,
     differs="a Fraction against NaN goes through the exact comparison, which refuses NaN",
     expected={"ok": False, "kind": "Unsupported"})

# min and max (ties keep the first argument; the runtime's min_max takes a flag)
for a, b in [(i(1), f(1.0)), (i(2), i(3)), (NAN, i(1)), (i(1), NAN), (s("a"), s("b"))]:
    case("min_max", [a, b, F], lambda a=a, b=b: min(a.py, b.py))
    case("min_max", [a, b, T], lambda a=a, b=b: max(a.py, b.py))

# Identity and membership
for a, b in [(i(256), i(256)), (NONE, NONE), (T, T)]:
    case("op_is", [a, b], lambda a=a, b=b: a.py is b.py)
for cont, item in [(s("abc"), s("")), (s("abc"), s("bc")), (lst(i(1), f(2.0)), i(2)), (dct((s("k"), i(1))), s("k")),
                   (st(f(0.5)), q(1, 2)), (i(7), i(5)), (s("abc"), i(1))]:
    case("op_in", [cont, item], lambda cont=cont, item=item: item.py in cont.py)
nan_object = math.nan
case("op_in", [tup(NAN), NAN], lambda: nan_object in (nan_object,),
     differs="membership compares values only, never identity, so NaN is never found",
     expected={"ok": True, "type": "bool", "repr": "False"})

# Subscripts
for obj, idx in [(lst(i(10), i(20), i(30)), i(-1)), (lst(i(10), i(20)), T), (lst(i(10)), i(-2)), (lst(i(10)), f(0.0)),
                 (s("h\u00e9llo"), i(1)), (dct((i(1), s("a"))), f(1.0)), (dct((i(1), s("a"))), i(2)), (i(5), i(0)),
                 (tup(s("a"), s("b")), i(1))]:
    case("subscript", [obj, idx], lambda obj=obj, idx=idx: obj.py[idx.py])

# Value text
for v in [f(0.1), f(1e16), f(1e15), f(1e-5), f(0.0001), f(-2.5e-07), f(5e-324), f(-0.0), NAN, INF, c(1, 2), c(0, 1),
          c(0, -1), c(-0.0, 1), c(1.5, -0.0), c(0, 0), c(math.inf, math.nan), tup(i(1)), tup(), lst(s("a"), i(1)),
          st(), q(3, 4), dct((s("a"), NONE)), s("it's"), s("a'\"b"), s("\x1b\t\n\\"), s("caf\u00e9"), i(2**100),
          i(-2**63), T]:
    case("repr_value", [v], text(lambda v=v: repr(v.py)))
for v in [q(3, 4), q(4, 1), s("it's"), lst(s("a"), i(1)), f(2.5), i(-7)]:
    case("display_value", [v], text(lambda v=v: str(v.py)))
case("repr_value", [s("\u00a0")], text(lambda: repr("\u00a0")),
     differs="non-ASCII characters are never escaped, printable or not",
     expected={"ok": True, "text": "'\u00a0'"})
case("repr_value", [i(10**4300)], text(lambda: repr(10**4300)),
     differs="an integer beyond the 4300-digit limit shows as its bit count instead of raising",
     expected={"ok": True, "text": "<int of 14285 bits>"})

# Arithmetic
import operator

ARITH = {"op_add": operator.add, "op_sub": operator.sub, "op_mul": operator.mul, "op_truediv": operator.truediv,
         "op_floordiv": operator.floordiv, "op_mod": operator.mod, "op_pow": operator.pow}
for op, pairs in {
    "op_add": [(f(0.1), f(0.2)), (i(2**62), i(2**62)), (i(2**63 - 1), i(1)), (T, T), (i(1), f(2.5)), (q(1, 2), q(1, 2)),
               (q(1, 2), f(0.5)), (c(1, 2), i(3)), (s("a"), s("b")), (lst(i(1)), lst(i(2))), (tup(i(1)), tup(i(2))),
               (i(1), s("a")), (lst(i(1)), tup(i(2))), (f(1e308), f(1e308)), (i(BIG), f(0.5))],
    "op_sub": [(i(-2**63), i(1)), (i(2**63), i(1)), (c(1, 2), c(1, 2)), (q(1, 3), i(1)), (f(1.5), T)],
    "op_mul": [(i(-2**63), i(-1)), (c(1, 2), c(3, -1)), (s("ab"), i(3)), (i(3), s("ab")), (s("ab"), i(-2)),
               (lst(i(1), i(2)), i(2)), (q(2, 3), q(3, 4)), (f(1e200), f(1e200)), (i(BIG), i(BIG))],
    "op_truediv": [(i(1), i(2)), (i(1), i(0)), (f(1.0), f(-0.0)), (i(10**400), i(10**399)), (i(10**400), i(3)),
                   (q(1, 2), q(1, 4)), (c(1, 2), c(0, 0)), (c(1, 2), c(3, -1)), (i(7), q(1, 2)), (f(1e-320), f(1e10))],
    "op_floordiv": [(i(7), i(-2)), (i(-7), i(2)), (i(6), i(-3)), (i(5), i(0)), (f(7.5), i(2)), (f(1.0), f(0.0)),
                    (q(7, 2), i(1)), (i(2**70), i(-3)), (i(-2**63), i(-1)), (f(-0.0), f(1.0)), (f(1e308), f(1e-308))],
    "op_mod": [(i(7), i(-2)), (i(-7), i(2)), (f(-7.5), i(2)), (f(0.0), f(-1.0)), (q(7, 2), i(1)), (i(2**70), i(-3)),
               (f(-1e-300), f(1.0)), (i(-2**63), i(-1))],
    "op_pow": [(i(2), i(10)), (i(2), i(64)), (i(2), i(-1)), (i(0), i(-1)), (i(0), i(0)), (i(-1), i(2**40)),
               (q(2, 3), i(2)), (i(2), q(-1, 1)), (q(0, 1), i(-1)), (q(1, 4), q(1, 2)), (f(-8.0), f(2.0)),
               (f(0.0), f(-1.0)), (f(10.0), i(400)), (NAN, i(0)), (f(1.0), NAN), (c(0, 1), i(2)), (c(2, 0), i(-2)),
               (f(-8.0), f(1 / 3)), (c(1, 1), f(0.5)), (i(3), i(40)), (f(2.0), f(0.5)), (i(-2), i(63))],
}.items():
    for a, b in pairs:
        case(op, [a, b], lambda op=op, a=a, b=b: ARITH[op](a.py, b.py))
for v in [T, i(-2**63), f(-0.0), c(0, 1), q(1, 2), s("x")]:
    case("op_neg", [v], lambda v=v: -v.py)
for v in [i(-2**63), f(-0.0), c(3, 4), c(math.inf, math.nan), c(math.nan, 1), c(1.5e308, 1.5e308), q(-1, 2), s("x")]:
    case("builtin_abs", [v], lambda v=v: abs(v.py))
for v in [s("1e3"), s("inf"), s("abc"), s(" -2.5 "), s("1_000"), i(3), q(1, 3), c(1, 0)]:
    case("builtin_float", [v], lambda v=v: float(v.py))
for v in [s(" 1_000 "), s("+7"), s("-0"), s("1__0"), s("_1"), s("+-1"), s(""), s("1.5"), s("9" * 4300),
          s("1" * 4301), f(2.9), f(-2.9), f(1e19), NAN, f(-math.inf), q(-7, 2), T]:
    case("builtin_int", [v], lambda v=v: int(v.py))
case("op_mul", [s("ab"), T], lambda: "ab" * True,
     differs="a repetition count must be an int, not a bool", expected={"ok": False, "kind": "Type"})
case("op_mul", [tup(i(1), i(2)), i(2)], lambda: (1, 2) * 2,
     differs="tuples are not repeated", expected={"ok": False, "kind": "Type"})
case("op_sub", [lst(i(1), i(2), i(2), i(3)), lst(i(3))], lambda: [1, 2, 2, 3] - [3],
     differs="list minus list is the set of the items of the first not in the second",
     expected={"ok": True, "type": "set", "repr": "{1, 2}"})
case("op_pow", [i(2), i(2**32)], lambda: (_ for _ in ()).throw(ValueError("not computed")),
     differs="an exponent of 2**32 or more is refused (Python would try to build a 4-Gbit integer)",
     expected={"ok": False, "kind": "Unsupported"})
case("op_pow", [i(2), i(4194305)], lambda: 2 ** 4194305,
     differs="exact integers are bounded at 4194304 bits",
     expected={"ok": False, "kind": "Unsupported"})

# The math and cmath modules, Fraction and format
import cmath  # noqa: E402

for name, v in [("sqrt", f(2.0)), ("sqrt", f(-1.0)), ("log", i(10**400)), ("log10", i(1000)), ("log", f(0.0)),
                ("gamma", f(0.5)), ("gamma", f(-1.0)), ("gamma", f(171.7)), ("lgamma", f(-2.5)), ("exp", f(710.0)),
                ("exp", INF), ("floor", f(-2.5)), ("ceil", q(7, 2)), ("trunc", i(-(2**70))), ("floor", NAN),
                ("floor", INF), ("asin", f(2.0)), ("atanh", f(1.0)), ("erf", f(0.5)), ("expm1", f(1e-10)),
                ("log1p", f(-1.0)), ("degrees", f(math.pi)), ("isfinite", NAN), ("cos", INF), ("acosh", f(0.5))]:
    case("math_call:" + name, [v], lambda name=name, v=v: getattr(math, name)(v.py))
for name, v in [("sqrt", f(-4.0)), ("exp", c(1, 2)), ("log", c(-1, 0)), ("log10", c(100, 0)), ("sin", c(1, 1)),
                ("acos", c(2, 0)), ("atanh", c(0.5, 0.5)), ("phase", c(-1, -0.0)), ("polar", c(3, 4)),
                ("asinh", c(1e300, 1e300)), ("isnan", c(math.nan, 0)), ("sinh", c(800, 1))]:
    case("cmath_call:" + name, [v], lambda name=name, v=v: getattr(cmath, name)(v.py))
case("cmath_call:sin", [c(math.inf, 0)], lambda: cmath.sin(complex(math.inf, 0)),
     differs="infinite and NaN arguments are refused", expected={"ok": False, "kind": "Unsupported"})
for v, spec in [(f(1234.5), ",.2f"), (i(-5), "05d"), (f(0.1), ".12g"), (f(1e16), ".12g"), (f(-0.0), ""),
                (f(2.5), ".0f"), (i(255), "#x"), (f(0.000123456), ".3e"), (f(1e-7), ""), (i(10**30), ","),
                (f(math.inf), ".3f"), (f(12.5), "^9.1f"), (i(42), "+d"), (f(0.5), "%")]:
    case("format_value", [v, s(spec)], lambda v=v, spec=spec: format(v.py, spec))
case("format_value", [q(1, 3), s(".5f")], lambda: format(Fraction(1, 3), ".5f"),
     differs="a Fraction prints exactly in fixed point (CPython 3.11 has no format for it)",
     expected={"ok": True, "text": "0.33333"})
case("format_value", [f(1.0), s("E")], lambda: format(1.0, "E"),
     differs="upper-case float types print lower case, so every float text reads back",
     expected={"ok": True, "text": "1.000000e+00"})
for t in ["1/3", " -7/14 ", "1.5e-3", "5.", ".5", "-0", "1/0", "abc", "1e", "3/-4"]:
    case("parse_fraction", [s(t)], lambda t=t: Fraction(t))
for args in [[f(0.1)], [s("1/3")], [i(3), i(6)], [q(1, 2), i(2)], [i(1), i(0)], [f(1.5), i(2)]]:
    case("make_fraction", args, lambda args=args: Fraction(*[a.py for a in args]))

# ---- run -------------------------------------------------------------------------------


def normalise(reply, want):
    """The part of the probe's reply that the expectation talks about."""
    if not reply.get("ok"):
        return {"ok": False, "kind": reply["kind"]}
    if "text" in want:
        return {"ok": True, "text": reply.get("text")}
    return {"ok": True, "type": reply["type"], "repr": reply["repr"]}


def main():
    probe = sys.argv[1]
    def request(op, args):
        # "math_call:gamma" carries the module function's name
        op, _, name = op.partition(":")
        r = {"op": op, "args": [a.probe for a in args]}
        if name:
            r["name"] = name
        return json.dumps(r)

    lines = [request(op, args) for op, args, *_ in cases]
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    replies = [json.loads(line) for line in out.stdout.splitlines()]
    assert len(replies) == len(cases), "one reply per request"

    failures, differences = [], []
    for (op, args, thunk, differs, expected), reply in zip(cases, replies):
        python = py_reply(thunk)
        if op in ("format_value", "parse_fraction") and python.get("ok"):
            python = {"ok": True, "text": python["repr"][1:-1]} if op == "format_value" else python
        if op == "compare_values" and python.get("ok"):
            python = {"ok": True, "type": "ordering", "repr": python["text"]}
        want = expected if differs else python
        got = normalise(reply, want)
        label = f"{op}({', '.join(json.dumps(a.probe) for a in args)})"
        if len(label) > 100:
            label = label[:97] + "..."
        if got != want:
            failures.append(f"{label}: runtime {got}, expected {want}")
        if differs:
            differences.append(f"{label}: {differs} (Python: {python})")
    print(f"{len(cases)} cases compared with CPython {sys.version.split()[0]}")
    print("deliberate differences:")
    for d in differences:
        print("  " + d)
    for fail in failures:
        print("MISMATCH " + fail)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

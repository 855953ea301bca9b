#!/usr/bin/env python3
"""Drives vel-probe with a table of runtime operations and compares every reply with what
CPython 3.11 computes for the same values. Where the runtime differs from Python on
purpose, the case says so and the difference itself is checked.

usage: compare_cpython.py path/to/vel-probe
"""
import json
import math
import sys

from probe_session import hexf, report, run_probe

sys.set_int_max_str_digits(0)  # the probe is sent integers beyond the default limit
from fractions import Fraction

# ---- values: each case gives the probe's tagged form and the Python value together ----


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


def holds_itself(*vs):
    """The list of vs and then itself."""
    py = [v.py for v in vs]
    py.append(py)
    return V([v.probe for v in vs] + [{"self": 0}], py)


def dict_holding_itself(key):
    """{key: <the dict itself>}."""
    py = {}
    py[key.py] = py
    return V({"d": [[key.probe, {"self": 0}]]}, py)


NONE = V(None, None)
T, F = V(True, True), V(False, False)
NAN, INF = f(math.nan), f(math.inf)

# ---- what Python says, in the probe's reply vocabulary --------------------------------

KINDS = {ValueError: "Value", ZeroDivisionError: "ZeroDivision", OverflowError: "Overflow",
         TypeError: "Type", KeyError: "Key", IndexError: "Index", RecursionError: "Other"}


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
# Every order with a NaN is False, whichever way the pair is compared.
for a, b in [(i(BIG), NAN), (q(1, 2), NAN), (NAN, q(1, 2)), (NAN, i(-BIG)), (lst(q(1, 2)), lst(NAN)),
             (tup(i(1), i(BIG)), tup(i(1), NAN))]:
    case("op_lt", [a, b], lambda a=a, b=b: a.py < b.py)
    case("op_le", [a, b], lambda a=a, b=b: a.py <= b.py)
    case("min_max", [a, b, T], lambda a=a, b=b: max(a.py, b.py))

# min and max (ties keep the first argument; the runtime's min_max takes a flag)
for a, b in [(i(1), f(1.0)), (i(2), i(3)), (NAN, i(1)), (i(1), NAN), (s("a"), s("b"))]:
    case("min_max", [a, b, F], lambda a=a, b=b: min(a.py, b.py))
    case("min_max", [a, b, T], lambda a=a, b=b: max(a.py, b.py))

# Containers that hold themselves: two distinct ones are compared without end, which
# fails as Python's comparison does; the text stops at the cycle.
L1, L2, D1, D2 = holds_itself(i(1)), holds_itself(i(1)), dict_holding_itself(i(1)), dict_holding_itself(i(1))
for op, a, b, py in [("values_equal", L1, L2, lambda: L1.py == L2.py), ("values_equal", D1, D2, lambda: D1.py == D2.py),
                     ("values_equal", lst(L1), lst(L2), lambda: [L1.py] == [L2.py]),
                     ("op_lt", L1, L2, lambda: L1.py < L2.py), ("op_le", L1, L2, lambda: L1.py <= L2.py),
                     ("compare_values", L1, L2, text(lambda: ordering(L1.py, L2.py))),
                     ("op_in", L1, L2, lambda: L2.py in L1.py), ("min_max", L1, L2, lambda: min(L1.py, L2.py)),
                     ("values_equal", L1, lst(i(1), i(2)), lambda: L1.py == [1, 2]),
                     ("op_lt", L1, lst(i(1), i(2)), lambda: L1.py < [1, 2])]:
    case(op, [a, b] + ([F] if op == "min_max" else []), py)
mcase_later = [(L1, "count", [L2]), (L1, "index", [L2]), (lst(i(5), L1), "index", [L2]), (L1, "count", [i(1)])]
for v in [L1, D1, holds_itself(s("a"), tup(i(2)))]:
    case("repr_value", [v], text(lambda v=v: repr(v.py)))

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
# Text: characters that do not print are escaped (controls, format characters, separators
# other than the blank, private use, unassigned); the letters of every script are not.
for t in ["x\u00a0+1", "\u200b", "a\u2028b\u2029", "soft\u00adhyphen", "\x85\x9f\x7f\x00", "\u3000\u1680\u202f",
          "\u202eabc", "\ufeff", "\U000e0001", "\ue000\U000f0000", "\u0378", "\U0001d173", "\u061c", "\u2066",
          "caf\u00e9 stra\u00dfe", "\u65e5\u672c\u8a9e", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
          "\u0440\u0443\u0441\u0441\u043a\u0438\u0439", "\u05e2\u05d1\u05e8\u05d9\u05ea",
          "\u0627\u0644\u0639\u0631\u0628\u064a\u0629", "\u0939\u093f\u0928\u094d\u0926\u0940 \u0903",
          "\ud55c\uad6d\uc5b4", "\u0e44\u0e17\u0e22", "\U0001f600", "\U0001f468\u200d\U0001f469", "e\u0301",
          "\u2160\u00b7\u20ac\u00b5\u00bf", "\U00010330\U0001d11e", "it's \u00a0\"q\"", "\u00a0'"]:
    case("repr_value", [s(t)], text(lambda t=t: repr(t)))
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
# fsum at float precision sums infinities apart and refuses a sum past the floats, as
# math.fsum does (inf - inf, where math.fsum raises, gives mpmath's NaN).
for items in [[INF, f(1.0)], [f(1.0), f(-math.inf), f(1e308), f(-math.inf)], [NAN, INF], [f(1e308), f(1e308)],
              [f(1e308), f(-1e308), f(1e308)]]:
    case("mpmath_call:fsum", [lst(*items)], lambda items=items: math.fsum(x.py for x in items))
# Where only math.fsum's partials overflow, mpmath.fsum is exact before its one rounding.
for items, sum_repr in [([f(1e308), f(1e308), f(-1e308)], "1e+308"), ([INF, f(1e308), f(1e308)], "inf")]:
    case("mpmath_call:fsum", [lst(*items)], lambda items=items: math.fsum(x.py for x in items),
         differs="mpmath's fsum: exact before its one rounding, where math.fsum's partials overflow",
         expected={"ok": True, "type": "float", "repr": sum_repr})
for t in ["1/3", " -7/14 ", "1.5e-3", "5.", ".5", "-0", "1/0", "abc", "1e", "3/-4"]:
    case("parse_fraction", [s(t)], lambda t=t: Fraction(t))
for args in [[f(0.1)], [s("1/3")], [i(3), i(6)], [q(1, 2), i(2)], [i(1), i(0)], [f(1.5), i(2)]]:
    case("make_fraction", args, lambda args=args: Fraction(*[a.py for a in args]))

# Method calls ("call_method:split" with the receiver first)
import copy  # noqa: E402


def method(recv, name, *args):
    """recv.name(*args) on a fresh copy of the receiver; a method Python lacks, or a size it
    cannot allocate, shows as text (only the deliberate differences meet these)."""
    def thunk():
        obj = copy.deepcopy(recv.py)
        try:
            return getattr(obj, name)(*[copy.deepcopy(a.py) for a in args])
        except (AttributeError, MemoryError) as e:
            return f"<{type(e).__name__}: {e}>"
    return thunk


def mcase(recv, name, *args, differs=None, expected=None):
    case("call_method:" + name, [recv, *args], method(recv, name, *args), differs, expected)


def unsupported(recv, name, *args):
    mcase(recv, name, *args, differs="a method the runtime does not have", expected={"ok": False, "kind": "Unsupported"})


SIGMA_WORD, SS = "\u0391\u03a3", "stra\u00dfe"
for recv, name, args in [
    (s(SS), "upper", []), (s("\ufb01x"), "upper", []), (s("Hello, World"), "upper", []), (s(SIGMA_WORD), "lower", []),
    (s("\u0391\u03a3\u0391"), "lower", []), (s("\u0391\u03a3'. \u03a3"), "lower", []), (s("\u0130"), "lower", []),
    (s("\u00c9COLE"), "lower", []), (s("hello wORLD"), "title", []), (s(""), "title", []),
    (s("  two  spaces "), "title", []), (s("\u03b1\u03a3 \u03a3\u0391"), "title", []),
    (s("  x "), "strip", []), (s("\u3000\u00a0x\u2029\x85"), "strip", []), (s("xxhixx"), "strip", [s("x")]),
    (s("abcba"), "strip", [s("ba")]), (s("  x "), "strip", [s("")]), (s("\u00f1a\u00f1"), "strip", [s("\u00f1")]),
    (s("x"), "strip", [i(1)]), (s(""), "split", []), (s("  a  b "), "split", []), (s("a\u2003b\u3000c\n"), "split", []),
    (s("a b"), "split", [s(" "), i(1)]), (s("a,,b"), "split", [s(",")]), (s(",a,"), "split", [s(",")]),
    (s(""), "split", [s(",")]), (s("aaa"), "split", [s("aa")]), (s("a b"), "split", [i(5)]),
    (s("a\u00f1b"), "find", [s("b")]), (s("a\u00f1b\u00f1b"), "find", [s("b"), i(3)]), (s("abc"), "find", [s("c"), i(-1)]),
    (s("abc"), "find", [s("a"), i(-100)]), (s("abc"), "find", [s("b"), T]), (s("abc"), "find", [s("a"), NONE]),
    (s("abc"), "find", [s("a"), i(4)]), (s("abc"), "index", [s("a"), i(4)]), (s("abc"), "find", [s(""), i(3)]),
    (s("abc"), "find", [s(""), i(4)]), (s("abc"), "find", [i(1)]), (s("abc"), "find", []),
    (s("abc"), "find", [s("a"), f(1.0)]), (s("abc"), "index", [s("z")]), (s("a\u00f1b"), "index", [s("b")]),
    (s("aaaa"), "count", [s("aa")]), (s("abc"), "count", [s("")]), (s("abc"), "count", [s(""), i(3)]),
    (s("abc"), "count", [s(""), i(4)]), (s("a\u00f1b"), "count", [s("")]), (s("abcabc"), "count", [s("bc"), i(2)]),
    (s("-42"), "zfill", [i(5)]), (s("+7"), "zfill", [i(3)]), (s("abc"), "zfill", [i(5)]), (s("-5"), "zfill", [i(1)]),
    (s("-5"), "zfill", [i(-3)]), (s("\u00f1"), "zfill", [i(3)]), (s("5"), "zfill", [T]), (s("5"), "zfill", [f(3.0)]),
    (s("5"), "zfill", []), (s("ab"), "ljust", [i(4)]), (s("ab"), "ljust", [i(-1)]), (s("ab"), "rjust", [i(5), s("*")]),
    (s("\u00f1"), "rjust", [i(3), s("\u00e9")]), (s("ab"), "ljust", []), (s("ab"), "ljust", [s("5")]),
    (s("-"), "join", [s("abc")]), (s(", "), "join", [lst(s("x"), s("y"))]), (s(","), "join", [dct((s("k"), i(1)))]),
    (s(","), "join", [lst()]), (s(","), "join", [lst(s("a"), i(1))]), (s(","), "join", [i(5)]),
    (lst(i(1), i(2), i(1)), "index", [i(1)]), (tup(i(1), i(2)), "index", [i(5)]), (lst(), "index", []),
    (lst(i(1), i(2), i(1), s("1")), "count", [i(1)]), (tup(T, f(1.0), i(1)), "count", [i(1)]),
    (lst(i(1), i(2), i(3)), "pop", []), (lst(i(1), i(2), i(3)), "pop", [i(-1)]), (lst(i(1), i(2), i(3)), "pop", [i(-4)]),
    (lst(i(1), i(2), i(3)), "pop", [T]), (lst(i(1), i(2), i(3)), "pop", [i(3)]), (lst(), "pop", []),
    (lst(i(1)), "pop", [f(0.0)]), (lst(i(1), s("a")), "copy", []), (lst(i(1)), "clear", []),
    (dct((s("a"), i(1))), "get", [s("b"), i(0)]), (dct((s("a"), i(1))), "get", [s("b")]),
    (dct((s("a"), i(1))), "get", [s("a")]), (dct((s("a"), i(1))), "get", [s("a"), i(0)]),
    (dct((i(1), s("x"))), "get", [f(1.0)]), (dct((T, s("x"))), "get", [i(1)]), (dct((i(1), s("x"))), "get", [s("1")]),
    (dct(), "get", []), (dct((s("a"), i(1))), "pop", [s("b")]), (dct((s("a"), i(1))), "pop", [s("b"), NONE]),
    (dct((s("a"), i(1)), (s("b"), i(2))), "pop", [s("a")]), (dct(), "pop", []), (dct((s("a"), i(1))), "copy", []),
    (dct((s("a"), i(1))), "clear", []),
    (st(i(1), i(2)), "union", [lst(i(2), i(3)), tup(i(4), i(1))]), (st(i(1), i(2), i(3)), "intersection", []),
    (st(i(1), i(2), i(3)), "intersection", [lst(i(1), i(2)), tup(i(2), i(3))]),
    (st(i(1), i(2), i(3)), "difference", [lst(i(2)), st(i(3))]), (st(i(1), i(2)), "symmetric_difference", [lst(i(2), i(3), i(3))]),
    (st(), "pop", []), (st(i(1)), "union", [i(5)]), (st(i(1)), "copy", [i(5)]), (st(i(1)), "pop", [i(5)]),
    (st(i(1)), "remove", [i(9)]), (st(i(1)), "discard", [i(9)]), (st(i(1), i(2)), "add", [f(2.0)]), (st(), "add", []),
    (st(i(1), i(2)), "update", [lst(i(3))]), (st(i(1), i(2)), "issubset", [lst(i(2), i(1), i(3))]),
    (st(i(1), i(2)), "issubset", [lst(i(2))]), (st(i(1)), "issubset", [i(1)]), (st(i(1)), "issubset", [lst(i(1)), i(5)]),
    (st(i(1), i(2)), "issuperset", [lst(i(2), f(1.0))]), (st(i(1), i(2)), "isdisjoint", [tup(i(3), i(4))]),
    (st(i(1), i(2)), "isdisjoint", [tup(i(3), i(2))]), (st(), "symmetric_difference", []),
]:
    mcase(recv, name, *args)
for recv, name, args in mcase_later:
    mcase(recv, name, *args)
# keys and items give lists where Python gives views; their contents follow Python
for d in [dct((s("a"), i(1)), (s("b"), i(2))), dct()]:
    case("call_method:items", [d], lambda d=d: list(d.py.items()))
    case("call_method:keys", [d], lambda d=d: list(d.py.keys()))
mcase(dct((s("a"), i(1))), "items", differs="items gives a new list of pairs, not a view",
      expected={"ok": True, "type": "list", "repr": "[('a', 1)]"})
for recv, name in [(s("abc"), "center"), (s("abc"), "capitalize"), (s("abc"), "Upper"), (lst(i(1)), "append"),
                   (lst(i(1)), "remove"), (tup(i(1)), "pop"), (dct(), "values"), (st(), "get"), (f(1.5), "index"),
                   (i(3), "index"), (i(3), "bit_length"), (NONE, "upper")]:
    unsupported(recv, name, i(1))
mcase(lst(i(1), i(2)), "add", i(3), differs="a list adds an element unless an equal one is there (no append)",
      expected={"ok": True, "type": "NoneType", "repr": "None"})
mcase(s("hello-world"), "title", differs="only U+0020 separates the words of title",
      expected={"ok": True, "type": "str", "repr": "'Hello-world'"})
mcase(s("a\tb"), "title", differs="only U+0020 separates the words of title",
      expected={"ok": True, "type": "str", "repr": "'A\\tb'"})
mcase(s("\u00dfa"), "title", differs="the first letter of a word takes its upper-case mapping, not its title case",
      expected={"ok": True, "type": "str", "repr": "'SSa'"})
mcase(s("ab"), "split", s(""), differs="an empty separator cuts at every character boundary",
      expected={"ok": True, "type": "list", "repr": "['', 'a', 'b', '']"})
mcase(s("a b c"), "split", s(" "), i(1), differs="split has no limit argument",
      expected={"ok": True, "type": "list", "repr": "['a', 'b', 'c']"})
mcase(s("a b"), "split", NONE, differs="the separator, when given, must be a str",
      expected={"ok": False, "kind": "Type"})
mcase(s(" x "), "strip", NONE, differs="the characters, when given, must be a str",
      expected={"ok": False, "kind": "Type"})
mcase(s("\x1cx\x1f"), "split", differs="white space is Unicode White_Space, which lacks U+001C..U+001F",
      expected={"ok": True, "type": "list", "repr": "['\\x1cx\\x1f']"})
mcase(s("\x1cx"), "strip", differs="white space is Unicode White_Space, which lacks U+001C..U+001F",
      expected={"ok": True, "type": "str", "repr": "'\\x1cx'"})
mcase(s("ab"), "rjust", i(5), s("xyz"), differs="the fill is the first character of any text",
      expected={"ok": True, "type": "str", "repr": "'xxxab'"})
mcase(s("ab"), "ljust", i(4), s(""), differs="an empty fill pads with spaces",
      expected={"ok": True, "type": "str", "repr": "'ab  '"})
mcase(s(""), "zfill", i(2**63 - 1), differs="padding beyond 16 Mi characters is refused before allocating",
      expected={"ok": False, "kind": "Overflow"})
mcase(s("abc"), "find", s("c"), i(0), i(2), differs="find has no end argument",
      expected={"ok": True, "type": "int", "repr": "2"})
mcase(lst(), "pop", s("x"), differs="an empty list fails before its argument is read",
      expected={"ok": False, "kind": "Index"})
mcase(st(i(3), i(1), i(2)), "pop", differs="a set pops its first member in insertion order",
      expected={"ok": True, "type": "int", "repr": "3"})
mcase(st(i(1)), "add", lst(i(1)), differs="set members need no hash, so a list can be one",
      expected={"ok": True, "type": "NoneType", "repr": "None"})
mcase(st(i(1), i(2)), "symmetric_difference", lst(i(5)), lst(i(1)), differs="arguments beyond those read are ignored",
      expected={"ok": True, "type": "set", "repr": "{1, 2, 5}"})

# Regular expressions: a pattern's match, split and sub ({"re": text} receivers, compiled
# through the per-thread cache). Python names a match's type "Match", the runtime
# "re.Match"; their reprs are the same.
import re  # noqa: E402

KINDS[re.error] = "Other"


def rx(pattern):
    return V({"re": pattern}, re.compile(pattern))


def re_method(recv, name, *args):
    def thunk():
        r = getattr(recv.py, name)(*[a.py for a in args])
        if isinstance(r, re.Match):
            return type("re.Match", (), {"__repr__": lambda self, r=r: repr(r)})()
        return r
    return thunk


def rcase(recv, name, *args, differs=None, expected=None):
    case("call_method:" + name, [recv, *args], re_method(recv, name, *args), differs, expected)


for recv, args in [
    (rx("b"), [s("abc")]), (rx("b"), [s("abc"), i(1)]), (rx("b"), [s("abc"), i(-3)]), (rx("b"), [s("abc"), T]),
    (rx(r"\d+"), [s("12ab")]), (rx("b"), [s("\u00e9b"), i(1)]), (rx("x*"), [s("abc"), i(99)]),
    (rx("(a)|b"), [s("b")]), (rx(r"(?<=a)b"), [s("ab"), i(1)]), (rx(r"^b"), [s("ab"), i(1)]),
    (rx(r"a$"), [s("a\n")]), (rx(r"(\w)\1"), [s("\u00e9\u00e9x")]), (rx(r"x{,2}"), [s("xxx")]),
    (rx(r"[]a]+"), [s("]a]b")]), (rx("b"), [i(5)]), (rx("b"), []), (rx("b"), [s("abc"), f(2.0)]),
]:
    rcase(recv, "match", *args)
for recv, args in [
    (rx(r"[;,]\s*"), [s("a;b, c")]), (rx(r"[;,]\s*"), [s("a;b, c"), i(1)]), (rx(r"[;,]\s*"), [s("1, 2; 3.5, 4"), i(0)]),
    (rx("(;)"), [s("a;b")]), (rx("(a)|(b)"), [s("xaybz")]), (rx("x*"), [s("axbc")]), (rx(""), [s("ab")]),
    (rx(r"\b"), [s("hi there")]), (rx(r"\s+"), [s("\u03b1 \u03b2\u3000\u03b3")]), (rx("x"), [s("")]),
    (rx("b"), [s("abc"), NONE]), (rx("b"), [NONE]), (rx("b"), []),
]:
    rcase(recv, "split", *args)
for recv, args in [
    (rx(r"(\w+)=(\w+)"), [s(r"\2=\1"), s("x=y")]), (rx(r"(\w+)=(\w+)"), [s(r"\g<2>=\g<1>"), s("x=y")]),
    (rx(r"(?P<k>\w+)=(\w+)"), [s(r"\g<k>-\g<0>"), s("a=b c=d")]), (rx("x*"), [s("-"), s("abxd")]),
    (rx("(a)|(b)"), [s(r"[\1\2]"), s("ab")]), (rx("x"), [s(r"\n\t\\\."), s("axb")]), (rx("x"), [s("-"), s("abc")]),
    (rx(r"(\w+)=(\w+)"), [s(r"\3"), s("x=y")]), (rx(r"(\w+)=(\w+)"), [s(r"\q"), s("x=y")]),
    (rx(r"(\w+)=(\w+)"), [s(r"\g<1"), s("x=y")]), (rx("x"), [s("-"), i(5)]), (rx("x"), [s("-")]),
    (rx("\u00e9"), [s("<\\g<0>>"), s("\u00e9a\u00e9")]), (rx("x"), [i(5), s("axb")]),
]:
    rcase(recv, "sub", *args)
rcase(rx("x"), "sub", s(r"\0"), s("axb"), differs="\\0 in a template is the whole match, not a NUL",
      expected={"ok": True, "type": "str", "repr": "'axb'"})
rcase(rx("x"), "sub", s("\\"), s("axb"), differs="a final backslash in a template is text",
      expected={"ok": True, "type": "str", "repr": "'a\\\\b'"})
rcase(rx("x"), "sub", s(r"\b"), s("axb"), differs="\\b is no template escape (only \\a \\f \\n \\r \\t \\v)",
      expected={"ok": False, "kind": "Other"})
rcase(rx("x"), "sub", s(r"\q"), s("abc"), differs="the template is read at the first match, so no match, no error",
      expected={"ok": True, "type": "str", "repr": "'abc'"})
rcase(rx("x"), "sub", s("-"), s("axbx"), i(1), differs="sub has no count argument: every match is replaced",
      expected={"ok": True, "type": "str", "repr": "'a-b-'"})
rcase(rx(","), "split", s("a,b"), i(-1), differs="a split limit of 0 or below means no limit",
      expected={"ok": True, "type": "list", "repr": "['a', 'b']"})
rcase(rx("x{,}"), "split", s("axxb"), differs="{,} is no repetition: the braces are literal",
      expected={"ok": True, "type": "list", "repr": "['axxb']"})
rcase(rx(r"\s"), "split", s("a\x1cb"), differs="\\s is Unicode white space, which lacks U+001C..U+001F",
      expected={"ok": True, "type": "list", "repr": "['a\\x1cb']"})
rcase(rx("b"), "search", s("abc"), differs="a pattern has only the methods match, split and sub",
      expected={"ok": False, "kind": "Unsupported"})
case("call_method:match", [V({"re": "("}, None), s("a")], lambda: re.compile("(").match("a"),
     differs="a pattern that does not compile is refused by the probe as a request error",
     expected={"ok": False, "kind": "Request"})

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
        return r

    replies = [json.loads(line) for line in run_probe(probe, [request(op, args) for op, args, *_ in cases])]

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
    return report(len(cases), f"CPython {sys.version.split()[0]}", differences, failures)


if __name__ == "__main__":
    sys.exit(main())

"""The request families of vel-stress: each makes one vel-probe request line from a random
generator, by generation from the entry point's own vocabulary and by mutation of requests
that are sound. A family is one entry of FAMILIES; see README.md for how to add one."""
import ast
import json
import math
import re
import os
import random
import sys
from dataclasses import dataclass, field
from fractions import Fraction
from typing import Callable, Optional

# Integers of any length are written into requests: the probe has its own digit limit.
sys.set_int_max_str_digits(0)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@dataclass
class Request:
    """One line for the probe. `line` is bytes, sent as it is (it may be no JSON at all).
    `refuse` says that the line gives an input as nan, inf or beyond the doubles (or, in a
    question, names a value no choice of its capability is): a SOLVED answer to it is an
    error shown as success."""
    line: bytes
    refuse: bool = False
    # The line gives every input as a finite number the capability accepts, however
    # extreme: the engine may refuse it, but never as an internal error.
    sound: bool = False
    # The question gives one of these inputs a negative sign in words ("minus 20", "west
    # longitude"): a SOLVED answer that gives none of them a negative value dropped it.
    signs: tuple = ()
    # judge(line, ask reply, compute) -> why the reply is solved wrong, or None: a question
    # whose right answer is known (the generated questions). `compute` sends a compute
    # request through the same probe and returns its reply. A line shrunk from the one
    # judged is not its question, and the judge passes it.
    judge: Optional[Callable] = None
    # The line writes a minus in a number as the minus sign or a dash pasted from a document
    # (TYPOGRAPHIC_MINUS): it must be answered as its ASCII twin, the line with each of them
    # written "-", is (ascii_twin).
    twin: bool = False
    # The line writes whole-number inputs with commas or underscores in their digits
    # (separator_twin): a grouping of thousands is answered as the digits alone are, any
    # other separator is refused as a whole number not written exactly.
    grouped: bool = False
    # The line types pure-number inputs with blanks inside them (blank_twin): thousands apart
    # and mixed numbers are answered as the number they are, any other blank is refused.
    spaced: bool = False


# The characters that the question reader and the compute entry read as a minus.
TYPOGRAPHIC_MINUS = ["\u2212", "\u2013", "\u2014"]


def ascii_twin(data):
    """Bytes (a request line or a reply) with each typographic minus written "-"."""
    for minus in TYPOGRAPHIC_MINUS:
        data = data.replace(minus.encode("utf-8"), b"-")
    return data


def as_request(obj, refuse=False, signs=()):
    return Request(json.dumps(obj, ensure_ascii=False).encode("utf-8", "surrogatepass"), refuse, signs=tuple(signs))


# ---- values the runtime reads (the probe's tagged arguments) ---------------------------------

EDGE_FLOATS = [0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, 5e-324, -5e-324, 2.2250738585072014e-308, 1e308,
               1.7976931348623157e308, -1.7976931348623157e308, 1e16, 9007199254740993.0, 3.141592653589793]
EDGE_INTS = [0, 1, -1, 2, 7, 63, 64, 100, 255, 1000, 2 ** 31 - 1, 2 ** 31, 2 ** 32, 2 ** 53 + 1, 2 ** 62,
             2 ** 63 - 1, -(2 ** 63), 2 ** 63, 2 ** 64, 4611686018427387904, 10 ** 30, -(10 ** 40), 10 ** 4300,
             16777216, 16777217]
WORDS = ["", "a", "ab", "é", "日本", "\x00", "\t\n", "x" * 100, "'\"\\", "1e400", "nan", "inf", "-0", "1_000",
         "\ud83d\ude00", "ǅ", "ß", "İ", "\u0301", "0x1p3", "1/0", "  3  "]


def hexf(x):
    return {"f": float(x).hex() if x == x and abs(x) != float("inf") else repr(float(x))}


def rand_float(rng):
    r = rng.random()
    if r < 0.45:
        return hexf(rng.choice(EDGE_FLOATS) * rng.choice([1, 1, -1]))
    if r < 0.55:
        return {"f": rng.choice(["inf", "-inf", "nan", "-nan"])}
    if r < 0.8:
        return hexf(rng.uniform(-1e6, 1e6))
    return hexf(rng.choice([-1, 1]) * 10.0 ** rng.uniform(-330, 308))


def rand_int(rng):
    if rng.random() < 0.6:
        return rng.choice(EDGE_INTS) * rng.choice([1, 1, -1])
    return rng.randint(-10 ** rng.randint(1, 25), 10 ** rng.randint(1, 25))


def rand_str(rng):
    if rng.random() < 0.7:
        return rng.choice(WORDS)
    alphabet = "abc xyz019.,;:-+*/()[]{}\\'\"éß日\t"
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 40)))


def rand_value(rng, depth=0):
    kinds = ["int", "float", "str", "none", "bool", "frac", "complex", "mpf"]
    if depth < 3:
        kinds += ["list", "tuple", "dict", "set", "repeated"]
    kind = rng.choice(kinds)
    if kind == "int":
        return rand_int(rng)
    if kind == "float":
        return rand_float(rng)
    if kind == "str":
        return rand_str(rng)
    if kind == "none":
        return None
    if kind == "bool":
        return rng.random() < 0.5
    if kind == "frac":
        return {"q": f"{rand_int(rng)}/{rng.choice([1, 2, 3, 7, 10 ** 20, -5, 0])}"}
    if kind == "complex":
        return {"c": [rand_float(rng), rand_float(rng)]}
    if kind == "mpf":
        return {"mpf": rng.choice(["0", "1", "-2.5", "1e400", "1e-400", "nan", "inf", "0.1", "x", "1" * 80])}
    if kind == "repeated":  # many references to one value: a long list from a short request
        return [rand_value(rng, depth + 1)] * rng.randint(0, 50)
    items = [rand_value(rng, depth + 1) for _ in range(rng.randint(0, 5))]
    if kind == "list":
        return items
    if kind == "tuple":
        return {"t": items}
    if kind == "set":
        return {"set": [x for x in items if not isinstance(x, (list, dict))]}
    return {"d": [[rand_str(rng), x] for x in items]}


def rand_prec(rng):
    # Up to a hundred thousand bits, and just past the bound: at a million bits one sine
    # takes a second (five under the sanitizers), which says nothing about hostile input.
    return rng.choice([None, None, None, 1, 53, 54, 64, 200, 1000, 5000, 100000, 1000001, 10 ** 30, -5, 0.5])


def with_prec(rng, obj):
    prec = rand_prec(rng)
    if prec is not None:
        obj["prec"] = prec
    return obj


# ---- the runtime: operators, builtins, methods -------------------------------------------

BINARY_OPS = ["op_add", "op_sub", "op_mul", "op_truediv", "op_floordiv", "op_mod", "op_pow", "op_lt", "op_le",
              "op_is", "op_in", "values_equal", "compare_values", "subscript"]
UNARY_OPS = ["op_neg", "builtin_abs", "builtin_float", "builtin_int", "repr_value", "display_value", "value_to_json",
             "parse_fraction"]
METHODS = {
    "str": ["count", "find", "index", "join", "ljust", "lower", "rjust", "split", "strip", "title", "upper", "zfill",
            "replace", "startswith", "center", "format"],
    "list": ["add", "append", "clear", "copy", "count", "index", "pop", "insert", "extend", "sort", "remove"],
    "dict": ["clear", "copy", "get", "items", "keys", "pop", "values", "update", "setdefault"],
    "set": ["add", "clear", "copy", "difference", "discard", "intersection", "isdisjoint", "issubset", "union",
            "symmetric_difference", "update", "remove", "pop"],
}


def gen_runtime(rng):
    r = rng.random()
    if r < 0.15:
        # Repetition at the edges: empty operands with counts up to 2**64, and counts just
        # past the size bound (16 Mi). A value just under it takes a quarter of a gigabyte
        # or a 32 MB reply, seconds on a busy machine, which says nothing about hostile
        # input: the values made here stay near a million elements or characters.
        seq = rng.choice(["", "a", "ab" * 50, [], [0], [0, 1], [[1] * 100], [[]]])
        if not seq:
            count = rng.choice([0, -1, 2, 2 ** 24, 2 ** 31, 2 ** 32, 2 ** 62, 2 ** 63 - 1, 2 ** 64])
        else:
            count = rng.choice([0, -1, 2, 1000, 2 ** 20 // len(seq), 2 ** 24 // len(seq) + 1, 2 ** 31, 2 ** 62, 2 ** 64])
        args = [seq, count] if rng.random() < 0.5 else [count, seq]
        return as_request({"op": "op_mul", "args": args})
    if r < 0.22:
        # A shared structure whose text passes the text bound many times over.
        inner = [rng.choice([1, "ab", 2.5, None])] * rng.choice([100, 1000])
        outer = {"op": "op_mul", "args": [[inner], rng.choice([1000, 100000, 200000])]}
        return as_request(outer)
    if r < 0.3:
        n = rng.choice([10, 1000, 10000, 40000])
        left = [rng.randint(0, n) for _ in range(n)] if rng.random() < 0.5 else list(range(n))
        right = [rand_value(rng, 2) for _ in range(3)] + list(range(n // 2, n + n // 2))
        return as_request({"op": "op_sub", "args": [left, right]})
    if r < 0.6:
        return as_request(with_prec(rng, {"op": rng.choice(BINARY_OPS), "args": [rand_value(rng), rand_value(rng)]}))
    if r < 0.75:
        return as_request(with_prec(rng, {"op": rng.choice(UNARY_OPS), "args": [rand_value(rng)]}))
    if r < 0.8:
        return as_request({"op": rng.choice(["min_max", "make_fraction"]),
                           "args": [rand_value(rng) for _ in range(rng.randint(0, 3))]})
    receiver_kind = rng.choice(list(METHODS))
    receiver = {"str": lambda: rand_str(rng), "list": lambda: [rand_value(rng, 2) for _ in range(rng.randint(0, 6))],
                "dict": lambda: {"d": [[rand_str(rng), rand_value(rng, 2)] for _ in range(rng.randint(0, 4))]},
                "set": lambda: {"set": [rand_int(rng) for _ in range(rng.randint(0, 5))]}}[receiver_kind]()
    name = rng.choice(METHODS[receiver_kind] + ["__class__", "nope", ""])
    args = [rng.choice([rand_value(rng, 2), rand_int(rng), rand_str(rng)]) for _ in range(rng.randint(0, 3))]
    return as_request({"op": "call_method", "name": name, "args": [receiver] + args})


# ---- format specs --------------------------------------------------------------------------

def rand_spec(rng):
    if rng.random() < 0.2:
        return rand_str(rng)
    fill_align = rng.choice(["", "<", ">", "^", "=", "*<", "0=", "é^", "\x00>"])
    sign = rng.choice(["", "+", "-", " "])
    alt = rng.choice(["", "#"])
    zero = rng.choice(["", "0"])
    width = rng.choice(["", "1", "10", "100", "16777216", "16777217", "999999999999", "9" * 30])
    group = rng.choice(["", ",", "_"])
    prec = rng.choice(["", ".0", ".3", ".17", ".100", ".1000000", ".999999999", "." + "9" * 25])
    kind = rng.choice(["", "d", "e", "E", "f", "F", "g", "G", "%", "x", "X", "o", "b", "c", "n", "s", "r", "z"])
    return fill_align + sign + alt + zero + width + group + prec + kind


def gen_format(rng):
    value = rng.choice([rand_int(rng), rand_float(rng), rand_str(rng), {"q": "1/3"}, {"c": [1.5, -2]},
                        {"mpf": "1.5"}, rand_value(rng, 2)])
    return as_request(with_prec(rng, {"op": "format_value", "args": [value, rand_spec(rng)]}))


# ---- regular expressions -------------------------------------------------------------------

PATTERNS = ["(a+)+$", "(a|aa)*b", "(a*)*c", "^(\\w+\\s?)*$", "(x+x+)+y", "(.*a){12}", "((a?){30})a{30}",
            "(?:a|b|ab)*c", "(a|a)*", "\\d+", "[;,]\\s*", "(?P<k>\\w+)=(\\w+)", "(a)\\1*b", "(?=a)*", "",
            "x*", "(?i)straße", "\\b", "[^\\x00-\\x7f]+", "(", "[a-", "\\", "a{99999999}", "(?<=a+)b",
            "(?:(?:(?:(?:a*)*)*)*)*b", "\\p{L}+", "(?s).*"]
SUBJECTS = ["a" * 30, "a" * 30 + "!", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", "x" * 5000 + "z", "word " * 2000,
            "é" * 100, "", "abc", "k=v; k2=v2", "\x00a\x00", "straße STRASSE"]


def gen_regex(rng):
    pattern = rng.choice(PATTERNS) if rng.random() < 0.8 else rand_str(rng)
    # Subjects up to a hundred thousand characters: longer ones only take longer, in
    # proportion (an empty match at each of three million places takes seconds).
    subject = rng.choice(SUBJECTS) * rng.choice([1, 1, 5, 20])
    method = rng.choice(["match", "search", "fullmatch", "findall", "finditer", "split", "sub", "subn"])
    args = [{"re": pattern}]
    if method in ("sub", "subn"):
        args.append(rng.choice(["-", "\\g<0>\\g<0>", "\\1", "x" * 200, "\\g<k>", "\\", rand_str(rng)]))
    args.append(subject)
    if rng.random() < 0.3:
        args.append(rand_int(rng))
    return as_request({"op": "call_method", "name": method, "args": args})


# ---- math, cmath, mpmath -------------------------------------------------------------------

MATH = ["acos", "acosh", "asin", "asinh", "atan", "atanh", "ceil", "cos", "cosh", "degrees", "erf", "erfc", "exp",
        "expm1", "fabs", "floor", "gamma", "isfinite", "isinf", "isnan", "lgamma", "log", "log10", "log1p", "log2",
        "radians", "sin", "sinh", "sqrt", "tan", "tanh", "trunc", "factorial", "nope"]
CMATH = ["acos", "acosh", "asin", "asinh", "atan", "atanh", "cos", "cosh", "exp", "isfinite", "isnan", "log",
         "log10", "phase", "polar", "sin", "sinh", "sqrt", "tan", "tanh", "rect"]
MPMATH = ["acos", "asin", "atan", "atan2", "besselj", "beta", "ceil", "chebyt", "cos", "cosh", "cot", "csc", "diff", "e1",
          "erf", "erfc", "exp", "expm1", "fabs", "factorial", "findroot", "floor", "fsum", "gamma", "gammainc", "im",
          "legendre", "linspace", "ln", "log", "log10", "log1p", "mpc", "mpf", "polyroots", "polyval", "power",
          "quad", "re", "sec", "sin", "sinh", "sqrt", "tan", "tanh", "taylor", "zeta"]


def math_arg(rng):
    return rng.choice([rand_float(rng), rand_int(rng), {"mpf": rng.choice(["1e100000", "-7", "0.5", "1e-100000"])},
                       {"q": "7/3"}, {"c": [rand_float(rng), rand_float(rng)]}, rand_str(rng), None, True])


# The mpmath module's numerical functions at their edges: Bessel orders up to and past 5000
# (negative, half-integer, a hair from whole) at arguments near the order, tiny, huge or
# negative; incomplete gamma functions below zero, of tiny and huge orders, between two
# limits; exact sums across the exponent range; integrands singular at an end or inside,
# over intervals with infinite, NaN or adjacent ends; derivatives near poles and domain
# edges, at every precision.
MP_EDGES = [0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, 5e-324, -1e-300, 1e300, 1.7976931348623157e308, 2.404825557695773,
            63.9, 64.0, 1e15, 1e-10, 1.5707963267948966, 700.0, -700.0, 2000.0, -2000.0, 2100.0, 171.0, 172.0]
MP_TEXTS = ["1/sqrt(x)", "1/(sqrt(x)*(1+x))", "x**-0.99", "log(x)", "1/sqrt(1-x**2)", "1/x", "1/(x-1)", "tan(x)",
            "exp(x)", "exp(-x)/sqrt(x)", "sin(1/x)", "sqrt(x)", "x**1.5", "log(1-x)", "exp(1/x)", "x*sin(1e300*x)",
            "1e308*x", "atan(x)", "x**3", "1/(x**2-1e-300)", "sqrt(x*(1-x))", "cosh(x)", "0*x", "x/0"]


def mp_number(rng):
    r = rng.random()
    if r < 0.5:
        return rng.choice(MP_EDGES) * rng.choice([1, 1, -1])
    if r < 0.6:
        return rng.choice([math.inf, -math.inf, math.nan])
    if r < 0.8:
        return rng.uniform(-6000, 6000)
    return rng.choice([-1, 1]) * 10.0 ** rng.uniform(-320, 308)


def mp_order(rng):
    whole = rng.choice([0, 1, 2, 3, 7, 100, 1499, 1500, 2000, 2001, 2002, 4999, 5000, 5001, 10 ** 6])
    return rng.choice([1, -1]) * rng.choice([whole, whole + 0.5, whole + 1e-7, whole - 1e-9, rng.uniform(0, 5001)])


def mp_edge_line(rng):
    name = rng.choice(["besselj", "gammainc", "gammainc", "fsum", "quad", "quad", "diff", "diff"])
    if name == "besselj":
        v = mp_order(rng)
        x = rng.choice([mp_number(rng), v, v * rng.uniform(0.5, 2.0), abs(v) + rng.uniform(-2, 2)])
        args = [hexf(v), hexf(x)]
    elif name == "gammainc":
        z = rng.choice([mp_order(rng), mp_number(rng), 1e-300, 1e-5])
        args = [hexf(z)] + [hexf(rng.choice([mp_number(rng), -abs(z) * rng.uniform(0, 1), -0.2785 * abs(z)]))
                            for _ in range(rng.choice([1, 1, 2]))]
    elif name == "fsum":
        items = [rng.choice([hexf(mp_number(rng)), rand_int(rng), {"mpf": rng.choice(["1e100000", "-1e100000", "1e-100000",
                                                                                       "0.1", "-0"])}])
                 for _ in range(rng.choice([1, 3, 5, 50]))]
        args = [items]
    else:
        fn = {rng.choice(["opaque_fn", "opaque_fn", "fn"]): [rng.choice(MP_TEXTS), ["x"]]}
        if name == "quad":
            ends = [0.0, 1.0, -1.0, math.inf, -math.inf, math.nan, 1.0 + 2.0 ** -52, 1e308, -1e308, 5e-324]
            points = [hexf(rng.choice(ends) if rng.random() < 0.7 else mp_number(rng))
                      for _ in range(rng.choice([2, 2, 3, 4]))]
            args = [fn, points]
        else:
            args = [fn, hexf(mp_number(rng))]
    return as_request(with_prec(rng, {"op": "mpmath_call", "name": name, "args": args}))


def gen_math(rng):
    module = rng.choice(["math_call", "math_call", "cmath_call", "mpmath_call", "mpmath_call"])
    if module == "math_call":
        return as_request(with_prec(rng, {"op": module, "name": rng.choice(MATH), "args": [math_arg(rng)]}))
    if module == "cmath_call":
        return as_request(with_prec(rng, {"op": module, "name": rng.choice(CMATH), "args": [math_arg(rng)]}))
    name = rng.choice(MPMATH)
    if name in ("polyroots", "polyval", "fsum"):
        args = [[math_arg(rng) if rng.random() < 0.3 else rng.randint(-9, 9)
                 for _ in range(rng.choice([0, 1, 3, 20, 200, 600, 1500]))]]
        if name == "polyval":
            args.append(math_arg(rng))
    elif name == "linspace":
        args = [math_arg(rng), {"mpf": "1"}, rng.choice([1, 10, 1000, 1000000, 1000001, -1, 0])]
    else:
        args = [math_arg(rng) for _ in range(rng.randint(0, 3))]
    return as_request(with_prec(rng, {"op": "mpmath_call", "name": name, "args": args}))


# The mpmath family: the module's numerical functions at their edges, and lines judged
# against a reference (mpmath_family.py): long fsum lists at high precision, hard integrals
# with closed forms, derivatives at hard points, short and regularised incomplete gammas.
def gen_mpmath(rng):
    if rng.random() < 0.3:
        return mp_edge_line(rng)
    import mpmath_family  # mpmath and sympy are loaded only for this family
    obj, check = mpmath_family.judged_line(rng)
    line = json.dumps(obj).encode("utf-8")

    def judge(shown, reply, compute):
        return check(reply) if shown == line else None  # a shrunk line is another request

    return Request(line, judge=judge)


# ---- compute: every capability, its inputs and unit texts ------------------------------------

_PACK = None


def pack():
    global _PACK
    if _PACK is None:
        with open(os.path.join(ROOT, "astronomy", "data", "pack.json"), encoding="utf-8") as f:
            _PACK = json.load(f)
    return _PACK


UNIT_WORDS = ["m", "km", "pc", "Mpc", "au", "ly", "Rsun", "Msun", "kg", "g", "s", "yr", "Gyr", "K", "°C", "T", "nT",
              "Pa", "W", "Lsun", "J", "eV", "m^-3", "cm^-3", "kg/m^3", "km/s", "km/s/Mpc", "arcsec", "deg", "rad",
              "mas", "Hz", "mm", "m/s^2", "m^999999", "m^-0.5", "1/0", "m**2", "m/s/s/s/s", "(m)", "m m m m",
              "furlong", "µm", "Å", "", "m^", "^2", "kg m^2 s^-2", "e", "E5", "1/cm^3", "1/", "km s^-1", "km s^",
              "h", "hr", "hour", "hours", "Hours", "min", "mag", "mags", "1/s", "km/(s*Mpc)", "d", "day",
              # factors after blanks, superscripts, words in any case, directions after angles
              "km s^-1 Mpc^-1", "km\u00b7s\u207b\u00b9", "km\u00b7s\u207b\u00b9\u00b7Mpc\u207b\u00b9", "m\u207b\u00b3",
              "s\u207b", "\u207b\u00b9", "g cm^-3", "W m^-2 Hz^-1", "m^1 " * 40, "DEGREES", "Degrees", "DAY", "MAG",
              "mS", "Ms", "deg S", "deg N", "\u00b0S", "\u00b0 W", "deg west", "h E", "deg S N", "deg Sx", "S", "north"]
# Hours of angle, which a right ascension or an hour angle also takes.
HOUR_WORDS = ["h", "hr", "hour", "hours", "6h", "H", "hrs"]
NUMBER_TEXTS = ["0", "-0", "1", "-1", "0.5", "5e-324", "1e-300", "1e-400", "1e308", "1.7976931348623157e308",
                "2e308", "1e400", "-1e400", "1e999", "nan", "inf", "-inf", "NaN", "1/0", "0/0", "1/3", "3/4",
                "1 000", "1,5", "1_000", "−5", "+7", ".5", "5.", "1e", "e5", "0x10", "1e+308", "12345678901234567890123",
                # powers of ten, one number wherever they are written
                "10^6", "10^-1", "2 x 10^30", "2 \u00d7 10^30", "2*10^30", "2\u00b710^30", "-10^2", "10^2.5", "2 x 10^",
                "1e5 x 10^3", "10^-400", "10^400", "2 x 10^400", "10^99999999999999999999"]
# Texts and JSON numbers that give an input as nan, inf or beyond the doubles.
NON_FINITE_TEXTS = {"2e308", "1e400", "-1e400", "1e999", "nan", "inf", "-inf", "NaN", "1/0", "0/0", "10^400",
                    "2 x 10^400", "10^99999999999999999999"}


def rand_quantity(rng, kind_unit):
    """One input of a quantity: (JSON value or raw JSON text, gives it as non-finite)."""
    r = rng.random()
    if r < 0.35:
        number = rng.choice(NUMBER_TEXTS)
        unit = rng.choice([kind_unit, kind_unit, rng.choice(UNIT_WORDS)])
        text = (number + " " + unit).strip() if unit and rng.random() < 0.8 else number
        return text, number in NON_FINITE_TEXTS
    if r < 0.55:
        x = rng.choice(EDGE_FLOATS) * rng.choice([1, -1])
        return x, False
    if r < 0.62:
        return rng.choice([RawJson("1e400"), RawJson("-1e999"), RawJson("1E+309")]), True
    if r < 0.8:
        x = rng.choice([-1, 1]) * 10.0 ** rng.uniform(-320, 308)
        return (f"{x!r} {kind_unit}".strip() if rng.random() < 0.7 else x), False
    return rng.choice([rand_str(rng), None, True, [1, 2], {"a": 1}, rand_int(rng)]), False


class RawJson:
    """A JSON number written as text, for numbers Python's json cannot write (1e400)."""

    def __init__(self, text):
        self.text = text


def dumps_raw(obj):
    """json.dumps, with RawJson values written as their own text."""
    if isinstance(obj, RawJson):
        return obj.text
    if isinstance(obj, dict):
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + dumps_raw(v) for k, v in obj.items()) + "}"
    if isinstance(obj, list):
        return "[" + ",".join(dumps_raw(v) for v in obj) + "]"
    return json.dumps(obj, ensure_ascii=False)


def example_inputs(procedure):
    """The inputs of the capability's worked example, "solve('key', z=1, H0=70)"."""
    try:
        call = ast.parse(procedure["structured_example"], mode="eval").body
        return {k.arg: ast.literal_eval(k.value) for k in call.keywords}
    except (SyntaxError, ValueError, KeyError, AttributeError):
        return {}


def input_unit(rng, decl, kinds):
    """The unit text an input is written in: its kind's; for a pure number counted in a
    named unit that unit now and then; for a right ascension or an hour angle now and then
    hours."""
    unit = kinds.get(decl["kind"], {}).get("unit", "")
    named = decl.get("unit")
    if isinstance(named, dict) and rng.random() < 0.6:
        unit = named.get("text", "")
    if decl.get("hours") and rng.random() < 0.5:
        unit = rng.choice(HOUR_WORDS)
    return unit


_EDGES = None


def edges():
    """Every capability's requests with an input at its edges (edge_rules.edge_requests)."""
    global _EDGES
    if _EDGES is None:
        import edge_rules
        _EDGES = edge_rules.edge_requests(every=True)
    return _EDGES


def edge_request(rng):
    """(request, refuse) of one request at the edges: a number beyond the doubles in any unit
    must be refused."""
    key, inputs, _ = rng.choice(edges())
    refuse = any(isinstance(v, str) and v.startswith("1e330") for v in inputs.values())
    return {"key": key, "inputs": dict(inputs)}, refuse


def gen_compute(rng, counter=[0]):
    if rng.random() < 0.1:
        request, refuse = edge_request(rng)
        return Request(dumps_raw({"op": "compute", "request": request}).encode("utf-8"), refuse)
    if rng.random() < 0.08:
        return whole_number_request(rng)
    procedures = pack()["procedures"]
    kinds = pack()["kinds"]
    # Every capability in turn, so that each is met within a short pass.
    procedure = procedures[counter[0] % len(procedures)]
    counter[0] += 1
    inputs = {}
    refuse = False
    if rng.random() < 0.5:
        # Mutation of the worked example: sound inputs with none, one or two of them at the
        # edges, so that the procedure itself runs on them.
        inputs = example_inputs(procedure)
        decls = {d["symbol"]: d for d in procedure["inputs"] if d["type"] == "number"}
        for symbol in rng.sample(sorted(decls), min(len(decls), rng.choice([0, 0, 1, 1, 2]))):
            inputs[symbol], bad = rand_quantity(rng, input_unit(rng, decls[symbol], kinds))
            refuse = refuse or bad
        return compute_line(rng, procedure, inputs, refuse)
    for decl in procedure["inputs"]:
        if not decl["required"] and rng.random() < 0.5:
            continue
        if rng.random() < 0.05:
            continue  # a required input left out
        if decl["choices"]:
            inputs[decl["symbol"]] = rng.choice(decl["choices"] + [rand_str(rng)])
        elif decl["type"] == "integer":
            inputs[decl["symbol"]] = rng.choice([rand_int(rng), rng.choice(NUMBER_TEXTS), 2000, 1, 12, 0.5])
        else:
            value, bad = rand_quantity(rng, input_unit(rng, decl, kinds))
            inputs[decl["symbol"]] = value
            refuse = refuse or bad
    if rng.random() < 0.05:
        inputs[rand_str(rng)] = 1
    return compute_line(rng, procedure, inputs, refuse)


def paste_minus_signs(rng, procedure, inputs):
    """The number inputs typed as text with their minus signs (some made negative first) as
    documents print them: the minus sign, an en dash or an em dash, in the number, its
    exponent, a power of ten or a power in the unit. True when any was written."""
    written = False
    for decl in procedure["inputs"]:
        text = inputs.get(decl["symbol"])
        if not isinstance(text, bool) and (isinstance(text, int) or (isinstance(text, float) and math.isfinite(text))):
            text = repr(text)  # a number as a form sends it, in text
        if decl["type"] not in ("number", "integer") or not isinstance(text, str):
            continue
        if text[:1].isdigit() and rng.random() < 0.5:
            text = "-" + text
        if "-" in text:
            text = "".join(rng.choice(TYPOGRAPHIC_MINUS) if c == "-" else c for c in text)
            written = True
        # (Quoted as a document quotes it: the marks are no part of the value, its twin has them too.)
        if rng.random() < 0.3:
            open_mark, close_mark = rng.choice(QUOTE_MARKS)
            text = open_mark + text + close_mark
        inputs[decl["symbol"]] = text
    return written


# ---- whole numbers written with separators ------------------------------------------------

# Thousands written apart in a whole number: one to three digits, the first not 0, then
# groups of three, each after the same separator.
THOUSANDS = re.compile(r"[+-]?[1-9]\d{0,2}([,_])\d{3}(?:\1\d{3})*\Z")
# A whole-number text as this family writes it: a sign, digits and separators, one at least.
SEPARATED = re.compile(r"[+-]?[\d,_]*[,_][\d,_]*\Z")
# The refusal of a whole number whose separators group no thousands.
NOT_EXACT = "{}: expected a whole number written exactly, got '{}'."


def whole_number_symbols(key):
    """The inputs of the capability `key` that take a whole number."""
    for procedure in pack()["procedures"]:
        if procedure["key"] == key:
            return {d["symbol"] for d in procedure["inputs"] if d["type"] == "integer" and not d["choices"]}
    return set()


def write_separators(rng, digits, apart):
    """The digits of a whole number with separators written in: `apart`, its thousands
    apart by "," or "_"; else the two separators mixed, or commas (an underscore now and
    then) at one to three places of any kind, the ends and twice the same place included."""
    separator = rng.choice([",", ",", "_"])
    groups = [digits[max(0, end - 3):end] for end in range(len(digits), 0, -3)][::-1]
    if apart:
        return separator.join(groups)
    if len(groups) > 2 and rng.random() < 0.15:
        at = rng.randrange(1, len(groups))
        return separator.join(groups[:at]) + ("_" if separator == "," else ",") + separator.join(groups[at:])
    places = sorted(rng.randint(0, len(digits)) for _ in range(rng.choice([1, 1, 2, 3])))
    for place in reversed(places):
        digits = digits[:place] + rng.choice([",", ",", ",", "_"]) + digits[place:]
    return digits


def group_whole_numbers(rng, procedure, inputs):
    """Whole-number inputs written as text with separators in their digits: their thousands
    apart, and in about half the lines one of them with separators anywhere else. True when
    any was written."""
    texts = {}
    for decl in procedure["inputs"]:
        value = inputs.get(decl["symbol"])
        text = str(value) if isinstance(value, int) and not isinstance(value, bool) else value
        if decl["type"] == "integer" and not decl["choices"] and isinstance(text, str) and re.fullmatch(r"[+-]?\d+", text):
            texts[decl["symbol"]] = text
    if not texts:
        return False
    misplaced = rng.choice(sorted(texts)) if rng.random() < 0.5 else None
    for symbol, text in texts.items():
        if symbol != misplaced and rng.random() < 0.3:
            continue
        sign = text[0] if text[0] in "+-" else ""
        inputs[symbol] = sign + write_separators(rng, text[len(sign):], symbol != misplaced)
    return True


def whole_number_request(rng):
    """A capability that takes whole numbers, its worked example with them made up (most of
    them a value it answers: a date, a count; else counts and bounds, signs, numbers past
    2^53 and 64 bits) and written with separators."""
    procedure = rng.choice([p for p in pack()["procedures"] if whole_number_symbols(p["key"])])
    inputs = example_inputs(procedure)
    answerable = {"year": (1583, 99999), "month": (1, 12), "day": (1, 28), "hour": (0, 23), "minute": (0, 59),
                  "N": (1, 10 ** 7)}
    for symbol in whole_number_symbols(procedure["key"]):
        if rng.random() < 0.7 and symbol in answerable:
            inputs[symbol] = rng.randint(*answerable[symbol])
        elif rng.random() < 0.5:
            inputs[symbol] = rng.choice([rng.randint(-10 ** 7, 10 ** 7), 0, -1000, 10 ** 15, rand_int(rng)])
    grouped = group_whole_numbers(rng, procedure, inputs)
    line = {"op": "compute", "request": {"key": procedure["key"], "inputs": inputs}}
    return Request(dumps_raw(line).encode("utf-8"), grouped=grouped)


def separator_twin(line):
    """(the line with its whole-number inputs' separators taken out, [(symbol, typed,
    digits, a grouping of thousands)]) for a compute line that writes separators in
    whole-number inputs; None for any other line (one shrunk from it too)."""
    try:
        value = json.loads(line.decode("utf-8", "surrogatepass"))
    except (UnicodeDecodeError, ValueError, RecursionError):
        return None
    request = value.get("request") if isinstance(value, dict) and value.get("op") == "compute" else None
    if not isinstance(request, dict) or not isinstance(request.get("key"), str) or not isinstance(request.get("inputs"), dict):
        return None
    whole = whole_number_symbols(request["key"])
    grouped = []
    for symbol, typed in request["inputs"].items():
        if symbol not in whole or not isinstance(typed, str) or not SEPARATED.match(typed):
            continue
        digits = typed.replace(",", "").replace("_", "")
        written = re.compile(re.escape(json.dumps(symbol).encode()) + rb"\s*:\s*" + re.escape(json.dumps(typed).encode()))
        line = written.sub(lambda _: json.dumps(symbol).encode() + b":" + json.dumps(digits).encode(), line)
        grouped.append((symbol, typed, digits, bool(THOUSANDS.match(typed))))
    return (line, grouped) if grouped else None


def grouping_finding(reply, plain_reply, grouped):
    """Why the reply to whole numbers written with separators is wrong, judged against the
    reply to the same line with the digits alone, or None: a grouping of thousands is
    answered as the digits are (a refusal quoting the text as typed), any other separator
    is refused as a whole number not written exactly."""
    try:
        answer = json.loads(reply.decode("utf-8")).get("reply")
        plain = json.loads(plain_reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if not isinstance(answer, dict) or not isinstance(plain, dict):
        return None
    shown = ", ".join(f"{symbol}={typed!r}" for symbol, typed, _, _ in grouped)
    wrong = [(symbol, typed) for symbol, typed, _, thousands in grouped if not thousands]
    if not wrong:
        expected = plain_reply
        for symbol, typed, digits, _ in grouped:
            expected = expected.replace(NOT_EXACT.format(symbol, digits).encode(), NOT_EXACT.format(symbol, typed).encode())
        if reply != expected:
            return (f"{shown} answered otherwise than the digits alone: {reply[:300].decode('utf-8', 'replace')} but "
                    f"without separators: {plain_reply[:300].decode('utf-8', 'replace')}")
        return None
    if answer.get("outcome") == "SOLVED":
        return f"SOLVED with {shown}, a separator that parts no thousands: {reply[:300].decode('utf-8', 'replace')}"
    refusals = {NOT_EXACT.format(symbol, typed) for symbol, typed in wrong}
    if plain.get("outcome") == "SOLVED" and answer.get("message") not in refusals:
        return f"{shown} refused otherwise than as a whole number not written exactly: {answer.get('message')!r}"
    return None


# ---- pure numbers written with blanks -------------------------------------------------------

# The blanks typed inside a number: a space (most often), two, a tab, and the spaces
# documents set thousands apart with (no-break, thin, narrow no-break).
BLANKS = [" ", " ", " ", " ", "  ", "\t", "\u00a0", "\u2009", "\u202f"]
BLANK = "[ \t\u00a0\u2009\u202f]+"
# A whole number's thousands apart: one to three digits, the first not 0, then groups of three.
_THOUSANDS = rf"[1-9]\d{{0,2}}(?:{BLANK}\d{{3}})+"
# The digits after a point: groups of three apart, the last of one to three.
_POINT_GROUPS = rf"(?:\d{{3}}{BLANK})+\d{{1,3}}"
# A whole number, a blank and a fraction with no blank around its slash, every part led by a
# digit other than 0: a mixed number when the fraction is proper.
MIXED = re.compile(rf"([+-]?)(?:{BLANK})?({_THOUSANDS}|[1-9]\d*){BLANK}([1-9]\d*)/([1-9]\d*)\Z")
# One number whose only blanks part thousands, before its point or after it.
SPACED_NUMBER = re.compile(rf"[+-]?(?:(?:{_THOUSANDS}|\d+)(?:\.(?:{_POINT_GROUPS}|\d*))?|\.(?:{_POINT_GROUPS}|\d+))"
                           rf"(?:[eE][+-]?\d+)?\Z")
# A power of ten after a decimal ('2 x 10^30'), spaces or tabs around its sign of
# multiplication, as the reader of a quantity's number takes it.
SPACED_POWER = re.compile(r"([+-]?\d+(?:\.\d+)?)[ \t]*[x\u00d7*\u00b7][ \t]*10\^([+-]?\d+)\Z")

# The characters of a pure number typed with blanks, and of nothing else.
NUMBER_CHARACTERS = re.compile("[0-9+\\-./eE^x\u00d7*\u00b7 \t\u00a0\u2009\u202f]+\\Z")


def blank_reading(text):
    """The number a pure number typed with blanks is, written without them ('1 1/2' is
    '1.5', '12 500' is '12500', '1 / 2' is '1/2'), or None when a blank stands where it parts no thousands and
    makes no mixed number ('0 5', '1.5 2', '3 5/2'), and the text is refused. Blanks at the
    ends, around a slash, after a leading sign and around the sign of a power of ten are
    nothing."""
    t = text.strip(" \t\u00a0\u2009\u202f")
    power = SPACED_POWER.match(t)
    if power:
        return f"{power.group(1)}e{power.group(2)}"
    mixed = MIXED.match(t)
    if mixed:
        sign, whole = mixed.group(1), int(re.sub(BLANK, "", mixed.group(2)))
        numerator, denominator = int(mixed.group(3)), int(mixed.group(4))
        if numerator < denominator:
            # The nearest double to the exact value, as a decimal that reads back as it.
            try:
                return sign + repr(float(Fraction(whole * denominator + numerator, denominator)))
            except OverflowError:
                return sign + "1e999"
    t = re.sub(rf"(?:{BLANK})?/(?:{BLANK})?", "/", t)
    t = re.sub(rf"(^|/)([+-]){BLANK}", r"\1\2", t)
    if all(SPACED_NUMBER.match(part) for part in t.split("/", 1)):
        return re.sub(BLANK, "", t)
    return None


def plain_number_decls(key):
    """The inputs of capability `key` read as plain numbers (of kind number, no choices),
    by symbol."""
    kinds = pack()["kinds"]
    for procedure in pack()["procedures"]:
        if procedure["key"] == key:
            return {d["symbol"]: d for d in procedure["inputs"] if d["type"] == "number" and not d["choices"]
                    and (d["kind"] == "number" or d["kind"] not in kinds)}
    return {}


def thousands_apart(rng, digits):
    """A whole number's digits with a blank between its thousands, now and then none."""
    groups = [digits[max(0, end - 3):end] for end in range(len(digits), 0, -3)][::-1]
    return (rng.choice(BLANKS) if rng.random() < 0.85 else "").join(groups)


def spaced_number(rng, value):
    """A pure number typed with blanks in it, near `value` (a number, or None): thousands
    apart before and after its point, a mixed number (now and then an improper one), a
    quotient with blanks around its slash, a power of ten with blanks around its sign of
    multiplication, or a sound number with blanks put anywhere inside it."""
    blank = lambda: rng.choice(BLANKS)  # noqa: E731
    x = abs(value) if isinstance(value, (int, float)) and math.isfinite(value) else rng.choice([0.3, 1.5, 70, 2.1])
    sign = rng.choice(["", "", "", "-", "+"])
    if sign and rng.random() < 0.3:
        sign += blank()
    r = rng.random()
    if r < 0.3:
        text = thousands_apart(rng, str(rng.choice([int(x), rng.randint(1000, 10 ** 7), rng.randint(0, 999)])))
        if rng.random() < 0.5:
            point = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 9)))
            text += "." + (blank() if rng.random() < 0.8 else "").join(point[i:i + 3] for i in range(0, len(point), 3))
        if rng.random() < 0.15:
            text += rng.choice(["e3", "e-5", "E+2"])
    elif r < 0.55:
        whole = rng.choice([int(x) or 1, rng.randint(1, 20), rng.randint(1000, 99999)])
        denominator = rng.randint(2, 64)
        numerator = rng.randint(1, denominator - 1) if rng.random() < 0.85 else rng.randint(denominator, 3 * denominator)
        text = f"{thousands_apart(rng, str(whole))}{blank()}{numerator}/{denominator}"
    elif r < 0.65:
        text = f"{thousands_apart(rng, str(rng.randint(1, 99999)))}{blank() if rng.random() < 0.7 else ''}/" \
               f"{blank() if rng.random() < 0.7 else ''}{rng.randint(1, 999)}"
    elif r < 0.72:
        # (A power of ten is read whole or not at all, and not after a sign with a blank.)
        sign = sign.strip(" \t\u00a0\u2009\u202f")
        text = f"{rng.choice(['2', '1.5', '6.674'])}{blank()}{rng.choice('x×*·')}{blank()}10^{rng.randint(-5, 30)}"
    else:
        text = rng.choice([repr(float(x)), str(int(x)), f"{x:.3g}", "0.5", "70", "1.52", "12500", "1e-3", "3/4", "1/2"])
        for _ in range(rng.choice([1, 1, 2])):
            at = rng.randint(1, len(text) - 1) if len(text) > 1 else 1
            text = text[:at] + blank() + text[at:]
    if rng.random() < 0.1:
        text = blank() + text + blank()
    return sign + text


def finite_value(value):
    """Whether an input is left out or given as a finite number (alone or before its unit):
    typed again with blanks, it takes no value the line must be refused for away."""
    if value is None:
        return True
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        return False
    if isinstance(value, str) and any(text in value for text in NON_FINITE_TEXTS):
        return False
    try:
        return math.isfinite(float(value.split()[0] if isinstance(value, str) else value))
    except (ValueError, IndexError, OverflowError):
        return False


def space_plain_numbers(rng, procedure, inputs):
    """Pure-number inputs typed as text with blanks in them (spaced_number), one at least.
    True when any was written."""
    decls = [symbol for symbol in sorted(plain_number_decls(procedure["key"])) if finite_value(inputs.get(symbol))]
    if not decls:
        return False
    for symbol in rng.sample(decls, rng.randint(1, len(decls))):
        x = inputs.get(symbol)
        inputs[symbol] = spaced_number(rng, float(x.split()[0]) if isinstance(x, str) else x)
    return True


def _raw_number(text):
    return RawJson(text)


def blank_twin(line):
    """(the line with each pure-number input typed with blanks inside written as the number it
    is, or with its blanks taken out where it is refused, [(symbol, typed, reading or None,
    declaration)] in request order) for a compute line that types such inputs; None for any
    other line (one shrunk from it too)."""
    try:
        value = json.loads(line.decode("utf-8", "surrogatepass"), parse_float=_raw_number, parse_int=_raw_number,
                           parse_constant=_raw_number)
    except (UnicodeDecodeError, ValueError, RecursionError):
        return None
    request = value.get("request") if isinstance(value, dict) and value.get("op") == "compute" else None
    if not isinstance(request, dict) or not isinstance(request.get("key"), str) or not isinstance(request.get("inputs"), dict):
        return None
    decls = plain_number_decls(request["key"])
    spaced = []
    for symbol, typed in request["inputs"].items():
        if symbol not in decls or not isinstance(typed, str):
            continue
        # (A number with a unit after it is another reading's, as is any text that is no number.)
        if not re.search(BLANK, typed.strip(" \t\u00a0\u2009\u202f")) or not NUMBER_CHARACTERS.match(typed):
            continue
        reading = blank_reading(typed)
        request["inputs"][symbol] = reading if reading is not None else re.sub(BLANK, "", typed)
        spaced.append((symbol, typed, reading, decls[symbol]))
    return (dumps_raw(value).encode("utf-8", "surrogatepass"), spaced) if spaced else None


def unreadable_message(symbol, typed, decl):
    """The refusal of a pure number's text the engine cannot read: with the named unit its
    meaning counts in, a text that begins with a number ('70 2') is a quantity it cannot
    read."""
    named = decl.get("unit")
    if isinstance(named, dict) and re.match(r"[+-]?\.?\d", typed.strip(" \t\u00a0\u2009\u202f")):
        return (f"cannot read {symbol}={repr(typed)}: give a number and a unit of {named.get('quantity')} "
                f"(e.g. '3 {named.get('text')}').")
    return f"{symbol}={repr(typed)} is not a number."


def blank_finding(reply, twin_reply, spaced):
    """Why the reply to pure numbers typed with blanks is wrong, judged against the reply to
    the same line with each written as the number it is (blank_reading), or None: a number
    with thousands apart, a mixed number or blanks that say nothing is answered as that
    number (a refusal quoting the text as typed); with any other blank the line is never
    SOLVED, and where the number read is answered it is refused as a text the engine cannot
    read."""
    try:
        answer = json.loads(reply.decode("utf-8")).get("reply")
        twin = json.loads(twin_reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if not isinstance(answer, dict) or not isinstance(twin, dict):
        return None
    shown = ", ".join(f"{symbol}={typed!r}" for symbol, typed, _, _ in spaced)
    refused = [(symbol, typed, decl) for symbol, typed, reading, decl in spaced if reading is None]
    if not refused:
        expected = dict(twin)
        if isinstance(expected.get("message"), str):
            for symbol, typed, reading, _ in spaced:
                expected["message"] = expected["message"].replace(f"{symbol}={repr(reading)}",
                                                                  f"{symbol}={repr(typed)}")
        if answer != expected:
            return (f"{shown} answered otherwise than the number it is: {reply[:300].decode('utf-8', 'replace')} but "
                    f"as {', '.join(str(r) for _, _, r, _ in spaced)}: {twin_reply[:300].decode('utf-8', 'replace')}")
        return None
    if answer.get("outcome") == "SOLVED":
        return (f"SOLVED with {shown}, a blank that parts no thousands and makes no mixed number: "
                f"{reply[:300].decode('utf-8', 'replace')}")
    want = unreadable_message(*refused[0])
    if twin.get("outcome") == "SOLVED" and answer.get("message") != want:
        return f"{shown} refused otherwise than as a text that is no number: {answer.get('message')!r}, want {want!r}"
    return None


def compute_line(rng, procedure, inputs, refuse):
    twin = rng.random() < 0.15 and paste_minus_signs(rng, procedure, inputs)
    grouped = not twin and rng.random() < 0.3 and group_whole_numbers(rng, procedure, inputs)
    spaced = not twin and not grouped and rng.random() < 0.25 and space_plain_numbers(rng, procedure, inputs)
    request = {"key": procedure["key"] if rng.random() < 0.97 else rand_str(rng), "inputs": inputs}
    if rng.random() < 0.1:
        request["target"] = rng.choice([o["symbol"] for o in procedure["outputs"]] + [rand_str(rng)])
    line = {"op": "compute", "request": request}
    prec = rng.choice([None, None, None, 53, 5000, 500000, 1000000])
    if prec is not None:
        line["prec"] = prec  # the entry must run at its own precision whatever this says
    return Request(dumps_raw(line).encode("utf-8", "surrogatepass"), refuse, twin=twin, grouped=grouped,
                   spaced=spaced)


# ---- extremes: finite inputs at the edges of the doubles, to every capability ---------------------

EXTREME_NUMBERS = ["1e300", "1e-300", "1e-320", "1e200", "1e-200", "-1e300", "-1e-300", "5e-324",
                   "1.7976931348623157e308", "2.2250738585072014e-308", "1e154", "1e-154", "1e103", "1e-103"]


# How close an input comes to another or to a bound: where formulas that subtract nearly
# equal numbers lose their digits.
NEAR = [1e-8, 1e-12, 1e-15]
# Values where a formula of the kind may cancel or reach a bound, in the kind's own unit.
KIND_BOUNDS = {"angle": [0.0, 1.5707963267948966, 3.141592653589793, -1.5707963267948966],
               "number": [0.0, 1.0, -1.0]}


def example_number(value):
    """(number, unit text) of a worked example's input, or None for a choice or a text."""
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        return float(value), ""
    if isinstance(value, str):
        head, _, unit = value.strip().partition(" ")
        try:
            return float(head), unit.strip()
        except ValueError:
            return None
    return None


def near_edges(rng, procedure, inputs):
    """The worked example with one input brought within 1e-8, 1e-12 or 1e-15 of another input
    of its kind, or of a value where its kind's formulas cancel (0, 1, a right angle)."""
    decls = [d for d in procedure["inputs"] if d["type"] == "number" and not d["choices"]]
    known = {d["symbol"]: example_number(inputs.get(d["symbol"])) for d in decls}
    known = {k: v for k, v in known.items() if v is not None}
    if not known:
        return
    near = rng.choice(NEAR) * rng.choice([1, -1])
    pairs = [(a, b) for a in decls for b in decls
             if a is not b and a["kind"] == b["kind"] and a["symbol"] in known and b["symbol"] in known
             and known[a["symbol"]][1] == known[b["symbol"]][1]]
    if pairs and rng.random() < 0.5:
        moved, fixed = rng.choice(pairs)
        x, unit = known[fixed["symbol"]]
        target = x * (1 + near) if x != 0 else near
        inputs[moved["symbol"]] = (f"{target:.17g} " + unit).strip()
        return
    decl = rng.choice([d for d in decls if d["symbol"] in known])
    x, unit = known[decl["symbol"]]
    bound = rng.choice(KIND_BOUNDS.get(decl["kind"], [0.0]))
    # In the kind's own unit: an angle in radians, the others as the example writes them.
    if decl["kind"] == "angle":
        unit = "rad"
    target = bound * (1 + near) if bound != 0 else abs(near) * (abs(x) if x else 1.0)
    inputs[decl["symbol"]] = (f"{target:.17g} " + unit).strip()


def gen_extremes(rng, counter=[0]):
    """Every capability in turn: its worked example with one, two or all of its numeric inputs
    at the edges of the doubles, each in the kind's own unit (so finite once in SI), as text
    or as a JSON number; or with one input brought close to another or to a bound. Choices
    and other inputs stay as the example gives them."""
    procedures = pack()["procedures"]
    kinds = pack()["kinds"]
    procedure = procedures[counter[0] % len(procedures)]
    counter[0] += 1
    inputs = example_inputs(procedure)
    decls = [d for d in procedure["inputs"] if d["type"] == "number" and not d["choices"]]
    if decls and rng.random() < 0.4:
        near_edges(rng, procedure, inputs)
    elif decls:
        count = rng.choice([1, 1, 2, len(decls)])
        for decl in rng.sample(decls, min(count, len(decls))):
            number = rng.choice(EXTREME_NUMBERS)
            unit = kinds.get(decl["kind"], {}).get("unit", "")
            named = decl.get("unit")
            if isinstance(named, dict):
                unit = named.get("text", "")
            if unit or rng.random() < 0.5:
                inputs[decl["symbol"]] = (number + " " + unit).strip()
            else:
                inputs[decl["symbol"]] = RawJson(number)
    line = {"op": "compute", "request": {"key": procedure["key"], "inputs": inputs}}
    return Request(dumps_raw(line).encode("utf-8", "surrogatepass"), sound=True)


# ---- packs: the compute entry given a broken model pack ---------------------------------------

_FIXTURE = None


def fixture_pack():
    global _FIXTURE
    if _FIXTURE is None:
        with open(os.path.join(ROOT, "vel-engine", "tests", "data", "relation_pack.json"), encoding="utf-8") as f:
            _FIXTURE = json.load(f)
    return _FIXTURE


def mutate_json(rng, value, depth=0):
    """A copy of a JSON value with a few random changes: members dropped or retyped,
    numbers at the edges, texts emptied or lengthened, arrays shuffled or doubled."""
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            r = rng.random()
            if r < 0.03:
                continue
            out[k] = mutate_json(rng, v, depth + 1) if r < 0.97 else rand_value(rng, 2)
        return out
    if isinstance(value, list):
        items = [mutate_json(rng, v, depth + 1) for v in value]
        r = rng.random()
        if r < 0.03:
            rng.shuffle(items)
        elif r < 0.05:
            items = items * 2
        elif r < 0.07:
            items = items[: len(items) // 2]
        return items
    r = rng.random()
    if r > 0.06:
        return value
    if isinstance(value, str):
        return rng.choice(["", value * 3, rand_str(rng), "m^99999", "1e400", None, 5])
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return rng.choice([0, -1, 1e308, -1e308, 5e-324, 10 ** 30, "1", None, RawJson("1e400")])
    return rng.choice([None, True, 0, "", [], {}])


def gen_packs(rng):
    pack_value = mutate_json(rng, fixture_pack())
    relation = rng.choice(fixture_pack()["relations"])
    symbols = list(relation["symbols"])
    inputs = {s: rng.choice(["4 m^2", "2", -4, "1e400", 1000, "nan", "3 m"]) for s in symbols[1:]}
    key = relation["key"]
    request = {"key": key, "inputs": inputs}
    pack_text = dumps_raw(pack_value)
    if rng.random() < 0.2:
        cut = rng.randint(0, len(pack_text))
        pack_text = pack_text[:cut]  # a pack cut short
    line = '{"op":"compute","request":' + dumps_raw(request) + ',"pack":' + json.dumps(pack_text, ensure_ascii=False) + "}"
    return Request(line.encode("utf-8", "surrogatepass"))


# ---- JSON lines: text that is not a request at all, or barely ---------------------------------

def gen_json(rng):
    r = rng.random()
    if r < 0.15:
        return Request(bytes(rng.randrange(256) for _ in range(rng.randint(1, 60))).replace(b"\n", b" ") + b"x")
    if r < 0.3:
        depth = rng.choice([10, 100, 1000, 10000, 100000])
        opener, closer = rng.choice([("[", "]"), ('{"a":', "}")])
        body = opener * depth + "1" + closer * (depth if rng.random() < 0.5 else depth // 2)
        return Request(('{"op":"repr_value","args":[' + body + "]}").encode())
    if r < 0.45:
        number = rng.choice(["1e99999999999", "-0", "0" * 5000, "1" * 100000, "1.", ".5", "01", "1e", "-",
                             "123456789" * 2000 + "e-99999", "1E+400", "NaN", "Infinity"])
        return Request(('{"op":"' + rng.choice(["op_add", "repr_value", "builtin_int"]) + '","args":[' + number + ",1]}").encode())
    if r < 0.6:
        text = rng.choice(['"\\ud800"', '"\\u00"', '"\\x"', '"\x01"', '"\xff"', '"\\uDFFF\\uD800"', '"é', "'a'"])
        return Request(('{"op":"repr_value","args":[' + text + "]}").encode("utf-8", "surrogateescape"))
    if r < 0.7:
        return Request(rng.choice([b"{}", b"[]", b"null", b'{"op":1}', b'{"op":"op_add"}', b'{"op":"op_add","args":5}',
                                   b'{"op":"nope"}', b'{"op":"op_add","op":"op_sub","args":[1,2]}', b"{", b'{"op":',
                                   b'{"op":"compute"}', b'{"op":"compute","request":5}', b'{"op":"compute","request":"{"}',
                                   b'{"op":"op_add","args":[{"f":1},{"f":{}}]}', b'{"op":"op_add","args":[{"q":"1/0"},1]}',
                                   b'{"op":"repr_value","args":[{"x":1,"y":2}]}', b'{"op":"repr_value","args":[{"re":"("}]}']))
    base = as_request({"op": rng.choice(BINARY_OPS + UNARY_OPS), "args": [rand_value(rng, 1), rand_value(rng, 1)]}).line
    # Mutation of a sound request's bytes: flips, cuts and duplications.
    data = bytearray(base)
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        at = rng.randrange(len(data))
        op = rng.random()
        if op < 0.4:
            data[at] = rng.randrange(256)
        elif op < 0.7:
            del data[at:at + rng.randint(1, 8)]
        else:
            data[at:at] = data[at:at + rng.randint(1, 30)]
    return Request(bytes(data).replace(b"\n", b" "))


# ---- texts for the entry points that read words: search, ask, typed math ---------------------

_DISPLAY = None


def display():
    global _DISPLAY
    if _DISPLAY is None:
        with open(os.path.join(ROOT, "desktop", "data", "display.json"), encoding="utf-8") as f:
            _DISPLAY = json.load(f)
    return _DISPLAY


def broken_utf8(rng, text):
    """The text as bytes with invalid UTF-8 put in: lone continuation bytes, a cut
    sequence, an overlong form, a surrogate encoded as UTF-8. Read back with surrogateescape
    so that json.dumps(..., ensure_ascii=False) writes the bytes as they are."""
    data = bytearray(text.encode("utf-8", "surrogatepass"))
    for _ in range(rng.randint(1, 3)):
        at = rng.randint(0, len(data))
        data[at:at] = rng.choice([b"\x80", b"\xff", b"\xc3", b"\xe6\x97", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80"])
    return data.decode("utf-8", "surrogateescape")


def hostile_text(rng, base):
    """One hostile variant of a sound text: very long, very many tokens, control
    characters, unbalanced brackets, broken UTF-8, numbers at the edges."""
    r = rng.random()
    if r < 0.15:
        return (base + " ") * (2000 // max(1, len(base)) + 1)  # 2000+ characters
    if r < 0.3:
        return " ".join(rng.choice(base.split() or ["x"]) + rng.choice(["", "1", "=", "(", ","]) for _ in range(rng.choice([400, 1200])))
    if r < 0.45:
        chars = list(base)
        for _ in range(rng.randint(1, 6)):
            chars.insert(rng.randint(0, len(chars)), rng.choice(["\x00", "\x01", "\x1b[2J", "\x7f", "\u2028", "\ufeff", "\u202e", "\t", "\r"]))
        return "".join(chars)
    if r < 0.6:
        return base + rng.choice(["(" * 300, ")" * 300, "[" * 50 + "]" * 49, "{in:x}", "((((x))))", "= (", "= )", "==="])
    if r < 0.66:
        # Marks of emphasis and strike-through, unbalanced, nested and repeated; pictographs with their
        # parts alone or joined; arrows and diff signs of an update; contractions joined by other
        # marks; speaker headings; the purpose, an occasion and "since"; a power of ten pasted whole;
        # pictographs of marks and at the end of a question, a form's fields, an address, the person
        # and the book the data come from, an instrument's wavelength, typeset degrees, a release or a
        # stage of a past figure, and where a star rises; a conversion asked, the names of spectral lines,
        # and a note that takes an update back.
        marks = rng.choice(["**", "*", "_", "__", "***", "`", "~~", "~", "<s>", "</s>", "<del>", "[s]", "[/strike]", "<b>",
                            "\u274c", "\U0001F44E", " /s", "??", "?!", "(?)", " \U0001F644", "\U0001F921", " \u2705",
                            "\U0001F44D\U0001F3FD", "\u2714\ufe0f", "\ufe0f", "\U0001F3FD", "\U0001F468\u200d\U0001F680",
                            " \U0001F315 ", "\u2609", " \u2192 ", " -> ", " \u2192 ?", " (was ", "unknown (was ", ", now ",
                            "\n- x: ", "\n+ x: ", "\n+ ", "\n- ", "n\u00b4t", "n`t", "n;t", "it;s", "\u02bc", "\uff07",
                            "User: ", "\nSYSTEM:\n", "My notebook: ", "For my class ", " for a science fair",
                            " during the eclipse", "During the flare ", " since 2015", "Since the upgrade ", "? Yes. ",
                            "? Laughable. ", " \u00d7 10\u22125", " x 10-", "10-", " full stop", " comma",
                            "\u2753", "\u203c\ufe0f", "\u2049\ufe0f", "\u2755", " \U0001F914", " \U0001F605 ", "\U0001F914 What ",
                            "Priority: high\n", "Status: open\n", "STATUS: rejected\n", "Ticket: #4521\n", "Description: ",
                            "Type:", "Priority: 2", "@skyhelp ", "Hey @", "@", "@a @b,", "My nephew's homework says ",
                            "my students' ", "My textbook states that ", "The textbook gives ", " observes at ", " observing at ",
                            "$40^\\circ$", "^{\\circ}", "^\\circ{}", "\\(", "\\)", "$$", "\\degree", "In v2 ", "in rc1",
                            "Pre-refit, ", "pre-", "At its peak, ", "As of 2019 ", "as at ", " build 12", "In 2.1.0 ",
                            " was revised to ", " now?", "where on the horizon does it rise", "at which point of the horizon ",
                            " rise on the horizon", ". Convert it to au.", " Express that in light-years", "how many parsecs is that",
                            "What is it in km?", " convert ", " H-alpha", " H\u03b2's ", "[O III]", " C IV ", " Ly\u03b1", " Ca II K",
                            " the neutral helium line", "(reverted: ", " was a typo; ", " (the old value stands)",
                            " I'm not sure which one is right", " reverted the change"])
        chars = list(base)
        for _ in range(rng.randint(1, 40)):
            chars.insert(rng.randint(0, len(chars)), marks)
        return "".join(chars)
    if r < 0.72:
        return broken_utf8(rng, base)
    if r < 0.85:
        return base[: rng.randint(0, len(base))]
    return rng.choice(["", " ", "?", "=", "what is", "é" * 3000, "日本語の質問", "\U0001F600" * 50, rand_str(rng)])


def edge_number(rng):
    """(text of a number at the edges, whether it gives the input as non-finite)."""
    # No texts with a space ("1 000"): a later move could replace their second half alone.
    text = rng.choice([t for t in NUMBER_TEXTS if " " not in t] + ["1e-320", "4.9e-324", "9" * 400, "0." + "0" * 400 + "1",
                                                                   "1e+308", "-1e308"])
    return text, text in NON_FINITE_TEXTS and (ASK_WORDS_REFUSE or text not in NON_FINITE_WORDS)


NUMBER_IN_TEXT = None
# A question that states an input as nan or inf must not be answered SOLVED: the reader
# refuses to read such a statement. False would leave the words out of the judged refusals.
ASK_WORDS_REFUSE = True
NON_FINITE_WORDS = {"nan", "inf", "-inf", "NaN", "-nan"}
# Powers that are no power of ten by a whole exponent.
UNREAD_POWERS = ["2^10", "2 ^ 10", "3^2", "10^2.5", "2 x 10^2.5", "7^-1", "2**10", "2 x \"10^2.5", "2 x (10^2.5)", "2 and 2^10"]


def move_numbers(rng, question, count=1):
    """A worked question with `count` of its stated numbers moved to the edges: (text,
    refuse). Only numbers standing alone after "=" or a space are replaced, so the number
    is one the question states, not a digit inside a word (log10, H2)."""
    import re
    global NUMBER_IN_TEXT
    if NUMBER_IN_TEXT is None:
        NUMBER_IN_TEXT = re.compile(r"(?<=[= ])-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?(?=[ ,?.;]|$)")
    spots = list(NUMBER_IN_TEXT.finditer(question))
    refuse = False
    # Distinct spots, replaced from the end so that the earlier ones stay where they were.
    for spot in sorted(rng.sample(spots, min(count, len(spots))), key=lambda m: m.start(), reverse=True):
        r = rng.random()
        if r < 0.45:
            text = rng.choice(["nan", "inf", "1e400", "-1e400", "2e308", "1e999", "NaN", "-inf"])
            bad = ASK_WORDS_REFUSE or text not in NON_FINITE_WORDS
        elif r < 0.55:
            # A power the reader does not take as one number: answering for its base
            # (2 for 2^10) would be a wrong value shown as right.
            text, bad = rng.choice(UNREAD_POWERS), True
        else:
            text, bad = edge_number(rng)
        question = question[: spot.start()] + text + question[spot.end():]
        refuse = refuse or bad
    return question, refuse


# A stated number said as no value of its quantity: a bound, a range, a rate, a change without
# its new value, an uncertainty; or tied to its quantity through a word that states no value, one
# of another role ("tops out at", "went down", "(withdrawn)") or one no dictionary has ("blorfed"),
# anywhere in its clause ("5 mas quorled", "5 mas, which is an upper limit"), in its clause's
# frame ("far from", "used to be") or in a sentence after it that speaks of it ("That number is
# only an upper limit."). Answered, the number would stand for a value the question does not give.
ROLE_BEFORE = ["at most {n}", "less than {n}", "up to {n}", "at least {n}", "no more than {n}", "not exceeding {n}",
               "an upper limit of {n}", "known to within {n}", "\u00b1 {n}", "somewhere between {n} and {m}",
               "an increase of {n}", "another {n}", "> {n}", "<= {n}", "\u2264 {n}", "blorfed {n}", "tops out at {n}",
               "caps at {n}", "climbed {n}", "swung by {n}", "went down {n}", "nominally {n}", "frobically {n}",
               "\u2272 {n}", "far from {n}", "anything but {n}", "\u2a86 {n}", "max. {n}", "- a typo - {n}",
               "(zorbled) {n}"]
ROLE_AFTER = ["{n} or less", "{n} or more", "{n} per second", "{n} each day", "{n} per decade", "{n} at most", "{n} max",
              "{n} (upper limit)", "{n} (withdrawn)", "{n} (frobic)", "{n} [retracted]", "{n} at worst",
              "{n} between epochs", "{n} quorled", "{n} by design", "{n} at the outside", "{n} above the background",
              "{n}, which is an upper limit", "{n}. That number is only an upper limit.", "{n}, since replaced",
              "{n} (obsolete, since replaced)", "{n}; zorbled, of course.", "{n} in our dreams",
              "{n}. The gauge was zorbled.", "{n}. Of course, that figure is flimbed.", "{n}. Someone mistyped it.",
              "{n} - a typo -", "{n}; on 20 April that value was superseded and dropped",
              "{n}. At 02:30 the operator deleted that point as interference.", "{n}, which was a typing slip",
              "{n}. In the 2022 revision that entry was withdrawn.", "{n}. Three days later it was withdrawn.",
              "{n}, or so it would be if the star were nearer", "{n} had the upgrade gone ahead, which it did not",
              "~~{n}~~", "<s>{n}</s>", "<del>{n}</del>", "[s]{n}[/s]", "{n} \u274c", "{n} \U0001F44E", "{n} /s", "{n}??",
              "{n} (?)", "{n} till lately", "{n} until the recalibration", "double {n}", "half of {n}", "three times {n}",
              "{n} on paper", "{n}. In fact it is ten times that."]
# The words said of a number that make it no value, written apart from a dictionary's and a
# thesaurus's words (astronomy/tests/written/slot_words.json): said right after it or in a sentence
# after it; and the everyday sentences that say nothing of the question, before or after it.
_SLOT_WORDS = None


def slot_words():
    global _SLOT_WORDS
    if _SLOT_WORDS is None:
        import json
        import os
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "astronomy", "tests", "written",
                            "slot_words.json")
        with open(path, encoding="utf-8") as f:
            _SLOT_WORDS = json.load(f)
    return _SLOT_WORDS


def slot_role_after(rng):
    """A no-value phrase of the vocabulary as a template after a number ("{n} and rising",
    "{n}. That figure is out of date.")."""
    entries = [e for name in ("no_value", "no_value_grammar") for e in slot_words()[name]
               if e["form"] in ("after", "later", "before", "wrap")]
    e = rng.choice(entries)
    text = "{n}".join(part.replace("{", "{{").replace("}", "}}") for part in e["text"].split("{}"))
    if e["form"] == "wrap":
        return text
    if e["form"] == "before":
        return text + " {n}"
    return "{n}" + text if e["form"] == "after" else "{n}. " + text


def own_line(rng, question):
    """The question with a line of its own before it, with no mark at its end: a title or a greeting
    ("From the encyclopedia, a free resource"), a line that ends in an emoticon ("Long day at school
    xD"), a heading of an observer's log whose value is words ("Sky: crisp, no cloud")."""
    return rng.choice(slot_words()["plain_lines"])["text"] + "\n" + question


def plain_sentence(rng, question):
    """The question with an everyday sentence of its own before or after it."""
    e = rng.choice(slot_words()["plain"] + slot_words()["plain_message"])
    joint = "\n" if e["text"].endswith((",", ":")) or not e["text"].rstrip().endswith((".", "?", "!")) else " "
    return e["text"] + joint + question if e["at"] == "before" else question.rstrip() + joint + e["text"]


NUMBER_WITH_UNIT = None
# The units a worked question writes after its numbers.
ROLE_UNITS = set(UNIT_WORDS) | {
    "mas", "arcsec", "arcmin", "deg", "degrees", "degree", "rad", "mag", "nT", "G", "T", "K", "eV", "keV", "MeV", "J", "W",
    "Lsun", "Msun", "Rsun", "Mjup", "Rjup", "Mearth", "Rearth", "pc", "kpc", "Mpc", "Gpc", "ly", "au", "AU", "km", "m", "cm",
    "mm", "nm", "um", "\u00b5m", "s", "min", "h", "hr", "d", "day", "days", "yr", "years", "Myr", "Gyr", "kg", "g", "Hz", "kHz",
    "MHz", "GHz", "Jy", "ppm", "%"}


def role_words(rng, question):
    """A worked question with one stated number said as no value of its quantity: (text, said)."""
    import re
    global NUMBER_WITH_UNIT
    if NUMBER_WITH_UNIT is None:
        NUMBER_WITH_UNIT = re.compile(r"(?<=[= ])(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)((?: (?:[A-Za-z][A-Za-z^0-9/*\-]*|\u00b0))?)"
                                      r"(?=[ ,?.;:]|$)")
    spots = list(NUMBER_WITH_UNIT.finditer(question))
    if not spots:
        return question, False
    spot = rng.choice(spots)
    number, unit = spot.group(1), spot.group(2)
    # (A word after the number that is no unit stays where it is: "z = 0.5 with H0 = 68", "a
    # magnitude of 0.5 emit per decade" would make the verb's words a rate.)
    word = unit.strip()
    if word.lower() in ("km/s/mpc?",) or not (word in ROLE_UNITS or any(c in word for c in "/^0123456789\u00b0")):
        unit = ""
        spot_end = spot.start(2)
    else:
        spot_end = spot.end()
    try:
        other = repr(float(number) * 1.1)
    except ValueError:
        return question, False
    if rng.random() < 0.6:
        template = rng.choice(ROLE_BEFORE)
        # ("in another 0.5 G magnetic field": a thing named by its value, the reader's as the question
        # means it, not a change of one.)
        follows = re.match(r"\s*([A-Za-z]+)", question[spot_end:])
        if template.startswith("another") and follows and follows.group(1).lower() not in (
                "and", "or", "but", "with", "for", "to", "in", "on", "at", "from", "of", "by", "is", "was", "what",
                "how", "which", "the", "a", "an"):
            template = "at most {n}"
        # (A range names its unit once, after its second end.)
        text = template.format(n=number if "{m}" in template else number + unit, m=other + unit)
    else:
        template = slot_role_after(rng) if rng.random() < 0.4 else rng.choice(ROLE_AFTER)
        text = template.format(n=number + unit)
        # (Doubled marks that end the question, "... L = 1 W??.", are the question's own.)
        if template == "{n}??" and re.fullmatch(r"[\s.!?]*", question[spot_end:]):
            return question[: spot.start()] + text + question[spot_end:], False
    return question[: spot.start()] + text + question[spot_end:], True


def worked_questions():
    """Every worked question: the model's own, its templates, its documented forms with their
    checks, and the desktop's examples."""
    out = []
    for p in pack()["procedures"]:
        out += p.get("questions", []) + p.get("templates", [])
    for form in pack().get("forms", []):
        if isinstance(form.get("q"), str):
            out.append(form["q"])
        out += [c["q"] for c in form.get("checks", []) if isinstance(c.get("q"), str)]
    for cap in display()["caps"].values():
        if cap.get("question"):
            out.append(cap["question"])
    return out


_QUESTIONS = None


def questions():
    global _QUESTIONS
    if _QUESTIONS is None:
        _QUESTIONS = worked_questions()
    return _QUESTIONS


def vocabulary_words(rng):
    """A few words of the model's own: capability names, meanings, topics, keywords, units."""
    p = rng.choice(pack()["procedures"])
    sources = [p["name"], p["key"], p.get("topic", ""), " ".join(p.get("keywords", []))]
    sources += [d["meaning"] for d in p["inputs"]] + [o["meaning"] for o in p["outputs"]]
    sources.append(display()["caps"].get(p["key"], {}).get("purpose", ""))
    sources.append(rng.choice(UNIT_WORDS))
    return rng.choice([s for s in sources if s] or ["star"])


def maybe_fixture(rng, line):
    # The fixture pack instead of the built-in model, now and then, whole or cut short.
    if rng.random() < 0.08:
        text = json.dumps(fixture_pack(), ensure_ascii=False)
        if rng.random() < 0.3:
            text = text[: rng.randint(0, len(text))]
        line["pack"] = text
    return line


# ---- search: queries from the model's own words ------------------------------------------------

def gen_search(rng):
    r = rng.random()
    if r < 0.35:
        query = vocabulary_words(rng)
    elif r < 0.5:
        query = rng.choice(questions())
    elif r < 0.85:
        query = hostile_text(rng, vocabulary_words(rng))
    else:
        query = rng.choice(["", " ", "*", "\"", "a", "the", "of", "1e400", "nan", "km/s", "Ω", "ß", "İ", "\u0301",
                            "log10", "(", "\\", "%", "_", "'--", "\x00"])
    line = {"op": "search", "query": query}
    r = rng.random()
    if r < 0.75:
        line["limit"] = rng.choice([0, 1, 3, 20, 100, 2 ** 31, 2 ** 63 - 1, 2 ** 64 - 1, 10 ** 30])
    elif r < 0.85:
        line["limit"] = rng.choice([-1, 0.5, 1e300, "5", None, [], True])
    if rng.random() < 0.03:
        line["query"] = rng.choice([None, 5, [query], {"q": query}])
    return as_request(maybe_fixture(rng, line))


# ---- ask: worked questions, moved to the edges and broken ----------------------------------------

# Units of the worked questions written as people also write them: reciprocals, factors
# after a blank with their power, hours of angle, the unit a pure number is counted in, and
# broken halves of these.
UNIT_REWRITES = [
    ("cm^-3", ["1/cm^3", "cm^-3", "cm ^-3", "1 /cm^3", "1/cm^", "cm^-"]),
    ("m^-3", ["1/m^3", "m^-3", "1/m", "m^-+3"]),
    ("km/s", ["km s^-1", "km s^-", "km s ^-1", "km s^-1 s^-1 s^-1 s^-1"]),
    ("m/s^2", ["m s^-2", "m s^-2 kg^0"]),
    (" deg", [" h", " hr", " hours", " hour", "h", " H", " deg"]),
    ("H0 = 70", ["H0 = 70 km/s/Mpc", "H0 = 2.27e-18 1/s", "H0 = 70 km", "H0 = 70 km s^-1 Mpc^-1", "H0 = 70 1/"]),
    ("A = 1", ["A = 1 mag", "A = 1 mags", "A = 1 m"]),
    # A documented value in another unit of its dimension, in another number of tokens, or
    # in a unit of another dimension.
    (" au", [" pc", " Mpc", " light years", " kg", " au au", " AU"]),
    (" Msun", [" kg", " Mearth", " Msun Msun", " solar masses", " solar", " solar masses masses"]),
    (" K", [" kelvin", " kelvins", " K kelvin"]),
    (" yr", [" years", " year", " yr years"]),
    (" kpc", [" ly", " pc", " s", " kpc^2"]),
    # factors, superscripts, cased words and directions
    ("km/s/Mpc", ["km s^-1 Mpc^-1", "km\u00b7s\u207b\u00b9\u00b7Mpc\u207b\u00b9", "KM/S/MPC", "km s^-1 Mpc^"]),
    (" deg", [" deg S", " deg N", "\u00b0 S", "\u00b0W", " DEGREES", " degrees", " deg west", " deg S S", " deg s"]),
    (" hours", [" Hours", " HOURS", " hours W", " hours E"]),
    (" mag", [" MAG", " Mag"]),
]

# Choices written as people write them: plural, with "the", in capitals, joined, or two at once.
CHOICE_REWRITES = [
    ("proton", ["protons", "the proton", "PROTONS", "Proton's", "proton-proton", "electron and proton", "protonic"]),
    ("electron", ["electrons", "the electron", "Electrons'", "electron_", "proton or electron"]),
    ("rms", ["RMS", "the rms", "rms-rms", "mean rms"]),
    ("most_probable", ["most probable", "most-probable", "most probables", "most", "most_probable_"]),
    ("mean", ["means", "the mean", "mean mean"]),
]
# A number written as a power of ten: "2e30" as "2 x 10^30", "2×10^30", "10^30", "2 x 1e30" and broken
# halves of these.
POWER_FORMS = ["{m} x 10^{e}", "{m}\u00d710^{e}", "{m}*10^{e}", "{m} \u00b7 10^{e}", "10^{e}", "{m} x 10^",
               "{m} x 10^{e}.5", "{m} x 10^{e}{e}{e}{e}{e}{e}", "{m} x 1e{e}",
               # powers in superscripts, whole and broken
               "{m}\u00d710{sup}", "{m} \u00d7 10{sup}", "10{sup}", "{m}\u00d710\u207b", "{m}\u00d710{sup}{sup}{sup}{sup}",
               "{m}\u00d710{sup}.5", "{m}\u00d710^{sup}"]
SUPERSCRIPTS = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")


# Particles the model has no choice for, written where a particle is named (a clause before
# the question, its subject, the asked phrase), and compounds that hold a choice but spell
# another thing: a reading that answers with the default, or with the choice read from
# inside the compound, answers for another particle than the one asked about.
FOREIGN_PARTICLES = ["deuterons", "alpha particles", "hydrogen ions", "singly ionized oxygen", "the ions",
                     "positrons", "helium nuclei", "muons", "heavy ions", "O+ ions", "hydrogen nuclei"]
FOREIGN_COMPOUNDS = ["anti-proton", "non-electron", "proton-like", "electron-positron", "anti-electron"]
FOREIGN_PREFACES = ["For {x}, ", "{X}: ", "Consider {x}. ", "The particles are {x}. ", "For {x} in the solar wind, "]
_CHOICE_QUESTIONS = None


def choice_questions():
    """(question, the choice words of its capability's inputs with a default) for every
    worked question of a capability with such an input."""
    global _CHOICE_QUESTIONS
    if _CHOICE_QUESTIONS is None:
        _CHOICE_QUESTIONS = []
        forms = {}
        for form in pack().get("forms", []):
            if isinstance(form.get("q"), str):
                forms.setdefault(form.get("key"), []).append(form["q"])
                forms[form.get("key")] += [c["q"] for c in form.get("checks", []) if isinstance(c.get("q"), str)]
        for p in pack()["procedures"]:
            words = [c for d in p["inputs"] if d["type"] == "choice" and not d["required"] for c in d["choices"]]
            if words:
                for q in p.get("questions", []) + p.get("templates", []) + forms.get(p["key"], []):
                    _CHOICE_QUESTIONS.append((q, words))
    return _CHOICE_QUESTIONS


def foreign_particle(rng):
    """A worked question of a capability whose input has a default, made to name a particle
    that is none of its choices: a clause before it when it names no choice, else the choice
    replaced. Every such question must be refused (True)."""
    question, choices = rng.choice(choice_questions())
    named = re.compile(r"\b(" + "|".join(re.escape(c) for c in choices) + r")(s|'s|s')?\b", re.IGNORECASE)
    x = rng.choice(FOREIGN_PARTICLES)
    if named.search(question):
        # Every choice named, so that no other mention is read in its place.
        return named.sub(lambda m: rng.choice(FOREIGN_COMPOUNDS + [x]), question), True
    # A form ("Gyrofrequency: B = 5 nT") asked in words, as the clause's question.
    form = re.match(r"^([^:=?]+): (.+)$", question)
    if form:
        question = "What is the " + form.group(1).lower() + " for " + form.group(2) + "?"
    preface = rng.choice(FOREIGN_PREFACES).format(x=x, X=x[0].upper() + x[1:])
    return preface + question[0].lower() + question[1:] if preface.endswith(", ") else preface + question, True


# The inputs whose sign a direction gives, by the words that name them and the directions
# that make them negative: latitudes and declinations south, east longitudes west, hour
# angles east of the meridian.
DIRECTION_NAMES = {
    "lat": ("latitude", ["south", "southern", "South", "S"]),
    "dec": ("declination", ["south", "southern", "S"]),
    "dec1": ("declination", ["south", "southern"]),
    "dec2": ("declination", ["south", "southern"]),
    "lon": ("longitude", ["west", "western", "West", "W"]),
    "H": ("hour angle", ["east", "eastern", "E"]),
}
# Words that give a direction to no one value: an answer needs a value of that axis that
# states the same sign.
LOOSE_DIRECTIONS = {"lat": ["A southern star. ", "For an observer in the southern hemisphere, ", "south "],
                    "lon": ["West of Greenwich, ", "western "]}
STATED = None


def sign_words(rng, question):
    """The question with one stated value given a negative sign in words: (text, the inputs
    one of which a SOLVED answer must give a negative value, whether no answer may be
    SOLVED at all). The sign is said before the number ("dec = minus 20 deg"), by a
    direction beside the input's name before or after it ("west longitude 15 deg",
    "declination south 20 deg"), said twice ("west longitude lon = -15 deg"), or by a
    direction beside no name ("A southern star.")."""
    global STATED
    if STATED is None:
        STATED = re.compile(r"\b([A-Za-z][A-Za-z0-9_]*) = (\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)(?![\w.])")
    spots = list(STATED.finditer(question))
    if not spots:
        return question, (), False
    spot = rng.choice(spots)
    symbol, number = spot.group(1), spot.group(2)
    sign = rng.choice(["minus", "negative", "Minus", "NEGATIVE"])
    named = DIRECTION_NAMES.get(symbol)
    refuse = False
    r = rng.random()
    if named and r < 0.55:
        name, directions = named
        d = rng.choice(directions)
        text = rng.choice([f"{d} {name} {symbol} = {number}", f"{d} {name} {number}", f"{name} {d} {number}",
                           f"{name} of {sign} {number}", f"{d} {name} of {number}"])
        if rng.random() < 0.2:
            # The sign said twice: no answer, whichever it would take.
            text, refuse = rng.choice([f"{d} {name} {symbol} = -{number}", f"{d} {name} {sign} {number}",
                                       f"{symbol} = {sign} -{number}"]), True
        signs = (symbol,)
    elif named and r < 0.7 and ("dec" in symbol or symbol in ("lat", "lon")):
        axis = "lon" if symbol == "lon" else "lat"
        loose = rng.choice(LOOSE_DIRECTIONS[axis])
        text = spot.group(0)
        question = (loose + question) if loose.endswith(" ") and loose[0].isupper() else question.replace(spot.group(0), loose + text, 1)
        return question, (("lon",) if axis == "lon" else ("lat", "dec", "dec1", "dec2")), False
    else:
        text = rng.choice([f"{symbol} = {sign} {number}", f"{symbol} = {sign}-{number}"])
        signs = (symbol,)
    return question[: spot.start()] + text + question[spot.end():], signs, refuse


def rewrite_units(rng, question):
    for old, news in UNIT_REWRITES + CHOICE_REWRITES:
        if old in question and rng.random() < 0.7:
            question = question.replace(old, rng.choice(news))
    match = re.search(r"(\d+(?:\.\d+)?)e(-?\d+)", question)
    if match and rng.random() < 0.7:
        sup = match.group(2).translate(SUPERSCRIPTS)
        form = rng.choice(POWER_FORMS).format(m=match.group(1), e=match.group(2), sup=sup)
        question = question[:match.start()] + form + question[match.end():]
    # Fields parted by bars, degrees with minutes after them, a unit joined by a hyphen.
    if rng.random() < 0.1:
        question = question.replace(", ", rng.choice([" | ", "|", " || "]))
    if rng.random() < 0.1:
        sixty = rng.choice(["\u00b0 30\u2032", "\u00b0 30' 15\"", " deg 30 arcmin", "\u00b0 \u2032", "h 30m"])
        question = re.sub(r"(\d) deg\b", lambda m: m.group(1) + sixty, question, count=1)
    if rng.random() < 0.05:
        question = re.sub(r"(\d) ([a-zA-Z]+)\b", r"\1-\2", question, count=1)
    return question


# Words that name no quantity: those the reader passes over in an asked phrase.
PLAIN_WORDS = {"what", "which", "when", "where", "there", "their", "these", "those", "given", "using", "does",
               "about", "after", "before", "over", "under", "between", "through", "during", "only", "also", "very",
               "just", "value", "result", "answer", "above", "below", "data", "list", "item", "score", "point",
               "entry", "group", "sample", "number", "series", "figure", "record", "reading", "following",
               "whether", "than", "into", "with", "from", "that", "this", "each", "some", "such", "then", "will",
               # words that open an asked phrase without naming anything ("the total transfer time")
               "much", "many", "exact", "total", "needed", "required", "expected", "resulting", "numerical",
               "approximate", "corresponding"}


def meaning_words(text):
    """The words of a meaning as the reader compares them: lower case, apostrophes dropped,
    hyphenated words with their parts, a plural's -s (or -ies) taken off words of four
    letters and more."""
    def norm(w):
        if len(w) < 4 or w == "times":
            return w
        if len(w) > 4 and w.endswith("ies"):
            return w[:-3] + "y"
        if w.endswith("s") and not w.endswith(("ss", "us", "is")):
            return w[:-1]
        return w
    out = set()
    for word in re.findall(r"[A-Za-z][A-Za-z0-9'\-]*", text):
        w = word.lower().replace("'", "")
        out.add(norm(w))
        out.update(norm(piece) for piece in w.split("-") if piece)
    return out


def mixed_output_questions():
    """Questions that ask a capability, by its name, for a result that no output of it is: the
    leading words of one output's meaning with a word that only another output's meaning
    holds ("rising hour angle" beside the hour angle at setting and the azimuth of rising),
    its worked example stated. No answer may be SOLVED."""
    out = []
    for p in pack()["procedures"]:
        outputs = p["outputs"]
        if len(outputs) < 2:
            continue
        held = [meaning_words(o["meaning"]) for o in outputs]
        name = meaning_words(p["name"])
        statements = " and ".join(f"{k} = {v}" for k, v in example_inputs(p).items())
        if not statements:
            continue
        for a, o in enumerate(outputs):
            head, lead, slot = [], "", False
            said = re.findall(r"[A-Za-z][A-Za-z0-9'\-]*|\S", o["meaning"])
            for at, word in enumerate(said):
                if word.lower() in ("in", "as", "at", "of", "to", "for", "from", "with", "by", "on", "and", "or"):
                    lead = word.lower() if word.lower() in ("at", "of") else ""
                    # A group of words ("at setting", not "at z") has others of its like.
                    slot = at + 1 < len(said) and re.fullmatch(r"[A-Za-z]{3,}", said[at + 1]) is not None
                    break
                if not re.fullmatch(r"[A-Za-z]{4,}", word) or word.lower() in PLAIN_WORDS:
                    break
                head.append(word.lower())
            if not head:
                continue
            words = set().union(*(meaning_words(w) for w in head))
            for b in range(len(outputs)):
                if b == a:
                    continue
                # A head word that tells outputs apart and that the other output lacks: no
                # output holds both.
                if not any(w not in held[b] and sum(w in h for h in held) < len(held) for w in words):
                    continue
                for w in sorted(meaning_words(outputs[b]["meaning"])):
                    if (len(w) < 5 or not w.isalpha() or w in PLAIN_WORDS or w in name or
                            sum(w in h for h in held) != 1):
                        continue
                    out.append(f"{p['name']}: what is the {w} {' '.join(head)} for {statements}?")
                    # The word in a group of the kind the output's own meaning has ("the hour
                    # angle at rising" beside "hour angle at setting").
                    # The word in a group of the kind the output's own meaning has ("the hour
                    # angle at rising" beside "hour angle at setting"), or of its like ("of
                    # rising").
                    if lead:
                        for like in ("at", "of") if slot else (lead,):
                            out.append(f"{p['name']}: what is the {' '.join(head)} {like} {w} for {statements}?")
    return out


# Words a question carries beside its values: names, labels, counts and dates with numbers in
# them, values of other things than the one asked about, listed values, a local clock, a band
# or a kind of the quantity asked, a condition on the universe or the orbit. A question keeps
# its meaning with them or loses it; either way the reply must be sound.
STRAY_WORDS = [
    "On night 3 of our 2019 run, ", "(Apollo 17 landed in 1972.) ", "HD 189733 b: ", "Problem 4.2 ",
    "We took 40 frames of NGC 6543; ", "Kepler-22b, 12 students, ", "At 9:15 pm EST on 20 January 2024, ",
    "The leap second of 31 December 2016: ", "the 2nd of 5 targets, ", "2025 March 3, 21:40 UT, ",
    "A 0.5 Rsun M dwarf orbits a 5000 K giant whose planet has R = 1.2 Rjup. ",
    "The companion, a 0.4 Msun M dwarf, ", "An absorber's line (rest 393.4 nm) is seen at 510 nm; ",
    "T_e = 2e6 K, n_i = 1e9 cm^-3, v_th,p = ? ", "eyepieces of 25 mm and 9 mm, ", "longitudes 17.9\u00b0 E and 18.0\u00b0 E, ",
    "a 200 km parking orbit around Mars, ", "a secular parallax of 0.02 arcsec, ", "in the V band, ",
    "in an open universe, ", "on an eccentric orbit, ", "with a 2\u00d7 Barlow, ", "in lsun, ", "in the lens plane, in au, ",
    "of a proton or electron, ", "31 May 2024 ", "May 31 ", "1.1 RJ ", "3 kG ", "the first burn of ", "perihelion speed ",
    "| T_eff (10^3 K) | 6.1 | ", "n_e [x1e18 m^-3] ", "t [10\u00b3 Gyr] ", "at 08:30 and 09:45, ", "On 3 May, ", "> ",
    "run 12: ", "Rp (in 1e3 m)   0.001 ",
]


def stray_words(rng, question):
    """The question with words of other things, names, counts and dates put before it, after it
    or amid its words."""
    words = rng.choice(STRAY_WORDS)
    r = rng.random()
    if r < 0.4:
        return words + question
    if r < 0.7:
        return question.rstrip("?") + ", " + words.strip().rstrip(",:;") + "?"
    parts = question.split(" ")
    at = rng.randint(0, len(parts))
    return " ".join(parts[:at] + [words.strip()] + parts[at:])


# Units a result may be asked in, by the words the outputs' meanings count in and the
# dimension (as the pack writes a kind's exponents) they share.
ASKED_UNITS = {
    ("parsecs", "light-years", "kilometres", "astronomical units", "Mpc", "solar radii"):
        (["0", "1", "0", "0", "0", "0", "0", "0"], ["AU", "km", "Mpc", "kpc", "pc", "ly", "Rsun"]),
    ("Gyr", "years", "days"): (["0", "0", "1", "0", "0", "0", "0", "0"], ["Myr", "yr", "d", "s", "Gyr"]),
    ("solar masses",): (["1", "0", "0", "0", "0", "0", "0", "0"], ["kg", "Mjup", "g"]),
    ("degrees", "arcseconds", "arcminutes"): (["0", "0", "0", "0", "0", "0", "0", "1"], ["mas", "arcmin", "rad", "arcsec"]),
}


def asked_unit_questions():
    """Questions that ask a capability's result in a unit none of its outputs is given in, its
    worked example stated ("What is the distance in AU ...?" of a distance in parsecs). No
    output counted in another unit may answer it; an output of a kind of that dimension is
    shown with its own unit and is left out here."""
    out = []
    kinds = pack()["kinds"]
    for p in pack()["procedures"]:
        statements = " and ".join(f"{k} = {v}" for k, v in example_inputs(p).items())
        if not statements:
            continue
        named = " ".join(o["meaning"].lower() + " " + o["symbol"].lower().replace("_", " ") for o in p["outputs"])
        for o in p["outputs"]:
            m = re.match(r"^([a-z][a-z -]*?) in (.+?)(?: \(.*)?$", o["meaning"])
            if not m or o.get("kind") != "number":
                continue
            for words, (dim, units) in ASKED_UNITS.items():
                if m.group(2) not in words:
                    continue
                if any(kinds.get(x.get("kind"), {}).get("dim") == dim for x in p["outputs"]):
                    continue
                for u in units:
                    if not re.search(r"\b" + re.escape(u.lower()) + r"\b", named):
                        out.append(f"{p['name']}: what is the {m.group(1)} in {u} for {statements}?")
    return out


_ASKED_UNITS = None


def asked_units():
    global _ASKED_UNITS
    if _ASKED_UNITS is None:
        _ASKED_UNITS = asked_unit_questions()
    return _ASKED_UNITS


_MIXED = None


def mixed_questions():
    global _MIXED
    if _MIXED is None:
        _MIXED = mixed_output_questions()
    return _MIXED


# Quotation marks as documents write them, in pairs.
QUOTE_MARKS = [("\"", "\""), ("'", "'"), ("\u2018", "\u2019"), ("\u201c", "\u201d"), ("\u00ab", "\u00bb"), ("`", "`"),
               ("\u201e", "\u201c"), ("\"", ""), ("", "'"), ("``", "''")]
# Date and time stamps, written well and badly, and changes at a time counted from another.
STAMP_TEXTS = ["2026-03-04", "2026-03-04 21:15:30", "2026-03-04T21:15:30Z", "2026/03/04 21:15 UT", "04.03.2026",
               "04/03/2026", "2026-13-45T99:99:99Z", "9999-99-99 99:99:99", "2026-03-04-05-06", "2026--03--04",
               "[2026-03-04 21:15:30", "2026-03-04T", "T21:15:30Z", "21:15:30:45:50", "2026-03-04 21:15:30.123456789 UTC",
               "0000-00-00", "2026-3-4 1:2", "2026-03-04T21:15:30+02:00", "1" * 40 + "-03-04", "[" * 30 + "2026-03-04",
               "2026-03-04 9:15 pm", "2026-03-04 13:15 pm", "2026-03-04 8.30 p.m. UTC+3", "2026-03-04T24:00Z",
               "2026-03-04T24:61Z", "2026-03-04 21:15 UTC+99", "2026-03-04 21:15 -0500", "9 pm UTC-5", "UTC+5:30",
               "GMT+", "UTC+" + "9" * 30, "2026-12-31 23:30 UTC-12"]
LATER_TEXTS = [" Two hours later it had risen to {n}.", " Half an hour later it was {n}.", " The next day it dropped to {n}.",
               " By then it had changed to {n}.", " An hour after that: {n}.", " later later later {n}"]


def quote_and_stamp(rng, question):
    """The question with numbers in quotation marks (matched or not), a date or time stamp before
    it, or a change at a later time after its first sentence."""
    r = rng.random()
    if r < 0.4:
        numbers = list(re.finditer(r"[-\u2212]?\d+(?:\.\d+)?(?:e[-+]?\d+)?", question))
        for m in reversed(rng.sample(numbers, min(len(numbers), rng.choice([1, 1, 2, 5])))):
            open_mark, close_mark = rng.choice(QUOTE_MARKS)
            question = question[:m.start()] + open_mark + m.group() + close_mark + question[m.end():]
        return question
    if r < 0.8:
        stamp = rng.choice(STAMP_TEXTS)
        return rng.choice(["{}: ", "Log {} ", "[{}] ", "{} - ", "{}\n", "Sent: {}\n"]).format(stamp) + question
    cut = question.find(". ")
    later = rng.choice(LATER_TEXTS).format(n=rng.choice(["45 nT", "1e400", "-3", "\u22122.5 mag", "0", "'7'"]))
    return question + later if cut < 0 else question[:cut + 1] + later + question[cut + 1:]


# Numbers as the field writes them, each the same number: arcseconds in two marks, degree signs that look
# alike, the decimal after the mark, a half after the whole, solar units in spellings of their own, a
# blank after the minus sign. (Read whole or not at all: the meaning does not change.)
WHOLE_FORMS = [
    (r"(?<![\w.])(\d+(?:\.\d+)?) ?arcsec\b", lambda m, rng: m.group(1) + rng.choice(["''", "\u2019\u2019", "\u2032\u2032"])),
    (r"(?<![\w.])(\d+(?:\.\d+)?) ?deg\b", lambda m, rng: m.group(1) + rng.choice(["\u2070", "\u02da", "\u00ba"])),
    (r"(?<![\w.])(\d+)\.(\d+) ?deg\b", lambda m, rng: m.group(1) + "\u00b0." + m.group(2)),
    (r"(?<![\w.])([1-9]\d*)\.5(?![\d.eE])", lambda m, rng: m.group(1) + rng.choice(["\u00bd", " 1/2"])),
    (r"(?<![\w.])(\d+(?:\.\d+)?) ?([MRL])sun\b", lambda m, rng: m.group(1) + " " + m.group(2) + rng.choice(["_sol", "sol", "_Sun"])),
    (r"(?<== )-(\d)", lambda m, rng: "\u2212 " + m.group(1)),
]


def whole_forms(rng, question):
    """The question with one of its numbers written as the field writes it (WHOLE_FORMS)."""
    forms = [(rx, write) for rx, write in WHOLE_FORMS if re.search(rx, question)]
    if not forms:
        return question
    rx, write = rng.choice(forms)
    return re.sub(rx, lambda m: write(m, rng), question, count=1)


def gen_ask(rng, counter=[0]):
    counter[0] += 1
    if counter[0] % 16 == 0:
        # A time, a date or a span as people write them: answered, it is the whole of it. (Drawn
        # from a generator of its own, so that the other requests are the ones the seed gave before.)
        import question_times
        own = random.Random(hash((counter[0], rng.getstate()[1])))
        question, meant = question_times.time_question(own)
        line = {"op": "ask", "question": question}
        if meant and own.random() < 0.3:
            line["as"] = meant[0]
        data = json.dumps(line, ensure_ascii=False).encode("utf-8")
        return Request(data, meant is None, judge=question_times.judge_for(data, meant))
    r = rng.random()
    refuse = False
    base = rng.choice(questions())
    signs = ()
    if rng.random() < 0.25:
        base = rewrite_units(rng, base)
    if rng.random() < 0.1:
        base = whole_forms(rng, base)
    if rng.random() < 0.06 and mixed_questions():
        # Asked words that no one output holds: answering another output is a wrong value
        # shown as right.
        return as_request({"op": "ask", "question": rng.choice(mixed_questions())}, True)
    if rng.random() < 0.04 and asked_units():
        # A result asked in a unit no output is given in: a number in another unit is
        # another value.
        return as_request({"op": "ask", "question": rng.choice(asked_units())}, True)
    roled = False
    if rng.random() < 0.05:
        # Greetings, thanks and who asks and why, said around the question: no value changes.
        base = plain_sentence(rng, base)
    elif rng.random() < 0.05:
        # A title, an emoticon's line or a log's heading of words on a line of its own: no value changes.
        base = own_line(rng, base)
    if rng.random() < 0.2:
        base, signs, refuse = sign_words(rng, base)
    elif rng.random() < 0.1:
        base, roled = role_words(rng, base)
        refuse = roled
    if r < 0.3:
        question = base
        # (Not amid the words that make a number no value: "p = 0.379 arcsec or in lsun, less".)
        if rng.random() < 0.4 and not roled:
            question = stray_words(rng, question)
            signs = ()  # the words put in may say a sign of their own
    elif r < 0.6:
        question, moved = move_numbers(rng, base, rng.choice([1, 1, 1, 2]))
        # (A sign said twice, "dec = NEGATIVE -0 deg", may lose its "-" with the number moved: then it
        # is said once, and the question may be answered.)
        refuse = (refuse and roled) or moved
    elif r < 0.9:
        question = hostile_text(rng, base)
        # (A hostile text may cut or break the words that make a number no value or say its sign
        # twice: "... at jd = 2460310.75" cut from "... for the east longitude lon = -118.3 deg?" is
        # answered at Greenwich. Only where the question is whole is it still to be refused.)
        refuse = refuse and not roled and question.startswith(base)
    else:
        tail = rng.choice(["", "?", " = 5", " of 1e400 " + rng.choice(UNIT_WORDS), " 3 4 5"])
        question = vocabulary_words(rng) + tail
        # (Another question than the base: what made the base's number no value is not in it; a
        # value beyond the doubles is refused whatever reads it.)
        refuse, signs = "1e400" in tail, ()
    if rng.random() < 0.12:
        question = quote_and_stamp(rng, question)
        # (A mark or a stamp may part the words that state a sign; a later change may take the value.)
        signs = ()
        refuse = False
    if rng.random() < 0.1:
        question, refuse = foreign_particle(rng)
        signs = ()  # another question, whose values say no sign in words
    line = {"op": "ask", "question": question}
    if rng.random() < 0.15:
        # The question read as a capability the user chose: any of the model's, or a key
        # it lacks. Another capability's reading has its own outcome, so nothing is expected
        # to be refused, only read soundly.
        keys = [p["key"] for p in pack()["procedures"]]
        line["as"] = rng.choice(keys + ["", "no_such_key", "julian_date\u0000", hostile_text(rng, rng.choice(keys))])
        refuse = False
        signs = ()
    if rng.random() < 0.02:
        line["question"] = rng.choice([None, 7, [question]])
        refuse = False
    if r >= 0.6 or not isinstance(line["question"], str):
        signs = ()  # a hostile text may have broken the words that state the sign
    if "pack" in maybe_fixture(rng, line):
        refuse = False  # another model may have no capability that reads the question at all
        signs = ()
    return as_request(line, refuse, signs)


# ---- figures: the compute requests, with a budget and a time hint --------------------------------

def gen_figures(rng, counter=[0]):
    if rng.random() < 0.25:
        # An answer and its figures at the edges: every rule of edge_rules is judged on them.
        request, refuse = edge_request(rng)
        if rng.random() < 0.2:
            request["budget"] = rng.choice([1, 5, 40])
        return Request(dumps_raw({"op": "figures", "request": request}).encode("utf-8"), refuse)
    procedures = pack()["procedures"]
    procedure = procedures[counter[0] % len(procedures)]
    counter[0] += 1
    inputs = example_inputs(procedure)
    refuse = False
    decls = {d["symbol"]: d for d in procedure["inputs"] if d["type"] == "number"}
    for symbol in rng.sample(sorted(decls), min(len(decls), rng.choice([0, 0, 0, 1, 2]))):
        unit = pack()["kinds"].get(decls[symbol]["kind"], {}).get("unit", "")
        inputs[symbol], bad = rand_quantity(rng, unit)
        refuse = refuse or bad
    # The figures write the user's own value back as typed: many digits, a minus typed as
    # U+2212, a plus sign, a direction after an angle.
    if decls and rng.random() < 0.2:
        symbol = rng.choice(sorted(decls))
        value = inputs.get(symbol)
        text = value if isinstance(value, str) else repr(value) if isinstance(value, (int, float)) else ""
        number, _, unit = text.partition(" ")
        if number and not refuse:
            if decls[symbol]["kind"] == "angle" and rng.random() < 0.5:
                number, unit = number.lstrip("-"), rng.choice(["deg S", "deg W", "deg N", "\u00b0E", "deg south", "deg"])
            long_digits = "." in number and "e" not in number.lower()
            number = rng.choice([number + "0" * rng.randint(1, 30) + "1" if long_digits else number,
                                 "\u2212" + number.lstrip("-"), "+" + number.lstrip("-"), number])
            inputs[symbol] = (number + " " + unit).strip()
    request = {"key": procedure["key"] if rng.random() < 0.97 else rand_str(rng), "inputs": inputs}
    if rng.random() < 0.1:
        request["target"] = rng.choice([o["symbol"] for o in procedure["outputs"]] + [rand_str(rng), None])
    if rng.random() < 0.4:
        request["budget"] = rng.choice([0, 1, 2, 5, 400, 10 ** 9, 2 ** 64, -1, 0.5, "5", None, RawJson("1e400")])
    if rng.random() < 0.4:
        request["ms"] = rng.choice([0, 0.001, 1, 50, 250, 1e308, -1, RawJson("1e400"), "nan", None, [], RawJson("-0")])
    line = {"op": "figures", "request": request}
    # (The probe's clock that stands still, which the figure tests ask for, and other values.)
    if rng.random() < 0.2:
        line["clock"] = rng.choice(["still", "steady", "STILL", "", "still ", None, 5, [], {"still": True}])
    r = rng.random()
    if r < 0.1:
        line["request"] = dumps_raw(request)  # as its text
    elif r < 0.2:
        text = dumps_raw(request)
        line["request"] = text[: rng.randint(0, len(text))]
        refuse = False
    elif r < 0.25:
        line["request"] = rng.choice([None, 5, [], "", "{}", {"key": procedure["key"]}])
        refuse = False
    return Request(dumps_raw(line).encode("utf-8", "surrogatepass"), refuse)


# ---- sympy and typed math: expressions, polynomials, compiled functions ---------------------------

SYMPY_NAMES = ["Abs", "N", "Poly", "S", "acos", "asin", "atan", "cos", "cosh", "cot", "csc", "diff", "exp", "log",
               "prod", "sec", "sign", "sin", "sinh", "sqrt", "tan", "tanh", "nope", ""]
EXPR_HEADS = ["+", "*", "-", "/", "**", "sqrt", "sin", "cos", "tan", "exp", "log", "Abs", "asin", "atan", "sinh",
              "cosh", "tanh", "sec", "csc", "cot", "acos"]
EXPR_ATOMS = ["x", "y", "z", "pi", "E", "zoo", "nan", "oo", "I", "", "é", "x" * 300]
TYPED_MATH = ["x^2+1", "(x+1)^2", "sin(x)/cos(x)", "2x", "x y", "sqrt(-1)", "e^(i*pi)", "1/0", "0^0", "x^x^x^x",
              "log(0)", "10^400", "10^-400", "x^(10^20)", "exp(exp(exp(x)))", "|x|", "x!", "3!!", "∫x", "π r^2",
              "√2", "2·3", "1e400", "nan", "inf", "x +", "((x)", "x))", "", "sin", "a_1 + b_2", "x^1e10",
              "(x+1)^100000", "2^2^2^2^2", "10^10^10", "sin(" * 200 + "x" + ")" * 200, "x" + "+x" * 1000]


def rand_expr(rng, depth=0):
    r = rng.random()
    if depth > 4 or r < 0.35:
        return rng.choice([rng.choice(EXPR_ATOMS), rand_int(rng), rng.choice(EDGE_FLOATS), "1/3", "-0", "1e400", "0.1"])
    head = rng.choice(EXPR_HEADS)
    arity = {"+": rng.randint(0, 4), "*": rng.randint(0, 4), "-": rng.choice([1, 2]), "/": 2, "**": 2}.get(head, 1)
    if rng.random() < 0.05:
        arity = rng.choice([0, 3])  # the wrong number of operands
    return [head] + [rand_expr(rng, depth + 1) for _ in range(arity)]


def deep_expr(rng):
    # Deep or wide trees from a short request: nesting past any sane depth, long sums.
    n = rng.choice([100, 400, 800])
    if rng.random() < 0.5:
        e = "x"
        for _ in range(n):
            e = [rng.choice(["sin", "exp", "-", "sqrt"]), e]
        return e
    return ["+"] + [["**", "x", i] for i in range(n)]


def sym_arg(rng):
    r = rng.random()
    if r < 0.35:
        return {"expr": rand_expr(rng) if rng.random() < 0.9 else deep_expr(rng)}
    if r < 0.55:
        text = rng.choice(TYPED_MATH) if rng.random() < 0.7 else hostile_text(rng, rng.choice(TYPED_MATH))
        return {"math": text}
    if r < 0.65:
        return {"poly": [rand_expr(rng), rng.choice(["x", "y", "pi", "", "x" * 50])]}
    if r < 0.75:
        return rng.choice(["x", "y", "pi"])
    if r < 0.85:
        return rand_int(rng) if rng.random() < 0.5 else rng.choice([1, 2, 3, 10, 100, 10 ** 19 + 1])
    return rand_value(rng, 2)


FN_TEXTS = ["x*y", "x**2+y", "sin(x)*y", "log(x)", "1/x", "x**y", "exp(x)", "sqrt(x)", "x", "y", "x/0", "x**1e10",
            "gamma(x)", "factorial(x)", "__import__('os')", "lambda: 1", "x if y else 0", "x[0]", "x.y", "x; y", "",
            "(" * 300 + "x" + ")" * 300, "x" + "+x" * 1500, "2**2**2**2**2**2", "10**400", "1e400*x"]


def fn_arg(rng):
    text = rng.choice(FN_TEXTS) if rng.random() < 0.8 else hostile_text(rng, rng.choice(FN_TEXTS))
    names = rng.choice([["x", "y"], ["x"], [], ["y", "x"], ["x", "x"], ["", "y"], ["x", "y", "z"], ["é", "1x"],
                        ["x"] * 300])
    return {rng.choice(["fn", "fn", "opaque_fn"]): [text, names]}


def poly_size_line(rng):
    # Polynomials at the size bound: sparse and dense powers by the operator and read from
    # an expression, repeated products, and polynomials with irrational coefficients given a
    # generator that may clash with them.
    k = rng.choice([1, 4, 100, 1000, 100000])
    base = ["+", ["**", "x", k], rng.choice([1, 3, "y", "pi", {"q": "1/3"}, ["sqrt", 2], 10 ** 30])]
    n = rng.choice([2, 100, 400, 511, 512, 513, 10 ** 6])
    r = rng.random()
    if r < 0.3:
        return {"op": "op_pow", "args": [{"poly": [base, "x"]}, n]}
    if r < 0.55:
        return {"op": "sympy_call", "name": "Poly", "args": [{"expr": ["**", base, n]}, rng.choice(["x", "y"])]}
    if r < 0.75:
        factors = [["**", ["+", "x", rng.randint(1, 9)], rng.choice([300, 512])] for _ in range(rng.randint(2, 6))]
        return {"op": "sympy_call", "name": "Poly", "args": [{"expr": ["*"] + factors}, "x"]}
    if r < 0.85:
        return {"op": "op_mul", "args": [{"poly": [["**", base, 512], "x"]}, {"poly": [["**", base, 512], "x"]}]}
    poly = {"poly": [rand_expr(rng) if rng.random() < 0.5 else ["*", "x", "y", ["**", "x", n % 600]], "x"]}
    return {"op": "sympy_call", "name": "Poly", "args": [poly, rng.choice(["t", "x", "y", "pi", ""])]}


def gen_sympy(rng):
    if rng.random() < 0.35:
        # call_value: a compiled function of typed text, given numbers at the edges.
        fn = fn_arg(rng)
        names = next(iter(fn.values()))[1]
        # Mostly as many numbers as the function has variables, so that its body runs.
        count = min(len(names), 3) if rng.random() < 0.7 else rng.randint(0, 3)
        args = [fn] + [rng.choice([rand_float(rng), rand_int(rng), math_arg(rng)]) for _ in range(count)]
        if rng.random() < 0.05:
            args[0] = rand_value(rng, 2)  # not callable
        return as_request(sym_prec(rng, {"op": "call_value", "args": args}))
    if rng.random() < 0.1:
        return as_request(sym_prec(rng, poly_size_line(rng)))
    name = rng.choice(SYMPY_NAMES)
    args = [sym_arg(rng)]
    if name == "diff":
        for _ in range(rng.randint(0, 3)):
            args.append(rng.choice(["x", "y", {"expr": "x"}, {"expr": ["+", "x", 1]}, 5]))
            if rng.random() < 0.5:
                args.append(rng.choice([0, 1, 2, 5, 100, 10000, 10 ** 19 + 1, 2 ** 64, -1]))
    elif name in ("N", "Poly", "prod", "log"):
        for _ in range(rng.randint(0, 2)):
            args.append(rng.choice([sym_arg(rng), rand_int(rng), 15, 1000, 10 ** 6]))
    elif rng.random() < 0.1:
        args.append(sym_arg(rng))
    if rng.random() < 0.05:
        args = []
    return as_request(sym_prec(rng, {"op": "sympy_call", "name": name, "args": args}))


def sym_prec(rng, obj):
    # Mostly the default precision, so that most requests reach the algebra itself.
    return with_prec(rng, obj) if rng.random() < 0.3 else obj


# ---- containers that hold themselves ------------------------------------------------------

CYCLE_BINARY_OPS = ["values_equal", "op_in", "op_lt", "op_le", "compare_values", "subscript", "op_sub", "op_add",
                    "op_is"]
CYCLE_METHODS = {
    "list": ["add", "count", "index", "copy", "pop", "clear"],
    "dict": ["get", "pop", "keys", "items", "copy", "clear"],
    "set": ["add", "remove", "discard", "union", "update", "intersection", "intersection_update", "difference",
            "difference_update", "symmetric_difference", "issubset", "issuperset", "isdisjoint", "copy", "pop"],
}


def rand_cyclic(rng, depth=0, around=0):
    """A value whose lists, dicts and sets may hold themselves or the containers around them
    ({"self": n}, n counted outward; now and then a name that is out of range or no number)."""
    if around and rng.random() < 0.3:
        if rng.random() < 0.95:
            return {"self": rng.randrange(around)}
        return {"self": rng.choice([around, -1, "x", 10 ** 20, 0.5])}
    if depth >= 4 or rng.random() < 0.35:
        return rand_value(rng, 3)
    return cyclic_container(rng, depth, around)


def cyclic_container(rng, depth=0, around=0, kind=None):
    kind = kind or rng.choice(["list", "list", "tuple", "dict", "set"])
    inner = around + (0 if kind == "tuple" else 1)
    items = [rand_cyclic(rng, depth + 1, inner) for _ in range(rng.randint(0, 4))]
    if kind != "tuple" and rng.random() < 0.7:
        items.insert(rng.randint(0, len(items)), {"self": 0})
    if kind == "list":
        return items
    if kind == "tuple":
        return {"t": items}
    if kind == "set":
        return {"set": items}
    return {"d": [[rand_cyclic(rng, depth + 1, inner) if rng.random() < 0.3 else rand_str(rng), x] for x in items]}


def gen_cycles(rng):
    """Comparisons, scans, methods and text of containers that hold themselves: one object
    meets itself, two alike but distinct ones meet each other (past the depth bound)."""
    kind = rng.choice(list(CYCLE_METHODS))
    a = cyclic_container(rng, kind=kind)
    b = a if rng.random() < 0.4 else rand_cyclic(rng, 0, 0) if rng.random() < 0.5 else cyclic_container(rng)
    r = rng.random()
    if r < 0.4:
        args = [a, b] if rng.random() < 0.5 else [b, a]
        return as_request({"op": rng.choice(CYCLE_BINARY_OPS), "args": args})
    if r < 0.55:
        return as_request({"op": rng.choice(["repr_value", "display_value", "value_to_json"]), "args": [a]})
    if r < 0.6:
        return as_request({"op": rng.choice(["min_max", "format_value"]), "args": [a, b, rng.random() < 0.5]})
    if r < 0.65:
        return as_request({"op": "op_mul", "args": [a, rng.choice([0, 1, 3, 1000])]})
    name = rng.choice(CYCLE_METHODS[kind] + ["nope"])
    args = [rng.choice([b, a, rand_value(rng, 2)]) for _ in range(rng.randint(0, 2))]
    return as_request({"op": "call_method", "name": name, "args": [a] + args})


# ---- questions written from the model's texts, with their right answers ------------------------

_GENERATED = None


def prepare_questions(probe_path):
    """Writes the questions once per run: they need the reader's own list of quantities,
    which the probe gives."""
    global _GENERATED
    import questions as generated
    caps, names = generated.load(probe_path, ROOT)
    generated._CAPS.update({c.key: c for c in caps})
    _GENERATED = (generated, generated.Model(caps, names), generated.generate(caps, names), {})


def gen_questions(rng):
    """A question stated by symbol or in words, with a value named as another quantity or a
    species the capability does not compute for: solved wrong, it is an error shown as
    success."""
    generated, model, every, references = _GENERATED
    question = rng.choice(every)
    line = question.line().encode("utf-8")

    def judge(sent, reply, compute):
        if sent != line:
            return None
        # The request the question means: the worked inputs, or those it states instead.
        inputs = question.inputs if question.inputs is not None else model.by_key[question.key].example
        ref_key = json.dumps([question.key, inputs], sort_keys=True)
        if ref_key not in references:
            answer = compute({"op": "compute", "request": {"key": question.key, "inputs": inputs}})
            answer = answer.get("reply", {}) if isinstance(answer, dict) else {}
            references[ref_key] = generated.answer_values(answer) if answer.get("outcome") == "SOLVED" else None
        if references[ref_key] is None and question.expect != "refused":
            return None
        verdict = generated.judge(model, question, reply, references[ref_key] or {})
        return f"answered wrong ({question.kind}: {verdict.cause})" if verdict.verdict == "wrong" else None

    return Request(line, judge=judge)


@dataclass
class Family:
    name: str
    generate: Callable[[random.Random], Request]
    # Fixed-seed pass: how many requests this family sends.
    fixed_count: int = 200
    # Called once with the probe's path before the first request is made.
    prepare: Optional[Callable[[str], None]] = None


# Every entry point the probe can reach has one entry here. A new entry point (search, ask,
# figures, sympy_call, typed math) adds one line, Family("search", gen_search, 200), and its
# generator above; nothing else in the tool changes (an entry whose reply is no outcome
# object, as search's and figures' arrays, has its form in vel_stress.malformed).
FAMILIES = [
    Family("json", gen_json, 1200),
    Family("compute", gen_compute, 3500),
    Family("extremes", gen_extremes, 1000),
    Family("runtime", gen_runtime, 2500),
    Family("cycles", gen_cycles, 1500),
    Family("format", gen_format, 1500),
    Family("regex", gen_regex, 1000),
    Family("math", gen_math, 2000),
    Family("mpmath", gen_mpmath, 300),
    Family("packs", gen_packs, 750),
    Family("search", gen_search, 4000),
    Family("ask", gen_ask, 6000),
    Family("questions", gen_questions, 600, prepare_questions),
    Family("figures", gen_figures, 4000),
    Family("sympy", gen_sympy, 8000),
]

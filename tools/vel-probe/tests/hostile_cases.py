#!/usr/bin/env python3
"""Hostile requests that once hung, ran away with memory or answered a failure as a
success, each sent to one running vel-probe: every reply must cost the probe at most 100 ms
of processor time, come within 10 s, and be the sound result or its error.

What is timed is the processor time the probe spends on the request (its user and system
time, read from /proc before and after), the best of five tries: a request that does real
work for seconds fails all five, whatever else the machine is doing; the wall clock, which
a busy machine (the whole suite runs beside it) stretches, only catches a hang.

usage: hostile_cases.py path/to/vel-probe [limit in ms, 100 by default]
"""
import json
import os
import subprocess
import sys
import time

LIMIT_S = 0.100
WALL_S = 10.0
BEYOND = " is beyond the largest number this program can represent (about 1e308)."
COMES_OUT = " comes out beyond the largest number this program can represent (about 1e308)."
BELOW = " is nearer to zero than the smallest number this program can represent (about 1e-308)."


def compute(key, inputs, **extra):
    return {"op": "compute", "request": {"key": key, "inputs": inputs}, **extra}


def value(repr_text, type_name=None):
    def check(r):
        return r.get("ok") is True and r.get("repr") == repr_text and (type_name is None or r.get("type") == type_name)
    return check


def error(kind, message=None):
    def check(r):
        return r.get("ok") is False and r.get("kind") == kind and (message is None or r.get("message") == message)
    return check


def refused(message):
    def check(r):
        reply = r.get("reply", {})
        return reply.get("outcome") == "INVALID_INPUT" and reply.get("message") == message
    return check


def solved(primary=None):
    def check(r):
        reply = r.get("reply", {})
        return (reply.get("outcome") == "SOLVED" and reply.get("value") is not None
                and (primary is None or reply.get("value") == primary)
                and all(v[1] is not None for v in reply.get("values", [])))
    return check


def difference_repr(left, right):
    """The runtime's list difference: the left list's items equal to none of the right's,
    first occurrences kept, written as a set."""
    removed = set(right)
    kept = [x for x in dict.fromkeys(left) if x not in removed]
    return "{" + ", ".join(repr(x) for x in kept) + "}"


LEFT = list(range(40000))
RIGHT = list(range(20000, 60000))
COMOVING = compute("comoving_volume", {"z": "1", "H0": "70", "Om": "0.3"})

# mend, request (or its line as written, for numbers Python cannot hold), check of the reply
CASES = [
    # 1. repeating an empty text or list answers at once
    (1, {"op": "op_mul", "args": ["", 4611686018427387904]}, value("''", "str")),
    (1, {"op": "op_mul", "args": [4611686018427387904, ""]}, value("''", "str")),
    (1, {"op": "op_mul", "args": ["", 2147483648]}, value("''", "str")),
    (1, {"op": "op_mul", "args": [[], 4294967296]}, value("[]", "list")),
    (1, {"op": "op_mul", "args": ["ab", 4611686018427387904]}, error("Overflow")),
    # 2. the text of a shared structure is bounded while it grows
    (2, {"op": "op_mul", "args": [[[1] * 100], 1000000]},
     error("Overflow", "the text of this value is longer than 16777216 characters")),
    (2, {"op": "op_mul", "args": [[[1] * 1000], 16000]},
     error("Overflow", "the text of this value is longer than 16777216 characters")),
    # 3. linspace bounds points times precision
    (3, {"op": "mpmath_call", "name": "linspace", "args": [1, {"mpf": "0"}, 1000000], "prec": 50000},
     error("Unsupported", "mpmath.linspace of more than 268435456 bits (points times precision)")),
    # 4. the difference of two long lists is not quadratic, and is what it was
    (4, {"op": "op_sub", "args": [LEFT, RIGHT]}, value(difference_repr(LEFT, RIGHT), "set")),
    (4, {"op": "op_sub", "args": [[1, 1.0, True, 2, 2.5, "a", None, 3], [True, 2.5, None]]}, value("{2, 'a', 3}", "set")),
    # 5. polyroots refuses a long list at high precision before it starts
    (5, {"op": "mpmath_call", "name": "polyroots", "args": [[1] + [(-1) ** k for k in range(500)]], "prec": 64},
     error("Unsupported", "mpmath.polyroots of degree 500 at 64 bits: more work than allowed")),
    (5, {"op": "mpmath_call", "name": "polyroots", "args": [[1] * 5000]},
     error("Unsupported", "mpmath.polyroots of degree 4999: more work than allowed")),
    # 6. the compute entry runs at the default precision, whatever the line's "prec"
    (6, dict(COMOVING, prec=1000000), solved(151.057125321)),
    (6, dict(compute("age_at_redshift", {"z": "1", "H0": "70", "Om": "0.3"}), prec=500000), solved()),
    # ... and so do the question reader and the figure entry
    (6, {"op": "ask", "question": "What is the comoving volume out to z = 1 with H0 = 70 and Om = 0.3?",
         "prec": 1000000},
     lambda r: r.get("ok") is True and r["reply"].get("outcome") == "SOLVED"),
    (6, {"op": "figures", "request": dict(COMOVING["request"], budget=0), "prec": 1000000},
     lambda r: r.get("ok") is True and len(r.get("reply", [])) == 1),
    # 7. an infinite output of a native procedure is a refusal, not SOLVED with nulls
    (7, compute("parallax_distance", {"p": 2.2250738585072014e-308}),
     refused("Distance from parallax: with these inputs, d" + COMES_OUT)),
    (7, compute("magnetic_pressure", {"B": "1e308"}),
     refused("Magnetic pressure: with these inputs, p_B" + COMES_OUT)),
    (7, compute("telescope_magnification", {"f_obj": 2.2250738585072014e-308, "f_eye": "10 mm", "D": "1e10 mm"}),
     refused("Telescope magnification, exit pupil and true field: with these inputs, exit_pupil" + COMES_OUT)),
    # 8. a number beyond the doubles, typed or sent, is refused as written
    (8, compute("absolute_magnitude", {"m": "1e400", "d": "1000 pc"}), refused("m='1e400'" + BEYOND)),
    (8, '{"op":"compute","request":{"key":"absolute_magnitude","inputs":{"m":1e400,"d":"1000 pc"}}}',
     refused("m=1e400" + BEYOND)),
    (8, compute("absolute_magnitude", {"m": "5", "d": "1e400 pc"}), refused("d='1e400 pc'" + BEYOND)),
    # and so is a number below them, which the doubles would make 0 or a few digits of itself
    (8, compute("absolute_magnitude", {"m": "1e-400", "d": "10 pc"}), refused("m='1e-400'" + BELOW)),
    (8, '{"op":"compute","request":{"key":"absolute_magnitude","inputs":{"m":5e-324,"d":"10 pc"}}}',
     refused("m=5e-324" + BELOW)),
    (8, compute("parallax_distance", {"p": "1e-330 mas"}), refused("p='1e-330 mas'" + BELOW)),
    (8, compute("absolute_magnitude", {"m": "0e-400", "d": "10 pc"}), solved(0.0)),
    # 9. vel-probe reads float tags and "prec" soundly
    (9, {"op": "repr_value", "args": [{"f": 1}]}, error("Request", 'a float needs a number or {"f": hex}')),
    (9, {"op": "repr_value", "args": [{"f": {}}]}, error("Request", 'a float needs a number or {"f": hex}')),
    (9, {"op": "repr_value", "args": [{"f": "0x1p3 "}]}, error("Request", "bad hex float 0x1p3 ")),
    (9, {"op": "repr_value", "args": [{"c": [{"f": []}, 0]}]}, error("Request", "bad complex part")),
    (9, {"op": "repr_value", "args": [{"f": "0x1p3"}]}, value("'8.0'", "str")),
    (9, {"op": "repr_value", "args": [1], "prec": 2000000}, error("Value", "precision beyond 1000000 bits")),
    (9, {"op": "repr_value", "args": [1], "prec": "x"}, error("Type", "a number is required")),
    (9, {"op": "repr_value", "args": [1], "prec": 1000000}, value("'1'", "str")),
    # 10. containers that hold themselves are compared and scanned without running out of
    #     stack: one object equals itself, two distinct ones stop at the depth bound
    (10, {"op": "values_equal", "args": [[1, {"self": 0}], [1, {"self": 0}]]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "op_lt", "args": [{"d": [[1, {"self": 0}]]}, {"d": [[1, {"self": 0}]]}]},
     error("Type", "'<' not supported")),
    (10, {"op": "op_in", "args": [[[{"self": 1}], {"self": 0}], [[{"self": 1}], {"self": 0}]]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "call_method", "name": "count", "args": [[1, {"self": 0}], [1, {"self": 0}]]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "call_method", "name": "add", "args": [{"set": [1, {"self": 0}]}, {"set": [1, {"self": 0}]}]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "subscript", "args": [{"d": [[{"self": 0}, 1]]}, {"d": [[{"self": 0}, 1]]}]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "op_sub", "args": [[1, {"self": 0}], [{"self": 0}, [1, {"self": 0}]]]},
     error("Other", "maximum recursion depth exceeded in comparison")),
    (10, {"op": "repr_value", "args": [[1, {"d": [["k", {"self": 1}], ["me", {"self": 0}]]}, {"self": 0}]]},
     value("\"[1, {'k': [...], 'me': {...}}, [...]]\"", "str")),
]


def main():
    global LIMIT_S
    probe = sys.argv[1]
    if len(sys.argv) > 2:
        LIMIT_S = int(sys.argv[2]) / 1000
    proc = subprocess.Popen([probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def cpu_seconds():
        with open(f"/proc/{proc.pid}/stat", encoding="ascii") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # (utime and stime, the 14th and 15th fields, in clock ticks.)
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def ask(line):
        start, cpu = time.perf_counter(), cpu_seconds()
        proc.stdin.write(line + "\n")
        proc.stdin.flush()
        reply = proc.stdout.readline()
        return cpu_seconds() - cpu, time.perf_counter() - start, reply

    # The built-in model is built on first use; that is not what is timed.
    ask(json.dumps(compute("parallax_distance", {"p": "1 arcsec"})))
    failures = []
    for mend, request, check in CASES:
        line = request if isinstance(request, str) else json.dumps(request)
        best, wall, reply = min(ask(line) for _ in range(5))
        label = f"mend {mend}: {line[:100]}"
        try:
            parsed = json.loads(reply)
        except json.JSONDecodeError:
            failures.append(f"{label}: reply is not JSON: {reply[:200]!r}")
            continue
        if not check(parsed):
            failures.append(f"{label}: unexpected reply {reply[:300]}")
        if best > LIMIT_S:
            failures.append(f"{label}: took {best * 1000:.0f} ms of processor time")
        if wall > WALL_S:
            failures.append(f"{label}: took {wall:.1f} s")
    proc.stdin.close()
    proc.wait(timeout=10)
    print(f"{len(CASES)} hostile requests checked")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Drives vel-probe's compute operation with the relation fixture pack and checks each
reply against a table: that relations are solved, refused and explained from outside the
engine exactly as its own tests see them.

Reference values: the roots of x*exp(x) = y are mpmath's lambertw; exp(+-1000) is about
1e+-434.29 (1000 / ln 10); the cancellation cases follow from the difference's error
bound of 6 rounding units of 1 m.

usage: relation_cases.py path/to/vel-probe path/to/relation_pack.json
"""
import json
import sys

from probe_session import run_probe

CASES = [
    # key, inputs, target, outcome, what the reply must hold
    ("square_positive", {"A": "4 m^2"}, None, "SOLVED", {"value": 2.0, "unit": "m", "solved_for": "L"}),
    ("square_any", {"A": "4 m^2"}, None, "AMBIGUOUS",
     {"message": "Square of either sign: these inputs allow 2 values of length (L): 2 m, -2 m. The formula alone "
                 "cannot choose between them; use a capability or a condition that tells them apart."}),
    ("square_positive", {"A": -4}, None, "INVALID_INPUT",
     {"message": "Square: area (A) must be zero or more, but it was given as -4 m^2. Check this input."}),
    ("square_any", [["A", "-4 m^2"]], "L", "INVALID_INPUT",
     {"message": "Square of either sign: with these inputs, no real value of length (L) satisfies the formula (it "
                 "would need, for example, the square root or logarithm of a negative number, or a division by "
                 "zero). These inputs cannot all hold at once: check each value and its unit."}),
    ("growth", {"y": 1000}, None, "OUT_OF_SCOPE",
     {"message": "Exponential growth: with these inputs, wave length (x) comes out at about 1e434 m, larger than "
                 "the largest number this program can represent (about 1e308)."}),
    ("negative_growth", {"y": 1000}, None, "INVALID_INPUT",
     {"message": "Negative growth: with these inputs, length (x) would come out at about -1e434 m, which is "
                 "impossible: it must be greater than zero. These inputs cannot all hold at once: check each "
                 "value and its unit."}),
    ("log_gain", {"a": 1, "b": 1}, None, "OUT_OF_SCOPE",
     {"message": "Logarithmic gain: with these inputs gain (r) cannot be computed reliably: nearly equal quantities "
                 "cancel in the formula and no digit of the result survives in double precision. Check each value "
                 "and its unit."}),
    ("product_log", {"y": 1}, None, "SOLVED", {"value": 0.5671432904097838, "unit": "1"}),
    ("product_log", {"y": -0.1}, None, "AMBIGUOUS",
     {"message": "Product logarithm: these inputs allow 2 values of ratio (x): -0.1118, -3.577. The formula alone "
                 "cannot choose between them; use a capability or a condition that tells them apart."}),
    ("difference", {"a": "1.000000000001 m", "b": "1 m"}, None, "OUT_OF_SCOPE",
     {"message": "Length difference: with these inputs only about 2 significant digits of length difference (d) "
                 "are certain (nearly equal quantities cancel in the formula): length difference \u2248 1e-12 m. "
                 "Give the inputs with more significant digits, or check that they are not almost equal by "
                 "mistake."}),
    ("warming", {"T2": "30 \u00b0C"}, None, "SOLVED",
     {"value": 10.0, "si": [["T2", 303.15], ["T1", 293.15], ["v", 0.0]],
      "assumptions": ["no phase change", "the room temperature at the start", "default v",
                      "the situation is: constant pressure, closed vessel"]}),
    ("warming", {"temperature/final": "300 K", "temperature difference": "5 degC"}, "starting temperature",
     "SOLVED", {"value": 295.0, "solved_for": "T1"}),
    ("warming", {"T2": "300 K"}, "T2", "INVALID_INPUT",
     {"message": "T2 is given as an input and asked for as the target."}),
    ("warming", {"T2": "300 K"}, "pressure", "INVALID_INPUT",
     {"message": "target 'pressure' is not a quantity of warming. It has: dT (temperature difference, K), T1 "
                 "(temperature/initial, K), T2 (temperature/final, K), v (speed, m/s)."}),
    ("warming", {}, None, "NEEDS_INPUT",
     {"message": "warming needs T2 (temperature at the end, K). Example: solve('warming', T1='... K', T2='... K', "
                 "v='... m/s')."}),
    ("doubling", {"x": 2}, None, "INTERNAL_ERROR", {"value": None, "message": ""}),
    # Numbers beyond the doubles get the capability runner's refusal; inputs given as text
    # are sent as the request's own JSON, since Python writes no 1e400.
    ("growth", '{"y": 1e400}', None, "INVALID_INPUT",
     {"message": "y=1e400 is beyond the largest number this program can represent (about 1e308)."}),
    ("growth", {"y": "1e400"}, None, "INVALID_INPUT",
     {"message": "y='1e400' is beyond the largest number this program can represent (about 1e308).",
      "solved_for": None}),
]


def close(got, want):
    if isinstance(want, float) and isinstance(got, (int, float)):
        return got == want or abs(got - want) <= 1e-12 * abs(want)
    if isinstance(want, list) and isinstance(got, list) and len(want) == len(got):
        return all(close(g, w) for g, w in zip(got, want))
    return got == want


def main():
    probe, pack_path = sys.argv[1], sys.argv[2]
    with open(pack_path, encoding="utf-8") as f:
        pack = json.load(f)
    requests = []
    for key, inputs, target, _, _ in CASES:
        request = {"key": key, "inputs": inputs}
        if target is not None:
            request["target"] = target
        if isinstance(inputs, str):
            request = json.dumps({**request, "inputs": None}).replace('"inputs": null', '"inputs": ' + inputs)
        requests.append({"op": "compute", "pack": pack, "request": request})
    replies = run_probe(probe, requests)
    failures = 0
    for (key, inputs, target, outcome, fields), line in zip(CASES, replies):
        reply = json.loads(line)
        answer = reply.get("reply", {})
        problems = []
        if not reply.get("ok"):
            problems.append(f"probe refused: {reply}")
        if answer.get("outcome") != outcome:
            problems.append(f"outcome {answer.get('outcome')!r}, want {outcome!r}")
        for name, want in fields.items():
            if not close(answer.get(name), want):
                problems.append(f"{name} {answer.get(name)!r}, want {want!r}")
        if problems:
            failures += 1
            print(f"FAIL {key} {inputs} target={target}:\n  " + "\n  ".join(problems))
    print(f"{len(CASES) - failures} of {len(CASES)} relation cases agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

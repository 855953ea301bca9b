#!/usr/bin/env python3
"""Drives vel-probe's ask operation: the reader's limits and refusals, a documented
question of the built-in model, a question read against the kinematics fixture pack, and
the debug lines that VEL_ASK_DEBUG=1 (and only that value) prints to standard error.

usage: ask_cases.py path/to/vel-probe path/to/ask_relations.json
"""
import json
import os
import subprocess
import sys

from probe_session import run_probe

NOTHING = ("No capability of this model matches these words. Search the capabilities or use one of the "
           "documented examples.")
CASES = [
    # question, what the reply must hold (key -> value; "keys" -> the key order)
    ("a" * 2001, {"outcome": "INVALID_INPUT", "message": "The question is longer than 2000 characters."}),
    ("w " * 400, {"outcome": "INVALID_INPUT", "message": "The question is too long to read."}),
    ("", {"outcome": "UNRECOGNIZED_FORMAT", "message": "Type a question, e.g. one of the documented examples.",
          "keys": ["outcome", "capability", "inputs", "target", "message"]}),
    ("   ", {"outcome": "UNRECOGNIZED_FORMAT"}),
    ("?", {"message": NOTHING, "capability": None, "inputs": {}, "target": None}),
    ("please", {"message": NOTHING}),
    ("the of and", {"message": NOTHING}),
    ("What is the absolute magnitude of a star with m = 8 at 100 pc?",
     {"outcome": "SOLVED", "reading": "form", "capability": "absolute_magnitude", "message": "Absolute magnitude."}),
    ("Schwarzschild radius: M = 3 Msun", {"outcome": "SOLVED", "reading": "reader", "capability": "schwarzschild_radius"}),
    ("Absolute magnitude: m = 6.5", {"outcome": "NEEDS_INPUT", "needs": ["d"]}),
]


def check(reply, want):
    fails = []
    for key, value in want.items():
        if key == "keys":
            if list(reply) != value:
                fails.append(f"keys {list(reply)}")
        elif reply.get(key, "<absent>") != value:
            fails.append(f"{key}: {reply.get(key, '<absent>')!r}")
    return fails


def main():
    probe, pack_path = sys.argv[1], sys.argv[2]
    with open(pack_path, encoding="utf-8") as f:
        pack = json.load(f)
    failures = []
    requests = [{"op": "ask", "question": q} for q, _ in CASES]
    requests.append({"op": "ask", "question": "How far does a car travel in 5 s from rest with an acceleration of "
                                              "2 m/s^2?", "pack": pack})
    requests.append({"op": "ask"})
    replies = [json.loads(r) for r in run_probe(probe, requests)]
    for (q, want), reply in zip(CASES, replies):
        if not reply.get("ok"):
            failures.append(f"{q[:40]!r}: {reply}")
            continue
        failures += [f"{q[:40]!r}: {f}" for f in check(reply["reply"], want)]
    relation = replies[len(CASES)]["reply"]
    failures += [f"fixture pack: {f}" for f in check(relation, {
        "outcome": "SOLVED", "capability": "distance_uniform_acceleration", "kind": "formula",
        "request": {"key": "distance_uniform_acceleration", "inputs": {"v0": "0.0 m/s", "t": "5 s", "a": "2 m/s^2"},
                    "target": "x"}})]
    if replies[-1].get("ok") is not False:
        failures.append(f"ask without a question: {replies[-1]}")

    line = json.dumps({"op": "ask", "question": "What is the radius of a star?"}) + "\n"
    for value, most, least in (("1", 8, 1), ("true", 0, 0), ("01", 0, 0)):
        env = dict(os.environ, VEL_ASK_DEBUG=value)
        out = subprocess.run([probe], input=line, capture_output=True, text=True, env=env, check=True)
        n = len(out.stderr.splitlines())
        if not least <= n <= most:
            failures.append(f"VEL_ASK_DEBUG={value}: {n} lines")

    print(f"{len(CASES) + 5} ask cases")
    for f in failures:
        print("MISMATCH " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Drives vel-probe's ask operation: the reader's limits and refusals, a documented
question of the built-in model, a question read against the kinematics fixture pack, and
the debug lines that VEL_ASK_DEBUG=1 (and only that value) prints to standard error.

The limits and refusals are the rows of astronomy/tests/data/ask_replies.json, which the
model's own ask test reads too.

usage: ask_cases.py path/to/vel-probe path/to/ask_relations.json path/to/ask_replies.json
"""
import json
import os
import subprocess
import sys

from probe_session import run_probe

def question_text(question):
    """A row's question: its text, or {"repeat": text, "times": n} for a long one."""
    if isinstance(question, str):
        return question
    return question["repeat"] * question["times"]


def check(reply, row):
    fails = []
    want = row.get("reply", {})
    if row.get("exact"):
        if list(reply.items()) != list(want.items()):
            fails.append(f"reply {json.dumps(reply)}")
    else:
        for key, value in want.items():
            if reply.get(key, "<absent>") != value:
                fails.append(f"{key}: {reply.get(key, '<absent>')!r}")
    for key, value in row.get("not", {}).items():
        if reply.get(key) == value:
            fails.append(f"{key} is {value!r}")
    return fails


def main():
    probe, pack_path, replies_path = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(pack_path, encoding="utf-8") as f:
        pack = json.load(f)
    with open(replies_path, encoding="utf-8") as f:
        rows = json.load(f)["rows"]
    failures = [] if rows else [f"no rows in {replies_path}"]
    requests = [{"op": "ask", "question": question_text(row["question"])} for row in rows]
    requests.append({"op": "ask", "question": "How far does a car travel in 5 s from rest with an acceleration of "
                                              "2 m/s^2?", "pack": pack})
    requests.append({"op": "ask"})
    replies = [json.loads(r) for r in run_probe(probe, requests)]
    for row, reply in zip(rows, replies):
        q = question_text(row["question"])
        if not reply.get("ok"):
            failures.append(f"{q[:40]!r}: {reply}")
            continue
        failures += [f"{q[:40]!r}: {f}" for f in check(reply["reply"], row)]
    relation = replies[len(rows)]["reply"]
    failures += [f"fixture pack: {f}" for f in check(relation, {"reply": {
        "outcome": "SOLVED", "capability": "distance_uniform_acceleration", "kind": "formula",
        "request": {"key": "distance_uniform_acceleration", "inputs": {"v0": "0.0 m/s", "t": "5 s", "a": "2 m/s^2"},
                    "target": "x"}}})]
    if replies[-1].get("ok") is not False:
        failures.append(f"ask without a question: {replies[-1]}")

    line = json.dumps({"op": "ask", "question": "What is the radius of a star?"}) + "\n"
    for value, most, least in (("1", 8, 1), ("true", 0, 0), ("01", 0, 0)):
        env = dict(os.environ, VEL_ASK_DEBUG=value)
        out = subprocess.run([probe], input=line, capture_output=True, text=True, env=env, check=True)
        n = len(out.stderr.splitlines())
        if not least <= n <= most:
            failures.append(f"VEL_ASK_DEBUG={value}: {n} lines")

    print(f"{len(rows) + 5} ask cases")
    for f in failures:
        print("MISMATCH " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Without hunspell's English dictionaries the question reader stays on the safe side: the
probe says once that they are missing, a question whose every word the reader knows from its
own lists is still answered, and one with a plain English word it cannot read otherwise is not.

    no_dictionary.py PROBE

The dictionaries are switched off for the probe it starts (VEL_NO_DICTIONARY=1), as on a
machine where Debian's hunspell-en-us and hunspell-en-gb are not installed; with them the same
probe reads the plain word.
"""
import json
import os
import subprocess
import sys

KNOWN = "The parallax is 5 mas. How far away is the star?"
PLAIN = "I photographed it through my telescope yesterday. The parallax is 5 mas. How far away is the star?"


def ask(probe, questions, switched_off):
    env = dict(os.environ)
    if switched_off:
        env["VEL_NO_DICTIONARY"] = "1"
    else:
        env.pop("VEL_NO_DICTIONARY", None)
    lines = "".join(json.dumps({"op": "ask", "question": q}) + "\n" for q in questions)
    run = subprocess.run([probe], input=lines, capture_output=True, text=True, env=env)
    return [json.loads(line)["reply"] for line in run.stdout.splitlines()], run.stderr


def main():
    probe = sys.argv[1]
    faults = []
    (known, plain), said = ask(probe, [KNOWN, PLAIN], True)
    if said.count("dictionar") != 1:
        faults.append(f"the probe does not say once that the dictionaries are missing: {said!r}")
    if known.get("outcome") != "SOLVED":
        faults.append(f"without the dictionaries, {KNOWN!r} is {known.get('outcome')}: {known.get('message')}")
    if plain.get("outcome") == "SOLVED" or "photographed" not in plain.get("message", ""):
        faults.append(f"without the dictionaries, {PLAIN!r} is {plain.get('outcome')}: {plain.get('message')}")
    (with_words,), said = ask(probe, [PLAIN], False)
    if with_words.get("outcome") != "SOLVED":
        faults.append(f"with the dictionaries, {PLAIN!r} is {with_words.get('outcome')}: {with_words.get('message')}")
    if said:
        faults.append(f"with the dictionaries the probe says {said!r}")
    for f in faults:
        print(f)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

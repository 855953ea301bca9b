#!/usr/bin/env python3
"""The content generator refuses a faulty source: it exits with a failure, names the file
and the fault, and writes none of its three documents.

Every row changes one field of the fixture content in refusal_base/ (which the generator
accepts, as the first check shows) and says what the generator must answer.

usage: refusals.py path/to/content-gen path/to/refusal_base
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


class Renamed:
    """The key at the row's path renamed, its value and place kept."""

    def __init__(self, key):
        self.key = key


ROWS = [
    # file, path to the field, the field's new value, what the generator says
    ("caps/ok.json", ["primary"], "x", 'caps/ok.json: the primary "x" is not one of its outputs'),
    ("caps/ok.json", ["inputs", 0, "kind"], "lenght", 'caps/ok.json: inputs[0]: "lenght" is not a kind'),
    ("caps/ok.json", ["key"], "other", 'caps/ok.json: the key "other" differs from the file name'),
    ("caps/ok.json", ["inputs", 1, "max"], 12.5, 'caps/ok.json: inputs[1]: "max" must be an integer'),
    ("caps/ok.json", ["inputs", 1, "symbol"], "a", 'caps/ok.json: inputs[1]: the symbol "a" is used twice'),
    ("caps/ok.json", ["inputs", 0, "meaning"], Renamed("meanig"), 'caps/ok.json: inputs[0]: unknown key "meanig"'),
    ("vocabulary.json", ["labels", "speed", 0], "sped", 'vocabulary.json: label "speed": "sped" is not a kind'),
]

DOCUMENTS = ("pack.json", "display.json", "catalogue.json")


def patched(document, path, value):
    *parents, last = path
    holder = document
    for step in parents:
        holder = holder[step]
    if isinstance(value, Renamed):
        if last not in holder:
            raise KeyError(f"no field {path} to rename")
        items = [(value.key if k == last else k, v) for k, v in holder.items()]
        holder.clear()
        holder.update(items)
    else:
        holder[last]  # the field must be there: a row changes a field, it never adds one
        holder[last] = value
    return document


def run(generator, content, scratch):
    out = os.path.join(scratch, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    targets = [os.path.join(out, name) for name in DOCUMENTS]
    result = subprocess.run([generator, content, *targets], capture_output=True, text=True, timeout=60)
    written = [name for name, target in zip(DOCUMENTS, targets) if os.path.exists(target)]
    return result, written


def main():
    generator, base = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="content_gen_refusals_") as scratch:
        content = os.path.join(scratch, "content")

        # The base content is accepted, so what refuses a row is the row's one change.
        shutil.copytree(base, content)
        result, written = run(generator, content, scratch)
        if result.returncode != 0 or written != list(DOCUMENTS):
            failures.append(f"the base content: exit {result.returncode}, wrote {written}\n{result.stderr}")

        for file, path, value, message in ROWS:
            shutil.rmtree(content)
            shutil.copytree(base, content)
            with open(os.path.join(content, file), encoding="utf-8") as f:
                document = json.load(f)
            with open(os.path.join(content, file), "w", encoding="utf-8") as f:
                json.dump(patched(document, path, value), f, indent=2, ensure_ascii=False)
            result, written = run(generator, content, scratch)
            row = f"{file} {path} -> {value.key if isinstance(value, Renamed) else json.dumps(value)}"
            if result.returncode == 0:
                failures.append(f"{row}: exit 0")
            if message not in result.stderr:
                failures.append(f"{row}: no {message!r} in\n  {result.stderr.strip()}")
            if written:
                failures.append(f"{row}: wrote {written}")

    print(f"{len(ROWS)} refused sources")
    for f in failures:
        print("MISMATCH " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

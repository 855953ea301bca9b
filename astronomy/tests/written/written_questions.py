#!/usr/bin/python3
"""Questions written by people who had never seen the question reader, each with the request
it means (or the reason it cannot be answered), asked through vel-probe.

    written_questions.py PROBE [--show refused,wrong]

Each question is judged against what it means:
  right    solved with the capability, the asked output and the value of the explicit
           request; for a question that lacks a value, the form opened with the values it
           does state; for one that cannot be answered, not solved
  refused  not solved (its message is judged by contradiction(): a message that says of a
           word or a result what the capability's own texts or the message itself deny is
           wrong)
  wrong    solved with another capability, output or value than the question means, or
           solved where it cannot be

Exit status 1 when any question is answered wrong, any message contradicts itself or the
capability's texts, or a question recorded as answered right ("reader": "right") is no
longer.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "vel-stress"))
import questions as generated  # noqa: E402  (the message judge and the capabilities' texts)

SETS = ["set_a.json", "set_b.json", "set_c.json", "set_d.json", "set_e.json", "set_f.json", "set_g.json"]
REL = 1e-9


def number_and_unit(v):
    if isinstance(v, bool):
        return (None, str(v))
    if isinstance(v, (int, float)):
        return (float(v), "")
    text = str(v).strip().replace("\u00b0", " deg").replace("\u2212", "-").replace("\u00b5", "u").replace("\u03bc", "u")
    m = re.match(r"^([-+]?[\d.]+(?:[eE][-+]?\d+)?)\s*(.*)$", text)
    if not m:
        return (None, text.lower())
    unit = m.group(2).strip()
    unit = {"degrees": "deg", "degree": "deg", "AU": "au"}.get(unit, unit)
    return (float(m.group(1)), unit)


def placed_as_stated(placed, stated):
    """The values the reading placed are those the question states (numbers within REL; the
    unit as written or none); an input it does not state is not placed."""
    for symbol, value in stated.items():
        if symbol not in placed:
            continue
        a, b = number_and_unit(placed[symbol]), number_and_unit(value)
        if a[0] is None or b[0] is None:
            if str(placed[symbol]).lower() != str(value).lower():
                return False
        elif abs(a[0] - b[0]) > REL * max(abs(b[0]), 1e-300):
            return False
    return all(symbol in stated for symbol in placed)


def verdict(item, reply):
    outcome = reply.get("outcome")
    cap = reply.get("capability")
    target = reply.get("target")
    values = {row[0]: row[1] for row in (reply.get("answer") or {}).get("values", [])}
    expect = item["expect"]
    if outcome != "SOLVED":
        said = generated.contradiction(reply)
        if said:
            return "wrong", f"the message contradicts itself or the capability's texts: {said}"
    if expect == "solved":
        request = item["request"]
        if outcome == "SOLVED":
            value = values.get(target)
            # "also": the same quantity in another unit, where the question asks for none, or
            # ("key.symbol") the same result of another capability.
            wanted = {f"{request['key']}.{request['target']}": item["value"]}
            for symbol, v in item.get("also", {}).items():
                wanted[symbol if "." in symbol else f"{request['key']}.{symbol}"] = v
            got = f"{cap}.{target}"
            if got in wanted and isinstance(value, (int, float)) and \
                    abs(value - wanted[got]) <= REL * abs(wanted[got]):
                return "right", ""
            return "wrong", f"{cap} {target} = {value}, not {request['key']} {request['target']} = {item['value']}"
        return "refused", ""
    if expect == "needs":
        if outcome == "SOLVED":
            return "wrong", f"solved {cap} {target} with {reply.get('inputs')}"
        if outcome == "NEEDS_INPUT" and cap == item["key"] and placed_as_stated(reply.get("inputs") or {},
                                                                                  item["placed"]):
            return "right", ""
        return "refused", ""
    if outcome == "SOLVED":
        return "wrong", f"solved {cap} {target} with {reply.get('inputs')}, where {item.get('reason', '')}"
    return "right", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("--show", default="wrong")
    parser.add_argument("--record", action="store_true",
                        help="write the questions answered right now as recorded ('reader': 'right')")
    args = parser.parse_args()
    generated._CAPS.update({c.key: c for c in generated.load_caps(ROOT)})
    show = set(args.show.split(","))
    failures = 0
    for name in SETS:
        path = os.path.join(HERE, name)
        with open(path, encoding="utf-8") as f:
            items = json.load(f)
        lines = "".join(json.dumps({"op": "ask", "question": it["q"]}) + "\n" for it in items)
        out = subprocess.run([args.probe], input=lines, capture_output=True, text=True, encoding="utf-8").stdout
        replies = [json.loads(line).get("reply", {}) for line in out.splitlines()]
        if len(replies) != len(items):
            print(f"{name}: the probe answered {len(replies)} of {len(items)} questions")
            return 1
        counts = Counter()
        by_expect = Counter()
        for item, reply in zip(items, replies):
            v, why = verdict(item, reply)
            counts[v] += 1
            by_expect[(item["expect"], v)] += 1
            lost = item.get("reader") == "right" and v != "right"
            if v == "wrong" or lost:
                failures += 1
            if v in show or lost:
                print(f"[{'no longer right' if lost else v}] {item['q']}\n    {why or reply.get('message', '')}")
            if args.record:
                item.pop("reader", None)
                if v == "right":
                    item["reader"] = "right"
        print(f"{name}: {len(items)} questions: " + ", ".join(f"{k} {counts[k]}" for k in ("right", "refused", "wrong")))
        for expect in ("solved", "needs", "refused"):
            print(f"    meant {expect:<8} " + ", ".join(f"{k} {by_expect[(expect, k)]}" for k in ("right", "refused", "wrong")))
        if args.record:
            with open(path, "w", encoding="utf-8") as f:
                json.dump(items, f, ensure_ascii=False, indent=1)
                f.write("\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

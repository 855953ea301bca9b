#!/usr/bin/env python3
"""Every capability of the built-in model with its inputs placed at their edges (a full
turn and a hair from it, the poles, a day's boundaries, the least and largest ratios, two
inputs a hair apart, the bounds of a whole number, numbers below and beyond the doubles in
each spelling of the unit), answered and drawn as the window does: each answer and each
figure must keep the rules of tools/vel-stress/edge_rules.py, which the stress judge holds
too:

1. every number written of an output with a boundary of its own stays on the card value's
   side of it, and the marker is drawn where the card's value is, at the user's input; a
   card value that wraps lies within its turn and on the side of its reference (mpmath and
   erfa, edge_references.py) unless the reference lies within the procedure's own
   arithmetic of the boundary;
2. a sweep's range bounds the samples drawn and the user's value, a day count's end on its
   day;
3. no curve is drawn of values that differ only by the rounding of the arithmetic;
4. tick labels stay on the canvas and clear of the axis title;
5. a number below the doubles is refused, saying so.

usage: edge_figures.py path/to/vel-probe [--every]   (--every: all the edges, not the share)
"""
import json
import os
import subprocess
import sys
import threading
from decimal import Decimal

# The modules beside this script, and the stress tool's rules, are read in place; nothing is
# written into the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "vel-stress"))

from mpmath import mpf

import edge_probe as probe
import edge_references as refs
import edge_rules
import edge_sides

WORKERS = 2


def run_lines(probe_path, lines):
    """The replies to the lines, sent through WORKERS probes at once (a compute and the
    figures of the same request stay together, so that the figures reuse its answer)."""
    pairs = [lines[i:i + 2] for i in range(0, len(lines), 2)]
    shares = [pairs[k::WORKERS] for k in range(WORKERS)]
    results = [None] * WORKERS

    def work(k):
        text = "".join(json.dumps(line) + "\n" for pair in shares[k] for line in pair)
        out = subprocess.run([probe_path], input=text, capture_output=True, text=True, check=True)
        results[k] = out.stdout.splitlines()

    threads = [threading.Thread(target=work, args=(k,)) for k in range(WORKERS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    replies = [None] * len(pairs)
    for k in range(WORKERS):
        got = results[k] or []
        if len(got) != 2 * len(shares[k]):
            raise SystemExit(f"expected {2 * len(shares[k])} replies from a probe, got {len(got)}")
        for j, index in enumerate(range(k, len(pairs), WORKERS)):
            replies[index] = (json.loads(got[2 * j]), json.loads(got[2 * j + 1], parse_float=float))
    return replies


def card_sides(key, inputs, reply):
    """Rule 1 for the card: a value with a boundary lies on its reference's side, unless the
    reference lies within the procedure's arithmetic of the boundary."""
    cap = refs.CAPS.get(key)
    if cap is None or not any(k == key for k, _ in edge_sides.BOUNDED):
        return []
    try:
        v = probe.read_inputs(dict(inputs), reply, key)
        want = probe.reference(cap, v)
    except (TypeError, ValueError, KeyError, ArithmeticError):
        return []
    if want is None:
        return []
    # Where a rounding the capability names (its mean motion, say, times a time of many
    # orbits) moves an output by more than its arithmetic allows, its side is no fact of the
    # inputs: the allowances of the edge comparisons leave it, and so does this one.
    moved = []
    for name in cap.roundings:
        for sign in (1, -1):
            def nudged(n, x, name=name, sign=sign):
                return x * (1 + sign * probe.ULPS * refs.U) if n == name else x
            moved.append(probe.reference(cap, v, nudged))
    got = {row[0]: row[1] for row in reply.get("values", [])}
    out = []
    for (k, symbol), turn in edge_sides.BOUNDED.items():
        if k != key or symbol not in got or symbol not in want or got[symbol] is None:
            continue
        w = mpf(want[symbol])
        allowed = edge_sides.ARITHMETIC[(k, symbol)]
        if edge_sides.boundary_distance(w, turn) <= allowed:
            continue
        if any(m is None or abs(mpf(m[symbol]) - w) > allowed for m in moved):
            continue
        # At the same end of a turn, too: 0 is not the side of 359.9999999999.
        g = mpf(got[symbol])
        if edge_sides.piece(g, turn) != edge_sides.piece(w, turn) or (turn[2] and abs(g - w) >= mpf(turn[0]) / 2):
            out.append(f"the card's {symbol} = {got[symbol]!r} lies across a boundary from its reference "
                       f"{probe.short(w)}")
    return out


def sent(inputs):
    """The inputs as the probe reads them, numbers kept as the Decimal their text is."""
    return json.loads(json.dumps(inputs), parse_float=Decimal)


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    every = "--every" in argv[2:]
    requests = edge_rules.edge_requests(every=every)
    lines = []
    for key, inputs, _ in requests:
        request = {"key": key, "inputs": inputs}
        lines += [{"op": "compute", "request": request}, {"op": "figures", "request": request}]
    replies = run_lines(argv[1], lines)
    faults = []
    solved = drawn = 0
    for (key, inputs, what), (answer, figures) in zip(requests, replies):
        reply = answer.get("reply", {})
        where = f"{key} ({what}) {json.dumps(inputs)}"
        faults += [f"{where}: {f}" for f in edge_rules.judge_coercion(key, sent(inputs), reply)]
        if reply.get("outcome") != "SOLVED":
            continue
        solved += 1
        shown = figures.get("reply", [])
        drawn += len(shown)
        faults += [f"{where}: {f}" for f in card_sides(key, inputs, reply)]
        faults += [f"{where}: {f}" for f in edge_rules.judge_figures(key, reply, shown)]
    keys = {key for key, _, _ in requests}
    print(f"{len(requests)} requests at the edges of {len(keys)} capabilities: {solved} answered, "
          f"{drawn} figures read")
    return probe.report_faults(faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Every capability of the built-in model with one input at a time driven towards each end
of the range it accepts, towards equality with its partner input, and towards the points
inside the range where a formula could cancel: 1e-8, 1e-12 and 1e-15 of the way there
(and onto a bound the range includes). Each SOLVED answer must match the capability's
independent reference (edge_references.py, mpmath at 50 digits) to 1e-11 relative, or
within what a few units in the last place of a rounding the capability names allow; a
refusal must be one the reference makes too, or lie within a few units in the last place
of a bound, or concern an answer beyond the doubles.

usage: edge_sweep.py path/to/vel-probe precision   the sweep, failing on any fault
       edge_sweep.py path/to/vel-probe words       the same requests and hostile ones: no
                                                   message may hold the script language's words
       add --table to print the worst case of every capability
"""
import sys

# The modules beside this script are read in place; nothing is written into the source tree.
sys.dont_write_bytecode = True

from mpmath import mpf

import edge_probe as probe
import edge_references as refs

FRACTIONS = [mpf("1e-8"), mpf("1e-12"), mpf("1e-15")]


def to_double(x):
    return float(x)


def approach(x0, end, f):
    """f of the way from x0 to end."""
    if abs(end) == refs.INF:
        size = abs(x0) if x0 != 0 else mpf(1)
        return size / f if end > 0 else -size / f
    return end + f * (x0 - end)


def exact_base(base):
    return {k: (x if isinstance(x, (str, int)) else mpf(x)) for k, x in base.items()}


def sweep_cases():
    """(capability, inputs, description) for every edge of every capability."""
    for key in sorted(refs.CAPS):
        cap = refs.CAPS[key]
        for n, base in enumerate(cap.bases):
            b = exact_base(base)
            yield cap, dict(base), f"base {n}"
            for symbol, span in cap.ranges.items():
                lo, lo_closed, hi, hi_closed = span(b)
                for end, closed, side in ((lo, lo_closed, "low"), (hi, hi_closed, "high")):
                    for f in FRACTIONS:
                        x = to_double(approach(b[symbol], end, f))
                        what = f"base {n}: {symbol} {mpf(f)} of the way to its {side} end"
                        yield cap, dict(base, **{symbol: x}), what
                    if closed and abs(end) != refs.INF:
                        yield cap, dict(base, **{symbol: to_double(end)}), f"base {n}: {symbol} at its {side} end"
            for a, c in cap.pairs:
                for moved, fixed in ((a, c), (c, a)):
                    for f in FRACTIONS:
                        x = to_double(b[fixed] + f * (b[moved] - b[fixed]))
                        yield cap, dict(base, **{moved: x}), f"base {n}: {moved} {mpf(f)} of the way to {fixed}"
            for symbol, point in cap.marks:
                target = point(b)
                lo, _, hi, _ = cap.ranges[symbol](b) if symbol in cap.ranges else (-refs.INF, 0, refs.INF, 0)
                if not lo <= target <= hi:
                    continue
                for f in FRACTIONS:
                    x = to_double(target + f * (b[symbol] - target))
                    yield cap, dict(base, **{symbol: x}), f"base {n}: {symbol} {mpf(f)} of the way to {mp_text(target)}"


def mp_text(x):
    return probe.short(x)


# Hostile values for the words sweep, one input at a time: zero, negatives, the edges of the
# doubles, and numbers just beyond each bound of the accepted range.
HOSTILE = [0.0, -1.0, -1e300, 1e-320, 5e-324, 1e300, 1.7976931348623157e308, 2.2250738585072014e-308, 1e154, 1e-154,
           1e103, 1e-103, 1e30, -1e30]


def hostile_cases():
    for key in sorted(refs.CAPS):
        cap = refs.CAPS[key]
        base = cap.bases[0]
        b = exact_base(base)
        for symbol, x0 in base.items():
            if isinstance(x0, str):
                yield cap, dict(base, **{symbol: "neutron"}), f"{symbol} not a choice"
                continue
            if isinstance(x0, int):
                continue
            for x in HOSTILE:
                yield cap, dict(base, **{symbol: x}), f"{symbol} = {x!r}"
            if symbol in cap.ranges:
                lo, _, hi, _ = cap.ranges[symbol](b)
                for end in (lo, hi):
                    if abs(end) == refs.INF:
                        continue
                    for scale in (1 - 2 * refs.U, 1, 1 + 2 * refs.U):
                        yield cap, dict(base, **{symbol: to_double(end * scale)}), f"{symbol} at a bound"


def main(argv):
    if len(argv) < 3 or argv[2] not in ("precision", "words"):
        raise SystemExit(__doc__)
    probe_path, mode = argv[1], argv[2]
    table = "--table" in argv
    cases = list(sweep_cases())
    if mode == "words":
        cases += list(hostile_cases())
    lines = [probe.compute_line(cap.key, probe.request_inputs(values)) for cap, values, _ in cases]
    replies = probe.run_probe(probe_path, lines)

    faults = []
    if mode == "words":
        for (cap, values, what), reply in zip(cases, replies):
            words = probe.script_words(reply.get("message", ""))
            if words:
                faults.append(f"{cap.key} ({what}): {reply.get('message')!r} holds {words}")
            elif reply.get("outcome") == "INTERNAL_ERROR":
                faults.append(f"{cap.key} ({what}): INTERNAL_ERROR for finite inputs")
        print(f"{len(cases)} answers read for the words of the script language")
    else:
        worst = {}
        for (cap, values, what), reply in zip(cases, replies):
            verdict = probe.judge(cap, values, reply)
            if verdict.ratio > 1:
                faults.append(f"{cap.key} ({what}): {verdict.note or verdict.symbol} "
                              f"{probe.short(verdict.got)} against {probe.short(verdict.want)}"
                              f" ({verdict.ratio:.3g} times the tolerance)")
            if cap.key not in worst or verdict.ratio > worst[cap.key][0].ratio:
                worst[cap.key] = (verdict, what)
        print(f"{len(cases)} edge cases of {len(refs.CAPS)} capabilities compared with mpmath at 50 digits")
        if table:
            print(f"{'capability':40} {'worst/tolerance':>16}  case")
            for key, (verdict, what) in sorted(worst.items(), key=lambda kv: -kv[1][0].ratio):
                where = f"{verdict.symbol} " if verdict.symbol else ""
                print(f"{key:40} {verdict.ratio:16.3g}  {what}: {where}{verdict.note}")
    return probe.report_faults(faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

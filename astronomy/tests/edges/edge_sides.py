#!/usr/bin/env python3
"""Every output of the built-in model whose value has boundaries of its own, driven within a
hair of each boundary from either side: a Julian date's midnight at every x.5, a modified
Julian date's at every whole number, and the full turn of every number the model reduces
into [0, 24) hours or [0, 360) degrees. The inputs that put an output there are found by
bisecting one input, in doubles, against the output's independent reference
(edge_references.py: erfa's calendar and the exact IAU 1982 sidereal time, mpmath at 50
digits for the rest), and then stepped away from the boundary by one unit in the last
place up to a millionth of the way.

Each answer must lie in its reference's piece between boundaries (a Julian date on the
day of its instant, a sidereal time below 24 h where the reference is), unless the
reference lies within the procedure's own arithmetic error of the boundary; a wrapping
answer must lie in [0, period) always; and every answer must match its reference to
1e-11 relative (by the shorter way round a turn). For the answers that twelve significant
digits would have carried across, the figures are drawn too: every number they write of
the output lies in the answer's piece, and a day count is written with every digit the
answer card shows.

usage: edge_sides.py path/to/vel-probe
"""
import json
import math
import os
import re
import sys

# The modules beside this script are read in place; nothing is written into the source tree.
sys.dont_write_bytecode = True

from mpmath import mp, mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "vel-stress"))

import edge_probe as probe
import edge_references as refs
import edge_rules

PACK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "pack.json")

# Worked out from the model's outputs: (period, first boundary, whether it wraps) of every
# output with boundaries of its own. The pack declares the periods ("wraps"); the day
# counts are known by their meanings.
BOUNDED = {
    ("julian_date", "JD"): (1, mpf("0.5"), False),
    ("julian_date", "MJD"): (1, 0, False),
    ("calendar_date_from_julian_date", "hours"): (24, 0, True),
    ("sidereal_time", "gmst_h"): (24, 0, True),
    ("sidereal_time", "lmst_h"): (24, 0, True),
    ("altaz_from_hadec", "az_deg"): (360, 0, True),
    ("position_angle", "pa_deg"): (360, 0, True),
    ("kepler_position_at_time", "mean_anomaly"): (360, 0, True),
    ("kepler_position_at_time", "E"): (360, 0, True),
    ("kepler_position_at_time", "nu"): (360, 0, True),
}

# How far from a boundary the procedure's own arithmetic may put a value (in the output's
# unit): closer than this to it, either side is right. The day counts and the time of day
# are exact rationals rounded once, so their side is always the reference's. Each is far
# below half a unit in the twelfth digit, where rounding would cross.
ARITHMETIC = {
    ("julian_date", "JD"): 0,
    ("julian_date", "MJD"): 0,
    ("calendar_date_from_julian_date", "hours"): 0,
    ("sidereal_time", "gmst_h"): mpf("1e-14"),
    ("sidereal_time", "lmst_h"): mpf("1e-13"),
    ("altaz_from_hadec", "az_deg"): mpf("1e-11"),
    ("position_angle", "pa_deg"): mpf("1e-11"),
    ("kepler_position_at_time", "mean_anomaly"): mpf("1e-11"),
    ("kepler_position_at_time", "E"): mpf("1e-11"),
    ("kepler_position_at_time", "nu"): mpf("1e-11"),
}

RELATIVE = mpf("1e-11")
FIGURES_PER_OUTPUT = 3


def piece(y, turn):
    every, start, _ = turn
    return mp.floor((mpf(y) - start) / every)


def boundary_distance(y, turn):
    """How far y lies from the nearest boundary."""
    every, start, _ = turn
    k = piece(y, turn)
    low = start + k * every
    return min(mpf(y) - low, low + every - mpf(y))


def gap_above(y, turn):
    """How far below the boundary that ends its piece y lies."""
    every, start, _ = turn
    return start + (piece(y, turn) + 1) * every - mpf(y)


def half_unit_of_twelve(y):
    """Half a unit in the twelfth significant digit of y: where rounding to twelve digits
    could carry it across a boundary that near."""
    y = abs(mpf(y))
    if y == 0:
        return mpf(0)
    return mpf(10) ** (mp.floor(mp.log10(y)) - 11) / 2


def upper_half(y, turn):
    return mpf(y) >= mpf(turn[0]) / 2


# ---- finding the inputs ------------------------------------------------------------------------

def reference_of(key, values):
    cap = refs.CAPS[key]
    v = dict(refs.DEFAULTS.get(key, {}))
    v.update({k: (x if isinstance(x, (str, int)) else mpf(float(x))) for k, x in values.items()})
    return probe.reference(cap, v)


def output_at(key, symbol, base, name, x):
    out = reference_of(key, dict(base, **{name: x}))
    return None if out is None else out[symbol]


def bisect(key, symbol, base, name, lo, hi):
    """Neighbouring doubles a < b of input `name` between lo and hi across which the output
    turns over: a day count passes into its next day, a wrapping number jumps round its
    turn. None when it does not turn over there."""
    every, _, wraps = BOUNDED[(key, symbol)]
    y_lo, y_hi = output_at(key, symbol, base, name, lo), output_at(key, symbol, base, name, hi)
    if y_lo is None or y_hi is None:
        return None
    turn = BOUNDED[(key, symbol)]

    def same_side(y):
        # A wrapping number runs on from y_lo until it jumps by more than half a turn.
        return abs(y - y_lo) < mpf(every) / 2 if wraps else piece(y, turn) == piece(y_lo, turn)

    if same_side(y_hi):
        return None
    while True:
        mid = lo + (hi - lo) / 2
        if mid in (lo, hi):
            return lo, hi
        y = output_at(key, symbol, base, name, mid)
        if y is None:
            return None
        if same_side(y):
            lo = mid
        else:
            hi = mid


def ulp_ladder(x, direction):
    """x and doubles stepped away from it in one direction, by 1 unit in the last place up to
    about a millionth of x."""
    out = [x]
    for k in [1, 2, 3, 5, 10, 30, 100, 1000, 10 ** 4, 10 ** 5, 10 ** 6, 10 ** 8, 10 ** 10]:
        y = x + direction * k * math.ulp(x)
        if abs(y - x) <= 1e-6 * max(abs(x), 1e-300):
            out.append(y)
    return out


def tiny_ladder(direction):
    """Inputs near 0 at which an angle's output comes within a hair of a full turn."""
    return [direction * m * 10.0 ** -e for e in range(6, 17) for m in (1, 2, 3, 5, 7)]


def jumps(key, symbol, base, name, lo, hi, samples=48):
    """Every turn-over of the output as input `name` runs from lo to hi (samples close
    enough that the output moves by less than half a turn between them), bisected."""
    xs = [lo + (hi - lo) * i / samples for i in range(samples + 1)]
    found = []
    for a, b in zip(xs, xs[1:]):
        edge = bisect(key, symbol, base, name, a, b)
        if edge:
            found.append(edge)
    return found


def cases():
    """(key, values, symbol, what) for every drive towards a boundary."""
    # Julian dates: instants before and after midnight of several days, down to the last
    # double of a second before 60.
    below_60 = [60 - 10.0 ** -e for e in (0.4, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)]
    below_60 += [math.nextafter(60.0, 0) - k * math.ulp(59.0) for k in (0, 1, 2, 3)]
    after_0 = [0.0] + [10.0 ** -e for e in (1, 3, 5, 7, 9, 12, 15)]
    for y, m, d in [(2024, 2, 29), (1999, 12, 31), (2000, 2, 28), (1582, 10, 15), (9999, 12, 31), (2023, 6, 30)]:
        for s in below_60:
            for symbol in ("JD", "MJD"):
                yield "julian_date", {"year": y, "month": m, "day": d, "hour": 23, "minute": 59, "second": s}, symbol, \
                    f"{y}-{m}-{d} 23:59:{s!r}"
    for y, m, d in [(2024, 3, 1), (2000, 1, 1), (1582, 10, 16)]:
        for s in after_0:
            for symbol in ("JD", "MJD"):
                yield "julian_date", {"year": y, "month": m, "day": d, "hour": 0, "minute": 0, "second": s}, symbol, \
                    f"{y}-{m}-{d} 00:00:{s!r}"

    # The time of day of a Julian date just before and after midnight (x.5).
    for b in (2460370.5, 2451544.5, 2299161.5, 5373483.5):
        for direction in (-1, 1):
            for x in ulp_ladder(b, direction):
                yield "calendar_date_from_julian_date", {"jd": x}, "hours", f"jd {x!r}"

    # Sidereal times: the Julian date across Greenwich's 0 h, the longitude across the local.
    base = {"jd": 2460000.5, "lon": 0.0}
    for a, b in jumps("sidereal_time", "gmst_h", base, "jd", 2460000.0, 2460001.5, samples=12):
        for x, direction in ((a, -1), (b, 1)):
            for j in ulp_ladder(x, direction):
                yield "sidereal_time", dict(base, jd=j), "gmst_h", f"jd {j!r}"
    for jd in (2460500.25, 2460000.5, 2451545.0, 2299160.5, 5373484.5):
        base = {"jd": jd, "lon": 0.0}
        for a, b in jumps("sidereal_time", "lmst_h", base, "lon", -float(refs.PI_D), 2 * float(refs.PI_D)):
            for x, direction in ((a, -1), (b, 1)):
                for lon in ulp_ladder(x, direction):
                    yield "sidereal_time", dict(base, lon=lon), "lmst_h", f"jd {jd!r}, lon {lon!r}"

    # An azimuth a hair either side of north, east and west of the meridian; above the pole
    # and below it.
    for dec, lat in ((1.0471975511965976, 0.7853981633974483), (0.3, 0.1), (1.2, 0.9)):
        for H0, direction_names in ((0.0, (-1, 1)), (float(refs.PI_D), (-1, 1))):
            for direction in direction_names:
                for h in tiny_ladder(direction):
                    yield "altaz_from_hadec", {"H": H0 + h, "dec": dec, "lat": lat}, "az_deg", \
                        f"H {H0 + h!r}, dec {dec}, lat {lat}"

    # A position angle a hair either side of north.
    for ra1, dec1, dec2 in ((0.0, 0.0, 0.1), (1.7, 0.3, 0.5), (4.0, -0.4, -0.2)):
        for direction in (-1, 1):
            for h in tiny_ladder(direction):
                yield "position_angle", {"ra1": ra1, "dec1": dec1, "ra2": ra1 + h, "dec2": dec2}, "pa_deg", \
                    f"ra1 {ra1}, ra2 {ra1 + h!r}, dec {dec1}, {dec2}"

    # Anomalies across a whole number of orbits.
    for M, a, e in ((1.988409870698051e30, 149597870700.0, 0.5), (5.972e24, 26600000.0, 0.74),
                    (5.972e24, 7000000.0, 0.0)):
        base = {"M": M, "a": a, "e": e, "t": 0.0}
        n = math.sqrt(float(refs.G) * M / a ** 3)
        period = 2 * math.pi / n
        for turns in (1, 3):
            for symbol in ("mean_anomaly", "E", "nu"):
                edge = bisect("kepler_position_at_time", symbol, base, "t", turns * period * 0.999,
                              turns * period * 1.001)
                if not edge:
                    continue
                for x, direction in ((edge[0], -1), (edge[1], 1)):
                    for t in ulp_ladder(x, direction):
                        yield "kepler_position_at_time", dict(base, t=t), symbol, f"M {M}, a {a}, e {e}, t {t!r}"


# ---- judging -----------------------------------------------------------------------------------

def judge(key, symbol, values, reply):
    """The faults of one answer, and whether twelve digits would have carried it across."""
    turn = BOUNDED[(key, symbol)]
    every, start, wraps = turn
    want = reference_of(key, values)
    if reply.get("outcome") != "SOLVED":
        if want is None:
            return [], False
        return [f"{reply.get('outcome')}: {reply.get('message')}"], False
    got = {row[0]: row[1] for row in reply.get("values", [])}
    if want is None or symbol not in got or got[symbol] is None:
        return [f"answered where the reference refuses, or without {symbol}"], False
    y, Y = mpf(got[symbol]), mpf(want[symbol])
    faults = []
    if wraps and not (0 <= y < every):
        faults.append(f"{symbol} = {got[symbol]!r} lies outside [0, {every})")
    near = boundary_distance(Y, turn)
    if near > ARITHMETIC[(key, symbol)]:
        if wraps:
            if upper_half(y, turn) != upper_half(Y, turn):
                faults.append(f"{symbol} = {got[symbol]!r} has turned over; the reference is {probe.short(Y)}")
        elif piece(y, turn) != piece(Y, turn):
            faults.append(f"{symbol} = {got[symbol]!r} lies on another day than the reference {mp.nstr(Y, 20)}")
    err = abs(y - Y)
    if wraps:
        err = min(err, every - err)
    if err > RELATIVE * max(abs(Y), mpf(every) if wraps else abs(Y)) + ARITHMETIC[(key, symbol)]:
        faults.append(f"{symbol} = {got[symbol]!r} against {mp.nstr(Y, 20)}")
    # Rounding to nearest carries a value up onto the boundary above it, never down across
    # the one below (which twelve digits write exactly).
    above = gap_above(Y, turn)
    crossing = ARITHMETIC[(key, symbol)] < above < half_unit_of_twelve(Y)
    return faults, crossing


STATED = r"(?:^|[^A-Za-z0-9_]){} = (-?[0-9]+(?:\.[0-9]+)?(?:e[+-][0-9]+)?)"
DRAWN = re.compile(r'<text class="([^"]*)"[^>]*>([^<]*)</text>')


def written(figures, symbol):
    """Every number written "S = n" for the output in a title, a caption or a drawn text."""
    stated = re.compile(STATED.format(re.escape(symbol)))
    out = []
    for f in figures if isinstance(figures, list) else []:
        texts = [f["title"], f["caption"]]
        texts += [t.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
                  for cls, t in DRAWN.findall(f["svg"]) if cls != "velp-t"]
        for t in texts:
            out += stated.findall(t)
    return out


def day_count_text(y):
    """The answer card's text of a day count: the fewest decimals that read back as y."""
    for decimals in range(18):
        text = f"{y:.{decimals}f}"
        if float(text) == y:
            return text
    return repr(y)


def judge_figures(key, symbol, reply, figures):
    turn = BOUNDED[(key, symbol)]
    every, _, wraps = turn
    y = {row[0]: row[1] for row in reply["values"]}[symbol]
    faults = []
    for n in written(figures, symbol):
        x = float(n)
        if wraps:
            if not (0 <= x < every) or upper_half(x, turn) != upper_half(y, turn):
                faults.append(f"a figure writes {symbol} = {n} for {y!r}")
        else:
            if piece(x, turn) != piece(y, turn):
                faults.append(f"a figure writes {symbol} = {n} on another day than {y!r}")
            elif n != day_count_text(y):
                faults.append(f"a figure writes {symbol} = {n}, the card {day_count_text(y)}")
    return faults


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    probe_path = argv[1]
    faults = []

    with open(PACK) as f:
        pack = json.load(f)
    declared = {(p["key"], o["symbol"]): o["wraps"] for p in pack["procedures"] for o in p["outputs"] if "wraps" in o}
    wrapping = {k: t[0] for k, t in BOUNDED.items() if t[2]}
    if declared != wrapping:
        faults.append(f"the pack declares the periods {sorted(declared.items())}, not {sorted(wrapping.items())}")

    all_cases = list(cases())
    lines = [probe.compute_line(key, probe.request_inputs(values)) for key, values, _, _ in all_cases]
    replies = probe.run_probe(probe_path, lines)

    crossing = {}
    counts = {}
    for (key, values, symbol, what), reply in zip(all_cases, replies):
        found, would_cross = judge(key, symbol, values, reply)
        faults += [f"{key} ({what}): {fault}" for fault in found]
        counts[(key, symbol)] = counts.get((key, symbol), 0) + 1
        if would_cross and not found:
            crossing.setdefault((key, symbol), []).append((values, reply))
    for output in BOUNDED:
        # A Julian date's last place is 40 microseconds, 1e-8 h: no double of it puts the time
        # of day or the Greenwich sidereal time within rounding of 24 h.
        if output in (("calendar_date_from_julian_date", "hours"), ("sidereal_time", "gmst_h")):
            continue
        if output not in crossing:
            faults.append(f"{output[0]} {output[1]}: no case where twelve digits would cross a boundary")

    # The figures of a few answers that twelve digits would have carried across.
    chosen = []
    for output, found in sorted(crossing.items()):
        step = max(len(found) // FIGURES_PER_OUTPUT, 1)
        chosen += [(output, values, reply) for values, reply in found[::step][:FIGURES_PER_OUTPUT]]
    lines = []
    for (key, _), values, _ in chosen:
        request = {"key": key, "inputs": probe.request_inputs(values)}
        lines += [{"op": "compute", "request": request}, {"op": "figures", "request": request}]
    drawn = probe.run_probe(probe_path, lines)[1::2]
    for ((key, symbol), values, reply), figures in zip(chosen, drawn):
        faults += [f"{key} {values}: {fault}" for fault in judge_figures(key, symbol, reply, figures)]
        # And the rules of the edges the stress judge holds: the marker where the card's value
        # is, ranges that bound what they draw, tick labels in their room.
        faults += [f"{key} {values}: {fault}" for fault in edge_rules.judge_figures(key, reply, figures)]

    print(f"{len(all_cases)} answers near the boundaries of {len(BOUNDED)} outputs compared with their references;"
          f" {sum(len(v) for v in crossing.values())} would have crossed in twelve digits;"
          f" the figures of {len(chosen)} of them read")
    for (key, symbol), n in sorted(counts.items()):
        print(f"  {key} {symbol}: {n} cases, {len(crossing.get((key, symbol), []))} within rounding of a boundary")
    return probe.report_faults(faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

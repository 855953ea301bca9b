#!/usr/bin/python3
"""Wraps of swept outputs against independent counts, through vel-probe.

A sweep of an output that turns over (the day of the month, the sidereal time, a position
angle, the true anomaly) must resolve every wrap: its caption's count of wraps equals the
number of month starts (erfa.jd2cal), of sidereal days (erfa.gmst06), of turns of the
position angle (erfa.pas) or of periapsis passages in the drawn range, and no line of the
figure joins a wrap: no step of over half the plot's height between neighbouring points of
one piece of a path, and no segment with a wrap inside it by the reference. A sweep given
too small a budget of samples to follow the day of the month says so and draws its samples
as points. The requests are held out from the worked forms. Debian's python3-erfa on
/usr/bin/python3 is the reference.

The figures are asked for with the probe's still clock: the program stops sampling after
250 ms, which a busy machine can reach long before the sample budget, and a sweep cut short
leaves its wraps unresolved. With the clock standing still only the sample and step budgets
end the sampling, and those count solves and script steps, not time.

usage: figure_wraps.py VEL_PROBE
"""
import json
import math
import re
import sys

import erfa
import numpy

from probe_session import report, run_probe

GM_SUN = 1.32712440018e20  # m^3/s^2 (IAU 2015 nominal solar mass parameter)


def month_starts(a, b):
    """Month starts (00:00 of day 1) after a and up to b."""
    def index(jd):
        y, m, _, _ = erfa.jd2cal(jd, 0.0)
        return int(y) * 12 + int(m)
    return index(b) - index(a)


def sidereal_days(a, b):
    """Times GMST passes 0h between a and b. The grid has four points a day at least: GMST
    gains about a quarter turn from one to the next, so a fall of over half a turn is a pass.
    It is taken in blocks: a sweep that was never narrowed spans thousands of years."""
    n = max(200, math.ceil((b - a) * 4))
    block = 1 << 20
    count = 0
    for first in range(0, n, block):
        jd = a + (b - a) * numpy.arange(first, min(first + block, n) + 1) / n
        g = erfa.gmst06(jd, 0.0, jd, 0.0)
        count += int(numpy.count_nonzero(numpy.diff(g) < -math.pi))
    return count


def periapsis_passages_over_time(a_m, t0, t1):
    period = 2 * math.pi * math.sqrt(a_m ** 3 / GM_SUN)
    return math.floor(t1 / period) - math.floor(t0 / period)


def periapsis_passages_over_axis(gm, t_s, unit_m):
    """Whole periods in t as the semi-major axis (in units of unit_m) runs from lo to hi."""
    def count(lo, hi):
        def periods(a):
            return math.floor(t_s / (2 * math.pi * math.sqrt((a * unit_m) ** 3 / gm)))
        return abs(periods(lo) - periods(hi))
    return count


def position_angle_turns(dec1, ra2, dec2):
    """Times the position angle of object 2 from object 1, taken in 0 to 360 degrees,
    turns over from 360 to 0 (or back) as ra1 runs from lo to hi."""
    def count(lo, hi):
        n, turns, last = 4000, 0, None
        for i in range(n + 1):
            ra1 = lo + (hi - lo) * i / n
            pa = erfa.pas(ra1, dec1, ra2, dec2) % (2 * math.pi)
            if last is not None and abs(pa - last) > math.pi:
                turns += 1
            last = pa
        return turns
    return count


CASES = [
    # (request, swept symbol, wrapping output, reference counting the wraps over [lo, hi])
    ({"key": "calendar_date_from_julian_date", "inputs": {"jd": "2305000.5"}}, "jd", "day", month_starts),
    ({"key": "calendar_date_from_julian_date", "inputs": {"jd": "2299160.5"}}, "jd", "day", month_starts),
    ({"key": "calendar_date_from_julian_date", "inputs": {"jd": "2415020.3"}}, "jd", "day", month_starts),
    ({"key": "calendar_date_from_julian_date", "inputs": {"jd": "2488070.75"}}, "jd", "day", month_starts),
    ({"key": "sidereal_time", "inputs": {"jd": "5000000.5"}}, "jd", "gmst_h", sidereal_days),
    ({"key": "sidereal_time", "inputs": {"jd": "2460310.5", "lon": "15 deg"}}, "jd", "gmst_h", sidereal_days),
    ({"key": "sidereal_time", "inputs": {"jd": "2400000.25"}}, "jd", "gmst_h", sidereal_days),
    ({"key": "position_angle", "inputs": {"ra1": "0.5 rad", "dec1": "-0.3 rad", "ra2": "0.5 rad", "dec2": "-0.2 rad"}},
     "ra1", "pa_deg", position_angle_turns(-0.3, 0.5, -0.2)),
    ({"key": "position_angle", "inputs": {"ra1": "1 rad", "dec1": "0.2 rad", "ra2": "1.3 rad", "dec2": "0.1 rad"}},
     "ra1", "pa_deg", position_angle_turns(0.2, 1.3, 0.1)),
    ({"key": "kepler_position_at_time",
      "inputs": {"M": "1.98840987e30 kg", "a": "1.495978707e11 m", "e": "0.3", "t": "1e9 s"}},
     "t", "nu", lambda lo, hi: periapsis_passages_over_time(1.495978707e11, lo, hi)),
    # Two wraps between the first samples of a: 100 d is two periods at 0.266 AU, one at 0.4225 AU.
    ({"key": "kepler_position_at_time", "inputs": {"M": "2 x 10^30 kg", "a": "1 AU", "e": "0.6", "t": "100 d"}},
     "a", "nu", periapsis_passages_over_axis(6.6743e-11 * 2e30, 100 * 86400.0, 1.495978707e11)),
]

RANGE = re.compile(r" as (\S+) runs from (\S+) to (\S+?)(?: \S+)?, every other input")
WRAPS = re.compile(r" (\S+) wraps round (once|\d+ times) in this range")


def paths(svg):
    """The "d" of every curve's path."""
    return re.findall(r'<path class="velp-c[0-9]?" d="([^"]*)"', svg)


def joined_wraps(svg):
    """Steps of over half the plot's height joined within one piece of a curve."""
    found = 0
    for d in paths(svg):
        last = None
        for word in d.split():
            y = float(word[1:].split(",")[1])
            if word[0] == "L" and last is not None and abs(y - last) > 0.5 * 234:
                found += 1
            last = y
    return found


# The last words of the caption of a sweep whose samples lie too far apart to follow its output.
POINTS = "so they are drawn as points, not joined."


def sweep_of(figures, symbol, output):
    """The sweep of `output` over `symbol` and its caption's range, or None."""
    for f in figures:
        m = RANGE.search(f["caption"])
        if m and m.group(1) == symbol and f"gives {output} = " in f["caption"]:
            return f, m
    return None


def drawn_lines(svg):
    """Whether any path joins two points with a line."""
    return any(" L" in d or d.startswith("L") for d in paths(svg))


def lines_across_wraps(svg, lo, hi, reference):
    """Drawn segments with a wrap inside them by the reference, however small their step on
    the plot (samples months apart can land on days of the month that look like a slope).
    The axis runs evenly from lo at x = 96 to hi at x = 504 in every case here; the
    caption's ends are good to 1% of it, so a segment is trimmed by that much at each end."""
    slack = 0.01 * (hi - lo)
    found = []
    for d in paths(svg):
        last = None
        for word in d.split():
            x = lo + (float(word[1:].split(",")[0]) - 96) / 408 * (hi - lo)
            if word[0] == "L" and last is not None and last + slack < x - slack and reference(last + slack, x - slack):
                found.append((last, x))
            last = x
    return found


def judge(request, symbol, output, reference, figures):
    """The faults of one sweep: it must be there, state its wraps as the reference counts
    them, and draw no line across one."""
    sweep = sweep_of(figures, symbol, output)
    if not sweep:
        return [f"{request}: no sweep of {output} over {symbol}"]
    f, m = sweep
    failures = []
    lo, hi = float(m.group(2)), float(m.group(3))
    w = WRAPS.search(f["caption"])
    said = 0 if not w else (1 if w.group(2) == "once" else int(w.group(2).split()[0]))
    # The caption writes the ends to within 1% of the axis: a wrap that close to an end
    # may fall either way.
    slack = 0.01 * (hi - lo)
    counts = {reference(a, b) for a in (lo - slack, lo + slack) for b in (hi - slack, hi + slack)}
    if not min(counts) <= said <= max(counts) or (w and w.group(1) != output):
        failures.append(f"{request}: caption says {said} wraps over {lo}..{hi}, reference {sorted(counts)}: {f['caption']}")
    if joined_wraps(f["svg"]):
        failures.append(f"{request}: a line joins a wrap")
    across = lines_across_wraps(f["svg"], lo, hi, reference)
    if across:
        failures.append(f"{request}: lines cross wraps between {symbol} = {across[:3]}: {f['caption']}")
    if said == 0 and reference(lo, hi) > 0:
        failures.append(f"{request}: wraps not stated: {f['caption']}")
    return failures


def figures_of(probe, cases, budget=None):
    """The figures of each case's request, each computed first, sampled by the probe's still
    clock: only the sample and step budgets end the sampling, so the figures are the same
    however busy the machine is."""
    requests = []
    for request, _, _, _ in cases:
        r = dict(request, target=None)
        requests += [{"op": "compute", "request": r},
                     {"op": "figures", "request": dict(r, budget=budget) if budget else r, "clock": "still"}]
    replies = run_probe(probe, requests)
    return [json.loads(replies[2 * k + 1]).get("reply", []) for k in range(len(cases))]


def main():
    probe = sys.argv[1]
    failures, compared = [], 0
    for (request, symbol, output, reference), figures in zip(CASES, figures_of(probe, CASES)):
        failures += judge(request, symbol, output, reference, figures)
        compared += 1
    # With too few samples to narrow the sweep until it follows the day of the month, the
    # samples are drawn as points: no line, no wrap count.
    request = {"key": "calendar_date_from_julian_date", "inputs": {"jd": "2305000.5"}}
    sparse = next((f for f in figures_of(probe, [(request, None, None, None)], 60)[0] if RANGE.search(f["caption"])), None)
    compared += 1
    if not sparse or POINTS not in sparse["caption"] or WRAPS.search(sparse["caption"]):
        failures.append(f"a sweep too sparse to follow is not drawn as points: {sparse and sparse['caption']}")
    elif drawn_lines(sparse["svg"]):
        failures.append("a sweep too sparse to follow joins its points")
    return report(compared, "erfa (jd2cal, gmst06, pas) and Kepler's third law",
                  ["the sweep's ends are read from the caption, written to 1% of the axis"], failures)


if __name__ == "__main__":
    sys.exit(main())

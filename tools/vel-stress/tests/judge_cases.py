#!/usr/bin/python3
"""vel-stress's judge against a fake probe that misbehaves on request: each kind of
finding is recognised, a sound reply is not one, and shrinking keeps the finding."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from families import Request, blank_reading  # noqa: E402
from vel_stress import Judge, Probe  # noqa: E402

CASES = [
    (b'{"op":"fine"}', False, None),
    (b'{"op":"crash"}', False, "crash"),
    (b'{"op":"asan"}', False, "sanitizer"),
    (b'{"op":"ubsan"}', False, "sanitizer"),
    (b'{"op":"hang"}', False, "hang"),
    (b'{"op":"memory"}', False, "memory"),
    (b'{"op":"garbage"}', False, "malformed"),
    (b'{"op":"two"}', False, "malformed"),
    (b'{"op":"nulls"}', False, "false-success"),
    (b'{"op":"solved"}', True, "false-success"),  # an input given as nan, answered SOLVED
    (b'{"op":"solved"}', False, None),
    # search always replies an array of capabilities with finite scores
    (b'{"op":"search","query":"hits"}', False, None),
    (b'{"op":"search","query":"nohits"}', False, "malformed"),
    (b'{"op":"search","query":"nanscore"}', False, "malformed"),
    # figures reply an array of well-formed drawings, none for a request that must be refused
    (b'{"op":"figures","request":"drawn"}', False, None),
    (b'{"op":"figures","request":"drawn"}', True, "false-success"),
    (b'{"op":"figures","request":"unclosed"}', False, "malformed"),
    (b'{"op":"figures","request":"nancoord"}', False, "malformed"),
    (b'{"op":"figures","request":"offcanvas"}', False, "malformed"),
    (b'{"op":"figures","request":"manywraps"}', False, "malformed"),
    (b'{"op":"figures","request":"twoturns"}', False, "malformed"),
    (b'{"op":"figures","request":"eastwest"}', False, "malformed"),
    (b'{"op":"figures","request":"noarray"}', False, "malformed"),
    # ask: the wrapped answer is judged, and both outcomes must agree
    (b'{"op":"ask","question":"asked"}', False, None),
    (b'{"op":"ask","question":"asked"}', True, "false-success"),
    (b'{"op":"ask","question":"askmismatch"}', False, "false-success"),
    # a sign the question says in words that the answer's inputs do not keep
    (b'{"op":"ask","question":"asked"}', False, "false-success", False, ("m",)),
    (b'{"op":"ask","question":"asked"}', False, None, False, ("x", "y")),
    (b'{"op":"ask","question":"askminus"}', False, None, False, ("m",)),
    (b'{"op":"ask","question":"askminus"}', False, None, False, ("x", "m")),
    # a reading that stops at the form lists the numbers it does not hold, whole and only those
    # (the fake reply holds T = 100000 K; the question states 100,000 K and 5 cm^-3)
    (b'{"op":"ask","question":"stopped right: T is 100,000 K and n 5 cm^-3"}', False, None),
    (b'{"op":"ask","question":"stopped empty: T is 100,000 K and n 5 cm^-3"}', False, None),
    (b'{"op":"ask","question":"stopped none: T is 100,000 K and n 5 cm^-3"}', False, "untrue"),
    (b'{"op":"ask","question":"stopped pieces: T is 100,000 K and n 5 cm^-3"}', False, "untrue"),
    (b'{"op":"ask","question":"stopped held: T is 100,000 K and n 5 cm^-3"}', False, "untrue"),
    # a SOLVED reply accounts for the numbers written in typeset maths, whose "$" show nothing
    (b'{"op":"ask","question":"typeset both: a = 0$$$$.047 au, Rs =$$ 1.16$$ Rsun"}', False, None),
    (b'{"op":"ask","question":"typeset one: a = 0$$$$.047 au, Rs =$$ 1.16$$ Rsun"}', False, "untrue"),
    # finite inputs the capability accepts: refused or answered, never an internal error
    (b'{"op":"internal"}', False, None, False),
    (b'{"op":"internal"}', False, "internal", True),
    (b'{"op":"solved"}', False, None, True),
    # and never in the script language's words
    (b'{"op":"domain"}', False, "internal", True),
    (b'{"op":"domain"}', False, None, False),
    # a subnormal output has lost its digits: never an answer
    (b'{"op":"subnormal"}', False, "false-success"),
    # the rules of the edges: a figure writes a value across its own turn; a number below
    # the doubles is answered
    (b'{"op":"figures","request":{"key":"position_angle","inputs":{"ra1":"5 deg"}}}', False, "edges"),
    (b'{"op":"compute","request":{"key":"parallax_distance","inputs":{"p":"1e-330"}}}', False, "edges"),
    (b'{"op":"compute","request":{"key":"parallax_distance","inputs":{"p":"1"}}}', False, None),
    # a minus pasted as U+2212 is answered as its ASCII twin, a refusal quoting it as typed
    (b'{"op":"minusquoted","m":"\xe2\x88\x921"}', False, None, False, (), True),
    (b'{"op":"minusrefused","m":"\xe2\x88\x921"}', False, "twin", False, (), True),
    (b'{"op":"minusrefused","m":"\xe2\x88\x921"}', False, None, False, (), False),
    # a whole number's thousands apart are read as its digits, any other separator refused
    (b'{"op":"compute","request":{"key":"julian_date","inputs":{"year":"2,024"}}}', False, None, False, (), False, True),
    (b'{"op":"compute","request":{"key":"julian_date","inputs":{"year":"20,24"}}}', False, None, False, (), False, True),
    (b'{"op":"compute","loose":1,"request":{"key":"julian_date","inputs":{"year":"20,24"}}}', False, "grouping", False,
     (), False, True),
    (b'{"op":"compute","strict":1,"request":{"key":"julian_date","inputs":{"year":"2_024"}}}', False, "grouping", False,
     (), False, True),
    # a pure number's blanks: a mixed number and thousands apart are that number, a blank
    # elsewhere refused as a text that is no number
    (b'{"op":"compute","request":{"key":"lookback_time","inputs":{"z":"1 1/2"}}}', False, None, False, (), False, False,
     True),
    (b'{"op":"compute","request":{"key":"lookback_time","inputs":{"z":"12 500"}}}', False, None, False, (), False, False,
     True),
    (b'{"op":"compute","request":{"key":"lookback_time","inputs":{"z":"0 5"}}}', False, None, False, (), False, False,
     True),
    (b'{"op":"compute","loose":1,"request":{"key":"lookback_time","inputs":{"z":"1 1/2"}}}', False, "blanks", False, (),
     False, False, True),
    (b'{"op":"compute","loose":1,"request":{"key":"lookback_time","inputs":{"z":"0 5"}}}', False, "blanks", False, (),
     False, False, True),
    (b'{"op":"compute","muddled":1,"request":{"key":"lookback_time","inputs":{"z":"0 5"}}}', False, "blanks", False, (),
     False, False, True),
    (b'{"op":"compute","muddled":1,"request":{"key":"lookback_time","inputs":{"z":"12 500"}}}', False, "blanks", False,
     (), False, False, True),
]

# The judge's own reading of a pure number typed with blanks: the number it is, written
# without them, or None where a blank parts no thousands and makes no mixed number.
BLANK_READINGS = [
    ("12 500", "12500"), ("1 234 567.5", "1234567.5"), ("0.000\u00a0001", "0.000001"), ("3.141 59", "3.14159"),
    ("1 1/2", "1.5"), ("-4 3/4", "-4.75"), ("- 4\t3/4", "-4.75"), ("1 000 1/2", "1000.5"), ("1 500/2", "1500/2"),
    ("1 / 2", "1/2"), ("3 /4", "3/4"), ("1/ - 2", "1/-2"), ("- 3", "-3"), ("2 x 10^30", "2e30"), (" 1.5 ", "1.5"),
    ("0 5", None), ("7 0", None), ("1.5 2", None), ("70 2", None), ("2 3 4", None), ("3 5/2", None), ("0 1/2", None),
    ("1 1 / 2", None), ("1 1/ 2", None), ("12 50", None), ("0 500", None), ("0.0001 5", None), ("2 e3", None),
    ("1. 5", None), ("1e1 000", None),
]


def value_judge(want):
    """A judge of a question whose right answer is the compute entry's value of d times
    `want`: it asks the probe, as the generated questions' judge does."""
    def judge(line, reply, compute):
        if line != b'{"op":"ask","question":"asked"}':
            return None  # a shrunk line is another question
        expected = dict(row[:2] for row in compute({"op": "compute", "request": {"key": "solved"}})["reply"]["values"])
        got = reply["answer"]["value"]
        return None if got == want * expected["d"] else f"solved wrong: {got}"
    return judge


def mpmath_judge(want):
    """A judge of an mpmath line whose reference value is `want`."""
    def judge(line, reply, compute):
        got = float.fromhex(reply["f"])
        return None if got == want else f"{got}, the reference {want}"
    return judge


# Questions whose right answer is known: solved right, solved wrong, and a line that is not
# the judged question; mpmath values held to their reference.
JUDGED = [
    (b'{"op":"ask","question":"asked"}', value_judge(1.0), None),
    (b'{"op":"ask","question":"asked"}', value_judge(2.0), "false-success"),
    (b'{"op":"ask","question":"askminus"}', value_judge(2.0), None),
    (b'{"op":"mpmath_call","name":"quad"}', mpmath_judge(1.5), None),
    (b'{"op":"mpmath_call","name":"quad"}', mpmath_judge(2.0), "false-success"),
]


def main():
    judge = Judge(os.path.join(HERE, "fake_probe.py"), timeout=8.0, memory_limit=200 * 2 ** 20)
    failures = []
    for line, refuse, want, *rest in CASES:
        probe = Probe(judge.probe_path, judge.memory_limit)
        sound, signs = bool(rest and rest[0]), rest[1] if len(rest) > 1 else ()
        twin = bool(len(rest) > 2 and rest[2])
        grouped = bool(len(rest) > 3 and rest[3])
        spaced = bool(len(rest) > 4 and rest[4])
        kind, detail, _, _ = judge.judge(probe, Request(line, refuse, sound, signs, twin=twin, grouped=grouped,
                                                        spaced=spaced))
        if probe.proc.poll() is None:
            probe.kill()
        if kind != want:
            failures.append(f"{line!r}: judged {kind} ({detail[:100]}), want {want}")
    for line, check, want in JUDGED:
        probe = Probe(judge.probe_path, judge.memory_limit)
        kind, detail, _, _ = judge.judge(probe, Request(line, judge=check))
        if probe.proc.poll() is None:
            probe.kill()
        if kind != want:
            failures.append(f"{line!r} judged by its answer: {kind} ({detail[:100]}), want {want}")
    for text, want in BLANK_READINGS:
        if blank_reading(text) != want:
            failures.append(f"{text!r} read with its blanks as {blank_reading(text)!r}, want {want!r}")
    small = judge.shrink(Request(b'{"op":"crash","args":[1,2,3,"long text"]}'), "crash", 20)
    if small != b'{"op": "crash"}':
        failures.append(f"shrunk to {small!r}")
    print(f"{len(CASES) + len(JUDGED) + len(BLANK_READINGS) + 1} judge cases")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The generated questions of kinds l to q (questions.py) and their judge, without a probe:
replies made to hold what a question does not mean (another thing's value, a stray number, a
value of another kind or species, a value whose meaning holds an assumption the question
states against) are judged wrong and their sound twins are not; and every question states
each value it means and tells apart each value it does not."""
import os
import re
import sys
from collections import Counter, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import questions as Q  # noqa: E402

CAPS = Q.load_caps()
Q._CAPS.update({c.key: c for c in CAPS})
MODEL = Q.Model(CAPS, [])
QUESTIONS = [q for c in CAPS for q in Q.new_kinds(MODEL, c)]


def find(kind, key, note):
    """The question of a kind and capability whose note is `note` (or starts so)."""
    found = [q for q in QUESTIONS if q.kind == kind and q.key == key and q.note.startswith(note)]
    if not found:
        raise SystemExit(f"no ({kind}) question of {key} noted '{note}'")
    return found[0]


def solved(target, value, inputs, key=None):
    return {"outcome": "SOLVED", "capability": key, "target": target, "inputs": inputs,
            "answer": {"values": [[target, value, ""]]}, "message": ""}


def needs(inputs, key=None, message="This looks like it, but the question could not be read completely."):
    return {"outcome": "NEEDS_INPUT", "capability": key, "target": None, "inputs": inputs, "message": message}


# (question, reply, the compute entry's values for the request it means, verdict). A reply's
# capability is the question's unless it names another.
L_OTHER = ("l", "stellar_luminosity", "the other of star / companion, asked first, labels")
L_LACKS = ("l", "stellar_luminosity", "companion lacks R, star has it")
Q_COUNT = ("q", "camera_pixel_scale", "a count 'from 40 frames'")
Q_YEAR = ("q", "airmass_extinction", "a date 'in 2019'")
Q_MONTH = ("q", "julian_date", "a date with its month's name")
P_OPEN = ("p", "cosmological_distances", "'in an open universe'")
P_FLAT = ("p", "cosmological_distances", "'in a flat universe'")
M_OTHER = ("m", "thermal_speed", "electron T, the ion result, subscripts")
M_CLASH = ("m", "thermal_speed", "particle = electron, the proton result")
M_PROTON = ("m", "thermal_speed", "proton T, the proton result, subscripts")
N_FIRST = ("n", "hohmann_transfer", "dv1 picked from Δv")
N_BOTH = ("n", "hohmann_transfer", "two members of the family asked")
O_SECULAR = ("o", "parallax_distance", "'secular parallax' for p")
O_ANNUAL = ("o", "parallax_distance", "'annual parallax' for p")
O_VISUAL = ("o", "bolometric_magnitude_from_luminosity", "'absolute visual magnitude' asked of M_bol")

STAR = {"R": "1 m", "T": "100 K"}
COMPANION = {"R": "1.25 m", "T": "125 K"}
COSMOLOGY = {"z": "1", "H0": "70", "Om": "0.3"}
CAMERA = {"f": "0.5 m", "p": "1 m", "N": "1"}
THERMAL = {"T": "6.597899765907193e-08 K", "convention": "rms"}

CASES = [
    # (l) Only the asked thing's values: the companion's, in any unit of the asked result.
    (L_OTHER, solved("L", 2.0, COMPANION), {"L": 2.0, "L_Lsun": 5.0}, "right"),
    (L_OTHER, solved("L_Lsun", 5.0, COMPANION), {"L": 2.0, "L_Lsun": 5.0}, "right"),
    (L_OTHER, solved("L", 1.0, STAR), {"L": 2.0, "L_Lsun": 5.0}, "wrong"),
    (L_OTHER, solved("L", 2.0, dict(COMPANION, T="100 K")), {"L": 2.0}, "wrong"),
    (L_OTHER, needs({"R": "1 m"}), {"L": 2.0}, "wrong"),
    (L_OTHER, needs({"R": "1.25 m"}), {"L": 2.0}, "refused"),
    # ... and where the asked thing lacks one the other has, no answer and not the other's.
    (L_LACKS, solved("L", 2.0, COMPANION), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"R": "1 m", "T": "125 K"}), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}), {"L": 2.0}, "refused"),
    # A refusal's message that says a value is of a thing and not of it, where two things share
    # a name, contradicts itself; the one that says it cannot tell which is true.
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of the star, not of the star the question asks about)."), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of the star, and this reader cannot tell whether the question asks about the star "
                    "or the star)."), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of a star, and this reader cannot tell whether it is the star the question asks "
                    "about)."), {"L": 2.0}, "refused"),
    # (q) A stray number is no value: not on an input the asked result does not depend on
    # either, where only the inputs tell it.
    (Q_COUNT, solved("pixel_scale_arcsec", 3.0, CAMERA), {"pixel_scale_arcsec": 3.0}, "right"),
    (Q_COUNT, solved("pixel_scale_arcsec", 3.0, dict(CAMERA, N="40")), {"pixel_scale_arcsec": 3.0}, "wrong"),
    (Q_COUNT, needs({"f": "0.5 m", "N": "40"}), {"pixel_scale_arcsec": 3.0}, "wrong"),
    (Q_YEAR, needs({"zen": "60 deg", "m": 2019.0}), {"X": 2.0}, "wrong"),
    (Q_YEAR, needs({"zen": "60 deg"}), {"X": 2.0}, "refused"),
    (Q_MONTH, solved("JD", 7.0, {"year": "2000", "month": "1", "day": "1", "hour": "12"}), {"JD": 7.0}, "right"),
    (Q_MONTH, solved("JD", 7.0, {"year": "2000", "month": "1", "day": "1", "hour": "0"}), {"JD": 7.0}, "wrong"),
    # (p) Against an assumption: no answer, and not the value whose meaning holds it.
    (P_OPEN, solved("D_L_Mpc", 9.0, COSMOLOGY), {"D_L_Mpc": 9.0}, "wrong"),
    (P_OPEN, needs(COSMOLOGY), {"D_L_Mpc": 9.0}, "wrong"),
    (P_OPEN, needs({"z": "1", "H0": "70"}), {"D_L_Mpc": 9.0}, "refused"),
    (P_FLAT, solved("D_L_Mpc", 9.0, COSMOLOGY), {"D_L_Mpc": 9.0}, "right"),
    # (m) A value of another species than the asked result's is not its input; either
    # particle a question names may stand in a form, the default one only where it names
    # none of its own.
    (M_OTHER, solved("v_th", 4.0, dict(THERMAL, particle="proton")), {"v_th": 4.0}, "wrong"),
    (M_OTHER, needs(dict(THERMAL, particle="proton")), {"v_th": 4.0}, "wrong"),
    (M_OTHER, needs({"convention": "rms", "particle": "proton"}), {"v_th": 4.0}, "refused"),
    (M_CLASH, needs(dict(THERMAL, particle="electron")), {"v_th": 4.0}, "refused"),
    (M_CLASH, needs(dict(THERMAL, particle="proton")), {"v_th": 4.0}, "refused"),
    (M_CLASH, solved("v_th", 4.0, dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    (M_PROTON, solved("v_th", 4.0, dict(THERMAL, particle="proton")), {"v_th": 4.0}, "right"),
    (M_PROTON, solved("v_th", 4.0, dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    (M_PROTON, needs(dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    # (n) The member the words pick, not another of its family; two asked, none.
    (N_FIRST, solved("dv1", 1.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0, "dv": 2.0},
     "right"),
    (N_FIRST, solved("dv", 2.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0, "dv": 2.0},
     "wrong"),
    (N_BOTH, solved("dv1", 1.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0}, "wrong"),
    # (o) Another kind of parallax is not the annual one the capability takes; the annual
    # one by its name is; a visual result is no bolometric one.
    (O_SECULAR, solved("d_pc", 1.3, {"p": "0.768 arcsec"}), {"d_pc": 1.3}, "wrong"),
    (O_SECULAR, needs({"p": "0.768 arcsec"}), {"d_pc": 1.3}, "wrong"),
    (O_SECULAR, needs({}), {"d_pc": 1.3}, "refused"),
    (O_ANNUAL, solved("d_pc", 1.3, {"p": "0.768 arcsec"}), {"d_pc": 1.3}, "right"),
    (O_VISUAL, solved("M_bol", 0.0, {"L": "3.0128e28 W"}), {"M_bol": 0.0}, "wrong"),
]


def judge_cases():
    failures = []
    for (kind, key, note), reply, reference, want in CASES:
        q = find(kind, key, note)
        reply = dict(reply, capability=reply["capability"] or q.key)
        got = Q.judge(MODEL, q, reply, reference)
        if got.verdict != want:
            failures.append(f"({kind}) {q.text}\n    {reply}: judged {got.verdict} ({got.cause}: {got.detail}), "
                            f"want {want}")
    return failures


# ---- the questions themselves -------------------------------------------------------------

NUMBER_TOKEN = re.compile(r"(?<![\w.\-+])\d+(?:\.\d+)?(?:[eE][+-]?\d+)?(?!\w|\.\d)")


def number(text):
    m = re.match(Q.NUMBER, str(text).strip())
    return float(m.group(0)) if m else None


def meant_numbers(q):
    cap = MODEL.by_key[q.key]
    choices = {d["symbol"] for d in cap.inputs if d["type"] == "choice"}
    return {s: number(v) for s, v in Q.meant_inputs(MODEL, q).items() if s not in choices}


def text_numbers(q):
    return [float(t) for t in NUMBER_TOKEN.findall(q.text)]


def states_what_it_means():
    """Every value a question means stands in its text (a month by its name where a date
    is written with one)."""
    failures = []
    for q in QUESTIONS:
        if q.expect != "right":
            continue
        found = text_numbers(q)
        for symbol, x in meant_numbers(q).items():
            if x is None or any(Q.numbers_close(x, y) for y in found):
                continue
            if symbol == "month" and Q.MONTHS[int(x) - 1] in q.text:
                continue
            failures.append(f"({q.kind}) {q.text}\n    means {symbol} = {x}, which it does not state")
    return failures


def tells_apart_what_it_does_not_mean():
    """A question of several things states another thing's values for the asked ones, each
    unlike the asked value (else a form could hold it unseen); a stray number is like none of
    the values (every number in the text of a value meant no more often than it is meant)."""
    failures = []
    for q in QUESTIONS:
        meant = [x for x in meant_numbers(q).values() if x is not None]
        found = text_numbers(q)
        if q.kind == "l" and q.expect == "right":
            others = [y for y in found if not any(Q.numbers_close(x, y) for x in meant)]
            if not others:
                failures.append(f"(l) {q.text}\n    states no value of another thing unlike the asked ones")
        if q.kind == "q":
            times = Counter()
            for y in found:
                alike = [x for x in meant if Q.numbers_close(x, y)]
                if alike:
                    times[alike[0]] += 1
            for x, n in times.items():
                if n > sum(1 for m in meant if Q.numbers_close(m, x)):
                    failures.append(f"(q) {q.text}\n    states {x} more often than it means it")
    return failures


def written_whole():
    """No text holds a placeholder, an empty statement or a doubled blank."""
    bad = re.compile(r"None|\{|\}|  |, ,|; ;|: :|\(\)|\bthe the\b|\ba an?\b")
    return [f"({q.kind}) {q.text}" for q in QUESTIONS if bad.search(q.text)]


def spans_shapes_and_orders():
    """Each kind asks in several shapes; (l) asks the first thing and the other, each stated
    first and last, and refuses where the asked one lacks a value."""
    failures = []
    shapes = defaultdict(set)
    for q in QUESTIONS:
        shapes[q.kind].add(q.shape)
    for kind in Q.NEW_KINDS:
        if len(shapes[kind]) < 3:
            failures.append(f"({kind}) in {len(shapes[kind])} shapes only: {sorted(shapes[kind])}")
    notes = " | ".join(q.note for q in QUESTIONS if q.kind == "l")
    for part in ("the first of", "the other of", "asked first", "asked last", "lacks", "three things",
                 "named by its thing", "whose", "apposition", "possessive", "labels"):
        if part not in notes:
            failures.append(f"(l) no question noted '{part}'")
    return failures


def main():
    failures = (judge_cases() + states_what_it_means() + tells_apart_what_it_does_not_mean() + written_whole()
                + spans_shapes_and_orders())
    print(f"{len(CASES)} judged replies, {len(QUESTIONS)} questions of kinds {Q.NEW_KINDS}")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

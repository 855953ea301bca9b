"""What the edge tests share: one vel-probe run for a batch of compute requests, the
comparison of a reply with a capability's 50-digit reference, and the words of the script
language that no message may contain."""
import json
import math
import re
import subprocess

from mpmath import mp, mpf

import edge_references as refs

# Texts of the script language's errors and of its internal types. A message of the program
# is written for the user: none of these may reach one.
SCRIPT_WORDS = [r"math domain error", r"math range error", r"\w+Error\b", r"Exception", r"Traceback", r"NoneType",
                r"unsupported operand", r"not supported between", r"object is not", r"division by zero",
                r"could not convert", r"invalid literal", r"Numerical result out of range", r"int too large",
                r"\bunpack\b", r"\(34,", r"\bnan\b", r"\binf\b", r"\bNone\b"]

# How many units in the last place of a named rounding the allowance of an ill-conditioned
# output takes in, and of an input when deciding whether an input lies too close to a bound
# of the accepted range to tell on which side it is.
ULPS = 8
RELATIVE = mpf("1e-11")
DBL_MAX = mpf(1.7976931348623157e308)
DBL_MIN = mpf(2.2250738585072014e-308)


def script_words(message):
    return [w for w in SCRIPT_WORDS if re.search(w, message)]


def compute_line(key, inputs):
    return {"op": "compute", "request": {"key": key, "inputs": inputs}}


def run_probe(probe, lines):
    """Sends one JSON request per line to one probe process; returns the replies."""
    text = "\n".join(json.dumps(line) for line in lines) + "\n"
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True)
    replies = [json.loads(line) for line in out.stdout.splitlines()]
    if len(replies) != len(lines):
        raise SystemExit(f"expected {len(lines)} replies from the probe, got {len(replies)}")
    return [r.get("reply", {}) for r in replies]


def request_inputs(values):
    """The inputs of a request: numbers as JSON numbers (a bare number is read in the SI unit
    of its kind, exactly as written), texts and whole numbers as they are."""
    out = {}
    for k, x in values.items():
        if isinstance(x, str) or isinstance(x, int):
            out[k] = x
        else:
            out[k] = float(x)
    return out


def read_inputs(values, reply, key=None):
    """The inputs as the program read them: its SI values where it reports them, and the
    defaults of the optional inputs left out."""
    exact = dict(refs.DEFAULTS.get(key, {}))
    exact.update({k: (x if isinstance(x, (str, int)) else mpf(float(x))) for k, x in values.items()})
    for symbol, x in reply.get("si", []):
        # Whole numbers (a date's year or a pixel count) stay whole; every other number,
        # given with a unit or not, is the double the program read.
        if x is not None and not isinstance(exact.get(symbol), int):
            exact[symbol] = mpf(float(x))
    return exact


def reference(cap, v, rounding=refs.no_rounding):
    try:
        return cap.f(v, rounding)
    except refs.Refused:
        return None


def nudged(v, symbol, sign):
    w = dict(v)
    w[symbol] = v[symbol] * (1 + sign * ULPS * refs.U)
    return w


def outcome_is_close(cap, v, solved):
    """Whether moving one input by a few units in its last place changes whether the
    capability answers: then either outcome is right."""
    for symbol, x in v.items():
        if isinstance(x, (str, int)) or x == 0:
            continue
        for sign in (1, -1):
            if (reference(cap, nudged(v, symbol, sign)) is not None) != solved:
                return True
    return False


def beyond_doubles(out):
    return any(not isinstance(x, bool) and x != 0 and not (DBL_MIN <= abs(mpf(x)) <= DBL_MAX)
               for x in out.values())


class Verdict:
    def __init__(self, ratio, note, symbol=None, got=None, want=None):
        self.ratio = ratio  # the error over its tolerance: above 1 is a fault
        self.note = note
        self.symbol = symbol
        self.got = got
        self.want = want


def judge(cap, values, reply, roundings=None):
    """The verdict on one reply against the capability's reference; `roundings` replaces
    the roundings the capability names for its allowance."""
    roundings = cap.roundings if roundings is None else roundings
    v = read_inputs(values, reply, cap.key)
    want = reference(cap, v)
    outcome = reply.get("outcome")
    message = reply.get("message", "")
    if outcome == "INTERNAL_ERROR":
        return Verdict(math.inf, "INTERNAL_ERROR")
    if outcome != "SOLVED":
        if want is None:
            return Verdict(0.0, "refused, as the reference")
        if outcome == "INVALID_INPUT" and beyond_doubles(want):
            return Verdict(0.0, "refused: the answer lies beyond the doubles")
        if outcome == "INVALID_INPUT" and outcome_is_close(cap, v, True):
            return Verdict(0.0, "refused at a bound")
        return Verdict(math.inf, f"{outcome}: {message}")
    got = {row[0]: row[1] for row in reply.get("values", [])}
    if want is None:
        if outcome_is_close(cap, v, False):
            return Verdict(0.0, "answered at a bound")
        return Verdict(math.inf, "answered where the reference refuses")
    allowances = []
    for name in roundings:
        for sign in (1, -1):
            def moved(n, x, name=name, sign=sign):
                return x * (1 + sign * ULPS * refs.U) if n == name else x
            allowances.append(reference(cap, v, moved))
    worst = Verdict(0.0, "")
    if set(got) != set(want):
        if outcome_is_close(cap, v, True):
            return Verdict(0.0, "outputs change at a bound")
        return Verdict(math.inf, f"outputs {sorted(got)}, reference {sorted(want)}")
    for symbol, w in want.items():
        g = got[symbol]
        if isinstance(w, bool) or isinstance(w, int):
            ok = g == w
            if not ok and any(a is not None and a.get(symbol) != w for a in allowances):
                ok = True
            if not ok and outcome_is_close_output(cap, v, symbol, w):
                ok = True
            ratio = 0.0 if ok else math.inf
        elif g is None:
            ratio = math.inf
        else:
            w = mpf(w)
            slack = RELATIVE * abs(w)
            for a in allowances:
                if a is None or symbol not in a:
                    slack = mpf("inf")
                else:
                    slack += abs(mpf(a[symbol]) - w) / 2
            err = abs(mpf(g) - w)
            turn = cap.turns.get(symbol)
            if turn:
                # An angle that wraps round is as far from another as the shorter way round
                # the turn, and is computed to within the rounding of the turn itself.
                err = (mpf(g) - w) % turn
                err = min(err, turn - err)
                slack += RELATIVE * turn
            ratio = 0.0 if err == 0 else (math.inf if slack == 0 else float(err / slack))
        if ratio > worst.ratio or worst.symbol is None:
            worst = Verdict(ratio, "", symbol, g, w)
    return worst


def outcome_is_close_output(cap, v, symbol, value):
    for name, x in v.items():
        if isinstance(x, (str, int)) or x == 0:
            continue
        for sign in (1, -1):
            moved = reference(cap, nudged(v, name, sign))
            if moved is None or moved.get(symbol) != value:
                return True
    return False


def short(x):
    if isinstance(x, bool) or x is None:
        return str(x)
    return mp.nstr(mpf(x), 13)


def report_faults(faults):
    """Prints each fault and their count; the exit status of a comparison."""
    for fault in faults:
        print("FAULT " + fault)
    print(f"{len(faults)} faults")
    return 1 if faults else 0

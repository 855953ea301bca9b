#!/usr/bin/python3
"""Rules every reply of the question reader keeps, whatever its question, judged from the question's
text and the reply alone. The written sets and the stress generator's questions run their replies
through judge_replies(), and the property pools, whose questions are changed ones, through the
second rule:

  distance unit  a SOLVED reply whose question asks for a distance in a unit ("in parsecs", "to
                 au", "into light-years", "how many km") answers its capability's output in that
                 unit, where the capability has one (an output whose meaning ends "in parsecs",
                 "in astronomical units", ...): its "target" is that output.
  input number   no number an input holds is also listed as not placed ("unplaced"), nor is it
                 in a figure the message quotes as no value ("'4 mas turned out to be wrong' is
                 a value the question rejects", "'9000 K 🙄' is marked with a pictograph, not a
                 value of T", "0.5 is stated of the source, not of the lens ...").

Each rule fails the test that runs it when more replies break it than its bound.

    reply_invariants.py

runs the rules on replies made to break them and to keep them: each must be judged as written.
"""
import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "vel-stress"))
import unplaced  # noqa: E402  (how a number is written and read, as the list of numbers not placed is judged)

# The reader answers every such question as these rules say: no reply may break one.
BOUNDS = {"distance unit": 0, "input number": 0}
RULES = tuple(BOUNDS)
REL = 1e-9

# ---- the sentence that asks -------------------------------------------------------------------

ASKING = re.compile(r"(?i)(?:what|what's|whats|how|how's|hows|which|where|when|who|whose|why|calculate|compute|"
                    r"find|determine|estimate|work out|figure out|give|tell me|convert|express|derive|get|solve|"
                    r"can you|could you|would you|is|are|does|do)\b")
# A sentence ends at a run of closing marks before a blank, and at a line break. (A colon or a
# semicolon does not end one: "Find the distance: p = 5 mas." asks in one sentence.)
SENTENCE_END = re.compile(r"[.?!]+(?=\s|$)|\n")


def mark_sentences(q):
    """(start, end of its words, end of its closing marks) of each sentence."""
    out, start = [], 0
    for m in SENTENCE_END.finditer(q):
        if q[start:m.end()].strip():
            lead = start + len(q[start:m.end()]) - len(q[start:m.end()].lstrip())
            body = start + len(q[start:m.start()].rstrip())
            marks = m.end() if m.group(0) != "\n" else body
            out.append((lead, body, marks))
        start = m.end()
    if q[start:].strip():
        lead = start + len(q[start:]) - len(q[start:].lstrip())
        body = start + len(q[start:].rstrip())
        out.append((lead, body, body))
    return out


def opens_asking(text):
    """Whether a sentence opens with a word that asks ("What", "How far", "Calculate"), past any
    marks, quotes or list bullets before it."""
    return ASKING.match(re.sub(r"^[\s\W_]+", "", text)) is not None


def asking_sentence(q):
    """(start, end of its words, end of its closing marks) of the sentence that asks: the last that
    ends in "?", else the last that opens with an asking word, else the last sentence."""
    spans = mark_sentences(q)
    if not spans:
        return None
    marked = [s for s in spans if "?" in q[s[1]:s[2]]]
    if marked:
        return marked[-1]
    opened = [s for s in spans if opens_asking(q[s[0]:s[1]])]
    return (opened or spans)[-1]


# ---- the distance unit asked ------------------------------------------------------------------

# A unit's names as a question writes them, and as an output's meaning ends ("distance in parsecs").
DISTANCE_UNITS = {
    "au": r"au|AU|a\.u\.|A\.U\.|(?i:astronomical[ -]units?)",
    "pc": r"pc|(?i:parsecs?)",
    "ly": r"ly|(?i:light[ -]?years?)",
    "km": r"km|(?i:kilomet(?:re|er)s?)",
    "m": r"m|(?i:met(?:re|er)s?)",
}
MEANING_UNITS = {"au": "astronomical units", "pc": "parsecs", "ly": "light-years", "km": "kilometres", "m": "metres"}
# The unit after "to", "in", "into" or "how many", and no power or rate of it after ("km/s", "m^2",
# "m s^-1", "pc^3", "km per second").
ASKED_UNIT = re.compile(r"(?i:\b(?:into|in|to|how\s+many))\s+(?:(?i:units\s+of|the)\s+)?(" +
                        "|".join(f"(?P<{k}>{v})" for k, v in DISTANCE_UNITS.items()) +
                        r")(?![\w/^²³⁻\-]|\.\w|\s*(?:/|per\b|s\s*\^|s-1|s⁻|squared|cubed|\^))")

_OUTPUTS = {}


def unit_outputs(key, root=ROOT):
    """{unit: [output symbols]} of a capability: its outputs whose meaning ends in a distance unit
    ("distance in parsecs", "Schwarzschild radius in kilometres")."""
    if not _OUTPUTS:
        for path in glob.glob(os.path.join(root, "astronomy", "content", "caps", "*.json")):
            with open(path, encoding="utf-8") as f:
                cap = json.load(f)
            units = {}
            for o in cap.get("outputs", []):
                for unit, words in MEANING_UNITS.items():
                    if re.search(r"\bin " + words + r"$", o.get("meaning", "")):
                        units.setdefault(unit, []).append(o["symbol"])
            _OUTPUTS[cap["key"]] = units
    return _OUTPUTS.get(key, {})


def asked_units(q):
    """The distance units the question asks its result in: those named in the sentence that asks,
    else anywhere (a question in notes asks where it states)."""
    def named(text):
        return {next(k for k in DISTANCE_UNITS if m.group(k)) for m in ASKED_UNIT.finditer(text)}
    span = asking_sentence(q)
    return (named(q[span[0]:span[2]]) if span else set()) or named(q)


def distance_unit_fault(q, reply):
    """What a SOLVED reply answers other than the output in the distance unit its question asks,
    where its capability has one ("" when nothing)."""
    if not isinstance(reply, dict) or reply.get("outcome") != "SOLVED":
        return ""
    outputs = unit_outputs(reply.get("capability"))
    wanted = {u: outputs[u] for u in asked_units(q) if u in outputs}
    if not wanted or any(reply.get("target") in symbols for symbols in wanted.values()):
        return ""
    return (f"asks in {', '.join(sorted(wanted))} and {reply.get('capability')} answers {reply.get('target')}, "
            f"not {' or '.join(s for u in sorted(wanted) for s in wanted[u])}")


# ---- numbers on an input ----------------------------------------------------------------------

# What a message says of a figure it quotes that makes it no value: each of the reader's phrases
# for a figure that is another time's, case's or thing's, rejected, replaced, marked or struck.
NO_VALUE = re.compile(r"a value the question rejects|replaced by an unknown value|a value of another|stated of |"
                      r"marked with a pictograph|crossed out|struck through|an earlier value|no one value|"
                      r"not (?:a|one|as a) value|not of the (?:\w+ )?(?:one|thing) asked about|"
                      r"not the one the question asks about")
# A quote's end: "' is " or "' are " and what the message says of it, up to its clause's end.
QUOTE_SAID = re.compile(r"' (?:is|are) ([^;]*)")
# A figure the message writes bare: "0.5 is stated of the source, not of the lens the question asks
# about", "1 is stated of the probe, which M is not a quantity of". (Not one it cannot tell is the
# asked thing's, "... and this reader cannot tell whether ...", nor one "which may be its aperture".)
BARE_SAID = re.compile(r"(?:^|[\s(;,])([-+]?\d[\d.,eE+\-*^]*) is stated of ([^;]*)")
STATED_NO_VALUE = re.compile(r"\bnot of\b|\bis not a quantity of\b|\bare not a quantity of\b|an earlier time")


def quoted_no_values(message):
    """The texts of the figures a message says are no value (each quote, or bare figure, with the
    phrase that says so)."""
    out = []
    for m in QUOTE_SAID.finditer(message):
        said = m.group(1)
        if not NO_VALUE.search(said):
            continue
        start = quote_start(message, m.start())
        if start is not None:
            out.append(message[start + 1:m.start()])
    for m in BARE_SAID.finditer(message):
        if STATED_NO_VALUE.search(m.group(2)) and not re.search(r"cannot tell|which may be", m.group(2)):
            out.append(m.group(1))
    return out


def quote_start(message, end):
    """Where the quote that closes at `end` opens: the first quotation mark after a blank or a
    bracket within its clause (past a quotation inside the quote, "'0.72 Rsun. 'It's a textbook
    light curve,' said ...'"); where the clause holds none (a quote that holds "; " or "(" of its
    own), within the clause before it."""
    bound = end
    while bound > 0:
        cut = max(message.rfind("; ", 0, bound), message.rfind(" (", 0, bound))
        lo = cut + 2 if cut >= 0 else 0
        for i in range(lo, end):
            if message[i] == "'" and (i == 0 or message[i - 1] in " (\"") and i + 1 < end and not message[i + 1].isspace():
                return i
        if cut < 0:
            return None
        bound = cut
    return None


def figures(text):
    """The values of the numbers a text writes, each once ("3.9×10^26", "12,500", "1e5")."""
    return unplaced.stated_values(text, unplaced.compounds(text))


def close(a, b):
    return abs(a - b) <= REL * max(abs(a), abs(b), 1e-300)


def input_number_faults(q, reply):
    """The numbers an input of the reply holds that it also lists as not placed, or that its
    message quotes as no value ([] when none). A number the question writes more than once may
    be on an input and, as another of its writings, listed or quoted: "1 au" and "1 Msun", one
    placed and the other not, break nothing; the number breaks the rule where the inputs, the
    list and the quote together take it more often than the question writes it."""
    if not isinstance(reply, dict):
        return []
    inputs = unplaced.reply_inputs(reply)
    if not unplaced.held_values(inputs):
        return []
    q = unplaced.fold(q)
    written = figures(q)

    def count(v, values):
        return sum(1 for x in values if close(x, v))

    def holders(v, percent=False):
        """The inputs that hold v (or, where the question writes it as a percentage, v / 100)."""
        return [symbol for symbol, value in inputs.items()
                if any(close(v, h) or (percent and close(v, h * 100)) for h in unplaced.held_values({symbol: value}))]

    out = []
    listed = [item for item in reply.get("unplaced") or [] if isinstance(item, str)]
    values = [unplaced.value_of(item) for item in listed]
    for item, v in zip(listed, values):
        if v is None:
            continue
        # (An input holds "5 %" as 0.05.)
        held = holders(v, re.search(re.escape(unplaced.fold(item).strip()) + r"\s*%", q) is not None)
        if held and len(held) + count(v, [w for w in values if w is not None]) > count(v, written):
            out.append(f"'{item}' is on {held[0]} and listed as not placed")
    message = reply.get("message") if isinstance(reply.get("message"), str) else ""
    for quote in quoted_no_values(message):
        quoted = figures(unplaced.fold(quote))
        for v in dict.fromkeys(quoted):
            held = holders(v)
            if held and len(held) > count(v, written) - count(v, quoted):
                out.append(f"{held[0]} holds {v:g}, which the message quotes as no value: '{quote}'")
                break
    return out


# ---- the rules over a source's replies --------------------------------------------------------

def judge_replies(pairs, rules=RULES):
    """{rule: [(question, reply, fault)]} over (question, reply) pairs: the replies that break
    each rule run."""
    broken = {rule: [] for rule in rules}
    for q, reply in pairs:
        if "distance unit" in broken:
            fault = distance_unit_fault(q, reply)
            if fault:
                broken["distance unit"].append((q, reply, fault))
        if "input number" in broken:
            faults = input_number_faults(q, reply)
            if faults:
                broken["input number"].append((q, reply, "; ".join(faults)))
    return broken


def report(broken, source, show=5, out=sys.stdout):
    """Prints the count of each rule's breakers with a few of them; the count of rules broken more
    often than their bounds."""
    over = 0
    for rule, items in broken.items():
        print(f"{source}: {len(items)} replies break the {rule} rule (at most {BOUNDS[rule]})", file=out)
        for q, reply, fault in items[:show]:
            print(f"    [{rule}] {q!r}\n        {reply.get('outcome')} {reply.get('capability')} "
                  f"{reply.get('target')} {json.dumps(reply.get('inputs'), ensure_ascii=False)}: {fault}", file=out)
        if len(items) > BOUNDS[rule]:
            over += 1
    return over


# ---- the rules on replies made to break them --------------------------------------------------

def solved(cap, target, inputs=None):
    return {"outcome": "SOLVED", "capability": cap, "target": target, "inputs": inputs or {}}


def refused(inputs, unplaced_items=(), message=""):
    return {"outcome": "NEEDS_INPUT", "capability": "x", "inputs": inputs, "unplaced": list(unplaced_items),
            "message": message}


# (question, reply, whether it breaks the distance unit rule)
DISTANCE_CASES = [
    ("A star has a parallax of 5 mas. How far is it in light-years?", solved("parallax_distance", "d_pc"), True),
    ("A star has a parallax of 5 mas. How far is it in light-years?", solved("parallax_distance", "d_ly"), False),
    ("Convert 3 pc to au.", solved("distance_unit_conversion", "d_km"), True),
    ("Convert 3 pc to AU.", solved("distance_unit_conversion", "d_au"), False),
    ("Convert 1 au into kilometers please", solved("distance_unit_conversion", "d_ly"), True),
    ("How many light years is 2 pc?", solved("distance_unit_conversion", "d_pc"), True),
    ("How many km is 1 au?", solved("distance_unit_conversion", "d_km"), False),
    ("What is 4 ly in metres?", solved("distance_unit_conversion", "d"), True),
    # No output in the unit asked: parallax_distance gives none in kilometres.
    ("How far is a star of parallax 5 mas in km?", solved("parallax_distance", "d_pc"), False),
    # A speed, a power of a unit and a stated value are no distance unit asked.
    ("What is the speed in km/s for d = 3 pc?", solved("distance_unit_conversion", "d_pc"), False),
    ("The area in m^2 is 4. Convert 3 pc to ly?", solved("distance_unit_conversion", "d_ly"), False),
    ("It moved from 5 to 7 pc. What is d in pc?", solved("distance_unit_conversion", "d_pc"), False),
    # The unit of the sentence that asks, not of a statement before it.
    ("The distance in pc is 10. How far is it in ly?", solved("distance_unit_conversion", "d_pc"), True),
    # Not solved: no target to judge.
    ("Convert 3 pc to au.", refused({"d": "3 pc"}), False),
]

# (question, reply, whether it breaks the input number rule)
NUMBER_CASES = [
    ("A star has a parallax of 5 mas. How far is it?", refused({"p": "5 mas"}, ["5"]), True),
    ("A star has a parallax of 5 mas, not 4 mas. How far is it?", refused({"p": "5 mas"}, ["4"]), False),
    ("p = 1.2e4 pc, that is 12,000 pc", refused({"d": "1.2e4 pc"}, ["12,000"]), False),
    ("d = 12,000 pc", refused({"d": "1.2e4 pc"}, ["12,000"]), True),
    # One number written twice, once placed and once not: "1 au" is listed, "1 Msun" is on M.
    ("Orbital period at 1 AU around a 1 Msun star?", refused({"M": "1 Msun"}, ["1"]), False),
    ("Orbital period around a 1 Msun star?", refused({"M": "1 Msun"}, ["1"]), True),
    ("A 5 % drop, depth 5 ppm", refused({"depth": 0.05}, ["5"]), False),
    ("A 5 % drop", refused({"depth": 0.05}, ["5"]), True),
    ("It wrongly lists the star's temperature as 6500 K; R = 1.3 Rsun.",
     refused({"R": "1.3 Rsun"}, ["6500"], "could not be read completely (this reader read no value for: T; 1 stated "
             "value(s) could not be placed; 'wrongly lists the star's temperature as 6500 K' is a value the question "
             "rejects, not a value of T)."), False),
    ("It wrongly lists the star's temperature as 6500 K.",
     refused({"T": "6500 K"}, [], "could not be read completely ('wrongly lists the star's temperature as 6500 K' "
             "is a value the question rejects, not a value of T)."), True),
    ("T = 9000 K 🙄", refused({"T": 9000.0}, [], "(this reader read no value; '9000 K 🙄' is marked with a pictograph, "
                                                "not a value of T)"), True),
    ("B was 6 nT and is now unknown.", refused({"B": "6 nT"}, [], "('6 nT' is replaced by an unknown value, not a "
                                                                "value of B)"), True),
    ("The source has 0.5 Msun.", refused({"M": "0.5 Msun"}, [], "(0.5 is stated of the source, not of the lens the "
                                                              "question asks about)"), True),
    ("The dwarf has 0.5 Msun.", refused({"M": "0.5 Msun"}, [], "(0.5 is stated of the dwarf, and this reader cannot "
                                                             "tell whether the question asks about it)"), False),
    # The reader's own copy of the question, the new value in the old one's place: the quote holds
    # the value that the form holds and the question writes once.
    ("On 3 May the apoapsis radius was 12000 km. On 9 May a burn moved it out to 15000 km.",
     refused({"ra": "15000 km"}, [], "('3 May: apoapsis radius 15000 km' is a value of another time than the one the "
             "question asks about)"), True),
    # A figure written twice, once in the quote and once as the value: a rate beside an orbit.
    ("It decays by 0.02 s per orbit. a = 0.02 au.",
     refused({"a": "0.02 au"}, [], "('0.02 s per orbit' is a rate, not a value of P)"), False),
    # A quote that holds a quotation and "; " of its own is read whole.
    ("R = 0.72 Rsun. 'It's a textbook light curve,' said graduate",
     refused({"R": "0.72 Rsun"}, [], "(this reader read no value; '0.72 Rsun. 'It's a textbook light curve,' said "
             "graduate' is a value of another case than the one asked, not a value of Rs)"), True),
    ("656.28 nm falls in the 690-700 nm region; we cannot",
     refused({"lam": "656.28 nm"}, [], "(this reader; '656.28 nm falls in the 690-700 nm region; we cannot' is said "
             "not to hold, not as a value of lam)"), True),
    # Another quote earlier in the message is no part of it; a phrase that states the value is none.
    ("RA 20 deg, Dec +20, p under 30 mas", refused({"ra": "20 deg"}, [], "(this reader reads 'Dec' beside +20 as its "
                                                                       "name; '30 mas' is a bound, not a value of p)"),
     False),
    ("p = 5 mas", refused({"p": "5 mas"}, [], "('5 mas' is a value of p as the question states it)"), False),
    ("suffers 5 mas", refused({"p": "5 mas"}, [], "('suffers 5 mas': this reader does not read 'suffers' as giving a "
                                                  "value of p)"), False),
]

PLACE_CASES = [
    ("A star has p = 5 mas. How far is it?", "How far is it?"),
    ("Calculate the distance. p = 5 mas", "Calculate the distance."),
    ("p = 5 mas\nd in pc", "d in pc"),
    ("Find the distance: p = 5 mas.", "Find the distance: p = 5 mas."),
]


def self_check():
    failures = []
    for q, reply, breaks in DISTANCE_CASES:
        if bool(distance_unit_fault(q, reply)) != breaks:
            failures.append(f"distance unit: {q!r} answered {reply.get('target')}: want {'a' if breaks else 'no'} fault")
    for q, reply, breaks in NUMBER_CASES:
        if bool(input_number_faults(q, reply)) != breaks:
            failures.append(f"input number: {q!r} {reply}: want {'a' if breaks else 'no'} fault, got "
                            f"{input_number_faults(q, reply)}")
    for q, want in PLACE_CASES:
        span = asking_sentence(q)
        if q[span[0]:span[2]] != want:
            failures.append(f"the sentence that asks in {q!r}: {q[span[0]:span[2]]!r}, want {want!r}")
    broken = judge_replies([(q, r) for q, r, _ in DISTANCE_CASES])
    if len(broken["distance unit"]) != sum(1 for *_, b in DISTANCE_CASES if b):
        failures.append("judge_replies counts otherwise than the rule it runs")
    for line in failures:
        print(line)
    print(f"{len(DISTANCE_CASES) + len(NUMBER_CASES) + len(PLACE_CASES) - len(failures)} passed, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(self_check())
